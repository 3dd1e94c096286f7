/*
 * Merges environment, configuration file and built-in defaults once, in the constructor; most
 * getters then return the stored members without reading any source again. The supervisor text is
 * split into a host list that the object keeps, and add_supervisor_host() can extend that list
 * later. display() writes the merged result to the debug log, passing the drive map through a
 * redacting helper first.
 */
#include "ZxClientConfig.h"

#include "ZxConfig.h"
#include "ZxDebug.h"
#include "ZxDefaults.h"
#include "ZxEnv.h"
#include "ZxFlags.h"

namespace {

// Built-in default ids of the settings read here.
enum : int {
  kSupervisorLogpath = 8,
  kSupervisorPort = 10,
  kSupervisorHttpPort = 48,
  kSupervisorSubPort = 49,
  kWorkerLogpath = 111,
  kWorkerTemplatePath = 112,
  kWorkerPort = 113,
  kWorkerLogmode = 117,
  kConfigFile = 301,
  kClientJobFlags = 305,
  kClientTimeout = 306,
};

}  // namespace

ZxClientConfig::ZxClientConfig() {
  ZxEnv env;
  env.setToEnv();
  // The directory is kept by the shared defaults, not in a member, so constructing a configuration
  // can change what later callers of zx_default_get_zxdir() see.
  zx_default_set_zxdir(env.value("ZX_DIR"), 3);

  ZxConfig file(zx_default_string(kConfigFile));
  auto opt = [&](const char* key) { return file.option(key); };
  zx_default_set_zxdir(opt("zx_directory"), 2);

  // A non-empty ZX_SUPERVISOR shuts out both file keys. Without it the hosts of the two keys add
  // up, while the recorded text is that of the last call: supervisor_host "a" and zx_supervisor
  // "b,c" give the hosts a, b and c but the text "b,c".
  ZxString supervisor = env.value("ZX_SUPERVISOR");
  if (supervisor.length()) {
    supervisor_hosts(supervisor);
  } else {
    supervisor_hosts(opt("supervisor_host"));
    ZxString more = opt("zx_supervisor");
    if (more.length()) supervisor_hosts(more);
  }

  // Unlike the hosts, the domain is a single value, so a non-empty zx_domain replaces
  // supervisor_domain instead of adding to it.
  ZxString domain = env.value("ZX_DOMAIN");
  if (domain.length()) {
    _zx_domain = domain;
  } else {
    _zx_domain = opt("supervisor_domain");
    ZxString zxdomain = opt("zx_domain");
    if (zxdomain.length()) _zx_domain = zxdomain;
  }
  _zx_region = opt("zx_region");

  // An id of -1 marks a setting without a built-in default; it stays empty when the file does not
  // give it.
  auto text = [&](ZxString& field, const char* key, int id) {
    field = opt(key);
    if (field.length() == 0 && id >= 0) field = zx_default_string(id);
  };
  text(_supervisor_logpath, "supervisor_logpath", kSupervisorLogpath);
  text(_worker_address, "worker_address", -1);
  text(_worker_template_path, "worker_template_path", kWorkerTemplatePath);
  text(_worker_path_map, "worker_path_map", -1);
  text(_worker_logpath, "worker_logpath", kWorkerLogpath);
  text(_client_logpath, "client_logpath", -1);
  text(_worker_logmode, "worker_logmode", kWorkerLogmode);

  // Zero counts as not set, so an explicit 0 in the file also ends up as the built-in default.
  auto number = [&](int& field, const char* key, int id) {
    field = opt(key).integervalue();
    if (field == 0) field = zx_default_int(id);
  };
  number(_client_timeout, "client_timeout", kClientTimeout);
  number(_worker_port, "worker_port", kWorkerPort);
  number(_supervisor_port, "supervisor_port", kSupervisorPort);
  number(_supervisor_sub_port, "supervisor_sub_port", kSupervisorSubPort);
  number(_supervisor_http_port, "supervisor_http_port", kSupervisorHttpPort);

  _client_mail_address = opt("client_mail_address");
  _client_account = opt("client_account");
  _client_host_domain = opt("client_host_domain");
  _client_priority = opt("client_priority");
  _client_p_agenda_priority = opt("client_p_agenda_priority");
  _client_cluster = opt("client_cluster");
  _client_restrictions = opt("client_restrictions");
  _client_drive_map = opt("client_drive_map");
  _client_drive_map.secure(1);
  _client_path_map = opt("client_path_map");

  // Tests for presence rather than for zero, so a key that is present but yields no flags is kept
  // as 0 and does not bring the default flags back.
  _client_job_flags = file.exists("client_job_flags") ? zx_job_flag_int(opt("client_job_flags"))
                                                      : zx_default_int(kClientJobFlags);
  _client_flags = zx_client_flag_int(opt("client_flags"));
}

void ZxClientConfig::supervisor_hosts(const ZxString& text) {
  _zx_supervisor = text;
  ZxString item;
  // Empty items are skipped, so "a, b" gives two hosts although the comma and the blank each end
  // an item.
  auto take = [&] {
    if (item.length()) _hosts.append(new ZxHostname(item));
    item.clear();
  };
  for (int i = 0; i < text.length(); ++i) {
    char c = text.get(i);
    if (c == ',' || c == ' ')
      take();
    else
      item.append(c);
  }
  // The last item has no separator after it and would be lost without this call.
  take();
}

// The caller must not touch the host after this call, since a duplicate is already deleted by
// then. Null is ignored.
void ZxClientConfig::add_supervisor_host(ZxHostname* host) {
  if (!host) return;
  ZxString v = host->value();
  for (int i = 0; i < _hosts.length(); ++i) {
    if (_hosts.get(i)->value() == v) {
      delete host;
      return;
    }
  }
  _hosts.append(host);
}

ZxString ZxClientConfig::zx_directory() const {
  return zx_default_get_zxdir();
}

const ZxString& ZxClientConfig::client_logpath() const {
  return _client_logpath.length() ? _client_logpath : _supervisor_logpath;
}

namespace {

// The drive map text with every mount password replaced.
ZxString redactedDriveMap(const ZxString& map) {
  // A scratch ZxEnv parses the map, so the output is rebuilt from the parsed drives, one
  // "drive|mount" per line, and not from the raw text.
  ZxEnv env;
  env.mountmap(map);
  ZxStringList drives;
  env.mounts(drives);
  ZxString out;
  for (int i = 0; i < drives.length(); ++i) {
    if (i) out += "\n";
    out += *drives.get(i);
    out += "|";
    out += ZxEnv::redact(env.mount(*drives.get(i)));
  }
  return out;
}

}  // namespace

void ZxClientConfig::display() const {
  ZxDebug& d = zx_debug_obj();
  // The lock is held for one line at a time, so label and value stay together, but other output
  // may come between two lines of the dump.
  auto line = [&](const char* label, const ZxString& value) {
    d.lock();
    d << label << value << "\n";
    d.unlock();
  };
  auto num = [&](const char* label, int value) { line(label, ZxString(value)); };
  num("zx_supervisor(s) total: ", _hosts.length());
  for (int i = 0; i < _hosts.length(); ++i) line("zx_supervisor: ", _hosts.get(i)->value());
  line("zx_domain: ", _zx_domain);
  line("zx_region: ", _zx_region);
  num("supervisor_port: ", _supervisor_port);
  num("supervisor_sub_port: ", _supervisor_sub_port);
  line("supervisor_logpath: ", _supervisor_logpath);
  line("worker_address: ", _worker_address);
  line("worker_logmode: ", _worker_logmode);
  line("worker_logpath: ", _worker_logpath);
  line("worker_template_path: ", _worker_template_path);
  line("worker_path_map: ", _worker_path_map);
  num("worker_port: ", _worker_port);
  // Shows the member itself, not client_logpath(), so an unset path appears empty here although
  // callers get the supervisor's path.
  line("client_logpath: ", _client_logpath);
  line("client_path_map: ", _client_path_map);
  line("client_cluster: ", _client_cluster);
  line("client_host_domain: ", _client_host_domain);
  line("client_account: ", _client_account);
  line("client_restrictions: ", _client_restrictions);
  line("client_drive_map: ", redactedDriveMap(_client_drive_map));
  line("client_mail_address: ", _client_mail_address);
  line("client_priority: ", _client_priority);
  line("client_p_agenda_priority: ", _client_p_agenda_priority);
  num("client_flags: ", _client_flags);
  num("client_job_flags: ", _client_job_flags);
  num("client_timeout: ", _client_timeout);
}
