// A playback step of the frame previewer (read or cached pixels, conversion, upload, render) on
// 2048 x 1080 frames in a 1280 x 720 view, beside QPainter drawing the same image smoothly
// scaled into a 1280 x 720 image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include "FixtureOcioConfig.h"
#include "OwnSettings.h"
#include "image/ImageManager.h"
#include "platform/PreviewView.h"
#include "platform/PreviewWindow.h"
#include "ui/widget/Previewer.h"

namespace {

constexpr int frameCount = 4;
const QSize frameSize(2048, 1080);
const QSize viewSize(1280, 720);
QTemporaryDir* folder = nullptr;

QString framePath(int i) {
  return folder->filePath(QStringLiteral("frame.%1.png").arg(i));
}

// Ramps with a little pattern, different per frame.
bool writeFrames() {
  for (int i = 0; i < frameCount; ++i) {
    QImage image(frameSize, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
      uchar* row = image.scanLine(y);
      for (int x = 0; x < image.width(); ++x) {
        row[3 * x] = uchar(x / 8 + i * 16);
        row[3 * x + 1] = uchar(y / 5);
        row[3 * x + 2] = uchar((x ^ y) & 0x3f);
      }
    }
    if (!image.save(framePath(i))) return false;
  }
  return true;
}

// Steps through the frames as playback does; with cache set, after one pass that reads them.
void previewStep(benchmark::State& state, bool cached) {
  const double proxy = double(state.range(0)) / 100;
  ui::widget::Previewer previewer;
  previewer.resize(viewSize);
  previewer.show();
  for (int i = 0; i < frameCount; ++i) previewer.addImage(framePath(i));
  previewer.setCache(cached);
  previewer.setFrame(0);
  previewer.setProxy(proxy);
  auto* window = static_cast<platform::PreviewWindow*>(previewer.view()->window());
  window->resize(viewSize);
  if (cached)
    for (int i = 0; i < frameCount; ++i) previewer.setFrame(i);
  int frame = 0;
  for (auto _ : state) {
    frame = (frame + 1) % frameCount;
    previewer.setFrame(frame);
    benchmark::DoNotOptimize(window->renderFrame().constBits());
  }
  image::ImageManager::clearCache(QStringLiteral("Previewer"), true);
}

void BM_PreviewStepCached(benchmark::State& state) {
  previewStep(state, true);
}
void BM_PreviewStepUncached(benchmark::State& state) {
  previewStep(state, false);
}

void BM_QPainterSmoothScale(benchmark::State& state) {
  const QImage source(framePath(0));
  QImage target(viewSize, QImage::Format_RGB32);
  // Fitted to the view's width, as the previewer frames it.
  const QRect place(0, (viewSize.height() - 675) / 2, viewSize.width(), 675);
  for (auto _ : state) {
    target.fill(Qt::black);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, source);
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}

}  // namespace

BENCHMARK(BM_PreviewStepCached)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewStepUncached)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterSmoothScale)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QTemporaryDir configHome;
  if (!useOwnSettings(configHome)) return 1;
  QApplication application(argc, argv);
  QTemporaryDir dir;
  folder = &dir;
  if (!kilntest::useFixtureOcioConfig(dir.path()) || !writeFrames()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
