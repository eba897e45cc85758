// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/address.h"
#include "lan/chatpanel.h"
#include "lan/hiddenmode.h"
#include "lan/pacedwriter.h"
#include "waiting.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace moravel::lan;

TEST(LanChatPanel, FillsThenScrolls)
{
    // Lines are numbered 1–4, and an unused line has sender 0. The fifth add pushes out the oldest
    // line, so the lines shift up.
    ChatPanel panel;
    for (int i = 1; i <= 3; ++i) {
        panel.add(i, QString::number(i));
    }
    EXPECT_EQ(panel.line(3).text, "3");
    EXPECT_EQ(panel.line(4).sender, 0);
    panel.add(4, "4");
    panel.add(1, "5");
    const char *expected[] = {"2", "3", "4", "5"};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(panel.line(n).text, expected[n - 1]) << n;
    }
    EXPECT_EQ(panel.line(4).sender, 1);
    panel.clear();
    EXPECT_EQ(panel.line(1).sender, 0);
}

TEST(LanChatPanel, ColoursBySender)
{
    // Only seats 1–4 are checked.
    EXPECT_EQ(chatColour(1), (ChatColour{128, 0, 0}));
    EXPECT_EQ(chatColour(2), (ChatColour{0, 0, 128}));
    EXPECT_EQ(chatColour(3), (ChatColour{0, 128, 0}));
    EXPECT_EQ(chatColour(4), (ChatColour{128, 128, 0}));
}

TEST(LanChatPanel, LongLinesAreCutAtMostTwelveTimes)
{
    // Seven width units per character against a limit of 85. Per these rows, the width test is
    // made on the cut text before "..." is added: "thirteen cha" is 84 units and fits. Thirty x's
    // still measure 126 units after the twelfth cut, and that text is returned anyway.
    const auto width = [](const QString &s) {
        return static_cast<int>(s.size()) * 7;
    };
    struct Case {
        QString text;
        QString fitted;
    };
    const Case cases[] = {
        {"short", "short"},
        {"twelve chars", "twelve chars"},               // 84 units fit into 85
        {"thirteen char", "thirteen cha..."},           // 91: one cut
        {QString(30, u'x'), QString(18, u'x') + "..."}, // still too wide after 12 cuts
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fitChatText(c.text, width, 85), c.fitted) << c.text.toStdString();
    }
}

TEST(LanHiddenMode, TogglesOnTheNumberAndStaysBounded)
{
    HiddenModeBuffer buffer;
    const auto type = [&](const QString &keys) {
        int toggles = 0;
        for (QChar c : keys) {
            toggles += buffer.type(c) ? 1 : 0;
        }
        return toggles;
    };
    // Leading zeros do not stop a match, but a non-digit does, until Cap later keys have pushed it
    // out of the buffer. After the first toggle the buffer is empty. Ten thousand keys leave it at
    // exactly Cap characters.
    EXPECT_EQ(type("48213"), 1);
    EXPECT_TRUE(buffer.text().isEmpty());
    EXPECT_EQ(type("0048213"), 1);                                      // still reads as the number
    EXPECT_EQ(type("x48213"), 0);                                       // a stray key blocks it ...
    EXPECT_EQ(type(QString(HiddenModeBuffer::Cap, u'0') + "48213"), 1); // ... until it is forgotten
    EXPECT_EQ(type(QString(10000, u'7')), 0);
    EXPECT_EQ(buffer.text().size(), HiddenModeBuffer::Cap);
}

TEST(LanAddress, RefusalRows)
{
    struct Case {
        const char *text;
        int address;
        int port;
    };
    // An empty result is 0. An address needs four dot-separated octets, each 0–255 and at most
    // three digits, and leading zeros are allowed. A port must be a plain number from 1 to 65535.
    const Case cases[] = {
        {"127.0.0.1", 0, IncorrectPortText},
        {"192.168.001.254", 0, IncorrectPortText},
        {"1.2.3.", IncorrectAddressText, IncorrectPortText},
        {"1.2.3", IncorrectAddressText, IncorrectPortText},
        {"1..3.4", IncorrectAddressText, IncorrectPortText},
        {"1.2.3.4444", IncorrectAddressText, IncorrectPortText},
        {"256.1.1.1", IncorrectAddressText, IncorrectPortText},
        {"1.2.3.999", IncorrectAddressText, IncorrectPortText},
        {"a.b.c.d", IncorrectAddressText, IncorrectPortText},
        {"", IncorrectAddressText, IncorrectPortText},
        {"0", IncorrectAddressText, IncorrectPortText},
        {"1", IncorrectAddressText, 0},
        {"25666", IncorrectAddressText, 0},
        {"65535", IncorrectAddressText, 0},
        {"65536", IncorrectAddressText, IncorrectPortText},
        {"99999", IncorrectAddressText, IncorrectPortText},
        {"12a", IncorrectAddressText, IncorrectPortText},
        {"-1", IncorrectAddressText, IncorrectPortText},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(addressRefusal(c.text), c.address) << c.text;
        EXPECT_EQ(portRefusal(c.text), c.port) << c.text;
    }
    EXPECT_EQ(parseAddress("10.0.0.255"), 0x0A0000FFu);
}

TEST(LanPacedWriter, HoldsWhatFollowsAChatForTheGap)
{
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    // Messages go out at once until a chat line is written. Whatever follows it is held until the
    // gap has passed in the event loop, and each later chat line starts a new gap.
    PacedWriter writer(&device, 50);
    writer.send("h52");
    writer.send("s1hi", PacedWriter::Kind::Chat);
    writer.send("h31");
    writer.send("s1yo", PacedWriter::Kind::Chat);
    writer.send("off1");
    // Nothing after a chat line leaves before the event loop has run the gap.
    EXPECT_EQ(device.data(), "h52s1hi");
    EXPECT_FALSE(writer.idle());

    bool drained = false;
    QObject::connect(&writer, &PacedWriter::drained, [&] { drained = true; });
    // After the first gap "h31" and "s1yo" leave together. Then "off1" waits one more gap, after
    // which drained fires and the writer is idle.
    ASSERT_TRUE(waitUntil([&] { return device.data().endsWith("s1yo"); }));
    EXPECT_EQ(device.data(), "h52s1hih31s1yo");
    ASSERT_TRUE(waitUntil([&] { return drained; }));
    EXPECT_EQ(device.data(), "h52s1hih31s1yooff1");
    EXPECT_TRUE(writer.idle());
}

TEST(LanPacedWriter, DiscardDropsWhatIsHeld)
{
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    PacedWriter writer(&device, 20);
    writer.send("s2x", PacedWriter::Kind::Chat);
    writer.send("h11");
    // discard drops the held "h11" and the pending gap, so the later "abort" is written at once,
    // directly after "s2x".
    writer.discard();
    EXPECT_TRUE(writer.idle());
    writer.send("abort");
    EXPECT_EQ(device.data(), "s2xabort");
}
