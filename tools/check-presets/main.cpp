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

#include <sys/wait.h>
#include <unistd.h>

#include "PresetCheck.h"
#include "platform/Resources.h"

namespace {

struct Options {
    std::filesystem::path catalogue;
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
        options.catalogue = *found;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (flag == "--catalog") {
            options.catalogue = value;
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
    if (options.catalogue.empty()) {
        return std::nullopt;
    }
    return options;
}

// Checks entries from `first` on in this process and reports each on `out`: "S <index>" before a
// preset, "R <index> <reason>" for a failure, "K <index>" for a pass.
int checkFrom(int argc, char** argv, const Options& options,
              const std::vector<tess::PresetCheck::Entry>& entries, std::size_t first,
              std::size_t last, FILE* out) {
    QGuiApplication app(argc, argv);
    const std::filesystem::path root = options.catalogue.parent_path();
    tess::PresetCheck check(
        {root / "Presets", root / "Textures", options.size, options.frames, options.threshold});
    if (const auto error = check.prepare()) {
        std::fprintf(out, "E %s\n", error->c_str());
        std::fflush(out);
        return 1;
    }
    for (std::size_t i = first; i < last; ++i) {
        std::fprintf(out, "S %zu\n", i);
        std::fflush(out);
        const auto result = check.run(entries[i]);
        if (result) {
            std::string reason = *result;
            std::replace(reason.begin(), reason.end(), '\n', ' ');
            std::fprintf(out, "R %zu %s\n", i, reason.c_str());
        } else {
            std::fprintf(out, "K %zu\n", i);
        }
        std::fflush(out);
    }
    return 0;
}

}  // namespace

// The checks run in a child process, so that a preset which crashes projectM is listed as
// failing and the run goes on with the next one in a fresh child.
int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        std::cerr << "usage: check-presets [--catalog FILE] [--output FILE] [--size N] "
                     "[--frames N] [--first N] [--count N] [--threshold N]\n";
        return 2;
    }
    std::ifstream in(options->catalogue);
    nlohmann::json catalogue = nlohmann::json::parse(in, nullptr, false);
    if (!catalogue.is_array()) {
        std::cerr << "not a preset catalogue: " << options->catalogue << "\n";
        return 1;
    }
    std::vector<tess::PresetCheck::Entry> entries;
    for (const auto& item : catalogue) {
        if (item.contains("id") && item.contains("path") && item["id"].is_string() &&
            item["path"].is_string()) {
            entries.push_back({item["id"].get<std::string>(), item["path"].get<std::string>()});
        }
    }
    const std::size_t first = std::min(options->first, entries.size());
    const std::size_t last = first + std::min(options->count, entries.size() - first);

    nlohmann::json failing = nlohmann::json::array();
    const auto fail = [&](std::size_t index, const std::string& reason) {
        failing.push_back(
            {{"id", entries[index].id}, {"path", entries[index].path}, {"reason", reason}});
        std::cerr << "FAIL " << entries[index].id << ": " << reason << "\n";
    };
    const auto started = std::chrono::steady_clock::now();
    std::size_t next = first;
    std::size_t checked = 0;
    while (next < last) {
        int channel[2];
        if (pipe(channel) != 0) {
            std::perror("pipe");
            return 1;
        }
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        if (child == 0) {
            close(channel[0]);
            FILE* out = fdopen(channel[1], "w");
            _exit(checkFrom(argc, argv, *options, entries, next, last, out));
        }
        close(channel[1]);
        FILE* reports = fdopen(channel[0], "r");
        // The preset the child has started and not yet reported on. A flag and an index rather
        // than an optional: GCC 12 cannot follow an optional's engaged flag across the read loop.
        bool inside = false;
        std::size_t running = 0;
        char line[4096];
        while (std::fgets(line, sizeof line, reports) != nullptr) {
            std::string text(line);
            if (!text.empty() && text.back() == '\n') {
                text.pop_back();
            }
            if (text.rfind("E ", 0) == 0) {
                std::cerr << text.substr(2) << "\n";
                return 1;
            }
            std::size_t consumed = 0;
            const std::size_t index = std::stoul(text.substr(2), &consumed);
            if (text[0] == 'S') {
                inside = true;
                running = index;
                continue;
            }
            inside = false;
            next = index + 1;
            ++checked;
            if (text[0] == 'R') {
                fail(index, text.substr(2 + consumed + 1));
            }
            if (checked % 50 == 0) {
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                        .count();
                std::cerr << checked << "/" << (last - first) << " checked, " << failing.size()
                          << " failing, " << seconds << " s\n";
            }
        }
        std::fclose(reports);
        int status = 0;
        waitpid(child, &status, 0);
        if (inside) {
            // The child died inside this preset.
            fail(running, "crashes projectM");
            ++checked;
            next = running + 1;
        } else if (next < last) {
            std::cerr << "checker stopped without a result\n";
            return 1;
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
    std::cerr << checked << " presets checked, " << failing.size() << " failing\n";
    return 0;
}
