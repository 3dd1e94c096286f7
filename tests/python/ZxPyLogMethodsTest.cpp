// History and statistics methods against an in-process stand-in that answers with records.

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "ZxHistory.h"
#include "ZxLog.h"
#include "ZxLogList.h"
#include "ZxPyFixture.h"
#include "ZxSeams.h"
#include "ZxSupervisorStandIn.h"
#include "ZxTempDir.h"
#include "zxsettings.h"

namespace {

using zxpytest::eval;
using zxpytest::Ref;
using zxpytest::run;

// Passed to setSleeper in SetUp, so a pause requested through that seam ends at once.
void noSleep(long long) {}

class PyLogMethods : public zxpytest::PyTest {
 protected:
  void SetUp() override {
    PyTest::SetUp();
    ASSERT_TRUE(supe.ok());
    zxseam::setDefaultsRoot(dir.path().c_str());
    mkdir((dir / "etc").c_str(), 0700);
    mkdir((dir / "tmp").c_str(), 0700);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before anything reads it.
    std::ofstream(dir / "etc/zx.conf")
        << "supervisor_host = 127.0.0.1\nsupervisor_port = " << supe.port() << "\n";
    zxseam::setPorts(supe.port(), 0, 0);
    zxseam::setBroadcastHost("127.0.0.1");
    zxseam::setSleeper(&noSleep);
    zxsetsupervisor("127.0.0.1");
    zxsetclientlogpath("USE_SUPERVISOR");
    run("import _zx");
  }
  void TearDown() override {
    supe.stop();
    zxsetsupervisor("");
    zxsetclientlogpath("");
    zxseam::resetClientSeams();
    zxseam::setDefaultsRoot(ZxString());
    PyTest::TearDown();
  }

  ZxTempDir dir;
  zxtest::SupervisorStandIn supe;
};

TEST_F(PyLogMethods, HistGivesOneDictionaryPerRecordInReplyOrder) {
  // One registered answer serves both calls of hist below.
  supe.on(103, zxtest::Answer::reply(1, [] {
            auto* list = new ZxHistoryList;
            auto* a = new ZxHistory;
            a->jobid(12);
            a->subid(3);
            a->workid("12:frame5");
            a->comment("retried");
            a->stamp().unixvalue(1700000000);
            list->append(a);
            auto* b = new ZxHistory;  // never stamped
            b->jobid(12);
            b->subid(-1);
            list->append(b);
            return list;
          }));
  Ref got = eval("_zx.hist(12)");
  ASSERT_TRUE(got);
  // The expected text is built with ZxTime's own formatting, so no rendered date has to be spelled
  // out here.
  ZxTime stamp;
  stamp.unixvalue(1700000000);
  std::string expected =
      "[{'jobid': 12, 'subid': 3, 'workid': '12:frame5', 'comment': 'retried', "
      "'stamp': '" +
      std::string(stamp.ascii().value()) +
      "', 'timestamp': 1700000000}, {'jobid': 12, 'subid': -1, 'workid': '', "
      "'comment': '', 'stamp': 'None', 'timestamp': 946702800}]";
  // Comparing the repr also pins the order of the keys and the text 'None', which is a string and
  // not Python's None.
  EXPECT_EQ(zxpytest::repr(got.get()), expected);
  // The keys come in their fixed order.
  EXPECT_TRUE(zxpytest::equals(eval("list(_zx.hist(12)[0])").get(),
                               "['jobid', 'subid', 'workid', 'comment', 'stamp', 'timestamp']"));
}

TEST_F(PyLogMethods, StatsGivesLogDictionaries) {
  supe.on(110, zxtest::Answer::reply(1, [] {
            auto* list = new ZxLogList;
            auto* log = new ZxLog;
            log->jobid(7);
            log->data("cpu 1.5");
            list->append(log);
            return list;
          }));
  // The job is asked for as text, yet its id comes back as the number 7.
  Ref got = eval("[(d['jobid'], d['data']) for d in _zx.stats('7')]");
  EXPECT_TRUE(zxpytest::equals(got.get(), "[(7, 'cpu 1.5')]"));
}

TEST_F(PyLogMethods, StdoutGivesTheLogsOfTheReply) {
  supe.on(104, zxtest::Answer::reply(1, [] {
            auto* list = new ZxLogList;
            auto* log = new ZxLog;
            log->jobid(12);
            log->data("hello");
            list->append(log);
            return list;
          }));
  // The brackets matter in that the ids are passed as a list, here with a single entry.
  Ref got = eval("[(d['jobid'], d['data']) for d in _zx.stdout(['12'], 0, 1000)]");
  EXPECT_TRUE(zxpytest::equals(got.get(), "[(12, 'hello')]"));
}

}  // namespace
