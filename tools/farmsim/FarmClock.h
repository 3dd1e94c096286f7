#pragma once

#include <atomic>
#include <chrono>

namespace farmsim {

// Simulated time in milliseconds since the farm started. The program runs on a scaled clock;
// tests move a manual one, so nothing waits for frames to render.
class FarmClock {
 public:
  virtual ~FarmClock() = default;
  virtual long long nowMs() = 0;
  // Simulated seconds per real second: how much faster than the wall clock farm work runs.
  virtual double speed() const { return 1; }
};

// Real time multiplied by a speed factor.
class ScaledClock : public FarmClock {
 public:
  explicit ScaledClock(double speed) : _speed(speed > 0 ? speed : 1) {}
  long long nowMs() override {
    const auto real = std::chrono::steady_clock::now() - _start;
    return static_cast<long long>(std::chrono::duration<double, std::milli>(real).count() * _speed);
  }
  double speed() const override { return _speed; }

 private:
  double _speed;
  std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

// Moves only when told.
class ManualClock : public FarmClock {
 public:
  long long nowMs() override { return _ms.load(); }
  double speed() const override { return _speed; }
  void advance(long long ms) { _ms += ms; }
  // Stands for a scaled clock of this speed; set before a farm starts on the clock.
  void setSpeed(double speed) { _speed = speed > 0 ? speed : 1; }

 private:
  double _speed = 1;
  std::atomic<long long> _ms{0};
};

}  // namespace farmsim
