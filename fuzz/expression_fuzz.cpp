// Expression text: every tokenizer and splitter, and the parsers in each notation, with the
// trees they build evaluated, checked and listed.

#include "FuzzInput.h"
#include "ZxExpression.h"
#include "ZxScalar.h"

namespace {
// Runs whether or not the parse made sense of the text, so whatever tree a refused text leaves
// behind is evaluated, checked and listed too.
void walk(ZxExpression& e) {
  ZxScalar result;
  e.eval(result);
  result.stringvalue();
  e.isvalid();
  ZxStringList names;
  e.variables(names);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = fuzz::quiet();
  (void)once;
  // Has to come before the text is built, because fuzz::text() narrows the size to int.
  if (!fuzz::fits(size)) return 0;
  ZxString text = fuzz::text(data, size);

  // The same list goes to each splitter without being cleared here, so a later call may be handed
  // a list that already has entries.
  ZxStringList list;
  ZxExpression::tokenize(text, list);
  ZxExpression::callbacktokenize(text, list);
  ZxExpression::valuetokenize(text, list);
  ZxExpression::rangetokenize(text, list);
  ZxExpression::commandtokenize(text, list);
  ZxExpression::split(text, list);
  ZxExpression::splitslash(text, list);
  ZxExpression::splittab(text, list);
  ZxExpression::splitspace(text, list);
  ZxExpression::splitcomma(text, list);
  ZxExpression::splitchar(text, ':', list);
  ZxString left, right;
  ZxExpression::splitperiod(text, left, right);
  ZxExpression::splitequal(text, left, right);
  ZxExpression::splitbecomes(text, left, right);

  // Kinds 0, 1 and 2 each parse into a new expression, so no tree carries over from one notation
  // to the next.
  for (int kind = 0; kind <= 2; ++kind) {
    ZxExpression e;
    e.parse(text, kind);
    walk(e);
  }
  ZxExpression byCallback;
  byCallback.callbackparse(text);
  walk(byCallback);
  ZxExpression byValue;
  byValue.valueparse(text);
  walk(byValue);
  return 0;
}
