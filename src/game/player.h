// The player's per-frame steps that the game loop runs, the player's centre that hurts and sparks aim at,
// and the player being hurt.
#pragma once

#include <cstdint>

void setPlayerPose();            // PLAYERACTION from the speed, the ground, Space, the flask and the hurt countdown
void movePlayer();               // the living player's motion and the decay of PLAYER.XVEL, or the dead body's drift
void followPlayerWithCamera();   // keeps the player inside the screen box and the camera inside the level

int32_t playerCentreX();         // PLAYER.XPOS + PLAYER.WIDTH / 2, rounded
int32_t playerCentreY();         // PLAYER.YPOS + PLAYER.HEIGHT / 2, rounded

// The player loses DAMAGE health (never below 0), bleeds at its centre, cries out and is hurt for
// 20 frames; the push back is the caller's.
void hurtPlayer(int32_t damage);
