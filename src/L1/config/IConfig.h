#pragma once

#include <QMap>
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>

#include "type/ConfigDetail.h"

namespace config {

// One live entry of the configuration catalogue: its value, kept by a storage back end (the
// subclasses in config::impl), overridden by the environment variable "KILNUI_<key>" unless
// that is turned off, announced by valueChanged; with the flags and editor hints of the
// settings view. Not safe for concurrent use.
class IConfig : public QObject {
  Q_OBJECT

 public:
  explicit IConfig(const type::ConfigDetail& detail);
  ~IConfig() override;

  // The environment override's text when its variable is set and not empty, else the back
  // end's value. The text is not converted: readers convert the variant.
  QVariant& value();
  // Always hands the value to the back end; announces it unless silent, also when unchanged.
  void setValue(const QVariant& value, bool silent = false);
  void reset();

  const type::ConfigDetail& details() const;
  QString type() const;
  QString comment() const;
  QString dataTypeName() const;
  // A new entry of the same back end for another catalogue entry; a float default is refused.
  std::shared_ptr<IConfig> makeConfig(const type::ConfigDetail& detail) const;

  QVariant keyValue(const QString& key) const;
  void setKeyValue(const QString& key, const QVariant& value);
  QVariant supportingData() const;
  // What an editor offers beside the value, such as the names a check list shows.
  void setSupportingData(const QVariant& data);

  bool availableInPreferences() const;
  void setAvailableInPreferences(bool available);
  bool editable() const;
  void setEditable(bool editable);
  bool readOnly() const;
  // Emits readOnlySet also when the flag does not change.
  void setReadOnly(bool readOnly);
  bool valid() const;
  void initDisplay();
  bool wasChanged() const;
  void dissallowSetByEnvironment();
  bool setByEnvironment() const;

  using Callback = std::function<void(IConfig*)>;
  void setOnConfigurationEndCallback(const Callback& callback);
  // Runs the callback; what it throws stops here.
  void endConfiguration();

  // "KILNUI_" and the key.
  static QByteArray environmentVariable(const QString& key);

 signals:
  void valueChanged(const QVariant& value);
  void readOnlySet(bool readOnly);

 protected:
  virtual void store_() = 0;
  virtual void restore_() = 0;
  virtual void reset_() = 0;
  virtual QString type_() const = 0;
  virtual QString comment_() const;
  virtual std::shared_ptr<IConfig> makeConfig_(const type::ConfigDetail& detail) const = 0;
  virtual QString dataTypeName_() const;

  // The detail of a back end's prototype, made without catalogue entry: area "Internal", no key.
  static type::ConfigDetail prototypeDetail();

  void setValid(bool valid);
  void setWasChanged() { _wasChanged = true; }

  QVariant _value;

 private:
  QMap<QString, QVariant> _keyValues;
  QVariant _supportingData;
  type::ConfigDetail _details;
  Callback _onConfigurationEnd;
  bool _availableInPreferences = false;
  bool _editable = true;
  bool _readOnly = false;
  bool _valid = true;
  bool _wasChanged = false;
  bool _setByEnvironment = true;
};

}  // namespace config
