/*
 * Finds a job type's directory along a colon-separated search path, reads the job.conf in it and
 * turns its options into the fields the getters return. The constructors store the type and path,
 * then run load, which walks to the first directory named after the type and hands it to loadconf.
 * An object stays invalid unless loadconf accepts the file and its version limits. Listing the
 * types walks a similar path for names, then builds one object per name to test it.
 */
#include "ZxJobConfig.h"

#include <cstdlib>

#include "ZxClientConfig.h"
#include "ZxDefaults.h"
#include "ZxDir.h"
#include "ZxFile.h"
#include "ZxPath.h"
#include "ZxStringHash.h"
#include "ZxStringList.h"

namespace {

enum : int { kDefaultTypesPath = 302, kDefaultTemplatePath = 112 };

// getenv returns null when the variable is unset; that becomes an empty text, and walk skips the
// empty segment it leaves in a path.
ZxString environmentPath() {
  const char* v = std::getenv("ZXPATH");
  return ZxString(v ? v : "");
}

ZxString join(const ZxString& dir, const ZxString& name) {
  ZxString out(dir);
  if (dir.length() == 0 || dir.get(dir.length() - 1) != '/') out += '/';
  out += name;
  return out;
}

bool dots(const ZxString& name) {
  return name == ZxString(".") || name == ZxString("..");
}

}  // namespace

ZxString zx_job_config_resolve_path(const ZxString& root, const ZxString& value) {
  ZxPath p(value);
  p.root(root);
  return p.value();
}

template <class Visit>
void ZxJobConfig::walk(const ZxString& path, Visit visit) {
  ZxString text(path);
  // The added colon closes the last segment, so nothing is left over after the loop: "/a::/b"
  // becomes "/a::/b:", which lists /a, passes over the empty segment and then lists /b.
  text += ':';
  const char* s = text.value();
  int start = 0;
  for (int i = 0; i < text.length(); ++i) {
    if (s[i] != ':') continue;
    ZxString dir(s + start, i - start);
    start = i + 1;
    if (dir.length() == 0) continue;
    ZxDir listing(dir);
    for (int k = 0; k < listing.length(); ++k) {
      const ZxString& entry = *listing.get(k);
      ZxString full = join(dir, entry);
      // visit runs only for directories, and its false ends the whole walk, including the search
      // directories still to come.
      if (ZxDir::isdir(full) && !visit(dir, entry, full)) return;
    }
  }
}

ZxString ZxJobConfig::defaultPath() {
  ZxClientConfig config;
  ZxString path = environmentPath();
  path += ':';
  path += config.worker_template_path();
  path += ':';
  path += zx_default_string(kDefaultTypesPath);
  path += ':';
  path += zx_default_string(kDefaultTemplatePath);
  return path;
}

ZxJobConfig::ZxJobConfig(const ZxString& type) : _type(type), _path(defaultPath()) {
  load();
}

ZxJobConfig::ZxJobConfig(const ZxString& type, const ZxString& path) : _type(type), _path(path) {
  load();
}

void ZxJobConfig::load() {
  ZxString found;
  // "." and ".." list in every directory but name no job type: a job's type must not reach the
  // search directory itself or its parent.
  if (dots(_type)) return;
  // The first match ends the walk, so a type in an earlier search directory hides one of the same
  // name further on.
  walk(_path, [&](const ZxString&, const ZxString& entry, const ZxString& full) {
    if (entry != _type) return true;
    found = full;
    return false;
  });
  if (found.length() > 0) loadconf(found);
}

void ZxJobConfig::loadconf(const ZxString& dir) {
  // Set before any option is resolved, because option places relative paths under _dir.
  _dir = dir;
  ZxString file = dir + "/job.conf";
  if (!ZxFile::exists(file)) {
    _valid = false;
    return;
  }
  ZxConfig parsed(file);
  _config.copy(parsed);
  _valid = parsed.valid();

  // A limit that is absent or not a number is ignored. With the client at 8.1, a minimum of 8.2
  // rejects the type and 8.0 passes, while a required 8.0 rejects it because that test wants
  // equality.
  const float client = ZxString(kClientVersion).floatvalue();
  _minimum_kiln_version = _config.option("minimum_kiln_version");
  if (_minimum_kiln_version.length() > 0 && _minimum_kiln_version.isfloat() &&
      _minimum_kiln_version.floatvalue() > client)
    _valid = false;
  _required_kiln_version = _config.option("required_kiln_version");
  if (_required_kiln_version.length() > 0 && _required_kiln_version.isfloat() &&
      _required_kiln_version.floatvalue() != client)
    _valid = false;

  // From here typetext gives the directory, not the name asked for. The options below are read
  // even when the checks above cleared _valid, so the getters are filled for a rejected type too.
  _type = dir;
  _callback_library = option("callback_library", true);
  _gui_icon = option("gui_icon", true);
  pair("gui_job_display_binding", "gui_job_display_library", _gui_job_display_binding,
       _gui_job_display_library);
  pair("gui_subjob_display_binding", "gui_subjob_display_library", _gui_subjob_display_binding,
       _gui_subjob_display_library);
  pair("gui_submit_binding", "gui_submit_library", _gui_submit_binding, _gui_submit_library);
  _submit_binding = option("submit_binding");
  _submit_library = option("submit_library", true);
  pair("execute_binding", "execute_library", _execute_binding, _execute_library);
  _display_binding = option("display_binding");
  _display_library = option("display_library", true);
  _parent_type = option("parent_type");
  _detail = option("detail");
  _version = option("version");
  _short_detail = option("short_detail");
  _job_priority = option("job_priority");
  _job_cluster = option("job_cluster");
  _job_requirements = option("job_requirements");
  _job_restrictions = option("job_restrictions");
  _job_reservations = option("job_reservations");
  _job_kind = option("job_kind");
  _job_label = option("job_label");
  _job_account = option("job_account");
  _job_hosts = option("job_hosts");
  _job_groups = option("job_groups");
  _job_flags = option("job_flags");
  _job_cpus = option("job_cpus");
  _job_name = option("job_name");
  _job_status = option("job_status");
}

void ZxJobConfig::pair(const char* binding, const char* library, ZxString& b, ZxString& l) const {
  // The platform's own keys win, but only as a pair led by its binding.
  b = option(ZxString(binding) + "_osx");
  // Only the binding decides: with execute_binding_osx set and execute_library_osx absent, the
  // plain execute_library is not consulted.
  if (b.length() > 0) {
    l = option(ZxString(library) + "_osx", true);
    return;
  }
  b = option(binding);
  l = option(library, true);
}

ZxString ZxJobConfig::option(const ZxString& key, bool resolve) const {
  const ZxString& value = _config.option(key);
  return resolve ? zx_job_config_resolve_path(_dir, value) : value;
}

ZxString ZxJobConfig::zx_dir() {
  return zx_default_get_zxdir();
}

void ZxJobConfig::available(const ZxString& path, ZxStringList& list) {
  ZxString search = environmentPath();
  if (path.length() > 0) {
    search += ':';
    search += path;
  }
  ZxClientConfig config;
  search += ':';
  search += config.worker_template_path();
  search += ':';
  search += zx_default_string(kDefaultTypesPath);
  search += ':';
  search += zx_default_string(kDefaultTemplatePath);
  search += ':';

  ZxStringHash names;
  walk(search, [&](const ZxString&, const ZxString& entry, const ZxString&) {
    // The leading-dot test drops "." and ".." along with hidden directories.
    if (entry.get(0) != '.' && !names.get(entry)) names.set(new ZxString(entry), entry);
    return true;
  });
  ZxStringList keys;
  names.copykeys(keys);
  for (int i = 0; i < keys.length(); ++i) {
    const ZxString& name = *keys.get(i);
    // Each name is looked up again over the same search text, so the first directory that holds it
    // decides; if that one is invalid, the name is left out.
    if (ZxJobConfig(name, search).valid()) list.append(new ZxString(name));
  }
}
