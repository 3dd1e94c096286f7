/*
 * Exercises the log viewer from its entries to its pane, bookmark list and keyword colours.
 * setText takes entries that may span several lines. The pane shows them numbered and filtered at
 * once, while the bookmarks follow later from a timer, so tests that read bookmarks first wait in
 * bookmarksAfterTimer. Numbers count physical lines, hidden ones included, and bookmarks and
 * colours each have a size limit of their own. Further tests cover seeking, the refresh delay,
 * fonts, scrolling and disabling.
 */
#include "ui/widget/BookmarkText.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>

namespace bookmark_text_test {

using ui::widget::BookmarkText;

// Counts from 1, so the number in an entry equals the line number the viewer gives it when no
// start line is set.
QStringList numbered(int count, const QString& prefix = QStringLiteral("line ")) {
  QStringList lines;
  lines.reserve(count);
  for (int i = 1; i <= count; ++i) lines.append(prefix + QString::number(i));
  return lines;
}

QString shown(const BookmarkText& viewer) {
  return viewer.textPane()->toPlainText();
}

// The bookmarks come from a single-shot timer of the viewer's own after the text is shown: events
// are processed until it has run, however long a busy machine holds the thread.
QStringList bookmarksAfterTimer(BookmarkText& viewer) {
  // Looks at direct children only. The timer that holds the refresh button belongs to that button
  // and would otherwise keep this waiting for seconds.
  const auto pending = [&viewer] {
    const QList<QTimer*> timers = viewer.findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    return std::any_of(timers.begin(), timers.end(), [](QTimer* t) { return t->isActive(); });
  };
  QCoreApplication::processEvents();
  // An EXPECT because the ASSERT macros need a function returning void. After a timeout the list
  // is still returned, and the caller's comparison fails too.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !pending(); }, 10000));
  QStringList texts;
  for (int row = 0; row < viewer.bookmarkList()->count(); ++row)
    texts.append(viewer.bookmarkList()->item(row)->text());
  return texts;
}

// One letter per character of a pane line: y, g, r for the keyword colours, . for none.
QString colours(const BookmarkText& viewer, int line) {
  // Block numbers start at 0, so pane line "1:" is block 0.
  const QTextBlock block = viewer.textPane()->document()->findBlockByNumber(line);
  QString map(block.text().size(), u'.');
  // The colours are read from the layout's additional formats, not from the character formats of
  // the document's text.
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    const QColor colour = range.format.foreground().color();
    // A colour outside the three gives a question mark, so the comparison fails visibly instead of
    // passing as uncoloured.
    const QChar letter = colour == QColor("yellow")  ? u'y'
                         : colour == QColor("green") ? u'g'
                         : colour == QColor("red")   ? u'r'
                                                     : u'?';
    for (int i = range.start; i < range.start + range.length; ++i) map[i] = letter;
  }
  return map;
}

TEST(GuiBookmarkText, Form) {
  BookmarkText viewer;
  EXPECT_TRUE(viewer.lineNumbersBox()->isChecked());
  EXPECT_EQ(viewer.lineNumbersBox()->text(), "Show line numbers");
  EXPECT_EQ(viewer.filterField()->placeholderText(), "Filter...");
  EXPECT_TRUE(viewer.filterField()->isClearButtonEnabled());
  EXPECT_EQ(viewer.refreshButton()->text(), "Refresh Log");
  EXPECT_TRUE(viewer.textPane()->isReadOnly());
  EXPECT_EQ(viewer.textPane()->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(viewer.textFont().family(),
            QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

TEST(GuiBookmarkText, NumbersIndentsFilterAndStartLine) {
  const QStringList twelve = numbered(12, QStringLiteral("l"));
  struct Case {
    const char* name;
    QStringList lines;
    int start;
    QString filter;
    QString text;
  } cases[] = {
      {"three, no indent", {"a", "b", "c"}, 0, "", "1:  a\n2:  b\n3:  c"},
      {"twelve, indent below ten", twelve, 0, "",
       " 1:  l1\n 2:  l2\n 3:  l3\n 4:  l4\n 5:  l5\n 6:  l6\n 7:  l7\n 8:  l8\n 9:  l9\n"
       "10:  l10\n11:  l11\n12:  l12"},
      {"start line", {"a", "b"}, 100, "", "101:  a\n102:  b"},
      {"entry of three lines, one indent",
       {"x\ny\r\nz", "w", "v", "u", "t", "s", "r", "q", "p"},
       0,
       "",
       " 1:  x\n 2:  y\n 3:  z\n 4:  w\n 5:  v\n 6:  u\n 7:  t\n 8:  s\n 9:  r\n10:  q\n11:  p"},
      {"lone carriage return and trailing break",
       {"a\rb", "c\n"},
       0,
       "",
       "1:  a\n2:  b\n3:  c\n4:  "},
      {"hidden entry still counts its lines",
       {"keep", "a\nb\nc", "Keep too"},
       0,
       "KEEP",
       "1:  keep\n5:  Keep too"},
      {"filter hides all", {"a", "b"}, 0, "zzz", ""},
  };
  for (const Case& c : cases) {
    BookmarkText viewer;
    viewer.filterField()->setText(c.filter);
    viewer.setText(c.lines, c.start);
    EXPECT_EQ(shown(viewer), c.text) << c.name;
  }
}

// A big log goes into the pane in parts: the pane ends as one setPlainText of the whole text
// leaves it, with or without numbers and filter, whatever it showed before.
TEST(GuiBookmarkText, ABigTextShowsAsOneTextWould) {
  // Forty of the 40000 entries have two lines, so line numbers run ahead of entry numbers from the
  // seventh entry on.
  QStringList lines;
  for (int i = 1; i <= 40000; ++i)
    lines.append(i % 1000 == 7 ? QStringLiteral("two\nlines %1").arg(i)
                               : QStringLiteral("entry %1 of a log long enough for parts").arg(i));
  // The numbering as the viewer writes it, by plain means.
  const auto expected = [&lines](const QString& filter, int start) {
    QStringList out;
    qint64 number = start + 1;
    // One less than the digits of the entry count plus one: 40001 has five digits, which gives a
    // width of 4.
    const int width = QString::number(lines.size() + 1).size() - 1;
    for (const QString& entry : lines) {
      const QStringList physical = entry.split(u'\n');
      // A hidden entry still moves the number on by its lines. With an empty filter contains() is
      // true, so nothing is skipped.
      if (!entry.contains(filter, Qt::CaseInsensitive)) {
        number += physical.size();
        continue;
      }
      // Worked out once for each entry from its first number. With start 250 and the filter, the
      // first entry shown is the seventh, at 257: width 4 less 2 gives two spaces, also for its
      // second line, 258.
      const QString indent(qMax(0, width - int(QString::number(number).size() - 1)), u' ');
      for (const QString& line : physical)
        out.append(indent + QString::number(number++) + QStringLiteral(":  ") + line);
    }
    return out.join(u'\n');
  };
  // The reference document: it receives the whole text in one call, and the pane must match it in
  // text, block count and undo and modified states.
  QTextDocument plain;
  const struct {
    const char* name;
    QString filter;
    int start;
    bool numbers;
  } cases[] = {
      {"numbered", "", 0, true},
      {"filtered", "LINES", 250, true},
      {"not numbered", "", 0, false},
  };
  // One viewer serves all the cases, so each big text replaces an earlier one, the first of them a
  // text of three lines.
  BookmarkText viewer;
  viewer.setText(numbered(3));
  for (const auto& c : cases) {
    viewer.lineNumbersBox()->setChecked(c.numbers);
    viewer.filterField()->setText(c.filter);
    viewer.setText(lines, c.start);
    const QString text = c.numbers ? expected(c.filter, c.start) : lines.join(u'\n');
    plain.setPlainText(text);
    const QTextDocument* pane = viewer.textPane()->document();
    EXPECT_EQ(shown(viewer), text) << c.name;
    EXPECT_EQ(pane->blockCount(), plain.blockCount()) << c.name;
    EXPECT_EQ(pane->isUndoAvailable(), plain.isUndoAvailable()) << c.name;
    EXPECT_EQ(pane->isModified(), plain.isModified()) << c.name;
    // Loading may not leave undo switched off, which isUndoAvailable alone would not reveal.
    EXPECT_TRUE(pane->isUndoRedoEnabled()) << c.name;
  }
}

TEST(GuiBookmarkText, WithoutNumbersTheEntriesAreShownUnfilteredButBookmarksAreFiltered) {
  BookmarkText viewer;
  viewer.addRegex(QRegularExpression("error", QRegularExpression::CaseInsensitiveOption));
  viewer.setText({"Error one", "render", "Error two"});
  viewer.lineNumbersBox()->setChecked(false);
  EXPECT_EQ(shown(viewer), "Error one\nrender\nError two");
  viewer.filterField()->setText("TWO");
  // With numbers off the pane ignores the filter, yet the bookmarks below still obey it.
  EXPECT_EQ(shown(viewer), "Error one\nrender\nError two");
  EXPECT_EQ(bookmarksAfterTimer(viewer), QStringList{"Error two"});
  viewer.lineNumbersBox()->setChecked(true);
  // The entry keeps its number 3 although it is the single line shown.
  EXPECT_EQ(shown(viewer), "3:  Error two");
}

TEST(GuiBookmarkText, BookmarksFollowTheTextIgnoreWinsOnePerLine) {
  BookmarkText viewer;
  for (const char* mark : {"Error", "Warning", "COMMAND:"})
    viewer.addRegex(QRegularExpression(mark, QRegularExpression::CaseInsensitiveOption));
  viewer.addIgnoreRegex(QRegularExpression("No errors", QRegularExpression::CaseInsensitiveOption));
  viewer.setText({"start", "error and warning", "No errors", "COMMAND: render", "x\nwarning y"});
  EXPECT_TRUE(viewer.bookmarks().isEmpty());  // not yet: the text comes first
  EXPECT_EQ(bookmarksAfterTimer(viewer),
            (QStringList{"2:  error and warning", "4:  COMMAND: render", "6:  warning y"}));
  ASSERT_EQ(viewer.bookmarks().size(), 3);
  EXPECT_EQ(viewer.bookmarks()[2].line, 5);

  viewer.clearRegexes();
  // Called directly, it rebuilds the list at once, so no wait for the timer is needed.
  viewer.processRegexes();
  EXPECT_TRUE(viewer.bookmarkList()->count() == 0);
}

TEST(GuiBookmarkText, BookmarksStopAboveTenThousandEntries) {
  BookmarkText viewer;
  viewer.addRegex(QRegularExpression("line 1$"));
  viewer.setText(numbered(10000));
  EXPECT_EQ(bookmarksAfterTimer(viewer), QStringList{"    1:  line 1"});
  // One entry more than the limit. The list then holds a single message, which is an item to read
  // and not a bookmark, so bookmarks() stays empty.
  viewer.setText(numbered(10001));
  EXPECT_EQ(bookmarksAfterTimer(viewer), QStringList{"Log too size is too large to bookmark"});
  EXPECT_TRUE(viewer.bookmarks().isEmpty());
  ASSERT_EQ(viewer.bookmarkList()->count(), 1);
  EXPECT_EQ(viewer.bookmarkList()->item(0)->font(), viewer.textFont());
}

TEST(GuiBookmarkText, KeywordsColouredBelowTenThousandShownLines) {
  // Keywords match inside longer words but only in capitals: INFORMATION is green for its first
  // four letters. In ERRORSUMMARY the shared S goes to SUMMARY, so five letters are red and seven
  // green.
  struct Case {
    const char* line;
    const char* colours;  // "1:  " first
  } cases[] = {
      {"INFORMATION", "....gggg......."},       {"WARNINGS and ERRORS", "....yyyyyyyy.....rrrrrr"},
      {"WARNINGSUMMARY", "....yyyyyyyy......"},  // SUMMARY would cross the edge of WARNINGS
      {"ERRORSUMMARY", "....rrrrrggggggg"},     {"COMMAND: x SUMMARY", "....ggggggg....ggggggg"},
      {"warning info", "................"},
  };
  for (const Case& c : cases) {
    BookmarkText viewer;
    viewer.setText({c.line});
    EXPECT_EQ(colours(viewer, 0), c.colours) << c.line;
  }

  BookmarkText viewer;
  QStringList lines = numbered(9998);
  lines.append("ERROR last");
  viewer.setText(lines);
  viewer.setText(lines);  // again at once: the second text is coloured too
  EXPECT_EQ(colours(viewer, 9998), "........rrrrr.....");
  lines.append("ERROR more");
  // The 10000th line reaches the limit, and the same block that was red before now has no colour.
  viewer.setText(lines);
  EXPECT_EQ(colours(viewer, 9998), "..................");
  // Shown lines count, not entries.
  viewer.filterField()->setText("ERROR");
  EXPECT_EQ(colours(viewer, 1), "........rrrrr.....");
}

TEST(GuiBookmarkText, SeekToBookmarkHighlightsItsLine) {
  BookmarkText viewer;
  viewer.addRegex(QRegularExpression("mark"));
  viewer.setText({"a", "mark one", "b", "c", "mark two"});
  bookmarksAfterTimer(viewer);
  ASSERT_EQ(viewer.bookmarks().size(), 2);
  // Called by name through the meta-object, so seekToBookmark has to stay invokable with one int.
  // A wrong name would fail at run time, not when compiling.
  QMetaObject::invokeMethod(&viewer, "seekToBookmark", Q_ARG(int, 1));
  EXPECT_EQ(viewer.textPane()->textCursor().blockNumber(), 4);
  QMetaObject::invokeMethod(&viewer, "seekToBookmark", Q_ARG(int, -1));
  EXPECT_EQ(viewer.textPane()->textCursor().blockNumber(), 1);
  const auto selections = viewer.textPane()->extraSelections();
  // Two seeks have been made, yet one selection is left: the new highlight replaces the old one.
  ASSERT_EQ(selections.size(), 1);
  EXPECT_EQ(selections[0].format.background().color(), QColor(Qt::cyan).darker(200));
  EXPECT_TRUE(selections[0].format.property(QTextFormat::FullWidthSelection).toBool());
  // There are just two bookmarks, so this leads past the last one and the cursor must stay where
  // it was.
  QMetaObject::invokeMethod(&viewer, "seekToBookmark", Q_ARG(int, 2));
  EXPECT_EQ(viewer.textPane()->textCursor().blockNumber(), 1);

  // Choosing a row in the list moves the pane's cursor as well, without a call to seekToBookmark
  // from the test.
  viewer.bookmarkList()->setCurrentRow(1);
  EXPECT_EQ(viewer.textPane()->textCursor().blockNumber(), 4);
  // Rebuilding the text drops the highlight.
  viewer.updateText();
  EXPECT_TRUE(viewer.textPane()->extraSelections().isEmpty());
}

TEST(GuiBookmarkText, SeekWithoutBookmarksDoesNothing) {
  BookmarkText viewer;
  viewer.setText({"a", "b", "c"});
  bookmarksAfterTimer(viewer);
  QTextCursor cursor = viewer.textPane()->textCursor();
  // The cursor is moved off the first line so that a seek that wrongly went to the top would show.
  cursor.movePosition(QTextCursor::End);
  viewer.textPane()->setTextCursor(cursor);
  QMetaObject::invokeMethod(&viewer, "seekToBookmark", Q_ARG(int, -1));
  EXPECT_EQ(viewer.textPane()->textCursor().blockNumber(), 2);
  EXPECT_TRUE(viewer.textPane()->extraSelections().isEmpty());
}

TEST(GuiBookmarkText, RefreshButtonHeldForThreeSeconds) {
  BookmarkText viewer;
  QSignalSpy refresh(&viewer, &BookmarkText::refreshLogs);
  viewer.refreshButton()->click();
  EXPECT_EQ(refresh.size(), 1);
  // Events have to run before the button is found disabled.
  QTest::qWait(25);
  EXPECT_FALSE(viewer.refreshButton()->isEnabled());
  // The hold timer belongs to the button and is separate from the viewer's bookmark timer.
  QTimer* hold = viewer.refreshHold();
  EXPECT_TRUE(hold->isActive());
  EXPECT_EQ(hold->interval(), 3000);
  EXPECT_EQ(hold->timerType(), Qt::CoarseTimer);
  EXPECT_EQ(hold->parent(), viewer.refreshButton());
  // Restarted with no delay so that the test need not sit out the three seconds. Its timeout must
  // enable the button again.
  hold->start(0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.refreshButton()->isEnabled(); }, 1000));
}

TEST(GuiBookmarkText, FontSizeReachesPaneItemsAndLaterItems) {
  BookmarkText viewer;
  viewer.addRegex(QRegularExpression("x"));
  viewer.setText({"x1", "y"});
  bookmarksAfterTimer(viewer);
  viewer.setFontSize(14);
  EXPECT_EQ(viewer.textPane()->font().pointSize(), 14);
  // The document has a default font of its own, so it is checked apart from the widget's font.
  EXPECT_EQ(viewer.textPane()->document()->defaultFont().pointSize(), 14);
  EXPECT_EQ(viewer.bookmarkList()->item(0)->font().pointSize(), 14);
  // New text makes new bookmark items, which must take the size set earlier and not the original
  // one.
  viewer.setText({"x1", "x2"});
  bookmarksAfterTimer(viewer);
  ASSERT_EQ(viewer.bookmarkList()->count(), 2);
  EXPECT_EQ(viewer.bookmarkList()->item(1)->font().pointSize(), 14);
  EXPECT_EQ(viewer.textPane()->document()->defaultFont().pointSize(), 14);
}

TEST(GuiBookmarkText, ScrollPositionSurvivesARebuild) {
  BookmarkText viewer;
  // A small shown window makes 500 lines overflow, so that the scroll bar has a range.
  viewer.resize(400, 300);
  viewer.show();
  viewer.setText(numbered(500));
  // The range has to exist before the position is set, because a scroll bar cuts values to its
  // range and 200 would be lost.
  QTest::qWait(25);
  viewer.textPane()->verticalScrollBar()->setValue(200);
  // The new text is as long as the old one, so position 200 still exists and must be restored.
  viewer.setText(numbered(500));
  EXPECT_EQ(viewer.textPane()->verticalScrollBar()->value(), 200);
  viewer.seekToTop();
  EXPECT_EQ(viewer.textPane()->verticalScrollBar()->value(), 0);
  viewer.seekToBottom();
  EXPECT_EQ(viewer.textPane()->verticalScrollBar()->value(),
            viewer.textPane()->verticalScrollBar()->maximum());
}

TEST(GuiBookmarkText, DisableTextLeavesBoxAndButton) {
  BookmarkText viewer;
  // The pane, the bookmark list and the filter are switched off, while the number box and the
  // refresh button stay usable.
  viewer.disableText(true);
  EXPECT_FALSE(viewer.textPane()->isEnabled());
  EXPECT_FALSE(viewer.bookmarkList()->isEnabled());
  EXPECT_FALSE(viewer.filterField()->isEnabled());
  EXPECT_TRUE(viewer.lineNumbersBox()->isEnabled());
  EXPECT_TRUE(viewer.refreshButton()->isEnabled());
  viewer.disableText(false);
  EXPECT_TRUE(viewer.textPane()->isEnabled());
}

}  // namespace bookmark_text_test
