// The URL parts of a connection.
#include "platform/io/UrlConnection.h"

#include "platform/io/ConnectionUrl.h"

// Keeps the name whole with its mode and flag, then copies the six pieces that ParseConnectionURL
// splits from it into the fields.
void UrlConnection::init(String* name, int32_t accessMode, bool wantTimeouts) {
  Object::init();
  url = name;
  mode = accessMode;
  timeouts = wantTimeouts;
  ConnectionUrl parts;
  ParseConnectionURL(name, &parts);
  scheme = parts.scheme;
  host = parts.host;
  port = parts.port;
  path = parts.path;
  query = parts.query;
  fragment = parts.fragment;
}
