#pragma once

#include <QObject>

namespace model {

class FrameItem;

}  // namespace model

Q_DECLARE_OPAQUE_POINTER(const model::FrameItem*)

namespace model {

// Stands in until its own work lands: only what the main window's form needs of it.
class DataModelManager : public QObject {
  Q_OBJECT

 public:
  static DataModelManager* get() {
    static DataModelManager instance;
    return &instance;
  }
  void updateRunningInstances() { emit instancesUpdated(); }

 signals:
  void frameSelected(const model::FrameItem* frame);
  void framesUpdated();
  void instancesUpdated();
};

}  // namespace model
