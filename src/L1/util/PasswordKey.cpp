/*
 * Reads the password key setting once and passes it on, so a changed setting takes effect only
 * when applyPasswordKey() is called again.
 */
#include "util/PasswordKey.h"

#include <QRegularExpression>
#include <QStringList>

#include "ZxRsaPublicKey.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"

namespace util {

bool applyPasswordKey() {
  const QString text =
      config::ConfigManager::config(config::constants::configKilnPasswordKey)->value().toString();
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
  const QStringList words = text.trimmed().split(blanks, Qt::SkipEmptyParts);
  // Both words must be bare digits: a 0x prefix fails the match, while line breaks or repeated
  // blanks between the words are accepted.
  if (words.size() != 2 || !hex.match(words.at(0)).hasMatch() ||
      !hex.match(words.at(1)).hasMatch()) {
    ZxRsaPublicKey::passwordkey(ZxString(), ZxString());
    return false;
  }
  ZxRsaPublicKey::passwordkey(ZxString(words.at(0).toLatin1().constData()),
                              ZxString(words.at(1).toLatin1().constData()));
  return true;
}

}  // namespace util
