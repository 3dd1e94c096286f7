// farmsim-service, the simulated farm's service script: what the application's control of this
// machine's daemons asks it, against a farm whose local worker is named after this machine.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FarmsimFixture.h"

namespace farmtest {
namespace {

struct Answer {
  int code = -1;
  std::string err;
};

// The program run as the application runs it, an argument list with the supervisor in the
// environment, its port put first; standard error read back.
Answer service(int port, const std::vector<std::string>& args) {
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], 2);
    const std::string supervisor = "ZX_SUPERVISOR=127.0.0.1";
    const std::string portText = std::to_string(port);
    std::vector<char*> argv{const_cast<char*>(FARMSIM_SERVICE_PROGRAM), const_cast<char*>("--port"),
                            const_cast<char*>(portText.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    char* env[] = {const_cast<char*>(supervisor.c_str()), nullptr};
    execve(argv[0], argv.data(), env);
    _exit(127);
  }
  ::close(err[1]);
  Answer answer;
  char buffer[512];
  ssize_t n = 0;
  while ((n = ::read(err[0], buffer, sizeof buffer)) > 0) answer.err.append(buffer, n);
  ::close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  answer.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return answer;
}

std::string machineName() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

TEST_F(FarmsimTest, ServiceScriptTellsAndChangesTheLocalWorker) {
  options.localWorker = machineName();
  start();
  const int port = server->port();
  struct Step {
    std::vector<std::string> args;
    int code;
    bool complaint;
  };
  // In order: each step sees what the ones before it left.
  const Step steps[] = {
      {{"supervisor", "status"}, 0, false}, {{"worker", "status"}, 0, false},
      {{"worker", "stop"}, 0, false},       {{"worker", "status"}, 1, false},
      {{"worker", "start"}, 0, false},      {{"worker", "status"}, 0, false},
      {{"worker", "is-enabled"}, 1, false}, {{"supervisor", "is-enabled"}, 1, false},
      {{"supervisor", "stop"}, 2, true},    {{"worker", "enable"}, 2, true},
      {{"farm", "status"}, 2, true},        {{"worker"}, 2, true},
  };
  for (const Step& step : steps) {
    std::string label;
    for (const std::string& a : step.args) label += a + " ";
    SCOPED_TRACE(label);
    const Answer answer = service(port, step.args);
    EXPECT_EQ(answer.code, step.code);
    EXPECT_EQ(!answer.err.empty(), step.complaint) << answer.err;
  }
}

TEST_F(FarmsimTest, ServiceScriptFailsForAFarmWithoutThisMachinesWorker) {
  start();
  const Answer answer = service(server->port(), {"worker", "status"});
  EXPECT_EQ(answer.code, 2);
  EXPECT_NE(answer.err.find("no worker named " + machineName()), std::string::npos) << answer.err;
  EXPECT_EQ(service(server->port(), {"worker", "stop"}).code, 2);
}

}  // namespace
}  // namespace farmtest
