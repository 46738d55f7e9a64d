/*
 * Files each failure under a "who: check" key, keeping the first detail and a count, and prints
 * the keys in the order they first failed.
 */
#include "soak_ledger.h"

void SoakLedger::fail(const QString& who, const QString& check, const QString& detail) {
    const QString key = who + QStringLiteral(": ") + check;
    Failure& failure = m_failures[key];
    // QMap iterates by key, so m_order keeps the first-failure order.
    if (failure.times++ == 0) {
        failure.detail = detail;
        m_order.append(key);
    }
}

QStringList SoakLedger::failures() const {
    QStringList lines;
    for (const QString& key : m_order) {
        const Failure& failure = m_failures[key];
        QString line = QStringLiteral("FAIL %1 — %2").arg(key, failure.detail);
        if (failure.times > 1) line += QStringLiteral(" (%1 times)").arg(failure.times);
        lines.append(line);
    }
    return lines;
}
