#include "ZxMessage.h"

#include "ZxDebug.h"

// Every class that can travel as content registers itself in its header. This file is linked
// whenever a message is decoded, so including them all here keeps every registration in any
// program (a registration seen by no linked file would be dropped by the static linker).
#include "ZxAccess.h"
#include "ZxAdminOrder.h"
#include "ZxAdminResult.h"
#include "ZxAssignment.h"
#include "ZxBumpCommand.h"
#include "ZxCallback.h"
#include "ZxCallbackId.h"
#include "ZxCallbackIdList.h"
#include "ZxCommand.h"
#include "ZxConfig.h"
#include "ZxConfigList.h"
#include "ZxDataTable.h"
#include "ZxDataTableList.h"
#include "ZxDbField.h"
#include "ZxDbRow.h"
#include "ZxDbRows.h"
#include "ZxDomain.h"
#include "ZxDuty.h"
#include "ZxError.h"
#include "ZxEvent.h"
#include "ZxFile.h"
#include "ZxFileList.h"
#include "ZxFilter.h"
#include "ZxHistory.h"
#include "ZxHost.h"
#include "ZxHostList.h"
#include "ZxHostStats.h"
#include "ZxHostname.h"
#include "ZxIntHash.h"
#include "ZxIntro.h"
#include "ZxJob.h"
#include "ZxJobId.h"
#include "ZxLog.h"
#include "ZxLogList.h"
#include "ZxMacAddress.h"
#include "ZxModifyCommand.h"
#include "ZxOldError.h"
#include "ZxOperation.h"
#include "ZxOptionList.h"
#include "ZxOrder.h"
#include "ZxPost.h"
#include "ZxPreference.h"
#include "ZxPropertyHash.h"
#include "ZxPropertyList.h"
#include "ZxQuery.h"
#include "ZxReport.h"
#include "ZxRequest.h"
#include "ZxReservationList.h"
#include "ZxResourceHash.h"
#include "ZxResourceList.h"
#include "ZxResult.h"
#include "ZxStatusTally.h"
#include "ZxStringHash.h"
#include "ZxStringList.h"
#include "ZxSubjob.h"
#include "ZxSubscription.h"
#include "ZxSupe.h"
#include "ZxSync.h"
#include "ZxTime.h"
#include "ZxValue.h"
#include "ZxVariable.h"
#include "ZxVariableId.h"
#include "ZxWork.h"
#include "ZxWorkId.h"

namespace {
constexpr short kContentTag = 3;
constexpr short kContentTypeTag = 4;

// One debug line whatever the verbosity.
template <class... T>
void logAlways(const T&... pieces) {
  ZxDebug& log = zx_debug_obj();
  log.lock();
  (log.mark() << ... << pieces) << '\n';
  log.unlock();
}
}  // namespace

const ZxFields<ZxMessage>& ZxMessage::fields() {
  using F = ZxFields<ZxMessage>;
  // Wire order; the content goes right after the content type.
  static const F t{F::row<&ZxMessage::_tag>(1, "tag"),
                   F::row<&ZxMessage::_user>(2, "user"),
                   F::row<&ZxMessage::_domain>(5, "domain"),
                   F::row<&ZxMessage::_macaddress>(6, "mac_address"),
                   F::row<&ZxMessage::_contenttype>(kContentTypeTag, "content_type"),
                   F::row<&ZxMessage::_version>(7, "version"),
                   F::row<&ZxMessage::_kilndomain>(8, "kiln_domain"),
                   F::row<&ZxMessage::_kilnregion>(9, "kiln_region")};
  return t;
}

ZxMessage::ZxMessage(const ZxMessage& o) : ZxPack(o) {
  copy(o);
}

ZxMessage& ZxMessage::operator=(const ZxMessage& o) {
  copy(o);
  return *this;
}

ZxMessage::~ZxMessage() {
  clear();
}

void ZxMessage::copy(const ZxMessage& o) {
  if (&o == this) return;
  _tag = o._tag;
  _user = o._user;
  _domain = o._domain;
  _kilndomain = o._kilndomain;
  _kilnregion = o._kilnregion;
  _contenttype = o._contenttype;
  _macaddress = o._macaddress;
  _version = o._version;
  clear();
  if (o._content) {
    _content = mapobj(_contenttype);
    logAlways("ERROR: using message copy");
  }
}

void ZxMessage::content(ZxPack* record) {
  _content = record;
  if (record) _contenttype = record->type();
}

void ZxMessage::clear() {
  // Every record has a virtual destructor, so any content is deleted whole, registered or not.
  delete _content;
  _content = nullptr;
}

ZxPack* ZxMessage::mapobj(int typeId) {
  ZxPack* record = ZxContent::make(typeId);
  if (!record) logAlways("trying to decode unregistered class: ", typeId);
  return record;
}

void ZxMessage::encode() {
  for (const auto& row : fields().rows()) {
    ZxFields<ZxMessage>::store(*this, row, *this);
    if (row.tag == kContentTypeTag && _content) store(kContentTag, *_content);
  }
}

void ZxMessage::encodeXML() {
  for (const auto& row : fields().rows()) {
    ZxFields<ZxMessage>::storeXML(*this, row, *this);
    if (row.tag == kContentTypeTag && _content) storeXML("content", *_content);
  }
}

void ZxMessage::decodeXML() {
  for (const auto& row : fields().rows()) {
    ZxFields<ZxMessage>::restoreXML(*this, row, *this);
    if (row.tag == kContentTypeTag && _content) restoreXML("content", *_content);
  }
}

void ZxMessage::decode() {
  if (!fields().decode(*this, *this)) restoreptr(kContentTag, &_content);
}

void ZxMessage::restoreptr(short tag, ZxPack** out) {
  if (currentTag() != tag || currentCode() != 4) return;
  int id = peekType();
  if (id < 0) return _skiprest();  // not even a type id and a length left
  clear();
  ZxPack* record = mapobj(id);
  if (!record) return _skiprest();
  // Gives up the rest of the buffer itself when the record answers another id or the length is
  // negative or longer than what remains.
  restore(tag, *record);
  if (!claimed()) {
    delete record;
    return;
  }
  *out = record;
}
