/*
 * Starts a condition with one field; fields added later share its sign.
 */
#include "model/Filter.h"

namespace model {

Filter::Filter(const QString& name, const QString& sign, const QString& value)
    : fields{{name, value}}, sign(sign) {}

void Filter::addField(const QString& name, const QString& value) {
  fields.append({name, value});
}

}  // namespace model
