// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "widgets/dialogkit.h"
#include "widgets/kyxcardsbutton.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace moravel::widgets {
namespace {

TEST(DialogKitTest, OkButtonRowAcceptsItsDialogFromTheMiddle)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    // Builds a row with an OK button named "Button1", which is the default button and is parented
    // to the dialog so findChild can reach it.
    QHBoxLayout *row = okButtonRow(&dialog);
    layout->addLayout(row);

    auto *ok = dialog.findChild<TKyxCardsButton *>(QStringLiteral("Button1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    // The button sits between two stretch spacers, which centres it.
    ASSERT_EQ(row->count(), 3);
    EXPECT_NE(row->itemAt(0)->spacerItem(), nullptr);
    EXPECT_EQ(row->itemAt(1)->widget(), ok);
    EXPECT_NE(row->itemAt(2)->spacerItem(), nullptr);

    // Clicking the button accepts the dialog.
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(DialogKitTest, OkAndCancelStayInTheOrderGivenWithAGapBetween)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    TKyxCardsButton *ok = okButton(&dialog);
    TKyxCardsButton *cancel = cancelButton(&dialog);
    // The buttons keep the given order. An outer spacer sits on each side and a gap between
    // neighbours, so two buttons make five items.
    QHBoxLayout *row = centredButtonRow({ok, cancel});
    layout->addLayout(row);

    EXPECT_EQ(cancel->objectName(), QStringLiteral("Button2"));
    EXPECT_FALSE(cancel->text().isEmpty());
    ASSERT_EQ(row->count(), 5);
    EXPECT_NE(row->itemAt(0)->spacerItem(), nullptr);
    EXPECT_EQ(row->itemAt(1)->widget(), ok);
    ASSERT_NE(row->itemAt(2)->spacerItem(), nullptr);
    // The middle gap has a real width, so the two buttons never touch.
    EXPECT_GT(row->itemAt(2)->spacerItem()->sizeHint().width(), 0);
    EXPECT_EQ(row->itemAt(3)->widget(), cancel);
    EXPECT_NE(row->itemAt(4)->spacerItem(), nullptr);
}

} // namespace
} // namespace moravel::widgets
