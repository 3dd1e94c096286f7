#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

#include "plugin/Argument.h"

namespace plugin::integration {

// The methods of Python's "Argument". Python holds arguments by the pages' shared pointer, so an
// argument lives while a page or a Python name holds it; one Python made goes with its last
// reference.
class ArgumentWrapper : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  static std::shared_ptr<Argument> new_Argument(const QString& name, const QString& key,
                                                const QVariantMap& config);
  // Python's reference goes; the argument goes with the last share.
  static void delete_Argument(Argument* argument);
  // A path as its text.
  static QVariant getValue(const Argument* argument);
  static QVariant value(const Argument* argument);
  // Refused (SubmissionViewError) unless the form object that handed it out was editable.
  static void setValue(Argument* argument, const QVariant& value);
  static void setEnabled(Argument* argument, bool enabled);
  static void configure(Argument* argument, const QString& parameterName,
                        const QVariant& parameterValue);
};

}  // namespace plugin::integration
