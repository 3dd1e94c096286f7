#pragma once

#include <QString>
#include <QVariant>

namespace preference {

// One value of one preference of the central store: which key, of what type, at which level,
// for which user ("!all" for every user), and whether it is mandated. The store's caches and
// their callers share one object, so a caller that changes it and stores it changes what the
// cache holds.
class Preference {
 public:
  // An empty key or type is a failed assertion.
  Preference(const QString& key, const QString& type, const QString& level, const QVariant& value,
             const QString& username, int version, bool mandated, int pipeline);

  const QString& key() const { return _key; }
  const QString& type() const { return _type; }
  const QString& level() const { return _level; }
  const QVariant& value() const { return _value; }
  const QString& username() const { return _username; }
  const QString& description() const { return _description; }
  const QString& comment() const { return _comment; }
  int version() const { return _version; }
  int pipeline() const { return _pipeline; }
  bool mandated() const { return _mandated; }

  void setValue(const QVariant& value) { _value = value; }
  void setLevel(const QString& level) { _level = level; }
  void setUsername(const QString& username) { _username = username; }
  void setDescription(const QString& description) { _description = description; }
  void setComment(const QString& comment) { _comment = comment; }
  void setMandated(bool mandated) { _mandated = mandated; }

 private:
  QString _key;
  QString _type;
  QString _level;
  QVariant _value;
  QString _username;
  QString _description;
  QString _comment;
  int _version;
  int _pipeline;
  bool _mandated;
};

}  // namespace preference
