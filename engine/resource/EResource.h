// The base of every engine resource: a reference-counted storable identified by the symbol hash of
// its name, owned by the manager of its type (EResourceManager) or by nobody. A managed resource's
// references are counted under its manager's lock; an unmanaged one counts its own and deletes
// itself when the count reaches 0. Resources keep no names (GetResName is always "N/A").
//
// A registered resource class declares its registry face with ERESOURCE_DECLARE_TYPE(Class) in its
// class body and defines it with ERESOURCE_DEFINE_TYPE(Class, Parent) in its source file, then
// registers itself there:
//   ETypeInfo* gpTypeInfo_ERShader = ERShader::RegisterType(2);
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/stream/EStorable.h"

class EDataHeader;
class EFile;
class EResourceManager;

#define ERESOURCE_DECLARE_TYPE(Class)                                       \
 public:                                                                    \
  static ETypeInfo m_typeInfo;                                              \
  static ETypeInfo* RegisterType(unsigned short version);                   \
  static EStorable* New();                                                  \
  static EStorable* Construct(void* memory);                                \
  static void Destruct(EStorable* object);                                  \
  void SafeDelete() override;                                               \
  ETypeInfo* GetTypeInfo() const override { return &m_typeInfo; }           \
  const char* GetTypeName() const override { return m_typeInfo.GetName(); } \
  uint32_t GetTypeKey() const override { return m_typeInfo.GetKey(); }      \
  uint16_t GetTypeVersion() const override { return m_typeInfo.GetVersion(); }

#define ERESOURCE_DEFINE_TYPE(Class, Parent)                                                   \
  ETypeInfo Class::m_typeInfo;                                                                 \
  ETypeInfo* Class::RegisterType(unsigned short version) {                                     \
    return m_typeInfo.Register(Class::New, Class::Construct, Class::Destruct, version, #Class, \
                               &Parent::m_typeInfo);                                           \
  }                                                                                            \
  EStorable* Class::New() { return new Class(); }                                              \
  EStorable* Class::Construct(void* memory) { return ::new (memory) Class(); }                 \
  void Class::Destruct(EStorable* object) { static_cast<Class*>(object)->~Class(); }           \
  void Class::SafeDelete() { delete this; }

class EResource : public EStorable {
 public:
  // The size word keeps the size in its high 24 bits and the manager's add flag in bit 7.
  static constexpr uint32_t kMaxResSize = 0xFFFFFF;
  static constexpr uint32_t kAddFlagBit = 0x80;

  // Objects live on MainHeap.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  EResource();
  ERESOURCE_DECLARE_TYPE(EResource)
  // Tells a managed resource's owner (which has already let go of it), then destroys the storable.
  ~EResource() override;
  // The storable part, then the name (read only when the data's version of EResource is 0, and
  // dropped).
  void Read(EStream& stream) override;
  // The storable part, then the name.
  void Write(EStream& stream) override;
  // The name, only when the data's version of EResource is 0, and dropped.
  void Load(EFile& file) override;

  virtual bool IsSafeToDelete() { return true; }
  // Run by the manager each time it adds the resource to its map.
  virtual void Init() {}
  // A type that can reload itself in place overrides this.
  virtual void Refresh(EFile* file) {}
  // A type that holds other resources releases them here.
  virtual void DelRefSubResources() {}
  // A type that holds other resources references (and loads) them here.
  virtual void AddRefSubResources() {}
  // A type that holds other resources references them only if all are still loaded; otherwise it
  // references none and answers false.
  virtual bool TryIncrementSubResources() { return true; }
  virtual void DetachClone() {}

  // Through the owner's lock when managed; otherwise on the resource's own count.
  void AddRef();
  // Through the owner when managed; otherwise the count drops and the resource deletes itself at 0.
  void DelRef();
  void Detach();
  bool IsManaged() const { return m_owner != nullptr; }

  // Without any lock: for the manager under its lock, or an unmanaged resource of one thread.
  void IncRefs() { ++m_references; }
  void DecRefs() { --m_references; }
  int GetNumRefs() const { return m_references; }

  uint32_t GetResId() const { return m_id; }
  void SetResId(uint32_t id) { m_id = id; }
  uint32_t GetResSize() const { return m_sizeWord >> 8; }
  // Keeps the low 24 bits of the size.
  void SetResSize(uint32_t size) { m_sizeWord = ((size & kMaxResSize) << 8) | (m_sizeWord & 0xFF); }
  const char* GetResName() const { return "N/A"; }
  void SetResName(const char* name) {}
  static uint16_t GetReadVersion() { return m_typeInfo.GetReadVersion(); }

  // The manager's bookkeeping.
  EResourceManager* GetOwner() const { return m_owner; }
  void SetOwner(EResourceManager* owner) { m_owner = owner; }
  void SetAddFlag(bool flag) {
    m_sizeWord = (m_sizeWord & ~kAddFlagBit) | (flag ? kAddFlagBit : 0u);
  }
  bool GetAddFlag() const { return (m_sizeWord & kAddFlagBit) != 0; }
  // Revivals in progress on the loader thread.
  int GetRevivalCount() const { return m_revivals; }
  void IncRevivals() { ++m_revivals; }
  void DecRevivals() { --m_revivals; }

 protected:
  // What ReadFileHeader found.
  enum class FileHeader {
    kNone,          // no accepted header: the file is back where it was
    kOutsideEntry,  // the body runs past the resource's entry in its archive
    kBody,          // the file is at the body
  };
  // Reads the resource file header of `type` (versions minimum to maximum) at the file's position
  // into `header` and takes the resource's name and size from an accepted one, then checks that the
  // body lies inside the resource's `length` bytes in its archive (0: no length known).
  FileHeader ReadFileHeader(EFile& file, EDataHeader& header, uint32_t type,
                            uint32_t minimumVersion, uint32_t maximumVersion, uint32_t length);

 private:
  EResourceManager* m_owner;
  uint32_t m_id;
  int16_t m_references;
  int16_t m_revivals;
  uint32_t m_sizeWord;
};

extern ETypeInfo* gpTypeInfo_EResource;
