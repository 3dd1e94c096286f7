/*
 * Makes and serves the drop-down editor of a plugin argument. An editor is filled from the
 * argument's configuration, and afterwards the other methods read it, write it, link it to a
 * second one, watch it for changes or give it new entries. Those methods first pass the generic
 * widget through checked, with a message naming the failed operation. Reading and writing are not
 * mirror images: reading shortens a numbered entry to its number, while writing takes a whole
 * entry or a bare index.
 */
#include "ui/widget/ComboWidgetFactory.h"

#include <QComboBox>
#include <QRegularExpression>

#include "ui/widget/ComboWidget.h"

namespace ui::widget {

Widget* ComboWidgetFactory::create_(const std::shared_ptr<plugin::Argument>& argument,
                                    QWidget* parent) const {
  auto* editor = new ComboWidget(parent);
  editor->associateArgument(argument);
  const QVariantMap& config = argument->config();
  if (config.contains(QStringLiteral("editable")))
    editor->setEditable(config.value(QStringLiteral("editable")).toBool());
  // Asked after the configuration was applied, since "editable" decides it.
  if (!editor->isEditable()) editor->setFocusPolicy(Qt::NoFocus);
  if (config.contains(QStringLiteral("items")))
    editor->addItems(config.value(QStringLiteral("items")).toStringList(),
                     config.value(QStringLiteral("values")).toStringList());
  // The default comes last, when the entries it may name are in the list.
  if (config.contains(QStringLiteral("default")))
    editor->setCurrentText(config.value(QStringLiteral("default")).toString());
  return editor;
}

QVariant ComboWidgetFactory::value_(const Widget* editor) const {
  // Digits before a colon: "3: Medium" gives the text "3", and " 12 : x" gives "12". "3 Medium"
  // has no colon, so it is returned whole.
  static const QRegularExpression numbered(QStringLiteral("^\\s*(\\d+)\\s*:.*"));
  const QString text = checked<const ComboWidget>(
                           editor, QStringLiteral("Invalid widget passed to ComboWidgetFactory"))
                           ->currentText();
  const QRegularExpressionMatch match = numbered.match(text);
  return match.hasMatch() ? match.captured(1) : text;
}

void ComboWidgetFactory::linkWidgets_(Widget* to, Widget* from, plugin::Argument* argument) const {
  auto* target = checked<ComboWidget>(to, QStringLiteral("Trying to link to invalid widget"));
  auto* source = checked<ComboWidget>(from, QStringLiteral("Trying to link from invalid widget"));
  // The shown entry both ways: copying currentText() would give a value where an entry is meant.
  linkEditors<ComboWidget>(target, source, argument, &ComboWidget::currentIndexChanged,
                           [](ComboWidget* destination, const ComboWidget* origin) {
                             destination->setCurrentText(origin->comboBox()->currentText());
                           });
}

void ComboWidgetFactory::connect_(plugin::Argument* argument, const Widget* editor) const {
  connectChange(
      argument,
      checked<const ComboWidget>(editor, QStringLiteral("Trying to connect an invalid widget")),
      &ComboWidget::currentIndexChanged);
}

bool ComboWidgetFactory::setValue_(Widget* editor, const QString& text, bool present) const {
  auto* own = checked<ComboWidget>(editor, QStringLiteral("Trying to set an invalid widget"));
  if (own->currentText() == text) return false;
  // A text that selects nothing still counts as a change.
  return writeQuietly(own, true, [own, &text, present] {
    // Empty text means the first entry, not an empty choice.
    if (text.isEmpty()) {
      own->setCurrentIndex(0);
      return;
    }
    // An entry that is not found falls through to the index reading below. Without present the old
    // choice is dropped first.
    if (present) {
      for (int index = 0; index < own->count(); ++index) {
        if (own->itemText(index) == text) {
          own->setCurrentIndex(index);
          return;
        }
      }
    } else {
      own->setCurrentText(QString());
    }
    static const QRegularExpression digits(QStringLiteral("^(\\d+)$"));
    // Text that is no bare number ends here.
    if (!digits.match(text).hasMatch()) return;
    const int index = text.toInt();  // 0 beyond the int range
    // A zero-based index: with four entries "2" selects the third, and "4" changes nothing.
    if (index < own->count()) own->setCurrentIndex(index);
  });
}

void ComboWidgetFactory::configure_(Widget* editor, const QString& key, const QVariant& value) {
  auto* own = checked<ComboWidget>(editor, QStringLiteral("Trying to configure an invalid widget"));
  // Keys other than "items" are ignored once the editor exists.
  if (key != QLatin1String("items")) return;
  // New entries drop the value list.
  own->clear();
  own->addItems(value.toStringList());
}

}  // namespace ui::widget
