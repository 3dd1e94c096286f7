#pragma once

// A supervisor's answer to job log requests for the stand-in: every source log's bytes from the
// command's "pos", at most `step` bytes each (0: as many as the command's "len" asks for), so a
// chunked fetch takes as many requests as the data needs.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ZxCommand.h"
#include "ZxFilter.h"
#include "ZxLogList.h"
#include "ZxSupervisorStandIn.h"

namespace zxtest {

struct LogSource {
  int job = 0;
  int sub = 0;
  // The bytes from pos, at most len of them (none past the end).
  std::function<std::string(int pos, int len)> bytes;
};

inline LogSource textLog(int job, int sub, std::string text) {
  return {job, sub, [text](int pos, int len) {
            if (pos < 0 || pos >= static_cast<int>(text.size())) return std::string();
            return text.substr(static_cast<size_t>(pos), static_cast<size_t>(len));
          }};
}

// The first field of the command's last filter of that name as a number, or `absent`.
inline int filterNumber(const ZxCommand& command, const char* name, int absent) {
  int v = absent;
  for (int i = 0; i < command.filters().length(); ++i) {
    const ZxFilter* f = command.filters().get(i);
    if (f && f->name() == name && f->fields().length() > 0)
      v = f->fields().get(0)->value().integervalue();
  }
  return v;
}

inline Answer logSlices(std::vector<LogSource> sources, int step = 0) {
  return Answer::computed([sources, step](const Request& q) {
    auto* command = dynamic_cast<const ZxCommand*>(q.content.get());
    int pos = command ? filterNumber(*command, "pos", 0) : 0;
    int len = step > 0 ? step : (command ? filterNumber(*command, "len", 0) : 0);
    return Answer::reply(1, [sources, pos, len] {
      auto* list = new ZxLogList;
      for (const LogSource& s : sources) {
        auto* log = new ZxLog;
        log->jobid(s.job);
        log->subid(s.sub);
        std::string b = s.bytes(pos, len);
        log->data(b.data(), static_cast<int>(b.size()));
        list->append(log);
      }
      return list;
    });
  });
}

}  // namespace zxtest
