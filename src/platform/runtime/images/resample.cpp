#include "platform/runtime/images/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rivo::rt {
namespace {

constexpr int kWeightBits = 14;
constexpr std::int32_t kOne = 1 << kWeightBits;

// For every output position along one axis: the first source pixel it reads, and `taps` weights
// in fixed point that sum to exactly kOne. Every position reads the same number of source pixels,
// all of them inside the source, so the loops that use them have no edge cases.
struct Taps {
  int taps = 0;
  std::vector<int> first;
  std::vector<std::int32_t> weights;  // taps per position
};

// The triangle filter along one axis, as the header tells.
void AxisTaps(int source, int target, Taps& out) {
  double scale = static_cast<double>(source) / target;
  double support = std::max(1.0, scale);
  // The widest window any position needs: the pixel centres strictly within `support` of a
  // position, at most ceil(2 * support) of them; but never wider than the source.
  int taps = std::min(source, static_cast<int>(std::ceil(2 * support)));
  out.taps = taps;
  out.first.assign(static_cast<std::size_t>(target), 0);
  out.weights.assign(static_cast<std::size_t>(target) * static_cast<std::size_t>(taps), 0);
  double w[64];
  std::vector<double> wide;
  double* weight = w;
  if (taps > 64) {
    wide.resize(static_cast<std::size_t>(taps));
    weight = wide.data();
  }
  for (int i = 0; i < target; ++i) {
    double center = (i + 0.5) * scale;
    int first = static_cast<int>(std::floor(center - support + 0.5));
    first = std::clamp(first, 0, source - taps);
    double sum = 0;
    for (int k = 0; k < taps; ++k) {
      double distance = std::abs(first + k + 0.5 - center) / support;
      weight[k] = std::max(0.0, 1.0 - distance);
      sum += weight[k];
    }
    std::int32_t* fixed =
        &out.weights[static_cast<std::size_t>(i) * static_cast<std::size_t>(taps)];
    std::int32_t total = 0;
    int largest = 0;
    for (int k = 0; k < taps; ++k) {
      fixed[k] = static_cast<std::int32_t>(weight[k] / sum * kOne + 0.5);
      total += fixed[k];
      if (fixed[k] > fixed[largest]) largest = k;
    }
    fixed[largest] += kOne - total;  // the rounding rest, so that a flat area stays exactly flat
    out.first[static_cast<std::size_t>(i)] = first;
  }
}

// The weights are never negative and sum to kOne, so a result always lies within 0 to 255.
inline std::uint8_t Round8(std::int32_t sum) {
  return static_cast<std::uint8_t>((sum + kOne / 2) >> kWeightBits);
}

// One output row from `taps` source rows: a weighted sum of whole rows, byte by byte, which the
// compiler turns into vector code.
void BlendRows(const RgbaImage& source, int first, const std::int32_t* weight, int taps,
               std::int32_t* sums, std::uint8_t* out) {
  std::size_t n = source.Stride();
  const std::uint8_t* row = source.Row(first);
  for (std::size_t i = 0; i < n; ++i) sums[i] = weight[0] * row[i];
  for (int k = 1; k < taps; ++k) {
    if (weight[k] == 0) continue;
    row = source.Row(first + k);
    std::int32_t w = weight[k];
    for (std::size_t i = 0; i < n; ++i) sums[i] += w * row[i];
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = Round8(sums[i]);
}

// One output row across, each pixel a weighted sum of TAPS neighbours; TAPS 0 means `taps`.
template <int TAPS>
void BlendAcross(const std::uint8_t* in, const Taps& across, int width, std::uint8_t* out) {
  const int taps = TAPS > 0 ? TAPS : across.taps;
  const std::int32_t* weight = across.weights.data();
  for (int x = 0; x < width; ++x, weight += taps, out += 4) {
    const std::uint8_t* p =
        in + static_cast<std::size_t>(across.first[static_cast<std::size_t>(x)]) * 4;
    std::int32_t sum[4] = {0, 0, 0, 0};
    for (int k = 0; k < taps; ++k, p += 4) {
      for (int c = 0; c < 4; ++c) sum[c] += weight[k] * p[c];
    }
    for (int c = 0; c < 4; ++c) out[c] = Round8(sum[c]);
  }
}

using AcrossFn = void (*)(const std::uint8_t*, const Taps&, int, std::uint8_t*);

AcrossFn AcrossFor(int taps) {
  switch (taps) {
    case 1:
      return BlendAcross<1>;
    case 2:
      return BlendAcross<2>;
    case 3:
      return BlendAcross<3>;
    case 4:
      return BlendAcross<4>;
    case 5:
      return BlendAcross<5>;
    default:
      return BlendAcross<0>;
  }
}

// What one resampling needs besides its result, kept between calls on the one thread that draws:
// a preview scales pictures of the same size to the same size, frame after frame.
struct Scratch {
  int source_width = -1, source_height = -1, width = -1, height = -1;
  Taps across, down;
  RgbaImage tall;  // the source scaled down its columns, as wide as the source
  std::vector<std::int32_t> sums;
};

}  // namespace

RgbaImage Resample(const RgbaImage& source, int width, int height) {
  RgbaImage out;
  out.Resize(std::max(width, 0), std::max(height, 0));
  if (out.pixels.empty()) return out;
  if (source.width <= 0 || source.height <= 0) {
    std::fill(out.pixels.begin(), out.pixels.end(), std::uint8_t{0});
    return out;
  }

  thread_local Scratch scratch;
  if (scratch.source_width != source.width || scratch.source_height != source.height ||
      scratch.width != width || scratch.height != height) {
    AxisTaps(source.width, width, scratch.across);
    AxisTaps(source.height, height, scratch.down);
    scratch.source_width = source.width;
    scratch.source_height = source.height;
    scratch.width = width;
    scratch.height = height;
  }

  // Down first, whole rows at a time, into an image as wide as the source and as tall as the
  // result; then across, pixel by pixel, into the result. Shrinking makes the second pass, the
  // one that cannot work on whole rows, the smaller one.
  scratch.tall.Resize(source.width, height);
  scratch.sums.resize(source.Stride());
  const Taps& down = scratch.down;
  for (int y = 0; y < height; ++y) {
    BlendRows(source, down.first[static_cast<std::size_t>(y)],
              &down.weights[static_cast<std::size_t>(y) * static_cast<std::size_t>(down.taps)],
              down.taps, scratch.sums.data(), scratch.tall.Row(y));
  }
  AcrossFn across = AcrossFor(scratch.across.taps);
  for (int y = 0; y < height; ++y) across(scratch.tall.Row(y), scratch.across, width, out.Row(y));
  return out;
}

}  // namespace rivo::rt
