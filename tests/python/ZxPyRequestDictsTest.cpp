// Request payloads read from Python dictionaries, and the outward path-map and configuration
// dictionaries.

#include <memory>

#include "ZxAdminOrder.h"
#include "ZxCommand.h"
#include "ZxConfig.h"
#include "ZxField.h"
#include "ZxFilter.h"
#include "ZxJobId.h"
#include "ZxOrder.h"
#include "ZxPathMap.h"
#include "ZxPyFixture.h"
#include "ZxPyRequestDicts.h"
#include "ZxQuery.h"
#include "ZxWorkId.h"

using zxpytest::eval;
using zxpytest::Ref;
using zxpytest::repr;

namespace {

class RequestDictsTest : public zxpytest::PyTest {};

// Takes over the raw record that the converter returns, or null when it refuses. The Python value
// is released before the caller looks at the record.
template <class R>
std::unique_ptr<R> read(R* (*convert)(PyObject*), const char* expr) {
  Ref v = eval(expr);
  return std::unique_ptr<R>(convert(v.get()));
}

// Copies the characters, so the result may outlive the record. The string's value() must not be
// null, since std::string cannot be built from a null pointer.
std::string text(const ZxString& s) {
  return s.value();
}

struct FieldCase {
  const char* dict;
  const char* value;
  const char* sign;
};

TEST_F(RequestDictsTest, FieldTakesItsSignFromTheValueUnlessSignSaysOtherwise) {
  // An operator at the front of the value is first split off as the sign, and then 'sign' is
  // applied. An absent or None 'sign' clears it, an empty string leaves it alone, and other text
  // replaces it. So '>5' alone ends with no sign, but with 'sign': '' it keeps '>'.
  const FieldCase cases[] = {
      {"{'value': '>5'}", "5", ""},  // an absent sign clears the one the value gave
      {"{'value': '>5', 'sign': ''}", "5", ">"},
      {"{'value': '5', 'sign': '>='}", "5", ">="},
      {"{'value': '~ab'}", "ab", ""},
      {"{'value': 'ab', 'sign': '%'}", "ab", "%"},
      {"{'value': None, 'sign': None}", "", ""},
  };
  for (const FieldCase& c : cases) {
    auto f = read(_zx_py_dict_field, c.dict);
    ASSERT_TRUE(f) << c.dict;
    EXPECT_EQ(text(f->value()), c.value) << c.dict;
    EXPECT_EQ(text(f->sign()), c.sign) << c.dict;
  }
}

TEST_F(RequestDictsTest, FilterKeysSignNegationAndValues) {
  // The number is stored as given, so 255 stays 255 and is not reduced to 1.
  const std::pair<const char*, int> negs[] = {{"True", 1}, {"'1'", 1}, {"255", 255}, {"None", 0}};
  for (const auto& [neg, stored] : negs) {
    std::string dict = std::string("{'name': 'status', 'neg': ") + neg + "}";
    auto f = read(_zx_py_dict_filter, dict.c_str());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->neg(), stored) << neg;
    EXPECT_EQ(text(f->sign()), "=") << neg;
    EXPECT_EQ(text(f->name()), "status");
  }
  // An empty 'sign' falls back to '=', just as a missing one does. That differs from a field,
  // where a missing sign ends up empty.
  auto empty = read(_zx_py_dict_filter, "{'sign': ''}");
  EXPECT_EQ(text(empty->sign()), "=");
  auto sign = read(_zx_py_dict_filter, "{'sign': '>'}");
  EXPECT_EQ(text(sign->sign()), ">");

  // The text and the None are skipped without leaving gaps, so 'c' is found at index 1.
  auto f = read(_zx_py_dict_filter,
                "{'name': 'user', 'fields': [{'value': 'a'}, 'b', None, {'value': 'c'}]}");
  ASSERT_EQ(f->fields().length(), 2);
  EXPECT_EQ(text(f->fields().get(0)->value()), "a");
  EXPECT_EQ(text(f->fields().get(1)->value()), "c");
}

// A value the request cannot carry whole gives no record, and an error that names its key.
TEST_F(RequestDictsTest, ValuesARequestCannotCarryRaiseNamingTheKey) {
  // The converters return different record types, so each is wrapped in a lambda that tells only
  // whether a record came back. The lambdas capture nothing and can therefore be stored as plain
  // function pointers.
  struct Case {
    bool (*given)(const char* expr);
    const char* dict;
    const char* error;
  };
  auto filter = [](const char* e) { return bool(read(_zx_py_dict_filter, e)); };
  auto command = [](const char* e) { return bool(read(_zx_py_dict_command, e)); };
  auto admin = [](const char* e) { return bool(read(_zx_py_dict_admin_order, e)); };
  auto pathmap = [](const char* e) { return bool(read(_zx_py_dict_pathmap, e)); };
  auto query = [](const char* e) { return bool(read(_zx_py_dict_query, e)); };
  // Cutting these numbers down would change what a request means: 256 in eight bits is 0, which
  // would switch 'neg' or 'background' off, and 2**32 + 1 in 32 bits is job 1. Names inside a
  // configuration or path map become part of the reported key, as in config.s.o.
  const Case cases[] = {
      {filter, "{'neg': 256}", "OverflowError: neg: 256 is out of range (0 to 255)"},
      {filter, "{'neg': -1}", "OverflowError: neg: -1 is out of range (0 to 255)"},
      {filter, "{'neg': 1.0}", "TypeError: neg: expected int or str, not float"},
      {filter, "{'fields': [{'value': 5}]}", "TypeError: fields.value: expected str, not int"},
      {command, "{'jobids': ['1', 2**32 + 1]}", "OverflowError: jobids: 4294967297"},
      {command, "{'workids': [b'1:a']}", "TypeError: workids: expected str or int, not bytes"},
      {command, "{'limit': 2**31}", "OverflowError: limit: 2147483648"},
      {command, "{'background': 256}", "OverflowError: background: 256"},
      {admin, "{'userlist': ['ann', 1.5]}", "TypeError: userlist: expected str or int"},
      {admin, "{'config': {'s': {'o': 5}}}", "TypeError: config.s.o: expected str, not int"},
      {admin, "{'password': 'a\\x00b'}", "ValueError: password: embedded null character"},
      {pathmap, "{'directmap': {'/a': ['/b']}}", "TypeError: directmap./a: expected str"},
      {query, "{'filters': [{'name': '\\ud800'}]}", "UnicodeEncodeError: "},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.given(c.dict)) << c.dict;
    // Only the start of the message is compared, so the last case checks the kind of error and
    // leaves its wording to Python.
    EXPECT_EQ(zxpytest::takeError().rfind(c.error, 0), 0u) << c.dict;
  }
}

TEST_F(RequestDictsTest, ConvertersGiveNoRecordForNonDictionaries) {
  for (const char* expr : {"None", "[('a', 1)]", "'abc'", "5"}) {
    Ref v = eval(expr);
    EXPECT_EQ(_zx_py_dict_field(v.get()), nullptr) << expr;
    EXPECT_EQ(_zx_py_dict_filter(v.get()), nullptr) << expr;
    EXPECT_EQ(_zx_py_dict_pathmap(v.get()), nullptr) << expr;
    EXPECT_EQ(_zx_py_dict_config(v.get()), nullptr) << expr;
    EXPECT_EQ(_zx_py_dict_order(v.get()), nullptr) << expr;
    EXPECT_EQ(_zx_py_dict_admin_order(v.get()), nullptr) << expr;
    EXPECT_EQ(_zx_py_dict_query(v.get()), nullptr) << expr;
    EXPECT_EQ(_zx_py_dict_command(v.get()), nullptr) << expr;
    // The forms with two leading underscores fill a record owned by the caller, so they report
    // refusal by returning false and not by a null pointer.
    ZxCommand c;
    EXPECT_FALSE(__zx_py_dict_command(v.get(), &c));
    ZxOrder o;
    EXPECT_FALSE(__zx_py_dict_order(v.get(), &o));
  }
  EXPECT_EQ(_zx_py_dict_field(nullptr), nullptr);
}

TEST_F(RequestDictsTest, PathMapReadsTheDirectMapAndWritesItBack) {
  auto map = read(_zx_py_dict_pathmap, "{'directmap': {'/a': '/b', '/c': '/d'}}");
  ASSERT_TRUE(map);
  ASSERT_TRUE(map->directmap().get("/a"));
  EXPECT_EQ(text(*map->directmap().get("/a")), "/b");
  EXPECT_EQ(text(*map->directmap().get("/c")), "/d");
  Ref out(_zx_py_pathmap_dict(map.get()));
  EXPECT_TRUE(zxpytest::equals(out.get(), "{'directmap': {'/a': '/b', '/c': '/d'}}"))
      << repr(out.get());

  auto empty = read(_zx_py_dict_pathmap, "{'directmap': {}}");
  ASSERT_TRUE(empty);
  // An empty direct map is accepted and gives a usable record, but it is written as {} and not as
  // {'directmap': {}}.
  EXPECT_TRUE(empty->is_empty());
  Ref none(_zx_py_pathmap_dict(empty.get()));
  EXPECT_TRUE(zxpytest::equals(none.get(), "{}")) << repr(none.get());
  Ref absent(_zx_py_pathmap_dict(nullptr));
  EXPECT_TRUE(zxpytest::equals(absent.get(), "{}"));

  // A direct map of the wrong type refuses the whole record, while a missing one is accepted.
  EXPECT_FALSE(read(_zx_py_dict_pathmap, "{'directmap': 5}"));
  EXPECT_TRUE(read(_zx_py_dict_pathmap, "{'other': 5}"));
}

TEST_F(RequestDictsTest, ConfigurationKeepsTheDictionaryOrder) {
  auto config = read(_zx_py_dict_config, "{'zeta': '1', 'alpha': '2', 'mid': None}");
  ASSERT_TRUE(config);
  EXPECT_EQ(text(config->option("zeta")), "1");
  EXPECT_EQ(text(config->option("mid")), "");
  Ref out(_zx_py_config_dict(config.get()));
  // The names are neither sorted nor grouped: 'zeta' stays ahead of 'alpha'. None is stored as
  // empty text and comes back as ''.
  EXPECT_EQ(repr(out.get()), "{'zeta': '1', 'alpha': '2', 'mid': ''}");
  Ref none(_zx_py_config_dict(nullptr));
  EXPECT_EQ(repr(none.get()), "{}");
}

TEST_F(RequestDictsTest, WorkerAndAdministrationOrders) {
  // '3x' gives action 3, because the digits at the front are used. The 4 among the filters is
  // skipped.
  auto order = read(_zx_py_dict_order,
                    "{'lock': 'nightly', 'action': '3x', 'filters': [{'name': 'host'}, 4]}");
  ASSERT_TRUE(order);
  EXPECT_EQ(text(order->lock()), "nightly");
  EXPECT_EQ(order->action(), 3);
  ASSERT_EQ(order->filters().length(), 1);
  EXPECT_EQ(text(order->filters().get(0)->name()), "host");

  auto admin = read(_zx_py_dict_admin_order,
                    "{'lock': 'l', 'method': 'add', 'username': 7, 'password': 'pw',"
                    " 'userlist': ['ann', 7, None], 'workers': 'ab',"
                    " 'config': {'main': {'k': 'v'}, 'skip': 5}}");
  ASSERT_TRUE(admin);
  EXPECT_EQ(text(admin->lock()), "l");
  EXPECT_EQ(text(admin->method()), "add");
  EXPECT_EQ(text(admin->username()), "7");
  EXPECT_EQ(text(admin->password()), "pw");
  // The password must carry the secure mark as well as the right text.
  EXPECT_TRUE(admin->password().secure());
  // Name lists keep a place for None as an empty string, unlike lists of filters or fields, which
  // drop what they cannot use.
  ASSERT_EQ(admin->userlist().length(), 3);
  EXPECT_EQ(text(*admin->userlist().get(0)), "ann");
  EXPECT_EQ(text(*admin->userlist().get(1)), "7");
  EXPECT_EQ(text(*admin->userlist().get(2)), "");
  ASSERT_EQ(admin->workers().length(), 2);  // a str is read one character at a time
  ASSERT_TRUE(admin->config().get("main"));
  EXPECT_EQ(text(admin->config().get("main")->option("k")), "v");
  // An entry that is not a dictionary gets no configuration, and its neighbour 'main' is still
  // read.
  EXPECT_FALSE(admin->config().get("skip"));
  EXPECT_EQ(admin->value(), 0);
}

TEST_F(RequestDictsTest, QueryAndItsWholeDictionaryTest) {
  auto q = read(_zx_py_dict_query,
                "{'fields': [{'value': 'id'}, {'value': 'name'}], 'filters': [{'name': 'user',"
                " 'fields': [{'value': 'ann'}]}], 'limit': 5}");
  ASSERT_TRUE(q);
  ASSERT_EQ(q->fields().length(), 2);
  EXPECT_EQ(text(q->fields().get(1)->value()), "name");
  ASSERT_EQ(q->filters().length(), 1);
  EXPECT_EQ(q->limit(), 0);  // the query methods set limit and order themselves

  // The parsing form wants at least one of the two keys to hold something it can go through. The
  // number 5 does not count by itself, but an empty 'filters' beside it is enough, and so is a
  // plain string.
  EXPECT_FALSE(read(_zx_py_parse_query, "{'fields': 5}"));
  EXPECT_FALSE(read(_zx_py_parse_query, "{}"));
  EXPECT_FALSE(read(_zx_py_parse_query, "[{'fields': []}]"));
  EXPECT_TRUE(read(_zx_py_parse_query, "{'fields': 5, 'filters': []}"));
  EXPECT_TRUE(read(_zx_py_parse_query, "{'fields': 'ab'}"));
}

TEST_F(RequestDictsTest, CommandKeysInTableOrder) {
  // An empty dictionary is a valid command, and two of its flags start at 1. The zeros passed
  // further down must therefore override them and not be taken as missing.
  auto c = read(_zx_py_dict_command, "{}");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->restrictions(), 1);
  EXPECT_EQ(c->background(), 1);
  EXPECT_EQ(c->limit(), 0);
  EXPECT_EQ(c->action(), 0);

  // A string is read one character at a time, so '123' means jobs 1, 2 and 3. A single job has to
  // be put in a list.
  auto chars = read(_zx_py_dict_command, "{'jobids': '123'}");
  ASSERT_EQ(chars->jobids().length(), 3);
  EXPECT_EQ(chars->jobids().get(2)->id(), 3);

  // In '124.2' the part after the dot becomes the subjob, while a plain number sets only the job.
  auto ids = read(_zx_py_dict_command,
                  "{'jobids': [123, '124.2'], 'workids': ['12:frame5'], 'groups': ['g', 5],"
                  " 'restrictions': 0, 'background': 0, 'limit': '10', 'action': 207}");
  ASSERT_EQ(ids->jobids().length(), 2);
  EXPECT_EQ(ids->jobids().get(0)->id(), 123);
  EXPECT_EQ(ids->jobids().get(1)->id(), 124);
  EXPECT_EQ(ids->jobids().get(1)->subid(), 2);
  ASSERT_EQ(ids->workids().length(), 1);
  EXPECT_EQ(text(ids->workids().get(0)->value()), "12:frame5");
  ASSERT_EQ(ids->groups().length(), 2);
  EXPECT_EQ(text(*ids->groups().get(1)), "5");
  EXPECT_EQ(ids->restrictions(), 0);
  EXPECT_EQ(ids->background(), 0);
  EXPECT_EQ(ids->limit(), 10);
  EXPECT_EQ(ids->action(), 207);
}

TEST_F(RequestDictsTest, WholeCommandDictionaryNeedsAFlagOrAList) {
  // For 'limit' and 'background' being present is enough, even with 0 or None. A list key must
  // hold something that can be gone through, so 'groups': [] passes and 'filters': 5 does not. The
  // bare string is refused although it spells the name of a key.
  const std::pair<const char*, bool> cases[] = {
      {"{'limit': 0}", true},    {"{'background': None}", true}, {"{}", false},
      {"{'filters': 5}", false}, {"{'groups': []}", true},       {"{'jobids': '12'}", true},
      {"{'other': 1}", false},   {"'restrictions'", false},
  };
  for (const auto& [expr, whole] : cases)
    EXPECT_EQ(static_cast<bool>(read(_zx_py_parse_command, expr)), whole) << expr;
}

}  // namespace
