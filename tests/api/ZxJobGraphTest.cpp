/*
 * Checks how a graph of labelled jobs and links is compiled into a plain job list, and how graphs
 * are copied and encoded. Nodes and links are appended to the graph, and compile then appends one
 * job per node to the caller's list. Each link becomes a condition on the job at its end, and the
 * graph's own settings fill in what a job leaves unset. Compiling does not write the dependency
 * back into the nodes, so one graph can be compiled again or copied. The later tests fix the byte
 * layout, the XML element names and the type ids.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZxFlags.h"
#include "ZxJobGraph.h"
#include "ZxRecordBytes.h"
#include "ZxStatus.h"

using namespace zxtest;

namespace {

std::string s(const ZxString& z) {
  return std::string(z.value(), z.length());
}

// The label is what links refer to. The node is made with new and handed to the graph's list by
// the callers, which do not delete it.
ZxJobNode* node(const char* label, int x = 0, int y = 0) {
  ZxJobNode* n = new ZxJobNode;
  n->job().label(label);
  n->x(x);
  n->y(y);
  return n;
}

// Nodes a, b, c with the links a to c and b to c.
ZxJobGraph abc() {
  ZxJobGraph g;
  g.jobs().append(node("a", 1, 2));
  g.jobs().append(node("b"));
  g.jobs().append(node("c"));
  g.links().append(new ZxJobLink("a", "c"));
  g.links().append(new ZxJobLink("b", "c"));
  return g;
}

}  // namespace

TEST(ZxJobGraph, LinksBecomeTheDependencyOfTheirEndJob) {
  ZxJobGraph g = abc();
  // No link ends at a, so its own dependency has to come through compile unchanged.
  g.jobs().get(0)->job().dependency("own");
  ZxJobList out;
  ASSERT_TRUE(g.compile(out));
  ASSERT_EQ(out.length(), 3);
  EXPECT_EQ(s(out.get(0)->label()), "a");
  EXPECT_EQ(s(out.get(0)->dependency()), "own");
  EXPECT_EQ(out.get(0)->subjobstatus().integervalue(), ZxStatus().integervalue());
  EXPECT_EQ(out.get(1)->dependency().length(), 0);
  // The conditions are joined in the order in which the links were appended.
  EXPECT_EQ(s(out.get(2)->dependency()), "done-job-a and done-job-b");
  EXPECT_EQ(out.get(2)->subjobstatus().integervalue(), ZxStatus::kBlocked);
  // The check above holds whatever number the name stands for; this one pins the number.
  EXPECT_EQ(ZxStatus::kBlocked, 272);
  // The graph keeps its nodes as they were.
  EXPECT_EQ(g.jobs().get(2)->job().dependency().length(), 0);
}

TEST(ZxJobGraph, DefaultsFillOnlyUnsetFields) {
  ZxJobGraph g;
  g.priority(7);
  g.cpus(4);
  g.flags(1024);
  g.cluster("/proj");
  g.name("graph");
  g.user("ana");
  g.domain("farm");
  g.queue("q");
  g.account("acct");
  g.groups("g");
  g.hosts("h");
  g.restrictions("r");
  g.requirements("req");
  g.reservations("res");
  g.localorder(3);
  g.globalorder(4);
  g.pgrp(99);
  // For priority, cpus, flags and name a value on the job wins over the graph's. A localorder of
  // -1 counts as unset and takes the graph's 3, whereas the 0 of a new job counts as set.
  ZxJobNode* own = node("own");
  own->job().priority(5);
  own->job().cpus(2);
  own->job().flags(1);
  own->job().name("mine");
  own->job().localorder(-1);
  g.jobs().append(own);
  g.jobs().append(node("bare"));
  // A job can hold no instances only as received: its setter makes at least one.
  ZxJobNode* none = node("none");
  // 12 bytes: 4 of version, then one integer field with 2 bytes of tag, 2 of type code and 4 of
  // value. Tag 12 is cpus.
  none->job().unpack((kVersion + i32(12, 0)).data(), 12);
  ASSERT_EQ(none->job().cpus(), 0);
  g.jobs().append(none);
  ZxJobList out;
  // This entry takes index 0, so the graph's jobs start at 1.
  out.append(new ZxJob);  // compile appends
  g.compile(out);
  ASSERT_EQ(out.length(), 4);
  const ZxJob& a = *out.get(1);
  EXPECT_EQ(a.priority(), 5);
  EXPECT_EQ(a.cpus(), 2);
  EXPECT_EQ(a.flags(), 1);
  EXPECT_EQ(s(a.name()), "mine");
  EXPECT_EQ(a.localorder(), 3);
  const ZxJob& b = *out.get(2);
  EXPECT_EQ(b.priority(), 7);
  EXPECT_EQ(b.cpus(), 1);  // a new job's one instance is set
  // The job received with 0 instances is the one case here where the graph's cpus applies.
  EXPECT_EQ(out.get(3)->cpus(), 4);
  EXPECT_EQ(b.flags(), 1024);
  EXPECT_EQ(s(b.cluster()), "/proj");
  EXPECT_EQ(s(b.name()), "graph");
  EXPECT_EQ(s(b.user()), "ana");
  EXPECT_EQ(s(b.domain()), "farm");
  EXPECT_EQ(s(b.queue()), "q");
  EXPECT_EQ(s(b.account()), "acct");
  EXPECT_EQ(s(b.groups()), "g");
  EXPECT_EQ(s(b.hosts()), "h");
  EXPECT_EQ(s(b.restrictions()), "r");
  EXPECT_EQ(s(b.requirements()), "req");
  EXPECT_EQ(s(b.reservations()), "res");
  EXPECT_EQ(b.localorder(), 0);  // the job's own 0 is set
  EXPECT_EQ(b.pgrp(), -1);       // not applied
  EXPECT_EQ(b.dependency().length(), 0);
}

// When two nodes share a label, the link lands on the later one. The start label is not looked up,
// so "ghost" still gives a dependency and a blocked job. A link whose end label has no node has no
// effect, and both nodes are still compiled.
TEST(ZxJobGraph, SharedLabelsAndLinksToMissingNodes) {
  ZxJobGraph g;
  g.jobs().append(node("x"));
  g.jobs().append(node("x"));
  g.links().append(new ZxJobLink("ghost", "x"));
  g.links().append(new ZxJobLink("x", "nowhere"));
  ZxJobList out;
  g.compile(out);
  ASSERT_EQ(out.length(), 2);
  EXPECT_EQ(out.get(0)->dependency().length(), 0);
  EXPECT_EQ(s(out.get(1)->dependency()), "done-job-ghost");
  EXPECT_EQ(out.get(1)->subjobstatus().integervalue(), ZxStatus::kBlocked);
}

TEST(ZxJobGraph, CpusSetterAndFlagNames) {
  ZxJobGraph g;
  // The getter can report 0 while nothing has been set; the setter returns what it stored and
  // raises anything below 1 to 1, so 0 cannot be set back through it.
  EXPECT_EQ(g.cpus(), 0);
  EXPECT_EQ(g.priority(), -1);
  EXPECT_EQ(g.pgrp(), -1);
  EXPECT_EQ(g.cpus(0), 1);
  EXPECT_EQ(g.cpus(-3), 1);
  EXPECT_EQ(g.cpus(8), 8);
  EXPECT_EQ(g.flagsstring("mail,expand"), 1024 + 32);
  // The names come back as the shared formatter writes them, which need not be the order given
  // above.
  EXPECT_EQ(s(g.flagsstring()), s(zx_job_flag_string(1024 + 32)));
  EXPECT_EQ(g.flags(), 1024 + 32);
}

TEST(ZxJobGraph, HandWrittenBytesOfADefaultGraphAndALink) {
  ZxJobGraph g;
  // The fields are typed in the order they are written, which is not tag order: the nodes (tag 2)
  // come before the links (tag 1).
  const std::string body = rec(2, zxtype::ZxJobNodeList, i32(1, 0)) +
                           rec(1, zxtype::ZxJobLinkList, i32(1, 0)) + i32(4, -1) + i32(31, 0) +
                           i32(32, 0) + str(5, "") + str(38, "") + str(8, "") + i32(12, 0) +
                           str(9, "") + str(14, "") + str(30, "") + str(34, "") + str(36, "") +
                           str(37, "") + str(33, "") + i32(26, 0) + str(28, "") + i32(39, -1);
  EXPECT_EQ(packed(g), kVersion + body);

  ZxJobLink l("a", "c");
  EXPECT_EQ(packed(l), kVersion + str(1, "a") + str(2, "c"));
  ZxJobNode n;
  n.x(3);
  n.y(-4);
  // 28 bytes reach just past the nested job's type id: 4 of version, 8 each for x and y, then 2 of
  // tag, 2 of type code and 4 of type id. The job's length and body follow and are not compared
  // here.
  EXPECT_EQ(packed(n).substr(0, 28),
            kVersion + i32(1, 3) + i32(2, -4) + be16(3) + be16(4) + be32(zxtype::ZxJob));

  // The fields come in another order than the encoder's and most are left out: decoding goes by
  // tag, not by position.
  ZxJobGraph back =
      unpacked<ZxJobGraph>(kVersion + i32(12, 6) + str(8, "g") +
                           rec(1, zxtype::ZxJobLinkList,
                               i32(1, 1) + rec(10, zxtype::ZxJobLink, str(1, "a") + str(2, "c"))));
  EXPECT_EQ(back.cpus(), 6);
  EXPECT_EQ(s(back.name()), "g");
  ASSERT_EQ(back.links().length(), 1);
  EXPECT_EQ(s(back.links().get(0)->endlabel()), "c");
}

TEST(ZxJobGraph, CopiesAndEncodingsKeepNodesLinksAndDefaults) {
  ZxJobGraph g = abc();
  g.priority(3);
  g.requirements("host.processors>=4");
  g.pgrp(12);
  ZxJobGraph bin = roundTrip(g);
  ASSERT_TRUE(g.packXML());
  std::string xml(g.packContents(), g.packSize());
  for (const char* e : {"<job_list>", "<job_link_list>", "<local_order>", "<global_order>",
                        "<pgrp>", "<start>", "<end>", "<x>"})
    EXPECT_NE(xml.find(e), std::string::npos) << e;
  // The reader is given the packed text inside an outer zx element, so the test has to add one.
  std::string doc = "<zx>" + xml + "</zx>";
  ZxJobGraph fromXml;
  ASSERT_EQ(fromXml.unpackXML(doc.data(), static_cast<int>(doc.size())), ZxPack::kXmlRead);
  ZxJobGraph assigned;
  // A node that assignment must drop; were the lists appended, the count below would be 4 instead
  // of 3.
  assigned.jobs().append(node("old"));
  assigned = bin;
  // The binary copy, the XML copy and the assigned copy have to pass the same checks, and each has
  // to compile to the same dependency.
  for (ZxJobGraph* h : {&bin, &fromXml, &assigned}) {
    ASSERT_EQ(h->jobs().length(), 3);
    ASSERT_EQ(h->links().length(), 2);
    EXPECT_EQ(s(h->jobs().get(0)->job().label()), "a");
    EXPECT_EQ(h->jobs().get(0)->x(), 1);
    EXPECT_EQ(h->jobs().get(0)->y(), 2);
    EXPECT_EQ(s(h->links().get(1)->startlabel()), "b");
    EXPECT_EQ(h->priority(), 3);
    EXPECT_EQ(h->pgrp(), 12);
    EXPECT_EQ(s(h->requirements()), "host.processors>=4");
    ZxJobList out;
    h->compile(out);
    EXPECT_EQ(s(out.get(2)->dependency()), "done-job-a and done-job-b");
  }
  // Deep: changing the copy leaves the original.
  assigned.jobs().get(0)->job().label("z");
  EXPECT_EQ(s(bin.jobs().get(0)->job().label()), "a");
}

TEST(ZxJobGraph, ContainerIdsAndNames) {
  // The type ids are part of the encoded bytes, since a nested record carries its own, so changing
  // a number breaks data already written.
  EXPECT_EQ(ZxJobLinkList().type(), 112);
  EXPECT_EQ(s(ZxJobLinkList().typeXML()), "job_link_list");
  EXPECT_EQ(ZxJobNodeList().type(), 115);
  EXPECT_EQ(s(ZxJobNodeList().typeXML()), "job_node_list");
  EXPECT_EQ(ZxJobLabelHash().type(), 116);
  EXPECT_EQ(ZxJobGraph().type(), 113);
  EXPECT_EQ(s(ZxJobNode().typeXML()), "job_node");
  EXPECT_EQ(ZxJobLink().type(), 111);
}
