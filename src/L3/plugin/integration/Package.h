#pragma once

#include <QObject>

namespace plugin::integration {

// What Python's class Package is made of: renderer-specific package look-ups, which find
// nothing (the getters are bound with the class).
class Package : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
};

}  // namespace plugin::integration
