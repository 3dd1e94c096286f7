/*
 * Builds the one-off compare() on bind(): the matcher is made, used once and dropped, so loops
 * should bind once themselves.
 */
#include "model/filter/Comparator.h"

namespace model::filter {

Comparator::Comparator(const QString& code) : _code(code) {}

Comparator::~Comparator() = default;

bool Comparator::compare(const QString& lhs, const QString& rhs) const {
  return bind(rhs)(lhs);
}

const QString& Comparator::code() const {
  return _code;
}

}  // namespace model::filter
