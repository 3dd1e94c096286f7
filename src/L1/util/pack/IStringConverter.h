#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace util::pack {

// One stored-text form: writes a value of its type and reads it back.
class IStringConverter {
 public:
  virtual ~IStringConverter();

  QString variantToString(const QVariant& value) const { return variantToString_(value); }
  QVariant stringToVariant(const QString& text) const { return stringToVariant_(text); }

 protected:
  virtual QString variantToString_(const QVariant& value) const = 0;
  virtual QVariant stringToVariant_(const QString& text) const = 0;

  // A text between double quotes. A double quote inside is written "'"'" (end the text, a
  // quote in single quotes, go on), which Python reads as adjacent literals and the stretch
  // reader below as one quote, so every text reads back; texts without one are as they were.
  static QString quoted(const QString& text);
  // Every stretch between two double quotes, left to right ("([^"]*?)"), with a stretch that
  // goes on after "'"'" read as one text holding a quote.
  static QStringList quotedStretches(const QString& text);
  // Backslashes doubled, so that the literal evaluator gives them back as written.
  static QString literalText(const QString& text);
};

}  // namespace util::pack
