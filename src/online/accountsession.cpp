// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/accountsession.h"

#include "online/accountservice.h"

#include <cmath>

namespace moravel::online {

TKyxUser AccountSession::loggedOutUser()
{
    TKyxUser user;
    user.City.clear();
    // Country2 uses the code form that parseCountryCode reads, and Country1 is the display name of
    // that same entry.
    user.Country2 = QStringLiteral("1-001");
    user.Country1 = QStringLiteral("Russia");
    user.Sex = u'M';
    user.EMail.clear();
    user.DateR = QStringLiteral("00.00.0000");
    return user;
}

QString formatRating(double rating)
{
    // NaN and infinities show as 0,000.
    if (!std::isfinite(rating)) {
        rating = 0;
    }
    double rounded = std::round(rating * 1000) / 1000;
    // -0.0004 rounds to -0.0, which compares equal to zero; assigning 0 drops the sign.
    if (rounded == 0) {
        rounded = 0; // no "-0,000"
    }
    QString text = QString::number(rounded, 'f', 3);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

void autoLogin(AccountService &service, const UserFile &file, AccountSession &session,
               std::function<void(bool)> done)
{
    session.userFilePresent = file.exists();
    const auto content = file.read();
    // A file that cannot be read or has no usable password ends in done(false) without calling the
    // service.
    const auto password = content ? loginPassword(*content) : std::nullopt;
    if (!password) {
        done(false);
        return;
    }
    service.login(
        content->nick, *password,
        [&session, nick = content->nick, pw = *password, done](bool ok, const TKyxUser &user) {
            if (!ok) {
                done(false);
                return;
            }
            // The reply's user is taken whole, then the file's credentials overwrite its Nick, Pw
            // and PwC.
            session.user = user;
            session.user.Nick = nick;
            session.user.Pw = pw;
            session.user.PwC = QString::fromLatin1(encipherPasswordText(pw));
            session.state = AccountSession::State::LoggedIn;
            done(true);
        });
}

} // namespace moravel::online
