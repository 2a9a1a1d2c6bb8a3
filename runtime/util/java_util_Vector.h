// java_util_Vector: the synchronized growable list of object references (the
// record stores' identifier lists, the file listing), and java_util_Stack,
// its last-in-first-out subclass.
//
// Elements live in elementData[0 .. elementCount - 1]; every slot past them
// holds null. Growth adds capacityIncrement when it is positive and doubles
// otherwise, never below the needed minimum: 10, 20, 40 for the default
// vector, 0, 1, 2, 4 from capacity 0.
//
//   java_util_Vector* v = newObject<java_util_Vector>();   // capacity 10
//   v->addElement(x);
//   Object* first = v->elementAt(0);   // a bad index: exception pending, null
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class ObjectArray;

class java_util_Vector : public Object {
  KM_CLASS(java_util_Vector, cid::java_util_Vector, Object)
  KM_REFS(java_util_Vector, elementData)
 public:
  ObjectArray* elementData;  // its length is the capacity
  int32_t elementCount;
  int32_t capacityIncrement;  // 0 or less: doubling

  // A negative capacity raises java_lang_IllegalArgumentException
  // (constant string 232).
  void init(int32_t initialCapacity, int32_t increment);
  void init(int32_t initialCapacity) { init(initialCapacity, 0); }
  void init() { init(10, 0); }
  void init(java_util_Vector* other);  // a copy of other's elements

  // Slots 6-9.
  virtual int32_t size() { return elementCount; }
  virtual bool isEmpty() { return elementCount == 0; }
  virtual bool contains(Object* elem) { return indexOf(elem, 0) >= 0; }
  virtual void removeAllElements();

  int32_t capacity();

  // Index errors raise java_lang_ArrayIndexOutOfBoundsException made from
  // the index and change nothing.
  Object* elementAt(int32_t index);
  Object* get(int32_t index) { return elementAt(index); }
  Object* firstElement();  // null when empty
  Object* lastElement();   // null when empty
  void setElementAt(Object* obj, int32_t index);
  void set(int32_t index, Object* obj);
  void addElement(Object* obj);
  void add(Object* obj);
  void insertElementAt(Object* obj, int32_t index);  // index == size appends
  void removeElementAt(int32_t index);
  bool removeElement(Object* obj);
  bool remove(Object* obj);

  // Matching: null matches null, otherwise the probe's equals decides.
  int32_t indexOf(Object* elem) { return indexOf(elem, 0); }
  int32_t indexOf(Object* elem, int32_t index);  // a negative start counts as 0
  int32_t lastIndexOf(Object* elem) { return lastIndexOf(elem, elementCount - 1); }
  // index >= size raises java_lang_IndexOutOfBoundsException with the
  // index's decimal text.
  int32_t lastIndexOf(Object* elem, int32_t index);

  // Copies the elements into `target` (a null target raises
  // NullPointerException; slots past its end are logged and skipped).
  void copyInto(ObjectArray* target);
  void ensureCapacity(int32_t minCapacity);
  void trimToSize();
  void setSize(int32_t newSize);  // a negative size is taken as 0

 private:
  bool checkIndex(int32_t index, int32_t limit);  // 0 <= index < limit, else raises
  // Grows to at least `minimum` elements; false when the heap is full.
  bool grow(int32_t minimum);
};

class java_util_Stack : public java_util_Vector {
  KM_CLASS(java_util_Stack, cid::java_util_Stack, java_util_Vector)
 public:
  void init() { java_util_Vector::init(); }

  Object* push(Object* item);
  // An empty stack raises java_util_EmptyStackException and stays as it is.
  Object* peek();
  Object* pop();
  bool empty() { return size() == 0; }
  int32_t search(Object* o);  // 1 for the top, -1 when absent
};
