/*
 * Supplies two tables of functions keyed by variable type: one makes an editor from a stored
 * value, the other reads the value back out of such an editor. Both hold the same six types, and
 * the widget class made for a type must be the class its reader casts to; otherwise the reader
 * returns a null value. A new type therefore needs an entry in both tables.
 */
#include "ui/widget/util/PipelineControls.h"

#include <QListWidget>
#include <limits>

#include "config/Constants.h"
#include "type/ValueTypes.h"
#include "ui/widget/BoolWidget.h"
#include "ui/widget/FloatWidget.h"
#include "ui/widget/IntWidget.h"
#include "ui/widget/ListWidget.h"
#include "ui/widget/PipelineDock.h"
#include "ui/widget/TableWidget.h"
#include "ui/widget/TextWidget.h"

namespace ui::widget {

namespace c = config::constants;

// The functions keep the plain dock pointer, so the map must not be used after the dock is gone.
// Connections already made end by themselves when either the editor or the dock is destroyed.
CreateControlMap buildCreateControlMap(PipelineDock* dock) {
  CreateControlMap map;
  map.insert(c::stringTypeBoolean, [dock](const QVariant& value) -> QWidget* {
    auto* editor = new BoolWidget;
    editor->setChecked(value.toBool());
    QObject::connect(editor, &BoolWidget::valueChanged, dock, &PipelineDock::syncVariablesToDB);
    return editor;
  });
  map.insert(c::stringTypeStringList, [dock](const QVariant& value) -> QWidget* {
    auto* editor = new ListWidget(nullptr, true);
    editor->addItems(value.toStringList());
    QObject::connect(editor, &ListWidget::valueChanged, dock, &PipelineDock::syncVariablesToDB);
    return editor;
  });
  map.insert(c::stringTypeStringMap, [dock](const QVariant& value) -> QWidget* {
    auto* editor = new TableWidget;
    editor->setAsVariantMap(value.toMap());
    QObject::connect(editor, &TableWidget::valueChanged, dock, &PipelineDock::syncVariablesToDB);
    return editor;
  });
  map.insert(c::stringTypeText, [dock](const QVariant& value) -> QWidget* {
    auto* editor = new TextWidget(nullptr, false);
    editor->setPlainText(value.toString());
    QObject::connect(editor, &TextWidget::textChanged, dock, &PipelineDock::syncVariablesToDB);
    return editor;
  });
  map.insert(c::stringTypeInteger, [dock](const QVariant& value) -> QWidget* {
    auto* editor = new IntWidget;
    // The range is widened to all of int before the value is set, so that a narrower range does
    // not cut the stored value.
    editor->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // A value that does not convert to a number becomes 0.
    editor->setValue(value.toInt());
    QObject::connect(editor, &IntWidget::valueChanged, dock, &PipelineDock::syncVariablesToDB);
    return editor;
  });
  map.insert(c::stringTypeReal, [dock](const QVariant& value) -> QWidget* {
    auto* editor = new FloatWidget;
    // lowest() is the most negative double; min() would be the smallest positive one and would
    // shut out zero and negative numbers.
    editor->setRange(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
    editor->setValue(value.toDouble());
    QObject::connect(editor, &FloatWidget::valueChanged, dock, &PipelineDock::syncVariablesToDB);
    return editor;
  });
  return map;
}

GetValueFromControlMap buildGetValueFromControlMap() {
  GetValueFromControlMap map;
  map.insert(c::stringTypeBoolean, [](const QWidget* control) {
    // qobject_cast gives null both for a null control and for a widget of another class, so one
    // test covers both cases in each reader.
    const auto* editor = qobject_cast<const BoolWidget*>(control);
    return editor ? editor->value() : QVariant();
  });
  map.insert(c::stringTypeText, [](const QWidget* control) {
    const auto* editor = qobject_cast<const TextWidget*>(control);
    return editor ? QVariant(editor->toPlainText()) : QVariant();
  });
  map.insert(c::stringTypeStringList, [](const QWidget* control) {
    const auto* editor = qobject_cast<const ListWidget*>(control);
    // Both returns are QVariant because a lambda without a stated return type needs them to agree.
    if (!editor) return QVariant();
    // Every row, not only the selected ones.
    QStringList rows;
    const QListWidget* list = editor->listWidget();
    for (int row = 0; row < list->count(); ++row) rows.append(list->item(row)->text());
    return QVariant(rows);
  });
  map.insert(c::stringTypeStringMap, [](const QWidget* control) {
    const auto* editor = qobject_cast<const TableWidget*>(control);
    // fromValue stores the map under the type asStringMap returns.
    return editor ? QVariant::fromValue(editor->asStringMap()) : QVariant();
  });
  map.insert(c::stringTypeInteger, [](const QWidget* control) {
    const auto* editor = qobject_cast<const IntWidget*>(control);
    return editor ? QVariant(editor->value()) : QVariant();
  });
  map.insert(c::stringTypeReal, [](const QWidget* control) {
    const auto* editor = qobject_cast<const FloatWidget*>(control);
    return editor ? QVariant(editor->value()) : QVariant();
  });
  return map;
}

}  // namespace ui::widget
