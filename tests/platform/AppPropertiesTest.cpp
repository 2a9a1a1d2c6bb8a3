/*
 * Checks how AppProperties turns the bytes of a descriptor into a key and value table, and how it
 * answers lookups. The tests feed text to the parser, flatten the resulting entries into pairs and
 * compare them in order. Lookups then go two ways: find gives the stored value, while
 * getAppProperty takes a UTF-16 key and answers the platform key by itself. The last two tests run
 * the kit's writer against the same parser, so that what one writes the other can read.
 */
#include "platform/shell/AppProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/AppJad.h"
#include "kit/Bytes.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The span carries the string's full size, so NUL bytes reach the parser. Callers use the table
// after their text is gone, so it must hold its own copies.
AppProperties parseText(const std::string& text) {
  return AppProperties::parse(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Pairs pairsOf(const AppProperties& table) {
  Pairs out;
  for (const AppProperties::Property& p : table.entries()) out.emplace_back(p.key, p.value);
  return out;
}

struct ParseCase {
  const char* what;
  std::string text;
  Pairs expected;
};

TEST(AppProperties, ParsesOneKeyAndValueALine) {
  using namespace std::string_literals;
  // A repeated key keeps its first place but takes the later value: k, other, k gives k=2, then
  // other. The NUL case needs the s suffix, since a plain literal would end at the NUL.
  const ParseCase cases[] = {
      {"CR LF and the blank after the colon are dropped", "MIDlet-Name: Kestrelmoor\r\n",
       {{"MIDlet-Name", "Kestrelmoor"}}},
      {"only the first colon splits", "Info-URL: http://example.org:8080/a\r\nTime: 12:30\r\n",
       {{"Info-URL", "http://example.org:8080/a"}, {"Time", "12:30"}}},
      {"the last line needs no line break", "a: 1\r\nb: 2", {{"a", "1"}, {"b", "2"}}},
      {"LF alone ends a line too", "a: 1\nb: 2\n", {{"a", "1"}, {"b", "2"}}},
      {"the later of two equal keys wins", "k: 1\r\nother: x\r\nk: 2\r\n",
       {{"k", "2"}, {"other", "x"}}},
      {"keys differing in case are two keys", "Lang: en\r\nlang: de\r\n",
       {{"Lang", "en"}, {"lang", "de"}}},
      {"blanks and control characters around key and value go", " \tKey\x01 :\t value \x1f\r\n",
       {{"Key", "value"}}},
      {"blanks inside stay", "Vendor: Vantorel  Games\r\n", {{"Vendor", "Vantorel  Games"}}},
      {"an empty value", "Empty:\r\nBlank:   \r\n", {{"Empty", ""}, {"Blank", ""}}},
      {"bytes are Latin-1 characters", "Nom: caf\xE9\r\n", {{"Nom", "caf\xE9"}}},
      {"empty lines are skipped", "\r\n\r\na: 1\r\n\n\r\n", {{"a", "1"}}},
      {"a line without a colon is skipped and does not swallow the next",
       "just words\r\nnext: 3\r\ntrailing words", {{"next", "3"}}},
      {"nothing", "", {}},
      {"a NUL byte is a control character", "a: 1\0\r\n"s, {{"a", "1"}}},
  };
  for (const ParseCase& c : cases) {
    // The parser reports skipped lines on stdout; the text is captured and dropped here to keep
    // the test output readable.
    testing::internal::CaptureStdout();
    AppProperties table = parseText(c.text);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pairsOf(table), c.expected) << c.what;
  }
}

// Empty lines are counted though not reported: the faulty line follows one and is still number 3.
TEST(AppProperties, ALineWithoutAColonIsLoggedWithItsNumber) {
  testing::internal::CaptureStdout();
  parseText("a: 1\r\n\r\nno colon here\r\nb: 2\r\n");
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("app.jad line 3 has no colon: skipped"), std::string::npos) << log;
  EXPECT_EQ(log.find("line 2"), std::string::npos) << "an empty line is not a fault: " << log;
}

TEST(AppProperties, GetAppPropertyAnswersThePlatformKeyItself) {
  AppProperties table = parseText(
      "microedition.platform: somewhere else\r\nMIDlet-Version: 1.0.4\r\nLang: de\r\n");
  struct Lookup {
    std::u16string key;
    std::optional<std::string> value;
  };
  // U+014C has the low byte 0x4C, which is 'L', so a lookup that cut units to eight bits would
  // wrongly find "Lang".
  const Lookup cases[] = {
      {u"microedition.platform", "windows mobile"},
      {u"MIDlet-Version", "1.0.4"},
      {u"Lang", "de"},
      {u"lang", std::nullopt},  // exact case only
      {u"Lang ", std::nullopt},
      {u"Missing", std::nullopt},
      {u"\u014Cang", std::nullopt},  // a unit above 0xFF matches no stored key
      {u"", std::nullopt},
  };
  for (const Lookup& c : cases)
    EXPECT_EQ(table.getAppProperty(c.key), c.value) << std::string(c.key.begin(), c.key.end());
  // The descriptor's own platform entry stays in the table; only getAppProperty passes it over.
  EXPECT_EQ(*table.find("microedition.platform"), "somewhere else");
}

TEST(AppProperties, WithoutADescriptorOnlyThePlatformKeyAnswers) {
  AppProperties none;
  EXPECT_TRUE(none.entries().empty());
  EXPECT_EQ(none.getAppProperty(u"microedition.platform"), "windows mobile");
  EXPECT_EQ(none.getAppProperty(u"MIDlet-Name"), std::nullopt);
  EXPECT_EQ(none.find(""), nullptr);
}

TEST(AppProperties, ReadsWhatTheKitWrites) {
  const kit::AppProperty props[] = {
      {"MIDlet-Name", "Kestrelmoor"},
      {"MIDlet-Vendor", "Vantorel"},
      {"Store-URL", "http://example.org/games?id=7:full"},
      {"Nom", "Élan café"},  // UTF-8 in, one Latin-1 byte each out
  };
  std::vector<uint8_t> bytes = kit::buildAppJad({std::begin(props), std::end(props)});
  std::string text(bytes.begin(), bytes.end());
  // 11 characters of key, colon, blank, 11 of value and CR LF make 26.
  EXPECT_EQ(text.substr(0, 26), "MIDlet-Name: Kestrelmoor\r\n");
  AppProperties table = AppProperties::parse(bytes);
  EXPECT_EQ(pairsOf(table), (Pairs{{"MIDlet-Name", "Kestrelmoor"},
                                   {"MIDlet-Vendor", "Vantorel"},
                                   {"Store-URL", "http://example.org/games?id=7:full"},
                                   {"Nom", "\xC9lan caf\xE9"}}));
}

TEST(AppProperties, TheKitRefusesWhatCouldNotBeReadBack) {
  // Each entry would come back changed: a colon splits the key early, outer blanks are trimmed, a
  // line break starts a second property, the euro sign has no Latin-1 byte, and equal keys
  // collapse into one.
  const std::vector<kit::AppProperty> bad[] = {
      {{"a:b", "1"}},         {{"", "1"}},         {{" a", "1"}},       {{"a", "1 "}},
      {{"a", "1\r\nb: 2"}},   {{"a", "\xE2\x82\xAC"}}, {{"a", "1"}, {"a", "2"}},
  };
  for (const auto& props : bad) EXPECT_THROW(kit::buildAppJad(props), kit::Error);
}

}  // namespace
