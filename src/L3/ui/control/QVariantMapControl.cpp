/*
 * Shows an entry's map as a table of check boxes. Every box toggle, like the all and none buttons,
 * goes through the editor's sync, which takes the entry to write to. Building and updating share
 * one fill routine, which works from the reconciled map rather than the raw value.
 */
#include "ui/control/QVariantMapControl.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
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

// Ticks in quick succession reach the entry as one write.
int fillChecks(widget::TableWidget* editor, const std::shared_ptr<config::IConfig>& config) {
  // Each box is the context of its own connection, so a discarded box takes its connection with
  // it. The returned height is what createWidget_ sizes the rows by.
  return fillCheckList(editor, reconciledMap(*config), [editor, config](QCheckBox* box) {
    QObject::connect(box, &QCheckBox::toggled, box, [editor, config] { editor->sync(config); });
  });
}

}  // namespace

IControl::Widgets QVariantMapControl::createWidget_(
    QWidget* parent, const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(parent, QStringLiteral("Invalid parent widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  const TableFrame made = checkListFrame(parent);
  widget::TableWidget* editor = made.editor;
  QTableWidget* table = made.table;
  table->setMinimumSize(300, 50);

  const int tallest = fillChecks(editor, config);
  table->resizeColumnsToContents();
  if (tallest > 0) {
    // Equal lower and upper limits pin the row height: a tallest box of 20 gives rows of 22. A
    // result of 0 leaves the header's limits alone.
    table->verticalHeader()->setMinimumSectionSize(tallest + 2);
    table->verticalHeader()->setMaximumSectionSize(tallest + 2);
  }
  addAllNoneButtons(made, [editor, config] { editor->sync(config); });
  made.frame->setMinimumHeight(100);
  made.frame->setMaximumHeight(350);
  return {made.frame, editor};
}

void QVariantMapControl::updateWidget_(QWidget* widget,
                                       const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(widget, QStringLiteral("Invalid widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  auto* editor = qobject_cast<widget::TableWidget*>(widget);
  if (!editor) return;
  QTableWidget* table = editor->tableWidget();
  const QSignalBlocker blocker(table);
  table->clear();
  fillChecks(editor, config);
  fitTable(table);
}

Qt::Alignment QVariantMapControl::labelAlignment_() const {
  return Qt::AlignTop;
}

}  // namespace ui::control
