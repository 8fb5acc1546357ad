// The base of the things that streaming loads and unloads: it has no members and is never copied,
// so a streamed thing keeps one identity for as long as its streamable points at it.
#pragma once

class BaseObject {
 public:
  BaseObject() = default;
  BaseObject(const BaseObject&) = delete;
  BaseObject& operator=(const BaseObject&) = delete;

 protected:
  ~BaseObject() = default;
};
