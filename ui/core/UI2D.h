// The registry of game images that movies show in their 2D custom controls: a target registers an
// image shader under a movie control name (by shader or by resource id) and the host's
// custom-control drawing asks for the shader by name each time it draws the control. A shader
// registered by id is requested asynchronously; while it loads, and while a multi-state shader
// has not reached the state asked for, the registry answers the fallback image "EMPTY".
#pragma once

#include <cstdint>

class ERShader;

class UI2D {
 public:
  static constexpr int kRecords = 400;

  static UI2D* Instance();
  static void Shutdown();

  // False when no record is free; otherwise an entry of the same name is removed first.
  bool InstallEntry(const char* name, unsigned shaderId, const char* owner, int state);
  // The same with a shader (a reference is taken); false for a null shader.
  bool InstallEntry(const char* name, ERShader* shader, const char* owner, int state);
  bool UnInstallEntry(const char* name);
  // Removes every entry of the owner (the same pointer); true when any.
  bool UnInstallAllEntries(const char* owner);
  // The shader to draw under the name: the entry's shader, the fallback while it is not ready, or
  // null when no entry has the name.
  ERShader* GetShader(const char* name);
  ERShader* GetFallbackShader() const { return m_fallback; }

  struct UI2DRecord {
    UI2DRecord* previous;
    UI2DRecord* next;
    const char* name;
    uint32_t shaderId;
    int32_t state;
    const char* owner;
    ERShader* shader;
    bool loading;
    bool stateChangeOutstanding;
    uint32_t stateShaderId;
    bool stateRequested;
  };
  // The first entry whose name is the same pointer or equal (moved to the front), or null.
  UI2DRecord* FindEntry(const char* name);

 private:
  UI2D();
  ~UI2D();
  void AddEntry(const char* name, unsigned shaderId, ERShader* shader, const char* owner, int state);
  void RemoveEntry(UI2DRecord* record);
  // The state's own shader referenced once the switch is done.
  void TakeStateShader(UI2DRecord* record);

  UI2DRecord* m_records = nullptr;
  UI2DRecord* m_usedHead = nullptr;
  UI2DRecord* m_usedTail = nullptr;
  UI2DRecord* m_freeHead = nullptr;
  ERShader* m_fallback = nullptr;
  static UI2D* s_pInstance;
};
