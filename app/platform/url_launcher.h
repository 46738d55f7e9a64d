#pragma once

#include <QUrl>

// Opens a web address in the system browser.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Returns false when no program could be started for the address.
    virtual bool open(const QUrl& url) = 0;
};
