/*
 * Reads the values that the job and worker lists are grouped by from a list item. A key function
 * fetches the record with jobOf() or workerOf(), then passes a field through a fallback helper,
 * and level() ties the result to a column name and an order.
 */
#include "model/tool/LevelKeys.h"

#include "util/DateText.h"

namespace model::tool {

// The blank record is static because a reference is returned: it has to outlive the call.
const type::KilnJob& jobOf(const Item& item) {
  static const type::KilnJob none;
  const auto element = item ? item->element() : nullptr;
  const type::KilnJob* job = element ? element->asJob() : nullptr;
  return job ? *job : none;
}

const type::KilnWorker& workerOf(const Item& item) {
  static const type::KilnWorker none;
  const auto element = item ? item->element() : nullptr;
  const type::KilnWorker* worker = element ? element->asWorker() : nullptr;
  return worker ? *worker : none;
}

QVariant textOr(const QString& text, const char* fallback) {
  return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

QVariant ageOr(const QVariant& moment, const char* fallback) {
  // The type is tested before the value, so a text that toDateTime() could parse still gets the
  // fallback.
  const bool valid = moment.typeId() == QMetaType::QDateTime && moment.toDateTime().isValid();
  return util::humanizeDate(valid ? moment : QVariant(), QString::fromLatin1(fallback));
}

QVariant changed(const Item& item) {
  const auto element = item ? item->element() : nullptr;
  return ageOr(element ? QVariant(element->lastUpdate) : QVariant(), "Not yet");
}

std::pair<QString, LevelFunctions> level(const char* name, const LevelKeyFunction& key,
                                         const LevelOrderFunction& order) {
  return {QString::fromLatin1(name), LevelFunctions{GetLevelKeyFunction(key), order}};
}

}  // namespace model::tool
