// A thumbnail viewer refresh of 5000 frames (empty the category, clear, add each frame with the
// events after it, lay out), beside adding the same 5000 thumbnails and captions to a scene and
// placing them once. The refresh also reports, untimed, when its last thumbnail showed.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>

#include "BenchSize.h"
#include "OwnSettings.h"
#include "config/InternalConfigManager.h"
#include "image/ImageManager.h"
#include "ui/widget/ThumbnailViewer.h"

namespace {

// KILN_BENCH_FRAMES changes it for a quick look.
int frameCount = zxbench::sized(5000, 50);
// Points at a list owned by main, which must be set before writeFrames appends to it and must
// outlive the benchmark runs.
QStringList* frames = nullptr;

// Encodes one image and copies the file for the other frames, which gives distinct paths at little
// cost. The first failed save or copy ends it with false; QFile::copy doesn't overwrite, so the
// folder must not already hold these names.
bool writeFrames(const QString& folder) {
  QImage image(64, 36, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  const QString first = folder + QStringLiteral("/frame.0000.png");
  if (!image.save(first)) return false;
  for (int i = 0; i < frameCount; ++i) {
    // Pads to four digits, so 7 gives frame.0007.png, while 10000 simply grows to five. Index 0
    // gives the name already saved, hence no copy for it.
    const QString path = folder + QStringLiteral("/frame.%1.png").arg(i, 4, 10, QLatin1Char('0'));
    if (i > 0 && !QFile::copy(first, path)) return false;
    frames->append(path);
  }
  return true;
}

void BM_ThumbnailViewerRefresh(benchmark::State& state) {
  QGraphicsScene scene;
  ui::widget::ThumbnailViewer viewer;
  viewer.setScene(&scene);
  viewer.resize(1280, 800);
  // Must equal the category the viewer loads under, or loads would stay at zero and the wait below
  // would not end.
  const QString category = QStringLiteral("Thumbnailer");
  // Connected after the viewer: by the time a load is counted, the viewer has taken it.
  int loads = 0;
  // With the scene as context, a signal emitted on another thread is queued to the scene's thread,
  // so the plain int needs no lock. A matching category adds 1, another adds 0.
  QObject::connect(image::ImageManager::self(), &image::ImageManager::imageLoadedInBackground,
                   &scene, [&](const QString& of) { loads += of == category; });
  double allShown = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Reset before the first addImage, so that loads this pass starts are counted from zero.
    loads = 0;
    image::ImageManager::clearCache(category, false);
    viewer.clear();
    for (const QString& path : std::as_const(*frames)) {
      viewer.addImage(path);
      QCoreApplication::processEvents();
    }
    viewer.layoutThumbnails(true);
    // The reported time ends with the layout; the waits below count only towards all_shown_ms.
    // They last until one load per frame has been signalled and the scene holds 2 * frameCount + 1
    // items, 10001 for 5000 frames.
    state.PauseTiming();
    // Loads still running belong to this refresh. Sleeping between their signals leaves them
    // the core.
    while (loads < frameCount) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    while (scene.items().size() < 2 * frameCount + 1) QCoreApplication::processEvents();
    // This clock runs on through PauseTiming, so the figure covers the refresh and the waits
    // together.
    allShown +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.ResumeTiming();
  }
  state.counters["all_shown_ms"] = allShown / double(state.iterations());
  viewer.clear();
}
BENCHMARK(BM_ThumbnailViewerRefresh)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(zxbench::sized(3, 1));

void BM_SceneAddAndPlaceOnce(benchmark::State& state) {
  QGraphicsScene scene;
  // Decoded and scaled once, outside the timing; the items then share the pixmap's data, so the
  // loop measures scene work alone.
  const QPixmap thumbnail =
      QPixmap::fromImage(QImage(frames->first()).scaledToWidth(200, Qt::SmoothTransformation));
  QFont font = config::InternalConfigManager::font();
  font.setPointSize(10);
  for (auto _ : state) {
    // Deletes the previous pass's items, which is why the pointer lists are made anew inside the
    // loop.
    scene.clear();
    QList<QGraphicsPixmapItem*> items;
    QList<QGraphicsTextItem*> captions;
    for (const QString& path : std::as_const(*frames)) {
      items << scene.addPixmap(thumbnail);
      auto* caption = new QGraphicsTextItem(QFileInfo(path).fileName());
      caption->setDefaultTextColor(Qt::white);
      caption->setTextWidth(200);
      scene.addItem(caption);
      captions << caption;
    }
    // Integer division gives 6 columns of 210, a 200 wide thumbnail and a gap of 10. For 5000
    // frames the last row holds 2, which the qMin below allows for.
    const int columns = 1280 / 210;
    int top = 0;
    for (int i = 0; i < frameCount; i += columns) {
      int rowHeight = 0;
      for (int j = i; j < qMin(frameCount, i + columns); ++j) {
        const int x = (j - i) * 210;
        items[j]->setPos(x, top);
        const int h = int(items[j]->pixmap().height());
        captions[j]->setPos(x, top + h - 3);
        // The font has to be set before the caption is measured on the next line, since it
        // determines the height. Adding 0.5 rounds: 22.6 becomes 23.
        captions[j]->setFont(font);
        rowHeight = qMax(rowHeight, h + int(captions[j]->sceneBoundingRect().height() + 0.5));
      }
      top += rowHeight + 5;
    }
    scene.setSceneRect(0, 0, columns * 210, top);
  }
}
BENCHMARK(BM_SceneAddAndPlaceOnce)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(zxbench::sized(3, 1));

}  // namespace

int main(int argc, char** argv) {
  // Own settings are put in place before the application object exists, so nothing it starts reads
  // others.
  QTemporaryDir configHome;
  if (!useOwnSettings(configHome)) return 1;
  QApplication application(argc, argv);
  // This local int hides the global list pointer within the statement only. An unset or
  // non-numeric variable yields 0 and keeps the default; it must be read before writeFrames uses
  // the count.
  if (const int frames = qEnvironmentVariableIntValue("KILN_BENCH_FRAMES")) frameCount = frames;
  QTemporaryDir dir;
  QStringList paths;
  frames = &paths;
  if (!dir.isValid() || !writeFrames(dir.path())) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
