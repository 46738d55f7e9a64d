#pragma once

#include "services/move_classification.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <cstdint>
#include <memory>

// What the engine found in one position of a game.
struct PositionEvaluation {
    int index = 0; // 0: the start position, n: after the game's n-th ply
    PositionScore score;
    QString bestMove;         // UCI; empty when the game is over in this position
    QStringList line;         // the principal variation in UCI, the best move first
    int depth = 0;            // plies searched; 0 when the game is over here
    MoveClass moveClass = {}; // of the ply that led here (Good for the start position)
};

// How long the engine looks at each position: up to `maxDepth` plies (0: no depth limit) and
// `budgetMs` milliseconds (0: no time limit), whichever comes first. Both 0: until cancelled.
struct AnalysisBudget {
    int maxDepth = 12;
    qint64 budgetMs = 1000;
};

// Evaluates every position of a game with the full engine, in the background: one position
// after another on a worker thread of its own, the results delivered here on the object's
// thread, in order. A new game, `cancel` or destruction stops the run at once (the engine
// search in progress included); nothing of a stopped run arrives afterwards. It runs beside the
// bot's queue of moves: ZahakAnalyse takes its position as an argument and leaves the position
// set for the bot alone. Each move's judgement compares the positions before and after it.
class GameAnalysis : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
    Q_PROPERTY(int done READ done NOTIFY progressChanged)
    Q_PROPERTY(int total READ total NOTIFY progressChanged)

public:
    explicit GameAnalysis(AnalysisBudget budget = {}, QObject* parent = nullptr);
    ~GameAnalysis() override;

    // Starts analysing the game from `startFen` (empty: the standard start) through `uciMoves`,
    // stopping any run in progress. Fails (signal `failed`) without an engine that analyses, for
    // a FEN the rules refuse or for a move that is not legal where it is played.
    void analyse(const QString& startFen, const QStringList& uciMoves);
    void cancel();

    bool isRunning() const { return m_run != nullptr; }
    int done() const { return m_done; }
    int total() const { return m_total; }

signals:
    void positionEvaluated(const PositionEvaluation& evaluation);
    void progressChanged(int done, int total);
    void finished();
    void failed(const QString& message);
    void runningChanged();

private:
    struct Run;
    struct Job;

    void deliver(const std::shared_ptr<Run>& run, PositionEvaluation evaluation);
    void stop(const QString& failure);

    AnalysisBudget m_budget;
    std::shared_ptr<Run> m_run;
    PositionScore m_previousScore;
    int m_done = 0;
    int m_total = 0;
    // One worker: a new run starts only once the one it replaced has stopped.
    QThreadPool m_workers;
};
