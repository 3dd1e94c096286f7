#pragma once

// Bytes written by hand from the wire layouts, shared by the transport tests.

#include <string>

namespace zxtest {

// A default message: version word, then tag, user, domain, hardware address (an empty address
// record, type 155), content type, version 530, farm domain and region; no content field.
inline const std::string kDefaultMessage = std::string(
    "\x00\x00\x00\x01"                                  // pack version 1
    "\x00\x01\x00\x01\x00\x00\x00\x00"                  // tag 1 int: 0
    "\x00\x02\x00\x03\x00\x00\x00\x00"                  // tag 2 string: user ""
    "\x00\x05\x00\x03\x00\x00\x00\x00"                  // tag 5 string: domain ""
    "\x00\x06\x00\x04\x00\x00\x00\x9B\x00\x00\x00\x08"  // tag 6 record 155, 8 bytes
    "\x00\x01\x00\x03\x00\x00\x00\x00"                  //   its tag 1 string: ""
    "\x00\x04\x00\x01\x00\x00\x00\x00"                  // tag 4 int: content type 0
    "\x00\x07\x00\x01\x00\x00\x02\x12"                  // tag 7 int: version 530
    "\x00\x08\x00\x03\x00\x00\x00\x00"                  // tag 8 string: farm domain ""
    "\x00\x09\x00\x03\x00\x00\x00\x00",                 // tag 9 string: farm region ""
    80);

}  // namespace zxtest
