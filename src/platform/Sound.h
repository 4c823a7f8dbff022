#pragma once
// Event sounds ("Trigger.wav", "Reset.wav") through the desktop's event-sound library.
// Where no sound device or sound server exists the sounds stay silent; playing never
// fails and never blocks the program.

#include <QString>

namespace orbel {

// Starts playing a sound file; returns whether it was handed to a sound device.
bool PlaySoundFile(const QString& path);
// The desktop's warning bell (its event sound "bell"), silent where there is none.
void Beep();
// How many times Beep was asked for in this run, heard or not (what a test can see of it).
long BeepsAsked();
// Switches every sound off (tests, and a machine whose sound should stay quiet).
void SetSoundEnabled(bool enabled);

} // namespace orbel
