/*
 * Turns lobby settings into shown text and groups for QML: opponent kinds into names and
 * descriptions, time-control presets such as "3+2" into minutes, tooltips and tempo groups, and
 * bot levels into a name and an approximate rating. Texts in the tables are marked with
 * QT_TRANSLATE_NOOP under the MatchmakingPanelLabels context and translated only when read, so
 * each call uses the current language. Out-of-range levels and unreadable presets fall back to
 * fixed values rather than failing.
 */
#include "matchmaking_panel_labels.h"

#include "services/settings/app_settings.h"

#include <QVariantMap>
#include <climits>
#include <cmath>

namespace {

struct BotLevelInfo {
    const char* label;
    int rating;
};

// Indexed by level minus one: level 4 gives "Intermediate" and 1300.
constexpr BotLevelInfo kBotLevels[] = {
    {QT_TRANSLATE_NOOP("MatchmakingPanelLabels", "Beginner"), 400},
    {QT_TRANSLATE_NOOP("MatchmakingPanelLabels", "Novice"), 700},
    {QT_TRANSLATE_NOOP("MatchmakingPanelLabels", "Casual"), 1000},
    {QT_TRANSLATE_NOOP("MatchmakingPanelLabels", "Intermediate"), 1300},
    {QT_TRANSLATE_NOOP("MatchmakingPanelLabels", "Advanced"), 1600},
    {QT_TRANSLATE_NOOP("MatchmakingPanelLabels", "Expert"), 1900},
    {QT_TRANSLATE_NOOP("MatchmakingPanelLabels", "Master"), 2200},
};

const BotLevelInfo& levelInfo(int level) {
    // Levels outside 1 to 7, 0 included, fall back to the Casual entry at index 2.
    if (level < 1 || level > 7) return kBotLevels[2];
    return kBotLevels[level - 1];
}

int leadingInteger(const QString& text) {
    bool ok = false;
    // The whole trimmed text must be an integer: " 3 " gives 3, while "3m" or an empty text give
    // 0.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The texts marked above, looked up at run time.
QString translated(const char* text) {
    return QCoreApplication::translate("MatchmakingPanelLabels", text);
}

} // namespace

int presetMinutes(const QString& preset) {
    // The part before the first '+', or the whole text when there is none: "10+5" gives 10 and
    // "15" gives 15.
    return leadingInteger(preset.section(u'+', 0, 0));
}

std::pair<int, int> nearRatingBounds(double rating) {
    // std::lround rounds halves away from zero: 1499.5 gives 1500 and the window 1350 to 1650.
    const int rounded = static_cast<int>(std::lround(rating));
    return {rounded - 150, rounded + 150};
}

QString MatchmakingPanelLabels::opponent(const QString& kind) {
    if (kind == QLatin1String("any")) return tr("Anyone");
    if (kind == QLatin1String("human")) return tr("Human");
    if (kind == QLatin1String("bot")) return tr("Bot");
    return kind;
}

QString MatchmakingPanelLabels::opponentDescription(const QString& kind) {
    if (kind == QLatin1String("human"))
        return tr("Waits for a real player. You can cancel any time.");
    if (kind == QLatin1String("bot")) return tr("Starts a game against the bot right away.");
    // Any kind other than human or bot, "any" included, gets the pairing description.
    return tr("Pairs you with a waiting player, otherwise a bot.");
}

QString MatchmakingPanelLabels::timeControlTooltip(const QString& preset) {
    const int minutes = presetMinutes(preset);
    // Without a '+' the increment is 0; "3+2" gives 3 and 2 and the tooltip with the increment,
    // while "3+0" or "3+x" give the one without.
    const int increment = preset.contains(u'+') ? leadingInteger(preset.section(u'+', 1, 1)) : 0;
    if (increment > 0)
        //: A time control's tooltip: %1 minutes on the clock, %2 seconds added per move.
        return tr("%1 min + %2 sec per move").arg(minutes).arg(increment);
    //: A time control's tooltip: %1 minutes on the clock and nothing added per move.
    return tr("%1 min, no increment").arg(minutes);
}

QVariantList MatchmakingPanelLabels::tempoGroups() {
    struct Group {
        const char* key;
        const char* label;
        const char* icon;
        int below;
    };
    // Each group takes presets from the previous group's bound up to just below its own, so the
    // groups never overlap: 2 minutes is Bullet, 3 is Blitz, 10 is Rapid, 30 is Classical; a
    // preset whose minutes cannot be read counts as 0 and lands in Bullet.
    static const Group groups[] = {
        {"bullet", QT_TRANSLATE_NOOP("MatchmakingPanelLabels", "Bullet"), "bolt", 3},
        {"blitz", QT_TRANSLATE_NOOP("MatchmakingPanelLabels", "Blitz"), "flash", 10},
        {"rapid", QT_TRANSLATE_NOOP("MatchmakingPanelLabels", "Rapid"), "timer", 30},
        {"classical", QT_TRANSLATE_NOOP("MatchmakingPanelLabels", "Classical"), "hourglass",
         INT_MAX},
    };
    QVariantList result;
    int from = INT_MIN;
    for (const Group& group : groups) {
        QStringList presets;
        // The settings' list is read again for each group and kept in its own order; a group with
        // no presets is still listed, with an empty list.
        for (const QString& preset : AppSettings::timeControls()) {
            const int minutes = presetMinutes(preset);
            if (minutes >= from && minutes < group.below) presets << preset;
        }
        from = group.below;
        result << QVariantMap{{QStringLiteral("key"), QString::fromLatin1(group.key)},
                              {QStringLiteral("label"), translated(group.label)},
                              {QStringLiteral("icon"), QString::fromLatin1(group.icon)},
                              {QStringLiteral("presets"), presets}};
    }
    return result;
}

QString MatchmakingPanelLabels::botDifficultyLabel(int level) {
    return translated(levelInfo(level).label);
}

int MatchmakingPanelLabels::botApproxRating(int level) {
    return levelInfo(level).rating;
}

QString MatchmakingPanelLabels::botChipText(int level) {
    // The rating comes from the same table as the label, so an out-of-range level reads "Casual ·
    // ~1000".
    return botDifficultyLabel(level) + QStringLiteral(" · ~") +
           QString::number(botApproxRating(level));
}
