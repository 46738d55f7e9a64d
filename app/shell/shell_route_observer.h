#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Mirrors the navigator's route stack (bottom first) and publishes the name of the topmost named
// route as the current route. Unnamed routes (dialogs, pages a screen pushes for itself) leave the
// current route at the named route below them. The navigator reports every change here.
class ShellRouteObserver : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The route observer belongs to the application root.")
    // The current route's name, "" for none.
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY currentRouteChanged)

public:
    using QObject::QObject;

    const QString& currentRoute() const { return m_current; }
    // The mirror's names, bottom first; "" for an unnamed route.
    Q_INVOKABLE QStringList routeNames() const;

    // `name` "" marks an unnamed route. A route is identified by its object.
    Q_INVOKABLE void didPush(QObject* route, const QString& name);
    Q_INVOKABLE void didPop(QObject* route);
    Q_INVOKABLE void didRemove(QObject* route);
    // The new route takes the old one's place; without an old route (or one not mirrored) it is
    // appended.
    Q_INVOKABLE void didReplace(QObject* oldRoute, QObject* newRoute, const QString& name);

signals:
    void currentRouteChanged();
    // What a player sees change, for observers of screens: the route pushed, the route shown
    // again by a pop ("" when it is unnamed or none is left), the route that replaced another.
    void routePushed(const QString& name);
    void routePopped(const QString& shownName);
    void routeReplaced(const QString& name);

private:
    struct Entry {
        const QObject* route;
        QString name;
    };
    void removeRoute(const QObject* route);
    // Takes the name of the topmost named route as the current one; true when it changed.
    bool takeCurrentRoute();
    void update();

    QList<Entry> m_routes;
    QString m_current;
};
