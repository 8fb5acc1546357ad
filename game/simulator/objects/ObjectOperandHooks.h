// What the behaviour machine's operands reach above the object layer: the live objects, the
// simulator's globals, the switch of the player's person and the persons' commodities. The persons
// layer installs these into `cXObject::sOperandHooks`; a member left null means that part of the
// simulation is absent (no object is found, globals read 0 and take no writes).
#pragma once

#include <cstdint>

class ObjSelector;
class cXObject;

struct ObjectOperandHooks {
  // The simulator's globals as behaviour trees address them: 0 to 47, of which 11 and the two
  // halves of the player-cheat mask (32 high, 46 low) are read-only for trees.
  enum : short {
    kNumGlobals = 48,
    kGlobalReadOnly = 11,
    kGlobalCheatsHigh = 32,
    kGlobalCheatsLow = 46,
  };
  static constexpr bool IsTreeReadOnlyGlobal(short i) {
    return i == kGlobalReadOnly || i == kGlobalCheatsHigh || i == kGlobalCheatsLow;
  }

  // The live object with the id, or null.
  cXObject* (*findObject)(short id) = nullptr;
  // Simulator global i (0 to 47): true with *ref at its storage, or false with its value in
  // *value for a global read-only for trees (the cheat halves read afresh).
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

  // The 109 person-data fields of the person's record, or of the record with the ID; null when
  // there is no such record.
  short* (*recordPersonData)(cXObject* person) = nullptr;
  short* (*neighborPersonData)(short recordID) = nullptr;
  // The selector of the record with the ID (null when the record has none); false when there is
  // no such record.
  bool (*neighborSelector)(short recordID, ObjSelector** selector) = nullptr;
  // Writes a field of the person's record as the record does (it keeps the age consistent).
  void (*setRecordPersonData)(cXObject* person, short field, short value) = nullptr;
  // The field an old person-data index maps to in the person's own fields (ownFields) or in the
  // record's; -1 when that map has none.
  short (*oldPersonDataField)(short oldIndex, bool ownFields) = nullptr;
  // A skill data field of the person's record; false when it has none.
  bool (*skillData)(cXObject* person, short skill, short field, short* out) = nullptr;
  // Entry 0 or 1 of the person's action queue: its stack object's ID (0 for none) and its
  // interaction's tree-table index; false when the queue has no such entry.
  bool (*queuedAction)(cXObject* person, int entry, short* stackObject,
                       short* tableIndex) = nullptr;

  // Neighbourhood variable i (1 to 35); null when there is none.
  short* (*neighborhoodVariable)(short i) = nullptr;
  // A neighbourhood data field of the record with the ID: its value, and its storage in *ref
  // when it has one.
  short (*neighborData)(short recordID, short field, short** ref) = nullptr;
  // A statistic of the family of the record with the ID (0 when it has no family); false when
  // there is no such record.
  bool (*familyData)(short recordID, short field, short** ref, short* value) = nullptr;

  // The object's room with that number: false when there is none.
  struct RoomQuery {
    float ambientLight = 0.0f;  // 0 to 1
    int area = 0;
    float environmentScore = 0.0f;
  };
  bool (*room)(cXObject* object, int room, RoomQuery* out) = nullptr;
  // A behaviour data field of a career at a job level.
  enum CareerData { kNoSuchCareer, kNoCareerField, kCareerField };
  CareerData (*careerData)(short career, short level, short field, short* out) = nullptr;
  bool (*careerConstant)(short index, short* out) = nullptr;
  // The stored bytes (most significant byte first) of the ingredient-token and inventory-token
  // rows of an ID, and of row n of the book table; false when there is no such row.
  bool (*ingredientToken)(short id, const uint8_t** row, int* size) = nullptr;
  bool (*inventoryToken)(short id, const uint8_t** row, int* size) = nullptr;
  bool (*bookRow)(short row, const uint8_t** bytes, int* size) = nullptr;
};
