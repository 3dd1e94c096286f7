#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ZxBase.h"
#include "ZxString.h"
#include "ZxTypes.h"

// One node of a decoded XML document: the object elements found inside it (by the name of the
// element that encloses each) and the text of every other element closed inside it. Repeated
// names are kept as name, name1, name2 ... in document order.
class ZxPackObj : public ZxBase {
 public:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Elements =
      std::unordered_map<std::string, std::unique_ptr<ZxPackObj>, NameHash, std::equal_to<>>;
  using Variables = std::unordered_map<std::string, ZxString, NameHash, std::equal_to<>>;

  // XML cannot carry some bytes (most control bytes, bytes outside valid UTF-8). The writer
  // sends each such byte b as the private-use character U+F700 + b, and the reader turns those
  // characters back into the byte, so that any text reads back exactly.
  static constexpr unsigned kByteEscapeBase = 0xF700;

  // Results of parse(); the same codes unpackXML() gives.
  enum { kParsed = 0, kMalformed = 4, kNoParser = 5 };

  ZxPackObj() = default;
  ZxPackObj(const ZxPackObj&) {}
  ZxPackObj& operator=(const ZxPackObj&) { return *this; }
  ~ZxPackObj() override;

  int type() const override { return zxtype::ZxPackObj; }
  void copy(const ZxPackObj&) {}

  const Elements& elements() const { return _elements; }
  const Variables& variables() const { return _variables; }
  ZxString& cache() { return _cache; }
  ZxString& name() { return _name; }

  // The child node or text stored under exactly this key, or null.
  ZxPackObj* element(const ZxString& key) const;
  const ZxString* variable(const ZxString& key) const;

  // Store under the name, or under the first free name1, name2 ... when it is taken. A counter
  // per name keeps this constant time however often the name repeats.
  void addElement(std::string_view name, std::unique_ptr<ZxPackObj> node);
  void addVariable(std::string_view name, ZxString&& text);

  // Parses n bytes of XML into a tree under a fresh root node. The root is set only on kParsed.
  static int parse(const char* text, int n, std::unique_ptr<ZxPackObj>& root);

 private:
  Elements _elements;
  Variables _variables;
  ZxString _cache;
  ZxString _name;
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> _nextElement;
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> _nextVariable;
};
