#pragma once

#include <QObject>
#include <atomic>
#include <functional>

namespace logging::_private {

// Carries the completion of a background task back to the thread that started it, then goes.
class DoneRunner : public QObject {
  Q_OBJECT

 public:
  explicit DoneRunner(const std::function<void()>& done);
  ~DoneRunner() override;

  // Runners not yet released.
  static int alive();

 public slots:
  void done();

 private:
  std::function<void()> _done;
  static std::atomic<int> _alive;
};

}  // namespace logging::_private
