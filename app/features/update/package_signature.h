#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Checks a release package against the publisher's Ed25519 key: a detached signature in minisign
// format over the BLAKE2b-512 hash of the whole file ("ED"), whose signed trusted comment names
// the release version as "version:<version>", so an older signed package cannot pass for the new
// release.
namespace PackageSignature {

// The publisher key: the base64 line of a minisign public key ("Ed", key id, 32-byte key), alone
// or with its comment line.
//
// The package is read once, from its start to its end. With `copy`, every byte read is written
// to it as well, so the copy holds exactly the bytes that were checked, whatever happens to the
// package afterwards. A failed read or write of the copy throws std::runtime_error.
bool verify(QIODevice& package, const QByteArray& signatureText, const QString& publisherKey,
            const QString& expectedVersion, QIODevice* copy = nullptr);

} // namespace PackageSignature
