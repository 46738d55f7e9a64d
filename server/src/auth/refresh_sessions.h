#pragma once

#include "store/database.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Refresh credentials: random tokens kept only as SHA-256 hashes, each rotated once. Rotating one
// yields its successor in the same family, so a family is one chain with one live credential, its
// head. A successor is derived from its predecessor with a key of the service, so the service can
// name it again without keeping it.
//
// Two requests of one client may present the same credential at once; the second then arrives
// after the first has rotated it. A credential presented again within the grace after its rotation
// is that overlap, not theft: it is answered with the family's head, the very credential the first
// request received (or a later one), and both requests keep the player signed in. Presented again
// after the grace, it was kept by someone who should not have it: the whole family is revoked
// (whoever holds the head is then signed out too).
class RefreshSessions {
public:
    static constexpr qint64 lifetimeSeconds = 30LL * 24 * 60 * 60;
    static constexpr qint64 defaultGraceMs = 30000;

    enum class Refusal { Missing, Unknown, Reused, Expired };
    struct Rotation {
        qint64 userId = 0;
        QString token; // the family's head after the rotation
    };
    struct Outcome {
        std::optional<Rotation> rotation;
        Refusal refusal = Refusal::Unknown;
        qint64 refusedUserId = 0; // whose family a reused or lapsed credential ended
    };

    // Applies the sessions migrations and drops expired rows. `secret` keys the derivation of
    // successors (the service's signing secret: it stays the same across restarts). Throws
    // DatabaseError.
    RefreshSessions(Database& db, const QByteArray& secret, qint64 graceMs = defaultGraceMs);

    // A new family for `userId`; yields its first token.
    QString start(qint64 userId);
    Outcome rotate(const QString& token);
    // Ends the family of `token`, if it is known.
    void revoke(const QString& token);
    void revokeAll(qint64 userId);
    // Drops the credentials whose lifetime has ended, used or not.
    void prune();

private:
    void insert(const QString& token, qint64 userId, const QString& family);
    QString successorOf(const QString& token) const;
    // The unused credential of `family` that `token`'s chain leads to, if there is one.
    std::optional<QString> headAfter(const QString& token, const QString& family);

    Database& m_db;
    QByteArray m_key;
    qint64 m_graceMs;
};
