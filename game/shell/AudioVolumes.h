#pragma once

// Where the three audio players take their volumes from: the profile
// store's global record (the options window writes it), silenced while the
// program window is inactive, while the program closes and while the
// settings "Sound" / "mute" is on.
namespace AudioVolumes
{
// The window is active, the program is not closing and mute is off. Without
// a top loop (tests of a player alone) only the mute setting counts.
bool isAudible();
// The global record's volumes, each within 0..1 (not a number counts as 0);
// the profile store's default when there is no store.
float sound();
float ambient();
float music();
} // namespace AudioVolumes
