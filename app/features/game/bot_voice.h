#pragma once

#include "features/game/bot_persona.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the bot says: three lines per mood in English and in Turkish. The language is given by
// the caller (the active localisation), so the pools live here rather than in the translations.
class BotVoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The line's text; `language` "tr" (or "tr_TR", …) gives Turkish, anything else English.
    static QString line(const BotLine& line, const QString& language);

    // For the side panel: the bot's line for a bot game (the bot plays Black) in `language`.
    Q_INVOKABLE static QString lineFor(const QString& result, const QStringList& sanMoves,
                                       const QString& language);
    // The identity of that line (mood × 3 + variant), so the bubble animates only a new one.
    Q_INVOKABLE static int lineIdFor(const QString& result, const QStringList& sanMoves);
};
