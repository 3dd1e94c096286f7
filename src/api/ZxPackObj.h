#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ZxBase.h"
#include "ZxString.h"
#include "ZxTypes.h"

// One node of a decoded XML document: the object elements found inside it (by the name of the
// element that encloses each) and the text of every other element closed inside it. Repeated
// names are kept as name, name1, name2 ... in document order.
class ZxPackObj : public ZxBase {
 public:
  // XML cannot carry some bytes (most control bytes, bytes outside valid UTF-8). The writer
  // sends each such byte b as the private-use character U+F700 + b, and the reader turns those
  // characters back into the byte, so that any text reads back exactly.
  static constexpr unsigned kByteEscapeBase = 0xF700;

  // Results of parse(); the same codes unpackXML() gives.
  enum { kParsed = 0, kMalformed = 4, kNoParser = 5 };

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  // Entries by name in insertion order. Most nodes hold a handful, searched in place; a node
  // with many (a long list) gets an open-addressing index of entry positions. Storing under a
  // taken name uses the first free name followed by 1, 2, 3 ...: keys are never removed, so a
  // counter per name finds it.
  template <class V>
  class Table {
   public:
    using Entry = std::pair<std::string, V>;
    const std::vector<Entry>& entries() const { return _entries; }
    size_t size() const { return _entries.size(); }
    const V* find(std::string_view key) const;
    void add(std::string_view name, V&& value);

   private:
    friend class ZxPackObj;
    static constexpr size_t kIndexFrom = 8;
    bool _taken(std::string_view key) const { return find(key) != nullptr; }
    void _push(std::string key, V&& value);
    void _drain(std::vector<V>& out);
    void _reindex(size_t slots);

    std::vector<Entry> _entries;
    std::vector<uint32_t> _index;  // entry position + 1 per slot, 0 for a free slot
    std::unique_ptr<std::unordered_map<std::string, int, NameHash, std::equal_to<>>> _next;
  };
  using Elements = Table<std::unique_ptr<ZxPackObj>>;
  using Variables = Table<std::string>;

  ZxPackObj() = default;
  ZxPackObj(const ZxPackObj&) {}
  ZxPackObj& operator=(const ZxPackObj&) { return *this; }
  ~ZxPackObj() override;

  int type() const override { return zxtype::ZxPackObj; }
  void copy(const ZxPackObj&) {}

  const Elements& elements() const { return _elements; }
  const Variables& variables() const { return _variables; }
  std::string& cache() { return _cache; }
  std::string& name() { return _name; }

  // The child node or text stored under exactly this key, or null.
  ZxPackObj* element(const ZxString& key) const;
  const std::string* variable(const ZxString& key) const;

  void addElement(std::string_view name, std::unique_ptr<ZxPackObj> node);
  void addVariable(std::string_view name, std::string&& text);

  // Parses n bytes of XML into a tree under a fresh root node. The root is set only on kParsed.
  static int parse(const char* text, int n, std::unique_ptr<ZxPackObj>& root);

 private:
  Elements _elements;
  Variables _variables;
  std::string _cache;
  std::string _name;
};
