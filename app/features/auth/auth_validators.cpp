/*
 * Field checks for the account forms, each returning the error text, or an empty string when the
 * value passes.
 */
#include "features/auth/auth_validators.h"

#include <QRegularExpression>

QString AuthValidators::requiredField(const QString& value, const QString& message) {
    return value.trimmed().isEmpty() ? message : QString();
}

QString AuthValidators::email(const QString& value, const QString& invalidMessage,
                              const QString& requiredMessage) {
    // Case-sensitive ASCII classes on purpose: accented letters are not accepted.
    static const QRegularExpression kEmailPattern(
        QStringLiteral("^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$"));
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) return requiredMessage;
    return kEmailPattern.match(trimmed).hasMatch() ? QString() : invalidMessage;
}
