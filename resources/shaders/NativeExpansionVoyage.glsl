// NativeExpansionVoyage: journeys through open worlds. Each scene is a function
// `vec4 <stem>Fragment(vec2 fragCoord)` built on the helper kit of the prelude. Every scene
// travels: it moves on through its world with travel(), each along its own kind of route and
// from its own point of view (a chase behind a flock, a side-on pan, an escalator's climb, a
// view straight down, an orbit round a planet, ...).

// ---- shared by the voyages ----

// How far a pattern of `period` world units blurs into its mean when one pixel spans
// `footprint` world units: 0 while it is sharp, 1 once a period is under about two pixels.
float voyageBlur(float footprint, float period) { return smoothstep(0.25, 0.6, footprint / max(period, 1e-5)); }

// A camera frame: forward, right and up, as lookAtRay builds it.
struct VoyageCamera {
    vec3 ro;
    vec3 f;
    vec3 r;
    vec3 u;
    float focal;
};

VoyageCamera voyageCamera(vec3 ro, vec3 target, float focal) {
    vec3 f = normalize(target - ro);
    vec3 r = normalize(cross(vec3(0.0, 1.0, 0.0), f));
    return VoyageCamera(ro, f, r, cross(f, r), focal);
}

vec3 voyageRay(VoyageCamera cam, vec2 p) { return normalize(cam.f * cam.focal + cam.r * p.x + cam.u * p.y); }

// A world point on the screen (in sceneCoord units) and its depth in front of the camera.
vec3 voyageProject(VoyageCamera cam, vec3 pos) {
    vec3 rel = pos - cam.ro;
    float z = max(dot(rel, cam.f), 1e-3);
    return vec3(cam.focal * vec2(dot(rel, cam.r), dot(rel, cam.u)) / z, z);
}

// A ray's distance to the plane y = height (a large value where it never gets there).
float voyagePlaneY(vec3 ro, vec3 rd, float height) {
    float t = (height - ro.y) / (abs(rd.y) > 1e-5 ? rd.y : 1e-5);
    return t > 0.0 ? t : 1e6;
}

// ---------------------------------------------------------------------------------------------
// Fuchsia Flyway (220)
//
// Flying with a flock along its flyway at dusk: the camera follows a V of birds from behind and
// above, high over a sea of clouds lit by a low sun, each bird drawing a glowing ribbon of
// wake back past the camera. The wings beat with the phase and faster with the beat clock,
// the kick flares the ribbons and the birds' rims, the swell lifts the sun's glow, the treble
// sparkles along the ribbons. Size scales the birds and their spacing.

const float FLYWAY_CLOUD_SCALE = 0.32;
const float FLYWAY_CLOUD_CELLS = 64.0;  // the cloud sea repeats after this many noise cells
const int FLYWAY_BIRDS = 5;

vec3 flywaySky(vec3 rd, vec3 sun) {
    float up = clamp(rd.y, 0.0, 1.0);
    vec3 colour = mix(palette(0.7) * 0.75, paletteStop(0) * 0.3 + vec3(0.02, 0.0, 0.06), smoothstep(0.0, 0.45, up));
    float toSun = max(dot(rd, sun), 0.0);
    colour += incandescent(paletteStop(2), 0.3) * (pow(toSun, 24.0) * (0.3 + 0.4 * audioSwell()) + 0.1 * pow(toSun, 4.0));
    colour += vec3(1.0, 0.9, 0.8) * smoothstep(0.9985, 0.9992, toSun) * 0.6;
    return colour;
}

// The billows of the cloud sea: `octaves` octaves of looping noise, the rest left at their mean.
float flywayBillows(vec2 uv, int octaves) {
    vec2 period = vec2(FLYWAY_CLOUD_CELLS);
    float sum = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < 3; ++i) {
        sum += amplitude * (i < octaves ? noise2Loop(uv, period) : 0.5);
        uv = uv * 2.0 + vec2(5.0, 3.0);
        period *= 2.0;
        amplitude *= 0.5;
    }
    return sum + 0.0625;
}

vec3 flywayClouds(vec3 ro, vec3 rd, vec3 sun, float distance, float rate) {
    float t = (ro.y) / max(-rd.y, 0.015);
    vec3 hit = ro + rd * t;
    vec2 uv = vec2(hit.x, hit.z + distance) * FLYWAY_CLOUD_SCALE;
    float h = flywayBillows(uv, 3);
    // The light side of each billow: the broad noise a little further towards the sun.
    float toward = flywayBillows(uv + normalize(sun.xz) * 0.18, 2);
    float blur = voyageBlur(rate * t / max(-rd.y, 0.015) * FLYWAY_CLOUD_SCALE, 0.5);
    h = mix(h, 0.5, blur);
    float lit = mix(clamp(0.5 + 4.0 * (toward - h), 0.0, 1.0), 0.5, blur);
    vec3 shadow = mix(paletteStop(0), paletteStop(1), 0.5) * 0.35;
    vec3 sunlit = incandescent(mix(paletteStop(2), paletteStop(3), 0.4), 0.35);
    vec3 colour = mix(shadow, sunlit, lit * smoothstep(0.25, 0.75, h)) * (0.55 + 0.6 * h);
    float haze = 1.0 - exp(-t * (0.01 + 0.05 * fogAmount()));
    return mix(colour, flywaySky(vec3(rd.x, 0.02, rd.z), sun), haze);
}

// A bird seen from behind: body and two bent wings beating with `flap`, `span` wide on screen.
float flywayBird(vec2 q, float span, float flap) {
    vec2 elbow = vec2(0.45 * span, 0.25 * span * flap + 0.05 * span);
    vec2 tip = vec2(span, 0.55 * span * flap - 0.12 * span);
    vec2 m = vec2(abs(q.x), q.y);
    float wing = min(sdSegment2(m, vec2(0.0), elbow), sdSegment2(m, elbow, tip));
    float wingDistance = wing - 0.07 * span * (1.0 - 0.6 * clamp(m.x / span, 0.0, 1.0));
    return min(wingDistance, length(q / vec2(0.1, 0.22)) - 0.09 * span);
}

vec4 fuchsiaFlywayFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float distance = mod(travel() * 1.6, FLYWAY_CLOUD_CELLS / FLYWAY_CLOUD_SCALE);
    vec3 sun = normalize(vec3(0.35, 0.1, 1.0));
    // The camera drifts over the flock, the flock sways and dips on its own.
    vec2 drift = vec2(sin(wrapPhase(t * 0.21, TAU)), sin(wrapPhase(t * 0.17, TAU) + 1.0));
    VoyageCamera cam = voyageCamera(vec3(0.4 * drift.x, 4.0 + 0.2 * drift.y, 0.0), vec3(0.1 * drift.x, 2.0, 9.0), 1.15);
    vec3 rd = voyageRay(cam, p);
    float rate = length(fwidth(rd));

    vec3 colour = flywaySky(rd, sun);
    vec3 clouds = flywayClouds(cam.ro, rd, sun, distance, rate);
    colour = mix(colour, clouds, smoothstep(0.0, -0.02, rd.y));

    // The flock: a V led from the front, each bird beating its wings a little out of step.
    float s = sizeScale();
    float spread = 1.0 + 0.45 * s;
    float flapClock = wrapPhase(t * 5.0 + beatClock() * 6.0, TAU);
    float flare = 0.6 + 1.8 * kick();
    vec3 ribbonColour = incandescent(paletteStop(1), 0.15);
    vec3 birds = vec3(0.0);
    float cover = 0.0;
    float pixel = max(fwidth(p.x), 1e-4);
    for (int i = 0; i < FLYWAY_BIRDS; ++i) {
        float k = float((i + 1) / 2);
        float side = (i % 2 == 0) ? 1.0 : -1.0;
        float sway = sin(wrapPhase(t * 0.5, TAU) + k * 0.7);
        vec3 pos = vec3(side * k * spread + 0.3 * sin(wrapPhase(t * 0.3, TAU)), 2.6 - 0.12 * k + 0.1 * sway, 8.0 - k * spread * 0.9);
        vec3 sp = voyageProject(cam, pos);
        float span = 0.6 * s * cam.focal / sp.z;
        float flap = sin(flapClock - k * 0.9);
        vec2 fromBird = p - sp.xy;
        float d = dot(fromBird, fromBird) < 2.0 * span * span ? flywayBird(fromBird, span, flap) : length(fromBird) - 0.5 * span;
        float body = smoothstep(pixel, -pixel, d);
        // The ribbon of wake: the bird's line back past the camera, broadening as it nears.
        vec3 nearEnd = voyageProject(cam, pos - vec3(0.0, 0.0, pos.z - cam.ro.z - 0.6));
        vec2 ab = nearEnd.xy - sp.xy;
        float along = clamp(dot(p - sp.xy, ab) / max(dot(ab, ab), 1e-6), 0.0, 1.0);
        float width = mix(0.02 * span / max(s, 0.5) + 0.004, 0.08, along * along);
        float across = length(p - sp.xy - ab * along);
        float pulse = 0.55 + 0.45 * sin(TAU * (along * 3.0 - wrapPhase(t * 0.8 + beatClock() * 1.5, 64.0)));
        float sparkle = step(0.93 - 0.1 * audioTreble(), hash12(floor(vec2(along * 60.0, k + side) + floor(wrapPhase(t * 10.0, 256.0)))));
        float ribbon = glowFalloff(across, width) * (1.0 - along) * smoothstep(0.0, 0.05, along);
        birds += palette(0.2 + 0.12 * k + 0.05 * side) * ribbon * 0.35 * flare * (pulse + sparkle * audioTreble());
        vec3 feather = mix(paletteStop(0) * 0.25, paletteStop(1) * 0.6, 0.3);
        vec3 rim = ribbonColour * glowFalloff(max(d, 0.0), 0.015 * span + 0.002) * 0.5 * flare;
        birds += rim;
        cover = max(cover, body);
        colour = mix(colour, feather + ribbonColour * 0.25 * kick(), body);
    }
    colour += birds * (1.0 - 0.7 * cover);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Amber Aqueduct (221)
//
// A pan along a Roman aqueduct at golden hour, seen side-on and a little ahead: two tiers of
// sandstone arches march past, the valley and its far hills show through them, lanterns hang
// in the lower arches and the water in the channel along the top catches the light. The
// camera tracks beside the aqueduct (the world passes sideways), so the arches recede to a
// vanishing point off to the right. The kick flares the lanterns, the beat clock sends glints
// along the channel, the swell warms the sun. Size scales the arches.

const float AQUEDUCT_ARCHES = 48.0;  // arches in one period of the pan
const float AQUEDUCT_THICK = 1.3;

float aqueductScale() { return mix(1.0, sizeScale(), 0.6); }
float aqueductSpacing() { return 2.6 * aqueductScale(); }
float aqueductTop() { return 7.0 * aqueductScale(); }

// Whether the point (z along the aqueduct, y up) of the wall is open air in an arch.
bool aqueductOpen(float z, float y) {
    float sc = aqueductScale();
    float spacing = aqueductSpacing();
    if (y < 0.0 || y > aqueductTop()) {
        return y > aqueductTop();
    }
    // The lower tier: tall arches between broad piers.
    float lower = mod(z, spacing) - 0.5 * spacing;
    float halfWide = 0.34 * spacing;
    float spring = 3.3 * sc;
    if (y < spring + halfWide) {
        return abs(lower) < halfWide && (y < spring || length(vec2(lower, y - spring)) < halfWide);
    }
    // The upper tier: twice as many, smaller arches over a string course.
    float upper = mod(z, 0.5 * spacing) - 0.25 * spacing;
    float upperHalf = 0.3 * 0.5 * spacing;
    float upperBase = 4.7 * sc;
    float upperSpring = 5.7 * sc;
    return y > upperBase && abs(upper) < upperHalf && (y < upperSpring || length(vec2(upper, y - upperSpring)) < upperHalf);
}

// Dressed sandstone: courses of blocks, each its own shade, fading to the mean where they crowd.
vec3 aqueductStone(vec2 w, float blur) {
    float course = 0.42 * aqueductScale();
    float row = floor(w.y / course);
    float along = w.x / (course * 2.2) + 0.5 * mod(row, 2.0);
    float block = floor(along);
    float shade = hash12(vec2(mod(block, 4096.0), row));
    float joint = min(abs(fract(w.y / course) - 0.5), abs(fract(along) - 0.5) * 2.2);
    float mortar = mix(smoothstep(0.44, 0.5, 0.5 - joint), 0.12, blur);
    vec3 stone = mix(paletteStop(2), paletteStop(3), 0.25 + 0.3 * mix(shade, 0.5, blur));
    return stone * (1.0 - 0.45 * mortar);
}

vec3 aqueductSky(vec3 rd) {
    float up = clamp(rd.y, 0.0, 1.0);
    vec3 colour = mix(incandescent(paletteStop(2), 0.25) * 0.9, mix(paletteStop(4), paletteStop(0), 0.5) * 0.5, smoothstep(0.0, 0.5, up));
    vec3 sun = normalize(vec3(0.5, 0.12, 0.6));
    colour += incandescent(paletteStop(1), 0.3) * pow(max(dot(rd, sun), 0.0), 10.0) * (0.5 + 0.5 * audioSwell());
    return colour;
}

vec4 amberAqueductFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float spacing = aqueductSpacing();
    float distance = mod(travel() * 1.3, AQUEDUCT_ARCHES * spacing);
    float bob = sin(wrapPhase(phase() * 0.3, TAU));
    VoyageCamera cam = voyageCamera(vec3(-11.0, 3.2 + 0.4 * bob, 0.0), vec3(0.0, 3.6, 7.5), 1.25);
    vec3 rd = voyageRay(cam, p);
    float rate = length(fwidth(rd));
    float flare = kick();
    vec3 haze = incandescent(paletteStop(2), 0.2) * 0.8;

    // The far side of the valley: hills and sky, seen over or through the aqueduct.
    vec3 colour = aqueductSky(rd);
    float farT = (60.0 - cam.ro.x) / max(rd.x, 0.05);
    vec3 far = cam.ro + rd * farT;
    float hillPeriod = AQUEDUCT_ARCHES * spacing;
    float hill = 6.0 + 9.0 * fbm2Loop(vec2((far.z + distance) * 8.0 / hillPeriod, 0.5), vec2(8.0, 64.0));
    if (far.y < hill && rd.x > 0.0) {
        colour = mix(mix(paletteStop(0), paletteStop(4), 0.3) * 0.35, haze, 0.55 + 0.2 * smoothstep(hill - 6.0, hill, far.y));
    }
    // The valley floor, a field of ripe grass in long shadow.
    float gt = voyagePlaneY(cam.ro, rd, 0.0);
    if (gt < 1e5) {
        vec3 g = cam.ro + rd * gt;
        float blur = voyageBlur(rate * gt / max(-rd.y, 0.02), 1.0);
        float grass = mix(fbm2Loop(vec2(g.x * 0.6, (g.z + distance) * 0.6), vec2(4096.0, 0.6 * hillPeriod)), 0.5, blur);
        vec3 field = mix(paletteStop(0) * 0.3, paletteStop(2) * 0.8, 0.35 + 0.5 * grass);
        colour = applyFog(field, gt * 0.35, haze);
    }

    // The aqueduct: its sunlit face, the shadowed sides of its arches, and the sky through them.
    float top = aqueductTop();
    float ft = (0.0 - cam.ro.x) / max(rd.x, 1e-3);
    vec3 front = cam.ro + rd * ft;
    float fz = front.z + distance;
    float blur = voyageBlur(rate * ft / max(rd.x, 0.05), 0.4 * aqueductScale());
    bool hitWall = false;
    vec3 wall = vec3(0.0);
    if (rd.x > 0.0 && front.y > 0.0 && front.y < top) {
        if (!aqueductOpen(fz, front.y)) {
            hitWall = true;
            wall = aqueductStone(vec2(fz, front.y), blur) * 0.95;
            // Under the coping, the string course catches the light.
            wall *= 1.0 + 0.35 * smoothstep(0.12, 0.0, abs(front.y - 4.6 * aqueductScale()));
        } else {
            float bt = (AQUEDUCT_THICK - cam.ro.x) / max(rd.x, 1e-3);
            vec3 back = cam.ro + rd * bt;
            if (back.y > 0.0 && back.y < top && !aqueductOpen(back.z + distance, back.y)) {
                hitWall = true;
                float depth = clamp((back.y - front.y) / max(abs(back.y - front.y) + 0.3, 1e-3), -1.0, 1.0);
                wall = aqueductStone(vec2(back.z + distance, back.y), blur) * (0.35 + 0.15 * depth);
            }
        }
    }
    if (hitWall) {
        colour = applyFog(wall, ft * 0.3, haze);
    }
    // The channel along the top: a bright lip where the water catches the sun, glints running on.
    float lip = smoothstep(0.18, 0.0, abs(front.y - top + 0.08)) * step(0.0, rd.x);
    float glint = pow(0.5 + 0.5 * sin(TAU * (fz / spacing * 0.5 - wrapPhase(phase() * 0.4 + beatClock() * 1.2, 64.0))), 6.0);
    colour += incandescent(paletteStop(4), 0.3) * lip * (0.25 + 0.8 * glint) * exp(-ft * 0.02);

    // Lanterns in the lower arches, glowing on the stone around them.
    float lanternZ = (floor(fz / spacing) + 0.5) * spacing;
    vec2 lamp = vec2(fz - lanternZ, front.y - 3.1 * aqueductScale());
    float glow = glowFalloff(length(lamp), 0.1 * aqueductScale()) * step(0.0, rd.x);
    float lit = 0.5 + 0.5 * sin(TAU * hash11(mod(floor(fz / spacing), AQUEDUCT_ARCHES)) + wrapPhase(phase() * 2.0, TAU));
    colour += mix(paletteStop(1), paletteStop(3), lit) * glow * (0.4 + 2.2 * flare) * exp(-ft * 0.03);
    colour += paletteStop(1) * 0.12 * flare * float(hitWall);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Photon Overpass (222)
//
// A night run down a motorway beneath a series of overpasses whose parapets are lanes of light:
// photons stream across each bridge from side to side, across the direction of travel, and
// shine back from the wet road. The bridges stand on square piers; strip lights cross their
// undersides. The kick flares the photon lanes in colour, the beat clock speeds the streams,
// the treble crowds them. Size scales the bridges and their spacing.

const float OVERPASS_BRIDGES = 32.0;  // bridges in one period of the road
const int OVERPASS_LOOK = 7;          // bridges searched ahead

float overpassScale() { return mix(1.0, sizeScale(), 0.5); }

// The light of a bridge's parapet at (x, height within the parapet 0…1) for bridge `id`.
vec3 overpassPhotons(float x, float h, float id, float blur) {
    float lanes = 4.0;
    float lane = floor(h * lanes);
    float inLane = fract(h * lanes) - 0.5;
    float direction = mod(lane + id, 2.0) < 0.5 ? 1.0 : -1.0;
    float flow = wrapPhase(phase() * 3.0 + beatClock() * 5.0, 512.0);
    float u = x * 0.8 - direction * flow * (1.0 + 0.3 * lane);
    float cell = floor(u);
    float seed = hash12(vec2(mod(cell, 512.0), lane + id * 7.0));
    float present = step(0.55 - 0.35 * audioTreble(), seed);
    float head = fract(u);
    float streak = direction > 0.0 ? head : 1.0 - head;
    float dash = present * pow(streak, 4.0) * smoothstep(0.2, 0.05, abs(inLane));
    dash = mix(dash, 0.15 * (0.45 + 0.35 * audioTreble()), blur);
    vec3 colour = palette(0.3 * lane + 0.25 * id + 0.2 * seed);
    return colour * (dash * (1.4 + 2.2 * kick()) + 0.12);
}

// The nearest bridge along a ray: distance, and what was hit (0 none, 1 parapet, 2 underside,
// 3 pier) with its surface coordinates.
vec4 overpassHit(vec3 ro, vec3 rd, float distance, out vec2 surface) {
    float sc = overpassScale();
    float spacing = 8.0 * sc;
    float deck = 3.0 * sc;
    float depth = 1.6 * sc;
    float halfLength = 1.3 * sc;
    float pierX = 7.0;
    float firstZ = spacing - mod(distance, spacing);
    surface = vec2(0.0);
    vec4 best = vec4(1e6, 0.0, 0.0, 0.0);
    // The parapets facing the camera.
    for (int k = 0; k < OVERPASS_LOOK; ++k) {
        float zk = firstZ + float(k) * spacing - halfLength;
        float t = (zk - ro.z) / max(rd.z, 1e-3);
        vec3 q = ro + rd * t;
        if (t > 0.0 && q.y > deck && q.y < deck + depth) {
            float id = mod(floor((distance + zk + halfLength) / spacing + 0.5), OVERPASS_BRIDGES);
            best = vec4(t, 1.0, id, 0.0);
            surface = vec2(q.x, (q.y - deck) / depth);
            break;
        }
    }
    // The undersides, where the ray rises beneath a bridge.
    float ut = voyagePlaneY(ro, rd, deck);
    if (ut < best.x) {
        vec3 q = ro + rd * ut;
        float local = mod(q.z + distance + halfLength, spacing);
        if (local < 2.0 * halfLength) {
            best = vec4(ut, 2.0, mod(floor((q.z + distance + halfLength) / spacing), OVERPASS_BRIDGES), 0.0);
            surface = vec2(q.x, local);
        }
    }
    // The piers beside the carriageway.
    float side = rd.x < 0.0 ? -1.0 : 1.0;
    float pt = (side * pierX - ro.x) / (abs(rd.x) > 1e-4 ? rd.x : side * 1e-4);
    if (pt > 0.0 && pt < best.x) {
        vec3 q = ro + rd * pt;
        float local = mod(q.z + distance + halfLength, spacing) - halfLength;
        if (q.y < deck && abs(local) < 0.6 * sc) {
            best = vec4(pt, 3.0, 0.0, 0.0);
            surface = vec2(local, q.y);
        }
    }
    return best;
}

vec3 overpassShade(vec4 hit, vec2 surface, float rate, vec3 rd) {
    if (hit.y < 0.5) {
        // The night sky over the motorway, glowing low with the city.
        return mix(palette(0.6) * 0.45, paletteStop(0) * 0.06, smoothstep(0.0, 0.35, rd.y));
    }
    float blur = voyageBlur(rate * hit.x, 0.25);
    if (hit.y < 1.5) {
        vec3 concrete = mix(paletteStop(0), vec3(0.3), 0.5) * 0.25;
        float rail = smoothstep(0.06, 0.0, abs(surface.y - 0.96)) + smoothstep(0.06, 0.0, abs(surface.y - 0.04));
        return concrete + overpassPhotons(surface.x, surface.y, hit.z, blur) + paletteStop(4) * rail * 0.35 * (0.6 + kick());
    }
    if (hit.y < 2.5) {
        float strip = mix(smoothstep(0.12, 0.0, abs(fract(surface.y / 0.65) - 0.5) - 0.38), 0.2, blur);
        return mix(paletteStop(0), vec3(0.25), 0.5) * 0.07 + palette(0.15 + 0.2 * hit.z) * strip * 0.9 * (0.6 + kick());
    }
    float edge = smoothstep(0.1, 0.0, abs(abs(surface.x) - 0.55));
    return mix(paletteStop(0), vec3(0.3), 0.6) * (0.1 + 0.05 * edge) + palette(0.5) * 0.06 * (1.0 - surface.y / 5.0);
}

vec4 photonOverpassFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float sc = overpassScale();
    float distance = mod(travel() * 2.2, OVERPASS_BRIDGES * 8.0 * sc);
    float lane = sin(wrapPhase(phase() * 0.15, TAU));
    VoyageCamera cam = voyageCamera(vec3(1.6 * lane, 1.1, 0.0), vec3(1.2 * lane, 2.2, 12.0), 1.0);
    vec3 rd = voyageRay(cam, p);
    float rate = length(fwidth(rd));
    vec2 surface;
    vec4 hit = overpassHit(cam.ro, rd, distance, surface);
    vec3 haze = palette(0.6) * 0.12;
    vec3 colour = overpassShade(hit, surface, rate, rd);
    float nearest = hit.x;
    // The road: dark asphalt, dashed lanes, and the bridges mirrored in its wet surface.
    float rt = voyagePlaneY(cam.ro, rd, 0.0);
    vec3 road = vec3(0.0);
    bool onRoad = rt < nearest;
    vec3 g = cam.ro + rd * min(rt, 500.0);
    float blur = voyageBlur(rate * rt / max(-rd.y, 0.02), 1.0);
    float dash = step(0.5, fract((g.z + distance) / 3.0)) * smoothstep(0.06, 0.0, abs(abs(mod(g.x + 1.8, 3.6) - 1.8) - 1.8 + 0.03));
    dash = mix(dash, 0.1, blur) * step(abs(g.x), 7.5);
    vec3 mirrorRo = vec3(g.x, 0.0, g.z);
    vec3 mirrorRd = vec3(rd.x, -rd.y, rd.z);
    vec2 mirrorSurface;
    vec4 mirrorHit = overpassHit(mirrorRo, mirrorRd, distance, mirrorSurface);
    vec3 reflection = overpassShade(mirrorHit, mirrorSurface, rate * 1.5, mirrorRd);
    if (onRoad) {
        float grain = noise2(g.xz * vec2(6.0, 2.0));
        road = vec3(0.035) * (0.7 + 0.6 * grain) + vec3(0.35) * dash * exp(-rt * 0.04) + reflection * 0.6 * (0.6 + 0.4 * grain);
        colour = road;
        nearest = rt;
    }
    colour = applyFog(colour, min(nearest, 400.0) * 0.25, haze);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Indigo Escalator (223)
//
// The climb up a deep metro escalator: standing on a step, looking up the long incline between
// balustrades topped with torchère lamps, the next escalator running down beside us, light
// boxes on the walls and rings of light in the vault passing overhead. Our steps stand still
// with us while the shaft slides by; the down escalator's steps stream past at twice the pace.
// The kick flares the rings and light boxes in colour, the treble makes the lamps flicker, the
// swell fills the vault with haze. Size scales the spacing of the rings, lamps and boxes.

const float ESCALATOR_SIN = 0.5;  // a 30° incline
const float ESCALATOR_COS = 0.8660254;
const float ESCALATOR_TREAD = 0.4;
const float ESCALATOR_RISER = ESCALATOR_TREAD * ESCALATOR_SIN / ESCALATOR_COS;
const float ESCALATOR_STEP = ESCALATOR_TREAD / ESCALATOR_COS;  // one step along the incline
const float ESCALATOR_LANE = 0.55;    // half the width of our escalator
const float ESCALATOR_RAIL = 0.85;    // outer edge of the balustrade beside it
const float ESCALATOR_WALL = 1.95;    // the shaft's side walls
const float ESCALATOR_SPRING = 1.3;   // height of the vault's axis above the incline
const float ESCALATOR_REPEATS = 64.0; // ring spacings in one period of the climb

// Incline coordinates of a world point: (across, height above the incline, along the incline).
vec3 escalatorLocal(vec3 w) {
    return vec3(w.x, -w.z * ESCALATOR_SIN + w.y * ESCALATOR_COS, w.z * ESCALATOR_COS + w.y * ESCALATOR_SIN);
}

// Where a ray meets a flight of steps shifted `shift` along the incline: t, and whether it met
// a tread (1) or a riser (0).
vec2 escalatorSteps(vec3 ro, vec3 rd, float shift) {
    vec3 o = ro - shift * vec3(0.0, ESCALATOR_SIN, ESCALATOR_COS);
    float slope = ESCALATOR_SIN / ESCALATOR_COS;
    float falling = rd.y - rd.z * slope;
    if (falling >= -1e-5) {
        return vec2(1e6, 0.0);
    }
    float t0 = -(o.y - o.z * slope) / falling;
    vec3 corner = o + rd * t0;
    float k = floor(corner.z / ESCALATOR_TREAD);
    if (rd.y < 0.0) {
        float tt = (k * ESCALATOR_RISER - o.y) / rd.y;
        if (o.z + rd.z * tt < (k + 1.0) * ESCALATOR_TREAD) {
            return vec2(tt, 1.0);
        }
    }
    return vec2(((k + 1.0) * ESCALATOR_TREAD - o.z) / max(rd.z, 1e-4), 0.0);
}

vec4 indigoEscalatorFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float sc = mix(1.0, sizeScale(), 0.7);
    float ring = 2.4 * sc;
    float climb = travel() * 1.2;
    float along = mod(climb, ring * ESCALATOR_REPEATS);
    float look = sin(wrapPhase(phase() * 0.2, TAU));
    vec3 ro = vec3(0.05, 1.55, 0.0);
    vec3 rd = lookAtRay(p, ro, ro + vec3(0.9 * look, ESCALATOR_SIN * 10.0 - 1.6, ESCALATOR_COS * 10.0), 1.0);
    float rate = length(fwidth(rd));
    vec3 lo = escalatorLocal(ro);
    vec3 ld = escalatorLocal(rd);
    float flare = kick();
    vec3 haze = mix(paletteStop(0), paletteStop(1), 0.4) * (0.2 + 0.15 * audioSwell());

    // The shaft: side walls below the vault's spring, the vault above.
    float side = ld.x < 0.0 ? -1.0 : 1.0;
    float tw = (side * ESCALATOR_WALL - lo.x) / (abs(ld.x) > 1e-4 ? ld.x : side * 1e-4);
    vec2 oc = vec2(lo.x, lo.y - ESCALATOR_SPRING);
    vec2 dc = ld.xy;
    float a = max(dot(dc, dc), 1e-6);
    float b = dot(oc, dc);
    float c = dot(oc, oc) - ESCALATOR_WALL * ESCALATOR_WALL;
    float tv = (-b + sqrt(max(b * b - a * c, 0.0))) / a;
    float tShaft = lo.y + ld.y * tw < ESCALATOR_SPRING ? tw : tv;
    vec3 q = lo + ld * tShaft;
    float s = q.z + along;
    float blur = voyageBlur(rate * tShaft, 0.3);
    vec3 colour;
    if (q.y > ESCALATOR_SPRING) {
        // The vault: coffered indigo, crossed by rings of light.
        float ringAt = abs(fract(s / ring) - 0.5) * ring;
        float band = mix(smoothstep(0.06, 0.02, ringAt), 0.03, blur) * 0.5;
        float crown = smoothstep(0.12, 0.03, abs(q.x));
        float angle = atan(q.x, q.y - ESCALATOR_SPRING);
        float coffer = mix(smoothstep(0.35, 0.5, abs(fract(angle * 4.0) - 0.5)) + smoothstep(0.4, 0.5, abs(fract(s / ring * 4.0) - 0.5)), 0.3, blur);
        colour = mix(paletteStop(0), paletteStop(1), 0.5) * (0.16 + 0.08 * cos(angle)) * (1.0 - 0.3 * coffer);
        colour += incandescent(palette(0.4 + 0.3 * cos(angle)), 0.2) * (band + crown) * (0.7 + 1.5 * flare);
    } else {
        // The walls: tiles, and a lit advertising box every few rings.
        float box = ring * 1.5;
        vec2 panel = vec2(abs(fract(s / box) - 0.5) * box, q.y - 0.85);
        float inBox = step(panel.x, 0.45 * box) * step(abs(panel.y), 0.32);
        float tile = mix(smoothstep(0.42, 0.5, abs(fract(s / 0.3) - 0.5)) + smoothstep(0.42, 0.5, abs(fract(q.y / 0.3) - 0.5)), 0.25, blur);
        float id = mod(floor(s / box) + (side > 0.0 ? 17.0 : 0.0), 64.0);
        vec3 poster = palette(hash11(id) * 2.0 + 0.3 * panel.y) * (0.5 + 0.5 * noise2(vec2(panel.x * 3.0, panel.y * 5.0 + id)));
        colour = mix(paletteStop(0), vec3(0.5), 0.35) * (0.2 - 0.05 * tile);
        colour = mix(colour, poster * (0.55 + 1.2 * flare), inBox);
    }
    float nearest = tShaft;

    // The balustrades beside our escalator: their sides, and handrails along their tops.
    float railTop = 0.95;
    float inner = ESCALATOR_LANE * side;
    float ts = (inner - lo.x) / (abs(ld.x) > 1e-4 ? ld.x : side * 1e-4);
    float tt = (railTop - lo.y) / (abs(ld.y) > 1e-4 ? ld.y : 1e-4);
    vec3 atTop = lo + ld * tt;
    bool sideHit = ts > 0.0 && lo.y + ld.y * ts < railTop;
    bool topHit = tt > 0.0 && abs(atTop.x) > ESCALATOR_LANE && abs(atTop.x) < ESCALATOR_RAIL;
    float tRail = sideHit ? ts : (topHit ? tt : 1e6);
    if (tRail < nearest) {
        nearest = tRail;
        vec3 r = lo + ld * tRail;
        float sheen = sideHit ? 0.5 + 0.5 * smoothstep(0.0, railTop, r.y) : 1.0;
        colour = mix(paletteStop(0), vec3(0.6), 0.4) * 0.22 * sheen;
        float handrail = sideHit ? smoothstep(0.1, 0.0, railTop - r.y) : smoothstep(0.1, 0.04, abs(abs(r.x) - ESCALATOR_LANE - 0.06));
        colour += paletteStop(1) * handrail * 0.5;
    }

    // The steps: ours stand with us; those of the escalator beside run down past us.
    float laneShift = (side < 0.0 && abs(rd.x) > 0.0) ? mod(-2.0 * climb, ESCALATOR_STEP) : 0.0;
    vec2 step0 = escalatorSteps(ro, rd, 0.0);
    vec2 stepHit = step0;
    vec3 sw = ro + rd * step0.x;
    if (abs(sw.x) > ESCALATOR_RAIL) {
        stepHit = escalatorSteps(ro, rd, laneShift);
        sw = ro + rd * stepHit.x;
    }
    if (stepHit.x < nearest) {
        nearest = stepHit.x;
        vec3 sl = escalatorLocal(sw);
        float grooves = mix(smoothstep(0.25, 0.5, abs(fract(sw.x / 0.03) - 0.5)), 0.45, voyageBlur(rate * stepHit.x, 0.03));
        float nose = stepHit.y > 0.5 ? smoothstep(0.06, 0.0, abs(fract(((sw.z - (abs(sw.x) > ESCALATOR_RAIL ? laneShift * ESCALATOR_COS : 0.0)) / ESCALATOR_TREAD)) - 0.93)) : 0.0;
        nose = mix(nose, 0.1, voyageBlur(rate * stepHit.x, ESCALATOR_TREAD));
        vec3 metal = mix(paletteStop(0), vec3(0.6), 0.55) * (stepHit.y > 0.5 ? 0.6 : 0.28) * (0.55 + 0.45 * grooves);
        colour = metal + paletteStop(4) * nose * 0.8;
        colour += haze * 0.3 * exp(-sl.y);
    }

    // Torchère lamps on the balustrades, every few rings, glowing through the haze.
    vec3 glow = vec3(0.0);
    float lampGap = ring * 1.5;
    for (int i = 0; i < 2; ++i) {
        float lx = i == 0 ? -0.7 : 0.7;
        vec2 across = vec2(lo.x - lx, lo.y - 1.55);
        float sAt = -dot(across, ld.xy) / max(dot(ld.xy, ld.xy), 1e-5);
        float lampS = sAt * ld.z + lo.z;
        float k = floor((lampS + along) / lampGap + 0.5) * lampGap - along;
        for (int j = 0; j < 2; ++j) {
            vec3 lamp = vec3(lx, 1.55, k + float(j) * lampGap);
            vec3 rel = lamp - lo;
            float tc = max(dot(rel, ld), 0.0);
            float d = length(rel - ld * tc);
            float flicker = 1.0 - 0.6 * audioTreble() * step(0.6, hash11(mod(floor((lamp.z + along) / lampGap), 256.0) + floor(wrapPhase(phase() * 9.0, 256.0))));
            glow += incandescent(paletteStop(2), 0.35) * (smoothstep(0.09, 0.07, d) + glowFalloff(d, 0.1)) * step(tc, nearest + 0.1) * flicker;
        }
    }
    colour = applyFog(colour, nearest * 0.5, haze) + glow * 0.6;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Solar Slalom (224)
//
// Skiing a slalom into the sun: the camera carves left and right between the gates of a
// course on a wide snowfield, banking into each turn, towards a low blazing sun whose corona
// streams across the sky. The poles throw long shadows towards us over the snow, their flags
// flutter, the snow glitters. The beat clock quickens the run, the kick flares the corona and
// the flags, the treble lights the glitter, the swell widens the sun's glow. Size scales the
// spacing of the gates.

const float SLALOM_GATES = 64.0;  // gates in one period of the run
const int SLALOM_LOOK = 8;

vec4 solarSlalomFragment(vec2 fragCoord) {
    float sc = mix(1.0, sizeScale(), 0.6);
    float gap = 7.0 * sc;
    float run = mod(travel() * 2.0, SLALOM_GATES * gap);
    // The carve: the camera swings round each gate on the side away from its pole.
    float swing = PI * run / gap;
    float sway = 1.8 * cos(swing);
    float heading = -1.8 * PI / gap * sin(swing);
    float bank = clamp(-0.9 * heading, -0.5, 0.5);
    vec2 p = rot2(bank) * sceneCoord(fragCoord);
    vec3 ro = vec3(sway, 1.5, 0.0);
    vec3 rd = lookAtRay(p, ro, ro + vec3(heading * 6.0, -0.45, 6.0), 1.1);
    float rate = length(fwidth(rd));
    vec3 sun = normalize(vec3(0.15, 0.09, 1.0));
    float flare = kick();

    // The sky: a blazing sun low ahead with a corona of streamers.
    float toSun = max(dot(rd, sun), 0.0);
    vec3 sky = mix(incandescent(paletteStop(2), 0.2) * 0.85, mix(paletteStop(3), paletteStop(0), 0.5) * 0.45, smoothstep(0.0, 0.5, rd.y));
    vec3 rel = rd - sun * dot(rd, sun);
    float angle = atan(dot(rel, vec3(0.0, 1.0, 0.0)), dot(rel, normalize(cross(vec3(0.0, 1.0, 0.0), sun))));
    float streamers = 0.5 + 0.5 * sin(angle * 14.0 + wrapPhase(phase() * 0.5, TAU)) * sin(angle * 5.0 - wrapPhase(phase() * 0.3, TAU));
    sky += paletteStop(1) * pow(toSun, 40.0) * (0.5 + 0.5 * audioSwell());
    sky += mix(paletteStop(1), paletteStop(4), streamers) * pow(toSun, 8.0) * streamers * (0.25 + 0.8 * flare);
    sky += vec3(1.0, 0.95, 0.85) * smoothstep(0.9986, 0.9991, toSun) * 0.7;
    vec3 colour = sky;

    // The snowfield: soft drifts, glitter, and the gates' shadows cast towards us.
    float gt = voyagePlaneY(ro, rd, 0.0);
    vec3 g = ro + rd * min(gt, 4000.0);
    float gz = g.z + run;
    float blur = voyageBlur(rate * gt / max(-rd.y, 0.02), 1.5);
    float drift = mix(fbm2Loop(vec2(g.x * 0.3, gz * 0.3), vec2(4096.0, SLALOM_GATES * gap * 0.3)), 0.5, blur);
    float shade = 0.75 + 0.35 * drift;
    float shadow = 0.0;
    float firstGate = floor(run / gap);
    for (int k = -1; k < SLALOM_LOOK; ++k) {
        float id = firstGate + float(k);
        float z = id * gap - run + gap;
        float x = 1.1 * (mod(id, 2.0) < 0.5 ? 1.0 : -1.0);
        vec2 base = vec2(x, z);
        vec2 toward = -normalize(sun.xz) * (1.8 / 0.09);
        shadow = max(shadow, smoothstep(0.07, 0.01, sdSegment2(g.xz, base, base + toward)));
    }
    vec3 snow = mix(paletteStop(3), vec3(0.9), 0.55) * shade;
    snow = mix(snow, mix(paletteStop(0), paletteStop(3), 0.4) * 0.35, shadow * 0.75);
    vec2 sparkCell = floor(g.xz * 9.0 + vec2(0.0, run * 9.0));
    float spark = step(0.985 - 0.02 * audioTreble(), hash12(mod(sparkCell, 4096.0) + floor(wrapPhase(phase() * 3.0, 256.0)))) * (1.0 - blur);
    snow += incandescent(paletteStop(4), 0.5) * spark * (0.4 + audioTreble());
    snow += incandescent(paletteStop(2), 0.2) * 0.15 * pow(max(dot(reflect(rd, vec3(0.0, 1.0, 0.0)), sun), 0.0), 8.0);
    float ground = step(gt, 1e5);
    colour = mix(colour, applyFog(snow, gt * 0.12, sky * 0.9), ground);
    float nearest = gt;

    // The gates: a pole with its flag, alternating sides and colours.
    for (int k = 0; k < SLALOM_LOOK; ++k) {
        float id = firstGate + float(k);
        float z = id * gap - run + gap;
        float left = mod(id, 2.0) < 0.5 ? 1.0 : -1.0;
        float x = 1.1 * left;
        vec2 oc = ro.xz - vec2(x, z);
        vec2 dc = rd.xz;
        float a = dot(dc, dc);
        float b = dot(oc, dc);
        float c = dot(oc, oc) - 0.0036;
        float disc = b * b - a * c;
        vec3 tint = paletteStop(left > 0.0 ? 1 : 4);
        if (disc > 0.0) {
            float tp = (-b - sqrt(disc)) / a;
            float y = ro.y + rd.y * tp;
            if (tp > 0.0 && tp < nearest && y > 0.0 && y < 1.8) {
                nearest = tp;
                float band = step(0.5, fract(y * 3.0));
                colour = mix(tint * 0.8, vec3(0.7), band) * 0.8;
            }
        }
        float tf = (z - ro.z) / max(rd.z, 1e-3);
        vec3 f = ro + rd * tf;
        float reach = -(f.x - x) * left;
        float wave = 0.05 * sin(reach * 9.0 - wrapPhase(phase() * 7.0 + id, TAU));
        if (tf > 0.0 && tf < nearest && reach > 0.0 && reach < 0.6 && abs(f.y - 1.45 - wave) < 0.22 * (1.0 - reach)) {
            nearest = tf;
            colour = applyFog(tint * (0.85 + 0.3 * sin(reach * 9.0)) + incandescent(tint, 0.3) * flare * 0.9, tf * 0.12, sky * 0.9);
        }
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Glacial Sprint (225)
//
// A sprint along the floor of a glacier's crevasse: blue walls of layered ice lean over us,
// cracked and glowing from within, a ragged strip of sky far overhead, crystals of ice hanging
// in the air. The view bobs with every stride and the crevasse winds. The beat clock quickens
// the stride, the kick lights the ice from within in colour, the treble sets the crystals
// glittering, the swell brightens the sky. Size scales the ice's layers and cracks.

const float CREVASSE_PERIOD = 96.0;

float crevasseCentre(float z) { return 0.7 * sin(z * TAU * 3.0 / CREVASSE_PERIOD) + 0.3 * sin(z * TAU * 7.0 / CREVASSE_PERIOD); }
float crevasseHalf(float y) { return 1.0 + 0.22 * y; }

vec4 glacialSprintFragment(vec2 fragCoord) {
    float sc = sizeScale();
    float run = mod(travel() * 1.8, CREVASSE_PERIOD);
    float stride = wrapPhase(phase() * 5.0 + beatClock() * 5.0, TAU);
    float bob = abs(sin(stride));
    vec2 p = rot2(0.03 * sin(stride)) * sceneCoord(fragCoord);
    float here = crevasseCentre(run);
    float ahead = crevasseCentre(run + 4.0);
    vec3 ro = vec3(here, 1.3 + 0.1 * bob, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(ahead, 2.3, 4.0), 0.9);
    float rate = length(fwidth(rd));
    float flare = kick();
    vec3 iceDeep = mix(paletteStop(0), paletteStop(1), 0.5);
    vec3 iceLight = mix(paletteStop(3), vec3(0.85), 0.3);

    // The walls: the plane of each side, settled onto the winding crevasse by a few steps.
    float side = rd.x - (ahead - here) / 4.0 * rd.z < 0.0 ? -1.0 : 1.0;
    float tw = 0.5;
    for (int i = 0; i < 4; ++i) {
        vec3 q = ro + rd * tw;
        float gap = side * (q.x - crevasseCentre(q.z + run)) - crevasseHalf(max(q.y, 0.0));
        tw = max(tw - gap / max(abs(rd.x) + 0.25 * abs(rd.y), 0.05), 0.05);
    }
    vec3 w = ro + rd * tw;
    float wz = w.z + run;
    float top = 11.0 + 2.5 * fbm2Loop(vec2(wz * 0.25, side * 7.0), vec2(CREVASSE_PERIOD * 0.25, 64.0));
    float blur = voyageBlur(rate * tw / max(abs(rd.x), 0.08), 0.3 * sc);
    vec2 uv = vec2(wz, w.y) / sc;
    // Layers of old snow, gently tilted, with cracks between blocks of ice.
    float layers = w.y / sc * 2.0 + 0.3 * sin(wz * TAU * 4.0 / CREVASSE_PERIOD) + 0.4 * noise2Loop(uv * vec2(0.5, 0.3), vec2(CREVASSE_PERIOD * 0.5 / sc, 64.0));
    float strata = mix(0.5 + 0.5 * sin(layers * TAU * 0.5), 0.5, blur);
    vec3 cells = cellular2(vec2(wz * 0.7 / sc, w.y * 0.7 / sc + side * 19.0), vec2(floor(CREVASSE_PERIOD * 0.7 / sc), 64.0));
    float crack = mix(smoothstep(0.04, 0.0, cells.y), 0.05, blur) * 0.5;
    float depthGlow = 0.5 + 0.5 * sin(cells.z * TAU + wrapPhase(phase() * 0.7, TAU));
    vec3 ice = mix(iceDeep * 0.5, iceLight * 0.8, 0.35 + 0.35 * strata + 0.2 * smoothstep(0.0, top, w.y));
    ice += palette(0.3 + cells.z) * (0.1 + 0.6 * flare) * depthGlow * (1.0 - 0.5 * crack);
    ice = mix(ice, iceDeep * 0.2, crack * 0.7);
    vec3 colour = ice;
    float nearest = tw;
    // The sky above the lip of the crevasse.
    if (w.y > top || tw > 60.0) {
        float glow = 0.5 + 0.5 * audioSwell();
        colour = mix(incandescent(paletteStop(4), 0.35), paletteStop(3), clamp(rd.y, 0.0, 1.0)) * (0.8 + 0.3 * glow);
        nearest = 60.0;
    }
    // The floor: trodden snow in the blue light of the walls.
    float ft = voyagePlaneY(ro, rd, 0.0);
    if (ft < nearest) {
        nearest = ft;
        vec3 g = ro + rd * ft;
        float fblur = voyageBlur(rate * ft / max(-rd.y, 0.02), 0.5);
        float snow = mix(noise2Loop(vec2(g.x * 3.0, (g.z + run) * 3.0), vec2(4096.0, CREVASSE_PERIOD * 3.0)), 0.5, fblur);
        colour = mix(iceDeep * 0.4, iceLight * 0.75, 0.45 + 0.3 * snow);
    }
    colour = applyFog(colour, nearest * 0.5, iceDeep * 0.55);
    // Ice crystals hanging in the air, glittering in the light from above.
    for (int i = 0; i < 3; ++i) {
        float layer = 1.5 + float(i) * 1.7;
        vec3 c = ro + rd * layer;
        vec2 cell = floor(vec2(c.x * 9.0, c.y * 9.0) + vec2(0.0, float(i) * 31.0));
        float seed = hash12(mod(cell + floor(vec2(0.0, (run + layer) * 3.0)), 4096.0));
        vec2 spot = fract(vec2(c.x * 9.0, c.y * 9.0)) - 0.5;
        float point = glowFalloff(length(spot), 0.06 + 0.02 * float(i));
        float shine = step(0.93 - 0.05 * audioTreble(), seed) * point * (0.5 + 0.5 * sin(seed * 80.0 + wrapPhase(phase() * 4.0, TAU)));
        colour += incandescent(palette(seed * 2.0), 0.4) * shine * (0.3 + 0.8 * audioTreble()) * step(layer, nearest);
    }
    return finish(colour, fragCoord);
}
