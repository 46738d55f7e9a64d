#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// Who an access token speaks for.
struct TokenSubject {
    qint64 userId = 0;
    bool guest = false;
};

enum class TokenError {
    Invalid, // not a token of this service: malformed, forged, wrong algorithm, missing claims
    Expired, // was valid, "exp" has passed
};

// The outcome of checking a token: a subject, or why there is none.
struct TokenCheck {
    std::optional<TokenSubject> subject;
    TokenError error = TokenError::Invalid;

    bool ok() const { return subject.has_value(); }
};

// Access tokens: HS256 JSON Web Tokens with "sub" (the user id in decimal text), "iat", "exp"
// (lifetime seconds later) and, for guests only, "guest": true.
//
// Verification checks the signature, the header's algorithm and the claims' types, and the
// expiry against the clock. It does not look the account up: a token of a deleted account stays
// valid until it expires, so callers that act on an account fetch it from AccountStore and treat
// a missing account as an invalid token.
class AccessTokens {
public:
    using Clock = std::function<QDateTime()>;
    static constexpr qint64 defaultLifetimeSeconds = 15 * 60;

    explicit AccessTokens(QByteArray secret, Clock clock = {},
                          qint64 lifetimeSeconds = defaultLifetimeSeconds);

    QString issue(const TokenSubject& subject) const;
    TokenCheck verify(QByteArrayView token) const;
    // Accepts the value of an Authorization header ("Bearer <token>").
    TokenCheck verifyBearer(QByteArrayView authorizationHeader) const;

    qint64 lifetimeSeconds() const { return m_lifetime; }

private:
    QByteArray sign(QByteArrayView signingInput) const;
    qint64 now() const;

    QByteArray m_secret;
    Clock m_clock;
    qint64 m_lifetime;
};
