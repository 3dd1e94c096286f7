#pragma once

#include <string>

namespace farmsim {

// Writes the picture a frame "renders": a small PPM image whose colours follow the job and the
// frame, at folder/<job>/<frame>.ppm; returns its path, or an empty text when it could not be
// written.
std::string writeFrameImage(const std::string& folder, int job, const std::string& frame);
// Where the frame's picture goes.
std::string frameImagePath(const std::string& folder, int job, const std::string& frame);
// Deletes the picture of a frame, and the job's whole folder of them.
void removeFrameImage(const std::string& folder, int job, const std::string& frame);
void removeFrameImages(const std::string& folder, int job);

}  // namespace farmsim
