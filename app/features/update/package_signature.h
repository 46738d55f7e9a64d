#pragma once

#include <QByteArray>
#include <QString>

// Checks a release package against the publisher's Ed25519 key: a detached signature in minisign
// format over the BLAKE2b-512 hash of the whole file ("ED"), whose signed trusted comment names
// the release version as "version:<version>", so an older signed package cannot pass for the new
// release.
namespace PackageSignature {

// The publisher key: the base64 line of a minisign public key ("Ed", key id, 32-byte key), alone
// or with its comment line.
bool verifyFile(const QString& filePath, const QByteArray& signatureText,
                const QString& publisherKey, const QString& expectedVersion);

} // namespace PackageSignature
