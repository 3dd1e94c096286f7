#pragma once

#include "ui/IWidgetFactory.h"

namespace ui::widget {

// File-system paths, for the types "path" and "combo_path" (directories) and "filename" and
// "combo_file" (files, fileMode); the "combo" types show a drop-down of prepared paths.
class PathWidgetFactory : public IWidgetFactory {
 public:
  explicit PathWidgetFactory(bool fileMode) : _fileMode(fileMode) {}

 protected:
  Widget* create_(const std::shared_ptr<plugin::Argument>& argument,
                  QWidget* parent) const override;
  QVariant value_(const Widget* editor) const override;
  void linkWidgets_(Widget* to, Widget* from, plugin::Argument* argument) const override;
  void connect_(plugin::Argument* argument, const Widget* editor) const override;
  bool setValue_(Widget* editor, const QString& text, bool present) const override;
  void configure_(Widget* editor, const QString& key, const QVariant& value) override;

 private:
  const bool _fileMode;
};

}  // namespace ui::widget
