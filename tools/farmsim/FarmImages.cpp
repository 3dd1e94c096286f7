/*
 * Draws and deletes the pictures that stand for rendered frames, one folder per job. Writing and
 * deleting single pictures refuse names that are not plain, while frameImagePath only joins the
 * parts and checks nothing.
 */
#include "FarmImages.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace farmsim {

namespace {

std::string jobFolder(const std::string& folder, int job) {
  return folder + "/" + std::to_string(job);
}

// Frame names come from submitted jobs: only plain names become file names.
bool plainName(const std::string& frame) {
  // Without slashes or a leading dot a name cannot leave the job's folder: "../x" and ".." are
  // both refused.
  return !frame.empty() &&
         frame.find_first_not_of(
             "0123456789abcdefghijklmnopqrstuvwxyz"
             "ABCDEFGHIJKLMNOPQRSTUVWXYZ_-.") == std::string::npos &&
         frame[0] != '.';
}

}  // namespace

std::string frameImagePath(const std::string& folder, int job, const std::string& frame) {
  return jobFolder(folder, job) + "/" + frame + ".ppm";
}

void removeFrameImage(const std::string& folder, int job, const std::string& frame) {
  if (!folder.empty() && plainName(frame)) std::remove(frameImagePath(folder, job, frame).c_str());
}

void removeFrameImages(const std::string& folder, int job) {
  if (folder.empty()) return;
  // With an error code remove_all reports failure there instead of throwing; a missing folder is
  // no error.
  std::error_code ignored;
  std::filesystem::remove_all(jobFolder(folder, job), ignored);
}

std::string writeFrameImage(const std::string& folder, int job, const std::string& frame) {
  if (!plainName(frame)) return {};
  ::mkdir(jobFolder(folder, job).c_str(), 0755);
  const std::string path = frameImagePath(folder, job, frame);
  constexpr int kWidth = 320;
  constexpr int kHeight = 180;
  unsigned number = 0;
  // Frame "1" gives 49 and frame "2" gives 50. Times 23 and modulo 320 these are 167 and 190, so
  // the bar starts at x = 153 and then at x = 130.
  for (char c : frame) number = number * 31 + static_cast<unsigned char>(c);
  std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      unsigned char* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
      // A gradient in the job's hue with a bar that moves along with the frame number.
      const bool bar = (x + static_cast<int>(number * 23)) % kWidth < 24;
      // The gradient fits a byte: red reaches at most 95 + 149 = 244, green runs from 40 to 219
      // and blue from 220 down to 61.
      p[0] = static_cast<unsigned char>(bar ? 250 : (job * 53) % 96 + x * 150 / kWidth);
      p[1] = static_cast<unsigned char>(bar ? 250 : 40 + y * 180 / kHeight);
      p[2] = static_cast<unsigned char>(bar ? 250 : 220 - (x + y) * 160 / (kWidth + kHeight));
    }
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return {};
  std::fprintf(out, "P6\n%d %d\n255\n", kWidth, kHeight);
  const bool written = std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
  // fclose comes first in the test so that the file is closed even after a short write; its own
  // result catches a failed flush.
  return std::fclose(out) == 0 && written ? path : std::string();
}

}  // namespace farmsim
