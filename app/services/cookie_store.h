#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class SecureStore;

// Cookies as a user agent keeps them (RFC 6265, sections 5.2 to 5.4).

// One Set-Cookie value as parsed, before it is checked against the request it came with.
struct ParsedSetCookie {
    QByteArray name;
    QByteArray value;
    std::optional<QDateTime> expires;    // a valid Expires attribute
    std::optional<qint64> maxAgeSeconds; // a valid Max-Age attribute
    std::optional<QString> domain;       // lower-cased, without a leading dot
    std::optional<QString> path;         // only a value that begins with "/"
    bool secure = false;
    bool httpOnly = false;
};

// Parses a Set-Cookie value. Nothing for a value that is to be ignored: no "=", an empty name,
// control characters, or a name and value longer than kMaxCookieBytes together.
std::optional<ParsedSetCookie> parseSetCookie(QByteArrayView text);

// The date form of the Expires attribute (RFC 6265, 5.1.1), in UTC; nothing when it is not one.
std::optional<QDateTime> parseCookieDate(QByteArrayView text);

inline constexpr qsizetype kMaxCookieBytes = 4096;
inline constexpr qsizetype kMaxAttributeBytes = 1024;
inline constexpr int kMaxCookiesPerDomain = 50;
inline constexpr int kMaxCookies = 3000;
// No cookie is kept longer than this, whatever date it names.
inline constexpr qint64 kMaxCookieLifetimeSeconds = 400LL * 24 * 60 * 60;

struct StoredCookie {
    QByteArray name;
    QByteArray value;
    QString domain;
    QString path;
    std::optional<qint64> expiresMs; // none: a session cookie
    qint64 creationMs = 0;
    qint64 lastAccessMs = 0;
    bool hostOnly = true;
    bool secureOnly = false;
    bool httpOnly = false;
};

// The cookies of one user agent, in memory.
class CookieStore {
public:
    using Clock = std::function<qint64()>; // milliseconds since the epoch

    explicit CookieStore(Clock clock = {});

    // Stores the cookie of one Set-Cookie value received for `url`. False when it was ignored.
    // Given the cookies its request carried, a deletion of a cookie stored since then is ignored.
    bool setCookie(const QByteArray& setCookieValue, const QUrl& url,
                   const QList<StoredCookie>* sentWithRequest = nullptr);
    // The cookies to send to `url`: longest path first, then earliest created; never expired.
    QList<StoredCookie> cookiesForUrl(const QUrl& url);

    const QList<StoredCookie>& cookies() const { return m_cookies; }
    void replaceAll(QList<StoredCookie> cookies);
    void removeExpired();
    qint64 now() const { return m_clock(); }

private:
    void insert(StoredCookie cookie);
    void enforceLimits(const QString& domain);

    Clock m_clock;
    QList<StoredCookie> m_cookies;
    qint64 m_lastCreationMs = 0;
};

// "name=value; name=value" for a "cookie" request header.
QByteArray cookieHeaderValue(const QList<StoredCookie>& cookies);

// The cookie store kept in a folder on disk. The file is encrypted with a key held in the secure
// store and readable by its owner only. Without a secure store (or when it fails) the cookies are
// kept in memory for the life of the process and nothing is written.
class PersistentCookieStore {
public:
    // Opens the store of `folder`. Stores opened for the same folder while one is in use share
    // their cookies. Fails when a cookie file is there but cannot be read.
    static QCoro::Task<std::shared_ptr<PersistentCookieStore>>
    open(QString folder, SecureStore* secureStore, CookieStore::Clock clock = {});

    static constexpr char kKeyName[] = "auth_cookie_key";
    static constexpr char kFileName[] = "cookies.bin";

    QCoro::Task<QList<StoredCookie>> cookiesForUrl(QUrl url);
    // Stores every value that parses and then saves; values that do not parse are skipped, and
    // so are deletions of cookies other than the ones the request carried (`sentWithRequest`).
    QCoro::Task<void> storeFromResponse(QUrl url, QList<QByteArray> setCookieValues,
                                        QList<StoredCookie> sentWithRequest);

    bool persists() const { return !m_key.isEmpty(); }
    QString filePath() const;

    PersistentCookieStore(QString folder, QByteArray key, CookieStore::Clock clock);

private:
    void load();
    void save();

    QString m_folder;
    QByteArray m_key;
    CookieStore m_store;
};
