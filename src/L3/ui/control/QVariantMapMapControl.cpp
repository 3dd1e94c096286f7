/*
 * Shows a map's boolean entries as check boxes and merges the ticks back into the stored map. The
 * fill routine connects each box to a handler that reads the entry, lays the ticks over it and
 * stores the result. That handler is the one place here that writes, both for single ticks and for
 * the all and none buttons.
 */
#include "ui/control/QVariantMapMapControl.h"

#include <QCheckBox>
#include <QDebug>
#include <QFrame>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/IConfig.h"
#include "exception/EbzAssert.h"
#include "ui/control/util/CheckList.h"
#include "ui/control/util/EditorFrame.h"
#include "ui/widget/TableWidget.h"

namespace ui::control {

namespace {

// Each tick is stored at once. The ticks go into the stored map rather than replace it: the
// nested maps beside the booleans have no row and would otherwise be lost.
void fillMapChecks(widget::TableWidget* editor, const std::shared_ptr<config::IConfig>& config,
                   const QVariantMap& map) {
  fillCheckList(editor, map, [editor, config](QCheckBox* box) {
    QObject::connect(box, &QCheckBox::toggled, box, [editor, config] {
      // Read afresh at each tick and not captured at fill time, so changes made to the entry in
      // between are kept.
      QVariantMap stored = config->value().toMap();
      // Overwrites equal keys and leaves the others: a stored map with a true and a nested map b,
      // merged with the tick a false, becomes a false with b untouched.
      stored.insert(editor->ticks());
      config->setValue(stored, false);
    });
  });
  fitTable(editor->tableWidget());
}

}  // namespace

IControl::Widgets QVariantMapMapControl::createWidget_(
    QWidget* parent, const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(parent, QStringLiteral("Invalid parent widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  const TableFrame made = checkListFrame(parent);
  widget::TableWidget* editor = made.editor;

  const QVariantMap map = config->value().toMap();
  qDebug() << "Map is" << map;
  fillMapChecks(editor, config, map);
  // Nothing more to do after the buttons, as a box whose state changes sends toggled and is stored
  // by its own handler.
  addAllNoneButtons(made, [] {});
  made.frame->setMaximumSize(600, 200);
  editor->setMaximumSize(600, 150);
  made.table->setMaximumSize(600, 120);
  return {made.frame, editor};
}

void QVariantMapMapControl::updateWidget_(QWidget* widget,
                                          const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(widget, QStringLiteral("Invalid widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  qDebug() << "Updating map map" << config->value();
  auto* editor = qobject_cast<widget::TableWidget*>(widget);
  if (!editor) return;
  const QSignalBlocker blocker(editor->tableWidget());
  editor->tableWidget()->clear();
  fillMapChecks(editor, config, reconciledMap(*config));
}

Qt::Alignment QVariantMapMapControl::labelAlignment_() const {
  return Qt::AlignTop;
}

}  // namespace ui::control
