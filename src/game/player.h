// The player's per-frame steps that the game loop runs, and the player's centre that hurts and sparks aim at.
#pragma once

#include <cstdint>

void setPlayerPose();            // PLAYERACTION from the speed, the ground, Space, the flask and the hurt countdown
void movePlayer();               // the living player's motion and the decay of PLAYER.XVEL, or the dead body's drift
void followPlayerWithCamera();   // keeps the player inside the screen box and the camera inside the level

int32_t playerCentreX();         // PLAYER.XPOS + PLAYER.WIDTH / 2, rounded
int32_t playerCentreY();         // PLAYER.YPOS + PLAYER.HEIGHT / 2, rounded
