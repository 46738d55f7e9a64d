#pragma once

#include <QByteArray>
#include <sodium.h>

// Makes a throw-away publisher key pair and minisign signatures with it, so the tests never rely
// on a stored secret key.
class MinisignWriter {
public:
    MinisignWriter() {
        if (sodium_init() < 0) qFatal("libsodium failed to start");
        crypto_sign_keypair(m_public, m_secret);
        randombytes_buf(m_keyId, sizeof m_keyId);
    }

    // The publisher key as the build setting holds it: the base64 line of a minisign public key.
    QByteArray publicKeyLine() const {
        return ("Ed" + bytes(m_keyId, sizeof m_keyId) + bytes(m_public, sizeof m_public))
            .toBase64();
    }

    // A prehashed ("ED") signature file for `content` with this trusted comment.
    QByteArray sign(const QByteArray& content, const QByteArray& trustedComment) const {
        unsigned char hash[crypto_generichash_BYTES_MAX];
        crypto_generichash(hash, sizeof hash,
                           reinterpret_cast<const unsigned char*>(content.data()),
                           size_t(content.size()), nullptr, 0);
        const QByteArray signature = detached(bytes(hash, sizeof hash));
        const QByteArray global = detached(signature + trustedComment);
        return "untrusted comment: signature from a test key\n" +
               ("ED" + bytes(m_keyId, sizeof m_keyId) + signature).toBase64() +
               "\ntrusted comment: " + trustedComment + "\n" + global.toBase64() + "\n";
    }

private:
    static QByteArray bytes(const unsigned char* data, size_t size) {
        return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    }
    QByteArray detached(const QByteArray& message) const {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr,
                             reinterpret_cast<const unsigned char*>(message.data()),
                             size_t(message.size()), m_secret);
        return bytes(signature, sizeof signature);
    }

    unsigned char m_public[crypto_sign_PUBLICKEYBYTES];
    unsigned char m_secret[crypto_sign_SECRETKEYBYTES];
    unsigned char m_keyId[8];
};
