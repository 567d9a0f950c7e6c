// The SDL2 driver: the window, its scaling, key events as PC scancodes, the real clock.
