/*
 * Writes integers as blocks of three digits in a style chosen by language, and seconds as minutes
 * and seconds. formatNumber turns the stored language code into a style through numberStyle; it
 * and formatNumberStyle both end in formatGroupedNumber, which asks separatorOf for the joining
 * text. Separators and padding come from the constant strings.
 */
#include "engine/text/NumberFormat.h"

#include "runtime/core/Object.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"

namespace {

// The words that hold runtime objects, declared before any start-up.
const struct Registrar {
  Registrar() { StaticClass::declareReferenceWords({NumberFormat::kLanguageCodeWord}); }
} registrar;

// The number style of each language code, constant strings 187-199 in order.
constexpr int32_t kStyleOfLanguage[NumberFormat::kLanguageCodeCount] = {0, 1, 3, 4, 2, 6, 12,
                                                                       5, 5, 10, 11, 13, 8};

String* constant(int32_t index) { return StaticClass::constant(index); }

// The block separator of `style` (0-14) for `value` (1000 or more).
String* separatorOf(int32_t style, int32_t value, String* separator) {
  // Only some styles use the caller's separator. In styles 2, 4, 6 and 10 the value 1234 gets
  // kEmptyText between its blocks, while 12345 gets the separator.
  switch (style) {
    case 0: case 7: case 8: case 9:
      return constant(NumberFormat::kSeparatorA);
    case 1: case 5:
      return constant(NumberFormat::kSeparatorB);
    case 2: case 4: case 6: case 10:
      return value < 10000 ? constant(NumberFormat::kEmptyText) : separator;
    case 11: case 14:
      return constant(value < 10000 ? NumberFormat::kEmptyText : NumberFormat::kSeparatorB);
    default:  // 3, 12, 13
      return separator;
  }
}

}  // namespace

String* NumberFormat::languageCode() {
  return StaticClass::getInstance()->getObject<String>(kLanguageCodeWord);
}

void NumberFormat::setLanguageCode(String* code) {
  StaticClass::getInstance()->setRef(kLanguageCodeWord, code);
}

// The index k links each constant string to its style, so both lists must keep the same order; an
// unlisted code gives style 0.
int32_t NumberFormat::numberStyle(String* code) {
  for (int32_t k = 0; k < kLanguageCodeCount; ++k) {
    String* known = constant(kFirstLanguageCode + k);
    if (known && known->equals(code)) return kStyleOfLanguage[k];
  }
  return 0;
}

String* NumberFormat::formatNumber(int32_t value) {
  return formatGroupedNumber(value, numberStyle(languageCode()), constant(kDefaultSeparator));
}

String* NumberFormat::formatNumberStyle(int32_t value, int32_t style) {
  return formatGroupedNumber(value, style, constant(kDefaultSeparator));
}

String* NumberFormat::formatGroupedNumber(int32_t value, int32_t style, String* separator) {
  StringBuffer* text = newObject<StringBuffer>();
  if (!nullCheck(text)) return nullptr;
  // Negative values end here too, so the block loop below sees only values of 1000 or more.
  if (value <= 999 || style < 0 || style > kLastStyle) {
    text->append(constant(kEmptyText))->append(value);
    return text->toString();
  }
  String* joint = separatorOf(style, value, separator);
  int32_t blocks[4];  // value is positive: at most four blocks
  int32_t count = 0;
  // Stores the lowest block first: 1005007 gives 7, 5, 1. The last one stored is written first and
  // unpadded; the others need zeros up to three digits, or the 5 and the 7 would lose their
  // places.
  for (int32_t rest = value; rest > 0; rest /= 1000) blocks[count++] = rest % 1000;
  text->append(blocks[count - 1]);
  for (int32_t i = count - 2; i >= 0; --i) {
    text->append(joint);
    if (blocks[i] < 10) text->append(constant(kTwoZeros));
    else if (blocks[i] < 100) text->append(constant(kOneZero));
    text->append(blocks[i]);
  }
  return text->toString();
}

String* NumberFormat::formatMinutesSeconds(int32_t seconds) {
  if (seconds == 0) return constant(kZeroTime);
  // Minutes are not carried into hours: 3725 seconds give 62 and 5.
  const int32_t minutes = seconds / 60, rest = seconds % 60;
  StringBuffer* text = newObject<StringBuffer>();
  if (!nullCheck(text)) return nullptr;
  text->append(constant(minutes < 10 ? kOneZero : kEmptyText))->append(minutes);
  text->append(constant(kMinuteSeparator));
  text->append(constant(rest < 10 ? kOneZero : kEmptyText))->append(rest);
  return text->toString();
}
