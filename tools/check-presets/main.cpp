// check-presets: loads every preset of the catalogue once, offscreen, through the same projectM
// bridge the application uses, and lists those that fail to load or stay black. The catalogue
// generator leaves the listed presets out.
//
//   check-presets [--catalog FILE] [--output FILE] [--size N] [--frames N] [--first N]
//                 [--count N] [--threshold N]

#include <QGuiApplication>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "PresetCheck.h"
#include "platform/Resources.h"

namespace {

struct Options {
    std::filesystem::path catalog;
    std::optional<std::filesystem::path> output;
    int size = 96;
    int frames = 90;
    std::size_t first = 0;
    std::size_t count = SIZE_MAX;
    int threshold = 10;
};

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    if (const auto found = tess::Resources::find("ProjectM/catalog.json")) {
        options.catalog = *found;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (flag == "--catalog") {
            options.catalog = value;
        } else if (flag == "--output") {
            options.output = value;
        } else if (flag == "--size") {
            options.size = std::clamp(std::stoi(value), 1, 4096);
        } else if (flag == "--frames") {
            options.frames = std::clamp(std::stoi(value), 1, 100000);
        } else if (flag == "--first") {
            options.first = std::stoul(value);
        } else if (flag == "--count") {
            options.count = std::stoul(value);
        } else if (flag == "--threshold") {
            options.threshold = std::clamp(std::stoi(value), 0, 255);
        } else {
            return std::nullopt;
        }
    }
    if (options.catalog.empty()) {
        return std::nullopt;
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const auto options = parse(argc, argv);
    if (!options) {
        std::cerr << "usage: check-presets [--catalog FILE] [--output FILE] [--size N] "
                     "[--frames N] [--first N] [--count N] [--threshold N]\n";
        return 2;
    }
    std::ifstream in(options->catalog);
    nlohmann::json catalog = nlohmann::json::parse(in, nullptr, false);
    if (!catalog.is_array()) {
        std::cerr << "not a preset catalogue: " << options->catalog << "\n";
        return 1;
    }
    const std::filesystem::path root = options->catalog.parent_path();
    std::vector<tess::PresetCheck::Entry> entries;
    for (const auto& item : catalog) {
        if (item.contains("id") && item.contains("path") && item["id"].is_string() &&
            item["path"].is_string()) {
            entries.push_back({item["id"].get<std::string>(), item["path"].get<std::string>()});
        }
    }
    const std::size_t first = std::min(options->first, entries.size());
    const std::size_t last = first + std::min(options->count, entries.size() - first);

    tess::PresetCheck check(
        {root / "Presets", root / "Textures", options->size, options->frames, options->threshold});
    if (const auto error = check.prepare()) {
        std::cerr << *error << "\n";
        return 1;
    }
    nlohmann::json failing = nlohmann::json::array();
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t i = first; i < last; ++i) {
        const auto result = check.run(entries[i]);
        if (result) {
            failing.push_back(
                {{"id", entries[i].id}, {"path", entries[i].path}, {"reason", *result}});
            std::cerr << "FAIL " << entries[i].id << ": " << *result << "\n";
        }
        if ((i - first + 1) % 50 == 0) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::cerr << (i - first + 1) << "/" << (last - first) << " checked, " << failing.size()
                      << " failing, " << seconds << " s\n";
        }
    }
    std::sort(failing.begin(), failing.end(),
              [](const nlohmann::json& a, const nlohmann::json& b) { return a["id"] < b["id"]; });
    const std::string text = failing.dump(2) + "\n";
    if (options->output) {
        std::ofstream out(*options->output, std::ios::trunc);
        out << text;
        if (!out) {
            std::cerr << "cannot write " << *options->output << "\n";
            return 1;
        }
    } else {
        std::cout << text;
    }
    std::cerr << (last - first) << " presets checked, " << failing.size() << " failing\n";
    return 0;
}
