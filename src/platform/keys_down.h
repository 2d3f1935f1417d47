#pragma once

#include <QSet>
#include <QtGlobal>

class QKeyEvent;

// Which keys are held down, as the window system itself tells it, so that a key held down is
// told from a key pressed again by what happened to it, never by how soon it came.
//
// Under X the program asks the server to repeat a key held down as presses alone, its one
// release coming when it is let go (the keyboard extension's detectable auto-repeat), and
// follows every press and release in the server's own event stream as it arrives, also those
// that Qt drops before any window sees them, as a release reaching a window a notice blocks.
// A press of a key that is down already repeats it; any other press is a fresh one, however
// soon after the key's release it comes (a tap, a scanner's doubled digit). Whenever the
// keyboard comes back to the program, the keys down at that moment are those held: a key let go
// meanwhile, its release having gone to another program, counts as let go, and a key pressed in
// another program and still held (an Enter that closed that program's window) counts as held down
// since before, so that its repeats are no fresh press until it is let go and pressed again; a key
// pressed afresh once the keyboard is back is a fresh press, however soon after it comes. Which keys
// are down at that moment the server says by the raw key events it sends whatever window has the
// keyboard (the input extension), in order with the keyboard's coming back; a server without them
// is asked when the program reads that the keyboard is back. Where the window system tells nothing
// of the kind (another platform, a key event the program made itself), Qt's own mark of a repeat
// stands.
namespace KeysDown {

// Starts following the window system's keys, where it can tell them; once, with the application.
void Follow();

// Whether `press` repeats a key held down since before it.
bool Repeats(const QKeyEvent& press);

// What the window system reports, in its order: a key, by its own number for it
// (QKeyEvent::nativeScanCode), pressed or let go at its time (QKeyEvent::timestamp). The X event
// stream reports here; so may a test standing in for it.
void NotePress(quint32 key, quint32 time);
void NoteRelease(quint32 key, quint32 time);
// The keyboard came back to one of the program's windows, `downNow` being the keys down at that
// moment: those are held, every other let go.
void NoteKeyboardBack(const QSet<quint32>& downNow);
// Every key counts as let go: a test begins with none held.
void LetAllGo();

}  // namespace KeysDown
