// The submission form of a plug-in of 300 arguments (ten pages of strings, numbers, bools and
// paths, each with a flag): building the form, one argument's update (the command line and the
// required-value check it runs), and one search keystroke that matches every row.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "BenchSize.h"
#include "OwnSettings.h"
#include "WallTime.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/SubmissionView.h"
#include "ui/widget/Widget.h"

namespace {

using kilnbench::msOf;
using plugin::impl::SubmissionPlugin;

// Labels "Param n" on every row, so "param" finds them all.
const char* const wideSource = R"(
command_template = "tool %(argv)s -out %(-a0)s"
t = SubmissionType('Bench Wide', type='benchWide', prototype='cmdline')
kinds = [dict(type='string', default='value'), dict(type='int', min=0, max=1000, default=5),
         dict(type='bool', default=True), dict(type='path', default='/shots/a b/c')]
for index in range(300):
    options = dict(kinds[index % 4])
    options.update(label='Param %d' % index, arg='-a%d' % index, required=(index % 7 == 0))
    t.page('Page %d' % (index // 30)).add('Row %d' % index, 'a%d' % index, **options)
submission_types['Bench Wide'] = t
)";

struct Wide {
  QTemporaryDir folder;
  std::unique_ptr<SubmissionPlugin> plugin;
};

std::unique_ptr<Wide> widePlugin() {
  config::ConfigManager::me()
      ->config(config::constants::configKilnPythonApiPath)
      ->setValue(QStringLiteral(KILN_ZXPY_DIR), true);
  auto wide = std::make_unique<Wide>();
  QFile file(wide->folder.filePath(QStringLiteral("wide.py")));
  if (!file.open(QIODevice::WriteOnly)) std::abort();
  file.write(wideSource);
  file.close();
  wide->plugin = std::make_unique<SubmissionPlugin>(file.fileName());
  wide->plugin->processPlugin();
  if (wide->plugin->typePages().size() != 10) std::abort();
  return wide;
}

std::unique_ptr<ui::SubmissionView> formOf(SubmissionPlugin& plugin) {
  return std::make_unique<ui::SubmissionView>(&plugin, plugin.name(), plugin.typeName(),
                                              plugin.basicPages(), plugin.typePages(),
                                              plugin.pythonContext(), plugin.callbacks());
}

// The form over the plug-in's editors; and, apart, the plug-in's reading of its file and its
// 300 editors, which the first run of a plug-in adds.
void BM_Build300ArgumentForm(benchmark::State& state) {
  ui::ScopedBusyCursor::enabled_ = false;
  std::unique_ptr<Wide> wide;
  const double processMs = msOf([&wide] { wide = widePlugin(); });
  double ms = 0;
  for (auto _ : state) ms += msOf([&wide] { formOf(*wide->plugin); });
  state.counters["build_ms"] = ms / static_cast<double>(state.iterations());
  state.counters["plugin_ms"] = processMs;
}
BENCHMARK(BM_Build300ArgumentForm)->Unit(benchmark::kMillisecond)->Iterations(zxbench::sized(5, 1));

// As a keystroke in an editor: the value set, then the argument's update signal.
void BM_OneArgumentUpdateOf300(benchmark::State& state) {
  ui::ScopedBusyCursor::enabled_ = false;
  const auto wide = widePlugin();
  const auto form = formOf(*wide->plugin);
  const auto argument = wide->plugin->typePages().value("Page 0").value("a0");
  int round = 0;
  double ms = 0;
  for (auto _ : state) {
    argument->setStringValue(QStringLiteral("value %1").arg(++round), true);
    ms += msOf([&argument] { emit argument->updated(); });
  }
  state.counters["update_ms"] = ms / static_cast<double>(state.iterations());
  state.counters["line_chars"] = form->buildCommandLine(false).size();
}
BENCHMARK(BM_OneArgumentUpdateOf300)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(zxbench::sized(50, 1));

void BM_SearchKeystrokeMatching300(benchmark::State& state) {
  ui::ScopedBusyCursor::enabled_ = false;
  const auto wide = widePlugin();
  const auto form = formOf(*wide->plugin);
  auto* search = form->findChild<QLineEdit*>(QStringLiteral("parameterSearchText"));
  int round = 0;
  double ms = 0;
  for (auto _ : state) {
    const QString text = (++round % 2) ? QStringLiteral("param") : QStringLiteral("para");
    ms += msOf([search, &text] { search->setText(text); });
  }
  state.counters["keystroke_ms"] = ms / static_cast<double>(state.iterations());
  state.counters["matched"] = form->findChild<QWidget*>(QStringLiteral("scrollAreaWidgetContents"))
                                  ->findChildren<ui::widget::Widget*>(Qt::FindDirectChildrenOnly)
                                  .size();
}
BENCHMARK(BM_SearchKeystrokeMatching300)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(zxbench::sized(10, 1));

}  // namespace

int main(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv);
}
