#pragma once

#include <QToolButton>

namespace ui::widget {

// The status filter button of the list docks: checkable, its background following the theme
// once it has been clicked.
class LightToolButton : public QToolButton {
  Q_OBJECT

 public:
  explicit LightToolButton(QWidget* parent = nullptr);

  void setShowLight(bool show);
  bool showLight() const;

 protected:
  void nextCheckState() override;

 private:
  bool _showLight = false;
};

}  // namespace ui::widget
