#pragma once

#include <QFuture>
#include <QString>

// Argon2id password hashes (libsodium's interactive limits). Hashing takes tens of
// milliseconds and much memory, so both calls run on the thread pool.
namespace PasswordHasher {

QFuture<QString> hash(QString password);
// False also for an empty or malformed hash. With an empty `hash` it still spends the time
// of a real check, so that an unknown account answers no faster than a known one.
QFuture<bool> verify(QString password, QString hash);

} // namespace PasswordHasher
