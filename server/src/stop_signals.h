#pragma once

// SIGTERM and SIGINT end the event loop (QCoreApplication::quit()) instead of the process, so
// that the service is destroyed in order: the writes still queued for storage run before it
// exits.
void quitOnStopSignals();
