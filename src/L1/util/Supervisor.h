#pragma once

#include <QString>
#include <QVariantMap>

// What the application knows about the supervisor it talks to.
namespace util {

// The information map ("address", "macaddress", "version", "build", "os") of a ping reply: the
// address, the hardware address and the supervisor's introduction split at white space. An
// empty reply gives the supervisor alone; a reply of 10 words or fewer an empty map.
QVariantMap pingStringToMap(const QString& supervisor, const QString& reply);
// Pings the supervisor (3 s at most) and, when the reply names it, stores its address and keeps
// the map in KILN_SUPERVISOR_INFORMATION (on the registry's thread). Whether the ping succeeded.
bool updateSupervisorInformation();
// Points the application and the client library at another supervisor, then refreshes.
bool setSupervisor(const QString& supervisor);

}  // namespace util
