#pragma once

#include <cstdint>

namespace rivo::rt {

class Platform;
class Runtime;

// The Screen object: the screen's size in twips and the twips per pixel (1440 / dots per inch).
struct ScreenInfo {
  float Width = 0;
  float Height = 0;
  float TwipsPerPixelX = 15;
  float TwipsPerPixelY = 15;
};

// What the forms object model asks of the runtime that owns its forms: the adapter to tell about
// a change, the screen, the clock, and that a timer changed. The runtime implements it, so that
// the object model needs nothing of the event dispatch above it.
class FormHost {
 public:
  virtual Platform& GetPlatform() const = 0;
  virtual ScreenInfo Screen() const = 0;
  virtual std::uint64_t Now() const = 0;
  virtual void TimersChanged() = 0;

 protected:
  ~FormHost() = default;
};

// The runtime as the host of its forms; defined with the runtime.
FormHost& HostOf(Runtime& runtime);

}  // namespace rivo::rt
