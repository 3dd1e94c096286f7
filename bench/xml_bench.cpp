// Reads an XML document holding one list of n items: strings, and records of two members. The
// reader names repeated items item, item1, item2 ... with a counter per name, so the time per
// item must stay flat as n grows.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSize.h"
#include "ZxList.h"
#include "ZxStringList.h"

namespace {

// The tag names link the two directions: decodeXML has to ask for the same "id" and "name" that
// encodeXML writes.
struct Item : ZxPack {
  int id = 0;
  ZxString name;
  int type() const override { return 97; }
  ZxString typeXML() const override { return "item_record"; }
  void encodeXML() override {
    storeXML("id", id);
    storeXML("name", name);
  }
  void decodeXML() override {
    restoreXML("id", id);
    restoreXML("name", name);
  }
  void copy(const Item& o) { id = o.id, name = o.name; }
};

struct ItemList : ZxList<Item> {
  int type() const override { return 96; }
  ZxString typeXML() const override { return "item_list"; }
};

// Builds the input by packing a real list, so the text has the form the reader expects, then wraps
// it in a zx element. The length is passed explicitly, and the bytes are copied into the string
// before l goes away.
template <class L>
std::string document(int n) {
  L l;
  for (int i = 0; i < n; ++i) {
    // Has to be if constexpr: the branch not taken is discarded for that list type, whereas a
    // plain if would also have to compile appending an Item to a string list.
    if constexpr (std::is_same_v<L, ZxStringList>) {
      l.append(new ZxString(ZxString("frame ") + i));
    } else {
      auto* it = new Item;
      it->id = i;
      it->name = ZxString("frame ") + i;
      l.append(it);
    }
  }
  l.packXML();
  return "<zx>" + std::string(l.packContents(), l.packSize()) + "</zx>";
}

template <class L>
void readList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string xml = document<L>(n);
  for (auto _ : state) {
    L back;
    int rc = back.unpackXML(xml.data(), static_cast<int>(xml.size()));
    // Checks the return code and the count, so a reader that stops early is reported as an error
    // and not as a fast result.
    if (rc != 0 || back.length() != n) state.SkipWithError("list did not read back");
    benchmark::DoNotOptimize(back.length());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(xml.size()));
}

template <class L>
void writeList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  L l;
  std::string xml = document<L>(n);
  // Fills the list by reading the document back, outside the timed loop, so the rounds measure
  // writing alone.
  l.unpackXML(xml.data(), static_cast<int>(xml.size()));
  for (auto _ : state) {
    l.packXML();
    benchmark::DoNotOptimize(l.packContents());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(readList<ZxStringList>)
    ->Name("unpackXML/string list")
    ->Arg(zxbench::sized(10000, 100))
    ->Arg(zxbench::sized(100000, 1000))
    ->Unit(benchmark::kMillisecond);
// The sizes passed first span 1,000 to 100,000 items. Linear reading takes 100 times as long over
// that span, quadratic reading 10,000 times, so a growing cost per item stands out.
BENCHMARK(readList<ItemList>)
    ->Name("unpackXML/record list")
    ->Arg(zxbench::sized(1000, 10))
    ->Arg(zxbench::sized(10000, 100))
    ->Arg(zxbench::sized(30000, 300))
    ->Arg(zxbench::sized(100000, 1000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(writeList<ItemList>)
    ->Name("packXML/record list")
    ->Arg(zxbench::sized(100000, 1000))
    ->Unit(benchmark::kMillisecond);
