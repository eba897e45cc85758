// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/dealflow.h"

#include "core/rules.h"
#include "core/scoring.h"

namespace moravel {

namespace {

// The seat, in this machine's numbering, of the player at tournament place 1.
int seatOfPlaceOne(int ownPlace)
{
    // Places 1..4 index this table; any other place gives seat 0.
    static constexpr int Seat[5] = {0, 4, 2, 3, 1};
    return ownPlace >= 1 && ownPlace <= 4 ? Seat[ownPlace] : 0;
}

// Only trailing spaces are removed; leading spaces and other whitespace stay.
std::string trimmedRight(std::string s)
{
    while (!s.empty() && s.back() == ' ') {
        s.pop_back();
    }
    return s;
}

} // namespace

DealFlow::DealFlow(MatchState &state, CardChooser &computer, RandomSource &random)
    : m_state(state), m_computer(computer), m_random(random)
{}

// A tournament never deals here, an offline game always does, and in a network game only the
// machine with NetRole 1 does.
bool DealFlow::dealsHere() const
{
    return !m_state.Tournament && (!m_state.Network || m_state.NetRole == 1);
}

// The collecting machine also gets the enabled next-round button: place 1 in a tournament,
// otherwise the same machine that deals.
bool DealFlow::collectsHere() const
{
    if (m_state.Tournament) {
        return m_state.TourPlace == 1;
    }
    return !m_state.Network || m_state.NetRole == 1;
}

void DealFlow::startMatch(const MatchStart &start)
{
    MatchState &s = m_state;
    // A network game left while it waited for a deal must not hold the next match.
    m_waitingForDeal = false;
    s.MatchScore = {};
    s.DealNumber = 0;
    s.MatchResult = 0;
    s.ScoreAfter = 0;
    s.AllHandsOpen = false;
    s.MatchNumber = start.matchNumber;
    s.ScoreBefore = start.scoreBefore;
    s.Rating = start.rating;
    // Only a local game names the seats here: seats 1 to 3 are "PC" and seat 4 gets the player's
    // name without trailing spaces.
    if (!s.Network && !s.Tournament) {
        s.NetRole = 0;
        for (int seat = 1; seat <= 3; ++seat) {
            s.SeatName[seat] = "PC";
        }
        s.SeatName[4] = trimmedRight(start.playerName);
    }
    // beginDeal raises DealNumber from the 0 set above to 1 for the match's first deal.
    beginDeal(nullptr, 0);
}

void DealFlow::startNextDeal()
{
    beginDeal(nullptr, 0);
}

void DealFlow::startDealWith(const Deck &deck, int firstLeader)
{
    beginDeal(&deck, firstLeader);
}

void DealFlow::receiveDeal(const Deck &deck, int firstLeader, bool leadShowsTrumps)
{
    MatchState &s = m_state;
    s.LeadShowsTrumps = leadShowsTrumps;
    if (!m_waitingForDeal) {
        // A later deal opens the table itself, without the waiting step of the first.
        present(&FlowPresenter::tablePrepared);
        ++s.DealNumber;
        setTimer(false);
        openTable();
    }
    m_waitingForDeal = false;
    dealHands(s, deck);
    // The ranks arrive rewritten already; the trump follows from the first
    // leader's slot 9 all the same, so a client never depends on them.
    setTrumpFromDeal(s, firstLeader);
    present(&FlowPresenter::boardsChanged, BoardsReason::DealStart, partnershipOf(firstLeader));
    showDeal();
}

void DealFlow::beginDeal(const Deck *given, int givenLeader)
{
    MatchState &s = m_state;
    present(&FlowPresenter::tablePrepared);
    // DealNumber rises before firstLeaderFor reads it, so the first deal of a match asks for deal
    // 1.
    ++s.DealNumber;

    if (dealsHere()) {
        const int leader = given ? givenLeader : firstLeaderFor(s.MatchNumber, s.DealNumber);
        // Without a given deck the deal is shuffled from this flow's random source; a given deck
        // is dealt as it stands.
        dealHands(s, given ? *given : shuffledDeck(m_random));
        setTrumpFromDeal(s, leader);
        // Only a dealing network host sends the deal; the client takes it in through receiveDeal.
        if (s.Network) {
            tell(&FlowPeers::dealToSend);
        }
    }

    openTable();
    if (!dealsHere()) {
        // A network client waits for the host's deal; a tournament deal comes
        // from the link. Either arrives through receiveDeal.
        m_waitingForDeal = true;
        present(&FlowPresenter::waitingForDeal);
        return;
    }
    present(&FlowPresenter::boardsChanged, BoardsReason::DealStart, partnershipOf(s.FirstLeader));
    showDeal();
}

void DealFlow::openTable()
{
    MatchState &s = m_state;
    s.MatchOver = false;
    s.TableLive = true;
    present(&FlowPresenter::namePlatesChanged);
    m_button.visible = true;
    setButton(ActionCaption::OK, !s.Network && !s.Tournament);
    setExit(false);
    if (s.Network || s.Tournament) {
        // Chat history clears only at the first deal of the first match; later deals and matches
        // keep it.
        const bool clearHistory = s.MatchNumber == 1 && s.DealNumber == 1;
        present(&FlowPresenter::chatShown, clearHistory);
        tell(&FlowPeers::chatOpened, clearHistory);
    }
}

// Resets the trick state and sorts the hands, then leaves the table in phase 1, waiting for the
// start signal from the button or from a peer's first card.
void DealFlow::showDeal()
{
    MatchState &s = m_state;
    s.Table = {};
    s.TableRank.fill(NoRank);
    s.Phase = 1;
    s.LeadSuit = Suit::None;
    s.TrickPoints = {};
    s.TrickCards = {};
    s.Played = {};
    // collectTrick fills Played from index 1, so the count starts at 1 and names the next free
    // index.
    s.PlayedCount = 1;
    s.PlayedSet = {};
    s.PrevTrickLeader = static_cast<std::uint8_t>(s.FirstLeader);
    s.MatchSummed = false;

    for (int seat = 1; seat <= 4; ++seat) {
        // sortHand orders each hand by the trump's suit order and rank values and returns its card
        // count, which becomes HandCount.
        s.HandCount[seat] = static_cast<std::uint8_t>(sortHand(s.Hands[seat], s.Trump));
    }
    present(&FlowPresenter::handsDealt);
    present(&FlowPresenter::trumpExposed, trumpExposure(s));

    s.TrickPos = 1;
    s.TrickLeader = static_cast<std::uint8_t>(s.FirstLeader);
    s.Turn = static_cast<std::uint8_t>(s.FirstLeader);
    s.Target = TargetScore;

    // The start button opens only where the first leader can start: any offline table, the local
    // seat 4, or a network host without remote players when seat 1 or 3 leads, the seats it plays
    // itself.
    bool enabled = true;
    if (s.Tournament) {
        enabled = s.FirstLeader == 4;
    } else if (s.Network) {
        enabled = s.FirstLeader == 4 || (s.NetRole == 1 && s.RemoteCount == 0 &&
                                         (s.FirstLeader == 1 || s.FirstLeader == 3));
    }
    setButton(ActionCaption::ToBegin, enabled);
    present(&FlowPresenter::sound, "WTasoKo", false);
    setTimer(false);
    setHelp(2);
    // A tournament shows a cycle of one match; other games use CycleLength.
    present(&FlowPresenter::matchIndicatorChanged, s.MatchNumber, s.Tournament ? 1 : CycleLength);
}

// computerSeatToMove and checkCard wait for phase 2; the running timer then lets computer seats
// move.
void DealFlow::startSignal()
{
    m_state.Phase = 2;
    setButton(ActionCaption::Ok, false);
    setTimer(true);
    setHelp(5);
}

void DealFlow::pressActionButton()
{
    if (!m_button.enabled || !m_button.visible) {
        return;
    }
    const MatchState &s = m_state;
    // In phase 1 the button is the start signal, whatever Turn holds.
    if (s.Phase == 1) {
        startSignal();
        return;
    }
    // Only the three TurnState markers below act, so a press while a seat is to move does nothing.
    switch (s.Turn) {
    case TurnState::TrickComplete:
        collectTrick(true);
        break;
    case TurnState::DealScored:
        nextDeal();
        break;
    case TurnState::MatchDecided:
        sumUp();
        break;
    default:
        break;
    }
}

void DealFlow::nextDeal()
{
    // A tournament deal is not made here: the button closes and the peers are asked, and the deal
    // comes back through receiveDeal.
    if (m_state.Tournament) {
        setButton(ActionCaption::NextRound, false);
        tell(&FlowPeers::nextDealToSend);
        return;
    }
    setTimer(false);
    startNextDeal();
}

void DealFlow::timerTick()
{
    if (const int seat = computerSeatToMove(); seat != 0) {
        computerMove(seat);
    }
}

// Tournaments never move a computer seat; offline, seats 1 to 3 are computer seats; a network host
// with no remote players moves seats 1 and 3.
int DealFlow::computerSeatToMove() const
{
    const MatchState &s = m_state;
    if (!s.TableLive || s.Tournament || s.Phase != 2) {
        return 0;
    }
    if (!s.Network) {
        return s.Turn >= 1 && s.Turn <= 3 ? s.Turn : 0;
    }
    if (s.NetRole == 1 && s.RemoteCount == 0 && (s.Turn == 1 || s.Turn == 3)) {
        return s.Turn;
    }
    return 0;
}

MoveRefusal DealFlow::computerMove(int seat)
{
    return proposeCard(seat, m_computer.chooseSlot(m_state, seat), MoveSource::Computer);
}

void DealFlow::playCard(int seat, int slot, bool tellOthers)
{
    MatchState &s = m_state;
    // Peers hear the move before the local state changes; a card that came from a peer is not sent
    // back, since proposeCard passes false for it.
    if (tellOthers && (s.Network || s.Tournament)) {
        tell(&FlowPeers::playToSend, slot);
    }

    const int pos = s.TrickPos;
    const Slot played = s.Hands[seat][slot];
    const Card card = played.card;
    // The slot's rank value goes to TableRank beside the card, and the trick's first card sets the
    // lead suit.
    s.Table[pos] = card;
    s.TableRank[pos] = played.value;
    if (pos == 1) {
        s.LeadSuit = card.suit();
    }
    // The hand was sorted at the deal; closing the gap keeps it sorted and compact,
    // the same slots a full re-sort would give.
    Hand &hand = s.Hands[seat];
    // Example: playing slot 3 of a full hand moves slots 4..9 to 3..8 and clears slot 9, leaving
    // eight cards in slots 1..8.
    for (int k = slot; k < 9; ++k) {
        hand[k] = hand[k + 1];
    }
    hand[9] = Slot{};
    --s.HandCount[seat];

    if (s.Tournament) {
        // The tournament move clock passes to the next seat, or after the fourth card to the seat
        // of place 1.
        tell(&FlowPeers::moveClockStarted, pos == 4 ? seatOfPlaceOne(s.TourPlace) : nextSeat(seat));
    }
    present(&FlowPresenter::cardPlayed, seat, slot, card, pos);
    // The trump jack and the trump ten each have their own sound.
    const bool jack = card == Card(Rank::Jack, s.Trump);
    const bool ten = card == Card(Rank::Ten, s.Trump);
    present(&FlowPresenter::sound, jack ? "WSays20" : ten ? "WSays40" : "WHodsDo", true);

    s.TrickPos = static_cast<std::uint8_t>(pos + 1);
    s.Turn = static_cast<std::uint8_t>(nextSeat(seat));
    // After the fourth card TrickPos is 5 and the trick is judged; before that the turn simply
    // passes to the next seat.
    if (s.TrickPos != 5) {
        return;
    }
    // With TrickComplete in Turn the action button collects; the winner becomes TrickLeader and
    // leads once the trick is collected.
    s.Turn = TurnState::TrickComplete;
    const TrickWinner winner = trickWinner(s);
    s.PrevTrickLeader = s.TrickLeader;
    s.TrickLeader = static_cast<std::uint8_t>(winner.seat);
    present(&FlowPresenter::trickDecided, winner);
    creditTrick(s, winner.seat);
    present(&FlowPresenter::boardsChanged, BoardsReason::TrickTaken, partnershipOf(winner.seat));
    // Only the collecting machine gets an enabled OK; the others wait for a peer's collect.
    setButton(ActionCaption::Ok, collectsHere());
}

MoveRefusal DealFlow::checkCard(int seat, int slot, MoveSource source) const
{
    const MatchState &s = m_state;
    // A peer's card in phase 1 doubles as the start signal, so it passes the state check that
    // refuses local and computer cards at that stage.
    const bool startsPlay = source == MoveSource::Peer && s.Phase == 1;
    if (!s.TableLive || (s.Phase != 2 && !startsPlay)) {
        return MoveRefusal::WrongState;
    }
    // The checks run in this order, so a card refused for several reasons reports the first one.
    if (s.Turn != seat || seat < 1 || seat > 4) {
        return MoveRefusal::NotSeatsTurn;
    }
    if (slot < 1 || slot > 9 || s.Hands[seat][slot].isEmpty()) {
        return MoveRefusal::EmptySlot;
    }
    if (!isLegal(s, seat, slot)) {
        return MoveRefusal::Illegal;
    }
    return MoveRefusal::None;
}

MoveRefusal DealFlow::proposeCard(int seat, int slot, MoveSource source)
{
    if (const MoveRefusal refusal = checkCard(seat, slot, source); refusal != MoveRefusal::None) {
        return refusal;
    }
    // Only a peer's card gets here in phase 1; startSignal runs first so the card is played in
    // phase 2 with the timer running.
    if (m_state.Phase == 1) {
        startSignal();
    }
    playCard(seat, slot, source != MoveSource::Peer);
    return MoveRefusal::None;
}

bool DealFlow::collectTrick(bool announce)
{
    MatchState &s = m_state;
    // A repeated or early collect returns false and changes nothing, so a duplicate from a peer
    // has no effect.
    if (s.Phase != 2 || s.Turn != TurnState::TrickComplete) {
        return false;
    }
    // Only a local collect is announced; a peer's collect is not echoed back.
    if (announce && (s.Network || s.Tournament)) {
        tell(&FlowPeers::collectToSend);
    }
    if (s.Tournament) {
        tell(&FlowPeers::moveClockStarted, s.TrickLeader);
    }
    present(&FlowPresenter::trickCollected, s.TrickLeader);
    present(&FlowPresenter::namePlatesChanged);

    s.Turn = s.TrickLeader;
    s.TrickPos = 1;
    for (int p = 1; p <= 4; ++p) {
        // Example: after the first trick PlayedCount goes from 1 to 5, with Played[1..4] holding
        // that trick in table order.
        s.Played[s.PlayedCount] = s.Table[p];
        s.PlayedSet.insert(s.Table[p]);
        ++s.PlayedCount;
    }
    s.Table = {};
    s.TableRank.fill(NoRank);
    s.LeadSuit = Suit::None;
    setButton(ActionCaption::Ok, false);

    // All four hands empty means the deal's last trick is in; Turn becomes Scoring before the deal
    // is scored.
    if (s.HandCount[1] + s.HandCount[2] + s.HandCount[3] + s.HandCount[4] == 0) {
        s.Turn = TurnState::Scoring;
        scoreFinishedDeal();
    }
    return true;
}

void DealFlow::scoreFinishedDeal()
{
    MatchState &s = m_state;
    const DealOutcome outcome = scoreDeal(s);
    if (!outcome.sound.empty()) {
        present(&FlowPresenter::sound, outcome.sound, false);
    }
    present(&FlowPresenter::boardsChanged, BoardsReason::DealScored, 1);
    setHelp(10);
    if (s.Tournament) {
        placeClockAfterTrick();
    }
    const bool here = collectsHere();
    if (outcome.matchOver) {
        // Offline and network machines always get an enabled summary button, a tournament machine
        // only where it collects; the other places get it through enableSummary.
        setButton(ActionCaption::SumUp, s.Tournament ? here : true);
    } else {
        setButton(ActionCaption::NextRound, here);
    }
}

void DealFlow::enableSummary()
{
    // Acts only once the deal has left Turn at MatchDecided, and never for a match already summed.
    if (m_state.Tournament && m_state.Turn == TurnState::MatchDecided && !m_state.MatchSummed) {
        setButton(ActionCaption::SumUp, true);
    }
}

void DealFlow::placeClockAfterTrick()
{
    tell(&FlowPeers::moveClockStarted, seatOfPlaceOne(m_state.TourPlace));
}

void DealFlow::sumUp()
{
    MatchState &s = m_state;
    const std::string_view sound = sumUpMatch(s);
    present(&FlowPresenter::boardsChanged, BoardsReason::MatchSummed, 2);
    present(&FlowPresenter::sound, sound, false);
    if (!s.Tournament) {
        present(&FlowPresenter::matchSummed);
    }
    setButton(ActionCaption::SumUp, false);
    setExit(true);
    // Place 1 reports the result and stops the move clock by passing seat 0.
    if (s.Tournament && s.TourPlace == 1) {
        tell(&FlowPeers::matchResultToSend, s.MatchResult);
        tell(&FlowPeers::moveClockStarted, 0);
    }
}

void DealFlow::setButton(ActionCaption caption, bool enabled)
{
    // Visibility is kept as it is; like the three setters below, the presenter hears only real
    // changes.
    const ActionButton next{caption, enabled, m_button.visible};
    if (next != m_button) {
        m_button = next;
        present(&FlowPresenter::actionButtonChanged, m_button);
    }
}

void DealFlow::setExit(bool enabled)
{
    if (enabled != m_exitEnabled) {
        m_exitEnabled = enabled;
        present(&FlowPresenter::exitButtonChanged, enabled);
    }
}

void DealFlow::setTimer(bool running)
{
    if (running != m_timerRunning) {
        m_timerRunning = running;
        present(&FlowPresenter::playTimerChanged, running);
    }
}

void DealFlow::setHelp(int topic)
{
    if (topic != m_helpTopic) {
        m_helpTopic = topic;
        present(&FlowPresenter::helpTopicChanged, topic);
    }
}

} // namespace moravel
