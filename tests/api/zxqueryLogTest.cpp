// Job logs: chunked fetches merged by job and instance, slices asked for by the caller, the local
// log tree, statistics, history, and the local log streams of a worker host.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "ZxApiTestEnv.h"
#include "ZxJobId.h"
#include "ZxLogSlices.h"
#include "zxquery.h"

using namespace zxtest;

namespace {

struct LogText {
  int job, sub;
  std::string data;
  bool operator==(const LogText&) const = default;
};

// The data is taken as a C string, so anything after a zero byte would be cut off; the logs
// compared this way contain none.
std::vector<LogText> logs(const ZxLogList& l) {
  std::vector<LogText> v;
  for (int i = 0; i < l.length(); ++i)
    v.push_back({l.get(i)->jobid(), l.get(i)->subid(), l.get(i)->data().value()});
  return v;
}

// The command's filters as "name=first field" in order.
std::vector<std::string> filters(const ZxCommand& c) {
  std::vector<std::string> v;
  for (int i = 0; i < c.filters().length(); ++i) {
    const ZxFilter* f = c.filters().get(i);
    std::string s = f->name().value();
    s += "=";
    // A filter without fields comes out as its bare name and "=", which keeps it distinct from a
    // missing filter.
    if (f->fields().length()) s += f->fields().get(0)->value().value();
    v.push_back(s);
  }
  return v;
}

// The "pos" asked for by each recorded log request.
std::vector<int> positions(const SupervisorStandIn& s, int tag) {
  // Keeps the order of the requests, so a repeated or skipped position shows up. It suits only
  // tags whose requests carry a ZxCommand, since the cast result is used directly.
  std::vector<int> v;
  for (const Request& r : s.requests())
    if (r.tag == tag)
      v.push_back(filterNumber(*dynamic_cast<const ZxCommand*>(r.content.get()), "pos", -99));
  return v;
}

ZxCommand jobCommand(int job) {
  ZxCommand c;
  c.jobids().append(new ZxJobId(job));
  return c;
}

class LogTest : public ApiTest {
 protected:
  void conf(const std::string& text) {
    mkdir((dir / "etc").c_str(), 0755);
    FILE* f = fopen((dir / "etc/zx.conf").c_str(), "w");
    // A failed ASSERT in a helper returns from the helper only; the calling test is marked as
    // failed but runs on.
    ASSERT_NE(f, nullptr);
    fputs(text.c_str(), f);
    fclose(f);
  }
  static void writeFile(const ZxString& path, const std::string& bytes) {
    FILE* f = fopen(path.value(), "wb");
    ASSERT_NE(f, nullptr) << path.value();
    // Written by byte count in binary mode, so zero bytes inside the text reach the file.
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
};

}  // namespace

TEST_F(LogTest, ThreeChunksOfOneInstanceArriveAsOneLog) {
  supe.on(104, logSlices({textLog(5, 1, "abcdefghij")}, 4));
  ZxCommand command = jobCommand(5);
  ZxLogList out;
  EXPECT_TRUE(zxstdout(command, out));
  EXPECT_EQ(logs(out), (std::vector<LogText>{{5, 1, "abcdefghij"}}));
  // With four characters per reply, abcd, efgh and ij move the position from 0 to 4, 8 and 10. The
  // request at 10 finds nothing and ends the fetch.
  EXPECT_EQ(positions(supe, 104), (std::vector<int>{0, 4, 8, 10}));
  // The filters stay in the caller's command, "pos" at the last position asked for.
  EXPECT_EQ(filters(command), (std::vector<std::string>{"pos=10", "len=1024000"}));
}

TEST_F(LogTest, LogsAdvanceByTheLongestOfEachReplyAndMergeByJobAndInstance) {
  supe.on(105, logSlices({textLog(5, 1, "0123456789"), textLog(5, 2, "xyz"),
                          textLog(6, 1, "long log of job six")},
                         6));
  ZxCommand command = jobCommand(5);
  ZxLogList out;
  auto* earlier = new ZxLog;
  earlier->jobid(5);
  earlier->subid(2);
  earlier->data("before:", 7);
  // The list is not cleared by the call: text for job 5, instance 2 is added to this entry, which
  // keeps its place at the front.
  out.append(earlier);
  EXPECT_TRUE(zxstderr(command, out));
  EXPECT_EQ(logs(out),
            (std::vector<LogText>{
                {5, 2, "before:xyz"}, {5, 1, "0123456789"}, {6, 1, "long log of job six"}}));
  // The logs are 10, 3 and 19 characters long and come in pieces of up to 6. The longest piece
  // sets each step, so the position goes 6, 12, 18, 19, and shorter logs add nothing once they are
  // used up.
  EXPECT_EQ(positions(supe, 105), (std::vector<int>{0, 6, 12, 18, 19}));
}

TEST_F(LogTest, StartPositionFromThePosFilter) {
  // A start of 3 leaves seven characters, asked for at 3 and 7 and closed at 10. A negative start
  // counts as 0. A "pos" filter without a field also starts at 0, but stays in the command while a
  // second one is added.
  struct Case {
    const char* pos;  // nullptr: a "pos" filter without a field
    std::vector<int> asked;
    std::vector<std::string> after;
  } cases[] = {
      {"3", {3, 7, 10}, {"pos=10", "len=1024000"}},
      {"-5", {0, 4, 8, 10}, {"pos=10", "len=1024000"}},
      {nullptr, {0, 4, 8, 10}, {"pos=", "pos=10", "len=1024000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos ? c.pos : "no field");
    SupervisorStandIn s;
    zxseam::setPorts(s.port(), 0, 0);
    s.on(104, logSlices({textLog(5, 1, "abcdefghij")}, 4));
    ZxCommand command = jobCommand(5);
    command.filters().append(c.pos ? new ZxFilter("pos", c.pos) : new ZxFilter("pos"));
    ZxLogList out;
    EXPECT_TRUE(zxstdout(command, out));
    EXPECT_EQ(positions(s, 104), c.asked);
    EXPECT_EQ(filters(command), c.after);
  }
}

TEST_F(LogTest, ALaterCallWithTheSameCommandFetchesOneSlice) {
  supe.on(104, logSlices({textLog(5, 1, "abcdefghij")}, 4));
  ZxCommand command = jobCommand(5);
  ZxLogList first, second;
  ASSERT_TRUE(zxstdout(command, first));
  size_t n = supe.requests().size();
  // The first call left pos=10 and len=1024000 in the command. A "len" filter means the caller
  // does the slicing, so this call sends one request at 10; fetching the whole log again takes a
  // fresh command.
  EXPECT_TRUE(zxstdout(command, second));
  EXPECT_EQ(supe.requests().size(), n + 1);
  EXPECT_EQ(positions(supe, 104).back(), 10);
}

TEST_F(LogTest, SlicedByTheCallerLogsAreMovedAsTheyCome) {
  supe.on(104, Answer::reply(1, [] {
            auto* l = new ZxLogList;
            for (const char* part : {"one", "two"}) {
              auto* g = new ZxLog;
              g->jobid(5);
              g->subid(1);
              g->data(part, 3);
              l->append(g);
            }
            return l;
          }));
  ZxCommand command = jobCommand(5);
  // With the caller's own "len" there is no loop and no merging: both pieces of the same instance
  // stay separate, and no "pos" is added.
  command.filters().append(new ZxFilter("len", "100"));
  ZxLogList out;
  EXPECT_TRUE(zxstdout(command, out));
  EXPECT_EQ(logs(out), (std::vector<LogText>{{5, 1, "one"}, {5, 1, "two"}}));
  EXPECT_EQ(supe.count(104, false), 1);
  EXPECT_EQ(filters(command), (std::vector<std::string>{"len=100"}));
}

// A reply whose logs are all empty ends the fetch just like a reply without logs. The position
// would not move, so asking again would repeat the same request.
TEST_F(LogTest, EmptyRepliesEndTheFetchAtOnce) {
  struct Case {
    const char* name;
    std::function<ZxPack*()> reply;
  } cases[] = {
      {"all logs empty",
       [] {
         auto* l = new ZxLogList;
         l->append(new ZxLog);
         return l;
       }},
      {"no logs", [] { return new ZxLogList; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SupervisorStandIn s;
    zxseam::setPorts(s.port(), 0, 0);
    s.on(104, Answer::reply(1, c.reply));
    ZxCommand command = jobCommand(5);
    ZxLogList out;
    EXPECT_TRUE(zxstdout(command, out));
    EXPECT_EQ(s.count(104, false), 1);
  }
}

TEST_F(LogTest, AFailedChunkKeepsWhatEarlierChunksMerged) {
  struct Case {
    const char* name;
    Answer second;
    const char* err;
  } cases[] = {
      {"no content", Answer::reply(1), "ERROR: data returned blank\n"},
      {"not a log list", Answer::reply(4, [] { return new ZxError(2052); }),
       "ERROR: list object returned invalid. - 175\n"},
      {"no conversation", Answer::of(Answer::kClose), ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    SupervisorStandIn s;
    zxseam::setPorts(s.port(), 0, 0);
    Answer first = logSlices({textLog(5, 1, "abcdefghij")}, 4);
    // The first reply delivers abcd and the second fails. The call returns 0 but keeps the merged
    // text, and "pos" stays at 4, the position of the request that failed.
    s.sequence(104, {first, c.second});
    ZxCommand command = jobCommand(5);
    ZxLogList out;
    Output o = captured([&] { return zxstdout(command, out); });
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(logs(out), (std::vector<LogText>{{5, 1, "abcd"}}));
    EXPECT_EQ(filters(command), (std::vector<std::string>{"pos=4", "len=1024000"}));
    EXPECT_EQ(errorCode(), -1);
  }
}

TEST_F(LogTest, APeerThatNeverStopsSendingEndsAtTheLargestPosition) {
  // This source ignores the position asked for and returns ten characters each time, so the fetch
  // never sees an empty reply.
  LogSource endless{5, 1, [](int, int) { return std::string("0123456789"); }};
  supe.on(104, logSlices({endless}, 0));
  ZxCommand command = jobCommand(5);
  // Ten characters move the position from INT_MAX - 15 to INT_MAX - 5. Ten more would overflow an
  // int, so the fetch stops and reports failure, keeping the twenty characters received.
  command.filters().append(new ZxFilter("pos", ZxString(INT_MAX - 15)));
  ZxLogList out;
  EXPECT_FALSE(zxstdout(command, out));
  EXPECT_EQ(positions(supe, 104), (std::vector<int>{INT_MAX - 15, INT_MAX - 5}));
  EXPECT_EQ(logs(out), (std::vector<LogText>{{5, 1, "01234567890123456789"}}));
}

TEST_F(LogTest, UnknownKindIsRefusedBeforeAnyConversation) {
  ZxCommand command = jobCommand(5);
  ZxLogList out;
  Output o = captured([&] { return _zx_get_log(command, out, 7); });
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.err, "ERROR: unknown logtype: 7\n");
  EXPECT_EQ(supe.requests().size(), 0u);
}

TEST_F(LogTest, LocalLogTreeIsReadUnlessLogsMustComeFromTheSupervisor) {
  std::string tree = dir / "logs";
  mkdir(tree.c_str(), 0755);
  // The job's directory has to be built first, as fopen does not create it. The last argument of
  // joblogfile selects the file: 1 is the one zxstdout reads below, 3 the one zxstats reads.
  ZxLog::jobbuilddir(tree.c_str(), 5);
  writeFile(ZxLog::joblogfile(tree.c_str(), 5, 1, 1), "from the tree");
  writeFile(ZxLog::joblogfile(tree.c_str(), 5, 1, 3), "statistics");
  // The text differs from the tree's, so the result shows which source was used.
  supe.on(104, logSlices({textLog(5, 1, "from the supervisor")}, 0));

  zxsetclientlogpath(tree.c_str());
  ZxCommand command;
  command.jobids().append(new ZxJobId(5, 1));
  ZxLogList out;
  EXPECT_TRUE(zxstdout(command, out));
  ASSERT_EQ(out.length(), 1);
  EXPECT_STREQ(out.get(0)->data().value(), "from the tree");
  ZxLogList stats;
  EXPECT_TRUE(zxstats(command, stats));
  ASSERT_EQ(stats.length(), 1);
  EXPECT_STREQ(stats.get(0)->data().value(), "statistics");
  EXPECT_EQ(supe.requests().size(), 0u);

  // The configured client log path serves the same way.
  zxsetclientlogpath("");
  conf("client_logpath = " + tree + "\n");
  ZxLogList configured;
  EXPECT_TRUE(zxstdout(command, configured));
  EXPECT_EQ(supe.requests().size(), 0u);

  // This value overrides the configured client_logpath, which is still in the file.
  zxsetclientlogpath("USE_SUPERVISOR");
  ZxLogList remote;
  EXPECT_TRUE(zxstdout(command, remote));
  ASSERT_EQ(remote.length(), 1);
  EXPECT_STREQ(remote.get(0)->data().value(), "from the supervisor");
  // One request brings the text and a second finds that no more follows.
  EXPECT_EQ(supe.count(104, false), 2);
}

TEST_F(LogTest, StatisticsAndHistoryFromTheSupervisor) {
  supe.on(110, Answer::reply(1, [] {
            auto* l = new ZxLogList;
            l->append(new ZxLog);
            return l;
          }));
  supe.on(103, Answer::reply(1, [] {
            auto* l = new ZxHistoryList;
            l->append(new ZxHistory);
            l->append(new ZxHistory);
            return l;
          }));
  ZxCommand command = jobCommand(5);
  ZxLogList stats;
  stats.append(new ZxLog);
  EXPECT_TRUE(zxstats(command, stats));
  // The reply is added to the entry already in the list.
  EXPECT_EQ(stats.length(), 2);
  ZxHistoryList hist;
  EXPECT_TRUE(zxhist(command, hist));
  EXPECT_EQ(hist.length(), 2);
  EXPECT_EQ(supe.requests().at(0).contenttype, zxtype::ZxCommand);
  EXPECT_EQ(supe.requests().at(1).contenttype, zxtype::ZxCommand);

  supe.on(103, Answer::reply(4, [] { return new ZxError(2054); }));  // no tag tested
  Output o = captured([&] { return zxhist(command, hist); });
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.err, "ERROR: list object returned invalid. - 175\n");
  // A failed query leaves the two entries from the earlier call in place.
  EXPECT_EQ(hist.length(), 2);
}

TEST_F(LogTest, LocalStreamsReadFromAnOffsetToTheEndOrAZeroByte) {
  std::string tree = dir / "workerlogs";
  mkdir(tree.c_str(), 0755);
  conf("worker_logpath = " + tree + "\n");
  ZxLog::jobbuilddir(tree.c_str(), 12);
  writeFile(ZxLog::joblogfile(tree.c_str(), 12, 0, 1), "abc");
  // The explicit length of 5 is needed because construction from a plain literal would stop at the
  // zero byte.
  writeFile(ZxLog::joblogfile(tree.c_str(), 12, 1, 1), std::string("ab\0cd", 5));
  // As a signed char, 0xff equals the usual end-of-file value, so this file shows that such bytes
  // do not end the read.
  writeFile(ZxLog::joblogfile(tree.c_str(), 12, 1, 2), "\x80\xff\x01z");
  struct Case {
    int sub, offset, kind;
    int result;
    std::string text;
  } cases[] = {
      {0, 1, 1, 3, "bc"},
      {0, 3, 1, 3, ""},
      {0, 9, 1, 9, ""},
      {0, 0, 2, -1, ""},
      {1, 0, 1, 2, "ab"},
      {1, 3, 1, 5, "cd"},
      {1, 0, 2, 4, "\x80\xff\x01z"},
      {7, 0, 1, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sub) + "/" + std::to_string(c.offset) + "/" +
                 std::to_string(c.kind));
    // The old text must disappear in each case, even when the result is -1.
    ZxString out("stale");
    int r = c.kind == 1 ? zxstdoutstream(12, c.sub, c.offset, out)
                        : zxstderrstream(12, c.sub, c.offset, out);
    // The result is the offset where reading stopped: "bc" read from 1 gives 3, and "ab" gives 2,
    // the place of the zero byte. An offset past the end, such as 9, comes back unchanged, and a
    // log that does not exist gives -1.
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(std::string(out.value(), out.length()), c.text);
  }
}
