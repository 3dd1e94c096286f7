/*
 * Creates check-box editors for arguments and moves values in and out of them. create_ sets an
 * editor up from the argument's config: label, map texts, default state. The other methods take a
 * general Widget and pass it through checked to get the BoolWidget they work on. Texts are turned
 * into a state by checkedFor, which setValue_ uses only for a non-empty text; for an empty one the
 * present flag is the state.
 */
#include "ui/widget/BoolWidgetFactory.h"

#include "ui/widget/BoolWidget.h"

namespace ui::widget {

namespace {

// The map texts first, so that a mapped editor reads its own values back; then "1", or a text
// holding "true" or "yes" in any letter case.
bool checkedFor(const BoolWidget* editor, const QString& text) {
  // With the true text "No" and the false text "Yes", "Yes" unticks the box, though without the
  // map it would tick it.
  if (editor->usesBoolMap()) {
    if (text == editor->trueText()) return true;
    if (text == editor->falseText()) return false;
  }
  return text == QLatin1String("1") || text.contains(QLatin1String("true"), Qt::CaseInsensitive) ||
         text.contains(QLatin1String("yes"), Qt::CaseInsensitive);
}

}  // namespace

Widget* BoolWidgetFactory::create_(const std::shared_ptr<plugin::Argument>& argument,
                                   QWidget* parent) const {
  auto* editor = new BoolWidget(parent);
  editor->setChecked(false);
  editor->setFocusPolicy(Qt::NoFocus);
  editor->associateArgument(argument);
  const QVariantMap& config = argument->config();
  if (config.contains(QStringLiteral("label")))
    editor->setText(config.value(QStringLiteral("label")).toString());
  const QString trueKey = QStringLiteral("bool_map_true");
  const QString falseKey = QStringLiteral("bool_map_false");
  // One key is enough to switch the map on; the missing side then reads "True" or "False".
  editor->setBoolMapStrings(config.value(trueKey, QStringLiteral("True")).toString(),
                            config.value(falseKey, QStringLiteral("False")).toString());
  editor->setUseBoolMap(config.contains(trueKey) || config.contains(falseKey));
  // Goes through QVariant::toBool and not checkedFor: a text counts as false when it is empty, "0"
  // or "false", and as true otherwise.
  if (config.contains(QStringLiteral("default")))
    editor->setChecked(config.value(QStringLiteral("default")).toBool());
  return editor;
}

QVariant BoolWidgetFactory::value_(const Widget* editor) const {
  return checked<const BoolWidget>(editor,
                                   QStringLiteral("Invalid widget passed to BoolWidgetFactory"))
      ->value();
}

void BoolWidgetFactory::linkWidgets_(Widget* to, Widget* from, plugin::Argument* argument) const {
  auto* target = checked<BoolWidget>(to, QStringLiteral("Trying to link to invalid widget"));
  auto* source = checked<BoolWidget>(from, QStringLiteral("Trying to link from invalid widget"));
  linkEditors<BoolWidget>(target, source, argument, &BoolWidget::valueChanged,
                          [](BoolWidget* destination, const BoolWidget* origin) {
                            // Copies the state and not value(), so two editors with different map
                            // texts still agree.
                            destination->setChecked(origin->isChecked());
                          });
}

void BoolWidgetFactory::connect_(plugin::Argument* argument, const Widget* editor) const {
  connectChange(
      argument,
      checked<const BoolWidget>(editor, QStringLiteral("Trying to connect an invalid widget")),
      &BoolWidget::valueChanged);
}

bool BoolWidgetFactory::setValue_(Widget* editor, const QString& text, bool present) const {
  auto* own = checked<BoolWidget>(editor, QStringLiteral("Trying to set an invalid widget"));
  if (text.isEmpty()) {
    // No value: present says which state to take.
    return writeQuietly(own, own->isChecked() != present, [own, present] {
      own->raise();
      own->setChecked(present);
    });
  }
  // A given text counts as a change whatever the state was, and does not bring its page forward.
  own->raise();
  // Silences own, so valueChanged does not go out; the check box itself is not blocked, and a
  // flipped state still reaches valueDidChange.
  const QSignalBlocker blocker(own);
  own->setChecked(checkedFor(own, text));
  return true;
}

}  // namespace ui::widget
