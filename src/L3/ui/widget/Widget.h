#pragma once

#include <QList>
#include <QMetaObject>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>

class QHBoxLayout;
class QMenu;

namespace config {
class IConfig;
}
namespace plugin {
class Argument;
}

namespace ui::widget {

// Base of the value editors. An editor is bound to one submission argument or to one
// configuration entry: it follows its read-only state, offers administrators a menu to store,
// mandate, clear and reset defaults, and turns red when the user changes a value of a job being
// modified.
class Widget : public QWidget {
  Q_OBJECT

 public:
  explicit Widget(QWidget* parent);
  ~Widget() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

  void associateArgument(const std::shared_ptr<plugin::Argument>& argument);
  void associateConfig(const std::shared_ptr<config::IConfig>& config);
  const std::shared_ptr<plugin::Argument>& argument() const { return _argument; }
  const std::shared_ptr<config::IConfig>& config() const { return _config; }

  // Every editor calls it after its value changed.
  void valueDidChange();

  // Removes every connection of the editor's signals, keeping its own menu request and
  // destroyed() (util::disconnectAllButDestroyed).
  void dropConnections();

  // Runs a context menu at a global position; tests replace it (an empty one restores exec).
  using MenuRunner = std::function<void(QMenu* menu, const QPoint& globalPosition)>;
  static void setMenuRunner(const MenuRunner& runner);
  // Runs the menu through the runner; forms that have menus of their own run them here too.
  static void runMenu(QMenu* menu, const QPoint& globalPosition);
  // Reads the administrator flag again at the next editor built (it is read once per process).
  static void rereadAdministratorFlag();

 public slots:
  void showContextMenu(const QPoint& position);
  void saveDefault();
  void saveDefaults(const QString& level, bool mandate = false);
  void clearDefault();
  void reset();

 protected:
  // The editor's form as the form compiler builds it: object name (when it has none), size,
  // window title, and the margin-less "horizontalLayout" it returns. The inner control added
  // with addControl leaves right clicks to the editor's menu.
  QHBoxLayout* buildForm(const QString& objectName, const QSize& size, const QString& title);
  static void addControl(QHBoxLayout* layout, QWidget* control, const QString& objectName);
  // A spacer behind the control that takes the width left over.
  static void addSpacer(QHBoxLayout* layout, const QSize& size);

 private:
  void clearMark();
  void enableWithParent(bool enabled);
  void connectMenuRequest();

  std::shared_ptr<plugin::Argument> _argument;
  std::shared_ptr<config::IConfig> _config;
  QList<QMetaObject::Connection> _argumentConnections;
  QList<QMetaObject::Connection> _configConnections;
  bool _menuRequested = false;
};

}  // namespace ui::widget
