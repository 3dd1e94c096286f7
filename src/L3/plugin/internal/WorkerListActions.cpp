/*
 * Carries out the worker list's menu actions: requests to the supervisor about hosts, and filters
 * or selections applied to the main window. The host requests share one path: names come from the
 * menu's selection, a dialog asks for permission, and the callback given to it sends the request
 * and reports a refusal. Reboot and shut-down orders carry a name filter that is checked just
 * before sending, while bans pass a plain list of texts. The job and instance actions read the
 * window's current workers instead of the selection handed to them.
 */
#include "plugin/internal/WorkerListActions.h"

#include <QDebug>
#include <QRegularExpression>
#include <functional>

#include "ZxFilter.h"
#include "ZxHostname.h"
#include "ZxOrder.h"
#include "ZxStringList.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "logging/LogManager.h"
#include "plugin/PluginManager.h"
#include "type/KilnWorker.h"
#include "ui/IMainWindow.h"
#include "ui/dialog/AskPermissionAndRun.h"
#include "ui/dialog/Prompter.h"
#include "util/SourcePath.h"
#include "util/Strings.h"
#include "zxadmin.h"

namespace plugin::internal {
namespace {

// A reboot or a shut-down: its texts and its request.
struct HostOrder {
  // The text holds a %1 for the joined host names, the key goes to the permission dialog and the
  // verb completes the refusal warning. The before and after texts appear in the debug output
  // only.
  QString name, title, text, informativeText, key, refusal, before, after, verb;
  std::function<bool(ZxOrder&, ZxHostnameList&)> request;
};

HostOrder rebootOrder() {
  return {QStringLiteral("Reboot host"),
          QStringLiteral("Reboot host(s)?"),
          QStringLiteral("Rebooting host(s) %1"),
          QStringLiteral("Are you sure you want to reboot these host(s)?"),
          QStringLiteral("showDialog/KILNUI_HOST_REBOOT"),
          QStringLiteral("Cowardly refusing to reboot all workers"),
          QStringLiteral("Will reboot"),
          QStringLiteral("Rebooted"),
          QStringLiteral("reboot"),
          [](ZxOrder& order, ZxHostnameList& hosts) { return zxworkerreboot(order, hosts); }};
}

HostOrder shutDownOrder() {
  return {QStringLiteral("Shut down host"),
          QStringLiteral("Shut down host(s)?"),
          QStringLiteral("Shuting host(s) %1 down"),
          QStringLiteral("Are you sure you want to shut these host(s) down?"),
          QStringLiteral("showDialog/KILNUI_HOST_SHUT_DOWN"),
          QStringLiteral("Cowardly refusing to shut down all workers"),
          QStringLiteral("Will shutdown"),
          QStringLiteral("Shut down"),
          QStringLiteral("shut down"),
          [](ZxOrder& order, ZxHostnameList& hosts) { return zxworkershutdown(order, hosts); }};
}

ui::IMainWindow* workerListWindow() {
  return PluginManager::me()->mainWindowInterface();
}

// The length is passed along, so the conversion does not have to search for a terminating zero.
QString hostnameText(const ZxString& value) {
  return QString::fromUtf8(value.value(), value.length());
}

// The text before the last "." of an instance's "job.instance"; the text itself without one.
QString jobOfInstance(const QString& instance) {
  // The first group is greedy, which moves the cut to the last dot: "123.7" gives "123" and
  // "1.2.3" gives "1.2".
  static const QRegularExpression jobDotInstance(QStringLiteral("^(.*)\\.(.*)$"));
  const QRegularExpressionMatch match = jobDotInstance.match(instance);
  return match.hasMatch() ? match.captured(1) : instance;
}

// Checks the finished order rather than the name list, so a list that holds nothing but empty
// names is refused as well.
void sendOrder(const HostOrder& kind, const QStringList& names) {
  ZxOrder order;
  addNameFilter(order, names);
  // The supervisor takes an order without a worker for all of them.
  if (!namesAWorker(order)) {
    ui::dialog::Prompter::current().warning(nullptr, kind.name, kind.refusal);
    return;
  }
  ZxHostnameList hosts;
  qDebug().noquote() << kind.before;
  // The trace below also runs after a refusal, so hosts that the request did put in the list are
  // still written out.
  if (!kind.request(order, hosts)) warnRefused(kind.name, kind.verb, names);
  for (int i = 0; i < hosts.length(); ++i)
    if (const ZxHostname* host = hosts.get(i))
      qDebug().noquote() << kind.after + QLatin1Char(' ') + hostnameText(host->value());
}

// The names are read once, before the question, and captured by value. A selection that changes
// while the user decides therefore does not change which hosts are ordered.
void askAndOrder(const HostOrder& kind, const QVariant& selection) {
  const QStringList names = workerNames(selection);
  if (names.isEmpty()) {
    logging::LogManager::log(
        config::constants::logLevelWarning,
        QStringLiteral("Attempted to reboot/shutdown hosts but no host selected."),
        util::sourcePath(__FILE__), __LINE__);
    return;
  }
  ui::dialog::askPermissionAndRun(kind.title, kind.text.arg(names.join(QStringLiteral(", "))),
                                  kind.informativeText, kind.key,
                                  [kind, names] { sendOrder(kind, names); });
}

// Each item belongs to the list once append() succeeds. One that was not accepted is still owned
// here and would leak without the delete.
ZxStringList zxStrings(const QStringList& texts) {
  ZxStringList list;
  for (const QString& entry : texts) {
    auto* item = new ZxString(util::toZxString(entry));
    if (!list.append(item)) delete item;
  }
  return list;
}

// A ban or an un-ban: its texts and its request, which takes the workers' names or addresses.
struct HostListRequest {
  // The verb is used twice, in the question put to the user and in the refusal warning, so it has
  // to read well in both sentences.
  QString name, title, text, verb, key;
  bool (*request)(ZxStringList&);
};

// The request's own list is built inside the callback, only after permission is given. The
// captured Qt texts stay as they were and serve for the warning.
void askAndSendList(const HostListRequest& kind, const QStringList& hosts) {
  ui::dialog::askPermissionAndRun(
      kind.title, kind.text.arg(hosts.join(QStringLiteral(", "))),
      QStringLiteral("Are you sure you want to %1 these host(s)?").arg(kind.verb), kind.key,
      [kind, hosts] {
        ZxStringList list = zxStrings(hosts);
        if (!kind.request(list)) warnRefused(kind.name, kind.verb, hosts);
      });
}

}  // namespace

QStringList workerNames(const QVariant& selection) {
  return selection.toStringList();
}

QList<std::shared_ptr<type::KilnWorker>> selectedWorkers() {
  ui::IMainWindow* main = workerListWindow();
  return main ? main->selectedWorkers() : QList<std::shared_ptr<type::KilnWorker>>();
}

// A field passes to the filter, and the filter to the order, when append() succeeds; otherwise it
// is deleted here. An empty name list still adds a filter, one without fields, which
// namesAWorker() rejects.
void addNameFilter(ZxOrder& order, const QStringList& names) {
  auto* filter = new ZxFilter(ZxString("name"));
  for (const QString& name : names) {
    auto* field = new ZxField(util::toZxString(name));
    if (!filter->fields().append(field)) delete field;
  }
  if (!order.filters().append(filter)) delete filter;
}

// One filter that is null or has no fields fails the whole order, even beside a good one. A filter
// of another name is passed over and cannot qualify the order alone. A "name" filter with the
// fields "" and "a" passes, one with just "" does not.
bool namesAWorker(const ZxOrder& order) {
  if (order.filters().length() == 0) return false;
  bool named = false;
  for (int i = 0; i < order.filters().length(); ++i) {
    const ZxFilter* filter = order.filters().get(i);
    if (!filter || filter->fields().length() == 0) return false;
    if (filter->name() != ZxString("name")) continue;
    for (int f = 0; f < filter->fields().length(); ++f)
      if (const ZxField* field = filter->fields().get(f); field && field->value().length() > 0)
        named = true;
  }
  return named;
}

void rebootHosts(const QVariant& selection) {
  askAndOrder(rebootOrder(), selection);
}

void shutDownHosts(const QVariant& selection) {
  askAndOrder(shutDownOrder(), selection);
}

void banHosts(const QVariant& selection) {
  askAndSendList({QStringLiteral("Ban host"), QStringLiteral("Ban host(s)?"),
                  QStringLiteral("Banning host(s) %1"), QStringLiteral("ban"),
                  QStringLiteral("showDialog/KILNUI_HOST_BAN"), zxworkerdelete},
                 workerNames(selection));
}

// The texts of this selection are addresses rather than worker names, so they are taken straight
// from the variant and not through workerNames().
void unbanHosts(const QVariant& selection) {
  askAndSendList({QStringLiteral("Un-Ban host"), QStringLiteral("Un-ban host(s)?"),
                  QStringLiteral("Un-banning host(s) %1"), QStringLiteral("un-ban"),
                  QStringLiteral("showDialog/KILNUI_HOST_UNBAN"), zxworkerundelete},
                 selection.toStringList());
}

// Workers with the texts "12.0, 12.1" and "15.3" give 12 and 15, since duplicates go after the
// cut. Splitting an empty text yields one empty part, which is where an idle worker's empty id
// comes from. Null workers are passed over.
QStringList runningJobIds(const QList<std::shared_ptr<type::KilnWorker>>& workers) {
  QStringList ids;
  for (const auto& worker : workers) {
    if (!worker) continue;
    for (const QString& instance : worker->runningJobs.split(QStringLiteral(", ")))
      ids << jobOfInstance(instance);
  }
  ids.removeDuplicates();
  return ids;
}

void filterJobsOfWorkers() {
  const QStringList ids = runningJobIds(selectedWorkers());
  ui::IMainWindow* main = workerListWindow();
  if (ids.isEmpty() || !main) return;
  const QString exactlyEqualTo =
      config::ConfigManager::config(config::constants::configUIFilterColumnExactEqualTo)
          ->value()
          .toString();
  // With "=" configured, the ids 12 and 15 become "ID=(12|15)". Both values go into one arg()
  // call, so a "%2" inside the configured text would not be taken for a placeholder.
  main->setJobFilter(QStringLiteral("ID%1(%2)").arg(exactlyEqualTo, ids.join(QLatin1Char('|'))));
}

void selectInstanceOfWorker() {
  const QList<std::shared_ptr<type::KilnWorker>> workers = selectedWorkers();
  const QString title = QStringLiteral("Cannot select instance");
  if (workers.size() != 1 || !workers.first()) {
    ui::dialog::Prompter::current().warning(
        nullptr, title, QStringLiteral("Can only select instance for a single worker."));
    return;
  }
  const type::KilnWorker& worker = *workers.first();
  // Entries are separated by ", ", so a comma means that there are at least two and no single
  // instance to choose.
  if (worker.runningJobs.contains(QLatin1Char(','))) {
    ui::dialog::Prompter::current().warning(
        nullptr, title, QStringLiteral("Worker cannot select instance when running multiple jobs"));
    return;
  }
  ui::IMainWindow* main = workerListWindow();
  if (!main) return;
  // The job is selected first, then the instance within it. The instance is found by the worker's
  // name, so the number after the dot is not needed.
  main->selectJob(jobOfInstance(worker.runningJobs).toInt());
  main->selectInstanceByHost(worker.name);
}

void filterRunningInstancesOfWorker() {
  const QList<std::shared_ptr<type::KilnWorker>> workers = selectedWorkers();
  ui::IMainWindow* main = workerListWindow();
  // The list and the window are fetched separately, so both are tested. A null first worker ends
  // the action even when others follow it.
  if (workers.isEmpty() || !workers.first() || !main) return;
  main->setRunningInstanceFilter(workers.first()->name);
}

// Does nothing without names, so callers can collect refusals in a loop and call it
// unconditionally afterwards. The verb goes into the middle of the sentence and the names follow
// one per line.
void warnRefused(const QString& title, const QString& what, const QStringList& names) {
  if (names.isEmpty()) return;
  ui::dialog::Prompter::current().warning(
      nullptr, title,
      QStringLiteral("The supervisor did not %1 these host(s):\n%2")
          .arg(what, names.join(QLatin1Char('\n'))));
}

}  // namespace plugin::internal
