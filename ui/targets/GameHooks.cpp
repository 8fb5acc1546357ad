/*
 * Connects the game to its user interface by filling tables of callbacks that the state machine,
 * the simulator and the behaviour trees call. InstallStateMachineScreens and InstallGameUi each
 * build a local table and hand it over at the end; several hooks on other classes are set directly
 * on the way. The callbacks capture nothing: those that need a screen look it up when called,
 * mostly through _gd, and do nothing or answer false or 0 when it is absent. The movie viewer, the
 * shared UI tables and the permanent targets are built by GameUiLoadIntroRequirements and taken
 * down by GameUiReset, which relies on the opposite order.
 */
#include "ui/targets/GameHooks.h"

#include "base/memory/QvHeap.h"
#include "game/app/GameData.h"
#include "game/app/GameUi.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/statemachine/BootScreenPane.h"
#include "game/statemachine/StateMachineScreens.h"
#include "ui/core/CURTarget.h"
#include "engine/utility/Fader.h"
#include "ui/host/LanguageSel.h"
#include "ui/host/BackgroundPane.h"
#include "ui/host/Wrapper.h"
#include "ui/targets/CursorUiLinks.h"
#include "ui/targets/MainMenuTarget.h"
#include "ui/targets/buildbuy/ShellRecipeLinks.h"
#include "ui/targets/livemode/CareerActionTarget.h"
#include "game/simulator/goals/CareerManager.h"
#include "ui/core/UI2D.h"
#include "ui/core/UI3D.h"
#include "game/app/GameSound.h"
#include "ui/core/UIAMBIENT.h"
#include "ui/core/UIAnalog.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIAUDIOTarget.h"
#include "ui/core/UIButtonImages.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/core/UIUserDrawCBTable.h"
#include "ui/host/KelViewer.h"
#include "ui/core/CLoadingScreen.h"
#include "ui/core/UISimulatorSupport.h"
#include "game/level/streaming/StreamingServices.h"
#include "ui/targets/CreateAFamilyTarget.h"
#include "ui/targets/CreateATukTarget.h"
#include "ui/targets/FlashPiMenu.h"
#include "ui/targets/H2DTarget.h"
#include "ui/targets/EndGameCreditsManager.h"
#include "ui/core/UIDialog.h"
#include "ui/core/UIStrings.h"
#include "ui/core/UITextFormatting.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/objects/UIStringParser.h"
#include "game/world/EPictureInPicture.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/livemode/UpperLeftTarget.h"
#include "ui/targets/HUDTarget.h"
#include "ui/targets/G2DTarget.h"
#include "ui/targets/K2YTarget.h"
#include "ui/targets/KBXTarget.h"
#include "ui/targets/M2MTarget.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/PauseMenuTarget.h"
#include "ui/targets/QvLTarget.h"
#include "ui/targets/SerializeUIGameData.h"
#include "ui/targets/TRCTarget.h"
#include "ui/targets/YulpHomeButton.h"
#include "ui/targets/livemode/PieMenu.h"
#include "ui/targets/livemode/LiveModeHooks.h"

namespace {

// The yes/no question the game asks through the generic dialog (the end of a game's slide show):
// a dialog of type 2 with "DEF_yes" and "DEF_no" whose chosen button goes back to the asker. One
// record, which lives while its dialog is up.
class GameYesNoDialog : public UIDialog {
 public:
  // Fills the record and spawns it. The answer comes later through Answer, so the function and the
  // context must stay valid until the dialog has closed; both are kept as plain pointers.
  void Spawn(const char* textKey, const char* secondTextKey, int flag, void (*answer)(void*, int),
             void* context) {
    m_answer = answer;
    m_context = context;
    // The same record serves one question after another, so these fields are written on each spawn
    // and nothing is carried over from the last question.
    mode = 0;
    continueType = 0;
    // Option 0 is "DEF_yes", so the dialog opens with yes selected.
    preselected = 0;
    number_of_selections = 2;
    auxFlag = flag;
    bodyText = textKey != nullptr ? UIGetNewUIString(textKey).c_str() : nullptr;
    // A null key and an empty key both mean no title; the empty one is caught here so that it is
    // not looked up as a string key.
    titleText = secondTextKey != nullptr && secondTextKey[0] != 0
                    ? UIGetNewUIString(secondTextKey).c_str()
                    : nullptr;
    optionText0 = UIGetNewUIString("DEF_yes").c_str();
    optionText1 = UIGetNewUIString("DEF_no").c_str();
    // The typed null pointer only tells makeFunctor which kind of functor to build. The functor is
    // bound to this object, which therefore has to outlive the dialog.
    selectionCallback =
        makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &GameYesNoDialog::Answer);
    // This class overrides neither of these two callbacks, so both functors reach the versions
    // inherited from UIDialog.
    zeroInputCallback = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this,
                                    &GameYesNoDialog::ZeroInputCallback);
    dialogClosedCallback = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this,
                                       &GameYesNoDialog::DialogClosedCallback);
    // This must come last: the dialog target reads the record during the spawn, for example to
    // work out its box height, so texts and callbacks have to be in place.
    SpawnDialog();
  }

 private:
  // Passes the dialog's number on unchanged: 0 for yes and 1 for no. The generic dialog also
  // answers 3 when it times out, so an asker should not take every number other than 0 for a
  // pressed no.
  void Answer(int selection) {
    if (m_answer != nullptr) m_answer(m_context, selection);
  }
  // Borrowed from the asker and replaced by the next Spawn; a null function means that nobody
  // wants the answer.
  void (*m_answer)(void*, int) = nullptr;
  void* m_context = nullptr;
};

}  // namespace

namespace {

// The boot screens' picture: a wrapper (no name, no UI object) holding one background pane with
// no icon item and one text item, and the fader of its fades.
class GameHooksBootPane : public BootScreenPane {
 public:
  // The wrapper is started before the pane is added. AddPane hands the pane over, so the
  // destructor shuts the wrapper down and does not delete m_pane.
  explicit GameHooksBootPane(ERFont* font) : m_wrapper("") {
    m_wrapper.WrapperStartup(nullptr);
    // The default font is a static setting of Wrapper, so it is shared with other wrappers and not
    // private to this pane.
    Wrapper::SetDefaultFont(font);
    m_pane = new BackgroundPane(0, 1, 0, 1);
    m_wrapper.AddPane(m_pane);
  }
  ~GameHooksBootPane() override { m_wrapper.WrapperShutdown(); }

  // The pane is switched on after the wrapper's reset, so that it draws whatever state the reset
  // leaves it in.
  void Reset() override {
    m_wrapper.WrapperReset();
    m_pane->EnableDraw(true);
  }
  void SetPicture(ERShader* shader) override { m_pane->SetBackgroundPicture(shader); }
  ERShader* GetPicture() const override { return m_pane->GetBackgroundShader(); }
  void SetAlpha(float alpha) override { m_pane->SetAlpha(alpha); }
  float GetAlpha() const override { return m_pane->GetAlpha(); }
  void Draw(ERC* rc) override { m_wrapper.WrapperDraw(rc); }

  // The fade calls go to the fader alone. Nothing in this class carries its opacity over to the
  // pane, so a fade becomes visible only when the caller passes GetFadeOpacity on to SetAlpha.
  void FadeActivate() override { m_fader.FadeActivate(); }
  void FadeDeactivate() override { m_fader.FadeDeactivate(); }
  void FadeIn(float seconds) override { m_fader.FadeIn(seconds); }
  void FadeOut(float seconds) override { m_fader.FadeOut(seconds); }
  void FadeUpdate(float dt) override { m_fader.FadeUpdate(dt); }
  bool IsFadeActive() const override { return m_fader.IsActive(); }
  bool IsFadingIn() const override { return m_fader.IsFadingIn(); }
  bool IsFadedIn() const override { return m_fader.IsFadedIn(); }
  bool IsFadingOut() const override { return m_fader.IsFadingOut(); }
  bool IsFadedOut() const override { return m_fader.IsFadedOut(); }
  float GetFadeOpacity() const override { return m_fader.GetFadeOpacity(); }

 private:
  Wrapper m_wrapper;
  BackgroundPane* m_pane = nullptr;  // owned by the wrapper
  Fader m_fader;
};

}  // namespace

// Builds the state machine's table of screen operations. Objects returned by the create entries
// belong to the caller, who gives them back through the matching delete entry, so that the state
// machine needs no complete screen types.
void InstallStateMachineScreens() {
  StateMachineScreens screens;
  screens.createLoadingScreen = [](int32_t mode, const char* text) {
    return new CLoadingScreen(mode, text);
  };
  screens.deleteLoadingScreen = [](CLoadingScreen* screen) { delete screen; };
  screens.updateLoadingScreen = [](CLoadingScreen* screen, float dt) { screen->Update(dt); };
  screens.drawTopmostLoadingScreen = [](CLoadingScreen* screen, ERC* rc, float alpha) {
    screen->DrawTopmost(rc, alpha);
  };
  screens.unloadLoadingScreenResources = [] { CLoadingScreen::UnloadResources(); };
  screens.disableHomeButton = [](int32_t x, int32_t y) { _wiiHomeButton.Disable(x, y); };
  screens.enableHomeButton = [] { _wiiHomeButton.Enable(); };
  // The controller message target exists only between GameUiLoadIntroRequirements and GameUiReset.
  // Outside that time no message counts as showing.
  screens.isControllerMessageShowing = [] {
    const TRCTarget* target = TRCTarget::Get();
    return target && target->IsShowing();
  };
  // Like the other controller dialogs below, a request made while there is no target is dropped
  // and not kept for later.
  screens.showCoreDialog = [](int32_t channel) {
    if (TRCTarget* target = TRCTarget::Get()) target->ShowCoreDialog(channel);
  };
  screens.showExtensionDialog = [](int32_t kind, int32_t channel) {
    if (TRCTarget* target = TRCTarget::Get()) target->ShowExtensionDialog(kind, channel);
  };
  screens.showUnknownDialog = [](int32_t channel) {
    if (TRCTarget* target = TRCTarget::Get()) target->ShowUnknownDialog(channel);
  };
  screens.showBatteryLowDialog = [](int32_t channel) {
    if (TRCTarget* target = TRCTarget::Get()) target->ShowBatteryLowDialog(channel);
  };
  screens.removeControllerMessage = [] {
    if (TRCTarget* target = TRCTarget::Get()) target->RemoveDialog();
  };
  // The controller messages show as class 0 of the system message queue.
  screens.isSystemMessageShowing = [] {
    // A message that is still unloading counts as showing, so a caller that waits for the queue
    // goes on waiting until the screen has really gone.
    const UI::NewTrcTarget* queue = UI::NewTrcTarget::Get();
    return queue && (queue->IsShowing(0) || queue->IsUnloading(0));
  };
  screens.hasPendingDialogTransition = &G2DTarget::HasPendingTransitionNow;
  // The pause menu the in-game arbiter holds.
  screens.spawnPauseMenuSavingDialog = [] {
    // Either step may be missing: without an arbiter the menu is taken as null, and an arbiter may
    // hold no pause menu. In both cases no dialog is spawned.
    InGameTarget* arbiter = _gd.GetInGameTarget();
    if (UI::PauseMenuTarget* menu = arbiter ? arbiter->GetPauseMenu() : nullptr)
      menu->SpawnSavingGameDialog();
  };
  screens.spawnMainMenuSavingDialog = [] {
    if (UI::MainMenuTarget* menu = _gd.GetMainMenuTarget()) menu->SpawnSavingGameDialog();
  };
  screens.createBootScreenPane = [](ERFont* font) -> BootScreenPane* {
    return new GameHooksBootPane(font);
  };
  screens.createLogoTarget = [] { return new QvLTarget(); };
  screens.deleteLogoTarget = [](QvLTarget* target) { delete target; };
  screens.isLogoDone = [](QvLTarget* target) { return target->IsDone(); };
  screens.createMainMenuTarget = [] { return new (MainHeap()) UI::MainMenuTarget(); };
  screens.deleteMainMenuTarget = [](UI::MainMenuTarget* target) { delete target; };
  screens.mainMenuStartGameComplete = [](UI::MainMenuTarget* target, bool success) {
    target->OnStartGameComplete(success);
  };
  screens.createMemoryMenuTarget = [] { return new (MainHeap()) M2MTarget(); };
  screens.deleteMemoryMenuTarget = [](M2MTarget* target) { delete target; };
  screens.isMemoryMenuFinished = [](M2MTarget* target) {
    return target->GetWidgetState() == M2MTarget::WIDGET_FINISHED;
  };
  screens.playSimulatorSound = [](uint32_t soundId) { UISimulatorSupport::play_sound(soundId); };
  // The level's screens and the creation screens.
  screens.createHUDTarget = [] { return new (MainHeap()) HUDTarget(); };
  screens.deleteHUDTarget = [](HUDTarget* target) { delete target; };
  screens.notifyLotStart = [](HUDTarget* target) { target->NotifyLotStartOccured(); };
  screens.notifyLotEnd = [](HUDTarget* target) { target->NotifyLotEndOccured(); };
  screens.createKBXTarget = [] { return new (MainHeap()) KBXTarget(); };
  screens.deleteKBXTarget = [](KBXTarget* target) { delete target; };
  // Works as a one-shot request: the HUD's flag is raised elsewhere and consumed here.
  screens.startFireIfRequested = [](H2DTarget* target) {
    if (!target->GetStartFire()) return;
    // Lowered before the fire starts, so one request gives one fire even though this is called
    // again and again.
    target->SetStartFire(false);
    StartFire();
  };
  // The raising side of the same flag. This link is set directly on the simulator support and is
  // not part of the table, so it works before SetStateMachineScreens runs.
  UISimulatorSupport::FireMarshall::SetHudStartFire(
      [](H2DTarget* hud, bool on) { hud->SetStartFire(on); });
  screens.createCreateATukTarget = [](int32_t mode) {
    return new (MainHeap()) UI::CreateATukTarget(mode);
  };
  screens.createCreateAFamilyTarget = [] { return new (MainHeap()) UI::CreateAFamilyTarget(); };
  screens.loadCreateATukScreen = [](UI::CreateATukTarget* target) { target->LoadScreen(); };
  screens.loadCreateAFamilyMainScreen = [](UI::CreateAFamilyTarget* target) {
    target->LoadMainScreen();
  };
  screens.createATukToExit = [](UI::CreateATukTarget* target) { return target->ToExit(); };
  screens.createAFamilyToExit = [](UI::CreateAFamilyTarget* target) { return target->ToExit(); };
  screens.deleteCreateATukTarget = [](UI::CreateATukTarget* target) { delete target; };
  screens.deleteCreateAFamilyTarget = [](UI::CreateAFamilyTarget* target) { delete target; };
  // The family screen is drawn also when its own main screen is not loaded but a child screen is
  // open; testing only IsScreenLoaded would leave the child undrawn.
  screens.drawCreateAFamilyTarget = [](UI::CreateAFamilyTarget* target, ERC* rc) {
    if (target->IsScreenLoaded() || target->GetChildScreen() != nullptr) target->Draw(rc);
  };
  screens.drawCreateATukTarget = [](UI::CreateATukTarget* target, ERC* rc) {
    if (target->IsScreenLoaded()) target->Draw(rc);
  };
  // Hand the table over only when it is filled; an entry assigned to the local after this line
  // would not be part of what was passed.
  SetStateMachineScreens(screens);
}

namespace {
// These targets are owned here. Null means not built, which lets GameUiLoadIntroRequirements run
// again without making a second one and lets GameUiReset run twice.
UIRouter* s_router = nullptr;
UIQDTarget* s_qdTarget = nullptr;
UIDBTarget* s_uidbTarget = nullptr;
UIAUDIOTarget* s_audioTarget = nullptr;
UIAnalog* s_analogTarget = nullptr;
UIScreenManager* s_screenManager = nullptr;
G2DTarget* s_dialogTarget = nullptr;
TRCTarget* s_controllerMessages = nullptr;

// Builds the UI from the bottom up: the viewer, then the shared tables, then the targets that use
// them, and last the root movie. A repeated call keeps the targets that exist but asks the viewer
// to load the root movie again.
void GameUiLoadIntroRequirements() {
  if (!_gpKelViewer) {
    _gpKelViewer = new KelViewer();
    _gpKelViewer->Init(nullptr);
  }
  // The returned pointers are not needed; the calls are made so that the shared tables exist, in a
  // fixed order, before the first target is built.
  GetVariableCommandTable::Instance();
  SetVariableCommandTable::Instance();
  GetLocalizableCommandTable::Instance();
  UIUpdateTable::Instance();
  UIDrawTable::Instance();
  UI2D::Instance();
  UI3D::Instance();
  UIAUDIO::Instance();
  UIAMBIENT::Instance();
  UIDB::UIDBInit();
  if (!s_router) s_router = new UIRouter();
  if (!s_qdTarget) s_qdTarget = new UIQDTarget();
  if (!s_uidbTarget) s_uidbTarget = new UIDBTarget();
  if (!s_audioTarget) s_audioTarget = new UIAUDIOTarget();
  if (!s_analogTarget) s_analogTarget = new UIAnalog();
  if (!s_screenManager) s_screenManager = new UIScreenManager();
  if (!s_dialogTarget) s_dialogTarget = new G2DTarget();
  if (!s_controllerMessages) s_controllerMessages = new TRCTarget();
  // Loaded last, so that the command tables and the targets are there when the movie begins to ask
  // for variables and send commands.
  _gpKelViewer->Load("pvn7_root", true);
}

// Undoes the load in reverse: the targets first, from the last built to the first, then the shared
// tables, then the viewer. Deleting a table earlier would leave targets bound to something that is
// gone. Each pointer is set to null so that a later load builds a new target.
void GameUiReset() {
  delete s_controllerMessages;
  s_controllerMessages = nullptr;
  delete s_dialogTarget;
  s_dialogTarget = nullptr;
  // The message queue is bound to the shared tables that go below.
  UI::NewTrcTarget::Shutdown();
  delete s_screenManager;
  s_screenManager = nullptr;
  delete s_analogTarget;
  s_analogTarget = nullptr;
  delete s_audioTarget;
  s_audioTarget = nullptr;
  delete s_uidbTarget;
  s_uidbTarget = nullptr;
  delete s_qdTarget;
  s_qdTarget = nullptr;
  delete s_router;
  s_router = nullptr;
  // The cursor target is not among those built at load; the cursor callbacks reach it through
  // Instance. It still has to go before the shared tables do.
  CURTarget::Shutdown();
  UIDB::UIDBShutdown();
  UIAMBIENT::Shutdown();
  UIUserDrawCBTable::Shutdown();
  UIAUDIO::Shutdown();
  UI3D::Shutdown();
  UI2D::Shutdown();
  UIDrawTable::Shutdown();
  UIUpdateTable::Shutdown();
  SetVariableCommandTable::Shutdown();
  GetVariableCommandTable::Shutdown();
  // The viewer was the first thing built and goes last, after everything that could still call it.
  delete _gpKelViewer;
  _gpKelViewer = nullptr;
}
}  // namespace

// Fills the pie menu entries of the caller's table, which takes effect once the caller installs
// it. The cXObject hooks set here are static and work from the moment they are assigned.
void AddPieMenuHooks(GameUi* out) {
  GameUi& ui = *out;
  // The pie menu and the HUD as the interactors' cursor reads them.
  ui.pieMenuAvailable = [] {
    const InGameTarget* arbiter = _gd.GetInGameTarget();
    // The shared pointer is a copy, so the menu stays alive through this call even if the arbiter
    // lets go of it.
    const std::shared_ptr<UI::PieMenu> menu = arbiter != nullptr ? arbiter->GetPieMenu() : nullptr;
    // A generic dialog on screen takes the pie menu away even when the menu itself is ready.
    return menu != nullptr && menu->IsMenuAvailable() && !G2DTarget::IsG2DActiveNow();
  };
  // The cursor is free for the world only with both a HUD and an in-game arbiter, and while it is
  // neither over the HUD nor waiting for the HUD to return.
  ui.hudCursorFree = [] {
    const H2DTarget* hud = _gd.GetH2DTarget();
    return hud != nullptr && _gd.GetInGameTarget() != nullptr && !hud->IsCursorOverSuperHud() &&
           !hud->IsHudReturnPending();
  };
  // The player's pie-menu builder, and the arbiter's pie menu told of objects that leave the world.
  ui.makePlayerPiMenu = []() -> FlashPiMenu* { return new FlashPiMenu(); };
  // Answers false both when the player has no builder and when the builder makes no menu from the
  // list.
  ui.createObjectMenuFromObjList = [](TNodeList<cXObject*>& objects) {
    FlashPiMenu* builder = _gd.GetPlayerPiMenu();
    return builder != nullptr && builder->CreateObjectMenuFromObjList(objects);
  };
  ui.deletePlayerPiMenu = [](FlashPiMenu* builder) { delete builder; };
  cXObject::sWorldHooks.pieMenuRemoveObj = [](cXObject* object) {
    InGameTarget* arbiter = _gd.GetInGameTarget();
    if (std::shared_ptr<UI::PieMenu> menu = arbiter != nullptr ? arbiter->GetPieMenu() : nullptr)
      menu->NotifyRemoveObj(object);
  };
  // Clears the selection only if it is this very object, so a menu opened on another object keeps
  // its own. The object is compared by address and not read.
  cXObject::sWorldHooks.pieMenuForget = [](cXObject* object) {
    InGameTarget* arbiter = _gd.GetInGameTarget();
    std::shared_ptr<UI::PieMenu> menu = arbiter != nullptr ? arbiter->GetPieMenu() : nullptr;
    if (menu != nullptr && menu->GetSelectedObject() == object) menu->SetSelectedObject(nullptr);
  };
  cXObject::sWorldHooks.pieMenuClose = [] {
    InGameTarget* arbiter = _gd.GetInGameTarget();
    if (std::shared_ptr<UI::PieMenu> menu = arbiter != nullptr ? arbiter->GetPieMenu() : nullptr)
      menu->CloseMenu(false, false, true);
  };
}

// The objects' texts write their money, time and grade tokens in the UI's localized formats: money
// by the form the text asks for (the form is the money-string type), the hour of a local as a time
// of day on the hour, and a local's school grade alone. A grade the formats give no text for
// leaves its token as it stands.
static void InstallObjectTextFormats() {
  // Appends to the text being built, while the time and grade hooks below replace the contents of
  // their output.
  gUIStringHooks.moneyString = [](int amount, int form, StringBuffer2* out) {
    StackString2<256> text;
    GetMoneyString(amount, text, MoneyStringType(form));
    out->append(text.c_str());
  };
  // Answers true for every value, so unlike a grade a time token is never left standing. The
  // second argument is the minutes: 17 is formatted as 17 hours and 0 minutes.
  gUIStringHooks.timeString = [](int value, BString2* out) {
    StackString2<256> text;
    GetTimeString(value, 0, nullptr, text);
    *out = text.c_str();
    return true;
  };
  gUIStringHooks.gradeString = [](int value, BString2* out) {
    StackString2<256> text;
    GetGradeString(text, value, kGradeAlone);
    // Checked before the output is written, so a refused grade leaves the caller's string as it
    // was.
    if (text.c_str()[0] == 0) return false;
    *out = text.c_str();
    return true;
  };
}

// The arbiter's upper-left action panel; empty without an in-game screen.
static std::shared_ptr<UI::UpperLeftTarget> GameUiActionPanel() {
  // Returns a shared pointer by value, which keeps the panel alive for as long as the caller uses
  // it, even if the arbiter drops it meanwhile.
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  return arbiter != nullptr ? arbiter->GetAction() : nullptr;
}

// Installs every link from the game to the UI that is not a state machine screen. It only stores
// functions and builds no targets; that waits until the game calls loadIntroRequirements.
void InstallGameUi() {
  InstallCursorUi();
  InstallShellRecipeLinks();
  InstallObjectTextFormats();
  // The quick-data texts' keyboard tokens read the on-screen keyboard's current text.
  UIQDTarget::SetKeyboardEntrySource(&K2YTarget::GetCurrentEntry);
  // The streaming region's wait for a lot's data shows the loading clock.
  GetStreamingServices().showLoadingClock = &UISimulatorSupport::show_loading_clock;
  // The picture-in-picture inset shows only while the HUD does.
  EPictureInPicture::s_links.hudVisible = [] {
    const H2DTarget* hud = _gd.GetH2DTarget();
    return hud != nullptr && hud->ShouldH2DBeVisible();
  };
  // Starts from a blank table, so an entry not assigned before SetGameUi keeps the default that
  // GameUi gives it.
  GameUi ui;
  ui.loadIntroRequirements = GameUiLoadIntroRequirements;
  ui.reset = GameUiReset;
  // The viewer is missing before the load and after a reset, so the viewer entries test for it and
  // drop the request.
  ui.addUpToQue = [](int controller) {
    if (_gpKelViewer) _gpKelViewer->AddUpToQue(controller);
  };
  ui.addDownToQue = [](int controller) {
    if (_gpKelViewer) _gpKelViewer->AddDownToQue(controller);
  };
  // A viewer alone is not enough: the movie must also be loaded, or there is no function to call.
  // Such a call is dropped and not queued.
  ui.callFunction = [](const char* function, const char* path, int count, const char** args) {
    if (_gpKelViewer && _gpKelViewer->IsLoaded()) {
      _gpKelViewer->NewCallFunction2(function, nullptr, path, count, args);
    }
  };
  ui.hasUpperLeftPanel = [] { return GameUiActionPanel() != nullptr; };
  ui.showRelation = [](bool show, Neighbor* other, bool delayed) {
    if (std::shared_ptr<UI::UpperLeftTarget> panel = GameUiActionPanel())
      panel->ShowRelation(show, other, delayed);
  };
  ui.notifyRelationChanged = [] {
    if (std::shared_ptr<UI::UpperLeftTarget> panel = GameUiActionPanel())
      panel->NotifyRelationChanged();
  };
  ui.setActionShaderId = [](unsigned shader) {
    if (std::shared_ptr<UI::UpperLeftTarget> panel = GameUiActionPanel())
      panel->SetActionShaderId(shader);
  };
  ui.installGlobalImage = [](const char* name, unsigned texture) {
    UI2D::Instance()->InstallEntry(name, texture, "GlobalShaders", 0);
  };
  ui.setUIDBInt = [](const char* name, int value) { UIDB::UIDBSetInt(name, value); };
  ui.uidbGetInt = &UIDB::UIDBGetInt;
  ui.setUIDBString = [](const char* name, const unsigned short* text) {
    UIDB::UIDBSetString(name, text);
  };
  // The controller is read before the update, so the movies act on this frame's input and not on
  // that of the frame before.
  ui.updateViewer = [] {
    if (!_gpKelViewer) return;
    _gpKelViewer->NewReadController(0, false, 0, true);
    _gpKelViewer->UpdateAll();
  };
  ui.drawViewer = [](ERC* rc) {
    if (_gpKelViewer) _gpKelViewer->Draw(rc);
  };
  ui.setUnmappedControllerRead = [](int setting) {
    if (_gpKelViewer) _gpKelViewer->SetUnmappedControllerRead(setting);
  };
  ui.allowControllerReading = [](bool allow) {
    if (_gpKelViewer) _gpKelViewer->AllowControllerReading(allow);
  };
  ui.setUseButtonFilters = [](bool use) {
    if (_gpKelViewer) _gpKelViewer->SetUseButtonFilters(use);
  };
  ui.updateAudio = [] {
    UIAUDIO::Instance()->Update();
    UIAMBIENT::Instance()->Update();
  };
  ui.homeButtonUpdateDraw = [](bool pressed) { _wiiHomeButton.UpdateDraw(pressed); };
  ui.homeButtonPostFrameUpdate = [](bool pressed) { _wiiHomeButton.PostFrameUpdate(pressed); };
  // The button starts out disabled and stays so until something enables it, such as the state
  // machine's enableHomeButton entry.
  ui.initHomeButton = [] {
    _wiiHomeButton.Init();
    _wiiHomeButton.Disable(0, 200);
  };
  ui.startButtonImages = &UIButtonImages::Startup;
  ui.setLanguage = &LanguageSel::SetLanguage;
  ui.loadLoadingScreenResources = &CLoadingScreen::LoadResources;
  ui.showDefaultTutorialWindow = &ShowUIDefaultTutorialWindow;
  // On false the destination is left untouched, so the caller must not read it without checking
  // the answer.
  ui.tripDestination = [](EVec3* destination) {
    InGameTarget* arbiter = _gd.GetInGameTarget();
    if (arbiter == nullptr) return false;
    *destination = arbiter->GetQueltResult().position;
    return true;
  };
  // The family screen is asked first and wins if both creation screens exist; 0 means that neither
  // is up.
  ui.creationGenderFlags = []() -> uint32_t {
    if (const UI::CreateAFamilyTarget* family = _gd.GetCreateAFamilyTarget())
      return family->GetTargetTukGenderFlags();
    if (const UI::CreateATukTarget* person = _gd.GetCreateATukTarget()) return person->GetGenderFlags();
    return 0;
  };
  ui.setCursorHighlight = [](bool highlight) {
    CURTarget::Instance()->SetCursorHighlight(highlight);
  };
  ui.setCursorPosition = [](int x, int y) { CURTarget::Instance()->SetPosition(x, y); };
  ui.setCursorAlpha = [](int percent) { CURTarget::Instance()->SetCursorAlpha(percent); };
  ui.setCursorAlphaLow = [] { CURTarget::Instance()->SetCursorAlpha_Low(); };
  ui.setCursorAlphaMax = [] { CURTarget::Instance()->SetCursorAlpha_Max(); };
  // The HUD controller's operations the behaviour trees reach.
  ui.hudPresent = [] { return _gd.GetHUDTarget() != nullptr; };
  // False covers both a missing HUD and a request the HUD refused; the HUD entries that follow
  // work the same way.
  ui.requestHUD = [](short mode, short subMode, short value) {
    HUDTarget* hud = _gd.GetHUDTarget();
    return hud != nullptr && hud->RequestHUD(mode, subMode, value);
  };
  ui.addHUDControl = [](short control, short hud, short* added) {
    HUDTarget* target = _gd.GetHUDTarget();
    return target != nullptr && target->AddHUDControl(control, hud, added);
  };
  ui.removeHUDControl = [](short hud, short control) {
    HUDTarget* target = _gd.GetHUDTarget();
    return target != nullptr && target->RemoveHUDControl(hud, control);
  };
  ui.applyMotiveCurveArray = [](unsigned resource, short count) {
    HUDTarget* hud = _gd.GetHUDTarget();
    return hud != nullptr && hud->ApplyMotiveCurveArray(resource, count);
  };
  ui.manageHUD = [](short value, short kind, short player) {
    HUDTarget* hud = _gd.GetHUDTarget();
    // The && binds tighter than the conditional, so this reads as (hud exists and ManageHUD
    // succeeds) ? 1 : 0.
    return hud != nullptr && hud->ManageHUD(value, kind, player) ? 1 : 0;
  };
  ui.hudInMode = [] {
    const HUDTarget* hud = _gd.GetHUDTarget();
    // The mode is narrowed to yes or no: any mode other than 0 counts as being in a mode.
    return hud != nullptr && hud->GetHUDMode();
  };
  ui.hudTransitionTarget = [] {
    const HUDTarget* hud = _gd.GetHUDTarget();
    // The 0 given without a HUD cannot be told from a transition target whose value is 0;
    // hudPresent tells the two apart.
    return hud != nullptr ? int(hud->GetHudTransitionTarget()) : 0;
  };
  // An object's behaviour that ends the game sends the HUD back to the main menu.
  cXObject::sPresentationHooks.gotoMainMenu = [] {
    if (HUDTarget* hud = _gd.GetHUDTarget()) hud->GotoMainMenu();
  };
  // The arbiter's screens that behaviour trees open, and the result a screen leaves for them.
  ui.createInGameTarget = [](int target) {
    InGameTarget* arbiter = _gd.GetInGameTarget();
    return arbiter != nullptr && arbiter->CreateTarget(target);
  };
  // The custom-UI primitive's person picker: the filter, its value, no skill, and whether the
  // selected Tuk is listed too.
  ui.createTukPickerTarget = [](int filter, int value, int skill, bool includeSelf) {
    InGameTarget* arbiter = _gd.GetInGameTarget();
    return arbiter != nullptr && arbiter->CreateTukPickerTarget(filter, value, skill, includeSelf);
  };
  ui.startShopping = [](int shop, short stackObject) {
    InGameTarget* arbiter = _gd.GetInGameTarget();
    // The cast keeps the bits of the number, so a shop of -1 would reach the arbiter as
    // 4294967295.
    return arbiter != nullptr && arbiter->StartShopping(uint32_t(shop), stackObject);
  };
  ui.inGameResult = [](short* first, short* second, bool* flag) {
    InGameTarget* arbiter = _gd.GetInGameTarget();
    // The three outputs are not written in this case, so the caller has to set them to sensible
    // values beforehand.
    if (arbiter == nullptr) return;
    const InGameTarget::stQueltResult& result = arbiter->GetQueltResult();
    *first = result.first;
    *second = result.second;
    *flag = result.complete;
  };
  // The game's yes/no questions and the end-of-game credits.
  ui.spawnYesNoDialog = [](const char* textKey, const char* secondTextKey, int flag,
                           void (*answer)(void*, int), void* context) {
    // Static because the dialog calls back into the record long after this function has returned.
    // There is one record, so a second question asked while the first is up replaces its texts,
    // answer function and context.
    static GameYesNoDialog dialog;
    dialog.Spawn(textKey, secondTextKey, flag, answer, context);
  };
  ui.startEndGameCredits = [] {
    // Static so that the manager is still there after this callback returns; it is built on the
    // first use and reused afterwards.
    static EndGameCreditsManager credits;
    credits.StartCredits();
  };
  // The opportunity offer of the selected Tuk's opportunities.
  ui.spawnOpportunity = [](uint32_t icon, const unsigned short* name,
                           const unsigned short* description, void (*answer)(void*, int),
                           void* context) {
    InGameTarget* arbiter = _gd.GetInGameTarget();
    return arbiter != nullptr &&
           arbiter->SpawnOpportunity(icon, name, description, answer, context);
  };
  // The work day's career action screen.
  ui.hasCareerActionScreen = [] { return _gd.GetInGameTarget() != nullptr; };
  ui.startCareerAction = [](GameFlowService::CareerActionAnswers* answers, short careerId,
                            short level, bool partTime) {
    InGameTarget* arbiter = _gd.GetInGameTarget();
    return arbiter != nullptr && arbiter->StartCareerAction(answers, careerId, level, partTime);
  };
  // Notices are passed on only while the career screen exists. They are not stored, so a screen
  // opened later does not hear of them.
  ui.notifyCareerAction = [](int notice) {
    InGameTarget* arbiter = _gd.GetInGameTarget();
    UI::CareerActionTarget* screen = arbiter != nullptr ? arbiter->GetCareerAction() : nullptr;
    if (screen == nullptr) return;
    switch (notice) {
      case GameFlowService::kCareerInDetention: screen->NotifyInDetention(); break;
      case GameFlowService::kCareerWorkDayOver: screen->NotifyWorkdayIsOver(); break;
      case GameFlowService::kCareerActionUnlocked: screen->NotifyActionUnlocked(); break;
      case GameFlowService::kCareerActionCompleted: screen->NotifyActionCompleted(); break;
      // An unknown notice is ignored, so a new kind has no effect until it gets a case here.
      default: break;
    }
  };
  ui.offerCareerAction = [](short index) {
    InGameTarget* arbiter = _gd.GetInGameTarget();
    UI::CareerActionTarget* screen = arbiter != nullptr ? arbiter->GetCareerAction() : nullptr;
    // Negative indices are refused before the cast below, which would turn -1 into 4294967295.
    // True means only that the offer reached a screen, not that the screen accepted it.
    if (screen == nullptr || index < 0) return false;
    screen->OnActionAccept(unsigned(index), false);
    return true;
  };
  // The jobs a Tuk is offered, on the career selection.
  Simulation::Careers::CareerManager::sSpawnCareerSelection =
      [](Simulation::Careers::CareerManager* manager,
         const Simulation::Careers::CareerManager::CareerLevels& fullTime,
         const Simulation::Careers::CareerManager::CareerLevels& partTime) {
        InGameTarget* arbiter = _gd.GetInGameTarget();
        // The manager's own neighbor is added to the call, so that the selection knows whose jobs
        // it shows. False means that no selection was opened.
        return arbiter != nullptr &&
               arbiter->SpawnCareerSelection(manager, fullTime, partTime, manager->GetNeighbor());
      };
  // A Tuk switch closes the in-game screens but the person switcher.
  ui.resetInGameTargetsExcept = [](int keep) {
    if (InGameTarget* arbiter = _gd.GetInGameTarget()) arbiter->ResetAllExcept(keep);
  };
  // Must run before SetGameUi, since it writes the pie menu entries into the local table.
  AddPieMenuHooks(&ui);
  // Read, extend and write back: the household services may already hold entries from elsewhere,
  // and starting from a blank table would lose them.
  HouseholdServices household = GetHouseholdServices();
  AddLiveModeHooks(&household);
  SetHouseholdServices(&household);
  ui.setupDefaultUIData = &SerializeUIGameData::SetupDefaultUIData;
  ui.registerUIDataSections = &SerializeUIGameData::Register;
  // From here on the game sees the whole table; the entries above have to be assigned before this
  // call.
  SetGameUi(ui);
  // The same read, extend and write back as for the household: only playUISound is replaced and
  // the other sound entries are kept.
  GameSound sound = GetGameSound();
  sound.playUISound = [](uint32_t soundId) { UIAUDIO::Instance()->PlaySound(soundId); };
  SetGameSound(sound);
  SetUIMessageQueueService(&UI::NewTrcTarget::Service());
}
