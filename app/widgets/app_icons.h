#pragma once

#include <QColor>
#include <QObject>
#include <QQuickImageProvider>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Draws the bundled single-colour icons (assets/icons/<name>.svg) in any colour.
// Image ids are "<name>/<rrggbb or aarrggbb>".
class IconImageProvider : public QQuickImageProvider {
public:
    static constexpr char kId[] = "icon";
    IconImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// `AppIcons.source(name, colour)` in QML: the image source of an icon in a colour. Using it
// registers the icon image provider with the engine.
class AppIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default argument: Qt 6.4 would build the singleton itself and skip create(), which
    // registers the image provider.
    explicit AppIcons(QObject* parent) : QObject(parent) {}
    static AppIcons* create(QQmlEngine* engine, QJSEngine*);
    Q_INVOKABLE static QString source(const QString& name, const QColor& color);
};
