/*
 * Adapts FileSystemBrowseWidget to the factory interface, so that an argument's config becomes a
 * path editor whose value can be read, written, linked and watched. create_ applies the config
 * once; the other hooks receive a plain Widget and pass it through checked, with their own message
 * for a widget of another class. Linking, watching and quiet writing share one view of the editor:
 * its first path is its value, and textChanged announces a change.
 */
#include "ui/widget/PathWidgetFactory.h"

#include "ui/widget/FileSystemBrowseWidget.h"

namespace ui::widget {

Widget* PathWidgetFactory::create_(const std::shared_ptr<plugin::Argument>& argument,
                                   QWidget* parent) const {
  auto* editor = new FileSystemBrowseWidget(parent);
  editor->associateArgument(argument);
  if (_fileMode) editor->forceFileMode(true);
  const QVariantMap& config = argument->config();
  if (config.contains(QStringLiteral("label")))
    editor->setButtonText(config.value(QStringLiteral("label")).toString());
  // Applied before the multi-path mode and before items: with both keys present, the list from
  // items is the later write.
  if (config.contains(QStringLiteral("default")))
    editor->setPath(config.value(QStringLiteral("default")).toString());
  const bool items = config.contains(QStringLiteral("items"));
  // A combo type is multi-path even without items: combo_path with an empty config gets the mode,
  // path gets it through an items key.
  editor->setMultiPath(argument->type().startsWith(QLatin1String("combo")) || items);
  if (items) editor->setPath(config.value(QStringLiteral("items")).toStringList());
  if (config.contains(QStringLiteral("use_native_separators")))
    editor->setUseNativeSeparators(config.value(QStringLiteral("use_native_separators")).toBool());
  if (config.contains(QStringLiteral("build_path")))
    editor->setBuildPath(config.value(QStringLiteral("build_path")).toBool());
  editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return editor;
}

QVariant PathWidgetFactory::value_(const Widget* editor) const {
  return QVariant::fromValue(
      checked<const FileSystemBrowseWidget>(
          editor, QStringLiteral("Invalid widget passed to PathWidgetFactory"))
          ->path());
}

void PathWidgetFactory::linkWidgets_(Widget* to, Widget* from, plugin::Argument* argument) const {
  auto* target =
      checked<FileSystemBrowseWidget>(to, QStringLiteral("Trying to link to invalid widget"));
  auto* source =
      checked<FileSystemBrowseWidget>(from, QStringLiteral("Trying to link from invalid widget"));
  // Links compare and copy path(0), not the whole list of a combo.
  const auto shown = [](const FileSystemBrowseWidget* editor) { return editor->path().path(0); };
  linkEditors<FileSystemBrowseWidget>(
      target, source, argument, &FileSystemBrowseWidget::textChanged,
      [shown](FileSystemBrowseWidget* destination, const FileSystemBrowseWidget* origin) {
        destination->setPath(shown(origin));
      },
      shown);
}

void PathWidgetFactory::connect_(plugin::Argument* argument, const Widget* editor) const {
  connectChange(argument,
                checked<const FileSystemBrowseWidget>(
                    editor, QStringLiteral("Trying to connect an invalid widget")),
                &FileSystemBrowseWidget::textChanged);
}

bool PathWidgetFactory::setValue_(Widget* editor, const QString& text, bool present) const {
  auto* own =
      checked<FileSystemBrowseWidget>(editor, QStringLiteral("Trying to set an invalid widget"));
  // The first path is compared with text before the write; when present is false, a null path is
  // written instead of text.
  return writeQuietly(own, own->path().path(0) != text,
                      [own, &text, present] { own->setPath(present ? text : QString()); });
}

void PathWidgetFactory::configure_(Widget* editor, const QString& key, const QVariant& value) {
  auto* own = checked<FileSystemBrowseWidget>(
      editor, QStringLiteral("Trying to configure an invalid widget"));
  if (key == QLatin1String("items")) own->setPath(value.toStringList());
}

}  // namespace ui::widget
