// The language switch: the quick-data language, the console layer's language, and the UI's
// language tables reloaded when they are loaded.
#pragma once

namespace LanguageSel {
// Sets the language, then reloads "TUKSUI", "ZARQUI" and "CREATEATUK", in that order, each when
// the quick-data manager holds a reference to it.
void SetLanguage(int language);
}  // namespace LanguageSel
