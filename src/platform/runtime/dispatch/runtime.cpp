/*
 * Runs every event from the platform, and the program's main itself, through Deliver. Deliver
 * turns a RuntimeError into Fail and lets a ProgramEnded unwind stop quietly. It then presents the
 * forms that need painting, and ends the program once main has returned and no form is left
 * loaded. Forms enter loaded_ through Load and leave it through Unload or Finish. Each input
 * method first takes a shared reference with Keep, so a handler that unloads its own form does not
 * destroy it mid-call. Timers are found by scanning every loaded form's controls: RunDueTimers
 * fires them earliest first, and TimersChanged hands the next due time to the platform.
 */
#include "platform/runtime/dispatch/runtime.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/runtime/forms/controls.h"
#include "platform/runtime/values/values.h"

namespace rivo::rt {

Runtime::Runtime(Platform& platform) : platform_(platform) {}

Runtime::~Runtime() = default;

// --- The process ---

void Runtime::Start(const std::function<void()>& main) {
  // The command line is read before main runs, so main can already see it.
  command_ = platform_.CommandLine();
  Deliver([&] {
    main();
    // Set only when main returns normally; if main throws, Deliver fails the program instead.
    main_returned_ = true;
  });
}

void Runtime::Deliver(const std::function<void()>& event) {
  if (ended_) return;
  // depth_ counts nested deliveries; an event delivered from a modal loop inside a handler adds
  // one more.
  ++depth_;
  try {
    event();
  } catch (const RuntimeError& e) {
    Fail(e);
  } catch (const ProgramEnded&) {
    // A modal loop saw the program end; unwind to here, nothing more runs.
  }
  --depth_;
  if (ended_) return;
  PresentChanged();
  // A main that loads no form ends the program at once with code 0; otherwise the program ends at
  // the close of the event that unloads the last form.
  if (main_returned_ && loaded_.empty()) Finish(0);
}

// Like Deliver, but without the presenting, the check for the end, or catching ProgramEnded.
void Runtime::Guard(const std::function<void()>& work) {
  if (ended_) return;
  try {
    work();
  } catch (const RuntimeError& e) {
    Fail(e);
  }
}

void Runtime::RestoreSystem() {
  if (restore_) restore_();
}

void Runtime::Fail(const RuntimeError& error) {
  if (ended_) return;
  // The message box runs a loop of its own, which would deliver ticks behind it.
  timers_stopped_ = true;
  platform_.ScheduleTimers(std::nullopt);
  // The system is restored before the error box shows, so the user sees it with the usual cursor.
  RestoreSystem();
  platform_.ShowError(error);
  Finish(1);
}

void Runtime::EndProgram(int exit_code) {
  if (ended_) return;
  RestoreSystem();
  Finish(exit_code);
}

void Runtime::Finish(int exit_code) {
  if (ended_) return;
  ended_ = true;
  exit_code_ = exit_code;
  // loaded_ is emptied before the windows are destroyed. Since ended_ is already set, any callback
  // they raise through Deliver returns at once, and the local vector keeps each form alive until
  // the loop is done.
  std::vector<std::shared_ptr<Form>> forms;
  forms.swap(loaded_);
  for (auto& f : forms) {
    platform_.DestroyFormWindow(*f);
    f->loaded_ = false;
    f->shown_ = false;
    f->hwnd_ = 0;
  }
  platform_.ScheduleTimers(std::nullopt);
  platform_.ProgramEnded(exit_code);
}

void Runtime::PresentChanged() {
  for (auto& f : loaded_) {
    if (f->shown_ && f->needs_paint_) platform_.Present(*f);
  }
}

std::shared_ptr<Form> Runtime::Keep(Form& form) {
  return form.shared_from_this();
}

// --- Objects of the runtime ---

ScreenInfo Runtime::Screen() const {
  ScreenMetrics m = platform_.Screen();
  ScreenInfo s;
  // There are 1440 twips per inch: at 96 dpi a pixel is 15 twips, so a 1920-pixel-wide screen is
  // 28800 twips wide.
  s.TwipsPerPixelX = ToSingle(1440.0 / m.dpi_x);
  s.TwipsPerPixelY = ToSingle(1440.0 / m.dpi_y);
  s.Width = ToSingle(m.width_px * static_cast<double>(s.TwipsPerPixelX));
  s.Height = ToSingle(m.height_px * static_cast<double>(s.TwipsPerPixelY));
  return s;
}

void Runtime::Randomize() {
  // The seed is the bit pattern of the time value, so fractions of a second change it too.
  random_.Seed(std::bit_cast<std::uint64_t>(platform_.SecondsSinceMidnight()));
}

std::string Runtime::GetSetting(std::string_view app, std::string_view section,
                                std::string_view key, std::int16_t default_value) {
  auto stored = platform_.ReadSetting(app, section, key);
  // A missing setting comes back as the default's decimal text, e.g. 5 gives "5".
  return stored ? *stored : DecimalText(default_value);
}

void Runtime::SaveSetting(std::string_view app, std::string_view section, std::string_view key,
                          std::string_view text) {
  platform_.WriteSetting(app, section, key, text);
}

// --- Forms ---

void Runtime::Load(Form& form) {
  if (form.loaded_) return;
  // The form is held in loaded_ before its window exists, so a handler that unloads it cannot free
  // it.
  loaded_.push_back(Keep(form));
  form.hwnd_ = platform_.CreateFormWindow(form);
  form.loaded_ = true;
  form.needs_paint_ = true;
  for (auto& c : form.controls_) {
    // Timers are restarted here, so their intervals count from the load.
    if (auto* t = As<Timer>(c.get())) t->Restart();
  }
  // The Load handler runs with the window made and loaded_ set, so it may show or unload the form
  // itself.
  if (form.Load) form.Load();
}

void Runtime::Show(Form& form, std::int16_t modal) {
  auto keep = Keep(form);
  Load(form);
  // The Load handler may have unloaded the form already; then nothing is shown.
  if (!form.loaded_) return;
  bool first_show = !form.shown_;
  form.shown_ = true;
  form.modal_ = modal != 0;
  // The first control in tab order gets the focus only on the first show, and only if nothing is
  // focused yet.
  if (first_show && form.active_ == nullptr) form.SetFocus(FirstInTabOrder(form));
  platform_.SyncFormWindow(form);
  if (!form.modal_) return;
  PresentChanged();
  // The loop returns when the modal form goes away or the program ends; ProgramEnded then unwinds
  // every handler up to Deliver.
  platform_.RunModalLoop(form);
  if (ended_) throw ProgramEnded{};
}

void Runtime::Unload(Form& form) {
  if (!form.loaded_) return;
  auto keep = Keep(form);
  std::int16_t cancel = 0;
  if (form.Unload) form.Unload(cancel);
  // A nonzero cancel keeps the form; a handler that unloaded the form itself has already done the
  // rest.
  if (cancel != 0 || !form.loaded_) return;
  platform_.DestroyFormWindow(form);
  form.loaded_ = false;
  form.shown_ = false;
  form.hwnd_ = 0;
  form.active_ = nullptr;
  for (auto& c : form.controls_) {
    // NextTimerDue looks only at loaded forms, so these timers are not scheduled again until the
    // form is loaded.
    if (auto* t = As<Timer>(c.get())) t->Restart();
  }
  // Erased last; keep holds the form until this method returns.
  std::erase(loaded_, keep);
}

std::vector<Form*> Runtime::LoadedForms() const {
  std::vector<Form*> out;
  for (auto& f : loaded_) out.push_back(f.get());
  return out;
}

// --- Clock and timers ---

std::optional<std::uint64_t> Runtime::NextTimerDue() const {
  std::optional<std::uint64_t> next;
  if (timers_stopped_ || ended_) return next;
  for (auto& f : loaded_) {
    for (auto& c : f->controls_) {
      // A timer whose Tick is still running (inside a dialog's loop) is not scheduled again.
      if (auto* t = As<Timer>(c.get()); t && t->Due() && !t->Ticking()) {
        if (!next || *t->Due() < *next) next = t->Due();
      }
    }
  }
  return next;
}

void Runtime::TimersChanged() {
  if (timers_stopped_ || ended_) return;
  platform_.ScheduleTimers(NextTimerDue());
}

void Runtime::RunDueTimers() {
  // Each pass rescans, since a Tick may load or unload forms. With timers due at 90 and 100 and
  // now 120, the one at 90 fires first, then the one at 100.
  while (!ended_ && !timers_stopped_) {
    std::uint64_t now = Now();
    Timer* due = nullptr;
    for (auto& f : loaded_) {
      for (auto& c : f->controls_) {
        if (auto* t = As<Timer>(c.get()); t && t->Due() && !t->Ticking() && *t->Due() <= now) {
          if (!due || *t->Due() < *due->Due()) due = t;
        }
      }
    }
    if (!due) break;
    // Rearmed before the Tick, so a Tick that changes the interval or stops the timer has the last
    // word.
    due->Rearm(now);
    auto keep = Keep(due->ParentForm());
    // A loop run inside the event (a dialog's) may deliver other timers' ticks, not this one's.
    due->SetTicking(true);
    Deliver([&] {
      if (due->Tick) due->Tick();
    });
    due->SetTicking(false);
  }
  TimersChanged();
}

// --- Input ---

void Runtime::KeyDown(Form& form, std::int16_t key_code, std::int16_t shift) {
  auto keep = Keep(form);
  Deliver([&] {
    if (!form.loaded_) return;
    // Copies of the key and shift, so a handler can consume the key by setting k to 0.
    std::int16_t k = key_code, s = shift;
    if (form.key_preview_ && form.KeyDown) {
      form.KeyDown(k, s);
      // With key preview the form sees the key first; zeroing it, or unloading the form, stops it
      // there.
      if (k == 0 || !form.loaded_) return;
    }
    if (Control* target = form.active_) {
      if (target->KeyDown) target->KeyDown(k, s);
    } else if (!form.key_preview_ && form.KeyDown) {
      form.KeyDown(k, s);
    }
    // Only a key no handler zeroed gets the default action.
    if (k != 0 && form.loaded_) DefaultKeyAction(form, k, s);
  });
}

// What a key does when no handler consumed it: the dialog keys first, then the focused
// control's own keys.
void Runtime::DefaultKeyAction(Form& form, std::int16_t key_code, std::int16_t shift) {
  if (DialogKey(form, key_code, shift)) return;
  Control* focus = form.active_;
  if (auto* bar = As<HScrollBar>(focus)) {
    ScrollBarKey(*bar, key_code);
  } else if (key_code == key::kSpace && focus &&
             (focus->Kind() == ControlKind::kCommandButton ||
              focus->Kind() == ControlKind::kCheckBox)) {
    Click(*focus);
  }
}

// Enter clicks the focused button or else the default one, Esc the cancel button, Tab moves the
// focus, and Alt+F4 closes a window that has a title bar, as its close box does.
bool Runtime::DialogKey(Form& form, std::int16_t key_code, std::int16_t shift) {
  auto find_button = [&](bool want_default) -> CommandButton* {
    for (auto& c : form.controls_) {
      auto* b = As<CommandButton>(c.get());
      if (b && b->Visible() && b->Enabled() && (want_default ? b->Default() : b->Cancel())) {
        return b;
      }
    }
    return nullptr;
  };
  Control* focus = form.active_;
  switch (key_code) {
    case key::kReturn: {
      CommandButton* b = As<CommandButton>(focus);
      // Return goes to the focused button if there is one, else to the first visible, enabled
      // default button; it is consumed even when no button is found.
      if (!b) b = find_button(true);
      if (b && b->Click) b->Click();
      return true;
    }
    case key::kEscape:
      if (CommandButton* b = find_button(false); b && b->Click) b->Click();
      return true;
    case key::kTab:
      // Tab moves forward and Shift+Tab backward, wrapping at either end.
      if (Control* next = NextInTabOrder(form, focus, (shift & key::kShiftMask) == 0)) {
        form.SetFocus(next);
      }
      return true;
    case key::kF4:
      // On a borderless form Alt+F4 is left to the focused control.
      if ((shift & key::kAltMask) == 0 || form.border_style_ == BorderStyle::kNone) return false;
      FormCloseRequested(form);
      return true;
    default:
      return false;
  }
}

// The arrows step a focused scroll bar by a line, Page Up and Page Down by a page, Home and End
// take it to either end.
void Runtime::ScrollBarKey(HScrollBar& bar, std::int16_t key_code) {
  switch (key_code) {
    case key::kLeft:
    case key::kUp:
      bar.Scroll(ScrollAction::kLineLeft);
      break;
    case key::kRight:
    case key::kDown:
      bar.Scroll(ScrollAction::kLineRight);
      break;
    case key::kPageUp:
      bar.Scroll(ScrollAction::kPageLeft);
      break;
    case key::kPageDown:
      bar.Scroll(ScrollAction::kPageRight);
      break;
    case key::kHome:
      bar.Scroll(ScrollAction::kFirst);
      break;
    case key::kEnd:
      bar.Scroll(ScrollAction::kLast);
      break;
    default:
      break;
  }
}

void Runtime::Click(Control& control) {
  auto keep = Keep(control.ParentForm());
  Deliver([&] {
    Form& form = control.ParentForm();
    if (!form.loaded_ || !control.Enabled()) return;
    if (control.CanTakeFocus()) form.SetFocus(&control);
    if (auto* box = As<CheckBox>(&control)) {
      // The click handler is not called as well, since SetValue already raises Click.
      box->SetValue(box->Value() == 0 ? 1 : 0);  // raises Click
    } else if (control.Click) {
      control.Click();
    }
  });
}

void Runtime::MouseDown(Form& form, std::int16_t button, std::int16_t shift, float x_px,
                        float y_px) {
  auto keep = Keep(form);
  Deliver([&] {
    if (!form.loaded_) return;
    ScreenInfo s = Screen();
    float lx = 0, ly = 0;
    // Pixels become twips at the screen's scale, e.g. 10 px at 15 twips per pixel is 150 twips.
    Control* c = ControlAt(form, x_px * s.TwipsPerPixelX, y_px * s.TwipsPerPixelY, lx, ly);
    std::int16_t b = button, sh = shift;
    if (c) {
      if (c->CanTakeFocus()) form.SetFocus(c);
      if (c->MouseDown) c->MouseDown(b, sh, lx, ly);
    } else if (form.MouseDown) {
      form.MouseDown(b, sh, lx, ly);
    }
  });
}

void Runtime::MouseMove(Form& form, std::int16_t button, std::int16_t shift, float x_px,
                        float y_px) {
  auto keep = Keep(form);
  Deliver([&] {
    if (!form.loaded_) return;
    ScreenInfo s = Screen();
    float lx = 0, ly = 0;
    Control* c = ControlAt(form, x_px * s.TwipsPerPixelX, y_px * s.TwipsPerPixelY, lx, ly);
    std::int16_t b = button, sh = shift;
    if (c) {
      if (c->MouseMove) c->MouseMove(b, sh, lx, ly);
    } else if (form.MouseMove) {
      form.MouseMove(b, sh, lx, ly);
    }
  });
}

void Runtime::FormWindowDestroyed(Form& form) {
  auto keep = Keep(form);
  Deliver([&] {
    // If the Unload handler cancels, the form stays loaded and nothing is restored.
    Unload(form);
    // A saver closed from outside must not leave the system without a cursor or flagged.
    if (!form.loaded_) RestoreSystem();
  });
}

void Runtime::FormCloseRequested(Form& form) {
  // Asking to close is handled exactly as a destroyed window: Unload, which the form may cancel.
  FormWindowDestroyed(form);
}

namespace {

// Runs a user's action on a control of a loaded form, after giving that control the focus.
template <typename Action>
void UserInput(Runtime& rt, Control& control, Action&& action) {
  Form& form = control.ParentForm();
  auto keep = form.shared_from_this();
  rt.Deliver([&] {
    // The same checks as Click: an unloaded form or a disabled control ignores the input.
    if (!form.Loaded() || !control.Enabled()) return;
    if (control.CanTakeFocus()) form.SetFocus(&control);
    action();
  });
}

}  // namespace

void Runtime::ScrollBarClicked(HScrollBar& bar, ScrollAction action) {
  UserInput(*this, bar, [&] { bar.Scroll(action); });
}

void Runtime::ThumbDragged(HScrollBar& bar, std::int16_t position) {
  UserInput(*this, bar, [&] { bar.DragThumb(position); });
}

void Runtime::ThumbReleased(HScrollBar& bar) {
  UserInput(*this, bar, [&] { bar.ReleaseThumb(); });
}

void Runtime::TextEdited(TextBox& box, std::string text) {
  UserInput(*this, box, [&] { box.SetText(std::move(text)); });
}

// --- Decisions the adapters share ---

namespace {

Control* HitIn(const ControlStack& stack, float x, float y, float& lx, float& ly) {
  for (Control* c : stack.FrontToBack()) {
    // Windowed controls come first in the stack, so the first windowless one ends the search.
    if (!c->IsWindowed()) break;  // windowless ones lie below: the point belongs to the container
    if (!c->Visible()) continue;
    // Coordinates become the control's own: a control at Left 100, Top 50 gets the point 130, 70
    // as 30, 20.
    float cx = x - c->Left(), cy = y - c->Top();
    if (cx < 0 || cy < 0 || cx >= c->Width() || cy >= c->Height()) continue;
    if (c->IsContainer()) {
      // A point inside a container goes to the child under it, if any, else to the container.
      if (Control* inner = HitIn(c->Children(), cx, cy, lx, ly)) return inner;
    }
    lx = cx;
    ly = cy;
    return c;
  }
  return nullptr;
}

}  // namespace

Control* Runtime::ControlAt(const Form& form, float x, float y, float& local_x,
                            float& local_y) const {
  local_x = x;
  local_y = y;
  // Beyond the client area (over a cover of another monitor) the point is over the form's
  // margins, though a picture larger than the form reaches out there unseen.
  if (x < 0 || y < 0 || x >= form.ClientWidth() || y >= form.ClientHeight()) return nullptr;
  return HitIn(form.Children(), x, y, local_x, local_y);
}

std::string Runtime::ToolTipAt(const Form& form, float x, float y) const {
  float lx = 0, ly = 0;
  const Control* c = ControlAt(form, x, y, lx, ly);
  return c ? c->ToolTipText() : std::string();
}

Control* Runtime::FirstInTabOrder(const Form& form) const {
  Control* best = nullptr;
  for (auto& c : form.controls_) {
    // With equal TabIndex, the earlier control in controls_ wins, as the comparison is strict.
    if (c->CanTakeFocus() && (!best || c->TabIndex() < best->TabIndex())) best = c.get();
  }
  return best;
}

Control* Runtime::NextInTabOrder(const Form& form, const Control* from, bool forward) const {
  std::vector<Control*> order;
  for (auto& c : form.controls_) {
    if (c->CanTakeFocus()) order.push_back(c.get());
  }
  if (order.empty()) return nullptr;
  // The stable sort keeps controls with equal TabIndex in controls_ order.
  std::stable_sort(order.begin(), order.end(),
                   [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
  auto it = std::find(order.begin(), order.end(), from);
  // With no focused control in the order, forward starts at the first and backward at the last.
  if (it == order.end()) return forward ? order.front() : order.back();
  std::size_t i = static_cast<std::size_t>(it - order.begin());
  std::size_t n = order.size();
  // The index wraps around: with 3 controls, forward from index 2 gives 0, and backward from 0
  // gives 2.
  return order[forward ? (i + 1) % n : (i + n - 1) % n];
}

FormHost& HostOf(Runtime& runtime) {
  // Runtime is itself the FormHost; this only converts the reference.
  return runtime;
}

}  // namespace rivo::rt
