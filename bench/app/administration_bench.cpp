// The administration panel against farmsim with 5000 users and 5000 banned workers: the time the
// GUI thread is blocked by the panel's construction, one permission toggle (request, reload,
// re-sort), one keystroke in the user filter and one refresh of the banned workers. Each is
// split into the farm request (transport and the supervisor's answer), the library's decode of
// the reply and the model and view work, in wall time of the same iteration.

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QTreeView>
#include <chrono>
#include <memory>
#include <vector>

#include "BenchSize.h"
#include "ZxAccess.h"
#include "ZxClient.h"
#include "ZxHostList.h"
#include "ZxStringList.h"
#include "app/LoopbackFarm.h"
#include "app/OwnSettings.h"
#include "model/BannedHostModel.h"
#include "model/DataModelManager.h"
#include "model/UserModel.h"
#include "ui/widget/AdministrationWidget.h"
#include "ui/widget/BannedHostsWidget.h"
#include "zxadmin.h"
#include "zxquery.h"

namespace {

const int users = zxbench::sized(5000, 50);
const int banned = zxbench::sized(5000, 50);
constexpr int killColumn = 8;

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Work>
double timed(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return secondsSince(start);
}

void showOffscreen(QWidget& panel) {
  panel.resize(1000, 800);
  panel.show();
  QApplication::processEvents();
}

struct Farm : kilnbench::LoopbackFarm {
  Farm() : LoopbackFarm(options()) {
    zxsettimeout(60000);
    farm->setAdmin(ZxClient::currentuser().value(), true);
    ZxStringList names;
    for (int i = 0; i < banned; ++i) names.append(new ZxString(farm->workerName(i)));
    bannedAll = zxworkerdelete(names);
  }
  ~Farm() { zxsettimeout(0); }
  static farmsim::FarmOptions options() {
    farmsim::FarmOptions options;
    options.workers = banned;
    options.users.count = users;
    options.users.defaultAccess = 0x1;
    return options;
  }
  bool bannedAll = false;
};

// The farm, the shared models read from it once, and the reply bytes of the user list for the
// decode alone.
struct Setting {
  Setting() {
    if (!farm.started || !farm.bannedAll) return;
    model::DataModelManager::userModel()->update();
    model::DataModelManager::bannedHostModel()->update();
    ZxAccessList list;
    zxusers(list);
    list.pack();
    userBytes.assign(list.packContents(), list.packContents() + list.packSize());
    ZxHostList hosts;
    zxbannedworkers(hosts);
    hosts.pack();
    bannedBytes.assign(hosts.packContents(), hosts.packContents() + hosts.packSize());
    ready = model::DataModelManager::userModel()->rowCount() == users &&
            model::DataModelManager::bannedHostModel()->rowCount() == banned;
  }
  double userRequest() const {
    return timed([] {
      ZxAccessList list;
      zxusers(list);
    });
  }
  double userDecode() const {
    return timed([this] {
      ZxAccessList list;
      list.unpack(userBytes.data(), static_cast<int>(userBytes.size()));
    });
  }

  Farm farm;
  std::vector<char> userBytes, bannedBytes;
  bool ready = false;
};

Setting& setting() {
  static Setting made;
  return made;
}

void report(benchmark::State& state, double total, double requestAndDecode, double decode) {
  const double n = static_cast<double>(state.iterations());
  state.counters["request_ms"] = (requestAndDecode - decode) / n * 1e3;
  state.counters["decode_ms"] = decode / n * 1e3;
  state.counters["model_ms"] = (total - requestAndDecode) / n * 1e3;
  state.counters["blocked_ms"] = total / n * 1e3;
}

// Construction: the default access read (one user list) and the sorted, measured tree.
void BM_PanelConstruction(benchmark::State& state) {
  Setting& s = setting();
  if (!s.ready) return state.SkipWithError("farmsim did not start with its users");
  double total = 0, requestAndDecode = 0, decode = 0;
  for (auto _ : state) {
    total += timed([] { ui::widget::AdministrationWidget panel; });
    requestAndDecode += s.userRequest();
    decode += s.userDecode();
  }
  report(state, total, requestAndDecode, decode);
}

// One box ticked and unticked in turn: the order, the user list read back and re-sorted.
void BM_PermissionToggle(benchmark::State& state) {
  Setting& s = setting();
  if (!s.ready) return state.SkipWithError("farmsim did not start with its users");
  ui::widget::AdministrationWidget panel;
  showOffscreen(panel);
  QAbstractItemModel* shown = panel.form().userTree->model();
  ZxStringList first;
  first.append(new ZxString(shown->index(0, 0).data().toString().toUtf8().constData()));
  bool on = shown->index(0, killColumn).data(Qt::CheckStateRole).toInt() == Qt::Checked;
  double total = 0, order = 0, requestAndDecode = 0, decode = 0;
  for (auto _ : state) {
    on = !on;
    total += timed([&] {
      shown->setData(shown->index(0, killColumn), on ? Qt::Checked : Qt::Unchecked,
                     Qt::CheckStateRole);
      QApplication::processEvents();
    });
    // The same order again changes nothing on the farm: its request alone.
    order += timed([&] { zxadminuserperm(on ? "add" : "delete", 0x10, first); });
    requestAndDecode += s.userRequest();
    decode += s.userDecode();
  }
  report(state, total - order, requestAndDecode, decode);
  state.counters["order_ms"] = order / static_cast<double>(state.iterations()) * 1e3;
  state.counters["blocked_ms"] = total / static_cast<double>(state.iterations()) * 1e3;
}

// One character typed into the filter, and the tree drawn again: no farm request.
void BM_FilterKeystroke(benchmark::State& state) {
  Setting& s = setting();
  if (!s.ready) return state.SkipWithError("farmsim did not start with its users");
  ui::widget::AdministrationWidget panel;
  showOffscreen(panel);
  QLineEdit* filter = panel.form().filterText;
  const QString texts[] = {"user1*", "user12*"};
  int i = 0;
  double total = 0;
  for (auto _ : state) {
    total += timed([&] {
      filter->setText(texts[i++ % 2]);
      panel.form().userTree->viewport()->repaint();
    });
  }
  state.counters["model_ms"] = total / static_cast<double>(state.iterations()) * 1e3;
  state.counters["rows"] = panel.form().userTree->model()->rowCount();
}

// The banned workers read again and the columns fitted.
void BM_BannedHostsRefresh(benchmark::State& state) {
  Setting& s = setting();
  if (!s.ready) return state.SkipWithError("farmsim did not start with its banned workers");
  ui::widget::BannedHostsWidget panel;
  double total = 0, requestAndDecode = 0, decode = 0;
  for (auto _ : state) {
    total += timed([&] { panel.updateInstances(); });
    requestAndDecode += timed([] {
      ZxHostList hosts;
      zxbannedworkers(hosts);
    });
    decode += timed([&] {
      ZxHostList hosts;
      hosts.unpack(s.bannedBytes.data(), static_cast<int>(s.bannedBytes.size()));
    });
  }
  report(state, total, requestAndDecode, decode);
}

}  // namespace

BENCHMARK(BM_PanelConstruction)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PermissionToggle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BannedHostsRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv);
}
