// The farmsim program: options, seed files, its ready line and a clean stop.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "FarmsimFixture.h"
#include "TestPasswordKey.h"
#include "ZxAccess.h"
#include "ZxIntro.h"
#include "ZxRsaPublicKey.h"
#include "ZxTempDir.h"
#include "zxadmin.h"
#include "zxquery.h"
#include "zxsettings.h"

namespace farmtest {
namespace {

// farmsim in a process of its own, its standard output and error read back.
class Program {
 public:
  // Forks and runs the program with its output and error joined in one pipe, so line() sees both
  // in the order written. Both pipe ends close on exec; the copies made by dup2 do not inherit
  // that flag, so descriptors 1 and 2 stay open in the new program.
  explicit Program(std::vector<std::string> args, std::string program = FARMSIM_PROGRAM) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    _pid = fork();
    if (_pid == 0) {
      dup2(out[1], 1);
      dup2(out[1], 2);
      // execv wants writable, null-terminated strings. The arguments were taken by value, so these
      // pointers into them are the child's own and hold until the exec.
      std::vector<char*> argv;
      argv.push_back(program.data());
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached when execv fails. _exit skips the exit handlers and buffered output the child
      // inherited from the test process, and 127 then shows up in finish().
      _exit(127);
    }
    ::close(out[1]);
    // With the parent's write end closed, the child holds the last one, so reading reports the end
    // of output once it exits.
    _out = out[0];
  }
  // A case left early by a failed assertion still ends its process here. After finish() the pid
  // may belong to another process, hence the _reaped guard.
  ~Program() {
    if (_pid > 0 && !_reaped) {
      kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
    }
    if (_out >= 0) ::close(_out);
  }

  // The next line of output, waiting at most ms; empty at the end.
  std::string line(int ms = 10000) {
    // One deadline covers the whole call, so output trickling in without a newline can't stretch
    // the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const size_t nl = _buffer.find('\n');
      if (nl != std::string::npos) {
        std::string l = _buffer.substr(0, nl);
        // What follows the newline stays for the next call: from "a\nb" this returns "a" and keeps
        // "b".
        _buffer.erase(0, nl + 1);
        return l;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            until - std::chrono::steady_clock::now())
                            .count();
      pollfd p{_out, POLLIN, 0};
      // On a timeout a partial line stays in the buffer. A blank line of output also comes back as
      // "", so callers can't tell the two apart.
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return "";
      char b[512];
      ssize_t n = ::read(_out, b, sizeof b);
      // At the end of output an unterminated last line is handed out once; the exchange empties
      // the buffer, so later calls return "".
      if (n <= 0) return std::exchange(_buffer, std::string());
      _buffer.append(b, static_cast<size_t>(n));
    }
  }

  // The exit status after the signal (or on its own when sig is 0).
  int finish(int sig) {
    if (sig) kill(_pid, sig);
    int status = 0;
    waitpid(_pid, &status, 0);
    _reaped = true;
    // A process ended by a signal has no exit status and gives -1, so expecting 0 after SIGTERM
    // means the program caught it and exited by itself.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t _pid = -1;
  int _out = -1;
  bool _reaped = false;
  std::string _buffer;
};

// Reads a number from the ready line, or -1 when the name is absent. The leading space keeps
// "port" from matching inside "sub-port=", and the 2 added to the name's length skips that space
// and the equals sign.
int field(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + "=");
  return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + name.size() + 2);
}

TEST_F(FarmsimTest, ProgramServesItsSeedJobsAndStopsCleanly) {
  ZxTempDir tmp;
  const std::string seed = tmp / "seed.xml";
  {
    // Waiting for the writer to exit ensures the seed file is complete before the next program
    // reads it.
    Program writer({"--write-sample", seed, "--sample", "3"});
    EXPECT_EQ(writer.finish(0), 0);
  }
  // Port 0 lets the system pick free ports, so runs side by side don't collide; the ready line
  // tells which ones were taken.
  Program sim({"--port",    "0", "--sub-port",       "0",    "--worker-port", "0",
               "--workers", "3", "--jobs",           seed,   "--sample",      "2",
               "--seed",    "9", "--speed",          "2",    "--version",     "9.2-3",
               "--users",   "2", "--default-access", "0x11", "--admins",      "ops"});
  const std::string ready = sim.line();
  ASSERT_EQ(ready.rfind("farmsim ready ", 0), 0u) << ready;
  EXPECT_EQ(field(ready, "workers"), 3);
  zxseam::setPorts(field(ready, "port"), field(ready, "sub-port"), field(ready, "worker-port"));

  std::unique_ptr<ZxMessage> reply = ask(400);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->tag(), 1);
  ZxIntro* intro = as<ZxIntro>(*reply, zxtype::ZxIntro);
  ASSERT_TRUE(intro);
  EXPECT_EQ(std::string(intro->value().value()).rfind("9.2-3 ", 0), 0u) << intro->value().value();
  reply = ask(100, new ZxQuery);
  ASSERT_TRUE(reply);
  ZxJobList* jobs = as<ZxJobList>(*reply, zxtype::ZxJobList);
  ASSERT_TRUE(jobs);
  ASSERT_EQ(jobs->length(), 5);  // three from the seed file, two samples
  EXPECT_EQ(std::string(jobs->get(0)->name().value()), "comets comp sh10");
  EXPECT_GT(jobs->get(0)->agenda().length(), 0);

  reply = ask(1008);
  ASSERT_TRUE(reply);
  ZxAccessList* users = as<ZxAccessList>(*reply, zxtype::ZxAccessList);
  ASSERT_TRUE(users);
  ASSERT_EQ(users->length(), 4);  // the default entry, two users and the seed jobs' submitter
  EXPECT_EQ(users->get(0)->name().length(), 0);
  EXPECT_EQ(users->get(0)->access(), 0x11);

  ZxClient client;
  ZxMessage request(101), worker;
  ASSERT_TRUE(client.converseWorker("127.0.1.3", request, worker));
  ZxHost* h = as<ZxHost>(worker, zxtype::ZxHost);
  ASSERT_TRUE(h);
  EXPECT_EQ(std::string(h->name().value()), "sim-w03");

  EXPECT_EQ(sim.finish(SIGTERM), 0);
  // Output left in the pipe can still be read after the process has been reaped.
  EXPECT_EQ(sim.line().rfind("farmsim stopped: ", 0), 0u);
}

TEST_F(FarmsimTest, ProgramAddsAProcessGroupWaitingOnItselfAfterTheOtherJobs) {
  Program sim({"--port", "0", "--sub-port", "0", "--worker-port", "0", "--workers", "2", "--sample",
               "2", "--dependency-group"});
  const std::string ready = sim.line();
  ASSERT_EQ(ready.rfind("farmsim ready ", 0), 0u) << ready;
  zxseam::setPorts(field(ready, "port"), field(ready, "sub-port"), field(ready, "worker-port"));
  std::unique_ptr<ZxMessage> reply = ask(100, new ZxQuery);
  ASSERT_TRUE(reply);
  ZxJobList* jobs = as<ZxJobList>(*reply, zxtype::ZxJobList);
  ASSERT_TRUE(jobs);
  // Two samples take ids 1 and 2, and the group adds twelve jobs, 3 to 14.
  ASSERT_EQ(jobs->length(), 14);
  // Looking jobs up by id avoids relying on the order of the reply. The pointers are borrowed from
  // the list, which must outlive the map.
  std::map<int, const ZxJob*> byId;
  for (int i = 0; i < jobs->length(); ++i) byId[jobs->get(i)->id()] = jobs->get(i);
  // Jobs submitted without a process group are groups of their own.
  EXPECT_EQ(byId.at(1)->pgrp(), 1);
  EXPECT_EQ(byId.at(2)->pgrp(), 2);
  auto triggers = [&](int id) {
    const ZxCallbackList& callbacks = byId.at(id)->callbacks();
    return callbacks.length() ? std::string(callbacks.get(0)->triggers().value()) : "";
  };
  // The group carries the id of its first job, 3, and that job itself waits on nothing.
  for (int id = 3; id <= 14; ++id) EXPECT_EQ(byId.at(id)->pgrp(), 3) << id;
  EXPECT_EQ(std::string(byId.at(3)->label().value()), "plate");
  EXPECT_EQ(triggers(3), "");
  EXPECT_EQ(triggers(4), "done-job-3");
  EXPECT_EQ(triggers(5), "complete-work-plate");
  EXPECT_EQ(triggers(11), "done-job-light done-work-10 killed-job-fx");
  EXPECT_EQ(triggers(14), "complete-job-grade done-job-comp done-job-self");
  EXPECT_EQ(sim.finish(SIGTERM), 0);
}

TEST_F(FarmsimTest, ProgramRefusesBadOptionsAndTakenPorts) {
  // Unusable options end the program with status 2, while a start that fails on a missing seed
  // file or a taken port gives 1. No signal is sent in either case, so the program has to exit by
  // itself.
  const std::vector<std::vector<std::string>> bad = {
      {"--workers", "many"},
      {"--port", "70000"},
      {"--speed", "0"},
      {"--fail-rate", "2"},
      {"--frame-seconds", "9-3"},
      {"--what"},
      {"--port"},
      {"--version", "8.1 beta"},
      {"--version", ""},
      {"--users", "many"},
      {"--default-access", "-1"},
  };
  for (const auto& args : bad) {
    Program p(args);
    EXPECT_EQ(p.finish(0), 2) << args[0];
  }
  ZxTempDir tmp;
  Program noSeed({"--jobs", tmp / "missing.xml", "--port", "0"});
  EXPECT_EQ(noSeed.finish(0), 1);

  Program first({"--port", "0", "--sub-port", "0", "--worker-port", "0", "--workers", "1"});
  const std::string ready = first.line();
  ASSERT_EQ(ready.rfind("farmsim ready ", 0), 0u) << ready;
  // The other two ports are left to the system, so the main port is the one that can clash.
  Program second({"--port", std::to_string(field(ready, "port")), "--sub-port", "0",
                  "--worker-port", "0", "--workers", "1"});
  EXPECT_NE(second.line().find("is in use"), std::string::npos);
  EXPECT_EQ(second.finish(0), 1);
  EXPECT_EQ(first.finish(SIGINT), 0);
}

// A killed farmsim leaves its clients' connections closing for a minute; started again on the
// same ports it serves at once instead of waiting for them.
TEST_F(FarmsimTest, ProgramStartsAgainAtOnceAfterBeingKilledWithClientsConnected) {
  // Declared outside the block because both outlive the first program: the ports are reused, and
  // the connections must still be open on the client side when the second one binds.
  std::vector<std::string> ports;
  std::vector<int> clients;
  {
    Program first({"--port", "0", "--sub-port", "0", "--worker-port", "0", "--workers", "1"});
    const std::string ready = first.line();
    ASSERT_EQ(ready.rfind("farmsim ready ", 0), 0u) << ready;
    for (const char* name : {"port", "sub-port", "worker-port"})
      ports.push_back(std::to_string(field(ready, name)));
    clients = {connectTo(field(ready, "port")), connectTo(field(ready, "sub-port")),
               connectTo(field(ready, "worker-port"), 0x7f000101)};  // 127.0.1.1: sim-w01
    zxseam::setPorts(field(ready, "port"), field(ready, "sub-port"), field(ready, "worker-port"));
    ASSERT_TRUE(ask(400));  // the connections made before are accepted by now
    // SIGKILL leaves the program no chance to shut down. Reaping it here means its listening
    // sockets are gone before the ports are asked for again.
    first.finish(SIGKILL);
  }
  // An expectation rather than an assertion, so that a failed connection doesn't skip closing the
  // others.
  for (int fd : clients) EXPECT_GE(fd, 0);
  Program again(
      {"--port", ports[0], "--sub-port", ports[1], "--worker-port", ports[2], "--workers", "1"});
  const std::string ready = again.line();
  EXPECT_EQ(ready.rfind("farmsim ready ", 0), 0u) << ready;
  for (int fd : clients)
    if (fd >= 0) ::close(fd);
  EXPECT_EQ(again.finish(SIGTERM), 0);
}

// The build with the proxy service: it listens on its two ports and answers a catch-up request
// for the first serial with the farm's seed jobs, published as it started.
TEST_F(FarmsimTest, ProxyProgramServesTheChangesOfItsFarm) {
  Program sim({"--port", "0", "--sub-port", "0", "--worker-port", "0", "--workers", "2", "--sample",
               "2", "--proxy-port", "0", "--catch-up-port", "0"},
              FARMSIM_PROXY_PROGRAM);
  const std::string ready = sim.line(60000);
  ASSERT_EQ(ready.rfind("farmsim ready ", 0), 0u) << ready;
  EXPECT_GT(field(ready, "proxy-port"), 0);
  const int push = connectTo(field(ready, "proxy-port"));
  EXPECT_GE(push, 0);
  const int catchUp = connectTo(field(ready, "catch-up-port"));
  ASSERT_GE(catchUp, 0);
  const unsigned char request[16] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
  ASSERT_EQ(::write(catchUp, request, sizeof request), 16);
  std::string reply;
  char chunk[4096];
  // Reads until the service closes the connection, as a reply may arrive in several pieces.
  for (ssize_t n; (n = ::read(catchUp, chunk, sizeof chunk)) > 0;) reply.append(chunk, size_t(n));
  // One message: serial 1, type 0 (job updates).
  ASSERT_GE(reply.size(), 16u);
  // The length is given explicitly because the header holds zero bytes, at the first of which a
  // plain literal would end.
  EXPECT_EQ(reply.substr(0, 16), std::string("\0\0\0\1\0\0\0\0\0\0\0\1\0\0\0\0", 16));
  ::close(catchUp);
  if (push >= 0) ::close(push);
  EXPECT_EQ(sim.finish(SIGTERM), 0);
  EXPECT_EQ(sim.line().rfind("farmsim stopped: ", 0), 0u);
}

// The options the ping dialogs and the password dialog are tried with: workers by name through a
// hosts file, a local and a Windows worker, and the test password key. What the program prints
// never holds the password.
TEST_F(FarmsimTest, ProgramNamesItsWorkersAndTakesPasswordsWithoutShowingThem) {
  ZxTempDir tmp;
  const std::string hosts = tmp / "hosts";
  Program sim({"--port", "0", "--sub-port", "0", "--worker-port", "0", "--workers", "2",
               "--local-worker", "--winnt-workers", "1", "--hosts-file", hosts, "--password-key",
               passwordKeyFile()});
  const std::string ready = sim.line();
  ASSERT_EQ(ready.rfind("farmsim ready ", 0), 0u) << ready;
  EXPECT_EQ(field(ready, "workers"), 3);
  zxseam::setPorts(field(ready, "port"), field(ready, "sub-port"), field(ready, "worker-port"));
  // Zero-filled and passed one byte short, so the name stays terminated even if it is cut off.
  char machine[256] = {};
  ASSERT_EQ(gethostname(machine, sizeof machine - 1), 0);
  std::ifstream in(hosts);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(),
            "127.0.0.1 localhost\n"
            "127.0.1.1 sim-w01\n127.0.1.2 sim-w02\n127.0.1.3 " +
                std::string(machine) + "\n");

  ZxString reply;
  ASSERT_TRUE(zxworkerping("localhost", reply));
  EXPECT_NE(std::string(reply.value()).find(" linux farmsim worker " + std::string(machine)),
            std::string::npos)
      << reply.value();
  ASSERT_TRUE(zxworkerping("127.0.1.1", reply));
  EXPECT_NE(std::string(reply.value()).find(" 8.1-0 100 winnt "), std::string::npos)
      << reply.value();

  zxsetsupervisor("127.0.0.1");
  // The key is library state like the supervisor address, so both are put back after the request.
  ZxRsaPublicKey::passwordkey(ZxString(passwordKeyValue("modulus").c_str()),
                              ZxString(passwordKeyValue("exponent").c_str()));
  EXPECT_TRUE(zxupdatepassword("ann", "STUDIO", "s3cret"));
  ZxRsaPublicKey::passwordkey(ZxString(), ZxString());
  zxsetsupervisor(ZxString());
  EXPECT_EQ(sim.finish(SIGTERM), 0);
  std::string output;
  // Collects what was printed after the ready line, which was already taken out above. The first
  // empty result ends the loop.
  for (std::string line; !(line = sim.line(2000)).empty();) output += line + "\n";
  EXPECT_EQ(output.find("s3cret"), std::string::npos) << output;
}

TEST_F(FarmsimTest, ProgramRefusesPasswordOptionsItCannotUse) {
  // A reply code outside the accepted ones is a bad option, status 2; an unreadable key file is a
  // failed start, status 1 with a message.
  Program badReply({"--password-reply", "2"});
  EXPECT_EQ(badReply.finish(0), 2);
  Program missing({"--port", "0", "--sub-port", "0", "--worker-port", "0", "--password-key",
                   "/nonexistent/key"});
  EXPECT_EQ(missing.line().find("farmsim: cannot read the password key"), 0u);
  EXPECT_EQ(missing.finish(0), 1);

  // Key, user and password are those accepted in the case before, so the refusal below comes from
  // --password-reply.
  Program refusing({"--port", "0", "--sub-port", "0", "--worker-port", "0", "--workers", "1",
                    "--password-key", passwordKeyFile(), "--password-reply", "4"});
  const std::string ready = refusing.line();
  ASSERT_EQ(ready.rfind("farmsim ready ", 0), 0u) << ready;
  zxseam::setPorts(field(ready, "port"), field(ready, "sub-port"), field(ready, "worker-port"));
  zxsetsupervisor("127.0.0.1");
  ZxRsaPublicKey::passwordkey(ZxString(passwordKeyValue("modulus").c_str()),
                              ZxString(passwordKeyValue("exponent").c_str()));
  EXPECT_FALSE(zxupdatepassword("ann", "STUDIO", "s3cret"));
  ZxRsaPublicKey::passwordkey(ZxString(), ZxString());
  zxsetsupervisor(ZxString());
  EXPECT_EQ(refusing.finish(SIGTERM), 0);
}

}  // namespace
}  // namespace farmtest
