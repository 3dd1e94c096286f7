/*
 * Backs the methods of Python's Argument with calls on the C++ object. Reads pass through
 * getValue, which turns a path into text, and writes go in as text once the editable check has
 * passed. Enabling and configuring also need the argument to have a widget.
 */
#include "plugin/integration/ArgumentWrapper.h"

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "exception/MakeShared.h"
#include "logging/LogManager.h"
#include "plugin/integration/SubmissionViewError.h"
#include "plugin/integration/SubmissionViewWrapper.h"
#include "type/Path.h"
#include "util/StoredText.h"

namespace plugin::integration {

std::shared_ptr<Argument> ArgumentWrapper::new_Argument(const QString& name, const QString& key,
                                                        const QVariantMap& config) {
  return exception::makeShared<Argument>(name, key, config);
}

// Nothing is deleted here because the argument belongs to its shared pointers; a delete would free
// it while a page may still hold it.
void ArgumentWrapper::delete_Argument(Argument* argument) {
  static_cast<void>(argument);
}

QVariant ArgumentWrapper::getValue(const Argument* argument) {
  EBZ_ASSERT(argument, QStringLiteral("Trying to get value from an invalid argument"));
  const QVariant current = argument->value();
  // The exact type id is compared, so only a QVariant holding a type::Path is unwrapped; other
  // values are returned unchanged.
  if (current.userType() == qMetaTypeId<type::Path>()) return current.value<type::Path>().path(1);
  return current;
}

QVariant ArgumentWrapper::value(const Argument* argument) {
  EBZ_ASSERT(argument, QStringLiteral("Trying to get value from an invalid argument"));
  return getValue(argument);
}

void ArgumentWrapper::setValue(Argument* argument, const QVariant& value) {
  EBZ_ASSERT(argument, QStringLiteral("Trying to set value of an invalid argument"));
  // Checked before the value is touched, so a refused call leaves it as it was; the same message
  // is logged and thrown.
  if (!argument->wrapperEditable()) {
    const QString& message = SubmissionViewWrapper::lateChangeMessage();
    KILN_LOG(config::constants::logLevelWarning, message);
    throw SubmissionViewError(message);
  }
  argument->setStringValue(util::variantToString(value), true);
}

void ArgumentWrapper::setEnabled(Argument* argument, bool enabled) {
  EBZ_ASSERT(argument, QStringLiteral("Trying to enable an invalid argument"));
  // Has to follow the null check, as both this test and its message read through argument.
  EBZ_ASSERT(argument->widget(),
             QStringLiteral("Trying to enable an invalid widget from argument '%1'")
                 .arg(argument->name()));
  argument->setEnabled(enabled);
}

void ArgumentWrapper::configure(Argument* argument, const QString& parameterName,
                                const QVariant& parameterValue) {
  EBZ_ASSERT(argument, QStringLiteral("Trying to configure an invalid argument"));
  EBZ_ASSERT(argument->widget(),
             QStringLiteral("Trying to configure an invalid widget from argument '%1'")
                 .arg(argument->name()));
  argument->configure(parameterName, parameterValue);
}

}  // namespace plugin::integration
