// The name of an object-data item: the namespace (an object resource file of the catalogue; -1 is
// none) and the resource ID in it.
#pragma once

#include <cstdint>

class ObjectDataID {
 public:
  ObjectDataID() = default;
  ObjectDataID(uint32_t namespaceID, uint16_t resourceID)
      : m_namespaceID(namespaceID), m_resourceID(resourceID) {}

  uint32_t GetNamespaceID() const { return m_namespaceID; }
  uint16_t GetResourceID() const { return m_resourceID; }
  void SetNamespaceID(uint32_t id) { m_namespaceID = id; }
  void SetResourceID(uint16_t id) { m_resourceID = id; }

  bool operator==(const ObjectDataID& o) const {
    return m_namespaceID == o.m_namespaceID && m_resourceID == o.m_resourceID;
  }
  // Namespaces first, then resource IDs, both as unsigned numbers.
  bool operator<(const ObjectDataID& o) const {
    if (m_namespaceID != o.m_namespaceID) return m_namespaceID < o.m_namespaceID;
    return m_resourceID < o.m_resourceID;
  }

 private:
  uint32_t m_namespaceID = 0;
  uint16_t m_resourceID = 0;
};
