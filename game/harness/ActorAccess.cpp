/*
 * Turns a text expression such as actor[12].health into a place in a live cActor and reads or
 * writes it. Parsing splits the text and checks it against the field table without touching the
 * game. The actor is then looked up, optionally swapped for one in its refs, and the field's byte
 * offset is added to its address. The field's kind picks the width of the access. A failure puts
 * its reason in why, which must not be null.
 */
#include "game/harness/ActorAccess.h"

#include <charconv>

#include "game/actors/cActor.h"
#include "game/actors/cActorFields.h"
#include "game/flow/cGame.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"

namespace harness {
namespace {

using actorfields::Kind;

constexpr std::string_view kPlayer = "player.";
constexpr std::string_view kActor = "actor[";
constexpr std::string_view kRef = "refs[";

// The result of parse, passed on to the lookup and access steps. For actor[12].refs[3].aiState it
// holds id 12, ref 3 and the field aiState, with part left at Whole.
struct Parsed {
  bool isPlayer = false;
  int32_t id = 0;
  const actorfields::Field* field = nullptr;
  enum class Part { Whole, Element, Length } part = Part::Whole;
  int32_t index = 0;
  int32_t ref = -1;  // an actor in the named actor's refs, or -1
};

// Accepts the text when from_chars consumes it to the end, so "3x", an empty string and a value
// outside 32 bits are refused. A minus sign passes, which is why the callers that need an index
// test for negatives themselves.
bool number(std::string_view digits, int32_t* out) {
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), *out);
  return ec == std::errc() && end == digits.data() + digits.size() && !digits.empty();
}

// Peels the expression from the left: the owner, an optional refs step, then the field with its
// suffix. The closing checks compare the suffix with the field's kind, so later code can rely on
// the pairing.
bool parse(std::string_view e, Parsed* p, std::string* why) {
  std::string_view rest;
  if (e.substr(0, kPlayer.size()) == kPlayer) {
    p->isPlayer = true;
    rest = e.substr(kPlayer.size());
  } else if (e.substr(0, kActor.size()) == kActor) {
    const size_t close = e.find("].");
    if (close == std::string_view::npos ||
        !number(e.substr(kActor.size(), close - kActor.size()), &p->id)) {
      *why = "not an actor id in " + std::string(e);
      return false;
    }
    rest = e.substr(close + 2);
  } else {
    *why = std::string(e) + " names no actor";
    return false;
  }
  if (rest.substr(0, kRef.size()) == kRef && rest.find("].") != std::string_view::npos) {
    // A field of one of the actors the named one owns (a boss's
    // satellites); refs[I] alone is the element itself.
    const size_t close = rest.find("].");
    // A negative index is refused here because ref uses -1 to mean that no refs step was given.
    if (!number(rest.substr(kRef.size(), close - kRef.size()), &p->ref) || p->ref < 0) {
      *why = "not a refs index in " + std::string(e);
      return false;
    }
    rest = rest.substr(close + 2);
  }
  std::string_view name = rest;
  // The suffix counts only at the very end: in "params.length" the dot is at 6, and 6 + 7 equals
  // the size, 13.
  if (const size_t dot = rest.find(".length");
      dot != std::string_view::npos && dot + 7 == rest.size()) {
    name = rest.substr(0, dot);
    p->part = Parsed::Part::Length;
  } else if (const size_t open = rest.find('['); open != std::string_view::npos) {
    // The digits lie between the bracket and the last character. For "collisionBox[3]" open is 12
    // and the size 15, so one character is taken from position 13.
    if (rest.back() != ']' || !number(rest.substr(open + 1, rest.size() - open - 2), &p->index) ||
        p->index < 0) {
      *why = "not an index in " + std::string(e);
      return false;
    }
    name = rest.substr(0, open);
    p->part = Parsed::Part::Element;
  }
  p->field = actorfields::find(name);
  if (!p->field) {
    *why = "cActor has no field " + std::string(name);
    return false;
  }
  if (p->part == Parsed::Part::Element && !actorfields::isNumberArray(p->field->kind)) {
    *why = "cActor::" + std::string(name) + " is not an array of numbers";
    return false;
  }
  if (p->part == Parsed::Part::Length && !actorfields::isReference(p->field->kind)) {
    *why = "cActor::" + std::string(name) + " is not an array";
    return false;
  }
  return true;
}

// Finds the actor at the moment of use and keeps no pointer between calls, so an expression can be
// parsed before its actor exists.
cActor* actorOf(const Parsed& p, std::string* why) {
  // Tested before the game's statics are touched, since they are read through the running
  // runtime's state.
  if (!StaticClass::getInstance()) {
    *why = "the runtime is not running";
    return nullptr;
  }
  cActor* a = p.isPlayer ? cGame::player.get() : cGame::findActorById(p.id);
  if (!a) {
    *why = p.isPlayer ? "there is no player" : "no actor has id " + std::to_string(p.id);
    return nullptr;
  }
  if (p.ref < 0) return a;
  ObjectArray* refs = a->refs;
  // Null refs and an index past the end both become a null owned, so they end in the same message
  // as an empty element.
  Object* owned = refs && p.ref < refs->length ? ObjectArray::get(refs, p.ref) : nullptr;
  // The class is tested before the cast because an element of refs is typed as a plain Object and
  // may be something other than an actor.
  cActor* sub = owned && Class::instanceOf(owned, cActor::kClassId) ? static_cast<cActor*>(owned)
                                                                     : nullptr;
  if (!sub)
    *why = "actor " + std::to_string(a->id) + " has no actor in refs element " +
           std::to_string(p.ref);
  return sub;
}

// The offset is in bytes, hence the char pointer. The caller must then read with the type that
// matches the field's kind.
char* at(cActor* a, const actorfields::Field* f) { return reinterpret_cast<char*>(a) + f->offset; }

Object* referenceOf(cActor* a, const actorfields::Field* f) {
  return *reinterpret_cast<Object**>(at(a, f));
}

// The array of an element or length read, checked.
Array* arrayOf(cActor* a, const Parsed& p, std::string* why) {
  Object* o = referenceOf(a, p.field);
  const std::string name = "cActor::" + std::string(p.field->name);
  if (!o) {
    *why = name + " is null";
    return nullptr;
  }
  Array* array = static_cast<Array*>(o);
  // Only an element read needs the upper bound; parse has already refused negatives. With length
  // 4, index 3 passes and 4 fails.
  if (p.part == Parsed::Part::Element && p.index >= array->length) {
    *why = "index " + std::to_string(p.index) + " is outside " + name + " (length " +
           std::to_string(array->length) + ")";
    return nullptr;
  }
  return array;
}

}  // namespace

bool isActorExpression(std::string_view e) {
  return e.substr(0, kPlayer.size()) == kPlayer || e.substr(0, kActor.size()) == kActor;
}

bool isActorFieldExpression(std::string_view e, std::string* why) {
  Parsed p;
  return parse(e, &p, why);
}

// The value is reset once the actor is found, so a bad expression or a missing actor leaves the
// caller's value as it was.
bool readActorField(std::string_view e, StaticValue* value, std::string* why) {
  Parsed p;
  if (!parse(e, &p, why)) return false;
  cActor* a = actorOf(p, why);
  if (!a) return false;
  *value = StaticValue{};
  const Kind kind = p.field->kind;
  if (p.part != Parsed::Part::Whole) {
    Array* array = arrayOf(a, p, why);
    if (!array) return false;
    value->number = p.part == Parsed::Part::Length ? array->length : arrayElement(array, p.index);
    return true;
  }
  switch (kind) {
    case Kind::Int:
      value->number = *reinterpret_cast<int32_t*>(at(a, p.field));
      break;
    case Kind::Bool:
      value->number = *reinterpret_cast<bool*>(at(a, p.field)) ? 1 : 0;
      break;
    case Kind::Long:
      value->number = *reinterpret_cast<int64_t*>(at(a, p.field));
      break;
    // Kinds other than the three numeric ones are references, whole arrays included. Their
    // contents are not read; the caller learns just whether the pointer is null.
    default:
      value->isReference = true;
      value->isNull = referenceOf(a, p.field) == nullptr;
      break;
  }
  return true;
}

// Takes the same path as a read, then refuses mismatched writes before storing: a number into a
// reference, or null into a number or an element.
bool writeActorField(std::string_view e, int64_t v, bool toNull, std::string* why) {
  Parsed p;
  if (!parse(e, &p, why)) return false;
  cActor* a = actorOf(p, why);
  if (!a) return false;
  const Kind kind = p.field->kind;
  const std::string name = "cActor::" + std::string(p.field->name);
  if (p.part == Parsed::Part::Length) {
    *why = "the length of an array cannot be set";
    return false;
  }
  if (p.part == Parsed::Part::Element) {
    if (toNull) {
      *why = "an element of numbers cannot be null";
      return false;
    }
    Array* array = arrayOf(a, p, why);
    if (!array) return false;
    // For an array of bools a nonzero value is stored as 1, so writing 5 gives 1; other arrays get
    // the number itself.
    setArrayElement(array, p.index, kind == Kind::Bools ? v != 0 : v);
    return true;
  }
  if (actorfields::isReference(kind)) {
    if (!toNull) {
      *why = name + " holds a reference: only null can be set";
      return false;
    }
    *reinterpret_cast<Object**>(at(a, p.field)) = nullptr;
    return true;
  }
  if (toNull) {
    *why = name + " holds a number";
    return false;
  }
  // References and null have been turned away by now, so the default case is the 64-bit integer.
  // The pointer type must match the field's width, or the store would spill into the neighbouring
  // field.
  switch (kind) {
    case Kind::Int:
      *reinterpret_cast<int32_t*>(at(a, p.field)) = static_cast<int32_t>(v);
      break;
    case Kind::Bool:
      *reinterpret_cast<bool*>(at(a, p.field)) = v != 0;
      break;
    default:
      *reinterpret_cast<int64_t*>(at(a, p.field)) = v;
      break;
  }
  return true;
}

}  // namespace harness
