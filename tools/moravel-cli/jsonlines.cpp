// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "jsonlines.h"

#include "core/cardset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace moravel::cli {

QJsonObject parseObject(const std::string &line)
{
    // The line is handed to Qt's JSON parser; a syntax error is reported with the parser's message
    // and byte offset.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray(line.data(), static_cast<qsizetype>(line.size())), &error);
    if (error.error != QJsonParseError::NoError) {
        throw InputError("malformed JSON: " + error.errorString().toStdString() + " at offset " +
                         std::to_string(error.offset));
    }
    // Valid JSON that is not an object, such as an array or a number, is refused too.
    if (!doc.isObject()) {
        throw InputError("expected a JSON object");
    }
    return doc.object();
}

std::vector<Card> cardList(const QJsonObject &object, const char *key)
{
    // A missing key is not an array either, so it gets the same message.
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isArray()) {
        throw InputError(std::string("\"") + key + "\" must be an array of card codes");
    }
    std::vector<Card> cards;
    const QJsonArray array = value.toArray();
    // The size is checked before any item is read, so an oversized array fails without parsing a
    // single card.
    if (array.size() > 36) {
        throw InputError(std::string("\"") + key + "\" holds more than 36 cards");
    }
    for (const QJsonValueConstRef item : array) {
        // A non-string item converts to empty text; the isString check below is what refuses it,
        // and the message then says "not a string" instead of quoting it.
        const std::string text = item.toString().toStdString();
        const auto card = cardFromUtf8(text);
        if (!item.isString() || !card || card->isEmpty()) {
            throw InputError(std::string("unknown card code in \"") + key + "\": " +
                             (item.isString() ? quoted(text) : std::string("not a string")));
        }
        cards.push_back(*card);
    }
    return cards;
}

Suit suitField(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    const auto suit = suitFromUtf8(value.toString().toStdString());
    // An unknown text and Suit::None are both refused, so the result is always a real suit.
    if (!value.isString() || !suit || *suit == Suit::None) {
        throw InputError(std::string("\"") + key + "\" must be a suit: ч, б, к or п");
    }
    return *suit;
}

int intField(const QJsonObject &object, const char *key, int lo, int hi)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing or non-number value falls back to -1e18 and is refused by the isDouble test; 2.5
    // fails the floor test, and both bounds are inclusive.
    const double d = value.toDouble(-1e18);
    if (!value.isDouble() || d != std::floor(d) || d < lo || d > hi) {
        throw InputError(std::string("\"") + key + "\" must be a whole number from " +
                         std::to_string(lo) + " to " + std::to_string(hi));
    }
    return static_cast<int>(d);
}

void requireDistinct(std::initializer_list<const std::vector<Card> *> lists)
{
    // One set spans all the lists, so a card repeated within a single list is caught just like one
    // appearing in both hand and played.
    CardSet seen;
    for (const auto *list : lists) {
        for (Card c : *list) {
            if (seen.contains(c)) {
                throw InputError("duplicate card " + quoted(cardUtf8(c)));
            }
            seen.insert(c);
        }
    }
}

SeatView seatViewOf(const QJsonObject &object)
{
    SeatView view;
    view.trump = suitField(object, "trump");
    view.hand = cardList(object, "hand");
    view.table = cardList(object, "table");
    view.played = cardList(object, "played");
    // Distinctness is checked before the counts, so a duplicate is reported first even when a
    // count is also wrong.
    requireDistinct({&view.hand, &view.table, &view.played});
    if (view.table.size() > 3) {
        throw InputError("\"table\" holds " + std::to_string(view.table.size()) +
                         " cards; a seat to move sees at most 3");
    }
    if (view.played.size() % 4 != 0 || view.played.size() > 32) {
        throw InputError("\"played\" must hold whole tricks (a multiple of 4, at most 32 cards)");
    }
    // Eight played cards make two tricks, so the hand must then hold 9 - 2 = 7 cards.
    const auto expected = static_cast<std::size_t>(9 - view.tricks());
    if (view.hand.size() != expected) {
        throw InputError("\"hand\" holds " + std::to_string(view.hand.size()) + " cards; after " +
                         std::to_string(view.tricks()) + " finished tricks it must hold " +
                         std::to_string(expected));
    }
    return view;
}

std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (const char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string cardJson(Card c)
{
    return quoted(cardUtf8(c));
}

} // namespace moravel::cli
