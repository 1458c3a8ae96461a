// The Wayland back end's buffer pool, without a compositor: buffers are released by hand where the
// compositor would release them.
#include "platform/wayland/buffer_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace rivo::wayland {
namespace {

// The compositor composes into the buffer lent and leaves alone what it says the buffer holds
// already: so the pool may say so only of the buffer that got the last frame, and should say it
// whenever it lends that one again. Each frame here writes its own number into the whole buffer.
TEST(BufferPool, SaysABufferHoldsTheLastFrameExactlyWhenItDoes) {
  enum Release { kNone, kAllButShown, kAll };
  struct Step {
    const char* what;
    int width, height;
    Release release;
    bool lent;        // else the compositor holds both
    bool holds_last;  // as the pool must say
  };
  const Step steps[] = {
      {"the first frame", 4, 4, kNone, true, false},
      {"the first buffer held: a second one", 4, 4, kNone, true, false},
      {"back to the first, which missed a frame", 4, 4, kAllButShown, true, false},
      {"the one shown released: it again", 4, 4, kAll, true, true},
      {"it held: the other, a frame behind", 4, 4, kNone, true, false},
      {"both held", 4, 4, kNone, false, false},
      {"another size: made again", 6, 4, kAll, true, false},
      {"that one released", 6, 4, kAll, true, true},
      {"smaller, that one held: the other reshaped", 3, 4, kNone, true, false},
      {"the smaller one released", 3, 4, kAll, true, true},
      {"the larger again, in the one still at its size", 6, 4, kAllButShown, true, false},
  };
  BufferPool pool(nullptr);
  std::set<ShmBuffer*> held;  // taken and not released: the pool never drops those
  ShmBuffer* shown = nullptr;
  std::uint8_t last_frame = 0xEE;  // no frame yet; a new buffer is black
  std::uint8_t frame = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ++frame;
    for (auto it = held.begin(); it != held.end();) {
      if (step.release == kAll || (step.release == kAllButShown && *it != shown)) {
        (*it)->Released();
        it = held.erase(it);
      } else {
        ++it;
      }
    }
    auto lent = pool.Take(step.width, step.height);
    ASSERT_EQ(lent.has_value(), step.lent);
    if (!lent) continue;
    ShmBuffer& b = *lent->buffer;
    ASSERT_EQ(b.Width(), step.width);
    ASSERT_EQ(b.Height(), step.height);
    EXPECT_TRUE(b.Busy());
    EXPECT_EQ(lent->holds_last, step.holds_last);
    std::size_t bytes = static_cast<std::size_t>(step.width) * step.height * 4;
    bool holds = b.Pixels()[0] == last_frame && b.Pixels()[bytes - 1] == last_frame;
    EXPECT_EQ(holds, lent->holds_last);
    std::memset(b.Pixels(), frame, bytes);
    last_frame = frame;
    held.insert(shown = &b);
  }
}

}  // namespace
}  // namespace rivo::wayland
