#include "zxruntime.h"

#include <errno.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ZxConnection.h"
#include "ZxDir.h"
#include "ZxEnv.h"
#include "ZxExpression.h"
#include "ZxFile.h"
#include "ZxRange.h"

namespace {

void out(FILE* f, const ZxString& line) {
  std::fwrite(line.value(), 1, static_cast<size_t>(line.length()), f);
  std::fputc('\n', f);
  std::fflush(f);
}

// Only async-signal-safe calls between fork and exec: another thread may hold stdio's locks.
void rawWrite(int fd, const ZxString& text) {
  const char* p = text.value();
  size_t left = static_cast<size_t>(text.length());
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    left -= static_cast<size_t>(w);
  }
}

// Forks, execs file with argv after printing banner on standard output in the child, waits and
// turns the wait status into the runner's result.
int runChild(const char* file, char* const argv[], const ZxString& banner) {
  std::fflush(stdout);
  std::fflush(stderr);
  const ZxString failed = "ERROR: problem encountered - : ";
  pid_t pid = ::fork();
  if (pid < 0) {
    out(stderr, "ERROR: unable to create new process... exiting.");
    return -1;
  }
  if (pid == 0) {
    rawWrite(STDOUT_FILENO, banner);
    ::execv(file, argv);
    int e = errno;
    rawWrite(STDERR_FILENO, failed);
    rawWrite(STDERR_FILENO, ZxString(strerror(e)) + "\n");
    // _exit: the parent's stdio buffers and exit handlers are not the child's to run.
    ::_exit(1);
  }
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (got < 0) {
    out(stderr, ZxString("ERROR: problem with waitpid(") + static_cast<int>(pid) + ").");
    return -1;
  }
  if (WIFEXITED(status)) {
    int code = WEXITSTATUS(status);
    if (code == 0) {
      out(stdout, "INFO: execution successful.");
      return 0;
    }
    out(stderr, ZxString("ERROR: non-zero child exit status: ") + code);
    return code;
  }
  if (WIFSIGNALED(status)) {
    ZxString line = ZxString("ERROR: child terminated by a signal(") + WTERMSIG(status) + ")";
#ifdef WCOREDUMP
    if (WCOREDUMP(status)) line += "... core dumped.";
#endif
    out(stderr, line);
    return -1;
  }
  if (WIFSTOPPED(status)) {
    out(stderr, ZxString("ERROR: process stopped by signal(") + WSTOPSIG(status) + ")");
    return -1;
  }
  return -1;
}

void setExitCode(int code) {
  ::setenv("ZX_SYSTEM_EXIT_CODE", ZxString(code).value(), 1);
}

const char* const kSuffix[] = {"/instance/pre", "/instance/post", "/agenda/pre", "/agenda/post"};

const ZxString& jobChecks(const ZxJob& job, ZxFlightCheckType kind) {
  switch (kind) {
    case ZX_INSTANCE_PREFLIGHT:
      return job.preflights();
    case ZX_INSTANCE_POSTFLIGHT:
      return job.postflights();
    case ZX_AGENDA_PREFLIGHT:
      return job.agenda_preflights();
    case ZX_AGENDA_POSTFLIGHT:
      break;
  }
  return job.agenda_postflights();
}

bool endsWithTxt(const ZxString& name) {
  int n = name.length();
  if (n < 4) return false;
  const char* t = name.value() + n - 4;
  return t[0] == '.' && (t[1] | 0x20) == 't' && (t[2] | 0x20) == 'x' && (t[3] | 0x20) == 't';
}

bool isExecutableFile(const ZxString& path) {
  struct stat st;
  return ::stat(path.value(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.value(), X_OK) == 0;
}

// Job commands go through the shell (they are the job's own command lines); worker scripts are
// run as files, so a name in a flight-check directory is never read as shell text.
int runChecks(const ZxJob& job, ZxFlightCheckType kind, const ZxStringList& scripts) {
  ZxStringList commands;
  ZxExpression::split(jobChecks(job, kind), commands);
  const int own = commands.length();
  const int total = own + scripts.length();
  for (int i = 0; i < total; ++i) {
    const ZxString& command = i < own ? *commands.get(i) : *scripts.get(i - own);
    out(stdout, ZxString("INFO: running flightcheck [") + i + ":" + command + "]");
    int code = i < own ? zxsystem(command) : _zx_run_script(command);
    if (code != 0) {
      out(stderr, ZxString("ERROR: flight-check command[") + command +
                      "] returned non-zero exit code[" + code + "]. " +
                      "Stopping processing of any additional flight-checks " + "and returning.");
      return code;
    }
  }
  return 0;
}

}  // namespace

void _zx_export_frame(const ZxString& name) {
  int start = 1, end = 1, step = 1;
  ZxRange::patternsplit(name, start, end, step);
  int padding = ZxEnv::valueEnv("ZX_FRAME_PADDING").integervalue();
  ZxEnv::setEnv("ZX_FRAME_NUMBER", ZxString(start));
  ZxEnv::setEnv("ZX_FRAME_START", ZxString(start));
  ZxEnv::setEnv("ZX_FRAME_END", ZxString(end));
  ZxEnv::setEnv("ZX_FRAME_STEP", ZxString(step));
  ZxEnv::setEnv("ZX_FRAME_RANGE", name);
  ZxEnv::setEnv("ZX_FRAME_PADDING", ZxString(padding));
  ZxEnv::setEnv("ZX_PADDED_FRAME_NUMBER", ZxString::padded_int(start, padding));
  ZxEnv::setEnv("ZX_PADDED_FRAME_START", ZxString::padded_int(start, padding));
  ZxEnv::setEnv("ZX_PADDED_FRAME_END", ZxString::padded_int(end, padding));
  ZxEnv::setEnv("ZX_PADDED_FRAME_STEP", ZxString::padded_int(step, padding));
}

ZxStringList _zx_flight_check_scripts(const ZxString& directories, ZxFlightCheckType kind) {
  ZxStringList scripts;
  ZxStringList dirs;
  ZxExpression::splitchar(directories, ',', dirs);
  for (int d = 0; d < dirs.length(); ++d) {
    if (dirs.get(d)->length() == 0) continue;
    ZxDir dir(*dirs.get(d) + kSuffix[kind]);
    ZxStringList names;
    for (int i = 0; i < dir.length(); ++i) {
      const ZxString& name = *dir.get(i);
      if (name == "." || name == ".." || endsWithTxt(name)) continue;
      if (isExecutableFile(dir.dir() + "/" + name)) names.append(new ZxString(name));
    }
    names.sort();
    for (int i = 0; i < names.length(); ++i)
      scripts.append(new ZxString(dir.dir() + "/" + *names.get(i)));
  }
  return scripts;
}

int _zx_run_script(const ZxString& path) {
  ZxConnection::init();
  ZxString file(path);
  char* argv[] = {const_cast<char*>(file.value()), nullptr};
  int code = runChild(file.value(), argv, ZxString("COMMAND: ") + file + "\n");
  setExitCode(code);
  return code;
}

int zxsystem(ZxString command) {
  return zxsystem(ZxString(), 0, command);
}

int zxsystem(ZxString shell, ZxString command) {
  return zxsystem(shell, 0, command);
}

int zxsystem(ZxString shell, unsigned char login, ZxString command) {
  ZxConnection::init();
  int code = _zxsystem_unix(shell, login, command);
  setExitCode(code);
  return code;
}

int _zxsystem_unix(ZxString shell, unsigned char login, ZxString command) {
  if (shell.length() == 0) shell = "/bin/sh";
  ZxString arg0 = login ? ZxString("-") + ZxFile::filename(shell) : ZxFile::filename(shell);
  char dashc[] = "-c";
  char* argv[] = {const_cast<char*>(arg0.value()), dashc, const_cast<char*>(command.value()),
                  nullptr};
  ZxString banner = ZxString("INFO: Using shell: ") + shell + "\nCOMMAND: " + command + "\n";
  return runChild(shell.value(), argv, banner);
}

int _zxsystem_win32(ZxString, unsigned char, ZxString) {
  return -1;
}
