#pragma once

#include <QObject>
#include <QVariant>

#include "type/ConfigDetail.h"

namespace config {

// One live configuration entry: its value, kept by a storage back end, and a signal when it is
// set. The configuration subsystem adds the environment override, flags and editor hints.
class IConfig : public QObject {
  Q_OBJECT

 public:
  explicit IConfig(const type::ConfigDetail& detail);
  ~IConfig() override;

  QVariant& value();
  // Always hands the value to the back end; announces it unless quiet.
  void setValue(const QVariant& value, bool quiet = false);
  const type::ConfigDetail& details() const;

 signals:
  void valueChanged(const QVariant& value);

 protected:
  virtual void store_() = 0;
  virtual void restore_() = 0;

  QVariant _value;

 private:
  type::ConfigDetail _details;
};

}  // namespace config
