#pragma once

#include <optional>

namespace tess {

// The motion speed and chaos a projectM preset is drawn with in the live canvas. Both set the
// preset's clock, and a preset whose clock runs backwards is loaded afresh from its mostly black
// first frame: a slider dragged over ten steps would restart it ten times. So a changed value
// reaches the preset only once it has settled (no change for kSettleSeconds); until then the
// preset goes on drawing with the values it has, and then restarts once with the new ones.
class PresetLookSettling {
public:
    static constexpr double kSettleSeconds = 0.25;

    struct Values {
        float speed = 0.0F;
        float chaos = 0.0F;
        bool operator==(const Values&) const = default;
    };

    // The values to draw with at `now` (seconds), for the values the look has.
    Values settled(Values wanted, double now);
    // Another kind of scene or another preset is drawn: the next preset starts with the values
    // as they are.
    void reset();
    // A changed value waits to settle: a later frame draws with other values than the last.
    bool pending() const { return pending_.has_value(); }

private:
    std::optional<Values> drawn_;
    std::optional<Values> pending_;
    double pendingSince_ = 0.0;
};

}  // namespace tess
