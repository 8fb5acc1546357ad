// The small component model of the object data: every item implements a reference-counted
// interface, is asked for its interfaces by 32-bit identifier and is held in ConsoleAutoRefCount.
#pragma once

#include <cstdint>

class IConsoleUnknown {
 public:
  // The identifier every class accepts.
  static constexpr uint32_t kIID = 1;

  // A null output gives false. The class's own identifier, or 1, adds a reference, stores the
  // object and gives true; any other identifier gives false and leaves the output alone.
  virtual bool QueryInterface(uint32_t iid, void** out) = 0;
  // The new count.
  virtual uint32_t AddRef() = 0;
  // The new count; at 0 the object is destroyed.
  virtual uint32_t Release() = 0;
  virtual ~IConsoleUnknown() = default;
};

// The reference count and QueryInterface of a concrete class: `Base` is the interface it
// implements, `kOwnIID` the identifier it answers besides 1.
template <class Base, uint32_t kOwnIID>
class ConsoleUnknownImpl : public Base {
 public:
  bool QueryInterface(uint32_t iid, void** out) override {
    if (out == nullptr) return false;
    if (iid != kOwnIID && iid != IConsoleUnknown::kIID) return false;
    this->AddRef();
    *out = static_cast<Base*>(this);
    return true;
  }
  uint32_t AddRef() override { return ++m_refCount; }
  uint32_t Release() override {
    if (--m_refCount == 0) {
      delete this;
      return 0;
    }
    return m_refCount;
  }
  uint32_t GetRefCount() const { return m_refCount; }

 private:
  uint32_t m_refCount = 0;
};

// Holds one reference to an item.
template <class T>
class ConsoleAutoRefCount {
 public:
  ConsoleAutoRefCount() = default;
  ConsoleAutoRefCount(T* p) : m_p(p) {  // NOLINT: holds a plain pointer like one
    if (m_p != nullptr) m_p->AddRef();
  }
  ConsoleAutoRefCount(const ConsoleAutoRefCount& other) : ConsoleAutoRefCount(other.m_p) {}
  ~ConsoleAutoRefCount() {
    if (m_p != nullptr) m_p->Release();
  }
  ConsoleAutoRefCount& operator=(T* p) {
    if (p == m_p) return *this;
    if (p != nullptr) p->AddRef();
    if (m_p != nullptr) m_p->Release();
    m_p = p;
    return *this;
  }
  ConsoleAutoRefCount& operator=(const ConsoleAutoRefCount& other) { return *this = other.m_p; }

  // Releases and clears the held pointer and gives the field's address, for an output parameter
  // whose reference then belongs to the holder.
  void** AsPPVoidParam() {
    Clear();
    return reinterpret_cast<void**>(&m_p);
  }
  T** AsPPTypeParam() {
    Clear();
    return &m_p;
  }

  T* operator->() const { return m_p; }
  operator T*() const { return m_p; }  // NOLINT: reads like a plain pointer
  T* get() const { return m_p; }

 private:
  void Clear() {
    if (m_p != nullptr) m_p->Release();
    m_p = nullptr;
  }

  T* m_p = nullptr;
};
