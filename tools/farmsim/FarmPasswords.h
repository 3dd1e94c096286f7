#pragma once

#include <string>
#include <vector>

#include "ZxRsaPrivateKey.h"

class ZxAdminOrder;

namespace farmsim {

// One password the supervisor took: who set it, and a digest in place of the password itself.
struct PasswordRecord {
  std::string user;
  std::string domain;
  std::string sha256;  // lower-case hex of the decrypted password's bytes
};

// The supervisor's password store: decrypts password orders with the farm's private key and
// keeps a digest, never the password. Not locked: the farm calls it under its own lock.
class FarmPasswords {
 public:
  // Reads a key file of "name hex" lines (modulus, exponent, p, q; "#" starts a comment).
  // False with a reason when a line is missing or the primes do not make the modulus.
  bool loadKey(const std::string& path, std::string& error);
  bool hasKey() const { return _hasKey; }
  // The reply tag every password order gets: 1 takes the password, 3 refuses, 4 fails.
  void replyTag(int tag) { _replyTag = tag; }
  int replyTag() const { return _replyTag; }

  // The reply tag for one order; with 1 its record is kept (replacing the user's earlier one).
  // Without a key, or a cipher text that does not decrypt, the order fails.
  int take(const ZxAdminOrder& order);
  const std::vector<PasswordRecord>& records() const { return _records; }

 private:
  ZxRsaPrivateKey _key;
  bool _hasKey = false;
  int _replyTag = 1;
  std::vector<PasswordRecord> _records;
};

// Lower-case hex SHA-256 of the bytes.
std::string sha256Hex(const char* data, size_t size);

}  // namespace farmsim
