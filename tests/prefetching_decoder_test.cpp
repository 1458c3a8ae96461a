/*
 * Tests a decoder that wraps another and, after Prefetch, decodes the listed pictures on a worker
 * thread. NotingDecoder records under its mutex the thread of each decode and of Prepare, so each
 * test can check where the work ran. A prefetched result is handed out once, and later requests
 * for the same picture decode on the caller's thread. A failure on the worker comes back as the
 * caller's error. After EndPrefetch, a Prefetch call sends nothing to the worker.
 */
#include "platform/runtime/images/prefetching_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/runtime/values/runtime_error.h"

namespace rivo::rt {
namespace {

// Hands out a one-pixel image whose red byte is the picture's first byte, and notes on which
// thread each picture was decoded; a picture whose first byte is 0 does not decode.
class NotingDecoder : public PictureDecoder {
 public:
  RgbaImage Decode(const Picture& picture) override {
    std::lock_guard lock(mutex);
    // The thread is recorded before the throw, so a failed decode is still counted; the key is the
    // tag byte that Make wrote.
    decodes[picture.Bytes()[0]].push_back(std::this_thread::get_id());
    if (picture.Bytes()[0] == 0) throw RuntimeError::InvalidPicture();
    RgbaImage image;
    image.Resize(1, 1);
    image.pixels = {picture.Bytes()[0], 0, 0, 255};
    return image;
  }
  void Prepare() override {
    std::lock_guard lock(mutex);
    prepared_on = std::this_thread::get_id();
  }

  std::mutex mutex;
  std::map<int, std::vector<std::thread::id>> decodes;
  // Tests take the thread that Prepare ran on to be the worker and compare decode threads against
  // it.
  std::thread::id prepared_on;
};

class PrefetchingDecoderTest : public ::testing::Test {
 protected:
  PictureRef Make(std::uint8_t tag) {
    // An icon's header is the shortest a picture may have.
    auto& bytes = data_.emplace_back(std::make_unique<std::uint8_t[]>(kHeader));
    bytes[0] = tag;
    return std::make_shared<const Picture>(PictureFormat::kIcon,
                                           std::span<const std::uint8_t>(bytes.get(), kHeader));
  }
  static constexpr std::size_t kHeader = 22;
  // unique_ptr arrays keep each buffer at the same address when the vector grows, and the fixture
  // keeps them alive as long as the pictures that span them.
  std::vector<std::unique_ptr<std::uint8_t[]>> data_;
  NotingDecoder inner_;
};

TEST_F(PrefetchingDecoderTest, APrefetchedPictureIsTakenFromTheWorkerOnceThenDecodedAfresh) {
  const std::thread::id here = std::this_thread::get_id();
  PictureRef first = Make(7), second = Make(9), other = Make(3);
  {
    PrefetchingDecoder decoder(inner_);
    // The second picture is asked for before the first, so the caller can ask for a later
    // prefetched picture before the earlier ones.
    decoder.Prefetch({first, second});
    EXPECT_EQ(decoder.Decode(*second).pixels[0], 9);  // waits for the worker
    EXPECT_EQ(decoder.Decode(*first).pixels[0], 7);
    EXPECT_EQ(decoder.Decode(*other).pixels[0], 3);
    // The worker's result for this picture was already taken, so this decode runs on the calling
    // thread; hence the two entries under tag 7.
    EXPECT_EQ(decoder.Decode(*first).pixels[0], 7);
  }
  EXPECT_NE(inner_.prepared_on, here);
  ASSERT_EQ(inner_.decodes[9].size(), 1u);
  EXPECT_EQ(inner_.decodes[9][0], inner_.prepared_on);
  ASSERT_EQ(inner_.decodes[7].size(), 2u);
  EXPECT_EQ(inner_.decodes[7][0], inner_.prepared_on);
  EXPECT_EQ(inner_.decodes[7][1], here);
  EXPECT_EQ(inner_.decodes[3], std::vector<std::thread::id>{here});
}

TEST_F(PrefetchingDecoderTest, APictureTheWorkerCouldNotDecodeRaisesItsErrorOnTheCaller) {
  PictureRef bad = Make(0), good = Make(5);
  PrefetchingDecoder decoder(inner_);
  decoder.Prefetch({bad, good});
  EXPECT_THROW(decoder.Decode(*bad), RuntimeError);
  EXPECT_EQ(decoder.Decode(*good).pixels[0], 5);
  // The worker's failure is not handed on as a stored result: the caller's Decode runs the inner
  // decoder again, and that run throws.
  EXPECT_EQ(inner_.decodes[0].size(), 2u);  // once on the worker, once here
  EXPECT_EQ(inner_.decodes[5].size(), 1u);
}

TEST_F(PrefetchingDecoderTest, AfterTheEndEverythingDecodesOnTheCallingThread) {
  PictureRef picture = Make(4);
  PrefetchingDecoder decoder(inner_);
  decoder.Warm();
  decoder.EndPrefetch();
  decoder.Prefetch({picture});  // ignored
  EXPECT_EQ(decoder.Decode(*picture).pixels[0], 4);
  EXPECT_EQ(inner_.decodes[4], std::vector<std::thread::id>{std::this_thread::get_id()});
}

}  // namespace
}  // namespace rivo::rt
