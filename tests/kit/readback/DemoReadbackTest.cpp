// The kit's writers read back through the system's own readers: every
// sprite of the demo set loads through ASprite, the demo's WAV files through
// the WAV player, its ASCII map through the tile layers and its object list
// through the pack reader, each giving back what the sources say.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/resources/ResourcePack.h"
#include "engine/sprite/ASprite.h"
#include "engine/tiles/TileLayer.h"
#include "kit/AsciiMap.h"
#include "kit/Bytes.h"
#include "kit/DemoSet.h"
#include "kit/ObjectList.h"
#include "kit/TileLayer.h"
#include "kit/Wav.h"
#include "platform/media/SoundPlayerWAVE.h"
#include "runtime/core/Array.h"
#include "runtime/lang/String.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace {

const std::string kSources = std::string(KM_SOURCE_DIR) + "/data";

std::string text(const std::string& file) {
  const std::vector<uint8_t> b = kit::readFile(kSources + "/" + file);
  return std::string(b.begin(), b.end());
}

class DemoReadback : public rt::RuntimeTest {
 protected:
  void SetUp() override {
    rt::RuntimeTest::SetUp();
    ASprite::staticInit();
    TileLayer::initStaticWords();
    set_ = kit::loadDemoSet(kSources, {});
  }
  static ByteArray* bytesOf(const std::vector<uint8_t>& bytes) {
    ByteArray* a = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(a->elements(), bytes.data(), bytes.size());
    return a;
  }
  static ASprite* sprite(const std::vector<uint8_t>& bytes) {
    ASprite* s = newObject<ASprite>();
    return s->load(bytesOf(bytes), 0) ? s : nullptr;
  }
  kit::DemoSet set_;
};

TEST_F(DemoReadback, EverySpriteOfTheSetLoadsThroughASprite) {
  int sprites = 0;
  for (const kit::DemoPack& p : set_.packs) {
    for (size_t i = 0; i < p.entries.size(); ++i) {
      const std::string& kind = p.kinds[i];
      if (kind != "sprite" && kind != "font" && kind != "hero") continue;
      SCOPED_TRACE(p.name + " entry " + std::to_string(i));
      ASprite* s = sprite(p.entries[i].data);
      ASSERT_NE(s, nullptr);
      EXPECT_GT(s->getFrameCount(), 0);
      ++sprites;
    }
  }
  EXPECT_GE(sprites, 65 + 12);
  // The hero as its table says: 299 animations, frame 608, nine palettes,
  // the run's four frames shown two steps each, its body box from the pose.
  ASprite* hero = sprite(set_.pack("sprites.pack")->entries[0].data);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->getAnimCount(), 299);
  EXPECT_EQ(hero->getFrameCount(), 609);
  EXPECT_EQ(hero->paletteCount, 9);
  EXPECT_EQ(hero->getAFrameCount(1), 4);
  EXPECT_EQ(hero->getAFrameTime(1, 3), 2);
  int32_t r[4];
  ASSERT_TRUE(hero->frameRect(hero->getAnimFrame(1, 0), 0, r, 0));
  EXPECT_EQ(r[0], -16);
  EXPECT_EQ(r[1], -98);
  EXPECT_EQ(r[2], 32);
  EXPECT_EQ(r[3], 98);
  // The run's frames carry the table's x offsets (run32a@2 ... run32c@-2).
  EXPECT_EQ(hero->getAFrameX(1, 0), 2);
  EXPECT_EQ(hero->getAFrameX(1, 1), 0);
  EXPECT_EQ(hero->getAFrameX(1, 2), -2);
  // An attack's strike box, on the one frame the table gives it (97: frame 2).
  ASSERT_TRUE(hero->frameRect(hero->getAnimFrame(97, 0), 1, r, 0));
  EXPECT_EQ(r[2], 0);  // none: zeros
  ASSERT_TRUE(hero->frameRect(hero->getAnimFrame(97, 2), 1, r, 0));
  EXPECT_EQ(r[2], 52);
}

TEST_F(DemoReadback, WavFilesPlayThroughTheWavPlayersReader) {
  struct Case {
    const char* name;
    std::vector<int16_t> samples;
  };
  const Case cases[] = {{"tone", kit::synthTone(440, 100)},
                        {"sweep", kit::synthSweep(900, 300, 140)},
                        {"noise", kit::synthNoise(60, 7)},
                        {"notes", kit::synthNotes(kit::parseNoteList("bpm=120 C4:1 r:1 E4:2"))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> wav = kit::writeWav(c.samples);
    SoundPlayerWAVE* p = newObject<SoundPlayerWAVE>(wav.data(), static_cast<int32_t>(wav.size()));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->readSoundFileFormat());
    EXPECT_EQ(p->waveFormat.wFormatTag, 1);
    EXPECT_EQ(p->waveFormat.nChannels, 1);
    EXPECT_EQ(p->waveFormat.nSamplesPerSec, static_cast<DWORD>(kit::kWavRate));
    EXPECT_EQ(p->waveFormat.wBitsPerSample, 16);
    uint8_t* pcm = nullptr;
    const int32_t n = p->readSoundFilePcmData(&pcm);
    EXPECT_EQ(n, static_cast<int32_t>(c.samples.size() * 2));
    if (pcm && n >= 4) {
      EXPECT_EQ(static_cast<int16_t>(pcm[2] | pcm[3] << 8), c.samples[1]);
    }
    std::free(pcm);
    p->close();
  }
}

TEST_F(DemoReadback, TheAsciiMapBuildsTheTileLayersWithItsTilesets) {
  const kit::AsciiMap map = kit::parseAsciiMap(text("levels/level0/map.txt"));
  const kit::DemoPack* tiles = set_.pack("tiles.pack");
  ASSERT_NE(tiles, nullptr);
  TileLayer::initTileLayers(800, 480, 48, 48);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("layer " + std::to_string(k));
    ASprite* tileset = sprite(tiles->entries[k].data);
    ASSERT_NE(tileset, nullptr);
    EXPECT_TRUE(TileLayer::createLayer(k, bytesOf(kit::encodeTileMapHeader(map.layers[k])),
                                       bytesOf(kit::encodeTileNumbers(map.layers[k])),
                                       bytesOf(kit::encodeTileFlags(map.layers[k])), tileset, -1, 16, 0, 0));
  }
  // A tile the tileset does not have is refused.
  kit::TileMap bad = map.layers[1];
  bad.tile(3, 3) = 99;
  ASprite* tileset = sprite(tiles->entries[1].data);
  EXPECT_FALSE(TileLayer::createLayer(1, bytesOf(kit::encodeTileMapHeader(bad)), bytesOf(kit::encodeTileNumbers(bad)),
                                      bytesOf(kit::encodeTileFlags(bad)), tileset, -1, 16, 0, 0));
  // The collision map holds width x height cells, row by row, as the legend says.
  ASSERT_EQ(map.collision.size(), static_cast<size_t>(map.width * map.height));
  EXPECT_EQ(map.collision[static_cast<size_t>(8 * map.width)], 20);       // ground
  EXPECT_EQ(map.collision[static_cast<size_t>(8 * map.width + 14)], 2);   // the spikes
  EXPECT_EQ(map.collision[0], 0);
}

TEST_F(DemoReadback, TheObjectListComesBackThroughThePackReader) {
  const std::vector<kit::ObjectRecord> records = kit::parseObjectList(text("levels/level0/objects.txt"));
  const std::vector<kit::PackFile> files = kit::buildPack("/level0.pack", set_.pack("level0.pack")->entries);
  ASSERT_EQ(files.size(), 1u);
  ResourcePack::setPackSourceMode(ResourcePack::kSourceBytes);
  ResourcePack::openPack(String::fromCString("/level0.pack"), bytesOf(files[0].data), 0);
  ASSERT_TRUE(ResourcePack::packReady());
  EXPECT_EQ(ResourcePack::packEntryCount(), 13);
  ByteArray* entry = ResourcePack::readPackEntry(0);
  ASSERT_NE(entry, nullptr);
  std::vector<uint8_t> bytes(static_cast<size_t>(entry->length));
  std::memcpy(bytes.data(), entry->elements(), bytes.size());
  EXPECT_EQ(bytes, kit::encodeObjectList(records));
  const std::vector<kit::ObjectRecord> back = kit::decodeObjectList(bytes);
  ASSERT_EQ(back.size(), records.size());
  for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i].params, records[i].params) << "record " << i;
  ResourcePack::closePack();
}

}  // namespace
