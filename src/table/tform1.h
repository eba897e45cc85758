// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

// moc cannot parse the C++20 standard headers these pull in; it needs none of them.
#ifndef Q_MOC_RUN
#include "ai/strong.h"
#include "core/flowlistener.h"
#include "core/match.h"
#include "core/matchstate.h"
#include "table/flightpath.h"
#include "table/layout.h"
#include "table/presentationqueue.h"
#include "table/scoreboard.h"
#include "table/tableart.h"
#include "table/tablecursors.h"
#endif

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#ifndef Q_MOC_RUN
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#endif

class QAbstractButton;
class QMenu;

namespace moravel::ai {
class StrongWorker;
}

namespace moravel::table {

class CardFlight;

struct TableOptions {
    int mode = 1; // window size mode 1..5
    int speed = DefaultSpeed;
    bool flyingCards = true;
    bool ownCursors = true;
    bool leadShowsTrumps = false;
    // Where the picture packs are looked for; empty: the standard folders.
    QStringList packFolders;
};

// The main window with its painted table. It presents a match that it does not
// own: the match's events play through one presentation queue, and the player's
// clicks go to the match as proposals like every other seat's cards.
class TForm1 : public QWidget, private FlowPresenter {
    Q_OBJECT
public:
    using Options = TableOptions;

    // `finished` is called once when a clip played to the end is over (or at
    // once when it cannot be played).
    using SoundHook =
        std::function<void(const QString &name, bool toEnd, std::function<void()> finished)>;
    // Speaks a card in the current voice language, asynchronously; silent
    // without the voice pack.
    using VoiceHook = std::function<void(Card card, const QString &voiceLanguage)>;

    // Presents `match` from now on; the match outlives the window.
    explicit TForm1(Match &match, const Options &options = {}, QWidget *parent = nullptr);
    ~TForm1() override;

    // Sizes the window for mode 1..5 and lays the table out again.
    void applyWindowSize(int mode);
    // A new match against three computer players; `matchNumber` is the player's
    // match count plus one (it decides who leads first).
    void startMatch(const QString &playerName, int matchNumber = 1);
    // A match for a club member or new player, from the standing it starts at.
    void startMatch(const MatchStart &start, PlayerSource source);
    // Stops a match that is being left: nothing more is shown or played, the
    // table is cleared and no longer live.
    void abandonMatch();
    // Faces, backs and background as chosen; the table is drawn again with them.
    // The first pack found missing meanwhile, for the caller's message.
    std::optional<resources::MissingPack> setArtChoice(const ArtChoice &choice);
    // The local player took another name during the match ("To change a name").
    void renameLocalPlayer(const QString &name);
    void setLeadShowsTrumps(bool on) { m_options.leadShowsTrumps = on; }
    // The strong level for the computer seats the play timer moves: each card is
    // searched off the UI thread. Off: the classic players of the match.
    void setStrongComputer(bool on, const ai::StrongOptions &options = {});
    bool strongComputer() const { return m_strong != nullptr; }
    // Computer cards that came from the strong search and were played.
    int strongCardsPlayed() const { return m_strongCardsPlayed; }
    bool strongSearchPending() const { return m_strongTicket != 0; }
    // The card the strong level would play for the person, searched off the UI
    // thread and framed in the own hand when it arrives (key H); dropped when
    // any card is played or the deal changes.
    void requestHint();
    void setHintOptions(const ai::StrongOptions &options) { m_hintOptions = options; }
    Card hintCard() const { return m_hintCard; }
    bool hintSearchPending() const { return m_hintTicket != 0; }
    // The window's pop-up menu; the program adds its own items after "Exit to menu".
    QMenu *popupMenu() const { return m_popup; }

    void setSoundHook(SoundHook hook) { m_soundHook = std::move(hook); }
    void setVoiceHook(VoiceHook hook) { m_voiceHook = std::move(hook); }
    void setFlySpeed(int speed);
    void setFlyingCards(bool on) { m_options.flyingCards = on; }
    void setOwnCursors(bool on) { m_cursors.setOwnCursors(on); }

    const MatchState &state() const { return m_match.state(); }

    // A network game about to be set up: the player's record and the window's
    // "Leading shows all trumps" go to the match that the link will drive.
    void prepareNetworkMatch(PlayerSource source);
    // The seat names changed outside the match's flow (a peer joined).
    void seatNamesChanged() { namePlatesChanged(); }
    // The hidden display of every hand, face up.
    void setAllHandsShown(bool shown);
    const TableLayout &tableLayout() const { return m_layout; }
    bool presentationBusy() const { return m_queue.busy(); }
    QAbstractButton *actionButton() const { return m_button7; }
    QAbstractButton *exitButton() const { return m_button8; }
    int helpTopic() const { return m_helpTopic; }
    bool popupAttached() const { return m_popupAttached; }
    TableCursors::Kind cursorKind() const { return m_cursors.current(); }
    QString indicatorHint() const;
    const BoardFace &boardFace(int partnership) const { return m_boards[partnership]; }
    // A point on the visible strip of a card of the hand as drawn, in window pixels.
    QPoint slotPoint(int seat, int slot) const;
    // Where the cards in flight are now; empty when nothing flies.
    QRect flightArea() const;
    // The card shown at a seat's table place.
    Card tableCard(int seat) const { return m_tableCards[seat]; }

    // Paints the table and any flying cards over `area`: the whole of one frame.
    void paintArea(QPainter &painter, const QRect &area) const;
    // Starts a flight of one card without the flow (the frame benchmark).
    CardFlight *flyForMeasure(Point from, Point to, Card card);

Q_SIGNALS:
    void soundRequested(const QString &name, bool toEnd);
    void cardSpoken(const QString &clip);
    void matchFinished();
    void leaveRequested();
    // The pop-up item "Exit to menu".
    void quitRequested();
    void helpRequested(int topic);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct HandView {
        std::vector<Card> cards;
        bool faceUp = false;
        std::optional<TrumpExposure> exposure;
        Card exposedCard; // the trump-indicating card shown in the right-most place
        std::vector<int> positions;
    };

    // Presenting (tablepresenter.cpp). FlowPresenter: each event becomes one step
    // of the presentation queue.
    void tablePrepared() override;
    void waitingForDeal() override;
    void handsDealt() override;
    void trumpExposed(const TrumpExposure &exposure) override;
    void cardPlayed(int seat, int slot, Card card, int position) override;
    void trickCollected(int winnerSeat) override;
    void namePlatesChanged() override;
    void boardsChanged(BoardsReason reason, int first) override;
    void sound(std::string_view name, bool toEnd) override;
    void actionButtonChanged(const ActionButton &button) override;
    void exitButtonChanged(bool enabled) override;
    void playTimerChanged(bool running) override;
    void helpTopicChanged(int topic) override;
    void matchIndicatorChanged(int matchNumber, int ofMatches) override;
    void chatShown(bool clearHistory) override;
    void matchSummed() override;
    void applyActionButton();
    void playSound(const QString &name, bool waitToEnd, std::function<void()> done);
    void speakCard(Card card);

    // Input (tableinput.cpp): the handlers of the table's surfaces.
    void onOwnHandHovered(int x);
    void onOwnHandClicked(Qt::MouseButton button, int x);
    void onOtherHandClicked(int seat, Qt::MouseButton button, int x);
    void onTableClicked(Qt::MouseButton button, QPoint inTable);
    // The pop-up menu's attachment and the indicator's hint follow the pointer.
    void trackPointer(QPoint pos);
    void onActionButtonClicked();
    void onExitButtonClicked();
    void onPlayTimer();
    // The strong level (tableinput.cpp).
    void startStrongSearch(int seat);
    void strongCardArrived(std::uint64_t ticket, int seat, Card card);
    void cancelStrongSearch();
    void hintArrived(std::uint64_t ticket, Card card);
    void clearHint();
    void updateHandCursor();
    int elementAt(QPoint pos) const; // 1..4 a hand, 5 the table, 6 the indicator, 0 else

    // Drawing (tabledrawing.cpp) into the table picture; each marks only its own
    // area for repaint.
    void relayout();
    void repaintAll();
    void paintBackground(QPainter &p, const QRect &r) const;
    void drawHand(int seat);
    void drawNamePlate(int seat);
    void drawBoard(int partnership);
    void drawIndicator();
    void drawTableCard(int seat);
    void clearTable();
    void drawChatArea();
    void setHandView(int seat, const MatchState &s);
    void flyCards(std::vector<Point> from, std::vector<Point> to, std::vector<Card> cards,
                  std::function<void()> landed);
    QSize cardSize() const { return QSize(m_layout.card.width, m_layout.card.height); }

    Match &m_match;
    Options m_options;
    PresentationQueue m_queue;
    FlightPacer m_pacer;
    TableArt m_art;
    TableCursors m_cursors;

    TableLayout m_layout;
    QPixmap m_background;
    QPixmap m_scene; // the whole painted table without flying cards
    QPointer<CardFlight> m_flight;

    bool m_tableShown = false;
    HandView m_hands[5];
    QString m_names[5];
    Card m_tableCards[5];
    BoardFace m_boards[3];
    bool m_boardsShown = false;
    bool m_indicatorShown = false;
    int m_indicatorDeal = 0;
    Suit m_indicatorTrump = Suit::None;
    int m_indicatorMatch = 1;
    int m_indicatorOf = CycleLength;
    bool m_chatShown = false;
    bool m_waitingText = false;

    QAbstractButton *m_button7 = nullptr; // "Button7": the action button under the table
    QAbstractButton *m_button8 = nullptr; // "Button8": "Exit to menu" once the match is summed
    ActionButton m_actionButton;
    bool m_exitEnabled = false;
    QTimer m_timer1;          // "Timer1": the play timer that lets computer seats move
    QMenu *m_popup = nullptr; // "PopupMenu1": the window's right-click menu
    bool m_popupAttached = true;
    bool m_overIndicator = false;
    QPoint m_mouse{-1, -1};
    int m_helpTopic = 1;

    SoundHook m_soundHook;
    VoiceHook m_voiceHook;

    std::unique_ptr<ai::StrongWorker> m_strong; // none: the classic level
    std::uint64_t m_strongTicket = 0;           // the search whose card is awaited; 0: none
    int m_strongCardsPlayed = 0;

    std::unique_ptr<ai::StrongWorker> m_hinter; // made at the first hint
    ai::StrongOptions m_hintOptions;
    std::uint64_t m_hintTicket = 0;
    Card m_hintCard; // framed in the own hand; none: no hint shown
};

} // namespace moravel::table
