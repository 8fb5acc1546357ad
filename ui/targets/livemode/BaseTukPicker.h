// The base of the person pickers: the town's persons that pass a person filter relative to the
// selected Tuk (UI::RelationshipUtil's sixteen codes), optionally followed by the selected Tuk
// itself, in pages of five over a buffer of ten movie cells. A cell's person is the list entry the
// cell's buffer slot holds.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/LevelTargetBase.h"
#include "ui/core/MultiPageTargetBase.h"
#include "ui/targets/personmenu/RelationshipUtil.h"

class Neighbor;

namespace UI {

class BaseTukPicker : public MouseEventBase, public MultiPageTargetBase {
 public:
  static constexpr int kPageSize = 5;
  static constexpr int kCells = 2 * kPageSize;
  static constexpr int kHighestFilter = 15;
  // The skill value that stands for "no skill": stored as skill 0.
  static constexpr int kNoSkill = 100;

  // A filter code above 15 (or below 0) becomes 0; skill 100 becomes 0.
  BaseTukPicker(int filter, int value, int skill, bool includeSelf);
  ~BaseTukPicker() override;

  void UpdateFromFlash(const char*) override {}
  unsigned GetTotalInPages() const override { return unsigned(m_contacts.size()); }
  void RefreshPage() override {}

  // The persons that pass the filter, in the town's order, then the selected Tuk when asked for;
  // nothing without a selected Tuk or a town.
  void InitContactList();
  // The person of a buffer cell; null for an empty cell.
  Neighbor* GetContactInList(unsigned cell) const;

  int GetFilter() const { return m_filter; }
  int GetValue() const { return m_value; }
  int GetSkill() const { return m_skill; }
  bool IncludesSelf() const { return m_includeSelf; }
  const std::vector<Neighbor*>& GetContacts() const { return m_contacts; }

 protected:
  int32_t m_filter;
  int32_t m_value;
  int32_t m_skill;
  bool m_includeSelf;
  std::vector<Neighbor*> m_contacts;  // not owned
};

}  // namespace UI
