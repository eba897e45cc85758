// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QString>
#include <optional>

namespace moravel::server {

// The characters that cut a reply apart ('$' records, '*' list ends, '~' fields, '#' document
// values) or a plain body ('&', '='). A stored value never holds one, so no later reply breaks.
bool isCleanValue(QStringView value, bool blanksAllowed);

// Nick: 2 to 12 of the game's own nick characters (Latin letters, digits, "@!(),-._"); it names
// the photo file too, so nothing else gets in.
bool isValidNick(QStringView nick);

// A passport name or city: minLength to maxLength Latin or Cyrillic letters, digits or "@!(),-._",
// the characters the game lets a player type there.
bool isWordValue(QStringView value, int minLength, int maxLength);

// A signed 32-bit decimal, as the game writes its integers.
std::optional<qint64> parseInteger(QStringView text);

// A real as the game writes it ('.' or ',' as the mark); finite and of sane size only.
std::optional<double> parseReal(QStringView text);

// The real as the game parses it: general format, '.' as the mark, tiny values as 0.
QString formatReal(double value);

} // namespace moravel::server
