#pragma once

#include <windows.h>

namespace rivo::win32 {

// A library loaded by name for the length of one call, the way the saver reaches the password
// services: a library that does not load, or lacks the entry point, raises the runtime's error
// for it instead of the program failing to start.
class PasswordLibrary {
 public:
  explicit PasswordLibrary(const char* name);  // raises LibraryNotFound
  ~PasswordLibrary();
  PasswordLibrary(const PasswordLibrary&) = delete;
  PasswordLibrary& operator=(const PasswordLibrary&) = delete;

  // The entry point as a function of type F; raises EntryPointNotFound.
  template <typename F>
  F Entry(const char* entry) const {
    return reinterpret_cast<F>(reinterpret_cast<void*>(Address(entry)));
  }

 private:
  FARPROC Address(const char* entry) const;

  const char* name_;
  HMODULE module_;
};

}  // namespace rivo::win32
