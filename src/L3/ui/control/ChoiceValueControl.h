#pragma once

#include "ui/control/IControl.h"

namespace ui::control {

// A drop-down of the entry's choices, sorted; an editable entry also takes typed texts.
class ChoiceValueControl : public IControl {
 protected:
  Widgets createWidget_(QWidget* parent, const std::shared_ptr<config::IConfig>& config) override;
  void updateWidget_(QWidget* widget, const std::shared_ptr<config::IConfig>& config) override;
};

}  // namespace ui::control
