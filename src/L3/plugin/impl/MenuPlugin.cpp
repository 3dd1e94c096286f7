/*
 * Loads a menu plug-in from its Python file, decides whether its entry is enabled for the current
 * selection, and runs it. load publishes the plug-in's object in kilnui.plugins and copies its
 * attributes into C++ fields, from which updateEnabled_ and run__ work without reading the file
 * again. A run goes through the context registered under the plug-in's context name: the context
 * binds the selection, the optional question and the run follow, and the result returns to the
 * context for the refresh. These steps share variables of one main Python context, so their order
 * matters.
 */
#include "plugin/impl/MenuPlugin.h"

#include <QCheckBox>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <algorithm>

#include "cache/LoneCache.h"
#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/IMenuPluginContext.h"
#include "util/PythonContext.h"
#include "util/Strings.h"
#include "util/Username.h"
#include "util/python/PythonQt.h"

namespace plugin::impl {

namespace {

const QString menuPluginKind = QStringLiteral("menu");

// The object's attribute, or an invalid value when it has none; never raises.
QVariant pluginAttribute(const PythonQtObjectPtr& context, const char* name) {
  // The name becomes part of the expression, so it must be a plain identifier; load passes
  // literals. evalInput makes the script an expression whose value comes back.
  return context.evalScript(QStringLiteral("getattr(plugin, '%1', None)").arg(QLatin1String(name)),
                            PythonQtObjectPtr::evalInput);
}

// A missing attribute, None or a number becomes an empty text, not its printed form.
QString pythonText(const QVariant& value) {
  return value.userType() == QMetaType::QString ? value.toString() : QString();
}

// Case is ignored. An unknown name gives NoButton, which adds nothing when combined with other
// buttons.
QMessageBox::StandardButton standardButton(const QString& name) {
  static const QMap<QString, QMessageBox::StandardButton> buttons{
      {QStringLiteral("ok"), QMessageBox::Ok},
      {QStringLiteral("cancel"), QMessageBox::Cancel},
      {QStringLiteral("save"), QMessageBox::Save},
      {QStringLiteral("discard"), QMessageBox::Discard},
      {QStringLiteral("yes"), QMessageBox::Yes},
      {QStringLiteral("no"), QMessageBox::No},
      {QStringLiteral("abort"), QMessageBox::Abort},
      {QStringLiteral("close"), QMessageBox::Close}};
  return buttons.value(name.toLower(), QMessageBox::NoButton);
}

// An assignment has no value of its own, so the answer is fetched through the variable users.
QVariantMap buildUsers() {
  const PythonQtObjectPtr context = util::getMainKilnPythonContext();
  context.evalScript(QStringLiteral("users = zx.getusers()"));
  return context.getVariable(QStringLiteral("users")).toMap();
}

}  // namespace

MenuPlugin::ContextMap MenuPlugin::contexts_;

MenuPlugin::MenuPlugin(const QString& path, const QString& expectedName, QObject* parent)
    : IPlugin(path) {
  if (parent) setParent(parent);
  _type = menuPluginKind;
  if (!path.isEmpty()) load(path, expectedName);
}

// Takes over the loaded fields without running the file again. The copy keeps the attribute name
// and so works with the same Python object.
MenuPlugin::MenuPlugin(const MenuPlugin& other)
    : IPlugin(other._sourcePath),
      _pythonAttributeName(other._pythonAttributeName),
      _statuses(other._statuses),
      _special(other._special),
      _sortOrder(other._sortOrder),
      _hidden(other._hidden) {
  copyRegistration(other);
  _permission = other._permission;
}

// Leaves out the permission, which the copy constructor above sets itself; MenuFunctionPlugin
// copies through here without it.
void MenuPlugin::copyRegistration(const MenuPlugin& other) {
  setParent(other.parent());
  copyBaseFrom(other);
  _sourcePath = other._sourcePath;
}

MenuPlugin::~MenuPlugin() = default;

void MenuPlugin::load(const QString& path, const QString& expectedName) {
  const PythonQtObjectPtr context = util::getMainKilnPythonContext();
  EBZ_ASSERT(QFile::exists(path), QStringLiteral("Plugin at path %1 does not exist").arg(path));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  // The names of the file loaded before must not stand in for what this file fails to define.
  context.evalScript(
      QStringLiteral("UserUIPlugin = None\nplugin = None\n"
                     "del UserUIPlugin\ndel plugin"));
  // Decoded once, as UTF-8, so that non-ASCII names and texts reach Python intact. A file that
  // raises once its class is defined still gives its plug-in, made of what the context holds.
  context.evalScript(QString::fromUtf8(file.readAll()), PythonQtObjectPtr::fileInput, path);
  // The old class was deleted above, so a file that defines none fails here instead of producing
  // an object of the previous file's class.
  context.evalScript(QStringLiteral("plugin = UserUIPlugin()"));
  if (PythonQt::self()->hadError()) return;
  const QString name = pythonText(pluginAttribute(context, "name"));
  _name = name;
  // _name is already set, so a plug-in refused for its name still reports the name its file gave.
  if (!expectedName.isEmpty() && name != expectedName) return;
  setText(name);
  _type = pythonText(pluginAttribute(context, "type"));
  _pythonAttributeName = QStringLiteral("_%1_%2").arg(util::sanitise(_type), util::sanitise(_name));
  // The attribute name goes in as a value: a name is never spliced into Python source.
  context.addVariable(QStringLiteral("_kiln_attribute_name"), _pythonAttributeName);
  // Keeps the object alive beyond this load: the next load deletes the variable plugin.
  context.evalScript(
      QStringLiteral("setattr(kilnui.plugins, _kiln_attribute_name, plugin)\n"
                     "del _kiln_attribute_name"));
  _context = pythonText(pluginAttribute(context, "context"));
  _permission = pythonText(pluginAttribute(context, "permission"));
  _statuses = pluginAttribute(context, "statuses").toStringList();
  _special = pythonText(pluginAttribute(context, "special"));
  _hidden = pluginAttribute(context, "hidden").toBool();
  _sortOrder = pluginAttribute(context, "sort_order").toInt();
  const QString group = pythonText(pluginAttribute(context, "group"));
  // A plug-in that names no group keeps the one it was constructed with.
  if (!group.isEmpty()) _group = group;
  _valid = true;
  // Comes last because the check reads the name, context, statuses and permission set above.
  updateEnabled();
}

void MenuPlugin::addContext(const QString& name,
                            const std::shared_ptr<IMenuPluginContext>& context) {
  contexts_.insert(name, context);
}

// Hands out the one map that all menu plug-ins share, so a change made through the reference
// affects every later run.
MenuPlugin::ContextMap& MenuPlugin::contexts() {
  return contexts_;
}

const QStringList& MenuPlugin::jobPermissions() {
  static const QStringList names{"submit_job",
                                 "submit_callback",
                                 "submit_global_callback",
                                 "bump",
                                 "kill",
                                 "remove",
                                 "modify",
                                 "preempt",
                                 "block",
                                 "interrupt",
                                 "complete",
                                 "unblock",
                                 "suspend",
                                 "resume",
                                 "retry",
                                 "requeue",
                                 "migrate",
                                 "shove",
                                 "fail",
                                 "retire",
                                 "reset"};
  return names;
}

const QStringList& MenuPlugin::adminPermissions() {
  static const QStringList names{"lock_host", "sudo_admin", "impersonate", "admin"};
  return names;
}

QStringList MenuPlugin::userPermissions() {
  // Lives to the end of the process; released lazily so that the application's clock, which
  // tests move, decides when the farm is asked again.
  static cache::LoneCache<QVariantMap>* users = nullptr;
  if (users) {
    // Expiry is dealt with before value() is read, so that an outdated map is dropped rather than
    // used once more.
    users->freeIfExpired();
  } else {
    users = new cache::LoneCache<QVariantMap>(buildUsers, QStringLiteral("Users"), 10000, false);
  }
  const QVariantMap& map = users->value();
  const QString user = util::username();
  QStringList permissions;
  if (map.contains(user)) {
    const QVariantMap entry = map.value(user).toMap();
    // The user's entry is itself a map of name lists. They are joined, so it does not matter which
    // list a permission stood in.
    for (const QVariant& names : entry) permissions += names.toStringList();
    permissions.removeDuplicates();
  } else {
    permissions = map.value(QString()).toMap().value(QString()).toStringList();
  }
  // "all" brings the job actions; "admin" brings these and the administration names. Names may
  // repeat after this, which does not matter to updateEnabled_, as it only looks for one.
  if (permissions.contains(QLatin1String("all"))) {
    permissions += jobPermissions();
  } else if (permissions.contains(QLatin1String("admin"))) {
    permissions += jobPermissions();
    permissions += adminPermissions();
  }
  return permissions;
}

// Picks the statuses that fit the plug-in's menu. Running instances need no lookup, their status
// being fixed; a context not named here, "host" among them, is judged by the selected workers.
void MenuPlugin::updateEnabled_() {
  const auto registry = PluginManager::me();
  QStringList statuses;
  if (_context == QLatin1String("job")) {
    statuses = registry->selectedJobStatuses();
  } else if (_context == QLatin1String("instance")) {
    statuses = registry->selectedInstanceStatuses();
  } else if (_context == QLatin1String("runningInstance")) {
    statuses = QStringList{QStringLiteral("running")};
  } else if (_context == QLatin1String("frame")) {
    statuses = registry->selectedFrameStatuses();
  } else {
    statuses = registry->selectedWorkerStatuses();
  }
  updateEnabled_(statuses, registry->selectedJobOwners());
}

void MenuPlugin::updateEnabled_(const QStringList& statuses, const QStringList& owners) {
  _enabled = !config::InternalConfigManager::supportsCentralizedPreferences() ||
             PluginManager::me()->enabled(menuPluginKind, _context, _name);
  // Every selected status must be listed: with running and suspended selected, a plug-in that
  // lists only running is disabled. An empty selection passes, since all_of is true for no
  // elements.
  if (_enabled && !_statuses.isEmpty()) {
    _enabled = std::all_of(statuses.cbegin(), statuses.cend(),
                           [this](const QString& status) { return _statuses.contains(status); });
  }
  if (!_enabled || _permission.isEmpty()) return;
  if (userPermissions().contains(_permission)) return;
  const QString user = util::username();
  // Without the emptiness test, a selection with no owners would count as the user's own jobs.
  const bool ownJobs =
      !owners.isEmpty() && std::all_of(owners.cbegin(), owners.cend(),
                                       [&user](const QString& owner) { return owner == user; });
  if (_context == QLatin1String("job") && ownJobs) return;
  // Reached when the user lacks the permission and the own-jobs rule does not apply. With "bump"
  // and another user's job selected, the name is in jobPermissions, so the entry is disabled; a
  // name in neither list leaves it enabled.
  _enabled = !jobPermissions().contains(_permission) && !adminPermissions().contains(_permission);
}

void MenuPlugin::run__(const QVariant& selection) {
  const auto found = contexts_.constFind(_context);
  // Covers a context registered as a null pointer as well as an unknown name.
  EBZ_ASSERT(found != contexts_.constEnd() && *found,
             QStringLiteral("Context '%1' does not exist (%2)")
                 .arg(_context, QStringList(contexts_.keys()).join(QStringLiteral(", "))));
  const std::shared_ptr<IMenuPluginContext> context = *found;
  // Must precede the scripts below, which use the plugin and list variables it binds.
  context->generatePythonForContext(selection, _pythonAttributeName);
  const PythonQtObjectPtr python = util::getMainKilnPythonContext();
  // A question or result that fails must not be read as the one of an earlier run.
  python.evalScript(
      QStringLiteral("askDetails = None\njob_ids = None\ncanAskDetails = False\n"
                     "if hasattr(plugin, 'askUser') and callable(plugin.askUser):\n"
                     "    canAskDetails = True"));
  // Not asking counts as consent: a plug-in without askUser, a dialog switched off or an empty
  // question text all give user_response = True.
  bool consent = true;
  const bool canAsk = python.getVariable(QStringLiteral("canAskDetails")).toBool();
  const QString keyword = context->name();
  const QString variable = context->contextUIString();
  const QString settingsKey = QStringLiteral("showDialog/") + _pythonAttributeName;
  const bool show =
      config::InternalConfigManager::settings(false)->value(settingsKey, true).toBool();
  if (canAsk && show) {
    // For a plug-in of the host context this reads askDetails = plugin.askUser(hosts = uiHosts).
    python.evalScript(
        QStringLiteral("askDetails = plugin.askUser(%1 = %2)").arg(keyword, variable));
    const QVariantMap details = python.getVariable(QStringLiteral("askDetails")).toMap();
    if (!details.value(QStringLiteral("text")).toString().isEmpty())
      consent = askUser(details, settingsKey);
  }
  python.evalScript(QStringLiteral("plugin.kilnui2 = PythonQt.ebz.KilnUI()"));
  // A refusal does not stop the run; it only reaches the plug-in as user_response = False, and the
  // plug-in decides what to do.
  python.evalScript(
      QStringLiteral("job_ids = plugin.run(%1 = %2, user_response = %3)")
          .arg(keyword, variable, consent ? QStringLiteral("True") : QStringLiteral("False")));
  const QVariant answer = python.getVariable(QStringLiteral("job_ids"));
  QVariantMap result;
  // Any answer but a dict, None included, leaves the result empty; the refresh below still takes
  // place.
  if (answer.userType() == QMetaType::QVariantMap) result = answer.toMap();
  // Inserted after the plug-in's own entries, so it replaces one of the same name.
  result.insert(QStringLiteral("input.userData"), selection);
  context->refreshContextObjects(result);
}

bool MenuPlugin::askUser(const QVariantMap& details, const QString& settingsKey) const {
  QMessageBox::StandardButtons buttons;
  for (const QString& name : details.value(QStringLiteral("buttons")).toStringList())
    buttons |= standardButton(name);
  QMessageBox box(QMessageBox::Question, details.value(QStringLiteral("title")).toString(),
                  details.value(QStringLiteral("text")).toString(), buttons);
  box.setInformativeText(details.value(QStringLiteral("info_text")).toString());
  box.setDetailedText(details.value(QStringLiteral("detailed_text")).toString());
  auto* dontAsk = new QCheckBox(QObject::tr("Don't show this message again"));
  box.setCheckBox(dontAsk);
  // Saved as soon as the box is ticked, whichever button is pressed afterwards; unticking saves
  // true again. Once false is stored, run__ skips the question.
  QObject::connect(dontAsk, &QCheckBox::stateChanged, [settingsKey](int state) {
    config::InternalConfigManager::settings(false)->setValue(settingsKey, state != Qt::Checked);
  });
  // Plug-ins are written against this answer: only No says no; Cancel, Close and the rest
  // leave it to the plug-in.
  return box.exec() != QMessageBox::No;
}

std::shared_ptr<IPlugin> MenuPlugin::clone__() const {
  return std::make_shared<MenuPlugin>(*this);
}

}  // namespace plugin::impl
