// The farm's packed agenda items: every field a request may set reads back as it was written,
// a rendered frame's result is composed when read, and texts are held once and let go.

#include <gtest/gtest.h>

#include "FarmFrames.h"
#include "FarmText.h"
#include "ZxWork.h"

namespace farmtest {
namespace {

using farmsim::FarmTexts;
using farmsim::FrameTable;
using farmsim::str;

ZxWork plainItem(const char* name, int job, int index) {
  ZxWork w;
  w.name(name);
  w.pid(job);
  w.id(index);
  w.status(ZxStatus(ZxStatus::kPending));
  return w;
}

TEST(FarmFrameTable, EveryFieldReadsBackAsWritten) {
  FarmTexts texts;
  const std::string folder = "/pictures";
  FrameTable table(texts, folder, 12);
  table.append(plainItem("0001", 12, 0));
  ZxWork w = plainItem("0002", 12, 1);
  w.status(ZxStatus(ZxStatus::kRunning));
  w.subid(3);
  w.host("sim-w02");
  w.data("frame data");
  w.result("exit 3");
  w.dependency("7:1");
  w.address(ZxAddress(0x7f000102));
  w.macaddress(ZxMacAddress(ZxString("02:5a:00:00:00:02")));
  w.pid(99);
  w.id(41);
  w.retry(2);
  w.retrydelay(30);
  w.seq(5);
  w.count(4);
  w.percent(55);
  w.lastupdate(ZxTime(1000));
  w.timestart(ZxTime(1100));
  w.timecomplete(ZxTime(1200));
  w.timecumulative(300);
  table.append(w);

  const ZxWork back = table.get(1);
  EXPECT_EQ(str(back.name()), "0002");
  EXPECT_EQ(back.status().integervalue(), ZxStatus::kRunning);
  EXPECT_EQ(back.subid(), 3);
  EXPECT_EQ(str(back.host()), "sim-w02");
  EXPECT_EQ(str(back.data()), "frame data");
  EXPECT_EQ(str(back.result()), "exit 3");
  EXPECT_EQ(str(back.dependency()), "7:1");
  EXPECT_FALSE(back.address().blank());
  EXPECT_EQ(back.address().value(), 0x7f000102u);
  EXPECT_EQ(str(back.macaddress().value()), "02:5A:00:00:00:02");
  EXPECT_EQ(back.pid(), 99);
  EXPECT_EQ(back.id(), 41);
  EXPECT_EQ(back.retry(), 2);
  EXPECT_EQ(back.retrydelay(), 30);
  EXPECT_EQ(back.seq(), 5);
  EXPECT_EQ(back.count(), 4);
  EXPECT_EQ(back.percent(), 55);
  EXPECT_EQ(back.lastupdate().value(), 1000);
  EXPECT_EQ(back.timestart().value(), 1100);
  EXPECT_EQ(back.timecomplete().value(), 1200);
  EXPECT_EQ(back.timecumulative(), 300);

  const ZxWork first = table.get(0);
  EXPECT_EQ(first.pid(), 12);
  EXPECT_EQ(first.id(), 0);
  EXPECT_TRUE(first.address().blank());
  EXPECT_TRUE(first.macaddress().blank());
  EXPECT_EQ(table.find(ZxString("0002")), 1);
  EXPECT_EQ(table.find(ZxString("0003")), -1);

  // Back to plain fields: the rare ones go.
  table.set(1, plainItem("0002", 12, 1));
  EXPECT_EQ(str(table.get(1).data()), "");
  EXPECT_EQ(table.get(1).pid(), 12);
}

TEST(FarmFrameTable, ARenderedFramesResultIsComposedAndSurvivesRewrites) {
  FarmTexts texts;
  const std::string folder = "/pictures";
  FrameTable table(texts, folder, 12);
  table.append(plainItem("7", 12, 0));
  table.append(plainItem("8", 12, 1));
  table.setOutput(0, FrameTable::Output::kStandIn);
  table.setOutput(1, FrameTable::Output::kImageFile);
  EXPECT_EQ(str(table.get(0).result()), "exit 0 (outputPaths=/farmsim/output/12/7.exr)");
  EXPECT_EQ(str(table.get(1).result()), "exit 0 (outputPaths=/pictures/12/8.ppm)");
  // A record read, changed elsewhere and written back keeps its result.
  ZxWork w = table.get(0);
  w.status(ZxStatus(ZxStatus::kPending));
  table.set(0, w);
  EXPECT_EQ(str(table.get(0).result()), "exit 0 (outputPaths=/farmsim/output/12/7.exr)");
  // A result of its own replaces the composed one.
  w.result("exit 1");
  table.set(0, w);
  EXPECT_EQ(str(table.get(0).result()), "exit 1");
}

TEST(FarmFrameTable, TextsAreHeldOnceAndGoWithTheirLastHolder) {
  FarmTexts texts;
  const std::string folder;
  {
    FrameTable a(texts, folder, 1);
    FrameTable b(texts, folder, 2);
    for (int k = 0; k < 3; ++k) {
      ZxWork w = plainItem(std::to_string(k + 1).c_str(), 1, k);
      w.host("sim-w01");
      a.append(w);
      w.pid(2);
      b.append(w);
    }
    EXPECT_EQ(texts.size(), 4u);  // "1", "2", "3" and the worker
    FrameTable moved = std::move(a);
    EXPECT_EQ(texts.size(), 4u);
    ZxWork w = b.get(0);
    w.host("sim-w02");
    b.set(0, w);
    EXPECT_EQ(texts.size(), 5u);
  }
  EXPECT_EQ(texts.size(), 0u);
  // A number let go is given to the next new text.
  const FarmTexts::Id id = texts.hold("again");
  EXPECT_EQ(texts.text(id), "again");
  EXPECT_EQ(texts.hold(""), FarmTexts::kEmpty);
}

}  // namespace
}  // namespace farmtest
