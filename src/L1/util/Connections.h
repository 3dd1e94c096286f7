#pragma once

class QObject;

namespace util {

// Cuts every connection of the object's signals but those of destroyed(): Qt's own caches (the
// style sheet's among them) forget a widget through it, and a cut one leaves a stale entry for
// whatever widget is next made at that address.
void disconnectAllButDestroyed(QObject* object);

// Cuts every connection from the receiver's descendants to the receiver. A subclass's destructor
// runs before the base that deletes the children, and children going (a dock hidden, a player
// stopped) would otherwise call into an object that is no longer whole.
void disconnectDescendantsFrom(QObject* receiver);

}  // namespace util
