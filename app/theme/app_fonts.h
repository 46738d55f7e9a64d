#pragma once

#include <QStringList>

// The fonts bundled with the program.
namespace AppFonts {
// Adds every bundled face to the application's font database once; returns the families added.
QStringList ensureLoaded();
// The resource paths of the bundled faces.
QStringList bundledFiles();
} // namespace AppFonts
