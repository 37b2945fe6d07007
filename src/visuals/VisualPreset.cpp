/*
 * Builds, checks and converts the visualizer look: defaults picks a starting look from the scene
 * index, randomized draws every field from fixed ranges through a caller's RandomSource in a fixed
 * order, and the JSON pair writes widened floats and reads each key through small helpers that
 * turn a missing or wrongly typed value into a DocumentFieldError naming the field in plain words.
 * Reading fills a scratch look and assigns it only after every key has passed, so a failed read
 * leaves the target untouched; decodeVisualPreset wraps that read for callers that want no
 * exception.
 */
#include "visuals/VisualPreset.h"

#include "platform/DocumentFieldError.h"
#include "platform/JsonWriter.h"
#include "visuals/NativeEffects.h"
#include "visuals/SceneId.h"
#include "visuals/VisualsStrings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tess {
namespace {

constexpr float kPi = 3.1415925f;

// Draws a float from lo...hi with both ends reachable: 2^24 + 1 equally likely steps.
float drawFloat(RandomSource& random, float lo, float hi) {
    constexpr std::uint64_t steps = std::uint64_t{1} << 24;
    // The k == steps branch returns hi directly instead of computing it through the scale; every
    // other k gives a fraction below 1, so a 0...1 range steps by 2^-24.
    const std::uint64_t k = random.uniform(steps);
    if (k == steps) {
        return hi;
    }
    const float value = lo + (static_cast<float>(k) / static_cast<float>(steps)) * (hi - lo);
    // Float rounding near the top must not step past the range.
    return std::min(value, hi);
}

int drawInt(RandomSource& random, int lo, int hi) {
    // The result is lo plus the draw for the span hi - lo; the calls below pass 0 and 4 for the
    // palette and 2 and 12 for the halo count.
    return lo + static_cast<int>(random.uniform(static_cast<std::uint64_t>(hi - lo)));
}

// The double whose shortest text is the float's own, so 1.15f is stored as 1.15 and still reads
// back as exactly 1.15f.
double widen(float value) {
    return JsonWriter::widenFloat(value);
}

// The look field `key` in plain words.
std::string fieldWords(std::string_view key) {
    for (const auto& name : visuals_strings::kLookFieldNames) {
        if (name.key == key) {
            return std::string(name.words);
        }
    }
    // Fallback for a key absent from the table: the key itself in curly quotes after the look's
    // possessive.
    return "the look\u2019s \u201C" + std::string(key) + "\u201D";
}

[[noreturn]] void typeError(std::string_view key, std::string_view expected) {
    throw DocumentFieldError::wrongKind(fieldWords(key), std::string(expected));
}

const nlohmann::json* member(const nlohmann::json& json, const char* key, bool required) {
    const auto it = json.find(key);
    // Optional keys treat null like absence; a required key that is null is returned as is and
    // then fails the caller's type check, so it is reported as the wrong kind rather than as
    // missing.
    if (it == json.end() || (!required && it->is_null())) {
        if (required) {
            throw DocumentFieldError::missing(fieldWords(key));
        }
        return nullptr;
    }
    return &*it;
}

float readFloat(const nlohmann::json& json, const char* key, bool required, float fallback) {
    const nlohmann::json* value = member(json, key, required);
    if (!value) {
        return fallback;
    }
    if (!value->is_number()) {
        typeError(key, visuals_strings::kANumber);
    }
    const double number = value->get<double>();
    // A finite double beyond float's largest magnitude, such as 1e39, would turn into infinity on
    // the cast, so it is rejected here.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        typeError(key, visuals_strings::kANumberInRange);
    }
    return static_cast<float>(number);
}

int readInt(const nlohmann::json& json, const char* key, bool required, int fallback) {
    const nlohmann::json* value = member(json, key, required);
    if (!value) {
        return fallback;
    }
    if (value->is_number_integer()) {  // signed and unsigned alike
        if (value->is_number_unsigned()) {
            const auto number = value->get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                typeError(key, visuals_strings::kAWholeNumberInRange);
            }
            return static_cast<int>(number);
        }
        const auto number = value->get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            typeError(key, visuals_strings::kAWholeNumberInRange);
        }
        return static_cast<int>(number);
    }
    // A float with no fractional part counts as a whole number, so 3.0 reads as 3; 3.5, or a float
    // beyond int range, falls through to the plain whole-number error.
    if (value->is_number_float()) {
        const double number = value->get<double>();
        if (std::trunc(number) == number && number >= std::numeric_limits<int>::min() &&
            number <= std::numeric_limits<int>::max()) {
            return static_cast<int>(number);
        }
    }
    typeError(key, visuals_strings::kAWholeNumber);
}

bool readBool(const nlohmann::json& json, const char* key) {
    const nlohmann::json* value = member(json, key, true);
    if (!value->is_boolean()) {
        typeError(key, visuals_strings::kTrueOrFalse);
    }
    return value->get<bool>();
}

}  // namespace

VisualPreset VisualPreset::defaults(int scene) {
    // Every preset scene gets the same look: the field defaults with chaos 1 and zoom speed 0.
    if (SceneId(scene).isPreset()) {
        VisualPreset look;
        look.chaos = 1.0f;
        look.zoomSpeed = 0.0f;
        return look;
    }
    const std::optional<NativeEffect> entry = NativeEffects::effect(scene);
    // No catalogue entry, as for a negative index, gives the plain field defaults.
    if (!entry) {
        return VisualPreset{};
    }
    const NativeEffect::Look& own = entry->look;
    VisualPreset look;
    look.speed = own.speed;
    look.brightness = own.brightness;
    look.particleSize = own.size;
    look.palette = own.palette;
    look.fog = own.fog;
    look.zoom = own.zoom;
    look.chaos = own.chaos;
    look.liquidDetail = own.detail;
    look.zoomSpeed = own.zoomSpeed;
    return look;
}

VisualPreset VisualPreset::randomized(bool strobeEnabled, RandomSource& random) {
    VisualPreset look;
    // The order of the draws is part of the behaviour: a replayed source gives the same look.
    look.speed = drawFloat(random, 0.6f, 2.1f);
    look.brightness = drawFloat(random, 0.85f, 1.5f);
    look.particleSize = drawFloat(random, 0.8f, 2.4f);
    look.palette = drawInt(random, 0, 4);
    look.fog = drawFloat(random, 0.08f, 0.6f);
    look.rotation = drawFloat(random, -kPi, kPi);
    look.zoom = drawFloat(random, 0.75f, 1.4f);
    look.motionBlur = drawFloat(random, 0.0f, 0.25f);
    look.strobeSensitivity = drawFloat(random, 0.6f, 2.4f);
    look.strobeStrength = drawFloat(random, 0.35f, 1.0f);
    look.chaos = drawFloat(random, 0.35f, 1.0f);
    look.liquidDetail = drawFloat(random, 0.3f, 1.0f);
    look.zoomSpeed = drawFloat(random, 0.5f, 2.5f);
    look.haloCount = drawInt(random, 2, 12);
    look.strobeEnabled = strobeEnabled;
    return look;
}

VisualPreset VisualPreset::randomizedFor(int scene, bool strobeEnabled, RandomSource& random) {
    // Drawing the whole look first, whatever the scene, keeps the random sequence the same for
    // every scene; only zoom speed is overridden afterwards.
    VisualPreset look = randomized(strobeEnabled, random);
    const std::optional<NativeEffect> entry = NativeEffects::effect(scene);
    if (entry && entry->look.zoomSpeed == 0.0f) {
        look.zoomSpeed = 0.0f;
    }
    return look;
}

VisualPreset VisualPreset::randomized(bool strobeEnabled) {
    SystemRandomSource random;
    return randomized(strobeEnabled, random);
}

bool VisualPreset::isEncodable() const {
    for (const float value : {speed, brightness, particleSize, fog, rotation, zoom, motionBlur,
                              strobeSensitivity, strobeStrength, chaos, liquidDetail, zoomSpeed}) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

bool VisualPreset::isValid() const {
    // Only palette, chaos, detail, zoom speed and halo count are bounded; speed, brightness, size,
    // fog, rotation, zoom, blur and the two strobe values need only be finite.
    return isEncodable() && palette >= 0 && palette <= 4 && chaos >= 0.0f && chaos <= 1.0f &&
           liquidDetail >= 0.0f && liquidDetail <= 1.0f && zoomSpeed >= 0.0f && zoomSpeed <= 3.0f &&
           haloCount >= 1 && haloCount <= 12;
}

void to_json(nlohmann::json& json, const VisualPreset& look) {
    // Checked before anything is assigned, so a NaN or infinite field leaves json unchanged.
    if (!look.isEncodable()) {
        throw std::invalid_argument("a look with a value that is not a finite number");
    }
    json = nlohmann::json{
        {"speed", widen(look.speed)},
        {"brightness", widen(look.brightness)},
        {"particleSize", widen(look.particleSize)},
        {"palette", look.palette},
        {"fog", widen(look.fog)},
        {"rotation", widen(look.rotation)},
        {"zoom", widen(look.zoom)},
        {"motionBlur", widen(look.motionBlur)},
        {"strobeEnabled", look.strobeEnabled},
        {"strobeSensitivity", widen(look.strobeSensitivity)},
        {"strobeStrength", widen(look.strobeStrength)},
        {"chaos", widen(look.chaos)},
        {"liquidDetail", widen(look.liquidDetail)},
        {"zoomSpeed", widen(look.zoomSpeed)},
        {"haloCount", look.haloCount},
    };
}

void from_json(const nlohmann::json& json, VisualPreset& look) {
    if (!json.is_object()) {
        throw DocumentFieldError::sentence(std::string(visuals_strings::kLookNotObject));
    }
    // A default-constructed look supplies the fallbacks for the four optional keys, keeping them
    // in step with the struct's initializers.
    const VisualPreset defaults;
    VisualPreset read;
    // Keys are read in this order, so when several are bad the first one here is the one reported;
    // the 0 fallbacks go unused because these keys are required.
    read.speed = readFloat(json, "speed", true, 0);
    read.brightness = readFloat(json, "brightness", true, 0);
    read.particleSize = readFloat(json, "particleSize", true, 0);
    read.palette = readInt(json, "palette", true, 0);
    read.fog = readFloat(json, "fog", true, 0);
    read.rotation = readFloat(json, "rotation", true, 0);
    read.zoom = readFloat(json, "zoom", true, 0);
    read.motionBlur = readFloat(json, "motionBlur", true, 0);
    read.strobeEnabled = readBool(json, "strobeEnabled");
    read.strobeSensitivity = readFloat(json, "strobeSensitivity", true, 0);
    read.strobeStrength = readFloat(json, "strobeStrength", true, 0);
    read.chaos = readFloat(json, "chaos", false, defaults.chaos);
    read.liquidDetail = readFloat(json, "liquidDetail", false, defaults.liquidDetail);
    read.zoomSpeed = readFloat(json, "zoomSpeed", false, defaults.zoomSpeed);
    read.haloCount = readInt(json, "haloCount", false, defaults.haloCount);
    look = read;
}

std::optional<VisualPreset> decodeVisualPreset(const nlohmann::json& json, std::string* error) {
    try {
        return json.get<VisualPreset>();
    } catch (const nlohmann::json::exception& failure) {
        if (error) {
            *error = failure.what();
        }
        return std::nullopt;
    }
}

}  // namespace tess
