// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/countrypicker.h"
#include "online/passportdialog.h"
#include "widgets/kyxcardsbutton.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace moravel::online {
namespace {

// Drives TFormServerInfo through real keyboard, mouse and combo-box events in a shown window. Each
// test opens the dialog on a Passport and finds its widgets by object name. Fields are retyped key
// by key, so every character goes through the dialog's filtering as typed input. The tests check
// that passport() keeps only the last valid values and that the lamps and the OK button follow
// each edit. They also check that the dialog stays open while a field is red and moves focus to
// that field.
class PassportDialogTest : public ::testing::Test {
protected:
    void open(const Passport &passport)
    {
        // The widget pointers found below belong to this dialog and are valid only while it lives.
        m_dialog = std::make_unique<TFormServerInfo>(passport);
        m_dialog->show();
        // The window must be exposed and active before focus and key events reach the line edits.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
        m_dialog->activateWindow();
        m_name = m_dialog->findChild<QLineEdit *>(QStringLiteral("EditName"));
        m_city = m_dialog->findChild<QLineEdit *>(QStringLiteral("EditCity"));
        m_ok = m_dialog->findChild<TKyxCardsButton *>(QStringLiteral("Button1"));
        m_picker = m_dialog->findChild<CountryPicker *>();
        m_sex = m_dialog->findChild<QComboBox *>(QStringLiteral("ComboBoxSex"));
        ASSERT_TRUE(m_name && m_city && m_ok && m_picker && m_sex);
    }

    void retype(QLineEdit *edit, const QString &text)
    {
        // Selecting all and pressing Backspace clears the field by the same path as typing.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // One key event per character: QTest's own typing knows Latin-1 only.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &release);
        }
    }

    int lampOf(const char *name) const
    {
        // The lamp is a dynamic property of the named label, holding a Lamp value as an int.
        return m_dialog->findChild<QLabel *>(QLatin1String(name))->property("lamp").toInt();
    }

    std::unique_ptr<TFormServerInfo> m_dialog;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_city = nullptr;
    TKyxCardsButton *m_ok = nullptr;
    CountryPicker *m_picker = nullptr;
    QComboBox *m_sex = nullptr;
};

// Code "3-034" is continent 3, entry 34, so it opens on continent combo index 2 and shows USA; "W"
// selects sex index 1.
const Passport Stored{QStringLiteral("Incognito"), QStringLiteral("Moscow"),
                      QStringLiteral("3-034"), QStringLiteral("W")};

TEST_F(PassportDialogTest, ShowsTheStoredPassport)
{
    open(Stored);
    EXPECT_EQ(m_name->text(), Stored.name);
    EXPECT_EQ(m_city->text(), Stored.city);
    EXPECT_EQ(m_picker->codeText(), QStringLiteral("3-034"));
    EXPECT_EQ(m_picker->countryList()->currentText(), QStringLiteral("USA"));
    EXPECT_EQ(m_picker->continentList()->currentIndex(), 2);
    EXPECT_EQ(m_sex->currentIndex(), 1);
    EXPECT_TRUE(m_ok->isEnabled());
    EXPECT_EQ(lampOf("LampName"), static_cast<int>(Lamp::Green));
    EXPECT_EQ(m_dialog->passport(), Stored);
}

TEST_F(PassportDialogTest, RefusesForbiddenKeystrokesAndKeepsValidEditsAtOnce)
{
    open(Stored);
    QSignalSpy changes(m_dialog.get(), &TFormServerInfo::passportChanged);
    // The blank and "#$&=" are refused as they are typed, leaving "abcd".
    retype(m_name, QStringLiteral("ab c#$&=d"));
    EXPECT_EQ(m_name->text(), QStringLiteral("abcd"));
    EXPECT_EQ(m_dialog->passport().name, QStringLiteral("abcd"));

    retype(m_name, QStringLiteral("Иван"));
    EXPECT_EQ(m_name->text(), QStringLiteral("Иван"));
    EXPECT_EQ(lampOf("LampName"), static_cast<int>(Lamp::Yellow));
    EXPECT_TRUE(m_ok->isEnabled());
    EXPECT_EQ(m_dialog->passport().name, QStringLiteral("Иван"));
    EXPECT_GE(changes.count(), 2);

    // Backspace always passes; an invalid value is shown but not kept.
    QTest::keyClick(m_name, Qt::Key_End);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(m_name, Qt::Key_Backspace);
    }
    // Three backspaces from "Иван" leave "И": one character is red and disables OK, while
    // passport() still holds "Ив", the value before the last key.
    EXPECT_EQ(m_name->text(), QStringLiteral("И"));
    EXPECT_EQ(lampOf("LampName"), static_cast<int>(Lamp::Red));
    EXPECT_FALSE(m_ok->isEnabled());
    EXPECT_EQ(m_dialog->passport().name, QStringLiteral("Ив")); // the last valid value
}

TEST_F(PassportDialogTest, ClosesOnlyWhileValid)
{
    open(Stored);
    // "M" is red, so the city in passport() stays "Moscow".
    retype(m_city, QStringLiteral("M"));
    EXPECT_FALSE(m_ok->isEnabled());
    EXPECT_EQ(m_dialog->passport().city, QStringLiteral("Moscow"));

    m_name->setFocus();
    // Escape, close() and accept() are all refused while the city is red, and focus moves to the
    // city although the name had it.
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(m_city->hasFocus()); // the name is fine: the city is the one to fix
    m_dialog->close();
    EXPECT_TRUE(m_dialog->isVisible());
    m_dialog->accept();
    EXPECT_TRUE(m_dialog->isVisible());

    retype(m_name, QStringLiteral("X"));
    // With both fields red, focus goes to the name, so the name is checked before the city.
    m_dialog->close();
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(m_name->hasFocus());

    retype(m_name, QStringLiteral("Xavier"));
    retype(m_city, QStringLiteral("Tver"));
    EXPECT_TRUE(m_ok->isEnabled());
    QTest::mouseClick(m_ok, Qt::LeftButton);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->passport().name, QStringLiteral("Xavier"));
    EXPECT_EQ(m_dialog->passport().city, QStringLiteral("Tver"));
}

TEST_F(PassportDialogTest, LengthLimitsMakeTheFieldRed)
{
    open(Stored);
    retype(m_name, QStringLiteral("Twelve_chars"));
    EXPECT_TRUE(m_ok->isEnabled());
    // The thirteenth key turns the name red, so nothing after the twelfth character is kept.
    retype(m_name, QStringLiteral("Thirteen_char"));
    EXPECT_FALSE(m_ok->isEnabled());
    // Typed key by key: the twelve characters before the last one were kept.
    EXPECT_EQ(m_dialog->passport().name, QStringLiteral("Thirteen_cha"));
    retype(m_name, QStringLiteral("Ann"));
    retype(m_city, QStringLiteral("Sixteen_chars_xx"));
    EXPECT_FALSE(m_ok->isEnabled());
    retype(m_city, QStringLiteral("Fifteen_chars_x"));
    EXPECT_TRUE(m_ok->isEnabled());
    EXPECT_EQ(m_dialog->passport().city, QStringLiteral("Fifteen_chars_x"));
}

TEST_F(PassportDialogTest, CountryAndSexChoices)
{
    open(Stored);
    // Index 9 on the current continent gives "3-009": the continent number, a dash, and the entry
    // index in three digits.
    m_picker->countryList()->setCurrentIndex(9);
    EXPECT_EQ(m_dialog->passport().country, QStringLiteral("3-009"));
    // Another continent always starts at its "Unknown" entry.
    m_picker->continentList()->setCurrentIndex(5);
    // Combo index 5 is continent 6, whose list has 55 entries, 0 to 54.
    EXPECT_EQ(m_dialog->passport().country, QStringLiteral("6-000"));
    EXPECT_EQ(m_picker->countryList()->count(), 55);
    EXPECT_EQ(m_picker->countryList()->currentText(), QStringLiteral("Unknown"));
    m_picker->countryList()->setCurrentIndex(12);
    EXPECT_EQ(m_dialog->passport().country, QStringLiteral("6-012"));
    EXPECT_EQ(m_picker->countryList()->currentText(), QStringLiteral("Congo Republic"));
    m_sex->setCurrentIndex(0);
    EXPECT_EQ(m_dialog->passport().sex, QStringLiteral("M"));
    m_sex->setCurrentIndex(1);
    EXPECT_EQ(m_dialog->passport().sex, QStringLiteral("W"));
}

TEST_F(PassportDialogTest, DamagedStoredValuesOpenSafely)
{
    // The unknown code "9-999" falls back to "1-000" and the unknown sex "?" to "M"; the empty
    // name is red, so reject() is refused and the name takes focus.
    open({QString(), QString(), QStringLiteral("9-999"), QStringLiteral("?")});
    EXPECT_EQ(m_dialog->passport().country, QStringLiteral("1-000"));
    EXPECT_EQ(m_dialog->passport().sex, QStringLiteral("M"));
    EXPECT_FALSE(m_ok->isEnabled());
    m_dialog->reject();
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(m_name->hasFocus());
}

} // namespace
} // namespace moravel::online
