#include "zxsubmit.h"

#include <netinet/in.h>

#include <cstdlib>

#include "ZxApiRequest.h"
#include "ZxClientConfig.h"
#include "ZxConfig.h"
#include "ZxConnection.h"
#include "ZxEnv.h"
#include "ZxError.h"
#include "ZxFlags.h"
#include "ZxJobConfig.h"
#include "ZxMediator.h"
#include "ZxSeams.h"
#include "ZxTime.h"
#include "zxassign.h"
#include "zxquery.h"
#include "zxsettings.h"

namespace {

constexpr int kAutoMount = 0x8;
constexpr int kExportEnvironment = 0x10;
constexpr int kPAgenda = 0x8000;
constexpr int kWaitBudget = 300;  // notifications handled per receive loop of zxwaitfor
constexpr int kPostFired = 1102;  // the acknowledgement of a fired (or given-up) post
// Archives carry the job's environment and mounts, which can hold credentials.
constexpr int kArchiveMode = 0600;

// The job-type search path: ZXPATH, then the per-user configuration's template_path.
ZxString searchPath(const ZxEnv& env) {
  ZxString path = env.value("ZXPATH");
  ZxString userFile = env.value("HOME");
  userFile += "/.zx.conf";
  ZxConfig user(userFile);
  if (user.valid()) {
    path += ":";
    path += user.option("template_path");
  }
  return path;
}

// A job submitted from inside a running job becomes its child and joins its process group.
void inheritParent(ZxJob& job, const ZxEnv& env) {
  const ZxString parent = env.value("ZXJOBID");
  if (job.pid() < 0 && parent.length()) job.pid(parent.integervalue());
  const ZxString group = env.value("ZXPGRPID");
  if (job.pgrp() < 0 && group.length()) job.pgrp(group.integervalue());
}

// The supervisor's limit on p-agenda items; 0 (no limit) when it cannot be read.
int pAgendaLimit() {
  ZxConfig config;
  if (!zxsupervisorconfig(config)) return 0;
  return config.option("supervisor_p_agenda_max").integervalue();
}

// Removes the first agenda item named like `name`; false when there is none.
bool takeNamesake(ZxWorkList& agenda, const ZxString& name) {
  for (int i = 0; i < agenda.length(); ++i) {
    if (agenda.get(i)->name() == name) {
      delete agenda.remove(i);
      return true;
    }
  }
  return false;
}

// Splits off the p-agenda copy: the job's p-agenda items, or else its first, last and a middle
// item, go to a copy flagged "p_agenda"; the job keeps the rest and loses the flag.
ZxJob* splitPAgenda(ZxJob& job) {
  auto* copy = new ZxJob(job);
  copy->flags(copy->flags() | kPAgenda);
  job.flags(job.flags() & ~kPAgenda);
  ZxWorkList& agenda = job.agenda();
  ZxWorkList& chosen = copy->agenda();
  const ZxWorkList& pagenda = job.p_agenda();
  if (pagenda.length() > 0) {
    chosen.copy(pagenda);
    for (int i = 0; i < pagenda.length(); ++i) takeNamesake(agenda, pagenda.get(i)->name());
  } else if (agenda.length() > 2) {
    chosen.clear();
    chosen.append(agenda.remove(0));
    chosen.append(agenda.remove(agenda.length() - 1));
    chosen.append(agenda.remove(agenda.length() / 2));
  } else {
    chosen.copy(agenda);
    agenda.clear();
  }
  copy->priority(job.p_agenda_priority() >= 1 ? job.p_agenda_priority() : -1);
  copy->cpus(job.p_agenda_cpus() >= 1 ? job.p_agenda_cpus() : chosen.length());
  return copy;
}

void refuseLine(const ZxJob& job, int items, int limit) {
  ZxString line("ERROR: job (name[\"");
  line += job.name();
  line += "\"]) has requested more p-agenda items[";
  line += items;
  line += "] than the supervisor allows (supervisor_p_agenda_max[";
  line += limit;
  line += "])... job NOT submitted\n";
  std::fputs(line.value(), stderr);
  std::fflush(stderr);
}

// Holds the caller's jobs without owning them, beside the copies the call made.
struct RequestJobs {
  ZxJobList list;
  ZxJobList copies;
  ~RequestJobs() {
    list.release();  // the caller's jobs and the copies are freed by their owners
  }
};

// The job type's defaults, for what the job and the client configuration left empty.
void fillFromJobType(ZxJob& job) {
  ZxJobConfig type(job.prototype());
  if (job.account().length() == 0) job.account(type.job_account());
  if (job.priority() < 0 && type.job_priority().length())
    job.priority(type.job_priority().integervalue());
  if (job.cluster().length() == 0) job.cluster(type.job_cluster());
  if (job.requirements().length() == 0) job.requirements(type.job_requirements());
  if (job.restrictions().length() == 0) job.restrictions(type.job_restrictions());
  if (job.reservations().length() == 0) job.reservations(type.job_reservations());
  if (job.kind().length() == 0) job.kind(type.job_kind());
  if (job.label().length() == 0) job.label(type.job_label());
  if (job.hosts().length() == 0) job.hosts(type.job_hosts());
  if (job.groups().length() == 0) job.groups(type.job_groups());
  job.flags(job.flags() | zx_job_flag_int(type.job_flags()));
  if (job.cpus() <= 0) job.cpus(type.job_cpus().integervalue());
  if (job.name().length() == 0) job.name(type.job_name());
  if (job.subjobstatus().integervalue() == 0) job.subjobstatus(ZxStatus(type.job_status()));
  if (type.callback_library().length()) job.callbacks().load(type.callback_library());
}

// The submitting process's mask, working directory and (with auto_mount) drive mounts, only the
// variables the caller set unless the job exports the whole environment.
void captureEnvironment(ZxJob& job, const ZxClientConfig& config) {
  const ZxEnv own = job.env();
  ZxEnv& env = job.env();
  env.setToEnv();
  if (!(job.flags() & kAutoMount)) env.mountclear();
  env.mountmap(config.client_drive_map());
  if (!(job.flags() & kExportEnvironment)) env.clear();
  for (int i = 0; i < own.keys().length(); ++i) env.set(*own.keys().get(i), *own.values().get(i));
  if (own.cwd().length()) env.set_cwd(own.cwd());
}

void errorWithId(int code, int id) {
  ZxError e = zxerror();
  e.value(code);
  e.set("ID", ZxString(id));
  _zx_api_error(e);
  ZxApiRequest::failed(e);
}

// The defaults of the one client configuration read for a whole submission.
void initJob(ZxJob* job, ZxString& path, const ZxClientConfig& config) {
  if (!job) return;
  for (int i = 0; i < job->children().length(); ++i) initJob(job->children().get(i), path, config);

  job->pathmap().parse(config.client_path_map());
  if (job->path().length() == 0) job->path(path);
  if (job->account().length() == 0) job->account(config.client_account());
  if (job->priority() < 0) {
    const ZxString& configured =
        (job->flags() & kPAgenda) ? config.client_p_agenda_priority() : config.client_priority();
    if (configured.length()) job->priority(configured.integervalue());
  }
  if (job->cluster().length() == 0) job->cluster(config.client_cluster());
  if (job->restrictions().length() == 0) job->restrictions(config.client_restrictions());
  if (job->mailaddress().length() == 0) job->mailaddress(config.client_mail_address());
  job->flags(job->flags() | config.client_job_flags());
  fillFromJobType(*job);
  captureEnvironment(*job, config);
}

}  // namespace

void _zx_jobinit(ZxJob* job, ZxString& path) {
  ZxClientConfig config;
  initJob(job, path, config);
}

bool zxsubmit(ZxJobList& jobs, ZxJobList& submitted, unsigned char flag) {
  RequestJobs request;  // outlives the request that borrows its list
  ZxApiCall call = zxcall::submit;
  if (flag) call.tag = 232;
  // A refusal carries an error like an error reply does.
  call.tests = ZxApiCall::kErrorTag | ZxApiCall::kRefusedAsError;
  ZxApiRequest r(call);

  ZxEnv env;
  env.setToEnv();
  ZxString path = searchPath(env);
  const ZxClientConfig config;

  int limit = -1;  // not read yet
  for (int i = 0; i < jobs.length(); ++i) {
    ZxJob* job = jobs.get(i);
    if (!job) continue;
    inheritParent(*job, env);
    if (job->agenda().length() > 0 && ((job->flags() & kPAgenda) || job->p_agenda().length() > 0)) {
      if (limit < 0) limit = pAgendaLimit();
      if (limit > 0 && job->p_agenda().length() > limit) {
        refuseLine(*job, job->p_agenda().length(), limit);
        continue;
      }
      ZxJob* copy = splitPAgenda(*job);
      request.copies.append(copy);
      initJob(copy, path, config);
      request.list.append(copy);
    }
    initJob(job, path, config);
    request.list.append(job);
  }

  if (_zx_debug_file().length()) {
    _zx_debug_id = 1;
    return true;
  }

  r.lend(request.list);
  if (!r.converse()) {
    // Tags 3 and 4 have filled the last error; a missing conversation leaves the client's.
    if (r.reply().tag() != 3 && r.reply().tag() != ZxClient::kError)
      _zx_api_error(r.client().error());
    return false;
  }
  ZxMessage& reply = r.reply();
  ZxPack* content = reply.content();
  if (!content) {
    _zx_api_error(2052);
    ZxApiRequest::failed(ZxError(2052));
    return false;
  }
  auto* list = dynamic_cast<ZxJobList*>(content);
  if (!list || content->type() != reply.contenttype()) {
    errorWithId(2053, reply.contenttype());
    return false;
  }
  ZxApiRequest::moveItems(*list, submitted);
  return true;
}

bool zxsubmitgraph(ZxJobGraph& graph, ZxJobGraph& result) {
  ZxApiRequest r(zxcall::submitgraph);
  ZxEnv env;
  env.setToEnv();
  ZxString path = searchPath(env);
  const ZxClientConfig config;
  for (int i = 0; i < graph.jobs().length(); ++i) {
    ZxJobNode* node = graph.jobs().get(i);
    if (!node) continue;
    inheritParent(node->job(), env);
    initJob(&node->job(), path, config);
  }
  r.lend(graph);
  if (!r.converse()) return false;
  auto* reply = r.content<ZxJobGraph>(ZxApiRequest::kList);
  if (!reply) return false;
  result = *reply;
  return true;
}

bool zxsubmitpost(ZxPostList& posts) {
  ZxApiRequest r(zxcall::submitpost);
  r.lend(posts);
  return r.converse();
}

bool zxwaitfor(ZxString& triggers, int limit) {
  ZxMediator mediator;
  // The library never ends its host process: a port that cannot be opened fails the wait.
  if (!mediator.openport(INADDR_ANY, 0, ZxConnection::kUdp)) return false;
  mediator.timeout(zxseam::receiveTimeout(ZxServer::kDefaultTimeout));

  ZxPostList posts;
  auto* post = new ZxPost;
  if (_zx_assignment()) post->pid(zxjobid());
  post->port(mediator.port(0));
  post->triggers(triggers);
  posts.append(post);
  {
    ZxApiRequest r(zxcall::waitfor);
    r.lend(posts);
    if (!r.converse()) {
      mediator.release();
      return false;
    }
    // Only the supervisor that took the wait may fire it.
    mediator.supervisor(r.reply().address());
  }

  ZxTime start;
  start.setToNow();
  bool failed = false;
  while (mediator.post().triggers().length() == 0) {
    // A wait that keeps failing would otherwise spin for ever.
    if (mediator.eventloop(kWaitBudget) < 0) {
      failed = true;
      break;
    }
    if (limit >= 1) {
      ZxTime now;
      now.setToNow();
      if (now.value() - start.value() > limit) break;
    }
  }
  const bool fired = !failed && mediator.post().triggers().length() > 0;

  ZxPost done(mediator.post());
  ZxApiCall call = zxcall::waitfor;
  call.tag = kPostFired;
  ZxApiRequest r(call);
  r.lend(done);
  const bool acknowledged = r.converse();
  mediator.release();
  return acknowledged && fired;
}

int zxarchivejob(const ZxString& path, ZxJob& job, int mode) {
  return mode == kZxArchiveXml ? job.archiveXML(path, kArchiveMode)
                               : job.archive(path, kArchiveMode);
}

int zxrecoverjob(const ZxString& path, ZxJob& job, int mode) {
  if (mode == kZxArchiveXml) return job.recoverXML(path);
  if (mode != kZxArchiveDetect) return job.recover(path);
  int n = job.recover(path);
  if (n) return n;
  ZxJobList list;
  n = list.recoverXML(path);
  if (n && list.length() > 0 && list.get(0)) {
    job = *list.get(0);
    return n;
  }
  return job.recoverXML(path);
}

ZxString zxjobconfig(const ZxString& type, const ZxString& key, unsigned char resolve) {
  return ZxJobConfig(type).option(key, resolve != 0);
}

unsigned char zxjobtypeavailable(ZxString path, ZxStringList& types) {
  ZxJobConfig::available(path, types);
  return static_cast<unsigned char>(types.length());
}

ZxString _pack(_zx_package_pack* node, int level) {
  const int count = zx_package_list_len(node);
  if (count == 0) {
    ZxString out(zx_package_get_value(node));
    out += "\n";
    return out;
  }
  ZxString indent;
  for (int i = 0; i < level; ++i) indent += "   ";
  const bool named = zx_package_name_len(zx_package_list_get(node, 0)) > 0;
  ZxString out("\n");
  for (int i = 0; i < count; ++i) {
    _zx_package_pack* child = zx_package_list_get(node, i);
    out += indent;
    if (named)
      out += zx_package_get_name(child);
    else
      out += i;
    out += ": ";
    out += _pack(child, level + 1);
  }
  return out;
}

ZxString zxdecodepackage(const ZxString& text) {
  _zx_package_pack* tree = zx_package_expand(text.value());
  ZxString out = _pack(tree, 0);
  zx_package_destroy(tree);
  return out;
}

ZxString zxdecodepackagexml(const ZxString& text) {
  _zx_package_pack* tree = zx_package_expand(text.value());
  // The codec's text lives until its next call: copied before the tree goes.
  ZxString out(zx_package_xml_compact(tree));
  zx_package_destroy(tree);
  return out;
}
