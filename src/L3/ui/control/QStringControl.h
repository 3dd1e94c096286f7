#pragma once

#include "ui/control/IControl.h"

namespace ui::control {

// A one-line text, stored when Return is pressed or the focus leaves; secret entries are
// masked.
class QStringControl : public IControl {
 protected:
  Widgets createWidget_(QWidget* parent, const std::shared_ptr<config::IConfig>& config) override;
  void updateWidget_(QWidget* widget, const std::shared_ptr<config::IConfig>& config) override;
};

}  // namespace ui::control
