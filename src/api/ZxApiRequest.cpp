/*
 * Carries one request to its peer and judges the reply. A record is lent first, converse() then
 * sends it through exchange() and passes the reply to testTags(), and only after that do content()
 * and takeResult() have a reply worth reading. Failures are kept per thread for lastFailure(); the
 * error and refusal tags also set the process-wide last error.
 */
#include "ZxApiRequest.h"

#include <cstdio>

#include "ZxError.h"
#include "ZxJobId.h"
#include "ZxOldError.h"
#include "ZxWorkId.h"
#include "zxsettings.h"

namespace {

constexpr int kLegacyVersion = 529;  // replies at or below it carry the older command forms

thread_local ZxError threadFailure;

ZxError textError(const ZxString& text) {
  ZxError e(100000);  // "$ERROR"
  e.set("ERROR", text);
  return e;
}

void line(FILE* stream, const ZxString& text) {
  std::fputs(text.value(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

// Returns false so that a caller can report the missing data and fail in one statement.
bool blank() {
  line(stderr, "ERROR: data returned blank");
  ZxApiRequest::failed(ZxError(2052));
  return false;
}

// The bare id list an older reply names, its ids after those `to` already holds.
template <class L>
bool appendLegacyIds(const ZxMessage& reply, L& to) {
  auto* ids = dynamic_cast<L*>(reply.content());
  // The object's class and the type the reply names must agree; a mismatch counts as no data.
  if (!ids || ids->type() != reply.contenttype()) return blank();
  ZxApiRequest::moveItems(*ids, to);
  return true;
}

}  // namespace

ZxApiRequest::ZxApiRequest(const ZxApiCall& call) : _call(call), _request(call.tag) {
  _client.setSupervisor(_zx_supervisor());
  if (_call.apiTimeout) {
    int ms = _zx_request_timeout();
    _client.conversetimeout(ms > 0 ? ms : _client.config().client_timeout());
  }
  // Makes an empty reply exist from the start, so reply() can be dereferenced before the first
  // converse().
  _reply.emplace();
}

ZxApiRequest::~ZxApiRequest() {
  // exchange() detaches the record after each conversation, so this matters for one that was lent
  // but never sent. Content that is not the lent record stays with the message.
  if (_lent && _request.content() == _lent) _request.content(nullptr);
}

void ZxApiRequest::lend(ZxPack& record) {
  _lent = &record;
  _request.content(_lent);
}

void ZxApiRequest::lendText(const ZxString& text) {
  // Lending a second text replaces the first. The list is a member because the message keeps only
  // a pointer to it until the exchange.
  _texts.clear();
  _texts.append(new ZxString(text));
  lend(_texts);
}

ZxString ZxApiRequest::localWorker() {
  const ZxString& configured = _client.config().worker_address();
  return configured.length() ? configured : ZxString("127.0.0.1");
}

bool ZxApiRequest::exchange(const ZxString& host, int port) {
  // The previous exchange detached the record, so without this a repeated converse() would send an
  // empty message.
  if (_lent) _request.content(_lent);
  // A fresh reply keeps the tag and content of an earlier attempt from being taken for this one's.
  _reply.emplace();
  bool ok = false;
  switch (_call.peer) {
    case ZxApiCall::kSupervisor:
      ok = _client.converseSupervisor(_request, *_reply);
      break;
    case ZxApiCall::kSubSupervisor:
      ok = _call.retries > 0
               ? _client.converseSubSupervisorWithRetries(_request, *_reply, _call.retries)
               : _client.converseSubSupervisor(_request, *_reply);
      break;
    case ZxApiCall::kWorker:
      ok = _client.converseWorker(host, _request, *_reply);
      break;
    case ZxApiCall::kHost:
      ok = _client.converse(host, port, _request, *_reply);
      break;
  }
  // The record is the caller's: the message must never free it.
  if (_lent) _request.content(nullptr);
  return ok;
}

ZxError ZxApiRequest::lastFailure() {
  return threadFailure;
}

void ZxApiRequest::failed(const ZxError& error) {
  threadFailure = error;
}

bool ZxApiRequest::converse(const ZxString& host, int port) {
  if (!exchange(host, port)) {
    const ZxError& e = _client.error();
    // A negative code carries no usable reason, so a general text is recorded in its place.
    failed(e.integervalue() >= 0 ? e : textError("unable to contact peer"));
    switch (_call.line) {
      case ZxApiCall::kNoLine:
        break;
      case ZxApiCall::kSupervisorLine:
        line(stderr, "ERROR: unable to contact supervisor.");
        break;
      case ZxApiCall::kWorkerLine:
        line(stderr, "ERROR: unable to contact worker.");
        break;
      case ZxApiCall::kTalkLine:
        line(stdout, "Could not talk to worker");
        break;
    }
    return false;
  }
  return testTags();
}

bool ZxApiRequest::testTags() {
  const ZxMessage& r = *_reply;
  // The first matching test decides. With kErrorTag and kRefusedAsError both set, tag 3 enters the
  // error branch and returns before the 2054 test; with kRefusedTag alone it passes on to that
  // test.
  const bool asError =
      r.tag() == ZxClient::kError || ((_call.tests & ZxApiCall::kRefusedAsError) && r.tag() == 3);
  if ((_call.tests & ZxApiCall::kErrorTag) && asError) {
    const ZxPack* c = r.content();
    // Both types are compared before the static_cast, which checks nothing itself.
    if (c && r.contenttype() == zxtype::ZxOldError && c->type() == zxtype::ZxOldError) {
      const ZxString& text = static_cast<const ZxOldError*>(c)->value();
      _zx_api_error(100000, &text);  // "$ERROR": the old text shows through
      failed(textError(text));
    } else if (c && c->type() == zxtype::ZxError && r.contenttype() == zxtype::ZxError) {
      _zx_api_error(*static_cast<const ZxError*>(c));
      failed(*static_cast<const ZxError*>(c));
    } else {
      // The tag reports an error but the content is neither error class, so code 2051 stands in
      // for the details.
      _zx_api_error(2051);
      failed(ZxError(2051));
    }
    return false;
  }
  if ((_call.tests & ZxApiCall::kRefusedTag) && r.tag() == 3) {
    _zx_api_error(2054);
    failed(ZxError(2054));
    return false;
  }
  if ((_call.tests & ZxApiCall::kOkOnly) && r.tag() != 1) {
    // Only the thread's failure is set here, not the process-wide error: a ping answered with tag
    // 5 records "unexpected reply tag 5".
    failed(textError(ZxString("unexpected reply tag ") + r.tag()));
    return false;
  }
  return true;
}

const char* ZxApiRequest::invalidLine(Kind kind) {
  switch (kind) {
    case kConfig:
      return "ERROR: config object returned invalid. - ";
    case kResult:
      return "ERROR: result object returned invalid. - ";
    case kReport:
      return "ERROR: report object returned invalid. - ";
    case kList:
      break;
  }
  return "ERROR: list object returned invalid. - ";
}

ZxPack* ZxApiRequest::content(int typeId, Kind kind) {
  ZxPack* c = _reply->content();
  if (!c) {
    blank();
    return nullptr;
  }
  if (c->type() != typeId || _reply->contenttype() != typeId) {
    // The number shown is the type the reply names, even when it is the object's own class that
    // differs.
    ZxString text = ZxString(invalidLine(kind)) + _reply->contenttype();
    line(stderr, text);
    failed(textError(text));
    return nullptr;
  }
  return c;
}

bool ZxApiRequest::takeResult(ZxResult& out) {
  if (_reply->version() > kLegacyVersion) {
    ZxResult* result = dynamic_cast<ZxResult*>(content(zxtype::ZxResult, kReport));
    if (!result) return false;
    // The result is taken out of the reply rather than copied, so the reply's content should not
    // be read afterwards.
    out.steal(*result);
    return true;
  }
  switch (_reply->contenttype()) {
    case zxtype::ZxJobIdList:
      return appendLegacyIds(*_reply, out.jobids());
    case zxtype::ZxWorkIdList:
      return appendLegacyIds(*_reply, out.workids());
    default:
      // The content is not looked at here, so an older reply that carries none also succeeds.
      return true;
  }
}
