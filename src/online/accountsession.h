// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/records.h"
#include "online/userfile.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace moravel::online {

class AccountService;

// The account state the whole program shares for one run.
struct AccountSession {
    enum class State { LoggedOut = 1, LoggedIn = 2, RatedNext = 3 };

    State state = State::LoggedOut;
    TKyxUser user = loggedOutUser();
    TKyxGame game;
    TopTenList topTen{};
    TInfo14 presidentInfo;
    int members = -1;
    QByteArray ownPhoto;       // slot 1, the JPEG; empty when not loaded
    QByteArray presidentPhoto; // slot 2
    bool topTenRead = false;
    bool gameRead = false;
    bool membersRead = false;
    bool userFilePresent = false;
    bool ratedGameInProgress = false;
    bool ratingCheckAllowed = false;

    bool loggedIn() const { return state != State::LoggedOut; }
    // The values a logged-out player starts from.
    static TKyxUser loggedOutUser();
};

// "12,500": three decimals after rounding, with a decimal comma.
QString formatRating(double rating);

// The automatic login at start: reads the user file and signs in with its nick
// and password. A missing or foreign file, a password that does not decipher or
// a refused login leave the session logged out, silently. `done` runs once.
void autoLogin(AccountService &service, const UserFile &file, AccountSession &session,
               std::function<void(bool loggedIn)> done);

} // namespace moravel::online
