// Wormholes: scenes that fly forward through a passage. Each scene is `vec4 <stem>Fragment(vec2)`;
// a scene and its coaster variant share one world function taking a Ride (see the prelude).

// ---------------------------------------------------------------------------------------------
// Storm Eye (117) and Storm Eye Coaster (399)
//
// Flying up the eye of a hurricane: a towering wall of cloud spirals round the camera, thin wisps
// in front of the dense bank, and far ahead the eye opens to bright sky. The clouds wheel round
// with the phase and faster with the beat clock; lightning flickers inside the wall on the kick
// and a bolt cracks through it; the swell darkens the storm. Size scales the width of the eye.

const float STORM_EYE_PERIOD = 64.0;  // every pattern along the eye repeats after this

float stormEyeRadius() { return 1.1 * sizeScale(); }

float stormEyeWall(vec3 q) {
    float k = TAU / STORM_EYE_PERIOD;
    float bulge = 0.12 * sin(q.z * k * 5.0 + 1.7 * q.x) + 0.08 * sin(q.z * k * 11.0 - 2.3 * q.y);
    return stormEyeRadius() * (1.0 + bulge) - length(q.xy);
}

// Cloud density on a cylinder of the eye wall, 0…1: a spiral of billows that wheels round.
float stormEyeCloud(float angle, float z, float layer) {
    const float around = 12.0;  // noise cells around the eye
    float spin = wrapPhase(phase() * 0.35 + beatClock() * 0.25 + layer * 3.0, around);
    // The billows lean into a spiral: angle shifts with the distance along the eye.
    vec2 uv = vec2(angle * around + spin + z * (around * 6.0 / STORM_EYE_PERIOD), z * 0.5 + layer * 7.0);
    return fbm2Loop(uv, vec2(around, STORM_EYE_PERIOD * 0.5));
}

vec3 stormEyeWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(stormEyeWall, ride, stormEyeRadius() * 0.75, 0.25, 32, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float angle = passageAngle(q.xy);
    float dense = stormEyeCloud(angle, q.z, 0.0);
    float wisps = stormEyeCloud(angle + 0.03, q.z - 0.6, 1.0);
    vec3 light = mix(paletteStop(2), vec3(1.0), 0.5);
    vec3 shadow = mix(paletteStop(0), vec3(0.02), 0.75) * (1.0 - 0.4 * audioSwell());
    // Billows lit from the open sky ahead: bright crests, dark troughs.
    vec3 colour = mix(shadow, light * 0.7, smoothstep(0.35, 0.8, dense));
    colour = mix(colour, light * 0.9, smoothstep(0.55, 0.8, wisps) * 0.5);
    // Lightning: patches of cloud lit from inside on the kick, and a bolt through the wall.
    float flashCell = floor(wrapPhase(beatClock() * 3.0, 256.0));
    float flashAt = hash11(flashCell) ;
    float patch = exp(-abs(fract(angle - flashAt + 0.5) - 0.5) * 9.0) * smoothstep(0.45, 0.7, dense);
    colour += mix(paletteStop(4), vec3(1.0), 0.6) * patch * audioPulse() * 2.0;
    float boltPath = flashAt + 0.04 * (noise2Loop(vec2(q.z * 3.0, flashCell), vec2(96.0, 256.0)) - 0.5);
    float bolt = exp(-abs(fract(angle - boltPath + 0.5) - 0.5) * 300.0) * step(fract(q.z / 16.0), 0.5);
    colour += vec3(1.0) * bolt * audioPulse() * 1.5;
    // The sky at the top of the eye shines through the haze.
    vec3 sky = mix(paletteStop(2), paletteStop(3), 0.3) * 0.9;
    colour *= 0.55 + 0.6 * exp(-0.08 * t);
    return applyFog(colour, t, sky);
}

float stormEyeDistance() { return surgingTravel(0.3); }

vec4 stormEyeFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), stormEyeDistance(), STORM_EYE_PERIOD);
    return finish(stormEyeWorld(ride), fragCoord);
}

vec4 stormEyeCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), stormEyeDistance(), STORM_EYE_PERIOD);
    return finish(stormEyeWorld(ride), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Sonar Pipe (118) and Sonar Pipe Coaster (400)
//
// A pitch-dark pipe seen only by sonar: pings race away from the camera along it and light the
// riveted flanges of its joints as they pass, leaving a fading trail, while a scope sweep
// circles the pipe and paints the wall with afterglow. Pings leave on the beat clock (and on
// their own at rest), the kick sends a brighter one, the treble brightens the rivets. Size
// scales the spacing of the flanged joints.

float sonarPipeSpacing() { return 1.6 * sizeScale(); }
float sonarPipePeriod() { return 40.0 * sonarPipeSpacing(); }

float sonarPipeWall(vec3 q) {
    float joint = fract(q.z / sonarPipeSpacing()) - 0.5;
    float flange = 0.09 * smoothstep(0.09, 0.04, abs(joint));
    return 1.0 - flange - length(q.xy);
}

vec3 sonarPipeWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(sonarPipeWall, ride, 0.9, 0.5, 32, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float ahead = q.z - ride.along;  // distance from the camera along the pipe
    float angle = passageAngle(q.xy);
    float spacing = sonarPipeSpacing();
    float joint = fract(q.z / spacing) - 0.5;
    float onFlange = smoothstep(0.1, 0.05, abs(joint));
    float rivet = onFlange * step(0.7, abs(cos(angle * TAU * 12.0))) * smoothstep(0.06, 0.0, abs(abs(joint) - 0.06));
    float plating = 0.5 + 0.5 * step(0.5, fract(angle * 8.0 + floor(q.z / spacing) * 0.5));
    // Pings: three fronts travelling away, one after the other, on a clock that runs by itself
    // and faster with the beat.
    float clock = phase() * 0.35 + beatClock() * 0.5;
    float ping = 0.0;
    for (int i = 0; i < 3; ++i) {
        float age = fract(clock + float(i) / 3.0);
        float front = age * 36.0;
        float behind = front - ahead;
        float lit = behind > 0.0 ? exp(-behind * 0.9) + 2.5 * exp(-behind * 14.0) : 0.0;
        ping += lit * (1.0 - age);
    }
    ping *= 1.0 + 1.5 * audioPulse();
    // The scope sweep circling the pipe, with its afterglow.
    float sweep = fract(angle - wrapPhase(phase() * 0.25, 1.0));
    float scope = exp(-sweep * 7.0) * 0.5 + exp(-sweep * 60.0);
    vec3 trace = palette(0.45 + 0.1 * sin(q.z * TAU / sonarPipePeriod() * 4.0));
    float surface = 0.35 * plating + 0.8 * onFlange + (1.5 + 2.0 * audioTreble()) * rivet;
    vec3 colour = trace * surface * (ping + 0.35 * scope) + trace * 0.03;
    colour += mix(trace, vec3(1.0), 0.5) * rivet * 0.2 * scope;
    return applyFog(colour, t, vec3(0.0));
}

// A faint scope graticule over the picture: range rings and a cross.
vec3 sonarPipeGraticule(vec2 p) {
    float r = length(p);
    float ring = smoothstep(0.006, 0.0, abs(fract(r * 4.0) - 0.5) - 0.49) * step(r, 0.9);
    float cross = smoothstep(0.004, 0.0, min(abs(p.x), abs(p.y))) * step(r, 0.9);
    return palette(0.5) * (ring + cross) * 0.06;
}

float sonarPipeDistance() { return surgingTravel(0.3); }

vec4 sonarPipeFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, sonarPipeDistance(), sonarPipePeriod());
    return finish(sonarPipeWorld(ride) + sonarPipeGraticule(p), fragCoord);
}

vec4 sonarPipeCoasterFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = coasterRide(p, sonarPipeDistance(), sonarPipePeriod());
    return finish(sonarPipeWorld(ride) + sonarPipeGraticule(p), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Cube Helix (119)
//
// Two strands of glass cubes wind round the flight path like a double helix hung in deep space.
// Every cube tumbles on its own axes; their neon edges catch the light of the strand. The helix
// turns faster with the beat clock, the cubes swell on the kick, the treble sparkles on the
// edges and the swell warms the glass. Size scales the cubes.

const float CUBE_HELIX_GAP = 0.55;      // distance between cubes along a strand at size 1
const float CUBE_HELIX_COUNT = 96.0;    // the helix repeats after this many cubes
const float CUBE_HELIX_TURNS = 6.0;     // turns of a strand per repeat

float cubeHelixSize() { return 0.13 * min(sizeScale(), 1.6) * (1.0 + 0.25 * audioPulse()); }

// Distance to cube k of strand s, and its frame.
float cubeHelixCube(vec3 q, float k, float s, out vec3 local) {
    float twist = TAU * CUBE_HELIX_TURNS / (CUBE_HELIX_COUNT * CUBE_HELIX_GAP);
    float spin = wrapPhase(phase() * 0.25 + beatClock() * 0.3, TAU);
    float angle = k * CUBE_HELIX_GAP * twist + s * PI + spin;
    vec3 centre = vec3(0.85 * cos(angle), 0.85 * sin(angle), k * CUBE_HELIX_GAP);
    float id = mod(k, CUBE_HELIX_COUNT) + s * 131.0;
    float tumble = wrapPhase(phase() * (0.6 + hash11(id)), TAU) + id;
    local = q - centre;
    local.xy = rot2(tumble) * local.xy;
    local.yz = rot2(tumble * 0.7 + 1.0) * local.yz;
    return sdBox(local, vec3(cubeHelixSize())) - 0.015;
}

float cubeHelixMap(vec3 q) {
    float k = floor(q.z / CUBE_HELIX_GAP + 0.5);
    vec3 local;
    float d = 1e3;
    for (int j = -1; j <= 1; ++j) {
        for (int s = 0; s < 2; ++s) {
            d = min(d, cubeHelixCube(q, k + float(j), float(s), local));
        }
    }
    return d;
}

vec3 cubeHelixNormal(vec3 q) {
    vec2 e = vec2(0.002, -0.002);
    return normalize(e.xyy * cubeHelixMap(q + e.xyy) + e.yyx * cubeHelixMap(q + e.yyx) +
                     e.yxy * cubeHelixMap(q + e.yxy) + e.xxx * cubeHelixMap(q + e.xxx));
}

vec4 cubeHelixFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, surgingTravel(0.3), CUBE_HELIX_COUNT * CUBE_HELIX_GAP);
    // Stars far behind the helix.
    vec2 sky = ride.rd.xy / max(ride.rd.z, 0.2) * 60.0;
    float star = step(0.992, hash12(floor(sky))) * (0.4 + 0.6 * hash12(floor(sky) + 7.0));
    vec3 background = paletteStop(0) * 0.05 * (1.0 - length(p)) + vec3(star) * 0.7;
    float t = 0.1;
    bool hit;
    RIDE_MARCH(cubeHelixMap, ride, 64, 24.0, t, hit);
    if (!hit) {
        return finish(background, fragCoord);
    }
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 n = cubeHelixNormal(q);
    float k = floor(q.z / CUBE_HELIX_GAP + 0.5);
    // The nearest cube: its strand and its frame.
    float strand = 0.0;
    vec3 local = vec3(0.0);
    float nearest = 1e3;
    for (int j = -1; j <= 1; ++j) {
        for (int s = 0; s < 2; ++s) {
            vec3 candidate;
            float d = cubeHelixCube(q, k + float(j), float(s), candidate);
            if (d < nearest) {
                nearest = d;
                local = candidate;
                strand = float(s);
            }
        }
    }
    // Edges: where two of the local coordinates are near the cube's half size.
    vec3 a = abs(local) / cubeHelixSize();
    float middle = a.x + a.y + a.z - max(a.x, max(a.y, a.z)) - min(a.x, min(a.y, a.z));
    float edge = smoothstep(0.8, 0.95, middle);
    vec3 hue = palette(strand * 0.5 + 0.15 + wrapPhase(phase() * 0.03, 2.0));
    float fresnel = pow(1.0 - abs(dot(n, ride.rd)), 3.0);
    vec3 colour = hue * (0.05 + 0.25 * audioSwell()) + hue * fresnel * 0.3 + hue * 0.15 * max(n.y, 0.0);
    colour += mix(hue, vec3(1.0), 0.3) * edge * (1.1 + 1.2 * audioTreble());
    colour += vec3(1.0) * pow(max(dot(reflect(ride.rd, n), normalize(vec3(0.3, 0.5, -1.0))), 0.0), 30.0) * 0.5;
    colour = applyFog(colour, t, background);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Phyllo Tube (120) and Phyllo Tube Coaster (401)
//
// A tube grown like a pine cone: its wall is covered with shield-shaped scales set out along the
// golden-angle spirals of a plant, overlapping each other down the tube. Waves of light run along
// the spirals with the beat clock; the scales lift and show their dark undersides on the swell
// and flush bright at the tips on the kick. Size scales the tube and its scales.

// The scales sit on a lattice generated by one step of the golden spiral, g (13/34 of a turn
// round, one row along) and a whole turn, w. Its reduced basis follows the 8 and 13 spirals; 34
// rows make a whole number of turns, so the pattern repeats along the tube.
float phylloTubeRadius() { return 1.0 * sizeScale(); }
float phylloTubeRow() { return 0.031 * phylloTubeRadius(); }
float phylloTubePeriod() { return 34.0 * 4.0 * phylloTubeRow(); }

float phylloTubeWall(vec3 q) { return phylloTubeRadius() - length(q.xy); }

// Nearest scale of the point (round, along) on the unrolled wall: returns the offset from the
// scale's centre and writes the scale's index along the golden spiral.
vec2 phylloTubeScale(vec2 at, out float index) {
    float c = TAU * phylloTubeRadius();
    float h = phylloTubeRow();
    vec2 b1 = vec2(c * 2.0 / 34.0, 8.0 * h);
    vec2 b2 = vec2(-c / 34.0, 13.0 * h);
    mat2 basis = mat2(b1, b2);
    vec2 f = inverse(basis) * at;
    vec2 best = vec2(1e3);
    float bestIndex = 0.0;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            vec2 cell = floor(f + 0.5) + vec2(float(i), float(j));
            vec2 offset = at - basis * cell;
            // Scales overlap down the tube: weigh distance so that each reaches further back.
            vec2 shaped = vec2(offset.x, offset.y * (offset.y < 0.0 ? 0.7 : 1.3));
            if (dot(shaped, shaped) < dot(best, best)) {
                best = shaped;
                // Position along the generating spiral: 8 steps per b1, 13 per b2.
                bestIndex = cell.x * 8.0 + cell.y * 13.0;
            }
        }
    }
    index = bestIndex;
    return best;
}

vec3 phylloTubeWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(phylloTubeWall, ride, phylloTubeRadius(), 0.0, 24, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float index;
    vec2 at = vec2(passageAngle(q.xy) * TAU * phylloTubeRadius(), q.z);
    vec2 offset = phylloTubeScale(at, index);
    float size = length(vec2(TAU * phylloTubeRadius() * 2.0 / 34.0, 8.0 * phylloTubeRow())) * 0.62;
    float r = length(offset) / size;
    // A dome with a darker rim and a bright tip at its trailing edge.
    float dome = sqrt(max(1.0 - r * r, 0.0));
    float lift = 0.4 + 0.6 * audioSwell();
    float tip = smoothstep(0.2, 0.95, -offset.y / size) * dome;
    float id = mod(index, 34.0 * 4.0);
    // Waves along the spirals: the 8-spiral and the 13-spiral light up in turn.
    float wave8 = pow(0.5 + 0.5 * cos(TAU * (mod(id, 8.0) / 8.0 - beatClock() * 0.5)), 6.0) * min(beatClock(), 1.0);
    float wave13 = pow(0.5 + 0.5 * cos(TAU * (mod(id, 13.0) / 13.0 + wrapPhase(phase() * 0.15, 1.0))), 6.0);
    vec3 hue = palette(id / 34.0 * 0.5 + wrapPhase(phase() * 0.02, 2.0));
    vec3 colour = hue * (0.1 + 0.55 * dome) * (1.0 - lift * 0.5 * smoothstep(0.6, 1.0, r));
    colour += mix(hue, vec3(1.0), 0.4) * tip * (0.25 + 1.4 * audioPulse());
    colour += paletteStop(2) * wave8 * dome * 0.6 + paletteStop(4) * wave13 * dome * 0.25;
    colour *= 1.0 - 0.85 * smoothstep(0.85, 1.05, r) * lift;
    colour *= 0.55 + 0.7 * exp(-0.12 * t);
    return applyFog(colour, t, palette(wrapPhase(phase() * 0.02, 2.0) + 1.0) * 0.08);
}

float phylloTubeDistance() { return surgingTravel(0.3); }

vec4 phylloTubeFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), phylloTubeDistance(), phylloTubePeriod());
    return finish(phylloTubeWorld(ride), fragCoord);
}

vec4 phylloTubeCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), phylloTubeDistance(), phylloTubePeriod());
    return finish(phylloTubeWorld(ride), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Tesla Tube (121) and Tesla Tube Coaster (402)
//
// A glass tube wound with a copper coil, alive with electricity: jagged arcs leap across the tube
// from wall to wall, and sparks crawl along the glass. The arcs jump to new paths many times a
// second and faster with the beat clock; the kick fires more and brighter arcs and makes the coil
// glow, the treble sets the sparks crawling. Size scales the width of the arcs.

const float TESLA_TUBE_GAP = 2.0;     // one cross-section of arcs every this many units
const float TESLA_TUBE_PERIOD = 64.0;  // every pattern along the tube repeats after this

float teslaTubeRadius() { return 1.0; }
float teslaTubeWall(vec3 q) { return teslaTubeRadius() - length(q.xy); }

// The jagged arc of a cross-section: distance from xy to it.
float teslaTubeArc(vec2 xy, float cell, float flick) {
    float seed = hash11(mod(cell, TESLA_TUBE_PERIOD / TESLA_TUBE_GAP) * 3.7 + flick * 0.13);
    float a1 = seed * TAU;
    float a2 = a1 + PI * (0.5 + 0.8 * hash11(seed * 91.0));
    vec2 p1 = teslaTubeRadius() * vec2(cos(a1), sin(a1));
    vec2 p2 = teslaTubeRadius() * vec2(cos(a2), sin(a2));
    vec2 chord = p2 - p1;
    float len = length(chord);
    vec2 dir = chord / len;
    vec2 rel = xy - p1;
    float s = clamp(dot(rel, dir) / len, 0.0, 1.0);
    float across = rel.x * dir.y - rel.y * dir.x;
    // Jagged: layered noise along the arc, pinned at both ends, bowed towards the axis.
    float jag = (noise2Loop(vec2(s * 9.0, flick), vec2(64.0, 4096.0)) - 0.5) * 0.5 +
                (noise2Loop(vec2(s * 31.0, flick + 5.0), vec2(64.0, 4096.0)) - 0.5) * 0.16;
    float bow = -0.35 * len * sin(PI * s);
    float offset = (jag + bow * 0.4) * sin(PI * s);
    return abs(across - offset);
}

vec3 teslaTubeWorld(Ride ride) {
    float tWall;
    bool hit;
    RIDE_TRACE(teslaTubeWall, ride, teslaTubeRadius(), 0.0, 24, 40.0, tWall, hit);
    vec3 w = rideLocal(ride, ride.ro + ride.rd * tWall);
    float angle = passageAngle(w.xy);
    float flick = floor(wrapPhase(phase() * 9.0 + beatClock() * 6.0, 4096.0));
    // The coil seen through the glass: copper bands winding round.
    float winding = fract(angle + w.z / 0.5);
    float coil = smoothstep(0.35, 0.5, winding) * smoothstep(0.95, 0.8, winding);
    vec3 copper = mix(paletteStop(3), paletteStop(0), 0.4) * 0.35;
    vec3 glass = mix(paletteStop(0) * 0.05, paletteStop(1) * 0.12, 0.5 + 0.5 * sin(angle * TAU * 2.0));
    vec3 colour = mix(glass, copper * (0.6 + 2.0 * audioPulse()), coil * 0.8);
    // Sparks crawling along the glass.
    float lane = floor(angle * 24.0);
    float crawl = fract(w.z * 0.25 - wrapPhase(phase() * (0.5 + hash11(lane)), 1.0) - hash11(lane * 3.1));
    float spark = smoothstep(0.03, 0.0, abs(fract(angle * 24.0) - 0.5) - 0.1) * exp(-crawl * 30.0) *
                  step(0.6 - 0.4 * audioTreble(), hash11(lane + flick * 0.01));
    colour += mix(paletteStop(2), vec3(1.0), 0.6) * spark * 1.5;
    colour = applyFog(colour, tWall, paletteStop(0) * 0.08);
    // Arcs across the tube, one cross-section after another.
    float rz = max(ride.rd.z, 1e-3);
    float first = floor(ride.along / TESLA_TUBE_GAP) + 1.0;
    float width = 0.012 * sizeScale();
    vec3 arcLight = vec3(0.0);
    for (int i = 0; i < 10; ++i) {
        float cell = first + float(i);
        float t = (cell * TESLA_TUBE_GAP - ride.along) / rz;
        if (t > tWall) {
            break;
        }
        // Not every cross-section fires; the kick fires more.
        float fires = step(0.55 - 0.45 * audioPulse(), hash11(cell * 1.3 + flick * 0.7));
        vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
        float d = teslaTubeArc(q.xy, cell, flick);
        float core = exp(-d * d / (width * width));
        float halo = exp(-d / (width * 6.0));
        float fade = exp(-t * (0.04 + 0.2 * fogAmount()));
        arcLight += (mix(paletteStop(4), vec3(1.0), 0.6) * core + paletteStop(4) * halo * 0.35) * fires * fade;
    }
    return colour + arcLight * (0.8 + 0.8 * audioSwell());
}

float teslaTubeDistance() { return surgingTravel(0.3); }

vec4 teslaTubeFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), teslaTubeDistance(), TESLA_TUBE_PERIOD);
    return finish(teslaTubeWorld(ride), fragCoord);
}

vec4 teslaTubeCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), teslaTubeDistance(), TESLA_TUBE_PERIOD);
    return finish(teslaTubeWorld(ride), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Fold Tunnel (122) and Fold Tunnel Coaster (403)
//
// A tunnel made in a kaleidoscope: its cross-section is a six-fold star whose sides are folded
// mirror images of each other, and its walls carry a folded fractal of glowing filaments that
// repeats in mirrored tiles along the way. The mirrors turn with the phase, the fractal slowly
// changes its form and jumps to a new one with the beat clock, the kick lights the filaments.
// Size scales the folds of the fractal.

const float FOLD_TUNNEL_TILE = 2.0;     // length of one mirrored tile along the tunnel
const float FOLD_TUNNEL_PERIOD = 64.0;  // every pattern along the tunnel repeats after this

float foldTunnelTurn(float z) {
    return wrapPhase(phase() * 0.15, TAU) + z * (TAU / FOLD_TUNNEL_PERIOD) * 2.0;
}

// Angle folded into one mirror wedge of six: 0 at a mirror, 1 in the wedge's middle.
float foldTunnelWedge(vec2 xy, float z) {
    float a = atan(xy.y, xy.x) + foldTunnelTurn(z);
    float wedge = TAU / 6.0;
    return abs(mod(a, wedge) / (0.5 * wedge) - 1.0);
}

float foldTunnelWall(vec3 q) {
    float w = foldTunnelWedge(q.xy, q.z);
    return 1.0 - 0.22 * w * w - length(q.xy);
}

// A folded fractal (the iteration p = |p| / p·p - c) sampled at a mirrored point: x is how close
// its orbit comes to a ring (filaments), y how close to the origin (ornament bodies).
vec2 foldTunnelFractal(vec2 p) {
    vec2 c = vec2(0.78, 0.62) + 0.05 * vec2(sin(wrapPhase(phase() * 0.11, TAU)), cos(wrapPhase(phase() * 0.07, TAU))) +
             0.035 * sin(floor(wrapPhase(beatClock(), 256.0)) * vec2(2.3, 1.7));
    float ring = 1e3;
    float dot0 = 1e3;
    for (int i = 0; i < 7; ++i) {
        p = abs(p) / max(dot(p, p), 1e-3) - c;
        ring = min(ring, abs(length(p) - 0.5));
        dot0 = min(dot0, length(p));
    }
    return vec2(ring, dot0);
}

vec3 foldTunnelWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(foldTunnelWall, ride, 0.75, 0.25, 32, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float w = foldTunnelWedge(q.xy, q.z);
    // Mirror along the tunnel too: a triangle wave of the distance.
    float along = abs(mod(q.z, 2.0 * FOLD_TUNNEL_TILE) - FOLD_TUNNEL_TILE) / FOLD_TUNNEL_TILE;
    vec2 p = vec2(w, along) * (0.9 / sizeScale());
    vec2 f = foldTunnelFractal(p);
    float footprint = fwidth(p.y) * 4.0 + 0.01;
    float filament = exp(-f.x / (0.03 + footprint));
    float body = smoothstep(0.5, 0.1, f.y);
    vec3 hue = palette(f.y * 1.2 + along * 0.4 + wrapPhase(phase() * 0.04, 2.0));
    // Each side of the star is lit by its own angle to the light: the folds read as facets.
    float facet = 0.55 + 0.45 * w;
    vec3 colour = hue * (0.05 + 0.5 * body) * facet;
    colour += mix(palette(f.y + 0.6), vec3(1.0), 0.25) * filament * (0.3 + 0.8 * audioPulse());
    // The mirror seams shine.
    colour += paletteStop(2) * exp(-w * 30.0) * (0.25 + 0.6 * audioSwell());
    colour *= 0.5 + 0.8 * exp(-0.12 * t);
    return applyFog(colour, t, palette(wrapPhase(phase() * 0.04, 2.0) + 0.7) * 0.1);
}

float foldTunnelDistance() { return surgingTravel(0.3); }

vec4 foldTunnelFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), foldTunnelDistance(), FOLD_TUNNEL_PERIOD);
    return finish(foldTunnelWorld(ride), fragCoord);
}

vec4 foldTunnelCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), foldTunnelDistance(), FOLD_TUNNEL_PERIOD);
    return finish(foldTunnelWorld(ride), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Vector Tube (123) and Vector Tube Coaster (404)
//
// A wireframe tube drawn on an old vector display: glowing phosphor lines trace the corners of an
// octagonal tube and the rings between its segments, on black, with the soft bloom of the beam.
// The tube snakes as it runs; a bright ring races along it with the beat clock, the kick flashes
// the rings, the treble makes the beam jitter, the swell throws the snake wider. Size scales the
// width of the lines.

const float VECTOR_TUBE_RING = 0.8;     // length of one segment
const float VECTOR_TUBE_PERIOD = 64.0;  // every pattern along the tube repeats after this

// The snake of the tube: its centre line drifts across with the distance (whole waves per period).
vec2 vectorTubeSnake(float z) {
    float k = TAU / VECTOR_TUBE_PERIOD;
    float amount = 0.35 + 0.3 * audioSwell();
    float t = wrapPhase(phase() * 0.5, TAU);
    return amount * vec2(sin(z * k * 4.0 + t), cos(z * k * 3.0 - 0.7 * t));
}

float vectorTubeWall(vec3 q) {
    return 1.0 - polygonRadius(q.xy - vectorTubeSnake(q.z), 8.0);
}

vec3 vectorTubeWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(vectorTubeWall, ride, 0.6, 0.45, 40, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec2 xy = q.xy - vectorTubeSnake(q.z);
    float sector = TAU / 8.0;
    float a = atan(xy.y, xy.x);
    // Distance (in wall units) to the nearest corner line and to the nearest ring.
    float jitter = (hash11(floor(wrapPhase(phase() * 24.0, 4096.0)) + floor(q.z)) - 0.5) * 0.04 * audioTreble();
    float corner = abs(mod(a + jitter + 0.5 * sector, sector) - 0.5 * sector);
    float middle = abs(mod(a + jitter, sector) - 0.5 * sector);
    float ringPos = q.z / VECTOR_TUBE_RING;
    float ring = abs(fract(ringPos + jitter) - 0.5) * VECTOR_TUBE_RING;
    float width = 0.9 * sizeScale();
    // Lines a constant width on screen: scale each distance by its own screen rate.
    float cornerLine = exp(-corner / (fwidth(a) * width + 1e-4));
    float middleLine = exp(-middle / (fwidth(a) * width + 1e-4)) * 0.35;
    float ringLine = exp(-ring / (fwidth(q.z) * width + 1e-4));
    // Far away the lines crowd into a haze; fade them to their mean.
    float crowd = smoothstep(0.15, 0.5, fwidth(ringPos));
    float lines = mix(max(cornerLine, max(middleLine, ringLine)), 0.25, crowd);
    float glow = mix(exp(-min(corner * 6.0, ring * 8.0)) * 0.3, 0.1, crowd);
    // A bright ring racing away with the beat clock; all rings flash on the kick.
    float racer = exp(-abs(fract(ringPos / 16.0 - beatClock() * 0.5) - 0.5) * 60.0) * min(beatClock(), 1.0);
    vec3 phosphor = palette(0.5 + 0.08 * sin(wrapPhase(phase() * 0.2, TAU)));
    vec3 colour = phosphor * (lines * 1.1 + glow) * (1.0 + 1.6 * audioPulse() * ringLine);
    colour += mix(phosphor, vec3(1.0), 0.5) * racer * (ringLine + glow) * 1.5;
    colour *= exp(-t * (0.02 + 0.12 * fogAmount()));
    return colour;
}

float vectorTubeDistance() { return surgingTravel(0.3); }

vec4 vectorTubeFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), vectorTubeDistance(), VECTOR_TUBE_PERIOD);
    // The snake moves with the tube; keep the camera at its centre line where it starts.
    ride.ro.xy = vectorTubeSnake(ride.along);
    return finish(vectorTubeWorld(ride), fragCoord);
}

vec4 vectorTubeCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), vectorTubeDistance(), VECTOR_TUBE_PERIOD);
    ride.ro.xy += vectorTubeSnake(ride.along);
    return finish(vectorTubeWorld(ride), fragCoord);
}
