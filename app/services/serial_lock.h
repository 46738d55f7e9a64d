#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace services {

// A lock for read-modify-write steps on the one event loop: holders run one after the other in
// the order they asked. Locks of the same name are one lock in the whole process.
class SerialLock {
public:
    // Held until destroyed; releasing lets the next waiter in.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&&) noexcept = default;
        Hold& operator=(Hold&&) noexcept = default;
        ~Hold();

    private:
        friend class SerialLock;
        struct Turn;
        explicit Hold(std::shared_ptr<Turn> turn) : m_turn(std::move(turn)) {}
        std::shared_ptr<Turn> m_turn;
    };

    static std::shared_ptr<SerialLock> named(const QString& name);

    QCoro::Task<Hold> acquire();

private:
    std::shared_ptr<Hold::Turn> m_last;
};

} // namespace services
