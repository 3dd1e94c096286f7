// The conversations' test seams (declared with the others in ZxSeams.h).

#include <cstdlib>

#include "ZxSeams.h"
#include "ZxTime.h"

namespace zxseam {

namespace {
// Null means that std::rand() and std::srand() are used.
Random g_random = nullptr;
Seeder g_seeder = nullptr;
ZxString g_broadcast;
// In the order supervisor, sub, worker; zero or less leaves the configured port in force.
int g_ports[3] = {0, 0, 0};
int g_receiveTimeout = 0;
}  // namespace

// Farm time owns the sleeper and the clock, so one replacement serves both.
void setSleeper(Sleeper sleeper) {
  ZxTime::_sleeper(sleeper);
}

void sleepSeconds(int seconds) {
  ZxTime::sleep_seconds(seconds);
}

void setRandom(Random random, Seeder seeder) {
  g_random = random;
  g_seeder = seeder;
}

int random() {
  return g_random ? g_random() : std::rand();
}

// With a replaced generator but no seeder the seed is dropped, and std::srand() is left alone
// because nothing would draw from it.
void seedRandom(unsigned seed) {
  if (g_seeder)
    g_seeder(seed);
  else if (!g_random)
    std::srand(seed);
}

void setClock(Clock clock) {
  ZxTime::_clock(clock);
}

// Goes through ZxTime so that a clock set with setClock() is seen here too.
time_t now() {
  ZxTime t;
  t.setToLocalClock();
  return t.unixvalue();
}

void setBroadcastHost(const ZxString& host) {
  g_broadcast = host;
}

// Returns the global itself, so a held reference changes with the next setBroadcastHost().
const ZxString& broadcastHost() {
  return g_broadcast;
}

void setPorts(int supervisor, int sub, int worker) {
  g_ports[0] = supervisor, g_ports[1] = sub, g_ports[2] = worker;
}

int supervisorPort(int configured) {
  return g_ports[0] > 0 ? g_ports[0] : configured;
}

int subPort(int configured) {
  return g_ports[1] > 0 ? g_ports[1] : configured;
}

int workerPort(int configured) {
  return g_ports[2] > 0 ? g_ports[2] : configured;
}

void setReceiveTimeout(int ms) {
  g_receiveTimeout = ms;
}

int receiveTimeout(int given) {
  return g_receiveTimeout > 0 ? g_receiveTimeout : given;
}

// Each override set above must be undone here, or it leaks into the next test.
void resetClientSeams() {
  setSleeper(nullptr);
  setRandom(nullptr);
  setClock(nullptr);
  setBroadcastHost(ZxString());
  setPorts(0, 0, 0);
  setReceiveTimeout(0);
}

}  // namespace zxseam
