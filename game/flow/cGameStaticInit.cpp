// cGame's static initialiser (start-up order 10, after DEF): the start
// values of the game's statics that several parts share, the fixed tables,
// and the engine's statics that the canvas class holds, through the engine's
// own start-up functions. Tables that one feature alone uses are filled by
// that feature.
#include "engine/draw/DrawHelpers.h"
#include "engine/math/FixedMath.h"
#include "engine/resources/TextPack.h"
#include "engine/sprite/SpriteLoading.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"

namespace {

const struct Registrar {
  Registrar() { StaticClass::registerInitializer(10, &cGame::staticInit); }
} registrar;

constexpr int32_t kTextEncodingConstant = 54;
constexpr int32_t kMenuCount = 11;
constexpr int32_t kCutsceneActorCapacity = 10;
constexpr int32_t kLevelStatCount = 6;
constexpr int32_t kSlowMotionPeriod = 4;
constexpr int32_t kScrollSpeed = 768;  // 3 depth units per frame, 8.8
constexpr int32_t kDegreesPerTurn = 360;

// The accessors the engine's drawing reads the flow's fields through.
javax_microedition_lcdui_Graphics* linkedGraphics() { return cGame::graphics; }
javax_microedition_lcdui_Graphics* linkedFrameGraphics() { return cGame::screenGraphics; }
int32_t linkedDebugBorderWidth() { return cGame::debugBorderWidth; }

}  // namespace

namespace cgame {
IntArray* intArrayOf(std::initializer_list<int32_t> values) {
  IntArray* a = IntArray::newArray(static_cast<int32_t>(values.size()));
  int32_t i = 0;
  for (int32_t v : values) IntArray::set(a, i++, v);
  return a;
}
}  // namespace cgame

void cGame::staticInit() {
  cgame::zeroFadeLogged() = false;
  cgame::zeroSlowMotionLogged() = false;
  DrawHelpers::linkGameFlow({&linkedGraphics, &linkedFrameGraphics, &linkedDebugBorderWidth});

  screenWidth = kScreenW;
  screenHeight = kScreenH;
  framePeriod = kFramePeriodMs;
  javax_microedition_lcdui_Image* back =
      javax_microedition_lcdui_Image::createImage(kScreenW, kScreenH);
  backBuffer = back;
  backBufferGraphics = back ? back->getGraphics() : nullptr;
  graphics = backBufferGraphics.get();

  // The engine's words: the fixed-point units and angles, the text
  // encoding, the kept sprite ids, the fill strip and the pixel effects.
  FixedMath::initStaticWords();
  angleUnitsPerDegree = FixedMath::angleUnitsPerTurn * 256 / kDegreesPerTurn;
  TextPack::setTextEncoding(StaticClass::constant(kTextEncodingConstant));
  SpriteLoading::initSpriteLoadingStatics();
  DrawHelpers::initDrawingStatics();

  gameState = GS_BOOT;
  prevGameState = 0;
  stateFrames = 0;
  frameCounter = 0;
  inputBlockFrames = 2;
  slowMotion = false;
  slowMotionPeriod = kSlowMotionPeriod;
  scrollSpeed = kScrollSpeed;
  viewRect = IntArray::newArray(4);
  cameraRequest = IntArray::newArray(5);
  levelKinds = cgame::intArrayOf({0, 1, 2, 4, 1, 2, 1, 0, 1});
  initHudStatics();
  initTouchStatics();
  initHelpStatics();
  initShopStatics();
  level = 0;
  difficulty = 0;
  gameMode = 0;
  money = 0;
  levelStats = IntArray::newArray(kLevelStatCount);
  arenaWave = 0;
  menuId = 0;
  menuCursor = 0;
  menus = ObjectArray::newArray(kMenuCount);
  initMenuTable();

  screenStates = IntArray::newArray(kScreenStackSize);
  screenMenus = IntArray::newArray(kScreenStackSize);
  screenCursors = IntArray::newArray(kScreenStackSize);
  screenTop = -1;

  maxObjects = kMaxObjects;
  actors = ObjectArray::newArray(kMaxObjects);
  drawLists = ObjectArray::newArray(kDrawListCapacity);
  freeSlots = IntArray::newArray(kMaxObjects);
  freeSlotCount = 0;
  cutsceneActorMax = kCutsceneActorCapacity;
  cutsceneActors = ObjectArray::newArray(kCutsceneActorCapacity);
  cutsceneActorCount = 0;
  objectStates = ByteArray::newArray(kMaxObjects * kSnapshotBytes);
  objectStatus = ByteArray::newArray(kMaxObjects);
  saveData = ByteArray::newArray(kSaveDataBytes);
  dialogueState = IntArray::newArray(2);

  sfxEnabled = true;
  musicEnabled = true;
  cutsceneSkippable = 1;
  savedOption = true;
  fadeDone = true;
  fadeDirection = -1;

  ObjectArray* cheats = ObjectArray::newArray(5);
  cheatSequences = cheats;
  const std::initializer_list<int32_t> kSequences[] = {{GK_2, GK_6, GK_4, GK_8},
                                                       {GK_2, GK_4, GK_8, GK_6},
                                                       {GK_2, GK_8, GK_6, GK_4},
                                                       {GK_2, GK_6, GK_8, GK_4},
                                                       {GK_2, GK_8, GK_4, GK_6}};
  for (int32_t i = 0; i < 5; ++i) ObjectArray::set(cheats, i, cgame::intArrayOf(kSequences[i]));
  initActorStatics();
  initLevelTables();
  initTextBoxes();
  initScreens();
  initResults();
  initDialogue();
}
