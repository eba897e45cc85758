# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
# Runs at install time (install(CODE) in this folder), when the final prefix is known.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(etc_dir "/etc")
  set(unit_dir "/lib/systemd/system")
else()
  set(etc_dir "${CMAKE_INSTALL_PREFIX}/etc")
  set(unit_dir "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
endif()
set(MORAVEL_SERVER_PROGRAM "${CMAKE_INSTALL_PREFIX}/${MORAVEL_BINDIR}/moravel-server")
set(MORAVEL_SERVER_CONFIG "${etc_dir}/moravel-server/server.conf")
set(MORAVEL_PACKS_FOLDER "${CMAKE_INSTALL_PREFIX}/${MORAVEL_DATADIR}/moravel")
# One staging folder per destination, so that installs running side by side (the package
# tests) never write each other's files.
string(MD5 destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(stage "${MORAVEL_STAGE}/${destination}")
file(MAKE_DIRECTORY "${stage}")
configure_file("${MORAVEL_UNIT_TEMPLATE}" "${stage}/moravel-server.service" @ONLY)
configure_file("${MORAVEL_CONF_TEMPLATE}" "${stage}/server.conf" @ONLY)
file(INSTALL "${stage}/moravel-server.service" DESTINATION "${unit_dir}"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(INSTALL "${stage}/server.conf" DESTINATION "${etc_dir}/moravel-server"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
