// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/playrules.h"
#include "records/programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace moravel::online {
namespace {

// Builds a game record holding only a game count and a rating; every other field stays at its
// default.
TKyxGame gameOf(int kon, double rating)
{
    TKyxGame game;
    game.Kon = kon;
    game.Rating = rating;
    return game;
}

// Per these cases, a rating is the mean result plus games / 20. bookedGame removes 1000 from the
// implied sum and divides over one more game. Take Kon 19 and rating 50: the sum is 19 x (50 -
// 0.95) = 931.95, and (931.95 - 1000) / 20 + 20 / 20 = -2.4025.
TEST(RatedBooking, DeductsAThousandOverTheNewCount)
{
    const struct {
        int kon;
        double rating;
        double booked;
    } cases[] = {
        {19, 50, -2.4025},    // ((19 x 49.05) - 1000) / 20 + 1
        {0, 0, -999.95},      // a first rated game
        {0, 12.5, -999.95},   // no games: the stored rating carries no sum
        {1, 10, -494.925},    // ((1 x 9.95) - 1000) / 2 + 0.1
        {39, 2.0, -22.95125}, // ((39 x 0.05) - 1000) / 40 + 2
    };
    for (const auto &c : cases) {
        TKyxGame read = gameOf(c.kon, c.rating);
        // These non-zero cycle fields show that booking zeroes KonL and Score, while Best, set to
        // 99, passes through unchanged.
        read.KonL = 7;
        read.Score = 60;
        read.Best = 99;
        const TKyxGame booked = bookedGame(read);
        EXPECT_EQ(booked.Kon, c.kon + 1) << c.kon;
        EXPECT_NEAR(booked.Rating, c.booked, 1e-9) << c.kon;
        EXPECT_EQ(booked.KonL, 0) << "the cycle fields travel as 0";
        EXPECT_EQ(booked.Score, 0);
        EXPECT_EQ(booked.Best, 99) << "the rest stays as read";
    }
}

// Settling keeps Kon and puts the deducted 1000 plus the result back into the sum. After one
// booked game, the rating is -999.95, which implies a sum of -1000. A result of 37 brings the sum
// to 37 and the rating to 37 + 1/20 = 37.05.
TEST(RatedSettlement, RefundsTheDeductionAndAddsTheResult)
{
    const struct {
        int kon;
        double rating;
        int result;
        double settled;
    } cases[] = {
        {20, -2.4025, 40, 49.5975}, // 1 + (1000 + 20 x (-3.4025) + 40) / 20
        {1, -999.95, 37, 37.05},    // a first game settles at m + 0.05
        {1, -999.95, -41, -40.95},
        {1, -999.95, 0, 0.05},
    };
    for (const auto &c : cases) {
        // The arguments after the game are the local cycle count, the result and the cycle score.
        // A count of 3 is mid-cycle, so only the rating is under test here.
        const auto settled = settledGame(gameOf(c.kon, c.rating), 3, c.result, 80);
        ASSERT_TRUE(settled.has_value());
        EXPECT_NEAR(settled->Rating, c.settled, 1e-9) << c.kon << " " << c.result;
        EXPECT_EQ(settled->Kon, c.kon) << "the booked count stays";
    }
    // Booking then settling equals the mean of the results plus K / 20.
    TKyxGame game = gameOf(0, 0);
    const int results[] = {40, -12, 7, 0, 33};
    int sum = 0;
    for (int k = 0; k < 5; ++k) {
        sum += results[k];
        // Each pass books and then settles from the previous record. After five games the rating
        // is 68 / 5 + 5 / 20 = 13.85.
        game = *settledGame(bookedGame(game), k, results[k], 0);
        EXPECT_NEAR(game.Rating, double(sum) / (k + 1) + (k + 1) / 20.0, 1e-9) << k;
    }
}

// A local count of 19 or more completes a cycle. KonL and Score reset to 0, Sessions goes up by
// one, and Best becomes the larger of Best and the cycle score. A lower count sets KonL to count +
// 1 and Score to the cycle score, and leaves Sessions and Best alone.
TEST(RatedSettlement, CycleBookkeeping)
{
    const struct {
        const char *name;
        int localKonL;
        int best, cycleScore;
        int konL, score, sessions, bestAfter;
    } cases[] = {
        {"20th game, new best", 19, 120, 150, 0, 0, 4, 150},
        {"20th game, best stays", 19, 200, 150, 0, 0, 4, 200},
        {"a count past the cycle still completes it", 25, 120, 150, 0, 0, 4, 150},
        {"first game of a cycle", 0, 120, 12, 1, 12, 3, 120},
        {"19th game", 18, 120, 140, 19, 140, 3, 120},
    };
    for (const auto &c : cases) {
        TKyxGame read = gameOf(20, 1.0);
        read.Best = c.best;
        read.Sessions = 3;
        read.KonL = 0; // booked with 0; the local count decides
        const auto settled = settledGame(read, c.localKonL, 5, c.cycleScore);
        ASSERT_TRUE(settled.has_value()) << c.name;
        EXPECT_EQ(settled->KonL, c.konL) << c.name;
        EXPECT_EQ(settled->Score, c.score) << c.name;
        EXPECT_EQ(settled->Sessions, c.sessions) << c.name;
        EXPECT_EQ(settled->Best, c.bestAfter) << c.name;
    }
}

// Per these cases, a record with zero or a negative number of games has no booking, so settledGame
// returns no value.
TEST(RatedSettlement, NothingToSettleWithoutABookedGame)
{
    EXPECT_FALSE(settledGame(gameOf(0, 0), 0, 40, 40).has_value());
    EXPECT_FALSE(settledGame(gameOf(-3, 0), 0, 40, 40).has_value());
}

// A settlement whose reply was lost is recognised in the record read back, and the booking it
// settles is not taken for it: neither in the middle of a cycle nor at its end.
TEST(RatedSettlement, TheRecordReadBackShowsTheSettlementSent)
{
    // Ends with five games into the cycle, so a middle settlement and one that completes the cycle
    // both change different fields.
    TKyxGame stored = gameOf(7, 55.5);
    stored.KonL = 5;
    stored.Score = 300;
    stored.Sessions = 2;
    stored.Best = 400;
    const TKyxGame booked = bookedGame(stored);
    const struct {
        const char *name;
        int localKonL;
    } cycles[] = {{"in the middle of a cycle", 5}, {"at the end of a cycle", 19}};
    for (const auto &c : cycles) {
        const TKyxGame sent = *settledGame(booked, c.localKonL, 40, 340);
        EXPECT_TRUE(showsSettlement(sent, sent)) << c.name;
        EXPECT_FALSE(showsSettlement(booked, sent)) << c.name << ": still only booked";
        // What the service sends back: 15 significant digits of the rating.
        TKyxGame read = sent;
        // The record read back may carry the rating only to 15 significant digits. showsSettlement
        // must still match it, yet reject a rating that is off by 0.001.
        read.Rating = QByteArray::number(sent.Rating, 'g', 15).toDouble();
        EXPECT_TRUE(showsSettlement(read, sent)) << c.name;
        read.Rating += 0.001;
        EXPECT_FALSE(showsSettlement(read, sent)) << c.name << ": another rating";
    }
    // A second settlement changes the record again, so it no longer shows the first settlement.
    TKyxGame twice = *settledGame(*settledGame(booked, 5, 40, 340), 6, 40, 380);
    EXPECT_FALSE(showsSettlement(twice, *settledGame(booked, 5, 40, 340)));
}

// The font height starts at 48 for one digit and drops by 4 for each further digit, stopping at 24
// from 1,000,000 up to the largest int. Transfers of zero or less are Empty, more than the balance
// is NotEnough, and exactly the balance is allowed.
TEST(ClubCurrency, FontHeightAndTransferRefusals)
{
    const std::pair<int, int> heights[] = {
        {0, 48},      {9, 48},      {10, 44},      {99, 44},         {100, 40},
        {999, 40},    {1000, 36},   {9999, 36},    {10000, 32},      {99999, 32},
        {100000, 28}, {999999, 28}, {1000000, 24}, {2147483647, 24},
    };
    for (const auto &[balance, height] : heights) {
        EXPECT_EQ(balanceFontHeight(balance), height) << balance;
    }
    const struct {
        int amount, balance;
        TransferRefusal refusal;
    } transfers[] = {
        {0, 5, TransferRefusal::Empty},     {-2, 5, TransferRefusal::Empty},
        {6, 5, TransferRefusal::NotEnough}, {5, 5, TransferRefusal::None},
        {1, 5, TransferRefusal::None},      {1, 0, TransferRefusal::NotEnough},
    };
    for (const auto &t : transfers) {
        EXPECT_EQ(transferRefusal(t.amount, t.balance), t.refusal) << t.amount << "/" << t.balance;
    }
}

// The 12 values hold, in order: 1 for a match against the computer, then 1 when the match count
// completes a cycle (20 and 40 do, 21 does not), then the margin won, then the margin lost. Slot 4
// marks a hosted network match, and slot 5 a first place in a tournament. A joined network match
// or a lower tournament place leaves all slots at zero.
TEST(StatisticsReport, ValuesOfAFinishedMatch)
{
    using Kind = MatchReport::Kind;
    using V = std::array<int, 12>;
    const struct {
        const char *name;
        MatchReport report;
        V values;
    } cases[] = {
        {"lost by 30 with the computer", {Kind::Computer, -30, 7, false}, V{1, 0, 0, 30}},
        {"won by 42 with the computer", {Kind::Computer, 42, 3, false}, V{1, 0, 42, 0}},
        {"drawn with the computer", {Kind::Computer, 0, 3, false}, V{1}},
        {"20th match completes a cycle", {Kind::Computer, 12, 20, false}, V{1, 1, 12, 0}},
        {"40th match too", {Kind::Computer, -5, 40, false}, V{1, 1, 0, 5}},
        {"21st does not", {Kind::Computer, 5, 21, false}, V{1, 0, 5, 0}},
        {"network host", {Kind::NetworkHost, 30, 20, false}, V{0, 0, 0, 0, 1}},
        {"network joined", {Kind::NetworkJoined, 30, 20, false}, V{}},
        {"tournament, first place", {Kind::Tournament, 30, 20, true}, V{0, 0, 0, 0, 0, 1}},
        {"tournament, other place", {Kind::Tournament, 30, 20, false}, V{}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(matchReportValues(c.report), c.values) << c.name;
    }
}

// chatWireText turns blanks, control characters and each character outside the accepted set into
// one '_'. The accepted set includes ASCII letters and digits, some punctuation, and Cyrillic
// letters. chatShownText turns each '_' back into a blank, so a typed underscore is shown as a
// blank.
TEST(ChatText, CleanedForTheWireAndShownWithBlanks)
{
    const struct {
        const char16_t *typed;
        const char16_t *wire;
        const char16_t *shown;
    } cases[] = {
        {u"Hello world!", u"Hello_world!", u"Hello world!"},
        {u"a_b", u"a_b", u"a b"},
        {u"x$y#z&w=v*u~t", u"x_y_z_w_v_u_t", u"x y z w v u t"},
        {u"mail@host.lv (ok), -yes-", u"mail@host.lv_(ok),_-yes-", u"mail@host.lv (ok), -yes-"},
        {u"Привет, Ёж ё", u"Привет,_Ёж_ё", u"Привет, Ёж ё"},
        {u"tab\there\nnew", u"tab_here_new", u"tab here new"},
        {u"ü€?\"'", u"_____", u"     "},
        {u"", u"", u""},
    };
    for (const auto &c : cases) {
        // The wire text is printed on failure so that a stray character can be seen.
        const QString wire = chatWireText(QString::fromUtf16(c.typed));
        EXPECT_EQ(wire, QString::fromUtf16(c.wire)) << wire.toStdString();
        EXPECT_EQ(chatShownText(wire), QString::fromUtf16(c.shown));
    }
}

// The stamp is time, date and game name joined by '_', with the year padded to four digits. Blanks
// and '#' in the game name also become '_'.
TEST(ChatText, StampIsOneFixedFormatWithoutBlanks)
{
    const struct {
        QDateTime at;
        const char16_t *game;
        const char *stamp;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 7), QTime(9, 5)), u"Moravel", "09:05_07.03.2026_Moravel"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), u"Moravel", "23:59_31.12.2026_Moravel"},
        {QDateTime(QDate(999, 1, 1), QTime(0, 0)), u"My game #2", "00:00_01.01.0999_My_game__2"},
    };
    // A German default locale shows that the stamp does not follow the locale. The C locale is
    // restored afterwards so that later tests are unaffected.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const auto &c : cases) {
        const QString stamp = chatStamp(c.at, QString::fromUtf16(c.game));
        EXPECT_EQ(stamp, QLatin1String(c.stamp));
        EXPECT_FALSE(stamp.contains(u' '));
    }
    QLocale::setDefault(QLocale::c());
}

// Without the flag, a line's slot is its number. With it, the order runs backwards over the ten
// slots, giving 11 - line.
TEST(ChatBoard, SlotOfALine)
{
    EXPECT_EQ(chatSlot(1, false), 1);
    EXPECT_EQ(chatSlot(10, false), 10);
    EXPECT_EQ(chatSlot(1, true), 10) << "the newest at the bottom";
    EXPECT_EQ(chatSlot(10, true), 1);
}

// The program folder is "Moravel" inside a fresh temporary directory. Both files are expected in
// the temporary directory itself, beside that folder.
class ChatFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    records::ProgramFolder folder{dir.filePath(QStringLiteral("Moravel"))};

    // Returns the text "missing" when the file cannot be opened, so a comparison with expected
    // bytes fails visibly.
    QByteArray bytesOf(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }
    void put(const QString &path, const QByteArray &bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(ChatFiles, BothLiveBesideTheProgramFolder)
{
    EXPECT_EQ(chatFilePath(folder), dir.filePath(QStringLiteral("KyxChatKyx.ini")));
    EXPECT_EQ(newsFilePath(folder), dir.filePath(QStringLiteral("KyxNewsKyx.ini")));
}

// Reading a missing chat file both returns the default record and writes those defaults as three
// CRLF-ended lines.
TEST_F(ChatFiles, MissingChatFileIsCreatedWithTheDefaults)
{
    const QString path = chatFilePath(folder);
    EXPECT_EQ(readChatFile(path), ChatFile{});
    EXPECT_EQ(bytesOf(path), QByteArray("1\r\n0\r\n0\r\n"));
}

// Per these cases, the file holds a number and then two 0/1 flags, with CRLF or LF line ends. A
// line that is not a number reads as 0, and lines that are missing read as 0 or false.
TEST_F(ChatFiles, ChatFileLinesAndRoundTrip)
{
    const QString path = chatFilePath(folder);
    const struct {
        QByteArray bytes;
        ChatFile file;
    } cases[] = {
        {"17\r\n1\r\n0\r\n", {17, true, false}},
        {"17\n0\n1\n", {17, false, true}},
        {"abc\r\n1\r\n1\r\n", {0, true, true}},
        {"5", {5, false, false}},
        {"", {0, false, false}},
    };
    for (const auto &c : cases) {
        put(path, c.bytes);
        EXPECT_EQ(readChatFile(path), c.file) << c.bytes.constData();
    }
    const ChatFile written{123, true, true};
    ASSERT_TRUE(writeChatFile(path, written));
    EXPECT_EQ(readChatFile(path), written);
}

// Unlike the chat file, a missing news file is not created. A value that does not parse as a
// number, such as "x1", counts as 0.
TEST_F(ChatFiles, NewsFileMissingOrUnreadableCountsAsZero)
{
    const QString path = newsFilePath(folder);
    EXPECT_EQ(readNewsFile(path), 0);
    EXPECT_FALSE(QFile::exists(path)) << "reading creates nothing";
    put(path, "x1");
    EXPECT_EQ(readNewsFile(path), 0);
    ASSERT_TRUE(writeNewsFile(path, 42));
    EXPECT_EQ(readNewsFile(path), 42);
}

} // namespace
} // namespace moravel::online
