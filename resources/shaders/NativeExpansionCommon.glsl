// NativeExpansionCommon: the prelude of every expansion native shader file (the files whose
// name begins "NativeExpansion"). It is compiled in front of NativeCommon, which then brings the
// same block and helper kit as for every other native file; this text says what the audio lanes
// of the block mean for expansion scenes (further down it holds the few helpers that several
// expansion files share):
//
//   uAudio = [pulse, 2·momentum, swell, treble level] × response; the bass is its band envelope.
//
// travel() of expansion scenes also surges forward with the beat clock.

#ifdef FRAGMENT_STAGE
#define NATIVE_LANE_PULSE uAudio.x
#define NATIVE_LANE_SWELL uAudio.z
#define NATIVE_LANE_BASS uLevels.x
#endif

// ---- helpers shared by several expansion files ----
// Defined here, in front of the kit, so they may only use the kit through these declarations
// (GLSL links a declaration to its definition further down).
#ifdef FRAGMENT_STAGE
vec3 palette(float t);
vec3 paletteStop(int i);

// A wave like sin(x), within two hundredths of it, from a folded triangle: for distance fields
// and height fields that need one at every step of a search, where the built-in sine is dear on
// software rendering.
float cheapSine(float x) {
    float tri = 1.0 - 4.0 * abs(fract(x * 0.159154943091895 + 0.25) - 0.5);
    return tri * (1.5 - 0.5 * tri * tri);
}
vec3 incandescent(vec3 colour, float heat);
mat2 rot2(float a);
float noise2(vec2 p);

// A pixel's footprint on a surface at distance t, seen at a grazing angle whose sine is `facing`:
// the blur (0…1) that fades a pattern of the given period to its mean colour where it crowds.
// A macro because it reads the block, which the kit declares after this text.
#define FOOTPRINT_BLUR(t, facing, period)                                                       \
    smoothstep(0.15, 0.5, (t) / (max(uResolution.y, 1.0) * zoomLevel() * max(abs(facing), 0.03)) / (period))

// Marches a height field along a ray from `t`: at most `steps` samples, none beyond `far`, over
// ground whose height under the ray's point `q` is the expression HEIGHT (written in `q`). Each
// stride is `stride` times the height above the ground and at least `minStride` times the
// distance; a stride that went below the ground settles between the last two samples. Sets `hit`
// where the ground was reached (closer than `tolerance` times the distance). A macro because a
// GLSL function cannot take the height function.
#define HEIGHT_FIELD_MARCH(ro, rd, steps, far, tolerance, stride, minStride, t, hit, HEIGHT)    \
    {                                                                                          \
        float lastT_ = t;                                                                      \
        float lastAbove_ = 1.0;                                                                \
        for (int i_ = 0; i_ < (steps); ++i_) {                                                 \
            if (t > (far)) {                                                                   \
                break;                                                                         \
            }                                                                                  \
            vec3 q = (ro) + (rd) * t;                                                          \
            float above_ = q.y - (HEIGHT);                                                     \
            if (above_ < (tolerance) * t) {                                                    \
                t = i_ > 0 ? mix(lastT_, t, lastAbove_ / max(lastAbove_ - above_, 1e-4)) : t;  \
                hit = true;                                                                    \
                break;                                                                         \
            }                                                                                  \
            lastT_ = t;                                                                        \
            lastAbove_ = above_;                                                               \
            t += max(above_ * (stride), (minStride) * t);                                      \
        }                                                                                      \
    }

// An open sky at dusk for courses and flights in the open air: a palette gradient from the
// horizon up, a low sun and its glow (`sun` a unit direction); below the horizon the haze colour
// continues.
vec3 openSky(vec3 rd, vec3 sun, float horizonTint, float zenithTint) {
    float up = clamp(rd.y, -0.2, 1.0);
    vec3 horizon = palette(horizonTint) * 0.575 + 0.065;
    vec3 zenith = palette(zenithTint) * 0.19 + 0.025;
    vec3 colour = mix(horizon, zenith, smoothstep(0.0, 0.575, up));
    float toward = max(dot(rd, sun), 0.0);
    colour += incandescent(paletteStop(2), 0.25) * (pow(toward, 600.0) * 0.8 + pow(toward, 16.0) * 0.19);
    return colour;
}

// The closest approach of a ray (ro, rd; rd of unit length) to the segment a–b: x the distance,
// y where on the segment (0 at a, 1 at b), z the distance along the ray.
vec3 rayToSegment(vec3 ro, vec3 rd, vec3 a, vec3 b) {
    vec3 ba = b - a;
    vec3 oa = ro - a;
    float bb = dot(ba, ba);
    float bd = dot(ba, rd);
    float denom = bb - bd * bd;
    float h = clamp((dot(oa, ba) - dot(oa, rd) * bd) / max(denom, 1e-6), 0.0, 1.0);
    float tr = max(dot(a + ba * h - ro, rd), 0.0);
    return vec3(length(ro + rd * tr - a - ba * h), h, tr);
}

// n, as the compiler cannot tell: the bound of a small loop that must stay a loop. A software
// rasteriser runs the body of a branch that no pixel of a block takes, masked, once per turn of
// an unrolled loop; a rolled loop it leaves after one. A macro because it reads the block.
#define ROLLED(n) ((n) + min(uScene, 0))

// The i-th corner (0…3) of the tetrahedron of offsets for a normal from four samples of a
// distance: n = Σ corner · d(p + corner · e), summed in a loop of ROLLED(4).
vec3 tetraCorner(int i) { return vec3(float(((i + 3) >> 1) & 1), float((i >> 1) & 1), float(i & 1)) * 2.0 - 1.0; }

// The product of two complex numbers (x real, y imaginary), for the fractal files.
vec2 cMul(vec2 a, vec2 b) { return vec2(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x); }

// Three octaves of value noise: the soft gas of a space sky, cheaper than the kit's five.
float cosmosGas(vec2 p) {
    return 0.55 * noise2(p) + 0.3 * noise2(rot2(0.6) * p * 2.03 + 17.0) + 0.15 * noise2(p * 4.1 - 9.0) + 0.06;
}

// 0…1 coverage of a thin curve at signed distance d (screen units), kept at least a pixel wide
// so that no line breaks up at any resolution. Call it in uniform control flow.
float strokeCover(float d, float width) {
    float pixel = max(fwidth(d), 1e-4);
    float w = max(width, pixel);
    return smoothstep(w + pixel, w - pixel, abs(d)) * min(1.0, width / pixel + 0.35);
}
#endif
