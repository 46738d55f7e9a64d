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

// The brand's own pictures in their colours, by name: "mark" (the brand mark, drawn from its
// vector file), "mascot" and "bot-avatar". An Image given the files themselves would make Qt load
// every image format plug-in it has; this reads only the formats these are in. Thread-safe, so
// an asynchronous Image decodes off the UI thread.
class BrandImageProvider : public QQuickImageProvider {
public:
    static constexpr char kId[] = "brand";
    BrandImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// `AppIcons.source(name, colour)` in QML: the image source of an icon in a colour. Using it
// registers the icon and brand image providers with the engine; `AppIcons.brand(name)` is the
// source of one of the brand's pictures.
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
    Q_INVOKABLE static QString brand(const QString& name);
};
