#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace type {

// An external image viewer the user configured.
class ExternalViewer {
 public:
  ExternalViewer() = default;
  ExternalViewer(const QString& name, const QString& executable,
                 const QString& commandLineArguments, bool enabled);

  const QString& name() const;
  const QString& executable() const;
  const QString& commandLineArguments() const;
  bool enabled() const;
  void setEnabled(bool enabled);
  // The argument template with every "{KEY}" of the map's keys replaced by its value;
  // placeholders of other keys stay.
  QString commandLineArguments(const QMap<QString, QString>& values) const;
  // The template split into arguments first, then the placeholders replaced in each: a value
  // with blanks or quotes stays one argument and adds none.
  QStringList commandLineArgumentList(const QMap<QString, QString>& values) const;
  // Arguments of a command line as a shell without expansions splits it: blanks separate, and
  // a run in single or double quotes is kept whole, quotes removed. A quote that no later one
  // closes is an ordinary character.
  static QStringList splitCommandLine(const QString& text);

  // Joins the three parts of the stored form: "true" or "false", the executable, the template.
  static const QString storedSeparator;
  // The stored form of the setting of external viewers (the name is the setting's key); the
  // template's quotes are written as markers.
  QString storedText() const;
  // The viewer of a stored text; none unless the text, quotes restored, has exactly three parts.
  // Enabled when the first part contains "true" in any letter case.
  static std::optional<ExternalViewer> fromStoredText(const QString& name, const QString& text);

 private:
  QString _name;
  QString _executable;
  QString _commandLineArguments;
  bool _enabled = true;
};

}  // namespace type
