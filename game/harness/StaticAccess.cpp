/*
 * Turns a script expression such as cGame::levelStats[2] into a read or write of the game's static
 * store. parse splits the text and looks the name up in the word map, store fetches the running
 * static area, and arrayOf follows a reference word to a checked array. The access itself comes
 * last, so a refused static expression changes no game data. Actor expressions go to ActorAccess
 * before any parsing. isStaticExpression stops after parse, so for a static it needs no running
 * runtime.
 */
#include "game/harness/StaticAccess.h"

#include <charconv>

#include "game/flow/GameWords.h"
#include "game/harness/ActorAccess.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"

namespace harness {
namespace {

using gamewords::Kind;

struct Parsed {
  const gamewords::Word* word = nullptr;
  enum class Part { Whole, Element, Length } part = Part::Whole;
  int32_t index = 0;
};

// The suffix decides only part and index; what stands before it is looked up as the name. After a
// failure p may be half filled and must not be used.
bool parse(std::string_view e, Parsed* p, std::string* why) {
  std::string_view name = e;
  // The suffix has to end the text: cGame::levelStats.length has its last dot at 17, and 17 + 7 is
  // its size, 24.
  if (const size_t dot = e.rfind(".length"); dot != std::string_view::npos && dot + 7 == e.size()) {
    name = e.substr(0, dot);
    p->part = Parsed::Part::Length;
  } else if (const size_t open = e.find('['); open != std::string_view::npos) {
    if (e.back() != ']') {
      *why = "no ] in " + std::string(e);
      return false;
    }
    // In cGame::levelStats[2] open is 17 and the size is 20, so one character is taken from 18:
    // "2".
    const std::string_view digits = e.substr(open + 1, e.size() - open - 2);
    int32_t index = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // from_chars stops at the first character it cannot use, so end must be compared as well: 2x
    // fails by that, while empty brackets and a number beyond int32_t fail through ec. A negative
    // index has to be refused here, because arrayOf checks only the upper bound.
    if (ec != std::errc() || end != digits.data() + digits.size() || index < 0) {
      *why = "not an index: " + std::string(digits);
      return false;
    }
    name = e.substr(0, open);
    p->part = Parsed::Part::Element;
    p->index = index;
  }
  p->word = gamewords::find(name);
  if (!p->word) {
    *why = "no static named " + std::string(name);
    return false;
  }
  if (p->part != Parsed::Part::Whole && p->word->kind != Kind::Ref) {
    *why = std::string(name) + " is not an array";
    return false;
  }
  return true;
}

StaticClass* store(std::string* why) {
  StaticClass* s = StaticClass::getInstance();
  if (!s) *why = "the runtime is not running";
  return s;
}

// The array a reference word holds, checked.
Array* arrayOf(StaticClass* s, const Parsed& p, std::string* why) {
  Object* o = s->getRef(p.word->word);
  if (!o) {
    *why = std::string(p.word->name) + " is null";
    return nullptr;
  }
  // An array of objects still has a length to read, so it is refused only when an element is asked
  // for.
  const bool numbers = o->classId() != cid::ObjectArray;
  if (!Array::isArrayClass(o->classId()) || (!numbers && p.part == Parsed::Part::Element)) {
    *why = std::string(p.word->name) + " holds no array of numbers";
    return nullptr;
  }
  Array* a = static_cast<Array*>(o);
  if (p.part == Parsed::Part::Element && p.index >= a->length) {
    *why = "index " + std::to_string(p.index) + " is outside " + std::string(p.word->name) +
           " (length " + std::to_string(a->length) + ")";
    return nullptr;
  }
  return a;
}

}  // namespace

int64_t arrayElement(Array* a, int32_t i) {
  switch (a->classId()) {
    case cid::IntArray:
      return Array::get32(a, i);
    case cid::ShortArray:
      return Array::getShort(a, i);
    case cid::CharArray:
      return Array::getChar(a, i);
    case cid::ByteArray:
    case cid::BoolArray:
      return Array::getByte(a, i);
    case cid::Long64Array:
      return Array::get64(a, i);
    default:
      return 0;
  }
}

// Except for long arrays the value is cut to 32 bits on the way, so a number that is too large
// loses its high bits without an error.
void setArrayElement(Array* a, int32_t i, int64_t v) {
  switch (a->classId()) {
    case cid::IntArray:
      Array::set32(a, i, static_cast<int32_t>(v));
      break;
    case cid::ShortArray:
    case cid::CharArray:
      Array::set16(a, i, static_cast<int32_t>(v));
      break;
    case cid::ByteArray:
    case cid::BoolArray:
      Array::setByte(a, i, static_cast<int32_t>(v));
      break;
    case cid::Long64Array:
      Array::set64(a, i, v);
      break;
    default:
      break;
  }
}

bool isStaticExpression(std::string_view e, std::string* why) {
  if (isActorExpression(e)) return isActorFieldExpression(e, why);
  Parsed p;
  return parse(e, &p, why);
}

bool readStatic(std::string_view e, StaticValue* value, std::string* why) {
  if (isActorExpression(e)) return readActorField(e, value, why);
  Parsed p;
  if (!parse(e, &p, why)) return false;
  StaticClass* s = store(why);
  if (!s) return false;
  *value = StaticValue{};
  const int w = p.word->word;
  if (p.part != Parsed::Part::Whole) {
    Array* a = arrayOf(s, p, why);
    if (!a) return false;
    value->number = p.part == Parsed::Part::Length ? a->length : arrayElement(a, p.index);
    return true;
  }
  // The small kinds are read as their own type, whatever the word's upper bits hold: a word of 200
  // gives -56 for a byte, and any nonzero word gives 1 for a boolean.
  switch (p.word->kind) {
    case Kind::Ref:
      value->isReference = true;
      value->isNull = s->getRef(w) == nullptr;
      break;
    case Kind::Long:
      value->number = s->getLong(w);
      break;
    case Kind::Bool:
      value->number = s->getInt(w) != 0;
      break;
    case Kind::Byte:
      value->number = static_cast<int8_t>(s->getInt(w));
      break;
    case Kind::Short:
      value->number = static_cast<int16_t>(s->getInt(w));
      break;
    case Kind::Int:
      value->number = s->getInt(w);
      break;
  }
  return true;
}

bool writeStatic(std::string_view e, int64_t v, bool toNull, std::string* why) {
  if (isActorExpression(e)) return writeActorField(e, v, toNull, why);
  Parsed p;
  if (!parse(e, &p, why)) return false;
  StaticClass* s = store(why);
  if (!s) return false;
  const int w = p.word->word;
  if (p.part == Parsed::Part::Length) {
    *why = "the length of an array cannot be set";
    return false;
  }
  if (p.part == Parsed::Part::Element) {
    if (toNull) {
      *why = "an element of numbers cannot be null";
      return false;
    }
    Array* a = arrayOf(s, p, why);
    if (!a) return false;
    setArrayElement(a, p.index, v);
    return true;
  }
  // Null fits only a reference word and a number only the other kinds. Both mismatches are refused
  // before the switch, which leaves its default to Int alone.
  if (p.word->kind == Kind::Ref) {
    if (!toNull) {
      *why = std::string(p.word->name) + " holds a reference: only null can be set";
      return false;
    }
    s->setRef(w, nullptr);
    return true;
  }
  if (toNull) {
    *why = std::string(p.word->name) + " holds a number";
    return false;
  }
  // Narrowed in the same way as readStatic narrows, so a byte set to 200 is stored, and read back,
  // as -56.
  switch (p.word->kind) {
    case Kind::Long:
      s->setLong(w, v);
      break;
    case Kind::Bool:
      s->setInt(w, v != 0);
      break;
    case Kind::Byte:
      s->setInt(w, static_cast<int8_t>(v));
      break;
    case Kind::Short:
      s->setInt(w, static_cast<int16_t>(v));
      break;
    default:
      s->setInt(w, static_cast<int32_t>(v));
      break;
  }
  return true;
}

}  // namespace harness
