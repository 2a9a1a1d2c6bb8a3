// What the HTTP and socket connections share: the URL they were opened with,
// its parts, the mode and the timeouts flag.
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class String;

class UrlConnection : public Object {
  KM_BASE(UrlConnection, Object)
  KM_REFS(UrlConnection, url, scheme, host, path, query, fragment)
 public:
  String* url;
  int32_t mode;   // stored, not used
  bool timeouts;  // stored, not used
  String* scheme;
  String* host;
  int32_t port;      // 0 when the URL names none
  String* path;      // with its leading '/', empty when there is none
  String* query;     // with its '?', or null
  String* fragment;  // always null

  // Stores the URL, its parts (ParseConnectionURL), the mode and the flag.
  void init(String* name, int32_t accessMode, bool wantTimeouts);
};
