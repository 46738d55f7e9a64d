#include "signing_secret.h"

#include <QFile>
#include <QSaveFile>
#include <sodium.h>
#include <stdexcept>

namespace {
constexpr qsizetype secretSize = 32;
}

QByteArray loadOrCreateSigningSecret(const QString& filePath) {
    QFile existing(filePath);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the signing secret");
        const QByteArray secret = existing.readAll();
        if (secret.size() != secretSize)
            throw std::runtime_error("the signing secret file is damaged");
        existing.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return secret;
    }
    QByteArray secret(secretSize, '\0');
    randombytes_buf(secret.data(), static_cast<size_t>(secret.size()));
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot create the signing secret");
    // Narrow the permissions before a byte of the secret is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(secret) != secret.size() || !file.commit())
        throw std::runtime_error("cannot write the signing secret");
    return secret;
}
