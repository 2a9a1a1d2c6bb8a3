// The static store: every static field of the converted classes, addressed by
// word number, with the table of the words that hold runtime objects (the
// collector's static roots), the constant strings and the class records.
//
//   words 0-1175     the static fields; each class owns one contiguous run
//   words 1176-1588  the reference table: the addresses of the field words
//                    that hold runtime objects (arrays, strings, objects)
//   word  1589       the ObjectArray of the constant strings
//   words 1590-2569  the 140 class records, 7 words each; the first word of
//                    run N points at the record of class N (Class::forId)
//
// Every word is a pointer-sized slot, so a reference fits in one word and a
// long or double too (the word after it is left unused, as the word numbers
// of the converted code expect). Converted code reads and writes static field
// N through the typed accessors:
//
//   StaticClass* s = StaticClass::getInstance();
//   s->setInt(DEF_SCREEN_WIDTH, 800);
//   s->setRef(CGAME_SPRITES, ObjectArray::newArray(64));
//   IntArray* t = s->getObject<IntArray>(ACTORTYPE_TABLE);
//
// A word holds a runtime object exactly when it is a reference word: the
// fixed ones below and those that their classes declare with
// declareReferenceWords. Every reference word is a root of each collection
// from the start-up on. A reference stored in any other word is logged and
// the word joins the table, so it never dangles; a number stored in a
// reference word is logged and dropped.
//
// The start-up (init) clears the store, points the class-record words at the
// records, fills the reference table, loads the constant strings from
// "/constants.bin" and runs the 17 class static initialisers in their fixed
// order. The initialisers are registered by their classes (the game registers
// its own); the runtime never names them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

class Class;
class Object;
class ObjectManager;
class String;

class StaticClass {
 public:
  static constexpr int kWordCount = 2570;
  static constexpr int kFieldWords = 1176;  // words 0-1175
  static constexpr int kReferenceTable = 1176;
  static constexpr int kReferenceTableSize = 413;  // words 1176-1588
  static constexpr int kConstantStringsWord = 1589;
  static constexpr int kClassRecordWords = 1590;
  static constexpr int kWordsPerClassRecord = 7;
  static constexpr int kInitializerCount = 17;

  // The words whose use is fixed by the runtime and the library.
  static constexpr int kActorTypeTableWord = 0;      // ActorType_2010's table
  static constexpr int kStartedMidletWord = 660;     // javax_microedition_midlet_MIDlet::instance
  static constexpr int kMidletInstanceWord = 664;    // VantoKM10::instance
  static constexpr int kSystemOutWord = 1164;        // java_lang_System::out
  static constexpr int kSystemErrWord = 1165;        // java_lang_System::err
  static constexpr int kSystemPropertiesWord = 1166; // java_lang_System::properties
  static constexpr int kBooleanTrueWord = 1167;      // java_lang_Boolean::TRUE
  static constexpr int kCurrentRuntimeWord = 1168;   // java_lang_Runtime::currentRuntime
  // (1169-1170: the Font's default font and cache, javax_microedition_lcdui_Font.h)
  static constexpr int kBooleanFalseWord = 1171;     // java_lang_Boolean::FALSE
  static constexpr int kArchiveFileWord = 1172;      // the archive's File; null until indexed
  static constexpr int kArchiveNamesWord = 1173;     // ObjectArray of entry names
  static constexpr int kArchiveOffsetsWord = 1174;   // IntArray of entry offsets
  static constexpr int kArchiveSizesWord = 1175;     // IntArray of entry sizes

  union Word {
    int32_t i;
    int64_t j;
    float f;
    double d;
    Object* ref;
    const void* address;
    uint64_t bits;
  };
  static_assert(sizeof(Word) == 8);

  using Initializer = void (*)();

  // The running Application's store, or null.
  static StaticClass* getInstance();

  StaticClass();  // all words zero
  ~StaticClass();
  StaticClass(const StaticClass&) = delete;
  StaticClass& operator=(const StaticClass&) = delete;

  // ---- start-up and shut-down ------------------------------------------------
  // The static start-up; false when it cannot go on (the constant strings
  // could not be loaded), after a log line that says why.
  bool init();
  // The store of a runtime context without the game's start-up: cleared,
  // with the class records and the reference table, no constant strings and
  // no static initialiser run.
  void initEmpty();
  // Points the first word of each class-record run at its record.
  void registerClasses();
  // Reads "/constants.bin" into word 1589. False, with a log line, when the
  // file is missing, cut short or not modified UTF-8; nothing stays pending.
  bool loadConstantStrings();
  // Fills the reference table and makes its words collector roots.
  void fillReferenceTable();
  // Stores the constant array in word 1589 and makes that word a root (the
  // constants themselves are never collected).
  void setConstantStrings(Object* constants);
  // Clears word 1589 and takes every root of the store off the collector.
  void release();
  // The reference-field tables of the class records belong to the process;
  // nothing is returned here.
  void freeReferenceFieldTables() {}

  // ---- static words -------------------------------------------------------------
  // Field words 0-1175; another number is logged, reads give 0, writes are
  // dropped.
  int32_t getInt(int word) const { return fieldOk(word) ? words_[word].i : 0; }
  int64_t getLong(int word) const { return fieldOk(word) ? words_[word].j : 0; }
  float getFloat(int word) const { return fieldOk(word) ? words_[word].f : 0.0f; }
  double getDouble(int word) const { return fieldOk(word) ? words_[word].d : 0.0; }
  Object* getRef(int word) const { return fieldOk(word) ? words_[word].ref : nullptr; }
  template <class T>
  T* getObject(int word) const {
    return static_cast<T*>(getRef(word));
  }
  // Numbers are stored in the whole slot (an int sign-extended), so a word
  // never keeps stale high bits.
  void setInt(int word, int32_t v) { setNumber(word, Word{.j = v}); }
  void setLong(int word, int64_t v) { setNumber(word, Word{.j = v}); }
  void setFloat(int word, float v) {
    Word w{.bits = 0};
    w.f = v;
    setNumber(word, w);
  }
  void setDouble(int word, double v) { setNumber(word, Word{.d = v}); }
  void setRef(int word, Object* value);

  bool isReferenceWord(int word) const {
    return word >= 0 && word < kFieldWords && isReference_[word];
  }
  // Any word of the store as it is (0-2569), for the reference table and the
  // class records; zero outside.
  Word rawWord(int word) const;
  // The first word of the store.
  const Word* words() const { return words_; }
  // Entries used in the reference table.
  int referenceCount() const { return referenceCount_; }

  // ---- constant strings -----------------------------------------------------------
  // Constant `index`. Without the constant array it logs "NullPointer" and the
  // call trace; an index outside the array is logged with the call trace.
  // Null in both cases.
  String* getConstantString(int32_t index) const;
  // The same on the running store.
  static String* constant(int32_t index);
  // The number of constant strings (0 without the array).
  int32_t constantCount() const;

  // The class record of `classId` (Class::forId).
  static Class* classRecord(int32_t classId);

  // ---- registrations (process-wide; made before the start-up) ------------------
  // Order 1-17 of the fixed start-up sequence; a second registration for an
  // order replaces the first, null removes it. False outside 1-17.
  static bool registerInitializer(int order, Initializer initializer);
  static Initializer initializer(int order);
  // The class whose static initialiser runs at `order` (0 outside 1-17).
  static uint16_t initializerClass(int order);
  // Words of 0-1175 that hold runtime objects; others are logged and left
  // out. Declaring a word twice is harmless.
  static void declareReferenceWords(std::initializer_list<int> words);
  static bool isDeclaredReferenceWord(int word);

 private:
  bool fieldOk(int word) const {
    if (static_cast<unsigned>(word) < static_cast<unsigned>(kFieldWords)) [[likely]]
      return true;
    logBadWord(word);
    return false;
  }
  static void logBadWord(int word);
  void clear();
  void setNumber(int word, Word value);
  // Adds `word` to the reference table and the collector's roots.
  void addReferenceWord(int word);

  Word words_[kWordCount];
  bool isReference_[kFieldWords];
  int referenceCount_ = 0;
  ObjectManager* rootsOwner_ = nullptr;  // whose roots the words are
  bool constantsRooted_ = false;
  bool sourceInstalled_ = false;
};
