// What the actor framework's files share: Java's int arithmetic (wrapping
// sums and products, shifts by the low five bits, truncating division that
// leaves an ArithmeticException pending for a zero divisor), the cast of an
// element of an Object[] to the class the code expects, and an actor's level
// parameters.
#pragma once

#include <cstdint>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"

namespace actors {

constexpr int32_t jint(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
constexpr int32_t jadd(int32_t a, int32_t b) { return jint(int64_t{a} + b); }
constexpr int32_t jsub(int32_t a, int32_t b) { return jint(int64_t{a} - b); }
constexpr int32_t jmul(int32_t a, int32_t b) { return jint(int64_t{a} * b); }
constexpr int32_t jneg(int32_t a) { return jint(-int64_t{a}); }
// |a|; the smallest int stays itself.
constexpr int32_t jabs(int32_t a) { return a < 0 ? jneg(a) : a; }
constexpr int32_t jshl(int32_t a, int32_t n) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) << (n & 31));
}

// a / b and a % b as Java has them (MIN / -1 is MIN, MIN % -1 is 0); a zero
// divisor leaves an ArithmeticException pending and answers 0.
inline int32_t jdiv(int32_t a, int32_t b) {
  if (b == 0) {
    throwNew(cid::java_lang_ArithmeticException);
    return 0;
  }
  return b == -1 ? jneg(a) : a / b;
}
inline int32_t jrem(int32_t a, int32_t b) {
  if (b == 0) {
    throwNew(cid::java_lang_ArithmeticException);
    return 0;
  }
  return b == -1 ? 0 : a % b;
}
inline int64_t jdiv64(int64_t a, int64_t b) {
  if (b == 0) {
    throwNew(cid::java_lang_ArithmeticException);
    return 0;
  }
  if (b == -1) return static_cast<int64_t>(0u - static_cast<uint64_t>(a));
  return a / b;
}

// An element of an Object[] as a T: null stays null; an object of another
// class is logged as a failed cast ("check cast") and gives null.
template <class T>
T* elementAs(ObjectArray* array, int32_t index) {
  Object* o = ObjectArray::get(array, index);
  if (!o) return nullptr;
  if (!Class::instanceOf(o, T::kClassId)) {
    Log::print("check cast");
    Application::logCallTrace();
    return nullptr;
  }
  return static_cast<T*>(o);
}

// Level parameter i of an actor (its record's entry, sign-extended), 0 for
// an index outside the record or an actor made at run time without one.
template <class A>
int32_t param(const A* actor, int32_t i) {
  ShortArray* p = actor->params;
  return p && i >= 0 && i < p->length ? ShortArray::get(p, i) : 0;
}

// Element i of an actor's refs as an actor of its own class, null outside
// the array (or without one); a write outside it is dropped.
template <class A>
A* refAt(const A* actor, int32_t i) {
  ObjectArray* refs = actor ? actor->refs : nullptr;
  return refs && i >= 0 && i < refs->length ? elementAs<A>(refs, i) : nullptr;
}
template <class A>
void setRefAt(A* actor, int32_t i, A* value) {
  ObjectArray* refs = actor ? actor->refs : nullptr;
  if (refs && i >= 0 && i < refs->length) ObjectArray::set(refs, i, value);
}

// Element i of an actor's per-type data, 0 outside it (or without data);
// a write outside it is dropped.
template <class A>
int32_t dataAt(const A* actor, int32_t i) {
  IntArray* d = actor->data;
  return d && i >= 0 && i < d->length ? IntArray::get(d, i) : 0;
}
template <class A>
void setDataAt(A* actor, int32_t i, int32_t v) {
  IntArray* d = actor->data;
  if (d && i >= 0 && i < d->length) IntArray::set(d, i, v);
}

// Whether the int[] holds v (a null array holds nothing).
inline bool holds(IntArray* values, int32_t v) {
  if (!values) return false;
  for (int32_t i = 0; i < values->length; ++i)
    if (IntArray::get(values, i) == v) return true;
  return false;
}

}  // namespace actors

namespace actors {

// Forgets which bad types were logged (each is logged once per start-up).
void resetTypeWarnings();

}  // namespace actors
