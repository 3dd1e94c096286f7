/*
 * Calls the stored function, has the event loop delete the runner, and counts the runners alive.
 */
#include "logging/_private/DoneRunner.h"

namespace logging::_private {

std::atomic<int> DoneRunner::_alive{0};

DoneRunner::DoneRunner(const std::function<void()>& done) : _done(done) {
  ++_alive;
}

DoneRunner::~DoneRunner() {
  --_alive;
}

int DoneRunner::alive() {
  return _alive;
}

void DoneRunner::done() {
  // Scheduled first so the runner is released even if _done throws; the deletion itself waits for
  // the event loop, so _done stays valid during the call.
  deleteLater();
  _done();
}

}  // namespace logging::_private
