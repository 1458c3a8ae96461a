#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

namespace rivo::win32 {

// COM's library (ole32), loaded from the system folder by name the first time it is needed
// rather than with the program: the full-screen slideshow's start does not wait for it and the
// libraries it brings. Kept for the program's life, as a static import would be. A call the
// library cannot be loaded for is nullptr.
struct Ole32 {
  decltype(&::CoInitializeEx) initialize = nullptr;
  decltype(&::CoUninitialize) uninitialize = nullptr;
  decltype(&::CoCreateInstance) create_instance = nullptr;
  decltype(&::PropVariantClear) clear_variant = nullptr;
};
const Ole32& Ole();

// COM initialised on the calling thread for the object's life.
class ComApartment {
 public:
  explicit ComApartment(DWORD model = COINIT_APARTMENTTHREADED);
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  // Whether COM can be used on the thread (initialised here or already by someone else).
  bool Usable() const { return usable_; }

 private:
  bool owned_ = false;
  bool usable_ = false;
};

}  // namespace rivo::win32
