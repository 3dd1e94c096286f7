#pragma once

class QApplication;
class QSplashScreen;

namespace util {

// The start-up's connection to the supervisor: the configured override when one is set, else
// the supervisor the client finds, with its messages on the splash screen. Whether it failed.
bool configureSupervisor(const QApplication& application, QSplashScreen& splash);

}  // namespace util
