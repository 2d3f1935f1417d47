#pragma once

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
// keyboard comes back to the program, keys let go meanwhile, their release having gone to
// another program, count as let go. Where the window system tells nothing of the kind (another
// platform, a key event the program made itself), Qt's own mark of a repeat stands.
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
// Every key counts as let go: a test begins with none held.
void LetAllGo();

}  // namespace KeysDown
