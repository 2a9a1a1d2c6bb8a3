// javax_microedition_rms_RecordEnumerationImpl: the record enumeration of a
// store, over its records in the order they were added, without filter or
// comparator, and the javax_microedition_rms_RecordEnumeration interface
// (identifier 111) it implements.
//
// A cursor walks the store's identifiers: nextRecordId answers the id at the
// cursor and moves it on, previousRecordId answers the id at the cursor and
// moves it back; nextRecord and previousRecord read the record of that id.
// The cursor starts at 0. An id asked for where the cursor is outside the
// records raises InvalidRecordIDException with constant string 1 followed by
// the cursor in decimal.
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class ByteArray;
class javax_microedition_rms_RecordStore;

// The interface's operations in slot order.
class javax_microedition_rms_RecordEnumeration {
 public:
  virtual int32_t numRecords() = 0;
  virtual ByteArray* nextRecord() = 0;
  virtual int32_t nextRecordId() = 0;
  virtual ByteArray* previousRecord() = 0;
  virtual int32_t previousRecordId() = 0;
  virtual bool hasNextElement() = 0;
  virtual bool hasPreviousElement() = 0;
  virtual void reset() = 0;
  virtual void rebuild() = 0;
  virtual void keepUpdated(bool keep) = 0;
  virtual bool isKeptUpdated() = 0;
  virtual void destroy() = 0;
};

class javax_microedition_rms_RecordEnumerationImpl
    : public Object,
      public javax_microedition_rms_RecordEnumeration {
  KM_CLASS(javax_microedition_rms_RecordEnumerationImpl,
           cid::javax_microedition_rms_RecordEnumerationImpl, Object)
  KM_REFS(javax_microedition_rms_RecordEnumerationImpl, store)
 public:
  int32_t cursor;
  javax_microedition_rms_RecordStore* store;

  void init(javax_microedition_rms_RecordStore* of);

  void* getInterface(int32_t interfaceId) override;

  // The store's number of records.
  int32_t numRecords() override;
  // The record of the id at the cursor, then the cursor + 1; at or past the
  // last record InvalidRecordIDException.
  ByteArray* nextRecord() override;
  int32_t nextRecordId() override;
  // Below 0 InvalidRecordIDException; else the record of the id at the
  // cursor, then the cursor - 1.
  ByteArray* previousRecord() override;
  int32_t previousRecordId() override;
  bool hasNextElement() override;
  bool hasPreviousElement() override { return cursor > 0; }
  void reset() override { cursor = 0; }
  void rebuild() override {}
  void keepUpdated(bool) override {}
  bool isKeptUpdated() override { return false; }
  void destroy() override {}

 private:
  // The id at the cursor, or InvalidRecordIDException (0 answered).
  int32_t idAtCursor();
};
