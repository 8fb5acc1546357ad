/*
 * Supplies the registry with what it needs to handle the two key-position records by type:
 * functions that create one on the heap, build one in memory the caller provides, or end one in
 * place. Static initialisation within a source file runs top to bottom, so the two type records
 * stand above the globals whose initialisers register them.
 */
#include "engine/graphics/EAnimNodeDataPos.h"

#include <new>

ETypeInfo EAnimNodeDataPos::m_typeInfo;
ETypeInfo EMorphWeightChannelNodeDataPos::m_typeInfo;

ETypeInfo* gpTypeInfo_EAnimNodeDataPos = EAnimNodeDataPos::RegisterType(0);
ETypeInfo* gpTypeInfo_EMorphWeightChannelNodeDataPos =
    EMorphWeightChannelNodeDataPos::RegisterType(0);

ETypeInfo* EAnimNodeDataPos::RegisterType(uint16_t version) {
  return m_typeInfo.Register(New, Construct, Destruct, version, "EAnimNodeDataPos",
                             &EStorable::m_typeInfo);
}

EStorable* EAnimNodeDataPos::New() { return new EAnimNodeDataPos(); }

EStorable* EAnimNodeDataPos::Construct(void* memory) { return ::new (memory) EAnimNodeDataPos(); }

void EAnimNodeDataPos::Destruct(EStorable* object) {
  // Runs the destructor and frees nothing, to match Construct; an object from New goes through
  // SafeDelete instead.
  if (object != nullptr) static_cast<EAnimNodeDataPos*>(object)->~EAnimNodeDataPos();
}

ETypeInfo* EMorphWeightChannelNodeDataPos::RegisterType(uint16_t version) {
  return m_typeInfo.Register(New, Construct, Destruct, version, "EMorphWeightChannelNodeDataPos",
                             &EStorable::m_typeInfo);
}

EStorable* EMorphWeightChannelNodeDataPos::New() { return new EMorphWeightChannelNodeDataPos(); }

EStorable* EMorphWeightChannelNodeDataPos::Construct(void* memory) {
  return ::new (memory) EMorphWeightChannelNodeDataPos();
}

void EMorphWeightChannelNodeDataPos::Destruct(EStorable* object) {
  if (object != nullptr)
    static_cast<EMorphWeightChannelNodeDataPos*>(object)->~EMorphWeightChannelNodeDataPos();
}
