/*
 * Runs a throw-away PostgreSQL server for the tests of one process. The first get() makes a
 * temporary folder, starts a watcher process for it, initialises a cluster with a random owner
 * password, starts the server on a loopback port and loads the SQL files; later calls return the
 * same cluster, or null with reason() telling why. SQL goes through the psql program, and the
 * helpers report by string: empty for success, otherwise the error text, except query(), which
 * returns rows. The watcher reads a pipe held open by this process, so the server and folder go
 * away when the process ends, however it ends.
 */
#include "PostgresCluster.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <cstdlib>

namespace kilntest {

namespace {

QString binFolder() {
  const QString chosen = qEnvironmentVariable("KILN_POSTGRES_BIN");
  return chosen.isEmpty() ? QStringLiteral("/usr/lib/postgresql/15/bin") : chosen;
}

QString bin(const QString& name) {
  return binFolder() + QLatin1Char('/') + name;
}

bool asRoot() {
  return geteuid() == 0;
}

// The server refuses root: as root, its programs run as "postgres" through runuser. They return
// to their working folder, which must be one that account can enter (a checkout in root's home is
// not).
QProcess* serverTool(const QString& name, const QStringList& arguments) {
  // The caller owns the process, which is not started yet; finish() takes it over and deletes it.
  auto* process = new QProcess;
  process->setProcessChannelMode(QProcess::MergedChannels);
  process->setWorkingDirectory(QDir::rootPath());
  if (asRoot()) {
    process->setProgram(QStringLiteral("/usr/sbin/runuser"));
    // The "--" ends runuser's own options, so that flags such as -D reach the tool.
    process->setArguments(QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                      QStringLiteral("--"), bin(name)} +
                          arguments);
  } else {
    process->setProgram(bin(name));
    process->setArguments(arguments);
  }
  return process;
}

// Output of a finished tool, empty when it succeeded.
QString finish(QProcess* process, int timeoutMs = 60000) {
  std::unique_ptr<QProcess> owned(process);
  process->start();
  // Also false when the program could not be started at all; the kill then has nothing to do.
  if (!process->waitForFinished(timeoutMs)) {
    process->kill();
    process->waitForFinished();
    return QStringLiteral("%1 did not finish: %2")
        .arg(process->program(), QString::fromLocal8Bit(process->readAll()));
  }
  if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0) return {};
  return QStringLiteral("%1 %2 failed: %3")
      .arg(process->program(), process->arguments().join(QLatin1Char(' ')),
           QString::fromLocal8Bit(process->readAll()));
}

// Binding to port 0 lets the kernel choose a free port, which getsockname then reads back. The
// socket is closed before the server binds, so another process can take the port in between;
// start() therefore tries more than once. Returns 0 on failure.
int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

// Does nothing unless run as root, since the server otherwise runs under the account that made the
// files. False when the account is missing or the change of owner fails.
bool giveToServerAccount(const QString& path) {
  if (!asRoot()) return true;
  const passwd* account = getpwnam("postgres");
  return account &&
         chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) == 0;
}

struct State {
  PostgresCluster* cluster = nullptr;
  QString reason;
  // Tells "not attempted yet" from "failed", both of which leave cluster null: a failed start is
  // not repeated for each test.
  bool tried = false;
  int watcherPipe = -1;
  pid_t watcher = -1;
};

State& state() {
  static State made;
  return made;
}

// Closing the pipe (at exit, or by the kernel when the process dies) makes the watcher stop
// the server and remove the folder; waiting for it keeps the next test binary's ports free.
void stopAtExit() {
  State& s = state();
  if (s.watcherPipe < 0) return;
  // The close must come before the wait: the watcher's cat ends only once the write end is closed,
  // so the other order would hang.
  close(s.watcherPipe);
  s.watcherPipe = -1;
  int status = 0;
  waitpid(s.watcher, &status, 0);
}

// A process of its own session (a killed test binary's group does not take it along) that
// waits for the end of the pipe, then stops the server at once (from a folder the server's
// account can enter) and removes the folder. The
// arguments reach the shell as values, never as part of its script.
bool startWatcher(const QString& folder, QString* error) {
  int ends[2];
  // Close-on-exec keeps the write end out of the server and other programs started later. A copy
  // held by the server would keep the pipe open, and the watcher would wait for good.
  if (pipe2(ends, O_CLOEXEC) != 0) {
    *error = QStringLiteral("pipe failed");
    return false;
  }
  // All strings are built before the fork: in a child forked from a process with threads,
  // allocating memory could block on a lock that no thread is left to release.
  const QByteArray runuser = asRoot() ? QByteArrayLiteral("/usr/sbin/runuser") : QByteArray();
  const QByteArray pgCtl = QFile::encodeName(bin(QStringLiteral("pg_ctl")));
  const QByteArray data = QFile::encodeName(folder + QStringLiteral("/data"));
  const QByteArray top = QFile::encodeName(folder);
  const char* script =
      "cat >/dev/null; cd /; "
      "if [ -n \"$1\" ]; then \"$1\" -u postgres -- \"$2\" -D \"$3\" -m immediate stop; "
      "else \"$2\" -D \"$3\" -m immediate stop; fi >/dev/null 2>&1; rm -rf \"$4\"";
  // The word after the script becomes $0, so runuser is $1 (empty when not root, which picks the
  // else branch), pg_ctl $2, the data folder $3 and the whole folder $4.
  const char* argv[] = {"/bin/sh",
                        "-c",
                        script,
                        "sh",
                        runuser.constData(),
                        pgCtl.constData(),
                        data.constData(),
                        top.constData(),
                        nullptr};
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    *error = QStringLiteral("fork failed");
    return false;
  }
  if (child == 0) {
    setsid();
    // The copy on descriptor 0 does not inherit close-on-exec, so cat can read it after the exec,
    // while both original ends close.
    dup2(ends[0], 0);
    execv("/bin/sh", const_cast<char* const*>(argv));
    // Reached only when the exec fails; _exit skips the exit handlers and stream buffers copied
    // from the parent.
    _exit(127);
  }
  close(ends[0]);
  state().watcherPipe = ends[1];
  state().watcher = child;
  std::atexit(stopAtExit);
  return true;
}

QString sqlFile(const QString& name) {
  return QStringLiteral(KILN_SOURCE_SQL_DIR "/%1").arg(name);
}

}  // namespace

bool PostgresCluster::installed() {
  for (const char* tool : {"initdb", "pg_ctl", "postgres", "psql"})
    if (!QFileInfo(bin(QString::fromLatin1(tool))).isExecutable()) return false;
  return true;
}

PostgresCluster* PostgresCluster::get() {
  State& s = state();
  if (!s.tried) {
    s.tried = true;
    if (!installed()) {
      s.reason =
          QStringLiteral("PostgreSQL server binaries not found in %1 (set KILN_POSTGRES_BIN)")
              .arg(binFolder());
    } else {
      // A successful cluster is kept until the process ends. After a failed start the object goes,
      // but the watcher's pipe stays in State, so the folder is still removed at exit.
      auto* cluster = new PostgresCluster;
      if (cluster->start(&s.reason))
        s.cluster = cluster;
      else
        delete cluster;
    }
  }
  return s.cluster;
}

QString PostgresCluster::reason() {
  return state().reason;
}

bool PostgresCluster::start(QString* error) {
  // As root, the system's temporary folder: root's own TMPDIR may be closed to the server's
  // account.
  const QString temp = asRoot() ? QStringLiteral("/tmp") : QDir::tempPath();
  // mkdtemp replaces the six X in this buffer, so the folder's real name is read back from it. It
  // makes the folder accessible to its owner only.
  QByteArray pattern = QFile::encodeName(temp + QStringLiteral("/kiln-pg-XXXXXX"));
  if (!mkdtemp(pattern.data())) {
    *error = QStringLiteral("cannot make a temporary folder");
    return false;
  }
  _folder = QFile::decodeName(pattern);
  // Comes before any server program runs, so that a failure in a later step still gets cleaned up.
  if (!startWatcher(_folder, error)) return false;

  QString password;
  // Four 64-bit numbers in base 36 give at most 4 x 13 = 52 digits and lower-case letters, with
  // nothing that needs quoting.
  for (int i = 0; i < 4; ++i)
    password += QString::number(QRandomGenerator::system()->generate64(), 36);
  _ownerPassword = password;
  const QString passwordFile = _folder + QStringLiteral("/owner.pw");
  {
    // The block closes the file, and so flushes it, before initdb reads it.
    QFile file(passwordFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(password.toUtf8() + '\n') < 0) {
      *error = QStringLiteral("cannot write %1").arg(passwordFile);
      return false;
    }
  }
  chmod(QFile::encodeName(passwordFile).constData(), 0600);
  // As root, initdb runs as the other account, which must enter the folder, create the data folder
  // in it and read the password.
  if (!giveToServerAccount(_folder) || !giveToServerAccount(passwordFile)) {
    *error = QStringLiteral("no account \"postgres\" to run the server as");
    return false;
  }

  const QString data = _folder + QStringLiteral("/data");
  *error = finish(serverTool(
      QStringLiteral("initdb"),
      {QStringLiteral("-D"), data, QStringLiteral("-U"), ownerName(),
       QStringLiteral("--pwfile=") + passwordFile, QStringLiteral("--auth=scram-sha-256"),
       QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
       QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")}));
  if (!error->isEmpty()) return false;

  // Fast and throw-away: no durability, few resources, loopback only, the socket in our folder.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Each attempt takes a new port and rewrites the whole file. The server reads
    // postgresql.auto.conf after postgresql.conf, so these values win. Truncating the file initdb
    // made keeps its owner.
    _port = freePort();
    {
      QFile conf(data + QStringLiteral("/postgresql.auto.conf"));
      if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("cannot write the server configuration");
        return false;
      }
      conf.write(QStringLiteral("listen_addresses = '127.0.0.1'\n"
                                "port = %1\n"
                                "unix_socket_directories = '%2'\n"
                                "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
                                "shared_buffers = 16MB\nmax_connections = 40\n"
                                "max_wal_senders = 0\nwal_level = minimal\n"
                                "log_min_messages = warning\n")
                     .arg(_port)
                     .arg(_folder)
                     .toUtf8());
    }
    *error =
        finish(serverTool(QStringLiteral("pg_ctl"),
                          {QStringLiteral("-D"), data, QStringLiteral("-l"),
                           _folder + QStringLiteral("/server.log"), QStringLiteral("-w"),
                           QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")}));
    if (error->isEmpty()) break;
  }
  if (!error->isEmpty()) {
    // pg_ctl mostly says just that the start failed; the server's own reason is in its log.
    QFile log(_folder + QStringLiteral("/server.log"));
    if (log.open(QIODevice::ReadOnly)) *error += QString::fromLocal8Bit(log.readAll());
    return false;
  }

  *error = psql({QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-c"),
                 QStringLiteral("create database ebz")},
                {});
  // Loaded in this order into database(), the default of psql(); after the first error the rest is
  // skipped.
  for (const char* file : {"prefs.sql", "kiln.sql"})
    if (error->isEmpty())
      *error = psql({QStringLiteral("-f"), sqlFile(QString::fromLatin1(file))}, {});
  return error->isEmpty();
}

QString PostgresCluster::psql(const QStringList& arguments, const QString& input,
                              QString* output) const {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PGPASSWORD"), _ownerPassword);
  // A service or password file from the user's environment must not redirect or alter the
  // connection.
  environment.remove(QStringLiteral("PGSERVICE"));
  environment.remove(QStringLiteral("PGPASSFILE"));
  process.setProcessEnvironment(environment);
  // -X skips the user's psqlrc. ON_ERROR_STOP makes a script end with a failing exit code at its
  // first SQL error; without it psql would go on and exit with 0.
  QStringList all{QStringLiteral("-X"), QStringLiteral("-q"),
                  QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                  QStringLiteral("-h"), host(),
                  QStringLiteral("-p"), QString::number(_port),
                  QStringLiteral("-U"), ownerName()};
  if (!arguments.contains(QStringLiteral("-d"))) all << QStringLiteral("-d") << database();
  process.start(bin(QStringLiteral("psql")), all + arguments);
  if (!input.isEmpty()) process.write(input.toUtf8());
  // psql reads standard input to its end when given neither -c nor -f, so it would wait until the
  // time-out if this stayed open.
  process.closeWriteChannel();
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return QStringLiteral("psql did not finish");
  }
  const QString printed = QString::fromLocal8Bit(process.readAll());
  // On failure the caller's output is left untouched and the printed text is returned as the
  // error.
  if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
    if (output) *output = printed;
    return {};
  }
  return printed.isEmpty() ? QStringLiteral("psql failed") : printed;
}

QString PostgresCluster::run(const QString& sql) const {
  return psql({}, sql);
}

// Unaligned, rows only: "select 1, 2" gives "1|2", and further rows follow on new lines. An error
// comes back in the same string, marked by its prefix.
QString PostgresCluster::query(const QString& sql) const {
  QString rows;
  const QString error =
      psql({QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-c"), sql}, {}, &rows);
  return error.isEmpty() ? rows.trimmed() : QStringLiteral("ERROR: ") + error;
}

// Replaces a role of the same name. The script goes through standard input because psql does not
// expand variables in a -c command. A name such as a"b becomes "a""b".
QString PostgresCluster::createRole(const QString& name, const QString& password,
                                    bool admin) const {
  // psql's variables quote the name and the password: nothing in them is read as SQL.
  return psql({QStringLiteral("-v"), QStringLiteral("name=") + name, QStringLiteral("-v"),
               QStringLiteral("password=") + password},
              QStringLiteral("drop role if exists :\"name\";\n"
                             "create role :\"name\" login password :'password'%1;\n")
                  .arg(admin ? QStringLiteral(" in role prefs_admin") : QString()));
}

// The cascade also drops whatever depends on the schema. Only prefs.sql is loaded again, and not
// at all if the drop failed.
QString PostgresCluster::resetPreferences() const {
  const QString dropped = run(QStringLiteral("drop schema if exists prefs cascade;"));
  if (!dropped.isEmpty()) return dropped;
  return psql({QStringLiteral("-f"), sqlFile(QStringLiteral("prefs.sql"))}, {});
}

}  // namespace kilntest
