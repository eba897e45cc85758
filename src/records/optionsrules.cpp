// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/optionsrules.h"

namespace moravel::records {

BackMode backModeFor(const Settings &settings)
{
    // A family design always shows Random, whatever oneBackAlways holds; only for other designs
    // does that flag choose between AlwaysOne and ChangeDecks.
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
    // For example, moving from family 9 (Random) to design 3 gives ChangeDecks, while AlwaysOne is
    // kept as it is.
    return mode == BackMode::Random ? BackMode::ChangeDecks : mode;
}

int auxDesignItem(const Settings &settings)
{
    // The design-4 flag wins over auxDesign. Otherwise auxDesign 1 gives item 1, 3 gives item 2,
    // and 2 or any other value gives item 0.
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
    // Item 3 sets only the flag and leaves auxDesign as it was. An unknown item is treated like
    // item 0 and stores design 2.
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

bool windowSizeFits(int windowSize, QSize screen)
{
    // Size 1 and full screen are always offered. Any other size needs a non-empty client area that
    // fits the screen in both width and height.
    if (windowSize == 1 || windowSize == FullScreenWindowSize) {
        return true;
    }
    const ClientArea area = windowClientArea(windowSize);
    return !area.isEmpty() && area.width <= screen.width() && area.height <= screen.height();
}

} // namespace moravel::records
