// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/card.h"
#include "core/cardset.h"
#include "core/deck.h"
#include "core/matchstate.h"
#include "support/cards.h"

#include <gtest/gtest.h>
#include <set>

namespace moravel {
namespace {

using test::card;
using test::cards;

// Walks all 36 indices through the two-byte code and the UTF-8 name and back; collecting the codes
// in a set proves that no two cards share one.
TEST(CardCode, EveryCardRoundTripsThroughBothEncodings)
{
    std::set<std::string> seen;
    for (int i = 1; i <= 36; ++i) {
        const Card c = Card::fromIndex(i);
        const auto bytes = cardCode(c);
        // Only the first two bytes of the returned buffer are the code, so the view is bounded to
        // exactly two.
        EXPECT_EQ(cardFromCode(std::string_view(bytes.data(), 2)), c);
        EXPECT_EQ(cardFromUtf8(cardUtf8(c)), c);
        seen.insert(std::string(bytes.data(), 2));
    }
    EXPECT_EQ(seen.size(), 36u);
}

// Pins the byte pairs and the index numbering: index = 4 × (rank position − 1) + suit position,
// with hearts 1, diamonds 2, clubs 3 and spades 4; for Дч, rank position 7 gives 4 × 6 + 1 = 25.
TEST(CardCode, KnownBytesAndTheEmptyCode)
{
    struct Case {
        const char *utf8;
        const char *cp1251;
        int index;
    };
    const Case cases[] = {
        {"6ч", "6\xF7", 1},     {"6б", "6\xE1", 2},     {"6п", "6\xEF", 4},
        {"7ч", "7\xF7", 5},     {"1ч", "1\xF7", 17},    {"Вч", "\xC2\xF7", 21},
        {"Дч", "\xC4\xF7", 25}, {"Кч", "\xCA\xF7", 29}, {"Тч", "\xD2\xF7", 33},
        {"Тп", "\xD2\xEF", 36},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utf8);
        const Card parsed = card(c.utf8);
        EXPECT_EQ(parsed.index(), c.index);
        const auto bytes = cardCode(parsed);
        EXPECT_EQ(std::string(bytes.data(), 2), c.cp1251);
    }
    // The empty card has the code "##" in both directions, so an absent card survives a round trip
    // as Card{}.
    EXPECT_EQ(cardFromCode("##"), Card{});
    EXPECT_EQ(std::string(cardCode(Card{}).data(), 2), "##");
    // Wrong lengths, an unknown rank or suit byte and suit-before-rank order must all fail; the
    // last literal is split so that the hex escape cannot swallow the digit after it.
    for (const char *bad : {"", "#", "10\xF7", "A\xF7", "6x",
                            "\xF7"
                            "6"}) {
        EXPECT_FALSE(cardFromCode(bad).has_value()) << bad;
    }
    // The UTF-8 parser rejects a three-character rank, a rank letter outside its set, a lone rank,
    // reversed order, a trailing space and an unknown suit sign.
    for (const char *bad : {"10ч", "Tп", "6", "ч6", "6ч ", "6#"}) {
        EXPECT_FALSE(cardFromUtf8(bad).has_value()) << bad;
    }
}

// Outside trump the value is the rank position, 1 for the 6 up to 9 for the ace; in the trump suit
// the jack jumps to 9 and the ace, king and queen each drop one place, while the 6 to the 1 keep
// their values.
TEST(RankValue, TrumpHonoursAreRewritten)
{
    const Suit hearts = Suit::Hearts;
    EXPECT_EQ(rankValue(card("Вч"), hearts), 9);
    EXPECT_EQ(rankValue(card("Тч"), hearts), 8);
    EXPECT_EQ(rankValue(card("Кч"), hearts), 7);
    EXPECT_EQ(rankValue(card("Дч"), hearts), 6);
    EXPECT_EQ(rankValue(card("1ч"), hearts), 5);
    EXPECT_EQ(rankValue(card("6ч"), hearts), 1);
    // A jack of another suit stays below its queen.
    EXPECT_EQ(rankValue(card("Вб"), hearts), 6);
    EXPECT_EQ(rankValue(card("Дб"), hearts), 7);
    EXPECT_EQ(rankValue(card("Тб"), hearts), 9);
    EXPECT_EQ(rankValue(Card{}, hearts), NoRank);
}

TEST(VoiceName, SuitPrefixRankPartAndLanguage)
{
    // The name joins a suit prefix, a rank part, "Voice" and the language; number cards give two
    // digits (06, 10) and honours give a digit then a letter.
    EXPECT_EQ(voiceName(card("1ч"), "Eng"), "Ch10VoiceEng");
    EXPECT_EQ(voiceName(card("Вп"), "Rus"), "Pi2JVoiceRus");
    EXPECT_EQ(voiceName(card("Дб"), "Jap"), "Bu3QVoiceJap");
    EXPECT_EQ(voiceName(card("Кк"), "Kor"), "Kr4KVoiceKor");
    EXPECT_EQ(voiceName(card("Тк"), "Deu"), "Kr5AVoiceDeu");
    EXPECT_EQ(voiceName(card("6п"), "Cze"), "Pi06VoiceCze");
    EXPECT_EQ(voiceName(Card{}, "Eng"), "");
}

// Lists the deck's cards in slot order and joins their names with test::names, so that whole decks
// compare as one string.
std::string deckNames(const Deck &deck)
{
    std::vector<Card> list;
    for (const Slot &s : deck) {
        list.push_back(s.card);
    }
    return test::names(list);
}

TEST(Shuffle, DrawAndRejectPlacesEachIndexOnce)
{
    // Position 2 redraws the 36 already placed; position 3 redraws the 1.
    std::vector<int> draws{36, 36, 1, 1, 2};
    // After 36, 1 and 2 are placed, draws 3 to 35 fill positions 4 to 36 without a reject, so 38
    // draws are taken in all and position 36 gets index 35, the Тк.
    for (int v = 3; v <= 35; ++v) {
        draws.push_back(v);
    }
    test::ScriptedRandom random(draws);
    const Deck deck = shuffledDeck(random);
    EXPECT_EQ(random.used(), draws.size());
    EXPECT_EQ(deck[1].card, card("Тп"));
    EXPECT_EQ(deck[2].card, card("6ч"));
    EXPECT_EQ(deck[3].card, card("6б"));
    EXPECT_EQ(deck[36].card, card("Тк"));
    for (const Slot &s : deck) {
        EXPECT_EQ(s.value, static_cast<int>(s.card.rank()));
        EXPECT_EQ(s.mark, 0);
    }
}

TEST(Shuffle, SeededGeneratorReplaysTheSameDeckEverywhere)
{
    // Pins the generator and the range mapping: a seed must give these deals on
    // every machine and standard library.
    SeededRandom random(2026);
    EXPECT_EQ(deckNames(shuffledDeck(random)),
              "9п Вб Вк 1ч Дб 9к Кп Тк 6б Тч Кб 1п 7б 8к 1б Кк Тп Вп 8ч 6ч 1к Дч 8б 7п 6п Тб Дп Кч "
              "7ч 9ч Вч Дк 8п 7к 9б 6к");
    // The second deck comes from the same generator, so it also pins the state that the first
    // shuffle left behind.
    EXPECT_EQ(deckNames(shuffledDeck(random)),
              "Тк Тп Тб 8п Дб Кч Дк Вб 8ч 6ч Кб 1б Вк Вп Дп 6п Кп 7п 7к 9п 9к 9ч 1п 9б 8б Дч Кк 6б "
              "8к 7б Вч 6к 7ч 1к Тч 1ч");
}

TEST(Shuffle, UnseededGeneratorsDiffer)
{
    // Two generators made within one clock tick must not deal the same cards.
    SeededRandom a;
    SeededRandom b;
    EXPECT_NE(deckNames(shuffledDeck(a)), deckNames(shuffledDeck(b)));
}

// Reaches the generator only through uniform(), as any other random source would.
class ThroughUniform final : public RandomSource {
public:
    explicit ThroughUniform(SeededRandom &inner) : m_inner(inner) {}
    // Only uniform is overridden, so every draw taken through this wrapper is a plain uniform call
    // on the wrapped generator.
    int uniform(int lo, int hi) override { return m_inner.uniform(lo, hi); }

private:
    SeededRandom &m_inner;
};

TEST(Shuffle, TheGeneratorsFastPathDealsAndAdvancesLikeUniformDraws)
{
    // The program's generator feeds the shuffle its raw outputs; the decks and
    // the generator's later draws must be those of plain uniform() calls, also
    // when a draw before the deck left half an output unread.
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        // Both generators start from one seed; the shuffle reaches plain only through viaUniform,
        // and the direct uniform calls below keep both in step.
        SeededRandom fast(seed);
        SeededRandom plain(seed);
        ThroughUniform viaUniform(plain);
        for (int round = 0; round < 3; ++round) {
            // Only round 1 inserts a draw before the deck; rounds 0 and 2 check a shuffle that
            // directly follows the previous round's closing draw.
            if (round == 1) {
                EXPECT_EQ(fast.uniform(1, 6), plain.uniform(1, 6));
            }
            ASSERT_EQ(deckNames(shuffledDeck(fast)), deckNames(shuffledDeck(viaUniform)))
                << "seed " << seed << " round " << round;
            EXPECT_EQ(fast.uniform(1, 1000000), plain.uniform(1, 1000000)) << "seed " << seed;
        }
    }
}

// ranksOf gives a bit mask with bit r set for each rank position r held and bit 0 never set; a
// suit holding rank positions 1 and 3 gives 2 + 8 = 10. Repeated draws insert duplicates, which
// must not disturb the mask.
TEST(CardSet, RanksOfEachSuitMatchMembership)
{
    SeededRandom random(7);
    for (int n = 0; n < 2000; ++n) {
        CardSet set;
        const int size = random.uniform(0, 36);
        for (int i = 0; i < size; ++i) {
            set.insert(Card::fromIndex(random.uniform(1, 36)));
        }
        for (Suit s : AllSuits) {
            std::uint16_t expected = 0;
            for (int r = 1; r <= 9; ++r) {
                if (set.contains(Card(static_cast<Rank>(r), s))) {
                    expected = static_cast<std::uint16_t>(expected | (1u << r));
                }
            }
            ASSERT_EQ(set.ranksOf(s), expected) << "set " << n << " suit " << int(s);
        }
    }
}

TEST(Deal, FixedBlocksAndTrumpFromTheFirstLeadersNinthCard)
{
    MatchState state;
    dealHands(state, orderedDeck());
    // Blocks: 1-9 seat 4, 10-18 seat 2, 19-27 seat 1, 28-36 seat 3.
    EXPECT_EQ(state.Hands[4][1].card, card("6ч"));
    EXPECT_EQ(state.Hands[4][9].card, card("8ч"));
    EXPECT_EQ(state.Hands[2][1].card, card("8б"));
    EXPECT_EQ(state.Hands[1][1].card, card("1к"));
    EXPECT_EQ(state.Hands[3][9].card, card("Тп"));
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_EQ(state.HandCount[seat], 9);
    }

    struct Case {
        int leader;
        const char *trumpCard;
        Suit trump;
    };
    // The indicator is the ninth card of the leader's block: leader 4 gets index 9, leader 2 index
    // 18, leader 1 index 27 and leader 3 index 36.
    for (const Case c : {Case{4, "8ч", Suit::Hearts}, Case{2, "1б", Suit::Diamonds},
                         Case{1, "Дк", Suit::Clubs}, Case{3, "Тп", Suit::Spades}}) {
        MatchState s;
        dealHands(s, orderedDeck());
        setTrumpFromDeal(s, c.leader);
        EXPECT_EQ(s.TrumpCard, card(c.trumpCard));
        EXPECT_EQ(s.Trump, c.trump);
        // Honours rewritten in the hands and in the deck kept for the LAN deal message.
        const Card jack(Rank::Jack, c.trump);
        // The trump jack goes to 9 and the trump queen to 6, while a queen outside trump keeps 7;
        // hearts serves as that other suit unless hearts is trump.
        EXPECT_EQ(s.DealtDeck[jack.index()].value, 9);
        EXPECT_EQ(s.DealtDeck[Card(Rank::Queen, c.trump).index()].value, 6);
        EXPECT_EQ(
            s.DealtDeck[Card(Rank::Queen, Suit::Hearts == c.trump ? Suit::Spades : Suit::Hearts)
                            .index()]
                .value,
            7);
    }
}

TEST(HandSort, DisplayOrderByTrump)
{
    struct Case {
        Suit trump;
        const char *hand;
        const char *sorted;
    };
    const Case cases[] = {
        // Trump group right-most with the jack after the ace.
        {Suit::Spades, "7п Вп Тп 6ч Тк 9б 6б 1ч 6к", "6ч 1ч 6к Тк 6б 9б 7п Тп Вп"},
        {Suit::Clubs, "Вк 6п 7ч Тб Кк 6к", "7ч 6п Тб 6к Кк Вк"},
        {Suit::Diamonds, "Вб 6п 7ч Тб 6к", "6к 7ч 6п Тб Вб"},
        {Suit::Hearts, "Вч Тч 6ч 6б 6п 6к Дк", "6к Дк 6б 6п 6ч Тч Вч"},
        // No trump yet: hearts, clubs, diamonds, spades, plain order.
        {Suit::None, "Вп 6б Тк 7ч", "7ч Тк 6б Вп"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hand);
        Hand h = test::hand(c.hand, c.trump);
        // sortHand returns the number of cards left; where each non-trump suit goes also depends
        // on the trump, as each case pins it.
        EXPECT_EQ(sortHand(h, c.trump), static_cast<int>(cards(c.hand).size()));
        EXPECT_EQ(test::handNames(h), c.sorted);
    }
}

TEST(HandSort, CompactsAfterACardLeaves)
{
    Hand h = test::hand("6ч 1ч 6к Тк 6б 9б 7п Тп Вп", Suit::Spades);
    h[3] = Slot{};
    EXPECT_EQ(sortHand(h, Suit::Spades), 8);
    EXPECT_EQ(test::handNames(h), "6ч 1ч Тк 6б 9б 7п Тп Вп");
    // The freed last slot is reset to an empty Slot whose value is NoRank.
    EXPECT_EQ(h[9], Slot{});
    EXPECT_EQ(h[9].value, NoRank);
}

TEST(Seats, ArithmeticAndNetworkConversions)
{
    EXPECT_EQ(nextSeat(4), 1);
    EXPECT_EQ(partnershipOf(1), 1);
    EXPECT_EQ(partnershipOf(4), 2);
    EXPECT_EQ(seatAtPosition(3, 4), 2);
    EXPECT_EQ(positionOfSeat(3, 2), 4);

    // host seat -> client seat, by client role.
    const int expected[5][5] = {
        {},
        {},
        {0, 3, 4, 1, 2}, // role 2 sits at the host's seat 2
        {0, 4, 1, 2, 3}, // role 3 at seat 1
        {0, 2, 3, 4, 1}, // role 4 at seat 3
    };
    // For each client role the mapping must round-trip through clientSeatToHost, and the role's
    // own host seat must land at client seat 4, so each client sees itself there.
    for (int role = 2; role <= 4; ++role) {
        for (int s = 1; s <= 4; ++s) {
            EXPECT_EQ(hostSeatToClient(s, role), expected[role][s]) << role << ' ' << s;
            EXPECT_EQ(clientSeatToHost(hostSeatToClient(s, role), role), s);
        }
        EXPECT_EQ(hostSeatToClient(hostSeatOfRole(role), role), 4);
    }
}

TEST(FirstLeader, RotatesByDealAndByMatch)
{
    struct Case {
        int match;
        int deal;
        int leader;
    };
    // Each case fits (match + deal + 1) mod 4 + 1: match 20, deal 1 gives 22 mod 4 = 2, plus 1,
    // which is seat 3.
    for (const Case c : {Case{1, 1, 4}, Case{1, 2, 1}, Case{1, 3, 2}, Case{1, 4, 3}, Case{1, 5, 4},
                         Case{2, 1, 1}, Case{2, 2, 2}, Case{3, 1, 2}, Case{20, 1, 3}}) {
        EXPECT_EQ(firstLeaderFor(c.match, c.deal), c.leader) << c.match << '/' << c.deal;
    }
}

} // namespace
} // namespace moravel
