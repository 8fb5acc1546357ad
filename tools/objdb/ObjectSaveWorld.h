// A small catalogue and a live-object manager for saving and loading a house's objects outside the
// game: definitions of a table (attributes, static attributes, an object array), a shelf with two
// slots and four type attributes, an object of a type that constructs nothing, a hidden one
// (type 9), and the fallback and placeholder selectors. The manager is reached through the object
// link and the operand hooks, as the simulator installs them, for as long as the world lives. For
// fuzz targets, their seeds and benchmarks.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"
#include "tools/objdb/InstalledObjectCatalogue.h"
#include "tools/objdb/ObjectDatabaseWriter.h"

class ObjectSaveWorld {
 public:
  static constexpr int32_t kTableGUID = 0x2001;
  static constexpr int32_t kShelfGUID = 0x2002;
  static constexpr int32_t kNothingGUID = 0x2005;  // object type 8: constructs nothing
  static constexpr int32_t kHiddenGUID = 0x2009;   // object type 9: read as the fallback

  ObjectSaveWorld() : m_catalogue(Describe(m_db)) {
    m_previousLink = SetObjectSimLink(&m_link);
    m_previousHooks = cXObject::sOperandHooks;
    m_previousWorld = cXObject::sWorldHooks;
    s_active = this;
    cXObject::sOperandHooks.findObject = [](short id) -> cXObject* {
      ObjectModule* objects = s_active != nullptr ? s_active->m_link.objects : nullptr;
      return objects != nullptr ? objects->GetObjectFromID(id) : nullptr;
    };
    cXObject::sWorldHooks = ObjectWorldHooks();
    cXObject::sWorldHooks.worldSizeX = 64;
    cXObject::sWorldHooks.worldSizeY = 64;
  }
  ObjectSaveWorld(const ObjectSaveWorld&) = delete;
  ObjectSaveWorld& operator=(const ObjectSaveWorld&) = delete;
  ~ObjectSaveWorld() {
    m_link.objects = nullptr;
    SetObjectSimLink(m_previousLink);
    cXObject::sOperandHooks = m_previousHooks;
    cXObject::sWorldHooks = m_previousWorld;
    s_active = nullptr;
  }

  ObjectFolder* Folder() const { return m_catalogue.Folder(); }
  ObjSelector* Selector(int32_t guid) const { return m_catalogue.Selector(guid); }
  // A new manager, made the current one (the caller keeps it alive while it is current).
  std::unique_ptr<ObjectModule> NewObjects() {
    auto objects = std::make_unique<ObjectModule>();
    objects->Init();
    m_link.objects = objects.get();
    return objects;
  }
  void MakeCurrent(ObjectModule* objects) { m_link.objects = objects; }

 private:
  class Link : public ObjectSimLink {
   public:
    bool HasSimulator() override { return true; }
    ObjectModule* GetObjectModule() override { return objects; }
    ObjectModule* objects = nullptr;
  };

  static std::vector<uint8_t> Definition(std::vector<std::pair<int, int16_t>> words) {
    std::vector<uint8_t> record(196);
    for (const auto& [offset, value] : words) {
      record[size_t(offset)] = uint8_t(uint16_t(value) >> 8);
      record[size_t(offset) + 1] = uint8_t(value);
    }
    return record;
  }
  static const ObjectDatabaseWriter& Describe(ObjectDatabaseWriter& db) {
    namespace F = ObjDefFields;
    db.Namespace("global");
    ObjDbSlot held;
    held.kind = 0;
    db.Namespace("things")
        .AddObject(1, kTableGUID,
                   Definition({{F::kObjectType, 1},
                               {F::kAttributeCount, 12},
                               {F::kStaticAttributeCount, 3},
                               {F::kArrayLength, 5}}))
        .AddObject(2, kShelfGUID,
                   Definition({{F::kObjectType, 1},
                               {F::kAttributeCount, 4},
                               {F::kSlotListID, 7},
                               {F::kTypeAttributeCount, 4}}))
        .AddObject(3, ObjectFolder::kFallbackGUID, Definition({{F::kObjectType, 1}}))
        .AddObject(4, ObjectFolder::kPlaceholderGUID,
                   Definition({{F::kObjectType, 1}, {F::kAttributeCount, 2}}))
        .AddObject(5, kNothingGUID, Definition({{F::kObjectType, 8}}))
        .AddObject(6, kHiddenGUID, Definition({{F::kObjectType, 9}}))
        .AddSlotList(7, {held.Bytes(), held.Bytes()});
    db.Namespace("template_person")
        .AddObject(1, 0x7101, Definition({{F::kObjectType, F::kPersonType}}));
    db.Namespace("pvn7_baby").AddObject(1, 0x7201, Definition({{F::kObjectType, F::kPersonType}}));
    return db;
  }

  static inline ObjectSaveWorld* s_active = nullptr;
  ObjectDatabaseWriter m_db;
  InstalledObjectCatalogue m_catalogue;
  Link m_link;
  ObjectSimLink* m_previousLink = nullptr;
  ObjectOperandHooks m_previousHooks;
  ObjectWorldHooks m_previousWorld;
};
