/*
 * Checks how environment variables become settings, and how the temporary folders derived from
 * them are made, protected and removed. Nearly every test sets variables through ScopedEnv and
 * calls reload before looking at a setting, because settings are held between reloads. The
 * process-exit test instead forks a child that changes its own environment and reports back
 * through a pipe. The last group runs prepareTempRoot on a folder of its own and checks modes and
 * contents on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/wince/scoped_env.h"
#include "wince/host.h"
#include "wince/window.h"

namespace {

// The words match in any case, and anything else, including "2" and "enabled", means off.
TEST(Settings, DebugSwitchesAreOnOnlyForTheYesWords) {
  struct Case {
    const char* value;
    bool on;
  };
  const Case cases[] = {{"1", true},        {"true", true},  {"yes", true}, {"on", true},
                        {"TRUE", true},     {"On", true},    {"0", false},  {"false", false},
                        {"no", false},      {"off", false},  {"", false},   {"2", false},
                        {"enabled", false}, {nullptr, false}};
  using Field = bool wince::Settings::*;
  const std::pair<const char*, Field> switches[] = {
      {"KM_GC_EVERY_ALLOC", &wince::Settings::gcEveryAlloc},
      {"KM_HEAP_MOVE_EVERY_ALLOC", &wince::Settings::heapMoveEveryAlloc},
      {"KM_HEAP_CHECK", &wince::Settings::heapCheck},
  };
  for (const auto& [name, field] : switches) {
    for (const Case& c : cases) {
      ScopedEnv env;
      // The other two stay off whatever this one says.
      for (const auto& [other, unused] : switches) env.set(other, nullptr);
      const wince::Settings& s = env.set(name, c.value).reload();
      EXPECT_EQ(s.*field, c.on) << name << "=" << (c.value ? c.value : "(unset)");
      // The bools add up as 0 or 1 each, so a variable wired to a second switch as well would give
      // 2.
      int on = s.gcEveryAlloc + s.heapMoveEveryAlloc + s.heapCheck;
      EXPECT_EQ(on, c.on ? 1 : 0) << name;
    }
  }
}

// A known KM_BACKEND wins over any display. An unknown one is ignored, so "bogus" gives Sdl with
// DISPLAY=:0 and Headless without. An empty display variable counts as unset.
TEST(Settings, BackendFollowsKmBackendElseTheDisplay) {
  struct Case {
    const char* kmBackend;
    const char* display;
    const char* wayland;
    wince::Backend expected;
  };
  using B = wince::Backend;
  const Case cases[] = {
      {nullptr, nullptr, nullptr, B::Headless}, {nullptr, ":0", nullptr, B::Sdl},
      {nullptr, nullptr, "wayland-0", B::Sdl},  {nullptr, "", "", B::Headless},
      {"headless", ":0", nullptr, B::Headless}, {"sdl", nullptr, nullptr, B::Sdl},
      {"bogus", nullptr, nullptr, B::Headless}, {"bogus", ":0", nullptr, B::Sdl},
  };
  for (const Case& c : cases) {
    ScopedEnv env;
    // All three are set or unset for each case, so the display of the machine running the tests
    // cannot change the result.
    env.set("KM_BACKEND", c.kmBackend).set("DISPLAY", c.display).set("WAYLAND_DISPLAY", c.wayland);
    env.reload();
    EXPECT_EQ(wince::backend(), c.expected)
        << (c.kmBackend ? c.kmBackend : "-") << " " << (c.display ? c.display : "-") << " "
        << (c.wayland ? c.wayland : "-");
    EXPECT_EQ(wince::isHeadless(), c.expected == B::Headless);
  }
}

TEST(Settings, RootsDefaultToTheXdgFolders) {
  {
    ScopedEnv env;
    const wince::Settings& s = env.set("KM_DATA_ROOT", nullptr)
                                   .set("XDG_DATA_HOME", "/x/share")
                                   .set("KM_TEMP_ROOT", nullptr)
                                   .set("XDG_RUNTIME_DIR", "/run/user/7")
                                   .reload();
    EXPECT_EQ(s.dataRoot, "/x/share/kestrelmoor");
    EXPECT_EQ(s.tempRoot, "/run/user/7/kestrelmoor/temp");
  }
  {
    ScopedEnv env;
    // Without XDG_DATA_HOME the data root falls back to .local/share below HOME.
    const wince::Settings& s = env.set("KM_DATA_ROOT", nullptr)
                                   .set("XDG_DATA_HOME", nullptr)
                                   .set("HOME", "/home/k")
                                   .reload();
    EXPECT_EQ(s.dataRoot, "/home/k/.local/share/kestrelmoor");
  }
  {
    ScopedEnv env;
    // A root given directly gets no kestrelmoor folder added, and its trailing slash is dropped so
    // that paths can be joined with one.
    const wince::Settings& s = env.set("KM_DATA_ROOT", "/d/").set("KM_TEMP_ROOT", "/t").reload();
    EXPECT_EQ(s.dataRoot, "/d");
    EXPECT_EQ(s.tempRoot, "/t");
  }
}

TEST(Settings, WithoutRuntimeDirTheTempRootIsAPrivateFolderKeptForChildren) {
  ScopedEnv env;
  std::string first =
      env.set("KM_TEMP_ROOT", nullptr).set("XDG_RUNTIME_DIR", nullptr).reload().tempRoot;
  // rfind with position 0 can only match at the start, so this is a prefix test.
  ASSERT_EQ(first.rfind(wince::hostTempFolder() + "/kestrelmoor-", 0), 0u) << first;
  struct stat st;
  ASSERT_EQ(stat(first.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Only the owner may enter: the parent folder may be shared with other users.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Exported, so a reload and a started program see the same folder.
  ASSERT_NE(std::getenv("KM_TEMP_ROOT"), nullptr);
  EXPECT_EQ(first, std::getenv("KM_TEMP_ROOT"));
  EXPECT_EQ(env.reload().tempRoot, first);
}

// The programs end through ExitProcess, which skips what a return from main
// runs: the private temp folder goes there too, with what the program left in
// it, instead of one more folder in /tmp after every run.
TEST(Settings, ThePrivateTempFolderGoesWithTheProcessThroughExitProcess) {
  TempFolder base;
  ASSERT_FALSE(base.path().empty());
  // The child picks its temp folder only after the fork, so it has to send the name back through a
  // pipe.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    // Plain setenv is enough here: the child has its own copy of the environment, and the parent's
    // stays as it was.
    setenv("TMPDIR", base.path().c_str(), 1);
    unsetenv("KM_TEMP_ROOT");
    unsetenv("XDG_RUNTIME_DIR");
    wince::reloadSettings();
    const std::string folder = wince::settings().tempRoot;
    // A file inside makes sure that removal copes with a folder that is not empty. The temporary
    // stream is closed at the end of this statement, before the process exits.
    std::ofstream(folder + "/left-behind.wav") << "RIFF";
    const std::string line = folder + "\n";
    // A failed write leaves through _exit with status 2, which the parent's status check reports
    // instead of a misleading folder name.
    if (write(fds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(2);
    ExitProcess(0);
  }
  // The parent must drop its own write end, or the read loop would wait forever if the child died
  // before sending the newline.
  close(fds[1]);
  std::string folder;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') folder += c;
  close(fds[0]);
  int status = 0;
  // The folder is removed while the child exits, so its absence can be checked only after waiting.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // exists("") is false, so without this check a missing name would let the test pass.
  ASSERT_FALSE(folder.empty());
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

// Where the code makes temporary folders of its own: TMPDIR when it is an
// absolute path, else /tmp.
TEST(Settings, TemporaryFoldersAreMadeInTmpdir) {
  TempFolder base;
  ASSERT_FALSE(base.path().empty());
  // Trailing slashes are cut, so "/x/y//" gives "/x/y", but "/" alone must stay as it is.
  const std::pair<const char*, std::string> cases[] = {
      {nullptr, "/tmp"}, {"", "/tmp"}, {"relative/dir", "/tmp"},
      {"/", "/"},        {"/x/y//", "/x/y"}, {base.path().c_str(), base.path()}};
  for (const auto& [tmpdir, expected] : cases) {
    ScopedEnv env;
    // No reload here: hostTempFolder must follow TMPDIR as it stands at the call.
    env.set("TMPDIR", tmpdir);
    EXPECT_EQ(wince::hostTempFolder(), expected) << (tmpdir ? tmpdir : "(unset)");
  }
  ScopedEnv env;
  env.set("TMPDIR", base.path().c_str());
  // The argument is only the start of the name; the rest is added when the folder is made.
  const std::string made = wince::makeTempFolder("km-made-");
  ASSERT_EQ(made.rfind(base.path() + "/km-made-", 0), 0u) << made;
  struct stat st;
  ASSERT_EQ(stat(made.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The whole text must be a number, so "2x" is not read as 2. Values out of range give the default
// 1 and are not clamped: "17" yields 1, not 16.
TEST(Settings, WindowScaleIsAWholeNumberFromOneToSixteen) {
  const std::pair<const char*, int> cases[] = {{"3", 3},  {"16", 16},  {"1", 1},  {"0", 1},
                                               {"17", 1}, {"-2", 1},   {"2x", 1}, {"abc", 1},
                                               {"", 1},   {nullptr, 1}};
  for (const auto& [value, scale] : cases) {
    ScopedEnv env;
    EXPECT_EQ(env.set("KM_WINDOW_SCALE", value).reload().windowScale, scale)
        << (value ? value : "-");
  }
}

// Only a two-letter language code counts, in either case, ending at '_', '-', '.', '@' or the end
// of the text. "pt_BR" and "pt-PT" therefore share 0x16. Unknown codes, "C", "POSIX", and names
// such as "d" or "deu" give English, 0x09.
TEST(UiLanguage, LocaleNamesGiveThePrimaryLanguageId) {
  const std::pair<const char*, uint16_t> cases[] = {
      {"de_DE.UTF-8", 0x07},
      {"en_US.UTF-8", 0x09},
      {"fr_FR@euro", 0x0C},
      {"es", 0x0A},
      {"it_IT", 0x10},
      {"pt_BR.UTF-8", 0x16},
      {"pt-PT", 0x16},
      {"cs_CZ", 0x05},
      {"nl_NL", 0x13},
      {"pl_PL", 0x15},
      {"ru_RU.KOI8-R", 0x19},
      {"ja_JP.eucJP", 0x11},
      {"zh_CN.GB18030", 0x04},
      {"ko_KR", 0x12},
      {"DE", 0x07},
      {"C", 0x09},
      {"POSIX", 0x09},
      {"C.UTF-8", 0x09},
      {"", 0x09},
      {"xx_YY", 0x09},
      {"d", 0x09},
      {"deu", 0x09},
  };
  for (const auto& [locale, id] : cases) EXPECT_EQ(wince::userUiLanguageOf(locale), id) << locale;
}

// The first variable that is not empty decides, even if it names no language: LC_ALL=C gives 0x09
// although LC_MESSAGES asks for German. Empty values are passed over, so "" in LC_ALL and
// LC_MESSAGES lets LANG=pt_BR through.
TEST(UiLanguage, KmLanguageThenLcAllThenLcMessagesThenLang) {
  struct Case {
    const char* km;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    uint16_t expected;
  };
  const Case cases[] = {
      {"cs", "de_DE", "fr_FR", "es_ES", 0x05},    {nullptr, "de_DE", "fr_FR", "es_ES", 0x07},
      {nullptr, nullptr, "fr_FR", "es_ES", 0x0C}, {nullptr, nullptr, nullptr, "es_ES", 0x0A},
      {nullptr, "", "", "pt_BR", 0x16},           {nullptr, nullptr, nullptr, nullptr, 0x09},
      {nullptr, "C", "de_DE", nullptr, 0x09},
  };
  for (const Case& c : cases) {
    ScopedEnv env;
    env.set("KM_LANGUAGE", c.km)
        .set("LC_ALL", c.lcAll)
        .set("LC_MESSAGES", c.lcMessages)
        .set("LANG", c.lang);
    env.reload();
    EXPECT_EQ(wince::userUiLanguage(), c.expected)
        << (c.km ? c.km : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
        << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

// The temp root below a folder of our own.
class TempRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // None of the three levels below the test folder exists yet, so prepareTempRoot has to create
    // them.
    root_ = folder_.path() + "/run/kestrelmoor/temp";
    env_.set("KM_TEMP_ROOT", root_.c_str()).reload();
  }
  // lstat looks at a symlink itself instead of its target. The mask 07777 also keeps the setuid,
  // setgid and sticky bits, and the failure value 0xFFFF lies outside it, so it cannot equal a
  // real mode.
  static unsigned modeOf(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFu;
  }

  // Members are destroyed in reverse order, so env_ goes before the folder that its KM_TEMP_ROOT
  // points into.
  TempFolder folder_;
  ScopedEnv env_;
  std::string root_;
};

TEST_F(TempRootTest, CreatesPrivateFoldersAndEmptiesOnlyWhenAsked) {
  ASSERT_TRUE(wince::prepareTempRoot(false));
  EXPECT_EQ(modeOf(root_), 0700u);
  // The parents made on the way must be as private as the root itself.
  EXPECT_EQ(modeOf(folder_.path() + "/run"), 0700u);
  EXPECT_EQ(modeOf(folder_.path() + "/run/kestrelmoor"), 0700u);

  folder_.touch("run/kestrelmoor/temp/sound1.mid");
  // A nested file makes emptying work through subfolders too.
  folder_.touch("run/kestrelmoor/temp/sub/deeper/x");
  ASSERT_TRUE(wince::prepareTempRoot(false));
  EXPECT_TRUE(std::filesystem::exists(root_ + "/sound1.mid"));

  ASSERT_TRUE(wince::prepareTempRoot(true));
  // Emptying removes the contents but keeps the root, which stays usable with its mode unchanged.
  EXPECT_TRUE(std::filesystem::is_empty(root_));
  EXPECT_EQ(modeOf(root_), 0700u);
}

TEST_F(TempRootTest, TightensAnOpenModeOfOurOwnFolder) {
  std::filesystem::create_directories(root_);
  // The process umask trims the mode a new folder gets, so the open mode is set explicitly.
  chmod(root_.c_str(), 0777);
  ASSERT_TRUE(wince::prepareTempRoot(false));
  EXPECT_EQ(modeOf(root_), 0700u);
}

// Each refusal is tried with emptying requested, the case where accepting the wrong thing would
// destroy data.
TEST_F(TempRootTest, RefusesAFileASymlinkAndAForeignOwner) {
  std::filesystem::create_directories(folder_.path() + "/run/kestrelmoor");
  folder_.touch("run/kestrelmoor/temp");
  EXPECT_FALSE(wince::prepareTempRoot(true));
  EXPECT_TRUE(std::filesystem::is_regular_file(root_));  // left alone

  std::filesystem::remove(root_);
  std::filesystem::create_directories(folder_.path() + "/elsewhere");
  folder_.touch("elsewhere/precious");
  // Following this link would empty a folder somewhere else; the file in it must survive.
  std::filesystem::create_directory_symlink(folder_.path() + "/elsewhere", root_);
  EXPECT_FALSE(wince::prepareTempRoot(true));
  EXPECT_TRUE(std::filesystem::exists(folder_.path() + "/elsewhere/precious"));

  // Removes just the link, not the folder it points to.
  std::filesystem::remove(root_);
  std::filesystem::create_directory(root_);
  folder_.touch("run/kestrelmoor/temp/precious");
  // Any user id but our own will do, so the second choice serves when the tests already run as
  // 65534.
  uid_t other = geteuid() == 65534 ? 65533 : 65534;
  // A group of -1 leaves the group alone. Giving a folder away normally needs root, so an ordinary
  // user skips only this last part, after the file and symlink checks have run.
  if (chown(root_.c_str(), other, static_cast<gid_t>(-1)) != 0)
    GTEST_SKIP() << "cannot give the folder to another user here";
  EXPECT_FALSE(wince::prepareTempRoot(true));
  EXPECT_TRUE(std::filesystem::exists(root_ + "/precious"));
}

}  // namespace
