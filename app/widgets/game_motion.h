#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class ReducedMotion;

// Motion policy for views: when the platform asks for reduced motion, game animations, the
// entrance animation and hover/press scaling are turned off. `GameMotion` in QML.
class GameMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)

public:
    // `source` nullptr: the platform's. No default arguments: Qt 6.4 would build QML's
    // singleton with a default constructor instead of calling create().
    GameMotion(ReducedMotion* source, QObject* parent);

    static GameMotion* instance();
    static GameMotion* create(QQmlEngine*, QJSEngine*);

    bool reduceMotion() const;
    // `ms`, or 0 when motion is reduced.
    Q_INVOKABLE int duration(int ms) const { return reduceMotion() ? 0 : ms; }

    // Where the flag comes from; the platform's unless set (tests set their own).
    void setSource(ReducedMotion* source);

signals:
    void reduceMotionChanged();

private:
    QPointer<ReducedMotion> m_source;
    QMetaObject::Connection m_connection;
};
