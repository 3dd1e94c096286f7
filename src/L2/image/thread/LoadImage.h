#pragma once

#include <QRunnable>
#include <QString>

namespace image::thread {

// The background load of one path of a category: makes its image object (no pixels are decoded
// here) and stores it into the payload that ImageManager::addImage registered.
class LoadImage : public QRunnable {
 public:
  LoadImage(const QString& category, const QString& path);
  // A load removed from its pool before it ran tells the manager, so nothing waits for it.
  ~LoadImage() override;

  void run() override;

 private:
  QString _category;
  QString _path;
  bool _ran = false;
};

}  // namespace image::thread
