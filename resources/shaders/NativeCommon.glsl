// NativeCommon: the prelude of every native shader file (and of SpatialVisuals). It is compiled
// in front of the file's own text; the file's line numbers restart at 1 after it. Expansion
// files get NativeExpansionCommon in front of this text, which only changes the audio lanes.
//
// A scene is one function `vec4 <stem>Fragment(vec2 fragCoord)`: fragCoord is the pixel
// position with its origin at the bottom left (y up). It reads only the uniform block below; a
// frame is a pure function of the block. Use the kit:
//
//   coordinates  sceneCoord(fragCoord)        centred, aspect-correct, rotated, zoomed (y up)
//                gentleRoll(p)                the look's roll eased to a slight tilt
//                rot2(a)                      2D rotation matrix
//                boxSpan(o, inv, lo, hi, near)   a ray's entry and exit distances through a box
//   look         brightness() sizeScale() fogAmount() zoomLevel() rollAngle() detail()
//                zoomSpeed() response()
//   palette      palette(t)                   5-stop gradient, mirrored, repeating every 2
//                paletteStop(i)               one stop, 0…4
//   time         phase()                      speed-scaled clock (continuous)
//                travel()                     distance flown forward (travelling scenes)
//                beatClock()                  music clock: surges with the beat, 0 at rest
//                wrapPhase(x, period)         x modulo period, for long sessions
//   arithmetic   square(x)                    x·x (pow(x, 2.0) is undefined for x < 0)
//                sineTurns(turns)             sin(TAU·turns) within 0.001, cheaply (for marches)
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
//   rides        Ride straightRide(p, distance, period)   along a passage's axis
//                Ride coasterRide(p, distance, period, [centre,] room, coaster)   on a coaster
//                track; coasterOf(kind, paint, gauge, seat, lift) picks the track (TRACK_RAILS,
//                _BEAM, _LATTICE, _RIBBON, _SUSPENDED), coasterWatching(...) a subject to watch,
//                coasterSwaying(coaster, share) a gentler swing for a track over open ground
//                coasterTrack(ride, colour)   the ride's track drawn over the world
//                coasterSwell(colour, amount)   the whole ride swelling on the kick
//                COASTER_RIDE / COASTER_TRACK   the same for a passage whose axis wanders
//                coasterPath(ride, ahead) coasterCamera(...)   the track itself;
//                coasterTrackAt(ride, ahead)  the track as drawn, for things set on it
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
float square(float x) { return x * x; }

// sin(TAU · turns) within about 0.001, from two parabolas: several times cheaper than the built-in
// sine on a software rasteriser, for a march that needs sines at every step. The cosine is
// sineTurns(turns + 0.25).
float sineTurns(float turns) {
    float x = turns - floor(turns + 0.5);
    float y = 8.0 * x - 16.0 * x * abs(x);
    return y + 0.225 * (y * abs(y) - y);
}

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

// A scene coordinate (from sceneCoord) with the look's roll eased to a tilt of at most about 17°
// either way, for scenes that must hang down the picture whatever the roll: a ride whose car
// banks on its own, or hanging cloth that would otherwise lie across the frame.
// The roll is wrapped by its period rather than by its sine and cosine: every pixel pays for it.
vec2 gentleRoll(vec2 p) {
    float roll = rollAngle() - TAU * floor(rollAngle() / TAU + 0.5);
    return rot2(0.3 * roll / (1.0 + abs(roll)) * (1.0 + 1.0 / PI) - rollAngle()) * p;
}

// A ray's span through the box lo..hi, for a ray from o whose direction's reciprocal is inv:
// (entry, exit) distances, entry below exit where the ray meets the box. `near` gets the
// distances at which it crosses each axis's near face: the largest names the face it enters by.
vec2 boxSpan(vec3 o, vec3 inv, vec3 lo, vec3 hi, out vec3 near) {
    vec3 a = (lo - o) * inv;
    vec3 b = (hi - o) * inv;
    near = min(a, b);
    vec3 far = max(a, b);
    return vec2(max(max(near.x, near.y), near.z), min(min(far.x, far.y), far.z));
}

vec3 paletteStop(int i) { return uPalette[clamp(i, 0, 4)].rgb; }

vec3 palette(float t) {
    float x = mod(t, 2.0);
    x = x > 1.0 ? 2.0 - x : x;
    float f = x * 4.0;
    float i = min(floor(f), 3.0);
    // The two stops are picked by weights of 0 or 1, not by an index: an index that differs
    // between the pixels of a block costs a gather per pixel on a software rasteriser.
    vec4 w = vec4(equal(vec4(i), vec4(0.0, 1.0, 2.0, 3.0)));
    vec3 from = w.x * uPalette[0].rgb + w.y * uPalette[1].rgb + w.z * uPalette[2].rgb + w.w * uPalette[3].rgb;
    vec3 to = w.x * uPalette[1].rgb + w.y * uPalette[2].rgb + w.z * uPalette[3].rgb + w.w * uPalette[4].rgb;
    return mix(from, to, smoothstep(0.0, 1.0, f - i));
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
// The lattice is wrapped once: the far corners step to the next cell and wrap to 0 at the period.
float noise2Loop(vec2 p, vec2 period) {
    vec2 i = mod(floor(p), period);
    vec2 j = i + 1.0;
    j = mix(j, vec2(0.0), greaterThanEqual(j, period));
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash12(i);
    float b = hash12(vec2(j.x, i.y));
    float c = hash12(vec2(i.x, j.y));
    float d = hash12(j);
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
#define RAYMARCH(map, ro, rd, steps, far, t, hit)                                            \
    {                                                                                        \
        hit = false;                                                                         \
        for (int i_ = 0; i_ < (steps); ++i_) {                                               \
            float d_ = map((ro) + (rd) * t);                                                 \
            if (d_ < 0.001 * t) {                                                            \
                hit = true;                                                                  \
                break;                                                                       \
            }                                                                                \
            t += d_;                                                                         \
            if (t > (far)) {                                                                 \
                break;                                                                       \
            }                                                                                \
        }                                                                                    \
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

// ---- rides through a passage ----
// A passage is described in its own coordinates: xy across it, z along it. Its z is the pattern
// distance, which wraps after the period the scene gives its ride, so everything a passage draws
// along z must repeat after that period. A straight ride flies along the passage's axis. A
// coaster ride runs on a track through the same passage: the track swings round the passage and
// up its walls (the car banks with it), climbs and drops, and dives on the kick, so the passage's
// far end swings about the picture. One world function taking a Ride serves a scene and its
// coaster variant; the scene draws the track over its world with coasterTrack.

// The kinds of track a coaster can ride.
const int TRACK_RAILS = 0;      // twin steel rails on sleepers
const int TRACK_BEAM = 1;       // one box beam under the car, a monorail
const int TRACK_LATTICE = 2;    // a wooden track: timber rails on close cross-ties, braced
const int TRACK_RIBBON = 3;     // a glowing ribbon of light
const int TRACK_SUSPENDED = 4;  // a rail overhead with the car hanging beneath it, seen from below

// What a coaster chooses for its ride (see coasterOf): the kind of track, its colour, its
// width, the rider's height above it, how far in from the room's edge it runs, and a subject of
// the world the rider keeps in view.
struct Coaster {
    int kind;      // TRACK_…
    float paint;   // palette position of the track's colour
    float gauge;   // half the track's width, room units
    float seat;    // the rider's height above the track, room units: the higher the seat, the
                   // more of the lower frame the track takes
    float lift;    // how much nearer the room's centre than usual the track runs (its height
                   // above the floor of the room), room units
    vec4 subject;  // xyz: a point of the world the rider keeps in view, in passage coordinates
                   // with z ahead of the camera; w: how firmly, 0…1
    float sway;    // share of the full swing round the room (see coasterSwaying), 1 by default
};

Coaster coasterOf(int kind, float paint, float gauge, float seat, float lift) {
    return Coaster(kind, paint, gauge, seat, lift, vec4(0.0, 0.0, 1.0, 0.0), 1.0);
}

// The same coaster swinging round its room by `share` of the full swing: a track over open
// ground stays near the ground instead of climbing into the sky, and the car still banks by 30°
// or more (share 0.45 or more; less is taken as 0.45).
Coaster coasterSwaying(Coaster coaster, float share) {
    coaster.sway = clamp(share, 0.45, 1.0);
    return coaster;
}

// The same coaster, its rider keeping `at` (passage coordinates, z ahead of the camera) in view:
// `hold` 1 looks straight at it, 0 along the track.
Coaster coasterWatching(Coaster coaster, vec3 at, float hold) {
    coaster.subject = vec4(at.xy, max(at.z, 0.1), clamp(hold, 0.0, 1.0));
    return coaster;
}

struct Ride {
    vec3 ro;       // camera position; z is 0 at the camera
    vec3 rd;       // ray direction
    float along;   // pattern distance of the camera
    vec2 centre;   // coaster: the centre of the room the track runs round (across the passage)
    float room;    // coaster: the radius of that room; 0 for a straight ride
    float line;    // coaster: the camera's place on the track, in track units (wrapped)
    float drop;    // coaster: how deep the track dives ahead on the kick, in room units
    vec4 waves;    // coaster: the line's swing and wiggle at the car, as (cos, sin) pairs
    vec2 hill;     // coaster: the line's hill at the car, as (cos, sin)
    Coaster coaster;  // coaster: the track and the rider's seat
    vec4 bend;     // coaster: how the passage's axis moves across ahead of the camera, in room
                   // units, as xy·a + zw·a² at a track units ahead (0 for a straight passage)
};

// Forward motion of a passage scene: travel plus a surge with the beat clock, both scaled by
// the zoom speed, so zoom speed 0 holds the framing while the scene keeps playing.
float surgingTravel(float surge) { return travel() + surge * beatClock() * zoomSpeed(); }

Ride straightRide(vec2 p, float distance, float period) {
    return Ride(vec3(0.0), normalize(vec3(p, 0.95)), mod(distance, period), vec2(0.0), 0.0, 0.0, 0.0,
                vec4(1.0, 0.0, 1.0, 0.0), vec2(1.0, 0.0), coasterOf(TRACK_RAILS, 0.0, 0.0, 0.0, 0.0), vec4(0.0));
}

// The coaster's track is measured in track units, one room radius each, so a narrow passage and
// a wide one ride the same line at its own scale. Every frequency is a whole multiple of 1/24, so
// the line repeats after COASTER_PERIOD and the ride wraps its place there without a jump; every
// pattern along the track repeats a whole number of times in it.
const float COASTER_PERIOD = 48.0 * PI;
const float COASTER_TIES = 600.0;  // sleepers per period (about four per track unit)
const float COASTER_LOOK = 1.4;    // the camera aims at the seat this far ahead, track units
const float COASTER_LEAD = 0.3;    // how much further than the track the rider looks into a swing
const float COASTER_TIP = 0.26;    // how far the view tips down over the track from a seat of 0.15
const float COASTER_HANG = 0.15;   // a hanging car's height above the line it follows, room units
// The track is clipped at the near plane, this far ahead of the eye (room units): the car's nose.
const float COASTER_NEAR = 0.1;

// The line of the track is three waves along it: a wide swing and a quicker wiggle make the
// angle round the room from its floor (which is also the bank of the car), up to about 70°
// either way; a hill makes the distance from the room's centre, climbing slowly towards the
// centre and dropping back fast. The frequencies are per track unit.
const float COASTER_SWING = 13.0 / 24.0;
const float COASTER_WIGGLE = 29.0 / 24.0;
const float COASTER_HILL = 17.0 / 24.0;

float coasterSwing(vec4 waves) { return 0.95 * waves.y + 0.3 * waves.w; }
float coasterLift(vec2 hill) { return 0.8 - 0.3 * (0.5 + 0.42 * hill.y * (1.0 - 0.7 * hill.x)); }

// The rider's height above the line the car follows, and the height of the track's surface
// above that line: a hanging car follows a line below its rail.
float coasterSeat(Coaster coaster) { return coaster.kind == TRACK_SUSPENDED ? COASTER_HANG : coaster.seat; }
float coasterRise(Coaster coaster) { return coaster.kind == TRACK_SUSPENDED ? COASTER_HANG + coaster.seat : 0.0; }

// The rider's eye above the line the car follows, the car sunk a little into the kick's drop: by
// a share of the seat, so a low seat never sinks to the rails (seen from there the two rails fan
// out across the whole picture).
float coasterEye(Ride ride) { return coasterSeat(ride.coaster) * (1.0 - 1.2 * ride.drop); }

// (cos, sin) of a turned by the angle whose (cos, sin) is b.
vec2 coasterTurn(vec2 a, vec2 b) { return vec2(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x); }

// The waves of the line at track distance s. Their frequencies are whole multiples of one base,
// so one sine and cosine of the base make all three by turning (every pixel needs them).
void coasterWaves(float s, out vec4 waves, out vec2 hill) {
    float base = s * (1.0 / 24.0);
    vec2 one = vec2(cos(base), sin(base));
    vec2 four = coasterTurn(coasterTurn(one, one), coasterTurn(one, one));
    vec2 eight = coasterTurn(four, four);
    vec2 sixteen = coasterTurn(eight, eight);
    vec2 twelve = coasterTurn(eight, four);
    waves.xy = coasterTurn(twelve, one);                                        // 13
    waves.zw = coasterTurn(coasterTurn(sixteen, twelve), vec2(cos(1.1), sin(1.1)));  // 28, then 29 below
    waves.zw = coasterTurn(waves.zw, one);
    hill = coasterTurn(coasterTurn(sixteen, one), vec2(cos(0.3), sin(0.3)));   // 17
}

// How the waves turn over `length` track units; turning them on is cheaper than computing them.
vec4 coasterWaveStep(float length) {
    return vec4(cos(length * COASTER_SWING), sin(length * COASTER_SWING), cos(length * COASTER_WIGGLE), sin(length * COASTER_WIGGLE));
}
vec2 coasterHillStep(float length) { return vec2(cos(length * COASTER_HILL), sin(length * COASTER_HILL)); }
void coasterOn(inout vec4 waves, inout vec2 hill, vec4 waveStep, vec2 hillStep) {
    waves = vec4(coasterTurn(waves.xy, waveStep.xy), coasterTurn(waves.zw, waveStep.zw));
    hill = coasterTurn(hill, hillStep);
}

const vec4 COASTER_LOOK_WAVES = vec4(cos(COASTER_LOOK * COASTER_SWING), sin(COASTER_LOOK * COASTER_SWING),
                                     cos(COASTER_LOOK * COASTER_WIGGLE), sin(COASTER_LOOK * COASTER_WIGGLE));
const vec2 COASTER_LOOK_HILL = vec2(cos(COASTER_LOOK * COASTER_HILL), sin(COASTER_LOOK * COASTER_HILL));

// Sine and cosine of an angle within about ±1.9 radians, by their series: cheaper than the
// built-in functions, which the track's search would need at every sample.
vec2 coasterSinCos(float x) {
    float x2 = x * x;
    return vec2(x * (1.0 - x2 / 6.0 * (1.0 - x2 / 20.0 * (1.0 - x2 / 42.0))),
                1.0 - x2 / 2.0 * (1.0 - x2 / 12.0 * (1.0 - x2 / 30.0 * (1.0 - x2 / 56.0))));
}

// The track where the waves stand as given, with the kick's dive at `dive` of its depth: across
// the room in room units (xy) and the sine and cosine of its bank (zw). On the kick the track
// dives, deepest a little ahead of the car (see coasterDive), which pitches down into the drop and
// climbs out as the kick fades.
vec4 coasterAt(Ride ride, vec4 waves, vec2 hill, float dive) {
    float r = coasterLift(hill) - ride.coaster.lift + ride.drop * dive;
    vec2 bank = coasterSinCos(coasterSwing(waves) * ride.coaster.sway);
    return vec4(r * bank.x, -r * bank.y, bank);
}

// How deep the kick's dive is `ahead` track units in front of the car: 0 at the car, the full
// depth at the camera's aim, then fading.
float coasterDive(float ahead) {
    float k = max(ahead, 0.0) / COASTER_LOOK;
    return k * exp(1.0 - k);
}

// The track `ahead` track units in front of the car, as coasterAt gives it.
vec4 coasterPath(Ride ride, float ahead) {
    vec4 waves = ride.waves;
    vec2 hill = ride.hill;
    coasterOn(waves, hill, coasterWaveStep(ahead), coasterHillStep(ahead));
    return coasterAt(ride, waves, hill, coasterDive(ahead));
}

// The camera of a coaster ride: sat above the track, banked with it and aimed along it.
// `axis` is where the passage's centre lies at the camera and `aimAxis` where it lies at the aim.
// The car banks on its own, so the look's roll only tilts the rider's head (gentleRoll): rolled
// further, the near rails would lie across the picture instead of running up from its bottom.
void coasterCamera(vec2 p, Ride ride, vec2 axis, vec2 aimAxis, out vec3 ro, out vec3 rd) {
    p = gentleRoll(p);
    float seat = coasterSeat(ride.coaster);
    vec4 here = coasterAt(ride, ride.waves, ride.hill, 0.0);
    vec4 aimWaves = ride.waves;
    vec2 aimHill = ride.hill;
    coasterOn(aimWaves, aimHill, COASTER_LOOK_WAVES, COASTER_LOOK_HILL);
    vec4 aim = coasterAt(ride, aimWaves, aimHill, 1.0);
    vec2 upHere = vec2(-here.z, here.w);
    vec2 upAim = vec2(-aim.z, aim.w);
    // The car sinks a little into the drop as it starts.
    ro = vec3(ride.centre + axis + ride.room * (here.xy + upHere * coasterEye(ride)), 0.0);
    // The rider looks a little down at the track ahead, and into the swing a little further
    // than the track itself turns: the passage's far end swings off the middle of the picture.
    // (Looking much further into the swing than the track turns, the rider sees the track sweep
    // across the picture from a bottom corner like a horn instead of running on ahead.)
    vec2 across = ride.centre + aimAxis + ride.room * (aim.xy + upAim * (0.4 * seat)) - ro.xy;
    vec3 forward = normalize(vec3(across * (1.0 + COASTER_LEAD), COASTER_LOOK * ride.room));
    // A rider who watches a subject of the world turns towards it, far ahead. (Most riders
    // watch none; every pixel would pay for the turn.)
    if (ride.coaster.subject.w > 0.0) {
        vec3 subject = normalize(vec3(ride.coaster.subject.xy - ro.xy, ride.coaster.subject.z));
        forward = normalize(mix(forward, subject, ride.coaster.subject.w));
    }
    vec3 right = normalize(cross(vec3(upHere, 0.0), forward));
    vec3 up = cross(forward, right);
    // Seated in the front car the view tips down over the track, the further the higher the
    // seat: the passage's far end rides high in the picture and the track runs up to meet it.
    // Hanging beneath a rail, the view tips up a little towards it.
    float tip = ride.coaster.kind == TRACK_SUSPENDED ? -0.12 : COASTER_TIP * seat / 0.15;
    forward = normalize(forward - tip * up);
    up = cross(forward, right);
    rd = normalize(forward * 0.9 + right * p.x + up * p.y);
}

// Where on the track a coaster starts: each scene rides its own stretch of the line, so no two
// coasters swing in step.
float coasterStart() { return fract(float(uScene) * 0.618034) * COASTER_PERIOD; }

// The track's search takes the passage's axis ahead of the camera as a parabola through the
// axis at the camera, at its aim and this far ahead (track units): a passage bends gently over
// the track's reach, and the axis need not be found again at every sample.
const float COASTER_BEND = 3.0;
vec4 coasterBend(vec2 atLook, vec2 atBend) {
    vec2 curve = (atBend / COASTER_BEND - atLook / COASTER_LOOK) / (COASTER_BEND - COASTER_LOOK);
    return vec4(atLook / COASTER_LOOK - curve * COASTER_LOOK, curve);
}

// A coaster ride through a passage whose centre line is `axis(z)` (a function of the pattern
// distance that repeats after the period; passageAxis for a straight passage), on the track the
// coaster chose; p is the scene coordinate as sceneCoord gives it, the look's roll and all (the
// camera eases the roll itself). The track runs round a room of radius `room` centred at
// `centre` across the passage: keep the room inside the passage's free space, so that nothing of
// the world stands between the camera and its track.
#define COASTER_RIDE(ride, p_, distance_, period_, centre_, room_, axis_, coaster_)          \
    {                                                                                        \
        (ride).along = mod((distance_), (period_));                                          \
        (ride).centre = (centre_);                                                           \
        (ride).room = max((room_), 0.05);                                                    \
        (ride).line = mod((distance_) / (ride).room + coasterStart(), COASTER_PERIOD);       \
        (ride).drop = 0.17 * kick();                                                         \
        (ride).coaster = (coaster_);                                                         \
        coasterWaves((ride).line, (ride).waves, (ride).hill);                                \
        vec2 axisHere_ = axis_((ride).along);                                                \
        vec2 axisAim_ = axis_((ride).along + COASTER_LOOK * (ride).room);                    \
        vec2 axisFar_ = axis_((ride).along + COASTER_BEND * (ride).room);                    \
        (ride).bend = coasterBend((axisAim_ - axisHere_) / (ride).room, (axisFar_ - axisHere_) / (ride).room);  \
        coasterCamera((p_), (ride), axisHere_, axisAim_, (ride).ro, (ride).rd);              \
    }

vec2 passageAxis(float z) { return vec2(0.0); }

Ride coasterRide(vec2 p, float distance, float period, vec2 centre, float room, Coaster coaster) {
    Ride ride;
    COASTER_RIDE(ride, p, distance, period, centre, room, passageAxis, coaster);
    return ride;
}

Ride coasterRide(vec2 p, float distance, float period, float room, Coaster coaster) {
    return coasterRide(p, distance, period, vec2(0.0), room, coaster);
}

// The search for the track steps along it in strides, each sample a cross-section of the passage
// (see coasterTrackHit). The first strides are short, where the near track is large on screen;
// further on each stride is longer, so the search follows the track until it has shrunk towards
// the passage's far end (COASTER_REACH) in as many samples as a short reach would take. Its early
// exits (the ray has passed the track, or has left the track's reach) keep it cheap.
const float COASTER_STRIDE = 1.0;   // track units between the first samples of the track's search
const int COASTER_STRIDES = 9;      // samples in all: four strides, two twice as long, three four times
const int COASTER_SHORT = 4;        // strides of COASTER_STRIDE before they double
const int COASTER_MIDDLE = 6;       // strides before they double again
const float COASTER_REACH = 20.0;   // where the search ends, track units
const vec4 COASTER_STRIDE_WAVES = vec4(cos(COASTER_STRIDE * COASTER_SWING), sin(COASTER_STRIDE * COASTER_SWING),
                                       cos(COASTER_STRIDE * COASTER_WIGGLE), sin(COASTER_STRIDE * COASTER_WIGGLE));
const vec2 COASTER_STRIDE_HILL = vec2(cos(COASTER_STRIDE * COASTER_HILL), sin(COASTER_STRIDE * COASTER_HILL));
const float COASTER_STRIDE_DIVE = exp(-COASTER_STRIDE / COASTER_LOOK);
// A bending passage's axis is followed as a parabola this far ahead (track units) and straight on
// from there; where the bend has taken the passage more than about a third of its room across
// towards the track's side, its inner wall hides the track (see coasterTrackOver): followed
// further, the track's tip would curl round the bend on screen like a hook ending in mid-air. A
// bend across the track's side counts for COASTER_HIDDEN_ACROSS of that.
const float COASTER_BEND_REACH = 6.0;
const float COASTER_HIDDEN = 0.3;
const float COASTER_HIDDEN_ACROSS = 0.35;
// The track never runs further from its room's centre than about one room radius (its band a
// little beyond): a ray this far out (squared, in room radii) and still leaving has missed it.
const float COASTER_ROOM_OUT = 1.44;

// How fast coasterLift changes along the track, per track unit.
float coasterLiftRate(vec2 hill) { return -0.126 * COASTER_HILL * (hill.x - 0.7 * (hill.x * hill.x - hill.y * hill.y)); }

// Which way the track under the car lies from its room's centre: the track's side of the room.
vec2 coasterSide(Ride ride) {
    float swing = coasterSwing(ride.waves) * ride.coaster.sway;
    return vec2(sin(swing), -cos(swing));
}

// How far ahead (track units) the track follows its passage's bend. A bend towards the track's
// side of the room, or across it, takes the track behind the bend's inner wall, and the track
// follows it only as far as that wall hides it. A bend away from the track's side (a floor rising
// ahead, as the land of a ring rises towards its sky) keeps the track on the bend's outer wall in
// full view, and the track follows it to the end of its reach: run on straight, it would part
// from the rising floor and end there in mid-air, blunt against the land.
float coasterBendReach(Ride ride) {
    float bend = length(ride.bend.zw);
    float away = -dot(ride.bend.zw, coasterSide(ride)) / max(bend, 1e-6);
    return mix(COASTER_BEND_REACH, COASTER_REACH, smoothstep(0.3, 0.8, away));
}

// The passage's axis `ahead` track units in front of the camera, from the ride's bend (room
// units), and its change per track unit: the parabola up to `reach`, then straight on.
vec4 coasterBendAt(Ride ride, float ahead, float reach) {
    float near = min(ahead, reach);
    return vec4(ride.bend.xy * ahead + ride.bend.zw * (near * (2.0 * ahead - near)), ride.bend.xy + ride.bend.zw * (2.0 * near));
}
vec4 coasterBendAt(Ride ride, float ahead) { return coasterBendAt(ride, ahead, coasterBendReach(ride)); }

// How far ahead (track units) a bending passage hides its track behind its walls: the share of
// the bend towards the track's side, and a little of the share across it, takes the track behind
// the bend's inner wall; on its outer wall the track stays in view.
float coasterHiddenAt(Ride ride) {
    vec2 side = coasterSide(ride);
    float toward = dot(ride.bend.zw, side);
    float across = length(ride.bend.zw - side * toward);
    return sqrt(COASTER_HIDDEN / max(max(toward, 0.0) + COASTER_HIDDEN_ACROSS * across, 1e-4));
}

// The track as the rider sees it ahead. Seen from the car, a track that swings further round its
// room than about 12° from where the car is climbs towards the rider's eye and curls over the
// passage's far end like a hook or a pair of horns, and one whose bank swings back and forth ahead
// of the car (the wiggle turns about once in four track units) draws an S that reads as a hook at
// its tip; so the track ahead is drawn swung round by no more than COASTER_HELD_MOST from the
// car's own bank (the first COASTER_HELD_FREE of the difference as it is, the rest eased in), and
// beyond COASTER_SETTLE, where the camera aims, it no longer follows its waves: it runs on as it
// leaves that point, its turn and climb dying away over COASTER_SETTLE_SPAN, so its far stretch
// bends one way at most, and only a little (a longer bend, squeezed by perspective into the last
// fingerbreadth before the far end, reads as a hook at the tip), and then runs straight on into
// the passage's far end, where it shrinks to a line, and the search's long strides follow it there. Up to the camera's aim the track drawn
// is the line the car rides; further on it eases into that line as the car comes nearer, slowly
// and small on screen.
const float COASTER_HELD_FREE = 0.08;
const float COASTER_HELD_MOST = 0.2;
const float COASTER_SETTLE = 1.4;
const float COASTER_SETTLE_SPAN = 0.4;
const vec4 COASTER_SETTLE_WAVES = vec4(cos(COASTER_SETTLE * COASTER_SWING), sin(COASTER_SETTLE * COASTER_SWING),
                                       cos(COASTER_SETTLE * COASTER_WIGGLE), sin(COASTER_SETTLE * COASTER_WIGGLE));
const vec2 COASTER_SETTLE_HILL = vec2(cos(COASTER_SETTLE * COASTER_HILL), sin(COASTER_SETTLE * COASTER_HILL));

// The car's own bank and distance from the room's centre (where the kick's dive is nil).
vec2 coasterOwn(Ride ride) { return vec2(coasterSwing(ride.waves) * ride.coaster.sway, coasterLift(ride.hill) - ride.coaster.lift); }

// The track's line `ahead` track units in front of the car, where the waves stand as given and
// exp(1 - ahead / COASTER_LOOK) is `dive`: its distance from the room's centre (x) and that
// distance's change per track unit (y), its bank (z) and the bank's change per track unit (w).
vec4 coasterDrawn(Ride ride, float ahead, vec4 waves, vec2 hill, float dive) {
    float k = ahead / COASTER_LOOK;
    float r = coasterLift(hill) - ride.coaster.lift + ride.drop * k * dive;
    float climb = coasterLiftRate(hill) + ride.drop * (1.0 - k) * dive / COASTER_LOOK;
    float sway = ride.coaster.sway;
    float swing = coasterSwing(waves) * sway;
    float turn = (0.95 * COASTER_SWING * waves.x + 0.3 * COASTER_WIGGLE * waves.z) * sway;
    return vec4(r, climb, swing, turn);
}

// The track as coasterDrawn or coasterSettled gives it, its bank held within reach of the car's.
vec4 coasterHeld(vec4 track, vec2 own) {
    float away = track.z - own.x;
    float span = COASTER_HELD_MOST - COASTER_HELD_FREE;
    float over = max(abs(away) - COASTER_HELD_FREE, 0.0) / span;
    float eased = over / (1.0 + over);
    away = sign(away) * (min(abs(away), COASTER_HELD_FREE) + span * eased);
    return vec4(track.xy, own.x + away, track.w * (over > 0.0 ? square(1.0 - eased) : 1.0));
}

// The track beyond COASTER_SETTLE, as coasterDrawn gives it, from the track as drawn there
// (`settle`). (`own`, the car's own bank and distance from the room's centre, is what the far
// stretch is held near afterwards by coasterHeld; the stretch itself no longer needs it.)
vec4 coasterSettled(vec4 settle, vec2 own, float ahead) {
    float on = ahead - COASTER_SETTLE;
    float dying = exp(-on / COASTER_SETTLE_SPAN);
    float gone = COASTER_SETTLE_SPAN * (1.0 - dying);
    return vec4(settle.x + settle.y * gone, settle.y * dying, settle.z + settle.w * gone, settle.w * dying);
}

// The track as drawn at COASTER_SETTLE, where its far stretch leaves its waves.
vec4 coasterSettle(Ride ride) {
    vec4 waves = ride.waves;
    vec2 hill = ride.hill;
    coasterOn(waves, hill, COASTER_SETTLE_WAVES, COASTER_SETTLE_HILL);
    return coasterDrawn(ride, COASTER_SETTLE, waves, hill, exp(1.0 - COASTER_SETTLE / COASTER_LOOK));
}

// The track as drawn `ahead` track units in front of the car, as coasterAt gives it: for a scene
// that sets things on the track or under it (its posts, its lights).
vec4 coasterTrackAt(Ride ride, float ahead) {
    vec4 waves = ride.waves;
    vec2 hill = ride.hill;
    coasterOn(waves, hill, coasterWaveStep(ahead), coasterHillStep(ahead));
    vec2 own = coasterOwn(ride);
    vec4 drawn = coasterHeld(ahead > COASTER_SETTLE ? coasterSettled(coasterSettle(ride), own, ahead)
                                                    : coasterDrawn(ride, ahead, waves, hill, exp(1.0 - ahead / COASTER_LOOK)),
                             own);
    vec2 bank = coasterSinCos(drawn.z);
    return vec4(drawn.x * bank.x, -drawn.x * bank.y, bank);
}

// One sample of the track's search, `ahead` track units in front of the car where the waves of
// the line stand as given and exp(1 - ahead / COASTER_LOOK) is `dive`. The ray crosses that
// cross-section of the passage at `at` (room units from the room's centre), moving across by
// `rate` per track unit. Returns the ray's height above the track's surface there (`rise` above
// the line; `sense` turns it so that the camera's side is positive) and its change per track
// unit, then its place across the track (room units) and that place's change; `out` is the
// squared distance of the crossing from the room's centre, in room radii, while the ray moves
// away from that centre there (0 while it comes nearer), and `spare` how far the ray rises clear
// of anywhere the settled track can still reach while it climbs away from it (negative where
// the track may yet meet it).
vec4 coasterTrackSample(Ride ride, float ahead, vec4 waves, vec2 hill, float dive, vec2 at, vec2 rate, float rise,
                        float sense, vec2 own, vec4 settle, out float out_, out float spare) {
    // (Every ray takes its samples at the same places, so one branch is taken at a time.)
    vec4 drawn;
    float moving = 1e4;
    if (ahead > COASTER_SETTLE) {
        drawn = coasterHeld(coasterSettled(settle, own, ahead), own);
        // How far the settling track can still turn and sink further on, at most.
        moving = abs(drawn.z - own.x) + abs(drawn.w) * COASTER_SETTLE_SPAN;
        moving = moving * length(at) + abs(drawn.x - own.y) + abs(drawn.y) * COASTER_SETTLE_SPAN;
    } else {
        drawn = coasterHeld(coasterDrawn(ride, ahead, waves, hill, dive), own);
    }
    float r = drawn.x;
    float turn = drawn.w;
    vec2 bank = coasterSinCos(drawn.z);
    vec2 up = vec2(-bank.x, bank.y);
    vec2 across = bank.yx;
    float atUp = dot(at, up);
    float atAcross = dot(at, across);
    // The line lies r below the room's centre along `up`, which turns towards `across` as the
    // track banks; r and the bank change along the track, and so does the ray's height.
    out_ = dot(at, rate) > 0.0 ? dot(at, at) : 0.0;
    vec4 sample_ = vec4(sense * (atUp + r - rise), sense * (dot(rate, up) - turn * atAcross + drawn.y), atAcross,
                        dot(rate, across) + turn * atUp);
    // A bending passage's axis goes on curving over the rest of the search's reach, and the track
    // with it: a floor that rises ahead lifts its track up towards the ray again, by at most the
    // bend's curve over what is left of the reach, while the ray climbs on along its slope. The
    // ray's height over the track so bent is least at one end of that stretch.
    float left = max(COASTER_REACH - ahead, 0.0);
    float lift = length(ride.bend.zw) * left * left;
    spare = sample_.y > 0.0 ? min(sample_.x, sample_.x + sample_.y * left - lift) - moving : -1.0;
    return sample_;
}

// A cubic through two samples of a value (x) and its slope per track unit (y) `stride` track
// units apart, at u (0…1 of the stride): the value (x) and its slope per stride (y).
vec2 coasterHermite(vec2 a, vec2 b, float u, float stride) {
    float u2 = u * u;
    float u3 = u2 * u;
    float value = a.x + (3.0 * u2 - 2.0 * u3) * (b.x - a.x) + (u3 - 2.0 * u2 + u) * a.y * stride + (u3 - u2) * b.y * stride;
    float slope = (6.0 * u - 6.0 * u2) * (b.x - a.x) + (3.0 * u2 - 4.0 * u + 1.0) * a.y * stride + (3.0 * u2 - 2.0 * u) * b.y * stride;
    return vec2(value, slope);
}

// Where the ray passes through the track's surface between two samples of the search a stride
// apart, their heights of opposite signs: Newton's steps on the cubic, kept within the bracket.
// Returns the share of the stride (x) and the place across the track there (y).
vec2 coasterCrossing(vec4 last, vec4 next, float stride) {
    float side = last.x < 0.0 ? -1.0 : 1.0;
    last.xy *= side;
    next.xy *= side;
    float lo = 0.0;
    float hi = 1.0;
    float u = last.x / max(last.x - next.x, 1e-6);
    for (int n = 0; n < 2; ++n) {
        vec2 height = coasterHermite(last.xy, next.xy, u, stride);
        lo = height.x > 0.0 ? u : lo;
        hi = height.x > 0.0 ? hi : u;
        float stepped = u - height.x / min(height.y, -1e-4);
        u = stepped >= lo && stepped <= hi ? stepped : 0.5 * (lo + hi);
    }
    return vec2(u, coasterHermite(last.zw, next.zw, u, stride).x);
}

// Where a ride's ray meets its coaster track: x the distance along the ray (0 when it misses), y
// across the track in room units, z along it in track units, w how far ahead of the car that is
// (track units). The track's surface is the band through the line that faces the room's centre
// (for a hanging car, the band of its rail above).
// The search walks the track from the car in strides, each sample a cross-section of the
// passage, until the ray has passed through that surface: the first crossing is the one seen, so
// a stretch of track behind a crest or behind the nearer track is hidden as it would be. Each
// sample also knows how fast the ray's height over the surface and its place across the track
// change, so a cubic through the two samples either side finds the crossing without kinks in the
// nearest rails and without sampling the track again. A ray that has left the room, in which the
// whole track runs, and still moves away from its centre has missed it: seen across the room
// the ray runs nearly straight, so it does not come back.
vec4 coasterTrackHit(Ride ride) {
    // Along the ray per track unit ahead, and the ray across the room (room radii) at the car
    // and per track unit, measured from the passage's axis as it bends.
    float reach = ride.room / max(ride.rd.z, 1e-4);
    vec4 here = coasterAt(ride, ride.waves, ride.hill, 0.0);
    float eye = coasterEye(ride);
    vec2 from = here.xy + vec2(-here.z, here.w) * eye;
    vec2 drift = ride.rd.xy * (reach / ride.room);
    float rise = coasterRise(ride.coaster);
    float sense = eye < rise ? -1.0 : 1.0;
    vec4 waves = ride.waves;
    vec2 hill = ride.hill;
    float dive = exp(1.0);
    float out_;
    vec2 own = coasterOwn(ride);
    vec4 settle = coasterSettle(ride);
    float spare;
    vec4 last = coasterTrackSample(ride, 0.0, waves, hill, dive, from, drift - ride.bend.xy, rise, sense, own, settle, out_, spare);
    vec4 next = last;
    float ahead = 0.0;
    float stride = COASTER_STRIDE;
    vec4 waveStep = COASTER_STRIDE_WAVES;
    vec2 hillStep = COASTER_STRIDE_HILL;
    float diveStep = COASTER_STRIDE_DIVE;
    bool crossed = false;
    // How far across the track (room units) a crossing still meets it, its shade and brackets.
    float beside = 3.0 * ride.coaster.gauge + 0.1;
    float bendReach = coasterBendReach(ride);
    for (int i = 0; i < COASTER_STRIDES && ride.rd.z > 0.0; ++i) {
        if (i == COASTER_SHORT || i == COASTER_MIDDLE) {
            // Twice the stride: each wave turns twice as far per stride.
            stride *= 2.0;
            waveStep = vec4(coasterTurn(waveStep.xy, waveStep.xy), coasterTurn(waveStep.zw, waveStep.zw));
            hillStep = coasterTurn(hillStep, hillStep);
            diveStep *= diveStep;
        }
        coasterOn(waves, hill, waveStep, hillStep);
        dive *= diveStep;
        float nextAhead = ahead + stride;
        vec4 axis = coasterBendAt(ride, nextAhead, bendReach);
        next = coasterTrackSample(ride, nextAhead, waves, hill, dive, from + drift * nextAhead - axis.xy, drift - axis.zw, rise, sense, own, settle, out_, spare);
        // The ray passes through the surface's plane here: on the track, or beside it where the
        // track has swung round so that its plane cuts across the room. Only the first is the
        // track; past the second the ray lies on the plane's far side, and the search goes on
        // while the ray still heads into the room (a ray that passes beside the track heading out
        // of the room has passed under its floor). Where it passes is told from the straight
        // line between the samples, which the cubic below refines; the margin takes in the
        // difference.
        if (next.x * last.x <= 0.0) {
            float gap = last.x - next.x;
            float cut = clamp(abs(gap) > 1e-6 ? last.x / gap : 0.0, 0.0, 1.0);
            crossed = abs(mix(last.z, next.z, cut)) < beside + 0.15 * stride;
            if (crossed || out_ > 0.0) {
                break;
            }
        }
        // Left the room for good, or risen clear of the settled track for good.
        if (out_ > COASTER_ROOM_OUT || spare > 0.0) {
            break;
        }
        ahead = nextAhead;
        last = next;
    }
    vec2 meet = coasterCrossing(last, next, stride);
    float s = ahead + meet.x * stride;
    return crossed ? vec4(s * reach, meet.y, ride.line + s, s) : vec4(0.0, 1.0, 0.0, 0.0);
}

// Anti-aliased cover of a band |x| < halfWidth, x changing by `rate` per pixel: a band thinner than a
// pixel fades to its share of the pixel.
float coasterBand(float x, float halfWidth, float rate) {
    return clamp((halfWidth + 0.5 * rate - abs(x)) / rate, 0.0, 1.0) * min(1.0, 2.0 * halfWidth / rate);
}

// The soft shade a track casts on the world under it: darkest under its middle and fading
// smoothly to nothing `width` either side (room units), w changing by `rate` per pixel. Where the
// shade is thinner than a pixel it fades to its share of the pixel.
float coasterShade(float w, float width, float rate) {
    float x = abs(w) / max(width, 1e-4);
    return square(clamp(1.0 - x * x, 0.0, 1.0)) * min(1.0, width / max(rate, 1e-4));
}

// A pattern repeating along the track, `count` times per period, at track distance s: its place
// within one repeat (0…1) and, in y, how much it crowds (its repeat on screen in pixels, inverted).
vec2 coasterRepeat(float s, float count) {
    float x = s * (count / COASTER_PERIOD);
    return vec2(fract(x), fwidth(x));
}

// Blocks across the track repeating along it (sleepers, cross-ties, joints, brackets): `share` of
// each repeat filled, faded to that share where they crowd on screen.
float coasterBlocks(vec2 repeat, float share) {
    float ds = max(repeat.y, 1e-4);
    float sharp = smoothstep(0.5 * ds, -0.5 * ds, abs(repeat.x - 0.5) - 0.5 * share);
    return mix(sharp, share, smoothstep(0.35, 0.9, ds));
}

// Lights chasing along the track with the phase, racing with the beat clock: 1 on a light.
float coasterChase(float s, float count, float width) {
    float at = s * (count / COASTER_PERIOD) - wrapPhase(phase() * 0.8 + beatClock() * 1.5, count);
    float rate = max(fwidth(at), 1e-4);
    float light = smoothstep(1.0 - width - rate, 1.0 - width + rate, 1.0 - abs(2.0 * fract(at) - 1.0));
    return mix(light, width, smoothstep(0.3, 0.8, rate));
}

// The track seen at a point of its surface, w across it (room units) and s along it (track
// units): its colour (rgb) and cover (a), and in `bed` how much the world under and beside it lies
// in its shade. Call it in uniform control flow (it takes derivatives).
vec4 coasterTrackLook(Coaster coaster, float w, float s, vec3 accent, out float bed) {
    float dw = max(fwidth(w), 1e-4);
    float gauge = coaster.gauge;
    vec3 paint = palette(coaster.paint);
    float flare = 0.7 + 0.5 * kick();
    bed = 0.0;
    if (coaster.kind == TRACK_BEAM) {
        // A box beam: a broad top, rounded off towards its lit edges, with joints across it and
        // a dashed strip of lights down its middle.
        float halfWidth = gauge;
        float body = coasterBand(w, halfWidth, dw);
        float across = clamp(abs(w) / halfWidth, 0.0, 1.0);
        vec3 top = mix(paint, vec3(0.12), 0.6) * (0.45 + 0.55 * (1.0 - across * across));
        float lip = coasterBand(abs(w) - 0.88 * halfWidth, 0.06 * halfWidth, dw);
        float joint = coasterBlocks(coasterRepeat(s, 150.0), 0.06);
        float strip = coasterBand(w, 0.1 * halfWidth, dw) * coasterChase(s, 288.0, 0.35);
        // Close under the car the strip would open into a bright wedge standing up from the
        // bottom of the picture: it comes in where it is narrower than a few hundredths of it.
        strip *= 1.0 - smoothstep(0.015, 0.04, 0.2 * halfWidth / dw / uResolution.y);
        vec3 colour = top * (1.0 - 0.7 * joint) + paint * lip * 0.9 + accent * 1.2 * strip * flare;
        bed = 0.55 * coasterShade(w, 2.2 * halfWidth, dw);
        return vec4(colour, body);
    }
    if (coaster.kind == TRACK_LATTICE) {
        // Timber: two flat rails on close cross-ties, braced crosswise in the gaps between them.
        float halfWidth = 0.2 * gauge;
        float rails = coasterBand(abs(w) - gauge, halfWidth, dw);
        vec3 timber = mix(paint, vec3(0.42, 0.27, 0.15), 0.55);
        vec2 tieRepeat = coasterRepeat(s, 1200.0);
        float ties = coasterBlocks(tieRepeat, 0.38) * coasterBand(w, gauge + 0.3 * gauge, dw);
        float u = w / gauge * 0.75;
        float braceRate = max(fwidth(u), tieRepeat.y);
        float brace = max(coasterBand(fract(tieRepeat.x * 0.5 + u) - 0.5, 0.05, braceRate),
                          coasterBand(fract(tieRepeat.x * 0.5 - u) - 0.5, 0.05, braceRate));
        brace = mix(brace, 0.2, smoothstep(0.3, 0.8, braceRate)) * coasterBand(w, gauge, dw);
        // Under the ties a dark deck of planks closes the track: the world does not show through
        // its gaps, and the braces read against it.
        float solid = max(max(rails, ties), 0.8 * brace);
        float deck = coasterBand(w, gauge, dw);
        float cover = max(solid, deck);
        float edge = coasterBand(abs(w) - gauge + 0.7 * halfWidth, 0.25 * halfWidth, dw) * coasterChase(s, 96.0, 0.2);
        vec3 colour = timber * (0.22 + 0.33 * solid + 0.45 * rails + 0.2 * ties) + accent * edge * 1.4 * flare;
        bed = 0.55 * coasterShade(w, 1.6 * gauge, dw);
        return vec4(colour, cover);
    }
    if (coaster.kind == TRACK_RIBBON) {
        // A ribbon of light: chevrons of its colour stream along it, brighter at its edges. It is
        // narrower than the track's gauge: one band as wide as a pair of rails would fill the
        // lower picture and read as a wedge standing up in it rather than as a way running on.
        float halfWidth = 0.6 * gauge;
        float body = coasterBand(w, halfWidth, dw);
        float edge = coasterBand(abs(w) - 0.9 * halfWidth, 0.1 * halfWidth, dw);
        float chevron = coasterChase(s + 0.5 * abs(w) / gauge * (COASTER_PERIOD / 192.0), 192.0, 0.3);
        // Close under the car one chevron would open into a bright wedge standing up from the
        // bottom of the picture: where one repeat spans more than about a tenth of the picture,
        // the chevrons fade to their mean glow.
        float repeatSpan = 1.0 / max(fwidth(s * (192.0 / COASTER_PERIOD)) * uResolution.y, 1e-4);
        chevron = mix(chevron, 0.3, smoothstep(0.08, 0.2, repeatSpan));
        vec3 colour = mix(paint, accent, 0.35 * chevron) * (0.5 + 0.9 * chevron * flare) + paint * edge * flare;
        return vec4(colour, body * (0.55 + 0.4 * max(chevron, edge)));
    }
    if (coaster.kind == TRACK_SUSPENDED) {
        // The rail overhead seen from below: a dark girder with lit flanges and a row of lamps
        // beneath, held by brackets reaching out across it.
        float halfWidth = 0.8 * gauge;
        float girder = coasterBand(w, halfWidth, dw);
        float flange = coasterBand(abs(w) - 0.85 * halfWidth, 0.15 * halfWidth, dw);
        float bracket = coasterBlocks(coasterRepeat(s, 100.0), 0.08) * coasterBand(w, 3.0 * halfWidth, dw);
        float lamp = coasterBand(w, 0.2 * halfWidth, dw) * coasterChase(s, 192.0, 0.25);
        vec3 steel = mix(paint, vec3(0.1), 0.6);
        vec3 colour = steel * (0.6 + 0.6 * flange) + mix(paint, vec3(0.7), 0.2) * flange * 0.4 + accent * lamp * 1.4 * flare;
        return vec4(colour, max(girder, 0.9 * bracket));
    }
    // Twin steel rails on sleepers, lights chasing along the rails.
    float halfWidth = 0.16 * gauge;
    float offRail = abs(abs(w) - gauge);
    float rail = coasterBand(offRail, halfWidth, dw);
    float sleeper = coasterBlocks(coasterRepeat(s, COASTER_TIES), 0.24) * coasterBand(w, gauge + 0.2 * gauge, dw);
    float crown = 1.0 - clamp(offRail / halfWidth, 0.0, 1.0);
    vec3 steel = mix(paint, vec3(0.75), 0.3) * (0.3 + 0.7 * crown);
    // Short lights, several to a track unit: a long one close under the car would open into a
    // bright block across the near rail. Where one repeat still spans more than about a tenth of
    // the picture, the lights fade to their mean glow.
    float lightSpan = 1.0 / max(fwidth(s * (384.0 / COASTER_PERIOD)) * uResolution.y, 1e-4);
    vec3 lit = accent * mix(coasterChase(s, 384.0, 0.35), 0.3, smoothstep(0.12, 0.3, lightSpan)) * flare;
    vec3 colour = mix(mix(accent, vec3(0.2), 0.6) * 0.5, steel + lit, rail);
    bed = 0.5 * coasterShade(w, 1.6 * gauge, dw);
    return vec4(colour, max(rail, sleeper));
}

// Seen from the track the walls come close, where the world's own flash on the kick burns
// brightest: on the kick the brightest parts of the world take the track's colour, so the flash
// stays a colour rather than white. `accent` is the track's accent, palette(paint + 0.5).
vec3 coasterTemper(vec3 colour, vec3 accent) {
    float peak = max(max(colour.r, colour.g), colour.b);
    vec3 tint = accent * accent / max(square(max(max(accent.r, accent.g), accent.b)), 1e-3);
    float heat = kick() * smoothstep(0.4, 1.0, peak);
    return mix(colour, tint * min(peak, 0.6), 0.75 * heat);
}

// The track drawn over a world's colour, of the ride's kind, in plain perspective: its near rails
// widen towards the car and leave the picture at its edge as rails. It is clipped at the near
// plane, where the car's nose is, and its soft shade comes in gently there, so it never starts at
// a hard edge. Along its length it fades with the world's haze, and as it shrinks towards the
// passage's far end it fades out before its rails close to a point, gone where its width spans
// less than about a hundredth of the picture: drawn on to where its rails thin below a pixel,
// at full strength, they taper to a needle tip that reads as a spike ending in mid-air. It is gone
// by the end of the search's reach (or where a bending passage's walls would hide it), so it
// never ends in a tip or a cut. Call it in uniform control flow (it
// takes derivatives).
vec3 coasterTrackOver(Ride ride, vec3 colour, vec4 hit) {
    float t = hit.x / ride.room;
    float bed;
    vec3 accent = palette(ride.coaster.paint + 0.5);
    vec4 track = coasterTrackLook(ride.coaster, hit.y, hit.z, accent, bed);
    colour = coasterTemper(colour, accent);
    if (hit.x <= 0.0) {
        return colour;
    }
    float ahead = hit.w;
    float hidden = coasterHiddenAt(ride);
    // Near the car the track is solid: the haze comes in only a room's radius or so ahead.
    float haze = max(t - 1.0, 0.0) * (0.04 + 0.12 * fogAmount());
    // The track's width as a share of the picture's height (the camera's focal length is 0.9). A
    // solid deck (a beam, a timber track) shrinks to a line like a road meeting its horizon
    // rather than to a pair of needles, and runs on a little further before it fades.
    float span = 0.9 * max(ride.coaster.gauge, 0.03) / max(t, 1e-3);
    bool deck = ride.coaster.kind == TRACK_BEAM || ride.coaster.kind == TRACK_LATTICE;
    float gone = deck ? 0.003 : 0.008;
    float fade = smoothstep(COASTER_REACH, 0.55 * COASTER_REACH, ahead) * smoothstep(hidden, 0.4 * hidden, ahead) /
                 (1.0 + haze * (1.0 + 0.5 * haze)) * smoothstep(gone, 6.0 * gone, span);
    colour *= 1.0 - bed * fade * smoothstep(COASTER_NEAR, 4.0 * COASTER_NEAR, t);
    fade *= smoothstep(COASTER_NEAR, 1.5 * COASTER_NEAR, t);
    return mix(colour, track.rgb, track.a * fade);
}

vec3 coasterTrack(Ride ride, vec3 colour) { return coasterTrackOver(ride, colour, coasterTrackHit(ride)); }

// A ride's picture, track and all, swelling by `amount` on the kick. Seen from the track the
// kick's tempering holds a bright world's brightest parts down, so a bright passage can read
// dimmer on the drop than in the breakdown; the swell, after the track is drawn, lifts it again
// without turning the tempered peaks white.
vec3 coasterSwell(vec3 colour, float amount) { return colour * (1.0 + amount * kick()); }

// The same for a ride set up by COASTER_RIDE, and its search alone (for a scene that draws the
// track over its world itself): the ride already carries its passage's bend, so the axis is no
// longer needed here; the form is kept so that every coaster reads alike.
#define COASTER_TRACK(ride, colour_, axis_, shown_) \
    { shown_ = coasterTrack((ride), (colour_)); }
#define COASTER_TRACK_HIT(ride, axis_, result_) \
    { result_ = coasterTrackHit((ride)); }

// A world point in passage coordinates.
vec3 rideLocal(Ride ride, vec3 pos) { return vec3(pos.xy, pos.z - ride.ro.z + ride.along); }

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

// polygonRadius(q, 6.0) without the angle: a hexagon's radius is the largest of q's projections
// on its three face normals, which is far cheaper inside a march.
float hexagonRadius(vec2 q) {
    return max(abs(q.x), max(abs(dot(q, vec2(0.5, 0.8660254))), abs(dot(q, vec2(-0.5, 0.8660254)))));
}

// Marches a ride's ray to the wall of a passage: map(q) is the distance across the passage from
// the point q to the wall, positive inside, and changes by at most `slope` per unit along the
// passage. A ride starts where its ray leaves the tube of radius `inner` around the axis (no wall
// point is nearer the axis); from there on the ray only moves away from the axis, at least as
// fast as it does at the point reached, and the steps are scaled by that rate (plus the wall's
// slope over the ray's progress along the passage), so rays that look down the passage need few.
// From the axis that rate is the ray's whole drift across; from a coaster's seat beside the axis
// it is smaller, and the larger steps it gives settle on a glancing wall in a few steps (a step
// that overshoots the wall is undone by the next, which steps back).
#define RIDE_TRACE(map, ride, inner, slope, steps, far, t, hit)                              \
    {                                                                                        \
        float along_ = abs((ride).rd.z);                                                     \
        float drift_ = length((ride).rd.xy);                                                 \
        float toward_ = dot((ride).ro.xy, (ride).rd.xy);                                     \
        float clear_ = (inner) * (inner) - dot((ride).ro.xy, (ride).ro.xy);                  \
        float across2_ = max(drift_ * drift_, 1e-6);                                         \
        t = clear_ > 0.0 ? (sqrt(toward_ * toward_ + across2_ * clear_) - toward_) / across2_ : 0.0;  \
        t = min(t, (far));                                                                   \
        hit = false;                                                                         \
        for (int i_ = 0; i_ < (steps); ++i_) {                                               \
            vec3 at_ = (ride).ro + (ride).rd * t;                                            \
            float d_ = map(rideLocal((ride), at_));                                          \
            if (abs(d_) < 0.002 * t + 0.0005) {                                              \
                hit = true;                                                                  \
                break;                                                                       \
            }                                                                                \
            float away_ = dot(at_.xy, (ride).rd.xy) * inversesqrt(max(dot(at_.xy, at_.xy), 1e-8));  \
            t += d_ * 0.9 / max(max(away_, 0.2 * drift_) + (slope) * along_, 0.02);          \
            if (t > (far)) {                                                                 \
                t = (far);                                                                   \
                break;                                                                       \
            }                                                                                \
        }                                                                                    \
    }

// Sphere tracing of map(q), a distance in passage coordinates, along a ride's ray. Steps are
// over-relaxed until one overshoots (the spheres of two samples no longer touch), which is taken
// back; a ray stops within a pixel's footprint of a surface.
#define RIDE_MARCH(map, ride, steps, far, t, hit)                                            \
    {                                                                                        \
        float near_ = max(0.0015, 0.8 / (uResolution.y * zoomLevel()));                      \
        float omega_ = 1.25;                                                                 \
        float lastT_ = t;                                                                    \
        float lastR_ = 0.0;                                                                  \
        hit = false;                                                                         \
        for (int i_ = 0; i_ < (steps); ++i_) {                                               \
            float r_ = map(rideLocal((ride), (ride).ro + (ride).rd * t));                    \
            if (omega_ > 1.0 && r_ < (omega_ - 1.0) * lastR_) {                              \
                t = lastT_ + lastR_;                                                         \
                omega_ = 1.0;                                                                \
                continue;                                                                    \
            }                                                                                \
            if (r_ < near_ * t) {                                                            \
                hit = true;                                                                  \
                break;                                                                       \
            }                                                                                \
            lastT_ = t;                                                                      \
            lastR_ = r_;                                                                     \
            t += omega_ * r_;                                                                \
            if (t > (far)) {                                                                 \
                break;                                                                       \
            }                                                                                \
        }                                                                                    \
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
// Call it in uniform control flow; starFieldSized takes the grid's change across a pixel
// (max(fwidth(grid.x), 1e-3)) found beforehand, so it can be called where only the sky is seen.
float starFieldSized(vec2 grid, float pixel, float rarity, float twinkle) {
    vec2 cell = floor(grid);
    float seed = hash12(cell);
    vec2 spot = fract(grid) - 0.2 - 0.6 * fract(vec2(seed * 17.0, seed * 31.0));
    float shine = (0.3 + 0.7 * fract(seed * 7.0)) * (0.7 + 0.3 * sin(twinkle + seed * 40.0));
    return step(rarity, seed) * exp(-dot(spot, spot) / (pixel * pixel * 0.5)) * shine;
}
float starField(vec2 grid, float rarity, float twinkle) {
    return starFieldSized(grid, max(fwidth(grid.x), 1e-3), rarity, twinkle);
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
// ---- dancers ----
// A dancer drawn from a few primitives: a skeleton of joints posed by a handful of angles, and the
// distance to the rounded body around it. Scenes pose it with their own choreography; the same
// body serves a ray-marched figure (3D) and a flat silhouette (call with the joints' z at 0).
// Units are about metres: the dancer stands 1.75 tall with its feet at y = 0 when the pelvis is
// at DANCER_PELVIS.
struct Dancer {
    vec3 head;
    vec3 neck;
    vec3 pelvis;
    vec3 shoulder[2];  // left, right
    vec3 elbow[2];
    vec3 hand[2];
    vec3 hip[2];
    vec3 knee[2];
    vec3 foot[2];
};

const float DANCER_PELVIS = 0.95;

float sdCapsule(vec3 p, vec3 a, vec3 b, float r) {
    vec3 pa = p - a;
    vec3 ba = b - a;
    return length(pa - ba * clamp(dot(pa, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0)) - r;
}

// A limb's direction: hanging straight down at (0, 0), raised sideways (outwards for `side` +1
// right, -1 left) by `out_`, then swung forward (+z) by `forward`.
vec3 dancerReach(float side, float out_, float forward) {
    return vec3(side * sin(out_) * cos(forward), -cos(out_) * cos(forward), sin(forward));
}

// The second bone of a limb: the first bone's direction bent by `bend` towards `hint`.
vec3 dancerBend(vec3 first, float bend, vec3 hint) {
    vec3 across = hint - dot(hint, first) * first;
    across = dot(across, across) > 1e-6 ? normalize(across) : vec3(0.0, 0.0, 1.0);
    return first * cos(bend) + across * sin(bend);
}

// The dancer posed: its pelvis at `pelvis`, turned by `turn` about the vertical, its spine leaning
// sideways by `lean`; each arm as (sideways raise, forward raise, elbow bend) and each leg as
// (sideways spread, forward kick, knee bend), in radians, left first.
Dancer dancerPose(vec3 pelvis, float turn, float lean, vec3 armL, vec3 armR, vec3 legL, vec3 legR) {
    Dancer d;
    mat2 r = rot2(turn);
    vec3 up = vec3(sin(-lean), cos(lean), 0.0);
    vec3 side = vec3(cos(lean), sin(lean), 0.0);
    d.pelvis = pelvis;
    vec3 neck = up * 0.55;
    vec3 head = neck + up * 0.17;
    vec3 arms[2] = vec3[2](armL, armR);
    vec3 legs[2] = vec3[2](legL, legR);
    d.neck = neck;
    d.head = head;
    for (int i = 0; i < 2; ++i) {
        float s = float(i) * 2.0 - 1.0;
        vec3 shoulder = neck - up * 0.04 + side * (0.19 * s);
        vec3 upper = dancerReach(s, arms[i].x, arms[i].y);
        vec3 elbow = shoulder + upper * 0.3;
        vec3 hand = elbow + dancerBend(upper, arms[i].z, vec3(0.0, 0.4, 1.0)) * 0.28;
        vec3 hip = vec3(0.1 * s, -0.02, 0.0);
        vec3 thigh = dancerReach(s, legs[i].x, legs[i].y);
        vec3 knee = hip + thigh * 0.45;
        vec3 foot = knee + dancerBend(thigh, legs[i].z, vec3(0.0, 0.0, -1.0)) * 0.45;
        d.shoulder[i] = shoulder;
        d.elbow[i] = elbow;
        d.hand[i] = hand;
        d.hip[i] = hip;
        d.knee[i] = knee;
        d.foot[i] = foot;
    }
    // Turn the whole figure about its pelvis, then put it in place.
    d.neck.xz = r * d.neck.xz;
    d.head.xz = r * d.head.xz;
    d.neck += pelvis;
    d.head += pelvis;
    for (int i = 0; i < 2; ++i) {
        d.shoulder[i].xz = r * d.shoulder[i].xz;
        d.elbow[i].xz = r * d.elbow[i].xz;
        d.hand[i].xz = r * d.hand[i].xz;
        d.hip[i].xz = r * d.hip[i].xz;
        d.knee[i].xz = r * d.knee[i].xz;
        d.foot[i].xz = r * d.foot[i].xz;
        d.shoulder[i] += pelvis;
        d.elbow[i] += pelvis;
        d.hand[i] += pelvis;
        d.hip[i] += pelvis;
        d.knee[i] += pelvis;
        d.foot[i] += pelvis;
    }
    return d;
}

// Distance to the dancer's body; `girth` scales the thickness of its limbs (1 is lean).
float dancerDistance(Dancer d, vec3 p, float girth) {
    float body = sdCapsule(p, d.pelvis, mix(d.pelvis, d.neck, 0.55), 0.12 * girth);
    body = smin(body, sdCapsule(p, mix(d.pelvis, d.neck, 0.55), d.neck - (d.neck - d.pelvis) * 0.12, 0.14 * girth), 0.08);
    body = min(body, length(p - d.head) - 0.105 * girth);
    body = smin(body, sdCapsule(p, d.shoulder[0], d.shoulder[1], 0.055 * girth), 0.05);
    // Each limb lies within a ball round its middle joint; a limb whose ball is further than the
    // body found so far cannot be nearer, and is skipped.
    for (int i = 0; i < 2; ++i) {
        if (length(p - d.elbow[i]) - 0.3 - 0.05 * girth < body) {
            float arm = min(sdCapsule(p, d.shoulder[i], d.elbow[i], 0.048 * girth),
                            sdCapsule(p, d.elbow[i], d.hand[i], 0.038 * girth));
            body = min(body, arm);
        }
        if (length(p - d.knee[i]) - 0.45 - 0.08 * girth < body) {
            float leg = min(sdCapsule(p, d.hip[i], d.knee[i], 0.075 * girth),
                            sdCapsule(p, d.knee[i], d.foot[i], 0.052 * girth));
            body = min(body, leg);
        }
    }
    return body;
}

// The dancer flattened onto the picture plane, for silhouettes: every joint's z dropped.
Dancer dancerFlat(Dancer d) {
    d.head.z = 0.0;
    d.neck.z = 0.0;
    d.pelvis.z = 0.0;
    for (int i = 0; i < 2; ++i) {
        d.shoulder[i].z = 0.0;
        d.elbow[i].z = 0.0;
        d.hand[i].z = 0.0;
        d.hip[i].z = 0.0;
        d.knee[i].z = 0.0;
        d.foot[i].z = 0.0;
    }
    return d;
}
// Distance in the picture plane (x, y) to the dancer's bones, the head a ring of radius `head`:
// the stick figure of a neon sign or a line drawing.
float dancerStick(Dancer d, vec2 p, float head) {
    float line = abs(length(p - d.head.xy) - head);
    line = min(line, sdSegment2(p, d.neck.xy, d.pelvis.xy));
    line = min(line, sdSegment2(p, d.shoulder[0].xy, d.shoulder[1].xy));
    for (int i = 0; i < 2; ++i) {
        line = min(line, min(sdSegment2(p, d.shoulder[i].xy, d.elbow[i].xy), sdSegment2(p, d.elbow[i].xy, d.hand[i].xy)));
        line = min(line, min(sdSegment2(p, d.pelvis.xy, d.knee[i].xy), sdSegment2(p, d.knee[i].xy, d.foot[i].xy)));
    }
    return line;
}
// ---- end of dancers ----
// ---- end of kit ----

#endif
