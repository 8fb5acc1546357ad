// The registry of game images that movies show in their 2D custom controls: a target registers an
// image shader under a movie control name, and the host's custom-control drawing asks for the
// shader by name each time it draws the control.
#pragma once

class ERShader;

class UI2D {
 public:
  static constexpr int kRecords = 400;

  static UI2D* Instance();
  static void Shutdown();

  // Registers a shader under a control name (replacing an entry of the same name) and takes a
  // reference on it. False for a null shader or a full registry.
  // PENDING(UI2D): registration by shader id with asynchronous loads, graphics states of
  // multi-state shaders and the fallback image "EMPTY" while a shader loads.
  bool InstallEntry(const char* name, ERShader* shader, const char* owner, int state);
  bool UnInstallEntry(const char* name);
  // Removes every entry of the owner (the same pointer); true when any.
  bool UnInstallAllEntries(const char* owner);
  // The shader registered under the name, or null.
  ERShader* GetShader(const char* name);

 private:
  struct UI2DRecord {
    const char* name = nullptr;
    const char* owner = nullptr;
    int state = 0;
    ERShader* shader = nullptr;
  };
  UI2D() = default;
  ~UI2D();
  UI2DRecord* FindEntry(const char* name);
  void RemoveEntry(UI2DRecord* record);

  UI2DRecord m_records[kRecords];
  static UI2D* s_pInstance;
};
