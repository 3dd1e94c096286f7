// The program's start-up against the simulated farm, one case per child process: the farm runs
// in the child, a driver started with the application object answers the dialogs the way the
// case says and writes down what it saw, and the parent checks the exit code and that record.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <iostream>
#include <vector>

#pragma push_macro("slots")
#undef slots
#include "Farm.h"
#include "FarmServer.h"
#include "ZxSeams.h"
#include "ZxTestPeer.h"
#pragma pop_macro("slots")

#include "PreferenceDatabase.h"
#include "QtPrinters.h"
#include "app/Startup.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "config/impl/MemoryConfig.h"
#include "exception/KilnUIError.h"
#include "farm/KilnDB.h"
#include "lib/SecurityManager.h"
#include "plugin/Argument.h"
#include "type/ValueTypes.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/SettingsView.h"
#include "ui/SubmissionView.h"
#include "ui/dialog/FatalErrorDialog.h"
#include "util/Username.h"

// The resource collection of the security database, outside any namespace as its symbol is.
static void initSecurityResources() {
  Q_INIT_RESOURCE(securityResources);
}

namespace {

namespace constants = config::constants;

// What the child's driver does; set in the child before the program starts.
struct Script {
  QString record;                // file the driver appends its observations to
  QString enterAddress;          // confirmed in "Supervisor not found"; empty: cancel
  QString windowAction;          // "quit" or "throw" once the main window shows
  bool openPreferences = false;  // Yes to "Cannot connect to supervisor"
};
Script script;

void note(const QString& line) {
  QFile file(script.record);
  if (file.open(QIODevice::Append)) file.write(line.toUtf8() + '\n');
}

void drive() {
  static bool windowSeen = false;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible()) continue;
    if (auto* input = qobject_cast<QInputDialog*>(widget)) {
      note(QStringLiteral("input: %1 [%2]").arg(input->windowTitle(), input->textValue()));
      if (script.enterAddress.isEmpty()) {
        input->reject();
      } else {
        input->setTextValue(script.enterAddress);
        input->accept();
      }
    } else if (auto* box = qobject_cast<QMessageBox*>(widget)) {
      note(QStringLiteral("box: %1").arg(box->windowTitle()));
      if (box->windowTitle() == QStringLiteral("Please restart the Kiln UI")) {
        const auto choice = config::ConfigManager::config(constants::configKilnOverrideSupervisor)
                                ->value()
                                .value<ChoiceValue>();
        note(QStringLiteral("override: %1 [%2]").arg(choice.first.join('|'), choice.second));
      }
      const bool yes = script.openPreferences &&
                       box->windowTitle() == QStringLiteral("Cannot connect to supervisor");
      QAbstractButton* answer = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
      answer ? answer->click() : box->accept();
    } else if (auto* settings = qobject_cast<ui::SettingsView*>(widget)) {
      note(QStringLiteral("preferences: %1")
               .arg(settings->tabWidget()->tabText(settings->tabWidget()->currentIndex())));
      settings->reject();
    } else if (auto* error = qobject_cast<ui::dialog::FatalErrorDialog*>(widget)) {
      // The error's own text is the line after the heading.
      note(QStringLiteral("error: %1").arg(error->details().section('\n', 1, 1).trimmed()));
      error->accept();
    } else if (auto* form = qobject_cast<ui::SubmissionView*>(widget)) {
      // As a user would, from the program's own event loop.
      QWidget* modal = QApplication::activeModalWidget();
      if ((modal && modal != form) || QThread::currentThread()->loopLevel() != 1) continue;
      const auto name =
          form->basicPages().value(QStringLiteral("Kiln Basics")).value(QStringLiteral("Job Name"));
      note(QStringLiteral("form: %1 [%2]")
               .arg(form->windowTitle(), name ? name->stringValue() : QString()));
      form->reject();
    } else if (auto* window = qobject_cast<ui::KilnUIMainWindow*>(widget)) {
      // Only from the program's own event loop, once start-up has shown all it shows.
      if (windowSeen || QApplication::activeModalWidget() ||
          QThread::currentThread()->loopLevel() != 1)
        continue;
      windowSeen = true;
      note(QStringLiteral("window"));
      if (script.windowAction == QStringLiteral("quit")) {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
      } else {
        QTimer::singleShot(
            0, window, [] { throw exception::KilnUIError(QStringLiteral("Thrown from a slot")); });
      }
    }
  }
}

void startDriver() {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, qApp, drive);
  timer->start(20);
}

struct Outcome {
  int code = -1;
  QStringList seen;
  QString log;
  QString output;  // standard output, when the case keeps it
};

struct Case {
  std::string version = "7.5-0";
  Script script;
  // Role-based security on, over a fresh copy of the shipped security database; with
  // addUnknownUsers false an unknown user is turned away.
  bool security = false;
  // Central preferences in the test cluster's database, connecting as its administrator role.
  bool centralPreferences = false;
  bool addUnknownUsers = true;
  bool withoutZx = false;
  bool withoutFarm = false;   // nothing answers at the supervisor's address
  QStringList options;        // on the command line after the program's name
  bool keepOutput = false;    // standard output into the outcome instead of the test's
  bool withoutForms = false;  // a resources folder whose plug-ins hold no submission forms
};

// The resources beside the program, but for the submission forms: links to all else.
QString resourcesWithoutForms(const QTemporaryDir& home) {
  const QString real =
      config::InternalConfigManager::config(constants::configInternalKilnResourcesPath);
  const QString copy = home.filePath(QStringLiteral("share-kiln"));
  QDir().mkpath(copy + QStringLiteral("/plugins"));
  const auto link = [](const QString& from, const QString& to, const QString& except) {
    for (const QString& name : QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
      if (name != except) QFile::link(from + '/' + name, to + '/' + name);
  };
  link(real, copy, QStringLiteral("plugins"));
  link(real + QStringLiteral("/plugins"), copy + QStringLiteral("/plugins"),
       QStringLiteral("submission"));
  return copy;
}

// Runs the program once with home as the user's home (settings and log file inside it).
Outcome runProgramIn(const QTemporaryDir& home, const Case& c) {
  Outcome outcome;
  QFile::remove(home.filePath(QStringLiteral("record.txt")));
  const QString record = home.filePath(QStringLiteral("record.txt"));
  const pid_t child = fork();
  if (child == 0) {
    alarm(60);  // a case that hangs ends as killed, not as a stuck suite
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("ZX_SUPERVISOR", "127.0.0.1");
    // No farm database answers here: its retries need not wait.
    farm::KilnDB::setWait([](int) {});
    farmsim::FarmOptions options;
    options.workers = 2;
    options.version = c.version;
    farmsim::ManualClock clock;
    farmsim::Farm farm(options, clock);
    farmsim::ServerOptions serverOptions;
    serverOptions.port = 0;
    serverOptions.subPort = 0;
    serverOptions.workerPort = 0;
    serverOptions.autoTick = false;
    farmsim::FarmServer server(farm, serverOptions);
    std::string error;
    if (c.withoutFarm) {
      zxseam::setPorts(zxtest::closedPort(), zxtest::closedPort(), zxtest::closedPort());
      // What an earlier answer of the supervisor left in this process.
      auto information =
          std::make_shared<config::impl::MemoryConfig>(constants::configKilnSupervisorInformation);
      config::ConfigManager::addConfig(information);
      information->setValue(QVariantMap{{QStringLiteral("version"), QStringLiteral("7.5-0")}},
                            false);
    } else {
      if (!server.start(error)) _exit(90);
      zxseam::setPorts(server.port(), server.subPort(), server.workerPort(0));
    }

    script = c.script;
    script.record = record;
    qAddPreRoutine(startDriver);
    auto& apiPath = config::ConfigManager::me()->config(constants::configKilnPythonApiPath);
    apiPath->setValue(c.withoutZx ? home.path() : QStringLiteral(KILN_ZXPY_DIR), true);
    if (c.centralPreferences) kilntest::PreferenceDatabase::useDatabaseAs(QStringLiteral("prefs"));
    if (c.security) {
      const QString database = home.filePath(QStringLiteral("securityLib.sqlite"));
      initSecurityResources();
      QFile::copy(QStringLiteral(":/data/securityLib.sqlite"), database);
      QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
      SecurityManager::setDatabaseFile(database);
      config::InternalConfigManager::overrideSupportsSecurity(true);
      // No variable may switch this entry, so it goes through the user's settings file.
      const auto settings = config::InternalConfigManager::settings();
      settings->setValue(constants::configSecAutomaticallyAddUnknownUsers.key, c.addUnknownUsers);
      settings->sync();
    }
    if (c.withoutForms)
      config::InternalConfigManager::setConfig(constants::configInternalKilnResourcesPath,
                                               resourcesWithoutForms(home));
    if (c.keepOutput) {
      const int output = ::open(home.filePath(QStringLiteral("output.txt")).toUtf8().constData(),
                                O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(output, STDOUT_FILENO);
    }
    std::vector<QByteArray> texts{QByteArrayLiteral("KilnUI")};
    for (const QString& option : c.options) texts.push_back(option.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const int code = app::startKilnUI(static_cast<int>(texts.size()), argv.data());
    server.stop();
    _exit(code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  QFile file(record);
  if (file.open(QIODevice::ReadOnly)) {
    outcome.seen = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  QFile log(home.filePath(constants::configInternalKilnUILogName));
  if (log.open(QIODevice::ReadOnly)) outcome.log = QString::fromUtf8(log.readAll());
  QFile output(home.filePath(QStringLiteral("output.txt")));
  if (output.open(QIODevice::ReadOnly)) outcome.output = QString::fromUtf8(output.readAll());
  return outcome;
}

Outcome runProgram(const Case& c) {
  QTemporaryDir home;
  return runProgramIn(home, c);
}

TEST(GuiStartup, EndsAsTheSupervisorVersionAndTheUserSay) {
  struct Row {
    const char* what;
    Case c;
    int code;
    QStringList seen;
  };
  const auto quitting = [](std::string version) {
    Case c;
    c.version = std::move(version);
    c.script.windowAction = QStringLiteral("quit");
    return c;
  };
  Case unknown = quitting("7.5-0");
  unknown.security = true;
  unknown.addUnknownUsers = false;
  Case thrown = quitting("7.5-0");
  thrown.script.windowAction = QStringLiteral("throw");
  Case cancel = quitting("8.1");
  const Row rows[] = {
      {"7.5-0 starts", quitting("7.5-0"), 0, {"window"}},
      {"7.4-9 is too old", quitting("7.4-9"), 1, {"box: Incompatible supervisor"}},
      {"7.10-0 is newer than 7.5", quitting("7.10-0"), 0, {"window"}},
      {"8.1 has no build suffix, cancelled", cancel, 1, {"input: Supervisor not found []"}},
      {"unknown user refused", unknown, 3, {"box: Unknown user"}},
      {"fatal error from a slot", thrown, 1, {"window", "error: Thrown from a slot"}},
  };
  for (const auto& row : rows) {
    const Outcome outcome = runProgram(row.c);
    if (outcome.code != row.code) std::cerr << outcome.log.toStdString();
    EXPECT_EQ(outcome.code, row.code) << row.what;
    EXPECT_EQ(outcome.seen, row.seen) << row.what;
  }
}

// Submit options open a form instead of the window; the program ends with it. What cannot open
// lists the forms (the build tree's samples), logs it as one ERROR and ends with 1, having run
// nothing that the option named.
TEST(GuiStartup, SubmitOptionsOpenAFormOrEndWithTheListOfForms) {
  QTemporaryDir files;
  const QString marker = files.filePath(QStringLiteral("ran"));
  const auto write = [&files](const char* name, const QByteArray& bytes) {
    QFile file(files.filePath(QString::fromLatin1(name)));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return file.fileName();
  };
  const QString saved = write(
      "saved.json", R"({"prototype": "cmdrange", "name": "saved", "package": {"range": "1-3"}})");
  const QString listed = write("list.json", R"([{"prototype": "cmdrange"}])");
  const QString broken = write("broken.json", R"({"prototype": )");
  const QString payload =
      write("payload.pkl", "cos\nsystem\n(S'touch " + marker.toUtf8() + "'\ntR.");
  const QString message = QStringLiteral(
      "Unable to load submission plugin.\n       Available submission plugins:\n\t"
      "\"Command-line (batch)\"\n\t\"Command-line (multi)\"\n\t\"Command-line (single)\"");
  const QStringList failed{QStringLiteral("box: Unable to submit")};
  struct Row {
    QStringList options;
    int code;
    QStringList seen;
  };
  const Row rows[] = {
      {{"-j", "Command-line (batch)"}, 0, {"form: Command-line (batch) []"}},
      {{"-d", "{'prototype': 'cmdrange', 'name': 'a   b'}"},
       0,
       {"form: Command-line (batch) [a b]"}},
      {{"-f", saved}, 0, {"form: Command-line (batch) [saved]"}},
      {{"-j", "command-line (batch)"}, 1, failed},
      {{"-d", "__import__('os').system('touch " + marker + "')"}, 1, failed},
      {{"-p", payload}, 1, failed},
      {{"-p", files.filePath("missing.pkl")}, 1, failed},
      {{"-f", listed}, 1, failed},
      {{"-f", broken}, 1, failed},
      {{"-d", "{'package': {'simpleCmdType': 'No Such Form'}}"}, 1, failed},
  };
  for (const Row& row : rows) {
    Case c;
    c.options = row.options;
    c.keepOutput = true;
    const Outcome outcome = runProgram(c);
    const std::string what = row.options.join(' ').toStdString();
    if (outcome.code != row.code) std::cerr << outcome.log.toStdString();
    EXPECT_EQ(outcome.code, row.code) << what;
    EXPECT_EQ(outcome.seen, row.seen) << what;
    // The log line and its message, whole.
    EXPECT_EQ(outcome.output.count(QStringLiteral("ERROR: ")), row.code == 0 ? 0 : 1)
        << what << "\n"
        << outcome.output.toStdString();
    if (row.code != 0) {
      EXPECT_TRUE(outcome.output.contains(QStringLiteral("ERROR: ") + message + '\n'))
          << what << "\n"
          << outcome.output.toStdString();
    }
  }
  EXPECT_FALSE(QFile::exists(marker));

  Case none;
  none.options = QStringList{"-j", "Command-line (batch)"};
  none.keepOutput = true;
  none.withoutForms = true;
  const Outcome outcome = runProgram(none);
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.seen, failed);
  EXPECT_TRUE(outcome.output.contains(
      QStringLiteral("ERROR: Unable to load submission plugin.\n       Available submission "
                     "plugins:\n\t\"\"\n")))
      << outcome.output.toStdString();
}

// A supervisor this process heard from before that no longer answers: the user is asked whether
// to open the preferences, and Yes opens them on the Kiln page before the window shows.
TEST(GuiStartup, AFailedConnectionOffersThePreferencesOnTheKilnPage) {
  for (const bool yes : {true, false}) {
    Case c;
    c.withoutFarm = true;
    c.script.windowAction = QStringLiteral("quit");
    c.script.openPreferences = yes;
    const Outcome outcome = runProgram(c);
    QStringList expected{QStringLiteral("box: Cannot connect to supervisor")};
    if (yes) expected << QStringLiteral("preferences: Kiln");
    expected << QStringLiteral("window");
    if (outcome.code != 0) std::cerr << outcome.log.toStdString();
    EXPECT_EQ(outcome.code, 0) << yes;
    EXPECT_EQ(outcome.seen, expected) << yes;
  }
}

// The program asks the security database it ships with, not an open stand-in.
TEST(GuiStartup, AnUnknownUserIsAddedToTheSecurityDatabaseWhenAllowed) {
  QTemporaryDir home;
  Case c;
  c.security = true;
  c.script.windowAction = QStringLiteral("quit");
  const Outcome outcome = runProgramIn(home, c);
  EXPECT_EQ(outcome.code, 0) << outcome.log.toStdString();
  EXPECT_EQ(outcome.seen, QStringList({"window"}));

  const QString connection = QStringLiteral("added-user-check");
  {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    database.setDatabaseName(home.filePath(QStringLiteral("securityLib.sqlite")));
    ASSERT_TRUE(database.open());
    QSqlQuery query(database);
    query.prepare(
        QStringLiteral("select count(*) from users join user_to_team_to_role on users.id = "
                       "user_to_team_to_role.user where username = ?"));
    query.addBindValue(util::username());
    ASSERT_TRUE(query.exec() && query.next());
    EXPECT_EQ(query.value(0).toInt(), 1);
  }
  QSqlDatabase::removeDatabase(connection);
}

// The entries the program makes at start-up reach the central store: their definitions appear,
// over a handful of connections.
TEST(GuiStartup, CentralEntriesAreMadeInThePreferenceDatabase) {
  KILN_REQUIRE_POSTGRES();
  ASSERT_EQ(kilntest::PreferenceDatabase::prepare(), "");
  const auto defined = [] {
    return kilntest::PostgresCluster::get()->query(
        QStringLiteral("select count(*) from prefs.preferences where key = 'UI_FONT_SIZE'"));
  };
  ASSERT_EQ(defined(), "0");
  Case c;
  c.centralPreferences = true;
  c.script.windowAction = QStringLiteral("quit");
  const auto sessions = [] {
    return kilntest::PostgresCluster::get()
        ->query(QStringLiteral("select sessions from pg_stat_database where datname = 'ebz'"))
        .toInt();
  };
  const int before = sessions();
  const Outcome outcome = runProgram(c);
  EXPECT_EQ(outcome.code, 0) << outcome.log.toStdString();
  EXPECT_EQ(outcome.seen, QStringList({"window"}));
  EXPECT_EQ(defined(), "1");
  // Building the registry holds one connection; opening one per entry made about 220.
  EXPECT_LT(sessions() - before, 40);
  EXPECT_FALSE(outcome.log.contains(QStringLiteral("Not using centralized preferences")))
      << outcome.log.toStdString();
}

TEST(GuiStartup, AnAddressEnteredTwiceIsRememberedOnce) {
  QTemporaryDir home;
  Case c;
  c.version = "8.1";
  c.script.enterAddress = QStringLiteral("sup2");
  const Outcome first = runProgramIn(home, c);
  EXPECT_EQ(first.code, 1);
  EXPECT_EQ(first.seen, QStringList({"input: Supervisor not found []",
                                     "box: Please restart the Kiln UI", "override: |sup2 [sup2]"}));

  // The next start goes to the override, which does not answer, and asks again.
  const Outcome second = runProgramIn(home, c);
  EXPECT_EQ(second.code, 1);
  EXPECT_EQ(second.seen,
            QStringList({"input: Supervisor not found [sup2]", "box: Please restart the Kiln UI",
                         "override: |sup2 [sup2]"}));
}

TEST(GuiStartup, WithoutTheFarmPackageTheUserIsToldAndTheWindowStays) {
  QTemporaryDir home;
  Case c;
  c.withoutZx = true;
  c.script.windowAction = QStringLiteral("quit");
  const Outcome outcome = runProgramIn(home, c);
  EXPECT_EQ(outcome.code, 0);
  ASSERT_EQ(outcome.seen.size(), 2);
  EXPECT_TRUE(outcome.seen[0].startsWith("error: Could not import the Kiln Python module 'zx'"))
      << outcome.seen[0].toStdString();
  EXPECT_EQ(outcome.seen[1], QStringLiteral("window"));
  EXPECT_TRUE(outcome.log.contains(
      QRegularExpression("VERBOSE +\\(main:150\\): Check for zx received No module named 'zx' "
                         "\\(ModuleNotFoundError\\)")))
      << outcome.log.toStdString();
  EXPECT_TRUE(
      outcome.log.contains(QRegularExpression("VERBOSE +\\(main:151\\): Search paths are:\n/")));
  // The farm package folder appears as the folder it is.
  EXPECT_TRUE(outcome.log.contains(QLatin1Char('\n') + home.path() + QLatin1Char('\n')));
  EXPECT_FALSE(outcome.log.contains(QStringLiteral("<farm package folder>")));
}

// Read as one decimal number, 7.10 would be 7.1 and a newer supervisor refused as too old.
TEST(GuiStartup, SupervisorVersionsCompareAsNumbers) {
  const std::tuple<const char*, int, int, bool> rows[] = {
      {"7.5-0", 7, 5, true},   {"7.4-9", 7, 4, false},
      {"7.10-0", 7, 10, true}, {"10.0-0", 10, 0, true},
      {"8.1", 0, 0, false},    {"6.99-1", 6, 99, false},
      {"x7.5-0", 0, 0, false}, {"99999999999.1-0", 0, 1, false},
  };
  for (const auto& [text, major, minor, supported] : rows) {
    const auto version = app::parseSupervisorVersion(QString::fromLatin1(text));
    EXPECT_EQ(version.major, major) << text;
    EXPECT_EQ(version.minor, minor) << text;
    EXPECT_EQ(app::isSupportedSupervisor(version), supported) << text;
  }
}

}  // namespace
