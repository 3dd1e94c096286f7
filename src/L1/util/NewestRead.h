#pragma once

#include <QObject>
#include <functional>
#include <optional>

namespace util {

// Background reads of which only the newest matters, such as the configuration of whichever
// worker is selected now. One read runs at a time on Qt's global pool; a read asked for
// meanwhile waits, replacing any that waited, and the result of a read that was overtaken so
// is dropped. A result is applied on the owner's thread (the GUI thread) unless the owner is
// gone.
class NewestRead : public QObject {
 public:
  // Runs on the pool and touches nothing of the owner; returns what to apply.
  using Read = std::function<std::function<void()>()>;

  explicit NewestRead(QObject* parent = nullptr) : QObject(parent) {}

  void start(Read read);
  bool busy() const { return running_; }
  bool waiting() const { return waiting_.has_value(); }

 private:
  void launch(Read read);

  bool running_ = false;
  std::optional<Read> waiting_;
};

}  // namespace util
