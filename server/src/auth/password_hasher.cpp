#include "password_hasher.h"

#include <QtConcurrent>
#include <sodium.h>

namespace {

QString hashNow(const QByteArray& password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(
            out, password.constData(), static_cast<unsigned long long>(password.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

// A hash of a password nobody knows, checked against when there is no account.
const QByteArray& decoyHash() {
    static const QByteArray decoy = [] {
        QByteArray random(32, '\0');
        randombytes_buf(random.data(), static_cast<size_t>(random.size()));
        return hashNow(random.toBase64()).toLatin1();
    }();
    return decoy;
}

} // namespace

namespace PasswordHasher {

QFuture<QString> hash(QString password) {
    return QtConcurrent::run(
        [password = std::move(password)] { return hashNow(password.toUtf8()); });
}

QFuture<bool> verify(QString password, QString hash) {
    return QtConcurrent::run([password = std::move(password), hash = std::move(hash)] {
        const QByteArray utf8 = password.toUtf8();
        const bool real = hash.startsWith(QLatin1String("$argon2id$"));
        const QByteArray stored = real ? hash.toLatin1() : decoyHash();
        const bool match =
            crypto_pwhash_str_verify(stored.constData(), utf8.constData(),
                                     static_cast<unsigned long long>(utf8.size())) == 0;
        return real && match;
    });
}

} // namespace PasswordHasher
