/*
 * Builds, searches and frees a tree of menu entries linked by first child and next sibling.
 * Counting, indexing and searching start at the item they are called on and run forward, so
 * calling them on a level's first entry covers the whole level. Teardown recurses through
 * sub-menus but loops along siblings.
 */
#include "ui/targets/livemode/PieMenuItem.h"

#include "engine/graphics/ERShader.h"

namespace UI {

void PieMenuItem::DeleteChain(PieMenuItem* first) {
  // One item at a time, so that a long level does not recurse.
  while (first != nullptr) {
    PieMenuItem* next = first->m_next;
    // Unlinked first because the destructor deletes whatever m_next still holds, which would free
    // the rest of the chain twice.
    first->m_next = nullptr;
    delete first;
    first = next;
  }
}

PieMenuItem::~PieMenuItem() { ClearMenu(); }

void PieMenuItem::Setup(cXObject* object, const Interaction* interaction, const BString2& label,
                        uint32_t icon, ERShader* shader, bool disabled) {
  m_object = object;
  if (interaction != nullptr) {
    m_interaction = *interaction;
    m_hasInteraction = true;
  }
  m_label = label;
  const uint32_t slash = m_label.find((unsigned short)'/');
  // "Food/Cook" becomes "Cook" and "a/b/c" becomes "b/c", while "Food/" stays whole, so the cut
  // never empties a label.
  if (slash != BString2::npos && slash + 1 < m_label.length()) m_label.erase(0, slash + 1);
  m_icon = icon;
  // Taken before the release, so setting the same shader again cannot drop its last reference.
  if (shader != nullptr) shader->AddRef();
  if (m_shader != nullptr) m_shader->DelRef();
  m_shader = shader;
  m_disabled = disabled;
}

void PieMenuItem::AddItem(PieMenuItem* item) {
  if (item == nullptr) return;
  item->m_next = m_next;
  m_next = item;
}

void PieMenuItem::AddSubItem(PieMenuItem* item) {
  if (item == nullptr) return;
  if (m_subMenu == nullptr) {
    m_subMenu = item;
    return;
  }
  PieMenuItem* last = m_subMenu;
  while (last->m_next != nullptr) last = last->m_next;
  last->m_next = item;
}

PieMenuItem* PieMenuItem::GetNthItem(int n) {
  PieMenuItem* item = this;
  for (int i = 0; i < n && item != nullptr; ++i) item = item->m_next;
  // A negative n skips the loop and would otherwise return this item.
  return n < 0 ? nullptr : item;
}

int PieMenuItem::GetMenuItemCount() const {
  int count = 0;
  for (const PieMenuItem* item = this; item != nullptr; item = item->m_next) ++count;
  return count;
}

bool PieMenuItem::IsObjectInMenu(const cXObject* object) const {
  for (const PieMenuItem* item = this; item != nullptr; item = item->m_next) {
    if (item->m_object == object) return true;
    if (item->m_subMenu != nullptr && item->m_subMenu->IsObjectInMenu(object)) return true;
  }
  return false;
}

void PieMenuItem::ClearMenu() {
  DeleteChain(m_subMenu);
  m_subMenu = nullptr;
  DeleteChain(m_next);
  m_next = nullptr;
  if (m_shader != nullptr) {
    m_shader->DelRef();
    m_shader = nullptr;
  }
}

}  // namespace UI
