// The heap the job list holds follows the list: a big list replaced by a small one gives its
// memory back, as the allocator counts the bytes in use.
#include <gtest/gtest.h>
#include <malloc.h>
#include <cstddef>
#ifdef __SANITIZE_ADDRESS__
// The sanitizer runtime's own count of the bytes its allocator has handed out and not taken back.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <QCoreApplication>

#include "ListRows.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "model/KilnItemModel.h"
#include "model/LevelOrderFunctions.h"
#include "type/NetworkMessage.h"

namespace list_heap_test {
namespace {

// Under the address sanitizer its own allocator serves every allocation and keeps the books.
double heapInUse() {
#ifdef __SANITIZE_ADDRESS__
  return double(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 m = mallinfo2();
  return double(m.uordblks) + double(m.hblkhd);
#endif
}

// Jobs as the proxy service pushes them, in messages of 1000: frames with hosts, results and
// statuses that many jobs repeat.
QList<QByteArray> pushedJobs(int first, int count, int frames) {
  QList<QByteArray> messages;
  const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
  for (int from = first; from < first + count; from += 1000) {
    type::NetworkMessage message;
    for (int id = from; id < std::min(from + 1000, first + count); ++id) {
      const QString user = QStringLiteral("user%1").arg(id % 40);
      type::KilnItemData row = listrows::job(id, user, id % 3 ? "running" : "complete");
      auto* job = row.element->asJob();
      for (int f = 1; f <= frames; ++f) {
        type::KilnWork work;
        work.name = QString::number(f);
        work.host = QStringLiteral("node%1").arg((id + f) % 20);
        work.status = QStringLiteral("complete");
        work.result = QStringLiteral("exit 0 (outputPaths=/out/%1/%2.exr)").arg(id).arg(f);
        work.timeStart = start.addSecs(f);
        work.timeComplete = start.addSecs(2 * f);
        job->agenda.append(work);
      }
      message.updates.insert(QString::number(id), row);
    }
    messages.append(type::toPushed(message));
  }
  return messages;
}

// A job list dock's two models, fed and emptied as the dock feeds and empties them.
struct JobList {
  JobList() {
    tree.addLevel(listrows::columnKey(7), model::defaultLevelOrderFunction());
    tree.addLevel(listrows::columnKey(3), model::defaultLevelOrderFunction());
    tree.setSourceModel(&flat);
    tree.reset();
  }
  void push(const QList<QByteArray>& messages) {
    for (const QByteArray& bytes : messages) {
      type::NetworkMessage message;
      ASSERT_TRUE(type::fromPushed(bytes, message));
      const type::UpdateDetail detail(message.updates);
      tree.update(detail);
      flat.update(detail);
    }
  }
  // Many ids at once: the dock rebuilds the tree rather than removing row by row.
  void remove(const QList<QVariant>& ids) {
    flat.removeIds(ids);
    tree.build();
  }
  // What the tree indexes on the pool and what the event loop finishes.
  void settle() {
    tree.itemsOf(QStringLiteral("1"));
    tree.checkLastUpdates({{QStringLiteral("1"), 0}});
    QCoreApplication::processEvents();
  }
  model::KilnItemModel flat{listrows::jobColumns()};
  model::KilnItemCustomTreeProxyModel tree;
};

TEST(ListHeap, ABigListReplacedByASmallOneGivesItsHeapBack) {
  JobList list;
  list.push(pushedJobs(1, 100, 10));
  list.settle();
  const double before = heapInUse();

  constexpr int big = 100000;
  list.push(pushedJobs(101, big, 2));
  list.settle();
  ASSERT_EQ(list.flat.rowCount(), 100 + big);
  // The big list is a real weight, or the comparison below shows nothing.
  ASSERT_GT(heapInUse() - before, 50e6);

  {
    QList<QVariant> all;
    for (int id = 1; id <= 100 + big; ++id) all.append(id);
    list.remove(all);
  }
  list.push(pushedJobs(100 + big + 1, 100, 10));
  list.settle();
  ASSERT_EQ(list.flat.rowCount(), 100);
  ASSERT_EQ(list.tree.itemsOf(QString::number(100 + big + 1)).size(), 1);

  EXPECT_LE(heapInUse(), before * 1.1) << "before the big list: " << before;
}

}  // namespace
}  // namespace list_heap_test
