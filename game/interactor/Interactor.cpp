#include "game/interactor/Interactor.h"

#include "engine/resource/EResourceManager.h"
#include "engine/utility/PyramidFade.h"
#include "game/app/GameUi.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/CursorUi.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Globs.h"
#include "game/world/ETuksCam.h"

namespace InteractorModule {

BluePrintGrid* Interactor::s_pBPG = nullptr;

namespace {

// The interactor commands of the pointer's screen position.
constexpr int kInteractorPointerXCommand = 29;
constexpr int kInteractorPointerYCommand = 30;

}  // namespace

void Interactor::Update(float dt) {
  (void)dt;
  m_prevPosition = m_position;
  // The interactor of the moment chooses how the objects in front of the camera fade.
  g_pyramidFade.SetInterestFade(PyramidFade::InterestFadeType(m_interestFadeType));
}

void Interactor::GetInteractorInfo(InteractorInfo& info) {
  info.position = EVec2(m_position.x, m_position.y);
  info.extents = m_extents;
}

void Interactor::UpdateObjectHighlights(EIObjectMan* objectManager) {
  (void)objectManager;
  if (ObjectModule* objects = GetObjectModule())
    objects->TurnOffAllHighlights(static_cast<unsigned int>(m_playerId));
}

void Interactor::OnCommandReleased(InteractorCommand command) {
  if (command == kInteractorPointerXCommand) {
    m_pointer.x = 0.0f;
  } else if (command == kInteractorPointerYCommand) {
    m_pointer.y = 0.0f;
  }
}

void Interactor::OnCommandUpdate(InteractorCommand command, float value) {
  if (command == kInteractorPointerXCommand) {
    m_pointer.x = value;
  } else if (command == kInteractorPointerYCommand) {
    m_pointer.y = value;
  }
}

void Interactor::ResetInputState() {
  m_stick0.Set(0.0f);
  m_stick1.Set(0.0f);
  m_stick0Centered = true;
  m_stick1Centered = true;
}

float Interactor::GetSelectionRadius() {
  if (m_attachedCamera == nullptr) return 0.0f;
  return 0.35f + (1.0f - 0.35f) * m_attachedCamera->GetCurZoomRatio();
}

void Interactor::SnapToPos(const EVec3& position) {
  m_snappedPosition = position;
  m_snapped = true;
}

namespace {

// The story count of the player's logical lot; 0 without one.
int PlayerLotStories() {
  const LogicalLot* lot = LotsLayout::GetInstance()->GetPlayerLogicalLot();
  return lot != nullptr ? lot->GetNbStory() : 0;
}

}  // namespace

void Interactor::OnChangeStory(int story) {
  // The upper bound is the story count of the player's logical lot; a valid story moves the
  // cursor to that story's floor at the cursor.
  const int stories = PlayerLotStories();
  if (story < 1 || (stories > 0 && story > stories)) {
    if (const auto play = GetCursorUi().playSound)
      play(EResourceManager::CalcId("UI_OUT_OF_BOUNDS", true));
    return;
  }
  m_actualStory = story;
  m_position.z = InteractorModule::GetElevatedHeightOfStory(*this);
}

void Interactor::SetBaseCursorStateAndHighlight(CursorState state, bool highlight) {
  m_baseCursorState = state;
  if (!BlockInteractorUpdate()) {
    if (const auto setHighlight = GetGameUi().setCursorHighlight) setHighlight(highlight);
  }
}

bool Interactor::BlockInteractorUpdate() {
  // Free while the in-game arbiter's pie menu is available and no modal dialog is open.
  const GameUi& ui = GetGameUi();
  return ui.pieMenuAvailable == nullptr || !ui.pieMenuAvailable();
}

void Interactor::ClampActualStoryToLot() {
  // A story above the player's lot's story count becomes that count.
  const int stories = PlayerLotStories();
  if (stories > 0 && m_actualStory > stories) m_actualStory = stories;
  if (m_actualStory < 1) m_actualStory = 1;
}

void Interactor::NotifyClient(ClientNotificationState state, CallbackData& data,
                              const InteractorParams& params) {
  data.state = state;
  data.clientData = params.clientData;
  params.notifyCallback(&data);
}

}  // namespace InteractorModule
