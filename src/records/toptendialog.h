// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "records/clubfile.h"

#include <QDialog>

namespace moravel::records {

struct TopTenView;

// The local top ten of the club file in use; read-only.
class TFormTopTen : public QDialog {
    Q_OBJECT

public:
    explicit TFormTopTen(const TopTenView &view, QWidget *parent = nullptr);

    // Row 1..10 as shown: place, name and score.
    QStringList row(int place) const;
};

// Reads the club's top ten afresh and shows it modally. A club that cannot be read
// shows its places without names.
void showTopTen(QWidget *parent, const ClubFile &club, ClubKind kind);

} // namespace moravel::records
