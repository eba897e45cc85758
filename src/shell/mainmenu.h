// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "table/layout.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>

class QAbstractButton;
class QLabel;

namespace moravel::table {

// The main menu, painted over the whole client area of the main window: the
// member rows, the menu buttons and a small animation. Only the animation's
// strip is repainted on each tick.
class MainMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int TickMs = 20;

    explicit MainMenu(QWidget *parent = nullptr);

    // Places every control for the window's scale.
    void layoutFor(const Scale &scale, QSize client);
    // Captions in the current language.
    void retranslate();
    // Row k (1..5) with its text; an empty place does nothing when clicked.
    void setRow(int k, const QString &text, bool empty);
    void setColumnMode(int mode);
    // The heading over the rows: text #7, or for the rating column text #8.
    static QString columnHeader(int mode);
    QAbstractButton *row(int k) const { return m_rows[static_cast<std::size_t>(k - 1)]; }
    QAbstractButton *button(const QString &objectName) const;
    // The account image ("ImageAcc"): the signed-in member's photo or the empty face.
    QAbstractButton *accountImage() const { return m_account; }
    void setAccountPicture(const QPixmap &picture);
    bool rowEmpty(int k) const { return m_empty[static_cast<std::size_t>(k - 1)]; }
    // The font rows are measured in (height 11), for the shortening rule.
    QFont rowMeasureFont() const;
    // The animation's strip: the only area a tick repaints.
    QRect animationArea() const { return m_animation; }
    bool animating() const { return m_timer.isActive(); }
    // Where the radio symbol (220 x 125) goes: centred between the left button column
    // and "New Player", and between the last row and the bottom; empty below scale 1.6.
    QRect radioSymbolPlace() const { return m_radioPlace; }

Q_SIGNALS:
    void memberClicked(int k);
    void newPlayerClicked();
    void topTenClicked();
    void historyClicked();
    void optionsClicked();
    void modeClicked();
    void exitClicked();
    void accountClicked();
    void popupRequested(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QAbstractButton *addButton(const QString &objectName);
    void renderBackground();
    void renderGlyphs();
    void tick();

    Scale m_scale;
    QPixmap m_background;
    std::array<QPixmap, 4> m_glyphs;
    QRect m_animation;
    QRect m_radioPlace;
    QTimer m_timer;
    int m_frame = 0;
    int m_columnMode = 1;
    QLabel *m_header = nullptr;
    std::array<QAbstractButton *, 5> m_rows{};
    std::array<bool, 5> m_empty{true, true, true, true, true};
    QAbstractButton *m_account = nullptr;
};

} // namespace moravel::table
