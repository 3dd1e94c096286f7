/*
 * Holds a set of jobs to be submitted together, the waits between them and shared settings, in a
 * form that can be encoded, decoded and copied. Nodes own full job records, and links refer to
 * them only through label text, so renaming a job does not update its links. Callers fill the node
 * and link lists in place through the references the graph returns and set the defaults, then call
 * compile, which leaves the graph as it is and appends completed copies to a job list.
 */
#pragma once

#include "ZxFields.h"
#include "ZxHash.h"
#include "ZxJob.h"
#include "ZxList.h"
#include "ZxPack.h"
#include "ZxTypes.h"

// One dependency of a job graph: the job labelled endlabel waits for the one labelled
// startlabel.
class ZxJobLink : public ZxPack {
 public:
  ZxJobLink() = default;
  // The order of the arguments matters: a link built from "a" and "b" makes b wait for a.
  ZxJobLink(const ZxString& start, const ZxString& end) : _startlabel(start), _endlabel(end) {}
  // The base starts fresh through ZxPack(), so only the two labels come from o.
  ZxJobLink(const ZxJobLink& o) : ZxPack() { copy(o); }
  ZxJobLink& operator=(const ZxJobLink& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxJobLink; }
  ZxString typeXML() const override { return "job_link"; }
  // All four calls run over the table in fields(), so a member with no row there is missing from
  // both encodings.
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxJobLink& o) {
    _startlabel = o._startlabel;
    _endlabel = o._endlabel;
  }

  const ZxString& startlabel() const { return _startlabel; }
  void startlabel(const ZxString& v) { _startlabel = v; }
  const ZxString& endlabel() const { return _endlabel; }
  void endlabel(const ZxString& v) { _endlabel = v; }

 private:
  // The table is a local static, built on the first call and shared by every link afterwards.
  static const ZxFields<ZxJobLink>& fields() {
    using F = ZxFields<ZxJobLink>;
    static const F t{F::row<&ZxJobLink::_startlabel>(1, "start"),
                     F::row<&ZxJobLink::_endlabel>(2, "end")};
    return t;
  }

  // compile writes this text straight after "done-job-", so it has to match the label of the
  // awaited job.
  ZxString _startlabel;
  ZxString _endlabel;
};

// One job of a graph with its place in the drawing; the job's label names the node.
class ZxJobNode : public ZxPack {
 public:
  ZxJobNode() = default;
  ZxJobNode(const ZxJobNode& o) : ZxPack() { copy(o); }
  ZxJobNode& operator=(const ZxJobNode& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxJobNode; }
  ZxString typeXML() const override { return "job_node"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxJobNode& o) {
    if (&o == this) return;
    _x = o._x;
    _y = o._y;
    // Goes through ZxJob::copy, which leaves the target's count and watch as they were.
    _job.copy(o._job);
  }

  int x() const { return _x; }
  void x(int v) { _x = v; }
  int y() const { return _y; }
  void y(int v) { _y = v; }
  // Hands out the node's own job, so a change to its label also changes which links apply to it.
  ZxJob& job() { return _job; }
  const ZxJob& job() const { return _job; }

 private:
  static const ZxFields<ZxJobNode>& fields() {
    using F = ZxFields<ZxJobNode>;
    static const F t{F::row<&ZxJobNode::_x>(1, "x"), F::row<&ZxJobNode::_y>(2, "y"),
                     F::row<&ZxJobNode::_job>(3, "job")};
    return t;
  }

  // compile reads only the node's job; x and y have no effect on the jobs it makes.
  int _x = 0;
  int _y = 0;
  ZxJob _job;
};

// The order of the links sets the order of the terms in a job's dependency text.
class ZxJobLinkList : public ZxList<ZxJobLink> {
 public:
  int type() const override { return zxtype::ZxJobLinkList; }
  ZxString typeXML() const override { return "job_link_list"; }
};

// compile hands jobs to the output in this order; when two nodes share a label, links go to the
// later one.
class ZxJobNodeList : public ZxList<ZxJobNode> {
 public:
  int type() const override { return zxtype::ZxJobNodeList; }
  ZxString typeXML() const override { return "job_node_list"; }
};

// Jobs by label. Never written in either encoding; its element name is its id's text.
class ZxJobLabelHash : public ZxHash<ZxJob> {
 public:
  int type() const override { return zxtype::ZxJobLabelHash; }
  ZxString typeXML() const override { return "116"; }
};

// Jobs submitted together with dependencies between them, and defaults for every job that does
// not set its own.
class ZxJobGraph : public ZxPack {
 public:
  ZxJobGraph() = default;
  ZxJobGraph(const ZxJobGraph& o) : ZxPack() { copy(o); }
  ZxJobGraph& operator=(const ZxJobGraph& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxJobGraph; }
  ZxString typeXML() const override { return "job_graph"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxJobGraph& o);

  ZxJobNodeList& jobs() { return _jobs; }
  const ZxJobNodeList& jobs() const { return _jobs; }
  ZxJobLinkList& links() { return _links; }
  const ZxJobLinkList& links() const { return _links; }

  int priority() const { return _priority; }
  void priority(int v) { _priority = v; }
  int globalorder() const { return _globalorder; }
  void globalorder(int v) { _globalorder = v; }
  int localorder() const { return _localorder; }
  void localorder(int v) { _localorder = v; }
  int flags() const { return _flags; }
  void flags(int v) { _flags = v; }
  int cpus() const { return _cpus; }
  // Below 1 stores 1.
  int cpus(int n) { return _cpus = n < 1 ? 1 : n; }
  int pgrp() const { return _pgrp; }
  void pgrp(int v) { _pgrp = v; }
  const ZxString& cluster() const { return _cluster; }
  void cluster(const ZxString& v) { _cluster = v; }
  const ZxString& user() const { return _user; }
  void user(const ZxString& v) { _user = v; }
  const ZxString& domain() const { return _domain; }
  void domain(const ZxString& v) { _domain = v; }
  const ZxString& name() const { return _name; }
  void name(const ZxString& v) { _name = v; }
  const ZxString& queue() const { return _queue; }
  void queue(const ZxString& v) { _queue = v; }
  const ZxString& account() const { return _account; }
  void account(const ZxString& v) { _account = v; }
  const ZxString& groups() const { return _groups; }
  void groups(const ZxString& v) { _groups = v; }
  const ZxString& hosts() const { return _hosts; }
  void hosts(const ZxString& v) { _hosts = v; }
  const ZxString& restrictions() const { return _restrictions; }
  void restrictions(const ZxString& v) { _restrictions = v; }
  const ZxString& requirements() const { return _requirements; }
  void requirements(const ZxString& v) { _requirements = v; }
  const ZxString& reservations() const { return _reservations; }
  void reservations(const ZxString& v) { _reservations = v; }

  ZxString flagsstring() const;
  int flagsstring(const ZxString& text);

  // Appends one job per node, completed with the graph's defaults; a job that links end at
  // waits for the jobs at their starts ("done-job-a and done-job-b") and starts blocked.
  bool compile(ZxJobList& out) const;

  static const ZxFields<ZxJobGraph>& fields();

 private:
  ZxJobLinkList _links;
  ZxJobNodeList _jobs;
  ZxString _cluster;
  // Negative means that no priority is set. compile passes it on to jobs whose own priority is
  // negative, so a job stays at -1 when neither side sets one.
  int _priority = -1;
  int _globalorder = 0;
  int _localorder = 0;
  int _flags = 0;
  // An empty text here, as in the other text defaults, gives a job nothing: its own empty field
  // stays empty.
  ZxString _user;
  ZxString _domain;
  ZxString _name;
  ZxString _queue;
  // Starts at 0, which the setter cannot store because it raises anything below 1 to 1: cpus(0)
  // returns 1.
  int _cpus = 0;
  int _pgrp = -1;
  ZxString _account;
  ZxString _groups;
  ZxString _hosts;
  ZxString _restrictions;
  ZxString _requirements;
  ZxString _reservations;
};
