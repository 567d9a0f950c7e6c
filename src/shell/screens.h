// What the shell's screens share: pictures, the choosing keys, the cursor, the fade of one pass and its drawing.
#pragma once

#include <cstdint>

struct Image;

// A new picture of the given size with the file loaded into it.
Image* loadPicture(const char* file, int32_t width, int32_t height);
// Enter or Space is held.
bool chooseKeyHeld();
// Down, then Up, while the countdown is 0: the cursor moves over items 1..last, round from one
// end to the other, and the countdown is set to 8.
void moveCursor(int32_t& item, int32_t last, int32_t& countdown);
// Moves FADEIN by FADEDIR and stops it at 0 or 255, where FADEDIR becomes 0.
void screenFadeStep();
// Darkens the work page by FADEIN, only while FADEIN is not 0 and the background detail is above 0.
void drawScreenFade();
// After a failed save: "Could not save: <reason>" in a box on the screen for two seconds (or until
// the window closes); standard error has been told already.
void tellSaveFailure();
