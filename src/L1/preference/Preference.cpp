/*
 * Fills a preference from the constructor's arguments and checks its key and type; the description
 * and comment stay empty until their setters are called.
 */
#include "preference/Preference.h"

#include "exception/EbzAssert.h"

namespace preference {

Preference::Preference(const QString& key, const QString& type, const QString& level,
                       const QVariant& value, const QString& username, int version, bool mandated,
                       int pipeline)
    : _key(key),
      _type(type),
      _level(level),
      _value(value),
      _username(username),
      _version(version),
      _pipeline(pipeline),
      _mandated(mandated) {
  // Only emptiness is tested, so a key of blanks passes.
  EBZ_ASSERT(!key.isEmpty(), QStringLiteral("Preference key cannot be empty"));
  EBZ_ASSERT(!type.isEmpty(), QStringLiteral("Preference type cannot be empty"));
}

}  // namespace preference
