/*
 * Checks a detached signature in its prehashed form. The publisher key is parsed, then the
 * four-line signature text, and then the package is hashed with BLAKE2b-512 while it streams,
 * optionally into a copy. The signature is checked over that hash, the global signature over the
 * signature plus the trusted comment, and finally the comment must name the expected version.
 * Every parse or check failure returns false, and only a failed read of the package or a failed
 * write of the copy throws.
 */
#include "features/update/package_signature.h"

#include <QIODevice>
#include <QList>
#include <sodium.h>
#include <stdexcept>

namespace PackageSignature {

namespace {

// The decoded key is 2 + 8 + 32 = 42 bytes and the decoded signature block 2 + 8 + 64 = 74 bytes.
constexpr int kKeyIdSize = 8;

std::optional<QByteArray> fromBase64(const QByteArray& text) {
    auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    return result.decoded;
}

struct PublicKey {
    QByteArray keyId;
    QByteArray key;
};

std::optional<PublicKey> parsePublicKey(const QString& text) {
    QString line;
    // The last line that is neither empty nor a comment wins, so a key given alone or after its
    // comment line both parse. With no such line, the empty text fails the size check.
    for (const QString& candidate : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString trimmed = candidate.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1String("untrusted comment:")))
            line = trimmed;
    }
    const auto decoded = fromBase64(line.toLatin1());
    if (!decoded || decoded->size() != 2 + kKeyIdSize + int(crypto_sign_PUBLICKEYBYTES))
        return std::nullopt;
    // "Ed" is the public key's tag, whereas the signature block must carry "ED".
    if (!decoded->startsWith("Ed")) return std::nullopt;
    return PublicKey{decoded->mid(2, kKeyIdSize), decoded->mid(2 + kKeyIdSize)};
}

QByteArray blake2bOf(QIODevice& package, QIODevice* copy) {
    // Seeking to 0 makes the hash cover the whole file even when the device sits at its end, for
    // example just after it was written.
    if (!package.seek(0)) throw std::runtime_error("cannot read the package");
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    while (true) {
        const QByteArray chunk = package.read(64 * 1024);
        // An empty read that is not at the end is a read error, not the end of the file.
        if (chunk.isEmpty()) {
            if (!package.atEnd()) throw std::runtime_error("cannot read the package");
            break;
        }
        if (copy && copy->write(chunk) != chunk.size())
            throw std::runtime_error("cannot write the checked copy of the package");
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()),
                                  size_t(chunk.size()));
    }
    QByteArray hash(crypto_generichash_BYTES_MAX, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(hash.data()),
                             size_t(hash.size()));
    return hash;
}

bool verifyDetached(const QByteArray& signature, const QByteArray& message, const QByteArray& key) {
    // The length is checked first because the library reads exactly crypto_sign_BYTES from the
    // pointer.
    return signature.size() == int(crypto_sign_BYTES) &&
           crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char*>(signature.constData()),
               reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()),
               reinterpret_cast<const unsigned char*>(key.constData())) == 0;
}

bool namesVersion(const QByteArray& trustedComment, const QString& version) {
    if (version.isEmpty()) return false;
    const QByteArray wanted = "version:" + version.toUtf8();
    // The version must be a whole field: with the comment "timestamp:1 version:1.2.3", an expected
    // "1.2" builds "version:1.2", which matches no field, so the check fails. simplified() also
    // folds tabs and runs of spaces.
    const QList<QByteArray> fields = trustedComment.simplified().split(' ');
    return std::find(fields.begin(), fields.end(), wanted) != fields.end();
}

} // namespace

bool verify(QIODevice& package, const QByteArray& signatureText, const QString& publisherKey,
            const QString& expectedVersion, QIODevice* copy) {
    // sodium_init returns 1 when the library is already initialised and a negative value only on
    // failure, so calling it on each check is fine.
    if (sodium_init() < 0) return false;
    const auto key = parsePublicKey(publisherKey);
    if (!key) return false;

    QList<QByteArray> lines = signatureText.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    // A trailing "\r" was chopped from each line so CRLF text parses, and lines after the fourth
    // are ignored.
    if (lines.size() < 4 || !lines[0].startsWith("untrusted comment:")) return false;
    const auto signatureBlock = fromBase64(lines[1].trimmed());
    if (!signatureBlock || signatureBlock->size() != 2 + kKeyIdSize + int(crypto_sign_BYTES))
        return false;
    // Only the prehashed form: the package is hashed as it is read, never held whole.
    if (!signatureBlock->startsWith("ED")) return false;
    if (signatureBlock->mid(2, kKeyIdSize) != key->keyId) return false;
    const QByteArray signature = signatureBlock->mid(2 + kKeyIdSize);

    const QByteArray trustedPrefix = "trusted comment: ";
    if (!lines[2].startsWith(trustedPrefix)) return false;
    const QByteArray trustedComment = lines[2].mid(trustedPrefix.size());
    const auto globalSignature = fromBase64(lines[3].trimmed());
    if (!globalSignature) return false;

    const QByteArray hash = blake2bOf(package, copy);
    if (!verifyDetached(signature, hash, key->key)) return false;
    // This second signature binds the trusted comment to the first one, so its version text cannot
    // be altered without the key.
    if (!verifyDetached(*globalSignature, signature + trustedComment, key->key)) return false;
    return namesVersion(trustedComment, expectedVersion);
}

} // namespace PackageSignature
