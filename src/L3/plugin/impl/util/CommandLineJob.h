#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// The job dictionaries that the command line hands to submission: dictionary text, a pickled
// dictionary file and a JSON file. Each is read as data only: no input can run code. Nothing
// comes back for a reader error or for anything but a dictionary. GUI thread (the first two use
// the main Python context).
namespace plugin::impl {

// Python literal text (runs of white space, line breaks included, read as one space), through
// the literal evaluator. The result is also left as "job" of the main Python context ("" when
// the text does not read).
std::optional<QVariantMap> readJobDictionaryText(const QString& text);
// A pickled dictionary: the only global the file may name is collections.OrderedDict. The result
// is also left as "job" of the main Python context ("" when the file does not read).
std::optional<QVariantMap> readPickledJob(const QString& path);
// A JSON file whose top level is an object.
std::optional<QVariantMap> readJsonJob(const QString& path);

}  // namespace plugin::impl
