// Connection URLs: scheme "://" host [":" port] ["/" path] ["?" query].
//
// splitConnectionUrl finds the parts in native text; ParseConnectionURL makes
// them Strings for the HTTP and socket connections. Nothing is checked beyond
// the "://": the parts are cut where the separators stand, and the
// connections' own failures follow from what they hold.
#pragma once

#include <cstdint>
#include <string_view>

class String;

// Where the parts of a URL lie, as unit ranges [begin, end) of the text.
struct ConnectionUrlSplit {
  bool ok = false;  // false: no "://" (nothing else is valid)
  int32_t schemeEnd = 0;
  int32_t hostBegin = 0, hostEnd = 0;
  bool hasPort = false;
  int32_t portBegin = 0, portEnd = 0;
  int32_t port = 0;                    // the port text read as parseInt reads it; 0 without one
  int32_t pathBegin = 0, pathEnd = 0;  // keeps its leading '/'; empty when none
  bool hasQuery = false;
  int32_t queryBegin = 0;  // the query runs to the end, its '?' included
};

// The split of `url`:
// 1. a = the first "://"; none: not ok.
// 2. p = the first '/' at or after a + 3, else the end.
// 3. c = the first ':' from a + 3 before p: the port is the text between it
//    and p, and the host ends there; without it the host ends at p.
// 4. q = the first '?' after p: the path is [p, q) and the query [q, end);
//    without it the path runs to the end and there is no query.
ConnectionUrlSplit splitConnectionUrl(std::u16string_view url);

// The parts as Strings (the fragment is always null). Lives on the stack of
// its user: the collector's stack scan keeps the texts.
struct ConnectionUrl {
  String* scheme = nullptr;
  String* host = nullptr;
  int32_t port = 0;
  String* path = nullptr;
  String* query = nullptr;  // null without a '?'
  String* fragment = nullptr;
};

// A null URL, or one without "://", logs "ParseConnectionURL" with the call
// trace and leaves every part null (port 0). Answers whether it was split.
bool ParseConnectionURL(String* url, ConnectionUrl* parts);
