// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "check.h"
#include "commands.h"
#include "jsonlines.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cstdint>
#include <set>
#include <string>

using namespace moravel;
using namespace moravel::cli;
using moravel::fuzz::require;

namespace {

// One output line: a JSON object on one line, as a reader of the stream expects.
QJsonObject outputObject(const std::string &out)
{
    require(out.find('\n') == std::string::npos, "an answer is one line");
    try {
        return parseObject(out);
    } catch (const InputError &) {
        require(false, "an answer is a JSON object");
    }
    return {};
}

std::set<std::string> cardsOf(const QJsonArray &array)
{
    std::set<std::string> cards;
    for (const QJsonValue &v : array) {
        cards.insert(v.toString().toStdString());
    }
    return cards;
}

// A bad line is refused with InputError and nothing else; a good one is answered
// with a deal that plays exactly the cards of the deck.
void checkDeal(const std::string &line)
{
    std::string out;
    try {
        out = dealLine(line);
    } catch (const InputError &) {
        return;
    }
    const QJsonObject in = parseObject(line);
    const QJsonObject answer = outputObject(out);
    const QJsonArray plays = answer.value(QLatin1String("plays")).toArray();
    require(plays.size() == 36 && answer.value(QLatin1String("winners")).toArray().size() == 9,
            "a whole deal is played");
    QJsonArray played;
    for (const QJsonValue &p : plays) {
        const int seat = p.toArray().at(0).toInt();
        require(seat >= 1 && seat <= 4, "a seat plays");
        played.append(p.toArray().at(1));
    }
    require(cardsOf(played) == cardsOf(in.value(QLatin1String("deck")).toArray()) &&
                cardsOf(played).size() == 36,
            "every card of the deck is played once");
    const QJsonArray cards = answer.value(QLatin1String("trick_cards")).toArray();
    require(cards.at(0).toInt() + cards.at(1).toInt() == 36, "the tricks hold the deck");
}

void checkChoose(const std::string &line)
{
    std::string out;
    try {
        out = chooseLine(line);
    } catch (const InputError &) {
        return;
    }
    const QJsonObject in = parseObject(line);
    const QJsonObject answer = outputObject(out);
    const std::set<std::string> hand = cardsOf(in.value(QLatin1String("hand")).toArray());
    require(hand.count(answer.value(QLatin1String("card")).toString().toStdString()) == 1,
            "the chosen card is in the hand");
    const int slot = answer.value(QLatin1String("slot")).toInt();
    require(slot >= 1 && slot <= static_cast<int>(hand.size()), "the slot is in the hand");
}

// Text the tool quotes reads back as the same text.
void checkQuoted(const std::string &text)
{
    const QString utf16 = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (utf16.toUtf8().toStdString() != text) {
        return; // not UTF-8: the tool only quotes its own card and suit names
    }
    const QJsonObject object = outputObject("{\"text\":" + quoted(text) + "}");
    require(object.value(QLatin1String("text")).toString() == utf16, "quoted text reads back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string line(reinterpret_cast<const char *>(data), size);
    checkDeal(line);
    checkChoose(line);
    checkQuoted(line);
    return 0;
}
