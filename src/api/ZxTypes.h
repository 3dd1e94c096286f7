/*
 * Defines the numeric ids that identify classes in encoded data, plus a compile-time table tying
 * each class name to its id, base class, XML element name and factory flag. A record's type()
 * returns its zxtype constant, so a receiver can compare ids before it casts a pack, as the clock
 * synchronisation does with a time reply. zxTypeInfo() starts from a class name instead and scans
 * the table for its row. Constants and rows state the same numbers separately and nothing here
 * compares them, so a new or changed id has to be entered in both places.
 */
#pragma once

// Every record class's type id and XML element name. The ids are the wire vocabulary of the
// pack encodings and the message factory; code names them through this header, never as bare
// numbers.

namespace zxtype {

// Constants carry the same names as the classes they number, which works because they sit in
// zxtype: within ZxTime, zxtype::ZxTime is the int and plain ZxTime is the class. A
// using-directive for this namespace at global scope would make such names ambiguous.
inline constexpr int ZxJob = 1;
inline constexpr int ZxStatus = 2;
inline constexpr int ZxSubjob = 4;
// The id of a list cannot be computed from the id of its element: jobs are 1 and 5, subjobs 4 and
// 6, hosts 9 and 12, and ZxJobIdList (18) even comes before ZxJobId (19).
inline constexpr int ZxJobList = 5;
inline constexpr int ZxSubjobList = 6;
// A message carries another record as its content and reports that record's id through
// contenttype(). The table does not let the factory create the message itself.
inline constexpr int ZxMessage = 7;
inline constexpr int ZxState = 8;
inline constexpr int ZxHost = 9;
inline constexpr int ZxResource = 10;
inline constexpr int ZxResourceList = 11;
inline constexpr int ZxHostList = 12;
inline constexpr int ZxAddress = 13;
inline constexpr int ZxWork = 14;
inline constexpr int ZxWorkList = 15;
inline constexpr int ZxEvent = 16;
inline constexpr int ZxEventList = 17;
inline constexpr int ZxJobIdList = 18;
inline constexpr int ZxJobId = 19;
inline constexpr int ZxFilter = 20;
inline constexpr int ZxFilterList = 21;
inline constexpr int ZxField = 22;
inline constexpr int ZxFieldList = 23;
inline constexpr int ZxQuery = 24;
inline constexpr int ZxAssignment = 25;
inline constexpr int ZxAssignmentList = 26;
inline constexpr int ZxReservation = 27;
inline constexpr int ZxReservationList = 28;
// ZxModifyCommand (48) and ZxBumpCommand (69) derive from this class but have ids of their own, so
// a comparison with 30 alone does not recognise them.
inline constexpr int ZxCommand = 30;
inline constexpr int ZxStatusTally = 32;
// The clock synchronisation accepts a reply only if both its contenttype() and the type() of its
// content equal this id; that check is what permits its static_cast to ZxTime.
inline constexpr int ZxTime = 33;
inline constexpr int ZxHistory = 34;
inline constexpr int ZxHistoryList = 35;
inline constexpr int ZxLog = 36;
inline constexpr int ZxLogList = 37;
inline constexpr int ZxDataTable = 38;
inline constexpr int ZxDataTableList = 39;
inline constexpr int ZxJobStats = 42;
inline constexpr int ZxReport = 43;
inline constexpr int ZxDuty = 44;
inline constexpr int ZxDutyList = 45;
inline constexpr int ZxCallback = 46;
inline constexpr int ZxCallbackList = 47;
inline constexpr int ZxModifyCommand = 48;
inline constexpr int ZxEnv = 49;
inline constexpr int ZxConfig = 50;
// The hash and the list of configurations share id 51 and the element name "config_list", so
// neither tells them apart in encoded data. Only the list is marked for the factory, which keeps
// creation from the id unambiguous. A switch with a case for each of the two constants would not
// compile.
inline constexpr int ZxConfigHash = 51;
inline constexpr int ZxConfigList = 51;
// Distinct from ZxError (175): this one uses the element name "error", the other "err", and the
// factory creates both.
inline constexpr int ZxOldError = 52;
inline constexpr int ZxOption = 53;
inline constexpr int ZxOptionList = 54;
// The elements are ZxString objects, which have no element name of their own, yet the list is a
// full record with the name "string_list".
inline constexpr int ZxStringList = 55;
inline constexpr int ZxStringHash = 56;
inline constexpr int ZxWorkId = 59;
inline constexpr int ZxWorkIdList = 60;
inline constexpr int ZxDomain = 62;
inline constexpr int ZxHostname = 63;
inline constexpr int ZxHostnameList = 64;
inline constexpr int ZxExpression = 65;
inline constexpr int ZxExpressionList = 66;
inline constexpr int ZxResourceHash = 67;
inline constexpr int ZxReservationHash = 68;
inline constexpr int ZxBumpCommand = 69;
inline constexpr int ZxWorkHash = 70;
// The root of the record classes in the table. Its own base, ZxBase, has no row, so a walk up the
// base names ends after this one.
inline constexpr int ZxPack = 71;
// Having an id does not make a class a record: this one derives from ZxBase directly, and its row
// has a null element name and no factory creation.
inline constexpr int ZxString = 72;
inline constexpr int ZxScalar = 73;
inline constexpr int ZxClient = 74;
inline constexpr int ZxClientConfig = 75;
inline constexpr int ZxJobConfig = 76;
inline constexpr int ZxPath = 77;
inline constexpr int ZxDir = 78;
inline constexpr int ZxConfigFile = 80;
inline constexpr int ZxServer = 85;
inline constexpr int ZxRange = 89;
inline constexpr int ZxProperty = 90;
inline constexpr int ZxPropertyList = 91;
inline constexpr int ZxPropertyHash = 92;
inline constexpr int ZxRequest = 93;
inline constexpr int ZxRequestList = 94;
inline constexpr int ZxAccess = 95;
inline constexpr int ZxAccessList = 96;
inline constexpr int ZxMacro = 98;
inline constexpr int ZxGroupAccess = 101;
inline constexpr int ZxGroupAccessList = 102;
inline constexpr int ZxFile = 105;
inline constexpr int ZxJobLink = 111;
inline constexpr int ZxJobLinkList = 112;
inline constexpr int ZxJobGraph = 113;
inline constexpr int ZxJobNode = 114;
inline constexpr int ZxJobNodeList = 115;
// The hash holds ZxJob values, so its element type is the class with id 1. Its element name is the
// text "116" rather than a word.
inline constexpr int ZxJobLabelHash = 116;
inline constexpr int ZxFileList = 119;
inline constexpr int ZxVariable = 120;
inline constexpr int ZxVariableList = 121;
// ZxVariable and ZxVariableList are declared with ZX_CONTENT and marked true in the table; this
// hash has neither. Keep the flag and the declaration in agreement when changing one.
inline constexpr int ZxVariableHash = 122;
inline constexpr int ZxVariableId = 130;
inline constexpr int ZxVariableIdList = 131;
inline constexpr int ZxOperation = 132;
inline constexpr int ZxPost = 133;
inline constexpr int ZxPostList = 134;
inline constexpr int ZxSubscription = 152;
inline constexpr int ZxSubscriptionList = 153;
inline constexpr int ZxPathMap = 154;
inline constexpr int ZxMacAddress = 155;
inline constexpr int ZxPackObj = 156;
inline constexpr int ZxPackage = 167;
inline constexpr int ZxOrder = 169;
inline constexpr int ZxIntro = 170;
inline constexpr int ZxSync = 171;
inline constexpr int ZxSupe = 172;
inline constexpr int ZxSupeList = 173;
inline constexpr int ZxJobIdHash = 174;
inline constexpr int ZxError = 175;
// Holds bare ints instead of records, hence the base ZxDataHash<int> where the other hashes name
// ZxHash and a class.
inline constexpr int ZxIntHash = 176;
inline constexpr int ZxMacAddressList = 177;
inline constexpr int ZxReference = 180;
inline constexpr int ZxHostStats = 181;
inline constexpr int ZxPassword = 182;
inline constexpr int ZxPasswordList = 183;
inline constexpr int ZxFaultList = 186;
inline constexpr int ZxFault = 187;
inline constexpr int ZxResult = 188;
// The admin order and result derive from ZxOrder (169) and ZxResult (188), not directly from
// ZxPack, and are told from them by id.
inline constexpr int ZxAdminOrder = 189;
inline constexpr int ZxAdminResult = 190;
inline constexpr int ZxCallbackId = 197;
inline constexpr int ZxCallbackIdList = 198;
// The rule kinds that parsevalue() can create, such as ZxWatchDog, have no constant or row here;
// this id stands for the plain value class.
inline constexpr int ZxValue = 200;
inline constexpr int ZxDbField = 201;
// A row is itself a list, of ZxDbField, and ZxDbRows is a list of these rows, so a result set
// nests two list levels.
inline constexpr int ZxDbRow = 202;
inline constexpr int ZxDbRows = 203;
inline constexpr int ZxPreference = 204;
// Not a record id: what a mediator answers.
inline constexpr int ZxMediator = 200000;

}  // namespace zxtype

// Rows are filled by position, so the member order matters: exchanging two of the text members
// would still compile and silently change the meaning of the table. The pointers refer to string
// literals, which live for the whole program and are not freed.
struct ZxTypeInfo {
  // Not a unique key, since two rows have 51; a search by id that stops at the first match finds
  // ZxConfigHash, not the list that the factory creates.
  int id;
  const char* cls;
  // One step of the inheritance chain, as text. ZxModifyCommand leads to ZxCommand, then ZxPack,
  // then ZxBase, where zxTypeInfo() gives null. Template bases such as "ZxList<ZxJob>" have no row
  // either, so a walk from a list stops at once.
  const char* base;
  // Stored because no single rule derives it from the class name: ZxDataTable gives "data_table",
  // but ZxPathMap gives "pathmap" and ZxHostname "host_name". Test for null before comparing text.
  const char* xml;  // null for classes that are not records
  // Independent of xml: ZxStatus has an element name but is not created from its id.
  bool content;     // the message factory creates it from its id
};

// Rows ascend by id but leave gaps, so an id is not an index: ZxCommand has id 30 and sits at
// index 27. Being inline, the table is one object across the program, and pointers to its rows can
// be compared.
inline constexpr ZxTypeInfo zxTypeTable[] = {
    {1, "ZxJob", "ZxPack", "job", true},
    {2, "ZxStatus", "ZxPack", "status", false},
    {4, "ZxSubjob", "ZxPack", "subjob", true},
    {5, "ZxJobList", "ZxList<ZxJob>", "job_list", true},
    {6, "ZxSubjobList", "ZxList<ZxSubjob>", "subjob_list", false},
    {7, "ZxMessage", "ZxPack", "message", false},
    {8, "ZxState", "ZxPack", "state", false},
    {9, "ZxHost", "ZxPack", "host", true},
    {10, "ZxResource", "ZxPack", "resource", false},
    {11, "ZxResourceList", "ZxList<ZxResource>", "resource_list", true},
    {12, "ZxHostList", "ZxList<ZxHost>", "host_list", true},
    {13, "ZxAddress", "ZxPack", "address", false},
    {14, "ZxWork", "ZxPack", "work", true},
    {15, "ZxWorkList", "ZxList<ZxWork>", "work_list", true},
    {16, "ZxEvent", "ZxPack", "event", true},
    {17, "ZxEventList", "ZxList<ZxEvent>", "event_list", true},
    {18, "ZxJobIdList", "ZxList<ZxJobId>", "job_id_list", true},
    {19, "ZxJobId", "ZxPack", "job_id", true},
    {20, "ZxFilter", "ZxPack", "filter", false},
    {21, "ZxFilterList", "ZxList<ZxFilter>", "filter_list", true},
    {22, "ZxField", "ZxPack", "field", false},
    {23, "ZxFieldList", "ZxList<ZxField>", "field_list", false},
    {24, "ZxQuery", "ZxPack", "query", true},
    {25, "ZxAssignment", "ZxPack", "assignment", true},
    {26, "ZxAssignmentList", "ZxList<ZxAssignment>", "assignment_list", true},
    {27, "ZxReservation", "ZxPack", "reservation", false},
    {28, "ZxReservationList", "ZxList<ZxReservation>", "reservation_list", true},
    {30, "ZxCommand", "ZxPack", "command", true},
    {32, "ZxStatusTally", "ZxPack", "status_tally", true},
    {33, "ZxTime", "ZxPack", "time", true},
    {34, "ZxHistory", "ZxPack", "history", true},
    {35, "ZxHistoryList", "ZxList<ZxHistory>", "history_list", true},
    {36, "ZxLog", "ZxPack", "log", true},
    {37, "ZxLogList", "ZxList<ZxLog>", "log_list", true},
    {38, "ZxDataTable", "ZxPack", "data_table", true},
    {39, "ZxDataTableList", "ZxList<ZxDataTable>", "data_table_list", true},
    {42, "ZxJobStats", "ZxPack", "job_stats", false},
    {43, "ZxReport", "ZxPack", "report", true},
    {44, "ZxDuty", "ZxPack", "duty", false},
    {45, "ZxDutyList", "ZxList<ZxDuty>", "duty_list", true},
    {46, "ZxCallback", "ZxPack", "callback", false},
    {47, "ZxCallbackList", "ZxList<ZxCallback>", "callback_list", true},
    {48, "ZxModifyCommand", "ZxCommand", "modify_command", true},
    {49, "ZxEnv", "ZxPack", "env", false},
    {50, "ZxConfig", "ZxPack", "config", true},
    {51, "ZxConfigHash", "ZxHash<ZxConfig>", "config_list", false},
    {51, "ZxConfigList", "ZxList<ZxConfig>", "config_list", true},
    {52, "ZxOldError", "ZxPack", "error", true},
    {53, "ZxOption", "ZxPack", "option", false},
    {54, "ZxOptionList", "ZxList<ZxOption>", "option_list", true},
    {55, "ZxStringList", "ZxList<ZxString>", "string_list", true},
    {56, "ZxStringHash", "ZxHash<ZxString>", "string_hash", true},
    {59, "ZxWorkId", "ZxPack", "work_id", true},
    {60, "ZxWorkIdList", "ZxList<ZxWorkId>", "work_id_list", true},
    {62, "ZxDomain", "ZxPack", "domain", true},
    {63, "ZxHostname", "ZxPack", "host_name", true},
    {64, "ZxHostnameList", "ZxList<ZxHostname>", "host_name_list", true},
    {65, "ZxExpression", "ZxPack", "expression", false},
    {66, "ZxExpressionList", "ZxList<ZxExpression>", "expression_list", false},
    {67, "ZxResourceHash", "ZxHash<ZxResource>", "resource_hash", true},
    {68, "ZxReservationHash", "ZxHash<ZxReservation>", "reservation_hash", false},
    {69, "ZxBumpCommand", "ZxCommand", "bump_command", true},
    {70, "ZxWorkHash", "ZxHash<ZxWork>", "work_hash", false},
    {71, "ZxPack", "ZxBase", "pack", false},
    {72, "ZxString", "ZxBase", nullptr, false},
    {73, "ZxScalar", "ZxBase", nullptr, false},
    {74, "ZxClient", "ZxBase", nullptr, false},
    {75, "ZxClientConfig", "ZxBase", nullptr, false},
    {76, "ZxJobConfig", "ZxBase", nullptr, false},
    {77, "ZxPath", "ZxBase", nullptr, false},
    {78, "ZxDir", "ZxBase", nullptr, false},
    {80, "ZxConfigFile", "ZxBase", nullptr, false},
    {85, "ZxServer", "ZxBase", nullptr, false},
    {89, "ZxRange", "ZxBase", nullptr, false},
    {90, "ZxProperty", "ZxPack", "property", false},
    {91, "ZxPropertyList", "ZxList<ZxProperty>", "property_list", true},
    {92, "ZxPropertyHash", "ZxHash<ZxProperty>", "property_hash", true},
    {93, "ZxRequest", "ZxPack", "request", true},
    {94, "ZxRequestList", "ZxList<ZxRequest>", "request_list", true},
    {95, "ZxAccess", "ZxPack", "access", true},
    {96, "ZxAccessList", "ZxList<ZxAccess>", "access_list", true},
    {98, "ZxMacro", "ZxPack", "macro", false},
    {101, "ZxGroupAccess", "ZxPack", "group_access", false},
    {102, "ZxGroupAccessList", "ZxList<ZxGroupAccess>", "group_access_list", false},
    {105, "ZxFile", "ZxPack", "file", true},
    {111, "ZxJobLink", "ZxPack", "job_link", false},
    {112, "ZxJobLinkList", "ZxList<ZxJobLink>", "job_link_list", false},
    {113, "ZxJobGraph", "ZxPack", "job_graph", false},
    {114, "ZxJobNode", "ZxPack", "job_node", false},
    {115, "ZxJobNodeList", "ZxList<ZxJobNode>", "job_node_list", false},
    {116, "ZxJobLabelHash", "ZxHash<ZxJob>", "116", false},
    {119, "ZxFileList", "ZxList<ZxFile>", "file_list", true},
    {120, "ZxVariable", "ZxPack", "variable", true},
    {121, "ZxVariableList", "ZxList<ZxVariable>", "variable_list", true},
    {122, "ZxVariableHash", "ZxHash<ZxVariable>", "variable_hash", false},
    {130, "ZxVariableId", "ZxPack", "variable_id", true},
    {131, "ZxVariableIdList", "ZxList<ZxVariableId>", "variable_id_list", false},
    {132, "ZxOperation", "ZxPack", "operation_id_list", true},
    {133, "ZxPost", "ZxPack", "post", true},
    {134, "ZxPostList", "ZxList<ZxPost>", "post_list", true},
    {152, "ZxSubscription", "ZxPack", "subscription", true},
    {153, "ZxSubscriptionList", "ZxList<ZxSubscription>", "subscription_list", true},
    {154, "ZxPathMap", "ZxPack", "pathmap", false},
    {155, "ZxMacAddress", "ZxPack", "macaddress", true},
    {156, "ZxPackObj", "ZxBase", nullptr, false},
    {167, "ZxPackage", "ZxBase", nullptr, false},
    {169, "ZxOrder", "ZxPack", "order", true},
    {170, "ZxIntro", "ZxPack", "intro", true},
    {171, "ZxSync", "ZxPack", "sync", true},
    {172, "ZxSupe", "ZxPack", "supe", true},
    {173, "ZxSupeList", "ZxList<ZxSupe>", "supe_list", true},
    {174, "ZxJobIdHash", "ZxHash<ZxJobId>", "job_id_hash", false},
    {175, "ZxError", "ZxPack", "err", true},
    {176, "ZxIntHash", "ZxDataHash<int>", "int_hash", true},
    {177, "ZxMacAddressList", "ZxList<ZxMacAddress>", "macaddress_list", false},
    {180, "ZxReference", "ZxPack", "reference", false},
    {181, "ZxHostStats", "ZxPack", "host_stats", true},
    {182, "ZxPassword", "ZxPack", "password", false},
    {183, "ZxPasswordList", "ZxList<ZxPassword>", "password_list", false},
    {186, "ZxFaultList", "ZxList<ZxFault>", "fault_list", false},
    {187, "ZxFault", "ZxPack", "fault", false},
    {188, "ZxResult", "ZxPack", "result", true},
    {189, "ZxAdminOrder", "ZxOrder", "admin_order", true},
    {190, "ZxAdminResult", "ZxResult", "admin_result", true},
    {197, "ZxCallbackId", "ZxPack", "callback_id", true},
    {198, "ZxCallbackIdList", "ZxList<ZxCallbackId>", "callback_id_list", true},
    {200, "ZxValue", "ZxPack", "value", true},
    {201, "ZxDbField", "ZxPack", "db_field", true},
    {202, "ZxDbRow", "ZxList<ZxDbField>", "db_row", true},
    {203, "ZxDbRows", "ZxList<ZxDbRow>", "db_rows", true},
    {204, "ZxPreference", "ZxPack", "preference", true},
};

// The entry of a class by name, or null.
constexpr const ZxTypeInfo* zxTypeInfo(const char* cls) {
  // A linear scan that returns the first match. It needs no library call, so it can also run in a
  // constant expression.
  for (const ZxTypeInfo& t : zxTypeTable) {
    // cls must point to a terminated string; null is not checked for.
    const char *a = t.cls, *b = cls;
    while (*a && *a == *b) ++a, ++b;
    // Equal here means that both texts ended together, so a prefix does not match: "ZxJob" against
    // "ZxJobList" stops after five characters with the terminator facing 'L'.
    if (*a == *b) return &t;
  }
  // An unknown name ends here, as do "ZxBase" and names differing only in case, so test the result
  // before reading a member.
  return nullptr;
}
