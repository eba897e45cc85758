// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "services/replies.h"
#include "store/store.h"

#include <QByteArray>

namespace moravel::server {

// The statistics service behind POST /stat. StatRead answers
// "ok$<starts> <unique> <likes> <last like> <12 totals> <y> <z>*$"; the reports answer
// "ok$ ok#" (the game reads "ok" at the second and third place after the last '$'), refusals
// "no$<why>$" and "er$<why>$", which that rule reads as failures.
class StatisticsService {
public:
    using Answer = ServiceAnswer;

    explicit StatisticsService(Store &store) : m_store(store) {}

    Answer handle(const QByteArray &body);

private:
    Store &m_store;
};

} // namespace moravel::server
