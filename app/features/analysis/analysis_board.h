#pragma once

#include "features/analysis/analysis_line.h"
#include "features/analysis/analysis_move_list_model.h"
#include "features/analysis/analysis_move_rows.h"
#include "services/game_analysis.h"
#include "widgets/board/board_view_state_value.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The analysis board: a game or position read from a PGN or FEN, shown at any ply, while the
// engine evaluates every position of the line in the background at full strength. It gives the
// views the board, the move list with each move's judgement, the evaluation and its graph, the
// engine's best move and the progress; moves played on the board start a line of the player's
// own, which the engine follows. Closing the screen (destroying the board) stops the engine.
class AnalysisBoard : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(BoardViewStateValue boardViewState READ boardViewState NOTIFY changed)
    Q_PROPERTY(QVariantList boardMoves READ boardMoves NOTIFY changed)
    Q_PROPERTY(bool flipped READ flipped NOTIFY changed)
    Q_PROPERTY(int ply READ ply NOTIFY changed)
    Q_PROPERTY(int length READ length NOTIFY changed)
    Q_PROPERTY(bool canBack READ canBack NOTIFY changed)
    Q_PROPERTY(bool canForward READ canForward NOTIFY changed)
    Q_PROPERTY(bool offGame READ offGame NOTIFY changed)
    // "White – Black" from the game's tags, empty without them.
    Q_PROPERTY(QString players READ players NOTIFY changed)
    Q_PROPERTY(QString fen READ fen NOTIFY changed)

    // One row per move of the line (see analysisMoveRows).
    Q_PROPERTY(AnalysisMoveListModel* moveList READ moveList CONSTANT)
    // White's expected score (0 to 1) in every position of the line, −1 where not yet known.
    Q_PROPERTY(QVariantList graphPoints READ graphPoints NOTIFY changed)

    // The shown position's evaluation.
    Q_PROPERTY(bool evaluated READ evaluated NOTIFY changed)
    Q_PROPERTY(QString evaluationText READ evaluationText NOTIFY changed)
    Q_PROPERTY(QString spokenEvaluation READ spokenEvaluationText NOTIFY changed)
    // White's share of the evaluation bar (0.5 until known).
    Q_PROPERTY(double whiteShare READ whiteShare NOTIFY changed)
    // The engine's best move as squares 0 (a8) to 63 (h1); −1 without one.
    Q_PROPERTY(int bestMoveFrom READ bestMoveFrom NOTIFY changed)
    Q_PROPERTY(int bestMoveTo READ bestMoveTo NOTIFY changed)
    // The best line in SAN ("Nf3 Nc6 Bb5"), and the spoken best move.
    Q_PROPERTY(QString bestLine READ bestLine NOTIFY changed)
    Q_PROPERTY(QString spokenBestMove READ spokenBestMove NOTIFY changed)
    Q_PROPERTY(int depth READ depth NOTIFY changed)

    // The engine at work: positions of the line evaluated, of how many.
    Q_PROPERTY(bool analysing READ analysing NOTIFY changed)
    Q_PROPERTY(int evaluatedCount READ evaluatedCount NOTIFY changed)
    Q_PROPERTY(int positionCount READ positionCount NOTIFY changed)
    // Why the engine does not analyse (no engine library, an engine failure); empty otherwise.
    Q_PROPERTY(QString engineMessage READ engineMessage NOTIFY changed)

    // Why the last text given could not be read ("Line 3: illegal move Nf6"), and its line.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(int errorLine READ errorLine NOTIFY changed)

public:
    explicit AnalysisBoard(QObject* parent = nullptr);
    explicit AnalysisBoard(AnalysisBudget budget, QObject* parent = nullptr);

    // Reads a PGN (its first game) or a FEN and shows it from the start, analysing it; false,
    // with the board unchanged and `errorText` set, when the text cannot be read.
    Q_INVOKABLE bool load(const QString& text);
    // The same for a file (a local URL), read as UTF-8.
    Q_INVOKABLE bool loadFile(const QUrl& url);

    Q_INVOKABLE void goTo(int ply);
    Q_INVOKABLE void back() { goTo(m_line.ply() - 1); }
    Q_INVOKABLE void forward() { goTo(m_line.ply() + 1); }
    Q_INVOKABLE void first() { goTo(0); }
    Q_INVOKABLE void last() { goTo(m_line.length()); }
    // A move made on the board (squares, promotion letter or empty); false when not legal.
    Q_INVOKABLE bool playMove(int from, int to, const QString& promotion);
    Q_INVOKABLE void backToGame();
    Q_INVOKABLE void flip();

    BoardViewStateValue boardViewState() const;
    QVariantList boardMoves() const;
    bool flipped() const { return m_flipped; }
    int ply() const { return m_line.ply(); }
    int length() const { return m_line.length(); }
    bool canBack() const { return m_line.ply() > 0; }
    bool canForward() const { return m_line.ply() < m_line.length(); }
    bool offGame() const { return m_line.offGame(); }
    QString players() const;
    QString fen() const { return m_line.fenAt(m_line.ply()); }
    AnalysisMoveListModel* moveList() { return &m_moveList; }
    QVariantList graphPoints() const;
    bool evaluated() const { return shown() != nullptr; }
    QString evaluationText() const;
    QString spokenEvaluationText() const;
    double whiteShare() const;
    int bestMoveFrom() const;
    int bestMoveTo() const;
    QString bestLine() const;
    QString spokenBestMove() const;
    int depth() const;
    bool analysing() const { return m_analysis.isRunning(); }
    int evaluatedCount() const;
    int positionCount() const { return m_line.length() + 1; }
    const QString& engineMessage() const { return m_engineMessage; }
    const QString& errorText() const { return m_errorText; }
    int errorLine() const { return m_errorLine; }

signals:
    void changed();

private:
    // The evaluation of position n of the line, or none yet.
    const PositionEvaluation* evaluationAt(int n) const;
    const PositionEvaluation* shown() const { return evaluationAt(m_line.ply()); }
    // Starts the engine at the line's first position without an evaluation; nothing to do when
    // all are known.
    void analyseMissing();
    void onEvaluated(const PositionEvaluation& evaluation);
    void setError(int line, const QString& text);
    // The move list follows the line and the evaluations, then the views are told.
    void update();

    GameAnalysis m_analysis;
    AnalysisLine m_line;
    EvaluationCache m_cache;
    AnalysisMoveListModel m_moveList;
    // The positions of the run in progress, by the index the run gives them.
    QStringList m_runFens;
    bool m_flipped = false;
    QString m_white;
    QString m_black;
    QString m_engineMessage;
    QString m_errorText;
    int m_errorLine = 0;
};
