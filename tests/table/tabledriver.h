// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/rules.h"
#include "table/tform1.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTest>
#include <functional>

namespace moravel::table::testing {

// Plays the person's side of a match the way a person would: clicks a legal card
// of hand 4 when it is seat 4's turn and presses the action button when it is
// enabled. Every wait is bounded.
class TableDriver {
public:
    explicit TableDriver(TForm1 &form) : m_form(form) {}

    bool waitIdle(int ms = 10000)
    {
        return QTest::qWaitFor([this] { return !m_form.presentationBusy(); }, ms);
    }

    int firstLegalSlot() const
    {
        const MatchState &s = m_form.state();
        for (int slot = 1; slot <= s.HandCount[4]; ++slot) {
            if (isLegal(s, 4, slot)) {
                return slot;
            }
        }
        return 0;
    }

    int firstIllegalSlot() const
    {
        const MatchState &s = m_form.state();
        for (int slot = 1; s.TrickPos != 1 && slot <= s.HandCount[4]; ++slot) {
            if (!isLegal(s, 4, slot)) {
                return slot;
            }
        }
        return 0;
    }

    void clickSlot(int slot, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(&m_form, button, Qt::NoModifier, m_form.slotPoint(4, slot));
    }

    // One move of the person if there is one to make now.
    bool act()
    {
        if (m_form.presentationBusy()) {
            return false;
        }
        QAbstractButton *b7 = m_form.actionButton();
        if (b7->isVisible() && b7->isEnabled()) {
            QTest::mouseClick(b7, Qt::LeftButton);
            return true;
        }
        const MatchState &s = m_form.state();
        if (s.TableLive && s.Phase == 2 && s.Turn == 4) {
            const int slot = firstLegalSlot();
            if (slot != 0) {
                clickSlot(slot);
                return true;
            }
        }
        return false;
    }

    // Plays on until `done` holds or `ms` pass; `each` runs whenever the table is idle.
    bool playUntil(const std::function<bool()> &done, int ms,
                   const std::function<void()> &each = {})
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            if (!m_form.presentationBusy()) {
                if (each) {
                    each();
                }
                if (done()) {
                    return true;
                }
                act();
            }
            QTest::qWait(5);
        }
        return done();
    }

private:
    TForm1 &m_form;
};

} // namespace moravel::table::testing
