// The wave-out device: PCM buffers played through the process's one audio
// output (audio.h), with the Win32 names and values.
//
// There is one device, 0 (waveOutGetNumDevs() answers 1; WAVE_MAPPER means it
// too). Each handle that waveOutOpen gives is a voice of the mixer with its own
// format (PCM, 8 or 16 bits, mono or stereo, 1000-192000 Hz), taken to the
// output rate by linear interpolation at (its rate / kOutputRate) x its
// playback rate. Headers play in the order written; the headers from one with
// WHDR_BEGINLOOP to one with WHDR_ENDLOOP play dwLoops times (0 counts as 1)
// and are done together at the end of the last pass.
//
// Callbacks (CALLBACK_FUNCTION): WOM_OPEN inside waveOutOpen and WOM_CLOSE
// inside waveOutClose, on the caller's thread; WOM_DONE with the header as
// dwParam1, once the header is flagged WHDR_DONE, from the mixer thread after
// the step that mixed the header's last frame, or inside waveOutReset on the
// caller's thread for the headers it ends. No lock of the device is held while
// a callback runs. A callback must not call waveOut functions (as on the
// device); a waveOutClose of its own handle from inside one answers
// MMSYSERR_HANDLEBUSY, and a waveOutReset there does not wait for other
// callbacks. waveOutReset and waveOutClose return only after every callback
// for the handle that is under way has returned (so callbacks must be short
// and must not wait on anything the caller holds), and once waveOutClose has
// succeeded no callback is made for that handle again.
//
// Volumes: a handle's volume word and device 0's ((HWAVEOUT)0) both start at
// 0xFFFFFFFF. The device has no separate channel volumes (WAVECAPS_VOLUME, not
// WAVECAPS_LRVOLUME): the low 16 bits apply to both channels and the high 16
// bits are kept but not heard. Device 0's word scales every voice.
// waveOutGetVolume answers the word as it was set.
//
// Positions (waveOutGetPosition) count the frames mixed since the open or the
// last waveOutReset, loop passes included, in the voice's own time (a playback
// rate of 2.0 moves them twice as fast as the clock). TIME_MS, TIME_SAMPLES
// and TIME_BYTES are answered; any other format gets TIME_BYTES, with wType
// changed to say so. waveOutPause holds a voice (and its position) and
// waveOutRestart lets it go on; waveOutReset leaves the pause as it is.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wince/win32.h"

typedef uintptr_t DWORD_PTR;  // as in window.h
typedef uintptr_t UINT_PTR;
typedef char* LPSTR;
typedef UINT MMRESULT;
typedef UINT MMVERSION;

struct HWAVEOUT__;
typedef HWAVEOUT__* HWAVEOUT;
typedef HWAVEOUT* LPHWAVEOUT;

// ---- results ---------------------------------------------------------------------
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_BADERRNUM = 9;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MMSYSERR_HANDLEBUSY = 12;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;
constexpr MMRESULT WAVERR_SYNC = 35;

// ---- formats -----------------------------------------------------------------------
constexpr WORD WAVE_FORMAT_PCM = 1;

#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;  // not used: PCM's rate follows from the fields around it
  WORD nBlockAlign;       // must be nChannels x wBitsPerSample / 8
  WORD wBitsPerSample;
  WORD cbSize;  // extra bytes after the structure; none for PCM
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

// waveOutGetDevCaps's dwFormats: 11.025, 22.05 and 44.1 kHz, mono or stereo,
// 8 or 16 bits (the device takes other rates too).
constexpr DWORD WAVE_FORMAT_1M08 = 0x00000001;
constexpr DWORD WAVE_FORMAT_1S08 = 0x00000002;
constexpr DWORD WAVE_FORMAT_1M16 = 0x00000004;
constexpr DWORD WAVE_FORMAT_1S16 = 0x00000008;
constexpr DWORD WAVE_FORMAT_2M08 = 0x00000010;
constexpr DWORD WAVE_FORMAT_2S08 = 0x00000020;
constexpr DWORD WAVE_FORMAT_2M16 = 0x00000040;
constexpr DWORD WAVE_FORMAT_2S16 = 0x00000080;
constexpr DWORD WAVE_FORMAT_4M08 = 0x00000100;
constexpr DWORD WAVE_FORMAT_4S08 = 0x00000200;
constexpr DWORD WAVE_FORMAT_4M16 = 0x00000400;
constexpr DWORD WAVE_FORMAT_4S16 = 0x00000800;

// ---- buffers -----------------------------------------------------------------------
struct WAVEHDR {
  LPSTR lpData;           // the caller's PCM bytes; read while the header is queued
  DWORD dwBufferLength;   // bytes; a last partial frame is not played
  DWORD dwBytesRecorded;  // input only
  DWORD_PTR dwUser;
  DWORD dwFlags;          // WHDR_*
  DWORD dwLoops;          // passes of a loop, on its WHDR_BEGINLOOP header
  WAVEHDR* lpNext;        // the driver's; not used
  DWORD_PTR reserved;
};
typedef WAVEHDR* LPWAVEHDR;

constexpr DWORD WHDR_DONE = 0x00000001;       // played (or reset); set before WOM_DONE
constexpr DWORD WHDR_PREPARED = 0x00000002;   // waveOutPrepareHeader
constexpr DWORD WHDR_BEGINLOOP = 0x00000004;  // the first header of a loop
constexpr DWORD WHDR_ENDLOOP = 0x00000008;    // the last header of a loop
constexpr DWORD WHDR_INQUEUE = 0x00000010;    // written and not yet done

// ---- opening -------------------------------------------------------------------------
constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;

constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;  // not supported
constexpr DWORD CALLBACK_THREAD = 0x00020000;  // not supported
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
constexpr DWORD CALLBACK_EVENT = 0x00050000;  // not supported
constexpr DWORD WAVE_FORMAT_QUERY = 0x00000001;  // only check the format
constexpr DWORD WAVE_ALLOWSYNC = 0x00000002;     // accepted, no effect
constexpr DWORD WAVE_MAPPED = 0x00000004;        // accepted, no effect

constexpr UINT WOM_OPEN = 0x3BB;
constexpr UINT WOM_CLOSE = 0x3BC;
constexpr UINT WOM_DONE = 0x3BD;
constexpr UINT MM_WOM_OPEN = WOM_OPEN;
constexpr UINT MM_WOM_CLOSE = WOM_CLOSE;
constexpr UINT MM_WOM_DONE = WOM_DONE;

// The CALLBACK_FUNCTION routine, passed to waveOutOpen as a DWORD_PTR.
typedef void (*LPWAVECALLBACK)(HWAVEOUT hwo, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                               DWORD_PTR param2);

// ---- capabilities ----------------------------------------------------------------------
constexpr size_t MAXPNAMELEN = 32;

constexpr DWORD WAVECAPS_PITCH = 0x0001;
constexpr DWORD WAVECAPS_PLAYBACKRATE = 0x0002;
constexpr DWORD WAVECAPS_VOLUME = 0x0004;
constexpr DWORD WAVECAPS_LRVOLUME = 0x0008;
constexpr DWORD WAVECAPS_SYNC = 0x0010;
constexpr DWORD WAVECAPS_SAMPLEACCURATE = 0x0020;

struct WAVEOUTCAPS {
  WORD wMid;
  WORD wPid;
  MMVERSION vDriverVersion;
  wchar_t szPname[MAXPNAMELEN];
  DWORD dwFormats;  // WAVE_FORMAT_1M08 ...
  WORD wChannels;
  WORD wReserved1;
  DWORD dwSupport;  // WAVECAPS_VOLUME | WAVECAPS_PLAYBACKRATE
};
typedef WAVEOUTCAPS* LPWAVEOUTCAPS;

// ---- times -------------------------------------------------------------------------------
constexpr UINT TIME_MS = 0x0001;
constexpr UINT TIME_SAMPLES = 0x0002;
constexpr UINT TIME_BYTES = 0x0004;
constexpr UINT TIME_SMPTE = 0x0008;
constexpr UINT TIME_MIDI = 0x0010;
constexpr UINT TIME_TICKS = 0x0020;

struct MMTIME {
  UINT wType;  // TIME_*: asked for, and what the answer is in
  union {
    DWORD ms;
    DWORD sample;
    DWORD cb;
    DWORD ticks;
    struct {
      BYTE hour, min, sec, frame, fps, dummy;
      BYTE pad[2];
    } smpte;
    struct {
      DWORD songptrpos;
    } midi;
  } u;
};
typedef MMTIME* LPMMTIME;

// ---- the calls ----------------------------------------------------------------------------
UINT waveOutGetNumDevs();
// Device 0, WAVE_MAPPER or an open handle; copies at most `size` bytes.
MMRESULT waveOutGetDevCaps(UINT_PTR deviceId, LPWAVEOUTCAPS caps, UINT size);
// fdwOpen: CALLBACK_NULL or CALLBACK_FUNCTION (`callback` the LPWAVECALLBACK),
// optionally WAVE_FORMAT_QUERY (then `handle` may be null and nothing opens).
// A format the device does not play is logged and answers WAVERR_BADFORMAT.
MMRESULT waveOutOpen(LPHWAVEOUT handle, UINT deviceId, const WAVEFORMATEX* format,
                     DWORD_PTR callback, DWORD_PTR instance, DWORD fdwOpen);
// WAVERR_STILLPLAYING while any header is queued (reset first).
MMRESULT waveOutClose(HWAVEOUT hwo);
MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR header, UINT size);
// WAVERR_STILLPLAYING for a queued header.
MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR header, UINT size);
// WAVERR_UNPREPARED for a header that was not prepared; WAVERR_STILLPLAYING
// for one already queued.
MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR header, UINT size);
MMRESULT waveOutPause(HWAVEOUT hwo);
MMRESULT waveOutRestart(HWAVEOUT hwo);
// Stops the voice, rewinds its position to 0 and ends every queued header,
// making their WOM_DONE callbacks before it returns.
MMRESULT waveOutReset(HWAVEOUT hwo);
MMRESULT waveOutGetPosition(HWAVEOUT hwo, LPMMTIME time, UINT size);
// A handle's volume word, or device 0's for (HWAVEOUT)0.
MMRESULT waveOutGetVolume(HWAVEOUT hwo, DWORD* volume);
MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD volume);
// 16.16 fixed point, 0x10000 normal speed; a handle's only. Rates above 0 and
// up to 16.0 are taken, others answer MMSYSERR_INVALPARAM.
MMRESULT waveOutGetPlaybackRate(HWAVEOUT hwo, DWORD* rate);
MMRESULT waveOutSetPlaybackRate(HWAVEOUT hwo, DWORD rate);
