// A small data root for the game's tests and the harness's scripts, made
// with the data kit: the archive with the constant strings the flow reads,
// the application descriptor and the sound the canvas's constructor opens.
// (The demo data set is the full one; this one holds only what the start-up
// and the frame routine read.)
//
//   harness::fixture::writeDataRoot("/tmp/root");   // .../Vantorel/Kestrelmoor/data.bar
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kit/Archive.h"

namespace harness::fixture {

// The constant strings it sets (their numbers are the game's).
inline constexpr int32_t kSoundContentType = 3;   // "audio/x-wav"
inline constexpr int32_t kEffectsOffPrefix = 19;  // "1"
inline constexpr int32_t kStartupSound = 145;     // "/boot.wav"
inline constexpr int32_t kEffectsKey = 146;       // "Effects-Off"
inline constexpr int32_t kDeviceKey = 147;        // "device.model"
inline constexpr int32_t kNarrowPrefix = 148;     // "narrowsim"
inline constexpr int32_t kNarrowFirst = 149;      // 149-154: device names
inline constexpr int32_t kStoreName = 201;        // the game's record store
inline constexpr int32_t kPropertyKey = 281;      // the system property table's key
inline constexpr int32_t kPropertyValue = 282;    // and its value: the device's name
inline constexpr int32_t kConstantCount = 300;

struct FixtureOptions {
  std::vector<std::pair<std::string, std::string>> appProperties = {{"MIDlet-Name", "Kestrelmoor"},
                                                                    {"Effects-Off", "0"}};
  std::string deviceName = "Linux Host";
  // Constant strings to set besides (number, text).
  std::vector<std::pair<int32_t, std::string>> constants;
  std::vector<kit::ArchiveFile> extraFiles;
};

std::vector<std::string> constants(const FixtureOptions& options);
std::vector<kit::ArchiveFile> files(const FixtureOptions& options);
// Writes the data root; answers the archive's path. Throws kit::Error.
std::string writeDataRoot(const std::string& root, const FixtureOptions& options = {});

}  // namespace harness::fixture
