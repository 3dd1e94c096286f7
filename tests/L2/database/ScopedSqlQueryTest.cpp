// Statements of the central store against a real PostgreSQL server: binding, one opening per
// held operation, and what a refused statement or an unreachable server does.

#include <gtest/gtest.h>

#include <QSqlDatabase>

#include "AssertionText.h"
#include "NoPreferenceStore.h"
#include "PreferenceDatabase.h"
#include "RecordingLogger.h"
#include "config/IPreferenceStore.h"
#include "config/InternalConfigManager.h"
#include "database/ScopedSqlQuery.h"
#include "exception/AssertionFailureError.h"

namespace {

using database::ScopedSqlQuery;
using kilntest::PostgresCluster;
using kilntest::PreferenceDatabase;

// Every statement gets this name with a line number, and the two open its warning or assertion
// text. The literals expected below, such as "ScopedSqlQueryTest.cpp (42)", must change with it.
const QString here = QStringLiteral("ScopedSqlQueryTest.cpp");

// A store that knows no preference: turning central preferences on then rebuilds the registry
// without registering general entries, and leaves them on.
using NoPreferences = kilntest::NoPreferenceStore;

// The fixture registers a pointer to its own member as the shared connection, so the registration
// must end before the fixture is destroyed.
class PgScopedSqlQueryTest : public testing::Test {
 protected:
  void SetUp() override {
    KILN_REQUIRE_POSTGRES();
    ASSERT_EQ(PreferenceDatabase::prepare(), "");
    config::IPreferenceStore::install([] { return std::make_shared<NoPreferences>(); });
    config::InternalConfigManager::overrideSupportsCentralizedPreferences(true);
    // Checked up front because the unreachable-server test expects this flag to go off, which
    // would prove nothing if it had never been on.
    ASSERT_TRUE(config::InternalConfigManager::supportsCentralizedPreferences());
    connect(PostgresCluster::get()->port());
  }
  // The order matters: unregister the pointer, close, then drop the handle by assigning an empty
  // one, because Qt warns that a connection is still in use if removeDatabase runs while a handle
  // remains. One test also calls this midway, so it runs twice there.
  void TearDown() override {
    ScopedSqlQuery::registerDatabase(nullptr);
    _connection.close();
    _connection = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("ScopedTest"));
    config::IPreferenceStore::install({});
  }

  // Only configures and registers the connection; it opens when a ScopedSqlQuery needs it.
  void connect(int port) {
    _connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("ScopedTest"));
    _connection.setHostName(QStringLiteral("127.0.0.1"));
    _connection.setPort(port);
    _connection.setDatabaseName(QStringLiteral("ebz"));
    _connection.setUserName(QStringLiteral("prefs"));
    _connection.setPassword(PreferenceDatabase::password());
    // Bounds the wait for a server that does not answer, in seconds.
    _connection.setConnectOptions(QStringLiteral("connect_timeout=2"));
    ScopedSqlQuery::registerDatabase(&_connection);
  }

  QSqlDatabase _connection;
};

TEST_F(PgScopedSqlQueryTest, ValuesAreBoundNotSpliced) {
  // Spliced into the insert, this text would close the literal and the value list, run the delete
  // and comment out the rest.
  const QString hostile = QStringLiteral("x'); delete from levels; --\"");
  {
    ScopedSqlQuery insert(
        QStringLiteral("insert into access_templates (name, access) values (?, ?)"), here, __LINE__,
        {hostile, 7});
    ASSERT_TRUE(insert.ok());
  }
  ScopedSqlQuery rows(QStringLiteral("select name, access from access_templates where name = ?"),
                      here, __LINE__, {hostile});
  ASSERT_TRUE(rows.next());
  EXPECT_EQ(rows.value("name").toString(), hostile);
  EXPECT_EQ(rows.value("access").toInt(), 7);
  EXPECT_FALSE(rows.next());
  // The three levels are still there, so the delete inside the value never ran.
  EXPECT_EQ(PostgresCluster::get()->query(QStringLiteral("select count(*) from prefs.levels")),
            "3");
}

TEST_F(PgScopedSqlQueryTest, ConnectionIsOpenWhileAStatementLivesAndSetsTheSearchPath) {
  // The count runs on across tests, so only differences from this value are compared.
  const qint64 before = ScopedSqlQuery::openingCount();
  {
    // An empty statement serves as a holder: the connection stays open until this scope ends, and
    // the two queries inside share its single opening.
    ScopedSqlQuery hold(QString(), here, __LINE__);
    EXPECT_TRUE(_connection.isOpen());
    for (int i = 0; i < 2; ++i) {
      // Unqualified names reach the prefs schema.
      ScopedSqlQuery rows(QStringLiteral("select name from levels order by level_order"), here,
                          __LINE__);
      ASSERT_TRUE(rows.next());
      EXPECT_EQ(rows.value("name").toString(), "Factory Defaults");
    }
  }
  EXPECT_FALSE(_connection.isOpen());
  EXPECT_EQ(ScopedSqlQuery::openingCount() - before, 1);
  // Each temporary dies at its semicolon with nothing else holding the connection, so each pass
  // opens it anew: 1 + 2 = 3.
  for (int i = 0; i < 2; ++i) ScopedSqlQuery(QStringLiteral("select 1"), here, __LINE__);
  EXPECT_EQ(ScopedSqlQuery::openingCount() - before, 3);
  EXPECT_FALSE(_connection.isOpen());
}

// Only that statement fails: central preferences stay on, and the operation that holds the
// connection goes on with its next statement.
TEST_F(PgScopedSqlQueryTest, RefusedStatementWarnsAndFailsAlone) {
  kilntest::RecordingLog log({config::constants::logLevelWarning});
  ScopedSqlQuery hold(QString(), here, __LINE__);
  {
    // A level of this name already exists, so the server refuses the row. The fixed 42 stands in
    // for __LINE__ so that the message can be matched exactly.
    ScopedSqlQuery refused(QStringLiteral("insert into levels (name, level_order) values (?, ?)"),
                           here, 42, {QStringLiteral("Factory Defaults"), 99});
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.next());
  }
  EXPECT_TRUE(config::InternalConfigManager::supportsCentralizedPreferences());
  const QStringList messages = log->messages();
  // Calling next() on the failed statement adds no second warning.
  ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
  EXPECT_TRUE(messages.first().startsWith("ScopedSqlQueryTest.cpp (42)\n\tDatabase error: "))
      << messages.first().toStdString();
  // The statement is logged with its placeholders, not with the bound values.
  EXPECT_TRUE(
      messages.first().endsWith("\n\n\tinsert into levels (name, level_order) values (?, ?)"));
  ScopedSqlQuery after(
      QStringLiteral("select name from levels where level_order > ? order by level_order"), here,
      __LINE__, {15});
  EXPECT_TRUE(after.ok());
  ASSERT_TRUE(after.next());
  EXPECT_EQ(after.value("name").toString(), "Studio Defaults");
}

TEST_F(PgScopedSqlQueryTest, UnreachableServerSwitchesOffWithoutStatementError) {
  // Drops the working connection that SetUp made. This also uninstalls the preference store, so it
  // is installed again before the query can switch central preferences off.
  TearDown();
  config::IPreferenceStore::install([] { return std::make_shared<NoPreferences>(); });
  // Port 1 is used unless the cluster itself has it, then port 2.
  connect(PostgresCluster::get()->port() == 1 ? 2 : 1);  // nothing listens there
  kilntest::RecordingLog log({config::constants::logLevelWarning});
  ScopedSqlQuery rows(QStringLiteral("select name from levels"), here, __LINE__);
  EXPECT_FALSE(rows.next());
  EXPECT_FALSE(config::InternalConfigManager::supportsCentralizedPreferences());
  const QStringList messages = log->messages();
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.first().startsWith("Database returned error '"))
      << messages.first().toStdString();
  // That prefix belongs to refused statements; its absence shows that the failed opening is
  // reported alone.
  EXPECT_FALSE(messages.join('\n').contains("Database error:"));
  EXPECT_FALSE(messages.join('\n').contains(PreferenceDatabase::password()));
}

// Needs no server, so it stays outside the fixture, and it clears the registration itself rather
// than rely on earlier tests.
TEST(ScopedSqlQueryTest, StatementWithoutRegisteredConnectionFails) {
  ScopedSqlQuery::registerDatabase(nullptr);
  EXPECT_EQ(
      kilntest::assertionText([] { ScopedSqlQuery rows(QStringLiteral("select 1"), here, 7); }),
      "ScopedSqlQueryTest.cpp (7)\n\tDatabase not initialized:\t'select 1'");
}

}  // namespace
