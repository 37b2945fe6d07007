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
    // High over the line, looking down it: the mill floor fills the picture up to a strip of
    // smoky air at the top.
    vec3 ro = vec3(0.0, 1.3, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(0.0, 0.0, 4.0), 1.1);
    float heat = 0.45 + 0.55 * kick();

    // Smoky air, lit warm from the line below.
    vec3 haze = mix(paletteStop(1), vec3(1.0, 0.55, 0.2), 0.5) * 0.15;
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
            float x = l * 0.95 + wobble;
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
// Rain on a misted window at night: the glass is fogged, so the lights of the city sliding past
// behind it (as if seen from a moving train) are soft blooms; drops cling to it, heavy drops
// run down and wipe clear trails, and every drop is a little lens that shows the lights sharp
// and upside down, with a bright glint and a dark rim. Size scales the drops. The kick swells
// the lights, the treble glitters in the drops, the swell brings heavier rain.

const float DRIZZLE_PERIOD = 64.0;

// The city behind the glass, sliding past: a glowing street low in the view, and lights in
// three layers. `sharp` 0 draws them as wide blooms (seen through mist), 1 as small bright
// points (seen through a drop). Each light stays inside its own cell: one cell per layer.
vec3 drizzleLights(vec2 p, float distance, float sharp) {
    vec3 colour = mix(palette(0.45) * 0.22, paletteStop(0) * 0.06, smoothstep(-0.45, 0.35, p.y));
    colour += palette(0.2) * 0.3 * exp(-abs(p.y + 0.3) * 6.0);
    for (int layer = 0; layer < 3; ++layer) {
        float L = float(layer);
        float scale = 2.2 + 1.8 * L;
        vec2 s = p * scale + vec2(mod(distance * (0.5 + 0.5 * L), DRIZZLE_PERIOD), L * 11.0 + L * L * 0.37);
        vec2 cell = floor(s);
        vec2 wrapped = mod(cell, DRIZZLE_PERIOD);
        float h = hash12(wrapped + L * 31.0);
        vec2 jitter = hash22(wrapped + 3.0 + L);
        float radius = (0.2 + 0.2 * jitter.y) * (1.0 + 0.25 * kick()) * mix(1.0, 0.3, sharp);
        vec2 centre = cell + 0.5 + (jitter - 0.5) * (1.0 - 2.0 * radius / mix(1.0, 0.3, sharp) - 0.04);
        float d = length(s - centre);
        float bloom = smoothstep(radius, radius * 0.8, d) * (0.6 + 0.4 * smoothstep(0.0, radius, d));
        float point = smoothstep(radius, 0.0, d);
        float disc = mix(bloom, point * point * 2.5, sharp);
        float flicker = 0.8 + 0.2 * sin(h * 40.0 + wrapPhase(phase() * 2.0, TAU));
        // The lower the light, the more of them: streets, then windows high up.
        float cellY = (cell.y + 0.5 - L * 11.0 - L * L * 0.37) / scale;
        float level = step(0.4 - 0.25 * audioHighMid() + 0.25 * smoothstep(-0.2, 0.4, cellY), h);
        vec3 tint = palette(h * 3.0 + L * 0.5);
        colour += tint * disc * flicker * level * (0.7 - 0.15 * L) * (0.8 + 0.5 * kick());
    }
    return colour;
}

vec4 windowpaneDrizzleFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase() + beatClock() * 0.3;
    float size = sizeScale();
    float distance = travel() * 0.9;
    vec2 bend = vec2(0.0);   // how far each drop shifts the view behind it
    float lens = 0.0;        // drop coverage
    float clear = 0.0;       // glass wiped clear of mist
    float glint = 0.0;
    float rim = 0.0;

    // Beads clinging to the glass, of every size.
    vec2 s = p * 9.0 / size;
    vec2 cell = floor(s);
    vec2 wrapped = mod(cell, DRIZZLE_PERIOD);
    float h = hash12(wrapped);
    vec2 dv = fract(s) - 0.25 - 0.5 * hash22(wrapped + 5.0);
    float r = 0.08 + 0.2 * h * h;
    float present = step(0.4 - 0.3 * audioSwell(), hash12(wrapped + 17.0));
    float beadR = length(dv * vec2(1.0, 0.85)) / r;
    float bead = smoothstep(1.0, 0.8, beadR) * present;
    bend += -dv / r * bead;
    lens += bead;
    rim = max(rim, bead * smoothstep(0.6, 1.0, beadR));
    glint += bead * pow(max(1.0 - length(dv / r - vec2(-0.35, 0.35)) * 2.5, 0.0), 3.0);

    // Running drops: each column carries one that slides down, wobbling, and wipes a trail.
    vec2 q = vec2(p.x * 5.0 / size, p.y);
    float column = floor(q.x);
    float ch = hash11(mod(column, DRIZZLE_PERIOD) + 0.5);
    float speed = 0.2 + 0.2 * ch + 0.25 * audioSwell();
    float cycle = fract(t * speed * 0.5 + ch * 7.0);
    float headY = 0.8 - cycle * 1.8;
    float sway = 0.1 * sin(p.y * 9.0 + ch * 20.0) + 0.05 * sin(p.y * 23.0 + ch * 5.0);
    float x = (fract(q.x) - 0.5 - sway) * size / 5.0;
    float dropR = 0.045 * size * (0.8 + 0.5 * ch);
    vec2 head = vec2(x, (p.y - headY) * 0.8);
    float dh = length(head) / dropR;
    float running = step(0.25, ch);
    float drop = smoothstep(1.0, 0.82, dh) * running;
    bend += -head / dropR * drop * 1.3;
    lens = max(lens, drop);
    rim = max(rim, drop * smoothstep(0.6, 1.0, dh));
    glint += drop * pow(max(1.0 - length(head / dropR - vec2(-0.35, 0.35)) * 2.5, 0.0), 3.0);
    // The trail: the wiped path above the drop, dotted with small beads, misting over again.
    float above = p.y - headY;
    float trailAge = step(0.0, above) * smoothstep(0.9, 0.0, above) * running;
    clear = max(clear, smoothstep(dropR * 0.8, dropR * 0.4, abs(x)) * trailAge);
    float beadSpacing = 0.05 * size;
    vec2 trailBead = vec2(x, (fract(above / beadSpacing) - 0.5) * beadSpacing);
    float tbR = length(trailBead) / (dropR * 0.35);
    float tb = smoothstep(1.0, 0.7, tbR) * trailAge * step(0.4, hash11(floor(above / beadSpacing) + column));
    bend += -trailBead / (dropR * 0.35) * tb * 0.6;
    lens = max(lens, tb);

    lens = clamp(lens, 0.0, 1.0);
    // Through the mist: soft blooms behind a pale veil lit by the city.
    vec3 misted = drizzleLights(p, distance, 0.0);
    vec3 veil = mix(palette(0.45), vec3(0.8), 0.5) * (0.14 + 0.06 * audioSwell());
    vec3 colour = misted * 0.8 + veil * (0.7 + 0.3 * smoothstep(-0.5, 0.5, -p.y));
    // Clear glass in the trails: the city as it is.
    // Drops gather light and show the street turned over, sharper than through the mist.
    vec3 sharp = drizzleLights(p - bend * 0.09 * size, distance, mix(0.7, 0.45, lens));
    sharp = sharp * (1.0 + 0.5 * lens) + veil * 0.5 * lens;
    colour = mix(colour, sharp, max(clear * 0.85, lens));
    // Drops: a lens turning the view, a dark rim where it bends the light away, a glint.
    colour *= 1.0 - 0.4 * rim;
    colour += vec3(1.0) * clamp(glint, 0.0, 1.0) * (0.45 + 1.0 * audioTreble());
    colour += palette(0.8) * 0.15 * lens * smoothstep(0.0, -0.6, bend.y);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Ink Bloom (80)
//
// Drops of ink bloom in a backlit tank of still water: each cloud unfurls from a point into
// feathered, curling tendrils with a rounded, lit body, darker and denser at its heart, while the
// camera sinks past one bloom after another. Size scales the blooms. The kick bursts them wider
// and flashes the backlight in the palette's colour, the swell and the bands feed them, the
// treble lights their rims.

const float INK_GAP = 1.1;
const float INK_CYCLE = 64.0;

// The threads inside a bloom: three octaves of noise (finer ones would be lost in the folds).
float inkThreads(vec2 p) {
    float sum = 0.5 * noise2(p);
    p = rot2(0.6) * p * 2.03 + 17.0;
    sum += 0.25 * noise2(p);
    p = rot2(0.6) * p * 2.03 + 17.0;
    return sum + 0.125 * noise2(p) + 0.0625;
}

// One bloom at q: its colour (rgb) and cover (a). Called for every pixel (the shading takes
// screen derivatives).
vec4 inkCloud(vec2 q, float id, float t, float depth) {
    vec2 centre = (hash22(vec2(id, 3.7)) - 0.5) * vec2(1.6, 0.7) * depth * 0.55;
    float scale = 0.75 * sizeScale() * (0.7 + 0.6 * hash11(id + 0.3));
    vec2 d = (q - centre) / scale;
    // Each bloom unfurls over its life and starts anew, its phase set by its id.
    float life = fract(t * 0.05 + hash11(id + 5.5));
    float feed = 0.5 * (audioLowMid() + audioHighMid()) + 0.5 * audioSwell();
    float grow = (0.35 + 0.65 * sqrt(life)) * (1.0 + 0.35 * kick() + 0.2 * feed);
    // Curling tendrils: the plume's outline and inner threads are twice-warped noise.
    vec2 seed = vec2(id * 4.1, id * 2.3);
    vec2 warp = vec2(noise2(d * 2.0 + seed + life), noise2(d * 2.0 - seed + 3.3 - life)) - 0.5;
    vec2 w = d + warp * (0.9 + 0.6 * life);
    float threads = inkThreads(w * 2.5 + seed);
    float plume = length(w) / grow + (0.5 - threads) * 0.9;
    float body = smoothstep(0.95, 0.3, plume);
    // The body's relief: the cloud is thick where the plume is low; light from the upper left
    // models it, a rim of light wraps its edge.
    vec2 grad = vec2(dFdx(plume), dFdy(plume)) * uResolution.y * 0.3 * zoomLevel() / depth;
    vec3 n = normalize(vec3(grad, 1.0));
    const vec3 light = vec3(-0.48, 0.6, 0.64);
    float diffuse = max(dot(n, light), 0.0);
    float specular = pow(max(dot(reflect(-light, n), vec3(0.0, 0.0, 1.0)), 0.0), 16.0);
    float rim = smoothstep(0.14, 0.0, abs(plume - 0.85));
    float filaments = pow(1.0 - abs(2.0 * threads - 1.0), 3.0);
    float fade = smoothstep(1.0, 0.85, life) * smoothstep(0.0, 0.04, life);
    vec3 ink = palette(hash11(id + 1.1) * 2.0 + threads * 0.6);
    float heart = smoothstep(0.7, 0.1, plume);
    vec3 colour = ink * (0.25 + 0.95 * diffuse) * (1.0 - 0.45 * heart) * (0.75 + 0.5 * filaments);
    colour += mix(ink, vec3(1.0), 0.5) * specular * 0.45 * body;
    colour += incandescent(ink, 0.35) * rim * (0.2 + 0.9 * audioTreble());
    return vec4(colour, clamp(body * 0.95 + rim * 0.3, 0.0, 1.0) * fade);
}

vec4 inkBloomFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase() + beatClock() * 0.6;
    float distance = mod(travel(), INK_GAP * INK_CYCLE);
    float f = fract(distance / INK_GAP);
    float first = floor(distance / INK_GAP);
    // The tank's backlight: a soft bright panel behind the water, its colour from the palette,
    // flashing on the kick.
    float back = exp(-dot(p - vec2(0.15, 0.35), p - vec2(0.15, 0.35)) * 1.6);
    vec3 lamp = mix(palette(wrapPhase(phase() * 0.03, 2.0) + 1.3), vec3(1.0), 0.35);
    vec3 water = mix(paletteStop(0) * 0.12, lamp * 0.5, back) * (0.8 + 0.55 * kick());
    vec3 colour = water;
    for (int i = 2; i >= 0; --i) {
        float depth = (float(i) + 1.6 - f) * INK_GAP;
        float id = mod(first + float(i), INK_CYCLE);
        vec4 cloud = inkCloud(p * depth, id, t, depth);
        // The nearest bloom thins away before it can veil the whole view; the farthest emerges.
        cloud.a *= smoothstep(0.75, 1.5, depth) * smoothstep(3.96, 3.3, depth);
        // Far blooms are veiled by the water and lit through by the lamp behind them.
        vec3 shaded = applyFog(cloud.rgb + lamp * 0.25 * back * (1.0 - cloud.a), depth * 0.7, water);
        colour = mix(colour, shaded, cloud.a);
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
    // The kick lights the oil from below: the colours glow up under the gloss.
    colour *= 1.0 + 0.3 * kick();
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

// The sum takes the sources of the pixel's cell and of the two cells before and after it, so
// every source less than two cells away along the tank is in it. Each source's waves fade out
// over that distance: a source leaves the sum (as the tank slides on) only where its waves are gone, with
// no seam where one set of sources hands over to the next.
float rippleHeight(vec2 q, float t, float spacing, out vec2 slope) {
    float h = 0.0;
    slope = vec2(0.0);
    float k = TAU / spacing;
    float cell = floor(q.y / TANK_CELL);
    for (int j = -2; j <= 2; ++j) {
        float c = cell + float(j);
        for (int s = 0; s < 2; ++s) {
            vec2 rnd = hash22(vec2(mod(c, TANK_CYCLE), float(s)));
            vec2 source = vec2((rnd.x - 0.5) * 1.2 + (float(s) - 0.5) * 1.4, (c + rnd.y) * TANK_CELL);
            vec2 d = q - source;
            float r = length(d) + 1e-3;
            float w = wrapPhase(t * (2.0 + rnd.y), TAU);
            float reach = square(max(1.0 - square(d.y * (0.5 / TANK_CELL)), 0.0));
            float amp = (0.5 + 0.5 * rnd.x) / (1.0 + r * 2.5) * reach;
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
    // The floor is lit through the water between the caustics, and by the caustics' own light
    // scattered in it, so a dim look or a dark palette still shows the tank and not a black
    // frame with a few bright lines.
    vec3 floorColour = mix(paletteStop(0) * 0.1, paletteStop(1) * 0.2, 0.5 + 0.5 * sin(q.y * (TAU * 10.0 / (TANK_CELL * TANK_CYCLE))));
    floorColour += palette(0.55) * 0.08;
    vec3 colour = floorColour * (0.4 + 0.8 * crest) + palette(0.55 + h * 0.25) * caustic * (1.0 + 0.6 * kick());
    // The tank's floor grid, wavering through the water.
    vec2 grid = abs(fract(q * 2.5 + slope * 0.004 * amp) - 0.5);
    colour += paletteStop(3) * smoothstep(0.03, 0.0, min(grid.x, grid.y)) * 0.06;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Chrome Metaballs (84)
//
// A cluster of liquid chrome blobs floats down a long studio hall, merging and parting as they
// turn; the camera circles them, and their mirror surfaces show the hall racing past: bars of
// light overhead, a glowing grid on the floor. The cluster stays bound to the middle of the
// view at every look. Size scales the blobs. The kick swells them and makes them merge and
// flashes the light bars, the swell brightens the hall, the treble sparkles on the highlights.

const int METABALL_BALLS = 5;
const float METABALL_BAR_GAP = 1.6;  // spacing of the light bars and floor lines along the hall

vec4 metaballs[METABALL_BALLS];
float metaballBlend;

// Places the balls around the origin; returns the radius of a sphere that bounds them all.
float placeMetaballs() {
    float t = wrapPhase(phase() * 0.14, TAU);
    float size = sizeScale();
    float radius = 0.3 * size * (1.0 + 0.15 * kick());
    float spread = 0.55 + 0.25 * size;
    metaballBlend = (0.3 + 0.25 * kick()) * (0.6 + 0.4 * size);
    float reach = 0.0;
    for (int i = 0; i < METABALL_BALLS; ++i) {
        float fi = float(i);
        // Whole multiples of the wrapped cycle only; each ball its own speeds.
        vec3 speed = vec3(1.0 + mod(fi, 3.0), 2.0 + mod(fi * 2.0, 3.0), 1.0 + mod(fi + 1.0, 2.0));
        vec3 orbit = vec3(sin(t * speed.x + fi * 1.7), 0.8 * cos(t * speed.y + fi * 2.3), sin(t * speed.z + fi * 0.9 + 1.0));
        float r = radius * (0.7 + 0.5 * fract(fi * 0.618 + 0.2));
        metaballs[i] = vec4(orbit * spread, r);
        reach = max(reach, length(orbit) * spread + r);
    }
    return reach + metaballBlend;
}

float metaballField(vec3 p) {
    float d = 1e9;
    for (int i = 0; i < METABALL_BALLS; ++i) {
        d = smin(d, length(p - metaballs[i].xyz) - metaballs[i].w, metaballBlend);
    }
    return d;
}

// The hall as seen in a direction from the cluster: light bars across the ceiling, a floor of
// glowing lines, coloured walls; everything slides past with the travel.
vec3 metaballHall(vec3 dir, float distance) {
    vec3 colour = mix(paletteStop(0) * 0.25, paletteStop(4) * 0.35, smoothstep(-0.4, 0.6, dir.y));
    colour += palette(0.3 + dir.x * 0.4) * exp(-abs(dir.y) * 5.0) * (0.35 + 0.5 * audioSwell());
    if (dir.y > 0.02) {
        vec2 ceiling = dir.xz / dir.y * 2.2;
        float along = (ceiling.y + distance) / METABALL_BAR_GAP;
        float bar = smoothstep(0.12, 0.02, abs(fract(along) - 0.5) - 0.18) * smoothstep(3.0, 1.6, abs(ceiling.x));
        float fade = exp(-length(ceiling) * 0.12);
        vec3 lamp = mix(paletteStop(2), palette(0.2 + 0.1 * floor(mod(along, 8.0))), 0.4);
        colour += lamp * bar * fade * (0.9 + 0.6 * audioSwell() + 1.0 * kick());
    } else if (dir.y < -0.02) {
        vec2 ground = dir.xz / -dir.y * 1.6;
        vec2 g = vec2(ground.x / METABALL_BAR_GAP, (ground.y + distance) / METABALL_BAR_GAP);
        vec2 w = fwidth(g);
        vec2 lines = smoothstep(w * 1.5 + 0.01, vec2(0.0), 0.5 - abs(fract(g) - 0.5) - 0.006);
        float grid = max(lines.x, lines.y);
        // Fine lines fade to their mean where they crowd together.
        grid = mix(grid, 0.08, smoothstep(0.1, 0.35, max(w.x, w.y))) * exp(-length(ground) * 0.1);
        vec3 floorColour = mix(paletteStop(0) * 0.2, paletteStop(3) * 0.25, smoothstep(8.0, 0.0, length(ground)));
        colour = floorColour + palette(0.75 + 0.1 * floor(mod(g.y, 8.0))) * grid * (0.9 + 0.8 * kick());
    }
    return colour;
}

vec4 chromeMetaballsFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float distance = mod(travel() * 1.2, METABALL_BAR_GAP * 64.0);
    float bound = placeMetaballs();
    // The camera circles the cluster far enough to keep all of it in view.
    float around = wrapPhase(phase() * 0.09, TAU);
    float away = 2.4 + 1.35 * sizeScale();
    vec3 ro = away * vec3(sin(around), 0.25 + 0.15 * sin(around * 2.0), -cos(around));
    vec3 rd = lookAtRay(p, ro, vec3(0.0), 1.25);
    // The hall's bars pass along the world's z, which the camera sees turn as it circles.
    vec3 colour = metaballHall(rd, distance);
    float b = dot(ro, rd);
    float disc = b * b - dot(ro, ro) + bound * bound;
    if (disc > 0.0) {
        float root = sqrt(disc);
        float t = max(-b - root, 0.05);
        bool hit;
        RAYMARCH(metaballField, ro, rd, 32, -b + root, t, hit);
        if (hit) {
            vec3 pos = ro + rd * t;
            const vec2 e = vec2(0.002, 0.0);
            vec3 n = normalize(vec3(metaballField(pos + e.xyy) - metaballField(pos - e.xyy),
                                    metaballField(pos + e.yxy) - metaballField(pos - e.yxy),
                                    metaballField(pos + e.yyx) - metaballField(pos - e.yyx)));
            vec3 reflected = reflect(rd, n);
            float fresnel = 0.6 + 0.4 * pow(1.0 - clamp(dot(-rd, n), 0.0, 1.0), 3.0);
            vec3 tint = mix(vec3(1.0), palette(0.55 + 0.3 * n.y), 0.35);
            colour = metaballHall(reflected, distance) * fresnel * tint * 1.3;
            float spark = pow(max(dot(reflected, normalize(vec3(0.3, 0.9, 0.2))), 0.0), 50.0);
            colour += vec3(1.0) * spark * (0.5 + 1.2 * audioTreble());
            // A dark seam where two blobs are about to meet.
            colour *= 0.85 + 0.15 * smoothstep(0.0, 0.4, dot(n, -rd));
        }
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
    float rate = length(fwidth(rd));  // the angle one pixel spans
    vec3 sunDir = normalize(vec3(0.15, 0.08, 1.0));
    vec3 sky = oceanSky(rd, sunDir);
    if (rd.y > 0.0) {
        // Long bands of evening cloud, lit warm towards the sun: a rolled view that shows mostly
        // sky still shows the dusk moving.
        vec2 deck = rd.xz / (rd.y + 0.06);
        float drift = 3.0 * sin(wrapPhase(phase() * 0.005, TAU));
        float cloud = fbm2(vec2(deck.x * 0.3 + drift, deck.y * 0.9 + drift * 0.5));
        float band = smoothstep(0.5, 0.78, cloud) * smoothstep(0.0, 0.05, rd.y) * exp(-rd.y * 2.0);
        vec3 lit = mix(palette(0.9) * 0.35, incandescent(paletteStop(2), 0.3) * 0.8, pow(max(dot(rd, sunDir), 0.0), 6.0));
        sky = mix(sky, lit, band * 0.85);
    }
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
        float fresnel = 0.08 + 0.92 * pow(1.0 - clamp(dot(-rd, n), 0.0, 1.0), 5.0);
        vec3 deep = paletteStop(0) * 0.08 + paletteStop(3) * 0.08 * smoothstep(0.0, 0.5, h / max(0.4 * sizeScale(), 0.1));
        vec3 water = mix(deep, oceanSky(reflected, sunDir) * 0.8, fresnel);
        // The sun's road glitters harder on the kick.
        float road = pow(max(dot(reflected, sunDir), 0.0), 60.0);
        water += incandescent(paletteStop(2), 0.5) * road * (0.5 + 1.5 * kick());
        float crest = smoothstep(0.2, 0.6, h / max(0.4 * sizeScale(), 0.1));
        // Glints on the crests: a point of light in some cells of a fine grid on the water, a
        // pixel or two across however near; where the cells crowd below a pixel or two they
        // merge into a faint sheen instead of a speckle.
        vec2 glintAt = pos.xz * 12.0;
        float glintSeed = hash12(mod(floor(glintAt), 4096.0));
        float pixel = max(rate * t * 12.0, 1e-4);  // the grid's cells across one pixel
        vec2 glint = (fract(glintAt) - 0.25 - 0.5 * fract(vec2(glintSeed * 17.0, glintSeed * 31.0))) / pixel;
        float crowd = smoothstep(0.2, 0.6, pixel);
        float spot = mix(exp(-dot(glint, glint) * 1.2), 0.05, crowd);
        water += vec3(0.8) * crest * step(0.97 - 0.1 * audioTreble(), glintSeed) * spot * 0.9;
        vec3 haze = oceanSky(vec3(rd.x, 0.0, rd.z), sunDir);
        colour = mix(water, haze, max(horizon, smoothstep(5.0, 70.0, t) * fogAmount()));
        colour = mix(colour, haze, smoothstep(-0.03, -0.004, rd.y));
    }
    return finish(colour, fragCoord);
}
