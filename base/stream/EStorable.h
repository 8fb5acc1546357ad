// The base of every class in the type registry (resources, render instances). A graph of storables
// is written and read as one structure (see EStream::WriteStructure).
//
// A registered class overrides SafeDelete and the four type queries to answer from its own record,
// and Read, Write and Load to stream its fields.
#pragma once

#include <cstdint>

#include "base/stream/ETypeInfo.h"

class EStream;
class EFile;

class EStorable {
 public:
  EStorable() = default;
  EStorable(const EStorable&) = default;
  // Copies nothing.
  EStorable& operator=(const EStorable&) { return *this; }

  virtual void SafeDelete() { delete this; }
  virtual ETypeInfo* GetTypeInfo() const { return &m_typeInfo; }
  virtual const char* GetTypeName() const { return m_typeInfo.GetName(); }
  virtual uint32_t GetTypeKey() const { return m_typeInfo.GetKey(); }
  virtual uint16_t GetTypeVersion() const { return m_typeInfo.GetVersion(); }
  virtual ~EStorable() = default;
  virtual void Read(EStream& stream) {}
  virtual void Write(EStream& stream) {}
  virtual void Load(EFile& file) {}

  // Registers the class as "EStorable", the root of the registry.
  static ETypeInfo* RegisterType(uint16_t version);
  static EStorable* New();
  static EStorable* Construct(void* memory);
  static void Destruct(EStorable* object);

  // Deletes the object when it is not null.
  static void SafeDelete(EStorable* object) {
    if (object != nullptr) object->SafeDelete();
  }
  static bool IsDerivedFrom(const EStorable* object, const ETypeInfo* type) {
    return object != nullptr && object->GetTypeInfo()->IsDerivedFrom(type);
  }
  static bool IsExactType(const EStorable* object, const ETypeInfo* type) {
    return object != nullptr && object->GetTypeInfo() == type;
  }
  // The object when it is of the class or derived from it, else null.
  static EStorable* DynamicCast(EStorable* object, const ETypeInfo* type) {
    return IsDerivedFrom(object, type) ? object : nullptr;
  }
  bool IsDerivedFrom(const ETypeInfo* type) const { return GetTypeInfo()->IsDerivedFrom(type); }
  bool IsExactType(const ETypeInfo* type) const { return GetTypeInfo() == type; }
  EStorable* DynamicCast(const ETypeInfo* type) { return IsDerivedFrom(type) ? this : nullptr; }

  // A deep copy of the object and of every object it references, through a memory stream; null when
  // the copy cannot be made.
  EStorable* CreateCopy() const;

  static ETypeInfo m_typeInfo;
};
