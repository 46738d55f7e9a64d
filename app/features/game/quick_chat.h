#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The quick-chat codes of an online game, in the order of the chips, and their labels (the same
// in every language).
class QuickChat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList codes READ codes CONSTANT)

public:
    using QObject::QObject;

    static const QStringList& codes();
    // The chip label of a code; a code outside the list is shown as itself.
    Q_INVOKABLE static QString labelFor(const QString& code);
    // The newest `count` messages, oldest first, as the panel lists them.
    Q_INVOKABLE static QStringList newest(const QStringList& messages, int count = 8);
};
