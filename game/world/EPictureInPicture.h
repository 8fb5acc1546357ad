// The picture-in-picture view that shows a second camera's picture over live mode.
// PENDING(EPictureInPicture): the view, its camera and its drawing.
#pragma once

class EPictureInPicture {
 public:
  bool IsShowing() const { return m_showing; }

 private:
  bool m_showing = false;
};
