/*
 * Maps each game enumeration to the word QML reads for it, one function per type. The three
 * switch-based functions return an empty text for a value outside their listed cases, such as an
 * integer cast into the type.
 */
#include "features/game/game_enums.h"

QString wordOf(GameMode mode) {
    switch (mode) {
    case GameMode::local:
        return QStringLiteral("local");
    case GameMode::localBot:
        return QStringLiteral("localBot");
    case GameMode::online:
        return QStringLiteral("online");
    }
    return {};
}

QString wordOf(MatchmakingStatus status) {
    switch (status) {
    case MatchmakingStatus::idle:
        return QStringLiteral("idle");
    case MatchmakingStatus::searching:
        return QStringLiteral("searching");
    case MatchmakingStatus::matched:
        return QStringLiteral("matched");
    case MatchmakingStatus::cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

QString wordOf(DrawOfferPhase phase) {
    switch (phase) {
    case DrawOfferPhase::none:
        return QStringLiteral("none");
    case DrawOfferPhase::incoming:
        return QStringLiteral("incoming");
    case DrawOfferPhase::outgoing:
        return QStringLiteral("outgoing");
    }
    return {};
}

QString wordOf(MoveResult result) {
    // Only accepted is tested, so any other value, even one cast from an out-of-range number,
    // reads as "rejected".
    return result == MoveResult::accepted ? QStringLiteral("accepted") : QStringLiteral("rejected");
}

QString wordOf(MoveSoundKind kind) {
    return kind == MoveSoundKind::capture ? QStringLiteral("capture") : QStringLiteral("move");
}
