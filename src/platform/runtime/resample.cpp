/*
 * Resizes an RGBA image with a separable tent filter, working in fixed point. AxisTaps computes,
 * for each output column or row, the first source pixel it reads and up to stride weights.
 * Resample applies these weights along each source row into an intermediate image that has the
 * target width and the source height. It then filters down that image one whole output row at a
 * time. Each output's weights sum to exactly kOne, so the sums stay in 32-bit integers, and Clamp8
 * rounds each one back to a byte.
 */
#include "platform/runtime/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rivo::rt {
namespace {

// Weights carry 14 fractional bits, and each set of weights sums to kOne, so a channel sum peaks
// at 255 × 16384, about 4.2 million, well within int32.
constexpr int kWeightBits = 14;
constexpr std::int32_t kOne = 1 << kWeightBits;

// For every output position along one axis: the first source pixel it reads and a fixed number of
// fixed-point weights (unused ones 0) that sum to exactly kOne.
struct Taps {
  int stride = 0;
  std::vector<int> first;
  std::vector<std::int32_t> weights;
};

Taps AxisTaps(int source, int target) {
  double scale = static_cast<double>(source) / target;
  // When shrinking, the tent widens to the source spacing so that every source pixel contributes;
  // when enlarging it stays one pixel wide.
  double support = std::max(1.0, scale);
  Taps taps;
  // This allows two support radii plus slack for the floor and ceil at both ends; for example,
  // source 4 to target 2 gives scale 2, support 2 and stride 6.
  taps.stride = static_cast<int>(std::ceil(2 * support)) + 2;
  taps.first.resize(static_cast<std::size_t>(target));
  taps.weights.assign(static_cast<std::size_t>(target) * static_cast<std::size_t>(taps.stride), 0);
  std::vector<double> w(static_cast<std::size_t>(taps.stride));
  for (int i = 0; i < target; ++i) {
    // Pixel centres sit at half-integers: in that example, output 0 centres at 1.0, reads sources
    // 0 to 2 with raw weights 0.75, 0.75 and 0.25, and these normalise to 7022, 7022 and 2341.
    double center = (i + 0.5) * scale;
    int lo = std::max(0, static_cast<int>(std::floor(center - support)));
    int hi = std::min(source, static_cast<int>(std::ceil(center + support)));
    // This keeps the tap count within stride, so the writes through out below stay inside this
    // output's slot.
    hi = std::min(hi, lo + taps.stride);
    double sum = 0;
    for (int j = lo; j < hi; ++j) {
      double distance = std::abs(j + 0.5 - center) / support;
      w[static_cast<std::size_t>(j - lo)] = std::max(0.0, 1.0 - distance);
      sum += w[static_cast<std::size_t>(j - lo)];
    }
    std::int32_t* out =
        &taps.weights[static_cast<std::size_t>(i) * static_cast<std::size_t>(taps.stride)];
    std::int32_t total = 0;
    int largest = 0;
    for (int j = 0; j < hi - lo; ++j) {
      out[j] = static_cast<std::int32_t>(std::lround(w[static_cast<std::size_t>(j)] / sum * kOne));
      total += out[j];
      if (out[j] > out[largest]) largest = j;
    }
    // In the example the three weights sum to 16385; ties never move largest, so the first weight
    // becomes 7021.
    out[largest] += kOne - total;  // the rounding rest, so that a flat area stays exactly flat
    taps.first[static_cast<std::size_t>(i)] = lo;
  }
  return taps;
}

std::uint8_t Clamp8(std::int32_t sum) {
  // Adding half of kOne before the shift rounds to nearest, so 255 × kOne comes back as exactly
  // 255.
  return static_cast<std::uint8_t>(std::clamp((sum + kOne / 2) >> kWeightBits, 0, 255));
}

}  // namespace

RgbaImage Resample(const RgbaImage& source, int width, int height) {
  RgbaImage out;
  out.Resize(std::max(width, 0), std::max(height, 0));
  // A zero or negative target size yields an empty image; a source with no pixels yields a result
  // whose bytes are all zero.
  if (out.pixels.empty()) return out;
  if (source.width <= 0 || source.height <= 0) {
    std::fill(out.pixels.begin(), out.pixels.end(), std::uint8_t{0});
    return out;
  }

  // Across first, into an image as wide as the result and as tall as the source.
  Taps across = AxisTaps(source.width, width);
  RgbaImage wide;
  wide.Resize(width, source.height);
  for (int y = 0; y < source.height; ++y) {
    const std::uint8_t* in = source.Row(y);
    std::uint8_t* dst = wide.Row(y);
    for (int x = 0; x < width; ++x) {
      const std::int32_t* w =
          &across.weights[static_cast<std::size_t>(x) * static_cast<std::size_t>(across.stride)];
      const std::uint8_t* p =
          in + static_cast<std::size_t>(across.first[static_cast<std::size_t>(x)]) * 4;
      std::int32_t r = 0, g = 0, b = 0, a = 0;
      // The second bound keeps reads inside the source row; taps past the computed range carry
      // weight 0 in any case.
      for (int k = 0;
           k < across.stride && across.first[static_cast<std::size_t>(x)] + k < source.width;
           ++k, p += 4) {
        r += w[k] * p[0];
        g += w[k] * p[1];
        b += w[k] * p[2];
        a += w[k] * p[3];
      }
      dst[0] = Clamp8(r);
      dst[1] = Clamp8(g);
      dst[2] = Clamp8(b);
      dst[3] = Clamp8(a);
      dst += 4;
    }
  }

  // Then down, a whole row at a time.
  Taps down = AxisTaps(source.height, height);
  // This holds one accumulator per byte of a row of wide, and it is reused for every output row.
  std::vector<std::int32_t> sums(wide.Stride());
  for (int y = 0; y < height; ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    const std::int32_t* w =
        &down.weights[static_cast<std::size_t>(y) * static_cast<std::size_t>(down.stride)];
    int first = down.first[static_cast<std::size_t>(y)];
    for (int k = 0; k < down.stride && first + k < source.height; ++k) {
      // Zero-weight taps skip a whole pass over a source row.
      if (w[k] == 0) continue;
      const std::uint8_t* row = wide.Row(first + k);
      for (std::size_t i = 0; i < sums.size(); ++i) sums[i] += w[k] * row[i];
    }
    std::uint8_t* dst = out.Row(y);
    for (std::size_t i = 0; i < sums.size(); ++i) dst[i] = Clamp8(sums[i]);
  }
  return out;
}

}  // namespace rivo::rt
