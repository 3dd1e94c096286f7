// Worker orders and administration against the stand-ins: tags, contents, reply forms by
// envelope version, refusal codes, the client-side administrator check and passwords.

#include "zxadmin.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ZxApiTestEnv.h"
#include "ZxError.h"
#include "ZxJob.h"
#include "ZxOldError.h"
#include "ZxPropertyList.h"
#include "ZxRsaPublicKey.h"
#include "ZxValue.h"

using namespace zxtest;

namespace {

// A key made for these tests (two 128-bit primes); the vectors were computed outside the library.
const char* kModulus = "7a590847f1f99f8bede4099ed03303323b803ec62f477dcd379b0522cde8ae19";
const char* kExponent = "00010001";
const char* kSecret = "18e13047f2facd879a2ee12884aa1c473e3049e0324a343f72487430c9c69167";
// The 23 characters of the longer password give 128 hex digits, two blocks of 64, while the six
// characters of "secret" fit one block. A block is as wide as the 256-bit modulus.
const char* kLong =
    "5d1069ac55795bcae2e58df9a07bc1c706d4a147f4bbcf70d50a5a462cc2fa2a"
    "6f17d7de72b1e388f377d749d0a6fdb16575fe6b29bf0037562fe0887ccdf443";

// Copies by length and not up to a terminator, so a comparison covers every byte that the string
// counts.
std::string str(const ZxString& s) {
  return std::string(s.value(), static_cast<size_t>(s.length()));
}

std::vector<std::string> items(const ZxStringList& l) {
  std::vector<std::string> v;
  for (int i = 0; i < l.length(); ++i) v.push_back(str(*l.get(i)));
  return v;
}

std::vector<std::string> hostTexts(const ZxHostnameList& l) {
  std::vector<std::string> v;
  for (int i = 0; i < l.length(); ++i) v.push_back(str(l.get(i)->value()));
  return v;
}

// A request without content, or with content of another class, gives the marker text, so the
// comparison in the test fails with a readable value instead of following a null pointer.
std::vector<std::string> sentTexts(const Request& r) {
  auto* l = dynamic_cast<ZxStringList*>(r.content.get());
  return l ? items(*l) : std::vector<std::string>{"<no list>"};
}

// Builds a fresh record on each call, since the answers set up with it hand their content over as
// a raw pointer.
ZxResult* resultOf(std::vector<std::string> hosts) {
  auto* r = new ZxResult;
  for (const std::string& h : hosts) r->hostnames().append(new ZxHostname(h.c_str()));
  return r;
}

ZxHostnameList* listOf(std::vector<std::string> hosts) {
  auto* l = new ZxHostnameList;
  for (const std::string& h : hosts) l->append(new ZxHostname(h.c_str()));
  return l;
}

// Returned by value, unlike the two helpers above: these lists are arguments that the test keeps
// and may inspect after the call.
ZxStringList namesOf(std::vector<std::string> names) {
  ZxStringList l;
  for (const std::string& n : names) l.append(new ZxString(n.c_str()));
  return l;
}

// Adds to the base fixture what administration needs: a supervisor answer to the administrator
// question, a known last error, and a password key that does not outlast the test.
class AdminTest : public ApiTest {
 protected:
  void TearDown() override {
    // The key is set through a static function and so outlives the fixture. Left in place, it
    // would let the tests that expect no encryption without a key depend on the order in which
    // tests run.
    ZxRsaPublicKey::passwordkey(ZxString(), ZxString());
    ApiTest::TearDown();
  }
  // The supervisor calls the current user an administrator, or not.
  void admin(bool yes) {
    // The flag is captured by value because the answer is used after this function has returned.
    supe.on(117, Answer::reply(1, [yes] { return new ZxValue(yes ? "1" : "0"); }));
  }
  // A last error that the functions under test must leave as it was.
  static void presetError() { _zx_api_error(ZxError(2053)); }
};

// ---- worker orders

using OrderFn = bool (*)(ZxOrder&, ZxHostnameList&);
// The worker orders share one signature and differ in their tag and in the two flags below, so the
// tests run the same steps over every row and take the expected outcome from the flags.
struct OrderRow {
  const char* name;
  OrderFn fn;
  int tag;
  // A reply with tag 4 is a failure even when it carries a usable result; without this flag the
  // content alone decides.
  bool tagFourFails;
  // The reply must be a result record whatever the envelope version, so a bare host list from an
  // older supervisor is an error.
  bool resultAlways;
};
// The casts pick the overload that takes an order and a host list. zxworkerlock, for one, has
// another that takes a lock text and a host text, so its bare name would be ambiguous.
const OrderRow kOrders[] = {
    {"shutdown", static_cast<OrderFn>(zxworkershutdown), 1031, false, false},
    {"reboot", static_cast<OrderFn>(zxworkerreboot), 1030, false, false},
    {"lock", static_cast<OrderFn>(zxworkerlock), 1026, true, false},
    {"queue", static_cast<OrderFn>(zxworkerqueue), 1019, true, true},
};

TEST_F(AdminTest, WorkerOrdersSendTheOrderAndReadTheCurrentResultForm) {
  for (const OrderRow& o : kOrders) {
    SCOPED_TRACE(o.name);
    supe.on(o.tag, Answer::reply(1, [] { return resultOf({"r1", "r2:5011"}); }));
    ZxOrder order;
    order.lock("host.processor_0=1");
    order.filters().append(new ZxFilter("name", "r*"));
    ZxHostnameList hosts;
    hosts.append(new ZxHostname("already"));
    EXPECT_TRUE(o.fn(order, hosts));
    // Hosts from the reply are added behind those already in the caller's list; nothing is cleared
    // first.
    EXPECT_EQ(hostTexts(hosts), (std::vector<std::string>{"already", "r1", "r2:5011"}));
    ASSERT_EQ(supe.count(o.tag, false), 1);
    // A copy of the request is kept because the pointer taken from its content below is used for
    // several checks.
    Request sent = supe.requests().back();
    EXPECT_EQ(sent.contenttype, zxtype::ZxOrder);
    auto* got = dynamic_cast<ZxOrder*>(sent.content.get());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(str(got->lock()), "host.processor_0=1");
    EXPECT_EQ(got->filters().length(), 1);
    EXPECT_EQ(order.filters().length(), 1);  // the caller's order is intact
  }
}

TEST_F(AdminTest, WorkerOrdersFromAnOlderSupervisorReadAHostList) {
  for (const OrderRow& o : kOrders) {
    SCOPED_TRACE(o.name);
    // The answer's envelope says version 529, which makes shutdown, reboot and lock expect a bare
    // host list in place of a result record.
    supe.on(o.tag, Answer::reply(1, [] { return listOf({"old1", "old2"}); }).withVersion(529));
    ZxOrder order;
    ZxHostnameList hosts;
    // The captured output is compared along with the return value, because a failure that prints a
    // line and a silent one are different outcomes here.
    Output r = captured([&] { return o.fn(order, hosts); });
    if (o.resultAlways) {
      EXPECT_FALSE(r.result);
      // The number at the end of the line is the type of the content that did arrive, not of the
      // one that was wanted.
      EXPECT_EQ(r.err, "ERROR: result object returned invalid. - " +
                           std::to_string(zxtype::ZxHostnameList) + "\n");
      EXPECT_EQ(hosts.length(), 0);
    } else {
      EXPECT_TRUE(r.result);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(hostTexts(hosts), (std::vector<std::string>{"old1", "old2"}));
    }
    // A result record from an older supervisor is not read as a list.
    supe.on(o.tag, Answer::reply(1, [] { return resultOf({"x"}); }).withVersion(529));
    ZxHostnameList none;
    r = captured([&] { return o.fn(order, none); });
    // The outcome is the reverse of the first half: queue accepts the record, while the other
    // three reject it and print the type number of the result.
    EXPECT_EQ(r.result, o.resultAlways);
    if (!o.resultAlways) {
      EXPECT_EQ(r.err, "ERROR: list object returned invalid. - " +
                           std::to_string(zxtype::ZxResult) + "\n");
    }
  }
}

TEST_F(AdminTest, WorkerOrderRepliesThatGiveNothing) {
  for (const OrderRow& o : kOrders) {
    SCOPED_TRACE(o.name);
    presetError();
    ZxOrder order;
    // One list serves all the calls of a row, so the count checked further down also shows that
    // the replies before it added nothing.
    ZxHostnameList hosts;
    // An empty host list is still a success.
    supe.on(o.tag, Answer::reply(1, [] { return resultOf({}); }));
    EXPECT_TRUE(o.fn(order, hosts));
    // Tag 4 with a result: only lock and queue look at the tag.
    supe.on(o.tag, Answer::reply(4, [] { return resultOf({"r9"}); }));
    Output r = captured([&] { return o.fn(order, hosts); });
    EXPECT_EQ(r.result, !o.tagFourFails);
    // The empty reply added no host. For shutdown and reboot "r9" is then the only entry, while
    // lock and queue refuse the reply and leave the list empty.
    EXPECT_EQ(hosts.length(), o.tagFourFails ? 0 : 1);
    // No content: false without a line.
    supe.on(o.tag, Answer::reply(1));
    r = captured([&] { return o.fn(order, hosts); });
    EXPECT_FALSE(r.result);
    EXPECT_EQ(r.err, "");
    // No supervisor: false without a line.
    supervisorDown();
    r = captured([&] { return o.fn(order, hosts); });
    EXPECT_FALSE(r.result);
    EXPECT_EQ(r.err + r.out, "");
    // Points the client back at the running test servers, or the next row would find no
    // supervisor.
    zxseam::setPorts(supe.port(), sub.port(), worker.port());
    EXPECT_EQ(errorCode(), 2053);  // never touched by worker orders
  }
}

// A text of six two-digit hex pairs is matched as a MAC address and put in upper case, a valid
// dotted quad is matched as an IP address, and everything else is taken as a name and sent
// unchanged. Near misses fall through to the name: 300 exceeds an octet, and "1ff" has three
// digits.
TEST_F(AdminTest, LockByHostTextChoosesTheFilter) {
  struct Case {
    const char* host;
    const char* filter;
    const char* field;
  } cases[] = {
      {"00:1A:2b:3c:4D:5e", "macaddress", "00:1A:2B:3C:4D:5E"},
      {"10.0.0.1", "address", "167772161"},
      {"127.0.0.255", "address", "2130706687"},
      {"200.1.2.3", "address", "-939458045"},
      {"255.255.255.255", "address", "-1"},
      {"render07", "name", "render07"},
      {"300.1.1.1", "name", "300.1.1.1"},
      {"00:1A:2b:3c:4D:1ff", "name", "00:1A:2b:3c:4D:1ff"},
  };
  supe.on(1026, Answer::reply(1, [] { return resultOf({"w"}); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    ZxString lock("host.processor_1=0");
    EXPECT_TRUE(zxworkerlock(lock, ZxString(c.host)));
    Request sent = supe.requests().back();
    EXPECT_EQ(sent.tag, 1026);
    auto* order = dynamic_cast<ZxOrder*>(sent.content.get());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(str(order->lock()), "host.processor_1=0");
    EXPECT_EQ(order->action(), 0);
    ASSERT_EQ(order->filters().length(), 1);
    ZxFilter* f = order->filters().get(0);
    EXPECT_EQ(str(f->name()), c.filter);
    EXPECT_EQ(str(f->sign()), "=");
    ASSERT_EQ(f->fields().length(), 1);
    EXPECT_EQ(str(f->fields().get(0)->value()), c.field);
  }
  // The overload with a host text treats tag 4 as the one with an order does: it fails although a
  // result came with it.
  supe.on(1026, Answer::reply(4, [] { return resultOf({"w"}); }));
  ZxString lock("x");
  EXPECT_FALSE(zxworkerlock(lock, ZxString("render07")));
}

// ---- worker updates

TEST_F(AdminTest, ResourceAndPropertyUpdatesNeedAnAdministrator) {
  admin(false);
  ZxString spec("host.processors=2/8");
  // Mind the argument order: this function takes the text first and the host second, while
  // zxupdateworkerproperties below takes the host first.
  Output r = captured([&] { return zxworkerupdateresources(spec, "127.0.0.1"); });
  EXPECT_FALSE(r.result);
  const std::string user = str(ZxClient::currentuser());
  EXPECT_EQ(r.err, "ERROR: user[" + user + "] is not a kiln admin\n");
  r = captured([&] { return zxupdateworkerproperties("127.0.0.1", spec); });
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.err, "ERROR: user[" + user + "] is not a kiln admin\n");
  EXPECT_EQ(worker.requests().size(), 0u);  // the worker was never contacted
  // Each call asks the supervisor anew, so two refused updates leave two questions.
  ASSERT_EQ(supe.count(117, false), 2);
  EXPECT_EQ(sentTexts(supe.requests().back()), std::vector<std::string>{user});
}

TEST_F(AdminTest, ResourceAndPropertyUpdatesGoToTheWorker) {
  admin(true);
  presetError();
  ZxString resources("host.processors=2/8,host.memory=16000");
  EXPECT_TRUE(zxupdateworkerresources("127.0.0.1", resources));
  Request sent = worker.requests().back();
  EXPECT_EQ(sent.tag, 1034);
  auto* list = dynamic_cast<ZxResourceList*>(sent.content.get());
  ASSERT_NE(list, nullptr);
  // The comma separates entries, and the "2/8" within the first one stays part of it.
  EXPECT_EQ(list->length(), 2);

  ZxString properties("host.os=linux");
  EXPECT_TRUE(zxworkerupdateproperties(properties, "127.0.0.1"));
  sent = worker.requests().back();
  EXPECT_EQ(sent.tag, 1033);
  auto* props = dynamic_cast<ZxPropertyList*>(sent.content.get());
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(props->length(), 1);

  // The worker's reply holds error 2051, yet the last error stays at the preset 2053: these
  // updates report failure by their return value only.
  worker.on(1034, Answer::reply(4, [] { return new ZxError(2051); }));
  EXPECT_FALSE(zxworkerupdateresources(resources, "127.0.0.1"));
  EXPECT_EQ(errorCode(), 2053);
  // The supervisor still answers that the user is an administrator, so this failure comes from the
  // worker connection alone, and it prints nothing.
  workerDown();
  Output r = captured([&] { return zxworkerupdateproperties(properties, "127.0.0.1"); });
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.err + r.out, "");
}

TEST_F(AdminTest, DeletionsAndVariablesGoToTheWorkerWithoutACheck) {
  ZxStringList names = namesOf({"host.os", "render.x"});
  EXPECT_TRUE(zxdeleteworkerproperties("127.0.0.1", names));
  EXPECT_TRUE(zxdeleteworkerresources("127.0.0.1", names));
  std::vector<Request> got = worker.requests();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].tag, 1051);
  EXPECT_EQ(got[1].tag, 1052);
  for (const Request& r : got)
    EXPECT_EQ(sentTexts(r), (std::vector<std::string>{"host.os", "render.x"}));
  // No administrator question was asked, in contrast to the updates above.
  EXPECT_EQ(supe.requests().size(), 0u);
  EXPECT_EQ(names.length(), 2);

  // Unlike the variables below, deletions do look at the tag, and tag 4 makes them fail.
  worker.on(1051, Answer::reply(4));
  EXPECT_FALSE(zxdeleteworkerproperties("127.0.0.1", names));

  // Variables: only the conversation counts, whatever the tag.
  ZxStringHash vars;
  // The value comes first and the key second, as in the config hash further down.
  vars.set(new ZxString("1"), "DEBUG");
  worker.on(1010, Answer::reply(4));
  EXPECT_TRUE(zxworkerupdatevars(vars, "127.0.0.1"));
  EXPECT_EQ(worker.requests().back().tag, 1010);
  EXPECT_EQ(worker.requests().back().contenttype, vars.type());
  workerDown();
  EXPECT_FALSE(zxworkerupdatevars(vars, "127.0.0.1"));
}

// ---- supervisor requests with a refusal code

struct RefusalRow {
  const char* name;
  std::function<bool()> call;
  int tag;
  std::vector<std::string> texts;  // sent string list; empty: another content
};

std::vector<RefusalRow> refusalRows() {
  // These are static because the lambdas below capture nothing and run after this function has
  // returned; automatic variables could not be used there.
  static ZxStringList names = namesOf({"w1", "w2"});
  static ZxResourceList resources;
  // Two pairs of rows share a tag: delete and removehost both send 1001 with the same names, and
  // setting and unsetting modes both send 1022, told apart by the first text.
  return {
      {"delete", [] { return zxworkerdelete(names); }, 1001, {"w1", "w2"}},
      {"removehost", [] { return zxremovehost(names); }, 1001, {"w1", "w2"}},
      {"undelete", [] { return zxworkerundelete(names); }, 1038, {"w1", "w2"}},
      {"updateresource", [] { return zxupdateresource(resources); }, 1014, {}},
      {"setmode",
       [] { return zxsupervisorsetmode("reject_submit,enforce_password"); },
       1022,
       {"set", "5"}},
      {"unsetmode", [] { return zxsupervisorunsetmode("stop_activity"); }, 1022, {"unset", "2"}},
      {"admincommand",
       [] { return zxadmincommand(ZxString("refresh_workers")); },
       1025,
       {"refresh_workers"}},
  };
}

TEST_F(AdminTest, RefusedRequestsRecordAccessDenied) {
  for (const RefusalRow& row : refusalRows()) {
    SCOPED_TRACE(row.name);
    presetError();
    // Set at the start of every row, which also replaces the refusal that an earlier row with the
    // same tag left behind.
    supe.on(row.tag, Answer::reply(1));
    EXPECT_TRUE(row.call());
    Request sent = supe.requests().back();
    EXPECT_EQ(sent.tag, row.tag);
    // The resource update sends a resource list, for which sentTexts would give only its marker
    // text.
    if (!row.texts.empty()) {
      EXPECT_EQ(sentTexts(sent), row.texts);
    }
    // Tag 2 counts as success as well, and neither success alters the preset last error.
    supe.on(row.tag, Answer::reply(2));
    EXPECT_TRUE(row.call());
    EXPECT_EQ(errorCode(), 2053);

    // Tag 3 is the refusal: besides returning false it overwrites the last error with 2054.
    supe.on(row.tag, Answer::reply(3));
    EXPECT_FALSE(row.call());
    EXPECT_EQ(errorCode(), 2054);
    EXPECT_EQ(errorText(), "access denied");

    // The refusal has just changed the last error, so it is set again to show that a missing
    // supervisor prints a line but records nothing.
    presetError();
    supervisorDown();
    Output r = captured(row.call);
    EXPECT_FALSE(r.result);
    EXPECT_EQ(r.err, "ERROR: unable to contact supervisor.\n");
    EXPECT_EQ(errorCode(), 2053);
    zxseam::setPorts(supe.port(), sub.port(), worker.port());
  }
}

// Mode names are combined into one number and sent as decimal text, so reject_submit with
// enforce_password becomes "5"; a text of digits such as "6" is taken as the number itself. An
// empty text, an unknown name and "0" all leave no bit set, and the call fails before anything is
// sent.
TEST_F(AdminTest, ModesAreSentAsBitsAndNothingWithoutBits) {
  struct Case {
    bool set;
    const char* modes;
    std::vector<std::string> sent;  // empty: nothing sent, false
  } cases[] = {
      {true, "reject_submit,enforce_password", {"set", "5"}},
      {true, "6", {"set", "6"}},
      {false, "stop_activity", {"unset", "2"}},
      {true, "", {}},
      {true, "no_such_mode", {}},
      {false, "0", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modes);
    // The return value alone could not tell a request that failed from one that was never made, so
    // the number of requests is compared too.
    size_t before = supe.requests().size();
    bool ok = c.set ? zxsupervisorsetmode(c.modes) : zxsupervisorunsetmode(c.modes);
    EXPECT_EQ(ok, !c.sent.empty());
    if (c.sent.empty()) {
      EXPECT_EQ(supe.requests().size(), before);
    } else {
      EXPECT_EQ(supe.requests().back().tag, 1022);
      EXPECT_EQ(sentTexts(supe.requests().back()), c.sent);
    }
  }
}

TEST_F(AdminTest, TextCommandsAndTheirErrorReplies) {
  struct Shortcut {
    bool (*fn)();
    const char* text;
  } shortcuts[] = {{zxcapturehosts, "refresh_workers"},
                   {zxconfigworkers, "config_workers"},
                   {zxresync, "resync_supervisor"},
                   {zxreset, "reset_supervisor"},
                   {zxbackup, "backup_supervisor"}};
  // No answer for 1025 has been set in this test yet; the test supervisor's default reply is
  // enough for success.
  for (const Shortcut& s : shortcuts) {
    EXPECT_TRUE(s.fn());
    EXPECT_EQ(supe.requests().back().tag, 1025);
    EXPECT_EQ(sentTexts(supe.requests().back()), std::vector<std::string>{s.text});
  }

  // An old error record brings a text but no code, so it is recorded with the general code 100000
  // and its text is kept.
  supe.on(1025, Answer::reply(4, [] { return new ZxOldError("disk full"); }));
  EXPECT_FALSE(zxadmincommand(ZxString("backup_supervisor")));
  EXPECT_EQ(errorCode(), 100000);
  EXPECT_EQ(errorText(), "disk full");
  // This error record has a code of its own, which is taken over as the last error.
  supe.on(1025, Answer::reply(4, [] { return new ZxError(2052); }));
  EXPECT_FALSE(zxadmincommand(ZxString("backup_supervisor")));
  EXPECT_EQ(errorCode(), 2052);
  // A failure without any content still records an error, 2051. It differs from the 2052 left by
  // the call before, so a stale value would be noticed.
  supe.on(1025, Answer::reply(4));
  EXPECT_FALSE(zxadmincommand(ZxString("backup_supervisor")));
  EXPECT_EQ(errorCode(), 2051);
}

TEST_F(AdminTest, SendWorkerConfigFailsOnRefusalWithoutTouchingTheError) {
  presetError();
  ZxConfigHash configs;
  auto* c = new ZxConfig;
  c->option("worker_port", "50011");
  configs.set(c, "render");
  EXPECT_TRUE(zxsendworkerconfig(configs));
  EXPECT_EQ(supe.requests().back().tag, 1004);
  EXPECT_EQ(supe.requests().back().contenttype, configs.type());
  // Tag 3 makes this call fail too, but the last error stays at 2053 where the requests in the
  // refusal table would record 2054.
  supe.on(1004, Answer::reply(3));
  EXPECT_FALSE(zxsendworkerconfig(configs));
  EXPECT_EQ(errorCode(), 2053);
  // With no supervisor this call is silent, unlike the table's requests, which print that it could
  // not be contacted.
  supervisorDown();
  Output r = captured([&] { return zxsendworkerconfig(configs); });
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.err, "");
}

// ---- the structured administration command

TEST_F(AdminTest, StructuredCommandMovesTheReplyIntoTheResult) {
  supe.on(1040, Answer::reply(1, [] {
            auto* a = new ZxAdminResult;
            a->hostnames().append(new ZxHostname("w1"));
            a->userlist().append(new ZxString("ann"));
            a->userlist().append(new ZxString("bob"));
            // An error code inside the result does not fail the call: it returns true and the
            // caller finds 2051 in the result it passed in.
            a->error().value(2051);
            return a;
          }));
  ZxAdminOrder order;
  order.action(3);
  order.username("ann");
  ZxAdminResult result;
  // This entry must be gone afterwards, since the reply's user list replaces the caller's and is
  // not appended to it.
  result.userlist().append(new ZxString("stale"));
  EXPECT_TRUE(zxadmincommand(order, result));
  EXPECT_EQ(hostTexts(result.hostnames()), std::vector<std::string>{"w1"});
  EXPECT_EQ(items(result.userlist()), (std::vector<std::string>{"ann", "bob"}));
  EXPECT_EQ(result.error().integervalue(), 2051);
  Request sent = supe.requests().back();
  EXPECT_EQ(sent.tag, 1040);
  EXPECT_EQ(sent.contenttype, zxtype::ZxAdminOrder);

  // A plain result: its lists, the user list stays.
  supe.on(1040, Answer::reply(1, [] { return resultOf({"w2"}); }));
  // The same result object is used again on purpose. The host list is replaced, "w1" by "w2",
  // while ann and bob remain because a plain result has no user list to put in their place.
  EXPECT_TRUE(zxadmincommand(order, result));
  EXPECT_EQ(hostTexts(result.hostnames()), std::vector<std::string>{"w2"});
  EXPECT_EQ(items(result.userlist()), (std::vector<std::string>{"ann", "bob"}));
}

TEST_F(AdminTest, StructuredCommandFailures) {
  ZxAdminOrder order;
  ZxAdminResult result;
  // A job is a valid record but neither kind of result, so it is rejected with its own type number
  // in the message.
  supe.on(1040, Answer::reply(1, [] { return new ZxJob; }));
  Output r = captured([&] { return zxadmincommand(order, result); });
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.err,
            "ERROR: result object returned invalid. - " + std::to_string(zxtype::ZxJob) + "\n");
  // Missing content prints a different line from wrong content, even though the tag is a
  // confirmation.
  supe.on(1040, Answer::reply(1));
  r = captured([&] { return zxadmincommand(order, result); });
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.err, "ERROR: data returned blank\n");
  // A refusal and an error record are handled as for the text commands: tag 3 records 2054, and a
  // ZxError passes on its own code.
  supe.on(1040, Answer::reply(3));
  EXPECT_FALSE(zxadmincommand(order, result));
  EXPECT_EQ(errorCode(), 2054);
  supe.on(1040, Answer::reply(4, [] { return new ZxError(2052); }));
  EXPECT_FALSE(zxadmincommand(order, result));
  EXPECT_EQ(errorCode(), 2052);
  supervisorDown();
  r = captured([&] { return zxadmincommand(order, result); });
  EXPECT_EQ(r.err, "ERROR: unable to contact supervisor.\n");
}

// ---- permissions and administrators

TEST_F(AdminTest, PermissionsSendAnAdminOrderAndNeedTagOne) {
  // The confirmation has to be set up here because tag 1 is the only one that these calls accept,
  // as the loop further down checks.
  supe.on(1000, Answer::reply(1));
  ZxStringList users = namesOf({"ann", "bob"});
  EXPECT_TRUE(zxadminuserperm("add", 0x10, users));
  Request sent = supe.requests().back();
  EXPECT_EQ(sent.tag, 1000);
  auto* order = dynamic_cast<ZxAdminOrder*>(sent.content.get());
  ASSERT_NE(order, nullptr);
  // The action tells the two forms apart: 3 is for users and 4 for a group, and only the second
  // fills in the group name.
  EXPECT_EQ(order->action(), 3);
  EXPECT_EQ(str(order->method()), "add");
  EXPECT_EQ(order->value(), 0x10);
  EXPECT_EQ(items(order->userlist()), (std::vector<std::string>{"ann", "bob"}));

  EXPECT_TRUE(zxgrouppermissions("delete", 0x40000000, "leads", users));
  order = dynamic_cast<ZxAdminOrder*>(supe.requests().back().content.get());
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->action(), 4);
  EXPECT_EQ(str(order->group()), "leads");
  EXPECT_EQ(str(order->method()), "delete");
  // The names were sent twice by now, and the caller's list still holds both.
  EXPECT_EQ(users.length(), 2);

  presetError();
  // Even tag 2, a success for the requests in the refusal table, fails here, and so does 1000, the
  // request's own tag. Tag 3 does not record an access error either.
  for (int tag : {2, 3, 4, 1000}) {
    supe.on(1000, Answer::reply(tag));
    EXPECT_FALSE(zxuserpermissions("add", 1, users)) << tag;
    EXPECT_FALSE(zxadmingroupperm("add", 1, "g", users)) << tag;
  }
  EXPECT_EQ(errorCode(), 2053);

  // An empty user list is turned down before the supervisor is contacted, which only the unchanged
  // number of requests can show.
  size_t before = supe.requests().size();
  ZxStringList empty;
  EXPECT_FALSE(zxadminuserperm("add", 1, empty));
  EXPECT_FALSE(zxadmingroupperm("add", 1, "g", empty));
  EXPECT_EQ(supe.requests().size(), before);
}

TEST_F(AdminTest, AdministratorQuestion) {
  admin(true);
  EXPECT_TRUE(zxisadmin("ann"));
  EXPECT_EQ(supe.requests().back().tag, 117);
  EXPECT_EQ(sentTexts(supe.requests().back()), std::vector<std::string>{"ann"});
  admin(false);
  EXPECT_FALSE(zxisadmin("ann"));
  // Only the exact text "1" means yes. "10" also starts with 1 and is not zero, so a looser
  // comparison would wrongly accept it.
  supe.on(117, Answer::reply(1, [] { return new ZxValue("10"); }));
  EXPECT_FALSE(zxisadmin("ann"));
  // The tag is not examined.
  supe.on(117, Answer::reply(3, [] { return new ZxValue("1"); }));
  EXPECT_TRUE(zxisadmin("ann"));

  // The list holds the right text, but the content has to be a ZxValue, so the answer is no and
  // the message gives the type number of the list.
  supe.on(117, Answer::reply(1, [] {
            auto* l = new ZxStringList;
            l->append(new ZxString("1"));
            return l;
          }));
  Output r = captured([] { return zxisadmin("ann"); });
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.err, "ERROR: list object returned invalid. - " +
                       std::to_string(zxtype::ZxStringList) + "\n");
  supe.on(117, Answer::reply(1));
  r = captured([] { return zxisadmin("ann"); });
  EXPECT_EQ(r.err, "ERROR: data returned blank\n");
  supervisorDown();
  r = captured([] { return zxisadmin("ann"); });
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.err, "ERROR: unable to contact supervisor.\n");
}

// ---- passwords

TEST_F(AdminTest, EncryptionMatchesVectorsComputedIndependently) {
  EXPECT_EQ(str(zxencryptpassword("secret")), "");  // no key, no encryption
  // The key stays in force for later calls until the fixture clears it at the end of the test.
  ZxRsaPublicKey::passwordkey(kModulus, kExponent);
  EXPECT_EQ(str(zxencryptpassword("secret")), kSecret);
  EXPECT_EQ(str(zxencryptpassword("a password of 23 chars!")), kLong);
}

TEST_F(AdminTest, PasswordUpdateSendsOnlyTheEncryptedText) {
  ZxRsaPublicKey::passwordkey(kModulus, kExponent);
  supe.on(1011, Answer::reply(1));
  // Empty user and domain are filled in from the current ones, while given values are sent as they
  // are, as the second update below shows.
  EXPECT_TRUE(zxupdatepassword("", "", "secret"));
  Request sent = supe.requests().back();
  EXPECT_EQ(sent.tag, 1011);
  auto* order = dynamic_cast<ZxAdminOrder*>(sent.content.get());
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(str(order->password()), kSecret);
  EXPECT_EQ(str(order->username()), str(ZxClient::currentuser()));
  EXPECT_EQ(str(order->userdomain()), str(ZxClient::currentdomain()));
  // The whole packed request is searched, because comparing the password field alone would miss
  // clear text carried elsewhere in it.
  EXPECT_EQ(sent.packed.find("secret"), std::string::npos);

  EXPECT_TRUE(zxupdatepassword("ann", "studio", "secret"));
  order = dynamic_cast<ZxAdminOrder*>(supe.requests().back().content.get());
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(str(order->username()), "ann");
  EXPECT_EQ(str(order->userdomain()), "studio");

  // Only a confirmation is a success; the last error is left alone.
  presetError();
  for (int tag : {2, 3, 4}) {
    // The reply brings an error record each time, yet its 2051 never becomes the last error.
    supe.on(1011, Answer::reply(tag, [] { return new ZxError(2051); }));
    EXPECT_FALSE(zxupdatepassword("ann", "studio", "secret")) << tag;
  }
  EXPECT_EQ(errorCode(), 2053);
  supervisorDown();
  Output r = captured([] { return zxupdatepassword("ann", "studio", "secret"); });
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.err, "");
}

TEST_F(AdminTest, PasswordUpdateWithoutAKeySendsNothing) {
  EXPECT_FALSE(zxupdatepassword("ann", "studio", "secret"));
  // Four hex digits make a 16-bit modulus. The exponent is valid, so it is the modulus alone that
  // prevents encryption.
  ZxRsaPublicKey::passwordkey("1234", kExponent);  // a modulus that cannot carry a block
  EXPECT_FALSE(zxupdatepassword("ann", "studio", "secret"));
  // Both updates stopped before contacting the supervisor, so a password that cannot be encrypted
  // is not sent in any form.
  EXPECT_EQ(supe.requests().size(), 0u);
}

TEST_F(AdminTest, PasswordCheck) {
  EXPECT_TRUE(zxcheckpassword());
  Request sent = supe.requests().back();
  EXPECT_EQ(sent.tag, 1032);
  EXPECT_EQ(sent.content, nullptr);
  presetError();
  // Refusal makes the check fail, but unlike the requests in the refusal table it leaves the last
  // error alone.
  supe.on(1032, Answer::reply(3));
  EXPECT_FALSE(zxcheckpassword());
  EXPECT_EQ(errorCode(), 2053);
  // Tag 4 still passes the check, so a reply other than a confirmation is not in itself a failure
  // here.
  supe.on(1032, Answer::reply(4));
  EXPECT_TRUE(zxcheckpassword());
  supervisorDown();
  EXPECT_FALSE(zxcheckpassword());
}

}  // namespace
