// What the world objects ask of the interactions and the autonomy above them: whether the
// simulation may refresh an object's cached interactions, the interactions an object offers the
// selected person, and the person's autonomy search that objects pool their scored interactions
// into (its modifiers, the interaction's score, the menu tester's verdict). The persons layer, which
// holds those, installs its service with SetInteractionService; until then the default answers:
// never stalled, no interactions, nothing scores, nothing is pooled.
#pragma once

class Neighbor;
class cXObject;

class InteractionService {
 public:
  virtual ~InteractionService() = default;
  // The simulator is stalled (cached interactions are then kept).
  virtual bool IsSimulatorStalled() { return false; }
  // The game is in build/buy mode (GameData::IsBuildBuyMode; cached interactions are then kept).
  virtual bool IsBuildBuyMode() { return false; }
  // CollectInteractionsForObject(object, list, 1) for the selected person: whether the list is
  // not empty.
  virtual bool CollectsInteractions(cXObject* object) { return false; }
  // The person's autonomy modifiers for the object (at home, visiting, reused object), summed.
  virtual float AutonomyModifiers(cXObject* person, cXObject* object) { return 0.0f; }
  // The score of the person's interaction with the object's tree-table entry for the commodity
  // (0 when it does not serve it).
  virtual float ScoreInteraction(cXObject* person, cXObject* object, int entryIndex,
                                 unsigned int commodity) {
    return 0.0f;
  }
  // Whether the menu tester, asked as autonomy asks it, finds the entry available to the person.
  virtual bool IsInteractionAvailable(cXObject* person, cXObject* object, int entryIndex) {
    return false;
  }
  // Adds (object ID, entry index, score) to the person's autonomy search.
  virtual void AddInteraction(cXObject* person, short objectID, int entryIndex, float score) {}
  // The live person of a person record, null for none.
  virtual cXObject* NeighborPerson(const Neighbor* neighbor) { return nullptr; }
};

// The installed service, or the default one.
InteractionService* GetInteractionService();
// Installs a service (null: the default); the previous one.
InteractionService* SetInteractionService(InteractionService* service);
