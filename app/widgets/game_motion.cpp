/*
 * Gives QML one reduce-motion flag, forwarded from a ReducedMotion source that defaults to the
 * platform's, plus a helper that zeroes durations. The same object is returned by instance() and
 * create().
 */
#include "widgets/game_motion.h"

#include "platform/reduced_motion.h"

#include <QCoreApplication>

GameMotion::GameMotion(ReducedMotion* source, QObject* parent) : QObject(parent) {
    setSource(source ? source : &ReducedMotion::platform());
}

GameMotion* GameMotion::instance() {
    static GameMotion* motion = new GameMotion(nullptr, QCoreApplication::instance());
    return motion;
}

GameMotion* GameMotion::create(QQmlEngine*, QJSEngine*) {
    GameMotion* motion = instance();
    // Keeps the QML engine from deleting the shared object.
    QJSEngine::setObjectOwnership(motion, QJSEngine::CppOwnership);
    return motion;
}

bool GameMotion::reduceMotion() const {
    return m_source && m_source->reduceMotion();
}

void GameMotion::setSource(ReducedMotion* source) {
    // The old connection is cut so the former source no longer drives the signal. The signal is
    // emitted only when the flag seen actually changes.
    const bool before = reduceMotion();
    disconnect(m_connection);
    m_source = source;
    if (source)
        m_connection = connect(source, &ReducedMotion::reduceMotionChanged, this,
                               &GameMotion::reduceMotionChanged);
    if (reduceMotion() != before) emit reduceMotionChanged();
}
