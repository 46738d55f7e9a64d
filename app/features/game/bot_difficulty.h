#pragma once

#include <QString>

class BotDifficulty {
public:
    // Whether a bot may be the opponent of a search for this opponent kind: "bot" and "any".
    static bool opponentAllowsBot(const QString& opponentKind) {
        return opponentKind == QStringLiteral("bot") || opponentKind == QStringLiteral("any");
    }
};
