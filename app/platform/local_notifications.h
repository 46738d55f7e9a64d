#pragma once

#include <QString>

// Notifications shown by the desktop outside the program's window.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    // Returns false when the desktop has no notification service.
    virtual bool show(const QString& title, const QString& body) = 0;
};
