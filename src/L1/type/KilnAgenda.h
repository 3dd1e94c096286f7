#pragma once

#include <QDataStream>
#include <QList>
#include <atomic>
#include <memory>

#include "type/KilnWork.h"

namespace type {

// A job's agenda items. Records read from the data stream (the lists' pushed jobs) hold them
// packed: the streamed fields only, each text once per agenda and shared with other records
// (SharedTexts), a frame result as its directory and its file name. The items as KilnWork
// values are made on the first read that needs them and kept; a change unpacks them for good.
// Reading is safe on several threads at once; changing is not, as with any list.
class KilnAgenda {
 public:
  KilnAgenda() = default;
  KilnAgenda(QList<KilnWork> works);  // NOLINT: an agenda is a list of works
  KilnAgenda(std::initializer_list<KilnWork> works) : _works(works) {}
  KilnAgenda(const KilnAgenda& other);
  KilnAgenda(KilnAgenda&& other) noexcept;
  KilnAgenda& operator=(const KilnAgenda& other);
  KilnAgenda& operator=(KilnAgenda&& other) noexcept;
  ~KilnAgenda();

  // The items, unpacked once.
  const QList<KilnWork>& works() const;
  operator const QList<KilnWork>&() const { return works(); }  // NOLINT
  qsizetype size() const;
  qsizetype length() const { return size(); }
  bool isEmpty() const { return size() == 0; }
  QList<KilnWork>::const_iterator begin() const { return works().cbegin(); }
  QList<KilnWork>::const_iterator end() const { return works().cend(); }
  const KilnWork& at(qsizetype i) const { return works().at(i); }
  const KilnWork& operator[](qsizetype i) const { return works()[i]; }
  const KilnWork& first() const { return works().first(); }
  const KilnWork& last() const { return works().last(); }

  // The items to change: the packed form is dropped.
  QList<KilnWork>& edit();
  KilnWork& operator[](qsizetype i) { return edit()[i]; }
  void reserve(qsizetype size) { edit().reserve(size); }
  void append(const KilnWork& work) { edit().append(work); }
  void append(KilnWork&& work) { edit().append(std::move(work)); }
  void resize(qsizetype size) { edit().resize(size); }
  void removeLast() { edit().removeLast(); }
  void clear();
  void detach() { edit().detach(); }

  // Packs the items (as the stream would give them: fields not on the stream are dropped).
  void pack();
  bool isPacked() const { return bool(_packed); }

  bool operator==(const KilnAgenda& other) const { return works() == other.works(); }

  struct Packed;

 private:
  friend void readAgenda(QDataStream& stream, KilnAgenda& agenda);
  friend void writeAgenda(QDataStream& stream, const KilnAgenda& agenda);

  std::shared_ptr<const Packed> _packed;
  // Valid when _packed is null or _unpacked is set.
  mutable QList<KilnWork> _works;
  mutable std::atomic<bool> _unpacked{false};
};

// The agenda's data-stream form: the list of its KilnWork forms. The reader packs what it reads.
void readAgenda(QDataStream& stream, KilnAgenda& agenda);
void writeAgenda(QDataStream& stream, const KilnAgenda& agenda);
inline QDataStream& operator>>(QDataStream& stream, KilnAgenda& agenda) {
  readAgenda(stream, agenda);
  return stream;
}
inline QDataStream& operator<<(QDataStream& stream, const KilnAgenda& agenda) {
  writeAgenda(stream, agenda);
  return stream;
}

}  // namespace type
