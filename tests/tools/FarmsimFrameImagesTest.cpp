// Frames of the simulated farm that write a picture: the file a completed frame names as its
// output, and the frame names that write nothing.

#include <sys/stat.h>

#include <fstream>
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
