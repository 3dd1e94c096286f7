/*
 * Turns a table argument's text or config into an editor of key and value rows, and the rows back
 * into a map. Text passes through rowsOf and setValue_ into the editor; value_ reads the rows out
 * again and also supplies the text that linkWidgets_ forms for a linked argument. The methods that
 * receive an existing editor first narrow it with checked, so the rest of their work is on a
 * TableWidget.
 */
#include "ui/widget/TableWidgetFactory.h"

#include <QTableWidget>

#include "ui/widget/TableWidget.h"
#include "ui/widget/util/SyncTables.h"
#include "util/LiteralReader.h"

namespace ui::widget {

type::Table TableWidgetFactory::rowsOf(const QString& text) {
  type::Table rows;
  if (text.isEmpty()) return rows;
  // Read, never run: the text comes from plug-in files and users.
  const std::optional<QVariant> literal = ::util::LiteralReader::read(text);
  if (!literal || literal->typeId() != QMetaType::QVariantMap) return rows;
  const QVariantMap map = literal->toMap();
  rows.reserve(map.size());
  // A QVariantMap runs in ascending key order, not in the order written: {'b': 1, 'a': 2} gives
  // the row of a, then the row of b. setValue_ compares the editor's rows with this order.
  for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
    rows.append({entry.key(), ::util::LiteralReader::text(entry.value())});
  return rows;
}

Widget* TableWidgetFactory::create_(const std::shared_ptr<plugin::Argument>& argument,
                                    QWidget* parent) const {
  auto* editor = new TableWidget(parent);
  editor->associateArgument(argument);
  const QVariantMap& config = argument->config();
  const auto dimensions = config.constFind(QStringLiteral("dimensions"));
  if (dimensions != config.constEnd()) {
    const int type = dimensions->typeId();
    EBZ_ASSERT(
        type == QMetaType::QVariantList || type == QMetaType::QStringList,
        QStringLiteral("'dimensions' parameter in '%1' must be a list").arg(argument->name()));
    // A string list becomes a list of variants here, so "3" and "2" still read as 3 and 2. An
    // entry that is no number reads as 0.
    const QVariantList sizes = dimensions->toList();
    EBZ_ASSERT(sizes.size() == 2,
               QStringLiteral("'dimensions' parameter in '%1' must be a list of size 2")
                   .arg(argument->name()));
    editor->setDimensions(sizes.at(0).toInt(), sizes.at(1).toInt());
  } else {
    editor->setDimensions(0, 2);
  }
  // The default goes in after the dimensions are set; a default that is no map converts to an
  // empty one.
  if (config.contains(QStringLiteral("default")))
    editor->setAsVariantMap(config.value(QStringLiteral("default")).toMap());
  return editor;
}

QVariant TableWidgetFactory::value_(const Widget* editor) const {
  const auto* own = checked<const TableWidget>(
      editor, QStringLiteral("Invalid widget passed to TableWidgetFactory"));
  QVariantMap map;
  for (const QList<QString>& row : own->value()) {
    // A row with fewer than two cells has no pair to give and is left out. Of rows with the same
    // key the last wins: (a, 1) followed by (a, 2) leaves a with 2.
    if (row.size() >= 2) map.insert(row.at(0), row.at(1));
  }
  return map;
}

Qt::Alignment TableWidgetFactory::labelAlignment_() const {
  return Qt::AlignTop;
}

void TableWidgetFactory::linkWidgets_(Widget* to, Widget* from, plugin::Argument* argument) const {
  auto* target = checked<TableWidget>(to, QStringLiteral("Trying to link to invalid widget"));
  auto* source = checked<TableWidget>(from, QStringLiteral("Trying to link from invalid widget"));
  linkEditors<TableWidget>(
      target, source, argument, &TableWidget::valueChanged,
      [](TableWidget* destination, const TableWidget* origin) {
        util::syncTables(origin, destination);
      },
      // The argument's own text form escapes what the table holds, so it reads back exactly.
      [this, argument](const TableWidget* editor) {
        return argument->stringValue(value_(editor));
      });
}

void TableWidgetFactory::connect_(plugin::Argument* argument, const Widget* editor) const {
  connectChange(
      argument,
      checked<const TableWidget>(editor, QStringLiteral("Trying to connect an invalid widget")),
      &TableWidget::valueChanged);
}

bool TableWidgetFactory::setValue_(Widget* editor, const QString& text, bool) const {
  auto* own = checked<TableWidget>(editor, QStringLiteral("Trying to set an invalid widget"));
  const type::Table rows = rowsOf(text);
  // Reporting a change lets the argument pass the text on to a linked table.
  if (own->tableWidget()->columnCount() == 2 && own->value() == rows) return false;
  // The editor's signals are held back until the return, so this write does not arrive as an edit
  // through connect_; the result reports it instead.
  const QSignalBlocker blocker(own);
  own->setValue(rows);
  return true;
}

}  // namespace ui::widget
