#pragma once

#include <functional>

namespace logging {

// Runs task on Qt's global pool while the calling thread keeps handling its events, polling
// every 10 ms. onSlow is called once when the counted wait reaches thresholdMs with the task
// still running, onDone when it has ended. Returns the counted wait in ms (a multiple of 10).
// An exception of the task ends the wait too and is thrown again here, after onDone.
unsigned long long runLongTask(unsigned long long thresholdMs, const std::function<void()>& task,
                               const std::function<void()>& onSlow,
                               const std::function<void()>& onDone);

// Runs task on Qt's global pool and then done on the calling thread, through its event loop.
// A task that throws is logged at ERROR; done still runs.
void runBackgroundTask(const std::function<void()>& task, const std::function<void()>& done);

}  // namespace logging
