#pragma once

#include <QString>
#include <QVariant>
#include <memory>

#include "model/LevelFunctions.h"
#include "type/KilnItem.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"

// What the job and worker grouping keys share. An item without a record of the list's kind
// reads as a blank record, so every key falls back to its fallback text.
namespace model::tool {

using Item = std::shared_ptr<type::KilnItem>;

const type::KilnJob& jobOf(const Item& item);
const type::KilnWorker& workerOf(const Item& item);
// The text, or the fallback when it is empty.
QVariant textOr(const QString& text, const char* fallback);
// The relative-time label of a date-time, the fallback for anything else (an invalid one too).
QVariant ageOr(const QVariant& moment, const char* fallback);
// The record's last change as a relative-time label, "Not yet" without a record.
QVariant changed(const Item& item);
std::pair<QString, LevelFunctions> level(const char* name, const LevelKeyFunction& key,
                                         const LevelOrderFunction& order);

}  // namespace model::tool
