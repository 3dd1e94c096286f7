/*
 * Queries and controls this machine's farm daemons by running either systemctl or a configured
 * script. The constructor settles the kind, the program, the unit and any reason against using
 * them in a ServiceControlPrivate, which the methods then read; that reason is checked before a
 * program is started. An answer is yes, no, or no value with an explanation when it cannot be
 * told.
 */
#include "platform/ServiceControl.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/IConfig.h"
#include "platform/IProcessRunner.h"

namespace config::constants {

namespace {

type::ConfigDetail adminEntry(const char* key, const char* label, const char* description,
                              const QString& defaultValue, int order) {
  // The area's text itself: another file's constant may not be made yet.
  return type::ConfigDetail{QStringLiteral("Kiln"),
                            QStringLiteral("Admin"),
                            QString::fromLatin1(key),
                            QString::fromUtf8(label),
                            QString::fromUtf8(description),
                            defaultValue,
                            order,
                            false};
}

}  // namespace

const type::ConfigDetail configKilnServiceControl =
    adminEntry("KILN_SERVICE_CONTROL", "Local farm services",
               "How the farm daemons of this machine are controlled: systemd, scripts or none",
               QStringLiteral("systemd"), 110);
const type::ConfigDetail configKilnSystemctlPath =
    adminEntry("KILN_SYSTEMCTL_PATH", "systemctl program", "The absolute path of systemctl",
               QStringLiteral("/usr/bin/systemctl"), 111);
const type::ConfigDetail configKilnSupervisorUnit = adminEntry(
    "KILN_SUPERVISOR_UNIT", "Supervisor unit", "The systemd unit of the local supervisor",
    QStringLiteral("kiln-supervisor.service"), 112);
const type::ConfigDetail configKilnWorkerUnit =
    adminEntry("KILN_WORKER_UNIT", "Worker unit", "The systemd unit of the local worker",
               QStringLiteral("kiln-worker.service"), 113);
const type::ConfigDetail configKilnServiceScript =
    adminEntry("KILN_SERVICE_SCRIPT", "Service script",
               "The absolute path of the script that controls the local farm daemons",
               QStringLiteral(""), 114);

}  // namespace config::constants

namespace platform {

namespace {

QString controlText(const char* text) {
  return QCoreApplication::translate("ServiceControl", text);
}

QString setting(const type::ConfigDetail& detail) {
  // Trimming makes a value of blanks count as empty in the checks that follow.
  return config::ConfigManager::config(detail)->value().toString().trimmed();
}

// A program run for every user of this machine: for a process with root's rights it must be
// root's and writable by no one else, or anyone who can change it gains those rights.
QString refusedProgram(const QString& path) {
  // An empty return value means the program may be run; otherwise the text is the reason for
  // refusing it.
  if (path.isEmpty()) return controlText("No program is configured");
  if (!QDir::isAbsolutePath(path)) return controlText("Not an absolute path: %1").arg(path);
  const QFileInfo file(path);
  if (!file.isFile() || !file.isExecutable())
    return controlText("Not an executable file: %1").arg(path);
  if (::geteuid() == 0) {
    const QFile::Permissions othersWrite = QFile::WriteGroup | QFile::WriteOther;
    // Owner id 0 is root. For a root-owned file, mode 0755 passes, while 0775 is refused for its
    // group write bit.
    if (file.ownerId() != 0 || (file.permissions() & othersWrite))
      return controlText("Not owned by root alone: %1").arg(path);
  }
  return QString();
}

// Exit 0 is yes, another exit without complaint is no; anything else cannot be told.
ServiceAnswer yesOrNo(const ProcessResult& result) {
  if (result.succeeded()) return {true, QString()};
  // A quiet systemctl query about an inactive unit exits non-zero and prints nothing, which reads
  // as no. A time-out, a crash or a message on standard error falls through to an answer without a
  // value.
  if (result.exited() && result.err.trimmed().isEmpty()) return {false, QString()};
  return {std::nullopt, result.failureText()};
}

}  // namespace

ServiceSettings ServiceSettings::current() {
  namespace c = config::constants;
  // The fields are filled by position, so the order here must follow the members of
  // ServiceSettings. The kind is lower-cased because the constructor compares it exactly;
  // "Systemd" thus counts as systemd.
  return {setting(c::configKilnServiceControl).toLower(), setting(c::configKilnSystemctlPath),
          setting(c::configKilnSupervisorUnit), setting(c::configKilnWorkerUnit),
          setting(c::configKilnServiceScript)};
}

struct ServiceControlPrivate {
  enum class Kind { None, Systemd, Scripts };
  Kind kind = Kind::None;
  QString program;
  QString unit;  // systemd only
  // Empty when control is possible; otherwise the reason, which queries and actions return instead
  // of running anything.
  QString unusable;
  std::shared_ptr<IProcessRunner> runner;

  // The common path of the queries answered by an exit code alone; the refusal check comes first
  // because program or unit may be empty.
  ServiceAnswer ask(const QStringList& arguments) const {
    if (!unusable.isEmpty()) return {std::nullopt, unusable};
    return yesOrNo(runner->run(program, arguments, ServiceControl::readTimeoutMs));
  }
};

// Settings and runner are taken once, at construction, so a later change of either reaches only
// objects made afterwards.
ServiceControl::ServiceControl(const QString& name)
    : ServiceControl(name, ServiceSettings::current(), IProcessRunner::current()) {}

ServiceControl::ServiceControl(const QString& name, const ServiceSettings& settings,
                               std::shared_ptr<IProcessRunner> runner)
    : name_(name) {
  auto d = std::make_shared<ServiceControlPrivate>();
  d->runner = std::move(runner);
  if (settings.kind == QLatin1String("systemd")) {
    d->kind = ServiceControlPrivate::Kind::Systemd;
    d->program = settings.systemctl;
    if (name == QLatin1String("supervisor"))
      d->unit = settings.supervisorUnit;
    else if (name == QLatin1String("worker"))
      d->unit = settings.workerUnit;
    // A name other than supervisor or worker leaves the unit empty, and the pattern refuses that
    // because it needs at least one character before ".service". The unit is judged first, so a
    // bad one hides any complaint about the program.
    d->unusable = validUnit(d->unit) ? refusedProgram(d->program)
                                     : controlText("Refused unit name: %1").arg(d->unit);
  } else if (settings.kind == QLatin1String("scripts")) {
    d->kind = ServiceControlPrivate::Kind::Scripts;
    d->program = settings.script;
    d->unusable = refusedProgram(d->program);
  } else {
    // Any other setting ends here, "none" included, with kind None and no program.
    d->unusable = controlText("Local farm services are not controlled from here");
  }
  d_ = std::move(d);
}

QString ServiceControl::unusable() const {
  return d_->unusable;
}

bool ServiceControl::validUnit(const QString& unit) {
  // A leading dash would reach systemctl as an option.
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9:_.@-]+\\.service$"));
  return !unit.startsWith(QLatin1Char('-')) && pattern.match(unit).hasMatch();
}

// A script gets the daemon's name first and the question second, as in "worker status", and must
// answer through its exit code.
ServiceAnswer ServiceControl::isRunning() const {
  if (d_->kind == ServiceControlPrivate::Kind::Scripts)
    return d_->ask({name_, QStringLiteral("status")});
  // Kind None comes this way too, but ask stops it because unusable is set.
  return d_->ask({QStringLiteral("is-active"), QStringLiteral("--quiet"), d_->unit});
}

ServiceAnswer ServiceControl::isInstalled() const {
  // Unlike the other queries, this one answers no instead of unknown when control is unusable, and
  // passes the reason along.
  if (!d_->unusable.isEmpty()) return {false, d_->unusable};
  // A usable script is the installation.
  if (d_->kind == ServiceControlPrivate::Kind::Scripts) return {true, QString()};
  // systemctl show can succeed for a unit it does not know, printing "not-found", so the printed
  // state decides and not the exit code.
  const ProcessResult result =
      d_->runner->run(d_->program,
                      {QStringLiteral("show"), QStringLiteral("--property=LoadState"),
                       QStringLiteral("--value"), d_->unit},
                      readTimeoutMs);
  if (!result.succeeded()) return {std::nullopt, result.failureText()};
  return {result.out.trimmed() == QLatin1String("loaded"), QString()};
}

ServiceAnswer ServiceControl::isAutoStart() const {
  if (d_->kind == ServiceControlPrivate::Kind::Scripts)
    return d_->ask({name_, QStringLiteral("is-enabled")});
  return d_->ask({QStringLiteral("is-enabled"), QStringLiteral("--quiet"), d_->unit});
}

ServiceAnswer ServiceControl::run(Action action) const {
  if (!d_->unusable.isEmpty()) return {std::nullopt, d_->unusable};
  // Both tables are indexed by the numeric value of Action, so their order must follow that
  // enumeration, and a new action needs an entry in each. The systemd words repeat because its
  // desktop-user variants differ by an option, not by the word.
  static const char* const scriptWords[] = {"start",   "stop",        "restart",     "enable",
                                            "disable", "enable-user", "disable-user"};
  static const char* const systemdWords[] = {"start",   "stop",   "restart", "enable",
                                             "disable", "enable", "disable"};
  const int i = static_cast<int>(action);
  QStringList arguments;
  if (d_->kind == ServiceControlPrivate::Kind::Scripts) {
    arguments = {name_, QString::fromLatin1(scriptWords[i])};
  } else {
    // The option addresses the calling user's own systemd instance; with the default worker unit,
    // enabling becomes "--user enable kiln-worker.service".
    if (action == Action::EnableForDesktopUser || action == Action::DisableForDesktopUser)
      arguments << QStringLiteral("--user");
    arguments << QString::fromLatin1(systemdWords[i]) << d_->unit;
  }
  const ProcessResult result = d_->runner->run(d_->program, arguments, actionTimeoutMs);
  if (result.succeeded()) return {true, QString()};
  // A failed action is a plain no with its reason, even after a time-out; the answer without a
  // value is kept for a control that is unusable.
  return {false, result.failureText()};
}

}  // namespace platform
