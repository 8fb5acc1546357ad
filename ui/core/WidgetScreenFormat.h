// Widget screen layouts: a few system screens (the generic dialog, the memory-device menu, the
// controller messages and one binding of the HUD) are described in the program as arrays of tag
// strings rather than as movies of their own. The walker checks such a layout, flattens it into
// one markup string and hands it to the root movie's "cmdProc" with the verb "LoadWidget"; the
// movie builds the widgets from it.
//
// A layout is an array of entries: an opening tag "<name>", a closing tag "</name>" or a text. It
// has no count: it ends with "</scr>", and nothing after it is read. An element is an opening tag,
// at most one text, any number of child elements, then its closing tag; every opening tag must be
// one of the recognised tags. The markup is the layout's entries joined without separators, up to
// the point where the walk found the layout malformed.
#pragma once

#include <cstdint>

class WidgetScreenFormat {
 public:
  // The pass a walk makes: measuring the markup, or writing it.
  enum IterationType { kIterationMeasure = 2, kIterationWrite = 3 };
  // The walk's status.
  static constexpr int kStatusWalking = 0;
  static constexpr int kStatusFinished = 1;  // ended at "</scr>"
  static constexpr int kStatusError = 2;

  WidgetScreenFormat() = default;
  ~WidgetScreenFormat();
  WidgetScreenFormat(const WidgetScreenFormat&) = delete;
  WidgetScreenFormat& operator=(const WidgetScreenFormat&) = delete;

  // Flattens the layout and calls the root movie's "cmdProc" with "LoadWidget", the markup and
  // `argument`. A malformed layout sends what was flattened before the fault; a layout that does
  // not begin with "<scr>" sends an empty markup.
  void LaunchWidgetScreenLayout(const char** layout, const char* argument);
  // One pass over the layout: true when the walk ended at "</scr>" without error.
  bool IterateScreenLayout(const char** layout, IterationType pass);
  // Walks one element and its children.
  void IterateTags(IterationType pass);
  // Passes over at most one text and gives the entry at the cursor.
  const char* GetNextTag(IterationType pass);
  // Whether the opening tag is one the movie knows.
  bool IsValidTag(const char* tag) const;

  int GetStatus() const { return m_status; }
  int GetTotalLength() const { return m_totalLength; }

 private:
  void Emit(const char* text, IterationType pass);
  void FreeMarkup();

  int m_status = kStatusWalking;
  const char** m_cursor = nullptr;
  const char* m_lastText = nullptr;
  int m_totalLength = 0;
  char* m_markup = nullptr;
  char* m_write = nullptr;
  const char* m_currentTag = nullptr;
};

// The recognised opening tags, ending with the row "endmarker".
extern const char* const ValidTagsAndTests[];

// The layouts of the generic dialog, the memory-device menu, the controller messages and the HUD
// binding.
extern const char* Widget_G2D[];
extern const char* Widget_M2M[];
extern const char* Widget_TRC[];
extern const char* Widget_H2D[];
