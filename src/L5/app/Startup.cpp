/*
 * Brings the application up from process start to the event loop. startKilnUI prepares what the
 * rest relies on (application object, fonts, stores, Python, loggers) and shows the splash screen;
 * run then checks the supervisor, loads preferences and plugins, builds the main window, checks
 * the user and enters the event loop. The steps depend on each other, so their order matters.
 * Refusals come back from run as exit codes, while exceptions thrown during startup reach the
 * handlers in startKilnUI, which show the error and end with 1.
 */
#include "app/Startup.h"

#include <QDir>
#include <QErrorMessage>
#include <QFontDatabase>
#include <QInputDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QRegularExpression>
#include <QSplashScreen>
#include <memory>

#include "app/KilnUIApplication.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/ISecurityStore.h"
#include "config/InternalConfigManager.h"
#include "exception/KilnUIError.h"
#include "exception/MakeShared.h"
#include "lib/PreferenceManager.h"
#include "lib/SecurityManager.h"
#include "logging/LogManager.h"
#include "logging/impl/FileLogger.h"
#include "platform/LocalTimeZone.h"
#include "platform/SystemInfo.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/SubmitByCommandArguments.h"
#include "plugin/integration/PythonClasses.h"
#include "type/MetaTypes.h"
#include "type/ValueTypes.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/dialog/FatalErrorDialog.h"
#include "ui/util/ScreenFit.h"
#include "util/ConfigureSupervisor.h"
#include "util/PasswordKey.h"
#include "util/PythonContext.h"
#include "util/Username.h"
#include "util/python/PythonQt.h"
#include "util/python/PythonQt_QtAll.h"
#include "version/Version.h"
#include "zxsettings.h"

namespace app {

namespace constants = config::constants;

namespace {

void splashMessage(QSplashScreen& splash, const QString& text) {
  splash.showMessage(text, Qt::AlignBottom, Qt::black);
  // No event loop is running yet, so the splash repaints only when events are processed by hand.
  QCoreApplication::processEvents();
}

// Registers the faces from the program's resources, so that the family setApplicationFont asks for
// need not be installed. The application object must exist by then.
void addFonts() {
  for (const char* face :
       {"Black", "BlackItalic", "Bold", "BoldItalic", "Italic", "Light", "LightItalic", "Medium",
        "MediumItalic", "Regular", "Thin", "ThinItalic"}) {
    QFontDatabase::addApplicationFont(
        QStringLiteral(":/resources/fonts/Roboto-%1.ttf").arg(QLatin1String(face)));
  }
}

// Starts from the current font, so only family and size change. It runs twice: with 9 points at
// the start, then with the configured size once preferences are loaded.
void setApplicationFont(int pointSize) {
  QFont font = QApplication::font();
  font.setFamily(QStringLiteral("Roboto"));
  font.setPointSize(pointSize);
  QApplication::setFont(font);
}

// Each level gets its own logger object, but all of them write to the same path. Levels are
// registered in upper case, so "Verbose" becomes "VERBOSE".
void addFileLoggers() {
  const QString path =
      config::InternalConfigManager::config(constants::configInternalKilnUILogPath);
  logging::LogManager::addLogger(QStringLiteral("CE_PERF_TESTS"),
                                 exception::makeShared<logging::impl::FileLogger>(path));
  for (const char* level : {"Verbose", "Warning", "Fatal", "Critical", "Info"}) {
    logging::LogManager::addLogger(QString::fromLatin1(level).toUpper(),
                                   exception::makeShared<logging::impl::FileLogger>(path));
  }
}

// Asks for another supervisor address and keeps it as the override. Always ends with 1.
int supervisorNotFound(QSplashScreen& splash) {
  // The splash stays on top of other windows, so it must go before a dialog is shown.
  splash.close();
  const auto entry = config::ConfigManager::config(constants::configKilnOverrideSupervisor);
  // The value pairs the list of known addresses (first) with the chosen one (second), which also
  // prefills the input.
  auto choice = entry->value().value<ChoiceValue>();
  bool confirmed = false;
  const QString address = QInputDialog::getText(
      nullptr, QStringLiteral("Supervisor not found"),
      QStringLiteral("The Kiln Supervisor was not found.\n\nYou can enter a new supervisor "
                     "address below or close the Kiln UI and try again later."),
      QLineEdit::Normal, choice.second, &confirmed);
  // Cancelling leaves the stored override as it was.
  if (confirmed) {
    // An address already in the list is only selected, not added again.
    if (!choice.first.contains(address)) choice.first.append(address);
    choice.second = address;
    entry->setValue(QVariant::fromValue(choice));
    QMessageBox::information(nullptr, QStringLiteral("Please restart the Kiln UI"),
                             QStringLiteral("The supervisor override is now set to %1. The Kiln "
                                            "UI will now close, please restart it to use the new "
                                            "supervisor.")
                                 .arg(address),
                             QMessageBox::Ok);
  }
  return 1;
}

int incompatibleSupervisor(QSplashScreen& splash) {
  splash.close();
  QMessageBox::critical(nullptr, QStringLiteral("Incompatible supervisor"),
                        QStringLiteral("KilnUI only works with supervisors version %1 and later.")
                            .arg(QString::number(constants::minimumSupportedSupervisorVersion)),
                        QMessageBox::Ok);
  return 1;
}

// The farm's package must import in the main context; without it most features fail, which the
// user is told without ending the application.
void probeFarmPackage() {
  auto context = util::getMainKilnPythonContext();
  // The three result variables are set before the import, so they can be read back whichever way
  // it ends. The placeholder entry in sys.path is replaced by the real folder in a copy used for
  // the log; sys.path itself stays unchanged. Only ImportError is caught.
  context.evalScript(
      QStringLiteral("has_api = False\n"
                     "exception_type = ''\n"
                     "message = ''\n"
                     "import sys\n"
                     "from _kiln import farm_package_folder\n"
                     "paths = [farm_package_folder() if p == '<farm package folder>' else p\n"
                     "         for p in sys.path]\n"
                     "try:\n"
                     "    import zx\n"
                     "    has_api = True\n"
                     "except ImportError as e:\n"
                     "    exception_type = e.__class__.__name__\n"
                     "    message = str(e)\n"));
  if (context.getVariable(QStringLiteral("has_api")).toBool()) return;
  const QString type = context.getVariable(QStringLiteral("exception_type")).toString();
  const QString message = context.getVariable(QStringLiteral("message")).toString();
  const QStringList paths = context.getVariable(QStringLiteral("paths")).toStringList();
  const QString file = QStringLiteral("../src/L5/app/main");
  logging::LogManager::log(QStringLiteral("Check for zx received %1 (%2)").arg(message, type), file,
                           150);
  logging::LogManager::log(QStringLiteral("Search paths are:\n%1").arg(paths.join('\n')), file,
                           151);
  exception::KilnUIError error(QStringLiteral(
      "Could not import the Kiln Python module 'zx', it is required for the Kiln UI to run "
      "correctly.\n\nIMPORTANT: The Kiln UI will not close, but the majority of features, such "
      "as context menus, will not work correctly."));
  // Marks the error as one the application survives, in line with the text shown.
  error.setIsFatal(false);
  ui::dialog::FatalErrorDialog dialog(error, nullptr);
  dialog.exec();
}

// Returns the process's exit code: 1 when the supervisor is missing or too old, 3 when an unknown
// user is blocked, otherwise the event loop's result. The window belongs to the caller, so that it
// can be destroyed there before an error is shown.
int run(KilnUIApplication& application, QSplashScreen& splash,
        std::unique_ptr<ui::KilnUIMainWindow>& window) {
  // A failed connection does not stop startup by itself; the version information below decides
  // that. The flag later shortens the timeout and brings up the offer to open the settings.
  const bool connectionFailed = util::configureSupervisor(application, splash);

  const QVariantMap information =
      config::ConfigManager::config(constants::configKilnSupervisorInformation)->value().toMap();
  if (!information.contains(QStringLiteral("version"))) return supervisorNotFound(splash);
  const SupervisorVersion version =
      parseSupervisorVersion(information.value(QStringLiteral("version")).toString());
  // Also catches a major number the parser left at 0, for example one with too many digits for an
  // int.
  if (version.major < 1) return supervisorNotFound(splash);
  if (!isSupportedSupervisor(version)) return incompatibleSupervisor(splash);

  splashMessage(splash, QStringLiteral("Loading preferences..."));
  config::ConfigManager::init();
  setApplicationFont(config::ConfigManager::config(constants::configUIFontSize)->value().toInt());
  config::InternalConfigManager::init();
  util::applyPasswordKey();

  const double timeoutSeconds =
      config::ConfigManager::config(constants::configKilnSupervisorTimeout)->value().toDouble();
  // With the connection known to have failed, the farm-specific setup should not wait the full
  // time for each request.
  if (connectionFailed) zxsettimeout(constants::supervisorTimeoutImmediate);
  config::ConfigManager::kilnSpecificInit();
  // Puts the configured timeout in force for the rest of the session, in milliseconds: 2.5 seconds
  // becomes 2500.
  zxsettimeout(static_cast<int>(timeoutSeconds * 1000.0));

  splashMessage(splash, QStringLiteral("Initializing embedded Python..."));
  splashMessage(splash, QStringLiteral("Loading menus and plugins..."));
  util::loadPythonFilesFromStandardDirectory(util::getMainKilnPythonContext(),
                                             QStringLiteral("python"));

  splashMessage(splash, QStringLiteral("Setting up logger..."));
  config::InternalConfigManager::setConfig(constants::configInternalKilnDefaultLogPath,
                                           platform::SystemInfo::defaultKilnLogPath());
  // The compiled-in bundles register themselves when the program loads.
  splashMessage(splash, QStringLiteral("Initializing resources..."));
  splashMessage(splash, QStringLiteral("Loading internal plugins..."));
  plugin::PluginManager::me()->addInternalPlugins();

  splashMessage(splash, QStringLiteral("Initializing and populating lists from supervisor..."));
  // The window is built and filled here but stays hidden until the user check has passed.
  window = std::make_unique<ui::KilnUIMainWindow>(nullptr);
  window->init();
  QCoreApplication::processEvents();

  const QString user = util::username();
  const auto security = config::ISecurityStore::instance();
  // An unknown user is either created on the spot or turned away, depending on the setting.
  if (!security->userExists(user)) {
    if (config::ConfigManager::config(constants::configSecAutomaticallyAddUnknownUsers)
            ->value()
            .toBool()) {
      security->createUser(user);
    } else {
      splash.close();
      QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Unknown user"),
                      QStringLiteral("Unknown user"), QMessageBox::Ok);
      box.setInformativeText(QStringLiteral(
          "Your Kiln system is configured to block unknown users from opening this "
          "application.\n\nPlease ask your administrator to add you to the system."));
      box.exec();
      return 3;
    }
  }

  splash.finish(window.get());
  // The question is asked only after a failed connection; answering No simply continues.
  if (connectionFailed &&
      QMessageBox::question(
          window.get(), QStringLiteral("Cannot connect to supervisor"),
          QStringLiteral("We are unable to connect to the Kiln supervisor at this time.\n\nPlease "
                         "check that your zx.conf file is pointing to the correct supervisor "
                         "address. You can also override the supervisor in the Kiln UI "
                         "preferences, would you like to open them now?"),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) == QMessageBox::Yes) {
    window->showSettings(constants::configKilnArea);
  }

  if (config::InternalConfigManager::runSubmitFromCommandLine()) {
    // Opens the form the command line names instead of the window, or ends the process.
    plugin::impl::submitByCommandArguments();
    QCoreApplication::processEvents();
  } else {
    window->showNormal();
    window->activateWindow();
    QCoreApplication::processEvents();
  }

  // Comes after the window or form is up, because a failed import only adds a dialog and startup
  // still goes on to the event loop.
  probeFarmPackage();
  return QApplication::exec();
}

}  // namespace

// Reads the leading "major.minor-" of a version: "7.5-2" gives 7 and 5. The hyphen is required, so
// "7.5" alone gives the default version, as does any other text that does not match.
SupervisorVersion parseSupervisorVersion(const QString& text) {
  static const QRegularExpression form(QStringLiteral("^(\\d+)\\.(\\d+)-.*$"));
  const auto match = form.match(text);
  if (!match.hasMatch()) return {};
  bool ok = false;
  SupervisorVersion version;
  version.major = match.captured(1).toInt(&ok);
  // The pattern admits digits only, so a conversion fails just when the number does not fit an
  // int.
  if (!ok) version.major = 0;
  version.minor = match.captured(2).toInt(&ok);
  if (!ok) version.minor = 0;
  return version;
}

bool isSupportedSupervisor(const SupervisorVersion& version) {
  // The minimum as (major, minor): 7.5.
  const int minimumMajor = static_cast<int>(constants::minimumSupportedSupervisorVersion);
  // Takes the first decimal as the minor number: (7.5 - 7) * 10 + 0.5 = 5.5, cut to 5. Adding 0.5
  // rounds, since a float such as 7.6 is held slightly low and would otherwise give 5 instead of
  // 6. A minimum with a minor number of 10 or more cannot be expressed this way.
  const int minimumMinor = static_cast<int>(
      (constants::minimumSupportedSupervisorVersion - static_cast<float>(minimumMajor)) * 10.0f +
      0.5f);
  // Compares the parts as whole numbers, not as a decimal: 7.10 passes because 10 >= 5, 8.0 passes
  // on its major number alone, and 7.4 fails.
  return version.major > minimumMajor ||
         (version.major == minimumMajor && version.minor >= minimumMinor);
}

int startKilnUI(int argc, char** argv) {
  platform::pinLocalTimeZone();
  // Qt keeps a reference to argc, which as a parameter here lives as long as the application
  // object. Fonts, pixmaps and widgets need that object; being declared first, it is destroyed
  // after the splash and the window.
  KilnUIApplication application(argc, argv);
  // Every window and dialog inside its screen, its buttons in reach, however small the screen.
  ui::fitWindowsWhenShown();
  addFonts();
  setApplicationFont(9);
  QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath());
  QCoreApplication::setApplicationName(constants::applicationName);
  QCoreApplication::setOrganizationName(constants::applicationOrganizationName);
  QCoreApplication::setOrganizationDomain(constants::applicationOrganizationDomain);
  QCoreApplication::setApplicationVersion(version::applicationVersion);

  QStringList arguments;
  // Qt has by now removed the options it recognises itself from argc and argv, so this list holds
  // what is left.
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromUtf8(argv[i]));
  config::InternalConfigManager::setArguments(arguments);
  // Before the first entry is made: central entries and privilege checks reach these stores.
  PreferenceManager::installAsConfigStore();
  SecurityManager::installAsSecurityStore();

  // PythonQt must be initialised before the Qt bindings and the application's own classes are
  // added to it.
  PythonQt::init();
  PythonQt_QtAll::init();
  type::registerMetaTypes();
  plugin::integration::addPythonClasses();
  addFileLoggers();

  QApplication::setWindowIcon(QIcon(QStringLiteral(":/resources/icons/kilnui.ico")));
  QSplashScreen splash(QPixmap(QStringLiteral(":/resources/images/splash.png")),
                       Qt::WindowStaysOnTopHint);
  splash.show();

  // Declared outside the try block so that the handlers can still reach it.
  std::unique_ptr<ui::KilnUIMainWindow> window;
  try {
    return run(application, splash, window);
  } catch (const exception::KilnUIError& error) {
    // Removes a window that may be only partly set up before the error is shown.
    window.reset();
    splash.close();
    // show() returns at once, so the dialog lives on the heap and deletes itself when closed.
    auto* dialog = new ui::dialog::FatalErrorDialog(error, nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the dialog ends the event loop started below, which runs only to serve it.
    QObject::connect(dialog, &QDialog::finished, &application, [] { QCoreApplication::exit(1); });
    dialog->show();
    QApplication::exec();
    return 1;
  } catch (const std::exception& error) {
    window.reset();
    splash.close();
    QErrorMessage message;
    // This call does not wait either; the message object stays alive on the stack until the loop
    // below ends.
    message.showMessage(
        QStringLiteral("An error has occurred, Kiln will close instead of running in an "
                       "inconsistent state. Please email the Kiln UI log(s) in your home "
                       "directory to ") +
        constants::supportEmailAddress +
        QStringLiteral(". '%1'").arg(QString::fromUtf8(error.what())));
    QObject::connect(&message, &QDialog::finished, &application, [] { QCoreApplication::exit(1); });
    QApplication::exec();
    return 1;
  }
}

}  // namespace app
