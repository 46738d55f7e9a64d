/*
 * Declares the system clipboard and detached-process implementations, and the plug-in that
 * provides both to the registrar under the name desktop_shell.
 */
#pragma once

#include "platform/clipboard.h"
#include "platform/detached_process.h"
#include "platform/plugin_registry.h"

// Only writes text to the clipboard.
class SystemClipboard final : public Clipboard {
public:
    void setText(const QString& text) override;
};

class SystemDetachedProcess final : public DetachedProcess {
public:
    bool start(const QString& program, const QStringList& arguments) override;
};

// The desktop's clipboard and detached programs (the package opener).
class DesktopShellPlugin final : public Plugin {
public:
    QString name() const override { return QStringLiteral("desktop_shell"); }
    void registerWith(PluginRegistrar& registrar) override;
};
