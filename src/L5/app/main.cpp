/*
 * Hands the command line to startKilnUI and returns its result.
 */
#include "app/Startup.h"

int main(int argc, char** argv) {
  return app::startKilnUI(argc, argv);
}
