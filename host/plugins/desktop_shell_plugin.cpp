/*
 * Desktop implementations of the clipboard and detached-process interfaces, handed to the
 * registrar when the plug-in registers.
 */
#include "plugins/desktop_shell_plugin.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>

void SystemClipboard::setText(const QString& text) {
    // Does nothing when the application has no clipboard.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

bool SystemDetachedProcess::start(const QString& program, const QStringList& arguments) {
    // True only if the program started.
    return QProcess::startDetached(program, arguments);
}

void DesktopShellPlugin::registerWith(PluginRegistrar& registrar) {
    registrar.provideClipboard(std::make_unique<SystemClipboard>());
    registrar.provideDetachedProcess(std::make_unique<SystemDetachedProcess>());
}
