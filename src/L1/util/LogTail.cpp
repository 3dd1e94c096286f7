#include "util/LogTail.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace util {

namespace {

constexpr qint64 blockBytes = 1 << 20;

// Line breaks in the bytes, sixteen at a time where the processor allows: counting them is
// all the work on the part of a long log that is not shown.
qint64 countBreaks(const char* data, size_t length) {
  qint64 breaks = 0;
  size_t i = 0;
#ifdef __SSE2__
  const __m128i newline = _mm_set1_epi8('\n');
  for (; i + 16 <= length; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    breaks += __builtin_popcount(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline))));
  }
#endif
  return breaks + std::count(data + i, data + length, '\n');
}

QStringList decodeLines(const QByteArray& bytes) {
  QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return lines;
}

}  // namespace

LogTail readLogTail(const QString& path, int lastLines) {
  LogTail tail;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return tail;
  tail.exists = true;
  if (lastLines < 1) {
    tail.lines = decodeLines(file.readAll());
    return tail;
  }
  // From the end: the break that ends the last dropped line, then every break before it.
  std::vector<char> block(static_cast<size_t>(blockBytes));
  qint64 breaks = 0;
  qint64 keptFrom = -1;
  for (qint64 end = file.size(); end > 0;) {
    const qint64 begin = std::max<qint64>(0, end - blockBytes);
    if (!file.seek(begin) || file.read(block.data(), end - begin) != end - begin) break;
    const char* data = block.data();
    size_t length = static_cast<size_t>(end - begin);
    if (keptFrom < 0) {
      while (length > 0) {
        const void* found = memrchr(data, '\n', length);
        if (!found) {
          length = 0;
          break;
        }
        length = static_cast<size_t>(static_cast<const char*>(found) - data);
        if (++breaks == lastLines) {
          keptFrom = begin + static_cast<qint64>(length) + 1;
          break;
        }
      }
    }
    breaks += countBreaks(data, length);
    end = begin;
  }
  if (keptFrom < 0) {
    file.seek(0);
    tail.lines = decodeLines(file.readAll());
    return tail;
  }
  file.seek(keptFrom);
  tail.lines = decodeLines(file.readAll());
  tail.offset = static_cast<int>(breaks + 1 - lastLines);
  return tail;
}

}  // namespace util
