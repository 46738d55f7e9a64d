#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

// One player's view of an online game it saw end.
struct FinishedOnlineGame {
    QString gameId;
    QString player;     // the soak player's name
    qint64 userId = 0;  // the player's account when the game ended
    QString opponent;   // a soak player's name, or "bot"
    int playerSide = 0; // 0 White, 1 Black
    int botLevel = 0;   // the level asked for, bot games only
    QString result;     // "1-0", "0-1", "1/2-1/2"
    QStringList moves;  // UCI, as the service confirmed them
    bool opponentDeletedAccount = false;
};

// What the day did and what went wrong: the players and the fault injector write here, the
// checks read it. A failure names the player (or "service"/"bot") and the check.
class SoakLedger {
public:
    void fail(const QString& who, const QString& check, const QString& detail);
    // Failures as printable lines: the first detail of each (who, check) and how often it came.
    QStringList failures() const;

    void count(const QString& figure, int by = 1) { m_figures[figure] += by; }
    int figure(const QString& name) const { return m_figures.value(name); }
    const QMap<QString, int>& figures() const { return m_figures; }

    std::vector<FinishedOnlineGame> onlineGames;
    // Client game ids of the offline games each player finished.
    QMap<QString, QStringList> offlineGames;

private:
    struct Failure {
        QString detail;
        int times = 0;
    };
    QMap<QString, Failure> m_failures; // key: "who: check"
    QStringList m_order;
    QMap<QString, int> m_figures;
};
