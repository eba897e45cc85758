// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/accountsession.h"
#include "online/fakeaccountservice.h"
#include "records/testfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace moravel::online {
namespace {

using testing::FakeAccountService;

TEST(RatingFormat, ThreeDecimalsWithAComma)
{
    const struct {
        double rating;
        const char *text;
    } cases[] = {
        {12.5, "12,500"},
        {12.3456, "12,346"},
        {7, "7,000"},
        {0, "0,000"},
        {-3.25, "-3,250"},
        {-0.0004, "0,000"},
        {0.0005, "0,001"},
        {1234567.8, "1234567,800"},
        {std::numeric_limits<double>::quiet_NaN(), "0,000"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatRating(c.rating), QLatin1String(c.text)) << c.rating;
    }
}

TEST(AccountSessionDefaults, LoggedOutPreset)
{
    const AccountSession session;
    EXPECT_FALSE(session.loggedIn());
    EXPECT_EQ(session.user.Country2, QStringLiteral("1-001"));
    EXPECT_EQ(session.user.Country1, QStringLiteral("Russia"));
    EXPECT_EQ(session.user.Sex, u'M');
    EXPECT_EQ(session.user.DateR, QStringLiteral("00.00.0000"));
    EXPECT_TRUE(session.user.City.isEmpty());
    EXPECT_EQ(session.members, -1);
}

class AutoLoginTest : public ::testing::Test {
protected:
    UserFile file() const { return UserFile(m_dir.filePath(QStringLiteral("KyxUser.kyx"))); }
    std::optional<bool> run()
    {
        std::optional<bool> result;
        autoLogin(m_service, file(), m_session, [&result](bool ok) { result = ok; });
        m_service.answerAll();
        return result;
    }

    QTemporaryDir m_dir;
    FakeAccountService m_service;
    AccountSession m_session;
};

TEST_F(AutoLoginTest, SignsInWithTheSavedLoginAndBlanksTurnedToDashes)
{
    ASSERT_TRUE(file().write({QStringLiteral("Ann"), encipherPassword("se cr#t")}));
    EXPECT_EQ(run(), true);
    EXPECT_EQ(m_service.calls, QStringList{QStringLiteral("login")});
    EXPECT_EQ(m_session.state, AccountSession::State::LoggedIn);
    EXPECT_EQ(m_session.user.Nick, QStringLiteral("Ann"));
    EXPECT_EQ(m_session.user.Pw, QStringLiteral("se-cr-t"));
    EXPECT_EQ(m_session.user.PwC, QString::fromLatin1(encipherPassword("se-cr-t")));
    EXPECT_TRUE(m_session.userFilePresent);
}

TEST_F(AutoLoginTest, StaysLoggedOutSilently)
{
    // No file, a foreign file, a password that does not decipher, a refused login.
    EXPECT_EQ(run(), false);
    EXPECT_FALSE(m_session.userFilePresent);
    testfiles::writePath(file().path(), "Kyx User File!\r\nAnn\r\nKg\r\n");
    EXPECT_EQ(run(), false);
    testfiles::writePath(file().path(), "Kyx User File\r\nAnn\r\nK\r\n");
    EXPECT_EQ(run(), false);
    EXPECT_TRUE(m_service.calls.isEmpty());
    testfiles::writePath(file().path(), "Kyx User File\r\nAnn\r\nKg\r\n");
    m_service.failing = true;
    EXPECT_EQ(run(), false);
    EXPECT_EQ(m_service.calls, QStringList{QStringLiteral("login")});
    EXPECT_EQ(m_session.state, AccountSession::State::LoggedOut);
    EXPECT_TRUE(m_session.userFilePresent);
}

} // namespace
} // namespace moravel::online
