#pragma once

#include "ZxDaemon.h"
#include "ZxPost.h"
#include "ZxPropertyHash.h"
#include "ZxTypes.h"

// The daemon with which a client waits for supervisor notifications: a datagram port announced
// to the supervisor, whose notifications leave a post (1101), text (1104) or statistics (1201).
// Only the supervisor the wait was registered with is heard: notifications from any other
// address change nothing.
class ZxMediator : public ZxDaemon {
 public:
  enum { kPost = 1101, kText = 1104, kStats = 1201 };

  ZxMediator() = default;

  int type() const override { return zxtype::ZxMediator; }
  // The mediator travels nowhere: it has no encoding.
  virtual void encode() {}
  virtual void decode() {}
  virtual ZxString typeXML() const { return "mediator"; }
  virtual void encodeXML() {}
  virtual void decodeXML() {}

  void eventhandler(int tag, ZxMessage& message, ZxConnection& connection) override;
  void respondPost(ZxMessage& message, ZxConnection& connection);
  void respondText(ZxMessage& message, ZxConnection& connection);
  void respondSubscription(ZxMessage& message, ZxConnection& connection);

  // The address the wait was sent to; until one is set, every notification is ignored.
  const ZxAddress& supervisor() const { return _supervisor; }
  void supervisor(const ZxAddress& a) { _supervisor = a; }

  const ZxPost& post() const { return _post; }
  void post(const ZxPost& p) { _post = p; }
  // The properties of the last 1201 notification, empty before one arrived.
  const ZxPropertyHash& stats() const { return _stats; }
  const ZxString& buffer() const { return _buffer; }

 private:
  // The message's content when it came from the supervisor and is a record of type id `id`.
  ZxPack* _accepted(ZxMessage& message, const ZxConnection& connection, int id) const;

  ZxAddress _supervisor;
  ZxPost _post;
  ZxPropertyHash _stats;
  ZxString _buffer;
};
