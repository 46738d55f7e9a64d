#pragma once

#include <QHash>
#include <QString>
#include <chrono>

// Slows down guessing: after three consecutive failed sign-ins with the same login text, every
// further attempt with it waits, twice as long after each new failure (up to a bound). Kept by
// login text, not by account, so a login naming no account is slowed exactly like one that does.
class LoginThrottle {
public:
    std::chrono::milliseconds delayFor(const QString& login) const;
    void failed(const QString& login);
    void succeeded(const QString& login);

private:
    static QString key(const QString& login) { return login.trimmed().toLower(); }
    QHash<QString, int> m_failures;
};
