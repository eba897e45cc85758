// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "tournament/tourlobbyservice.h"

#include <memory>

namespace moravel::online {
class WebServices;
}

namespace moravel::tournament {

// The lobby's and the top ten's requests over the run's web services, at their
// tournament address.
std::unique_ptr<TourLobbyService> makeWebTourService(online::WebServices &services);

} // namespace moravel::tournament
