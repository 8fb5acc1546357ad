#include "ui/host/Wrapper.h"

#include <algorithm>

#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "ui/host/KelViewer.h"

namespace {

// The UI's shared colours.
const EVec4 _WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const EVec4 _BLUEBLACK(0.171875f, 0.140625f, 0.390625f, 1.0f);
const EVec4 _BLUE(0.0f, 0.08235f, 0.435294f, 1.0f);
const EVec4 _DK_GREAY(0.25f, 0.25f, 0.25f, 1.0f);
const EVec4 _LT_GREAY(0.75f, 0.75f, 0.75f, 1.0f);
const EVec4 _YELLOW(0.86f, 0.86f, 0.16f, 1.0f);
const EVec4 _ORANGE(0.992f, 0.773f, 0.259f, 1.0f);

const PaneItemStyle s_style[kPaneStyleCount] = {
    {_WHITE, false}, {_BLUEBLACK, false}, {_BLUE, false}, {_DK_GREAY, false}, {_LT_GREAY, false},
    {_WHITE, true},  {_YELLOW, true},     {_BLUE, false}, {_WHITE, false},    {_ORANGE, false},
};

constexpr unsigned int kWrapperBlendMode = 64;

}  // namespace

const PaneItemStyle* GetPaneItemStyle(ItemStyle style) {
  return style >= 0 && style < kPaneStyleCount ? &s_style[style] : nullptr;
}

// ---- WrapperPaneBase ----

const char* const WrapperPaneBase::s_pButtonName[kButtonSlots] = {
    "accept", "decline", "alt1", "alt2", "flipper1", "flipper2", "walls"};

WrapperPaneBase::WrapperPaneBase(int id, int count) : m_id(id) {
  if (count > 0) m_items.reserve(size_t(count));
  WrapperPaneBase::Startup();
}

WrapperPaneBase::~WrapperPaneBase() {
  DeleteItemList();
  ReleaseBackgroundShader();
}

void WrapperPaneBase::Startup() {
  m_items.clear();
  std::fill(std::begin(m_buttons), std::end(m_buttons), nullptr);
}

void WrapperPaneBase::Shutdown() {
  ReleaseBackgroundShader();
  DeleteItemList();
  if (m_flags & (((1u << kButtonSlots) - 1u) << kFirstButtonBit)) {
    std::fill(std::begin(m_buttons), std::end(m_buttons), nullptr);
  }
}

void WrapperPaneBase::DeleteItemList() {
  for (PaneItem* item : m_items) {
    item->Shutdown();
    delete item;
  }
  m_items.clear();
  m_items.shrink_to_fit();
}

void WrapperPaneBase::AddItem(PaneItem* item) {
  if (item) m_items.push_back(item);
}

PaneItem* WrapperPaneBase::GetItem(ItemType type, int n) {
  for (PaneItem* item : m_items) {
    if (item->GetType() == type && n-- == 0) return item;
  }
  return nullptr;
}

void WrapperPaneBase::SetItemText(ItemType type, int n, const unsigned short* text) {
  if (type != kPaneTextItem) return;
  if (auto* item = static_cast<TextBaseItem*>(GetItem(type, n))) item->SetText(text);
}

void WrapperPaneBase::SetItemFontSize(ItemType type, int n, float size) {
  if (type != kPaneTextItem) return;
  if (auto* item = static_cast<TextBaseItem*>(GetItem(type, n))) item->SetFontSize(size);
}

void WrapperPaneBase::SetItemStyle(ItemType type, int n, ItemStyle style) {
  if (type != kPaneTextItem) return;
  if (auto* item = static_cast<TextBaseItem*>(GetItem(type, n))) item->SetStyle(style);
}

void WrapperPaneBase::SetItemPos(ItemType type, int n, const EVec2& position) {
  if (PaneItem* item = GetItem(type, n)) item->SetPos(position);
}

void WrapperPaneBase::SetBackgroundShader(unsigned int id) {
  ReleaseBackgroundShader();
  m_background = static_cast<ERShader*>(_shaderman.AddRef(id, nullptr, 0));
}

void WrapperPaneBase::ReleaseBackgroundShader() {
  if (m_background) m_background->DelRef();
  m_background = nullptr;
}

void WrapperPaneBase::EnableDraw() {
  m_flags |= kDrawEnabled;
  ShowEnabledButtons();
}

void WrapperPaneBase::SetButton(int slot, PaneItem* item, bool enabled) {
  if (slot < 0 || slot >= kButtonSlots) return;
  m_buttons[slot] = item;
  const uint32_t bit = 1u << (kFirstButtonBit + slot);
  m_flags = enabled ? (m_flags | bit) : (m_flags & ~bit);
}

void WrapperPaneBase::DrawBackground(ERC* rc) {
  for (int i = 0; i < kButtonSlots; ++i) {
    PaneItem* item = m_buttons[i];
    if (!item || !(m_flags & (1u << (kFirstButtonBit + i)))) continue;
    const uint32_t flags = item->GetFlags();
    if ((flags & PaneItem::kWaitingToReset) && item->IsGotKelPosX() && item->IsGotKelPosY()) {
      item->SetFlags(flags & ~PaneItem::kWaitingToReset);
    }
  }
  if (!IsDrawEnabled() || !m_background || !rc) return;
  m_background->Select(rc, 0);
  const float alpha = m_alpha * m_backgroundAlpha;
  if (alpha <= 0.0f) return;
  const bool blend = alpha != 1.0f;
  if (blend) rc->EnableRasterModes(kWrapperBlendMode, 0);
  rc->Rect(m_backgroundTopLeft, m_backgroundBottomRight, EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
           EVec4(1.0f, 1.0f, 1.0f, alpha), 0.0f);
  if (blend) rc->DisableRasterModes(kWrapperBlendMode, 0);
}

void WrapperPaneBase::DrawItems(ERC* rc, bool before) {
  if (!IsDrawEnabled() || m_alpha == 0.0f) return;
  for (PaneItem* item : m_items) {
    if (item->IsDrawBeforeKel() == before) item->Draw(rc, m_alpha);
  }
}

// ---- Wrapper ----

ERFont* Wrapper::s_pDefaultFont = nullptr;
float Wrapper::s_fDefaultTextFontSize = 0.0f;
ItemStyle Wrapper::s_defaultTextStyle = 0;

Wrapper::Wrapper(const char* name) { m_name = name; }

Wrapper::~Wrapper() { WrapperShutdown(); }

void Wrapper::WrapperShutdown() {
  for (WrapperPaneBase* pane : m_panes) {
    pane->Shutdown();
    delete pane;
  }
  m_panes.clear();
  m_panes.shrink_to_fit();
  if (m_owner && _gpKelViewer) _gpKelViewer->NewRemoveMessageHandler(m_owner);
}

void Wrapper::AddPane(WrapperPaneBase* pane) {
  if (pane && !FindPane(pane)) m_panes.push_back(pane);
}

WrapperPaneBase* Wrapper::FindPane(WrapperPaneBase* pane) {
  return std::find(m_panes.begin(), m_panes.end(), pane) != m_panes.end() ? pane : nullptr;
}

void Wrapper::WrapperDraw(ERC* rc) {
  if (!rc) return;
  rc->ZTest(false, 2, 0, 0);
  bool drew = false;
  for (WrapperPaneBase* pane : m_panes) {
    if (pane->GetAlpha() > 0.0f) {
      pane->DrawBackground(rc);
      pane->DrawItems(rc, true);
      drew = true;
    }
  }
  if (!drew || !m_drawOverKel) return;
  for (WrapperPaneBase* pane : m_panes) {
    if (pane->GetAlpha() > 0.0f) pane->DrawItems(rc, false);
  }
}
