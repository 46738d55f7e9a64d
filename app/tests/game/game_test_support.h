#pragma once

#include "chess/game.h"
#include "features/game/game_controller.h"

#include <QList>
#include <QObject>
#include <QStringList>

// The FEN after playing `moves` (UCI) from the start.
inline QString fenAfter(const QStringList& moves) {
    chess::Game game;
    for (const QString& move : moves)
        game.makeMove(move.toStdString());
    return QString::fromStdString(game.fen());
}

// Every move sound and every change the controller delivers.
struct ControllerRecorder {
    QList<MoveSoundKind> sounds;
    int changes = 0;

    explicit ControllerRecorder(GameController& controller) {
        QObject::connect(&controller, &GameController::moveSounds,
                         [this](MoveSoundKind kind) { sounds.append(kind); });
        QObject::connect(&controller, &GameController::changes, [this] { ++changes; });
    }
};
