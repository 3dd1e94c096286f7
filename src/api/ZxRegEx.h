#pragma once

#include "ZxString.h"
#include "ZxStringList.h"

// A regular expression matched through PCRE. Every match compiles the pattern anew; nothing is
// cached between calls.
class ZxRegEx {
 public:
  // Deepest backtracking a match may use. Group repeats recurse once per repetition on the
  // stack; without a bound a long text crashes the process instead of failing the match.
  static constexpr int maxRecursion = 5000;

  explicit ZxRegEx(const ZxString& pattern) : _pattern(pattern) {}

  void caseless(bool flag) { _options = flag ? (_options | 1) : (_options & ~1); }
  const ZxString& error() const { return _error; }
  const ZxString& pattern() const { return _pattern; }

  bool match(const ZxString& text);
  // Also appends the captured groups (not the whole match) to the list.
  bool match(const ZxString& text, ZxStringList& groups);

 private:
  bool _match(const ZxString& text, ZxStringList* groups);

  ZxString _pattern;
  ZxString _error;
  int _options = 0;
};
