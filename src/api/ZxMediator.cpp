/*
 * Receives supervisor notifications and keeps what they carry for the waiting client to read. The
 * tag picks a handler, and each handler passes the message through one shared check of sender and
 * content type before it changes its own field. A new post overwrites the last one, while texts
 * pile up in the buffer.
 */
#include "ZxMediator.h"

#include "ZxDebug.h"
#include "ZxStringList.h"

void ZxMediator::eventhandler(int tag, ZxMessage& message, ZxConnection& connection) {
  switch (tag) {
    case kPost:
      return respondPost(message, connection);
    case kText:
      return respondText(message, connection);
    case kStats:
      return respondSubscription(message, connection);
  }
}

ZxPack* ZxMediator::_accepted(ZxMessage& message, const ZxConnection& connection, int id) const {
  const ZxAddress from = connection.address();
  if (_supervisor.blank() || from.blank() || from.value() != _supervisor.value()) {
    ZxDebugLine(ZxDebug::kWarning) << "WARNING: ignoring notification from " << from.stringvalue();
    return nullptr;
  }
  ZxPack* content = message.content();
  // The content must be what it announces and what this tag carries.
  if (!content || content->type() != message.contenttype() || content->type() != id) return nullptr;
  // The message still owns this record, so handlers copy from it and must not keep the pointer.
  return content;
}

void ZxMediator::respondPost(ZxMessage& message, ZxConnection& connection) {
  // A refused message gives null, which the cast passes on, so the old post stays.
  if (auto* p = dynamic_cast<ZxPost*>(_accepted(message, connection, zxtype::ZxPost))) _post = *p;
}

void ZxMediator::respondText(ZxMessage& message, ZxConnection& connection) {
  auto* list = dynamic_cast<ZxStringList*>(_accepted(message, connection, zxtype::ZxStringList));
  if (list && list->length() > 0) _buffer += *list->get(0);
}

void ZxMediator::respondSubscription(ZxMessage& message, ZxConnection& connection) {
  if (auto* h =
          dynamic_cast<ZxPropertyHash*>(_accepted(message, connection, zxtype::ZxPropertyHash)))
    _stats.copy(*h);
}
