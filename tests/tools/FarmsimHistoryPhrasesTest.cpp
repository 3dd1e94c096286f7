// The farm's history in the supervisor's phrases that the application reads: the history line
// of each record, made as the job history model makes it, read by the expressions of the
// instance timelines and of the work-to-instance index.

#include <ctime>
#include <map>
#include <regex>
#include <set>

#include "FarmsimFixture.h"
#include "ZxHistory.h"
#include "ZxTime.h"
#include "zxcommand.h"
#include "zxsettings.h"

namespace farmtest {
namespace {

// "[time]  job:work - comment", "[time]  job.instance - comment" or "[time]  job - comment".
std::string historyLine(const ZxHistory& h) {
  std::string id;
  if (h.workid().length() > 0)
    id = std::to_string(h.jobid()) + ":" + farmsim::str(h.workid());
  else if (h.subid() >= 0)
    id = std::to_string(h.jobid()) + "." + std::to_string(h.subid());
  else
    id = std::to_string(h.jobid());
  return "[" + farmsim::str(h.stamp().ascii()) + "]  " + id + " - " + farmsim::str(h.comment());
}

// The time of a line as the timelines read it: month abbreviation, day, comma, year, hours,
// minutes and seconds, local time. -1 when it does not read so.
long long readTime(const std::string& text) {
  std::tm tm{};
  const char* end = strptime(text.c_str(), "%b %d, %Y %H:%M:%S", &tm);
  if (!end || *end) return -1;
  tm.tm_isdst = -1;
  return static_cast<long long>(std::mktime(&tm));
}

class FarmsimHistoryPhrases : public FarmsimTest {
 protected:
  std::vector<ZxHistory> historyOf(int id) {
    auto* c = new ZxCommand;
    c->jobids().append(new ZxJobId(id));
    std::unique_ptr<ZxMessage> reply = ask(103, c);
    ZxHistoryList* list = reply ? as<ZxHistoryList>(*reply, zxtype::ZxHistoryList) : nullptr;
    std::vector<ZxHistory> out;
    for (int i = 0; list && i < list->length(); ++i) out.push_back(*list->get(i));
    return out;
  }

  // Instance events by instance: the state words of the lines the timelines' expressions
  // match, in order, each with its time checked against the record's stamp.
  std::map<int, std::vector<std::string>> instanceEvents(int id) {
    const std::regex state(R"(\[(.+)\]\s+\d+\.(\d+).+ subjob state:\s+(\w+))");
    const std::regex submitted(R"(\[(.*)\]\s+\d+\.(\d+).+ subjob submitted:\s+(\w+))");
    std::map<int, std::vector<std::string>> events;
    for (const ZxHistory& h : historyOf(id)) {
      const std::string line = historyLine(h);
      std::smatch m;
      const bool isState = line.find("subjob state: ") != std::string::npos;
      if (!isState && line.find("subjob submitted") == std::string::npos) continue;
      EXPECT_TRUE(std::regex_search(line, m, isState ? state : submitted)) << line;
      if (m.empty()) continue;
      EXPECT_EQ(readTime(m[1]), h.stamp().unixvalue()) << line;
      EXPECT_EQ(std::stoi(m[2]), h.subid()) << line;
      events[std::stoi(m[2])].push_back((isState ? "state " : "submitted ") + m[3].str());
    }
    return events;
  }
};

// Every instance of a job run to its end says when it was submitted and how it ended, and every
// work names the instance and the worker it ran on.
TEST_F(FarmsimHistoryPhrases, AJobRunToItsEndTellsEachInstanceAndEachWork) {
  options.workers = 2;
  start();
  const int id = submit({job("told", 6, 2)})[0];
  advance(120);
  std::unique_ptr<ZxJob> j = info(id);
  ASSERT_TRUE(j);
  ASSERT_TRUE(j->status().complete());
  ASSERT_EQ(j->subjobs().length(), 2);

  const std::map<int, std::vector<std::string>> events = instanceEvents(id);
  for (int i = 0; i < j->subjobs().length(); ++i) {
    const int instance = j->subjobs().get(i)->id();
    const auto found = events.find(instance);
    ASSERT_NE(found, events.end()) << "instance " << instance;
    EXPECT_EQ(found->second, (std::vector<std::string>{"submitted running", "state complete"}));
  }

  // Each work's records name the instance it ran on, which the job's agenda shows too.
  const std::regex started("running subjob: \\d+\\.(\\d+) ");
  std::map<std::string, std::vector<int>> ranOn;
  std::map<std::string, std::string> hosts;
  for (const ZxHistory& h : historyOf(id)) {
    const std::string comment = farmsim::str(h.comment());
    std::smatch m;
    if (h.workid().length() == 0 || !std::regex_search(comment, m, started)) continue;
    ranOn[farmsim::str(h.workid())].push_back(std::stoi(m[1]));
    hosts[farmsim::str(h.workid())] =
        comment.substr(static_cast<size_t>(m.position(0) + m.length(0)));
  }
  ASSERT_EQ(ranOn.size(), 6u);
  for (int k = 0; k < j->agenda().length(); ++k) {
    const ZxWork* w = j->agenda().get(k);
    const std::string name = farmsim::str(w->name());
    EXPECT_EQ(ranOn[name], std::vector<int>{w->subid()}) << "work " << name;
    EXPECT_EQ(hosts[name], farmsim::str(w->host())) << "work " << name;
  }
}

// An instance stopped from outside says how it ended, with the reason after the word.
TEST_F(FarmsimHistoryPhrases, AStoppedInstanceTellsItsLastState) {
  struct Case {
    const char* name;
    int action;
    const char* word;
  };
  const Case cases[] = {{"killed", 207, "killed"}, {"requeued", 219, "killed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options.workers = 1;
    options.slots = 1;
    options.frameMinSec = options.frameMaxSec = 100;
    start();
    const int id = submit({job("stopped", 2)})[0];
    advance(10);
    ASSERT_TRUE(command(c.action, {ZxJobId(id)}));
    const std::map<int, std::vector<std::string>> events = instanceEvents(id);
    ASSERT_TRUE(events.count(0));
    EXPECT_EQ(events.at(0),
              (std::vector<std::string>{"submitted running", std::string("state ") + c.word}));
    server->stop();
  }
}

// A command that ends a job is one event: the job's history tells it once, whether the job ran
// or had ended already.
TEST_F(FarmsimHistoryPhrases, AJobEndedByACommandTellsItOnce) {
  struct Case {
    const char* what;
    int action;
    int runFor;
    const char* record;
  };
  const Case cases[] = {{"a running job killed", 207, 10, "job killed"},
                        {"a running job failed", 226, 10, "job failed"},
                        {"a complete job killed", 207, 100, "job killed"}};
  options.frameMinSec = options.frameMaxSec = 20;
  start();
  zxsetsupervisor("127.0.0.1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int id = submit({job(c.what, 2, 2)})[0];
    advance(c.runFor);
    ZxCommand command;
    command.jobids().append(new ZxJobId(id));
    ZxJobIdList done;
    ASSERT_TRUE(zxcommand(c.action, command, done));
    int told = 0;
    for (const ZxHistory& h : historyOf(id))
      told += h.subid() < 0 && h.workid().length() == 0 && farmsim::str(h.comment()) == c.record;
    EXPECT_EQ(told, 1);
  }
  zxsetsupervisor(ZxString());
}

}  // namespace
}  // namespace farmtest
