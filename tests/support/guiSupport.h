// Helpers for tests that run real windows under a virtual X server.
#ifndef ORVO_GUI_SUPPORT_H
#define ORVO_GUI_SUPPORT_H

#include <functional>

// Processes pending events (paints, sizes, posted events) for about `ms` milliseconds.
void pumpEvents(int ms = 50);

// Processes events until `done` answers true or `timeoutMs` passes; returns `done()`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

#endif
