#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "plugin/IPlugin.h"

class QDockWidget;
class QFrame;
class QMainWindow;
class QVBoxLayout;

namespace type {
class KilnJob;
}

namespace ui::widget {
class PanelPluginWidget;
}

namespace plugin::impl {

// A dock panel described by a Python file: its attributes read once, in the main context, its
// content (ui::widget::PanelPluginWidget) rebuilt when the window's selection changes while the
// panel is on screen. The dock has no parent until the panels menu docks it into the window,
// which owns it from then on.
class PanelPlugin : public IPlugin {
  Q_OBJECT

 public:
  // The file must exist. Another name than a non-empty expected one leaves it not valid.
  PanelPlugin(const QString& path, const QString& expectedName, QObject* parent = nullptr);
  ~PanelPlugin() override;

  QDockWidget* dock() const;
  ui::widget::PanelPluginWidget* content() const;

 protected:
  void run__(const QVariant& selection) override;
  void updateEnabled_() override;
  std::shared_ptr<IPlugin> clone__() const override;

 private slots:
  void jobSelectionChanged(std::shared_ptr<type::KilnJob> job);
  void selectionChanged();
  void dockVisibilityChanged(bool visible);

 private:
  struct CopyOf {};
  // Names and flags only: no dock, no content.
  PanelPlugin(CopyOf, const PanelPlugin& other);

  // The content's visible region is not empty: an open dock, in front of its tab group.
  bool onScreen() const;

  QString _path;
  QPointer<QDockWidget> _dock;
  QFrame* _frame = nullptr;
  QVBoxLayout* _layout = nullptr;
  QPointer<QMainWindow> _window;
  QPointer<ui::widget::PanelPluginWidget> _content;
  int _lastJobId = -1;
  bool _updateOnJobChange = false;
  bool _updateOnWorkerChange = false;
  bool _updateOnFrameChange = false;
  bool _updateOnInstanceChange = false;
};

}  // namespace plugin::impl
