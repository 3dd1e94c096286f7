#pragma once

#include <QMap>
#include <QString>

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

 private:
  QString _name;
  QString _executable;
  QString _commandLineArguments;
  bool _enabled = true;
};

}  // namespace type
