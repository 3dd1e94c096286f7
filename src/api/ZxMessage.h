#pragma once

#include "ZxAddress.h"
#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxMacAddress.h"
#include "ZxPack.h"
#include "ZxTypes.h"

// The envelope of every request and reply: the operation's tag, who sends it, the protocol
// version and at most one content record. The message owns its content: clearing, copying over,
// decoding a new content or destroying the message deletes it. A caller lending a record of its
// own takes it back with content(nullptr) or release() first.
class ZxMessage : public ZxPack {
 public:
  static constexpr int kVersion = 530;

  ZxMessage() = default;
  explicit ZxMessage(int tag) : _tag(tag) {}
  ZxMessage(const ZxMessage& o);
  ZxMessage& operator=(const ZxMessage& o);
  ~ZxMessage() override;

  // Copies every field but the address; a held content is not copied, the target receives an
  // empty record of its type (and the log a line saying so).
  void copy(const ZxMessage& o);

  int type() const override { return zxtype::ZxMessage; }
  ZxString typeXML() const override { return "message"; }
  void encode() override;
  void decode() override;
  // The XML form: the same fields by name. A content is read only into a record the message
  // already holds; the caller installs an empty one of the class it expects.
  void encodeXML() override;
  void decodeXML() override;
  // Decodes the content field at `tag` into a record made by its type id.
  virtual void restoreptr(short tag, ZxPack** out);

  int tag() const { return _tag; }
  void tag(int t) { _tag = t; }
  const ZxString& user() const { return _user; }
  void user(const ZxString& u) { _user = u; }
  const ZxString& domain() const { return _domain; }
  void domain(const ZxString& d) { _domain = d; }
  const ZxString& kilndomain() const { return _kilndomain; }
  void kilndomain(const ZxString& d) { _kilndomain = d; }
  const ZxString& kilnregion() const { return _kilnregion; }
  void kilnregion(const ZxString& r) { _kilnregion = r; }
  const ZxMacAddress& macaddress() const { return _macaddress; }
  void macaddress(const ZxMacAddress& m) { _macaddress = m; }
  const ZxAddress& address() const { return _address; }
  void address(const ZxAddress& a) { _address = a; }
  int version() const { return _version; }
  void version(int v) { _version = v; }
  int contenttype() const { return _contenttype; }

  ZxPack* content() const { return _content; }
  // Lends a record (null takes the pointer back); the content type follows a non-null record.
  void content(ZxPack* record);
  // Forgets the content without deleting it.
  void release() { _content = nullptr; }
  // Deletes the content.
  void clear();

  // A new empty record of the content class registered for typeId, or null (and a log line).
  static ZxPack* mapobj(int typeId);

 private:
  static const ZxFields<ZxMessage>& fields();

  int _tag = 0;
  ZxAddress _address;
  ZxMacAddress _macaddress;
  ZxString _user;
  ZxString _domain;
  ZxString _kilndomain;
  ZxString _kilnregion;
  int _version = kVersion;
  int _contenttype = 0;
  ZxPack* _content = nullptr;
};
