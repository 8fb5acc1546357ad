/*
 * Keeps a stack as a token ID and a count, and works out its kind, quality and cost from the flags
 * of the token row found by that ID. The row pointer is not streamed: it is looked up at
 * construction and again after reading. Without a row each kind test is false, and GUID, cost and
 * quality fall back to 0 or none. MakeObject turns one token of the stack into an object.
 */
#include "game/simulator/persons/TokenItem.h"

#include <algorithm>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/InventoryTables.h"

namespace {

// The count is 32-bit and followed by the quality from this version; the data follows from the
// other.
constexpr int kTokenItemWideCount = 135;
constexpr int kTokenItemFirstData = 220;

}  // namespace

TokenItem::TokenItem(short id, int count, eToken_Quality quality)
    : m_tokenID(id), m_count(std::min(count, kMaxCount)), m_quality(quality) {
  m_token = InventoryItems::GetTokenFromID(id);
}

bool TokenItem::Flag(uint32_t flag) const { return m_token != nullptr && m_token->HasFlag(flag); }

int TokenItem::GetGuid() const { return m_token != nullptr ? m_token->guid.Get() : 0; }

bool TokenItem::HasGuid(int guid) const { return m_token != nullptr && m_token->guid == guid; }

// DecrementCount comes through here with a negative n, and only the top is capped: 998 plus 5
// gives 999, while 2 minus 3 gives -1. MakeObject therefore tests for a count of 0 or less.
void TokenItem::IncrementCount(int n) { m_count = std::min(m_count + n, kMaxCount); }

int TokenItem::GetQuality() const {
  // The constructor and DoStream store a quality for whatever kind of token they get; for one that
  // is neither ingredient nor fish it is hidden here.
  return IsIngredient() || IsFish() ? static_cast<int>(m_quality) : kQuality_None;
}

void TokenItem::SetQuality(eToken_Quality quality) {
  if (IsIngredient() || IsFish()) m_quality = quality;
}

const IngredientToken* TokenItem::GetIngredientToken() const {
  if (!IsIngredient()) return nullptr;
  // IsIngredient is true only when there is a row, so m_token needs no null test of its own.
  return FindIngredientToken(static_cast<short>(m_token->ingredientID.Get()));
}

const IngredientToken* TokenItem::FindIngredientToken(short id) {
  const auto rows = InventoryTables::Ingredients();
  for (int i = 0; i < rows.Count(); ++i)
    if (rows[i].id == id) return &rows[i];
  return nullptr;
}

bool TokenItem::IsIngredient() const { return Flag(InventoryTokens::kFlagIngredient); }
bool TokenItem::IsResource() const { return Flag(InventoryTokens::kFlagResource); }
bool TokenItem::IsHandObject() const { return Flag(InventoryTokens::kFlagHandObject); }
bool TokenItem::IsDye() const { return Flag(InventoryTokens::kFlagDye); }
bool TokenItem::IsFish() const { return Flag(InventoryTokens::kFlagFish); }
bool TokenItem::IsCrafting() const { return Flag(InventoryTokens::kFlagCrafting); }
bool TokenItem::IsHidden() const { return Flag(InventoryTokens::kFlagHidden); }

int TokenItem::GetCost() const {
  // Fish is tested first, so a row with both flags costs its data value and not the ingredient's
  // price.
  if (IsFish()) return m_data;
  if (IsIngredient()) {
    const IngredientToken* row = GetIngredientToken();
    return row != nullptr ? row->cost.Get() : 0;
  }
  return 0;
}

void TokenItem::DoStream(ReconBuffer* b, int version) {
  b->Recon16(&m_tokenID);
  if (version < kTokenItemWideCount) {
    // One routine serves both reading and writing, so the narrower value passes through a local
    // and is copied back only on reading. A count within the cap of 999 fits a short.
    short count = static_cast<short>(m_count);
    b->Recon16(&count);
    if (b->IsReading()) m_count = count;
  } else {
    b->ReconInt(&m_count);
    // Before version 135 no quality is in the payload, and m_quality keeps what it had, which is
    // normal for a default-made item.
    short quality = static_cast<short>(m_quality);
    b->Recon16(&quality);
    if (b->IsReading()) m_quality = static_cast<eToken_Quality>(quality);
  }
  if (version >= kTokenItemFirstData) b->Recon16(&m_data);
  // This must follow the reading of the ID, because the pointer held until now belongs to the old
  // one.
  if (b->IsReading()) m_token = InventoryItems::GetTokenFromID(m_tokenID);
}

cXObject* TokenItem::MakeObject(Neighbor* record, short n) {
  (void)record, (void)n;
  if (m_token == nullptr || m_count <= 0 || !m_token->HasFlag(InventoryTokens::kFlagMakesObject) ||
      m_token->guid == 0) {
    return nullptr;
  }
  ObjectFolder* folder = GetObjectFolder();
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  ObjSelector* selector = folder != nullptr ? folder->GetSelectorByGUID(m_token->guid) : nullptr;
  if (objects == nullptr || selector == nullptr) return nullptr;
  cXObject* object = objects->GetObjectFromID(objects->MakeNewOutOfWorldObject(selector, nullptr));
  if (object == nullptr) return nullptr;
  object->SetData(41, 1);
  object->SetData(15, 0);
  object->SetData(39, 0);
  object->SetWasPlacedByPlayer(true);
  // The token is taken off only once the object exists; the failing returns above leave the count
  // as it was.
  DecrementCount(1);
  return object;
}
