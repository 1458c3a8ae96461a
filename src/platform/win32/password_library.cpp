/*
 * Loads a library by name for the object's lifetime, frees it on destruction, and turns a missing
 * library or entry point into the runtime's errors.
 */
#include "platform/win32/password_library.h"

#include "platform/runtime/values/runtime_error.h"
#include "platform/win32/library_exports.h"
#include "platform/win32/wide_text.h"

namespace rivo::win32 {

PasswordLibrary::PasswordLibrary(const char* name)
    : name_(name), module_(LoadSystemLibrary(Widen(name).c_str())) {
  // A constructor that throws runs no destructor, so nothing is freed here.
  if (!module_) throw rt::RuntimeError::LibraryNotFound(name);
}

PasswordLibrary::~PasswordLibrary() {
  FreeLibrary(module_);
}

FARPROC PasswordLibrary::Address(const char* entry) const {
  FARPROC address = GetProcAddress(module_, entry);
  if (!address) throw rt::RuntimeError::EntryPointNotFound(entry, name_);
  return address;
}

}  // namespace rivo::win32
