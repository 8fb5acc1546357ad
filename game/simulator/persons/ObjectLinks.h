// What the world objects and the object catalogue, which lie below the simulator, reach of it: the
// behaviour machine's operand hooks (live objects, simulator globals, the player's person,
// commodities), the object link (whether a simulator exists, an object's input listeners, author
// mode, the live-object manager) and the commodity kinds of the catalogue's advertisements. The
// simulator installs them once, when it is made, and puts back what was there when it goes.
#pragma once

#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectOperandHooks.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/objects/Commander.h"
#include "game/simulator/persons/PrimitiveLinks.h"
#include "game/simulator/persons/SpaceLinks.h"
#include "game/simulator/persons/TransportLinks.h"

class InteractionService;
class ObjectSimLink;

class ObjectLinks {
 public:
  ObjectLinks();
  ~ObjectLinks();
  ObjectLinks(const ObjectLinks&) = delete;
  ObjectLinks& operator=(const ObjectLinks&) = delete;

 private:
  // The live-object manager hears the broadcast commands through this commander, which passes
  // them to the current manager (the manager lies below the commanders' layer).
  class ModuleCommands : public Commander {
   public:
    bool DoCommand(short command, int argument) override;
  };

  ModuleCommands m_moduleCommands;
  ObjectOperandHooks m_previousHooks;
  cXObject* (*m_previousMakePerson)(ObjSelector* selector) = nullptr;
  void (*m_previousNeighborhoodPostTuk)() = nullptr;
  ObjectSimLink* m_previousLink;
  InteractionService* m_previousInteractions;
  TreeTableEntryQuickData::CommodityKindMap m_previousKindMap;
  PrimitiveLinks m_primitiveLinks;
  TransportLinks m_transportLinks;
  SpaceLinks m_spaceLinks;
};
