/*
 * Gives tests a client connection of their own to the X server: each property read goes through
 * raw, which fetches up to 4096 32-bit units of any type and frees the reply, and the typed
 * readers (windows, numbers, atomNames, text and the hint parsers) interpret its words or bytes.
 * Input is faked through XTEST, and each gesture ends with roundTrip, so the server has taken the
 * events before the call returns. Keysyms are mapped to keycodes from the server's current
 * keyboard map on each call. startOpenbox forks the window manager, keeps its pid in a file-level
 * variable and polls the EWMH check until openbox names itself; stopOpenbox terminates and reaps
 * that pid.
 */
#include "tests/xvfb/x_window_system.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace wm::testing::x11 {

Connection::Connection()
{
    int screenNumber = 0;
    // A null display name makes xcb use DISPLAY and write back the screen it names; on any failure
    // c_ stays null, so ok() is false and the methods that test c_ return at once.
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps through the setup's roots to the chosen screen, e.g. DISPLAY :0.1 gives screenNumber 1
    // and one step; a number past the list leaves it.rem at 0 and the connection is dropped.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return;
    }
    c_ = c;
    root_ = it.data->root;
}

Connection::~Connection()
{
    if (c_)
        xcb_disconnect(c_);
}

std::uint32_t Connection::atom(const std::string& name)
{
    // only_if_exists is 0, so the server creates the atom if the name is new; a failed request
    // gives XCB_ATOM_NONE, and the reply that xcb allocates is freed here.
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    if (!r)
        return XCB_ATOM_NONE;
    const std::uint32_t a = r->atom;
    std::free(r);
    return a;
}

std::vector<std::uint32_t> Connection::raw(WindowId w, const std::string& property, std::uint32_t& type,
                                           std::uint8_t& format, std::string* bytes)
{
    std::vector<std::uint32_t> out;
    // Reset first so that every early return leaves NONE and 0, which text() relies on to answer
    // nullopt.
    type = XCB_ATOM_NONE;
    format = 0;
    if (!c_)
        return out;
    // Reads from offset 0 without deleting; a property longer than 4096 units comes back cut off,
    // and a window without the property answers with type NONE and no value.
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, w, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    if (!r)
        return out;
    type = r->type;
    format = r->format;
    const int length = xcb_get_property_value_length(r);
    const auto* value = static_cast<const char*>(xcb_get_property_value(r));
    if (bytes)
        bytes->assign(value, static_cast<std::size_t>(length));
    // Only format-32 values become words, e.g. 12 bytes give 3 words; 8- and 16-bit properties
    // give an empty vector but still fill bytes.
    if (r->format == 32) {
        out.resize(static_cast<std::size_t>(length) / 4);
        std::memcpy(out.data(), value, out.size() * 4);
    }
    std::free(r);
    return out;
}

std::vector<WindowId> Connection::windows(WindowId w, const std::string& property)
{
    std::uint32_t type;
    std::uint8_t format;
    // WindowId is a 32-bit integer, so a window list is read as the same words that numbers()
    // returns.
    return raw(w, property, type, format, nullptr);
}

std::vector<std::uint32_t> Connection::numbers(WindowId w, const std::string& property)
{
    std::uint32_t type;
    std::uint8_t format;
    return raw(w, property, type, format, nullptr);
}

std::vector<std::string> Connection::atomNames(WindowId w, const std::string& property)
{
    std::vector<std::string> names;
    // Each word is named with its own request; an atom the server cannot name fails its reply and
    // is skipped, so the result can be shorter than the property.
    for (std::uint32_t a : numbers(w, property)) {
        xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, a), nullptr);
        if (!r)
            continue;
        names.emplace_back(xcb_get_atom_name_name(r), static_cast<std::size_t>(xcb_get_atom_name_name_length(r)));
        std::free(r);
    }
    return names;
}

std::optional<std::string> Connection::text(WindowId w, const std::string& property)
{
    std::uint32_t type;
    std::uint8_t format;
    std::string bytes;
    raw(w, property, type, format, &bytes);
    // The bytes are returned whatever their encoding, so STRING and UTF8_STRING both pass; a
    // missing property or another format gives nullopt.
    if (type == XCB_ATOM_NONE || format != 8)
        return std::nullopt;
    return bytes;
}

SizeHints Connection::normalHints(WindowId w)
{
    // ICCCM WM_SIZE_HINTS: flags, four obsolete fields, then the minimum and maximum sizes.
    constexpr std::uint32_t kMinSize = 16, kMaxSize = 32;
    SizeHints h;
    const std::vector<std::uint32_t> v = numbers(w, "WM_NORMAL_HINTS");
    // A property shorter than nine words counts as giving neither size; with flags 48 both bits
    // are set, so both pairs are filled.
    if (v.size() < 9)
        return h;
    if (v[0] & kMinSize)
        h.minimum = std::pair<int, int>(static_cast<int>(v[5]), static_cast<int>(v[6]));
    if (v[0] & kMaxSize)
        h.maximum = std::pair<int, int>(static_cast<int>(v[7]), static_cast<int>(v[8]));
    return h;
}

MotifHints Connection::motifHints(WindowId w)
{
    constexpr std::uint32_t kFunctions = 1, kDecorations = 2;
    MotifHints h;
    const std::vector<std::uint32_t> v = numbers(w, "_MOTIF_WM_HINTS");
    // The values are copied even when their flag bit is clear, so callers must look at the Given
    // fields before using them.
    if (v.size() < 3)
        return h;
    h.functionsGiven = (v[0] & kFunctions) != 0;
    h.functions = v[1];
    h.decorationsGiven = (v[0] & kDecorations) != 0;
    h.decorations = v[2];
    return h;
}

WindowId Connection::activeWindow()
{
    const std::vector<WindowId> v = windows(root_, "_NET_ACTIVE_WINDOW");
    // 0 when no manager sets the property on the root.
    return v.empty() ? 0 : v.front();
}

WindowId Connection::inputFocus()
{
    if (!c_)
        return 0;
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
    if (!r)
        return 0;
    const WindowId focus = r->focus;
    std::free(r);
    return focus;
}

std::pair<int, int> Connection::framePosition(WindowId w)
{
    // Translating the client's origin to the root takes in every frame it is parented into; then
    // the left and top extents are taken off, e.g. a client at 105,130 with extents 5,5,25,5 gives
    // 100,105.
    xcb_translate_coordinates_reply_t* r =
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr);
    if (!r)
        return {0, 0};
    std::pair<int, int> p{r->dst_x, r->dst_y};
    std::free(r);
    // left, right, top, bottom
    const std::vector<std::uint32_t> extents = numbers(w, "_NET_FRAME_EXTENTS");
    if (extents.size() == 4) {
        p.first -= static_cast<int>(extents[0]);
        p.second -= static_cast<int>(extents[2]);
    }
    return p;
}

std::string Connection::windowManagerName()
{
    // EWMH: the root names a window that names itself; that window carries the manager's name.
    const std::vector<WindowId> check = windows(root_, "_NET_SUPPORTING_WM_CHECK");
    // The check window must name itself, so a root property that points at a window without that
    // mark gives "" just as a missing one does.
    if (check.empty() || check.front() == 0)
        return "";
    const std::vector<WindowId> self = windows(check.front(), "_NET_SUPPORTING_WM_CHECK");
    if (self.empty() || self.front() != check.front())
        return "";
    // A manager with no 8-bit _NET_WM_NAME still counts as running and is reported as "?", which
    // callers can tell from "".
    return text(check.front(), "_NET_WM_NAME").value_or("?");
}

void Connection::click(int x, int y)
{
    if (!c_)
        return;
    movePointer(x, y);
    // Button 1 goes down and up where movePointer has just put the pointer; CURRENT_TIME and
    // window NONE leave time and place to the server.
    xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    roundTrip();
}

void Connection::turnWheel(int x, int y, int notches)
{
    if (!c_)
        return;
    movePointer(x, y);
    // The X server reports the wheel as buttons 4 (away from the user) and 5 (towards).
    const std::uint8_t button = notches > 0 ? 5 : 4;
    for (int i = 0; i < std::abs(notches); ++i) {
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    roundTrip();
}

void Connection::movePointer(int x, int y)
{
    if (!c_)
        return;
    // A detail of 0 makes the motion absolute, on root_'s screen; the coordinates are narrowed to
    // the protocol's 16 bits.
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    roundTrip();
}

void Connection::roundTrip()
{
    // GetInputFocus has a reply, so waiting for it flushes the queued requests and returns only
    // after the server has handled all that was sent before it.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));  // a round trip: sent
}

std::uint8_t Connection::keycode(std::uint32_t keysym)
{
    // The layout as the server has it now: a change of layout (setxkbmap) moves the symbols.
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const int first = setup->min_keycode;
    // Keycodes lie between 8 and 255, so count is at most 248 and fits the request's one-byte
    // field.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    const int perCode = map->keysyms_per_keycode;
    // The key whose first symbol it is (the symbol typed without Shift or AltGr). Where two
    // keys give it, the higher one: the layouts put the level-three shift on AltGr and also
    // on a key of a lower code that no keyboard has.
    std::uint8_t found = 0;
    // The map holds count rows of perCode keysyms, so the unshifted symbol of keycode first+i is
    // syms[i*perCode]; the scan runs from the top down and stops at the first match, and a symbol
    // in no first column leaves 0, which no keycode uses.
    for (int i = count - 1; i >= 0 && !found; --i)
        if (perCode > 0 && syms[i * perCode] == keysym)
            found = static_cast<std::uint8_t>(first + i);
    std::free(map);
    return found;
}

void Connection::fakeKey(std::uint8_t type, std::uint8_t code)
{
    // Only queued; the callers flush with roundTrip afterwards.
    xcb_test_fake_input(c_, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

bool Connection::pressKeys(const std::vector<std::uint32_t>& keysyms)
{
    if (!c_)
        return false;
    std::vector<std::uint8_t> codes;
    for (std::uint32_t k : keysyms)
        codes.push_back(keycode(k));
    // Every code is looked up before any key goes down, so a symbol without a key returns false
    // without leaving a key held.
    if (std::find(codes.begin(), codes.end(), 0) != codes.end())
        return false;
    for (std::uint8_t code : codes)
        fakeKey(XCB_KEY_PRESS, code);
    // Released in reverse, so the modifiers pressed first are still down when the last key goes
    // up.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        fakeKey(XCB_KEY_RELEASE, *it);
    roundTrip();
    return true;
}

bool Connection::key(std::uint32_t keysym, const std::vector<std::uint32_t>& held)
{
    // The held keysyms come first, so pressKeys holds them down under the key.
    std::vector<std::uint32_t> chord = held;
    chord.push_back(keysym);
    return pressKeys(chord);
}

void Connection::iconify(WindowId w)
{
    if (!c_)
        return;
    // ICCCM: a WM_CHANGE_STATE message to the root asking for the iconic state.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    // The client goes in event.window while the event itself goes to the root, where the window
    // manager selects substructure redirection.
    event.window = w;
    event.type = atom("WM_CHANGE_STATE");
    event.data.data32[0] = 3;  // IconicState
    xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    roundTrip();
}

bool Connection::press(std::uint32_t keysym)
{
    // Without a connection, or without a key for the symbol, nothing is sent and false is
    // returned.
    const std::uint8_t code = c_ ? keycode(keysym) : 0;
    if (code) {
        fakeKey(XCB_KEY_PRESS, code);
        roundTrip();
    }
    return code != 0;
}

bool Connection::release(std::uint32_t keysym)
{
    const std::uint8_t code = c_ ? keycode(keysym) : 0;
    if (code) {
        fakeKey(XCB_KEY_RELEASE, code);
        roundTrip();
    }
    return code != 0;
}

// Stops at the first character that has no key and returns false, leaving the characters before it
// typed.
bool Connection::type(const std::string& text)
{
    // Lower-case letters, digits and space have their own keysyms, the character's code.
    for (const char ch : text)
        if (!key(static_cast<unsigned char>(ch)))
            return false;
    return true;
}

namespace {
// The pid of the openbox this program forked, 0 when none; startOpenbox sets it and stopOpenbox
// clears it, so an openbox that was already running is never ended here.
pid_t g_openbox = 0;
}

std::string startOpenbox()
{
    Connection x;
    if (!x.ok())
        return "no X server to run a window manager on";
    std::string running = x.windowManagerName();
    if (running == "Openbox")
        return "";
    if (!running.empty())
        return "another window manager runs on the display (" + running + "); these tests need openbox";
    const pid_t pid = fork();
    if (pid < 0)
        return "openbox could not be started (fork failed)";
    if (pid == 0) {
        // If exec fails, the child leaves with _exit(127), so it runs none of the test program's
        // exit handlers; the parent reads 127 as openbox not being installed.
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    g_openbox = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Polls every 50 ms for up to 15 s: a child that has already exited is reaped and explained,
    // and the start counts as done once the EWMH check names Openbox.
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            g_openbox = 0;
            return WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "openbox is not installed (Debian package openbox)"
                                                                    : "openbox ended as it started";
        }
        running = x.windowManagerName();
        if (running == "Openbox")
            return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // On timeout the child is terminated and reaped, so it cannot take over the display later on.
    stopOpenbox();
    return "openbox did not take over the display within 15 seconds";
}

void stopOpenbox()
{
    if (g_openbox <= 0)
        return;
    // SIGTERM and then a blocking waitpid, so the process is reaped before this returns.
    kill(g_openbox, SIGTERM);
    int status = 0;
    waitpid(g_openbox, &status, 0);
    g_openbox = 0;
}

}  // namespace wm::testing::x11
