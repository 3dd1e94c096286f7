// Administration methods: worker locks, passwords, global and worker resources, worker
// properties, user permissions and administration commands.

#include <cstdio>
#include <memory>

#include "ZxAccess.h"
#include "ZxAdminOrder.h"
#include "ZxAdminResult.h"
#include "ZxGroupAccess.h"
#include "ZxHostname.h"
#include "ZxJobId.h"
#include "ZxOrder.h"
#include "ZxPyArguments.h"
#include "ZxPyModule.h"
#include "ZxPyRecordDicts.h"
#include "ZxPyRequestDicts.h"
#include "ZxPyValues.h"
#include "ZxResource.h"
#include "ZxResourceList.h"
#include "ZxStringList.h"
#include "ZxWorkId.h"
#include "zxadmin.h"
#include "zxquery.h"

namespace {

// The UTF-8 text in a string that zeroes its buffer when freed; nothing else holds a copy.
ZxString secretText(PyObject* o) {
  ZxString text;
  // Set before the text is read, so the buffer that receives the password is already one to be
  // zeroed.
  text.secure(1);
  _py_utf8(o, text);
  return text;
}

// The list owns the item once append() returns true. A refused item is deleted here, so callers
// must not use the pointer after the call.
template <class T, class List>
void add(List& list, T* item) {
  if (!list.append(item)) delete item;
}

// A command's result dictionary followed by "userlist", a list of str present only when the
// reply's list has entries.
PyObject* adminResultDict(const ZxAdminResult& result) {
  PyObject* dict = _zx_py_result_dict(result);
  // Three cases return dict as it is: null from the conversion, an empty user list and a
  // successful put(). Only a failed put() reaches the release below, which keeps the half-built
  // dictionary from leaking.
  if (!dict || result.userlist().length() == 0 ||
      zxpy::put(dict, "userlist", zxpy::texts(result.userlist())))
    return dict;
  Py_DECREF(dict);
  return nullptr;
}

void errorLine(const char* text) {
  std::fputs(text, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

// A lock without a lock text is never sent: without any argument, or with a filter dictionary
// alone, the call fails before a request.
ZX_PY_METHOD(workerlock, _zx_workerlock) {
  // Accepts (lock) or (filters, lock): a dictionary in first place moves the lock to the second.
  // The false passed to readFilters() has a dictionary inside the filters read as text, not as a
  // filter.
  ZxOrder order;
  PyObject* first = zxpy::arg(args, 0);
  PyObject* lock = first;
  if (_py_is_dict(first)) {
    lock = zxpy::arg(args, 1);
    if (lock) zxpy::readFilters(first, order.filters(), false);
  }
  if (!lock) {
    PyErr_SetString(PyExc_RuntimeError, "insufficient number of args");
    return nullptr;
  }
  order.lock(_py_string(lock));
  // Covers the filters and the lock text together, since readFilters() returns no status; a
  // conversion error must stop the request.
  if (PyErr_Occurred()) return nullptr;
  ZxHostnameList hosts;
  zxpy::released([&] { return zxworkerlock(order, hosts); });
  return zxpy::valueTexts(hosts);
}

// Takes (password), (user, password) or (user, password, domain), so the password sits at index 0
// only when it is alone. Any other count returns 0 without an exception.
ZX_PY_METHOD(updatepassword, _zx_updatepassword) {
  Py_ssize_t n = PyTuple_GET_SIZE(args);
  if (n < 1 || n > 3) return zxpy::integer(0);
  ZxString user, domain;
  ZxString password = secretText(zxpy::arg(args, n == 1 ? 0 : 1));
  if (n >= 2) user = _py_utf8(zxpy::arg(args, 0));
  if (n == 3) domain = _py_utf8(zxpy::arg(args, 2));
  if (PyErr_Occurred()) return nullptr;
  bool ok = zxpy::released([&] { return zxupdatepassword(user, domain, password); });
  return zxpy::integer(ok ? 1 : 0);
}

ZX_PY_METHOD(checkpassword, _zx_checkpassword) {
  return zxpy::boolean(zxpy::released([] { return zxcheckpassword(); }));
}

ZX_PY_METHOD(encryptpassword, _zx_encryptPassword) {
  const char* text = nullptr;
  if (!PyArg_ParseTuple(args, "s", &text)) {
    // A bad argument yields an empty string, not an exception. The pending error has to be
    // cleared, because Python rejects a normal result returned with an error set.
    PyErr_Clear();
    return zxpy::str(ZxString());
  }
  ZxString password;
  password.secure(1);
  password.copy(text);
  return zxpy::str(zxencryptpassword(password));
}

ZX_PY_METHOD(isadmin, _zx_isadmin) {
  ZxString user = _py_utf8(zxpy::arg(args, 0));
  if (PyErr_Occurred()) return nullptr;
  return zxpy::boolean(zxpy::released([&] { return zxisadmin(user); }));
}

// Arguments come as name, used, total, with the numbers in the same order as in the tuples from
// getresources().
ZX_PY_METHOD(updateresource, _zx_updateresource) {
  const char* text = nullptr;
  int used = 0, total = 0;
  if (!PyArg_ParseTuple(args, "sii", &text, &used, &total)) return nullptr;
  ZxResourceList resources;
  auto* resource = new ZxResource;
  resource->resname(ZxString(text));
  resource->total(total);
  resource->used(used);
  add(resources, resource);
  return zxpy::boolean(zxpy::released([&] { return zxupdateresource(resources); }));
}

// Maps each resource name to a (used, total) tuple. A failed request raises OSError, so an empty
// dictionary is not a sign of failure.
ZX_PY_METHOD(getresources, _zx_getresources) {
  ZxResourceList resources;
  if (!zxpy::released([&] { return zxresource(resources); })) {
    PyErr_SetString(PyExc_OSError, "Unable to retrieve global resources");
    return nullptr;
  }
  PyObject* dict = PyDict_New();
  if (!dict) return nullptr;
  for (int i = 0; i < resources.length(); ++i) {
    const ZxResource* r = resources.get(i);
    if (!r) continue;
    if (!zxpy::put(dict, zxpy::str(r->resname()), Py_BuildValue("(ii)", r->used(), r->total()))) {
      Py_DECREF(dict);
      return nullptr;
    }
  }
  return dict;
}

// {user: {"": the user's bits, group: the group's bits, ...}}.
ZX_PY_METHOD(getusers, _zx_getUserPermissions) {
  ZxAccessList users;
  if (!zxpy::released([&] { return zxusers(users); })) {
    PyErr_SetString(PyExc_OSError, "Unable to retrieve user permission values");
    return nullptr;
  }
  PyObject* dict = PyDict_New();
  if (!dict) return nullptr;
  for (int i = 0; i < users.length(); ++i) {
    const ZxAccess* user = users.get(i);
    if (!user) continue;
    PyObject* inner = PyDict_New();
    bool ok = inner && zxpy::put(inner, "", zxpy::integer(user->access()));
    // Testing ok in the condition ends the loop at the first failed put() and leaves the releasing
    // to one place below.
    for (int g = 0; ok && g < user->groupaccess().length(); ++g) {
      const ZxGroupAccess* group = user->groupaccess().get(g);
      if (!group) continue;
      ok = zxpy::put(inner, zxpy::str(group->name()), zxpy::integer(group->access()));
    }
    // put() takes over the reference to inner whether or not it succeeds, so inner is released
    // here only when that call was not made. Py_XDECREF also covers a null from PyDict_New().
    if (ok) {
      ok = zxpy::put(dict, zxpy::str(user->name()), inner);
    } else {
      Py_XDECREF(inner);
    }
    if (!ok) {
      Py_DECREF(dict);
      return nullptr;
    }
  }
  return dict;
}

// Arguments are method, user, group, bits. An empty group selects the user-permission call, any
// other text the group call; the single user travels as a list of one in both.
ZX_PY_METHOD(setusers, _zx_setUserPermissions) {
  const char *method = nullptr, *user = nullptr, *group = nullptr;
  int bits = 0;
  if (!PyArg_ParseTuple(args, "sssi", &method, &user, &group, &bits)) return nullptr;
  ZxString methodText(method), groupText(group);
  ZxStringList users;
  add(users, new ZxString(user));
  bool ok = zxpy::released([&] {
    return groupText.length() > 0 ? zxadmingroupperm(methodText, bits, groupText, users)
                                  : zxadminuserperm(methodText, bits, users);
  });
  return zxpy::boolean(ok);
}

ZX_PY_METHOD(admincommandstr, _zx_admincommandstr) {
  const char* command = nullptr;
  if (!PyArg_ParseTuple(args, "s", &command)) return nullptr;
  return zxpy::boolean(zxadmincommand(ZxString(command)));
}

// None is returned both when the argument gives no order and when the command fails, while a
// conversion error raises. The unique_ptr frees the order on each path.
ZX_PY_METHOD(admincommand, _zx_admincommand) {
  std::unique_ptr<ZxAdminOrder> order(_zx_py_dict_admin_order(zxpy::arg(args, 0)));
  if (PyErr_Occurred()) return nullptr;
  if (!order) return zxpy::none();
  ZxAdminResult result;
  if (!zxadmincommand(*order, result)) return zxpy::none();
  return adminResultDict(result);
}

namespace {

// (worker, text of the changes): one update of a worker's resources or properties.
PyObject* updateWorker(PyObject* args, bool (*update)(const ZxString&, ZxString&)) {
  const char *worker = nullptr, *spec = nullptr;
  if (!PyArg_ParseTuple(args, "ss", &worker, &spec)) return nullptr;
  // The texts are copied into locals because update takes its second argument by non-const
  // reference.
  ZxString host(worker), text(spec);
  return zxpy::boolean(zxpy::released([&] { return update(host, text); }));
}

// (worker, [names]): the names deleted from a worker's resources or properties.
PyObject* deleteFromWorker(PyObject* args, const char* method,
                           bool (*remove)(const ZxString&, ZxStringList&)) {
  const char* worker = nullptr;
  PyObject* list = nullptr;
  if (!PyArg_ParseTuple(args, "sO", &worker, &list)) return nullptr;
  // A wrong container prints a line to stderr and returns False, while a wrong argument count or a
  // worker that is not a string raises through PyArg_ParseTuple.
  if (!PyList_Check(list)) {
    errorLine((ZxString("ERROR: 2nd argument to zx.") + method + "() must be a list").value());
    return zxpy::boolean(false);
  }
  ZxString host(worker);
  ZxStringList names;
  zxpy::readNames(list, names);
  // A name that cannot be read stops the call before the request, so no partial list is sent.
  if (PyErr_Occurred()) return nullptr;
  return zxpy::boolean(zxpy::released([&] { return remove(host, names); }));
}

}  // namespace

ZX_PY_METHOD(updateworkerresources, _zx_updateworkerresources) {
  return updateWorker(args, zxupdateworkerresources);
}

ZX_PY_METHOD(updateworkerproperties, _zx_updateworkerproperties) {
  return updateWorker(args, zxupdateworkerproperties);
}

ZX_PY_METHOD(deleteworkerresources, _zx_deleteworkerresources) {
  // The quoted name only serves the error text; the function passed last does the deleting.
  return deleteFromWorker(args, "deleteworkerresources", zxdeleteworkerresources);
}

ZX_PY_METHOD(deleteworkerproperties, _zx_deleteworkerproperties) {
  return deleteFromWorker(args, "deleteworkerproperties", zxdeleteworkerproperties);
}
