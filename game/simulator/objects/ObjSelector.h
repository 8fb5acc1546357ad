// The catalogue's record of one object definition: which namespaces its trees and data come from.
//
// PENDING(ObjSelector): the definition holder, names and paths, the language, the behaviour, the
// tree table, function table, animation tables, catalogue resource, service-person record,
// instance counts and data preloads.
#pragma once

#include <cstdint>

struct ResFile;

class ObjSelector {
 public:
  ObjSelector() = default;
  ObjSelector(const ObjSelector&) = delete;
  ObjSelector& operator=(const ObjSelector&) = delete;

  // The namespace of the definition's own file, and of the file its family shares (-1: none).
  uint32_t GetNamespaceID() const { return m_namespaceID; }
  uint32_t GetSemiNamespaceID() const { return m_semiNamespaceID; }
  void SetNamespaceID(uint32_t id) { m_namespaceID = id; }
  void SetSemiNamespaceID(uint32_t id) { m_semiNamespaceID = id; }
  // The build-file entry of the definition's file.
  const ResFile* GetResFileData() const { return m_resFile; }
  void SetResFileData(const ResFile* entry) { m_resFile = entry; }

 private:
  uint32_t m_namespaceID = 0xFFFFFFFFu;
  uint32_t m_semiNamespaceID = 0xFFFFFFFFu;
  const ResFile* m_resFile = nullptr;
};
