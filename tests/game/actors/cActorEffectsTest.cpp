// The attached icon over its actor: over the hero it sits 160 pixels above
// the hero's origin, and moves 60 pixels to the side the hero faces away
// from while the hero swings (animations 55 and 62-66); over another actor
// it never moves aside.
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "tests/support/game/ActorTestSupport.h"

namespace gametest {
namespace {

class AttachedIconTest : public ActorTest {
 protected:
  void TearDown() override {
    cGame::player = nullptr;
    ActorTest::TearDown();
  }
};

TEST_F(AttachedIconTest, OverTheSwingingHeroItMovesAside) {
  struct Case {
    const char* what;
    bool overHero;
    int32_t anim;
    bool facingLeft;
    int32_t xAfter;
  };
  const Case cases[] = {
      {"the hero standing", true, 0, false, 300},
      {"swing 55 facing right", true, 55, false, 360},
      {"swing 55 facing left", true, 55, true, 240},
      {"swing 62", true, 62, false, 360},
      {"swing 66 facing left", true, 66, true, 240},
      {"61, no swing", true, 61, false, 300},
      {"67, no swing", true, 67, false, 300},
      {"another actor swinging", false, 55, false, 300},
  };
  for (const Case& c : cases) {
    cActor* hero = actor(cActor::HERO, 1);
    cGame::player = hero;
    cActor* owner = c.overHero ? hero : actor(39, 2);
    owner->x = 300;
    owner->y = 400;
    owner->anim = c.anim;
    owner->facing = c.facingLeft;
    owner->collisionBox = newBox(0, 0, 800, 480);
    if (!c.overHero) hero->collisionBox = newBox(0, 0, 800, 480);
    cActor* icon = actor(cActor::ATTACHED_ICON, 3);
    icon->x = 100;
    icon->y = 100;
    icon->collisionBox = newBox(90, 90, 110, 110);  // its own zone, set up by the level
    icon->linked = owner;
    icon->linkedId = owner->id;
    cActor::updateAttachedIcon(icon);
    EXPECT_EQ(icon->x, c.xAfter) << c.what;
    EXPECT_EQ(icon->y, 240) << c.what;
    EXPECT_EQ(icon->value3, 1) << c.what;
  }
}

}  // namespace
}  // namespace gametest
