#pragma once

// Points the module _zx (under the stand-in zx) of a Python context at a farm on loopback
// ports, through the test seams of the module's own copy of the client library, with the
// built-in files under a folder of the test's own. Needs KILN_ZXPY_SEAMS.

#include <QDir>
#include <QFile>
#include <QVariant>

#include "util/python/PythonQt.h"

namespace kilntest {

// False when the farm's configuration file cannot be written or the script fails.
inline bool pointZxAtFarm(PythonQtObjectPtr& context, const QString& root, int port, int subPort,
                          int workerPort) {
  QDir().mkpath(root + "/etc");
  QDir().mkpath(root + "/tmp");
  QFile conf(root + "/etc/zx.conf");
  if (!conf.open(QIODevice::WriteOnly)) return false;
  conf.write(
      QStringLiteral("supervisor_host = 127.0.0.1\nsupervisor_port = %1\n").arg(port).toUtf8());
  conf.close();
  context.addVariable(QStringLiteral("seams_path"), QStringLiteral(KILN_ZXPY_SEAMS));
  context.addVariable(QStringLiteral("root"), root);
  context.addVariable(QStringLiteral("ports"), QVariantList{port, subPort, workerPort});
  context.evalScript(
      QStringLiteral("import ctypes, _zx\n"
                     "ctypes.CDLL(_zx.__file__, mode=os.RTLD_GLOBAL | os.RTLD_NOLOAD)\n"
                     "seams = ctypes.CDLL(seams_path)\n"
                     "seams.zxpy_seam_defaults_root.argtypes = [ctypes.c_char_p]\n"
                     "seams.zxpy_seam_defaults_root(root.encode())\n"
                     "seams.zxpy_seam_local()\n"
                     "seams.zxpy_seam_ports(*ports)\n"
                     "zx.setsupervisor('127.0.0.1')\n"));
  return !PythonQt::self()->hadError();
}

// Puts the module's seams and supervisor back.
inline void releaseZx(PythonQtObjectPtr& context) {
  context.evalScript(QStringLiteral("seams.zxpy_seam_reset()\nzx.setsupervisor('')"));
}

}  // namespace kilntest
