#include "shell/shell_route_observer.h"

QStringList ShellRouteObserver::routeNames() const {
    QStringList names;
    for (const Entry& entry : m_routes)
        names.append(entry.name);
    return names;
}

void ShellRouteObserver::didPush(QObject* route, const QString& name) {
    m_routes.append({route, name});
    update();
    emit routePushed(name);
}

void ShellRouteObserver::didPop(QObject* route) {
    removeRoute(route);
    update();
    emit routePopped(m_routes.isEmpty() ? QString() : m_routes.constLast().name);
}

void ShellRouteObserver::didRemove(QObject* route) {
    removeRoute(route);
    // A navigator removes its routes while it is being destroyed, and listeners of the current
    // route may be items torn down with it: they hear of the change after this step.
    if (takeCurrentRoute())
        QMetaObject::invokeMethod(
            this, [this] { emit currentRouteChanged(); }, Qt::QueuedConnection);
}

void ShellRouteObserver::didReplace(QObject* oldRoute, QObject* newRoute, const QString& name) {
    auto it = std::find_if(m_routes.begin(), m_routes.end(),
                           [oldRoute](const Entry& e) { return oldRoute && e.route == oldRoute; });
    if (it != m_routes.end())
        *it = {newRoute, name};
    else
        m_routes.append({newRoute, name});
    update();
    emit routeReplaced(name);
}

void ShellRouteObserver::removeRoute(const QObject* route) {
    // The topmost entry of that route: a route pops from the top.
    for (auto i = m_routes.size() - 1; i >= 0; --i) {
        if (m_routes.at(i).route == route) {
            m_routes.removeAt(i);
            return;
        }
    }
}

bool ShellRouteObserver::takeCurrentRoute() {
    QString current;
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        if (!it->name.isEmpty()) {
            current = it->name;
            break;
        }
    }
    if (current == m_current) return false;
    m_current = current;
    return true;
}

void ShellRouteObserver::update() {
    if (takeCurrentRoute()) emit currentRouteChanged();
}
