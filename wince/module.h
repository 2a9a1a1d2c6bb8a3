// Loadable modules of the Windows CE stand-in: LoadLibraryW, GetProcAddressW
// and FreeLibrary over an in-process table.
//
// There are no DLLs on Linux. A module is a name and a list of exported entry
// points that code of this process registers (registerModule); a program that
// registers none finds no module, so LoadLibraryW of any name answers null and
// the caller takes its path for a device without that library. Tests register
// a module of their own (a fake "ddraw.dll") to drive the other path.
//
// Names are compared ignoring ASCII case, as module and file names are on the
// device; a name is matched as it is given (no folder search, no ".dll"
// added). Each LoadLibraryW of a registered module counts one load, which
// FreeLibrary gives back; the handle is good while the module holds a load.
// Handles are checked: a null or stale one is logged and the call fails. The
// table is safe to use from any thread.
//
// Names and values follow the Win32 API. Only what the programs use is here.
#pragma once

#include <initializer_list>

#include "wince/win32.h"
#include "wince/window.h"

typedef HINSTANCE HMODULE;
// An exported entry point; the caller casts it to the function type it knows.
// (void (*)() is the type compilers take as "any function".)
typedef void (*FARPROC)();

// The module's handle with one more load counted; null when no module of that
// name is registered.
HMODULE LoadLibraryW(LPCWSTR fileName);
// The entry point exported under that name (compared exactly); null when the
// module has none, or (with a log line) for a bad handle.
FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);
// Gives one load back; FALSE and a log line for a bad handle.
BOOL FreeLibrary(HMODULE module);

namespace wince::module {

struct Export {
  const wchar_t* name;
  FARPROC entry;
};

// Casts an entry point of any function type to FARPROC (and back with
// reinterpret_cast at the caller).
template <class F>
FARPROC entryOf(F* function) {
  return reinterpret_cast<FARPROC>(function);
}

// Registers a module under `name` with its exports (the names are copied).
// False (and a log line) when a module of that name is registered already.
bool registerModule(const wchar_t* name, std::initializer_list<Export> exports);
// Removes it; its handles are stale from then on, loaded or not. False when
// no module of that name is registered.
bool unregisterModule(const wchar_t* name);
// Loads the module holds now: -1 when no module of that name is registered.
int loadCount(const wchar_t* name);

}  // namespace wince::module
