#include <gtest/gtest.h>
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "ZxClientTestEnv.h"

using namespace zxtest;

namespace {

// readlink adds no terminator, so the path is built from the returned length. A link to /a/b/run
// gives /a/b/ plus the name; if the link can't be read, the bare name is returned.
std::string besideMe(const char* name) {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return name;
  std::string path(self, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1) + name;
}

// Strips the newline that fgets keeps. End of input also gives an empty string, just like a blank
// line.
std::string readLine(FILE* f) {
  char buf[512];
  if (!fgets(buf, sizeof buf, f)) return "";
  std::string s(buf);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

class StandInProgram : public ClientTest {};

}  // namespace

TEST_F(StandInProgram, AnswersAndReportsEveryRequest) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  const std::string exe = besideMe("zx_supervisor_standin");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    // If the child kept this write end, its own standard input would never reach end of file.
    close(in[1]);
    close(out[0]);
    execl(exe.c_str(), exe.c_str(), "--answer", "100=101", "--reject", "102", "--domain", "farm",
          static_cast<char*>(nullptr));
    // Reached only if execl failed. _exit leaves the forked copy without running the test
    // program's exit handlers.
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  FILE* lines = fdopen(out[0], "r");
  std::string first = readLine(lines);
  ASSERT_EQ(first.rfind("port ", 0), 0u) << first;
  const int port = std::stoi(first.substr(5));

  setenv("ZX_DOMAIN", "farm", 1);
  zxseam::setPorts(port, 0, 0);
  ZxClient client;
  ZxMessage request(100), rejected(102), reply;
  EXPECT_TRUE(client.converse("127.0.0.1", port, request, reply));
  EXPECT_EQ(reply.tag(), 101);
  EXPECT_FALSE(client.converse("127.0.0.1", port, rejected, reply));
  EXPECT_TRUE(client.rejected());
  const std::string user = ZxClient::currentuser().length() ? ZxClient::currentuser().value() : "-";
  // Fields are transport, tag, a number that is 0 for these requests without content, user and
  // domain.
  EXPECT_EQ(readLine(lines), "tcp 100 0 " + user + " farm");
  EXPECT_EQ(readLine(lines), "tcp 102 0 " + user + " farm");

  // Discovery over UDP, then the conversation with the discovered address.
  ZxMessage again(100);
  EXPECT_TRUE(client.converseSupervisor(again, reply));
  EXPECT_EQ(readLine(lines), "udp 401 62 " + user + " farm");
  EXPECT_EQ(readLine(lines), "tcp 100 0 " + user + " farm");

  // This must come before waitpid, because the child runs until its input ends and the wait would
  // block forever.
  close(in[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  fclose(lines);
}
