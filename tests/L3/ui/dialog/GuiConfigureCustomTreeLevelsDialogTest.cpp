// The tree levels dialog on a real display: the level functions tab, its code editor numbering
// lines from 1 in the palette's window colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "XvfbScreen.h"
#include "model/LevelOrderFunctions.h"
#include "ui/dialog/ConfigureCustomTreeLevelsDialog.h"
#include "ui/widget/CodeEditor.h"

namespace gui_tree_levels_dialog_test {

using ui::dialog::ConfigureCustomTreeLevelsDialog;

TEST(GuiTreeLevelsDialogScreen, LevelFunctionsNumberLinesFromOneInTheWindowColours) {
  KILN_ON_XVFB_SCREEN("KILN_TREE_LEVELS_SCREEN", "GuiTreeLevelsDialogScreen.*");
  // Colours no style gives, so every pixel tells where it came from.
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, QColor(0x20, 0x30, 0x40));
  palette.setColor(QPalette::WindowText, QColor(0xf0, 0xc0, 0x00));
  QApplication::setPalette(palette);

  ConfigureCustomTreeLevelsDialog dialog(
      {"daily"},
      {{"done lately",
        {model::GetLevelKeyFunction(ConfigureCustomTreeLevelsDialog::jobExample()),
         model::defaultLevelOrderFunction()}}},
      "job");
  dialog.findChild<QTabWidget*>("mainTabWidget")->setCurrentIndex(1);
  dialog.findChild<QListWidget*>("levelFunctionList")->setCurrentRow(0);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTest::qWait(200);

  const QString screenshot = qEnvironmentVariable("KILN_TREE_LEVELS_SCREENSHOT");
  if (!screenshot.isEmpty()) {
    const QRect area(dialog.mapToGlobal(QPoint(0, 0)), dialog.size());
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(screenshot));
  }
  auto* editor = dialog.findChild<ui::widget::CodeEditor*>("levelFunctionCodeEditor");
  ASSERT_EQ(editor->blockCount(), 8);  // seven lines and the empty one after the last newline
  const QRect contents = editor->contentsRect();
  const QRect column(editor->mapToGlobal(contents.topLeft()),
                     QSize(editor->lineColumnWidth(), editor->viewport()->height()));
  const QImage shown = QGuiApplication::primaryScreen()
                           ->grabWindow(0, column.x(), column.y(), column.width(), column.height())
                           .toImage();
  ASSERT_EQ(shown.size(), column.size());
  const int lineHeight = editor->fontMetrics().height();
  // The column's rows are the viewport's: a line's cursor gives its top and height.
  const QTextDocument* document = editor->document();
  const int textTop = editor->cursorRect(QTextCursor(document->firstBlock())).top();
  const int textBottom = editor->cursorRect(QTextCursor(document->lastBlock())).bottom() + 1;

  // The first line's number is "1": drawn as the column draws it, it matches; "0" does not.
  const auto drawn = [&](const QString& number) {
    QImage image(column.width(), lineHeight, QImage::Format_RGB32);
    image.fill(palette.color(QPalette::Window));
    QPainter painter(&image);
    painter.setPen(palette.color(QPalette::WindowText));
    painter.setFont(editor->font());
    painter.drawText(0, 0, column.width() - 4, lineHeight, Qt::AlignRight, number);
    return image;
  };
  const QImage firstLine =
      shown.copy(0, textTop, column.width(), lineHeight).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(firstLine, drawn("1"));
  EXPECT_NE(firstLine, drawn("0"));

  // Below the last number only the background shows; the numbers hold the text colour.
  int textPixels = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QColor pixel = shown.pixelColor(x, y);
      if (y >= textBottom) {
        ASSERT_EQ(pixel, palette.color(QPalette::Window)) << x << "," << y;
      }
      if (pixel == palette.color(QPalette::WindowText)) ++textPixels;
    }
  }
  EXPECT_GT(textPixels, 0);
}

}  // namespace gui_tree_levels_dialog_test
