#pragma once

#include "ui/control/IControl.h"

namespace ui::control {

// A list of texts edited in place, or of folders chosen in a dialog when the entry's
// "list_type" is "directory".
class QStringListControl : public IControl {
 protected:
  Widgets createWidget_(QWidget* parent, const std::shared_ptr<config::IConfig>& config) override;
  void updateWidget_(QWidget* widget, const std::shared_ptr<config::IConfig>& config) override;
  Qt::Alignment labelAlignment_() const override;
};

}  // namespace ui::control
