/*
 * Carries the game from the main menu into a level through flow states that advance step by step
 * as they are updated. One state builds the singletons and hands over to a set-up state, which
 * posts flow requests that its own Update later picks up; the lot map and the quick new game reach
 * the level by separate routes. They share _gd, _globals, the start lot in ETuksApp and the
 * loading screen's progress. Waiting is done by polling: a stage or a pending request stays as it
 * is until the background job or the fade-in is done.
 */
#include "game/statemachine/PreGameState.h"

#include "engine/resource/EDatasetManager.h"
#include "game/app/BG.h"
#include "game/app/EGlobal.h"
#include "engine/ngc/EAudio.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameData.h"
#include "game/app/GameUi.h"
#include "game/app/HoodManager.h"
#include "game/app/OptionsRecon.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/statemachine/LoadingScreenStateMachine.h"

namespace {

using PreGameFlow = StateMachineFlow;

// The UI's function table may have empty entries; the value is then dropped without notice, and
// the flow carries on.
void PreGameSetUIDBInt(const char* name, int value) {
  if (GetGameUi().setUIDBInt != nullptr) GetGameUi().setUIDBInt(name, value);
}

void PreGameSetUIDBString(const char* name, const unsigned short* text) {
  if (GetGameUi().setUIDBString != nullptr) GetGameUi().setUIDBString(name, text);
}

// UI updating and drawing off while the scene changes behind the loading screen.
void PreGameUIOff() {
  _globals.SetUIUpdateEnable(false);
  _globals.SetUIDrawEnable(false);
}

// The options' screen offsets, the house entered, live mode, and the level.
void PreGameEnterLevel(StateMachineState* state) {
  _gd.UseConfigOptions();
  _gd.PlayerEnterHouse();
  _gd.GotoLiveMode();
  state->OwnerSetNextState(TheTuksStateMachine::kInLevelStory, 0.0f);
}

// The neighbourhood's family of the number, made as a free-play family when there is none.
Family* PreGameFamilyOrNew(Neighborhood* hood, int32_t number) {
  // Callers can get null back, without a neighbourhood for instance, and have to allow for it.
  if (hood == nullptr) return nullptr;
  Family* family = hood->GetFamily(number);
  return family != nullptr ? family : hood->MakeNewFreePlayFamily(number);
}

}  // namespace

// Made to be polled: the call that starts the load answers false, and later calls report the fade.
// While a load is already running the mode is ignored, so a move-in that asks for mode 7 during
// the main menu's load in mode 4 stays in mode 4.
bool TuksLoadingScreenHandshake(int32_t mode) {
  if (!LoadingScreenStateMachine::LoadInProgress()) {
    LoadingScreenStateMachine::StartingLoad(mode);
    return false;
  }
  return LoadingScreenStateMachine::IsFadedIn();
}

// ---- PreGameState ----

void PreGameState::Reset() {
  _gd.SetGameState(GameData::GameState(3));
  StateMachineState::Reset();
  PreGameSetUIDBInt("PlayerNumber", 0);
  m_value = 0;
  // Update switches on this stage, so a state entered again starts over from the first step.
  SetStage(0);
  GameData::StageInitTiming(nullptr, 3);
}

void PreGameState::Update(float) {
  GameData::StageStartFrame();
  const int32_t from = GetStage();
  const bool newGame = _gd.IsNewGamePending();
  switch (from) {
    case 0:
      _globals.ClearPregameBytes();
      if (newGame) {
        _globals.SetNewGame(true);
        if (_gd.IsAuthorMode()) _globals.SetAuthorModeCheats();
      }
      // The singletons come a stage before the default neighbourhood is loaded, as the load fills
      // the neighbourhood made here.
      Globs::InitGameSingletons();
      SetStage(1);
      break;
    case 1:
      if (newGame) BGCall_LoadDefaultNeighborhood();
      SetStage(2);
      break;
    case 2:
      // The stage holds until the background work is done. A saved game queued no load in stage 1
      // but still passes through this check.
      if (BGCall_IsComplete()) SetStage(3);
      break;
    default:
      // Stage 3 closes its own frame timing before ending the whole run, then returns so that the
      // shared call below does not close the same frame twice.
      OwnerSetNextState(TheTuksStateMachine::kPreGameSetup, 0.0f);
      GameData::StageEndFrame(kTimingName, from, GetStage());
      GameData::StageEnd(kTimingName, newGame ? "PreGameContinue" : "PreGameNew", false);
      return;
  }
  GameData::StageEndFrame(kTimingName, from, GetStage());
}

// ---- PreGameSetupState ----

void PreGameSetupState::Reset() {
  StateMachineFlow::Reset();
  _gd.SetBlackGraphicsBackgroundColor();
}

void PreGameSetupState::Startup() {
  StateMachineFlow::Startup();
  PreGameSetUIDBString("Player1FirstName",
                       EGlobal::GetNewUIString("default_player1_first_name", true).c_str());
  PreGameSetUIDBString("Player1LastName",
                       EGlobal::GetNewUIString("default_player1_last_name", true).c_str());
  static const unsigned short kEmptyText[1] = {0};
  PreGameSetUIDBString("FamilyName", kEmptyText);
  const bool debugCreation =
      _globals.GetCheatRecord().enable_ruq || _globals.InNPCEditorBasedToolMode();
  PreGameSetUIDBInt("RUQ_mode", debugCreation ? kRuqModeDebug : kRuqModeFamily);

  // A saved game already has its family and house, so it skips the family set-up and asks to move
  // in at once.
  if (!_gd.IsNewGamePending()) {
    SetFlowRequest(GAMESTATE_MOVE_IN);
    return;
  }
  ETuksApp::SetStartLot(kNewGameHouse);
  _gd.SetSelectedFamily(kNewGameFamily);
  _globals.SetNewGame(true);
  PreGameSetUIDBInt("RUQ_lotnumber", kNewGameHouse);
  Neighborhood* hood = GetNeighborhood();
  Family* family = PreGameFamilyOrNew(hood, kNewGameFamily);
  if (hood != nullptr) {
    // Another family living in the new game's house is evicted first.
    const Family* resident = hood->GetFamilyInHouse(kNewGameHouse);
    // Family 1 already living here stays put. With family 5 in house 1, family 5 is evicted, the
    // second lookup finds the house empty, and family 1 moves in.
    if (resident != nullptr && resident->GetNumber() != kNewGameFamily)
      HoodManager::EvictFamily(kNewGameHouse, true);
    if (hood->GetFamilyInHouse(kNewGameHouse) == nullptr)
      HoodManager::MoveInFamily(kNewGameHouse, family);
  }
  SetFlowRequest(GAMESTATE_CREATE_FAMILY);
}

// A value returned by family creation is handled before any request, and the update ends there; a
// move-in request posted for it is taken up by a later update.
void PreGameSetupState::Update(float) {
  const int32_t returned = OwnerGetReturnVal();
  if (returned != TheTuksStateMachine::kCallNone) {
    // Cleared as soon as it is read, so that one return is not handled again on the next update.
    OwnerResetReturnVal();
    if (returned == TheTuksStateMachine::kCallFinished) {
      SetFlowRequest(GAMESTATE_MOVE_IN);
    } else {
      LoadingScreenStateMachine::LoadFinishing();
      OwnerReturnFromState(TheTuksStateMachine::kCallBackedOut);
    }
    return;
  }
  if (!IsFlowRequestPending()) return;
  const int32_t request = GetFlowRequest();
  if (request == GAMESTATE_MOVE_IN) {
    // Until the screen has faded in, the request is left unaccepted, which is what brings the next
    // update back to this point.
    if (!TuksLoadingScreenHandshake(kLevelLoadingMode)) return;
    AcceptFlowRequest();
    _globals.SetHouseNumberToEnter(-1);
    PreGameUIOff();
    PreGameEnterLevel(this);
  } else if (request == GAMESTATE_CREATE_FAMILY) {
    if (!TuksLoadingScreenHandshake(kCreationLoadingMode)) return;
    AcceptFlowRequest();
    PreGameUIOff();
    // A call, not a change of state: creation comes back here with a return value, which the top
    // of Update reads.
    OwnerCallState(TheTuksStateMachine::kPreGameCreateAFamily);
  }
}

// ---- NeighborhoodState ----

void NeighborhoodState::Startup() {
  StateMachineFlow::Startup();
  m_mapId = EResourceManager::CalcId("LOT_SELECT_MAP", true);
  if (_datasetman.IsValid(m_mapId)) {
    _datasetman.AddRefAsync(m_mapId);
  } else {
    // A map the archive lacks is never loaded: nothing to hold a reference to or wait for.
    m_mapId = 0;
  }
  // Set even when there is no map, so that the first update still ends the loading screen.
  m_loading = 1;
}

void NeighborhoodState::Shutdown() {
  StateMachineFlow::Shutdown();
  // Gives back the reference taken in Startup. Clearing the id afterwards keeps a second Shutdown
  // from releasing it again.
  if (m_mapId != 0) _datasetman.DelRefAsync(m_mapId, EResourceManager::kDelRefNormal);
  m_mapId = 0;
}

void NeighborhoodState::Update(float) {
  if (m_loading != 0 && (m_mapId == 0 || _datasetman.IsLoaded(m_mapId))) {
    m_loading = 0;
    LoadingScreenStateMachine::LoadFinishing();
    _gd.SetBlackGraphicsBackgroundColor();
  }
  if (!IsFlowRequestPending()) return;
  if (!TuksLoadingScreenHandshake(kLevelLoadingMode)) return;
  AcceptFlowRequest();
  PreGameUIOff();
  // Without a neighbourhood or a selected family nobody is moved, but the level is still entered.
  if (Neighborhood* hood = GetNeighborhood()) {
    if (Family* family = hood->GetFamily(_gd.GetSelectedFamily()))
      HoodManager::MoveInFamily(ETuksApp::GetStartLot(), family);
  }
  PreGameEnterLevel(this);
}

// ---- ZarqModeNewGameState ----

void ZarqModeNewGameState::Reset() {
  StateMachineState::Reset();
  SetStage(0);
  if (OptionsRecon* options = _globals.GetOptions()) options->ResetToDefaults();
  _globals.SetTransitionType(kTransitionType);
}

int ZarqModeNewGameState::FirstMemberWithRecord(Family* family) {
  Neighborhood* hood = GetNeighborhood();
  if (family == nullptr || hood == nullptr) return 0;
  // A family without an inventory ends the search at once with 0. With member 999 lacking a record
  // and a recorded person after it, the result is 1. Since 0 also means none found, it does not
  // prove that member 0 has a record.
  for (int i = 0; i < family->CountMembers() && family->GetInventory() != nullptr; ++i) {
    const FamilyMember* member = family->GetIndexedMember(i);
    if (member != nullptr && hood->FindNeighborByGUID(member->guid) != nullptr) return i;
  }
  return 0;
}

void ZarqModeNewGameState::SetUpFamily() {
  // Kept for the later stages, which write it back to the application and into the primary
  // person's data.
  m_startLot = ETuksApp::GetStartLot();
  Neighborhood* hood = GetNeighborhood();
  // Family 1 is made even in author mode, where family 0 is then used in its place.
  Family* family = PreGameFamilyOrNew(hood, kDefaultFamily);
  const bool author = _gd.IsAuthorMode();
  if (author) {
    _gd.SetSelectedFamily(kAuthorFamily);
    family = hood != nullptr ? hood->GetFamily(kAuthorFamily) : nullptr;
    if (family != nullptr) HoodManager::MoveInFamily(m_startLot, family);
  } else if (family != nullptr) {
    _gd.SetSelectedFamily(family->GetNumber());
    HoodManager::MoveInFamily(m_startLot, family);
    if (family->GetIndexedMember(0) == nullptr) {
      Neighbor* record = nullptr;
      // A result of 0 means success. If no person can be made, the family stays empty and the flow
      // goes on without an initial selection.
      if (hood->AddNewCharacter(&record, false) == 0 && record != nullptr) {
        hood->AddToFamily(record, family);
        record->SetNeighborPersonData(kHomeLotEntry, short(m_startLot));
        _gd.SetInitialTukSelection(record->GetID());
      }
    }
  }
  if (family == nullptr || author) return;
  // Searched only after a missing first person has been added, so the new member can be found.
  const int index = FirstMemberWithRecord(family);
  _gd.PrepCreateAFamilyData(family->GetNumber());
  _gd.SaveCreateAFamily(true, index);
}

void ZarqModeNewGameState::Update(float) {
  GameData::StageStartFrame();
  const int32_t from = GetStage();
  const bool author = _gd.IsAuthorMode();
  switch (from) {
    case 0:
      // Unlike the handshake used by the other states, this starts the load directly and moves on
      // without waiting for the fade-in.
      LoadingScreenStateMachine::StartingLoad(kLoadingMode);
      if (_pActualAudio != nullptr) _pActualAudio->StopMusic();
      if (author) _globals.SetAuthorModeCheats();
      SetStage(1);
      break;
    case 1:
      Globs::InitGameSingletons();
      BGCall_LoadDefaultNeighborhood();
      SetStage(2);
      break;
    case 2:
    case 5:
      // Stages 2 and 5 share this wait, one after the neighbourhood load and one after the family
      // set-up; from + 1 leads to 3 or 6.
      if (BGCall_IsComplete()) SetStage(from + 1);
      break;
    case 3:
    case 7:
      // Stages 3 and 7 do no work and only use up one update each.
      SetStage(from + 1);
      break;
    case 4:
      SetUpFamily();
      SetStage(5);
      break;
    case 6:
      ETuksApp::SetStartLot(m_startLot);
      SetStage(7);
      break;
    case 8:
      if (GetGameUi().setupDefaultUIData != nullptr) GetGameUi().setupDefaultUIData();
      if (NghResFile* file = GetNghResFile()) file->FlushAllHouseContents();
      SetStage(9);
      break;
    case 9:
      if (!author) {
        // A game without a primary person has no record to give the lot to.
        if (Neighbor* primary = _gd.GetPlayer().GetPrimaryNeighbor())
          primary->SetNeighborPersonData(kHomeLotEntry, short(m_startLot));
      }
      _gd.PlayerEnterHouse();
      // Has to follow PlayerEnterHouse, which leaves the flag set; in author mode it must end up
      // clear.
      if (author) _globals.SetEnteredHouse(false);
      _gd.GotoLiveMode();
      // Moving past stage 9 first means that a further update before the state changes only
      // repeats the request, without entering the house twice.
      SetStage(10);
      OwnerSetNextState(TheTuksStateMachine::kInLevelStory, 0.0f);
      break;
    default:
      OwnerSetNextState(TheTuksStateMachine::kInLevelStory, 0.0f);
      break;
  }
  GameData::StageEndFrame("ZarqModeNewGameState::Update()", from, GetStage());
}
