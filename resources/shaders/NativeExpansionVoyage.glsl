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

// A scale near `approx` at which a pattern along a route `period` long fits a whole number of
// times, so that it joins up where the route's distance wraps; the route then spans
// voyageCells(period, approx) cells of the pattern.
float voyageCells(float period, float approx) { return max(floor(period * approx + 0.5), 1.0); }
float voyageLoop(float period, float approx) { return voyageCells(period, approx) / period; }

// Point stars on a grid of cells, as starField, for a grid that scrolls: the cells repeat after
// 4096, so a scroll offset wrapped at 4096 moves on without a jump.
float voyageStars(vec2 grid, float rarity, float twinkle) {
    vec2 cell = floor(grid);
    float seed = hash12(mod(cell, 4096.0));
    vec2 spot = fract(grid) - 0.2 - 0.6 * fract(vec2(seed * 17.0, seed * 31.0));
    float pixel = max(fwidth(grid.x), 1e-3);
    float shine = (0.3 + 0.7 * fract(seed * 7.0)) * (0.7 + 0.3 * sin(twinkle + seed * 40.0));
    return step(rarity, seed) * exp(-dot(spot, spot) / (pixel * pixel * 0.5)) * shine;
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
// above as it follows a coast at sunset: the sea on one side mirrors the sky, its surf rolling
// in line after line onto the beach, dunes and heath on the other, and each bird draws a
// glowing ribbon of wake back past the camera. The wings beat with the phase and faster with the beat clock,
// the kick flares the ribbons and the birds' rims, the swell lifts the sun's glow, the treble
// sparkles along the ribbons. Size scales the birds and their spacing.

const float FLYWAY_LAND_SCALE = 0.32;
const float FLYWAY_LAND_CELLS = 64.0;  // the coast repeats after this many noise cells
const float FLYWAY_PERIOD = FLYWAY_LAND_CELLS / FLYWAY_LAND_SCALE;
const int FLYWAY_BIRDS = 5;

vec3 flywaySky(vec3 rd, vec3 sun) {
    float up = clamp(rd.y, 0.0, 1.0);
    vec3 colour = mix(palette(0.7) * 0.6, paletteStop(0) * 0.25 + vec3(0.02, 0.0, 0.06), smoothstep(0.0, 0.4, up));
    float toSun = max(dot(rd, sun), 0.0);
    colour += incandescent(paletteStop(2), 0.2) * (pow(toSun, 48.0) * (0.3 + 0.3 * audioSwell()) + 0.08 * pow(toSun, 6.0));
    colour += vec3(1.0, 0.9, 0.8) * smoothstep(0.9985, 0.9992, toSun) * 0.6;
    // The ribbons' flare on the kick glows along the horizon in their colour.
    colour += paletteStop(1) * 0.2 * kick() * (1.0 - smoothstep(0.0, 0.5, up));
    return colour;
}

// The lie of the land: `octaves` octaves of looping noise, the rest left at their mean.
float flywayBillows(vec2 uv, int octaves) {
    vec2 period = vec2(FLYWAY_LAND_CELLS);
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

// Where the shore runs across the flyway at distance z: the sea lies beyond it (x greater).
float flywayShore(float z) {
    float w = TAU / FLYWAY_PERIOD;
    return 2.0 + 4.0 * sin(z * w * 2.0) + 1.5 * sin(z * w * 5.0 + 1.0);
}

// The coast below: the sea mirroring the sunset with lines of surf running in to the beach, a
// band of sand, and dunes and heath inland.
vec3 flywayCoast(vec3 ro, vec3 rd, vec3 sun, float distance, float rate) {
    float t = ro.y / max(-rd.y, 0.015);
    vec3 hit = ro + rd * t;
    float z = hit.z + distance;
    vec2 uv = vec2(hit.x, z) * FLYWAY_LAND_SCALE;
    float footprint = rate * t / max(-rd.y, 0.015);
    float blur = voyageBlur(footprint * FLYWAY_LAND_SCALE, 0.5);
    float land = mix(flywayBillows(uv, 3), 0.5, blur);
    // The dunes' relief: their slope across neighbouring pixels, lit by the low sun, so their
    // faces towards it glow and their backs lie in shade (faded where the dunes crowd).
    vec2 slope = slopeOf(land, uv) * (1.0 - blur) * 0.6;
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    float relief = clamp(0.3 + 1.4 * dot(n, normalize(vec3(sun.x, 0.35, sun.z))), 0.4, 1.25);
    float fromShore = hit.x - flywayShore(z) + 0.8 * (land - 0.5);
    // Inland: heath and dunes, their crests catching the low sun.
    // Heath in the hollows and dune grass on the crests: earthy, only tinted by the palette,
    // so the land reads as ground under the sky's colours rather than as pastel patches.
    vec3 heath = mix(mix(paletteStop(0), vec3(0.07, 0.08, 0.05), 0.8), mix(mix(paletteStop(1), paletteStop(2), 0.3), vec3(0.5, 0.42, 0.28), 0.55) * 0.5, smoothstep(0.3, 0.7, land));
    vec3 sand = mix(paletteStop(2), vec3(0.75, 0.6, 0.45), 0.5) * 0.55;
    vec3 colour = mix(heath, sand, smoothstep(-1.6, -0.9, fromShore)) * relief;
    // Close under the flock the ground shows its grain: tussocks of heath and grass on the dunes,
    // fading to their mean where a pixel spans several.
    float tussocks = noise2Loop(uv * 12.0, vec2(FLYWAY_LAND_CELLS * 12.0));
    colour *= mix(0.55 + 0.9 * tussocks * tussocks, 1.0, voyageBlur(footprint * FLYWAY_LAND_SCALE * 12.0, 0.5));
    // The sea: the mirrored sky and the sun's road, and surf lines rolling in to the shore.
    vec3 mirrored = vec3(rd.x, -rd.y, rd.z);
    vec3 sea = flywaySky(mirrored, sun) * 0.8 + paletteStop(3) * 0.06;
    sea += incandescent(paletteStop(2), 0.4) * pow(max(dot(mirrored, sun), 0.0), 60.0) * 0.8;
    float swellLines = fromShore * 1.6 + wrapPhase(phase() * 0.5 + beatClock() * 0.5, 64.0);
    float surf = smoothstep(0.75, 1.0, fract(swellLines)) * exp(-max(fromShore, 0.0) * 0.35);
    surf = mix(surf, 0.1 * exp(-max(fromShore, 0.0) * 0.35), voyageBlur(footprint * 1.6, 1.0));
    sea = mix(sea, mix(paletteStop(4), vec3(0.9), 0.5) * 0.8, surf);
    colour = mix(colour, sea, smoothstep(-0.05, 0.05, fromShore));
    float haze = 1.0 - exp(-t * (0.01 + 0.05 * fogAmount()));
    return mix(colour, flywaySky(vec3(rd.x, 0.02, rd.z), sun), haze);
}

// Distance to a segment whose thickness tapers from ra at a to rb at b.
float flywayLimb(vec2 q, vec2 a, vec2 b, float ra, float rb) {
    vec2 qa = q - a;
    vec2 ba = b - a;
    float h = clamp(dot(qa, ba) / max(dot(ba, ba), 1e-8), 0.0, 1.0);
    return length(qa - ba * h) - mix(ra, rb, h);
}

// A bird seen from behind and above, `span` wide on screen: a slim body with its head forward
// (up the screen) and a fanned tail, and two wings, broad at the shoulder and tapering to the
// tip, bending at the wrist as they beat with `flap`.
float flywayBird(vec2 q, float span, float flap) {
    vec2 m = vec2(abs(q.x), q.y);
    vec2 shoulder = vec2(0.04, 0.04) * span;
    vec2 wrist = vec2(0.45 * span, (0.22 * flap + 0.07) * span);
    vec2 tip = vec2(span, (0.5 * flap - 0.02) * span);
    float wing = min(flywayLimb(m, shoulder, wrist, 0.12 * span, 0.075 * span), flywayLimb(m, wrist, tip, 0.075 * span, 0.01 * span));
    float body = flywayLimb(q, vec2(0.0, 0.22 * span), vec2(0.0, -0.08 * span), 0.035 * span, 0.065 * span);
    float tail = flywayLimb(q, vec2(0.0, -0.1 * span), vec2(0.0, -0.3 * span), 0.035 * span, 0.075 * span);
    return min(min(wing, body), tail);
}

vec4 fuchsiaFlywayFragment(vec2 fragCoord) {
    // The look's roll is eased to a tilt: the coast stays below and the sky above, and the
    // flock's own banking tilts them further.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    float t = phase();
    float distance = mod(travel() * 1.6, FLYWAY_PERIOD);
    vec3 sun = normalize(vec3(0.35, 0.1, 1.0));
    // The camera drifts over the flock, the flock sways and dips on its own.
    vec2 drift = vec2(sin(wrapPhase(t * 0.21, TAU)), sin(wrapPhase(t * 0.17, TAU) + 1.0));
    VoyageCamera cam = voyageCamera(vec3(0.4 * drift.x, 4.0 + 0.2 * drift.y, 0.0), vec3(0.1 * drift.x, 1.2, 9.0), 1.15);
    // The flock wheels along the coast, and we with it: the world turns and banks about us
    // while the birds hold their places in the view, so the sea, the shore and the sun swing
    // across the picture; the beat clock hurries the turns on.
    float wheel = wrapPhase(t * 0.09 + beatClock() * 0.04, TAU);
    float heading = 0.5 * sin(wheel);
    float bank = 0.22 * sin(wheel + 0.6);
    vec3 rd = voyageRay(cam, rot2(bank) * p);
    rd.xz = rot2(heading) * rd.xz;
    float rate = length(fwidth(rd));

    vec3 colour = flywaySky(rd, sun);
    vec3 coast = flywayCoast(cam.ro, rd, sun, distance, rate);
    colour = mix(colour, coast, smoothstep(0.0, -0.02, rd.y));

    // The flock: a V led from the front, each bird beating its wings a little out of step.
    float s = sizeScale();
    float spread = 1.0 + 0.45 * s;
    float flapClock = wrapPhase(t * 5.0 + beatClock() * 6.0, TAU);
    float flare = 0.6 + 1.1 * kick();
    vec3 ribbonColour = incandescent(paletteStop(1), 0.15);
    vec3 birds = vec3(0.0);
    float cover = 0.0;
    float pixel = max(fwidth(p.x), 1e-4);
    vec4 shape = vec4(1.0, 0.0, 0.0, 1.0);  // the front bird's outline distance, offset and span
    float front = 0.0;                      // and its wings' beat
    for (int i = 0; i < FLYWAY_BIRDS; ++i) {
        float k = float((i + 1) / 2);
        float side = (i % 2 == 0) ? 1.0 : -1.0;
        float sway = sin(wrapPhase(t * 0.5, TAU) + k * 0.7);
        vec3 pos = vec3(side * k * spread + 0.3 * sin(wrapPhase(t * 0.3, TAU)), 2.6 - 0.12 * k + 0.1 * sway, 8.0 - k * spread * 0.9);
        vec3 sp = voyageProject(cam, pos);
        float span = 0.75 * s * cam.focal / sp.z;
        float flap = sin(flapClock - k * 0.9);
        vec2 fromBird = p - sp.xy;
        float d = flywayBird(fromBird, span, flap);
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
        vec3 ribbonTint = mix(paletteStop(1), paletteStop(2), 0.3 * k + 0.1 * side);
        birds += ribbonTint * ribbon * 0.35 * flare * (pulse + sparkle * audioTreble());
        // The edge is lit by the ribbons' colour, more on the kick.
        vec3 rim = ribbonColour * glowFalloff(max(d, 0.0), 0.006 * span + 0.001) * 0.35 * flare;
        birds += rim;
        // The bird in front at this pixel is the one shaded, once, after the flock.
        if (body > cover) {
            cover = body;
            shape = vec4(d, fromBird, span);
            front = flap;
        }
    }
    // The bird is rounded: its outline's slope gives the turn of its surface towards the edge,
    // so the sky lights the backs of body and wings, the low sun ahead rims the edges that face
    // it, and the middles of the wings fall into shade.
    float e = 0.01 * shape.w + 1e-5;
    vec2 grad = vec2(flywayBird(shape.yz + vec2(e, 0.0), shape.w, front), flywayBird(shape.yz + vec2(0.0, e), shape.w, front)) - shape.x;
    grad /= max(length(grad), 1e-6);
    float thick = clamp(-shape.x / (0.08 * shape.w + 1e-4), 0.0, 1.0);
    float rise = sqrt(thick * (2.0 - thick));
    vec3 n = normalize(vec3(grad * (1.0 - rise) * 1.6, rise + 0.05));
    float sky = clamp(dot(n, normalize(vec3(-0.25, 0.75, 0.6))), 0.0, 1.0);
    float rimLight = clamp(dot(n, normalize(vec3(sun.x * 1.5, 0.6, -0.35))), 0.0, 1.0);
    float sheen = clamp(n.y * 0.7 + n.z * 0.7, 0.0, 1.0);
    sheen *= sheen;
    sheen *= sheen;
    sheen *= sheen;
    vec3 plumage = mix(mix(paletteStop(0), paletteStop(3), 0.5), vec3(0.5, 0.45, 0.5), 0.3);
    vec3 feather = plumage * (0.05 + 0.75 * sky * sky) + incandescent(paletteStop(2), 0.3) * rimLight * rimLight * rimLight * 0.8;
    // A sheen along the back where the wing bends towards the sky.
    feather += vec3(0.9, 0.85, 0.8) * sheen * sheen * sheen * 0.25;
    colour = mix(colour, feather * (1.0 + 0.3 * kick()) + ribbonColour * 0.06 * kick(), cover);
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
    // Three blocks to an arch, so the courses join up where the pan wraps.
    float along = w.x / (aqueductSpacing() / 3.0) + 0.5 * mod(row, 2.0);
    float block = floor(along);
    float shade = hash12(vec2(mod(block, 4096.0), row));
    float joint = min(abs(fract(w.y / course) - 0.5), abs(fract(along) - 0.5) * 2.0);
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
    // The tracking shot drifts in towards the arches and back out, rising and sinking, and
    // turns to look further along the aqueduct or more squarely at it; the beat clock hurries
    // the drift on.
    float drift = wrapPhase(phase() * 0.1 + beatClock() * 0.05, TAU);
    float away = 11.0 + 4.0 * sin(drift);
    float rise = 3.2 + 0.4 * bob + 2.2 * sin(2.0 * drift + 1.0);
    VoyageCamera cam = voyageCamera(vec3(-away, rise, 0.0), vec3(0.0, 3.6 + 0.3 * (rise - 3.2), 7.5 + 4.0 * sin(drift + 2.2)), 1.25);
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
        float k = voyageLoop(hillPeriod, 0.6);
        float grass = mix(fbm2Loop(vec2(g.x * 0.6, (g.z + distance) * k), vec2(4096.0, voyageCells(hillPeriod, 0.6))), 0.5, blur);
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
    // The lanterns' flare washes the stone in their colour.
    colour += mix(paletteStop(1), paletteStop(3), 0.4) * 0.3 * flare * float(hitWall);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Photon Overpass (222)
//
// A dusk run down a city motorway beneath a series of overpasses: each bridge is a concrete
// deck on square piers, topped by a glass parapet along which lanes of photons stream from side
// to side, across the direction of travel. The bridges stand dark against the glowing sky, the
// city's towers light up on the skyline between them, and the wet road mirrors it all. The kick flares the photon lanes in colour,
// the beat clock speeds the streams, the treble crowds them. Size scales the bridges' spacing.

const float OVERPASS_BRIDGES = 32.0;  // bridges in one period of the road
const int OVERPASS_LOOK = 3;          // bridges searched ahead
const float OVERPASS_DECK = 3.0;      // underside of a deck
const float OVERPASS_SLAB = 0.6;      // thickness of a deck
const float OVERPASS_GLASS = 1.3;     // height of the parapet on it
const float OVERPASS_WIDTH = 2.6;     // length of a deck along the road
const float OVERPASS_PIER = 4.6;      // the piers' distance from the road's middle

float overpassSpacing() { return 24.0 * mix(1.0, sizeScale(), 0.6); }

// The light of a parapet at (x, height within the glass 0…1) on bridge `id`: lanes of photons
// streaking across, each lane its own way.
vec3 overpassPhotons(float x, float h, float id, float blur) {
    vec3 light = vec3(0.0);
    for (int lane = 0; lane < 2; ++lane) {
        float fl = float(lane);
        float direction = mod(fl + id, 2.0) < 0.5 ? 1.0 : -1.0;
        float flow = wrapPhase(phase() * 2.0 + beatClock() * 4.0, 512.0);
        float u = x * 0.3 - direction * flow * (1.0 + 0.4 * fl);
        float cell = floor(u);
        float seed = hash12(vec2(mod(cell, 512.0), fl + id * 7.0));
        float present = step(0.45 - 0.3 * audioTreble(), seed);
        // A photon: a bright head with a tail fading behind it, on its lane's thread of light.
        float along = direction > 0.0 ? fract(u) : 1.0 - fract(u);
        float comet = present * pow(along, 6.0);
        float across = (h - 0.32 - 0.36 * fl) / (0.05 + 0.12 * blur);
        float core = exp(-across * across);
        float thread = exp(-across * across * 0.3) * 0.12;
        comet = mix(comet, 0.12, blur);
        vec3 colour = palette(0.3 * fl + 0.15 * seed + 0.25 * id);
        light += colour * (core * comet * (1.6 + 2.0 * kick()) + thread);
    }
    return light;
}

// The nearest part of a bridge along a ray: (t, what: 0 none, 1 parapet, 2 slab face,
// 3 underside, 4 pier, bridge id) and the hit's surface coordinates.
vec3 overpassHit(vec3 ro, vec3 rd, float distance, out vec2 surface) {
    float spacing = overpassSpacing();
    float firstZ = spacing - mod(distance, spacing);
    surface = vec2(0.0);
    vec3 best = vec3(1e6, 0.0, 0.0);
    float top = OVERPASS_DECK + OVERPASS_SLAB + OVERPASS_GLASS;
    for (int k = 0; k < OVERPASS_LOOK; ++k) {
        float zk = firstZ + float(k) * spacing - 0.5 * OVERPASS_WIDTH;
        float t = (zk - ro.z) / max(rd.z, 1e-3);
        vec3 q = ro + rd * t;
        if (t > 0.0 && q.y > OVERPASS_DECK && q.y < top) {
            float id = mod(floor((distance + zk) / spacing + 0.5), OVERPASS_BRIDGES);
            bool glass = q.y > OVERPASS_DECK + OVERPASS_SLAB;
            best = vec3(t, glass ? 1.0 : 2.0, id);
            surface = vec2(q.x, glass ? (q.y - OVERPASS_DECK - OVERPASS_SLAB) / OVERPASS_GLASS : (q.y - OVERPASS_DECK) / OVERPASS_SLAB);
            break;
        }
    }
    // The undersides, where the ray rises beneath a deck, and the piers: only those of the
    // bridges searched above. Beyond them a deck's underside or a pier is thinner than a pixel
    // and would only sprinkle dots over the skyline.
    float lastZ = firstZ + float(OVERPASS_LOOK - 1) * spacing + 0.5 * OVERPASS_WIDTH;
    float ut = voyagePlaneY(ro, rd, OVERPASS_DECK);
    if (ut < best.x) {
        vec3 q = ro + rd * ut;
        float local = mod(q.z + distance + 0.5 * OVERPASS_WIDTH, spacing);
        if (local < OVERPASS_WIDTH && q.z < lastZ) {
            best = vec3(ut, 3.0, 0.0);
            surface = vec2(q.x, local);
        }
    }
    // The piers beside the carriageway.
    float side = rd.x < 0.0 ? -1.0 : 1.0;
    float pt = (side * OVERPASS_PIER - ro.x) / (abs(rd.x) > 1e-4 ? rd.x : side * 1e-4);
    if (pt > 0.0 && pt < best.x) {
        vec3 q = ro + rd * pt;
        float local = mod(q.z + distance + 0.5 * spacing, spacing) - 0.5 * spacing;
        if (q.y < OVERPASS_DECK && abs(local) < 0.5 * OVERPASS_WIDTH && q.z < lastZ) {
            best = vec3(pt, 4.0, 0.0);
            surface = vec2(local, q.y);
        }
    }
    return best;
}

// The glow of the sky over the city at night: a band of the city's colour low down under a deep
// sky, which the kick floods with another of the palette's colours.
vec3 overpassGlow(vec3 rd) {
    vec3 low = mix(paletteStop(1), paletteStop(3), 0.45 * kick()) * (0.5 + 0.15 * kick());
    // Night overhead: the glow keeps low over the city.
    return mix(low, mix(paletteStop(0), vec3(0.03, 0.03, 0.08), 0.5) * 0.14, smoothstep(0.0, 0.45, rd.y));
}

// The skyline beyond: towers with lit windows against the city's glow. `rate` is the ray's
// change across a pixel: the towers' tops and the windows' edges are softened over it, and
// windows too small to tell apart fade to their mean (the skyline is only a few pixels tall).
vec3 overpassSky(vec3 rd, float rate) {
    vec3 colour = overpassGlow(rd);
    float bearing = atan(rd.x, rd.z) * 14.0;
    float tower = floor(bearing);
    float height = 0.03 + 0.15 * square(hash11(mod(tower, 512.0) + 3.0)) + 0.03 * hash11(mod(tower, 512.0) + 9.0);
    if (rd.y < height + rate) {
        float body = smoothstep(height + rate, height - rate, rd.y);
        vec2 window = vec2(fract(bearing) * 8.0, rd.y * 160.0);
        vec2 footprint = rate * vec2(8.0 * 14.0, 160.0);
        float blur = smoothstep(0.3, 0.7, max(footprint.x, footprint.y));
        // Each window a lit box in the middle of its cell, its edges a pixel soft; where they
        // crowd, the tower glows with their mean.
        vec2 inCell = abs(fract(window) - 0.5);
        vec2 box = smoothstep(0.3 + 0.5 * footprint, 0.3 - 0.5 * footprint, inCell);
        float lit = step(0.5, hash12(floor(window) + tower * 13.0)) * box.x * box.y;
        vec3 towerColour = mix(paletteStop(0), vec3(0.1), 0.5) * 0.12 + incandescent(palette(0.2 + 0.1 * tower), 0.3) * mix(lit, 0.18, blur) * 0.8;
        colour = mix(colour, towerColour, body);
    }
    return colour;
}

// A line `width` wide at distance d from its middle, where one pixel spans `pixel`: it widens to a
// pixel and dims as it does, so a thin line far off stays one unbroken thread, not a dotted one.
float overpassLine(float d, float width, float pixel) {
    float w = max(width, pixel);
    return smoothstep(w, 0.0, d) * width / w;
}

// `lead` is how far the ray came before it set out from here (to a mirror on the road), so that
// what is seen in the mirror is filtered as finely as the pixels that see it, not as a near thing.
vec3 overpassShade(vec3 hit, vec2 surface, float rate, float lead, vec3 rd) {
    if (hit.y < 0.5) {
        // The wet road smears the skyline it mirrors.
        return overpassSky(rd, lead > 0.0 ? rate * 2.0 : rate);
    }
    float pixel = rate * (lead + hit.x);
    float blur = voyageBlur(pixel, 0.3);
    vec3 concrete = mix(paletteStop(0), vec3(0.45), 0.55) * 0.6;
    if (hit.y < 1.5) {
        float rail = overpassLine(abs(surface.y - 0.97) * OVERPASS_GLASS, 0.08 * OVERPASS_GLASS, pixel);
        return concrete * 0.08 + overpassPhotons(surface.x, surface.y, hit.z, blur) + paletteStop(4) * rail * 0.5 * (0.6 + kick());
    }
    if (hit.y < 2.5) {
        // The deck's face: concrete lit from below by the road's glow, a band of light along it.
        float strip = overpassLine(abs(surface.y - 0.5) * OVERPASS_SLAB, 0.12 * OVERPASS_SLAB, pixel);
        return concrete * (0.55 - 0.25 * surface.y) + palette(0.25 * hit.z) * (strip * 0.9 + 0.12) * (0.6 + 1.5 * kick());
    }
    if (hit.y < 3.5) {
        // Lamps in a dashed row under the deck; their ends soften over a pixel and far rows glow
        // with their mean.
        float along = fract(surface.x * 0.25);
        float soft = min(pixel * 0.25, 0.2);
        float dashes = smoothstep(0.6 - soft, 0.6 + soft, along) * smoothstep(1.0, 1.0 - 2.0 * soft, along);
        float lamp = overpassLine(abs(surface.y - 0.5 * OVERPASS_WIDTH), 0.15, pixel) * mix(dashes, 0.4, voyageBlur(pixel, 4.0));
        return concrete * 0.12 + incandescent(paletteStop(2), 0.3) * lamp * 0.8;
    }
    float edge = overpassLine(abs(abs(surface.x) - 0.5 * OVERPASS_WIDTH + 0.05), 0.08, pixel);
    float strip = overpassLine(abs(surface.x), 0.06, pixel) * (0.5 + 0.5 * sin(surface.y * 3.0 - wrapPhase(phase() * 4.0 + beatClock() * 4.0, TAU)));
    return concrete * (0.16 + 0.08 * edge) + palette(0.5) * strip * (0.4 + kick());
}

// Lamp standards down the central reservation, three to a span between bridges, each with two
// arms reaching out over the carriageways: `span` apart, their lamps OVERPASS_LAMP high.
const float OVERPASS_LAMP = 4.4;
float overpassLampGap() { return overpassSpacing() / 3.0; }
float overpassLampZ(float z, float distance) {
    float gap = overpassLampGap();
    return (floor((z + distance) / gap) + 0.5) * gap - distance;
}

// The sodium light of the lamps on the road at ground point g: a pool under each lamp head.
float overpassPools(vec2 g, float distance) {
    float gap = overpassLampGap();
    float z = overpassLampZ(g.y, distance);
    float dz = g.y - z;
    float across = square(abs(g.x) - 1.3);
    return exp(-(dz * dz + across) / 6.0) + exp(-(square(dz - gap) + across) / 6.0) + exp(-(square(dz + gap) + across) / 6.0);
}

// A lamp standard along the ray, if it meets one before `nearest`: (t, shade), and the glow of
// the nearest lamp heads about the ray.
vec2 overpassStandard(vec3 ro, vec3 rd, float distance, float nearest, float rate, out vec3 glow) {
    vec2 best = vec2(1e6, 0.0);
    // The pole, where the ray crosses the reservation.
    float tx = -ro.x / (abs(rd.x) > 1e-4 ? rd.x : 1e-4);
    vec3 q = ro + rd * tx;
    float zPole = overpassLampZ(q.z, distance);
    float poleWidth = 0.09 + 0.7 * rate * min(tx, 40.0);
    if (tx > 0.0 && tx < nearest && q.y > 0.0 && q.y < OVERPASS_LAMP && abs(q.z - zPole) * abs(rd.x) < poleWidth * length(rd.xz)) {
        best = vec2(tx, 0.5 + 0.5 * q.y / OVERPASS_LAMP);
    }
    // The arms, where the ray crosses the plane of the nearest standard ahead.
    float zArm = overpassLampZ(ro.z + 3.0, distance);
    for (int i = 0; i < 2; ++i) {
        float tz = (zArm + float(i) * overpassLampGap() - ro.z) / max(rd.z, 1e-3);
        vec3 a = ro + rd * tz;
        float armWidth = 0.06 + 0.7 * rate * tz;
        if (tz < min(best.x, nearest) && abs(a.x) < 1.4 && abs(a.y - OVERPASS_LAMP + 0.1 * a.x * a.x) < armWidth) {
            best = vec2(tz, 0.8);
        }
    }
    // The heads: the ray's nearest lamp on each side, where it passes that row of lamps.
    glow = vec3(0.0);
    vec3 sodium = incandescent(mix(paletteStop(2), vec3(1.0, 0.72, 0.4), 0.35), 0.35);
    for (int side = 0; side < 2; ++side) {
        vec2 head = vec2(float(side) * 2.6 - 1.3, OVERPASS_LAMP - 0.17);
        vec2 off = head - ro.xy;
        float tl = max(dot(off, rd.xy) / max(dot(rd.xy, rd.xy), 1e-6), 0.0);
        float zl = overpassLampZ(ro.z + rd.z * tl, distance);
        vec3 lamp = vec3(head, zl);
        float along = max(dot(lamp - ro, rd), 0.0);
        float d = length(ro + rd * along - lamp);
        // The lamp itself hides behind what is nearer; its small halo glares over the edge.
        float seen = step(along, min(best.x, nearest) + 0.5);
        glow += sodium * (smoothstep(0.14, 0.08, d) * 1.5 * seen + exp(-d * d / 0.12) * (0.35 + 0.25 * seen)) * exp(-along * 0.02);
    }
    return best;
}

vec4 photonOverpassFragment(vec2 fragCoord) {
    // The look's roll is eased to a tilt, so the ground keeps to the bottom of the picture.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    float distance = mod(travel() * 2.2, OVERPASS_BRIDGES * overpassSpacing());
    float lane = sin(wrapPhase(phase() * 0.15, TAU));
    // Weaving between the two lanes of our carriageway, left of us the lamp standards; the
    // gaze swings out to the city on either side and back, and the beat clock hurries it.
    float glance = sin(wrapPhase(phase() * 0.11 + beatClock() * 0.05, TAU));
    VoyageCamera cam = voyageCamera(vec3(1.7 + 0.85 * lane, 1.3 + 0.5 * glance * glance, 0.0), vec3(1.2 + 0.6 * lane + 7.0 * glance, 2.0 - 0.4 * glance * glance, 12.0 - 3.0 * abs(glance)), 1.1);
    vec3 rd = voyageRay(cam, p);
    float rate = length(fwidth(rd));
    vec2 surface;
    vec3 hit = overpassHit(cam.ro, rd, distance, surface);
    vec3 colour = overpassShade(hit, surface, rate, 0.0, rd);
    float nearest = hit.x;
    // The road: dark asphalt, dashed lanes, and the bridges mirrored in its wet surface.
    float rt = voyagePlaneY(cam.ro, rd, 0.0);
    if (rt < nearest) {
        nearest = rt;
        vec3 g = cam.ro + rd * rt;
        // A pixel's footprint on the road: across it, and along it, stretched the flatter the ray
        // grazes the road towards the horizon. The lines are drawn over the footprint across, so
        // far off they thin to a faint unbroken thread instead of a row of dots, and the dashes
        // take their mean where the footprint along spans one.
        float across = rate * rt;
        float alongFoot = across / max(-rd.y, 1e-3);
        float blur = voyageBlur(alongFoot, 1.0);
        float along = (g.z + distance) / overpassSpacing();
        float dashAt = fract(along * 5.0);
        float dashSoft = clamp(alongFoot * 5.0 / overpassSpacing(), 1e-3, 0.25);
        float dashes = mix(smoothstep(0.5 - dashSoft, 0.5 + dashSoft, dashAt) * smoothstep(1.0, 1.0 - 2.0 * dashSoft, dashAt), 0.5, smoothstep(0.1, 0.25, dashSoft));
        float dash = dashes * overpassLine(abs(abs(g.x) - 1.7), 0.08, across);
        float edge = overpassLine(abs(abs(g.x) - 4.0), 0.08, across);
        float markings = mix(dash + edge, 0.1, blur);
        // The wet road gives back the glow of the sky and, under each bridge, a soft smear of
        // its parapet's light: a sheen, not a second copy of the bridges.
        vec3 mirrorRd = vec3(rd.x, -rd.y, rd.z);
        float toBridge = fract((g.z + distance) / overpassSpacing() + 0.5 * OVERPASS_WIDTH / overpassSpacing());
        float underBridge = exp(-square((1.0 - toBridge) * overpassSpacing() / 3.0));
        vec3 reflection = overpassGlow(mirrorRd) * 0.7 + palette(0.25 * floor((g.z + distance) / overpassSpacing())) * underBridge * 0.35 * (0.6 + 1.2 * kick());
        // The asphalt's grain (cells a sixth of a unit across, half a unit along) takes its mean
        // where a pixel spans a cell, so it does not break the mirrored rails into dots.
        float grain = noise2Loop(vec2(g.x * 6.0, along * 28.0), vec2(4096.0, OVERPASS_BRIDGES * 28.0));
        float grainBlur = max(voyageBlur(alongFoot, 0.5 * mix(1.0, sizeScale(), 0.6)), voyageBlur(across, 1.0 / 6.0));
        grain = mix(grain, 0.5, grainBlur);
        float pools = overpassPools(g.xz, distance);
        // The lamps' light: the palette's colour warmed towards sodium, so that a dark palette
        // still lights the road.
        vec3 sodiumLight = incandescent(mix(paletteStop(2), vec3(1.0, 0.72, 0.4), 0.35), 0.3);
        vec3 asphalt = vec3(0.035) + overpassGlow(vec3(0.0, 0.1, 1.0)) * 0.08 + sodiumLight * pools * 0.32;
        colour = asphalt * (0.7 + 0.6 * grain) + vec3(0.4) * markings * (exp(-rt * 0.03) + 0.5 * pools) + reflection * 0.5 * (0.6 + 0.4 * grain);
        // The traffic, seen as the long exposure sees it: trails of light along the lanes, red
        // tail lights on our side of the road going away, white headlights on the other coming
        // on, in runs that stream with the traffic.
        float laneIndex = clamp(floor(g.x / 1.7 + 2.0), 0.0, 3.0);
        float laneX = (laneIndex - 1.5) * 1.7;
        float coming = laneIndex < 1.5 ? 1.0 : -1.0;
        float width = max(0.07, 1.2 * rate * rt);
        float trail = exp(-square((g.x - laneX) / width)) * exp(-square((g.x - laneX) / (width * 4.0))) * 0.6 + exp(-square((g.x - laneX) / width)) * 0.4;
        float flow = (g.z + distance) * 0.35 - coming * wrapPhase(phase() * 2.0 + beatClock() * 3.0, 512.0) * 0.35;
        float runs = smoothstep(0.2, 0.5, noise2Loop(vec2(laneIndex * 7.0, flow), vec2(64.0, OVERPASS_BRIDGES * overpassSpacing() * 0.35)));
        vec3 lights = coming > 0.0 ? mix(vec3(1.0, 0.95, 0.85), paletteStop(4), 0.3) : mix(vec3(1.0, 0.15, 0.1), paletteStop(0), 0.3);
        colour += lights * trail * mix(runs, 0.5, blur) * (0.7 + 0.6 * kick()) * exp(-rt * 0.02);
    }
    vec3 glow;
    vec2 standard = overpassStandard(cam.ro, rd, distance, nearest, rate, glow);
    if (standard.x < nearest) {
        nearest = standard.x;
        colour = mix(paletteStop(0), vec3(0.3), 0.5) * 0.12 * standard.y + incandescent(paletteStop(2), 0.2) * 0.08;
    }
    // The sky itself is the haze's source; only what stands in front of it fades.
    if (nearest < 1e5) {
        // Thick enough that the far bridges fade into the glow one behind another, so the near
        // ones stand out against them rather than stacking up into stripes.
        colour = applyFog(colour, nearest * 0.3, overpassGlow(vec3(0.0, 0.02, 1.0)) * 0.35);
    }
    colour += glow;
    // The exposure: lifted so the night road reads clearly rather than murky.
    return finish(colour * 2.0, fragCoord);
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
        float box = ring * 2.0;
        vec2 panel = vec2(abs(fract(s / box) - 0.5) * box, q.y - 0.85);
        float inBox = step(panel.x, 0.45 * box) * step(abs(panel.y), 0.32);
        float tile = mix(smoothstep(0.42, 0.5, abs(fract(s / ring * 8.0) - 0.5)) + smoothstep(0.42, 0.5, abs(fract(q.y / 0.3) - 0.5)), 0.25, blur);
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
        vec3 metal = mix(paletteStop(0), vec3(0.6), 0.55) * (stepHit.y > 0.5 ? 0.32 : 0.5) * (0.5 + 0.5 * grooves);
        colour = metal + paletteStop(4) * nose * 1.3;
        colour += haze * 0.3 * exp(-sl.y);
    }

    // Torchère lamps on the balustrades, every few rings, glowing through the haze.
    vec3 glow = vec3(0.0);
    float lampGap = ring * 2.0;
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
            float flicker = 1.0 - 0.6 * audioTreble() * step(0.6, hash11(mod(floor((lamp.z + along) / lampGap + 0.5), ESCALATOR_REPEATS * 0.5) + floor(wrapPhase(phase() * 9.0, 256.0))));
            glow += incandescent(paletteStop(2), 0.35) * (smoothstep(0.09, 0.07, d) + glowFalloff(d, 0.05)) * step(tc, nearest + 0.1) * flicker;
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
const int SLALOM_LOOK = 4;

// The broad mounds of carved snow at a ground point (x across, z along the run of `period`).
float slalomMounds(vec2 xz, float period) {
    return noise2Loop(vec2(xz.x * 0.45, xz.y * voyageLoop(period, 0.45)), vec2(4096.0, voyageCells(period, 0.45)));
}

// The snowy pines that line the course, two rows on either side: tiers of drooping boughs,
// dark green under snow, lit from behind by the low sun so that their rims glow. A pine is
// round about its trunk, so a ray meets it about where it passes the trunk closest: there its
// height gives the crown's radius, which is widest at the foot of each tier.
const float SLALOM_PINE_GAP = 3.4;

float slalomPineRadius(float y, float seed) {
    float tier = 1.0 - fract(y * 4.0 + seed);
    return (1.0 - y) * (0.5 + 0.5 * tier) * (0.92 + 0.08 * cheapSine(y * 37.0 + seed * 20.0));
}

vec4 slalomPines(vec3 ro, vec3 rd, float run, float period, vec3 sun, vec3 gold, float nearest) {
    vec4 best = vec4(1e6, 0.0, 0.0, 0.0);
    if (abs(rd.x) < 1e-3) {
        return best;
    }
    float side = sign(rd.x);
    float flat2 = max(dot(rd.xz, rd.xz), 1e-6);
    // A whole number of pines to the run's period, so the rows join up where the run wraps.
    float pineGap = period / voyageCells(period, 1.0 / SLALOM_PINE_GAP);
    float pines = period / pineGap;
    float hitT = 1e6;
    vec2 hitBase = vec2(0.0);
    vec3 hitShape = vec3(0.0);
    for (int row = 0; row < ROLLED(2); ++row) {
        float x = side * (6.6 + 2.8 * float(row));
        // Only a ray that crosses the row's band above the snow, below the treetops and before
        // anything nearer can meet one of its trees; it meets them front to back.
        float enter = (x - side * 1.7 - ro.x) / rd.x;
        float leave = min((x + side * 1.7 - ro.x) / rd.x, min(nearest, hitT));
        float rise = ro.y + rd.y * enter;
        if (enter > leave || (rise < 0.0 && rd.y < 0.0) || (rise > 4.2 && rd.y > 0.0)) {
            continue;
        }
        float shift = run + float(row) * 1.7;
        float first = floor((ro.z + rd.z * enter + shift - 0.2) / pineGap);
        float last = floor((ro.z + rd.z * leave + shift + 0.2) / pineGap);
        for (int j = 0; j < ROLLED(3); ++j) {
            float id = first + float(j);
            if (id > last || hitT < 1e5) {
                break;
            }
            float seed = hash12(vec2(mod(id, pines), float(row) + 4.0 * side));
            float size = 0.7 + 0.5 * seed;
            vec2 base = vec2(x + side * 0.9 * (fract(seed * 13.0) - 0.5), (id + 0.5) * pineGap - shift);
            vec2 rel = base - ro.xz;
            float tc = dot(rel, rd.xz) / flat2;
            float miss = abs(rel.x * rd.z - rel.y * rd.x) * inversesqrt(flat2);
            float height = 4.0 * size;
            float y = (ro.y + rd.y * tc) / height;
            float radius = 1.3 * size * slalomPineRadius(clamp(y, 0.0, 1.0), seed);
            if (y > 0.0 && y < 1.0 && miss < radius && tc > 0.0) {
                hitT = tc - sqrt(max(radius * radius - miss * miss, 0.0)) * inversesqrt(flat2);
                hitBase = base;
                hitShape = vec3(y, seed, miss / radius);
            }
        }
    }
    if (hitT > 1e5) {
        return best;
    }
    vec3 q = ro + rd * hitT;
    vec2 radial = normalize(q.xz - hitBase + vec2(1e-5, 0.0));
    float y = hitShape.x;
    // The boughs slope down and out; near the top of a tier they lie flatter and hold snow.
    float tier = fract(y * 4.0 + hitShape.y);
    vec3 n = normalize(vec3(radial.x, 0.5 + 0.9 * tier, radial.y));
    vec3 needles = mix(mix(paletteStop(3), vec3(0.04, 0.17, 0.09), 0.82), vec3(0.02, 0.08, 0.05), 0.4);
    needles *= 0.4 + 0.6 * smoothstep(0.0, 0.35, 1.0 - tier) * smoothstep(0.0, 0.4, y + 0.1);
    float snowy = smoothstep(0.55, 0.9, tier) * smoothstep(0.15, 0.4, y) * (0.5 + 0.5 * cheapSine(atan(radial.y, radial.x) * 5.0 + hitShape.y * 30.0));
    vec3 colour = mix(needles, vec3(0.5, 0.55, 0.66) * (0.55 + 0.45 * n.y), clamp(snowy, 0.0, 1.0) * 0.75);
    // Backlit by the sun ahead: a warm rim where the boughs turn towards it and at the crown's
    // edge, and the sky's cool light from above.
    float rim = pow(clamp(dot(n, sun) * 0.5 + 0.5, 0.0, 1.0), 3.0) + 0.35 * smoothstep(0.75, 1.0, hitShape.z);
    colour += gold * rim * 0.4 + mix(paletteStop(0), vec3(0.3, 0.4, 0.6), 0.6) * 0.08 * n.y;
    return vec4(hitT, colour);
}

// Mountains along the horizon behind the course, standing dark against the sun's glow with
// snow in their gullies and a lit rim along the ridge.
vec3 slalomRange(vec3 rd, vec3 sky, float rate, vec3 gold) {
    float bearing = atan(rd.x, rd.z);
    float ridge = 0.012 + 0.07 * (0.65 * noise2(vec2(bearing * 4.0, 2.0)) + 0.35 * noise2(vec2(bearing * 11.0, 7.0)));
    float body = smoothstep(ridge + rate, ridge - rate, rd.y);
    if (body <= 0.0) {
        return sky;
    }
    float gully = noise2(vec2(bearing * 40.0, rd.y * 60.0));
    float snow = smoothstep(0.55, 0.75, gully) * smoothstep(ridge - 0.06, ridge - 0.01, rd.y) * (1.0 - smoothstep(0.02, 0.06, rate * 40.0));
    vec3 rock = mix(mix(paletteStop(0), vec3(0.12, 0.16, 0.3), 0.6), sky, 0.35) * 0.55;
    vec3 colour = mix(rock, vec3(0.6, 0.65, 0.78) * 0.7, snow * 0.6);
    colour += gold * 0.5 * smoothstep(0.008, 0.0, ridge - rd.y);
    colour = mix(colour, sky, smoothstep(ridge - 0.03, -0.01, -rd.y + ridge - 0.03) * 0.0 + smoothstep(0.02, -0.005, rd.y) * 0.5);
    return mix(sky, colour, body);
}

vec4 solarSlalomFragment(vec2 fragCoord) {
    float sc = mix(1.0, sizeScale(), 0.6);
    float gap = 7.0 * sc;
    float run = mod(travel() * 2.0, SLALOM_GATES * gap);
    // The carve: the camera swings round each gate on the side away from its pole.
    float swing = PI * run / gap;
    float sway = 1.8 * cos(swing);
    float heading = -1.8 * PI / gap * sin(swing);
    float bank = clamp(-0.9 * heading, -0.5, 0.5);
    // The look's roll is eased to a tilt: the slope keeps to the bottom of the picture and the
    // sky to the top, however the view is rolled, and the carve banks it further.
    vec2 p = rot2(bank) * gentleRoll(sceneCoord(fragCoord));
    vec3 ro = vec3(sway, 1.5, 0.0);
    vec3 rd = lookAtRay(p, ro, ro + vec3(heading * 6.0, -0.45, 6.0), 1.1);
    float rate = length(fwidth(rd));
    vec3 sun = normalize(vec3(0.15, 0.09, 1.0));
    float flare = kick();
    // The sun's colours, deepened by themselves so that a pale palette still glows in colour.
    vec3 gold = paletteStop(1) * mix(vec3(1.0), paletteStop(1), 0.4);
    vec3 ember = paletteStop(2) * mix(vec3(1.0), paletteStop(2), 0.4);

    // The sky: a blazing sun low ahead with a corona of streamers.
    float toSun = max(dot(rd, sun), 0.0);
    vec3 sky = mix(incandescent(ember, 0.15) * 0.75, mix(paletteStop(3), paletteStop(0), 0.5) * 0.3, smoothstep(0.0, 0.35, rd.y));
    vec3 rel = rd - sun * dot(rd, sun);
    float angle = atan(dot(rel, vec3(0.0, 1.0, 0.0)), dot(rel, normalize(cross(vec3(0.0, 1.0, 0.0), sun))));
    float streamers = 0.5 + 0.5 * cheapSine(angle * 14.0 + wrapPhase(phase() * 0.5, TAU)) * cheapSine(angle * 5.0 - wrapPhase(phase() * 0.3, TAU));
    // Powers of the sun's nearness by squaring: the sky is every pixel's fog colour.
    float sun2 = toSun * toSun;
    float sun8 = square(sun2 * sun2);
    float sun40 = square(square(sun8)) * sun8;
    sky += gold * sun40 * (0.45 + 0.35 * audioSwell());
    sky += mix(gold, paletteStop(4), streamers) * sun8 * streamers * (0.2 + 0.45 * flare);
    sky += vec3(1.0, 0.95, 0.85) * smoothstep(0.9986, 0.9991, toSun) * 0.7;
    vec3 colour = sky;

    // The snowfield: soft drifts, glitter, and the gates' shadows cast towards us.
    float gt = voyagePlaneY(ro, rd, 0.0);
    vec3 g = ro + rd * min(gt, 4000.0);
    float gz = g.z + run;
    float footprint = rate * gt / max(-rd.y, 0.02);
    float k = voyageLoop(SLALOM_GATES * gap, 0.3);
    vec2 sparkGrid = vec2(g.x, gz) * 9.0;
    float sparkSize = max(0.06, 1.5 * length(fwidth(sparkGrid)));
    float firstGate = floor(run / gap);
    // The pines first: where one stands in front, the snow behind it need not be shaded.
    vec4 pine = slalomPines(ro, rd, run, SLALOM_GATES * gap, sun, gold, gt);
    if (gt < 1e5 && gt < pine.x) {
        // Carved snow: broad mounds whose slopes catch the low sun ahead (only the broad
        // mounds: the finer drifts would flicker in the slope). The slope is taken across a
        // step on the ground, not between pixels (whose pairs would show as a checker where the
        // snow recedes), and fades to the level where the mounds crowd.
        float mounds = slalomMounds(vec2(g.x, gz), SLALOM_GATES * gap);
        vec2 slope = vec2(slalomMounds(vec2(g.x + 0.1, gz), SLALOM_GATES * gap), slalomMounds(vec2(g.x, gz + 0.1), SLALOM_GATES * gap)) - mounds;
        slope *= 6.0 * (1.0 - voyageBlur(footprint, 1.5));
        vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
        float fine = noise2Loop(vec2(g.x * 1.3, gz * k * 4.0), vec2(4096.0, 4.0 * voyageCells(SLALOM_GATES * gap, 0.3)));
        float drift = mix(0.6 * mounds + 0.4 * mix(fine, 0.5, voyageBlur(footprint, 0.7)), 0.5, voyageBlur(footprint, 2.0));
        // Slopes towards the low sun catch its gold, the others lie in cold blue shade.
        float lit = clamp(0.25 + 0.8 * (drift - 0.5) + 5.0 * dot(n, sun), 0.0, 1.0);
        float shadow = 0.0;
        vec2 toward = -normalize(sun.xz) * (1.8 / 0.09);
        // Only the gates up to a shadow's length ahead of this point can shade it.
        float shadowFirst = ceil((g.z + run) / gap - 1.0);
        for (int k = 0; k < 4; ++k) {
            float id = shadowFirst + float(k);
            vec2 base = vec2(1.1 * (mod(id, 2.0) < 0.5 ? 1.0 : -1.0), id * gap - run + gap);
            shadow = max(shadow, smoothstep(0.07, 0.01, sdSegment2(g.xz, base, base + toward)));
        }
        // The snow is white with a hint of the palette, held below white (it fills half the
        // view), gilded by the sun on its lit slopes; the shade takes a deep cold colour.
        // The palette only tints it: a pale palette must not turn the whole slope pink.
        vec3 white = mix(vec3(0.9, 0.93, 1.0), paletteStop(3), 0.1) * mix(vec3(1.0), gold, 0.22);
        white *= min(1.0, 0.44 / max(max(white.r, white.g), max(white.b, 1e-3)));
        vec3 cold = mix(mix(paletteStop(0), paletteStop(3), 0.3), vec3(0.1, 0.2, 0.55), 0.75) * 0.22;
        // Wind-carved ripples across the slope, each lit on its side towards the sun and shaded
        // on the other, fading where they crowd.
        float rippleAt = gz * k * 12.0 + g.x * 0.8 + 1.5 * mounds;
        float rippleBlur = voyageBlur(footprint * k * 12.0, 1.0);
        float ripple = (0.5 + 0.5 * sin(TAU * rippleAt)) * (1.0 - rippleBlur);
        lit = clamp(lit + 0.22 * (ripple - 0.5) * (1.0 - rippleBlur), 0.0, 1.0);
        vec3 snow = mix(cold, white, lit);
        snow = mix(snow, cold * 0.6, shadow * 0.75);
        // The tracks of the skiers before us, carved round the gates as we carve: two grooves,
        // their far side lit, their near side in shade, fading where they crowd.
        float track = abs(g.x - 1.8 * cos(PI * gz / gap));
        float across = max(rate * gt, 1e-4);
        float grooves = smoothstep(0.09 + across, 0.04, abs(track - 0.22)) * (1.0 - voyageBlur(footprint, 0.6));
        snow = mix(snow, cold * 0.6, grooves * 0.75);
        // Glitter: a point of light in some cells of the snow, a few pixels across at most.
        vec2 sparkCell = floor(sparkGrid);
        float point = smoothstep(sparkSize, 0.0, length(fract(sparkGrid) - 0.5));
        float spark = step(0.985 - 0.02 * audioTreble(), hash12(mod(sparkCell, vec2(4096.0, SLALOM_GATES * gap * 9.0)) + floor(wrapPhase(phase() * 3.0, 256.0)))) * point *
                      (1.0 - voyageBlur(footprint, 0.12));
        snow += incandescent(paletteStop(4), 0.5) * spark * (0.4 + audioTreble());
        // The glare of the sun on the snow ahead, a path of light towards it.
        float glare = max(dot(reflect(rd, n), sun), 0.0);
        snow += incandescent(ember, 0.2) * (0.15 * pow(glare, 8.0) + 0.35 * pow(glare, 60.0)) * (0.7 + 0.3 * flare);
        // The kick flushes the snow with the banners' colours.
        snow += mix(paletteStop(1), paletteStop(4), 0.5) * 0.12 * flare;
        colour = applyFog(snow, gt * 0.05, sky * 0.8);
    }
    float nearest = gt;
    if (pine.x < nearest) {
        nearest = pine.x;
        colour = applyFog(pine.yzw, pine.x * 0.05, sky * 0.8);
    }
    if (nearest > 1e5) {
        colour = slalomRange(rd, sky, rate, gold);
    }

    // The gates: two poles with a banner stretched between them, alternating sides and colours.
    // The banners are backlit by the sun ahead, glowing through their fabric. A gate is only
    // looked at by rays that pass through its frame, and what is seen of it fades once.
    float gateT = 1e6;
    vec3 gate = vec3(0.0);
    for (int k = 0; k < ROLLED(SLALOM_LOOK); ++k) {
        float id = firstGate + float(k);
        float z = id * gap - run + gap;
        float left = mod(id, 2.0) < 0.5 ? 1.0 : -1.0;
        float tf = (z - ro.z) / max(rd.z, 1e-3);
        vec3 f = ro + rd * tf;
        float reach = (f.x - 1.1 * left) * left;
        if (tf <= 0.0 || tf > min(nearest, gateT) + 0.2 || reach < -0.25 || reach > 1.55 || f.y > 2.45 || f.y < -0.1) {
            continue;
        }
        vec3 tint = paletteStop(left > 0.0 ? 1 : 4);
        // The inner pole stands at the turn; the outer one a banner's width beyond it.
        for (int j = 0; j < ROLLED(2); ++j) {
            float x = left * (1.1 + 1.3 * float(j));
            vec2 oc = ro.xz - vec2(x, z);
            vec2 dc = rd.xz;
            float a = dot(dc, dc);
            float b = dot(oc, dc);
            float c = dot(oc, oc) - 0.0081;
            float disc = b * b - a * c;
            float tp = (-b - sqrt(max(disc, 0.0))) / a;
            float y = ro.y + rd.y * tp;
            if (disc > 0.0 && tp > 0.0 && tp < min(nearest, gateT) && y > 0.0 && y < 2.3) {
                gateT = tp;
                float band = step(0.5, fract(y * 3.0));
                // The pole is lit from behind: a bright rim along its edge towards the sun.
                float edge = sqrt(max(1.0 - disc / (a * 0.0081), 0.0));
                gate = mix(tint * 0.7, vec3(0.75), band) * (0.45 + 0.5 * edge);
            }
        }
        float wave = 0.06 * sin(reach * 5.0 - wrapPhase(phase() * 7.0, TAU) + id * TAU * 5.0 / SLALOM_GATES);
        if (tf < min(nearest, gateT) && reach > 0.04 && reach < 1.26 && f.y > 1.1 + wave && f.y < 2.0 + wave) {
            gateT = tf;
            float seam = smoothstep(0.05, 0.0, abs(f.y - 1.55 - wave));
            vec3 banner = tint * (0.55 + 0.45 * sin(reach * 5.0 + 1.0)) + incandescent(tint, 0.5) * 0.5 * pow(max(dot(rd, sun), 0.0), 4.0);
            gate = mix(banner, vec3(0.9), seam * 0.6) + incandescent(tint, 0.3) * flare * 0.9;
        }
    }
    if (gateT < 1e5) {
        colour = applyFog(gate, gateT * 0.12, sky * 0.9);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Glacial Sprint (225)
//
// A sprint across the open back of a glacier under a hard blue sky: wind-carved snow streams
// under our feet, crevasses cut across the way one after another, blue at their lips and deep
// indigo far down inside, and we leap each one as it comes, the view rising and dropping with
// the jump and bobbing with every stride; seracs and white peaks stand along the horizon. The
// beat clock quickens the stride and the run, the kick lights the crevasses' depths in colour,
// the treble glitters the snow, the swell brightens the sky. Size scales the crevasses'
// spacing.

const float GLACIER_SLOTS = 48.0;  // crevasses in one period of the run

float glacierGap() { return 9.0 * mix(1.0, sizeScale(), 0.6); }

// Crevasse `id`: where it crosses the way (its middle, along the run) and its half width.
vec2 glacierSlot(float id) {
    float k = mod(id, GLACIER_SLOTS);
    return vec2((id + 0.5 + 0.3 * (hash11(k * 1.7) - 0.5)) * glacierGap(), 0.8 + 0.6 * hash11(k * 3.1));
}

// How high the runner is in the leap over the nearest crevasse at distance z along the run.
float glacierLeap(float z) {
    float id = floor(z / glacierGap());
    float leap = 0.0;
    for (int i = 0; i < 3; ++i) {
        vec2 slot = glacierSlot(id + float(i) - 1.0);
        float u = (z - slot.x) / (slot.y + 1.4);
        leap = max(leap, 0.7 * max(1.0 - u * u, 0.0));
    }
    return leap;
}

vec3 glacierSun() { return normalize(vec3(-0.55, 0.22, 0.8)); }

// A colour scaled so that its brightest channel is at most `ceiling`: the snow, ice and pale sky
// fill most of the view, and a pale palette or a bright look must not turn them white.
vec3 glacierHold(vec3 colour, float ceiling) {
    return colour * min(1.0, ceiling / max(max(colour.r, colour.g), max(colour.b, 1e-3)));
}

vec3 glacierSky(vec3 rd) {
    vec3 high = mix(mix(paletteStop(1), paletteStop(0), 0.5), vec3(0.05, 0.2, 0.65), 0.4) * 0.75;
    vec3 colour = mix(glacierHold(mix(paletteStop(4), vec3(0.9), 0.35), 0.7), high, smoothstep(0.0, 0.3, rd.y));
    float sun = max(dot(rd, glacierSun()), 0.0);
    return colour * (0.85 + 0.25 * audioSwell()) + incandescent(paletteStop(4), 0.6) * (pow(sun, 300.0) * 1.5 + pow(sun, 12.0) * 0.25);
}

// The ice walls of seracs that line the run on either side (x = ±GLACIER_WALL): blocks of
// jagged height standing shoulder to shoulder, one every GLACIER_BLOCK along the run.
const float GLACIER_WALL = 7.0;
const float GLACIER_BLOCK = 2.5;

float glacierSeracHeight(float block, float side) {
    float h = hash11(mod(block, 4096.0) * 1.37 + side * 11.0);
    return 1.2 + 3.2 * h * h + 0.8 * hash11(mod(block, 4096.0) * 0.71 + side * 5.0);
}

vec4 glacialSprintFragment(vec2 fragCoord) {
    float period = GLACIER_SLOTS * glacierGap();
    float run = mod(travel() * 2.0, period);
    float stride = wrapPhase(phase() * 5.0 + beatClock() * 5.0, TAU);
    float bob = abs(sin(stride));
    // The look's roll is eased to a tilt, so the ground keeps to the bottom of the picture.
    vec2 p = rot2(0.025 * sin(stride)) * gentleRoll(sceneCoord(fragCoord));
    // The runner weaves from one side of the way to the other, looking along the line ahead,
    // so the walls swing nearer and farther as the run goes on.
    float weaveAt = TAU * run / period * 6.0;
    float weave = 3.2 * sin(weaveAt);
    float heading = 3.2 * cos(weaveAt) * TAU * 6.0 / period * 2.2;
    vec3 ro = vec3(weave, 1.5 + 0.07 * bob + glacierLeap(run), 0.0);
    vec3 rd = lookAtRay(p, ro, ro + vec3(heading, -0.17 - 0.15 * glacierLeap(run + 1.5), 1.0), 1.0);
    float rate = length(fwidth(rd));
    float flare = kick();
    vec3 sun = glacierSun();
    vec3 sunlight = glacierHold(mix(vec3(0.97, 0.98, 1.0), paletteStop(3), 0.1), 0.82) * (0.9 + 0.12 * audioSwell());
    vec3 shade = mix(mix(paletteStop(1), vec3(0.15, 0.32, 0.85), 0.6), vec3(0.7), 0.2) * 0.34;
    vec3 sky = glacierSky(rd);
    vec3 colour = sky;
    float haze = 0.004 + 0.03 * fogAmount();

    // White peaks along the horizon, lit on the sun's side and blue in shadow.
    float bearing = atan(rd.x, rd.z);
    vec2 ridgeAt = vec2(bearing * 10.0 / PI, 2.0);
    float peaks = fbm2Loop(ridgeAt, vec2(20.0, 64.0));
    float skyline = 0.01 + 0.16 * peaks * peaks;
    float face = clamp(dFdx(peaks) / max(abs(dFdx(bearing * 10.0 / PI)), 1e-4) * 0.6, -1.0, 1.0);
    if (rd.y < skyline && rd.y > -0.01) {
        float lit = smoothstep(-0.3, 0.3, -face * sign(sun.x) + 0.2);
        vec3 mountain = mix(shade * 1.2, sunlight * 0.85, lit) * (0.85 + 0.15 * rd.y / skyline);
        colour = mix(mountain, sky, 0.35);
    }

    // The glacier's surface: wind-carved ridges of snow (sastrugi) lit by the low sun, blue in
    // their shadows. Found for every pixel: the ridges' slope comes from neighbouring pixels.
    float gt = min(voyagePlaneY(ro, rd, 0.0), 2000.0);
    vec3 g = ro + rd * gt;
    float gz = g.z + run;
    float blur = voyageBlur(rate * gt / max(-rd.y, 0.02), 0.6);
    vec2 windCoord = vec2(g.x * 0.8, gz * voyageLoop(period, 2.2));
    float ridges = noise2Loop(windCoord + vec2(0.0, 0.35 * noise2Loop(windCoord * 2.0, vec2(4096.0, voyageCells(period, 4.4)))), vec2(4096.0, voyageCells(period, 2.2)));
    vec2 slope = slopeOf(ridges * 0.12, vec2(g.x, gz)) * (1.0 - blur);
    // Wind ripples across the snow, each crest lit on its sunward side: crisp near at hand,
    // fading to their mean where they crowd.
    float rippleAt = gz * voyageLoop(period, 2.5) + g.x * 0.6 + 2.0 * ridges;
    float rippleBlur = voyageBlur(rate * gt / max(-rd.y, 0.02) * 2.5, 1.0);
    slope.y += 0.15 * cos(TAU * rippleAt) * (1.0 - rippleBlur);
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    float sunLit = clamp(dot(n, sun) * 1.9 + 0.2, 0.0, 1.0);
    vec3 snow = mix(shade, sunlight * 0.85, sunLit);
    vec2 glitter = vec2(g.x, gz) * 12.0;
    float point = smoothstep(max(0.06, 1.5 * length(fwidth(glitter))), 0.0, length(fract(glitter) - 0.5));
    float sparkle = step(0.985 - 0.015 * audioTreble(), hash12(mod(floor(glitter), vec2(4096.0, period * 12.0)))) * point * (1.0 - blur) * sunLit;
    snow += vec3(0.7) * sparkle * (0.3 + audioTreble());
    if (gt < 1999.0) {
        colour = mix(snow, sky, 1.0 - exp(-gt * haze));
        // The crevasse under this point, if any: look down into it to its far wall. The kick
        // lights the crevasses from below, and their light spills over the snow at their lips.
        float id = floor(gz / glacierGap());
        float spill = 0.0;
        for (int i = 0; i < 3; ++i) {
            vec2 slot = glacierSlot(id - 1.0 + float(i));
            float skew = 0.12 * g.x;
            float across = gz - slot.x - skew;
            spill = max(spill, exp(-max(abs(across) - slot.y, 0.0) * 0.8));
            if (abs(across) < slot.y) {
                float far = slot.x + skew + slot.y * sign(rd.z) - run;
                float tw = (far - ro.z) / max(abs(rd.z), 1e-3);
                float depth = max(-(ro.y + rd.y * tw), 0.0);
                // The far wall: glowing blue ice at the lip darkening to indigo far down, with
                // icicles hanging from the lip; a bright cornice of snow along the near lip.
                float x = ro.x + rd.x * tw;
                float icicles = smoothstep(0.0, 0.5, depth - 0.25 * (0.5 + 0.5 * sin(x * 7.0)) * (0.5 + 0.5 * sin(x * 2.3)));
                vec3 lip = glacierHold(mix(paletteStop(4), vec3(0.55, 0.85, 1.0), 0.5), 0.75);
                vec3 inside = mix(lip, mix(paletteStop(0), paletteStop(1), 0.4) * 0.08, smoothstep(0.0, 3.0, depth));
                inside = mix(sunlight * 0.9, inside, icicles);
                // The kick's light rises from deep in the crevasse along its far wall, leaving
                // the wall's icicles and its shading to show through.
                inside += palette(0.3 + 0.1 * depth) * flare * 0.35 * exp(-depth * 0.5) * (0.4 + 0.6 * icicles);
                float rim = smoothstep(0.15, 0.0, abs(across + slot.y * sign(rd.z)));
                vec3 slotColour = mix(inside, sunlight * 0.9, rim);
                // Far off, where a crevasse narrows to a pixel or two, it fades into the snow
                // rather than ruling the distance with thin stripes.
                float narrow = smoothstep(0.2, 0.6, rate * gt / max(-rd.y, 0.02) / (2.0 * slot.y));
                colour = mix(mix(slotColour, snow, narrow * 0.7), sky, 1.0 - exp(-gt * haze));
            }
        }
        colour += palette(0.3) * flare * 0.3 * spill * exp(-gt * 0.03);
    }

    // The serac walls either side: the ray meets the wall on its side of the run; the block
    // there stands to its own jagged height. Faces towards the sun shine, the others glow blue.
    float side = rd.x < 0.0 ? -1.0 : 1.0;
    float tWall = (GLACIER_WALL - side * ro.x) / max(abs(rd.x), 1e-4);
    vec3 w = ro + rd * tWall;
    float wz = w.z + run;
    float block = floor(wz / GLACIER_BLOCK);
    // Each block's top leans and breaks off in a jagged edge.
    float u = fract(wz / GLACIER_BLOCK);
    float height = glacierSeracHeight(block, side) * (1.0 - 0.35 * abs(u - hash11(mod(block, 4096.0) + 0.5)));
    if (w.y < height && w.y > 0.0 && tWall < gt) {
        // Each block is a broken column of ice: its face turns across its width, so the sun
        // lights one side of it and the other falls into blue shade.
        // (Whole numbers of flutes and cap waves to the run's period: they join where it wraps.)
        float flutes = sin(TAU * wz * voyageLoop(period, 1.43) + 2.0 * sin(w.y * 1.7 + block)) * (1.0 - voyageBlur(rate * tWall / max(abs(rd.x), 0.05), 0.7));
        float turn = (u - 0.5) * 2.2 + 0.6 * (hash11(mod(block, 4096.0) + 7.0) - 0.5) + 0.45 * flutes;
        vec3 faceNormal = normalize(vec3(-side, 0.15 * sin(w.y * 2.0 + block), turn));
        float lit = max(dot(faceNormal, sun), 0.0);
        float strata = 0.5 + 0.5 * sin(w.y * 6.0 + 0.7 * sin(wz * 1.3));
        strata = mix(strata, 0.5, voyageBlur(rate * tWall, 1.0));
        float crack = smoothstep(0.06 + rate * tWall, 0.0, min(fract(wz / GLACIER_BLOCK), 1.0 - fract(wz / GLACIER_BLOCK)) * GLACIER_BLOCK);
        vec3 ice = mix(mix(paletteStop(1), vec3(0.2, 0.5, 0.95), 0.55) * 0.4, sunlight * 0.9, lit * lit * 0.95 + 0.05);
        // The glacier's yearly layers run across each block: pale bands of bubbly ice between
        // bands of clear blue.
        vec3 clearIce = glacierHold(mix(paletteStop(4), vec3(0.15, 0.5, 0.95), 0.6), 0.6) * (0.35 + 0.5 * lit);
        ice = mix(ice, clearIce, 0.45 * (1.0 - strata));
        ice = mix(ice, ice * 0.45, crack);
        // A thick cap of snow overhangs each block; the kick lights the ice from within.
        float capEdge = height - 0.4 - 0.12 * sin(TAU * wz * voyageLoop(period, 0.8) + block);
        ice = mix(ice, sunlight * (0.8 + 0.15 * lit), smoothstep(capEdge - 0.04, capEdge + 0.04, w.y));
        ice *= 1.0 - 0.35 * smoothstep(0.25, 0.0, abs(w.y - capEdge + 0.08)) * step(w.y, capEdge);
        // Deep in the ice near its foot, light comes through blue.
        ice += glacierHold(mix(paletteStop(4), vec3(0.3, 0.7, 1.0), 0.5), 0.5) * 0.25 * smoothstep(1.2, 0.0, w.y);
        ice += palette(0.3 + 0.05 * block) * flare * 0.6 * (1.0 - w.y / height);
        colour = mix(ice, sky, 1.0 - exp(-tWall * haze));
    }
    // The exposure: held down so the snow keeps its shading rather than washing out.
    return finish(colour * 0.74, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Velour Velocity (226)
//
// Racing low over an endless land of draped velour: the cloth lies in broad soft folds that
// roll away to the horizon, its pile catching a sheen along every fold that turns from the
// light, and two glowing pucks race ahead over it, each brushing a wake of flattened pile that
// shows lighter behind it. Gusts ruffle the pile in bands that sweep across the cloth. The beat
// clock surges the race and the gusts, the kick flares the pucks and their wakes in colour, the
// swell deepens the folds, the treble glints on the pile. Size scales the folds.

const float VELOUR_PERIOD = 192.0;

float velourFoldScale() { return mix(1.0, sizeScale(), 0.6); }

// The cloth's height at (x, z): two crossing sets of broad folds, each a whole number of
// waves along the route's period.
float velourHeight(vec2 w) {
    float s = velourFoldScale();
    float k = TAU / VELOUR_PERIOD;
    float depth = 0.5 + 0.25 * audioSwell();
    float folds = sin(w.x * 0.45 / s + w.y * k * floor(14.0 / s + 0.5)) + 0.6 * sin(w.x * -0.3 / s + w.y * k * floor(22.0 / s + 0.5) + 1.3);
    return depth * s * folds;
}

// The line a puck races along, across the cloth, at distance z.
float velourLane(float z, float lane) {
    float k = TAU / VELOUR_PERIOD;
    return lane * 1.6 + 1.1 * sin(z * k * 5.0 + lane * 2.0) + 0.5 * sin(z * k * 11.0 + lane);
}

vec4 velvetVoyageFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float race = mod(travel() * 2.4, VELOUR_PERIOD);
    float flare = kick();
    float lift = 2.1 * velourFoldScale();
    vec3 ro = vec3(0.3 * sin(wrapPhase(phase() * 0.2, TAU)), lift, 0.0);
    vec3 rd = lookAtRay(p, ro, ro + vec3(0.0, -0.42, 1.0), 1.1);
    float rate = length(fwidth(rd));
    vec3 light = normalize(vec3(-0.5, 0.45, 0.75));
    vec3 sky = mix(mix(paletteStop(2), paletteStop(4), 0.5) * 0.6, paletteStop(0) * 0.12, smoothstep(0.0, 0.5, rd.y));

    vec3 colour = sky;
    // March the ray down onto the cloth: steps shrink as it nears the folds.
    float t = max((ro.y - 1.6 * velourFoldScale()) / max(-rd.y, 0.05), 0.0);
    // The folds rise by at most about half a unit per unit across, so a step of nearly the
    // height above them never passes through one.
    for (int i = 0; i < 28; ++i) {
        vec3 q = ro + rd * t;
        float above = q.y - velourHeight(vec2(q.x, q.z + race));
        if (above < 0.002 * t || t > 90.0) {
            break;
        }
        t += above * 0.85;
    }
    // A ray still short of the cloth when the steps run out is close enough to it to shade.
    if (rd.y < 0.0 || t < 90.0) {
        vec3 q = ro + rd * t;
        vec2 w = vec2(q.x, q.z + race);
        float e = 0.04 + 0.002 * t;
        float h = velourHeight(w);
        vec3 n = normalize(vec3(h - velourHeight(w + vec2(e, 0.0)), e, h - velourHeight(w + vec2(0.0, e))));
        // Velvet: dull where it faces us, a bright sheen where the pile turns edge-on.
        float facing = clamp(dot(n, -rd), 0.0, 1.0);
        float sheen = pow(1.0 - facing, 3.0);
        float diffuse = max(dot(n, light), 0.0);
        float blur = voyageBlur(rate * t / max(-rd.y, 0.1), 0.3);
        // Gusts ruffle the pile in bands sweeping across the cloth.
        float gust = 0.5 + 0.5 * sin(w.y * TAU * 24.0 / VELOUR_PERIOD - w.x * 0.4 - wrapPhase(phase() * 1.2 + beatClock() * 2.0, TAU));
        float pile = mix(noise2Loop(vec2(w.x * 9.0, w.y * 9.0), vec2(4096.0, VELOUR_PERIOD * 9.0)), 0.5, blur);
        vec3 cloth = palette(0.1 + 0.15 * gust) * (0.22 + 0.45 * diffuse) * (0.85 + 0.3 * pile);
        cloth += incandescent(palette(0.25), 0.2) * sheen * (0.5 + 0.3 * gust + 0.4 * audioTreble());
        // The pucks' flare on the kick lights the whole cloth, and its sheen most, in their colour.
        cloth += palette(0.6) * (0.08 + 0.5 * sheen) * flare;
        // The pucks' wakes: the pile brushed flat, lighter, along each lane behind its puck.
        for (int i = 0; i < 2; ++i) {
            float lane = i == 0 ? -1.0 : 1.0;
            float ahead = 9.0 + 3.0 * lane + 2.0 * sin(wrapPhase(phase() * 0.3, TAU) + lane);
            float behind = ahead - q.z;
            float off = abs(q.x - velourLane(w.y, lane));
            float wake = smoothstep(0.45 * velourFoldScale(), 0.1, off) * step(0.0, behind) * exp(-behind * 0.08);
            cloth = mix(cloth, cloth * 1.5 + palette(0.5 + 0.3 * lane) * 0.15 * (0.5 + flare), wake);
        }
        colour = mix(cloth, sky, 1.0 - exp(-t * (0.01 + 0.04 * fogAmount())));
    }
    // The pucks themselves, glowing as they skim the folds.
    for (int i = 0; i < 2; ++i) {
        float lane = i == 0 ? -1.0 : 1.0;
        float ahead = 9.0 + 3.0 * lane + 2.0 * sin(wrapPhase(phase() * 0.3, TAU) + lane);
        float z = ahead + race;
        vec3 puck = vec3(velourLane(z, lane), 0.0, ahead);
        puck.y = velourHeight(vec2(puck.x, z)) + 0.25;
        vec3 rel = puck - ro;
        float tc = max(dot(rel, rd), 0.0);
        float d = length(rel - rd * tc) / max(tc, 0.5);
        vec3 tint = palette(0.5 + 0.3 * lane);
        colour += incandescent(tint, 0.3) * (glowFalloff(d, 0.012) * (0.8 + 1.2 * flare) + glowFalloff(d, 0.004)) * step(tc, t + 1.0);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Plasma Rally (227)
//
// A rally stage filmed side-on from a tracking helicopter: a ball of plasma races along a
// hilly dirt track under a storm sky, hopping over the crests, arcs crackling down from it to
// the ground it lights, a glowing wake streaming behind; a rival orb runs ahead, ranges of
// hills slide by behind at their own pace, lightning flickers in the clouds. The beat clock
// surges the race and hops the orb, the kick flares its arcs and the lightning in colour, the
// treble crackles the arcs, the swell brightens the wake. Size scales the country.

const float RALLY_PERIOD = 96.0;

// The height of the track along the stage: rolling hills with sharper crests.
float rallyTrack(float x) {
    float w = TAU / RALLY_PERIOD;
    return 0.55 * sin(x * w * 5.0) + 0.3 * sin(x * w * 11.0 + 1.3) + 0.12 * sin(x * w * 23.0 + 0.4);
}

// The track smoothed over about a car's length: the line the orb's hover follows.
float rallyLine(float x) { return 0.5 * (rallyTrack(x - 0.25) + rallyTrack(x + 0.25)); }

// A range of hills behind the track, its own height at x.
float rallyRange(float x, float seed) {
    return 0.6 + 0.7 * fbm2Loop(vec2(x * 0.25, seed), vec2(floor(RALLY_PERIOD * 0.25), 64.0));
}

// Jagged arcs from the orb down to the ground, flickering.
float rallyArcs(vec2 q, float reach, float seed) {
    float flick = floor(wrapPhase(phase() * 14.0, 512.0));
    float arcs = 0.0;
    for (int i = 0; i < 2; ++i) {
        float lean = (hash11(flick + float(i) * 7.0 + seed) - 0.5) * 0.6;
        float down = clamp(-q.y / reach, 0.0, 1.0);
        float jag = 0.05 * (noise2(vec2(down * 9.0, flick + float(i) * 3.0)) - 0.5) * (1.0 + audioTreble());
        float off = abs(q.x - lean * down * reach - jag);
        arcs += smoothstep(0.012, 0.0, off) * step(q.y, 0.0) * step(down, 0.999);
    }
    return arcs;
}

vec4 plasmaRallyFragment(vec2 fragCoord) {
    // The look's roll is eased to a tilt, so the ground keeps to the bottom of the picture.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    // The helicopter swings in and out as the stage goes on, so the framing keeps changing.
    float scale = 2.6 * mix(1.0, sizeScale(), 0.5) * (1.0 + 0.22 * sin(wrapPhase(phase() * 0.13, TAU)));
    float race = mod(travel() * 1.2, RALLY_PERIOD);
    float flare = kick();
    // The orb sits a little left of centre; the camera follows its height.
    float orbX = race - 0.35 * scale;
    float hop = 0.35 * min(beatClock(), 1.0) * 4.0 * fract(beatClock()) * (1.0 - fract(beatClock()));
    vec2 orb = vec2(orbX, rallyLine(orbX) + 0.3 + hop);
    float cameraY = mix(rallyLine(race - 1.0), rallyLine(race + 1.0), 0.5) + 0.35;
    vec2 w = vec2(race, cameraY) + p * scale;
    float x = mod(w.x, RALLY_PERIOD);
    float pixel = scale * max(fwidth(p.x), 1e-4);
    vec3 plasma = incandescent(paletteStop(1), 0.2);

    // The storm sky, lit from within by flickers of lightning on the kick.
    vec3 colour = mix(mix(paletteStop(0), paletteStop(3), 0.5) * 0.6, paletteStop(0) * 0.16, smoothstep(-0.5, 1.8, w.y - cameraY));
    // Billowing storm clouds, lit on their undersides by the glow of the race below.
    float clouds = fbm2Loop(vec2(x * 0.25 + wrapPhase(phase() * 0.05, 24.0), w.y * 0.8), vec2(RALLY_PERIOD * 0.25, 64.0));
    float billow = smoothstep(0.4, 0.75, clouds);
    colour = mix(colour, mix(paletteStop(3), vec3(0.5), 0.3) * 0.35 * (0.6 + 0.6 * clouds), billow * 0.7);
    colour += palette(0.6) * billow * (0.1 + 0.6 * flare * clouds);
    // Two ranges of hills behind, sliding by at their own pace.
    for (int i = 0; i < 2; ++i) {
        float depth = i == 0 ? 0.25 : 0.55;
        float rx = mod(travel() * 1.2 * (1.0 - depth) + p.x * scale * (0.6 + 0.4 * depth), RALLY_PERIOD);
        float top = cameraY - 0.3 + rallyRange(rx, float(i) * 13.0) * (0.8 + 0.6 * depth);
        if (w.y < top) {
            // Each range lit along its crest by the storm's light and darker down its flanks,
            // the farther one paler in the haze.
            float crest = smoothstep(0.6, 0.0, top - w.y);
            // Its flanks furrowed by gullies that run down from the crest.
            float furrows = noise2Loop(vec2(rx * 3.0, (top - w.y) * 1.5), vec2(RALLY_PERIOD * 3.0, 4096.0));
            vec3 range = mix(paletteStop(0), paletteStop(2), 0.4) * (0.14 + 0.16 * depth) * (0.6 + 0.7 * crest) * (0.7 + 0.6 * furrows);
            range += palette(0.6) * smoothstep(0.05, 0.0, top - w.y) * (0.12 + 0.4 * flare);
            colour = mix(range, colour, 0.4 - 0.3 * depth);
        }
    }
    // The track and the ground under it, with the orb's light on it.
    float h = rallyTrack(x);
    float below = h - w.y;
    float slope = (rallyTrack(x + 0.05) - rallyTrack(x - 0.05)) / 0.1;
    float toOrb = length(w - vec2(orb.x + (x - mod(w.x, RALLY_PERIOD)) * 0.0, orb.y));
    float lit = glowFalloff(toOrb, 0.6) * (0.8 + 1.2 * flare);
    if (below > -pixel) {
        float blur = voyageBlur(pixel, 0.05);
        // Layers of rock under the track: bands with crisp edges that follow the hill's line,
        // each layer broken by grain; faded to their mean where they crowd.
        float layer = below * 7.0 + 1.5 * noise2Loop(vec2(x * 0.75, w.y), vec2(RALLY_PERIOD * 0.75, 4096.0));
        float edge = smoothstep(0.0, 0.12 + 3.0 * blur, fract(layer)) * smoothstep(1.0, 0.75, fract(layer));
        float grain = noise2Loop(vec2(x * 6.0, w.y * 14.0), vec2(RALLY_PERIOD * 6.0, 4096.0));
        float strata = mix(0.25 + 0.5 * hash11(mod(floor(layer), 256.0)) * edge + 0.25 * grain, 0.5, blur);
        vec3 earth = mix(paletteStop(0) * 0.3, mix(paletteStop(2), vec3(0.45, 0.33, 0.22), 0.5) * 0.55, strata) * exp(-below * 0.6);
        // The dusty running surface along the top, lit by the sky where it faces up.
        float surface = smoothstep(0.1, 0.02, below);
        vec3 dust = mix(paletteStop(2), vec3(0.6, 0.5, 0.4), 0.5) * (0.35 + 0.25 / (1.0 + slope * slope));
        vec3 ground = mix(earth, dust, surface);
        ground += palette(0.6 + lit * 0.2) * lit * (0.3 + 0.7 * surface);
        colour = mix(colour, ground, smoothstep(-pixel, pixel, below));
    }
    // Marker posts every few lengths, banded, standing by the track.
    float postAt = abs(fract(x / 3.0) - 0.5) * 3.0;
    float post = smoothstep(0.025 + pixel, 0.025, postAt) * step(below, 0.0) * step(-0.3, below);
    float band = step(0.5, fract(below * 10.0));
    colour = mix(colour, mix(paletteStop(4), vec3(0.9), 0.3 + 0.4 * band) * (0.4 + 0.3 * band + lit), post);

    // The wake: a ribbon along the orb's line behind it, fading with distance.
    float behind = orbX - w.x;
    float lineY = rallyLine(x) + 0.3;
    float wake = smoothstep(0.06, 0.0, abs(w.y - lineY - hop * exp(-behind * 2.0))) * exp(-max(behind, 0.0) * 0.6) * step(0.0, behind);
    colour += plasma * wake * (0.6 + 0.8 * audioSwell());
    // The orbs: ours, crackling down to the ground, and a rival running ahead.
    vec2 q = w - orb;
    float r = length(q);
    colour += plasma * glowFalloff(r, 0.2) * (0.6 + 0.9 * flare);
    // The orb is a ball of plasma: rounded, brightest where it faces us, its surface churning,
    // a highlight from the storm's light above.
    vec2 face = q / 0.16;
    float bulge = sqrt(max(1.0 - dot(face, face), 0.0));
    float churn = noise2(face * 3.0 + vec2(wrapPhase(phase() * 2.0, 64.0), 0.0));
    vec3 ball = plasma * (0.35 + 0.65 * bulge) * (0.75 + 0.5 * churn) + incandescent(plasma, 0.7) * pow(bulge, 6.0) * 0.6;
    ball += vec3(0.9) * smoothstep(0.35, 0.1, length(face - vec2(-0.35, 0.4))) * 0.35;
    colour = mix(colour, ball * (1.0 + 0.4 * flare), smoothstep(1.0 + pixel / 0.16, 1.0, length(face)));
    if (abs(q.x) < 0.4 && q.y < 0.0 && q.y > -1.2) {
        colour += incandescent(palette(0.8), 0.3) * rallyArcs(q, orb.y - rallyTrack(orbX) + 0.1, 3.0) * (0.5 + 1.5 * flare);
    }
    float rivalX = orbX + (1.6 + 0.5 * sin(wrapPhase(phase() * 0.3, TAU))) * scale * 0.5;
    vec2 rival = vec2(rivalX, rallyLine(rivalX) + 0.2);
    float rr = length(w - rival);
    vec3 rivalTint = incandescent(paletteStop(3), 0.2);
    vec2 rivalFace = (w - rival) / 0.11;
    float rivalBulge = sqrt(max(1.0 - dot(rivalFace, rivalFace), 0.0));
    colour += rivalTint * glowFalloff(rr, 0.14) * (0.5 + 0.7 * flare);
    colour = mix(colour, rivalTint * (0.4 + 0.7 * rivalBulge) + incandescent(rivalTint, 0.7) * pow(rivalBulge, 6.0) * 0.5, smoothstep(1.0 + pixel / 0.11, 1.0, length(rivalFace)));
    // The exposure: lifted so the storm and the hills read clearly rather than murky.
    return finish(colour * 1.45, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Crystal Causeway (228)
//
// A causeway across a still, dark sea at twilight: its pavement is set with faceted crystal
// tiles that glint as we pass, and tall crystal obelisks line both sides, catching the sky in
// their faces and glowing from within. The causeway bends gently; the camera runs low along
// it. The kick lights the obelisks from within in colour, the treble sets the tiles glinting,
// the beat clock sends a wave of light along the pavement. Size scales the obelisks' spacing.

const float CAUSEWAY_PERIOD = 192.0;
const float CAUSEWAY_HALF = 1.6;
const int CAUSEWAY_LOOK = 7;

float causewayBend(float z) { return 2.2 * sin(z * TAU * 2.0 / CAUSEWAY_PERIOD) + 0.8 * sin(z * TAU * 5.0 / CAUSEWAY_PERIOD); }

vec3 causewaySky(vec3 rd) {
    vec3 colour = mix(mix(paletteStop(3), paletteStop(4), 0.5) * 0.65, paletteStop(0) * 0.25, smoothstep(0.0, 0.45, rd.y));
    return colour + incandescent(paletteStop(2), 0.2) * pow(max(dot(rd, normalize(vec3(-0.4, 0.05, 1.0))), 0.0), 16.0) * 0.6;
}

vec4 crystalCausewayFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float sc = mix(1.0, sizeScale(), 0.6);
    // A whole number of obelisks, and of rows of tiles, along one period of the way.
    float gap = CAUSEWAY_PERIOD / voyageCells(CAUSEWAY_PERIOD, 1.0 / (4.0 * sc));
    float run = mod(travel() * 1.8, CAUSEWAY_PERIOD);
    float here = causewayBend(run);
    float ahead = causewayBend(run + 8.0);
    vec3 ro = vec3(here, 1.0, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(ahead, 1.0, 8.0), 1.1);
    float rate = length(fwidth(rd));
    float flare = kick();
    vec3 sky = causewaySky(rd);
    vec3 colour = sky;
    float nearest = 1e6;

    // The sea and the pavement: one plane, the causeway a band along its bending line.
    float gt = voyagePlaneY(ro, rd, 0.0);
    vec3 g = ro + rd * min(gt, 3000.0);
    float gz = g.z + run;
    float across = g.x - causewayBend(gz);
    float blur = voyageBlur(rate * gt / max(-rd.y, 0.02), 0.5);
    if (gt < 1e5) {
        nearest = gt;
        vec3 mirror = causewaySky(reflect(rd, vec3(0.0, 1.0, 0.0)));
        float ripple = noise2Loop(vec2(g.x * 1.5, gz * 1.5), vec2(4096.0, CAUSEWAY_PERIOD * 1.5));
        vec3 sea = mirror * (0.45 + 0.15 * ripple) + paletteStop(0) * 0.04;
        if (abs(across) < CAUSEWAY_HALF) {
            // Hexagonal crystal tiles, each with its own facet tilt glinting towards the sky.
            float tile = CAUSEWAY_PERIOD / (1.7320508 * 246.0);
            vec2 h = vec2(across, gz) / tile;
            vec2 r = vec2(1.0, 1.7320508);
            vec2 a = mod(h, r) - 0.5 * r;
            vec2 b = mod(h - 0.5 * r, r) - 0.5 * r;
            vec2 local = dot(a, a) < dot(b, b) ? a : b;
            vec2 id = h - local;
            // Tile centres lie on half rows; count them round the period so the seeds wrap.
            float seed = hash12(vec2(floor(id.x * 2.0 + 0.5), mod(floor(id.y / 0.8660254 + 0.5), 492.0)));
            float edge = mix(smoothstep(0.4, 0.5, max(abs(local.x), abs(local.x) * 0.5 + abs(local.y) * 0.866)), 0.3, blur);
            float glint = pow(max(0.0, sin(seed * 40.0 + wrapPhase(phase() * 1.5, TAU) + gz * TAU * 6.0 / CAUSEWAY_PERIOD)), 12.0) * (0.4 + 1.2 * audioTreble());
            float wave = exp(-abs(fract(gz / 24.0 - wrapPhase(beatClock() * 0.5, 64.0)) - 0.5) * 10.0) * min(beatClock(), 1.0);
            vec3 crystal = mix(paletteStop(3), paletteStop(4), seed) * (0.35 + 0.2 * seed) + mirror * 0.25;
            crystal += incandescent(palette(seed * 2.0), 0.3) * mix(glint, 0.1, blur) + palette(0.7) * wave * 0.5;
            crystal *= 1.0 - 0.5 * edge;
            float kerb = smoothstep(0.12, 0.0, CAUSEWAY_HALF - abs(across));
            sea = mix(crystal, paletteStop(1) * 0.5, kerb);
        }
        colour = applyFog(sea, gt * 0.25, sky * 0.8);
    }
    // The obelisks: square crystal prisms on both kerbs, every `gap` along the way, turned 45°
    // about their axes. The search only finds the nearest; it is shaded once after.
    float first = floor(run / gap);
    mat2 turn = rot2(0.785);
    vec2 dx = turn * rd.xz;
    vec2 inv = 1.0 / dx;
    float halfWidth = 0.22;
    float hitT = 1e6;
    float hitId = 0.0;
    float hitSide = 0.0;
    float hitFace = 0.0;
    for (int k = 0; k < CAUSEWAY_LOOK; ++k) {
        float id = first + float(k) + 1.0;
        float z = id * gap - run;
        float bend = causewayBend(id * gap);
        for (int s = 0; s < 2; ++s) {
            float side = s == 0 ? -1.0 : 1.0;
            vec2 ox = turn * (ro.xz - vec2(bend + side * (CAUSEWAY_HALF + 0.3), z));
            vec2 t1 = (-vec2(halfWidth) - ox) * inv;
            vec2 t2 = (vec2(halfWidth) - ox) * inv;
            vec2 tn = min(t1, t2);
            float enter = max(tn.x, tn.y);
            float leave = min(max(t1.x, t2.x), max(t1.y, t2.y));
            float y = ro.y + rd.y * enter;
            float tall = 2.4 + 1.2 * hash11(mod(id, CAUSEWAY_PERIOD / gap) + side);
            // Above the shaft, the pyramid of the tip narrows to its point.
            vec2 at = ox + dx * enter;
            bool tip = y > tall && y - tall > 0.7 * (1.0 - max(abs(at.x), abs(at.y)) / halfWidth);
            if (enter > 0.0 && enter < leave && enter < hitT && y > 0.0 && y < tall + 0.7 && !tip && enter < nearest) {
                hitT = enter;
                hitId = id;
                hitSide = side;
                hitFace = tn.x > tn.y ? 0.0 : 1.0;
            }
        }
    }
    if (hitT < 1e5) {
        float y = ro.y + rd.y * hitT;
        float tall = 2.4 + 1.2 * hash11(mod(hitId, CAUSEWAY_PERIOD / gap) + hitSide);
        float cap = 1.0 - smoothstep(tall - 0.6, tall + 0.2, y);
        vec2 facing = hitFace < 0.5 ? vec2(-sign(dx.x), 0.0) : vec2(0.0, -sign(dx.y));
        vec2 normal = transpose(turn) * facing;
        vec3 reflected = causewaySky(reflect(rd, vec3(normal.x, 0.0, normal.y)));
        // The kick lights them in colour: their light deepens the palette's hue rather than
        // adding up towards white over the sky they mirror.
        vec3 hue = palette(0.3 + hash11(mod(hitId, CAUSEWAY_PERIOD / gap) + hitSide) + 0.2 * y / tall);
        // A pale hue is deepened by itself first, so a loud kick lights the crystal in colour
        // rather than near white.
        hue *= mix(vec3(1.0), hue, 0.5);
        vec3 inner = hue * (0.2 + 0.75 * flare) * (0.4 + 0.6 * cap);
        vec3 prism = reflected * (0.3 + 0.2 * hitFace) * mix(vec3(1.0), hue, 0.5 * flare) + inner + mix(paletteStop(3), paletteStop(1), 0.5) * 0.1;
        colour = applyFog(prism, hitT * 0.25, sky * 0.8);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Luminous Lift (229)
//
// A ride up the outside of a tower in a glass lift at night: the view through the cabin's lit
// frame looks out over neighbouring towers and the city far below. The shaft's girders sweep
// down past the glass, the towers' windows slide down at their own pace by distance, and the
// city's grid of streets glows in the depths. The beat clock surges the climb, the kick flares
// the cabin's light strips and the girders in colour, the treble twinkles the windows, the
// swell warms the city's glow. Size scales the towers' windows and the girders' spacing.

const float LIFT_FLOORS = 128.0;  // rows of windows, or girders, in one period of the climb

// A tower's facade: a grid of windows, some lit, rising with the climb.
vec2 liftPane() { return vec2(0.9, 1.1) * mix(1.0, sizeScale(), 0.5); }

vec3 liftFacade(vec2 w, float tower, float blur) {
    vec2 pane = liftPane();
    vec2 cell = floor(w / pane);
    vec2 local = fract(w / pane) - 0.5;
    float seed = hash12(vec2(mod(cell.x, 512.0), mod(cell.y, LIFT_FLOORS)) + tower * 17.0);
    float window = smoothstep(0.36, 0.3, abs(local.x)) * smoothstep(0.4, 0.32, abs(local.y));
    float lit = step(0.5, seed);
    float twinkle = 1.0 - 0.5 * audioTreble() * step(0.9, hash11(seed * 91.0 + floor(wrapPhase(phase() * 5.0, 256.0))));
    vec3 glass = mix(vec3(1.0, 0.8, 0.55), palette(seed * 2.0 + tower), 0.45) * (0.35 + 0.5 * fract(seed * 13.0)) * twinkle;
    vec3 wall = mix(paletteStop(0), vec3(0.2), 0.5) * 0.08;
    return wall + mix(glass * lit * window, glass * 0.25, blur) * (0.8 + 0.2 * smoothstep(0.0, 0.5, -local.y));
}

vec4 luminousLiftFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float rise = travel() * 1.4;
    float look = 0.25 * sin(wrapPhase(phase() * 0.12, TAU));
    vec3 ro = vec3(0.0);
    vec3 rd = lookAtRay(p, ro, vec3(look * 4.0, -1.3, 4.0), 1.0);
    float rate = length(fwidth(rd));
    float flare = kick();
    vec3 haze = mix(paletteStop(0), paletteStop(2), 0.4) * (0.25 + 0.1 * audioSwell());

    // The sky above the skyline, glowing at the horizon.
    vec3 colour = mix(haze * 1.4, paletteStop(0) * 0.06, smoothstep(-0.05, 0.4, rd.y));
    float nearest = 1e6;
    // The city far below: streets of light in a grid.
    float ct = voyagePlaneY(ro, rd, -70.0);
    if (ct < 1e5) {
        vec3 g = ro + rd * ct;
        float blur = voyageBlur(rate * ct / max(-rd.y, 0.05), 4.0);
        vec2 block = abs(fract(g.xz / 8.0) - 0.5);
        float street = mix(smoothstep(0.06, 0.0, min(block.x, block.y) - 0.02), 0.25, blur);
        float lots = hash12(mod(floor(g.xz / 8.0), 512.0));
        vec3 city = incandescent(paletteStop(2), 0.25) * street * 0.9 + palette(lots * 2.0) * 0.1 * (1.0 - street);
        colour = applyFog(city * (0.7 + 0.5 * audioSwell()), ct * 0.06, haze);
        nearest = ct;
    }
    // Three towers at different distances, their windows sliding down as we climb.
    for (int i = 0; i < 3; ++i) {
        float fi = float(i);
        float z = i == 0 ? 9.0 : (i == 1 ? 20.0 : 42.0);
        vec2 span = i == 0 ? vec2(-12.0, -2.5) : (i == 1 ? vec2(1.5, 9.0) : vec2(-30.0, 26.0));
        float t = z / max(rd.z, 1e-3);
        vec3 q = ro + rd * t;
        if (t < nearest && q.x > span.x && q.x < span.y && q.y > -70.0) {
            float blur = voyageBlur(rate * t, 0.9);
            // Each tower's windows slide at their own pace, wrapped after whole rows.
            vec2 w = vec2(q.x, q.y + mod(rise * (0.9 + 0.1 * fi), liftPane().y * LIFT_FLOORS));
            colour = applyFog(liftFacade(w, fi, blur), t * 0.15, haze);
            // Their edges catch the light of the city.
            colour += haze * smoothstep(0.4, 0.0, min(q.x - span.x, span.y - q.x)) * 0.8;
            nearest = t;
            break;
        }
    }
    // The girders of our shaft, sweeping down past the glass.
    float gz = 1.6;
    float gt = gz / max(rd.z, 1e-3);
    vec3 gq = ro + rd * gt;
    float gap = 3.0 * mix(1.0, sizeScale(), 0.5);
    float beam = abs(fract((gq.y + mod(rise, gap * LIFT_FLOORS)) / gap) - 0.5) * gap;
    float girder = smoothstep(0.16, 0.12, beam) * step(rd.z, 1.0);
    vec3 steel = mix(paletteStop(0), vec3(0.3), 0.6) * 0.25 + palette(0.35) * (0.15 + 0.8 * flare) * smoothstep(0.05, 0.0, abs(beam - 0.13));
    colour = mix(colour, steel, girder);
    // The cabin: its glass frame and light strips, fixed around us.
    vec2 frame = rd.xy / max(rd.z, 0.1);
    float mullion = smoothstep(0.035, 0.025, abs(abs(frame.x) - 0.95));
    float rail = smoothstep(0.04, 0.03, abs(frame.y + 0.55));
    vec3 strip = incandescent(palette(0.8 + 0.2 * frame.y), 0.2) * (0.5 + 1.4 * flare);
    colour = mix(colour, vec3(0.02) + strip * 0.5, max(mullion, rail));
    colour += strip * 0.25 * (glowFalloff(abs(abs(frame.x) - 0.95), 0.03) + glowFalloff(abs(frame.y + 0.55), 0.03));
    // A faint reflection of the cabin's light in the glass.
    colour += paletteStop(1) * 0.03 * (1.0 - smoothstep(0.0, 1.2, length(frame)));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Arc Jetstream (230)
//
// Riding the jet stream high over a planet: the curved limb of the world below, its clouds
// streaming past, its thin blue air glowing on the horizon under the stars, and ribbons of the
// jet stream arcing away over the curve of the planet ahead, streaked with flowing wind. The
// beat clock speeds the wind along the ribbons, the kick flares them in colour, the swell lifts
// the glow of the air, the treble lights sparks on the streaks. Size scales the clouds.

const float JET_RADIUS = 30.0;
const float JET_HEIGHT = 2.2;  // the camera's height over the surface

// The planet's surface colour at a point of its sphere, turned by the journey: dark land and
// sea under bright clouds; `blur` fades the clouds' fine detail where it crowds.
vec3 jetSurface(vec3 n, float turn, float blur, out float sea) {
    float along = mod(atan(n.z, -n.y) + turn, TAU);
    float across = n.x;
    float cells = max(floor(160.0 / mix(1.0, sizeScale(), 0.6)), 8.0);
    vec2 uv = vec2(along / TAU * cells, across * cells * 0.5 + 40.0);
    float cloud = mix(fbm2Loop(uv, vec2(cells, 4096.0)), 0.45, blur);
    float land = fbm2Loop(vec2(along / TAU * 16.0, across * 8.0), vec2(16.0, 4096.0));
    // Deep sea and continents with crisp coasts: green lowlands and brown uplands, tinted by
    // the palette; the finer relief of the land fades where it crowds.
    float coast = smoothstep(0.5, 0.52, land);
    float upland = smoothstep(0.55, 0.7, land);
    vec3 ocean = mix(paletteStop(0) * 0.12, vec3(0.02, 0.07, 0.2), 0.6);
    vec3 lowland = mix(mix(paletteStop(1), paletteStop(2), 0.4), vec3(0.16, 0.26, 0.1), 0.55) * 0.45;
    vec3 highland = mix(paletteStop(2), vec3(0.35, 0.27, 0.18), 0.6) * 0.45;
    vec3 ground = mix(ocean, mix(lowland, highland, upland), coast);
    sea = 1.0 - coast;
    // Clouds: bright where thick, with soft but definite edges, and their shadows a little to
    // one side darken the ground under them.
    float cover = smoothstep(0.52, 0.6, cloud);
    float shadow = smoothstep(0.5, 0.58, mix(fbm2Loop(uv + vec2(0.6, 0.4), vec2(cells, 4096.0)), 0.45, blur));
    ground *= 1.0 - 0.5 * shadow;
    return mix(ground, mix(paletteStop(3), vec3(0.92), 0.6) * (0.62 + 0.15 * smoothstep(0.6, 0.75, cloud)), cover);
}

vec4 arcJetstreamFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float turn = mod(travel() * 0.02, TAU);
    vec3 centre = vec3(0.0, -JET_RADIUS - JET_HEIGHT, 0.0);
    vec3 ro = vec3(0.0);
    float drift = sin(wrapPhase(phase() * 0.1, TAU));
    // The flight rolls from one wing to the other and noses down towards the planet and up to
    // the stars; the beat clock hurries it on.
    float roll = wrapPhase(phase() * 0.12 + beatClock() * 0.05, TAU);
    p = rot2(0.3 * sin(roll)) * p;
    // Looking well down over the curve, so the world fills most of the view under a band of sky.
    vec3 rd = lookAtRay(p, ro, vec3(0.8 * drift, -0.4 + 0.1 * sin(2.0 * roll + 1.0), 1.0), 1.0);
    float rate = length(fwidth(rd));
    float flare = kick();
    vec3 air = mix(paletteStop(3), paletteStop(4), 0.4);

    // Space: stars above the glow of the air.
    vec3 colour = paletteStop(0) * 0.03 + air * 0.6 * pow(max(0.0, 1.0 - 6.0 * max(rd.y + 0.27, 0.0)), 3.0) * (0.7 + 0.5 * audioSwell());
    colour += vec3(0.8) * starField(vec2(atan(rd.x, rd.z), rd.y) * 90.0, 0.9, wrapPhase(phase() * 2.0, TAU)) * smoothstep(-0.2, 0.0, rd.y);
    // The planet.
    vec3 oc = ro - centre;
    float b = dot(oc, rd);
    float c = dot(oc, oc) - JET_RADIUS * JET_RADIUS;
    float disc = b * b - c;
    float limb = 0.0;
    if (disc > 0.0) {
        float t = -b - sqrt(disc);
        vec3 n = normalize(ro + rd * t - centre);
        float blur = voyageBlur(rate * t / max(dot(n, -rd), 0.05) / JET_RADIUS * 160.0, TAU);
        float sea;
        vec3 sunDir = normalize(vec3(0.6, 0.5, 0.4));
        vec3 surface = jetSurface(n, turn, blur, sea) * (0.3 + 0.75 * max(dot(n, sunDir), 0.0));
        // The sun glints off open sea.
        surface += vec3(1.0, 0.95, 0.85) * pow(max(dot(reflect(rd, n), sunDir), 0.0), 40.0) * 0.5 * sea;
        float graze = 1.0 - max(dot(n, -rd), 0.0);
        colour = mix(surface, air * 0.6, pow(graze, 5.0) * 0.85);
        // The kick lights the air over the whole day side in a wash of the jet's colour.
        vec3 wash = mix(palette(0.2), air, 0.5);
        colour += wash * mix(vec3(1.0), wash, 0.6) * 0.16 * flare * (0.4 + 0.6 * graze);
        limb = 1.0;
    }
    // The air over the limb, glowing thinly.
    float closest = sqrt(max(dot(oc, oc) - b * b, 0.0));
    colour += mix(air, palette(0.2) * mix(vec3(1.0), palette(0.2), 0.5), 0.6 * flare) * glowFalloff(max(closest - JET_RADIUS, 0.0), 0.35) * (0.55 + 0.3 * flare) * (1.0 - 0.5 * limb);

    // Ribbons of the jet stream: shells just above the surface, banded across the flight.
    vec3 glow = vec3(0.0);
    for (int i = 0; i < 3; ++i) {
        float fi = float(i);
        float shell = JET_RADIUS + JET_HEIGHT * (0.25 + 0.25 * fi);
        float cs = dot(oc, oc) - shell * shell;
        float ds = b * b - cs;
        float t = -b - sqrt(max(ds, 0.0));
        if (ds > 0.0 && t > 0.0) {
            vec3 n = normalize(ro + rd * t - centre);
            float along = mod(atan(n.z, -n.y) + turn * (1.0 + 0.3 * fi), TAU);
            float lane = n.x * 9.0 - 0.8 * sin(along * 3.0 + fi * 2.0) - (fi - 1.0) * 1.3;
            float width = 0.4;
            float band = smoothstep(width, 0.0, abs(lane));
            float strand = lane * 10.0;
            float flow = fract(along / TAU * 32.0 - wrapPhase(phase() * 0.3 + beatClock() * 0.6, 256.0) + hash11(floor(strand)));
            float thin = smoothstep(0.5, 0.1, abs(fract(strand) - 0.5));
            float streak = mix(smoothstep(0.0, 0.7, flow) * smoothstep(1.0, 0.85, flow) * thin, 0.15, voyageBlur(rate * t, 0.1));
            float spark = step(0.97 - 0.04 * audioTreble(), hash12(vec2(floor(along * 300.0), floor(lane * 6.0)))) * audioTreble();
            // Each ribbon's colour deepened by itself, so a pale palette still glows in colour.
            vec3 tint = palette(0.2 + 0.3 * fi);
            glow += tint * mix(vec3(1.0), tint, 0.5) * 1.2 * band * (0.35 + 0.3 * flare + streak * (1.0 + 1.0 * flare) + spark) * exp(-t * 0.03);
        }
    }
    // Where the ribbons cross they saturate in their colours rather than piling up to white.
    float peak = max(max(glow.r, glow.g), glow.b);
    colour += glow * min(1.0, 0.5 / max(peak, 1e-3));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Ruby Rollway (231)
//
// Skimming along a rollway of ruby rollers: a long conveyor of faceted red cylinders turning
// between steel side rails, each roller glowing from within, gems riding on them towards the
// horizon, a dark hall around. The camera glides above the right-hand rail, looking across the
// turning rollers. The beat clock
// spins the rollers faster, the kick lights them from within in colour, the treble glints on
// their facets. Size scales the rollers and their pitch.

const float ROLLWAY_ROLLERS = 128.0;
const float ROLLWAY_HALF = 1.8;
const int ROLLWAY_LOOK = 12;

vec4 rubyRollwayFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float sc = mix(1.0, sizeScale(), 0.6);
    float pitch = 0.7 * sc;
    float radius = 0.22 * sc;
    float glide = mod(travel() * 1.5, ROLLWAY_ROLLERS * pitch);
    float spin = wrapPhase(phase() * 2.0 + beatClock() * 3.0, TAU);
    float sway = sin(wrapPhase(phase() * 0.25, TAU));
    // Above the right-hand rail, looking down and across the rollers towards the far left, so
    // the rollway runs off to a vanishing point left of the view's middle.
    // The view rises over the rollway and sinks down close to it, turning from across the
    // rollers to along them; the beat clock hurries it on.
    float rise = wrapPhase(phase() * 0.11 + beatClock() * 0.05, TAU);
    vec3 ro = vec3(1.3 + 0.3 * sway, 2.1 + 0.1 * sway + 0.9 * sin(rise), 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(-1.2 + 0.2 * sway + 0.8 * sin(2.0 * rise + 1.0), 0.0, 5.0), 1.0);
    float rate = length(fwidth(rd));
    float flare = kick();
    vec3 hall = mix(paletteStop(0), paletteStop(1), 0.45) * 0.2 + vec3(0.015);
    float nearest = 1e6;

    // The hall: a roof of light panels in rows across it, walls either side, a polished floor
    // below the rollway catching the rollers' glow.
    float bay = pitch * 8.0;
    float ct = voyagePlaneY(ro, rd, 4.0);
    vec3 c = ro + rd * min(ct, 400.0);
    float roofBlur = voyageBlur(rate * ct / max(rd.y, 0.05), bay);
    float panel = mix(smoothstep(0.2, 0.1, abs(fract((c.z + glide) / bay) - 0.5)) * smoothstep(2.6, 2.2, abs(c.x)), 0.2, roofBlur);
    vec3 colour = hall * (0.8 + 0.4 * smoothstep(-0.2, 0.3, rd.y)) + incandescent(paletteStop(2), 0.3) * panel * 0.45 * step(0.0, rd.y) * exp(-ct * 0.04);
    float wallSide = rd.x < 0.0 ? -1.0 : 1.0;
    float wt = (wallSide * 5.0 - ro.x) / (abs(rd.x) > 1e-4 ? rd.x : wallSide * 1e-4);
    wt = wt > 0.0 ? wt : 1e6;
    vec3 wq = ro + rd * wt;
    if (wt > 0.0 && wt < ct && wq.y > -0.5) {
        float window = smoothstep(0.3, 0.25, abs(fract((wq.z + glide) / bay) - 0.5)) * step(0.8, wq.y) * step(wq.y, 3.0);
        colour = hall * 1.1 + incandescent(paletteStop(4), 0.2) * 0.45 * window * exp(-wt * 0.04);
        nearest = wt;
    }
    float ft = voyagePlaneY(ro, rd, -0.5);
    if (ft < nearest) {
        vec3 g = ro + rd * ft;
        float tiles = mix(smoothstep(0.46, 0.5, max(abs(fract(g.x) - 0.5), abs(fract((g.z + glide) / bay * 8.0) - 0.5))), 0.15, voyageBlur(rate * ft / max(-rd.y, 0.05), 1.0));
        colour = hall * (0.9 - 0.35 * tiles);
        // Pools of light under the roof's panels, and the panels mirrored in the polish.
        float pool = exp(-square((fract((g.z + glide) / bay) - 0.5) * 3.0)) * smoothstep(5.0, 2.0, abs(g.x));
        colour += incandescent(paletteStop(2), 0.3) * pool * 0.3;
        colour += paletteStop(1) * 0.25 * exp(-abs(fract((g.z + glide) / pitch) - 0.5) * 8.0) * step(abs(g.x), ROLLWAY_HALF);
        nearest = ft;
    }
    float side = rd.x < 0.0 ? -1.0 : 1.0;
    float rt = (side * ROLLWAY_HALF - ro.x) / (abs(rd.x) > 1e-4 ? rd.x : side * 1e-4);
    vec3 r = ro + rd * rt;
    if (rt > 0.0 && rt < nearest && r.y > -0.5 && r.y < 0.45) {
        nearest = rt;
        float bolt = step(0.85, fract((r.z + glide) / (pitch * 2.0)));
        colour = mix(paletteStop(3), vec3(0.5), 0.5) * (0.2 + 0.25 * smoothstep(0.45, 0.3, r.y)) * (1.0 + 0.4 * bolt);
        colour += palette(0.5) * 0.3 * smoothstep(0.03, 0.0, abs(r.y - 0.4)) * (0.5 + flare);
    }
    // The rollers: cylinders across the way, turning. The search finds the nearest; it is shaded
    // once after.
    float first = floor(glide / pitch);
    float hitT = 1e6;
    float hitZ = 0.0;
    float hitId = 0.0;
    for (int k = 0; k < ROLLWAY_LOOK; ++k) {
        float id = first + float(k);
        float z = id * pitch - glide + pitch;
        vec2 oc = vec2(ro.y, ro.z - z);
        float b = dot(oc, rd.yz);
        float disc = b * b - dot(rd.yz, rd.yz) * (dot(oc, oc) - radius * radius);
        float t = (-b - sqrt(max(disc, 0.0))) / dot(rd.yz, rd.yz);
        if (disc > 0.0 && t > 0.0 && t < hitT) {
            hitT = t;
            hitZ = z;
            hitId = id;
        }
    }
    vec3 q = ro + rd * hitT;
    if (hitT < nearest && abs(q.x) < ROLLWAY_HALF) {
        nearest = hitT;
        vec2 n = vec2(q.y, q.z - hitZ) / radius;
        // Facets: the turning angle cut into flat faces.
        float angle = atan(n.y, n.x) + spin;
        float facet = floor(angle / (TAU / 10.0));
        float inFacet = fract(angle / (TAU / 10.0));
        float faceAngle = facet * TAU / 10.0 - spin + 0.3;
        vec3 normal = vec3(0.0, cos(faceAngle), sin(faceAngle));
        vec3 light = normalize(vec3(0.3, 1.0, -0.5));
        float diffuse = max(dot(normal, light), 0.0);
        float specular = pow(max(dot(reflect(rd, normal), light), 0.0), 24.0);
        float seed = hash11(mod(hitId, ROLLWAY_ROLLERS));
        vec3 ruby = mix(paletteStop(1), paletteStop(2), 0.3 + 0.2 * seed);
        float edge = smoothstep(0.08, 0.0, min(inFacet, 1.0 - inFacet)) * (1.0 - voyageBlur(rate * hitT, 0.1));
        vec3 rc = ruby * (0.15 + 0.5 * diffuse) + ruby * (0.25 + 1.4 * flare) * (0.5 + 0.5 * sin(seed * 9.0 + spin));
        rc += incandescent(ruby, 0.5) * specular * (0.6 + 0.8 * audioTreble()) + ruby * edge * 0.3;
        // The hubs at the ends.
        colour = mix(rc, mix(paletteStop(3), vec3(0.6), 0.5) * 0.4, smoothstep(ROLLWAY_HALF - 0.15, ROLLWAY_HALF - 0.1, abs(q.x)));
    }
    // Gems riding the rollway, glowing, carried away from us.
    for (int i = 0; i < 4; ++i) {
        float fi = float(i);
        float cycle = fract(wrapPhase(phase() * 0.05, 1.0) + fi * 0.25);
        vec3 gem = vec3((hash11(fi + 3.0) - 0.5) * 2.4, radius + 0.12, 1.5 + cycle * 18.0);
        vec3 rel = gem - ro;
        float tc = dot(rel, rd);
        float d = length(rel - rd * tc);
        if (tc < nearest + 0.2) {
            colour += incandescent(palette(0.7 + fi * 0.3), 0.3) * glowFalloff(d, 0.06) * (0.6 + 1.0 * flare) * (1.0 - cycle);
        }
    }
    colour = applyFog(colour, nearest * 0.4, hall);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Neon Regatta (232)
//
// A night regatta out on the water: sailing boats with sails of neon race alongside and ahead,
// heeling in the breeze, their sails mirrored in the swell; buoys blink at the marks and the
// shore glows far off. The camera rides low on the waves, rising and rolling with them. The
// beat clock surges the boats and the swell, the kick flares the sails in colour, the treble
// blinks the buoys, the swell raises the waves. Size scales the boats.

const int REGATTA_BOATS = 4;

const float REGATTA_PERIOD = 256.0;  // the sea repeats after this distance along the course

// The swell: three trains of waves, each a whole number of waves to the course's period and a
// whole number of beats to the clock's.
float regattaWave(vec2 w, float clock) {
    const float k = TAU / REGATTA_PERIOD;
    return 0.12 * sin(w.x * 0.7 + w.y * 37.0 * k - clock) + 0.08 * sin(w.x * -1.3 + w.y * 69.0 * k - 1.25 * clock) +
           0.04 * sin(w.y * 126.0 * k + w.x * 0.4 - 2.0 * clock);
}

// The slope of the swell (d/dx, d/dz), from the same three trains of waves.
vec2 regattaSlope(vec2 w, float clock) {
    const float k = TAU / REGATTA_PERIOD;
    float a = 0.12 * cos(w.x * 0.7 + w.y * 37.0 * k - clock);
    float b = 0.08 * cos(w.x * -1.3 + w.y * 69.0 * k - 1.25 * clock);
    float c = 0.04 * cos(w.y * 126.0 * k + w.x * 0.4 - 2.0 * clock);
    return vec2(0.7 * a - 1.3 * b + 0.4 * c, 37.0 * k * a + 69.0 * k * b + 126.0 * k * c);
}

// The sail of a boat on the screen: a triangle from the foot of the mast to the masthead and the
// boom's end. Negative inside; outside, the distance past the nearest edge's line (enough for a
// glow along the edges).
float regattaSail(vec2 q, vec2 foot, vec2 top, vec2 boom) {
    vec2 e0 = top - foot;
    vec2 e1 = boom - top;
    vec2 e2 = foot - boom;
    float winding = sign(e0.x * e2.y - e0.y * e2.x);
    vec3 inside = winding * vec3((q.x - foot.x) * e0.y - (q.y - foot.y) * e0.x, (q.x - top.x) * e1.y - (q.y - top.y) * e1.x,
                                 (q.x - boom.x) * e2.y - (q.y - boom.y) * e2.x);
    inside *= inversesqrt(vec3(dot(e0, e0), dot(e1, e1), dot(e2, e2)) + 1e-8);
    return -min(min(inside.x, inside.y), inside.z);
}

vec4 neonRegattaFragment(vec2 fragCoord) {
    float clock = wrapPhase(phase() * 1.2 + beatClock() * 0.8, TAU * 4.0);
    float sail = mod(travel() * 1.2, REGATTA_PERIOD);
    float heave = regattaWave(vec2(0.0, 0.0), clock);
    vec2 p = rot2(0.06 * sin(clock * 0.5)) * sceneCoord(fragCoord);
    VoyageCamera cam = voyageCamera(vec3(0.0, 0.7 + heave, 0.0), vec3(0.0, 0.55, 10.0), 1.1);
    vec3 rd = voyageRay(cam, p);
    float rate = length(fwidth(rd));
    float flare = kick();
    float pixel = max(fwidth(p.x), 1e-4);

    // Night sky with a low moon and the glow of the shore along the horizon.
    vec3 moonDir = normalize(vec3(-0.35, 0.16, 1.0));
    vec3 moonLight = mix(paletteStop(4), vec3(1.0), 0.6);
    // The sails' flare on the kick lights the low sky over the shore in their colour.
    vec3 colour = mix(mix(palette(0.4), palette(0.15), 0.5 * flare) * (0.34 + 0.25 * flare), paletteStop(0) * 0.07, smoothstep(0.0, 0.35, rd.y));
    float toMoon = max(dot(rd, moonDir), 0.0);
    colour += moonLight * (smoothstep(0.99965, 0.99975, toMoon) * 0.9 + pow(toMoon, 40.0) * 0.25 + pow(toMoon, 6.0) * 0.08);
    float bearing = atan(rd.x, rd.z);
    colour += vec3(0.7) * starField(vec2(bearing, rd.y) * 120.0, 0.93, wrapPhase(phase() * 1.5, TAU)) * smoothstep(0.02, 0.1, rd.y);
    float shore = smoothstep(0.012, 0.0, abs(rd.y - 0.004)) * (0.5 + 0.5 * noise2(vec2(bearing * 80.0, 0.0)));
    colour += incandescent(paletteStop(2), 0.3) * shore * 0.6;

    // The water: a swell of waves, lit by the mirrored sky and the sails.
    float wt = voyagePlaneY(cam.ro, rd, 0.0);
    bool onWater = wt < 1e5;
    vec3 g = cam.ro + rd * min(wt, 2000.0);
    float blur = voyageBlur(rate * wt / max(-rd.y, 0.02), 2.0);
    float swell = 1.0 + audioSwell();
    vec2 slope = regattaSlope(vec2(g.x, g.z + sail), clock) * swell * (1.0 - blur);
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    vec3 mirrored = reflect(rd, n);
    vec3 water = mix(mix(palette(0.4), palette(0.15), 0.5 * flare) * (0.3 + 0.2 * flare), paletteStop(0) * 0.07, smoothstep(0.0, 0.3, mirrored.y)) * 0.8 + paletteStop(0) * 0.04;
    water += incandescent(paletteStop(2), 0.3) * smoothstep(0.03, 0.0, abs(mirrored.y - 0.01)) * 0.25;
    // The moon's path: a road of glints across the swell towards it, shaken by the waves.
    float glint = max(dot(mirrored, moonDir), 0.0);
    water += moonLight * (pow(glint, 90.0) * 1.4 + pow(glint, 12.0) * 0.12) * (0.8 + 0.4 * audioSwell());
    // The crests catch the sails' colours.
    // (their colour changes smoothly across the course, so no seam runs down the water).
    water += palette(0.15 + 0.525 * (1.0 - cos(TAU * (g.x + 6.8) / 13.6))) * 0.06 * max(n.x * 4.0 + 0.2, 0.0) * (1.0 - blur) * (0.5 + flare);
    if (onWater) {
        colour = water;
    }

    // The boats: each a hull, a mast and a glowing sail, heeling with the waves.
    float s = mix(1.0, sizeScale(), 0.6);
    for (int i = 0; i < REGATTA_BOATS; ++i) {
        float fi = float(i);
        // Each boat gains and loses on the others, weaving a little; it rides the swell and heels.
        float lead = TAU * wrapPhase(phase() * 0.07 * (1.0 + 0.3 * fi) + beatClock() * 0.05, 1.0);
        vec2 turn = vec2(cos(lead), sin(lead));
        vec2 offset = vec2(cos(fi * 2.3), sin(fi * 2.3));
        vec3 base = vec3((fi - 1.5) * 3.4 + 1.2 * (offset.y * turn.x + offset.x * turn.y), 0.0, 7.0 + 4.0 * fi - 4.0 * turn.y);
        base.y = 0.12 * turn.x;
        float heel = 0.25 + 0.1 * turn.x;
        vec3 up = normalize(vec3(heel, 1.0, 0.0));
        vec3 tip = base + up * 2.6 * s;
        vec3 boomEnd = base + up * 0.35 * s + vec3(-0.0, 0.0, -1.4 * s);
        vec3 sp0 = voyageProject(cam, base + up * 0.3 * s);
        vec3 sp1 = voyageProject(cam, tip);
        vec3 sp2 = voyageProject(cam, boomEnd + vec3(0.9 * s, 0.0, 0.0));
        // Everything a boat draws lies in the box round its sail, its hull and its reflection;
        // pixels outside it skip the boat.
        vec2 low = min(min(sp0.xy, sp1.xy), sp2.xy) - 0.12;
        vec2 high = max(max(sp0.xy, sp1.xy), sp2.xy) + 0.12;
        float reach = 1.2 * s * cam.focal / sp0.z;
        vec2 boxLow = vec2(min(low.x, sp0.x - reach), min(2.0 * sp0.y - high.y - 0.03, sp0.y - reach));
        vec2 boxHigh = vec2(max(high.x, sp0.x + reach), high.y);
        if (all(greaterThan(p, boxLow)) && all(lessThan(p, boxHigh))) {
            vec3 tint = palette(0.15 + 0.35 * fi);
            float dSail = regattaSail(p, sp0.xy, sp1.xy, sp2.xy);
            float fill = smoothstep(pixel, -pixel, dSail);
            float edge = glowFalloff(abs(dSail), 0.004 + 0.003 * (1.0 + flare));
            float depthFade = exp(-sp0.z * 0.03);
            // The sail is lit from within: brightest along the luff, its cloth panelled.
            float luff = glowFalloff(sdSegment2(p, sp0.xy, sp1.xy), 0.02);
            float panels = 0.85 + 0.15 * smoothstep(0.3, 0.5, abs(fract((p.y - sp0.y) / max(sp1.y - sp0.y, 1e-3) * 6.0) - 0.5));
            // The cloth bellies in the wind: brighter towards the luff, shaded towards the leech.
            float belly = clamp(1.0 - sdSegment2(p, sp0.xy, sp1.xy) / max(length(sp2.xy - sp0.xy), 1e-4), 0.0, 1.0);
            vec3 sailColour = tint * (0.6 + 0.7 * flare) * (0.65 + 0.35 * smoothstep(sp0.y, sp1.y, p.y)) * panels * (0.55 + 0.45 * belly) + incandescent(tint, 0.4) * luff * 0.4;
            colour = mix(colour, sailColour * depthFade, fill);
            // The glow fades out before the box's edges, so the box never shows as a seam.
            vec2 inside = min(p - boxLow, boxHigh - p);
            float window = smoothstep(0.0, 0.08, min(inside.x, inside.y));
            colour += incandescent(tint, 0.2) * edge * (0.6 + 1.4 * flare) * depthFade * window;
            // The hull under the sail: a sheer deck line over a rounded bilge that narrows to a
            // sharp bow; dark paint rounded by the light, its topsides catching the sail's glow
            // and a line of moonlight along the sheer.
            float hullHalf = 0.9 * s * cam.focal / sp0.z;
            float hullDepth = 0.16 * s * cam.focal / sp0.z;
            vec2 hq = p - vec2(sp0.x, sp0.y - 0.18 * s * cam.focal / sp0.z);
            float across = clamp(hq.x / hullHalf, -1.0, 1.0);
            float keel = -hullDepth * (1.0 - across * across) * (1.0 - 0.3 * step(0.0, across));
            float sheer = 0.35 * hullDepth * (1.0 + 0.4 * across * across);
            float hull = max(max(hq.y - sheer, keel - hq.y), abs(hq.x) - hullHalf);
            float down = clamp((sheer - hq.y) / max(sheer - keel, 1e-5), 0.0, 1.0);
            vec3 paint = mix(tint * 0.35 + 0.03, vec3(0.015), smoothstep(0.0, 0.8, down));
            paint += moonLight * 0.35 * smoothstep(0.15, 0.0, down) * (0.5 + 0.5 * across);
            colour = mix(colour, paint * (0.7 + 0.3 * depthFade), smoothstep(pixel, -pixel, hull));
            // The sail's reflection, stretched and broken by the swell.
            vec2 mirrorP = vec2(p.x + 0.02 * sin(p.y * 90.0 + clock * 3.0), 2.0 * sp0.y - p.y);
            float dMirror = regattaSail(mirrorP, sp0.xy, sp1.xy, sp2.xy);
            colour += tint * 0.45 * smoothstep(0.02, -0.01, dMirror) * step(p.y, sp0.y) * (0.6 + flare) * depthFade * float(onWater);
        }
    }
    // Buoys at the marks, blinking.
    for (int i = 0; i < 3; ++i) {
        float fi = float(i);
        vec3 buoy = vec3((fi - 1.0) * 6.0, 0.3, mod(20.0 * fi + 7.0 - sail, 64.0) + 3.0);
        vec3 sp = voyageProject(cam, buoy);
        float blink = 0.5 + 0.5 * step(0.5, fract(wrapPhase(phase() * 0.8, 64.0) + fi * 0.33)) + audioTreble();
        colour += incandescent(paletteStop(4), 0.4) * glowFalloff(length(p - sp.xy), 0.01) * blink * 0.6;
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Radiant Runway (233)
//
// The take-off run down a runway before dawn, seen from the left-hand seat: the camera races
// low beside the centre line between rows of edge lights, the touchdown lamps and the centre-line lights stream towards
// us, sequenced flashers race ahead down the approach, and the sky radiates from a sun about
// to rise off to the right of the runway's end. The beat clock surges the run and the flashers, the kick
// flares the lights in colour, the swell raises the dawn, the treble sparkles the wet tarmac.
// Size scales the spacing of the lights.

const float RUNWAY_LIGHTS = 128.0;  // light spacings in one period of the run
const float RUNWAY_HALF = 3.0;

// The glow of a row of lights at (x, height) spaced `gap` along the way, seen along a ray: the
// lamp nearest the ray's closest approach to the row and its neighbours either side, so the glow
// runs on smoothly where the nearest lamp changes. The lamps stand above the tarmac, so nothing
// hides them; far off they dim in the haze, so the rows do not pile up into a blaze at the end.
float runwayRow(vec3 ro, vec3 rd, float x, float height, float gap, float shift, float size) {
    vec2 across = vec2(ro.x - x, ro.y - height);
    float s = -dot(across, rd.xy) / max(dot(rd.xy, rd.xy), 1e-5);
    float z = ro.z + rd.z * s + shift;
    float nearest = floor(z / gap + 0.5) * gap - shift;
    float glow = 0.0;
    for (int i = -1; i <= 1; ++i) {
        vec3 rel = vec3(x, height, nearest + float(i) * gap) - ro;
        float tc = dot(rel, rd);
        glow += glowFalloff(length(rel - rd * tc) / max(tc, 0.5), size) * step(0.0, tc) * exp(-0.04 * max(tc, 0.0));
    }
    return glow;
}

// The share of a pixel spanning `width` (in cycles) centred on u that falls in the second half
// of each cycle: a dash pattern without stair-steps at its ends, grey where the dashes crowd.
float runwayDashes(float u, float width) {
    float w = max(width, 1e-4);
    vec2 ends = vec2(u - 0.5 * w, u + 0.5 * w);
    vec2 covered = floor(ends) * 0.5 + max(fract(ends) - 0.5, 0.0);
    return clamp((covered.y - covered.x) / w, 0.0, 1.0);
}

vec4 radiantRunwayFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float gap = 3.0 * mix(1.0, sizeScale(), 0.6);
    float run = mod(travel() * 3.0, RUNWAY_LIGHTS * gap);
    float wobble = sin(wrapPhase(phase() * 0.5, TAU));
    // Circuits of the field: a run down the runway, a lift-off and a climb over it that banks
    // out to the left, and a descent back onto it; the beat clock hurries the circuit on.
    float circuit = wrapPhase(phase() * 0.045 + beatClock() * 0.03, 1.0);
    float climb = smoothstep(0.2, 0.5, circuit) * smoothstep(1.0, 0.7, circuit);
    float swing = sin(PI * climb) * sin(TAU * circuit);
    p = rot2(0.25 * swing) * p;
    // From the left-hand seat, off the centre line: the runway runs away to the right of the
    // view, and the dawn breaks off to its right.
    vec3 ro = vec3(-1.5 + 0.15 * wobble - 4.0 * swing, 0.8 + 0.03 * wobble + 9.0 * climb, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(0.9 - 2.0 * swing, 0.75 + 5.5 * climb, 10.0), 1.2);
    float rate = length(fwidth(rd));
    float flare = kick();
    vec3 sun = normalize(vec3(0.55, -0.02, 1.0));

    // The dawn: rays fanning from a sun just below the runway's end.
    vec3 rel = normalize(rd - sun * dot(rd, sun) + vec3(0.0, 1e-4, 0.0));
    float fan = atan(rel.x, rel.y);
    float rays = 0.5 + 0.5 * sin(fan * 18.0 + wrapPhase(phase() * 0.2, TAU));
    // Where the rays converge on the sun they crowd closer than a pixel: they merge there.
    rays = mix(rays, 0.5, smoothstep(6.0 * rate, 3.0 * rate, length(rd - sun)));
    float toSun = max(dot(rd, sun), 0.0);
    vec3 colour = mix(incandescent(paletteStop(2), 0.2) * (0.7 + 0.4 * audioSwell()), mix(paletteStop(0), paletteStop(4), 0.4) * 0.35, smoothstep(-0.02, 0.35, rd.y));
    // The haze over the ground is the dawn's glow low in the sky, without its rays: the rays
    // belong to the sky above the horizon and do not run on over the fields.
    vec3 haze = colour + mix(paletteStop(1), paletteStop(3), 0.5) * pow(toSun, 5.0) * 0.4 * (0.8 + 0.6 * flare);
    colour += mix(paletteStop(1), paletteStop(3), rays) * pow(toSun, 5.0) * (0.25 + 0.3 * rays) * (0.8 + 0.6 * flare) * smoothstep(-0.01, 0.02, rd.y);
    // The airfield against the dawn: a line of trees along the horizon, the hangars' arched
    // roofs off to the left with light spilling from their open doors, and the control tower,
    // its cab lit and a beacon blinking on its roof; all dark against the glow of the sky.
    if (rd.y > -0.01 && rd.y < 0.09) {
        float bearing = atan(rd.x, rd.z);
        float top = 0.004 + 0.005 * noise2(vec2(bearing * 60.0, 3.0));
        float hangarCell = floor((bearing + 0.66) / 0.11);
        float hangarU = fract((bearing + 0.66) / 0.11) * 2.0 - 1.0;
        float isHangar = step(0.0, hangarCell) * step(hangarCell, 3.0) * step(abs(hangarU), 0.85);
        float roof = 0.018 + 0.01 * sqrt(max(1.0 - square(hangarU / 0.85), 0.0));
        top = max(top, roof * isHangar);
        float towerAt = abs(bearing + 0.12);
        float shaft = step(towerAt, 0.004) * 0.055;
        float cab = step(towerAt, 0.011) * step(0.052, rd.y) * 0.066;
        top = max(top, max(shaft, cab * step(0.052, rd.y)));
        top = max(top, step(towerAt, 0.011) * 0.066 * step(0.05, rd.y));
        float body = smoothstep(top + rate, top - rate, rd.y);
        vec3 silhouette = mix(paletteStop(0), vec3(0.05, 0.05, 0.08), 0.7) * 0.25;
        // Doors a warm glow at the hangars' feet, the cab's windows lit.
        float door = isHangar * step(abs(hangarU), 0.5) * smoothstep(0.012, 0.008, rd.y);
        float windows = step(towerAt, 0.011) * step(0.055, rd.y) * step(rd.y, 0.062);
        silhouette += incandescent(paletteStop(2), 0.4) * (door * 0.5 + windows * 0.7 * (0.8 + 0.4 * flare));
        colour = mix(colour, silhouette, body);
        // The beacon: a red point on the tower's roof, blinking.
        float blink = step(0.5, fract(wrapPhase(phase() * 0.8, 64.0)));
        vec2 beacon = vec2(bearing + 0.12, rd.y - 0.069);
        colour += vec3(1.0, 0.2, 0.15) * glowFalloff(length(beacon), 0.002 + 2.0 * rate) * blink * 0.8;
    }
    // The tarmac: wet, marked, reflecting the dawn.
    float gt = voyagePlaneY(ro, rd, 0.0);
    if (gt < 1e5) {
        vec3 g = ro + rd * gt;
        float gz = g.z + run;
        // A pixel's size on the tarmac: across the way, and along it (foreshortened).
        float pixelAcross = rate * gt;
        float pixelAlong = pixelAcross / max(-rd.y, 0.01);
        float blur = voyageBlur(pixelAlong, 1.0);
        float centre = runwayDashes(gz / (gap * 2.0), pixelAlong / (gap * 2.0)) * coasterBand(g.x, 0.06, pixelAcross);
        float edge = coasterBand(abs(g.x) - RUNWAY_HALF + 0.3, 0.075, pixelAcross);
        float markings = mix(centre + edge, 0.08, blur);
        float grass = clamp((abs(g.x) - RUNWAY_HALF) / max(pixelAcross, 1e-4) + 0.5, 0.0, 1.0);
        vec3 tarmac = mix(vec3(0.05), paletteStop(0) * 0.1, 0.5) + vec3(0.4) * markings * (1.0 - grass);
        vec3 mirror = mix(incandescent(paletteStop(2), 0.2), paletteStop(0) * 0.3, smoothstep(0.0, 0.3, -rd.y)) * 0.35;
        tarmac += mirror * (1.0 - grass) * (0.6 + 0.4 * noise2Loop(vec2(g.x * 3.0, gz / gap * 3.0), vec2(4096.0, RUNWAY_LIGHTS * 3.0)));
        // The fields round the runway, a patchwork that shows from the climb: a strip of mown
        // grass beside the tarmac, then fields of different crops, each ploughed in furrows one
        // way or the other, with dark hedgerows between them (the furrows and hedges fade to
        // their mean where they crowd).
        float fields = noise2Loop(vec2(g.x * 0.08, gz / gap * 0.25), vec2(4096.0, RUNWAY_LIGHTS * 0.25));
        vec3 lawn = mix(paletteStop(0), paletteStop(4), 0.3 + 0.5 * fields) * (0.07 + 0.12 * fields);
        vec2 plot = vec2(g.x / 9.0, gz / (gap * 4.0));
        vec2 plotCell = floor(plot);
        vec2 inPlot = fract(plot);
        float crop = hash12(vec2(plotCell.x, mod(plotCell.y, RUNWAY_LIGHTS * 0.25)));
        vec3 cropColour = mix(mix(paletteStop(0), paletteStop(4), crop), mix(vec3(0.16, 0.2, 0.07), vec3(0.3, 0.22, 0.1), step(0.6, crop)), 0.55);
        float furrowAt = (crop < 0.5 ? g.x : gz) * 3.0;
        // (The larger footprint of the two: banked or turned, either can lie across a furrow.)
        float furrowBlur = voyageBlur(max(pixelAcross, pixelAlong) * 3.0, 1.0);
        float furrows = mix(0.5 + 0.5 * sin(TAU * furrowAt), 0.5, furrowBlur);
        vec3 plotColour = cropColour * (0.12 + 0.1 * crop) * (0.75 + 0.5 * furrows);
        vec2 toEdge = min(inPlot, 1.0 - inPlot) * vec2(9.0, gap * 4.0);
        float hedge = smoothstep(0.35 + pixelAcross, 0.2, min(toEdge.x, toEdge.y)) * (1.0 - voyageBlur(pixelAlong, 0.8));
        plotColour = mix(plotColour, vec3(0.02, 0.05, 0.02) + paletteStop(0) * 0.03, hedge * 0.8);
        vec3 country = mix(lawn, plotColour, smoothstep(RUNWAY_HALF + 5.0, RUNWAY_HALF + 7.0, abs(g.x)));
        tarmac = mix(tarmac, country, grass);
        // Glints of the wet surface: a point in some of the cells of a fine grid, a pixel or so
        // across however near.
        vec2 glintAt = vec2(g.x * 20.0, gz * 20.0);
        float glintSeed = hash12(mod(floor(glintAt), 4096.0));
        vec2 glint = (fract(glintAt) - 0.25 - 0.5 * fract(vec2(glintSeed * 17.0, glintSeed * 31.0))) / (20.0 * vec2(pixelAcross, pixelAlong));
        float sparkle = step(0.985 - 0.02 * audioTreble(), glintSeed) * exp(-dot(glint, glint) * 1.5) * (1.0 - blur) * audioTreble() * (1.0 - grass);
        colour = applyFog(tarmac + vec3(0.6) * sparkle, gt * 0.08, haze);
    }
    // The lights: edge rows, the centre line, and the flashers racing ahead down the approach.
    float size = 0.004 * (1.0 + 0.8 * flare);
    float sequence = fract(wrapPhase(phase() * 0.5 + beatClock() * 0.5, 64.0));
    vec3 lights = vec3(0.0);
    lights += incandescent(paletteStop(3), 0.3) * (runwayRow(ro, rd, -RUNWAY_HALF, 0.15, gap, run, size) + runwayRow(ro, rd, RUNWAY_HALF, 0.15, gap, run, size));
    lights += incandescent(paletteStop(1), 0.3) * runwayRow(ro, rd, 0.0, 0.02, gap * 0.5, run, size * 0.8);
    // A flasher: one lamp in each sixteen of the centre line, lit in turn, racing away.
    vec2 across = vec2(ro.x, ro.y - 0.05);
    float s = -dot(across, rd.xy) / max(dot(rd.xy, rd.xy), 1e-5);
    float wave = floor(sequence * 16.0);
    float lampZ = 6.0 + wave * 6.0;
    vec3 rel2 = vec3(0.0, 0.05, lampZ) - ro;
    float tc = dot(rel2, rd);
    lights += incandescent(palette(0.3 + 0.1 * wave), 0.4) * glowFalloff(length(rel2 - rd * tc) / max(tc, 0.5), 0.012) * (0.8 + 1.2 * flare) * 1.5 + 0.0 * s;
    colour += lights * (0.8 + 0.7 * flare);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Electric Viaduct (234)
//
// Riding the cab of an electric train across a high viaduct at night: portal masts of the
// catenary stride past overhead one after another, the contact wires stream ahead spitting
// sparks, the parapets run beside the rails, and far below in the valley the lights of a town
// lie under hills and a low moon. The beat clock races the train, the kick crackles the wires
// in colour and lights the masts, the treble makes the sparks spit. Size scales the spacing of
// the masts.

const float VIADUCT_SPANS = 64.0;
const int VIADUCT_LOOK = 8;

vec4 electricViaductFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float span = 7.0 * mix(1.0, sizeScale(), 0.6);
    float ride = mod(travel() * 2.6, VIADUCT_SPANS * span);
    float sway = 0.03 * sin(wrapPhase(phase() * 2.3, TAU));
    p = rot2(sway) * p;
    vec3 ro = vec3(-1.0, 2.4, 0.0);
    // The driver's gaze wanders from the line ahead out over the valley to the town and the
    // moon on the left and back, and the beat clock hurries it on.
    float gaze = 0.7 * smoothstep(-0.6, 0.6, sin(wrapPhase(phase() * 0.25, TAU) + wrapPhase(beatClock() * 0.1, TAU)));
    vec3 rd = lookAtRay(p, ro, ro + vec3(0.4 - 10.0 * sin(gaze), -0.2 - 1.2 * sin(gaze), 10.0 * cos(gaze)), 1.0);
    float rate = length(fwidth(rd));
    float flare = kick();
    vec3 haze = mix(paletteStop(0), paletteStop(3), 0.45) * 0.35 + vec3(0.02);

    // The night sky with a low moon.
    vec3 moon = normalize(vec3(-0.5, 0.12, 1.0));
    vec3 colour = mix(haze * 1.3, paletteStop(0) * 0.04, smoothstep(-0.1, 0.4, rd.y));
    colour += mix(vec3(0.9), paletteStop(4), 0.3) * (smoothstep(0.9993, 0.9996, dot(rd, moon)) + 0.15 * pow(max(dot(rd, moon), 0.0), 60.0));
    // Far hills, and the valley floor with the town's lights.
    float hill = -0.04 + 0.06 * fbm2Loop(vec2(atan(rd.x, rd.z) * 6.0, 0.0), vec2(38.0, 64.0));
    if (rd.y < hill) {
        colour = mix(paletteStop(0), paletteStop(3), 0.3) * 0.1;
    }
    float vt = voyagePlaneY(ro, rd, -40.0);
    if (vt < 1e5) {
        vec3 g = ro + rd * vt;
        // The town slides by far below, its blocks a span long so that they wrap with the ride.
        vec2 town = vec2(g.x / 6.0, (g.z + ride) / span);
        vec2 cell = floor(town);
        vec2 local = fract(town) - 0.5;
        float seed = hash12(mod(cell, vec2(512.0, VIADUCT_SPANS)));
        float blur = voyageBlur(rate * vt / max(-rd.y, 0.05), 6.0);
        // Far off, where the blocks crowd below a pixel, the lamps merge into their mean glow.
        float lamp = mix(step(0.45, seed) * glowFalloff(length(local - (hash22(cell) - 0.5) * 0.6), 0.07), 0.04, blur);
        vec3 lampColour = incandescent(mix(palette(seed * 2.0), palette(0.5), blur), 0.3);
        // The night air between thins the town's light but leaves its lamps to be seen.
        colour = applyFog(mix(paletteStop(0), paletteStop(3), 0.3) * 0.08 + lampColour * lamp * 2.5, vt * 0.005, haze);
    }
    float nearest = 1e6;
    // The deck, its rails and the parapets.
    float dt = voyagePlaneY(ro, rd, 0.0);
    if (dt < 1e5) {
        vec3 g = ro + rd * dt;
        if (abs(g.x) < 3.0) {
            nearest = dt;
            float blur = voyageBlur(rate * dt / max(-rd.y, 0.02), 0.6);
            float gz = g.z + ride;
            float rail = smoothstep(0.05, 0.02, abs(abs(abs(g.x) - 1.25) - 0.72));
            float sleeper = mix(smoothstep(0.3, 0.2, abs(fract(gz / span * 12.0) - 0.5)), 0.4, blur) * step(abs(abs(g.x) - 1.25), 1.1);
            colour = mix(paletteStop(0), vec3(0.3), 0.5) * (0.08 + 0.06 * sleeper) + mix(paletteStop(3), vec3(0.8), 0.5) * rail * 0.4;
            // The wires' flashes light the deck in their colour.
            colour += palette(0.6) * (0.06 + 0.5 * flare) * rail + palette(0.7) * 0.12 * flare;
            colour = applyFog(colour, dt * 0.2, haze);
        }
    }
    float side = rd.x < 0.0 ? -1.0 : 1.0;
    float pt = (side * 3.0 - ro.x) / (abs(rd.x) > 1e-4 ? rd.x : side * 1e-4);
    vec3 pq = ro + rd * pt;
    if (pt > 0.0 && pt < nearest && pq.y < 0.8 && pq.y > -1.5) {
        nearest = pt;
        float blur = voyageBlur(rate * pt / max(abs(rd.x), 0.05), 0.8);
        float joint = mix(smoothstep(0.46, 0.5, abs(fract((pq.z + ride) / span * 8.0) - 0.5)), 0.1, blur);
        vec3 parapet = mix(paletteStop(0), vec3(0.4), 0.5) * (0.18 - 0.08 * joint) * (pq.y > 0.6 ? 1.5 : 1.0);
        colour = applyFog(parapet + palette(0.65) * 0.2 * flare, pt * 0.2, haze);
    }
    // The portal masts: the nearest one the ray meets, shaded after the search.
    float first = floor(ride / span);
    float mastT = 1e6;
    float mastY = 0.0;
    for (int k = 0; k < VIADUCT_LOOK; ++k) {
        float z = (first + float(k) + 1.0) * span - ride;
        float t = (z - ro.z) / max(rd.z, 1e-3);
        vec3 q = ro + rd * t;
        bool post = abs(abs(q.x) - 2.7) < 0.12 && q.y > 0.0 && q.y < 6.0;
        bool beam = abs(q.y - 5.7) < 0.18 && abs(q.x) < 2.85;
        if ((post || beam) && t < mastT) {
            mastT = t;
            mastY = q.y;
        }
    }
    if (mastT < nearest) {
        nearest = mastT;
        vec3 steel = mix(paletteStop(0), vec3(0.4), 0.5) * 0.3 + palette(0.5) * 0.5 * flare * smoothstep(5.0, 5.8, mastY);
        colour = applyFog(steel, mastT * 0.2, haze);
    }
    // The contact wires over both tracks, sparking.
    for (int i = 0; i < 2; ++i) {
        float wx = i == 0 ? -1.25 : 1.25;
        vec2 across = vec2(ro.x - wx, ro.y - 5.2);
        float s = -dot(across, rd.xy) / max(dot(rd.xy, rd.xy), 1e-5);
        vec3 at = ro + rd * s;
        float d = length(at.xy - vec2(wx, 5.2)) / max(s, 0.3);
        float z = at.z + ride;
        float spark = step(0.9 - 0.15 * audioTreble(), hash12(vec2(floor(z * 2.0), floor(wrapPhase(phase() * 14.0, 512.0)) + float(i) * 7.0)));
        float crackle = spark * (0.3 + 1.7 * flare);
        float wire = glowFalloff(d, 0.002) * 0.5 + glowFalloff(d, 0.01) * crackle;
        colour += incandescent(palette(0.6 + 0.2 * float(i)), 0.3) * wire * step(0.0, s) * step(s, nearest + 0.5);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Orbit Express (235)
//
// An express train circling a planet on a ring of track, seen from space as the camera orbits
// alongside: the planet turns below with its lit side and the lights of its cities on the night
// side, the ring of track crosses in front of it and passes behind, and the train of glowing
// carriages races round the ring. The beat clock surges the train, the kick flares its
// windows and the track's lights in colour, the swell lifts the planet's air glow. Size scales
// the planet and its ring.

const float ORBIT_TILT = 0.2;

vec4 orbitExpressFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float radius = mix(1.0, sizeScale(), 0.35);
    float ringRadius = 1.55 * radius;
    float train = mod(travel() * 0.08, TAU);
    float orbit = mod(phase() * 0.03 + travel() * 0.028, TAU);
    // The camera stays well above the ring's plane, so the ring never closes to a line.
    // It also swoops in over the planet and back out, rising and sinking, and turns to watch
    // the train on one side of the world or the other; the beat clock hurries the swoop.
    float swoop = wrapPhase(phase() * 0.1 + beatClock() * 0.05, TAU);
    float reach = (1.2 + 1.8 * radius) * (1.0 + 0.3 * sin(swoop));
    vec3 ro = vec3(sin(orbit), 0.0, -cos(orbit)) * reach + vec3(0.0, 1.5 * radius * (1.0 + 0.3 * sin(2.0 * swoop + 1.0)) + 0.25 * sin(orbit * 2.0), 0.0);
    vec3 aside = vec3(cos(orbit), 0.0, sin(orbit)) * 0.55 * radius * sin(swoop + 2.0);
    vec3 rd = lookAtRay(p, ro, vec3(0.0, -0.1, 0.0) + aside, 1.25);
    float flare = kick();
    // The sun stands off to one side behind the camera, so the view is of a gibbous world with
    // its night side and city lights along one limb, wherever the orbit has taken us.
    vec3 toCamera = normalize(vec3(ro.x, 0.0, ro.z));
    vec3 sun = normalize(toCamera * 0.5 + vec3(-toCamera.z, 0.0, toCamera.x) * 0.8 + vec3(0.0, 0.4, 0.0));
    mat2 tilt = rot2(ORBIT_TILT);

    vec3 colour = paletteStop(0) * 0.03;
    colour += vec3(0.8) * starField(vec2(atan(rd.x, rd.z), asin(clamp(rd.y, -1.0, 1.0))) * 70.0, 0.88, wrapPhase(phase() * 1.3, TAU));
    float nearest = 1e6;
    // The planet.
    float b = dot(ro, rd);
    float c = dot(ro, ro) - radius * radius;
    float disc = b * b - c;
    float closest = sqrt(max(dot(ro, ro) - b * b, 0.0));
    vec3 air = mix(paletteStop(3), paletteStop(4), 0.5);
    if (disc > 0.0) {
        float t = -b - sqrt(disc);
        nearest = t;
        vec3 n = (ro + rd * t) / radius;
        float spin = wrapPhase(phase() * 0.02, TAU);
        vec2 surf = vec2(atan(n.x, n.z) + spin, asin(clamp(n.y, -1.0, 1.0)));
        float land = fbm2Loop(vec2(surf.x / TAU * 12.0, surf.y * 4.0), vec2(12.0, 4096.0));
        float day = smoothstep(-0.15, 0.25, dot(n, sun));
        vec3 ground = mix(mix(paletteStop(0), paletteStop(1), 0.6) * 0.5, mix(paletteStop(2), paletteStop(4), 0.4) * 0.7, smoothstep(0.45, 0.6, land));
        float cities = step(0.55, land) * smoothstep(0.8, 0.9, noise2Loop(vec2(surf.x / TAU * 256.0, surf.y * 100.0), vec2(256.0, 4096.0)));
        colour = ground * (0.08 + 0.9 * day) + incandescent(paletteStop(2), 0.4) * cities * (1.0 - day) * 0.8;
        colour = mix(colour, air * 0.7, pow(1.0 - clamp(dot(n, -rd), 0.0, 1.0), 3.0) * (0.6 + 0.3 * audioSwell()));
        // The kick lights the air over the day side in colour.
        colour += palette(0.4) * 0.25 * flare * day * pow(1.0 - clamp(dot(n, -rd), 0.0, 1.0), 1.5);
    }
    colour += mix(air, palette(0.4), flare) * glowFalloff(max(closest - radius, 0.0), 0.05 * radius) * (0.35 + 0.3 * audioSwell() + 0.6 * flare) * step(radius, closest);
    // The ring of track: a band in the tilted plane, in front of or behind the planet.
    vec3 rot = vec3(ro.x, tilt * ro.yz);
    vec3 rdr = vec3(rd.x, tilt * rd.yz);
    float tr = -rot.y / (abs(rdr.y) > 1e-5 ? rdr.y : 1e-5);
    vec3 q = rot + rdr * tr;
    float r = length(q.xz);
    float rate = fwidth(r);
    float band = abs(r - ringRadius);
    if (tr > 0.0 && tr < nearest && band < 0.06 * radius) {
        float angle = atan(q.z, q.x);
        float rails = smoothstep(0.012 * radius + rate, 0.012 * radius, abs(band - 0.035 * radius));
        float ties = mix(step(0.5, fract(angle * 96.0 / TAU)), 0.5, smoothstep(0.3, 0.8, rate * 96.0 / TAU / max(r, 1e-3) * 4.0));
        vec3 track = mix(paletteStop(0), vec3(0.35), 0.5) * (0.2 + 0.15 * ties) + mix(paletteStop(3), vec3(0.8), 0.4) * rails * 0.6;
        float lamps = pow(0.5 + 0.5 * sin(angle * 48.0 - wrapPhase(phase() * 2.0, TAU)), 8.0);
        track += palette(0.2) * lamps * 0.5 * (0.4 + 2.0 * flare) * smoothstep(0.03 * radius, 0.0, band - 0.035 * radius);
        // The train: eight carriages along the ring, windows lit.
        float behindHead = mod(train * 3.0 - angle, TAU);
        float length_ = 1.6;
        if (behindHead < length_ && band < 0.03 * radius) {
            float carriage = behindHead / length_ * 8.0;
            float gapBetween = smoothstep(0.0, 0.06, fract(carriage)) * smoothstep(1.0, 0.94, fract(carriage));
            float windows = step(0.5, fract(carriage * 6.0));
            vec3 body = mix(paletteStop(1), vec3(0.8), 0.3) * 0.7 * gapBetween;
            body += incandescent(palette(0.6 + 0.05 * floor(carriage)), 0.4) * windows * gapBetween * (0.9 + 1.5 * flare) * smoothstep(0.025 * radius, 0.0, band);
            body += incandescent(paletteStop(4), 0.5) * smoothstep(0.15, 0.0, behindHead) * 1.2;
            track = body;
        }
        colour = track;
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Molten Highway (236)
//
// A highway that has turned to lava: the camera flies low down a carriageway of molten rock,
// plates of dark crust drifting on it with white-hot seams between them, the lane markings
// still glowing through the crust, the crash barriers on both sides red-hot and sagging,
// black basalt fields beyond, embers rising into a smoky sky. The beat clock speeds the flow,
// the kick flares the seams in colour, the treble sends embers up, the swell thickens the glow
// of the smoke. Size scales the crust plates.

const float MOLTEN_PERIOD = 128.0;
const float MOLTEN_HALF = 4.0;

vec4 moltenHighwayFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float drive = mod(travel() * 1.8, MOLTEN_PERIOD);
    float flow = mod(drive + wrapPhase(phase() * 0.6 + beatClock() * 0.8, MOLTEN_PERIOD), MOLTEN_PERIOD);
    float weaveAngle = wrapPhase(phase() * 0.18, TAU);
    float weave = sin(weaveAngle);
    // The flight swoops down to skim the crust and climbs high to look down on the flow, hurried
    // by the beat clock, and banks into each weave.
    float swoop = sin(wrapPhase(phase() * 0.11, TAU) + wrapPhase(beatClock() * 0.09, TAU));
    p = rot2(0.12 * cos(weaveAngle)) * p;
    vec3 ro = vec3(1.2 * weave, 1.7 + 1.2 * swoop, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(0.8 * weave, 0.6 - 0.5 * swoop, 8.0), 1.05);
    float rate = length(fwidth(rd));
    float flare = kick();
    vec3 ember = incandescent(paletteStop(2), 0.2);
    vec3 smoke = mix(paletteStop(0), paletteStop(1), 0.5) * (0.25 + 0.2 * audioSwell());

    // The smoky sky, lit from below.
    vec3 colour = mix(smoke + ember * 0.25, paletteStop(0) * 0.05, smoothstep(0.0, 0.4, rd.y));
    float nearest = 1e6;
    float gt = voyagePlaneY(ro, rd, 0.0);
    if (gt < 1e5) {
        nearest = gt;
        vec3 g = ro + rd * gt;
        float blur = voyageBlur(rate * gt / max(-rd.y, 0.02), 0.8 * sizeScale());
        if (abs(g.x) < MOLTEN_HALF) {
            // Crust plates drifting on the melt, seams glowing between them.
            float cells = voyageLoop(MOLTEN_PERIOD, 1.2 / sizeScale());
            vec3 plates = cellular2(vec2(g.x, g.z + flow) * cells, vec2(4096.0, voyageCells(MOLTEN_PERIOD, 1.2 / sizeScale())));
            float seam = mix(smoothstep(0.12, 0.0, plates.y), 0.35, blur);
            float heat = 0.35 + 0.65 * plates.z;
            vec3 crust = mix(paletteStop(0) * 0.08, vec3(0.05, 0.03, 0.02), 0.5) * (0.6 + 0.6 * heat);
            vec3 melt = mix(ember, palette(0.4 + 0.2 * plates.z), 0.4 * flare) * (0.9 + 1.4 * flare);
            vec3 lava = mix(crust + paletteStop(1) * 0.1 * heat, melt, seam);
            // The lane markings, still glowing where they lie on the plates.
            float dash = step(0.5, fract((g.z + drive) / 4.0)) * smoothstep(0.12, 0.06, abs(abs(g.x) - 1.4));
            lava += incandescent(paletteStop(3), 0.3) * mix(dash, 0.08, blur) * 0.5;
            colour = lava;
        } else {
            // Basalt fields beyond the barriers, lit red near the flow.
            float rock = mix(noise2Loop(vec2(g.x * 1.3, (g.z + drive) * voyageLoop(MOLTEN_PERIOD, 1.3)), vec2(4096.0, voyageCells(MOLTEN_PERIOD, 1.3))), 0.5, blur);
            colour = mix(vec3(0.02), paletteStop(0) * 0.15, rock) + ember * 0.35 * exp(-(abs(g.x) - MOLTEN_HALF) * 0.8);
        }
        colour = applyFog(colour, gt * 0.25, smoke + ember * 0.15);
    }
    // The crash barriers: red-hot steel on posts, sagging between them.
    float side = rd.x < 0.0 ? -1.0 : 1.0;
    float bt = (side * MOLTEN_HALF - ro.x) / (abs(rd.x) > 1e-4 ? rd.x : side * 1e-4);
    vec3 bq = ro + rd * bt;
    float bz = bq.z + drive;
    float sag = 0.12 * square(abs(fract(bz / 4.0) - 0.5) * 2.0);
    float rail = abs(bq.y - 0.55 - sag);
    float post = step(abs(fract(bz / 4.0) - 0.5), 0.025) * step(bq.y, 0.6);
    if (bt > 0.0 && bt < nearest && (rail < 0.12 || post > 0.5)) {
        nearest = bt;
        float glow = 0.6 + 0.4 * sin(bz * TAU * 14.0 / MOLTEN_PERIOD + wrapPhase(phase() * 1.5, TAU));
        colour = applyFog(mix(paletteStop(1), ember, 0.5) * (0.4 + 0.6 * glow) * (1.0 - 0.5 * smoothstep(0.06, 0.12, rail)), bt * 0.25, smoke);
    }
    // Embers rising through the air.
    for (int i = 0; i < 3; ++i) {
        float layer = 2.0 + float(i) * 2.5;
        vec3 c = ro + rd * layer;
        vec2 grid = vec2(c.x * 4.0, c.y * 4.0 - wrapPhase(phase() * (1.0 + 0.3 * float(i)), 512.0) * 2.0);
        vec2 cell = floor(grid);
        float seed = hash12(cell + vec2(float(i) * 17.0, floor((drive + layer) * 0.5)));
        vec2 spot = fract(grid) - 0.5 - 0.3 * (hash22(cell) - 0.5);
        float spark = step(0.93 - 0.06 * audioTreble(), seed) * glowFalloff(length(spot), 0.05);
        colour += ember * spark * (0.4 + 1.0 * audioTreble()) * step(layer, nearest);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Violet Flight (237)
//
// A low flight over lavender fields at sunset: endless rows of violet bloom run to the horizon
// between strips of earth, the plane banks from one heading to the next so that the rows sweep
// across the view, a line of cypresses stands far off, and a breeze runs through the flowers in
// waves. The beat clock sends the waves, the kick flashes the blooms in colour, the treble
// scatters petals, the swell warms the sky. Size scales the rows.

const float VIOLET_PERIOD = 256.0;

vec4 violetFlightFragment(vec2 fragCoord) {
    float flight = mod(travel() * 2.2, VIOLET_PERIOD);
    float turn = wrapPhase(phase() * 0.11, TAU);
    float bank = 0.45 * sin(turn);
    float heading = 0.5 * sin(turn - 0.6);
    vec2 p = rot2(bank) * sceneCoord(fragCoord);
    vec3 ro = vec3(0.0, 1.6 + 0.3 * sin(turn * 2.0), 0.0);
    vec3 dir = vec3(sin(heading), -0.16, cos(heading));
    vec3 rd = lookAtRay(p, ro, ro + dir, 1.1);
    float rate = length(fwidth(rd));
    float flare = kick();
    vec3 sun = normalize(vec3(0.6, 0.06, 1.0));
    float row = 0.6 * mix(1.0, sizeScale(), 0.6);

    // The sunset sky.
    float toSun = max(dot(rd, sun), 0.0);
    vec3 sky = mix(incandescent(paletteStop(3), 0.15) * 0.9, mix(paletteStop(0), paletteStop(1), 0.5) * 0.45, smoothstep(0.0, 0.5, rd.y));
    sky += incandescent(paletteStop(2), 0.3) * (pow(toSun, 16.0) * (0.4 + 0.4 * audioSwell()) + 0.1 * pow(toSun, 3.0));
    vec3 colour = sky;
    // Cypresses on the horizon: a ragged silhouette of narrow trees.
    float along = atan(rd.x, rd.z) * 40.0;
    float tree = 0.008 + 0.014 * smoothstep(0.35, 0.75, noise2(vec2(along * 0.8, 3.0)));
    if (rd.y < tree && rd.y > 0.0) {
        colour = mix(paletteStop(0), vec3(0.05), 0.6) * 0.3 + sky * 0.2;
    }
    // The field: rows of lavender running away, earth between them.
    float gt = voyagePlaneY(ro, rd, 0.0);
    if (gt < 1e5) {
        vec3 g = ro + rd * gt;
        float gz = g.z + flight;
        float across = g.x / row;
        float inRow = abs(fract(across) - 0.5) * 2.0;
        float footprint = rate * gt / max(-rd.y, 0.02);
        float blur = voyageBlur(footprint, row);
        // Each row a line of rounded bushes: ragged at the edges, lit on top, bristling with
        // flower spikes; all fading to their mean where the rows crowd.
        float tufts = mix(noise2Loop(vec2(across * 4.0, gz * 3.0), vec2(4096.0, VIOLET_PERIOD * 3.0)), 0.5, voyageBlur(footprint, 0.3));
        float spikes = mix(noise2Loop(vec2(across * 14.0, gz * 12.0), vec2(4096.0, VIOLET_PERIOD * 12.0)), 0.5, voyageBlur(footprint, 0.08));
        float edge = 0.7 + 0.25 * tufts;
        float bloom = mix(smoothstep(edge + 0.1, edge - 0.15, inRow), 0.6, blur);
        float mound = mix(sqrt(max(1.0 - inRow * inRow / (edge * edge), 0.0)), 0.6, blur);
        float breeze = 0.5 + 0.5 * sin(gz * TAU * 14.0 / VIOLET_PERIOD - g.x * 0.2 - wrapPhase(phase() * 1.3 + beatClock() * 2.0, TAU));
        vec3 flower = mix(paletteStop(1), paletteStop(0), 0.25 + 0.3 * tufts) * (0.25 + 0.35 * mound + 0.25 * breeze) * (0.75 + 0.5 * spikes);
        flower += palette(0.2 + 0.2 * tufts) * flare * (0.25 + 0.6 * breeze);
        vec3 earth = mix(vec3(0.25, 0.16, 0.1), paletteStop(2), 0.3) * 0.35;
        vec3 field = mix(earth, flower, bloom);
        // The sun catches the tops of the rows.
        field += incandescent(paletteStop(2), 0.2) * 0.25 * bloom * square(toSun);
        colour = applyFog(field, gt * 0.12, sky);
    }
    // Petals blown across the view.
    for (int i = 0; i < 2; ++i) {
        float layer = 2.5 + 2.5 * float(i);
        vec3 c = ro + rd * layer;
        vec2 grid = vec2(c.x * 3.0 + wrapPhase(phase() * 2.0, 512.0), c.y * 3.0 + float(i) * 13.0);
        vec2 cell = floor(grid);
        float seed = hash12(cell + vec2(0.0, floor(flight * 0.5 + layer)));
        float petal = step(0.94 - 0.05 * audioTreble(), seed) * smoothstep(0.12, 0.04, length(fract(grid) - 0.5));
        colour = mix(colour, incandescent(paletteStop(1), 0.3), petal * (0.3 + 0.6 * audioTreble()));
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Emerald Launch (238)
//
// The view straight down from a rocket as it climbs away from a forest: the emerald canopy
// falls away beneath, crowns of trees shrinking into woods and woods into country without end,
// clouds sweep past, the exhaust plume streams down from the nozzle at the edge of the view to
// the glow of the launch far below, and the rocket's own flank runs along one side. The beat
// clock surges the climb, the kick flares the plume in colour, the swell thickens the clouds,
// the treble sparkles the rocket's lights. Size scales the forest.

// The canopy at one scale: crowns of trees lit from one side with dark gaps between them, and
// glades of meadow; `blur` fades the crowns to their mean where they crowd.
vec3 launchCanopy(vec2 w, float blur) {
    vec3 crowns = cellular2(w, vec2(64.0));
    // Round crowns around the feature points, each its own size, with shadow between them,
    // modelled by the low sun from the upper left: the slope of each dome (from neighbouring
    // pixels) turns it towards the sun or away.
    float size = 0.45 + 0.2 * crowns.z;
    float dome = sqrt(max(1.0 - square(crowns.x / size), 0.0));
    vec2 slope = slopeOf(dome * size, w) * (1.0 - blur);
    float sunward = clamp(0.55 + dot(slope, vec2(-0.6, 0.55)) * 0.9, 0.0, 1.0);
    float shade = (0.25 + 0.75 * sunward) * (0.45 + 0.55 * dome);
    float glade = smoothstep(0.78, 0.83, noise2Loop(w * 0.125, vec2(8.0)));
    vec3 leaf = mix(paletteStop(0), paletteStop(1), 0.25 + 0.6 * crowns.z) * (0.06 + 0.85 * shade * step(0.0, dome - 0.001));
    leaf += mix(paletteStop(2), vec3(1.0), 0.5) * 0.12 * square(sunward) * dome * (1.0 - blur);
    leaf = mix(leaf, mix(paletteStop(0), paletteStop(1), 0.5) * 0.32, blur);
    vec3 meadow = mix(paletteStop(2), paletteStop(1), 0.5) * 0.45;
    return mix(leaf, meadow, glade);
}

vec4 emeraldLaunchFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float climb = travel() * 0.12;
    // The ground falls away forever: two octaves of the canopy a factor of two apart,
    // cross-faded as the climb passes from one to the next, so the picture repeats seamlessly.
    float level = fract(climb);
    float zoom = exp2(level);
    float scale = 7.0 / mix(1.0, sizeScale(), 0.5);
    vec2 drift = vec2(wrapPhase(phase() * 0.006, 64.0), wrapPhase(phase() * 0.002, 64.0));
    vec2 w = p * scale * zoom;
    float pixel = length(fwidth(w));
    vec3 fine = launchCanopy(w + drift, voyageBlur(pixel, 1.0));
    vec3 coarse = launchCanopy(w * 0.5 + 11.0 + drift, voyageBlur(pixel * 0.5, 1.0));
    vec3 colour = mix(fine, coarse, smoothstep(0.0, 1.0, level));
    float flare = kick();
    // The launch's flare on the kick lights the forest below in the plume's colour.
    colour += mix(incandescent(paletteStop(3), 0.3), palette(0.3), 0.5) * colour * 1.2 * flare;

    // Clouds sweeping past below us.
    float cloud = fbm2Loop(p * 2.5 + vec2(0.0, wrapPhase(phase() * 0.15 + climb * 2.0, 64.0)), vec2(64.0));
    float cover = smoothstep(0.55 - 0.15 * audioSwell(), 0.85, cloud);
    colour = mix(colour, mix(paletteStop(4), vec3(0.85), 0.4) * (0.6 + 0.4 * cloud), cover * 0.8);
    // The plume: from the nozzle at the bottom of the view it streams away below us, narrowing
    // into the distance, to the glow of the launch at the point straight beneath.
    vec2 nozzle = vec2(0.05, -0.62);
    vec2 nadir = vec2(0.0, 0.0);
    vec2 axis = nadir - nozzle;
    float along = clamp(dot(p - nozzle, axis) / dot(axis, axis), 0.0, 1.0);
    float across = length(p - nozzle - axis * along);
    float width = mix(0.09, 0.006, sqrt(along));
    float flicker = 0.85 + 0.15 * noise2(vec2(along * 30.0 - wrapPhase(phase() * 18.0, 512.0), across * 40.0));
    float core = exp(-square(across / width)) * flicker;
    vec3 flame = mix(incandescent(paletteStop(3), 0.5), palette(0.3 + along), 0.5 * flare);
    vec3 smoke = mix(paletteStop(4), vec3(0.8), 0.5) * 0.6;
    colour = mix(colour, smoke, exp(-square(across / (width * 2.2))) * 0.5 * smoothstep(0.2, 0.6, along));
    colour += flame * core * (1.0 - 0.6 * along) * (0.9 + 1.4 * flare);
    colour += incandescent(paletteStop(2), 0.3) * glowFalloff(length(p - nadir), 0.025) * (0.5 + 0.8 * flare);
    // The launch pad far below: a ring of exhaust cloud rolling outwards from it, lit from
    // inside by the fire.
    float ringRadius = 0.05 + 0.04 * fract(wrapPhase(phase() * 0.2, 1.0));
    float billow = 0.75 + 0.25 * noise2(vec2(atan(p.y, p.x) * 6.0, wrapPhase(phase() * 0.5, 64.0)));
    float ring = exp(-square((length(p - nadir) - ringRadius * billow) / 0.02));
    colour = mix(colour, mix(smoke, incandescent(paletteStop(3), 0.4), 0.35 + 0.4 * flare), ring * 0.75);
    colour = mix(colour, incandescent(paletteStop(3), 0.5), smoothstep(0.05, 0.03, length((p - nozzle) * vec2(1.0, 1.8))));
    // The rocket's flank along the left of the view: a curved hull, panel lines and lights.
    float pixelP = max(fwidth(p.x), 1e-4);
    float edge = -0.55 + 0.03 * sin(p.y * 2.0);
    float hull = smoothstep(edge + pixelP, edge - pixelP, p.x);
    float round_ = clamp((edge - p.x) / 0.4, 0.0, 1.0);
    float panel = smoothstep(0.01, 0.0, abs(fract(p.y * 4.0) - 0.5) - 0.48);
    float light = step(0.5, fract(p.y * 2.0 + 0.25)) * smoothstep(0.02, 0.0, abs(p.x - edge + 0.06)) * (0.5 + 0.5 * audioTreble() + 0.5 * flare);
    // Polished skin: a long highlight where the hull turns towards the sun.
    float sheen = exp(-square((round_ - 0.3) / 0.12));
    vec3 skin = mix(paletteStop(4), vec3(0.7), 0.5) * (0.25 + 0.45 * sqrt(1.0 - round_)) * (1.0 - 0.4 * panel) + vec3(0.6) * sheen * 0.5;
    colour = mix(colour, skin + incandescent(paletteStop(2), 0.4) * light, hull);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Coral Driftway (239)
//
// Drifting with the current along a coral reef: the reef rises as a wall on one side, crowded
// with coral heads and polyps in many colours, a slope of rippled sand falls away on the other
// into blue water, shafts of sunlight slant down from the surface and dance as caustics on
// the sand, and marine snow drifts past. The camera drifts and sways, looking along the reef.
// The beat clock pushes the drift, the kick flushes the coral in colour, the swell brightens
// the shafts of light, the treble glints the snow. Size scales the coral.

const float CORAL_PERIOD = 128.0;

// Caustics: the bright net that the rippled surface focuses onto the bottom.
// w is (across, along the drift); the net repeats along it after the drift's period.
float coralCaustics(vec2 w, float clock) {
    // Two warped wave trains crossing: where both crest the light gathers in bright wavering
    // threads, as the rippled surface focuses it, with soft gaps between (a whole number of
    // waves along the drift's period, so the light joins up where it wraps).
    const float k = TAU * 160.0 / CORAL_PERIOD;
    float a = sin(w.y * k + 1.6 * sin(w.x * 5.3 + clock) + 0.8 * sin(w.y * k * 0.5 - clock * 0.7));
    float b = sin(w.x * 7.1 - 1.4 * sin(w.y * k * 0.75 + clock * 1.3) + clock * 0.5);
    float threads = max(1.0 - abs(a + b) * 0.8, 0.0);
    return threads * threads * threads;
}

// The reef wall's distance out from its base line at height y, along z: bulging coral heads.
float coralWall(float z, float y) {
    float sc = sizeScale();
    float heads = noise2Loop(vec2(z * voyageLoop(CORAL_PERIOD, 0.8 / sc), y * 0.8 / sc), vec2(voyageCells(CORAL_PERIOD, 0.8 / sc), 4096.0));
    return 2.0 + 0.4 * y + 0.9 * heads;
}

vec4 coralDriftwayFragment(vec2 fragCoord) {
    float drift = mod(travel() * 0.9, CORAL_PERIOD);
    float clock = wrapPhase(phase() * 1.1, TAU * 16.0);
    float sway = sin(wrapPhase(phase() * 0.3, TAU));
    // The look's roll is eased to a tilt, so the sand keeps below and the surface above.
    vec2 p = rot2(0.06 * sway) * gentleRoll(sceneCoord(fragCoord));
    // The diver's gaze swings from the reef beside it out over the sand and back, and rises
    // and dips with the current; the beat clock hurries it on.
    float gaze = wrapPhase(phase() * 0.12 + beatClock() * 0.05, TAU);
    vec3 ro = vec3(0.3 * sway + 0.6 * sin(gaze + 1.0), 1.6 + 0.5 * sin(wrapPhase(phase() * 0.23, TAU)), 0.0);
    vec3 rd = lookAtRay(p, ro, ro + vec3(-0.5 + 0.4 * sin(gaze), -0.3 + 0.15 * sin(2.0 * gaze + 0.5), 1.0), 1.0);
    float rate = length(fwidth(rd));
    float flare = kick();
    // Deep clear water: the palette's blue-green stops, deepened, so the reef stands out.
    vec3 water = mix(mix(paletteStop(3), paletteStop(4), 0.5) * 0.35, vec3(0.02, 0.1, 0.22), 0.35);

    // Open water: brighter towards the surface, with slanting shafts of light.
    vec3 colour = mix(water * 0.5, water * 1.6, smoothstep(-0.4, 0.6, rd.y));
    float shafts = pow(0.5 + 0.5 * sin(rd.x * 14.0 + rd.y * 5.0 + sin(clock * 0.5) * 0.6), 6.0);
    colour += incandescent(paletteStop(4), 0.3) * shafts * (0.12 + 0.2 * audioSwell()) * smoothstep(-0.3, 0.4, rd.y);
    float nearest = 60.0;
    // The reef wall on the left, settled onto its bulges in a few steps.
    float wallT = 1e6;
    if (rd.x < 0.0) {
        float t = 0.5;
        for (int i = 0; i < 8; ++i) {
            vec3 q = ro + rd * t;
            float gap = q.x + coralWall(q.z + drift, max(q.y, 0.0));
            t = max(t + gap / max(-rd.x + 0.3 * abs(rd.y), 0.1) * 0.8, 0.05);
        }
        wallT = ro.y + rd.y * t < 7.0 ? t : 1e6;
    }
    float gt = voyagePlaneY(ro, rd, 0.0);
    // The coral heads on the wall, found for every pixel (their relief takes the change across
    // neighbouring pixels): each head a dome, its slope lighting it from the surface above.
    vec3 wq = ro + rd * min(wallT, 60.0);
    vec2 headAt = vec2((wq.z + drift) * voyageLoop(CORAL_PERIOD, 1.1 / sizeScale()), wq.y * 1.1 / sizeScale());
    vec3 heads = cellular2(headAt, vec2(voyageCells(CORAL_PERIOD, 1.1 / sizeScale()), 4096.0));
    float dome = sqrt(max(1.0 - heads.x / 0.75, 0.0));
    vec2 domeSlope = slopeOf(dome, headAt) * (1.0 - voyageBlur(rate * wallT / max(-rd.x, 0.1), 0.4 * sizeScale()));
    // The heads' finer texture, found here too for the same reason: brain corals' meanders (the
    // contours of a slow noise) and star corals' polyps; both fade to their mean where their
    // lines or cells crowd within a pixel or two.
    // (Along the reef each pattern fits a whole number of times into the drift's period, so it
    // joins up where the drift wraps.)
    vec2 wallAt = vec2(wq.z + drift, wq.y);
    vec2 meanderAt = vec2(wallAt.x * voyageLoop(CORAL_PERIOD, 2.2 / sizeScale()), wallAt.y * 2.2 / sizeScale());
    float meander = noise2Loop(meanderAt, vec2(voyageCells(CORAL_PERIOD, 2.2 / sizeScale()), 4096.0));
    // Polyps in staggered rows (every other row shifted by half a polyp).
    vec2 polypBase = vec2(wallAt.x * voyageLoop(CORAL_PERIOD, 7.0 / sizeScale()), wallAt.y * 7.0 / sizeScale());
    vec2 polypGrid = polypBase + vec2(0.5 * mod(floor(polypBase.y), 2.0), 0.0);
    vec2 polypCell = fract(polypGrid) - 0.5;
    vec2 polypCells = vec2(length(polypCell), 0.0);
    // Brain corals' ridges run side by side and wind as the slow noise bends them.
    float grooveAt = TAU * wallAt.x * voyageLoop(CORAL_PERIOD, 2.5 / sizeScale()) + wallAt.y * 11.0 / sizeScale() + 7.0 * meander;
    float fine = max(smoothstep(0.6, 1.6, fwidth(grooveAt)), smoothstep(0.25, 0.6, length(fwidth(polypBase))));
    // One net of caustics serves whichever surface the ray meets: the sand's (across, along)
    // or the wall's (up, along).
    vec2 causticAt = vec2(0.0);
    float causticWeight = 0.0;
    float blur = 0.0;
    if (wallT < min(gt, nearest)) {
        nearest = wallT;
        vec3 q = ro + rd * wallT;
        float qz = q.z + drift;
        blur = voyageBlur(rate * wallT / max(-rd.x, 0.1), 0.2 * sizeScale());
        // Two kinds of coral head: brain corals, their surface folded into meandering ridges
        // and grooves (the contours of a slow noise), and star corals studded with polyps.
        float kind = step(0.55, fract(heads.z * 7.3));
        float grooves = abs(sin(grooveAt + heads.z * 9.0));
        float polypDots = smoothstep(0.36, 0.1, polypCells.x) * 0.85 + 0.15 * smoothstep(0.3, 0.45, polypCells.x);
        float polyps = mix(mix(smoothstep(0.08, 0.6, grooves), polypDots, kind), 0.6, fine);
        // The dome's face: turned up towards the light from the surface, or down into shade;
        // the crevices between heads lie dark.
        vec3 n = normalize(vec3(1.0, -0.9 * domeSlope.y, -0.9 * domeSlope.x));
        float sunlit = max(dot(n, normalize(vec3(0.35, 1.0, -0.2))), 0.0);
        // Heads crowd against each other: the gaps between them lie in soft shadow, not in
        // hard seams.
        float crevice = mix(0.3, 1.0, smoothstep(0.0, 0.35, heads.y)) * (0.55 + 0.45 * dome);
        // Neighbouring heads in related hues, so the reef reads as living growth rather than a
        // mosaic of tiles.
        float tint = noise2Loop(vec2(qz * voyageLoop(CORAL_PERIOD, 0.35), q.y * 0.35), vec2(voyageCells(CORAL_PERIOD, 0.35), 4096.0));
        vec3 coral = palette(0.5 * heads.z + 0.6 * tint + 0.2 * kind);
        coral *= mix(vec3(1.0), coral, 0.4);
        colour = coral * (0.12 + 0.85 * sunlit) * crevice * (0.45 + 0.6 * polyps) + water * 0.4 * crevice;
        // The polyps' tips and the ridges' crests catch the light paler than the hollows.
        colour += mix(coral, vec3(0.9, 0.85, 0.8), 0.5) * 0.12 * sunlit * polyps * (1.0 - fine) * crevice;
        colour += vec3(0.8, 0.9, 1.0) * pow(sunlit, 12.0) * 0.15 * dome;
        // The kick flushes the coral heads with light in a neighbouring hue, brightest on
        // their crowns.
        colour += palette(0.5 * heads.z + 0.6 * tint + 0.5) * flare * (0.25 + 0.45 * dome) * crevice;
        causticAt = vec2(q.y * 2.0, qz);
        causticWeight = 0.2 * smoothstep(0.0, 3.0, q.y);
    } else if (gt < nearest) {
        // The sand: a slope falling away from the reef, rippled.
        nearest = gt;
        vec3 g = ro + rd * gt;
        float gz = g.z + drift;
        blur = voyageBlur(rate * gt / max(-rd.y, 0.03), 0.5);
        float ripple = mix(0.5 + 0.5 * sin(gz * TAU * 102.0 / CORAL_PERIOD + g.x * 1.5 + 2.0 * noise2Loop(vec2(g.x, gz), vec2(4096.0, CORAL_PERIOD))), 0.5, blur);
        colour = mix(paletteStop(2), vec3(0.7, 0.65, 0.5), 0.4) * (0.35 + 0.15 * ripple);
        causticAt = vec2(g.x, gz);
        causticWeight = 0.2 * (0.7 + 0.5 * audioSwell() + 1.2 * flare);
    }
    if (causticWeight > 0.0) {
        colour += incandescent(paletteStop(4), 0.35) * mix(coralCaustics(causticAt, clock), 0.3, blur) * causticWeight;
    }
    colour = applyFog(colour, nearest * 0.6, water);
    // A school of reef fish crossing from the reef out into open water beside us: each a slim
    // body (an ellipsoid) lit from the surface, pale beneath, banded, with a beating tail. The
    // school is searched first; only the fish in front at a pixel is shaded.
    float fishT = nearest;
    vec4 fishHit = vec4(0.0);  // where on the fish's body (in its radii), and which fish
    float tailHit = 0.0;
    // Only rays through the band of water the school swims in look for it (in a loop that a
    // software rasteriser leaves at once where none of a block's rays do).
    float schoolNear = (2.4 - ro.z) / max(rd.z, 1e-3);
    float schoolFar = (6.4 - ro.z) / max(rd.z, 1e-3);
    float lowY = min(ro.y + rd.y * schoolNear, ro.y + rd.y * schoolFar);
    float highY = max(ro.y + rd.y * schoolNear, ro.y + rd.y * schoolFar);
    bool school = rd.z > 0.0 && highY > 0.55 && lowY < 2.5 && schoolNear < nearest;
    for (int i = 0; i < ROLLED(3) && school; ++i) {
        float fi = float(i);
        float seed = hash11(fi * 7.31 + 2.0);
        float swim = phase() * (0.35 + 0.1 * seed) + beatClock() * 0.3 + fi * 1.7;
        // Each fish crosses and comes round again out of sight behind the reef; its own
        // motions are each wrapped on their own period, so none of them jumps.
        float crossing = fract(wrapPhase(swim * 0.04, 1.0) + seed);
        vec3 centre = vec3(-2.8 + 6.0 * crossing, 0.9 + 1.2 * fract(seed * 23.0) + 0.15 * cheapSine(wrapPhase(swim * 0.9, TAU) + fi), 2.8 + 3.0 * fract(seed * 5.0));
        vec3 radii = vec3(0.34, 0.14, 0.065) * mix(1.0, sizeScale(), 0.4) * (0.8 + 0.4 * seed);
        vec3 o = (ro - centre) / radii;
        vec3 d = rd / radii;
        float a = dot(d, d);
        float bb = dot(o, d);
        float disc = bb * bb - a * (dot(o, o) - 1.0);
        float tf = (-bb - sqrt(max(disc, 0.0))) / a;
        // The tail: a fan behind the body, beating up and down as seen from the side.
        vec3 tailAt = centre - vec3(radii.x * 1.15, 0.0, 0.0);
        float tailT = max(dot(tailAt - ro, rd), 0.0);
        vec3 tq = ro + rd * tailT - tailAt;
        float back = max(-tq.x, 0.0) / radii.x;
        float tail = step(abs(tq.y - 0.15 * cheapSine(wrapPhase(swim * 9.0, TAU)) * back), radii.y * (0.25 + 2.2 * back)) * step(abs(tq.x), radii.x * 0.35);
        bool body = disc > 0.0 && tf > 0.0 && tf < fishT;
        bool fin = !body && tail > 0.5 && tailT < fishT;
        fishT = body ? tf : (fin ? tailT : fishT);
        fishHit = body ? vec4(o + d * tf, seed) : (fin ? vec4(0.0, 0.0, 0.0, seed) : fishHit);
        tailHit = body ? 0.0 : (fin ? 1.0 : tailHit);
    }
    if (fishT < nearest) {
        vec3 local = fishHit.xyz;
        float seed = fishHit.w;
        vec3 n = normalize(local + vec3(0.0, 0.0, 1e-4));
        float top = clamp(n.y * 0.5 + 0.5, 0.0, 1.0);
        // Bold bands across the body in two of the palette's colours, a dark eye near the
        // head, the belly paler.
        float band = smoothstep(0.35, 0.45, abs(fract(local.x * 1.6 + 0.25) - 0.5) * 2.0);
        vec3 scales = mix(palette(0.5 * seed + 0.6), mix(palette(0.5 * seed + 0.1), vec3(0.9), 0.3), band);
        scales = mix(scales, vec3(0.85, 0.88, 0.9), 0.4 * (1.0 - top));
        scales *= 1.0 - 0.85 * smoothstep(0.1, 0.06, length(local.xy - vec2(0.72, 0.2)));
        vec3 fishColour = scales * (0.15 + 0.9 * top) + vec3(0.9) * pow(max(reflect(rd, n).y, 0.0), 16.0) * 0.4;
        fishColour = mix(fishColour, palette(0.1 + 0.5 * seed) * 0.4, tailHit) + palette(0.6 + seed) * flare * 0.3;
        colour = applyFog(fishColour, fishT * 0.6, water);
    }
    // Marine snow drifting through the light.
    for (int i = 0; i < 3; ++i) {
        float layer = 1.2 + 1.5 * float(i);
        vec3 c = ro + rd * layer;
        vec2 grid = vec2(c.x * 6.0, c.y * 6.0 + wrapPhase(phase() * 0.3, 512.0));
        vec2 cell = floor(grid);
        float seed = hash12(cell + vec2(float(i) * 31.0, floor((drift + layer) * 1.5)));
        float mote = step(0.9, seed) * glowFalloff(length(fract(grid) - 0.5), 0.04);
        colour += mix(water * 2.0, vec3(0.8), 0.4) * mote * (0.3 + 0.7 * audioTreble()) * step(layer, nearest);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Azure Ascent (240)
//
// A steep climb through layer after layer of cloud into the blue, in company: hot-air balloons
// rise with us, their striped envelopes glowing in the sun, baskets hanging below. The view
// tilts up towards the sun, decks of cloud hang above us with bright rims and holes of clear
// sky, each sinks towards us and we burst up through it into the next, the balloons sinking
// into it and rising out of it beside us. The beat clock surges the climb, the kick fires the
// balloons' burners so that their envelopes glow from within and flares the clouds' rims in
// colour, the swell thickens the decks, the treble sparkles the ice crystals in the clear air.
// Size scales the clouds.

const float ASCENT_GAP = 6.0;  // between two decks of cloud
const int ASCENT_DECKS = 2;
const int ASCENT_BALLOONS = 2;

float ascentCloud(vec2 w, float deck) {
    vec2 uv = w * 0.18 / mix(1.0, sizeScale(), 0.6) + vec2(deck * 7.3, deck * 3.1);
    float sum = 0.0;
    float amplitude = 0.5;
    vec2 period = vec2(64.0);
    for (int i = 0; i < 3; ++i) {
        sum += amplitude * noise2Loop(uv, period);
        uv = uv * 2.0 + vec2(5.0, 3.0);
        period *= 2.0;
        amplitude *= 0.5;
    }
    return sum + 0.0625;
}

// A colour scaled so that its brightest channel is at most `ceiling`: sky and cloud fill the
// view, and a pale palette or a bright look must not turn them white.
vec3 ascentHold(vec3 colour, float ceiling) {
    return colour * min(1.0, ceiling / max(max(colour.r, colour.g), max(colour.b, 1e-3)));
}

// Balloon `i` rising beside the climb: where it hangs (the middle of its envelope) relative to
// the camera, in the frame of the heading (forward, across), with a slow bounded drift.
vec3 ascentBalloonAt(int i, vec3 forward) {
    float k = float(i);
    vec3 across = vec3(forward.z, 0.0, -forward.x);
    vec3 spot = i == 0 ? vec3(0.2, 2.0, 5.5) : (i == 1 ? vec3(-0.4, 3.4, 11.0) : vec3(0.5, 4.6, 17.0));
    // (The drift is small: the bearing turns by its angle, near enough, without a sine.)
    float drift = phase() * (0.11 + 0.03 * k) + k * 2.1;
    float bearing = spot.x + 0.08 * cheapSine(drift);
    float height = spot.y + 0.35 * cheapSine(drift + 1.3) + 0.25 * audioSwell();
    return normalize(forward + across * bearing) * spot.z + vec3(0.0, height, 0.0);
}

// Where a ray from `o` (relative to a balloon's middle) along `d` first meets the balloon: the
// envelope (an ellipsoid a little taller than wide), the skirt narrowing from it to the mouth
// (a cone) or the basket below (a box), all found in closed form. Returns the distance (1e6
// for a miss) and sets the normal and which part was met (0 envelope, 1 skirt, 2 mouth,
// 3 basket).
const float ASCENT_SQUASH = 0.92;                      // the envelope's width over its height
const float ASCENT_MOUTH = -1.35;                      // the mouth's height under the middle
const float ASCENT_SLANT = 0.83;                       // the skirt's widening per unit of height
const float ASCENT_APEX = ASCENT_MOUTH - 0.2 / ASCENT_SLANT;  // where the skirt's cone would close

// The ray's own terms, alike for every balloon, are worked out once (see ascentBalloons).
float ascentBalloonHit(vec3 o, vec3 d, float a, float ca, vec3 inv, out vec3 n, out float part) {
    float best = 1e6;
    n = vec3(0.0, 1.0, 0.0);
    part = 0.0;
    // The envelope.
    vec3 s = vec3(1.0, ASCENT_SQUASH, 1.0);
    vec3 os = o * s;
    vec3 ds = d * s;
    float b = dot(os, ds);
    float disc = b * b - a * (dot(os, os) - 1.0);
    if (disc > 0.0) {
        float t = (-b - sqrt(disc)) / a;
        if (t > 0.0) {
            best = t;
            n = normalize((o + d * t) * s * s);
        }
    }
    // The skirt: the cone x² + z² = slant²·(y − apex)² between the mouth and the envelope.
    vec3 oc = o - vec3(0.0, ASCENT_APEX, 0.0);
    float k2 = ASCENT_SLANT * ASCENT_SLANT;
    float cb = o.x * d.x + o.z * d.z - k2 * oc.y * d.y;
    float cc = o.x * o.x + o.z * o.z - k2 * oc.y * oc.y;
    float cdisc = cb * cb - ca * cc;
    if (cdisc > 0.0 && abs(ca) > 1e-5) {
        float r = sqrt(cdisc);
        for (int i = 0; i < 2; ++i) {
            float t = (-cb + (i == 0 ? -r : r)) / ca;
            float y = o.y + d.y * t;
            if (t > 0.0 && t < best && y > ASCENT_MOUTH && y < -0.55) {
                best = t;
                vec3 q = o + d * t;
                n = normalize(vec3(q.x, -k2 * (q.y - ASCENT_APEX), q.z));
                part = 1.0;
            }
        }
    }
    // The mouth: the open bottom of the skirt, seen from below.
    if (d.y > 1e-4) {
        float t = (ASCENT_MOUTH - o.y) / d.y;
        vec2 w = o.xz + d.xz * t;
        if (t > 0.0 && t < best && dot(w, w) < 0.04) {
            best = t;
            n = vec3(0.0, -1.0, 0.0);
            part = 2.0;
        }
    }
    // The basket.
    vec3 tMin;
    vec2 span = boxSpan(o, inv, vec3(-0.16, -1.87, -0.16), vec3(0.16, -1.63, 0.16), tMin);
    if (span.x < span.y && span.x > 0.0 && span.x < best) {
        best = span.x;
        n = -sign(d) * step(tMin.yzx, tMin) * step(tMin.zxy, tMin);
        part = 3.0;
    }
    return best;
}

// The balloons along a ray from the camera: the colour of the nearest one met (alpha 1) and
// its distance, or a distance of 1e6. `flame` is the burners' glow seen along the ray, added in
// front of all.
vec4 ascentBalloons(vec3 rd, vec3 forward, vec3 sun, float flare, out float hitT, out vec3 flame) {
    hitT = 1e6;
    flame = vec3(0.0);
    vec3 burnerColour = mix(paletteStop(2), vec3(1.0, 0.75, 0.35), 0.4);
    int met = -1;
    vec3 ds = rd * vec3(1.0, ASCENT_SQUASH, 1.0);
    float a = dot(ds, ds);
    float ca = rd.x * rd.x + rd.z * rd.z - ASCENT_SLANT * ASCENT_SLANT * rd.y * rd.y;
    vec3 inv = 1.0 / (abs(rd) + 1e-6) * sign(rd + 1e-9);
    vec3 q = vec3(0.0);
    vec3 n = vec3(0.0, 1.0, 0.0);
    float part = 0.0;
    for (int i = 0; i < ASCENT_BALLOONS; ++i) {
        vec3 centre = ascentBalloonAt(i, forward);
        // The burner between mouth and basket: a point of flame that blazes on the kick.
        vec3 burner = centre - vec3(0.0, 1.5, 0.0);
        float along = max(dot(burner, rd), 0.0);
        float miss = length(burner - rd * along);
        flame += burnerColour * glowFalloff(miss, 0.05 + 0.06 * flare) * (0.15 + 0.85 * flare) * 0.6;
        // Most rays pass well clear of a balloon: a sphere round it and its basket says so.
        vec3 mid = centre - vec3(0.0, 0.45, 0.0);
        float b = dot(mid, rd);
        if (dot(mid, mid) - b * b > 1.55 * 1.55 || b < 0.0) {
            continue;
        }
        vec3 normal;
        float which;
        float t = ascentBalloonHit(-centre, rd, a, ca, inv, normal, which);
        if (t < hitT) {
            hitT = t;
            met = i;
            q = rd * t - centre;
            n = normal;
            part = which;
        }
    }
    if (met < 0) {
        return vec4(0.0);
    }
    // Gores of two palette colours round the envelope, a band at its widest, fading to their
    // mean where they crowd below a few pixels.
    float gores = 12.0;
    float gorePixels = TAU / gores / hitT * uResolution.y * zoomLevel();
    float stripe = step(0.5, fract(atan(q.z, q.x) / TAU * gores + 0.25 * float(met)));
    stripe = mix(stripe, 0.5, smoothstep(6.0, 2.0, gorePixels));
    vec3 fabric = mix(paletteStop(met), paletteStop(met + 2), stripe);
    fabric = mix(fabric, paletteStop(4 - met), smoothstep(0.1, 0.04, abs(q.y - 0.15)));
    fabric *= mix(vec3(1.0), fabric, 0.35);
    float lit = max(dot(n, sun), 0.0);
    // Sunlight through the thin fabric where it faces away; a sheen where it faces the sun.
    float through = square(max(dot(-n, sun), 0.0)) * 0.25;
    float sheen = square(square(square(square(max(dot(reflect(rd, n), sun), 0.0)))));
    vec3 shade = fabric * (0.2 + 0.6 * lit + through) + mix(fabric, vec3(1.0), 0.4) * sheen * 0.25;
    // The kick fires the burner: the envelope glows from within, most near its mouth.
    shade += fabric * burnerColour * flare * 0.9 * smoothstep(0.6, -1.3, q.y);
    if (part > 2.5) {
        // The wicker basket.
        shade = mix(paletteStop(0), vec3(0.35, 0.22, 0.1), 0.6) * (0.25 + 0.5 * lit);
    } else if (part > 1.5) {
        // Up into the mouth: the dark inside, lit by the burner's flame.
        shade = fabric * (0.08 + 0.7 * flare) * burnerColour;
    }
    return vec4(shade, 1.0);
}

vec4 azureAscentFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float climb = travel() * 0.8;
    float level = mod(climb, ASCENT_GAP);
    float deckBase = mod(floor(climb / ASCENT_GAP), 64.0);
    float yaw = wrapPhase(phase() * 0.05, TAU);
    vec3 forward = vec3(sin(yaw), 0.0, cos(yaw));
    vec3 ro = vec3(0.0);
    vec3 rd = lookAtRay(p, ro, forward + vec3(0.0, 0.55, 0.0), 1.0);
    float flare = kick();
    vec3 sun = normalize(forward * 0.6 + vec3(0.2, 0.8, 0.0));
    float haze = 0.01 * (1.0 + 2.0 * fogAmount());

    // The sky above everything, deep azure overhead, paler low down, with the sun.
    float toSun = max(dot(rd, sun), 0.0);
    vec3 sky = mix(ascentHold(mix(paletteStop(4), vec3(0.8), 0.25), 0.62), mix(paletteStop(1), paletteStop(0), 0.4) * 0.5, smoothstep(0.0, 0.9, rd.y));
    sky += incandescent(paletteStop(2), 0.3) * pow(toSun, 30.0) * 0.55;
    vec3 colour = sky;

    float balloonT;
    vec3 flame;
    vec4 balloon = ascentBalloons(rd, forward, sun, flare, balloonT, flame);
    balloon.rgb = mix(balloon.rgb, sky, 1.0 - exp(-balloonT * haze));

    // The decks above, nearest first: each covers what lies beyond it where it is thick, and a
    // balloon nearer than a deck covers the deck.
    float cover = 0.0;
    vec3 clouds = vec3(0.0);
    float thick = 0.6 - 0.1 * audioSwell();
    // The clouds' bellies are lit through from above: dark and blue-grey where the deck is
    // thick, silver towards its thin edges, and modelled by the lumps of their undersides.
    vec3 belly = mix(mix(paletteStop(0), paletteStop(1), 0.5), vec3(0.45, 0.5, 0.6), 0.5) * 0.5;
    vec3 silver = ascentHold(mix(incandescent(paletteStop(2), 0.5), vec3(1.0), 0.2), 0.7);
    bool balloonShown = false;
    for (int k = 0; k < ASCENT_DECKS; ++k) {
        float height = float(k + 1) * ASCENT_GAP - level;
        float t = height / max(rd.y, 1e-3);
        if (!balloonShown && balloon.a > 0.0 && balloonT < t) {
            clouds += balloon.rgb * (1.0 - cover);
            cover = 1.0;
            balloonShown = true;
        }
        vec2 w = (ro + rd * t).xz;
        float density = ascentCloud(w, mod(deckBase + float(k), 64.0));
        float rate = fwidth(t) * 0.18;
        float alpha = smoothstep(thick - 0.05 - rate, thick + 0.12, density) * step(0.0, rd.y);
        float rim = smoothstep(thick + 0.12, thick, density) * alpha;
        float body = smoothstep(thick, thick + 0.3, density);
        vec2 lumps = slopeOf(density, w) * 5.0 * (1.0 - smoothstep(0.05, 0.3, rate));
        float facing = clamp(0.5 + dot(lumps, normalize(sun.xz + 1e-4)) * 0.8, 0.0, 1.0);
        vec3 under = mix(silver, belly, body) * (0.65 + 0.4 * facing);
        under += palette(0.3 + 0.2 * float(k)) * rim * (0.25 + 0.8 * flare);
        under = mix(under, sky, 1.0 - exp(-t * haze));
        clouds += under * alpha * (1.0 - cover);
        cover += alpha * (1.0 - cover);
    }
    if (!balloonShown && balloon.a > 0.0) {
        clouds += balloon.rgb * (1.0 - cover);
        cover = 1.0;
    }
    colour = clouds + colour * (1.0 - cover);
    // Shafts of sunlight fanning down through the holes in the decks, converging on the sun.
    vec3 sunSide = normalize(cross(sun, vec3(0.0, 1.0, 0.0)));
    vec2 around = vec2(dot(rd, sunSide), dot(rd, cross(sunSide, sun)));
    float spread = length(around);
    float angle = atan(around.y, around.x);
    float beams = noise2(vec2(angle * 8.0, wrapPhase(phase() * 0.2, 64.0))) * noise2(vec2(angle * 19.0 + 3.0, wrapPhase(phase() * 0.3, 64.0)));
    beams = mix(0.15, square(beams) * 2.5, smoothstep(0.02, 0.2, spread));
    colour += mix(silver, palette(0.3), 0.3) * beams * (1.0 - 0.6 * cover) * smoothstep(1.2, 0.1, spread) * (0.2 + 0.35 * flare);
    // Below us the deck we just left, falling away (behind any balloon nearer than it).
    if (rd.y < 0.0) {
        float t = -level / rd.y;
        float density = ascentCloud((ro + rd * t).xz, mod(deckBase, 64.0));
        vec3 top = mix(sky, ascentHold(mix(paletteStop(4), vec3(0.9), 0.5), 0.72), 0.6) * (0.6 + 0.4 * density);
        float below = smoothstep(thick - 0.05, thick + 0.1, density) * (balloonT < t ? 0.0 : 1.0);
        colour = mix(colour, mix(top, sky, 1.0 - exp(-t * 0.02)), below);
    }
    colour += flame;
    // Passing through a deck: the view whitens briefly, in the deck's colour.
    float inside = smoothstep(ASCENT_GAP * 0.9, ASCENT_GAP, level) + smoothstep(0.3, 0.0, level);
    colour = mix(colour, ascentHold(mix(sky, vec3(0.8), 0.4), 0.66), 0.6 * inside);
    // Ice crystals glittering in the clear air.
    float glint = voyageStars(p * 70.0 + vec2(0.0, wrapPhase(climb * 3.0, 4096.0)), 0.97 - 0.03 * audioTreble(), wrapPhase(phase() * 6.0, TAU));
    colour += vec3(0.8) * glint * (0.3 + audioTreble());
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Festival Cruise (241)
//
// A night cruise down a river through a festival: strings of paper lanterns hang across the
// river one after another, the banks are lined with lit stalls, fireworks burst over the
// rooftops, and everything shimmers again in the water around the boat. The beat clock
// launches the fireworks, the kick bursts them and flares the lanterns in colour, the treble
// sets the lanterns swinging, the swell brightens the stalls. Size scales the lanterns' strings.

const float CRUISE_STRINGS = 64.0;
const float CRUISE_HALF = 5.0;  // from the river's middle to the banks
const int CRUISE_LOOK = 5;

// The lanterns seen along a ray: the strings across the river, each sagging between the banks.
vec3 cruiseLanterns(vec3 ro, vec3 rd, float cruise, float gap, float flare, int strings) {
    vec3 light = vec3(0.0);
    float first = floor(cruise / gap);
    for (int k = 0; k < CRUISE_LOOK; ++k) {
        if (k >= strings) {
            break;
        }
        float id = first + float(k) + 1.0;
        float z = id * gap - cruise;
        float t = (z - ro.z) / max(rd.z, 1e-3);
        vec3 q = ro + rd * t;
        float u = q.x / CRUISE_HALF;
        float swing = 0.06 * sin(wrapPhase(phase() * 2.0, TAU) + id * TAU * 11.0 / CRUISE_STRINGS + u * 3.0) * (1.0 + 2.0 * audioTreble());
        float sag = 4.2 - 1.4 * (1.0 - u * u);
        float string_ = abs(q.y - sag);
        float lanternAt = (floor(q.x / 0.7) + 0.5) * 0.7;
        float lanternY = 4.2 - 1.4 * (1.0 - square(lanternAt / CRUISE_HALF)) - 0.25 + swing;
        vec2 d = vec2((q.x - lanternAt) * 1.3, q.y - lanternY);
        float scale = t * 0.004 + 0.001;
        float seed = hash11(mod(id, CRUISE_STRINGS) * 13.0 + floor(q.x / 0.7));
        vec3 tint = palette(seed * 2.0);
        float body = smoothstep(0.16, 0.12, length(d));
        float glow = glowFalloff(length(d), 0.18);
        float on = step(abs(u), 1.0) * step(0.0, t);
        light += (incandescent(tint, 0.3) * body * 0.9 + tint * glow * (0.25 + 0.8 * flare)) * on * exp(-t * 0.02);
        light += vec3(0.2) * smoothstep(scale, 0.0, string_) * 0.3 * on;
    }
    return light;
}

// The night sky over the town along a ray, with fireworks bursting over the rooftops: one burst
// a beat, each its colour.
vec3 cruiseSky(vec3 rd, float flare) {
    // The festival's glow hangs high over the town, and the bursts light the whole sky in their
    // colour as they open.
    vec3 glow = mix(mix(paletteStop(0), paletteStop(3), 0.4), palette(0.2 + 0.5 * flare), 0.4 * flare);
    vec3 colour = mix(glow * (0.3 + 0.2 * flare), paletteStop(0) * 0.07, smoothstep(0.0, 0.9, rd.y));
    vec2 sky = vec2(atan(rd.x, rd.z), rd.y);
    for (int i = 0; i < 2; ++i) {
        float clock = phase() * 0.35 + beatClock() * 0.5 + float(i) * 0.5;
        float shot = floor(wrapPhase(clock, 256.0));
        float age = fract(clock);
        vec2 centre = vec2((hash11(shot + float(i) * 7.0) - 0.5) * 1.0, 0.3 + 0.15 * hash11(shot + 3.0));
        vec2 d = sky - centre;
        float r = length(d);
        float reach = 0.2 * sqrt(age) * (0.8 + 0.4 * hash11(shot + 5.0));
        float rays = pow(0.5 + 0.5 * cos(atan(d.y, d.x) * 14.0 + shot), 8.0);
        float shell = exp(-abs(r - reach) * 60.0) * (1.0 - age) * rays;
        float core = exp(-r * 40.0) * smoothstep(0.3, 0.0, age);
        vec3 tint = palette(hash11(shot + float(i)) * 2.0);
        colour += incandescent(tint, 0.3) * (shell * (0.9 + 1.5 * flare) + core) * 0.9;
    }
    return colour;
}

// The stalls along the banks, under their awnings and lit from within, where a ray from `ro`
// meets a bank between its foot and its roofs: their colour over `behind`, and the distance in
// `bt` (1e6 where the ray misses them).
vec3 cruiseStalls(vec3 ro, vec3 rd, float cruise, float gap, vec3 behind, out float bt) {
    float side = rd.x < 0.0 ? -1.0 : 1.0;
    bt = (side * (CRUISE_HALF + 0.5) - ro.x) / (abs(rd.x) > 1e-4 ? rd.x : side * 1e-4);
    vec3 b = ro + rd * bt;
    float stallWidth = 0.5 * gap;  // two stalls to a string of lanterns, so they wrap with the cruise
    float roof = 2.8 + 2.0 * hash11(mod(floor((b.z + cruise) / stallWidth), 2.0 * CRUISE_STRINGS) + side * 3.0);
    if (bt <= 0.0 || b.y <= 0.4 || b.y >= roof) {
        bt = 1e6;
        return behind;
    }
    float bz = b.z + cruise;
    float stall = floor(bz / stallWidth);
    float inStall = fract(bz / stallWidth);
    vec3 tint = palette(hash11(mod(stall, 2.0 * CRUISE_STRINGS) + side) * 2.0);
    float opening = step(0.1, inStall) * step(inStall, 0.9) * step(b.y, 1.9);
    float awning = step(1.9, b.y) * step(b.y, 2.3) * step(0.5, fract(inStall * 6.0));
    vec3 facade = mix(paletteStop(0), vec3(0.3), 0.4) * 0.1;
    facade = mix(facade, incandescent(tint, 0.3) * (0.5 + 0.4 * audioSwell()), opening);
    facade = mix(facade, tint * 0.6, awning);
    return applyFog(facade, bt * 0.15, behind * 0.5);
}

vec4 festivalCruiseFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float gap = 5.0 * mix(1.0, sizeScale(), 0.6);
    float cruise = mod(travel() * 1.0, CRUISE_STRINGS * gap);
    float rock = sin(wrapPhase(phase() * 0.6, TAU));
    p = rot2(0.03 * rock) * p;
    vec3 ro = vec3(0.5 * sin(wrapPhase(phase() * 0.07, TAU)), 1.3 + 0.05 * rock, 0.0);
    vec3 rd = lookAtRay(p, ro, ro + vec3(0.0, 0.25, 6.0), 1.0);
    float flare = kick();

    float nearest;
    vec3 colour = cruiseStalls(ro, rd, cruise, gap, cruiseSky(rd, flare), nearest);
    // The water: dark and rippled, mirroring the stalls, the bursts over the town and the
    // lanterns, the ripples breaking each reflection into trembling streaks.
    float wt = voyagePlaneY(ro, rd, 0.0);
    if (wt < nearest) {
        vec3 g = ro + rd * wt;
        float ripples = voyageCells(CRUISE_STRINGS * gap, 0.6);
        float ripple = noise2Loop(vec2(g.x * 2.0, (g.z + cruise) / (CRUISE_STRINGS * gap) * ripples + wrapPhase(phase() * 0.5, ripples)), vec2(4096.0, ripples));
        vec3 mirrored = normalize(vec3(rd.x + 0.04 * (ripple - 0.5), -rd.y * (1.0 + 0.6 * (ripple - 0.5)), rd.z));
        // The water blurs the far strings' reflections into the near ones: two are enough.
        vec3 reflection = cruiseLanterns(g, mirrored, cruise, gap, flare, 2);
        // Far off, the ripples crowd too finely to mirror the stalls' stripes: there the water
        // shows only their glow, the sky's reflection with it.
        float unused;
        vec3 skyMirrored = cruiseSky(mirrored, flare);
        vec3 stalls = cruiseStalls(g, mirrored, cruise, gap, skyMirrored, unused);
        reflection += mix(stalls, mix(skyMirrored, incandescent(paletteStop(2), 0.2) * 0.25, 0.5), smoothstep(8.0, 25.0, wt));
        // More of the scene is mirrored the flatter the water is seen.
        float fresnel = 0.35 + 0.45 * pow(max(1.0 - abs(rd.y), 0.0), 4.0);
        colour = mix(paletteStop(0), paletteStop(3), 0.3) * 0.05 + reflection * fresnel * (0.6 + 0.4 * ripple);
        colour += incandescent(paletteStop(2), 0.2) * 0.1 * smoothstep(CRUISE_HALF - 2.0, CRUISE_HALF, abs(g.x)) * (0.6 + 0.4 * ripple);
    }
    colour += cruiseLanterns(ro, rd, cruise, gap, flare, CRUISE_LOOK);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Quantum Sled (242)
//
// A bobsled run down an ice chute under a night sky: the sled rides up the banked wall in each
// curve (the view rolls with it) and drops back to the trough, and the ice is alive with
// interference fringes, ripples of two waves crossing as the sources run alongside, while
// quanta wink in and out on its surface. A glowing wave-cloud hangs in the sky over the open
// chute. The beat clock speeds the run, the kick flares the fringes in colour, the treble sets
// the quanta winking, the swell brightens the sky's wave-cloud. Size scales the fringes.

const float SLED_PERIOD = 160.0;
const float SLED_RADIUS = 1.6;

float sledCentre(float z) { return 3.0 * sin(z * TAU * 2.0 / SLED_PERIOD) + 1.2 * sin(z * TAU * 5.0 / SLED_PERIOD + 1.0); }

float sledSlope(float z) {
    float w = TAU / SLED_PERIOD;
    return 3.0 * 2.0 * w * cos(z * w * 2.0) + 1.2 * 5.0 * w * cos(z * w * 5.0 + 1.0);
}

float sledCurve(float z) {
    float w = TAU / SLED_PERIOD;
    return -3.0 * 4.0 * w * w * sin(z * w * 2.0) - 1.2 * 25.0 * w * w * sin(z * w * 5.0 + 1.0);
}

vec4 quantumSledFragment(vec2 fragCoord) {
    float run = mod(travel() * 2.4, SLED_PERIOD);
    // The sled rides up the outside of each curve; the view rolls with the wall under it.
    float climb = clamp(sledCurve(run + 2.0) * 14.0, -1.1, 1.1);
    vec2 p = rot2(-climb * 0.8) * sceneCoord(fragCoord);
    float here = sledCentre(run);
    vec2 seat = vec2(sin(climb), -cos(climb)) * (SLED_RADIUS - 0.45);
    vec3 ro = vec3(here + seat.x, SLED_RADIUS + seat.y, 0.0);
    float ahead = sledCentre(run + 5.0);
    vec3 rd = lookAtRay(p, ro, vec3(ahead + seat.x * 0.6, SLED_RADIUS + seat.y * 0.7 + 0.2, 5.0), 0.95);
    float rate = length(fwidth(rd));
    float flare = kick();

    // The sky over the chute, with a glowing cloud of waves.
    vec3 colour = mix(paletteStop(0) * 0.15, paletteStop(0) * 0.03, smoothstep(0.0, 0.6, rd.y));
    float cloud = 0.5 + 0.5 * sin(rd.x * 9.0 + wrapPhase(phase() * 0.4, TAU)) * sin(rd.y * 13.0 - wrapPhase(phase() * 0.3, TAU));
    colour += palette(0.6 + 0.3 * rd.x) * cloud * smoothstep(0.05, 0.4, rd.y) * smoothstep(0.9, 0.4, rd.y) * (0.15 + 0.25 * audioSwell());
    colour += vec3(0.7) * starField(rd.xy / max(rd.z, 0.2) * 60.0, 0.9, wrapPhase(phase() * 2.0, TAU));

    // The chute: a round trough whose axis winds gently. Near any point the trough is a straight
    // tube along the axis' tangent there, whose far wall a ray meets at a root of a quadratic; the
    // wall is where that point and the tangent's own exit agree, found as Newton finds a root (a
    // few rounds settle it to well under a pixel, where a search by steps needed dozens). The lip
    // is a level line crossed exactly, so the rim against the sky is a clean curve.
    float lip = SLED_RADIUS + 0.35;
    float tLip = rd.y > 1e-4 ? (lip - ro.y) / rd.y : 1e4;
    float t = 0.0;
    for (int i = 0; i < 8; ++i) {
        float z = rd.z * t;
        float c0 = sledCentre(z + run);
        float c1 = sledSlope(z + run);
        // Across the tube at height y the wall lies R from the tangent axis: (a + b t)² + (c + d t)².
        float a = ro.x - c0 + c1 * z;
        float b = rd.x - c1 * rd.z;
        float c = ro.y - SLED_RADIUS;
        float d = rd.y;
        float qa = max(b * b + d * d, 1e-6);
        float qb = a * b + c * d;
        float qc = a * a + c * c - SLED_RADIUS * SLED_RADIUS;
        // A tangent stands for its tube only nearby: a step reaches at most a few radii further,
        // so the search cannot leap past the first wall to one where the chute has swung back.
        t = clamp((-qb + sqrt(max(qb * qb - qa * qc, 0.0))) / qa, 0.02, t + 5.0);
    }
    // A ray the rounds have not brought onto the wall runs on far down the chute: its wall, if
    // any, lies in the glow there, and whether it leaves over the lip first decides.
    vec3 settled = ro + rd * t;
    if (abs(SLED_RADIUS - length(vec2(settled.x - sledCentre(settled.z + run), settled.y - SLED_RADIUS))) > 0.02) {
        t = 60.0;
    }
    // A ray whose wall lies past the lip leaves over it if it is still inside the chute there.
    bool over = false;
    if (t > tLip) {
        vec3 l = ro + rd * tLip;
        over = SLED_RADIUS - length(vec2(l.x - sledCentre(l.z + run), l.y - SLED_RADIUS)) > 0.0;
    }
    vec3 q = ro + rd * t;
    vec2 around = vec2(q.x - sledCentre(q.z + run), q.y - SLED_RADIUS);
    float angle = atan(around.x, -around.y);
    if (!over) {
        // Fringes: the crossing ripples of two sources running beside the sled.
        float scale = 1.0 / mix(1.0, sizeScale(), 0.6);
        vec2 w = vec2(angle * SLED_RADIUS, q.z) * scale;
        float swing = sin(wrapPhase(phase() * 0.7, TAU));
        vec2 s1 = vec2(-0.9 + 0.3 * swing, 6.0) * scale;
        vec2 s2 = vec2(0.9 - 0.3 * swing, 6.0) * scale;
        float k = 9.0;
        float shift = wrapPhase(phase() * 3.0 + beatClock() * 4.0, TAU);
        float wave = cos(k * length(w - s1) - shift) + cos(k * length(w - s2) - shift);
        float blur = max(voyageBlur(rate * t / max(abs(dot(normalize(vec3(around, 0.0)), rd)), 0.25) * scale * k, TAU), smoothstep(6.0, 14.0, t));
        float fringe = mix(0.25 * wave * wave, 0.5, blur);
        vec3 ice = mix(paletteStop(3), vec3(0.75), 0.35) * (0.25 + 0.2 * (1.0 - abs(angle) / 1.8));
        ice += palette(0.3 + 0.1 * wave) * fringe * (0.3 + 1.2 * flare);
        // Quanta: points of light that wink in and out on the ice.
        vec2 grid = vec2(angle * 8.0, (q.z + run) * 3.0);
        vec2 cell = floor(grid);
        float seed = hash12(mod(cell, vec2(4096.0, SLED_PERIOD * 3.0)) + floor(wrapPhase(phase() * 4.0, 256.0)) * 0.37);
        float quantum = step(0.9 - 0.08 * audioTreble(), seed) * glowFalloff(length(fract(grid) - 0.5), 0.08) * (1.0 - blur);
        ice += incandescent(palette(seed * 2.0), 0.4) * quantum * (0.4 + 0.8 * audioTreble());
        // The lip of the chute catches the light.
        ice += paletteStop(4) * 0.4 * smoothstep(SLED_RADIUS + 0.2, SLED_RADIUS + 0.35, q.y);
        // Far down the run the chute melts into the glow of the ice ahead.
        ice = mix(ice, mix(paletteStop(3), paletteStop(0), 0.5) * 0.35, smoothstep(7.0, 20.0, t));
        colour = applyFog(ice, t * 0.3, paletteStop(0) * 0.12);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Citrus Surge (243)
//
// A rise through a tall glass of sparkling citrus soda: we climb with the fizz, streams of
// bubbles racing up past us, while wheels of lemon, lime and orange sink and tumble down
// through the light that falls from the surface far above, their segments glowing like
// stained glass around a pale pith star. The beat clock surges the climb and the fizz, the
// kick lights the slices from within in colour, the treble sets the bubbles glinting, the swell
// brightens the light from above. Size scales the slices.

const float SODA_LAYERS = 64.0;  // slices in one period of the climb
const float SODA_GAP = 2.2;      // the height between two sinking slices
const int SODA_LOOK = 5;

// Where slice `id` hangs across the glass, and how it is turned as it tumbles.
vec3 sodaCentre(float id) { return vec3((hash11(id * 3.1) - 0.5) * 3.0, 0.0, 1.8 + 2.2 * hash11(id * 7.7)); }

// `tumble` is the (cos, sin) of the tumbling angle; each slice turns with it one way or the other.
// The slice's tilt and heading come from hashes directly, without trigonometry, since every
// pixel works them out for every slice.
vec3 sodaNormal(float id, vec2 tumble) {
    float lean = 0.45 + 0.45 * hash11(id * 1.9);
    vec2 heading = normalize(hash22(vec2(id, 5.3)) - 0.5 + 1e-3);
    heading = coasterTurn(heading, hash11(id * 9.1) < 0.5 ? tumble : vec2(tumble.x, -tumble.y));
    return normalize(vec3(lean * heading.x, sqrt(1.0 - lean * lean), lean * heading.y - 0.6));
}

// A citrus wheel at polar coordinates (r 0…1, angle): rind, pith, and segments of flesh between
// pale membranes, each segment flecked with juice cells.
vec3 sodaWheel(float r, float angle, float id, float blur, float flare) {
    float segments = 9.0 + floor(hash11(id * 2.3) * 3.0);
    float sector = angle / TAU * segments;
    float membrane = mix(smoothstep(0.06, 0.0, abs(fract(sector) - 0.5) - 0.44) * step(0.12, r), 0.2, blur);
    vec3 fruit = palette(0.2 + 0.6 * hash11(id * 4.7));
    float cells = mix(noise2(vec2(sector * 3.0, r * 14.0) + id), 0.5, blur);
    vec3 flesh = fruit * fruit * (0.7 + 0.5 * cells) * (0.7 + 0.3 * r) + fruit * flare * 0.8;
    vec3 pith = mix(fruit, vec3(0.9, 0.88, 0.8), 0.75) * 0.8;
    vec3 colour = mix(flesh, pith, max(membrane, smoothstep(0.16, 0.08, r)));
    colour = mix(colour, pith, smoothstep(0.82, 0.86, r));
    return mix(colour, incandescent(fruit, 0.1) * 0.75, smoothstep(0.9, 0.94, r));
}

vec4 citrusSurgeFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float radius = 1.1 * mix(1.0, sizeScale(), 0.6);
    float climb = mod(travel() * 0.9, SODA_LAYERS * SODA_GAP);
    float tumbleAngle = wrapPhase(phase() * 0.25, TAU);
    vec2 tumble = vec2(cos(tumbleAngle), sin(tumbleAngle));
    vec3 ro = vec3(0.0);
    float look = wrapPhase(phase() * 0.05, TAU);
    vec3 rd = lookAtRay(p, ro, vec3(0.5 * sin(look), 0.8, 1.0), 1.0);
    float rate = length(fwidth(rd));
    float flare = kick();
    vec3 soda = mix(paletteStop(2), paletteStop(3), 0.3);

    // The soda: light falling from the surface above, darker below.
    float up = rd.y;
    // The soda keeps its colour: deep below, clear and saturated above, paling only towards
    // the bright surface straight overhead; the kick sends a pulse of colour through it.
    vec3 colour = mix(soda * 0.14, soda * 0.6, smoothstep(-0.4, 0.9, up));
    colour += incandescent(soda, 0.5) * 0.45 * pow(max(up, 0.0), 4.0) * (0.8 + 0.3 * audioSwell());
    colour += palette(0.6) * 0.12 * flare;
    float shafts = pow(0.5 + 0.5 * sin(rd.x * 11.0 + rd.z * 7.0 + sin(wrapPhase(phase() * 0.4, TAU))), 5.0);
    colour += incandescent(soda, 0.4) * shafts * 0.15 * smoothstep(0.0, 0.8, up);
    // The slices sinking past: the nearest one the ray meets, shaded once after the search.
    float sink = climb + wrapPhase(phase() * 0.15, SODA_LAYERS * SODA_GAP);
    float base = floor(sink / SODA_GAP);
    float hitT = 1e6;
    float hitId = 0.0;
    vec2 hitPolar = vec2(0.0);
    for (int k = -1; k < SODA_LOOK; ++k) {
        float id = mod(base + float(k), SODA_LAYERS);
        vec3 centre = sodaCentre(id) + vec3(0.0, (base + float(k)) * SODA_GAP - sink + 0.5, 0.0);
        vec3 n = sodaNormal(id, tumble);
        float facing = dot(rd, n);
        float t = dot(centre - ro, n) / (abs(facing) > 1e-4 ? facing : 1e-4);
        vec3 q = ro + rd * t - centre;
        float r = length(q) / radius;
        if (t > 0.0 && t < hitT && r < 1.0) {
            hitT = t;
            hitId = id;
            vec3 axis = normalize(cross(n, vec3(0.0, 0.0, 1.0)));
            hitPolar = vec2(r, mod(atan(dot(q, cross(n, axis)), dot(q, axis)), TAU));
        }
    }
    if (hitT < 1e5) {
        float blur = voyageBlur(rate * hitT, 0.08 * radius);
        vec3 wheel = sodaWheel(hitPolar.x, hitPolar.y, hitId, blur, flare);
        // Lit from behind by the light above, the wheel glows; seen from above it is darker.
        colour = mix(wheel * (0.75 + 0.35 * smoothstep(-0.2, 0.8, up)), colour, 1.0 - exp(-hitT * 0.025 * (1.0 + 2.0 * fogAmount())));
    }
    // Bubbles streaming up past us, faster than we climb, in layers by distance.
    for (int i = 0; i < 3; ++i) {
        float layer = 1.4 + 1.6 * float(i);
        vec3 c = ro + rd * layer;
        vec2 grid = vec2(c.x * 5.0 + c.z * 3.0, c.y * 5.0 - wrapPhase((phase() * 1.6 + beatClock() * 2.0) * (2.0 - 0.4 * float(i)), 4096.0));
        vec2 cell = floor(grid);
        float seed = hash12(mod(cell, 4096.0) + float(i) * 41.0);
        vec2 local = fract(grid) - 0.5 - (hash22(mod(cell, 4096.0) + 7.0) - 0.5) * 0.5;
        float size = 0.08 + 0.12 * fract(seed * 13.0);
        float d = length(local);
        float ring = smoothstep(size, size * 0.75, d) * smoothstep(size * 0.45, size * 0.75, d);
        float glint = smoothstep(size * 0.35, 0.0, length(local - vec2(-0.3, 0.3) * size));
        float present = step(0.7 - 0.2 * flare, seed) * step(layer, hitT);
        colour += mix(incandescent(soda, 0.5), vec3(0.9), 0.4) * present * (ring * 0.5 + glint * (0.5 + audioTreble()));
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Starlight Pursuit (244)
//
// A night chase across a salt flat so still that it mirrors the whole starry sky: the Milky Way
// arches overhead and again underfoot, far mountains stand doubled on the horizon, and ahead
// runs the quarry, a fallen star bounding over the salt and trailing light along its track,
// which the camera follows as it weaves. Near at hand the salt's crust shows its ridges. The
// beat clock bounds the quarry and surges the chase, the kick flares it in colour and throws a
// ring of light out across the salt, the swell brightens the Milky Way, the treble twinkles the
// stars. Size scales the quarry and its trail.

const float PURSUIT_PERIOD = 256.0;

// The quarry's course across the flat at distance z: the line the chase follows.
float pursuitCourse(float z) {
    float w = TAU / PURSUIT_PERIOD;
    return 3.0 * sin(z * w * 3.0) + 1.4 * sin(z * w * 7.0 + 2.0);
}

// The night sky in a direction: stars, and the Milky Way's band with its dust lanes.
// The moon, low ahead and to the left: it lights the mountains and the salt.
vec3 pursuitMoon() { return normalize(vec3(-0.5, 0.16, 1.0)); }

vec3 pursuitSky(vec3 rd) {
    // Night blue, only tinted by the palette, so no palette makes it a murky maroon.
    vec3 low = mix(mix(paletteStop(0), paletteStop(3), 0.4), vec3(0.12, 0.18, 0.4), 0.55) * 0.34;
    vec3 high = mix(paletteStop(0), vec3(0.02, 0.03, 0.09), 0.7) * 0.12;
    vec3 colour = mix(low, high, smoothstep(0.0, 0.45, abs(rd.y)));
    float toMoon = max(dot(rd, pursuitMoon()), 0.0);
    vec3 moonlight = mix(vec3(0.85, 0.9, 1.0), paletteStop(4), 0.2);
    colour += moonlight * (smoothstep(0.99982, 0.99988, toMoon) * 1.2 + pow(toMoon, 60.0) * 0.25 + pow(toMoon, 6.0) * 0.08);
    // The band rises from the horizon ahead and arches over to the left.
    vec3 band = normalize(vec3(0.8, 0.45, -0.12));
    float across = dot(rd, band);
    vec2 sky = vec2(atan(rd.x, rd.z), asin(clamp(rd.y, -1.0, 1.0)));
    float dust = fbm2Loop(sky * vec2(6.0 / PI, 4.0) + 3.0, vec2(12.0, 4096.0));
    float milky = exp(-across * across * 14.0) * (0.35 + 0.65 * smoothstep(0.35, 0.7, dust));
    colour += mix(paletteStop(2), paletteStop(4), dust) * milky * (0.45 + 0.3 * audioSwell());
    // Stars sparse enough to read as stars, not as grain; thicker in the Milky Way.
    colour += vec3(0.85) * starField(sky * vec2(90.0, 90.0), 0.95 - 0.08 * milky, wrapPhase(phase() * 2.0, TAU)) * (0.6 + 0.4 * audioTreble());
    return colour;
}

// The mountains along the horizon in a direction: their colour and cover. Faces that turn
// towards the moon (the ridge's fall along the bearing tells which way a face turns) are lit,
// gullies run down them, snow lies on the peaks, and they darken towards their feet.
vec4 pursuitRange(vec3 rd, float rate, float flare) {
    float bearing = atan(rd.x, rd.z);
    vec2 period = vec2(40.0, 64.0);
    float peaks = fbm2Loop(vec2(bearing * 20.0 / PI, 1.0), period);
    float ridge = 0.02 + 0.2 * peaks * peaks;
    float cover = smoothstep(ridge + rate, ridge - rate, rd.y) * step(0.0, rd.y);
    float height = clamp(rd.y / ridge, 0.0, 1.0);
    // The faces follow the range's broad shape (its first octave), not every crag.
    float broad = noise2Loop(vec2(bearing * 20.0 / PI, 1.0), period.x * vec2(1.0, 1.0) + vec2(0.0, 24.0));
    float turn = (noise2Loop(vec2((bearing + 0.03) * 20.0 / PI, 1.0), period.x * vec2(1.0, 1.0) + vec2(0.0, 24.0)) - broad) / 0.03;
    float lit = clamp(0.5 - 0.25 * turn * sign(pursuitMoon().x), 0.0, 1.0);
    float gully = noise2Loop(vec2(bearing * 160.0 / PI, height * 3.0), vec2(320.0, 64.0));
    gully = mix(gully, 0.5, smoothstep(0.3, 1.0, rate * 160.0 / PI));
    vec3 rock = mix(mix(paletteStop(0), paletteStop(3), 0.35), vec3(0.2, 0.24, 0.35), 0.5) * (0.08 + 0.4 * lit * (0.6 + 0.4 * gully)) * (0.35 + 0.65 * height);
    float snow = smoothstep(0.55, 0.8, height + 0.25 * gully) * step(0.2, peaks);
    vec3 mountain = mix(rock, mix(paletteStop(4), vec3(0.85), 0.5) * (0.15 + 0.5 * lit), snow);
    mountain += palette(0.6) * 0.12 * flare * height;
    return vec4(mountain, cover);
}

vec4 starlightPursuitFragment(vec2 fragCoord) {
    // The look's roll is eased to a tilt, so the ground keeps to the bottom of the picture.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    float chase = mod(travel() * 1.6, PURSUIT_PERIOD);
    float sc = mix(1.0, sizeScale(), 0.5);
    float flare = kick();
    // The camera runs the quarry's course a little behind it, looking where it goes.
    float lead = 7.0;
    // The chase rises over the flat to see the quarry's trail laid out on the mirror and sinks
    // low to skim it again; the beat clock hurries it on.
    float rise = wrapPhase(phase() * 0.1 + beatClock() * 0.05, TAU);
    vec3 ro = vec3(pursuitCourse(chase), 0.9 + 1.3 * square(sin(rise)), 0.0);
    vec3 quarry = vec3(pursuitCourse(chase + lead), 0.0, lead);
    float bound = abs(sin(wrapPhase(phase() * 2.5 + beatClock() * PI, TAU)));
    quarry.y = (0.25 + 0.5 * bound) * sc;
    vec3 rd = lookAtRay(p, ro, vec3(mix(ro.x, quarry.x, 0.7), 0.75 - 0.5 * (ro.y - 0.9), lead), 1.1);
    float rate = length(fwidth(rd));

    // The quarry's flash on the kick lights the whole night in its colour.
    vec3 colour = pursuitSky(rd) + mix(paletteStop(1), paletteStop(2), 0.5) * 0.06 * flare;
    // Far mountains on the horizon, doubled in the mirror.
    vec4 range = pursuitRange(rd, rate, flare);
    colour = mix(colour, range.rgb, range.a);
    // The salt flat: a mirror, its crust's ridges showing near at hand, the quarry's trail on it.
    float gt = voyagePlaneY(ro, rd, 0.0);
    if (gt < 1e5) {
        vec3 g = ro + rd * gt;
        float gz = g.z + chase;
        float blur = voyageBlur(rate * gt / max(-rd.y, 0.02), 0.8);
        vec3 cells = cellular2(vec2(g.x * 1.2, gz * voyageLoop(PURSUIT_PERIOD, 1.2)), vec2(4096.0, voyageCells(PURSUIT_PERIOD, 1.2)));
        // The crust: white salt in raised ridges round each polygon, lit by the moon, the
        // polygons between them a thin film of water that mirrors the sky.
        float crust = mix(smoothstep(0.08, 0.02, cells.y), 0.25, blur) * exp(-gt * 0.06);
        vec3 mirrored = vec3(rd.x, -rd.y, rd.z);
        vec4 mirroredRange = pursuitRange(mirrored, rate, flare);
        vec3 mirror = mix(pursuitSky(mirrored), mirroredRange.rgb * 0.7, mirroredRange.a) * 0.8;
        vec3 salt = mix(vec3(0.8, 0.84, 0.92), paletteStop(4), 0.15) * (0.3 + 0.25 * max(dot(normalize(vec3(0.0, 1.0, 0.0) + 0.0 * g), pursuitMoon()), 0.0));
        colour = mix(mirror + salt * 0.12, salt, crust * 0.8);
        // The trail: light left on the salt along the course behind the quarry.
        float behind = lead - g.z;
        float onCourse = abs(g.x - pursuitCourse(gz));
        float trail = smoothstep(0.12 * sc, 0.0, onCourse) * exp(-max(behind, 0.0) * 0.25) * step(0.0, behind) * step(g.z, lead);
        colour += palette(0.3 + 0.02 * behind) * trail * (0.6 + 0.8 * flare);
        // The kick's ring racing out over the salt from the quarry.
        float ringAge = fract(beatClock());
        float ring = exp(-abs(length(g.xz - quarry.xz) - ringAge * 9.0) * 4.0) * (1.0 - ringAge) * min(beatClock(), 1.0);
        colour += palette(0.6) * ring * (0.3 + 0.9 * flare);
    }
    // The quarry and its reflection: a blazing core in a wide glow.
    for (int i = 0; i < 2; ++i) {
        vec3 at = i == 0 ? quarry : vec3(quarry.x, -quarry.y, quarry.z);
        vec3 rel = at - ro;
        float tc = max(dot(rel, rd), 0.0);
        float d = length(rel - rd * tc) / max(tc, 0.5);
        float strength = i == 0 ? 1.0 : 0.6;
        colour += incandescent(paletteStop(1), 0.3) * glowFalloff(d, 0.03 * sc) * (0.6 + 1.0 * flare) * strength;
        colour += incandescent(paletteStop(2), 0.7) * glowFalloff(d, 0.006 * sc) * 1.1 * strength;
    }
    // The exposure: lifted so the night and the nebula read clearly rather than murky.
    return finish(colour * 1.35, fragCoord);
}
