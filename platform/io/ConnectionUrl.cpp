// Connection URLs cut into their parts.
#include "platform/io/ConnectionUrl.h"

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/lang/String.h"
#include "runtime/lang/TextSupport.h"

ConnectionUrlSplit splitConnectionUrl(std::u16string_view url) {
  ConnectionUrlSplit s;
  const size_t a = url.find(u"://");
  if (a == std::u16string_view::npos) return s;
  const size_t length = url.size();
  const size_t hostBegin = a + 3;
  size_t p = url.find(u'/', hostBegin);
  if (p == std::u16string_view::npos) p = length;
  // The search stops at p, so a ':' inside the path is not taken for a port separator.
  const size_t c = url.substr(0, p).find(u':', hostBegin);
  s.ok = true;
  s.schemeEnd = static_cast<int32_t>(a);
  s.hostBegin = static_cast<int32_t>(hostBegin);
  s.hostEnd = static_cast<int32_t>(c == std::u16string_view::npos ? p : c);
  if (c != std::u16string_view::npos) {
    s.hasPort = true;
    s.portBegin = static_cast<int32_t>(c + 1);
    s.portEnd = static_cast<int32_t>(p);
    s.port = text::parseDecimal(reinterpret_cast<const uint16_t*>(url.data()) + c + 1,
                                static_cast<int32_t>(p - c - 1));
  }
  const size_t q = url.find(u'?', p);
  s.pathBegin = static_cast<int32_t>(p);
  s.pathEnd = static_cast<int32_t>(q == std::u16string_view::npos ? length : q);
  if (q != std::u16string_view::npos) {
    s.hasQuery = true;
    s.queryBegin = static_cast<int32_t>(q);
  }
  return s;
}

bool ParseConnectionURL(String* url, ConnectionUrl* parts) {
  *parts = ConnectionUrl{};
  ConnectionUrlSplit s;
  // A freed String is treated like null: s keeps its default ok = false and the failure branch
  // below runs.
  if (url && !url->header.isFreed())
    s = splitConnectionUrl(
        std::u16string_view(reinterpret_cast<const char16_t*>(url->units()), url->length()));
  if (!s.ok) {
    Log::print("ParseConnectionURL");
    Application::logCallTrace();
    return false;
  }
  // Each substring may collect: the parts live in *parts, on the caller's stack.
  parts->scheme = url->substring(0, s.schemeEnd);
  parts->host = url->substring(s.hostBegin, s.hostEnd);
  parts->port = s.port;
  parts->path = url->substring(s.pathBegin, s.pathEnd);
  if (s.hasQuery) parts->query = url->substring(s.queryBegin);
  return true;
}
