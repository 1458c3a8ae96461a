/*
 * Picks the saver's mode from the host's size: 1024 by 768 gets full screen, and 1024 by 480 gets
 * the preview.
 */
#include "platform/front_end/saver_mode.h"

namespace rivo::front_end {

std::string SaverCommandLine(int width, int height, std::uint64_t host) {
  if (width >= kFullScreenMinWidth && height >= kFullScreenMinHeight) return kFullScreenCommandLine;
  return "/p " + std::to_string(host);
}

}  // namespace rivo::front_end
