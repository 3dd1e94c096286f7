/*
 * The three overrides reduce their request to a Call and pass it to answer(), which logs it and
 * takes the next reply. One queue serves all kinds, so a test fills it in the order the dialogs
 * will be asked for.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "ui/widget/IPathDialogs.h"

namespace kilntest {

// Records each path dialog asked for and answers with the next prepared path (none: cancelled).
class RecordingPathDialogs : public ui::widget::IPathDialogs {
 public:
  struct Call {
    QString kind, title, start, filter;
    QWidget* parent;
  };

  QString existingDirectory(QWidget* parent, const QString& title, const QString& start) override {
    return answer({"directory", title, start, QString(), parent});
  }
  QString openFileName(QWidget* parent, const QString& title, const QString& start,
                       const QString& filter) override {
    return answer({"file_open", title, start, filter, parent});
  }
  QString saveFileName(QWidget* parent, const QString& title, const QString& start,
                       const QString& filter) override {
    return answer({"file_save", title, start, filter, parent});
  }

  QList<Call> calls;
  QStringList answers;

 private:
  // With answers {"/a", "/b"}, the first two requests get "/a" and "/b", the third a null text;
  // all three are logged.
  QString answer(const Call& call) {
    calls << call;
    return answers.isEmpty() ? QString() : answers.takeFirst();
  }
};

}  // namespace kilntest
