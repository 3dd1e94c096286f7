/*
 * Moves one text between memory and a UTF-8 file. Construction writes the file, freeing drops the
 * copy in memory, and text() reads the file again when it holds nothing.
 */
#include "cache/impl/TextFileCacheable.h"

#include <QFile>

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "logging/LogManager.h"

namespace cache::impl {
namespace {

const QString& emptyFileNameMessage() {
  static const QString message = QStringLiteral("Empty filename passed to TextFileCacheable");
  return message;
}

}  // namespace

TextFileCacheable::TextFileCacheable() {
  EBZ_ASSERT(false, QStringLiteral("TextFileCacheable default ctor used when it shouldn't be"));
}

TextFileCacheable::TextFileCacheable(const QString& fileName, const QString& text)
    : _fileName(fileName), _text(text) {
  EBZ_ASSERT(!_fileName.isEmpty(), emptyFileNameMessage());
  cache();
}

void TextFileCacheable::cache() {
  EBZ_ASSERT(!_fileName.isEmpty(), emptyFileNameMessage());
  QFile file(_fileName);
  // The file ends where the text's first NUL character stands.
  const qsizetype end = _text.indexOf(QChar(0));
  // For the five characters a, b, NUL, c, d the index is 2 and "ab" is written. Without a NUL it
  // is -1 and the whole text goes out.
  const QByteArray bytes = (end < 0 ? QStringView(_text) : QStringView(_text).left(end)).toUtf8();
  // A failure is only logged, so the caller carries on with the text still held in memory.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0) {
    KILN_LOG(
        config::constants::logLevelWarning,
        QStringLiteral("Could not write cache file %1: %2").arg(_fileName, file.errorString()));
  }
}

QString TextFileCacheable::text() {
  // Tested even while the text is held, so a deleted file shows on the next read.
  if (!QFile::exists(_fileName)) {
    _text = QStringLiteral("Cache file missing (%1)").arg(_fileName);
  } else if (_text.isEmpty()) {
    QFile file(_fileName);
    if (file.open(QIODevice::ReadOnly)) _text = QString::fromUtf8(file.readAll());
  }
  return _text;
}

void TextFileCacheable::update_() {
  cache();
}

void TextFileCacheable::free_() {
  if (!_text.isNull()) _text = QString();
}

}  // namespace cache::impl
