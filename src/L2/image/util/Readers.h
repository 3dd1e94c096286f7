#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace image {

// Whether Qt's reader gets the first try at a path: resource paths always, every file on Linux.
bool qtReaderFirst(const QString& path);

// The colour-space names of the colour configuration, in its order.
QStringList buildColorSpaceNames();

// The one place that speaks to OpenImageIO and, under it, OpenColorIO. The colour configuration
// is the one OpenImageIO finds for an empty name ($OCIO, else its built-in set), made once per
// process and shared by every thread.
class OiioReader {
 public:
  // The header's pixel size; an invalid size when the file cannot be opened.
  static QSize headerSize(const QString& path);
  // Whether the header opens and declares at least one pixel and one channel.
  static bool canRead(const QString& path);
  // The file at its own size as RGB888, converted from the colour space named by the setting
  // ("Detect": the file's own) to "sRGB" where the configuration knows that space. A null image
  // when the file does not open; false in `complete` when its pixels could not all be read.
  static QImage readRgb888(const QString& path, const QString& colorSpaceSetting, bool& complete);
  static const QStringList& colorSpaceNames();
  // How many colour conversions have been made in this process.
  static int conversions();
};

}  // namespace image
