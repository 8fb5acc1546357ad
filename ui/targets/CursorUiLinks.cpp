/*
 * Fills a CursorUi table with small callbacks and installs it, so that interactor code can reach
 * the cursor, sounds, HUD, pie menu and simulator helpers without including the screens. The
 * callbacks capture nothing and look their target up on each call, so a screen that appears or
 * goes away later needs no new installation. Where the HUD, arbiter, pie menu or builder is
 * missing, a query answers false or null and a command does nothing.
 */
#include "ui/targets/CursorUiLinks.h"

#include <memory>

#include "game/app/GameData.h"
#include "game/interactor/CursorUi.h"
#include "game/world/instances/ITuksObjectModel.h"
#include "ui/core/CURTarget.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/targets/FlashPiMenu.h"
#include "ui/targets/G2DTarget.h"
#include "ui/targets/HUDTarget.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/livemode/PieMenu.h"

namespace {

// The in-game arbiter's pie menu; empty without an arbiter or a menu.
std::shared_ptr<UI::PieMenu> CursorUiPieMenu() {
  // Both steps can come up empty, so callers test the returned pointer. The shared pointer they
  // hold keeps the menu alive until their call is finished.
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  return arbiter != nullptr ? arbiter->GetPieMenu() : nullptr;
}

}  // namespace

void InstallCursorUi() {
  InteractorModule::CursorUi ui;
  ui.setCursorState = [](int state) { CURTarget::Instance()->SetCursorState(state); };
  ui.getCursorState = [] { return int(CURTarget::Instance()->GetCursorState()); };
  ui.isCursorHighlighted = [] { return CURTarget::Instance()->GetCursorHighlight(); };
  // The handle is passed on by reference, so CURTarget works on the caller's own variable and not
  // on a copy.
  ui.addCursorVisibilityRef = [](int& handle, const char* owner) {
    CURTarget::Instance()->AddVisibilityRef(handle, owner);
  };
  ui.delCursorVisibilityRef = [](int& handle, const char* owner) {
    CURTarget::Instance()->DelVisibilityRef(handle, owner);
  };
  ui.playSound = [](uint32_t soundId) { UIAUDIO::Instance()->PlaySound(soundId); };
  // Without a HUD the menu counts as unavailable.
  ui.hudMenuAvailable = [] {
    const HUDTarget* hud = _gd.GetHUDTarget();
    return hud != nullptr && hud->IsMenuAvailable();
  };
  ui.pieMenuReady = [] {
    const std::shared_ptr<UI::PieMenu> menu = CursorUiPieMenu();
    return menu != nullptr && menu->IsFlashReady();
  };
  ui.pieMenuSelectedObject = []() -> cXObject* {
    const std::shared_ptr<UI::PieMenu> menu = CursorUiPieMenu();
    return menu != nullptr ? menu->GetSelectedObject() : nullptr;
  };
  ui.closePieMenu = [] {
    if (const std::shared_ptr<UI::PieMenu> menu = CursorUiPieMenu())
      menu->CloseMenu(false, false, true);
  };
  // The null test comes first, so a missing builder gives false, the same answer as a menu that
  // was not shown.
  ui.directControlCreateObjectMenu = [](TNodeList<cXObject*>& objects, bool compact, bool second,
                                        bool show) {
    FlashPiMenu* builder = _gd.GetPlayerPiMenu();
    return builder != nullptr &&
           builder->DirectControlCreateObjectMenuFromObjList(objects, compact, second, show);
  };
  ui.setPieMenuArrows = [](bool left, bool right) {
    if (const std::shared_ptr<UI::PieMenu> menu = CursorUiPieMenu()) {
      menu->SetLeftArrowEnable(left);
      menu->SetRightArrowEnable(right);
    }
  };
  // Forgets the locked object as well, so the next build with several objects starts again from
  // the head of its list.
  ui.resetPieMenuDirectControlData = [] {
    if (FlashPiMenu* builder = _gd.GetPlayerPiMenu()) builder->ResetDirectControlData();
  };
  ui.showLoadingClock = [](bool show) { UISimulatorSupport::show_loading_clock(show); };
  ui.selectedTukIsPet = [] { return UISimulatorSupport::SelectedTukIsPet(); };
  ui.compositeFireValue = [] { return UISimulatorSupport::FireMarshall().GetCompositeFireValue(); };
  ui.catalogPrice = [](ObjSelector* selector) { return UISimulatorSupport::get_price(selector); };
  ui.objectValue = [](cXObject* object) { return UISimulatorSupport::GetObjectValue(object); };
  ui.notifyInventoryOfObjectDeletion = [](cXObject* object) {
    UISimulatorSupport::NotifyInventoryOfObjectDeletion(object);
  };
  ui.dialogSpawned = [] { return G2DTarget::IsG2DSpawnedNow(); };
  ui.openPersonMenu = [](short first, short second) {
    if (InGameTarget* arbiter = _gd.GetInGameTarget()) arbiter->CreateTukMenuTarget(first, second);
  };
  // Comes after the assignments because ui is a local table that must be complete when it is
  // handed over.
  InteractorModule::SetCursorUi(ui);
  // The object the pie menu has selected is lit and marked by its render model.
  ITuksObjectModel::s_isPieMenuObject = [](cXObject* object) {
    // The null test on object matters: with nothing selected, a null object would otherwise equal
    // the null selection and count as the menu's object.
    const std::shared_ptr<UI::PieMenu> menu = CursorUiPieMenu();
    return object != nullptr && menu != nullptr && menu->GetSelectedObject() == object;
  };
}
