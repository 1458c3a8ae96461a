#pragma once

#include <cstdint>
#include <deque>

namespace rivo::rt {

// The runtime's random numbers. A draw is single precision in [0, 1): a 24-bit integer divided by
// 2^24, which a float holds exactly, so a draw can never round up to 1.0.
class Random {
 public:
  void Seed(std::uint64_t seed);
  float Draw();

  // Test support: the next draws come from this list before the generator is used again.
  void ScriptDraws(std::deque<float> draws) { scripted_ = std::move(draws); }
  std::uint64_t DrawCount() const { return draws_; }

 private:
  std::uint64_t state_ = 0x853c49e6748fea9bULL;
  std::deque<float> scripted_;
  std::uint64_t draws_ = 0;
};

}  // namespace rivo::rt
