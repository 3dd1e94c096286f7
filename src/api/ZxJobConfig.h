#pragma once

#include "ZxBase.h"
#include "ZxConfig.h"
#include "ZxString.h"
#include "ZxTypes.h"

class ZxStringList;

// A job type's configuration: the directory named after the type, found first along a search
// path of ":"-separated directories, and its "job.conf". Relative library and icon paths resolve
// inside the type's directory.
class ZxJobConfig : public ZxBase {
 public:
  // The search path is ZXPATH, the configured worker_template_path, then the install defaults.
  explicit ZxJobConfig(const ZxString& type);
  ZxJobConfig(const ZxString& type, const ZxString& path);

  int type() const override { return zxtype::ZxJobConfig; }
  // The type name given, or once "job.conf" was loaded the type's directory.
  const ZxString& typetext() const { return _type; }

  // Found, read, parsed and accepted by the version checks.
  bool valid() const { return _valid; }
  const ZxString& path() const { return _path; }
  // Any key of "job.conf"; with resolve, a relative value names a file in the type's directory.
  ZxString option(const ZxString& key, bool resolve = false) const;
  static ZxString zx_dir();

  // Appends every loadable job type's name found along ZXPATH, path and the configured and
  // built-in search directories; a name is taken from the first directory that holds it.
  static void available(const ZxString& path, ZxStringList& list);

  // The client version job types are checked against.
  static constexpr const char* kClientVersion = "8.1";

  const ZxString& gui_icon() const { return _gui_icon; }
  const ZxString& gui_submit_binding() const { return _gui_submit_binding; }
  const ZxString& gui_submit_library() const { return _gui_submit_library; }
  const ZxString& callback_library() const { return _callback_library; }
  const ZxString& gui_job_display_binding() const { return _gui_job_display_binding; }
  const ZxString& gui_job_display_library() const { return _gui_job_display_library; }
  const ZxString& gui_subjob_display_binding() const { return _gui_subjob_display_binding; }
  const ZxString& gui_subjob_display_library() const { return _gui_subjob_display_library; }
  const ZxString& execute_binding() const { return _execute_binding; }
  const ZxString& execute_library() const { return _execute_library; }
  const ZxString& detail() const { return _detail; }
  const ZxString& version() const { return _version; }
  const ZxString& minimum_kiln_version() const { return _minimum_kiln_version; }
  const ZxString& required_kiln_version() const { return _required_kiln_version; }
  const ZxString& short_detail() const { return _short_detail; }
  const ZxString& job_priority() const { return _job_priority; }
  const ZxString& job_cluster() const { return _job_cluster; }
  const ZxString& job_requirements() const { return _job_requirements; }
  const ZxString& job_restrictions() const { return _job_restrictions; }
  const ZxString& job_reservations() const { return _job_reservations; }
  const ZxString& job_kind() const { return _job_kind; }
  const ZxString& job_label() const { return _job_label; }
  const ZxString& job_account() const { return _job_account; }
  const ZxString& job_hosts() const { return _job_hosts; }
  const ZxString& job_groups() const { return _job_groups; }
  const ZxString& job_flags() const { return _job_flags; }
  const ZxString& job_cpus() const { return _job_cpus; }
  const ZxString& job_name() const { return _job_name; }
  const ZxString& job_status() const { return _job_status; }

 private:
  static ZxString defaultPath();
  // Calls visit(directory, entry, full name) for every entry that is a directory, in search
  // order; visit returns false to stop.
  template <class Visit>
  static void walk(const ZxString& path, Visit visit);
  void load();
  void loadconf(const ZxString& dir);
  // binding from key_osx with its library, or both from the plain keys when that is empty.
  void pair(const char* binding, const char* library, ZxString& b, ZxString& l) const;

  bool _valid = false;
  ZxString _type;
  ZxConfig _config;
  ZxString _gui_icon;
  ZxString _gui_submit_binding;
  ZxString _gui_submit_library;
  ZxString _callback_library;
  ZxString _gui_job_display_binding;
  ZxString _gui_job_display_library;
  ZxString _gui_subjob_display_binding;
  ZxString _gui_subjob_display_library;
  ZxString _submit_binding;
  ZxString _submit_library;
  ZxString _execute_binding;
  ZxString _execute_library;
  ZxString _display_binding;
  ZxString _display_library;
  ZxString _parent_type;
  ZxString _detail;
  ZxString _version;
  ZxString _minimum_kiln_version;
  ZxString _required_kiln_version;
  ZxString _short_detail;
  ZxString _path;
  ZxString _dir;
  ZxString _job_priority;
  ZxString _job_cluster;
  ZxString _job_requirements;
  ZxString _job_restrictions;
  ZxString _job_reservations;
  ZxString _job_kind;
  ZxString _job_label;
  ZxString _job_account;
  ZxString _job_hosts;
  ZxString _job_groups;
  ZxString _job_flags;
  ZxString _job_cpus;
  ZxString _job_name;
  ZxString _job_status;
};

// value when it is a full path, else value placed under root.
ZxString zx_job_config_resolve_path(const ZxString& root, const ZxString& value);
