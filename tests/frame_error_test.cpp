// A picture that does not decode, met while the window is drawn rather than inside an event: the
// program ends through the runtime's one error handler all the same, with one message, the
// system put back and status 1.

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_process.h"
#include "platform/imaging/jpeg_gif_decoder.h"
#include "platform/runtime/values/runtime_error.h"
#include "slideshow/frm_saver.h"
#include "startup/saver_api.h"

namespace rivo::testing {
namespace {

using headless::HeadlessDesktop;
using headless::HeadlessProcess;

// Decodes the first `good` pictures it is given, then finds every one invalid.
class FailingDecoder : public rt::PictureDecoder {
 public:
  explicit FailingDecoder(int good) : good_(good) {}
  rt::RgbaImage Decode(const rt::Picture& picture) override {
    if (decodes_++ >= good_) throw rt::RuntimeError::InvalidPicture();
    return real_.Decode(picture);
  }

 private:
  imaging::JpegGifDecoder real_;
  int good_;
  int decodes_ = 0;
};

struct FailCase {
  const char* name;
  const char* mode;  // "/p" gets a host window's handle appended
  int good;          // pictures decoded before the bad one
  int ticks;         // slideshow steps drawn before the bad one
};

class PictureThatDoesNotDecode : public ::testing::TestWithParam<FailCase> {};

TEST_P(PictureThatDoesNotDecode, EndsTheProgramThroughTheErrorHandler) {
  const FailCase& c = GetParam();
  HeadlessDesktop desktop;
  std::string command_line = c.mode;
  if (command_line == "/p") {
    command_line += " " + std::to_string(desktop.CreateWindow("preview", {100, 100, 252, 212}));
  }
  FailingDecoder decoder(c.good);
  HeadlessProcess process(desktop, command_line, &decoder);
  SaverApi api(process.Runtime(), process);
  api.Run();
  auto form = api.frmSaver;
  ASSERT_TRUE(form && form->Shown());
  for (int tick = 0; tick < c.ticks; ++tick) {
    EXPECT_GT(process.Frame(*form).width, 0);
    desktop.Advance(5000);
  }
  ASSERT_TRUE(process.Errors().empty());

  EXPECT_EQ(process.Frame(*form).width, 0);  // nothing to show: the program has ended
  ASSERT_EQ(process.Errors().size(), 1u);
  EXPECT_EQ(process.Errors()[0].number, rt::err::kInvalidPicture);
  EXPECT_EQ(process.Errors()[0].message, "Invalid picture");
  EXPECT_FALSE(process.Errors()[0].timer_scheduled);
  EXPECT_TRUE(process.Ended());
  EXPECT_EQ(process.ExitCode(), 1);
  EXPECT_EQ(desktop.cursor_display_count, 0);
  EXPECT_FALSE(desktop.screen_saver_running);
  for (auto& [handle, window] : desktop.Windows()) EXPECT_NE(window.process, &process);

  // Drawn again, or the clock moved on: nothing more happens, no second message.
  process.Frame(*form);
  desktop.Advance(60000);
  EXPECT_EQ(process.Errors().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(WhileTheWindowIsDrawn, PictureThatDoesNotDecode,
                         ::testing::Values(FailCase{"FirstFullScreenFrame", "/s", 0, 0},
                                           FailCase{"LaterFullScreenFrame", "/s", 2,
                                                    1},  // picture 0 and the logo
                                           FailCase{"FirstPreviewFrame", "/p", 0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace rivo::testing
