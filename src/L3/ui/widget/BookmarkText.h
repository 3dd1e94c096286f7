#pragma once

#include <QFont>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTextCursor>
#include <QWidget>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QSyntaxHighlighter;
class QTextDocument;
class QTimer;

namespace ui::widget {

// The read-only log viewer: numbered, filtered log lines in a fixed-pitch pane, a few keywords
// coloured, and a list of bookmarked lines to jump to. GUI thread only.
class BookmarkText : public QWidget {
  Q_OBJECT

 public:
  struct Bookmark {
    QString text;  // as shown, line-number prefix included
    int line = 0;  // among the pane's lines, from 0
  };

  explicit BookmarkText(QWidget* parent = nullptr);
  ~BookmarkText() override;

  // startLine: how many log lines precede the first entry, so that numbers are the file's.
  void setText(const QStringList& lines, int startLine = 0);
  void updateText();
  void addRegex(const QRegularExpression& regex) { _regexes.append(regex); }
  void addIgnoreRegex(const QRegularExpression& regex) { _ignoreRegexes.append(regex); }
  void clearRegexes();
  void seekToTop();
  void seekToBottom();
  void disableText(bool disable);
  void setFontSize(int points);

  const QList<QRegularExpression>& regexes() const { return _regexes; }
  const QList<QRegularExpression>& ignoreRegexes() const { return _ignoreRegexes; }
  const QList<Bookmark>& bookmarks() const { return _bookmarks; }
  const QFont& textFont() const { return _font; }
  QPlainTextEdit* textPane() const { return _text; }
  QListWidget* bookmarkList() const { return _list; }
  QLineEdit* filterField() const { return _filter; }
  QCheckBox* lineNumbersBox() const { return _lineNumbers; }
  QPushButton* refreshButton() const { return _refresh; }
  QTimer* refreshHold() const { return _refreshHold; }

 signals:
  void refreshLogs();

 public slots:
  void processRegexes();

 private slots:
  void seekToBookmark(const QModelIndex& index);
  void seekToBookmark(int row);
  void refreshPressed();

 private:
  // Which kept entries show, by the filter and the numbering, and how many lines they make.
  std::vector<bool> shownEntries(qsizetype* lineCount) const;
  // The shown text, numbered where asked, handed to take(part) in parts of `part` characters or
  // a little more (0: one part).
  template <typename Take>
  void writeShown(const std::vector<bool>& shown, qsizetype part, Take take) const;
  void seekTo(QTextCursor::MoveOperation where);

  QList<QRegularExpression> _regexes;
  QList<QRegularExpression> _ignoreRegexes;
  QList<Bookmark> _bookmarks;
  QStringList _lines;
  QFont _font;
  QTextDocument* _document = nullptr;
  QSyntaxHighlighter* _keywords = nullptr;
  QPlainTextEdit* _text = nullptr;
  QListWidget* _list = nullptr;
  QLineEdit* _filter = nullptr;
  QCheckBox* _lineNumbers = nullptr;
  QPushButton* _refresh = nullptr;
  QTimer* _bookmarkTimer = nullptr;
  QTimer* _refreshHold = nullptr;  // a child of the button
  int _startLine = 0;
  bool _showLineNumbers = true;
};

}  // namespace ui::widget
