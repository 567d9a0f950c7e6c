// The program's entry: start-up, the title menu loop, shutdown.
#include "shell/shell.h"

int main() {
    startGame(true);
    menuLoop();
    SHUTDOWNSTUFF();
}
