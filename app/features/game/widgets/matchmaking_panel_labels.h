#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <utility>

// The lobby's wording and groupings: opponent kinds, bot levels, time-control groups and
// tooltips, and the rating window of a "near my level" search. `MatchmakingPanelLabels` in QML.
class MatchmakingPanelLabels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "Anyone", "Human", "Bot" for "any", "human", "bot"; any other word as it is.
    Q_INVOKABLE static QString opponent(const QString& kind);
    Q_INVOKABLE static QString opponentDescription(const QString& kind);
    // "3 min + 2 sec per move", "5 min, no increment".
    Q_INVOKABLE static QString timeControlTooltip(const QString& preset);
    // The presets by tempo: a list of { key, label, icon, presets }, in the order Bullet, Blitz,
    // Rapid, Classical.
    Q_INVOKABLE static QVariantList tempoGroups();
    // "Beginner" … "Master" for the levels 1 to 7; "Casual" outside them.
    Q_INVOKABLE static QString botDifficultyLabel(int level);
    // 400 … 2200 for the levels 1 to 7; 1000 outside them.
    Q_INVOKABLE static int botApproxRating(int level);
    // The chip text: "Intermediate · ~1300".
    Q_INVOKABLE static QString botChipText(int level);
};

// The minutes of a preset: the integer before "+", 0 when it is not one.
int presetMinutes(const QString& preset);

// The rating window of a near search: the rating rounded (halves away from zero) ± 150.
std::pair<int, int> nearRatingBounds(double rating);
