/*
 * Implements the plug-in base, an action without a Qt parent. Both updateEnabled() forms first let
 * the subclass set _enabled and then pass it through the hook, which has the last word.
 */
#include "plugin/IPlugin.h"

namespace plugin {

IPlugin::IPlugin(const QString& path) : QAction(nullptr), _sourcePath(path) {}

IPlugin::~IPlugin() = default;

void IPlugin::updateEnabled() {
  updateEnabled_();
  _enabled = _hook(_enabled);
}

void IPlugin::updateEnabled(const QStringList& statuses, const QStringList& owners) {
  updateEnabled_(statuses, owners);
  _enabled = _hook(_enabled);
}

void IPlugin::updateEnabled_(const QStringList& statuses, const QStringList& owners) {
  static_cast<void>(statuses);
  static_cast<void>(owners);
  _enabled = true;
}

void IPlugin::replaceMenuConnection(const QMetaObject::Connection& connection) {
  // Disconnecting an empty connection, as on the first call, does nothing.
  QObject::disconnect(_menuConnection);
  _menuConnection = connection;
}

void IPlugin::copyBaseFrom(const IPlugin& other) {
  _hook = other._hook;
  _folderStructure = other._folderStructure;
  _name = other._name;
  _type = other._type;
  _context = other._context;
  _group = other._group;
  _valid = other._valid;
  _enabled = other._enabled;
  // Assigning _name does not change the text the action shows.
  setText(_name);
}

}  // namespace plugin
