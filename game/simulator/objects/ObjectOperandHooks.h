// What the behaviour machine's operands reach above the object layer: the live objects, the
// simulator's globals, the switch of the player's person and the persons' commodities. The persons
// layer installs these into `cXObject::sOperandHooks`; a member left null means that part of the
// simulation is absent (no object is found, globals read 0 and take no writes).
#pragma once

#include <cstdint>

class cXObject;

struct ObjectOperandHooks {
  // The live object with the id, or null.
  cXObject* (*findObject)(short id) = nullptr;
  // Simulator global i (0 to 47): true with *ref at its storage, or false with its value in
  // *value for a computed global.
  bool (*getGlobal)(short i, short** ref, short* value) = nullptr;
  void (*setGlobal)(short i, short value) = nullptr;
  // Makes the person the player's person.
  void (*switchPerson)(cXObject* person) = nullptr;

  // How an operand numbers a commodity.
  enum CommodityNumbering {
    kOldMotive,     // the old motive numbering, or a motive's code (0 passes)
    kOldCommodity,  // the same for any motive, skill or trait (0 passes)
    kMotive,        // motive n
    kTrait,         // trait n
    kSkill,         // skill n
  };
  // The commodity code of the number; false when it is not of the numbering's kind.
  bool (*commodityKind)(CommodityNumbering numbering, short number, uint32_t* kind) = nullptr;
  // The commodity's value in the person's own commodities, or its record's; null when the person
  // lacks it.
  float* (*commodityRef)(cXObject* person, uint32_t kind, bool ofRecord) = nullptr;
};
