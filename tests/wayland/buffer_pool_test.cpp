// The Wayland back end's buffer pool, without a compositor: buffers are released by hand where the
// compositor would release them.
#include "platform/wayland/buffer_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace rivo::wayland {
namespace {

constexpr int kWidth = 3;

// A frame whose row y holds `rows[y]` in every byte.
rt::RgbaImage Frame(const std::vector<std::uint8_t>& rows) {
  rt::RgbaImage frame;
  frame.Resize(kWidth, static_cast<int>(rows.size()));
  for (int y = 0; y < frame.height; ++y) std::memset(frame.Row(y), rows[y], frame.Stride());
  return frame;
}

bool Holds(const ShmBuffer& buffer, const rt::RgbaImage& frame) {
  return buffer.Width() == frame.width && buffer.Height() == frame.height &&
         !std::memcmp(buffer.Pixels(), frame.pixels.data(), frame.pixels.size());
}

// Each step changes other rows than the one before and lets the compositor release some buffers
// first, so that the buffer filled next has missed frames that it never held.
TEST(BufferPool, TheBufferCommittedHoldsTheFrameWhateverItMissed) {
  struct Step {
    std::vector<std::uint8_t> rows;
    bool release_all;  // else the compositor keeps the buffer it shows now
    int first, last;   // the rows damaged
  };
  const Step steps[] = {
      {{1, 1, 1, 1, 1, 1, 1, 1}, false, 0, 8},  // the first buffer
      {{2, 2, 1, 1, 1, 1, 1, 1}, false, 0, 2},  // the first is held: a second one, made whole
      {{2, 2, 1, 1, 1, 3, 3, 1}, false, 5, 7},  // back to the first, which missed rows 0-1 too
      {{2, 2, 4, 1, 1, 3, 3, 1}, false, 2, 3},  // the second missed rows 5-6
      {{2, 2, 4, 1, 1, 3, 3, 5}, true, 7, 8},   // the one shown, released: only its own row
      {{6, 2, 4, 1, 1, 3, 3, 5}, false, 0, 1}, {{6, 2, 4, 1, 1, 3, 3, 9}, false, 7, 8},
  };
  BufferPool pool(nullptr);
  std::set<ShmBuffer*> made;
  ShmBuffer* shown = nullptr;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "frame ending in row " << int(step.rows.back()));
    if (step.release_all) {
      for (ShmBuffer* b : made) b->Released();
    } else {
      for (ShmBuffer* b : made) {
        if (b != shown) b->Released();
      }
    }
    rt::RgbaImage frame = Frame(step.rows);
    auto fill = pool.Take(frame);
    ASSERT_TRUE(fill && fill->buffer);
    EXPECT_TRUE(Holds(*fill->buffer, frame));
    EXPECT_TRUE(fill->buffer->Busy());
    EXPECT_EQ(fill->first, step.first);
    EXPECT_EQ(fill->last, step.last);
    made.insert(shown = fill->buffer);
  }
  EXPECT_EQ(made.size(), 2u);
}

TEST(BufferPool, NothingWhileTheCompositorHoldsBothNoBufferForTheFrameShown) {
  BufferPool pool(nullptr);
  rt::RgbaImage a = Frame({1, 1, 1, 1}), b = Frame({2, 1, 1, 1}), c = Frame({3, 1, 1, 1});
  ASSERT_TRUE(pool.Take(a));
  auto second = pool.Take(b);
  ASSERT_TRUE(second && second->buffer);
  EXPECT_FALSE(pool.Take(c).has_value());  // both held: try again later
  auto same = pool.Take(b);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->buffer, nullptr);  // the frame on the screen: nothing to commit
  second->buffer->Released();
  auto later = pool.Take(c);
  ASSERT_TRUE(later && later->buffer == second->buffer);
  EXPECT_TRUE(Holds(*later->buffer, c));
}

TEST(BufferPool, AFrameOfAnotherSizeGetsBuffersOfItsSize) {
  BufferPool pool(nullptr);
  ASSERT_TRUE(pool.Take(Frame({1, 1, 1, 1})));
  rt::RgbaImage taller = Frame({1, 1, 1, 1, 2, 2});
  auto fill = pool.Take(taller);
  ASSERT_TRUE(fill && fill->buffer);
  EXPECT_TRUE(Holds(*fill->buffer, taller));
  EXPECT_EQ(fill->first, 0);
  EXPECT_EQ(fill->last, 6);
}

}  // namespace
}  // namespace rivo::wayland
