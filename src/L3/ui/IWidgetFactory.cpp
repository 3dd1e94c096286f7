/*
 * Supplies a default label alignment and a configure hook that does nothing, plus a helper that
 * writes to an editor with its signals blocked.
 */
#include "ui/IWidgetFactory.h"

#include <QStackedWidget>

namespace ui {

IWidgetFactory::~IWidgetFactory() = default;

Qt::Alignment IWidgetFactory::labelAlignment_() const {
  return Qt::AlignVCenter;
}

void IWidgetFactory::configure_(widget::Widget*, const QString&, const QVariant&) {}

bool IWidgetFactory::writeQuietly(widget::Widget* editor, bool differs,
                                  const std::function<void()>& write) {
  if (!differs) return false;
  // When the editor's page sits in a stacked widget, that page is brought to the front first.
  auto* page = qobject_cast<widget::Widget*>(editor->parentWidget());
  if (page) {
    if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget()))
      stack->setCurrentWidget(page);
  }
  const QSignalBlocker blocker(editor);
  write();
  return true;
}

}  // namespace ui
