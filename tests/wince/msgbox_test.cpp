/*
 * Checks three pieces of the Windows emulation: the headless MessageBoxW, the wide-to-UTF-8
 * conversion its log relies on, and the browser launch. The message box tests set
 * KM_MSGBOX_ANSWER, reload the settings and look at the returned button and the logged line. The
 * BrowserLaunch fixture has launches recorded as argument lists instead of started, so the tests
 * can compare exact arguments. The BrowserSpawn tests leave recording off, so there KM_BACKEND
 * decides whether a program is really started.
 */
#include "wince/msgbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/wince/scoped_env.h"
#include "wince/browser.h"

namespace {

using Argv = std::vector<std::string>;

// The answer is fitted to the buttons the box has: "no" becomes IDCANCEL where there is no No
// button, and IDOK where OK is the only one. The type sits in the low four bits, so
// MB_ICONQUESTION (0x20) does not change the result, while 0x7 and 0xF return 0 even with a valid
// answer.
TEST(MessageBoxHeadless, AnswersFromTheSetting) {
  struct Case {
    const char* answer;  // KM_MSGBOX_ANSWER, null: unset
    UINT type;
    int expected;
  };
  const Case cases[] = {
      {"yes", MB_YESNO | MB_ICONQUESTION, IDYES},
      {"no", MB_YESNO | MB_ICONQUESTION, IDNO},
      {"fail", MB_YESNO | MB_ICONQUESTION, 0},
      {nullptr, MB_YESNO, IDNO},  // unset: no
      {"maybe", MB_YESNO, IDNO},  // not a known answer: no
      {"YES", MB_YESNO, IDNO},    // the words are lower case
      {"yes", MB_OK, IDOK},
      {"no", MB_OK, IDOK},
      {"yes", MB_OKCANCEL, IDOK},
      {"no", MB_OKCANCEL, IDCANCEL},
      {"no", MB_YESNOCANCEL, IDNO},
      {"yes", MB_RETRYCANCEL, IDRETRY},
      {"no", MB_RETRYCANCEL, IDCANCEL},
      {"yes", 0x7, 0},  // no such type
      {"yes", 0xF, 0},
  };
  for (const Case& c : cases) {
    ScopedEnv env;
    env.set("KM_MSGBOX_ANSWER", c.answer).reload();
    EXPECT_EQ(
        MessageBoxW(nullptr, L"Do you want to connect to the Internet?", L"Kestrelmoor", c.type),
        c.expected)
        << (c.answer ? c.answer : "(unset)") << " type " << c.type;
  }
}

TEST(MessageBoxHeadless, LogsTheBoxAndItsAnswer) {
  ScopedEnv env;
  env.set("KM_MSGBOX_ANSWER", "yes").reload();
  // Capturing has to begin before the call, since the box is logged to stdout while MessageBoxW
  // runs.
  testing::internal::CaptureStdout();
  MessageBoxW(nullptr, L"Verbinden? \u00c4\u20ac", L"Kestrelmoor", MB_YESNO);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\"Kestrelmoor\""), std::string::npos) << out;
  // Title and text are logged in quotes as UTF-8: U+00C4 takes two bytes (C3 84), U+20AC three (E2
  // 82 AC).
  EXPECT_NE(out.find("\"Verbinden? \xC3\x84\xE2\x82\xAC\""), std::string::npos) << out;
  EXPECT_NE(out.find("IDYES"), std::string::npos) << out;
}

TEST(Utf8, EncodesWideText) {
  // The surrogate pair combines as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, the same code point
  // as the single 32-bit unit below it. A lone surrogate or a value above 0x10FFFF becomes U+FFFD
  // (EF BF BD), and the 'x' after an unpaired unit must survive.
  const std::pair<std::wstring, std::string> cases[] = {
      {L"plain", "plain"},
      {L"\u00e9\u4e2d", "\xC3\xA9\xE4\xB8\xAD"},
      {std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\xF0\x9F\x98\x80"},  // a pair of units
      {std::wstring{wchar_t(0x1F600)}, "\xF0\x9F\x98\x80"},                  // one code point
      {std::wstring{wchar_t(0xD83D), L'x'}, "\xEF\xBF\xBDx"},                // unpaired
      {std::wstring{wchar_t(0xDE00)}, "\xEF\xBF\xBD"},
      {std::wstring{wchar_t(0x110000)}, "\xEF\xBF\xBD"},
  };
  for (const auto& [wide, utf8] : cases) EXPECT_EQ(wince::toUtf8(wide), utf8);
}

// ---- the browser launch ------------------------------------------------------------------

class BrowserLaunch : public testing::Test {
 protected:
  void SetUp() override { wince::browser::recordLaunches(true); }
  void TearDown() override {
    // The recorder outlives a single test, so it is switched off and then drained; a launch left
    // by a failed test would otherwise show up in the next one.
    wince::browser::recordLaunches(false);
    wince::browser::takeRecordedLaunches();
  }
};

TEST_F(BrowserLaunch, PassesTheUrlAsTheOneArgument) {
  struct Case {
    const char* browser;  // KM_BROWSER, null: unset
    std::wstring url;
    Argv argv;
  };
  const std::wstring longest = L"http://example.com/" + std::wstring(255 - 19, L'a');
  const Case cases[] = {
      {nullptr, L"http://example.com", {"xdg-open", "http://example.com"}},
      {"", L"https://example.com/", {"xdg-open", "https://example.com/"}},
      {"firefox",
       L"HTTPS://Example.COM/a?b=c&d=%20#top",
       {"firefox", "HTTPS://Example.COM/a?b=c&d=%20#top"}},
      // What a shell would act on is only text here.
      {"/opt/my browser/run",
       L"http://x.org/$(reboot);a='b'*",
       {"/opt/my browser/run", "http://x.org/$(reboot);a='b'*"}},
      {"xdg-open", longest, {"xdg-open", std::string(longest.begin(), longest.end())}},
  };
  for (const Case& c : cases) {
    ScopedEnv env;
    env.set("KM_BROWSER", c.browser).reload();
    EXPECT_TRUE(wince::launchBrowser(c.url));
    // Taking the list also empties it, so each round must see exactly its own launch.
    EXPECT_EQ(wince::browser::takeRecordedLaunches(), std::vector<Argv>{c.argv});
  }
}

TEST_F(BrowserLaunch, RefusesAnythingButAPlainHttpUrl) {
  const std::wstring refused[] = {
      L"",
      L"ftp://example.com",
      L"file:///etc/passwd",
      L"javascript:alert(1)",
      L"xdg-open",
      L"--help",
      L" http://example.com",
      L"http:/example.com",
      L"http://",
      L"https://",
      L"http:///path",
      L"http://?q",
      L"http://@host",
      L"http://exa mple.com",
      L"http://example.com/a\"b",
      L"http://example.com/<x>",
      L"http://example.com/\n",
      L"http://example.com/\t",
      L"http://example.com/\x7f",
      L"http://example.com/\u00e9",
      std::wstring(L"http://example.com/\0x", 21),
      L"http://example.com/" + std::wstring(255 - 19 + 1, L'a'),  // 256 units
  };
  // The entry with an embedded NUL is built with an explicit length of 21 (19 + NUL + 'x'),
  // because a plain literal would end at the NUL and look like a valid URL.
  for (const std::wstring& url : refused) {
    EXPECT_FALSE(wince::isBrowserUrl(url)) << testing::PrintToString(url);
    EXPECT_FALSE(wince::launchBrowser(url)) << testing::PrintToString(url);
  }
  // Refused URLs must not get as far as the recorder, so nothing at all may be listed after the
  // loop.
  EXPECT_TRUE(wince::browser::takeRecordedLaunches().empty());
}

// Without the recording the sdl back end really starts the browser: a script
// standing in for it writes down the arguments it got.
TEST(BrowserSpawn, StartsTheProgramWithExactlyTwoArguments) {
  TempFolder folder;
  const std::string script = folder.path() + "/browser";
  {
    // The inner block closes the stream before the launch, so the script is complete and no longer
    // open for writing when it is executed. The script writes to a .tmp file and renames it, so
    // the polling loop cannot read half an output.
    std::ofstream out(script);
    out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$0\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" "
           "\"$0.out\"\n";
  }
  ASSERT_EQ(chmod(script.c_str(), 0700), 0);
  ScopedEnv env;
  env.set("KM_BACKEND", "sdl").set("KM_BROWSER", script.c_str()).reload();
  // A shell would substitute $(id) and $HOME and glob the '*'.
  const std::wstring ok = L"http://x.org/$(id);a='b'&c=*&d=$HOME";
  ASSERT_TRUE(wince::launchBrowser(ok));
  std::string got;
  // At most 500 waits of 20 ms, about ten seconds, before the comparison below fails on an empty
  // string.
  for (int i = 0; i < 500 && got.empty(); ++i) {  // the script runs on its own
    std::ifstream in(script + ".out");
    std::stringstream text;
    text << in.rdbuf();
    got = text.str();
    if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // "$#" does not count the program name, so 1 means the URL arrived as one piece.
  EXPECT_EQ(got, "1\n" + script + "\nhttp://x.org/$(id);a='b'&c=*&d=$HOME\n");

  // A program that cannot be started has to be reported by launchBrowser itself, not lost in a
  // child process.
  env.set("KM_BROWSER", "/no/such/browser").reload();
  EXPECT_FALSE(wince::launchBrowser(L"http://example.com"));
}

TEST(BrowserSpawn, HeadlessStartsNothing) {
  ScopedEnv env;
  env.set("KM_BACKEND", "headless").set("KM_BROWSER", "/no/such/browser").reload();
  // The program does not exist, so a start would fail: headless answers true.
  EXPECT_TRUE(wince::launchBrowser(L"http://example.com"));
}

}  // namespace
