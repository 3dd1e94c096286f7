/*
 * Builds a text editor fed by an argument's selector and separator, with the argument's
 * configuration deciding between several choices and one.
 */
#include "ui/widget/SelectorStringWidgetFactory.h"

#include "config/Constants.h"
#include "logging/LogManager.h"

namespace ui::widget {

Widget* SelectorStringWidgetFactory::create_(const std::shared_ptr<plugin::Argument>& argument,
                                             QWidget* parent) const {
  auto* editor =
      prepare(new SelectorStringWidget(argument->selector(), argument->selectorSeparator(), parent),
              argument);
  const QVariantMap& keys = argument->config();
  const auto type = keys.constFind(QStringLiteral("opttype"));
  // A missing "opttype" gives check boxes, and so does any text other than exactly "radio";
  // "Radio" would still allow several values.
  editor->setMultiSelect(type == keys.constEnd() || type->toString() != QStringLiteral("radio"));
  // The editor is returned all the same, so its text can still be typed.
  if (argument->selector().isNull())
    KILN_LOG(config::constants::logLevelWarning,
             QStringLiteral("The argument '%1' names no selector: its choices cannot be shown")
                 .arg(argument->name()));
  return editor;
}

}  // namespace ui::widget
