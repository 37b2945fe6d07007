#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../library/LibraryFixture.h"
#include "library/ProjectMPresets.h"
#include "platform/SettingsStore.h"
#include "studio/StudioStore.h"
#include "visuals/NativeEffects.h"
#include "visuals/RenderState.h"

namespace tess::testing {

// The first scene index after the native ones: the presets a, b, d follow in that order, then
// the imported x (see writeMigrationFixture).
constexpr int kFirstPreset = NativeEffects::count;

// A library over the migration fixture's catalogue, an in-memory settings store, a seeded random
// source and live render parameters, from which each test builds its store.
class StudioHarness {
public:
    StudioHarness() : settings_(SettingsStore::inMemory()), random_(7) {
        writeMigrationFixture(fixture_);
    }

    SettingsStore& settings() { return *settings_; }
    SystemRandomSource& random() { return random_; }
    RenderState& render() { return render_; }

    ProjectMPresets& library() {
        if (!library_) {
            auto options = fixture_.options(*settings_);
            options.random = &random_;
            library_ = std::make_unique<ProjectMPresets>(options);
        }
        return *library_;
    }

    // A new library over the same files and settings, as at the next start.
    void rebuildLibrary() {
        library_.reset();
        library();
    }

    std::unique_ptr<StudioStore> makeStore() {
        return std::make_unique<StudioStore>(*settings_, library(), &random_);
    }

    // Limits the pool to one category of the catalogue ("Glow": presets a and b), or to a
    // category nothing belongs to.
    void limitPool(const std::string& category) {
        VisualizerPool pool;
        pool.enabled = true;
        pool.category = category;
        library().setPool(pool);
    }

    // The raw bytes under a settings key, as text; empty when absent.
    std::string stored(const std::string& key) const {
        const auto bytes = settings_->bytesValue(key);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
    void storeText(const std::string& key, const std::string& text) {
        settings_->setBytes(key, std::string_view(text));
    }

private:
    CatalogueFixture fixture_;
    std::unique_ptr<SettingsStore> settings_;
    SystemRandomSource random_;
    std::unique_ptr<ProjectMPresets> library_;
    RenderState render_;
};

inline VisualPreset lookWithPalette(int palette, float chaos = 0.5f) {
    VisualPreset look;
    look.palette = palette;
    look.chaos = chaos;
    return look;
}

// Sections from consecutive boundaries, all showing `scene`, with explicit bars.
inline std::vector<StudioSegment> sectionsAt(const std::vector<double>& boundaries, int scene,
                                             std::optional<std::int64_t> bars = 4) {
    std::vector<StudioSegment> segments;
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        segments.push_back({boundaries[i], boundaries[i + 1], scene, bars});
    }
    return segments;
}

// Evenly spaced bar lines from 0 to `end`, `count` bars.
inline std::vector<double> barLines(std::size_t count, double barSeconds) {
    std::vector<double> lines;
    for (std::size_t i = 0; i <= count; ++i) {
        lines.push_back(double(i) * barSeconds);
    }
    return lines;
}

}  // namespace tess::testing
