#include <QApplication>

#include "logging/LogManager.h"
#include "version/Version.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationVersion(version::applicationVersion);
  logging::LogManager::me();
  return 0;
}
