// The prompts' seam: the default shows Qt's dialogs; a scoped prompter answers instead and hands
// the previous one back.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "FakePrompter.h"
#include "ui/dialog/Prompter.h"

using ui::dialog::Prompter;

namespace {

// Runs the action on the modal widget once it shows.
template <typename Widget, typename Action>
void whenModal(QObject& scope, Action action) {
  // A zero timer fires once an event loop runs, and here that is the modal dialog's own loop. So
  // this has to be called before the blocking call that opens the dialog. With scope as context, a
  // timer still pending when scope dies is dropped.
  QTimer::singleShot(0, &scope, [action] {
    // A modal widget of another type gets no action, and its dialog then keeps waiting for an
    // answer.
    if (auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget())) action(widget);
  });
}

}  // namespace

TEST(GuiPrompter, TheDefaultAsksThroughQtsDialogs) {
  QObject scope;
  QString shown;
  whenModal<QMessageBox>(scope, [&shown](QMessageBox* box) {
    shown = box->windowTitle() + "|" + box->text();
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(Prompter::current().question(nullptr, "Remove", "Remove it?"), QMessageBox::Yes);
  EXPECT_EQ(shown, "Remove|Remove it?");

  whenModal<QMessageBox>(scope, [&shown](QMessageBox* box) {
    shown = QStringLiteral("%1|%2|%3").arg(box->windowTitle(), box->text()).arg(box->icon());
    // Presses Cancel if it is the default button and Yes if not, so the value returned tells which
    // button was the default.
    box->button(box->defaultButton() == box->button(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                                         : QMessageBox::Yes)
        ->click();
  });
  EXPECT_EQ(
      Prompter::current().warningQuestion(
          nullptr, "Drop", "Drop it?", QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel),
      QMessageBox::Cancel)
      << "Cancel is the default";
  EXPECT_EQ(shown, QStringLiteral("Drop|Drop it?|%1").arg(int(QMessageBox::Warning)));

  whenModal<QInputDialog>(scope, [](QInputDialog* dialog) {
    dialog->setTextValue("typed");
    dialog->accept();
  });
  EXPECT_EQ(Prompter::current().getText(nullptr, "Name", "New name:"), QString("typed"));
  // A rejected input gives no value at all rather than an empty string.
  whenModal<QInputDialog>(scope, [](QInputDialog* dialog) { dialog->reject(); });
  EXPECT_EQ(Prompter::current().getText(nullptr, "Name", "New name:"), std::nullopt);
}

TEST(GuiPrompter, ScopedPromptersAnswerAndRestoreTheOneBefore) {
  Prompter* dialogs = &Prompter::current();
  // Declared outside the blocks so that both outlive the scopes that install them and their
  // records can still be read at the end.
  FakePrompter outer, inner;
  {
    ui::dialog::ScopedPrompter scopeOuter(outer);
    {
      ui::dialog::ScopedPrompter scopeInner(inner);
      inner.answers.push_back(QMessageBox::Yes);
      inner.texts.push_back(QString("x"));
      EXPECT_EQ(Prompter::current().question(nullptr, "T", "Q?"), QMessageBox::Yes);
      EXPECT_EQ(Prompter::current().getText(nullptr, "T", "L"), QString("x"));
      Prompter::current().warning(nullptr, "T", "W");
    }
    EXPECT_EQ(&Prompter::current(), &outer);
    // No answer was queued for outer, and the fake then replies No.
    EXPECT_EQ(Prompter::current().question(nullptr, "T", "Again?"), QMessageBox::No);
  }
  EXPECT_EQ(&Prompter::current(), dialogs);
  EXPECT_EQ(inner.asked, QStringList({"question|T|Q?", "getText|T|L", "warning|T|W"}));
  EXPECT_EQ(outer.asked, QStringList({"question|T|Again?"}));
}
