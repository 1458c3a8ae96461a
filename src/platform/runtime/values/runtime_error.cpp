/*
 * Builds each runtime error from its number in err and a fixed message; three of the messages
 * embed the caller's index, library or entry name.
 */
#include "platform/runtime/values/runtime_error.h"

namespace rivo::rt {

RuntimeError RuntimeError::Overflow() {
  return {err::kOverflow, "Overflow"};
}
RuntimeError RuntimeError::TypeMismatch() {
  return {err::kTypeMismatch, "Type mismatch"};
}
RuntimeError RuntimeError::InvalidPropertyValue() {
  return {err::kInvalidPropertyValue, "Invalid property value"};
}
RuntimeError RuntimeError::InvalidPicture() {
  return {err::kInvalidPicture, "Invalid picture"};
}
RuntimeError RuntimeError::InvalidProcedureCall() {
  return {err::kInvalidProcedureCall, "Invalid procedure call or argument"};
}
RuntimeError RuntimeError::NoSuchArrayElement(int index) {
  // The index is printed in decimal inside quotes, so index 3 reads "Control array element '3'
  // doesn't exist".
  return {err::kNoSuchArrayElement,
          "Control array element '" + std::to_string(index) + "' doesn't exist"};
}
RuntimeError RuntimeError::LibraryNotFound(std::string_view library) {
  return {err::kLibraryNotFound, "File not found: " + std::string(library)};
}
RuntimeError RuntimeError::EntryPointNotFound(std::string_view entry, std::string_view library) {
  // The entry point name comes first and the library name second, the same order as the
  // parameters.
  return {err::kEntryPointNotFound,
          "Can't find DLL entry point " + std::string(entry) + " in " + std::string(library)};
}

}  // namespace rivo::rt
