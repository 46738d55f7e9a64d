#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <qcoro/qcorotask.h>

// The completion of the start-up sequence, observable from C++ and QML. It finishes once, with
// success or with the failure of the sequence. It knows nothing of what the sequence does, so the
// views that wait for it depend on this handle alone.
class StartupHandle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application root.")
    Q_PROPERTY(bool done READ isFinished NOTIFY finished)

public:
    explicit StartupHandle(QCoro::Task<void> sequence, QObject* parent = nullptr);

    bool isFinished() const { return m_finished; }
    bool failed() const { return static_cast<bool>(m_error); }
    std::exception_ptr error() const { return m_error; }

signals:
    void finished();

private:
    QCoro::Task<void> watch(QCoro::Task<void> sequence);

    bool m_finished = false;
    std::exception_ptr m_error;
};
