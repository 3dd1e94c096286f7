#pragma once

#include <QScrollArea>

namespace ui::widget {

// A scroll area that asks for all the room its contents need, so that the window around it
// opens showing them whole, as it would without the scroll area. Only when the window would not
// fit its screen is its height limited (ui::fitWindowToScreen) and the rest scrolls.
class FittingScrollArea : public QScrollArea {
  Q_OBJECT

 public:
  explicit FittingScrollArea(QWidget* parent = nullptr);

  // At most this high, a vertical scroll bar beside the contents; a negative height: no limit.
  void limitHeight(int height);
  int heightLimit() const { return _heightLimit; }

  // The least size that shows the contents whole.
  QSize contentsMinimumSize() const;
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  bool viewportEvent(QEvent* event) override;

 private:
  QSize limited(QSize size) const;

  int _heightLimit = -1;
};

}  // namespace ui::widget
