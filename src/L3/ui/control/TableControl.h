#pragma once

#include "ui/control/IControl.h"

namespace ui::control {

// A table of texts, its rows as wide as the first one or as the entry's "columnCount".
class TableControl : public IControl {
 protected:
  Widgets createWidget_(QWidget* parent, const std::shared_ptr<config::IConfig>& config) override;
  void updateWidget_(QWidget* widget, const std::shared_ptr<config::IConfig>& config) override;
  Qt::Alignment labelAlignment_() const override;
};

}  // namespace ui::control
