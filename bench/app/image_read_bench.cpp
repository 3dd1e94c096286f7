// A full-size read of a 4096 x 2160 half-float RGBA EXR converted from "linear" to "sRGB", beside
// oiiotool doing the same read, conversion and 8-bit reduction on the same file; and a 200-pixel
// thumbnail of that file (the frames tree's task) beside oiiotool converting and resizing it.

#include <OpenImageIO/imagebuf.h>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <vector>

#include "BenchSize.h"
#include "FixtureOcioConfig.h"
#include "image/FuturisticImageManager.h"
#include "image/ImageData.h"
#include "image/ImageManager.h"

namespace {

// An eighth of each side in the smoke run: the same shape, so the same thumbnail.
const int benchWidth = zxbench::sized(4096, 512);
const int benchHeight = zxbench::sized(2160, 270);

// Borrowed from main, which sets it before the frame is written or a benchmark runs. The files
// live as long as main's directory object.
QTemporaryDir* folder = nullptr;

QString benchFile(const char* name) {
  return folder->filePath(QLatin1String(name));
}

// Smooth ramps with a little pattern, so the file compresses like a render rather than a fill.
bool writeFrame(const QString& path) {
  // The file holds half floats although the pixels are computed as 32-bit floats; set_pixels
  // converts them on the way into the buffer.
  OIIO::ImageSpec spec(benchWidth, benchHeight, 4, OIIO::TypeDesc::HALF);
  spec.attribute("oiio:ColorSpace", "linear");
  std::vector<float> pixels(size_t(benchWidth) * benchHeight * 4);
  for (int y = 0; y < benchHeight; ++y) {
    for (int x = 0; x < benchWidth; ++x) {
      float* p = &pixels[(size_t(y) * benchWidth + x) * 4];
      p[0] = float(x) / benchWidth;
      p[1] = float(y) / benchHeight;
      // Shifts the sine from -1..1 into 0..1, the range the two ramps also keep to.
      p[2] = 0.5f + 0.5f * std::sin(float(x + y) * 0.01f);
      p[3] = 1.0f;
    }
  }
  OIIO::ImageBuf buffer(spec);
  // The write is tried only when the pixels were taken, and false from either step makes main exit
  // with 1 before anything is measured.
  return buffer.set_pixels(OIIO::ROI::All(), OIIO::TypeDesc::FLOAT, pixels.data()) &&
         buffer.write(path.toStdString());
}

void BM_ImageReadLinearToSrgb(benchmark::State& state) {
  const QString category = QStringLiteral("Bench");
  image::ImageManager::setColorSpace(category, QStringLiteral("linear"));
  for (auto _ : state) {
    // Constructed inside the loop, so each pass pays for making and destroying the image. The
    // width passed is the file's own, which is why the check below expects the full size.
    image::ImageData data(benchFile("frame.exr"), benchWidth, category);
    if (data.image()->size() != QSize(benchWidth, benchHeight)) state.SkipWithError("bad read");
    benchmark::DoNotOptimize(data.image()->constBits());
  }
}
BENCHMARK(BM_ImageReadLinearToSrgb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OiiotoolLinearToSrgb(benchmark::State& state) {
  // oiiotool works through its arguments in order: the conversion comes after the input, and the
  // output type must be set before -o writes the file. Each pass overwrites the same output.
  const QStringList arguments = {benchFile("frame.exr"),   QStringLiteral("--colorconvert"),
                                 QStringLiteral("linear"), QStringLiteral("sRGB"),
                                 QStringLiteral("-d"),     QStringLiteral("uint8"),
                                 QStringLiteral("-o"),     benchFile("out.tif")};
  for (auto _ : state) {
    // Waits for the child to end. A program that cannot be started or that crashes gives a
    // negative result, so it is caught here as well as a failing exit code.
    if (QProcess::execute(QStringLiteral("oiiotool"), arguments) != 0)
      state.SkipWithError("oiiotool failed");
  }
}
// The work is done in a child process, which this process's CPU time would miss, so wall time is
// reported. It includes starting the tool and writing its output.
BENCHMARK(BM_OiiotoolLinearToSrgb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThumbnailLinearToSrgb(benchmark::State& state) {
  // The thumbnail call takes no category, so the colour space is set on "Default" instead of the
  // "Bench" category used by the full-size read.
  image::ImageManager::setColorSpace(QStringLiteral("Default"), QStringLiteral("linear"));
  for (auto _ : state) {
    const QImage thumbnail = image::FuturisticImageManager::thumbnail(benchFile("frame.exr"));
    // 200 * 2160 / 4096 is 105.47, cut to 105; the smoke run's 200 * 270 / 512 gives the same.
    if (thumbnail.size() != QSize(200, 105)) state.SkipWithError("bad thumbnail");
    benchmark::DoNotOptimize(thumbnail.constBits());
  }
}
BENCHMARK(BM_ThumbnailLinearToSrgb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OiiotoolThumbnailLinearToSrgb(benchmark::State& state) {
  const QStringList arguments = {benchFile("frame.exr"),     QStringLiteral("--colorconvert"),
                                 QStringLiteral("linear"),   QStringLiteral("sRGB"),
                                 QStringLiteral("--resize"), QStringLiteral("200x0"),
                                 QStringLiteral("-o"),       benchFile("thumbnail.png")};
  for (auto _ : state) {
    if (QProcess::execute(QStringLiteral("oiiotool"), arguments) != 0)
      state.SkipWithError("oiiotool failed or is not installed");
  }
}
BENCHMARK(BM_OiiotoolThumbnailLinearToSrgb)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which picks its platform when constructed. A platform
  // already chosen in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QTemporaryDir dir;
  folder = &dir;
  // The order matters: the frame is written only once the colour configuration is in place, and
  // benchFile needs the folder set just above.
  if (!kilntest::useFixtureOcioConfig(dir.path()) || !writeFrame(benchFile("frame.exr"))) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
