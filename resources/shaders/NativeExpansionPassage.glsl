// NativeExpansionPassage: native scenes of this family. Each scene is a function
// `vec4 <stem>Fragment(vec2 fragCoord)` built on the helper kit of the prelude.

// ---------------------------------------------------------------------------------------------
// Passages from Saffron Spindle to Photon Petals, with their coaster rides.
// ---------------------------------------------------------------------------------------------



// ---------------------------------------------------------------------------------------------
// Passages from Astral Torque to Neon Maelstrom, with their coaster rides.
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Astral Torque (263) and Astral Torque Coaster (422)
//
// A passage wound from coils of starlight: five bright strands wind along a wall of nebula and
// stars, standing out from it like the wire of a spring. The passage is wrung like a rope: its
// sections twist against each other, the twist swinging to and fro with the phase and wrenched
// further by the beat clock. The kick flares the coils, the treble lights the stars between
// them. Size scales the width of the passage.

const float CELESTIAL_COIL_PERIOD = 24.0;  // every pattern along the passage repeats after this
const float CELESTIAL_COIL_STRANDS = 5.0;
const float CELESTIAL_COIL_WINDS = 4.0;  // turns of a strand per period

float celestialCoilRadius() { return 1.0 * sizeScale(); }

// How far the passage is wrung at its distance z, in turns: a wave along it whose size swings
// with the phase and jumps with the beat clock.
float celestialCoilTwist(float z) {
    float wring = 0.22 * sin(wrapPhase(phase() * 0.3, TAU)) + 0.18 * sin(wrapPhase(beatClock() * 0.9, TAU));
    return wring * sin(z * (TAU * 2.0 / CELESTIAL_COIL_PERIOD));
}

// Place across the strands of a wall point: the whole part counts strands, the fraction is the
// place between two of them.
float celestialCoilStrand(vec3 q) {
    float around = passageAngle(q.xy) + celestialCoilTwist(q.z) + wrapPhase(phase() * 0.02, 1.0);
    return around * CELESTIAL_COIL_STRANDS + q.z * (CELESTIAL_COIL_WINDS / CELESTIAL_COIL_PERIOD) * CELESTIAL_COIL_STRANDS;
}

float celestialCoilWall(vec3 q) {
    float s = fract(celestialCoilStrand(q));
    float wire = smoothstep(0.2, 0.0, abs(s - 0.5));
    return celestialCoilRadius() * (1.0 - 0.12 * wire * wire) - length(q.xy);
}

vec3 celestialCoilWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(celestialCoilWall, ride, celestialCoilRadius() * 0.86, 0.45, 40, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    // The wall's normal, from the wall function across and along the passage.
    vec2 e = vec2(0.01, 0.0);
    vec3 n = normalize(vec3(celestialCoilWall(q + e.xyy) - celestialCoilWall(q - e.xyy),
                            celestialCoilWall(q + e.yxy) - celestialCoilWall(q - e.yxy),
                            celestialCoilWall(q + e.yyx) - celestialCoilWall(q - e.yyx)));
    float strandPlace = celestialCoilStrand(q);
    float s = fract(strandPlace);
    float wire = smoothstep(0.22, 0.02, abs(s - 0.5));
    float z = mod(q.z, CELESTIAL_COIL_PERIOD);
    float a = passageAngle(q.xy);
    float drift = wrapPhase(phase() * 0.03, 2.0);
    // The nebula behind the strands, and its stars.
    float cloud = fbm2Loop(vec2(a * 8.0, z), vec2(8.0, CELESTIAL_COIL_PERIOD));
    vec3 nebula = palette(cloud * 1.4 + a * 2.0 + drift) * (0.12 + 0.45 * cloud * cloud);
    float stars = starField(vec2(a * 96.0, z * 4.0), 0.72, wrapPhase(phase() * 3.0, TAU));
    stars *= step(fwidth(a), 2.0 * wrappedRate(a) + 1e-5);  // not along the seam where the angle wraps
    nebula += mix(paletteStop(4), vec3(1.0), 0.5) * stars * (0.5 + 1.5 * audioTreble()) * smoothstep(16.0, 4.0, t);
    // The strands: lit like polished wire, each its own colour, flaring on the kick.
    float strandIndex = mod(floor(strandPlace), CELESTIAL_COIL_STRANDS);
    vec3 toCamera = -ride.rd;
    float diffuse = 0.3 + 0.7 * max(dot(n, toCamera), 0.0);
    float shine = pow(max(dot(reflect(ride.rd, n), toCamera), 0.0), 30.0);
    vec3 strand = palette(strandIndex * 0.37 + drift + 0.3) * diffuse * (0.7 + 1.1 * kick());
    // Light runs along each strand away from the camera with the beat clock.
    float run = 0.5 + 0.5 * sin(z * (TAU * 3.0 / CELESTIAL_COIL_PERIOD) - wrapPhase(phase() * 1.2 + beatClock() * 3.0, TAU) + strandIndex);
    strand *= 0.7 + 0.6 * run * run;
    vec3 colour = mix(nebula, strand + vec3(0.9) * shine * 0.5, wire);
    // The far end of the passage is a knot of light, brighter on the swell.
    vec3 core = palette(drift + 1.1) * (0.5 + 0.4 * audioSwell());
    colour *= 0.45 + 0.8 * exp(-0.1 * t);
    return applyFog(colour, t, core * 0.4);
}

float celestialCoilDistance() { return surgingTravel(0.4); }

vec4 celestialCoilFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), celestialCoilDistance(), CELESTIAL_COIL_PERIOD);
    return finish(celestialCoilWorld(ride), fragCoord);
}

vec4 celestialCoilCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), celestialCoilDistance(), CELESTIAL_COIL_PERIOD, 0.66 * celestialCoilRadius());
    return finish(coasterTrack(ride, celestialCoilWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Scarlet Siphon (266) and Scarlet Siphon Coaster (425)
//
// A glass pipe half full of scarlet liquid that the siphon draws away ahead of the camera: the
// liquid's rippled surface streams off down the pipe faster than the ride, carrying bubbles and
// glowing from within, and mirrors the ribbed glass above it. The bass heaves the liquid up the
// pipe and the kick makes it glow hotter; the beat clock hurries the flow. Size scales the pipe.

const float SCARLET_SIPHON_PERIOD = 24.0;  // ribs, ripples and bubbles repeat after this
const float SCARLET_SIPHON_RIB = 2.0;      // distance between the pipe's ribs

float scarletSiphonRadius() { return 1.0 * sizeScale(); }
float scarletSiphonLevel() { return scarletSiphonRadius() * (-0.32 + 0.14 * audioBass()); }

// How far the liquid has run ahead of the pipe, wrapped with the patterns.
float scarletSiphonFlow() { return wrapPhase(phase() * 1.3 + beatClock() * 1.6, SCARLET_SIPHON_PERIOD); }

// Distance along the pipe to the first wall hit of a ray from o along d (inside the pipe).
float scarletSiphonPipeHit(vec2 o, vec2 d, float radius) {
    float a = max(dot(d, d), 1e-6);
    float b = dot(o, d);
    float c = dot(o, o) - radius * radius;
    return (-b + sqrt(max(b * b - a * c, 0.0))) / a;
}

// The ribbed glass of the pipe at pattern distance z and angle a (0…1), lit by the liquid below.
vec3 scarletSiphonGlass(float z, float a, float y, float t) {
    float radius = scarletSiphonRadius();
    float rib = abs(fract(z / SCARLET_SIPHON_RIB) - 0.5) * SCARLET_SIPHON_RIB;
    float ribWidth = fwidth(z / SCARLET_SIPHON_RIB);
    float ribLine = smoothstep(0.09 + ribWidth, 0.05, rib);
    // Light thrown up from the liquid: brightest just above its surface.
    float above = max(y - scarletSiphonLevel(), 0.0) / radius;
    float glow = exp(-above * 1.8) * (0.55 + 0.9 * kick());
    float streak = 0.5 + 0.5 * sin(TAU * (a * 12.0 + z * (3.0 / SCARLET_SIPHON_PERIOD)));
    float frost = noise2Loop(vec2(a * 48.0, z * 2.0), vec2(48.0, 2.0 * SCARLET_SIPHON_PERIOD));
    vec3 glass = mix(paletteStop(0), paletteStop(3), 0.35) * (0.14 + 0.14 * streak + 0.1 * frost);
    glass += palette(0.15 + 0.2 * a) * glow * 0.6;
    glass += mix(paletteStop(4), vec3(1.0), 0.3) * ribLine * (0.35 + 0.5 * glow);
    return glass * (0.5 + 0.7 * exp(-0.12 * t));
}

vec3 scarletSiphonWorld(Ride ride) {
    float radius = scarletSiphonRadius();
    float level = scarletSiphonLevel();
    float tPipe = scarletSiphonPipeHit(ride.ro.xy, ride.rd.xy, radius);
    float tLiquid = ride.rd.y < 0.0 ? (level - ride.ro.y) / ride.rd.y : 1e4;
    tPipe = min(tPipe, 60.0);
    bool liquid = tLiquid > 0.0 && tLiquid < tPipe;
    float t = liquid ? tLiquid : tPipe;
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float flow = scarletSiphonFlow();
    float z = q.z - flow;
    vec3 colour;
    // One call per pixel of every helper that takes derivatives.
    vec2 ripplePlace = vec2(q.x * 3.0 / radius, mod(z, SCARLET_SIPHON_PERIOD) * 1.5);
    float ripple = fbm2Loop(ripplePlace, vec2(64.0, 1.5 * SCARLET_SIPHON_PERIOD));
    vec2 slope = slopeOf(ripple, q.xz);
    vec3 glass = scarletSiphonGlass(q.z, passageAngle(q.xy), q.y, t);
    if (liquid) {
        vec3 n = normalize(vec3(-slope.x * 0.12, 1.0, -slope.y * 0.12));
        // Fresnel: the glass above mirrored at a glance, the glowing depth seen from above.
        float facing = max(dot(n, -ride.rd), 0.0);
        float fresnel = 0.08 + 0.92 * pow(1.0 - facing, 4.0);
        vec3 r = reflect(ride.rd, n);
        float tUp = scarletSiphonPipeHit(q.xy, r.xy, radius);
        vec3 up = q + r * tUp;
        vec3 mirrored = scarletSiphonGlass(up.z, passageAngle(up.xy), up.y, t + tUp);
        float swirl = fbm2Loop(vec2(q.x * 2.0 / radius + 4.0, mod(z, SCARLET_SIPHON_PERIOD) * 0.75 - ripple),
                               vec2(64.0, 0.75 * SCARLET_SIPHON_PERIOD));
        vec3 depth = palette(0.1 + 0.5 * swirl) * (0.35 + 0.5 * swirl) * (0.7 + 0.9 * kick() + 0.3 * audioSwell());
        colour = mix(depth, mirrored * 2.0, fresnel);
        // Bubbles riding the flow: bright rings on the surface.
        vec2 cell = vec2(q.x * 8.0 / radius, mod(z, SCARLET_SIPHON_PERIOD) * 3.0);
        vec2 id = floor(cell);
        vec2 jitter = hash22(mod(id, vec2(64.0, 3.0 * SCARLET_SIPHON_PERIOD)));
        float bubble = length(fract(cell) - 0.3 - 0.4 * jitter);
        float size = 0.06 + 0.12 * jitter.x;
        float ring = smoothstep(0.04, 0.0, abs(bubble - size)) * step(0.7, jitter.y);
        colour += mix(paletteStop(4), vec3(1.0), 0.4) * ring * (0.6 + audioTreble()) * smoothstep(10.0, 2.0, t);
        colour += vec3(0.9, 0.85, 0.8) * pow(max(dot(r, normalize(vec3(0.3, 1.0, 0.4))), 0.0), 40.0) * 0.4;
    } else {
        colour = glass;
    }
    // Far down the pipe the liquid and the glass merge in a red glow.
    vec3 fog = palette(0.2 + wrapPhase(phase() * 0.02, 2.0)) * (0.3 + 0.3 * audioSwell());
    return applyFog(colour, t, fog);
}

float scarletSiphonDistance() { return surgingTravel(0.3); }

vec4 scarletSiphonFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), scarletSiphonDistance(), SCARLET_SIPHON_PERIOD);
    return finish(scarletSiphonWorld(ride), fragCoord);
}

vec4 scarletSiphonCoasterFragment(vec2 fragCoord) {
    // The track runs round the upper pipe, above the liquid, and swings down towards it.
    float radius = scarletSiphonRadius();
    Ride ride = coasterRide(sceneCoord(fragCoord), scarletSiphonDistance(), SCARLET_SIPHON_PERIOD, vec2(0.0, 0.28 * radius), 0.5 * radius);
    return finish(coasterTrack(ride, scarletSiphonWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Plasma Passage (269) and Plasma Passage Coaster (427)
//
// A six-sided passage of dark glass hung with copper hoop electrodes; plasma arcs crackle
// between each hoop and the next across the panels, jagged and branching, and throw their
// light on the glass. The arcs flicker to a new path many times a second, the kick strikes more
// of them and brightens all, and the treble makes them fork. Size scales the passage.

const float PLASMA_PASSAGE_PERIOD = 24.0;
const float PLASMA_PASSAGE_HOOP = 3.0;  // distance between the hoops
const float PLASMA_PASSAGE_SIDES = 6.0;

float plasmaPassageRadius() { return 1.0 * sizeScale(); }

float plasmaPassageWall(vec3 q) {
    float hoop = abs(mod(q.z, PLASMA_PASSAGE_HOOP) - 0.5 * PLASMA_PASSAGE_HOOP);
    float ridge = smoothstep(0.16, 0.06, hoop);
    return plasmaPassageRadius() * (1.0 - 0.07 * ridge) - polygonRadius(q.xy, PLASMA_PASSAGE_SIDES);
}

// The glow of the arcs at wall coordinates (around in panel widths, z along), and how close the
// point is to an arc's core.
vec2 plasmaPassageArcs(vec2 w) {
    float span = floor(w.y / PLASMA_PASSAGE_HOOP);
    float within = fract(w.y / PLASMA_PASSAGE_HOOP);
    float flicker = floor(wrapPhase(phase() * 9.0, 4096.0));
    float spanId = mod(span, PLASMA_PASSAGE_PERIOD / PLASMA_PASSAGE_HOOP);
    float glow = 0.0;
    float core = 0.0;
    for (int k = 0; k < 3; ++k) {
        float seed = hash12(vec2(spanId * 7.0 + float(k) * 13.0, flicker));
        // More of the arcs strike on the kick.
        float live = step(0.55 - 0.5 * kick(), hash11(seed * 91.0 + float(k)));
        float start = seed * PLASMA_PASSAGE_SIDES;
        // The arc's path: a jagged line across the span, the jags redrawn with each flicker.
        float jag = (noise2(vec2(within * 9.0, seed * 50.0)) - 0.5) * 0.9 + (noise2(vec2(within * 23.0, seed * 70.0)) - 0.5) * 0.35;
        float across = start + 0.8 * sin(within * PI) * (seed - 0.5) + jag * sin(within * PI);
        float off = abs(mod(w.x - across + 0.5 * PLASMA_PASSAGE_SIDES, PLASMA_PASSAGE_SIDES) - 0.5 * PLASMA_PASSAGE_SIDES);
        // A fork off the main path, opened by the treble.
        float forkAcross = across + (within - 0.5) * 1.2 * (hash11(seed * 17.0) - 0.5) * 2.0;
        float forkOff = abs(mod(w.x - forkAcross + 0.5 * PLASMA_PASSAGE_SIDES, PLASMA_PASSAGE_SIDES) - 0.5 * PLASMA_PASSAGE_SIDES);
        float fork = step(0.5, within) * audioTreble();
        float d = min(off, forkOff + (1.0 - fork) * 9.0);
        glow += live * (glowFalloff(d, 0.1) + 0.5 * glowFalloff(d, 0.6));
        core = max(core, live * smoothstep(0.035, 0.0, d));
    }
    return vec2(glow, core);
}

vec3 plasmaPassageWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(plasmaPassageWall, ride, plasmaPassageRadius() * 0.9, 0.5, 32, 40.0, t, hit);
    RIDE_SETTLE(plasmaPassageWall, ride, t);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float z = mod(q.z, PLASMA_PASSAGE_PERIOD);
    vec2 e = vec2(0.01, 0.0);
    vec3 n = normalize(vec3(plasmaPassageWall(q + e.xyy) - plasmaPassageWall(q - e.xyy),
                            plasmaPassageWall(q + e.yxy) - plasmaPassageWall(q - e.yxy),
                            plasmaPassageWall(q + e.yyx) - plasmaPassageWall(q - e.yyx)));
    float around = passageAngle(q.xy) * PLASMA_PASSAGE_SIDES;
    vec2 arcs = plasmaPassageArcs(vec2(around, z));
    float panel = fract(around);
    float seam = smoothstep(0.04 + wrappedRate(around / PLASMA_PASSAGE_SIDES) * PLASMA_PASSAGE_SIDES, 0.0, min(panel, 1.0 - panel));
    float hoop = smoothstep(0.17, 0.1, abs(mod(q.z, PLASMA_PASSAGE_HOOP) - 0.5 * PLASMA_PASSAGE_HOOP));
    vec3 toCamera = -ride.rd;
    float diffuse = 0.25 + 0.75 * max(dot(n, toCamera), 0.0);
    float shine = pow(max(dot(reflect(ride.rd, n), toCamera), 0.0), 24.0);
    float drift = wrapPhase(phase() * 0.03, 2.0);
    float smoke = noise2Loop(vec2(around * 3.0, z * 1.5), vec2(3.0 * PLASMA_PASSAGE_SIDES, 1.5 * PLASMA_PASSAGE_PERIOD));
    vec3 glass = mix(paletteStop(0), paletteStop(1), 0.4 + 0.3 * smoke) * (0.22 + 0.2 * smoke + 0.15 * seam) * diffuse;
    vec3 copper = mix(paletteStop(2), vec3(0.9, 0.55, 0.3), 0.4) * (0.25 + 0.8 * diffuse) + vec3(shine);
    vec3 plasma = palette(0.6 + 0.25 * arcs.x + drift);
    float charge = 0.6 + 1.1 * kick() + 0.3 * audioSwell();
    vec3 colour = mix(glass, copper, hoop);
    colour += plasma * arcs.x * 0.45 * charge;
    colour += mix(plasma, vec3(1.0), 0.5) * arcs.y * charge;
    // The hoops glow where the arcs meet them.
    colour += plasma * hoop * 0.3 * charge;
    colour *= 0.5 + 0.7 * exp(-0.1 * t);
    return applyFog(colour, t, palette(drift + 0.8) * 0.18 * charge);
}

float plasmaPassageDistance() { return surgingTravel(0.45); }

vec4 plasmaPassageFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), plasmaPassageDistance(), PLASMA_PASSAGE_PERIOD);
    return finish(plasmaPassageWorld(ride), fragCoord);
}

vec4 plasmaPassageCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), plasmaPassageDistance(), PLASMA_PASSAGE_PERIOD, 0.62 * plasmaPassageRadius());
    return finish(coasterTrack(ride, plasmaPassageWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Cerulean Shell (272) and Cerulean Shell Coaster (429)
//
// The chambers of a great cerulean nautilus shell, flown through one after another: each
// chamber bulges between two pearly septa, curved walls with a wide round opening through which
// the next chambers show. The walls carry fine growth lines and the shell's flame stripes; the
// nacre shifts colour with the angle it is seen at. The kick sends a glow through the chambers,
// the swell deepens the pearl. Size scales the shell.

const float CERULEAN_SHELL_PERIOD = 24.0;
const float CERULEAN_SHELL_CHAMBER = 3.0;  // distance between septa
const float CERULEAN_SHELL_OPENING = 0.7;  // radius of a septum's opening, of the shell's

float ceruleanShellRadius() { return 1.0 * sizeScale(); }

// The chamber's radius at distance z: widest halfway between two septa.
float ceruleanShellBulge(float z) { return ceruleanShellRadius() * (0.92 + 0.14 * sin(PI * fract(z / CERULEAN_SHELL_CHAMBER))); }

float ceruleanShellWall(vec3 q) { return ceruleanShellBulge(q.z) - length(q.xy); }

// Nacre: a colour that shifts with the angle it is seen at and with the layers of the pearl.
vec3 ceruleanShellNacre(float facing, float layers) {
    float film = layers * 0.8 + (1.0 - facing) * 1.3 + wrapPhase(phase() * 0.04, 2.0);
    return mix(palette(film), vec3(0.85, 0.9, 1.0), 0.25);
}

vec3 ceruleanShellWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(ceruleanShellWall, ride, 0.9 * ceruleanShellRadius(), 0.3, 32, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    // The first septum the ray meets before the wall, if any.
    float opening = CERULEAN_SHELL_OPENING * ceruleanShellRadius();
    float first = ceil(ride.along / CERULEAN_SHELL_CHAMBER);
    bool septum = false;
    float tSeptum = t;
    for (int k = 0; k < 8; ++k) {
        float zk = (first + float(k)) * CERULEAN_SHELL_CHAMBER;
        float tk = (zk - ride.along) / max(ride.rd.z, 1e-4);
        if (tk > t) {
            break;
        }
        float r = length(ride.ro.xy + ride.rd.xy * tk);
        if (r > opening) {
            septum = true;
            tSeptum = tk;
            break;
        }
    }
    vec2 e = vec2(0.01, 0.0);
    vec3 n = normalize(vec3(ceruleanShellWall(q + e.xyy) - ceruleanShellWall(q - e.xyy),
                            ceruleanShellWall(q + e.yxy) - ceruleanShellWall(q - e.yxy),
                            ceruleanShellWall(q + e.yyx) - ceruleanShellWall(q - e.yyx)));
    float z = mod(q.z, CERULEAN_SHELL_PERIOD);
    float a = passageAngle(q.xy);
    // Growth lines along the wall fade to their mean where they crowd.
    float lines = z * 16.0 + 0.3 * sin(a * TAU * 3.0);
    float lineRate = fwidth(lines);
    float growth = mix(0.5 + 0.5 * sin(lines * TAU), 0.5, smoothstep(0.2, 0.5, lineRate));
    float flame = smoothstep(0.2, 0.8, sin(TAU * (a * 9.0 + 0.4 * sin(z * TAU / CERULEAN_SHELL_CHAMBER))));
    vec3 toCamera = -ride.rd;
    float glowAt = fract(z / CERULEAN_SHELL_PERIOD * 2.0 - wrapPhase(beatClock() * 0.5, 1.0));
    float pulse = kick() * (0.4 + 0.6 * smoothstep(0.25, 0.0, abs(glowAt - 0.5)));
    vec3 colour;
    float depth = t;
    if (septum) {
        vec3 s = ride.ro + ride.rd * tSeptum;
        float r = length(s.xy) / ceruleanShellRadius();
        // The septum curves back towards its rim: its normal leans outwards.
        vec3 sn = normalize(vec3(-s.xy / max(length(s.xy), 1e-4) * (r - CERULEAN_SHELL_OPENING) * 1.6, -1.0));
        float facing = max(dot(sn, toCamera), 0.0);
        vec3 nacre = ceruleanShellNacre(facing, r * 4.0 + 0.2 * sin(passageAngle(s.xy) * TAU * 5.0));
        float lip = smoothstep(0.06, 0.0, r - CERULEAN_SHELL_OPENING);
        colour = nacre * (0.35 + 0.65 * facing) * (0.75 + 0.3 * audioSwell());
        colour += mix(paletteStop(4), vec3(1.0), 0.5) * lip * 0.7;
        colour += pow(max(dot(reflect(ride.rd, sn), toCamera), 0.0), 20.0) * vec3(0.6);
        depth = tSeptum;
    } else {
        float facing = max(dot(n, toCamera), 0.0);
        vec3 nacre = ceruleanShellNacre(facing, growth * 0.4 + a * 2.5);
        vec3 stripe = mix(paletteStop(0), paletteStop(1), 0.5) * 0.5;
        colour = mix(nacre, stripe, 0.45 * flame) * (0.3 + 0.7 * facing) * (0.75 + 0.25 * growth);
        colour += pow(max(dot(reflect(ride.rd, n), toCamera), 0.0), 16.0) * vec3(0.4);
    }
    colour += palette(0.7 + wrapPhase(phase() * 0.04, 2.0)) * pulse * 0.8;
    colour *= 0.5 + 0.7 * exp(-0.1 * depth);
    return applyFog(colour, depth, mix(paletteStop(2), paletteStop(3), 0.5) * (0.25 + 0.2 * audioSwell()));
}

float ceruleanShellDistance() { return surgingTravel(0.35); }

vec4 ceruleanShellFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), ceruleanShellDistance(), CERULEAN_SHELL_PERIOD);
    return finish(ceruleanShellWorld(ride), fragCoord);
}

vec4 ceruleanShellCoasterFragment(vec2 fragCoord) {
    // The track keeps within the septa's openings.
    Ride ride = coasterRide(sceneCoord(fragCoord), ceruleanShellDistance(), CERULEAN_SHELL_PERIOD, 0.5 * ceruleanShellRadius());
    return finish(coasterTrack(ride, ceruleanShellWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Iridescent Descent (274) and Iridescent Descent Coaster (431)
//
// A fall down a square shaft whose walls are tiled with iridescent scales, through soap films
// stretched across it one below the other: each film swirls with thin-film colour and the ride
// breaks through it. Ledges ring the shaft between the films. The kick shakes ripples across the
// films and brightens the scales; the treble sparkles on their edges. Size scales the shaft.

const float IRIDESCENT_DESCENT_PERIOD = 24.0;
const float IRIDESCENT_DESCENT_FILM = 4.0;  // distance between the films

float iridescentDescentHalf() { return 1.1 * sizeScale(); }

// Thin-film colour: the film's thickness and the angle it is seen at pick the colour.
vec3 iridescentDescentFilm(float thickness, float facing) {
    return palette(thickness * 2.2 + (1.0 - facing) * 1.6 + wrapPhase(phase() * 0.05, 2.0));
}

vec3 iridescentDescentWall(vec3 q, vec3 n, vec3 rd, float t, float across) {
    float half_ = iridescentDescentHalf();
    float z = mod(q.z, IRIDESCENT_DESCENT_PERIOD);
    // Scales in offset rows, each a rounded dome.
    vec2 grid = vec2(across * 5.0, z * 3.0);
    grid.x += 0.5 * mod(floor(grid.y), 2.0);
    vec2 local = fract(grid) - 0.5;
    float rim = length(local * vec2(1.0, 1.3));
    float dome = sqrt(max(1.0 - rim * rim * 3.0, 0.0));
    float rate = max(fwidth(grid.x), fwidth(grid.y));
    vec3 bump = normalize(n + (local.x * cross(n, vec3(0.0, 0.0, 1.0)) + vec3(0.0, 0.0, local.y)) * 1.4 * (1.0 - smoothstep(0.3, 0.8, rate)));
    float facing = max(dot(bump, -rd), 0.0);
    float id = hash12(mod(floor(grid), vec2(64.0, 3.0 * IRIDESCENT_DESCENT_PERIOD)));
    vec3 colour = iridescentDescentFilm(id * 0.3 + dome * 0.4, facing) * (0.25 + 0.75 * facing) * (0.7 + 0.7 * kick());
    float edge = smoothstep(0.42, 0.5, rim) * (1.0 - smoothstep(0.3, 0.8, rate));
    colour = mix(colour, colour * 0.25, edge);
    colour += vec3(1.0) * pow(facing, 30.0) * (0.3 + 1.2 * audioTreble());
    // The ledges halfway between the films.
    float ledge = abs(mod(q.z, IRIDESCENT_DESCENT_FILM) - 0.5 * IRIDESCENT_DESCENT_FILM);
    colour = mix(colour, mix(paletteStop(0), paletteStop(4), 0.3) * 0.6, smoothstep(0.12 + fwidth(q.z), 0.08, ledge));
    return colour * (0.5 + 0.7 * exp(-0.1 * t));
}

vec3 iridescentDescentWorld(Ride ride) {
    float half_ = iridescentDescentHalf();
    vec2 heading = vec2(ride.rd.x < 0.0 ? -1.0 : 1.0, ride.rd.y < 0.0 ? -1.0 : 1.0);
    vec2 exits = (vec2(half_) - heading * ride.ro.xy) / max(abs(ride.rd.xy), 1e-4);
    bool side = exits.x < exits.y;
    float t = min(min(exits.x, exits.y), 40.0);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 n = side ? vec3(-heading.x, 0.0, 0.0) : vec3(0.0, -heading.y, 0.0);
    float across = (side ? q.y : q.x) / half_ + (side ? 0.0 : 2.0);
    vec3 colour = iridescentDescentWall(q, n, ride.rd, t, across);
    vec3 fog = palette(wrapPhase(phase() * 0.03, 2.0) + 0.9) * (0.2 + 0.2 * audioSwell());
    colour = applyFog(colour, t, fog);
    // The films between the camera and the wall, nearest last so it lies on top.
    float first = ceil(ride.along / IRIDESCENT_DESCENT_FILM);
    for (int k = 3; k >= 0; --k) {
        float zk = (first + float(k)) * IRIDESCENT_DESCENT_FILM;
        float tk = (zk - ride.along) / max(ride.rd.z, 1e-4);
        if (tk > t || tk <= 0.0) {
            continue;
        }
        vec2 s = (ride.ro.xy + ride.rd.xy * tk) / half_;
        float filmId = mod(first + float(k), IRIDESCENT_DESCENT_PERIOD / IRIDESCENT_DESCENT_FILM);
        float r = length(s);
        // The film's thickness swirls, and ripples run out from its middle on the kick.
        vec2 swirl = rot2(wrapPhase(phase() * 0.3, TAU) + r * 2.0) * s;
        float thickness = noise2(swirl * 2.0 + filmId * 7.3) + 0.3 * r;
        float ripple = sin(r * 18.0 - wrapPhase(phase() * 4.0, TAU)) * kick() * exp(-r * 1.5);
        float facing = abs(ride.rd.z);
        vec3 film = iridescentDescentFilm(thickness + 0.15 * ripple, facing);
        float sheen = 0.22 + 0.2 * abs(ripple) + 0.25 * smoothstep(0.7, 1.0, max(abs(s.x), abs(s.y)));
        colour = mix(colour, film * (0.9 + 0.5 * kick()), sheen * exp(-0.08 * tk));
    }
    return colour;
}

float iridescentDescentDistance() { return surgingTravel(0.4); }

vec4 iridescentDescentFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), iridescentDescentDistance(), IRIDESCENT_DESCENT_PERIOD);
    return finish(iridescentDescentWorld(ride), fragCoord);
}

vec4 iridescentDescentCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), iridescentDescentDistance(), IRIDESCENT_DESCENT_PERIOD, 0.75 * iridescentDescentHalf());
    return finish(coasterTrack(ride, iridescentDescentWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Tangerine Turbine (271)
//
// Through the stages of a tangerine turbine: rotor after rotor of pitched blades spins across
// the duct, each the other way from the one before, and the ride passes through the open hubs.
// Between the blades the next stages show, deep into the glow of the exhaust. The blades spin up
// with the beat clock and blur as they do, the kick heats their tips. Size scales the duct.

const float TANGERINE_TURBINE_PERIOD = 24.0;
const float TANGERINE_TURBINE_STAGE = 2.4;  // distance between rotors
const float TANGERINE_TURBINE_BLADES = 9.0;
const float TANGERINE_TURBINE_HUB = 0.3;  // radius of the open hub, of the duct's

float tangerineTurbineRadius() { return 1.0 * sizeScale(); }

vec4 tangerineTurbineFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float along = mod(surgingTravel(0.35), TANGERINE_TURBINE_PERIOD);
    vec3 rd = normalize(vec3(p, 0.95));
    float radius = tangerineTurbineRadius();
    float hub = TANGERINE_TURBINE_HUB * radius;
    float tWall = radius / max(length(rd.xy), 1e-4);
    float first = ceil(along / TANGERINE_TURBINE_STAGE);
    float spin = wrapPhase(phase() * 0.35 + beatClock() * 0.5, 1.0);
    float blur = 0.03 + 0.12 * audioMomentum();
    float drift = wrapPhase(phase() * 0.03, 2.0);
    vec3 colour = vec3(0.0);
    float depth = tWall;
    bool blade = false;
    for (int k = 0; k < 7; ++k) {
        float stage = first + float(k);
        float tk = (stage * TANGERINE_TURBINE_STAGE - along) / rd.z;
        if (tk > tWall) {
            break;
        }
        vec2 s = rd.xy * tk;
        float r = length(s);
        float turn = mod(stage, 2.0) < 0.5 ? spin : -spin;
        float around = fract(passageAngle(s) * TANGERINE_TURBINE_BLADES + turn * TANGERINE_TURBINE_BLADES * 0.25 + (r / radius) * 0.35);
        // The hub's rim: a band of bolted steel round the opening.
        float rim = smoothstep(0.01, 0.0, abs(r - hub * 1.05) - 0.025 * radius);
        float cover = smoothstep(0.7 + blur, 0.7 - blur, around) * step(hub, r);
        if (cover > 0.5 || rim > 0.5) {
            blade = true;
            depth = tk;
            float across = around / 0.7;
            // Pitched blades: lit along their leading edge, darker towards the trailing one.
            float lit = 0.35 + 0.65 * (1.0 - across) + 0.6 * smoothstep(0.08, 0.0, across);
            float tip = smoothstep(0.7, 1.0, r / radius);
            vec3 metal = mix(paletteStop(1), paletteStop(2), 0.3 + 0.4 * r / radius) * lit;
            metal += incandescent(palette(drift + 0.6), 0.3) * tip * (0.2 + 1.2 * kick());
            vec3 steel = mix(paletteStop(3), vec3(0.6), 0.4) * (0.55 + 0.35 * s.y / max(r, 1e-4));
            colour = rim > 0.5 ? steel : metal;
            break;
        }
    }
    if (!blade) {
        // The duct wall between the stages: riveted panels with a light strip.
        float z = mod(along + rd.z * tWall, TANGERINE_TURBINE_PERIOD);
        vec2 panel = vec2(passageAngle(rd.xy) * 16.0, z / TANGERINE_TURBINE_STAGE * 2.0);
        vec2 seam = abs(fract(panel) - 0.5);
        float rate = max(fwidth(panel.y), wrappedRate(panel.x / 16.0) * 16.0);
        float line = smoothstep(0.47 - rate, 0.49, max(seam.x, seam.y)) * (1.0 - smoothstep(0.15, 0.4, rate));
        colour = mix(paletteStop(0), paletteStop(2), 0.5) * (0.45 + 0.25 * hash12(mod(floor(panel), vec2(16.0, 20.0))));
        colour *= 0.6 + 0.4 * smoothstep(0.5, 0.0, abs(fract(panel.y) - 0.5));
        colour += palette(drift + 0.2) * line * (0.2 + 0.5 * audioSwell());
    }
    // The exhaust deep down the duct glows through every gap.
    vec3 exhaust = incandescent(palette(drift + 0.45), 0.2) * (0.55 + 0.5 * audioSwell() + 0.4 * kick());
    colour *= 0.45 + 0.75 * exp(-0.12 * depth);
    colour = applyFog(colour, depth, exhaust * 0.6);
    colour += exhaust * exp(-length(p) * 6.0) * 0.5;
    return finish(colour, fragCoord);
}
