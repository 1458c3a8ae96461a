#include "platform/runtime/values/random.h"

namespace rivo::rt {

void Random::Seed(std::uint64_t seed) {
  state_ = seed * 6364136223846793005ULL + 1442695040888963407ULL;
}

float Random::Draw() {
  ++draws_;
  if (!scripted_.empty()) {
    float v = scripted_.front();
    scripted_.pop_front();
    return v;
  }
  // PCG-style step: a 64-bit LCG whose high bits are mixed into 24 output bits.
  state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
  std::uint64_t x = state_;
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  auto bits24 = static_cast<std::uint32_t>(x >> 40);
  return static_cast<float>(bits24) / 16777216.0f;
}

}  // namespace rivo::rt
