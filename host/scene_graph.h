#pragma once

#include <QDir>
#include <QQuickWindow>
#include <QSGRendererInterface>

// Chooses how Qt Quick draws, before the first window exists. On Linux without a GPU render
// node, OpenGL could only be emulated on the CPU (Mesa's llvmpipe), which takes a second or more
// to start and some 90 MB more than Qt Quick's own software renderer; this UI needs neither
// shaders nor 3D, so the software renderer is chosen there. Everywhere else the platform's
// default stays.
inline void chooseSceneGraphBackend() {
#if defined(Q_OS_LINUX)
    const QStringList renderNodes =
        QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System);
    if (renderNodes.isEmpty()) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
#endif
}
