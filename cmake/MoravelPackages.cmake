# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers

# Two Debian packages from one tree: "moravel" (the game and its CLI, packs, help, desktop
# files) and "moravel-server" (the web services and their unit). `cpack -G DEB` in a
# build folder makes both; they always install under /usr, whatever the build's prefix.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME moravel)
set(CPACK_PACKAGE_VENDOR "Moravel developers")
set(CPACK_PACKAGE_CONTACT "Moravel developers <moravel@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/moravel/moravel")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Install with DESTDIR under /usr so that /etc and /lib/systemd land where Debian wants them.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME moravel)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the X11/Wayland platform plugins
# and the fonts the settings' font names are mapped to.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS
    "fluidr3mono-gm-soundfont | fluid-soundfont-gm, fonts-liberation2, fonts-comic-neue, fonts-wqy-microhei")
set(CPACK_DEBIAN_GAME_DESCRIPTION
    "card game for four players in two partnerships
Moravel is a trick-taking card game with a 36-card deck: seats must follow
suit, must trump when they cannot, only the five top trumps carry points, and
a match ends when a partnership reaches 41. It has computer players at two
levels, a local club with a top ten, LAN play with chat, online accounts and
ten interface languages.

The package also holds moravel-cli, the engine without a window (simulations,
LAN bots, single web operations).")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME moravel-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
# The SQLite driver is a Qt plugin, loaded by name.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "libqt6sql6-psql, moravel")
set(CPACK_DEBIAN_SERVER_DESCRIPTION
    "web services for the Moravel card game
One HTTP service for the game's online features: accounts with balances and
transfers, the directory of service addresses, account photos and the
companion packs for download. Accounts live in SQLite or PostgreSQL.

The package runs it as a hardened systemd service on 127.0.0.1:8035, with its
settings in /etc/moravel-server/server.conf.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/server/conffiles
    ${PROJECT_SOURCE_DIR}/packaging/server/postinst
    ${PROJECT_SOURCE_DIR}/packaging/server/prerm
    ${PROJECT_SOURCE_DIR}/packaging/server/postrm)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
