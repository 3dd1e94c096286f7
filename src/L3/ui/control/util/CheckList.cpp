/*
 * Turns a map of names to booleans into rows of check boxes and offers buttons that set them all.
 * reconciledMap works out which names to show, fillCheckList places them, and addAllNoneButtons
 * later finds the boxes again through the table's first column. None of these functions stores
 * anything: that is left to the callbacks the caller passes in.
 */
#include "ui/control/util/CheckList.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "config/IConfig.h"
#include "ui/control/util/EditorFrame.h"
#include "ui/widget/TableWidget.h"

namespace ui::control {

QVariantMap reconciledMap(config::IConfig& config) {
  QVariantMap map = config.value().toMap();
  const QVariant offered = config.supportingData();
  if (offered.metaType() != QMetaType::fromType<QStringList>()) return map;
  const QStringList names = offered.toStringList();
  for (const QString& name : names)
    if (!map.contains(name)) map.insert(name, false);
  // The loop has no step of its own because erase already returns the next entry. Stored {a: true,
  // b: true} with b and c offered ends as {b: true, c: false}; an empty offered list empties the
  // map.
  for (auto entry = map.begin(); entry != map.end();)
    entry = names.contains(entry.key()) ? std::next(entry) : map.erase(entry);
  return map;
}

int fillCheckList(ui::widget::TableWidget* editor, const QVariantMap& map,
                  const std::function<void(QCheckBox*)>& connectBox) {
  QTableWidget* table = editor->tableWidget();
  table->setRowCount(0);
  table->setColumnCount(2);
  table->setRowCount(int(map.size()));
  int row = 0;
  int tallest = 0;
  for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
    // Skipping does not advance the row, so boxes stay contiguous: three entries with one text
    // among them fill rows 0 and 1 and leave row 2 empty.
    if (entry.value().metaType() != QMetaType::fromType<bool>()) continue;
    auto* box = new QCheckBox;
    box->setChecked(entry.value().toBool());
    auto* label = new QLabel(entry.key());
    table->setCellWidget(row, 0, box);
    table->setCellWidget(row, 1, label);
    tallest = std::max({tallest, box->sizeHint().height(), label->sizeHint().height()});
    // Wired after setChecked, so the initial state does not reach the caller's handler.
    connectBox(box);
    ++row;
  }
  return tallest;
}

void addAllNoneButtons(const TableFrame& made, const std::function<void()>& after) {
  QFrame* frame = made.frame;
  ui::widget::TableWidget* editor = made.editor;
  auto* all = new QPushButton(QCoreApplication::translate("CheckList", "All"), frame);
  auto* none = new QPushButton(QCoreApplication::translate("CheckList", "None"), frame);
  const auto checkAll = [editor, after](bool checked) {
    QTableWidget* table = editor->tableWidget();
    // Rows left empty have no cell widget and are passed over. Handlers wired to a box still run
    // for each box that changes; after runs once, when all are set.
    for (int row = 0; row < table->rowCount(); ++row)
      if (auto* box = qobject_cast<QCheckBox*>(table->cellWidget(row, 0))) box->setChecked(checked);
    after();
  };
  QObject::connect(all, &QPushButton::clicked, all, [checkAll] { checkAll(true); });
  QObject::connect(none, &QPushButton::clicked, none, [checkAll] { checkAll(false); });
  addButtonRow(made.layout, {all, none});
}

}  // namespace ui::control
