/*
 * Keeps the store of static words for a running Application, while a process-wide table behind a
 * mutex remembers which words hold references and which initialisers to run. init copies the
 * declared reference words into the store through addReferenceWord, then loads the constants, then
 * runs the initialisers, so registrations have to be in place before it. Later writes pass through
 * setNumber and setRef, which keep numbers and references apart by isReference_. The ObjectManager
 * is given addresses inside the store, and rootsOwner_ records which manager has them, so that
 * release can take them back before the store is cleared or destroyed.
 */
#include "runtime/core/StaticClass.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/io/ResourceArchive.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_Boolean.h"
#include "runtime/lang/java_lang_Runtime.h"
#include "runtime/lang/java_lang_System.h"

namespace {

// The classes of the start-up sequence, in the order their static
// initialisers run: the screen size is set by VTLibConfiguration before DEF
// reads it, and DEF before cGame and DEFG read it.
constexpr uint16_t kInitializerClasses[StaticClass::kInitializerCount] = {
    cid::java_lang_System, cid::VantoKM10,      cid::java_lang_Boolean, cid::ASprite,
    cid::BitmapFont,       cid::VTLibConfiguration, cid::DEF,           cid::cActor,
    cid::CTouch,           cid::cGame,          cid::ActorType_2010,    cid::PromoHub,
    cid::DBG,              cid::DEFG,           cid::VTLibPlayer,       cid::java_lang_Runtime,
    cid::SoundPlayer,
};

// What the classes register before the start-up, for the whole process.
struct Registrations {
  std::mutex lock;
  // Indexed by order minus one; a null entry makes init log the class and go on to the next.
  StaticClass::Initializer initializers[StaticClass::kInitializerCount] = {};
  // The declarations that fillReferenceTable copies into each store; a store's own isReference_
  // can also gain words through setRef.
  bool referenceWords[StaticClass::kFieldWords] = {};

  Registrations() {
    for (int w : {StaticClass::kActorTypeTableWord, StaticClass::kStartedMidletWord,
                  StaticClass::kMidletInstanceWord,
                  StaticClass::kSystemOutWord, StaticClass::kSystemErrWord,
                  StaticClass::kSystemPropertiesWord, StaticClass::kBooleanTrueWord,
                  StaticClass::kCurrentRuntimeWord, StaticClass::kBooleanFalseWord,
                  StaticClass::kArchiveFileWord, StaticClass::kArchiveNamesWord,
                  StaticClass::kArchiveOffsetsWord, StaticClass::kArchiveSizesWord})
      referenceWords[w] = true;
    // The runtime's own three; the other classes register theirs.
    initializers[0] = &java_lang_System::staticInit;
    // Index 2 is order 3, the place of cid::java_lang_Boolean in kInitializerClasses. The two
    // arrays have to stay aligned, or the log lines of init name the wrong class.
    initializers[2] = &java_lang_Boolean::staticInit;
    initializers[15] = &java_lang_Runtime::staticInit;
  }
  // Built on first use, so another file's static constructor can register before main without
  // depending on initialisation order.
  static Registrations& instance() {
    static Registrations r;
    return r;
  }
};

const char* className(uint16_t id) {
  const Class* c = Class::forId(id);
  return c ? c->name : "?";
}

}  // namespace

StaticClass* StaticClass::getInstance() {
  Application* app = Application::getInstance();
  return app ? app->staticClass : nullptr;
}

StaticClass::StaticClass() {
  std::memset(words_, 0, sizeof words_);
  std::memset(isReference_, 0, sizeof isReference_);
}

// The collector holds addresses of slots inside this object, so they have to be taken off before
// its memory goes.
StaticClass::~StaticClass() { release(); }

// ---- start-up -----------------------------------------------------------------------

void StaticClass::clear() {
  // Has to come before the memset of isReference_: release reads those flags to find the roots it
  // must remove.
  release();
  std::memset(words_, 0, sizeof words_);
  std::memset(isReference_, 0, sizeof isReference_);
  referenceCount_ = 0;
}

void StaticClass::initEmpty() {
  clear();
  registerClasses();
  fillReferenceTable();
}

// Only a failed load of the constants stops the start-up; a missing initialiser or an exception
// left by one is logged and the next order runs.
bool StaticClass::init() {
  clear();
  registerClasses();
  // The reference words are roots before anything is loaded: the archive's
  // index words fill while the constants are read.
  fillReferenceTable();
  if (!loadConstantStrings()) {
    Log::print("StaticClass::init: start-up stopped: the constant strings could not be loaded");
    return false;
  }
  for (int order = 1; order <= kInitializerCount; ++order) {
    const uint16_t id = initializerClass(order);
    Initializer run = initializer(order);
    if (!run) {
      Log::print("StaticClass::init: no static initialiser for %s", className(id));
      continue;
    }
    // The mutex is free here, because initializer() copies the pointer and unlocks before
    // returning. An initialiser may therefore call declareReferenceWords or registerInitializer
    // without deadlocking.
    run();
    // An exception that escaped an initialiser must not reach the MIDlet.
    if (Object* pending = Application::getPendingException()) {
      Log::print("StaticClass::init: the static initialiser of %s left exception class %d pending",
                 className(id), pending->classId());
      Application::setPendingException(nullptr);
    }
  }
  return true;
}

void StaticClass::registerClasses() {
  // Record 2, for example, gets word 1590 + 2 * 7 = 1604. The other six words of each run are left
  // as they are, which is zero after clear.
  for (int i = 0; i < kClassCount; ++i)
    words_[kClassRecordWords + i * kWordsPerClassRecord].address = Class::forId(i);
}

void StaticClass::fillReferenceTable() {
  for (int w = 0; w < kFieldWords; ++w)
    if (isDeclaredReferenceWord(w)) addReferenceWord(w);
}

void StaticClass::addReferenceWord(int word) {
  // Keeps a word from taking a second table entry and a second root, so fillReferenceTable can be
  // repeated.
  if (isReference_[word]) return;
  if (referenceCount_ >= kReferenceTableSize) {
    // The table is full: the word is a root all the same, only not listed.
    Log::print("StaticClass: the reference table is full; word %d is kept as a root", word);
  } else {
    // After clear the first entry goes to word 1176 and holds the address of word 0, the lowest
    // declared word. The size check above stops at entry 413, word 1588, so the table cannot run
    // into the constants' word 1589.
    words_[kReferenceTable + referenceCount_++].address = &words_[word];
  }
  isReference_[word] = true;
  ObjectManager* om = ObjectManager::getInstance();
  if (!om) return;
  // One store gives its roots to one manager, since release removes them from a single owner.
  // Under a second manager the word stays marked and listed but is not registered there.
  if (rootsOwner_ && rootsOwner_ != om) {
    Log::print("StaticClass: word %d belongs to another runtime context", word);
    return;
  }
  rootsOwner_ = om;
  // The slot's address is registered, not its present value, so later setRef calls on this word
  // need no further registration.
  om->addRootSlots(ObjectManager::kStaticFields, &words_[word].ref, 1);
}

// Can be called twice: the second call finds no owner and no installed source. Field values and
// isReference_ stay as they are; clear resets them.
void StaticClass::release() {
  words_[kConstantStringsWord].ref = nullptr;
  ObjectManager* om = ObjectManager::getInstance();
  // The owner is only compared with the current manager, not dereferenced; when they differ, no
  // root is removed.
  if (rootsOwner_ && rootsOwner_ == om) {
    for (int w = 0; w < kFieldWords; ++w)
      if (isReference_[w]) om->removeRootSlots(ObjectManager::kStaticFields, &words_[w].ref);
  }
  if (constantsRooted_ && rootsOwner_ == om && om)
    om->removeRootSlots(ObjectManager::kConstantStrings, &words_[kConstantStringsWord].ref);
  rootsOwner_ = nullptr;
  constantsRooted_ = false;
  if (sourceInstalled_) setConstantStringSource(nullptr);
  sourceInstalled_ = false;
}

// ---- static words ----------------------------------------------------------------------

void StaticClass::logBadWord(int word) {
  Log::print("StaticClass: no static field word %d", word);
  Application::logCallTrace();
}

void StaticClass::setNumber(int word, Word value) {
  if (!fieldOk(word)) return;
  // A number in this slot would be taken for an object address by the collector.
  if (isReference_[word]) [[unlikely]] {
    Log::print("StaticClass: word %d holds a reference; the number is not stored", word);
    Application::logCallTrace();
    return;
  }
  words_[word] = value;
}

void StaticClass::setRef(int word, Object* value) {
  if (!fieldOk(word)) return;
  if (!isReference_[word]) [[unlikely]] {
    // Null does not turn a number word into a reference word: it zeroes the slot, and setInt still
    // works on it afterwards. After a non-null reference, setInt on that word is refused.
    if (value == nullptr) {
      words_[word].bits = 0;
      return;
    }
    Log::print("StaticClass: word %d is not a declared reference field; it becomes one", word);
    addReferenceWord(word);
  }
  words_[word].ref = value;
}

// Unlike the typed accessors this also reaches words 1176-2569, and a bad number gives zero
// without a log line.
StaticClass::Word StaticClass::rawWord(int word) const {
  if (word < 0 || word >= kWordCount) return Word{.bits = 0};
  return words_[word];
}

// ---- constant strings ----------------------------------------------------------------------

void StaticClass::setConstantStrings(Object* constants) {
  words_[kConstantStringsWord].ref = constants;
  // Converted code and the exception classes fetch constants through the
  // source; it answers from the running store.
  setConstantStringSource(&StaticClass::constant);
  sourceInstalled_ = true;
  ObjectManager* om = ObjectManager::getInstance();
  // Once the slot is a root, replacing the array needs no second registration.
  if (constantsRooted_ || !om || (rootsOwner_ && rootsOwner_ != om)) return;
  rootsOwner_ = om;
  om->addRootSlots(ObjectManager::kConstantStrings, &words_[kConstantStringsWord].ref, 1);
  constantsRooted_ = true;
}

String* StaticClass::getConstantString(int32_t index) const {
  ObjectArray* constants = static_cast<ObjectArray*>(words_[kConstantStringsWord].ref);
  if (!nullCheck(constants)) return nullptr;
  if (index < 0 || index >= constants->length) {
    Log::print("StaticClass::getConstantString: no constant %d of %d", index, constants->length);
    Application::logCallTrace();
    return nullptr;
  }
  return reinterpret_cast<String*>(ObjectArray::get(constants, index));
}

// A static function, so it can serve as the source pointer; it looks up the running store on each
// call rather than the store that installed it.
String* StaticClass::constant(int32_t index) {
  StaticClass* s = getInstance();
  if (!s) {
    reportNullPointer();
    return nullptr;
  }
  return s->getConstantString(index);
}

// A missing array gives 0 without a log line, unlike getConstantString.
int32_t StaticClass::constantCount() const {
  const ObjectArray* constants = static_cast<const ObjectArray*>(words_[kConstantStringsWord].ref);
  return constants && constants->length > 0 ? constants->length : 0;
}

Class* StaticClass::classRecord(int32_t classId) { return Class::forId(classId); }

// ---- registrations --------------------------------------------------------------------------

bool StaticClass::registerInitializer(int order, Initializer initializer) {
  if (order < 1 || order > kInitializerCount) {
    Log::print("StaticClass::registerInitializer: no start-up order %d", order);
    return false;
  }
  Registrations& r = Registrations::instance();
  std::lock_guard<std::mutex> guard(r.lock);
  // init reads this entry when it reaches the order, so a later registration waits for the next
  // init.
  r.initializers[order - 1] = initializer;
  return true;
}

StaticClass::Initializer StaticClass::initializer(int order) {
  if (order < 1 || order > kInitializerCount) return nullptr;
  Registrations& r = Registrations::instance();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.initializers[order - 1];
}

uint16_t StaticClass::initializerClass(int order) {
  if (order < 1 || order > kInitializerCount) return 0;
  return kInitializerClasses[order - 1];
}

// Changes the process-wide table, not a store already filled: there the word joins at its first
// non-null setRef, or when fillReferenceTable runs again. A bad number is skipped and the rest of
// the list still counts.
void StaticClass::declareReferenceWords(std::initializer_list<int> words) {
  Registrations& r = Registrations::instance();
  std::lock_guard<std::mutex> guard(r.lock);
  for (int w : words) {
    if (w < 0 || w >= kFieldWords) {
      Log::print("StaticClass::declareReferenceWords: %d is not a static field word", w);
      continue;
    }
    r.referenceWords[w] = true;
  }
}

bool StaticClass::isDeclaredReferenceWord(int word) {
  if (word < 0 || word >= kFieldWords) return false;
  Registrations& r = Registrations::instance();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.referenceWords[word];
}

// ---- "/constants.bin" -----------------------------------------------------------------------

namespace {

constexpr const char* kConstantsName = "/constants.bin";

// Clears the exception that ended the load and says what it means.
const char* takeFailure() {
  Object* e = Application::getPendingException();
  Application::setPendingException(nullptr);
  if (!e) return "no string came";
  if (e->classId() == cid::java_io_EOFException) return "the file is cut short";
  if (e->classId() == cid::java_io_UTFDataFormatException) return "not modified UTF-8";
  return "a read failed";
}

}  // namespace

// The file is a 4-byte count followed by that many strings, each a 2-byte length and its modified
// UTF-8 bytes.
bool StaticClass::loadConstantStrings() {
  String* name = String::fromCString(kConstantsName);
  java_io_InputStream* resource = name ? ResourceArchive::getResourceAsStream(name) : nullptr;
  if (!resource) {
    Log::print("StaticClass::loadConstantStrings: %s is missing from the archive", kConstantsName);
    return false;
  }
  java_io_DataInputStream* in = newObject<java_io_DataInputStream>(resource);
  if (!in) {
    // No wrapper exists to close the resource, so it is closed directly; on the other paths
    // in->close() ends the reading.
    resource->close();
    return false;
  }
  bool ok = false;
  const int32_t count = in->readInt();
  // Taken after the count has been read, so it covers the strings alone; skipped when readInt has
  // already failed.
  const int32_t bytes = Application::getPendingException() ? 0 : in->available();
  if (Application::getPendingException()) {
    Log::print("StaticClass::loadConstantStrings: %s has no string count (%s)", kConstantsName,
               takeFailure());
  } else if (count < 0 || count > bytes / 2) {
    // Every string takes at least its 2-byte length.
    Log::print("StaticClass::loadConstantStrings: %s cannot hold %d strings in %d bytes",
               kConstantsName, count, bytes);
  } else if (ObjectArray* constants = ObjectArray::newArray(count)) {
    // Installed while still empty, so that the array is reachable from a root while readUTF
    // allocates the strings.
    setConstantStrings(constants);
    ok = true;
    for (int32_t i = 0; i < count && ok; ++i) {
      String* s = in->readUTF();
      if (!s || Application::getPendingException()) {
        Log::print("StaticClass::loadConstantStrings: string %d of %d in %s cannot be read (%s)",
                   i, count, kConstantsName, takeFailure());
        ok = false;
        break;
      }
      s->header.setCollectable(false);
      ObjectArray::set(constants, i, s);
    }
  }
  in->close();
  // Also drops an exception raised by close, which would otherwise be blamed on the first
  // initialiser.
  Application::setPendingException(nullptr);
  // A partly filled array is not kept: constantCount then gives 0.
  if (!ok) words_[kConstantStringsWord].ref = nullptr;
  return ok;
}
