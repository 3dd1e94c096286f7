#include <gtest/gtest.h>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

#include "type/ValueTypes.h"
#include "util/PythonContext.h"
#include "util/StoredText.h"
#include "util/python/PythonQt.h"

namespace {

// Converters read Python literals on pool threads while the GUI thread runs snippets: each
// entry point takes the interpreter lock, so neither waits for ever on the other.
TEST(PythonThreads, PoolConvertersAndGuiSnippetsRunTogether) {
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  const auto convert = [&](int worker) {
    int rounds = 0;
    while (!stop || rounds < 50) {
      const QString key = QStringLiteral("k%1_%2").arg(worker).arg(rounds);
      const QVariantMap map =
          util::stringToVariant(QStringLiteral("QVariantMap"),
                                QStringLiteral("{\"%1\":true, \"p\":\"C:\\x\"}").arg(key))
              .toMap();
      const auto table =
          util::stringToVariant(QStringLiteral("table"), QStringLiteral("[[\"%1\"]]").arg(key))
              .value<type::Table>();
      if (map != QVariantMap{{key, true}, {"p", QStringLiteral("C:\\x")}} ||
          table != type::Table{{key}})
        ++wrong;
      ++rounds;
    }
    return rounds;
  };
  QThreadPool pool;
  pool.setMaxThreadCount(2);
  QFuture<int> first = QtConcurrent::run(&pool, convert, 1);
  QFuture<int> second = QtConcurrent::run(&pool, convert, 2);
  context.evalScript(QStringLiteral("total = 0"));
  for (int i = 0; i < 200; ++i)
    context.evalScript(
        QStringLiteral("total += sum(range(%1))\nimport time\ntime.sleep(0)").arg(i));
  stop = true;
  EXPECT_GE(first.result(), 50);
  EXPECT_GE(second.result(), 50);
  EXPECT_EQ(wrong, 0);
  int expected = 0;
  for (int i = 0; i < 200; ++i) expected += i * (i - 1) / 2;
  EXPECT_EQ(context.getVariable(QStringLiteral("total")), QVariant(expected));
  EXPECT_FALSE(PythonQt::self()->hadError());
}

// Python code that runs for a while and gives the lock up (sleep) lets a pool thread in.
TEST(PythonThreads, LongSnippetLetsAPoolConverterIn) {
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  context.addVariable(QStringLiteral("done"), false);
  context.evalScript(QStringLiteral("import threading\nflag = threading.Event()"));
  const PythonQtObjectPtr flag =
      context.getVariable(QStringLiteral("flag")).value<PythonQtObjectPtr>();
  QFuture<void> converter = QtConcurrent::run([flag] {
    util::stringToVariant(QStringLiteral("StringMap"), QStringLiteral("{\"a\":\"b\"}"));
    flag.call(QStringLiteral("set"));
  });
  // Waits (releasing the lock inside wait) until the pool thread has converted.
  EXPECT_EQ(context.evalScript(QStringLiteral("flag.wait(30)"), PythonQtObjectPtr::evalInput),
            QVariant(true));
  converter.waitForFinished();
}

}  // namespace
