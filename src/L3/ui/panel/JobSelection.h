#pragma once

#include <QtGlobal>
#include <memory>

namespace type {
class KilnJob;
}

namespace ui::panel {

// The job the window's detail panels follow. Every selection is numbered and a pool result
// carries the number it was made for, so a late result for a job no longer shown is dropped.
class JobSelection {
 public:
  const std::shared_ptr<type::KilnJob>& job() const { return _job; }
  quint64 number() const { return _number; }
  bool isCurrent(quint64 number) const { return number == _number; }
  // A null job fills nothing, so it starts no new selection.
  void select(std::shared_ptr<type::KilnJob> job) {
    _job = std::move(job);
    if (_job) ++_number;
  }
  // No job from now on; what was on its way for the last one is dropped.
  void clear() {
    _job.reset();
    ++_number;
  }

 private:
  std::shared_ptr<type::KilnJob> _job;
  quint64 _number = 0;
};

}  // namespace ui::panel
