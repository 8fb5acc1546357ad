// One entry of the interaction pie menu: an object header, a group or a leaf that carries a copy of
// the interaction it runs. Entries link into a tree: each holds its first child (its sub-menu) and
// its next sibling, and owns both.
#pragma once

#include <cstdint>

#include "game/simulator/files/BString2.h"
#include "game/simulator/persons/Interaction.h"

class ERShader;
class cXObject;

namespace UI {

class PieMenuItem {
 public:
  PieMenuItem() = default;
  PieMenuItem(const PieMenuItem&) = delete;
  PieMenuItem& operator=(const PieMenuItem&) = delete;
  // Deletes the sub-menu and the following siblings and releases the shader.
  virtual ~PieMenuItem();

  // Stores the object, a copy of the interaction when one is given, the label (only the text
  // behind its first "/" when one follows), the icon, the shader (a reference taken on the new
  // one, the old one released) and the disabled flag.
  void Setup(cXObject* object, const Interaction* interaction, const BString2& label, uint32_t icon,
             ERShader* shader, bool disabled);

  // Links `item` behind this one; it takes over this item's next sibling.
  void AddItem(PieMenuItem* item);
  // Appends `item` at the end of this item's children.
  void AddSubItem(PieMenuItem* item);
  // The item n siblings on (this one for 0); null when the chain ends first.
  PieMenuItem* GetNthItem(int n);
  // This item and its following siblings.
  int GetMenuItemCount() const;
  // Whether this item, its sub-menu or a following sibling (and theirs) belongs to the object.
  bool IsObjectInMenu(const cXObject* object) const;
  // Deletes the sibling chain and the sub-menu and releases the shader.
  void ClearMenu();
  bool IsNamed(const BString2& name) const { return m_label == name; }

  cXObject* GetObject() const { return m_object; }
  Interaction* GetInteraction() { return m_hasInteraction ? &m_interaction : nullptr; }
  bool HasInteraction() const { return m_hasInteraction; }
  BString2& GetLabel() { return m_label; }
  const BString2& GetLabel() const { return m_label; }
  uint32_t GetIcon() const { return m_icon; }
  ERShader* GetShader() const { return m_shader; }
  bool IsDisabled() const { return m_disabled; }
  bool IsNew() const { return m_new; }
  void SetNew(bool on) { m_new = on; }
  PieMenuItem* GetSubMenu() const { return m_subMenu; }
  PieMenuItem* GetNext() const { return m_next; }
  bool HasSubMenu() const { return m_subMenu != nullptr; }

 private:
  // Deletes the items of a sibling chain.
  static void DeleteChain(PieMenuItem* first);

  cXObject* m_object = nullptr;
  Interaction m_interaction;
  bool m_hasInteraction = false;
  BString2 m_label;
  uint32_t m_icon = 0;
  ERShader* m_shader = nullptr;
  bool m_disabled = false;
  bool m_new = false;
  PieMenuItem* m_subMenu = nullptr;
  PieMenuItem* m_next = nullptr;
};

}  // namespace UI
