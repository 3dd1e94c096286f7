#pragma once

#include <QString>

class QWidget;

namespace ui::widget {

// The three modal path dialogs of the path editor; tests put a recording stand-in in place of
// Qt's. Each returns the chosen path, or the empty text when cancelled.
class IPathDialogs {
 public:
  virtual ~IPathDialogs();

  virtual QString existingDirectory(QWidget* parent, const QString& title,
                                    const QString& start) = 0;
  virtual QString openFileName(QWidget* parent, const QString& title, const QString& start,
                               const QString& filter) = 0;
  virtual QString saveFileName(QWidget* parent, const QString& title, const QString& start,
                               const QString& filter) = 0;
};

}  // namespace ui::widget
