// The headless driver: no window, a virtual clock, demo keys, pages written to files.
