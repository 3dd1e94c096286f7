#pragma once

#include <QRunnable>
#include <QString>

namespace image::thread {

// The background load of one path of a category: makes its image object, decoded at the width
// asked for when there is one, and stores it into the payload that ImageManager::addImage
// registered.
class LoadImage : public QRunnable {
 public:
  // With a width, the image is also decoded at that width here, so the view asking for it at
  // that width does not decode on its own thread.
  LoadImage(const QString& category, const QString& path, unsigned int width = 0);
  // A load removed from its pool before it ran tells the manager, so nothing waits for it.
  ~LoadImage() override;

  void run() override;

 private:
  QString _category;
  QString _path;
  unsigned int _width;
  bool _ran = false;
};

}  // namespace image::thread
