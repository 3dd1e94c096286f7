#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>

// The farm database, read only: which instances run on which worker, without asking the
// supervisor.
namespace farm {

class KilnDB {
 public:
  // The process-wide connection, made on first use with the supervisor address of that moment;
  // destroyed with the Qt application object, made again by the next call after a reset. Use it
  // only on the thread that made it.
  static std::shared_ptr<KilnDB>& me();
  ~KilnDB();
  KilnDB(const KilnDB&) = delete;
  KilnDB& operator=(const KilnDB&) = delete;

  // "12.0, 12.1": job and instance of every running instance on the worker of that address
  // value; empty when there is none or the database cannot be reached.
  void getSubJobsForWorker(int address, QString& runningJobs);
  // The same for a whole load of workers, keyed by address value, in one query per thousand
  // addresses: a load of thousands of workers must not cost thousands of round trips.
  QHash<int, QString> getSubJobsForWorkers(const QList<int>& addresses);
  // Whether the connection is open; asking makes no attempt to open it.
  bool isOpen() const { return _connection.isOpen(); }

  // How a retry waits; tests make it instant. The default sleeps, ending early when the
  // application is shutting down.
  using Wait = std::function<void(int milliseconds)>;
  static void setWait(Wait wait);

 private:
  KilnDB();
  void openConnection();
  bool usable();

  QSqlDatabase _connection;
  QThread* _thread;
  int _attempts;
};

}  // namespace farm
