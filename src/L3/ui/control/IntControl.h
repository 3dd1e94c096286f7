#pragma once

#include "ui/control/IControl.h"

namespace ui::control {

// A spin box of non-negative ints at the left of the value column; every change is stored.
class IntControl : public IControl {
 protected:
  Widgets createWidget_(QWidget* parent, const std::shared_ptr<config::IConfig>& config) override;
  void updateWidget_(QWidget* widget, const std::shared_ptr<config::IConfig>& config) override;
};

}  // namespace ui::control
