#pragma once

class QQmlApplicationEngine;

// Loads the App's QML entry into the host's engine.
void loadAppEntry(QQmlApplicationEngine& engine);
