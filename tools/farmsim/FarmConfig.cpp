/*
 * Builds the two option sets that the daemons report as their configuration. Both builders fill a
 * fresh ZxConfig through one small helper, mostly with fixed text, and put in the few values that
 * depend on the farm: domain, region, version and flags for the supervisor, name and slot count
 * for a worker. They share no state, so their calls need no order, and a changed FarmOptions shows
 * only in a set built afterwards.
 */
#include "FarmConfig.h"

#include "ZxConfig.h"

namespace farmsim {

namespace {

// Values go in as text, numbers included, so callers convert first; c_str() carries a string only
// up to its first NUL character.
void set(ZxConfig& c, const std::string& name, const std::string& value) {
  c.option(ZxString(name.c_str()), ZxString(value.c_str()));
}

}  // namespace

// Domain and region are written even when empty, as they are by default in FarmOptions, so both
// names are present either way.
ZxConfig* supervisorConfig(const FarmOptions& options) {
  // Nothing here keeps the pointer: the set belongs to the caller.
  auto* c = new ZxConfig;
  set(*c, "supervisor_port", "50001");
  set(*c, "supervisor_p_agenda_max", "0");
  set(*c, "supervisor_logfile", "/var/log/kiln/supelog");
  set(*c, "supervisor_host", "localhost");
  set(*c, "supervisor_max_threads", "64");
  set(*c, "supervisor_domain", options.domain);
  set(*c, "supervisor_region", options.region);
  set(*c, "supervisor_db_host", "localhost");
  set(*c, "supervisor_db_port", "5432");
  set(*c, "supervisor_db_name", "kiln");
  set(*c, "supervisor_verbosity", "2");
  set(*c, "supervisor_history_days", "30");
  set(*c, "supervisor_job_purge_days", "0");
  set(*c, "supervisor_proxy_port", "50555");
  set(*c, "supervisor_proxy_catchup_port", "50556");
  set(*c, "supervisor_default_priority", "5000");
  set(*c, "supervisor_default_cluster", "/");
  set(*c, "supervisor_retrywork", "3");
  set(*c, "supervisor_retrywork_delay", "15");
  set(*c, "supervisor_worker_timeout", "300");
  set(*c, "supervisor_heartbeat", "30");
  set(*c, "supervisor_pgrp_max", "0");
  set(*c, "supervisor_mail_host", "");
  set(*c, "supervisor_mail_from", "kiln@localhost");
  set(*c, "supervisor_log_rotate", "1");
  set(*c, "supervisor_log_count", "7");
  set(*c, "supervisor_security", "1");
  set(*c, "supervisor_preemption", "0");
  set(*c, "supervisor_version", options.version);
  set(*c, "supervisor_cpus", "0");
  set(*c, "supervisor_jobid_max", "2147483647");
  set(*c, "supervisor_sub_port", "50002");
  set(*c, "supervisor_dispatch_order", "priority,id");
  set(*c, "supervisor_resources", "");
  set(*c, "supervisor_restrictions", "");
  set(*c, "supervisor_user_default", "0");
  set(*c, "supervisor_tmp_path", "/tmp");
  set(*c, "supervisor_archive_path", "/var/spool/kiln/archive");
  set(*c, "supervisor_webport", "5050");
  // The test is for presence, not content: the default "0" and even an empty text add the option,
  // while an unset optional leaves the name out altogether.
  if (options.supervisorFlags) set(*c, "supervisor_flags", *options.supervisorFlags);
  return c;
}

// Only the name and the slot count vary between workers: slots = 2 gives worker_cpus the text "2".
// The count is not range-checked but reported as given.
ZxConfig* workerConfig(const std::string& name, int slots) {
  auto* c = new ZxConfig;
  set(*c, "worker_port", "50011");
  set(*c, "worker_flight_check_path", "");
  set(*c, "worker_hostname", name);
  set(*c, "worker_cpus", std::to_string(slots));
  set(*c, "worker_logfile", "/var/log/kiln/workerlog");
  set(*c, "worker_supervisor", "localhost");
  set(*c, "worker_cluster", "/");
  set(*c, "worker_groups", "");
  set(*c, "worker_properties", "host.os=linux");
  set(*c, "worker_resources", "");
  set(*c, "worker_restrictions", "");
  set(*c, "worker_memory_min", "0");
  set(*c, "worker_swap_min", "0");
  set(*c, "worker_disk_min", "0");
  set(*c, "worker_idle_time", "0");
  set(*c, "worker_nice", "0");
  set(*c, "worker_verbosity", "2");
  set(*c, "worker_log_rotate", "1");
  set(*c, "worker_log_count", "7");
  set(*c, "worker_tmp_path", "/tmp");
  set(*c, "worker_run_as_user", "1");
  set(*c, "worker_user", "kiln");
  set(*c, "worker_heartbeat", "30");
  set(*c, "worker_lock", "0");
  set(*c, "worker_lock_on_login", "0");
  set(*c, "worker_preflights", "");
  set(*c, "worker_postflights", "");
  set(*c, "worker_drive_map", "");
  set(*c, "worker_path_map", "");
  set(*c, "worker_env", "");
  set(*c, "worker_stdout_limit", "0");
  set(*c, "worker_kill_children", "1");
  set(*c, "worker_resource_check_interval", "60");
  set(*c, "worker_gpu_count", "0");
  set(*c, "worker_hyperthreading", "0");
  set(*c, "worker_report_interval", "15");
  set(*c, "worker_domain", "");
  set(*c, "worker_version", "8.1-0");
  set(*c, "worker_max_load", "0");
  set(*c, "worker_shell", "/bin/sh");
  return c;
}

}  // namespace farmsim
