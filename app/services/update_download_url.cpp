/*
 * Accepts a download URL only when it parses strictly as an http or https address with an
 * authority and a host that is not local, loopback, link-local or in a private IPv4 range, judged
 * from the text alone. openDownloadUrl passes only such text to the URL launcher and falls back to
 * the clipboard, taking both from the plugin registry unless they are passed in.
 */
#include "services/update_download_url.h"

#include "platform/clipboard.h"
#include "platform/plugin_registry.h"
#include "platform/url_launcher.h"

#include <QStringList>
#include <QUrl>

namespace UpdateDownloadUrl {

namespace {

// The four parts of a dotted IPv4 address, each an integer; nothing otherwise.
std::optional<QList<int>> dottedIpv4(const QString& host) {
    // Every dot counts: "1.2.3" and "1.2.3.4." give a part count other than four, and a name such
    // as "a.b.c.d" fails the integer parse.
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4) return std::nullopt;
    QList<int> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (!ok) return std::nullopt;
        numbers.append(number);
    }
    return numbers;
}

} // namespace

bool isBlockedHost(const QString& host) {
    if (host == QLatin1String("localhost") || host == QLatin1String("0.0.0.0")) return true;
    if (host.endsWith(QLatin1String(".localhost")) || host.endsWith(QLatin1String(".local")))
        return true;
    if (host == QLatin1String("::1") || host == QLatin1String("[::1]")) return true;
    const auto ip = dottedIpv4(host);
    if (!ip) return false;
    const int a = (*ip)[0];
    const int b = (*ip)[1];
    return a == 10 || a == 127 || (a == 192 && b == 168) || (a == 169 && b == 254) ||
           (a == 172 && b >= 16 && b <= 31);
}

QString sanitizeDownloadUrl(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.authority().isEmpty()) return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return {};
    const QString host = url.host().trimmed().toLower();
    if (host.isEmpty() || isBlockedHost(host)) return {};
    return trimmed;
}

bool isPublicHttpDownloadUrl(const QString& text) {
    return !sanitizeDownloadUrl(text).isEmpty();
}

} // namespace UpdateDownloadUrl

bool openDownloadUrl(const QString& url, UrlLauncher* launcher, Clipboard* clipboard) {
    const QString sanitized = UpdateDownloadUrl::sanitizeDownloadUrl(url);
    if (sanitized.isEmpty()) return false;
    // When the launcher reports failure, the address still ends up on the clipboard and the result
    // is false.
    if (launcher && launcher->open(QUrl(sanitized))) return true;
    if (clipboard) clipboard->setText(sanitized);
    return false;
}

bool openDownloadUrl(const QString& url) {
    auto& registry = PluginRegistry::instance();
    return openDownloadUrl(url, registry.urlLauncher(), registry.clipboard());
}
