// The table of in-process modules behind LoadLibraryW.
#include "wince/module.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "wince/internal.h"

namespace wince::module {
namespace {

// Keeps a process-wide table of named export lists and answers load, lookup and free calls from
// it. registerModule adds an entry, LoadLibraryW turns its key into a handle, and GetProcAddressW
// and FreeLibrary find the entry again through byHandle. The public functions take tableLock
// themselves; byName and byHandle expect it to be held already.
struct Module {
  std::wstring name;
  std::vector<std::pair<std::wstring, FARPROC>> exports;
  int loads = 0;
};

std::mutex tableLock;
// Keyed by handle value; a removed module's value is never handed out again.
std::map<uintptr_t, Module> table;
// Starts above zero, so a null handle matches no entry; the first modules get 0x10000, then
// 0x20000.
uintptr_t nextHandle = 0x10000;

// The test for b's terminator inside the loop stops before reading past a shorter `b`; the one at
// the end refuses a longer one.
bool sameName(const std::wstring& a, const wchar_t* b) {
  size_t i = 0;
  for (; i < a.size(); ++i) {
    const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
    if (b[i] == 0 || fold(a[i]) != fold(b[i])) return false;
  }
  return b[i] == 0;
}

// A null name matches nothing and gives end().
std::map<uintptr_t, Module>::iterator byName(const wchar_t* name) {
  auto it = table.begin();
  while (it != table.end() && !(name && sameName(it->second.name, name))) ++it;
  return it;
}

// The module of a handle that holds a load; logs a bad one.
Module* byHandle(HMODULE module, const char* caller) {
  const auto it = table.find(reinterpret_cast<uintptr_t>(module));
  // An entry whose loads are all given back stays in the table, but its handle is refused until it
  // is loaded again.
  if (it == table.end() || it->second.loads == 0) {
    detail::log("module: %s: %p is no loaded module", caller, static_cast<void*>(module));
    return nullptr;
  }
  return &it->second;
}

}  // namespace

bool registerModule(const wchar_t* name, std::initializer_list<Export> exports) {
  std::lock_guard<std::mutex> guard(tableLock);
  if (!name || !*name || byName(name) != table.end()) {
    detail::log("module: registerModule: %s", name && *name ? "the name is taken" : "no name");
    return false;
  }
  Module m;
  m.name = name;
  // Exports without a name are skipped, as a wstring cannot be built from null. Of two with the
  // same name, GetProcAddressW finds the first.
  for (const Export& e : exports)
    if (e.name) m.exports.emplace_back(e.name, e.entry);
  table.emplace(nextHandle, std::move(m));
  nextHandle += 0x10000;
  return true;
}

bool unregisterModule(const wchar_t* name) {
  std::lock_guard<std::mutex> guard(tableLock);
  const auto it = byName(name);
  if (it == table.end()) return false;
  table.erase(it);
  return true;
}

int loadCount(const wchar_t* name) {
  std::lock_guard<std::mutex> guard(tableLock);
  const auto it = byName(name);
  // 0 means registered but not loaded, unlike -1.
  return it != table.end() ? it->second.loads : -1;
}

}  // namespace wince::module

using namespace wince::module;

HMODULE LoadLibraryW(LPCWSTR fileName) {
  std::lock_guard<std::mutex> guard(tableLock);
  const auto it = byName(fileName);
  if (it == table.end()) return nullptr;
  // Repeated loads return the same handle and differ only in the count.
  ++it->second.loads;
  return reinterpret_cast<HMODULE>(it->first);
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName) {
  std::lock_guard<std::mutex> guard(tableLock);
  const Module* m = byHandle(module, "GetProcAddressW");
  if (!m || !procName) return nullptr;
  for (const auto& [name, entry] : m->exports)
    if (name == procName) return entry;
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  std::lock_guard<std::mutex> guard(tableLock);
  Module* m = byHandle(module, "FreeLibrary");
  if (!m) return FALSE;
  // Cannot go below zero, because byHandle refuses an entry with no loads.
  --m->loads;
  return TRUE;
}
