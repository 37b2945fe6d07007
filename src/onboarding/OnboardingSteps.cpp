/*
 * Builds the five onboarding steps once and hands every caller the same array. Each entry holds a
 * name, a picture key, a two-line title, a body text and two bullets, and each bullet has a
 * symbol, a title and a detail. The last entry leaves its bullets value-initialised and sets
 * `support`, so its page shows the support block instead of bullet rows.
 */
#include "onboarding/OnboardingSteps.h"

namespace tess {

const std::array<OnboardingStep, 5>& onboardingSteps() {
    // A function-local static is built on the first call and lives for the program, so the
    // pointers into these string literals stay valid for every caller.
    static const std::array<OnboardingStep, 5> steps{{
        {"Welcome",
         "welcome",
         "Your music.\nYour visual world.",
         "Turn sound into moving art with Tessaluvine Studio. A few basics, then the canvas is "
         "yours.",
         {{{"waveform", "Start with a song",
            "Try the included music or discover a station in Radio."},
           {"sparkles", "Watch the music move", "Visuals respond to the rhythm as you listen."}}}},
        {"Visualizers",
         "visuals",
         "Find a look.\nMake it yours.",
         "Explore the visualizer library, save your favorites, and shape the colors and motion to "
         "suit your music.",
         {{{"square.grid.2x2", "Explore the library",
            "Browse categories and heart the looks you love."},
           {"slider.horizontal.3", "Shape your style",
            "Adjust palettes, motion, and Chaos for a different feel."}}}},
        {"Studio",
         "studio",
         "Give your song\na visual story.",
         "Choose music or import a soundtrack. Studio finds the beat so your scenes can change "
         "with the song.",
         {{{"rectangle.stack", "Build scenes in Studio",
            "Choose a visualizer and a bar length for each scene."},
           {"shuffle", "Try a new sequence",
            "Randomize the timeline, then fine-tune your favorite moments."}}}},
        {"Play & share",
         "share",
         "From your canvas\nto any screen.",
         "Enjoy your visuals full screen, or export an MP4 with your soundtrack, ready to save "
         "and share.",
         {{{"arrow.up.left.and.arrow.down.right", "Press Present",
            "Space pauses playback. Escape returns to the editor."},
           {"film", "Save a video",
            "In Project settings, choose a canvas and quality. Then choose Save video."}}}},
        {"Support",
         "support",
         "Free to create.\nSupported by you.",
         "Every feature is free, with no account or subscription. Your support helps us keep "
         "building.",
         {},
         true},
    }};
    // Returned by reference, so callers share this one table.
    return steps;
}

}  // namespace tess
