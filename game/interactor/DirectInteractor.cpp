#include "game/interactor/DirectInteractor.h"

#include <algorithm>
#include <utility>

#include "base/ENodeList.h"
#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/app/GameUi.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/ObjectActionMenu.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/StateMachineFlow.h"

namespace InteractorModule {

namespace {

// The session's input: the select press (controller command 5, A) and the two sticks.
// PENDING(DirectInteractor): the cancel command (6 -> 4) and command 38 -> 23.
constexpr InteractorInputManager::ButtonSemantic kDirectButtons[] = {
    {5, DirectInteractor::kCommandSelect},
};
constexpr InteractorInputManager::StickSemantic kDirectSticks[] = {
    {0, 0, 21},
    {0, 1, 22},
    {1, 0, 17},
    {1, 1, 18},
};
constexpr int kDirectFilterPriority = 90;
constexpr int kDirectInterestFade = 2;
const EVec3 kDirectInvalidPos(-1000.0f, -1000.0f, -1000.0f);

// The pie menu is free to open (no menu showing, no modal dialog).
bool DirectMenuAvailable() {
  const GameUi& ui = GetGameUi();
  return ui.pieMenuAvailable != nullptr && ui.pieMenuAvailable();
}

// Whether the object offers the Tuk at least one interaction.
bool DirectHasInteractions(cXObject* object) {
  InteractionList list;
  _globals.CollectInteractionsForObject(object, list, 1);
  return list.size() > 0;
}

}  // namespace

DirectInteractor::DirectInteractor() { m_interestFadeType = kDirectInterestFade; }

DirectInteractor::~DirectInteractor() {
  if (m_sessionOpen) OnStop();
}

void DirectInteractor::OnStart(const InteractorParams* params) {
  m_playerId = params != nullptr && params->playerId >= 0 ? params->playerId : 0;
  if (InteractorInputManager* input = InteractorManager::GetInputManager()) {
    m_sessionOpen = input->OpenSession(
        m_playerId, this, int(sizeof(kDirectButtons) / sizeof(kDirectButtons[0])), kDirectButtons,
        int(sizeof(kDirectSticks) / sizeof(kDirectSticks[0])), kDirectSticks, "DirectInteractor",
        kDirectFilterPriority);
  }
  m_position = kDirectInvalidPos;
  m_person = _globals.GetSelectedPerson();
  m_menuWasAvailable = false;
  ResetInputState();
}

void DirectInteractor::OnStop() {
  if (m_sessionOpen) {
    if (InteractorInputManager* input = InteractorManager::GetInputManager())
      input->CloseSession(m_playerId);
  }
  m_sessionOpen = false;
  m_selectPending = false;
}

void DirectInteractor::Update(float dt) {
  Interactor::Update(dt);
  m_person = _globals.GetSelectedPerson();
  if (m_person == nullptr) {
    ResetIdleTime();
    m_selectPending = false;
    m_menuWasAvailable = DirectMenuAvailable();
    return;
  }
  // The cursor is the Tuk's place: its animator's position, or its tile's world point.
  if (const SAnimator2* animator = m_person->GetSAnimator())
    m_position = animator->GetPos();
  else
    m_position = m_person->GetAverageLocation().ToWorldSpace3();
  if (m_selectPending) {
    m_selectPending = false;
    if (DirectMenuAvailable()) ExecuteActionMenu();
  }
  m_menuWasAvailable = DirectMenuAvailable();
}

void DirectInteractor::OnCommandPressed(InteractorCommand command, float value) {
  (void)value;
  if (_globals.GetSelectedPerson() == nullptr || StateMachineFlow::IsFlowRequestPending()) return;
  // A press while the menu showed was the menu's own choice or cancel.
  if (command == kCommandSelect && m_menuWasAvailable) m_selectPending = true;
}

void DirectInteractor::OnCommandReleased(InteractorCommand command) {
  Interactor::OnCommandReleased(command);
  if (command == kCommandSelect) m_selectPending = false;
}

void DirectInteractor::ResetInputState() {
  Interactor::ResetInputState();
  m_selectPending = false;
}

std::vector<cXObject*> DirectInteractor::GetInteractionMenuObjectList(cXPerson* person) {
  std::vector<cXObject*> list;
  ObjectModule* objects = GetObjectModule();
  if (person == nullptr || objects == nullptr) return list;
  const EVec3 from = person->GetAverageLocation().ToWorldSpace3();
  std::vector<std::pair<float, cXObject*>> near;
  for (cXObject* object : objects->GetObjects()) {
    if (object == nullptr || object == person || object->GetLevel() != person->GetLevel())
      continue;
    const EVec3 at = object->GetNearestLocation(person->GetAverageLocation()).ToWorldSpace3();
    const float dx = at.x - from.x, dy = at.y - from.y;
    const float distance2 = dx * dx + dy * dy;
    const float range = object->IsPerson() ? kPersonRange : kObjectRange;
    if (distance2 > range * range) continue;
    // A part of a multi-tile group stands for the part that leads its interactions.
    cXObject* leader = object->IsPerson() ? object : object->GetInteractionLeader();
    if (leader == nullptr || leader == person) continue;
    auto known = std::find_if(near.begin(), near.end(),
                              [leader](const auto& entry) { return entry.second == leader; });
    if (known != near.end()) {
      known->first = std::min(known->first, distance2);
      continue;
    }
    if (DirectHasInteractions(leader)) near.emplace_back(distance2, leader);
  }
  // Nearest first; equal distances keep the object module's order.
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : near) list.push_back(entry.second);
  return list;
}

bool DirectInteractor::ExecuteActionMenu() {
  const std::vector<cXObject*> near = GetInteractionMenuObjectList(m_person);
  bool shown = false;
  if (!near.empty()) {
    TNodeList<cXObject*> objects;
    for (cXObject* object : near) objects.AddTail(object);
    shown = ExecuteObjectActionMenuForObjects(objects);
  }
  ResetInputState();
  return shown;
}

void DirectInteractor::ExecuteObjectActionMenu(cXObject* object, bool flag) {
  (void)flag;
  if (object == nullptr) return;
  TNodeList<cXObject*> objects;
  objects.AddTail(object);
  ExecuteObjectActionMenuForObjects(objects);
  ResetInputState();
}

void DirectInteractor::StopObjectActionMenu() {
  // PENDING(DirectInteractor): the controlled Tuk's object action menu is forgotten and the pie
  // menu closed.
}

bool DirectInteractor::ChooseAction(Interaction* interaction) {
  if (interaction == nullptr) return false;
  auto* person = dynamic_cast<cXPerson*>(interaction->GetPerson());
  if (person == nullptr || !person->AddAction(interaction, false)) return false;
  StopObjectActionMenu();
  return true;
}

}  // namespace InteractorModule
