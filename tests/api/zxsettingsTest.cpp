// The process-wide client settings and the small functions beside them.

#include "zxsettings.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ZxApiRequest.h"
#include "ZxApiTestEnv.h"
#include "ZxDefaults.h"
#include "ZxSeams.h"

using namespace zxtest;

namespace {

// Each test sets a process-wide value through one function and reads it back through another, so
// the order of calls within a test matters. Where a setting can fall back to the configuration,
// the test writes zx.conf first and then stores a value that triggers the fallback.
class SettingsTest : public ApiTest {
 protected:
  // Opening with "w" replaces the whole file, so a second call drops the earlier options. The
  // result of mkdir is ignored because the directory may already exist; a real failure shows up as
  // a null file.
  void conf(const std::string& text) {
    mkdir((dir / "etc").c_str(), 0755);
    FILE* f = fopen((dir / "etc/zx.conf").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(text.c_str(), f);
    fclose(f);
  }
};

}  // namespace

TEST_F(SettingsTest, TimeOutFallsBackToTheConfiguredOneUnlessAbove0) {
  conf("client_timeout = 45000\n");
  struct Case {
    int stored, expected;
  } cases[] = {{2500, 2500}, {1, 1}, {0, 45000}, {-1, 45000}};
  // The boundary lies above 0: 1 is used as it stands, while 0 and -1 both give the configured
  // 45000.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    zxsettimeout(c.stored);
    EXPECT_EQ(zxgettimeout(), c.expected);
    EXPECT_EQ(_zx_timeout(), c.stored);  // stored unchanged, no check
  }
}

TEST_F(SettingsTest, TimeOutDefaultWithoutConfiguration) {
  zxsettimeout(0);
  EXPECT_EQ(zxgettimeout(), 600000);
}

TEST_F(SettingsTest, SupervisorIsACopyOfWhatWasSet) {
  ZxString host("farm-a");
  zxsetsupervisor(host);
  // Changing the caller's string after the set would show through if the setting only referred to
  // it.
  host = "changed";
  EXPECT_STREQ(zxgetsupervisor().value(), "farm-a");
  zxsetsupervisor("");
  EXPECT_EQ(zxgetsupervisor().length(), 0);
}

TEST_F(SettingsTest, ClientLogPathFallsBackToTheConfiguredOne) {
  conf("client_logpath = /farm/logs\n");
  zxsetclientlogpath("/mine");
  EXPECT_STREQ(zxgetclientlogpath().value(), "/mine");
  // Only an empty path triggers the fallback. This word comes back literally, although a
  // configured path exists.
  zxsetclientlogpath("USE_SUPERVISOR");
  EXPECT_STREQ(zxgetclientlogpath().value(), "USE_SUPERVISOR");
  zxsetclientlogpath("");
  EXPECT_STREQ(zxgetclientlogpath().value(), "/farm/logs");
  // The fallback is worked out on reading and not written back, so the stored path is still empty.
  EXPECT_EQ(_zx_client_logpath().length(), 0);
}

TEST_F(SettingsTest, LastErrorStartsAsNone) {
  ZxError e = zxerror();
  EXPECT_EQ(e.integervalue(), -1);
  EXPECT_STREQ(e.value().value(), "none");
}

TEST_F(SettingsTest, LastErrorCodesAndOldText) {
  _zx_api_error(2054);
  EXPECT_STREQ(zxerror().value().value(), "access denied");
  ZxString text("the old words");
  // Code 2054 brought its own text; with 100000 the text passed in becomes the message.
  _zx_api_error(100000, &text);
  EXPECT_EQ(zxerror().integervalue(), 100000);
  EXPECT_STREQ(zxerror().value().value(), "the old words");
}

TEST_F(SettingsTest, AFailedConversationAfterAnErrorReplyKeepsTheError) {
  supe.on(100, Answer::reply(4, [] { return new ZxError(2052); }));
  ZxApiRequest first(zxcall::jobinfo);
  EXPECT_FALSE(first.converse());
  // The second request now fails without any reply, so it has no error record of its own and must
  // leave 2052 in place.
  supervisorDown();
  Output o = captured([] {
    ZxApiRequest r(zxcall::jobinfo);
    return r.converse();
  });
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(zxerror().integervalue(), 2052);
}

TEST_F(SettingsTest, SmallFunctions) {
  EXPECT_STREQ(zxversion().value(), "8.1-0");
  EXPECT_EQ(zxsleep(0), 0);
  EXPECT_EQ(zxsupervisorlock(), 1);
  EXPECT_EQ(zxsupervisorunlock(), 1);
  EXPECT_STREQ(zxcurrentdomain().value(), ".");
  conf("client_host_domain = studio\n");
  // The first call gave "." in this same test, so the domain must not be remembered from before
  // the file existed.
  EXPECT_STREQ(zxcurrentdomain().value(), "studio");
  passwd* pw = getpwuid(getuid());
  // getpwuid gives null for a user id without a password entry, and the expected name is then
  // empty.
  EXPECT_STREQ(zxcurrentuser().value(), pw ? pw->pw_name : "");
}

TEST_F(SettingsTest, DebugJobIdsCountFrom1AfterADebugSubmission) {
  ZxJobList in, out;
  // The submission restarts the counter, so it must precede the two jobs that expect ids 1 and 2.
  EXPECT_EQ(_zx_debug_submit(in, out), 1);
  ZxJob a, b;
  EXPECT_EQ(_zx_debug_init_job(&a), 1);
  EXPECT_EQ(_zx_debug_init_job(&b), 1);
  EXPECT_EQ(a.id(), 1);
  EXPECT_EQ(b.id(), 2);
  EXPECT_EQ(in.length() + out.length(), 0);
}

TEST_F(SettingsTest, DebugFileName) {
  EXPECT_EQ(_zx_debug_file().length(), 0);
  zx_debug("/tmp/nowhere.xja");
  EXPECT_STREQ(_zx_debug_file().value(), "/tmp/nowhere.xja");
}

TEST_F(SettingsTest, InitApiOffersTheChompedPathAtLevel4) {
  zxseam::resetInstallDir();
  // The 2 drops the last two parts, "zx" and "bin", and the slash after "kiln" stays.
  _zx_init_api("/opt/kiln/bin/zx", 2);
  EXPECT_STREQ(zx_default_get_zxdir().value(), "/opt/kiln/");
  zx_default_set_zxdir("/lower", kZxDirEnvironment);  // a lower level no longer replaces it
  EXPECT_STREQ(zx_default_get_zxdir().value(), "/opt/kiln/");
  zxseam::resetInstallDir();
}

TEST_F(SettingsTest, SequenceNumbersByWorkId) {
  EXPECT_EQ(_zx_seq_get("12:f1"), 0);
  _zx_seq_set("12:f1", 3);
  // A second set replaces the first: the result is 6, not 9.
  _zx_seq_set("12:f1", 6);
  EXPECT_EQ(_zx_seq_get("12:f1"), 6);
  _zx_work_pos(4);
  EXPECT_EQ(_zx_work_pos(), 4);
  _zx_work_pos(0);
}

// Requests on 8 threads while another thread keeps replacing the supervisor, the time-out and the
// log path: every request either reaches the stand-in and gets its whole reply, or fails cleanly.
TEST_F(SettingsTest, RequestsOn8ThreadsWhileSettingsChange) {
  supe.on(101, Answer::reply(1, [] {
            auto* l = new ZxStringList;
            l->append(new ZxString("a"));
            l->append(new ZxString("b"));
            return l;
          }));
  supe.on(100, Answer::reply(4, [] { return new ZxError(2052); }));
  std::atomic<bool> stop{false};
  std::thread setter([&] {
    const char* hosts[] = {"127.0.0.1", "localhost", "127.0.0.1"};
    for (int i = 0; !stop; ++i) {
      zxsetsupervisor(hosts[i % 3]);
      zxsettimeout(i % 2 ? 4000 : 0);
      // Alternating a long path with an empty one makes the stored string change its buffer while
      // the workers read it.
      zxsetclientlogpath(i % 2 ? "/logs/a/long/enough/path/to/need/a/new/buffer" : "");
      (void)zxgettimeout();
      (void)zxgetsupervisor();
    }
  });
  std::atomic<int> good{0}, bad{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < 12; ++i) {
        ZxStringList out;
        bool ok = zxapi_list(ZxApiCall{101}, nullptr, out);
        // A failure counts as good only with an empty list, and a success only with both strings;
        // a partial reply is bad either way.
        if (ok && out.length() == 2 && !strcmp(out.get(1)->value(), "b"))
          ++good;
        else if (!ok && out.length() == 0)
          ++good;
        else
          ++bad;
        // Each thread does this in 4 of its 12 rounds, at staggered times: thread 0 in rounds 0,
        // 3, 6 and 9, thread 1 in rounds 2, 5, 8 and 11.
        if ((i + t) % 3 == 0) {
          ZxApiRequest r(zxcall::jobinfo);
          if (r.converse()) ++bad;  // the error reply must fail
          (void)zxerror().value();
        }
        (void)zxgetclientlogpath();
      }
    });
  }
  // The workers are joined before stop is set, so the settings keep changing until the last
  // request is done.
  for (std::thread& w : workers) w.join();
  stop = true;
  setter.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(good.load(), 96);
  // Clean failures alone could also add up to 96, so at least one request must have arrived.
  EXPECT_GT(supe.count(101, false), 0);
  int code = zxerror().integervalue();
  EXPECT_TRUE(code == -1 || code == 2052) << code;
}
