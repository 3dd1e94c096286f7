#pragma once

#include "ui/control/IControl.h"

namespace ui::control {

// A two-column table of text pairs; pairs without a first text are not stored.
class StringMapControl : public IControl {
 protected:
  Widgets createWidget_(QWidget* parent, const std::shared_ptr<config::IConfig>& config) override;
  void updateWidget_(QWidget* widget, const std::shared_ptr<config::IConfig>& config) override;
  Qt::Alignment labelAlignment_() const override;
};

}  // namespace ui::control
