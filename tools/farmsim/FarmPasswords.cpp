/*
 * Loads the farm's private key and turns password orders into stored digests. loadKey must have
 * succeeded before take can accept an order; a reply tag other than 1 decides the answer before
 * the key or the order is looked at.
 */
#include "FarmPasswords.h"

#include <openssl/evp.h>

#include <fstream>
#include <map>
#include <sstream>

#include "FarmText.h"
#include "ZxAdminOrder.h"

namespace farmsim {

namespace {

constexpr int kOk = 1;
constexpr int kError = 4;

}  // namespace

std::string sha256Hex(const char* data, size_t size) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr)) return {};
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out += "0123456789abcdef"[digest[i] >> 4];
    out += "0123456789abcdef"[digest[i] & 15];
  }
  return out;
}

bool FarmPasswords::loadKey(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the password key " + path;
    return false;
  }
  std::map<std::string, std::string> values;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name, value;
    if (!(words >> name) || name[0] == '#') continue;
    // A name without a value is left out, and a repeated name keeps its last value.
    if (words >> value) values[name] = value;
  }
  for (const char* name : {"modulus", "exponent", "p", "q"}) {
    // Indexing the map creates an empty value for an absent name, so one test covers both cases.
    if (values[name].empty()) {
      error = "the password key " + path + " has no " + name;
      return false;
    }
  }
  _key.modulus.hex(ZxString(values["modulus"].c_str()));
  _key.exponent.hex(ZxString(values["exponent"].c_str()));
  _key.p.hex(ZxString(values["p"].c_str()));
  _key.q.hex(ZxString(values["q"].c_str()));
  // A mistyped digit in the modulus or a prime shows here, before the key is marked usable.
  if (!(_key.p * _key.q == _key.modulus)) {
    error = "the primes of the password key " + path + " do not make its modulus";
    return false;
  }
  _hasKey = true;
  return true;
}

int FarmPasswords::take(const ZxAdminOrder& order) {
  if (_replyTag != kOk) return _replyTag;
  // The cipher text must be whole blocks of 64: lengths 64 and 128 go on, 0 and 100 fail.
  if (!_hasKey || order.password().length() == 0 || order.password().length() % 64 != 0)
    return kError;
  const ZxString plain = _key.decrypt(order.password());
  PasswordRecord record{
      str(order.username()), str(order.userdomain()),
      sha256Hex(plain.value() ? plain.value() : "", static_cast<size_t>(plain.length()))};
  // User and domain together identify a record, so the same user name in two domains keeps two
  // digests.
  for (PasswordRecord& kept : _records) {
    if (kept.user == record.user && kept.domain == record.domain) {
      kept = record;
      return kOk;
    }
  }
  _records.push_back(record);
  return kOk;
}

}  // namespace farmsim
