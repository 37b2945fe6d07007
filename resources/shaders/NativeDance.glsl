// Dance: performances of colour, fire, water and light. Each scene is `vec4 <stem>Fragment(vec2)`,
// built on the helper kit of the prelude. Every scene travels: it moves with travel().

// A dancer of a crowd seen from behind, as a distance in the crowd's units
// (x across from the dancer's middle, y up): a head on a neck with hair of its own (a bun, a
// cap, long hair), shoulders rounding over a torso that reaches down out of the picture.
float raveBody(vec2 at, float top, float bob, float h) {
    // Well below the shoulders only the torso is near; well above the head, nothing.
    if (at.y < top - 0.45) {
        return abs(at.x) - 0.15;
    }
    if (at.y > top + 0.35) {
        return at.y - top - 0.2;
    }
    vec2 head = vec2(bob, top + 0.02);
    float sd = length((at - head) * vec2(1.0, 0.85)) - 0.1;
    // The hair: from a bun on the crown through a short crop to long hair down the back.
    float style = fract(h * 11.0);
    vec2 ends = mix(vec2(0.11, 0.12), vec2(0.0, -0.2), style);
    sd = min(sd, sdSegment2(at, head + vec2(0.0, ends.x), head + vec2(-0.02 * style, ends.y)) - mix(0.05, 0.075, style));
    sd = min(sd, sdSegment2(at, head - vec2(0.0, 0.08), head - vec2(0.0, 0.18)) - 0.045);
    // The shoulders round over a torso that narrows below them.
    float torso = sdSegment2(at, vec2(0.0, top - 0.27), vec2(0.0, top - 1.8)) - 0.15 - 0.06 * smoothstep(top - 0.55, top - 0.3, at.y);
    return smin(sd, torso, 0.05);
}

// ---------------------------------------------------------------------------------------------
// Pigment Burst (176)
//
// A festival of colour powder: bursts of pigment explode one after another in the dark, jets
// of powder flung out from a bright core into billowing clouds that drift apart, and the
// camera moves on through the clouds to the next. Size scales the bursts. The bursts fire
// with the beat clock, the kick makes them flare, the swell makes them billow, the treble
// lights the grains.

const float BURST_GAP = 0.9;
const float BURST_CYCLE = 64.0;

// One of the palette's bright stops for a seed h in 0…1, picked whole (not blended, which would
// grey the powder), by weights rather than by an index.
vec3 pigmentStop(float h) {
    return h < 0.25 ? uPalette[1].rgb : h < 0.5 ? uPalette[2].rgb : h < 0.75 ? uPalette[3].rgb : uPalette[4].rgb;
}

vec2 pigmentCentre(float id) { return (hash22(vec2(id, 5.1)) - 0.5) * vec2(1.6, 0.7); }
float pigmentScale(float id) { return 1.1 * sizeScale() * (0.7 + 0.6 * hash11(id + 2.0)); }
float pigmentLife(float id, float clock) { return fract(clock + hash11(id + 9.0)); }
float pigmentReach(float life) { return 0.1 + 1.2 * (1.0 - pow(1.0 - life, 3.0)); }

// How far from its centre burst `id` shows at all: the grains just outside its widest edge,
// or the glow of its core while it is still small.
float pigmentExtent(float id, float clock) {
    float life = pigmentLife(id, clock);
    float edge = pigmentReach(life) * 1.25 * (1.0 + 0.25 * max(audioSwell(), 0.0)) * 1.2;
    return max(edge, sqrt(6.5 * (0.01 + 0.08 * life))) * pigmentScale(id);
}

// The slow billows of a cloud: the broad octaves of fbm2, the finer ones left at their mean.
float pigmentBillow(vec2 p) {
    float sum = 0.046875;
    float amplitude = 0.5;
    for (int i = 0; i < 2; ++i) {
        sum += amplitude * noise2(p);
        p = rot2(0.6) * p * 2.03 + 17.0;
        amplitude *= 0.5;
    }
    return sum + 0.125;
}

vec4 pigmentCloud(vec2 q, float id, float clock) {
    vec2 centre = pigmentCentre(id);
    float scale = pigmentScale(id);
    vec2 d = (q - centre) / scale;
    float life = pigmentLife(id, clock);
    float reach = pigmentReach(life);
    float r = length(d);
    float a = atan(d.y, d.x) / TAU;
    // Jets: powder flung out in streaks, each its own length.
    float jets = noise2Loop(vec2(a * 9.0, id * 3.0), vec2(9.0, 256.0));
    float streaks = noise2Loop(vec2(a * 31.0, r * 3.0 + id), vec2(31.0, 256.0));
    vec2 puff = d * 2.0 + vec2(id * 7.0, life * 1.5);
    float billow = pigmentBillow(puff);
    // The powder is lit from above and to the left: each billow bright on the side that faces
    // the light, shadowed where the cloud behind it is thicker.
    float shade = clamp(0.55 + 3.2 * (billow - pigmentBillow(puff + vec2(0.12, -0.16))), 0.12, 1.6);
    float edge = reach * (0.55 + 0.45 * jets) * (0.7 + 0.6 * billow) * (1.0 + 0.25 * audioSwell());
    float cloud = smoothstep(edge, edge * 0.6, r) * (0.8 + 0.2 * streaks);
    float core = exp(-r * r / (0.01 + 0.08 * life)) * (1.0 - life);
    float fade = smoothstep(1.0, 0.55, life) * smoothstep(0.0, 0.02, life);
    float hue = hash11(id + 4.0);
    vec3 pigment = mix(pigmentStop(hue), pigmentStop(fract(hue + 0.25)), clamp(billow, 0.0, 1.0) * 0.45);
    // The kick lights the powder from within and the swell makes it glow: a drop outshines the calm.
    float charge = 0.68 + 0.5 * kick() + 0.22 * audioSwell();
    vec3 colour = pigment * (0.35 + 0.8 * billow) * shade * cloud * charge + incandescent(pigment, 0.3) * core * (0.6 + 0.5 * kick());
    vec2 g = d * 40.0;
    float grain = step(0.93 - 0.1 * audioTreble(), hash12(floor(g) + id)) * smoothstep(0.35, 0.0, length(fract(g) - 0.5));
    colour += incandescent(pigment, 0.5) * grain * smoothstep(edge * 1.2, edge * 0.6, r) * 0.5;
    return vec4(colour, clamp(cloud * (0.6 + 0.4 * billow) + core, 0.0, 1.0) * fade);
}

vec4 pigmentBurstFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float clock = phase() * 0.12 + beatClock() * 0.35;
    float distance = mod(travel() * 0.7, BURST_GAP * BURST_CYCLE);
    float first = floor(distance / BURST_GAP);
    float f = fract(distance / BURST_GAP);
    vec3 colour = mix(paletteStop(0) * 0.05, paletteStop(0) * 0.12, p.y + 0.5);
    // Powder of the bursts gone by hangs in the air, a coloured haze drifting past, so a quiet
    // passage between bursts is not a black frame.
    float dust = noise2Loop(vec2(p.x * 1.8 + wrapPhase(phase() * 0.15, 64.0), p.y * 1.8), vec2(64.0, 4096.0));
    colour += mix(palette(0.3), palette(0.8), dust) * 0.22 * (0.3 + dust);
    // The kick floods the haze behind the clouds with coloured light.
    colour += mix(palette(0.45), palette(0.75), clamp(0.5 + 0.5 * p.x, 0.0, 1.0)) * 0.16 * kick() * exp(-dot(p, p) * 1.5);
    // Only the bursts that reach this pixel are drawn: the list of them, far to near, packed two
    // bits a burst.
    int visible = 0;
    int count = 0;
    for (int i = 3; i >= 0; --i) {
        float depth = (float(i) + 1.0 - f) * BURST_GAP;
        float id = mod(first + float(i), BURST_CYCLE);
        if (depth > 0.2 && length(p * depth - pigmentCentre(id)) < pigmentExtent(id, clock)) {
            visible |= i << (2 * count);
            ++count;
        }
    }
    for (int k = 0; k < count; ++k) {
        int i = (visible >> (2 * k)) & 3;
        float depth = (float(i) + 1.0 - f) * BURST_GAP;
        float id = mod(first + float(i), BURST_CYCLE);
        vec4 cloud = pigmentCloud(p * depth, id, clock);
        cloud.a *= smoothstep(0.2, 0.9, depth);
        colour = mix(colour, applyFog(cloud.rgb, depth * 1.2, colour), cloud.a);
    }
    // The revellers in front, arms flung up, dark against the clouds and dusted with their
    // colour: their heads and shoulders catch the light of the bursts behind them.
    // They stand along the bottom of the picture whatever the look's roll: they only tilt.
    vec2 upright = gentleRoll(p);
    if (upright.y < 0.0) {
        vec2 at = vec2(upright.x * 3.0 + wrapPhase(travel() * 0.3, 64.0), upright.y * 3.0);
        float slot = floor(at.x / 0.45);
        float h = hash11(mod(slot, 64.0) + 3.0);
        float top = -0.85 + 0.25 * h + 0.12 * kick() * step(0.5, fract(h * 5.0));
        vec2 own = vec2(at.x - (slot + 0.5) * 0.45, at.y);
        vec2 wave = figureSinCos(clock * 5.0 + h * 9.0);
        float body = raveBody(own, top, 0.03 * figureSinCos(clock * 6.0 + h * TAU).x, h);
        // Each reveller throws up one arm or both, at an angle of their own, in time with the
        // bursts; some keep theirs down.
        float side = fract(h * 7.0) > 0.5 ? 1.0 : -1.0;
        float both = step(0.45, fract(h * 13.0));
        float up = step(0.15, fract(h * 17.0));
        float lean = 0.06 * (fract(h * 23.0) - 0.5);
        float arm = sdSegment2(own, vec2(side * 0.12, top - 0.2), vec2(side * (0.2 + 0.06 * wave.x) + lean, top - 0.2 + 0.55 * up)) - 0.045;
        float other = sdSegment2(own, vec2(-side * 0.12, top - 0.2), vec2(-side * (0.16 + 0.05 * wave.y) + lean, top + 0.3)) - 0.045 + 1e3 * (1.0 - both * up);
        body = min(body, min(arm, other));
        float pixel = 3.0 / (uResolution.y * zoomLevel());
        float rim = smoothstep(-0.08, 0.0, body);
        // Each is dusted with a colour of their own, and lit round the edge by the bursts.
        vec3 dusted = pigmentStop(fract(h * 2.0));
        vec3 powder = dusted * (0.1 + 0.12 * kick()) + colour * (0.25 + 0.9 * rim);
        colour = mix(colour, powder, smoothstep(pixel, -pixel, body));
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Stretch Membrane (178)
//
// Dancers behind a wall of stretch fabric: head, hands and knees press into the taut membrane
// from behind and glide across it, the fabric lit hard from the side so every shape shows as
// gleaming relief. The camera tracks along the wall from one dancer to the next. Size scales
// the membrane's folds and the dancers. The kick makes the dancers push hard, the swell makes
// them move wider, the treble lights the sheen.

const float MEMBRANE_SPACING = 1.1;  // one dancer per stretch of the wall
const float MEMBRANE_CYCLE = 64.0;

// Relief of dancer `id` pressing into the fabric at q (x across, y up), relative to its place.
float membraneLimb(vec2 q, vec2 a, vec2 b, float width) {
    float d = sdSegment2(q, a, b) / width;
    return exp(-d * d);
}

float membraneDancer(vec2 q, float id, float t) {
    // Every dancer has a build and a way of moving of its own: taller or smaller, leaning, arms
    // reaching high or pressing out wide.
    float seed = hash11(id * 1.37 + 0.5);
    // Each dancer is at its own point of the dance, so no two neighbours strike the same pose.
    t += seed * TAU;
    float build = 0.85 + 0.3 * seed;
    q /= build;
    float high = fract(seed * 7.31) - 0.5;
    float lean = (fract(seed * 3.7) - 0.5) * 0.25;
    float reach = (0.12 + 0.12 * audioSwell()) * (0.7 + 0.6 * fract(seed * 5.3));
    float press = 0.7 + 0.5 * kick();
    vec2 hip = vec2(0.2 * sin(t + id), -0.1 + 0.04 * sin(t * 2.0));
    vec2 neck = hip + vec2(0.06 * sin(t * 2.0 + id) + lean, 0.45);
    vec2 head = neck + vec2(0.03 * sin(t * 3.0) + 0.3 * lean, 0.13);
    vec2 handL = neck + vec2(-0.3 - reach * sin(t * 2.0 + id * 1.3), 0.05 + 0.5 * high + 0.3 * cos(t * 3.0 + id));
    vec2 handR = neck + vec2(0.3 + reach * sin(t * 3.0 + id * 0.7), 0.1 - 0.4 * high + 0.3 * sin(t * 2.0 + 1.0 + seed * 4.0));
    vec2 elbowL = mix(neck, handL, 0.5) + vec2(-0.05, -0.08);
    vec2 elbowR = mix(neck, handR, 0.5) + vec2(0.05, -0.08);
    vec2 kneeL = hip + vec2(-0.12 + 0.08 * sin(t * 2.0 + id), -0.35);
    vec2 kneeR = hip + vec2(0.12, -0.35 + 0.1 * max(sin(t * 2.0 + id), 0.0));
    // A soft union of the parts: the fabric drapes smoothly from one to the next.
    float free = 1.0;
    // The fabric stretched over a body is fuller than the body: broad, rounded limbs.
    free *= 1.0 - 0.9 * exp(-dot(q - head, q - head) * 110.0);
    free *= 1.0 - 0.75 * membraneLimb(q, hip, neck, 0.15);
    free *= 1.0 - 0.55 * membraneLimb(q, neck, elbowL, 0.06);
    free *= 1.0 - press * 0.6 * membraneLimb(q, elbowL, handL, 0.055);
    free *= 1.0 - 0.55 * membraneLimb(q, neck, elbowR, 0.06);
    free *= 1.0 - press * 0.6 * membraneLimb(q, elbowR, handR, 0.055);
    free *= 1.0 - 0.6 * membraneLimb(q, hip, kneeL, 0.075);
    free *= 1.0 - 0.6 * membraneLimb(q, hip, kneeR, 0.075);
    float h = 1.0 - free;
    return h;
}

vec4 stretchMembraneFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float size = sizeScale();
    float t = wrapPhase(phase() * 0.5 + beatClock() * 0.4, TAU);
    float slide = mod(travel() * 0.3, MEMBRANE_SPACING * MEMBRANE_CYCLE);
    // Size grows the dancers more slowly than it would a picture, so that even a large size with a
    // close zoom keeps a whole dancer in the frame.
    vec2 q = p * 1.7 / pow(size, 0.35) + vec2(slide, 0.0);
    float cell = floor(q.x / MEMBRANE_SPACING + 0.5);
    // A dancer's relief reaches less than 0.95 from its place, less than a spacing and a half:
    // the pixel's own dancer and its two neighbours are all that can press here. Where two press
    // at once the fabric drapes over both, as it does between the parts of one dancer.
    float free = 1.0;
    for (int k = -1; k <= 1; ++k) {
        float c = cell + float(k);
        float id = mod(c, MEMBRANE_CYCLE);
        free *= 1.0 - membraneDancer(q - vec2(c * MEMBRANE_SPACING, 0.0), id, t);
    }
    float h = 1.0 - free;
    // Taut fabric: fine horizontal creases that stretch smooth where it is pressed.
    float crease = 0.0015 * sin(q.y * 40.0 + sin(q.x * (TAU * 60.0 / (MEMBRANE_SPACING * MEMBRANE_CYCLE))) * 2.0) * exp(-h * 9.0);
    // A shallow relief: the fabric's normal turns gradually over a pressing body, so a limb reads
    // as rounded from its lit side to its shadowed one instead of splitting into two flat halves.
    float height = h * 0.14 + crease;
    vec3 n = normalize(vec3(-slopeOf(height, q), 1.0));
    vec3 light = normalize(vec3(-0.6, 0.45, 0.65));
    float diffuse = clamp((dot(n, light) + 0.25) / 1.25, 0.0, 1.0);
    float rim = pow(max(dot(reflect(vec3(0.0, 0.0, -1.0), n), light), 0.0), 14.0);
    vec3 fabric = mix(paletteStop(0), palette(0.3 + h * 0.3), 0.6);
    // The fabric between the bodies lies back in shadow; what presses forward catches the light.
    vec3 colour = fabric * (0.05 + 0.85 * diffuse * diffuse) * (0.45 + 0.8 * smoothstep(0.0, 0.8, h));
    colour += mix(paletteStop(3), vec3(1.0), 0.5) * rim * (0.4 + 1.2 * audioTreble());
    // A second, coloured light from the other side, which flares on the kick.
    // A soft coloured fill from the other side, which flares on the kick.
    float fill = max(dot(n, normalize(vec3(0.8, -0.2, 0.5))), 0.0);
    colour += palette(0.8) * fill * fill * fill * (0.12 + 0.6 * kick()) * (0.3 + 0.5 * h);
    // The kick also floods the fabric with that light from behind, so the whole wall glows up.
    colour += palette(0.8) * kick() * 0.1 * (0.4 + 0.6 * diffuse) * (0.5 + h);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Kinetic Mirrors (179)
//
// A hall of mirrors on pivots: row after row of square mirrors fill the floor to the far wall,
// tilting in waves like a kinetic sculpture, and a ceiling of coloured lamps hangs above them.
// Each mirror shows the lamps as a wave sweeps it into their light, flashing in turn, so
// bright bands roll across the field. The camera glides over the field. Size scales the
// mirrors. The kick sends a flash wave out over the field and fires the lamps, the beat clock
// drives the waves, the swell tilts the mirrors further, the treble sets the lamps twinkling.

const float MIRROR_CYCLE = 64.0;
const float MIRROR_CEILING = 2.6;  // the lamps' height above the field

// The lamp ceiling seen along dir from ro: a grid of round coloured lamps on a dark plate, their
// light rolling along the hall in waves, and the haze below the plate glowing in their colours.
// `rate` is the angle a pixel spans: where it covers several lamps they blur to their mean.
// `soft` (0…1) softens them further, for the mirrors, whose glass shows each lamp as a wash.
// The glow of the hall's far end, where lamps and mirrors blur together: a band of light along
// the horizon in the lamps' colours.
vec3 mirrorHallGlow(vec3 dir) {
    return mix(palette(0.35), palette(0.6), 0.5 + 0.5 * sin(dir.x * 3.0)) * 0.3 * exp(-abs(dir.y) * 14.0);
}

vec3 mirrorCeiling(vec3 ro, vec3 dir, float distance, float wave, float rate, float soft) {
    // Down the hall the lamps' light fills the haze, so the far end glows rather than gapes.
    float haze = exp(-abs(dir.y) * 4.0);
    vec3 colour = mix(paletteStop(0) * 0.05, palette(0.35) * 0.25, haze) + mirrorHallGlow(dir) * (1.0 + 0.6 * kick());
    if (dir.y <= 0.01) {
        return colour;
    }
    float t = (MIRROR_CEILING - ro.y) / dir.y;
    vec2 g = vec2(ro.x + dir.x * t, ro.z + dir.z * t + distance) / 0.8;
    vec2 cell = floor(g);
    vec2 local = fract(g) - 0.5;
    float h = hash12(vec2(cell.x, mod(cell.y, MIRROR_CYCLE)));
    // A pixel's footprint on the plate, in lamps: stretched where the plate is seen edge-on.
    float blur = max(soft, smoothstep(0.15, 0.6, rate * t / (dir.y * 0.8)));
    float lamp = mix(smoothstep(0.3, 0.18, length(local)), 0.16, blur);
    float twinkle = 1.0 + 0.8 * audioTreble() * step(0.7, fract(h * 13.0 + floor(wrapPhase(phase() * 6.0, 64.0)) * 0.37));
    // The light rolls along the hall: rows of lamps brighten in turn.
    float roll = 0.35 + 0.65 * mix(square(0.5 + 0.5 * sin(g.y * (TAU * 8.0 / MIRROR_CYCLE) - wave)), 0.375, blur);
    float fire = roll * (0.8 + 1.2 * kick());
    vec3 tint = mix(palette(h * 1.4 + cell.x * 0.07), palette(0.5), blur);
    twinkle = mix(twinkle, 1.0, blur);
    colour += incandescent(tint, 0.3) * lamp * fire * twinkle * exp(-t * 0.05);
    colour += tint * 0.1 * fire;
    return colour;
}

// What a mirror shows: the lamps are far above it, so its glass holds a colour wash that depends
// only on the direction it faces. Washes sweep round the hall with the wave, and six spotlights
// hang in it; a mirror tilted into one of them flashes.
vec3 mirrorGlow(vec3 dir, float wave) {
    float up = clamp(dir.y, 0.0, 1.0);
    float a = atan(dir.x, dir.z);
    vec3 colour = mix(palette(0.35) * 0.24, paletteStop(0) * 0.08, up) + mirrorHallGlow(dir) * 1.5;
    float sweep = pow(0.5 + 0.5 * sin(a * 3.0 + up * 5.0 - wave), 3.0);
    colour += palette(a / TAU * 2.0 + up * 0.6) * sweep * 0.6;
    float fire = 0.7 + 1.3 * kick();
    for (int k = 0; k < 6; ++k) {
        float azimuth = float(k) * (TAU / 6.0) + 0.5;
        vec3 spot = normalize(vec3(sin(azimuth) * 0.75, 0.65, cos(azimuth) * 0.75));
        float d = 1.0 - dot(dir, spot);
        colour += incandescent(palette(float(k) * 0.33), 0.35) * smoothstep(0.08, 0.015, d) * fire;
    }
    return colour;
}

// The hall's far wall: a screen of lamps like the ceiling's, standing across the end of the field.
// Its rows light in turn with the wave, so the end of the hall is alive rather than an empty band.
const float MIRROR_WALL = 14.0;  // how far ahead of the camera the far wall stands

vec3 mirrorWall(vec3 hit, float t, float wave, float rate) {
    vec2 g = vec2(hit.x, hit.y) / 0.6;
    vec2 cell = floor(g);
    vec2 local = fract(g) - 0.5;
    float h = hash12(cell + 17.0);
    // A pixel's footprint on the wall, in lamps: far out to the sides the wall is seen edge-on.
    float blur = smoothstep(0.2, 0.7, rate * t / 0.6);
    float lamp = mix(smoothstep(0.32, 0.2, length(local)), 0.18, blur);
    float roll = 0.35 + 0.65 * mix(square(0.5 + 0.5 * sin(cell.y * 0.9 + cell.x * 0.25 - wave * 2.0)), 0.375, blur);
    vec3 tint = mix(palette(h * 1.4 + cell.y * 0.07), palette(0.5), blur);
    vec3 plate = paletteStop(0) * 0.04 + palette(0.35) * 0.08;
    return plate + incandescent(tint, 0.3) * lamp * roll * (0.6 + 1.0 * kick()) + tint * 0.08 * roll;
}

vec4 kineticMirrorsFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float size = 0.5 * sizeScale();
    float distance = mod(travel() * 0.8, size * MIRROR_CYCLE);
    float ceilingDistance = mod(travel() * 0.8, 0.8 * MIRROR_CYCLE);
    vec3 ro = vec3(0.0, 1.1, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(0.0, 0.3, 4.0), 1.1);
    float rate = length(fwidth(rd));  // the angle one pixel spans
    float wave = wrapPhase(phase() * 1.2 + beatClock() * 2.5, TAU);
    vec3 colour = mirrorCeiling(ro, rd, ceilingDistance, wave, rate, 0.0);
    float wallT = rd.z > 0.0 ? MIRROR_WALL / rd.z : 1e4;
    vec3 wallHit = ro + rd * wallT;
    if (wallHit.y > 0.0 && wallHit.y < MIRROR_CEILING) {
        vec3 far = palette(0.35) * 0.25 + mirrorHallGlow(normalize(vec3(rd.x, 0.0, rd.z))) * (1.0 + 0.6 * kick());
        colour = applyFog(mirrorWall(wallHit, wallT, wave, rate), wallT * 0.2, far);
    } else if (rd.y < -0.005) {
        float t = ro.y / -rd.y;
        vec3 hit = ro + rd * t;
        vec2 g = vec2(hit.x, hit.z + distance) / size;
        vec2 cell = floor(g);
        vec2 local = fract(g) - 0.5;
        vec2 id = vec2(cell.x, mod(cell.y, MIRROR_CYCLE));
        // Far away a pixel covers several mirrors: their tilts and frames average out.
        float footprint = smoothstep(0.15, 0.6, rate * t / (size * max(-rd.y, 0.02)));
        // The waves: tilts that run across the field in two directions.
        float reach = (0.5 + 0.35 * audioSwell() + 0.15 * kick()) * (1.0 - footprint);
        float tiltA = reach * sin(cell.y * (TAU * 4.0 / MIRROR_CYCLE) + cell.x * 0.45 - wave);
        float tiltB = 0.6 * reach * sin(cell.x * 0.7 - wave * 2.0 + hash12(id) * 0.5);
        vec3 n = normalize(vec3(sin(tiltB), 1.0, sin(tiltA)));
        vec3 reflected = reflect(rd, n);
        float fresnel = 0.55 + 0.45 * pow(max(1.0 - abs(rd.y), 0.0), 3.0);
        // Each mirror shows the lamp plate above it, shifted by its own tilt, so the field reads
        // as panes of glass catching different lamps rather than as a tiled floor.
        // The lamps a far mirror shows lie the whole way from the eye to the mirror and up to the
        // plate away: a pixel spans that much more of the plate, and its lamps blur sooner.
        float mirrorSoft = max(0.3, footprint);
        float mirrorRate = rate * (1.0 + t * max(reflected.y, 0.01) / MIRROR_CEILING);
        vec3 mirror = (0.6 * mirrorGlow(reflected, wave) + mirrorCeiling(hit, reflected, ceilingDistance, wave, mirrorRate, mirrorSoft)) * fresnel;
        // Glass: a faint tint of its own and a sheen along the tilt.
        mirror += palette(0.7 + hash12(id) * 0.3) * 0.06;
        // A flash wave runs out from the camera on the kick.
        float front = 2.0 + fract(wrapPhase(beatClock() * 0.7, 64.0)) * 14.0;
        float ring = exp(-abs(t - front) * 1.2) * kick();
        mirror += incandescent(palette(0.6), 0.2) * ring * 0.9;
        // The frames: brushed metal lit by the lamps.
        float edge = max(abs(local.x), abs(local.y));
        float frame = mix(smoothstep(0.42, 0.46, edge), 0.15, footprint);
        // The frames: brushed metal, their upper bevel catching the lamps.
        vec3 metal = palette(0.35) * 0.12 + vec3(0.05) + palette(0.5) * 0.25 * smoothstep(0.44, 0.5, local.y) * (1.0 - footprint);
        vec3 field = mix(mirror, metal, frame);
        // The floor fades into the same glow the ceiling fades into, so the two meet without a seam.
        vec3 far = palette(0.35) * 0.25 + mirrorHallGlow(normalize(vec3(rd.x, 0.0, rd.z))) * (1.0 + 0.6 * kick());
        colour = applyFog(field, t * 0.2, far);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Performers with the shape of a person: their bodies (Figure, figurePose, figurePrepare,
// figureDistance, figureShade) come from the NativeFigures prelude, shared with the expansion
// dance scenes.

// The sine and cosine of an angle, from their series after the angle is brought within a half
// turn of zero: the scene's motion takes several pairs a pixel, and the built-in functions are
// dear on a software renderer.
vec2 fireFigSinCos(float a) {
    // Those of half the angle (within a quarter turn of zero, where four terms of each series
    // come within a ten-thousandth), doubled.
    float h = 0.5 * (a - TAU * floor(a / TAU + 0.5));
    float h2 = h * h;
    float s = h * (1.0 + h2 * (-1.0 / 6.0 + h2 * (1.0 / 120.0 - h2 / 5040.0)));
    float c = 1.0 + h2 * (-0.5 + h2 * (1.0 / 24.0 + h2 * (-1.0 / 720.0 + h2 / 40320.0)));
    return vec2(2.0 * s * c, 1.0 - 2.0 * s * s);
}

// The same body, lighter, for a scene that measures two at every step: the torso in one taper,
// the head one taper from the neck to the crown, the feet left to the shins, and a bun (where
// `bun`) in place of the hair.
float fireFigDistanceLite(Figure fig, vec3 p, bool bun) {
    float broad = fig.broad;
    float body = figureCone(p, fig.pelvis, fig.chest + fig.up * 0.03, 0.115 - 0.015 * broad, 0.11 + 0.04 * broad);
    float head = figureCone(p, fig.neck, fig.head + fig.up * 0.01, 0.045 + 0.01 * broad, 0.09);
    if (bun) {
        head = smin(head, length(p - fig.hairA) - 0.05, 0.03);
    }
    body = smin(body, head, 0.03);
    // Both arms are measured (they cross before her); of the legs, which keep apart, only the one
    // with a joint nearer the point (the other is then further off than the body or this leg).
    // The joints are rounded by the tapers meeting, not blended.
    float arms = min(min(figureCone(p, fig.shoulderL, fig.elbowL, 0.048 + 0.01 * broad, 0.036), figureCone(p, fig.elbowL, fig.tipL, 0.036, 0.017)),
                     min(figureCone(p, fig.shoulderR, fig.elbowR, 0.048 + 0.01 * broad, 0.036), figureCone(p, fig.elbowR, fig.tipR, 0.036, 0.017)));
    vec3 shinL = 0.5 * (fig.kneeL + fig.ankleL);
    vec3 shinR = 0.5 * (fig.kneeR + fig.ankleR);
    bool left = min(dot(p - fig.kneeL, p - fig.kneeL), dot(p - shinL, p - shinL)) < min(dot(p - fig.kneeR, p - fig.kneeR), dot(p - shinR, p - shinR));
    vec3 knee = left ? fig.kneeL : fig.kneeR;
    float legs = min(figureCone(p, left ? fig.thighL : fig.thighR, knee, 0.085 - 0.01 * broad, 0.052), figureCone(p, knee, left ? mix(fig.ankleL, fig.toeL, 0.5) : mix(fig.ankleR, fig.toeR, 0.5), 0.052, 0.028));
    body = smin(body, arms, 0.035);
    return smin(body, legs, 0.05);
}

// ---------------------------------------------------------------------------------------------
// Fire Dance (180)
//
// A fire dancer on a beach at night, ringed by onlookers at the water's edge: she spins two
// burning poi whose flames trace glowing circles round her, the fire lighting her face, her
// arms and her costume from wherever the heads have swung, and throwing its light on the sand
// and on the faces of the crowd. Every two bars she moves on to another figure (butterflies at
// her sides, one arm high and one low, both crossed before her, a halo over her head) and the
// camera drifts round her, rising and closing in. Size scales the flames. The beat clock drives
// the spin and the figures, the kick flares the fire in the palette's hotter colour, the swell
// lengthens the chains, the treble throws more embers.

const float FIRE_CROWD = 5.2;  // the radius of the ring of onlookers
const float FIRE_SEAT = 0.62;  // the room each onlooker takes along the ring

float fireFlame() { return 0.05 * (0.55 + 0.45 * sizeScale()) * (1.0 + 0.35 * kick()); }
float fireReach() { return 0.4 + 0.06 * audioSwell(); }

// The arms of figure k (0…3), each as (sideways raise, forward raise, elbow bend), left then
// right, and the tilt of the poi's circles (0 upright facing her front, 1 flat over her head).
void fireFigureArms(float k, vec2 sc, out vec3 armL, out vec3 armR, out float tilt) {
    float s = sc.x;
    float c = sc.y;
    vec3 wideL = vec3(1.25 + 0.15 * s, 0.35, 0.35 + 0.1 * c);
    vec3 wideR = vec3(1.25 - 0.15 * s, 0.35, 0.35 - 0.1 * c);
    vec3 highL = vec3(2.5 + 0.1 * c, 0.2, 0.3);
    vec3 lowR = vec3(0.7 + 0.15 * s, 0.45, 0.4);
    vec3 crossL = vec3(0.25, 1.15 + 0.12 * s, 0.6);
    vec3 crossR = vec3(0.25, 1.15 - 0.12 * s, 0.6);
    vec3 haloL = vec3(2.75, 0.25 + 0.1 * s, 0.45);
    vec3 haloR = vec3(2.75, 0.25 - 0.1 * s, 0.45);
    armL = k < 0.5 ? wideL : k < 1.5 ? highL : k < 2.5 ? crossL : haloL;
    armR = k < 0.5 ? wideR : k < 1.5 ? lowR : k < 2.5 ? crossR : haloR;
    tilt = k < 0.5 ? 0.0 : k < 1.5 ? 0.12 : k < 2.5 ? 0.3 : 0.45;
}

// The dancer at her clock: figure `figure` (its whole part picks it, its fraction how far
// through), turned by `turn`, her weight rocking from foot to foot with the spin.
Dancer firePose(float figure, float spin, float turn, out float tilt) {
    vec2 sc = fireFigSinCos(spin);
    float k = mod(floor(figure), 4.0);
    float change = smoothstep(0.8, 1.0, fract(figure));
    vec3 armL;
    vec3 armR;
    fireFigureArms(k, sc, armL, armR, tilt);
    // The same for every pixel: only while one figure runs into the next is the next posed.
    if (change > 0.0) {
        vec3 nextL;
        vec3 nextR;
        float nextTilt;
        fireFigureArms(mod(k + 1.0, 4.0), sc, nextL, nextR, nextTilt);
        armL = mix(armL, nextL, change);
        armR = mix(armR, nextR, change);
        tilt = mix(tilt, nextTilt, change);
    }
    float rock = fireFigSinCos(spin * 0.5).x;
    float bend = 0.5 + 0.5 * sc.y;
    vec3 pelvis = vec3(0.06 * rock, DANCER_PELVIS - 0.04 - 0.05 * bend * (1.0 + kick()), 0.0);
    vec3 legL = vec3(0.2 + 0.06 * rock, 0.15 * rock, 0.25 + 0.2 * max(rock, 0.0));
    vec3 legR = vec3(0.2 - 0.06 * rock, -0.15 * rock, 0.25 + 0.2 * max(-rock, 0.0));
    return figurePose(pelvis, turn, -0.06 * rock, armL, armR, legL, legR, true);
}

// One poi: the circle its head runs round the hand (the ring's plane spanned by u and v), and
// where the head is now.
struct FirePoi {
    vec3 hand;
    vec3 u;
    vec3 v;
    vec3 head;
    float angle;
};

FirePoi firePoi(vec3 hand, vec3 fwd, vec3 up, float tilt, float angle, float reach) {
    FirePoi poi;
    vec3 side = normalize(cross(up, fwd));
    poi.hand = hand;
    poi.u = side;
    // The ring stands facing her front, or leans back towards lying flat over her head.
    poi.v = normalize(mix(up, -fwd, tilt));
    poi.angle = angle;
    vec2 sc = fireFigSinCos(angle);
    poi.head = hand + reach * (poi.u * sc.y + poi.v * sc.x);
    return poi;
}

// The fire of a poi seen along the ray ro + rd·t, up to `limit` (where the ray meets the dancer):
// the flame trail drawn back round its circle from the head, and the head's glow. `turning` is
// the way the head runs round (+1 or -1), hot and cool the flame's colours.
vec3 firePoiFire(FirePoi poi, vec3 ro, vec3 rd, float limit, float turning, float flame, float reach, vec3 hot, vec3 cool, float wobble, float pixelAngle) {
    vec3 n = cross(poi.u, poi.v);
    float dn = dot(rd, n);
    float safe = abs(dn) > 1e-3 ? dn : 1e-3;
    float t = dot(poi.hand - ro, n) / safe;
    vec3 rel = ro + rd * t - poi.hand;
    vec2 w = vec2(dot(rel, poi.u), dot(rel, poi.v));
    float r = length(w);
    // A ring seen edge-on is widened so that it stays a stroke of fire rather than vanishing.
    float width = flame * (1.6 + 0.8 / max(abs(dn), 0.25));
    vec3 colour = vec3(0.0);
    // Only near its circle is the trail worked out.
    if (abs(r - reach) < width && t > 0.0 && t < limit) {
        float angle = atan(w.y, w.x + 1e-6);
        float behind = mod(turning * (poi.angle - angle), TAU);
        // A bright core to the flame, licking out softer to its edges.
        float across = smoothstep(width, 0.0, abs(r - reach));
        float trail = exp(-behind * 0.75) * smoothstep(0.0, 0.3, behind) * across * (0.35 + 0.9 * across * across);
        float flicker = 0.55 + 0.45 * fireFigSinCos(angle * 7.0 + r * 23.0 + wobble).x;
        vec3 fire = incandescent(mix(hot, cool, 1.0 - exp(-behind * 1.2)), exp(-behind * 2.5) * 0.7);
        colour = fire * trail * (0.9 + 0.9 * flicker);
    }
    // The head itself: the ray's nearest approach to it.
    vec3 toHead = poi.head - ro;
    float along = dot(toHead, rd);
    float miss = length(toHead - rd * along);
    colour += incandescent(hot, 0.55) * glowFalloff(miss, flame * 0.8) * (along < limit ? 1.0 : 0.15);
    // The chain from her hand to the head, glinting in its flame: where the ray passes nearest
    // it, no thinner than a pixel's width (fainter for it) so that it never breaks up.
    vec3 chain = poi.head - poi.hand;
    vec3 w0 = ro - poi.hand;
    float b = dot(rd, chain);
    float c = max(dot(chain, chain), 1e-6);
    float den = max(c - b * b, 1e-6);
    float u = clamp((dot(chain, w0) - b * dot(rd, w0)) / den, 0.0, 1.0);
    vec3 link = poi.hand + chain * u;
    float tLink = max(dot(link - ro, rd), 0.0);
    float gap = length(ro + rd * tLink - link);
    float thick = max(0.006, pixelAngle * tLink);
    float strand = smoothstep(thick, 0.0, gap) * (0.006 / thick) * step(tLink, limit);
    colour += mix(vec3(0.5), hot, 0.6) * strand * (0.4 + 0.8 * u);
    return colour;
}

// The light of the two poi heads at a point: (colour, and in w how strong) and the way to it.
vec3 fireLightAt(vec3 pos, vec3 headL, vec3 headR, vec3 fire, out vec3 toLight) {
    vec3 a = headL - pos;
    vec3 b = headR - pos;
    float wa = 1.0 / (0.15 + dot(a, a) * 2.5);
    float wb = 1.0 / (0.15 + dot(b, b) * 2.5);
    vec3 sum = normalize(a) * wa + normalize(b) * wb;
    toLight = dot(sum, sum) > 1e-8 ? normalize(sum) : vec3(0.0, 1.0, 0.0);
    return fire * (wa + wb);
}

// One of the onlookers in the ring, seen from its middle at a point of the ring (x along it from
// the onlooker's middle, y up): a head on a neck over shoulders, a torso narrowing to the hips,
// legs apart and arms at the sides, or one flung up to cheer (`cheer` 0…1), as a distance with
// its slope across the body. h is the onlooker's height, broad its build (0…1).
vec3 fireOnlooker(vec2 at, float h, float broad, float cheer, float side) {
    float shoulder = h - 0.3;
    float hip = 0.47 * h;
    float dHead = length((at - vec2(0.0, h - 0.11)) * vec2(1.0, 0.85)) - 0.095;
    float w = mix(0.13, 0.2, smoothstep(hip, shoulder, at.y)) + 0.04 * broad;
    vec2 box = vec2(abs(at.x) - w + 0.05, abs(at.y - 0.5 * (hip + shoulder)) - 0.5 * (shoulder - hip) + 0.05);
    float dTorso = length(max(box, 0.0)) + min(max(box.x, box.y), 0.0) - 0.05;
    float dNeck = sdSegment2(at, vec2(0.0, shoulder), vec2(0.0, h - 0.15)) - 0.045;
    vec2 leg = vec2(abs(at.x), at.y);
    float dLegs = sdSegment2(leg, vec2(0.07 + 0.02 * broad, hip + 0.05), vec2(0.1, 0.03)) - 0.06;
    vec2 arm = vec2(abs(at.x), at.y);
    float raised = cheer * step(0.0, at.x * side);
    vec2 hand = mix(vec2(w + 0.07, hip - 0.02), vec2(w + 0.16, h + 0.22), raised);
    float dArms = sdSegment2(arm, vec2(w - 0.02, shoulder - 0.04), hand) - 0.045;
    float dBody = min(smin(dTorso, dNeck, 0.04), min(dLegs, dArms));
    float d = smin(dHead, dBody, 0.02);
    // The body rounds off towards its sides like a cylinder; the head like a ball.
    vec2 slope = dHead < dBody ? clamp((at - vec2(0.0, h - 0.11)) / 0.095, -1.0, 1.0)
                               : vec2(clamp(at.x / (w + 0.1), -1.0, 1.0), 0.25 * step(shoulder - 0.06, at.y));
    return vec3(d, slope);
}

// The box that holds a posed dancer: her joints, widened by `margin` for the body round them.
// Written out joint by joint: a loop that indexes her joints costs a look-up a pixel.
void fireBox(Dancer d, float margin, out vec3 lo, out vec3 hi) {
    lo = min(min(min(d.head, d.neck), min(d.pelvis, d.shoulder[0])), min(min(d.shoulder[1], d.elbow[0]), min(d.elbow[1], d.hand[0])));
    lo = min(lo, min(min(min(d.hand[1], d.knee[0]), min(d.knee[1], d.foot[0])), d.foot[1]));
    hi = max(max(max(d.head, d.neck), max(d.pelvis, d.shoulder[0])), max(max(d.shoulder[1], d.elbow[0]), max(d.elbow[1], d.hand[0])));
    hi = max(hi, max(max(max(d.hand[1], d.knee[0]), max(d.knee[1], d.foot[0])), d.foot[1]));
    lo -= margin;
    hi += margin;
}

// Her short flared skirt, from the waist to mid-thigh, its hem swinging `swing` aside with her
// hips.
float fireSkirt(vec3 p, vec3 pelvis, float swing) {
    vec3 q = p - pelvis - vec3(0.0, 0.08, 0.0);
    float down = clamp(-q.y / 0.34, 0.0, 1.0);
    q.x -= swing * down;
    float side = length(q.xz) - (0.15 + 0.13 * down * down);
    float ends = max(q.y - 0.02, -q.y - 0.34);
    return max(side * 0.7, ends);
}

// What the fire dancer shows at a point of her surface: x bare skin (her head, arms and legs),
// y hair; the rest is her bodice, down from the chest over the hips, and her shoes.
vec2 fireMaterial(Figure fig, vec3 p) {
    vec2 headHair = figureHeadHair(fig, p);
    float isHair = step(headHair.y, headHair.x - 0.002) * step(headHair.y, 0.012) * step(dot(p - fig.head, fig.fwd), 0.03);
    float head = step(min(headHair.x, headHair.y), 0.012) + step(figureBone(p, fig.neck, fig.head), 0.06);
    float torso = step(figureBone(p, fig.pelvis - fig.up * 0.14, fig.chest), 0.16 + 0.03 * fig.broad);
    float skin = max(clamp(head, 0.0, 1.0), 1.0 - torso);
    float feet = min(figureBone(p, fig.ankleL - fig.up * 0.02, fig.toeL), figureBone(p, fig.ankleR - fig.up * 0.02, fig.toeR));
    skin *= step(0.045, feet);
    return vec2(skin * (1.0 - isHair), isHair);
}

vec4 fireDanceFragment(vec2 fragCoord) {
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    float spin = wrapPhase(phase() * 2.5, TAU * 4.0) + wrapPhase(beatClock() * 4.0, TAU * 4.0);
    // Two bars a figure, four figures round: the count wraps after whole rounds.
    float figure = (wrapPhase(beatClock(), 32.0) + wrapPhase(phase() * 0.3, 32.0)) / 8.0;
    // The camera drifts round her and closes in as the music drives on.
    float drift = fireFigSinCos(wrapPhase(phase() * 0.05, TAU) + wrapPhase(beatClock() * 0.2, TAU)).x;
    float swing = 0.5 + 0.5 * fireFigSinCos(wrapPhase(phase() * 0.07, TAU) + wrapPhase(beatClock() * 0.13, TAU) + 1.3).x;
    float orbit = 0.65 * drift;
    vec2 os = fireFigSinCos(orbit);
    vec3 target = vec3(0.0, 1.05 - 0.1 * swing, 0.0);
    vec3 ro = vec3(os.x, 0.0, os.y) * (3.9 - 0.8 * swing) + vec3(0.0, 0.8 + 0.7 * swing, 0.0);
    vec3 rd = lookAtRay(p, ro, target, 1.45);
    float pixelAngle = 1.0 / (uResolution.y * zoomLevel() * 1.45);
    float kk = kick();
    // The fire: the palette's warm end, pushed towards its hotter colour by the kick.
    vec3 hot = mix(palette(0.1), palette(0.3), 0.6 * kk);
    vec3 cool = mix(palette(0.45), paletteStop(0), 0.25);
    vec3 fireLight = mix(vec3(1.0, 0.55, 0.25), hot, 0.5 + 0.3 * kk) * (1.0 + 1.1 * kk);

    // Her pose and her poi.
    float tilt;
    float turn = 0.3 * fireFigSinCos(spin * 0.125).x;
    Dancer d = firePose(figure, spin, turn, tilt);
    Figure fig;
    float reach = fireReach();
    float flame = fireFlame();
    // Her front and her up, as figurePrepare finds them, for the poi's rings.
    vec3 up = (d.neck - d.pelvis) / 0.55;
    vec3 front = cross(d.shoulder[1] - d.shoulder[0], d.neck - d.pelvis);
    front.y = 0.0;
    front = dot(front, front) > 1e-8 ? normalize(front) : vec3(0.0, 0.0, 1.0);
    FirePoi poiL = firePoi(d.hand[0], front, up, tilt, spin + 0.4, reach);
    FirePoi poiR = firePoi(d.hand[1], front, up, tilt, PI - spin - 0.4, reach);

    // The world: dusk over the sea beyond the beach, the sand lit by her fire.
    float horizonGlow = exp(-max(rd.y, 0.0) * 9.0);
    vec3 dusk = mix(palette(0.7), paletteStop(0), 0.35);
    vec3 colour = mix(paletteStop(0) * 0.08 + vec3(0.015, 0.018, 0.04), dusk * 0.55, horizonGlow);
    float tGround = rd.y < -1e-4 ? -ro.y / rd.y : 1e5;
    vec3 ground = ro + rd * min(tGround, 60.0);
    if (tGround < 1e4) {
        vec3 toLight;
        vec3 light = fireLightAt(ground, poiL.head, poiR.head, fireLight, toLight);
        float ripple = 0.9 + 0.1 * fireFigSinCos(ground.x * 7.0 + ground.z * 3.0 + 1.5 * ground.x * ground.z).x;
        ripple = mix(ripple, 0.9, smoothstep(0.05, 0.3, pixelAngle * tGround * 7.0));
        vec3 sand = mix(paletteStop(3), vec3(0.75, 0.6, 0.45), 0.5) * ripple;
        // Her shadow falls away from the fire overhead: a soft dark patch round her feet.
        float shadow = 1.0 - 0.5 * exp(-dot(ground.xz, ground.xz) * 10.0);
        vec3 beach = sand * (light * max(toLight.y, 0.0) * 1.15 * shadow + dusk * 0.14);
        // Beyond the crowd the beach meets the sea, which mirrors the dusk.
        float sea = smoothstep(FIRE_CROWD + 1.5, FIRE_CROWD + 2.5, length(ground.xz)) * step(ground.z, 0.0);
        // Its swell fades to its mean where the waves crowd under a pixel towards the horizon.
        float waves = fireFigSinCos(ground.z * 3.0 + ground.x * 0.7 + wrapPhase(phase(), TAU)).x * smoothstep(0.25, 0.05, pixelAngle * tGround * 3.0 / max(-rd.y, 0.02));
        vec3 water = dusk * 0.3 * horizonGlow * (0.7 + 0.3 * waves);
        beach = mix(beach, water, sea);
        colour = mix(colour, beach, smoothstep(60.0, 20.0, tGround));
    }

    // The ring of onlookers: the ray leaves the ring on its far side.
    float a = max(dot(rd.xz, rd.xz), 1e-6);
    float b = dot(ro.xz, rd.xz);
    float c = dot(ro.xz, ro.xz) - FIRE_CROWD * FIRE_CROWD;
    float tRing = (-b + sqrt(max(b * b - a * c, 0.0))) / a;
    vec3 atRing = ro + rd * tRing;
    if (atRing.y < 2.3 && atRing.y > -0.1 && tRing < tGround + 0.5) {
        float around = atan(atRing.z, atRing.x) * FIRE_CROWD;
        float seat = floor(around / FIRE_SEAT);
        float id = mod(seat, 97.0);
        vec2 jitter = hash22(vec2(id, 3.7));
        float h = 1.55 + 0.3 * jitter.y;
        vec2 at = vec2(around - (seat + 0.5) * FIRE_SEAT - (jitter.x - 0.5) * 0.15, atRing.y);
        // Some of them cheer the dancer on, an arm flung up with the kick.
        float cheer = step(0.65, jitter.y) * (0.6 + 0.4 * kk);
        vec3 person = fireOnlooker(at, h, jitter.x, cheer, jitter.x - 0.5);
        float pixel = pixelAngle * tRing;
        float cover = smoothstep(pixel, -pixel, person.x);
        vec3 toLight;
        vec3 light = fireLightAt(atRing, poiL.head, poiR.head, fireLight, toLight);
        // Each in a shirt of their own colour, faces and shoulders turned to the fire.
        vec3 shirt = mix(palette(0.2 + 0.9 * jitter.x), vec3(0.5), 0.3);
        float isHead = step(h - 0.24, at.y);
        vec3 skin = vec3(0.62, 0.42, 0.3);
        vec2 slope = person.yz * 0.9;
        vec3 n = vec3(slope, sqrt(max(1.0 - dot(slope, slope), 0.05)));
        // The fire is before them: their fronts take its light, their sides fall away from it.
        float lit = 0.15 + 0.85 * n.z * n.z;
        // They stand in the fire's dimmer light, fading into the night towards their feet.
        float fall = smoothstep(-0.2, 1.4, at.y);
        vec3 onlooker = mix(shirt, skin, isHead) * (light * 11.0 * lit * fall + 0.04) + dusk * 0.3 * square(1.0 - n.z);
        colour = mix(colour, onlooker, cover);
    }

    // The dancer: marched only where the ray crosses the box round her.
    vec3 lo;
    vec3 hi;
    fireBox(d, 0.2, lo, hi);
    vec3 inv = 1.0 / mix(rd, vec3(1e-5), lessThan(abs(rd), vec3(1e-5)));
    vec3 near;
    vec2 span = boxSpan(ro, inv, lo, hi, near);
    span.x = max(span.x, 0.0);
    float tHit = 1e5;
    if (span.y > span.x) {
        // Her body's points are worked out only where a ray may meet her; her hair in a bun.
        fig = figurePrepare(d, vec2(0.25, 0.2));
        float t = span.x;
        bool hit = false;
        float closest = 1e5;
        float onSkirt = 0.0;
        float swingHem = 0.05 * fireFigSinCos(spin * 0.5 - 0.6).x;
        const float e = 0.003;
        vec3 q = vec3(0.0);
        vec3 n = vec3(0.0);
        float atHit = 0.0;
        int corner = 0;
        for (int i = 0; i < 10 + min(uScene, 0); ++i) {
            if (!hit && i == 7) {
                break;
            }
            vec3 offset = vec3(equal(ivec3(corner), ivec3(0, 1, 2)));
            vec3 at = hit ? q + offset * e : ro + rd * t;
            float skirt = fireSkirt(at, d.pelvis, swingHem);
            float dist = min(fireFigDistanceLite(fig, at, true), skirt);
            if (hit) {
                n += offset * (dist - atHit);
                corner += 1;
                if (corner == 3) {
                    break;
                }
            } else {
                closest = min(closest, dist / max(t, 1e-3));
                if (dist < min(0.6 * pixelAngle * t * (1.0 + 0.8 * float(i)), 0.03)) {
                    hit = true;
                    q = ro + rd * t;
                    atHit = dist;
                    onSkirt = step(skirt, dist + 1e-5);
                } else {
                    t += dist;
                    if (t > span.y) {
                        break;
                    }
                }
            }
        }
        vec3 toLight;
        vec3 light = fireLightAt(hit ? q : ro + rd * t, poiL.head, poiR.head, fireLight, toLight);
        vec3 rim = mix(dusk, palette(0.7), 0.5) * 0.5;
        // A deep-coloured costume, set off against her warm skin.
        vec3 costume = mix(paletteStop(1), vec3(0.05, 0.03, 0.1), 0.45) * 0.7;
        if (hit) {
            tHit = t;
            n = normalize(n + vec3(0.0, 1e-6, 0.0));
            // Bare arms, legs and face, hair tied in a bun, a bodice and a flared skirt.
            vec2 material = fireMaterial(fig, q) * (1.0 - onSkirt);
            vec3 skinTone = vec3(0.78, 0.56, 0.42);
            vec3 hairTone = vec3(0.09, 0.05, 0.035);
            skinTone *= 1.0 - 0.6 * figureFace(fig, q, pixelAngle * t) * material.x;
            vec3 keyColour = light * 0.55;
            vec3 lit = figureShade(material, n, -rd, toLight, keyColour, rim, costume, skinTone, hairTone);
            // The sand's warm bounce from below.
            lit += mix(costume, skinTone, material.x) * fireLight * 0.12 * max(-n.y, 0.0);
            colour = lit;
        } else {
            float edge = smoothstep(1.2 * pixelAngle, 0.0, closest);
            colour = mix(colour, rim * 0.5 + costume * light * 0.1, edge);
        }
    }

    // The fire, in front of what it lies before and hidden behind her.
    float wobble = wrapPhase(phase() * 4.0, TAU);
    colour += firePoiFire(poiL, ro, rd, tHit, 1.0, flame, reach, hot, cool, wobble, pixelAngle);
    colour += firePoiFire(poiR, ro, rd, tHit, -1.0, flame, reach, hot, cool, wobble + 2.0, pixelAngle);

    // Embers rising.
    vec2 e = p * 12.0 + vec2(0.0, -wrapPhase(phase() * 0.8, 64.0));
    vec2 cell = floor(e);
    float ember = step(0.95 - 0.1 * audioTreble(), hash12(mod(cell, 64.0))) * smoothstep(0.15, 0.0, length(fract(e) - 0.5 - (hash22(mod(cell, 64.0)) - 0.5) * 0.6));
    colour += incandescent(hot, 0.4) * ember * 0.5;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Fountain Show (182)
//
// A musical fountain at night: rows of water jets leap and fall in time, each jet tied to a
// band of the music. A jet rises as a rushing column, and from its crown the water falls back in
// arcs of spray that break into drops; the nozzles' lamps light the water from below in the
// colours of the show, mist glows over the crowns, and the dark pool mirrors it all. The camera
// moves along the fountain. Size scales the jets' width. The bands drive the jets' heights, the
// kick shoots them up and flares the lamps, the treble adds spray and sparkle.

const float FOUNTAIN_GAP = 1.0;
const float FOUNTAIN_CYCLE = 64.0;
const float FOUNTAIN_SPACING = 0.6;  // jets across a row
const float FOUNTAIN_REACH = 0.55;   // the widest arc of spray, less than a jet's spacing

float fountainBand(float index) {
    float k = mod(index, 4.0);
    return k < 0.5 ? audioBass() : k < 1.5 ? audioLowMid() : k < 2.5 ? audioHighMid() : audioTreble();
}

// A wave from 0 to 1 and back over each whole number of x, like 0.5 + 0.5 sin(2πx) but cheap.
float fountainWave(float x) {
    float tri = 1.0 - 4.0 * abs(fract(x + 0.25) - 0.5);
    return 0.5 + 0.5 * tri * (1.5 - 0.5 * tri * tri);
}

// The colour of a jet's lamp: the palette's four brighter stops in turn along a row (picked by
// weights, not by an index that differs between pixels).
vec3 fountainLamp(float index) {
    vec4 w = vec4(equal(vec4(mod(index, 4.0)), vec4(0.0, 1.0, 2.0, 3.0)));
    return w.x * uPalette[1].rgb + w.y * uPalette[2].rgb + w.z * uPalette[3].rgb + w.w * uPalette[4].rgb;
}

// The water of one jet at (x, y) from its nozzle: the rising column and the arcs of spray that
// fall from its crown to the pool, broken into drops. `pixel` is a pixel's size
// there: lines never get thinner than it, and drops too small to see merge into their mean.
float fountainJet(float x, float y, float width, float height, float seed, float t, float pixel) {
    float ax = abs(x);
    if (y < -0.02 || y > height * 1.25 || ax > FOUNTAIN_REACH + 0.05) {
        return 0.0;
    }
    float along = clamp(y / height, 0.0, 1.0);
    float columnWidth = max(width * (1.0 + 0.6 * along), pixel);
    float rush = 0.75 + 0.25 * (2.0 * fountainWave((y * 28.0 - wrapPhase(t * 9.0, TAU) + seed * 3.0) / TAU) - 1.0);
    float column = exp(-square(x / columnWidth)) * smoothstep(height * 1.1, height * 0.85, y) * rush;
    // Arcs of spray: parabolas y = height (1 - (x / reach)²) from the crown down to the pool,
    // four reaches apart. The arc drawn is the nearest, picked by the inverse square of the reach
    // of the parabola through the point: an arc's distance there is height · (1 / reach² −
    // 1 / reachAt²) · x² over the steepness of its rise, so where the pick changes hands the
    // two arcs are equally far and equally bright, and none is cut off where they crowd at the
    // crown. The distance is exact at the crown.
    float line = max(0.35 * width, 0.8 * pixel);
    float u = sqrt(max(1.0 - y / height, 0.02));
    float reachAt = clamp(ax / u / FOUNTAIN_REACH, 0.4, 1.0);
    float m = 1.0 / (reachAt * reachAt);
    float arc = m > 4.514 ? 0.0 : m > 2.170 ? 1.0 : m > 1.281 ? 2.0 : 3.0;
    float arcReach = FOUNTAIN_REACH * (0.4 + 0.2 * arc);
    float bend = height / (arcReach * arcReach);
    float d = (y - height + bend * ax * ax) * inversesqrt(1.0 + square(2.0 * bend * ax));
    float cover = square(max(1.0 - d * d / (4.0 * line * line), 0.0)) * step(ax, arcReach);
    // The water leaves the crown whole and breaks into drops on the way down: rounded beads that
    // swell and fade without a hard end, merging where they crowd under a pixel. Along an arc,
    // sqrt(1 - y / height) is its own x / reach; the beads are laid out by it and by the reach
    // through the point, so they run on smoothly where the arc drawn changes. The wave is a
    // rounded triangle: a sine would cost more than the rest of the jet.
    float spacing = FOUNTAIN_REACH * reachAt * 0.06;
    float drops = fountainWave(u / 0.06 - wrapPhase(t * 7.0, TAU) / TAU + seed + (reachAt - 0.4) * 1.85);
    drops = mix(0.5, smoothstep(0.1, 1.0, drops), smoothstep(0.8, 2.5, spacing / pixel) * smoothstep(0.15, 0.4, u));
    float arcs = cover * (1.0 - 0.55 * u) * (0.35 + 0.9 * drops);
    // The water meets the pool's surface in one clean line: nothing of it shows below.
    return (column + arcs * (0.55 + 0.6 * audioTreble())) * smoothstep(-pixel, pixel, y);
}

vec4 fountainShowFragment(vec2 fragCoord) {
    // The look's roll tilts the view a little: the jets stand up the picture and the pool stays
    // below them, never across half the frame.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    float t = phase();
    float distance = mod(travel() * 0.6, FOUNTAIN_GAP * FOUNTAIN_CYCLE);
    float first = floor(distance / FOUNTAIN_GAP);
    float f = fract(distance / FOUNTAIN_GAP);
    float pool = -0.12;
    float shift = 0.1 * sin(wrapPhase(t * 0.5, TAU));
    // The night over the fountain: a sky lit from below by the show, the dark line of trees
    // behind the pool, the pool's glow from its underwater lamps.
    vec3 sky = palette(0.3 + shift);
    vec3 glow = sky * (0.8 + 0.5 * kick());
    vec3 colour = mix(glow * 0.22, paletteStop(0) * 0.03, smoothstep(pool, 0.55, p.y));
    // The trees' outline repeats as the fountain does, so it runs on where the distance wraps.
    if (p.y >= pool && p.y < pool + 0.15) {
        float trees = pool + 0.06 + 0.05 * noise2Loop(vec2(p.x * 6.0 + distance * 0.5, 0.5), vec2(FOUNTAIN_GAP * FOUNTAIN_CYCLE * 0.5, 64.0)) + 0.03 * noise2(vec2(p.x * 19.0, 2.0));
        colour = mix(colour, glow * 0.03, smoothstep(0.004, -0.004, p.y - trees));
    }
    float below = smoothstep(0.0, -0.01, p.y - pool);
    colour = mix(colour, glow * 0.1 * (0.6 + 0.4 * smoothstep(-0.6, pool, p.y)), below);
    float width = 0.022 * sizeScale();
    float pixelScale = 1.0 / (uResolution.y * zoomLevel());
    // The surface ripples: a sway of the mirrored water, a fraction of a jet's width.
    float ripple = 0.012 * sin(p.y * 50.0 + wrapPhase(t * 2.0, TAU)) + 0.005 * sin(p.y * 120.0 + p.x * 9.0 - wrapPhase(t * 3.0, TAU));
    for (int i = 2; i >= 0; --i) {
        float depth = (float(i) + 1.0 - f) * FOUNTAIN_GAP;
        float row = mod(first + float(i), FOUNTAIN_CYCLE);
        float fade = smoothstep(0.2, 0.8, depth) * exp(-depth * 0.25 * (0.5 + fogAmount()));
        vec2 q = vec2(p.x * depth + row * 0.23, (p.y - pool) * depth);
        float pixel = depth * pixelScale;
        float own = floor(q.x / FOUNTAIN_SPACING + 0.5);
        vec3 rowLight = vec3(0.0);
        vec3 rowMirror = vec3(0.0);
        // The widest spray stays short of the next jet: this jet and the nearer neighbour hold
        // all the water that can reach the pixel.
        float nearer = q.x < own * FOUNTAIN_SPACING ? -1.0 : 1.0;
        for (int k = 0; k < 2; ++k) {
            float jet = own + float(k) * nearer;
            float x = q.x - jet * FOUNTAIN_SPACING;
            float index = jet + row * 3.0;
            float show = fountainWave((wrapPhase(t * 1.1, TAU) + jet * 0.9 + row * 0.7) / TAU);
            float height = 0.3 + 0.35 * show + 0.6 * fountainBand(index) + 0.3 * kick();
            vec3 light = mix(fountainLamp(index), sky, 0.25);
            float water = fountainJet(x, q.y, width, height, hash11(mod(index, 256.0)), t, pixel);
            float along = clamp(q.y / height, 0.0, 1.0);
            rowLight += incandescent(light, 0.45 * (1.0 - along)) * water;
            // Mist round the crown and the lamp at the nozzle. Their glow ends before the next
            // jet but one, which the pixel does not weigh: no edge where the pair changes.
            float reach = smoothstep(FOUNTAIN_SPACING, 0.5 * FOUNTAIN_SPACING, abs(x));
            rowLight += light * glowFalloff(length(vec2(x * 1.4, q.y - height * 0.9)), 0.25 * height) * (0.08 + 0.25 * audioTreble()) * reach;
            rowLight += light * glowFalloff(length(vec2(x, q.y * 2.0)), 0.05) * (0.3 + 0.5 * kick()) * reach;
            // The pool mirrors the columns, swaying with the ripples.
            if (q.y < pixel) {
                float mirrorWidth = max(width * 1.4, 2.0 * pixel);
                rowMirror += light * exp(-square((x + ripple * depth) / mirrorWidth)) * smoothstep(-height, 0.0, q.y) * smoothstep(pixel, -pixel, q.y);
            }
        }
        colour += (rowLight * (0.8 + 0.4 * kick()) + rowMirror * 0.22) * fade;
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Glowstick Rave (183)
//
// In the middle of a dark crowd: row upon row of dancers, each waving glowsticks that leave
// short streaks of light, the crowd's silhouettes black against the glow. The camera moves
// through the crowd. Size scales the sticks. The beat clock swings the sticks, the kick jumps
// the crowd, the treble lights up more sticks.

const float CROWD_GAP = 0.8;
const float CROWD_CYCLE = 64.0;

vec3 crowdColour(float h) {
    return mix(mix(uPalette[1].rgb, uPalette[2].rgb, fract(h * 3.0)), mix(uPalette[3].rgb, uPalette[4].rgb, fract(h * 5.0)), fract(h * 7.0));
}

vec4 glowstickRaveFragment(vec2 fragCoord) {
    // The crowd stands on the floor of the picture whatever the look's roll: it only tilts.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    float swing = wrapPhase(phase() * 3.0 + beatClock() * 5.0, TAU);
    float distance = mod(travel() * 0.5, CROWD_GAP * CROWD_CYCLE);
    float first = floor(distance / CROWD_GAP);
    float f = fract(distance / CROWD_GAP);
    // The hall: haze lit by the stage, brightest behind the crowd, and slow beams sweeping it.
    float sway = wrapPhase(phase() * 0.3, TAU);
    vec3 colour = mix(palette(0.6) * 0.12, paletteStop(0) * 0.03, smoothstep(-0.1, 0.7, p.y));
    vec3 stageLight = mix(palette(0.1), palette(0.5), 0.5 + 0.5 * figureSinCos(sway).x);
    colour += stageLight * exp(-length(p - vec2(0.0, 0.1)) * 1.8) * (0.25 + 0.45 * kick());
    // The stage light that rims the dancers, the same for every row.
    vec3 stage = stageLight * (0.6 + 0.7 * kick());
    for (int b = 0; b < 3; ++b) {
        float fb = float(b);
        float a = 0.6 * figureSinCos(sway * (1.0 + 0.3 * fb) + fb * 2.1).x;
        vec2 dir = vec2(figureSinCos(a).x, -figureSinCos(a).y);
        vec2 from = vec2((fb - 1.0) * 0.7, 0.75);
        float d = abs(dot(p - from, vec2(dir.y, -dir.x)));
        colour += palette(0.2 + fb * 0.3) * glowFalloff(d, 0.05) * step(0.0, dot(p - from, dir)) * 0.12 * (0.6 + 0.8 * kick());
    }
    float eye = 1.8;
    const vec2 wakeTurn = vec2(0.8775826, 0.4794255);  // cos and sin of the streak's lag
    float len = min(0.16 * sizeScale(), 0.2);
    float stickInverse = 1.0 / max(len * len, 1e-6);
    // The streak spans the chord between the stick's tip and its lagging tip: 2 sin(lag / 2).
    float wakeInverse = stickInverse / (2.0 - 2.0 * wakeTurn.x);
    // The nearest row's dancer in full (hair, neck), measured once here rather than in every
    // pass over the rows.
    float nearest;
    {
        float depth = (1.0 - f) * CROWD_GAP;
        float row = mod(first, CROWD_CYCLE);
        vec2 q = vec2(p.x * depth + row * 0.37, p.y * depth + eye);
        float slot = floor(q.x / 0.45);
        float x = q.x - (slot + 0.5) * 0.45;
        float h = hash12(vec2(mod(slot, 256.0), row));
        float top = 1.45 + 0.2 * h + 0.06 * kick() * step(0.5, fract(h * 7.0));
        nearest = raveBody(vec2(x, q.y), top, 0.03 * figureSinCos(swing + h * TAU).x, h);
    }
    for (int i = 2; i >= 0; --i) {
        float depth = (float(i) + 1.0 - f) * CROWD_GAP;
        float row = mod(first + float(i), CROWD_CYCLE);
        vec2 q = vec2(p.x * depth + row * 0.37, p.y * depth + eye);
        float fade = smoothstep(0.25, 0.9, depth) * exp(-depth * 0.35 * (0.5 + fogAmount()));
        float slot = floor(q.x / 0.45);
        // Glowsticks, swung overhead: a dancer with a stick raises one arm and waves it. A stick
        // and its glow stay short of the next dancer's middle, so the pixel's own dancer and the
        // nearer neighbour hold every stick that can light it.
        vec3 glow = vec3(0.0);
        float arms = 1e3;
        vec3 ownStick = vec3(0.0);  // the colour of the stick the pixel's own dancer holds (or 0)
        vec2 ownHand = vec2(0.0);
        float nearer = fract(q.x / 0.45) < 0.5 ? -1.0 : 1.0;
        for (int k = 0; k < 2; ++k) {
            float n = slot + float(k) * nearer;
            float x = q.x - (n + 0.5) * 0.45;
            float h = hash12(vec2(mod(n, 256.0), row + 0.5));
            float fs = step(0.5, fract(h * 5.0));
            float has = step(0.3 - 0.2 * audioTreble(), fract(h * 3.0));
            float dancer = hash12(vec2(mod(n, 256.0), row));
            float top = 1.45 + 0.2 * dancer + 0.06 * kick() * step(0.5, fract(dancer * 7.0));
            float a = 1.2 * figureSinCos(swing * (1.0 + fs) + h * TAU).x + (fs - 0.5);
            float side = fs * 2.0 - 1.0;
            vec2 shoulder = vec2(side * 0.1, top - 0.2);
            vec2 dir = figureSinCos(a);
            vec2 handPos = shoulder + vec2(side * 0.05 + 0.06 * dir.x, 0.4 + 0.04 * dir.y);
            arms = min(arms, has > 0.5 ? sdSegment2(vec2(x, q.y), shoulder, handPos) - 0.035 : 1e3);
            // The stick and the motion streak behind it, as distances to segments whose lengths
            // are the same for every stick.
            vec2 fromHand = vec2(x, q.y) - handPos;
            vec2 along = dir * len;
            float d = length(fromHand - along * clamp(dot(fromHand, along) * stickInverse, 0.0, 1.0));
            vec2 lag = vec2(dir.x * wakeTurn.x - dir.y * wakeTurn.y, dir.y * wakeTurn.x + dir.x * wakeTurn.y);
            vec2 fromTip = fromHand - along;
            vec2 back = (lag - dir) * len;
            float wake = length(fromTip - back * clamp(dot(fromTip, back) * wakeInverse, 0.0, 1.0));
            vec3 stick = crowdColour(fract(h * 2.0 + fs * 0.5));
            float own = 1.0 - float(k);
            ownStick += stick * has * own;
            ownHand += (handPos + dir * len * 0.5) * own;
            glow += stick * has * (glowFalloff(d, 0.025) * 1.4 + glowFalloff(wake, 0.03) * 0.3);
        }
        // The dancers: head and shoulders, side by side so the row is one dark band, their round
        // forms rimmed by the stage light behind them and lit from the front by their own sticks.
        // Nearer rows hide the rows behind them.
        {
            float x = q.x - (slot + 0.5) * 0.45;
            float h = hash12(vec2(mod(slot, 256.0), row));
            float top = 1.45 + 0.2 * h + 0.06 * kick() * step(0.5, fract(h * 7.0));
            vec2 at = vec2(x, q.y);
            float bob = 0.03 * figureSinCos(swing + h * TAU).x;
            // Only the nearest row is near enough to show its hair and necks (and not while it
            // melts away past the camera); the rows behind are heads on rounded shoulders.
            float sd = i >= 1 || depth < 0.3 ? smin(length(at - vec2(bob, top + 0.02)) - 0.1, sdSegment2(at, vec2(0.0, top - 0.3), vec2(0.0, top - 1.8)) - 0.18, 0.08)
                              : nearest;
            float torsoSd = sd;
            sd = min(sd, arms);
            float pixel = depth / (uResolution.y * zoomLevel());
            float body = smoothstep(pixel, -pixel, sd);
            // The surface rises from the outline: its slope from the change of the distance
            // across a small step.
            // (The rows are drawn in uniform control flow, so neighbouring pixels are at hand.)
            // The raised arms are thin enough to stay lit across; only the body is shaded round.
            vec2 slope = vec2(dFdx(torsoSd), dFdy(torsoSd)) / max(fwidth(at.x), 1e-5);
            // Where one dancer's reach gives way to the next the distance jumps: no slope there.
            slope *= step(length(slope), 1.5);
            float rise = clamp(-torsoSd / 0.08, 0.0, 1.0);
            vec3 n = normalize(vec3(slope * (1.0 - rise), 0.35 + rise));
            n = arms < torsoSd ? normalize(vec3(0.0, 0.35, 1.0)) : n;
            float edge = 1.0 - max(n.z, 0.0);
            float rim = edge * edge * sqrt(edge) * (0.5 + 0.5 * max(n.y, 0.0));
            // The dancer's own stick, held overhead, lights the head and shoulders from above
            // and to the side; a faint fill from the glowing crowd rounds out the rest.
            vec3 toStick = vec3(ownHand - at, 0.3);
            float stickLight = max(dot(n, toStick), 0.0) * 3.0 / (1.0 + dot(toStick, toStick) * 30.0);
            vec3 cloth = mix(paletteStop(0), crowdColour(fract(h * 3.0)), 0.35) * 0.3;
            vec3 skin = cloth * 0.15 + stage * rim * 0.8 + glow * 0.1 * n.z;
            skin += (ownStick * 1.2 + vec3(0.04)) * stickLight * (0.9 + 0.5 * kick()) + stage * 0.08 * n.z * (0.5 + 0.5 * n.y);
            // The row the camera is passing through melts away before it can black out the
            // picture with a head the size of the frame.
            colour = mix(colour, skin * mix(0.4, 1.0, fade), body * smoothstep(0.3, 0.6, depth));
        }
        colour += glow * fade * (0.8 + 0.5 * kick());
    }
    return finish(colour, fragCoord);
}
