#pragma once

#include <QObject>

namespace model {

// A row item that panels can ask to be refreshed: update() announces updateRequired().
class UpdatableItem : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void updateRequired();

 public slots:
  void update();
};

}  // namespace model
