/*
 * Parses Set-Cookie values, stores them in CookieStore under the RFC 6265 rules for domain, path,
 * expiry and limits, and answers with the cookies a request URL should carry.
 * PersistentCookieStore wraps one CookieStore per cleaned folder path and loads it once when
 * opened. After any response that changed it, the whole list is written back, encrypted with a key
 * kept in the secure store. open hands out the same instance for a folder while it is in use.
 * Times are milliseconds since the epoch, from the store's clock.
 */
#include "services/cookie_store.h"

#include "platform/secure_store.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSaveFile>
#include <QTimeZone>
#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <sodium.h>

namespace {

// --- parsing (RFC 6265, 5.1.1 and 5.2) ---

bool isDateDelimiter(char c) {
    // Delimiters are tab and the printable characters that are neither letters, digits nor ':', so
    // in "07:28:00" the colons stay inside one token.
    const auto u = static_cast<unsigned char>(c);
    return u == 0x09 || (u >= 0x20 && u <= 0x2F) || (u >= 0x3B && u <= 0x40) ||
           (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads 1 to `maxDigits` digits at `pos`; nothing when there are none.
std::optional<int> readDigits(QByteArrayView token, qsizetype& pos, int minDigits, int maxDigits) {
    int value = 0;
    int count = 0;
    // Reading stops at maxDigits and the check below then refuses a longer run: as a year (2 to 4
    // digits), "20150" gives nothing, and so does "5".
    while (pos < token.size() && isDigit(token[pos]) && count < maxDigits) {
        value = value * 10 + (token[pos] - '0');
        ++pos;
        ++count;
    }
    if (count < minDigits) return std::nullopt;
    // "followed by a non-digit": more digits than allowed do not match
    if (pos < token.size() && isDigit(token[pos])) return std::nullopt;
    return value;
}

bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Tab (0x09) is not a control here, so names, values and attributes may contain it.
    return (u <= 0x08) || (u >= 0x0A && u <= 0x1F) || u == 0x7F;
}

bool hasControl(QByteArrayView text) {
    return std::any_of(text.begin(), text.end(), isControl);
}

QByteArrayView trimWsp(QByteArrayView text) {
    // Only spaces and tabs are stripped, from both ends; the view is narrowed and no bytes are
    // copied.
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

std::optional<qint64> parseMaxAge(QByteArrayView value) {
    if (value.isEmpty()) return std::nullopt;
    // A '-' followed by digits means already expired, so "-5" yields 0; any other non-digit, as in
    // "+5" or "5s", gives nothing and the attribute is ignored.
    const bool negative = value.front() == '-';
    const QByteArrayView digits = negative ? value.sliced(1) : value;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return std::nullopt;
    if (negative) return 0;
    qint64 seconds = 0;
    for (char c : digits) {
        // Once the value passes the cap, the remaining digits are not added, which bounds the
        // value instead of letting a long digit string grow it without limit.
        if (seconds > kMaxCookieLifetimeSeconds) break; // larger values are capped anyway
        seconds = seconds * 10 + (c - '0');
    }
    return seconds;
}

// --- matching (RFC 6265, 5.1.3 and 5.1.4) ---

bool isIpAddress(const QString& host) {
    // Any text QHostAddress parses as IPv4 or IPv6 counts; such a host only matches a domain equal
    // to it.
    return QHostAddress(host).protocol() != QAbstractSocket::UnknownNetworkLayerProtocol;
}

bool domainMatches(const QString& host, const QString& domain) {
    // A suffix match needs a dot just before the domain: "a.example.com" matches "example.com" but
    // "badexample.com" does not. endsWith being true with host != domain means the host is longer,
    // so the index is in range.
    if (host == domain) return true;
    return !isIpAddress(host) && host.endsWith(domain) &&
           host.at(host.size() - domain.size() - 1) == QLatin1Char('.');
}

QString defaultPath(const QUrl& url) {
    // The request path up to, and not including, its last '/': "/api/v1/login" gives "/api/v1",
    // while "/login" or no path gives "/".
    const QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/'))) return QStringLiteral("/");
    const qsizetype last = path.lastIndexOf(QLatin1Char('/'));
    if (last == 0) return QStringLiteral("/");
    return path.left(last);
}

bool pathMatches(const QString& requestPath, const QString& cookiePath) {
    // Cookie path "/api" matches "/api" and "/api/v1" but not "/apis"; a cookie path ending in '/'
    // matches every path it prefixes.
    if (requestPath == cookiePath) return true;
    if (!requestPath.startsWith(cookiePath)) return false;
    return cookiePath.endsWith(QLatin1Char('/')) ||
           requestPath.at(cookiePath.size()) == QLatin1Char('/');
}

QString requestPath(const QUrl& url) {
    const QString path = url.path(QUrl::FullyEncoded);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

QString canonicalHost(const QUrl& url) {
    // Hosts are compared lower-cased and fully encoded, so the same host written differently maps
    // to one key.
    return url.host(QUrl::FullyEncoded).toLower();
}

bool isSecureScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // wss counts as secure as well, so Secure cookies also go with secure WebSocket URLs.
    return scheme == QLatin1String("https") || scheme == QLatin1String("wss");
}

// Qt's cookie jar carries the public suffix list; its validation answers whether a domain is one.
class SuffixCheck final : public QNetworkCookieJar {
public:
    // The probe claims the domain for a host just below it; Qt's validation refuses a cookie whose
    // domain is a public suffix, and that refusal is read as "is a suffix".
    bool isPublicSuffix(const QString& domain) const {
        QNetworkCookie probe(QByteArrayLiteral("p"), QByteArrayLiteral("v"));
        probe.setDomain(QLatin1Char('.') + domain);
        return !validateCookie(probe, QUrl(QStringLiteral("http://probe.") + domain + '/'));
    }
};

bool isPublicSuffix(const QString& domain) {
    // Built once on first use and shared by every later call.
    static const SuffixCheck check;
    return check.isPublicSuffix(domain);
}

qint64 systemNowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// Splits the text at date delimiters and gives each token to the first still-empty field it fits,
// in the order time, day, month, year; a token that fits none is skipped. For "Wed, 21 Oct 2015
// 07:28:00 GMT", "Wed" and "GMT" fit nothing, 21 is the day, "Oct" is month 10, 2015 is the year
// and 07:28:00 is the time.
std::optional<QDateTime> parseCookieDate(QByteArrayView text) {
    std::optional<QTime> time;
    std::optional<int> day;
    std::optional<int> month;
    std::optional<int> year;
    static constexpr const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                              "jul", "aug", "sep", "oct", "nov", "dec"};
    qsizetype start = 0;
    while (start < text.size()) {
        while (start < text.size() && isDateDelimiter(text[start]))
            ++start;
        qsizetype end = start;
        while (end < text.size() && !isDateDelimiter(text[end]))
            ++end;
        const QByteArrayView token = text.sliced(start, end - start);
        start = end;
        if (token.isEmpty()) continue;

        if (!time) {
            qsizetype pos = 0;
            auto h = readDigits(token, pos, 1, 2);
            if (h && pos < token.size() && token[pos] == ':') {
                ++pos;
                auto m = readDigits(token, pos, 1, 2);
                if (m && pos < token.size() && token[pos] == ':') {
                    ++pos;
                    auto s = readDigits(token, pos, 1, 2);
                    if (s) {
                        // An hour, minute or second out of range fails the whole date, not just
                        // this token.
                        if (*h > 23 || *m > 59 || *s > 59) return std::nullopt;
                        time = QTime(*h, *m, *s);
                        continue;
                    }
                }
            }
        }
        if (!day) {
            qsizetype pos = 0;
            if (auto d = readDigits(token, pos, 1, 2)) {
                day = *d;
                continue;
            }
        }
        if (!month && token.size() >= 3) {
            // Only the first three letters count, so "October" and "Oct" both give month 10.
            const QByteArray prefix = token.first(3).toByteArray().toLower();
            const auto* found = std::find_if(std::begin(kMonths), std::end(kMonths),
                                             [&](const char* name) { return prefix == name; });
            if (found != std::end(kMonths)) {
                month = int(found - std::begin(kMonths)) + 1;
                continue;
            }
        }
        if (!year) {
            qsizetype pos = 0;
            if (auto y = readDigits(token, pos, 2, 4)) {
                year = *y;
                continue;
            }
        }
    }
    if (!time || !day || !month || !year) return std::nullopt;
    // Two-digit years 70 to 99 become 1970 to 1999 and 0 to 69 become 2000 to 2069; a three-digit
    // year stays as it is and then fails the 1601 floor.
    int fullYear = *year;
    if (fullYear >= 70 && fullYear <= 99) fullYear += 1900;
    if (fullYear >= 0 && fullYear <= 69) fullYear += 2000;
    if (*day < 1 || *day > 31 || fullYear < 1601) return std::nullopt;
    // Day 31 of a 30-day month passes the range check, but QDate refuses it here, so "31 Apr"
    // fails.
    const QDate date(fullYear, *month, *day);
    if (!date.isValid()) return std::nullopt;
    // Cookie dates are always read as UTC.
    return QDateTime(date, *time, Qt::UTC);
}

// Splits the name=value pair from the attributes at the first ';'. A pair without '=', with an
// empty name, with control characters, or with name and value together above kMaxCookieBytes is
// refused. An unknown or oversized attribute is ignored without refusing the cookie.
std::optional<ParsedSetCookie> parseSetCookie(QByteArrayView text) {
    const qsizetype semicolon = text.indexOf(';');
    const QByteArrayView pair = semicolon < 0 ? text : text.first(semicolon);
    QByteArrayView attributes = semicolon < 0 ? QByteArrayView() : text.sliced(semicolon);

    const qsizetype equals = pair.indexOf('=');
    if (equals < 0) return std::nullopt;
    const QByteArrayView name = trimWsp(pair.first(equals));
    const QByteArrayView value = trimWsp(pair.sliced(equals + 1));
    if (name.isEmpty() || hasControl(name) || hasControl(value)) return std::nullopt;
    if (name.size() + value.size() > kMaxCookieBytes) return std::nullopt;

    ParsedSetCookie cookie;
    cookie.name = name.toByteArray();
    cookie.value = value.toByteArray();

    while (!attributes.isEmpty()) {
        // attributes keeps its leading ';' between rounds, so each round drops it first: "a=1;
        // Path=/; Secure" yields " Path=/" and then " Secure", trimmed below.
        attributes = attributes.sliced(1); // the ";"
        const qsizetype next = attributes.indexOf(';');
        const QByteArrayView av = next < 0 ? attributes : attributes.first(next);
        attributes = next < 0 ? QByteArrayView() : attributes.sliced(next);

        const qsizetype eq = av.indexOf('=');
        const QByteArray attrName = trimWsp(eq < 0 ? av : av.first(eq)).toByteArray().toLower();
        const QByteArrayView attrValue = eq < 0 ? QByteArrayView() : trimWsp(av.sliced(eq + 1));
        if (attrValue.size() > kMaxAttributeBytes || hasControl(attrValue)) continue;

        // Attribute names match in any letter case, and a repeated attribute is overwritten by a
        // later one; an Expires or Max-Age that does not parse leaves the earlier value in place.
        if (attrName == "expires") {
            if (auto date = parseCookieDate(attrValue)) cookie.expires = *date;
        } else if (attrName == "max-age") {
            if (auto seconds = parseMaxAge(attrValue)) cookie.maxAgeSeconds = *seconds;
        } else if (attrName == "domain") {
            if (attrValue.isEmpty()) continue;
            QByteArrayView domain = attrValue;
            // A leading dot is dropped, so "Domain=.example.com" and "Domain=example.com" store
            // the same domain.
            if (domain.front() == '.') domain = domain.sliced(1);
            cookie.domain = QString::fromUtf8(domain).toLower();
        } else if (attrName == "path") {
            // A Path that does not start with '/' clears any earlier Path, and setCookie then
            // falls back to the default path.
            if (attrValue.isEmpty() || attrValue.front() != '/')
                cookie.path.reset();
            else
                cookie.path = QString::fromUtf8(attrValue);
        } else if (attrName == "secure") {
            cookie.secure = true;
        } else if (attrName == "httponly") {
            cookie.httpOnly = true;
        }
    }
    return cookie;
}

// Joins the cookies in the order given, as "a=1; b=2"; an empty list gives an empty value.
QByteArray cookieHeaderValue(const QList<StoredCookie>& cookies) {
    QByteArray header;
    for (const StoredCookie& cookie : cookies) {
        if (!header.isEmpty()) header += "; ";
        header += cookie.name + '=' + cookie.value;
    }
    return header;
}

// --- the store (RFC 6265, 5.3 and 5.4) ---

CookieStore::CookieStore(Clock clock) : m_clock(clock ? std::move(clock) : Clock(systemNowMs)) {}

bool CookieStore::setCookie(const QByteArray& setCookieValue, const QUrl& url,
                            const QList<StoredCookie>* sentWithRequest) {
    // Returns true when the store changed or a deletion was handled, and false when the value is
    // refused or a deletion is held back; storeFromResponse saves only on true.
    auto parsed = parseSetCookie(setCookieValue);
    if (!parsed) return false;
    const qint64 now = m_clock();
    const QString host = canonicalHost(url);
    if (host.isEmpty()) return false;

    StoredCookie cookie;
    cookie.name = parsed->name;
    cookie.value = parsed->value;
    // Creation times strictly increase: after a cookie created at 1000, two cookies set at 1000
    // get 1001 and 1002, which keeps the oldest-first order of cookiesForUrl well defined.
    cookie.creationMs = std::max(now, m_lastCreationMs + 1);
    cookie.lastAccessMs = now;

    // Max-Age wins over Expires; either makes the cookie persistent, with a lifetime cap.
    const qint64 capMs = now + kMaxCookieLifetimeSeconds * 1000;
    // A Max-Age of zero or less sets the lowest time, so the cookie is expired at once;
    // Max-Age=3600 gives now + 3,600,000 ms unless the cap is nearer.
    if (parsed->maxAgeSeconds) {
        cookie.expiresMs = *parsed->maxAgeSeconds <= 0
                               ? std::numeric_limits<qint64>::min()
                               : std::min(now + *parsed->maxAgeSeconds * 1000, capMs);
    } else if (parsed->expires) {
        cookie.expiresMs = std::min(parsed->expires->toMSecsSinceEpoch(), capMs);
    }

    QString domain = parsed->domain.value_or(QString());
    // A Domain that is a public suffix is refused unless it equals the request host, in which case
    // the cookie becomes host-only; from a.example.com, Domain=com is refused.
    if (!domain.isEmpty() && isPublicSuffix(domain)) {
        if (domain != host) return false;
        domain.clear();
    }
    if (!domain.isEmpty()) {
        // The Domain must cover the request host: from api.example.com, Domain=example.com is kept
        // and Domain=other.com refuses the whole cookie.
        if (!domainMatches(host, domain)) return false;
        cookie.hostOnly = false;
        cookie.domain = domain;
    } else {
        cookie.hostOnly = true;
        cookie.domain = host;
    }
    cookie.path = parsed->path.value_or(defaultPath(url));
    cookie.secureOnly = parsed->secure;
    cookie.httpOnly = parsed->httpOnly;

    // A cookie whose expiry is not after now is a deletion: it removes a stored cookie with the
    // same name, domain and path and is never stored itself.
    const bool deletion = cookie.expiresMs && *cookie.expiresMs <= now;
    for (qsizetype i = 0; i < m_cookies.size(); ++i) {
        const StoredCookie& old = m_cookies.at(i);
        if (old.name == cookie.name && old.domain == cookie.domain && old.path == cookie.path) {
            // A late answer that deletes a cookie deletes only the value its request carried: one
            // stored since then (a new session made meanwhile) is not that answer's to end.
            if (deletion && sentWithRequest &&
                std::none_of(sentWithRequest->cbegin(), sentWithRequest->cend(),
                             [&old](const StoredCookie& sent) {
                                 return sent.name == old.name && sent.value == old.value;
                             }))
                return false;
            // A replacement keeps the creation time of the cookie it replaces, so its place in the
            // header order stays the same.
            cookie.creationMs = old.creationMs;
            m_cookies.removeAt(i);
            break;
        }
    }
    if (cookie.creationMs > m_lastCreationMs) m_lastCreationMs = cookie.creationMs;
    // A deletion that matched nothing still returns true, so the caller saves.
    if (deletion) return true;
    insert(std::move(cookie));
    return true;
}

void CookieStore::insert(StoredCookie cookie) {
    const QString domain = cookie.domain;
    // Limits are applied after the append; the new cookie has the latest access time, so older
    // ones are evicted first.
    m_cookies.append(std::move(cookie));
    enforceLimits(domain);
}

void CookieStore::enforceLimits(const QString& domain) {
    // Expired cookies are dropped before counting, so they never push out live ones.
    removeExpired();
    auto evictOldest = [this](auto&& inScope) {
        qsizetype victim = -1;
        for (qsizetype i = 0; i < m_cookies.size(); ++i) {
            if (!inScope(m_cookies.at(i))) continue;
            // The victim is the least recently sent cookie in scope; on a tie, the one earlier in
            // the list goes.
            if (victim < 0 || m_cookies.at(i).lastAccessMs < m_cookies.at(victim).lastAccessMs)
                victim = i;
        }
        if (victim >= 0) m_cookies.removeAt(victim);
    };
    auto sameDomain = [&domain](const StoredCookie& c) { return c.domain == domain; };
    // The per-domain limit is applied first, for the domain just written, and then the limit over
    // all domains.
    while (std::count_if(m_cookies.cbegin(), m_cookies.cend(), sameDomain) > kMaxCookiesPerDomain)
        evictOldest(sameDomain);
    while (m_cookies.size() > kMaxCookies)
        evictOldest([](const StoredCookie&) { return true; });
}

void CookieStore::removeExpired() {
    const qint64 now = m_clock();
    m_cookies.removeIf([now](const StoredCookie& c) { return c.expiresMs && *c.expiresMs <= now; });
}

QList<StoredCookie> CookieStore::cookiesForUrl(const QUrl& url) {
    const qint64 now = m_clock();
    const QString host = canonicalHost(url);
    const QString path = requestPath(url);
    const bool secure = isSecureScheme(url);
    QList<StoredCookie*> matches;
    for (StoredCookie& cookie : m_cookies) {
        // Expired cookies are skipped here but stay stored until removeExpired runs.
        if (cookie.expiresMs && *cookie.expiresMs <= now) continue;
        // Host-only cookies need the exact host; the others also match its subdomains.
        if (cookie.hostOnly ? host != cookie.domain : !domainMatches(host, cookie.domain)) continue;
        if (!pathMatches(path, cookie.path)) continue;
        if (cookie.secureOnly && !secure) continue;
        matches.append(&cookie);
    }
    // Longer paths come first, then older cookies, the Cookie header order of RFC 6265;
    // stable_sort keeps list order when both keys are equal.
    std::stable_sort(matches.begin(), matches.end(), [](StoredCookie* a, StoredCookie* b) {
        if (a->path.size() != b->path.size()) return a->path.size() > b->path.size();
        return a->creationMs < b->creationMs;
    });
    QList<StoredCookie> result;
    for (StoredCookie* cookie : matches) {
        // Sending counts as access, and eviction goes by it: the stored cookie is updated through
        // its pointer, which stays valid because the list is not changed meanwhile.
        cookie->lastAccessMs = now;
        result.append(*cookie);
    }
    return result;
}

void CookieStore::replaceAll(QList<StoredCookie> cookies) {
    // Raising m_lastCreationMs to the highest loaded creation time keeps every cookie set after a
    // load newer than the loaded ones.
    m_cookies = std::move(cookies);
    for (const StoredCookie& c : m_cookies)
        m_lastCreationMs = std::max(m_lastCreationMs, c.creationMs);
    removeExpired();
}

// --- on disk ---

namespace {

using Json = nlohmann::ordered_json;

// Every file starts with these four bytes, and decrypt refuses data that does not.
constexpr char kMagic[] = "BVC1";
constexpr qsizetype kMagicSize = 4;

QByteArray toBase64(const QByteArray& bytes) {
    return bytes.toBase64();
}

// Names and values are raw bytes that need not be valid UTF-8, so they are written as base64; a
// session cookie gets a null "expires".
Json toJson(const QList<StoredCookie>& cookies) {
    Json list = Json::array();
    for (const StoredCookie& c : cookies) {
        Json item;
        item["name"] = toBase64(c.name).toStdString();
        item["value"] = toBase64(c.value).toStdString();
        item["domain"] = c.domain.toStdString();
        item["path"] = c.path.toStdString();
        item["expires"] = c.expiresMs ? Json(*c.expiresMs) : Json(nullptr);
        item["created"] = c.creationMs;
        item["accessed"] = c.lastAccessMs;
        item["host_only"] = c.hostOnly;
        item["secure"] = c.secureOnly;
        item["http_only"] = c.httpOnly;
        list.push_back(std::move(item));
    }
    return list;
}

// Reads what toJson writes. An entry with a missing key or a wrong type throws inside nlohmann and
// is skipped, as is one with an empty name or domain or a path not starting with '/'. Anything
// that is not an array gives no cookies.
QList<StoredCookie> fromJson(const Json& list) {
    QList<StoredCookie> cookies;
    if (!list.is_array()) return cookies;
    for (const Json& item : list) {
        try {
            StoredCookie c;
            c.name = QByteArray::fromBase64(
                QByteArray::fromStdString(item.at("name").get<std::string>()));
            c.value = QByteArray::fromBase64(
                QByteArray::fromStdString(item.at("value").get<std::string>()));
            c.domain = QString::fromStdString(item.at("domain").get<std::string>());
            c.path = QString::fromStdString(item.at("path").get<std::string>());
            if (!item.at("expires").is_null()) c.expiresMs = item.at("expires").get<qint64>();
            c.creationMs = item.at("created").get<qint64>();
            c.lastAccessMs = item.at("accessed").get<qint64>();
            c.hostOnly = item.at("host_only").get<bool>();
            c.secureOnly = item.at("secure").get<bool>();
            c.httpOnly = item.at("http_only").get<bool>();
            if (c.name.isEmpty() || c.domain.isEmpty() || !c.path.startsWith('/')) continue;
            cookies.append(std::move(c));
        } catch (const Json::exception&) {
            // a damaged entry is dropped, the others stay
        }
    }
    return cookies;
}

QByteArray encrypt(const QByteArray& plain, const QByteArray& key) {
    // Layout: the four magic bytes, a random nonce, then the authenticated ciphertext, which is
    // crypto_secretbox_MACBYTES longer than the plain text.
    QByteArray out(kMagicSize + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                       plain.size(),
                   Qt::Uninitialized);
    memcpy(out.data(), kMagic, kMagicSize);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data() + kMagicSize);
    // Every save draws a new random nonce, so one key never seals two files with the same nonce.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return out;
}

std::optional<QByteArray> decrypt(const QByteArray& data, const QByteArray& key) {
    const qsizetype header = kMagicSize + crypto_secretbox_NONCEBYTES;
    // Data too short to hold the header and the MAC, or lacking the magic, counts as unreadable.
    if (data.size() < header + qsizetype(crypto_secretbox_MACBYTES) || !data.startsWith(kMagic))
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(data.constData() + kMagicSize);
    const qsizetype cipherSize = data.size() - header;
    QByteArray plain(cipherSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    // A wrong key or any changed byte fails authentication, and the whole file counts as
    // unreadable instead of being partly read.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(cipherSize), nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return std::nullopt;
    return plain;
}

// The key of the cookie file, from the secure store; a new one is made and kept on first use.
// Empty when there is no usable secure store.
QCoro::Task<QByteArray> cookieKey(SecureStore* secureStore) {
    // Without a secure store, or when libsodium fails to start, the key is empty.
    if (!secureStore || sodium_init() < 0) co_return QByteArray();
    try {
        const auto stored =
            co_await secureStore->read(QString::fromLatin1(PersistentCookieStore::kKeyName));
        if (stored) {
            // The key is kept as base64 text. A stored value of the wrong length is replaced by a
            // new key, and a file sealed with the old key then no longer opens.
            const QByteArray key = QByteArray::fromBase64(stored->toLatin1());
            if (key.size() == crypto_secretbox_KEYBYTES) co_return key;
        }
        QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
        randombytes_buf(key.data(), crypto_secretbox_KEYBYTES);
        co_await secureStore->write(QString::fromLatin1(PersistentCookieStore::kKeyName),
                                    QString::fromLatin1(key.toBase64()));
        co_return key;
    } catch (const SecureStoreError&) {
        co_return QByteArray();
    }
}

// Stores in use, by folder: those on disk while someone holds them, those in memory for the
// life of the process (they have nowhere else to live).
QHash<QString, std::weak_ptr<PersistentCookieStore>>& openStores() {
    // Held weakly: a disk store is released when its last holder lets go, and the next open reads
    // the file again.
    static QHash<QString, std::weak_ptr<PersistentCookieStore>> stores;
    return stores;
}

QHash<QString, std::shared_ptr<PersistentCookieStore>>& memoryStores() {
    // Held strongly: the cookies of a store that cannot persist survive between opens for the life
    // of the process.
    static QHash<QString, std::shared_ptr<PersistentCookieStore>> stores;
    return stores;
}

std::shared_ptr<PersistentCookieStore> storeInUse(const QString& folder) {
    // A live disk store wins over a memory store for the same folder.
    if (auto store = openStores().value(folder).lock()) return store;
    return memoryStores().value(folder);
}

} // namespace

PersistentCookieStore::PersistentCookieStore(QString folder, QByteArray key,
                                             CookieStore::Clock clock)
    : m_folder(std::move(folder)), m_key(std::move(key)), m_store(std::move(clock)) {}

QString PersistentCookieStore::filePath() const {
    return m_folder + QLatin1Char('/') + QLatin1String(kFileName);
}

QCoro::Task<std::shared_ptr<PersistentCookieStore>>
PersistentCookieStore::open(QString folder, SecureStore* secureStore, CookieStore::Clock clock) {
    // Cleaning the path makes "dir/" and "dir" the same key, so both share one store.
    folder = QDir::cleanPath(folder);
    if (auto existing = storeInUse(folder)) co_return existing;

    const QByteArray key = co_await cookieKey(secureStore);
    // Checked again after the key is read: another open of the same folder may have finished while
    // this one waited, and two stores for one folder would each save over the other's cookies.
    if (auto existing = storeInUse(folder)) co_return existing;

    auto store = std::make_shared<PersistentCookieStore>(folder, key, std::move(clock));
    // A store that persists is loaded and registered weakly; one that does not is kept in memory
    // only.
    if (store->persists()) {
        store->load();
        openStores().insert(folder, store);
    } else {
        memoryStores().insert(folder, store);
    }
    co_return store;
}

void PersistentCookieStore::load() {
    QFile file(filePath());
    // A missing file leaves the store empty; a file that exists but cannot be opened throws.
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cookie store: the file cannot be read");
    // A file that does not open with our key (damaged, or from a key that is gone) is replaced
    // at the next save.
    const auto plain = decrypt(file.readAll(), m_key);
    if (!plain) return;
    // With exceptions off, bad JSON gives a discarded value, which fromJson reads as no cookies.
    const Json list = Json::parse(plain->constBegin(), plain->constEnd(), nullptr, false);
    m_store.replaceAll(fromJson(list));
}

void PersistentCookieStore::save() {
    if (!persists()) return;
    // Expired cookies are dropped so they are not written.
    m_store.removeExpired();
    const std::string json = toJson(m_store.cookies()).dump();
    const QByteArray data = encrypt(QByteArray::fromStdString(json), m_key);
    // The folder is made when there is first something to keep, readable by its owner only.
    if (!QDir().mkpath(m_folder))
        throw std::runtime_error("cookie store: the folder cannot be made");
    QFile::setPermissions(m_folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // write leaves the previous file whole.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cookie store: the file cannot be written");
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(data) != data.size() || !file.commit())
        throw std::runtime_error("cookie store: the file cannot be written");
}

QCoro::Task<QList<StoredCookie>> PersistentCookieStore::cookiesForUrl(QUrl url) {
    // Answers without suspending; the task form serves callers that await it.
    co_return m_store.cookiesForUrl(url);
}

QCoro::Task<void> PersistentCookieStore::storeFromResponse(QUrl url,
                                                           QList<QByteArray> setCookieValues,
                                                           QList<StoredCookie> sentWithRequest) {
    bool changed = false;
    for (const QByteArray& value : setCookieValues)
        changed = m_store.setCookie(value, url, &sentWithRequest) || changed;
    if (changed) save();
    co_return;
}
