/*
 * Compares the type registry with a second table typed by hand, so that a change to an id, name,
 * base or flag fails here unless it is made in both places. The first test walks the two tables
 * side by side and also looks each class up by name. The second covers the id shared by two
 * classes and a few unusual answers, and the third asks real container objects for their type and
 * XML name and holds them to the same rows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "ZxExpressionList.h"
#include "ZxIntHash.h"
#include "ZxOptionList.h"
#include "ZxStringHash.h"
#include "ZxStringList.h"
#include "ZxTypes.h"

namespace {

// One expected row. The table below fills these members by position, so reordering them means
// reordering the values in each row.
struct Expected {
  // Taken from ZxTypes.h at compile time, whereas the next member is a typed number. Comparing the
  // two shows when a constant has been renumbered, which would change the meaning of records
  // already exchanged between peers.
  int constant;  // the zxtype:: name
  // The ids rise through the table but have gaps, such as 2 to 4 and 28 to 30, so an id can't be
  // worked out from a row's position. The two rows with 51 are the only equal neighbours.
  int id;        // the number as the wire carries it
  // The key for lookups by name. It is unique in the table, unlike the id, and is spelled exactly
  // like the constant in the same row.
  const char* cls;
  // The direct base as text, with the template argument where there is one, as in ZxList<ZxJob>.
  // It is not always a general class: ZxModifyCommand has ZxCommand, and ZxAdminOrder has ZxOrder.
  const char* base;
  // Null for the classes directly under ZxBase, except ZxPack, which has a name. The name can't be
  // derived from the class: ZxOperation answers operation_id_list, ZxOldError answers error, and
  // ZxError answers err. These texts have to be kept as they are, even where they look irregular.
  const char* xml;
  // Does not follow from the base or from the element type. ZxJob and ZxStatus both derive from
  // ZxPack, yet only the first is marked; ZxSubjob is marked while ZxSubjobList is not. A new row
  // needs its own decision.
  bool content;
};

// Typed from the registry as the wire and the peers know it, independently of ZxTypes.h.
const Expected kRegistry[] = {
    {zxtype::ZxJob, 1, "ZxJob", "ZxPack", "job", true},
    {zxtype::ZxStatus, 2, "ZxStatus", "ZxPack", "status", false},
    {zxtype::ZxSubjob, 4, "ZxSubjob", "ZxPack", "subjob", true},
    {zxtype::ZxJobList, 5, "ZxJobList", "ZxList<ZxJob>", "job_list", true},
    {zxtype::ZxSubjobList, 6, "ZxSubjobList", "ZxList<ZxSubjob>", "subjob_list", false},
    {zxtype::ZxMessage, 7, "ZxMessage", "ZxPack", "message", false},
    {zxtype::ZxState, 8, "ZxState", "ZxPack", "state", false},
    {zxtype::ZxHost, 9, "ZxHost", "ZxPack", "host", true},
    {zxtype::ZxResource, 10, "ZxResource", "ZxPack", "resource", false},
    {zxtype::ZxResourceList, 11, "ZxResourceList", "ZxList<ZxResource>", "resource_list", true},
    {zxtype::ZxHostList, 12, "ZxHostList", "ZxList<ZxHost>", "host_list", true},
    {zxtype::ZxAddress, 13, "ZxAddress", "ZxPack", "address", false},
    {zxtype::ZxWork, 14, "ZxWork", "ZxPack", "work", true},
    {zxtype::ZxWorkList, 15, "ZxWorkList", "ZxList<ZxWork>", "work_list", true},
    {zxtype::ZxEvent, 16, "ZxEvent", "ZxPack", "event", true},
    {zxtype::ZxEventList, 17, "ZxEventList", "ZxList<ZxEvent>", "event_list", true},
    {zxtype::ZxJobIdList, 18, "ZxJobIdList", "ZxList<ZxJobId>", "job_id_list", true},
    {zxtype::ZxJobId, 19, "ZxJobId", "ZxPack", "job_id", true},
    {zxtype::ZxFilter, 20, "ZxFilter", "ZxPack", "filter", false},
    {zxtype::ZxFilterList, 21, "ZxFilterList", "ZxList<ZxFilter>", "filter_list", true},
    {zxtype::ZxField, 22, "ZxField", "ZxPack", "field", false},
    {zxtype::ZxFieldList, 23, "ZxFieldList", "ZxList<ZxField>", "field_list", false},
    {zxtype::ZxQuery, 24, "ZxQuery", "ZxPack", "query", true},
    {zxtype::ZxAssignment, 25, "ZxAssignment", "ZxPack", "assignment", true},
    {zxtype::ZxAssignmentList, 26, "ZxAssignmentList", "ZxList<ZxAssignment>", "assignment_list",
     true},
    {zxtype::ZxReservation, 27, "ZxReservation", "ZxPack", "reservation", false},
    {zxtype::ZxReservationList, 28, "ZxReservationList", "ZxList<ZxReservation>",
     "reservation_list", true},
    {zxtype::ZxCommand, 30, "ZxCommand", "ZxPack", "command", true},
    {zxtype::ZxStatusTally, 32, "ZxStatusTally", "ZxPack", "status_tally", true},
    {zxtype::ZxTime, 33, "ZxTime", "ZxPack", "time", true},
    {zxtype::ZxHistory, 34, "ZxHistory", "ZxPack", "history", true},
    {zxtype::ZxHistoryList, 35, "ZxHistoryList", "ZxList<ZxHistory>", "history_list", true},
    {zxtype::ZxLog, 36, "ZxLog", "ZxPack", "log", true},
    {zxtype::ZxLogList, 37, "ZxLogList", "ZxList<ZxLog>", "log_list", true},
    {zxtype::ZxDataTable, 38, "ZxDataTable", "ZxPack", "data_table", true},
    {zxtype::ZxDataTableList, 39, "ZxDataTableList", "ZxList<ZxDataTable>", "data_table_list",
     true},
    {zxtype::ZxJobStats, 42, "ZxJobStats", "ZxPack", "job_stats", false},
    {zxtype::ZxReport, 43, "ZxReport", "ZxPack", "report", true},
    {zxtype::ZxDuty, 44, "ZxDuty", "ZxPack", "duty", false},
    {zxtype::ZxDutyList, 45, "ZxDutyList", "ZxList<ZxDuty>", "duty_list", true},
    {zxtype::ZxCallback, 46, "ZxCallback", "ZxPack", "callback", false},
    {zxtype::ZxCallbackList, 47, "ZxCallbackList", "ZxList<ZxCallback>", "callback_list", true},
    {zxtype::ZxModifyCommand, 48, "ZxModifyCommand", "ZxCommand", "modify_command", true},
    {zxtype::ZxEnv, 49, "ZxEnv", "ZxPack", "env", false},
    {zxtype::ZxConfig, 50, "ZxConfig", "ZxPack", "config", true},
    {zxtype::ZxConfigHash, 51, "ZxConfigHash", "ZxHash<ZxConfig>", "config_list", false},
    {zxtype::ZxConfigList, 51, "ZxConfigList", "ZxList<ZxConfig>", "config_list", true},
    {zxtype::ZxOldError, 52, "ZxOldError", "ZxPack", "error", true},
    {zxtype::ZxOption, 53, "ZxOption", "ZxPack", "option", false},
    {zxtype::ZxOptionList, 54, "ZxOptionList", "ZxList<ZxOption>", "option_list", true},
    {zxtype::ZxStringList, 55, "ZxStringList", "ZxList<ZxString>", "string_list", true},
    {zxtype::ZxStringHash, 56, "ZxStringHash", "ZxHash<ZxString>", "string_hash", true},
    {zxtype::ZxWorkId, 59, "ZxWorkId", "ZxPack", "work_id", true},
    {zxtype::ZxWorkIdList, 60, "ZxWorkIdList", "ZxList<ZxWorkId>", "work_id_list", true},
    {zxtype::ZxDomain, 62, "ZxDomain", "ZxPack", "domain", true},
    {zxtype::ZxHostname, 63, "ZxHostname", "ZxPack", "host_name", true},
    {zxtype::ZxHostnameList, 64, "ZxHostnameList", "ZxList<ZxHostname>", "host_name_list", true},
    {zxtype::ZxExpression, 65, "ZxExpression", "ZxPack", "expression", false},
    {zxtype::ZxExpressionList, 66, "ZxExpressionList", "ZxList<ZxExpression>", "expression_list",
     false},
    {zxtype::ZxResourceHash, 67, "ZxResourceHash", "ZxHash<ZxResource>", "resource_hash", true},
    {zxtype::ZxReservationHash, 68, "ZxReservationHash", "ZxHash<ZxReservation>",
     "reservation_hash", false},
    {zxtype::ZxBumpCommand, 69, "ZxBumpCommand", "ZxCommand", "bump_command", true},
    {zxtype::ZxWorkHash, 70, "ZxWorkHash", "ZxHash<ZxWork>", "work_hash", false},
    {zxtype::ZxPack, 71, "ZxPack", "ZxBase", "pack", false},
    {zxtype::ZxString, 72, "ZxString", "ZxBase", nullptr, false},
    {zxtype::ZxScalar, 73, "ZxScalar", "ZxBase", nullptr, false},
    {zxtype::ZxClient, 74, "ZxClient", "ZxBase", nullptr, false},
    {zxtype::ZxClientConfig, 75, "ZxClientConfig", "ZxBase", nullptr, false},
    {zxtype::ZxJobConfig, 76, "ZxJobConfig", "ZxBase", nullptr, false},
    {zxtype::ZxPath, 77, "ZxPath", "ZxBase", nullptr, false},
    {zxtype::ZxDir, 78, "ZxDir", "ZxBase", nullptr, false},
    {zxtype::ZxConfigFile, 80, "ZxConfigFile", "ZxBase", nullptr, false},
    {zxtype::ZxServer, 85, "ZxServer", "ZxBase", nullptr, false},
    {zxtype::ZxRange, 89, "ZxRange", "ZxBase", nullptr, false},
    {zxtype::ZxProperty, 90, "ZxProperty", "ZxPack", "property", false},
    {zxtype::ZxPropertyList, 91, "ZxPropertyList", "ZxList<ZxProperty>", "property_list", true},
    {zxtype::ZxPropertyHash, 92, "ZxPropertyHash", "ZxHash<ZxProperty>", "property_hash", true},
    {zxtype::ZxRequest, 93, "ZxRequest", "ZxPack", "request", true},
    {zxtype::ZxRequestList, 94, "ZxRequestList", "ZxList<ZxRequest>", "request_list", true},
    {zxtype::ZxAccess, 95, "ZxAccess", "ZxPack", "access", true},
    {zxtype::ZxAccessList, 96, "ZxAccessList", "ZxList<ZxAccess>", "access_list", true},
    {zxtype::ZxMacro, 98, "ZxMacro", "ZxPack", "macro", false},
    {zxtype::ZxGroupAccess, 101, "ZxGroupAccess", "ZxPack", "group_access", false},
    {zxtype::ZxGroupAccessList, 102, "ZxGroupAccessList", "ZxList<ZxGroupAccess>",
     "group_access_list", false},
    {zxtype::ZxFile, 105, "ZxFile", "ZxPack", "file", true},
    {zxtype::ZxJobLink, 111, "ZxJobLink", "ZxPack", "job_link", false},
    {zxtype::ZxJobLinkList, 112, "ZxJobLinkList", "ZxList<ZxJobLink>", "job_link_list", false},
    {zxtype::ZxJobGraph, 113, "ZxJobGraph", "ZxPack", "job_graph", false},
    {zxtype::ZxJobNode, 114, "ZxJobNode", "ZxPack", "job_node", false},
    {zxtype::ZxJobNodeList, 115, "ZxJobNodeList", "ZxList<ZxJobNode>", "job_node_list", false},
    {zxtype::ZxJobLabelHash, 116, "ZxJobLabelHash", "ZxHash<ZxJob>", "116", false},
    {zxtype::ZxFileList, 119, "ZxFileList", "ZxList<ZxFile>", "file_list", true},
    {zxtype::ZxVariable, 120, "ZxVariable", "ZxPack", "variable", true},
    {zxtype::ZxVariableList, 121, "ZxVariableList", "ZxList<ZxVariable>", "variable_list", true},
    {zxtype::ZxVariableHash, 122, "ZxVariableHash", "ZxHash<ZxVariable>", "variable_hash", false},
    {zxtype::ZxVariableId, 130, "ZxVariableId", "ZxPack", "variable_id", true},
    {zxtype::ZxVariableIdList, 131, "ZxVariableIdList", "ZxList<ZxVariableId>", "variable_id_list",
     false},
    {zxtype::ZxOperation, 132, "ZxOperation", "ZxPack", "operation_id_list", true},
    {zxtype::ZxPost, 133, "ZxPost", "ZxPack", "post", true},
    {zxtype::ZxPostList, 134, "ZxPostList", "ZxList<ZxPost>", "post_list", true},
    {zxtype::ZxSubscription, 152, "ZxSubscription", "ZxPack", "subscription", true},
    {zxtype::ZxSubscriptionList, 153, "ZxSubscriptionList", "ZxList<ZxSubscription>",
     "subscription_list", true},
    {zxtype::ZxPathMap, 154, "ZxPathMap", "ZxPack", "pathmap", false},
    {zxtype::ZxMacAddress, 155, "ZxMacAddress", "ZxPack", "macaddress", true},
    {zxtype::ZxPackObj, 156, "ZxPackObj", "ZxBase", nullptr, false},
    {zxtype::ZxPackage, 167, "ZxPackage", "ZxBase", nullptr, false},
    {zxtype::ZxOrder, 169, "ZxOrder", "ZxPack", "order", true},
    {zxtype::ZxIntro, 170, "ZxIntro", "ZxPack", "intro", true},
    {zxtype::ZxSync, 171, "ZxSync", "ZxPack", "sync", true},
    {zxtype::ZxSupe, 172, "ZxSupe", "ZxPack", "supe", true},
    {zxtype::ZxSupeList, 173, "ZxSupeList", "ZxList<ZxSupe>", "supe_list", true},
    {zxtype::ZxJobIdHash, 174, "ZxJobIdHash", "ZxHash<ZxJobId>", "job_id_hash", false},
    {zxtype::ZxError, 175, "ZxError", "ZxPack", "err", true},
    {zxtype::ZxIntHash, 176, "ZxIntHash", "ZxDataHash<int>", "int_hash", true},
    {zxtype::ZxMacAddressList, 177, "ZxMacAddressList", "ZxList<ZxMacAddress>", "macaddress_list",
     false},
    {zxtype::ZxReference, 180, "ZxReference", "ZxPack", "reference", false},
    {zxtype::ZxHostStats, 181, "ZxHostStats", "ZxPack", "host_stats", true},
    {zxtype::ZxPassword, 182, "ZxPassword", "ZxPack", "password", false},
    {zxtype::ZxPasswordList, 183, "ZxPasswordList", "ZxList<ZxPassword>", "password_list", false},
    {zxtype::ZxFaultList, 186, "ZxFaultList", "ZxList<ZxFault>", "fault_list", false},
    {zxtype::ZxFault, 187, "ZxFault", "ZxPack", "fault", false},
    {zxtype::ZxResult, 188, "ZxResult", "ZxPack", "result", true},
    {zxtype::ZxAdminOrder, 189, "ZxAdminOrder", "ZxOrder", "admin_order", true},
    {zxtype::ZxAdminResult, 190, "ZxAdminResult", "ZxResult", "admin_result", true},
    {zxtype::ZxCallbackId, 197, "ZxCallbackId", "ZxPack", "callback_id", true},
    {zxtype::ZxCallbackIdList, 198, "ZxCallbackIdList", "ZxList<ZxCallbackId>", "callback_id_list",
     true},
    {zxtype::ZxValue, 200, "ZxValue", "ZxPack", "value", true},
    {zxtype::ZxDbField, 201, "ZxDbField", "ZxPack", "db_field", true},
    {zxtype::ZxDbRow, 202, "ZxDbRow", "ZxList<ZxDbField>", "db_row", true},
    {zxtype::ZxDbRows, 203, "ZxDbRows", "ZxList<ZxDbRow>", "db_rows", true},
    {zxtype::ZxPreference, 204, "ZxPreference", "ZxPack", "preference", true},
};

// Makes a null XML name comparable, since building a std::string from a null pointer is undefined.
// Two nulls compare equal, and a null against a real name fails with a readable message. No row
// uses the replacement text as its name.
std::string str(const char* s) {
  return s ? s : "(none)";
}

}  // namespace

TEST(ZxTypeRegistry, EveryIdNameBaseAndContentFlag) {
  // An assertion, because the loop reads both tables with one index and would run past the end of
  // a shorter zxTypeTable. Adding a class to the registry therefore also needs a row here, at the
  // same position.
  ASSERT_EQ(std::size(zxTypeTable), std::size(kRegistry));
  for (size_t i = 0; i < std::size(kRegistry); ++i) {
    const Expected& e = kRegistry[i];
    // Adds the class name to each failure message in this pass, as the numbers alone would not
    // tell which row is wrong.
    SCOPED_TRACE(e.cls);
    // Checks the header's constant against the typed number; the checks below cover the table
    // entry, which could differ from the constant.
    EXPECT_EQ(e.constant, e.id);
    // Same order too: the table runs by id.
    const ZxTypeInfo& t = zxTypeTable[i];
    EXPECT_EQ(t.id, e.id);
    // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(t.cls, e.cls);
    EXPECT_STREQ(t.base, e.base);
    EXPECT_EQ(str(t.xml), str(e.xml));
    EXPECT_EQ(t.content, e.content);
    // The lookup goes by name because an id does not always pick one class: 51 would fit two rows.
    const ZxTypeInfo* byName = zxTypeInfo(e.cls);
    // Stops the test before the next line dereferences a null result.
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->id, e.id);
  }
  // An unknown class gives null and not a default row, so callers have to test the result before
  // using it.
  EXPECT_EQ(zxTypeInfo("ZxNoSuchClass"), nullptr);
}

TEST(ZxTypeRegistry, SharedIdAndSpecialAnswers) {
  EXPECT_EQ(zxtype::ZxConfigHash, 51);
  EXPECT_EQ(zxtype::ZxConfigList, 51);
  // Hash and list share the XML name as well as the id, so neither of them tells the two classes
  // apart. Only the class name does.
  EXPECT_STREQ(zxTypeInfo("ZxConfigHash")->xml, "config_list");
  EXPECT_STREQ(zxTypeInfo("ZxConfigList")->xml, "config_list");
  // The XML name here is the id written as digits, so it is checked as text.
  EXPECT_STREQ(zxTypeInfo("ZxJobLabelHash")->xml, "116");
  // This constant has no row in the expected table. As the first test requires both tables to
  // match, it has none in the registry either, and zxTypeInfo is not asked for it.
  EXPECT_EQ(zxtype::ZxMediator, 200000);
  // Every id but 51 names one class.
  std::multiset<int> ids;
  // A multiset keeps repeated ids, which a plain set would merge, so that the next line can count
  // them.
  for (const ZxTypeInfo& t : zxTypeTable) ids.insert(t.id);
  // Visits repeated entries too, so 51 is checked twice. It must occur exactly twice: losing one
  // of its classes fails just as a new clash on another id does. Another id shared on purpose
  // would have to be added to this condition.
  for (int id : ids) EXPECT_EQ(ids.count(id), id == 51 ? 2u : 1u) << id;
}

TEST(ZxTypeRegistry, NamedContainersAnswerTheirEntries) {
  ZxStringList sl;
  ZxOptionList ol;
  ZxStringHash sh;
  ZxIntHash ih;
  ZxExpressionList el;
  // Pairs a class name with a live object. The member is a reference to the common base, so the
  // containers above are neither copied nor sliced, and they must outlive the array.
  struct Case {
    const char* cls;
    const ZxPack& rec;
  } cases[] = {{"ZxStringList", sl},
               {"ZxOptionList", ol},
               {"ZxStringHash", sh},
               {"ZxIntHash", ih},
               {"ZxExpressionList", el}};
  // Default-built containers are enough, because the type and XML name belong to the class and not
  // to the contents.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    const Expected* e = nullptr;
    // Finds the row by comparing text, since equal literals need not share an address. Class names
    // are unique in the table, so at most one row matches.
    for (const Expected& x : kRegistry)
      if (std::strcmp(x.cls, c.cls) == 0) e = &x;
    // The pointer stays null when no row has the name, for instance after a misspelling in the
    // cases above.
    ASSERT_NE(e, nullptr);
    // Ties the object's own answer to the same row as the registry. A ZxStringList must say 55
    // here and string_list below, even when asked through the base reference.
    EXPECT_EQ(c.rec.type(), e->id);
    // Building the text from the pointer relies on the row having an XML name, which holds for the
    // five classes listed. A case for a class with a null name would need other handling.
    EXPECT_EQ(c.rec.typeXML(), ZxString(e->xml));
  }
}
