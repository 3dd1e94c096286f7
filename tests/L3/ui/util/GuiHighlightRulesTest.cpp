// The panel editor's colours and syntax rules, read back from the colours a highlighter gives
// each character of a line.

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "ui/util/HighlightRules.h"
#include "ui/widget/SyntaxHighlighter.h"

namespace highlight_rules_test {

const QColor none;  // the editor's own text colour
const QColor yellow(0xff, 0xff, 0x00);
const QColor builtin(0xad, 0xb9, 0xff);
const QColor green(0x00, 0xff, 0x00);
const QColor white(0xff, 0xff, 0xff);
const QColor literal(0xff, 0x40, 0xff);
const QColor cyan(0x00, 0xff, 0xff);

// The colour of each character of the line under the rules.
QList<QColor> colours(const QString& line) {
  QTextDocument document;
  document.setPlainText(line);
  ui::widget::SyntaxHighlighter highlighter(&document);
  highlighter.setRules(ui::highlightRules());  // colours at once
  QList<QColor> result(line.size());
  for (const QTextLayout::FormatRange& range : document.firstBlock().layout()->formats()) {
    for (int i = range.start; i < range.start + range.length; ++i)
      result[i] = range.format.foreground().color();
  }
  return result;
}

struct Span {
  const char* text;  // where it first stands in the line
  QColor colour;     // of each of its characters
};

TEST(GuiHighlightRules, ColoursFollowTheRuleOrder) {
  const struct {
    const char* line;
    QList<Span> spans;
  } cases[] = {
      // A "#" inside quotes still starts the comment; the name stays plain, "=" white.
      {"x = 'a#b' # note",
       {{"x", none}, {" ", none}, {"=", white}, {"'a", literal}, {"#b' # note", cyan}}},
      {"print(True)", {{"print", builtin}, {"(", none}, {"True", green}, {")", none}}},
      // The point of the word "QtGui." matches any character.
      {"QtGuiX", {{"QtGuiX", green}}},
      {"QtGuiXY", {{"QtGuiXY", none}}},
      {"async await", {{"async", none}, {"await", none}}},
      // Rule 13 wins even in a string and a comment.
      {"'no True' # False", {{"'no ", literal}, {"True", green}, {"# ", cyan}, {"False", green}}},
      {"from zx import QLabel",
       {{"from", yellow}, {"zx", green}, {"import", yellow}, {"QLabel", green}}},
      // Whole words only; a digit in a name takes the number colour.
      {"printer x1 = 1.5", {{"printer", none}, {"x", none}, {"1", literal}, {"1.5", literal}}},
      {"\"in\" if a else b", {{"\"in\"", literal}, {"if", yellow}, {"else", yellow}}},
  };
  for (const auto& c : cases) {
    const QString line = QString::fromLatin1(c.line);
    const QList<QColor> got = colours(line);
    for (const Span& span : c.spans) {
      const qsizetype at = line.indexOf(QLatin1String(span.text));
      ASSERT_GE(at, 0) << c.line << " / " << span.text;
      for (qsizetype i = at; i < at + qsizetype(qstrlen(span.text)); ++i) {
        EXPECT_EQ(got[i], span.colour) << c.line << ": character " << i << " of \"" << span.text
                                       << "\" is " << got[i].name().toStdString();
      }
    }
  }
}

TEST(GuiHighlightRules, ThirteenRulesOf575WordsAndTheDesign) {
  const QList<ui::widget::HighlightRule> rules = ui::highlightRules();
  ASSERT_EQ(rules.size(), 13);
  qsizetype words = 0;
  for (int keywordRule : {0, 1, 2, 3, 12}) {
    const QString pattern = rules[keywordRule].pattern.pattern();
    ASSERT_TRUE(pattern.startsWith("\\b(?:") && pattern.endsWith(")\\b")) << keywordRule;
    words += pattern.count(QLatin1Char('|')) + 1;
    EXPECT_TRUE(rules[keywordRule].pattern.isValid());
  }
  EXPECT_EQ(words, 575);
  EXPECT_EQ(rules[12].colour, green);

  const ui::widget::CodeEditorDesign design = ui::design();
  EXPECT_EQ(design.lineColumnText, white);
  EXPECT_EQ(design.lineColumnBackground, QColor(Qt::black));
  EXPECT_EQ(design.editorText, white);
  EXPECT_EQ(design.editorBackground, QColor(Qt::black));
}

}  // namespace highlight_rules_test
