#pragma once

#include <QLabel>
#include <QList>
#include <QStringList>
#include <QUrl>

namespace ui::widget {

// An image from which files (the application's log) can be dragged into another program, such
// as a mail being written. Enabled only while the first file exists.
class DragZoneWidget : public QLabel {
  Q_OBJECT

 public:
  explicit DragZoneWidget(QWidget* parent = nullptr);

  void setDragFilenames(const QStringList& names);
  const QStringList& dragFilenames() const;
  // Enabled exactly when the first name names an existing file or folder.
  void enableIfSane();
  // What a drag offers: each name as a local-file URL, in order.
  QList<QUrl> dragUrls() const;

 signals:
  // For each offered name, just before the drag starts.
  void dragging(const QString& name);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QStringList _names;
};

}  // namespace ui::widget
