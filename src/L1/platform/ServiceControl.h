#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "type/ConfigDetail.h"

// Not shown in the Preferences dialog: how the administration panel controls this machine's
// farm daemons ("Kiln" / "Admin"). The kind is "systemd" (systemctl at an absolute path, one
// unit per daemon), "scripts" (one absolute service script taking the daemon's name and an
// action) or "none".
namespace config::constants {
extern const type::ConfigDetail configKilnServiceControl;
extern const type::ConfigDetail configKilnSystemctlPath;
extern const type::ConfigDetail configKilnSupervisorUnit;
extern const type::ConfigDetail configKilnWorkerUnit;
extern const type::ConfigDetail configKilnServiceScript;
}  // namespace config::constants

namespace platform {

class IProcessRunner;
struct ServiceControlPrivate;

// How this machine's farm daemons are controlled, read where the configuration lives (the GUI
// thread).
struct ServiceSettings {
  QString kind;  // "systemd", "scripts" or "none"
  QString systemctl;
  QString supervisorUnit;
  QString workerUnit;
  QString script;
  static ServiceSettings current();
};

// A question put to a daemon's control or an action it took: the value is empty when it could
// not be told (the control failed or refused), and error says why.
struct ServiceAnswer {
  std::optional<bool> value;
  QString error;
  bool yes() const { return value.value_or(false); }
};

// Control of one local farm daemon, "supervisor" or "worker", through systemctl or a service
// script. Programs run from absolute paths with argument lists: nothing is handed to a shell
// and nothing asks for more rights than the application has; systemd or the script decides,
// and its refusal comes back as the answer's error. Copies share one private part. Reads wait
// for 5 s at most, actions for 90 s: run actions off the GUI thread.
class ServiceControl {
 public:
  enum class Action {
    Start,
    Stop,
    Restart,
    EnableAtBoot,
    DisableAtBoot,
    EnableForDesktopUser,
    DisableForDesktopUser
  };
  static constexpr int readTimeoutMs = 5000;
  static constexpr int actionTimeoutMs = 90000;

  // With the current settings and process runner.
  explicit ServiceControl(const QString& name);
  ServiceControl(const QString& name, const ServiceSettings& settings,
                 std::shared_ptr<IProcessRunner> runner);

  const QString& name() const { return name_; }
  // Why this daemon cannot be controlled at all (no control chosen, a unit name or script
  // refused); empty when it can. An unusable control runs no process.
  QString unusable() const;

  ServiceAnswer isRunning() const;
  ServiceAnswer isInstalled() const;
  ServiceAnswer isAutoStart() const;
  // The value is true when the action succeeded.
  ServiceAnswer run(Action action) const;
  ServiceAnswer start() const { return run(Action::Start); }
  ServiceAnswer stop() const { return run(Action::Stop); }
  ServiceAnswer restart() const { return run(Action::Restart); }

  // A systemd unit name this control accepts.
  static bool validUnit(const QString& unit);

 private:
  QString name_;
  std::shared_ptr<const ServiceControlPrivate> d_;
};

}  // namespace platform
