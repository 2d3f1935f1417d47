#include "platform/keys_down.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSet>
#include <array>
#include <cstdlib>
#include <iterator>
#include <xcb/xcb.h>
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

// The X server's key events, read as Qt takes them from the server and before it makes them
// into key events for a window.
class XKeyStream : public QAbstractNativeEventFilter {
public:
    explicit XKeyStream(xcb_connection_t* connection) : connection_(connection) {}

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
                LetGoKeysUpNow();
                break;
            default:
                break;
        }
        return false;
    }

private:
    // The keyboard is back with one of the program's windows: a key let go while another program
    // had it sent its release there. The server says which keys are down now.
    void LetGoKeysUpNow() {
        QSet<quint32>& down = State().down;
        if (down.isEmpty()) return;
        xcb_query_keymap_reply_t* keymap =
            xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr);
        if (!keymap) return;
        for (auto it = down.begin(); it != down.end();) {
            const quint32 key = *it;
            const bool isDown = key < 256 && ((keymap->keys[key / 8] >> (key % 8)) & 1);
            it = isDown ? std::next(it) : down.erase(it);
        }
        std::free(keymap);
    }

    xcb_connection_t* connection_;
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
    static XKeyStream stream(connection);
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

void KeysDown::LetAllGo() { State() = KeyState(); }
