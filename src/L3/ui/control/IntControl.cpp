/*
 * Edits one non-negative integer entry in a number field held at the left of a frame. The frame is
 * what gets laid out, the field inside it is what is bound to the entry and later refreshed.
 */
#include "ui/control/IntControl.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <limits>

#include "config/IConfig.h"
#include "exception/EbzAssert.h"
#include "ui/widget/IntWidget.h"

namespace ui::control {

IControl::Widgets IntControl::createWidget_(QWidget* parent,
                                            const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(parent, QStringLiteral("Invalid parent widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  auto* frame = new QFrame(parent);
  auto* layout = new QHBoxLayout(frame);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* editor = new widget::IntWidget(frame);
  editor->setMinimum(0);
  editor->setMaximum(std::numeric_limits<int>::max());
  // Follows the limits, so it is judged by the final range, and precedes the connection, so it is
  // not written back.
  editor->setValue(config->value().toInt());
  editor->setFixedWidth(100);
  layout->addWidget(editor);
  // Takes up the width left over beside the 100-pixel field.
  layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  QObject::connect(editor, &widget::IntWidget::valueChanged, editor,
                   [config](int value) { config->setValue(value, false); });
  return {frame, editor};
}

void IntControl::updateWidget_(QWidget* widget, const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(widget, QStringLiteral("Invalid widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  // This must be the second widget of the pair; the frame would fail the cast and nothing would be
  // refreshed.
  auto* editor = qobject_cast<widget::IntWidget*>(widget);
  if (!editor) return;
  const QSignalBlocker blocker(editor);
  editor->setValue(config->value().toInt());
}

}  // namespace ui::control
