#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace rivo::rt {

// The one error the forms runtime raises. Nothing in the saver catches it: it travels to the
// runtime's top-level handler, which restores the system, shows the message and ends the program.
class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, const std::string& message)
      : std::runtime_error(message), number_(number) {}
  int Number() const { return number_; }

  static RuntimeError Overflow();
  static RuntimeError TypeMismatch();
  static RuntimeError InvalidPropertyValue();
  static RuntimeError InvalidProcedureCall();
  static RuntimeError InvalidPicture();
  static RuntimeError NoSuchArrayElement(int index);
  static RuntimeError LibraryNotFound(std::string_view library);
  static RuntimeError EntryPointNotFound(std::string_view entry, std::string_view library);

 private:
  int number_;
};

namespace err {
inline constexpr int kInvalidProcedureCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kNoSuchArrayElement = 340;
inline constexpr int kInvalidPropertyValue = 380;
inline constexpr int kInvalidPicture = 481;
inline constexpr int kLibraryNotFound = 53;
inline constexpr int kEntryPointNotFound = 453;
}  // namespace err

}  // namespace rivo::rt
