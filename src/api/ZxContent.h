#pragma once

#include "ZxPack.h"
#include "ZxTypes.h"

// The classes a message can carry as content, by type id. A record class registers itself with
// one line after its definition in its header:
//
//   ZX_CONTENT(ZxStringList);
//
// The line refuses to compile for a class that the type table does not mark as message content,
// so the registry holds exactly content ids of zxtype::.
class ZxContent {
 public:
  using Maker = ZxPack* (*)();

  static bool add(int id, Maker make);
  // A new default record of the class registered for id, or null.
  static ZxPack* make(int id);
  // Test seam: replaces the maker of an id, returning the one it held.
  static Maker _replace(int id, Maker make);

  // Whether the type table marks the class of that name, with that id, as message content.
  static constexpr bool isContent(const char* cls, int id) {
    for (const ZxTypeInfo& t : zxTypeTable) {
      const char *a = t.cls, *b = cls;
      while (*a && *a == *b) ++a, ++b;
      if (*a == *b) return t.content && t.id == id;
    }
    return false;
  }
};

#define ZX_CONTENT(Cls)                                                    \
  static_assert(ZxContent::isContent(#Cls, zxtype::Cls),                   \
                #Cls " is not a message content class of the type table"); \
  inline const bool zx_content_##Cls =                                     \
      ZxContent::add(zxtype::Cls, []() -> ZxPack* { return new Cls; })
