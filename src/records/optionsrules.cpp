// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/optionsrules.h"

namespace moravel::records {

BackMode backModeFor(const Settings &settings)
{
    if (isBackFamily(settings.backDesign)) {
        return BackMode::Random;
    }
    return settings.oneBackAlways ? BackMode::AlwaysOne : BackMode::ChangeDecks;
}

BackMode backModeAfterDesign(int backDesign, BackMode mode)
{
    if (isBackFamily(backDesign)) {
        return BackMode::Random;
    }
    return mode == BackMode::Random ? BackMode::ChangeDecks : mode;
}

int auxDesignItem(const Settings &settings)
{
    if (settings.auxDesign4) {
        return 3;
    }
    switch (settings.auxDesign) {
    case 1:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

void setAuxDesignItem(Settings &settings, int item)
{
    switch (item) {
    case 1:
        settings.auxDesign4 = false;
        settings.auxDesign = 1;
        break;
    case 2:
        settings.auxDesign4 = false;
        settings.auxDesign = 3;
        break;
    case 3:
        settings.auxDesign4 = true;
        break;
    default:
        settings.auxDesign4 = false;
        settings.auxDesign = 2;
        break;
    }
}

QSize windowClientSize(int windowSize)
{
    switch (windowSize) {
    case 1:
        return {760, 500};
    case 3:
        return {990, 650};
    case 4:
        return {1290, 850};
    case 5:
        return {1520, 1000};
    default:
        return {};
    }
}

bool windowSizeFits(int windowSize, QSize screen)
{
    if (windowSize == 1 || windowSize == 2) {
        return true;
    }
    const QSize area = windowClientSize(windowSize);
    return area.isValid() && area.width() <= screen.width() && area.height() <= screen.height();
}

} // namespace moravel::records
