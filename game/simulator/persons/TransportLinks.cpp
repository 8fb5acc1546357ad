/*
 * Fills the shared TransportHooks table with functions that lead to the simulator, persons,
 * careers, spawner and screens, and puts the earlier ones back on destruction. The functions
 * capture nothing: they use their arguments and fetch globals at the time of the call, so they
 * hold no pointer that could go stale. A missing global, record or person gives a null, false or
 * default answer, or makes the call do nothing. The constructor and destructor must name the same
 * members, since the table is restored one member at a time.
 */
#include "game/simulator/persons/TransportLinks.h"

#include <cstring>

#include "base/EVec3.h"
#include "engine/anim/EAnimController.h"
#include "engine/utility/Localization.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/LiveModeHUD.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/stTNSParams.h"

namespace {

// Hooks are handed plain objects, and this is their filter: null and objects that are no person
// both come back as null, which the callers test for.
cXPerson* TransportPerson(cXObject* object) { return dynamic_cast<cXPerson*>(object); }

cXObject* TransportSelectedPerson() {
  cSimulator* simulator = GetSimulator();
  ObjectModule* objects = GetObjectModule();
  if (simulator == nullptr || objects == nullptr) return nullptr;
  // An ID of 0 means that nobody is selected, so the object module is not asked for it.
  const short id = simulator->GetGlobal(cSimulator::kSelectedPerson);
  return id != 0 ? objects->GetObjectFromID(id) : nullptr;
}

Simulation::Careers::CareerManager* TransportCareer(const Neighbor* record) {
  return record != nullptr ? record->GetCareerManager() : nullptr;
}

// A notice to the live-mode screens: the record's user name, ": " and the text of the "ui:" key.
void TransportNotify(int type, const Neighbor* owner, const char* key) {
  LiveModeHUD* hud = GetLiveModeHUD();
  if (hud == nullptr) return;
  BString2 line;
  // Without an owner or a selector the line stays empty, and the notice begins with the separator,
  // as in ": the car pool is here".
  if (const ObjSelector* selector = owner != nullptr ? owner->GetSelector() : nullptr)
    line = selector->GetUserName();
  // The text is made of 16-bit characters, so the separator is spelled out with its own closing 0
  // instead of being a char literal.
  const unsigned short separator[] = {':', ' ', 0};
  line += separator;
  // The language table is asked without the prefix: "ui:TNS_CarpoolArrived" is looked up as
  // "TNS_CarpoolArrived". A key without the prefix goes through unchanged.
  if (key != nullptr && std::strncmp(key, "ui:", 3) == 0) key += 3;
  // A key the language lacks gives null and adds nothing, so the notice still appears with just
  // the name and separator, as in "Rowan: ".
  if (const unsigned short* text = localization::GetLocalizedUIString(key)) line += text;
  UI::stTNSParams params;
  params.kind = type;
  // This points to the text held by line, which must therefore stay alive and unchanged until
  // AddNotification returns. A screen that keeps the notice longer has to copy the text.
  params.rawText = line.c_str();
  hud->AddNotification(params);
}

}  // namespace

// The whole table is copied before the first member is changed, so m_previous holds the hooks as
// they were found.
TransportLinks::TransportLinks() : m_previous(GetTransportHooks()) {
  TransportHooks& h = GetTransportHooks();
  h.gameTime = [] {
    cSimulator* simulator = GetSimulator();
    return simulator != nullptr ? simulator->GetCurrentGameTime().GetSecondsSinceEpoch() : 0;
  };
  h.speedMultiplier = [] {
    cSimulator* simulator = GetSimulator();
    // Without a simulator the factor is 1.0, which leaves a duration multiplied by it as it was.
    return simulator != nullptr ? simulator->GetSpeedMultiplier() : 1.0f;
  };
  h.setFastForwardEnable = [](bool on) {
    if (cSimulator* simulator = GetSimulator()) simulator->SetFastForwardEnable(on);
  };
  h.selectedPerson = &TransportSelectedPerson;
  h.recordPerson = [](const Neighbor* record) -> cXObject* {
    return record != nullptr ? record->GetPerson() : nullptr;
  };
  h.livesInSameHome = [](const Neighbor* a, const Neighbor* b) {
    // Only a is tested, because the call is made on it; b may be null, and the answer is then
    // false.
    return a != nullptr && a->LivesInSameHome(b);
  };
  h.homeLot = [](const Neighbor* record) -> LogicalLot* {
    // The home lot is found through the person and not the record itself, so a record whose person
    // is not there has none. The lookup belongs to another hook table and may be unset, which also
    // gives null.
    cXObject* person = record != nullptr ? record->GetPerson() : nullptr;
    return person != nullptr && cXObject::sPrimitiveHooks.familyHomeLot != nullptr
               ? cXObject::sPrimitiveHooks.familyHomeLot(person)
               : nullptr;
  };
  h.isInVehicle = [](cXObject* object) {
    cXPerson* person = TransportPerson(object);
    return person != nullptr && person->IsInVehicle();
  };
  h.setIsInVehicle = [](cXObject* object, bool on) {
    if (cXPerson* person = TransportPerson(object)) person->SetIsInVehicle(on);
  };
  h.currentInteractionStackObject = [](cXObject* object) -> cXObject* {
    cXPerson* person = TransportPerson(object);
    return person != nullptr ? person->GetCurrentInteractionStackObject() : nullptr;
  };
  h.isAutonomous = [](cXObject* object) {
    return cXObject::sPrimitiveHooks.isAutonomous != nullptr &&
           cXObject::sPrimitiveHooks.isAutonomous(object);
  };
  h.teleport = [](cXObject* object, const EVec3& position) {
    if (cXPerson* person = TransportPerson(object))
      person->Teleport(position, false, false, true, false, nullptr, false);
  };
  h.queueVehicleInteraction = [](cXObject* object, cXObject* vehicle, int entry) {
    cXPerson* person = TransportPerson(object);
    if (person == nullptr) return;
    // Cancelling must come before AddAction, or the vehicle's action would be cancelled with the
    // rest. What the person was doing gives way to the vehicle.
    person->CancelAllActions();
    Interaction action(person, vehicle, entry, 2);
    // The action starts with its four stack variables at 0.
    const short zeros[4] = {};
    action.SetStackVars(zeros);
    action.SetPushToHead(true);
    person->AddAction(&action, false);
  };
  h.makeVehicleInteraction = [](Interaction& out, cXObject* person, cXObject* vehicle, int entry) {
    // Builds the same interaction as queueVehicleInteraction but leaves it to the caller: nothing
    // is cancelled, queued or marked for the head of the queue. On false, out has not been
    // touched.
    if (TransportPerson(person) == nullptr) return false;
    out = Interaction(person, vehicle, entry, 2);
    const short zeros[4] = {};
    out.SetStackVars(zeros);
    return true;
  };
  h.freeParkingLot = [](cXObject* object) -> cXObject* {
    cXPerson* person = TransportPerson(object);
    return person != nullptr ? person->GetFreeParkingLot() : nullptr;
  };
  // The Tuk's executing track starts its animation again from the first frame.
  h.restartAnimation = [](cXObject* object) {
    cXPerson* person = TransportPerson(object);
    // A controller without tracks has nothing to restart, so the tracks are tested first. The
    // restart keeps the same animation: one held at its last frame plays again from the start.
    if (person != nullptr && person->GetAnimController().HasTracks())
      person->GetAnimController().RestartTrack(kTrackFlagExecuting);
  };
  h.isAtWork = [](const Neighbor* record) {
    Simulation::Careers::CareerManager* career = TransportCareer(record);
    // A record without a career counts as not at work.
    return career != nullptr && career->IsAtWork();
  };
  h.signalCarpoolEntered = [](const Neighbor* record) {
    if (Simulation::Careers::CareerManager* career = TransportCareer(record))
      career->SignalCarpoolEntered();
  };
  h.isTukSpawned = [](cXObject* person) {
    SpawnerManager* spawner = GetSpawnerManager();
    return spawner != nullptr && spawner->IsTukSpawned(person);
  };
  h.assignTuk = [](short id, const EVec3& world) {
    if (SpawnerManager* spawner = GetSpawnerManager())
      spawner->AssignTuk(static_cast<unsigned>(id), world, false, 2, 8, 0, 0);
  };
  h.showTutorial = [](int tutorial, const char* key) {
    if (GameFlowService* flow = GetGameFlowService()) flow->ShowTutorial(tutorial, key);
  };
  h.notify = &TransportNotify;
}

TransportLinks::~TransportLinks() {
  // Only the members installed here go back; the other layers keep theirs.
  TransportHooks& h = GetTransportHooks();
  // Assigning the whole copy back would also undo hooks that another layer set in the meantime,
  // such as playSound, so the members are restored singly.
  const TransportHooks& p = m_previous;
  // Each member set in the constructor needs its line here; one left out would stay in the table
  // after this object is gone. The order of the lines does not matter.
  h.gameTime = p.gameTime;
  h.speedMultiplier = p.speedMultiplier;
  h.setFastForwardEnable = p.setFastForwardEnable;
  h.selectedPerson = p.selectedPerson;
  h.recordPerson = p.recordPerson;
  h.livesInSameHome = p.livesInSameHome;
  h.homeLot = p.homeLot;
  h.isInVehicle = p.isInVehicle;
  h.setIsInVehicle = p.setIsInVehicle;
  h.currentInteractionStackObject = p.currentInteractionStackObject;
  h.isAutonomous = p.isAutonomous;
  h.teleport = p.teleport;
  h.queueVehicleInteraction = p.queueVehicleInteraction;
  h.makeVehicleInteraction = p.makeVehicleInteraction;
  h.freeParkingLot = p.freeParkingLot;
  h.restartAnimation = p.restartAnimation;
  h.isAtWork = p.isAtWork;
  h.signalCarpoolEntered = p.signalCarpoolEntered;
  h.isTukSpawned = p.isTukSpawned;
  h.assignTuk = p.assignTuk;
  h.showTutorial = p.showTutorial;
  h.notify = p.notify;
}
