// The shared options file's text parsed into the dictionary. Whatever it holds, the text the
// dictionary writes parses into the same dictionary.
#include <cstdint>
#include <string>

#include "fuzz/FuzzFile.h"
#include "game/simulator/files/SharedOptionsManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SharedOptionsManager* options = SharedOptionsManager::GetInstance();
  options->ClearDictionary();
  options->ParseMemoryToDictionary(std::string(reinterpret_cast<const char*>(data), size));
  const SharedOptionsManager::Dictionary first = options->GetDictionary();
  const std::string text = options->BuildSavedString();
  options->ClearDictionary();
  options->ParseMemoryToDictionary(text);
  if (options->GetDictionary() != first) FuzzFail("a written options text parses differently");
  options->UpdateUnlockDictionary();
  return 0;
}
