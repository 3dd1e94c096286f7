#pragma once

#include <QSignalSpy>
#include <QVariant>
#include <QWidget>
#include <memory>

#include "TestConfigDetail.h"
#include "config/impl/MemoryConfig.h"
#include "ui/control/IControl.h"
#include "ui/widget/Widget.h"

namespace kilntest {

// A memory entry that counts what reaches its back end and carries an origin comment.
class CountingEntry : public config::impl::MemoryConfig {
 public:
  using MemoryConfig::MemoryConfig;
  int stores = 0;
  QString origin;

 protected:
  void store_() override { ++stores; }
  QString comment_() const override { return origin; }
};

// One entry and the editor a control built for it under a parent window; the signals the entry
// sent are counted from the start.
template <typename Control>
struct ControlUnderTest {
  explicit ControlUnderTest(const QVariant& value, const char* key = "PREFERENCE")
      : entry(std::make_shared<CountingEntry>(testDetail(key, value))),
        changes(entry.get(), &config::IConfig::valueChanged) {}

  // Builds the editor; call after setting the entry's hints.
  ui::widget::Widget* create() {
    const auto made = control.createWidget(&window, entry);
    outer = made.first;
    inner = made.second;
    return inner;
  }
  template <typename Editor>
  Editor* editor() const {
    return qobject_cast<Editor*>(inner);
  }
  void refresh() { control.updateWidget(inner, entry); }
  // Writes: the back end's stores, which the announcements must match.
  int writes() const { return entry->stores; }

  Control control;
  QWidget window;
  std::shared_ptr<CountingEntry> entry;
  QSignalSpy changes;
  QWidget* outer = nullptr;
  ui::widget::Widget* inner = nullptr;
};

}  // namespace kilntest
