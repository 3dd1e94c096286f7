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

  static constexpr bool isContent(const ZxTypeInfo* t, int id) {
    return t && t->content && t->id == id;
  }
};

#define ZX_CONTENT(Cls)                                                    \
  static_assert(ZxContent::isContent(zxTypeInfo(#Cls), zxtype::Cls),       \
                #Cls " is not a message content class of the type table"); \
  inline const bool zx_content_##Cls =                                     \
      ZxContent::add(zxtype::Cls, []() -> ZxPack* { return new Cls; })
