/*
 * Gives level instances their default behaviour and carries their record in and out of level files
 * and engine streams. Both loading paths go through one shared field reader, which checks
 * references before storing them. Whatever depends on membership, such as bounds changes, removal
 * and order-table records, is handed to the level in m_level, and each of these methods copes with
 * there being none.
 */
#include "game/level/EInstance.h"

#include <new>

#include "base/EBoundTreeNode.h"
#include "base/EMat4.h"
#include "base/stream/EStream.h"
#include "game/level/ERLevel.h"
#include "game/level/LevelReader.h"

// These definitions stay above the RegisterType calls: initialisation within a source file runs in
// order, so each type info is constructed before it is registered.
ESTORABLE_DEFINE_TYPE(EInstance, EStorable)
ESTORABLE_DEFINE_TYPE(EIGameInstance, EInstance)

ETypeInfo* gpTypeInfo_EInstance = EInstance::RegisterType(1);
ETypeInfo* gpTypeInfo_EIGameInstance = EIGameInstance::RegisterType(0);

EBaseInstance::~EBaseInstance() = default;

void EBaseInstance::SetInstAlpha(float alpha) {
  m_alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
}

EInstance::EInstance() { m_alpha = 1.0f; }

EInstance::~EInstance() {
  // The subclass parts are already destroyed here, so any virtual call the level makes on this
  // object reaches EInstance's own version, not an override.
  if (m_level != nullptr) m_level->RemoveInstance(this);
}

namespace {

// The record's fields, from either reader.
bool ReadInstanceRecord(LevelReader& in, uint16_t version, bool file, uint32_t& id,
                        ERLevel*& level, EBoundTreeNode*& node, uint32_t& flags, EBound3& bounds) {
  // Nothing is consumed and the outputs keep their values, yet this counts as success.
  if (version > 1) return true;
  id = in.U32();
  EStorable* levelRef = in.Ref();
  EStorable* nodeRef = in.Ref();
  flags = in.U32();
  bounds.min.x = in.F32();
  bounds.min.y = in.F32();
  bounds.min.z = in.F32();
  bounds.max.x = in.F32();
  bounds.max.y = in.F32();
  bounds.max.z = in.F32();
  if (version == 0) {
    in.U32();
    in.U32();
  }
  // Tested before either reference is used. The id, flags and bounds have been overwritten by now
  // even on failure; level and node change only on success.
  if (in.Failed()) return false;
  // The owner must be a level; a bound-tree node exists only in the stream form of old levels.
  if (levelRef != nullptr && !levelRef->IsDerivedFrom(&ERLevel::m_typeInfo)) return false;
  if (nodeRef != nullptr && (file || !EBoundTreeNode::IsBoundTreeNode(nodeRef))) return false;
  level = static_cast<ERLevel*>(levelRef);
  node = static_cast<EBoundTreeNode*>(nodeRef);
  return true;
}

}  // namespace

bool EInstance::LoadRecord(EFile& file) {
  LevelFileReader in(file);
  if (!ReadInstanceRecord(in, EInstance::GetReadVersion(), true, m_id, m_readLevel,
                          m_boundTreeNode, m_flags, m_bounds)) {
    // A rejected reference can leave the reader itself without an error, so the failure is marked
    // here; Load ignores the returned bool.
    in.Fail();
    return false;
  }
  return true;
}

bool EInstance::ReadRecord(EStream& stream) {
  LevelStreamReader in(stream);
  if (!ReadInstanceRecord(in, EInstance::GetReadVersion(), false, m_id, m_readLevel,
                          m_boundTreeNode, m_flags, m_bounds)) {
    in.Fail();
    return false;
  }
  return true;
}

void EInstance::WriteRecord(EStream& stream) {
  // ReadRecord has no matching base call: Read makes it first, and any other caller of ReadRecord
  // must do the same.
  EStorable::Write(stream);
  stream << m_id;
  stream << static_cast<EStorable*>(m_level);
  stream << static_cast<EStorable*>(m_boundTreeNode);
  stream << m_flags;
  stream << m_bounds;
}

void EInstance::Load(EFile& file) { LoadRecord(file); }

void EInstance::Read(EStream& stream) {
  EStorable::Read(stream);
  ReadRecord(stream);
}

void EInstance::Write(EStream& stream) { WriteRecord(stream); }

void EInstance::GetBoundSphere(EBoundSphere& sphere) { m_bounds.CalcBoundSphere(sphere); }

const char* EInstance::GetInstName(InstType& type) {
  type = kBaseInstance;
  return "Unnamed inst type";
}

void EInstance::GetVelocity(EVec3& velocity) { velocity.Set(0.0f); }

void EInstance::GetPos(EVec3& position) const { position.Set(0.0f); }

void EInstance::GetOrient(EMat4& m) const { m.Id(); }

void EInstance::GetLocationId(short& room, short& lightingGroup) {
  if (m_thisSideFn == nullptr) {
    room = 0;
    lightingGroup = 0;
    return;
  }
  m_thisSideFn(m_thisSideUser, false, room, lightingGroup);
}

void EInstance::GetOtherSide(short& room, short& lightingGroup) {
  if (m_otherSideFn == nullptr) {
    room = -1;
    lightingGroup = -1;
    return;
  }
  m_otherSideFn(m_otherSideUser, false, room, lightingGroup);
}

void EInstance::ResetLocation() {
  short room = 0, group = 0;
  if (m_thisSideFn != nullptr) m_thisSideFn(m_thisSideUser, true, room, group);
  if (m_otherSideFn != nullptr) m_otherSideFn(m_otherSideUser, true, room, group);
}

void EInstance::SetBounds(const EBound3& box) {
  if (m_level != nullptr) {
    // m_bounds is not touched here, so the level receives the new box while the old one still
    // stands.
    m_level->SetBounds(this, box);
  } else {
    m_bounds = box;
  }
}

void EInstance::RemoveFromLevel() {
  if (m_level != nullptr) m_level->RemoveInstance(this);
}

void EInstance::InsertInOrderTable(EOrderTableData& record) {
  // Outside a level the record is dropped.
  if (m_level != nullptr) m_level->InsertInOrderTable(record);
}
