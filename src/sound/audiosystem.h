// The audio library's own start and end, and the freeing of the loaded effects.
#pragma once

void initAudioSubsystem();  // start-up: SDL's audio subsystem
void freeSounds();          // frees every loaded effect once and clears every handle
void quitSdl();             // shutdown: SDL as a whole
