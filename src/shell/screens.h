// What the title, help and settings screens share: the fade of one pass and its drawing.
#pragma once

// Moves FADEIN by FADEDIR and stops it at 0 or 255, where FADEDIR becomes 0.
void screenFadeStep();
// Darkens the work page by FADEIN, only while FADEIN is not 0 and the background detail is above 0.
void drawScreenFade();
