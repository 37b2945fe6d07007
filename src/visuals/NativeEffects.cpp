/*
 * Builds the native scene catalogue at compile time. Shader rows that give no category take their
 * shader file's category. The finished table then yields the drawn indices, the library order with
 * each coaster placed after its source, the index lists for each kind, and the plain list of
 * shader file names. Static assertions check the table against its declared counts. They also
 * require every retired row to redirect in one step to a drawn one, and each row to carry exactly
 * the fields its kind needs. The public functions hand out spans over these constant arrays or
 * look up one row; only names() and iconNames() build anything at run time.
 */
#include "visuals/NativeEffects.h"

#include "visuals/OriginalGeometry.h"
#include "visuals/VisualsStrings.h"

#include <algorithm>
#include <array>

namespace tess {
namespace {

namespace strings = visuals_strings;
using E = NativeEffect;

// The catalogue in index order. Icons, palettes, the looks of the first-generation shader scenes
// and their size labels are our own choices; everything else is fixed by the scenes' history and
// by what stored projects and favorites hold.
constexpr std::array<NativeEffect, NativeEffects::count> kRows{{
    E::retired("Prism Wake", "triangle", 20),                       // 0
    E::retired("Lumen Veil", "cloud.fog", 10),                      // 1
    E::retired("Pulse Well", "dot.radiowaves.left.and.right", 22),  // 2
    E::retired("Velvet Passage", "scope", 29),                      // 3
    E::retired("Bead Surge", "bolt.fill", 101),                     // 4
    E::retired("Facet Flow", "diamond", 23),                        // 5
    E::retired("Glass Current", "water.waves", 29),                 // 6
    E::retired("Contour Flux", "waveform", 17),                     // 7
    E::retired("Recursive Corridor", "scope", 22),                  // 8
    E::retired("Spiral Tide", "hurricane", 25),                     // 9
    E::spatial(
        "Aurora Fold", "sun.horizon", "auroraFold", strings::categoryLiquidFlow, "Particle size",
        true,
        {.palette = 4, .zoomSpeed = 1.5f, .brightness = 1.4f, .fog = 0.3f, .chaos = 0.5f}),  // 10
    E::retired("Petal Passage", "camera.macro", 15),                                         // 11
    E::spatial(
        "Pearl Terrain", "circle.hexagongrid", "pearlTerrain", strings::categoryNatureSpace,
        "Particle size", true,
        {.palette = 3, .zoomSpeed = 1.5f, .brightness = 1.2f, .fog = 0.4f, .chaos = 0.5f}),  // 12
    E::retired("Vapor Run", "cloud.fog", 10),                                                // 13
    E::retired("Scatter Flight", "airplane", 101),                                           // 14
    E::geometryScene(strings::geometryAudioMandala, "asterisk", strings::categoryGeometric,
                     {.palette = 2, .zoomSpeed = 1.5f, .brightness = 2.0f, .chaos = 0.5f},
                     {.tileSpacingX = 23.0f,
                      .tileSpacingY = 23.0f,
                      .tileScale = 1.4f,
                      .smoothShaded = true}),  // 15
    E::geometryScene(strings::geometryOrbitalRings, "atom", strings::categoryNatureSpace,
                     {.palette = 3, .zoomSpeed = 1.5f, .brightness = 2.0f, .chaos = 0.5f},
                     {.tileSpacingX = 22.0f,
                      .tileSpacingY = 22.0f,
                      .tileScale = 1.4f,
                      .smoothShaded = true,
                      .surface = MeshSurface::closedCounterClockwise}),  // 16
    E::geometryScene(strings::geometryRibbonWave, "wave.3.right", strings::categoryWaveform,
                     {.palette = 1, .zoomSpeed = 1.5f, .brightness = 1.9f, .chaos = 0.5f},
                     {.tileSpacingX = 21.0f,
                      .tileSpacingY = 24.0f,
                      .tileScale = 1.3f,
                      .smoothShaded = true}),  // 17
    // A tall helix: narrow columns, a closer camera, stretched depth and beads a little larger.
    E::geometryScene(
        strings::geometrySpectralHelix, "infinity", strings::categoryWaveform,
        {.size = 1.6f, .zoomSpeed = 1.5f, .brightness = 1.7f, .chaos = 0.5f, .zoom = 1.05f},
        {.tileSpacingX = 11.0f,
         .tileSpacingY = 30.0f,
         .tileScale = 1.5f,
         .canvasHeight = 20.0f,
         .depthStretch = 2.5f,
         .liftAmplitude = 6.0f,
         .pointSize = 0.36f}),  // 18
    E::geometryScene(strings::geometryParticleFountain, "burst", strings::categoryParticles,
                     {.palette = 2,
                      .size = 1.6f,
                      .zoomSpeed = 1.5f,
                      .brightness = 1.8f,
                      .chaos = 0.5f,
                      .zoom = 1.05f},
                     {.tileSpacingX = 14.0f, .tileSpacingY = 24.0f, .tileScale = 1.25f}),  // 19
    E::geometryScene(strings::geometryPulseGrid, "square.grid.3x3", strings::categoryGeometric,
                     {.palette = 3, .zoomSpeed = 1.5f, .brightness = 1.8f, .chaos = 0.5f},
                     {.tileSpacingX = 25.92f,
                      .tileSpacingY = 25.92f,
                      .tileScale = 1.2f,
                      .smoothShaded = true}),  // 20
    E::geometryScene(strings::geometryHarmonicBloom, "snowflake", strings::categoryGeometric,
                     {.palette = 4, .zoomSpeed = 1.5f, .brightness = 1.3f, .chaos = 0.5f},
                     {.surface = MeshSurface::closedClockwise}),  // 21
    E::spatial("Octagon Vault", "circle.hexagonpath", "octagonVault", strings::categoryTunnels,
               "Line width", true,
               {.palette = 1, .zoomSpeed = 1.5f, .brightness = 1.2f, .chaos = 0.5f}),  // 22
    E::spatial("Mercury Fold", "drop", "mercuryFold", strings::categoryLiquidFlow,
               "Surface thickness", false,
               {.palette = 3, .zoomSpeed = 1.5f, .brightness = 1.2f, .chaos = 0.5f},
               "Liquid detail"),  // 23
    E::spatial("Voltage Weave", "bolt.horizontal", "voltageWeave", strings::categoryWaveform,
               "Particle size", true,
               {.zoomSpeed = 1.5f, .brightness = 1.0f, .chaos = 0.5f}),  // 24
    E::spatial("Ink Cyclone", "tornado", "inkCyclone", strings::categoryTunnels, "Particle size",
               true, {.palette = 2, .zoomSpeed = 1.5f, .brightness = 1.0f, .chaos = 0.5f}),  // 25
    E::spatial("Prism Rain", "rainbow", "prismRain", strings::categoryParticles, "Particle size",
               true, {.palette = 1, .zoomSpeed = 1.5f, .brightness = 1.3f, .chaos = 0.5f}),  // 26
    E::spatial("Monolith Rush", "cube", "monolithRush", strings::categoryTunnels, "Particle size",
               true, {.palette = 3, .zoomSpeed = 1.5f, .brightness = 1.2f, .chaos = 0.5f}),  // 27
    // The detail lane carries the number of halos in each train.
    E::spatial("Halo Engine", "circle.dotted.circle", "haloEngine", strings::categoryParticles,
               "Ring thickness", true,
               {.palette = 2, .zoomSpeed = 1.5f, .brightness = 1.3f, .chaos = 0.5f}, std::nullopt,
               DetailLane::haloCount),  // 28
    E::spatial("Tidal Glass", "water.waves", "tidalGlass", strings::categoryTunnels,
               "Particle size", true,
               {.palette = 3, .zoomSpeed = 1.5f, .brightness = 1.1f, .chaos = 0.5f}),  // 29
    E::retired("Grid Vortex", "hurricane", 22),                                        // 30
    E::shaderScene("Silk Cascade", "wind", "silkCascade", "NativeFlow.glsl", "Fold scale", "Sheen",
                   true, {.palette = 4, .size = 1.1f, .zoomSpeed = 0.8f}),  // 31
    E::shaderScene("Chrome Reef", "building.columns", "chromeReef", "NativeStructure.glsl",
                   "Coral scale", {}, true,
                   {.palette = 2, .speed = 0.7f, .zoomSpeed = 1.2f}),  // 32
    E::shaderScene("Ribbon Foundry", "scribble", "ribbonFoundry", "NativeFlow.glsl", "Ribbon width",
                   {}, true, {.palette = 1, .speed = 0.85f, .zoomSpeed = 0.8f}),  // 33
    E::retired("Electric Orchard", "bolt.horizontal", 101),                       // 34
    E::retired("Glass Mosaic", "hexagon", 101),                                   // 35
    E::retired("Graviton Petals", "camera.macro", 101),                           // 36
    E::retired("Ion Cathedral", "atom", 101),                                     // 37
    E::retired("Velvet Circuit", "cpu", 101),                                     // 38
    E::retired("Lunar Loom", "moon.stars", 101),                                  // 39
    E::retired("Lava Estuary", "flame", 101),                                     // 40
    E::retired("Photon Rapids", "water.waves", 101),                              // 41
    E::shaderScene("Sonic Topography", "waveform", "sonicTopography", "NativeNature.glsl",
                   "Terrain scale", {}, true, {.zoomSpeed = 1.1f, .fog = 0.55f}),  // 42
    E::shaderScene("Prismatic Dunes", "rainbow", "prismaticDunes", "NativeNature.glsl",
                   "Dune scale", {}, true,
                   {.palette = 1, .speed = 0.8f, .zoomSpeed = 0.7f, .fog = 0.4f}),  // 43
    E::retired("Honeycomb Tide", "water.waves", 101),                               // 44
    E::retired("Nebula Nursery", "sparkles", 101),                                  // 45
    E::shaderScene("Crystal Orchard", "tree", "crystalOrchard", "NativeNature.glsl", "Crystal size",
                   {}, true, {.palette = 3, .zoomSpeed = 0.9f}),  // 46
    E::shaderScene("Opal Tessera", "puzzlepiece", "opalTessera", "NativeGeometry.glsl", "Tile size",
                   {}, true, {.palette = 2, .speed = 0.7f, .zoomSpeed = 0.9f}),  // 47
    E::shaderScene("Velvet Nebula", "sparkles", "velvetNebula", "NativeNature.glsl", "Cloud scale",
                   {}, true, {.speed = 0.7f, .zoomSpeed = 0.9f}),  // 48
    E::retired("Arc Foundry", "bolt.horizontal", 101),             // 49
    E::shaderScene("Magnetic Ballet", "figure.dance", "magneticBallet", "NativeParticles.glsl",
                   "Particle size", {}, true,
                   {.speed = 0.85f, .zoomSpeed = 0.9f, .fog = 0.55f}),  // 50
    E::retired("Paper Cascades", "square.3.layers.3d", 101),            // 51
    E::retired("Diamond Undertow", "water.waves", 101),                 // 52
    E::retired("Fractal Canopy", "cloud", 101),                         // 53
    E::retired("Gyroscopic Garden", "tree", 101),                       // 54
    E::retired("Bubble Choir", "circle.hexagongrid", 101),              // 55
    E::retired("Laser Origami", "bolt.horizontal", 101),                // 56
    E::retired("Echo Lanterns", "dot.radiowaves.left.and.right", 101),  // 57
    E::retired("Kelp Cathedral", "tree", 101),                          // 58
    E::retired("Solar Filigree", "sun.max", 101),                       // 59
    E::shaderScene("Mandel Bloom", "camera.macro", "mandelBloom", "NativeGeometry.glsl",
                   "Bloom scale", "Fractal detail", true,
                   {.speed = 0.8f, .zoomSpeed = 0.9f, .fog = 0.4f})
        .inCategory(strings::categoryFractal),  // 60
    E::shaderScene("Menger Nave", "cube.transparent", "mengerNave", "NativeGeometry.glsl",
                   "Cube size", {}, true, {.zoomSpeed = 0.9f, .fog = 0.4f})
        .inCategory(strings::categoryFractal),                 // 61
    E::retired("Apollonian Foam", "circle.hexagongrid", 101),  // 62
    E::retired("Hyperbolic Rosette", "camera.macro", 101),     // 63
    E::shaderScene("Quasicrystal Bloom", "hexagon", "quasicrystalBloom", "NativeGeometry.glsl",
                   "Tile size", {}, true, {.palette = 1, .speed = 0.7f, .zoomSpeed = 0.9f}),  // 64
    E::retired("Tesseract Garden", "tree", 101),                                              // 65
    E::retired("Harmonograph", "waveform", 101),                                              // 66
    E::retired("Moire Engine", "gearshape.2", 101),                                           // 67
    E::retired("Pelvane Undulation", "paintbrush", 101),                                      // 68
    E::retired("Kaleido Chamber", "hexagon", 101),                                            // 69
    E::retired("Girih Lattice", "hexagon", 101),                                              // 70
    E::retired("Gear Works", "gearshape.2", 101),                                             // 71
    E::shaderScene("Piston Hall", "gearshape.2", "pistonHall", "NativeStructure.glsl",
                   "Piston size", {}, true, {.zoomSpeed = 1.3f, .fog = 0.3f}),  // 72
    E::retired("Orrery Engine", "gearshape.2", 101),                            // 73
    E::shaderScene("Space Frame", "cube.transparent", "spaceFrame", "NativeStructure.glsl",
                   "Strut spacing", {}, true,
                   {.palette = 2, .zoomSpeed = 0.9f, .fog = 0.3f}),  // 74
    E::retired("Brutalist Shift", "cube", 101),                      // 75
    E::retired("Rose Window", "camera.macro", 101),                  // 76
    E::retired("Zen Rake", "water.waves", 101),                      // 77
    E::retired("Ferrofluid Crown", "drop", 101),                     // 78
    E::shaderScene("Windowpane Drizzle", "drop", "windowpaneDrizzle", "NativeFlow.glsl",
                   "Drop size", {}, true,
                   {.palette = 1, .speed = 0.7f, .zoomSpeed = 0.8f, .fog = 0.4f}),  // 79
    E::shaderScene("Ink Bloom", "camera.macro", "inkBloom", "NativeFlow.glsl", "Bloom size", {},
                   true, {.zoomSpeed = 0.8f, .fog = 0.45f}),  // 80
    E::shaderScene("Oil Marble", "drop", "oilMarble", "NativeFlow.glsl", "Vein scale", {}, true,
                   {.palette = 2, .speed = 0.9f, .zoomSpeed = 0.7f, .fog = 0.55f}),  // 81
    E::retired("Chladni Sand", "waveform", 101),                                     // 82
    E::shaderScene("Ripple Tank", "water.waves", "rippleTank", "NativeFlow.glsl", "Ripple spacing",
                   {}, true, {.palette = 3, .zoomSpeed = 0.6f}),  // 83
    E::shaderScene("Chrome Metaballs", "drop", "chromeMetaballs", "NativeFlow.glsl", "Blob size",
                   {}, true, {.palette = 3, .speed = 1.1f, .zoomSpeed = 0.7f}),  // 84
    E::shaderScene("Ocean Swell", "water.waves", "oceanSwell", "NativeFlow.glsl", "Wave height", {},
                   true, {.palette = 3, .zoomSpeed = 0.8f, .fog = 0.4f}),  // 85
    E::shaderScene("Plexus Constellations", "sparkles", "plexusConstellations",
                   "NativeParticles.glsl", "Star size", {}, true,
                   {.palette = 1, .speed = 0.85f, .zoomSpeed = 0.9f, .fog = 0.45f}),  // 86
    E::retired("Murmuration", "sparkles", 101),                                       // 87
    E::shaderScene("Ring Shepherds", "circle.dashed", "ringShepherds", "NativeParticles.glsl",
                   "Ring size", {}, true, {}),        // 88
    E::retired("Pendulum Wave", "water.waves", 101),  // 89
    E::retired("Firework Garden", "burst", 101),      // 90
    E::shaderScene("Event Horizon", "hurricane", "eventHorizon", "NativeParticles.glsl",
                   "Disc size", {}, true, {.palette = 4, .zoomSpeed = 0.8f, .fog = 0.4f}),  // 91
    E::shaderScene("Atom Lattice", "atom", "atomLattice", "NativeStructure.glsl", "Lattice spacing",
                   {}, true, {.palette = 3, .zoomSpeed = 1.1f}),  // 92
    E::retired("Mitosis Garden", "tree", 101),                    // 93
    E::retired("Neural Bloom", "camera.macro", 101),              // 94
    E::retired("Jellyfish Abyss", "scope", 101),                  // 95
    E::retired("Glacier Rift", "snowflake", 101),                 // 96
    E::retired("Firefly Meadow", "sparkles", 101),                // 97
    E::shaderScene("Synth Horizon", "sun.horizon", "synthHorizon", "NativeStructure.glsl",
                   "Grid spacing", {}, true, {.zoomSpeed = 0.9f, .fog = 0.3f}),  // 98
    E::retired("Neon Calligraphy", "scribble", 101),                             // 99
    E::shaderScene("Plasma Bore", "scope", "plasmaBore", "NativeTunnels.glsl", "Tunnel width", {},
                   true, {.speed = 0.85f, .zoomSpeed = 1.4f, .fog = 0.3f}),  // 100
    E::shaderScene("LED Corridor", "square.grid.4x3.fill", "ledCorridor", "NativeTunnels.glsl",
                   "Pixel size", {}, true, {.palette = 1, .zoomSpeed = 1.4f, .fog = 0.4f}),  // 101
    E::shaderScene("Prism Shaft", "triangle", "prismShaft", "NativeTunnels.glsl", "Shaft width", {},
                   true, {.palette = 1, .speed = 0.7f, .zoomSpeed = 1.4f, .fog = 0.4f}),  // 102
    E::shaderScene("Hyperloop", "tram", "hyperloop", "NativeTunnels.glsl", "Ring spacing", {}, true,
                   {.palette = 4, .zoomSpeed = 1.4f, .fog = 0.45f}),  // 103
    E::shaderScene("Barrel Wave", "water.waves", "barrelWave", "NativeTunnels.glsl", "Wave size",
                   {}, true, {.palette = 3, .speed = 0.9f, .zoomSpeed = 1.4f, .fog = 0.4f}),  // 104
    E::shaderScene("Magma Tube", "flame", "magmaTube", "NativeTunnels.glsl", "Tube width", {}, true,
                   {.palette = 2, .speed = 0.9f, .zoomSpeed = 1.5f, .fog = 0.3f}),  // 105
    E::shaderScene("Data Conduit", "cpu", "dataConduit", "NativeTunnels.glsl", "Stream width", {},
                   true, {.palette = 4, .speed = 0.85f, .zoomSpeed = 1.6f, .fog = 0.3f}),  // 106
    E::shaderScene("Helix Stair", "square.stack.3d.up", "helixStair", "NativeTunnels.glsl",
                   "Step size", {}, true, {.zoomSpeed = 1.6f, .fog = 0.45f}),  // 107
    E::retired("Mirror Regress", "circle.hexagongrid", 101),                   // 108
    E::shaderScene("Laser Bore", "bolt.horizontal", "laserBore", "NativeTunnels.glsl", "Beam width",
                   {}, true, {.palette = 1, .speed = 0.85f, .zoomSpeed = 1.5f}),  // 109
    E::shaderScene("Twist Checker", "square.grid.3x3", "twistChecker", "NativeTunnels.glsl",
                   "Check size", {}, true,
                   {.palette = 2, .speed = 1.1f, .zoomSpeed = 1.5f, .fog = 0.35f}),  // 110
    E::shaderScene("Foam Tube", "circle.hexagongrid", "foamTube", "NativeTunnels.glsl",
                   "Bubble size", {}, true,
                   {.palette = 2, .speed = 1.1f, .zoomSpeed = 1.2f}),  // 111
    E::shaderScene("Polygon Stack", "hexagon", "polygonStack", "NativeTunnels.glsl", "Polygon size",
                   {}, true, {.palette = 3, .zoomSpeed = 1.4f, .fog = 0.45f}),  // 112
    E::shaderScene("Gyroid Caverns", "scope", "gyroidCaverns", "NativeTunnels.glsl", "Cavern scale",
                   {}, true, {.palette = 2, .speed = 1.1f, .zoomSpeed = 1.3f, .fog = 0.4f}),  // 113
    E::shaderScene("Spectrum Bore", "rainbow", "spectrumBore", "NativeTunnels.glsl", "Band width",
                   {}, true, {.palette = 1, .zoomSpeed = 1.3f}),  // 114
    E::retired("Ribbon Vortex", "hurricane", 101),                // 115
    E::retired("Gate Run", "building.columns", 101),              // 116
    E::shaderScene("Storm Eye", "hurricane", "stormEye", "NativeWormholes.glsl", "Eye size", {},
                   true, {.palette = 3, .speed = 0.85f, .zoomSpeed = 1.4f, .fog = 0.35f}),  // 117
    E::shaderScene("Sonar Pipe", "dot.radiowaves.left.and.right", "sonarPipe",
                   "NativeWormholes.glsl", "Ring spacing", {}, true,
                   {.palette = 3, .zoomSpeed = 1.4f, .fog = 0.3f}),  // 118
    E::shaderScene("Cube Helix", "cube", "cubeHelix", "NativeWormholes.glsl", "Cube size", {}, true,
                   {.speed = 0.8f, .zoomSpeed = 1.2f, .fog = 0.45f}),  // 119
    E::shaderScene("Phyllo Tube", "camera.macro", "phylloTube", "NativeWormholes.glsl",
                   "Scale size", {}, true,
                   {.palette = 3, .speed = 0.8f, .zoomSpeed = 1.5f, .fog = 0.45f}),  // 120
    E::shaderScene("Tesla Tube", "bolt.horizontal", "teslaTube", "NativeWormholes.glsl",
                   "Arc width", {}, true,
                   {.palette = 3, .speed = 1.1f, .zoomSpeed = 1.6f, .fog = 0.45f}),  // 121
    E::shaderScene("Fold Tunnel", "infinity", "foldTunnel", "NativeWormholes.glsl", "Fold scale",
                   {}, true, {.palette = 4, .speed = 1.1f, .zoomSpeed = 1.3f}),  // 122
    E::shaderScene("Vector Tube", "cpu", "vectorTube", "NativeWormholes.glsl", "Line width", {},
                   true, {.palette = 3, .zoomSpeed = 1.4f, .fog = 0.45f}),  // 123
    E::shaderScene("Orbital Corridor", "globe.americas", "orbitalCorridor", "NativeWormholes.glsl",
                   "Orbit size", {}, true, {.palette = 3, .zoomSpeed = 1.4f, .fog = 0.45f}),  // 124
    E::shaderScene("Mirrorball Tunnel", "circle.hexagongrid", "mirrorballTunnel",
                   "NativeWormholes.glsl", "Facet size", {}, true,
                   {.palette = 3, .zoomSpeed = 1.2f, .fog = 0.3f}),  // 125
    E::retired("Fractal Throat", "scope", 101),                      // 126
    E::shaderScene("Chroma Pipe", "rainbow", "chromaPipe", "NativeWormholes.glsl", "Band width", {},
                   true, {.palette = 1, .speed = 0.7f, .zoomSpeed = 1.3f}),  // 127
    E::retired("Coral Burrow", "scope", 101),                                // 128
    E::shaderScene("Rainbow Slide", "rainbow", "rainbowSlide", "NativeWormholes.glsl",
                   "Stripe width", {}, true,
                   {.palette = 1, .speed = 0.8f, .zoomSpeed = 1.5f, .fog = 0.3f}),  // 129
    E::shaderScene("Pulse Arteries", "dot.radiowaves.left.and.right", "pulseArteries",
                   "NativeWormholes.glsl", "Vessel width", {}, true,
                   {.palette = 2, .speed = 1.1f, .zoomSpeed = 1.3f, .fog = 0.3f}),  // 130
    E::shaderScene("Zebra Warp", "square.grid.3x3", "zebraWarp", "NativeWormholes.glsl",
                   "Stripe width", {}, true,
                   {.palette = 3, .speed = 1.1f, .zoomSpeed = 1.4f, .fog = 0.35f}),  // 131
    E::shaderScene("Pixel Tunnel", "square.grid.4x3.fill", "pixelTunnel", "NativeWormholes.glsl",
                   "Pixel size", {}, true,
                   {.palette = 1, .speed = 0.7f, .zoomSpeed = 1.4f}),  // 132
    E::shaderScene("Geode Passage", "diamond", "geodePassage", "NativeWormholes.glsl",
                   "Crystal size", {}, true,
                   {.palette = 3, .speed = 0.8f, .zoomSpeed = 1.4f, .fog = 0.3f}),  // 133
    E::retired("Night Highway", "moon.stars", 101),                                 // 134
    E::retired("Neon Boulevard", "building.2", 101),                                // 135
    E::retired("Desert Interstate", "car", 101),                                    // 136
    E::retired("Mountain Switchbacks", "car", 101),                                 // 137
    E::retired("Sodium Tunnel", "scope", 101),                                      // 138
    E::retired("Coastal Cruise", "car", 101),                                       // 139
    E::retired("Long Exposure", "film", 101),                                       // 140
    E::shaderScene("Neon Trails", "scribble", "neonTrails", "NativeDrive.glsl", "Trail width", {},
                   true, {.palette = 1, .speed = 0.8f, .zoomSpeed = 1.3f, .fog = 0.45f}),  // 141
    E::retired("Rally Forest", "tree", 101),                                               // 142
    E::retired("Bridge Run", "car", 101),                                                  // 143
    E::retired("Coaster Loop", "infinity", 101),                                           // 144
    E::retired("Hover Lanes", "car", 101),                                                 // 145
    E::retired("Bullet Train", "tram", 101),                                               // 146
    E::retired("Apex Chase", "speedometer", 101),                                          // 147
    E::retired("Snow Drive", "snowflake", 101),                                            // 148
    E::retired("Dashboard Glow", "speedometer", 101),                                      // 149
    E::retired("Midnight Skyline", "moon.stars", 101),                                     // 150
    E::retired("Orbit Freeway", "globe.americas", 101),                                    // 151
    E::retired("Canyon Run", "car", 101),                                                  // 152
    E::retired("Interchange", "building.2", 101),                                          // 153
    E::retired("Lean Angle", "speedometer", 101),                                          // 154
    E::retired("Runway Rush", "bolt.fill", 101),                                           // 155
    E::retired("Wake Racer", "water.waves", 101),                                          // 156
    E::retired("Bobsled Chute", "snowflake", 101),                                         // 157
    E::retired("Rail Rush", "bolt.fill", 101),                                             // 158
    E::retired("Starlane Convoy", "moon.stars", 101),                                      // 159
    E::retired("Marquee Strip", "lightbulb", 101),                                         // 160
    E::retired("Sky Causeway", "tram", 101),                                               // 161
    E::retired("Turbine Road", "fanblades", 101),                                          // 162
    E::retired("Chevron Rush", "bolt.fill", 101),                                          // 163
    E::retired("Street Circuit", "car", 101),                                              // 164
    E::retired("Glider Valley", "airplane", 101),                                          // 165
    E::retired("Rocket Sled", "speedometer", 101),                                         // 166
    E::retired("Groove Tiles", "square.grid.3x3", 101),                                    // 167
    E::retired("Mirror Ball", "circle.hexagongrid", 101),                                  // 168
    E::retired("Drone Ballet", "figure.dance", 101),                                       // 169
    E::retired("Ribbon Gymnast", "scribble", 101),                                         // 170
    E::retired("Laser Haze", "cloud.fog", 101),                                            // 171
    E::retired("Moving Heads", "theatermasks", 101),                                       // 172
    E::retired("Conga Orbs", "figure.dance", 101),                                         // 173
    E::retired("Headspin", "figure.dance", 101),                                           // 174
    E::retired("Waltz Pairs", "figure.dance", 101),                                        // 175
    E::shaderScene("Pigment Burst", "paintpalette", "pigmentBurst", "NativeDance.glsl",
                   "Burst size", {}, true,
                   {.palette = 2,
                    .speed = 0.85f,
                    .zoomSpeed = 0.8f,
                    .brightness = 1.0f,
                    .fog = 0.45f}),                      // 176
    E::retired("Pirouette Bloom", "camera.macro", 101),  // 177
    E::shaderScene("Stretch Membrane", "square.3.layers.3d", "stretchMembrane", "NativeDance.glsl",
                   "Membrane scale", {}, true,
                   {.palette = 1, .zoomSpeed = 0.6f, .brightness = 1.0f, .fog = 0.55f}),  // 178
    E::shaderScene("Kinetic Mirrors", "circle.lefthalf.filled", "kineticMirrors",
                   "NativeDance.glsl", "Mirror size", {}, true,
                   {.palette = 3, .speed = 0.8f, .zoomSpeed = 0.8f, .fog = 0.35f}),  // 179
    E::shaderScene("Fire Dance", "flame", "fireDance", "NativeDance.glsl", "Flame size", {}, true,
                   {.palette = 2, .zoomSpeed = 0.9f}),  // 180
    E::retired("Chiffon Swirl", "hurricane", 101),      // 181
    E::shaderScene("Fountain Show", "burst", "fountainShow", "NativeDance.glsl", "Jet width", {},
                   true, {.palette = 2, .speed = 0.9f, .zoomSpeed = 0.8f}),  // 182
    E::shaderScene("Glowstick Rave", "lightbulb", "glowstickRave", "NativeDance.glsl",
                   "Stick length", {}, true,
                   {.palette = 1, .speed = 1.1f, .zoomSpeed = 0.6f, .fog = 0.4f}),  // 183
    E::shaderScene("Smoke Rings", "smoke", "smokeRings", "NativeRave.glsl", "Ring size", {}, true,
                   {.fog = 0.45f}),  // 184
    E::shaderScene("Wand Orbs", "wand.and.stars", "wandOrbs", "NativeRave.glsl", "Orb size", {},
                   true, {.palette = 1, .speed = 0.85f, .zoomSpeed = 0.8f, .fog = 0.4f}),  // 185
    E::retired("Faraday Dish", "bolt.horizontal", 101),                                    // 186
    E::shaderScene("String Resonance", "waveform", "stringResonance", "NativeRave.glsl",
                   "String width", {}, true,
                   {.palette = 1, .speed = 0.7f, .zoomSpeed = 0.6f}),  // 187
    E::shaderScene("Light Bars", "rectangle.split.3x1", "lightBars", "NativeRave.glsl", "Bar width",
                   {}, true, {.palette = 2, .speed = 0.8f, .zoomSpeed = 0.8f, .fog = 0.3f}),  // 188
    E::shaderScene("Sequin Curtain", "sparkles", "sequinCurtain", "NativeRave.glsl", "Sequin size",
                   {}, true, {.palette = 1, .zoomSpeed = 0.8f}),  // 189
    E::retired("Torsion Wave", "water.waves", 101),               // 190
    E::retired("Spin Paint", "paintpalette", 101),                // 191
    E::shaderScene("Stadium Wave", "party.popper", "stadiumWave", "NativeRave.glsl", "Crowd scale",
                   {}, true, {.palette = 4, .zoomSpeed = 0.6f}),  // 192
    E::shaderScene(
        "Liquid Floor", "drop", "liquidFloor", "NativeRave.glsl", "Tile size", {}, true,
        {.palette = 3, .speed = 1.1f, .zoomSpeed = 0.8f, .brightness = 1.2f, .fog = 0.3f}),  // 193
    E::retired("Confetti Storm", "sparkles", 101),                                           // 194
    E::retired("Bokeh Club", "sparkles", 101),                                               // 195
    E::retired("Persistence Fans", "fanblades", 101),                                        // 196
    E::shaderScene("Domino Run", "dice.fill", "dominoRun", "NativeRave.glsl", "Domino size", {},
                   true, {.palette = 2, .fog = 0.35f}),  // 197
    E::retired("Aerial Silks", "scribble", 101),         // 198
    E::retired("Hula Hoops", "circle.dashed", 101),      // 199
    E::retired("Chromatic Speedway", "rainbow", 101),    // 200
    E::shaderScene("Iridescent Raceway", "rainbow", "iridescentRaceway",
                   "NativeExpansionDrive.glsl", "Structure scale", {}, true,
                   {.palette = 1, .brightness = 1.35f, .fog = 0.25f}),  // 201
    E::shaderScene("Cobalt Catapult", "bolt.fill", "cobaltCatapult", "NativeExpansionDrive.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.1f, .brightness = 1.35f, .fog = 0.25f}),  // 202
    E::shaderScene("Tangerine Rocket", "speedometer", "tangerineRocket",
                   "NativeExpansionDrive.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.5f, .brightness = 1.35f, .fog = 0.25f}),  // 203
    E::shaderScene("Prismatic Overdrive", "rainbow", "prismaticOverdrive",
                   "NativeExpansionDrive.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.2f, .brightness = 1.35f, .fog = 0.25f}),  // 204
    E::shaderScene("Scarlet Slipstream", "wind", "scarletSlipstream", "NativeExpansionDrive.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .brightness = 1.35f, .fog = 0.25f}),  // 205
    E::shaderScene("Laser Autobahn", "bolt.horizontal", "laserAutobahn",
                   "NativeExpansionDrive.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.2f, .brightness = 1.35f, .fog = 0.25f}),  // 206
    E::shaderScene("Rainbow Riptide", "water.waves", "rainbowRiptide", "NativeExpansionDrive.glsl",
                   "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.1f, .brightness = 1.35f, .fog = 0.25f}),  // 207
    E::shaderScene("Electric Switchback", "bolt.horizontal", "electricSwitchback",
                   "NativeExpansionDrive.glsl", "Structure scale", {}, true,
                   {.palette = 1, .brightness = 1.35f, .fog = 0.25f}),  // 208
    E::shaderScene("Disco Transit", "circle.hexagongrid", "discoTransit",
                   "NativeExpansionDrive.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.2f, .brightness = 1.35f, .fog = 0.25f}),  // 209
    E::shaderScene("Velvet Samba", "figure.dance", "velvetSamba", "NativeExpansionDance.glsl",
                   "Form scale", {}, false,
                   {.zoomSpeed = 0.6f, .brightness = 1.3f, .fog = 0.25f}),  // 210
    E::shaderScene("Neon Caper", "lightbulb", "neonCaper", "NativeExpansionDance.glsl",
                   "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.6f, .brightness = 1.3f, .fog = 0.25f}),  // 211
    E::shaderScene("Carnival Pulse", "dot.radiowaves.left.and.right", "carnivalPulse",
                   "NativeExpansionDance.glsl", "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.6f, .brightness = 1.3f, .fog = 0.25f}),  // 212
    E::shaderScene("Ribbon Rumba", "scribble", "ribbonRumba", "NativeExpansionDance.glsl",
                   "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.6f, .brightness = 1.3f, .fog = 0.25f}),  // 213
    E::shaderScene("Elastic Jive", "figure.dance", "elasticJive", "NativeExpansionDance.glsl",
                   "Form scale", {}, false,
                   {.palette = 3, .zoomSpeed = 0.6f, .brightness = 1.3f, .fog = 0.25f}),  // 214
    E::shaderScene("Liquid Tango", "drop", "liquidTango", "NativeExpansionDance.glsl", "Form scale",
                   {}, false,
                   {.palette = 3, .zoomSpeed = 0.6f, .brightness = 1.3f, .fog = 0.25f}),  // 215
    E::shaderScene("Prism Pirouette", "triangle", "prismPirouette", "NativeExpansionDance.glsl",
                   "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.6f, .brightness = 1.3f, .fog = 0.25f}),  // 216
    E::retired("Orbit Salsa", "globe.americas", 101),                                     // 217
    E::shaderScene("Molten Mambo", "flame", "moltenMambo", "NativeExpansionDance.glsl",
                   "Form scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.6f, .brightness = 1.3f, .fog = 0.25f}),  // 218
    E::retired("Vivid Foxtrot", "figure.dance", 101),                                     // 219
    E::shaderScene("Fuchsia Flyway", "airplane", "fuchsiaFlyway", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 220
    E::shaderScene("Amber Aqueduct", "building.columns", "amberAqueduct",
                   "NativeExpansionVoyage.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 221
    E::shaderScene("Photon Overpass", "atom", "photonOverpass", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 222
    E::shaderScene("Indigo Escalator", "square.stack.3d.up", "indigoEscalator",
                   "NativeExpansionVoyage.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 223
    E::shaderScene("Solar Slalom", "sun.max", "solarSlalom", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 224
    E::shaderScene("Glacial Sprint", "snowflake", "glacialSprint", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 225
    E::shaderScene("Velour Velocity", "speedometer", "velvetVoyage", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 226
    E::shaderScene("Plasma Rally", "atom", "plasmaRally", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 227
    E::shaderScene("Crystal Causeway", "diamond", "crystalCauseway", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 228
    E::shaderScene("Luminous Lift", "arrow.up.right", "luminousLift", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 229
    E::shaderScene("Arc Jetstream", "wind", "arcJetstream", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 230
    E::shaderScene("Ruby Rollway", "diamond", "rubyRollway", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 231
    E::shaderScene("Neon Regatta", "speedometer", "neonRegatta", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 232
    E::shaderScene("Radiant Runway", "sun.max", "radiantRunway", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 233
    E::shaderScene("Electric Viaduct", "bolt.horizontal", "electricViaduct",
                   "NativeExpansionVoyage.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 234
    E::shaderScene("Orbit Express", "globe.americas", "orbitExpress", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 235
    E::shaderScene("Molten Highway", "flame", "moltenHighway", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 236
    E::shaderScene("Violet Flight", "airplane", "violetFlight", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 237
    E::shaderScene("Emerald Launch", "tree", "emeraldLaunch", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 238
    E::shaderScene("Coral Driftway", "wind", "coralDriftway", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 239
    E::shaderScene("Azure Ascent", "airplane", "azureAscent", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 240
    E::shaderScene("Festival Cruise", "car", "festivalCruise", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 241
    E::shaderScene("Quantum Sled", "atom", "quantumSled", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 242
    E::shaderScene("Citrus Surge", "bolt.fill", "citrusSurge", "NativeExpansionVoyage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 243
    E::shaderScene("Starlight Pursuit", "moon.stars", "starlightPursuit",
                   "NativeExpansionVoyage.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 244
    E::shaderScene("Saffron Spindle", "hurricane", "saffronSpindle", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 245
    E::shaderScene("Opaline Iris", "diamond", "opalineIris", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 246
    E::shaderScene("Electric Helicoid", "hurricane", "electricHelicoid",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 247
    E::shaderScene("Ultramarine Arcade", "building.columns", "ultramarineArcade",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 248
    E::shaderScene("Fuchsia Furnace", "flame", "fuchsiaFurnace", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 249
    E::shaderScene("Amber Aperture", "eye", "amberAperture", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 250
    E::shaderScene("Aurora Corkscrew", "hurricane", "auroraCorkscrew",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 251
    E::shaderScene("Prism Portals", "triangle", "prismPortals", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 252
    E::shaderScene("Magenta Conduit", "cpu", "magentaConduit", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 253
    E::shaderScene("Verdant Spiral", "hurricane", "verdantSpiral", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 254
    E::shaderScene("Sapphire Cascade", "water.waves", "sapphireCascade",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 255
    E::shaderScene("Garnet Gallery", "diamond", "garnetGallery", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 256
    E::shaderScene("Luminous Nautilus", "hurricane", "luminousNautilus",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 257
    E::shaderScene("Indigo Infinity", "infinity", "indigoInfinity", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 258
    E::shaderScene("Golden Gyre", "hurricane", "goldenGyre", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 259
    E::shaderScene("Fluid Odyssey", "drop", "liquidLabyrinth", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 260
    E::shaderScene("Photon Petals", "atom", "photonPetals", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 261
    E::retired("Neon Needle", "lightbulb", 270),                             // 262
    E::shaderScene("Astral Torque", "hurricane", "celestialCoil", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 263
    E::shaderScene("Chrome Comet", "sparkles", "chromeComet", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 264
    E::shaderScene("Candy Cathedral", "building.columns", "candyCathedral",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 265
    E::shaderScene("Scarlet Siphon", "scope", "scarletSiphon", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 266
    E::shaderScene("Emerald Echo", "dot.radiowaves.left.and.right", "emeraldEcho",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 267
    E::shaderScene("Arctic Raceway", "snowflake", "arcticRaceway", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 268
    E::shaderScene("Plasma Passage", "atom", "plasmaPassage", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 269
    E::shaderScene("Violet Velocity", "speedometer", "violetVelocity",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 270
    E::shaderScene("Tangerine Turbine", "fanblades", "tangerineTurbine",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 271
    E::shaderScene("Cerulean Shell", "circle.dashed", "ceruleanShell",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 272
    E::shaderScene("Disco Helix", "circle.hexagongrid", "discoHelix", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 273
    E::shaderScene("Iridescent Descent", "rainbow", "iridescentDescent",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 274
    E::shaderScene("Solar Serpent", "hurricane", "solarSerpent", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 275
    E::shaderScene("Rainbow Reactor", "rainbow", "rainbowReactor", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 276
    E::retired("Velvet Wormhole", "scope", 270),                                           // 277
    E::shaderScene("Crystal Carousel", "diamond", "crystalCarousel", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 278
    E::shaderScene("Neon Maelstrom", "hurricane", "neonMaelstrom", "NativeExpansionPassage.glsl",
                   "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 279
    E::shaderScene("Radiant Rondo", "sun.max", "radiantRondo", "NativeExpansionFestival.glsl",
                   "Form scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 280
    E::shaderScene("Fuchsia Fandango", "figure.dance", "fuchsiaFandango",
                   "NativeExpansionFestival.glsl", "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 281
    E::shaderScene("Satin Shuffle", "shuffle", "satinShuffle", "NativeExpansionFestival.glsl",
                   "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 282
    E::shaderScene("Chromatic Charleston", "rainbow", "chromaticCharleston",
                   "NativeExpansionFestival.glsl", "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 283
    E::shaderScene("Prismatic Polka", "rainbow", "prismaticPolka", "NativeExpansionFestival.glsl",
                   "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 284
    E::shaderScene("Neon Bolero", "lightbulb", "neonBolero", "NativeExpansionFestival.glsl",
                   "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 285
    E::shaderScene("Pearlescent Swing", "diamond", "pearlescentSwing",
                   "NativeExpansionFestival.glsl", "Form scale", {}, false,
                   {.zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 286
    E::shaderScene("Solar Sway", "sun.max", "solarSway", "NativeExpansionFestival.glsl",
                   "Form scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 287
    E::shaderScene("Liquid Limbo", "drop", "liquidLimbo", "NativeExpansionFestival.glsl",
                   "Form scale", {}, false,
                   {.palette = 3, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 288
    E::shaderScene("Violet Vogue", "figure.dance", "violetVogue", "NativeExpansionFestival.glsl",
                   "Form scale", {}, false,
                   {.zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 289
    E::shaderScene("Disco Ripple", "circle.hexagongrid", "discoRipple",
                   "NativeExpansionFestival.glsl", "Form scale", {}, false,
                   {.palette = 3, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 290
    E::shaderScene("Gilded Groove", "music.note", "gildedGroove", "NativeExpansionFestival.glsl",
                   "Form scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 291
    E::shaderScene("Aurora Waltz", "sun.horizon", "auroraWaltz", "NativeExpansionFestival.glsl",
                   "Form scale", {}, false,
                   {.palette = 4, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 292
    E::shaderScene("Elastic Anthem", "music.note", "elasticAnthem", "NativeExpansionFestival.glsl",
                   "Form scale", {}, false,
                   {.palette = 4, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 293
    E::shaderScene("Crimson Cadence", "music.note", "crimsonCadence",
                   "NativeExpansionFestival.glsl", "Form scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 294
    E::shaderScene("Sapphire Stomp", "diamond", "sapphireStomp", "NativeExpansionFestival.glsl",
                   "Form scale", {}, false,
                   {.palette = 3, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 295
    E::shaderScene("Coral Crescendo", "music.note", "coralCrescendo",
                   "NativeExpansionFestival.glsl", "Form scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 296
    E::shaderScene("Electric Encore", "music.note", "electricEncore",
                   "NativeExpansionFestival.glsl", "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 297
    E::shaderScene("Luminous Lockstep", "figure.dance", "luminousLockstep",
                   "NativeExpansionFestival.glsl", "Form scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 298
    E::shaderScene("Festival Finale", "party.popper", "festivalFinale",
                   "NativeExpansionFestival.glsl", "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 299
    E::shaderScene("Serpent Bore", "hurricane", "serpentBore", "NativeExpansionBore.glsl",
                   "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 300
    E::shaderScene("Ringworld Drift", "wind", "ringworldDrift", "NativeExpansionBore.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 301
    E::shaderScene("Twin Bore", "circle.lefthalf.filled", "twinBore", "NativeExpansionBore.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 302
    E::shaderScene("Coil Run", "hurricane", "coilRun", "NativeExpansionBore.glsl",
                   "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.3f, .brightness = 1.2f, .fog = 0.25f}),  // 303
    E::shaderScene("Bellows Passage", "scope", "bellowsPassage", "NativeExpansionBore.glsl",
                   "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 304
    E::shaderScene("Branching Bore", "scope", "branchingBore", "NativeExpansionBore.glsl",
                   "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.5f, .fog = 0.25f}),  // 305
    E::shaderScene("Skyward Shaft", "airplane", "skywardShaft", "NativeExpansionBore.glsl",
                   "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 306
    E::shaderScene("Veil Passage", "cloud.fog", "veilPassage", "NativeExpansionBore.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 307
    E::shaderScene("Glass Pipeworks", "scope", "glassPipeworks", "NativeExpansionBore.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 308
    E::shaderScene("Möbius Ride", "infinity", "mobiusRide", "NativeExpansionBore.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 309
    E::shaderScene("Chainmail Bore", "circle.hexagongrid", "chainmailBore",
                   "NativeExpansionPortal.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 310
    E::shaderScene("Feather Vault", "building.columns", "featherVault",
                   "NativeExpansionPortal.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 311
    E::shaderScene("Tartan Tube", "square.grid.3x3", "tartanTube", "NativeExpansionPortal.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 312
    E::shaderScene("Herringbone Hall", "square.grid.3x3", "herringboneHall",
                   "NativeExpansionPortal.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 313
    E::shaderScene("Quilted Pipe", "square.grid.3x3", "quiltedPipe", "NativeExpansionPortalII.glsl",
                   "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 314
    E::shaderScene("Lace Funnel", "circle.hexagongrid", "laceFunnel", "NativeExpansionPortal.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 315
    E::shaderScene("Zipper Run", "scope", "zipperRun", "NativeExpansionPortal.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 316
    E::shaderScene("Cable Knit Tube", "square.grid.3x3", "cableKnitTube",
                   "NativeExpansionPortal.glsl", "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 317
    E::shaderScene("Basket Weave Burrow", "square.grid.3x3", "basketWeaveBurrow",
                   "NativeExpansionPortal.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 318
    E::shaderScene("Louvre Tunnel", "rectangle.split.3x1", "louvreTunnel",
                   "NativeExpansionPortal.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 319
    E::shaderScene("Pin Art", "square.grid.3x3", "pinArt", "NativeExpansionKinetic.glsl",
                   "Form scale", {}, false,
                   {.zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 320
    E::shaderScene("Kinetic Rain", "cloud", "kineticRain", "NativeExpansionKinetic.glsl",
                   "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 321
    E::shaderScene("Plasma Globe", "atom", "plasmaGlobe", "NativeExpansionKinetic.glsl",
                   "Form scale", {}, false,
                   {.zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 322
    E::shaderScene("Jacob's Ladder", "bolt.fill", "jacobsLadder", "NativeExpansionKinetic.glsl",
                   "Form scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 323
    E::retired("Hanging Mobile", "gearshape.2", 320),                                      // 324
    E::shaderScene("Prism Carousel", "triangle", "prismCarousel", "NativeExpansionKinetic.glsl",
                   "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 325
    E::shaderScene("Cone Splash", "cone", "coneSplash", "NativeExpansionKinetic.glsl", "Form scale",
                   {}, false,
                   {.palette = 2, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 326
    E::shaderScene("Wind Tunnel", "wind", "windTunnel", "NativeExpansionKinetic.glsl", "Form scale",
                   {}, false,
                   {.palette = 4, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 327
    E::shaderScene("Tensegrity Pulse", "triangle", "tensegrityPulse", "NativeExpansionKinetic.glsl",
                   "Form scale", {}, false,
                   {.zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 328
    E::shaderScene("Shadow Modulator", "circle.lefthalf.filled", "shadowModulator",
                   "NativeExpansionKinetic.glsl", "Form scale", {}, false,
                   {.zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 329
    E::shaderScene("Canopy Flight", "tree", "canopyFlight", "NativeExpansionFlight.glsl",
                   "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 330
    E::shaderScene("Strata Glide", "square.stack.3d.up", "strataGlide",
                   "NativeExpansionFlight.glsl", "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 331
    E::shaderScene("Pillar Forest", "building.columns", "pillarForest",
                   "NativeExpansionFlight.glsl", "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 332
    E::shaderScene("Parallax Express", "tram", "parallaxExpress", "NativeExpansionFlight.glsl",
                   "Structure scale", {}, true,
                   {.zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 333
    E::shaderScene("Delta Flyover", "triangle", "deltaFlyover", "NativeExpansionFlight.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 334
    E::shaderScene("Aurora Overpass", "sun.horizon", "auroraOverpass", "NativeExpansionFlight.glsl",
                   "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 335
    E::shaderScene("Cascade Climb", "arrow.up.right", "cascadeClimb", "NativeExpansionFlight.glsl",
                   "Structure scale", {}, true,
                   {.zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 336
    E::shaderScene("Night Orbit", "moon.stars", "nightOrbit", "NativeExpansionFlight.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 337
    E::shaderScene("Comet Chase", "sparkles", "cometChase", "NativeExpansionFlight.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 338
    E::shaderScene("Cloud Sea", "cloud", "cloudSea", "NativeExpansionFlight.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 339
    E::shaderScene("Acrylic Cells", "square.3.layers.3d", "acrylicCells",
                   "NativeExpansionMaterial.glsl", "Form scale", {}, false,
                   {.zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 340
    E::shaderScene("Molten Glass", "flame", "moltenGlass", "NativeExpansionMaterial.glsl",
                   "Form scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 341
    E::shaderScene("Liquid Crystal", "flask", "liquidCrystal", "NativeExpansionMaterial.glsl",
                   "Form scale", {}, false,
                   {.palette = 3, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 342
    E::shaderScene("Incense Drift", "smoke", "incenseDrift", "NativeExpansionMaterial.glsl",
                   "Form scale", {}, false,
                   {.zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 343
    E::shaderScene("Shibori Bloom", "camera.macro", "shiboriBloom", "NativeExpansionMaterial.glsl",
                   "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 344
    E::shaderScene("Heat Haze", "thermometer.sun", "heatHaze", "NativeExpansionMaterial.glsl",
                   "Form scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 345
    E::shaderScene("Gel Overlap", "square.3.layers.3d", "gelOverlap",
                   "NativeExpansionMaterial.glsl", "Form scale", {}, false,
                   {.zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 346
    E::shaderScene("Holo Foil", "square.3.layers.3d", "holoFoil", "NativeExpansionMaterial.glsl",
                   "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 347
    E::shaderScene("Opal Fire", "diamond", "opalFire", "NativeExpansionMaterial.glsl", "Form scale",
                   {}, false,
                   {.palette = 2, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 348
    E::shaderScene("Raku Crackle", "flame", "rakuCrackle", "NativeExpansionMaterial.glsl",
                   "Form scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.4f, .brightness = 1.35f, .fog = 0.25f}),  // 349
    E::shaderScene("Pulsar Beacon", "antenna.radiowaves.left.and.right", "pulsarBeacon",
                   "NativeExpansionCosmos.glsl", "Structure scale", {}, false,
                   {.zoomSpeed = 0.6f, .brightness = 1.35f, .fog = 0.25f}),  // 350
    E::shaderScene("Twin Suns", "circle.lefthalf.filled", "twinSuns", "NativeExpansionCosmos.glsl",
                   "Structure scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.6f, .brightness = 1.35f, .fog = 0.25f}),  // 351
    E::shaderScene("Supernova Shell", "burst", "supernovaShell", "NativeExpansionCosmos.glsl",
                   "Structure scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.6f, .brightness = 1.35f, .fog = 0.25f}),  // 352
    E::shaderScene("Galaxy Collision", "sparkles", "galaxyCollision", "NativeExpansionCosmos.glsl",
                   "Structure scale", {}, false,
                   {.zoomSpeed = 0.6f, .brightness = 1.35f, .fog = 0.25f}),  // 353
    E::shaderScene("Solar Prominence", "sun.max", "solarProminence", "NativeExpansionCosmos.glsl",
                   "Structure scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.6f, .brightness = 1.35f, .fog = 0.25f}),  // 354
    E::shaderScene("Quasar Jet", "burst", "quasarJet", "NativeExpansionCosmos.glsl",
                   "Structure scale", {}, false,
                   {.zoomSpeed = 0.6f, .brightness = 1.35f, .fog = 0.25f}),  // 355
    E::shaderScene("Ring Plane Run", "globe.americas", "ringPlaneRun", "NativeExpansionCosmos.glsl",
                   "Structure scale", {}, false,
                   {.zoomSpeed = 0.6f, .brightness = 1.35f, .fog = 0.25f}),  // 356
    E::shaderScene("Magnetosphere", "globe.americas", "magnetosphere", "NativeExpansionCosmos.glsl",
                   "Structure scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.6f, .brightness = 1.35f, .fog = 0.25f}),  // 357
    E::shaderScene("Nebular Filaments", "sparkles", "cosmicWeb", "NativeExpansionCosmos.glsl",
                   "Structure scale", {}, false,
                   {.zoomSpeed = 0.6f, .brightness = 1.35f, .fog = 0.25f}),  // 358
    E::shaderScene("Einstein Ring", "circle.dashed", "einsteinRing", "NativeExpansionCosmos.glsl",
                   "Structure scale", {}, false,
                   {.palette = 3, .zoomSpeed = 0.6f, .brightness = 1.35f, .fog = 0.25f}),  // 359
    E::shaderScene("Julia Dive", "camera.macro", "juliaDive", "NativeExpansionFractal.glsl",
                   "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 360
    E::shaderScene("Julia Braid", "infinity", "juliaBraid", "NativeExpansionFractal.glsl",
                   "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 361
    E::shaderScene("Newton Vortex", "hurricane", "newtonVortex", "NativeExpansionFractal.glsl",
                   "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 362
    E::shaderScene("Phoenix Spiral", "hurricane", "phoenixSpiral", "NativeExpansionFractal.glsl",
                   "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 363
    E::shaderScene("Droste Fractal", "square.stack.3d.up", "drosteFractal",
                   "NativeExpansionFractal.glsl", "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 364
    E::shaderScene("Mandelbrot Wormhole", "scope", "mandelbrotWormhole",
                   "NativeExpansionFractalTunnel.glsl", "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 365
    E::shaderScene("Burning Ship Abyss", "flame", "burningShipAbyss",
                   "NativeExpansionFractalTunnel.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 366
    E::shaderScene("Fractal Double Helix", "infinity", "fractalDoubleHelix",
                   "NativeExpansionFractalTunnel.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 367
    E::shaderScene("Quaternion Bloom", "camera.macro", "quaternionBloom",
                   "NativeExpansionFractalTunnel.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 368
    E::shaderScene("Loxodrome Fractal", "globe", "loxodromeFractal",
                   "NativeExpansionFractalTunnel.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 369
    E::shaderScene("Cascade Climb II", "arrow.up.right", "cascadeClimbII",
                   "NativeExpansionFlightII.glsl", "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.4f, .brightness = 1.2f, .fog = 0.25f}),  // 370
    E::shaderScene("Night Orbit II", "moon.stars", "nightOrbitII", "NativeExpansionFlightII.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 371
    E::shaderScene("Cloud Sea II", "cloud", "cloudSeaII", "NativeExpansionFlightII.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.4f, .brightness = 1.35f, .fog = 0.25f}),  // 372
    E::shaderScene("Acrylic Cells II", "square.3.layers.3d", "acrylicCellsII",
                   "NativeExpansionMaterialII.glsl", "Form scale", {}, false,
                   {.zoomSpeed = 0.0f, .brightness = 1.35f, .fog = 0.25f}),  // 373
    E::shaderScene("Molten Glass II", "flame", "moltenGlassII", "NativeExpansionMaterialII.glsl",
                   "Form scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.0f, .brightness = 1.35f, .fog = 0.25f}),  // 374
    E::shaderScene("Liquid Crystal II", "flask", "liquidCrystalII",
                   "NativeExpansionMaterialII.glsl", "Form scale", {}, false,
                   {.palette = 3, .zoomSpeed = 0.0f, .brightness = 1.35f, .fog = 0.25f}),  // 375
    E::shaderScene("Incense Drift II", "smoke", "incenseDriftII", "NativeExpansionMaterialII.glsl",
                   "Form scale", {}, false,
                   {.zoomSpeed = 0.0f, .brightness = 1.5f, .fog = 0.25f}),  // 376
    E::shaderScene("Heat Haze II", "thermometer.sun", "heatHazeII",
                   "NativeExpansionMaterialII.glsl", "Form scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.0f, .brightness = 1.35f, .fog = 0.25f}),  // 377
    E::shaderScene("Gel Overlap II", "square.3.layers.3d", "gelOverlapII",
                   "NativeExpansionMaterialII.glsl", "Form scale", {}, false,
                   {.palette = 3, .zoomSpeed = 0.0f, .brightness = 1.35f, .fog = 0.25f}),  // 378
    E::shaderScene("Holo Foil II", "square.3.layers.3d", "holoFoilII",
                   "NativeExpansionMaterialII.glsl", "Form scale", {}, false,
                   {.palette = 1, .zoomSpeed = 0.0f, .brightness = 1.35f, .fog = 0.25f}),  // 379
    E::shaderScene("Opal Fire II", "diamond", "opalFireII", "NativeExpansionMaterialII.glsl",
                   "Form scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.0f, .brightness = 1.35f, .fog = 0.25f}),  // 380
    E::shaderScene("Raku Crackle II", "flame", "rakuCrackleII", "NativeExpansionMaterialII.glsl",
                   "Form scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.0f, .brightness = 1.35f, .fog = 0.25f}),  // 381
    E::shaderScene("Twin Suns II", "circle.lefthalf.filled", "twinSunsII",
                   "NativeExpansionCosmosII.glsl", "Structure scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.0f, .brightness = 1.7f, .fog = 0.25f}),  // 382
    E::shaderScene("Supernova Shell II", "burst", "supernovaShellII",
                   "NativeExpansionCosmosII.glsl", "Structure scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.0f, .brightness = 1.45f, .fog = 0.25f}),  // 383
    E::shaderScene("Galaxy Collision II", "sparkles", "galaxyCollisionII",
                   "NativeExpansionCosmosII.glsl", "Structure scale", {}, false,
                   {.zoomSpeed = 0.0f, .brightness = 1.6f, .fog = 0.25f}),  // 384
    E::shaderScene("Solar Prominence II", "sun.max", "solarProminenceII",
                   "NativeExpansionCosmosII.glsl", "Structure scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.0f, .brightness = 1.35f, .fog = 0.25f}),  // 385
    E::shaderScene("Quasar Jet II", "burst", "quasarJetII", "NativeExpansionCosmosII.glsl",
                   "Structure scale", {}, false,
                   {.zoomSpeed = 0.0f, .brightness = 1.35f, .fog = 0.25f}),  // 386
    E::shaderScene("Magnetosphere II", "globe.americas", "magnetosphereII",
                   "NativeExpansionCosmosII.glsl", "Structure scale", {}, false,
                   {.palette = 2, .zoomSpeed = 0.0f, .brightness = 1.35f, .fog = 0.25f}),  // 387
    E::shaderScene("Nebular Filaments II", "sparkles", "cosmicWebII",
                   "NativeExpansionCosmosII.glsl", "Structure scale", {}, false,
                   {.zoomSpeed = 0.0f, .brightness = 1.35f, .fog = 0.25f}),  // 388
    E::shaderScene("Einstein Ring II", "circle.dashed", "einsteinRingII",
                   "NativeExpansionCosmosII.glsl", "Structure scale", {}, false,
                   {.zoomSpeed = 0.0f, .brightness = 1.45f, .fog = 0.25f}),  // 389
    E::shaderScene("Plasma Bore Coaster", "scope", "plasmaBoreCoaster", "NativeTunnels.glsl",
                   "Tunnel width", {}, true,
                   {.speed = 0.85f, .zoomSpeed = 1.4f, .fog = 0.3f}),  // 390
    E::shaderScene("LED Corridor Coaster", "square.grid.4x3.fill", "ledCorridorCoaster",
                   "NativeTunnels.glsl", "Pixel size", {}, true,
                   {.palette = 1, .zoomSpeed = 1.4f, .fog = 0.4f}),  // 391
    E::shaderScene("Magma Tube Coaster", "flame", "magmaTubeCoaster", "NativeTunnels.glsl",
                   "Tube width", {}, true,
                   {.palette = 2, .speed = 0.9f, .zoomSpeed = 1.5f, .fog = 0.3f}),  // 392
    E::shaderScene("Data Conduit Coaster", "cpu", "dataConduitCoaster", "NativeTunnels.glsl",
                   "Stream width", {}, true,
                   {.palette = 4, .speed = 0.85f, .zoomSpeed = 1.6f, .fog = 0.3f}),  // 393
    E::shaderScene("Helix Stair Coaster", "square.stack.3d.up", "helixStairCoaster",
                   "NativeTunnels.glsl", "Step size", {}, true,
                   {.zoomSpeed = 1.6f, .fog = 0.45f}),  // 394
    E::shaderScene("Laser Bore Coaster", "bolt.horizontal", "laserBoreCoaster",
                   "NativeTunnels.glsl", "Beam width", {}, true,
                   {.palette = 1, .speed = 0.85f, .zoomSpeed = 1.5f}),  // 395
    E::shaderScene("Twist Checker Coaster", "square.grid.3x3", "twistCheckerCoaster",
                   "NativeTunnels.glsl", "Check size", {}, true,
                   {.palette = 2, .speed = 1.1f, .zoomSpeed = 1.5f, .fog = 0.35f}),  // 396
    E::shaderScene("Foam Tube Coaster", "circle.hexagongrid", "foamTubeCoaster",
                   "NativeTunnels.glsl", "Bubble size", {}, true,
                   {.palette = 2, .speed = 1.1f, .zoomSpeed = 1.2f}),  // 397
    E::shaderScene("Spectrum Bore Coaster", "rainbow", "spectrumBoreCoaster", "NativeTunnels.glsl",
                   "Band width", {}, true, {.palette = 1, .zoomSpeed = 1.3f}),  // 398
    E::shaderScene("Storm Eye Coaster", "hurricane", "stormEyeCoaster", "NativeWormholes.glsl",
                   "Eye size", {}, true,
                   {.palette = 3, .speed = 0.85f, .zoomSpeed = 1.4f, .fog = 0.35f}),  // 399
    E::shaderScene("Sonar Pipe Coaster", "dot.radiowaves.left.and.right", "sonarPipeCoaster",
                   "NativeWormholes.glsl", "Ring spacing", {}, true,
                   {.palette = 3, .zoomSpeed = 1.4f, .fog = 0.3f}),  // 400
    E::shaderScene("Phyllo Tube Coaster", "camera.macro", "phylloTubeCoaster",
                   "NativeWormholes.glsl", "Scale size", {}, true,
                   {.palette = 3, .speed = 0.8f, .zoomSpeed = 1.5f, .fog = 0.45f}),  // 401
    E::shaderScene("Tesla Tube Coaster", "bolt.horizontal", "teslaTubeCoaster",
                   "NativeWormholes.glsl", "Arc width", {}, true,
                   {.palette = 3, .speed = 1.1f, .zoomSpeed = 1.6f, .fog = 0.45f}),  // 402
    E::shaderScene("Fold Tunnel Coaster", "infinity", "foldTunnelCoaster", "NativeWormholes.glsl",
                   "Fold scale", {}, true,
                   {.palette = 4, .speed = 1.1f, .zoomSpeed = 1.3f}),  // 403
    E::shaderScene("Vector Tube Coaster", "cpu", "vectorTubeCoaster", "NativeWormholes.glsl",
                   "Line width", {}, true, {.palette = 3, .zoomSpeed = 1.4f, .fog = 0.45f}),  // 404
    E::shaderScene("Mirrorball Tunnel Coaster", "circle.hexagongrid", "mirrorballTunnelCoaster",
                   "NativeWormholes.glsl", "Facet size", {}, true,
                   {.palette = 3, .zoomSpeed = 1.2f, .fog = 0.3f}),  // 405
    E::shaderScene("Chroma Pipe Coaster", "rainbow", "chromaPipeCoaster", "NativeWormholes.glsl",
                   "Band width", {}, true,
                   {.palette = 1, .speed = 0.7f, .zoomSpeed = 1.3f}),  // 406
    E::shaderScene("Rainbow Slide Coaster", "rainbow", "rainbowSlideCoaster",
                   "NativeWormholes.glsl", "Stripe width", {}, true,
                   {.palette = 1, .speed = 0.8f, .zoomSpeed = 1.5f, .fog = 0.3f}),  // 407
    E::shaderScene("Pulse Arteries Coaster", "dot.radiowaves.left.and.right",
                   "pulseArteriesCoaster", "NativeWormholes.glsl", "Vessel width", {}, true,
                   {.palette = 2, .speed = 1.1f, .zoomSpeed = 1.3f, .fog = 0.3f}),  // 408
    E::shaderScene("Pixel Tunnel Coaster", "square.grid.4x3.fill", "pixelTunnelCoaster",
                   "NativeWormholes.glsl", "Pixel size", {}, true,
                   {.palette = 1, .speed = 0.7f, .zoomSpeed = 1.4f}),  // 409
    E::shaderScene("Geode Passage Coaster", "diamond", "geodePassageCoaster",
                   "NativeWormholes.glsl", "Crystal size", {}, true,
                   {.palette = 3, .speed = 0.8f, .zoomSpeed = 1.4f, .fog = 0.3f}),  // 410
    E::shaderScene("Saffron Spindle Coaster", "hurricane", "saffronSpindleCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 411
    E::shaderScene("Opaline Iris Coaster", "diamond", "opalineIrisCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 412
    E::shaderScene("Electric Helicoid Coaster", "hurricane", "electricHelicoidCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 413
    E::shaderScene("Ultramarine Arcade Coaster", "building.columns", "ultramarineArcadeCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 414
    E::shaderScene("Fuchsia Furnace Coaster", "flame", "fuchsiaFurnaceCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 415
    E::shaderScene("Aurora Corkscrew Coaster", "hurricane", "auroraCorkscrewCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 416
    E::shaderScene("Magenta Conduit Coaster", "cpu", "magentaConduitCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 417
    E::shaderScene("Sapphire Cascade Coaster", "water.waves", "sapphireCascadeCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 418
    E::shaderScene("Luminous Nautilus Coaster", "hurricane", "luminousNautilusCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 419
    E::shaderScene("Golden Gyre Coaster", "hurricane", "goldenGyreCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 420
    E::shaderScene("Fluid Odyssey Coaster", "drop", "liquidLabyrinthCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 421
    E::shaderScene("Astral Torque Coaster", "hurricane", "celestialCoilCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 422
    E::shaderScene("Chrome Comet Coaster", "sparkles", "chromeCometCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 423
    E::shaderScene("Candy Cathedral Coaster", "building.columns", "candyCathedralCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 424
    E::shaderScene("Scarlet Siphon Coaster", "scope", "scarletSiphonCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 425
    E::shaderScene("Arctic Raceway Coaster", "snowflake", "arcticRacewayCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 426
    E::shaderScene("Plasma Passage Coaster", "atom", "plasmaPassageCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 427
    E::shaderScene("Violet Velocity Coaster", "speedometer", "violetVelocityCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 428
    E::shaderScene("Cerulean Shell Coaster", "circle.dashed", "ceruleanShellCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 429
    E::shaderScene("Disco Helix Coaster", "circle.hexagongrid", "discoHelixCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 430
    E::shaderScene("Iridescent Descent Coaster", "rainbow", "iridescentDescentCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 431
    E::shaderScene("Solar Serpent Coaster", "hurricane", "solarSerpentCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 432
    E::shaderScene("Rainbow Reactor Coaster", "rainbow", "rainbowReactorCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 433
    E::shaderScene("Crystal Carousel Coaster", "diamond", "crystalCarouselCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 434
    E::shaderScene("Neon Maelstrom Coaster", "hurricane", "neonMaelstromCoaster",
                   "NativeExpansionPassage.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 435
    E::shaderScene("Ringworld Drift Coaster", "wind", "ringworldDriftCoaster",
                   "NativeExpansionBore.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 436
    E::shaderScene("Twin Bore Coaster", "circle.lefthalf.filled", "twinBoreCoaster",
                   "NativeExpansionBore.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 437
    E::shaderScene("Coil Run Coaster", "hurricane", "coilRunCoaster", "NativeExpansionBore.glsl",
                   "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.3f, .brightness = 1.2f, .fog = 0.25f}),  // 438
    E::shaderScene("Bellows Passage Coaster", "scope", "bellowsPassageCoaster",
                   "NativeExpansionBore.glsl", "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 439
    E::shaderScene("Branching Bore Coaster", "scope", "branchingBoreCoaster",
                   "NativeExpansionBore.glsl", "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.5f, .fog = 0.25f}),  // 440
    E::shaderScene("Skyward Shaft Coaster", "airplane", "skywardShaftCoaster",
                   "NativeExpansionBore.glsl", "Structure scale", {}, true,
                   {.palette = 4, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 441
    E::shaderScene("Veil Passage Coaster", "cloud.fog", "veilPassageCoaster",
                   "NativeExpansionBore.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 442
    E::shaderScene("Chainmail Bore Coaster", "circle.hexagongrid", "chainmailBoreCoaster",
                   "NativeExpansionPortal.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 443
    E::shaderScene("Feather Vault Coaster", "building.columns", "featherVaultCoaster",
                   "NativeExpansionPortal.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 444
    E::shaderScene("Tartan Tube Coaster", "square.grid.3x3", "tartanTubeCoaster",
                   "NativeExpansionPortal.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 445
    E::shaderScene("Herringbone Hall Coaster", "square.grid.3x3", "herringboneHallCoaster",
                   "NativeExpansionPortal.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 446
    E::shaderScene("Quilted Pipe Coaster", "square.grid.3x3", "quiltedPipeCoaster",
                   "NativeExpansionPortalII.glsl", "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 447
    E::shaderScene("Lace Funnel Coaster", "circle.hexagongrid", "laceFunnelCoaster",
                   "NativeExpansionPortal.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 448
    E::shaderScene("Zipper Run Coaster", "scope", "zipperRunCoaster", "NativeExpansionPortal.glsl",
                   "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 449
    E::shaderScene("Cable Knit Tube Coaster", "square.grid.3x3", "cableKnitTubeCoaster",
                   "NativeExpansionPortal.glsl", "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 450
    E::shaderScene("Basket Weave Burrow Coaster", "square.grid.3x3", "basketWeaveBurrowCoaster",
                   "NativeExpansionPortal.glsl", "Structure scale", {}, true,
                   {.palette = 1, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 451
    E::shaderScene("Louvre Tunnel Coaster", "rectangle.split.3x1", "louvreTunnelCoaster",
                   "NativeExpansionPortal.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 452
    E::shaderScene("Mandelbrot Wormhole Coaster", "scope", "mandelbrotWormholeCoaster",
                   "NativeExpansionFractalTunnel.glsl", "Structure scale", {}, true,
                   {.zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 453
    E::shaderScene("Burning Ship Abyss Coaster", "flame", "burningShipAbyssCoaster",
                   "NativeExpansionFractalTunnel.glsl", "Structure scale", {}, true,
                   {.palette = 2, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 454
    E::shaderScene("Fractal Double Helix Coaster", "infinity", "fractalDoubleHelixCoaster",
                   "NativeExpansionFractalTunnel.glsl", "Structure scale", {}, true,
                   {.palette = 3, .zoomSpeed = 1.3f, .brightness = 1.35f, .fog = 0.25f}),  // 455
}};

// The shader files in compile order, with the category they give their scenes and whether they
// build on the expansion prelude.
constexpr std::array<NativeShaderFile, NativeEffects::shaderFileCount> kShaderFiles{{
    {"NativeFlow.glsl", strings::categoryLiquidFlow, false},
    {"NativeStructure.glsl", strings::categoryGeometric, false},
    {"NativeGeometry.glsl", strings::categoryGeometric, false},
    {"NativeParticles.glsl", strings::categoryParticles, false},
    {"NativeNature.glsl", strings::categoryNatureSpace, false},
    {"NativeTunnels.glsl", strings::categoryTunnels, false},
    {"NativeWormholes.glsl", strings::categoryTunnels, false},
    {"NativeDrive.glsl", strings::categoryDriveFlight, false},
    {"NativeDance.glsl", strings::categoryDancer, false},
    {"NativeRave.glsl", strings::categoryDancer, false},
    {"NativeExpansionDrive.glsl", strings::categoryDriveFlight, true},
    {"NativeExpansionDance.glsl", strings::categoryDancer, true},
    {"NativeExpansionVoyage.glsl", strings::categoryTunnels, true},
    {"NativeExpansionPassage.glsl", strings::categoryTunnels, true},
    {"NativeExpansionFestival.glsl", strings::categoryDancer, true},
    {"NativeExpansionBore.glsl", strings::categoryTunnels, true},
    {"NativeExpansionPortal.glsl", strings::categoryTunnels, true},
    {"NativeExpansionKinetic.glsl", strings::categoryDancer, true},
    {"NativeExpansionFlight.glsl", strings::categoryDriveFlight, true},
    {"NativeExpansionMaterial.glsl", strings::categoryLiquidFlow, true},
    {"NativeExpansionCosmos.glsl", strings::categoryNatureSpace, true},
    {"NativeExpansionFractal.glsl", strings::categoryFractal, true},
    {"NativeExpansionFractalTunnel.glsl", strings::categoryTunnels, true},
    {"NativeExpansionPortalII.glsl", strings::categoryTunnels, true},
    {"NativeExpansionFlightII.glsl", strings::categoryDriveFlight, true},
    {"NativeExpansionMaterialII.glsl", strings::categoryLiquidFlow, true},
    {"NativeExpansionCosmosII.glsl", strings::categoryNatureSpace, true},
}};

// Copies each file's name out of kShaderFiles into a plain array of string_views, keeping the same
// order. A span must point at contiguous string_views, and kShaderFiles holds whole
// NativeShaderFile records, so shaderFiles() needs this separate array to hand out. The views
// still point at the same literals, so nothing is allocated. Being constexpr, this runs once, at
// compile time, to build kShaderFileNames.
constexpr std::array<std::string_view, NativeEffects::shaderFileCount> makeShaderFileNames() {
    // Value-initialised, so a constant expression never reads an unset slot; the loop below writes
    // every slot.
    std::array<std::string_view, NativeEffects::shaderFileCount> names{};
    // Both arrays are declared with shaderFileCount elements, so this bound reaches every slot of
    // names.
    for (std::size_t i = 0; i < kShaderFiles.size(); ++i) {
        names[i] = kShaderFiles[i].name;
    }
    return names;
}

// Evaluated at compile time. Any change to kShaderFiles, including a change of order, shows up
// here and so in shaderFiles().
constexpr std::array<std::string_view, NativeEffects::shaderFileCount> kShaderFileNames =
    makeShaderFileNames();

// A linear search of kShaderFiles by exact name, where the first match wins. withFileCategories
// and rowFitsItsKind call it at compile time, and NativeEffects::shaderFile calls it at run time.
// An unknown name, such as a misspelt file in a row, gives nullopt, and rowFitsItsKind turns that
// into a failed static assertion. So no row can name a file the list lacks. Example:
// "NativeTunnels.glsl" returns the record that gives categoryTunnels and does not build on the
// expansion prelude.
constexpr std::optional<NativeShaderFile> shaderFileNamed(std::string_view name) {
    for (const NativeShaderFile& file : kShaderFiles) {
        // Comparing string_views compares their text, not their addresses, so a row's literal need
        // not be the same object as the list's.
        if (file.name == name) {
            // Returns a copy of the record. Its string_views still point at the list's literals.
            return file;
        }
    }
    // Reached for a name that no entry matches, including an empty one.
    return std::nullopt;
}

// The rows as written, with each shader scene that gives no category of its own placed in its
// file's.
constexpr std::array<NativeEffect, NativeEffects::count> withFileCategories(
    std::array<NativeEffect, NativeEffects::count> rows) {
    // rows is taken by value, so the loop edits a copy and kRows stays as written; kTable below is
    // that copy.
    for (NativeEffect& row : rows) {
        // Only shader rows with no category of their own are filled in. Rows 60, Mandel Bloom, and
        // 61, Menger Nave, called inCategory, so they keep categoryFractal instead of their file's
        // categoryGeometric. Spatial and geometry rows always give a category explicitly. The
        // row.file test guards the dereference below; a shader row without a file is left as it
        // is, for rowFitsItsKind to reject.
        if (row.kind == SceneKind::shader && row.category.empty() && row.file) {
            // value_or keeps this a constant expression when the name is unknown. The row then
            // takes a default-constructed record's category, and rowFitsItsKind still fails the
            // build over the same row. Example: row 100, Plasma Bore, names NativeTunnels.glsl and
            // so gets categoryTunnels.
            row.category = shaderFileNamed(*row.file).value_or(NativeShaderFile{}).category;
        }
    }
    // The whole array is returned by value, so kTable holds its own filled-in copy.
    return rows;
}

// Every other table and function reads this finished catalogue. Being constexpr, it lives in
// static storage and its string_views point at literals, so the spans and copies handed out below
// stay valid for the life of the program.
constexpr std::array<NativeEffect, NativeEffects::count> kTable = withFileCategories(kRows);

// Lists, for each coaster row in order, the index of the scene it is a coaster of: the coaster at
// firstCoaster + k comes from kCoasterSources[k]. makeLibraryOrder uses this to place each coaster
// right after its source. Reading the table, entry 0 is 100, Plasma Bore, and entry 1 is 101, LED
// Corridor. The list is kept by hand in step with the coaster rows; nothing in this file derives
// it from the rows' names or files.
constexpr std::array<int, NativeEffects::coasterCount> kCoasterSources{
    100, 101, 105, 106, 107, 109, 110, 111, 114, 117, 118, 120, 121, 122, 123, 125, 127,
    129, 130, 132, 133, 245, 246, 247, 248, 249, 251, 253, 255, 257, 259, 260, 263, 264,
    265, 266, 268, 269, 270, 272, 273, 274, 275, 276, 278, 279, 301, 302, 303, 304, 305,
    306, 307, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 365, 366, 367};

// Fixes the order scenes take on the timeline, and timelineOrder() returns it exactly as written.
// It is sized to activeCount and mixes coasters with their sources. Its first entry is 101, LED
// Corridor, which is also the default scene asserted below. Unlike libraryOrder, nothing here
// builds it from the table, so retiring, adding or moving a row has to be reflected in this list
// by hand.
constexpr std::array<int, NativeEffects::activeCount> kTimelineOrder{
    101, 425, 201, 91,  440, 300, 202, 100, 448, 426, 203, 427, 370, 310, 428, 184, 394, 453, 204,
    33,  320, 205, 429, 360, 206, 430, 117, 330, 207, 431, 84,  432, 371, 433, 208, 340, 441, 118,
    434, 449, 209, 435, 210, 350, 185, 211, 212, 301, 454, 98,  213, 372, 64,  311, 214, 215, 102,
    321, 216, 361, 22,  218, 331, 220, 373, 119, 221, 442, 341, 222, 405, 450, 223, 224, 351, 103,
    225, 226, 302, 455, 227, 374, 228, 229, 312, 120, 395, 230, 187, 322, 231, 362, 232, 233, 332,
    375, 104, 234, 18,  342, 235, 236, 451, 237, 352, 238, 239, 396, 61,  303, 376, 406, 240, 121,
    241, 397, 313, 242, 188, 243, 323, 244, 363, 31,  105, 377, 333, 246, 74,  247, 407, 343, 248,
    249, 250, 353, 122, 251, 23,  408, 378, 452, 304, 252, 398, 43,  253, 314, 189, 254, 255, 256,
    364, 409, 25,  257, 379, 334, 106, 258, 260, 344, 261, 123, 410, 411, 263, 354, 46,  264, 391,
    265, 420, 380, 305, 266, 85,  390, 267, 315, 268, 107, 443, 269, 325, 270, 365, 17,  399, 381,
    271, 335, 272, 80,  273, 345, 400, 92,  274, 275, 355, 276, 124, 382, 278, 306, 279, 141, 280,
    316, 29,  281, 282, 436, 326, 283, 366, 383, 284, 285, 444, 336, 81,  286, 21,  346, 287, 125,
    288, 356, 60,  384, 289, 192, 307, 290, 291, 292, 401, 317, 28,  293, 437, 109, 327, 294, 385,
    367, 88,  445, 295, 337, 176, 296, 297, 347, 298, 299, 193, 357, 386, 24,  42,  110, 308, 83,
    127, 402, 72,  318, 86,  111, 178, 438, 328, 387, 26,  368, 16,  392, 48,  446, 338, 412, 112,
    413, 179, 19,  348, 414, 415, 129, 12,  113, 388, 416, 403, 358, 180, 27,  130, 309, 197, 417,
    10,  114, 439, 319, 15,  418, 131, 447, 79,  389, 329, 419, 182, 369, 132, 20,  421, 393, 339,
    47,  50,  183, 349, 422, 404, 32,  423, 133, 245, 424, 359, 259,
};

// True for the index of a row in the table, 0 through count - 1. Every lookup below checks this
// first, so a negative or too-large index from a stored project never reads outside kTable.
constexpr bool inTable(int index) {
    // The lower bound matters because the indices come in as int and may be negative.
    return index >= 0 && index < NativeEffects::count;
}

// Follows one redirect. A retired row gives its replacement and any other row gives its own index,
// because rowFitsItsKind allows a replacement only on retired rows. One step is enough because
// replacementsAreActive forbids a replacement that is itself retired. Examples: 3, Velvet Passage,
// gives 29, Tidal Glass; 262 gives 270; 101 gives 101.
constexpr int resolvedIndex(int index) {
    if (!inTable(index)) {
        // An index outside the table comes back unchanged, so -1 stays -1. Callers must still
        // check the result before reading a row; category() does so.
        return index;
    }
    // value_or(index) covers the drawn rows, whose replacement is always empty.
    return kTable[static_cast<std::size_t>(index)].replacement.value_or(index);
}

// Collects the index of every drawn row in ascending order, walking the table once. Coaster rows
// are included at their own indices here; only libraryOrder moves them. Example: the first entries
// are 10, 12, 15 and 16, because rows 0 to 9, 11, 13 and 14 are retired.
constexpr std::array<int, NativeEffects::activeCount> makeActiveIDs() {
    // Every slot is reached. The kind counts asserted below make shader, spatial and geometry rows
    // add up to activeCount, and those are exactly the rows that are not retired.
    std::array<int, NativeEffects::activeCount> result{};
    std::size_t next = 0;
    // The loop runs over int so that it compares with count and yields scene indices directly; the
    // cast is only for indexing.
    for (int i = 0; i < NativeEffects::count; ++i) {
        if (!kTable[static_cast<std::size_t>(i)].isRetired()) {
            result.at(next++) = i;  // at() turns a wrong active count into a compile error
        }
    }
    // Returned by value into kActiveIDs; it is never evaluated at run time.
    return result;
}

// Built at compile time; activeIDs() hands out a span over it, and makeLibraryOrder walks it.
constexpr std::array<int, NativeEffects::activeCount> kActiveIDs = makeActiveIDs();

// Orders the drawn scenes for the library. Each scene that is not a coaster comes in index order,
// followed at once by the coasters made from it. Coaster rows are never placed by their own index;
// they appear only through kCoasterSources, as firstCoaster + k. Example: 100 is placed, the scan
// finds it at k = 0 and adds firstCoaster + 0, then 101 follows with firstCoaster + 1. A scene
// with no coasters, such as 10, stands alone.
constexpr std::array<int, NativeEffects::activeCount> makeLibraryOrder() {
    std::array<int, NativeEffects::activeCount> result{};
    std::size_t next = 0;
    // Walks the drawn indices in ascending order, so the sources keep their table order in the
    // result.
    for (const int id : kActiveIDs) {
        // Skips the rows from firstCoaster on. Those are the coaster rows, and each one is placed
        // after its source instead.
        if (id >= NativeEffects::firstCoaster) {
            continue;
        }
        // As in makeActiveIDs, at() throws when more entries are placed than the activeCount
        // slots, and a throw during constant evaluation stops compilation.
        result.at(next++) = id;
        // Scans every source for each placed id. That costs drawn scenes times coasterCount
        // comparisons, which only ever runs at compile time. A source listed twice gets both of
        // its coasters, in k order.
        for (std::size_t k = 0; k < kCoasterSources.size(); ++k) {
            if (kCoasterSources[k] == id) {
                // The coaster for source slot k is row firstCoaster + k. The cast keeps the
                // addition in int, to match the array's element type.
                result.at(next++) = NativeEffects::firstCoaster + static_cast<int>(k);
            }
        }
    }
    // Returned by value into kLibraryOrder, at compile time.
    return result;
}

// Built at compile time; libraryOrder() hands out a span over it.
constexpr std::array<int, NativeEffects::activeCount> kLibraryOrder = makeLibraryOrder();

// Counts the retired rows so the assertion below can tie retiredCount to the table.
constexpr int countRetired() {
    int retired = 0;
    for (const NativeEffect& entry : kTable) {
        // isRetired looks only at the kind, so each retired row counts once.
        retired += entry.isRetired() ? 1 : 0;
    }
    return retired;
}
// Retiring a row, or bringing one back, without updating retiredCount fails the build here.
static_assert(countRetired() == NativeEffects::retiredCount);

// One redirect step must always land on a drawable scene.
constexpr bool replacementsAreActive() {
    // Checks only the rows that carry a replacement. Each target must be in the table and not
    // retired. Example: row 0 points at 20, Pulse Grid, a geometry scene, so it passes. Pointing a
    // row at 1, which is itself retired, would fail.
    for (const NativeEffect& entry : kTable) {
        // The order of the checks matters: inTable must pass before the target row is read from
        // kTable.
        if (entry.replacement &&
            (!inTable(*entry.replacement) ||
             kTable[static_cast<std::size_t>(*entry.replacement)].isRetired())) {
            // One bad redirect is enough to fail the assertion.
            return false;
        }
    }
    return true;
}
// Without this, resolved() could return an index whose row draws nothing.
static_assert(replacementsAreActive());
// Pins defaultScene to the LED Corridor row. If rows move or the constant changes, the build fails
// instead of the default quietly becoming another scene. Comparing string_views compares the text.
static_assert(kTable[NativeEffects::defaultScene].name == "LED Corridor");

// Each kind of entry carries exactly what drawing it takes, and every drawn entry a category.
constexpr bool rowFitsItsKind(const NativeEffect& row) {
    // drawn is false only for retired rows. The two equalities below state both directions at
    // once: a drawn row must have no replacement and a non-empty category, and a retired row must
    // have a replacement and an empty category. Example: E::retired sets kind retired and a
    // replacement but no category, so both tests are false and the checks go on.
    const bool drawn = row.kind != SceneKind::retired;
    if (drawn == row.replacement.has_value() || drawn == row.category.empty()) {
        return false;
    }
    // Only spatial rows may send the detail lane to haloCount, as row 28, Halo Engine, does. The
    // shader and geometry builders leave the lane at its default, so this catches a row whose
    // field was set by hand.
    if (row.detailLane != DetailLane::liquidDetail && row.kind != SceneKind::spatial) {
        return false;
    }
    // Each kind needs its own fields. The checks above have already settled the replacement and
    // the category.
    switch (row.kind) {
        case SceneKind::shader:
            // A shader scene needs its fragment function, and a file that kShaderFiles lists.
            return row.shader && row.file && shaderFileNamed(*row.file).has_value();
        case SceneKind::spatial:
            // A spatial scene names its function in the spatial shader and names no file.
            return row.shader && !row.file;
        case SceneKind::geometry:
        case SceneKind::retired:
            // Geometry rows are drawn from procedural meshes and retired rows draw nothing, so
            // neither may name a function or a file.
            return !row.shader && !row.file;
    }
    // Reached only for a kind outside the enumerators, which never fits.
    return false;
}

// One bad row anywhere fails the assertion below, but the failure does not say which row. Calling
// rowFitsItsKind on single rows in a constant expression narrows it down.
constexpr bool everyRowFitsItsKind() {
    // std::all_of is constexpr from C++20 on, so this runs entirely at compile time.
    return std::all_of(kTable.begin(), kTable.end(), rowFitsItsKind);
}
// Checked against the filled-in kTable, so a shader row whose file is unknown or gave no category
// fails here.
static_assert(everyRowFitsItsKind());

// Counts the rows of one kind. The assertions below compare these counts with the constants that
// size the index arrays.
constexpr int countKind(SceneKind kind) {
    // The cast narrows the iterator difference to int, which is safe because it can be no larger
    // than count.
    return static_cast<int>(std::count_if(
        kTable.begin(), kTable.end(), [kind](const NativeEffect& e) { return e.kind == kind; }));
}
// spatialCount sizes kSpatialScenes. If it disagreed with the table, indicesOfKind would either
// overflow at compile time or leave trailing zero slots, so this equality keeps the list exact.
static_assert(countKind(SceneKind::spatial) == NativeEffects::spatialCount);
// Keeps geometryCount, and with it the size of kGeometryScenes, in step with the geometry rows.
static_assert(countKind(SceneKind::geometry) == NativeEffects::geometryCount);
// Ties activeCount to the table: the drawn kinds must add up to it. activeCount also sizes
// kActiveIDs, kLibraryOrder and kTimelineOrder.
static_assert(countKind(SceneKind::shader) + countKind(SceneKind::spatial) +
                  countKind(SceneKind::geometry) ==
              NativeEffects::activeCount);

// The procedural geometry builds its meshes by scene index: its scenes are the geometry rows.
constexpr bool geometryRowsAreTheBuildersScenes() {
    // Checks, index by index, that a row is a geometry scene exactly when it falls in
    // OriginalGeometry's block [firstScene, firstScene + sceneCount). So the geometry rows must
    // form one unbroken run that matches that block; in this table they are rows 15 to 21. Adding
    // a geometry row elsewhere, or changing one of those to another kind, fails the build.
    for (int i = 0; i < NativeEffects::count; ++i) {
        // The block's bounds come from OriginalGeometry, so changing the table here and the
        // builder's constants must go together.
        const bool built = i >= OriginalGeometry::firstScene &&
                           i < OriginalGeometry::firstScene + OriginalGeometry::sceneCount;
        if (built != (kTable[static_cast<std::size_t>(i)].kind == SceneKind::geometry)) {
            // The first mismatch in either direction fails: a geometry row the builder doesn't
            // make, or a built index that holds another kind.
            return false;
        }
    }
    return true;
}
// Keeps the geometry rows and the procedural builder's scene indices in agreement.
static_assert(geometryRowsAreTheBuildersScenes());

// Lists the indices of every row of one kind in ascending order, in an array whose size Count the
// caller gives. The countKind assertions above make Count equal the number of such rows, so every
// slot is filled, and at() turns one too many into a compile error.
template <SceneKind Kind, int Count>
constexpr std::array<int, Count> indicesOfKind() {
    std::array<int, Count> result{};
    std::size_t next = 0;
    for (int i = 0; i < NativeEffects::count; ++i) {
        if (kTable[static_cast<std::size_t>(i)].kind == Kind) {
            result.at(next++) = i;
        }
    }
    return result;
}

// The spatial rows: 10, 12, and 22 through 29.
constexpr auto kSpatialScenes = indicesOfKind<SceneKind::spatial, NativeEffects::spatialCount>();
// The geometry rows, 15 through 21, which also form OriginalGeometry's block.
constexpr auto kGeometryScenes = indicesOfKind<SceneKind::geometry, NativeEffects::geometryCount>();

}  // namespace

// Returns the whole finished table, indexed by scene. The span has a static extent of count and
// points into constant storage, so it stays valid for the program's life. Retired rows are
// included; callers skip them with isRetired or walk activeIDs instead.
std::span<const NativeEffect, NativeEffects::count> NativeEffects::all() {
    return kTable;
}

// Lists every row's name, retired rows included, in index order, so result[i] names scene i.
// Unlike most functions here, it allocates a fresh std::string for each row on every call.
std::vector<std::string> NativeEffects::names() {
    std::vector<std::string> result;
    // Reserves one slot per row, so the loop below does not reallocate.
    result.reserve(kTable.size());
    for (const NativeEffect& entry : kTable) {
        result.emplace_back(entry.name);
    }
    return result;
}

// Returns the row at index as a copy, or nullopt for an index outside the table. It does not
// follow a replacement: effect(3) returns the retired Velvet Passage row, not Tidal Glass, so call
// resolved() first to get the scene that is drawn.
std::optional<NativeEffect> NativeEffects::effect(int index) {
    if (!inTable(index)) {
        return std::nullopt;
    }
    return kTable[static_cast<std::size_t>(index)];
}

// The public form of resolvedIndex: one redirect step, with an index outside the table returned
// unchanged.
int NativeEffects::resolved(int index) {
    return resolvedIndex(index);
}

// False for any index outside the table, so an unknown index is not reported as retired; effect()
// returning nullopt tells that case apart.
bool NativeEffects::isRetired(int index) {
    return inTable(index) && kTable[static_cast<std::size_t>(index)].isRetired();
}

// Gives the library category of the scene an index stands for. A retired index takes its
// replacement's category, so 0 gives Pulse Grid's categoryGeometric. An index outside the table,
// whether below zero or past the end, falls into categoryOtherNative instead of failing.
std::string_view NativeEffects::category(int index) {
    // Resolve first, so that the empty category of a retired row is never returned.
    const int target = resolvedIndex(index);
    if (!inTable(target)) {
        return strings::categoryOtherNative;
    }
    return kTable[static_cast<std::size_t>(target)].category;
}

// Returns the drawn scenes in ascending index order, with coasters at their own indices.
std::span<const int> NativeEffects::activeIDs() {
    return kActiveIDs;
}

// Returns the drawn scenes with each coaster right after its source, as built by makeLibraryOrder.
std::span<const int> NativeEffects::libraryOrder() {
    return kLibraryOrder;
}

// Returns the hand-written timeline order unchanged.
std::span<const int> NativeEffects::timelineOrder() {
    return kTimelineOrder;
}

// Returns the shader file names in kShaderFiles order; the span points into constant storage.
std::span<const std::string_view> NativeEffects::shaderFiles() {
    return kShaderFileNames;
}

// Looks up a file's record by exact name; nullopt for a name the list lacks.
std::optional<NativeShaderFile> NativeEffects::shaderFile(std::string_view name) {
    return shaderFileNamed(name);
}

// Returns the spatial scene indices in ascending order.
std::span<const int> NativeEffects::spatialScenes() {
    return kSpatialScenes;
}

// Returns the geometry scene indices in ascending order, the same run as OriginalGeometry's block.
std::span<const int> NativeEffects::geometryScenes() {
    return kGeometryScenes;
}

// For coaster k, gives the index of its source scene; the coaster itself is row firstCoaster + k.
std::span<const int> NativeEffects::coasterSources() {
    return kCoasterSources;
}

// Returns every distinct icon name the table uses, retired rows included, in sorted order. The
// vector is built once, on the first call, as a function-local static whose initialisation C++
// makes thread-safe. Later calls return a span over the same storage. The views point at the
// table's literals, so the names themselves are never copied.
std::span<const std::string_view> NativeEffects::iconNames() {
    static const std::vector<std::string_view> icons = [] {
        std::vector<std::string_view> result;
        // Reserves one slot per row before any duplicates are removed.
        result.reserve(kTable.size());
        for (const NativeEffect& entry : kTable) {
            result.push_back(entry.icon);
        }
        // Sorting first is what lets std::unique drop every repeat, because unique removes only
        // adjacent duplicates. Example: "water.waves" appears on many rows, and after the sort
        // they sit together and collapse into one.
        std::sort(result.begin(), result.end());
        // unique moves the kept names to the front; erase then trims the leftover tail, which
        // would otherwise still be returned.
        result.erase(std::unique(result.begin(), result.end()), result.end());
        return result;
    }();
    return icons;
}

}  // namespace tess
