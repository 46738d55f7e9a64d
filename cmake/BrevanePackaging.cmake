# Debian packages through CPack (`cpack` in a build folder; README.md, "Packages"):
#   brevane         the client: Brevane, its App library and sound module, desktop entry,
#                   AppStream description and icons (component "client")
#   brevane-server  the game service as a systemd service under its own user (component "server")
#   brevane-engine  libzahak, the offline engine, which both of them load (component "engine")
# The client and the service each depend on the engine package of the same version; the engine
# lives once, in the private library folder <libdir>/brevane. The other dependencies come from the
# shared libraries (dpkg-shlibdeps), except what Qt loads at run time, listed below.
#
# lintian reports no errors (tests/package checks that). The warnings left:
# - maintscript-calls-ldconfig (brevane, brevane-engine): CPack adds an ldconfig call for every
#   library below /usr/lib, though these sit in the private folder that ldconfig does not read;
#   the call is useless but harmless.
# - no-manual-page (Brevane, brevane-server): `brevane-server --help` describes the service's
#   options; the client has no command line.
include(GNUInstallDirs)

set(packaging_dir "${PROJECT_SOURCE_DIR}/packaging/debian")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/packaging")
# Each package's /usr/share/doc folder: its copyright file and the changelog, compressed.
execute_process(COMMAND gzip -9nc "${packaging_dir}/changelog"
                OUTPUT_FILE "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
                RESULT_VARIABLE gzip_result)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${packaging_dir}/changelog")
if(NOT gzip_result EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${packaging_dir}/changelog")
endif()
foreach(component_package IN ITEMS "client:brevane" "server:brevane-server" "engine:brevane-engine")
  string(REPLACE ":" ";" pair "${component_package}")
  list(GET pair 0 component)
  list(GET pair 1 package)
  set(copyright "${packaging_dir}/copyright")
  if(component STREQUAL "client")
    set(copyright "${packaging_dir}/copyright-client")
  endif()
  install(FILES "${copyright}" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} RENAME copyright
          COMPONENT ${component})
  install(FILES "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brevane)
set(CPACK_PACKAGE_VENDOR "The Brevane developers")
set(CPACK_PACKAGE_CONTACT "The Brevane developers <packages@brevane.app>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL client server engine)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_COMPONENT_CLIENT_DEPENDS engine)
set(CPACK_COMPONENT_SERVER_DEPENDS engine)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME brevane)
set(CPACK_DEBIAN_CLIENT_DESCRIPTION "chess client: play online, against bots or offline
Brevane plays chess with people online, paired by matchmaking over a realtime
connection, or with the game service's bots, or offline against the built-in
engine at seven levels. Around the game: ratings, a leaderboard, game history,
a profile, an inbox, six visual styles, English and Turkish.

The client talks to the Brevane game service named when it was built; the
brevane-server package provides one on this machine.")
# Loaded by the QML engine at run time, so dpkg-shlibdeps cannot see them: the QML modules the
# App's screens import (QtQuick, QtQuick.Controls, QtQuick.Layouts, QtQuick.Shapes,
# QtQuick.Dialogs) and those these import in turn (QtQml, QtQuick.Templates, QtQuick.Window,
# QtQml.WorkerScript, and Qt.labs.folderlistmodel for the file dialog drawn in QML).
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS
    "qml6-module-qtqml, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-shapes, qml6-module-qtquick-templates, qml6-module-qtquick-window, qml6-module-qtqml-workerscript, qml6-module-qtquick-dialogs, qml6-module-qt-labs-folderlistmodel")
# The secure store needs a Secret Service (a keyring); Qt's own Turkish texts; Wayland sessions.
set(CPACK_DEBIAN_CLIENT_PACKAGE_RECOMMENDS "gnome-keyring, qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_CLIENT_PACKAGE_SUGGESTS brevane-server)

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME brevane-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "Brevane game service
The game service of the Brevane chess client: accounts and guest sessions,
matchmaking, games ruled over a realtime WebSocket, bots, ratings and the
leaderboard, kept in an SQLite database or, for several instances, in
PostgreSQL (--database).

It runs as a systemd service under its own system user, with its data in
/var/lib/brevane-server and its options in /etc/default/brevane-server.")
# The SQL drivers are Qt plug-ins, loaded at run time, which dpkg-shlibdeps cannot see: SQLite's,
# the default, is needed; PostgreSQL's only for --database postgresql://…, so recommended. The
# maintainer scripts use adduser.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser, libqt6sql6-sqlite")
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "libqt6sql6-psql")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    "${packaging_dir}/brevane-server/postinst;${packaging_dir}/brevane-server/prerm;${packaging_dir}/brevane-server/postrm;${packaging_dir}/brevane-server/conffiles")

set(CPACK_DEBIAN_ENGINE_PACKAGE_NAME brevane-engine)
set(CPACK_DEBIAN_ENGINE_DESCRIPTION "Brevane chess engine
The offline chess engine of Brevane, at seven levels, as a library that the
client (offline games) and the game service (its bots) load at run time.")

include(CPack)
