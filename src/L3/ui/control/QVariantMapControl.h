#pragma once

#include "ui/control/IControl.h"

namespace ui::control {

// A check list of the names the entry offers; ticks are stored together a moment after the
// last one.
class QVariantMapControl : public IControl {
 protected:
  Widgets createWidget_(QWidget* parent, const std::shared_ptr<config::IConfig>& config) override;
  void updateWidget_(QWidget* widget, const std::shared_ptr<config::IConfig>& config) override;
  Qt::Alignment labelAlignment_() const override;
};

}  // namespace ui::control
