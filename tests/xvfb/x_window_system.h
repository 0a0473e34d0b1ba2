// The window system as a window manager sees it: properties read straight from the X server
// over a connection of the test's own (what `xprop` shows), input sent as a user's through the
// XTEST extension, and the window manager the tests need (openbox) started on the display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace wm::testing::x11 {

using WindowId = std::uint32_t;
// The input focus that follows the pointer.
inline constexpr WindowId kPointerRoot = 1;

// WM_NORMAL_HINTS: the smallest and largest sizes a window accepts, where it gives them.
struct SizeHints {
    std::optional<std::pair<int, int>> minimum;
    std::optional<std::pair<int, int>> maximum;
};

// _MOTIF_WM_HINTS: the decorations and functions a window asks for, where it says.
struct MotifHints {
    bool decorationsGiven = false;
    std::uint32_t decorations = 0;
    bool functionsGiven = false;
    std::uint32_t functions = 0;
};
inline constexpr std::uint32_t kMotifDecorAll = 1, kMotifDecorTitle = 8, kMotifDecorMinimize = 32,
                               kMotifDecorMaximize = 64;

// Keysyms of the keys the tests press (X11/keysymdef.h; letters, digits and space are their
// own character codes).
namespace keysym {
inline constexpr std::uint32_t BackSpace = 0xff08, Tab = 0xff09, Return = 0xff0d, Escape = 0xff1b,
                               Shift_L = 0xffe1, Control_L = 0xffe3, Alt_L = 0xffe9, ISO_Level3_Shift = 0xfe03,
                               KP_Enter = 0xff8d;
}  // namespace keysym

class Connection {
public:
    Connection();  // to $DISPLAY
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool ok() const { return c_ != nullptr; }
    WindowId root() const { return root_; }

    // A property of a window as a list of windows (WINDOW), atom names (ATOM) or numbers
    // (CARDINAL and others of 32 bits); empty when the window has none.
    std::vector<WindowId> windows(WindowId w, const std::string& property);
    std::vector<std::string> atomNames(WindowId w, const std::string& property);
    std::vector<std::uint32_t> numbers(WindowId w, const std::string& property);
    // A text property (UTF8_STRING or STRING); nullopt when the window has none.
    std::optional<std::string> text(WindowId w, const std::string& property);

    SizeHints normalHints(WindowId w);
    MotifHints motifHints(WindowId w);
    // The clients managed by the window manager, bottom to top (_NET_CLIENT_LIST_STACKING).
    std::vector<WindowId> stacking() { return windows(root_, "_NET_CLIENT_LIST_STACKING"); }
    WindowId activeWindow();
    // The window that has the X server's keyboard focus (what a window manager sets, and what a
    // program sets without one): 0 for none, kPointerRoot, the root, or a client window.
    WindowId inputFocus();
    // Where a window's frame stands on the screen: the top-left of its client area on the root
    // less the frame the window manager says it draws there (_NET_FRAME_EXTENTS), as the server
    // has it now; the client's own place where no manager frames it.
    std::pair<int, int> framePosition(WindowId w);
    // The name of the window manager that runs on the display ("" when none does).
    std::string windowManagerName();

    // A click of the first mouse button at a point of the screen, as the user makes it.
    void click(int x, int y);
    // The mouse pointer moved to a point of the screen, as the user moves it.
    void movePointer(int x, int y);
    // The mouse wheel turned by this many notches with the pointer at a point of the screen:
    // positive towards the user (the view scrolls on towards its end), negative away.
    void turnWheel(int x, int y, int notches);
    // Holds down the keys of these key symbols in order and lets them go in reverse order, as
    // the user presses a chord (XK_Alt_L then XK_u is Alt+U), each through the key that gives
    // it in the keyboard layout the display has now. False when the layout has no key for one.
    bool pressKeys(const std::vector<std::uint32_t>& keysyms);
    // One key pressed and released with the modifier keys held meanwhile (their keysyms).
    // type() presses the keys of a text of lower-case letters, digits and spaces.
    bool key(std::uint32_t keysym, const std::vector<std::uint32_t>& held = {});
    bool type(const std::string& text);
    // One half of a key stroke: a key held down (until released), as for a modifier the window
    // manager watches the release of (Alt of Alt+Tab).
    bool press(std::uint32_t keysym);
    bool release(std::uint32_t keysym);
    // Asks the window manager to minimise a window, as its minimise box does.
    void iconify(WindowId w);

private:
    std::uint32_t atom(const std::string& name);
    // The keycode that gives the keysym unshifted (the first column of the keyboard map), or 0.
    std::uint8_t keycode(std::uint32_t keysym);
    void fakeKey(std::uint8_t type, std::uint8_t keycode);
    void roundTrip();
    std::vector<std::uint32_t> raw(WindowId w, const std::string& property, std::uint32_t& type, std::uint8_t& format,
                                   std::string* bytes);
    xcb_connection_t* c_ = nullptr;
    WindowId root_ = 0;
};

// Starts openbox on the display unless it runs there already, and waits until it manages
// the screen. Returns an empty text when openbox runs, else why it does not (another window
// manager runs, openbox is not installed or did not start).
std::string startOpenbox();
// Ends the openbox that startOpenbox started, if any.
void stopOpenbox();

}  // namespace wm::testing::x11
