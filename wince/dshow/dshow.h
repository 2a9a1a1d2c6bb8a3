// Our stand-in for the DirectShow filter graph that the media server drives:
// COM start-up, the filter graph object and the five interfaces the server
// queries from it (graph builder, media control, media event, media seeking,
// basic audio).
//
// Names and constant values follow DirectShow and COM so that the server reads
// like the device code it replaces; every declaration and every line of the
// implementation is our own. Only what the server uses is here. Interfaces
// are C++ abstract classes in the COM manner: every interface starts with
// QueryInterface/AddRef/Release, and one object answers for all of them.
//
// A graph plays one Standard MIDI File (through FluidSynth) or one AMR-NB
// file, detected by content, into the process's one audio output
// (wince/audio.h), which mixes every running graph.
#pragma once

#include <cstdint>
#include <string>

#include "wince/win32.h"

// ---- COM basics --------------------------------------------------------------
typedef int32_t HRESULT;
typedef int64_t LONGLONG;
typedef intptr_t LONG_PTR;
// Media time in 100-nanosecond units (positions, durations, stop positions).
typedef LONGLONG REFERENCE_TIME;
// Media time in seconds, as DirectShow's automation interfaces give it.
typedef double REFTIME;
// A graph's state: State_Stopped, State_Paused or State_Running.
typedef LONG OAFilterState;

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFIID;
typedef const GUID& REFCLSID;

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; i++)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
constexpr HRESULT HRESULT_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);

// DirectShow's own results.
constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);
constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227u);
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = static_cast<HRESULT>(0x8004022Fu);
constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = static_cast<HRESULT>(0x80040240u);

// CoInitializeEx models and CoCreateInstance contexts.
constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

// Filter states.
constexpr OAFilterState State_Stopped = 0;
constexpr OAFilterState State_Paused = 1;
constexpr OAFilterState State_Running = 2;

// Event codes.
constexpr LONG EC_COMPLETE = 0x01;

// IMediaSeeking::SetPositions flags: the low two bits say how the value is meant.
constexpr DWORD AM_SEEKING_NoPositioning = 0x0;
constexpr DWORD AM_SEEKING_AbsolutePositioning = 0x1;
constexpr DWORD AM_SEEKING_RelativePositioning = 0x2;
constexpr DWORD AM_SEEKING_IncrementalPositioning = 0x3;
constexpr DWORD AM_SEEKING_PositioningBitsMask = 0x3;
// Write the position actually set back into the caller's value.
constexpr DWORD AM_SEEKING_ReturnTime = 0x8;

// IBasicAudio ranges, in hundredths of a decibel.
constexpr LONG kVolumeSilent = -10000;  // put_Volume: -10000 (silence) ... 0 (full)
constexpr LONG kVolumeFull = 0;
constexpr LONG kBalanceLeft = -10000;  // put_Balance: -10000 (left only) ... 10000
constexpr LONG kBalanceRight = 10000;

// Class and interface identifiers.
constexpr CLSID CLSID_FilterGraph = {
    0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IGraphBuilder = {
    0x56A868A9, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IMediaControl = {
    0x56A868B1, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IMediaEvent = {
    0x56A868B6, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IBasicAudio = {
    0x56A868B3, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IMediaSeeking = {
    0x36B73880, 0xC2C8, 0x11CF, {0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C, 0xEF, 0x60}};

// ---- interfaces ----------------------------------------------------------------
// Every method may be called from any thread; a graph serialises its callers.
class IUnknown {
 public:
  // S_OK and an added reference in *object, or E_NOINTERFACE and null.
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  // The new reference count (a ULONG in COM: 32 bits unsigned).
  virtual DWORD AddRef() = 0;
  // The new reference count; the object is gone at 0.
  virtual DWORD Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IGraphBuilder : public IUnknown {
 public:
  // Builds the graph for one sound file. `file` is a NUL-terminated UTF-16
  // host path; `playList` must be null. S_OK, or: E_POINTER (no file),
  // E_INVALIDARG (a path that is not valid UTF-16, or a play list),
  // HRESULT_FILE_NOT_FOUND, E_ACCESSDENIED (a symbolic link, a folder, any
  // other file that is not a regular file, or no permission),
  // VFW_E_UNKNOWN_FILE_TYPE (neither a MIDI file nor an AMR-NB file),
  // VFW_E_INVALID_FILE_FORMAT (damaged or too large), VFW_E_CANNOT_RENDER (no
  // synthesizer or sound font), VFW_E_WRONG_STATE (the graph already holds a
  // sound).
  virtual HRESULT RenderFile(const char16_t* file, const char16_t* playList) = 0;

 protected:
  ~IGraphBuilder() = default;
};

class IMediaControl : public IUnknown {
 public:
  // Each takes effect at once and answers S_OK. A graph without a sound
  // changes its state too and simply plays nothing.
  virtual HRESULT Run() = 0;
  virtual HRESULT Pause() = 0;
  // Stops playing and keeps the position (a later Run goes on from there).
  virtual HRESULT Stop() = 0;
  // The state in *state; S_OK (state changes are never intermediate), or
  // E_POINTER.
  virtual HRESULT GetState(LONG msTimeout, OAFilterState* state) = 0;

 protected:
  ~IMediaControl() = default;
};

class IMediaEvent : public IUnknown {
 public:
  // The next event, waiting up to msTimeout milliseconds (INFINITE allowed)
  // as a Windows CE wait. S_OK, E_ABORT when none came in time, E_POINTER.
  // The graph queues EC_COMPLETE (parameters S_OK and 0) each time playback
  // reaches the stop position while running.
  virtual HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) = 0;
  // A graph of one stream reports EC_COMPLETE the same way with or without the
  // default handling; the calls are recorded and answer S_OK.
  virtual HRESULT CancelDefaultHandling(LONG eventCode) = 0;
  virtual HRESULT RestoreDefaultHandling(LONG eventCode) = 0;
  // Event parameters hold no resources here: S_OK.
  virtual HRESULT FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2) = 0;

 protected:
  ~IMediaEvent() = default;
};

class IMediaSeeking : public IUnknown {
 public:
  // Times in 100-ns units. Without a sound these answer E_NOTIMPL (and 0).
  virtual HRESULT GetCurrentPosition(LONGLONG* current) = 0;
  virtual HRESULT GetDuration(LONGLONG* duration) = 0;
  // The stop position; the duration until SetPositions moves it.
  virtual HRESULT GetStopPosition(LONGLONG* stop) = 0;
  // Moves the current and/or the stop position (absolute, relative to the
  // current one, incremental for the stop: relative to the new current one);
  // values are clamped to 0 ... duration and the stop is kept at or after the
  // current position. The graph keeps its state; a running graph plays on from
  // the new position. E_POINTER for a missing value that a flag needs,
  // E_INVALIDARG for an unknown positioning.
  virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                               DWORD stopFlags) = 0;

 protected:
  ~IMediaSeeking() = default;
};

class IBasicAudio : public IUnknown {
 public:
  // Volume in hundredths of a decibel, kVolumeSilent ... kVolumeFull; balance
  // kBalanceLeft ... kBalanceRight. Out-of-range values: E_INVALIDARG.
  virtual HRESULT put_Volume(LONG volume) = 0;
  virtual HRESULT get_Volume(LONG* volume) = 0;
  virtual HRESULT put_Balance(LONG balance) = 0;
  virtual HRESULT get_Balance(LONG* balance) = 0;

 protected:
  ~IBasicAudio() = default;
};

// ---- COM start-up ----------------------------------------------------------------
// Per thread: S_OK the first time, S_FALSE when already initialised the same
// way, RPC_E_CHANGED_MODE for the other model. Each success pairs with one
// CoUninitialize.
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize();
// Only CLSID_FilterGraph, in-process, without an outer object. S_OK,
// CO_E_NOTINITIALIZED (the calling thread has not called CoInitializeEx),
// CLASS_E_NOAGGREGATION, REGDB_E_CLASSNOTREG, E_NOINTERFACE, E_POINTER.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

namespace wince::dshow {

// The check the media server makes before it builds a graph for a path: true
// when `path` names a regular file directly in or below `folder` whose name
// ends in ".mid" or ".amr" (any case), with no symbolic link at the folder
// itself or at any component below it, and no ".", ".." or empty component.
// Both are host paths; the folder's own ancestors are trusted.
bool isAllowedMediaPath(const std::string& path, const std::string& folder);

}  // namespace wince::dshow
