// A static field of a game class as a C++ name: an empty object that stands
// for one word of the static store and reads and writes it on the running
// context's store. The game's classes get one per row of the word map
// (GameWords.h), so converted code reads as the Java did:
//
//   cGame::stateFrames += 1;
//   if (cGame::gameState == GS_PLAY) ...
//   IntArray* stats = cGame::levelStats;
//   cGame::menuBackground = nullptr;
//
// Integer fields wrap as Java's do (no undefined overflow). A field is never
// copied: `auto v = cGame::gameState;` does not compile; take the value with
// its type (`int32_t v = cGame::gameState;`). Without a running context a
// read gives 0 (null) and a write is dropped.
#pragma once

#include <cstdint>

#include "runtime/core/StaticClass.h"

namespace gamewords {

inline StaticClass* store() { return StaticClass::getInstance(); }

// Java's int arithmetic: two's complement, wrapping.
constexpr int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The common part of the numeric fields: T is the Java type, stored
// sign-extended in the whole word.
template <class Derived, class T>
struct NumberField {
  constexpr NumberField() = default;
  NumberField(const NumberField&) = delete;

  operator T() const { return static_cast<const Derived*>(this)->get(); }
  const Derived& operator=(T v) const {
    static_cast<const Derived*>(this)->set(v);
    return self();
  }
  const Derived& operator+=(int64_t v) const { return assign(int64_t{get()} + v); }
  const Derived& operator-=(int64_t v) const { return assign(int64_t{get()} - v); }
  const Derived& operator|=(int64_t v) const { return assign(int64_t{get()} | v); }
  const Derived& operator&=(int64_t v) const { return assign(int64_t{get()} & v); }
  const Derived& operator^=(int64_t v) const { return assign(int64_t{get()} ^ v); }
  const Derived& operator++() const { return assign(int64_t{get()} + 1); }
  const Derived& operator--() const { return assign(int64_t{get()} - 1); }
  T operator++(int) const {
    const T old = get();
    assign(int64_t{old} + 1);
    return old;
  }
  T operator--(int) const {
    const T old = get();
    assign(int64_t{old} - 1);
    return old;
  }

 private:
  T get() const { return static_cast<const Derived*>(this)->get(); }
  const Derived& self() const { return *static_cast<const Derived*>(this); }
  const Derived& assign(int64_t v) const {
    static_cast<const Derived*>(this)->set(static_cast<T>(wrap(v)));
    return self();
  }
};

}  // namespace gamewords

// Java int.
template <int W>
struct IntField : gamewords::NumberField<IntField<W>, int32_t> {
  static constexpr int kWord = W;
  using gamewords::NumberField<IntField<W>, int32_t>::operator=;
  int32_t get() const {
    StaticClass* s = gamewords::store();
    return s ? s->getInt(W) : 0;
  }
  void set(int32_t v) const {
    if (StaticClass* s = gamewords::store()) s->setInt(W, v);
  }
};

// Java byte: the low 8 bits, sign-extended.
template <int W>
struct ByteField : gamewords::NumberField<ByteField<W>, int8_t> {
  static constexpr int kWord = W;
  using gamewords::NumberField<ByteField<W>, int8_t>::operator=;
  int8_t get() const {
    StaticClass* s = gamewords::store();
    return s ? static_cast<int8_t>(s->getInt(W)) : int8_t{0};
  }
  void set(int8_t v) const {
    if (StaticClass* s = gamewords::store()) s->setInt(W, v);
  }
};

// Java short: the low 16 bits, sign-extended.
template <int W>
struct ShortField : gamewords::NumberField<ShortField<W>, int16_t> {
  static constexpr int kWord = W;
  using gamewords::NumberField<ShortField<W>, int16_t>::operator=;
  int16_t get() const {
    StaticClass* s = gamewords::store();
    return s ? static_cast<int16_t>(s->getInt(W)) : int16_t{0};
  }
  void set(int16_t v) const {
    if (StaticClass* s = gamewords::store()) s->setInt(W, v);
  }
};

// Java boolean: 0 or 1.
template <int W>
struct BoolField {
  static constexpr int kWord = W;
  constexpr BoolField() = default;
  BoolField(const BoolField&) = delete;
  bool get() const {
    StaticClass* s = gamewords::store();
    return s && s->getInt(W) != 0;
  }
  void set(bool v) const {
    if (StaticClass* s = gamewords::store()) s->setInt(W, v ? 1 : 0);
  }
  operator bool() const { return get(); }
  const BoolField& operator=(bool v) const {
    set(v);
    return *this;
  }
};

// Java long: the whole word (the next word number is left unused).
template <int W>
struct LongField {
  static constexpr int kWord = W;
  constexpr LongField() = default;
  LongField(const LongField&) = delete;
  int64_t get() const {
    StaticClass* s = gamewords::store();
    return s ? s->getLong(W) : 0;
  }
  void set(int64_t v) const {
    if (StaticClass* s = gamewords::store()) s->setLong(W, v);
  }
  operator int64_t() const { return get(); }
  const LongField& operator=(int64_t v) const {
    set(v);
    return *this;
  }
  const LongField& operator+=(int64_t v) const {
    set(static_cast<int64_t>(static_cast<uint64_t>(get()) + static_cast<uint64_t>(v)));
    return *this;
  }
};

// A reference: a runtime object of class T (or null). T needs to be complete
// only where the field is read.
template <class T, int W>
struct RefField {
  static constexpr int kWord = W;
  constexpr RefField() = default;
  RefField(const RefField&) = delete;
  T* get() const {
    StaticClass* s = gamewords::store();
    return s ? reinterpret_cast<T*>(s->getRef(W)) : nullptr;
  }
  template <class U>
  void set(U* v) const {
    if (StaticClass* s = gamewords::store()) s->setRef(W, reinterpret_cast<Object*>(v));
  }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }
  template <class U>
  const RefField& operator=(U* v) const {
    set(v);
    return *this;
  }
  const RefField& operator=(decltype(nullptr)) const {
    set(static_cast<Object*>(nullptr));
    return *this;
  }
};
