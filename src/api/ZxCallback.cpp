/*
 * Converts callback records between members, encoded forms and readable texts. One static field
 * table serves both the plain and the XML form, for writing and for reading, so the two directions
 * stay in step. Language codes are looked up in a name table, the trigger and ready texts are
 * split on request, and load() builds records from a callback library file.
 */
#include "ZxCallback.h"

#include "ZxConfigFile.h"
#include "ZxExpression.h"
#include "ZxStringList.h"

namespace {

// Index is the language code; 0 and 5 have no name of their own.
constexpr const char* kLanguages[] = {nullptr, "perl", "python", "tcl",        "kiln",
                                      nullptr, "post", "mail",   "dependency", "auto_wrangling"};
constexpr int kLanguageCount = sizeof(kLanguages) / sizeof(kLanguages[0]);

}  // namespace

const ZxFields<ZxCallback>& ZxCallback::fields() {
  using F = ZxFields<ZxCallback>;
  static const F t{F::row<&ZxCallback::_id>(1, "id"),
                   F::row<&ZxCallback::_pid>(10, "pid"),
                   F::row<&ZxCallback::_code>(3, "code"),
                   F::row<&ZxCallback::_triggers>(6, "triggers"),
                   F::row<&ZxCallback::_language>(2, "language"),
                   F::row<&ZxCallback::_maximum>(5, "max"),
                   F::row<&ZxCallback::_count>(4, "count"),
                   F::row<&ZxCallback::_user>(9, "user"),
                   F::row<&ZxCallback::_ready>(8, "ready"),
                   F::row<&ZxCallback::_lastupdate>(11, "lastupdate")};
  return t;
}

// The copy constructor and the assignment both come here, so a member added to the class must be
// added here too.
void ZxCallback::copy(const ZxCallback& o) {
  if (&o == this) return;
  _pid = o._pid;
  _id = o._id;
  _triggers = o._triggers;
  _lastupdate = o._lastupdate;
  _code = o._code;
  _language = o._language;
  _user = o._user;
  _count = o._count;
  _maximum = o._maximum;
  _ready = o._ready;
}

ZxString ZxCallback::languagestring() const {
  // The range is checked before the table is indexed, and its null entries are passed over: 6
  // gives "post", while 5 and 10 give "unknown".
  if (_language > 0 && _language < kLanguageCount && kLanguages[_language])
    return kLanguages[_language];
  return "unknown";
}

void ZxCallback::languagestring(const ZxString& name) {
  for (int i = 0; i < kLanguageCount; ++i) {
    if (kLanguages[i] && name == ZxString(kLanguages[i])) {
      _language = i;
      return;
    }
  }
  _language = kUnknown;
}

void ZxCallback::triggers(ZxEventList& events) const {
  ZxStringList tokens;
  ZxExpression::callbacktokenize(_triggers, tokens);
  // The hash serves as a set: a name repeated in the trigger lands on the same key, so it yields
  // one event.
  ZxStringHash names;
  for (int i = 0; i < tokens.length(); ++i)
    if (ZxEvent::isvalid(*tokens.get(i))) names.set(new ZxString, *tokens.get(i));
  ZxStringList keys;
  names.keys(keys);
  for (int i = 0; i < keys.length(); ++i) {
    ZxEvent* e = new ZxEvent;
    e->fullname(*keys.get(i));
    if (!events.append(e)) delete e;
  }
  keys.release();  // the hash's own keys
}

void ZxCallback::ready(ZxStringHash& marks) const {
  const int n = _ready.length();
  const char* s = _ready.value();
  int pos = 0;
  while (pos < n) {
    int space = pos;
    while (space < n && s[space] != ' ') ++space;
    if (space + 1 >= n) return;  // no mark after the name: never read past the text
    marks.set(new ZxString(s + space + 1, 1), ZxString(s + pos, space - pos));
    // Steps over the space, the one-character mark and the space after it. In "a 1 b 0" the first
    // name ends at 1, its mark is at 2 and the next name starts at 4.
    pos = space + 3;
  }
}

void ZxCallbackList::load(const ZxString& path) {
  ZxConfigFile file(path, 0);
  ZxStringList sections;
  file.keys(sections);
  for (int i = 0; i < sections.length(); ++i) {
    ZxConfig* c = file.config(*sections.get(i));
    if (!c) continue;
    const ZxString& language = c->option("language");
    const ZxString& code = c->option("code");
    if (language.length() == 0 || code.length() == 0) continue;
    ZxCallback* cb = new ZxCallback;
    cb->triggers(*sections.get(i));
    cb->code(code);
    // A name missing from the language table still makes a callback, with language 5.
    cb->languagestring(language);
    const ZxString& max = c->option("max");
    // Without the option the maximum stays at -1.
    if (max.length() > 0) cb->maximum(max.integervalue());
    if (!append(cb)) delete cb;
  }
}
