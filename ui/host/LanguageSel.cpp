/*
 * Sets the language in the quick-data manager and the console layer first, so the UI tables
 * reloaded afterwards come up in it.
 */
#include "ui/host/LanguageSel.h"

#include "engine/ngc/DvdErrorMessages.h"
#include "engine/resource/EQuickdataManager.h"

void LanguageSel::SetLanguage(int language) {
  _quickdataman.SetCurrentLanguage(language);
  NGCSetLanguage(language);
  for (const char* table : {"TUKSUI", "ZARQUI", "CREATEATUK"}) {
    const unsigned int id = EResourceManager::CalcId(table);
    if (_quickdataman.GetRef(id)) _quickdataman.Reload(id);
  }
}
