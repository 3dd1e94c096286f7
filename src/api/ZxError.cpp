/*
 * Turns error codes into readable text and ends the process on fatal errors. Lookup is a binary
 * search in a constant table, and value() hands the template it finds to the error's named values,
 * which fill in markers such as $ERROR. The fatal functions stand apart from this: they use
 * neither the table nor an error object, but write directly to standard error and exit.
 */
#include "ZxError.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

struct Message {
  int code;
  // Points at a string literal, which lives as long as the program, so message() can return it
  // without a copy and callers must not free it.
  const char* text;
};

// Sorted by code. The texts are what peers and users have always seen; keep them as they are.
constexpr Message kMessages[] = {
    {-1, "none"},
    {1, "unable to establish key exchange"},
    {2, "openssl error: $ERROR"},
    {3, "couldn't use nonactive connection"},
    {4, "unable to compress input data"},
    {5, "tcp send socket timed out"},
    {6, "couldn't imprint connection"},
    {7, "couldn't write compressed length to header: $ERROR"},
    {8, "couldn't write length to header: $ERROR"},
    {9, "raw tcp send socket timed out"},
    {10, "couldn't open udp socket"},
    {11, "udp bind fail: $ERROR"},
    {12, "unable to resolve host name"},
    {13, "udp send fail: $ERROR"},
    {14, "unable to allocate memory for network connection"},
    {15, "tcp receive socket timed out"},
    {16, "blank message"},
    {17, "tcp receive fail: $ERROR"},
    {18, "tcp comm version doesn't match - version: $VERSION"},
    {19, "couldn't read tcp comm length: $ERROR"},
    {20, "no data in comm"},
    {21, "unable to uncompress data"},
    {22, "openssl tcp send socket timed out"},
    {23, "openssl tcp receive fail: $ERROR"},
    {24, "openssl tcp comm version doesn't match - version: $VERSION"},
    {25, "couldn't read openssl tcp comm length: $ERROR"},
    {26, "no data in comm"},
    {27, "couldn't allocate enough memory for udp buffer"},
    {28, "udp receive socket timed out"},
    {30, "blank message"},
    {31, "udp comm version doesn't match - version: $VERSION"},
    {32, "host name unspecified"},
    {33, "unable to set send socket timeout"},
    {34, "unable to set receive socket timeout"},
    {35, "unable to connect to host"},
    {37, "unable to connect to host: $ERROR"},
    {38, "couldn't open tcp socket"},
    {39, "couldn't locate entry for udp protocol."},
    {40, "couldn't locate entry for tcp protocol."},
    {42, "select read timeout"},
    {43, "select write timeout"},
    {44, "select read error: $ERROR"},
    {45, "select write error: $ERROR"},
    {1039, "select fail: $ERROR"},
    {1040, "problem accepting connection"},
    {1041, "couldn't open udp socket"},
    {1042, "unable to determine local host name"},
    {1043, "couldn't open tcp socket"},
    {1044, "unable to set send socket timeout"},
    {1045, "unable to set receive socket timeout"},
    {1046, "unable to obtain socket info - $ERROR"},
    {1047, "unable to listen on socket"},
    {1048, "udp bind fail: $ERROR"},
    {1049, "openssl tcp bind fail: $ERROR"},
    {1050, "tcp bind fail: $ERROR"},
    {1051, "connection rejected - too many connections"},
    {2051, "unspecifed error"},
    {2052, "ERROR: data returned blank"},
    {2054, "access denied"},
    {3055, "message invalid"},
    {3056, "no jobs specifed to submit."},
    {3057, "supervisor not accepting jobs."},
    {3058, "job submission denied - no authorization."},
    {3059, "job submission denied - no password."},
    {3060, "job submission denied - $ERROR"},
    {3061, "couldn't find host(s)."},
    {3063, "couldn't find jobs(s)."},
    {3064, "job submission denied - must be administrator to use elite job flag."},
    {3065,
     "log file too large >$SIZE bytes and has been truncated. please refer to job log directory "
     "located on the supervisor for the entire file."},
    {3066, "job submission denied - must be administrator to submit high priority jobs."},
    {3067,
     "job query requesting for subjob/work details is required to explicitly provide job IDs"},
    {4062, "Unable to launch job."},
    {4063, "Job data corrupt."},
    {4064, "Worker auto-mount disabled."},
    {4065, "Worker unable to satisfy requirements."},
    {4066, "Worker no cpus available."},
    {4067, "Account doesn't exist."},
    {4068, "Worker already processing new job."},
    {4069, "job not assigned."},
    {4070, "Unable to login to windows."},
    {4071, "Drive is already mounted on this host."},
    {4072, "Worker received duplicate job."},
    {100000, "$ERROR"},
    {100001, "general error"},
};

}  // namespace

const char* ZxError::message(int code) {
  // Finds the first entry whose code is not below the one asked for. This relies on ascending
  // codes: a new entry put in the wrong place can hide itself or its neighbours from the search.
  auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), code,
                             [](const Message& m, int c) { return m.code < c; });
  // A miss ends in one of two ways: past the table, as for 200000, or on the next higher code, as
  // for 29, which stops at 30. The end test comes first because the end must not be dereferenced.
  if (it == std::end(kMessages) || it->code != code) return "general error";
  return it->text;
}

ZxString ZxError::value() const {
  // The text is built anew on each call, so a value set after construction still counts. Code 2
  // with ERROR set to "timeout" gives "openssl error: timeout"; a default-constructed error has
  // code -1 and gives "none".
  return _values.parse(message(_code));
}

void FATALERROR(int code) {
  // Writes the bare number, not its message, so the reader has to look the code up in the table
  // above.
  std::fprintf(stderr, "Error: %d\n", code);
  // exit() runs the atexit handlers and static destructors, but the local objects of the calling
  // functions are not destroyed.
  std::exit(1);
}

void FATALERROR(const char* text) {
  // A null pointer must not reach %s, where it is undefined behaviour, so null prints as an empty
  // text after the prefix.
  std::fprintf(stderr, "OldError: %s\n", text ? text : "");
  std::exit(1);
}

void FATALERROR(const ZxString& text) {
  std::fputs("OldError: ", stderr);
  // The length comes from the string and not from a terminating zero, so a text with embedded zero
  // bytes is written whole.
  std::fwrite(text.value(), 1, text.length(), stderr);
  std::fputc('\n', stderr);
  std::exit(1);
}
