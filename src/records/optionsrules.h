// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "records/settings.h"
#include "records/windowsize.h"

#include <QSize>

// The choices of the options dialog that are more than "this control sets that
// field", kept apart from the widgets.
namespace moravel::records {

// Back designs 8 to 11 are families: every deal draws one back from the family.
constexpr bool isBackFamily(int backDesign)
{
    return backDesign >= 8 && backDesign <= 11;
}

// The "Modification" radio group: change decks, always one, random.
enum class BackMode { ChangeDecks = 0, AlwaysOne = 1, Random = 2 };

// The mode shown for stored settings.
BackMode backModeFor(const Settings &settings);
// The mode after the design list moved to backDesign, coming from mode: a family
// forces Random; leaving one turns Random back into "To change decks".
BackMode backModeAfterDesign(int backDesign, BackMode mode);

// The auxiliary design list holds design 2, 1, 3 and then the design-4 flag,
// which keeps the number beside it.
int auxDesignItem(const Settings &settings);
void setAuxDesignItem(Settings &settings, int item);
// Every auxiliary design but the plain one (item 0) is drawn from the design pack.
constexpr bool auxDesignItemNeedsPack(int item)
{
    return item != 0;
}

// Whether the window size can be offered on a screen with this much room.
bool windowSizeFits(int windowSize, QSize screen);

inline constexpr int MinFontScale = 50;
inline constexpr int MaxFontScale = 150;
inline constexpr int MinGifDelay = 10;
inline constexpr int MaxGifDelay = 5000;

} // namespace moravel::records
