/*
 * Builds a callback that carries a post's pid, triggers and listening address.
 */
#include "ZxPost.h"

#include "ZxCallback.h"

ZxCallback* ZxPost::callback() const {
  auto* made = new ZxCallback;
  made->pid(_pid);
  made->triggers(_triggers);
  made->language(ZxCallback::kPost);
  ZxString code = _address.stringvalue();
  code += ':';
  code += _port;
  made->code(code);
  return made;
}
