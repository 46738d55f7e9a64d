#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <stdexcept>

// The bot levels the engine knows: anything below 1 plays as 1, anything above 7 as 7.
int clampSkillLevel(int level);

// A move was asked for but the engine library could not be loaded.
class AnalysisEngineUnavailable : public std::runtime_error {
public:
    explicit AnalysisEngineUnavailable(const QString& message = QStringLiteral(
                                           "Analysis engine is not available on this platform"))
        : std::runtime_error(("AnalysisEngineUnavailable: " + message).toStdString()),
          m_message(message) {}

    const QString& message() const { return m_message; }
    QString text() const { return QString::fromStdString(what()); }

private:
    QString m_message;
};

// Completes once, and stays completed; waiting on a completed one returns at once.
class SingleFlightGate : public QObject {
    Q_OBJECT
public:
    bool isOpen() const { return m_open; }
    void open() {
        if (m_open) return;
        m_open = true;
        emit opened();
    }

signals:
    void opened();

private:
    bool m_open = false;
};

// Runs tasks strictly one after another, in the order they were enqueued. A task's failure
// reaches its own caller only; the tasks behind it run as usual.
class SingleFlightQueue {
public:
    SingleFlightQueue() : m_tail(std::make_shared<SingleFlightGate>()) { m_tail->open(); }

    template <typename T> QCoro::Task<T> enqueue(std::function<QCoro::Task<T>()> task) {
        auto previous = m_tail;
        auto mine = std::make_shared<SingleFlightGate>();
        m_tail = mine;
        return run<T>(std::move(task), std::move(previous), std::move(mine));
    }

private:
    // Opens the task's gate however the task ends.
    struct OpenOnExit {
        std::shared_ptr<SingleFlightGate> gate;
        ~OpenOnExit() { gate->open(); }
    };

    template <typename T>
    static QCoro::Task<T> run(std::function<QCoro::Task<T>()> task,
                              std::shared_ptr<SingleFlightGate> previous,
                              std::shared_ptr<SingleFlightGate> mine) {
        OpenOnExit exit{std::move(mine)};
        if (!previous->isOpen()) co_await qCoro(previous.get(), &SingleFlightGate::opened);
        previous.reset();
        co_return co_await task();
    }

    std::shared_ptr<SingleFlightGate> m_tail;
};
