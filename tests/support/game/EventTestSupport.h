// The tests of actor events and enemy damage: the actor fixture with the
// actor list ready, a hero that is the player, and the recorded calls in a
// short form ("play 22", "stopAll", "cActor::faceHero 30").
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "kit/Sprite.h"
#include "tests/support/game/ActorTestSupport.h"

namespace gametest {

class EventTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    cGame::sfxEnabled = true;
    cGame::musicEnabled = true;
    cGame::gameMode = 0;
    cGame::difficulty = 0;
    cGame::cheatDebug = false;
    cGame::cheatNoDamage = false;
    cActor::heroPowerMode = 0;
    autoScroll(false);
  }

  // The kit sprite loaded.
  static ASprite* loadedSprite(const kit::Sprite& s) {
    const std::vector<uint8_t> bytes = kit::writeSprite(s);
    ByteArray* data = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
    std::memcpy(data->elements(), bytes.data(), bytes.size());
    ASprite* sprite = newObject<ASprite>();
    EXPECT_TRUE(sprite->load(data, 0));
    return sprite;
  }

  // The hero (type 0, id 1) as the player, at 52 points in animation 0.
  cActor* hero() {
    cActor* h = actor(cActor::HERO, 1, 101);
    h->health = 52;
    h->lastHealth = 52;
    h->x = 400;
    h->y = 300;
    cGame::player = h;
    return h;
  }

  // The sounds and stand-in calls `f` makes, short: "play ID" for a
  // sound, "stopAll", the stand-in's text for a stand-in.
  template <class F>
  std::vector<std::string> shortCalls(F f) {
    std::vector<std::string> out;
    for (const std::string& c : callsOf(f)) {
      std::istringstream in(c);
      std::string routine, id;
      in >> routine >> id;
      if (routine == "SoundPlayer::play")
        out.push_back("play " + id);
      else if (routine == "SoundPlayer::stopAll")
        out.push_back("stopAll");
      else
        out.push_back(c);
    }
    return out;
  }
};

}  // namespace gametest
