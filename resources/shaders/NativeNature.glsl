// Nature: landscapes and skies flown over and through. Each scene is `vec4 <stem>Fragment(vec2)`,
// built on the helper kit of the prelude. Every scene travels: it moves with travel().

// ---------------------------------------------------------------------------------------------
// Sonic Topography (42)
//
// A landscape drawn as ridge lines, one profile behind the other like a plotter's relief map,
// rolling towards the camera. The music shapes the land: a mountain range in the middle rises
// with the bass and the mids, the treble roughens the ridges. Size scales the terrain. The kick
// flares the lines.

const float TOPO_ROWS = 15.0;
const float TOPO_GAP = 0.42;   // depth between two ridge lines
const float TOPO_CYCLE = 64.0;

// The range rises with the music in the distance; the rows near the camera stay low, so the
// view over them is never blocked.
// Its waves take the cheap sine, in turns: a ridge line moves by far less than its width.
float topoHeight(float x, float row, float depth) {
    float scale = sizeScale();
    // Rolling land from a few waves; along the rows every wave repeats after TOPO_CYCLE rows.
    float k = 1.0 / TOPO_CYCLE;
    float u = x * (1.3 / TAU) / scale;
    float land = (0.5 + 0.28 * sineTurns(u + row * k * 7.0) + 0.14 * sineTurns(u * 2.3 - row * k * 11.0 + 1.0 / TAU) +
                  0.08 * sineTurns(u * 5.1 + row * k * 23.0 + 2.0 / TAU)) * 0.5 * scale;
    float centre = exp(-x * x * 1.6 / (scale * scale));
    float music = (0.35 * audioBass() + 0.35 * audioLowMid() + 0.2 * audioSwell()) * 1.2;
    float near = smoothstep(0.2, 2.5, depth);
    float range = centre * (0.25 + music * near) * (0.55 + 0.45 * sineTurns((row * 1.3 + x * 2.0) / TAU)) * scale;
    float rough = audioTreble() * 0.06 * sineTurns((x * 23.0 + row * 2.7) / TAU) * centre;
    return land + range + rough;
}

vec4 sonicTopographyFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float distance = mod(travel() * 0.7, TOPO_GAP * TOPO_CYCLE);
    float first = floor(distance / TOPO_GAP);
    float f = fract(distance / TOPO_GAP);
    float eye = 1.1 * sizeScale();
    float horizonY = 0.12;
    // A dusk sky with a low sun behind the range, so a rolled view is never empty.
    vec3 haze = mix(palette(0.55), paletteStop(0), 0.45) * 0.55;
    vec3 sky = mix(haze, paletteStop(0) * 0.08, smoothstep(horizonY - 0.05, horizonY + 0.7, p.y));
    vec2 sunAt = vec2(0.25, horizonY + 0.12);
    float sunD = length(p - sunAt);
    vec3 sunColour = incandescent(paletteStop(2), 0.35);
    sky += sunColour * (smoothstep(0.1, 0.095, sunD) * 0.9 + 0.35 * exp(-sunD * 4.0)) * (0.8 + 0.5 * kick());
    // Front to back: the first ridge the pixel lies below hides everything behind it, so the
    // walk stops there; only the lines of the rows in front of it are added.
    vec3 lines = vec3(0.0);
    vec3 colour = sky;
    float lineWidth = 0.0035;
    // No ridge stands higher than this. When it stands above the eye, a pixel above it at one
    // row's depth is above every row behind too; otherwise the farthest row bounds them all.
    float scale = sizeScale();
    float highest = scale * (0.5 + 0.06 * audioTreble() +
                             0.25 + (0.35 * audioBass() + 0.35 * audioLowMid() + 0.2 * audioSwell()) * 1.2);
    // Each row further back is dimmed by the same factor: one exponential for the nearest row,
    // then a product per row.
    float thinning = 0.08 + 0.3 * fogAmount();
    float rowHaze = exp(-TOPO_GAP * thinning);
    float clear = exp(-(1.0 - f) * TOPO_GAP * thinning);
    for (float i = 0.0; i < TOPO_ROWS; i += 1.0) {
        float depth = (i + 1.0 - f) * TOPO_GAP;
        float bound = highest > eye ? depth : TOPO_ROWS * TOPO_GAP;
        if (p.y > horizonY + (highest - eye) / (bound + 0.6) + 0.02) {
            break;
        }
        float row = mod(first + i, TOPO_CYCLE);
        float x = p.x * depth;
        float h = topoHeight(x, row, depth);
        float y = horizonY + (h - eye) / (depth + 0.6);
        float fade = clear * smoothstep(0.0, 0.5, depth);
        clear *= rowHaze;
        float width = lineWidth * (1.0 + 1.5 / depth);
        float line = smoothstep(width, 0.0, abs(p.y - y));
        if (line > 0.0) {
            vec3 ink = incandescent(palette(0.15 + (y - horizonY) * 1.5 + row * 0.01), 0.15) * (0.8 + 1.0 * kick());
            lines += ink * line * fade;
        }
        if (p.y < y) {
            // The face of this ridge: tinted by its height like a relief map, lit by the low
            // sun on the slopes that face it, darker down in the fold before the next ridge.
            float e = 0.02 * depth;
            float slope = (topoHeight(x + e, row, depth) - topoHeight(x - e, row, depth)) / (2.0 * e);
            vec3 n = normalize(vec3(-slope, 1.0, -0.6));
            float lit = 0.3 + 0.9 * max(dot(n, normalize(vec3(0.5, 0.6, 0.5))), 0.0);
            float fold = exp(-(y - p.y) * (depth + 0.6) * 3.0);
            vec3 land = palette(0.1 + h * 0.9 / sizeScale()) * (0.1 + 0.45 * fold) * lit;
            land += palette(0.8) * 0.08 * audioSwell() * fold;
            // The kick sweeps a wash of warm light over the faces, brightest in the folds'
            // hollows where the ridge above throws it back.
            land += (land * 0.7 + palette(0.6 + 0.25 * fold) * 0.22 * (0.4 + fold)) * kick();
            colour = mix(haze * (0.8 + 0.3 * kick()), land, fade);
            break;
        }
    }
    colour += lines;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Prismatic Dunes (43)
//
// A low flight over a desert of dunes at dusk: long sharp-crested ridges snake across the
// sand, and where the low sun grazes the slopes the sand breaks into rainbow colours. Size
// scales the dunes. The swell heightens them, the kick flashes the crests, the treble sparkles
// in the sand.

const float DUNE_PERIOD = 125.663706;  // 40 π: the desert repeats along the flight after this

// `soft` rounds the crests: a little for the march, more for the shading of far dunes, whose
// crests are finer than a pixel and would otherwise flicker between their lit and shaded sides.
float duneHeight(vec2 xz, float soft) {
    float scale = sizeScale();
    vec2 q = xz / scale;
    // A ridge function: smooth windward slopes, a sharp crest.
    float snake = q.x * 0.55 + 0.9 * sin(q.y * 0.2) + 0.4 * sin(q.y * 0.45 + q.x * 0.3);
    float across = sin(snake);
    float ridge = 1.0 + soft - sqrt(across * across + soft * soft);
    float secondary = 1.0 - abs(sin(q.x * 0.23 - q.y * 0.35));
    return (0.45 * ridge * ridge + 0.25 * secondary) * scale * (0.8 + 0.5 * audioSwell());
}

// The dusk sky over the dunes: a glow on the horizon under the low sun that deepens through
// the palette towards the zenith, banded cloud lit from below on the sun's side, stars higher
// up. A rolled view that shows mostly sky still has something to see.
vec3 duneSky(vec3 rd, vec3 sunDir) {
    float up = max(rd.y, 0.0);
    // How far round towards the sun the view looks, along the horizon.
    float sunward = max(dot(normalize(rd.xz + vec2(1e-4, 0.0)), normalize(sunDir.xz)), 0.0);
    sunward *= sunward;
    sunward *= sunward;
    vec3 glow = incandescent(paletteStop(2), 0.25) * 0.95;
    vec3 horizon = mix(paletteStop(3) * 0.5, glow, 0.2 + 0.8 * sunward);
    vec3 middle = mix(paletteStop(3), paletteStop(4), 0.5) * 0.32;
    vec3 zenith = paletteStop(4) * 0.1 + paletteStop(0) * 0.02;
    vec3 sky = mix(horizon, middle, smoothstep(0.0, 0.14, up));
    sky = mix(sky, zenith, smoothstep(0.1, 0.6, up));
    float sun = max(dot(rd, sunDir), 0.0);
    // The sun's whole powers by repeated squaring: 4, 10 and 300.
    float sun2 = sun * sun;
    float sun4 = sun2 * sun2;
    float sun8 = sun4 * sun4;
    float sun32 = sun8 * sun8;
    sun32 *= sun32;
    float sun256 = sun32 * sun32;
    sun256 *= sun256;
    sun256 *= sun256;
    sky += incandescent(paletteStop(2), 0.5) * (sun256 * sun32 * sun8 * sun4 * 1.5 + sun8 * sun2 * 0.3 + sun4 * 0.12) *
           (0.8 + 0.4 * kick());
    // Long bands of cloud on a plane above, lit warm from below on the sun's side and dusky
    // away from it, darker at their thick middles.
    vec2 deck = rd.xz / (up + 0.12);
    float drift = 3.0 * sin(wrapPhase(phase() * 0.006, TAU));
    float cloud = fbm2(vec2(deck.x * 0.35 + drift, deck.y * 1.4));
    float band = smoothstep(0.45, 0.75, cloud) * smoothstep(0.0, 0.08, up) * exp(-up * 2.5);
    vec3 lit = mix(paletteStop(3) * 0.3 + paletteStop(4) * 0.1, incandescent(paletteStop(2), 0.35) * 0.85, sunward);
    lit *= 1.15 - 0.6 * smoothstep(0.6, 0.85, cloud);
    sky = mix(sky, lit, band * 0.85);
    vec2 sc = floor(rd.xy / max(rd.z + 1.2, 0.2) * 140.0);
    sky += vec3(0.7) * step(0.994, hash12(sc)) * smoothstep(0.25, 0.5, up) * (0.4 + 0.6 * audioTreble());
    return sky;
}

vec4 prismaticDunesFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float distance = mod(travel() * 1.2, DUNE_PERIOD * sizeScale());
    // The highest crest stands 0.91 × size above the floor (at the fullest swell): the camera
    // flies half a metre over it at every size.
    vec3 ro = vec3(0.0, 0.5 + 0.9 * sizeScale(), distance);
    vec3 rd = normalize(vec3(p.x, p.y - 0.22, 1.0));
    vec3 sunDir = normalize(vec3(-0.7, 0.16, 0.6));
    vec3 sky = duneSky(rd, sunDir);
    vec3 colour = sky;
    if (rd.y < -0.005) {
        // March down from the height of the highest crest to the first crossing of the sand,
        // with steps that shrink as the ray nears it, then close in on the crossing. The
        // first crossing keeps the far crests whole; a plain fixed point jumps between them.
        float top = 0.7 * sizeScale() * (0.8 + 0.5 * audioSwell());
        float t = (ro.y - top) / -rd.y;
        float before = t;
        float above = 1.0;
        float below = 0.0;
        for (int i = 0; i < 20; ++i) {
            vec3 pos = ro + rd * t;
            float gap = pos.y - duneHeight(pos.xz, 0.02);
            if (gap < 0.0 || t > 90.0) {
                below = gap;
                break;
            }
            before = t;
            above = gap;
            t += max(gap / (-rd.y + 0.3), 0.02 * t);
        }
        for (int i = 0; i < 3; ++i) {
            if (below >= 0.0) {
                break;
            }
            float middle = before + (t - before) * above / max(above - below, 1e-4);
            vec3 pos = ro + rd * middle;
            float gap = pos.y - duneHeight(pos.xz, 0.02);
            if (gap < 0.0) {
                t = middle;
                below = gap;
            } else {
                before = middle;
                above = gap;
            }
        }
        t = min(t, 90.0);
        vec3 pos = ro + rd * t;
        float e = 0.04 + 0.004 * t;
        float soft = 0.02 + 0.006 * t;
        float h = duneHeight(pos.xz, soft);
        vec3 n = normalize(vec3(duneHeight(pos.xz - vec2(e, 0.0), soft) - h, e, duneHeight(pos.xz - vec2(0.0, e), soft) - h));
        // Wind ripples over the sand: fine ridges across the wind, faded out where they would
        // be finer than two pixels.
        float rippleArg = dot(pos.xz, vec2(0.8, 0.6)) * 9.0 / sizeScale() + 2.5 * noise2(pos.xz * 0.7);
        float rippleFade = smoothstep(1.2, 0.4, fwidth(rippleArg));
        n = normalize(n + vec3(0.8, 0.0, 0.6) * cos(rippleArg) * 0.22 * rippleFade);
        float grazing = max(dot(n, sunDir), 0.0);
        float shade = smoothstep(0.0, 0.5, grazing);
        // The prism: the angle of the slope to the sun picks a colour of the palette.
        vec3 prism = palette(grazing * 2.2 + h * 0.4 + 0.3 * sin(wrapPhase(beatClock() * 0.7, TAU)));
        // Slopes turned from the sun are lit by the sky: cool, dim, still showing their ripples.
        vec3 skyLit = mix(paletteStop(0), palette(0.4), 0.5) * (0.1 + 0.14 * max(n.y, 0.0) + 0.06 * dot(n, vec3(0.6, 0.0, -0.8)));
        vec3 sand = mix(skyLit, prism * (0.6 + 0.35 * audioLowMid()), shade);
        float crest = smoothstep(0.55, 0.9, h / (0.7 * sizeScale()));
        sand += incandescent(prism, 0.3) * crest * shade * (0.15 + 0.45 * kick());
        vec2 grain = pos.xz * 40.0;
        float glitter = step(0.993 - 0.02 * audioTreble(), hash12(floor(grain))) * shade * exp(-t * 0.3) *
                        smoothstep(0.5, 0.1, length(fract(grain) - 0.5)) * smoothstep(1.0, 0.3, fwidth(grain.x));
        sand += vec3(1.0) * glitter * (0.3 + audioTreble());
        // The far dunes melt into the sky at every fog, so the horizon stays a soft line.
        float haze = max(smoothstep(10.0, 80.0, t) * (0.4 + 0.6 * fogAmount()), smoothstep(45.0, 90.0, t));
        colour = mix(sand, sky, max(haze, smoothstep(-0.04, -0.005, rd.y)));
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Crystal Orchard (46)
//
// A walk down an orchard of crystal trees at night: row after row, each tree a glassy trunk
// whose branches end in clusters of glowing crystal prisms, over a dark meadow. Size scales the
// crystals. The kick makes the crystals flare, the swell sways the trees, the treble glints.

const float ORCHARD_GAP = 1.3;
const float ORCHARD_CYCLE = 64.0;

// Distance from q to the segment a–b (x) and the side of it q lies on, -1…1 across a limb of
// half-width w (y): the limb is shaded as a round glass rod from that.
vec2 crystalLimb(vec2 q, vec2 a, vec2 b, float w) {
    vec2 pa = q - a;
    vec2 ba = b - a;
    float h = clamp(dot(pa, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0);
    vec2 d = pa - ba * h;
    float side = sign(ba.x * pa.y - ba.y * pa.x);
    return vec2(length(d) - w, clamp(side * length(d) / w, -1.0, 1.0));
}

// A glass rod seen across: dark in the middle, bright at the rims, a highlight off-centre.
vec3 glassRod(float across, vec3 glass) {
    float facing = sqrt(max(1.0 - across * across, 0.0));
    float fresnel = (1.0 - facing) * (1.0 - facing);
    float highlight = smoothstep(0.2, 0.0, abs(across + 0.45));
    return glass * (0.18 + 0.35 * facing) + mix(glass, vec3(1.0), 0.4) * fresnel * 1.1 + vec3(0.9) * highlight * 0.55;
}

// One tree drawn in its own plane: x across, y up from the ground (metres). Returns colour and
// coverage. The branches fan out from the fork at evenly spaced angles, so only the two whose
// angles bracket the point's can hold its nearest branch and crystal: those two are drawn.
// rodTint, the colour every glass limb leans towards, is the same for every tree.
vec4 crystalTree(vec2 q, float id, vec3 rodTint) {
    float sway = (0.05 + 0.12 * audioSwell()) * sin(wrapPhase(phase() * 0.8, TAU) + id * 2.0);
    float crystal = 0.16 * sizeScale();
    vec2 fork = vec2(sway * 0.3, 0.85 + 0.3 * hash11(id));
    vec3 glass = palette(id * 0.13 + 0.5);
    vec2 trunk = crystalLimb(q, vec2(0.0), fork, 0.05 - 0.015 * clamp(q.y, 0.0, 1.0));
    vec2 limb = trunk;
    float crystals = 1e9;
    vec2 prismLocal = vec2(0.0);
    vec2 v = q - fork;
    float slot = clamp((atan(v.x, v.y / 0.9) - sway + 1.0) / 0.5, 0.0, 4.0);
    float first = min(floor(slot), 3.0);
    for (int k = 0; k < 2; ++k) {
        float fb = first + float(k);
        float angle = -1.0 + fb * 0.5 + 0.2 * (hash11(id + fb) - 0.5) + sway;
        float len = 0.45 + 0.25 * hash11(id * 3.0 + fb);
        vec2 axis = vec2(sin(angle), cos(angle) * 0.9);
        vec2 tip = fork + len * axis;
        vec2 branch = crystalLimb(q, fork, tip, 0.025);
        limb = branch.x < limb.x ? branch : limb;
        // A prism at the tip: an elongated hexagon pointing outwards.
        vec2 d = q - tip;
        axis = normalize(axis);
        vec2 local = vec2(dot(d, vec2(axis.y, -axis.x)), dot(d, axis));
        float prism = max(abs(local.x) * 1.7 + abs(local.y) * 0.55, abs(local.x) * 1.2) - crystal * 0.5;
        if (prism < crystals) {
            crystals = prism;
            prismLocal = local / crystal;
        }
    }
    // The prism's facets: three faces (left, right, tip) each lit differently, bright edges
    // between them, and a core that glows with the kick.
    float faceSide = prismLocal.x < 0.0 ? 0.55 : 1.0;
    float faceTip = smoothstep(0.05, 0.15, prismLocal.y - abs(prismLocal.x) * 0.8);
    float facet = mix(faceSide, 1.3, faceTip);
    float ridge = smoothstep(0.05, 0.0, abs(prismLocal.x)) + smoothstep(0.04, 0.0, abs(prismLocal.y - abs(prismLocal.x) * 0.8 - 0.1));
    float core = exp(-dot(prismLocal, prismLocal) * 6.0);
    vec3 stone = glass * facet * (0.55 + 0.5 * kick()) + incandescent(glass, 0.5) * core * (0.4 + 1.0 * kick()) +
                 vec3(0.9) * ridge * 0.35;
    float crystalMask = smoothstep(0.008, 0.0, crystals);
    // The glow fades out before the middle of the path, where the other row's trees begin.
    float reach = smoothstep(1.1, 0.8, abs(q.x));
    float glow = glowFalloff(max(crystals, 0.0), 0.1 + 0.1 * kick()) * (0.35 + 0.9 * kick()) * reach;
    float wood = smoothstep(0.008, 0.0, limb.x);
    // Light climbs the trunk and the branches with the beat clock.
    // The sixth power of the wave, by products: a pulse narrow enough to read as light climbing.
    float wave = 0.5 + 0.5 * sin(q.y * 6.0 - wrapPhase(beatClock() * 3.0, TAU));
    float wave2 = wave * wave;
    float sap = wave2 * wave2 * wave2 * min(beatClock(), 1.0);
    vec3 rod = glassRod(limb.y, mix(glass, rodTint, 0.3)) * (0.8 + 0.8 * sap);
    vec3 result = mix(rod * wood, stone, crystalMask);
    float coverage = max(wood * 0.92, crystalMask);
    return vec4(result + glass * glow * (1.0 - coverage), max(coverage, glow * 0.45));
}

vec4 crystalOrchardFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float distance = mod(travel() * 0.8, ORCHARD_GAP * ORCHARD_CYCLE);
    float first = floor(distance / ORCHARD_GAP);
    float f = fract(distance / ORCHARD_GAP);
    float eye = 0.9;
    // A night sky glowing at the horizon, with a moon and stars.
    vec3 sky = mix(mix(paletteStop(0), palette(0.6), 0.4) * 0.3, paletteStop(0) * 0.05, smoothstep(-0.05, 0.5, p.y));
    vec2 moonAt = vec2(-0.35, 0.33);
    float moonD = length(p - moonAt);
    sky += mix(paletteStop(3), vec3(1.0), 0.5) * (smoothstep(0.055, 0.05, moonD) * 0.8 + 0.12 * exp(-moonD * 6.0));
    vec2 sc = floor(p * 90.0);
    sky += vec3(0.7) * step(0.992, hash12(sc)) * (0.4 + 0.6 * audioTreble()) * smoothstep(0.05, 0.25, p.y);
    vec3 colour = sky;
    float side = p.x < 0.0 ? -1.0 : 1.0;
    if (p.y < 0.0) {
        // The meadow, lit in pools under the trees by their crystals.
        float depth = eye / max(-p.y, 1e-3);
        vec2 ground = vec2(p.x * depth, depth);
        float furrow = smoothstep(0.05, 0.0, abs(fract(ground.x * 0.5) - 0.5) - 0.2) * 0.04 * smoothstep(2.0, 0.5, fwidth(ground.x));
        // The grass repeats along the walk exactly when the walk wraps (2.5 × its length is whole).
        float grass = noise2Loop(vec2(ground.x * 3.0, (depth + distance) * 2.5), vec2(256.0, ORCHARD_GAP * ORCHARD_CYCLE * 2.5));
        vec3 meadow = mix(paletteStop(0), paletteStop(1), 0.35) * (0.1 + furrow + 0.06 * grass);
        float nearestRow = floor(depth / ORCHARD_GAP + f - 0.5);
        float pool = 0.0;
        for (int k = 0; k < 2; ++k) {
            float i = nearestRow + float(k);
            float treeZ = (i + 1.0 - f) * ORCHARD_GAP;
            float id = mod(first + i, ORCHARD_CYCLE) * 2.0 + 0.5 + 0.5 * side;
            float treeX = side * (1.1 + 0.2 * hash11(id + 0.5));
            vec2 d = vec2(ground.x - treeX, depth - treeZ);
            pool += exp(-dot(d, d) * 2.0);
        }
        meadow += palette(0.5 + first * 0.0) * pool * (0.25 + 0.5 * kick());
        colour = applyFog(meadow, depth * 0.5, sky * 0.6);
    }
    // Two rows of trees, back to front, on either side of the path. A pixel sees only the row on
    // its own side, and only the nearer trees where it looks above their crowns or below the
    // ground: the loop visits just those.
    float reachable = 2.5 / max(abs(p.x), 1e-3);
    reachable = min(reachable, p.y > 0.0 ? (2.2 - eye) / p.y : (eye + 0.05) / max(-p.y, 1e-3));
    int nearest = int(clamp(floor(reachable / ORCHARD_GAP - 1.0 + f), -1.0, 5.0));
    vec3 rodTint = palette(0.2);
    for (int i = nearest; i >= 0; --i) {
        float depth = (float(i) + 1.0 - f) * ORCHARD_GAP;
        float row = mod(first + float(i), ORCHARD_CYCLE);
        vec2 q = vec2(p.x * depth, p.y * depth + eye);
        float fade = smoothstep(0.2, 0.8, depth);
        float id = row * 2.0 + 0.5 + 0.5 * side;
        vec2 local = vec2((q.x - side * (1.1 + 0.2 * hash11(id + 0.5))) * side, q.y);
        vec4 tree = crystalTree(local, id, rodTint);
        vec3 lit = applyFog(tree.rgb, depth * 0.9, sky * 0.5);
        colour = mix(colour, lit, clamp(tree.a, 0.0, 1.0) * fade);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Velvet Nebula (48)
//
// A slow flight through a nebula: soft, velvety banks of glowing gas one behind another, dark
// lanes of dust between them, young stars shining through. Size scales the clouds. The swell
// makes the gas glow, the kick lights the stars inside it, the treble makes the stars twinkle.

const float NEBULA_GAP = 1.0;
const float NEBULA_CYCLE = 64.0;

// Three octaves of the nebula's noise from `p`; leaves p, period and amplitude where a fourth
// octave would start.
float nebulaOctaves(inout vec2 p, inout vec2 period, inout float amplitude) {
    float sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        sum += amplitude * noise2Loop(p, period);
        p = p * 2.0 + vec2(5.0, 3.0);
        period *= 2.0;
        amplitude *= 0.5;
    }
    return sum;
}

// The gas in four octaves; the farthest bank, seen smallest and behind the others, leaves out the
// finest and takes its mean instead.
float nebulaGas(vec2 p, bool far) {
    vec2 period = vec2(64.0);
    float amplitude = 0.5;
    float sum = nebulaOctaves(p, period, amplitude);
    if (far) {
        return sum + 0.5 * amplitude;
    }
    return sum + amplitude * noise2Loop(p, period);
}

// The dust lanes' noise in three octaves: a fourth only shifted a lane's soft edge by a fraction
// of its width. The missing octave's mean keeps the lanes as wide.
float nebulaDust(vec2 p) {
    vec2 period = vec2(128.0);
    float amplitude = 0.5;
    return 0.03125 + nebulaOctaves(p, period, amplitude);
}

vec4 velvetNebulaFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float distance = mod(travel() * 0.6, NEBULA_GAP * NEBULA_CYCLE);
    float first = floor(distance / NEBULA_GAP);
    float f = fract(distance / NEBULA_GAP);
    float scale = 1.4 / sizeScale();
    // The gas swirls in turns of a slow circle: sine and cosine at 0.07 and 0.05 radians a beat of phase.
    vec2 swirlTurns = vec2(wrapPhase(t * 0.07, TAU), wrapPhase(t * 0.05, TAU)) / TAU + vec2(0.0, 0.25);
    vec3 colour = paletteStop(0) * 0.02;
    // Distant stars.
    vec2 sc = floor(p * 120.0);
    colour += vec3(0.8) * step(0.993, hash12(sc)) * (0.3 + 0.5 * audioTreble() * hash12(sc + 1.0));
    // A young cluster in the heart of the nebula lights the gas round it: the clouds glow
    // brightest near it and fade into shadow away from it, their edges lit where the light
    // eats into them. It drifts slowly about the frame; on the kick it flares.
    vec2 heart = vec2(0.3 * sin(wrapPhase(t * 0.031, TAU)), 0.08 + 0.12 * sin(wrapPhase(t * 0.023, TAU) + 1.0));
    float fromHeart = length(p - heart);
    float illumination = 0.35 + 1.2 / (1.0 + fromHeart * fromHeart * 9.0) * (1.0 + 0.35 * kick());
    for (int i = 3; i >= 0; --i) {
        float depth = (float(i) + 1.0 - f) * NEBULA_GAP;
        float id = mod(first + float(i), NEBULA_CYCLE);
        vec2 q = p * depth * scale + hash22(vec2(id, 1.0)) * 8.0;
        vec2 swirl = 0.4 * vec2(sineTurns(swirlTurns.x + id / TAU), sineTurns(swirlTurns.y + id / TAU));
        float gas = nebulaGas(q + swirl, i == 3);
        float dust = nebulaDust(q * 2.0 + 7.0 - swirl);
        float density = smoothstep(0.35, 0.8, gas);
        float lanes = smoothstep(0.45, 0.7, dust);
        vec3 glowColour = palette(id * 0.21 + gas * 0.8);
        float front = density * (1.0 - density) * 4.0;  // the cloud's edge, where the light eats in
        vec3 cloud = glowColour * (density + 0.6 * front) * illumination * (0.45 + 0.6 * audioSwell()) * (1.0 - 0.7 * lanes);
        // Embedded stars flare on the kick.
        vec2 st = q * 3.0;
        vec2 cell = floor(st);
        float star = smoothstep(0.15, 0.0, length(fract(st) - 0.5)) * step(0.96, hash12(mod(cell, 64.0) + id));
        cloud += incandescent(glowColour, 0.7) * star * density * (0.4 + 1.4 * kick());
        float alpha = clamp(density * 0.8, 0.0, 1.0) * smoothstep(0.1, 0.7, depth);
        colour = mix(colour, colour * (1.0 - lanes * 0.5) + cloud, alpha);
    }
    // The cluster itself: a few hot stars in one glare, in front of the gas.
    vec3 starColour = incandescent(paletteStop(4), 0.6);
    colour += starColour * (glowFalloff(fromHeart, 0.012) * 1.2 + glowFalloff(fromHeart, 0.06) * 0.35) * (0.8 + 0.9 * kick());
    // The brightest gas rolls off, keeping its colour, so a bright look never burns it white.
    float peak = max(colour.r, max(colour.g, colour.b));
    colour /= 1.0 + 0.6 * max(peak - 0.7, 0.0);
    return finish(colour, fragCoord);
}
