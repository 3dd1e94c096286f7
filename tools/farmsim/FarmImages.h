#pragma once

#include <string>

namespace farmsim {

// Writes the picture a frame "renders": a small PPM image whose colours follow the job and the
// frame, at folder/<job>/<frame>.ppm; returns its path, or an empty text when it could not be
// written.
std::string writeFrameImage(const std::string& folder, int job, const std::string& frame);

}  // namespace farmsim
