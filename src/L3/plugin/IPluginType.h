#pragma once

#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace ui {
class IMainWindow;
}

namespace plugin {

// The selection provider of one context: what its plug-ins are run with. The forms are a
// contract with the menu contexts and the built-in actions.
class IPluginType {
 public:
  // The window is not owned; null fails when the provider is made or asked.
  explicit IPluginType(ui::IMainWindow* window);
  virtual ~IPluginType();

  // The selection of the context at the moment of the call.
  virtual QVariant getUserData_() const = 0;

 protected:
  ui::IMainWindow* window() const;
  // One text variant per identifier, in the given order.
  static QVariantList textList(const QStringList& ids);

 private:
  ui::IMainWindow* _window;
};

}  // namespace plugin
