#pragma once

#include "renderer/ProjectMDrawing.h"
#include "renderer/projectm/ProjectMBridge.h"

namespace tess {

class PresetCatalogue;

// Where the projectM door of a renderer finds a scene's preset: its file and texture folders in
// the catalogue. The catalogue must outlive the lookup.
ProjectMBridge::PresetLookup presetLookup(const PresetCatalogue& catalogue);

// The projectM door of every renderer the application makes: presets of the catalogue of its one
// visualizer library, which must outlive every renderer.
ProjectMDrawingFactory presetDrawing(const PresetCatalogue& catalogue);

}  // namespace tess
