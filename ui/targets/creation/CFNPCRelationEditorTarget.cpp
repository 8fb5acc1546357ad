/*
 * Moves one household at a time between the neighbourhood's person records and a tree of family
 * nodes that the inherited relation screen edits. Loading builds a node for each member that can
 * be shown, then links the nodes from the GUIDs held in the records; saving walks the same nodes
 * and writes their links back. The two sides meet through the node's member index, which is looked
 * up in the family at m_currentFamily, so that index and the listed nodes must belong together.
 * Edits live only in the nodes until SaveToNeighborhood runs, and reach a file only through
 * SaveToNgh.
 */
#include "ui/targets/creation/CFNPCRelationEditorTarget.h"

#include <algorithm>
#include <vector>

#include "base/file/FileFunctions.h"
#include "engine/core/EControllerManager.h"
#include "engine/graphics/ERShader.h"
#include "engine/utility/StackString.h"
#include "engine/ngc/EController.h"
#include "game/app/ETuksApp.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/social/RelationshipManager.h"

namespace UI {

// HandleInputs picks these rows by position and gives the pad only the mask, so reordering them
// would swap the actions.
const CFNPCRelationEditorTarget::stButtonInfo CFNPCRelationEditorTarget::s_buttonInfo[3] = {
    {"Z", 0x2},
    {"A", 0x20},
    {"R", 0x8},
};

CFNPCRelationEditorTarget::CFNPCRelationEditorTarget() {
  // Starting at -1 makes the first forward step land on family 0, since (-1 + 1) % count is 0.
  m_currentFamily = -1;
  InstallDraw(25);
  LoadFamily(NextFamily());
}

CFNPCRelationEditorTarget::~CFNPCRelationEditorTarget() = default;

// At most one button acts per call, the first pressed in table order. Saving has to come before
// loading, because LoadFamily discards the nodes that hold the edits. When no other family
// qualifies, the cycle returns the current index and the same family is loaded again from what was
// just saved.
void CFNPCRelationEditorTarget::HandleInputs() {
  EController* pad = _pCtrlMan != nullptr && _pCtrlMan->GetPlayerMapped(0) ? _pCtrlMan->GetPlayerController(0) : nullptr;
  if (pad == nullptr) return;
  if (pad->GetBtnPressed(s_buttonInfo[0].mask, 0)) {
    SaveToNeighborhood();
    LoadFamily(NextFamily());
  } else if (pad->GetBtnPressed(s_buttonInfo[1].mask, 0)) {
    SaveToNeighborhood();
    LoadFamily(PreviousFamily());
  } else if (pad->GetBtnPressed(s_buttonInfo[2].mask, 0)) {
    SaveToNeighborhood();
    SaveToNgh();
  }
}

// ---- Families ----

int CFNPCRelationEditorTarget::CycleFamily(bool forward) const {
  const Neighborhood* hood = GetNeighborhood();
  const int count = hood != nullptr ? hood->GetNumFamilies() : 0;
  if (count < 2) return m_currentFamily;
  // At most one round: with no family of more than one member the search ends where it began
  // (also when it began before the first family, with nothing loaded).
  int index = m_currentFamily;
  // With three families and the current one at 2, going forward tries 0 and 1 and stops on
  // reaching 2; going back from 0 tries 2 and 1. From -1 the current index is never met, so the
  // step count ends the search.
  for (int step = 0; step < count; ++step) {
    index = forward ? (index + 1) % count : (index <= 0 ? count - 1 : index - 1);
    if (index == m_currentFamily) break;
    const Family* family = hood->GetFamilyByIndex(index);
    if (family != nullptr && family->CountMembers() > 1) return index;
  }
  return m_currentFamily;
}

Family* CFNPCRelationEditorTarget::GetCurrentFamilyPtr() const {
  const Neighborhood* hood = GetNeighborhood();
  return hood != nullptr ? hood->GetFamilyByIndex(m_currentFamily) : nullptr;
}

// The old list size is read before the list is cleared, because it tells how many rows of icons
// must be blanked.
void CFNPCRelationEditorTarget::CleanUI() {
  const int listed = int(m_tuks.Size());
  ClearTuks();
  m_relations = stRSCRelation();
  for (int i = 0; i < listed && i < kMaxTuks; ++i) {
    Install2DObject(m_tukIcons[i], get_blank_shader_id(), 0);
    for (int kind = 0; kind < kRelationTypes; ++kind)
      Install2DObject(m_relationIcons[GetRelationIndex(i, kind)], get_blank_shader_id(), 0);
  }
}

// An index without a family returns before anything is cleared, so the screen keeps what it
// showed.
void CFNPCRelationEditorTarget::LoadFamily(int index) {
  const Neighborhood* hood = GetNeighborhood();
  const Family* family = hood != nullptr ? hood->GetFamilyByIndex(index) : nullptr;
  if (family == nullptr) return;
  CleanUI();
  for (int j = 0; j < family->CountMembers(); ++j) {
    const FamilyMember* member = family->GetIndexedMember(j);
    const Neighbor* record = member != nullptr ? hood->FindNeighborByGUID(member->guid) : nullptr;
    const ObjSelector* selector = record != nullptr ? record->GetSelector() : nullptr;
    if (selector == nullptr || selector->GetTukDescription() == nullptr) continue;
    ERShader* thumbnail = selector->GetThumbnail();
    if (thumbnail == nullptr) continue;
    // The household position is stored, not the list position: if member 1 of three is skipped,
    // the two nodes carry 0 and 2.
    if (FamilyNode* node = AddTukToList(selector->GetTukDescription(), thumbnail)) node->memberIndex = j;
    // Gives up the reference held here, whether or not a node was made.
    thumbnail->DelRef();
  }
  // Must be set before LoadFromNeighborhood, whose lookups resolve member indices and GUIDs
  // through the current family.
  m_currentFamily = index;
  m_input = stRSCInputData();
  m_tree.SetCurrentNode(GetNode(0));
  LoadFromNeighborhood();
  FirstUpdate();
}

FamilyNode* CFNPCRelationEditorTarget::FindFamilyNodeFromMemberIndex(int index) const {
  for (auto it = m_tuks.Begin(); it != m_tuks.End(); ++it)
    if ((*it)->memberIndex == index) return *it;
  return nullptr;
}

// Goes from GUID to member index to node. The result is null for GUID 0, for a person outside this
// family and for a member that is not listed, so callers drop such links.
FamilyNode* CFNPCRelationEditorTarget::FindFamilyNodeFromGUID(int32_t guid) const {
  const Family* family = GetCurrentFamilyPtr();
  if (family == nullptr || guid == 0) return nullptr;
  for (int j = 0; j < family->CountMembers(); ++j) {
    const FamilyMember* member = family->GetIndexedMember(j);
    if (member != nullptr && member->guid == guid) return FindFamilyNodeFromMemberIndex(j);
  }
  return nullptr;
}

Neighbor* CFNPCRelationEditorTarget::FindNeighborFromMemberIndex(int index) const {
  const Family* family = GetCurrentFamilyPtr();
  const FamilyMember* member = family != nullptr ? family->GetIndexedMember(index) : nullptr;
  const Neighborhood* hood = GetNeighborhood();
  return member != nullptr && hood != nullptr ? hood->FindNeighborByGUID(member->guid) : nullptr;
}

void CFNPCRelationEditorTarget::LoadFromNeighborhood() {
  for (auto it = m_tuks.Begin(); it != m_tuks.End(); ++it) {
    FamilyNode* node = *it;
    const Neighbor* record = FindNeighborFromMemberIndex(node->memberIndex);
    if (record == nullptr) continue;
    // The Add calls below name only the other person; the current node is the one they are linked
    // to.
    m_tree.SetCurrentNode(node);
    if (FamilyNode* partner = FindFamilyNodeFromGUID(record->GetPartnerGUID())) m_tree.AddPartner(partner);
    for (int32_t guid : record->GetChildrenGUIDs())
      if (FamilyNode* child = FindFamilyNodeFromGUID(guid)) m_tree.AddChild(child);
    for (int32_t guid : record->GetSiblingsGUIDs()) {
      FamilyNode* sibling = FindFamilyNodeFromGUID(guid);
      if (sibling == nullptr) continue;
      // A sibling already in the node's list is passed over, so a link present from an earlier
      // turn is not added twice.
      if (node->siblings != nullptr && node->siblings->IsFamilyNodeExist(sibling->identifier)) continue;
      m_tree.AddSibling(sibling);
    }
  }
}

// Works in two passes: every listed member is cleared before any link is written. In a single
// pass, clearing a later member could wipe links that an earlier one had just made with it.
void CFNPCRelationEditorTarget::SaveToNeighborhood() {
  Neighborhood* hood = GetNeighborhood();
  if (hood == nullptr || GetCurrentFamilyPtr() == nullptr) return;
  hood->SetShouldCheckRelationshipConsistency(true);
  using Simulation::Socializing::RelationshipManager;
  RelationshipManager* relationships = GetRelationshipManager();
  // Only the listed members are rewritten: a member the screen does not show keeps what it has.
  for (auto it = m_tuks.Begin(); it != m_tuks.End(); ++it) {
    Neighbor* record = FindNeighborFromMemberIndex((*it)->memberIndex);
    if (record == nullptr) continue;
    if (relationships != nullptr) relationships->DeleteTukRelationships(record);
    record->ResetFamilyRelationships();
  }
  for (auto it = m_tuks.Begin(); it != m_tuks.End(); ++it) {
    const FamilyNode* node = *it;
    Neighbor* record = FindNeighborFromMemberIndex(node->memberIndex);
    if (record == nullptr) continue;
    if (node->partner != nullptr) {
      Neighbor* partner = FindNeighborFromMemberIndex(node->partner->memberIndex);
      // This handles the pair in the order partner, then record; the opposite order is handled on
      // the partner's own turn, if its node points back.
      if (partner != nullptr && relationships != nullptr)
        if (auto* relationship = relationships->GetRelationship(partner->GetGUID(), record->GetGUID(), true))
          relationship->TryForceChangeState(Simulation::Socializing::LTR::kSpouse);
    }
    if (node->children != nullptr)
      for (auto child = node->children->Begin(); child != node->children->End(); ++child)
        if (Neighbor* other = FindNeighborFromMemberIndex((*child)->memberIndex)) record->SetParentTo(other);
    // The sibling list can hold the node itself, which must not become its own sibling.
    if (node->siblings != nullptr)
      for (auto sibling = node->siblings->Begin(); sibling != node->siblings->End(); ++sibling)
        if (*sibling != node)
          if (Neighbor* other = FindNeighborFromMemberIndex((*sibling)->memberIndex)) record->SetSiblingTo(other);
  }
}

// Each step runs only if the one before succeeded.
bool CFNPCRelationEditorTarget::SaveToNgh() {
  Neighborhood* hood = GetNeighborhood();
  NghResFile* file = GetNghResFile();
  if (hood == nullptr || file == nullptr) return false;
  if (hood->Save(file, GetSaveFileVersion()) != 0) return false;
  if (file->SaveToFileInMemoryBlocks(kNghFileName) != 0) return false;
  StackString<1024> sourcePath, targetPath;
  file->GetDefaultNghPath(kNghFileName, &sourcePath);
  EFile* source = efopen(sourcePath.c_str(), "rb");
  if (source == nullptr) return false;
  const uint32_t total = MemoryCardCache::GetTotalSaveGameSize();
  efseek(source, 0, 2);
  const long length = eftell(source);
  efseek(source, 0, 0);
  bool copied = false;
  // The size is compared before the target is opened, since "wb" empties an existing file; a
  // source of the wrong length leaves the target untouched.
  if (length == long(total)) {
    file->GetDefaultNghPath(ETuksApp::GetNghName(), &targetPath);
    if (EFile* target = efopen(targetPath.c_str(), "wb")) {
      std::vector<char> buffer(kCopyBufferSize);
      uint32_t done = 0;
      while (done < total) {
        // The last block is cut to what remains: a total of 2500 is copied as 1024, 1024 and 452
        // bytes.
        const unsigned long want = std::min<unsigned long>(kCopyBufferSize, total - done);
        const unsigned long got = efread(buffer.data(), 1, want, source);
        // A short read ends the copy rather than writing what was never read.
        if (got == 0 || efwrite(buffer.data(), 1, got, target) != got) break;
        done += uint32_t(got);
      }
      // Leaving the loop early keeps done below total, which reports the copy as failed.
      copied = done == total;
      efclose(target);
    }
  }
  efclose(source);
  return copied;
}

}  // namespace UI
