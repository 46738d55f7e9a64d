#pragma once

#include <QMetaType>
#include <QString>

enum class GameMode { local, localBot, online };
enum class MatchmakingStatus { idle, searching, matched, cancelled };
enum class DrawOfferPhase { none, incoming, outgoing };
enum class MoveResult { accepted, rejected };
enum class MoveSoundKind { move, capture };
Q_DECLARE_METATYPE(MoveSoundKind)

// The words QML sees for the enumerations: "local", "localBot", "online"; "idle", "searching",
// "matched", "cancelled"; "none", "incoming", "outgoing"; "accepted", "rejected"; "move",
// "capture".
QString wordOf(GameMode mode);
QString wordOf(MatchmakingStatus status);
QString wordOf(DrawOfferPhase phase);
QString wordOf(MoveResult result);
QString wordOf(MoveSoundKind kind);
