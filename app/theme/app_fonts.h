#pragma once

#include <QStringList>

// The fonts bundled with the program.
namespace AppFonts {
// Starts adding every bundled face to the application's font database on a worker thread, once,
// while the program's start does other work.
void startLoading();
// Adds every bundled face to the application's font database once (or waits for the load
// `startLoading` began); returns the families added.
QStringList ensureLoaded();
// The resource paths of the bundled faces.
QStringList bundledFiles();
} // namespace AppFonts
