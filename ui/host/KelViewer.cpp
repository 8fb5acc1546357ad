/*
 * Runs a movie in the Kel player and connects it to the game: it steps and draws the movie, calls
 * functions in it and turns controller commands into entries of the player's input queue. Init has
 * to start the player before Load; until a movie is loaded, updates, drawing and input reading do
 * nothing to it. UpdateAll and Draw hold the same lock while they work on the player, and
 * UpdateAll also measures the frame time that paces the repeat of held directions. Input is read
 * through the top entry of a stack of button filters, which screens push and pop by handle.
 */
#include "ui/host/KelViewer.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "base/core/EClock.h"
#include "engine/core/EControllerManager.h"
#include "engine/core/QTimer.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/ENgcRC.h"
#include "game/app/GameData.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "ui/core/UIDialog.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelAuxGeometry.h"
#include "ui/host/KelAuxPCZemGL.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelRenderTree.h"

KelViewer* _gpKelViewer = nullptr;

// Steps counted since the last repeat and steps needed for the next one, indexed by direction.
int KelViewer::s_repeatCounter[4] = {0, 0, 0, 0};
int KelViewer::s_repeatThreshold[4] = {kFirstRepeatThreshold, kFirstRepeatThreshold,
                                       kFirstRepeatThreshold, kFirstRepeatThreshold};
float KelViewer::s_lastFrameTime = 0.0f;
float KelViewer::s_repeatAccumulator = 0.0f;
float KelViewer::s_insideStamp = 0.0f;
float KelViewer::s_outsideStamp = 0.0f;

namespace {
// These indexes address the command table below, the repeat arrays, m_queued and kDirectionTypes,
// so a change of order must be made in all of them.
constexpr int kDirUp = 0, kDirDown = 1, kDirLeft = 2, kDirRight = 3;
constexpr uint32_t kDirectionCommands[4] = {KelViewer::kCmdUp, KelViewer::kCmdDown,
                                            KelViewer::kCmdLeft, KelViewer::kCmdRight};
// The pointer's raw button, and the controller class and input type of its press and release.
constexpr uint32_t kPointerButton = 64;
constexpr int kPointerClass = 1;

// The other commands read each frame (pressed edge) and their input types.
struct ViewerCommand {
  uint32_t command;
  int type;
};
// Split around command 10, which has a rule of its own. The order of the tables is the order in
// which presses of the same frame enter the queue.
constexpr ViewerCommand kViewerCommandsBefore10[] = {
    {8, 300}, {79, 400}, {20, 401}, {7, 301},  {5, 120},  {6, 116},
    {11, 306}, {12, 307}, {13, 308}, {14, 309}, {9, 99}};
constexpr ViewerCommand kViewerCommandsAfter10[] = {
    {16, 115}, {21, 310}, {22, 311}, {23, 312}, {24, 313}, {25, 314}};

// Null without a controller manager or for a negative index, so the -1 of
// GetPlayersControllerNumber can be passed straight in.
EController* ViewerController(int index) {
  return _pCtrlMan && index >= 0 ? _pCtrlMan->GetController(uint32_t(index)) : nullptr;
}

// Two directions pressed together, tested in this order; else a single one in the order up,
// down, right, left. Marks the chosen directions in `out`.
void CombineDirections(const bool (&in)[4], bool (&out)[4]) {
  // Every pair joins a vertical with a horizontal direction, and the first match wins: up, left
  // and right together give up and right.
  static constexpr int kPairs[4][2] = {
      {kDirUp, kDirRight}, {kDirUp, kDirLeft}, {kDirDown, kDirRight}, {kDirDown, kDirLeft}};
  for (const auto& pair : kPairs) {
    if (in[pair[0]] && in[pair[1]]) {
      out[pair[0]] = out[pair[1]] = true;
      return;
    }
  }
  // Reached when no such pair is down. Opposite directions are settled by this order: up beats
  // down, and right beats left.
  for (int d : {kDirUp, kDirDown, kDirRight, kDirLeft}) {
    if (in[d]) {
      out[d] = true;
      return;
    }
  }
}

// Whether the create-a-family or create-a-Tuk screen is open (the game data record's screens).
bool ViewerCreationScreenOpen() {
  return _gd.GetCreateAFamilyTarget() != nullptr || _gd.GetCreateATukTarget() != nullptr;
}
}  // namespace

KelViewer::KelViewer() {
  m_clock = new EClock();
  m_clock->Start();
  // PENDING(gKelOptFlags): the player option bit of value 2 is set here once the options exist.
}

// UnLoad comes first because it still steps the player, which closeFunc then shuts down. closeFunc
// runs only if Init had started the player.
KelViewer::~KelViewer() {
  UnLoad();
  if (m_started) closeFunc();
  delete m_clock;
}

// May be called again to give another router; the player itself is started only the first time.
void KelViewer::Init(UIObjectBase* router) {
  if (!m_started) {
    StartItAll();
    m_started = true;
  }
  KelAuxPCZemGL_SetUiObject(router);
  m_filterTop = 0;
}

void KelViewer::Load(const char* name, bool wait) {
  if (!name || !*name) return;
  // One movie at a time: the old one is taken out before the new one is requested.
  if (m_loaded) UnLoad();
  KelAuxPCZemGL_LoadFile(name);
  if (wait) KelAuxPCZemGL_WaitOn(name);
  std::strncpy(m_rootName, name, sizeof m_rootName - 1);
  // strncpy writes no terminator when the name fills the room it is given, so the last byte is set
  // here.
  m_rootName[sizeof m_rootName - 1] = 0;
  // Set whether or not the load was waited for; from here on UpdateAll and Draw run the player.
  m_loaded = true;
}

void KelViewer::UnLoad() {
  if (!m_loaded) return;
  KelLoadAnimation("", "_level0");
  // The player is stepped here directly, because UpdateAll returns before updateFunc once m_loaded
  // is false.
  for (int i = 0; i < 5; ++i) KelUpdate(500, -1);
  m_loaded = false;
}

void KelViewer::UpdateAll() {
  // Stands before the m_loaded test so that pending loads are checked even when no movie is
  // loaded.
  KelAuxCheckFlashLoadingForBeingDone();
  if (!m_loaded) return;
  // The time from the end of the previous update to the start of this one, without the update's
  // own cost. s_outsideStamp starts at 0, so the first value is the whole clock reading;
  // RepeatCheck limits what such a value can count for.
  s_lastFrameTime = QTimer::RealTime() - s_outsideStamp;
  s_insideStamp = QTimer::RealTime();
  // Held over both update tables and the player's step, so Draw cannot run in between and see the
  // movie partly updated.
  m_lock.Acquire(ESyncObject::kInfinite);
  UIUpdateTable::Instance()->ExecuteUpdatesPreFlash();
  updateFunc();
  UIUpdateTable::Instance()->ExecuteUpdatesPostFlash();
  m_lock.Release();
  s_outsideStamp = QTimer::RealTime();
}

void KelViewer::Draw(ERC* rc) {
  if (!m_loaded || !rc) return;
  // The movie's textures may have been rewritten since they were last drawn: the console's
  // render context invalidates the texture cache first.
  if (auto* ngc = dynamic_cast<ENgcRC*>(rc)) ngc->TextureCacheInvalidate();
  m_lock.Acquire(ESyncObject::kInfinite);
  UIDrawTable::Instance()->ExecuteDrawsPreFlash(rc);
  KelAuxPCZemGL_SetRC(rc);
  int movieWidth = 0, movieHeight = 0;
  KelGetAnimationSize(&movieWidth, &movieHeight);
  // The projection is set up once, in the first draw that finds a movie size. While either size is
  // 0 the setup is tried again in the next draw.
  if (movieWidth != 0 && movieHeight != 0 && !m_projectionSet) {
    const int screenWidth = _pGfx ? _pGfx->GetActualScreenXSize() : 640;
    const int screenHeight = _pGfx ? _pGfx->GetActualScreenYSize() : 480;
    m_viewLeft = 0;
    m_viewTop = 0;
    // A screen wider than 640 gives the view its own size, otherwise the movie does. For a 1280 x
    // 720 screen and a 640 x 480 movie the view is 1280 x 720, and the scales passed below are 2
    // and 1.5.
    m_viewWidth = screenWidth > 640 ? screenWidth : movieWidth;
    m_viewHeight = screenWidth > 640 ? screenHeight : movieHeight;
    if (screenWidth > movieWidth) {
      SetOrthoProjectionForUIHD(float(m_viewLeft), float(m_viewWidth), float(m_viewHeight),
                                float(m_viewTop), 1.0f, 1000.0f,
                                float(screenWidth) / float(movieWidth),
                                float(screenHeight) / float(movieHeight), 1.0f, 1.0f, 1.0f);
    } else {
      if (_pGfx && _pGfx->GetWiiWideScreen()) {
        // m_viewWidth is passed on as the right edge, so it grows by the offset as the left edge
        // moves out by it. With an offset of 100, a movie 640 wide gets -100 to 740, still centred
        // on 320.
        const int offset = int(_pGfx->GetWiiWideScreenXOffset());
        m_viewLeft -= offset;
        m_viewWidth += offset;
      }
      SetOrthoProjection(float(m_viewLeft), float(m_viewWidth), float(m_viewHeight),
                         float(m_viewTop), 1.0f, 1000.0f);
    }
    SetLookAt(EVec3(0.0f, 0.0f, 35.0f), EVec3(0.0f, 0.0f, 0.0f), EVec3(0.0f, 1.0f, 0.0f));
    m_projectionSet = true;
  }
  Select(rc);
  rc->StencilClear(0.0f, 0.0f, 1.0f, 1.0f, 0);
  // Back to the identity before each KelRender, so that no transform left from earlier drawing
  // moves the movie.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) vertexMatrix[i][j] = i == j ? 1.0f : 0.0f;
  }
  rc->DisableGeometryModes(6);
  KelRender(-1);
  // Sent after the movie and still under the lock, as the draws before it were.
  UIDrawTable::Instance()->ExecuteDrawsPostFlash(rc);
  m_lock.Release();
}

void KelViewer::NewCallFunction(const char* function, char* result, const char* path, int count,
                                ...) {
  if (!m_loaded) return;
  const char* args[kMaxCallArguments] = {};
  va_list list;
  va_start(list, count);
  // A count above the limit is cut and a negative one becomes 0, so the call below always passes
  // the range check. The caller must pass as many const char pointers as it counts, since va_arg
  // cannot check them.
  const int kept = count < 0 ? 0 : (count > kMaxCallArguments ? kMaxCallArguments : count);
  for (int i = 0; i < kept; ++i) args[i] = va_arg(list, const char*);
  va_end(list);
  NewCallFunction2(function, result, path, kept, args);
}

void KelViewer::NewCallFunction2(const char* function, char* result, const char* path, int count,
                                 const char** args, size_t resultSize) {
  // Unlike the variadic form, a count out of range is refused here and not cut, and nothing is
  // called.
  if (count < 0 || count > kMaxCallArguments || (count > 0 && !args)) return;
  // With no room for a result, the player gets a null buffer.
  char* out = resultSize ? result : nullptr;
  // An array cannot be spread into a variable argument list at run time, so each count has its own
  // call. The default passes five arguments; a larger kMaxCallArguments would need more cases.
  switch (count) {
    case 0: return KelCallFunction(function, out, resultSize, path, 0);
    case 1: return KelCallFunction(function, out, resultSize, path, 1, args[0]);
    case 2: return KelCallFunction(function, out, resultSize, path, 2, args[0], args[1]);
    case 3: return KelCallFunction(function, out, resultSize, path, 3, args[0], args[1], args[2]);
    case 4:
      return KelCallFunction(function, out, resultSize, path, 4, args[0], args[1], args[2],
                             args[3]);
    default:
      return KelCallFunction(function, out, resultSize, path, 5, args[0], args[1], args[2],
                             args[3], args[4]);
  }
}

int KelViewer::NewReadController(int, bool, int, bool) {
  if (!_pCtrlMan) return 0;
  for (uint32_t index = 0; index < _pCtrlMan->GetControllerCount(); ++index) {
    EController* controller = _pCtrlMan->GetController(index);
    // Both status bits, 1 and 4, must be set for a controller to be read.
    if (controller && (controller->GetStatus() & 5u) == 5u) OnePlayerReadController(int(index));
  }
  return 0;
}

bool KelViewer::NavigationAllowed() const {
  // While the lot is played, the directions belong to the world (the camera and the cursor) unless
  // a creation screen, the HUD or a dialog is there to take them.
  if (_gd.GetCreateAFamilyTarget() != nullptr || _gd.GetCreateATukTarget() != nullptr) return true;
  if (_gd.GetH2DTarget() != nullptr) return true;
  const DialogService* dialog = GetDialogService();
  if (dialog != nullptr && dialog->IsG2DActive()) return true;
  // With none of those screens open, directions reach the movie only outside live mode.
  return !_gd.IsInLiveMode();
}

// Class 1 belongs to the pointer, so the controllers' classes start at 2: controller 0 sends class
// 2 and controller 3 class 5.
void KelViewer::SendDirection(int direction, int index) {
  KelAddToInputQueue(kDirectionTypes[direction], 0, 2 + index, index);
}

int KelViewer::OnePlayerReadController(int index) {
  // Returns before anything is read, so presses made during a load or while reading is off are not
  // queued here for later.
  if (!m_loaded || !m_controllerReading || LoadingScreenStateMachine::LoadInProgress()) return 0;
  EController* controller = ViewerController(index);
  if (!controller) return 0;
  // This controller's handle in the top filter entry; every button and command query below goes
  // through it.
  const uint32_t filter = GetCurrentKelButtonFilter(index);
  const int controllerClass = 2 + index;

  // 1. The pointer: -1..1 on both axes becomes pixels; controller 0 alone moves the player's.
  EVec2 cursor(0.0f, 0.0f);
  controller->GetControllerCursorPosition(&cursor);
  if (index == 0) {
    // Maps to a 640 x 480 area: -1 gives 0, 0 gives the middle (320, 240) and 1 gives the far
    // edge.
    KelSetMousePosition(int(320.0f + 320.0f * cursor.x), int(240.0f + 240.0f * cursor.y), 0);
  }
  if (controller->GetBtnPressed(kPointerButton, filter)) {
    KelAddToInputQueue(0, 0, kPointerClass, index);
  } else if (controller->GetBtnReleased(kPointerButton, filter)) {
    KelAddToInputQueue(0, 1, kPointerClass, index);
  }
  // Whether the player names a clip under the pointer.
  char overSprite[64];
  KelGetMouseOverSpriteName(overSprite, sizeof overSprite, index);
  m_pointerOverSprite = overSprite[0] != 0;

  // 2 and 3. Directions.
  if (!NavigationAllowed()) {
    // A direction still held when navigation comes back must wait the full first delay again.
    for (int d = 0; d < 4; ++d) RepeatClear(d);
  } else {
    // While this command is down, pressed and held stay false: no direction is read from the
    // controller and the repeats are cleared. A queued direction can still be sent.
    const bool blocked = controller->GetCmdDown(kCmdHoldDirections, filter);
    bool pressed[4] = {}, held[4] = {};
    if (!blocked) {
      for (int d = 0; d < 4; ++d) {
        pressed[d] = controller->GetCmdPressed(kDirectionCommands[d], filter);
        held[d] = controller->GetCmdDown(kDirectionCommands[d], filter);
      }
    }
    bool send[4] = {};
    // A diagonal press goes ahead of the queue, and a queued direction then stays pending for a
    // later read.
    const bool pair = (pressed[kDirUp] || pressed[kDirDown]) &&
                      (pressed[kDirLeft] || pressed[kDirRight]);
    if (pair) {
      CombineDirections(pressed, send);
    } else {
      bool fromQueue = false;
      // Takes at most one queued direction per read, and only one meant for this controller. It
      // replaces a single direction pressed in the same frame.
      for (int d = 0; d < 4 && !fromQueue; ++d) {
        if (m_queued[d].pending && m_queued[d].controller == index) {
          m_queued[d].pending = false;
          send[d] = fromQueue = true;
        }
      }
      if (!fromQueue) CombineDirections(pressed, send);
    }
    for (int d : {kDirUp, kDirDown, kDirLeft, kDirRight}) {
      if (send[d]) SendDirection(d, index);
    }
    bool repeat[4] = {};
    CombineDirections(held, repeat);
    for (int d = 0; d < 4; ++d) {
      // Letting go restarts the delay, so this must be done before the repeats are checked.
      if (!held[d]) RepeatClear(d);
    }
    for (int d : {kDirUp, kDirDown, kDirLeft, kDirRight}) {
      // RepeatCheck advances the counter, so it is called only for the directions chosen to
      // repeat.
      if (repeat[d] && RepeatCheck(d)) SendDirection(d, index);
    }
  }

  // 4. The other commands.
  auto pressedCmd = [&](uint32_t command) { return controller->GetCmdPressed(command, filter); };
  for (const ViewerCommand& c : kViewerCommandsBefore10) {
    if (pressedCmd(c.command)) KelAddToInputQueue(c.type, 0, controllerClass, index);
  }
  // The press sends 111 once. While the command stays down with a creation screen open, each
  // further read sends 117.
  if (pressedCmd(10)) {
    KelAddToInputQueue(111, 0, controllerClass, index);
  } else if (controller->GetCmdDown(10, filter) && ViewerCreationScreenOpen()) {
    KelAddToInputQueue(117, 0, controllerClass, index);
  }
  for (const ViewerCommand& c : kViewerCommandsAfter10) {
    if (pressedCmd(c.command)) KelAddToInputQueue(c.type, 0, controllerClass, index);
  }
  // Commands 26 and 27 report their release too, each as a type of its own, so the movie can
  // follow how long they are held.
  if (pressedCmd(26)) {
    KelAddToInputQueue(315, 0, controllerClass, index);
  } else if (controller->GetCmdReleased(26, filter)) {
    KelAddToInputQueue(316, 0, controllerClass, index);
  }
  if (pressedCmd(27)) {
    KelAddToInputQueue(317, 0, controllerClass, index);
  } else if (controller->GetCmdReleased(27, filter)) {
    KelAddToInputQueue(318, 0, controllerClass, index);
  }
  if (pressedCmd(28)) KelAddToInputQueue(319, 0, controllerClass, index);
  return 0;
}

// ---- Key repeat ----

void KelViewer::RepeatClear(int direction) {
  s_repeatCounter[direction] = 0;
  s_repeatThreshold[direction] = kFirstRepeatThreshold;
}

bool KelViewer::RepeatCheck(int direction) {
  s_repeatAccumulator += s_lastFrameTime;
  int steps = int(s_repeatAccumulator / (1.0f / 30.0f));
  s_repeatAccumulator = std::fmod(s_repeatAccumulator, 0.125f);
  // A long frame counts as four steps at most, so a stall does not set off a repeat by itself
  // unless the threshold is nearly reached.
  if (steps > 4) steps = 4;
  s_repeatCounter[direction] += steps;
  if (s_repeatCounter[direction] < s_repeatThreshold[direction]) return false;
  s_repeatCounter[direction] = 0;
  // Each repeat shortens the wait for the next by 3 steps down to the lowest threshold, so a held
  // direction speeds up and then keeps its pace.
  s_repeatThreshold[direction] -= 3;
  if (s_repeatThreshold[direction] < kLowestRepeatThreshold) {
    s_repeatThreshold[direction] = kLowestRepeatThreshold;
  }
  return true;
}

void KelViewer::ResetRepeats() {
  for (int d = 0; d < 4; ++d) RepeatClear(d);
  s_repeatAccumulator = 0.0f;
  // With the frame time at 0, a check made before the next UpdateAll adds no time.
  s_lastFrameTime = 0.0f;
}

// ---- Button filters ----

uint32_t KelViewer::PushKelButtonFilter(const char* name) {
  if (!m_useFilters) return 0;
  // A full stack adds nothing and answers no handle: answering the top entry's would let the
  // caller pop another owner's filter later.
  if (m_filterTop == kFilterEntries - 1 && m_filters[m_filterTop].handles[0] != 0) return 0;
  for (int c = 0; c < kControllers; ++c) {
    EController* controller = ViewerController(c);
    if (!controller) continue;
    // The top moves up once per push, at controller 0, and only if its entry is taken; the first
    // push therefore fills entry 0. The other controllers write their handles into the same entry.
    if (c == 0 && m_filters[m_filterTop].handles[0] != 0) ++m_filterTop;
    m_filters[m_filterTop].handles[c] = controller->AddFilter(0, name, 100);
    m_filters[m_filterTop].name = name;
  }
  // Controller 0's handle stands for the whole entry; the other methods find the entry by it.
  return m_filters[m_filterTop].handles[0];
}

void KelViewer::PopKelButtonFilter(uint32_t handle) {
  if (!m_useFilters || handle == 0) return;
  int found = -1;
  // The usual case is the top entry. Otherwise the entries below are searched from the top down,
  // as owners need not pop in the order they pushed.
  const uint32_t top = m_filters[m_filterTop].handles[0];
  if (top == 0 || top == handle) {
    found = m_filterTop;
  } else {
    for (int i = m_filterTop - 1; i >= 0 && found < 0; --i) {
      if (m_filters[i].handles[0] == handle) found = i;
    }
  }
  if (found < 0) return;
  for (int c = 0; c < kControllers; ++c) {
    if (EController* controller = ViewerController(c)) {
      // Each controller gave its own handle for this entry, and they must be used before the entry
      // is overwritten below.
      controller->RemoveFilter(m_filters[found].handles[c]);
    }
  }
  // Closes the gap so that the entries stay in one run. Removing entry 1 of 0 to 3 moves 2 and 3
  // down, clears 3 and leaves 2 as the top.
  for (int i = found; i < m_filterTop; ++i) m_filters[i] = m_filters[i + 1];
  m_filters[m_filterTop] = ButtonFilterEntry{};
  // Entry 0 stays the top of an empty stack, with handles of 0.
  if (m_filterTop > 0) --m_filterTop;
}

void KelViewer::AddCmdToKelButtonFilter(uint32_t handle, uint32_t command) {
  if (!m_useFilters || command >= kCommandLimit) return;
  // Any entry of the stack can be changed, not just the top one; a change lower down matters for
  // input once that entry is on top.
  for (int i = 0; i <= m_filterTop; ++i) {
    if (m_filters[i].handles[0] != handle) continue;
    for (int c = 0; c < kControllers; ++c) {
      if (EController* controller = ViewerController(c)) {
        controller->AddCmdToFilter(m_filters[i].handles[c], command);
      }
    }
    return;
  }
}

// Finds the entry as AddCmdToKelButtonFilter does and takes the command from every controller's
// filter in it. An unknown handle changes nothing.
void KelViewer::RemoveCmdFromKelButtonFilter(uint32_t handle, uint32_t command) {
  if (!m_useFilters || command >= kCommandLimit) return;
  for (int i = 0; i <= m_filterTop; ++i) {
    if (m_filters[i].handles[0] != handle) continue;
    for (int c = 0; c < kControllers; ++c) {
      if (EController* controller = ViewerController(c)) {
        controller->RemoveCmdFromFilter(m_filters[i].handles[c], command);
      }
    }
    return;
  }
}

uint32_t KelViewer::GetCurrentKelButtonFilter(int controller) {
  // A negative number asks for the player's controller. That may be -1 as well, and the range
  // check below then answers 0.
  if (controller < 0) controller = GetPlayersControllerNumber();
  // With filters switched off the answer is kNoFilter, not the 0 of an empty stack.
  if (!m_useFilters) return EController::kNoFilter;
  if (controller < 0 || controller >= kControllers) return 0;
  return m_filters[m_filterTop].handles[controller];
}

// ---- Other ----

bool KelViewer::AllowControllerReading(bool allow) {
  // The old setting is returned so that a caller can switch reading off and later put back what it
  // found.
  const bool previous = m_controllerReading;
  m_controllerReading = allow;
  return previous;
}

// Holds one request per direction: a second one before the read only replaces the controller.
// OnePlayerReadController clears it when it sends the direction.
void KelViewer::AddUpToQue(int controller) {
  m_queued[kDirUp].pending = true;
  m_queued[kDirUp].controller = controller;
}

void KelViewer::AddDownToQue(int controller) {
  m_queued[kDirDown].pending = true;
  m_queued[kDirDown].controller = controller;
}

// The controller mapped to player 0 comes first, then whichever is found active; -1 means there is
// no manager.
int KelViewer::GetPlayersControllerNumber() {
  if (!_pCtrlMan) return -1;
  if (_pCtrlMan->GetPlayerMapped(0)) return _pCtrlMan->GetPlayerControllerIndex(0);
  return _pCtrlMan->FindActiveController();
}

EController* KelViewer::GetPlayersController() {
  return ViewerController(GetPlayersControllerNumber());
}

void KelViewer::NewSetMessageHandler(UIObjectBase* object) { KelAuxPCZemGL_SetUiObject(object); }

void KelViewer::NewRemoveMessageHandler(UIObjectBase* object) {
  KelAuxPCZemGL_RemoveUiObject(object);
}
