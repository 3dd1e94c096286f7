// The supervisor stand-in as a program, for tests that run the library in another process:
//
//   zx_supervisor_standin [--address A] [--port N] [--domain D] [--answer REQ=REPLY]...
//                         [--reject REQ] [--silent REQ] [--show]
//                         [--echo REQ=REPLY] [--replay REQ=FROM] [--result REQ=REPLY]
//                         [--error REQ=CODE] [--delay REQ=MS]
//                         [--content REQ=REPLY:CLASS:FILE]...
//
// Prints "port N" once it listens, then one line per request it records
// ("tcp|udp TAG CONTENTTYPE USER KILNDOMAIN"), and stops when its standard input closes.
// --show adds after each request line "xml HEX": the request's content in the XML pack
// encoding, as hexadecimal bytes ("xml -" without content).
// --echo answers with the request's own content; --replay with tag 1 and the content of the
// latest request of tag FROM (job lists: the jobs of every such request); --result with a result
// holding the job and work ids of the request's command; --error with tag 4 and an error of that
// code; --delay holds a request's answer back.
// --content answers with a record of the class CLASS (ZxWork ...) read from the XML pack text in
// FILE; given again for the same request, the answers come in turn and the last repeats.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "ZxApiRequest.h"
#include "ZxCommand.h"
#include "ZxError.h"
#include "ZxJob.h"
#include "ZxResult.h"
#include "ZxSupervisorStandIn.h"

namespace {

// A fresh copy of a request's content, decoded again from the bytes it arrived in.
ZxPack* contentOf(const zxtest::Request& r) {
  ZxMessage m;
  m.unpack(r.packed.data(), static_cast<int>(r.packed.size()));
  ZxPack* c = m.content();
  m.release();
  return c;
}

std::string xmlHex(const zxtest::Request& r) {
  if (!r.content) return "-";
  std::unique_ptr<ZxPack> c(contentOf(r));
  if (!c || !c->packXML()) return "-";
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(c->packContents());
  for (int i = 0; i < c->packSize(); ++i) {
    hex += digits[p[i] >> 4];
    hex += digits[p[i] & 15];
  }
  return hex;
}

// The content of the latest of the requests; job lists hold the jobs of all of them, in order.
ZxPack* replayOf(const std::vector<zxtest::Request>& kept) {
  if (kept.empty()) return nullptr;
  ZxPack* last = contentOf(kept.back());
  auto* jobs = dynamic_cast<ZxJobList*>(last);
  if (!jobs) return last;
  auto* all = new ZxJobList;
  for (size_t i = 0; i + 1 < kept.size(); ++i) {
    std::unique_ptr<ZxPack> c(kept[i].content ? contentOf(kept[i]) : nullptr);
    if (auto* some = dynamic_cast<ZxJobList*>(c.get())) ZxApiRequest::moveItems(*some, *all);
  }
  ZxApiRequest::moveItems(*jobs, *all);
  delete last;
  return all;
}

// A result naming the job and work ids of a command request.
ZxPack* resultOf(const zxtest::Request& r) {
  auto* result = new ZxResult;
  std::unique_ptr<ZxPack> c(contentOf(r));
  if (auto* command = dynamic_cast<ZxCommand*>(c.get())) {
    for (int i = 0; i < command->jobids().length(); ++i)
      result->jobids().append(new ZxJobId(*command->jobids().get(i)));
    for (int i = 0; i < command->workids().length(); ++i)
      result->workids().append(new ZxWorkId(*command->workids().get(i)));
  }
  return result;
}

// An answer with a record of the class read from an XML pack file; false when the option is
// malformed or the file cannot be read.
bool contentAnswer(const char* option, int& request, zxtest::Answer& answer) {
  int reply = 0, used = 0;
  char cls[64] = {0};
  if (std::sscanf(option, "%d=%d:%63[^:]:%n", &request, &reply, cls, &used) != 3 || !used)
    return false;
  const ZxTypeInfo* info = zxTypeInfo(cls);
  std::ifstream in(option + used, std::ios::binary);
  if (!info || !info->content || !in) {
    std::fprintf(stderr, "zx_supervisor_standin: bad --content %s\n", option);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto xml = std::make_shared<std::string>(text.str());
  int type = info->id;
  answer = zxtest::Answer::reply(reply, [xml, type]() -> ZxPack* {
    ZxPack* content = ZxMessage::mapobj(type);
    if (content) content->unpackXML(xml->data(), static_cast<int>(xml->size()));
    return content;
  });
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string address = "127.0.0.1", domain;
  int port = 0;
  struct Rule {
    int request;
    zxtest::Answer answer;
  };
  std::vector<Rule> rules;
  bool show = false;
  // Answers made from the request: how, the reply tag (or code) and a delay.
  enum Make { kEcho, kReplay, kResult, kError };
  struct Made {
    Make make;
    int value;
  };
  std::map<int, Made> made;
  std::map<int, int> delays;
  std::map<int, std::vector<zxtest::Answer>> sequences;
  zxtest::SupervisorStandIn* standin = nullptr;
  for (int i = 1; i < argc; i += 2) {
    const char* opt = argv[i];
    if (!std::strcmp(opt, "--show")) {
      show = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) break;
    const char* val = argv[i + 1];
    const char* eq = std::strchr(val, '=');
    int request = std::atoi(val), value = eq ? std::atoi(eq + 1) : 0;
    if (!std::strcmp(opt, "--content")) {
      zxtest::Answer answer;
      if (!contentAnswer(val, request, answer)) return 2;
      sequences[request].push_back(answer);
    } else if (!std::strcmp(opt, "--echo")) {
      made[request] = {kEcho, value};
    } else if (!std::strcmp(opt, "--replay")) {
      made[request] = {kReplay, value};
    } else if (!std::strcmp(opt, "--result")) {
      made[request] = {kResult, value};
    } else if (!std::strcmp(opt, "--error")) {
      made[request] = {kError, value};
    } else if (!std::strcmp(opt, "--delay")) {
      delays[request] = value;
    } else if (!std::strcmp(opt, "--address")) {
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
  standin = &supe;
  for (Rule& r : rules) {
    if (delays.count(r.request)) r.answer.delayMs = delays[r.request];
    supe.on(r.request, r.answer);
  }
  for (const auto& [request, how] : made) {
    int delay = delays.count(request) ? delays[request] : 0;
    Made m = how;
    supe.on(request, zxtest::Answer::computed([m, delay, standin](const zxtest::Request& r) {
              zxtest::Answer a;
              switch (m.make) {
                case kEcho:
                  a = zxtest::Answer::reply(m.value, [r] { return contentOf(r); });
                  break;
                case kReplay: {
                  std::vector<zxtest::Request> kept;
                  for (const zxtest::Request& q : standin->requests())
                    if (!q.udp && q.tag == m.value) kept.push_back(q);
                  a = zxtest::Answer::reply(1, [kept]() -> ZxPack* { return replayOf(kept); });
                  break;
                }
                case kResult:
                  a = zxtest::Answer::reply(m.value, [r] { return resultOf(r); });
                  break;
                case kError: {
                  int code = m.value;
                  a = zxtest::Answer::reply(4, [code] { return new ZxError(code); });
                  break;
                }
              }
              a.delayMs = delay;
              return a;
            }));
  }
  for (const auto& [request, delay] : delays)
    if (!made.count(request) && std::none_of(rules.begin(), rules.end(),
                                             [&](const Rule& r) { return r.request == request; }))
      supe.on(request, zxtest::Answer::reply(-1, nullptr, delay));
  for (auto& [request, answers] : sequences) supe.sequence(request, answers);
  supe.domain(domain);
  supe.onRecord([show](const zxtest::Request& r) {
    std::printf("%s %d %d %s %s\n", r.udp ? "udp" : "tcp", r.tag, r.contenttype,
                r.user.empty() ? "-" : r.user.c_str(),
                r.kilndomain.empty() ? "-" : r.kilndomain.c_str());
    if (show) std::printf("xml %s\n", xmlHex(r).c_str());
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
