// The older per-person relationship matrix, owned by the person record.
// PENDING(RelMatrix): the relationship values between persons and their save stream.
#pragma once

class RelMatrix {
 public:
  static RelMatrix* CreateInstance() { return new RelMatrix; }
  RelMatrix(const RelMatrix&) = delete;
  RelMatrix& operator=(const RelMatrix&) = delete;

 private:
  RelMatrix() = default;
};
