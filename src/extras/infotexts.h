// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <string_view>

// The words of the information windows (about box, other games, support, links),
// in the text table's ten languages. Standard library only; texts are UTF-8.
namespace moravel::extras {

enum class InfoText {
    OtherGames,
    Support,
    Links,
    Version,
    Tagline,
    Licence,
    Attributions,
    OtherGamesIntro,
    NoOtherGames,
    SupportIntro,
    CopyDetails,
    OpenHelp,
    LinksIntro,
    LicenceLink,
    NewsLink,
    DownloadsLink,
    OnlyWeb,
};
inline constexpr int InfoTextCount = 17;

// The text in the language (0 English .. 9 Korean); English for a language out of range.
std::string_view infoText(InfoText text, int language);

} // namespace moravel::extras
