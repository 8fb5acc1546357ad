// What the world objects ask of the simulation above them (whether a simulator exists, its alarms,
// the game's author mode, the live-object manager; its globals come through the operand hooks,
// `cXObject::sOperandHooks`). The persons layer, which holds those, installs its link with
// SetObjectSimLink; until then the default answers: no simulator, no alarms, not author mode.
#pragma once

#include <cstdint>

class CCollisionGrid;
class ObjectModule;
class cXObject;

class ObjectSimLink {
 public:
  virtual ~ObjectSimLink() = default;
  // Whether a simulator exists.
  virtual bool HasSimulator() { return false; }
  // Removes every alarm whose listener is the object ID.
  virtual void RemoveAlarms(short listenerID) {}
  // Author mode leaves out the post-init and load trees and the first tick of a reset.
  virtual bool IsAuthorMode() { return false; }
  // The live-object manager of the current house; null when there is none.
  virtual ObjectModule* GetObjectModule() { return nullptr; }
  // The simulator's tick count (0 without simulator).
  virtual int GetTicks() { return 0; }
  // The neighbourhood's GuidIsOk: false for a definition GUID the neighbourhood leaves out of
  // value counts (such an object is worth 0). Default: every GUID counts.
  virtual bool GuidIsOk(int guid) { return true; }
  // Whether a tool is handling an object placement (Globs::s_handlingPlacementObject): while it
  // is, the tile world writes no walls. Default: no placement.
  virtual bool IsHandlingPlacementObject() { return false; }
  // The persons' shared collision grid the route search fills; default none (the search then
  // asks its rectangle lists in turn).
  virtual CCollisionGrid* GetRouteCollisionGrid() { return nullptr; }
  // The object a routing person overlaps and walks through (null: none); default nothing kept.
  virtual void SetIgnoringObject(cXObject* person, cXObject* object) {}
  // The object the person ignores in intersection tests (cXPerson::IgnoringObject); default none.
  virtual cXObject* GetIgnoringObject(const cXObject* person) { return nullptr; }
  // Whether the person has a person description (cXPerson::GetTukDescription); default: every
  // person has one.
  virtual bool HasPersonDescription(const cXObject* person) { return true; }
  // The simulator's input listeners (cSimulator::AddListener, RemoveListener,
  // RemoveAllForListener): the object's simulation-event tree runs when the person is the
  // player's and the player gives the command. Adding answers true when registered or already
  // registered; default: no simulator, nothing is registered.
  virtual bool AddListener(uint16_t listener, uint16_t person, uint32_t command,
                           uint16_t inputIndex) {
    return false;
  }
  virtual void RemoveListener(uint16_t listener, uint16_t person, uint32_t command,
                              uint16_t inputIndex) {}
  virtual void RemoveAllForListener(uint16_t listener) {}
};

// The installed link, or the default one.
ObjectSimLink* GetObjectSimLink();
// Installs a link (null: the default); the previous one.
ObjectSimLink* SetObjectSimLink(ObjectSimLink* link);
