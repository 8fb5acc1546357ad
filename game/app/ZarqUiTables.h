// The rows of the UI database ("ZARQUI") that the game-wide state looks up: its localisation
// shaders (EGlobal::GetLocalizationShaders), the relationship table (a person's GUID and the
// family thumbnail's shader, EGlobal::GetRelationshipTableRow) and the wish categories (a
// category's items with their keys, EGlobal::GetWishesCategoryString). Big-endian, in place.
#pragma once

#include <cstdint>

#include "base/BE.h"
#include "base/RelPtr.h"
#include "base/VECTOR.h"

// One localisation shader: its 32-bit shader identifier.
struct LocalizationShaders {
  BE<uint32_t> shaderId;
};
static_assert(sizeof(LocalizationShaders) == 4);

struct RelationshipTable {
  BE<uint32_t> guid;
  BE<uint32_t> shaderId;
};
static_assert(sizeof(RelationshipTable) == 8);

// One item of a wish category: its identifier and the key of its name in the UI strings.
struct WantCategoryItem {
  BE<uint16_t> id;
  BE<uint16_t> reserved;
  RelPtr<const char> key;
};
static_assert(sizeof(WantCategoryItem) == 8);

struct WantCategory {
  BE<int32_t> category;
  VECTOR<WantCategoryItem> items;
};
static_assert(sizeof(WantCategory) == 8);
