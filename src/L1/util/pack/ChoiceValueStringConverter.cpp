/*
 * Stores the choices as a braced list with the current choice after it, and reads both back from
 * one flat run of quoted stretches.
 */
#include "util/pack/ChoiceValueStringConverter.h"

#include "type/ValueTypes.h"
#include "util/pack/QStringListStringConverter.h"

namespace util::pack {

QString ChoiceValueStringConverter::variantToString_(const QVariant& value) const {
  const ChoiceValue choice = value.value<ChoiceValue>();
  return QStringListStringConverter().storeStringList(choice.first) + QStringLiteral(", ") +
         quoted(choice.second);
}

QVariant ChoiceValueStringConverter::stringToVariant_(const QString& text) const {
  QStringList stretches = quotedStretches(text);
  if (stretches.isEmpty()) return {};
  // Only position tells the current choice apart: {"a", "b"}, "b" gives the stretches a, b, b, and
  // the last is taken off.
  const QString current = stretches.takeLast();
  return QVariant::fromValue(ChoiceValue(stretches, current));
}

}  // namespace util::pack
