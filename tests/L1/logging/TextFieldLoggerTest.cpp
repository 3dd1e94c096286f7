/*
 * Checks the logger that writes into a text pane: the layout of its lines, the scrolling and the
 * cases in which it must not write. The fixed clock makes the time at the start of each line
 * predictable.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTextEdit>
#include <thread>

#include "FixedClock.h"
#include "config/Constants.h"
#include "exception/AssertionFailureError.h"
#include "logging/impl/TextFieldLogger.h"

namespace {

namespace constants = config::constants;
using logging::impl::TextFieldLogger;

class GuiTextFieldLogger : public testing::Test {
 protected:
  kilntest::FixedClock _clock{QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7))};
  QTextEdit _edit;
};

TEST_F(GuiTextFieldLogger, InfoShowsTimeAndMessageOtherLevelsTheLevelToo) {
  TextFieldLogger logger(&_edit);
  logger.log(constants::logLevelInfo, QStringLiteral("started"), QStringLiteral("f.cpp"), 1);
  // The markup must appear as typed, so the message may not be taken as HTML.
  logger.log(QStringLiteral("PLUGIN"), QStringLiteral("<b>loaded</b> & ready"), QString(), 2);
  EXPECT_EQ(_edit.toPlainText(),
            QStringLiteral("09:08:07  started\n09:08:07  -- PLUGIN --: <b>loaded</b> & ready"));
}

TEST_F(GuiTextFieldLogger, NewestLineIsScrolledIntoView) {
  // Small enough for 50 lines to overflow. Without a scroll range the last comparison would hold
  // trivially, with both values zero.
  _edit.resize(200, 60);
  _edit.show();
  TextFieldLogger logger(&_edit);
  for (int i = 0; i < 50; ++i)
    logger.log(constants::logLevelInfo, QString::number(i), QString(), 0);
  const QScrollBar* bar = _edit.verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(GuiTextFieldLogger, WritesOnlyOnItsOwnThreadAndWhileEnabled) {
  TextFieldLogger logger(&_edit);
  std::thread([&] {
    logger.log(constants::logLevelInfo, QStringLiteral("from a pool"), QString(), 0);
  }).join();
  logger.disable(true);
  logger.log(constants::logLevelInfo, QStringLiteral("while disabled"), QString(), 0);
  logger.disable(false);
  logger.log(constants::logLevelInfo, QStringLiteral("again"), QString(), 0);
  EXPECT_EQ(_edit.toPlainText(), QStringLiteral("09:08:07  again"));
}

TEST_F(GuiTextFieldLogger, MissingPaneIsAFailedAssertion) {
  EXPECT_THROW(TextFieldLogger(nullptr), exception::AssertionFailureError);
  auto* edit = new QTextEdit;
  TextFieldLogger logger(edit);
  // The logger does not own the pane and must notice that it has gone: logging then fails as an
  // assertion instead of touching the deleted widget.
  delete edit;
  EXPECT_THROW(logger.log(constants::logLevelInfo, QStringLiteral("x"), QString(), 0),
               exception::AssertionFailureError);
}

}  // namespace
