#pragma once

#include "ui/control/IControl.h"

namespace ui::control {

// A check list over the boolean entries of a map that may also hold nested maps; each tick is
// stored at once, the nested maps kept.
class QVariantMapMapControl : public IControl {
 protected:
  Widgets createWidget_(QWidget* parent, const std::shared_ptr<config::IConfig>& config) override;
  void updateWidget_(QWidget* widget, const std::shared_ptr<config::IConfig>& config) override;
  Qt::Alignment labelAlignment_() const override;
};

}  // namespace ui::control
