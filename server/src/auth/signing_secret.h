#pragma once

#include <QByteArray>
#include <QString>

// The key that signs access tokens: 32 random bytes kept in `filePath` (created with mode 0600 on
// first start, read afterwards). Throws std::runtime_error when the file cannot be read or made.
QByteArray loadOrCreateSigningSecret(const QString& filePath);
