/*
 * Parses the auth service's replies, reads JWT claims locally and builds request bodies.
 * parseTokenResponse needs a JSON object whose tokens.access is a nonempty, JWT-shaped token, and
 * pairs it with an optional user.username. The jwt functions decode only the token's middle
 * base64url part into a JSON object, without checking the signature, and answer from its exp, sub
 * and guest claims. A token that does not decode counts as expired, not registered and not a
 * guest.
 */
#include "services/auth_http_io.h"

#include "core/bounded_json.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

std::optional<QString> nestedString(const Json& object, const char* outer, const char* inner) {
    const auto outerIt = object.find(outer);
    if (outerIt == object.end() || !outerIt->is_object()) return std::nullopt;
    const auto innerIt = outerIt->find(inner);
    if (innerIt == outerIt->end() || !innerIt->is_string()) return std::nullopt;
    return QString::fromStdString(innerIt->get<std::string>());
}

std::optional<Json> claimsOf(const QString& token) {
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) return std::nullopt;
    QByteArray payload = parts.at(1).toLatin1();
    if (parts.at(1).size() != payload.size()) return std::nullopt;
    // JWT parts omit base64 padding. Padding to a multiple of four lets the strict decoder accept
    // the part: a 22-character part gets two '=' and becomes 24.
    while (payload.size() % 4 != 0)
        payload.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(
        payload, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(*decoded);
    // Invalid UTF-8 in the payload rejects the token instead of being replaced.
    if (utf8.hasError()) return std::nullopt;
    const std::string bytes = text.toStdString();
    // With exceptions off, bad JSON gives a discarded value instead of throwing.
    Json claims = Json::parse(bytes, nullptr, false);
    if (claims.is_discarded() || !claims.is_object()) return std::nullopt;
    return claims;
}

// Three base64url parts (the signature may be empty, as in an unsigned token), not too long.
bool hasTokenShape(const QString& token) {
    static const QRegularExpression shape(
        QStringLiteral(R"(^[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]*$)"));
    // The length limit is tested before the regular expression runs.
    return token.size() <= kMaxAccessTokenLength && shape.match(token).hasMatch();
}

bool guestClaim(const Json& claims) {
    const auto it = claims.find("guest");
    // Only a JSON true counts: the string "true" or the number 1 does not make a guest.
    return it != claims.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

AuthException::AuthException(QString message, int status)
    : m_message(std::move(message)), m_what(text().toStdString()), m_status(status) {}

TokenPair parseTokenResponse(const QByteArray& text) {
    std::optional<Json> parsed;
    try {
        parsed = boundedjson::parse(text);
    } catch (const Json::parse_error& error) {
        // boundedjson reports a syntax error as parse_error, which is rethrown with its byte
        // offset. An empty result means the reply was nested too deeply.
        throw AuthResponseFormatError("auth response is not JSON (syntax error at byte " +
                                      std::to_string(error.byte) + ")");
    }
    if (!parsed) throw AuthResponseFormatError("auth response is nested too deeply");
    const Json& value = *parsed;
    if (!value.is_object()) throw AuthException(QStringLiteral("auth response is not an object"));
    // A token that is not a JWT of a sensible length is no access token: it would be kept as the
    // session and sent back in every request's Authorization header.
    const auto access = nestedString(value, "tokens", "access");
    if (!access || access->isEmpty() || !hasTokenShape(*access))
        throw AuthException(QStringLiteral("auth response missing access token"));
    // A missing or non-string user.username gives an empty optional and does not fail the reply.
    return TokenPair{*access, nestedString(value, "user", "username")};
}

AuthException refusedExchange(const char* what, int status, const QString& body) {
    // The status is kept on the exception and also put in the message: with what "login" and
    // status 401 it reads "login failed: 401 " followed by the body.
    return AuthException(QString::fromLatin1(what) + QStringLiteral(" failed: ") +
                             QString::number(status) + QLatin1Char(' ') + body,
                         status);
}

bool jwt::isExpired(const QString& token, QDateTime now) {
    const auto claims = claimsOf(token);
    if (!claims) return true;
    const auto exp = claims->find("exp");
    if (exp == claims->end() || !exp->is_number()) return true;
    // exp is in seconds and is compared in milliseconds after kExpiryMarginMs is added to now.
    // With exp 1000.9, truncated to 1000, the token counts as expired once now plus the margin
    // reaches 1,000,000 ms; equality already counts.
    const double expSeconds = std::trunc(exp->get<double>());
    const double nowPlusMargin = double(now.toMSecsSinceEpoch() + kExpiryMarginMs);
    return !(nowPlusMargin < expSeconds * 1000.0);
}

bool jwt::isRegistered(const QString& token) {
    const auto claims = claimsOf(token);
    if (!claims) return false;
    const auto sub = claims->find("sub");
    // Registered means a sub claim of string type, even an empty one, and no true guest claim.
    return sub != claims->end() && sub->is_string() && !guestClaim(*claims);
}

bool jwt::isGuest(const QString& token) {
    const auto claims = claimsOf(token);
    return claims && guestClaim(*claims);
}

std::optional<QString> jwt::subject(const QString& token) {
    const auto claims = claimsOf(token);
    if (!claims) return std::nullopt;
    const auto sub = claims->find("sub");
    // Unlike isRegistered, an empty sub gives no subject.
    if (sub == claims->end() || !sub->is_string() || sub->get_ref<const std::string&>().empty())
        return std::nullopt;
    return QString::fromStdString(sub->get<std::string>());
}

QByteArray authbody::login(const QString& login, const QString& password) {
    Json body;
    // toStdString gives UTF-8 and dump escapes it as JSON, so quotes or backslashes in the texts
    // do not change the body's structure.
    body["login"] = login.toStdString();
    body["password"] = password.toStdString();
    return QByteArray::fromStdString(body.dump());
}

QByteArray authbody::registration(const QString& username, const QString& email,
                                  const QString& password) {
    Json body;
    body["username"] = username.toStdString();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    return QByteArray::fromStdString(body.dump());
}

QByteArray authbody::deletion(const QString& confirmation) {
    Json body;
    body["password"] = confirmation.toStdString();
    body["username"] = confirmation.toStdString();
    return QByteArray::fromStdString(body.dump());
}
