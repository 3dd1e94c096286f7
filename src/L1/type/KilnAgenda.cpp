/*
 * Holds agenda items in one of three states: a plain list, packed, or packed with the unpacked
 * list kept beside it. readAgenda and pack build the packed form through TextTable, which turns
 * texts into places in one table. works() makes the list from it on demand, while edit() and
 * clear() go back to the plain list. _packed and _unpacked together tell whether _works may be
 * read, so code that changes one of the three must keep the others in step.
 */
#include "type/KilnAgenda.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <vector>

#include "type/SharedTexts.h"
#include "type/stream/DataStream.h"

namespace type {

// A work's streamed fields, its texts as places in the agenda's table.
struct PackedWork {
  QDateTime timeStart;
  QDateTime timeComplete;
  qint32 id = 0;
  qint32 subId = 0;
  quint32 name = 0;
  quint32 host = 0;
  quint32 data = 0;
  quint32 status = 0;
  // The result up to its last slash and after it; no directory (0) for a result without one.
  quint32 resultDirectory = 0;
  quint32 resultFile = 0;
  bool done = false;
  bool complete = false;
};

struct KilnAgenda::Packed {
  QList<QString> texts{QString()};  // the null text first
  std::vector<PackedWork> works;
};

namespace {

// Fills a packed agenda's table: each distinct text once, shared with other records.
class TextTable {
 public:
  explicit TextTable(QList<QString>& texts) : _texts(texts) {}

  // Gives the text's place, adding the text when it is new: null, a, b, a yield 0, 1, 2, 1. Null
  // is answered before the lookup because QString compares null and empty as equal; an empty text
  // that is not null gets a place of its own.
  quint32 place(const QString& text) {
    if (text.isNull()) return 0;
    const auto found = _places.constFind(text);
    if (found != _places.cend()) return *found;
    QString own(text.constData(), text.size());  // not the caller's reused buffer
    SharedTexts::share(own);
    const auto at = quint32(_texts.size());
    _texts.append(own);
    _places.insert(std::move(own), at);
    return at;
  }

  void placeResult(const QString& result, PackedWork& work) {
    // The directory keeps its slash, so /r/f.1 becomes /r/ and f.1, and joining the two gives the
    // result back. It is therefore never empty and its place never 0, the value resultOf takes for
    // no directory.
    const qsizetype slash = result.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
      work.resultDirectory = 0;
      work.resultFile = place(result);
      return;
    }
    work.resultDirectory = place(result.first(slash + 1));
    work.resultFile = place(result.sliced(slash + 1));
  }

 private:
  QList<QString>& _texts;
  QHash<QString, quint32> _places;
};

QString resultOf(const KilnAgenda::Packed& packed, const PackedWork& work) {
  const QString& file = packed.texts[work.resultFile];
  if (work.resultDirectory == 0) return file;
  return packed.texts[work.resultDirectory] + file;
}

KilnWork unpacked(const KilnAgenda::Packed& packed, const PackedWork& work) {
  KilnWork out;
  out.name = packed.texts[work.name];
  out.host = packed.texts[work.host];
  out.data = packed.texts[work.data];
  out.result = resultOf(packed, work);
  out.status = packed.texts[work.status];
  out.timeStart = work.timeStart;
  out.timeComplete = work.timeComplete;
  out.id = work.id;
  out.subId = work.subId;
  out.done = work.done;
  out.complete = work.complete;
  return out;
}

QList<KilnWork> unpackedAll(const KilnAgenda::Packed& packed) {
  QList<KilnWork> works;
  works.reserve(qsizetype(packed.works.size()));
  for (const PackedWork& work : packed.works) works.append(unpacked(packed, work));
  return works;
}

// Unpacking is rare (the items of a selected job); one lock serves every agenda.
QBasicMutex unpackLock;

}  // namespace

KilnAgenda::KilnAgenda(QList<KilnWork> works) : _works(std::move(works)) {}

KilnAgenda::KilnAgenda(const KilnAgenda& other) : _packed(other._packed) {
  // The packed form is not changed once installed, so copies share it. The list is read only when
  // the flag says it is complete, as another thread may be filling it; otherwise the copy stays
  // packed and unpacks for itself.
  if (!_packed || other._unpacked.load(std::memory_order_acquire)) {
    _works = other._works;
    _unpacked.store(bool(_packed), std::memory_order_relaxed);
  }
}

// Taking the flag with exchange leaves the source without a packed form and with the flag cleared,
// which makes it a plain, empty agenda.
KilnAgenda::KilnAgenda(KilnAgenda&& other) noexcept
    : _packed(std::move(other._packed)),
      _works(std::move(other._works)),
      _unpacked(other._unpacked.exchange(false)) {}

KilnAgenda& KilnAgenda::operator=(const KilnAgenda& other) {
  if (this != &other) *this = KilnAgenda(other);
  return *this;
}

KilnAgenda& KilnAgenda::operator=(KilnAgenda&& other) noexcept {
  _packed = std::move(other._packed);
  _works = std::move(other._works);
  _unpacked.store(other._unpacked.exchange(false), std::memory_order_release);
  return *this;
}

KilnAgenda::~KilnAgenda() = default;

const QList<KilnWork>& KilnAgenda::works() const {
  if (!_packed || _unpacked.load(std::memory_order_acquire)) return _works;
  const QMutexLocker locker(&unpackLock);
  // Tested again under the lock, since another thread may have unpacked while this one waited. The
  // flag is set after the list is filled, with release order, so a reader that sees it without
  // taking the lock also sees the whole list.
  if (!_unpacked.load(std::memory_order_relaxed)) {
    _works = unpackedAll(*_packed);
    _unpacked.store(true, std::memory_order_release);
  }
  return _works;
}

qsizetype KilnAgenda::size() const {
  if (_packed && !_unpacked.load(std::memory_order_acquire))
    return qsizetype(_packed->works.size());
  return _works.size();
}

QList<KilnWork>& KilnAgenda::edit() {
  // The items must be made before the packed form goes, as they are made from it. The flag can be
  // cleared afterwards because _works counts as valid whenever _packed is null.
  works();
  _packed.reset();
  _unpacked.store(false, std::memory_order_release);
  return _works;
}

void KilnAgenda::clear() {
  _packed.reset();
  _works.clear();
  _unpacked.store(false, std::memory_order_release);
}

void KilnAgenda::pack() {
  // An agenda that already has a packed form keeps it, along with any list unpacked from it.
  if (_packed) return;
  auto packed = std::make_shared<Packed>();
  TextTable table(packed->texts);
  packed->works.reserve(size_t(_works.size()));
  for (const KilnWork& work : std::as_const(_works)) {
    PackedWork& out = packed->works.emplace_back();
    out.name = table.place(work.name);
    out.host = table.place(work.host);
    out.data = table.place(work.data);
    table.placeResult(work.result, out);
    out.status = table.place(work.status);
    out.timeStart = work.timeStart;
    out.timeComplete = work.timeComplete;
    out.id = work.id;
    out.subId = work.subId;
    out.done = work.done;
    out.complete = work.complete;
  }
  packed->texts.squeeze();
  _works = QList<KilnWork>();
  _packed = std::move(packed);
  _unpacked.store(false, std::memory_order_release);
}

void readAgenda(QDataStream& stream, KilnAgenda& agenda) {
  // The least a work takes: five texts, two date-times, two numbers, two flags.
  constexpr qint64 workBytes = 5 * 4 + 2 * stream::minBytes<QDateTime>() + 2 * 4 + 2;
  qint64 count = 0;
  if (!stream::readCount(stream, count, workBytes)) return;
  auto packed = std::make_shared<KilnAgenda::Packed>();
  TextTable table(packed->texts);
  packed->works.reserve(size_t(count));
  QString text;  // one buffer for every text read
  const auto place = [&](quint32& at) {
    if (stream::readReusing(stream, text)) at = table.place(text);
  };
  for (qint64 i = 0; i < count; ++i) {
    PackedWork& work = packed->works.emplace_back();
    place(work.name);
    place(work.host);
    place(work.data);
    if (stream::readReusing(stream, text)) {
      if (text.isNull()) {
        work.resultFile = 0;
      } else {
        table.placeResult(text, work);
      }
    }
    place(work.status);
    stream::readAll(stream, work.timeStart, work.timeComplete, work.id, work.subId, work.done,
                    work.complete);
    // Returns before the agenda is touched: the new form is installed after the loop, so a failed
    // read keeps the former items.
    if (stream.status() != QDataStream::Ok) return;
  }
  packed->texts.squeeze();
  agenda._packed = std::move(packed);
  agenda._works = QList<KilnWork>();
  agenda._unpacked.store(false, std::memory_order_release);
}

void writeAgenda(QDataStream& stream, const KilnAgenda& agenda) {
  if (!agenda._packed || agenda._unpacked.load(std::memory_order_acquire)) {
    stream::write(stream, agenda.works());
    return;
  }
  const KilnAgenda::Packed& packed = *agenda._packed;
  // The count and the field order must match what readAgenda reads and what the list branch above
  // writes, since the reader cannot tell which branch was taken.
  stream::writeCount(stream, qint64(packed.works.size()));
  for (const PackedWork& work : packed.works) {
    stream::writeAll(stream, packed.texts[work.name], packed.texts[work.host],
                     packed.texts[work.data], resultOf(packed, work), packed.texts[work.status],
                     work.timeStart, work.timeComplete, work.id, work.subId, work.done,
                     work.complete);
  }
}

}  // namespace type
