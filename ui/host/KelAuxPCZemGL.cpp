/*
 * Connects the movie player to the game: it fills gKelFuncs with the host's callbacks, starts and
 * stops the player with its allocator, clock and XML documents, and feeds it frame time.
 * StartItAll prepares the host before KelInitialize, updateFunc then steps the player by the
 * timer's reading, and closeFunc stops the player before it takes the host down. Movie scripts
 * reach the game through setExternVariable and getExternVariable, which handle reserved names here
 * and pass other names to the one registered UI object. The colour transform and vertex matrix are
 * globals shared with the drawing code.
 */
#include "ui/host/KelAuxPCZemGL.h"

#include <cstdio>
#include <cstring>

#include "base/core/EClock.h"
#include "base/memory/FPHeap.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERFont.h"
#include "engine/ngc/EVibrate.h"
#include "engine/effects/ParticleSystemLists.h"
#include "engine/resource/EQuickdataManager.h"
#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "game/app/ZEMCheats.h"
#include "platform/os/os.h"
#include "ui/host/CDirtyXml.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelAuxFlashBundles.h"
#include "ui/host/KelAuxGeometry.h"
#include "ui/host/KelAuxTextObjects.h"
#include "ui/host/KelParagraph.h"
#include "ui/player/KelInitParmsT.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelString.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/core/UIObjectBase.h"
#include "ui/host/KelViewer.h"

// Index 0 is alpha, followed by red, green and blue; the text drawing code reorders them on
// reading.
float colourScale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float colourTranslate[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// Points are multiplied as row vectors, so row 3 holds the translation.
float vertexMatrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
uint32_t gnKelUITimeTotal = 0;

namespace {
// The player's size when no graphics device is up yet (tools and tests start the player alone).
constexpr int kKelScreenWidth = 640;
constexpr int kKelScreenHeight = 480;

bool s_allocatorStarted = false;
// Borrowed, not owned: it is never deleted here, so an object must be removed from the slot before
// it dies.
UIObjectBase* s_uiObject = nullptr;
// Owned here: made by KelAuxPCZemGL_Initialize, lent to s_timer and deleted by
// KelAuxPCZemGL_Shutdown.
EClock* s_clock = nullptr;
// The XML implementation the player makes its documents with, made by StartItAll.
CDirtyXmlImpl* s_xmlImplementor = nullptr;

// The last two clock readings and their difference, each kept in seconds and in whole
// milliseconds. The clock is borrowed and may be null, in which case the readings are 0.
struct TimerState {
  EClock* clock = nullptr;
  float currentSeconds = 0.0f;
  float previousSeconds = 0.0f;
  int currentMs = 0;
  int previousMs = 0;
  float frameSeconds = 0.0f;
  int frameMs = 0;
} s_timer;

// Seconds to whole milliseconds, truncated, kept within the int range.
int SecondsToMs(float seconds) {
  const float ms = seconds * 1000.0f;
  // Written as a negated comparison so that NaN lands here too and gives 0. Values at or below the
  // lower limit give the smallest int; converting an out-of-range float directly would be
  // undefined.
  if (!(ms > -2147483648.0f)) return ms != ms ? 0 : -2147483647 - 1;
  if (ms >= 2147483648.0f) return 2147483647;
  return int(ms);
}

// Slots that need no work from this host still get a callable function: the void ones do nothing
// and the queries give fixed answers.
void myassert(const char*, const char*, unsigned int) {}
void setBackgroundColour(unsigned int) {}
void debugPrintStub(const char*, ...) {}
void debugAddSavedInput(KelSavedInputRecord*, int) {}
void debugSetScreenGrabPending(const char*) {}
void KelAuxPCZemGL_FreeConstantTable(void*) {}
bool areAllTexturesLoaded(void*) { return true; }
void command(const char*, const char*) {}
void sendVariables(const char*, const char*, const char*, const char*, int) {}
void freeRenderingUnit(void*) {}
bool pointHitTest(float, float, void*) { return false; }
void getRealTimeClock(KelSysClock*, bool) {}
int getBytesTotal(const char*, KelGetBytesEnum) { return 0; }
int getBytesLoaded(const char*, KelGetBytesEnum) { return 0; }
// The stage stays 640 by 480 whatever screen size KelAuxPCZemGL_Initialize is given; text sizes
// are reported against the same figures.
float getStageHeight() { return 480.0f; }
float getStageWidth() { return 640.0f; }

void hardwareInit(int, int) {}
void _freeFontTable() {}

void FillHostTable() {
  KelUserFunctions& f = gKelFuncs;
  // Starting from an empty table leaves each slot not assigned below at null. It also wipes what
  // the player put there, so KelInitialize has to come after this.
  f = KelUserFunctions{};
  f.allocate = KelHostMalloc;
  f.free = KelHostFreeFunc;
  // Left null for the player, which has its own function in this slot once KelInitialize has run.
  f.freeWithSize = nullptr;
  f.assertionReport = myassert;
  f.backgroundColour = setBackgroundColour;
  f.trace = debugPrintStub;
  f.recordSavedInput = debugAddSavedInput;
  f.screenGrabPending = debugSetScreenGrabPending;
  f.loadAnimation = KelAuxPCZemGL_LoadAnimation;
  f.freeAnimation = KelAuxPCZemGL_FreeAnimation;
  f.freeConstantTable = KelAuxPCZemGL_FreeConstantTable;
  f.texturesLoaded = areAllTexturesLoaded;
  f.command = command;
  f.loadVariables = loadVariables;
  f.loadVariablesNoSource = loadVariablesNULL;
  f.setExternVariable = setExternVariable;
  f.getExternVariable = getExternVariable;
  f.sendVariables = sendVariables;
  f.allocateString = allocateString;
  f.deallocateString = deallocateString;
  f.drawString = drawStringZem;
  f.loadTexture = KelAuxLoadTexture;
  f.freeTexture = KelAuxFreeTexture;
  f.bindTexture = KelAuxBindTexture;
  f.loadRenderingUnit = KelAuxLoadRenderingUnit;
  f.freeRenderingUnit = freeRenderingUnit;
  f.setVertexMatrix = KelAuxSetVertexMatrix;
  f.setColourTransform = KelAuxSetColourTransform;
  f.drawRenderingUnit = KelAuxDrawRenderingUnit;
  f.customControlRender = customControlRender;
  f.pointHitTest = pointHitTest;
  f.realTimeClock = getRealTimeClock;
  f.bytesTotal = getBytesTotal;
  f.bytesLoaded = getBytesLoaded;
  f.stageHeight = getStageHeight;
  f.stageWidth = getStageWidth;
}

// Scale 1 with addend 0 leaves colours as they are, and the identity matrix leaves positions as
// they are, so nothing carries over from an earlier run.
void ResetDrawingState() {
  for (int i = 0; i < 4; ++i) {
    colourScale[i] = 1.0f;
    colourTranslate[i] = 0.0f;
    for (int j = 0; j < 4; ++j) vertexMatrix[i][j] = i == j ? 1.0f : 0.0f;
  }
}
}  // namespace

void* KelHostMalloc(unsigned long size) {
  // The cast below would wrap a larger size: 0x100000010 bytes would turn into a request for 16.
  if (size > 0xFFFFFFFFul) return nullptr;
  return TuksKelMalloc(uint32_t(size));
}

void KelHostFreeFunc(void* block) { TuksKelFreeFunc(block); }

namespace {
// The reference on the game font that the host took at start-up.
ERFont* s_fontReference = nullptr;
}  // namespace

PSystem* g_pTextParticleSystem = nullptr;

void KelAuxPCZemGL_Initialize(int width, int height, KelAuxFontList*) {
  FillHostTable();
  // The flag keeps a repeated start from initialising the allocator twice; KelAuxPCZemGL_Shutdown
  // clears it so that a later start sets it up again.
  if (!s_allocatorStarted) {
    KelAllocatorInitialize(65536, 16384, 65536, 16384);
    s_allocatorStarted = true;
  }
  ResetDrawingState();
  hardwareInit(width, height);
  if (!s_clock) s_clock = new EClock();
  // The game font every text object is laid out and drawn with.
  if (gpFont == nullptr) {
    // An invalid id leaves gpFont null, and drawStringZem then draws nothing.
    const uint32_t fontId = _globals.GetGameFontID();
    if (_fontman.IsValid(fontId)) {
      gpFont = static_cast<ERFont*>(_fontman.AddRef(fontId, nullptr, 0));
      s_fontReference = gpFont;
    }
  }
  KelAuxResetAsyncLoads();
  KelAuxResetTextureSlots();
  // Releasing a text goes through gKelFuncs.free, so this needs the table filled and the allocator
  // running.
  KelAuxResetTextObjects();
  s_uiObject = nullptr;
  // The text particle system; without the list layer's pools none is made and it stays null.
  if (g_pTextParticleSystem == nullptr) PSystemCreate(&g_pTextParticleSystem, "textpsys");
}

void KelAuxPCZemGL_Shutdown() {
  KelAuxResetTextObjects();  // their texts live in the player's memory
  delete s_clock;
  s_clock = nullptr;
  // Drops the timer's pointer to the clock just deleted; a frame started after this reads 0
  // instead of touching freed memory.
  s_timer = TimerState{};
  if (s_allocatorStarted) {
    KelAllocatorShutdown();
    s_allocatorStarted = false;
  }
  KelAuxResetTextureSlots();
  s_uiObject = nullptr;
  // Only the reference taken here is released (a font set by other code stays).
  if (s_fontReference != nullptr && gpFont == s_fontReference) {
    _fontman.DelRef(gpFont, EResourceManager::kDelRefNormal);
    gpFont = nullptr;
  }
  s_fontReference = nullptr;
  PSystemDestroy(&g_pTextParticleSystem);
}

void StartItAll() {
  // The player starts at the graphics' screen size.
  const bool sized = _pGfx != nullptr && _pGfx->GetScreenXSize() > 0 && _pGfx->GetScreenYSize() > 0;
  // Has to come before KelInitialize, which needs the callback table and the allocator in place.
  KelAuxPCZemGL_Initialize(sized ? _pGfx->GetScreenXSize() : kKelScreenWidth,
                           sized ? _pGfx->GetScreenYSize() : kKelScreenHeight, nullptr);
  // Sizes not set below keep the values that KelInitParmsT gives them.
  KelInitParmsT params;
  params.words[KelInitParmsT::kReleaseList] = 32768;
  params.words[KelInitParmsT::kValueStacks] = 128;
  params.words[KelInitParmsT::kZombieVector] = 10;
  params.flags[KelInitParmsT::kFlagPrintZombies] = 1;
  params.words[KelInitParmsT::kLookups] = 2048;
  KelInitialize(&params, true);
  KelAuxSetMovieBundles(&KelAuxGameMovieBundles());
  if (!s_xmlImplementor) s_xmlImplementor = new CDirtyXmlImpl();
  KelSetXMLImplementor(s_xmlImplementor);
  // Taken last, so the time spent starting up is not counted in the first frame.
  KelAuxPCZemGL_TimerInit();
}

void closeFunc() {
  // The player goes first, while the XML implementor, the movie bundles and the allocator it was
  // started with still exist.
  KelShutdown(0);
  // Cleared before the delete so that the global does not dangle; an implementor installed by
  // other code is left in place.
  if (gpXMLImplementor == s_xmlImplementor) gpXMLImplementor = nullptr;
  delete s_xmlImplementor;
  s_xmlImplementor = nullptr;
  KelAuxResetAsyncLoads();
  KelAuxSetMovieBundles(nullptr);
  KelAuxPCZemGL_Shutdown();
  _freeFontTable();
}

// Takes one reading as both the current and the previous one, so the first frame is measured from
// this call. A null clock is accepted and gives frames of 0.
bool Timer_Init(EClock* clock) {
  s_timer = TimerState{};
  s_timer.clock = clock;
  if (clock) clock->Start();
  s_timer.currentSeconds = clock ? float(clock->GetSec()) : 0.0f;
  s_timer.currentMs = SecondsToMs(s_timer.currentSeconds);
  s_timer.previousSeconds = s_timer.currentSeconds;
  s_timer.previousMs = s_timer.currentMs;
  return true;
}

void Timer_StartFrame() {
  s_timer.previousSeconds = s_timer.currentSeconds;
  s_timer.previousMs = s_timer.currentMs;
  s_timer.currentSeconds = s_timer.clock ? float(s_timer.clock->GetSec()) : 0.0f;
  s_timer.currentMs = SecondsToMs(s_timer.currentSeconds);
  s_timer.frameSeconds = s_timer.currentSeconds - s_timer.previousSeconds;
  // Subtracting truncated totals keeps the lost fractions from adding up: from 10.0006 s to
  // 10.0172 s the totals are 10000 and 10017, so the frame counts 17 ms.
  s_timer.frameMs = s_timer.currentMs - s_timer.previousMs;
  // A stall or a clock that ran backwards is dropped whole. Both readings move to the present, so
  // after a 0.6 s stall a following 33 ms frame counts 33.
  if (s_timer.frameSeconds > 0.5f || s_timer.frameSeconds < 0.0f) {
    const float now = s_timer.clock ? float(s_timer.clock->GetSec()) : 0.0f;
    s_timer.currentSeconds = now;
    s_timer.previousSeconds = now;
    s_timer.currentMs = SecondsToMs(now);
    s_timer.previousMs = s_timer.currentMs;
    s_timer.frameSeconds = 0.0f;
    s_timer.frameMs = 0;
  }
}

int Timer_GetTicks() { return s_timer.frameMs; }
float Timer_GetFrameSeconds() { return s_timer.frameSeconds; }

void KelAuxPCZemGL_TimerInit() { Timer_Init(s_clock); }
void KelAuxPCZemGL_TimerStartFrame() { Timer_StartFrame(); }
int KelAuxPCZemGL_TimerGetTicks() { return Timer_GetTicks(); }

void updateFunc() {
  KelAuxPCZemGL_TimerStartFrame();
  int ms = KelAuxPCZemGL_TimerGetTicks();
  if (ms < 0) ms = 0;
  // Frames between 66 ms and half a second are shortened and the remainder is not made up: 200 ms
  // steps the player by 66 and loses 134.
  if (ms > kKelMaxFrameMilliseconds) ms = kKelMaxFrameMilliseconds;
  KelUpdate(unsigned(ms), -1);
  // Adds the capped step, so the total follows player time and not the clock. It wraps to 0 after
  // about 49.7 days.
  gnKelUITimeTotal += uint32_t(ms);
}

// ---- Extern variables ----

UIObjectBase* KelAuxPCZemGL_SetUiObject(UIObjectBase* object) {
  if (!object) return nullptr;
  // Registering the current holder again empties the slot and takes it back, giving null. With A
  // registered, passing B gives A back and B is not registered.
  KelAuxPCZemGL_RemoveUiObject(object);
  if (!s_uiObject) {
    s_uiObject = object;
    return nullptr;
  }
  return s_uiObject;
}

bool KelAuxPCZemGL_RemoveUiObject(const UIObjectBase* object) {
  // The comparison stops one object from emptying a slot that another holds.
  if (!object || object != s_uiObject) return false;
  s_uiObject = nullptr;
  return true;
}

UIObjectBase* KelAuxPCZemGL_GetUiObject() { return s_uiObject; }

// The source is not looked at; each request gets the same query text.
KelValue* loadVariables(const char*) {
  return KelString::Create("company=Tuks Works&game=tuks&function=loadVariables");
}

KelValue* loadVariablesNULL() { return KelString::Create("loadVariablesNULL"); }

namespace {
// The size counts the terminating zero, so "GC" needs 3. The caller owns the block, which is null
// when the allocation fails.
char* KelAuxAnswer(const char* text, uint32_t size) {
  auto* answer = static_cast<char*>(TuksKelMalloc(size));
  if (answer) std::snprintf(answer, size, "%s", text);
  return answer;
}

// A number too long for the buffer is cut: 2 bytes hold one digit and 8 bytes hold seven
// characters, sign included.
char* KelAuxNumber(int value, uint32_t size) {
  auto* answer = static_cast<char*>(TuksKelMalloc(size));
  if (answer) std::snprintf(answer, size, "%d", value);
  return answer;
}

// The first of the debug tags found decides; only a fatal or break tag halts.
void KelAuxDebugMessage(const char* value) {
  // Table order decides, not the position in the text: a message with both "[FATAL]" and
  // "[WARNING]" matches the warning first and does not halt.
  static const char* const kTags[] = {"[WARNING]", "[ERROR]", "[FATAL]",
                                      "[BPOINT]",  "[DEBUG]", "[VERBOSE]"};
  for (const char* tag : kTags) {
    if (!value || !std::strstr(value, tag)) continue;
    if (std::strcmp(tag, "[FATAL]") == 0 || std::strcmp(tag, "[BPOINT]") == 0) {
      OSPanic("kelauxpczemgl", 472, "QV_DEBUG_BREAK");
    }
    return;
  }
}

// Without a viewer the flush still runs.
void KelAuxReenableInput() {
  if (_gpKelViewer) _gpKelViewer->AllowControllerReading(true);
  KelFlushInputQueue();
}
}  // namespace

const char* KelAuxLanguageCode(int language) {
  switch (language) {
    case 3: return "fr";
    case 4: return "de";
    case 5: return "it";
    case 6: return "es";
    case 7: return "nl";
    case 15: return "ja";
    case 18: return "zh";
    case 20: return "ko";
    // Two letters come back for any number, which is what the 3-byte "_lang" answer has room for.
    default: return "en";
  }
}

char* GetCurrentPlayer() { return KelAuxNumber(KelGetCurrentPlayer(), 2); }
char* GetXMousePos(int controller) { return KelAuxNumber(KelGetXMousePos(controller), 8); }
char* GetYMousePos(int controller) { return KelAuxNumber(KelGetYMousePos(controller), 8); }

void KelAuxVibrate() {
  const OptionsRecon* options = _globals.GetOptions();
  EVibrate* rumble = _globals.GetVibrate();
  if (options != nullptr && options->GetRumble() && rumble != nullptr)
    rumble->VibrateMotorOne(0, 1.0f, 0.05f);
}

void setExternVariable(const char* name, const char* value) {
  if (!name) return;
  // This test comes before the reserved names, so even "_debug" and "_f" are dropped while a wait
  // is pending. The awaited name ends in KelAuxReenableInput.
  if (KelAuxReadyWaitPending()) {
    if (KelAuxReadyWaitSignal(name)) KelAuxReenableInput();
    return;  // every other name set during a ready wait is dropped
  }
  if (name[0] == '_') {
    if (std::strcmp(name, "_debug") == 0) {
      const ZEMCheats* cheats = GetZEMCheats();
      // With the cheat off the message is swallowed; it does not reach the UI object either way.
      if (cheats && cheats->enable_flash_debug_messages) KelAuxDebugMessage(value);
      return;
    }
    if (std::strcmp(name, "_r") == 0) return KelAuxReenableInput();
    if (std::strcmp(name, "_f") == 0) return KelFlushInputQueue();
    // Accepted without effect, so that these two are not passed on as ordinary variables.
    if (std::strcmp(name, "_profileStart") == 0 || std::strcmp(name, "_profileEnd") == 0) return;
    if (std::strcmp(name, "_vibrate") == 0) return KelAuxVibrate();
  }
  // Names beginning "_" that matched nothing above arrive here as well.
  if (s_uiObject) s_uiObject->SetVariable(name, value);
}

KelValue* getExternVariable(const char* name) {
  if (!name) return KelString::Create("");
  char* answer = nullptr;
  if (name[0] == '_') {
    if (std::strcmp(name, "_platform") == 0) {
      answer = KelAuxAnswer("GC", 3);
    } else if (std::strcmp(name, "_build") == 0) {
      answer = KelAuxAnswer("release", 8);
    } else if (std::strcmp(name, "_sku") == 0) {
      answer = KelAuxAnswer("us", 3);
    } else if (std::strcmp(name, "_lang") == 0) {
      answer = KelAuxAnswer(KelAuxLanguageCode(_quickdataman.GetCurrentLanguage()), 3);
    } else if (std::strcmp(name, "_enable_debug") == 0) {
      answer = KelAuxAnswer("0", 2);
    } else if (std::strcmp(name, "_currentPlayer") == 0) {
      answer = GetCurrentPlayer();
    } else if (std::strcmp(name, "_xMouse0") == 0) {
      answer = GetXMousePos(0);
    } else if (std::strcmp(name, "_yMouse0") == 0) {
      answer = GetYMousePos(0);
    } else if (std::strcmp(name, "_xMouse1") == 0) {
      answer = GetXMousePos(1);
    } else if (std::strcmp(name, "_yMouse1") == 0) {
      answer = GetYMousePos(1);
    }
  }
  // Also reached when a reserved name's allocation failed. The UI object's answer is freed below
  // with TuksKelFreeFunc, so GetVariable has to give a block from TuksKelMalloc or null.
  if (!answer && s_uiObject) answer = s_uiObject->GetVariable(name);
  if (!answer) return KelString::Create(name);
  KelValue* value = KelString::Create(answer);
  TuksKelFreeFunc(answer);
  return value;
}
