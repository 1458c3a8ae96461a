// rivo on screens of every kind of visual: fewer bits per channel, a shared colormap of 256
// colours, grey levels. What it draws, seen through the screen's colormap, is the composed frame
// up to the dither; it never changes or installs a colormap; and a window it cannot draw on gets
// its message instead of a black screen.

// GoogleTest comes before Xlib, whose macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "x_session.h"

namespace rivo::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How far the drawn picture is from the composed one. The dither matrix repeats every 8 x 8
// pixels, so the means of such blocks compare; a grey screen is compared with the luminance.
struct Distance {
  double mean = 0;     // the mean of the blocks' largest channel difference
  double outside = 0;  // the share of blocks that differ by more than kBlockTolerance
};

// A colour cube of six levels a channel, or a fixed palette's nearest colours, leave a block
// some way off now and then where the picture changes within it; a black screen is 178 off.
constexpr int kBlockTolerance = 24;
constexpr double kMeanTolerance = 12;
constexpr double kShareOutside = 0.02;

int Grey(const std::uint8_t* p) {
  return (30 * p[0] + 59 * p[1] + 11 * p[2]) / 100;
}

Distance Compare(const rt::RgbaImage& drawn, const rt::RgbaImage& composed, bool grey) {
  Distance d;
  if (drawn.width != composed.width || drawn.height != composed.height) return {255, 1};
  int blocks = 0, outside = 0;
  for (int by = 0; by + 8 <= drawn.height; by += 8) {
    for (int bx = 0; bx + 8 <= drawn.width; bx += 8) {
      int sum[2][3] = {};
      for (int y = by; y < by + 8; ++y) {
        for (int x = bx; x < bx + 8; ++x) {
          const std::uint8_t* images[2] = {drawn.At(x, y), composed.At(x, y)};
          for (int i = 0; i < 2; ++i) {
            for (int c = 0; c < 3; ++c) sum[i][c] += grey ? Grey(images[i]) : images[i][c];
          }
        }
      }
      int worst = 0;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(sum[0][c] - sum[1][c]) / 64);
      d.mean += worst;
      outside += worst > kBlockTolerance;
      ++blocks;
    }
  }
  d.mean /= blocks;
  d.outside = static_cast<double>(outside) / blocks;
  return d;
}

std::vector<Colormap> InstalledColormaps(Display* display) {
  int count = 0;
  Colormap* maps = XListInstalledColormaps(display, DefaultRootWindow(display), &count);
  std::vector<Colormap> out(maps, maps + count);
  if (maps) XFree(maps);
  return out;
}

struct VisualCase {
  const char* name;
  int depth;
  int visual_class;            // as Xvfb's -cc takes it
  bool full_colormap = false;  // another program holds every free cell first
};

void PrintTo(const VisualCase& c, std::ostream* out) {
  *out << c.name;
}

class Visuals : public ::testing::TestWithParam<VisualCase> {};

TEST_P(Visuals, TheScreenShowsTheComposedFrameInItsColours) {
  const VisualCase& c = GetParam();
  VirtualScreen screen(1024, 768, {"-cc", std::to_string(c.visual_class)}, c.depth);
  Display* x = screen.Connection();
  ASSERT_EQ(DefaultVisual(x, 0)->c_class, c.visual_class) << "Xvfb gave another visual";
  Colormap colormap = DefaultColormap(x, 0);
  if (c.full_colormap) {
    // Writable cells of the test's own, the colours of a palette that is no cube of rivo's.
    unsigned long pixels[256];
    unsigned int n = 256;
    while (n > 0 && !XAllocColorCells(x, colormap, False, nullptr, 0, pixels, n)) --n;
    ASSERT_GT(n, 0u);
    for (unsigned i = 0; i < n; ++i) {
      XColor colour{};
      colour.pixel = pixels[i];
      colour.red = static_cast<unsigned short>((i & 7) * 65535 / 7);
      colour.green = static_cast<unsigned short>(((i >> 3) & 7) * 65535 / 7);
      colour.blue = static_cast<unsigned short>(((i >> 6) & 3) * 65535 / 3);
      colour.flags = DoRed | DoGreen | DoBlue;
      XStoreColor(x, colormap, &colour);
    }
    XSync(x, False);
  }
  std::vector<Colormap> installed = InstalledColormaps(x);

  Rivo rivo({"--root", "--no-logo"}, {{"DISPLAY", screen.Name()},
                                      {"XSCREENSAVER_WINDOW", ""},
                                      {"XDG_CONFIG_HOME", "/nonexistent"}});
  rt::RgbaImage composed = ComposedFrame(1024, 768);
  bool grey = c.visual_class <= 1;
  Distance d{255, 1};
  auto deadline = Clock::now() + 20s;
  while (Clock::now() < deadline) {
    d = Compare(WindowPixels(x, screen.Root()), composed, grey);
    if (d.mean <= kMeanTolerance && d.outside <= kShareOutside) break;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_LE(d.mean, kMeanTolerance) << rivo.Errors();
  EXPECT_LE(d.outside, kShareOutside) << rivo.Errors();
  EXPECT_TRUE(rivo.Running()) << rivo.Errors();
  EXPECT_EQ(InstalledColormaps(x), installed);
  XWindowAttributes root{};
  XGetWindowAttributes(x, screen.Root(), &root);
  EXPECT_EQ(root.colormap, colormap);
}

INSTANTIATE_TEST_SUITE_P(
    X11, Visuals,
    ::testing::Values(VisualCase{"PseudoColor8", 8, 3}, VisualCase{"PseudoColor8Full", 8, 3, true},
                      VisualCase{"StaticColor8", 8, 2}, VisualCase{"GrayScale8", 8, 1},
                      VisualCase{"StaticGray8", 8, 0}, VisualCase{"TrueColor8", 8, 4},
                      VisualCase{"TrueColor16", 16, 4}, VisualCase{"TrueColor24", 24, 4},
                      VisualCase{"DirectColor16", 16, 5}, VisualCase{"DirectColor24", 24, 5},
                      VisualCase{"DirectColor24Full", 24, 5, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Visuals, AWindowWithoutAColormapGetsAMessageAndStatusOne) {
  VirtualScreen screen(1024, 768, {"-cc", "3"}, 8);
  Display* x = screen.Connection();
  // A window whose colormap has been freed has none, and nothing can show colours in it.
  Colormap own = XCreateColormap(x, screen.Root(), DefaultVisual(x, 0), AllocNone);
  XSetWindowAttributes attributes{};
  attributes.colormap = own;
  ::Window window = XCreateWindow(x, screen.Root(), 0, 0, 640, 480, 0, 8, InputOutput,
                                  DefaultVisual(x, 0), CWColormap, &attributes);
  XMapWindow(x, window);
  XFreeColormap(x, own);
  XSync(x, False);
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);

  Rivo rivo({"--window-id", id, "--no-logo"}, {{"DISPLAY", screen.Name()},
                                               {"XSCREENSAVER_WINDOW", ""},
                                               {"XDG_CONFIG_HOME", "/nonexistent"}});
  EXPECT_EQ(rivo.WaitForExit(20s), 1) << rivo.Errors();
  EXPECT_NE(rivo.Errors().find(std::string("rivo: cannot draw on the window ") + id),
            std::string::npos)
      << rivo.Errors();
}

}  // namespace
}  // namespace rivo::testing
