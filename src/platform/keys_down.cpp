#include "platform/keys_down.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSet>
#include <array>
#include <cstdlib>
#include <cstring>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
// The keyboard extension's header names a field `explicit`, a word C++ keeps for itself.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

struct Press {
    quint32 key = 0;
    quint32 time = 0;
    bool repeat = false;
};

// The keys down now, and the latest presses with what each was, for the key events Qt hands over
// after them: a busy program reads many presses and releases before the first reaches a window.
struct KeyState {
    QSet<quint32> down;
    std::array<Press, 512> presses{};
    size_t next = 0;  // where the next press is kept, the oldest being overwritten
};

KeyState& State() {
    static KeyState state;
    return state;
}

// The keys down now, by the server's own account: a 256-key map as its QueryKeymap reply gives it.
QSet<quint32> KeysInMap(const uint8_t (&keys)[32]) {
    QSet<quint32> down;
    for (quint32 key = 0; key < 256; ++key)
        if ((keys[key / 8] >> (key % 8)) & 1) down.insert(key);
    return down;
}

// The input extension (XI2), spoken through xcb's generic requests: its raw key events come to a
// client that asks for them on the root window whatever window has the keyboard, one for each
// press and release of a key (none for the repeats of a key held down), in order with the other
// events of the stream.
namespace xi2 {

xcb_extension_t extension = {"XInputExtension", 0};
constexpr uint8_t kQueryVersion = 47, kSelectEvents = 46;
constexpr uint16_t kRawKeyPress = 13, kRawKeyRelease = 14, kAllMasterDevices = 1;

struct QueryVersionRequest {
    uint8_t majorOpcode = 0, minorOpcode = 0;
    uint16_t length = 0;
    uint16_t majorVersion = 2, minorVersion = 2;
};
struct SelectEventsRequest {
    uint8_t majorOpcode = 0, minorOpcode = 0;
    uint16_t length = 0;
    uint32_t window = 0;
    uint16_t masks = 1, pad = 0;
    uint16_t device = kAllMasterDevices, maskWords = 1;
    uint32_t mask = (1u << kRawKeyPress) | (1u << kRawKeyRelease);
};

template <typename Request>
unsigned Send(xcb_connection_t* connection, Request& request, uint8_t opcode, bool isVoid) {
    iovec parts[3];  // xcb keeps the two before the request for itself
    parts[2] = {&request, sizeof request};
    xcb_protocol_request_t protocol{1, &extension, opcode, isVoid ? uint8_t(1) : uint8_t(0)};
    return xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &protocol);
}

// Asks for the raw key events; false where the server has no input extension of version 2 or
// refuses them. The version is told first, as the extension wants, though Qt may have told it on
// the same connection already: whichever the server keeps, raw key events are in every 2.x.
bool FollowRawKeys(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* present = xcb_get_extension_data(connection, &extension);
    if (!present || !present->present) return false;
    QueryVersionRequest version;
    xcb_generic_error_t* error = nullptr;
    std::free(xcb_wait_for_reply(connection, Send(connection, version, kQueryVersion, false), &error));
    std::free(error);
    SelectEventsRequest select;
    select.window = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_generic_error_t* refused = xcb_request_check(connection, {Send(connection, select, kSelectEvents, true)});
    std::free(refused);
    return !refused;
}

}  // namespace xi2

// The X server's key events, read as Qt takes them from the server and before it makes them
// into key events for a window.
class XKeyStream : public QAbstractNativeEventFilter {
public:
    XKeyStream(xcb_connection_t* connection, bool rawKeys) : connection_(connection), rawKeys_(rawKeys) {
        if (!rawKeys_) return;
        opcode_ = xcb_get_extension_data(connection_, &xi2::extension)->major_opcode;
        physicallyDown_ = KeysDownNow();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
            case XCB_KEY_PRESS: {
                const auto* key = static_cast<const xcb_key_press_event_t*>(message);
                KeysDown::NotePress(key->detail, key->time);
                break;
            }
            case XCB_KEY_RELEASE: {
                const auto* key = static_cast<const xcb_key_release_event_t*>(message);
                KeysDown::NoteRelease(key->detail, key->time);
                break;
            }
            case XCB_FOCUS_IN:
                KeysDown::NoteKeyboardBack(rawKeys_ ? physicallyDown_ : KeysDownNow());
                break;
            case XCB_GE_GENERIC:
                return rawKeys_ && NoteRawKey(*static_cast<const xcb_ge_generic_event_t*>(message));
            default:
                break;
        }
        return false;
    }

private:
    // A raw key event, pressed or let go in whatever window: the program's own, asked for only here.
    bool NoteRawKey(const xcb_ge_generic_event_t& event) {
        if (event.extension != opcode_) return false;
        if (event.event_type != xi2::kRawKeyPress && event.event_type != xi2::kRawKeyRelease) return false;
        quint32 key = 0;
        std::memcpy(&key, reinterpret_cast<const char*>(&event) + 16, sizeof key);  // its detail
        if (event.event_type == xi2::kRawKeyPress)
            physicallyDown_.insert(key);
        else
            physicallyDown_.remove(key);
        return true;
    }

    // The keys the server says are down as it answers.
    QSet<quint32> KeysDownNow() {
        xcb_query_keymap_reply_t* keymap =
            xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr);
        if (!keymap) return State().down;
        const QSet<quint32> down = KeysInMap(keymap->keys);
        std::free(keymap);
        return down;
    }

    xcb_connection_t* connection_;
    bool rawKeys_;
    uint8_t opcode_ = 0;
    // The keys down, whatever window had the keyboard when they were pressed: from the raw key events.
    QSet<quint32> physicallyDown_;
};

}  // namespace

void KeysDown::Follow() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    std::free(xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
    const uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_xkb_per_client_flags_reply_t* flags = xcb_xkb_per_client_flags_reply(
        connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0),
        nullptr);
    const bool granted = flags && (flags->value & detectable);
    std::free(flags);
    // A server that repeats a held key as a release and a press tells nothing by its stream.
    if (!granted) return;
    static XKeyStream stream(connection, xi2::FollowRawKeys(connection));
    qGuiApp->installNativeEventFilter(&stream);
}

bool KeysDown::Repeats(const QKeyEvent& press) {
    const quint32 key = press.nativeScanCode();
    const quint32 time = press.timestamp();
    if (key && time) {
        const KeyState& state = State();
        for (size_t i = 1; i <= state.presses.size(); ++i) {
            const Press& p = state.presses[(state.next + state.presses.size() - i) % state.presses.size()];
            if (p.key == key && p.time == time) return p.repeat;
        }
    }
    return press.isAutoRepeat();
}

void KeysDown::NotePress(quint32 key, quint32 time) {
    KeyState& state = State();
    const bool repeat = state.down.contains(key);
    state.down.insert(key);
    state.presses[state.next] = {key, time, repeat};
    state.next = (state.next + 1) % state.presses.size();
}

void KeysDown::NoteRelease(quint32 key, quint32) { State().down.remove(key); }

void KeysDown::NoteKeyboardBack(const QSet<quint32>& downNow) { State().down = downNow; }

void KeysDown::LetAllGo() { State() = KeyState(); }
