/*
 * Picks the engine for a URL's kind; any kind but PostgreSQL gets SQLite.
 */
#include "sql_engine.h"

std::unique_ptr<SqlEngine> sqlEngineFor(DatabaseUrl::Engine engine) {
    switch (engine) {
    case DatabaseUrl::Engine::PostgreSQL:
        return makePostgresEngine();
    case DatabaseUrl::Engine::SQLite:
        break;
    }
    return makeSqliteEngine();
}
