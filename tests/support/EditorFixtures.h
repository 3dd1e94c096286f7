#pragma once

#include <gtest/gtest.h>
#include <QFrame>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "AssertionText.h"
#include "plugin/Argument.h"
#include "ui/WidgetBuilder.h"
#include "ui/widget/Widget.h"

namespace kilntest {

// An argument named "arg" read from config, without form.
inline std::shared_ptr<plugin::Argument> editorArgument(const QVariantMap& config = {}) {
  auto made =
      std::make_shared<plugin::Argument>(QStringLiteral("arg"), QStringLiteral("Test_arg"), config);
  made->fromConfig();
  return made;
}

// The builder's editor of a type for such an argument, owned by the caller.
template <typename Editor>
std::unique_ptr<Editor> buildEditor(const char* type, const QVariantMap& config = {}) {
  ui::widget::Widget* made = ui::WidgetBuilder::buildWidget(type, editorArgument(config), nullptr);
  auto* own = qobject_cast<Editor*>(made);
  EXPECT_NE(own, nullptr) << type;
  return std::unique_ptr<Editor>(own);
}

// Each builder call of the type refuses an editor of another type; a value read names the factory.
inline void expectRefusalsNameTheFactory(const char* type, const char* factory) {
  using ui::WidgetBuilder;
  const auto arg = editorArgument();
  std::unique_ptr<ui::widget::Widget> other(WidgetBuilder::buildWidget("string", arg, nullptr));
  std::unique_ptr<ui::widget::Widget> own(WidgetBuilder::buildWidget(type, arg, nullptr));
  const struct {
    std::function<void()> call;
    QString message;
  } cases[] = {
      {[&] { WidgetBuilder::widgetValue(other.get(), type); },
       QStringLiteral("Invalid widget passed to ") + factory},
      {[&] { WidgetBuilder::setValue(type, other.get(), "1", true); },
       "Trying to set an invalid widget"},
      {[&] { WidgetBuilder::connect(type, arg.get(), other.get()); },
       "Trying to connect an invalid widget"},
      {[&] { WidgetBuilder::linkWidgets(type, other.get(), own.get(), arg.get()); },
       "Trying to link to invalid widget"},
      {[&] { WidgetBuilder::linkWidgets(type, own.get(), nullptr, arg.get()); },
       "Trying to link from invalid widget"},
  };
  for (const auto& c : cases) EXPECT_EQ(assertionText(c.call), c.message) << type;
}

// An argument of the type with its own editor shown in its frame and a second, linked editor.
struct LinkedEditors {
  explicit LinkedEditors(const QVariantMap& config)
      : argument(std::make_shared<plugin::Argument>(QStringLiteral("arg"),
                                                    QStringLiteral("Test_arg"), config)) {
    argument->configure();
    frame.reset(argument->container());
    linked.reset(
        ui::WidgetBuilder::buildWidget(config.value("type").toString(), argument, nullptr));
    argument->setLinkedWidget(linked.get());
    frame->show();
    linked->show();
  }
  ~LinkedEditors() { argument->unlinkWidget(); }
  template <typename Editor>
  Editor* own() const {
    return qobject_cast<Editor*>(argument->widget());
  }
  template <typename Editor>
  Editor* other() const {
    return qobject_cast<Editor*>(linked.get());
  }

  std::shared_ptr<plugin::Argument> argument;
  std::unique_ptr<QFrame> frame;
  std::unique_ptr<ui::widget::Widget> linked;
};

}  // namespace kilntest
