#pragma once

#include <QString>
#include <exception>
#include <string>

// A failed step of applying an update. The message is for diagnosis only; the screens show their
// own text.
class UpdateApplyException : public std::exception {
public:
    explicit UpdateApplyException(QString message)
        : m_message(std::move(message)), m_what(text().toStdString()) {}
    const QString& message() const { return m_message; }
    QString text() const { return QStringLiteral("UpdateApplyException: ") + m_message; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};
