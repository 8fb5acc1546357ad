// The table of engine resource types: each type's name, id (1 to 24) and the initial capacity of its
// manager's id map. A manager's Init finds its type here by exact, case-sensitive comparison of the
// name; any other name gets type id 0 and a capacity of 16.
#pragma once

struct ResourceTypeEntry {
  int id;
  const char* name;
  int capacity;
};

constexpr int kResourceTypeCount = 24;
constexpr int kUnknownTypeCapacity = 16;

extern const ResourceTypeEntry g_resourceTypeTable[kResourceTypeCount];

// The entry of the type name, or null.
const ResourceTypeEntry* FindResourceType(const char* typeName);
