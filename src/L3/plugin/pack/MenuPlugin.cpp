/*
 * Turns a Python file into a menu action through the main Python context, which successive loads
 * share. The constructor calls load(), which runs the file, makes the object plugin there and
 * copies its attributes into the members. An early return leaves whatever was set up to that
 * point, so _valid, set once the attributes are in, is what tells a full load from a partial one.
 * clone__() goes through the copy constructor, which copies members and runs no Python.
 */
#include "plugin/pack/MenuPlugin.h"

#include <QFile>

#include "exception/EbzAssert.h"
#include "util/PythonContext.h"
#include "util/Strings.h"
#include "util/python/PythonQt.h"

namespace plugin::pack {

namespace {

const QString menuPluginType = QStringLiteral("menu");

// The object's attribute, or an invalid value when it has none; never raises.
QVariant pluginAttribute(const PythonQtObjectPtr& context, const char* name) {
  return context.evalScript(QStringLiteral("getattr(plugin, '%1', None)").arg(QLatin1String(name)),
                            PythonQtObjectPtr::evalInput);
}

// Text or nothing: a number, a list or None gives an empty string and is not converted, so name =
// 5 counts as no name in load().
QString pythonText(const QVariant& value) {
  return value.userType() == QMetaType::QString ? value.toString() : QString();
}

}  // namespace

MenuPlugin::MenuPlugin(const QString& path, const QString& expectedName, QObject* parent)
    : IPlugin(path) {
  if (parent) setParent(parent);
  _type = menuPluginType;
  if (!path.isEmpty()) load(path, expectedName);
}

// QObject cannot be copied, so the base is built afresh from the source path and inherited fields
// are assigned in the body.
MenuPlugin::MenuPlugin(const MenuPlugin& other)
    : IPlugin(other._sourcePath),
      _pythonAttributeName(other._pythonAttributeName),
      _statuses(other._statuses),
      _special(other._special),
      _sortOrder(other._sortOrder),
      _hidden(other._hidden) {
  setParent(other.parent());
  _hook = other._hook;
  _folderStructure = other._folderStructure;
  _name = other._name;
  _type = other._type;
  _context = other._context;
  _group = other._group;
  _permission = other._permission;
  _valid = other._valid;
  _enabled = other._enabled;
  setText(_name);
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
  // Decoded once, as UTF-8, so that non-ASCII names and texts reach Python intact.
  context.evalScript(QString::fromUtf8(file.readAll()), PythonQtObjectPtr::fileInput, path);
  // Running the file may raise, a syntax error included, and so may the constructor call below;
  // both end the load.
  if (PythonQt::self()->hadError()) return;
  context.evalScript(QStringLiteral("plugin = UserUIPlugin()"));
  if (PythonQt::self()->hadError()) return;
  const QString name = pythonText(pluginAttribute(context, "name"));
  if (name.isEmpty()) return;
  // Set before the comparison, so a plug-in rejected for an unexpected name still carries the name
  // its file gives.
  _name = name;
  if (!expectedName.isEmpty() && name != expectedName) return;
  setText(name);
  _type = pythonText(pluginAttribute(context, "type"));
  _pythonAttributeName = QStringLiteral("_%1_%2").arg(util::sanitise(_type), util::sanitise(_name));
  // The attribute name goes in as a value: a name is never spliced into Python source.
  context.addVariable(QStringLiteral("_kiln_attribute_name"), _pythonAttributeName);
  context.evalScript(
      QStringLiteral("setattr(kilnui.plugins, _kiln_attribute_name, plugin)\n"
                     "del _kiln_attribute_name"));
  _context = pythonText(pluginAttribute(context, "context"));
  _permission = pythonText(pluginAttribute(context, "permission"));
  // An attribute the object lacks arrives as an invalid value, which converts to an empty list,
  // false or 0 below.
  _statuses = pluginAttribute(context, "statuses").toStringList();
  _special = pythonText(pluginAttribute(context, "special"));
  _hidden = pluginAttribute(context, "hidden").toBool();
  _sortOrder = pluginAttribute(context, "sort_order").toInt();
  const QString group = pythonText(pluginAttribute(context, "group"));
  // An absent or empty group keeps the value _group already had.
  if (!group.isEmpty()) _group = group;
  _valid = true;
  updateEnabled();
}

void MenuPlugin::run__(const QVariant& selection) {
  static_cast<void>(selection);
}

std::shared_ptr<IPlugin> MenuPlugin::clone__() const {
  return std::make_shared<MenuPlugin>(*this);
}

}  // namespace plugin::pack
