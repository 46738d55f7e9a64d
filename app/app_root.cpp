#include "app_root.h"

#include <QQmlApplicationEngine>
#include <QUrl>

void loadAppEntry(QQmlApplicationEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Brevane/Main.qml")));
}
