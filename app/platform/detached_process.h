#pragma once

#include <QString>
#include <QStringList>

// Starts a program that lives on by itself; its outcome is not waited for.
class DetachedProcess {
public:
    virtual ~DetachedProcess() = default;
    // False when the program could not be started.
    virtual bool start(const QString& program, const QStringList& arguments) = 0;
};
