#pragma once

#include <string_view>

// Every user-facing text of the visual model.
namespace tess::visuals_strings {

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
