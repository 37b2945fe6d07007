// NativeExpansionKinetic: kinetic sculptures and machines of light, watched by a camera that walks
// round them (none of them travels). Each scene is a function
// `vec4 <stem>Fragment(vec2 fragCoord)` built on the helper kit of the prelude.

// The nearest point before tMax where a ray meets the cone round the y axis whose apex is at
// height apexY and whose side climbs or falls `slope` per unit of radius ((y − apexY)² =
// slope²·r²), between the heights low and high; tMax if it meets none there.
float coneBandHit(vec3 ro, vec3 rd, float apexY, float slope, float low, float high, float tMax) {
    float k = slope * slope;
    float oy = ro.y - apexY;
    float qa = k * dot(rd.xz, rd.xz) - rd.y * rd.y;
    float qb = k * dot(ro.xz, rd.xz) - oy * rd.y;
    float qc = k * dot(ro.xz, ro.xz) - oy * oy;
    float disc = qb * qb - qa * qc;
    if (disc <= 0.0 || abs(qa) <= 1e-6) {
        return tMax;
    }
    float s = sqrt(disc);
    for (int i = 0; i < 2; ++i) {
        float t = (-qb + (i == 0 ? -s : s)) / qa;
        float y = ro.y + rd.y * t;
        if (t > 0.0 && t < tMax && y > low && y < high) {
            tMax = t;
        }
    }
    return tMax;
}

// ---------------------------------------------------------------------------------------------
// Pin Art (320)
//
// The pin-impression toy: a board of steel pins seen a little from the side, pushed out from
// behind by a hand and two balls that wander over it, so their shapes stand out as a relief of
// shiny pin heads on their shafts: the palm, the fanned fingers and thumb. Size scales the
// forms. The beat clock flexes the fingers, the kick pushes the pins out in a ring that runs from
// the middle and presses the hand harder, the swell spreads the fingers, the treble sharpens the
// glints.

const float PIN_PITCH = 0.04;
// How far a pin slides out of the board, and how far its head shifts on screen per unit it
// stands out: together they keep every head within a pitch of its hole, so only the four holes
// below and left of a pixel can show there.
const float PIN_REACH = 0.06;
const vec2 PIN_LEAN = vec2(0.35, 0.27);

// A rounded ridge along a segment: 1 on its line, falling to 0 at `width` from it.
float pinRidge(vec2 q, vec2 a, vec2 b, float width) {
    float d = sdSegment2(q, a, b) / width;
    return sqrt(max(1.0 - d * d, 0.0));
}

// The forms pressing from behind at this moment: found once a frame's pixel, then looked up for
// every pin near it.
struct PinForms {
    vec2 wrist;     // the hand's place on the board
    mat2 toHand;    // board to the hand's own frame (fingers up), scale included
    vec2 tips[4];   // the fingertips in the hand's frame, as the beat flexes them
    float press;    // how hard the hand presses
    vec4 balls;     // two balls: centres
    vec2 radii;     // and their radii
};

PinForms pinFormsNow() {
    float t = phase();
    float size = min(sizeScale(), 1.6);
    PinForms forms;
    forms.wrist = vec2(0.3 * sin(wrapPhase(t * 0.13, TAU)), -0.1 + 0.08 * sin(wrapPhase(t * 0.21, TAU)));
    forms.toHand = rot2(0.35 * sin(wrapPhase(t * 0.17, TAU))) / (0.62 + 0.22 * size);
    float spread = 0.1 + 0.08 * audioSwell();
    for (int i = 0; i < 4; ++i) {
        float k = float(i);
        // Each finger bends in turn with the beat: a bent finger presses a shorter print.
        float flex = 0.5 + 0.5 * sin(wrapPhase(t * 0.9 + beatClock() * 1.5, TAU) - k * 0.9);
        float angle = (k - 1.5) * spread;
        float len = (i == 1 || i == 2 ? 0.24 : 0.2) * (1.0 - 0.3 * flex);
        forms.tips[i] = vec2(-0.12 + 0.08 * k, 0.14) + len * vec2(sin(angle), cos(angle));
    }
    forms.press = 0.85 + 0.15 * kick();
    for (int i = 0; i < 2; ++i) {
        float k = float(i);
        vec2 centre = vec2(0.7 * sin(wrapPhase(t * (0.19 + 0.05 * k), TAU) + 2.1 * k + 1.0),
                           0.3 * sin(wrapPhase(t * (0.23 - 0.04 * k), TAU) + 1.3 * k));
        forms.balls = i == 0 ? vec4(centre, forms.balls.zw) : vec4(forms.balls.xy, centre);
        forms.radii[i] = 0.12 * size * (1.0 - 0.25 * k) * (1.0 + 0.2 * audioSwell());
    }
    return forms;
}

// The hand pressing from behind, at q in its own frame (fingers up): 0…1.
float pinHand(vec2 q, PinForms forms) {
    vec2 palm = q / vec2(0.17, 0.2);
    float h = sqrt(max(1.0 - dot(palm, palm), 0.0));
    for (int i = 0; i < 4; ++i) {
        h = max(h, 0.9 * pinRidge(q, vec2(-0.12 + 0.08 * float(i), 0.14), forms.tips[i], 0.04));
    }
    return max(h, 0.85 * pinRidge(q, vec2(0.12, -0.04), vec2(0.26, 0.1), 0.045));
}

// How far the pin at board point b stands out: the highest of the hand and two balls pressing
// from behind, each on its own bounded path, and the kick's ring.
float pinHeight(vec2 b, PinForms forms) {
    float h = pinHand(forms.toHand * (b - forms.wrist), forms) * forms.press;
    vec2 d0 = (b - forms.balls.xy) / forms.radii.x;
    vec2 d1 = (b - forms.balls.zw) / forms.radii.y;
    h = max(h, 0.8 * sqrt(max(1.0 - min(dot(d0, d0), dot(d1, d1)), 0.0)));
    float ringAt = length(b) * 9.0 - wrapPhase(beatClock() * 3.0, TAU);
    float ring = kick() * (0.5 + 0.5 * cos(ringAt)) * smoothstep(1.2, 0.2, length(b));
    float rest = 0.05 * hash12(floor(b / PIN_PITCH) + 3.0);
    return PIN_REACH * clamp(max(h, 0.55 * ring) + rest, 0.0, 1.0);
}

// A chrome pin reflects the studio: bright above, the palette's dark colour below.
vec3 pinStudio(vec3 r) {
    vec3 below = paletteStop(0) * 0.15;
    vec3 above = mix(paletteStop(2), vec3(1.0), 0.35);
    return mix(below, above, smoothstep(-0.3, 0.6, r.y)) + vec3(1.0) * smoothstep(0.75, 0.95, r.y) * 0.6;
}

vec4 pinArtFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    vec2 cell0 = floor(p / PIN_PITCH);
    PinForms forms = pinFormsNow();
    float best = -1.0;
    vec3 n = vec3(0.0, 0.0, 1.0);
    float height = 0.0;
    float headHit = 0.0;
    float headR = 0.4 * PIN_PITCH;
    float shaftR = 0.13 * PIN_PITCH;
    // A head leans up and to the right of its hole: only the holes below and left can reach p.
    for (int j = -1; j <= 0; ++j) {
        for (int i = -1; i <= 0; ++i) {
            vec2 b = (cell0 + vec2(float(i), float(j)) + 0.5) * PIN_PITCH;
            float h = pinHeight(b, forms);
            vec2 head = b + h * PIN_LEAN;
            vec2 d = (p - head) / headR;
            float dd = dot(d, d);
            if (dd < 1.0 && h + 0.01 > best) {
                best = h + 0.01;
                n = vec3(d, sqrt(1.0 - dd));
                height = h;
                headHit = 1.0;
            }
            vec2 axis = head - b;
            float len2 = max(dot(axis, axis), 1e-8);
            float s = clamp(dot(p - b, axis) / len2, 0.0, 1.0);
            vec2 off = p - b - axis * s;
            float across = length(off) / shaftR;
            if (across < 1.0 && h * s > best) {
                best = h * s;
                vec2 side = normalize(vec2(-axis.y, axis.x));
                float u = dot(off, side) / shaftR;
                n = normalize(vec3(side * u, sqrt(max(1.0 - u * u, 0.0))));
                height = h * s;
                headHit = 0.0;
            }
        }
    }
    vec3 light = normalize(vec3(-0.5, 0.65, 0.6));
    // The board: dark perforated plate, shaded by the pins standing over it.
    vec2 hole = fract(p / PIN_PITCH) - 0.5;
    vec3 colour = paletteStop(0) * 0.18 + paletteStop(1) * 0.06 * smoothstep(0.2, 0.45, length(hole));
    if (best >= 0.0) {
        float lift = height / PIN_REACH;
        vec3 view = normalize(vec3(-PIN_LEAN * 0.6, 1.0));
        vec3 r = reflect(-view, n);
        float diffuse = max(dot(n, light), 0.0);
        float specular = pow(max(dot(r, light), 0.0), 24.0 + 40.0 * audioTreble());
        // The relief takes its colour from how far out it stands; the kick floods it.
        vec3 tint = palette(0.15 + 0.8 * lift + 0.3 * kick());
        vec3 steel = pinStudio(r) * mix(vec3(1.0), tint, 0.55);
        vec3 metal = steel * (0.35 + 0.65 * diffuse) + vec3(1.0) * specular * (0.25 + 0.6 * lift);
        // Pins pushed out stand in the light; those left in the board sink into its shadow, so
        // the shapes pressing from behind read at a glance.
        metal *= mix(0.55, 1.0, headHit) * (0.4 + 0.9 * smoothstep(0.05, 0.7, lift) + 0.35 * kick() * lift);
        colour = applyFog(metal, (1.0 - lift) * 3.0, paletteStop(0) * 0.1);
    }
    // Where the pins shrink to a few pixels they would break into moiré: the board settles to
    // the relief they make together, shaded by its slope.
    float pitchOnScreen = PIN_PITCH * uResolution.y * zoomLevel();
    float relief = pinHeight(p, forms) / PIN_REACH;
    vec2 slope = slopeOf(relief, p) * PIN_REACH;
    vec3 broad = normalize(vec3(-slope * 6.0, 1.0));
    vec3 tint = palette(0.15 + 0.8 * relief + 0.3 * kick());
    vec3 mean = mix(paletteStop(0) * 0.12, tint * (0.3 + 0.6 * max(dot(broad, light), 0.0)), 0.2 + 0.7 * smoothstep(0.05, 0.7, relief));
    // The relief they make together also shades the pins a little, so the forms read as one
    // surface as well as pin by pin.
    colour = mix(colour, mean * 1.3, max(smoothstep(6.0, 3.0, pitchOnScreen), 0.3));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Kinetic Rain (321)
//
// The hall of hanging droplets: a grid of polished copper drops, each on its own fine wire from
// the ceiling, rising and falling together in slow waves that shape the whole grid into a
// flowing surface; the camera looks up at it from below and drifts round it. Size scales the
// waves. The kick sends a ring through the grid, the swell deepens the waves, the treble lights
// the wires.

const float RAIN_SPACING = 0.3;
const float RAIN_HALF = 6.0;    // the grid is 13 × 13 drops
const float RAIN_DROP = 0.085;  // drop radius
const float RAIN_CEILING = 1.8;

// The level of the drop in `cell`, given the travelling wave's part there (`across`: the sine
// along x times the cosine along z, which the walk over the grid carries from cell to cell by
// turning, without a sine of its own in every cell).
float rainLevel(vec2 cell, float across) {
    float t = phase();
    vec2 g = cell * RAIN_SPACING / sizeScale();
    float b = sin(length(g - vec2(0.8, -0.5)) * 1.7 - wrapPhase(t * 0.6, TAU));
    float ring = sin(length(cell) * 0.9 - wrapPhase(beatClock() * 2.5, TAU)) * kick();
    return (0.3 + 0.15 * audioSwell()) * (across + 0.6 * b) + 0.22 * ring;
}

// The travelling wave's angles in a cell: along x (its sine is used) and along z (its cosine).
vec2 rainWaveAngles(vec2 cell) {
    float t = phase();
    vec2 g = cell * RAIN_SPACING / sizeScale();
    return vec2(g.x * 1.3 + wrapPhase(t * 0.5, TAU), g.y * 1.1 - wrapPhase(t * 0.37, TAU));
}

// (sin, cos) of an angle turned on by the angle whose (sin, cos) is `by`.
vec2 rainTurn(vec2 sc, vec2 by) { return vec2(sc.x * by.y + sc.y * by.x, sc.y * by.y - sc.x * by.x); }

vec3 rainHall(vec3 rd) {
    vec3 low = paletteStop(0) * 0.2;
    vec3 high = mix(paletteStop(3), paletteStop(4), 0.5) * 0.55;
    vec3 colour = mix(low, high, smoothstep(-0.3, 0.8, rd.y));
    // Skylights in the ceiling.
    vec2 sky = rd.xz / max(rd.y, 0.05);
    vec2 frame = abs(fract(sky * 0.5) - 0.5);
    colour += vec3(0.9, 0.95, 1.0) * 0.35 * smoothstep(0.2, 0.25, min(frame.x, frame.y)) * smoothstep(0.1, 0.5, rd.y);
    return colour;
}

vec4 kineticRainFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float orbit = 0.5 * sin(wrapPhase(phase() * 0.07, TAU));
    vec3 ro = vec3(5.2 * sin(orbit), -1.7, -5.2 * cos(orbit));
    vec3 rd = lookAtRay(p, ro, vec3(0.0, 0.1, 0.0), 1.4);
    vec3 hall = rainHall(rd);
    vec3 colour = hall;
    // Every drop hangs inside its own column of the grid, so the ray walks the columns it
    // crosses, nearest first, and the first drop it meets is the one it sees; the wires are
    // found on the way by how close the ray passes each column's axis.
    float pixel = 1.4 / (uResolution.y * zoomLevel());
    vec2 o = ro.xz / RAIN_SPACING + 0.5;
    vec2 d = rd.xz / RAIN_SPACING;
    d = vec2(abs(d.x) < 1e-6 ? 1e-6 : d.x, abs(d.y) < 1e-6 ? 1e-6 : d.y);
    vec2 lo = vec2(-RAIN_HALF);
    vec2 hi = vec2(RAIN_HALF + 1.0);
    vec2 tA = (lo - o) / d;
    vec2 tB = (hi - o) / d;
    float tIn = max(max(min(tA.x, tB.x), min(tA.y, tB.y)), 0.0);
    float tOut = min(max(tA.x, tB.x), max(tA.y, tB.y));
    // How far the ray climbs while it crosses a column: a drop can only be met where the ray
    // passes within that of the band the drops hang in (no level leaves ±0.95).
    float climb = 0.2 + RAIN_SPACING * abs(rd.y) / max(length(rd.xz), 0.1);
    // Below the band there is nothing to meet (every drop and wire lies above the ray), above
    // the ceiling neither: the walk covers only the columns the ray crosses between the two.
    float rise = abs(rd.y) > 1e-5 ? rd.y : 1e-5;
    float tLow = (-0.95 - climb - ro.y) / rise;
    float tHigh = (RAIN_CEILING + climb - ro.y) / rise;
    tIn = max(tIn, min(tLow, tHigh));
    tOut = min(tOut, max(tLow, tHigh));
    float tHit = -1.0;
    vec3 centre = vec3(0.0);
    float wire = 0.0;
    if (tIn < tOut) {
        vec2 cell = floor(o + d * (tIn + 1e-4));
        vec2 stepDir = sign(d);
        vec2 next = (cell + max(stepDir, 0.0) - o) / d;
        vec2 delta = abs(1.0 / d);
        // The wave's (sin, cos) along x and along z in this cell, and their turn per cell stepped.
        vec2 angles = rainWaveAngles(cell);
        vec2 waveX = vec2(sin(angles.x), cos(angles.x));
        vec2 waveZ = vec2(sin(angles.y), cos(angles.y));
        vec2 turn = stepDir * RAIN_SPACING / sizeScale() * vec2(1.3, 1.1);
        vec2 turnX = vec2(sin(turn.x), cos(turn.x));
        vec2 turnZ = vec2(sin(turn.y), cos(turn.y));
        // A ray crosses at most 2 × 13 columns of the grid.
        for (int i = 0; i < 27; ++i) {
            if (any(lessThan(cell, lo)) || any(greaterThanEqual(cell, hi))) {
                break;
            }
            vec2 at = cell * RAIN_SPACING;
            // The wire: where the ray passes the column's axis, if that is above the drop.
            vec2 ocx = ro.xz - at;
            float tw = -dot(ocx, rd.xz) / max(dot(rd.xz, rd.xz), 1e-6);
            float yw = ro.y + rd.y * tw;
            // Outside the band the drop's level need not be worked out: above it the wire is all
            // there is, below it nothing (the drop and its wire lie above the ray).
            float level = abs(yw) < 0.95 + climb ? rainLevel(cell, waveX.x * waveZ.y) : (yw > 0.0 ? -10.0 : 10.0);
            vec3 c = vec3(at.x, level, at.y);
            vec3 oc = ro - c;
            float b = dot(oc, rd);
            float h = b * b - dot(oc, oc) + RAIN_DROP * RAIN_DROP;
            float miss = length(ocx + rd.xz * tw);
            if (tw > 0.0 && yw > c.y && yw < RAIN_CEILING && (h < 0.0 || tw < -b - sqrt(max(h, 0.0)))) {
                wire = max(wire, smoothstep(1.5 * pixel * tw, 0.0, miss - 0.003));
            }
            if (h > 0.0) {
                tHit = -b - sqrt(h);
                centre = c;
                break;
            }
            if (next.x < next.y) {
                cell.x += stepDir.x;
                next.x += delta.x;
                waveX = rainTurn(waveX, turnX);
            } else {
                cell.y += stepDir.y;
                next.y += delta.y;
                waveZ = rainTurn(waveZ, turnZ);
            }
        }
    }
    vec3 wireColour = mix(paletteStop(2), vec3(1.0), 0.5) * (0.25 + 0.6 * audioTreble());
    colour = mix(colour, wireColour, wire * 0.6);
    if (tHit > 0.0) {
        vec3 pos = ro + rd * tHit;
        vec3 n = (pos - centre) / RAIN_DROP;
        vec3 r = reflect(rd, n);
        vec3 light = normalize(vec3(0.4, 0.8, -0.3));
        float fresnel = 0.6 + 0.4 * pow(1.0 - clamp(dot(-rd, n), 0.0, 1.0), 3.0);
        vec3 copper = mix(paletteStop(1), paletteStop(2), 0.5 + 0.5 * n.y);
        // Each drop's colour follows its height in the wave; the kick lights the risen ones.
        float level = centre.y / 0.9;
        vec3 tint = palette(0.3 + 0.5 * level + 0.4 * kick());
        vec3 drop = rainHall(r) * mix(copper, tint, 0.45) * fresnel * 2.0;
        drop += vec3(1.0) * pow(max(dot(r, light), 0.0), 40.0) * 0.8;
        drop += tint * kick() * 0.35 * smoothstep(-0.2, 0.8, level);
        colour = applyFog(drop, tHit * 0.35, hall * 0.8);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Plasma Globe (322)
//
// The plasma ball on its black stand: a glass sphere with a glowing electrode at its centre,
// branching filaments of plasma crawling out to the glass where they end in bright spots, the
// glass catching a window's highlight and the room lit by its glow. Size scales the globe. The
// kick fires more filaments and brightens them, the swell thickens them, the treble forks them.

const int PLASMA_FILAMENTS = 9;

float plasmaRadius() { return min(0.2 + 0.1 * sizeScale(), 0.45); }
vec2 plasmaCentre() { return vec2(0.0, 0.06); }

// Where filament i touches the glass: a wandering angle, all bounded.
float plasmaAngle(float k) {
    float t = phase();
    return k * (TAU / float(PLASMA_FILAMENTS)) + 0.6 * sin(wrapPhase(t * (0.3 + 0.07 * k), TAU) + k * 1.7);
}

vec4 plasmaGlobeFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float radius = plasmaRadius();
    vec2 q = p - plasmaCentre();
    float r = length(q);
    // As the music drives on, the globe surges in slow waves: brighter, its colour shifting, more
    // filaments reaching out; a quiet passage leaves it to its own flicker.
    float drive = smoothstep(0.2, 0.75, audioMomentum());
    float surge = drive * (0.5 + 0.5 * sin(wrapPhase(beatClock() * 0.4, TAU)));
    vec3 glowColour = palette(0.55 + 0.1 * sin(wrapPhase(t * 0.2, TAU)) + 0.25 * surge);
    float energy = 0.55 + 0.75 * kick() + 0.2 * audioSwell() + 0.45 * surge;
    // The room: a dark wall washed by the globe's glow, a table top below the stand.
    vec3 colour = paletteStop(0) * 0.12 + glowColour * 0.35 * energy * glowFalloff(r, radius * 1.2);
    float table = step(p.y, -radius - 0.17);
    colour = mix(colour, paletteStop(0) * 0.2 + glowColour * 0.25 * energy * exp(-abs(p.x) * 2.5) * smoothstep(-0.7, -radius - 0.17, p.y), table);
    // The stand: a black cylinder with a sheen down its side.
    vec2 s = p - vec2(0.0, plasmaCentre().y - radius - 0.08);
    float standWidth = 0.45 * radius + 0.25 * radius * smoothstep(0.08, -0.1, s.y);
    if (abs(s.x) < standWidth && s.y < 0.06 && s.y > -0.1 - 0.17 + 0.02) {
        float u = s.x / standWidth;
        vec3 nrm = vec3(u, 0.0, sqrt(1.0 - u * u));
        float sheen = pow(max(dot(nrm, normalize(vec3(-0.6, 0.2, 0.8))), 0.0), 12.0);
        colour = paletteStop(0) * 0.08 + vec3(0.8) * sheen * 0.5 + glowColour * 0.2 * energy * max(nrm.z, 0.0);
    }
    if (r < radius) {
        vec2 d = q / radius;
        float z = sqrt(max(1.0 - dot(d, d), 0.0));
        vec3 n = vec3(d, z);
        // Inside: thin gas glowing round the electrode.
        vec3 inside = paletteStop(0) * 0.1 + glowColour * 0.3 * energy * exp(-r / radius * 3.0);
        float electrode = radius * 0.16;
        float a = atan(q.y, q.x);
        float branches = 0.0;
        float tips = 0.0;
        for (int i = 0; i < PLASMA_FILAMENTS; ++i) {
            float k = float(i);
            // The last filaments come only with the kick.
            float present = i < 5 ? 1.0 : smoothstep(0.15 * (k - 4.0), 0.15 * (k - 4.0) + 0.2, max(kick(), surge));
            if (present <= 0.0) {
                continue;
            }
            float target = plasmaAngle(k);
            float along = clamp((r - electrode) / (radius - electrode), 0.0, 1.0);
            // The filament wriggles more the further it reaches.
            float wiggle = (noise2Loop(vec2(along * 5.0 + k * 7.0, wrapPhase(t * 1.3, 64.0) + k), vec2(256.0, 64.0)) - 0.5) * 0.9 * along;
            float da = mod(a - target - wiggle + PI, TAU) - PI;
            float dist = abs(da) * r;
            float width = radius * (0.012 + 0.012 * audioSwell());
            float core = glowFalloff(dist, width) * smoothstep(electrode * 0.8, electrode * 1.3, r);
            // The treble forks it: a branch splits off halfway.
            float fork = da + 0.35 * along * along * (0.5 + audioTreble());
            float forkDist = abs(mod(fork + PI, TAU) - PI) * r;
            core += 0.6 * audioTreble() * glowFalloff(forkDist, width) * smoothstep(0.45, 0.7, along);
            branches += core * present;
            vec2 tip = vec2(cos(target), sin(target)) * radius * 0.97;
            tips += present * glowFalloff(length(q - tip), radius * 0.05);
        }
        vec3 plasma = incandescent(glowColour, 0.2) * branches * energy * 0.9 + incandescent(palette(0.85), 0.3) * tips * energy * 0.7;
        float centre = glowFalloff(r, electrode * 0.7);
        inside += plasma + incandescent(glowColour, 0.35) * centre * (0.8 + 0.6 * kick());
        // The glass: a rim where it is seen edge-on, a window's highlight and a faint reflection.
        float fresnel = pow(1.0 - z, 3.0);
        vec3 light = normalize(vec3(-0.5, 0.55, 0.7));
        vec3 h = normalize(light + vec3(0.0, 0.0, 1.0));
        float specular = pow(max(dot(n, h), 0.0), 80.0);
        vec3 glass = inside * (1.0 - 0.5 * fresnel) + mix(paletteStop(3), vec3(1.0), 0.4) * fresnel * 0.5 + vec3(1.0) * specular * 0.8;
        float edge = smoothstep(radius, radius - 2.0 * fwidth(r), r);
        colour = mix(colour, glass, edge);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Jacob's Ladder (323)
//
// The climbing arc: two steel rods rising in a V from their insulators, and between them an
// electric arc that catches at the bottom, climbs as it stretches, bows upward in the hot air
// and breaks at the top, the next one already catching below. The arc lights the rods and the
// workshop wall behind. Size scales the ladder. The beat clock drives the climb, the kick
// flashes the arc and doubles it, the treble makes it crackle.

float ladderHalfWidth(float y) { return 0.03 + 0.3 * (y + 0.5); }

// The height of arc `k` of the cycle (0…1 up the rods) and how bright it is.
vec2 ladderArc(float clock, float k) {
    float f = fract(clock + k * 0.5);
    float bright = smoothstep(0.0, 0.05, f) * (1.0 - smoothstep(0.9, 1.0, f));
    return vec2(f, bright);
}

vec4 jacobsLadderFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord) / min(0.8 + 0.2 * sizeScale(), 1.3);
    float t = phase();
    float clock = t * 0.22 + beatClock() * 0.35;
    vec3 arcColour = palette(0.45 + 0.2 * sin(wrapPhase(t * 0.15, TAU)));
    float flash = 0.7 + 0.9 * kick();
    // Light of the arcs: where they are now, for the wall and rods.
    float arcs = 0.0;
    vec2 lightAt = vec2(0.0);
    float lightSum = 0.0;
    for (int k = 0; k < 2; ++k) {
        vec2 arc = ladderArc(clock, float(k));
        float y = -0.45 + 0.95 * arc.x;
        float w = ladderHalfWidth(y);
        float lift = 0.06 + 0.1 * arc.x;
        float x = p.x / w;
        // The arc bows upward in the middle and trembles; the treble makes it crackle.
        float jitter = (noise2Loop(vec2(x * (3.0 + 4.0 * audioTreble()), wrapPhase(t * 6.0, 256.0) + 9.0 * float(k)), vec2(4096.0, 256.0)) - 0.5) * (0.05 + 0.03 * audioTreble());
        float arcY = y + lift * (1.0 - x * x) + jitter * (1.0 - x * x);
        float inside = smoothstep(1.05, 0.98, abs(x));
        float d = abs(p.y - arcY);
        float width = 0.004 + 0.006 * kick();
        float second = k == 0 ? kick() * glowFalloff(abs(p.y - arcY - 0.03 * (1.0 - x * x)), width) : 0.0;
        arcs += (glowFalloff(d, width) * 1.2 + 0.35 * glowFalloff(d, width * 6.0) + 0.6 * second) * inside * arc.y;
        lightAt += vec2(0.0, y + 0.6 * lift) * arc.y;
        lightSum += arc.y;
    }
    lightAt /= max(lightSum, 1e-3);
    float lamp = lightSum * flash;
    // The wall: brick courses lit by the arc.
    vec2 b = p * vec2(7.0, 14.0);
    b.x += 0.5 * mod(floor(b.y), 2.0);
    vec2 mortar = abs(fract(b) - 0.5);
    float brick = smoothstep(0.47, 0.43, max(mortar.x * 1.0, mortar.y));
    float grain = noise2(floor(b) * 3.1);
    vec3 wall = mix(paletteStop(0) * 0.5, paletteStop(1) * 0.6, grain * brick) * (0.35 + 0.65 * brick);
    float lit = 0.08 + 0.5 * lamp * glowFalloff(length(p - lightAt), 0.35);
    vec3 colour = wall * (lit * mix(vec3(1.0), arcColour * 1.6, 0.6));
    // The bench top.
    if (p.y < -0.55) {
        colour = paletteStop(0) * 0.12 + arcColour * 0.25 * lamp * exp(-abs(p.x) * 3.0) * smoothstep(-0.85, -0.55, p.y);
    }
    // The two rods: steel cylinders lit from the arc's side.
    for (int s = -1; s <= 1; s += 2) {
        float y = clamp(p.y, -0.55, 0.55);
        float cx = float(s) * ladderHalfWidth(y);
        float rodR = 0.012;
        float u = (p.x - cx) / rodR;
        if (abs(u) < 1.0 && p.y > -0.55 && p.y < 0.52) {
            vec3 n = vec3(u, 0.0, sqrt(1.0 - u * u));
            vec3 toArc = normalize(vec3(lightAt.x - cx, lightAt.y - p.y, 0.2));
            float diffuse = max(dot(n, toArc), 0.0);
            float specular = pow(max(dot(reflect(-toArc, n), vec3(0.0, 0.0, 1.0)), 0.0), 16.0);
            vec3 steel = mix(paletteStop(3), vec3(0.7), 0.5);
            colour = steel * (0.12 + 0.6 * diffuse * lamp) + arcColour * specular * lamp;
        }
        // The insulators at the foot: ribbed ceramic.
        vec2 ins = p - vec2(float(s) * ladderHalfWidth(-0.55), -0.62);
        if (abs(ins.x) < 0.035 && abs(ins.y) < 0.07) {
            float u2 = ins.x / 0.035;
            float rib = 0.75 + 0.25 * sin(ins.y * 140.0);
            vec3 n = vec3(u2, 0.0, sqrt(1.0 - u2 * u2));
            colour = mix(paletteStop(4), vec3(0.9), 0.4) * rib * (0.15 + 0.5 * max(dot(n, normalize(vec3(-float(s), 1.0, 0.6))), 0.0) * (0.4 + lamp));
        }
    }
    colour += incandescent(arcColour, 0.45) * arcs * flash;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Prism Carousel (325)
//
// A carousel whose riders are glass prisms: a turning platform under a striped canopy, six
// poles carrying triangular prisms that rise and fall as they go round, each throwing a fan of
// spectrum onto the platform, bulbs round the rim. The camera looks down on it from the side.
// Size scales the carousel. The beat clock spins it, the kick lifts the prisms and lights the
// bulbs, the swell widens the spectra.

const float CAROUSEL_SEATS = 6.0;

float carouselSpin() { return wrapPhase(phase() * 0.25 + beatClock() * 0.6, TAU); }

float sdTriangularPrism(vec3 p, vec2 h) {
    vec3 q = abs(p);
    return max(q.z - h.y, max(q.x * 0.866025 + p.y * 0.5, -p.y) - h.x * 0.5);
}

// The seat of p's sector, in the sector's own frame: x out from the pole, z along the rim.
vec3 carouselSeat(vec3 p, out float seat) {
    float sector = TAU / CAROUSEL_SEATS;
    float a = atan(p.z, p.x) + carouselSpin();
    seat = floor(a / sector + 0.5);
    float local = a - seat * sector;
    float r = length(p.xz);
    return vec3(r * cos(local) - 1.0, p.y, r * sin(local));
}

float carouselLift(float seat) {
    return 0.12 * cheapSine(wrapPhase(phase() * 0.9, TAU) + seat * 2.1) + 0.1 * kick();
}

// The sway of a seat's prism about its pole: a small turn, from short series rather than the
// built-in sine and cosine, which are dear at every step of the march.
mat2 carouselSway(float seat) {
    float a = 0.6 * cheapSine(wrapPhase(phase() * 0.5, TAU) + seat);
    float a2 = a * a;
    float c = 1.0 - a2 * (0.5 - a2 / 24.0);
    float s = a * (1.0 - a2 / 6.0);
    return mat2(c, s, -s, c);
}

// The prism of a seat, in the seat's frame: turned to show its triangle to the rim and swaying
// about its pole.
float carouselPrism(vec3 q, float seat) {
    vec3 s = q - vec3(0.0, 0.1 + carouselLift(seat), 0.0);
    s.xz = carouselSway(seat) * s.xz;
    return sdTriangularPrism(s.zyx + vec3(0.0, 0.08, 0.0), vec2(0.36, 0.1)) - 0.008;
}

// The riders alone (poles and prisms), the only part of the carousel that is marched: x the
// distance, y the material (2 pole, 3 prism).
vec2 carouselRiders(vec3 p) {
    float seat;
    vec3 q = carouselSeat(p, seat);
    float pole = sdCappedCylinder(q - vec3(0.0, 0.3, 0.0), 0.018, 0.85);
    float prism = carouselPrism(q, seat);
    return prism < pole ? vec2(prism, 3.0) : vec2(pole, 2.0);
}

// The nearest hit of the ray on the carousel's solids of revolution, found exactly: the deck
// (a disc and its rim), the canopy (a cone above the plane of its hem) and the centre column.
// xyz: the normal, w: the distance (1e3 if missed); material in `part` (0 deck, 1 canopy,
// 2 column).
vec4 carouselSolids(vec3 ro, vec3 rd, out float part) {
    vec4 best = vec4(0.0, 1.0, 0.0, 1e3);
    part = -1.0;
    float a2 = max(dot(rd.xz, rd.xz), 1e-8);
    float b = dot(ro.xz, rd.xz);
    float c2 = dot(ro.xz, ro.xz);
    // The deck's top, y = −0.5 within r 1.45, and its rim down to −0.6.
    if (rd.y < 0.0) {
        float t = (-0.5 - ro.y) / rd.y;
        vec3 x = ro + rd * t;
        if (t > 0.0 && dot(x.xz, x.xz) < 1.45 * 1.45 && t < best.w) {
            best = vec4(0.0, 1.0, 0.0, t);
            part = 0.0;
        }
    }
    float rim = b * b - a2 * (c2 - 1.45 * 1.45);
    if (rim > 0.0) {
        float t = (-b - sqrt(rim)) / a2;
        vec3 x = ro + rd * t;
        if (t > 0.0 && x.y < -0.5 && x.y > -0.6 && t < best.w) {
            best = vec4(normalize(vec3(x.x, 0.0, x.z)), t);
            part = 0.0;
        }
    }
    // The canopy: the cone y = 1.5 − 0.4375 r above its hem at y = 0.95.
    float tCanopy = coneBandHit(ro, rd, 1.5, 0.4375, 0.95, 1.5, best.w);
    if (tCanopy < best.w) {
        vec3 x = ro + rd * tCanopy;
        float r = max(length(x.xz), 1e-4);
        best = vec4(normalize(vec3(x.x / r * 0.4375, 1.0, x.z / r * 0.4375)), tCanopy);
        part = 1.0;
    }
    if (rd.y > 0.0) {
        float t = (0.95 - ro.y) / rd.y;
        vec3 x = ro + rd * t;
        if (t > 0.0 && dot(x.xz, x.xz) < 1.257 * 1.257 && t < best.w) {
            best = vec4(0.0, -1.0, 0.0, t);
            part = 1.0;
        }
    }
    // The centre column.
    float column = b * b - a2 * (c2 - 0.14 * 0.14);
    if (column > 0.0) {
        float t = (-b - sqrt(column)) / a2;
        vec3 x = ro + rd * t;
        if (t > 0.0 && x.y > -0.6 && x.y < 1.2 && t < best.w) {
            best = vec4(normalize(vec3(x.x, 0.0, x.z)), t);
            part = 2.0;
        }
    }
    return best;
}

// The normal of a rider at p.
vec3 carouselRiderNormal(vec3 p, float m) {
    float seat;
    vec3 q = carouselSeat(p, seat);
    if (m < 2.5) {
        // A pole: round about its own axis.
        vec3 g = vec3(q.x, 0.0, q.z);
        g.xz = rot2(seat * (TAU / CAROUSEL_SEATS) - carouselSpin()) * g.xz;
        return normalize(g + vec3(0.0, 1e-4, 0.0));
    }
    const vec2 e = vec2(0.002, -0.002);
    vec3 g = e.xyy * carouselPrism(q + e.xyy, seat) + e.yyx * carouselPrism(q + e.yyx, seat) +
             e.yxy * carouselPrism(q + e.yxy, seat) + e.xxx * carouselPrism(q + e.xxx, seat);
    // The seat's frame is the world turned by the spin less the seat's place: turn back.
    g.xz = rot2(seat * (TAU / CAROUSEL_SEATS) - carouselSpin()) * g.xz;
    return normalize(g);
}

vec3 carouselSky(vec3 rd) {
    return mix(paletteStop(0) * 0.15, mix(paletteStop(3), paletteStop(0), 0.5) * 0.4, smoothstep(-0.4, 0.6, rd.y));
}

vec4 prismCarouselFragment(vec2 fragCoord) {
    // The whole ride stays in the picture: the look's zoom is held to a narrow range and its roll
    // eased to a slight tilt, so a carousel never turns on its side or grows past the frame.
    vec2 p = gentleRoll(sceneCoord(fragCoord)) * zoomLevel() / clamp(zoomLevel(), 0.75, 1.0);
    float scale = sizeScale();
    // As the music drives on the camera swings round the ride and sinks to the riders' height,
    // then rises to look down on the whole ride: a drop sees it from new sides.
    float drift = wrapPhase(phase() * 0.045 + beatClock() * 0.12, TAU);
    float view = 0.3 * sin(wrapPhase(phase() * 0.05, TAU)) + 0.85 * sin(drift * 2.0);
    float closer = 0.5 + 0.5 * sin(drift);
    // A larger carousel comes nearer, never so near that the camera rides it.
    float near = 0.85 + 0.15 * clamp(scale, 0.6, 1.2);
    // It also steps in towards the riders and back, and lets the ride sit now left, now right of
    // the frame, so the round ride does not hold one picture as the camera circles it.
    float dolly = 3.9 - 0.7 * (0.5 + 0.5 * sin(wrapPhase(drift * 3.0 + 1.0, TAU)));
    float heading = view + 0.4 * sin(drift * 0.7);
    vec3 ro = vec3(dolly * sin(heading), 1.9 - 1.05 * closer, -dolly * cos(heading)) / near;
    vec3 aside = vec3(cos(heading), 0.0, sin(heading)) * 0.55 * sin(wrapPhase(drift * 2.0 + 2.0, TAU));
    vec3 rd = lookAtRay(p, ro, vec3(0.0, 0.15 + 0.15 * closer, 0.0) + aside, 1.3);
    // The fair round it at night: the glow of other rides' lights blurred in the distance,
    // flaring with the kick.
    vec3 colour = carouselSky(rd);
    if (rd.y > -0.15 && rd.y < 0.6) {
        vec2 far = vec2(atan(rd.x, rd.z) * 5.0, rd.y * 12.0);
        vec2 cell = floor(far);
        float bokeh = glowFalloff(length(fract(far) - 0.5 - (hash22(mod(cell, 64.0)) - 0.5) * 0.5), 0.1) * step(0.4, hash12(mod(cell, 64.0)));
        colour += palette(hash12(mod(cell, 64.0) + 5.0)) * bokeh * (0.3 + 0.4 * kick()) * smoothstep(-0.15, 0.1, rd.y) * smoothstep(0.6, 0.1, rd.y);
    }
    // The ground: dark fairground paving with the carousel's light pooled round it, and the
    // prisms' rainbows thrown past the deck's edge, sweeping round as the ride turns.
    if (rd.y < 0.0) {
        vec3 g = ro + rd * ((-0.6 - ro.y) / rd.y);
        float r = length(g.xz);
        float beyond = max(r - 1.4, 0.0);
        float pool = 1.0 / (1.0 + beyond * (1.2 + beyond));
        vec2 tile = abs(fract(g.xz * 1.5) - 0.5);
        float joint = mix(1.0, smoothstep(0.0, 0.05, 0.5 - max(tile.x, tile.y)) * 0.4 + 0.6, 1.0 - smoothstep(0.05, 0.25, fwidth(g.x * 1.5)));
        colour = (paletteStop(0) * 0.12 + palette(0.3) * (0.22 + 0.25 * kick()) * pool) * joint;
        // Under the deck nothing shows: only the paving round it looks for the fans.
        if (r > 1.4) {
            float sector = TAU / CAROUSEL_SEATS;
            float a = atan(g.z, g.x) + carouselSpin();
            float local = (a - sector * floor(a / sector + 0.5)) / sector;
            float spread = 0.3 + 0.1 * audioSwell();
            vec3 rainbow = clamp(abs(fract(local / spread * 0.5 + vec3(0.5, 0.83, 0.17)) * 2.0 - 1.0) * 1.6 - 0.3, 0.0, 1.0);
            float fan = smoothstep(spread, spread * 0.7, abs(local)) * smoothstep(1.4, 1.6, r) * pool;
            colour += rainbow * fan * (0.35 + 0.5 * kick());
        }
    }
    // The solids of revolution are met exactly; only the riders, which keep to a ring round the
    // column between the deck and the canopy's hem, are marched, and only up to the solid hit.
    float part;
    vec4 solid = carouselSolids(ro, rd, part);
    float b = dot(ro.xz, rd.xz);
    float a2 = max(dot(rd.xz, rd.xz), 1e-6);
    float disc = b * b - a2 * (dot(ro.xz, ro.xz) - 1.42 * 1.42);
    float t = 0.0;
    float tEnd = -1.0;
    if (disc > 0.0) {
        float s = sqrt(disc);
        vec2 side = vec2(-b - s, -b + s) / a2;
        vec2 slab = (vec2(-0.5, 0.95) - ro.y) / rd.y;
        t = max(max(side.x, min(slab.x, slab.y)), 0.0);
        tEnd = min(min(side.y, max(slab.x, slab.y)), solid.w);
    }
    bool hit = false;
    vec2 f = vec2(0.0);
    for (int i = 0; i < 24; ++i) {
        if (t > tEnd) {
            break;
        }
        f = carouselRiders(ro + rd * t);
        if (f.x < 0.001 * (1.0 + t)) {
            hit = true;
            break;
        }
        t += f.x;
    }
    vec3 n = solid.xyz;
    if (hit) {
        n = carouselRiderNormal(ro + rd * t, f.y);
    } else if (part >= 0.0) {
        t = solid.w;
        f.y = part;
        hit = true;
    }
    if (hit) {
        vec3 pos = ro + rd * t;
        vec3 light = normalize(vec3(-0.4, 0.9, -0.3));
        float diffuse = max(dot(n, light), 0.0);
        vec3 r = reflect(rd, n);
        float specular = pow(max(dot(r, light), 0.0), 32.0);
        float seat;
        vec3 q = carouselSeat(pos, seat);
        float a = atan(pos.z, pos.x) + carouselSpin();
        if (f.y < 0.5) {
            // The platform: painted boards, each prism's spectrum fanning out behind it.
            float boards = 0.8 + 0.2 * step(0.5, fract(length(pos.xz) * 6.0));
            vec3 deck = mix(paletteStop(0), paletteStop(1), 0.3) * 0.45 * boards;
            float fan = q.z / max(q.x + 0.25, 0.05);
            float spread = 0.8 + 0.6 * audioSwell();
            float band = clamp(fan / spread * 0.5 + 0.5, 0.0, 1.0);
            float inFan = smoothstep(1.0, 0.85, abs(fan / spread)) * smoothstep(-0.2, 0.05, q.x) * step(0.0, pos.y + 0.49);
            vec3 spectrum = palette(band * 2.0) * 1.2;
            colour = deck * (0.3 + 0.7 * diffuse) * (1.0 + 0.4 * kick()) + spectrum * inFan * 0.8 * (0.7 + 0.7 * kick());
            // Bulbs on the rim, blinking round with the beat.
            float bulbs = 0.5 + 0.5 * cos(a * 24.0 + wrapPhase(beatClock() * 4.0, TAU));
            colour += palette(0.7 + 0.1 * seat) * smoothstep(1.38, 1.45, length(pos.xz)) * (0.4 + 0.8 * bulbs * (0.4 + kick()));
        } else if (f.y < 1.5) {
            // The canopy: stripes in two palette colours.
            float stripe = step(0.5, fract(a / TAU * 24.0));
            vec3 cloth = mix(paletteStop(1), paletteStop(4), stripe) * 0.8;
            colour = cloth * (0.3 + 0.7 * max(dot(n, normalize(vec3(0.2, -0.3, -1.0))) * 0.3 + diffuse, 0.0));
            float bulbs = 0.5 + 0.5 * cos(a * 24.0 - wrapPhase(beatClock() * 4.0, TAU));
            colour += palette(0.6) * smoothstep(0.04, 0.0, pos.y - 0.95) * (0.4 + 0.8 * bulbs * (0.4 + kick()));
        } else if (f.y < 2.5) {
            // Brass poles.
            vec3 brass = mix(paletteStop(2), vec3(1.0, 0.8, 0.4), 0.4);
            colour = brass * (0.2 + 0.6 * diffuse) + carouselSky(r) * 0.5 + vec3(1.0) * specular * 0.6;
        } else {
            // Glass: the night seen through it, bent and darkened by its tint, split into a true
            // spectrum towards its edges (where the faces turn from the view), bright lines on its
            // edges and a reflection at grazing angles.
            float facing = clamp(dot(-rd, n), 0.0, 1.0);
            float fresnel = 0.06 + 0.94 * pow(1.0 - facing, 4.0);
            vec3 bent = refract(rd, n, 0.66);
            vec3 tint = mix(paletteStop(3), vec3(0.8, 0.95, 1.0), 0.5);
            // What lies behind, bent: the deck's painted boards below, the night above.
            vec3 behind = mix(mix(paletteStop(0), paletteStop(1), 0.3) * 0.5, carouselSky(bent) * 1.6, smoothstep(-0.25, 0.25, bent.y));
            vec3 through = behind * tint * 1.2 + tint * 0.04;
            vec3 rainbow = 0.5 + 0.5 * cos(TAU * (bent.x * 1.5 + bent.z + 0.3 * seat + vec3(0.0, 0.33, 0.67)));
            vec3 split = rainbow * rainbow * (0.5 + 0.6 * kick()) * (0.3 + 1.2 * square(1.1 - facing));
            // Bright edges: where the prism's faces meet, the second-nearest face is near too.
            vec3 e = q - vec3(0.0, 0.1 + carouselLift(seat), 0.0);
            e.xz = carouselSway(seat) * e.xz;
            e = e.zyx + vec3(0.0, 0.08, 0.0);
            vec4 faces = vec4(abs(e.z) - 0.1, abs(e.x) * 0.866025 + e.y * 0.5 - 0.18, -abs(e.x) * 0.866025 + e.y * 0.5 - 0.18, -e.y - 0.18);
            float top = max(max(faces.x, faces.y), max(faces.z, faces.w));
            vec4 others = faces - 10.0 * vec4(equal(faces, vec4(top)));
            float second = max(max(others.x, others.y), max(others.z, others.w));
            float rimLight = smoothstep(0.025, 0.006, top - second);
            split += (vec3(1.0) * 0.6 + rainbow) * rimLight * (0.5 + 0.5 * kick());
            // The bulbs round the rim shine in the glass as a band of light that runs round
            // each face, and the faces catch a rainbow where they turn to the lamp.
            float band = 0.5 + 0.5 * cheapSine(dot(n, vec3(7.0, 3.0, 5.0)) + a * 3.0 + wrapPhase(beatClock() * 2.0, TAU));
            band *= band;
            vec3 caught = mix(paletteStop(3), paletteStop(4), r.y * 0.5 + 0.5) * band * band * (0.2 + 0.6 * kick());
            colour = mix(through + split + caught, carouselSky(r) * 2.0 + vec3(0.9), fresnel) + vec3(1.0) * specular * 1.2;
            colour += palette(0.7 + 0.1 * seat) * pow(1.0 - facing, 2.0) * (0.2 + 0.6 * kick());
        }
        colour = applyFog(colour, t * 0.2, carouselSky(rd));
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Cone Splash (326)
//
// A loudspeaker lying face up with a shallow pool of liquid in its cone: the liquid ripples in
// rings, and on each beat the cone throws a crown of drops up from the pool, which fall back in.
// The camera looks down into it from the side. Size scales the speaker. The kick drives the
// crown and the ripples, the swell deepens them, the treble adds a fine shiver.

const float SPLASH_DROPS = 12.0;
const float SPLASH_DEPTH = 0.35;  // the cone's depth at its centre, for a radius of 1

// The slope of the liquid's surface at xz: rings running out from the dust cap.
vec2 splashRipple(vec2 xz) {
    float r = max(length(xz), 1e-4);
    float t = phase();
    float wave = 26.0 * r - wrapPhase(t * 3.0 + beatClock() * 4.0, TAU);
    float amplitude = (0.006 + 0.02 * kick() + 0.01 * audioSwell()) * smoothstep(1.0, 0.6, r) * smoothstep(0.15, 0.25, r);
    vec2 slope = xz / r * 26.0 * amplitude * cos(wave);
    slope += 0.2 * audioTreble() * vec2(cos(xz.x * 70.0) * sin(xz.y * 70.0), sin(xz.x * 70.0) * cos(xz.y * 70.0)) * 0.003 * 70.0;
    return slope;
}

// The crown: drops flung up on a ring and falling back, their flight driven by the beat.
vec3 splashDrop(float i, float flight) {
    float a = i * (TAU / SPLASH_DROPS) + 0.3 * sin(i * 3.7);
    float ring = 0.4 + 0.35 * flight;
    float up = 4.0 * flight * (1.0 - flight) * (0.35 + 0.5 * hash11(i + 2.0));
    return vec3(cos(a) * ring, -0.2 + up, sin(a) * ring);
}

vec3 splashRoom(vec3 rd) {
    return mix(paletteStop(0) * 0.15, mix(paletteStop(3), vec3(1.0), 0.3) * 0.8, smoothstep(-0.2, 0.9, rd.y));
}

vec4 coneSplashFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float scale = sizeScale();
    float turn = wrapPhase(phase() * 0.06, TAU);
    vec3 ro = vec3(2.5 * sin(turn), 1.75, -2.5 * cos(turn)) / (0.85 + 0.15 * clamp(scale, 0.8, 2.4));
    vec3 rd = lookAtRay(p, ro, vec3(0.0, -0.15, 0.0), 1.25);
    vec3 colour = splashRoom(rd);
    // The speaker is found exactly: its cone is y = −depth·(1 − r), the baffle round it the
    // plane y = 0.
    float tHit = 1e3;
    vec3 n = vec3(0.0, 1.0, 0.0);
    int part = -1;  // 0 the baffle, 1 the liquid in the cone, 2 a drop
    float tCone = coneBandHit(ro, rd, -SPLASH_DEPTH, SPLASH_DEPTH, -SPLASH_DEPTH, 0.0, tHit);
    if (tCone < tHit) {
        tHit = tCone;
        part = 1;
    }
    if (rd.y < 0.0) {
        float t = -ro.y / rd.y;
        vec3 x = ro + rd * t;
        if (t < tHit && length(x.xz) > 1.0) {
            tHit = t;
            part = 0;
        }
    }
    // The crown, only while the beat runs.
    float flight = fract(beatClock() * 0.5);
    float size = 0.065 * (0.4 + 0.6 * sin(PI * flight)) * step(0.001, beatClock());
    vec3 dropCentre = vec3(0.0);
    if (size > 0.0) {
        for (int i = 0; i < int(SPLASH_DROPS); ++i) {
            vec3 c = splashDrop(float(i), flight);
            vec3 oc = ro - c;
            float b = dot(oc, rd);
            float h = b * b - dot(oc, oc) + size * size;
            if (h > 0.0 && -b - sqrt(h) < tHit) {
                tHit = -b - sqrt(h);
                part = 2;
                dropCentre = c;
            }
        }
    }
    if (part >= 0) {
        vec3 pos = ro + rd * tHit;
        float radial = length(pos.xz);
        if (part == 2) {
            n = normalize(pos - dropCentre);
        } else if (part == 1) {
            vec2 slope = vec2(pos.xz / max(radial, 1e-4)) * SPLASH_DEPTH + splashRipple(pos.xz);
            n = normalize(vec3(-slope.x, 1.0, -slope.y));
        } else {
            // The rubber surround rolls up between the cone and the frame.
            float roll = clamp((radial - 1.06) / 0.07, -1.0, 1.0);
            vec2 out2 = pos.xz / radial;
            n = radial < 1.13 ? normalize(vec3(out2.x * roll, sqrt(max(1.0 - roll * roll, 0.0)) + 0.2, out2.y * roll)) : vec3(0.0, 1.0, 0.0);
        }
        vec3 light = normalize(vec3(-0.5, 0.8, -0.2));
        vec3 r = reflect(rd, n);
        float diffuse = max(dot(n, light), 0.0);
        float specular = pow(max(dot(r, light), 0.0), 60.0);
        float fresnel = 0.1 + 0.9 * pow(1.0 - clamp(dot(-rd, n), 0.0, 1.0), 4.0);
        vec3 liquid = palette(0.4 + 0.3 * radial + 0.35 * kick());
        vec3 body;
        if (part == 0 && radial > 1.13) {
            // The speaker's frame and its screws, then the dark baffle.
            float screws = smoothstep(0.035, 0.025, length(vec2(mod(atan(pos.z, pos.x) * 8.0 / TAU, 1.0) - 0.5, (radial - 1.2) * 4.0)));
            vec3 frame = mix(paletteStop(3), vec3(0.6), 0.4) * 0.5;
            body = mix(paletteStop(0) * 0.3, frame, smoothstep(1.32, 1.3, radial)) * (0.3 + 0.7 * diffuse) + splashRoom(r) * 0.2 + vec3(0.8) * screws * smoothstep(1.32, 1.3, radial);
        } else if (part == 0) {
            body = paletteStop(0) * 0.25 * (0.2 + 0.8 * diffuse) + vec3(1.0) * specular * 0.3;
        } else {
            // Liquid over the paper cone, its ribs showing through.
            float ribs = 0.85 + 0.15 * sin(radial * 60.0);
            vec3 paper = mix(paletteStop(0), liquid, 0.5) * ribs * (0.3 + 0.7 * diffuse);
            body = mix(paper, splashRoom(r), fresnel) + vec3(1.0) * specular * 0.9;
            body += liquid * 0.25 * kick() * (part == 2 ? 2.0 : 1.0);
        }
        colour = applyFog(body, tHit * 0.25, splashRoom(rd) * 0.5);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Wind Tunnel (327)
//
// The test section of a wind tunnel seen from the side: a polished model on its sting in the
// middle, smoke lines streaming past from the left and bending round it, puffs running along
// them, a turbulent wake shed behind; the section's floor and ceiling run off in perspective.
// Size scales the model. The beat clock speeds the flow, the kick sends a puff of smoke through
// every line, the swell tilts the model, the treble roughens the wake.

vec4 windTunnelFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float radius = min(0.09 + 0.05 * sizeScale(), 0.24);
    vec2 centre = vec2(-0.12, 0.0);
    vec2 q = p - centre;
    float r2 = max(dot(q, q), 1e-5);
    float ratio = radius * radius / r2;
    // Flow round a cylinder with a little circulation (the model's lift, larger with the swell).
    float circulation = 0.08 + 0.1 * audioSwell();
    float stream = q.y * (1.0 - ratio) + circulation * radius * log(max(r2, 1e-5) / (radius * radius)) * 0.5;
    float potential = q.x * (1.0 + ratio);
    // Behind the model the lines tremble in the wake.
    float wake = smoothstep(0.0, 0.3, q.x) * exp(-q.y * q.y / (radius * radius * 3.0)) * step(radius, length(q));
    float flow = wrapPhase(t * 0.5 + beatClock() * 1.2, 64.0);
    stream += wake * (noise2Loop(vec2(q.x * 6.0 - flow * 3.0, q.y * 8.0), vec2(192.0, 4096.0)) - 0.5) * (0.06 + 0.05 * audioTreble());
    // The smoke: thin lines of constant stream function, fading to their mean when crowded.
    float spacing = 0.05;
    float line = stream / spacing;
    float w = max(fwidth(line), 1e-4);
    float smoke = smoothstep(w, -w, abs(fract(line) - 0.5) - 0.14);
    smoke = mix(smoke, 0.28, smoothstep(0.25, 0.6, w));
    // Puffs run along each line; the kick sends a denser puff through.
    float puff = 0.55 + 0.45 * sin(potential * 14.0 - wrapPhase(t * 4.5 + beatClock() * 10.8, TAU));
    float gust = kick() * smoothstep(0.3, 0.0, abs(fract(potential * 0.8 - flow * 0.5) - 0.5));
    float density = smoke * (0.5 + 0.45 * puff + 1.2 * gust);
    // The section: back wall with a measuring grid, floor and ceiling in perspective.
    vec2 grid = abs(fract(p * 5.0) - 0.5);
    float gw = fwidth(p.x * 5.0);
    float gridLine = smoothstep(0.5 - gw * 1.5, 0.5, max(grid.x, grid.y)) * (1.0 - smoothstep(0.2, 0.5, gw));
    vec3 colour = mix(paletteStop(0) * 0.12, paletteStop(0) * 0.3 + paletteStop(3) * 0.1, 0.5 + 0.5 * p.y) + paletteStop(3) * 0.15 * gridLine;
    float wallY = 0.38;
    if (abs(p.y) > wallY) {
        float depth = 0.1 / (abs(p.y) - wallY + 0.1);
        float panel = step(0.5, fract(p.x * depth * 3.0 + 0.0));
        vec3 plate = mix(paletteStop(0) * 0.25, paletteStop(4) * 0.4, 0.2 + 0.2 * panel);
        colour = plate * (0.5 + 0.5 * smoothstep(0.5, 0.0, depth)) + vec3(0.9) * 0.2 * smoothstep(0.006, 0.0, abs(abs(p.y) - wallY));
        density *= 0.0;
    }
    vec3 smokeColour = mix(vec3(0.92), palette(0.3 + 0.5 * (q.y + 0.4) + 0.3 * kick()), 0.55);
    colour = mix(colour, smokeColour, clamp(density, 0.0, 1.0));
    // The sting holding the model.
    if (q.x > 0.0 && abs(q.y) < 0.015 * (1.0 + q.x) && abs(p.y) < wallY) {
        colour = mix(paletteStop(3), vec3(0.6), 0.5) * (0.4 + 0.5 * (1.0 - abs(q.y) / (0.015 * (1.0 + q.x))));
    }
    // The model: a polished sphere, lit from above left, mirroring the smoke and the section.
    float rr = length(q);
    if (rr < radius) {
        vec2 d = q / radius;
        vec3 n = vec3(d, sqrt(max(1.0 - dot(d, d), 0.0)));
        vec3 light = normalize(vec3(-0.5, 0.7, 0.6));
        vec3 refl = reflect(vec3(0.0, 0.0, -1.0), n);
        float specular = pow(max(dot(refl, light), 0.0), 40.0);
        vec3 env = mix(paletteStop(0) * 0.3, mix(paletteStop(2), vec3(1.0), 0.5), 0.5 + 0.5 * refl.y);
        vec3 model = env * (0.3 + 0.7 * max(dot(n, light), 0.0)) + vec3(1.0) * specular * 0.8;
        model += palette(0.7) * kick() * 0.3 * (1.0 - n.z);
        colour = mix(colour, model, smoothstep(radius, radius - 1.5 * fwidth(rr), rr));
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Tensegrity Pulse (328)
//
// A tensegrity tower: modules of three rigid struts that never touch one another, held in shape
// only by taut cables, stacked with a twist into a mast; a pulse of tension runs up it, the
// modules squeezing and swelling in turn, while the camera circles it. Size scales the tower.
// The kick squeezes the modules, the beat clock runs the pulse, the treble lights the cables.

const float TENSE_LEVELS = 5.0;
const float TENSE_TWIST = 2.61799;  // 150°: the angle a strut turns through, bottom to top

float tenseModuleHeight() { return 0.62; }

// How far module k is squeezed at the moment.
float tenseSqueeze(float k) {
    return 0.1 * sin(wrapPhase(phase() * 1.2 + beatClock() * 2.0, TAU) - k * 1.1) * (0.4 + 0.6 * kick()) + 0.06 * kick();
}

// Module k's shape at the moment: the radius of its triangles and its height.
vec2 tenseShape(float k) {
    float squeeze = tenseSqueeze(k);
    return vec2(0.52 * (1.0 + 0.6 * squeeze), tenseModuleHeight() * (1.0 - squeeze));
}

// The directions of a module's corners from its axis: the foot triangle's at 0°, 120° and
// 240°, the top triangle's turned by the twist (150°), so strut i runs from foot i to top i.
const vec2 TENSE_FOOT0 = vec2(1.0, 0.0);
const vec2 TENSE_FOOT1 = vec2(-0.5, 0.8660254);
const vec2 TENSE_FOOT2 = vec2(-0.5, -0.8660254);
const vec2 TENSE_TOP0 = vec2(-0.8660254, 0.5);
const vec2 TENSE_TOP1 = vec2(0.0, -1.0);
const vec2 TENSE_TOP2 = vec2(0.8660254, 0.5);

// A corner of a module of the given shape, in the module's own frame (its foot at y = 0).
vec3 tenseCorner(vec2 direction, bool top, vec2 shape) {
    return vec3(direction.x * shape.x, top ? shape.y : 0.0, direction.y * shape.x);
}

// Module k's frame: the tower turns each module by the twist and stacks it on the one below.
float tenseTurn(float k) { return k * (TENSE_TWIST - TAU / 6.0); }
float tenseFoot(float k) { return (k - TENSE_LEVELS * 0.5) * tenseModuleHeight(); }

// Every module's shape and turn at this moment, worked out once a pixel before the march rather
// than at every step of it (tensePrepare fills them).
vec2 tenseShapes[5];
mat2 tenseTurns[5];

void tensePrepare() {
    for (int i = 0; i < 5; ++i) {
        tenseShapes[i] = tenseShape(float(i));
        tenseTurns[i] = rot2(tenseTurn(float(i)));
    }
}

// How much a hair-thin cable from a to b covers the pixel of the ray (ro, rd), if it passes in
// front of `nearest`: by how close the ray comes to it, against the pixel's footprint there.
float tenseCable(vec3 ro, vec3 rd, vec3 a, vec3 b, float nearest, float pixel) {
    vec3 u = b - a;
    vec3 w = ro - a;
    float along = dot(rd, u);
    float d = dot(rd, w);
    float s = clamp((dot(u, w) - along * d) / max(dot(u, u) - along * along, 1e-6), 0.0, 1.0);
    float t = s * along - d;
    if (t <= 0.0 || t > nearest) {
        return 0.0;
    }
    float miss = length(w + rd * t - u * s);
    return smoothstep(pixel * t, 0.0, miss - 0.004);
}

// Where the ray (ro, rd) enters the capsule a–b of radius `radius`, or -1 where it misses: the
// struts are met outright instead of marched, as thin rods slow a march to a crawl.
float tenseStrutHit(vec3 ro, vec3 rd, vec3 a, vec3 b, float radius) {
    vec3 ba = b - a;
    vec3 oa = ro - a;
    float baba = dot(ba, ba);
    float bard = dot(ba, rd);
    float baoa = dot(ba, oa);
    float rdoa = dot(rd, oa);
    float oaoa = dot(oa, oa);
    float qa = baba - bard * bard;
    float qb = baba * rdoa - baoa * bard;
    float qc = baba * oaoa - baoa * baoa - radius * radius * baba;
    float h = qb * qb - qa * qc;
    if (h < 0.0) {
        return -1.0;
    }
    float t = (-qb - sqrt(h)) / max(qa, 1e-8);
    float y = baoa + t * bard;
    if (y > 0.0 && y < baba) {
        return t;
    }
    // Past the ends: the rounded caps.
    vec3 oc = y <= 0.0 ? oa : ro - b;
    float cb = dot(rd, oc);
    float cc = dot(oc, oc) - radius * radius;
    float ch = cb * cb - cc;
    return ch > 0.0 ? -cb - sqrt(ch) : -1.0;
}

// The cables of every module: its foot and top triangles and the diagonals between them.
// Only the modules whose heights the ray crosses inside the mast's cylinder (between heights
// yLo and yHi) can hold a cable it meets: a level ray crosses one or two, not all five.
float tenseCables(vec3 ro, vec3 rd, float nearest, float pixel, float yLo, float yHi) {
    float cover = 0.0;
    float h = tenseModuleHeight();
    int first = max(int(floor(yLo / h + TENSE_LEVELS * 0.5)) - 1, 0);
    int last = min(int(floor(yHi / h + TENSE_LEVELS * 0.5)), int(TENSE_LEVELS) - 1);
    for (int level = first; level <= last; ++level) {
        float k = float(level);
        mat2 back = transpose(tenseTurns[level]);
        vec3 lift = vec3(0.0, tenseFoot(k), 0.0);
        vec2 shape = tenseShapes[level];
        vec3 f0 = tenseCorner(back * TENSE_FOOT0, false, shape) + lift;
        vec3 f1 = tenseCorner(back * TENSE_FOOT1, false, shape) + lift;
        vec3 f2 = tenseCorner(back * TENSE_FOOT2, false, shape) + lift;
        vec3 t0 = tenseCorner(back * TENSE_TOP0, true, shape) + lift;
        vec3 t1 = tenseCorner(back * TENSE_TOP1, true, shape) + lift;
        vec3 t2 = tenseCorner(back * TENSE_TOP2, true, shape) + lift;
        cover = max(cover, tenseCable(ro, rd, f0, f1, nearest, pixel));
        cover = max(cover, tenseCable(ro, rd, f1, f2, nearest, pixel));
        cover = max(cover, tenseCable(ro, rd, f2, f0, nearest, pixel));
        cover = max(cover, tenseCable(ro, rd, t0, t1, nearest, pixel));
        cover = max(cover, tenseCable(ro, rd, t1, t2, nearest, pixel));
        cover = max(cover, tenseCable(ro, rd, t2, t0, nearest, pixel));
        cover = max(cover, tenseCable(ro, rd, f0, t1, nearest, pixel));
        cover = max(cover, tenseCable(ro, rd, f1, t2, nearest, pixel));
        cover = max(cover, tenseCable(ro, rd, f2, t0, nearest, pixel));
    }
    return cover;
}

// The city round the plaza: a ring of towers against the dusk, their windows lit, some of them
// flashing on the kick. Windows finer than a pixel blend into the glow they average to.
vec4 tenseSkyline(vec3 rd) {
    float elevation = rd.y / max(length(rd.xz), 1e-3);
    float around = atan(rd.z, rd.x) / TAU * 40.0;
    float block = floor(around);
    float top = 0.05 + 0.3 * hash11(block) * hash11(block + 7.3);
    float edge = fwidth(elevation) + 1e-4;
    float building = smoothstep(top + edge, top - edge, elevation) * step(0.0, elevation);
    if (building <= 0.0) {
        return vec4(0.0);
    }
    vec2 window = vec2(fract(around) * 6.0, elevation * 60.0);
    vec2 cellId = floor(window) + block * 17.0;
    float lit = step(0.55, hash12(cellId));
    float frame = max(fwidth(window.x), fwidth(window.y));
    vec2 inside = abs(fract(window) - 0.5);
    float pane = smoothstep(0.32 + frame, 0.32, max(inside.x, inside.y));
    pane = mix(pane, 0.4, smoothstep(0.3, 0.9, frame));
    vec3 warm = mix(palette(0.5 + 0.3 * hash11(block)), vec3(1.0, 0.85, 0.6), 0.5);
    float flash = step(0.8, hash12(cellId + 3.1)) * kick();
    vec3 facade = mix(paletteStop(0), paletteStop(3), 0.25) * 0.1 * (0.6 + 0.4 * hash11(block + 2.0));
    return vec4(facade + warm * pane * lit * (0.3 + 0.6 * flash), building);
}

// The hall round the mast: a dusk gradient, the glow of a ring of floodlights low round the
// horizon that flares on the kick, and their beams fanning up the walls.
vec3 tenseSky(vec3 rd) {
    vec3 sky = mix(paletteStop(0) * 0.2, mix(paletteStop(3), paletteStop(1), 0.4) * 0.6, smoothstep(-0.5, 0.8, rd.y));
    float around = atan(rd.z, rd.x) * 6.0 / TAU;
    float beam = pow(abs(cos(around * PI)), 8.0) * smoothstep(-0.1, 0.1, rd.y) * smoothstep(0.9, 0.1, rd.y);
    vec3 lamp = palette(0.55 + 0.1 * floor(mod(around + 0.5, 6.0)));
    sky += lamp * (0.06 + 0.22 * kick()) * beam + lamp * 0.2 * exp(-abs(rd.y + 0.05) * 14.0) * (0.7 + 0.8 * kick());
    vec4 skyline = tenseSkyline(rd);
    return mix(sky, skyline.rgb, skyline.a);
}

vec4 tensegrityPulseFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float scale = sizeScale();
    float orbit = wrapPhase(phase() * 0.12, TAU) + wrapPhase(beatClock() * 0.16, TAU);
    // As the music drives on the camera swoops in close and out again, and climbs from below the
    // mast to look along it from above its middle.
    float swoop = sin(wrapPhase(phase() * 0.05, TAU) + wrapPhase(beatClock() * 0.12, TAU));
    float dist = 3.1 / (0.85 + 0.15 * clamp(scale, 0.8, 2.4)) * (1.0 - 0.22 * swoop);
    float climb = sin(wrapPhase(phase() * 0.037, TAU) + wrapPhase(beatClock() * 0.09, TAU) + 2.0);
    // Looking past the mast rather than at it, so it stands now left, now right of the frame.
    vec3 ro = vec3(dist * sin(orbit), -0.3 + 1.5 * climb, -dist * cos(orbit));
    vec3 aside = vec3(cos(orbit), 0.0, sin(orbit)) * 0.45 * sin(wrapPhase(beatClock() * 0.07, TAU) + 1.0);
    vec3 rd = lookAtRay(p, ro, vec3(0.0, 0.1 + 0.2 * climb, 0.0) + aside, 1.2);
    tensePrepare();
    vec3 colour = tenseSky(rd);
    // The floor below the mast with its reflection of the light.
    float floorY = -TENSE_LEVELS * 0.5 * tenseModuleHeight() - 0.05;
    if (rd.y < 0.0) {
        vec3 g = ro + rd * ((floorY - ro.y) / rd.y);
        vec2 tile = abs(fract(g.xz * 1.5) - 0.5);
        float seam = smoothstep(0.48, 0.5, max(tile.x, tile.y)) * (1.0 - smoothstep(0.2, 0.6, fwidth(g.x * 1.5)));
        // A polished floor: tiles, the light pooled under the mast, the sky fading in with distance.
        vec3 tiles = mix(mix(paletteStop(0), paletteStop(3), 0.3) * 0.45, paletteStop(0) * 0.2, seam);
        tiles += palette(0.4) * 0.3 * exp(-length(g.xz) * 1.0) * (1.0 + kick());
        colour = applyFog(tiles, length(g - ro) * 0.6, tenseSky(rd));
    }
    // March only within the mast's cylinder.
    float b = dot(ro.xz, rd.xz);
    float c = dot(ro.xz, ro.xz) - 0.85 * 0.85;
    float a2 = max(dot(rd.xz, rd.xz), 1e-5);
    float disc = b * b - a2 * c;
    float cableCover = 0.0;
    if (disc > 0.0) {
        float s = sqrt(disc);
        float t = max((-b - s) / a2, 0.0);
        float tEnd = (-b + s) / a2;
        float pixel = 1.5 / (uResolution.y * zoomLevel());
        // The struts of the modules whose heights the ray crosses inside the mast, met outright;
        // the nearest wins, and its axis gives the normal.
        float h = tenseModuleHeight();
        float yA = ro.y + rd.y * t;
        float yB = ro.y + rd.y * tEnd;
        int first = max(int(floor(min(yA, yB) / h + TENSE_LEVELS * 0.5)) - 1, 0);
        int last = min(int(floor(max(yA, yB) / h + TENSE_LEVELS * 0.5)), int(TENSE_LEVELS) - 1);
        bool hit = false;
        float nearestT = 1e3;
        vec3 strutA = vec3(0.0);
        vec3 strutB = vec3(0.0, 1.0, 0.0);
        for (int level = first; level <= last; ++level) {
            mat2 back = transpose(tenseTurns[level]);
            vec3 lift = vec3(0.0, tenseFoot(float(level)), 0.0);
            vec2 shape = tenseShapes[level];
            for (int k = 0; k < 3; ++k) {
                vec2 footDir = k == 0 ? TENSE_FOOT0 : (k == 1 ? TENSE_FOOT1 : TENSE_FOOT2);
                vec2 topDir = k == 0 ? TENSE_TOP0 : (k == 1 ? TENSE_TOP1 : TENSE_TOP2);
                vec3 a = tenseCorner(back * footDir, false, shape) + lift;
                vec3 b2 = tenseCorner(back * topDir, true, shape) + lift;
                // A strut narrower than a pixel is met a pixel wide, as the march met it.
                float th = tenseStrutHit(ro, rd, a, b2, 0.04 + 0.3 * pixel * t);
                if (th > 0.0 && th < nearestT) {
                    nearestT = th;
                    strutA = a;
                    strutB = b2;
                    hit = true;
                }
            }
        }
        t = hit ? nearestT : t;
        // The cables are too fine to march: each is met by the ray's closest approach to it.
        float yIn = ro.y + rd.y * max((-b - s) / a2, 0.0);
        float yOut = ro.y + rd.y * tEnd;
        cableCover = tenseCables(ro, rd, hit ? t : 1e3, pixel, min(yIn, yOut), max(yIn, yOut));
        vec3 cableColour = incandescent(palette(0.75 + 0.2 * kick()), 0.25) * (0.6 + 0.7 * audioTreble() + 0.5 * kick());
        colour = mix(colour, cableColour, cableCover);
        if (hit) {
            vec3 pos = ro + rd * t;
            vec3 axis = strutB - strutA;
            vec3 n = pos - strutA - axis * clamp(dot(pos - strutA, axis) / dot(axis, axis), 0.0, 1.0);
            n = normalize(n);
            vec3 light = normalize(vec3(0.5, 0.8, -0.4));
            vec3 r = reflect(rd, n);
            float level = floor(pos.y / tenseModuleHeight() + TENSE_LEVELS * 0.5);
            vec3 anodised = palette(0.15 + 0.25 * level + 0.3 * tenseSqueeze(level) * 5.0);
            vec3 strut = anodised * (0.25 + 0.75 * max(dot(n, light), 0.0)) + tenseSky(r) * 0.4 + vec3(1.0) * pow(max(dot(r, light), 0.0), 30.0) * 0.7;
            // The pulse of tension glows in the struts of the module it squeezes, and the
            // strut ends light up on the kick.
            float along = clamp(dot(pos - strutA, axis) / dot(axis, axis), 0.0, 1.0);
            vec3 glow = incandescent(palette(0.8 + 0.1 * level), 0.2);
            strut += glow * max(tenseSqueeze(level), 0.0) * 5.0 * (0.4 + 0.8 * kick());
            strut += glow * smoothstep(0.12, 0.0, min(along, 1.0 - along)) * (0.15 + 0.9 * kick());
            colour = applyFog(strut, t * 0.15, tenseSky(rd));
        }
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Shadow Modulator (329)
//
// A light-space modulator: a kinetic sculpture of bevelled steel plates turning on one spindle in
// the corner of a pale room: two perforated discs slotted through each other, a grille of bars
// below them turning the other way, and a slotted ring that spins flat round the spindle, so
// from any side some plate faces the visitor. Two coloured lamps throw the plates' perforations,
// bars and slots as overlapping coloured shadows that sweep across the walls and floor as it
// turns. Size scales the sculpture. The beat clock turns it faster and walks the visitor round
// it, the kick brightens the lamps, the swell widens the perforations, the treble glints on the
// metal.

struct Modulator {
    float disc;   // the crossed discs' angle about the spindle
    float grille; // the grille's
    float ring;   // the flat ring's turn
    float scale;  // the sculpture's size (1: as designed)
};

Modulator modulatorNow() {
    float clock = phase() * 0.3 + beatClock() * 0.5;
    return Modulator(wrapPhase(clock, TAU), wrapPhase(-clock * 0.7 + 1.0, TAU), wrapPhase(clock * 1.6, TAU),
                     0.65 + 0.35 * min(sizeScale(), 2.0));
}

// One plate of the sculpture: its centre, normal and in-plane axes, and which pattern it is cut in
// (0: large disc, 1: small disc, 2: grille, 3: flat ring).
struct ModPlate {
    vec3 c;
    vec3 n;
    vec3 e1;
    vec3 e2;
    int kind;
};

ModPlate modulatorPlate(Modulator m, int kind) {
    float s = m.scale;
    float base = -0.62;
    if (kind == 3) {
        vec2 cs = vec2(cos(m.ring), sin(m.ring));
        return ModPlate(vec3(0.0, base + 0.24 * s, 0.0), vec3(0.0, 1.0, 0.0), vec3(cs.x, 0.0, cs.y),
                        vec3(-cs.y, 0.0, cs.x), kind);
    }
    float a = kind == 2 ? m.grille : m.disc + (kind == 1 ? 0.5 * PI : 0.0);
    float y = base + (kind == 2 ? 0.5 : 0.98) * s;
    return ModPlate(vec3(0.0, y, 0.0), vec3(cos(a), 0.0, sin(a)), vec3(-sin(a), 0.0, cos(a)), vec3(0.0, 1.0, 0.0),
                    kind);
}

// The plate's metal at in-plane point uv: x the signed distance to its nearest cut edge (positive
// in metal), yz the direction in the plane in which the metal deepens.
vec3 modulatorField(int kind, vec2 uv, float s) {
    float r = max(length(uv), 1e-4);
    vec2 radial = uv / r;
    if (kind == 3) {
        // A ring between two radii with radial slots through its middle.
        float ang = atan(uv.y, uv.x);
        float cell = TAU / 14.0;
        float f = fract(ang / cell) - 0.5;
        float slot = abs(f) * cell * r - 0.018 * s;
        vec2 tangent = vec2(-radial.y, radial.x) * sign(f);
        float band = abs(r - 0.28 * s) - 0.05 * s;
        float inner = r - 0.17 * s;
        float outer = 0.37 * s - r;
        vec3 holes = slot > band ? vec3(slot, tangent) : vec3(band, radial * sign(r - 0.28 * s));
        vec3 rim = inner < outer ? vec3(inner, radial) : vec3(outer, -radial);
        return holes.x < rim.x ? holes : rim;
    }
    if (kind == 2) {
        // Upright bars in a frame.
        float pitch = 0.06 * s;
        float f = fract(uv.x / pitch) - 0.5;
        float bar = 0.012 * s - abs(f) * pitch;
        vec3 bars = vec3(max(bar, abs(uv.y) - 0.15 * s), -sign(f), 0.0);
        vec2 box = vec2(0.2 * s - abs(uv.x), 0.18 * s - abs(uv.y));
        vec3 frame = box.x < box.y ? vec3(box.x, -sign(uv.x), 0.0) : vec3(box.y, 0.0, -sign(uv.y));
        return frame.x < bars.x ? frame : bars;
    }
    float radius = (kind == 0 ? 0.3 : 0.22) * s;
    float pitch = (kind == 0 ? 0.075 : 0.06) * s;
    vec2 g = (kind == 0 ? uv : rot2(0.785) * uv) / pitch;
    vec2 f = fract(g) - 0.5;
    float fl = max(length(f), 1e-4);
    float open = 0.27 + 0.07 * audioSwell();
    vec2 fd = f / fl;
    fd = kind == 0 ? fd : fd * rot2(0.785);
    vec3 hole = vec3((fl - open) * pitch, fd);
    vec3 band = vec3(r - 0.78 * radius, radial);
    vec3 inside = hole.x > band.x ? hole : band;
    vec3 hub = vec3(0.05 * s - r, -radial);
    inside = hub.x > inside.x ? hub : inside;
    vec3 rim = vec3(radius - r, -radial);
    return rim.x < inside.x ? rim : inside;
}

// The plate's outline with its cuts filled: the signed distance to its outer edge.
float modulatorOutline(int kind, vec2 uv, float s) {
    float r = length(uv);
    if (kind == 3) {
        return min(r - 0.17 * s, 0.37 * s - r);
    }
    if (kind == 2) {
        return min(0.2 * s - abs(uv.x), 0.18 * s - abs(uv.y));
    }
    return (kind == 0 ? 0.3 : 0.22) * s - r;
}

// How much a plate blocks the lamp at l from point x: soft, widening with the plate's distance.
float modulatorBlock(vec3 x, vec3 l, ModPlate pl, float s) {
    vec3 d = l - x;
    float denom = dot(d, pl.n);
    float t = abs(denom) > 1e-4 ? dot(pl.c - x, pl.n) / denom : -1.0;
    vec3 q = x + d * clamp(t, 0.0, 1.0) - pl.c;
    vec2 uv = vec2(dot(q, pl.e1), dot(q, pl.e2));
    float soft = 0.004 + 0.025 * max(t, 0.0) * length(d);
    // Only a ray that passes within the plate's outline looks at its cuts.
    if (t < 0.0 || t > 1.0 || modulatorOutline(pl.kind, uv, s) < -soft) {
        return 0.0;
    }
    return smoothstep(-soft, soft, modulatorField(pl.kind, uv, s).x);
}

// Whether the ray from o along d (within distance tMax) passes through the upright cylinder
// that holds every plate: rays that miss it need not look at them.
bool modulatorNear(vec3 o, vec3 d, float s, float tMax) {
    float a = max(dot(d.xz, d.xz), 1e-6);
    float b = dot(o.xz, d.xz);
    float c = dot(o.xz, o.xz) - square(0.38 * s);
    float disc = b * b - a * c;
    if (disc <= 0.0) {
        return false;
    }
    float root = sqrt(disc);
    float ta = max((-b - root) / a, 0.0);
    float tb = min((-b + root) / a, tMax);
    float ya = o.y + d.y * ta;
    float yb = o.y + d.y * tb;
    return ta < tb && max(ya, yb) > -0.64 && min(ya, yb) < -0.62 + 1.3 * s;
}

// The flat ring's slots fall mostly on the plinth beneath it: only the upright plates cast.
float modulatorLight(vec3 x, vec3 l, ModPlate plates[4], float s) {
    if (!modulatorNear(x, l - x, s, 1.0)) {
        return 1.0;
    }
    float block = 0.0;
    for (int k = 0; k < 3; ++k) {
        block = max(block, modulatorBlock(x, l, plates[k], s));
    }
    return 1.0 - 0.93 * block;
}

// The steel under the two lamps: brushed, with coloured highlights and a dim reflection of the
// lit room, and a fresnel sheen at grazing angles.
vec3 modulatorSteel(vec3 at, vec3 nn, vec3 rd, vec3 lampA, vec3 lampB, vec3 colourA, vec3 colourB, float edge) {
    vec3 la = normalize(lampA - at);
    vec3 lb = normalize(lampB - at);
    vec3 steel = mix(paletteStop(3), vec3(0.7), 0.55);
    vec3 colour = steel * (0.06 + colourA * max(dot(nn, la), 0.0) * 0.55 + colourB * max(dot(nn, lb), 0.0) * 0.55);
    vec3 r = reflect(rd, nn);
    float graze = 1.0 - abs(dot(rd, nn));
    float fres = 0.25 + 0.75 * graze * graze * graze;
    vec3 env = mix(paletteStop(0) * 0.1, (colourA + colourB) * 0.22, smoothstep(-0.5, 0.6, r.z + 0.3 * r.y));
    colour += env * fres * 0.8;
    float shine = 20.0 + 40.0 * audioTreble();
    colour += colourA * pow(max(dot(r, la), 0.0), shine) * (0.9 + edge) +
              colourB * pow(max(dot(r, lb), 0.0), shine) * (0.9 + edge);
    return colour;
}

vec4 shadowModulatorFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Modulator m = modulatorNow();
    float s = m.scale;
    ModPlate plates[4] = ModPlate[4](modulatorPlate(m, 0), modulatorPlate(m, 1), modulatorPlate(m, 2), modulatorPlate(m, 3));
    // The visitor walks round in front of the sculpture, now near, now far, now looking up, now
    // down on its ring: the music hurries the walk, so a drop sees it from new sides.
    float stroll = wrapPhase(phase() * 0.05 + beatClock() * 0.11, TAU);
    float sway = 0.95 * sin(stroll);
    float dist = 2.5 - 0.55 * sin(wrapPhase(stroll * 2.0 + 0.7, TAU));
    float lift = 0.25 + 0.45 * cos(wrapPhase(stroll * 3.0, TAU));
    vec3 target = vec3(0.0, -0.62 + 0.72 * s, 0.1);
    vec3 ro = target + vec3(dist * sin(sway), lift, -dist * cos(sway));
    float focal = 1.15;
    vec3 rd = lookAtRay(p, ro, target, focal);
    // As the music drives on, the lamps swing on their stands and change their gels: the shadows
    // sweep wider across the room and take new colours, where a quiet passage leaves them calmer.
    float drive = 0.35 + 0.65 * smoothstep(0.2, 0.75, audioMomentum());
    float swing = wrapPhase(beatClock() * 0.35, TAU);
    vec3 lampA = vec3(-1.5 + 0.8 * drive * sin(swing), 1.0 + 0.4 * drive * cos(swing * 2.0), -1.3);
    vec3 lampB = vec3(1.4 - 0.7 * drive * sin(swing + 1.3), 0.5 + 0.5 * drive * sin(swing * 2.0), -1.5);
    float gel = 0.3 * drive * sin(wrapPhase(beatClock() * 0.175, TAU));
    // Two saturated lamps: each colour is squared towards its strongest channel, so where the
    // lamps overlap the wall is coloured, not washed to white.
    float punch = 0.85 + 0.8 * kick();
    vec3 colourA = palette(0.3 + gel);
    vec3 colourB = palette(0.85 - gel);
    colourA *= colourA * 1.5 * punch;
    colourB *= colourB * 1.5 * punch;
    // The room: a back wall at z = 1.2, side walls at x = ±2.4, the floor at y = −0.9.
    vec3 inv = 1.0 / mix(rd, vec3(1e-5), lessThan(abs(rd), vec3(1e-5)));
    float tWall = (1.2 - ro.z) * inv.z;
    tWall = tWall > 0.0 ? tWall : 1e3;
    float tSide = (sign(rd.x) * 2.4 - ro.x) * inv.x;
    float tFloor = rd.y < 0.0 ? (-0.9 - ro.y) * inv.y : 1e3;
    float tRoom = min(min(tWall, tSide), tFloor);
    vec3 x = ro + rd * tRoom;
    vec3 n = tRoom == tFloor ? vec3(0.0, 1.0, 0.0) : (tRoom == tWall ? vec3(0.0, 0.0, -1.0) : vec3(-sign(rd.x), 0.0, 0.0));
    // Pale plaster walls a little apart in tone, and a floor of broad dark boards whose seams fade
    // as they shrink towards a pixel.
    vec3 plaster = mix(vec3(0.72), paletteStop(1), 0.15) * (tRoom == tSide ? 0.8 : 1.0);
    float boardW = x.x / 0.35;
    float seamFade = 1.0 - smoothstep(0.15, 0.4, fwidth(boardW));
    float seam = 1.0 - 0.35 * seamFade * (1.0 - smoothstep(0.0, 0.06, abs(fract(boardW) - 0.5) - 0.44));
    vec3 boards = mix(paletteStop(0), vec3(0.35, 0.3, 0.27), 0.6) * seam;
    vec3 surface = tRoom == tFloor ? boards : plaster;
    vec3 toA = normalize(lampA - x);
    vec3 toB = normalize(lampB - x);
    vec3 colour = surface * (paletteStop(0) * 0.1 + 0.03);
    // Each lamp's pool falls off across the room, so it darkens towards its corners.
    float fallA = 2.4 / (1.0 + 0.35 * dot(lampA - x, lampA - x));
    float fallB = 2.4 / (1.0 + 0.35 * dot(lampB - x, lampB - x));
    colour += surface * colourA * max(dot(n, toA), 0.0) * modulatorLight(x, lampA, plates, s) * fallA;
    colour += surface * colourB * max(dot(n, toB), 0.0) * modulatorLight(x, lampB, plates, s) * fallB;
    // A soft sheen of the lamps on the polished floor.
    vec3 rf = reflect(rd, n);
    float gloss = tRoom == tFloor ? 0.25 : 0.0;
    vec2 sheen = max(vec2(dot(rf, toA), dot(rf, toB)), 0.0);
    sheen *= sheen;
    sheen *= sheen * sheen;
    colour += gloss * (colourA * sheen.x + colourB * sheen.y);
    // Corners darken where walls and floor meet.
    colour *= 0.55 + 0.45 * smoothstep(0.0, 0.6, min(min(x.y + 0.9, 2.4 - abs(x.x)), 1.2 - x.z));
    colour = colour / (1.0 + 0.35 * max(max(colour.r, colour.g), colour.b));
    colour = applyFog(colour, tRoom * 0.25, paletteStop(0) * 0.08);
    // The lamps' bulbs where they hang in view.
    vec3 da = lampA - ro;
    vec3 db = lampB - ro;
    float bulbA = max(1.0 - dot(rd, normalize(da)), 0.0) * dot(da, da);
    float bulbB = max(1.0 - dot(rd, normalize(db)), 0.0) * dot(db, db);
    colour += colourA * glowFalloff(bulbA, 0.0006) * 0.6 + colourB * glowFalloff(bulbB, 0.0006) * 0.6;

    // The sculpture: each plate has a front face, a back face 2·th behind it and cut walls between;
    // the nearer plate wins, and its cut edges are blended by their pixel footprint. The metal is
    // shaded once, for whatever part of the sculpture is nearest.
    float pixel = 1.0 / (max(uResolution.y, 1.0) * zoomLevel() * focal);
    float th = 0.012 * s;
    float nearest = tRoom;
    float cover = 0.0;
    float edge = 0.0;
    vec3 metalN = vec3(0.0, 1.0, 0.0);
    bool near = modulatorNear(ro, rd, s, tRoom);
    for (int k = 0; k < 4; ++k) {
        if (!near) {
            break;
        }
        ModPlate pl = plates[k];
        vec3 ns = pl.n * (dot(pl.n, rd) > 0.0 ? -1.0 : 1.0);
        float facing = max(-dot(rd, ns), 1e-3);
        float t1 = dot(pl.c + ns * th - ro, ns) / -facing;
        float t2 = t1 + 2.0 * th / facing;
        vec3 q1 = ro + rd * t1 - pl.c;
        vec3 q2 = ro + rd * t2 - pl.c;
        vec3 qm = 0.5 * (q1 + q2);
        float foot = pixel * t1 / max(facing, 0.2);
        vec3 step12 = q2 - q1;
        float run = length(step12 - ns * dot(step12, ns));
        float outline = modulatorOutline(k, vec2(dot(qm, pl.e1), dot(qm, pl.e2)), s);
        // Only a ray that passes within the plate's outline looks at its cuts.
        if (outline < -foot - run || t1 <= 0.0 || t1 >= nearest) {
            continue;
        }
        vec3 f1 = modulatorField(k, vec2(dot(q1, pl.e1), dot(q1, pl.e2)), s);
        vec3 f2 = modulatorField(k, vec2(dot(q2, pl.e1), dot(q2, pl.e2)), s);
        vec3 fm = modulatorField(k, vec2(dot(qm, pl.e1), dot(qm, pl.e2)), s);
        f2 = fm.x > f2.x ? fm : f2;
        float coverFace = clamp(0.5 + f1.x / foot, 0.0, 1.0);
        float coverWall = clamp(0.5 + f2.x / foot, 0.0, 1.0);
        // Seen nearly edge-on, the ray runs through the plate's thickness past several cuts: it
        // meets metal somewhere, so the plate shows as a solid band, not a scatter of samples.
        float solidRun = smoothstep(0.03 * s, 0.07 * s, run);
        coverWall = max(coverWall, solidRun * clamp(0.5 + outline / foot, 0.0, 1.0));
        float here = max(coverFace, coverWall);
        if (here > 0.0) {
            // A bevel rounds the face over the last few millimetres before each cut edge.
            float bevel = 1.0 - clamp(f1.x / (0.014 * s), 0.0, 1.0);
            bool onFace = coverFace >= coverWall;
            vec3 outward = -(pl.e1 * f1.y + pl.e2 * f1.z);
            vec3 faceN = ns + outward * (bevel * 1.3 * (1.0 - solidRun));
            vec3 wallN = mix(-(pl.e1 * f2.y + pl.e2 * f2.z) + ns * 0.3, ns, solidRun);
            metalN = onFace ? faceN : wallN;
            edge = onFace ? bevel : 0.6;
            cover = here;
            nearest = here > 0.5 ? t1 : nearest;
        }
    }
    // The spindle the plates turn on, from the plinth up to the ball.
    float across2 = max(dot(rd.xz, rd.xz), 1e-6);
    float tSpindle = -dot(ro.xz, rd.xz) / across2;
    vec2 offAxis = ro.xz + rd.xz * tSpindle;
    float spindleY = ro.y + rd.y * tSpindle;
    float spindleR = 0.018 * s;
    float top = -0.62 + 1.36 * s;
    if (length(offAxis) < spindleR && tSpindle < nearest && spindleY > -0.9 && spindleY < top) {
        float u = dot(offAxis, normalize(vec2(-rd.z, rd.x))) / spindleR;
        vec3 side = normalize(vec3(-rd.z, 0.0, rd.x));
        metalN = side * u - normalize(vec3(rd.x, 0.0, rd.z)) * sqrt(max(1.0 - u * u, 0.0));
        edge = 0.0;
        cover = 1.0;
        nearest = tSpindle;
    }
    // The polished ball that crowns the spindle.
    vec3 ball = vec3(0.0, top + 0.06 * s, 0.0);
    float radius = 0.07 * s;
    vec3 oc = ro - ball;
    float bq = dot(oc, rd);
    float h = bq * bq - dot(oc, oc) + radius * radius;
    if (h > 0.0 && -bq - sqrt(h) < nearest) {
        nearest = -bq - sqrt(max(h, 0.0));
        metalN = ro + rd * nearest - ball;
        edge = 1.0;
        cover = 1.0;
    }
    if (cover > 0.0) {
        vec3 metal = modulatorSteel(ro + rd * nearest, normalize(metalN), rd, lampA, lampB, colourA, colourB, edge);
        colour = mix(colour, metal, cover);
    }
    // The plinth the spindle rises from.
    vec3 entry;
    vec2 span = boxSpan(ro, inv, vec3(-0.3 * s, -0.9, -0.3 * s), vec3(0.3 * s, -0.62, 0.3 * s), entry);
    if (span.x > 0.0 && span.x < span.y && span.x < nearest) {
        vec3 nn = -sign(rd) * step(entry.yzx, entry) * step(entry.zxy, entry);
        vec3 at = ro + rd * span.x;
        vec3 stone = mix(paletteStop(0), vec3(0.45), 0.5);
        colour = stone * (0.1 + colourA * max(dot(nn, normalize(lampA - at)), 0.0) * 0.5 +
                          colourB * max(dot(nn, normalize(lampB - at)), 0.0) * 0.5);
    }
    return finish(colour, fragCoord);
}
