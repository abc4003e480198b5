/*
 * Drives the plug-in's windows from a test. It finds this process's visible top-level windows by
 * caption or class and waits for them with WaitUntil. It also reads dialog texts, posts clicks and
 * keys, and copies a window's client area into pixels for counting dark ones. Every enumeration
 * passes a std::function through LPARAM to the Win32 callbacks, and enumeration never stops early,
 * so callers keep their first match with a null check. BoxAnswerer waits for a message box on a
 * thread of its own, records its text and extended style, clicks a button, and reports through
 * Finish after joining.
 */
#include "tests/win/support/ui_driver.h"

#include <algorithm>
#include <functional>

#include "base/lumutils.h"
#include "tests/win/support/wait.h"
#include "win/handles.h"
#include "win/wtext.h"

namespace eos::test {

Text WindowCaption(HWND w) {
  // One extra character for the terminator; a negative or zero count from GetWindowTextW gives an
  // empty text.
  std::wstring buf(static_cast<size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
  const int n = GetWindowTextW(w, buf.data(), static_cast<int>(buf.size()));
  return win::FromWide(buf.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

Text WindowClass(HWND w) {
  wchar_t buf[256] = {};
  const int n = GetClassNameW(w, buf, 256);
  return win::FromWide(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

namespace {

// Top-level windows of other processes are skipped, so the tests see only windows made in this
// process.
bool OfThisProcess(HWND w) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  return pid == GetCurrentProcessId();
}

using Visitor = std::function<void(HWND)>;

// The LPARAM is the address of the Visitor on EachTopWindow's stack; returning TRUE keeps the
// enumeration going to the last window.
BOOL CALLBACK VisitTop(HWND w, LPARAM lp) {
  if (OfThisProcess(w)) (*reinterpret_cast<Visitor*>(lp))(w);
  return TRUE;
}

// Not filtered by process, since the windows enumerated under an already chosen top window belong
// to it.
BOOL CALLBACK VisitChild(HWND w, LPARAM lp) {
  (*reinterpret_cast<Visitor*>(lp))(w);
  return TRUE;
}

void EachTopWindow(Visitor visit) { EnumWindows(VisitTop, reinterpret_cast<LPARAM>(&visit)); }
void EachChild(HWND top, Visitor visit) { EnumChildWindows(top, VisitChild, reinterpret_cast<LPARAM>(&visit)); }

}  // namespace

// Only a visible window whose caption equals the title exactly is taken, and the first one
// enumerated wins.
HWND WaitForDialog(TextView title, DWORD timeout_ms) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        EachTopWindow([&](HWND w) {
          if (!found && IsWindowVisible(w) && WindowCaption(w) == title) found = w;
        });
        return found != nullptr;
      },
      timeout_ms, "a dialog of that title");
  return found;
}

// Joins the captions of the Static controls with newlines, in enumeration order; the class is
// compared without regard to case, and empty captions are skipped.
Text DialogStaticText(HWND dialog) {
  Text out;
  EachChild(dialog, [&](HWND w) {
    if (!SameTextNoCase(WindowClass(w), u"Static")) return;
    const Text t = WindowCaption(w);
    if (t.empty()) return;
    if (!out.empty()) out.push_back(u'\n');
    out.append(t);
  });
  return out;
}

void ClickButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  // When the dialog has a control with that id, BM_CLICK is posted to it; otherwise WM_COMMAND
  // with the id is posted to the dialog itself. Posting means the test thread never waits for the
  // dialog's handling.
  PostMessageW(button ? button : dialog, button ? BM_CLICK : WM_COMMAND, button ? 0 : static_cast<WPARAM>(id), 0);
}

std::vector<HWND> TopWindowsOfClass(TextView window_class) {
  std::vector<HWND> found;
  EachTopWindow([&](HWND w) {
    if (WindowClass(w) == window_class) found.push_back(w);
  });
  return found;
}

// The class must match exactly, case included, unlike FindControl's comparison.
HWND WaitForWindowOfClass(TextView window_class, DWORD timeout_ms) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND w : TopWindowsOfClass(window_class))
          if (IsWindowVisible(w)) {
            found = w;
            break;
          }
        return found != nullptr;
      },
      timeout_ms, "a window of that class");
  return found;
}

// Counts windows of class EosForm or EosPanel among this process's top-level windows and their
// child windows; zero means none of them remains.
int PluginWindowsLeft() {
  int left = 0;
  const auto count = [&](HWND w) {
    const Text c = WindowClass(w);
    if (c == u"EosForm" || c == u"EosPanel") ++left;
  };
  EachTopWindow([&](HWND w) {
    count(w);
    EachChild(w, count);
  });
  return left;
}

// The first child window with that control id, in enumeration order; null when none has it.
HWND FindControl(HWND top, int id) {
  HWND found = nullptr;
  EachChild(top, [&](HWND w) {
    if (!found && GetDlgCtrlID(w) == id) found = w;
  });
  return found;
}

HWND FindControl(HWND top, TextView window_class, TextView caption) {
  HWND found = nullptr;
  EachChild(top, [&](HWND w) {
    if (!found && SameTextNoCase(WindowClass(w), window_class) && WindowCaption(w) == caption) found = w;
  });
  return found;
}

void PostClick(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void PostKey(HWND target, WORD key) {
  PostMessageW(target, WM_KEYDOWN, key, 1);
  // lParam 1 is a repeat count of one; 0xC0000001 adds the previous-state and transition bits,
  // which a key release carries.
  PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

RECT RectIn(HWND top, HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  // The RECT's two corners are mapped as two POINTs from screen coordinates to top's client
  // coordinates.
  MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

Picture CaptureClient(HWND w) {
  Picture p;
  RECT client;
  GetClientRect(w, &client);
  p.width = client.right;
  p.height = client.bottom;
  if (p.width <= 0 || p.height <= 0) return p;
  BITMAPINFO info{};
  // A negative height makes the DIB top-down, so row 0 is the top row, as Picture::At reads it.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), p.width, -p.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HDC screen = GetDC(nullptr);
  const win::UniqueMemoryDc dc(CreateCompatibleDC(screen));
  const win::Gdi<HBITMAP> bitmap(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  ReleaseDC(nullptr, screen);
  if (!dc || !bitmap) return p;
  const HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
  // Read back through a DC of the window, children and all (Wine's PrintWindow leaves the
  // children out). A cache DC, never the window's own: the plug-in's panels keep their own
  // DC and paint through it on their thread, and a read through that same DC from this
  // thread could meet it in the middle of a paint.
  const HDC window = GetDCEx(w, nullptr, DCX_CACHE);
  BitBlt(dc.get(), 0, 0, p.width, p.height, window, 0, 0, SRCCOPY);
  ReleaseDC(w, window);
  // GDI may batch drawing calls, so they are flushed before the DIB's memory is read directly.
  GdiFlush();
  const auto* px = static_cast<const uint32_t*>(bits);
  p.pixels.assign(px, px + static_cast<size_t>(p.width) * p.height);
  for (uint32_t& v : p.pixels) v &= 0xFFFFFF;
  SelectObject(dc.get(), old);
  return p;
}

// The area is clamped to the picture. A pixel is dark when its channels sum to less than 288, an
// average below 0x60. For example, 0x505050 sums to 240 and counts, while 0x606060 sums to 288 and
// does not.
int DarkPixels(const Picture& p, const RECT& area) {
  int dark = 0;
  for (int y = std::max(0L, area.top); y < std::min<LONG>(p.height, area.bottom); ++y)
    for (int x = std::max(0L, area.left); x < std::min<LONG>(p.width, area.right); ++x) {
      const uint32_t v = p.At(x, y);
      if (((v >> 16 & 0xFF) + (v >> 8 & 0xFF) + (v & 0xFF)) < 3 * 0x60) ++dark;
    }
  return dark;
}

// The thread starts in the body, after title_ is set; answered_ becomes true only after the click
// has been posted.
BoxAnswerer::BoxAnswerer(Text title, int button, DWORD timeout_ms) : title_(std::move(title)) {
  thread_ = std::thread([this, button, timeout_ms] {
    HWND box = WaitForDialog(title_, timeout_ms);
    if (!box) return;
    text_ = DialogStaticText(box);
    ex_style_ = GetWindowLongPtrW(box, GWL_EXSTYLE);
    ClickButton(box, button);
    answered_ = true;
  });
}

// Joins, so the thread never outlives the members it writes.
BoxAnswerer::~BoxAnswerer() {
  if (thread_.joinable()) thread_.join();
}

// The join orders the thread's writes to text_, ex_style_ and answered_ before any read that
// follows.
bool BoxAnswerer::Finish() {
  if (thread_.joinable()) thread_.join();
  return answered_;
}

}  // namespace eos::test
