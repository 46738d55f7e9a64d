/*
 * Shared support for the board tests. WarningCollector gathers warning and critical messages in a
 * static list that tests clear and check, and BoardScene builds an inline QML scene into a shown
 * window sized to order.
 */
#pragma once

#include "support/fixed_reduced_motion.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>
#include <memory>

// Collects every warning and critical message (a QML warning fails a view test).
class WarningCollector {
public:
    // Keeps the previous handler so messages are forwarded and the handler can be restored on
    // destruction. s_previous is static, so only one collector should be alive at a time.
    WarningCollector() { s_previous = qInstallMessageHandler(&WarningCollector::handle); }
    ~WarningCollector() { qInstallMessageHandler(s_previous); }
    static QStringList& warnings() {
        static QStringList list;
        return list;
    }

private:
    // Records first, then forwards, so collected messages still reach the log.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg || type == QtCriticalMsg) warnings() << text;
        if (s_previous) s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// A window holding one QML scene made from `qml`, shown offscreen.
struct BoardScene {
    QQuickWindow window;
    std::unique_ptr<QObject> root;

    // A compile failure puts the component's errors into the collected warnings and returns false,
    // so the cleanup check also fails. Otherwise the result is whether the window became exposed.
    bool load(QQmlEngine& engine, const QByteArray& qml, QSize size) {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("board_scene.qml")));
        root.reset(component.create());
        if (!root) {
            WarningCollector::warnings() << component.errorString();
            return false;
        }
        auto* item = qobject_cast<QQuickItem*>(root.get());
        window.resize(size);
        item->setSize(size);
        item->setParentItem(window.contentItem());
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Searches the root's QObject children recursively by objectName; null when none matches.
    QQuickItem* item(const char* name) const { return root->findChild<QQuickItem*>(name); }
};
