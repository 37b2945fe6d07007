#pragma once

#include "StereoBuffer.h"

namespace tess::songgen {

// The shared send effects and the pad's chorus. Each processes a whole buffer from silence, so
// the same input always gives the same output.

// A dotted-eighth ping-pong echo: returns only the echoes.
StereoBuffer pingPongDelay(const StereoBuffer& send, double delaySeconds, double feedback);

// A plate-like room (eight damped combs and four all-passes per side): returns only the reverb.
StereoBuffer reverb(const StereoBuffer& send, double roomSize, double damping);

// Widens in place with two slowly modulated short delays, one per side, in opposite phase.
void chorus(StereoBuffer& buffer, double mix);

}  // namespace tess::songgen
