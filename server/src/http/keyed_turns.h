#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

// One piece of work per key at a time: a caller whose key is busy waits until it is free. The
// registration route takes the e-mail address as its key, so that a registration sent again
// (an HTTP client repeats a request whose connection closed before the answer) waits for the
// first one and is then judged as things stand — the account made — instead of being refused by
// a limit the first one used up.
class KeyedTurns : public QObject {
    Q_OBJECT
public:
    // Held while the work runs; the key is free again when it goes.
    class Turn {
    public:
        Turn(KeyedTurns* turns, QString key) : m_turns(turns), m_key(std::move(key)) {}
        Turn(Turn&& other) noexcept : m_turns(other.m_turns), m_key(std::move(other.m_key)) {
            other.m_turns = nullptr;
        }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        Turn& operator=(Turn&&) = delete;
        ~Turn() {
            if (m_turns) m_turns->release(m_key);
        }

    private:
        QPointer<KeyedTurns> m_turns;
        QString m_key;
    };

    using QObject::QObject;

    // Waits while `key` is busy, then takes it. The caller checks that its own objects still
    // live after the wait.
    QCoro::Task<Turn> take(QString key);

signals:
    void released();

private:
    void release(const QString& key);

    QSet<QString> m_busy;
};
