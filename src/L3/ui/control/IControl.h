#pragma once

#include <Qt>
#include <memory>
#include <utility>

class QWidget;

namespace config {
class IConfig;
}
namespace ui::widget {
class Widget;
}

namespace ui::control {

// Builds and refreshes the preferences editor of one configuration entry. Controls are stateless:
// an editor keeps everything in its widgets and connections, and every edit is stored at once.
class IControl {
 public:
  // The outer widget laid out in the value column, and the editor bound to the entry.
  using Widgets = std::pair<QWidget*, ui::widget::Widget*>;

  virtual ~IControl();

  // The editor, bound to the entry (it follows its read-only state), with the entry's comment
  // as tool tip. Building it writes nothing.
  Widgets createWidget(QWidget* parent, const std::shared_ptr<config::IConfig>& config);
  // Refills an editor that createWidget gave from the entry, writing nothing back; an editor of
  // another kind is left alone.
  void updateWidget(QWidget* widget, const std::shared_ptr<config::IConfig>& config);
  Qt::Alignment labelAlignment() const;

 protected:
  virtual Widgets createWidget_(QWidget* parent,
                                const std::shared_ptr<config::IConfig>& config) = 0;
  virtual void updateWidget_(QWidget* widget, const std::shared_ptr<config::IConfig>& config) = 0;
  virtual Qt::Alignment labelAlignment_() const;
};

}  // namespace ui::control
