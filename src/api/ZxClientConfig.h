#pragma once

#include "ZxHostname.h"

// The client's configuration: environment (ZX_DIR, ZX_SUPERVISOR, ZX_DOMAIN), "/etc/zx.conf" and
// the built-in defaults, in that order of precedence. Read anew on every construction.
class ZxClientConfig : public ZxBase {
 public:
  ZxClientConfig();
  int type() const override { return zxtype::ZxClientConfig; }

  ZxHostnameList& supervisor_hosts() { return _hosts; }
  const ZxHostnameList& supervisor_hosts() const { return _hosts; }
  // Records the text and appends one host per item (items end at a comma or a blank).
  void supervisor_hosts(const ZxString& text);
  // Takes ownership; a host whose value() is already listed is deleted instead.
  void add_supervisor_host(ZxHostname* host);

  ZxString zx_directory() const;
  const ZxString& zx_supervisor() const { return _zx_supervisor; }
  const ZxString& zx_domain() const { return _zx_domain; }
  const ZxString& zx_region() const { return _zx_region; }
  const ZxString& supervisor_logpath() const { return _supervisor_logpath; }
  const ZxString& worker_path_map() const { return _worker_path_map; }
  const ZxString& worker_address() const { return _worker_address; }
  const ZxString& worker_logmode() const { return _worker_logmode; }
  const ZxString& worker_logpath() const { return _worker_logpath; }
  const ZxString& worker_template_path() const { return _worker_template_path; }
  const ZxString& client_priority() const { return _client_priority; }
  const ZxString& client_p_agenda_priority() const { return _client_p_agenda_priority; }
  const ZxString& client_cluster() const { return _client_cluster; }
  const ZxString& client_drive_map() const { return _client_drive_map; }
  const ZxString& client_path_map() const { return _client_path_map; }
  const ZxString& client_restrictions() const { return _client_restrictions; }
  const ZxString& client_mail_address() const { return _client_mail_address; }
  const ZxString& client_host_domain() const { return _client_host_domain; }
  const ZxString& client_account() const { return _client_account; }
  // The configured client log path, or else the supervisor log path.
  const ZxString& client_logpath() const;

  int client_flags() const { return _client_flags; }
  int client_job_flags() const { return _client_job_flags; }
  int client_timeout() const { return _client_timeout; }
  int worker_port() const { return _worker_port; }
  int supervisor_port() const { return _supervisor_port; }
  int supervisor_sub_port() const { return _supervisor_sub_port; }
  int supervisor_http_port() const { return _supervisor_http_port; }

  // Writes the configuration to the debug log; mount passwords of the drive map are redacted.
  void display() const;

 private:
  ZxHostnameList _hosts;
  ZxString _zx_domain, _zx_region, _zx_supervisor, _supervisor_logpath, _worker_path_map,
      _worker_logpath, _client_logpath, _worker_address, _worker_template_path, _worker_logmode,
      _client_path_map, _client_cluster, _client_host_domain, _client_account, _client_restrictions,
      _client_drive_map, _client_priority, _client_p_agenda_priority, _client_mail_address;
  int _worker_port = 0, _supervisor_port = 0, _supervisor_sub_port = 0, _supervisor_http_port = 0,
      _client_flags = 0, _client_job_flags = 0, _client_timeout = 0;
};
