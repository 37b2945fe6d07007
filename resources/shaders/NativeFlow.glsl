// Flow: liquids, fabrics and flowing matter. Each scene is `vec4 <stem>Fragment(vec2)`, built on
// the helper kit of the prelude. Every scene travels: it moves through its world with travel().

// ---------------------------------------------------------------------------------------------
// Silk Cascade (31)
//
// Drapes of silk hang one behind the other; the camera glides through them while their folds
// cascade downwards. Size scales the folds, detail ("Sheen") the gloss of the silk. The swell
// deepens the folds, the kick sends a bright wave down the drapes, the treble glints.

const float SILK_GAP = 1.5;     // depth between two drapes
const float SILK_CYCLE = 64.0;  // drape ids repeat after this many

// Height of the folds at s with its gradient (x: height, yz: gradient).
vec3 silkFolds(vec2 s, float id, float fall) {
    float d = s.y * 0.45 + fall + id * 1.7;
    float sway = 0.8 * sin(d);
    float swayY = 0.8 * 0.45 * cos(d);
    float a = s.x * 2.1 + sway;
    float b = s.x * 4.3 - sway * 1.3 + id;
    float c = s.y * 2.6 + s.x * 0.7 + 2.0 * fall;
    float ca = cos(a);
    float cb = cos(b);
    float cc = cos(c);
    float h = sin(a) + 0.45 * sin(b) + 0.22 * sin(c);
    vec2 g = vec2(2.1 * ca + 0.45 * 4.3 * cb + 0.22 * 0.7 * cc,
                  ca * swayY - 0.45 * 1.3 * cb * swayY + 0.22 * 2.6 * cc);
    return vec3(h, g);
}

vec4 silkDrape(vec2 q, float id, float fall, float depth) {
    float scale = 0.45 * sizeScale();
    // Drapes hang side by side with gaps; each has its own id, width and hem.
    float slot = floor((q.x + id * 0.9) / 2.2);
    float drapeId = mod(id * 7.0 + slot, SILK_CYCLE * 8.0);
    float local = q.x + id * 0.9 - (slot + 0.5) * 2.2;
    float halfWidth = 0.55 + 0.4 * hash11(drapeId + 3.1);
    float hem = -0.6 - 0.6 * hash11(drapeId + 1.3) + 0.1 * sin(local * 3.0 + fall + drapeId);
    float edge = min(halfWidth - abs(local), q.y - hem);
    float alpha = smoothstep(0.0, 0.03 * depth, edge) * 0.92;
    if (alpha < 0.002) {
        return vec4(0.0);
    }
    vec2 s = vec2(local, q.y) / scale;
    float amp = 0.45 + 0.45 * audioSwell();
    vec3 folds = silkFolds(s, drapeId, fall);
    float h = folds.x;
    vec3 n = normalize(vec3(-folds.yz * amp, 1.0));

    vec3 light = normalize(vec3(-0.7, 0.35, 0.6));
    float diffuse = 0.08 + 0.92 * max(dot(n, light), 0.0);
    float hollow = 0.55 + 0.45 * smoothstep(-1.4, 1.2, h);
    vec3 halfway = normalize(light + vec3(0.0, 0.0, 1.0));
    float gloss = mix(12.0, 90.0, detail());
    float sheen = pow(max(dot(n, halfway), 0.0), gloss) * mix(0.3, 1.6, detail());

    // The kick runs down the drapes as a bright band.
    float band = 3.0 - fract(wrapPhase(beatClock() * 0.5, 64.0)) * 6.0;
    float wave = exp(-abs(q.y - band) * 3.0) * kick();

    vec3 base = palette(hash11(drapeId + 0.2) * 2.0 + q.y * 0.04);
    vec3 colour = base * diffuse * hollow + mix(base, vec3(1.0), 0.5) * (sheen + wave * 0.6);
    vec2 fleck = s * 7.0;
    float glint = step(0.985 - 0.03 * audioTreble(), hash12(floor(fleck) + drapeId)) * sheen *
                  smoothstep(0.3, 0.0, length(fract(fleck) - 0.5));
    colour += glint * (0.4 + audioTreble());
    return vec4(colour, alpha);
}

vec4 silkCascadeFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float fall = wrapPhase(t * 0.9 + beatClock() * 1.5, TAU);
    float distance = mod(travel(), SILK_GAP * SILK_CYCLE);
    float f = fract(distance / SILK_GAP);
    float first = floor(distance / SILK_GAP);
    vec2 look = 0.08 * vec2(sin(wrapPhase(t * 0.21, TAU)), sin(wrapPhase(t * 0.17, TAU)));

    vec3 background = mix(paletteStop(0) * 0.03, paletteStop(1) * 0.1, smoothstep(-0.6, 0.6, p.y));
    vec3 colour = background;
    for (int i = 2; i >= 0; --i) {
        float depth = (float(i) + 1.0 - f) * SILK_GAP;
        float id = mod(first + float(i), SILK_CYCLE);
        vec2 q = (p + look) * depth;
        vec4 drape = silkDrape(q, id, fall, depth);
        drape.a *= smoothstep(0.3, 1.2, depth);
        vec3 lit = applyFog(drape.rgb, depth * 1.4, background);
        colour = mix(colour, lit, drape.a);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Ribbon Foundry (33)
//
// A rolling mill seen from above its line: glowing metal ribbons run towards the camera along
// the mill floor, twisting and lifting as they go, over dark rollers, with sparks in the air.
// Size scales the ribbon width. The kick heats the ribbons white, the swell lifts them, the
// treble throws sparks, and the line runs faster with the beat clock.

// The line repeats after FOUNDRY_PERIOD (72 π, 256 rollers); every wave along it has a whole
// number of periods in that length (wave numbers n / 36).
const float FOUNDRY_PERIOD = 226.194671;
const float FOUNDRY_ROLLER = FOUNDRY_PERIOD / 256.0;

vec4 ribbonFoundryFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float distance = mod(travel() * 1.6 + beatClock() * 0.8 * zoomSpeed(), FOUNDRY_PERIOD);
    vec3 ro = vec3(0.0, 0.85, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(0.0, 0.15, 4.0), 1.1);
    float heat = 0.45 + 0.55 * kick();

    // Smoky air, lit warm from the line below.
    vec3 haze = mix(paletteStop(1), vec3(1.0, 0.55, 0.2), 0.5) * 0.07;
    vec3 colour = haze * (1.4 - p.y * 1.5);
    if (rd.y < -0.005) {
        float tFloor = -ro.y / rd.y;
        vec3 hit = ro + rd * tFloor;
        float z = hit.z + distance;
        // Rollers: steel cylinders across the line, lit from above, dark pits between.
        float u = fract(z / FOUNDRY_ROLLER) * 2.0 - 1.0;
        float roller = sqrt(max(1.0 - u * u / 0.64, 0.0));
        vec3 floorColour = vec3(0.05, 0.05, 0.06) * roller + vec3(0.25) * pow(roller, 30.0);

        vec3 ribbons = vec3(0.0);
        vec3 spill = vec3(0.0);
        float cover = 0.0;
        float width = 0.1 * sizeScale();
        for (int lane = -2; lane <= 2; ++lane) {
            float l = float(lane);
            float wobble = 0.28 * sin(z * (26.0 / 36.0) + l * 1.9 + wrapPhase(t * 0.6, TAU));
            float x = l * 0.7 + wobble;
            // The twist turns the ribbon's edge to the camera now and then.
            float twist = z * (50.0 / 36.0) + l * 2.3 + wrapPhase(t * 1.1, TAU);
            float face = cos(twist);
            float w = width * (0.12 + 0.88 * abs(face));
            float lift = (0.04 + 0.2 * audioSwell()) * max(sin(z * (29.0 / 36.0) + l), 0.0);
            float dx = abs(hit.x - x + rd.x / max(-rd.y, 0.05) * lift);
            float body = smoothstep(w, w * 0.7, dx);
            float glowing = heat * (0.75 + 0.25 * sin(z * (4.0 / 36.0) + l));
            vec3 metal = palette(l * 0.35 + (face > 0.0 ? 0.1 : 0.7));
            float core = smoothstep(w, 0.0, dx) * (face > 0.0 ? 1.0 : 0.45);
            ribbons += incandescent(metal, glowing * core) * body * (0.5 + glowing);
            ribbons += vec3(1.0) * body * smoothstep(0.3, 0.0, abs(face)) * 0.5;
            spill += metal * glowFalloff(dx, 0.25) * glowing;
            cover = max(cover, body);
        }
        floorColour += spill * (0.15 + 0.25 * roller);
        floorColour = floorColour * (1.0 - cover) + ribbons;
        colour = applyFog(floorColour, tFloor * 0.6, haze);
    }
    // Sparks: hot flecks thrown up from the line, more of them with the treble and the kick.
    for (int layer = 0; layer < 3; ++layer) {
        float L = float(layer);
        vec2 s = p * (7.0 + 4.0 * L) + vec2(L * 7.3 + p.y * 2.0, 0.0);
        s.y -= wrapPhase(t * (1.2 + L * 0.5) + travel() * 1.1, 64.0);
        vec2 cell = floor(s);
        vec2 local = fract(s) - 0.5;
        float h = hash12(mod(cell, 64.0) + L * 19.0);
        float live = step(0.94 - 0.2 * audioTreble() - 0.12 * kick(), h) * smoothstep(0.45, -0.2, p.y);
        vec2 offset = (hash22(cell + L) - 0.5) * 0.6;
        float streak = length(vec2((local.x - offset.x) * 4.0, (local.y - offset.y) * 0.8));
        vec3 spark = incandescent(mix(paletteStop(2), vec3(1.0, 0.6, 0.2), 0.5), 0.5);
        colour += spark * live * smoothstep(0.2, 0.0, streak) * (1.0 - 0.25 * L);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Windowpane Drizzle (79)
//
// Rain on a window: drops cling to the glass, heavy drops slide down and leave trails, and the
// lights of a city slide past behind it, out of focus, as if seen from a moving train. Every
// drop refracts the lights behind it. Size scales the drops. The kick swells the lights, the
// treble glitters in the drops, the swell brings heavier rain.

const float DRIZZLE_PERIOD = 64.0;

// Out-of-focus city lights behind the glass, sliding past. Each light stays inside its own
// cell, so one cell per layer is enough.
vec3 drizzleLights(vec2 p, float distance) {
    vec3 colour = mix(paletteStop(0) * 0.05, paletteStop(3) * 0.025, p.y + 0.5);
    for (int layer = 0; layer < 3; ++layer) {
        float L = float(layer);
        float scale = 2.0 + 1.7 * L;
        vec2 s = p * scale + vec2(mod(distance * (0.5 + 0.5 * L), DRIZZLE_PERIOD), L * 11.0 + L * L * 0.37);
        vec2 cell = floor(s);
        vec2 wrapped = mod(cell, DRIZZLE_PERIOD);
        float h = hash12(wrapped + L * 31.0);
        vec2 jitter = hash22(wrapped + 3.0 + L);
        float radius = (0.18 + 0.2 * jitter.y) * (1.0 + 0.25 * kick());
        vec2 centre = cell + 0.5 + (jitter - 0.5) * (1.0 - 2.0 * radius - 0.05);
        float d = length(s - centre);
        float disc = smoothstep(radius, radius * 0.85, d) * (0.55 + 0.45 * smoothstep(radius * 0.3, radius, d));
        float flicker = 0.75 + 0.25 * sin(h * 40.0 + wrapPhase(phase() * 2.0, TAU));
        // More windows light up with the mids.
        float level = step(0.55 - 0.25 * audioHighMid(), h) * (0.3 + 1.4 * (h - 0.45));
        colour += palette(h * 3.0 + L * 0.5) * disc * flicker * level * (0.5 - 0.12 * L) * (0.7 + 1.2 * kick());
    }
    return colour;
}

vec4 windowpaneDrizzleFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase() + beatClock() * 0.3;
    float size = sizeScale();
    vec2 bend = vec2(0.0);
    float wet = 0.0;
    float sparkle = 0.0;

    // Beads clinging to the glass, of every size.
    vec2 s = p * 11.0 / size;
    vec2 cell = floor(s);
    vec2 wrapped = mod(cell, DRIZZLE_PERIOD);
    float h = hash12(wrapped);
    vec2 dv = fract(s) - 0.2 - 0.6 * hash22(wrapped + 5.0);
    float r = 0.07 + 0.2 * h * h;
    float present = step(0.45 - 0.3 * audioSwell(), hash12(wrapped + 17.0));
    float bead = smoothstep(r, r * 0.6, length(dv * vec2(1.0, 0.85))) * present;
    bend += dv / r * bead * 0.02 * size;
    wet += bead;
    sparkle += bead * pow(max(1.0 - length(dv - vec2(-0.3, 0.3) * r) / r, 0.0), 8.0);

    // Running drops: each column carries one that slides down, wobbling, and leaves a trail.
    vec2 q = vec2(p.x * 7.0 / size, p.y);
    float column = floor(q.x);
    float ch = hash11(mod(column, DRIZZLE_PERIOD) + 0.5);
    float speed = 0.18 + 0.2 * ch + 0.25 * audioSwell();
    float cycle = fract(t * speed * 0.5 + ch * 7.0);
    float headY = 0.75 - cycle * 1.7;
    float sway = 0.12 * sin(p.y * 11.0 + ch * 20.0) + 0.06 * sin(p.y * 27.0 + ch * 5.0);
    float x = (fract(q.x) - 0.5 - sway) * size / 7.0;
    float dropR = 0.034 * size * (0.8 + 0.5 * ch);
    vec2 head = vec2(x, (p.y - headY) * 0.75);
    float dh = length(head);
    float drop = smoothstep(dropR, dropR * 0.75, dh) * step(0.3, ch);
    bend += head / dropR * drop * 0.04;
    wet += drop;
    sparkle += drop * pow(max(1.0 - length(head - vec2(-0.35, 0.35) * dropR) / dropR, 0.0), 6.0);
    // The trail: a wet streak above the drop, broken into beads that dry off with height.
    float above = p.y - headY;
    float trailFade = step(0.0, above) * smoothstep(0.6, 0.0, above) * step(0.3, ch);
    float beadSpacing = 0.035 * size;
    vec2 trailBead = vec2(x, (fract(above / beadSpacing) - 0.5) * beadSpacing);
    float tb = smoothstep(dropR * 0.4, dropR * 0.2, length(trailBead)) * trailFade;
    float streak = smoothstep(dropR * 0.5, 0.0, abs(x)) * trailFade * 0.4;
    bend += trailBead / dropR * tb * 0.03;
    wet += tb + streak;

    // The city through the glass: drops show it bent and brighter, dry glass a little misted.
    vec3 behind = drizzleLights(p - bend * 6.0, travel() * 0.9);
    vec3 colour = behind * (1.0 + 0.6 * clamp(wet, 0.0, 1.0));
    colour += vec3(1.0) * sparkle * (0.35 + 1.2 * audioTreble());
    colour += paletteStop(3) * 0.03 * (1.0 - clamp(wet, 0.0, 1.0));
    // Drops gather the light of the whole street: a faint glow and a bright lower rim.
    float lens = clamp(bead + drop, 0.0, 1.0);
    float rimDistance = max(length(dv) / r * bead, dh / dropR * drop);
    colour += lens * (paletteStop(3) * 0.05 + palette(0.8) * 0.25 * smoothstep(0.6, 0.95, rimDistance) *
                      smoothstep(0.0, -0.5, bead > drop ? dv.y / r : head.y / dropR));
    // Each drop is rimmed dark where it bends the light away.
    colour *= 1.0 - 0.3 * clamp(bead + drop, 0.0, 1.0) * smoothstep(0.6, 1.0, max(length(dv) / r, dh / dropR));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Ink Bloom (80)
//
// Drops of ink bloom in still water: each cloud unfurls from a point into feathered tendrils,
// darker at its rim, while the camera sinks past one bloom after another. Size scales the
// blooms. The kick makes them burst wider, the swell feeds them, the treble lights their rims.

const float INK_GAP = 1.1;
const float INK_CYCLE = 64.0;

vec4 inkCloud(vec2 q, float id, float t, float depth) {
    vec2 centre = (hash22(vec2(id, 3.7)) - 0.5) * vec2(1.8, 0.9) * depth * 0.6;
    float scale = 1.1 * sizeScale() * (0.7 + 0.6 * hash11(id + 0.3));
    vec2 d = (q - centre) / scale;
    // Each bloom unfurls over its life and starts anew, its phase set by its id.
    float life = fract(t * 0.05 + hash11(id + 5.5));
    float grow = (0.35 + 0.65 * sqrt(life)) * (1.0 + 0.3 * kick());
    // Curling tendrils: the plume's outline and inner threads are twice-warped noise.
    vec2 seed = vec2(id * 4.1, id * 2.3);
    vec2 warp = vec2(noise2(d * 2.0 + seed + life), noise2(d * 2.0 - seed + 3.3 - life)) - 0.5;
    vec2 w = d + warp * (0.9 + 0.6 * life);
    float threads = fbm2(w * 2.5 + seed);
    float plume = length(w) / grow + (0.5 - threads) * 0.9 - 0.25 * audioSwell();
    float body = smoothstep(0.95, 0.35, plume);
    float rim = smoothstep(0.12, 0.0, abs(plume - 0.85));
    float filaments = pow(1.0 - abs(2.0 * threads - 1.0), 3.0);
    float fade = smoothstep(1.0, 0.7, life) * smoothstep(0.0, 0.06, life);
    vec3 ink = palette(hash11(id + 1.1) * 2.0 + threads * 0.6);
    vec3 colour = ink * (0.15 + 0.9 * filaments) + incandescent(ink, 0.35) * rim * (0.25 + 0.9 * audioTreble());
    return vec4(colour, clamp(body * 0.9 + rim * 0.3, 0.0, 1.0) * fade);
}

vec4 inkBloomFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase() + beatClock() * 0.6;
    float distance = mod(travel(), INK_GAP * INK_CYCLE);
    float f = fract(distance / INK_GAP);
    float first = floor(distance / INK_GAP);
    vec3 water = mix(paletteStop(0) * 0.04, paletteStop(3) * 0.09, smoothstep(-0.5, 0.7, p.y));
    vec3 colour = water;
    for (int i = 2; i >= 0; --i) {
        float depth = (float(i) + 1.0 - f) * INK_GAP;
        float id = mod(first + float(i), INK_CYCLE);
        vec4 cloud = inkCloud(p * depth, id, t, depth);
        cloud.a *= smoothstep(0.2, 1.0, depth);
        colour = mix(colour, applyFog(cloud.rgb, depth * 1.5, water), cloud.a);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Oil Marble (81)
//
// Marbled oil on water, seen from above as the camera drifts across it: bands of colour drawn
// into combed swirls, fine dark veins between them, a glossy surface catching the light. Size
// scales the veins. The swell stirs the pattern, the kick flashes the gloss, the treble adds
// thin-film colour to the veins.

const float MARBLE_PERIOD = 32.0;  // the marble repeats along the drift after this many cells

vec4 oilMarbleFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float scale = 2.6 / sizeScale();
    float drift = mod(travel() * 0.35 * scale, MARBLE_PERIOD);
    vec2 s = p * scale + vec2(0.0, drift);
    vec2 period = vec2(MARBLE_PERIOD);
    float stir = 0.9 + 0.6 * audioSwell();
    vec2 turn = 0.6 * vec2(cos(wrapPhase(t * 0.11, TAU)), sin(wrapPhase(t * 0.13, TAU)));
    vec2 q = vec2(fbm2Loop(s + turn, period), fbm2Loop(s + vec2(5.2, 1.3) - turn, period));
    vec2 w = s + stir * 1.6 * (q - 0.5);
    // A second fold of the warp draws the stripes into curls.
    w += 0.6 * stir * (vec2(fbm2Loop(w * 2.0 + 3.0, period * 2.0), fbm2Loop(w * 2.0 + 9.0, period * 2.0)) - 0.5);
    // Combed stripes: many thin bands of colour, drawn into the swirls of the warp.
    float comb = 0.35 * sin(w.y * (TAU * 9.0 / MARBLE_PERIOD) + q.x * 4.0);
    float bands = (w.x + comb) * 5.0;
    float stripe = fract(bands);
    float index = mod(floor(bands), 64.0);  // 64 × 0.625 is a whole number of palette cycles
    float vein = smoothstep(0.07, 0.0, abs(stripe - 0.5) - 0.015);
    vec3 colour = mix(palette(index * 0.625), palette(index * 0.625 + 0.625), smoothstep(0.15, 0.85, stripe));
    colour *= 0.5 + 0.45 * q.y;
    // Thin-film colour and dark oil in the veins.
    vec3 film = 0.5 + 0.5 * cos(TAU * (q.x * 2.0 + vec3(0.0, 0.33, 0.67)) + bands);
    colour = mix(colour, colour * 0.12 + film * 0.3 * (0.3 + audioTreble()), vein);
    // Gloss from the slope of the warped field.
    vec2 grad = vec2(dFdx(bands), dFdy(bands)) * uResolution.y / scale * 0.06;
    vec3 n = normalize(vec3(-grad, 1.0));
    float gloss = pow(max(dot(n, normalize(vec3(0.3, 0.5, 1.0))), 0.0), 24.0);
    colour += vec3(0.5) * gloss * (0.25 + 0.8 * kick());
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Ripple Tank (83)
//
// A ripple tank seen from above: point sources dip into shallow water and their rings cross
// in interference fringes, projected as bright caustic lines on the floor below; the tank
// slides under the camera. Size scales the ripple spacing. Every source dips harder on the
// kick, the swell raises the waves, the treble sharpens the caustics.

const float TANK_CELL = 1.5;    // one pair of sources per cell along the tank
const float TANK_CYCLE = 64.0;

float rippleHeight(vec2 q, float t, float spacing, out vec2 slope) {
    float h = 0.0;
    slope = vec2(0.0);
    float k = TAU / spacing;
    float cell = floor(q.y / TANK_CELL);
    for (int j = -1; j <= 1; ++j) {
        float c = cell + float(j);
        for (int s = 0; s < 2; ++s) {
            vec2 rnd = hash22(vec2(mod(c, TANK_CYCLE), float(s)));
            vec2 source = vec2((rnd.x - 0.5) * 1.2 + (float(s) - 0.5) * 1.4, (c + rnd.y) * TANK_CELL);
            vec2 d = q - source;
            float r = length(d) + 1e-3;
            float w = wrapPhase(t * (2.0 + rnd.y), TAU);
            float amp = (0.5 + 0.5 * rnd.x) / (1.0 + r * 2.5);
            float arg = k * r - w;
            h += amp * sin(arg);
            slope += amp * k * cos(arg) * d / r;
        }
    }
    return h;
}

vec4 rippleTankFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase() + beatClock() * 0.8;
    float spacing = 0.12 * sizeScale();
    float slide = mod(travel() * 0.5, TANK_CELL * TANK_CYCLE);
    vec2 q = p * 1.6 + vec2(0.0, slide);
    vec2 slope;
    float h = rippleHeight(q, t, spacing, slope);
    float amp = 0.6 + 0.45 * audioSwell() + 0.5 * kick();
    // Light bends through the surface and gathers under the crests into bright caustic lines.
    float crest = clamp(0.5 + 0.5 * h * amp * 1.6, 0.0, 1.0);
    float caustic = pow(crest, 4.0 + 4.0 * audioTreble());
    vec3 floorColour = mix(paletteStop(0) * 0.05, paletteStop(1) * 0.12, 0.5 + 0.5 * sin(q.y * (TAU * 10.0 / (TANK_CELL * TANK_CYCLE))));
    vec3 colour = floorColour * (0.4 + 0.8 * crest) + palette(0.55 + h * 0.25) * caustic * (1.0 + 0.6 * kick());
    // The tank's floor grid, wavering through the water.
    vec2 grid = abs(fract(q * 2.5 + slope * 0.004 * amp) - 0.5);
    colour += paletteStop(3) * smoothstep(0.03, 0.0, min(grid.x, grid.y)) * 0.06;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Chrome Metaballs (84)
//
// Clusters of liquid chrome blobs drift towards the camera, merging and parting as they
// float; their mirror surfaces show a studio of coloured light strips. Size scales the blobs.
// The kick swells them and makes them merge, the swell brightens the studio, the treble
// sparkles on their highlights.

const float METABALL_GAP = 4.0;
const float METABALL_CYCLE = 64.0;
const int METABALL_CLUSTERS = 3;  // the clusters a ray can reach: this cell and the next two
const int METABALL_BALLS = 4;

// Centre and radius of every ball the ray can meet, set once per pixel; bounds per cluster.
vec4 metaballs[METABALL_CLUSTERS * METABALL_BALLS];
vec4 metaballBounds[METABALL_CLUSTERS];
float metaballBlend;

void placeMetaballs(float cameraZ) {
    float t = wrapPhase(phase() * 0.1, TAU);
    float size = 0.32 * sizeScale() * (1.0 + 0.18 * kick());
    metaballBlend = 0.35 + 0.25 * kick();
    float first = floor(cameraZ / METABALL_GAP);
    for (int c = 0; c < METABALL_CLUSTERS; ++c) {
        float cell = first + float(c);
        float id = mod(cell, METABALL_CYCLE);
        vec3 centre = vec3((hash11(id + 0.9) - 0.5) * 1.6, (hash11(id + 2.1) - 0.5) * 0.8, (cell + 0.5) * METABALL_GAP);
        float reach = 0.0;
        vec2 rnd = hash22(vec2(id, 1.7));
        for (int i = 0; i < METABALL_BALLS; ++i) {
            float fi = float(i);
            // Whole multiples of the wrapped cycle only; each ball its own speeds.
            vec3 speed = vec3(3.0, 4.0, 5.0) + vec3(fi, 2.0 - fi, fi * 2.0 - 3.0) * sign(rnd.x - 0.5);
            vec3 orbit = vec3(sin(t * speed.x + fi * 1.7 + rnd.y * TAU), cos(t * speed.y + fi * 2.3),
                              sin(t * speed.z + fi + rnd.x * TAU)) * vec3(0.75, 0.55, 0.5);
            float r = size * (0.75 + 0.45 * fract(rnd.y * 7.0 + fi * 0.37));
            metaballs[c * METABALL_BALLS + i] = vec4(centre + orbit, r);
            reach = max(reach, length(orbit) + r);
        }
        metaballBounds[c] = vec4(centre, reach + metaballBlend);
    }
}

// The balls of the cluster being marched; clusters meet only by a plain union, so each is
// marched on its own with just its own balls.
vec4 metaballActive[METABALL_BALLS];

void chooseMetaballCluster(int c) {
    for (int i = 0; i < METABALL_BALLS; ++i) {
        metaballActive[i] = metaballs[c * METABALL_BALLS + i];
    }
}

float metaballField(vec3 p) {
    float cluster = 1e9;
    for (int i = 0; i < METABALL_BALLS; ++i) {
        vec4 ball = metaballActive[i];
        cluster = smin(cluster, length(p - ball.xyz) - ball.w, metaballBlend);
    }
    return cluster;
}

vec3 metaballStudio(vec3 dir) {
    float strips = pow(0.5 + 0.5 * sin(atan(dir.x, dir.z) * 6.0), 12.0) * smoothstep(-0.2, 0.5, dir.y);
    float horizon = exp(-abs(dir.y) * 4.0);
    vec3 sky = mix(paletteStop(0) * 0.15, paletteStop(4) * 0.5, smoothstep(-0.3, 0.8, dir.y));
    vec3 colour = sky + palette(dir.x * 0.5 + 0.5) * horizon * (0.4 + 0.6 * audioLowMid()) +
                  paletteStop(2) * strips * (0.6 + 0.8 * audioSwell() + 1.2 * kick());
    colour += vec3(1.0) * pow(max(dir.y, 0.0), 24.0) * 1.5;
    return colour;
}

vec4 chromeMetaballsFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float distance = mod(travel() * 1.2, METABALL_GAP * METABALL_CYCLE);
    vec3 ro = vec3(0.0, 0.0, distance);
    vec3 rd = normalize(vec3(p, 1.0));
    placeMetaballs(distance - METABALL_GAP * 0.5);
    // March each cluster only where the ray crosses its bounding sphere, nearest first, and
    // only up to the nearest hit so far.
    float t = 1e9;
    bool hit = false;
    int hitCluster = 0;
    for (int c = 0; c < METABALL_CLUSTERS; ++c) {
        vec3 oc = ro - metaballBounds[c].xyz;
        float b = dot(oc, rd);
        float disc = b * b - dot(oc, oc) + metaballBounds[c].w * metaballBounds[c].w;
        float root = sqrt(max(disc, 0.0));
        float start = max(-b - root, 0.1);
        float end = min(-b + root, t);
        if (disc > 0.0 && end > start) {
            chooseMetaballCluster(c);
            float march = start;
            bool found;
            RAYMARCH(metaballField, ro, rd, 32, end, march, found);
            if (found) {
                t = march;
                hit = true;
                hitCluster = c;
            }
        }
    }
    vec3 background = metaballStudio(rd) * 0.25;
    vec3 colour = background;
    if (hit) {
        chooseMetaballCluster(hitCluster);
        vec3 pos = ro + rd * t;
        float d = metaballField(pos);
        const float e = 0.003;
        vec3 n = normalize(vec3(metaballField(pos + vec3(e, 0.0, 0.0)), metaballField(pos + vec3(0.0, e, 0.0)),
                                metaballField(pos + vec3(0.0, 0.0, e))) - d);
        vec3 reflected = reflect(rd, n);
        float fresnel = 0.55 + 0.45 * pow(1.0 - max(dot(-rd, n), 0.0), 3.0);
        colour = metaballStudio(reflected) * fresnel;
        float spark = pow(max(dot(reflected, normalize(vec3(0.3, 0.8, -0.4))), 0.0), 60.0);
        colour += vec3(1.0) * spark * (0.6 + 1.5 * audioTreble());
        colour = applyFog(colour, t * 0.8, background);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Ocean Swell (85)
//
// The open sea at dusk, flown over low: long swells roll under the camera, their slopes
// mirroring a banded evening sky, a low sun laying a glittering road across the water. Size
// scales the wave height. The swell raises the sea, the kick brightens the sun's road, the
// treble glitters on the crests.

const float OCEAN_PERIOD = 251.327412;  // 80 π: every wave repeats along the flight after this

// Far away the short waves fade out (`far` 0…1), so the distance does not shimmer.
float oceanHeight(vec2 xz, float far) {
    float amp = (0.16 + 0.4 * audioSwell()) * sizeScale();
    float t = wrapPhase(phase(), 2.0 * OCEAN_PERIOD);
    float h = 0.0;
    // Wave numbers along z are whole multiples of 2π / OCEAN_PERIOD.
    h += 0.55 * sin(xz.x * 0.21 + xz.y * 0.35 - t * 0.9);
    h += 0.30 * sin(-xz.x * 0.38 + xz.y * 0.6 - t * 1.3 + 1.0);
    h += (0.14 * sin(xz.x * 0.9 + xz.y * 1.2 - t * 2.1 + 2.0) +
          0.07 * sin(xz.x * 1.7 - xz.y * 1.95 - t * 2.7 + 4.0)) * (1.0 - far);
    return h * amp;
}

vec3 oceanSky(vec3 dir, vec3 sunDir) {
    float y = max(dir.y, 0.0);
    vec3 colour = mix(palette(0.6) * 0.45, paletteStop(0) * 0.2, pow(y, 0.5));
    colour += palette(1.2) * 0.3 * exp(-y * 12.0) * (1.0 + audioLowMid());
    float sun = max(dot(dir, sunDir), 0.0);
    colour += incandescent(paletteStop(2), 0.4) *
              (smoothstep(0.9993, 0.9996, sun) * 2.0 + pow(sun, 40.0) * 0.3 * (1.0 + 2.0 * kick()));
    return colour;
}

vec4 oceanSwellFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float distance = mod(travel() * 1.5, OCEAN_PERIOD);
    vec3 ro = vec3(0.0, 1.1 + 0.6 * sizeScale(), distance);
    vec3 rd = normalize(vec3(p.x, p.y - 0.12, 1.0));
    vec3 sunDir = normalize(vec3(0.15, 0.08, 1.0));
    vec3 sky = oceanSky(rd, sunDir);
    vec3 colour = sky;
    if (rd.y < -0.004) {
        // Where the ray meets the waves: start at the mean sea level and settle on the surface.
        float t = ro.y / max(-rd.y, 1e-3);
        for (int i = 0; i < 5; ++i) {
            vec3 pos = ro + rd * t;
            float next = (ro.y - oceanHeight(pos.xz, smoothstep(8.0, 30.0, t))) / max(-rd.y, 1e-3);
            t = max(mix(t, next, 0.75), 0.1);
        }
        t = min(t, 80.0);
        float horizon = smoothstep(25.0, 70.0, t);
        vec3 pos = ro + rd * t;
        float e = 0.05 + t * 0.004;
        float far = smoothstep(8.0, 30.0, t);
        float h = oceanHeight(pos.xz, far);
        vec3 n = normalize(vec3(oceanHeight(pos.xz - vec2(e, 0.0), far) - h, e,
                                oceanHeight(pos.xz - vec2(0.0, e), far) - h));
        vec3 reflected = reflect(rd, n);
        reflected.y = abs(reflected.y);
        float fresnel = 0.08 + 0.92 * pow(1.0 - max(dot(-rd, n), 0.0), 5.0);
        vec3 deep = paletteStop(0) * 0.08 + paletteStop(3) * 0.08 * smoothstep(0.0, 0.5, h / max(0.4 * sizeScale(), 0.1));
        vec3 water = mix(deep, oceanSky(reflected, sunDir) * 0.8, fresnel);
        // The sun's road glitters harder on the kick.
        float road = pow(max(dot(reflected, sunDir), 0.0), 60.0);
        water += incandescent(paletteStop(2), 0.5) * road * (0.5 + 1.5 * kick());
        float crest = smoothstep(0.2, 0.6, h / max(0.4 * sizeScale(), 0.1));
        water += vec3(0.8) * crest * step(0.97 - 0.1 * audioTreble(), hash12(floor(pos.xz * 12.0))) * 0.6;
        vec3 haze = oceanSky(vec3(rd.x, 0.0, rd.z), sunDir);
        colour = mix(water, haze, max(horizon, smoothstep(5.0, 70.0, t) * fogAmount()));
        colour = mix(colour, haze, smoothstep(-0.03, -0.004, rd.y));
    }
    return finish(colour, fragCoord);
}
