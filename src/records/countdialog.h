// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "records/gamecount.h"

#include <QDialog>

class QLabel;

namespace moravel::records {

// The game-information dialog: where the local player stands in the match, the
// cycle and the rating. Read-only; Ok closes it.
class TFormCount : public QDialog {
    Q_OBJECT

public:
    TFormCount(const TCount &count, const QString &playerName, QWidget *parent = nullptr);

    // The value labels carry the record's field names (Count_KonAll, ...).
    QString value(const char *field) const;
};

} // namespace moravel::records
