// Farm records as Python dictionaries: key order, both directions, and the readings of each
// value kind.

#include <memory>
#include <string>
#include <vector>

#include "ZxCallback.h"
#include "ZxHost.h"
#include "ZxJob.h"
#include "ZxLog.h"
#include "ZxPyFixture.h"
#include "ZxPyRecordDicts.h"
#include "ZxSubjob.h"
#include "ZxWork.h"

using zxpytest::eval;
using zxpytest::Ref;
using zxpytest::repr;

namespace {

// The job dictionary's keys in the order they are written.
const std::vector<std::string> kJobKeys = {"id",
                                           "pid",
                                           "pgrp",
                                           "priority",
                                           "p_agenda_priority",
                                           "p_agenda_cpus",
                                           "localorder",
                                           "globalorder",
                                           "status",
                                           "subjobstatus",
                                           "agendastatus",
                                           "user",
                                           "domain",
                                           "reason",
                                           "queue",
                                           "name",
                                           "cluster",
                                           "cpus",
                                           "max_cpus",
                                           "todo",
                                           "data",
                                           "prototype",
                                           "kind",
                                           "path",
                                           "timesubmit",
                                           "timestart",
                                           "timecomplete",
                                           "flags",
                                           "flagsstring",
                                           "notes",
                                           "account",
                                           "label",
                                           "dependency",
                                           "mailaddress",
                                           "sourcehost",
                                           "groups",
                                           "hosts",
                                           "omitgroups",
                                           "omithosts",
                                           "hostorder",
                                           "requirements",
                                           "reservations",
                                           "restrictions",
                                           "serverid",
                                           "timeout",
                                           "agenda_timeout",
                                           "agendatimeout",
                                           "auto_migrate_count",
                                           "retrysubjob",
                                           "retrywork",
                                           "retrywork_delay",
                                           "lastupdate",
                                           "prod_show",
                                           "prod_shot",
                                           "prod_seq",
                                           "prod_client",
                                           "prod_dept",
                                           "prod_custom1",
                                           "prod_custom2",
                                           "prod_custom3",
                                           "prod_custom4",
                                           "prod_custom5",
                                           "preflights",
                                           "postflights",
                                           "agenda_preflights",
                                           "agenda_postflights",
                                           "cpustally",
                                           "todotally",
                                           "pathmap",
                                           "package",
                                           "agenda",
                                           "p_agenda",
                                           "callbacks",
                                           "subjobs",
                                           "children",
                                           "env",
                                           "cwd",
                                           "drivemap"};

// Compared as whole sequences, so a key that moves fails the test as surely as one that is
// missing. 'address' is absent because a work item reads it but does not write it.
const std::vector<std::string> kWorkKeys = {
    "name",      "pid",          "retry",          "retrydelay",    "count",  "id",
    "subid",     "status",       "host",           "data",          "result", "lastupdate",
    "timestart", "timecomplete", "timecumulative", "resultpackage", "package"};

// Ends with the two package keys, which are written even when there is no package; their value is
// then None.
const std::vector<std::string> kSubjobKeys = {
    "id",         "pid",       "retry",        "count",          "host",
    "status",     "data",      "allocations",  "slots",          "result",
    "lastupdate", "timestart", "timecomplete", "timecumulative", "resultpackage",
    "package"};

// Has no package key, which is why a callback can be read back without its 'code' being replaced.
const std::vector<std::string> kCallbackKeys = {"id",   "pid",   "triggers", "code",  "language",
                                                "user", "count", "maximum",  "ready", "lastupdate"};

// 'subjobs' comes last and is left out for a host without instances, so the host test drops it
// from the list for that case.
const std::vector<std::string> kHostKeys = {
    "state",      "description", "name",       "cluster", "resources",   "restrictions",
    "properties", "stats",       "jobtypes",   "reason",  "locks",       "groups",
    "lastupdate", "address",     "macaddress", "flags",   "flagsstring", "subjobs"};

const std::vector<std::string> kTallyKeys = {"complete", "failed",    "killed",  "blocked",
                                             "waiting",  "suspended", "pending", "running",
                                             "unknown",  "badlogin"};

// Returns the keys in insertion order, which is what the order checks rely on. The argument must
// be a dictionary whose keys are all str: PyDict_Keys gives null for anything else, and a
// std::string cannot be made from the null that PyUnicode_AsUTF8 returns for other keys.
std::vector<std::string> keysOf(PyObject* dict) {
  std::vector<std::string> keys;
  PyObject* list = PyDict_Keys(dict);
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i)
    keys.push_back(PyUnicode_AsUTF8(PyList_GET_ITEM(list, i)));
  // The list is a new reference and its entries are borrowed from it, so it is released only after
  // the names have been copied.
  Py_DECREF(list);
  return keys;
}

// Keeps the order of the remaining keys, so the result can still be compared as a sequence. A name
// in drop that is not in keys has no effect.
std::vector<std::string> without(std::vector<std::string> keys,
                                 const std::vector<std::string>& drop) {
  std::vector<std::string> out;
  for (const std::string& k : keys)
    if (std::find(drop.begin(), drop.end(), k) == drop.end()) out.push_back(k);
  return out;
}

// The result is a borrowed reference, valid only while the outer dictionary lives, and null when
// the key is absent. Calls can therefore be nested without releasing anything, provided the
// outermost Ref stays in scope.
PyObject* item(PyObject* dict, const char* key) {
  return PyDict_GetItemString(dict, key);
}

// The dictionary is released when this returns, so the tests see only what the job itself kept. A
// refused conversion gives a null pointer and may leave a Python error pending, which the caller
// has to collect.
std::unique_ptr<ZxJob> job(const std::string& expr) {
  Ref v = eval(expr);
  return std::unique_ptr<ZxJob>(_zx_py_dict_job(v.get()));
}

class RecordDictsTest : public zxpytest::PyTest {};

TEST_F(RecordDictsTest, NewJobWritesEveryKeyButTheEmptyLists) {
  // The five keys left out below belong to lists that are written only when they hold something;
  // the others appear with their default values.
  ZxJob j;
  Ref d(_zx_py_job_dict(&j));
  ASSERT_TRUE(d);
  EXPECT_EQ(keysOf(d.get()),
            without(kJobKeys, {"agenda", "p_agenda", "callbacks", "subjobs", "children"}));
  // A time that was never set is written as 946702800, not 0. The same number is the middle of the
  // accepted range: 946702800 - 2**31 is -1200780848 and 946702800 + 2**31 - 1 is 3094186447, the
  // two limits quoted in the overflow error further down.
  for (const char* k : {"timesubmit", "timestart", "timecomplete", "lastupdate"})
    EXPECT_TRUE(zxpytest::equals(item(d.get(), k), "946702800")) << k;
  for (const char* k : {"cpustally", "todotally"}) {
    // Python's dictionary equality ignores order, so the order of the tally names needs its own
    // check beside the check of the values.
    EXPECT_EQ(keysOf(item(d.get(), k)), kTallyKeys);
    EXPECT_TRUE(zxpytest::equals(item(d.get(), k),
                                 "dict.fromkeys(['complete', 'failed', 'killed', 'blocked',"
                                 " 'waiting', 'suspended', 'pending', 'running', 'unknown',"
                                 " 'badlogin'], 0)"));
  }
  EXPECT_TRUE(zxpytest::equals(item(d.get(), "env"), "{}"));
  EXPECT_TRUE(zxpytest::equals(item(d.get(), "cwd"), "''"));
  EXPECT_TRUE(zxpytest::equals(item(d.get(), "drivemap"), "{}"));
  EXPECT_TRUE(zxpytest::equals(item(d.get(), "pathmap"), "{}"));
  EXPECT_EQ(item(d.get(), "package"), Py_None);
  EXPECT_TRUE(zxpytest::equals(item(d.get(), "max_cpus"), "-1"));
  EXPECT_TRUE(zxpytest::equals(item(d.get(), "flagsstring"), "'0'"));
  EXPECT_TRUE(zxpytest::equals(item(d.get(), "sourcehost"), "'0.0.0.0'"));
  EXPECT_TRUE(zxpytest::equals(item(d.get(), "status"), "'none'"));
  // A null record gives an empty dictionary, not a null pointer, so callers always have an object
  // to hand to Python.
  Ref none(_zx_py_job_dict(nullptr));
  EXPECT_TRUE(zxpytest::equals(none.get(), "{}"));
}

// Every key a job dictionary reads, set to a value that differs from a new job's.
const char* kFullJob =
    "{'id': 12, 'pid': 3, 'pgrp': 4, 'priority': 50, 'p_agenda_priority': 6,"
    " 'p_agenda_cpus': 2, 'localorder': 7, 'globalorder': 8, 'status': 'running',"
    " 'subjobstatus': 'pending', 'agendastatus': 'complete', 'user': 'ann', 'domain': 'd',"
    " 'queue': 'q', 'name': 'render', 'cluster': '/c', 'cpus': 4, 'max_cpus': 9, 'todo': 10,"
    " 'data': 'plain', 'prototype': 'cmdline', 'kind': 'k', 'path': '/p',"
    " 'timesubmit': 1700000000, 'timestart': 1700000100, 'timecomplete': 3000000000,"
    " 'flags': 0x204, 'notes': 'n', 'account': 'acc', 'label': 'lab',"
    " 'dependency': 'link_done-job-1', 'mailaddress': 'm@x', 'sourcehost': 0x0A000001,"
    " 'groups': 'g', 'hosts': 'h', 'omitgroups': 'og', 'omithosts': 'oh', 'hostorder': '+host',"
    " 'requirements': 'host.os=linux', 'reservations': 'host.processors=1',"
    " 'restrictions': '/r', 'serverid': 2, 'timeout': 30, 'agenda_timeout': 40,"
    " 'auto_migrate_count': 1, 'retrysubjob': 2, 'retrywork': 3, 'retrywork_delay': 5,"
    " 'lastupdate': 1700000200, 'prod_show': 's1', 'prod_shot': 's2', 'prod_seq': 's3',"
    " 'prod_client': 's4', 'prod_dept': 's5', 'prod_custom1': 'c1', 'prod_custom2': 'c2',"
    " 'prod_custom3': 'c3', 'prod_custom4': 'c4', 'prod_custom5': 'c5', 'preflights': 'pf',"
    " 'postflights': 'po', 'agenda_preflights': 'apf', 'agenda_postflights': 'apo',"
    " 'cpustally': {'running': 2, 'badlogin': 1}, 'todotally': {'complete': 7},"
    " 'agenda': [{'name': '1', 'status': 'pending'}], 'p_agenda': [{'name': 'pre'}],"
    " 'callbacks': [{'id': 1, 'triggers': 'done-job-self', 'code': 'x', 'language': 'python'}],"
    " 'subjobs': [{'id': 0, 'status': 'running'}],"
    " 'children': [{'name': 'child', 'agenda': [{'name': '2'}]}],"
    " 'env': {'PATH': '/bin', 'HOME': '/home/ann'}, 'cwd': '/work'}";

TEST_F(RecordDictsTest, JobRoundTripsEveryKeyInOrder) {
  // The values differ from the defaults so that a key which is dropped on reading or writing shows
  // up as a difference, and does not match by chance.
  Ref in = eval(kFullJob);
  std::unique_ptr<ZxJob> j(_zx_py_dict_job(in.get()));
  ASSERT_TRUE(j);
  Ref out(_zx_py_job_dict(j.get()));
  ASSERT_TRUE(out);
  // This also covers the written keys that the input lacks, such as 'reason', 'pathmap' and
  // 'drivemap', which the loop below cannot see because it walks the input's keys.
  EXPECT_EQ(keysOf(out.get()), kJobKeys);
  std::vector<std::string> differing;
  PyObject* keys = PyDict_Keys(in.get());
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(keys); ++i) {
    PyObject* k = PyList_GET_ITEM(keys, i);
    std::string key = PyUnicode_AsUTF8(k);
    if (key == "cpustally" || key == "todotally" || key == "agenda" || key == "p_agenda" ||
        key == "callbacks" || key == "subjobs" || key == "children")
      continue;  // nested dictionaries come back with all their keys
    // The comparison gives 1 for equal, 0 for different and -1 for an error. Testing against 1
    // counts an error as a difference too.
    if (PyObject_RichCompareBool(PyDict_GetItem(in.get(), k), PyDict_GetItem(out.get(), k),
                                 Py_EQ) != 1)
      differing.push_back(key);
  }
  Py_DECREF(keys);
  // Read as numbers, written as text.
  EXPECT_EQ(differing, (std::vector<std::string>{"sourcehost"}));
  // 0x0A000001 is read from the highest byte down: 0A, 00, 00, 01 becomes 10.0.0.1.
  EXPECT_TRUE(zxpytest::equals(item(out.get(), "sourcehost"), "'10.0.0.1'"));
  // The input gave only the number 0x204. Together with the case below in which 'grid,mail' gives
  // 0x404, this shows that grid is the shared bit 0x4, elite is 0x200 and mail is 0x400.
  EXPECT_TRUE(zxpytest::equals(item(out.get(), "flagsstring"), "'grid,elite'"));
  // The input set only 'agenda_timeout'; the value is written under both spellings.
  EXPECT_TRUE(zxpytest::equals(item(out.get(), "agendatimeout"), "40"));
  // 3000000000 is more than 2**31 - 1, or 2147483647, but still below the upper limit of
  // 3094186447 for job times.
  EXPECT_TRUE(zxpytest::equals(item(out.get(), "timecomplete"), "3000000000"));  // past 2038
  EXPECT_TRUE(zxpytest::equals(item(item(out.get(), "cpustally"), "running"), "2"));
  EXPECT_TRUE(zxpytest::equals(item(item(out.get(), "cpustally"), "badlogin"), "1"));
  EXPECT_TRUE(zxpytest::equals(item(item(out.get(), "todotally"), "complete"), "7"));
  EXPECT_TRUE(zxpytest::equals(item(out.get(), "env"), "{'PATH': '/bin', 'HOME': '/home/ann'}"));

  PyObject* callbacks = item(out.get(), "callbacks");
  // PyList_GET_ITEM checks neither type nor bounds, so the size has to be asserted before an entry
  // is taken. The same holds for the agenda, subjobs and children below.
  ASSERT_TRUE(callbacks && PyList_Size(callbacks) == 1);
  EXPECT_EQ(keysOf(PyList_GET_ITEM(callbacks, 0)), kCallbackKeys);
  EXPECT_TRUE(zxpytest::equals(item(PyList_GET_ITEM(callbacks, 0), "language"), "'python'"));
  PyObject* agenda = item(out.get(), "agenda");
  ASSERT_TRUE(agenda && PyList_Size(agenda) == 1);
  EXPECT_EQ(keysOf(PyList_GET_ITEM(agenda, 0)), kWorkKeys);
  EXPECT_TRUE(zxpytest::equals(item(PyList_GET_ITEM(agenda, 0), "status"), "'pending'"));
  PyObject* subjobs = item(out.get(), "subjobs");
  ASSERT_TRUE(subjobs && PyList_Size(subjobs) == 1);
  EXPECT_EQ(keysOf(PyList_GET_ITEM(subjobs, 0)), kSubjobKeys);
  PyObject* children = item(out.get(), "children");
  ASSERT_TRUE(children && PyList_Size(children) == 1);
  PyObject* child = PyList_GET_ITEM(children, 0);
  EXPECT_TRUE(zxpytest::equals(item(child, "name"), "'child'"));
  EXPECT_TRUE(zxpytest::equals(PyList_GetItem(item(child, "agenda"), 0), "None") == false);
  EXPECT_TRUE(zxpytest::equals(item(PyList_GetItem(item(child, "agenda"), 0), "name"), "'2'"));

  // What came out reads back into the same job, but for the package keys: an empty package
  // replaces the data text with the empty tree's text.
  std::unique_ptr<ZxJob> again(_zx_py_dict_job(out.get()));
  ASSERT_TRUE(again);
  // The written job has 'package': None, and on reading that key wins over 'data', so 'plain' is
  // replaced by '(=)'.
  EXPECT_EQ(std::string(again->data().value()), "(=)");
  // Puts the original text back, so that the comparison below is not upset by this one known
  // change.
  again->data(j->data());
  Ref out2(_zx_py_job_dict(again.get()));
  EXPECT_TRUE(zxpytest::equals(item(out2.get(), "children"), "None") == false);
  for (const std::string& key : kJobKeys) {
    // A child is written with its own 'package': None, so its data changes on the second reading
    // just as the outer job's did, and only the outer one was restored. Callbacks have no package
    // key and are compared in full.
    if (key == "agenda" || key == "p_agenda" || key == "subjobs" || key == "children") continue;
    EXPECT_EQ(PyObject_RichCompareBool(item(out.get(), key.c_str()), item(out2.get(), key.c_str()),
                                       Py_EQ),
              1)
        << key;
  }
}

// One trip through the converters: dict is read into a job, the job is written out again, and the
// entry under key must equal value. The key looked at may differ from the one given, as when
// 'flagsstring' is read and 'flags' is checked.
struct JobCase {
  const char* dict;
  const char* key;
  const char* value;  // the written value, as a Python expression
};

// When two keys feed the same field, one has the last word. 'agendatimeout' 20 beats
// 'agenda_timeout' 10 and appears under both names. 'flagsstring' beats 'flags' even when it is
// empty, so 5 with '' ends as 0. 'package' beats 'data', and its numbers come back as text: {'a':
// 1} is stored as '(=(a=1))' and written as {'a': '1'}.
TEST_F(RecordDictsTest, JobReadingRulesAndQuirks) {
  const JobCase cases[] = {
      {"{'max_cpus': '*'}", "max_cpus", "-1"},
      {"{'max_cpus': '8'}", "max_cpus", "8"},
      {"{'max_cpus': 8}", "max_cpus", "8"},
      {"{'max_cpus': None}", "max_cpus", "0"},
      {"{'data': 'x', 'package': {'a': 1}}", "data", "'(=(a=1))'"},
      {"{'data': 'x', 'package': {'a': 1}}", "package", "{'a': '1'}"},
      {"{'agenda_timeout': 10, 'agendatimeout': 20}", "agenda_timeout", "20"},
      {"{'agenda_timeout': 10, 'agendatimeout': 20}", "agendatimeout", "20"},
      {"{'flags': 5, 'flagsstring': ''}", "flags", "0"},
      {"{'flagsstring': 'grid,mail'}", "flags", "0x404"},
      {"{'status': 'bogus'}", "status", "'none'"},
      {"{'sourcehost': 0x0A000001}", "sourcehost", "'10.0.0.1'"},
      {"{'sourcehost': 0xFFFFFFFF}", "sourcehost", "'255.255.255.255'"},
      {"{'sourcehost': -1}", "sourcehost", "'255.255.255.255'"},
      {"{'sourcehost': '10.0.0.1'}", "sourcehost", "'10.0.0.1'"},  // a queried job resubmits
      {"{'sourcehost': '12abc'}", "sourcehost", "'0.0.0.12'"},
      {"{'timestart': '1700000000'}", "timestart", "1700000000"},
      {"{'timestart': 1700000000}", "timestart", "1700000000"},
      {"{'timestart': None}", "timestart", "0"},
      {"{'timestart': 2**31 - 1 + 946702800}", "timestart", "2**31 - 1 + 946702800"},
      {"{'data': 'x', 'package': None}", "data", "'(=)'"},
      {"{'pid': True}", "pid", "1"},
      {"{'cwd': None}", "cwd", "''"},
      {"{'env': {'A': '1', 'B': '2'}}", "env", "{'A': '1', 'B': '2'}"},
      {"{'env': {'A': None, 'B': '2'}}", "env", "{'A': '', 'B': '2'}"},
      {"{'env': [('A', '1')]}", "env", "{}"},
      {"{'cpustally': [1]}", "cpustally",
       "dict.fromkeys(['complete', 'failed', 'killed',"
       " 'blocked', 'waiting', 'suspended', 'pending',"
       " 'running', 'unknown', 'badlogin'], 0)"},
      {"{'reason': 'ignored'}", "reason", "''"},
      {"{'pathmap': {'directmap': {'/a': '/b'}}}", "pathmap", "{}"},
  };
  for (const JobCase& c : cases) {
    auto j = job(c.dict);
    ASSERT_TRUE(j) << c.dict;
    // Passing over an unusable value must not leave an exception set, or it would surface in some
    // later, unrelated Python call.
    EXPECT_EQ(PyErr_Occurred(), nullptr) << c.dict;
    Ref d(_zx_py_job_dict(j.get()));
    EXPECT_TRUE(zxpytest::equals(item(d.get(), c.key), c.value))
        << c.dict << ": " << c.key << " is " << repr(item(d.get(), c.key));
  }
}

// A value the job cannot carry whole gives no job, and an error that names its key.
TEST_F(RecordDictsTest, ValuesAJobCannotCarryRaiseNamingTheKey) {
  // Each of the large numbers would turn into a different, believable value if it were cut to 32
  // bits: 2**32 + 9 would become job 9, and 2**32 the address 0.0.0.0. The time is exactly one
  // past the limit, 3094186448 against 3094186447. For nested values the error joins the keys with
  // dots and gives no list position, as in children.callbacks.count. The doubled backslash lets
  // Python see the escape; a C string would end after the 'a'.
  const std::pair<const char*, const char*> cases[] = {
      {"{'max_cpus': 2.5}", "TypeError: max_cpus: expected int or str, not float"},
      {"{'status': 5}", "TypeError: status: expected str, not int"},
      {"{'name': 12}", "TypeError: name: expected str, not int"},
      {"{'cwd': 5}", "TypeError: cwd: expected str, not int"},
      {"{'timestart': 2.5}", "TypeError: timestart: expected int or str, not float"},
      {"{'timestart': 2**31 + 946702800}",
       "OverflowError: timestart: 3094186448 is out of range (-1200780848 to 3094186447)"},
      {"{'pid': 2**70}", "OverflowError: pid: 1180591620717411303424 is out of range"},
      {"{'id': 2**32 + 9}", "OverflowError: id: 4294967305 is out of range"},
      {"{'sourcehost': 2**32}", "OverflowError: sourcehost: 4294967296 is out of range"},
      {"{'cpustally': {'failed': 2**31}}", "OverflowError: cpustally.failed: 2147483648"},
      {"{'env': {'A': '1', 'B': 2}}", "TypeError: env.B: expected str, not int"},
      {"{'env': {5: 'x'}}", "TypeError: env: expected str as a variable name, not int"},
      {"{'agenda': [{'name': 'a'}, {'name': {}}]}",
       "TypeError: agenda.name: expected str or int, not dict"},
      {"{'children': [{'callbacks': [{'count': 2**40}]}]}",
       "OverflowError: children.callbacks.count: 1099511627776"},
      {"{'name': 'a\\x00b'}", "ValueError: name: embedded null character"},
      {"{'package': [{'k': 'a\\x00b'}]}", "ValueError: package.k: embedded null character"},
  };
  for (const auto& [dict, error] : cases) {
    // One bad value deep inside refuses the whole job, even when its neighbours are good, as with
    // the second agenda entry above.
    EXPECT_FALSE(job(dict)) << dict;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It lets the table leave off the end of a message, such as the limits after 'is out of
    // range'.
    EXPECT_EQ(zxpytest::takeError().rfind(error, 0), 0u) << dict;
  }
}

TEST_F(RecordDictsTest, JobListsTakeDictionariesAndSkipTheRest) {
  // The result is used without a null check because a list key of the wrong type still gives a
  // job, only with an empty list.
  EXPECT_EQ(job("{'agenda': 'ab'}")->agenda().length(), 0);
  EXPECT_EQ(job("{'agenda': 5}")->agenda().length(), 0);
  // The 3 is dropped without leaving a gap, so 'b' moves up to index 1. The tuple shows that
  // 'subjobs' is not limited to lists. A non-dictionary entry is skipped, whereas a dictionary
  // with a bad value inside raises.
  auto j = job("{'agenda': [{'name': 'a'}, 3, {'name': 'b'}], 'subjobs': ({'id': 1},)}");
  ASSERT_EQ(j->agenda().length(), 2);
  EXPECT_EQ(std::string(j->agenda().get(1)->name().value()), "b");
  EXPECT_EQ(j->subjobs().length(), 1);
  // At the top level there is nothing to skip to, so anything but a dictionary gives no job at
  // all.
  for (const char* expr : {"None", "[{'id': 1}]", "'job'"}) EXPECT_FALSE(job(expr)) << expr;
}

TEST_F(RecordDictsTest, ChildrenNestBothWaysAndStopAtABound) {
  // Three levels, so the nesting is seen to work below the first child as well, first in the
  // record and then in the dictionary written from it.
  auto j = job("{'name': 'a', 'children': [{'name': 'b', 'children': [{'name': 'c'}]}]}");
  ASSERT_EQ(j->children().length(), 1);
  ASSERT_EQ(j->children().get(0)->children().length(), 1);
  EXPECT_EQ(std::string(j->children().get(0)->children().get(0)->name().value()), "c");
  Ref d(_zx_py_job_dict(j.get()));
  EXPECT_TRUE(zxpytest::equals(
      item(PyList_GetItem(item(PyList_GetItem(item(d.get(), "children"), 0), "children"), 0),
           "name"),
      "'c'"));

  // A dictionary that is its own child would be followed forever without a bound on the depth. The
  // reading stops quietly and still gives a job, not an error.
  zxpytest::run("me = {'name': 'loop'}\nme['children'] = [me]");
  auto loop = job("me");
  ASSERT_TRUE(loop);
  int depth = 0;
  // Each level holds one child, so following the first child to the end counts the levels. The
  // wide limits leave the exact bound free to change.
  for (const ZxJob* p = loop.get(); p->children().length() > 0; p = p->children().get(0)) ++depth;
  EXPECT_GT(depth, 10);
  EXPECT_LT(depth, 1000);
  // Writing walks the same chain, so the depth that reading allows must also be one that writing
  // can handle.
  Ref out(_zx_py_job_dict(loop.get()));
  EXPECT_TRUE(out);
}

TEST_F(RecordDictsTest, DriveMapShowsUserAndShareButNeverThePassword) {
  ZxJob j;
  // The mount text is user:password@share. Whatever stands between the colon and the '@' is
  // dropped on output, so 'ann:secret@//server/share' becomes 'ann@//server/share'; a user without
  // a password and a bare share come through unchanged. Only the first letter of the drive name is
  // kept, turning 'Ydrive' into 'Y'.
  j.env().mount("X", "ann:secret@//server/share");
  j.env().mount("Ydrive", "//other/share");
  j.env().mount("Z", "bob@//third");
  Ref d(_zx_py_job_dict(&j));
  EXPECT_TRUE(
      zxpytest::equals(item(d.get(), "drivemap"),
                       "{'X': 'ann@//server/share', 'Y': '//other/share', 'Z': 'bob@//third'}"))
      << repr(item(d.get(), "drivemap"));
  // Searches the whole job dictionary, not just 'drivemap', because the password could also leak
  // through 'env' or another key.
  EXPECT_EQ(repr(d.get()).find("secret"), std::string::npos);
}

TEST_F(RecordDictsTest, WorkDictionaryBothWays) {
  // Several keys do not mirror each other here: 'name' is given as a number and stored as text,
  // 'retrydelay' is written but not read, and 'address' is read but not written.
  Ref in = eval(
      "{'name': 12, 'pid': 3, 'retry': 1, 'retrydelay': 9, 'count': 2, 'id': 4, 'subid': 5,"
      " 'status': 'complete', 'host': 'h', 'data': 'd', 'result': 'r',"
      " 'resultpackage': ['x'], 'lastupdate': 1700000000, 'timestart': 1700000001,"
      " 'timecomplete': 1700000002, 'timecumulative': 60, 'address': '10.1.2.3'}");
  std::unique_ptr<ZxWork> w(_zx_py_dict_work(in.get()));
  ASSERT_TRUE(w);
  EXPECT_EQ(std::string(w->name().value()), "12");
  EXPECT_EQ(w->retrydelay(), 0);  // written only
  EXPECT_EQ(w->address().value(), 0x0A010203u);
  // 'resultpackage' wins over 'result', so 'r' is gone. A list entry has no name before its '=',
  // which gives (=x) where a dictionary entry would give (k=v).
  EXPECT_EQ(std::string(w->result().value()), "(=(=x))");
  Ref out(_zx_py_work_dict(w.get()));
  EXPECT_EQ(keysOf(out.get()), kWorkKeys);
  // Equality covers the values only; the order was settled by the check before it.
  EXPECT_TRUE(zxpytest::equals(
      out.get(),
      "{'name': '12', 'pid': 3, 'retry': 1, 'retrydelay': 0, 'count': 2, 'id': 4, 'subid': 5,"
      " 'status': 'complete', 'host': 'h', 'data': 'd', 'result': '(=(=x))',"
      " 'lastupdate': 1700000000, 'timestart': 1700000001, 'timecomplete': 1700000002,"
      " 'timecumulative': 60, 'resultpackage': ['x'], 'package': None}"))
      << repr(out.get());
  Ref none(_zx_py_work_dict(nullptr));
  EXPECT_TRUE(zxpytest::equals(none.get(), "{}"));
}

TEST_F(RecordDictsTest, SubjobDictionaryBothWays) {
  // 'slots' is given as 8 on purpose, to disagree with the four processors in 'allocations'.
  Ref in = eval(
      "{'id': 2, 'pid': 99, 'host': 'ignored', 'retry': 1, 'count': 3, 'status': 'failed',"
      " 'data': 'd', 'allocations': 'host.processors=4', 'slots': 8, 'result': 'r',"
      " 'package': {'k': 'v'}, 'lastupdate': 1700000000, 'timecumulative': 5}");
  std::unique_ptr<ZxSubjob> s(_zx_py_dict_subjob(in.get()));
  ASSERT_TRUE(s);
  // The 99 is passed over and the new record's -1 stays. 'host' is treated the same way and comes
  // out empty below.
  EXPECT_EQ(s->pid(), -1);  // written only
  Ref out(_zx_py_subjob_dict(s.get()));
  EXPECT_EQ(keysOf(out.get()), kSubjobKeys);
  // The number follows host.processors=4 in 'allocations', not the 8 passed in.
  EXPECT_TRUE(zxpytest::equals(item(out.get(), "slots"), "4")) << repr(out.get());
  EXPECT_TRUE(zxpytest::equals(item(out.get(), "data"), "'(=(k=v))'"));
  EXPECT_TRUE(zxpytest::equals(item(out.get(), "package"), "{'k': 'v'}"));
  EXPECT_TRUE(zxpytest::equals(item(out.get(), "resultpackage"), "None"));
  EXPECT_TRUE(zxpytest::equals(item(out.get(), "host"), "''"));
  EXPECT_TRUE(zxpytest::equals(item(out.get(), "status"), "'failed'"));
  Ref none(_zx_py_subjob_dict(nullptr));
  EXPECT_TRUE(zxpytest::equals(none.get(), "{}"));
}

TEST_F(RecordDictsTest, HostDictionaryListsInstancesOnlyWhenThereAreSome) {
  // First written without an instance and then again with one, so that the last key is the only
  // thing that changes between the two lists.
  ZxHost h;
  h.name("render01");
  h.address(ZxAddress(ZxString("192.168.1.20")));
  h.flags(0);
  Ref d(_zx_py_host_dict(&h));
  EXPECT_EQ(keysOf(d.get()), without(kHostKeys, {"subjobs"}));
  EXPECT_TRUE(zxpytest::equals(item(d.get(), "address"), "'192.168.1.20'"));
  EXPECT_TRUE(zxpytest::equals(item(d.get(), "lastupdate"), "946702800"));
  // The list takes a raw pointer, and nothing here deletes it.
  h.subjobs().append(new ZxSubjob);
  Ref d2(_zx_py_host_dict(&h));
  EXPECT_EQ(keysOf(d2.get()), kHostKeys);
  EXPECT_EQ(keysOf(PyList_GetItem(item(d2.get(), "subjobs"), 0)), kSubjobKeys);
}

TEST_F(RecordDictsTest, CallbackDictionaryBothWays) {
  Ref in = eval(
      "{'id': 3, 'pid': 12, 'triggers': 'done-job-12', 'code': 'print(1)', 'language': 'kiln',"
      " 'user': 'ann', 'count': 1, 'maximum': 2, 'ready': 'r', 'lastupdate': 1700000000}");
  std::unique_ptr<ZxCallback> c(_zx_py_dict_callback(in.get()));
  ASSERT_TRUE(c);
  // The language is stored as a number and turned back into its name on writing; 'kiln' is 4.
  EXPECT_EQ(c->language(), 4);
  Ref out(_zx_py_callback_dict(c.get()));
  // Every key is both read and written, so the input and output can be compared whole, which the
  // job, work and subjob tests cannot do.
  EXPECT_EQ(PyObject_RichCompareBool(in.get(), out.get(), Py_EQ), 1) << repr(out.get());
  EXPECT_EQ(keysOf(out.get()), kCallbackKeys);
}

TEST_F(RecordDictsTest, LogDictionaryInOrder) {
  ZxLog l;
  l.jobid(12);
  l.subid(3);
  l.data(ZxString("line\n"));
  Ref d(_zx_py_log_dict(&l));
  // 'fullsize' is not worked out from the text: it stays 0 although the data has five characters.
  // The repr shows the newline as an escape, hence the doubled backslash.
  EXPECT_EQ(repr(d.get()), "{'jobid': 12, 'subid': 3, 'fullsize': 0, 'data': 'line\\n'}");
}

}  // namespace
