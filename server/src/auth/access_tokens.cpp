/*
 * Issues and checks HS256 JSON Web Tokens. issue writes a fixed header, claims with the subject,
 * issue time and expiry, and an HMAC-SHA256 over both parts, each base64url without padding.
 * verify splits the token at its two dots and checks the signature text before decoding anything,
 * then the header's algorithm, the claim types, a positive user id and the expiry. now() uses the
 * injected clock when one was given and the current UTC time otherwise.
 */
#include "access_tokens.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <nlohmann/json.hpp>
#include <sodium.h>

namespace {

using Json = nlohmann::ordered_json;
constexpr auto kTokenBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Any base64url error, text that is not JSON, or JSON that is not an object gives nullopt; parsing
// with exceptions off yields a discarded value instead of throwing.
std::optional<Json> decodePart(QByteArrayView part) {
    const auto decoded = QByteArray::fromBase64Encoding(
        part.toByteArray(),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const Json value = Json::parse(decoded.decoded.begin(), decoded.decoded.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

// Compares in time independent of where the first difference lies.
bool sameBytes(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() &&
           sodium_memcmp(a.data(), b.data(), static_cast<size_t>(a.size())) == 0;
}

} // namespace

AccessTokens::AccessTokens(QByteArray secret, Clock clock, qint64 lifetimeSeconds)
    : m_secret(std::move(secret)), m_clock(std::move(clock)), m_lifetime(lifetimeSeconds) {}

qint64 AccessTokens::now() const {
    return (m_clock ? m_clock() : QDateTime::currentDateTimeUtc()).toSecsSinceEpoch();
}

QByteArray AccessTokens::sign(QByteArrayView signingInput) const {
    return QMessageAuthenticationCode::hash(signingInput.toByteArray(), m_secret,
                                            QCryptographicHash::Sha256);
}

QString AccessTokens::issue(const TokenSubject& subject) const {
    // Encoded once, since its text never changes.
    static const QByteArray header =
        QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(kTokenBase64);
    const qint64 issuedAt = now();
    Json claims = {
        {"sub", std::to_string(subject.userId)}, {"iat", issuedAt}, {"exp", issuedAt + m_lifetime}};
    if (subject.guest) claims["guest"] = true;
    const QByteArray payload = QByteArray::fromStdString(claims.dump()).toBase64(kTokenBase64);
    const QByteArray input = header + '.' + payload;
    return QString::fromLatin1(input + '.' + sign(input).toBase64(kTokenBase64));
}

TokenCheck AccessTokens::verify(QByteArrayView token) const {
    TokenCheck check;
    const qsizetype first = token.indexOf('.');
    const qsizetype last = token.lastIndexOf('.');
    // Exactly two dots and a non-empty header are required: "a.b.c" passes, while ".b.c", "a.b"
    // and "a.b.c.d" fail.
    if (first <= 0 || last == first || token.sliced(first + 1, last - first - 1).contains('.'))
        return check;
    // The signature has one spelling: base64url without padding, in its canonical form. Its
    // text is compared with the expected one, so no other spelling of the same bytes passes.
    if (!sameBytes(token.sliced(last + 1), sign(token.first(last)).toBase64(kTokenBase64)))
        return check;
    const auto header = decodePart(token.first(first));
    const auto claims = decodePart(token.sliced(first + 1, last - first - 1));
    // The header must exist and name HS256; a missing "alg" gives null and fails the comparison.
    if (!header || !claims || header->value("alg", Json()) != "HS256") return check;
    const Json& sub = (*claims)["sub"];
    const Json& exp = (*claims)["exp"];
    if (!sub.is_string() || !exp.is_number_integer()) return check;
    bool ok = false;
    const qint64 userId = QString::fromStdString(sub.get<std::string>()).toLongLong(&ok);
    // The subject must be decimal text of a positive number: "42" passes, "0", "-3" and "abc"
    // fail.
    if (!ok || userId <= 0) return check;
    // A token whose exp equals the current second already counts as expired.
    if (exp.get<qint64>() <= now()) {
        check.error = TokenError::Expired;
        return check;
    }
    const auto guest = claims->find("guest");
    // Only a JSON boolean true makes a guest; a string or number under "guest" does not.
    check.subject = TokenSubject{userId, guest != claims->end() && *guest == true};
    return check;
}

TokenCheck AccessTokens::verifyBearer(QByteArrayView authorizationHeader) const {
    constexpr QByteArrayView prefix = "Bearer ";
    // The scheme word is matched without regard to case; a header of "Bearer " alone or shorter is
    // Invalid.
    if (authorizationHeader.size() <= prefix.size() ||
        QByteArrayView(authorizationHeader.first(prefix.size()))
                .compare(prefix, Qt::CaseInsensitive) != 0)
        return {};
    return verify(authorizationHeader.sliced(prefix.size()).trimmed());
}
