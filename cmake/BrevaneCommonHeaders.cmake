# brevane_common_headers(<target> <kind>)
#
# Gives <target> a precompiled header of the Qt, QCoro, JSON and standard headers that programs of
# its kind include, so that each of its files no longer parses them itself (most of a test's
# compile time). The headers are compiled once per kind, by a target of their own,
# brevane_common_headers_<kind>, which links what programs of that kind link; <target> reuses its
# precompiled header. Kinds:
#   core    Qt Core only (the chess, engine and protocol tests, the command line tests)
#   server  the service's core library, brevane_server_core
#   app     the App library, brevane_app (and whatever adds to it: the plug-ins, the service)
#
# GCC uses a precompiled header only where it was made with the same options and the same
# definitions of every macro its headers test; the build adds -Winvalid-pch, which -Werror turns
# into an error, so a program whose options do not match its kind fails to build rather than
# quietly parsing everything again. Qt Test is left out on purpose: its headers test
# QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR, which Qt defines per folder.
# The programs are tests, so the header is made with the tests' own options
# (BREVANE_TEST_CODE_FLAGS). BREVANE_PRECOMPILED_HEADERS=OFF turns all of this off.
set(brevane_common_headers_core
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstring> <functional>
    <limits> <memory> <optional> <random> <stdexcept> <string> <string_view> <thread>
    <type_traits> <utility> <vector>
    <QByteArray> <QCoreApplication> <QDateTime> <QDeadlineTimer> <QDir> <QElapsedTimer>
    <QEventLoop> <QFile> <QFileInfo> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList>
    <QMetaType> <QObject> <QPointer> <QProcess> <QRandomGenerator> <QRegularExpression>
    <QSaveFile> <QSet> <QStandardPaths> <QString> <QStringList> <QTemporaryDir> <QTimer> <QUrl>
    <QUrlQuery> <QVariant> <QVariantList> <QVariantMap>)
set(brevane_common_headers_network
    <QHostAddress> <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest> <QTcpServer>
    <QTcpSocket> <QWebSocket> <QWebSocketServer> <nlohmann/json.hpp>)
set(brevane_common_headers_server
    ${brevane_common_headers_core} ${brevane_common_headers_network}
    <QCryptographicHash> <QHttpServer> <QHttpServerRequest> <QHttpServerResponse> <QSqlDatabase>
    <QSqlError> <QSqlQuery> <QThread>)
set(brevane_common_headers_app
    ${brevane_common_headers_core} ${brevane_common_headers_network}
    <QAbstractListModel> <QAccessible> <QColor> <QGuiApplication> <QImage> <QPainter> <QScreen>
    <QWindow> <QJSValue> <QQmlApplicationEngine> <QQmlComponent> <QQmlContext> <QQmlEngine>
    <QtQml/qqmlregistration.h> <QQuickItem> <QQuickWindow> <qcoro/qcorotask.h>
    <qcoro/qcorosignal.h>)
set(brevane_common_headers_core_links Qt6::Core)
set(brevane_common_headers_server_links brevane_server_core)
set(brevane_common_headers_app_links brevane_app)

option(BREVANE_PRECOMPILED_HEADERS "Parse the common Qt, QCoro and JSON headers once per kind of program" ON)

function(brevane_common_headers target kind)
  if(NOT BREVANE_PRECOMPILED_HEADERS)
    return()
  endif()
  if(NOT DEFINED brevane_common_headers_${kind})
    message(FATAL_ERROR "brevane_common_headers: no kind \"${kind}\" (core, server or app)")
  endif()
  set(holder brevane_common_headers_${kind})
  if(NOT TARGET ${holder})
    # The precompiled header is made with this target's options; its one source is empty.
    set(source "${PROJECT_BINARY_DIR}/common_headers/${kind}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Precompiled headers of kind ${kind}.\n")
    add_library(${holder} OBJECT "${source}")
    target_link_libraries(${holder} PRIVATE ${brevane_common_headers_${kind}_links})
    target_precompile_headers(${holder} PRIVATE ${brevane_common_headers_${kind}})
    brevane_warnings(${holder})
    brevane_test_code_options(${holder})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()
