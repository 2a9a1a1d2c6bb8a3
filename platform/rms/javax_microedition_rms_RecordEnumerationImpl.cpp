/*
 * Walks a store's records by position: the cursor indexes the store's own id list, and each step
 * turns that position into an id and, for the record calls, the id into bytes read by the store.
 * No ids are copied, so records added or deleted during a walk change what the cursor points at.
 * The record calls read first and move the cursor afterwards through nextRecordId or
 * previousRecordId; failures travel as pending exceptions, tested before the cursor moves.
 */
#include "platform/rms/javax_microedition_rms_RecordEnumerationImpl.h"

#include "platform/rms/javax_microedition_rms_RecordStore.h"
#include "runtime/core/Application.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"

namespace {
constexpr int32_t kDefaultText = 1;
}  // namespace

KM_INSTANCE_FACTORY(javax_microedition_rms_RecordEnumerationImpl);

void javax_microedition_rms_RecordEnumerationImpl::init(javax_microedition_rms_RecordStore* of) {
  Object::init();
  store = of;
  cursor = 0;
  reset();
}

void* javax_microedition_rms_RecordEnumerationImpl::getInterface(int32_t interfaceId) {
  // The interface is the second base, so the cast may shift the pointer: the result must be used
  // as that interface, not as Object.
  if (interfaceId == cid::javax_microedition_rms_RecordEnumeration)
    return static_cast<javax_microedition_rms_RecordEnumeration*>(this);
  return Object::getInterface(interfaceId);
}

int32_t javax_microedition_rms_RecordEnumerationImpl::numRecords() {
  if (!nullCheck(store)) return 0;
  return store->getNumRecords();
}

bool javax_microedition_rms_RecordEnumerationImpl::hasNextElement() {
  return cursor < numRecords();
}

int32_t javax_microedition_rms_RecordEnumerationImpl::idAtCursor() {
  // The range is tested here because idAt answers 0 outside the list without raising anything.
  if (cursor >= 0 && cursor < numRecords()) return store->idAt(cursor);
  String* text = getConstantString(kDefaultText);
  String* number = String::valueOf(cursor);
  throwNew(cid::javax_microedition_rms_InvalidRecordIDException,
           text && number ? text->concat(number) : number);
  return 0;
}

int32_t javax_microedition_rms_RecordEnumerationImpl::nextRecordId() {
  const int32_t id = idAtCursor();
  if (Application::getPendingException()) return 0;
  // Unsigned arithmetic lets the cursor wrap, where signed overflow would be undefined.
  cursor = static_cast<int32_t>(static_cast<uint32_t>(cursor) + 1);
  return id;
}

int32_t javax_microedition_rms_RecordEnumerationImpl::previousRecordId() {
  const int32_t id = idAtCursor();
  if (Application::getPendingException()) return 0;
  cursor = static_cast<int32_t>(static_cast<uint32_t>(cursor) - 1);
  return id;
}

ByteArray* javax_microedition_rms_RecordEnumerationImpl::nextRecord() {
  CallTraceScope trace("javax_microedition_rms_RecordEnumerationImpl::nextRecord()");
  if (cursor >= numRecords()) {
    throwNew(cid::javax_microedition_rms_InvalidRecordIDException);
    return nullptr;
  }
  const int32_t id = idAtCursor();
  if (Application::checkPendingException(1)) return nullptr;
  // A read that raises leaves the cursor on this record; a missing file gives null without an
  // exception, and the cursor still moves on.
  ByteArray* record = store->getRecord(id);
  if (Application::checkPendingException(2)) return nullptr;
  nextRecordId();
  return record;
}

ByteArray* javax_microedition_rms_RecordEnumerationImpl::previousRecord() {
  CallTraceScope trace("javax_microedition_rms_RecordEnumerationImpl::previousRecord()");
  if (cursor < 0) {
    throwNew(cid::javax_microedition_rms_InvalidRecordIDException);
    return nullptr;
  }
  const int32_t id = idAtCursor();
  if (Application::checkPendingException(1)) return nullptr;
  ByteArray* record = store->getRecord(id);
  if (Application::checkPendingException(2)) return nullptr;
  previousRecordId();
  return record;
}
