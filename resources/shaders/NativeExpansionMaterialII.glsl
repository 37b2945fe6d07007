// NativeExpansionMaterialII: second takes on the materials in close-up, each a new view of the
// material with its own structure. None of them travels. Each scene is a function
// `vec4 <stem>Fragment(vec2 fragCoord)` built on the helper kit of the prelude.

// ---------------------------------------------------------------------------------------------
// Acrylic Cells II (373)
//
// A city of clear acrylic blocks seen from above as the camera circles over it: square blocks of
// many heights standing on a dark, glossy floor with narrow gaps between them, each tinted by
// the palette, a cell of light set in its heart shining through its faces, the polished edges
// catching the lamp. The camera circles and dips over the blocks while the floor drifts by; the
// cells inside go out and come on again block by block, and a wave of light runs over them.
// Size scales the blocks. The kick lights the cells, the swell swells them, the beat clock
// hurries the camera, the wave and the cells' turns, the treble sharpens the edges.

const float ACRYLIC_GAP = 0.09;  // the gap on each side of a block, in cells
const float ACRYLIC_TOP = 1.45;  // above the tallest block
const float ACRYLIC_WRAP = 64.0; // the blocks' seeds repeat after this many cells

float acrylicSeed(vec2 cell) { return hash12(mod(cell, ACRYLIC_WRAP) + 0.5); }
float acrylicHeight(float seed) { return 0.2 + 1.2 * seed * seed; }

vec4 acrylicCellsIIFragment(vec2 fragCoord) {
    float t = phase();
    vec2 p = sceneCoord(fragCoord);
    float near = 1.0 / clamp(sizeScale(), 0.6, 2.4);
    // The camera circles over a point that drifts across the floor, and dips towards the
    // blocks and rises again, hurried by the beat clock.
    float orbit = wrapPhase(t * 0.05 + beatClock() * 0.07, TAU);
    float dip = 0.5 + 0.5 * sin(wrapPhase(t * 0.04 + beatClock() * 0.05, TAU));
    vec2 drift = vec2(wrapPhase(t * 0.25, ACRYLIC_WRAP), wrapPhase(t * 0.15, ACRYLIC_WRAP));
    vec3 target = vec3(drift.x, 0.0, drift.y);
    vec3 ro = target + vec3(cos(orbit) * 4.6, mix(5.2, 3.4, dip), sin(orbit) * 4.6) * (0.6 + 0.7 * near);
    vec3 rd = lookAtRay(p, ro, target, 1.5);
    rd.y = min(rd.y, -0.05);
    rd = normalize(rd);
    // The reciprocal of the ray, kept finite where a component is (nearly) zero.
    vec3 inv = 1.0 / mix(vec3(1e-6), rd, step(vec3(1e-6), abs(rd)));
    // Walk the grid of cells along the ray from where it comes down past the tallest block.
    float floorAt = ro.y / -rd.y;
    float dist = max((ro.y - ACRYLIC_TOP) / -rd.y, 0.0);
    vec3 at = ro + rd * dist;
    vec2 cell = floor(at.xz);
    vec2 stride = vec2(rd.x < 0.0 ? -1.0 : 1.0, rd.z < 0.0 ? -1.0 : 1.0);
    vec2 next = dist + ((cell + max(stride, 0.0)) - at.xz) * inv.xz;
    vec2 across = abs(inv.xz);
    bool hit = false;
    bool onFloor = false;
    vec3 entry = vec3(0.0);
    vec3 lo = vec3(0.0);
    vec3 hi = vec3(0.0);
    float seed = 0.0;
    for (int i = 0; i < 40; ++i) {
        seed = acrylicSeed(cell);
        lo = vec3(cell.x + ACRYLIC_GAP, 0.0, cell.y + ACRYLIC_GAP);
        hi = vec3(cell.x + 1.0 - ACRYLIC_GAP, acrylicHeight(seed), cell.y + 1.0 - ACRYLIC_GAP);
        vec2 span = boxSpan(ro, inv, lo, hi, entry);
        if (span.x < span.y && span.y > 0.0) {
            dist = span.x;
            hit = true;
            break;
        }
        float leave = min(next.x, next.y);
        if (leave > floorAt) {
            dist = floorAt;
            onFloor = true;
            break;
        }
        if (next.x < next.y) {
            next.x += across.x;
            cell.x += stride.x;
        } else {
            next.y += across.y;
            cell.y += stride.y;
        }
    }
    vec3 pos = ro + rd * dist;
    float lampTurn = wrapPhase(t * 0.07 + beatClock() * 0.05, TAU);
    vec3 light = normalize(vec3(0.6 * cos(lampTurn), 0.9, 0.6 * sin(lampTurn)));
    // A broad swell of colour rolls over the blocks, and a wave of light runs across them.
    float drive = wrapPhase(t * 0.12 + beatClock() * 0.18, TAU);
    float hueWave = sin((cell.x * 2.0 - cell.y) * (TAU / ACRYLIC_WRAP) + drive);
    vec3 tint = palette(seed * 1.8 + 0.2 + 0.35 * hueWave);
    float on = smoothstep(-0.2, 0.5, sin(seed * 41.0 + wrapPhase(t * 0.25 + beatClock() * 0.35, TAU) * (1.0 + floor(seed * 3.0))));
    float wave = 0.5 + 0.5 * sin((cell.x + cell.y) * (5.0 * TAU / ACRYLIC_WRAP) - wrapPhase(t * 0.7 + beatClock() * 1.5, TAU));
    float cellPower = (0.12 + 0.4 * on + 0.25 * wave + 0.35 * kick()) * (0.6 + 0.4 * seed);
    vec3 cellColour = incandescent(tint, 0.35);
    vec3 centre = vec3(cell.x + 0.5, 0.5 * acrylicHeight(seed), cell.y + 0.5);
    vec3 colour = paletteStop(0) * 0.05;
    if (hit) {
        // The face the ray came in by.
        float enter = max(max(entry.x, entry.y), entry.z);
        vec3 n = enter == entry.y ? vec3(0.0, 1.0, 0.0) : (enter == entry.x ? vec3(-stride.x, 0.0, 0.0) : vec3(0.0, 0.0, -stride.y));
        float diffuse = max(dot(n, light), 0.0);
        vec3 faceTint = n.y > 0.5 ? mix(tint, vec3(1.0), 0.15) : tint * 0.8;
        colour = faceTint * (0.07 + 0.26 * diffuse + 0.1 * wave);
        colour += vec3(1.0) * 0.3 * pow(max(dot(reflect(rd, n), light), 0.0), 30.0);
        // The kick lights every block from within in the palette's next colour.
        colour += palette(seed * 1.8 + 0.9) * 0.18 * kick();
        // The cell of light inside, seen through the clear faces: brightest where the ray
        // passes nearest the block's heart.
        float miss = length(cross(centre - ro, rd));
        float cellSize = 0.14 + 0.06 * audioSwell() + 0.05 * kick();
        colour += cellColour * cellPower * (0.8 * glowFalloff(miss, cellSize) + 0.15 * glowFalloff(miss, cellSize * 3.0));
        // Polished edges: a bright line along each edge of the face, faded to its mean where
        // the edges would crowd below a few pixels.
        vec3 inside = min(pos - lo, hi - pos);
        vec3 onFace = mix(inside, vec3(1e3), abs(n));
        float edge = min(min(onFace.x, onFace.y), onFace.z);
        float pixel = dist / (max(uResolution.y, 1.0) * zoomLevel() * 1.5);
        float width = 0.025 + 0.015 * audioTreble() + pixel;
        float rim = smoothstep(width, width * 0.3, edge);
        rim = mix(rim, 0.15, smoothstep(0.02, 0.06, pixel));
        colour += mix(tint, vec3(1.0), 0.5) * rim * (0.2 + 0.45 * diffuse + 0.2 * wave);
    } else if (onFloor) {
        // The dark glossy floor in the gaps, lit by the cells of the blocks beside it.
        float miss = length(pos - centre * vec3(1.0, 0.0, 1.0));
        colour = paletteStop(0) * 0.06 + cellColour * cellPower * 0.25 * glowFalloff(miss, 0.45);
    }
    // Far blocks settle into the dark.
    colour = applyFog(colour, max(dist - 6.0, 0.0) * 0.6, paletteStop(0) * 0.04);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Molten Glass II (374)
//
// A thread of molten glass poured from a crucible's lip onto a steel marver: the glowing stream
// falls, thinning as it goes, and piles up in a coil of glowing loops that winds round and
// spreads on the table, the loops cooling from white-hot to a deep colour at the bottom. Size
// scales the pour. The kick makes the glass glow hotter, the beat clock winds the coil, the swell
// thickens the stream.

vec4 moltenGlassIIFragment(vec2 fragCoord) {
    // The pour fills the picture: the table low in it, the crucible's lip just above the top.
    vec2 p = sceneCoord(fragCoord) * 0.62 / min(0.8 + 0.2 * sizeScale(), 1.3) - vec2(0.0, 0.15);
    float t = phase();
    float heat = 0.6 + 0.5 * kick() + 0.15 * audioSwell();
    float wind = wrapPhase(t * 1.2 + beatClock() * 2.0, TAU);
    vec3 light = normalize(vec3(-0.5, 0.6, 0.6));
    // The studio: dark, warmed by the glass; the marver a steel slab reflecting the glow.
    vec3 glowColour = palette(0.75);
    vec3 colour = paletteStop(0) * 0.12 + glowColour * 0.2 * heat * glowFalloff(length(p - vec2(0.0, -0.3)), 0.4);
    // Behind, the furnace's open mouth: flames lick up inside it and its light flickers over the
    // studio, roaring up with the beat clock.
    float roar = wrapPhase(t * 1.6 + beatClock() * 3.0, 256.0);
    vec2 mouth = (p - vec2(0.34, 0.08)) / vec2(0.12, 0.17);
    float inMouth = smoothstep(1.0, 0.9, max(abs(mouth.x), abs(mouth.y) * 0.9 + max(mouth.y, 0.0) * 0.2));
    float flames = fbm2(vec2(mouth.x * 2.5, mouth.y * 1.5 - roar)) * smoothstep(1.1, -0.8, mouth.y);
    vec3 fire = palette(0.5 + 0.5 * flames) * (0.25 + 1.1 * flames * flames) * heat;
    float flicker = 0.8 + 0.4 * noise2(vec2(roar * 2.0, 3.0));
    colour += glowColour * 0.18 * flicker * glowFalloff(length((p - vec2(0.34, 0.05)) * vec2(0.6, 1.0)), 0.3);
    colour = mix(colour, mix(paletteStop(0) * 0.05, fire, 0.9), inMouth);
    // The pour sways as the gaffer works the crucible, and the coil's loops follow it.
    float sway = 0.09 * sin(wrapPhase(t * 0.45 + beatClock() * 1.4, TAU));
    p.x -= sway * smoothstep(-0.45, 0.5, p.y);
    float table = -0.38;
    if (p.y < table) {
        float depth = 0.12 / (table - p.y + 0.12);
        vec3 steel = mix(paletteStop(3), vec3(0.5), 0.5) * 0.25;
        float reflection = glowFalloff(abs(p.x), 0.15 + 0.2 * (table - p.y)) * heat;
        colour = steel * (0.5 + 0.5 * depth) + glowColour * reflection * 0.35;
    }
    // The coil: loops of the thread stacked on the table, each an ellipse seen from the side,
    // the top ones newest and hottest.
    float coilTop = table + 0.16;
    for (int i = 0; i < 6; ++i) {
        float k = float(i);
        float y = table + 0.02 + k * 0.026;
        float width = 0.12 + 0.025 * k + 0.02 * sin(k * 1.7);
        float a = wind + k * 0.9;
        // A loop: the thread seen as a band round an ellipse, the front half in front.
        vec2 d = (p - vec2(0.02 * sin(a), y)) / vec2(width, 0.03);
        float ring = abs(length(d) - 1.0);
        float thick = 0.45 + 0.1 * audioSwell();
        if (ring < thick) {
            float u = ring / thick;
            vec3 n = normalize(vec3(d.x * 0.3, sign(d.y) * u, sqrt(max(1.0 - u * u, 0.0))));
            float age = 1.0 - k / 6.0;
            // Each gob that lands sends a wave of heat down through the coil.
            float wave = pow(0.5 + 0.5 * cos(TAU * (k / 6.0 + wrapPhase(beatClock() * 0.75, 64.0))), 4.0);
            vec3 hot = palette(0.35 + 0.5 * (1.0 - age) * heat + 0.2 * wave);
            vec3 glass = hot * (0.35 + 0.9 * (1.0 - age * 0.6) * heat + 0.5 * wave) * (0.6 + 0.4 * n.z);
            glass += vec3(1.0) * pow(max(dot(reflect(vec3(0.0, 0.0, -1.0), n), light), 0.0), 30.0) * 0.5;
            colour = mix(colour, glass, smoothstep(thick, thick * 0.7, ring));
        }
    }
    // The stream falling from the lip, thinning, wavering a little.
    float lip = 0.45;
    if (p.y > coilTop && p.y < lip) {
        float fall = (lip - p.y) / (lip - coilTop);
        // Gobs of glass swell the stream and run down it with the beat clock.
        float gob = pow(0.5 + 0.5 * cos(TAU * (fall * 2.5 - wrapPhase(beatClock() * 0.75 + t * 0.2, 64.0))), 6.0);
        float radius = (0.035 + 0.01 * audioSwell()) * (1.0 - 0.55 * sqrt(fall)) * (1.0 + 0.7 * gob);
        float x = 0.015 * sin(p.y * 9.0 - wrapPhase(t * 2.0, TAU)) * fall;
        float u = (p.x - x) / radius;
        if (abs(u) < 1.0) {
            vec3 n = vec3(u, 0.0, sqrt(1.0 - u * u));
            vec3 hot = palette(0.55 + 0.35 * heat);
            vec3 stream = incandescent(hot, 0.3 * heat + 0.3 * gob) * (0.6 + 0.7 * heat) * (0.5 + 0.5 * n.z);
            stream += vec3(1.0) * pow(max(dot(reflect(vec3(0.0, 0.0, -1.0), n), light), 0.0), 40.0) * 0.5;
            colour = mix(colour, stream, smoothstep(1.0, 0.85, abs(u)));
        }
    }
    // Sparks thrown from where the stream lands, flying out in arcs and dying; the kick
    // throws a shower of them.
    for (int i = 0; i < 6; ++i) {
        if (abs(p.x) > 0.55 || p.y > coilTop + 0.3 || p.y < table - 0.1) {
            break;
        }
        float k = float(i);
        float seed = hash11(k * 7.3 + 1.0);
        float life = fract(wrapPhase(beatClock() * 0.6 + t * 0.25, 64.0) + seed);
        vec2 fly = vec2((seed - 0.5) * 0.9, 0.35 + 0.3 * hash11(k * 3.1)) * life;
        vec2 at = vec2(0.0, coilTop) + fly + vec2(0.0, -0.9 * life * life);
        float glow = glowFalloff(length(p - at), 0.004) * (1.0 - life) * (0.3 + 1.2 * kick());
        colour += incandescent(palette(0.8), 0.5) * glow;
    }
    // The crucible's lip above.
    vec2 c = (p - vec2(-0.12, lip + 0.1)) / vec2(0.22, 0.1);
    if (length(c) < 1.0) {
        vec3 n = normalize(vec3(c, sqrt(max(1.0 - dot(c, c), 0.0))));
        colour = mix(paletteStop(0), vec3(0.4, 0.35, 0.3), 0.4) * (0.2 + 0.6 * max(dot(n, light), 0.0)) + glowColour * 0.3 * heat * smoothstep(0.0, -0.8, c.y);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Liquid Crystal II (375)
//
// A liquid crystal display seen close up and low across its glass: the grid of red, green and
// blue sub-pixels in their cells, the crystal in each twisting to let the backlight through, so
// a level meter of the music rises and falls across the panel in bars; the cover glass mirrors a
// soft window above. Size scales the pixels. The band levels drive the bars, the kick lights the
// peaks, the treble brings out the sub-pixel grid.

vec4 liquidCrystalIIFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    // The panel lies before the camera, tilted away: its point under p.
    float tilt = 0.9;
    vec3 rd = normalize(vec3(p.x, p.y * cos(tilt) - sin(tilt), p.y * sin(tilt) + cos(tilt)));
    // Above the panel's far edge: the dark bezel and the room behind it.
    float beyond = smoothstep(-0.06, -0.04, rd.y);
    rd.y = min(rd.y, -0.04);
    float dist = 1.0 / -rd.y;
    float pitch = 0.05 * sizeScale();
    // The picture scrolls sideways, wrapping after a whole number of meters (16 bars of three
    // pixels).
    vec2 panel = rd.xz * dist + vec2(wrapPhase(t * 0.05, 48.0 * pitch * 8.0), 0.0);
    vec2 pixel = panel / pitch;
    vec2 cell = floor(pixel);
    vec2 f = fract(pixel);
    // Bars of a level meter: each column of pixels shows one band's level and its peak.
    float column = mod(floor(cell.x / 3.0), 16.0);
    float band = column / 15.0;
    float level = 0.25 + 0.2 * sin(wrapPhase(t * 0.7, TAU) + column * 0.8);
    level += band < 0.25 ? audioBass() : (band < 0.5 ? audioLowMid() : (band < 0.75 ? audioHighMid() : audioTreble()));
    level += 0.3 * kick() * (1.0 - band);
    // The meter's bars rise from the panel's near edge to its far one.
    float rows = ((cell.y + 0.5) * pitch - 0.3) / 2.2;
    beyond = max(beyond, smoothstep(2.5, 2.52, panel.y));
    float on = step(rows, level * 0.8) + step(abs(rows - level * 0.8), 0.05) * 0.6;
    // The third column of pixels of each bar stays dark, parting the bars, so a loud moment
    // that fills every bar still shows the meter; where the columns crowd, their mean.
    float parting = mix(step(1.5, mod(cell.x, 3.0)), 1.0 / 3.0, smoothstep(0.35, 0.8, fwidth(pixel.x)));
    on *= 1.0 - parting;
    // Sub-pixels: three stripes per pixel, each passing its own colour.
    float sub = floor(f.x * 3.0);
    vec3 stripe = sub < 0.5 ? vec3(1.0, 0.15, 0.1) : (sub < 1.5 ? vec3(0.1, 1.0, 0.2) : vec3(0.15, 0.2, 1.0));
    vec3 wanted = palette(band * 1.5 + rows * 0.5 + 0.3 * kick());
    float pass = dot(stripe, wanted) / max(dot(stripe, vec3(1.0)), 1e-3);
    // The gaps between the cells fade to their mean where the rows crowd below a few pixels
    // apart, as the sub-pixels do where their stripes crowd: nothing beats against the screen's
    // own pixels.
    float rowCrowd = smoothstep(0.12, 0.35, fwidth(pixel.y));
    float gapX = smoothstep(0.0, 0.08, fract(f.x * 3.0)) * smoothstep(1.0, 0.92, fract(f.x * 3.0));
    float gapY = mix(smoothstep(0.0, 0.1, f.y) * smoothstep(1.0, 0.9, f.y), 0.82, rowCrowd);
    vec3 lit = stripe * pass * gapX * gapY * (0.2 + 1.3 * on) * (0.85 + 0.3 * audioTreble());
    // Far off the sub-pixels blur into the colour they make together.
    float crowd = max(smoothstep(0.12, 0.35, fwidth(pixel.x * 3.0)), rowCrowd);
    vec3 mean = wanted * (0.12 + 0.55 * on) * 0.5;
    vec3 colour = mix(lit, mean, crowd);
    // The cover glass: a window's soft reflection, stronger at grazing angles.
    vec3 r = reflect(rd, vec3(0.0, 1.0, 0.0));
    float fresnel = 0.04 + 0.5 * pow(max(1.0 - abs(rd.y), 0.0), 5.0);
    vec3 window = mix(paletteStop(3), vec3(1.0), 0.5) * smoothstep(0.2, 0.6, r.y) * smoothstep(0.9, 0.3, abs(r.x));
    colour += window * fresnel + paletteStop(0) * 0.08;
    colour = applyFog(colour, dist * 0.3, paletteStop(0) * 0.15);
    // Beyond the panel: the room, lit by the window the glass mirrors and by the panel's own glow.
    vec3 room = paletteStop(0) * 0.18 + palette(0.5) * 0.3 * smoothstep(-0.1, 0.4, p.y) * (0.6 + 0.4 * kick());
    room += mix(paletteStop(3), vec3(1.0), 0.4) * 0.25 * smoothstep(0.5, 0.0, abs(p.x - 0.3)) * smoothstep(0.05, 0.35, p.y);
    room += palette(0.3 + 0.3 * kick()) * 0.2 * exp(-max(p.y, 0.0) * 6.0) * (0.5 + 0.8 * audioBass());
    colour = mix(colour, room, beyond);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Incense Drift II (376)
//
// A backflow incense fountain on a dark table, the camera circling it and drawing in and out:
// a dark stoneware mountain of round terraces stepping down to a wide basin, a cone smouldering
// in the knob at its peak, and its smoke pouring out and flowing down like milk: a thick soft
// stream runs over each terrace to its lip and falls down the wall to the next, the lumps in it
// carried downstream, a thin film lies on the terraces and a mist pools in the basin. Size
// scales the fountain. The swell thickens the flow, the kick makes the cone flare and the smoke
// glow with its colour, the beat clock hurries the camera round and the flow.

const int FOUNTAIN_TIERS = 4;
const float FOUNTAIN_TOP = 1.25;   // the height of the top terrace
const float FOUNTAIN_RISE = 0.3;   // the height of each terrace above the next
const float FOUNTAIN_BASIN = 0.07; // the height of the basin's floor

float fountainRadius(int i) { return 0.3 + 0.22 * float(i); }
float fountainHeight(int i) { return i < FOUNTAIN_TIERS ? FOUNTAIN_TOP - FOUNTAIN_RISE * float(i) : FOUNTAIN_BASIN; }
// The direction round the mountain in which the smoke spills over the lip of each terrace:
// every fall a turn further round, so some of them face the camera wherever it stands.
const vec2 FOUNTAIN_SPILL[4] = vec2[4](vec2(0.921, 0.389), vec2(-0.906, -0.423), vec2(0.707, 0.707), vec2(-0.141, -0.990));
// Each terrace sits off the axis towards the side its smoke spills from (the lowest is the
// axis), so the mountain leans and steps unevenly and shows a new face as the camera circles.
const vec2 FOUNTAIN_SHIFT[4] = vec2[4](vec2(0.2, 0.1), vec2(-0.17, -0.06), vec2(0.1, 0.1), vec2(0.0, 0.0));

// The stepped terraces at height y: the terrace whose wall stands at this height and the one
// below it are all that can be nearest, and the flat of the terrace below that bounds the rest.
float fountainTerraces(vec2 xz, float wobble, float y) {
    int i = int(clamp(floor((FOUNTAIN_TOP - y) / FOUNTAIN_RISE), 0.0, float(FOUNTAIN_TIERS - 1)));
    float d = y - fountainHeight(i + 2);
    for (int k = i; k <= min(i + 1, FOUNTAIN_TIERS - 1); ++k) {
        float h = fountainHeight(k);
        vec2 e = vec2(length(xz - FOUNTAIN_SHIFT[k]) + wobble - fountainRadius(k) + 0.05, abs(y - 0.5 * h) - 0.5 * h + 0.05);
        d = min(d, min(max(e.x, e.y), 0.0) + length(max(e, 0.0)) - 0.05);
    }
    return d;
}

// The fountain: terraces whose rims wander like rock and a knob of a peak, standing in a
// shallow basin with a rolled rim (the table is found apart).
float fountainDistance(vec3 p) {
    float q = length(p.xz);
    float wobble = 0.035 * cheapSine(p.x * 5.0 + 1.0) * cheapSine(p.z * 4.0 - 0.5);
    float d = fountainTerraces(p.xz, wobble, p.y);
    d = smin(d, length(vec3(p.x - FOUNTAIN_SHIFT[0].x, p.y - FOUNTAIN_TOP - 0.02, p.z - FOUNTAIN_SHIFT[0].y)) - 0.2, 0.08);
    return min(d, length(vec2(q - 1.42, p.y - 0.14)) - 0.045);
}

// The smoke lying on the terraces and in the basin at p, just above the surface: a layer that
// thins upwards from the terrace below p.
float fountainLedgeSmoke(vec3 p, float thickness) {
    float band = (FOUNTAIN_TOP - p.y) / FOUNTAIN_RISE;
    int i = int(clamp(floor(band), -1.0, float(FOUNTAIN_TIERS - 1)));
    int below = min(i + 1, FOUNTAIN_TIERS - 1);
    bool basin = i + 1 >= FOUNTAIN_TIERS;
    float ledgeReach = basin ? 1.38 : fountainRadius(below) + 0.04;
    vec2 off = p.xz - FOUNTAIN_SHIFT[below];
    // On a terrace a thin film, thickest towards the side it spills from, so the glaze shows
    // behind it; in the basin a mist that pools all round.
    vec2 spill = FOUNTAIN_SPILL[below];
    float toward = dot(off, spill) / max(length(off), 1e-3);
    float river = basin ? 1.0 : 0.3 * smoothstep(0.0, 0.95, toward);
    return river * exp(-max(p.y - fountainHeight(i + 1), 0.0) / (thickness * 1.4)) * smoothstep(ledgeReach + 0.03, ledgeReach - 0.03, length(off));
}

// How much of the smoke stream running from a to b the ray (ro, rd) passes through before it
// meets the surface at dist: a soft rope of width w0 at a to w1 at b, lumpy along its length,
// the lumps carried downstream by the flow clock (`along` numbers the stream's stretches).
float incenseStream(vec3 ro, vec3 rd, vec3 a, vec3 b, vec2 w, float along, float flowClock, float dist) {
    vec3 seg = rayToSegment(ro, rd, a, b);
    float width = mix(w.x, w.y, seg.y);
    float across = seg.x * seg.x / (width * width);
    float lump = 0.7 + 0.3 * cheapSine((along + seg.y) * 0.9 - flowClock * 0.35 + across * 0.08) + 0.15 * cheapSine((along + seg.y) * 2.3 - flowClock * 0.6 - across * 0.1);
    float shown = clamp((dist - seg.z) / width + 0.5, 0.0, 1.0);
    return lump * shown * exp(-across);
}

vec4 incenseDriftIIFragment(vec2 fragCoord) {
    float t = phase();
    vec2 p = sceneCoord(fragCoord);
    float scale = clamp(0.78 + 0.22 * sizeScale(), 0.9, 1.3);
    // The camera circles the fountain, hurried by the beat clock, and draws in to the upper
    // terraces and back out to the whole mountain, rising and sinking as it goes.
    float orbit = wrapPhase(t * 0.09 + beatClock() * 0.1, TAU);
    float near = 0.5 + 0.5 * sin(wrapPhase(t * 0.09 + beatClock() * 0.07, TAU));
    // A larger size brings the camera nearer, so the fountain fills more of the picture.
    float reach = mix(4.1, 3.3, near) / scale;
    vec3 target = vec3(0.0, mix(0.55, 0.85, near), 0.0);
    vec3 ro = target + vec3(reach * sin(orbit), mix(1.35, 0.85, near) / scale, reach * cos(orbit));
    vec3 rd = lookAtRay(p, ro, target, 1.45);
    float flowClock = wrapPhase(t * 0.5 + beatClock() * 0.6, 64.0);
    float thickness = 0.06 + 0.03 * audioSwell();
    // The table and the basin's floor and side, found at once; the fountain is marched only
    // inside the cylinder that holds it.
    float table = rd.y < -1e-3 ? -ro.y / rd.y : 1e3;
    float basinFloor = rd.y < -1e-3 ? (FOUNTAIN_BASIN - ro.y) / rd.y : 1e3;
    bool inBasin = length((ro + rd * basinFloor).xz) < 1.45;
    bool basinSide = !inBasin && length((ro + rd * table).xz) < 1.45;
    table = inBasin ? basinFloor : table;
    vec2 oc = ro.xz;
    float b = dot(oc, rd.xz);
    float a = max(dot(rd.xz, rd.xz), 1e-5);
    float c = dot(oc, oc) - 1.52 * 1.52;
    float disc = b * b - a * c;
    float enter = disc > 0.0 ? max((-b - sqrt(disc)) / a, 0.0) : 1e3;
    float leave = disc > 0.0 ? (-b + sqrt(disc)) / a : -1.0;
    // Above the peak the ray only passes over.
    float roof = rd.y < 0.0 ? max((ro.y - 1.75) / -rd.y, 0.0) : (ro.y < 1.75 ? 0.0 : 1e3);
    float dist = max(enter, roof);
    float end = min(leave, table);
    bool hit = false;
    for (int i = 0; i < 22; ++i) {
        if (dist > end) {
            break;
        }
        vec3 at = ro + rd * dist;
        float d = fountainDistance(at);
        if (d < 0.002 * dist) {
            hit = true;
            break;
        }
        dist += max(d, 0.008);
    }
    bool onTable = !hit && table < 1e3;
    inBasin = inBasin && !hit;
    basinSide = basinSide && !hit;
    dist = hit ? dist : table;
    vec3 pos = ro + rd * dist;
    float swing = sin(wrapPhase(t * 0.11, TAU));
    vec3 light = normalize(vec3(-0.5 + 0.4 * swing, 0.85, 0.35));
    vec3 coneAt = vec3(FOUNTAIN_SHIFT[0].x, FOUNTAIN_TOP + 0.2, FOUNTAIN_SHIFT[0].y);
    float flare = 0.5 + 0.9 * kick();
    // A dark room behind: a soft warm pool of lamplight on the wall.
    vec3 room = paletteStop(0) * 0.12 + palette(0.3) * 0.16 * smoothstep(0.9, -0.2, length(p - vec2(-0.3, 0.15)));
    vec3 colour = room;
    vec3 smokeNormal = vec3(0.0, 1.0, 0.0);
    if (hit || onTable) {
        vec3 n = basinSide ? vec3(normalize(pos.xz + vec2(0.0, 1e-4)), 0.0).xzy : vec3(0.0, 1.0, 0.0);
        if (hit) {
            n = vec3(0.0);
            for (int k = 0; k < ROLLED(4); ++k) {
                n += tetraCorner(k) * fountainDistance(pos + tetraCorner(k) * 0.008);
            }
            n = normalize(n + vec3(0.0, 1e-6, 0.0));
        }
        float diffuse = max(dot(n, light), 0.0);
        float q = length(pos.xz);
        // Creases at the foot of each wall, and the table darkening under the fountain.
        float foot = fract((FOUNTAIN_TOP - pos.y) / FOUNTAIN_RISE);
        // (A terrace's top lies exactly where the count of terraces turns over, so it takes no
        // crease: it is open to the room.)
        float wallShade = mix(mix(0.55, 1.0, smoothstep(0.7, 1.0, 1.0 - foot)), 1.0, smoothstep(0.3, 0.7, n.y));
        float occlusion = inBasin ? 0.45 + 0.55 * smoothstep(0.4, 1.2, q) : basinSide ? 0.8 : hit ? wallShade : 0.3 + 0.7 * smoothstep(1.45, 2.4, q);
        // A deep, glossy glaze, so the milky smoke stands out against it.
        vec3 clay = mix(paletteStop(1), paletteStop(3), 0.3 + 0.25 * noise2(pos.xz * 6.0 + pos.y * 5.0));
        vec3 glaze = mix(vec3(dot(clay, vec3(0.3, 0.5, 0.2))), clay, 0.8) * vec3(0.42, 0.34, 0.28);
        // A dark wooden table, its grain running one way.
        vec3 wood = mix(mix(paletteStop(2), vec3(0.45, 0.3, 0.2), 0.6) * 0.5, vec3(0.12, 0.08, 0.05), 0.5 * noise2(vec2(pos.x * 1.5, pos.z * 24.0)) * (1.0 - FOOTPRINT_BLUR(dist, rd.y, 0.05)));
        bool glazed = hit || inBasin || basinSide;
        vec3 base = glazed ? glaze : wood;
        // The lamp, and a soft fill from the room behind the camera.
        float fill = 0.5 + 0.5 * dot(n, -rd);
        colour = base * (0.1 + 0.7 * diffuse + 0.22 * fill) * occlusion;
        colour += (glazed ? 0.14 : 0.06) * pow(max(dot(reflect(rd, n), light), 0.0), 10.0) * mix(vec3(1.0), paletteStop(4), 0.3);
        // The cone's glow on the mountain's top.
        colour += palette(0.85) * flare * 0.9 * glowFalloff(length(pos - coneAt), 0.3) * max(dot(n, normalize(coneAt - pos)), 0.0);
        // The cone itself smoulders in the hole at the top of the knob.
        colour += incandescent(palette(0.85), 0.35) * flare * smoothstep(0.13, 0.02, length(pos - coneAt));
        colour = applyFog(colour, max(dist - 2.5, 0.0), room);
        smokeNormal = n;
    }
    // The smoke lies in a layer over the glaze: where the ray meets the fountain it crosses the
    // layer once, the more of it the more glancing its path. Found from the surface itself, the
    // layer is as smooth as the surface at any size of picture.
    bool glazedHit = hit || inBasin || basinSide;
    vec3 centre = pos + smokeNormal * 0.04;
    float path = 1.4 / max(-dot(rd, smokeNormal), 0.5);
    float smoke = glazedHit ? fountainLedgeSmoke(centre, thickness) * thickness * path : 0.0;
    // The smoke runs in streaks along its flow: out across each terrace and down each fall, so
    // a streak's length runs with the distance down the mountain (height fallen plus distance
    // out from the axis) and its width round the mountain.
    vec2 round = centre.xz / max(length(centre.xz), 1e-3);
    float downhill = length(centre.xz) * 1.5 - centre.y * 2.0;
    float swirl = round.x * 1.1 + round.y * 0.6;
    float streaks = 0.5 + 0.3 * cheapSine(swirl + downhill * 0.25 - flowClock * 0.2) + 0.2 * cheapSine(swirl * 2.1 - downhill * 0.4 - flowClock * 0.31);
    // (A fall seen against the room takes even lumps: there is no surface behind it to carry them.)
    float lumps = streaks;
    lumps = smoothstep(0.15, 0.85, lumps);
    float density = 1.0 - exp(-smoke * (5.0 + 2.5 * audioSwell()) * (0.45 + 0.9 * lumps));
    float lit = 0.5 + 0.25 * smoothstep(0.3, 1.3, centre.y) + 0.2 * lumps;
    vec3 milk = mix(palette(0.6), vec3(0.9), 0.65);
    // On the kick the cone flares and the smoke nearest it glows with its colour.
    vec3 smokeColour = mix(milk * lit, palette(0.85) * (0.6 + 0.3 * lumps), kick() * (0.25 + 0.4 * smoothstep(0.2, 1.3, centre.y)));
    colour = mix(colour, smokeColour, clamp(density, 0.0, 0.9));
    // The streams themselves: from the cone over the peak to the lip of the top terrace, down
    // each wall in a fall, round the terrace below to its own lip and down again, into the
    // basin. Thick soft ropes of milky smoke whose lumps run downstream.
    float stream = 0.0;
    vec3 from = vec3(FOUNTAIN_SHIFT[0].x, FOUNTAIN_TOP + 0.17, FOUNTAIN_SHIFT[0].y);
    // Rays that miss the cylinder round the streams pass wide of every one of them.
    bool nearStreams = disc > 0.0 && roof < 1e3;
    for (int k = 0; k < FOUNTAIN_TIERS && nearStreams; ++k) {
        vec2 spill = FOUNTAIN_SPILL[k];
        float r = fountainRadius(k);
        float below = fountainHeight(k + 1) + 0.05;
        vec3 lip = vec3(FOUNTAIN_SHIFT[k] + spill * (r - 0.02), fountainHeight(k) + 0.05).xzy;
        vec3 foot = vec3(FOUNTAIN_SHIFT[k] + spill * (r + 0.1), below).xzy;
        float s = float(k) * 3.0;
        // Over the terrace to its lip, then down the wall.
        stream += incenseStream(ro, rd, from, lip, vec2(0.15, 0.13), s, flowClock, dist);
        stream += incenseStream(ro, rd, lip, foot, vec2(0.16, 0.28), s + 1.0, flowClock, dist);
        from = foot;
    }
    float streamAlpha = 1.0 - exp(-stream * (2.4 + 0.8 * audioSwell()));
    float streamLit = 0.6 + 0.3 * smoothstep(0.2, 1.3, pos.y);
    vec3 streamColour = mix(milk * streamLit, palette(0.85) * 0.75, kick() * 0.45);
    colour = mix(colour, streamColour, clamp(streamAlpha, 0.0, 0.92));
    // The smouldering cone in the hole at the peak.
    vec3 toCone = coneAt - ro;
    float along = max(dot(toCone, rd), 0.0);
    float miss = length(toCone - rd * along);
    colour += incandescent(palette(0.85), 0.3) * flare * (glowFalloff(miss, 0.025) * 0.7 + glowFalloff(miss, 0.08) * 0.08) * step(along, dist + 0.3);
    // A thin wisp rises from the cone as well and drifts off, swaying, widening and fading as it
    // climbs: three bends of a line whose sway travels up it.
    // Only rays that pass near it look for it.
    float sway = wrapPhase(t * 0.7 + beatClock() * 0.3, TAU);
    float wisp = 0.0;
    if (rayToSegment(ro, rd, coneAt, coneAt + vec3(0.1, 0.8, 0.0)).x < 0.45) {
        vec3 from = coneAt;
        for (int k = 1; k <= ROLLED(3); ++k) {
            float h = float(k) * 0.28;
            vec3 to = coneAt + vec3(0.22 * h * cheapSine(sway - h * 5.0) + 0.12 * h, h * 0.9, 0.15 * h * cheapSine(sway * 0.8 - h * 4.0 + 1.5708));
            vec3 seg = rayToSegment(ro, rd, from, to);
            float width = 0.025 + 0.06 * (float(k - 1) + seg.y) / 3.0;
            // A falloff with a short tail, so it is gone well before the search gives up.
            wisp += square(glowFalloff(seg.x, width)) * (1.0 - (float(k - 1) + seg.y) / 3.0) * step(seg.z, dist + 0.2);
            from = to;
        }
    }
    colour = mix(colour, mix(palette(0.6), vec3(0.95), 0.6) * (0.8 + 0.4 * kick()), clamp(wisp * 0.5, 0.0, 0.7));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Heat Haze II (377)
//
// A brick wall seen through the hot air over a row of gas burners: blue flames at the bottom of
// the picture, and above each a rising column of shimmering air that bends the courses of
// bricks behind it, the waver strongest just over the flames and rising with them. The flames
// are the only light: each throws a warm pool up the wall that rakes across the bricks' faces,
// so the courses stand out in relief, and the dark wall above fades into shadow. The burners
// are turned up and down in turn, so the pools of light and the heat wander along the row, and
// the view walks along the wall, turning to look down the row. Size scales the burners. The
// kick flares the flames, their light and the shimmer, the swell widens the columns, the beat
// clock hurries the burners' turns, the treble quickens the waver.

// How far the burner numbered ci is turned up at the turn `turn` of the row's wave.
float hazeBurnerLevel(float ci, float turn) { return 0.5 + 0.5 * sin(turn - ci * 1.3); }

vec4 heatHazeIIFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float spacing = 0.3 * min(sizeScale(), 2.0);
    float floorY = -0.42;
    float clock = wrapPhase(t * (1.2 + 0.8 * audioTreble()), 256.0);
    float turn = wrapPhase(t * 0.45 + beatClock() * 0.55, TAU);
    // The view walks along the wall and back, steps in towards the flames and away, and turns
    // from facing the wall to looking along it, so the row of burners runs off into the
    // distance one way and then the other, hurried by the beat clock.
    float walk = wrapPhase(t * 0.11 + beatClock() * 0.08, TAU);
    float yaw = 0.62 * sin(walk * 1.7 + 0.4);
    float back = 1.0 + 0.3 * sin(walk * 1.3 + 0.7);
    vec3 eye = vec3(0.9 * sin(walk), 0.02, -back);
    vec3 ahead = vec3(sin(yaw), -0.06, cos(yaw));
    vec3 right = normalize(vec3(ahead.z, 0.0, -ahead.x));
    vec3 ray = normalize(ahead + right * p.x + cross(ahead, right) * p.y);
    // Where the ray meets the wall (the plane z = 0), in wall units along and up it.
    vec2 w = eye.xy + ray.xy * (-eye.z / max(ray.z, 0.05));
    p = vec2(w.x - eye.x, w.y);
    // Which column of rising air p is in, and how hot it is there.
    float column = (w.x + 0.5 * spacing) / spacing;
    float ci = floor(column);
    float across = (fract(column) - 0.5) * spacing;
    float rise = max(p.y - floorY, 0.0);
    float width = (0.05 + 0.08 * rise) * (1.0 + 0.5 * audioSwell());
    float level = hazeBurnerLevel(ci, turn);
    // A column's air settles to still at its edges, where the next burner's column takes over.
    float plume = exp(-across * across / (width * width)) * exp(-rise * 0.8) * (0.3 + 0.9 * level) * smoothstep(0.5, 0.3, abs(across) / spacing);
    float kickFlare = 0.6 + 0.8 * kick();
    float flare = (0.25 + 0.75 * level) * kickFlare;
    // The waver: turbulence carried up the column.
    vec2 turb = vec2(noise2Loop(vec2(w.x * 28.0, p.y * 20.0 - clock * 6.0), vec2(4096.0, 1536.0)), noise2Loop(vec2(w.x * 24.0 + 5.0, p.y * 18.0 - clock * 5.0), vec2(4096.0, 1280.0))) - 0.5;
    vec2 q = w + turb * plume * 0.045 * flare;
    // Bricks: courses of running bond, with mortar; each brick's face rounds over at its edges.
    vec2 b = q * vec2(6.0, 12.0);
    b.x += 0.5 * mod(floor(b.y), 2.0);
    vec2 f = fract(b);
    vec2 m = min(f, 1.0 - f);
    float mortar = smoothstep(0.04, 0.08, min(m.x * 0.5, m.y));
    vec2 edgeTilt = vec2((f.x < 0.5 ? -1.0 : 1.0) * smoothstep(0.22, 0.04, m.x * 0.5), (f.y < 0.5 ? -1.0 : 1.0) * smoothstep(0.3, 0.05, m.y));
    // Where the courses crowd below a few pixels their relief settles flat.
    float crowd = smoothstep(0.15, 0.4, fwidth(b.y));
    vec3 n = normalize(vec3(edgeTilt * 0.9 * (1.0 - crowd), 1.0));
    // Fired clay whatever the palette: the look only tints it.
    vec3 brick = mix(mix(palette(hash12(floor(b)) * 0.6), paletteStop(0), 0.3), vec3(0.62, 0.26, 0.16) * (0.8 + 0.4 * hash12(floor(b) + 7.0)), 0.55) * (0.6 + 0.3 * noise2(q * 50.0));
    vec3 albedo = mix(vec3(0.3, 0.28, 0.26), brick, mix(mortar, 0.85, crowd));
    // The flames light the wall: the nearest burners, each a lamp just in front of it, weighed
    // down to nothing before it drops out of the set, so no seam shows between the columns.
    vec3 flameLight = palette(0.75);
    vec3 lit = albedo * (mix(paletteStop(0), paletteStop(3), 0.3) * 0.4 + 0.24);
    float glowAlong = 0.0;
    for (int k = -2; k <= 2; ++k) {
        float bi = ci + float(k);
        vec3 lamp = vec3(bi * spacing - (w.x - p.x), floorY + 0.04, 0.12);
        vec3 toLamp = lamp - vec3(p, 0.0);
        float d2 = dot(toLamp, toLamp);
        float reach = abs(toLamp.x) / spacing;
        float power = (0.12 + 0.88 * square(hazeBurnerLevel(bi, turn))) * kickFlare * smoothstep(2.0, 1.2, reach);
        lit += albedo * flameLight * power * 0.3 / (d2 + 0.05) * max(dot(n, toLamp * inversesqrt(d2)), 0.0);
        glowAlong += power * exp(-reach * reach * 3.0);
    }
    vec3 colour = lit;
    // The shimmer itself catches the light faintly.
    colour += flameLight * 0.08 * plume * (turb.x + 0.5) * flare;
    // The burner rail and its flames.
    if (p.y < floorY) {
        float u = clamp((floorY - p.y) / 0.05, 0.0, 1.0);
        vec3 rail = mix(paletteStop(3), vec3(0.5), 0.4) * (0.25 + 0.5 * glowAlong * (1.0 - u));
        // Below the rail, the hearth's stone floor, warmed by the flames and mirroring their
        // glow: a rolled or wide view never looks into a dark hole.
        // The hearth is a floor running out from the foot of the wall towards the viewer: found
        // where the ray meets it, so it lies in the same perspective as the wall.
        vec2 onFloor = eye.xz + ray.xz * ((floorY - 0.06 - eye.y) / min(ray.y, -0.02));
        float below = max(onFloor.y * -1.0, 0.0);
        vec2 flags = onFloor * vec2(4.0, 4.0);
        vec2 flagEdge = abs(fract(flags) - 0.5);
        float seam = smoothstep(0.47, 0.5, max(flagEdge.x, flagEdge.y)) * (1.0 - smoothstep(0.1, 0.35, fwidth(flags.x) + fwidth(flags.y)));
        vec3 hearth = mix(paletteStop(0), vec3(0.2), 0.5) * (0.22 + 0.1 * noise2(onFloor * 20.0)) * (1.0 - 0.6 * seam);
        hearth += flameLight * 0.4 * glowAlong * exp(-below * 4.0);
        colour = p.y > floorY - 0.06 ? rail : hearth;
    }
    // Each flame a soft tongue, round at its foot and licking to a flickering tip.
    float flameH = (0.34 + 0.07 * sin(wrapPhase(t * 9.0, TAU) + ci * 2.0)) * flare;
    float h = (p.y - floorY) / max(flameH, 1e-3);
    float lick = 0.012 * sin(h * 7.0 - clock * 7.0 + ci * 1.7) * h;
    float flameW = 0.07 * sqrt(max(h, 0.0)) * (1.0 - h) * 1.6 + 0.004;
    float flame = smoothstep(flameW + fwidth(p.x) + 0.01, flameW * 0.3, abs(across - lick)) * smoothstep(-0.08, 0.05, h) * smoothstep(1.0, 0.6, h);
    vec3 blue = mix(paletteStop(3), vec3(0.4, 0.6, 1.0), 0.5);
    colour += mix(blue * 1.3, incandescent(flameLight, 0.3), smoothstep(0.2, 1.0, h)) * flame * 1.2;
    // The flames' glow over the rail.
    colour += flameLight * 0.3 * flare * glowFalloff(length(vec2(across, (p.y - floorY - 0.08) * 0.5)), 0.06);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Gel Overlap II (378)
//
// Three stage lanterns with coloured gels hanging in the rig above a stage, their beams
// slanting down through the haze and landing as pools of light on the boards; where the pools
// overlap the colours add towards white, and the beams sweep slowly so the mixes change. A white
// ball on a plinth stands centre stage, each lantern colouring its own side of it. Size scales
// the pools. The beat clock sweeps the beams, the kick brightens them, the swell thickens the
// haze.

vec4 gelOverlapIIFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float sweep = wrapPhase(t * 0.25 + beatClock() * 0.4, TAU);
    // The view walks along the front of the stage and rises and sinks, hurried by the beat
    // clock, so the rig, the beams and the pools swing across the picture through a drop.
    float walk = wrapPhase(t * 0.05 + beatClock() * 0.06, TAU);
    float camX = 0.7 * sin(walk);
    float eye = 0.75 + 0.25 * sin(walk * 1.6 + 1.0);  // the eye's height over the boards
    float horizon = 0.3;
    vec3 colour = paletteStop(0) * 0.08;
    // The back wall of the stage and the boards in perspective.
    vec2 floorPoint = vec2(0.0);
    bool onFloor = p.y < horizon;
    float depth = eye / max(horizon - p.y, 1e-3);
    // Board seams run towards the back; the seams' rate is taken in uniform control flow.
    float boardAt = (p.x * depth + camX) * 2.5;
    float bw = fwidth(boardAt);
    if (onFloor) {
        floorPoint = vec2(p.x * depth + camX, depth);
        float board = abs(fract(boardAt) - 0.5);
        float seam = smoothstep(0.5 - bw, 0.5, board) * (1.0 - smoothstep(0.2, 0.6, bw));
        float grain = 0.85 + 0.15 * noise2(vec2(boardAt * 3.0, depth * 0.5));
        colour = mix(paletteStop(0), vec3(0.45, 0.38, 0.3), 0.45) * (0.45 - 0.2 * seam) * grain * mix(1.0, 0.6, smoothstep(2.0, 8.0, depth));
    } else {
        // The back curtain in soft folds, lit from below by the stage.
        float cx = p.x + camX * 0.2;
        float folds = 0.7 + 0.3 * sin(cx * 40.0 + 2.0 * sin(cx * 7.0));
        colour = mix(paletteStop(0), paletteStop(1), 0.35) * 0.5 * folds * smoothstep(0.95, 0.0, p.y - horizon);
    }
    float haze = 0.5 + 0.3 * min(audioSwell(), 1.0);
    float bright = 0.9 + 0.5 * kick();
    // A white ball on a low plinth stands centre stage, so the gels' colours mix on its round
    // face: each lantern lights its own side.
    const float BALL_R = 0.32;
    const float BALL_Z = 2.3;
    const float BALL_Y = 0.5;  // the ball's centre over the boards
    vec2 ballScreen = vec2(-camX / BALL_Z, horizon - (eye - BALL_Y) / BALL_Z);
    vec2 ballOff = (p - ballScreen) * BALL_Z / BALL_R;
    float ballD = length(ballOff);
    // The plinth under it: a dark block from the boards to the ball.
    vec2 plinthOff = vec2(p.x - ballScreen.x, p.y - (horizon - eye / BALL_Z));
    bool onPlinth = abs(plinthOff.x) < 0.22 / BALL_Z && plinthOff.y > 0.0 && p.y < ballScreen.y;
    vec3 ballNormal = vec3(ballOff, -sqrt(max(1.0 - ballD * ballD, 0.0)));
    vec3 ballLight = vec3(0.0);
    // Pools stay smaller than the stage at every size: a spot is a disc with a soft rim.
    float size = 0.5 * sqrt(clamp(sizeScale(), 0.6, 1.5));
    vec3 pools = vec3(0.0);
    for (int i = 0; i < 3; ++i) {
        float k = float(i);
        // On the kick the gels swap along the palette, so the mixes change colour on the beat.
        vec3 gel = palette(k * 0.65 + 0.1 + 0.3 * kick()) * 1.1;
        // The lantern in the rig (over the front of the stage, at depth 1.6), and the spot on
        // the boards its beam lands on.
        vec2 lamp = vec2((-0.7 + 0.7 * k - camX) / 1.6, 0.47);
        vec2 spot = vec2(0.9 * sin(sweep + k * 2.1), 1.9 + 0.5 * sin(sweep * 0.7 + k * 1.3));
        // The spot's place on screen.
        vec2 spotScreen = vec2((spot.x - camX) / spot.y, horizon - eye / spot.y);
        // The pool: a disc on the boards, bright in the middle with a soft rim.
        if (onFloor) {
            float d = length(floorPoint - spot) / size;
            float pool = smoothstep(1.0, 0.8, d) * (0.75 + 0.25 * smoothstep(0.8, 0.0, d)) + 0.3 * exp(-d * d * 0.6);
            pools += gel * pool;
        }
        // The beam through the haze: a cone from the lamp to the spot on screen, brightest
        // in its core, with a soft glow of lit haze round it.
        vec2 axis = spotScreen - lamp;
        float along = clamp(dot(p - lamp, axis) / dot(axis, axis), 0.0, 1.0);
        float off = length(p - lamp - axis * along);
        float radius = 0.02 + along * size / spot.y * 0.75;
        float beam = (smoothstep(radius, radius * 0.2, off) + 0.3 * glowFalloff(off, radius * 1.5)) * haze * (0.35 + 0.65 * along);
        colour += gel * beam * bright * 0.8;
        // This lantern's light on the ball.
        vec3 toLamp = normalize(vec3(-0.7 + 0.7 * k - 0.0, eye + 0.27 - BALL_Y, 1.6 - BALL_Z));
        ballLight += gel * square(max(dot(ballNormal, toLamp), 0.0));
        // The lantern: a dark barrel with its lens glowing.
        float lens = length((p - lamp) / vec2(1.0, 1.3));
        colour = mix(colour, paletteStop(0) * 0.1 + vec3(0.15) * smoothstep(0.04, 0.03, lens), smoothstep(0.05, 0.045, lens));
        colour += incandescent(gel, 0.5) * glowFalloff(lens, 0.02) * bright;
    }
    // Where the pools overlap their colours add, rolled off so a triple mix glows rather than
    // burns white.
    pools *= bright * 0.6;
    colour += pools / (1.0 + 0.6 * max(max(pools.r, pools.g), pools.b));
    // The plinth and the ball, in front of the pools behind them.
    float plinthShade = 0.5 + 0.5 * smoothstep(0.0, 0.2 / BALL_Z, plinthOff.x + 0.22 / BALL_Z);
    colour = onPlinth ? mix(paletteStop(0), vec3(0.2), 0.5) * 0.3 * plinthShade + pools * 0.1 : colour;
    vec3 ball = vec3(0.8) * (0.05 + 0.55 * ballLight * bright);
    colour = mix(colour, ball, smoothstep(1.0, 1.0 - 2.5 * fwidth(ballD), ballD));
    // The rig's bar.
    colour = mix(colour, vec3(0.12), smoothstep(0.006, 0.003, abs(p.y - 0.52)));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Holo Foil II (379)
//
// A holographic card tilting in the hand: its foil face embossed with rows of stars, the
// rainbow sliding across it as it tips, each embossed star flashing its own colours at its
// edges where they face the light; the card's white border and rounded corners against a dark
// table. Size scales the stars. The kick tips the card and flares the lamp over it, the beat
// clock rocks it, the treble sharpens the glints.

vec4 holoFoilIIFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float rock = wrapPhase(t * 0.4 + beatClock() * 0.5, TAU);
    vec2 tipAngle = vec2(0.35 * sin(rock) + 0.25 * kick(), 0.25 * sin(rock * 0.7 + 1.0));
    // The card: a rectangle on a plane tipped by the two angles, seen in perspective.
    vec3 ro = vec3(0.0, 0.0, -2.5);
    vec3 rd = normalize(vec3(p, 1.6));
    vec3 normal = normalize(vec3(sin(tipAngle.x), sin(tipAngle.y), -1.0));
    float tPlane = -dot(ro, normal) / dot(rd, normal);
    vec3 x = ro + rd * tPlane;
    vec3 right = normalize(cross(vec3(0.0, 1.0, 0.0), normal)) * -1.0;
    vec3 up = cross(normal, right) * -1.0;
    vec2 uv = vec2(dot(x, right), dot(x, up));
    // The table: dark felt under a lamp's soft pool.
    float felt = 0.85 + 0.15 * noise2(p * 90.0);
    vec3 colour = mix(paletteStop(0) * 0.15, paletteStop(0) * 0.35 + paletteStop(1) * 0.08, glowFalloff(length(p - vec2(0.1, 0.1)), 0.6)) * felt;
    // The kick throws the card's rainbow onto the felt round it.
    colour += palette(0.3 + 0.5 * sin(rock)) * 0.25 * kick() * glowFalloff(length(p), 0.55);
    vec2 halfSize = vec2(0.44, 0.62);
    vec2 d = abs(uv) - halfSize + 0.05;
    float card = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - 0.05;
    float aa = fwidth(card) + 1e-4;
    // The card's shadow on the table.
    colour *= 1.0 - 0.5 * smoothstep(0.1, -0.05, card - 0.03);
    float starPixel = (fwidth(uv.x) + fwidth(uv.y)) / (0.17 * sizeScale());
    if (card < aa) {
        vec3 view = -rd;
        vec3 light = normalize(vec3(0.4, 0.7, -1.0));
        vec3 h = normalize(light + view);
        // Embossed stars: five-pointed bumps in rows; their slopes tilt the normal.
        vec2 g = uv / (0.17 * sizeScale());
        vec2 f = fract(g) - 0.5;
        float a = atan(f.y, f.x);
        float radius = max(length(f), 1e-4);
        float star = radius - 0.26 * (0.7 + 0.3 * cos(5.0 * a + 1.5708));
        // A rounded bevel round each star, so its sides slope smoothly into the flat foil. Its
        // slope is worked out exactly rather than from neighbouring pixels, which broke into
        // speckle along the rims.
        float s01 = clamp((0.07 - star) / 0.12, 0.0, 1.0);
        float dBump = -6.0 * s01 * (1.0 - s01) / 0.12;
        vec2 radial = f / radius;
        vec2 around = vec2(-radial.y, radial.x);
        vec2 gradStar = radial + around * (0.26 * 0.3 * 5.0 * sin(5.0 * a + 1.5708)) / radius;
        vec2 slope = dBump * gradStar * 0.12;
        // Where the stars shrink to a few pixels their bevels settle flat.
        slope *= 1.0 - smoothstep(0.2, 0.45, starPixel);
        vec3 n = normalize(normal - right * slope.x - up * slope.y);
        // The grating's rainbow: the hue follows the half vector along the grating.
        float order = dot(h, right) * 4.0 + dot(h, up) * 2.0 + dot(n - normal, right + up) * 0.8;
        vec3 rainbow = palette(order + 0.2 * kick());
        float facing = abs(dot(normal, h));
        float glint = pow(abs(dot(n, h)), 60.0) * (0.8 + 1.2 * audioTreble());
        // The embossing catches the lamp on one side of each star and shades the other.
        float emboss = clamp(dot(n - normal, light) * 3.0, -1.0, 1.0);
        float flare = 1.0 + 0.4 * kick();
        vec3 foil = rainbow * (0.45 + 0.55 * facing) * (1.0 + 0.45 * emboss) * flare + vec3(1.0) * glint * 0.7;
        // The white border round the foil.
        float border = smoothstep(-0.05 - aa, -0.05, card);
        vec3 face = mix(foil, vec3(0.85) * (0.5 + 0.5 * abs(dot(normal, light))), border);
        colour = mix(colour, face, smoothstep(aa, -aa, card));
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Opal Fire II (380)
//
// A polished slab of boulder opal lying under a sweeping lamp, seen low across its face as the
// view glides over it: dark brown ironstone threaded with seams and pools of black opal, raised
// a little and glassy, in whose depths the fire flashes in broad flames of spectral colour that
// roll across the seams as the light moves, with pinpoints of colour glittering in them; the
// polish carries a bright reflection of the lamp gliding over the slab. Size scales the seams.
// The kick makes the fire flare, the swell widens the seams, the beat clock hurries the glide,
// the treble makes the pinfire glitter.

vec4 opalFireIIFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    // The view looks down across the slab and glides over it, turning slowly.
    float glide = wrapPhase(t * 0.04 + beatClock() * 0.03, TAU);
    float tilt = 0.75 + 0.15 * sin(glide);
    float height = 0.9 + 0.15 * cos(glide * 2.0);
    vec3 rd = normalize(vec3(p.x, p.y * cos(tilt) - sin(tilt), p.y * sin(tilt) + cos(tilt)));
    rd.xz = rot2(0.5 * sin(glide)) * rd.xz;
    float down = min(rd.y, -0.05);
    float dist = height / -down;
    vec3 pos = vec3(rd.x * dist, -height, rd.z * dist);
    vec2 drift = vec2(1.5 * sin(glide), 2.0 * sin(wrapPhase(t * 0.025 + beatClock() * 0.02, TAU)));
    vec2 uv = (pos.xz + drift) / (0.5 * sizeScale());
    // The seams: where a slow noise crosses its middle, bent by a second one; pools where it
    // climbs high.
    float field = fbm2(uv * 1.1 + 0.6 * vec2(noise2(uv * 1.7), noise2(uv * 1.7 + 7.0)));
    float seamWidth = 0.07 + 0.04 * audioSwell();
    float aa = fwidth(field) + 1e-4;
    float seam = smoothstep(seamWidth + aa, seamWidth * 0.4, abs(field - 0.5));
    float pool = smoothstep(0.6, 0.64 + aa, field);
    float opal = max(seam, pool);
    // The polish: the opal stands a little proud of the stone, rounded at its edges.
    float relief = opal * 0.5 + 0.08 * noise2(rot2(0.6) * uv * 4.0);
    vec2 slope = slopeOf(relief, pos.xz) * 0.04;
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    // The lamp hangs over the slab and sweeps across it.
    float sweep = wrapPhase(t * 0.2 + beatClock() * 0.05, TAU);
    vec3 lamp = vec3(1.2 * sin(sweep), 0.6, 2.0 + 1.0 * cos(sweep * 0.7));
    vec3 toLamp = normalize(lamp - pos);
    vec3 view = -rd;
    vec3 h = normalize(toLamp + view);
    float diffuse = max(dot(n, toLamp), 0.0);
    // Ironstone: dark brown, waxy, grainy.
    float footprint = dist / (max(uResolution.y, 1.0) * zoomLevel() * max(-down, 0.1));
    float grainFade = smoothstep(0.02, 0.08, footprint / (0.5 * sizeScale()));
    float grain = mix(0.6 + 0.25 * noise2(uv * 6.0) + 0.15 * noise2(uv * 15.0), 0.72, grainFade);
    vec3 stone = mix(paletteStop(0), vec3(0.32, 0.19, 0.09), 0.65) * grain * (0.25 + 0.9 * diffuse);
    // The fire: broad flames of colour, each lit only while the light stands at its own angle,
    // so they roll over the seams as the lamp and the view move (smooth fields, not a mosaic).
    vec2 tiltA = (vec2(noise2(uv * 2.2 + 3.0), noise2(uv * 2.2 + 17.0)) - 0.5) * 1.6;
    vec2 tiltB = (vec2(noise2(uv * 4.5 + 31.0), noise2(uv * 4.5 + 47.0)) - 0.5) * 1.6;
    vec2 facing = h.xz + n.xz * 0.5;
    float flashA = exp(-dot(facing - tiltA, facing - tiltA) * 4.0);
    float flashB = exp(-dot(facing - tiltB, facing - tiltB) * 6.0);
    float hue = noise2(uv * 1.6 + 9.0) * 2.2 + dot(facing, vec2(1.2, 0.8));
    float fireGain = 0.8 + 1.6 * kick();
    vec3 fire = palette(hue) * flashA * fireGain + palette(hue + 0.6) * flashB * fireGain * 0.6;
    // Where flames cross, their light saturates rather than running to white.
    fire = fire / (1.0 + 0.45 * max(max(fire.r, fire.g), fire.b));
    // Pinfire: tiny points glittering with the treble, fading where they would shrink to a pixel.
    vec2 pinAt = uv * 40.0;
    vec2 pinCell = mod(floor(pinAt), 1024.0);
    float pin = step(0.93, hash12(pinCell)) * smoothstep(0.3, 0.1, length(fract(pinAt) - 0.5 - 0.3 * (hash22(pinCell) - 0.5)));
    pin *= 1.0 - smoothstep(0.25, 0.5, fwidth(pinAt.x) + fwidth(pinAt.y));
    fire += palette(hue + 1.1) * pin * (0.3 + 1.2 * audioTreble());
    // Black opal's dark body beneath the fire.
    vec3 body = mix(paletteStop(0), paletteStop(3), 0.3) * 0.12;
    vec3 gem = body + fire * (0.5 + 0.5 * diffuse);
    // The kick lights the whole slab in the fire's colour.
    stone += palette(hue + 0.3) * 0.1 * kick() * (0.4 + diffuse);
    vec3 colour = mix(stone, gem, opal);
    // The polish: the lamp's glint gliding over the slab, and a broad sheen on the glassy opal.
    float specular = pow(max(dot(n, h), 0.0), 220.0);
    float sheen = pow(max(dot(n, h), 0.0), 24.0);
    colour += vec3(1.0) * specular * (0.5 + 0.4 * opal) + mix(vec3(0.8), paletteStop(4), 0.3) * sheen * (0.04 + 0.08 * opal);
    // Far off, where the seams crowd to a few pixels, the slab settles to its mean.
    float crowd = smoothstep(0.03, 0.1, footprint / (0.5 * sizeScale()));
    colour = mix(colour, mix(stone, body + palette(0.5) * 0.25 * fireGain, 0.3), crowd);
    // The far slab sinks into the shadow beyond the lamp.
    colour = applyFog(colour, dist * 0.5, paletteStop(0) * 0.06);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Raku Crackle II (381)
//
// A raku tile under raking light, close up: the white glaze crazed into plates by a net of
// cracks that the smoke has blackened, each plate a shallow dome catching the light along its
// edge, copper lustre blushing across the tile in iridescent flames, the smoke's grey clouding
// the glaze. The light sweeps across slowly. Size scales the crackle. The kick flashes the
// copper, the beat clock moves the light, the treble deepens the cracks.

vec4 rakuCrackleIIFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    vec2 uv = p / (0.16 * sizeScale()) + vec2(0.0, 2.0 * sin(wrapPhase(t * 0.02, TAU)));
    vec3 plates = cellular2(uv, vec2(256.0));
    // A finer second crazing inside the plates.
    vec3 fine = cellular2(uv * 2.7 + 3.0, vec2(691.0));
    float edge = plates.y;
    // Each plate bulges a little: higher in its middle.
    float dome = smoothstep(0.0, 0.35, edge) * 0.5 + smoothstep(0.0, 0.1, fine.y) * 0.15;
    vec2 slope = slopeOf(dome, p) * 0.015;
    vec3 n = normalize(vec3(-slope, 1.0));
    float sweep = wrapPhase(t * 0.2 + beatClock() * 0.4, TAU);
    vec3 light = normalize(vec3(cos(sweep), sin(sweep), 0.45));
    float diffuse = max(dot(n, light), 0.0);
    vec3 glaze = mix(vec3(0.9, 0.88, 0.82), paletteStop(4), 0.15);
    // The smoke's cloud over the glaze.
    float smoke = fbm2(uv * 0.3 + 4.0);
    glaze *= 0.65 + 0.35 * smoothstep(0.7, 0.35, smoke);
    // Copper lustre: iridescent where the reduction caught it.
    float lustreZone = smoothstep(0.55, 0.7, fbm2(uv * 0.2 + 9.0 + vec2(sin(wrapPhase(t * 0.03, TAU)), 0.0)));
    vec3 lustre = palette(dot(n.xy, light.xy) * 3.0 + smoke * 2.0 + 0.5 * kick()) * (1.0 + 0.9 * kick());
    vec3 surface = mix(glaze * (0.25 + 0.85 * diffuse), lustre * (0.4 + 0.8 * diffuse), lustreZone);
    // The cracks: black lines, the main ones wider, the fine ones faint.
    float cw = 0.035 + 0.025 * audioTreble();
    float aa = fwidth(edge) + 1e-4;
    float crack = smoothstep(cw + aa, cw - aa, edge);
    float fineCrack = smoothstep(0.03 + fwidth(fine.y), 0.03 - fwidth(fine.y), fine.y) * 0.5;
    surface = mix(surface, vec3(0.02), max(crack * 0.95, fineCrack));
    surface += vec3(1.0) * pow(max(dot(reflect(-light, n), vec3(0.0, 0.0, 1.0)), 0.0), 30.0) * 0.3 * (1.0 - crack);
    // Where the crazing crowds below a pixel or two the tile settles to its mean.
    surface = mix(surface, glaze * 0.45, smoothstep(0.2, 0.6, aa));
    return finish(surface, fragCoord);
}
