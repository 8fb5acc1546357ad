// The recipe rows of the objects database ("FoodResult", 120 bytes) and the ingredient records
// they name ("Ingredient" rows and their type records), used in place as big-endian records. The
// references of a row are relative pointers into the image; they are resolved only through the
// household service, which checks that the record lies inside the image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/BE.h"
#include "base/RelPtr.h"

// The type record an ingredient row points at.
struct IngredientType {
  BE<int16_t> type;
  int16_t GetType() const { return type; }
};
static_assert(sizeof(IngredientType) == 2);

// One 36-byte row of "Ingredient": an ingredient token with its price.
struct IngredientToken {
  BE<int16_t> id;
  BE<int16_t> cost;
  RelPtr<const IngredientType> type;  // may be null
  uint8_t forSale;                     // 1: sold at the supermarket
  uint8_t unused9[27];
  // The type record when it lies inside the image; null otherwise.
  const IngredientType* GetType() const;
};
static_assert(sizeof(IngredientToken) == 36);

// One 120-byte row of "FoodResult": a recipe.
struct FoodResult {
  static constexpr int kNumSlots = 4;
  static constexpr int kNumRecipeValues = 4;
  static constexpr int kNumFoodValues = 11;

  BE<int16_t> id;  // the recipe's key
  uint8_t unused2[2];
  // Per ingredient slot: the type (null: the slot is empty) and the token (null: any token of the
  // type).
  RelPtr<const IngredientType> types[kNumSlots];
  RelPtr<const IngredientToken> tokens[kNumSlots];
  BE<int16_t> recipeValues[kNumRecipeValues];  // -1: none
  BE<int16_t> foodValues[kNumFoodValues];      // kinds 0 to 10
  uint8_t unused66[2];
  BE<uint32_t> stringKeys[kNumFoodValues];  // localized-string keys of the food values
  uint8_t fromCookingSkill;                 // 1: learned from the cooking skill
  uint8_t level;                            // cooking level needed
  uint8_t firstValue;                       // temp 0 of the row query
  uint8_t secondValue;                      // temp 1 of the row query
  int8_t special;                           // 1: the recipe is special
  uint8_t unused117[3];
};
static_assert(sizeof(FoodResult) == 120);
static_assert(offsetof(FoodResult, types) == 4 && offsetof(FoodResult, tokens) == 20);
static_assert(offsetof(FoodResult, recipeValues) == 36 && offsetof(FoodResult, foodValues) == 44);
static_assert(offsetof(FoodResult, stringKeys) == 68 && offsetof(FoodResult, level) == 113);
static_assert(offsetof(FoodResult, special) == 116);
