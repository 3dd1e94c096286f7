#pragma once

#include <QString>
#include <QStringList>

namespace util {

// The end of a log file as a log pane shows it.
struct LogTail {
  bool exists = false;  // false: the file could not be opened
  QStringList lines;
  int offset = 0;  // number of the first kept line, counted from 0
};

// The file's text decoded as UTF-8 and split at "\n" (empty parts kept, a carriage return
// before the break dropped); with lastLines at least 1 only the last that many, the offset
// being the number of lines dropped. Breaks are counted in blocks from the end and only the
// kept lines are decoded, so a long log costs one counting pass and a short read. Runs on any
// thread.
LogTail readLogTail(const QString& path, int lastLines);

}  // namespace util
