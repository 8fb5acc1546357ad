// The person menu's traits panel: a grid of the selected Tuk's traits (copied when the panel
// opens), each with its icon, name and description.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/targets/personmenu/SMGrid1Base.h"

namespace UI {

class SMTukologyTraitsTarget : public SMGrid1Base {
 public:
  SMTukologyTraitsTarget() = default;
  ~SMTukologyTraitsTarget() override = default;

  void OnGetGridName(unsigned index, unsigned short* out) override;
  void OnGetGridDesc(unsigned index, unsigned short* out) override;
  unsigned GetTotalInPages() const override { return unsigned(m_traits.size()); }
  void RefreshGridIcon(unsigned index, unsigned position) override;
  void InitGridData() override;

  bool IsItemValid(unsigned index) const { return index < m_traits.size(); }
  const std::vector<uint32_t>& GetTraits() const { return m_traits; }

 private:
  std::vector<uint32_t> m_traits;
};

}  // namespace UI
