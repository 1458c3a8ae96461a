#pragma once

#include <cstdint>
#include <string>

namespace rivo::front_end {

// The smallest host that gets the full-screen slideshow; a smaller one gets the preview.
inline constexpr int kFullScreenMinWidth = 800;
inline constexpr int kFullScreenMinHeight = 600;

// The saver's command line for the full-screen slideshow, which watches the input itself.
inline constexpr char kFullScreenCommandLine[] = "/s";

// The saver's command line for a host of this size: "/s" for the full-screen slideshow, or
// "/p <host>" for the preview inside it.
std::string SaverCommandLine(int width, int height, std::uint64_t host);

}  // namespace rivo::front_end
