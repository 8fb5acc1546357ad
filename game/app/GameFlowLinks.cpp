#include "game/app/GameFlowLinks.h"

#include <cmath>

#include "game/ruq/RuqDescriptionService.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/model/CharacterImageMaker.h"
#include "game/ruq/model/TukModelPVN6.h"

#include "game/statemachine/ELiveMode.h"

#include "engine/graphics/EGraphics.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/EVibrate.h"
#include "game/animation/IBaseETuk.h"
#include "game/animation/SAnimator2.h"
#include "game/app/ECheats.h"
#include "game/app/ETuksDataManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/GameEffectsManager.h"
#include "game/app/GameSound.h"
#include "game/app/GameUi.h"
#include "game/app/HoodManager.h"
#include "game/app/OptionsRecon.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/SharedOptionsManager.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/files/UnlockManager.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/world/ESpriteRender.h"
#include "game/world/ESpriteRenderMan.h"
#include "game/world/FrameEffectNotes.h"
#include "game/world/NPCMgr.h"
#include "game/level/lots/LotsServices.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/ELiveMode.h"
#include "game/statemachine/InteractorService.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineFlow.h"
#include "engine/graphics/EQuadTree.h"
#include "game/level/ERLevel.h"
#include "game/simulator/routing/WallRenderServices.h"
#include "game/world/CameraWallFade.h"
#include "game/world/CollisionMap.h"
#include "game/world/EIWallPart.h"
#include "game/world/EHouse.h"
#include "game/app/ETuksApp.h"
#include "game/level/streaming/StreamerMgr.h"
#include "game/level/streaming/StreamingServices.h"
#include "game/level/streaming/ViewableRegionMgr.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/world/EIFloor.h"
#include "game/world/ERoom.h"
#include "game/world/TilePatterns.h"
#include "game/world/EPictureInPicture.h"
#include "game/world/ETuksCam.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/world/instances/EIObjectMan.h"
#include "game/world/instances/ETuk.h"
#include "game/world/instances/ETukShadow.h"
#include "game/world/instances/ITuksObjectModelKinds.h"

void GameFlowLinks::StartingLoad(int mode) { LoadingScreenStateMachine::StartingLoad(mode); }

bool GameFlowLinks::LoadInProgress() { return LoadingScreenStateMachine::LoadInProgress(); }

bool GameFlowLinks::IsIrisTransitionInComplete() {
  LoadingScreenStateMachine* machine = LoadingScreenStateMachine::GetSingleton();
  return machine != nullptr && machine->IsIrisTransitionInComplete();
}

void GameFlowLinks::LoadFinishing() { LoadingScreenStateMachine::LoadFinishing(); }

void GameFlowLinks::ClearIntroCameraCountdown() {
  if (ELiveMode* live = _gd.GetLiveMode()) live->SetIntroTimer(0.0f);
}

void GameFlowLinks::SetFlowRequest(int request) {
  StateMachineFlow::SetFlowRequest(static_cast<StateMachineFlow::eGameState>(request));
}

bool GameFlowLinks::IsBuildBuyMode() { return _gd.IsBuildBuyMode(); }
bool GameFlowLinks::IsAuthorMode() { return _gd.IsAuthorMode(); }
int GameFlowLinks::GetSelectedFamilyNumber() { return _gd.GetSelectedFamily(); }
void GameFlowLinks::SetInitialTukSelection(int32_t id) { _gd.SetInitialTukSelection(id); }
int32_t GameFlowLinks::GetInitialTukSelection() { return _gd.GetInitialTukSelection(); }
void GameFlowLinks::SetQuitToMainMenu() { _gd.SetQuitToMainMenu(1); }
void GameFlowLinks::SetPauseMenuLockout(bool on) { _globals.SetPauseMenuLockout(on); }

void GameFlowLinks::ToggleFireCodeOverride() {
  _globals.SetFireCodeOverride(!_globals.IsFireCodeOverridden());
}

int32_t GameFlowLinks::GetGameTimeSeconds() { return GameTime::Now().GetSecondsSinceEpoch(); }

void GameFlowLinks::SetUIDBInt(const char* name, int value) {
  if (GetGameUi().setUIDBInt != nullptr) GetGameUi().setUIDBInt(name, value);
}

cXObject* GameFlowLinks::GetSelectedPerson() { return _globals.GetSelectedPerson(); }

short GameFlowLinks::GetSelectedNeighborID() {
  cXPerson* person = _globals.GetSelectedPerson();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return record != nullptr ? record->GetID() : 0;
}

void GameFlowLinks::AdvanceSelectedPerson() { _globals.AdvanceSelectedPerson(); }
void GameFlowLinks::ReverseSelectedPerson() { _globals.ReverseSelectedPerson(); }

bool GameFlowLinks::HasUpperLeftPanel() {
  return GetGameUi().hasUpperLeftPanel != nullptr && GetGameUi().hasUpperLeftPanel();
}

void GameFlowLinks::ShowRelation(int mode, cXObject* person, int flag) {
  if (GetGameUi().showRelation == nullptr) return;
  GetGameUi().showRelation(mode != 0, person != nullptr ? person->GetNeighbor() : nullptr,
                           flag != 0);
}

void GameFlowLinks::NotifyRelationChanged() {
  if (GetGameUi().notifyRelationChanged != nullptr) GetGameUi().notifyRelationChanged();
}

void GameFlowLinks::SetActionShaderId(uint32_t shader) {
  if (GetGameUi().setActionShaderId != nullptr) GetGameUi().setActionShaderId(shader);
}

bool GameFlowLinks::HasInGameScreen() { return GetGameUi().spawnOpportunity != nullptr; }

bool GameFlowLinks::SpawnOpportunity(uint32_t icon, const unsigned short* name,
                                     const unsigned short* description,
                                     void (*answer)(void*, int), void* context) {
  return GetGameUi().spawnOpportunity != nullptr &&
         GetGameUi().spawnOpportunity(icon, name, description, answer, context);
}

bool GameFlowLinks::HasCareerActionScreen() {
  return GetGameUi().hasCareerActionScreen != nullptr && GetGameUi().hasCareerActionScreen();
}

bool GameFlowLinks::StartCareerAction(CareerActionAnswers* answers, short careerId, short level,
                                      bool partTime) {
  return GetGameUi().startCareerAction != nullptr &&
         GetGameUi().startCareerAction(answers, careerId, level, partTime);
}

void GameFlowLinks::NotifyCareerAction(int notice) {
  if (GetGameUi().notifyCareerAction != nullptr) GetGameUi().notifyCareerAction(notice);
}

bool GameFlowLinks::OfferCareerAction(short index) {
  return GetGameUi().offerCareerAction != nullptr && GetGameUi().offerCareerAction(index);
}

void GameFlowLinks::PlayUISound(uint32_t soundId) {
  if (GetGameSound().playUISound != nullptr) GetGameSound().playUISound(soundId);
}

void GameFlowLinks::SpawnYesNoDialog(const char* textKey, const char* secondTextKey, int flag,
                                     void (*answer)(void* context, int selection), void* context) {
  if (GetGameUi().spawnYesNoDialog != nullptr)
    GetGameUi().spawnYesNoDialog(textKey, secondTextKey, flag, answer, context);
}

void GameFlowLinks::StartEndGameCredits() {
  if (GetGameUi().startEndGameCredits != nullptr) GetGameUi().startEndGameCredits();
}

// A sting plays once as music, then the music takes the options' volume again.
void GameFlowLinks::PlaySting(const char* name) {
  if (_pActualAudio == nullptr || name == nullptr) return;
  _pActualAudio->PlayMusic(EPMDesc(name, false));
  const OptionsRecon* options = _globals.GetOptions();
  _pActualAudio->SetMusicVolume(float(options != nullptr ? options->GetMusicVolume() : 100) /
                                100.0f);
}

void GameFlowLinks::ToggleNpcDrawTextInfo() { NPCMgr::ToggleDrawTextInfo(); }

void GameFlowLinks::ToggleNpcDrawRouteInfo() { NPCMgr::ToggleDrawRouteInfo(); }

EVec3 GameFlowLinks::GetTripDestination() {
  EVec3 destination(0.0f, 0.0f, 0.0f);
  if (GetGameUi().tripDestination == nullptr || !GetGameUi().tripDestination(&destination))
    return EVec3(0.0f, 0.0f, 0.0f);
  return destination;
}

void GameFlowLinks::ShowTutorialText(const unsigned short* text) {
  if (GetGameUi().showDefaultTutorialWindow != nullptr) GetGameUi().showDefaultTutorialWindow(text);
}

bool GameFlowLinks::HaveInteractionWithBabyInArms(cXObject* person, cXObject* target) {
  return person != nullptr && person->IsPerson() &&
         EGlobal::HaveInteractionWithBabyInArms(static_cast<cXPerson*>(person), target);
}

bool GameFlowLinks::IsInteractionValidWithBabyInArms(cXObject* person, cXObject* target) {
  return person != nullptr && person->IsPerson() &&
         EGlobal::IsInteractionValidWithBabyInArms(static_cast<cXPerson*>(person), target);
}

bool GameFlowLinks::CollectInteractionsForObject(cXObject* object, InteractionList& list,
                                                 int limit) {
  _globals.CollectInteractionsForObject(object, list, limit);
  return true;
}

bool GameFlowLinks::SwitchPerson(cXObject* person) {
  if (person == nullptr || !person->IsPerson()) return false;
  _globals.SwitchPerson(static_cast<cXPerson*>(person));
  return true;
}

void GameFlowLinks::SetSelectedPerson(cXObject* person) {
  if (person == nullptr) {
    _globals.SetSelectedPerson(nullptr);
  } else if (auto* tuk = dynamic_cast<cXPerson*>(person)) {
    _globals.SetSelectedPerson(tuk);
  }
}

void GameFlowLinks::CenterCameraOnSelectedTuk() {
  if (ETuksCam* camera = _gd.GetPlayerCamera()) camera->CenterOnSelectedTuk();
}

bool GameFlowLinks::IsCameraDirectorInControl() {
  CameraDirector* director = _globals.GetCameraDirector();
  if (director == nullptr) director = CameraDirector::GetInstance();
  return director->IsInControl();
}

bool GameFlowLinks::HasHudTarget() {
  const GameUi& ui = GetGameUi();
  return ui.hudPresent != nullptr && ui.hudPresent();
}

bool GameFlowLinks::HasPlayerInteractor() {
  const InteractorService& service = GetInteractorService();
  return service.hasPlayerInteractor != nullptr && service.hasPlayerInteractor(0);
}

void GameFlowLinks::StopObjectActionMenu() {
  if (const auto stop = GetInteractorService().stopObjectActionMenu) stop(0);
}

// The person's tree opens the menu on the object and keeps it as the person's open menu.
void GameFlowLinks::ExecuteObjectActionMenu(cXObject* object) {
  if (const auto execute = GetInteractorService().executeObjectActionMenu) execute(0, object, true);
}

bool GameFlowLinks::IsPlayerInteractorAutonomous() {
  const PresentationHooks& hooks = cXObject::sPresentationHooks;
  return hooks.directInteractor != nullptr &&
         hooks.directInteractor(0) == PresentationHooks::kDirectAutonomous;
}

int GameFlowLinks::GetHudTransitionTarget() {
  const GameUi& ui = GetGameUi();
  return ui.hudTransitionTarget != nullptr ? ui.hudTransitionTarget() : 0;
}

bool GameFlowLinks::RequestHUD(int type, int jobLevel, int flags) {
  const GameUi& ui = GetGameUi();
  return ui.requestHUD != nullptr &&
         ui.requestHUD(static_cast<short>(type), static_cast<short>(jobLevel),
                       static_cast<short>(flags));
}

bool GameFlowLinks::AddHUDControl(int controlType, int hud, short* control) {
  const GameUi& ui = GetGameUi();
  return ui.addHUDControl != nullptr &&
         ui.addHUDControl(static_cast<short>(controlType), static_cast<short>(hud), control);
}

bool GameFlowLinks::RemoveHUDControl(int hud, int control) {
  const GameUi& ui = GetGameUi();
  return ui.removeHUDControl != nullptr &&
         ui.removeHUDControl(static_cast<short>(hud), static_cast<short>(control));
}

bool GameFlowLinks::ApplyMotiveCurveArray(uint32_t behaviourNamespace, short curve) {
  const GameUi& ui = GetGameUi();
  return ui.applyMotiveCurveArray != nullptr &&
         ui.applyMotiveCurveArray(behaviourNamespace, curve);
}

int GameFlowLinks::ManageHUD(int hud, int operation, int player) {
  const GameUi& ui = GetGameUi();
  if (ui.manageHUD == nullptr) return 0;
  return ui.manageHUD(static_cast<short>(hud), static_cast<short>(operation),
                      static_cast<short>(player));
}

bool GameFlowLinks::CreateTukPickerTarget(int filter, int skill, int flags, bool checkBoxA) {
  const GameUi& ui = GetGameUi();
  return ui.createTukPickerTarget != nullptr &&
         ui.createTukPickerTarget(filter, skill, flags, checkBoxA);
}

bool GameFlowLinks::LaunchRuqInGame(int mode, cXObject* person) {
  const GameUi& ui = GetGameUi();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return ui.launchRuqInGame != nullptr && ui.launchRuqInGame(mode, record);
}

bool GameFlowLinks::CreateTownView(int mode, int first, int second) {
  const GameUi& ui = GetGameUi();
  return ui.createTownView != nullptr && ui.createTownView(mode, first, second);
}

bool GameFlowLinks::StartShopping(int shop, short stackObject) {
  const GameUi& ui = GetGameUi();
  return ui.startShopping != nullptr && ui.startShopping(shop, stackObject);
}

bool GameFlowLinks::CreateInGameTarget(int target) {
  const GameUi& ui = GetGameUi();
  return ui.createInGameTarget != nullptr && ui.createInGameTarget(target);
}

GameFlowService::InGameResult GameFlowLinks::GetInGameResult() {
  InGameResult result;
  const GameUi& ui = GetGameUi();
  if (ui.inGameResult != nullptr) ui.inGameResult(&result.first, &result.second, &result.flag);
  return result;
}

void GameFlowLinks::SetNeighborToBeNamed(short recordID) {
  const GameUi& ui = GetGameUi();
  if (ui.setNeighborToBeNamed == nullptr) return;
  Neighborhood* hood = GetNeighborhood();
  ui.setNeighborToBeNamed(hood != nullptr ? hood->FindNeighborByID(recordID) : nullptr);
}

bool GameFlowLinks::GotoXamMode(int mode, int lot, int extra) {
  return _gd.GotoXamMode(mode, lot, extra);
}

bool GameFlowLinks::CustomUiMode(int kind) { return _gd.CustomUiMode(kind); }

bool GameFlowLinks::IsPrimaryTuk(cXObject* person, int player) {
  if (player != 0 && player != -1) return false;
  const Neighbor* primary = _gd.GetPlayer().GetPrimaryNeighbor();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return primary != nullptr && record != nullptr && primary->GetID() == record->GetID();
}

short GameFlowLinks::GetPrimaryNeighborID() {
  const Neighbor* primary = _gd.GetPlayer().GetPrimaryNeighbor();
  return primary != nullptr ? primary->GetID() : 0;
}

int GameFlowLinks::GetTransitionType() { return _globals.GetTransitionType(); }

short GameFlowLinks::GetTransitioningNeighborID() {
  return _globals.GetTransitioningNeighborID();
}

void GameFlowLinks::SetTransitionType(int type) { _globals.SetTransitionType(type); }

void GameFlowLinks::SetPreviousLot(int lot) { _globals.SetPreviousLot(lot); }

void InstallGameFlowLinks() {
  InstallObjectInstanceHooks();
  // A counter with a sink shows the cut-out model of the game-wide counter-model table.
  ITuksCounterTopObject::s_counterModels = [](int* count) {
    return _globals.GetCounterModelTable(count);
  };
  CollisionMap::InstallHooks();
  // The person render instances reach the person data manager, the graphics, the selection and
  // the clock through the game.
  ETuk::Services& tuks = ETuk::GetServices();
  tuks.queueCommand = [](IBaseETuk* tuk, unsigned int command) { _tuksdataman.QueueCommand(tuk, command); };
  tuks.flushCommands = [] { _tuksdataman.FlushCommands(); };
  tuks.flushGraphics = [] {
    if (_pGfx != nullptr) _pGfx->Flush();
  };
  tuks.selectedPerson = [] { return _globals.GetSelectedPerson(); };
  tuks.gameTime = [] { return uint32_t(GameTime::Now().GetSecondsSinceEpoch()); };
  TukCache::s_deleteModel = [](TukModelPVN6* model) { delete model; };
  tuks.tukCache = [] {
    Neighborhood* hood = GetNeighborhood();
    return hood != nullptr ? hood->GetTukCache() : nullptr;
  };
  // The shadow map's focus: the player's camera and the selected person's render instance.
  ERLevel::GetDrawServices().shadowFocus = [](ShadowFocus* focus) {
    ETuksCam* camera = _gd.GetPlayerCamera();
    cXPerson* person = _globals.GetSelectedPerson();
    auto* tuk = person != nullptr ? static_cast<ETuk*>(person->GetETukPerson()) : nullptr;
    if (camera == nullptr || tuk == nullptr) return false;
    focus->camera = camera->GetWin();
    focus->person = tuk;
    focus->caster = tuk->GetTukShadow();
    focus->zoomRatio = camera->GetActualZoomRatio();
    return true;
  };
  tuks.inPlayedFamily = [](cXPerson* person) {
    const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
    const Family* family = record != nullptr ? record->GetFamily() : nullptr;
    return family != nullptr && family->GetNumber() == int(_gd.GetSelectedFamily());
  };
  static GameFlowLinks s_links;
  SetGameFlowService(&s_links);
  // A ghost or a death in the household unlocks its feature in the unlock manager, which the
  // shared options file keeps; the screens' own answers, when installed, stay as they are.
  LifeEventScreens lifeEvents = GetLifeEventScreens();
  if (lifeEvents.unlockFeature == nullptr)
    lifeEvents.unlockFeature = [](const char* name) {
      GetUnlockManager()->UnlockFeature(name, false);
    };
  SetLifeEventScreens(&lifeEvents);
  // The animators' rumble notes reach the game's rumble (player 0's controller), when the options
  // allow it.
  AnimatorServices& animators = SAnimator2::Services();
  animators.vibrateAll = [](int controller, float one, float two, float timeOne, float timeTwo) {
    if (EVibrate* rumble = _globals.GetVibrate())
      rumble->VibrateAll(static_cast<uint8_t>(controller), one, two, timeOne, timeTwo);
  };
  animators.flushCommands = [] { _tuksdataman.FlushCommands(); };
  animators.rumbleEnabled = [] {
    const OptionsRecon* options = _globals.GetOptions();
    return options != nullptr && options->GetRumble();
  };
  // The windows in which a person's pose is worth computing: the game camera's and, while it is
  // shown, the picture-in-picture view's.
  animators.gameWindow = [] { return _globals.GetWin(); };
  animators.pipWindow = []() -> E3DWindow* {
    EPictureInPicture* pip = _globals.GetPictureInPicture();
    return pip != nullptr && pip->IsPipActive() ? pip->GetWin() : nullptr;
  };
  // Costumes (work uniforms, sleepwear) are the description's own change.
  animators.changeToCostume = [](RuqTukDescription& description, const char* costume) {
    return description.ChangeToCostume(costume);
  };
  // Placement asks the game-wide state about objects that keep zero-extent objects off their tile
  // and whether placement is free of its limits.
  cXObject::sWorldHooks.zeroExtentOverride = [](const CTilePt& tile, const cXObject* except) {
    return _globals.CheckForZeroExtentOverride(tile, except);
  };
  cXObject::sWorldHooks.freePlacement = [] {
    return _globals.GetCheatRecord().can_place_without_restriction;
  };
  // The frame-effect notes of the selected person's animation go to the director's frame effects.
  cXObject::sPresentationHooks.frameEffectNote = [](const EAnimNote& note) {
    CameraDirector* director = _globals.GetCameraDirector();
    HandleFrameEffectNote(note, director != nullptr ? director->GetFrameEffectsManager() : nullptr);
  };
  cXObject::sPresentationHooks.passiveInfluenceDisabled = [] {
    const ZEMCheats& cheats = _globals.GetCheatRecord();
    return cheats.disable_passive_influence || cheats.disable_PI_AllButMFJH;
  };
  cXObject::sWorldHooks.cursorTile = [](FTilePt* point) {
    if (!_globals.HasPlayerCursor()) return false;
    _globals.GetCursorPosAsFtile(point);
    return true;
  };
  cXObject::sPresentationHooks.allocSpriteRenderer = [](cXObject* object) {
    _globals.AllocSpriteRenderer(object);
  };
  cXObject::sPresentationHooks.freeSpriteRenderer = [](cXObject* object) {
    _globals.FreeSpriteRenderer(object);
  };
  cXObject::sPresentationHooks.updateSpriteRenderer = [](SpriteSlot* slot) {
    _globals.UpdateSpriteRenderer(slot);
  };
  cXObject::sPresentationHooks.removeMarkedSprites = [] {
    if (ESpriteRenderMan* sprites = _globals.GetSpriteRenderMan()) sprites->RemoveMarkedSprites();
  };
  // The sprites over the objects take their shaders and placements from the game-wide table.
  ESpriteRender::s_spriteTable = [](uint32_t id) { return _globals.ConvertSpriteIdToResId(id); };
  // The objects ask the game's debug options by name: a true/false option of the registry.
  cXObject::sPresentationHooks.debugOption = [](const char* name) {
    const ECheats* cheats = _globals.GetCheats();
    const ECheatLookup* row = cheats != nullptr ? cheats->FindByName(name) : nullptr;
    return row != nullptr && row->GetType() == kCheatBool &&
           *static_cast<const bool*>(row->GetVarPointer());
  };
  // The routing diagnostics read and flip the same options and know the selected Tuk.
  NPCMgr::s_links.option = cXObject::sPresentationHooks.debugOption;
  NPCMgr::s_links.toggleOption = [](const char* name) {
    const ECheats* cheats = _globals.GetCheats();
    const ECheatLookup* row = cheats != nullptr ? cheats->FindByName(name) : nullptr;
    if (row != nullptr && row->GetType() == kCheatBool) {
      bool* value = static_cast<bool*>(row->GetVarPointer());
      *value = !*value;
    }
  };
  NPCMgr::s_links.selectedPerson = [] { return _globals.GetSelectedPerson(); };
  // The behaviour machine reads the player's active cheats through simulator globals 46 and 32.
  cSimulator::s_playerCheats = [] { return _globals.GetPlayerCheats(); };
  // The lot's statistics tell the objects an eviction deletes from the others.
  ObjSelector::sDeletedByEvict = &HoodManager::ShouldObjectBeDeletedOnEvict;
  // The objects whose GUID the neighbourhood keeps out of value counts are worth nothing and do
  // not go to a household's inventory.
  cSimulator::s_guidIsOk = &HoodManager::GuidIsOk;
  // The shared options file writes the volumes of the game's options record, and a sting gives
  // the music back its volume from there.
  SharedOptionsManager::s_optionsVolumes = [](int8_t* sfx, int8_t* music) {
    const OptionsRecon* options = _globals.GetOptions();
    if (options == nullptr) return false;
    *sfx = options->GetEffectsVolume();
    *music = options->GetMusicVolume();
    return true;
  };
  // The image makers draw their key colour with the game-wide plain shader.
  CharacterImageMaker::s_keyShader = [] { return _globals.GetWhiteLineShader(); };
  // A person's selector asks its live person for a picture: babies share one by sex, the others
  // have their render instance draw a portrait once its model is built.
  ObjSelector::sPersonPictureLinks.isBaby = [](const cXPerson* person) { return person->IsBaby(); };
  ObjSelector::sPersonPictureLinks.isFemale = [](const cXPerson* person) { return person->IsFemale(); };
  ObjSelector::sPersonPictureLinks.renderPortrait = [](cXPerson* person) {
    IBaseETuk* instance = person->GetTukInstance();
    if (instance == nullptr || !instance->GetIsModelLoaded()) return false;
    instance->CreateThumbnail();
    return true;
  };
  // What the households and the neighbourhood ask of the game data and the game-wide globals.
  HouseholdServices household = GetHouseholdServices();
  household.selectedFamilyNumber = [] { return int(_gd.GetSelectedFamily()); };
  household.selectedNeighbor = [] { return _gd.GetPlayer().GetSelectedNeighbor(); };
  household.primaryNeighbor = [] { return _gd.GetPlayer().GetPrimaryNeighbor(); };
  household.isAuthorMode = [] { return _gd.IsAuthorMode(); };
  household.unloadPlayerFamilyThumbnails = [] { _gd.UnloadPlayerFamilyThumbnails(); };
  household.housePresentationExists = [] { return _globals.GetCurHouse() != nullptr; };
  // A loaded family's name is the neighbourhood family name made of the name saved.
  household.nghFamilyName = [](StringBuffer2* name) { EGlobal::GetNghFamilyName(name->buffer()); };
  // PENDING(neighbourhood load flags): the person-creation flag, the flag that a game starts from
  // the main menu and the override bytes of neighbourhood variables 1 and 2 are none of the
  // game-wide state's known fields yet; their defaults hold. The in-game screens install the notice of
  // changed funds (the live-mode panel's), the interactors the change of story.
  // The neighbourhood's save keeps the memory meter's initial usage.
  household.memoryMeterDoStream = [](ReconBuffer* stream, int version) {
    _gd.GetMemoryMeterWin().DoStream(stream, version);
  };
  // The house's load places the selected family's persons on their lot.
  household.selectedFamilyNumber = [] { return int(_gd.GetSelectedFamily()); };
  SetHouseholdServices(&household);
  // The appearance tables come from the creation database the game-wide state holds.
  RuqServices appearance;
  // A new description's default names are the UI texts of their keys.
  appearance.uiText = [](const char* key, unsigned short* out, int count) {
    const ELocString text = EGlobal::GetNewUIString(key, true);
    const unsigned short* units = text.c_str();
    int i = 0;
    for (; units != nullptr && units[i] != 0 && i < count - 1; ++i) out[i] = units[i];
    out[i] = 0;
  };
  appearance.quickdata = [] {
    return static_cast<const ERQuickdata*>(_globals.GetCreateATukQuickdata());
  };
  // The creation room and the edited persons read and write the UI database ("RUQ_mode").
  appearance.uidbGetInt = [](const char* name) {
    return GetGameUi().uidbGetInt != nullptr ? GetGameUi().uidbGetInt(name) : 0;
  };
  appearance.uidbSetInt = [](const char* name, int value) {
    if (GetGameUi().setUIDBInt != nullptr) GetGameUi().setUIDBInt(name, value);
  };
  // Person creation starts from an archetype only while a creation screen is open.
  appearance.familyCreationOpen = [] { return _gd.GetCreateAFamilyTarget() != nullptr; };
  appearance.personCreationOpen = [] { return _gd.GetCreateATukTarget() != nullptr; };
  appearance.reapplyBellyMorph = [](TukModelPVN6* model) { model->ReapplyBellyMorph(); };
  // Outside the two person-creation states (and with a person-editing option on) a randomised
  // description gets the looks of a non-player person.
  appearance.randomizeAsNonPlayer = [] {
    const StateMachineFlow::eGameState state = StateMachineFlow::GetCurrentState();
    const bool creating = state == StateMachineFlow::GAMESTATE_CREATE_FAMILY ||
                          state == StateMachineFlow::GAMESTATE_WARDROBE;
    return !creating || _globals.InNPCEditorBasedToolMode() || _globals.GetCheatRecord().enable_ruq;
  };
  appearance.npcEditing = [] { return _globals.GetCheatRecord().enable_tuk_npc_editing; };
  SetRuqServices(&appearance);
  InstallRuqDescriptionService();
  // What the town's lots ask of the game: whether the house is built and where the selected
  // person stands (tile order).
  LotsServices& lots = GetLotsServices();
  lots.houseBuilt = [] { return _globals.GetCurHouse() != nullptr; };
  lots.selectedPersonTile = [](EVec2* tile) {
    const Neighbor* selected = _gd.GetPlayer().GetSelectedNeighbor();
    const cXObject* person = selected != nullptr ? selected->GetPersonObject() : nullptr;
    if (person == nullptr) return false;
    *tile = EVec2(person->GetLocation().x.ToFloat(), person->GetLocation().y.ToFloat());
    return true;
  };
  lots.projectsOnScreen = [](const EVec3& position) {
    EVec2 screen(0.0f, 0.0f);
    return _globals.TransformToScreen(position, screen);
  };
  // The world layout's chunks list the objects in the world and follow their moves.
  cXObject::sWorldHooks.instancesMoved = &WorldLayout::OnInstancesMoveCB;
  cXObject::sWorldHooks.layoutAddObject = &WorldLayout::AddObject;
  cXObject::sWorldHooks.layoutRemoveObject = &WorldLayout::RemoveObject;
  // The ground under objects, tiles and vehicles is the current house's level: the height and the
  // surface flags of the piece hit. Without a level, and beyond the level's geometry (the sample
  // level covers less than the town), the ground lies at height 0 as it did before a level.
  // The walls of the current house's level that can hide a person from the camera: visible walls
  // that are neither shadows, windows nor diagonal (ends apart in both x and y).
  SAnimator2::WallServices& walls = SAnimator2::GetWallServices();
  walls.collect = [](std::vector<const void*>& out) {
    EHouse* house = EHouse::GetCurrentHouse();
    ERLevel* level = house != nullptr ? house->GetCurrentERLevel() : nullptr;
    if (level == nullptr) return;
    for (unsigned i = 0; i < level->GetNumVisibleInstances(); ++i) {
      EInstance* instance = level->GetVisInstance(i);
      if (instance == nullptr || !instance->IsWall() || instance->IsShadow()) continue;
      const auto* part = static_cast<const EIWallPart*>(instance);
      const EVec3& a = part->GetEndA();
      const EVec3& b = part->GetEndB();
      if (part->IsWindow() || (a.x != b.x && a.y != b.y)) continue;
      out.push_back(part);
    }
  };
  walls.bounds = [](const void* wall, EVec3& min, EVec3& max) {
    const EBound3& box = static_cast<const EIWallPart*>(wall)->GetBounds();
    min = box.min;
    max = box.max;
  };
  walls.isHidden = [](const void* wall) { return static_cast<const EIWallPart*>(wall)->IsHidden(); };
  walls.isOpaque = [](const void* wall) {
    return const_cast<EIWallPart*>(static_cast<const EIWallPart*>(wall))->IsOpaque();
  };
  // The persons' ground rays follow the two debug options of the cheat table.
  SAnimator2::s_disableAdditionalRaycasting = &_globals.GetCheatRecord().disable_additional_raycasting;
  SAnimator2::s_enableUnevenTerrain = &_globals.GetCheatRecord().enable_uneven_terrain;
  NghResFile::s_keepSaveCache = _globals.GetKeepSaveCacheFlag();
  cXObject::sWorldHooks.rayDown = [](const EVec3& from, float searchHeight, bool skipShells,
                                     float* hitHeight, uint32_t* hitFlags) {
    RaycastLastHit hit;
    float z = 0.0f;
    *hitFlags = 0;
    if (ERLevel::FindOuterLotIntersectionDown(from, searchHeight, z, &hit, skipShells))
      *hitFlags = hit.surfaceFlags;
    *hitHeight = z;
    return true;
  };
  cXObject::sWorldHooks.reCalcHouse = [] {
    _globals.RecalcHouse();
  };
  // The walls and floors: the pattern sets and strip pool of the game-wide state, the wall manager
  // of the active lot, the floors' rebuild, and the selected Tuk the wall fade looks at.
  TilePatternServices& patterns = GetTilePatternServices();
  patterns.wallSet = [](int* count) {
    *count = _globals.GetWallSetCount();
    return _globals.GetWallSet();
  };
  patterns.floorSet = [](int* count) {
    *count = _globals.GetFloorSetCount();
    return _globals.GetFloorSet();
  };
  patterns.tileStripPool = [] { return GetTileStripPool(); };
  ERoom::InstallServices();
  GetWallRenderServices().rebuildFloors = [] { EIFloor::m_bRebuildFloors = true; };
  lots.destroyFloorsAndWalls = [] { EIFloor::DestroyFloors(); };
  GetWallFadeServices().letterBoxOrIntro = [] {
    const CameraDirector* director = _globals.GetCameraDirector();
    const ELiveMode* live = _gd.GetLiveMode();
    return (director != nullptr && director->GetLetterBox()) ||
           (live != nullptr && live->IsRunningIntroCamera());
  };
  GetWallFadeServices().selectedPersonPosition = [](EVec3* position) {
    const Neighbor* selected = _gd.GetPlayer().GetSelectedNeighbor();
    const cXObject* person = selected != nullptr ? selected->GetPersonObject() : nullptr;
    if (person == nullptr) return false;
    *position = person->GetLocation().ToWorldSpace3();
    return true;
  };
  GetWallFadeServices().selectedPersonInterest = [](cXObject** object) {
    const Neighbor* selected = _gd.GetPlayer().GetSelectedNeighbor();
    cXObject* personObject = selected != nullptr ? selected->GetPersonObject() : nullptr;
    const cXPerson* person = dynamic_cast<const cXPerson*>(personObject);
    if (person == nullptr) return false;
    const Interaction& action = person->GetCurrentAction();
    *object = action.GetIconObject() != nullptr ? action.GetIconObject() : action.GetStackObject();
    return true;
  };
  // The house's author-mode test and the memory meter's poll.
  GetHouseServices().isAuthorMode = [] { return _gd.IsAuthorMode(); };
  GetHouseServices().pollMemoryLevels = [] { _gd.GetMemoryMeterWin().PollMemoryLevels(); };
  GetHouseServices().cancelStreaming = [] {
    if (StreamerMgr* streamer = _app.GetStreamerMgr()) streamer->CancelAllLoadingRequest();
  };
  // The level's draw puts the game's particle emitters into its order table.
  GetHouseServices().prepareGameEffects = [] { GameEffectsManager::GetSingleton()->PreRender(); };
  // The house update drives the streaming region once a frame.
  GetHouseServices().updateStreamingRegion = [] {
    if (ViewableRegionMgr* region = _app.GetViewableRegionMgr()) region->Update();
  };
  // Removed objects go to the streaming region, which unregisters them at once, unloads their
  // instance and has the streamer destroy them; without a region the object manager destroys
  // them itself. A destroyed object leaves the region's scan.
  cXObject::sWorldHooks.removeDeletedObject = [](cXObject* object) {
    ViewableRegionMgr* region = _app.GetViewableRegionMgr();
    if (region == nullptr) return false;
    region->RemoveDeletedObject(object);
    return true;
  };
  // The animate-object primitive asks whether an object without an instance yet is in range (a
  // vehicle's own radius around the region's centre): then it waits for the instance.
  cXObject::sPresentationHooks.inViewingRange = [](cXObject* object) {
    const ViewableRegionMgr* region = _app.GetViewableRegionMgr();
    return region != nullptr && region->IsObjectInViewingRange(object);
  };
  cXObject::sWorldHooks.objectBailingOut = [](cXObject* object) {
    if (ViewableRegionMgr* region = _app.GetViewableRegionMgr()) region->ObjectBailingOut(object);
  };
  // A vehicle on a ride keeps itself loaded through the streaming region, and lets go at the end.
  GetTransportHooks().forceObjectLoading = [](cXObject* object, bool on) {
    ViewableRegionMgr* region = _app.GetViewableRegionMgr();
    if (region == nullptr) return;
    if (on)
      region->ForceObjectLoading(object);
    else
      region->RemoveForceObjectLoading(object);
  };
  cXObject::sWorldHooks.cancelStreaming = [] {
    if (StreamerMgr* streamer = _app.GetStreamerMgr()) streamer->CancelAllLoadingRequest();
  };
  // Streaming keeps the selected person loaded and at the front of its queues.
  GetStreamingServices().selectedPerson = []() -> cXObject* {
    const Neighbor* selected = _gd.GetPlayer().GetSelectedNeighbor();
    return selected != nullptr ? selected->GetPersonObject() : nullptr;
  };
  cXObject::sWorldHooks.outerLotBlocks = [](const EVec3& from, const EVec3& to) {
    EHouse* house = EHouse::GetCurrentHouse();
    ERLevel* level = house != nullptr ? house->GetCurrentERLevel() : nullptr;
    const EVec3 d = to - from;
    const float length = std::sqrt(d * d);
    if (level == nullptr || length == 0.0f) return false;
    EVec3 hitPoint(0.0f, 0.0f, 0.0f);
    float distance = 0.0f;
    RaycastLastHit hit;
    return level->FindOuterLotInteresection(from, d * (1.0f / length), hitPoint, distance, &hit,
                                            false) &&
           distance < length;
  };
  cXObject::sWorldHooks.outerLotSurfaceDown = [](const EVec3& from, float range) {
    RaycastLastHit hit;
    float z = 0.0f;
    if (!ERLevel::FindOuterLotIntersectionDown(from, range, z, &hit, false)) return -1;
    return GetRaycastSurfaceType(hit);
  };
}
