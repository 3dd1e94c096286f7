// The worker configuration table: its form, a worker whose daemon is down (one row, nothing
// asked), options sorted whatever order the worker sends, rows 10 px taller, the request's own
// time-out, surplus rows, failures and an overtaken read, against the simulated farm.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSemaphore>
#include <QTableWidget>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>
#include <atomic>

#include "KilnFarmTest.h"
#include "ZxConfig.h"
#include "type/KilnWorker.h"
#include "ui/widget/HostConfigurationWidget.h"
#include "zxquery.h"
#include "zxsettings.h"

namespace {

using ui::widget::HostConfigurationWidget;

// Decoding goes by the string's own length, not by a terminator, and a null value() is replaced by
// "" before it reaches fromUtf8.
QString fromZx(const ZxString& s) {
  return QString::fromUtf8(s.value() ? s.value() : "", s.length());
}

std::shared_ptr<type::KilnWorker> worker(const QString& name, const QString& state) {
  auto w = std::make_shared<type::KilnWorker>();
  w->name = name;
  w->state = state;
  return w;
}

// A cell without an item reads as "<empty>", which keeps it apart from an item whose text is
// blank. There is one entry per row, so an index in the result is also a row number in the table.
QStringList column(const QTableWidget* table, int col) {
  QStringList cells;
  for (int r = 0; r < table->rowCount(); ++r)
    cells << (table->item(r, col) ? table->item(r, col)->text() : QStringLiteral("<empty>"));
  return cells;
}

// Gives each test a widget whose reads go to the simulated farm, and records what those reads saw.
// The read function captures the fixture and not the widget, so a read may outlive the widget of
// its test but must end before the fixture does.
class GuiHostConfigurationWidget : public kilntest::FarmTest {
 protected:
  // Reads still under way use this fixture's farm.
  void TearDown() override {
    // The pool has to finish before the base class takes the farm down. The events processed next
    // deliver whatever the last reads posted to this thread.
    QThreadPool::globalInstance()->waitForDone(60000);
    QCoreApplication::processEvents();
    FarmTest::TearDown();
  }

  // Workers are reached at their loopback addresses rather than by name; a name the farm does
  // not know gets a made-up set, in the order given.
  void useFarm(HostConfigurationWidget& widget) {
    // The counter goes up before the gate is tried, so a test can see that a read has begun even
    // while that read is held. The time-out is noted here because this is where the request's own
    // value is in force.
    widget.setConfigRead([this](const QString& name, ZxConfig& config) {
      reads.fetch_add(1);
      timeoutSeen = _zx_request_timeout();
      if (gate && name == gated) gate->acquire();
      for (int i = 0; i < farm->workerCount(); ++i)
        if (fromZx(farm->workerName(i)) == name)
          return bool(zxworkerconfig(farm->workerAddress(i).stringvalue(), config));
      // Of the names the farm lacks, only "small" succeeds; another name counts as a failed read.
      // Its four options come unsorted, and the one called "empty" has an empty value.
      if (name != "small") return false;
      for (const std::string option : {"zeta", "Alpha", "beta", "empty"})
        config.option(ZxString(option.c_str()),
                      ZxString(option == "empty" ? "" : (option + "-value").c_str()));
      return true;
    });
  }
  QTableWidget* table(HostConfigurationWidget& widget) {
    return widget.form().hostConfigurationTable;
  }
  bool waitRows(HostConfigurationWidget& widget, int rows) {
    return QTest::qWaitFor(
        [&] { return table(widget)->rowCount() == rows && table(widget)->item(rows - 1, 0); },
        30000);
  }

  // Written by the reads and polled by the test, hence atomic.
  std::atomic<int> reads{0};
  std::atomic<int> timeoutSeen{0};
  // While this is null no read is held. Once set, only reads of the worker named in gated wait on
  // it, so both must be in place before that worker is given to the widget.
  std::unique_ptr<QSemaphore> gate;
  QString gated;
};

TEST_F(GuiHostConfigurationWidget, FormOfTheTable) {
  HostConfigurationWidget widget;
  EXPECT_EQ(widget.objectName(), "HostConfigurationWidget");
  EXPECT_EQ(widget.windowTitle(), "Form");
  EXPECT_EQ(widget.size(), QSize(669, 595));
  const QTableWidget* t = widget.findChild<QTableWidget*>("hostConfigurationTable");
  ASSERT_EQ(t, widget.form().hostConfigurationTable);
  EXPECT_EQ(t->columnCount(), 2);
  EXPECT_EQ(t->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(t->tabKeyNavigation());
  EXPECT_FALSE(t->showDropIndicator());
  EXPECT_FALSE(t->dragDropOverwriteMode());
  EXPECT_EQ(t->selectionMode(), QAbstractItemView::ContiguousSelection);
  EXPECT_FALSE(t->showGrid());
  EXPECT_FALSE(t->horizontalHeader()->isVisible());
  EXPECT_FALSE(t->verticalHeader()->isVisible());
  EXPECT_EQ(t->horizontalHeader()->defaultSectionSize(), 150);
  EXPECT_TRUE(t->horizontalHeader()->stretchLastSection());
}

TEST_F(GuiHostConfigurationWidget, WorkerNotActiveGivesOneRowAndNoRequest) {
  HostConfigurationWidget widget;
  useFarm(widget);
  // "Active" is in the list because the state is matched with its case: only the lower-case word
  // counts as active.
  for (const char* state : {"down", "Active", "offline", ""}) {
    widget.setWorker(worker("sim-w01", state));
    ASSERT_EQ(table(widget)->rowCount(), 1) << state;
    EXPECT_EQ(table(widget)->item(0, 0)->text(), "Could not connect to worker.");
    EXPECT_EQ(table(widget)->item(0, 1), nullptr);
  }
  // Runs the event loop briefly so that a read started by mistake would have time to show in the
  // counter.
  QTest::qWait(20);
  EXPECT_EQ(reads.load(), 0);
}

TEST_F(GuiHostConfigurationWidget, OptionsSortedRowsTallerWithTheirOwnTimeOut) {
  // A value unlike the 5000 expected inside the read, so the two checks further down can tell the
  // request's time-out from the process-wide one.
  zxsettimeout(1234);
  HostConfigurationWidget widget;
  useFarm(widget);
  widget.show();
  // The worker lists name an active worker after its slots.
  for (const char* state : {"active", "idle", "running", "locked"}) {
    // The event loop does not run between this call and the check, so the message must be set by
    // setWorker itself. Each pass also overtakes the read of the pass before.
    widget.setWorker(worker("sim-w02", state));
    EXPECT_EQ(table(widget)->item(0, 0)->text(), "Connecting to worker...") << state;
  }
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return column(table(widget), 0).contains("worker_hostname"); }, 30000));
  QTableWidget* t = table(widget);
  const QStringList names = column(t, 0);
  // QString's operator< compares code units, so capitals come before small letters: "Alpha" sorts
  // ahead of "beta".
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(names, sorted) << "the farm sends them unsorted";
  EXPECT_GT(names.size(), 30);
  EXPECT_EQ(t->item(names.indexOf("worker_hostname"), 1)->text(), "sim-w02");
  EXPECT_EQ(t->item(names.indexOf("worker_flight_check_path"), 1), nullptr) << "empty value";
  // Taller than resizeRowsToContents makes them: the larger of content and header hint.
  for (int r = 0; r < t->rowCount(); ++r) {
    // QTableView makes sizeHintForRow protected while the base class has it public, so the cast
    // makes the call possible; being virtual, it still runs the table's version. With a content
    // hint of 20 and a header hint of 24, the row must be 34 high.
    const int natural = std::max(static_cast<QAbstractItemView*>(t)->sizeHintForRow(r),
                                 t->verticalHeader()->sectionSizeHint(r));
    EXPECT_EQ(t->rowHeight(r), natural + 10) << r;
  }
  EXPECT_EQ(timeoutSeen.load(), 5000);
  EXPECT_EQ(zxgettimeout(), 1234) << "the process-wide time-out is left alone";

  const int many = t->rowCount();
  widget.setWorker(worker("small", "active"));
  // Waits for the first sorted name, since the row count does not change here and so cannot show
  // that the new options have arrived.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return t->item(0, 0) && t->item(0, 0)->text() == "Alpha"; }, 30000));
  EXPECT_EQ(t->rowCount(), many) << "surplus rows stay, emptied";
  // Four options fill rows 0 to 3, and the fifth entry is the first surplus row, which has lost
  // its item.
  EXPECT_EQ(column(t, 0).mid(0, 5), QStringList({"Alpha", "beta", "empty", "zeta", "<empty>"}));
  EXPECT_EQ(column(t, 1).mid(0, 4),
            QStringList({"Alpha-value", "beta-value", "<empty>", "zeta-value"}));

  widget.setWorker(worker("sim-w02", "down"));
  EXPECT_EQ(t->rowCount(), 1);
}

TEST_F(GuiHostConfigurationWidget, SilentWorkerAndOvertakenRead) {
  HostConfigurationWidget widget;
  useFarm(widget);
  ASSERT_TRUE(order(1031, "name", "sim-w03"));
  // The state still says active, so a read is tried, and its failure must end in the same single
  // message as a worker known to be down.
  widget.setWorker(worker("sim-w03", "active"));  // the record is older than the shutdown
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return table(widget)->item(0, 0)->text() == "Could not connect to worker."; }, 30000));
  EXPECT_EQ(table(widget)->item(0, 1), nullptr);

  // Starts with no permits, so the read of sim-w01 blocks until release() is called.
  gate = std::make_unique<QSemaphore>();
  gated = "sim-w01";
  const int before = reads.load();
  widget.setWorker(worker("sim-w01", "active"));
  // Without this wait the second worker could be set before the first read had begun, and nothing
  // would be overtaken.
  ASSERT_TRUE(QTest::qWaitFor([&] { return reads.load() == before + 1; }, 30000));
  widget.setWorker(worker("sim-w04", "active"));
  gate->release();
  QTableWidget* t = table(widget);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The index is -1 while the table shows only a message, so the row is checked before its
        // item is used.
        const int row = column(t, 0).indexOf("worker_hostname");
        return row >= 0 && t->item(row, 1)->text() == "sim-w04";
      },
      30000));
  // Leaves time for the released sim-w01 read to deliver its late result, which must not replace
  // the rows of sim-w04.
  QTest::qWait(50);
  EXPECT_EQ(t->item(column(t, 0).indexOf("worker_hostname"), 1)->text(), "sim-w04");
}

}  // namespace
