// NativeCommon: the prelude of every native shader file (and of SpatialVisuals). It is compiled
// in front of the file's own text; the file's line numbers restart at 1 after it. Expansion
// files get NativeExpansionCommon in front of this text, which only changes the audio lanes.
//
// A scene is one function `vec4 <stem>Fragment(vec2 fragCoord)`: fragCoord is the pixel
// position with its origin at the bottom left (y up). It reads only the uniform block below; a
// frame is a pure function of the block. Use the kit:
//
//   coordinates  sceneCoord(fragCoord)        centred, aspect-correct, rotated, zoomed (y up)
//                rot2(a)                      2D rotation matrix
//   look         brightness() sizeScale() fogAmount() zoomLevel() rollAngle() detail()
//                zoomSpeed() response()
//   palette      palette(t)                   5-stop gradient, mirrored, repeating every 2
//                paletteStop(i)               one stop, 0…4
//   time         phase()                      speed-scaled clock (continuous)
//                travel()                     distance flown forward (travelling scenes)
//                beatClock()                  music clock: surges with the beat, 0 at rest
//                wrapPhase(x, period)         x modulo period, for long sessions
//   audio        audioPulse() audioSwell() audioMomentum() audioBass() audioLowMid()
//                audioHighMid() audioTreble()   all 0…1 and already × music response
//   noise        hash11 hash12 hash22 hash13 noise2 noise3 fbm2 fbm3
//                noise2Loop fbm2Loop cellular2   (repeating after a whole number of cells)
//   distances    sdSphere sdBox sdTorus sdCappedCylinder smin opRepeat
//                RAYMARCH(map, ro, rd, steps, far, t, hit)   bounded sphere tracing
//   tunnels      tunnelCoord(p, travel)       (angle 0…1, depth) of a round tunnel
//                tunnelCoordPoly(p, n, travel) the same for an n-sided tunnel
//   depth        applyFog(colour, depth, fogColour)
//   scenes       kick()                       the bass as a 0…1 punch
//                lookAtRay(p, ro, target, focal)  camera ray towards a target
//                glowFalloff(d, width)        soft glow around a distance
//                sdSegment2(p, a, b)          distance to a 2D segment
//                slopeOf(h, s)                gradient of h over s, from pixel derivatives
//                incandescent(colour, heat)   a colour pushed towards white
//   coaster      coasterPath(z)               centre line of a roller-coaster ride
//                coasterCamera(p, travel, out ro, out rd)  camera riding that path
//   rides        Ride straightRide(p, distance, period) coasterRide(p, distance, period)
//                rideLocal(ride, pos) surgingTravel(surge) passageAngle(q) polygonRadius(q, n)
//                wrappedRate(x)               fwidth of a coordinate that wraps 1 → 0
//                RIDE_TRACE(map, ride, inner, slope, steps, far, t, hit)   passage wall search
//                RIDE_MARCH(map, ride, steps, far, t, hit)   sphere tracing in passage coordinates
//   finish       finish(colour, fragCoord)    brightness, gentle tone map, dither; alpha 1
//
// Music: every audio accessor, beatClock() and the music part of travel() are 0 when the
// user turns the music response to 0, so scenes built on them keep animating calmly by phase.
//
// The vertex stage is the covering triangle of Strobe's whiteFlashVertex.

#ifdef FRAGMENT_STAGE

layout(std140) uniform NativeBlock {
    vec2 uResolution;  // target size in pixels
    float uPhase;      // native: phase; spatial: animation time
    int uScene;        // scene index
    vec4 uAudio;       // audio lanes × response (see the audio accessors)
    vec4 uLook0;       // brightness, size, fog, zoom
    vec4 uLook1;       // rotation, response, detail lane (detail or halo count), zoom speed
    vec4 uPalette[5];  // rgb + 1
    vec4 uLevels;      // band envelopes × response (zero for spatial scenes)
    vec4 uMotion;      // travel, beat clock, phase, momentum × response (zero for spatial)
};

// ---- audio accessors ----
// Unless a prelude in front chose other lanes, uAudio is the first-generation
// [swell, 2·momentum, bass level, treble level]. It carries no beat pulse; the bass envelope is
// the kick.
#ifndef NATIVE_LANE_PULSE
#define NATIVE_LANE_PULSE uAudio.z
#define NATIVE_LANE_SWELL uAudio.x
#define NATIVE_LANE_BASS uAudio.z
#endif
float audioPulse() { return NATIVE_LANE_PULSE; }
float audioSwell() { return NATIVE_LANE_SWELL; }
float audioMomentum() { return 0.5 * uAudio.y; }
float audioBass() { return NATIVE_LANE_BASS; }
float audioTreble() { return uAudio.w; }
float audioLowMid() { return uLevels.y; }
float audioHighMid() { return uLevels.z; }
// ---- end of audio accessors ----

// ---- kit ----
const float PI = 3.14159265358979;
const float TAU = 6.28318530717959;

float brightness() { return uLook0.x; }
float sizeScale() { return max(uLook0.y, 0.05); }
float fogAmount() { return clamp(uLook0.z, 0.0, 1.0); }
float zoomLevel() { return max(uLook0.w, 0.05); }
float rollAngle() { return uLook1.x; }
float response() { return uLook1.y; }
float detail() { return uLook1.z; }
float zoomSpeed() { return clamp(uLook1.w, 0.0, 3.0); }

float phase() { return uPhase; }
float travel() { return uMotion.x; }
float beatClock() { return uMotion.y; }
float wrapPhase(float x, float period) { return mod(x, period); }

mat2 rot2(float a) {
    float c = cos(a);
    float s = sin(a);
    return mat2(c, s, -s, c);
}

vec2 sceneCoord(vec2 fragCoord) {
    vec2 p = (fragCoord - 0.5 * uResolution) / max(uResolution.y, 1.0);
    p = rot2(rollAngle()) * p;
    return p / zoomLevel();
}

vec3 paletteStop(int i) { return uPalette[clamp(i, 0, 4)].rgb; }

vec3 palette(float t) {
    float x = mod(t, 2.0);
    x = x > 1.0 ? 2.0 - x : x;
    float f = x * 4.0;
    int i = int(min(floor(f), 3.0));
    return mix(uPalette[i].rgb, uPalette[i + 1].rgb, smoothstep(0.0, 1.0, f - float(i)));
}

float hash11(float p) {
    p = fract(p * 0.1031);
    p *= p + 33.33;
    p *= p + p;
    return fract(p);
}
float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
vec2 hash22(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.xx + p3.yz) * p3.zy);
}
float hash13(vec3 p3) {
    p3 = fract(p3 * 0.1031);
    p3 += dot(p3, p3.zyx + 31.32);
    return fract((p3.x + p3.y) * p3.z);
}
float noise2(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash12(i);
    float b = hash12(i + vec2(1.0, 0.0));
    float c = hash12(i + vec2(0.0, 1.0));
    float d = hash12(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}
float noise3(vec3 p) {
    vec3 i = floor(p);
    vec3 f = fract(p);
    vec3 u = f * f * (3.0 - 2.0 * f);
    float n000 = hash13(i);
    float n100 = hash13(i + vec3(1, 0, 0));
    float n010 = hash13(i + vec3(0, 1, 0));
    float n110 = hash13(i + vec3(1, 1, 0));
    float n001 = hash13(i + vec3(0, 0, 1));
    float n101 = hash13(i + vec3(1, 0, 1));
    float n011 = hash13(i + vec3(0, 1, 1));
    float n111 = hash13(i + vec3(1, 1, 1));
    return mix(mix(mix(n000, n100, u.x), mix(n010, n110, u.x), u.y),
               mix(mix(n001, n101, u.x), mix(n011, n111, u.x), u.y), u.z);
}
float fbm2(vec2 p) {
    float sum = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < 5; ++i) {
        sum += amplitude * noise2(p);
        p = rot2(0.6) * p * 2.03 + 17.0;
        amplitude *= 0.5;
    }
    return sum;
}
float fbm3(vec3 p) {
    float sum = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < 4; ++i) {
        sum += amplitude * noise3(p);
        p = p * 2.02 + 11.0;
        amplitude *= 0.5;
    }
    return sum;
}

// Noise whose lattice repeats after `period` cells (whole numbers) in x and y, for textures that
// must wrap seamlessly, such as those along a passage whose distance wraps.
float noise2Loop(vec2 p, vec2 period) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash12(mod(i, period));
    float b = hash12(mod(i + vec2(1.0, 0.0), period));
    float c = hash12(mod(i + vec2(0.0, 1.0), period));
    float d = hash12(mod(i + vec2(1.0, 1.0), period));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}
float fbm2Loop(vec2 p, vec2 period) {
    float sum = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < 4; ++i) {
        sum += amplitude * noise2Loop(p, period);
        p = p * 2.0 + vec2(5.0, 3.0);
        period *= 2.0;
        amplitude *= 0.5;
    }
    return sum;
}
// Cellular noise over unit cells whose pattern repeats after `period` cells: x is the distance to
// the nearest feature point, y the distance from it to the next nearest (small near a cell
// border), z a hash of the nearest cell.
vec3 cellular2(vec2 p, vec2 period) {
    vec2 base = floor(p);
    vec2 f = fract(p);
    float d1 = 8.0;
    float d2 = 8.0;
    vec2 nearest = base;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            vec2 g = vec2(float(i), float(j));
            vec2 r = g + hash22(mod(base + g, period)) - f;
            float d = dot(r, r);
            if (d < d1) {
                d2 = d1;
                d1 = d;
                nearest = base + g;
            } else if (d < d2) {
                d2 = d;
            }
        }
    }
    return vec3(sqrt(d1), sqrt(d2) - sqrt(d1), hash12(mod(nearest, period) + 0.37));
}

float sdSphere(vec3 p, float r) { return length(p) - r; }
float sdBox(vec3 p, vec3 b) {
    vec3 q = abs(p) - b;
    return length(max(q, 0.0)) + min(max(q.x, max(q.y, q.z)), 0.0);
}
float sdTorus(vec3 p, vec2 t) { return length(vec2(length(p.xz) - t.x, p.y)) - t.y; }
float sdCappedCylinder(vec3 p, float r, float h) {
    vec2 d = abs(vec2(length(p.xz), p.y)) - vec2(r, h);
    return min(max(d.x, d.y), 0.0) + length(max(d, 0.0));
}
float smin(float a, float b, float k) {
    float h = clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
    return mix(b, a, h) - k * h * (1.0 - h);
}
vec3 opRepeat(vec3 p, vec3 period) { return mod(p + 0.5 * period, period) - 0.5 * period; }

// Sphere tracing of `map` (a float function of vec3) with a step and distance budget.
#define RAYMARCH(map, ro, rd, steps, far, t, hit)        \
    {                                                    \
        hit = false;                                     \
        for (int i_ = 0; i_ < (steps); ++i_) {           \
            float d_ = map((ro) + (rd) * t);             \
            if (d_ < 0.001 * t) {                        \
                hit = true;                              \
                break;                                   \
            }                                            \
            t += d_;                                     \
            if (t > (far)) {                             \
                break;                                   \
            }                                            \
        }                                                \
    }

vec2 tunnelCoord(vec2 p, float travelDistance) {
    float r = max(length(p), 1e-3);
    return vec2(atan(p.y, p.x) / TAU + 0.5, 1.0 / r + travelDistance);
}
vec2 tunnelCoordPoly(vec2 p, float sides, float travelDistance) {
    float a = atan(p.y, p.x);
    float sector = TAU / sides;
    float local = mod(a + 0.5 * sector, sector) - 0.5 * sector;
    float r = max(length(p) * cos(local) / cos(0.5 * sector), 1e-3);
    return vec2(a / TAU + 0.5, 1.0 / r + travelDistance);
}

vec3 applyFog(vec3 colour, float depth, vec3 fogColour) {
    float k = 1.0 - exp(-max(depth, 0.0) * (0.02 + 0.35 * fogAmount()));
    return mix(colour, fogColour, k);
}

// ---- scene helpers ----
// The kick as a 0…1 punch: the bass level, opened up so that an ordinary beat reads clearly.
float kick() { return smoothstep(0.03, 0.42, audioPulse()); }

// A camera at ro looking at target (up is +y); p is a sceneCoord, focal the lens length.
vec3 lookAtRay(vec2 p, vec3 ro, vec3 target, float focal) {
    vec3 f = normalize(target - ro);
    vec3 r = normalize(cross(vec3(0.0, 1.0, 0.0), f));
    vec3 u = cross(f, r);
    return normalize(f * focal + r * p.x + u * p.y);
}

// A soft glow around a distance d: 1 at the centre, a long Lorentzian tail beyond `width`.
float glowFalloff(float d, float width) { return width * width / (d * d + width * width); }

float sdSegment2(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a;
    vec2 ba = b - a;
    return length(pa - ba * clamp(dot(pa, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0));
}

// The gradient of a value h with respect to the coordinates s it was computed from, found from
// the change across neighbouring pixels (any roll of the view included). Cheap shading for
// height fields; call it in uniform control flow.
vec2 slopeOf(float h, vec2 s) {
    mat2 jacobian = mat2(dFdx(s), dFdy(s));  // columns: change of s per pixel in x and in y
    float det = determinant(jacobian);
    if (abs(det) < 1e-12) {
        return vec2(0.0);
    }
    return inverse(transpose(jacobian)) * vec2(dFdx(h), dFdy(h));
}

// A palette colour pushed towards white by `heat` (0…1): hot cores, lit highlights.
vec3 incandescent(vec3 colour, float heat) { return mix(colour, vec3(1.0), clamp(heat, 0.0, 1.0)); }
// ---- end of scene helpers ----

// The centre line of a roller-coaster ride: long bends, climbs and drops. Every frequency is a
// whole multiple of 1/36, so the line repeats after COASTER_PERIOD and a ride can wrap its
// distance there without a jump. Its slope stays below 0.35 across.
const float COASTER_PERIOD = 72.0 * PI;
vec3 coasterPath(float z) {
    float x = 1.2 * sin(z * (4.0 / 36.0)) + 0.5 * sin(z * (10.0 / 36.0) + 1.3);
    float y = 0.9 * sin(z * (3.0 / 36.0) + 0.7) + 0.45 * cos(z * (8.0 / 36.0));
    return vec3(x, y, z);
}

// A camera riding coasterPath at `travelDistance`: it looks along the track, banks into the
// bends, and drops and pitches down on the kick. p is a sceneCoord.
void coasterCamera(vec2 p, float travelDistance, out vec3 ro, out vec3 rd) {
    float z = travelDistance;
    vec3 here = coasterPath(z);
    vec3 ahead = coasterPath(z + 1.5);
    vec3 forward = normalize(ahead - here - vec3(0.0, 0.35 * audioPulse(), 0.0));
    float curve = coasterPath(z + 3.0).x - 2.0 * ahead.x + here.x;
    float bank = clamp(curve * 5.0, -0.9, 0.9);
    vec3 up = vec3(sin(bank), cos(bank), 0.0);
    vec3 right = normalize(cross(up, forward));
    up = cross(forward, right);
    ro = here - vec3(0.0, 0.22 * audioPulse(), 0.0);
    rd = normalize(forward * 1.1 + right * p.x + up * p.y);
}

// ---- rides through a passage ----
// A passage is described in its own coordinates: xy across its centre line, z along it. Its z is
// the pattern distance, which wraps after the period the scene gives its ride, so everything a
// passage draws along z must repeat after that period. A straight ride flies along the axis of
// a straight passage; a coaster ride follows coasterPath, and the passage bends with it. One
// world function taking a Ride serves a scene and its coaster variant.
struct Ride {
    vec3 ro;      // camera position
    vec3 rd;      // ray direction
    float bend;   // 0: straight passage along z; 1: its centre line is coasterPath
    float along;  // pattern distance of the camera
};

// Forward motion of a passage scene: travel plus a surge with the beat clock, both scaled by
// the zoom speed, so zoom speed 0 holds the framing while the scene keeps playing.
float surgingTravel(float surge) { return travel() + surge * beatClock() * zoomSpeed(); }

Ride straightRide(vec2 p, float distance, float period) {
    return Ride(vec3(0.0), normalize(vec3(p, 0.95)), 0.0, mod(distance, period));
}

Ride coasterRide(vec2 p, float distance, float period) {
    Ride ride;
    coasterCamera(p, mod(distance, COASTER_PERIOD), ride.ro, ride.rd);
    ride.bend = 1.0;
    ride.along = mod(distance, period);
    return ride;
}

// A world point in passage coordinates.
vec3 rideLocal(Ride ride, vec3 pos) {
    return vec3(pos.xy - ride.bend * coasterPath(pos.z).xy, pos.z - ride.ro.z + ride.along);
}

// Angle around a passage, 0…1.
float passageAngle(vec2 q) { return atan(q.y, q.x) / TAU + 0.5; }

// Screen rate (as fwidth) of a coordinate that wraps from 1 back to 0, such as passageAngle:
// measured on a copy that wraps elsewhere, so the wrap does not read as a steep edge.
float wrappedRate(float x) { return min(fwidth(x), fwidth(fract(x + 0.5))); }

// The radius of q measured in an n-sided polygon (the polygon's inscribed radius is 1 at 1).
float polygonRadius(vec2 q, float sides) {
    float sector = TAU / sides;
    float local = mod(atan(q.y, q.x) + 0.5 * sector, sector) - 0.5 * sector;
    return length(q) * cos(local);
}

// Marches a ride's ray to the wall of a passage: map(q) is the distance across the passage from
// the point q to the wall, positive inside, and changes by at most `slope` per unit along the
// passage. Across it, the ray of a straight ride moves away from the axis at |rd.xy| per unit of
// ray; a coaster ride's also drifts with the bends of the path (at most 0.35 per unit along). The
// steps are scaled by that rate, so rays that look down the passage need few. A ride starts where
// a tube of radius `inner` (no wall point is nearer the axis) is met. On a bent passage the bound
// is loose where the path runs straight: there, once two samples show the wall coming nearer, a
// step follows their secant (at most four bounded steps); a step that overshoots the wall is
// undone by the next, which steps back.
#define RIDE_TRACE(map, ride, inner, slope, steps, far, t, hit)                           \
    {                                                                                    \
        float along_ = abs((ride).rd.z);                                                 \
        float across_ = length((ride).rd.xy);                                            \
        float drift_ = across_ + 0.35 * (ride).bend * along_;                            \
        float rate_ = drift_ + (slope) * along_;                                         \
        float scale_ = 0.9 / max(rate_, 0.02);                                           \
        float offset_ = length(rideLocal((ride), (ride).ro).xy);                         \
        t = min(max((inner) - offset_, 0.0) / max(drift_, 1e-3), (far));                 \
        t = (ride).bend > 0.5 ? max(t, 0.02) : t;                                        \
        float lastT_ = t;                                                                \
        float lastD_ = -1.0;                                                             \
        hit = false;                                                                     \
        for (int i_ = 0; i_ < (steps); ++i_) {                                           \
            float d_ = map(rideLocal((ride), (ride).ro + (ride).rd * t));                \
            if (abs(d_) < 0.002 * t + 0.0005) {                                          \
                hit = true;                                                              \
                break;                                                                   \
            }                                                                            \
            float step_ = d_ * scale_;                                                   \
            if ((ride).bend > 0.5 && d_ > 0.0 && lastD_ > d_) {                          \
                step_ = clamp(d_ * (t - lastT_) / (lastD_ - d_), step_, 4.0 * step_);    \
            }                                                                            \
            lastT_ = t;                                                                  \
            lastD_ = d_;                                                                 \
            t += step_;                                                                  \
            if (t > (far)) {                                                             \
                t = (far);                                                               \
                break;                                                                   \
            }                                                                            \
        }                                                                                \
    }

// Sphere tracing of map(q), a distance in passage coordinates, along a ride's ray. The passage
// of a coaster ride is bent, which stretches distances a little: its steps are shortened. Steps
// are over-relaxed until one overshoots (the spheres of two samples no longer touch), which is
// taken back; a ray stops within a pixel's footprint of a surface.
#define RIDE_MARCH(map, ride, steps, far, t, hit)                                         \
    {                                                                                    \
        float scale_ = (ride).bend > 0.5 ? 0.75 : 1.0;                                   \
        float near_ = max(0.0015, 0.8 / (uResolution.y * zoomLevel()));                  \
        float omega_ = 1.25;                                                             \
        float lastT_ = t;                                                                \
        float lastR_ = 0.0;                                                              \
        hit = false;                                                                     \
        for (int i_ = 0; i_ < (steps); ++i_) {                                           \
            float r_ = map(rideLocal((ride), (ride).ro + (ride).rd * t)) * scale_;       \
            if (omega_ > 1.0 && r_ < (omega_ - 1.0) * lastR_) {                          \
                t = lastT_ + lastR_;                                                     \
                omega_ = 1.0;                                                            \
                continue;                                                                \
            }                                                                            \
            if (r_ < near_ * scale_ * t) {                                               \
                hit = true;                                                              \
                break;                                                                   \
            }                                                                            \
            lastT_ = t;                                                                  \
            lastR_ = r_;                                                                 \
            t += omega_ * r_;                                                            \
            if (t > (far)) {                                                             \
                break;                                                                   \
            }                                                                            \
        }                                                                                \
    }
// ---- end of rides ----

vec4 finish(vec3 colour, vec2 fragCoord) {
    vec3 c = max(colour, 0.0) * max(brightness(), 0.0);
    // Soft shoulder so bright looks never clip to flat white.
    c = c / (1.0 + 0.18 * max(max(c.r, c.g), c.b));
    c += (hash12(fragCoord) - 0.5) / 255.0;
    return vec4(clamp(c, 0.0, 1.0), 1.0);
}

// ---- sky ----
// Point stars on a grid of sky cells (grid: a direction in cells of the caller's choosing): a
// star in each cell whose hash passes `rarity` (the share of empty cells, 0…1), a pixel or so
// wide at any resolution, each with its own brightness, twinkling as `twinkle` (radians) turns.
// Call it in uniform control flow.
float starField(vec2 grid, float rarity, float twinkle) {
    vec2 cell = floor(grid);
    float seed = hash12(cell);
    vec2 spot = fract(grid) - 0.2 - 0.6 * fract(vec2(seed * 17.0, seed * 31.0));
    float pixel = max(fwidth(grid.x), 1e-3);
    float shine = (0.3 + 0.7 * fract(seed * 7.0)) * (0.7 + 0.3 * sin(twinkle + seed * 40.0));
    return step(rarity, seed) * exp(-dot(spot, spot) / (pixel * pixel * 0.5)) * shine;
}
// ---- end of sky ----

// ---- settling a passage hit ----
// RIDE_TRACE stops within a tolerance that grows with distance; where a pattern is sharp, or a
// ridge of the wall stands in front of the wall behind it, that shows at high resolutions as
// frayed edges. Two secant steps on map (the same distance across the passage) settle t onto
// the wall; each moves at most 0.2.
#define RIDE_SETTLE(map, ride, t)                                                          \
    {                                                                                     \
        float tp_ = (t) - 0.01;                                                           \
        float dp_ = map(rideLocal((ride), (ride).ro + (ride).rd * tp_));                   \
        for (int s_ = 0; s_ < 2; ++s_) {                                                  \
            float d_ = map(rideLocal((ride), (ride).ro + (ride).rd * (t)));               \
            float change_ = d_ - dp_;                                                     \
            float next_ = abs(change_) > 1e-6 ? (t) - clamp(d_ * ((t) - tp_) / change_, -0.2, 0.2) : (t); \
            tp_ = (t);                                                                    \
            dp_ = d_;                                                                     \
            t = next_;                                                                    \
        }                                                                                 \
    }
// ---- end of settling ----
// ---- end of kit ----

#endif
