#pragma once

#include <cstdint>
#include <vector>

#include "platform/runtime/values/runtime_error.h"
#include "platform/runtime/values/values.h"

namespace rivo::rt {

// A control array: elements by a 16-bit index, with the bounds read from the array itself.
template <typename T>
class ControlArray {
 public:
  void Add(T& element) { items_.push_back(&element); }
  std::int16_t LBound() const { return 0; }
  std::int16_t UBound() const { return ToI16(static_cast<std::int64_t>(items_.size()) - 1); }
  T& Item(std::int16_t i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= items_.size()) {
      throw RuntimeError::NoSuchArrayElement(i);
    }
    return *items_[static_cast<std::size_t>(i)];
  }
  T& operator()(std::int16_t i) const { return Item(i); }

 private:
  std::vector<T*> items_;
};

}  // namespace rivo::rt
