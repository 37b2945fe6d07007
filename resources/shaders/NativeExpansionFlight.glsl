// ExpansionFlight: flights over, through and around landscapes and skies. Each scene is
// `vec4 <stem>Fragment(vec2)`, built on the helper kit of the prelude. Every scene travels: it
// flies on with travel(). Size scales the structures of each world.

// ---------------------------------------------------------------------------------------------
// Canopy Flight (330)
//
// Skimming the roof of a rainforest in the evening: round tree crowns crowd below, lit gold on
// their sunward sides with shadowed hollows between them, and the canopy rolls on to a hazy
// horizon under a low sun while the flight banks gently from side to side. Size scales the
// crowns. The kick lights the crown tops in colour, the swell lifts and sways the crowns, the
// beat clock surges the flight, the treble sets fireflies blinking above the leaves.

const float CANOPY_PERIOD = 128.0;

float canopyCell() { return 1.4 * mix(1.0, sizeScale(), 0.7); }

// The crown of one cell of a layer (`id` its cell in the layer's grid): x its hash, y its
// radius, zw its centre's shift from the cell's middle, all in cells.
vec4 canopyCrown(vec2 id, float offset, float rows) {
    float h = hash12(vec2(id.x, mod(id.y, rows)) + offset * 17.0);
    vec2 shift = 0.1 * (vec2(h, fract(h * 7.0)) - 0.5);
    return vec4(h, min(0.42 + 0.12 * h, 0.5 - max(abs(shift.x), abs(shift.y))), shift);
}

// How many times its radius a crown's dome rises above its floor.
float canopyRise(float h) { return 0.9 + 0.5 * h; }

// The sway of a crown's height with the swell, in cells.
float canopySway(float h) { return 0.08 * cheapSine(wrapPhase(phase() * 1.3, TAU) + h * 6.0) * audioSwell(); }

// One layer of crowns: a dome in each cell of a grid on a floor of the cell's own height, both
// from the cell's hash. x the height, yz its slope along the ground (exact: the slope from the
// change across pixels jumps where neighbouring pixels fall on different crowns, which tears
// their outlines), w 1 on the dome, 0 on the floor around it.
vec4 canopyLayer(vec2 xz, float offset, float rows) {
    float cell = canopyCell();
    vec2 g = xz / cell + offset;
    vec4 crown = canopyCrown(floor(g), offset, rows);
    float h = crown.x;
    float r = crown.y;
    vec2 fromTop = fract(g) - 0.5 - crown.zw;
    float dome = sqrt(max(r * r - dot(fromTop, fromTop), 0.0));
    float rise = canopyRise(h);
    // d(dome)/d(fromTop) = -fromTop / dome, held finite at the crown's rim.
    vec2 slope = -rise * fromTop / max(dome, 0.06 * r);
    return vec4((dome * rise + 0.35 * h + canopySway(h)) * cell, slope, step(0.0, r * r - dot(fromTop, fromTop)));
}

// Where a ray (its direction falling) first meets one layer of crowns between tStart and tEnd,
// or 1e9. The ray is walked cell by cell through the layer's grid; in each cell it meets the
// crown's dome (half an ellipsoid), the cell's floor, or the side of a taller cell at the cell's
// edge, all exactly, so neighbouring pixels always land on the same crown. `scaleY` scales the
// layer's heights; `lift` raises it.
float canopyCrossing(vec3 ro, vec3 rd, float tStart, float tEnd, float offset, float scaleY, float lift, float rows, float distance) {
    float cell = canopyCell();
    // No crown of the layer reaches above its floor's highest (0.35 + sway) and its dome's
    // (1.4 × 0.5): the walk starts where the ray comes down to that height.
    float top = (1.05 + 0.08 * audioSwell()) * cell * scaleY + lift;
    tStart = max(tStart, (ro.y - top) / -rd.y);
    vec2 from = vec2(ro.x, ro.z + distance) / cell + offset;
    vec2 dir = rd.xz / cell;
    dir = vec2(abs(dir.x) < 1e-6 ? 1e-6 : dir.x, abs(dir.y) < 1e-6 ? 1e-6 : dir.y);
    vec2 id = floor(from + dir * tStart);
    vec2 stepDir = sign(dir);
    vec2 span = abs(1.0 / dir);
    vec2 next = (id + max(stepDir, 0.0) - from) / dir;
    float t0 = tStart;
    for (int i = 0; i < ROLLED(40); ++i) {
        float t1 = min(min(next.x, next.y), tEnd);
        vec4 crown = canopyCrown(id, offset, rows);
        float h = crown.x;
        float r = crown.y;
        vec2 centre = id + 0.5 + crown.zw;
        float floorY = (0.35 * h + canopySway(h)) * cell * scaleY + lift;
        float tall = canopyRise(h) * cell * scaleY;
        // The dome in coordinates where it is a half sphere of radius r.
        vec2 u = from - centre;
        float w = (ro.y - floorY) / tall;
        float dw = rd.y / tall;
        float qa = dot(dir, dir) + dw * dw;
        float qb = dot(u, dir) + w * dw;
        float qc = dot(u, u) + w * w - r * r;
        float disc = qb * qb - qa * qc;
        float root = sqrt(max(disc, 0.0));
        bool dome = disc >= 0.0 && (root - qb) / qa >= t0;
        float toFloor = (ro.y - floorY) / -rd.y;
        float hit = max(t0, min(dome ? (-qb - root) / qa : 1e9, toFloor));
        if (hit <= t1) {
            return hit;
        }
        if (t1 >= tEnd) {
            break;
        }
        t0 = t1;
        bool alongX = next.x < next.y;
        id += alongX ? vec2(stepDir.x, 0.0) : vec2(0.0, stepDir.y);
        next += alongX ? vec2(span.x, 0.0) : vec2(0.0, span.y);
    }
    return 1e9;
}

// The height and slope of whichever layer's crown is on top, and that layer's offset; `onFloor`
// where that is a floor between the crowns.
vec4 canopySurface(vec2 xz, float rows, out bool onFloor) {
    vec4 a = canopyLayer(xz, 0.0, rows);
    vec4 b = canopyLayer(xz, 0.5, rows) * vec4(0.9, 0.9, 0.9, 1.0);
    vec4 top = a.x > b.x ? a : b;
    onFloor = top.w < 0.5;
    return vec4(top.x + 0.2 * audioSwell() * canopyCell(), top.yz, a.x > b.x ? 0.0 : 0.5);
}

vec4 canopyFlightFragment(vec2 fragCoord) {
    // The flight banks on its own; the look's roll only tilts the view a little more, so the
    // canopy never stands up as a wall.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    float t = phase();
    float cell = canopyCell();
    // The whole forest repeats after a whole number of crowns.
    float rows = floor(CANOPY_PERIOD / cell);
    float period = rows * cell;
    float distance = mod(travel() * 2.0, period);
    // As the music drives on the flight turns acrobatic: steeper banks, and swoops down to skim
    // the crowns and back up; a quiet passage glides level.
    float drive = smoothstep(0.2, 0.75, audioMomentum());
    float swoop = sin(wrapPhase(beatClock() * 0.3, TAU));
    float bank = 0.5 * sin(wrapPhase(t * 0.15, TAU)) + 0.5 * drive * sin(wrapPhase(beatClock() * 0.2, TAU));
    vec3 ro = vec3(2.0 * bank, (1.9 - 0.6 * drive * max(swoop, 0.0)) * cell + 0.6, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(2.6 * bank, (1.2 - 0.3 * drive * swoop) * cell, 6.0), 1.2);
    rd.xy = rot2(-0.2 * bank - 0.3 * drive * sin(wrapPhase(beatClock() * 0.2, TAU))) * rd.xy;
    vec3 sun = normalize(vec3(0.7, 0.38, 0.8));
    vec3 sky = openSky(rd, sun, 0.3, 0.8);
    vec3 colour = sky;
    float flare = kick();

    float lift = 0.2 * audioSwell() * cell;
    float top = (1.05 + 0.08 * audioSwell()) * cell + lift;
    float tm = rd.y < 0.0 ? max((ro.y - top) / -rd.y, 0.0) : 1e3;
    float far = 50.0;
    bool hit = false;
    if (tm < far) {
        // The canopy is the higher of two layers of crowns: the ray meets it where it first
        // meets either.
        float first = canopyCrossing(ro, rd, tm, far, 0.0, 1.0, lift, rows, distance);
        first = min(first, canopyCrossing(ro, rd, tm, min(first, far), 0.5, 0.9, lift, rows, distance));
        hit = first < far;
        // A hair past the crossing: where the ray meets the side of a taller cell, the point
        // falls in that cell.
        tm = hit ? first * 1.0001 : far;
    }
    vec3 q = ro + rd * min(tm, far);
    vec2 xz = vec2(q.x, q.z + distance);
    bool onFloor = false;
    vec4 surface = canopySurface(xz, rows, onFloor);
    float h = surface.x;
    vec2 slope = surface.yz;
    if (hit) {
        // A crown's rim is steep, but held to what lights as a side, not a wall.
        slope /= max(1.0, length(slope) / 2.5);
        vec3 n = onFloor ? vec3(0.0, 1.0, 0.0) : normalize(vec3(-slope.x, 1.0, -slope.y));
        float far01 = smoothstep(10.0, 50.0, tm);
        n = normalize(mix(n, vec3(0.0, 1.0, 0.0), far01 * 0.7));
        // Leaves: a fine mottle over each crown, lost to its mean in the distance.
        float blur = FOOTPRINT_BLUR(tm, max(n.y, 0.2), 0.15 * cell);
        float leaves = mix(noise2Loop(xz * 9.0 / cell, vec2(4096.0, rows * 9.0)), 0.5, blur);
        leaves = leaves * leaves * 1.6;
        float occlusion = clamp(h / (1.5 * cell), 0.0, 1.0);
        // Every crown its own green (its cell in its own layer), and here and there one in
        // flower in the palette's colours.
        vec2 crown = floor(xz / cell + surface.w) + 7.0 * surface.w;
        float kind = hash12(crown);
        vec3 leaf = mix(mix(paletteStop(3), paletteStop(4), kind), palette(kind * 4.0), 0.25 + 0.5 * step(0.8, fract(kind * 13.0))) * (0.5 + 0.5 * leaves);
        float diffuse = max(dot(n, sun), 0.0);
        vec3 sunlight = mix(vec3(1.0, 0.85, 0.6), paletteStop(2), 0.3);
        vec3 lit = leaf * (0.18 + 1.5 * diffuse * sunlight) * (0.3 + 0.7 * occlusion);
        lit += sky * 0.2 * max(n.y, 0.0);
        // The evening sun rims the crowns' edges towards it.
        lit += sunlight * 0.15 * pow(1.0 - clamp(dot(n, -rd), 0.0, 1.0), 3.0) * diffuse;
        // Sunlit crown tops catch a coloured light on the kick.
        lit += palette(0.15 + 0.3 * hash12(crown + 3.0)) * (0.3 + 0.7 * smoothstep(0.5, 1.0, occlusion)) * (0.3 + diffuse) * flare * 1.0;
        // The floors between the crowns lie in their shade.
        lit *= onFloor ? 0.35 : 1.0;
        colour = applyFog(lit, tm * 0.3, palette(0.3) * 0.6 + 0.1);
    }
    // Fireflies over the leaves with the treble (only there, and only while it sounds).
    if (p.y < 0.1 && audioTreble() > 0.0) {
        vec2 fg = p * 14.0 + vec2(0.0, wrapPhase(t * 0.3, 64.0));
        vec2 fc = mod(floor(fg), vec2(4096.0, 64.0));
        float blink = step(0.6, sin(wrapPhase(t * 3.0, TAU) + hash12(fc) * 20.0));
        float fly = smoothstep(0.12, 0.0, length(fract(fg) - 0.5 - 0.3 * (hash22(fc) - 0.5))) * step(0.85, hash12(fc + 9.0));
        colour += incandescent(palette(0.1), 0.3) * fly * blink * audioTreble();
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Strata Glide (331)
//
// Gliding down a winding canyon cut through layered rock: the walls step back in ledges, each
// stratum its own band of colour, a river gleams on the canyon floor and a strip of sky shows
// between the rims; the glider banks through the bends. Size scales the canyon and its strata.
// The kick flashes the bands of the strata, the swell lights the river, the beat clock surges
// the glide, the treble glints on the water.

const float STRATA_PERIOD = 240.0;

float strataScale() { return mix(1.0, sizeScale(), 0.6); }
// (sineTurns rather than the built-in sine: the march looks the canyon up at every step.)
float strataCentre(float z) { return 3.0 * sineTurns(z * (3.0 / STRATA_PERIOD)) + 1.2 * sineTurns(z * (7.0 / STRATA_PERIOD)); }

// The canyon's half width at a height: wider with each ledge climbed, ragged along its length.
float strataHalfWidth(float y, float z) {
    float s = strataScale();
    float layer = 0.6 * s;
    // Each ledge steps back over the top of its layer in a steep but continuous rise: a jump in
    // the walls' distance would tear the ledges' lips into notches wherever the march met them.
    float inLayer = fract(max(y, 0.0) / layer);
    float step_ = floor(max(y, 0.0) / layer) + smoothstep(0.7, 1.0, inLayer);
    float ragged = 0.25 * s * sineTurns(z * (24.0 / STRATA_PERIOD) + step_ * (1.7 / TAU));
    return s * (1.6 + 0.55 * step_) + ragged;
}

// Inside the canyon: positive between the walls and above the floor.
float strataField(vec3 q) {
    float across = strataHalfWidth(q.y, q.z) - abs(q.x - strataCentre(q.z));
    return min(across * 0.7, q.y + 0.05);
}

vec4 strataGlideFragment(vec2 fragCoord) {
    // The glider banks on its own through the bends; the look's roll only tilts the view a
    // little more, so the canyon never lies on its side.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    float t = phase();
    float s = strataScale();
    float distance = mod(travel() * 2.5, STRATA_PERIOD);
    float slope = strataCentre(distance + 1.0) - strataCentre(distance);
    // As the music drives on the glide dives low between the walls and pulls up over them; a quiet
    // passage holds its height.
    float drive = smoothstep(0.2, 0.75, audioMomentum());
    float dive = sin(wrapPhase(beatClock() * 0.3, TAU));
    vec3 ro = vec3(strataCentre(distance), (1.6 + 0.9 * drive * dive) * s, distance);
    vec3 rd = lookAtRay(p, ro, vec3(strataCentre(distance + 7.0), (1.3 + 0.4 * drive * dive) * s, distance + 7.0), 1.15);
    rd.xy = rot2(-0.5 * slope - 0.2 * drive * sin(wrapPhase(beatClock() * 0.2, TAU))) * rd.xy;
    vec3 sun = normalize(vec3(-0.4, 0.7, 0.5));
    // A warm sky over the canyon, so the rock's bands stand against it rather than one murk.
    vec3 sky = openSky(rd, sun, 0.7, 1.0);
    vec3 colour = sky;
    float flare = kick();

    float tm = 0.05;
    bool hit = false;
    for (int i = 0; i < ROLLED(34); ++i) {
        vec3 q = ro + rd * tm;
        float d = strataField(q);
        if (d < 0.002 * tm) {
            hit = true;
            break;
        }
        tm += d * 1.15;
        // Above the rim the ray has left the canyon for the sky.
        if (tm > 50.0 || q.y > 9.0 * s) {
            break;
        }
    }
    // Settle onto the wall: the march stops within a tolerance that grows with distance, which
    // would show as frayed lips along the ledges.
    tm += hit ? strataField(ro + rd * tm) * 0.7 : 0.0;
    if (hit) {
        vec3 q = ro + rd * tm;
        float e = 0.004 + 0.002 * tm;
        float d0 = strataField(q);
        vec3 n = -normalize(vec3(strataField(q + vec3(e, 0.0, 0.0)), strataField(q + vec3(0.0, e, 0.0)),
                                 strataField(q + vec3(0.0, 0.0, e))) - d0);
        float layer = 0.6 * s;
        float band = q.y / layer;
        float blur = FOOTPRINT_BLUR(tm, max(abs(n.x), 0.2), 0.3 * layer);
        float stratum = floor(band);
        float grain = mix(noise2Loop(vec2(q.z * 2.0, q.y * 14.0 / s), vec2(STRATA_PERIOD * 2.0, 4096.0)), 0.5, blur);
        // Pale sandstone and dark shale alternate, so the bands read in any palette.
        float bed = hash11(mod(stratum, 64.0) * 1.37 + 0.4);
        // Warm sandstone and dark shale, each tinted by the palette, alternate up the walls.
        vec3 shale = mix(palette(stratum * 0.27 + 0.1), vec3(0.4, 0.22, 0.16), 0.65) * 0.6;
        vec3 sandstone = mix(palette(stratum * 0.27 + 0.6), vec3(0.95, 0.6, 0.38), 0.75);
        vec3 rock = mix(shale, sandstone, step(0.45, bed)) * (0.55 + 0.45 * grain) * (0.7 + 0.6 * bed);
        rock = mix(rock, palette(0.5) * 0.5, blur * 0.5);
        // Sunlit walls glow warm; the walls in shade take the cool light of the sky.
        float diffuse = max(dot(n, sun), 0.0);
        vec3 lit = rock * (0.34 * mix(vec3(0.7, 0.8, 1.0), palette(0.8), 0.3) + 1.05 * diffuse * vec3(1.0, 0.9, 0.75)) + sky * 0.08;
        // Each stratum flashes in turn on the kick, rising up the walls.
        lit += palette(stratum * 0.27 + 0.6) * flare * 0.35 * (0.5 + 0.5 * sin(stratum * 1.9 + wrapPhase(beatClock() * 2.0, TAU)));
        if (q.y < 0.0) {
            // The river: the sky mirrored, rippling, its shine rising with the swell.
            float calm = 1.0 - FOOTPRINT_BLUR(tm, rd.y, 0.8);
            vec3 rn = normalize(vec3(0.04 * calm * sin(q.z * 3.0 - wrapPhase(t * 3.0, TAU)), 1.0, 0.04 * calm * sin(q.x * 4.0)));
            // The sky it mirrors: the gradient of the canyon's sky by the reflected ray's height,
            // without the sun's disc, which the walls hide from the river.
            vec3 mirrored = reflect(rd, rn);
            vec3 water = mix(palette(0.2) * 0.575 + 0.065, palette(0.7) * 0.19 + 0.025, smoothstep(0.0, 0.575, mirrored.y)) * 0.5 + palette(0.45) * (0.08 + 0.3 * audioSwell());
            // Current lines streaming down the river, and pale shallows along its banks.
            float bank = smoothstep(0.5 * s, 1.5 * s, strataHalfWidth(0.0, q.z) - abs(q.x - strataCentre(q.z)));
            float current = noise2Loop(vec2((q.x - strataCentre(q.z)) * 6.0, q.z * 0.5 - wrapPhase(t * 1.5, STRATA_PERIOD * 0.5)), vec2(4096.0, STRATA_PERIOD * 0.5));
            water += vec3(0.5) * mix(smoothstep(0.65, 0.85, current), 0.1, blur) * 0.25;
            water = mix(mix(palette(0.1), vec3(0.6, 0.55, 0.45), 0.5) * 0.4, water, bank);
            vec2 gg = vec2(q.x, q.z) * 20.0;
            float glint = step(0.96, hash12(vec2(floor(gg.x), mod(floor(gg.y), STRATA_PERIOD * 20.0)) + floor(wrapPhase(t * 8.0, 256.0))));
            glint *= smoothstep(0.4, 0.1, length(fract(gg) - 0.5));
            water += vec3(0.7) * glint * audioTreble() * (1.0 - blur);
            lit = water;
        }
        // Haze in the canyon: light, and thin enough that the far bends still show.
        colour = applyFog(lit, tm * 0.12, mix(sky, palette(0.7) * 0.45 + 0.06, 0.5));
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Pillar Forest (332)
//
// Flying among towering sandstone pillars that rise out of a sea of mist, each topped with a
// tuft of trees: the flight threads the lanes between them, the nearer columns sweeping past,
// the far ones fading into the haze. Size scales the pillars. The kick lights the mist in
// colour, the swell raises it, the beat clock surges the flight, the treble lights the tops.

const float PILLAR_CELL = 6.0;
const float PILLAR_PERIOD = 240.0;
// The widest pillar: with its foot's jitter (half a unit) it leaves the lane along the cell
// edges 0.6 wide on either side, clear of the flight's weave.
const float PILLAR_MAX_RADIUS = 1.9;

// A pillar's radius and height in a cell of the grid.
vec2 pillarShape(vec2 id) {
    vec2 h = hash22(vec2(id.x, mod(id.y, PILLAR_PERIOD / PILLAR_CELL)));
    float r = (0.9 + 0.6 * h.x) * mix(1.0, sizeScale(), 0.4);
    return vec2(min(r, PILLAR_MAX_RADIUS), 2.8 + 10.0 * h.y);
}

// The pillar's foot within its cell, from the same hash (the column stays clear of the
// cell's edges).
vec2 pillarCentre(vec2 id) {
    vec2 h = hash22(vec2(id.x, mod(id.y, PILLAR_PERIOD / PILLAR_CELL)));
    return (id + 0.5) * PILLAR_CELL + (fract(h * 13.0) - 0.5) * 1.0;
}

float pillarColumn(vec3 q, vec2 id) {
    vec2 h = hash22(vec2(id.x, mod(id.y, PILLAR_PERIOD / PILLAR_CELL)));
    float r = min((0.9 + 0.6 * h.x) * mix(1.0, sizeScale(), 0.4), PILLAR_MAX_RADIUS);
    float top = 2.8 + 10.0 * h.y;
    vec2 c = (id + 0.5) * PILLAR_CELL + (fract(h * 13.0) - 0.5) * 1.0;
    // The column narrows towards its crown.
    r *= 1.0 - 0.1 * smoothstep(top - 2.0, top, q.y);
    return max(length(q.xz - c) - r, q.y - top);
}

// The pillar of a point's cell and of the neighbouring cell across the nearer side edge (the
// flight runs along those edges). Every other pillar stands at least PILLAR_CLEAR inside its
// cell, so the distance to the cell's other edges, plus that, bounds the step: a stride that
// reaches an edge carries just past it.
const float PILLAR_CLEAR = 0.6;

float pillarField(vec3 q) {
    vec2 id = floor(q.xz / PILLAR_CELL);
    vec2 inCell = q.xz - id * PILLAR_CELL;
    float side = inCell.x < 0.5 * PILLAR_CELL ? -1.0 : 1.0;
    float d = min(pillarColumn(q, id), pillarColumn(q, id + vec2(side, 0.0)));
    float farX = side < 0.0 ? PILLAR_CELL - inCell.x : inCell.x;
    float toEdge = min(min(inCell.y, PILLAR_CELL - inCell.y), farX);
    return min(d, toEdge + PILLAR_CLEAR);
}

vec4 pillarForestFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float distance = mod(travel() * 2.5, PILLAR_PERIOD);
    // The lane between two columns of pillars, weaving a little within it.
    float weave = 0.4 * sin(wrapPhase(t * 0.2, TAU));
    // Up among the crowns of the middling pillars, looking down the lane to the mist.
    vec3 ro = vec3(weave, 7.0 + 1.2 * sin(wrapPhase(t * 0.13, TAU)), distance);
    vec3 rd = lookAtRay(p, ro, ro + vec3(0.6 * weave, -2.6, 8.0), 1.1);
    rd.xy = rot2(-0.12 * cos(wrapPhase(t * 0.2, TAU))) * rd.xy;
    // A low sun from behind the flight's left shoulder rakes the columns' near faces.
    vec3 sun = normalize(vec3(-0.65, 0.45, -0.35));
    // A warm evening sky over the mist, so the green of the trees and the rock's colour stand
    // out against it instead of sinking into one haze.
    vec3 sky = openSky(rd, sun, 0.7, 1.0);
    vec3 haze = palette(0.7) * 0.4 + 0.08;
    float mistTop = 1.2 + 0.8 * audioSwell();
    vec3 mistColour = mix(palette(0.7), vec3(0.92), 0.5) * 0.75 + palette(0.6) * 0.4 * kick();
    vec3 colour = sky;

    float tm = 0.1;
    bool hit = false;
    float far = 44.0;
    // Nothing below the mist shows: the march ends where the ray sinks into it.
    if (rd.y < 0.0) {
        far = min(far, (mistTop - 1.0 - ro.y) / rd.y);
    }
    for (int i = 0; i < ROLLED(22); ++i) {
        vec3 q = ro + rd * tm;
        float d = pillarField(q);
        if (d < 0.003 * tm) {
            hit = true;
            break;
        }
        // Across the columns the distance is exact: strides may run a little long.
        tm += d * 1.25;
        // Below the mist nothing shows; above the tallest crown the ray only climbs away.
        if (tm > far || q.y < mistTop - 1.5 || (q.y > 13.0 && rd.y > 0.0)) {
            break;
        }
    }
    // A ray that ran out of steps while closing on a column's side shows that column, not a
    // streak of the haze behind it.
    if (!hit && tm < far) {
        hit = pillarField(ro + rd * tm) < 0.03 * tm;
    }
    // Settle onto the column: the march stops within a tolerance that grows with distance, and
    // the shading's bands and flutes would show where in it each pixel stopped, as streaks.
    tm += hit ? pillarField(ro + rd * tm) : 0.0;
    vec3 q = ro + rd * tm;
    if (hit) {
        // The pillar hit: of the two the field looks at, the nearer.
        vec2 id = floor(q.xz / PILLAR_CELL);
        float side = q.x - id.x * PILLAR_CELL < 0.5 * PILLAR_CELL ? -1.0 : 1.0;
        vec2 other = id + vec2(side, 0.0);
        id = pillarColumn(q, other) < pillarColumn(q, id) ? other : id;
        vec2 shape = pillarShape(id);
        vec2 c = pillarCentre(id);
        vec3 n = normalize(vec3(q.x - c.x, 0.0, q.z - c.y));
        float onTop = smoothstep(shape.y - 0.05, shape.y, q.y);
        n = normalize(mix(n, vec3(0.0, 1.0, 0.0), onTop));
        // Sandstone: warm, banded, with the bands' lips catching the light from above.
        float lipFade = FOOTPRINT_BLUR(tm, 0.8, 1.0);
        // Towards a column's silhouette its texture crowds together as the face turns away:
        // there it settles to its mean, so the column's edges stay clean instead of streaked.
        float fluteFade = max(lipFade, FOOTPRINT_BLUR(tm, dot(n, -rd), 0.35 * PILLAR_MAX_RADIUS));
        float strata = 0.5 + 0.5 * sin(q.y * 6.0 + (noise2(vec2(q.y * 2.0, atan(n.z, n.x) * 3.0)) - 0.5) * 2.0 * (1.0 - fluteFade) + 1.0);
        n = normalize(n + vec3(0.0, 0.5 * (strata - 0.5) * (1.0 - onTop) * (1.0 - lipFade), 0.0));
        // Weathering has cut the column into rough vertical flutes and cracks.
        float around = atan(n.z, n.x) / TAU * 12.0;
        float flute = (noise2Loop(vec2(around, q.y * 0.25 + id.x * 3.1 + id.y * 1.7), vec2(12.0, 4096.0)) - 0.5) * (1.0 - fluteFade);
        n = normalize(n + vec3(-n.z, 0.0, n.x) * flute * 0.7 * (1.0 - onTop));
        vec3 rock = mix(mix(palette(0.8), paletteStop(0), 0.3), vec3(0.8, 0.55, 0.38), 0.5) * (0.4 + 0.35 * strata) * (0.8 + 0.4 * flute);
        // Trees on the top and clinging to the upper ledges.
        float trees = max(onTop, smoothstep(shape.y - 1.5, shape.y - 0.3, q.y) * step(0.55, noise2(q.xz * 3.0 + q.y)));
        vec3 green = mix(paletteStop(3), vec3(0.1, 0.3, 0.12), 0.5) * (0.5 + 0.5 * noise2(q.xz * 8.0));
        rock = mix(rock, green * (1.0 + 0.8 * audioTreble() * onTop), trees);
        float diffuse = max(dot(n, sun), 0.0);
        vec3 lit = rock * (0.18 + 1.1 * diffuse * mix(vec3(1.0, 0.85, 0.65), paletteStop(3), 0.3)) + sky * 0.08;
        colour = applyFog(lit, tm * 0.25, haze);
    }
    // The sea of mist below: seen where the ray comes down to it, thicker with depth.
    if (rd.y < 0.0) {
        float tMist = (mistTop - ro.y) / rd.y;
        vec3 at = ro + rd * tMist;
        vec2 mc = vec2(at.x * 0.15 + wrapPhase(t * 0.05, 64.0), mod(at.z, PILLAR_PERIOD) * 0.15);
        float billow = 0.65 * noise2Loop(mc, vec2(64.0, PILLAR_PERIOD * 0.15)) + 0.35 * noise2Loop(mc * 2.0, vec2(128.0, PILLAR_PERIOD * 0.3));
        vec3 mist = applyFog(mistColour * (0.6 + 0.5 * billow), tMist * 0.2, haze);
        // A pillar's foot sinks into the very mist that lies in front of it, so foot and mist
        // meet without a seam, whether or not the ray found the column before the mist.
        float sunk = hit && tMist > tm ? smoothstep(mistTop + 1.5, mistTop, q.y) : 1.0;
        colour = mix(colour, mist, sunk);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Parallax Express (333)
//
// The view from the window of an express train: catenary masts flick past in the foreground,
// hedges and trees slide by, rolling hills drift behind them and far mountains barely move under
// an evening sky, every layer at its own speed, seen through the carriage window's glass. Size scales
// the landscape's features. The kick flashes the masts' lamps, the swell lifts the hills, the
// beat clock surges the train, the treble glints on the overhead wires.

const float EXPRESS_PERIOD = 256.0;
const float EXPRESS_MAST = 1.28;  // the masts' spacing: a whole number of them per period

// A silhouette layer: a ridge line of noise along x (scale × EXPRESS_PERIOD must be whole, so
// the ridge repeats with the ride), its height given. Returns the ridge height at x.
float expressRidge(float x, float scale, float height, float seed) {
    float cells = EXPRESS_PERIOD * scale;
    return height * fbm2Loop(vec2(x * scale, seed), vec2(cells, 4096.0));
}

vec4 parallaxExpressFragment(vec2 fragCoord) {
    // The window stays upright whatever the look's roll (only a slight tilt of it shows): a
    // landscape rolled on its side would run up the picture.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    float t = phase();
    float size = mix(1.0, sizeScale(), 0.5);
    float ride = travel() * 3.0;
    float flare = kick();
    vec3 sun = normalize(vec3(0.6, 0.08, 1.0));
    // As the music drives on the line winds: the carriage leans into the curves and the low sun
    // swings along the window; a quiet passage runs straight.
    float drive = smoothstep(0.2, 0.75, audioMomentum());
    float curve = wrapPhase(beatClock() * 0.25, TAU);
    p = rot2(0.1 * drive * sin(curve)) * p;
    vec2 sunAt = vec2(0.35 - 0.6 * drive * sin(wrapPhase(beatClock() * 0.125, TAU)), 0.05);
    // The window looks sideways: the picture's x runs along the track.
    float y = p.y;
    vec3 colour = mix(palette(0.25) * 0.65 + 0.08, palette(0.8) * 0.25 + 0.03, smoothstep(-0.1, 0.5, y));
    colour += incandescent(paletteStop(2), 0.3) * 0.5 * glowFalloff(length(p - sunAt), 0.05);
    // The evening sky flushes with colour on the kick.
    colour += palette(0.15) * 0.18 * flare * smoothstep(-0.2, 0.4, y);
    // Layers from far to near; each moves at a speed falling with its distance.
    for (int i = 0; i < 4; ++i) {
        float fi = float(i);
        float depth = 8.0 / (fi + 1.0);  // mountains, hills, fields, hedges
        float speed = 1.0 / depth;
        float x = p.x * (1.0 + 0.25 * fi) / size + mod(ride * speed, EXPRESS_PERIOD);
        float base = -0.05 - 0.12 * fi;
        float height = (0.32 - 0.06 * fi) * (1.0 + (fi == 1.0 ? 0.3 * audioSwell() : 0.0));
        float scale = 0.625 + 0.5 * fi;
        float ridge = base + expressRidge(x, scale, height, fi * 7.0);
        float edge = max(fwidth(y), 1e-4);
        float inside = smoothstep(-edge, edge, ridge - y);
        // Nearer layers darker and more saturated; farther ones lost in the haze.
        float haze = 1.0 - fi / 3.0;
        vec3 land = mix(mix(paletteStop(3), palette(0.6 + 0.1 * fi), 0.5) * (0.2 + 0.12 * fi), palette(0.25) * 0.6 + 0.08, haze * 0.7);
        // Lit from the sun side: the ridge's slope facing it is brighter.
        float lean = expressRidge(x + 0.02, scale, height, fi * 7.0) + base - ridge;
        land *= 0.8 + 6.0 * clamp(lean, -0.05, 0.05);
        // Within each layer a nearer fold of the land rises in front of the ridge behind it,
        // in shadow below its own crest: the layer reads as rolling country, not one flat band.
        float fold = ridge - 0.05 - 0.04 * fi + 0.5 * height * (noise2Loop(vec2(x * scale * 2.0 + 11.0, fi * 7.0 + 3.0), vec2(EXPRESS_PERIOD * scale * 2.0, 4096.0)) - 0.5);
        float inFold = smoothstep(-edge, edge, fold - y);
        land *= 1.0 - 0.22 * inFold * (1.0 - smoothstep(fold - 0.12, fold, y) * 0.6);
        land *= 0.7 + 0.3 * smoothstep(ridge - 0.25, ridge, y);
        // The low sun behind the land rims each crest with light, the far crests most.
        vec3 rimLight = mix(incandescent(paletteStop(2), 0.3), palette(0.25), 0.3) * (0.25 + 0.25 * haze);
        land += rimLight * (exp(-max(ridge - y, 0.0) / 0.006) + 0.6 * inFold * exp(-max(fold - y, 0.0) / 0.005));
        colour = mix(colour, land, inside);
        // (only near the ridge line, where a tree can stand: the rest of the picture skips them)
        if (i == 2 && abs(y - ridge - 0.04) < 0.08) {
            // Trees on the fields' ridge: a trunk and a round, lumpy crown lit on its sunward side,
            // each its own size.
            float tx = x * 6.0;
            float tid = mod(floor(tx), EXPRESS_PERIOD * 6.0);
            float grows = step(0.5, hash11(tid));
            float big = 0.6 + 0.6 * hash11(tid * 1.3 + 2.0);
            float sx = (fract(tx) - 0.5) * size / (6.0 * 1.5);
            float baseY = ridge;
            vec2 fromCrown = vec2(sx, y - baseY - 0.045 * big);
            // Two overlapping rounds make the crown lumpy without an angle to look up.
            float crownD = min(length(fromCrown) - 0.03 * big, length(fromCrown - vec2(0.016, -0.01) * big * (hash11(tid + 5.0) - 0.5) * 2.0) - 0.024 * big);
            float trunk = step(abs(sx), 0.0035) * step(baseY - 0.01, y) * step(y, baseY + 0.045 * big);
            float treeCover = max(smoothstep(0.002, -0.002, crownD), trunk) * grows;
            // Shaded as a ball of leaves: bright towards the low sun, dark on its far side.
            vec2 onBall = clamp(fromCrown / (0.034 * big), -1.0, 1.0);
            vec3 ballNormal = vec3(onBall, sqrt(max(1.0 - dot(onBall, onBall), 0.0)));
            float sunward = 0.4 + 0.8 * max(dot(ballNormal, normalize(vec3(0.55, 0.5, 0.65))), 0.0);
            vec3 leaves = mix(land, mix(paletteStop(3), palette(0.6), 0.5) * 0.35, 0.5) * sunward;
            colour = mix(colour, trunk > 0.5 && crownD > 0.0 ? land * 0.45 : leaves, treeCover);
        }
    }
    // The catenary: masts racing past and the wires sagging between them.
    float mastX = p.x / size + mod(ride * 1.6, EXPRESS_PERIOD);
    float mastCell = fract(mastX / EXPRESS_MAST);
    float mast = smoothstep(0.025, 0.015, abs(mastCell - 0.5) * EXPRESS_MAST) * step(y, 0.42);
    float arm = smoothstep(0.015, 0.005, abs(y - 0.38)) * step(abs(mastCell - 0.5) * EXPRESS_MAST, 0.18);
    vec3 steel = vec3(0.06) + paletteStop(0) * 0.1;
    colour = mix(colour, steel, max(mast, arm));
    float sag = 0.36 - 0.05 * (1.0 - square(abs(mastCell - 0.5) * 2.0));
    float wire = smoothstep(0.004, 0.0015, abs(y - sag));
    colour = mix(colour, steel, wire * 0.8);
    colour += palette(0.9) * wire * audioTreble() * 0.5 * step(0.7, fract(mastX * 2.5 - wrapPhase(t * 2.0, 64.0)));
    float lamp = glowFalloff(length(vec2((mastCell - 0.5) * EXPRESS_MAST, y - 0.4)), 0.012) * (0.3 + 1.4 * flare);
    colour += palette(0.1) * lamp;
    // On the kick the pantograph arcs on the wire overhead: its light washes over the whole
    // landscape in the palette's colour, strongest near the track.
    vec3 arc = palette(0.9);
    colour = colour * (1.0 + 0.35 * flare) + arc * 0.14 * flare * (0.5 + 0.5 * smoothstep(0.45, -0.3, y));
    colour += incandescent(arc, 0.3) * wire * flare * 0.8;
    // The ballast bed rushing by at the bottom, a blur of streaks.
    float bed = smoothstep(-0.37, -0.39, y);
    float streak = noise2Loop(vec2(p.x * 2.0 / size + mod(ride * 3.0, EXPRESS_PERIOD), y * 60.0), vec2(EXPRESS_PERIOD, 4096.0));
    colour = mix(colour, vec3(0.05) + palette(0.55) * 0.1 * streak, bed);
    // A faint reflection of the compartment in the window glass.
    colour += palette(0.7) * 0.04 * (0.5 + 0.5 * sin(p.x * 3.0 + p.y * 2.0));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Delta Flyover (334)
//
// High over a river delta in the morning light: the river splits into braided channels that
// wind between sandbars and marsh, the water mirrors the sky and flashes in the sun, and the
// shadows of clouds drift over the land as the plane flies on. Size scales the channels. The
// kick lights the channels in a colour of the palette and flashes the sun's glitter along them,
// the swell raises the water over the bars, the beat clock surges the flight, the treble
// sparkles the glitter.

const float DELTA_PERIOD = 192.0;

float deltaScale() { return mix(1.0, sizeScale(), 0.6); }

// Wetness of the land at a point (x): 1 in the channels, falling to 0 on the bars; and how
// near the main arms it lies (y), where reeds and marsh grow.
vec2 deltaWater(vec2 w, float rows) {
    float s = deltaScale();
    vec2 c = vec2(w.x * 0.09 / s, w.y * rows / DELTA_PERIOD);
    float warp = noise2Loop(c + 3.0, vec2(4096.0, rows));
    // Two sets of channels: the main arms and the braids that split from them.
    float arms = abs(fbm2Loop(vec2(c.x + 0.6 * warp, c.y), vec2(4096.0, rows)) - 0.5);
    float braids = abs(noise2Loop(vec2(c.x * 3.0 + warp, c.y * 3.0), vec2(4096.0, rows * 3.0)) - 0.5);
    float level = 0.03 + 0.02 * audioSwell();
    float main = smoothstep(level + 0.02, level - 0.01, arms);
    float fine = smoothstep(level * 0.7 + 0.01, level * 0.7 - 0.01, braids) * smoothstep(0.35, 0.15, arms);
    return vec2(max(main, fine), smoothstep(0.16, 0.04, arms));
}

vec4 deltaFlyoverFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float rows = floor(DELTA_PERIOD * 0.09 / deltaScale());
    rows = max(rows, 4.0);
    float distance = mod(travel() * 4.0, DELTA_PERIOD);
    // Flying lower than a survey: the delta spreads to a hazy horizon across the top of the view.
    // The plane banks slowly as it follows the river.
    float bank = sin(wrapPhase(t * 0.08, TAU));
    vec3 ro = vec3(3.0 * bank, 10.0, 0.0);
    vec3 rd = lookAtRay(rot2(0.18 * bank) * p, ro, vec3(0.0, 0.0, 26.0), 1.0);
    vec3 sun = normalize(vec3(0.45, 0.3, 1.0));
    vec3 sky = openSky(rd, sun, 0.55, 0.9);
    vec3 colour = sky;
    float flare = kick();
    float tg = rd.y < -1e-3 ? -ro.y / rd.y : 1e3;
    tg = min(tg, 600.0);
    vec3 g = ro + rd * tg;
    vec2 w = vec2(g.x, mod(g.z + distance, DELTA_PERIOD));
    vec2 water2 = deltaWater(w, rows);
    float wet = water2.x;
    float blur = FOOTPRINT_BLUR(tg, rd.y, 0.3);
    // The land: pale sand with patches of marsh, rippled by the wind; shadows of clouds drift.
    float vegRows = floor(DELTA_PERIOD * 1.1);
    float veg = mix(noise2Loop(vec2(w.x * 1.1, w.y * vegRows / DELTA_PERIOD), vec2(4096.0, vegRows)), 0.5, blur * 0.5);
    float rippleRows = floor(DELTA_PERIOD * 3.0);
    float ripples = mix(noise2Loop(vec2(w.x * 3.0, w.y * rippleRows / DELTA_PERIOD), vec2(4096.0, rippleRows)), 0.5, blur);
    vec3 sand = mix(paletteStop(2), vec3(0.85, 0.75, 0.55), 0.6) * (0.42 + 0.1 * ripples);
    vec3 marsh = mix(paletteStop(3), vec3(0.2, 0.42, 0.15), 0.5) * (0.28 + 0.1 * ripples);
    vec3 land = mix(sand, marsh, clamp(water2.y * (0.6 + 0.6 * veg), 0.0, 1.0));
    float shadowRows = floor(DELTA_PERIOD * 0.04);
    float cloud = noise2Loop(vec2(w.x * 0.04 + wrapPhase(t * 0.02, 64.0), w.y * shadowRows / DELTA_PERIOD), vec2(64.0, shadowRows));
    float shade = 1.0 - 0.4 * smoothstep(0.5, 0.7, cloud);
    // The water: the sky's colour and the sun's glitter, deeper mid-channel.
    vec3 mirrored = openSky(reflect(rd, vec3(0.0, 1.0, 0.0)), sun, 0.55, 0.9);
    // Water reads darker than the bars: deep mid-channel, the sky's light only at a glance.
    float glance = pow(1.0 - clamp(-rd.y, 0.0, 1.0), 4.0);
    vec3 water = mix(palette(0.5) * 0.22, mirrored * 1.1 + 0.05, 0.3 + 0.5 * glance);
    vec2 sparkGrid = w * 10.0;
    vec2 sparkCell = floor(sparkGrid);
    float sparkSeed = hash12(vec2(sparkCell.x, mod(sparkCell.y, DELTA_PERIOD * 10.0)) + floor(wrapPhase(t * 5.0, 256.0)));
    float glitter = step(0.9, sparkSeed) * smoothstep(0.35, 0.0, length(fract(sparkGrid) - 0.5));
    glitter = mix(glitter, 0.03, blur);
    water += palette(0.1 + 0.3 * sparkSeed) * glitter * (0.3 + 0.8 * audioTreble() + 1.8 * flare);
    // On the kick every channel lights up in a colour of the palette, brightest mid-channel.
    water += paletteStop(4) * flare * 0.45 * wet;
    // The sun's broad sheen on the water towards the light.
    water += incandescent(paletteStop(2), 0.3) * 0.3 * pow(max(dot(reflect(rd, vec3(0.0, 1.0, 0.0)), sun), 0.0), 8.0);
    // Relief: the bars stand up out of the water, their slopes (from neighbouring pixels) lit
    // by the low morning sun, the side away from it in shadow.
    float relief = (1.0 - wet) * (0.6 + 0.4 * veg) + 0.15 * ripples;
    vec2 slope = slopeOf(relief * 0.6 * deltaScale(), w) * (1.0 - blur);
    float lit = clamp(0.7 + dot(slope, normalize(sun.xz)) * 3.0, 0.35, 1.4);
    land *= lit;
    vec3 ground = mix(land, water, wet) * shade;
    // The banks: a dark rim of wet sand along every channel.
    ground *= 1.0 - 0.35 * (wet * (1.0 - wet) * 4.0) * (1.0 - blur);
    if (rd.y < -1e-3) {
        colour = applyFog(ground, tg * 0.12, palette(0.55) * 0.6 + 0.07);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Aurora Overpass (335)
//
// A night flight low over a frozen lake ringed by snowy hills, under curtains of aurora that
// ripple across the sky: the curtains hang in folds, bright at their feet and fading upwards,
// and the ice mirrors them; stars shine through. Size scales the curtains' folds. The kick
// flares the curtains in colour, the swell lifts them, the beat clock sends ripples along them,
// the treble makes the stars twinkle.

const float AURORA_PERIOD = 240.0;

float auroraFold() { return mix(1.0, sizeScale(), 0.6); }

// The aurora seen along a direction: three ribbons of curtain hung across the sky, each folding
// back and forth along its length, bright at its lower hem and fading upwards in rays. The
// ribbons drift overhead with the flight (`drift`, an angle; every term turns a whole number
// of times with it, so it may wrap).
vec3 auroraCurtains(vec3 rd, float drift) {
    if (rd.y < 0.005) {
        return vec3(0.0);
    }
    float t = phase();
    float ripple = wrapPhase(t * 0.4 + beatClock() * 0.9, TAU);
    float fold = auroraFold();
    float azimuth = atan(rd.x, rd.z);
    float elevation = asin(clamp(rd.y, 0.0, 1.0));
    float lift = 1.0 + 0.4 * audioSwell();
    vec3 light = vec3(0.0);
    for (int i = 0; i < 3; ++i) {
        float fi = float(i);
        // The hem: a wavering line across the sky, each ribbon higher and farther.
        float along = azimuth * 2.0 / fold + fi * 1.7 + drift * (1.0 + fi);
        float hem = (0.08 + 0.1 * fi + 0.05 * sin(along + ripple + fi)) * lift;
        float above = elevation - hem;
        // The folds: bright where the curtain turns edge-on to the view.
        float pleat = along * 3.0 + 0.8 * sin(along * 2.0 - ripple);
        float edgeOn = pow(abs(sin(pleat)), 3.0);
        float rays = 0.6 + 0.4 * sin(pleat * 7.0 + fi) * sin(pleat * 4.0 + 1.0 + fi);
        float height = (0.25 + 0.1 * fi) * lift;
        float veil = smoothstep(-0.015, 0.01, above) * exp(-max(above, 0.0) / height);
        vec3 tint = mix(palette(0.3 + 0.15 * fi), palette(0.8 + 0.1 * fi), smoothstep(0.0, height * 1.5, above));
        light += tint * veil * (0.25 + 0.75 * edgeOn) * rays * (1.0 - 0.25 * fi);
    }
    return light * 0.45;
}

vec4 auroraOverpassFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float distance = mod(travel() * 3.0, AURORA_PERIOD);
    // As the music drives on the gaze sweeps across the lake and up into the curtains overhead,
    // and comes back down to the shore; a quiet passage keeps looking ahead.
    float drive = smoothstep(0.2, 0.75, audioMomentum());
    float gaze = wrapPhase(beatClock() * 0.22, TAU);
    vec3 ro = vec3(0.0, 1.2, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(5.0 * drive * sin(gaze), 2.6 + 3.5 * drive * (0.5 + 0.5 * sin(wrapPhase(beatClock() * 0.33, TAU))), 10.0), 1.0);
    float flare = kick();
    vec3 night = mix(palette(0.35) * 0.12 + 0.02, paletteStop(0) * 0.04 + 0.01, smoothstep(0.0, 0.6, rd.y));
    vec3 sky = night;
    // Stars on a grid of angles round the sky: a grid flattened onto a plane overhead stretches
    // towards the horizon, and drew the stars over the far hills as dashes.
    vec2 starGrid = vec2(atan(rd.x, rd.z), asin(clamp(rd.y, -1.0, 1.0))) * 70.0;
    sky += vec3(0.9) * starField(starGrid, 0.93, wrapPhase(t * 3.0, TAU) + audioTreble() * 6.0) * smoothstep(0.02, 0.2, rd.y) * (0.5 + 0.5 * audioTreble());
    float drift = distance * (TAU / AURORA_PERIOD);
    vec3 aurora = auroraCurtains(rd, drift) * (0.7 + 1.4 * flare);
    vec3 colour = sky + aurora;
    // Hills along the far shore: a snowy silhouette lit by the aurora.
    float azimuth = atan(rd.x, rd.z);
    float ridge = 0.03 + 0.05 * fbm2Loop(vec2(azimuth * 8.0, 0.5), vec2(8.0 * TAU, 4096.0));
    if (rd.y < ridge && rd.y > 0.0) {
        colour = mix(palette(0.35) * 0.25 + 0.05, palette(0.5) * 0.12, smoothstep(ridge, 0.0, rd.y));
        colour += aurora * 0.2;
    }
    // The frozen lake: the sky and the curtains mirrored, with cracks and drifts of snow.
    if (rd.y <= 0.0) {
        float tl = rd.y < -1e-4 ? -ro.y / rd.y : 1e4;
        vec3 at = ro + rd * tl;
        vec2 w = vec2(at.x, at.z + distance);
        vec3 mr = vec3(rd.x, -rd.y, rd.z);
        vec3 mirrored = mix(palette(0.35) * 0.12 + 0.02, paletteStop(0) * 0.04 + 0.01, smoothstep(0.0, 0.6, mr.y));
        mirrored += auroraCurtains(mr, drift) * (0.7 + 1.4 * flare);
        float blur = FOOTPRINT_BLUR(tl, rd.y, 0.5);
        float fissure = noise2Loop(w * 0.7, vec2(4096.0, AURORA_PERIOD * 0.7));
        float crack = mix(smoothstep(0.025, 0.0, abs(fissure - 0.5)), 0.05, blur);
        float snow = smoothstep(0.55, 0.8, noise2Loop(w * 0.3, vec2(4096.0, AURORA_PERIOD * 0.3)));
        vec3 ice = mirrored * (0.75 - 0.4 * crack) + palette(0.4) * 0.05;
        ice = mix(ice, vec3(0.35, 0.38, 0.45) * (0.3 + aurora * 0.5), snow * 0.7);
        colour = applyFog(ice, tl * 0.2, palette(0.35) * 0.15 + 0.03);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Cascade Climb (336)
//
// Flying up a gorge of waterfalls: the river comes down a staircase of worn rock in falls and
// pools, and the flight climbs it tier after tier, over each pool and up the face of the next
// fall. Each fall pours in ropes of white water over a ragged lip of leaning rock, bare ledges
// beside it, mist boiling at its foot; the gorge's walls of bedded rock bulge and recede on
// both sides, the sky above them. Size scales the tiers. The kick flares the falls in colour,
// the swell swells the mist, the beat clock speeds the water, the treble glints on the pools.

float cascadeTier() { return 4.0 * mix(1.0, sizeScale(), 0.5); }
float cascadeRise() { return 1.8 * mix(1.0, sizeScale(), 0.5); }
const float CASCADE_CYCLE = 64.0;  // tiers before the gorge repeats its variety
const float CASCADE_GORGE = 2.6;   // half width of the river
const float CASCADE_LEAN = 0.3;    // how far a fall's face leans back per unit of height

// How far a fall's face stands out from its straight line at x: a ragged lip, its own on every
// tier (id).
float cascadeRag(float x, float id) {
    return 0.3 * cheapSine(x * 1.9 + id * 2.3) + 0.12 * cheapSine(x * 4.7 + id * 5.1);
}

// How far the gorge's wall bulges into the river at height y and distance z (local to the
// current tier, whose id is tierNow): bedded rock, a new bulge every little way.
float cascadeWallBulge(float y, float z, float tierNow) {
    float w = z + tierNow * cascadeTier();
    float yy = y + tierNow * cascadeRise();
    return 0.35 * cheapSine(w * 0.8 + yy * 0.6) + 0.18 * cheapSine(w * 2.1 - yy * 1.3) + 0.08 * cheapSine(yy * 3.1 + w * 0.3);
}

vec4 cascadeClimbFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float L = cascadeTier();
    float S = cascadeRise();
    // Each tier looks like every other: the flight is placed within its current tier, and the
    // stair is drawn relative to it, so nothing grows with the climb.
    float climb = mod(travel() * 1.2, L * CASCADE_CYCLE);
    float tierNow = floor(climb / L);
    float f = fract(climb / L);
    // Over the pool, then up the face of the fall: a smooth climb on each tier.
    float camY = S * (smoothstep(0.55, 1.0, f) + 0.8);
    vec3 ro = vec3(0.5 * sin(wrapPhase(t * 0.2, TAU)), camY, f * L);
    vec3 rd = lookAtRay(p, ro, vec3(0.0, camY + 0.6, f * L + 5.0), 1.1);
    float flare = kick();
    vec3 sun = normalize(vec3(0.35, 0.8, 0.45));
    vec3 sky = openSky(rd, sun, 0.4, 0.8);
    vec3 colour = sky;
    vec3 haze = palette(0.4) * 0.45 + 0.1;
    float flow = wrapPhase(t * 1.5 + beatClock() * 2.0, 64.0);

    // The gorge walls: found on their mean line, then settled onto their bulges.
    float side = rd.x < 0.0 ? -1.0 : 1.0;
    float tw = 1e4;
    if (abs(rd.x) > 1e-4) {
        // The bulges keep the wall within 0.61 of its mean line: the ray walks across that
        // band in a few steps and settles between the two that straddle the rock. Settling
        // from the mean line alone breaks down where the ray grazes the wall, tearing its rim
        // against the sky into speckle.
        float tIn = max((side * (CASCADE_GORGE - 0.62) - ro.x) / rd.x, 0.0);
        float tOut = max((side * (CASCADE_GORGE + 0.62) - ro.x) / rd.x, tIn);
        float tPrev = tIn;
        vec3 w0 = ro + rd * tIn;
        float gapPrev = side * (ro.x + rd.x * tIn) - (CASCADE_GORGE - cascadeWallBulge(w0.y, w0.z, tierNow));
        tw = tOut;
        for (int i = 1; i <= 6; ++i) {
            float ti = mix(tIn, tOut, float(i) / 6.0);
            vec3 w = ro + rd * ti;
            float gap = side * w.x - (CASCADE_GORGE - cascadeWallBulge(w.y, w.z, tierNow));
            if (gap >= 0.0) {
                tw = mix(tPrev, ti, -gapPrev / max(gap - gapPrev, 1e-4));
                break;
            }
            tPrev = ti;
            gapPrev = gap;
        }
    }
    // The walls stand a few tiers' height above the river beside them; over their rims, sky.
    vec3 wallAt = ro + rd * tw;
    float wallTop = floor(max(wallAt.z, 0.0) / L) * S + 3.5 * S + 2.0 + 0.6 * cheapSine(wallAt.z * 1.3 + tierNow);
    tw = wallAt.y < wallTop ? tw : 1e4;
    // The stair: for each tier ahead, its pool and then the face of its fall.
    float nearest = tw;
    int kind = 0;  // 0 wall, 1 pool, 2 fall
    float hitTier = 0.0;
    float along = rd.z - CASCADE_LEAN * rd.y;
    for (int k = 0; k < 8; ++k) {
        float fk = float(k);
        float id = mod(tierNow + fk, CASCADE_CYCLE);
        float z1 = fk * L + L;
        float y0 = fk * S;
        // The pool: y = y0, from the top of the last face to the foot of this one.
        if (rd.y < -1e-4) {
            float tp = (y0 - ro.y) / rd.y;
            vec3 at = ro + rd * tp;
            float from = fk * L + cascadeRag(at.x, id - 1.0) + CASCADE_LEAN * S;
            float to = z1 + cascadeRag(at.x, id);
            if (tp > 0.0 && tp < nearest && at.z >= from && at.z < to) {
                nearest = tp;
                kind = 1;
                hitTier = fk;
            }
        }
        // The face: z = z1 + rag(x) + lean·(y − y0) for y in [y0, y0 + S], found on its
        // straight line and settled onto its ragged one.
        if (along > 1e-4) {
            float base = z1 - ro.z + CASCADE_LEAN * (ro.y - y0);
            float tf = base / along;
            for (int i = 0; i < 2; ++i) {
                tf = (base + cascadeRag(ro.x + rd.x * tf, id)) / along;
            }
            float yf = ro.y + rd.y * tf;
            if (tf > 0.0 && tf < nearest && yf >= y0 && yf < y0 + S) {
                nearest = tf;
                kind = 2;
                hitTier = fk;
            }
        }
    }
    if (nearest < 1e3) {
        vec3 at = ro + rd * nearest;
        float id = mod(tierNow + hitTier, CASCADE_CYCLE);
        float blur = FOOTPRINT_BLUR(nearest, 0.5, 0.2);
        vec3 n;
        if (kind == 0) {
            float e = 0.05;
            float b0 = cascadeWallBulge(at.y, at.z, tierNow);
            // Far off, the bulges' shading fades, so it does not fray into noise.
            vec2 bulge = vec2(cascadeWallBulge(at.y + e, at.z, tierNow) - b0, cascadeWallBulge(at.y, at.z + e, tierNow) - b0) / e;
            n = normalize(vec3(-side, bulge * (1.0 - blur)));
        } else if (kind == 1) {
            n = vec3(0.0, 1.0, 0.0);
        } else {
            float e = 0.05;
            float slope = (cascadeRag(at.x + e, id) - cascadeRag(at.x - e, id)) / (2.0 * e);
            n = normalize(vec3(slope, CASCADE_LEAN, -1.0));
        }
        float diffuse = max(dot(n, sun), 0.0);
        // Each fall pours over only part of its lip, where the tier lets it; rock either side.
        float spill = CASCADE_GORGE * (0.3 + 0.3 * hash11(id + 1.0));
        float spillAt = (hash11(id + 7.0) - 0.5) * (CASCADE_GORGE - spill);
        float inSpill = smoothstep(0.15, -0.15, abs(at.x - spillAt) - spill);
        // Rock: bedded layers with a grain, moss on what faces up, darker where it is wet.
        vec2 rw = kind == 0 ? vec2(at.z + tierNow * L, at.y + tierNow * S) : vec2(at.x * 1.3, at.y + tierNow * S);
        float grain = mix(noise2(vec2(mod(rw.x, L * CASCADE_CYCLE) * 1.1, rw.y * 2.2)) * 0.65 + noise2(vec2(rw.x * 3.3, rw.y * 6.6)) * 0.35, 0.5, blur);
        float seam = smoothstep(0.38, 0.47, abs(fract(rw.y / (0.3 * S) + 0.15 * grain) - 0.5)) * (1.0 - blur);
        vec3 stone = mix(vec3(0.42, 0.38, 0.34), palette(0.7), 0.3) * (0.55 + 0.45 * grain) * (1.0 - 0.45 * seam);
        vec3 moss = mix(paletteStop(3), vec3(0.25, 0.45, 0.2), 0.55) * (0.5 + 0.5 * grain);
        // Moss on the ledges and on what faces up; dark wet streaks run down the walls.
        stone = mix(stone, moss, smoothstep(0.5, 0.75, grain) * smoothstep(0.3, 0.6, n.y) * 0.8);
        float streak = kind == 0 ? noise2(vec2(rw.x * 5.0, rw.y * 0.3)) : 0.5;
        stone *= 0.75 + 0.5 * mix(streak, 0.5, blur);
        vec3 rock = stone * (0.3 + 0.85 * diffuse) + sky * 0.06;
        vec3 surface = rock;
        if (kind == 1) {
            // A pool: green-blue water mirroring the walls low down and the strip of sky above
            // them, ripples and foam spreading from the fall that feeds it.
            float toFall = hitTier * L + L + cascadeRag(at.x, id) - at.z;
            float ripple = sin(toFall * 6.0 + flow * (TAU / 8.0)) * exp(-toFall * 0.35);
            vec3 mirrorDir = reflect(rd, normalize(vec3(0.0, 1.0, 0.06 * ripple)));
            float fresnel = 0.2 + 0.7 * pow(1.0 - clamp(-rd.y, 0.0, 1.0), 5.0);
            vec3 mirrored = mix(mix(vec3(0.3, 0.28, 0.26), palette(0.7), 0.3) * 0.3, openSky(mirrorDir, sun, 0.4, 0.8), smoothstep(0.2, 0.45, mirrorDir.y + 0.1 * ripple));
            surface = mix(palette(0.45) * 0.14, mirrored, fresnel);
            float foam = smoothstep(1.5, 0.0, toFall) * (0.5 + 0.5 * noise2Loop(vec2(at.x * 4.0, toFall * 3.0 - flow * 3.0), vec2(4096.0, 192.0)));
            surface = mix(surface, vec3(0.78, 0.83, 0.88) * 0.85, foam * 0.8 * (1.0 - 0.5 * blur));
            float glint = step(0.97, hash12(floor(at.xz * 12.0) + floor(wrapPhase(t * 8.0, 256.0))));
            glint *= smoothstep(0.3, 0.05, length(fract(at.xz * 12.0) - 0.5));
            surface += vec3(0.6) * glint * audioTreble() * (1.0 - blur);
        } else if (kind == 2 && inSpill > 0.01) {
            // A fall: ropes of white water streaming down over the leaning rock, the lip glassy
            // and bright, flaring on the kick.
            float fallY = at.y - hitTier * S;
            float ropeAt = at.x * 7.0;
            float streak = noise2Loop(vec2(ropeAt, fallY * 0.7 + flow * 2.5), vec2(4096.0, 160.0));
            float fine = noise2Loop(vec2(ropeAt * 3.0 + 5.0, fallY * 1.6 + flow * 5.0), vec2(4096.0, 320.0));
            streak = mix(0.6 * streak + 0.4 * fine, 0.5, blur);
            float rope = smoothstep(0.35, 0.7, streak);
            vec3 fall = mix(palette(0.4) * 0.3 + 0.06, vec3(0.88, 0.92, 0.96), 0.25 + 0.7 * rope) * (0.75 + 0.35 * diffuse);
            fall += vec3(0.22) * smoothstep(S - 0.3, S, fallY);
            // The kick tints the falling water rather than whitening it further.
            fall = mix(fall, palette(0.6 + 0.2 * streak) * 1.2, flare * 0.4);
            surface = mix(rock, fall, inSpill);
        }
        colour = applyFog(surface, nearest * 0.25, haze);
    }
    // Mist boiling up at the foot of the next falls.
    vec3 mistColour = mix(vec3(0.8), palette(0.5), 0.3) * (0.22 + 0.35 * audioSwell());
    for (int k = 0; k < 2; ++k) {
        float fk = float(k);
        vec3 foot = vec3(0.0, fk * S + 0.4, (fk + 1.0) * L - 0.3);
        vec3 oc = foot - ro;
        float ahead = max(dot(oc, rd), 0.0);
        vec3 across = oc - rd * ahead;
        float miss2 = dot(across, across);
        float boil = 0.8 + 0.2 * cheapSine(sqrt(miss2) * 5.0 - flow * 3.0);
        colour += mistColour * exp(-miss2 * 0.5) * boil * step(ahead, nearest + 1.0);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Night Orbit (337)
//
// Orbiting a planet on its night side: the globe fills much of the view, its continents picked
// out by the lights of cities strung along coasts and rivers, a thin crescent of dawn on its
// limb and a glowing rim of atmosphere; the globe turns beneath as the orbit sweeps round, a
// small moon passes behind it and the stars wheel. Size scales the planet. The kick flashes
// storms of lightning in the clouds, the swell brightens the airglow, the beat clock turns the
// globe faster, the treble makes the cities twinkle.

float orbitRadius() { return 0.62 * mix(1.0, sizeScale(), 0.35); }

// Land on the unit sphere: a few octaves of 3D noise, positive on the continents.
float orbitLand(vec3 n) { return fbm3(n * 2.3 + 4.0) - 0.47; }

vec4 nightOrbitFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    // As the music drives on the orbit swoops: the globe swells nearer and swings across the view,
    // and draws back again; a quiet passage holds a steady orbit.
    float drive = smoothstep(0.2, 0.75, audioMomentum());
    float swoop = wrapPhase(beatClock() * 0.25, TAU);
    float R = orbitRadius() * (1.0 + 0.3 * drive * (0.5 + 0.5 * sin(swoop)));
    // The planet sits a little below and right of centre, so a dawn horizon arcs across the view.
    vec2 centre = vec2(0.12 - 0.25 * drive * sin(wrapPhase(beatClock() * 0.125, TAU)), -0.18 - 0.08 * drive * (0.5 + 0.5 * sin(swoop)));
    vec2 q = p - centre;
    float r = length(q);
    float spin = wrapPhase(travel() * 0.05, TAU);
    vec3 sunDir = normalize(vec3(-0.9, 0.35, -0.35));
    float flare = kick();
    // Stars wheeling slowly with the orbit, a band of the galaxy.
    vec2 sp = rot2(wrapPhase(t * 0.01, TAU)) * p;
    vec3 colour = paletteStop(0) * 0.03 + 0.01;
    colour += palette(0.7) * 0.06 * exp(-square(sp.y * 2.0 + 0.3 * sp.x) * 8.0);
    colour += vec3(0.85) * starField(sp * 90.0, 0.85, wrapPhase(t * 2.0, TAU));
    // A small moon beyond the planet, on its own orbit.
    float moonA = wrapPhase(t * 0.05 + 1.0, TAU);
    vec2 moonAt = centre + vec2(cos(moonA) * R * 1.9, sin(moonA) * R * 0.5 + 0.25);
    float moonR = 0.05 * R / 0.62;
    float md = length(p - moonAt);
    if (md < moonR && (r > R || sin(moonA) > 0.0)) {
        vec3 mn = vec3((p - moonAt) / moonR, sqrt(max(1.0 - md * md / (moonR * moonR), 0.0)));
        colour = vec3(0.6, 0.6, 0.65) * max(dot(mn, sunDir), 0.0) * (0.7 + 0.3 * noise2(mn.xy * 6.0)) + 0.02;
    }
    // The atmosphere's rim: a thin glowing halo just outside the limb, brighter towards dawn.
    float rim = exp(-max(r - R, 0.0) / (0.015 * R / 0.62)) * step(R * 0.98, r);
    float dawnSide = max(dot(normalize(vec3(q, 0.0)), sunDir), 0.0);
    colour += mix(palette(0.4), incandescent(paletteStop(2), 0.3), dawnSide) * rim * (0.35 + 0.6 * dawnSide + 0.3 * audioSwell() + 0.5 * flare);
    // On the kick the atmosphere lights up far out round the globe, in the palette's colour.
    colour += palette(0.45 + 0.1 * sin(t * 0.3)) * 0.3 * flare * exp(-max(r - R, 0.0) / (0.12 * R / 0.62)) * step(R, r);
    if (r < R) {
        vec3 n = vec3(q / R, sqrt(max(1.0 - r * r / (R * R), 0.0)));
        // The globe turns about a tilted axis.
        vec3 g = n;
        g.yz = rot2(0.4) * g.yz;
        g.xz = rot2(spin + wrapPhase(beatClock() * 0.02, TAU)) * g.xz;
        float land = orbitLand(g);
        float isLand = smoothstep(0.0, 0.02, land);
        float day = dot(n, sunDir);
        float dawn = smoothstep(-0.05, 0.25, day);
        // Dayside: ocean and land in the palette; the night side only its lights.
        vec3 ocean = mix(paletteStop(0), palette(0.45), 0.4) * 0.25;
        vec3 ground = mix(paletteStop(3), palette(0.2), 0.4) * 0.35;
        vec3 surface = mix(ocean, ground, isLand) * dawn;
        surface += incandescent(paletteStop(2), 0.2) * smoothstep(-0.05, 0.05, day) * smoothstep(0.25, 0.0, day) * 0.25;
        // City lights: clusters where the land is populous, strung along the coasts. Each city
        // sits anywhere in its patch of ground and is as bright as it is large; a finer scatter
        // of towns fills in between, so no grid shows.
        float coast = smoothstep(0.12, 0.0, abs(land)) + 0.5 * smoothstep(0.05, 0.2, land) * smoothstep(0.5, 0.6, fbm3(g * 7.0));
        vec2 cityGrid = vec2(atan(g.z, g.x) * 40.0, g.y * 60.0);
        vec3 cityColour = vec3(0.0);
        for (int layer = 0; layer < 2; ++layer) {
            float fine = float(layer);
            vec2 at = cityGrid * (1.0 + 1.3 * fine) + fine * vec2(0.37, 0.61);
            float pixel = max(fwidth(at.x), 1e-3);
            vec2 cell = floor(at);
            vec2 wrapped = vec2(mod(cell.x, floor(40.0 * TAU * (1.0 + 1.3 * fine))), cell.y);
            float seed = hash12(wrapped + fine * 17.0);
            vec2 spot = fract(at) - 0.5 - 0.7 * (hash22(mod(wrapped, 256.0) + fine * 5.0) - 0.5);
            float size = mix(0.6, 1.6, fract(seed * 7.3)) * (1.0 - 0.5 * fine);
            float lit = step(0.55 + 0.1 * fine, seed) * exp(-dot(spot, spot) / max(pixel * pixel * 0.6, 0.02 * size * size));
            float twinkle = 0.8 + 0.2 * sin(wrapPhase(t * 5.0, TAU) + seed * 50.0) * (0.5 + audioTreble());
            cityColour += mix(vec3(1.0, 0.75, 0.45), palette(seed * 2.0), 0.35) * lit * twinkle * size * (1.0 - 0.4 * fine);
        }
        surface += cityColour * coast * isLand * (1.0 - dawn) * 1.1;
        cityColour = vec3(1.0, 0.75, 0.45);
        // A soft glow over each populous coast.
        surface += cityColour * 0.08 * coast * isLand * (1.0 - dawn);
        // Clouds, faint on the night side; storms flash with lightning on the kick.
        vec3 drifted = g;
        drifted.xz = rot2(wrapPhase(t * 0.004, TAU)) * drifted.xz;  // the clouds turn a little faster than the ground
        float cloud = smoothstep(0.5, 0.7, fbm3(drifted * 4.0));
        surface = mix(surface, vec3(0.6) * dawn + palette(0.4) * 0.04, cloud * 0.6);
        float storm = smoothstep(0.68, 0.8, noise3(g * 9.0 + floor(wrapPhase(beatClock() * 2.0, 64.0)) * 1.7));
        surface += palette(0.6) * cloud * storm * flare * 0.9;
        // The kick runs through the night side as a wave of colour in its airglow and cities.
        surface += (palette(0.45 + 0.1 * sin(t * 0.3)) * 0.16 + cityColour * coast * isLand * 0.1) * flare * (1.0 - 0.7 * dawn);
        // The limb darkens and takes the atmosphere's colour.
        float limb = pow(1.0 - n.z, 3.0);
        surface = mix(surface, palette(0.4) * 0.3 * (0.3 + dawnSide), limb * 0.6);
        colour = surface + palette(0.4) * 0.03;
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Comet Chase (338)
//
// Flying high over a planet's night side beside a comet: the planet's curved limb spans the
// lower frame, its atmosphere a thin glowing rim and its clouds lit only where the dawn creeps
// round; above it the comet's rocky nucleus tumbles inside a glowing coma, and its straight ion
// tail and broad curving dust tail stream away across the whole sky, while grains of dust rush
// by. Size scales the comet. The kick flares the coma and the tails in colour, the swell
// lengthens the tails, the beat clock surges the chase, the treble lights the passing grains.

float cometScale() { return mix(1.0, sizeScale(), 0.4); }

vec4 cometChaseFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float s = cometScale();
    float flare = kick();
    // The comet ahead, drifting within the view as the chase closes and falls back.
    // As the music drives on the chase closes right in on the comet and swings round it, then
    // falls back; a quiet passage keeps its distance.
    float drift = wrapPhase(t * 0.11, TAU);
    float drive = smoothstep(0.2, 0.75, audioMomentum());
    float close = wrapPhase(beatClock() * 0.25, TAU);
    vec3 nucleus = vec3(0.3 * sin(drift) + 0.55 - 0.45 * drive * sin(close), 0.12 * sin(drift * 2.0) + 0.3 - 0.1 * drive * cos(close),
                        3.2 + 0.4 * cos(drift) - 1.3 * drive * (0.5 + 0.5 * sin(close)));
    vec3 ro = vec3(0.0);
    vec3 rd = normalize(vec3(p, 1.3));
    // The tails point away from the sun, which lies off to the right beyond the planet's limb:
    // they stream across the sky to the left.
    vec3 away = normalize(vec3(-1.0, 0.14, 0.2));
    float reach = (5.0 + 2.0 * audioSwell()) * s;
    // Deep space: a faint nebula in the palette behind the stars.
    vec2 np = p * 1.5 + vec2(wrapPhase(travel() * 0.003, 64.0), 0.0);
    float nebula = fbm2Loop(np + 3.0, vec2(64.0, 4096.0));
    vec3 colour = paletteStop(0) * 0.05 + 0.02 + palette(0.6 + 0.5 * nebula) * 0.14 * smoothstep(0.35, 0.8, nebula);
    colour += vec3(0.85) * starField(p * 80.0, 0.9, wrapPhase(t, TAU));
    // The planet below: a great sphere whose limb arcs across the lower frame, dark but for the
    // dawn creeping round its edge towards the sun, its clouds drifting under the flight.
    vec3 sunDir = -away;
    vec3 planetCentre = vec3(0.0, -9.2, 7.0);
    float planetRadius = 8.6;
    vec3 po = ro - planetCentre;
    float pb = dot(po, rd);
    float pc = dot(po, po) - planetRadius * planetRadius;
    float pdisc = pb * pb - pc;
    // How near the ray passes to the limb, for the atmosphere's glow.
    float limb = sqrt(max(dot(po, po) - pb * pb, 0.0)) - planetRadius;
    if (pdisc > 0.0) {
        vec3 at = po + rd * (-pb - sqrt(pdisc));
        vec3 n = at / planetRadius;
        float dawn = smoothstep(-0.25, 0.35, dot(n, sunDir));
        // The clouds lie on the cap of the planet the flight passes over, drifting beneath it.
        vec2 lonLat = at.xz * 0.5 + vec2(0.0, wrapPhase(travel() * 0.05, 4096.0));
        float clouds = noise2(lonLat * vec2(2.0, 3.0)) * 0.6 + noise2(lonLat * vec2(5.0, 8.0) + 3.0) * 0.4;
        vec3 ground = mix(paletteStop(0) * 0.12, palette(0.35) * 0.3, smoothstep(0.45, 0.7, clouds));
        colour = ground * (0.12 + 1.2 * dawn) + mix(paletteStop(1), paletteStop(3), 0.5) * 0.05;
        // City lights on the night side, where the clouds part.
        // Each town is a round point of light, not a square block.
        float city = step(0.92, hash12(floor(lonLat * 40.0))) * smoothstep(0.45, 0.2, length(fract(lonLat * 40.0) - 0.5)) * smoothstep(0.5, 0.3, clouds) * (1.0 - dawn);
        colour += incandescent(paletteStop(2), 0.4) * city * 0.5 * (1.0 - FOOTPRINT_BLUR(length(at - po), 0.3, 0.05));
    }
    // The atmosphere: a thin bright rim, brightest towards the dawn, flaring on the kick.
    float rim = exp(-abs(limb) * 28.0) + 0.35 * exp(-max(limb, 0.0) * 6.0);
    float towardSun = 0.35 + 0.65 * smoothstep(-0.4, 0.8, dot(rd, sunDir));
    colour += mix(paletteStop(3), paletteStop(4), 0.4) * rim * towardSun * (0.7 + 0.5 * flare);
    // Dust grains rushing past: layers of specks in depth, moving towards the camera.
    float rush = wrapPhase(travel() * 0.5, 64.0);
    for (int i = 0; i < 3; ++i) {
        float depth = fract(float(i) / 3.0 - rush / 8.0);
        float z = 0.5 + depth * 7.0;
        vec2 grid = p * z * 6.0 + float(i) * 7.3;
        vec2 cell = floor(grid);
        float seed = hash12(cell + float(i) * 13.0 + mod(floor(rush / 8.0 * 3.0 - float(i) / 3.0), 24.0) * 3.1);
        vec2 spot = fract(grid) - 0.5 - 0.3 * (hash22(cell) - 0.5);
        float grain = smoothstep(0.05 * z, 0.0, length(spot)) * step(0.93, seed);
        float fade = smoothstep(0.0, 0.2, depth) * smoothstep(1.0, 0.8, depth);
        colour += palette(seed * 2.0) * grain * fade * (0.25 + 0.9 * audioTreble());
    }
    // The dust tail: a broad fan curving away, built of a few segments with growing width.
    vec3 a = nucleus;
    for (int k = 0; k < 4; ++k) {
        float fk = float(k);
        vec3 bend = normalize(away + vec3(0.15 * fk, 0.05 * fk, 0.0));
        vec3 b = a + bend * reach * 0.3;
        vec3 seg = rayToSegment(ro, rd, a, b);
        float along = (fk + seg.y) / 4.0;
        float width = (0.1 + 0.7 * along) * s;
        float dust = exp(-seg.x * seg.x / (width * width)) * (1.0 - 0.8 * along) * 0.55;
        colour += mix(incandescent(paletteStop(2), 0.3), palette(0.2 + 0.3 * along), along) * dust * (0.6 + 0.9 * flare);
        a = b;
    }
    // The ion tail: straight and narrow, streaked, in the palette's cooler end.
    vec3 ion = rayToSegment(ro, rd, nucleus, nucleus + normalize(away + vec3(-0.1, 0.0, 0.0)) * reach * 1.4);
    float streaks = 0.6 + 0.4 * sin(ion.y * 40.0 - wrapPhase(t * 6.0 + beatClock() * 6.0, TAU));
    float ionWidth = (0.03 + 0.15 * ion.y) * s;
    colour += palette(0.6) * exp(-ion.x * ion.x / (ionWidth * ionWidth)) * (1.0 - ion.y) * streaks * (0.5 + 1.0 * flare);
    // The coma: a soft glow round the nucleus.
    vec3 toN = nucleus - ro;
    float along = dot(toN, rd);
    float miss = length(toN - rd * along);
    colour += mix(palette(0.5), incandescent(paletteStop(2), 0.3), 0.5) * (glowFalloff(miss, 0.12 * s) * 0.7 + glowFalloff(miss, 0.5 * s) * 0.25) * (0.6 + 0.9 * flare);
    // The nucleus: a lumpy rock, lit by the sun, tumbling.
    float nr = 0.12 * s;
    vec3 oc = ro - nucleus;
    float b = dot(oc, rd);
    float disc = b * b - (dot(oc, oc) - nr * nr * 1.3);
    if (disc > 0.0) {
        float tn = -b - sqrt(disc);
        float ta = wrapPhase(t * 0.3, TAU);
        bool hit = false;
        for (int i = 0; i < 24; ++i) {
            vec3 q = ro + rd * tn - nucleus;
            q.xz = rot2(ta) * q.xz;
            float d = length(q) - nr * (1.0 + 0.2 * (noise3(q / nr * 2.0) - 0.5));
            if (d < 0.0005) {
                hit = true;
                break;
            }
            tn += d * 0.8;
        }
        if (hit) {
            vec3 q = ro + rd * tn - nucleus;
            vec3 n = normalize(q);
            float light = max(dot(n, sunDir), 0.0);
            float pits = noise3(q / nr * 5.0);
            colour = vec3(0.35, 0.33, 0.3) * (0.15 + 0.9 * light) * (0.6 + 0.4 * pits) + palette(0.5) * 0.08;
            colour += incandescent(paletteStop(2), 0.4) * pow(1.0 - clamp(dot(-rd, n), 0.0, 1.0), 3.0) * 0.4;
        }
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Cloud Sea (339)
//
// Flying over a sea of heaped cumulus in the late sun: each cloud is a pile of rounded puffs
// with a bright sunlit crown and soft blue-grey shade in its creases, on its far side and low
// down; towers stand up out of the deck here and there, and through the gaps the dark ocean
// shows far below. The clouds are a volume the ray walks through, so their edges are soft, thin
// wisps glow against the sun and near clouds slide past the far ones; as the music drives on,
// the plane dives into the tops and banks between the towers. Size scales the clouds. The kick
// floods the sunlit crowns and the sky with the palette's colour, the swell heaps the clouds
// higher, the beat clock surges the flight, the treble lights a shimmer of ice crystals.

const float CLOUD_PERIOD = 128.0;
// Past this distance the haze has swallowed the clouds: a ray gathers nothing more there.
const float CLOUD_FAR = 60.0;
// The ocean under the cloud deck, in units of the clouds' scale below their base.
const float CLOUD_OCEAN = 5.0;

float cloudSeaScale() { return mix(1.0, sizeScale(), 0.6); }

// Value noise whose lattice repeats after `period` cells (whole numbers), with its slope (yz,
// per cell). Its four corners are hashed together, from one number each: the march looks it up
// twice a step, where the kit's hash per corner would cost three times as much.
vec3 cloudSeaNoise(vec2 p, vec2 period) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    vec2 du = 6.0 * f * (1.0 - f);
    vec2 a = mod(i, period);
    vec2 b = a + 1.0;
    b -= period * step(period, b);
    vec4 h = vec4(a.x, b.x, a.x, b.x) + vec4(a.y, a.y, b.y, b.y) * 157.0;
    h = fract(h * 0.1031);
    h *= h + 33.33;
    h = fract(h * (h + h));
    float twist = h.x - h.y - h.z + h.w;
    return vec3(mix(mix(h.x, h.y, u.x), mix(h.z, h.w, u.x), u.y), du.x * (h.y - h.x + twist * u.y), du.y * (h.z - h.x + twist * u.x));
}

// The cloud tops over (x, z) (the deck's base at 0; below it no cloud) and their slope (yz, per
// unit of xz): heaps where a coarse noise gathers, towers where it peaks, puffed with a finer
// octave rounded on top and creased between (|2n - 1|, the crease softened), weighed by `puffs`
// (0 where they would crowd a pixel or a step: they settle to their mean). The deck repeats
// after `rows` cells along the flight.
vec3 cloudSeaTop(vec2 xz, float rows, float puffs) {
    float s = cloudSeaScale();
    float k = rows / CLOUD_PERIOD;
    vec2 c = xz * k;
    vec3 heap = cloudSeaNoise(c, vec2(256.0, rows));
    vec3 puff = cloudSeaNoise(c * 3.0 + vec2(1.7, 8.3), vec2(256.0, 3.0 * rows));
    // Heaps: domes, steep at their feet and rounded on top (the root of the noise above its
    // threshold); towers where the noise peaks.
    float hx = clamp((heap.x + 0.08 * audioSwell() - 0.38) / 0.5, 0.0, 1.0);
    float cover = 1.0 - (1.0 - hx) * (1.0 - hx);
    vec2 dCover = 4.0 * (1.0 - hx) * step(0.0, hx) * step(hx, 0.999) * heap.yz;
    float fold = 2.0 * puff.x - 1.0;
    float soft = sqrt(fold * fold + 0.03);
    float bump = puffs * (soft - 0.5);
    float h = 2.4 * cover + 2.6 * cover * cover * cover + 1.1 * bump * (0.3 + cover) - 0.5;
    // The slope lights the clouds: that of the heaps alone, so the light over them is smooth.
    vec2 dh = (2.4 + 7.8 * cover * cover) * dCover;
    return s * vec3(h, dh * k);
}

vec4 cloudSeaFragment(vec2 fragCoord) {
    // The plane banks on its own; the look's roll only tilts the view a little more, so the
    // cloud sea never stands on its side.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    float t = phase();
    float s = cloudSeaScale();
    float rows = max(floor(CLOUD_PERIOD / (4.0 * s)), 4.0);
    float k = rows / CLOUD_PERIOD;
    float distance = mod(travel() * 3.0, CLOUD_PERIOD);
    // As the music drives on the plane dives into the tops and climbs away, weaving between the
    // towers and banking into its turns; a quiet passage cruises level above the deck.
    float drive = smoothstep(0.2, 0.75, audioMomentum());
    float swoop = sin(wrapPhase(beatClock() * 0.3, TAU));
    float weave = sin(wrapPhase(beatClock() * 0.17, TAU));
    float cruise = sin(wrapPhase(t * 0.11, TAU));
    vec3 ro = vec3((1.5 * cruise + 4.0 * drive * weave) * s, (5.6 - 1.6 * drive * max(swoop, 0.0)) * s, 0.0);
    vec3 rd = lookAtRay(p, ro, ro + vec3((0.6 * cruise + 1.5 * drive * weave) * s, (-1.8 + 0.7 * drive * swoop) * s, 10.0 * s), 1.05);
    rd.xy = rot2(0.06 * cruise + 0.35 * drive * weave) * rd.xy;

    // Light: a low sun ahead and to the right, warmed by the palette's brightest colour; the
    // kick pours the palette's colour into sunlight and sky.
    float flare = kick();
    vec3 sun = normalize(vec3(-0.75, 0.55, 0.35));
    vec3 warm = max(max(paletteStop(2), paletteStop(3)), paletteStop(1));
    vec3 sunLight = mix(vec3(1.0, 0.92, 0.8), warm, 0.3) * 0.68;
    // The kick's colour: the palette's brightest colours in turn, opened up towards white.
    // The kick's colour: a bright colour of the palette, saturated, tinting rather than
    // whitening the already white clouds.
    vec3 flash = palette(0.55 + 0.25 * sineTurns(t * 0.013));
    flash = flash / max(max(flash.r, flash.g), max(flash.b, 0.2));
    sunLight = mix(sunLight, flash * 0.95, 0.75 * flare);
    vec3 zenith = palette(0.1) * 0.45 + vec3(0.02, 0.04, 0.1);
    vec3 horizon = mix(palette(0.45), vec3(0.8, 0.82, 0.9), 0.3) * 0.5;
    // The kick tints the whole sky alike, its haze over the distance too, so no seam opens
    // where the clouds fade into it.
    zenith = mix(zenith, flash * 0.35, 0.3 * flare);
    horizon = mix(horizon, flash * 0.6, 0.3 * flare);
    vec3 skyLight = mix(zenith, horizon, 0.4) * 0.6 + 0.03;

    // The sky, and the haze it sheds over the distance.
    float toward = max(dot(rd, sun), 0.0);
    float toward4 = toward * toward * toward * toward;
    vec3 sky = mix(horizon, zenith, smoothstep(-0.02, 0.6, rd.y));
    float toward16 = toward4 * toward4;
    toward16 *= toward16;
    float toward128 = toward16 * toward16;
    toward128 *= toward128;
    toward128 *= toward128;
    sky += sunLight * (0.25 * toward4 * toward * toward + 0.5 * toward128);
    vec3 haze = mix(horizon, sunLight * 0.8, 0.35 * toward4);
    // Under the deck the ocean lies in the clouds' shadows.
    vec3 behind = sky;
    if (rd.y < 0.0) {
        float tOcean = (ro.y + CLOUD_OCEAN * s) / -rd.y;
        vec3 o = ro + rd * tOcean;
        vec2 shadowAt = vec2(o.x, o.z + distance) + sun.xz / sun.y * CLOUD_OCEAN * s;
        float shade = smoothstep(0.4, 0.6, cloudSeaNoise(shadowAt * k, vec2(256.0, rows)).x);
        vec3 ocean = paletteStop(0) * 0.16 + vec3(0.01, 0.03, 0.06);
        float glint = max(dot(vec3(rd.x, -rd.y, rd.z), sun), 0.0);
        glint *= glint * glint * glint;
        glint *= glint * glint;
        ocean += sunLight * 0.4 * glint * glint;
        ocean *= 1.0 - 0.7 * shade;
        behind = mix(ocean, haze, max(1.0 - exp(-tOcean * 0.035), smoothstep(24.0 * s, 50.0 * s, tOcean)));
    }

    // Walk the ray through the deck: over the tops it strides by its height above them; within
    // a cloud it takes short steps, gathering light and losing sight of what lies behind.
    float deckTop = (5.2 + 0.3 * audioSwell()) * s;
    float tNear = ro.y > deckTop ? (rd.y < -1e-3 ? (ro.y - deckTop) / -rd.y : CLOUD_FAR) : 0.0;
    float tEnd = rd.y < -1e-3 ? min((ro.y + 0.1 * s) / -rd.y, CLOUD_FAR) : (rd.y > 1e-3 ? min((deckTop - ro.y) / rd.y, CLOUD_FAR) : CLOUD_FAR);
    float pixel = 1.0 / (max(uResolution.y, 1.0) * zoomLevel());
    vec3 gathered = vec3(0.0);
    vec3 lastLight = vec3(0.0);
    float through = 1.0;  // how much of what lies behind still shows
    float depthSum = 0.0;
    float tm = tNear;
    float lastDepth = -1.0;  // how deep into a cloud's skin the last sample lay (below 0: outside)
    float lastT = tm;
    float glowInto = 1.4 * toward4 * toward4;
    for (int i = 0; i < ROLLED(22); ++i) {
        if (tm > tEnd || through < 0.04) {
            break;
        }
        vec3 q = ro + rd * tm;
        float stride = 0.2 * s + 0.008 * tm;
        float puffs = 1.0 - smoothstep(0.4, 1.0, tm * pixel * 5.0 / s);
        vec3 top = cloudSeaTop(vec2(q.x, q.z + distance), rows, puffs);
        float above = q.y - top.x;
        float skin = max(0.4 * s, 1.5 * stride);
        // How deep into the skin: 0 at its outer edge, 1 where the cloud is dense.
        float depthIn = -above / skin + 0.2;
        // The cloud met since the last sample: the mean of the density along the way, the
        // density rising linearly between the samples. Where the way crosses the skin's edge only
        // its part inside counts, so a cloud's edge is the same whichever sample lands first.
        float lo = min(lastDepth, depthIn);
        float hi = max(lastDepth, depthIn);
        float mean = hi <= 0.0 ? 0.0 : (lo >= 0.0 ? 0.5 * (lo + hi) : hi * hi / (2.0 * (hi - lo)));
        // Clouds close to the plane thin out: it flies through their wisps, not into a wall.
        float density = min(mean, 1.0) * smoothstep(0.0, 0.6 * s, q.y) * smoothstep(0.5 * s, 2.5 * s, tm);
        // The light reaching this point: through the cloud that stands between the tops here and
        // the sun a little way off (from the tops' slope), and a little less deeper down. The
        // tops' own light hardly changes with the depth of a sample within their skin, so where
        // the first sample of a cloud falls does not show.
        float deep = max(-above, 0.0);
        float sunSide = max(top.x - q.y + 1.4 * s * (dot(top.yz, sun.xz) - sun.y) + 0.3 * s, 0.0);
        float shadow = (0.8 * sunSide + 0.25 * deep) / s;
        float sunReach = 1.0 / (1.0 + shadow + 0.5 * shadow * shadow);
        float skyReach = (0.35 + 0.65 * smoothstep(0.0, 3.0 * s, q.y)) * (1.0 - 0.6 * smoothstep(0.0, 2.0 * s, deep));
        // Scattered forward, sunlight shines through the thin cloud seen against the sun.
        vec3 light = sunLight * sunReach * (0.8 + glowInto * (1.0 - smoothstep(0.0, s, deep))) + skyLight * skyReach;
        // A stride from outside that landed deep in a cloud goes back to where the ray crossed
        // into its skin and samples again from there: every cloud is then sampled from its
        // edge inwards, and its surface shows no contour steps.
        bool overshot = lastDepth < 0.0 && depthIn > 0.35 && tm - lastT > 1.5 * stride;
        float opacity = overshot ? 0.0 : density * (tm - lastT) * 2.5 / s;
        float alpha = opacity / (1.0 + opacity);
        gathered += through * alpha * light;
        lastLight = light;
        depthSum += through * alpha * tm;
        through *= 1.0 - alpha;
        float crossing = mix(lastT, tm, clamp(-lastDepth / max(depthIn - lastDepth, 1e-4), 0.0, 1.0));
        float onward = tm + max(stride, max(0.6 * above / max(-rd.y + 0.3, 0.3), 0.02 * tm));
        lastDepth = overshot ? lastDepth : depthIn;
        lastT = overshot ? lastT : tm;
        tm = overshot ? crossing : onward;
    }
    // A walk that ran out of steps inside a cloud sees that cloud on, not through it.
    bool within = lastDepth > 0.0 && tm < tEnd;
    gathered += within ? through * lastLight : vec3(0.0);
    depthSum += within ? through * tm : 0.0;
    through = within ? 0.0 : through;
    // Haze over the clouds by how far away what the ray gathered lies.
    float seen = 1.0 - through;
    // Far off the haze thickens to hide the clouds whole before the walk grows too coarse for
    // their shapes.
    float seenAt = depthSum / max(seen, 1e-3);
    float hazeShare = seen > 0.0 ? max(1.0 - exp(-seenAt * (0.012 + 0.05 * fogAmount())), smoothstep(18.0 * s, 40.0 * s, seenAt)) : 0.0;
    vec3 colour = mix(gathered, haze * seen, hazeShare) + through * behind;

    // Ice crystals glinting in the air with the treble.
    vec2 ig = p * 30.0 + vec2(wrapPhase(t * 0.5, 64.0), 0.0);
    float ice = step(0.99, hash12(floor(ig))) * smoothstep(0.2, 0.0, length(fract(ig) - 0.5)) * (1.0 - smoothstep(0.25, 0.5, fwidth(ig.x)));
    colour += palette(0.9) * ice * audioTreble() * (0.5 + 0.5 * sin(wrapPhase(t * 7.0, TAU) + hash12(floor(ig)) * 30.0));
    return finish(colour, fragCoord);
}
