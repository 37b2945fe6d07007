// NativeExpansionMaterial: materials in close-up (acrylic, glass, liquid crystal, smoke, dyed
// cloth, hot air, gels, foil, opal, glaze), each lit so that it reads as what it is. None of
// them travels. Each scene is a function `vec4 <stem>Fragment(vec2 fragCoord)` built on the
// helper kit of the prelude.

// A point of a table top seen from a camera tilted down at it: x, z on the table, and the
// distance to it (the view always meets the table: the camera never looks up past it).
vec3 materialTable(vec2 p, float height, float tilt) {
    vec3 rd = normalize(vec3(p.x, p.y * cos(tilt) - sin(tilt), p.y * sin(tilt) + cos(tilt)));
    rd.y = min(rd.y, -0.05);
    float t = height / -rd.y;
    return vec3(rd.x * t, rd.z * t, t);
}

// ---------------------------------------------------------------------------------------------
// Acrylic Cells (340)
//
// A floor of cast acrylic cells: clear, tinted blocks of different heights standing in a grid on
// black glass, each lit from beneath so that it glows in its colour through its whole depth,
// deepest where the view passes through the most of it; light piped through the polished blocks
// makes their edges shine, the tops show the lamp's glow beneath bent to a bright heart, and the
// black glass mirrors their light in pools round their feet. The blocks rise and sink in slow
// waves, so the floor's skyline keeps changing, and the view circles over it, tilting down and up
// and stepping nearer and back. Size scales the blocks. The kick flares the lamps beneath and
// shifts their colours, the beat clock drives the waves and hurries the view, the swell lifts
// the blocks higher, the treble sharpens the reflections.

const float ACRYLIC_GAP = 0.14;  // the margin of black glass round each block, in cells

// The height of the block in a cell at this moment: its own height, raised and lowered by waves.
float acrylicHeight(vec2 cell, float wave) {
    float own = hash12(mod(cell, 256.0) + 0.5);
    float swell = 0.5 + 0.5 * sin(dot(cell, vec2(0.55, 0.8)) - wave);
    return 0.25 + (0.35 + 0.75 * own) * (0.35 + 0.65 * swell) * (1.0 + 0.25 * audioSwell());
}

// A block's tint: a palette colour at full strength, so dark palettes still glow.
vec3 acrylicTint(vec2 cell) {
    vec3 c = palette(hash12(mod(cell, 256.0) + 17.3) * 2.0 + 0.25 * kick());
    return c / max(max(max(c.r, c.g), c.b), 0.1);
}

vec4 acrylicCellsFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float cellSize = clamp(0.6 + 0.4 * sizeScale(), 0.8, 1.6);
    // The view circles over the floor and tilts down and up, stepping nearer and back; the beat
    // clock hurries it. The floor is in cells: the view stands far enough back to see a few.
    float around = wrapPhase(t * 0.05 + beatClock() * 0.04, TAU);
    float tiltAt = wrapPhase(t * 0.08 + beatClock() * 0.03, TAU);
    float reach = (5.2 + 1.3 * sin(wrapPhase(t * 0.06 + 2.0, TAU))) * cellSize;
    // Never so low that the view stands among the blocks.
    float elevation = max(0.62 + 0.25 * sin(tiltAt), asin(min(2.6 * cellSize / reach, 0.95)));
    vec2 centre = (vec2(wrapPhase(t * 0.07, 256.0), 0.0) + vec2(3.0 * sin(around * 2.0), 0.0)) * cellSize;
    vec3 target = vec3(centre.x, 0.3 * cellSize, centre.y);
    vec3 ro = target + reach * vec3(cos(elevation) * sin(around), sin(elevation), -cos(elevation) * cos(around));
    const float focal = 1.5;
    vec3 rd = lookAtRay(p, ro, target, focal);
    float pixelAngle = 1.0 / (max(uResolution.y, 1.0) * zoomLevel() * focal);
    float wave = wrapPhase(t * 0.35 + beatClock() * 0.45, TAU);
    float flare = kick();

    // Walk the grid of cells along the ray, from where it sinks below the tallest block to where
    // it meets the floor, testing each cell's block.
    const float top = 1.6;
    float tStart = rd.y < 0.0 ? max((ro.y - top * 1.35) / -rd.y, 0.0) : 0.0;
    float tFloor = rd.y < -1e-4 ? ro.y / -rd.y : 1e4;
    vec3 inv = 1.0 / (rd + vec3(equal(rd, vec3(0.0))) * 1e-6);
    vec2 g = (ro.xz + rd.xz * tStart) / cellSize;
    vec2 cell = floor(g);
    vec2 stepDir = sign(rd.xz);
    vec2 deltaT = abs(cellSize * inv.xz);
    vec2 nextT = tStart + ((cell + max(stepDir, 0.0)) * cellSize - (ro.xz + rd.xz * tStart)) * inv.xz * 1.0;
    nextT = tStart + (((cell + max(stepDir, 0.0)) * cellSize) - (ro.xz + rd.xz * tStart)) * inv.xz;
    bool hit = false;
    float tHit = 1e4;
    float tOut = 0.0;
    vec3 face = vec3(0.0);
    vec2 hitCell = vec2(0.0);
    float height = 0.0;
    for (int i = 0; i < ROLLED(14); ++i) {
        float h = acrylicHeight(cell, wave) * cellSize;
        vec3 lo = vec3(cell.x + ACRYLIC_GAP, 0.0, cell.y + ACRYLIC_GAP) * vec3(cellSize, 1.0, cellSize);
        vec3 hi = vec3((cell.x + 1.0 - ACRYLIC_GAP) * cellSize, h, (cell.y + 1.0 - ACRYLIC_GAP) * cellSize);
        vec3 near;
        vec2 span = boxSpan(ro, inv, lo, hi, near);
        if (span.x < span.y && span.y > 0.0) {
            hit = true;
            tHit = span.x;
            tOut = span.y;
            face = vec3(greaterThanEqual(near, vec3(span.x)));
            hitCell = cell;
            height = h;
            break;
        }
        float tNext = min(nextT.x, nextT.y);
        if (tNext > tFloor) {
            break;
        }
        vec2 pick = nextT.x < nextT.y ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
        cell += pick * stepDir;
        nextT += pick * deltaT;
    }

    vec3 colour;
    vec3 softbox = normalize(vec3(-0.4, 1.0, 0.3));
    if (hit) {
        vec3 q = ro + rd * tHit;
        vec3 n = -sign(rd) * face;
        vec3 tint = acrylicTint(hitCell);
        vec3 local = vec3((q.x / cellSize - hitCell.x - ACRYLIC_GAP) / (1.0 - 2.0 * ACRYLIC_GAP), q.y / max(height, 1e-3), (q.z / cellSize - hitCell.y - ACRYLIC_GAP) / (1.0 - 2.0 * ACRYLIC_GAP));
        // The glow of the lamp beneath, gathered along the path through the block: deeper where
        // the view passes through more of it, brightest low down near the lamp.
        float thick = (tOut - tHit) / cellSize;
        float lamp = (0.6 + 0.45 * audioSwell() + 0.75 * flare) * (0.55 + 0.45 * sin(wave + hitCell.x * 0.9 + hitCell.y * 0.6));
        vec3 glow = tint * (1.0 - exp(-thick * 2.2)) * (0.35 + 0.65 * (1.0 - 0.6 * local.y)) * lamp;
        // The top shows the lamp's glow bent to a bright heart.
        vec2 acrossTop = local.xz - 0.5;
        float heart = exp(-dot(acrossTop, acrossTop) * 9.0) * face.y;
        glow += incandescent(tint, 0.25) * heart * 0.5 * lamp;
        // Light piped to the polished edges: the nearer an edge of the face the view meets, the
        // brighter, at least a pixel wide.
        vec2 onFace = face.y > 0.5 ? local.xz : (face.x > 0.5 ? local.zy : local.xy);
        vec2 toEdge = min(onFace, 1.0 - onFace) * vec2(1.0 - 2.0 * ACRYLIC_GAP, face.y > 0.5 ? 1.0 - 2.0 * ACRYLIC_GAP : height / cellSize);
        float px = tHit * pixelAngle / cellSize;
        float edge = smoothstep(0.035 + px, 0.0, min(toEdge.x, toEdge.y));
        glow += incandescent(tint, 0.5) * edge * (0.5 + 0.5 * lamp);
        // Through the clear block its far edges show, faint lines of piped light.
        vec3 q2 = ro + rd * tOut;
        vec3 local2 = vec3((q2.x / cellSize - hitCell.x - ACRYLIC_GAP) / (1.0 - 2.0 * ACRYLIC_GAP), q2.y / max(height, 1e-3), (q2.z / cellSize - hitCell.y - ACRYLIC_GAP) / (1.0 - 2.0 * ACRYLIC_GAP));
        vec3 inside = min(local2, 1.0 - local2) * vec3(1.0 - 2.0 * ACRYLIC_GAP, height / cellSize, 1.0 - 2.0 * ACRYLIC_GAP);
        // On the exit face one of the three is zero; the far edges are where a second one is.
        float second = min(min(max(inside.x, inside.y), max(inside.y, inside.z)), max(inside.x, inside.z));
        float farPx = tOut * pixelAngle / cellSize;
        glow += incandescent(tint, 0.3) * smoothstep(0.02 + farPx, 0.0, second) * 0.45 * (1.0 - edge);
        // The polish: the softbox above mirrored, strongest at grazing angles, and its sharp
        // highlight.
        vec3 r = reflect(rd, n);
        float facing = clamp(dot(n, -rd), 0.0, 1.0);
        float fresnel = 0.05 + 0.95 * pow(1.0 - facing, 5.0);
        float box = smoothstep(0.8, 0.95, dot(r, softbox));
        colour = glow + vec3(0.85) * (box * (0.25 + 0.6 * fresnel) + pow(max(dot(r, softbox), 0.0), 60.0 + 80.0 * audioTreble()) * 0.5);
        colour += tint * 0.04;
    } else {
        // The black glass floor: the blocks' light pooled round their feet, the softbox dimly
        // mirrored.
        vec3 q = ro + rd * min(tFloor, 200.0);
        vec2 fc = q.xz / cellSize;
        vec2 c = floor(fc);
        vec2 inCell = fract(fc);
        float out_ = length(max(abs(inCell - 0.5) - (0.5 - ACRYLIC_GAP), 0.0));
        vec3 tint = acrylicTint(c);
        float lamp = (0.6 + 0.45 * audioSwell() + 1.1 * flare) * (0.55 + 0.45 * sin(wave + c.x * 0.9 + c.y * 0.6));
        colour = tint * lamp * 0.35 * exp(-out_ * 14.0);
        vec3 r = reflect(rd, vec3(0.0, 1.0, 0.0));
        colour += vec3(0.5) * smoothstep(0.8, 0.95, dot(r, softbox)) * 0.25 + paletteStop(0) * 0.03;
        // Far off, where the cells shrink to a few pixels, the floor settles to its mean glow.
        float crowd = smoothstep(0.1, 0.35, tFloor * pixelAngle / cellSize * 8.0);
        colour = mix(colour, palette(0.6 + 0.25 * flare) * 0.22 * (0.7 + 0.5 * flare), crowd);
    }
    // The far floor fades into the dark.
    float dist = hit ? tHit : min(tFloor, 200.0);
    colour = applyFog(colour, max(dist - reach, 0.0) * 0.5, paletteStop(0) * 0.05);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Molten Glass (341)
//
// A gather of molten glass on the end of a blowpipe before the glory hole of a furnace: a heavy,
// clear, glowing blob, hottest in its heart, through which the fire and the brick behind show
// bent and tinted; ribbons of colour wound through it turn as the pipe turns, and its wet skin
// carries the lamp's sheen and the furnace's mouth mirrored. Under its weight it sags into a
// drip that draws out into a thin thread, stretching and swinging, and is wound back up. Its
// glow falls on the steel marver below and is mirrored there; the furnace's mouth is a deep
// round bore in the brick wall, its walls hotter the deeper they go and flames rolling at its
// end. The glassblower swings the gather towards the mouth and back, and the view circles round
// the work, rising and falling and stepping nearer and back, always on the glass. Size scales
// the gather. The kick makes the glass and the fire glow hotter, the swell lets the drip run
// longer, the beat clock turns the pipe and hurries the work and the view.

const vec3 GLASS_HOLE = vec3(1.0, 1.0, 2.4);  // the glory hole's centre in the furnace wall
const float GLASS_HOLE_R = 0.6;
const float GLASS_WALL = 2.4;                 // the furnace wall's depth
const float GLASS_BORE = 1.5;                 // how deep the bore runs into the furnace

// The work at this moment: where the gather is (xyz) and its radius (w); the drip's end and its
// radius there; the thread's end and its radius; the pipe's direction away from the gather; the
// gather's turn; how hot it glows.
struct GlassWork {
    vec4 gather;
    vec4 drip;
    vec4 thread;
    vec3 pipe;
    float turn;
    float heat;
    vec3 cool;  // the palette's run of heat colours at full strength, found once
    vec3 warm;
    vec3 hot;
};

// A palette stop at full strength: its hue with the brightest channel at one, so that dark
// palettes still give glass that glows.
vec3 glassTint(int i) {
    vec3 c = paletteStop(i);
    return c / max(max(max(c.r, c.g), c.b), 0.08);
}

GlassWork glassWork() {
    float t = phase();
    GlassWork w;
    float size = clamp(0.75 + 0.25 * sizeScale(), 0.8, 1.25);
    // 0 drawn back to work it, 1 swung towards the mouth to reheat it.
    float work = 0.5 + 0.5 * sin(wrapPhase(t * 0.16 + beatClock() * 0.16, TAU));
    float radius = 0.3 * size;
    w.gather = vec4(mix(vec3(-0.3, 0.95, 0.0), vec3(0.45, 1.05, 0.95), work), radius);
    w.turn = wrapPhase(t * 0.7 + beatClock() * 0.9, TAU);
    // The drip runs down under its weight and is wound back up as the pipe turns; the turn drags
    // its end aside, and from it a thread draws out, swinging the other way.
    float run = 0.5 + 0.5 * sin(wrapPhase(t * 0.37 + beatClock() * 0.21, TAU));
    float length_ = radius * (0.45 + 0.9 * run + 0.3 * audioSwell());
    vec3 down = normalize(vec3(0.3 * sin(w.turn), -1.0, 0.2 * cos(w.turn)));
    w.drip = vec4(w.gather.xyz + vec3(0.0, -0.7 * radius, 0.0) + down * length_, radius * (0.22 + 0.1 * run));
    vec3 sway = normalize(vec3(0.6 * sin(w.turn + 1.9), -1.0, 0.45 * cos(w.turn + 1.9)));
    vec3 end = w.drip.xyz + sway * radius * (0.25 + 0.8 * smoothstep(0.15, 1.0, run) + 0.25 * audioSwell());
    w.thread = vec4(end.x, max(end.y, 0.05), end.z, radius * 0.08);
    w.pipe = normalize(vec3(-1.0, 0.2, -0.45));
    // It glows hottest just out of the flame and cools as it is worked.
    w.heat = 0.55 + 0.2 * work + 0.3 * kick() + 0.05 * audioSwell();
    w.cool = glassTint(0);
    w.warm = glassTint(1);
    w.hot = glassTint(2);
    return w;
}

// The glass: the gather (a little long along the pipe, sagging), the drip and its thread, melted
// together.
float glassBody(vec3 q, GlassWork w) {
    vec3 l = q - w.gather.xyz;
    float r = w.gather.w;
    vec3 e = l / vec3(1.15, 1.0 + 0.32 * smoothstep(0.2 * r, -0.6 * r, l.y), 1.0);
    // Soft, slow lobes round the pipe's axis that turn with it: the melt is never quite round.
    vec2 c1 = vec2(cos(w.turn), sin(w.turn));
    vec2 c2 = vec2(c1.x * c1.x - c1.y * c1.y, 2.0 * c1.x * c1.y);
    float lobes = 0.06 * dot(l.yz, c1) + 0.07 * dot(vec2(l.y * l.y - l.z * l.z, 2.0 * l.y * l.z), c2) / r;
    float gather = (length(e) - r - lobes) * 0.8;
    vec3 a = w.gather.xyz + vec3(0.0, -0.5 * r, 0.0);
    vec3 ba = w.drip.xyz - a;
    vec3 pa = q - a;
    float h = clamp(dot(pa, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0);
    float drip = length(pa - ba * h) - mix(0.6 * r, w.drip.w, h);
    // The drip gathers into a heavy drop at its end.
    drip = smin(drip, length(q - w.drip.xyz) - w.drip.w * 1.45, 0.05 * r);
    vec3 bt = w.thread.xyz - w.drip.xyz;
    vec3 pt = q - w.drip.xyz;
    float ht = clamp(dot(pt, bt) / max(dot(bt, bt), 1e-6), 0.0, 1.0);
    float thread = length(pt - bt * ht) - mix(0.8 * w.drip.w, w.thread.w, ht);
    // The neck where the glass wraps the end of the pipe, tapering onto it.
    vec3 bn = w.pipe * 1.25 * r;
    float hn = clamp(dot(l, bn) / dot(bn, bn), 0.0, 1.0);
    float neck = length(l - bn * hn) - mix(0.62 * r, 0.05, hn);
    return smin(smin(smin(gather, neck, 0.12 * r), drip, 0.15 * r), thread, 0.06 * r);
}

// Where a ray meets the blowpipe (a rod from the gather back along w.pipe), or 1e4.
float glassPipeHit(vec3 ro, vec3 rd, GlassWork w) {
    vec3 a = w.gather.xyz + w.pipe * (0.6 * w.gather.w);
    vec3 oc = ro - a;
    vec3 dp = rd - dot(rd, w.pipe) * w.pipe;
    vec3 op = oc - dot(oc, w.pipe) * w.pipe;
    float qa = max(dot(dp, dp), 1e-6);
    float qb = dot(op, dp);
    float qc = dot(op, op) - 0.032 * 0.032;
    float disc = qb * qb - qa * qc;
    float t = (-qb - sqrt(max(disc, 0.0))) / qa;
    float along = dot(oc + rd * t, w.pipe);
    return disc > 0.0 && t > 0.0 && along > 0.0 && along < 6.0 ? t : 1e4;
}

// The colour of glass as hot as x (0 dark … 1 white-hot core): the palette's warm run, pushed
// towards white only at the very heart.
vec3 glassHeat(GlassWork w, float x) {
    vec3 c = mix(w.cool * 0.6, w.warm, smoothstep(0.1, 0.5, x));
    c = mix(c, w.hot, smoothstep(0.5, 0.95, x));
    return incandescent(c, 0.4 * smoothstep(0.85, 1.35, x)) * (0.08 + 0.95 * min(x, 1.3));
}

// The furnace wall: dark firebrick round the glory hole. The hole is a deep round bore into the
// furnace: its walls are dark at the lip and glow hotter the deeper they go, and at its end the
// flames roll upwards.
vec3 glassWall(vec3 q, vec3 rd, float dist, GlassWork w) {
    float t = phase();
    vec2 h = q.xy - GLASS_HOLE.xy;
    float r = length(h);
    float fire = wrapPhase(t * 0.9, 64.0);
    float roar = 0.8 + 0.25 * audioSwell() + 0.4 * kick();
    if (r < GLASS_HOLE_R) {
        // Where the ray meets the bore's side beyond the mouth, and how deep that is.
        float a = max(dot(rd.xy, rd.xy), 1e-6);
        float b = dot(h, rd.xy);
        float c = r * r - GLASS_HOLE_R * GLASS_HOLE_R;
        float side = (-b + sqrt(max(b * b - a * c, 0.0))) / a;
        float depth = side * rd.z;
        if (depth < GLASS_BORE) {
            vec3 s = q + rd * side;
            float flicker = noise2Loop(vec2((s.x - s.y) * 5.0 + 64.0, depth * 3.0 - fire * 2.0), vec2(4096.0, 128.0));
            float deep = depth / GLASS_BORE;
            vec3 inner = glassHeat(w, (0.2 + 0.7 * deep + 0.25 * flicker) * roar) * (0.25 + 0.75 * smoothstep(0.0, 0.6, deep));
            // The lip of the mouth: a rounded edge of firebrick catching the fire's light.
            return inner + glassHeat(w, 0.45) * 0.25 * smoothstep(0.08, 0.0, depth);
        }
        // The fire at the end of the bore: tongues of flame rolling upwards round a white heart.
        vec2 e = (q + rd * (GLASS_BORE / max(rd.z, 1e-3))).xy - GLASS_HOLE.xy;
        vec2 fl = vec2(e.x * 5.0 + 11.0, e.y * 2.5 - fire * 1.5);
        float flames = 0.8 * noise2Loop(fl, vec2(4096.0, 64.0)) + 0.05 * sineTurns(fl.x * 0.5 + fl.y * 0.85);
        float heart = exp(-dot(e, e) / (GLASS_HOLE_R * GLASS_HOLE_R) * 3.0);
        return glassHeat(w, (0.45 + 0.9 * flames * flames + 0.3 * heart) * roar);
    }
    vec2 bq = q.xy * vec2(4.0, 8.0);
    bq.x += 0.5 * mod(floor(bq.y), 2.0);
    vec2 f = abs(fract(bq) - 0.5);
    float fade = smoothstep(0.2, 0.5, dist / (max(uResolution.y, 1.0) * zoomLevel()) * 8.0 / max(rd.z, 0.2));
    float mortar = mix(smoothstep(0.42, 0.47, max(f.x * 0.5 + 0.25, f.y)), 0.2, fade);
    vec3 brick = mix(w.cool * 0.5, vec3(0.3, 0.16, 0.1), 0.5) * (0.55 + 0.3 * hash12(floor(bq))) * (1.0 - 0.6 * mortar);
    // A ring of hotter brick round the mouth; the wall lit by the mouth and by the gather.
    float lip = smoothstep(GLASS_HOLE_R + 0.1, GLASS_HOLE_R, r);
    float glow = glowFalloff(r - GLASS_HOLE_R, 0.35) * roar;
    float gatherGlow = glowFalloff(length(q - w.gather.xyz), 0.9) * w.heat;
    return brick * (0.45 + 1.4 * glow + 0.7 * gatherGlow) + glassHeat(w, 0.6) * (0.2 * glow + 0.12 * gatherGlow + 0.5 * lip);
}

// What lies along a ray that misses the glass (or leaves it): the pipe, the marver, the wall and
// its mouth, or the dark workshop behind the view.
vec3 glassBackdrop(vec3 ro, vec3 rd, GlassWork w, vec3 lamp) {
    float tTable = rd.y < -1e-4 ? -ro.y / rd.y : 1e4;
    float tWall = rd.z > 1e-4 ? (GLASS_WALL - ro.z) / rd.z : 1e4;
    float tPipe = glassPipeHit(ro, rd, w);
    vec3 fogColour = w.cool * 0.04;
    if (tPipe < min(tTable, tWall)) {
        // The steel pipe, hot where it enters the glass.
        vec3 q = ro + rd * tPipe;
        vec3 a = q - w.gather.xyz;
        float fromGather = max(dot(a, w.pipe), 0.0);
        vec3 n = normalize(a - dot(a, w.pipe) * w.pipe + vec3(0.0, 1e-5, 0.0));
        vec3 r3 = reflect(rd, n);
        vec3 steel = mix(paletteStop(3), vec3(0.55), 0.6);
        vec3 colour = steel * (0.1 + 0.45 * max(dot(n, lamp), 0.0)) + vec3(0.8) * pow(max(dot(r3, lamp), 0.0), 30.0) * 0.5;
        colour += glassHeat(w, 0.8) * exp(-fromGather * 8.0) * w.heat;
        colour += glassHeat(w, 0.6) * 0.3 * pow(max(dot(r3, normalize(GLASS_HOLE - q)), 0.0), 8.0);
        return applyFog(colour, tPipe * 0.3, fogColour);
    }
    if (tTable < tWall) {
        // The steel marver: brushed, dark, warmed and mirrored by the glowing glass above it.
        vec3 q = ro + rd * tTable;
        float fade = smoothstep(0.2, 0.5, tTable / (max(uResolution.y, 1.0) * zoomLevel()) * 60.0 / max(-rd.y, 0.05));
        float brushed = mix(0.5 + 0.3 * sineTurns(q.x * 9.7 + 0.3 * sineTurns(q.z * 0.4)) * sineTurns(q.x * 3.1 + 0.2), 0.5, fade);
        vec3 steel = mix(vec3(0.07), mix(paletteStop(3), vec3(0.3), 0.6) * 0.25, 0.5) * (0.75 + 0.5 * brushed);
        float under = glowFalloff(length(q - w.gather.xyz), 0.7);
        vec3 colour = steel * (0.8 + 0.3 * lamp.y) + glassHeat(w, 0.75) * under * 0.4 * w.heat;
        // The glass mirrored: the nearest pass of the reflected ray by the gather and its drip.
        vec3 rr = reflect(rd, vec3(0.0, 1.0, 0.0));
        vec3 byGather = rayToSegment(q, rr, w.gather.xyz, w.drip.xyz);
        float mirrored = exp(-square(byGather.x / (0.85 * w.gather.w))) * step(0.0, byGather.z);
        colour += glassHeat(w, 0.85 * w.heat) * mirrored * (0.3 + 0.2 * brushed);
        // The mouth's fire mirrored in the steel.
        float holeT = (GLASS_WALL - q.z) / max(rr.z, 1e-3);
        vec2 atHole = (q + rr * holeT).xy - GLASS_HOLE.xy;
        colour += glassHeat(w, 0.8) * 0.3 * smoothstep(GLASS_HOLE_R + 0.25, GLASS_HOLE_R - 0.1, length(atHole * vec2(1.0, 0.6))) * step(0.0, rr.z);
        return applyFog(colour, tTable * 0.5, fogColour);
    }
    if (tWall < 1e3) {
        vec3 q = ro + rd * min(tWall, 30.0);
        return applyFog(glassWall(q, rd, tWall, w), tWall * 0.3, fogColour);
    }
    return fogColour + glassHeat(w, 0.5) * 0.05;
}

// What shows through the glass, in broad strokes (bent and blurred by it, it needs no detail):
// the mouth's fire, the lit brick round it or the marver.
vec3 glassBehind(vec3 q, vec3 rd, GlassWork w) {
    float tWall = rd.z > 1e-4 ? (GLASS_WALL - q.z) / rd.z : 1e4;
    float tTable = rd.y < -1e-4 ? -q.y / rd.y : 1e4;
    if (tTable < tWall) {
        return glassHeat(w, 0.6) * 0.25 * w.heat + vec3(0.03);
    }
    vec2 h = (q + rd * min(tWall, 30.0)).xy - GLASS_HOLE.xy;
    float r = length(h);
    float roar = 0.8 + 0.25 * audioSwell() + 0.4 * kick();
    vec3 brick = mix(w.cool * 0.5, vec3(0.3, 0.16, 0.1), 0.5) * (0.45 + 1.4 * glowFalloff(r - GLASS_HOLE_R, 0.35) * roar);
    return mix(brick, glassHeat(w, (0.6 + 0.4 * exp(-r * r * 6.0)) * roar), smoothstep(GLASS_HOLE_R + 0.02, GLASS_HOLE_R - 0.08, r));
}

// The glowing glass where the view meets it at q with normal n: the fire and the brick seen
// through it, bent by its thickness and tinted, its own glow rising with the depth of hot glass
// the view passes through, ribbons of colour wound through it, and its wet skin's reflections.
vec3 glassShade(vec3 q, vec3 rd, vec3 n, GlassWork w, vec3 lamp) {
    float r = w.gather.w;
    // The skin is not smooth: soft ropes of glass wind round the pipe's axis where it was
    // gathered and turned, so the sheen breaks into twisted streaks.
    // (Turns by the kit's cheap sine: a software rasteriser pays dearly for the built-in one.)
    vec3 ls = (q - w.gather.xyz) / r;
    float windAt = (w.turn + 2.2 * ls.x) / TAU;
    vec2 across = vec2(sineTurns(windAt + 0.25), sineTurns(windAt));
    float rope = sineTurns(6.0 / TAU * dot(ls.yz, across) + 0.25);
    n = normalize(n + 0.25 * rope * vec3(0.0, across) * smoothstep(1.6, 0.6, length(ls)));
    float facing = clamp(dot(n, -rd), 0.0, 1.0);
    vec3 into = refract(rd, n, 1.0 / 1.5);
    into = dot(into, into) > 0.0 ? into : rd;
    // Through to the far side: the chord across the gather's ball, and at least the thickness
    // of the drip and thread where the view meets those.
    vec3 oc = q - w.gather.xyz;
    float cb = dot(oc, into);
    float cd = cb * cb - (dot(oc, oc) - square(1.08 * r));
    float s = max(-cb + sqrt(max(cd, 0.0)), 0.35 * r);
    vec3 far = q + into * s;
    float thick = clamp(s / (2.0 * r), 0.0, 1.2);
    // The far face bends the light again, as a lens does.
    vec3 out_ = normalize(into + (into - rd) * 0.9);
    vec3 behind = glassBehind(far, out_, w);
    // Its own glow: hottest where the view passes by the heart of the gather.
    vec3 mid = 0.5 * (q + far) - w.gather.xyz;
    float heart = exp(-dot(mid, mid) / (r * r) * 2.2);
    vec3 glow = glassHeat(w, w.heat * (0.35 + 0.7 * heart) + 0.2 * thick) * (0.35 + 0.85 * min(thick, 1.0));
    // Ribbons of coloured glass wound round the pipe's axis, turning with it.
    vec3 lm = mid / r;
    float wind = (w.turn + 2.2 * lm.x) / TAU;
    float band = dot(lm.yz, vec2(sineTurns(wind + 0.25), -sineTurns(wind)));
    float ribbon = smoothstep(0.2, 0.8, 0.5 + 0.5 * sineTurns(4.0 / TAU * band));
    glow = mix(glow, glow * mix(vec3(1.0), glassTint(3), 0.7) * 0.9, ribbon * 0.7);
    // The bent view through the glass, tinted by it, fading with thickness.
    vec3 tint = mix(vec3(1.0), w.warm, 0.6);
    vec3 colour = glow + behind * tint * exp(-thick * 1.1) * 0.9;
    // The skin: the lamp's sharp highlight and soft sheen, the mouth's fire mirrored on the side
    // that faces it, and a play of colour at the grazing rim.
    vec3 r3 = reflect(rd, n);
    float grazing = 1.0 - facing;
    float grazing2 = grazing * grazing;
    float fresnel = 0.04 + 0.96 * grazing2 * grazing2 * grazing;
    float toLamp = max(dot(r3, lamp), 0.0);
    float toLamp3 = toLamp * toLamp * toLamp;
    colour += vec3(1.0) * (pow(toLamp, 90.0) * 0.8 + toLamp3 * toLamp3 * 0.12);
    float holeT = (GLASS_WALL - q.z) / max(r3.z, 1e-3);
    vec2 atHole = (q + r3 * holeT).xy - GLASS_HOLE.xy;
    float mouth = smoothstep(GLASS_HOLE_R * 1.1, GLASS_HOLE_R * 0.6, length(atHole)) * step(0.0, r3.z);
    colour += glassHeat(w, 0.95) * mouth * (0.25 + 0.75 * fresnel);
    colour += mix(glassTint(3), w.hot, facing * facing) * 0.35 * grazing2 * sqrt(grazing);
    return colour * (1.0 - 0.5 * fresnel);
}

vec4 moltenGlassFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    GlassWork w = glassWork();
    // The view circles round the work, rising and falling and stepping nearer and back, always
    // aimed near the glass; the beat clock hurries it.
    float orbit = 0.85 * sin(wrapPhase(t * 0.07 + beatClock() * 0.05, TAU));
    float rise = sin(wrapPhase(t * 0.11 + beatClock() * 0.03 + 1.0, TAU));
    float reach = 2.6 + 0.4 * sin(wrapPhase(t * 0.09 + 2.0, TAU));
    vec3 target = mix(vec3(0.35, 0.8, 0.7), w.gather.xyz + vec3(0.0, -0.1, 0.0), 0.9);
    // A larger gather is seen from further back, so that it never crowds the frame.
    reach *= w.gather.w / 0.3;
    vec3 ro = target + vec3(reach * sin(orbit), 0.3 + 0.3 * rise, -reach * cos(orbit));
    vec3 rd = lookAtRay(p, ro, target, 1.45);
    vec3 lamp = normalize(vec3(-0.35, 1.0, -0.5));

    // The glass is marched only within a ball round the gather, its drip and its thread.
    vec3 lo = min(min(w.gather.xyz - w.gather.w * 1.3, w.drip.xyz - w.drip.w), w.thread.xyz);
    vec3 hi = max(max(w.gather.xyz + w.gather.w * 1.3, w.drip.xyz + w.drip.w), w.thread.xyz);
    vec3 mid = 0.5 * (lo + hi);
    float bound = 0.5 * length(hi - lo) + 0.02;
    vec3 om = ro - mid;
    float bb = dot(om, rd);
    float bdisc = bb * bb - (dot(om, om) - bound * bound);
    float tm = max(-bb - sqrt(max(bdisc, 0.0)), 0.0);
    float tFar = -bb + sqrt(max(bdisc, 0.0));
    float tPipe = glassPipeHit(ro, rd, w);
    tFar = min(tFar, tPipe);
    bool hit = false;
    float dHit = 0.0;
    for (int i = 0; i < ROLLED(20); ++i) {
        if (bdisc < 0.0 || tm > tFar) {
            break;
        }
        float d = glassBody(ro + rd * tm, w);
        if (d < 0.004 * tm) {
            hit = true;
            dHit = d;
            break;
        }
        tm += d;
    }
    vec3 colour;
    if (hit) {
        vec3 q = ro + rd * tm;
        // The normal from three steps off the surface (the distance at the surface is known).
        float d0 = dHit;
        vec3 n = vec3(glassBody(q + vec3(0.002, 0.0, 0.0), w), glassBody(q + vec3(0.0, 0.002, 0.0), w), glassBody(q + vec3(0.0, 0.0, 0.002), w)) - d0;
        colour = glassShade(q, rd, normalize(n + vec3(0.0, 1e-6, 0.0)), w, lamp);
    } else {
        colour = glassBackdrop(ro, rd, w, lamp);
        // The hot glass lights the air round it.
        float pass = length(cross(rd, w.gather.xyz - ro));
        colour += glassHeat(w, 0.8) * 0.18 * w.heat * glowFalloff(max(pass - 1.1 * w.gather.w, 0.0), 0.25 * w.gather.w);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Liquid Crystal (342)
//
// Liquid crystal under a polarising microscope: a film whose schlieren texture of dark brushes
// sweeps round moving defects, and floating in it glossy droplets of the nematic phase, each
// showing the dark cross and coloured rings of its own twisted interior. Size scales the
// droplets. The beat clock swings the molecules, the kick shifts every colour and lifts the
// light, the swell thickens the film, the treble sharpens the glints.

// The director's angle at p: half a turn round each of four wandering defects, two of each sign.
float crystalDirector(vec2 p, float t) {
    float angle = 0.0;
    for (int i = 0; i < 4; ++i) {
        float k = float(i);
        vec2 centre = vec2(0.7 * sin(wrapPhase(t * (0.07 + 0.02 * k), TAU) + k * 1.9), 0.4 * cos(wrapPhase(t * (0.05 + 0.015 * k), TAU) + k * 2.3));
        vec2 d = p - centre;
        angle += (mod(k, 2.0) < 0.5 ? 0.5 : -0.5) * atan(d.y, d.x);
    }
    return angle;
}

// One droplet, seen at `rel` from its centre: its colour. Inside, the director runs round the
// centre: a dark cross where it lies along a polariser, coloured rings where the thickness climbs
// towards the middle, and the glossy dome's highlight.
vec3 crystalDroplet(vec2 rel, float radius, float seed, float swing) {
    float r = min(length(rel) / radius, 1.0);
    float z = sqrt(max(1.0 - r * r, 0.0));
    vec3 n = normalize(vec3(rel / radius * 0.8, z + 0.05));
    float cross = square(sin(2.0 * (atan(rel.y, rel.x) + swing + seed * 3.0)));
    vec3 drop = palette(z * 3.0 + seed * 2.0 + 0.3 * kick()) * (0.2 + 1.0 * cross);
    vec3 light = normalize(vec3(-0.4, 0.5, 0.8));
    float specular = pow(max(dot(reflect(vec3(0.0, 0.0, -1.0), n), light), 0.0), 40.0 + 60.0 * audioTreble());
    return drop + vec3(1.0) * specular * 0.7 + mix(paletteStop(3), vec3(1.0), 0.4) * pow(1.0 - z, 3.0) * 0.4;
}

vec4 liquidCrystalFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    // The molecules swing with the beat clock, smoothly: a kick must not jerk the whole field.
    float swing = wrapPhase(t * 0.15 + beatClock() * 0.12, TAU);
    float theta = crystalDirector(p, t) + swing;
    // Between crossed polarisers the light passes as sin²(2θ), coloured by the film's thickness;
    // the kick shifts the interference colours and lifts the light.
    float thickness = 0.5 + 0.35 * fbm2(p * 2.0 + 3.0) + 0.2 * audioSwell() + 0.08 * kick();
    float pass = square(sin(2.0 * theta));
    vec3 colour = palette(thickness * 2.0) * (0.12 + 0.9 * pass) * (1.0 + 0.4 * kick()) + palette(0.75) * 0.12 * kick() * pass;
    // The droplets: bubbles of the film's other phase, domed, each with its cross and rings, one
    // at a random point of each cell of a grid. A droplet reaches past its own cell, so every
    // droplet near by is weighed with its own radius; where two overlap, the one its seed puts
    // in front covers the other whole.
    float form = 0.22 * sizeScale();
    vec2 uv = p / form + vec2(0.0, wrapPhase(t * 0.03, 64.0));
    float pixel = 1.0 / (max(uResolution.y, 1.0) * zoomLevel() * form);
    vec2 base = floor(uv);
    vec2 f = fract(uv);
    vec4 front = vec4(0.0, 0.0, 0.0, -1.0);  // where the droplet is (rel), its radius, its order
    vec4 behind = front;
    float frontSeed = 0.0;
    float behindSeed = 0.0;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            vec2 g = vec2(float(i), float(j));
            vec2 cell = mod(base + g, vec2(64.0));
            float seed = hash12(cell + 0.37);
            vec2 rel = f - g - hash22(cell);
            float radius = 0.25 + 0.18 * seed;
            bool seen = seed > 0.35 && dot(rel, rel) < square(radius + pixel);
            float order = seen ? fract(seed * 17.0) : -1.0;
            bool first = order > front.w;
            bool second = !first && order > behind.w;
            behind = first ? front : second ? vec4(rel, radius, order) : behind;
            behindSeed = first ? frontSeed : second ? seed : behindSeed;
            front = first ? vec4(rel, radius, order) : front;
            frontSeed = first ? seed : frontSeed;
        }
    }
    // The droplet behind shows only round the rim of the one in front.
    if (behind.w >= 0.0 && length(front.xy) > front.z - pixel) {
        colour = mix(colour, crystalDroplet(behind.xy, behind.z, behindSeed, swing), smoothstep(behind.z + pixel, behind.z - pixel, length(behind.xy)));
    }
    if (front.w >= 0.0) {
        colour = mix(colour, crystalDroplet(front.xy, front.z, frontSeed, swing), smoothstep(front.z + pixel, front.z - pixel, length(front.xy)));
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Incense Drift (343)
//
// An incense stick smouldering in a glazed bowl of ash on a wooden table: from the glowing tip a
// thread of smoke rises straight, then wavers, splits and curls into slow ribbons that billow and
// spread, leaning with a draught from the window. A beam of sunlight falls from a high window
// across the room: where the smoke crosses it, it glows, each ribbon with a bright and a shadowed
// edge, and dust motes drift in it; the beam swings slowly as the sun moves. Size scales the
// plume. The swell makes the smoke billow wider, the kick brightens the ember, sends a ripple up
// the thread and lights the cloud in colour, the treble makes the fine curls flicker.

// One strand of smoke: its centre across at height y.
float incenseStrand(float y, float k, float t) {
    float rise = max(y, 0.0);
    float sway = sin(rise * (4.0 + k) - wrapPhase(t * (0.9 + 0.2 * k), TAU) + k * 2.0) * rise * (0.18 + 0.08 * k);
    float curl = (noise2Loop(vec2(rise * 3.0 + k * 5.0, wrapPhase(t * 0.4, 64.0)), vec2(4096.0, 64.0)) - 0.5) * rise * rise * 0.8;
    return sway + curl;
}

// The smoke's density at q (plume units, y up from the tip): strands that widen as they rise
// and break into ridged, curling ribbons that drift up with the phase.
float incenseSmoke(vec2 q, float t, float billow) {
    float y = max(q.y, 0.0);
    float drift = wrapPhase(t * 0.25, 64.0);
    // The ribbons: ridges of warped noise, stretched along the rise.
    vec2 w = vec2(q.x * 2.2, y * 1.6 - drift);
    vec2 warp = vec2(noise2Loop(w * 0.9 + vec2(3.1, 0.0), vec2(4096.0, 57.6)), noise2Loop(w * 0.9 + vec2(0.0, 7.7), vec2(4096.0, 57.6)));
    float n = 0.65 * noise2Loop(w + 1.6 * warp, vec2(4096.0, 102.4)) + 0.35 * noise2Loop(w * 2.1 + 1.2 * warp, vec2(4096.0, 215.04));
    float ribbons = pow(1.0 - abs(2.0 * n - 1.0), 8.0);
    float density = 0.0;
    for (int i = 0; i < 4; ++i) {
        float k = float(i);
        float x = incenseStrand(y, k, t) + 0.015 * kick() * sin(y * 30.0 - wrapPhase(beatClock() * 6.0, TAU));
        float width = (0.008 + 0.05 * y + 0.14 * y * y * billow) * (1.0 + 0.25 * k);
        float d = (q.x - x) / width;
        density += exp(-d * d) * exp(-y * (0.3 + 0.12 * k)) * (1.0 - 0.12 * k);
    }
    // Low down the threads lie on one another as a single fine thread: don't let them add up
    // to a bright blade there.
    density *= mix(0.3, 1.0, smoothstep(0.04, 0.35, y));
    // Near the tip the thread is smooth; higher up it breaks into ribbons.
    float broken = smoothstep(0.05, 0.5, y);
    return density * smoothstep(0.0, 0.03, q.y) * mix(1.0, 0.06 + 2.6 * ribbons, broken);
}

vec4 incenseDriftFragment(vec2 fragCoord) {
    // Smoke rises: the roll is eased to a gentle tilt, and the zoom may widen the view but not
    // narrow it past the burner on its table.
    vec2 p = gentleRoll(sceneCoord(fragCoord)) * max(zoomLevel(), 1.0);
    float t = phase();
    // The view drifts slowly along the table and leans in and back, so the burner and the plume
    // move through the frame.
    float drift = wrapPhase(t * 0.09 + beatClock() * 0.1, TAU);
    float scale = clamp(0.8 + 0.2 * sizeScale(), 0.9, 1.05) * 1.2 * (1.0 + 0.12 * sin(drift * 2.0));
    vec2 q = (p - vec2(0.12 + 0.22 * sin(drift), 0.0)) / scale + vec2(0.0, -0.25);
    vec2 tip = vec2(-0.1, -0.28);
    // A draught from the window: it leans the plume one way and the other, hurried by the beat
    // clock, so the smoke's shape keeps changing.
    float draught = 0.35 * sin(wrapPhase(t * 0.07 + beatClock() * 0.06, TAU)) + 0.15 * sin(wrapPhase(t * 0.19, TAU));
    // A beam of light falls from a high window on the right across the room and the smoke; it
    // swings slowly as the sun moves.
    float beamSwing = 0.15 * sin(wrapPhase(t * 0.03 + beatClock() * 0.02, TAU));
    vec2 beamFrom = vec2(0.62, 0.8);
    vec2 beamDir = normalize(vec2(-0.75 + beamSwing, -1.0));
    vec2 rel = p - beamFrom;
    float across = abs(rel.x * beamDir.y - rel.y * beamDir.x);
    float reach = max(dot(rel, beamDir), 0.0);
    float beamHalf = 0.09 + 0.12 * reach;
    // Soft-edged, and uneven along its length where the dusty air thickens and thins.
    float dust = 0.75 + 0.25 * noise2Loop(vec2(across * 6.0, reach * 3.0 - wrapPhase(t * 0.1, 64.0)), vec2(4096.0, 64.0));
    float beam = smoothstep(beamHalf * 1.25, beamHalf * 0.2, across) * smoothstep(0.0, 0.3, reach) * dust;
    // The room: a plaster wall warmed by the light, a wooden table below.
    float plaster = 0.9 + 0.1 * noise2(p * 30.0) * smoothstep(0.6, 0.2, fwidth(p.x * 30.0));
    vec3 sunColour = mix(palette(0.35), vec3(1.0, 0.9, 0.75), 0.35);
    vec3 colour = mix(paletteStop(0) * 0.16, palette(0.35) * 0.35, smoothstep(-0.6, 0.8, p.x + 0.3 * p.y)) * plaster;
    float tableY = -0.47;
    if (q.y < tableY) {
        // The table top in perspective: grain running away from the eye, lit where the beam lands.
        float depth = 0.12 / max(tableY - q.y, 0.02);
        float grainFade = smoothstep(0.3, 0.8, fwidth(q.x * depth * 14.0));
        float grain = mix(0.75 + 0.25 * noise2(vec2(q.x * depth * 14.0, depth * 0.8)), 0.87, grainFade);
        colour = mix(paletteStop(1), vec3(0.3, 0.18, 0.09), 0.6) * 0.3 * grain * (0.6 + 0.4 * smoothstep(-0.9, tableY, q.y));
    }
    colour += sunColour * 0.28 * beam * (q.y < tableY ? 1.8 : 1.0) * (0.9 + 0.3 * kick());
    // The ember's flare on the kick washes the wall round it with colour.
    colour += palette(0.8) * 0.3 * kick() * glowFalloff(length(q - tip), 0.3);
    // The stick, leaning, from its holder up to the tip.
    vec2 foot = vec2(-0.24, -0.45);
    float stick = sdSegment2(q, foot, tip);
    colour = mix(colour, mix(paletteStop(1), vec3(0.3, 0.2, 0.1), 0.5) * 0.5, smoothstep(0.009, 0.005, stick));
    // The holder: a round glazed bowl of ash on the table, its rim an ellipse seen from above.
    vec2 bowlAt = vec2(-0.25, -0.445);
    vec2 rim = (q - bowlAt) / vec2(0.14, 0.03);
    float bowlDepth = 0.075;
    float below = (bowlAt.y - q.y) / bowlDepth;
    float bodyHalf = 0.14 * sqrt(max(1.0 - below * below, 0.0));
    vec3 glaze = mix(paletteStop(2), paletteStop(0), 0.45);
    vec3 lightDir = normalize(vec3(0.7, 0.6, 0.5));
    if (below > 0.0 && below < 1.0 && abs(q.x - bowlAt.x) < bodyHalf) {
        float u = (q.x - bowlAt.x) / max(bodyHalf, 1e-3);
        vec3 n = normalize(vec3(u, -below * 0.6, sqrt(max(1.0 - u * u, 0.0))));
        float specular = pow(max(dot(reflect(-lightDir, n), vec3(0.0, 0.0, 1.0)), 0.0), 24.0);
        colour = glaze * (0.15 + 0.7 * max(dot(n, lightDir), 0.0)) + vec3(0.7) * specular * 0.5;
    }
    if (length(rim) < 1.0) {
        // Pale ash inside, the glazed lip round it.
        float lip = smoothstep(0.75, 0.9, length(rim));
        colour = mix(vec3(0.55, 0.52, 0.48) * mix(vec3(1.0), paletteStop(4), 0.2) * (0.4 + 0.3 * rim.x), glaze * 0.9, lip);
    }
    float ember = glowFalloff(length(q - tip), 0.012) * (0.7 + 0.9 * kick());
    // The smoke, lit from the window's side: where the density falls off towards the light the
    // ribbon's edge faces it and catches the light, the far edges fall into shade; inside the
    // beam it glows.
    float billow = 1.0 + 0.6 * audioSwell();
    vec2 s = q - tip;
    s.x -= draught * max(s.y, 0.0) * max(s.y, 0.0);
    float density = incenseSmoke(s, t, billow);
    vec2 toLight = -beamDir;
    float towardLight = incenseSmoke(s + toLight * 0.03, t, billow);
    float facing = clamp(0.55 + 2.5 * (density - towardLight) / max(density + 0.2, 0.2), 0.0, 1.0);
    float cover = 0.85 * (1.0 - exp(-density * 0.9));
    vec3 smoke = mix(palette(0.6 + 0.25 * kick()), vec3(0.9), 0.4 - 0.2 * kick());
    vec3 shadowSide = mix(paletteStop(0), paletteStop(4), 0.4) * 0.25;
    vec3 lit = mix(shadowSide, smoke, facing) * (0.45 + 1.1 * beam + 0.4 * kick());
    // The treble wakes a flicker in the fine curls.
    lit *= 0.9 + 0.25 * audioTreble() * noise2Loop(vec2(s.y * 40.0, wrapPhase(t * 8.0, 64.0)), vec2(4096.0, 64.0));
    colour = mix(colour, lit, cover);
    // Smoke that has spread hangs in the upper room, a slow veil that shows only where the beam
    // lights it, its curls lifting through the light.
    vec2 veilAt = vec2(p.x * 1.8 - draught * 0.5, p.y * 2.4 - wrapPhase(t * 0.08, 48.0));
    float veil = fbm2Loop(veilAt + vec2(0.0, 3.0), vec2(4096.0, 48.0));
    veil = smoothstep(0.45, 0.85, veil) * smoothstep(-0.2, 0.5, p.y);
    colour += mix(smoke, sunColour, 0.5) * veil * beam * 0.35;
    // Motes of dust drift in the beam.
    vec2 moteAt = p * 45.0 + vec2(wrapPhase(t * 0.4, 64.0), wrapPhase(t * 0.25, 64.0));
    float moteFade = 1.0 - smoothstep(0.25, 0.5, fwidth(moteAt.x));
    float mote = step(0.985, hash12(mod(floor(moteAt), 64.0))) * smoothstep(0.35, 0.1, length(fract(moteAt) - 0.5)) * moteFade;
    colour += sunColour * mote * beam * 0.6;
    colour += incandescent(palette(0.8), 0.4) * ember;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Shibori Bloom (344)
//
// Shibori cloth unfolding on a table: indigo-dyed cotton lying in soft folds, patterned with
// the blooms of resist dyeing, rings of pale undyed cloth spreading round bound points with the
// dye bleeding softly into them; light grazing the folds gives the cloth its weave sheen. The
// cloth is drawn slowly across the table as the view turns over it, and the folds heave and
// settle in long waves, so the light wanders over them. Size scales the blooms. The kick opens
// the blooms, the swell deepens the folds, the beat clock draws the cloth on, the treble brings
// out the weave.

vec4 shiboriBloomFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    // The view swoops from low over the cloth, where the blooms run off in perspective, to high
    // above it, looking down on them, and back, hurried by the beat clock.
    float swoop = sin(wrapPhase(t * 0.05 + beatClock() * 0.045, TAU));
    vec3 table = materialTable(p, 1.0 - 0.2 * swoop, 0.8 + 0.3 * swoop);
    // The view turns over the table, and the cloth is drawn across it (wrapped by whole blooms
    // and whole fold periods, so nothing jumps after hours).
    float turning = 0.7 * sin(wrapPhase(t * 0.045 + beatClock() * 0.03, TAU));
    vec2 uv = rot2(turning) * table.xy;
    float bloomSize = 0.55 * sizeScale();
    float drawn = wrapPhase(t * 0.05 + beatClock() * 0.05, 32.0);
    // The folds: long soft ridges, wandering, heaving and settling in long waves.
    vec2 fu = uv + vec2(0.0, wrapPhase(drawn * 0.3, 2.0 * TAU));
    float heave = 0.55 + 0.45 * sin(wrapPhase(t * 0.11 + beatClock() * 0.06, TAU));
    float folds = (0.35 + 0.45 * heave + 0.3 * audioSwell()) * (sin(fu.x * 5.0 + 1.5 * noise2(fu * 1.5 + vec2(0.0, drawn * 0.2))) * 0.12 + sin(fu.y * 3.0 + fu.x * 1.3) * 0.08);
    vec2 slope = slopeOf(folds, uv);
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    // The blooms: rings round bound points of a loose grid, each ring's edge bled by the dye.
    vec2 g = uv / bloomSize + vec2(0.0, drawn);
    vec2 cell = floor(g);
    vec2 f = fract(g) - 0.5 - 0.25 * (hash22(mod(cell, 64.0)) - 0.5);
    float r = length(f) * 2.0;
    float open = 0.75 + 0.35 * kick() + 0.08 * sin(wrapPhase(t * 0.5, TAU) + hash12(cell) * 6.0);
    float bleed = 0.06 * noise2(vec2(atan(f.y, f.x) * 3.0, r * 4.0) + cell);
    float rings = 0.5 + 0.5 * cos((r + bleed) * 18.0);
    float rw = fwidth(r * 18.0 / TAU);
    rings = mix(rings, 0.5, smoothstep(0.25, 0.6, rw));
    float resist = smoothstep(open, open - 0.15, r) * smoothstep(0.45, 0.75, rings);
    // The spokes of the binding thread.
    float spokes = smoothstep(0.85, 1.0, cos(atan(f.y, f.x) * 8.0)) * smoothstep(open, 0.1, r) * 0.5;
    float undyed = clamp(resist + spokes, 0.0, 1.0);
    vec3 indigo = mix(paletteStop(0), paletteStop(1), 0.35) * 0.6;
    vec3 pale = mix(paletteStop(4), vec3(0.9), 0.6);
    vec3 cloth = mix(indigo, pale, undyed * 0.85);
    // The weave and its sheen under grazing light.
    vec2 weave = abs(fract(uv * 90.0) - 0.5);
    float ww = fwidth(uv.x * 90.0);
    float thread = mix(0.85 + 0.15 * step(weave.x, weave.y), 0.92, smoothstep(0.3, 0.7, ww));
    float lampSwing = sin(wrapPhase(t * 0.07, TAU));
    vec3 light = normalize(vec3(-0.7 * lampSwing, 0.5, 0.4 + 0.3 * cos(wrapPhase(t * 0.07, TAU))));
    float diffuse = max(dot(n, light), 0.0);
    vec3 view = normalize(vec3(-p.x, 0.7, -1.0));
    float sheen = pow(max(dot(reflect(-light, n), view), 0.0), 8.0) * (0.2 + 0.3 * audioTreble());
    vec3 colour = cloth * thread * (0.3 + 0.9 * diffuse) + vec3(0.8) * sheen;
    // The kick tints the dye with the palette's bright colour.
    colour += palette(0.7) * kick() * 0.2 * (1.0 - undyed);
    colour = applyFog(colour, table.z * 0.5, paletteStop(0) * 0.25);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Heat Haze (345)
//
// A desert highway at midday, seen from its shoulder as the view pans slowly along it: dark
// asphalt with its painted lines winding away between sunlit sand, the sun's glare sliding on the
// hot tar, and far down the road the air so hot that the road turns into a shimmering mirage
// pool that mirrors the sky. Blue mesas stand on the horizon, their feet wavering in the heat.
// The road bends one way and the other as it runs on, and the view turns with it, rises and
// dips. Size scales the shimmer. The swell thickens the haze and widens the mirage, the kick
// flares the sun and warms the air, the beat clock hurries the bends, the treble quickens the
// shimmer.

// The road's centre across at distance z ahead, for a bend that swings with `bend`.
float hazeRoadX(float z, float bend) { return 1.5 + bend * 0.0022 * z * z / (1.0 + 0.004 * z) ; }

// The sky for a direction: deep at the zenith, paling to a hot white haze at the horizon, the
// sun and its glare.
vec3 hazeSky(vec3 rd, vec3 sun, float flare) {
    vec3 zenith = paletteStop(3) / max(max(max(paletteStop(3).r, paletteStop(3).g), paletteStop(3).b), 0.1);
    vec3 sky = mix(mix(palette(0.45), vec3(1.0, 0.93, 0.8), 0.4) * 0.7, zenith * 0.32, smoothstep(0.0, 0.18, rd.y));
    float toward = max(dot(rd, sun), 0.0);
    sky += incandescent(palette(0.6), 0.7) * (pow(toward, 900.0) * 2.0 + pow(toward, 30.0) * (0.15 + 0.25 * audioSwell() + 0.35 * flare));
    return sky;
}

// The mesas' height above the horizon at azimuth a: flat tops and steep sides.
float hazeMesa(float a) {
    float n = noise2Loop(vec2(a * 5.0, 0.5), vec2(5.0 * TAU, 64.0));
    float top = smoothstep(0.5, 0.58, n) * (0.028 + 0.012 * noise2Loop(vec2(a * 2.0 + 9.0, 1.5), vec2(2.0 * TAU, 64.0)));
    return top + 0.006 * noise2Loop(vec2(a * 13.0, 2.5), vec2(13.0 * TAU, 64.0));
}

vec4 heatHazeFragment(vec2 fragCoord) {
    float t = phase();
    float flare = kick();
    // The horizon stays near level: the look's roll is eased to a gentle tilt, so the road
    // always runs up the picture to the sky.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    // The bend ahead swings from one side to the other; the view turns to follow the road and
    // rises and dips, hurried by the beat clock.
    float bendAt = wrapPhase(t * 0.08 + beatClock() * 0.07, TAU);
    float bend = sin(bendAt);
    float yaw = 0.05 + 0.3 * bend + 0.1 * sin(wrapPhase(t * 0.13 + beatClock() * 0.04, TAU));
    float pitch = -0.07 + 0.03 * sin(wrapPhase(t * 0.09 + beatClock() * 0.03, TAU));
    float eye = 2.2 + 0.9 * sin(wrapPhase(t * 0.1 + beatClock() * 0.03 + 1.0, TAU));
    // The hot air bends every ray a little, most just over the ground near the horizon.
    float shimmerClock = wrapPhase(t * (1.2 + audioTreble()), 256.0);
    vec3 rd = normalize(vec3(p.x, p.y + pitch, 1.5));
    float nearHorizon = exp(-abs(rd.y) * 35.0);
    float wobble = noise2Loop(vec2(p.x * 14.0, p.y * 70.0 - shimmerClock * 5.0), vec2(4096.0, 1280.0)) - 0.5;
    rd.y += wobble * (0.004 + 0.003 * audioSwell()) * clamp(sizeScale(), 0.5, 2.0) * nearHorizon;
    rd = normalize(rd);
    rd.xz = rot2(-yaw) * rd.xz;
    vec3 sun = normalize(vec3(0.5 * sin(0.6 + 0.3 * bend), 0.32, 0.8));
    vec3 haze = mix(palette(0.45), vec3(1.0, 0.93, 0.8), 0.45) * 0.72;
    vec3 colour;
    if (rd.y > -0.004) {
        colour = hazeSky(rd, sun, flare);
        // The mesas, blue with distance, their sunward faces a little lighter.
        float a = atan(rd.x, rd.z);
        float mesa = hazeMesa(a);
        if (rd.y < mesa) {
            float lit = clamp(0.5 + 40.0 * (hazeMesa(a + 0.002) - mesa) * sign(sun.x - rd.x), 0.0, 1.0);
            vec3 rock = mix(paletteStop(1), vec3(0.45, 0.5, 0.65), 0.6) * (0.45 + 0.3 * lit);
            colour = mix(rock, haze, 0.35 + 0.5 * smoothstep(mesa, 0.0, rd.y));
        }
    } else {
        float dist = eye / -rd.y;
        vec2 g = rd.xz * dist;
        float across = g.x - hazeRoadX(g.y, bend);
        float pixel = fwidth(across) + fwidth(g.y) * 0.2 + 1e-4;
        // Sunlit sand in low drifts beside the road, settling to its mean far off.
        float drift = noise2Loop(g * vec2(0.35, 0.12), vec2(4096.0));
        float grain = mix(noise2Loop(g * 3.0, vec2(4096.0)), 0.5, smoothstep(0.05, 0.4, pixel * 3.0));
        vec3 sandColour = mix(palette(0.3), vec3(0.85, 0.68, 0.45), 0.45);
        vec3 sand = sandColour * (0.3 + 0.4 * drift + 0.1 * grain);
        // Dry scrub dotted over the sand, each bush a dark tuft with its shadow, thinning to
        // nothing where the bushes shrink below a pixel.
        vec2 bushGrid = g * 0.45;
        vec2 bushCell = floor(bushGrid);
        vec2 bushAt = hash22(mod(bushCell, 512.0)) * 0.6 + 0.2;
        float bushSize = 0.07 + 0.06 * hash12(mod(bushCell, 512.0) + 3.1);
        float bushPx = fwidth(bushGrid.x) + fwidth(bushGrid.y) + 1e-4;
        float bush = smoothstep(bushSize + bushPx, bushSize - bushPx, length((fract(bushGrid) - bushAt) * vec2(1.0, 1.6)));
        float shade = smoothstep(bushSize * 1.6 + bushPx, bushSize - bushPx, length((fract(bushGrid) - bushAt - vec2(0.08, 0.05)) * vec2(1.0, 1.6)));
        float bushFade = 1.0 - smoothstep(0.15, 0.4, bushPx);
        sand *= 1.0 - 0.35 * shade * bushFade;
        float bushTop = smoothstep(0.0, -bushSize, fract(bushGrid.y) - bushAt.y);
        vec3 scrub = mix(paletteStop(1), vec3(0.4, 0.38, 0.2), 0.6) * (0.35 + 0.45 * bushTop);
        sand = mix(sand, scrub, bush * bushFade);
        // The asphalt: dark, worn paler in the wheel tracks, the sun's glare sliding on it.
        float onRoad = smoothstep(3.7 + pixel, 3.7 - pixel, abs(across));
        float tracks = mix(smoothstep(0.9, 0.0, abs(abs(across) - 1.8)), 0.3, smoothstep(0.2, 0.8, pixel));
        float patches = mix(smoothstep(0.55, 0.7, noise2Loop(g * vec2(0.6, 0.15) + 4.0, vec2(4096.0))), 0.2, smoothstep(0.1, 0.5, pixel));
        vec3 asphalt = mix(paletteStop(0), vec3(0.1, 0.1, 0.11), 0.8) * (0.5 + 0.25 * tracks + 0.2 * grain - 0.2 * patches);
        vec3 toSun = sun;
        float glare = pow(max(dot(reflect(rd, vec3(0.0, 1.0, 0.0)), toSun), 0.0), 12.0);
        asphalt += incandescent(palette(0.6), 0.6) * glare * (0.35 + 0.3 * flare);
        vec3 ground = mix(sand, asphalt, onRoad);
        // The painted lines: solid at the edges, dashed down the middle, fading to their mean
        // where they shrink below a couple of pixels.
        float lineW = 0.08;
        float edges = smoothstep(lineW + pixel, lineW - pixel, abs(abs(across) - 3.45));
        float dashes = smoothstep(0.28, 0.22, abs(fract(g.y / 9.0) - 0.5));
        float dashFade = smoothstep(0.5, 3.0, fwidth(g.y / 9.0) * 10.0);
        float centre = smoothstep(lineW + pixel, lineW - pixel, abs(across)) * mix(dashes, 0.5, dashFade);
        vec3 paint = mix(palette(0.85), vec3(1.0, 0.9, 0.55), 0.6) * 0.85;
        ground = mix(ground, paint, clamp(edges * 0.8 + centre, 0.0, 1.0) * (1.0 - smoothstep(0.3, 1.0, pixel)));
        // Nearer the view the ground is lit by the sun, farther it sinks into the haze.
        colour = ground * (0.75 + 0.35 * sun.y);
        colour = applyFog(colour, dist * 0.022, haze);
        // The mirage: where the view grazes the hot road far off, it mirrors the sky, in pools
        // that waver and drift.
        float pool = noise2Loop(vec2(across * 0.35, g.y * 0.04 - shimmerClock * 0.3), vec2(4096.0, 1024.0));
        float grazing = smoothstep(0.07 + 0.02 * audioSwell(), 0.012, -rd.y);
        float mirage = grazing * smoothstep(0.3, 0.6, pool + 0.2 * grazing) * smoothstep(5.5, 3.0, abs(across));
        vec3 mirrored = hazeSky(vec3(rd.x, -rd.y, rd.z), sun, flare);
        colour = mix(colour, mirrored, mirage * 0.9);
    }
    // The air glows warmer on the kick.
    colour *= mix(vec3(1.0), mix(palette(0.65), vec3(1.0, 0.8, 0.55), 0.4) * 1.35, 0.3 * flare + 0.15 * audioSwell());
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Gel Overlap (346)
//
// Theatre gels on a light table: sheets of coloured filter film sliding and turning over a
// lit white surface, each tinting the light, and where they overlap their colours multiply
// into deeper ones; the films are not quite flat, so light glances off their curling edges.
// Size scales the sheets. The kick lifts the table's light, the beat clock slides the sheets,
// the swell curls them.

vec4 gelOverlapFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float clock = wrapPhase(t * 0.2 + beatClock() * 0.3, TAU);
    // The table's light: warm white, softly vignetted.
    vec3 lamp = mix(vec3(0.95, 0.92, 0.85), paletteStop(4), 0.15) * (0.75 + 0.25 * kick()) * (1.0 - 0.35 * dot(p, p));
    vec3 filtered = vec3(1.0);
    float glint = 0.0;
    float shadow = 0.0;
    float size = min(sizeScale(), 1.8);
    for (int i = 0; i < 5; ++i) {
        float k = float(i);
        vec2 centre = vec2(0.5 * sin(clock + k * 1.3), 0.25 * sin(clock * 2.0 + k * 2.1)) * 0.9;
        vec2 q = rot2(clock * (k < 2.5 ? 1.0 : -1.0) + k) * (p - centre);
        vec2 half_ = vec2(0.3, 0.2) * size * (0.8 + 0.3 * hash11(k + 1.0));
        vec2 d = abs(q) - half_ + 0.03;
        float box = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - 0.03;
        float aa = fwidth(box) + 1e-4;
        float inside = smoothstep(aa, -aa, box);
        // The film curls near its edges: the light catches the slope there.
        float curl = smoothstep(-0.08 - 0.05 * audioSwell(), 0.0, box) * inside;
        vec3 gel = palette(k * 0.45 + 0.1);
        filtered *= mix(vec3(1.0), gel * 0.95, inside);
        glint += curl * 0.35 * (0.5 + 0.5 * sin(atan(q.y, q.x) * 2.0 + k));
        // A soft shadow just beside each sheet where it lifts from the glass.
        shadow += smoothstep(0.04, 0.0, box - 0.01) * (1.0 - inside) * 0.15;
    }
    vec3 colour = lamp * filtered * (1.0 - shadow) + vec3(1.0) * glint * 0.4;
    return finish(colour * 0.85, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Holo Foil (347)
//
// A sheet of crumpled holographic foil, seen from above at a slant as the view circles and
// dollies over it: broad folds crinkled by finer and finer creases into small lit facets, every
// one a mirror that splits the lamp into a band of the rainbow round its reflection, so the
// colours break and jump from facet to facet across each crease; hollows fall into shade and
// ridges catch white glints. A broad sheen sweeps across the sheet as if it were tilted under the
// light. Size scales the crumple. The kick flares the lamp and turns every colour on, the beat
// clock sweeps the sheen and hurries the view, the swell deepens the crumple, the treble brings
// out the glints.

const float FOIL_PERIOD = 64.0;  // the crumple repeats after this many units either way

// The crumple's height at a point of the sheet: broad soft folds, crinkled by ridged creases
// (sharp on top, rounded below) at three finer scales, each fading out where its creases would crowd below a few pixels (`pixel` is the
// sheet's width under one pixel).
float foilHeight(vec2 v, float fold, float pixel) {
    float h = 0.0;
    float amp = 1.0;
    float scale = 0.75;
    for (int i = 0; i < ROLLED(4); ++i) {
        float n = noise2Loop(v * scale + float(i) * 7.31, vec2(FOIL_PERIOD * scale));
        float keep = 1.0 - smoothstep(0.12, 0.35, scale * pixel);
        // Each crease is rounded over at least a pixel or so, so its edge never stair-steps.
        float soft = 0.004 + 1.5 * scale * pixel;
        float crease = 1.0 - sqrt(square(2.0 * n - 1.0) + soft * soft);
        h += amp * keep * (i == 0 ? 1.6 * n : crease);
        amp *= 0.5;
        scale *= 2.0;
    }
    return fold * h;
}

vec4 holoFoilFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float size = clamp(mix(1.0, sizeScale(), 0.7), 0.6, 2.0);
    // The view circles over the sheet, looking down at a slant that steepens and eases, and
    // dollies nearer and back; the beat clock hurries it.
    float glide = wrapPhase(t * 0.07 + beatClock() * 0.04, TAU);
    float height = 1.9 + 0.6 * sin(glide);
    float tilt = 1.18 + 0.16 * sin(glide * 2.0 + 1.0);
    float turn = wrapPhase(t * 0.05 + beatClock() * 0.03, TAU);
    vec3 rd = normalize(vec3(p.x, p.y * cos(tilt) - sin(tilt), p.y * sin(tilt) + cos(tilt)));
    rd.xz = rot2(turn) * rd.xz;
    float down = min(rd.y, -0.06);
    float dist = height / -down;
    vec2 drift = vec2(wrapPhase(t * 0.05, FOIL_PERIOD * size), wrapPhase(t * 0.09 + beatClock() * 0.06, FOIL_PERIOD * size));
    vec2 v = (rd.xz * dist + drift) / size;
    float pixel = fwidth(v.x) + fwidth(v.y) + 1e-5;
    float fold = 0.55 + 0.3 * audioSwell();
    // The surface's normal from the crumple's slope, found across a small step on the sheet.
    float e = 0.015;
    float h = foilHeight(v, fold, pixel);
    float hx = foilHeight(v + vec2(e, 0.0), fold, pixel);
    float hz = foilHeight(v + vec2(0.0, e), fold, pixel);
    vec3 n = normalize(vec3(-(hx - h) / e, size, -(hz - h) / e));
    vec3 view = -rd;
    vec3 pos = vec3(rd.x * dist, 0.0, rd.z * dist);
    // The lamp hangs over the sheet and circles the view; the kick flares it.
    float lampTurn = wrapPhase(t * 0.19 + beatClock() * 0.05, TAU);
    vec3 lamp = vec3(1.6 * sin(lampTurn), height + 1.2, 1.6 * cos(lampTurn)) + vec3(rd.x, 0.0, rd.z) * 0.0;
    vec3 toLamp = normalize(lamp - pos);
    float flare = 1.0 + 0.4 * kick();
    vec3 r = reflect(rd, n);
    float aim = max(dot(r, toLamp), 0.0);
    // The grating spreads the lamp into a rainbow round its reflection: the colour follows how
    // far, and which way, the facet turns the lamp from the eye, so it jumps across every crease.
    vec3 off = r - toLamp;
    float order = dot(off, vec3(2.2, 0.8, 1.4)) * 1.6 + 0.5 * kick();
    vec3 rainbow = palette(order);
    rainbow = rainbow / max(max(max(rainbow.r, rainbow.g), rainbow.b), 0.1);
    float band = pow(aim, 5.0);
    float glint = pow(aim, 120.0) * (0.5 + 1.2 * audioTreble());
    // The sheen: a broad band of light sweeping across the sheet, as when foil is tipped under a
    // lamp, lighting the facets that lean into it in their own colours.
    float sweepAt = wrapPhase(t * 0.25 + beatClock() * 0.35, TAU);
    vec3 sweepDir = normalize(vec3(cos(sweepAt), 1.4, sin(sweepAt)));
    float sheen = pow(max(dot(reflect(-sweepDir, n), view), 0.0), 12.0);
    vec3 sheenColour = palette(order * 0.7 + 1.0 + dot(n.xz, vec2(2.0, -1.3)));
    sheenColour = sheenColour / max(max(max(sheenColour.r, sheenColour.g), sheenColour.b), 0.1);
    // The room mirrored where a facet misses both: dark below, a dim ceiling above.
    vec3 room = mix(paletteStop(0) * 0.06, mix(paletteStop(4), vec3(0.6), 0.4) * 0.22, smoothstep(-0.2, 0.9, r.y));
    // Hollows of the crumple sit in shade; ridges stand in the light.
    float open = 0.4 + 0.6 * smoothstep(0.15, 0.95, h / max(fold, 0.1));
    vec3 colour = room + rainbow * (0.17 + 1.2 * band) * flare + sheenColour * sheen * (0.7 + 0.35 * kick());
    colour = colour * open + mix(rainbow, vec3(1.0), 0.6) * glint * open;
    // Far off the sheet sinks into a dim haze of its own colours.
    colour = applyFog(colour, max(dist - height, 0.0) * 0.35, mix(paletteStop(0), palette(0.6), 0.4) * 0.12);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Opal Fire (348)
//
// A polished black opal cabochon in a gold bezel, lying on dark velvet under a lamp: a glossy
// dark dome packed with a mosaic of spectral fire, each grain of the stone flashing its own
// colour as the light and the view meet its lattice, the nearer grains sliding over the deeper
// ones as the view moves, so the fire lies inside the stone, not painted on it. The lamp's
// highlight and the room's soft window ride the polish, and the gold bezel mirrors the room.
// The view circles the stone and rises over it and sinks low, so the dome's height and the
// bezel's wall show in turn and the fire's colours roll across the stone. Size scales the stone.
// The kick makes the fire flare and shift its colours and the lamp brighten, the swell swings
// the lamp, the beat clock hurries the view, the treble makes small grains sparkle.

const vec3 OPAL_AXES = vec3(1.3, 0.5, 1.0);  // the dome's half-widths (x, height, z)
const float OPAL_BASE = 0.12;                 // the height of the dome's rim above the velvet
const float OPAL_BEZEL = 1.09;                // the bezel's outer radius, in dome radii
const float OPAL_BEZEL_TOP = 0.2;             // the height of the bezel's top edge

// A palette colour at full strength, so dark palettes still give vivid fire.
vec3 opalVivid(float x) {
    vec3 c = palette(x);
    return c / max(max(max(c.r, c.g), c.b), 0.1);
}

// One layer of the opal's grains at uv, lit for the half-vector h: the colour each grain
// flashes. Every grain's lattice leans its own way; where it faces h the grain flashes, elsewhere
// it glows faintly in the colour it would show, so the stone is one dense mosaic of fire.
vec3 opalGrains(vec2 uv, vec3 h, float seed, float flare) {
    // The grains are drawn out into wavering streaks, as an opal's fire runs in flames.
    vec2 warp = vec2(noise2(uv * 0.45 + seed), noise2(uv * 0.45 + seed + 5.3)) - 0.5;
    vec2 streak = rot2(1.2 * warp.x + seed) * (uv + warp * 1.5);
    vec3 cell = cellular2(streak * vec2(1.0, 2.2) + seed * 7.0, vec2(64.0));
    vec2 lean = hash22(vec2(cell.z * 131.0, seed)) - 0.5;
    vec3 lattice = normalize(vec3(lean.x * 1.4, 1.0, lean.y * 1.4));
    float facing = max(dot(h, lattice), 0.0);
    // The colour a grain shows turns with its angle to the light, as a grating's does.
    // Across a grain its colour drifts a little, so the fire rolls rather than sits in tiles.
    vec3 colour = opalVivid(cell.z * 1.7 + 2.2 * (1.0 - facing) + 0.8 * warp.y + 0.35 * flare + seed);
    float flash = 0.14 + 0.86 * smoothstep(0.8, 0.99, facing);
    // The grains meet along faint, soft seams, fading out where they shrink to a few pixels.
    float seam = smoothstep(0.0, 0.15 + 2.0 * fwidth(cell.y), cell.y);
    return colour * flash * (0.8 + 0.2 * seam);
}

// The room mirrored in a polished surface, for direction r: the dark velvet below, a soft
// window of light above to one side, the lamp's hot point.
vec3 opalRoom(vec3 r, vec3 light, float lampPower) {
    vec3 low = mix(paletteStop(0), paletteStop(3), 0.3) * 0.08;
    vec3 high = mix(paletteStop(4), vec3(0.9), 0.6) * 0.5;
    vec3 room = mix(low, high, smoothstep(-0.1, 0.8, r.y));
    float window = smoothstep(0.75, 0.9, dot(r, normalize(vec3(-0.6, 0.7, 0.4))));
    room += vec3(0.9) * window * 0.6;
    room += vec3(1.0) * pow(max(dot(r, light), 0.0), 200.0) * 2.5 * lampPower;
    return room;
}

vec4 opalFireFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    // The view circles the stone and rises and sinks, hurried by the beat clock; it stands far
    // enough back that the whole stone stays in the frame at any zoom, nearer for a small stone.
    float around = wrapPhase(t * 0.06 + beatClock() * 0.05, TAU);
    float rise = 0.5 + 0.5 * sin(wrapPhase(t * 0.09 + beatClock() * 0.04 + 2.0, TAU));
    float elevation = mix(0.5, 1.25, rise);
    float size = clamp((sizeScale() - 0.8) / 1.6, 0.0, 1.0);
    float reach = zoomLevel() * 5.3 * mix(1.15, 1.0, size) * (1.1 + 0.12 * sin(wrapPhase(t * 0.13 + beatClock() * 0.05, TAU)));
    vec3 target = vec3(0.0, 0.22, 0.0);
    vec3 ro = target + reach * vec3(cos(elevation) * sin(around), sin(elevation), -cos(elevation) * cos(around));
    vec3 rd = lookAtRay(p, ro, target, 1.6);
    // The lamp circles above; the swell swings it lower.
    float lampAt = wrapPhase(t * 0.2 + beatClock() * 0.03, TAU);
    vec3 light = normalize(vec3(0.8 * cos(lampAt), 1.1 - 0.3 * audioSwell(), 0.8 * sin(lampAt)));
    float lampPower = 1.0 + 0.5 * kick();
    float flare = kick();

    // The velvet: soft pile in slow folds, its sheen brightest where it turns from the view, and
    // the stone's soft shadow cast away from the lamp.
    float tVelvet = -ro.y / min(rd.y, -1e-3);
    vec3 v = ro + rd * tVelvet;
    float pile = fbm2(v.xz * 0.9 + 2.0);
    vec3 velvet = mix(paletteStop(0), paletteStop(3), 0.25);
    velvet = velvet / max(max(max(velvet.r, velvet.g), velvet.b), 0.1) * 0.42;
    float grazing = pow(1.0 - clamp(-rd.y, 0.0, 1.0), 2.0);
    vec3 colour = velvet * (0.25 + 0.5 * pile + 0.6 * grazing * pile) * (0.6 + 0.4 * light.y) * lampPower;
    vec2 shadowAt = (v.xz - light.xz / max(light.y, 0.2) * 0.35) / OPAL_AXES.xz;
    colour *= 1.0 - 0.65 * smoothstep(1.6, 0.9, length(shadowAt));
    colour = applyFog(colour, max(tVelvet - reach, 0.0) * 0.6, velvet * 0.1);

    // The bezel: a gold wall round the stone's foot, its top edge rolled over the stone. Its
    // coverage comes from where the ray crosses the planes of its top and foot, smoothed over a
    // pixel so the edge stays clean at any resolution.
    vec3 scale = vec3(1.0 / OPAL_AXES.x, 1.0, 1.0 / OPAL_AXES.z);
    float tTop = (OPAL_BEZEL_TOP - ro.y) / min(rd.y, -1e-3);
    float atTop = length((ro + rd * tTop).xz * scale.xz);
    float atFoot = length(v.xz * scale.xz);
    float px = fwidth(atTop) + 1e-4;
    float cover = max(smoothstep(OPAL_BEZEL + px, OPAL_BEZEL - px, atTop), smoothstep(OPAL_BEZEL + px, OPAL_BEZEL - px, atFoot));
    if (cover > 0.0) {
        // Its shape: the wall where the ray meets it below the top, else the rolled top.
        vec2 o2 = ro.xz * scale.xz;
        vec2 d2 = rd.xz * scale.xz;
        float a = max(dot(d2, d2), 1e-6);
        float b = dot(o2, d2);
        float c = dot(o2, o2) - OPAL_BEZEL * OPAL_BEZEL;
        float tWall = (-b - sqrt(max(b * b - a * c, 0.0))) / a;
        vec3 w = ro + rd * tWall;
        vec3 n;
        if (w.y < OPAL_BEZEL_TOP && w.y > 0.0 && b * b - a * c > 0.0) {
            vec2 out_ = normalize(w.xz * scale.xz * scale.xz + 1e-5);
            n = normalize(vec3(out_.x, 0.35 * smoothstep(0.6 * OPAL_BEZEL_TOP, OPAL_BEZEL_TOP, w.y), out_.y));
        } else {
            vec3 q = ro + rd * tTop;
            vec2 out_ = normalize(q.xz * scale.xz * scale.xz + 1e-5);
            float across = clamp((atTop - 0.97) / (OPAL_BEZEL - 0.97), 0.0, 1.0) * 2.0 - 1.0;
            n = normalize(vec3(out_.x * across, 1.0 - 0.6 * abs(across), out_.y * across));
        }
        vec3 gold = mix(paletteStop(2), vec3(1.0, 0.76, 0.36), 0.6);
        vec3 r3 = reflect(rd, n);
        vec3 metal = gold * (0.12 + 0.35 * max(dot(n, light), 0.0)) + gold * opalRoom(r3, light, lampPower) * 1.1;
        colour = mix(colour, metal, cover);
    }

    // The dome: an ellipsoid's upper part above the bezel's rim, met outright.
    vec3 centre = vec3(0.0, OPAL_BASE, 0.0);
    vec3 os = (ro - centre) / OPAL_AXES;
    vec3 ds = rd / OPAL_AXES;
    float qa = dot(ds, ds);
    float qb = dot(os, ds);
    float qc = dot(os, os) - 1.0;
    float disc = qb * qb - qa * qc;
    // How near the ray passes the dome's edge, in dome radii, for a smooth rim.
    float miss = sqrt(max(dot(os, os) - qb * qb / qa, 0.0));
    float rimPx = fwidth(miss) + 1e-4;
    float stoneCover = smoothstep(1.0 + rimPx, 1.0 - rimPx, miss);
    float tStone = (-qb - sqrt(max(disc, 0.0))) / qa;
    vec3 q = ro + rd * tStone;
    if (stoneCover > 0.0 && q.y > OPAL_BASE) {
        vec3 n = normalize((q - centre) / (OPAL_AXES * OPAL_AXES));
        vec3 view = -rd;
        float facing = clamp(dot(n, view), 0.0, 1.0);
        // Into the stone: two layers of grains at two depths, met along the bent ray.
        vec3 into = refract(rd, n, 1.0 / 1.45);
        into = dot(into, into) > 0.0 ? into : rd;
        float down = max(-into.y, 0.25);
        float top = q.y - OPAL_BASE;
        vec3 nearAt = q + into * (0.35 * top / down);
        vec3 deepAt = q + into * (0.8 * top / down);
        vec3 h = normalize(light + view);
        float density = 4.2 / clamp(sizeScale(), 0.8, 2.4) * 1.6;
        vec3 fire = opalGrains(nearAt.xz * density, h, 1.0, flare) * 0.85 + opalGrains(deepAt.xz * density * 0.7 + 9.0, normalize(h + n * 0.3), 3.0, flare) * 0.55;
        fire *= 0.95 + 0.9 * flare;
        // Small grains sparkle with the treble.
        vec3 fine = cellular2(nearAt.xz * density * 3.5, vec2(256.0));
        float finePx = fwidth(fine.x) + 1e-4;
        fire += opalVivid(fine.z * 3.0) * step(0.9, fine.z) * smoothstep(0.2 + finePx, 0.2 - finePx, fine.x) * smoothstep(0.3, 0.05, finePx) * audioTreble() * 0.8;
        // The dark body the fire sits in, deepening towards the rim where the stone is thin.
        vec3 body = mix(vec3(0.03, 0.04, 0.07), paletteStop(4) * 0.12, 0.5);
        vec3 stone = body + fire * (0.35 + 0.65 * smoothstep(0.0, 0.6, facing));
        // The polish: the room mirrored, strongest at grazing angles, and the lamp's point.
        float fresnel = 0.04 + 0.96 * pow(1.0 - facing, 5.0);
        stone = stone * (1.0 - fresnel) + opalRoom(reflect(rd, n), light, lampPower) * (0.12 + 0.88 * fresnel);
        colour = mix(colour, stone, stoneCover);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Raku Crackle (349)
//
// A raku-fired pot turning on the wheel: a round-bellied vessel whose white crackle glaze is
// crazed into a net of fine cracks blackened by the smoke, with flashes of metallic copper
// lustre across its shoulder shifting colour as it turns under a lamp. Size scales the crackle.
// The lamp is carried slowly round the wheel, so the light and the lustre's flashes wander over
// the pot. The beat clock turns it and hurries the lamp, the kick makes the copper flash and a
// kiln's glow warm the pot from behind, the treble sharpens the cracks.

// The pot's radius at height y (−1 foot … 1 lip), or below zero outside it.
float rakuProfile(float y) {
    float belly = 0.62 * exp(-square((y + 0.15) / 0.7));
    float neck = 0.28 + 0.06 * smoothstep(0.7, 0.95, y);
    return max(belly, neck * smoothstep(-0.1, 0.5, y)) * step(-0.9, y) * step(y, 0.95);
}

vec4 rakuCrackleFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float spin = wrapPhase(t * 0.3 + beatClock() * 0.5, TAU);
    float y = p.y / 0.42;
    float radius = rakuProfile(y) * 0.42;
    // The studio behind: a wall darkening to the floor, the wheel's head below the pot.
    vec3 colour = mix(paletteStop(0) * 0.12, mix(paletteStop(0), paletteStop(3), 0.3) * 0.4, smoothstep(-0.5, 0.6, p.y));
    // The open kiln behind the wheel glows up on the kick.
    float kiln = kick();
    colour += palette(0.75) * (0.08 + 0.4 * kiln) * glowFalloff(length(p - vec2(0.0, 0.05)), 0.45);
    vec2 wheel = (p - vec2(0.0, -0.4)) / vec2(0.5, 0.06);
    if (length(wheel) < 1.0) {
        colour = mix(paletteStop(3), vec3(0.5), 0.5) * (0.2 + 0.3 * wheel.y + 0.2) + vec3(0.3) * smoothstep(0.8, 1.0, length(wheel));
    }
    if (abs(p.x) < radius) {
        float u = p.x / radius;
        float z = sqrt(max(1.0 - u * u, 0.0));
        // The profile's slope tilts the normal up or down.
        float slope = (rakuProfile(y + 0.01) - rakuProfile(y - 0.01)) / 0.02;
        vec3 n = normalize(vec3(u, -slope * 0.42 / 0.42 * z * 0.5, z));
        // Where on the pot: the angle round it (turning) and the height.
        float around = asin(clamp(u, -1.0, 1.0)) + spin;
        // A whole number of crackle cells round the pot, so the net closes on itself.
        float cellsAround = max(floor(24.0 / sizeScale()), 4.0);
        vec3 crackle = cellular2(vec2(around / TAU * cellsAround, y * 6.0 / sizeScale()), vec2(cellsAround, 256.0));
        float crackWidth = 0.03 + 0.02 * (1.0 - audioTreble());
        float crack = smoothstep(crackWidth + fwidth(crackle.y), crackWidth - fwidth(crackle.y), crackle.y);
        vec3 glaze = mix(vec3(0.9, 0.88, 0.82), paletteStop(4), 0.2) * (0.92 + 0.08 * crackle.z);
        // Copper lustre over the shoulder: iridescent, its hue sliding with the angle to the view.
        float lustreZone = smoothstep(0.1, 0.6, y) * smoothstep(0.4, 0.75, noise2Loop(vec2(around / TAU * 4.0, y * 3.0), vec2(4.0, 256.0)));
        vec3 lustre = palette(z * 2.0 + around * 0.3 + 0.4 * kick()) * (1.2 + 0.8 * kick());
        float lampAt = 0.9 * sin(wrapPhase(t * 0.09 + beatClock() * 0.07, TAU));
        vec3 light = normalize(vec3(sin(lampAt) * 0.85, 0.5, cos(lampAt) * 0.85));
        float diffuse = max(dot(n, light), 0.0);
        vec3 r = reflect(vec3(0.0, 0.0, -1.0), n);
        float specular = pow(max(dot(r, light), 0.0), 40.0);
        vec3 base = mix(glaze * (0.2 + 0.8 * diffuse), lustre * (0.4 + 0.6 * diffuse), lustreZone);
        // The kiln's glow rims the pot's edges from behind.
        base += palette(0.75) * kiln * 0.6 * pow(1.0 - z, 2.0);
        base = mix(base, vec3(0.03), crack * 0.9);
        // The bare clay at the foot, blackened in the smoke.
        base = mix(base, paletteStop(0) * 0.15 * (0.4 + diffuse), smoothstep(-0.6, -0.7, y));
        vec3 pot = base + vec3(1.0) * specular * 0.6 * (1.0 - crack);
        float aa = fwidth(p.x) * 1.5;
        colour = mix(colour, pot, smoothstep(radius, radius - aa, abs(p.x)));
    }
    return finish(colour, fragCoord);
}
