/*
 * Turns administration calls into requests to the supervisor or to one named worker and reports
 * success as a bool. The arguments become an order, a list or a text, a ZxApiRequest is built from
 * a row of zxcall, the content is lent to it, converse() runs the exchange, and only then is the
 * reply read. Rows used unchanged leave the tag to their own tests; rows passed through untested()
 * leave it to the code here. Resource and property updates first ask the supervisor whether the
 * current user is an administrator.
 */
#include "zxadmin.h"

#include <cstdio>

#include "ZxAddress.h"
#include "ZxApiRequest.h"
#include "ZxClient.h"
#include "ZxFilter.h"
#include "ZxFlags.h"
#include "ZxMacAddress.h"
#include "ZxPropertyList.h"
#include "ZxRsaPublicKey.h"
#include "ZxValue.h"
#include "zxsettings.h"

namespace {

// Reply tags compared in this code. Callers differ in strictness: permissions and password updates
// accept only 1, worker updates fail only on 4, and the worker configuration and password check
// fail only on 3.
enum : int { kOk = 1, kRefused = 3, kError = 4 };

// These functions read the reply tag themselves and leave the last error alone.
ZxApiCall untested(ZxApiCall call) {
  // The row arrives by value, so switching its tests off here leaves the shared zxcall entry
  // intact for other callers.
  call.tests = ZxApiCall::kNoTest;
  return call;
}

// Read this only after converse() has returned true; before that there is no reply to judge.
int replyTag(ZxApiRequest& r) {
  return r.reply().tag();
}

// The reply of a worker order: a result (envelope version 530 and above, or always) or, from an
// older supervisor, a host-name list; the host names go to the end of hosts.
bool workerOrder(const ZxApiCall& call, bool tagFourFails, bool resultAlways, ZxOrder& order,
                 ZxHostnameList& hosts) {
  ZxApiRequest r(untested(call));
  r.lend(order);
  if (!r.converse()) return false;
  // Lock and queue orders ask for this test. Shutdown and reboot do not, so for them the content
  // and version decide alone.
  if (tagFourFails && replyTag(r) == kError) return false;
  if (!r.reply().content()) return false;
  // With a version 529 reply, a reboot order goes on to the plain host list below, while a queue
  // order still reads a result because it sets resultAlways.
  if (resultAlways || r.reply().version() >= ZxMessage::kVersion) {
    ZxResult* result = r.content<ZxResult>(ZxApiRequest::kResult);
    if (!result) return false;
    ZxApiRequest::moveItems(result->hostnames(), hosts);
    return true;
  }
  return r.moveList(hosts);
}

// Costs an exchange with the supervisor before the update itself. zxisadmin() also gives false
// when that exchange fails, so the line on standard error can appear for a real administrator
// whose supervisor did not answer.
bool isAdminUser() {
  ZxString user = ZxClient::currentuser();
  if (zxisadmin(user)) return true;
  std::fprintf(stderr, "ERROR: user[%s] is not a kiln admin\n", user.value());
  std::fflush(stderr);
  return false;
}

// A worker update: the reply tag decides, 4 is a failure.
bool toWorker(const ZxApiCall& call, const ZxString& host, ZxPack& content) {
  ZxApiRequest r(untested(call));
  r.lend(content);
  return r.converse(host) && replyTag(r) != kError;
}

// Supervisor requests whose refusal is recorded as "access denied" by the row's own tests.
bool toSupervisor(const ZxApiCall& call, ZxPack& content) {
  // The row keeps its tests, so the value of converse() is the whole verdict and no tag is
  // compared here.
  ZxApiRequest r(call);
  r.lend(content);
  return r.converse();
}

bool supervisorMode(const char* how, const ZxString& modes) {
  int bits = zx_supervisor_mode_flag_int(modes);
  // Text that yields no mode bits ends here, before any request is built.
  if (bits == 0) return false;
  ZxStringList texts;
  // The content is positional: first the verb, "set" or "unset", then the mode bits as text.
  texts.append(new ZxString(how));
  texts.append(new ZxString(bits));
  return toSupervisor(zxcall::supervisormode, texts);
}

bool permissions(int action, const ZxString& method, int value, const ZxString* group,
                 ZxStringList& users) {
  // An empty user list is a failure and sends nothing.
  if (users.length() == 0) return false;
  ZxAdminOrder order;
  order.action(action);
  order.method(method);
  order.value(value);
  // A null group marks a change to the users' own permissions; the order then carries no group.
  if (group) order.group(*group);
  // The order gets new strings of its own, so the caller's list keeps its entries. Null entries
  // are skipped.
  for (int i = 0; i < users.length(); ++i)
    if (const ZxString* name = users.get(i)) order.userlist().append(new ZxString(*name));
  ZxApiRequest r(untested(zxcall::adminperm));
  r.lend(order);
  return r.converse() && replyTag(r) == kOk;
}

// Administration order actions (the administration order constants).
enum : int { kUserPermissions = 3, kGroupPermissions = 4 };

}  // namespace

// ---- worker orders

bool zxworkershutdown(ZxOrder& order, ZxHostnameList& hosts) {
  return workerOrder(zxcall::workershutdown, false, false, order, hosts);
}

bool zxworkerreboot(ZxOrder& order, ZxHostnameList& hosts) {
  return workerOrder(zxcall::workerreboot, false, false, order, hosts);
}

bool zxworkerlock(ZxOrder& order, ZxHostnameList& hosts) {
  return workerOrder(zxcall::workerlock, true, false, order, hosts);
}

bool zxworkerqueue(ZxOrder& order, ZxHostnameList& hosts) {
  return workerOrder(zxcall::workerqueue, true, true, order, hosts);
}

bool zxworkerlock(ZxString& lock, const ZxString& host) {
  ZxOrder order;
  order.lock(lock);
  // The hardware address is tried first, then IPv4, and whatever is left counts as a name, so a
  // host such as node7 is matched by name. An IPv4 address is compared as the text of its integer
  // value, not in dotted form.
  ZxFilter* filter;
  if (ZxMacAddress::isaddress(host))
    filter = new ZxFilter("macaddress", "=", ZxMacAddress(host).value());
  else if (ZxAddress::isaddress(host))
    filter = new ZxFilter("address", "=", ZxString(static_cast<int>(ZxAddress(host).value())));
  else
    filter = new ZxFilter("name", "=", host);
  order.filters().append(filter);
  // The names of the workers that took the order are dropped here. True means the order went
  // through, not that a worker matched the filter.
  ZxHostnameList hosts;
  return zxworkerlock(order, hosts);
}

// ---- worker updates

bool zxworkerupdateresources(ZxString& spec, const ZxString& host) {
  // The check comes before the text is parsed or the worker contacted, so a refused user causes no
  // traffic to the worker.
  if (!isAdminUser()) return false;
  ZxResourceList resources;
  resources.revert(spec);
  return toWorker(zxcall::workerupdateresources, host, resources);
}

bool zxworkerupdateproperties(ZxString& spec, const ZxString& host) {
  if (!isAdminUser()) return false;
  ZxPropertyList properties;
  properties.revert(spec);
  return toWorker(zxcall::workerupdateproperties, host, properties);
}

// The same update with the arguments swapped; the administrator check comes along with it.
bool zxupdateworkerresources(const ZxString& host, ZxString& spec) {
  return zxworkerupdateresources(spec, host);
}

bool zxupdateworkerproperties(const ZxString& host, ZxString& spec) {
  return zxworkerupdateproperties(spec, host);
}

bool zxdeleteworkerresources(const ZxString& host, ZxStringList& names) {
  return toWorker(zxcall::deleteworkerresources, host, names);
}

bool zxdeleteworkerproperties(const ZxString& host, ZxStringList& names) {
  return toWorker(zxcall::deleteworkerproperties, host, names);
}

// Unlike the other worker updates this one keeps the row's own tests, so a failing tag is already
// covered by converse().
bool zxworkerupdatevars(ZxStringHash& vars, const ZxString& host) {
  ZxApiRequest r(zxcall::workerupdatevars);
  r.lend(vars);
  return r.converse(host);
}

// ---- supervisor requests

bool zxsendworkerconfig(ZxConfigHash& configs) {
  ZxApiRequest r(untested(zxcall::sendworkerconfig));
  r.lend(configs);
  return r.converse() && replyTag(r) != kRefused;
}

bool zxupdateresource(ZxResourceList& resources) {
  return toSupervisor(zxcall::updateresource, resources);
}

bool zxworkerdelete(ZxStringList& names) {
  return toSupervisor(zxcall::workerdelete, names);
}

bool zxworkerundelete(ZxStringList& names) {
  return toSupervisor(zxcall::workerundelete, names);
}

bool zxremovehost(ZxStringList& names) {
  return zxworkerdelete(names);
}

bool zxsupervisorsetmode(const ZxString& modes) {
  return supervisorMode("set", modes);
}

bool zxsupervisorunsetmode(const ZxString& modes) {
  return supervisorMode("unset", modes);
}

// Gives only the outcome; nothing from the reply's content reaches the caller. The fixed commands
// below, such as "resync_supervisor", all pass through here.
bool zxadmincommand(const ZxString& command) {
  ZxApiRequest r(zxcall::admincommandtext);
  r.lendText(command);
  return r.converse();
}

bool zxadmincommand(ZxAdminOrder& order, ZxAdminResult& result) {
  ZxApiRequest r(zxcall::admincommand);
  r.lend(order);
  if (!r.converse()) return false;
  // The supervisor may answer with either of two types, and the content type has to be known
  // before the content is read as one of them.
  if (r.reply().contenttype() == zxtype::ZxAdminResult) {
    ZxAdminResult* reply = r.content<ZxAdminResult>(ZxApiRequest::kResult);
    if (!reply) return false;
    result.steal(*reply);
    // The user list is moved by a call of its own, after the general part of the result.
    result.userlist().steal(reply->userlist());
    return true;
  }
  // A plain result has no user list, so result.userlist() is left as the caller passed it. Missing
  // content is a failure even though the exchange worked.
  ZxResult* reply = r.content<ZxResult>(ZxApiRequest::kResult);
  if (!reply) return false;
  result.steal(*reply);
  return true;
}

bool zxcapturehosts() {
  return zxadmincommand(ZxString("refresh_workers"));
}

bool zxconfigworkers() {
  return zxadmincommand(ZxString("config_workers"));
}

bool zxresync() {
  return zxadmincommand(ZxString("resync_supervisor"));
}

bool zxreset() {
  return zxadmincommand(ZxString("reset_supervisor"));
}

bool zxbackup() {
  return zxadmincommand(ZxString("backup_supervisor"));
}

// ---- permissions and administrators

bool zxadminuserperm(const ZxString& method, int value, ZxStringList& users) {
  return permissions(kUserPermissions, method, value, nullptr, users);
}

bool zxadmingroupperm(const ZxString& method, int value, const ZxString& group,
                      ZxStringList& users) {
  return permissions(kGroupPermissions, method, value, &group, users);
}

bool zxuserpermissions(const ZxString& method, int value, ZxStringList& users) {
  return zxadminuserperm(method, value, users);
}

bool zxgrouppermissions(const ZxString& method, int value, const ZxString& group,
                        ZxStringList& users) {
  return zxadmingroupperm(method, value, group, users);
}

// Only the value "1" means yes. A failed exchange, a missing value or other text gives false, so
// false alone does not prove that the user lacks the right.
bool zxisadmin(const ZxString& user) {
  ZxApiRequest r(zxcall::isadmin);
  r.lendText(user);
  if (!r.converse()) return false;
  ZxValue* value = r.content<ZxValue>(ZxApiRequest::kList);
  return value && value->value() == "1";
}

// ---- passwords

ZxString zxencryptpassword(const ZxString& text) {
  ZxRsaPublicKey key;
  // An empty string is the sign that no key could be used. Callers have to test for it, as
  // zxupdatepassword() does.
  if (!key.usepasswordkey()) return ZxString();
  return key.encrypt(text);
}

bool zxupdatepassword(const ZxString& user, const ZxString& domain, const ZxString& password) {
  ZxAdminOrder order;
  // Encryption comes before anything else, so the order never holds the clear text.
  order.password(zxencryptpassword(password));
  // Without a usable key the password is not sent at all, never in the clear nor as a blank.
  if (password.length() > 0 && order.password().length() == 0) return false;
  // An empty user or domain stands for the current one, each chosen independently of the other.
  order.username(user.length() ? user : ZxClient::currentuser());
  order.userdomain(domain.length() ? domain : ZxClient::currentdomain());
  ZxApiRequest r(untested(zxcall::updatepassword));
  r.lend(order);
  // Only a confirmation counts: an error reply changed nothing on the supervisor.
  return r.converse() && replyTag(r) == kOk;
}

bool zxcheckpassword() {
  // The request carries no content, and once the exchange has worked only a refusal makes the
  // check fail.
  ZxApiRequest r(untested(zxcall::checkpassword));
  return r.converse() && replyTag(r) != kRefused;
}
