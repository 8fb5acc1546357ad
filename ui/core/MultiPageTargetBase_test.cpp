/*
 * Checks the paging through a small derived list whose length is fixed and whose RefreshPage only
 * counts its calls, so a test can tell which moves redraw. Most cases run InitMultiPage, then
 * GotoPage to fill the first window, and then step or query. CurrentPage reads through the current
 * offset while Half reads a fixed half of the buffer, which shows what a swap leaves behind.
 */
#include "ui/core/MultiPageTargetBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kEmpty = UI::MultiPageTargetBase::kEmptySlot;

// A list of `total` items; with `evenOnly` only the even ones show.
class PagedTukList : public UI::MultiPageTargetBase {
 public:
  explicit PagedTukList(unsigned total, bool evenOnly = false)
      : m_total(total), m_evenOnly(evenOnly) {}
  unsigned GetTotalInPages() const override { return m_total; }
  void RefreshPage() override { ++refreshes; }
  bool IsShowable(unsigned index) const override { return !m_evenOnly || index % 2 == 0; }

  std::vector<uint32_t> CurrentPage() const {
    std::vector<uint32_t> page;
    for (unsigned slot = 0; slot < GetPageSize(); ++slot) page.push_back(GetIndexInPages(slot));
    return page;
  }
  std::vector<uint32_t> Half(unsigned half) const {
    std::vector<uint32_t> out;
    for (unsigned slot = 0; slot < GetPageSize(); ++slot) {
      out.push_back(GetIndexInBuffer(half * GetPageSize() + slot));
    }
    return out;
  }

  int refreshes = 0;

 private:
  unsigned m_total;
  bool m_evenOnly;
};

TEST(MultiPageTargetBaseTest, TenItemsInPagesOfEight) {
  PagedTukList list(10);
  list.InitMultiPage(8);
  list.GotoPage(0);
  EXPECT_EQ(list.CurrentPage(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  // GotoPage stores the total while filling the page; before that the reset had left it at 0.
  EXPECT_EQ(list.GetLastTotalInPages(), 10u);

  list.OnNextPage();
  EXPECT_EQ(list.GetFirstIndex(), 8u);
  EXPECT_EQ(list.GetPageNumber(), 1u);
  EXPECT_EQ(list.GetBufferOffset(), 8u);
  EXPECT_EQ(list.CurrentPage(),
            (std::vector<uint32_t>{8, 9, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}));
  EXPECT_EQ(list.Half(0), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7})) << "the other half stays";
  EXPECT_EQ(list.refreshes, 1);

  // With fewer than a page left, the next page starts at the last item.
  list.OnNextPage();
  EXPECT_EQ(list.GetFirstIndex(), 9u);
  EXPECT_EQ(list.GetPageNumber(), 2u);
  EXPECT_EQ(list.GetBufferOffset(), 0u);
  EXPECT_EQ(list.CurrentPage()[0], 9u);
  EXPECT_EQ(list.CurrentPage()[1], kEmpty);
  list.OnNextPage();
  EXPECT_EQ(list.GetFirstIndex(), 9u);
  EXPECT_EQ(list.GetPageNumber(), 2u);
  EXPECT_EQ(list.refreshes, 2);

  // Back: at most a page of items below the first one.
  list.OnPrevPage();
  // Eight items are counted down from 9, namely 8 to 1, so the page starts at 1 and not at 0 or 8.
  // The next step back finds only item 0.
  EXPECT_EQ(list.GetFirstIndex(), 1u);
  EXPECT_EQ(list.GetPageNumber(), 1u);
  list.OnPrevPage();
  EXPECT_EQ(list.GetFirstIndex(), 0u);
  EXPECT_EQ(list.GetPageNumber(), 0u);
  // Two moves forward and two back; the GotoPage call and the move that found no further item add
  // nothing.
  EXPECT_EQ(list.refreshes, 4);
}

TEST(MultiPageTargetBaseTest, PreviousOnTheFirstPageChangesNothing) {
  PagedTukList list(10);
  list.InitMultiPage(8);
  list.GotoPage(0);
  list.OnPrevPage();
  EXPECT_EQ(list.GetFirstIndex(), 0u);
  EXPECT_EQ(list.GetPageNumber(), 0u);
  EXPECT_EQ(list.GetBufferOffset(), 0u);
  EXPECT_EQ(list.refreshes, 0);
}

TEST(MultiPageTargetBaseTest, GotoPageUsesTheHalfOfItsParityAndLeavesTheRefreshToTheCaller) {
  PagedTukList list(40);
  list.InitMultiPage(8);
  list.GotoPage(3);
  // Three steps of eight items from 0 give 24, and the odd page number selects the second half.
  EXPECT_EQ(list.GetFirstIndex(), 24u);
  EXPECT_EQ(list.GetPageNumber(), 3u);
  EXPECT_EQ(list.GetBufferOffset(), 8u);
  EXPECT_EQ(list.Half(1), (std::vector<uint32_t>{24, 25, 26, 27, 28, 29, 30, 31}));
  EXPECT_EQ(list.refreshes, 0);
  list.GotoPage(2);
  EXPECT_EQ(list.GetBufferOffset(), 0u);
  EXPECT_EQ(list.Half(0), (std::vector<uint32_t>{16, 17, 18, 19, 20, 21, 22, 23}));
}

TEST(MultiPageTargetBaseTest, OnlyShowableItemsFillThePages) {
  PagedTukList list(12, true);
  list.InitMultiPage(4);
  list.GotoPage(0);
  EXPECT_EQ(list.CurrentPage(), (std::vector<uint32_t>{0, 2, 4, 6}));
  list.OnNextPage();
  // The step counts showable items after 0: 2, 4, 6, 8. Stepping back counts 6, 4, 2, 0.
  EXPECT_EQ(list.GetFirstIndex(), 8u);
  EXPECT_EQ(list.CurrentPage(), (std::vector<uint32_t>{8, 10, kEmpty, kEmpty}));
  list.OnPrevPage();
  EXPECT_EQ(list.GetFirstIndex(), 0u);
}

TEST(MultiPageTargetBaseTest, AnEmptyLastSlotCountsEveryLaterIndexAsOnThePage) {
  PagedTukList list(10);
  list.InitMultiPage(8);
  list.GotoPage(1);
  EXPECT_FALSE(list.IsInCurrentPage(7));
  EXPECT_TRUE(list.IsInCurrentPage(8));
  // Page 1 holds 8 and 9 and then empty slots. The last slot is the upper bound, and kEmptySlot is
  // the largest 32-bit value, so 100 lies below it.
  EXPECT_TRUE(list.IsInCurrentPage(100));
  list.GotoPage(0);
  EXPECT_TRUE(list.IsInCurrentPage(7));
  EXPECT_FALSE(list.IsInCurrentPage(8));
}

TEST(MultiPageTargetBaseTest, FocusAndPageOfAnIndex) {
  PagedTukList list(40);
  list.InitMultiPage(8);
  // 17 is 2 * 8 + 1: page 2, focus 1.
  EXPECT_EQ(list.CalcPage(17), 2u);
  EXPECT_EQ(list.GetFocus(), 1u);
  struct Case {
    unsigned index, focus;
  };
  // Values from 8 to 23 are lowered by the page size, so 23 gives 15. For 24 the remainder is 16,
  // no longer below the buffer size of 16, and the focus falls back to 0.
  for (const Case& c : {Case{7, 7}, Case{8, 0}, Case{9, 1}, Case{23, 15}, Case{24, 0}}) {
    list.SetCurrentFocusInPage(c.index);
    EXPECT_EQ(list.GetFocus(), c.focus) << c.index;
  }
  list.GotoPage(1);
  list.SetCurrentFocusInPage(2);
  // Slot 2 with offset 8 reads buffer slot 10, which holds data index 10.
  EXPECT_EQ(list.GetCurrentIndexInPages(), 10u);
  EXPECT_EQ(list.GetPageBufferId(7), 15u);
  EXPECT_EQ(list.GetPageBufferId(8), 0u) << "past the buffer";
  EXPECT_EQ(list.GetIndexInBuffer(16), 0u);
}

TEST(MultiPageTargetBaseTest, NothingHappensBeforeInitialisation) {
  PagedTukList list(10);
  list.InitMultiPage(0);
  EXPECT_FALSE(list.IsInitialised());
  list.OnNextPage();
  list.GotoPage(2);
  list.SetupNewPage();
  list.SetCurrentFocusInPage(3);
  EXPECT_EQ(list.CalcPage(9), 0u);
  EXPECT_EQ(list.GetFirstIndex(), 0u);
  EXPECT_EQ(list.GetPageNumber(), 0u);
  EXPECT_EQ(list.GetFocus(), 0u);
  // The buffer is still an empty vector here, so the range check answers 0.
  EXPECT_EQ(list.GetIndexInPages(0), 0u);
  EXPECT_EQ(list.GetCurrentIndexInPages(), 0u);
  EXPECT_EQ(list.refreshes, 0);
  // A reset after paging starts again from the first half, every slot empty.
  list.InitMultiPage(4);
  list.GotoPage(1);
  list.ResetMultiPage();
  EXPECT_EQ(list.GetBufferOffset(), 0u);
  EXPECT_EQ(list.GetPageNumber(), 0u);
  EXPECT_EQ(list.Half(1), (std::vector<uint32_t>{kEmpty, kEmpty, kEmpty, kEmpty}));
}

}  // namespace
