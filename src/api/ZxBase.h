#pragma once

// Root of every class of the client library: a virtual destructor and the class's type id.
class ZxBase {
 public:
  virtual ~ZxBase() = default;
  virtual int type() const = 0;
};
