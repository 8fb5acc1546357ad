// What the interactors ask of the screens above them: the UI cursor's state and its visibility
// requests, UI sounds, the in-game pie menu, and whether the HUD lets a menu open. The screens
// install their answers once at start-up (ui/targets); a member left null does nothing and
// answers false, 0 or null.
#pragma once

#include <cstdint>

#include "base/ENodeList.h"

class ObjSelector;
class cXObject;

namespace InteractorModule {

struct CursorUi {
  // The UI cursor (CURTarget): its visual state, whether it is highlighted, and a show request
  // filed and withdrawn under the caller's handle (AddVisibilityRef, DelVisibilityRef).
  void (*setCursorState)(int state) = nullptr;
  int (*getCursorState)() = nullptr;
  bool (*isCursorHighlighted)() = nullptr;
  void (*addCursorVisibilityRef)(int& handle, const char* owner) = nullptr;
  void (*delCursorVisibilityRef)(int& handle, const char* owner) = nullptr;
  // A UI sound by resource id (UIAUDIO::PlaySound).
  void (*playSound)(uint32_t soundId) = nullptr;
  // The HUD exists and lets a menu open (HUDTarget::IsMenuAvailable).
  bool (*hudMenuAvailable)() = nullptr;
  // The in-game arbiter has a pie menu whose movie is ready (UIObjectBase::IsFlashReady).
  bool (*pieMenuReady)() = nullptr;
  // The pie menu's selected object (UI::PieMenu::GetSelectedObject); null without a menu.
  cXObject* (*pieMenuSelectedObject)() = nullptr;
  // UI::PieMenu::CloseMenu(false, false, true) when a pie menu exists.
  void (*closePieMenu)() = nullptr;
  // The player's builder builds the direct-control menu of the list's first object and shows it,
  // or keeps it hidden (FlashPiMenu::DirectControlCreateObjectMenuFromObjList); false without a
  // builder.
  bool (*directControlCreateObjectMenu)(TNodeList<cXObject*>& objects, bool compact, bool second,
                                        bool show) = nullptr;
  // The pie menu's left and right arrows on or off (UI::PieMenu::SetLeftArrowEnable,
  // SetRightArrowEnable) when a pie menu exists.
  void (*setPieMenuArrows)(bool left, bool right) = nullptr;
  // The player's builder's direct-control data reset (FlashPiMenu::ResetDirectControlData).
  void (*resetPieMenuDirectControlData)() = nullptr;
  // The animated loading clock shown or hidden (UISimulatorSupport::show_loading_clock).
  void (*showLoadingClock)(bool show) = nullptr;
  // The selected Tuk is a pet (UISimulatorSupport::SelectedTukIsPet).
  bool (*selectedTukIsPet)() = nullptr;

  // ---- What the object tools ask (build/buy) ----
  // The lot's composite fire value (UISimulatorSupport::FireMarshall); 0 without an answer.
  float (*compositeFireValue)() = nullptr;
  // The catalogue price of the selector's master (UISimulatorSupport::get_price).
  int (*catalogPrice)(ObjSelector* selector) = nullptr;
  // What the object sells back for (UISimulatorSupport::GetObjectValue).
  int (*objectValue)(cXObject* object) = nullptr;
  // The household inventory forgets an object that is destroyed.
  void (*notifyInventoryOfObjectDeletion)(cXObject* object) = nullptr;
  // The object's UI resource data asks a slot placement to turn the object with the slot.
  bool (*turnsWithSlot)(ObjSelector* selector) = nullptr;
  // A 2D dialog of the game-wide 2D target is spawned (G2DTarget::IsG2DSpawned).
  bool (*dialogSpawned)() = nullptr;
  // The in-game arbiter opens the person menu on its item (first, second)
  // (InGameTarget::CreateTukMenuTarget); nothing without an arbiter.
  void (*openPersonMenu)(short first, short second) = nullptr;
  // The localised text of the key in the system's important-text window
  // (UI::NewTrcTarget::ShowDefaultImportantTextWindow): the wall tool's refusals.
  void (*showImportantText)(const char* key) = nullptr;
};

// The fire code of build/buy mode as the object tools use it: the screens hand their checker to a
// tool in its start parameters.
class FireCodeChecker {
 public:
  virtual ~FireCodeChecker() = default;
  // Refuses a placement while the lot is full.
  virtual bool AllowPlacement() = 0;
  // After a drop: the lot's fill is looked at again.
  virtual void UpdateFireCode() = 0;
};

void SetCursorUi(const CursorUi& ui);
const CursorUi& GetCursorUi();

}  // namespace InteractorModule
