// Memory of the console's own software, taken from the host: the platform stand-ins allocate here,
// never from the game's heaps (on the console the system's memory is not the game's), and the OS
// stand-in's records exist before the heaps do. Blocks are malloc'd, so delete of any of them would
// also find its way back to the host's free.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

void* HostAllocBytes(std::size_t size,
                     std::size_t alignment);  // aborts when the host is out of memory
inline void HostFreeBytes(void* p) { std::free(p); }

template <typename T>
struct HostAllocator {
  using value_type = T;
  HostAllocator() = default;
  template <typename U>
  HostAllocator(const HostAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(HostAllocBytes(n * sizeof(T), alignof(T))); }
  void deallocate(T* p, std::size_t) { HostFreeBytes(p); }
  template <typename U>
  bool operator==(const HostAllocator<U>&) const {
    return true;
  }
};

template <typename T, typename... Args>
T* HostNew(Args&&... args) {
  void* p = HostAllocBytes(sizeof(T), alignof(T));
  return ::new (p) T(std::forward<Args>(args)...);
}
template <typename T>
void HostDelete(T* p) {
  if (p == nullptr) return;
  p->~T();
  HostFreeBytes(p);
}
// An array of n value-initialised elements.
template <typename T>
T* HostNewArray(std::size_t n) {
  T* p = static_cast<T*>(HostAllocBytes(n * sizeof(T) + (n == 0), alignof(T)));
  for (std::size_t i = 0; i < n; ++i) ::new (p + i) T();
  return p;
}

struct HostDeleter {
  template <typename T>
  void operator()(T* p) const {
    HostDelete(p);
  }
};
template <typename T>
using HostUniquePtr = std::unique_ptr<T, HostDeleter>;
template <typename T, typename... Args>
HostUniquePtr<T> HostMakeUnique(Args&&... args) {
  return HostUniquePtr<T>(HostNew<T>(std::forward<Args>(args)...));
}

template <typename T>
using HostVector = std::vector<T, HostAllocator<T>>;
template <typename T>
using HostDeque = std::deque<T, HostAllocator<T>>;
template <typename K, typename V, typename Less = std::less<K>>
using HostMap = std::map<K, V, Less, HostAllocator<std::pair<const K, V>>>;
template <typename K, typename V, typename Hash = std::hash<K>>
using HostUnorderedMap =
    std::unordered_map<K, V, Hash, std::equal_to<K>, HostAllocator<std::pair<const K, V>>>;
template <typename K, typename Hash = std::hash<K>>
using HostUnorderedSet = std::unordered_set<K, Hash, std::equal_to<K>, HostAllocator<K>>;
using HostString = std::basic_string<char, std::char_traits<char>, HostAllocator<char>>;
