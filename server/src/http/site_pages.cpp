/*
 * Acts as the HTTP server's fallback, serving a fixed set of site pages and the stylesheet from
 * the Qt resource tree. The request path loses one trailing slash, is looked up in a table of
 * paths to resource file names, and the file is read from ":/site/". An unknown path or a resource
 * that cannot be opened yields no response, so the server answers some other way.
 */
#include "site_pages.h"

#include <QFile>
#include <QHash>

namespace {

const QHash<QString, QString>& pages() {
    static const QHash<QString, QString> map = {
        {QStringLiteral("/"), QStringLiteral("tr-index.html")},
        {QStringLiteral("/en"), QStringLiteral("en-index.html")},
        {QStringLiteral("/ogren"), QStringLiteral("tr-ogren.html")},
        {QStringLiteral("/en/learn"), QStringLiteral("en-learn.html")},
        {QStringLiteral("/hesap"), QStringLiteral("tr-hesap.html")},
        {QStringLiteral("/en/account"), QStringLiteral("en-account.html")},
        {QStringLiteral("/site.css"), QStringLiteral("site.css")},
    };
    return map;
}

} // namespace

HttpServer::Fallback sitePages() {
    return [](const ServiceRequest& request) -> std::optional<ServiceResponse> {
        QString path = request.path;
        // "/en/" becomes "/en", while "/" is kept as it is. Only one slash is dropped, so "/en//"
        // is still not found.
        if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
        const auto page = pages().constFind(path);
        if (page == pages().cend()) return std::nullopt;
        QFile file(QStringLiteral(":/site/") + *page);
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        ServiceResponse response;
        // The content type follows the resource's extension, and every page may be cached for 300
        // seconds.
        response.contentType = page->endsWith(QLatin1String(".css")) ? "text/css; charset=utf-8"
                                                                     : "text/html; charset=utf-8";
        response.body = file.readAll();
        response.addHeader("Cache-Control", "public, max-age=300");
        return response;
    };
}
