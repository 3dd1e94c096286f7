/*
 * Surrounds the steps that differ by control with those common to them: createWidget_ builds the
 * widgets, then createWidget adds the tool tips and binds the editor to its entry.
 */
#include "ui/control/IControl.h"

#include "config/IConfig.h"
#include "ui/widget/Widget.h"

namespace ui::control {

IControl::~IControl() = default;

IControl::Widgets IControl::createWidget(QWidget* parent,
                                         const std::shared_ptr<config::IConfig>& config) {
  const Widgets made = createWidget_(parent, config);
  if (config && made.first) made.first->setToolTip(config->comment());
  if (config && made.second) {
    made.second->associateConfig(config);
    made.second->setToolTip(config->comment());
  }
  return made;
}

void IControl::updateWidget(QWidget* widget, const std::shared_ptr<config::IConfig>& config) {
  updateWidget_(widget, config);
}

Qt::Alignment IControl::labelAlignment() const {
  return labelAlignment_();
}

// The default for one-line editors; controls with tall editors override it to align the label at
// the top.
Qt::Alignment IControl::labelAlignment_() const {
  return Qt::AlignVCenter;
}

}  // namespace ui::control
