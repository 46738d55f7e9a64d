#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

// The error of a refused or malformed session exchange. Its text is "AuthException: " and the
// message.
class AuthException : public std::exception {
public:
    explicit AuthException(QString message, int status = 0);
    const QString& message() const { return m_message; }
    // The HTTP status of the refusal; 0 when the service gave no answer of its own.
    int status() const { return m_status; }
    QString text() const { return QStringLiteral("AuthException: ") + m_message; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
    int m_status = 0;
};

// A token response that is not JSON at all. The message names where the text stops being JSON
// and never repeats the text.
class AuthResponseFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a guest, sign-in, registration or refresh response gives.
struct TokenPair {
    QString access;
    std::optional<QString> username;
};

// The longest access token accepted from the service, in characters.
inline constexpr qsizetype kMaxAccessTokenLength = 4096;

// Reads { "tokens": { "access": text }, "user": { "username": text } }. The access token must be
// three base64url parts joined by "." and at most kMaxAccessTokenLength long; any other fails as
// a missing one.
TokenPair parseTokenResponse(const QByteArray& text);

// The AuthException of a refused exchange: "<what> failed: <status> <body>".
AuthException refusedExchange(const char* what, int status, const QString& body);

// Access tokens are JSON Web Tokens; the client reads their claims but never verifies them.
namespace jwt {

// Seconds before "exp" from which a token counts as expired already.
inline constexpr qint64 kExpiryMarginMs = 30'000;

bool isExpired(const QString& token, QDateTime now = QDateTime::currentDateTimeUtc());
bool isRegistered(const QString& token);
bool isGuest(const QString& token);
// The account the token belongs to: its "sub" claim (the user id), when it has one.
std::optional<QString> subject(const QString& token);

} // namespace jwt

// Request bodies, with their keys in the order the service expects.
namespace authbody {
QByteArray login(const QString& login, const QString& password);
QByteArray registration(const QString& username, const QString& email, const QString& password);
QByteArray deletion(const QString& confirmation);
} // namespace authbody
