// The level chain that Play starts, from the first level until the game loop returns to the title.
#pragma once

// Ends the program with exit status -1 when a level cannot be loaded.
void playLevels();
