#include "ui/core/UIRouter.h"

#include <cstring>

#include "ui/core/UICommandTables.h"
#include "ui/host/KelAuxPCZemGL.h"

namespace {
// The name cut at 63 characters.
void RouterKey(const char* name, char (&key)[UIRouter::kKeyLength + 1]) {
  std::strncpy(key, name, UIRouter::kKeyLength);
  key[UIRouter::kKeyLength] = 0;
}
}  // namespace

UIRouter::UIRouter()
    : m_getTable(GetVariableCommandTable::Instance()),
      m_setTable(SetVariableCommandTable::Instance()) {
  // What the viewer's NewSetMessageHandler does; the router is made right after the viewer.
  KelAuxPCZemGL_SetUiObject(this);
}

UIRouter::~UIRouter() {
  KelAuxPCZemGL_RemoveUiObject(this);
}

char* UIRouter::GetVariable(const char* name) {
  if (!name || !*name) return nullptr;
  char key[kKeyLength + 1];
  RouterKey(name, key);
  if (std::strncmp(name, "qd:", 3) == 0) {
    std::strcpy(key, "qd:");
  } else if (std::strncmp(name, "uidb:", 5) == 0) {
    std::strcpy(key, "uidb:");
  }
  return m_getTable->ExecuteCommand(key, name);
}

void UIRouter::SetVariable(const char* name, const char* value) {
  if (!name || !*name) return;
  char key[kKeyLength + 1];
  RouterKey(name, key);
  // Only four characters are compared on set: "uidbX..." goes to the UI database too.
  if (std::strncmp(name, "uidb", 4) == 0) {
    std::strcpy(key, "uidb:");
  } else if (std::strncmp(name, "audio:", 6) == 0) {
    std::strcpy(key, "audio:");
  }
  m_setTable->ExecuteCommand(key, name, value);
}
