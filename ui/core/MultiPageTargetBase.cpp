/*
 * Keeps a sliding window of data indices over a long list and moves it one page at a time. A move
 * picks a new m_firstIndex, flips m_bufferOffset to the other half, refills that half and only
 * then calls RefreshPage, so the half just left keeps its contents. InitMultiPage with a non-zero
 * size has to come first, because it sizes the buffer that the later calls write into.
 */
#include "ui/core/MultiPageTargetBase.h"

namespace UI {

MultiPageTargetBase::~MultiPageTargetBase() {
  if (m_initialised) m_pages.buffer.clear();
}

void MultiPageTargetBase::InitMultiPage(unsigned n) {
  if (n == 0) return;
  m_pageSize = n;
  m_bufferSize = 2 * n;
  m_initialised = true;
  ResetMultiPage();
}

void MultiPageTargetBase::ResetMultiPage() {
  if (!m_initialised) return;
  m_bufferOffset = 0;
  m_totalInPages = 0;
  m_pageNumber = 0;
  m_firstIndex = 0;
  m_focus = 0;
  m_pages.buffer.assign(m_bufferSize, kEmptySlot);
}

unsigned MultiPageTargetBase::GetPageBufferId(unsigned slot) const {
  // The sum is taken in 64 bits so that a huge slot cannot wrap round into the buffer. With pages
  // of 8 and the second half current, slot 7 gives 15, while slot 8 gives 16, which is outside and
  // becomes 0.
  const uint64_t id = uint64_t{slot} + m_bufferOffset;
  return id < m_bufferSize ? unsigned(id) : 0;
}

uint32_t MultiPageTargetBase::GetIndexInBuffer(unsigned slot) const {
  return slot < m_pages.buffer.size() ? m_pages.buffer[slot] : 0;
}

uint32_t MultiPageTargetBase::GetIndexInPages(unsigned slot) const {
  return GetIndexInBuffer(GetPageBufferId(slot));
}

void MultiPageTargetBase::SetupNewPage() {
  if (!m_initialised) return;
  m_totalInPages = GetTotalInPages();
  const unsigned total = GetTotalData();
  unsigned slot = 0;
  // Only a showable item uses up a slot, so hidden ones leave no gap: if just the even indices
  // show, four slots receive 0, 2, 4, 6.
  for (unsigned index = m_firstIndex; index < total && slot < m_pageSize; ++index) {
    if (IsShowable(index)) m_pages.buffer[GetPageBufferId(slot++)] = index;
  }
  for (; slot < m_pageSize; ++slot) m_pages.buffer[GetPageBufferId(slot)] = kEmptySlot;
}

void MultiPageTargetBase::SwapPageBuffer() {
  if (!m_initialised) return;
  m_bufferOffset = m_bufferOffset == 0 ? m_pageSize : 0;
}

void MultiPageTargetBase::ScrollPage() {
  if (!m_initialised) return;
  SwapPageBuffer();
  SetupNewPage();
  RefreshPage();
}

unsigned MultiPageTargetBase::GetFirstIndexInNextPage() const {
  const unsigned total = GetTotalData();
  unsigned answer = m_firstIndex;
  unsigned counted = 0;
  // Keeps the last showable index among at most a page of them, so the answer equals m_firstIndex
  // exactly when nothing showable follows; OnNextPage stops on that. The 64-bit counter keeps the
  // + 1 from wrapping.
  for (uint64_t index = uint64_t{m_firstIndex} + 1; index < total && counted < m_pageSize;
       ++index) {
    if (!IsShowable(unsigned(index))) continue;
    answer = unsigned(index);
    ++counted;
  }
  return answer;
}

unsigned MultiPageTargetBase::GetFirstIndexInPrevPage() const {
  unsigned answer = m_firstIndex;
  unsigned counted = 0;
  for (unsigned index = m_firstIndex; index > 0 && counted < m_pageSize; --index) {
    if (!IsShowable(index - 1)) continue;
    answer = index - 1;
    ++counted;
  }
  return answer;
}

unsigned MultiPageTargetBase::GetFirstIndexInFirstPage() const {
  const unsigned total = GetTotalData();
  for (unsigned index = 0; index < total; ++index) {
    if (IsShowable(index)) return index;
  }
  return 0;
}

void MultiPageTargetBase::OnNextPage() {
  if (!m_initialised) return;
  const unsigned next = GetFirstIndexInNextPage();
  if (next == m_firstIndex) return;
  m_firstIndex = next;
  ScrollPage();
  ++m_pageNumber;
}

void MultiPageTargetBase::OnPrevPage() {
  if (!m_initialised) return;
  const unsigned previous = GetFirstIndexInPrevPage();
  if (previous == m_firstIndex) return;
  m_firstIndex = previous;
  ScrollPage();
  if (m_pageNumber > 0) --m_pageNumber;
}

void MultiPageTargetBase::GotoPage(unsigned page) {
  if (!m_initialised) return;
  m_firstIndex = GetFirstIndexInFirstPage();
  for (unsigned i = 0; i < page; ++i) m_firstIndex = GetFirstIndexInNextPage();
  // Matches the half that single steps from page 0 would reach, as each step flips it once.
  m_bufferOffset = (page & 1u) ? m_pageSize : 0;
  SetupNewPage();
  m_pageNumber = page;
}

unsigned MultiPageTargetBase::CalcPage(unsigned index) {
  if (!m_initialised) return 0;
  m_focus = index % m_pageSize;
  return index / m_pageSize;
}

void MultiPageTargetBase::SetCurrentFocusInPage(unsigned index) {
  if (!m_initialised) return;
  if (index < m_pageSize) {
    m_focus = index;
  } else if (index - m_pageSize < m_bufferSize) {
    m_focus = index - m_pageSize;
  } else {
    m_focus = 0;
  }
}

bool MultiPageTargetBase::IsInCurrentPage(unsigned index) const {
  if (!m_initialised) return false;
  return index >= GetIndexInPages(0) && index <= GetIndexInPages(m_pageSize - 1);
}

}  // namespace UI
