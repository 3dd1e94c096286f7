/*
 * Builds choice lists from an argument's configuration and carries their selection between
 * editors, arguments and text. Each method that receives an editor first passes it through
 * checked() with a message of its own, then works on the ListWidget's selection. Texts travel in a
 * comma-separated form: linkWidgets_() joins the selected items and setValue_() splits such a text
 * again.
 */
#include "ui/widget/ListWidgetFactory.h"

#include <QRegularExpression>

#include "ui/widget/ListWidget.h"

namespace ui::widget {

Widget* ListWidgetFactory::create_(const std::shared_ptr<plugin::Argument>& argument,
                                   QWidget* parent) const {
  auto* editor = new ListWidget(parent, false);
  editor->associateArgument(argument);
  const QVariantMap& config = argument->config();
  // toStringList() also reads a single text as a list of that one text.
  if (config.contains(QStringLiteral("items")))
    editor->addItems(config.value(QStringLiteral("items")).toStringList());
  // Comes after the items, since setSelection() can select only rows that are already there.
  if (config.contains(QStringLiteral("default")))
    editor->setSelection(config.value(QStringLiteral("default")).toStringList());
  // Without the setting the list takes several items.
  editor->setMultiSelect(config.value(QStringLiteral("multi_select"), true).toBool());
  return editor;
}

QVariant ListWidgetFactory::value_(const Widget* editor) const {
  return checked<const ListWidget>(editor,
                                   QStringLiteral("Invalid widget passed to ListWidgetFactory"))
      ->selection();
}

Qt::Alignment ListWidgetFactory::labelAlignment_() const {
  return Qt::AlignTop;
}

void ListWidgetFactory::linkWidgets_(Widget* to, Widget* from, plugin::Argument* argument) const {
  auto* target = checked<ListWidget>(to, QStringLiteral("Trying to link to invalid widget"));
  auto* source = checked<ListWidget>(from, QStringLiteral("Trying to link from invalid widget"));
  // The target gets the source's mode before any selection is carried over, because setSelection()
  // keeps just the last match in single selection.
  target->setMultiSelect(source->multiSelect());
  linkEditors<ListWidget>(
      target, source, argument, &ListWidget::selectionChanged,
      [](ListWidget* destination, const ListWidget* origin) {
        destination->setSelection(origin->selection());
      },
      // Joined, so that the argument's editor selects every item selected here.
      [](const ListWidget* editor) { return editor->selection().join(QLatin1Char(',')); });
}

void ListWidgetFactory::connect_(plugin::Argument* argument, const Widget* editor) const {
  connectChange(
      argument,
      checked<const ListWidget>(editor, QStringLiteral("Trying to connect an invalid widget")),
      &ListWidget::selectionChanged);
}

bool ListWidgetFactory::setValue_(Widget* editor, const QString& text, bool present) const {
  auto* own = checked<ListWidget>(editor, QStringLiteral("Trying to set an invalid widget"));
  // Takes the white space around each comma along, so "a , b,c" gives "a", "b" and "c". Space
  // before the first name or after the last one stays and has to match the item.
  static const QRegularExpression comma(QStringLiteral("\\s*,\\s*"));
  const QList<QString> names = text.split(comma);
  return writeQuietly(own, own->selection() != names, [own, &names, present] {
    // An absent value clears the selection, whatever the text holds.
    own->setSelection(present ? names : QList<QString>());
  });
}

}  // namespace ui::widget
