/*
 * Keeps one background read in flight and at most one waiting; a finished read either hands over
 * to the waiting one or has its result applied. No lock guards running_ and waiting_, so start()
 * belongs on the owner's thread.
 */
#include "util/NewestRead.h"

#include <QPointer>
#include <memory>

#include "logging/Tasks.h"

namespace util {

void NewestRead::start(Read read) {
  if (running_) {
    waiting_ = std::move(read);
    return;
  }
  launch(std::move(read));
}

void NewestRead::launch(Read read) {
  running_ = true;
  auto apply = std::make_shared<std::function<void()>>();
  const QPointer<NewestRead> self(this);
  logging::runBackgroundTask([read = std::move(read), apply] { *apply = read(); },
                             [self, apply] {
                               if (!self) return;
                               self->running_ = false;
                               if (self->waiting_) {
                                 Read next = std::move(*self->waiting_);
                                 // Moving out of the optional leaves it engaged; without the reset
                                 // waiting() would stay true and a moved-from read would be
                                 // launched next.
                                 self->waiting_.reset();
                                 self->launch(std::move(next));
                               } else if (*apply) {
                                 (*apply)();
                               }
                             });
}

}  // namespace util
