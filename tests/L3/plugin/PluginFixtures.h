#pragma once

// Plug-ins of a kind of their own for the registry's tests: each records the selections it is
// run with, and its copies record into the same list, as a built-in's copy runs the same action.

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "plugin/IPlugin.h"

namespace kilntest {

struct PluginSpec {
  QString name;
  QString context = QStringLiteral("job");
  QString group;
  QString permission;
  QStringList folders;
};

class RecordingPlugin : public plugin::IPlugin {
 public:
  explicit RecordingPlugin(const PluginSpec& spec,
                           std::shared_ptr<QVariantList> runs = std::make_shared<QVariantList>())
      : _runs(std::move(runs)) {
    _name = spec.name;
    _type = QStringLiteral("menu");
    _context = spec.context;
    _group = spec.group;
    _permission = spec.permission;
    _folderStructure = spec.folders;
    _valid = true;
    setText(spec.name);
  }

  const QVariantList& runs() const { return *_runs; }
  // The verdict the kind gives on the next enablement update.
  bool verdict = true;
  // The statuses and owners of the last enablement update for a selection.
  QList<QStringList> seen;

 protected:
  void run__(const QVariant& selection) override { _runs->append(selection); }
  void updateEnabled_() override { _enabled = verdict; }
  void updateEnabled_(const QStringList& statuses, const QStringList& owners) override {
    seen = {statuses, owners};
    _enabled = verdict;
  }
  std::shared_ptr<plugin::IPlugin> clone__() const override {
    auto copy = std::make_shared<RecordingPlugin>(
        PluginSpec{_name, _context, _group, _permission, _folderStructure}, _runs);
    copy->_hook = _hook;
    return copy;
  }

 private:
  std::shared_ptr<QVariantList> _runs;
};

// The menu as lines: "---" for a separator, "Title>" for a sub-menu followed by its entries
// indented, else the action's text.
inline QStringList describeMenu(const QMenu* menu, const QString& indent = QString()) {
  QStringList lines;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      lines << indent + QStringLiteral("---");
    } else if (action->menu()) {
      lines << indent + action->text() + QLatin1Char('>');
      lines += describeMenu(action->menu(), indent + QStringLiteral("  "));
    } else {
      lines << indent + action->text();
    }
  }
  return lines;
}

}  // namespace kilntest
