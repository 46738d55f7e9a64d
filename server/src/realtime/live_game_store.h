#pragma once

#include "realtime/live_game.h"

#include <optional>
#include <vector>

class Database;

// The games in progress, kept so that they carry on after the service restarts. A game is
// written after each move and removed when it ends.
class LiveGameStore {
public:
    // Applies the live games' migrations. Throws DatabaseError.
    explicit LiveGameStore(Database& db);

    // Writes the games in one transaction, replacing their earlier rows.
    void save(const std::vector<LiveGameSnapshot>& games);
    void remove(const QString& id);
    std::vector<LiveGameSnapshot> loadAll();
    std::optional<LiveGameSnapshot> load(const QString& id);

private:
    std::vector<LiveGameSnapshot> select(const QString& where, const QVariantList& values);

    Database& m_db;
};
