/*
 * Submits three jobs to the test farm, opens a real main window and selects two of them in its job
 * dock. A Python expression, evaluated in a context made before the window existed, has to give
 * the same jobs in selection order. Evaluated again after the window's scope has ended, it has to
 * give an empty list.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "../../ui/ListFarmTest.h"
#include "plugin/integration/PythonClasses.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/widget/CustomModelViewDock.h"
#include "util/PythonContext.h"

// Start-up's registration: Python's facade reads the main window that registered itself with
// the plug-in registry.
namespace python_facade_window_test {

class GuiPythonFacadeWindow : public kilntest::MainWindowFarmTest {};

TEST_F(GuiPythonFacadeWindow, FacadesReadTheRegisteredWindowsJobSelection) {
  std::vector<ZxJob*> jobs;
  for (int i = 1; i <= 3; ++i) jobs.push_back(job("job " + std::to_string(i), 2, 1));
  ASSERT_EQ(submit(jobs).size(), size_t(3));
  advance(2);
  plugin::integration::addPythonClasses();
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  const QString ids = QStringLiteral("[j.id() for j in PythonQt.ebz.KilnUI().selectedJobs()]");
  {
    ui::KilnUIMainWindow window;
    window.init();
    ui::widget::CustomModelViewDock* dock = window.mainJobDock();
    // The dock fills while Qt's event loop runs, so this waits in steps of 25 ms, about 5 s at
    // worst, and stops early at three items.
    for (int i = 0; i < 200 && dock->items().size() != 3; ++i) QTest::qWait(25);
    ASSERT_EQ(dock->items().size(), 3);
    QList<std::shared_ptr<type::KilnItem>> selection;
    // Picking 3 before 1 shows that the facade keeps the selection's order and does not sort by
    // id.
    for (int id : {3, 1})
      for (const auto& item : dock->items())
        if (item->element()->asJob() && item->element()->asJob()->id == id) selection.append(item);
    dock->setSelection(selection);
    EXPECT_EQ(context.evalScript(ids, PythonQtObjectPtr::evalInput), (QVariantList{3, 1}));
  }
  // The window has gone: nothing is selected.
  EXPECT_EQ(context.evalScript(ids, PythonQtObjectPtr::evalInput), QVariantList());
}

}  // namespace python_facade_window_test
