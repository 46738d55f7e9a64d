#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The field rules of the account forms. Each yields the error text, or "" when the value passes.
class AuthValidators : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Present and not blank after trimming.
    Q_INVOKABLE static QString requiredField(const QString& value, const QString& message);
    // Trimmed: empty → `requiredMessage`; not an address by the pattern → `invalidMessage`.
    Q_INVOKABLE static QString email(const QString& value, const QString& invalidMessage,
                                     const QString& requiredMessage);
};
