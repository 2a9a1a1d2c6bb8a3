/*
 * Builds a small archive in memory and installs it as a data root. The string table, the
 * application descriptor and a generated boot sound are gathered into one list of files, which is
 * packed and installed under the given root. The caller's options come after the defaults, so a
 * test can change one string without repeating the rest.
 */
#include "game/harness/Fixture.h"

#include "kit/AppJad.h"
#include "kit/Constants.h"
#include "kit/DataRoot.h"

namespace harness::fixture {
namespace {

// WAV fields are little-endian, so the low byte goes first: 8000 (0x1F40) becomes 40 1F.
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

// A short mono 16-bit WAV: 100 ms of a quiet square wave.
std::vector<uint8_t> bootSound() {
  constexpr uint32_t kRate = 8000, kSamples = kRate / 10;
  std::vector<uint8_t> b;
  tag(b, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 36 bytes of headers and 800 samples of 2 bytes
  // give 1636.
  put32(b, 36 + kSamples * 2);
  tag(b, "WAVE");
  tag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);
  put16(b, 1);
  put32(b, kRate);
  put32(b, kRate * 2);
  put16(b, 2);
  put16(b, 16);
  tag(b, "data");
  put32(b, kSamples * 2);
  // The sign flips every 20 samples, so a wave takes 40 and sounds at 200 Hz, between +2048 and
  // -2048.
  for (uint32_t i = 0; i < kSamples; ++i) put16(b, (i / 20) % 2 ? 0x0800 : 0xF800);
  return b;
}

}  // namespace

std::vector<std::string> constants(const FixtureOptions& o) {
  std::vector<std::string> c(kConstantCount);
  // Every slot first gets a marker such as c37; the assignments below must follow, or they would
  // be overwritten.
  for (int32_t i = 0; i < kConstantCount; ++i) c[i] = "c" + std::to_string(i);
  c[1] = "";
  c[2] = "audio/x-wav";  // the sound pack's type-0 entries (c0 names no pack here)
  c[kSoundContentType] = "audio/x-wav";
  c[4] = "sound slot ";
  c[5] = " ";
  c[kEffectsOffPrefix] = "1";
  c[54] = "UTF-8";
  for (int32_t i = 80; i <= 95; ++i) c[i] = "profile " + std::to_string(i - 80);
  c[98] = ",";
  // The record store's file names.
  c[139] = "store full";
  c[140] = "\\";
  c[141] = "RS_";
  c[142] = ".Rms";
  c[143] = "not written";
  c[144] = "#";
  c[kStartupSound] = "/boot.wav";
  c[kEffectsKey] = "Effects-Off";
  c[kDeviceKey] = "device.model";
  c[kNarrowPrefix] = "narrowsim";
  const char* narrow[] = {"touch cruise", "touch diamond", "touch pro", "omnia", "xperia", "hd2"};
  for (int32_t i = 0; i < 6; ++i) c[kNarrowFirst + i] = narrow[i];
  c[170] = "DEBUG";
  c[171] = "NO DAMAGE";
  c[kStoreName] = "kestrelmoor";
  c[225] = "_";
  c[kPropertyKey] = "device.model";
  c[kPropertyValue] = o.deviceName;
  // Applied last, so these win over the defaults; a number outside the table is passed over.
  for (const auto& [n, text] : o.constants)
    if (n >= 0 && n < kConstantCount) c[n] = text;
  return c;
}

std::vector<kit::ArchiveFile> files(const FixtureOptions& o) {
  std::vector<kit::ArchiveFile> f{
      {"constants.bin", kit::buildConstants(constants(o))},
      {"app.jad", kit::buildAppJad(o.appProperties)},
      {"boot.wav", bootSound()},
  };
  for (const kit::ArchiveFile& e : o.extraFiles) f.push_back(e);
  return f;
}

std::string writeDataRoot(const std::string& root, const FixtureOptions& o) {
  return kit::installArchive(root, kit::buildArchive(files(o)));
}

}  // namespace harness::fixture
