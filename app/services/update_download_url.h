#pragma once

#include <QString>

class Clipboard;
class UrlLauncher;

// Which download URLs from the service may be used at all: public http(s) addresses only.
namespace UpdateDownloadUrl {

// The trimmed text when it is an acceptable public download URL, else "".
QString sanitizeDownloadUrl(const QString& text);
bool isPublicHttpDownloadUrl(const QString& text);

// Loopback, link-local, private IPv4 ranges and local names. No name lookup is made.
bool isBlockedHost(const QString& host);

} // namespace UpdateDownloadUrl

// Opens an acceptable download URL in the browser; when that fails, puts it on the clipboard.
// True only when the browser opened it.
bool openDownloadUrl(const QString& url, UrlLauncher* launcher, Clipboard* clipboard);
bool openDownloadUrl(const QString& url);
