// What the behaviour machine's operands reach above the object layer: the live objects, the
// simulator's globals and the switch of the player's person. The persons layer installs these
// into `cXObject::sOperandHooks`; a member left null means that part of the simulation is absent
// (no object is found, globals read 0 and take no writes).
#pragma once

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
};
