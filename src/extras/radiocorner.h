// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

namespace moravel::resources {
class ResourceStore;
}

namespace moravel::extras {

class MusicPlayer;
class Radio;

// The radio symbol of the main menu ("ImRadio"), 220 x 125: the shelf, the set and
// its lamp (grey: no radio, red: off, green: playing). Left click switches, right
// click opens the radio window.
class RadioSymbol : public QWidget {
    Q_OBJECT
public:
    RadioSymbol(const Radio &radio, const resources::ResourceStore &store, QWidget *parent);

Q_SIGNALS:
    void switchClicked();
    void windowRequested();
    void missingClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    const Radio &m_radio;
    const resources::ResourceStore &m_store;
};

// One of the music player's three round buttons (61 x 61): 1 play or pause, 2 next,
// 3 volume with the number written on it.
class PlayerButton : public QWidget {
    Q_OBJECT
public:
    PlayerButton(int kind, const MusicPlayer &player, const resources::ResourceStore &store,
                 QWidget *parent);
    int kind() const { return m_kind; }

Q_SIGNALS:
    // Released over the button at x.
    void released(int x);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_kind;
    const MusicPlayer &m_player;
    const resources::ResourceStore &m_store;
    bool m_pressed = false;
};

// The radio and the music player of the main window: built once, laid out with the
// window, the state saved when the window goes.
class RadioCorner : public QObject {
    Q_OBJECT
public:
    struct Setup {
        QString programFolder;
        QString parentFolder;
        QUrl server; // the web server of the list download and the playlist
        bool listFromDisk = false;
        bool packPresent = false;
    };
    // `menu` carries the radio symbol, `window` the player buttons.
    RadioCorner(Setup setup, QWidget *window, QWidget *menu);
    ~RadioCorner() override;

    // "Check radio" and "Start music player".
    void start();
    // The check again, when the options change the list source or download it.
    void recheck(bool listFromDisk, bool packPresent);
    // The end of the intro: the radio plays again if it did when the program ended.
    void endIntro();
    // `symbol`: where the menu places the radio symbol, empty when it is hidden; `s`
    // the window scale (the player shows from 1.5 on).
    void layout(QRect symbol, double s, QSize client);
    // The pop-up item and the right click: the window, or the missing-files message.
    void openRadioWindow();
    bool saveRadio() const;

    Radio &radio() const { return *m_radio; }
    MusicPlayer &player() const { return *m_player; }
    RadioSymbol *symbol() const { return m_symbol; }
    PlayerButton *playerButton(int kind) const
    {
        return m_buttons[static_cast<std::size_t>(kind - 1)];
    }
    // Message boxes go through this so a test can read them; the default shows them.
    void setMessage(std::function<void(const QString &)> show) { m_message = std::move(show); }
    // Opens the window without waiting on it (tests); nullptr after it closed.
    QWidget *openWindowModeless();

private:
    void showMissing();
    void refreshHints();

    Setup m_setup;
    QWidget *m_window;
    std::unique_ptr<resources::ResourceStore> m_store;
    std::unique_ptr<Radio> m_radio;
    std::unique_ptr<MusicPlayer> m_player;
    RadioSymbol *m_symbol = nullptr;
    std::array<PlayerButton *, 3> m_buttons{};
    bool m_introOver = false;
    QRect m_symbolPlace;
    double m_scale = 1.0;
    QSize m_client;
    std::function<void(const QString &)> m_message;
    QPointer<QWidget> m_openWindow;
};

} // namespace moravel::extras
