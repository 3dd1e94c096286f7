#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kilntest {

// The colour configuration that image tests and benchmarks read through $OCIO: "linear" the
// reference, "sRGB" the standard curve from it, "raw" data. OpenImageIO reads it once per
// process, so it is set before anything reads an image.
inline const char* const fixtureOcioConfig = R"(ocio_profile_version: 2
roles:
  default: raw
  reference: linear
  scene_linear: linear
displays:
  sRGB:
    - !<View> {name: Raw, colorspace: raw}
colorspaces:
  - !<ColorSpace>
    name: linear
  - !<ColorSpace>
    name: sRGB
    to_scene_reference: !<ExponentWithLinearTransform> {gamma: 2.4, offset: 0.055}
  - !<ColorSpace>
    name: raw
    isdata: true
)";

// Writes the configuration into the folder and names it in $OCIO; false when it cannot be written.
inline bool useFixtureOcioConfig(const QString& folder) {
  const QString file = folder + QStringLiteral("/config.ocio");
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(fixtureOcioConfig) < 0) return false;
  out.close();
  qputenv("OCIO", QFile::encodeName(file));
  return true;
}

}  // namespace kilntest
