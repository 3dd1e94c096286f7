#pragma once

class QObject;

namespace util {

// Cuts every connection of the object's signals but those of destroyed(): Qt's own caches (the
// style sheet's among them) forget a widget through it, and a cut one leaves a stale entry for
// whatever widget is next made at that address.
void disconnectAllButDestroyed(QObject* object);

}  // namespace util
