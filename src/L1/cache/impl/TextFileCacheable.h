#pragma once

#include <QString>

#include "cache/ICacheable.h"

namespace cache::impl {

// One text kept in a file, so that it can leave memory (free) and come back on the next text().
class TextFileCacheable : public ICacheable {
 public:
  // Always a failed assertion: only there so the type can be default-constructed.
  TextFileCacheable();
  // Writes the text to the file at once; an empty file name is a failed assertion.
  TextFileCacheable(const QString& fileName, const QString& text);

  // Writes the held text to the file (truncating it), as UTF-8, up to its first NUL character.
  void cache();
  // The held text, read back from the file when it was freed, or "Cache file missing (<file>)"
  // when the file is gone.
  QString text();

 protected:
  void update_() override;
  void free_() override;

 private:
  QString _fileName;
  QString _text;
};

}  // namespace cache::impl
