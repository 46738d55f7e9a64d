#pragma once

#include "store/database.h"

#include <QString>
#include <optional>

// Refresh credentials: random tokens kept only as SHA-256 hashes, each used once. Using one
// yields a successor in the same family; presenting a token that was already used revokes its
// whole family (whoever holds the newer token is then signed out too).
class RefreshSessions {
public:
    static constexpr qint64 lifetimeSeconds = 30LL * 24 * 60 * 60;

    enum class Refusal { Missing, Unknown, Reused, Expired };
    struct Rotation {
        qint64 userId = 0;
        QString token; // the successor
    };
    struct Outcome {
        std::optional<Rotation> rotation;
        Refusal refusal = Refusal::Unknown;
    };

    // Applies the sessions migrations and drops expired rows. Throws DatabaseError.
    explicit RefreshSessions(Database& db);

    // A new family for `userId`; yields its first token.
    QString start(qint64 userId);
    Outcome rotate(const QString& token);
    // Ends the family of `token`, if it is known.
    void revoke(const QString& token);
    void revokeAll(qint64 userId);

private:
    QString insert(qint64 userId, const QString& family);

    Database& m_db;
};
