/*
 * Gives the client library's current user in lower case, asked for once and then kept for the life
 * of the process.
 */
#include "util/Username.h"

#include "ZxClient.h"

namespace util {

QString username() {
  static const QString name = QString::fromUtf8(ZxClient::currentuser().value()).toLower();
  return name;
}

}  // namespace util
