// Where the runtime core makes a String from C text (Object::toString,
// Class::getName). The String class defines the real function; until then the
// weak definition in StringHook.cpp answers null.
#pragma once

class String;

// A new String of the UTF-8 text, or null.
String* newStringFromUtf8(const char* text);
