// ExpansionDrive: vehicles at speed on tracks, rails, roads and water. Each scene is
// `vec4 <stem>Fragment(vec2)`, built on the helper kit of the prelude. Every scene travels: it
// moves along its course with travel(). Size scales the structures of each world.

// ---------------------------------------------------------------------------------------------
// Iridescent Raceway (201)
//
// A chase camera on a winding racetrack at dusk: the asphalt is glazed like an oil slick, so
// its colours slide through the palette as the angle and the glaze change; red-and-white kerbs
// line the bends, mown grass runs beside them and starting arches of lights span the track at
// intervals. Size scales the track and the arches. The kick flares the glaze and the arch bulbs,
// the swell thickens the glaze, the beat clock chases the bulbs, the treble glints on the track.

const float RACEWAY_PERIOD = 240.0;
const float RACEWAY_ARCH_GAP = 30.0;

float racewayCentre(float z) {
    float k = TAU / RACEWAY_PERIOD;
    return 2.8 * sin(z * k * 3.0) + 1.1 * sin(z * k * 7.0 + 1.3);
}

float racewayHalfWidth() { return 1.4 * mix(1.0, sizeScale(), 0.6); }

// The glaze: a thin film whose thickness follows the angle of view and a slow swirl over the
// track, read through the palette as interference colours.
vec3 racewayGlaze(vec2 at, float grazing, float blur) {
    float swirl = noise2Loop(vec2(at.x * 0.7, at.y * 0.35), vec2(4096.0, RACEWAY_PERIOD * 0.35));
    swirl = mix(swirl, 0.5, blur);
    float thickness = 0.9 * swirl + 1.3 * grazing + wrapPhase(phase() * 0.05, 2.0) + 0.5 * audioSwell() + 0.35 * kick();
    return palette(thickness);
}

vec4 iridescentRacewayFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float distance = mod(travel() * 3.0, RACEWAY_PERIOD);
    float width = racewayHalfWidth();
    // The ride lifts off the track over the crests and settles again, looking down the
    // course ahead, always well under the arches' crowns; the beat clock hurries it on.
    float lift = square(sin(wrapPhase(phase() * 0.1 + beatClock() * 0.05, TAU)));
    vec3 ro = vec3(racewayCentre(distance), min(1.0 + 0.2 * width + 2.2 * lift, 1.1 * width), 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(racewayCentre(distance + 8.0), 0.2 - 0.8 * lift, 8.0), 1.3);
    vec3 sun = normalize(vec3(0.4, 0.1, 1.0));
    vec3 sky = openSky(rd, sun, 0.15, 0.75);
    vec3 colour = sky;
    float flare = kick();

    // The ground plane, found for every pixel so that its derivatives are whole.
    float tGround = rd.y < -1e-3 ? -ro.y / rd.y : 1e3;
    tGround = min(tGround, 1e3);
    vec3 hit = ro + rd * tGround;
    float z = hit.z + distance;
    float u = hit.x - racewayCentre(z);
    float au = abs(u);
    float blur = FOOTPRINT_BLUR(tGround, rd.y, 0.5);
    if (rd.y < -1e-3) {
        float grazing = 1.0 - abs(rd.y);
        vec3 ground;
        if (au < width) {
            // Glazed asphalt: the film colour over dark tar, the sky mirrored at a grazing angle.
            vec3 glaze = racewayGlaze(vec2(u, z), grazing, blur);
            float fresnel = pow(grazing, 5.0);
            ground = vec3(0.025) + glaze * (0.22 + 0.35 * fresnel + 0.4 * flare);
            ground += openSky(reflect(rd, vec3(0.0, 1.0, 0.0)), sun, 0.15, 0.75) * fresnel * 0.5;
            float dash = step(0.55, fract(z * 0.25)) * smoothstep(0.06, 0.03, au);
            ground = mix(ground, vec3(0.55, 0.55, 0.5), mix(dash, 0.1 * smoothstep(0.2, 0.0, au), blur) * 0.8);
            // Glints in the glaze with the treble.
            vec2 cell = floor(vec2(u * 6.0, z * 6.0));
            float glint = step(0.97, hash12(mod(cell, 4096.0) + floor(wrapPhase(phase() * 6.0, 256.0))));
            ground += palette(hash12(cell) * 2.0) * glint * audioTreble() * (1.0 - blur) * 1.5;
        } else if (au < width + 0.3 * width) {
            // Kerbs: red and white blocks along the bends.
            float block = step(0.5, fract(z * 0.8));
            vec3 red = mix(paletteStop(1), vec3(0.8, 0.1, 0.1), 0.5) * 0.7;
            vec3 white = vec3(0.6, 0.58, 0.55);
            ground = mix(mix(red, white, block), mix(red, white, 0.5), blur);
        } else {
            // Mown grass in stripes of two shades, darker away from the track.
            float stripe = mix(step(0.5, fract(z * 0.125)), 0.5, blur);
            vec3 grass = mix(palette(1.6), paletteStop(3), 0.4) * (0.12 + 0.06 * stripe);
            ground = grass * (0.6 + 0.4 * exp(-(au - width) * 0.15));
        }
        colour = applyFog(ground, tGround * 0.35, palette(0.15) * 0.5 + 0.06);
    }

    // Starting arches: a ring of lit bulbs across the track every RACEWAY_ARCH_GAP. The nearest
    // of the next three that the ray passes through is found first, and only it is shaded.
    float next = (floor(distance / RACEWAY_ARCH_GAP) + 1.0) * RACEWAY_ARCH_GAP;
    float radius = width * 1.6;
    float thickness = 0.1 * width;
    float tArch = 1e4;
    float archZ = 0.0;
    vec2 q = vec2(0.0);
    for (int i = 2; i >= 0; --i) {
        float z = next + float(i) * RACEWAY_ARCH_GAP;
        float ti = rd.z > 1e-3 ? (z - distance) / rd.z : 1e4;
        vec3 at = ro + rd * ti;
        vec2 qi = vec2(at.x - racewayCentre(mod(z, RACEWAY_PERIOD)), at.y);
        bool through = ti < tGround && qi.y > 0.0 && abs(length(qi) - radius) < thickness * 1.8;
        tArch = through ? ti : tArch;
        archZ = through ? z : archZ;
        q = through ? qi : q;
    }
    if (tArch < 1e4) {
        float ring = abs(length(q) - radius);
        float angle = atan(q.y, q.x);
        float shade = 1.0 - ring / thickness;
        vec3 steel = racewayGlaze(vec2(angle * 3.0, archZ), 0.5 + 0.5 * q.x / radius, 0.0) * (0.35 + 0.5 * shade);
        float chase = wrapPhase(phase() * 0.7 + beatClock() * 1.5, 64.0);
        float bulb = smoothstep(0.35, 0.0, length(vec2(fract(angle * 5.0 - chase) - 0.5, ring / thickness * 0.6)));
        vec3 lit = palette(floor(angle * 5.0 - chase) * 0.37) * bulb * (0.6 + 1.4 * flare);
        vec3 arch = mix(steel, lit + steel * 0.3, bulb) * step(ring, thickness);
        arch += lit * 0.3 * glowFalloff(ring - thickness, 0.05);
        colour = applyFog(arch + colour * (1.0 - step(ring, thickness)), tArch * 0.35, palette(0.15) * 0.5 + 0.06);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Cobalt Catapult (202)
//
// A magnetic launch rail runs over dark ground into the night, through a line of cobalt coil
// rings on pylons; the camera chases the launched sled from above and beside the rail, swinging
// from one side to the other. A charge races through the rings ahead like a catapult firing, and
// the rail glows where it passes. Size scales the rings and the rail. The kick fires the rings,
// the beat clock fires the charge, the swell lifts the glow of the rail, the treble lights the
// coil windings.

const float CATAPULT_PERIOD = 240.0;
const float CATAPULT_GAP = 6.0;
const float CATAPULT_GROUND = -2.2;

float catapultRailHeight(float z) { return 0.9 * sin(z * (TAU * 4.0 / CATAPULT_PERIOD)); }

float catapultRingRadius() { return 1.0 * mix(1.0, sizeScale(), 0.7); }

// The charge racing through the rings: 1 at its front, fading behind it.
float catapultCharge(float z) {
    float front = wrapPhase(phase() * 0.35 + beatClock() * 0.6, 1.0);
    float behind = fract(front - z / 60.0);
    return exp(-behind * 9.0);
}

// The sled riding the rail ahead of the camera, `distance` being the camera's place along it:
// its middle, hovering just over the rail. The kick flings it a little further ahead.
vec3 catapultSledAt(float distance) {
    float z = distance + 3.4 + 0.9 * kick();
    return vec3(0.0, catapultRailHeight(z) + 0.2 * catapultRingRadius(), z);
}

// The sled: a low wedge of a hull, tapering to its nose ahead, with a fin on its back.
float catapultSled(vec3 q, vec3 sled) {
    float radius = catapultRingRadius();
    vec3 s = (q - sled) / radius;
    // Far off, the sphere round it will do (the march passes it in a step or two).
    float bound = length(s) - 0.7;
    if (bound > 0.2) {
        return bound * radius;
    }
    float taper = clamp(0.5 + 0.5 * s.z / 0.6, 0.0, 1.0);
    vec3 hull = vec3(0.24 * (1.0 - 0.55 * taper), 0.09 * (1.0 - 0.5 * taper), 0.6);
    float body = sdBox(s, hull - 0.04) - 0.04;
    float fin = sdBox(s - vec3(0.0, 0.12, -0.35), vec3(0.015, 0.07, 0.16));
    return min(body, fin) * radius * 0.8;
}

float catapultField(vec3 q, vec3 sled) {
    float radius = catapultRingRadius();
    float rail = catapultRailHeight(q.z);
    vec2 cross = vec2(q.x, q.y - rail);
    float railD = (length(max(abs(cross) - vec2(0.12, 0.06) * radius, 0.0)) - 0.02) * 0.8;
    float cell = floor(q.z / CATAPULT_GAP + 0.5);
    float dz = q.z - cell * CATAPULT_GAP;
    vec2 around = vec2(q.x, q.y - catapultRailHeight(cell * CATAPULT_GAP));
    float ring = length(vec2(length(around) - radius, dz)) - 0.13 * radius;
    float pylon = sdBox(vec3(q.x, q.y - 0.5 * (CATAPULT_GROUND + catapultRailHeight(cell * CATAPULT_GAP) - radius), dz),
                        vec3(0.06 * radius, 0.5 * (catapultRailHeight(cell * CATAPULT_GAP) - radius - CATAPULT_GROUND), 0.06 * radius));
    return min(min(min(railD, ring), pylon), catapultSled(q, sled));
}

vec4 cobaltCatapultFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float distance = mod(travel() * 2.5, CATAPULT_PERIOD);
    float radius = catapultRingRadius();
    float swing = sin(wrapPhase(phase() * 0.12, TAU));
    vec3 ro = vec3(2.6 * swing * radius + 0.8, catapultRailHeight(distance) + 1.8 * radius + 0.6, 0.0);
    vec3 target = vec3(0.0, catapultRailHeight(distance + 7.0), 7.0);
    vec3 rd = lookAtRay(p, ro, target, 1.25);
    float flare = kick();

    // Night sky: cobalt from the palette, lighter at the horizon, with stars.
    vec3 sky = mix(palette(0.35) * 0.45 + 0.06, paletteStop(0) * 0.08, smoothstep(-0.1, 0.6, rd.y));
    vec2 starGrid = rd.xy / max(rd.z + 1.2, 0.2) * 60.0;
    sky += vec3(0.8) * starField(starGrid, 0.9, wrapPhase(phase() * 2.0, TAU)) * smoothstep(0.0, 0.3, rd.y);
    vec3 colour = sky;

    float tGround = rd.y < -1e-3 ? (CATAPULT_GROUND - ro.y) / rd.y : 1e3;
    float far = min(tGround, 60.0);
    // Rail, rings, pylons and sled all stand within a slab either side of the rail: a ray is
    // marched only where it crosses that slab.
    float slab = 1.3 * radius + 0.1;
    float toSlab = abs(rd.x) > 1e-4 ? (-sign(rd.x) * slab - ro.x) / rd.x : (abs(ro.x) < slab ? 0.0 : 1e3);
    float fromSlab = abs(rd.x) > 1e-4 ? (sign(rd.x) * slab - ro.x) / rd.x : (abs(ro.x) < slab ? 1e3 : -1.0);
    far = min(far, fromSlab);
    float t = max(toSlab, 0.0);
    bool hit = false;
    float glow = 0.0;
    vec3 local = vec3(0.0, 0.0, distance);
    vec3 sled = catapultSledAt(distance);
    for (int i = 0; i < 48 && t <= far; ++i) {
        vec3 q = ro + rd * t + local;
        float d = catapultField(q, sled);
        glow += catapultCharge(q.z) * 0.02 / (1.0 + d * d * 40.0);
        if (d < 0.0015 * t + 0.001) {
            hit = true;
            break;
        }
        t += d;
        if (t > far) {
            break;
        }
    }
    vec3 light = normalize(vec3(-0.4, 0.8, 0.3));
    if (hit) {
        vec3 q = ro + rd * t + local;
        const float e = 0.004;
        float d0 = catapultField(q, sled);
        vec3 n = normalize(vec3(catapultField(q + vec3(e, 0.0, 0.0), sled), catapultField(q + vec3(0.0, e, 0.0), sled),
                                catapultField(q + vec3(0.0, 0.0, e), sled)) - d0);
        float cell = floor(q.z / CATAPULT_GAP + 0.5);
        vec2 around = vec2(q.x, q.y - catapultRailHeight(cell * CATAPULT_GAP));
        float onRing = smoothstep(0.3 * radius, 0.2 * radius, abs(length(around) - radius));
        float charge = catapultCharge(cell * CATAPULT_GAP);
        vec3 metal = mix(paletteStop(4), paletteStop(2), 0.3) * 0.2;
        float diffuse = max(dot(n, light), 0.0);
        float specular = pow(max(dot(reflect(rd, n), light), 0.0), 32.0);
        vec3 surface = metal * (0.3 + diffuse) + vec3(0.5) * specular * 0.4;
        // The coils burn cobalt with the charge and the kick; the windings with the treble.
        // Windings: grooves round the ring's tube, shaded in rather than modelled.
        float winding = 0.5 + 0.5 * sin(atan(around.y, around.x) * 40.0);
        surface *= 0.6 + 0.4 * mix(1.0, winding, onRing);
        vec3 cobalt = palette(0.4 + 0.15 * sin(mod(cell, CATAPULT_PERIOD / CATAPULT_GAP) * 0.7));
        surface += cobalt * onRing * (0.4 + 1.6 * charge + 0.9 * flare) * (0.7 + 0.3 * winding * (0.5 + audioTreble()));
        // The rail: lit where the charge passes.
        float onRail = 1.0 - onRing;
        surface += palette(0.6) * onRail * step(abs(q.x), 0.2 * radius) * (0.15 + 0.3 * audioSwell() + catapultCharge(q.z));
        if (catapultSled(q, sled) < 0.01 * radius) {
            // The sled: a lacquered hull in the rail's colour with a cobalt stripe down its
            // back, its magnets glowing on the rail beneath and its tail burning on the kick.
            vec3 s = (q - sled) / radius;
            vec3 hull = mix(palette(0.6), vec3(0.85), 0.25) * 0.45;
            float stripe = smoothstep(0.05, 0.03, abs(s.x)) * step(0.0, n.y);
            vec3 skin = mix(hull, palette(0.4) * 1.2, stripe);
            float gloss = pow(max(dot(reflect(rd, n), light), 0.0), 48.0);
            surface = skin * (0.25 + 0.9 * diffuse) + vec3(0.9) * gloss * 0.8;
            float tail = smoothstep(-0.45, -0.6, s.z);
            float under = smoothstep(0.0, -0.06, s.y);
            surface += incandescent(palette(0.45), 0.1) * (tail * (0.5 + 0.8 * flare) + under * (0.3 + 0.5 * audioSwell()));
        }
        colour = applyFog(surface, t * 0.3, palette(0.35) * 0.35);
    } else if (tGround < 1e3) {
        // The ground: dark plates with glowing seams and the rings' light thrown on them.
        vec3 g = ro + rd * tGround + local;
        float blur = FOOTPRINT_BLUR(tGround, rd.y, 1.5);
        vec2 seam = abs(fract(g.xz / 3.0) - 0.5);
        float line = mix(smoothstep(0.47, 0.5, max(seam.x, seam.y)), 0.1, blur);
        float cell = floor(g.z / CATAPULT_GAP + 0.5);
        float pool = exp(-abs(g.x) * 0.5) * (0.2 + catapultCharge(cell * CATAPULT_GAP) + 0.6 * flare);
        vec3 ground = paletteStop(0) * 0.1 + palette(0.3) * 0.08 + palette(0.4) * (line * 0.3 + pool * 0.3);
        // The rings mirrored faintly in the polished plates.
        ground += palette(0.45) * 0.1 * (1.0 - blur) * smoothstep(0.6, 1.0, noise2Loop(g.xz * vec2(0.5, 0.5), vec2(4096.0, CATAPULT_PERIOD * 0.5)));
        colour = applyFog(ground, tGround * 0.3, palette(0.35) * 0.35);
    }
    colour += palette(0.45) * glow * (1.5 + 1.5 * flare);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Tangerine Rocket (203)
//
// A chase camera follows an orange rocket climbing into a sunset sky: finned, with a porthole
// and a striped nose, it trails a long flickering flame, while decks of cloud fall away below
// and wisps stream past. Size scales the rocket. The kick blasts the flame, the swell lengthens
// it, the beat clock shakes the rocket, the treble sparks the exhaust.

const float ROCKET_PERIOD = 96.0;

float rocketScale() { return 0.5 * mix(1.0, sizeScale(), 0.5); }

// The rocket in its own frame: axis +y, nose up.
float rocketField(vec3 q) {
    float s = rocketScale();
    q /= s;
    float body = sdCappedCylinder(q, 0.22, 0.7);
    vec3 nq = q - vec3(0.0, 0.7, 0.0);
    float nose = (length(vec3(nq.x, nq.y * 0.42, nq.z)) - 0.22) * 0.42;
    nose = max(nose, -nq.y);
    float rocket = min(body, nose);
    // Three fins, swept back at the tail.
    float a = atan(q.z, q.x);
    float sector = TAU / 3.0;
    float la = mod(a + 0.5 * sector, sector) - 0.5 * sector;
    vec2 fq = vec2(cos(la), sin(la)) * length(q.xz);
    vec3 f = vec3(fq.x - 0.36, q.y + 0.55 - 0.25 * (fq.x - 0.22), fq.y);
    float fin = sdBox(f, vec3(0.16, 0.2, 0.018));
    rocket = min(rocket, fin);
    float nozzle = sdCappedCylinder(q + vec3(0.0, 0.78, 0.0), 0.15 - 0.4 * (q.y + 0.78) * 0.0, 0.09);
    return min(rocket, nozzle) * s;
}

vec4 tangerineRocketFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float s = rocketScale();
    float climb = mod(travel() * 2.0, ROCKET_PERIOD);
    // The rocket sways and shakes on the beat; it always stays near the middle of the frame.
    float sway = wrapPhase(t * 0.4, TAU);
    float shake = 0.02 * sin(wrapPhase(beatClock() * 20.0, TAU)) * kick();
    vec3 centre = vec3(0.25 * sin(sway) * s, 0.12 * sin(sway * 2.0) * s, 0.0) + shake;
    float pitch = 0.55 + 0.08 * cos(sway);
    float roll = 0.25 * sin(sway);
    // The rocket's axis: pitched up from the camera's forward.
    vec3 axis = normalize(vec3(0.15 * sin(sway), sin(pitch), cos(pitch)));
    // The chase camera swings round behind the rocket from one side to the other and rises
    // over it and sinks below, so the sunset sky and the cloud decks wheel behind it; the beat
    // clock hurries the swing.
    float chase = wrapPhase(t * 0.1 + beatClock() * 0.05, TAU);
    float orbit = 0.75 * sin(chase);
    float over = 0.7 + 0.9 * sin(2.0 * chase + 0.5);
    vec3 ro = vec3(4.6 * sin(orbit), over, -4.6 * cos(orbit)) * s;
    vec3 rd = lookAtRay(p, ro, vec3(0.0, 0.15 * s, 0.0), 1.2);

    // Sky: tangerine at the horizon, deep above; the sun low ahead.
    vec3 sun = normalize(vec3(-0.5, 0.06, 1.0));
    // A little below the open sky's usual light: the rocket and its flame stand out from it.
    vec3 sky = openSky(rd, sun, 0.3, 0.85) * 0.8;
    // Above the glow of the horizon the air thins to the deep blue of space, where the first
    // stars show: the climb leaves the haze behind it overhead.
    float thin = smoothstep(0.02, 0.55, rd.y);
    sky = mix(sky, mix(paletteStop(0), vec3(0.01, 0.02, 0.08), 0.85) * 0.5, thin);
    sky += vec3(0.8) * starField(rd.xz / max(rd.y, 0.2) * 30.0, 0.93, wrapPhase(t * 2.0, TAU)) * smoothstep(0.25, 0.6, rd.y);
    // The blast on the kick lights the air round the rocket in the flame's colour, most of all
    // low in the sky below it, where its exhaust billows.
    vec3 blast = mix(incandescent(paletteStop(2), 0.3), palette(0.1), 0.4);
    sky += blast * kick() * (0.07 + 0.2 * smoothstep(0.3, -0.5, rd.y)) + palette(0.9) * 0.08 * audioSwell();
    vec3 colour = sky;
    // Far below, between the decks, the land lies in dusk shadow, hazed towards the horizon.
    if (rd.y < 0.0) {
        vec3 land = mix(paletteStop(0) * 0.2, vec3(0.03, 0.05, 0.1), 0.5);
        colour = mix(land, sky, exp(rd.y * 6.0));
    }
    // Decks of cloud below, falling away as the rocket climbs; each deck streams back.
    for (int i = 0; i < 2; ++i) {
        float fi = float(i);
        // Each deck sinks from just below the rocket to far below, fading in and out, so the
        // decks take turns without a jump.
        float cycle = fract(climb / ROCKET_PERIOD + 0.5 * fi);
        float deckY = -2.5 - cycle * 14.0;
        float presence = smoothstep(0.0, 0.15, cycle) * smoothstep(1.0, 0.75, cycle);
        if (rd.y < -1e-3) {
            float tc = (deckY - ro.y) / rd.y;
            vec3 c = ro + rd * tc;
            vec2 uv = c.xz * 0.12 + vec2(fi * 7.0, climb * (64.0 / ROCKET_PERIOD));
            float cloud = fbm2Loop(uv, vec2(64.0));
            float cover = smoothstep(0.35, 0.75, cloud);
            // Cloud tops white in the low sun, tinted by it; their hollows in blue shade.
            vec3 lit = mix(mix(palette(0.25), vec3(0.45, 0.5, 0.65), 0.5) * 0.6, incandescent(mix(paletteStop(2), vec3(1.0, 0.9, 0.8), 0.4), 0.5), smoothstep(0.45, 0.9, cloud));
            // The flame's flash on the kick lights the cloud tops beneath the rocket.
            lit += blast * kick() * 0.35 * exp(-length(c.xz) * 0.08);
            float fade = exp(-tc * 0.02 * (0.5 + fogAmount()));
            colour = mix(colour, lit, cover * fade * presence);
        }
    }
    // Wisps streaming past at the sides.
    vec2 wisp = vec2(p.x * 2.0, p.y * 0.6 - climb * (64.0 / ROCKET_PERIOD));
    float w = fbm2Loop(wisp * vec2(1.0, 2.0), vec2(64.0, 64.0)) * smoothstep(0.15, 0.7, abs(p.x));
    colour = mix(colour, palette(0.2) * 0.8 + 0.1, smoothstep(0.6, 0.85, w) * 0.25);

    // The flame: a glowing cone behind the nozzle, flickering; it flares on the kick.
    vec3 tail = centre - axis * 0.78 * s;
    float length_ = (1.6 + 0.8 * audioSwell() + 0.8 * kick()) * s;
    vec2 flameHit = rayToSegment(ro, rd, tail, tail - axis * length_).xy;
    float flicker = 0.8 + 0.2 * noise2Loop(vec2(flameHit.y * 8.0 - wrapPhase(t * 14.0, 256.0), 0.0), vec2(256.0, 4096.0));
    float width = (0.14 + 0.16 * flameHit.y) * s * flicker;
    float flame = glowFalloff(flameHit.x, width) * (1.0 - flameHit.y * 0.7);
    vec3 flameColour = mix(incandescent(paletteStop(2), 0.55), palette(0.3), flameHit.y);
    colour += flameColour * flame * (0.9 + 1.2 * kick());
    // Sparks in the exhaust with the treble.
    // (Each spark a round point in its cell of the exhaust, not the whole square cell.)
    vec2 sparkAt = vec2(flameHit.y * 20.0 - wrapPhase(t * 30.0, 512.0), flameHit.x / s * 30.0);
    float sparks = step(0.93, hash12(floor(sparkAt))) * smoothstep(0.4, 0.15, length(fract(sparkAt) - 0.5));
    colour += palette(0.1) * sparks * audioTreble() * smoothstep(3.0 * width, 0.0, flameHit.x);

    // The rocket: marched only where its bounding sphere lies.
    vec3 oc = ro - centre;
    float b = dot(oc, rd);
    float c = dot(oc, oc) - 1.1 * 1.1 * s * s;
    float disc = b * b - c;
    if (disc > 0.0) {
        float tr = max(-b - sqrt(disc), 0.0);
        float tEnd = -b + sqrt(disc);
        // The rocket's frame: axis to +y, rolled about it.
        vec3 fwd = axis;
        vec3 side = normalize(cross(vec3(0.0, 1.0, 0.0), fwd));
        side = cos(roll) * side + sin(roll) * cross(fwd, side);
        vec3 upv = cross(side, fwd);
        mat3 toLocal = transpose(mat3(side, fwd, upv));
        bool hit = false;
        for (int i = 0; i < 48; ++i) {
            float d = rocketField(toLocal * (ro + rd * tr - centre));
            if (d < 0.0008) {
                hit = true;
                break;
            }
            tr += d;
            if (tr > tEnd) {
                break;
            }
        }
        if (hit) {
            vec3 q = toLocal * (ro + rd * tr - centre);
            const float e = 0.002;
            float d0 = rocketField(q);
            vec3 nl = normalize(vec3(rocketField(q + vec3(e, 0.0, 0.0)), rocketField(q + vec3(0.0, e, 0.0)),
                                     rocketField(q + vec3(0.0, 0.0, e))) - d0);
            vec3 n = transpose(toLocal) * nl;
            vec3 ql = q / s;
            vec3 paint = mix(paletteStop(2), vec3(1.0, 0.5, 0.1), 0.35);
            // A pale nose band and fins, a porthole with the sky in it.
            float band = step(0.55, ql.y) * step(ql.y, 0.7);
            float fin = step(0.235, length(ql.xz));
            paint = mix(paint, paletteStop(3) * 0.9 + 0.1, max(band, fin * 0.8));
            float porthole = smoothstep(0.09, 0.07, length(vec2(atan(ql.z, ql.x) + 1.57, (ql.y - 0.25) * 4.0) * vec2(1.0, 0.25)));
            float diffuse = max(dot(n, sun), 0.0);
            float specular = pow(max(dot(reflect(rd, n), sun), 0.0), 40.0);
            float rim = pow(1.0 - clamp(dot(-rd, n), 0.0, 1.0), 3.0);
            vec3 body = paint * (0.25 + 0.9 * diffuse) + sky * rim * 0.5 + vec3(1.0, 0.85, 0.7) * specular * 0.6;
            body = mix(body, openSky(reflect(rd, n), sun, 0.3, 0.85) * 1.2, porthole);
            // The flame lights the tail.
            body += flameColour * smoothstep(-0.3, -0.8, ql.y) * (0.4 + 0.6 * kick());
            colour = body;
        }
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Prismatic Overdrive (204)
//
// Overdrive along the crest of an endless glass prism laid over a dark sea: the road runs on
// the ridge, the prism's two faces fall away on either side like a glass roof, banded with the
// spectrum of the light ahead as it passes through them, and beyond its feet the split light
// lies on the water in two rainbow fans that widen outwards. Size scales the prism. The kick
// flares the spectrum, the beat clock surges the speed, the swell widens the fans, the treble
// lights the speed streaks in the glass.

const float PRISM_PERIOD = 240.0;
const float PRISM_SLOPE = 0.75;  // fall of the faces per unit across

float prismHeight() { return 2.2 * mix(1.0, sizeScale(), 0.7); }

vec4 prismaticOverdriveFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float distance = mod(travel() * 5.0, PRISM_PERIOD);
    float H = prismHeight();
    // The car weaves across the ridge road, banking into each swerve.
    float weave = wrapPhase(t * 0.45, TAU);
    float sway = 0.22 * sin(weave);
    // Now and then the car crests a rise and the view opens over the ridges before it dips
    // back; the beat clock hurries the crests on.
    float crest = square(sin(wrapPhase(t * 0.2 + beatClock() * 0.06, TAU)));
    // The driver's gaze also turns from the road ahead out across one face of the prism to the
    // fans on the water and back, to one side and later to the other.
    float glance = sin(wrapPhase(t * 0.16 + beatClock() * 0.04, TAU));
    vec3 ro = vec3(sway, 0.9 + 1.6 * crest, 0.0);
    vec3 rd = lookAtRay(rot2(0.09 * cos(weave) - 0.12 * glance) * p, ro, vec3(0.3 * sway + 7.0 * glance, -0.6 - 0.5 * crest - 0.8 * abs(glance), 10.0 - 3.0 * abs(glance)), 1.1);
    float flare = kick();
    float speed = wrapPhase(t * 0.6 + beatClock() * 0.8, 64.0);

    // The sky: dark, with the light of the horizon ahead and its glow.
    // The night sky over the sea: deep overhead, the horizon ahead glowing with the light that
    // the prism splits, stars above; on the kick the glow flares in the spectrum's colours.
    // Night blue whatever the palette, only tinted by it, so no palette turns it a flat olive.
    vec3 sky = mix(mix(palette(0.5), vec3(0.15, 0.2, 0.45), 0.6) * 0.2 + 0.01, mix(paletteStop(0), vec3(0.02, 0.03, 0.1), 0.7) * 0.1, smoothstep(-0.05, 0.3, rd.y));
    float toward = max(rd.z, 0.0);
    sky += incandescent(palette(0.9), 0.3) * (pow(toward, 300.0) * 1.0 + pow(toward, 10.0) * 0.25);
    sky += palette(0.2 + 0.5 * rd.x) * exp(-abs(rd.y) * 14.0) * (0.08 + 0.25 * flare);
    sky += vec3(0.8) * starField(vec2(atan(rd.x, rd.z), rd.y) * 110.0, 0.92, wrapPhase(t * 2.0, TAU)) * smoothstep(0.03, 0.15, rd.y);
    vec3 colour = sky;
    if (rd.y >= -1e-4) {
        return finish(colour, fragCoord);
    }
    // The roof: y = -PRISM_SLOPE |x| down to the sea at y = -H, on the side the ray turns to.
    float side = rd.x < 0.0 ? -1.0 : 1.0;
    float denom = rd.y + PRISM_SLOPE * side * rd.x;
    float tRoof = denom < -1e-5 ? -(ro.y + PRISM_SLOPE * side * ro.x) / denom : 1e4;
    vec3 hit = ro + rd * tRoof;
    // A ray that starts over the other face may cross the ridge first.
    if (hit.x * side < 0.0) {
        float other = rd.y - PRISM_SLOPE * side * rd.x;
        tRoof = other < -1e-5 ? -(ro.y - PRISM_SLOPE * side * ro.x) / other : 1e4;
        hit = ro + rd * tRoof;
        side = -side;
    }
    float tSea = (-H - ro.y) / rd.y;
    bool onRoof = tRoof < tSea && hit.y > -H;
    if (onRoof) {
        float z = hit.z + distance;
        float across = abs(hit.x);
        float blur = FOOTPRINT_BLUR(tRoof, rd.y, 0.3);
        // The road on the ridge: dark glass with dashed lanes and edge lights.
        float road = 0.45;
        if (across < road) {
            vec3 deck = vec3(0.02) + sky * 0.2 * pow(max(1.0 - abs(rd.y), 0.0), 3.0);
            float dash = mix(step(0.5, fract(z * 0.25)) * smoothstep(0.02, 0.01, abs(hit.x)), 0.05, blur);
            float edge = glowFalloff(road - across, 0.02);
            deck += vec3(0.5) * dash + palette(0.2) * edge * (0.6 + 0.8 * flare);
            colour = applyFog(deck, tRoof * 0.3, sky);
        } else {
            // A face of the prism: the spectrum runs down it, deeper in the glass further
            // down; streaks race along it; the sky glances off it.
            float depth = (across - road) / (H / PRISM_SLOPE);
            float band = depth * 1.6 + 0.15 * sin(z * (TAU * 6.0 / PRISM_PERIOD) + side);
            // The light splits into distinct strips of colour, each a facet of the glass with a
            // fine dark seam between it and the next; where they crowd they blend.
            float strips = band * 6.0;
            float seamBlur = clamp(fwidth(strips) * 1.5, 0.0, 1.0);
            float seam = mix(smoothstep(0.0, 0.08 + seamBlur, fract(strips)) * smoothstep(1.0, 0.92 - seamBlur, fract(strips)), 0.85, seamBlur);
            vec3 spectrum = palette(mix(floor(strips) + 0.5, strips, seamBlur) / 6.0) * (0.45 + 0.9 * flare) * (0.35 + 0.65 * seam);
            vec3 n = normalize(vec3(side * PRISM_SLOPE, 1.0, 0.0));
            float fresnel = 0.08 + 0.9 * pow(1.0 - clamp(dot(-rd, n), 0.0, 1.0), 4.0);
            vec3 glass = spectrum * (0.4 + 0.6 * smoothstep(0.0, 0.3, depth)) + openSky(reflect(rd, n), normalize(vec3(0.0, 0.05, 1.0)), 0.5, 0.8) * fresnel * 0.5;
            float lane = floor(depth * 12.0);
            float streakZ = fract(z * 0.04 + hash11(lane + side * 20.0) - speed);
            float streak = smoothstep(0.0, 0.6, streakZ) * step(streakZ, 0.7) * smoothstep(0.4, 0.2, abs(fract(depth * 12.0) - 0.5));
            glass += palette(band + 0.5) * mix(streak, 0.05, blur) * (0.15 + 0.8 * audioTreble());
            // Glass ribs every so often along the prism, catching the light.
            float rib = mix(smoothstep(0.08, 0.0, abs(fract(z / 6.0) - 0.5) * 6.0), 0.02, blur);
            glass += incandescent(palette(band), 0.4) * rib * 0.5;
            colour = applyFog(glass, tRoof * 0.3, sky);
        }
    } else {
        // The sea beyond the prism's feet: dark water with the split light lying on it in a
        // fan of colour that widens away from the prism.
        vec3 at = ro + rd * tSea;
        float z = at.z + distance;
        float foot = H / PRISM_SLOPE;
        float out_ = abs(at.x) - foot;
        float blur = FOOTPRINT_BLUR(tSea, rd.y, 0.4);
        float spread = (6.0 + 4.0 * audioSwell()) * (0.5 + 0.5 * H);
        float f = out_ / spread;
        // Wave crests run across our way, so the light lies on them in long broken lines.
        float ripple = mix(noise2Loop(vec2(at.x * 0.6, z * 2.0), vec2(4096.0, PRISM_PERIOD * 2.0)), 0.5, blur);
        float fan = smoothstep(0.0, 0.05, f) * smoothstep(1.0, 0.8, f);
        vec3 sea = paletteStop(0) * 0.05 + sky * 0.25 * pow(max(1.0 - abs(rd.y), 0.0), 3.0);
        // The light on the horizon ahead lays a glittering path over the swell towards us, and
        // the far water mirrors the sky's glow more the flatter we see it.
        vec3 mirrored = normalize(vec3(rd.x + 0.08 * (ripple - 0.5), -rd.y, rd.z));
        float path = pow(max(mirrored.z, 0.0), 60.0) * (0.4 + 0.6 * smoothstep(0.45, 0.75, ripple));
        sea += incandescent(palette(0.9), 0.3) * path * (0.5 + 0.4 * flare);
        sea += mix(palette(0.5), vec3(0.15, 0.2, 0.45), 0.6) * 0.12 * pow(max(1.0 - abs(rd.y), 0.0), 24.0);
        // The swell catches the glow of the horizon in broken lines.
        sea += palette(0.2 + 0.3 * ripple) * smoothstep(0.62, 0.8, ripple) * 0.07 * (1.0 - blur);
        // The fan lies smooth on the water, its colours banded outwards, the swell only
        // rippling its brightness a little.
        sea += palette(f * 1.8) * fan * (0.42 + 0.16 * ripple) * (0.6 + 1.0 * flare) * exp(-out_ * 0.04);
        // Where the light leaves the prism's foot it burns along the waterline.
        sea += incandescent(palette(0.9), 0.3) * glowFalloff(max(out_, 0.0), 0.06 + 0.02 * tSea) * 0.5;
        // The far water fades into the glow of the horizon above it, not into black.
        colour = applyFog(sea, tSea * 0.12, sky);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Scarlet Slipstream (205)
//
// Drafting a scarlet race car down a highway at dusk: the camera sits low in its wake, and the
// air flowing round the car is drawn as lines of smoke that part at its nose, hug its flanks and
// curl into eddies behind its wing, streaming back past the camera. Size scales the car and its
// wake. The kick flares the tail lights and the smoke, the beat clock speeds the flow, the swell
// stirs the wake, the treble lights the smoke's edges.

const float SLIP_PERIOD = 240.0;

float slipScale() { return mix(1.0, sizeScale(), 0.5); }

// The car in its own frame: nose towards +z, wheels on y = 0.
float slipCarField(vec3 q) {
    float s = slipScale();
    q /= s;
    // A low wedge: a rounded box whose top falls towards the nose.
    float wedge = sdBox(q - vec3(0.0, 0.28, 0.0), vec3(0.72, 0.16 + 0.05 * clamp(-q.z, -1.0, 1.0), 1.7)) - 0.1;
    float cockpit = length((q - vec3(0.0, 0.5, -0.2)) / vec3(0.35, 0.2, 0.6)) - 1.0;
    cockpit *= 0.2;
    float wing = sdBox(q - vec3(0.0, 0.72, -1.65), vec3(0.85, 0.03, 0.18));
    float strut = sdBox(vec3(abs(q.x) - 0.4, q.y - 0.55, q.z + 1.6), vec3(0.03, 0.17, 0.05));
    vec3 wq = vec3(abs(q.x) - 0.8, q.y - 0.26, abs(q.z + 0.1) - 1.1);
    float wheel = sdCappedCylinder(wq.yxz, 0.26, 0.12);
    return min(min(min(wedge, cockpit), min(wing, strut)), wheel) * s;
}

// The stream function of the air round the car, in the car's frame (x across, z along, nose at
// +z): a flow parting round an obstacle, and a wake of eddies behind it.
float slipStream(vec2 q, float flow) {
    float s = slipScale();
    vec2 c = q / s;
    c.y *= 0.55;  // the car is long: squash its footprint into a circle
    float r2 = max(dot(c, c), 0.2);
    float psi = c.x * (1.0 - 1.0 / r2);
    float behind = smoothstep(0.0, -1.0, c.y);
    float eddies = sin(c.y * 2.2 + flow) * exp(-c.x * c.x * 0.8) * behind * (0.35 + 0.5 * audioSwell());
    return psi + eddies;
}

vec4 scarletSlipstreamFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float s = slipScale();
    float distance = mod(travel() * 4.0, SLIP_PERIOD);
    float flow = wrapPhase(t * 3.0 + beatClock() * 3.0, TAU * 8.0);
    // The car drifts across the lane a little; the camera follows in its wake.
    float drift = 0.5 * sin(wrapPhase(t * 0.25, TAU));
    vec3 car = vec3(drift, 0.0, 5.0 * s);
    // The chase swings out to one side of the car and the other and rises over it and back
    // down, so the road and the sky turn behind it; the beat clock hurries the swing.
    float chase = wrapPhase(t * 0.1 + beatClock() * 0.05, TAU);
    float orbit = 0.6 * sin(chase);
    vec3 ro = car + vec3(5.0 * sin(orbit) - 0.4 * drift, 1.45 + 0.8 * sin(2.0 * chase + 0.9), -5.0 * cos(orbit)) * s;
    vec3 rd = lookAtRay(p, ro, car + vec3(-0.3 * drift, 0.2 * s, 1.0 * s), 1.25);
    float flare = kick();
    vec3 sun = normalize(vec3(0.6, 0.12, 1.0));
    vec3 colour = openSky(rd, sun, 0.2, 0.7);

    float tGround = rd.y < -1e-3 ? -ro.y / rd.y : 1e3;
    vec3 g = ro + rd * tGround;
    float nearest = tGround;
    if (rd.y < -1e-3) {
        float gz = g.z + distance;
        float blur = FOOTPRINT_BLUR(tGround, rd.y, 0.5);
        float dash = step(0.5, fract(gz * 0.15)) * smoothstep(0.08, 0.04, abs(abs(g.x) - 1.9));
        float edge = smoothstep(0.08, 0.04, abs(abs(g.x) - 5.5));
        float grain = mix(noise2Loop(vec2(g.x * 8.0, gz * 2.0), vec2(4096.0, SLIP_PERIOD * 2.0)), 0.5, blur);
        vec3 road = vec3(0.05) + palette(0.2) * 0.04 * grain + vec3(0.45) * mix(dash + edge, 0.1, blur);
        road += openSky(reflect(rd, vec3(0.0, 1.0, 0.0)), sun, 0.2, 0.7) * 0.15 * pow(max(1.0 - abs(rd.y), 0.0), 3.0);
        // The car's shadow, and the glow of its tail lights on the road behind it.
        vec2 rel = g.xz - car.xz;
        road *= 1.0 - 0.7 * smoothstep(1.4 * s, 0.8 * s, length(rel * vec2(1.0, 0.45)));
        road += palette(0.05) * 0.5 * exp(-length(rel + vec2(0.0, 2.0 * s)) / s) * (0.4 + 1.2 * flare);
        road += vec3(0.02, 0.03, 0.02) * smoothstep(5.6, 7.0, abs(g.x));
        colour = applyFog(road, tGround * 0.4, palette(0.2) * 0.4);
    }
    // The car: marched inside its bounding box.
    vec3 lo = ro - car;
    vec3 bound = vec3(1.2, 1.0, 2.1) * s;
    vec3 inv = 1.0 / (abs(rd) + 1e-6) * sign(rd + 1e-7);
    vec3 t0 = (-bound - lo - vec3(0.0, -bound.y, 0.0)) * inv;
    vec3 t1 = (bound - lo - vec3(0.0, -bound.y, 0.0)) * inv;
    vec3 tmin = min(t0, t1);
    vec3 tmax = max(t0, t1);
    float tIn = max(max(tmin.x, tmin.y), max(tmin.z, 0.0));
    float tOut = min(min(tmax.x, tmax.y), tmax.z);
    if (tIn < tOut) {
        float tc = tIn;
        bool hit = false;
        for (int i = 0; i < 40; ++i) {
            float d = slipCarField(lo + rd * tc);
            if (d < 0.002) {
                hit = true;
                break;
            }
            tc += d;
            if (tc > tOut) {
                break;
            }
        }
        if (hit && tc < nearest) {
            nearest = tc;
            vec3 q = lo + rd * tc;
            const float e = 0.003;
            float d0 = slipCarField(q);
            vec3 n = normalize(vec3(slipCarField(q + vec3(e, 0.0, 0.0)), slipCarField(q + vec3(0.0, e, 0.0)),
                                    slipCarField(q + vec3(0.0, 0.0, e))) - d0);
            vec3 ql = q / s;
            vec3 paint = mix(paletteStop(1), vec3(0.85, 0.05, 0.05), 0.55);
            float tyre = step(0.6, abs(ql.x)) * step(ql.y, 0.5);
            // Twin racing stripes over the top, a dark canopy over the cockpit.
            float stripe = smoothstep(0.02, 0.0, abs(abs(ql.x) - 0.12) - 0.05) * step(0.35, n.y) * step(ql.y, 0.62);
            paint = mix(paint, mix(vec3(0.85), paletteStop(3), 0.3), stripe);
            float canopy = step(0.4, ql.y) * step(length((ql - vec3(0.0, 0.5, -0.2)) / vec3(0.35, 0.2, 0.6)), 1.05) * step(ql.y, 0.75);
            paint = mix(paint, vec3(0.02, 0.025, 0.03), canopy);
            paint = mix(paint, vec3(0.03), tyre);
            float diffuse = max(dot(n, sun), 0.0);
            vec3 reflected = openSky(reflect(rd, n), sun, 0.2, 0.7);
            float fresnel = 0.15 + 0.85 * pow(1.0 - clamp(dot(-rd, n), 0.0, 1.0), 4.0);
            float specular = pow(max(dot(reflect(rd, n), sun), 0.0), 48.0);
            vec3 body = paint * (0.2 + 0.7 * diffuse) + reflected * fresnel * (1.0 - tyre) * 0.7 + vec3(1.0, 0.9, 0.8) * specular * 0.6 * (1.0 - tyre);
            // Tail lights across the rear, flaring on the kick.
            float tail = smoothstep(-1.72, -1.8, ql.z) * smoothstep(0.1, 0.06, length(vec2(abs(ql.x) - 0.5, (ql.y - 0.3) * 1.5)));
            body += incandescent(paletteStop(1), 0.2) * tail * (0.8 + 1.2 * flare);
            // A rear diffuser, dark under the bumper.
            body *= 1.0 - 0.6 * smoothstep(-1.7, -1.8, ql.z) * step(ql.y, 0.2);
            colour = applyFog(body, tc * 0.4, palette(0.2) * 0.4);
        }
    }
    // Lines of smoke in the air, in layers from the road to above the wing.
    for (int k = 0; k < 4; ++k) {
        float h = (0.15 + 0.28 * float(k)) * s;
        float tl = abs(rd.y) > 1e-4 ? (h - ro.y) / rd.y : -1.0;
        if (tl <= 0.0 || tl >= nearest) {
            continue;
        }
        vec3 at = ro + rd * tl;
        vec2 rel = at.xz - car.xz;
        float psi = slipStream(rel, flow - float(k));
        float lines = psi * 3.0 + float(k) * 0.25;
        float along = fract(rel.y * 0.35 / s + flow * (2.0 / TAU) + hash11(floor(lines) + float(k)));
        float thin = abs(fract(lines) - 0.5);
        float width = max(fwidth(lines), 1e-3);
        float line = smoothstep(0.5 * width + 0.06, 0.06, thin) * smoothstep(0.0, 0.3, along) * smoothstep(1.0, 0.6, along);
        float reach = smoothstep(6.0 * s, 3.0 * s, abs(rel.x)) * smoothstep(-14.0 * s, -6.0 * s, rel.y) * smoothstep(6.0 * s, 3.0 * s, rel.y);
        float inside = smoothstep(0.9, 1.1, length(rel / s * vec2(1.0, 0.55)));
        vec3 smoke = mix(palette(0.1 + 0.2 * float(k)), vec3(0.9, 0.85, 0.8), 0.25 + 0.4 * audioTreble());
        colour += smoke * line * reach * inside * (0.3 + 0.6 * flare) * exp(-tl * 0.05);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Laser Autobahn (206)
//
// A drone flies over an eight-lane motorway at night through a city: laser lines mark the
// lanes, traffic runs below as solid cars (a painted body and a glass cabin, lit by the lasers
// and the street, head lamps and tail lamps on their ends and their light pooled on the wet
// road) at the speeds of their lanes, towers with lit windows line both sides, and gantries
// span the carriageway at intervals, each firing a fan of laser beams down onto the lanes that
// sweeps to the music. Size scales the gantries and the beams. The kick fires the beams and
// washes the road, the cars and the towers in their colour, the beat clock sweeps them and
// pushes the traffic, the swell brightens the lane lasers, the treble flickers the emitters.

const float AUTOBAHN_PERIOD = 240.0;
const float AUTOBAHN_LANE = 1.6;
const float AUTOBAHN_GANTRY = 24.0;
const float AUTOBAHN_SLOT = 6.0;     // road length per car's place in a lane
const float AUTOBAHN_KERB = 8.6;     // from the road's middle to the towers' faces
const float AUTOBAHN_BLOCK = 7.0;    // length of a tower along the road

// The offset of a lane's traffic along the road, in slots, and the lane's direction.
float autobahnFlow(float lane, out float dir) {
    dir = lane < 0.0 ? -1.0 : 1.0;
    float speed = dir * (0.6 + 0.25 * mod(abs(lane), 4.0));
    return wrapPhase((phase() * 2.0 + beatClock() * 3.0) * speed, AUTOBAHN_PERIOD / AUTOBAHN_SLOT);
}

// A car of the lane and slot holding the road point (x, road distance z), if that place is
// taken: its body's box in camera coordinates as (centre x, centre z), its paint position and
// whether it is there.
vec4 autobahnCar(float x, float z, float distance, out float dir) {
    float lane = floor(x / AUTOBAHN_LANE);
    float flow = autobahnFlow(clamp(lane, -4.0, 3.0), dir);
    float cell = floor(z / AUTOBAHN_SLOT - flow);
    float present = step(0.35, hash12(vec2(mod(cell, AUTOBAHN_PERIOD / AUTOBAHN_SLOT), lane))) * step(abs(lane + 0.5), 3.6);
    float centre = (cell + flow + 0.45) * AUTOBAHN_SLOT - distance;
    return vec4((lane + 0.5) * AUTOBAHN_LANE, centre, hash12(vec2(mod(cell, AUTOBAHN_PERIOD / AUTOBAHN_SLOT), lane + 9.0)), present);
}

// A ray against one car (body and cabin boxes): the nearest distance (or 1e4), its normal and
// the part met (0 body, 1 cabin).
float autobahnCarHit(vec3 ro, vec3 rd, vec3 inv, vec2 centre, out vec3 n, out float part) {
    vec3 near;
    vec3 at = vec3(centre.x, 0.0, centre.y);
    vec2 body = boxSpan(ro, inv, at + vec3(-0.42, 0.12, -1.05), at + vec3(0.42, 0.5, 1.05), near);
    float best = 1e4;
    n = vec3(0.0, 1.0, 0.0);
    part = 0.0;
    if (body.x < body.y && body.x > 0.0) {
        best = body.x;
        n = near.x >= max(near.y, near.z) ? vec3(-sign(rd.x), 0.0, 0.0) : (near.y >= near.z ? vec3(0.0, -sign(rd.y), 0.0) : vec3(0.0, 0.0, -sign(rd.z)));
    }
    vec2 cabin = boxSpan(ro, inv, at + vec3(-0.35, 0.5, -0.55), at + vec3(0.35, 0.8, 0.45), near);
    if (cabin.x < cabin.y && cabin.x > 0.0 && cabin.x < best) {
        best = cabin.x;
        n = near.x >= max(near.y, near.z) ? vec3(-sign(rd.x), 0.0, 0.0) : (near.y >= near.z ? vec3(0.0, -sign(rd.y), 0.0) : vec3(0.0, 0.0, -sign(rd.z)));
        part = 1.0;
    }
    return best;
}

vec4 laserAutobahnFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float size = mix(1.0, sizeScale(), 0.6);
    float distance = mod(travel() * 4.0, AUTOBAHN_PERIOD);
    // The drone swoops down over the traffic and climbs again, swinging from one side of the
    // road to the other, looking further ahead as it sinks; the beat clock hurries the swoop.
    float swoop = sin(wrapPhase(t * 0.11 + beatClock() * 0.05, TAU));
    float swing = sin(wrapPhase(t * 0.07, TAU));
    vec3 ro = vec3(3.2 * swing, 4.6 + 2.4 * swoop, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(-1.2 * swing, 0.0, 13.0 - 3.0 * swoop), 1.1);
    vec3 inv = 1.0 / (abs(rd) + 1e-6) * sign(rd + 1e-9);
    float flare = kick();
    float sweep = wrapPhase(t * 0.5 + beatClock() * 1.2, TAU);
    vec3 laser = palette(0.8);
    vec3 haze = palette(0.6) * (0.1 + 0.16 * flare) + 0.02;

    // The sky over the city: the glow of its lights low down, the lasers' flash in the haze.
    vec3 colour = mix(palette(0.6) * (0.22 + 0.25 * flare) + 0.04, paletteStop(0) * 0.05 + laser * 0.05 * flare, smoothstep(-0.05, 0.35, rd.y));
    float tGround = rd.y < -1e-3 ? -ro.y / rd.y : 1e4;
    float tHit = 90.0;

    // The towers: a face on either side of the road, each block its own height.
    float faceX = rd.x > 0.0 ? AUTOBAHN_KERB : -AUTOBAHN_KERB;
    float tFace = abs(rd.x) > 1e-4 ? (faceX - ro.x) / rd.x : 1e4;
    vec3 f = ro + rd * tFace;
    float fz = f.z + distance;
    float block = floor(fz / AUTOBAHN_BLOCK);
    float blockSeed = hash12(vec2(mod(block, AUTOBAHN_PERIOD / AUTOBAHN_BLOCK), sign(faceX)));
    float towerTop = 5.0 + 16.0 * blockSeed;
    if (tFace > 0.0 && tFace < tHit && f.y < towerTop) {
        tHit = tFace;
        float facing = abs(rd.x);
        vec2 pane = vec2(fz / 0.9, f.y / 1.1);
        float blur = FOOTPRINT_BLUR(tFace, facing, 0.9);
        vec2 inPane = abs(fract(pane) - 0.5);
        float glass = mix(step(inPane.x, 0.32) * step(inPane.y, 0.3), 0.45, blur);
        float seed = hash12(mod(floor(pane), vec2(AUTOBAHN_PERIOD / 0.9 * 4.0, 64.0)) + block * 3.0);
        float lit = step(0.45, seed);
        vec3 windowLight = mix(vec3(1.0, 0.75, 0.45), mix(paletteStop(1), paletteStop(3), blockSeed), 0.4) * (0.55 + 0.8 * fract(seed * 13.0) * 0.55);
        // The gap between two towers, in shadow; their faces catch the street's glow low down.
        float gap = smoothstep(0.47, 0.5, abs(fract(fz / AUTOBAHN_BLOCK) - 0.5));
        vec3 wall = mix(vec3(0.06, 0.06, 0.08), paletteStop(0) * 0.2, 0.4) * (1.0 + 1.5 * exp(-f.y * 0.3));
        vec3 tower = wall + windowLight * glass * mix(lit, 0.45, blur) * 0.9;
        tower += laser * (0.05 + 0.35 * flare) * exp(-f.y * 0.15);
        tower = mix(tower, vec3(0.015), gap);
        colour = applyFog(tower, tFace * 0.25, haze);
    }

    // The cars near the ray: those in the places under the ray at the cars' roof height and at
    // the road (a car lies within one place, so a ray meets no other).
    float carT = 1e4;
    vec3 carN = vec3(0.0, 1.0, 0.0);
    float carPart = 0.0;
    float carPaint = 0.0;
    float carDir = 1.0;
    vec2 carAt = vec2(0.0);
    if (rd.y < -1e-3) {
        float tTop = (0.8 - ro.y) / rd.y;
        float lastCar = 1e9;
        for (int i = 0; i < ROLLED(2); ++i) {
            vec3 c = ro + rd * (i == 0 ? tTop : tGround);
            float dir;
            vec4 car = autobahnCar(c.x, c.z + distance, distance, dir);
            // The same car under both points is met once.
            float key = car.y + 1000.0 * car.x;
            if (car.w > 0.5 && key != lastCar) {
                vec3 n;
                float part;
                float th = autobahnCarHit(ro, rd, inv, car.xy, n, part);
                if (th < carT) {
                    carT = th;
                    carN = n;
                    carPart = part;
                    carPaint = car.z;
                    carDir = dir;
                    carAt = car.xy;
                }
            }
            lastCar = key;
        }
    }

    if (tGround < tHit && carT > tGround) {
        vec3 g = ro + rd * tGround;
        float gz = g.z + distance;
        float blur = FOOTPRINT_BLUR(tGround, rd.y, 0.4);
        float lanes = 4.0 * AUTOBAHN_LANE;
        vec3 ground;
        if (abs(g.x) < lanes) {
            float lane = floor(g.x / AUTOBAHN_LANE);
            float across = fract(g.x / AUTOBAHN_LANE);
            // Wet asphalt, a little grain in it.
            float grain = mix(hash12(mod(floor(vec2(g.x, gz) * 24.0), 4096.0)), 0.5, max(blur, 0.5));
            ground = vec3(0.045) + paletteStop(0) * 0.05 + vec3(0.03) * grain;
            // The cars' light on the road: the lamps facing us pool ahead of their cars, the
            // tail lamps glow red behind; each car's shadow lies under it.
            float dir;
            vec4 car = autobahnCar(g.x, gz, distance, dir);
            float dx = abs(g.x - car.x);
            float shadow = car.w * smoothstep(0.75, 0.35, dx) * smoothstep(1.5, 0.9, abs(g.z - car.y));
            ground *= 1.0 - 0.7 * shadow;
            // The pool lies behind the car's rear end, fading out before the place ends.
            float behind = (car.y - 1.05) - g.z;
            float fromStart = g.z - (car.y - 0.45 * AUTOBAHN_SLOT);
            float pool = car.w * step(0.0, behind) * exp(-behind * (dir < 0.0 ? 0.9 : 2.0)) * smoothstep(0.7, 0.15, dx) * smoothstep(0.0, 0.8, fromStart);
            vec3 lampColour = dir < 0.0 ? mix(vec3(0.95, 0.9, 0.75), paletteStop(4), 0.3) : vec3(0.9, 0.08, 0.04);
            ground += lampColour * pool * (dir < 0.0 ? 0.3 : 0.3);
            // Laser lane lines, a pulse running along them.
            float line = mix(smoothstep(0.04, 0.0, min(across, 1.0 - across) * AUTOBAHN_LANE - 0.015), 0.08, blur);
            float pulse = 0.5 + 0.5 * sin(gz * (TAU / 8.0) - wrapPhase(t * 3.0 + beatClock() * 4.0, TAU));
            ground += palette(0.3 + lane * 0.12) * line * (0.35 + 0.4 * audioSwell() + 0.3 * pulse + 0.9 * flare);
            // The wet road mirrors the glow of the sky and, on the kick, the lasers.
            float sheen = pow(max(1.0 - abs(rd.y), 0.0), 6.0);
            ground += (palette(0.6) * 0.12 + laser * 0.3 * flare) * sheen;
        } else {
            // Pavements under the towers, lit by the street.
            vec2 flag = abs(fract(vec2(g.x, gz) / 1.2) - 0.5);
            float joint = mix(smoothstep(0.45, 0.5, max(flag.x, flag.y)), 0.2, blur);
            ground = mix(vec3(0.09, 0.085, 0.08), paletteStop(3) * 0.12, 0.3) * (1.0 - 0.4 * joint);
            ground += laser * 0.12 * flare;
            // A barrier of light where the road meets the pavement.
            ground += palette(0.3) * (0.2 + 0.4 * flare) * exp(-(abs(g.x) - lanes) * 3.0);
        }
        colour = applyFog(ground, tGround * 0.25, haze);
        tHit = tGround;
    } else if (carT < tHit) {
        // A car: painted metal lit from above by the street and the lasers, a glass cabin that
        // mirrors the sky, and on the end facing us its lamps.
        vec3 at = ro + rd * carT;
        vec3 local = at - vec3(carAt.x, 0.0, carAt.y);
        vec3 paint = palette(carPaint * 2.0) * 0.7 + 0.03;
        vec3 key = normalize(vec3(0.3, 1.0, -0.4));
        float diffuse = max(dot(carN, key), 0.0);
        vec3 r = reflect(rd, carN);
        float fresnel = 0.06 + 0.6 * pow(1.0 - clamp(dot(-rd, carN), 0.0, 1.0), 4.0);
        vec3 mirrored = mix(palette(0.6) * 0.3 + 0.04, laser * 0.5 * flare + 0.02, smoothstep(0.0, 0.5, r.y));
        vec3 body = paint * (0.18 + 0.85 * diffuse) + mirrored * fresnel + vec3(0.7) * pow(max(dot(r, key), 0.0), 30.0) * 0.5;
        body += laser * 0.35 * flare * max(carN.y, 0.0);
        // The cabin: a roof in the body's paint over windows of dark glass in thin pillars.
        vec3 glassColour = mix(vec3(0.015, 0.02, 0.035), mirrored * 1.4, 0.25 + fresnel) + vec3(0.8) * pow(max(dot(r, key), 0.0), 60.0);
        vec2 pane = carN.x != 0.0 ? vec2(local.z + 0.05, local.y - 0.65) / vec2(0.5, 0.15) : vec2(local.x, local.y - 0.65) / vec2(0.35, 0.15);
        float pillar = smoothstep(0.8, 0.9, max(abs(pane.x), abs(pane.y)));
        glassColour = mix(glassColour, body * 0.8, pillar);
        vec3 shade = carPart > 0.5 ? (carN.y > 0.5 ? body : glassColour) : body;
        // The lamps on the end facing us: head lamps on cars that come this way, tail lamps on
        // those that go away.
        float endFace = step(0.5, -carN.z);
        float lampX = abs(abs(local.x) - 0.28);
        float lamp = endFace * step(carPart, 0.5) * smoothstep(0.12, 0.05, lampX) * smoothstep(0.1, 0.04, abs(local.y - 0.36));
        vec3 lampColour = carDir < 0.0 ? vec3(1.0, 0.95, 0.8) * 1.4 : mix(vec3(1.0, 0.08, 0.04), palette(0.05), 0.2) * 1.4;
        shade = mix(shade, lampColour, lamp);
        // A dark sill where the body meets the road.
        shade *= 0.55 + 0.45 * smoothstep(0.12, 0.2, local.y);
        colour = applyFog(shade, carT * 0.25, haze);
        tHit = carT;
    }

    // Gantries and their laser fans: the two nearest whose beams can still reach ahead of the
    // camera (a fan lands within nine metres of its gantry).
    float first = floor((distance - 9.0) / AUTOBAHN_GANTRY) + 2.0;
    float width = 4.0 * AUTOBAHN_LANE + 0.6;
    float gantryTop = 5.0 * size;
    vec3 beams = vec3(0.0);
    vec3 g = ro + rd * tGround;
    for (int i = -1; i < ROLLED(1); ++i) {
        float gzc = (first + float(i)) * AUTOBAHN_GANTRY;
        float local = gzc - distance;
        float gantry = mod(first + float(i), AUTOBAHN_PERIOD / AUTOBAHN_GANTRY);
        // The beams of a gantry stay within a few metres of it: rays that never come near it
        // skip its fan.
        vec3 nearFace;
        vec2 fanSpan = boxSpan(ro, inv, vec3(-width - 1.0, -0.2, local - 7.5), vec3(width + 1.0, gantryTop + 0.6, local + 7.5), nearFace);
        bool nearFan = fanSpan.x < fanSpan.y && fanSpan.y > 0.0 && fanSpan.x < tHit + 1.0;
        bool onFanGround = abs(g.z - local) < 9.0 && rd.y < -1e-3 && tGround <= tHit;
        // The gantry itself: a beam across the road and two posts, in its plane.
        float tg = rd.z > 1e-3 ? (local - ro.z) / rd.z : 1e4;
        vec3 at = ro + rd * tg;
        float truss = step(abs(at.x), width) * step(abs(at.y - gantryTop), 0.2 * size);
        float posts = step(abs(abs(at.x) - width), 0.2 * size) * step(at.y, gantryTop);
        if (tg > 0.0 && tg < tHit && truss + posts > 0.0) {
            float emitter = smoothstep(0.35, 0.2, abs(fract(at.x / (2.5 * AUTOBAHN_LANE) + 0.5) - 0.5) * 2.5 * AUTOBAHN_LANE) * truss * step(abs(at.x), 3.0 * AUTOBAHN_LANE);
            // The truss's underside lit by its own emitters, its top by the city's glow.
            float under = smoothstep(gantryTop + 0.05 * size, gantryTop - 0.15 * size, at.y);
            vec3 metal = vec3(0.08) + palette(0.6) * 0.12 * (1.0 - under) + laser * 0.25 * under * (0.3 + flare);
            float flicker = 1.0 - 0.5 * audioTreble() * step(0.5, hash11(floor(wrapPhase(t * 10.0, 256.0)) + gantry));
            colour = applyFog(metal + laser * emitter * (0.5 + flare) * flicker, tg * 0.25, haze);
        }
        // Beams: three emitters across the road firing down to it, swept along by the music.
        for (int l = 0; l < 3; ++l) {
            float fl = float(l);
            float x = (fl - 1.0) * 2.5 * AUTOBAHN_LANE;
            vec3 a = vec3(x, gantryTop, local);
            float reach = 6.0 * sin(sweep + fl * 0.8 + gantry * 1.3);
            vec3 b = vec3(x + 0.8 * sin(sweep * 2.0 + fl), 0.0, local + reach);
            if (!nearFan) {
                break;
            }
            vec3 beam = rayToSegment(ro, rd, a, b);
            vec3 beamColour = palette(fl * 0.35 + 0.1);
            if (beam.z < tHit + 1.0) {
                float core = glowFalloff(beam.x, 0.02 * size) + 0.15 * glowFalloff(beam.x, 0.15 * size);
                beams += beamColour * core * exp(-beam.z * 0.03);
            }
            // The spot where the beam lands.
            if (onFanGround) {
                vec2 spot = vec2(g.x, g.z) - vec2(b.x, b.z);
                beams += beamColour * glowFalloff(length(spot), 0.35 * size) * 0.25;
            }
        }
    }
    colour += beams * (0.4 + 1.1 * flare);
    // Lifted a little, so a dim look still reads the night city clearly.
    return finish(colour * 1.15, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Rainbow Riptide (207)
//
// Skimming an open sea at speed: rolling swells come in from ahead, their breaking crests lit in
// bands of rainbow foam, while a riptide cuts a winding channel of streaming foam straight out
// to sea under the camera. Size scales the swells. The kick lights the crests, the swell raises
// the sea, the beat clock surges the rip current, the treble sparkles the spray.

const float RIPTIDE_PERIOD = 120.0;

float riptideScale() { return mix(1.0, sizeScale(), 0.6); }

// The sea's height: swells from ahead with crests of whole wavelengths per period, and a chop.
float riptideHeight(vec2 xz) {
    float s = riptideScale();
    float t = phase();
    float k1 = TAU * 20.0 / RIPTIDE_PERIOD;
    float k2 = TAU * 33.0 / RIPTIDE_PERIOD;
    float k3 = TAU * 51.0 / RIPTIDE_PERIOD;
    float swell = 0.45 + 0.35 * audioSwell();
    float h = sin(xz.y * k1 / s + xz.x * 0.15 + wrapPhase(t * 1.3, TAU));
    h = swell * (h * 0.5 + 0.5) * (h * 0.5 + 0.5) * 1.4;
    h += 0.18 * sin(xz.y * k2 / s - xz.x * 0.5 + wrapPhase(t * 1.9, TAU));
    h += 0.08 * sin(xz.y * k3 / s + xz.x * 0.9 + wrapPhase(t * 2.7, TAU));
    return h * s;
}

// The sea repeats after RIPTIDE_PERIOD swells' worth scaled with the size.
float riptidePeriod() { return RIPTIDE_PERIOD * riptideScale(); }

float riptideChannel(float z) { return 1.5 * sin(z * (TAU * 2.0 / riptidePeriod())); }

vec4 rainbowRiptideFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float s = riptideScale();
    float distance = mod(travel() * 3.0, riptidePeriod());
    vec3 ro = vec3(riptideChannel(distance), 1.6 * s + 0.4, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(riptideChannel(distance + 10.0), 0.0, 10.0), 1.2);
    float flare = kick();
    vec3 sun = normalize(vec3(-0.3, 0.25, 1.0));
    vec3 sky = openSky(rd, sun, 0.55, 0.9);
    vec3 colour = sky;

    // The sea, marched as a height field down from its highest crest.
    float top = 1.0 * s + 0.5;
    float tm = rd.y < 0.0 ? max((ro.y - top) / -rd.y, 0.0) : 1e3;
    float far = 80.0;
    bool hit = false;
    HEIGHT_FIELD_MARCH(ro, rd, 36, far, 0.002, 0.7, 0.03, tm, hit, riptideHeight(vec2(q.x, q.z + distance)));
    if (rd.y < 0.0 && !hit) {
        tm = min(-ro.y / rd.y, far);
        hit = true;
    }
    if (hit) {
        vec3 q = ro + rd * tm;
        vec2 xz = vec2(q.x, q.z + distance);
        float e = 0.02 + 0.004 * tm;
        float h = riptideHeight(xz);
        vec3 n = normalize(vec3(h - riptideHeight(xz + vec2(e, 0.0)), e, h - riptideHeight(xz + vec2(0.0, e))));
        // Far off the waves are finer than a pixel: their normals settle to the mean surface.
        float distant = smoothstep(15.0, 60.0, tm);
        n = normalize(mix(n, vec3(0.0, 1.0, 0.0), distant));
        float fresnel = 0.04 + 0.96 * pow(1.0 - clamp(dot(-rd, n), 0.0, 1.0), 5.0);
        // Each swell its own hue: the sea runs through the palette from swell to swell, dark in
        // the troughs and lit through the thin water near the tops.
        float rise = clamp(h / s / (0.9 + 0.5 * audioSwell()), 0.0, 1.0);
        float hue = xz.y * (20.0 / riptidePeriod()) * 0.5 + xz.x * 0.03;
        vec3 deep = palette(hue) * (0.1 + 0.25 * rise) + paletteStop(0) * 0.04;
        vec3 water = mix(deep, openSky(reflect(rd, n), sun, 0.55, 0.9), fresnel * 0.8);
        water += palette(hue + 0.25) * 0.25 * rise * rise * (1.0 - distant);
        // The sun's glitter path across the swells: fine points of light.
        float glitterRows = 4.0 * RIPTIDE_PERIOD;
        vec2 gc = vec2(xz.x * 4.0, xz.y * glitterRows / riptidePeriod());
        vec2 gcell = vec2(floor(gc.x), mod(floor(gc.y), glitterRows));
        float sparkle = step(0.85, hash12(gcell + floor(wrapPhase(t * 6.0, 256.0)))) * smoothstep(0.35, 0.1, length(fract(gc) - 0.5));
        float path = pow(max(dot(reflect(rd, n), sun), 0.0), 24.0);
        water += incandescent(paletteStop(2), 0.3) * path * (0.35 + 1.2 * sparkle * (1.0 - distant));
        water += palette(0.6) * (0.1 + 0.25 * flare) * pow(max(dot(n, sun), 0.0), 4.0);
        // The kick runs a flush of the palette's colour through the water.
        water += palette(0.3 + 0.2 * flare) * 0.1 * flare;
        // Foam on the crests, banded in the palette's rainbow along each crest.
        float crest = smoothstep(0.78, 0.97, rise) * (1.0 - distant);
        float band = xz.x * 0.15 + xz.y * (6.0 / riptidePeriod());
        vec3 foam = mix(palette(band + 0.2 * noise2Loop(vec2(xz.x * 0.7, xz.y * 0.7 / s), vec2(4096.0, RIPTIDE_PERIOD * 0.7))), vec3(0.9), 0.2) * (0.7 + 0.9 * flare);
        water = mix(water, foam, crest * 0.9);
        // The rip: a winding channel of thin foam streaks streaming out to sea.
        float channel = exp(-square(q.x - riptideChannel(xz.y)) * 0.8);
        float stream = (xz.y - wrapPhase(t * 4.0 + beatClock() * 6.0, riptidePeriod())) / s;
        float streaks = noise2Loop(vec2(q.x * 16.0, stream * 0.4), vec2(4096.0, RIPTIDE_PERIOD * 0.4));
        float blur = FOOTPRINT_BLUR(tm, rd.y, 0.06);
        streaks = mix(smoothstep(0.72, 0.9, streaks), 0.1, blur);
        water += mix(palette(band * 2.0 + 1.0), vec3(0.85), 0.3) * streaks * channel * 0.35;
        // Spray sparkles with the treble.
        float spark = step(0.985, hash12(floor(xz * 8.0) + floor(wrapPhase(t * 8.0, 256.0))));
        water += vec3(0.8) * spark * crest * audioTreble() * (1.0 - blur);
        colour = applyFog(water, tm * 0.2, palette(0.55) * 0.5 + 0.05);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Electric Switchback (208)
//
// Seen from high above, a mountain road zigzags up a slope in hairpin after hairpin, its edges
// wired with electric light; sparks run up and down it like cars, and arcs leap between the
// legs of the hairpins. The slope is shaded relief with pines and scree, and the camera climbs
// with the road. Size scales the road and the hairpins. The kick throws the arcs, the beat clock
// speeds the sparks, the swell brightens the wiring, the treble crackles the arcs.

const float SWITCHBACK_PERIOD = 192.0;

float switchbackLeg() { return 6.0 * mix(1.0, sizeScale(), 0.5); }
float switchbackReach() { return 5.0 * mix(1.0, sizeScale(), 0.5); }

// The road's corner points: the hairpins alternate from side to side, one leg apart.
vec2 switchbackCorner(float n) {
    float side = mod(n, 2.0) < 0.5 ? -1.0 : 1.0;
    return vec2(side * switchbackReach(), n * switchbackLeg());
}

// The distance to the road's centre line and the position along it (in legs).
vec2 switchbackRoad(vec2 w) {
    float leg = switchbackLeg();
    float n0 = floor(w.y / leg);
    float best = 1e4;
    float along = 0.0;
    for (int k = -1; k <= 1; ++k) {
        float n = n0 + float(k);
        vec2 a = switchbackCorner(n);
        vec2 b = switchbackCorner(n + 1.0);
        vec2 ba = b - a;
        float h = clamp(dot(w - a, ba) / dot(ba, ba), 0.0, 1.0);
        float d = length(w - a - ba * h);
        if (d < best) {
            best = d;
            along = n + h;
        }
    }
    return vec2(best, along);
}

vec4 electricSwitchbackFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float leg = switchbackLeg();
    float periodLegs = 2.0 * floor(SWITCHBACK_PERIOD / (2.0 * leg));
    float period = periodLegs * leg;
    float distance = mod(travel() * 1.6, period);
    float flare = kick();
    // High above the slope, looking steeply down and up the road. The camera circles slowly
    // about the point it watches, sinking and rising, so the zigzag turns in the picture; the
    // beat clock hurries it round.
    float circle = wrapPhase(t * 0.09 + beatClock() * 0.04, TAU);
    float yaw = 0.6 * sin(circle);
    float height = 13.0 - 3.5 * sin(2.0 * circle + 0.8);
    vec3 focus = vec3(0.0, 0.0, 9.0);
    vec3 ro = focus + vec3(-9.0 * sin(yaw), height, -9.0 * cos(yaw));
    vec3 rd = lookAtRay(p, ro, focus, 1.0);
    float tGround = rd.y < -1e-3 ? -ro.y / rd.y : 1e3;
    tGround = min(tGround, 400.0);
    vec3 g = ro + rd * tGround;
    vec2 w = vec2(g.x, g.z + distance);
    w.y = mod(w.y, period);
    // Relief: a slope of ridges and gullies across the road's climb.
    // Every pattern of the slope repeats a whole number of times along the road's period.
    float reliefRows = max(floor(period * 0.12), 1.0);
    vec2 rw = vec2(w.x * 0.12, w.y * reliefRows / period);
    float relief = fbm2Loop(rw, vec2(4096.0, reliefRows));
    // Measured against the unwrapped position, which has no jump where the road's period wraps.
    vec2 slope = slopeOf(relief, vec2(g.x, g.z + distance));
    vec3 n = normalize(vec3(-slope.x * 6.0, 1.0, -slope.y * 6.0));
    vec3 light = normalize(vec3(-0.6, 0.7, 0.3));
    float shade = 0.3 + 0.7 * max(dot(n, light), 0.0);
    vec3 rock = mix(paletteStop(0) * 0.3 + 0.05, palette(0.85) * 0.4, relief);
    vec3 colour = rock * shade;
    // Pines in clumps, scree where the relief runs high.
    float pineRows = floor(period * 1.2);
    vec2 pw = vec2(w.x * 1.2, w.y * pineRows / period);
    vec2 pineCell = vec2(floor(pw.x), mod(floor(pw.y), pineRows));
    vec2 pineAt = fract(pw) - 0.5 - 0.6 * (hash22(mod(pineCell, 4096.0)) - 0.5);
    float forestRows = max(floor(period * 0.08), 1.0);
    float forest = smoothstep(0.45, 0.6, noise2Loop(vec2(w.x * 0.08, w.y * forestRows / period), vec2(4096.0, forestRows)));
    float pineR = 0.12 + 0.15 * hash12(pineCell + 7.0);
    float pine = smoothstep(pineR, pineR * 0.5, length(pineAt)) * forest * step(0.3, hash12(pineCell + 3.0));
    colour = mix(colour, mix(paletteStop(3), vec3(0.02, 0.06, 0.03), 0.6) * 0.3 * shade, pine);

    // The road: asphalt with a dashed centre, wired edges of electric light.
    float roadWidth = 0.6 * mix(1.0, sizeScale(), 0.5);
    vec2 road = switchbackRoad(w);
    float aa = max(fwidth(road.x), 1e-3);
    float onRoad = smoothstep(roadWidth + aa, roadWidth - aa, road.x);
    vec3 asphalt = vec3(0.05) + palette(0.3) * 0.03;
    // The centre line stops short of each hairpin, where the two legs' roads still overlap, so
    // one leg's line never runs across the other's road.
    float fromCorner = min(fract(road.y), 1.0 - fract(road.y));
    float dash = step(0.5, fract(road.y * 8.0)) * smoothstep(0.06 + aa, 0.06, road.x) * smoothstep(0.1, 0.13, fromCorner);
    asphalt += vec3(0.35) * dash * step(aa, 0.05);
    colour = mix(colour * (1.0 - 0.5 * smoothstep(roadWidth + 0.6, roadWidth, road.x)), asphalt, onRoad);
    float wire = abs(road.x - roadWidth);
    float wiring = glowFalloff(wire, 0.03 + aa) + 0.25 * glowFalloff(wire, 0.3);
    vec3 volt = palette(0.45 + 0.1 * sin(road.y * PI));
    colour += volt * wiring * (0.35 + 0.4 * audioSwell() + 0.9 * flare);
    // Sparks racing along the road: up one lane, down the other.
    float runUp = fract(road.y * 0.5 - wrapPhase(t * 0.35 + beatClock() * 0.8, 1.0));
    float runDown = fract(road.y * 0.5 + 0.37 + wrapPhase(t * 0.3 + beatClock() * 0.6, 1.0));
    float spark = glowFalloff(runUp * leg * 2.0, 0.25) + glowFalloff((1.0 - runUp) * leg * 2.0, 0.08);
    spark += glowFalloff(runDown * leg * 2.0, 0.25) + glowFalloff((1.0 - runDown) * leg * 2.0, 0.08);
    colour += incandescent(palette(0.8), 0.3) * spark * smoothstep(roadWidth, 0.0, road.x) * 0.8;
    // Arcs across each hairpin's mouth, from the edge of the leg coming in to the edge of the
    // leg going out: they leap the gap between the legs and never cross the road. A fifth of
    // the way from the road's middle to a corner the legs lie 0.8 of a leg apart, one above the
    // other.
    float n0 = floor(w.y / leg);
    for (int k = -1; k <= 1; ++k) {
        float n = n0 + float(k);
        vec2 a = switchbackCorner(n);
        float gapFrom = a.y - 0.4 * leg + roadWidth * 1.4;
        float gapTo = a.y + 0.4 * leg - roadWidth * 1.4;
        float h = clamp((w.y - gapFrom) / max(gapTo - gapFrom, 1e-3), 0.0, 1.0);
        float jag = (noise2(vec2(h * 6.0, floor(wrapPhase(t * 12.0, 256.0)) + n)) - 0.5) * (0.5 + 0.6 * audioTreble());
        float x = 0.2 * a.x + jag * sin(h * PI);
        float arc = glowFalloff(abs(w.x - x), 0.05) * step(gapFrom, w.y) * step(w.y, gapTo);
        colour += incandescent(palette(0.5 + 0.2 * mod(n, 2.0)), 0.2) * arc * (0.05 + 1.4 * flare) * sin(h * PI);
    }
    // Haze over the valley far below.
    colour = applyFog(colour, tGround * 0.12, palette(0.4) * 0.2);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Disco Transit (209)
//
// The night train as a moving disco: inside a metro carriage a mirror ball turns under the
// ceiling and scatters coloured spots over the seats, the floor, the grab poles and the walls,
// while the tunnel lights stream past the windows and the car sways on its track. Size scales
// the carriage's fittings (poles, windows, ball). The kick flares the spots, the beat clock
// spins the ball, the swell lights the ceiling panels, the treble sparkles the ball's mirrors.

const float TRANSIT_HALF = 1.4;
const float TRANSIT_HEIGHT = 2.3;
const float TRANSIT_LENGTH = 12.0;
const float TRANSIT_POLE_GAP = 3.2;

vec3 transitBallCentre() { return vec3(0.0, 1.8, 5.0); }

// The coloured spots the mirror ball throws on a surface point.
vec3 transitSpots(vec3 at, float spin) {
    vec3 d = normalize(at - transitBallCentre());
    d.xz = rot2(spin) * d.xz;
    d.xy = rot2(0.4) * d.xy;
    vec2 sph = vec2(atan(d.z, d.x) / TAU + 0.5, acos(clamp(d.y, -1.0, 1.0)) / PI);
    vec2 grid = sph * vec2(24.0, 12.0);
    vec2 cell = floor(grid);
    vec2 f = fract(grid) - 0.5;
    float h = hash12(mod(cell, vec2(24.0, 12.0)));
    float spot = smoothstep(0.3, 0.12, length(f)) * step(0.45, h);
    return palette(h * 2.0) * spot;
}

vec4 discoTransitFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float size = mix(1.0, sizeScale(), 0.4);
    float distance = mod(travel() * 6.0, 240.0);
    float flare = kick();
    float spin = wrapPhase(t * 0.3 + beatClock() * 0.8, TAU);
    // The car sways on its track; the rider stands near one end, looking down the car.
    float sway = sin(wrapPhase(t * 0.9, TAU)) * 0.05 + sin(distance * (TAU / 8.0)) * 0.02;
    vec3 ro = vec3(0.35 + sway, 1.55, 0.7);
    vec3 target = vec3(-0.15, 1.3, TRANSIT_LENGTH);
    vec3 rd = lookAtRay(p, ro, target, 1.0);
    rd.xy = rot2(sway * 0.6) * rd.xy;
    rd = normalize(rd);

    // The inside of the carriage: the nearest wall, floor, ceiling or end.
    vec3 inv = 1.0 / (abs(rd) + 1e-6) * sign(rd + 1e-7);
    vec3 lo = vec3(-TRANSIT_HALF, 0.0, 0.0);
    vec3 hi = vec3(TRANSIT_HALF, TRANSIT_HEIGHT, TRANSIT_LENGTH);
    vec3 tExit = max((lo - ro) * inv, (hi - ro) * inv);
    float tw = min(min(tExit.x, tExit.y), tExit.z);
    vec3 n = tw == tExit.x ? vec3(-sign(rd.x), 0.0, 0.0) : (tw == tExit.y ? vec3(0.0, -sign(rd.y), 0.0) : vec3(0.0, 0.0, -1.0));
    // The benches along both sides: their fronts and seats.
    float benchX = TRANSIT_HALF - 0.45;
    float tBench = abs(rd.x) > 1e-4 ? (sign(rd.x) * benchX - ro.x) / rd.x : 1e4;
    vec3 bh = ro + rd * tBench;
    if (tBench > 0.0 && tBench < tw && bh.y < 0.45 && bh.z > 1.0 && bh.z < TRANSIT_LENGTH - 1.0) {
        tw = tBench;
        n = vec3(-sign(rd.x), 0.0, 0.0);
    }
    float tSeat = rd.y < -1e-4 ? (0.45 - ro.y) / rd.y : 1e4;
    vec3 sh = ro + rd * tSeat;
    if (tSeat > 0.0 && tSeat < tw && abs(sh.x) > benchX && sh.z > 1.0 && sh.z < TRANSIT_LENGTH - 1.0) {
        tw = tSeat;
        n = vec3(0.0, 1.0, 0.0);
    }
    // The grab poles: vertical, in pairs down the car.
    float poleR = 0.04 * size;
    for (int i = 0; i < 3; ++i) {
        float pz = TRANSIT_POLE_GAP * (float(i) + 1.0);
        for (int side = 0; side < 2; ++side) {
            vec2 c = vec2(side == 0 ? -0.6 : 0.6, pz);
            vec2 oc = ro.xz - c;
            float a = dot(rd.xz, rd.xz);
            float b = dot(oc, rd.xz);
            float cc = dot(oc, oc) - poleR * poleR;
            float disc = b * b - a * cc;
            if (disc > 0.0) {
                float tp = (-b - sqrt(disc)) / max(a, 1e-6);
                if (tp > 0.0 && tp < tw) {
                    tw = tp;
                    vec3 hp = ro + rd * tp;
                    n = normalize(vec3(hp.x - c.x, 0.0, hp.z - c.y));
                    n.y = 2.0;  // marks a pole
                }
            }
        }
    }
    // The ball itself.
    vec3 bc = transitBallCentre();
    float ballR = 0.36 * size;
    vec3 oc = ro - bc;
    float b = dot(oc, rd);
    float disc = b * b - (dot(oc, oc) - ballR * ballR);
    float tBall = disc > 0.0 ? -b - sqrt(disc) : 1e4;

    vec3 at = ro + rd * tw;
    vec3 spots = transitSpots(at, spin) * (0.5 + 1.5 * flare);
    float glowFromBall = 1.0 / (1.0 + 0.15 * dot(at - bc, at - bc));
    vec3 colour;
    if (n.y > 1.5) {
        // Chrome poles: the car mirrored down their length, a spot or two caught.
        vec3 pn = normalize(vec3(n.x, 0.0, n.z));
        float fres = square(1.0 - max(dot(-rd, pn), 0.0));
        colour = palette(0.3 + at.y * 0.2) * 0.25 + vec3(0.5) * fres * 0.4 + spots * 0.5;
    } else if (abs(n.y) > 0.5 && at.y > TRANSIT_HEIGHT - 0.01) {
        // The ceiling: a strip of light panels, glowing with the swell.
        float panel = smoothstep(0.42, 0.38, abs(at.x)) * step(0.15, fract(at.z / 2.0));
        colour = vec3(0.06) + palette(0.6) * panel * (0.4 + 0.6 * audioSwell()) + spots * 0.6;
    } else if (abs(n.y) > 0.5 && at.y < 0.01) {
        // The floor: speckled lino with a sheen and the spots on it.
        float speck = hash12(floor(at.xz * 40.0));
        float blur = FOOTPRINT_BLUR(tw, rd.y, 0.05);
        colour = paletteStop(0) * 0.12 + vec3(0.05) * mix(speck, 0.5, blur) + spots * 0.8;
        colour += palette(0.6) * 0.1 * smoothstep(0.5, 0.0, abs(at.x));
    } else if (abs(n.y) > 0.5) {
        // Seat cushions in the palette.
        colour = palette(0.15 + 0.1 * floor(at.z / 1.5)) * 0.3 + spots * 0.9;
    } else if (n.z < -0.5) {
        // The end door: a window onto the tunnel behind the next car.
        float window = step(abs(at.x), 0.35) * step(1.0, at.y) * step(at.y, 1.9);
        float frame = step(abs(at.x), 0.5) * step(at.y, 2.05);
        colour = vec3(0.08) + palette(0.8) * 0.12 * frame + spots * 0.7;
        colour = mix(colour, palette(0.9) * 0.08, window);
    } else if (abs(at.x) > TRANSIT_HALF - 0.01) {
        // Side walls: a row of windows between pillars, the tunnel lights streaming by.
        float pillar = step(0.82, fract(at.z / 2.4));
        float window = step(1.0, at.y) * step(at.y, 1.95) * (1.0 - pillar);
        vec3 wall = vec3(0.07) + palette(0.25) * 0.08 + spots;
        float outside = at.z + distance * 1.0;
        float lamps = smoothstep(0.3, 0.0, abs(fract(outside * 0.25) - 0.5) - 0.15) * smoothstep(0.2, 0.05, abs(at.y - 1.7));
        float cable = smoothstep(0.03, 0.0, abs(at.y - 1.2 - 0.05 * sin(outside * (TAU / 8.0))));
        vec3 tunnel = paletteStop(0) * 0.05 + incandescent(palette(0.45), 0.3) * lamps * 0.8 + vec3(0.1) * cable;
        colour = mix(wall, tunnel, window);
    } else {
        // The bench fronts.
        colour = palette(0.15) * 0.15 + spots * 0.9;
    }
    colour *= 0.8 + 0.4 * glowFromBall;
    // The mirror ball: facets catching the lights, sparkling with the treble.
    if (tBall < tw && tBall > 0.0) {
        vec3 bn = normalize(ro + rd * tBall - bc);
        vec3 tn = bn;
        tn.xz = rot2(spin) * tn.xz;
        vec2 fac = vec2(atan(tn.z, tn.x) / TAU * 32.0, acos(clamp(tn.y, -1.0, 1.0)) / PI * 16.0);
        vec2 cell = floor(fac);
        vec2 f = abs(fract(fac) - 0.5);
        float grout = smoothstep(0.4, 0.5, max(f.x, f.y));
        float glint = step(0.85, hash12(cell + floor(wrapPhase(t * 6.0, 256.0))));
        vec3 mirror = palette(hash12(cell) * 2.0) * (0.3 + 0.3 * max(bn.y, 0.0)) + vec3(0.6) * glint * (0.3 + audioTreble());
        colour = mix(mirror, vec3(0.04), grout);
        colour += palette(0.7) * flare * 0.4;
    }
    // A little haze in the air, lit by the ball.
    colour += palette(0.5) * 0.04 * tw * glowFromBall * (0.5 + flare);
    return finish(colour, fragCoord);
}
