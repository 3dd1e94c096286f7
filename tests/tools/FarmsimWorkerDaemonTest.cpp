// The simulated workers' daemons as the ping dialogs and worker actions see them: their
// introduction, a shut-down worker falling silent, the local worker, reaching workers by name
// through a hosts file, watchdog locks, Windows workers, and the supervisor's password store.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "FarmHosts.h"
#include "FarmsimFixture.h"
#include "TestPasswordKey.h"
#include "ZxRsaPublicKey.h"
#include "ZxTempDir.h"
#include "zxadmin.h"
#include "zxquery.h"
#include "zxsettings.h"

namespace farmtest {
namespace {

// std::string must not be built from a null pointer, so a null value is replaced by "". This
// relies on such a string having length 0.
std::string text(const ZxString& s) {
  return std::string(s.value() ? s.value() : "", static_cast<size_t>(s.length()));
}

// Splits at white space, so a run of blanks counts as one separator and gives no empty word.
std::vector<std::string> words(const ZxString& reply) {
  std::istringstream in(text(reply));
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// What the system's resolver, run under nss_wrapper with the hosts file, gives for a name.
std::string resolvedUnderNssWrapper(const std::string& hosts, const std::string& name) {
  // The wrapper is preloaded for the getent child process alone, so the test's own name lookups
  // are unaffected.
  const std::string command = "LD_PRELOAD=libnss_wrapper.so NSS_WRAPPER_HOSTS='" + hosts +
                              "' getent ahostsv4 '" + name + "' 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  // Differs from the empty string an unknown name gives, so a command that could not be started
  // does not pass for a name that was not found.
  if (!p) return "?";
  char line[256] = {};
  std::string first = std::fgets(line, sizeof line, p) ? line : "";
  pclose(p);
  // Keeps the address at the start of getent's line. With no output there is no separator to find,
  // and the empty string is returned whole.
  return first.substr(0, first.find_first_of(" \t\n"));
}

// Leaves start() to each test, because options such as the local worker or the Windows workers
// must be set before it.
class FarmsimWorkerDaemon : public FarmsimTest {
 protected:
  void SetUp() override {
    FarmsimTest::SetUp();
    zxsetsupervisor("127.0.0.1");
    zxsettimeout(60000);
  }
  // Key, supervisor and timeout are process-wide settings of the client library. The key is
  // cleared here for the password tests derived from this fixture, so that they need no TearDown
  // of their own.
  void TearDown() override {
    ZxRsaPublicKey::passwordkey(ZxString(), ZxString());
    zxsetsupervisor(ZxString());
    zxsettimeout(0);
    FarmsimTest::TearDown();
  }

  static std::string address(int worker) { return "127.0.1." + std::to_string(worker + 1); }
};

TEST_F(FarmsimWorkerDaemon, PingIntroductionBeginsWithVersionBuildAndPlatform) {
  options.winntWorkers = 1;
  start();
  // One Windows worker was asked for and it is the first; worker 2 shows that the others remain
  // Linux.
  for (const auto& [worker, platform] : {std::pair{0, "winnt"}, std::pair{2, "linux"}}) {
    ZxString reply;
    ASSERT_TRUE(zxworkerping(ZxString(address(worker).c_str()), reply)) << worker;
    const std::vector<std::string> w = words(reply);
    ASSERT_GE(w.size(), 5u) << text(reply);
    // The client call puts the address and the hardware address before the daemon's own words, so
    // the version is word 2 here and the platform word 4.
    EXPECT_EQ(w[0], address(worker));
    EXPECT_EQ(w[1], text(farm->workerMac(worker).value()));
    EXPECT_EQ(w[2], "8.1-0");
    EXPECT_EQ(w[3], "100");
    EXPECT_EQ(w[4], platform);
    std::unique_ptr<ZxHost> h = host("sim-w0" + std::to_string(worker + 1));
    ASSERT_TRUE(h);
    // The platform in the supervisor's record of the worker must agree with what the worker's
    // daemon says.
    EXPECT_NE(text(h->properties()).find(std::string("host.os=") + platform), std::string::npos);
  }
}

TEST_F(FarmsimWorkerDaemon, ShutDownWorkerStopsAnsweringItsDaemonPort) {
  start();
  ZxString reply;
  ASSERT_TRUE(zxworkerping(ZxString(address(1).c_str()), reply));
  std::unique_ptr<ZxMessage> shutDown = order(1031, "name", "sim-w02");
  ASSERT_TRUE(shutDown);
  EXPECT_EQ(shutDown->tag(), 1);
  // A marker to show that a failed ping leaves the caller's string as it was.
  ZxString after("untouched");
  EXPECT_FALSE(zxworkerping(ZxString(address(1).c_str()), after));
  EXPECT_EQ(text(after), "untouched");
  EXPECT_TRUE(zxworkerping(ZxString(address(0).c_str()), reply)) << "the others still answer";
  std::unique_ptr<ZxHost> h = host("sim-w02");
  ASSERT_TRUE(h) << "the supervisor still lists it";
}

TEST_F(FarmsimWorkerDaemon, LocalWorkerIsNamedAfterTheMachineAndAnswersOnLocalhost) {
  options.localWorker = "studio-mac";
  start();
  ASSERT_EQ(farm->workerCount(), options.workers + 1);
  // The local worker is added after the configured ones, so its index is options.workers and the
  // others keep their names and addresses.
  EXPECT_EQ(text(farm->workerName(options.workers)), "studio-mac");
  EXPECT_EQ(text(farm->workerName(0)), "sim-w01");
  for (const char* where : {"localhost", "127.0.0.1"}) {
    ZxString reply;
    ASSERT_TRUE(zxworkerping(ZxString(where), reply)) << where;
    // The worker's name is the last word of its introduction, which tells whose daemon answered on
    // the shared loopback name.
    EXPECT_EQ(words(reply).back(), "studio-mac") << where;
  }
  ZxString reply;
  ASSERT_TRUE(zxworkerping(ZxString(address(options.workers).c_str()), reply));
  EXPECT_EQ(words(reply).back(), "studio-mac");
  EXPECT_TRUE(host("studio-mac"));
}

TEST_F(FarmsimWorkerDaemon, HostsFileNamesEveryWorkerForNssWrapper) {
  options.workers = 2;
  options.localWorker = "studio-mac";
  start();
  ZxTempDir tmp;
  const std::string hosts = tmp / "hosts";
  std::string error;
  ASSERT_TRUE(farmsim::writeHostsFile(*farm, hosts, error)) << error;
  // Two configured workers and the local one, which gets the next address, 127.0.1.3. The
  // localhost line keeps that name resolvable when this file stands in for the system's.
  EXPECT_EQ(readFile(hosts),
            "127.0.0.1 localhost\n"
            "127.0.1.1 sim-w01\n"
            "127.0.1.2 sim-w02\n"
            "127.0.1.3 studio-mac\n");
  EXPECT_EQ(resolvedUnderNssWrapper(hosts, "sim-w02"), "127.0.1.2");
  EXPECT_EQ(resolvedUnderNssWrapper(hosts, "studio-mac"), "127.0.1.3");
  // The .invalid domain is reserved and has no real hosts, so an answer could come only from the
  // file.
  EXPECT_EQ(resolvedUnderNssWrapper(hosts, "nosuch.invalid"), "");

  EXPECT_FALSE(farmsim::writeHostsFile(*farm, tmp / "no/such/folder/hosts", error));
  EXPECT_NE(error.find("cannot write the hosts file"), std::string::npos) << error;
}

// The configuration sets as a daemon's file lists them: about forty options, not sorted, each
// worker's naming that worker.
TEST_F(FarmsimWorkerDaemon, SupervisorAndEachWorkerAnswerTheirConfiguration) {
  options.supervisorFlags = "12";
  start();
  // Takes the names from order(), which keeps the sequence they arrived in; the sorting checks
  // below depend on that.
  const auto names = [](const ZxConfig& c) {
    std::vector<std::string> out;
    const ZxStringList& list = c.order();
    for (int i = 0; i < list.length(); ++i) out.push_back(text(*list.get(i)));
    return out;
  };
  ZxConfig supervisor;
  ASSERT_TRUE(zxsupervisorconfig(supervisor));
  const std::vector<std::string> supervisorNames = names(supervisor);
  EXPECT_GE(supervisorNames.size(), 35u);
  EXPECT_FALSE(std::is_sorted(supervisorNames.begin(), supervisorNames.end()));
  EXPECT_EQ(text(supervisor.option("supervisor_flags")), "12");
  EXPECT_EQ(text(supervisor.option("supervisor_p_agenda_max")), "0");

  for (int worker : {0, 2}) {
    ZxConfig config;
    ASSERT_TRUE(zxworkerconfig(ZxString(address(worker).c_str()), config)) << worker;
    const std::vector<std::string> workerNames = names(config);
    EXPECT_GE(workerNames.size(), 35u);
    EXPECT_FALSE(std::is_sorted(workerNames.begin(), workerNames.end()));
    EXPECT_EQ(text(config.option("worker_hostname")), "sim-w0" + std::to_string(worker + 1));
    EXPECT_EQ(text(config.option("worker_cpus")), std::to_string(options.slots));
    // Asked separately, because text() gives "" for a null value too and could not tell an absent
    // option from an empty one.
    EXPECT_TRUE(config.exists("worker_flight_check_path"));
    EXPECT_EQ(text(config.option("worker_flight_check_path")), "") << "an empty value is kept";
  }

  // Worker 1 was left out of the loop above, so shutting it down here disturbs none of those
  // checks.
  ASSERT_TRUE(order(1031, "name", "sim-w02"));
  ZxConfig none;
  EXPECT_FALSE(zxworkerconfig(ZxString(address(1).c_str()), none))
      << "a shut-down worker is silent";
}

TEST_F(FarmsimWorkerDaemon, WatchdogLockIsReportedAsSentAndLocksNoSlot) {
  start();
  const std::string watchdog = "host.lock_mode=aggressive,host.processor_all=watchdog 30";
  ZxString lock(watchdog.c_str());
  ASSERT_TRUE(zxworkerlock(lock, ZxString("sim-w01")));
  std::unique_ptr<ZxHost> h = host("sim-w01");
  ASSERT_TRUE(h);
  EXPECT_EQ(text(h->locks()), watchdog);
  std::vector<int> ids = submit({job("busy", 4, 1)});
  ASSERT_EQ(ids.size(), 1u);
  advance(1);
  // Under host.processor_all=1 this worker would be given nothing.
  EXPECT_GT(farm->dispatchedTo(0), 0) << "a watchdog lock leaves the slots free";

  // Names the processors alone, yet the lock mode sent with the lock goes as well and the report
  // is empty.
  ZxString unlock("host.processor_all=0");
  ASSERT_TRUE(zxworkerlock(unlock, ZxString("sim-w01")));
  h = host("sim-w01");
  ASSERT_TRUE(h);
  EXPECT_EQ(text(h->locks()), "");
}

class FarmsimPasswords : public FarmsimWorkerDaemon {
 protected:
  // Gives both sides the same key: the farm loads the key file to decrypt, the client gets modulus
  // and exponent to encrypt. Call it after start(), as it needs the farm.
  void useKey() {
    std::string error;
    ASSERT_TRUE(farm->loadPasswordKey(passwordKeyFile(), error)) << error;
    ZxRsaPublicKey::passwordkey(ZxString(passwordKeyValue("modulus").c_str()),
                                ZxString(passwordKeyValue("exponent").c_str()));
  }
};

TEST_F(FarmsimPasswords, DecryptsAndKeepsOnlyADigest) {
  start();
  useKey();
  // The last two bytes are one UTF-8 letter, so the digest matches only if bytes beyond ASCII
  // arrive unchanged.
  ASSERT_TRUE(zxupdatepassword("ann", "STUDIO", "s3cret \xc3\xa9"));
  std::vector<farmsim::PasswordRecord> kept = farm->passwords();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].user, "ann");
  EXPECT_EQ(kept[0].domain, "STUDIO");
  EXPECT_EQ(kept[0].sha256, kSecretDigest);

  // A new password replaces the user's record.
  ASSERT_TRUE(zxupdatepassword("ann", "STUDIO", "other"));
  // Read again because the earlier vector is a copy. Still one record, now with another digest.
  kept = farm->passwords();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(kept[0].sha256, kSecretDigest);
}

TEST_F(FarmsimPasswords, RefusedOrFailedOrdersKeepNothing) {
  start();
  useKey();
  for (int tag : {3, 4}) {
    farm->passwordReply(tag);
    EXPECT_FALSE(zxupdatepassword("ann", "STUDIO", "s3cret")) << tag;
  }
  // A farm without a key cannot read the order.
  server->stop();
  // The server goes before the farm it serves. start() then makes a new farm, which has neither
  // the loaded key nor the reply tag set in the loop, so the failure below comes from the missing
  // key.
  server.reset();
  farm.reset();
  start();
  // The client keeps its half of the key and can still encrypt, so it is the farm that fails the
  // order.
  ZxRsaPublicKey::passwordkey(ZxString(passwordKeyValue("modulus").c_str()),
                              ZxString(passwordKeyValue("exponent").c_str()));
  EXPECT_FALSE(zxupdatepassword("ann", "STUDIO", "s3cret"));
  EXPECT_TRUE(farm->passwords().empty());
}

TEST_F(FarmsimPasswords, KeyFileMustHoldAMatchingPair) {
  start();
  ZxTempDir tmp;
  const std::string bad = tmp / "bad-key";
  // p belongs to the modulus but q does not, so their product differs from it. The unnamed stream
  // closes at the end of the statement, which puts the text on disk before the file is loaded.
  std::ofstream(bad) << "modulus " << passwordKeyValue("modulus") << "\nexponent 10001\np "
                     << passwordKeyValue("p") << "\nq 3\n";
  std::string error;
  EXPECT_FALSE(farm->loadPasswordKey(bad, error));
  EXPECT_NE(error.find("do not make its modulus"), std::string::npos) << error;
  // Opening the stream again empties the file, leaving a modulus and nothing else.
  std::ofstream(bad) << "modulus 1234\n";
  EXPECT_FALSE(farm->loadPasswordKey(bad, error));
  EXPECT_NE(error.find("has no exponent"), std::string::npos) << error;
  EXPECT_FALSE(farm->loadPasswordKey(tmp / "missing", error));
}

}  // namespace
}  // namespace farmtest
