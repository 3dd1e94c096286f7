#pragma once

#include "ui/control/IControl.h"

namespace ui::control {

// A check box; every toggle is stored.
class BoolControl : public IControl {
 protected:
  Widgets createWidget_(QWidget* parent, const std::shared_ptr<config::IConfig>& config) override;
  void updateWidget_(QWidget* widget, const std::shared_ptr<config::IConfig>& config) override;
};

}  // namespace ui::control
