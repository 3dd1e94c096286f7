// Frames of the simulated farm that write a picture: the file a completed frame names as its
// output, and the frame names that write nothing.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "FarmImages.h"
#include "FarmsimFixture.h"
#include "ZxTempDir.h"

namespace farmtest {
namespace {

std::string text(const ZxString& s) {
  return s.value() ? std::string(s.value(), static_cast<size_t>(s.length())) : std::string();
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST_F(FarmsimTest, CompletedFramesNameThePictureTheyWrote) {
  ZxTempDir folder;
  options.frameImages = folder.path();
  options.failRate = 0;
  start();
  const int id = submit({job("pictures", 3)})[0];
  advance(60);
  std::unique_ptr<ZxJob> j = info(id);
  ASSERT_TRUE(j);
  ASSERT_EQ(j->agenda().length(), 3);
  for (int i = 0; i < j->agenda().length(); ++i) {
    const ZxWork* w = j->agenda().get(i);
    const std::string path =
        folder.path() + "/" + std::to_string(id) + "/" + text(w->name()) + ".ppm";
    EXPECT_EQ(text(w->result()), "exit 0 (outputPaths=" + path + ")");
    const std::string bytes = fileBytes(path);
    const std::string header = "P6\n320 180\n255\n";
    ASSERT_EQ(bytes.size(), header.size() + 320u * 180u * 3u) << path;
    EXPECT_EQ(bytes.substr(0, header.size()), header);
  }
}

// The picture files in the folder, by name.
std::set<std::string> files(const std::string& folder) {
  std::set<std::string> out;
  std::error_code none;
  for (const auto& entry : std::filesystem::directory_iterator(folder, none))
    out.insert(entry.path().filename().string());
  return out;
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// One instance per job renders its frames in order, so the newest pictures are the last frames.
TEST_F(FarmsimTest, AJobKeepsThePicturesOfItsNewestFramesOnly) {
  ZxTempDir folder;
  options.frameImages = folder.path();
  options.frameImagesPerJob = 3;
  start();
  const std::vector<int> ids = submit({job("long", 8), job("short", 2)});
  ASSERT_EQ(ids.size(), 2u);
  const std::string longFolder = folder.path() + "/" + std::to_string(ids[0]);
  advance(4);  // the first frame ends within four seconds, the second not before
  EXPECT_TRUE(files(longFolder).count("1.ppm"));
  advance(120);
  ASSERT_EQ(status(ids[0]), "complete");
  EXPECT_EQ(files(longFolder), (std::set<std::string>{"6.ppm", "7.ppm", "8.ppm"}));
  EXPECT_EQ(files(folder.path() + "/" + std::to_string(ids[1])),
            (std::set<std::string>{"1.ppm", "2.ppm"}));
  // A frame whose picture went still names it as its output, as a render's log would.
  std::unique_ptr<ZxJob> j = info(ids[0]);
  ASSERT_TRUE(j);
  EXPECT_EQ(text(j->agenda().get(0)->result()), "exit 0 (outputPaths=" + longFolder + "/1.ppm)");

  // A frame rendered again becomes the newest: the oldest kept picture goes instead.
  ASSERT_TRUE(workCommand(604, ids[0], "2"));
  advance(20);
  EXPECT_EQ(files(longFolder), (std::set<std::string>{"7.ppm", "8.ppm", "2.ppm"}));
}

TEST_F(FarmsimTest, ARemovedJobTakesItsPicturesWithIt) {
  ZxTempDir folder;
  options.frameImages = folder.path();
  start();
  const std::vector<int> ids = submit({job("gone", 2), job("stays", 2)});
  ASSERT_EQ(ids.size(), 2u);
  advance(30);
  const std::string gone = folder.path() + "/" + std::to_string(ids[0]);
  const std::string stays = folder.path() + "/" + std::to_string(ids[1]);
  ASSERT_EQ(files(gone).size(), 2u);
  ASSERT_TRUE(command(201, {ZxJobId(ids[0])}));
  EXPECT_FALSE(exists(gone));
  EXPECT_EQ(files(stays).size(), 2u);
  EXPECT_TRUE(exists(folder.path()));
}

TEST(FarmsimFrameImages, OnlyPlainFrameNamesBecomeFiles) {
  ZxTempDir folder;
  EXPECT_EQ(farmsim::writeFrameImage(folder.path(), 7, "0012"), folder.path() + "/7/0012.ppm");
  for (const char* name : {"", "../escape", "a/b", ".hidden", "sp ace"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(farmsim::writeFrameImage(folder.path(), 7, name), "");
  }
  struct stat info {};
  EXPECT_NE(::stat((folder.path() + "/escape.ppm").c_str(), &info), 0);
  // A folder that cannot be written: no picture, no failure.
  EXPECT_EQ(farmsim::writeFrameImage(folder.path() + "/missing/deeper", 7, "1"), "");
}

}  // namespace
}  // namespace farmtest
