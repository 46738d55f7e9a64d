#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The analysis board's move list as a model, one row per move (see analysisMoveRows for the
// roles). Taking new rows changes only the rows that differ, so an evaluation that arrives
// redraws the one or two moves it judges, not the whole list.
class AnalysisMoveListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by AnalysisBoard")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        PlyRole = Qt::UserRole + 1,
        NumberRole,
        SanRole,
        MarkRole,
        SymbolRole,
        AccessibleNameRole,
        CurrentRole
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QVariantList& rows);
    // The row of the list, as analysisMoveRows gives it.
    Q_INVOKABLE QVariantMap row(int index) const { return m_rows.value(index).toMap(); }

signals:
    void countChanged();

private:
    QVariantList m_rows;
};
