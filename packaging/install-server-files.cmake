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
file(MAKE_DIRECTORY "${MORAVEL_STAGE}")
configure_file("${MORAVEL_UNIT_TEMPLATE}" "${MORAVEL_STAGE}/moravel-server.service" @ONLY)
configure_file("${MORAVEL_CONF_TEMPLATE}" "${MORAVEL_STAGE}/server.conf" @ONLY)
file(INSTALL "${MORAVEL_STAGE}/moravel-server.service" DESTINATION "${unit_dir}"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(INSTALL "${MORAVEL_STAGE}/server.conf" DESTINATION "${etc_dir}/moravel-server"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
