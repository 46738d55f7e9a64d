/*
 * Loads one finished game for review and serves QML the views of it. open starts a detached
 * coroutine that fetches the record with the session's token, then fills a position viewer, the
 * SAN move list and the PGN, and shows the last move. Every getter derives its value from the
 * record and m_ply, and changed is the one signal for all of them, so both viewPly and a finished
 * load redraw the whole page. Copying and saving act only once a record is loaded and report
 * through notice.
 */
#include "features/history/game_review_state.h"

#include "core/async.h"
#include "features/auth/account_auth_service.h"
#include "features/history/history_screen_state.h"
#include "l10n/app_localizations.h"
#include "platform/clipboard.h"
#include "platform/plugin_registry.h"
#include "services/game_pgn.h"
#include "services/game_presentation.h"
#include "services/move_list_rows.h"
#include "services/player_name.h"
#include "services/token_provider.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

GameReviewState::GameReviewState(QObject* parent)
    : QObject(parent), m_service(std::make_shared<services::GameHistoryService>()),
      m_clipboard(PluginRegistry::instance().clipboard()) {
    // Titles and labels are translated on each read, so a change of language only needs changed
    // re-emitted.
    connect(AppLocalizations::instance(), &AppLocalizations::localeChanged, this,
            &GameReviewState::changed);
}

GameReviewState::~GameReviewState() {
    // The fetch lambda holds its own copy of the service pointer, so the service object can
    // outlive this state; it is closed here all the same.
    m_service->close();
}

void GameReviewState::setSession(AccountSession* session) {
    if (session == m_session) return;
    m_session = session;
    emit sessionChanged();
}

void GameReviewState::open(const QString& gameId) {
    async::detached(openTask(gameId));
}

QCoro::Task<void> GameReviewState::openTask(QString gameId) {
    // Each open takes a new id; an answer arriving after a later open has begun sees a different
    // m_loadId and is dropped.
    const int id = ++m_loadId;
    const QPointer<GameReviewState> self(this);
    m_loading = true;
    m_failure.clear();
    emit changed();
    // Without a session any earlier record stays loaded; only the failure text is set.
    if (!m_session || !m_session->hasSession()) {
        m_loading = false;
        m_failure = HistoryScreenState::tr("Sign in to see match history.");
        emit changed();
        co_return;
    }
    const std::shared_ptr<services::TokenProvider> tokens = m_session->service();
    AppSettings* settings = m_session->settings();
    const QString base = settings ? settings->apiBase() : QString();
    const auto service = m_service;
    // Captures the service pointer, base and id by value so the request does not depend on this
    // frame's locals.
    std::function<QCoro::Task<services::GameRecord>(QString)> send = [service, base,
                                                                      gameId](QString bearer) {
        return service->fetchGame(bearer, gameId, base);
    };
    const std::function<bool(std::exception_ptr)> refused =
        services::isTokenRefusal<services::GameHistoryException>;
    std::optional<services::GameRecord> record;
    QString failure;
    try {
        record = co_await services::withCurrentToken(tokens, std::move(send), refused);
    } catch (const services::GameHistoryException& e) {
        failure = e.text();
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    // After the await the object may be gone (self is null) or a newer open may be running; either
    // way nothing is touched.
    if (!self || id != m_loadId) co_return;
    m_loading = false;
    m_failure = failure;
    // A failed fetch keeps the previous record and ply and shows the failure text beside them.
    if (record) {
        m_record = record;
        m_viewer.setMoves(record->moves);
        m_san = QStringList();
        for (const std::string& san : m_viewer.wholeGame().sanMoves())
            m_san << QString::fromStdString(san);
        // The view starts at the end: for a 40-ply game m_ply is 40 and viewingText reads "Move 40
        // of 40".
        m_ply = m_viewer.plyCount();
        m_pgn = GamePgn::text(*record);
    }
    emit changed();
}

QString GameReviewState::title() const {
    if (!m_record) return {};
    const auto name = [](const QString& n) {
        // An empty name shows as "?".
        return n.isEmpty() ? QStringLiteral("?") : PlayerName::shown(n);
    };
    return name(m_record->whiteName) + QStringLiteral(" – ") + name(m_record->blackName);
}

QString GameReviewState::subtitle() const {
    if (!m_record) return {};
    const services::GameHistoryEntry& entry = m_record->entry;
    QStringList parts;
    for (const QString& part : {entry.timeControl, entry.category})
        if (!part.isEmpty()) parts << part;
    if (!entry.result.isEmpty()) parts << HistoryScreenState::resultLabel(entry.result);
    // An empty end reason is passed as no reason at all, and only a label that reasonLabel returns
    // is added.
    if (const auto reason = GamePresentation::reasonLabel(
            m_record->endReason.isEmpty() ? std::nullopt : std::optional(m_record->endReason)))
        parts << *reason;
    return parts.join(QStringLiteral(" · "));
}

BoardViewStateValue GameReviewState::boardState() const {
    // The player's colour is at the bottom; with no record the board is seen from White.
    const auto bottom = m_record && !m_record->asWhite ? chess::Black : chess::White;
    return BoardViewStateValue(m_viewer.stateAt(m_ply, bottom));
}

QVariantList GameReviewState::moveRows() const {
    return moveListRows(m_san, m_ply, std::nullopt);
}

QString GameReviewState::viewingText() const {
    if (!m_record) return {};
    return tr("Move %1 of %2").arg(m_ply).arg(moveCount());
}

QString GameReviewState::fen() const {
    return m_viewer.fenAt(m_ply);
}

QString GameReviewState::suggestedFileName() const {
    if (!m_record) return QStringLiteral("brevane.pgn");
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]+"));
    const auto part = [](QString text) {
        // Each run of characters other than ASCII letters, digits, '_' and '-' becomes one '_':
        // "Al Bo!" gives "Al_Bo_".
        text = text.replace(unsafe, QStringLiteral("_"));
        return text.isEmpty() ? QStringLiteral("unknown") : text;
    };
    // The first ten characters of startedAt; when it is empty the part and its dash are left out.
    const QString day = m_record->startedAt.left(10);
    return QStringLiteral("brevane-") + (day.isEmpty() ? QString() : day + u'-') +
           part(m_record->whiteName) + QStringLiteral("-vs-") + part(m_record->blackName) +
           QStringLiteral(".pgn");
}

QUrl GameReviewState::suggestedFile() const {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the platform reports no documents folder.
    if (folder.isEmpty()) folder = QDir::homePath();
    return QUrl::fromLocalFile(QDir(folder).filePath(suggestedFileName()));
}

void GameReviewState::viewPly(int ply) {
    // Out-of-range plies are clamped, so viewBack at 0 and viewForward at the end change nothing
    // and emit nothing.
    const int wanted = std::clamp(ply, 0, moveCount());
    if (wanted == m_ply) return;
    m_ply = wanted;
    emit changed();
}

void GameReviewState::copyPgn() {
    if (!m_record || !m_clipboard) return;
    m_clipboard->setText(m_pgn);
    emit notice(tr("PGN copied"));
}

void GameReviewState::copyFen() {
    if (!m_record || !m_clipboard) return;
    m_clipboard->setText(fen());
    emit notice(tr("FEN copied"));
}

bool GameReviewState::savePgn(const QUrl& file) {
    if (!m_record) return false;
    // A URL that is not a local file is handed to QSaveFile as its text form.
    QSaveFile out(file.isLocalFile() ? file.toLocalFile() : file.toString());
    const QByteArray bytes = m_pgn.toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a short
    // write or failed commit leaves any existing file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        emit notice(tr("Could not save the file."));
        return false;
    }
    emit notice(tr("PGN saved"));
    return true;
}
