// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/card.h"

#include <QJsonObject>
#include <stdexcept>
#include <string>
#include <vector>

namespace moravel::cli {

// A fault in one input line; the message names what is wrong.
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QJsonObject parseObject(const std::string &line);
std::vector<Card> cardList(const QJsonObject &object, const char *key);
Suit suitField(const QJsonObject &object, const char *key);
int intField(const QJsonObject &object, const char *key, int lo, int hi);
// Refuses a card that occurs twice across the given lists.
void requireDistinct(std::initializer_list<const std::vector<Card> *> lists);

// The position of a "choose" line as the seat to move sees it, checked: distinct cards,
// at most three on the table, whole tricks played, and a hand of the size they leave.
struct SeatView {
    Suit trump = Suit::None;
    std::vector<Card> hand;
    std::vector<Card> table;
    std::vector<Card> played;
    int tricks() const { return static_cast<int>(played.size() / 4); }
};
SeatView seatViewOf(const QJsonObject &object);

// Output is written by hand so that keys keep the documented order.
std::string quoted(const std::string &text);
std::string cardJson(Card c);

} // namespace moravel::cli
