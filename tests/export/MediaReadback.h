#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What the export tests read back from the files the export writes: ffprobe's view of them, the
// order of their top-level MP4 boxes, and their decoded pictures and sound.
namespace tess::testing {

// `ffprobe -show_format -show_streams` as JSON; null when ffprobe fails.
nlohmann::json probe(const std::filesystem::path& file);
// The first stream of a kind ("video", "audio") in a probe; null when there is none.
nlohmann::json streamOf(const nlohmann::json& probed, const std::string& kind);
int streamCount(const nlohmann::json& probed, const std::string& kind);

struct PacketTiming {
    double pts = 0.0;
    double duration = 0.0;
    bool key = false;
};
// The packets of the first stream of a kind, in presentation order.
std::vector<PacketTiming> packets(const std::filesystem::path& file, const std::string& kind);
// MD5 of every packet of the first stream of a kind, in file order.
std::vector<std::string> packetHashes(const std::filesystem::path& file, const std::string& kind);

// The four-character types of the file's top-level boxes, in file order.
std::vector<std::string> topLevelBoxes(const std::filesystem::path& file);

// The mean of each plane of one decoded picture (Y, Cb, Cr in video levels).
struct PlaneMeans {
    double y = 0.0;
    double cb = 0.0;
    double cr = 0.0;
    // Mean luma of the top and bottom quarter of the picture.
    double topY = 0.0;
    double bottomY = 0.0;
};
// Every picture of the first video stream, decoded, in presentation order.
std::vector<PlaneMeans> decodedPictures(const std::filesystem::path& file);

// The first audio stream decoded to interleaved float at its own rate and channel count.
struct DecodedSound {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;
};
DecodedSound decodedSound(const std::filesystem::path& file);

}  // namespace tess::testing
