// The paging of a long list, a second base of list screens beside their target base. A buffer of
// two pages holds data indices: the current page in one half, so that a screen can scroll by
// filling the other half and swapping. A slot without an item holds 0xFFFFFFFF. The derived screen
// says how many items there are (GetTotalInPages, GetTotalData), which of them show (IsShowable)
// and how the movie is refreshed (RefreshPage).
#pragma once

#include <cstdint>
#include <vector>

namespace UI {

class MultiPageTargetBase {
 public:
  static constexpr uint32_t kEmptySlot = 0xFFFFFFFFu;

  struct stMultiPageData {
    std::vector<uint32_t> buffer;
  };

  MultiPageTargetBase() = default;
  virtual ~MultiPageTargetBase();
  MultiPageTargetBase(const MultiPageTargetBase&) = delete;
  MultiPageTargetBase& operator=(const MultiPageTargetBase&) = delete;

  // Pages of n items (ignored for 0); every other operation but the index getters waits for it.
  virtual void InitMultiPage(unsigned n);
  // Back to the first half with every slot empty.
  virtual void ResetMultiPage();
  // Move by one page when there is one; the page number never wraps.
  virtual void OnNextPage();
  virtual void OnPrevPage();
  // Page p from the first page on, into the half of p's parity; the caller refreshes the movie.
  virtual void GotoPage(unsigned page);
  // Focus = i modulo the page size; the answer is i's page (0 before InitMultiPage).
  virtual unsigned CalcPage(unsigned index);
  virtual void SetCurrentFocusInPage(unsigned index);
  virtual unsigned GetTotalInPages() const = 0;
  virtual void RefreshPage() = 0;
  virtual unsigned GetTotalData() const { return GetTotalInPages(); }
  // The data index at the focused slot of the current page.
  virtual uint32_t GetCurrentIndexInPages() const { return GetIndexInPages(m_focus); }
  // The data index at a slot of the current page (0 out of range).
  virtual uint32_t GetIndexInPages(unsigned slot) const;
  // The data index at a slot of the whole buffer (0 out of range).
  virtual uint32_t GetIndexInBuffer(unsigned slot) const;
  // The buffer slot of a page slot (0 out of range).
  virtual unsigned GetPageBufferId(unsigned slot) const;
  virtual bool IsInCurrentPage(unsigned index) const;
  virtual bool IsShowable(unsigned) const { return true; }

  void ScrollPage();
  // Fills the current half from the first index with the showable items.
  void SetupNewPage();
  void SwapPageBuffer();
  unsigned GetFirstIndexInPrevPage() const;
  unsigned GetFirstIndexInNextPage() const;
  unsigned GetFirstIndexInFirstPage() const;

  bool IsInitialised() const { return m_initialised; }
  unsigned GetPageSize() const { return m_pageSize; }
  unsigned GetPageNumber() const { return m_pageNumber; }
  unsigned GetFirstIndex() const { return m_firstIndex; }
  unsigned GetFocus() const { return m_focus; }
  unsigned GetBufferOffset() const { return m_bufferOffset; }
  unsigned GetLastTotalInPages() const { return m_totalInPages; }

 protected:
  bool m_initialised = false;
  stMultiPageData m_pages;
  uint32_t m_bufferSize = 0;
  uint32_t m_bufferOffset = 0;
  uint32_t m_pageSize = 0;
  uint32_t m_totalInPages = 0;
  uint32_t m_pageNumber = 0;
  uint32_t m_firstIndex = 0;
  uint32_t m_focus = 0;
};

}  // namespace UI
