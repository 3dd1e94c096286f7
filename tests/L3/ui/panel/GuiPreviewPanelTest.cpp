// The preview panel over the frames of the job the record models hold: the widget it makes
// numbers the frames from the job's first frame name.

#include <gtest/gtest.h>

#include <QDir>
#include <QDockWidget>
#include <QImage>
#include <QScopeGuard>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

#include "image/ImageManager.h"
#include "model/DataModelManager.h"
#include "model/FrameModel.h"
#include "type/KilnJob.h"
#include "ui/panel/JobSelection.h"
#include "ui/panel/PreviewPanel.h"
#include "ui/widget/PreviewWidget.h"
#include "ui/widget/Previewer.h"

namespace preview_panel_test {

// A job of three complete frames with these names, each with a small image of its own.
std::shared_ptr<type::KilnJob> jobWithFrames(const QTemporaryDir& dir, const QStringList& names) {
  auto job = std::make_shared<type::KilnJob>();
  job->id = 41;
  for (const QString& name : names) {
    const QString path = dir.filePath(QStringLiteral("f.%1.png").arg(name));
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(path));
    type::KilnWork work;
    work.id = int(job->agenda.size());
    work.name = name;
    work.status = QStringLiteral("complete");
    work.done = work.complete = true;
    work.result = QStringLiteral("(outputPaths=%1)").arg(path);
    job->agenda.append(work);
  }
  return job;
}

TEST(GuiPreviewPanel, FramesAreNumberedFromTheJobsFirstFrameName) {
  const auto restore = qScopeGuard([] {
    model::DataModelManager::frameModel()->update(nullptr);
    image::ImageManager::clearCache(QStringLiteral("Previewer"), true);
  });
  const struct {
    QStringList names;
    int first;  // the number the first frame is shown by
  } cases[] = {
      {{"0010", "0011", "0012"}, 10},
      {{"frame10", "frame11", "frame12"}, 10},
      {{"0", "1", "2"}, 1},
      {{"beauty", "b", "c"}, 1},
  };
  for (const auto& c : cases) {
    const std::string what = c.names.first().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    model::DataModelManager::frameModel()->update(jobWithFrames(dir, c.names));

    ui::panel::JobSelection selection;
    QDockWidget dock;
    QWidget* shown = nullptr;
    ui::panel::PreviewPanel panel(selection, &dock, shown, [] { return false; });
    ui::widget::PreviewWidget* preview = panel.ensureWidget();
    ASSERT_NE(preview, nullptr) << what;
    preview->previewer()->setPlaybackSeams(nullptr, [](int) {});
    panel.update();
    ASSERT_EQ(preview->sequence().size(), 3) << what;

    auto* spin = preview->findChild<QSpinBox*>(QStringLiteral("currentFrameSpin"));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), c.first) << what;
    EXPECT_EQ(spin->maximum(), c.first + 2) << what;
    EXPECT_EQ(spin->value(), c.first) << what;
    // A number typed in shows that frame; the slider still counts positions from 1.
    spin->setValue(c.first + 1);
    EXPECT_EQ(preview->previewer()->currentFrame(), 1) << what;
    EXPECT_EQ(preview->findChild<QSlider*>(QStringLiteral("frameSlider"))->value(), 2) << what;
    preview->setFrame(3);
    EXPECT_EQ(spin->value(), c.first + 2) << what;
  }
}

}  // namespace preview_panel_test
