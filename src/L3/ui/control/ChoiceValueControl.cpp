/*
 * Shows a choice entry, a list of texts paired with the selected one, as a combo box and stores
 * both parts again whenever the current text changes. Building fills the combo before connecting
 * it, and updating blocks its signals, so neither writes to the entry. In an editable combo a
 * finished text also becomes an item.
 */
#include "ui/control/ChoiceValueControl.h"

#include <QFrame>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "config/IConfig.h"
#include "exception/EbzAssert.h"
#include "type/ValueTypes.h"
#include "ui/control/util/ComboItems.h"
#include "ui/widget/ComboWidget.h"

namespace ui::control {

IControl::Widgets ChoiceValueControl::createWidget_(
    QWidget* parent, const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(parent, QStringLiteral("Invalid parent widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  auto* frame = new QFrame(parent);
  auto* combo = new widget::ComboWidget(frame);
  const ChoiceValue choice = config->value().value<ChoiceValue>();
  QStringList sorted = choice.first;
  sorted.sort(Qt::CaseSensitive);
  combo->addItems(sorted);
  const bool editable = config->editable();
  combo->setEditable(editable);
  if (editable) combo->setInsertAlphabetically();
  combo->setCurrentText(choice.second);
  combo->setMinimumWidth(100);
  auto* layout = new QVBoxLayout(frame);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(combo);

  if (editable) {
    // Return may already have inserted the text in its sorted place; leaving the field has not.
    QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, combo, [combo] {
      const QString text = combo->currentText();
      if (!getComboItems(combo).contains(text)) combo->addItem(text);
    });
  }
  QObject::connect(combo, &widget::ComboWidget::currentTextChanged, combo,
                   [config, combo](const QString& text) {
                     QStringList choices = getComboItems(combo);
                     choices.sort(Qt::CaseSensitive);
                     // Keeps the stored selection inside its own list, which updateWidget_
                     // asserts. With the items a and c and the typed text b, the entry gets the
                     // choices b, a, c and the selection b; the combo itself gains no item here.
                     if (!choices.contains(text)) choices.prepend(text);
                     config->setValue(QVariant::fromValue(ChoiceValue(choices, text)), false);
                   });
  return {frame, combo};
}

void ChoiceValueControl::updateWidget_(QWidget* widget,
                                       const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(widget, QStringLiteral("Invalid widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  auto* combo = qobject_cast<widget::ComboWidget*>(widget);
  if (!combo) return;
  const ChoiceValue choice = config->value().value<ChoiceValue>();
  // Checked before the combo is touched, so a failure leaves the old items in place.
  EBZ_ASSERT(choice.first.contains(choice.second),
             QStringLiteral("Preference '%1::%2' value is not in choice list")
                 .arg(config->details().area, config->details().key));
  // Clearing and refilling change the current text on the way, and the handler would store those
  // passing states over the entry.
  const QSignalBlocker blocker(combo);
  combo->clear();
  combo->addItems(choice.first);
  combo->setCurrentText(choice.second);
}

}  // namespace ui::control
