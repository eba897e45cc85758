// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lanbots.h"

#include "ai/players.h"
#include "botlines.h"
#include "core/match.h"
#include "lan/address.h"
#include "lan/lansession.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTimer>
#include <iostream>
#include <optional>
#include <string>

namespace moravel::cli {

namespace {

constexpr const char *Usage =
    "usage: moravel-cli lan-host --port P --name NAME --joiners 1|3 [--bind ADDRESS]\n"
    "                            [--seed S] [--timeout SECONDS] [--chat TEXT]\n"
    "       moravel-cli lan-join --host ADDRESS --port P --name NAME\n"
    "                            [--timeout SECONDS] [--chat TEXT]\n";

// The bot's pace: one action per tick, through the event loop.
constexpr int PaceMs = 5;
// The wait before asking to join again after a noGame answer.
constexpr int RejoinMs = 200;
// After the result or a failure, what was sent gets this long to leave.
constexpr int CloseGraceMs = 3000;

// Filled by runLanBot; each field is checked there before the bot is built.
struct BotOptions {
    bool hosting = false;
    quint16 port = 0;
    QString name;
    int joiners = 0;
    QHostAddress bind = QHostAddress::Any;
    QHostAddress host;
    std::optional<std::uint64_t> seed;
    int timeoutSeconds = 120;
    QString chat;
};

const char *failureName(lan::LanFailure failure)
{
    switch (failure) {
    case lan::LanFailure::ListenFailed:
        return "cannot listen";
    case lan::LanFailure::PeerLost:
        return "peer lost";
    case lan::LanFailure::Aborted:
        return "aborted";
    case lan::LanFailure::ProtocolViolation:
        return "protocol violation";
    }
    // Reached only for a value outside the cases listed above.
    return "failure";
}

// Joins the Qt event loop (signals and timers) to the match flow's reports. The pace timer drives
// one step per tick, and the deadline or a session failure ends the run through finish.
class LanBot final : public QObject, public FlowPresenter {
public:
    explicit LanBot(const BotOptions &options)
        : m_options(options), m_match(ai::makeComputerPlayer, options.seed),
          m_state(m_match.state()), m_session(m_match)
    {
        m_match.setPresenter(this);
        m_session.setPlayerName(options.name);
        m_session.setMatchStart({options.name.toStdString(), 1, 0, 0.0});

        // Any session failure ends the run with exit code 1 and an error line naming the failure.
        connect(&m_session, &lan::LanSession::failed, this,
                [this](lan::LanFailure failure, const QString &detail) {
                    finish(1, errorLine(std::string(failureName(failure)) + ": " +
                                        detail.toStdString()));
                });
        connect(&m_session, &lan::LanSession::noGame, this, [this] {
            // The host may not be listening yet; a person would wait in the dialog.
            QTimer::singleShot(RejoinMs, this, [this] {
                if (!m_finished) {
                    m_session.join(m_options.host, m_options.port);
                }
            });
        });
        connect(&m_session, &lan::LanSession::joinerAccepted, this, [this](int count) {
            // The match is started when count + 1 equals --joiners, e.g. at a count of 2 with
            // --joiners 3.
            if (count + 1 == m_options.joiners) {
                m_session.startMatch();
            }
        });
        connect(&m_session, &lan::LanSession::chatEnabledChanged, this, [this](bool enabled) {
            // The --chat text is sent at most once, the first time chat becomes enabled.
            if (enabled && !m_options.chat.isEmpty() && !m_chatSent) {
                m_chatSent = true;
                m_session.sendChat(m_options.chat);
            }
        });
        connect(&m_session, &lan::LanSession::chatChanged, this, [this] {
            // The newest line, when it came from elsewhere.
            const lan::ChatPanel &panel = m_session.chatPanel();
            // Lines are scanned from 4 down to 1, skipping lines whose sender is 0; only the first
            // line found is considered, and it is printed only when its sender is not this bot's
            // own number.
            for (int n = 4; n >= 1; --n) {
                const lan::ChatLine &line = panel.line(n);
                if (line.sender != 0) {
                    if (line.sender != m_session.number()) {
                        printLine(chatLine(line.text, line.sender));
                    }
                    break;
                }
            }
        });

        // The pace timer repeats every PaceMs and calls step; the deadline fires once after
        // --timeout seconds and ends the run with exit code 1.
        m_pace.setInterval(PaceMs);
        connect(&m_pace, &QTimer::timeout, this, &LanBot::step);
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(options.timeoutSeconds * 1000);
        connect(&m_deadline, &QTimer::timeout, this, [this] { finish(1, errorLine("timeout")); });
    }

    void start()
    {
        // Both timers start before hosting or joining, so the deadline also covers a host that
        // never appears.
        m_deadline.start();
        m_pace.start();
        if (m_options.hosting) {
            m_session.host(m_options.port, m_options.bind);
        } else {
            m_session.join(m_options.host, m_options.port);
        }
    }

    // FlowPresenter: what a bot reports.
    void boardsChanged(BoardsReason reason, int) override
    {
        // Only scored deals produce output: one line per deal.
        if (reason != BoardsReason::DealScored) {
            return;
        }
        printLine(dealLine(m_state.DealNumber, m_state));
    }
    void matchSummed() override
    {
        // Leave the flow's summary before winding up.
        QTimer::singleShot(0, this, [this] {
            // Prints the match result as the final line and exits with code 0.
            finish(0, "{\"match_result\":" + std::to_string(m_state.MatchResult) + "}");
        });
    }

private:
    void step()
    {
        // A tick does nothing before the table is live or after finish, and performs at most one
        // action.
        if (m_finished || !m_state.TableLive) {
            return;
        }
        const ActionButton &button = m_match.actionButton();
        if (button.enabled && button.visible) {
            m_match.pressActionButton(); // start, collect, next deal, summary
        } else if (m_state.Phase == 2 && m_state.Turn == 4) {
            m_match.computerMove(4);
        } else {
            m_match.timerTick(); // the host's computer seats in a two-player game
        }
    }

    void finish(int code, const std::string &line)
    {
        // Only the first call counts, so a timeout after the result, or a second failure, prints
        // nothing more.
        if (m_finished) {
            return;
        }
        m_finished = true;
        m_pace.stop();
        m_deadline.stop();
        printLine(line);
        // Exit comes with whichever happens first: the session reports closed, or the grace period
        // runs out. The connection is made before leave() so that a closed signal sent from within
        // leave() is not missed.
        connect(&m_session, &lan::LanSession::closed, this,
                [code] { QCoreApplication::exit(code); });
        QTimer::singleShot(CloseGraceMs, this, [code] { QCoreApplication::exit(code); });
        m_session.leave();
    }

    BotOptions m_options;
    Match m_match;
    const MatchState &m_state;
    lan::LanSession m_session;
    QTimer m_pace;
    QTimer m_deadline;
    bool m_finished = false;
    bool m_chatSent = false;
};

} // namespace

int runLanBot(int argc, char **argv)
{
    BotOptions options;
    const std::string command = argv[1];
    options.hosting = command == "lan-host";
    bool havePort = false;
    bool haveHost = false;
    // Each option except --help takes the next argument as its value.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        }
        if (i + 1 >= argc) {
            return usageError(Usage, arg + " needs a value");
        }
        const QString value = QString::fromLocal8Bit(argv[++i]);
        if (arg == "--port") {
            const auto port = lan::parsePort(value);
            if (!port) {
                // The message quotes the port-text constant's number next to the accepted range.
                return usageError(Usage, "--port: text #" + std::to_string(lan::IncorrectPortText) +
                                             " (a port from 1 to 65535)");
            }
            options.port = *port;
            havePort = true;
        } else if (arg == "--name") {
            options.name = value;
        } else if (arg == "--joiners" && options.hosting) {
            if (value != "1" && value != "3") {
                return usageError(Usage, "--joiners must be 1 or 3");
            }
            options.joiners = value.toInt();
        } else if ((arg == "--host" && !options.hosting) || (arg == "--bind" && options.hosting)) {
            const auto address = lan::parseAddress(value);
            if (!address) {
                return usageError(Usage, arg + ": text #" +
                                             std::to_string(lan::IncorrectAddressText) +
                                             " (a dotted IPv4 address)");
            }
            (arg == "--host" ? options.host : options.bind) = QHostAddress(*address);
            // Only --host sets haveHost; --bind never satisfies lan-join's need for a host.
            haveHost = haveHost || arg == "--host";
        } else if (arg == "--seed" && options.hosting) {
            bool ok = false;
            options.seed = value.toULongLong(&ok);
            if (!ok) {
                return usageError(Usage, "--seed needs a whole number");
            }
        } else if (arg == "--timeout") {
            bool ok = false;
            options.timeoutSeconds = value.toInt(&ok);
            // toInt fails on non-numeric text, and the range check keeps the deadline between 1
            // second and 24 hours.
            if (!ok || options.timeoutSeconds < 1 || options.timeoutSeconds > 86400) {
                return usageError(Usage,
                                  "--timeout needs a whole number of seconds from 1 to 86400");
            }
        } else if (arg == "--chat") {
            options.chat = value;
        } else {
            return usageError(
                Usage, std::string("unknown option ").append(arg).append(" for ").append(command));
        }
    }
    // The checks run only after every option has been read, so missing options are reported after
    // any bad option.
    if (!havePort || options.name.isEmpty()) {
        return usageError(Usage, command + " needs --port and --name");
    }
    if (options.hosting && options.joiners == 0) {
        return usageError(Usage, "lan-host needs --joiners 1 or 3");
    }
    if (!options.hosting && !haveHost) {
        return usageError(Usage, "lan-join needs --host");
    }

    return runBot<LanBot>(argv, options);
}

} // namespace moravel::cli
