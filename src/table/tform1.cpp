// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/tform1.h"

#include "core/rules.h"
#include "table/sprite.h"
#include "table/tablebutton.h"
#include "texts/texts.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <algorithm>

namespace moravel::table {

namespace {

enum Element { None = 0, Table = 5, Indicator = 6 };

QRect toQRect(const Rect &r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

QFont decorFont(int pixelSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"),
                   QStringLiteral("DejaVu Sans")});
    f.setPixelSize(std::max(6, pixelSize));
    return f;
}

// Font sizes of the boards are point sizes of a 96 dpi screen.
int pointsToPixels(int points)
{
    return roundHalfAway(points * 96.0 / 72.0);
}

// The slot font size percent of the settings; 100 until the settings are wired.
constexpr int FontPercent = 100;

QString captionText(ActionCaption caption)
{
    switch (caption) {
    case ActionCaption::OK:
        return QStringLiteral("OK");
    case ActionCaption::ToBegin:
        return texts::displayText(413);
    case ActionCaption::Ok:
        return QStringLiteral("Ok");
    case ActionCaption::NextRound:
        return texts::displayText(417);
    case ActionCaption::SumUp:
        return texts::displayText(427);
    }
    return {};
}

} // namespace

TForm1::TForm1(Match &match, const Options &options, QWidget *parent)
    : QWidget(parent), m_match(match), m_options(options),
      m_art(options.packFolders.isEmpty() ? resources::ResourceStore()
                                          : resources::ResourceStore(options.packFolders)),
      m_cursors(this)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Moravel"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus); // F1 reaches the window, not a button
    m_options.speed = std::clamp(m_options.speed, MinSpeed, MaxSpeed);
    m_cursors.setOwnCursors(m_options.ownCursors);

    m_button7 = makeTableButton(this, QStringLiteral("Button7"));
    m_button8 = makeTableButton(this, QStringLiteral("Button8"));
    m_button7->hide();
    m_button8->hide();
    // The flow reports changes only; both start disabled as the flow does.
    m_button7->setEnabled(false);
    m_button8->setEnabled(false);
    connect(m_button7, &QAbstractButton::clicked, this, &TForm1::Button7Click);
    connect(m_button8, &QAbstractButton::clicked, this, &TForm1::Button8Click);

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(200);
    connect(&m_timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *quit = m_popup->addAction(texts::displayText(21));
    quit->setObjectName(QStringLiteral("Quit"));
    connect(quit, &QAction::triggered, this, &TForm1::quitRequested);

    m_queue.setIdleHandler([this] { updateHandCursor(); });
    applyWindowSize(m_options.mode);
    m_match.setPresenter(this);
}

TForm1::~TForm1()
{
    if (m_match.presenter() == this) {
        m_match.setPresenter(nullptr);
    }
    // A flight still in the air must not land on a window being taken apart.
    delete m_flight.data();
    m_queue.clearPending();
}

void TForm1::setFlySpeed(int speed)
{
    m_options.speed = std::clamp(speed, MinSpeed, MaxSpeed);
}

void TForm1::applyWindowSize(int mode)
{
    m_options.mode = isValidMode(mode) ? mode : 1;
    if (m_options.mode == 2) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const QScreen *scr = screen() ? screen() : QGuiApplication::primaryScreen();
        const QRect avail = scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
        setGeometry(avail);
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        const Size client = fixedClientSize(m_options.mode);
        setFixedSize(client.width, client.height);
    }
    relayout();
}

void TForm1::relayout()
{
    const Size client = m_options.mode == 2 ? Size{width(), height()} : Size{};
    m_layout = layoutTable(m_options.mode, client, m_art.wideDeck());
    m_background = m_art.background(QSize(m_layout.client.width, m_layout.client.height));

    m_button7->setGeometry(toQRect(m_layout.actionButton));
    m_button8->setGeometry(toQRect(m_layout.exitButton));
    setTableButtonFontHeight(m_button7, m_layout.scale.S(13));
    setTableButtonFontHeight(m_button8, m_layout.scale.S(13));
    repaintAll();
}

void TForm1::startMatch(const QString &playerName, int matchNumber)
{
    MatchStart start;
    start.playerName = playerName.toStdString();
    start.matchNumber = std::max(1, matchNumber);
    startMatch(start, PlayerSource::NewPlayer);
}

void TForm1::startMatch(const MatchStart &start, PlayerSource source)
{
    MatchState &s = m_match.state();
    s.Network = false;
    s.Source = source;
    s.LeadShowsTrumps = m_options.leadShowsTrumps;
    m_match.startMatch(start);
}

void TForm1::prepareNetworkMatch(PlayerSource source)
{
    MatchState &s = m_match.state();
    s.Source = source;
    s.LeadShowsTrumps = m_options.leadShowsTrumps;
}

void TForm1::setAllHandsShown(bool shown)
{
    m_match.state().AllHandsOpen = shown;
    if (!m_tableShown) {
        return;
    }
    for (int seat = 1; seat <= 3; ++seat) {
        m_hands[seat].faceUp = shown;
        if (!m_hands[seat].cards.empty()) {
            drawHand(seat);
        }
    }
}

std::optional<resources::MissingPack> TForm1::setArtChoice(const ArtChoice &choice)
{
    if (!(choice == m_art.choice())) {
        m_art.setChoice(choice);
        relayout(); // the deck's width may differ, and every picture is new
    }
    return m_art.takeMissing();
}

void TForm1::renameLocalPlayer(const QString &name)
{
    m_match.state().SeatName[4] = name.toStdString();
    namePlatesChanged();
}

void TForm1::abandonMatch()
{
    m_timer1.stop();
    m_queue.reset(); // before the flight goes, so its landing plays nothing more
    delete m_flight.data();
    m_match.state().TableLive = false;
    m_tableShown = false;
    m_boardsShown = false;
    m_indicatorShown = false;
    m_chatShown = false;
    m_exitEnabled = false;
    m_button7->hide();
    m_button8->hide();
    m_button8->setEnabled(false);
    for (HandView &h : m_hands) {
        h = HandView{};
    }
    for (Card &c : m_tableCards) {
        c = Card{};
    }
    repaintAll();
}

// ---------------------------------------------------------------------------
// Painting

void TForm1::paintBackground(QPainter &p, const QRect &r) const
{
    p.drawPixmap(r.topLeft(), m_background, r);
}

void TForm1::repaintAll()
{
    m_scene = QPixmap(m_layout.client.width, m_layout.client.height);
    {
        QPainter p(&m_scene);
        p.drawPixmap(0, 0, m_background);
    }
    if (m_tableShown) {
        for (int seat = 1; seat <= 4; ++seat) {
            if (!m_hands[seat].cards.empty()) {
                drawHand(seat);
            }
            drawNamePlate(seat);
            drawTableCard(seat);
        }
        if (m_boardsShown) {
            drawBoard(1);
            drawBoard(2);
        }
        if (m_indicatorShown) {
            drawIndicator();
        }
        drawChatArea();
    }
    update();
}

void TForm1::setHandView(int seat, const MatchState &s)
{
    HandView &h = m_hands[seat];
    h.cards.clear();
    for (int k = 1; k <= s.HandCount[seat]; ++k) {
        h.cards.push_back(s.Hands[seat][k].card);
    }
    h.faceUp = seat == 4 || s.AllHandsOpen;
    h.exposure.reset();
}

void TForm1::drawHand(int seat)
{
    HandView &h = m_hands[seat];
    const QRect area = toQRect(m_layout.hand[seat]);
    h.positions = fanHand(static_cast<int>(h.cards.size()), area.width(), m_layout.card.width);

    QPainter p(&m_scene);
    paintBackground(p, area);
    const QSize size = cardSize();
    const int n = static_cast<int>(h.cards.size());
    const QPen framePen(Qt::white, std::max(2, m_layout.scale.S(2)));
    for (int i = 1; i <= n; ++i) {
        const Card card = h.cards[static_cast<std::size_t>(i - 1)];
        const QPoint at(area.left() + h.positions[static_cast<std::size_t>(i - 1)], area.top());
        bool faceUp = h.faceUp;
        Card shown = card;
        bool framed = false;
        if (h.exposure && h.exposure->shows(i)) {
            if (h.faceUp) {
                framed = true;
            } else if (h.exposure->indicatorOnly) {
                faceUp = true;
                shown = h.exposedCard;
            } else {
                faceUp = true;
            }
        }
        p.drawPixmap(at, faceUp ? m_art.cardFace(shown, size) : m_art.cardBack(size));
        if (framed) {
            // The inverted frame marks a shown card of a hand that is face up
            // anyway; the cards after it cover it as they cover the card.
            p.setCompositionMode(QPainter::CompositionMode_Difference);
            p.setPen(framePen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(at, size).adjusted(1, 1, -2, -2));
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
    p.end();
    update(area);
}

void TForm1::drawNamePlate(int seat)
{
    const QRect area = toQRect(m_layout.plate[seat]);
    QPainter p(&m_scene);
    paintBackground(p, area);
    const QString name = m_names[seat];
    if (!m_tableShown || name.isEmpty()) {
        update(area);
        return;
    }
    p.drawPixmap(area, m_art.namePlate('y', area.size()));
    p.setRenderHint(QPainter::TextAntialiasing);
    // The plate font; a font height counts the leading above the letters, the
    // em is about 7/8 of it.
    QFont f = decorFont(0);
    f.setBold(true);
    const auto pixelSize = [](int height) {
        return std::max(6, height * 7 / 8);
    };
    const int size = namePlateTextSize(m_layout.scale, FontPercent, [&](int height) {
        f.setPixelSize(pixelSize(height));
        return QFontMetrics(f).horizontalAdvance(name);
    });
    f.setPixelSize(pixelSize(adjustedFontSize(m_layout.scale.S(size), FontPercent)));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(area, Qt::AlignCenter, name);
    p.end();
    update(area);
}

void TForm1::drawBoard(int partnership)
{
    const QRect area = toQRect(m_layout.board[partnership]);
    const Scale &sc = m_layout.scale;
    const BoardFace &face = m_boards[partnership];
    QPainter p(&m_scene);
    paintBackground(p, area);
    p.drawPixmap(area, m_art.boardBackground(area.size()));
    p.translate(area.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    if (face.marker) {
        const QRect box = partnership == 1
                              ? QRect(QPoint(sc.S(23), sc.S(49)), QPoint(sc.S(43), sc.S(79)))
                              : QRect(QPoint(sc.S(18), sc.S(54)), QPoint(sc.S(48), sc.S(74)));
        p.drawPixmap(box, m_art.leadMarker(partnership, box.size()));
    }
    if (face.line) {
        p.setFont(decorFont(pointsToPixels(adjustedFontSize(sc.S(30), FontPercent)) * 3 / 4));
        p.setPen(face.lineColour == LineColour::Red ? QColor(220, 0, 0) : QColor(200, 0, 200));
        p.drawText(QRect(0, sc.S(14), area.width(), sc.S(34)), Qt::AlignHCenter | Qt::AlignTop,
                   QString::fromStdString(*face.line));
    }
    if (face.matchScore) {
        p.setFont(decorFont(sc.S(20) * 7 / 8));
        p.setPen(QColor(0, 0, 255));
        p.drawText(QRect(0, sc.S(54), area.width(), sc.S(27)), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(*face.matchScore));
    }
    if (face.dealScore) {
        p.setFont(decorFont(pointsToPixels(sc.S(14))));
        p.setPen(QColor(0, 0, 128));
        p.drawText(QRect(sc.S(105), sc.S(52), sc.S(35), sc.S(29)), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(*face.dealScore));
    }
    p.end();
    update(area);
}

void TForm1::drawIndicator()
{
    const QRect area = toQRect(m_layout.indicator);
    const Scale &sc = m_layout.scale;
    QPainter p(&m_scene);
    paintBackground(p, area);
    p.drawPixmap(area, m_art.indicatorBackground(area.size()));
    p.translate(area.topLeft());
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(decorFont(pointsToPixels(adjustedFontSize(sc.S(28), FontPercent)) * 3 / 4));
    p.setPen(QColor(0, 0, 255));
    const QString round =
        texts::displayText(415) + QLatin1Char(' ') + QString::number(m_indicatorDeal);
    p.drawText(QRect(0, sc.S(20), area.width(), sc.S(36)), Qt::AlignHCenter | Qt::AlignTop, round);
    if (m_indicatorTrump != Suit::None) {
        p.setPen(QColor(0, 128, 0));
        p.drawText(QRect(0, sc.S(60), area.width(), sc.S(36)), Qt::AlignHCenter | Qt::AlignTop,
                   texts::displayText(426));
        const bool small = m_layout.card.imageClass == CardImageClass::Small;
        const int side = small ? 20 : 40;
        const QPoint at =
            small ? QPoint(50, 90) : QPoint(roundHalfAway(area.width() / 2.0) - 20, sc.S(90));
        p.drawPixmap(at, m_art.suitSymbol(m_indicatorTrump, side));
    }
    p.end();
    update(area);
}

void TForm1::drawTableCard(int seat)
{
    const QRect r = toQRect(tableCardRect(m_layout, seat));
    QPainter p(&m_scene);
    paintBackground(p, r);
    if (m_tableShown && !m_tableCards[seat].isEmpty()) {
        p.drawPixmap(r.topLeft(), m_art.cardFace(m_tableCards[seat], cardSize()));
    }
    p.end();
    update(r);
}

void TForm1::clearTable()
{
    for (int seat = 1; seat <= 4; ++seat) {
        m_tableCards[seat] = Card();
    }
    const QRect area = toQRect(m_layout.table);
    QPainter p(&m_scene);
    paintBackground(p, area);
    p.end();
    update(area);
}

void TForm1::drawChatArea()
{
    // The chat of network and tournament games: its frame until the chat panel joins.
    if (!m_chatShown) {
        return;
    }
    const QRect area = toQRect(m_layout.memo);
    QPainter p(&m_scene);
    paintBackground(p, area);
    p.fillRect(area, QColor(255, 255, 255, 60));
    p.setPen(QColor(20, 60, 30));
    p.drawRect(area.adjusted(0, 0, -1, -1));
    p.end();
    update(area);
}

void TForm1::paintArea(QPainter &painter, const QRect &area) const
{
    painter.drawPixmap(area.topLeft(), m_scene, area);
    if (m_flight) {
        painter.save();
        painter.setClipRect(area);
        for (const TSprite &s : m_flight->sprites()) {
            if (s.rect().intersects(area)) {
                s.draw(painter);
            }
        }
        painter.restore();
    }
}

void TForm1::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    for (const QRect &r : event->region()) {
        paintArea(p, r);
    }
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_options.mode == 2 &&
        (width() != m_layout.client.width || height() != m_layout.client.height)) {
        relayout();
    }
}

// ---------------------------------------------------------------------------
// Flights and sounds

void TForm1::flyCards(std::vector<Point> from, std::vector<Point> to, std::vector<Card> cards,
                      std::function<void()> landed)
{
    std::vector<CardFlight::Track> tracks;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        tracks.push_back({from[i], to[i], m_art.cardFace(cards[i], cardSize())});
    }
    auto *flight = new CardFlight(std::move(tracks), cardSize(), m_options.speed, m_pacer, this);
    m_flight = flight;
    update(flight->area());
    connect(flight, &CardFlight::frameShown, this, [this](QRect dirty) { update(dirty); });
    connect(flight, &CardFlight::finished, this, [this, flight, landed = std::move(landed)] {
        const QRect last = flight->area();
        m_flight = nullptr;
        flight->deleteLater();
        update(last);
        landed();
    });
    flight->start();
}

QRect TForm1::flightArea() const
{
    return m_flight ? m_flight->area() : QRect();
}

CardFlight *TForm1::flyForMeasure(Point from, Point to, Card card)
{
    std::vector<CardFlight::Track> tracks{{from, to, m_art.cardFace(card, cardSize())}};
    auto *flight = new CardFlight(std::move(tracks), cardSize(), m_options.speed, m_pacer, this);
    m_flight = flight;
    return flight;
}

void TForm1::playSound(const QString &name, bool waitToEnd, std::function<void()> done)
{
    Q_EMIT soundRequested(name, waitToEnd);
    if (!m_soundHook) {
        done();
        return;
    }
    if (!waitToEnd) {
        m_soundHook(name, false, [] {});
        done();
        return;
    }
    m_soundHook(name, true, std::move(done));
}

void TForm1::speakCard(Card card)
{
    if (card.isEmpty()) {
        return;
    }
    const QString language = texts::voiceLanguageCode();
    Q_EMIT cardSpoken(QString::fromStdString(voiceName(card, language.toStdString())));
    if (m_voiceHook) {
        m_voiceHook(card, language);
    }
}

// ---------------------------------------------------------------------------
// The deal flow's events

void TForm1::tablePrepared()
{
    m_queue.postNow([this] {
        m_tableShown = true;
        m_waitingText = false;
        for (HandView &h : m_hands) {
            h.positions.clear();
        }
        clearTable();
        m_button7->show();
        m_button8->show();
        m_button8->setText(texts::displayText(21));
    });
}

void TForm1::waitingForDeal()
{
    m_queue.postNow([this] {
        m_waitingText = true;
        QPainter p(&m_scene);
        p.setPen(Qt::white);
        p.setFont(decorFont(m_layout.scale.S(14)));
        for (int seat = 1; seat <= 3; ++seat) {
            const QRect area = toQRect(m_layout.hand[seat]);
            paintBackground(p, area);
            p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, texts::displayText(103));
            update(area);
        }
    });
}

void TForm1::handsDealt()
{
    auto snapshot = std::make_shared<MatchState>(state());
    m_queue.postNow([this, snapshot] {
        for (int seat = 1; seat <= 4; ++seat) {
            setHandView(seat, *snapshot);
            drawHand(seat);
        }
    });
}

void TForm1::trumpExposed(const TrumpExposure &exposure)
{
    const Card trumpCard = state().TrumpCard;
    m_queue.postNow([this, exposure, trumpCard] {
        if (exposure.seat < 1 || exposure.seat > 4) {
            return;
        }
        m_hands[exposure.seat].exposure = exposure;
        m_hands[exposure.seat].exposedCard = trumpCard;
        drawHand(exposure.seat);
    });
}

void TForm1::cardPlayed(int seat, int slot, Card card, int /*position*/)
{
    auto snapshot = std::make_shared<MatchState>(state());
    m_queue.post([this, seat, slot, card, snapshot](PresentationQueue::Done done) {
        const HandView &before = m_hands[seat];
        int slotX = 0;
        if (slot >= 1 && slot <= static_cast<int>(before.positions.size())) {
            slotX = before.positions[static_cast<std::size_t>(slot - 1)];
        } else {
            const std::vector<int> fan = fanHand(snapshot->HandCount[seat] + 1,
                                                 m_layout.hand[seat].width, m_layout.card.width);
            slotX = slot >= 1 && slot <= static_cast<int>(fan.size())
                        ? fan[static_cast<std::size_t>(slot - 1)]
                        : 0;
        }
        const Point from = playStart(m_layout, seat, slotX);
        setHandView(seat, *snapshot);
        drawHand(seat);
        if (seat == 4) {
            drawNamePlate(4);
        }
        auto land = [this, seat, card, done] {
            m_tableCards[seat] = card;
            drawTableCard(seat);
            done();
        };
        if (!m_options.flyingCards) {
            land();
            return;
        }
        flyCards({from}, {playTarget(m_layout, seat)}, {card}, land);
    });
}

void TForm1::trickCollected(int winnerSeat)
{
    m_queue.post([this, winnerSeat](PresentationQueue::Done done) {
        std::vector<Point> from;
        std::vector<Point> to;
        std::vector<Card> cards;
        for (int seat = 1; seat <= 4; ++seat) {
            if (!m_tableCards[seat].isEmpty()) {
                from.push_back(playTarget(m_layout, seat));
                to.push_back(collectTarget(m_layout, winnerSeat));
                cards.push_back(m_tableCards[seat]);
            }
        }
        clearTable();
        if (!m_options.flyingCards || cards.empty()) {
            done();
            return;
        }
        flyCards(std::move(from), std::move(to), std::move(cards), [this, done] {
            // The short rest after a trick leaves the table, without holding the loop.
            QTimer::singleShot(200, this, done);
        });
    });
}

void TForm1::namePlatesChanged()
{
    QString names[5];
    for (int seat = 1; seat <= 4; ++seat) {
        names[seat] = QString::fromStdString(state().SeatName[seat]).trimmed();
    }
    m_queue.postNow([this, n1 = names[1], n2 = names[2], n3 = names[3], n4 = names[4]] {
        m_names[1] = n1;
        m_names[2] = n2;
        m_names[3] = n3;
        m_names[4] = n4;
        for (int seat = 1; seat <= 4; ++seat) {
            drawNamePlate(seat);
        }
    });
}

void TForm1::boardsChanged(BoardsReason reason, int first)
{
    const std::array<BoardCall, 2> calls = boardCalls(reason, first, state());
    const bool matchOver = state().MatchOver;
    m_queue.postNow([this, calls, matchOver] {
        m_boardsShown = true;
        for (const BoardCall &call : calls) {
            applyBoardCall(m_boards[call.partnership], call, matchOver);
            drawBoard(call.partnership);
        }
    });
}

void TForm1::sound(std::string_view name, bool toEnd)
{
    const QString clip = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    m_queue.post([this, clip, toEnd](PresentationQueue::Done done) {
        playSound(clip, toEnd, std::move(done));
    });
}

void TForm1::actionButtonChanged(const ActionButton &button)
{
    m_queue.postNow([this, button] {
        m_actionButton = button;
        applyActionButton();
    });
}

void TForm1::applyActionButton()
{
    m_button7->setText(captionText(m_actionButton.caption));
    m_button7->setEnabled(m_actionButton.enabled);
    m_button7->setVisible(m_actionButton.visible);
}

void TForm1::exitButtonChanged(bool enabled)
{
    m_queue.postNow([this, enabled] {
        m_exitEnabled = enabled;
        m_button8->setEnabled(enabled);
    });
}

void TForm1::playTimerChanged(bool running)
{
    m_queue.postNow([this, running] {
        if (running) {
            m_timer1.start();
        } else {
            m_timer1.stop();
        }
    });
}

void TForm1::helpTopicChanged(int topic)
{
    m_queue.postNow([this, topic] { m_helpTopic = topic; });
}

void TForm1::matchIndicatorChanged(int matchNumber, int ofMatches)
{
    const int deal = state().DealNumber;
    const Suit trump = state().Trump;
    m_queue.postNow([this, matchNumber, ofMatches, deal, trump] {
        m_indicatorShown = true;
        m_indicatorDeal = deal;
        m_indicatorTrump = trump;
        m_indicatorMatch = matchNumber;
        m_indicatorOf = ofMatches;
        drawIndicator();
    });
}

void TForm1::chatShown(bool /*clearHistory*/)
{
    m_queue.postNow([this] {
        m_chatShown = true;
        drawChatArea();
    });
}

void TForm1::matchSummed()
{
    m_queue.postNow([this] { Q_EMIT matchFinished(); });
}

QString TForm1::indicatorHint() const
{
    const int inCycle =
        m_indicatorMatch % CycleLength == 0 ? CycleLength : m_indicatorMatch % CycleLength;
    QString hint = texts::displayText(84) + QLatin1Char(' ') + QString::number(m_indicatorMatch) +
                   QLatin1Char('\n') + texts::displayText(85) + QLatin1Char(' ') +
                   QString::number(inCycle) + QStringLiteral(" / ") + QString::number(CycleLength);
    if (state().Network) {
        hint += QLatin1Char('\n') + texts::displayText(86) + QStringLiteral(" 1 / 1");
    }
    return hint;
}

// ---------------------------------------------------------------------------
// Input

int TForm1::elementAt(QPoint pos) const
{
    if (!m_tableShown) {
        return None;
    }
    for (int seat = 1; seat <= 4; ++seat) {
        if (m_layout.hand[seat].contains(pos.x(), pos.y())) {
            return seat;
        }
    }
    if (m_layout.table.contains(pos.x(), pos.y())) {
        return Table;
    }
    if (m_layout.indicator.contains(pos.x(), pos.y())) {
        return Indicator;
    }
    return None;
}

QPoint TForm1::slotPoint(int seat, int slot) const
{
    const HandView &h = m_hands[seat];
    const Rect &area = m_layout.hand[seat];
    if (slot < 1 || slot > static_cast<int>(h.positions.size())) {
        return QPoint(-1, -1);
    }
    const int x = h.positions[static_cast<std::size_t>(slot - 1)];
    const int strip = slot < static_cast<int>(h.positions.size())
                          ? h.positions[static_cast<std::size_t>(slot)] - x
                          : m_layout.card.width;
    return QPoint(area.left + x + std::max(1, strip) / 2, area.top + area.height / 2);
}

void TForm1::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_mouse = pos;
    const int element = elementAt(pos);
    if (element == 4) {
        ImageCards4MouseMove(pos.x() - m_layout.hand[4].left);
    } else {
        m_cursors.apply(this, TableCursors::Arrow);
    }
    FormMouseMove(pos);
}

void TForm1::FormMouseMove(QPoint pos)
{
    const int element = elementAt(pos);
    // Over the hands and the table a right click speaks a card, so the menu stays away.
    m_popupAttached = !(element >= 1 && element <= Table);

    const bool overIndicator =
        element == Indicator && m_indicatorShown && !m_match.waitingForDeal();
    if (overIndicator && !m_overIndicator) {
        const QString hint =
            QStringLiteral("<b>") + texts::displayText(411).toHtmlEscaped() +
            QStringLiteral("</b><br>") +
            indicatorHint().toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        QToolTip::showText(mapToGlobal(pos), hint, this, toQRect(m_layout.indicator), 5000);
    } else if (!overIndicator && m_overIndicator) {
        QToolTip::hideText();
    }
    m_overIndicator = overIndicator;
}

void TForm1::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_mouse = QPoint(-1, -1);
    if (m_overIndicator) {
        QToolTip::hideText();
        m_overIndicator = false;
    }
    m_popupAttached = true;
}

void TForm1::ImageCards4MouseMove(int x)
{
    TableCursors::Kind kind = TableCursors::Arrow;
    if (!m_queue.busy()) {
        const int slot = slotAtPoint(m_hands[4].positions, m_layout.card.width, x);
        if (slot != 0 && m_match.checkCard(4, slot, MoveSource::Local) == MoveRefusal::None) {
            kind = TableCursors::Hand;
        }
    }
    m_cursors.apply(this, kind);
}

void TForm1::updateHandCursor()
{
    if (m_mouse.x() < 0) {
        return;
    }
    if (elementAt(m_mouse) == 4) {
        ImageCards4MouseMove(m_mouse.x() - m_layout.hand[4].left);
    }
}

void TForm1::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_mouse = pos;
    const int element = elementAt(pos);
    if (element >= 1 && element <= 3) {
        ImageCardsMouseUp(element, event->button(), pos.x() - m_layout.hand[element].left);
    } else if (element == 4) {
        ImageCards4MouseUp(event->button(), pos.x() - m_layout.hand[4].left);
    } else if (element == Table) {
        ImageStolMouseUp(event->button(), pos - QPoint(m_layout.table.left, m_layout.table.top));
    }
}

void TForm1::ImageCards4MouseUp(Qt::MouseButton button, int x)
{
    const MatchState &s = state();
    if (m_queue.busy() || !s.TableLive) {
        return;
    }
    const int slot = slotAtPoint(m_hands[4].positions, m_layout.card.width, x);
    if (slot == 0) {
        return;
    }
    if (button == Qt::RightButton) {
        speakCard(m_hands[4].cards[static_cast<std::size_t>(slot - 1)]);
        return;
    }
    const MoveRefusal refusal = m_match.proposeCard(4, slot, MoveSource::Local);
    if (refusal == MoveRefusal::Illegal) {
        playSound(QStringLiteral("WWrongs"), false, [] {});
        return;
    }
    if (refusal != MoveRefusal::None) {
        return; // not the player's card to play yet
    }
    drawNamePlate(4);
    QToolTip::hideText();
    updateHandCursor();
}

void TForm1::ImageCardsMouseUp(int seat, Qt::MouseButton button, int x)
{
    const MatchState &s = state();
    if (button != Qt::RightButton || m_queue.busy() || !s.TableLive || s.Phase != 1 ||
        s.TrickLeader != seat) {
        return;
    }
    const HandView &h = m_hands[seat];
    const int slot = slotAtPoint(h.positions, m_layout.card.width, x);
    if (slot == 0 || !h.exposure) {
        return;
    }
    if (!s.LeadShowsTrumps) {
        if (slot == static_cast<int>(h.cards.size()) && slot == 9) {
            speakCard(s.TrumpCard);
        }
        return;
    }
    const Card card = h.cards[static_cast<std::size_t>(slot - 1)];
    if (card.suit() == s.Trump) {
        speakCard(card);
    }
}

void TForm1::ImageStolMouseUp(Qt::MouseButton button, QPoint inTable)
{
    if (button != Qt::RightButton || !state().TableLive) {
        return;
    }
    for (int seat = 1; seat <= 4; ++seat) {
        const Point place = tablePlace(m_layout, seat);
        const bool inside = inTable.x() >= place.x &&
                            inTable.x() <= place.x + m_layout.card.width &&
                            inTable.y() >= place.y && inTable.y() <= place.y + m_layout.card.height;
        if (inside && !m_tableCards[seat].isEmpty()) {
            speakCard(m_tableCards[seat]);
        }
    }
}

void TForm1::contextMenuEvent(QContextMenuEvent *event)
{
    FormMouseMove(event->pos());
    if (m_popupAttached) {
        m_popup->popup(event->globalPos());
    }
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        Q_EMIT helpRequested(m_helpTopic);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm1::Button7Click()
{
    if (m_queue.busy()) {
        return;
    }
    m_match.pressActionButton();
}

void TForm1::Button8Click()
{
    if (m_queue.busy() || !m_exitEnabled) {
        return;
    }
    Q_EMIT leaveRequested();
}

void TForm1::Timer1Timer()
{
    // Computer seats wait until the last card has landed and sounded.
    if (m_queue.busy()) {
        return;
    }
    m_match.timerTick();
}

} // namespace moravel::table
