#pragma once

#include "features/auth/account_session.h"
#include "services/game_history_service.h"
#include "services/position_viewer.h"
#include "widgets/board/board_view_state_value.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class Clipboard;

// The review board of a finished game from the history: the game fetched from the service by its
// id, the board after any of its moves (from the player's side), the move list with the move
// shown, and the game as PGN and the shown position as FEN to copy or save. Holds its own
// history service and closes it when it goes away.
class GameReviewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AccountSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // "White name – Black name" and "3+0 · blitz · Win · checkmate".
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(BoardViewStateValue boardState READ boardState NOTIFY changed)
    // As the game's move list: see moveListRows.
    Q_PROPERTY(QVariantList moveRows READ moveRows NOTIFY changed)
    Q_PROPERTY(int moveCount READ moveCount NOTIFY changed)
    Q_PROPERTY(int shownPly READ shownPly NOTIFY changed)
    Q_PROPERTY(bool canViewBack READ canViewBack NOTIFY changed)
    Q_PROPERTY(bool canViewForward READ canViewForward NOTIFY changed)
    Q_PROPERTY(QString viewingText READ viewingText NOTIFY changed)
    Q_PROPERTY(QString pgn READ pgn NOTIFY changed)
    Q_PROPERTY(QString fen READ fen NOTIFY changed)
    // A file name to offer when saving: "brevane-2026-12-17-alice-vs-bob.pgn", and that name in
    // the user's documents folder.
    Q_PROPERTY(QString suggestedFileName READ suggestedFileName NOTIFY changed)
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile NOTIFY changed)

public:
    explicit GameReviewState(QObject* parent = nullptr);
    ~GameReviewState() override;

    AccountSession* session() const { return m_session; }
    void setSession(AccountSession* session);
    // The clipboard to copy to; the platform's by default.
    void setClipboard(Clipboard* clipboard) { m_clipboard = clipboard; }

    bool loading() const { return m_loading; }
    QString errorText() const { return m_failure; }
    bool loaded() const { return m_record.has_value(); }
    QString title() const;
    QString subtitle() const;
    BoardViewStateValue boardState() const;
    QVariantList moveRows() const;
    int moveCount() const { return m_viewer.plyCount(); }
    int shownPly() const { return m_ply; }
    bool canViewBack() const { return m_ply > 0; }
    bool canViewForward() const { return m_ply < moveCount(); }
    QString viewingText() const;
    QString pgn() const { return m_pgn; }
    QString fen() const;
    QString suggestedFileName() const;
    QUrl suggestedFile() const;

    // Fetches the game with the session's token and shows its last position.
    Q_INVOKABLE void open(const QString& gameId);
    QCoro::Task<void> openTask(QString gameId);
    Q_INVOKABLE void viewPly(int ply);
    Q_INVOKABLE void viewBack() { viewPly(m_ply - 1); }
    Q_INVOKABLE void viewForward() { viewPly(m_ply + 1); }
    Q_INVOKABLE void viewStart() { viewPly(0); }
    Q_INVOKABLE void viewEnd() { viewPly(moveCount()); }
    Q_INVOKABLE void copyPgn();
    Q_INVOKABLE void copyFen();
    // Writes the PGN to a local file; false, with a notice, when it cannot be written.
    Q_INVOKABLE bool savePgn(const QUrl& file);

signals:
    void sessionChanged();
    void changed();
    // A short message for the bottom of the screen.
    void notice(const QString& text);

private:
    QPointer<AccountSession> m_session;
    std::shared_ptr<services::GameHistoryService> m_service;
    Clipboard* m_clipboard = nullptr;
    bool m_loading = false;
    QString m_failure;
    std::optional<services::GameRecord> m_record;
    PositionViewer m_viewer;
    QStringList m_san;
    int m_ply = 0;
    QString m_pgn;
    int m_loadId = 0; // only the latest open's answer is applied
};
