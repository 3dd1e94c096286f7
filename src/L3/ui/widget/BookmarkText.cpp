/*
 * Shows log entries as one plain-text document and keeps a list of jump targets into it. A change
 * of lines, filter or numbering runs updateText, which works out the entries to show and their
 * line count, writes the text into the document, decides from the count whether keywords are
 * coloured, and starts a short timer. When that timer fires, processRegexes reads the document
 * back and rebuilds the bookmarks, so their line numbers refer to the pane's blocks and not to the
 * entries of _lines. A bookmark's index is also its row in the list, which is what lets a clicked
 * row lead to a block.
 */
#include "ui/widget/BookmarkText.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSplitter>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "config/Constants.h"

namespace ui::widget {

namespace {

struct Keyword {
  QString word;
  QColor colour;
};

// The log's keywords and their colours, in the order they are applied.
const QList<Keyword>& keywords() {
  static const QList<Keyword> table{
      {QStringLiteral("WARNINGS"), QColor(QStringLiteral("yellow"))},
      {QStringLiteral("WARNING"), QColor(QStringLiteral("yellow"))},
      {QStringLiteral("SUMMARY"), QColor(QStringLiteral("green"))},
      {QStringLiteral("INFO"), QColor(QStringLiteral("green"))},
      {QStringLiteral("COMMAND"), QColor(QStringLiteral("green"))},
      {QStringLiteral("ERRORS"), QColor(QStringLiteral("red"))},
      {QStringLiteral("ERROR"), QColor(QStringLiteral("red"))},
  };
  return table;
}

// Colours the keywords as wrapping each, keyword by keyword, in a coloured span would: a later
// keyword is found inside an earlier one's span but never across its edges.
class KeywordHighlighter : public QSyntaxHighlighter {
 public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

 protected:
  // Collects the spans first and paints them afterwards in the same order, so where spans nest the
  // later keyword's colour wins. In "ERRORSUMMARY", SUMMARY takes 5 to 12; ERRORS at 0 to 6 would
  // cut across its start and is refused, while ERROR at 0 to 5 only touches it and is coloured.
  void highlightBlock(const QString& text) override {
    struct Span {
      qsizetype start, end;
      const QColor* colour;
    };
    QVarLengthArray<Span, 8> spans;
    for (const Keyword& keyword : keywords()) {
      qsizetype from = 0;
      qsizetype at;
      while ((at = text.indexOf(keyword.word, from)) >= 0) {
        const qsizetype end = at + keyword.word.size();
        bool crosses = false;
        for (const Span& span : spans)
          crosses =
              crosses || (span.start > at && span.start < end) || (span.end > at && span.end < end);
        if (crosses) {
          from = at + 1;
          continue;
        }
        spans.append({at, end, &keyword.colour});
        from = end;
      }
    }
    for (const Span& span : spans) {
      QTextCharFormat format;
      format.setForeground(*span.colour);
      setFormat(static_cast<int>(span.start), static_cast<int>(span.end - span.start), format);
    }
  }
};

// Number of digits minus one: 9 gives 0, 10 gives 1, 999 gives 2. Zero and negative values give 0,
// as the loop never runs.
int floorLog10(qint64 value) {
  int digits = 0;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

bool hasBreak(const QString& entry) {
  return entry.indexOf(u'\n') >= 0 || entry.indexOf(u'\r') >= 0;
}

// The entry's physical lines, split at "\r\n", "\r" or "\n", empty parts kept.
template <typename Each>
void eachPhysicalLine(const QString& entry, Each each) {
  // The views passed on point into entry's own buffer, so they hold only as long as entry does.
  // "a\r\nb" yields "a" and "b", a trailing break yields a last empty part, and an empty entry
  // yields one empty part.
  const QChar* data = entry.constData();
  const qsizetype size = entry.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = data[i];
    if (c != u'\n' && c != u'\r') continue;
    each(QStringView(data + start, i - start));
    if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  each(QStringView(data + start, size - start));
}

// The characters of the shown text handed to the document at once when it is big.
constexpr qsizetype kTextPart = 1 << 20;

qsizetype physicalLineCount(const QString& entry) {
  if (!hasBreak(entry)) return 1;
  qsizetype count = 0;
  eachPhysicalLine(entry, [&count](QStringView) { ++count; });
  return count;
}

// "<indent><number>:  <text>".
void appendNumbered(QString& out, int indent, qint64 number, QStringView text) {
  char16_t digits[24];
  int at = 24;
  const bool negative = number < 0;
  // Negating in unsigned arithmetic keeps the lowest qint64 from overflowing. At most 20 digits
  // and a sign fit in the 24 characters, filled from the back.
  quint64 magnitude = negative ? 0 - static_cast<quint64>(number) : static_cast<quint64>(number);
  do {
    digits[--at] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (negative) digits[--at] = u'-';
  if (indent > 0) out.append(QString(indent, u' '));
  out.append(QStringView(digits + at, 24 - at));
  out.append(u":  ");
  out.append(text);
}

QFont fixedFont() {
  return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

}  // namespace

BookmarkText::BookmarkText(QWidget* parent) : QWidget(parent), _font(fixedFont()) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* top = new QHBoxLayout;
  _lineNumbers = new QCheckBox(tr("Show line numbers"), this);
  _lineNumbers->setChecked(true);
  top->addWidget(_lineNumbers);
  top->addItem(new QSpacerItem(30, 5, QSizePolicy::Fixed, QSizePolicy::Fixed));
  _filter = new QLineEdit(this);
  _filter->setPlaceholderText(tr("Filter..."));
  _filter->setClearButtonEnabled(true);
  top->addWidget(_filter);
  layout->addLayout(top);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setHandleWidth(5);
  splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  _text = new QPlainTextEdit(splitter);
  _text->setReadOnly(true);
  _text->setLineWrapMode(QPlainTextEdit::NoWrap);
  _text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  _document = new QTextDocument(this);
  // QPlainTextEdit needs a document laid out by QPlainTextDocumentLayout, so the layout goes in
  // before setDocument.
  _document->setDocumentLayout(new QPlainTextDocumentLayout(_document));
  _text->setDocument(_document);
  _text->setFont(_font);
  _list = new QListWidget(splitter);
  _list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  splitter->addWidget(_text);
  splitter->addWidget(_list);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter);

  auto* bottom = new QHBoxLayout;
  bottom->addItem(new QSpacerItem(10, 5, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
  _refresh = new QPushButton(tr("Refresh Log"), this);
  bottom->addWidget(_refresh);
  layout->addLayout(bottom);

  // The QObject overload makes this widget the parent and leaves the highlighter without a
  // document; updateText attaches it once the line count is known.
  _keywords = new KeywordHighlighter(static_cast<QObject*>(this));
  _bookmarkTimer = new QTimer(this);
  // Starting a running timer again pushes it back, so several updateText calls in a row end in one
  // scan.
  _bookmarkTimer->setSingleShot(true);
  _bookmarkTimer->setInterval(1);
  connect(_bookmarkTimer, &QTimer::timeout, this, &BookmarkText::processRegexes);
  // Owned by the button: once the button is gone nothing is enabled again.
  _refreshHold = new QTimer(_refresh);
  _refreshHold->setSingleShot(true);
  _refreshHold->setTimerType(Qt::CoarseTimer);
  _refreshHold->setInterval(3000);
  connect(_refreshHold, &QTimer::timeout, _refresh,
          [button = _refresh] { button->setEnabled(true); });

  connect(_lineNumbers, &QCheckBox::toggled, this, [this](bool checked) {
    _showLineNumbers = checked;
    updateText();
  });
  connect(_filter, &QLineEdit::textChanged, this, &BookmarkText::updateText);
  connect(_refresh, &QPushButton::released, this, &BookmarkText::refreshPressed);
  // Both signals are needed: currentRowChanged follows the keyboard, while a click on the row
  // already current changes no row and is seen only by clicked.
  connect(_list, &QListWidget::clicked, this,
          qOverload<const QModelIndex&>(&BookmarkText::seekToBookmark));
  connect(_list, &QListWidget::currentRowChanged, this,
          qOverload<int>(&BookmarkText::seekToBookmark));
}

BookmarkText::~BookmarkText() = default;

void BookmarkText::setText(const QStringList& lines, int startLine) {
  _lines = lines;
  _startLine = startLine;
  updateText();
}

// Without numbering the filter hides nothing here and lineCount is the number of entries; with
// numbering it counts the physical lines of matching entries. The filter is tested against the
// whole entry, so one matching line shows all lines of its entry.
std::vector<bool> BookmarkText::shownEntries(qsizetype* lineCount) const {
  std::vector<bool> shown(static_cast<size_t>(_lines.size()), true);
  if (!_showLineNumbers) {
    *lineCount = _lines.size();
    return shown;
  }
  const QString filter = _filter->text();
  qsizetype count = 0;
  for (qsizetype i = 0; i < _lines.size(); ++i) {
    const QString& entry = _lines[i];
    if (!filter.isEmpty() && !entry.contains(filter, Qt::CaseInsensitive))
      shown[static_cast<size_t>(i)] = false;
    else
      count += physicalLineCount(entry);
  }
  *lineCount = count;
  return shown;
}

template <typename Take>
void BookmarkText::writeShown(const std::vector<bool>& shown, qsizetype part, Take take) const {
  QString out;
  // Checked after a whole entry, so a part can exceed the limit by the entry that reached it. The
  // final call hands over even an empty text, which lets setPlainText clear the pane.
  const auto flush = [&out, part, &take](bool last) {
    if (last || (part > 0 && out.size() >= part)) {
      take(out);
      out.resize(0);  // the next part reuses the memory
    }
  };
  bool first = true;
  const auto separate = [&first, &out] {
    if (!first) out.append(u'\n');
    first = false;
  };
  if (!_showLineNumbers) {
    for (const QString& entry : _lines) {
      separate();
      out.append(entry);
      flush(false);
    }
    flush(true);
    return;
  }
  // The width comes from the entry count, not from _startLine or the physical lines. With 120
  // entries it is 2, so 7 is indented by two spaces, 42 by one and 100 by none; for 1000 the
  // difference is -1 and no space is added.
  const int width = floorLog10(_lines.size() + 1);
  qint64 number = qint64(_startLine) + 1;
  for (qsizetype i = 0; i < _lines.size(); ++i) {
    const QString& entry = _lines[i];
    if (!shown[static_cast<size_t>(i)]) {
      // Hidden entries still use up their numbers, so a shown line keeps the number it has without
      // a filter.
      number += physicalLineCount(entry);
      continue;
    }
    const int indent = width - floorLog10(number);
    if (!hasBreak(entry)) {
      separate();
      appendNumbered(out, indent, number++, entry);
    } else {
      eachPhysicalLine(entry, [&](QStringView line) {
        separate();
        appendNumbered(out, indent, number++, line);
      });
    }
    flush(false);
  }
  flush(true);
}

void BookmarkText::updateText() {
  const int scrolled = _text->verticalScrollBar()->value();
  qsizetype count = 0;
  const std::vector<bool> shown = shownEntries(&count);

  _text->setUpdatesEnabled(false);
  _text->setExtraSelections({});
  if (_document->defaultFont() != _font) _document->setDefaultFont(_font);
  const bool colour = count < config::constants::advancedLogLineLimit;
  // Detached before a large text goes in, so its blocks are not visited at all.
  if (!colour && _keywords->document()) _keywords->setDocument(nullptr);
  const bool attach = colour && !_keywords->document();
  if (colour) {
    writeShown(shown, 0, [this](const QString& text) { _document->setPlainText(text); });
  } else {
    // As setPlainText sets one text, a big one in parts: no copy of the whole is made first.
    const bool undo = _document->isUndoRedoEnabled();
    // With undo off the inserted parts are not recorded a second time, and the edit block joins
    // them into one change.
    _document->setUndoRedoEnabled(false);
    QTextCursor cursor(_document);
    cursor.beginEditBlock();
    _document->clear();
    writeShown(shown, kTextPart, [&cursor](const QString& text) { cursor.insertText(text); });
    cursor.endEditBlock();
    _document->setUndoRedoEnabled(undo);
  }
  if (attach) {
    _keywords->setDocument(_document);
    // Called directly so that the text is coloured now; attaching alone only schedules it for the
    // event loop.
    _keywords->rehighlight();
  }
  _text->setUpdatesEnabled(true);
  _text->verticalScrollBar()->setValue(scrolled);
  _bookmarkTimer->start();
}

void BookmarkText::processRegexes() {
  // Emptied before the list: clearing the list can report a changed current row, and
  // seekToBookmark then returns at its empty check instead of moving the cursor.
  _bookmarks.clear();
  _list->clear();
  if (_lines.size() > config::constants::advancedLogLineLimit) {
    auto* item = new QListWidgetItem(QStringLiteral("Log too size is too large to bookmark"));
    item->setFont(_font);
    _list->addItem(item);
    return;
  }
  // Patterns and filter see the lines as shown, number prefix included, so a pattern anchored with
  // ^ to the log text does not match a numbered line. Splitting at line feeds gives one element
  // per block, so i serves as the block number.
  const QStringList lines = _document->toPlainText().split(u'\n');
  const QString filter = _filter->text();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (!filter.isEmpty() && !line.contains(filter, Qt::CaseInsensitive)) continue;
    // One match among _regexes is enough, and one among _ignoreRegexes overrules it; with no
    // _regexes nothing is bookmarked.
    bool marked = false;
    for (const QRegularExpression& regex : _regexes)
      if ((marked = regex.match(line).hasMatch())) break;
    if (!marked) continue;
    bool ignored = false;
    for (const QRegularExpression& regex : _ignoreRegexes)
      if ((ignored = regex.match(line).hasMatch())) break;
    if (!ignored) _bookmarks.append({line, static_cast<int>(i)});
  }
  for (const Bookmark& bookmark : _bookmarks) {
    auto* item = new QListWidgetItem(bookmark.text);
    item->setFont(_font);
    _list->addItem(item);
  }
}

// Leaves the present bookmarks alone; they change at the next processRegexes.
void BookmarkText::clearRegexes() {
  _regexes.clear();
  _ignoreRegexes.clear();
}

void BookmarkText::seekToBookmark(const QModelIndex& index) {
  seekToBookmark(index.row());
}

// A row past the end is dropped; -1, which the list reports when no row is current, is taken as 0.
void BookmarkText::seekToBookmark(int row) {
  if (_bookmarks.isEmpty() || row >= _bookmarks.size()) return;
  row = qBound(0, row, static_cast<int>(_bookmarks.size()) - 1);
  QTextCursor cursor = _text->textCursor();
  cursor.movePosition(QTextCursor::Start);
  cursor.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, _bookmarks[row].line);
  _text->setTextCursor(cursor);
  QTextEdit::ExtraSelection selection;
  selection.cursor = cursor;
  selection.format.setBackground(QColor(Qt::cyan).darker(200));
  selection.format.setProperty(QTextFormat::FullWidthSelection, true);
  _text->setExtraSelections({selection});
}

void BookmarkText::seekToTop() {
  seekTo(QTextCursor::Start);
}

void BookmarkText::seekToBottom() {
  seekTo(QTextCursor::End);
}

// Without centring, so the target line comes to the pane's top or bottom edge.
void BookmarkText::seekTo(QTextCursor::MoveOperation where) {
  const bool centre = _text->centerOnScroll();
  _text->setCenterOnScroll(false);
  QTextCursor cursor = _text->textCursor();
  cursor.movePosition(where);
  _text->setTextCursor(cursor);
  _text->ensureCursorVisible();
  // A last line that shows whole may still leave the pane a part of a line short of its end.
  if (where == QTextCursor::End)
    _text->verticalScrollBar()->setValue(_text->verticalScrollBar()->maximum());
  _text->setCenterOnScroll(centre);
}

// The line-number box and the refresh button stay usable.
void BookmarkText::disableText(bool disable) {
  _text->setDisabled(disable);
  _list->setDisabled(disable);
  _filter->setDisabled(disable);
}

// List items carry fonts of their own, so those present are changed here and later ones get _font
// in processRegexes.
void BookmarkText::setFontSize(int points) {
  _font = fixedFont();
  _font.setPointSize(points);
  _text->setFont(_font);
  for (int row = 0; row < _list->count(); ++row) _list->item(row)->setFont(_font);
  _document->setDefaultFont(_font);
}

void BookmarkText::refreshPressed() {
  _refresh->setEnabled(false);
  emit refreshLogs();
  // Started after the emit, so the three seconds begin when directly connected slots have
  // returned.
  _refreshHold->start();
}

}  // namespace ui::widget
