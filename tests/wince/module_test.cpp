/*
 * Registers made-up modules inside the test program and checks how LoadLibraryW, GetProcAddressW
 * and FreeLibrary treat them. A module must be registered before it can be loaded; each load
 * raises its count and each FreeLibrary lowers it. A handle works while the count is above zero
 * and the registration stands. The registry is shared by the whole process, so the fixture takes
 * its module out again after each test.
 */
#include "wince/module.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

using wince::module::entryOf;
using wince::module::loadCount;
using wince::module::registerModule;
using wince::module::unregisterModule;

// The two entries return different values, so a lookup that gave the wrong one would show.
int answer() { return 42; }
int other() { return 7; }

// A registered module, gone again at the end of the test.
class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        registerModule(L"fake.dll", {{L"Answer", entryOf(answer)}, {L"Other", entryOf(other)}}));
  }
  void TearDown() override { unregisterModule(L"fake.dll"); }
};

TEST(Module, NothingRegisteredLoadsNothing) {
  EXPECT_EQ(LoadLibraryW(L"ddraw.dll"), nullptr);
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
  // -1 means not registered; a registered module that nobody has loaded has a count of 0.
  EXPECT_EQ(loadCount(L"ddraw.dll"), -1);
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_EQ(GetProcAddressW(nullptr, L"DirectDrawCreate"), nullptr);
}

TEST_F(ModuleTest, NamesMatchIgnoringAsciiCaseOnly) {
  struct Case {
    const wchar_t* name;
    bool found;
  };
  // The name must match in full: no ".dll" is added, no space trimmed and no leading backslash
  // dropped.
  const Case cases[] = {{L"fake.dll", true}, {L"FAKE.DLL", true},   {L"Fake.Dll", true},
                        {L"fake", false},    {L"fake.dll ", false}, {L"\\fake.dll", false},
                        {L"fake.dl", false}, {L"", false}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i);
    HMODULE m = LoadLibraryW(c.name);
    EXPECT_EQ(m != nullptr, c.found);
    if (m) {
      EXPECT_TRUE(FreeLibrary(m));
    }
  }
  EXPECT_EQ(loadCount(L"fake.dll"), 0);
}

TEST_F(ModuleTest, LoadsAreCountedAndTheHandleLastsWhileOneIsHeld) {
  HMODULE first = LoadLibraryW(L"fake.dll");
  HMODULE second = LoadLibraryW(L"FAKE.dll");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first);
  EXPECT_EQ(loadCount(L"fake.dll"), 2);

  using Fn = int (*)();
  // Entries are stored under one common pointer type, so they must be cast back to their real type
  // before the call.
  EXPECT_EQ(reinterpret_cast<Fn>(GetProcAddressW(first, L"Answer"))(), 42);
  EXPECT_EQ(reinterpret_cast<Fn>(GetProcAddressW(first, L"Other"))(), 7);
  EXPECT_EQ(GetProcAddressW(first, L"answer"), nullptr);  // entry names are exact
  EXPECT_EQ(GetProcAddressW(first, L"Missing"), nullptr);
  EXPECT_EQ(GetProcAddressW(first, nullptr), nullptr);

  EXPECT_TRUE(FreeLibrary(first));
  // Both loads gave the same handle, so either may be used to give them back: the count goes from
  // 2 to 1 to 0.
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(loadCount(L"fake.dll"), 0);
  // Every load given back: the handle is no longer good.
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetProcAddressW(first, L"Answer"), nullptr);
  EXPECT_EQ(loadCount(L"fake.dll"), 0);
}

TEST_F(ModuleTest, UnregisteringMakesHandlesStale) {
  HMODULE m = LoadLibraryW(L"fake.dll");
  ASSERT_NE(m, nullptr);
  // Works although a load is still held, and at once ends the use of its handle.
  EXPECT_TRUE(unregisterModule(L"FAKE.DLL"));
  EXPECT_FALSE(unregisterModule(L"fake.dll"));
  EXPECT_EQ(loadCount(L"fake.dll"), -1);
  EXPECT_EQ(GetProcAddressW(m, L"Answer"), nullptr);
  EXPECT_FALSE(FreeLibrary(m));
  EXPECT_EQ(LoadLibraryW(L"fake.dll"), nullptr);

  // Registered again, it has a new handle: the old one stays stale.
  ASSERT_TRUE(registerModule(L"fake.dll", {{L"Answer", entryOf(answer)}}));
  HMODULE again = LoadLibraryW(L"fake.dll");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, m);
  EXPECT_FALSE(FreeLibrary(m));
  // The stale handle did not take away the load held through the new one.
  EXPECT_EQ(loadCount(L"fake.dll"), 1);
  EXPECT_TRUE(FreeLibrary(again));
}

TEST_F(ModuleTest, ANameIsRegisteredOnce) {
  EXPECT_FALSE(registerModule(L"Fake.DLL", {}));
  EXPECT_FALSE(registerModule(L"", {}));
  EXPECT_FALSE(registerModule(nullptr, {}));
  // An empty entry list is accepted, so the refusals above are due to the names.
  EXPECT_TRUE(registerModule(L"other.dll", {}));
  HMODULE m = LoadLibraryW(L"other.dll");
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m, LoadLibraryW(L"fake.dll"));
  EXPECT_EQ(GetProcAddressW(m, L"Answer"), nullptr);
  // The fixture removes just fake.dll, so this one has to go here.
  EXPECT_TRUE(unregisterModule(L"other.dll"));
}

}  // namespace
