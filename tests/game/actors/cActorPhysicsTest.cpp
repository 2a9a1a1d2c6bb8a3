// The physics step, steering, the boxes by type, the rectangle overlap, the
// activity test with its depth windows, snapping, the wall ahead and the
// hold meter. The test sprite's frames 0-2 have the box {-5, -20, 5, 0}
// about the origin and no rectangle 1.
#include "tests/support/game/ActorTestSupport.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/TileMapSupport.h"

namespace gametest {
namespace {

using ActorPhysicsTest = ActorTest;
using ActorBoxesTest = ActorTest;
using ActorInViewTest = ActorTest;

using Box4 = std::vector<int32_t>;

// Replaces the whole parameter array, so nothing from an earlier call stays. Indexes must be below
// 20, and each value is narrowed to 16 bits.
void setParams(cActor* a, std::initializer_list<std::pair<int32_t, int32_t>> values) {
  a->params = ShortArray::newArray(20);
  for (const auto& [i, v] : values) ShortArray::set(a->params, i, static_cast<int16_t>(v));
}

TEST_F(ActorPhysicsTest, TheStepTakesUpThePixelCopyAndUsesTheOldSpeed) {
  cActor* a = actor();
  // Positions are held in 1/256 pixel, with x as the whole-pixel copy. When the copy was changed
  // on its own, the step takes the new pixel but keeps the old fraction: 18.5 with x set to 30
  // becomes 30.5.
  a->fx = (18 << 8) + 128;  // 18.5 px
  a->x = 30;                // set directly
  cActor::updatePhysics(a);
  EXPECT_EQ(a->fx, (30 << 8) + 128);
  EXPECT_EQ(a->x, 30);

  // Speed and acceleration given in one frame: the old speed moves it.
  a->fy = 100 << 8;
  // Set together with fy. If the two disagreed, the step would start from the pixel copy instead
  // of from 100.
  a->y = 100;
  a->vy = 512;
  a->ay = 256;
  // The first step moves by the old 512 (2 px, to 102) and only then adds 256 to the speed. The
  // second moves by 768 (3 px, to 105). The acceleration is cleared each time, so it must be given
  // again for every frame it should act.
  cActor::updatePhysics(a);
  EXPECT_EQ(a->y, 102);
  EXPECT_EQ(a->vy, 768);
  EXPECT_EQ(a->ay, 0);
  cActor::updatePhysics(a);
  EXPECT_EQ(a->y, 105);
}

TEST_F(ActorPhysicsTest, SteeringTowardAPoint) {
  struct Case {
    // Positions, speed and reach are all in 1/256 pixel. The actor and the target both have y 0,
    // so only the x offset ever differs.
    const char* what;
    int32_t type, fx, tx, speed, arrive;
    bool useX, useY, arrived;
    int32_t vx, vy, fxAfter;
  };
  // In the far row the offset is 2560 and the distance estimate 2460 (246/256 of it), so the speed
  // comes out as 2560 * 256 / 2460 = 266, a little above the 256 asked for. Types 47 and 83 arrive
  // without being moved: the remaining offset becomes vx, and the next physics step carries them
  // onto the point.
  const Case cases[] = {
      {"both axes off: at once, speeds zeroed", 39, 0, 2560, 256, 0, false, false, true, 0, 0, 0},
      {"far: the speed along the way", 39, 0, 2560, 256, 0, true, true, false, 266, 77, 0},
      {"within reach: placed on the point", 39, 0, 2560, 256, 2560, true, true, true, 0, 0, 2560},
      {"a platform keeps the rest as its speed", 47, 0, 2560, 256, 2560, true, true, true, 2560,
       0, 0},
      {"a sub-pixel offset with a negative reach", 39, 0, 1, -1, -1, true, true, true, 0, 0, 1},
      {"a lift with a negative reach", 83, 0, 1, -1, -1, true, false, true, 1, 77, 0},
  };
  for (const Case& c : cases) {
    cActor* a = actor(c.type);
    a->fx = c.fx;
    // Starting speeds that show which axis was written. The 77 survives where y is switched off
    // and also in the far row, where y is on but has no offset to cover. Arriving with y on clears
    // it.
    a->vx = 5;
    a->vy = 77;
    EXPECT_EQ(cActor::moveTowards(a, c.tx, 0, c.speed, c.arrive, c.useX, c.useY), c.arrived)
        << c.what;
    EXPECT_EQ(a->vx, c.vx) << c.what;
    EXPECT_EQ(a->vy, c.vy) << c.what;
    EXPECT_EQ(a->fx, c.fxAfter) << c.what;
    EXPECT_EQ(a->x, c.fxAfter >> 8) << c.what;
  }
}

TEST_F(ActorBoxesTest, EveryTypeRow) {
  // The two ends for the hook carrier row. Its frame box spans them and not the carrier itself:
  // the top 100 and right 300 come from actor 9, the bottom 260 and left 145 from actor 7.
  cActor* linked = actor(39, 7);
  linked->x = 150;
  linked->y = 260;
  cActor* far = actor(39, 9);
  far->x = 300;
  far->y = 100;
  // Both have to be in the game's actor list, because the carrier names them only by id, in
  // parameters 7 and 9.
  cGame::addActor(linked);
  cGame::addActor(far);
  // Large enough to reach past any level position used here, yet small enough that adding 200 to
  // it cannot overflow 32 bits.
  constexpr int32_t E = 0x0FFFFFFF;  // the everywhere box
  struct Case {
    const char* what;
    int32_t type, level, aiState;
    std::initializer_list<std::pair<int32_t, int32_t>> params;
    Box4 collision, attack, frame;
    bool shared;  // the frame box is the collision box's array
  };
  // The actor stands at (100, 200), so the sprite's {-5, -20, 5, 0} gives the plain box. Having no
  // rectangle 1, the attack box collapses to a point at the origin.
  const Box4 plain = {95, 180, 105, 200}, none = {100, 200, 100, 200};
  // Types 101 and 105 size their box from parameters 7 and 8, and type 113 from 12 and 13: 100 +
  // 30 and 200 + 40 give {100, 200, 130, 240}. The trap's frame is the plain box grown by 100
  // sideways and 300 up and down. The hub's is grown by its parameter 12 on every side, so 95 - 10
  // = 85 and 200 + 10 = 210.
  const Case cases[] = {
      {"an ordinary actor", 39, 0, 0, {}, plain, none, plain, false},
      {"a hook carrier", 81, 0, 0, {{7, 7}, {8, 1}, {9, 9}}, plain, none, {145, 100, 300, 260}, false},
      {"a hook carrier at work", 81, 0, 1, {{7, 7}, {8, 1}, {9, 9}}, plain, none, plain, false},
      {"a hook carrier without parameter 8", 81, 0, 0, {{7, 7}, {9, 9}}, plain, none, plain, false},
      {"a chaser", 101, 0, 0, {{7, 30}, {8, 40}}, {100, 200, 130, 240}, {0, 0, 0, 0},
       {100, 200, 130, 240}, true},
      {"a puzzle controller", 105, 0, 0, {{7, 30}, {8, 40}}, {100, 200, 130, 240}, {0, 0, 0, 0},
       {100, 200, 130, 240}, true},
      {"type 103 at rest", 103, 0, 0, {{1, 1}}, plain, none, plain, false},
      {"type 103 at work", 103, 0, 2, {{1, 1}}, plain, none, {100 - E, 200 - E, 100 + E, 200 + E},
       false},
      {"the boss at work", 119, 0, 1, {}, plain, none, {100 - E, 200 - E, 100 + E, 200 + E}, false},
      {"type 125 at work", 125, 0, 1, {}, plain, none, {100 - E, 200 - E, 100 + E, 200 + E}, false},
      {"a hint trigger", 113, 0, 0, {{12, 60}, {13, 70}}, {100, 200, 160, 270}, {0, 0, 0, 0},
       {100, 200, 160, 270}, false},
      {"the rival on level 6", 118, 6, 1, {}, plain, none, {100 - E, 200 - E, 100 + E, 200 + E},
       false},
      {"the rival elsewhere", 118, 0, 1, {}, plain, none, plain, false},
      {"a periodic trap", 131, 0, 0, {}, plain, none, {-5, -120, 205, 500}, false},
      {"a rotation hub", 138, 0, 0, {{12, 10}}, plain, none, {85, 170, 115, 210}, false},
  };
  for (const Case& c : cases) {
    cActor* a = actor(c.type, 3);
    a->sprite = handle();
    a->anim = 0;
    a->x = 100;
    a->y = 200;
    a->aiState = c.aiState;
    a->refs = ObjectArray::newArray(1);
    // Set beforehand so that the check below can see the update clear it.
    a->boxesDirty = true;
    cGame::level = c.level;
    setParams(a, c.params);
    IntArray* result = cActor::updateBoxes(a);
    EXPECT_EQ(result, a->collisionBox) << c.what;
    EXPECT_EQ(box(a->collisionBox), c.collision) << c.what;
    EXPECT_EQ(box(a->attackBox), c.attack) << c.what;
    EXPECT_EQ(box(a->frameBox), c.frame) << c.what;
    // Compares the arrays themselves, not their values. Where they are shared, writing to one box
    // changes the other. The hint trigger has equal values in two separate arrays.
    EXPECT_EQ(a->frameBox == a->collisionBox, c.shared) << c.what;
    EXPECT_FALSE(a->boxesDirty) << c.what;
  }
  // A script object in animation 20 or 21 takes the common update (here
  // without a sprite: made at its origin).
  for (int32_t anim : {20, 21}) {
    // The animation decides for type 4: 20 and 21 are updated here, while 0 and 33 keep their box
    // in the next test.
    cActor* script = actor(4);
    script->anim = anim;
    script->x = 100;
    script->y = 200;
    script->boxesDirty = true;
    EXPECT_EQ(box(cActor::updateBoxes(script)), none) << anim;
    EXPECT_FALSE(script->boxesDirty) << anim;
  }
}

TEST_F(ActorBoxesTest, TypesThatKeepTheirSetUpBoxes) {
  struct Case {
    int32_t type, anim;
    bool params;
  };
  // Type 103 depends on its parameters: without the array it keeps its box, while the rows above
  // that have one are updated.
  const Case kept[] = {{2, 0, true},  {15, 0, true}, {32, 0, true}, {34, 0, true},
                       {4, 0, true},  {4, 33, true}, {103, 0, false}};
  for (const Case& c : kept) {
    cActor* a = actor(c.type);
    a->sprite = handle();
    a->anim = c.anim;
    a->x = 100;
    a->y = 200;
    if (c.params) setParams(a, {});
    // Values that no update at (100, 200) could produce, so a rebuilt box would be noticed.
    a->collisionBox = newBox(1, 2, 3, 4);
    a->boxesDirty = true;
    EXPECT_EQ(box(cActor::updateBoxes(a)), (Box4{1, 2, 3, 4})) << c.type << " " << c.anim;
    // The update leaves these types before it reaches the flag, so a set flag does not mean that
    // their boxes are about to change.
    EXPECT_TRUE(a->boxesDirty) << c.type;
    EXPECT_EQ(a->attackBox, nullptr) << c.type;
  }

  // The attached icon: mode 1 answers a new box moved by its position; the
  // stored one stays relative. Other modes answer the stored box.
  cActor* icon = actor(7);
  icon->x = 100;
  icon->y = 200;
  icon->attachMode = 1;
  icon->collisionBox = newBox(-10, -20, 10, 0);
  // Callers have to use the returned box. The stored one holds offsets in this mode and would be
  // compared at the wrong place.
  IntArray* moved = cActor::updateBoxes(icon);
  EXPECT_NE(moved, icon->collisionBox);
  EXPECT_EQ(box(moved), (Box4{90, 180, 110, 200}));
  EXPECT_EQ(box(icon->collisionBox), (Box4{-10, -20, 10, 0}));
  icon->attachMode = 0;
  EXPECT_EQ(cActor::updateBoxes(icon), icon->collisionBox);
  // With no stored box there is nothing to move, so even mode 1 answers null and the caller must
  // allow for it.
  icon->collisionBox = nullptr;
  icon->attachMode = 1;
  EXPECT_EQ(cActor::updateBoxes(icon), nullptr);
}

TEST_F(ActorBoxesTest, AnActorWithoutASpriteKeepsStableBoxes) {
  // Its boxes are made at its origin once; further updates leave them.
  cActor* a = actor(131);
  a->x = 100;
  a->y = 200;
  // Repeated because the trap's frame grows from the collision box. If each update grew the
  // previous frame instead, the left edge would be at 100 - 100 * 100 = -9900 by the end, not at
  // 0.
  for (int32_t i = 0; i < 100; ++i) cActor::updateBoxes(a);
  EXPECT_EQ(box(a->collisionBox), (Box4{100, 200, 100, 200}));
  EXPECT_EQ(box(a->frameBox), (Box4{0, -100, 200, 500}));  // grown once
  // A set-up box stays as it was made.
  cActor* b = actor(39);
  b->x = 100;
  // All three boxes are supplied here, so none has to be made at the origin, and the collision box
  // must not shrink to a point there.
  b->collisionBox = newBox(90, 180, 110, 200);
  b->attackBox = IntArray::newArray(4);
  b->frameBox = IntArray::newArray(4);
  for (int32_t i = 0; i < 100; ++i) cActor::updateBoxes(b);
  EXPECT_EQ(box(b->collisionBox), (Box4{90, 180, 110, 200}));
}

TEST_F(ActorBoxesTest, OverlapOfRectangles) {
  struct Case {
    const char* what;
    Box4 a, b;
    bool overlap;
  };
  // Edges are inclusive, so touching at 10 counts and a gap from 10 to 11 does not. A box with
  // neither width nor height overlaps nothing, not even itself. A line has one extent and still
  // counts.
  const Case cases[] = {
      {"shared right edge", {0, 0, 10, 10}, {10, 0, 20, 10}, true},
      {"shared bottom edge", {0, 0, 10, 10}, {0, 10, 10, 20}, true},
      {"shared corner", {0, 0, 10, 10}, {10, 10, 20, 20}, true},
      {"one pixel apart", {0, 0, 10, 10}, {11, 0, 20, 10}, false},
      {"above", {0, 0, 10, 10}, {0, -10, 10, -1}, false},
      {"inside", {0, 0, 10, 10}, {2, 2, 3, 3}, true},
      {"a point inside a box", {0, 0, 10, 10}, {5, 5, 5, 5}, false},
      {"a box around a point", {5, 5, 5, 5}, {0, 0, 10, 10}, false},
      {"a point on itself", {10, 10, 10, 10}, {10, 10, 10, 10}, false},
      {"a line is no point", {0, 5, 10, 5}, {5, 0, 5, 10}, true},
  };
  for (const Case& c : cases) {
    IntArray* a = newBox(c.a[0], c.a[1], c.a[2], c.a[3]);
    IntArray* b = newBox(c.b[0], c.b[1], c.b[2], c.b[3]);
    EXPECT_EQ(cActor::rectsIntersect(a, b), c.overlap) << c.what;
  }
  IntArray* box = newBox(0, 0, 10, 10);
  EXPECT_FALSE(cActor::rectsIntersect(nullptr, box));
  EXPECT_FALSE(cActor::rectsIntersect(box, nullptr));
  // An array with fewer than four values is answered like a missing one, without reading past its
  // end.
  EXPECT_FALSE(cActor::rectsIntersect(box, IntArray::newArray(3)));
}

TEST_F(ActorInViewTest, DistanceAndExemptions) {
  autoScroll(false);
  cGame::cameraX = 0;
  cGame::cameraY = 0;
  // The view's edges are inclusive: 800 by 480 pixels with the centre at (400, 240). One half
  // screen is therefore 400 across and 240 down.
  cGame::viewRect = newBox(0, 0, 799, 479);
  struct Case {
    const char* what;
    int32_t type, anim, x, y, range;
    bool in;
    int32_t distance;
    bool boxed;  // the boxes were updated
  };
  // The distance is the sum of whole half screens on both axes: x 1199 gives 799 / 400 = 1, x 1200
  // gives 2, and (800, 480) gives 1 + 1 = 2. Beyond its range an actor is inactive and its boxes
  // are not touched. Within it, the frame box must also meet the view. Exempt actors skip the
  // range check but not the view check.
  const Case cases[] = {
      {"at the view centre", 39, 0, 400, 240, 1, true, 0, true},
      {"one half screen right, out of the view", 39, 0, 1199, 240, 1, false, 1, true},
      {"two half screens right", 39, 0, 1200, 240, 1, false, 2, false},
      {"two half screens, range 3", 39, 0, 1200, 240, 3, false, 2, true},
      {"per axis: one down and one right", 39, 0, 800, 480, 1, false, 2, false},
      {"per axis: one down, its top in view", 39, 0, 400, 480, 1, true, 1, true},
      {"an exempt type far away", 104, 0, 2000, 240, 1, false, 4, true},
      {"an exempt type in view", 104, 0, 400, 240, 1, true, 0, true},
      {"the hero in animation 257", 0, 257, 2000, 240, 1, false, 4, true},
      {"the hero in another animation", 0, 0, 2000, 240, 1, false, 4, false},
      {"a script object in animation 33", 4, 33, 2000, 240, 1, false, 4, false},
      {"a trigger zone in animation 15", 2, 15, 2000, 240, 1, false, 4, false},
  };
  for (const Case& c : cases) {
    cActor* a = actor(c.type);
    a->sprite = handle();
    a->anim = c.anim == 257 || c.anim == 33 || c.anim == 15 ? c.anim : 0;
    a->x = c.x;
    a->y = c.y;
    a->viewRange = c.range;
    // These rows run without a sprite. The number then serves only the exemption, and any box is
    // made at the actor's origin.
    if (c.anim == 257 || c.anim == 33 || c.anim == 15) a->sprite = nullptr;
    EXPECT_EQ(cActor::isInView(a), c.in) << c.what;
    EXPECT_EQ(a->viewDistance, c.distance) << c.what;
    // Types 2 and 4 are left out because updateBoxes leaves their boxes as set up, so a missing
    // box says nothing about whether it was called.
    if (c.type != 2 && c.type != 4) EXPECT_EQ(a->collisionBox != nullptr, c.boxed) << c.what;
  }

  // Always active, at any distance.
  struct Always {
    int32_t type, level, anim, flags;
  };
  // Each row meets one condition that comes before the distance: type 98 on level 6, the flag
  // 0x10, or type 92 in animation 1, 4 or 10. The distance is reported as 0 although x is 5000.
  for (const Always& c : {Always{98, 6, 0, 0}, Always{119, 0, 0, 0x10}, Always{92, 0, 1, 0},
                          Always{92, 0, 4, 0}, Always{92, 0, 10, 0}}) {
    cGame::level = c.level;
    cActor* a = actor(c.type);
    a->anim = c.anim;
    a->flags = c.flags;
    a->x = 5000;
    EXPECT_TRUE(cActor::isInView(a)) << c.type;
    EXPECT_EQ(a->viewDistance, 0) << c.type;
  }
  // The same type on another level shows that the exemption belongs to level 6 and not to type 98
  // alone.
  cGame::level = 0;
  cActor* platform = actor(98);
  platform->x = 5000;
  EXPECT_FALSE(cActor::isInView(platform));

  // Type 96 counts 200 more pixels below its frame, then has it back.
  cActor* fall = actor(96);
  fall->sprite = handle();
  fall->anim = 0;
  fall->x = 400;
  fall->y = -150;  // frame {395, -170, 405, -150}
  EXPECT_TRUE(cActor::isInView(fall));
  EXPECT_EQ(box(fall->frameBox), (Box4{395, -170, 405, -150}));
  // The extended bottom is now -201 + 200 = -1, one pixel above the view, where before it was 50.
  // Both positions are one half screen from the centre (390 / 240 and 441 / 240), so only the box
  // decides.
  fall->y = -201;
  EXPECT_FALSE(cActor::isInView(fall));
}

TEST_F(ActorInViewTest, AttachedIconsAgainstTheirSubject) {
  autoScroll(false);
  cGame::cameraX = 0;
  cGame::cameraY = 0;
  cActor* hero = actor(0, 1);
  hero->collisionBox = newBox(100, 100, 120, 140);
  cGame::player = hero;
  cActor* icon = actor(7, 2);
  icon->x = 400;
  icon->y = 240;
  EXPECT_TRUE(cActor::isInView(icon));  // no box yet
  // An icon is tested against its subject and not against the view. This box shares x 110 to 120
  // and y 130 to 140 with the hero's. The icon's own position (400, 240) plays no part.
  icon->collisionBox = newBox(110, 130, 130, 150);
  EXPECT_TRUE(cActor::isInView(icon));  // touches the hero
  EXPECT_EQ(icon->viewDistance, 0);
  cActor* other = actor(39, 3);
  other->collisionBox = newBox(500, 500, 510, 510);
  // A linked actor takes the hero's place as the subject, so still touching the hero no longer
  // helps.
  icon->linked = other;
  EXPECT_FALSE(cActor::isInView(icon));  // its linked actor is elsewhere
}

TEST_F(ActorInViewTest, DepthWindowsOfAutoScrollLevels) {
  autoScroll(true);
  // The scroll position is in 1/256 units, while z below is in whole units. The windows are
  // offsets from 1000.
  cGame::scrollPos = 1000 << 8;
  struct Case {
    // Both bounds are exclusive. For low -200 and high -10, z 800 and 990 are outside, 801 and 989
    // inside.
    bool narrow;
    int32_t type, anim, low, high;
  };
  // With the wide setting, the two types tried here share one window. With the narrow one it
  // depends on the type, and for type 54 on the animation too: its near bound is -30 in animation
  // 5 and -23 otherwise.
  const Case cases[] = {
      {false, 39, 0, -200, -10}, {false, 41, 0, -200, -10}, {true, 37, 0, -200, -10},
      {true, 67, 0, -200, -10},  {true, 41, 0, -100, -20},  {true, 52, 0, -200, -20},
      {true, 54, 5, -85, -30},   {true, 54, 0, -85, -23},   {true, 62, 0, -80, -20},
      {true, 39, 0, -60, -20},   {true, 19, 0, -60, -20},
  };
  for (const Case& c : cases) {
    cGame::narrowDepthWindow = c.narrow;
    struct Edge {
      int32_t z;
      bool in;
    };
    for (const Edge& e : {Edge{1000 + c.low, false}, Edge{1000 + c.low + 1, true},
                          Edge{1000 + c.high - 1, true}, Edge{1000 + c.high, false}}) {
      cActor* a = actor(c.type);
      a->anim = c.anim;
      a->z = e.z;
      a->sprite = handle();
      a->scale = 40;
      // A marker: inside the window it is overwritten with 0, and outside it has to survive.
      a->viewDistance = 7;
      EXPECT_EQ(cActor::isInView(a), e.in) << c.narrow << " type " << c.type << " z " << e.z;
      EXPECT_EQ(cActor::isInDepthWindow(a), e.in) << c.type << " z " << e.z;
      if (e.in) {
        EXPECT_EQ(a->viewDistance, 0);
        // The actor's scale reaches the sprite on the way in, before the boxes are checked here,
        // so an actor outside the window keeps its old sprite scale.
        EXPECT_EQ(a->sprite->scaleX, 40);
        EXPECT_EQ(a->sprite->scaleY, 40);
        EXPECT_NE(a->collisionBox, nullptr);
      } else {
        EXPECT_EQ(a->viewDistance, 7);
      }
      // The flag comes before the window, so the same actor is active even at the depths that were
      // just refused.
      a->flags = 0x10;
      EXPECT_TRUE(cActor::isInView(a)) << "flag 0x10, z " << e.z;
    }
  }
  // The setting is static and outlives the test, so it is put back for whatever runs next.
  cGame::narrowDepthWindow = false;
}

using Level2InViewTest = LevelTest;

// On the auto-scroll level 2 a record's y is its depth: the runner at 1000,
// hazards behind it, each inside or outside its windows (against s = 1000,
// wide -200 .. -10; narrow 41 -100 .. -20, 52 -200 .. -20, 54 -85 .. -23 or
// -30 in animation 5, 62 -80 .. -20).
constexpr const char* kDepthWindowLevel =
    "type=37 id=1  x=480 y=1000 anim=0 flags=0\n"
    "type=41 id=10 x=400 y=950  anim=0 flags=0\n"
    "type=41 id=11 x=440 y=985  anim=0 flags=0\n"
    "type=41 id=12 x=480 y=900  anim=0 flags=0\n"
    "type=41 id=13 x=520 y=990  anim=0 flags=0\n"
    "type=41 id=14 x=560 y=1050 anim=0 flags=0\n"
    "type=52 id=20 x=400 y=850  anim=0 flags=0\n"
    "type=52 id=21 x=440 y=800  anim=0 flags=0\n"
    "type=52 id=22 x=480 y=980  anim=0 flags=0\n"
    "type=54 id=30 x=400 y=975  anim=0 flags=0\n"
    "type=54 id=31 x=440 y=975  anim=5 flags=0\n"
    "type=54 id=32 x=480 y=910  anim=0 flags=0\n"
    "type=54 id=33 x=520 y=915  anim=0 flags=0\n"
    "type=62 id=40 x=400 y=970  anim=0 p7=0\n"
    "type=62 id=41 x=440 y=920  anim=0 p7=0\n"
    "type=62 id=42 x=480 y=750  anim=0 p7=0\n";

TEST_F(Level2InViewTest, TheHazardsInsideAndOutsideTheirWindows) {
  // The view at the runner's depth (1000).
  startDemo([](kit::DemoSet& s) {
    // The records replace the level's object list in the pack, so this must happen before the
    // level is loaded.
    s.pack("level2.pack")->entries[0].data =
        kit::encodeObjectList(kit::parseObjectList(kDepthWindowLevel));
  });
  loadIntoPlay(2);
  // Without auto-scroll the depth windows would not be consulted and the table below would mean
  // nothing.
  ASSERT_TRUE(cGame::isAutoScroll());
  ASSERT_NE(cGame::player, nullptr);
  EXPECT_EQ(cGame::player->type, 37);
  struct Case {
    int32_t id, type, z;
    bool wide, narrow;  // inside with the wide windows / the narrow ones
  };
  // Several rows sit on or next to a bound. Actor 12 at 900 is exactly -100, which the narrow
  // window of type 41 excludes. Actors 30 and 31 share -25: inside -23, but past the -30 that
  // applies in animation 5.
  const Case cases[] = {
      {1, 37, 1000, true, true},  // always active (flag 0x10)
      {10, 41, 950, true, true},   {11, 41, 985, true, false},  {12, 41, 900, true, false},
      {13, 41, 990, false, false}, {14, 41, 1050, false, false}, {20, 52, 850, true, true},
      {21, 52, 800, false, false}, {22, 52, 980, true, false},  {30, 54, 975, true, true},
      {31, 54, 975, true, false},  {32, 54, 910, true, false},  {33, 54, 915, true, false},
      {40, 62, 970, true, true},   {41, 62, 920, true, false},  {42, 62, 750, false, false},
  };
  for (bool narrow : {false, true}) {
    cGame::narrowDepthWindow = narrow;
    for (const Case& c : cases) {
      cActor* a = actorWithId(c.id);
      ASSERT_NE(a, nullptr) << c.id;
      ASSERT_EQ(a->type, c.type) << c.id;
      const bool in = narrow ? c.narrow : c.wide;
      // The activity test, and the boxes it takes from rectangle 0.
      cGame::scrollPos = 1000 << 8;
      // Depth is set in both forms so that the whole and the fixed value agree before the step.
      // The actors are reused in the second pass, which is why both are also put back at the end
      // of the loop.
      a->z = c.z;
      a->fz = c.z << 8;
      EXPECT_EQ(cActor::isInView(a), in) << "narrow " << narrow << " id " << c.id;
      if (in) {
        ASSERT_NE(a->collisionBox, nullptr) << c.id;
        // A box meets itself unless it is a point, so this shows that the sprite gave it a real
        // extent.
        EXPECT_TRUE(cActor::rectsIntersect(a->collisionBox, a->collisionBox)) << c.id;
      }
      // The depth step of the update: only inside the window.
      a->vz = 256;
      a->az = 0;
      cGame::updateActor(a);
      // A speed of 256 is one depth unit a frame: 950 becomes 951 inside the window and stays 950
      // outside.
      EXPECT_EQ(a->z, in ? c.z + 1 : c.z) << "narrow " << narrow << " id " << c.id;
      a->z = c.z;
      a->fz = c.z << 8;
    }
  }
  cGame::narrowDepthWindow = false;
}

TEST_F(ActorPhysicsTest, SnappingAgainstAnAnchor) {
  struct Case {
    // The anchor's bits pick the axes and the target line, and the moved actor's bits pick which
    // of its own edges lands there. With no anchor bits nothing moves, whatever the other side
    // asks. With no bits on the moved side, its origin is used.
    const char* what;
    // Hanging below the middle: x is (100 + 150) / 2 = 125, and the moved top edge, 20 above its
    // origin, goes to 260, so y is 280. To the right: the left edge, 5 before the origin, goes to
    // 150, so x is 155.
    int32_t anchorAlign, movedAlign;
    int32_t x, y;  // from (10, 20)
    bool snapX, snapY;
  };
  // Anchor box {100, 200, 150, 260}; the moved actor's box {-5, -20, 5, 0}.
  const Case cases[] = {
      {"hang below the middle", 0x44, 0x10, 125, 280, true, true},
      {"stand on top", 0x10, 0x40, 10, 200, false, true},
      {"right of the anchor", 0x8, 0x2, 155, 20, true, false},
      {"left of the anchor", 0x2, 0x8, 95, 20, true, false},
      {"centres, moved origin on the target", 0x24, 0x24, 125, 230, true, true},
      {"left wins over right", 0x2 | 0x8, 0, 100, 20, true, false},
      {"nothing", 0, 0x12, 10, 20, false, false},
  };
  cActor* anchor = actor(39, 1);
  anchor->collisionBox = newBox(100, 200, 150, 260);
  for (const Case& c : cases) {
    cActor* m = actor(39, 2);
    m->sprite = handle();
    m->anim = 0;
    m->x = 10;
    m->y = 20;
    // Nonzero motion on both axes, so the checks can tell that only a snapped axis is stopped and
    // the other keeps its speed and acceleration.
    m->vx = m->vy = m->ax = m->ay = 9;
    cActor::snapToActor(nullptr, 0, 0, c.anchorAlign, c.movedAlign, anchor, m);
    EXPECT_EQ(m->x, c.x) << c.what;
    EXPECT_EQ(m->y, c.y) << c.what;
    EXPECT_EQ(m->vx, c.snapX ? 0 : 9) << c.what;
    EXPECT_EQ(m->ax, c.snapX ? 0 : 9) << c.what;
    EXPECT_EQ(m->vy, c.snapY ? 0 : 9) << c.what;
    EXPECT_EQ(m->ay, c.snapY ? 0 : 9) << c.what;
  }
}

TEST_F(ActorPhysicsTest, TheWallAheadAndTheHoldMeter) {
  // Column 3 holds value v in row 2; the actor's box ends at x 143.
  struct Case {
    int32_t value, vx;
    bool blocked;
  };
  // Of the values tried, 12 and up block, 10 and 11 do not. Standing still or moving away from the
  // wall never blocks here, and a speed of 1/256 pixel is already enough to be stopped.
  for (const Case& c : {Case{12, 256, true}, Case{20, 1, true}, Case{11, 256, false},
                        Case{10, 256, false}, Case{12, 0, false}, Case{12, -256, false}}) {
    // Tiles are 48 pixels wide, so column 3 starts at 144, the pixel just right of the box's edge
    // at 143.
    setTileMap(6, 4, 0, {{3, 2, c.value}});
    cActor* a = actor();
    a->vx = c.vx;
    a->collisionBox = newBox(100, 110, 143, 140);  // probe row (140 - 24) / 48 = 2
    EXPECT_EQ(cActor::isBlockedAhead(a, a), c.blocked) << c.value << " " << c.vx;
    // The question has a side effect: a blocked actor loses its horizontal speed, so callers
    // cannot ask without changing it.
    EXPECT_EQ(a->vx, c.blocked ? 0 : c.vx);
  }
  // Moving left: the pixel left of the box, at column 1.
  setTileMap(6, 4, 0, {{1, 2, 18}});
  cActor* a = actor();
  a->vx = -1;
  // The left edge at 96 makes the probe x 95, and 95 / 48 = 1 is the column of the tile.
  a->collisionBox = newBox(96, 110, 120, 140);
  EXPECT_TRUE(cActor::isBlockedAhead(nullptr, a));

  struct Step {
    bool pressed;
    int32_t meter;
    bool full;
  };
  // The meter is static, so it needs a known start before the steps are traced.
  cActor::mashMeter = 0;
  // The steps build on each other. An unpressed frame takes 1 and a pressed one adds 8 without the
  // loss: 0, -1, 7, 15, 14, 22. The next press would give 30 but is held at the limit of 25, which
  // answers true. One frame without the key drops it to 24, and it is no longer full.
  const Step steps[] = {{false, -1, false}, {true, 7, false}, {true, 15, false}, {false, 14, false},
                        {true, 22, false}, {true, 25, true}, {true, 25, true}, {false, 24, false}};
  for (const Step& s : steps) {
    cGame::keysPressed = s.pressed ? GK_FIRE : 0;
    EXPECT_EQ(cActor::updateHoldMeterRaw(nullptr, GK_FIRE, 25, 8, 1), s.full);
    EXPECT_EQ(get("cActor::mashMeter"), s.meter);
  }
  // The key state is shared as well, and a key left pressed would carry over into later tests.
  cGame::keysPressed = 0;
}

}  // namespace
}  // namespace gametest
