// Number and time texts: scores and money with their digits in blocks of
// three, the separator chosen by the current language's number style, and
// times as minutes and seconds. Every separator and zero prefix is a
// constant string; the program only decides which constant goes where.
// Static operations of the game canvas (which inherits this struct), game
// thread.
//
//   NumberFormat::setLanguageCode(code);                  // once the texts are loaded
//   String* money = NumberFormat::formatNumber(1234567);  // e.g. "1,234,567"
//   String* time = NumberFormat::formatMinutesSeconds(65);  // e.g. "01:05"
#pragma once

#include <cstdint>

class String;

struct NumberFormat {
  // ---- static words --------------------------------------------------------------------
  static constexpr int kLanguageCodeWord = 280;  // String: the current language code
  // Words 281-289 are free.

  // ---- constant strings ------------------------------------------------------------------
  static constexpr int32_t kEmptyText = 1;          // in front of plain digits
  static constexpr int32_t kDefaultSeparator = 5;   // the separator argument of formatNumber
  static constexpr int32_t kOneZero = 19;           // in front of a two-digit block or field
  static constexpr int32_t kSeparatorA = 98;        // styles 0, 7, 8, 9
  static constexpr int32_t kMinuteSeparator = 167;  // between minutes and seconds
  static constexpr int32_t kFirstLanguageCode = 187;  // 187 .. 199
  static constexpr int32_t kLanguageCodeCount = 13;
  static constexpr int32_t kZeroTime = 200;         // the text of no time at all
  static constexpr int32_t kSeparatorB = 225;       // styles 1, 5, and 11, 14 from 10000 on
  static constexpr int32_t kTwoZeros = 230;         // in front of a one-digit block
  static constexpr int32_t kLastStyle = 14;

  static String* languageCode();
  static void setLanguageCode(String* code);
  // The number style of a language code: that of the first of constant
  // strings 187-199 that equals it, else 0 (also for null).
  static int32_t numberStyle(String* code);

  // formatGroupedNumber(value, style of the language code, constant 5).
  static String* formatNumber(int32_t value);
  // Values up to 999 (all negative ones too), and any value in a style
  // outside 0-14, are plain digits. Larger ones are blocks of three digits,
  // the leftmost as it is and the others filled to three digits, joined by
  // the style's separator (for some styles `separator` itself).
  static String* formatGroupedNumber(int32_t value, int32_t style, String* separator);
  static String* formatNumberStyle(int32_t value, int32_t style);
  // Two-digit minutes (or more), the separator, two-digit seconds; 0 is
  // constant string 200.
  static String* formatMinutesSeconds(int32_t seconds);
};
