/*
 * Builds one connection's stores, then gives its Database the settings' statement delay.
 */
#include "storage.h"

Storage::Storage(const StorageSettings& settings)
    : db(settings.database), sessions(db, settings.signingSecret, settings.refreshGraceMs),
      reports(db, settings.usageRows) {
    db.setStatementDelay(settings.statementDelay);
}
