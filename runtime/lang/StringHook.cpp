#include "runtime/lang/StringHook.h"

// Replaced by the String class's definition.
__attribute__((weak)) String* newStringFromUtf8(const char*) { return nullptr; }
