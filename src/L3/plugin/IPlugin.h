#pragma once

#include <QAction>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace plugin {

// Base of every plug-in: the plug-in is itself the action that a context menu shows. Held by
// shared pointer and never given a Qt parent, so a menu's clear() only removes it.
class IPlugin : public QAction {
  Q_OBJECT

 public:
  using EnablementHook = std::function<bool(bool)>;

  explicit IPlugin(const QString& path = QString());
  ~IPlugin() override;

  QString name() const { return name__(); }
  QString type() const { return type__(); }
  QString context() const { return context__(); }
  void setContext(const QString& context) { _context = context; }

  void run(const QVariant& selection) { run__(selection); }
  // The kind's verdict, then the hook.
  void updateEnabled();
  void updateEnabled(const QStringList& statuses, const QStringList& owners);
  // The hook must be callable: every enablement update calls it.
  void setUpdateEnabled(const EnablementHook& hook) { _hook = hook; }

  // A copy of the same kind, with the same action, for another context of the registry.
  std::shared_ptr<IPlugin> clone() const { return clone__(); }

  bool valid() const { return _valid; }
  // The plug-in's own flag, apart from the action's enabled state.
  bool enabled() const { return _enabled; }
  void setEnabled(bool enabled) { _enabled = enabled; }
  const QString& permission() const { return _permission; }
  void setPermission(const QString& permission) { _permission = permission; }
  const QString& group() const { return _group; }
  void setGroup(const QString& group) { _group = group; }
  const QList<QString>& folderStructure() const { return _folderStructure; }
  void setFolderStructure(const QList<QString>& folders) { _folderStructure = folders; }
  const QString& sourcePath() const { return _sourcePath; }

  // The action's one connection to the registry's run, replacing the one of an earlier menu
  // build, so that a trigger runs the plug-in once however often it was placed.
  void replaceMenuConnection(const QMetaObject::Connection& connection);

 protected:
  virtual QString name__() const { return _name; }
  virtual QString type__() const { return _type; }
  virtual QString context__() const { return _context; }
  virtual void run__(const QVariant& selection) = 0;
  virtual void updateEnabled_() { _enabled = true; }
  virtual void updateEnabled_(const QStringList& statuses, const QStringList& owners);
  virtual std::shared_ptr<IPlugin> clone__() const = 0;
  // For clone__: the base's names, folders, flags and hook as the other plug-in has them; not
  // its permission, which comes from a plug-in's file and is the copy's own to take.
  void copyBaseFrom(const IPlugin& other);

  EnablementHook _hook = [](bool enabled) { return enabled; };
  QList<QString> _folderStructure;
  QString _name;
  QString _type;
  QString _context;
  QString _sourcePath;
  QString _group = QStringLiteral("None");
  QString _permission;
  bool _valid = false;
  bool _enabled = true;

 private:
  QMetaObject::Connection _menuConnection;
};

}  // namespace plugin
