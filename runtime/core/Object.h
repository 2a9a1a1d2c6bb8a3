// Runtime objects: the header word, the base class `Object`, the macros that
// declare a runtime class, the one creation helper `newObject`, and the
// log-and-continue null check.
//
// A runtime class is a C++ class deriving from `Object` (or from its runtime
// superclass), declared with KM_CLASS and, when it has fields that hold
// runtime objects, KM_REFS:
//
//   class java_util_Vector : public Object {
//     KM_CLASS(java_util_Vector, cid::java_util_Vector, Object)
//     KM_REFS(java_util_Vector, elementData)
//    public:
//     ObjectArray* elementData;
//     int32_t elementCount;
//     void init(int32_t capacity);   // the Java constructor
//   };
//   java_util_Vector* v = newObject<java_util_Vector>(10);
//
// Its C++ constructor is the header step only: the compiler writes the
// virtual-table pointers, Object() writes the header word. It must not
// initialise fields (no default member initialisers): the memory comes cleared
// from the object heap. The Java constructor is `init(...)`, which calls its
// superclass's init first. Runtime objects are never destroyed by C++: they
// are finalized and freed by the collector, so they have no destructor and
// their fields are trivially destructible (raw pointers, integers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "runtime/core/ClassIds.h"

class Class;
class String;

// ---- the header word ------------------------------------------------------------
// Bits 0-15 class identifier (0xFEEE once freed), 16-23 collectable, 24-27
// mark, 28-31 spare.
struct ObjectHeader {
  uint32_t word;

  static constexpr uint32_t kMarkBits = 0x0F000000u;
  static constexpr uint32_t kCollectableBits = 0x00FF0000u;

  // The header of a new object of class `classId`: mark 1, collectable 1,
  // except a java_lang_Thread (collectable 0 until its thread ends).
  static constexpr uint32_t forNewObject(uint16_t classId) {
    return (classId == cid::java_lang_Thread ? 0x01000000u : 0x01010000u) | classId;
  }

  uint16_t classId() const { return static_cast<uint16_t>(word); }
  void setClassId(uint16_t id) { word = (word & 0xFFFF0000u) | id; }
  bool isFreed() const { return classId() == kFreedClassId; }
  bool collectable() const { return (word & kCollectableBits) != 0; }
  void setCollectable(bool on) { word = (word & ~kCollectableBits) | (on ? 0x00010000u : 0u); }
  bool marked() const { return (word & kMarkBits) != 0; }
  void setMark() { word = (word & ~kMarkBits) | 0x01000000u; }
  void clearMark() { word &= ~kMarkBits; }
};

// A class's reference fields: byte offsets, from the start of an instance, of
// the fields that hold runtime objects (inherited ones included).
struct ReferenceFields {
  const uint32_t* offsets = nullptr;
  uint32_t count = 0;
};

// The header word for the object that is being constructed on this thread;
// set by constructObject right before placement new, read by Object().
inline thread_local uint32_t kmHeaderUnderConstruction = 0;

// ---- Object --------------------------------------------------------------------------
class Object {
 public:
  using Self = Object;
  using RefsOwner = Object;
  static constexpr uint16_t kClassId = cid::Object;
  static constexpr const char* kClassName = "Object";
  static ReferenceFields ownReferenceFields() { return {}; }

  // The six operations that open every virtual table, in this order.
  // Nothing: the collector calls it before freeing the object (and then
  // releases the object's monitor slot itself).
  virtual void finalize();
  // Identity.
  virtual bool equals(Object* other);
  // Logs "clone" and the call trace; answers null.
  virtual Object* clone();
  // "Object_id=<class identifier> @0x<address in hex>".
  virtual String* toString();
  // The low 32 bits of the object's address.
  virtual int32_t hashCode();
  // The object's view of interface `interfaceId` (the address of the
  // interface base-class subobject), a marker address for an interface
  // without operations, or null.
  virtual void* getInterface(int32_t interfaceId);

  ObjectHeader header;

  // The header step: the virtual-table pointers come from the compiler, the
  // header word from the creation helper.
  Object() : header{kmHeaderUnderConstruction} {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // The Java constructor of Object.
  void init() {}

  uint16_t classId() const { return header.classId(); }

 protected:
  // Objects made outside the object heap (the class records) set their
  // header themselves.
  explicit Object(uint32_t headerWord) : header{headerWord} {}
};

// A distinct non-null address inside `object` that answers getInterface for
// an interface without operations (a marker). It is never dereferenced; n is
// 1..7, so it is never a real (aligned) view.
inline void* markerView(Object* object, int n) { return reinterpret_cast<char*>(object) + n; }

// ---- declaring a runtime class -----------------------------------------------------------
// An abstract runtime base class without a class identifier of its own
// (Array): names the class and its runtime superclass.
#define KM_BASE(T, SuperT) \
 public:                   \
  using Self = T;          \
  using Super = SuperT;

// A runtime class with class identifier `id` (a cid:: constant).
#define KM_CLASS(T, id, SuperT)                 \
  KM_BASE(T, SuperT)                            \
  static constexpr uint16_t kClassId = (id);    \
  static constexpr const char* kClassName = #T; \
  static_assert((id) < kClassRecordCount, "class identifiers are 0-139 (140-155 spare)");

// The class's own reference fields (the superclass's are added by
// registerClass). Only fields that hold runtime objects, each a pointer.
#define KM_REFS(T, ...)                                                                  \
 public:                                                                                 \
  using RefsOwner = T;                                                                   \
  static ReferenceFields ownReferenceFields() {                                          \
    static constexpr uint32_t kOffsets[] = {KM_FOR_EACH(KM_REF_OFFSET, T, __VA_ARGS__)}; \
    return {kOffsets, static_cast<uint32_t>(sizeof(kOffsets) / sizeof(kOffsets[0]))};    \
  }

template <class Field>
constexpr uint32_t kmReferenceFieldOffset(size_t offset) {
  static_assert(std::is_pointer_v<Field>, "KM_REFS lists fields that hold runtime objects");
  return static_cast<uint32_t>(offset);
}
#define KM_REF_OFFSET(T, field) kmReferenceFieldOffset<decltype(T::field)>(offsetof(T, field)),

// KM_FOR_EACH(m, T, a, b, c) expands to m(T, a) m(T, b) m(T, c); up to 256
// arguments.
#define KM_PARENS ()
#define KM_EXPAND(...) KM_EXPAND4(KM_EXPAND4(KM_EXPAND4(KM_EXPAND4(__VA_ARGS__))))
#define KM_EXPAND4(...) KM_EXPAND3(KM_EXPAND3(KM_EXPAND3(KM_EXPAND3(__VA_ARGS__))))
#define KM_EXPAND3(...) KM_EXPAND2(KM_EXPAND2(KM_EXPAND2(KM_EXPAND2(__VA_ARGS__))))
#define KM_EXPAND2(...) KM_EXPAND1(KM_EXPAND1(KM_EXPAND1(KM_EXPAND1(__VA_ARGS__))))
#define KM_EXPAND1(...) __VA_ARGS__
#define KM_FOR_EACH(m, T, ...) __VA_OPT__(KM_EXPAND(KM_FOR_EACH_STEP(m, T, __VA_ARGS__)))
#define KM_FOR_EACH_STEP(m, T, a, ...) \
  m(T, a) __VA_OPT__(KM_FOR_EACH_AGAIN KM_PARENS(m, T, __VA_ARGS__))
#define KM_FOR_EACH_AGAIN() KM_FOR_EACH_STEP

// ---- class registration ------------------------------------------------------------------
// Parent's table followed by `own` (native memory, kept for the process).
ReferenceFields combineReferenceFields(const ReferenceFields& parent, const ReferenceFields& own);
// Fills the class record of `classId` with `fields` (once; a second, different
// layout for the same identifier is logged and ignored). A spare record
// (identifiers 140-155) also takes `name` and `superclassId` then. Null for
// an identifier without a record.
Class* registerReferenceFields(uint16_t classId, const ReferenceFields& fields,
                               const char* name = nullptr, uint16_t superclassId = 0);

// The full reference-field table of T: its superclass's followed by its own.
template <class T>
const ReferenceFields& referenceFieldsOf() {
  static_assert(std::is_same_v<typename T::Self, T>, "declare the runtime class with KM_CLASS");
  if constexpr (std::is_same_v<T, Object>) {
    static const ReferenceFields none{};
    return none;
  } else {
    static const ReferenceFields table = [] {
      const ReferenceFields& parent = referenceFieldsOf<typename T::Super>();
      if constexpr (std::is_same_v<typename T::RefsOwner, T>)
        return combineReferenceFields(parent, T::ownReferenceFields());
      else
        return parent;
    }();
    return table;
  }
}

// Gives the class record of `classId` T's reference-field table. Cheap after
// the first call; newObject calls it every time.
template <class T>
Class* registerClass(uint16_t classId = T::kClassId) {
  if constexpr (std::is_same_v<T, Object>) {
    return registerReferenceFields(classId, referenceFieldsOf<T>());
  } else {
    // A spare superclass record is named before its subclass's chain is read.
    if (T::Super::kClassId >= kClassCount) registerClass<typename T::Super>();
    return registerReferenceFields(classId, referenceFieldsOf<T>(), T::kClassName,
                                   T::Super::kClassId);
  }
}

// ---- creation --------------------------------------------------------------------------------
// Cleared, registered memory of the object heap (ObjectManager::allocate with
// flag 0), or null.
void* allocateObjectMemory(size_t size);

// The header step on memory from the object heap: no field is written.
template <class T>
T* constructObject(void* memory, uint16_t classId = T::kClassId) {
  kmHeaderUnderConstruction = ObjectHeader::forNewObject(classId);
  return ::new (memory) T;
}

// The only way a runtime object is made: register the class, allocate,
// header step, then the Java constructor init(args...). Null when the object
// heap cannot serve it (no init runs). The WithId form serves classes that
// share one C++ layout under several identifiers.
template <class T, class... A>
T* newObjectWithId(uint16_t classId, A&&... args) {
  static_assert(std::is_trivially_destructible_v<T>,
                "runtime objects have no destructor and trivially destructible fields");
  static_assert(alignof(T) <= 8, "the object heap aligns objects to 8 bytes");
  if (!registerClass<T>(classId)) return nullptr;
  void* memory = allocateObjectMemory(sizeof(T));
  if (!memory) return nullptr;
  T* object = constructObject<T>(memory, classId);
  object->init(std::forward<A>(args)...);
  return object;
}

template <class T, class... A>
T* newObject(A&&... args) {
  return newObjectWithId<T>(T::kClassId, std::forward<A>(args)...);
}

// ---- checks -----------------------------------------------------------------------------------
// Logs "NullPointer" and the call trace; answers false.
bool reportNullPointer();

// True for a live object. For null or a freed object (class identifier
// 0xFEEE) it logs "NullPointer" and the call trace and answers false, so that
// code reads `if (!nullCheck(p)) return 0;`.
inline bool nullCheck(const Object* ref) {
  if (ref && !ref->header.isFreed()) [[likely]]
    return true;
  return reportNullPointer();
}
