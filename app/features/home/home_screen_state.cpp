/*
 * Holds the home screen's rating, rank and loading state for one account session and runs its two
 * actions, loading the rating and starting a guest session. loadRating fetches the player's
 * ratings through the session's token provider, picks one entry and stores it; `m_load` tickets
 * make sure only the latest load writes its answer. Session changes are forwarded as
 * sessionChanged, and every rating change emits ratingChanged, which drives the rating, rank,
 * loading and text properties together.
 */
#include "features/home/home_screen_state.h"

#include "core/api_headers.h"
#include "core/async.h"
#include "core/bounded_json.h"
#include "core/http_client.h"
#include "features/auth/account_auth_service.h"
#include "services/rating_service.h"
#include "services/token_provider.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

// One parsed element of the reply's "ratings" array; a field that is missing or of the wrong type
// keeps its default here.
struct RatingEntry {
    QString category;
    double rating = 1500;
    int rank = 0;
};

// The player's ratings from the service's ratings endpoint, in the reply's order.
QCoro::Task<std::vector<RatingEntry>> fetchMyRatings(QString base, QString token) {
    // Reads the whole body before checking the status, so a failing reply is consumed too.
    NetworkHttpClient client;
    auto response = co_await client.get(QUrl(base + QStringLiteral("/api/v1/me/ratings")),
                                        ApiHeaders::auth(token));
    const QByteArray body = co_await response->readAll();
    // Any status of 300 or above, redirects included, is thrown as a RatingException carrying the
    // status, which the token refusal check can inspect.
    if (response->statusCode() >= 300)
        throw services::RatingException(
            QStringLiteral("me/ratings failed: %1").arg(response->statusCode()),
            response->statusCode());
    std::optional<nlohmann::ordered_json> parsed;
    // A parse error is swallowed here so that it and a non-object reply both surface as the same
    // runtime_error below.
    try {
        parsed = boundedjson::parse(body);
    } catch (const std::exception&) {
    }
    if (!parsed || !parsed->is_object())
        throw std::runtime_error("me/ratings response is not an object");
    const nlohmann::ordered_json& json = *parsed;
    std::vector<RatingEntry> entries;
    const auto list = json.find("ratings");
    // A reply without a "ratings" array is an empty answer, not a failure.
    if (list == json.end() || !list->is_array()) co_return entries;
    for (const auto& item : *list) {
        if (!item.is_object()) continue;
        RatingEntry entry;
        if (auto it = item.find("category"); it != item.end() && it->is_string())
            entry.category = QString::fromStdString(it->get<std::string>());
        if (auto it = item.find("rating"); it != item.end() && it->is_number())
            entry.rating = it->get<double>();
        // Only an integer rank is taken; a rank such as 3.0 sent as a float stays 0.
        if (auto it = item.find("rank"); it != item.end() && it->is_number_integer())
            entry.rank = it->get<int>();
        entries.push_back(entry);
    }
    co_return entries;
}

} // namespace

void HomeScreenState::setSession(AccountSession* session) {
    if (session == m_session) return;
    // Drops the old session's link before replacing it, so a previous session's changed no longer
    // reaches this screen.
    disconnect(m_sessionConnection);
    m_session = session;
    if (session)
        m_sessionConnection =
            connect(session, &AccountSession::changed, this, &HomeScreenState::sessionChanged);
    emit sessionChanged();
}

QString HomeScreenState::username() const {
    // Guests and sessionless players get an empty name, even when the session holds one.
    if (!m_session || m_session->mode() != QLatin1String("registered")) return {};
    return m_session->username();
}

QString HomeScreenState::formatRating(std::optional<double> rating, int rank, bool loading) {
    if (loading) return QStringLiteral("…");
    if (!rating) return QStringLiteral("—");
    // Rounds half away from zero before the integer cast, e.g. 1523.5 gives "1524"; with rank 7
    // the text is "1524 · #7", and rank 0 adds nothing.
    QString text = QString::number(static_cast<qint64>(std::round(*rating)));
    if (rank >= 1) text += QStringLiteral(" · #") + QString::number(rank);
    return text;
}

void HomeScreenState::clearRating() {
    m_rating.reset();
    m_rank = 0;
    // Ends the current load so loading turns false and "—" shows instead of "…".
    m_load.finish();
    emit ratingChanged();
}

void HomeScreenState::loadRating() {
    async::detached(loadRatingTask());
}

void HomeScreenState::refresh() {
    emit sessionChanged();
    loadRating();
}

QCoro::Task<void> HomeScreenState::loadRatingTask() {
    // Taking a ticket supersedes any earlier load still in flight; each await below is followed by
    // a current() check for that reason.
    const ScreenLoad::Ticket load = m_load.begin();
    if (!hasSession()) {
        clearRating();
        co_return;
    }
    // Announces the loading state so the text turns to "…" before the network wait.
    emit ratingChanged();

    const auto service = m_session->service();
    const std::optional<QString> token = co_await service->currentToken();
    // A newer load has taken over while the token was read; this one writes nothing.
    if (!load.current()) co_return;
    if (!token || token->isEmpty()) {
        clearRating();
        co_return;
    }
    std::function<QCoro::Task<std::vector<RatingEntry>>(QString)> send =
        [base = service->baseUrl()](QString bearer) { return fetchMyRatings(base, bearer); };
    const std::function<bool(std::exception_ptr)> refused =
        services::isTokenRefusal<services::RatingException>;
    try {
        const std::vector<RatingEntry> entries = co_await services::withCurrentToken(
            std::shared_ptr<services::TokenProvider>(service), std::move(send), refused);
        if (!load.current()) co_return;
        // Prefers the "blitz" entry and falls back to the first one, e.g. entries [rapid, blitz]
        // give blitz and [rapid, bullet] give rapid; an empty list clears the rating.
        auto chosen = std::find_if(entries.begin(), entries.end(), [](const RatingEntry& e) {
            return e.category == QLatin1String("blitz");
        });
        if (chosen == entries.end() && !entries.empty()) chosen = entries.begin();
        if (chosen == entries.end()) {
            m_rating.reset();
            m_rank = 0;
        } else {
            m_rating = chosen->rating;
            // A negative rank is clamped to 0, which formatRating shows without a rank.
            m_rank = std::max(0, chosen->rank);
        }
    } catch (...) {
        // On failure the previous rating and rank are kept; only the loading state ends below.
        if (!load.current()) co_return;
    }
    m_load.finish();
    emit ratingChanged();
}

void HomeScreenState::continueAsGuest() {
    async::detached(continueAsGuestTask());
}

QCoro::Task<void> HomeScreenState::continueAsGuestTask() {
    if (!m_session) co_return;
    // Guards both objects, since either may be destroyed while the guest sign-in is awaited.
    QPointer<HomeScreenState> self(this);
    QPointer<AccountSession> session(m_session);
    const auto service = m_session->service();
    try {
        co_await service->continueAsGuest();
    } catch (...) {
        const QString text = failureText(std::current_exception());
        if (self) emit self->message(text);
        co_return;
    }
    // The session is refreshed first so that this screen's refresh reads the new mode and loads a
    // rating for it.
    if (session) session->refresh();
    if (self) self->refresh();
}
