// The connection URL parser over any text: the parts lie in order inside the
// text, the separators stand where the split says, and the parts read back
// as the Strings ParseConnectionURL makes, on a running runtime context.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/io/ConnectionUrl.h"
#include "fuzz/support/QuietContext.h"
#include "runtime/lang/String.h"
#include "runtime/lang/TextSupport.h"

namespace {

using fuzzsupport::check;

bool sameUnits(String* s, std::u16string_view text, int32_t begin, int32_t end) {
  if (!s || s->length() != end - begin) return false;
  return std::u16string_view(reinterpret_cast<const char16_t*>(s->units()), s->length()) ==
         text.substr(begin, end - begin);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::quietContext();
  // Bytes in pairs as UTF-16 units; a lone last byte is a unit of its own.
  std::u16string units;
  for (size_t i = 0; i < size; i += 2)
    units += static_cast<char16_t>(data[i] | (i + 1 < size ? data[i + 1] << 8 : 0));
  const std::u16string_view url = units;
  const int32_t length = static_cast<int32_t>(url.size());

  const ConnectionUrlSplit s = splitConnectionUrl(url);
  check(s.ok == (url.find(u"://") != std::u16string_view::npos));
  if (s.ok) {
    check(url.substr(s.schemeEnd, 3) == u"://");
    check(url.substr(0, s.schemeEnd).find(u"://") == std::u16string_view::npos);
    check(s.hostBegin == s.schemeEnd + 3 && s.hostBegin <= s.hostEnd && s.hostEnd <= s.pathBegin);
    check(s.pathBegin <= s.pathEnd && s.pathEnd <= length);
    check(s.pathBegin == length || url[s.pathBegin] == u'/');
    check(url.substr(s.hostBegin, s.pathBegin - s.hostBegin).find(u'/') ==
          std::u16string_view::npos);
    if (s.hasPort) {
      check(url[s.hostEnd] == u':' && s.portBegin == s.hostEnd + 1 && s.portEnd == s.pathBegin);
      check(s.port ==
            text::parseDecimal(reinterpret_cast<const uint16_t*>(url.data()) + s.portBegin,
                               s.portEnd - s.portBegin));
    } else {
      check(s.hostEnd == s.pathBegin && s.port == 0);
    }
    check(url.substr(s.hostBegin, s.hostEnd - s.hostBegin).find(u':') == std::u16string_view::npos);
    if (s.hasQuery) {
      check(s.pathEnd == s.queryBegin && url[s.queryBegin] == u'?');
      check(url.substr(s.pathBegin, s.pathEnd - s.pathBegin).find(u'?') ==
            std::u16string_view::npos);
    } else {
      check(s.pathEnd == length);
      check(url.substr(s.pathBegin).find(u'?') == std::u16string_view::npos);
    }
  }

  // The Strings agree with the split.
  String* text = String::fromUnits(reinterpret_cast<const uint16_t*>(units.data()), length);
  ConnectionUrl parts;
  check(ParseConnectionURL(text, &parts) == s.ok);
  if (s.ok) {
    check(sameUnits(parts.scheme, url, 0, s.schemeEnd));
    check(sameUnits(parts.host, url, s.hostBegin, s.hostEnd));
    check(sameUnits(parts.path, url, s.pathBegin, s.pathEnd));
    check(s.hasQuery ? sameUnits(parts.query, url, s.queryBegin, length) : !parts.query);
    check(parts.port == s.port && !parts.fragment);
  } else {
    check(!parts.scheme && !parts.host && !parts.path && !parts.query && parts.port == 0);
  }
  Application::setPendingException(nullptr);
  return 0;
}
