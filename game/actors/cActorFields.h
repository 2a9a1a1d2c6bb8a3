// cActor's fields by name, in declaration order, for tools that read and
// write actors by name (the frame harness's `expect player.anim 0`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace actorfields {

// The field kinds of cActor.h's field list.
enum class Kind : uint8_t { Int, Bool, Long, Ints, Shorts, Longs, Bools, Objects, Sprite, Actor };

struct Field {
  std::string_view name;  // "anim"
  size_t offset;          // in the cActor object
  Kind kind;
};

// Every field, in declaration order.
const Field* fields(int* count);
// The field named `name`, or null.
const Field* find(std::string_view name);
// The field holds a runtime object (or null).
constexpr bool isReference(Kind k) { return k >= Kind::Ints; }
// The field holds an array of numbers.
constexpr bool isNumberArray(Kind k) { return k >= Kind::Ints && k <= Kind::Bools; }

}  // namespace actorfields
