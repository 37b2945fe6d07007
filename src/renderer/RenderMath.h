#pragma once

#include <array>
#include <optional>

#include "renderer/FrameInputs.h"

// The small numeric rules the frame encoder applies to the render parameters, kept as pure
// functions so that each clamp can be checked on its own.
namespace tess::render_math {

// Music response: chaos clamped to 0…1; 0.5 when chaos is not a number.
float chaosAmount(float chaos);

// Pulse, momentum and swell: 0…1 pass, above 1 gives 1, negative or not a number gives 0.
float unitClamp(float value);

// The four band envelopes, each clamped to 0…1, times the music response.
std::array<float, 4> visualLevels(const std::array<float, 4>& envelopes, float response);

// Speed as the clocks use it: negative holds the animation; a non-finite speed counts as 0 so
// that the integrating clock can never become NaN.
float clockSpeed(float speed);

// Animation time of a timeline instant: speed × (t + beatMotion × response × 3), the sum taken in
// double precision and narrowed before the multiplication.
float animationTime(double t, const FrameInputs& inputs);

// Step of a live frame: 1/60 s for the first frame (previous host time 0), else the elapsed time
// capped at 0.05 s. A host clock that runs backwards gives 0.
float liveFrameStep(double previousHostTime, double nowHostTime);

// Speed of the forward-zoom pass: nothing when the pass does not run (travelling scene, zoom
// speed 0, negative or not finite); otherwise the zoom speed capped at 3.
std::optional<float> forwardZoomSpeed(float zoomSpeed, bool travels);

// Zoom phase: zoom speed × animation time × 0.16.
float forwardZoomPhase(float zoomSpeed, float animationTime);

// How far the forward zoom has taken the picture in, in octaves of magnification (0 is the
// picture's own size), for a zoom speed that runs (see forwardZoomSpeed). It is a function of the
// frame's inputs alone, so an exported frame shows what the canvas showed.
// With a song playing and a music response above 0, the picture moves steadily in, at a rate the
// zoom speed and the look's speed set, and returns to its own size in one step on the song's first
// treble attack after each cycle of about 0.3 octaves, where the music already changes the frame;
// should no attack come, it slows to a standstill a little deeper and waits for one. Without a
// song clock, or at music response 0, nothing marks a moment to return on, so the picture breathes
// in and out by a small amount over a long cycle of zoom phase, too slowly to be seen to shrink.
float forwardZoomDepth(float zoomSpeed, const FrameInputs& inputs, float animationTime);

// Whether the content blur runs at all (motion blur above 0.001).
bool blurRuns(float motionBlur);

// Blur radius in pixels: min(width, height) × strength × 0.003, strength clamped to 0…1 (NaN 0).
float blurRadius(float motionBlur, int width, int height);

// White-flash amount: flash × strength clamped to 0…1 (NaN gives 0).
float flashAmount(float flash, float strength);

}  // namespace tess::render_math
