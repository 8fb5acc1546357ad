// An owning pointer to an object made and destroyed by its class's factory functions
// (T::CreateInstance, T::DestroyInstance), such as a string set:
//
//   AUTOPTR<StringSet> strings;
//   strings.CreateInstance();
//   strings->LoadRes(fileID, id);   // the set is destroyed with `strings`
#pragma once

template <class T>
class AUTOPTR {
 public:
  AUTOPTR() = default;
  ~AUTOPTR() { Reset(); }
  AUTOPTR(const AUTOPTR&) = delete;
  AUTOPTR& operator=(const AUTOPTR&) = delete;

  // Destroys the held object, if any.
  void Reset() {
    T::DestroyInstance(m_object);
    m_object = nullptr;
  }
  // Destroys the held object and holds a new one.
  void CreateInstance() {
    Reset();
    m_object = T::CreateInstance();
  }
  T* operator->() const { return m_object; }
  T* get() const { return m_object; }

 private:
  T* m_object = nullptr;
};
