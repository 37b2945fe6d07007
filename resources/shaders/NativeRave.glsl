// Rave: the club, the stage and the crowd. Each scene is `vec4 <stem>Fragment(vec2)`, built on the
// helper kit of the prelude. Every scene travels: it moves with travel().

// ---------------------------------------------------------------------------------------------
// Smoke Rings (184)
//
// Smoke rings float towards the camera through a hazy club, each a slowly turning vortex of
// smoke, lit from the side by the coloured lasers that fan across the room behind them: the
// haze glows where the beams cut it, and each ring shows a lit flank and a shadowed one. Size
// scales the rings. The kick sweeps the lasers and lights the haze, the swell thickens the
// smoke, the treble lights the rings' edges.

const float SMOKE_GAP = 0.75;
const float SMOKE_CYCLE = 64.0;

vec4 smokeRingsFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float distance = mod(travel() * 0.6, SMOKE_GAP * SMOKE_CYCLE);
    float first = floor(distance / SMOKE_GAP);
    float f = fract(distance / SMOKE_GAP);
    float flash = 0.75 + 0.75 * kick();
    // The haze of the room, brighter low down where the lasers start, and the glow of the
    // stage lights on the back wall.
    vec2 origin = vec2(0.0, -0.6);
    vec2 drift = p * 2.5 + vec2(wrapPhase(t * 0.05, 64.0), 0.0);
    float haze = 0.65 * noise2(drift) + 0.35 * noise2(drift * 2.1 + 5.0);
    vec3 colour = paletteStop(0) * 0.1 + palette(0.45) * (0.12 + 0.26 * haze) * exp(-length(p - origin) * 0.55) * flash;
    colour += palette(0.8) * 0.08 * exp(-square(p.y - 0.35) * 6.0) * (0.8 + 0.4 * haze);
    // Laser fans behind the rings, each beam lighting a glowing sheet of haze around it.
    float sweep = wrapPhase(t * 0.4 + beatClock() * 1.2, TAU);
    vec2 lightDir = vec2(0.0);
    // What the beams shed on this spot: smoke that drifts through a beam glows its colour.
    vec3 beamLight = vec3(0.0);
    for (int l = 0; l < 5; ++l) {
        float fl = float(l);
        float a = -0.8 + fl * 0.4 + 0.35 * sin(sweep + fl * 1.3);
        vec2 dir = vec2(sin(a), cos(a));
        float along = dot(p - origin, dir);
        float d = abs(dot(p - origin, vec2(dir.y, -dir.x)));
        float lit = step(0.0, along);
        float beam = (glowFalloff(d, 0.004) * 0.8 + glowFalloff(d, 0.06) * (0.25 + 0.35 * haze)) * lit;
        vec3 beamColour = palette(fl * 0.37) * (lit * flash);
        colour += beamColour * beam * 0.5;
        beamLight += beamColour * glowFalloff(d, 0.09);
        lightDir += dir;
    }
    vec3 light = normalize(vec3(-normalize(lightDir).x * 0.6 + 0.4, -0.5, 0.7));
    for (int i = 4; i >= 0; --i) {
        float depth = (float(i) + 1.0 - f) * SMOKE_GAP;
        float id = mod(first + float(i), SMOKE_CYCLE);
        vec2 centre = (hash22(vec2(id, 2.0)) - 0.5) * vec2(1.1, 0.5);
        vec2 q = p * depth - centre;
        // A ring tilted towards the camera: an ellipse that turns slowly.
        float turn = wrapPhase(t * 0.3, TAU) + id;
        q = rot2(turn * 0.3) * q;
        float tilt = 0.45 + 0.35 * sin(id * 1.7 + turn);
        float radius = 0.36 * sizeScale() * (0.8 + 0.4 * hash11(id));
        vec2 e = vec2(q.x, q.y / tilt);
        float len = max(length(e), 1e-4);
        // Far from the widest the billowing tube can be, a ring shows nothing: skip its smoke.
        float reach = radius * (0.04 + 1.1 * 1.2 * (0.28 + 0.1 * audioSwell()));
        if (abs(len - radius) > reach || depth <= 0.25) {
            continue;
        }
        float fade = smoothstep(0.25, 0.8, depth) * exp(-depth * 0.3 * (0.5 + fogAmount()));
        float angle = atan(e.y, e.x);
        // Smoke billows: the tube swells and shrinks round the ring and its edge is lumpy, so
        // the ring never reads as a drawn loop.
        float around = angle / TAU;
        // Uneven bulges round the ring (three and five of them, placed per ring), from the
        // direction round it as complex powers: no sine per pixel.
        vec2 round1 = e / len;
        vec2 round2 = vec2(round1.x * round1.x - round1.y * round1.y, 2.0 * round1.x * round1.y);
        vec2 round3 = vec2(round2.x * round1.x - round2.y * round1.y, round2.x * round1.y + round2.y * round1.x);
        vec2 round5 = vec2(round3.x * round2.x - round3.y * round2.y, round3.x * round2.y + round3.y * round2.x);
        vec2 place = normalize(hash22(vec2(id, 7.0)) - 0.5 + 1e-3);
        float lump = 0.5 + 0.3 * dot(round3, place) + 0.2 * dot(round5, place.yx);
        float thickness = radius * (0.28 + 0.1 * audioSwell()) * (0.8 + 0.4 * lump);
        float ring = len - radius * (1.0 + 0.08 * (lump - 0.5));
        if (abs(ring) > thickness * 1.1) {
            continue;
        }
        float u = ring / thickness;
        // The vortex rolls the smoke round the tube: wisps stream along it and curl across it.
        vec2 swirl = vec2(around * 12.0 + turn * 0.5, u * 1.4 + id + turn * 0.4);
        float wisps = noise2Loop(swirl, vec2(12.0, 256.0));
        float density = exp(-u * u * 2.0) * smoothstep(0.15, 0.75, wisps + 0.35 * (1.0 - abs(u)));
        // The tube of the ring as a lit surface: its normal turns from the inner edge to the
        // outer; its lit flank faces the lasers, the other falls into its own shadow.
        vec2 outward = e / len;
        float across = clamp(u, -1.0, 1.0);
        vec3 n = normalize(vec3(outward * across, sqrt(1.0 - across * across) + 0.2));
        float diffuse = 0.12 + 0.88 * max(dot(n, light), 0.0);
        vec3 tint = palette(id * 0.31 + 0.5);
        vec3 smokeColour = mix(vec3(0.78), tint, 0.3) * diffuse * (0.5 + 0.3 * audioLowMid() + 0.45 * kick());
        // Thin smoke at the edges scatters the beams behind it; the treble lights the wisps.
        float thin = 1.0 - exp(-u * u * 1.5);
        smokeColour += beamLight * (0.35 + 0.5 * thin) + tint * thin * wisps * 0.25 * audioTreble();
        colour = mix(colour, smokeColour, clamp(density * 1.4, 0.0, 0.92) * fade);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Wand Orbs (185)
//
// Orbiters in a hazy dark hall: performers one behind the other, two at a time, each spin two
// wands with a glowing glass orb at either end, tracing spirograph loops. Every orb is lit from
// inside by a changing LED pattern and lights the haze around it, and the
// long exposure paints the leading orb's whole loop behind it in dotted light that fades with age. Size scales
// the orbs. The beat clock drives the loops, the kick brightens the orbs and widens the loops,
// the treble makes their LEDs chase.

const float ORB_GAP = 0.8;
const float ORB_CYCLE = 64.0;

// Complex product: turns a by b's angle and scales it by b's length.
vec2 orbTurn(vec2 a, vec2 b) { return vec2(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x); }

// Where an orb is at loop angle s (xy) and how fast it moves there (zw), from u = (cos s, sin s):
// its wand's centre rides a big loop (mirrored in x for the left wand) while the wand spins k
// times as fast about it; `end` picks the end of the wand. `phase0` is (cos id, sin id). The
// wand's angle k·s + id comes from powers of u, so the loop costs no sines per pixel.
vec4 wandOrbAt(vec2 u, float side, float end, float swing, float k, vec2 phase0) {
    vec2 u2 = orbTurn(u, u);
    vec2 u3 = orbTurn(u2, u);
    vec2 u4 = orbTurn(u2, u2);
    vec2 uk = k < 3.5 ? u3 : (k < 4.5 ? u4 : orbTurn(u4, u));
    vec2 small = orbTurn(uk, phase0) * end * 0.14;
    return vec4(vec2(side * u.x, u.y) * swing + small, vec2(-side * u.y, u.x) * swing + k * vec2(-small.y, small.x));
}

vec4 wandOrbsFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float spin = wrapPhase(phase() * 0.9 + beatClock() * 2.0, TAU);
    float distance = mod(travel() * 0.5, ORB_GAP * ORB_CYCLE);
    float first = floor(distance / ORB_GAP);
    float f = fract(distance / ORB_GAP);
    // The hall: haze in the palette's dark colours, lit from above and drifting.
    vec3 colour = mix(palette(0.35) * 0.12, paletteStop(0) * 0.04, smoothstep(-0.5, 0.6, p.y));
    float drift = wrapPhase(phase() * 0.25, TAU);
    colour += palette(0.3) * 0.08 * (0.5 + 0.25 * sin(p.x * 2.3 + drift + 1.7 * sin(p.y * 1.9 - drift)) + 0.25 * sin(p.y * 3.1 - drift));
    float radius = 0.075 * clamp(sizeScale(), 0.5, 2.0);
    float swing = 0.3 + 0.07 * kick();
    float pixelScale = 1.0 / (uResolution.y * zoomLevel());
    // The nearer performer stands at arm's length and fades as it passes the camera; the one
    // behind it takes its place.
    for (int i = 1; i >= 0; --i) {
        float depth = (float(i) + 1.3 - f) * ORB_GAP;
        float id = mod(first + float(i), ORB_CYCLE);
        // Performers stand near the middle, so their loops stay in the frame.
        vec2 centre = (hash22(vec2(id, 7.0)) - 0.5) * vec2(0.4, 0.1);
        vec2 q = p * depth - centre;
        float pixel = depth * pixelScale;
        float fade = smoothstep(0.35, 0.7, depth) * exp(-depth * 0.25 * (0.5 + fogAmount()));
        vec2 at = q;
        float k = 3.0 + floor(hash11(id) * 3.0);
        vec3 ledLeft = palette(id * 0.4 + 0.2);
        vec3 ledRight = palette(id * 0.4 + 0.8);
        vec3 ledTip = palette(id * 0.4 + 0.5);
        vec3 light = vec3(0.0);
        // Where the orbs are now: the big loop and the wand's spin are shared by all four.
        vec2 big = vec2(cos(spin), sin(spin)) * swing;
        vec2 small = vec2(cos(k * spin + id), sin(k * spin + id)) * 0.14;
        // The nearest orb to this pixel: the only one that can cover it.
        vec2 nearestRel = vec2(1e3);
        vec3 nearestLed = ledTip;
        for (int o = 0; o < 4; ++o) {
            float side = float(o / 2) * 2.0 - 1.0;  // which wand
            float end = float(o % 2) * 2.0 - 1.0;   // which end of it
            vec3 led = mix(side < 0.0 ? ledLeft : ledRight, ledTip, 0.25 + 0.25 * end);
            vec2 rel = at - (vec2(side * big.x, big.y) + end * small);
            // The orb lights the haze around it.
            light += led * glowFalloff(length(rel), radius * 3.0) * 0.3 * (0.5 + 0.7 * kick());
            bool nearer = dot(rel, rel) < dot(nearestRel, nearestRel);
            nearestRel = nearer ? rel : nearestRel;
            nearestLed = nearer ? led : nearestLed;
        }
        // The painted loop of each wand's leading orb: the nearest point of its curve to this
        // pixel, found from the big loop's angle and a Newton step; its age is how long ago the
        // orb was there.
        // One angle serves both wands: the left wand's loop is the right one's mirrored in x.
        float reach = length(at);
        vec2 towards = reach > 0.0 ? at / reach : vec2(1.0, 0.0);
        float angleRight = atan(at.y, at.x);
        vec2 phase0 = vec2(cos(id), sin(id));
        for (int w = 0; w < 2; ++w) {
            float side = float(w) * 2.0 - 1.0;
            float s = side > 0.0 ? angleRight : PI - angleRight;
            vec2 u = vec2(side * towards.x, towards.y);
            vec4 near = wandOrbAt(u, side, 1.0, swing, k, phase0);
            float nudge = dot(near.xy - at, near.zw) / max(dot(near.zw, near.zw), 1e-4);
            s -= nudge;
            vec2 turn = vec2(cos(nudge), sin(nudge));
            u = vec2(u.x * turn.x + u.y * turn.y, u.y * turn.x - u.x * turn.y);
            near = wandOrbAt(u, side, 1.0, swing, k, phase0);
            float d = length(near.xy - at);
            float age = mod(spin - s, TAU) / TAU;
            float spacing = length(near.zw) * TAU / 36.0;
            // cos(36 s) from u^36 = u^32 · u^4.
            vec2 u4 = orbTurn(u, u);
            u4 = orbTurn(u4, u4);
            vec2 u32 = orbTurn(u4, u4);
            u32 = orbTurn(u32, u32);
            u32 = orbTurn(u32, u32);
            float dots = 0.5 + 0.5 * orbTurn(u32, u4).x;
            dots = mix(0.5, smoothstep(0.2, 0.8, dots), smoothstep(2.0, 4.0, spacing / pixel));
            float width = max(0.01, pixel * 0.8);
            float trail = exp(-d * d / (width * width)) * square(max(1.0 - age / 0.8, 0.0)) * (0.3 + 0.7 * dots);
            light += mix(side < 0.0 ? ledLeft : ledRight, ledTip, 0.5) * trail * 1.1;
        }
        // The orb: a glass sphere with its LEDs inside, a bright core and a highlight.
        float r = min(length(nearestRel) / radius, 1.0);
        float z = sqrt(1.0 - r * r);
        vec3 nrm = vec3(nearestRel / radius, z);
        float pattern = 0.5 + 0.5 * sin(atan(nearestRel.y, nearestRel.x) * 4.0 + z * 6.0 + wrapPhase(phase() * 3.0 + audioTreble() * 4.0, TAU));
        vec3 glass = nearestLed * (0.35 + 0.75 * pattern) * (0.6 + 0.8 * kick()) * (0.5 + 0.5 * z);
        glass += incandescent(nearestLed, 0.5) * z * z * z * z * z * z * 0.5;
        float highlight = max(dot(nrm, vec3(-0.4, 0.5, 0.8) * 0.9370425), 0.0);
        highlight *= highlight;
        highlight *= highlight;
        glass += vec3(1.0) * highlight * highlight * highlight * highlight * 0.8;
        float cover = smoothstep(1.0, 1.0 - 2.0 * pixel / radius, length(nearestRel) / radius);
        light = mix(light, glass, cover);
        colour *= 1.0 - cover * fade;
        colour += light * fade;
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// String Resonance (187)
//
// Inside a giant instrument: strings run away from the camera on every side, vibrating in
// standing waves, their nodes and bellies glowing, and the camera glides along them. Each side
// belongs to a band of the music and rings with it. Size scales the string width. The kick
// plucks every string, the beat clock sets their swing.

const float STRING_PERIOD = 64.0;

vec4 stringResonanceFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float distance = mod(travel() * 1.2, STRING_PERIOD);
    float swing = wrapPhase(t * 7.0 + beatClock() * 3.0, TAU);
    vec3 colour = paletteStop(0) * 0.02;
    float width = 0.0035 * sizeScale();
    vec4 bands = vec4(audioBass(), audioLowMid(), audioHighMid(), audioTreble());
    // The strings swing in three rhythms, string s in the (1 + s % 3)th: their sines, from one.
    vec2 beat = vec2(sin(swing), cos(swing));
    vec3 swings = vec3(beat.x, 2.0 * beat.x * beat.y, beat.x * (3.0 - 4.0 * beat.x * beat.x));
    float pluck = 0.08 * kick();
    // Four banks of strings: floor, ceiling, left, right; each string along z. A pixel sees the
    // floor or the ceiling, and the left or the right bank: only those two are drawn.
    for (int pair = 0; pair < 2; ++pair) {
        bool horizontal = pair == 0;
        float screen = horizontal ? p.y : p.x;
        float other = horizontal ? p.x : p.y;
        float side = screen < 0.0 ? -1.0 : 1.0;
        int bank = pair * 2 + (side < 0.0 ? 0 : 1);
        float level = bank == 0 ? bands.x : bank == 1 ? bands.y : bank == 2 ? bands.z : bands.w;
        // The depth where the bank's strings meet the pixel's ray (the bank lies 0.9 from the
        // axis): the same for all five.
        float z = 0.9 / max(abs(screen), 1e-6);
        if (screen * side <= 0.0 || z < 0.2 || z > 40.0) {
            continue;
        }
        float world = z + distance;
        float fade = exp(-z * 0.06 * (0.5 + fogAmount()));
        float w = width * (1.0 + 3.0 / z);
        // Standing waves of modes 2 to 6 along the strings, each from the two before it.
        float wave = world * (TAU / STRING_PERIOD) * 4.0;
        float turn = 2.0 * cos(wave);
        float before = sin(wave);
        float standing = sin(2.0 * wave);
        for (int s = 0; s < 5; ++s) {
            float across = (float(s) - 2.0) * 0.36;
            // Standing wave: mode by string, amplitude by its band and the kick.
            float amp = (0.02 + 0.12 * level + pluck) * (s % 3 == 0 ? swings.x : s % 3 == 1 ? swings.y : swings.z);
            float displacement = amp * standing;
            float position = (across + displacement) / z;
            float d = abs(other - position);
            float line = smoothstep(w, 0.0, d) + 0.3 * glowFalloff(d, w * 4.0);
            float belly = abs(standing);
            vec3 tint = palette(float(bank) * 0.45 + float(s) * 0.08);
            colour += incandescent(tint, 0.5 * belly * abs(amp) * 6.0) * line * fade * (0.5 + 0.8 * belly * (level + kick()));
            float next = turn * standing - before;
            before = standing;
            standing = next;
        }
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Light Bars (188)
//
// A stage of light bars: arches of LED bars stand one behind the other down a long hall, their
// bars chasing in patterns, beams from them fanning through the haze, the floor reflecting
// them. The camera drives through the arches. Size scales the bar width. The kick fires all
// bars at once, the beat clock runs the chases, the swell brightens the beams.

const float BAR_GAP = 1.6;
const float BAR_CYCLE = 64.0;

vec4 lightBarsFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float distance = mod(travel() * 0.8, BAR_GAP * BAR_CYCLE);
    float first = floor(distance / BAR_GAP);
    float f = fract(distance / BAR_GAP);
    float chase = wrapPhase(t * 2.0 + beatClock() * 3.0, TAU);
    // The camera weaves from side to side of the hall, banking into each weave, and rises
    // towards the top bars and sinks to the floor as the music drives on.
    float roam = wrapPhase(t * 0.09, TAU) + wrapPhase(beatClock() * 0.11, TAU);
    float eye = 0.55 + 0.4 * sin(roam * 0.8 + 0.5);
    float weave = 0.75 * sin(roam);
    p = rot2(-0.12 * cos(roam)) * p;
    // The hall's haze glows with the stage far down it, brighter on the kick.
    vec3 colour = paletteStop(0) * 0.05 + palette(0.3 + 0.1 * sin(wrapPhase(t * 0.2, TAU))) * 0.2 * exp(-length(p - vec2(0.0, 0.15)) * 1.6) * (0.8 + 0.8 * kick());
    // The glossy floor: where each pixel below the eye meets it, how far down the hall.
    float floorZ = p.y < -1e-3 ? eye / -p.y : 1e4;
    for (int i = 4; i >= 0; --i) {
        float depth = (float(i) + 1.0 - f) * BAR_GAP;
        float id = mod(first + float(i), BAR_CYCLE);
        vec2 q = vec2(p.x * depth + weave, p.y * depth + eye);
        // An arch: vertical bars at the sides, a row across the top.
        float w = 0.05 * sizeScale();
        float fade = smoothstep(0.25, 1.0, depth) * exp(-depth * 0.12 * (0.5 + fogAmount()));
        vec3 arch = vec3(0.0);
        // The bar nearest to q: three stacked on each side, two across the top.
        float column = q.x < 0.0 ? -1.0 : 1.0;
        float level = clamp(floor(q.y / 0.55), 0.0, 2.0);
        vec2 sideA = vec2(1.5 * column, level * 0.55);
        float sideD = sdSegment2(q, sideA, sideA + vec2(0.0, 0.45));
        float topIndex = q.x < 0.0 ? 0.0 : 1.0;
        vec2 topA = vec2(-0.95 + topIndex, 1.7);
        float topD = sdSegment2(q, topA, topA + vec2(0.9, 0.0));
        float bar = sideD < topD ? level + (column > 0.0 ? 3.0 : 0.0) : 6.0 + topIndex;
        float d = min(sideD, topD);
        // Between the kicks every bar keeps a glow, the chase running brighter over it.
        float on = 0.3 + 0.7 * pow(0.5 + 0.5 * sin(chase * 2.0 - bar * 0.8 - id * 0.6), 3.0);
        on = max(on, kick());
        vec3 tint = palette(id * 0.17 + bar * 0.11);
        arch += tint * (smoothstep(w, w * 0.5, d) * (0.3 + 1.2 * on) + glowFalloff(d, w * 2.0) * 0.4 * on);
        // Beams: from the top of the arch down and out through the haze.
        float beamAngle = 0.5 * sin(chase + id);
        vec2 origin = vec2(0.0, 1.7);
        vec2 dir = vec2(sin(beamAngle), -cos(beamAngle));
        float bd = abs(dot(q - origin, vec2(dir.y, -dir.x)));
        float beam = glowFalloff(bd, 0.05 * depth) * step(0.0, dot(q - origin, dir)) * (0.2 + 0.5 * audioSwell());
        arch += palette(id * 0.17 + 0.5) * beam;
        colour += arch * fade;
        // The glossy floor mirrors the arch.
        if (q.y < 0.0) {
            vec2 m = vec2(q.x, -q.y);
            float md = sdSegment2(vec2(abs(m.x), m.y), vec2(1.5, 0.0), vec2(1.5, 1.5));
            colour += palette(id * 0.17) * glowFalloff(md, 0.1) * 0.16 * fade;
        }
        // The arch's light pools on the floor about its feet.
        float pool = exp(-abs(floorZ - depth) * 2.5) * exp(-square(abs(p.x * floorZ + weave) - 1.5) * 1.5);
        colour += tint * pool * 0.25 * (0.4 + 0.8 * max(on, kick())) * fade;
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Sequin Curtain (189)
//
// A stage curtain of sequins: thousands of small discs in overlapping rows, each tilting as
// waves ripple through the curtain, flashing when it catches the spotlight. The curtain drifts
// past as the camera travels along it. Size scales the sequins. The kick sends a ripple
// through, the swell deepens the waves, the treble makes single sequins glint.

const float SEQUIN_CYCLE = 64.0;

vec4 sequinCurtainFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float size = 0.035 * sizeScale();
    float slide = mod(travel() * 0.25 / size, SEQUIN_CYCLE);
    vec2 g = p / size + vec2(slide, 0.0);
    // Rows overlap like scales: every other row shifted by half a sequin.
    float row = floor(g.y);
    vec2 cellPos = vec2(g.x + 0.5 * mod(row, 2.0), g.y);
    vec2 cell = floor(cellPos);
    vec2 local = fract(cellPos) - 0.5;
    vec2 id = vec2(mod(cell.x, SEQUIN_CYCLE), cell.y);
    // Waves through the curtain tilt each sequin.
    float wave = wrapPhase(t * 1.5 + beatClock() * 2.0, TAU);
    float depthWave = sin(cell.x * (TAU * 3.0 / SEQUIN_CYCLE) + cell.y * 0.12 - wave) * (0.4 + 0.5 * audioSwell());
    float ripple = sin(length(vec2(cell.x * (TAU / SEQUIN_CYCLE) * 4.0, cell.y * 0.2)) * 3.0 - wave * 2.0) * kick();
    float tiltX = 0.6 * depthWave + 0.3 * (hash12(id) - 0.5);
    float tiltY = 0.5 * ripple + 0.3 * (hash12(id + 3.0) - 0.5);
    vec3 n = normalize(vec3(tiltX, tiltY, 1.0));
    // A spotlight sweeping the curtain.
    vec2 spot = vec2(0.6 * sin(wrapPhase(t * 0.3, TAU)), 0.15 * cos(wrapPhase(t * 0.4, TAU)));
    vec3 light = normalize(vec3(spot - p, 0.6));
    vec3 halfway = normalize(light + vec3(0.0, 0.0, 1.0));
    float flash = pow(max(dot(n, halfway), 0.0), 80.0);
    float disc = smoothstep(0.5, 0.42, length(local));
    vec3 base = palette(0.2 + depthWave * 0.2 + cell.y * 0.01);
    vec3 colour = base * (0.12 + 0.5 * max(dot(n, light), 0.0)) * disc;
    colour += incandescent(base, 0.6) * flash * disc * (1.2 + 1.0 * kick());
    float glint = step(0.995 - 0.01 * audioTreble(), hash12(id + floor(wrapPhase(t * 10.0, 64.0)))) * disc;
    colour += vec3(1.0) * glint * (0.5 + audioTreble());
    // Backing cloth between the sequins, and the spotlight's pool.
    colour += paletteStop(0) * 0.03 * (1.0 - disc);
    // The spotlight's pool flares on the kick, and the whole curtain catches some of it.
    colour *= 0.55 + 0.25 * kick() + (0.7 + 0.6 * kick()) * exp(-length(p - spot) * 2.5);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Stadium Wave (192)
//
// A stadium at night seen from the edge of the pitch: the mown grass in front, the stand rising
// behind it tier upon tier, packed with fans, and the Mexican wave running along it, each fan
// leaping up with arms raised as it passes; phone lights wave, floodlights blaze on the roof
// and light the haze above. The camera pans along the stand. Size scales the crowd. The beat
// clock drives the wave, the kick lifts the whole crowd and flashes the floodlights, the
// treble lights phones.

const float STADIUM_CYCLE = 256.0;   // seats along the stand before the crowd repeats
const float STAND_NEAR = 3.0;        // where the front row stands, from the touchline camera
const int STAND_ROWS = 12;           // rows of the stand, front to back

// One fan in the seat at `local` (−0.5…0.5 across, 0 at the seat up), lifted by `lift` (0
// seated, 1 standing with arms up), `lean` swaying the body: the distance to the body's outline
// (x), to its bare skin (y: head, neck and arms).
vec2 stadiumFan(vec2 local, float lift, float lean) {
    float headY = 0.62 + 0.45 * lift;
    vec2 neck = vec2(lean * 0.5, headY - 0.16);
    vec2 head = vec2(lean, headY);
    float skin = length((local - head) * vec2(1.0, 0.88)) - 0.13;
    skin = min(skin, sdSegment2(local, neck, head) - 0.05);
    // Shoulders round over a torso that narrows to the seat.
    vec2 hips = vec2(0.0, 0.05 + 0.3 * lift);
    float torso = sdSegment2(local, hips, neck - vec2(0.0, 0.1)) - 0.17;
    torso = smin(torso, sdSegment2(local, neck + vec2(-0.15, -0.1), neck + vec2(0.15, -0.1)) - 0.08, 0.06);
    // Arms: hanging at the sides when seated, flung up with the hands open when standing.
    for (int i = 0; i < 2; ++i) {
        float side = float(i) * 2.0 - 1.0;
        vec2 shoulder = neck + vec2(side * 0.16, -0.1);
        vec2 elbow = shoulder + mix(vec2(side * 0.06, -0.22), vec2(side * 0.12, 0.24), lift);
        vec2 hand = elbow + mix(vec2(side * 0.02, -0.2), vec2(side * 0.07, 0.24), lift);
        float arm = min(sdSegment2(local, shoulder, elbow) - 0.055, sdSegment2(local, elbow, hand) - 0.045);
        arm = min(arm, length(local - hand) - 0.06);
        skin = min(skin, arm);
    }
    return vec2(min(torso, skin), skin);
}

vec4 stadiumWaveFragment(vec2 fragCoord) {
    // The look's roll only tilts the view: the fans stay upright.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    float t = phase();
    float sz = clamp(sizeScale(), 0.5, 2.4);
    float seat = 0.5 * sz;
    float run = 0.8 * sz;    // depth of a row
    float rise = 0.5 * sz;   // height of a row's step
    // A slow pan: faster, the fans would smear sideways under the zoom's trails.
    float pan = mod(travel() * 0.1, seat * STADIUM_CYCLE);
    // From the touchline, looking up into the stand: the crowd fills the picture, the roof's
    // floodlights along its top and a strip of the pitch below. The view tilts up the stand to
    // the roof and back down to the front rows as the music drives on.
    float tiltUp = 0.5 + 0.5 * sin(wrapPhase(t * 0.06, TAU) + wrapPhase(beatClock() * 0.08, TAU));
    // The view also swings along the stand, so that the rows run away to one side or the other
    // and the wave is seen coming or going.
    float along = sin(wrapPhase(t * 0.045, TAU) + wrapPhase(beatClock() * 0.11, TAU) + 1.1);
    vec3 ro = vec3(0.0, 1.1 + 0.5 * tiltUp, 0.0);
    float standTop = float(STAND_ROWS) * rise;
    vec3 target = vec3(along * 4.5 * sz, mix(0.3, 0.75, tiltUp) * standTop, STAND_NEAR + mix(0.3, 0.75, tiltUp) * float(STAND_ROWS) * run);
    vec3 rd = lookAtRay(p, ro, target, 1.2);
    float rate = length(fwidth(rd));  // the angle one pixel spans
    float flash = 1.0 + 0.55 * kick();
    vec3 haze = palette(0.15) * 0.2 * flash;
    // Sky: haze lit by the floodlights, brightest just above the roof.
    vec3 colour = mix(haze * 1.4, paletteStop(0) * 0.05 + haze * 0.3, smoothstep(0.1, 0.8, rd.y));
    float front = wrapPhase(t * 0.8 + beatClock() * 1.5, TAU);
    // The rows, front to back: each a line of fans standing on its step. A ray passes over the
    // heads of a row to the next, or stops on a fan, a seat back or the step's riser; fans'
    // outlines are blended over the ones behind them.
    vec3 crowd = vec3(0.0);
    float cover = 0.0;
    float lastT = 0.0;
    float fogT = 0.0;
    bool above = true;
    // The rows whose fans' raised hands the ray passes over cannot be met: the march starts at
    // the first row it reaches below that height, and a few rows on it has met a fan, a seat
    // back or a riser.
    float slope = rd.y / max(rd.z, 1e-3);
    float climb = rise - slope * run;
    float reachable = ro.y + slope * (STAND_NEAR - ro.z) - 1.65 * 1.12 * seat;
    float firstRow = climb > 1e-4 ? max(ceil(reachable / climb), 0.0) : float(STAND_ROWS);
    for (int k = 0; k < 5; ++k) {
        float fk = firstRow + float(k);
        if (cover > 0.98 || rd.z <= 1e-3 || fk >= float(STAND_ROWS)) {
            break;
        }
        float tk = (STAND_NEAR + fk * run - ro.z) / rd.z;
        vec3 at = ro + rd * tk;
        float base = fk * rise;
        vec2 local = vec2((at.x + pan) / seat + fk * 0.5, (at.y - base) / seat);
        float pixel = rate * tk / seat;
        lastT = tk;
        // A ray that passes above the raised hands of this row goes on to the next.
        if (local.y > 1.65 * 1.12) {
            continue;
        }
        float light = (1.3 - 0.45 * fk / float(STAND_ROWS)) * flash;
        if (local.y < 0.0) {
            // Below this row's step: the concrete riser in front of it.
            vec3 riser = (paletteStop(0) * 0.08 + palette(0.2) * 0.04) * light * (0.6 + 0.4 * smoothstep(-0.6, 0.0, local.y));
            crowd += (1.0 - cover) * riser;
            fogT = cover < 0.5 ? tk : fogT;
            cover = 1.0;
            above = false;
            break;
        }
        float col = floor(local.x);
        float h = hash12(vec2(mod(col, STADIUM_CYCLE), fk));
        // Fans of all heights, each a little off the middle of the seat.
        float build = 0.82 + 0.3 * fract(h * 31.0);
        vec2 own = vec2(fract(local.x) - 0.5 - 0.12 * (fract(h * 17.0) - 0.5), local.y) / build;
        // The wave: a crest that runs along the stand, one row a little behind the next.
        float crest = pow(0.5 + 0.5 * cos(col * (TAU * 4.0 / STADIUM_CYCLE) - front + fk * 0.08), 6.0);
        float lift = clamp(crest + 0.35 * kick() * step(0.4, h), 0.0, 1.0);
        float lean = 0.06 * sin(front * 2.0 + h * TAU) * (1.0 - lift);
        vec2 fan = stadiumFan(own, lift, lean);
        float edge = max(0.006, 0.8 * pixel);
        float body = smoothstep(edge, -edge, fan.x);
        // Where fans crowd below a pixel, the row blurs to its mean colour.
        float crowdBlur = smoothstep(0.25, 0.7, pixel);
        vec3 shirt = palette(h * 0.8 + floor(col / 16.0) * 0.37);
        vec3 skinTone = mix(shirt, vec3(0.85, 0.62, 0.48), 0.8);
        // Lit from the roof's floodlights behind the camera: rounded across the body, the
        // outline turning away into shade, the haze behind catching its rim.
        float depth = clamp(-fan.x / 0.12, 0.0, 1.0);
        // The floodlights stand high to the left: the side of each fan towards them is lit, the
        // other falls into shade; the crown of the head is hair of the fan's own colour.
        float side = clamp((own.x - lean) * 3.0, -1.0, 1.0);
        float key = 0.55 + 0.45 * mix(-side, 1.0, depth * 0.6);
        float headY = 0.62 + 0.45 * lift;
        float hair = step(0.0, fan.y * -1.0) * step(headY + 0.03 - 0.05 * fract(h * 7.0), own.y) * step(length(own - vec2(lean, headY)), 0.16);
        vec3 hairTone = mix(vec3(0.06, 0.04, 0.03), vec3(0.55, 0.4, 0.2), step(0.75, fract(h * 5.0)));
        vec3 albedo = mix(fan.y < 0.0 ? skinTone : shirt, hairTone, hair);
        vec3 person = albedo * (0.3 + 0.75 * sqrt(depth)) * key * (0.65 + 0.5 * lift) * light * 1.25;
        person += haze * 1.5 * (1.0 - depth) * body;
        // Seat backs show between the fans.
        float seatBack = smoothstep(edge, -edge, max(abs(own.x) - 0.38, abs(own.y - 0.25) - 0.22));
        vec3 seatColour = mix(paletteStop(1), paletteStop(0), 0.6) * 0.2 * light;
        vec3 mean = mix(seatColour, shirt * 0.6 * light, 0.6);
        float alpha = mix(max(body, seatBack), 1.0, crowdBlur * step(own.y, 1.1));
        vec3 c = mix(mix(seatColour, person, body), mean, crowdBlur);
        // Phone lights held up.
        float phone = step(0.9 - 0.12 * audioTreble(), fract(h * 13.0)) * glowFalloff(length(own - vec2(0.3, 1.0 + 0.4 * lift)), 0.07);
        c += vec3(0.9) * phone * 0.6 * (1.0 - crowdBlur);
        alpha = max(alpha, min(phone, 1.0) * (1.0 - crowdBlur));
        crowd += (1.0 - cover) * alpha * c;
        fogT = cover < 0.5 ? tk : fogT;
        cover += (1.0 - cover) * alpha;
    }
    // Above the stand: the roof's fascia with its row of floodlights, whose glare lights the
    // haze around them.
    if (rd.z > 0.0) {
        float roofZ = STAND_NEAR + float(STAND_ROWS) * run;
        vec3 fp = ro + rd * ((roofZ - ro.z) / rd.z);
        float roofY = standTop + 1.2 * sz;
        vec2 lamp = vec2((fract((fp.x + pan) / (2.4 * sz)) - 0.5) * 2.4 * sz, fp.y - roofY);
        float fascia = step(abs(fp.y - roofY), 0.4 * sz) * step(standTop, fp.y);
        colour = mix(colour, paletteStop(0) * 0.04 + vec3(0.02), fascia);
        colour += incandescent(paletteStop(2), 0.6) * glowFalloff(length(lamp * vec2(1.0, 1.6)), 0.22 * sz) * flash * 0.9;
        // The back of the stand behind the last row.
        colour = mix(colour, haze * 0.5 + paletteStop(0) * 0.05, step(fp.y, standTop) * step(0.0, fp.y));
    }
    // Below the front row: the pitch, mown stripes lit by the floodlights, and the touchline.
    if (rd.y < 0.0) {
        float pitchT = -ro.y / rd.y;
        if (pitchT * rd.z < STAND_NEAR - ro.z) {
            vec3 g = ro + rd * pitchT;
            float footprint = smoothstep(0.2, 0.7, rate * pitchT / max(-rd.y, 0.03) / 1.5);
            float band = abs(fract(g.z / 2.0) - 0.5);
            float stripe = mix(smoothstep(0.23, 0.27, band), 0.5, footprint);
            vec3 grass = mix(paletteStop(1), vec3(0.1, 0.35, 0.12), 0.5) * (0.16 + 0.08 * stripe) * flash;
            float line = mix(smoothstep(0.06, 0.02, abs(g.z - (STAND_NEAR - 0.8))), 0.05, footprint);
            grass += vec3(0.5) * line * flash;
            colour = applyFog(grass, pitchT * 0.06, haze);
            cover = 0.0;
        }
    }
    colour = applyFog(crowd, fogT * 0.05, haze * cover) + (1.0 - cover) * colour;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Liquid Floor (193)
//
// A dance floor of liquid-filled tiles: under each glowing tile coloured oil and water swirl,
// and where dancers step, the liquid spreads in rings to the tile's edges. The camera moves
// across the floor. Size scales the tiles. The kick makes tiles flare in patterns, the swell
// stirs the liquid, the treble sparkles in it.

const float FLOOR_CYCLE = 64.0;

vec4 liquidFloorFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float tile = 0.6 * sizeScale();
    float distance = mod(travel() * 0.8, tile * FLOOR_CYCLE);
    vec3 ro = vec3(0.0, 1.4, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(0.0, 0.0, 2.0), 1.1);
    vec3 colour = paletteStop(0) * 0.03;
    if (rd.y < -0.01) {
        float dist = ro.y / -rd.y;
        vec3 hit = ro + rd * dist;
        vec2 g = vec2(hit.x, hit.z + distance) / tile;
        vec2 cell = floor(g);
        vec2 local = fract(g) - 0.5;
        vec2 id = vec2(cell.x, mod(cell.y, FLOOR_CYCLE));
        float h = hash12(id + 11.0);
        // The liquid: two colours swirling inside the tile.
        float swirlAngle = wrapPhase(t * (0.3 + 0.4 * h), TAU) + audioSwell() * 2.0;
        vec2 s = rot2(swirlAngle) * local * 3.0;
        float liquid = noise2(s + h * 20.0 + vec2(sin(swirlAngle), cos(swirlAngle)));
        vec3 inkA = palette(h * 2.0);
        vec3 inkB = palette(h * 2.0 + 0.8);
        vec3 fill = mix(inkA, inkB, smoothstep(0.35, 0.65, liquid));
        // Footsteps: a ring spreading from a point in the tile, on the beat clock.
        float step01 = fract(wrapPhase(beatClock() * 0.7, 64.0) + h);
        vec2 foot = (hash22(id + floor(wrapPhase(beatClock() * 0.7, 64.0) + h)) - 0.5) * 0.6;
        float ring = exp(-abs(length(local - foot) - step01 * 0.7) * 30.0) * (1.0 - step01) * min(beatClock(), 1.0);
        // The kick lights a pattern of tiles: a checkerboard that flips.
        float pattern = mod(cell.x + cell.y + floor(wrapPhase(beatClock(), 64.0)), 2.0);
        float glow = 0.3 + 0.4 * h + 0.8 * kick() * pattern;
        vec3 tileColour = fill * glow + incandescent(inkB, 0.5) * ring * 0.8;
        float sparkle = step(0.985 - 0.03 * audioTreble(), hash12(floor(local * 20.0) + id)) * 0.5;
        tileColour += vec3(sparkle) * audioTreble();
        // Frames between the tiles.
        float frame = smoothstep(0.44, 0.47, max(abs(local.x), abs(local.y)));
        tileColour = mix(tileColour, vec3(0.02), frame);
        colour = applyFog(tileColour, dist * 0.5, paletteStop(0) * 0.03);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Domino Run (197)
//
// A domino run winding across a dark floor: the camera follows the front of the toppling
// chain, each domino tipping into the next with a click of light, the fallen ones lying in a
// neat shingle behind, the standing ones waiting ahead. Size scales the dominoes. The beat
// clock speeds the fall, the kick makes the falling ones flash, the treble lights their pips.

const float DOMINO_PERIOD = 64.0;  // dominoes repeat after this many

float dominoPitch() { return 0.3 * sizeScale(); }
float dominoWinding(float z) { return 0.6 * sin(z * (TAU * 2.0 / (DOMINO_PERIOD * dominoPitch()))); }

float dominoFrontIndex;  // where the toppling front is, in dominoes; set once per pixel
// Only the two dominoes at the front are caught mid-fall; the turns of those two are found once
// per pixel instead of at every step of the march.
vec2 dominoFallTurn[2];

// The tip of domino `index`: how far it has fallen (0 standing, 1 lying) and the cosine and sine
// of its turn.
vec3 dominoTip(float index, float front) {
    // Behind the front they lie tipped, at the front they fall, ahead they stand.
    float fall = clamp((front - index) * 0.5, 0.0, 1.0);
    float falling = floor(front) - index;
    vec2 turn = fall <= 0.0 ? vec2(1.0, 0.0) : fall >= 1.0 ? vec2(0.5816830, -0.8134155) : dominoFallTurn[falling > 0.5 ? 1 : 0];
    return vec3(fall, turn);
}

void dominoPrepare(float front) {
    for (int k = 0; k < 2; ++k) {
        float fall = clamp((front - floor(front) + float(k)) * 0.5, 0.0, 1.0);
        dominoFallTurn[k] = vec2(cos(fall * 0.95), -sin(fall * 0.95));
    }
}

// Distance to the dominoes (not the floor); the domino's index and tip angle come back through
// `info`.
float dominoPieces(vec3 p, float front, out vec2 info) {
    float pitch = dominoPitch();
    float size = sizeScale();
    vec3 q = p;
    q.x -= dominoWinding(p.z);
    float own = floor(q.z / pitch);
    float best = 1e9;
    info = vec2(own, 0.0);
    // A tipped domino leans into the next cell but no further: look at this cell's and the
    // previous one's.
    for (int k = 0; k < 2; ++k) {
        float index = own - float(k);
        vec3 r = q;
        r.z -= (index + 0.5) * pitch;
        vec3 tip = dominoTip(index, front);
        r -= vec3(0.0, 0.0, 0.035 * size);
        r.yz = mat2(tip.y, tip.z, -tip.z, tip.y) * r.yz;  // tip forwards about the front bottom edge
        r += vec3(0.0, 0.0, 0.035 * size);
        vec3 extent = vec3(0.09, 0.22, 0.035) * size;
        float domino = sdBox(r - vec3(0.0, extent.y, 0.0), extent) - 0.006 * size;
        if (domino < best) {
            best = domino;
            info = vec2(index, tip.x);
        }
    }
    return best;
}

// Distance to the run and its floor; info.y is -1 on the floor.
float dominoField(vec3 p, float front, out vec2 info) {
    float best = dominoPieces(p, front, info);
    if (p.y + 0.001 < best) {
        info = vec2(info.x, -1.0);  // the floor
        return p.y + 0.001;
    }
    return best;
}

float dominoMap(vec3 p) {
    vec2 info;
    return dominoPieces(p, dominoFrontIndex, info);
}

vec4 dominoRunFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float pitch = dominoPitch();
    float size = sizeScale();
    dominoFrontIndex = mod(travel() * 0.6 / pitch + beatClock() * 0.8, DOMINO_PERIOD);
    float frontZ = dominoFrontIndex * pitch;
    // The camera runs beside the front, swinging from one side of the run to the other and
    // rising to look down along it as the music drives on.
    float swing = sin(wrapPhase(phase() * 0.07, TAU) + wrapPhase(beatClock() * 0.05, TAU));
    float high = 0.5 + 0.5 * sin(wrapPhase(phase() * 0.05, TAU) + wrapPhase(beatClock() * 0.035, TAU) + 1.1);
    vec3 ro = vec3(dominoWinding(frontZ - 1.0 * size) + 0.5 * swing * size, (0.55 + 0.45 * high) * size, frontZ - 1.0 * size);
    vec3 target = vec3(dominoWinding(frontZ + 0.8 * size), 0.1 * size, frontZ + 0.8 * size);
    vec3 rd = lookAtRay(p, ro, target, 1.2);
    dominoPrepare(dominoFrontIndex);
    // The floor is met in closed form; the march looks for a domino before it.
    float far = 8.0 * size;
    float floorAt = rd.y < 0.0 ? (ro.y + 0.001) / -rd.y : 1e9;
    float dist = 0.01;
    bool hit;
    RAYMARCH(dominoMap, ro, rd, 56, min(far, floorAt), dist, hit);
    if (!hit && floorAt < far) {
        hit = true;
        dist = floorAt;
    }
    // Above the floor: the far wall of a dim hall, strung with lamps whose glow blurs out of
    // focus, brightening on the kick.
    vec3 colour = mix(palette(0.55) * 0.16, paletteStop(0) * 0.04, smoothstep(0.0, 0.5, rd.y));
    {
        vec2 wall = vec2(atan(rd.x, rd.z) * 6.0 + frontZ * 0.05, rd.y * 9.0);
        vec2 cell = floor(wall);
        vec2 at = fract(wall) - 0.5 - (hash22(mod(cell, 64.0)) - 0.5) * 0.5;
        float lamp = glowFalloff(length(at), 0.12) * step(0.35, hash12(mod(cell, 64.0) + 3.0)) * smoothstep(-0.05, 0.1, rd.y);
        colour += palette(hash12(mod(cell, 64.0)) * 0.8 + 0.1) * lamp * (0.25 + 0.35 * kick());
    }
    if (hit) {
        vec3 pos = ro + rd * dist;
        vec2 info;
        float d = dominoField(pos, dominoFrontIndex, info);
        float e = 0.002 * size;
        vec2 unused;
        vec3 n = normalize(vec3(dominoField(pos + vec3(e, 0.0, 0.0), dominoFrontIndex, unused),
                                dominoField(pos + vec3(0.0, e, 0.0), dominoFrontIndex, unused),
                                dominoField(pos + vec3(0.0, 0.0, e), dominoFrontIndex, unused)) - d);
        vec3 light = normalize(vec3(-0.5, 0.9, -0.3));
        float diffuse = max(dot(n, light), 0.0);
        float highlight = pow(max(dot(reflect(rd, n), light), 0.0), 40.0);
        if (info.y < 0.0) {
            // The floor: dark, with the glow of the run on it.
            vec2 dummy;
            float near = dominoField(pos + vec3(0.0, 0.05 * size, 0.0), dominoFrontIndex, dummy);
            // The floor: polished boards in a pool of lamplight that follows the front, with
            // the glow of the run on them.
            vec2 board = vec2(pos.x * 2.0 / size, pos.z * 0.5 / size);
            float seam = smoothstep(0.46, 0.5, abs(fract(board.x) - 0.5)) * smoothstep(0.4, 0.1, fwidth(board.x));
            float grain = mix(noise2(vec2(board.x * 3.0, board.y * 30.0)), 0.5, smoothstep(0.2, 0.6, fwidth(board.y * 30.0)));
            float pool = exp(-dot((pos.xz - vec2(dominoWinding(frontZ), frontZ)) / size, (pos.xz - vec2(dominoWinding(frontZ), frontZ)) / size) * 0.35);
            vec3 wood = mix(paletteStop(0), paletteStop(3), 0.35) * (0.75 + 0.35 * grain) * (1.0 - 0.5 * seam);
            colour = wood * (0.08 + 0.3 * pool * (1.0 + 0.6 * kick())) + vec3(0.5) * highlight * 0.3 * pool;
            colour += palette(0.5) * (0.1 + 0.25 * kick()) * exp(-near * 12.0 / size);
        } else {
            float index = mod(info.x, DOMINO_PERIOD);
            vec3 body = palette(index * (1.0 / 16.0));
            // The kick throws a flash of light over the whole run.
            colour = body * (0.12 + 0.8 * diffuse) * (1.0 + 0.35 * kick()) + vec3(0.7) * highlight;
            // Pips: white dots on the faces.
            vec3 q = pos;
            q.x -= dominoWinding(pos.z);
            vec2 face = vec2(q.x, pos.y) / size;
            vec2 pip = fract(face * vec2(18.0, 12.0)) - 0.5;
            float pips = smoothstep(0.22, 0.15, length(pip)) * step(0.5, hash12(floor(face * vec2(18.0, 12.0)) + index));
            colour += vec3(0.8) * pips * abs(n.z) * (0.3 + 0.7 * audioTreble());
            // A falling domino flashes on the kick.
            float falling = step(0.01, info.y) * step(info.y, 0.99);
            colour += incandescent(body, 0.25) * falling * (0.2 + 0.6 * kick());
        }
        colour = applyFog(colour, dist * 0.8 / size, mix(palette(0.55) * 0.16, paletteStop(0) * 0.04, smoothstep(0.0, 0.5, rd.y)));
    }
    return finish(colour, fragCoord);
}
