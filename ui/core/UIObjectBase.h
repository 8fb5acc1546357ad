// The base of every screen target: the game-side object that serves one movie screen. A target
// binds its five callbacks to its own virtual operations, names itself, connects to the shared
// tables (UIObjectBaseInit) and registers the movie names it answers, its per-frame update and its
// draw. Its destructor calls UIObjectBaseClean, which removes everything registered under its
// functors and its name. Names handed to the tables are kept by pointer: static texts only.
//
// Also here: the operations every target shares (button filters, taking and releasing controller
// control, movie calls, ready and exit flags, text conversions, image and sound registration,
// random music).
#pragma once

#include <cstdint>

#include "base/EVec2.h"
#include "ui/core/CBFunctor.h"
#include "ui/core/UIScreenID.h"

class EControllerManager;
class Neighbor;
class ObjSelector;
class ELocString;
class ERC;
class ERShader;
class GetLocalizableCommandTable;
class GetVariableCommandTable;
class SetVariableCommandTable;
class UI2D;
class UI3D;
class UIAUDIO;
class UIDrawTable;
class UIUpdateTable;
class UIUserDrawCBTable;
struct structDrawCBparams;
namespace UI {
struct stTRCParams;
}

// How a target holds controller control.
enum eUIControlTypes : int {
  UI_CONTROL_NONE = 0,
  UI_CONTROL_FULL_PAUSE = 1,   // every command; the simulation paused while in control
  UI_CONTROL_FULL = 2,         // every command
  UI_CONTROL_INGAME_PAUSE = 3, // the in-game set; the simulation paused
  UI_CONTROL_INGAME = 4,       // the in-game set
};

// The system message queue's part in the UI core: it brings a showing message back above a screen
// that reported ready, queues messages and drops a screen's messages when the screen unloads. The
// screens layer installs it; without one nothing happens.
class UIMessageQueueService {
 public:
  virtual ~UIMessageQueueService() = default;
  virtual void ScreenToTopIfShowing(UIScreenID screen) = 0;
  // Queues a tutorial message of the default kind with the text.
  virtual void ShowDefaultTutorialWindow(const unsigned short* text) {}
  // Drops the messages the screen asked for (the screen is being unloaded).
  virtual void CleanupCallerScreenWindows(UIScreenID screen) {}
  // Queues the message (its texts are copied at once).
  virtual void SpawnDialog(const UI::stTRCParams& params) {}
  // Takes down the message that is showing.
  virtual void RemoveDialog() {}
};
void SetUIMessageQueueService(UIMessageQueueService* service);
// The installed queue's ShowDefaultTutorialWindow.
void ShowUIDefaultTutorialWindow(const unsigned short* text);
// The installed queue's CleanupCallerScreenWindows.
void CleanupUICallerScreenWindows(UIScreenID screen);
// The installed queue's SpawnDialog.
void SpawnUISystemMessage(const UI::stTRCParams& params);
// The installed queue's RemoveDialog.
void RemoveUISystemDialog();

class UIObjectBase {
 public:
  // The highest controller command; filters pass 1 to this.
  static constexpr uint32_t kLastControllerCommand = 81;
  static constexpr int kCallScratchSize = 64;
  static constexpr int kWideBufferSize = 4096;

  UIObjectBase();
  virtual ~UIObjectBase();
  UIObjectBase(const UIObjectBase&) = delete;
  UIObjectBase& operator=(const UIObjectBase&) = delete;

  // The movie set a variable this target registered.
  virtual void SetVariable(const char* name, const char* value);
  // The answer to a registered name: 8-bit text from TuksKelMalloc (the host frees it), or null.
  virtual char* GetVariable(const char* name);
  // Wide text for a registered localizable name, from TuksKelMalloc, or null.
  virtual unsigned short* GetLocalizable(const char* name);
  virtual void Update();
  virtual void Draw(ERC* rc);

  // Binds the five functors to this object's virtual operations (the derived overrides).
  void BindDefaultFunctors();
  // Fetches the shared tables and registries (making them on first use) and marks the target
  // bound.
  void UIObjectBaseInit();
  // Removes every name of the three functors, the update and draw entries and every user-draw
  // entry, 2D image, 3D object and sound of this target's name; nothing unless bound.
  void UIObjectBaseClean();

  // Registration: false when not bound or for a null name, else the table's answer.
  bool InstallGetVariableCommand(const char* name);
  bool InstallSetVariableCommand(const char* name);
  bool InstallGetLocalizableCommand(const char* name);
  bool UnInstallGetVariableCommand(const char* name);
  bool UnInstallSetVariableCommand(const char* name);
  bool UnInstallGetLocalizableCommand(const char* name);
  bool InstallUpdate(int priority = 75);
  bool UnInstallUpdate();
  bool InstallDraw(int priority = 25);
  bool UnInstallDraw();
  // A custom-drawn control under the target's name; the table owns the functor from here on.
  bool InstallUserDraw(const char* control, CBFunctor2<ERC*, structDrawCBparams*>* functor);
  bool Install2DObject(const char* name, ERShader* shader, int state);
  // By resource id, loaded asynchronously; id 0 installs the blank image.
  bool Install2DObject(const char* name, uint32_t shaderId, int state);
  bool UnInstall2DObject(const char* name);
  bool InstallAudio(const char* name, uint32_t soundId);
  // The eight default sounds "DEF_Open" ... "DEF_Error".
  void InstallDefaultSFX();
  // The resource ids of "EMPTY" and "UI_PLACEHOLDER", worked out once.
  static uint32_t get_blank_shader_id();
  static uint32_t get_placeholder_shader_id();
  // A person's portrait under the name: the big thumbnail of the neighbourhood record's selector,
  // or the blank image without a record, selector or picture. Nothing for a null name.
  void InstallNPCIcon(const char* name, const Neighbor* person);
  // The same for the record of that GUID; the blank image without a neighbourhood or record.
  void InstallNPCIcon(const char* name, int guid);
  // The selected Tuk's thumbnail under the name; the blank image without one.
  void InstallSelectedTukIcon(const char* name);

  // Button filters on the UI viewer; 0 is no handle.
  uint32_t pushKelButtonFilter(const char* name);
  void popKelButtonFilter(uint32_t handle);
  void addCmdToKelButtonFilter(uint32_t handle, uint32_t command);
  void removeCmdFromKelButtonFilter(uint32_t handle, uint32_t command);
  // A filter passing every command 1 to 81; 0 when none was pushed.
  uint32_t pushKelButtonFilterALL(const char* name);
  // The same without commands 49, 50 and 25.
  uint32_t pushKelButtonFilterInGame(const char* name);
  // Takes control of the controllers (ignored while in control); kinds 1 and 3 pause the
  // simulation once, and become 2 and 4 when there is no simulation.
  void UITakeControl(eUIControlTypes kind);
  // Gives control back (ignored while not in control), releasing the pause taken.
  void UIReleaseControl();
  uint32_t GetButtonFilter() const { return m_buttonFilter; }
  eUIControlTypes GetControlType() const { return m_controlType; }

  // Calls a function of a movie clip through the UI viewer (at most 5 text arguments).
  void KelViewer_CallFunction(const char* function, char* result, const char* path, int count,
                              const char** args);
  // The screen's movie reported ready: focus it, set ready, bring a showing message above it.
  void SetFlashReady(UIScreenID screen);
  bool IsFlashReady() const { return m_ready; }
  void RequestExit() { m_exit = true; }
  void CancelExit() { m_exit = false; }
  bool ToExit() const { return m_exit; }
  // Player one's pointer position from its controller; false when it has none.
  bool ReadControllerCursorPosition(EControllerManager* manager);
  const EVec2& GetCursorPosition() const { return m_cursorPosition; }

  // Text operations.
  // The value formatted (at most 31 characters) as wide text; false for a null `out`.
  static bool makeNumberString(int value, unsigned short* out, const char* format = "%d");
  // The amount as the money formats write it (with the currency symbol when `form` is set), copied
  // into `out` (at most 255 characters); false for a null `out`.
  static bool makeMoneyString(int amount, unsigned short* out, bool form);
  static unsigned short* ReplaceSpaceWithUnderscore(unsigned short* text);
  // A copy with spaces as underscores, valid until the next call.
  static unsigned short* RemoveSpaceInString(const unsigned short* text);
  static unsigned short* RemoveSpaceInString(ELocString text);
  // Copies at most 4095 characters and terminates; nothing when either is null.
  static void WideStrCopy(unsigned short* out, const unsigned short* text);
  static bool varcmp(const char* a, const char* b);
  // The decimal number (optionally signed) that starts `offset` characters into the name; 0 when
  // the name is shorter than that or no digits follow. Nothing past the name's end is read.
  static int GetVariableIndexAt(const char* name, unsigned offset);
  // Every index but 0xFFFFFFFF, the mark of an empty list slot.
  static bool IsIndexValid(unsigned index) { return index != 0xFFFFFFFFu; }

  // Random music on the UI's loop voice, the game's music and effects paused meanwhile.
  static void PlayRandomMusic(const unsigned* soundIds, unsigned count);
  static void StopRandomMusic();

  const char* GetName() const { return m_name; }
  bool IsBound() const { return m_bound; }

 protected:
  bool m_bound = false;
  GetVariableCommandTable* m_getVariableTable = nullptr;
  SetVariableCommandTable* m_setVariableTable = nullptr;
  GetLocalizableCommandTable* m_localizableTable = nullptr;
  UIUpdateTable* m_updateTable = nullptr;
  UIDrawTable* m_drawTable = nullptr;
  UIUserDrawCBTable* m_userDrawTable = nullptr;
  UI2D* m_2D = nullptr;
  UI3D* m_3D = nullptr;
  UIAUDIO* m_audio = nullptr;
  CBFunctor1wRet<const char*, char*> m_getVariableFunctor;
  CBFunctor2<const char*, const char*> m_setVariableFunctor;
  CBFunctor1wRet<const char*, unsigned short*> m_localizableFunctor;
  CBFunctor0 m_updateFunctor;
  CBFunctor1<ERC*> m_drawFunctor;
  CBFunctor2<ERC*, structDrawCBparams*>* m_userDrawFunctor = nullptr;
  const char* m_name = nullptr;
  EVec2 m_cursorPosition;
  int32_t m_cursorHandle = 0;
  bool m_ready = false;
  bool m_exit = false;
  const char* m_moviePath = nullptr;
  char m_callScratch[kCallScratchSize] = {};
  uint32_t m_buttonFilter = 0;
  eUIControlTypes m_controlType = UI_CONTROL_NONE;
};
