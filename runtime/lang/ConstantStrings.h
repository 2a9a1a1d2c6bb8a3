// The constant strings of the converted code: string literal number N is
// entry N of "/constants.bin". The static store loads them and installs
// itself as the source; until then (and in tests that fill their own table)
// whoever owns the table installs a function of the same shape.
#pragma once

#include <cstdint>

class String;

// Constant string `index`. With no source installed it logs "NullPointer"
// and the call trace and answers null. The index is checked by the source.
String* getConstantString(int32_t index);

// The function that answers getConstantString; null removes it.
using ConstantStringSource = String* (*)(int32_t index);
void setConstantStringSource(ConstantStringSource source);
