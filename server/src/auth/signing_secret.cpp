/*
 * Obtains the 32-byte signing secret either from a file or from a row of a shared database table.
 * loadOrCreateServiceSigningSecret picks the source: a key file named by the options, the data
 * folder's own file under SQLite, or otherwise the database row, seeded with the data folder's key
 * when that file exists.
 */
#include "signing_secret.h"

#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <sodium.h>
#include <stdexcept>

namespace {
constexpr qsizetype secretSize = 32;

QByteArray randomSecret() {
    QByteArray secret(secretSize, '\0');
    randombytes_buf(secret.data(), static_cast<size_t>(secret.size()));
    return secret;
}

std::vector<Migration> signingKeyMigrations() {
    return {{1,
             {QStringLiteral("CREATE TABLE signing_keys (name TEXT PRIMARY KEY, "
                             "secret TEXT NOT NULL)")}}};
}
} // namespace

QByteArray loadOrCreateSigningSecret(const QString& filePath) {
    QFile existing(filePath);
    // An existing file must hold exactly 32 bytes; any other size throws, so a damaged key is
    // never silently replaced by a new one.
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the signing secret");
        const QByteArray secret = existing.readAll();
        if (secret.size() != secretSize)
            throw std::runtime_error("the signing secret file is damaged");
        // The permissions are narrowed again on every load; the result of setPermissions is not
        // checked, so a mode that cannot be changed does not stop startup.
        existing.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return secret;
    }
    const QByteArray secret = randomSecret();
    // QSaveFile writes to a temporary file and renames it on commit, so an interrupted start
    // leaves either no key file or a complete one.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot create the signing secret");
    // Narrow the permissions before a byte of the secret is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write or a failed commit throws; the key is returned only after it has reached its
    // file.
    if (file.write(secret) != secret.size() || !file.commit())
        throw std::runtime_error("cannot write the signing secret");
    return secret;
}

QByteArray loadOrCreateSharedSigningSecret(Database& db, const QByteArray& adopted) {
    db.migrate(QStringLiteral("signing"), signingKeyMigrations());
    // An adopted key of any other size, the empty one included, is replaced by a random key.
    const QByteArray offered = adopted.size() == secretSize ? adopted : randomSecret();
    // Of services starting together, the first insert wins and the others' do nothing.
    db.exec(QStringLiteral("INSERT INTO signing_keys (name, secret) VALUES ('access', ?) "
                           "ON CONFLICT (name) DO NOTHING"),
            {QString::fromLatin1(offered.toBase64())});
    // Whichever insert took effect, every caller reads back the one stored row, so all services
    // starting together get the same key.
    const QByteArray stored = QByteArray::fromBase64(
        db.scalar(QStringLiteral("SELECT secret FROM signing_keys WHERE name = 'access'"))
            .toString()
            .toLatin1());
    if (stored.size() != secretSize) throw DatabaseError("the stored signing secret is damaged");
    return stored;
}

QByteArray loadOrCreateServiceSigningSecret(const QString& keyFile, const DatabaseUrl& database,
                                            const QString& dataDir) {
    if (!keyFile.isEmpty()) return loadOrCreateSigningSecret(keyFile);
    const QString ownFile = QDir(dataDir).filePath(QStringLiteral("signing.key"));
    if (database.engine == DatabaseUrl::Engine::SQLite) return loadOrCreateSigningSecret(ownFile);
    Database db(database);
    // The folder's file is read only when it exists; otherwise an empty adopted key lets a random
    // key be stored, and no file is created in the folder.
    return loadOrCreateSharedSigningSecret(
        db, QFile::exists(ownFile) ? loadOrCreateSigningSecret(ownFile) : QByteArray());
}
