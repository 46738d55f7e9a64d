/*
 * Serves the rows built by analysisMoveRows to QML, each row a QVariantMap whose keys the roles
 * read through kRoleKeys. setRows compares the new list with the held one and announces only rows
 * that changed, were added or were removed; countChanged fires only when the length changes.
 */
#include "features/analysis/analysis_move_list_model.h"

namespace {

// Ordered as the Role enum from PlyRole, so role − PlyRole indexes the key.
const char* const kRoleKeys[] = {"ply",    "number",         "san",    "mark",
                                 "symbol", "accessibleName", "current"};

} // namespace

int AnalysisMoveListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AnalysisMoveListModel::data(const QModelIndex& index, int role) const {
    // A role outside PlyRole..CurrentRole would index past kRoleKeys, so it gets an empty
    // QVariant.
    if (!index.isValid() || index.row() >= m_rows.size() || role < PlyRole || role > CurrentRole)
        return {};
    return m_rows[index.row()].toMap().value(QString::fromLatin1(kRoleKeys[role - PlyRole]));
}

QHash<int, QByteArray> AnalysisMoveListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int role = PlyRole; role <= CurrentRole; ++role)
        names.insert(role, kRoleKeys[role - PlyRole]);
    return names;
}

void AnalysisMoveListModel::setRows(const QVariantList& rows) {
    const qsizetype common = std::min(rows.size(), m_rows.size());
    // Rows the two lists share first: changed in place.
    for (qsizetype i = 0; i < common; ++i) {
        // QVariant compares the maps by value, so an unchanged row emits nothing.
        if (rows[i] == m_rows[i]) continue;
        m_rows[i] = rows[i];
        emit dataChanged(index(int(i)), index(int(i)));
    }
    // Example: with 5 rows held, 7 given inserts rows 5–6, and 3 given removes rows 3–4.
    if (rows.size() > m_rows.size()) {
        beginInsertRows({}, int(m_rows.size()), int(rows.size()) - 1);
        m_rows.append(rows.mid(m_rows.size()));
        endInsertRows();
        emit countChanged();
    } else if (rows.size() < m_rows.size()) {
        beginRemoveRows({}, int(rows.size()), int(m_rows.size()) - 1);
        m_rows.resize(rows.size());
        endRemoveRows();
        emit countChanged();
    }
}
