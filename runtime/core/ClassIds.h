// The 140 class identifiers of the runtime, the packed class-name table and
// the superclass table.
//
// A class identifier is a 16-bit number fixed by the position of the class's
// name in the name table. `cid::java_util_Vector` is 74, and so on.
#pragma once

#include <cstdint>

// X(identifier, name, superclass identifier). 0xFEEE: no superclass.
#define KM_CLASS_TABLE(X)                                          \
  X(0, Object, 0xFEEE)                                             \
  X(1, Class, 0)                                                   \
  X(2, String, 0)                                                  \
  X(3, StringBuffer, 0)                                            \
  X(4, ObjectArray, 0)                                             \
  X(5, BoolArray, 0)                                               \
  X(6, ByteArray, 0)                                               \
  X(7, CharArray, 0)                                               \
  X(8, ShortArray, 0)                                              \
  X(9, IntArray, 0)                                                \
  X(10, Long64Array, 0)                                            \
  X(11, FloatArray, 0)                                             \
  X(12, DoubleArray, 0)                                            \
  X(13, com_samsung_util_AudioClip, 0)                             \
  X(14, com_sun_cldc_i18n_uclc_DefaultCaseConverter, 0)            \
  X(15, java_io_ByteArrayInputStream, 21)                          \
  X(16, java_io_ByteArrayOutputStream, 23)                         \
  X(17, java_io_ConsoleOutputStream, 23)                           \
  X(18, java_io_DataInputStream, 21)                               \
  X(19, java_io_DataOutputStream, 23)                              \
  X(20, java_io_EOFException, 22)                                  \
  X(21, java_io_InputStream, 0)                                    \
  X(22, java_io_IOException, 35)                                   \
  X(23, java_io_OutputStream, 0)                                   \
  X(24, java_io_PrintStream, 23)                                   \
  X(25, java_io_UTFDataFormatException, 22)                        \
  X(26, java_lang_ArithmeticException, 50)                         \
  X(27, java_lang_ArrayIndexOutOfBoundsException, 40)              \
  X(28, java_lang_ArrayStoreException, 50)                         \
  X(29, java_lang_Boolean, 0)                                      \
  X(30, java_lang_Byte, 0)                                         \
  X(31, java_lang_Character, 0)                                    \
  X(32, java_lang_ClassNotFoundException, 35)                      \
  X(33, java_lang_Double, 0)                                       \
  X(34, java_lang_Error, 54)                                       \
  X(35, java_lang_Exception, 54)                                   \
  X(36, java_lang_Float, 0)                                        \
  X(37, java_lang_IllegalArgumentException, 50)                    \
  X(38, java_lang_IllegalMonitorStateException, 50)                \
  X(39, java_lang_IllegalStateException, 50)                       \
  X(40, java_lang_IndexOutOfBoundsException, 50)                   \
  X(41, java_lang_Integer, 0)                                      \
  X(42, java_lang_InterruptedException, 35)                        \
  X(43, java_lang_Long, 0)                                         \
  X(44, java_lang_Math, 0)                                         \
  X(45, java_lang_NullPointerException, 50)                        \
  X(46, java_lang_NumberFormatException, 37)                       \
  X(47, java_lang_OutOfMemoryError, 55)                            \
  X(48, java_lang_Runnable, 0)                                     \
  X(49, java_lang_Runtime, 0)                                      \
  X(50, java_lang_RuntimeException, 35)                            \
  X(51, java_lang_StringDecoder, 0)                                \
  X(52, java_lang_System, 0)                                       \
  X(53, java_lang_Thread, 0)                                       \
  X(54, java_lang_Throwable, 0)                                    \
  X(55, java_lang_VirtualMachineError, 34)                         \
  X(56, java_util_Calendar, 0)                                     \
  X(57, java_util_CalendarImpl, 56)                                \
  X(58, java_util_Date, 0)                                         \
  X(59, java_util_EmptyStackException, 50)                         \
  X(60, java_util_Enumeration, 0)                                  \
  X(61, java_util_Hashtable_Entry, 0)                              \
  X(62, java_util_Hashtable_HashtableEnumerator, 0)                \
  X(63, java_util_Hashtable, 0)                                    \
  X(64, java_util_HashtableEntry, 0)                               \
  X(65, java_util_NoSuchElementException, 50)                      \
  X(66, java_util_Random, 0)                                       \
  X(67, java_util_Stack, 74)                                       \
  X(68, java_util_TaskQueue, 0)                                    \
  X(69, java_util_Timer, 0)                                        \
  X(70, java_util_TimerTask, 0)                                    \
  X(71, java_util_TimerThread, 53)                                 \
  X(72, java_util_TimeZone, 0)                                     \
  X(73, java_util_TimeZoneImpl, 72)                                \
  X(74, java_util_Vector, 0)                                       \
  X(75, javax_microedition_io_Connection, 0)                       \
  X(76, javax_microedition_io_ConnectionNotFoundException, 22)     \
  X(77, javax_microedition_io_Connector, 0)                        \
  X(78, javax_microedition_io_ContentConnection, 0)                \
  X(79, javax_microedition_io_File, 0)                             \
  X(80, javax_microedition_io_HttpConnection, 0)                   \
  X(81, javax_microedition_io_InputConnection, 0)                  \
  X(82, javax_microedition_io_OutputConnection, 0)                 \
  X(83, javax_microedition_io_ResourceInputStream, 21)             \
  X(84, javax_microedition_io_SocketConnection, 0)                 \
  X(85, javax_microedition_io_StreamConnection, 0)                 \
  X(86, javax_microedition_io_file_FileConnection, 0)              \
  X(87, javax_microedition_io_file_FileConnectionImpl, 0)          \
  X(88, javax_microedition_lcdui_Canvas, 92)                       \
  X(89, javax_microedition_lcdui_Command, 0)                       \
  X(90, javax_microedition_lcdui_CommandListener, 0)               \
  X(91, javax_microedition_lcdui_Display, 0)                       \
  X(92, javax_microedition_lcdui_Displayable, 0)                   \
  X(93, javax_microedition_lcdui_Font, 0)                          \
  X(94, javax_microedition_lcdui_Graphics, 0)                      \
  X(95, javax_microedition_lcdui_Image, 0)                         \
  X(96, javax_microedition_lcdui_game_GameCanvas, 88)              \
  X(97, javax_microedition_lcdui_game_Sprite, 0)                   \
  X(98, javax_microedition_media_Control, 0)                       \
  X(99, javax_microedition_media_Controllable, 0)                  \
  X(100, javax_microedition_media_Manager, 0)                      \
  X(101, javax_microedition_media_MediaException, 35)              \
  X(102, javax_microedition_media_Player, 0)                       \
  X(103, javax_microedition_media_PlayerListener, 0)               \
  X(104, javax_microedition_media_control_MIDIControl, 0)          \
  X(105, javax_microedition_media_control_RateControl, 0)          \
  X(106, javax_microedition_media_control_TempoControl, 0)         \
  X(107, javax_microedition_media_control_VolumeControl, 0)        \
  X(108, javax_microedition_midlet_MIDlet, 0)                      \
  X(109, javax_microedition_rms_InvalidRecordIDException, 116)     \
  X(110, javax_microedition_rms_RecordComparator, 0)               \
  X(111, javax_microedition_rms_RecordEnumeration, 0)              \
  X(112, javax_microedition_rms_RecordEnumerationImpl, 0)          \
  X(113, javax_microedition_rms_RecordFilter, 0)                   \
  X(114, javax_microedition_rms_RecordListener, 0)                 \
  X(115, javax_microedition_rms_RecordStore, 0)                    \
  X(116, javax_microedition_rms_RecordStoreException, 35)          \
  X(117, javax_microedition_rms_RecordStoreFullException, 116)     \
  X(118, javax_microedition_rms_RecordStoreNotFoundException, 116) \
  X(119, javax_microedition_rms_RecordStoreNotOpenException, 116)  \
  X(120, javax_wireless_messaging_Message, 0)                      \
  X(121, javax_wireless_messaging_MessageConnection, 0)            \
  X(122, javax_wireless_messaging_MessageConnectionImpl, 0)        \
  X(123, javax_wireless_messaging_TextMessage, 0)                  \
  X(124, javax_wireless_messaging_TextMessageImpl, 0)              \
  X(125, ActorType_2010, 0)                                        \
  X(126, ASprite, 0)                                               \
  X(127, BitmapFont, 0)                                            \
  X(128, cActor, 0)                                                \
  X(129, cGame, 88)                                                \
  X(130, cSprite, 0)                                               \
  X(131, CTouch, 0)                                                \
  X(132, DBG, 0)                                                   \
  X(133, DEF, 0)                                                   \
  X(134, DEFG, 0)                                                  \
  X(135, VTLibConfiguration, 0)                                    \
  X(136, VTLibPlayer, 0)                                           \
  X(137, VantoKM10, 108)                                           \
  X(138, PromoHub, 0)                                              \
  X(139, SoundPlayer, 0)

// The identifiers as constants: cid::java_util_Vector == 74.
namespace cid {
// Turns a row into one typed constant: X(74, java_util_Vector, 0) becomes constexpr uint16_t
// java_util_Vector = 74. The superclass column is ignored here. The enclosing namespace is needed
// because rows such as Class, String and Object carry the same names as C++ classes of the
// runtime; cid::Class is a number, while Class is the type. Two rows with the same name would
// define one constant twice and fail to compile.
#define KM_CLASS_ID_CONSTANT(id, name, super) constexpr uint16_t name = id;
// No semicolon follows because each expanded row brings its own. The constants have internal
// linkage, as constexpr variables at namespace scope do, so the header can be included in many
// source files without clashing definitions. They are also usable in constant expressions, which
// is how Class::kClassId takes its value from cid::Class.
KM_CLASS_TABLE(KM_CLASS_ID_CONSTANT)
#undef KM_CLASS_ID_CONSTANT
}  // namespace cid

// Must equal the number of rows above; a static_assert in ClassIds.cpp compares the two. It sizes
// kSuperclassIds, limits the name search to real classes, and decides in registerReferenceFields
// whether a record may take a new name. A row added in the middle shifts the identifiers after it,
// and the superclass column holds plain numbers that must shift too: if java_util_Vector moved
// from 74 to 75, the row of java_util_Stack would have to name 75. The assertions check the count
// and the identifier order, not the superclass column.
constexpr int kClassCount = 140;
// Identifiers 140-155 belong to no class of the program. The test programs
// give them to their stand-in classes, so that a stand-in never shares a
// class record with a real class; a spare record takes its name and its
// superclass from the first class that registers with it. The static store
// holds the 140 real records only.
constexpr int kSpareClassCount = 16;
// Must stay equal to kClassCount and move with it when the table grows. With 141 real classes and
// this still at 140, the first spare identifier would also be that of the last real class. It is
// typed as a 16-bit number like the cid constants, so it can be passed as a class identifier to
// registerReferenceFields without a conversion.
constexpr uint16_t kFirstSpareClassId = 140;
// 140 + 16 = 156 records, so forId accepts 0 to 155 and answers null for 156. The same number
// sizes the static record array and bounds the superclass walk in isSubclassOf. It has to stay
// below 0xFEEE (65262), so that neither the identifier of a freed object nor the mark for no
// superclass ever selects a record. Raising the spare count enlarges the array but leaves the
// packed names and the superclass table as they are.
constexpr int kClassRecordCount = kClassCount + kSpareClassCount;
// The class identifier of a freed object, and the superclass of `Object`.
constexpr uint16_t kFreedClassId = 0xFEEE;
// Ends every superclass chain: java_util_Stack goes from 67 to 74 to 0, and record 0 holds this
// mark. Zero could not serve, since it is the identifier of Object and the direct superclass of
// many classes. The value must match the one written in the first row of the table. It is unsigned
// and 32 bits wide like the entries of kSuperclassIds, while a record keeps its superclass as
// int32_t, so isSubclassOf casts the field before comparing.
constexpr uint32_t kNoSuperclass = 0xFEEE;

// The 140 names as NUL-terminated strings packed back to back in identifier
// order ("Object\0Class\0String\0...").
extern const char kClassNames[];
// The superclass identifier of each class (kNoSuperclass for `Object`).
extern const uint32_t kSuperclassIds[kClassCount];
