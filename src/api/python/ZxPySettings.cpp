// The methods that set and read the process-wide client settings, the library's version and
// last error, and the named constants. Each settings method releases the interpreter lock
// around its library call; CONST makes no request and keeps it.

#include <cstring>

#include "ZxError.h"
#include "ZxPyModule.h"
#include "zxcommand.h"
#include "zxsettings.h"

ZX_PY_METHOD(version, _zx_version) {
  ZxString text = zxpy::released([] { return zxversion(); });
  return zxpy::str(text);
}

ZX_PY_METHOD(setsupervisor, _zx_setsupervisor) {
  const char* host = nullptr;
  if (!PyArg_ParseTuple(args, "s", &host)) return nullptr;
  ZxString copy(host);
  zxpy::released([&] { zxsetsupervisor(copy); });
  return zxpy::none();
}

ZX_PY_METHOD(getsupervisor, _zx_getsupervisor) {
  ZxString host = zxpy::released([] { return zxgetsupervisor(); });
  return zxpy::str(host.value(), static_cast<Py_ssize_t>(strlen(host.value())));
}

ZX_PY_METHOD(settimeout, _zx_settimeout) {
  int ms = 0;
  if (!PyArg_ParseTuple(args, "i", &ms)) return nullptr;
  zxpy::released([&] { zxsettimeout(ms); });
  return zxpy::none();
}

ZX_PY_METHOD(gettimeout, _zx_gettimeout) {
  int ms = zxpy::released([] { return zxgettimeout(); });
  return zxpy::integer(ms);
}

ZX_PY_METHOD(setlogpath, _zx_set_client_logpath) {
  const char* path = nullptr;
  if (!PyArg_ParseTuple(args, "s", &path)) return nullptr;
  ZxString copy(path);
  zxpy::released([&] { zxsetclientlogpath(copy); });
  return zxpy::none();
}

ZX_PY_METHOD(getlogpath, _zx_get_client_logpath) {
  ZxString path = zxpy::released([] { return zxgetclientlogpath(); });
  return zxpy::str(path.value(), static_cast<Py_ssize_t>(strlen(path.value())));
}

ZX_PY_METHOD(error, _zx_error) {
  ZxString text = zxpy::released([] { return zxerror().value(); });
  return zxpy::str(text);
}

ZX_PY_METHOD(CONST, _zx_CONST) {
  const char* name = nullptr;
  if (!PyArg_ParseTuple(args, "s", &name)) return nullptr;
  return zxpy::integer(zxCONST(ZxString(name)));
}
