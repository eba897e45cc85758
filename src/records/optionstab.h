// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "records/optionsdialog.h"
#include "widgets/kyxcardsbutton.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QSpinBox;

namespace moravel::records {

// One page of the options dialog. A page edits the dialog's copy of the settings
// and reports what a change means through the dialog, which stays the only owner
// of that copy and the one source of changed().
class OptionsTab : public QWidget {
public:
    using Effect = TFormOptions::Effect;

    OptionsTab(TFormOptions &dialog, const QString &objectName);

    // Captions in the language of the settings.
    virtual void applyTexts() = 0;
    // The controls from the settings; the handlers ignore what this sets.
    virtual void loadControls() = 0;
    // The handlers of the user's changes.
    virtual void connectControls() = 0;

protected:
    // Keeps the handlers quiet while the page sets its own controls.
    class QuietControls {
    public:
        explicit QuietControls(int &loading) : m_loading(loading) { ++m_loading; }
        ~QuietControls() { --m_loading; }
        QuietControls(const QuietControls &) = delete;
        QuietControls &operator=(const QuietControls &) = delete;

    private:
        int &m_loading;
    };

    TFormOptions &dialog() const { return m_dialog; }
    Settings &settings() const;
    const OptionsResources &resources() const;
    QString t(int row) const;
    QuietControls quietControls() const { return QuietControls(loadingCount()); }
    bool settingControls() const;

    // A handler that acts only on a change made by the user (or a test), never on
    // the dialog setting its own controls.
    template <typename Handler> auto guarded(Handler handler) const
    {
        return [this, handler](auto... args) {
            if (!settingControls()) {
                handler(args...);
            }
        };
    }
    // A check box that sets one flag of the settings.
    void connectFlag(QCheckBox *box, bool Settings::*field, Effect effect);

    // What other parts of the dialog redo after a page's change.
    QSize screen() const;
    void retranslateDialog();
    void applyDesignLook();
    void applyNata();
    void refreshGifControls();
    void refreshBackgroundLists();

    TKyxCardsButton *makeButton(const QString &name);
    TKyxCardsButton *makeDownloadButton(const QString &name, OptionsPack pack);
    // A page's own download button, on the left of a row of its own.
    QHBoxLayout *downloadRow(const QString &name, OptionsPack pack);
    void emitChanged(Effect effect) const;

private:
    int &loadingCount() const;

    TFormOptions &m_dialog;
};

QSpinBox *makeOptionsSpin(const QString &name, int low, int high, QWidget *parent);
QCheckBox *makeOptionsCheck(const QString &name, QWidget *parent);
QComboBox *makeOptionsCombo(const QString &name, int items, QWidget *parent);

} // namespace moravel::records
