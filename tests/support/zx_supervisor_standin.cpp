// The supervisor stand-in as a program, for tests that run the library in another process:
//
//   zx_supervisor_standin [--address A] [--port N] [--domain D] [--answer REQ=REPLY]...
//                         [--reject REQ] [--silent REQ]
//
// Prints "port N" once it listens, then one line per request it records
// ("tcp|udp TAG CONTENTTYPE USER KILNDOMAIN"), and stops when its standard input closes.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZxSupervisorStandIn.h"

int main(int argc, char** argv) {
  std::string address = "127.0.0.1", domain;
  int port = 0;
  struct Rule {
    int request;
    zxtest::Answer answer;
  };
  std::vector<Rule> rules;
  for (int i = 1; i + 1 < argc; i += 2) {
    const char* opt = argv[i];
    const char* val = argv[i + 1];
    if (!std::strcmp(opt, "--address")) {
      address = val;
    } else if (!std::strcmp(opt, "--port")) {
      port = std::atoi(val);
    } else if (!std::strcmp(opt, "--domain")) {
      domain = val;
    } else if (!std::strcmp(opt, "--answer")) {
      const char* eq = std::strchr(val, '=');
      if (!eq) return 2;
      rules.push_back({std::atoi(val), zxtest::Answer::reply(std::atoi(eq + 1))});
    } else if (!std::strcmp(opt, "--reject")) {
      rules.push_back({std::atoi(val), zxtest::Answer::reply(5)});
    } else if (!std::strcmp(opt, "--silent")) {
      rules.push_back({std::atoi(val), zxtest::Answer::of(zxtest::Answer::kSilent)});
    } else {
      std::fprintf(stderr, "zx_supervisor_standin: unknown option %s\n", opt);
      return 2;
    }
  }
  zxtest::SupervisorStandIn supe(address.c_str(), port);
  if (!supe.ok()) {
    std::fprintf(stderr, "zx_supervisor_standin: cannot listen on %s:%d\n", address.c_str(), port);
    return 1;
  }
  for (const Rule& r : rules) supe.on(r.request, r.answer);
  supe.domain(domain);
  supe.onRecord([](const zxtest::Request& r) {
    std::printf("%s %d %d %s %s\n", r.udp ? "udp" : "tcp", r.tag, r.contenttype,
                r.user.empty() ? "-" : r.user.c_str(),
                r.kilndomain.empty() ? "-" : r.kilndomain.c_str());
    std::fflush(stdout);
  });
  std::printf("port %d\n", supe.port());
  std::fflush(stdout);
  char buf[256];
  while (read(0, buf, sizeof buf) > 0) {
  }
  supe.stop();
  return 0;
}
