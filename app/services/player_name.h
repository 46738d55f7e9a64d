#pragma once

#include <QCoreApplication>
#include <QString>

// How a player's name is shown wherever it appears (player card, history, review, leaderboard):
// a guest account's username "guest_34834239" reads "Guest 34834239", the service's bot ("Bot"
// in its records) reads "Brevane Bot" as on the game screen; every other username is shown as it
// is. Follows the active translation.
class PlayerName {
    Q_DECLARE_TR_FUNCTIONS(PlayerName)

public:
    static QString shown(const QString& username);
};
