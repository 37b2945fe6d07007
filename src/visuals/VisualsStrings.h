/*
 * Gathers the visual model's user-facing text as compile-time string views: the key-to-words table
 * and the type phrases used when a stored look fails to read, then library category names, palette
 * titles and the geometry scene titles.
 */
#pragma once

#include <string_view>

// Every user-facing text of the visual model.
namespace tess::visuals_strings {

// The fields of a stored look in plain words, for messages about a damaged document.
struct LookFieldName {
    // Matched exactly against the JSON key, case included.
    std::string_view key;
    std::string_view words;
};
// Searched linearly by the look reader, which falls back to a generic phrase for an unlisted key;
// each key must match the JSON key written for the look, or its messages lose these words.
inline constexpr LookFieldName kLookFieldNames[] = {
    {"speed", "the look\u2019s speed"},
    {"brightness", "the look\u2019s brightness"},
    {"particleSize", "the look\u2019s size"},
    {"palette", "the look\u2019s palette"},
    {"fog", "the look\u2019s fog"},
    {"rotation", "the look\u2019s rotation"},
    {"zoom", "the look\u2019s zoom"},
    {"motionBlur", "the look\u2019s motion blur"},
    {"strobeEnabled", "the look\u2019s strobe switch"},
    {"strobeSensitivity", "the look\u2019s strobe sensitivity"},
    {"strobeStrength", "the look\u2019s strobe strength"},
    {"chaos", "the look\u2019s Chaos"},
    {"liquidDetail", "the look\u2019s detail"},
    {"zoomSpeed", "the look\u2019s zoom speed"},
    {"haloCount", "the look\u2019s halo count"},
};
// The whole sentence used when a stored look is not a JSON object.
inline constexpr std::string_view kLookNotObject = "A look isn\u2019t a group of named values.";
// These phrases fill the expected-kind part of a wrong-kind error: kANumber for a non-number in a
// float field, the in-range forms for a value that cannot fit a float or an int, kAWholeNumber for
// a fractional or out-of-range float in an integer field.
inline constexpr std::string_view kANumber = "a number";
inline constexpr std::string_view kANumberInRange = "a number within range";
inline constexpr std::string_view kAWholeNumber = "a whole number";
inline constexpr std::string_view kAWholeNumberInRange = "a whole number within range";
inline constexpr std::string_view kTrueOrFalse = "on or off (true or false)";

// Library categories of native scenes.
inline constexpr std::string_view categoryLiquidFlow = "Liquid & flow";
inline constexpr std::string_view categoryGeometric = "Geometric";
inline constexpr std::string_view categoryFractal = "Fractal";
inline constexpr std::string_view categoryParticles = "Particles";
inline constexpr std::string_view categoryNatureSpace = "Nature & space";
inline constexpr std::string_view categoryTunnels = "Tunnels";
inline constexpr std::string_view categoryDriveFlight = "Drive & flight";
inline constexpr std::string_view categoryDancer = "Dancer";
inline constexpr std::string_view categoryWaveform = "Waveform";
inline constexpr std::string_view categoryOtherNative = "Other native";

// Palette titles.
inline constexpr std::string_view paletteUltraviolet = "Ultraviolet";
inline constexpr std::string_view paletteElectricCandy = "Electric Candy";
inline constexpr std::string_view paletteEmberlight = "Emberlight";
inline constexpr std::string_view paletteBlueHour = "Blue Hour";
inline constexpr std::string_view paletteFernlight = "Fernlight";

// Titles of the procedural geometry scenes (they are also their catalogue names).
inline constexpr std::string_view geometryAudioMandala = "Lotus Resonance";
inline constexpr std::string_view geometryOrbitalRings = "Orbit Loom";
inline constexpr std::string_view geometryRibbonWave = "Silk Current";
inline constexpr std::string_view geometrySpectralHelix = "Double Twist";
inline constexpr std::string_view geometryParticleFountain = "Arc Spray";
inline constexpr std::string_view geometryPulseGrid = "Signal Tiles";
inline constexpr std::string_view geometryHarmonicBloom = "Resonant Shell";

}  // namespace tess::visuals_strings
