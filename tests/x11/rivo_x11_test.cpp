// rivo on a real X server (Xvfb): what each mode shows, how it follows its window, how it ends,
// and what it says about bad input.

// GoogleTest comes before Xlib, whose macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "x_session.h"

namespace rivo::testing {
namespace {

using namespace std::chrono_literals;

std::string Hex(::Window w) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", w);
  return text;
}

// A settings directory of the test's own, so that the user's file never counts.
class ConfigHome {
 public:
  ConfigHome() {
    char pattern[] = "/tmp/rivo-x11-test-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ConfigHome() { std::filesystem::remove_all(path_); }
  const std::string& Path() const { return path_; }
  std::string File() const { return path_ + "/rivo/settings.ini"; }
  void Write(const std::string& text) const {
    std::filesystem::create_directories(path_ + "/rivo");
    std::ofstream(File()) << text;
  }

 private:
  std::string path_;
};

class RivoOnX : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { screen_ = new VirtualScreen(1024, 768); }
  static void TearDownTestSuite() {
    delete screen_;
    screen_ = nullptr;
  }

  // Starts rivo on the suite's screen with its own settings directory.
  std::unique_ptr<Rivo> Start(const std::vector<std::string>& args,
                              std::map<std::string, std::string> env = {}) {
    env.emplace("DISPLAY", screen_->Name());
    env.emplace("XDG_CONFIG_HOME", config_.Path());
    env.emplace("XSCREENSAVER_WINDOW", "");
    return std::make_unique<Rivo>(args, env);
  }

  Display* X() const { return screen_->Connection(); }

  static VirtualScreen* screen_;
  ConfigHome config_;
};

VirtualScreen* RivoOnX::screen_ = nullptr;

// --- What each mode shows ---

struct ModeCase {
  const char* name;
  int width, height;              // the host window's size; 0 for the screen's root window
  std::vector<std::string> args;  // "ID" and "HEX" stand for the host window
  bool host_in_environment;       // the daemon's way: XSCREENSAVER_WINDOW
};

class Modes : public RivoOnX, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(Modes, TheWindowShowsTheComposedFrame) {
  const ModeCase& c = GetParam();
  ::Window host = c.width ? screen_->MakeWindow(c.width, c.height) : screen_->Root();
  std::vector<std::string> args;
  for (const std::string& a : c.args) {
    args.push_back(a == "ID" ? std::to_string(host) : a == "HEX" ? Hex(host) : a);
  }
  std::map<std::string, std::string> env;
  if (c.host_in_environment) env["XSCREENSAVER_WINDOW"] = Hex(host);
  auto rivo = Start(args, env);

  int width = c.width ? c.width : 1024, height = c.width ? c.height : 768;
  EXPECT_EQ(WaitForPixels(X(), host, ComposedFrame(width, height), kPatience), 0) << rivo->Errors();
  EXPECT_TRUE(rivo->Running()) << rivo->Errors();
  if (c.width) XDestroyWindow(X(), host);
  XSync(X(), False);
}

INSTANTIATE_TEST_SUITE_P(
    X11, Modes,
    ::testing::Values(
        ModeCase{"RootWindow", 0, 0, {"--root", "--no-logo"}, false},
        ModeCase{"DaemonWindowFullScreen", 1000, 700, {"-root", "-no-logo"}, true},
        ModeCase{"DaemonPreviewPane", 560, 320, {"--root", "--no-logo"}, true},
        ModeCase{"WindowIdDecimal", 900, 650, {"--window-id", "ID", "--no-logo"}, false},
        ModeCase{"WindowIdHexPreview", 400, 300, {"-window-id", "HEX", "-no-logo"}, false},
        ModeCase{"WindowIdWinsOverRoot",
                 640,
                 480,
                 {"--root", "--window-id", "HEX", "--no-logo"},
                 false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RivoOnX, OwnWindowShowsTheFullScreenSlideshowAt1024x768) {
  auto rivo = Start({"--window", "--no-logo"});
  ::Window own = screen_->WaitForWindowTitled("Rivo", kPatience);
  ASSERT_NE(own, 0u) << rivo->Errors();
  EXPECT_EQ(WaitForPixels(X(), own, ComposedFrame(1024, 768), kPatience), 0);
}

TEST(RivoWithoutSharedMemory, DrawsWithPlainImages) {
  VirtualScreen screen(1024, 768, {"-extension", "MIT-SHM"});
  Rivo rivo({"--root", "--no-logo"}, {{"DISPLAY", screen.Name()},
                                      {"XSCREENSAVER_WINDOW", ""},
                                      {"XDG_CONFIG_HOME", "/nonexistent"}});
  EXPECT_EQ(WaitForPixels(screen.Connection(), screen.Root(), ComposedFrame(1024, 768), kPatience),
            0)
      << rivo.Errors();
}

// On a screen larger than the picture, the black around it is filled rather than sent as pixels;
// a part uncovered again, half margin and half picture, comes back whole. With and without
// shared memory, whose bands then hold only the picture's width.
TEST(RivoOnALargeScreen, FillsTheMarginsAndPutsBackAnUncoveredPart) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"-extension", "MIT-SHM"}}) {
    SCOPED_TRACE(options.empty() ? "shared memory" : "plain images");
    VirtualScreen screen(1600, 1200, options);
    // A window with a grey background of its own: only what rivo puts there makes it black.
    ::Window host = screen.MakeWindow(1600, 1200);
    Rivo rivo({"--window-id", Hex(host), "--no-logo"}, {{"DISPLAY", screen.Name()},
                                                        {"XSCREENSAVER_WINDOW", ""},
                                                        {"XDG_CONFIG_HOME", "/nonexistent"}});
    rt::RgbaImage expected = ComposedFrame(1600, 1200);
    ASSERT_EQ(WaitForPixels(screen.Connection(), host, expected, kPatience), 0) << rivo.Errors();
    // Over the top-left corner: 160 x 88 pixels of margin and the picture's corner.
    ::Window cover = screen.MakeWindow(400, 300);
    ASSERT_GT(DifferingPixels(WindowPixels(screen.Connection(), screen.Root()), expected), 0);
    XDestroyWindow(screen.Connection(), cover);
    XSync(screen.Connection(), False);
    EXPECT_EQ(WaitForPixels(screen.Connection(), host, expected, kPatience), 0) << rivo.Errors();
    EXPECT_TRUE(rivo.Running()) << rivo.Errors();
  }
}

// A part uncovered away from the window's top-left corner is put back, and only the uncovering
// puts it back: the interval is long, so the slideshow draws nothing new meanwhile.
TEST_F(RivoOnX, APartUncoveredAwayFromTheCornerIsPutBack) {
  ::Window host = screen_->MakeWindow(900, 650);
  auto rivo = Start({"--window-id", Hex(host), "--no-logo", "--duration", "60"});
  rt::RgbaImage expected = ComposedFrame(900, 650);
  ASSERT_EQ(WaitForPixels(X(), host, expected, kPatience), 0) << rivo->Errors();
  unsigned long white = WhitePixel(X(), DefaultScreen(X()));
  ::Window cover = XCreateSimpleWindow(X(), screen_->Root(), 300, 200, 250, 180, 0, white, white);
  XMapWindow(X(), cover);
  XSync(X(), False);
  ASSERT_TRUE(
      WaitUntil([&] { return DifferingPixels(WindowPixels(X(), host), expected) > 0; }, kPatience));
  XDestroyWindow(X(), cover);
  XSync(X(), False);
  EXPECT_EQ(WaitForPixels(X(), host, expected, 10s), 0) << rivo->Errors();
  XDestroyWindow(X(), host);
  XSync(X(), False);
}

// --- Following the window ---

TEST_F(RivoOnX, AResizeLaysTheSlideshowOutAgainAcrossThePreviewThreshold) {
  ::Window host = screen_->MakeWindow(560, 320);
  auto rivo = Start({"--window-id", Hex(host), "--no-logo"});
  ASSERT_EQ(WaitForPixels(X(), host, ComposedFrame(560, 320), kPatience), 0) << rivo->Errors();

  struct Size {
    int width, height;
  };
  for (Size s : {Size{900, 650}, Size{700, 500}, Size{1000, 760}}) {
    XResizeWindow(X(), host, static_cast<unsigned>(s.width), static_cast<unsigned>(s.height));
    XSync(X(), False);
    EXPECT_EQ(WaitForPixels(X(), host, ComposedFrame(s.width, s.height), kPatience), 0)
        << s.width << "x" << s.height;
  }
  EXPECT_TRUE(rivo->Running());
  XDestroyWindow(X(), host);
  XSync(X(), False);
}

// A host that sizes its window just after starting rivo, as MATE's preferences do their preview
// pane: the resize that comes right after rivo read the size still reaches it. A preloaded library
// resizes the window at that very moment.
TEST_F(RivoOnX, AResizeRightAfterTheSizeIsReadIsFollowed) {
  ::Window host = screen_->MakeWindow(568, 300);
  auto rivo =
      Start({"--window-id", Hex(host), "--no-logo"},
            {{"LD_PRELOAD", RESIZE_AFTER_SIZE_READ}, {"RESIZE_AFTER_SIZE_READ", "480x300"}});
  EXPECT_EQ(WaitForPixels(X(), host, ComposedFrame(480, 300), kPatience), 0) << rivo->Errors();
  XDestroyWindow(X(), host);
  XSync(X(), False);
}

TEST_F(RivoOnX, TheSlideshowMovesOnAtTheInterval) {
  ::Window host = screen_->MakeWindow(800, 600);
  auto rivo = Start({"--window-id", Hex(host), "--no-logo", "--duration", "2"});
  ASSERT_EQ(WaitForPixels(X(), host, ComposedFrame(800, 600), kPatience), 0) << rivo->Errors();
  // The default interval, 5 s, would not show the next picture this soon.
  EXPECT_EQ(WaitForPixels(X(), host, ComposedFrame(800, 600, 1, 2), 4s), 0);
  XDestroyWindow(X(), host);
  XSync(X(), False);
}

// --- Ending ---

TEST_F(RivoOnX, ADestroyedWindowEndsItWithStatusZero) {
  ::Window host = screen_->MakeWindow(560, 320);
  auto rivo = Start({"--window-id", Hex(host), "--no-logo"});
  ASSERT_EQ(WaitForPixels(X(), host, ComposedFrame(560, 320), kPatience), 0) << rivo->Errors();
  XDestroyWindow(X(), host);
  XSync(X(), False);
  EXPECT_EQ(rivo->WaitForExit(1s), 0) << rivo->Errors();
}

class EndingSignals : public RivoOnX, public ::testing::WithParamInterface<int> {};

TEST_P(EndingSignals, EndItWithStatusZero) {
  ::Window host = screen_->MakeWindow(900, 650);
  auto rivo = Start({"--window-id", Hex(host), "--no-logo"});
  ASSERT_EQ(WaitForPixels(X(), host, ComposedFrame(900, 650), kPatience), 0) << rivo->Errors();
  kill(rivo->Pid(), GetParam());
  EXPECT_EQ(rivo->WaitForExit(1s), 0) << rivo->Errors();
  XDestroyWindow(X(), host);
  XSync(X(), False);
}

INSTANTIATE_TEST_SUITE_P(
    X11, EndingSignals, ::testing::Values(SIGTERM, SIGINT, SIGHUP), [](const auto& p) {
      return std::string(p.param == SIGTERM ? "SIGTERM" : p.param == SIGINT ? "SIGINT" : "SIGHUP");
    });

// Whether the program has taken SIGTERM yet, as a handler or as a blocked signal it reads later:
// before that, the signal would end it in the default way.
bool TookSigterm(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  unsigned long long taken = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigBlk:") || line.starts_with("SigCgt:")) {
      taken |= std::stoull(line.substr(7), nullptr, 16);
    }
  }
  return (taken >> (SIGTERM - 1)) & 1;
}

// A display that takes the connection and never answers: a listening TCP socket on loopback.
class SilentDisplay {
 public:
  SilentDisplay() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    for (int number = 100; number < 200 && name_.empty(); ++number) {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
      if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          listen(fd_, 4) == 0) {
        name_ = "127.0.0.1:" + std::to_string(number);
      }
    }
  }
  ~SilentDisplay() { close(fd_); }
  const std::string& Name() const { return name_; }

 private:
  int fd_ = -1;
  std::string name_;
};

struct StartingCase {
  const char* name;
  bool fifo_settings;   // the settings file is a FIFO that nobody writes
  bool silent_display;  // DISPLAY names a server that never answers
};

class SigtermWhileStarting : public RivoOnX, public ::testing::WithParamInterface<StartingCase> {};

TEST_P(SigtermWhileStarting, EndsItWithStatusZeroWithinASecond) {
  const StartingCase& c = GetParam();
  if (c.fifo_settings) {
    std::filesystem::create_directories(config_.Path() + "/rivo");
    ASSERT_EQ(mkfifo(config_.File().c_str(), 0600), 0);
  }
  SilentDisplay silent;
  ASSERT_FALSE(silent.Name().empty()) << "no free port for the silent display";
  ::Window host = screen_->MakeWindow(800, 600);
  auto rivo = Start({"--window-id", Hex(host), "--no-logo"},
                    {{"DISPLAY", c.silent_display ? silent.Name() : screen_->Name()}});

  auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!TookSigterm(rivo->Pid()) && rivo->Running() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(TookSigterm(rivo->Pid()))
      << "rivo did not take SIGTERM within " << kPatience.count() << " s";
  // Time to reach what it waits for, if it waits for anything.
  std::this_thread::sleep_for(300ms);
  kill(rivo->Pid(), SIGTERM);
  EXPECT_EQ(rivo->WaitForExit(1s), 0) << rivo->Errors();
  XDestroyWindow(X(), host);
  XSync(X(), False);
}

INSTANTIATE_TEST_SUITE_P(X11, SigtermWhileStarting,
                         ::testing::Values(StartingCase{"FifoAsSettingsFile", true, false},
                                           StartingCase{"SilentDisplay", false, true},
                                           StartingCase{"Both", true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// xsecurelock's "reset the saver".
TEST_F(RivoOnX, Sigusr1StartsTheSlideshowAgainFromItsFirstPicture) {
  ::Window host = screen_->MakeWindow(800, 600);
  rt::RgbaImage first = ComposedFrame(800, 600, 0, 3), second = ComposedFrame(800, 600, 1, 3);
  auto rivo = Start({"--window-id", Hex(host), "--no-logo", "--duration", "3"});
  ASSERT_EQ(WaitForPixels(X(), host, first, kPatience), 0) << rivo->Errors();
  ASSERT_EQ(WaitForPixels(X(), host, second, kPatience), 0) << rivo->Errors();
  kill(rivo->Pid(), SIGUSR1);
  // Going on, the first picture would come back after the five others, 15 s from now.
  // Within 10 s of the signal: sooner than going on would bring it.
  EXPECT_EQ(WaitForPixels(X(), host, first, 10s), 0) << "the first picture did not come back";
  EXPECT_TRUE(rivo->Running()) << rivo->Errors();
  EXPECT_EQ(WaitForPixels(X(), host, second, kPatience), 0) << "the slideshow did not go on";
  EXPECT_EQ(rivo->Errors(), "");
  XDestroyWindow(X(), host);
  XSync(X(), False);
  EXPECT_EQ(rivo->WaitForExit(2s), 0);
}

TEST_F(RivoOnX, SigpipeLeavesItRunning) {
  ::Window host = screen_->MakeWindow(560, 320);
  auto rivo = Start({"--window-id", Hex(host), "--no-logo"});
  ASSERT_EQ(WaitForPixels(X(), host, ComposedFrame(560, 320), kPatience), 0) << rivo->Errors();
  kill(rivo->Pid(), SIGPIPE);
  EXPECT_FALSE(rivo->WaitForExit(500ms).has_value()) << "ended by SIGPIPE";
  XDestroyWindow(X(), host);
  XSync(X(), False);
  EXPECT_EQ(rivo->WaitForExit(2s), 0);
}

// Sends a key press to the window as the server would deliver it.
void PressKey(Display* display, ::Window window, KeySym key) {
  XEvent event{};
  event.xkey.type = KeyPress;
  event.xkey.display = display;
  event.xkey.window = window;
  event.xkey.root = DefaultRootWindow(display);
  event.xkey.keycode = XKeysymToKeycode(display, key);
  event.xkey.same_screen = True;
  XSendEvent(display, window, True, KeyPressMask, &event);
  XSync(display, False);
}

TEST_F(RivoOnX, InItsOwnWindowOnlyEscapeAndQEndIt) {
  for (KeySym ending : {XK_Escape, XK_q}) {
    auto rivo = Start({"--window", "--no-logo"});
    ::Window own = screen_->WaitForWindowTitled("Rivo", kPatience);
    ASSERT_NE(own, 0u) << rivo->Errors();
    ASSERT_EQ(WaitForPixels(X(), own, ComposedFrame(1024, 768), kPatience), 0);
    for (KeySym other : {XK_a, XK_space, XK_Return}) PressKey(X(), own, other);
    XWarpPointer(X(), None, own, 0, 0, 0, 0, 100, 100);
    XWarpPointer(X(), None, own, 0, 0, 0, 0, 300, 200);
    XSync(X(), False);
    EXPECT_FALSE(rivo->WaitForExit(500ms).has_value());
    PressKey(X(), own, ending);
    EXPECT_EQ(rivo->WaitForExit(2s), 0) << XKeysymToString(ending);
  }
}

TEST_F(RivoOnX, ClosingItsOwnWindowEndsIt) {
  auto rivo = Start({"--window", "--no-logo"});
  ::Window own = screen_->WaitForWindowTitled("Rivo", kPatience);
  ASSERT_NE(own, 0u) << rivo->Errors();
  // What a window manager sends for the close box.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = own;
  event.xclient.message_type = XInternAtom(X(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(X(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(X(), own, False, NoEventMask, &event);
  XSync(X(), False);
  EXPECT_EQ(rivo->WaitForExit(2s), 0);
  EXPECT_EQ(screen_->WaitForWindowTitled("Rivo", 0ms), 0u);
}

TEST_F(RivoOnX, AnotherProgramsWindowKeepsItsTitleAndGetsNoGrab) {
  ::Window host = screen_->MakeWindow(900, 650);
  XStoreName(X(), host, "the daemon's window");
  auto rivo = Start({"--window-id", Hex(host), "--no-logo"});
  ASSERT_EQ(WaitForPixels(X(), host, ComposedFrame(900, 650), kPatience), 0) << rivo->Errors();
  PressKey(X(), host, XK_Escape);
  EXPECT_FALSE(rivo->WaitForExit(500ms).has_value());
  // The keyboard and the pointer are free for the daemon to grab.
  EXPECT_EQ(XGrabKeyboard(X(), screen_->Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  XUngrabKeyboard(X(), CurrentTime);
  char* name = nullptr;
  ASSERT_TRUE(XFetchName(X(), host, &name));
  EXPECT_STREQ(name, "the daemon's window");
  XFree(name);
  XDestroyWindow(X(), host);
  XSync(X(), False);
  EXPECT_EQ(rivo->WaitForExit(1s), 0);
}

// Drawing on another program's window takes none of its input: keys, buttons and the pointer
// stay with the daemon or the settings program that owns it (a button press can only be selected
// by one client at a time).
TEST_F(RivoOnX, SelectsNoInputOnAnotherProgramsWindow) {
  constexpr long kInput = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | PointerMotionHintMask | ButtonMotionMask |
                          Button1MotionMask | Button2MotionMask | Button3MotionMask |
                          Button4MotionMask | Button5MotionMask | EnterWindowMask |
                          LeaveWindowMask | KeymapStateMask;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool host_in_environment;
    bool root;
  };
  const Case cases[] = {{"--window-id", {"--window-id", "HEX"}, false, false},
                        {"--root on the daemon's window", {"--root"}, true, false},
                        {"--root on the root window", {"--root"}, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::Window host = c.root ? screen_->Root() : screen_->MakeWindow(800, 600);
    std::vector<std::string> args = {"--no-logo"};
    for (const std::string& a : c.args) args.push_back(a == "HEX" ? Hex(host) : a);
    std::map<std::string, std::string> env;
    if (c.host_in_environment) env["XSCREENSAVER_WINDOW"] = Hex(host);
    auto rivo = Start(args, env);
    int width = c.root ? 1024 : 800, height = c.root ? 768 : 600;
    ASSERT_EQ(WaitForPixels(X(), host, ComposedFrame(width, height), kPatience), 0)
        << rivo->Errors();

    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(X(), host, &a));
    // Every client's selection, less the test's own: what rivo selected.
    long theirs = a.all_event_masks & ~a.your_event_mask;
    EXPECT_EQ(theirs & kInput, 0) << std::hex << "input selected: 0x" << (theirs & kInput);

    if (c.root) {
      kill(rivo->Pid(), SIGTERM);
    } else {
      XDestroyWindow(X(), host);
      XSync(X(), False);
    }
    EXPECT_EQ(rivo->WaitForExit(1s), 0) << rivo->Errors();
  }
}

// --- The settings file ---

TEST_F(RivoOnX, TheSettingsFileGivesTheLogoSwitchAndTheInterval) {
  // Also after a UTF-8 byte order mark, as some editors write one.
  for (const char* start : {"", "\xEF\xBB\xBF"}) {
    config_.Write(std::string(start) + "[SEC_02]\nMax=2\n\n[CHK_02]\nChk_1=0\n");
    ::Window host = screen_->MakeWindow(800, 600);
    auto rivo = Start({"--window-id", Hex(host)});
    EXPECT_EQ(WaitForPixels(X(), host, ComposedFrame(800, 600), kPatience), 0) << rivo->Errors();
    // The default interval, 5 s, would not show the next picture this soon.
    EXPECT_EQ(WaitForPixels(X(), host, ComposedFrame(800, 600, 1, 2), 4s), 0)
        << "byte order mark " << (*start != 0);
    EXPECT_EQ(rivo->Errors(), "");
    XDestroyWindow(X(), host);
    XSync(X(), False);
  }
}

TEST_F(RivoOnX, OptionsWinOverTheSettingsFile) {
  config_.Write("[CHK_02]\nChk_1=0\n");
  ::Window host = screen_->MakeWindow(800, 600);
  auto rivo = Start({"--window-id", Hex(host), "--logo"});
  // The logo lies on the picture, so the frame is not the one without it.
  long differing = WaitForLogoOn(X(), host, ComposedFrame(800, 600), kPatience);
  EXPECT_GT(differing, 0) << "no logo came: " << rivo->Errors();
  EXPECT_LT(differing, 800L * 600 / 10) << "picture 0 did not come: " << rivo->Errors();
  XDestroyWindow(X(), host);
  XSync(X(), False);
}

// MATE's screen saver starts its savers without XDG_CONFIG_HOME.
TEST_F(RivoOnX, WithoutAnAbsoluteConfigHomeTheFileUnderHomeCounts) {
  for (const char* config_home : {"", "relative/dir"}) {
    ConfigHome home;
    std::filesystem::create_directories(home.Path() + "/.config/rivo");
    std::ofstream(home.Path() + "/.config/rivo/settings.ini") << "[CHK_02]\nChk_1=0\n";
    ::Window host = screen_->MakeWindow(800, 600);
    auto rivo = Start({"--window-id", Hex(host)},
                      {{"HOME", home.Path()}, {"XDG_CONFIG_HOME", config_home}});
    // Without the file's switch the logo would show.
    EXPECT_EQ(WaitForPixels(X(), host, ComposedFrame(800, 600), kPatience), 0)
        << "XDG_CONFIG_HOME='" << config_home << "' " << rivo->Errors();
    XDestroyWindow(X(), host);
    XSync(X(), False);
    EXPECT_EQ(rivo->WaitForExit(2s), 0);
  }
}

struct RefusedCase {
  const char* name;
  const char* value;  // of SEC_02/Max
};

class RefusedIntervals : public RivoOnX, public ::testing::WithParamInterface<RefusedCase> {};

// The interval the options would refuse: named once, whatever follows, and 5 s used instead.
TEST_P(RefusedIntervals, AreNamedOnceAndTheDefaultIsUsed) {
  config_.Write(std::string("[SEC_02]\nMax=") + GetParam().value + "\n[CHK_02]\nChk_1=0\n");
  ::Window host = screen_->MakeWindow(800, 600);
  rt::RgbaImage first = ComposedFrame(800, 600), second = ComposedFrame(800, 600, 1, 5);
  rt::RgbaImage wider = ComposedFrame(900, 650);
  auto rivo = Start({"--window-id", Hex(host)});

  ASSERT_EQ(WaitForPixels(X(), host, first, kPatience), 0) << rivo->Errors();
  auto first_seen = std::chrono::steady_clock::now();
  ASSERT_EQ(WaitForPixels(X(), host, second, kPatience), 0)
      << "the next picture did not come " << rivo->Errors();
  // The picture shown first was on the screen for most of the 5 s, never for just 1 or 2.
  EXPECT_GE(std::chrono::steady_clock::now() - first_seen, 3s);

  // Each resize starts the saver again; the file is not named again.
  XResizeWindow(X(), host, 900, 650);
  XSync(X(), False);
  EXPECT_EQ(WaitForPixels(X(), host, wider, kPatience), 0);
  XResizeWindow(X(), host, 800, 600);
  XSync(X(), False);
  EXPECT_EQ(WaitForPixels(X(), host, first, kPatience), 0);
  EXPECT_EQ(rivo->Errors(), "rivo: " + config_.File() + ": [SEC_02] Max=" + GetParam().value +
                                " is not whole seconds from 2 to 60; the default, 5, is used\n");
  XDestroyWindow(X(), host);
  XSync(X(), False);
  EXPECT_EQ(rivo->WaitForExit(2s), 0);
}

INSTANTIATE_TEST_SUITE_P(X11, RefusedIntervals,
                         ::testing::Values(RefusedCase{"Zero", "0"}, RefusedCase{"Negative", "-5"},
                                           RefusedCase{"One", "1"}, RefusedCase{"Huge", "3000000"},
                                           RefusedCase{"NoNumber", "five"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RivoOnX, ARefusedLogoSwitchIsNamedAndTheLogoShows) {
  config_.Write("[CHK_02]\nChk_1=7\n");
  ::Window host = screen_->MakeWindow(800, 600);
  auto rivo = Start({"--window-id", Hex(host)});
  long differing = WaitForLogoOn(X(), host, ComposedFrame(800, 600), kPatience);
  EXPECT_GT(differing, 0) << "no logo";
  EXPECT_LT(differing, 800L * 600 / 10) << "not picture 0 with a logo";
  EXPECT_EQ(rivo->Errors(), "rivo: " + config_.File() +
                                ": [CHK_02] Chk_1=7 is not 0, 1 or 2; the default, 1, is used\n");
  XDestroyWindow(X(), host);
  XSync(X(), False);
}

// A missing file and one that cannot be read give the defaults: the logo on.
TEST_F(RivoOnX, AMissingOrUnreadableSettingsFileGivesTheDefaults) {
  for (bool unreadable : {false, true}) {
    // A directory where the file should be cannot be read, even by root.
    if (unreadable) std::filesystem::create_directories(config_.File());
    ::Window host = screen_->MakeWindow(800, 600);
    auto rivo = Start({"--window-id", Hex(host)});
    // Picture 0 with a logo on it.
    long differing = WaitForLogoOn(X(), host, ComposedFrame(800, 600), kPatience);
    EXPECT_GT(differing, 0) << "no logo came; unreadable " << unreadable << rivo->Errors();
    EXPECT_LT(differing, 800L * 600 / 10) << "picture 0 did not come; unreadable " << unreadable;
    XDestroyWindow(X(), host);
    XSync(X(), False);
    EXPECT_EQ(rivo->WaitForExit(1s), 0);
  }
}

// --- Bad input ---

struct BadCase {
  std::vector<std::string> args;
  const char* message;
};

class BadOptions : public ::testing::TestWithParam<BadCase> {};

// Checked before the display is opened: no DISPLAY is needed to hear about a bad option.
TEST_P(BadOptions, GetTheirMessageTheUsageAndStatusOne) {
  Rivo rivo(GetParam().args, {{"DISPLAY", ""}});
  EXPECT_EQ(rivo.WaitForExit(kPatience), 1) << "rivo is still running";
  std::string errors = rivo.Errors();
  EXPECT_NE(errors.find(GetParam().message), std::string::npos) << errors;
  EXPECT_NE(errors.find("usage: rivo"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("DISPLAY"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    X11, BadOptions,
    ::testing::Values(
        BadCase{{"--bogus"}, "unknown option '--bogus'"},
        BadCase{{"root"}, "unknown option 'root'"},
        BadCase{{"--duration", "0"}, "--duration wants whole seconds from 2 to 60, not '0'"},
        BadCase{{"--duration", "1"}, "not '1'"}, BadCase{{"--duration", "61"}, "not '61'"},
        BadCase{{"--duration", "x"}, "not 'x'"}, BadCase{{"--duration"}, "not nothing"},
        BadCase{{"--window-id", "0"}, "--window-id wants a window id"},
        BadCase{{"-window-id", "junk"}, "not 'junk'"}, BadCase{{"--window-id", "0x"}, "not '0x'"},
        BadCase{{"--root", "--window-id"}, "not nothing"},
        BadCase{{"--root", "--overlay"}, "--overlay cannot go with --root"}));

TEST(RivoDisplay, AMissingDisplayGetsItsMessage) {
  Rivo unset({"--root"}, {{"DISPLAY", ""}});
  EXPECT_EQ(unset.WaitForExit(kPatience), 1) << "rivo is still running";
  EXPECT_EQ(unset.Errors(), "rivo: cannot open the display: DISPLAY is not set\n");

  Rivo absent({"--root"}, {{"DISPLAY", ":4093"}});
  EXPECT_EQ(absent.WaitForExit(kPatience), 1) << "rivo is still running";
  EXPECT_EQ(absent.Errors(), "rivo: cannot open the display ':4093'\n");
}

TEST_F(RivoOnX, AWindowIdNamingNoWindowGetsItsMessage) {
  auto rivo = Start({"--window-id", "0x1fffff0"});
  EXPECT_EQ(rivo->WaitForExit(kPatience), 1) << "rivo is still running";
  EXPECT_EQ(rivo->Errors(), "rivo: there is no window 0x1fffff0\n");
}

// An input-only window has no pixels to draw on: named as such, from the command line or from
// the daemon's variable.
TEST_F(RivoOnX, AnInputOnlyWindowGetsItsMessage) {
  XSetWindowAttributes attributes{};
  ::Window input_only = XCreateWindow(X(), screen_->Root(), 0, 0, 400, 300, 0, 0, InputOnly,
                                      CopyFromParent, 0, &attributes);
  XMapWindow(X(), input_only);
  XSync(X(), False);
  for (bool from_daemon : {false, true}) {
    auto rivo = from_daemon ? Start({"--root"}, {{"XSCREENSAVER_WINDOW", Hex(input_only)}})
                            : Start({"--window-id", Hex(input_only)});
    EXPECT_EQ(rivo->WaitForExit(kPatience), 1) << "rivo is still running";
    EXPECT_EQ(rivo->Errors(), "rivo: window " + Hex(input_only) +
                                  " is an input-only window and cannot be drawn on\n");
  }
  XDestroyWindow(X(), input_only);
  XSync(X(), False);
}

}  // namespace
}  // namespace rivo::testing
