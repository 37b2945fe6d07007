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
// A wall of cast acrylic cells seen along its length: square blocks of tinted clear plastic
// set in a grid, each with bevelled faces and a thick edge whose cut side shows as the wall
// turns away, lit from behind so the blocks glow in their colours and light piped through them
// makes their edges shine; a lamp's reflection slides along the polished faces. The wall runs off
// to a vanishing point at one side. Size scales the blocks. The beat clock runs a chase of
// light along the wall, the kick flares it, the swell shifts the tints, the treble sharpens the
// reflections.

vec4 acrylicCellsFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    // The wall: the plane through (0, 0, 1) turned 55° about the vertical, met by every ray.
    vec3 rd = normalize(vec3(p, 1.2));
    const float yaw = 0.96;
    vec3 normal = vec3(-sin(yaw), 0.0, -cos(yaw));
    float dist = dot(vec3(0.0, 0.0, 1.0), normal) / dot(rd, normal);
    dist = dist > 0.0 ? dist : 60.0;
    vec3 x = rd * dist;
    vec3 along = vec3(cos(yaw), 0.0, -sin(yaw));
    vec2 uv = vec2(dot(x - vec3(0.0, 0.0, 1.0), along) * -1.0, x.y);
    float size = 0.28 * sizeScale();
    vec2 g = uv / size + vec2(wrapPhase(t * 0.1, 64.0), 0.5);
    vec2 cell = floor(g);
    vec2 f = fract(g);
    float seed = hash12(mod(cell, 64.0) + 7.0);
    // The bevel: flat in the middle, the faces sloping to the seams.
    vec2 edge = min(f, 1.0 - f);
    float bevelW = 0.12;
    vec2 tilt = vec2(f.x < 0.5 ? -1.0 : 1.0, f.y < 0.5 ? -1.0 : 1.0) * smoothstep(bevelW, 0.0, edge) * 0.7;
    vec3 n = normalize(-normal + along * -tilt.x + vec3(0.0, tilt.y, 0.0));
    // The cut side of each block shows as a strip along the edge that turns towards us.
    float side = smoothstep(0.0, 0.02, f.x) * smoothstep(0.1, 0.06, f.x);
    // Backlight: each block glows in its tint; a chase runs along the wall with the beat.
    vec3 tint = palette(seed * 1.7 + 0.3 * audioSwell());
    float chase = 0.5 + 0.5 * cos(cell.x * (7.0 * TAU / 64.0) - wrapPhase(t * 0.8 + beatClock() * 2.0, TAU) + cell.y * 0.4);
    float glow = 0.3 + 0.4 * chase * chase + 0.4 * kick() * chase;
    vec3 colour = tint * glow * (0.55 + 0.45 * smoothstep(0.0, bevelW, min(edge.x, edge.y)));
    // Light piped to the edges.
    float rim = smoothstep(0.05, 0.0, min(edge.x, edge.y));
    colour += incandescent(tint, 0.4) * rim * (0.3 + 0.6 * chase + 0.5 * kick());
    colour = mix(colour, tint * 0.35 + vec3(0.05), side * 0.7);
    // The seams: dark lines of the frame.
    float seam = smoothstep(0.015, 0.0, min(edge.x, edge.y));
    colour *= 1.0 - 0.7 * seam;
    // Polished faces reflect a lamp moving along the wall.
    vec3 view = -rd;
    vec3 lamp = normalize(vec3(0.6 * sin(wrapPhase(t * 0.2, TAU)) - 0.3, 0.5, -0.6));
    float specular = pow(max(dot(reflect(-lamp, n), view), 0.0), 40.0 + 60.0 * audioTreble());
    colour += vec3(1.0) * specular * 0.7 + mix(paletteStop(3), vec3(1.0), 0.5) * pow(1.0 - max(dot(n, view), 0.0), 4.0) * 0.2;
    // Far down the wall, where blocks shrink to a few pixels, the wall settles to its mean.
    float crowd = smoothstep(0.12, 0.4, fwidth(g.x) + fwidth(g.y));
    colour = mix(colour, palette(0.8 + 0.3 * audioSwell()) * 0.4 * (0.7 + 0.5 * kick()), crowd);
    colour = applyFog(colour, dist * 0.35, paletteStop(0) * 0.2);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Molten Glass (341)
//
// A gather of molten glass turning on the end of a blowpipe in front of the glory hole, the
// furnace's round mouth full of flame: a heavy glowing blob, white-hot at its heart and cooling
// to a deep colour at its skin, ropes of hotter glass wound through it as it turns, sagging
// under its weight, a wet highlight and the furnace's glow mirrored on it. Size scales the
// gather. The glassblower swings it into the mouth to reheat it and draws it back out to shape
// it, stretching it along the pipe; it glows hottest just out of the flame and cools as it
// works. The kick makes it glow hotter, the swell makes it sag and the flames roar, the beat
// clock turns it and hurries the work.

// The gather's outline at angle a: a round blob that sags under its weight and bulges gently
// as it turns.
float glassOutline(float a, float turn, float size) {
    float sag = (0.08 + 0.05 * audioSwell()) * max(-sin(a), 0.0);
    float bulge = 0.025 * sin(2.0 * a + turn) + 0.015 * sin(3.0 * a - turn);
    return size * (0.3 + sag + bulge);
}

vec4 moltenGlassFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float size = min(0.75 + 0.25 * sizeScale(), 1.3);
    float turn = wrapPhase(t * 0.6 + beatClock() * 0.8, TAU);
    // The work: 0 drawn back and stretched on the pipe, 1 deep in the mouth reheating.
    float work = 0.5 + 0.5 * sin(wrapPhase(t * 0.22 + beatClock() * 0.12, TAU));
    float stretch = 1.0 + 0.35 * (1.0 - work) * (0.5 + 0.5 * sin(wrapPhase(t * 0.31, TAU)));
    float heat = 0.45 + 0.35 * work + 0.5 * kick() + 0.1 * audioSwell();
    vec3 light = normalize(vec3(-0.5, 0.7, 0.5));
    // The glory hole behind: a round mouth in the furnace's dark brick face, full of flame.
    vec2 mouth = p - vec2(0.5, 0.12);
    float mouthR = 0.36;
    float rm = length(mouth);
    float flames = fbm2Loop(vec2(mouth.x * 3.0 + 8.0, mouth.y * 2.0 - wrapPhase(t * 0.8, 64.0)), vec2(256.0, 64.0));
    // Seen past the gather, out of focus: its edge is soft.
    vec3 fire = mix(palette(0.55), incandescent(palette(0.8), 0.3), flames) * (0.3 + 0.3 * heat + 0.25 * audioSwell());
    vec3 face = mix(paletteStop(0) * 0.15, paletteStop(0) * 0.25 + vec3(0.02), noise2(p * 6.0));
    vec3 colour = face + palette(0.6) * 0.15 * heat * glowFalloff(max(rm - mouthR, 0.0), 0.25);
    colour = mix(colour, fire, smoothstep(mouthR + 0.04, mouthR - 0.12, rm));
    // The blowpipe from the left.
    vec2 centre = vec2(-0.28 + 0.55 * work, -0.02 + 0.03 * sin(wrapPhase(t * 0.21, TAU)));
    vec2 q = p - centre;
    float pipeR = 0.018;
    if (q.x < 0.0 && abs(q.y) < pipeR) {
        float u = q.y / pipeR;
        vec3 pn = vec3(0.0, u, sqrt(1.0 - u * u));
        vec3 steel = mix(paletteStop(3), vec3(0.6), 0.5) * (0.2 + 0.6 * max(dot(pn, light), 0.0));
        // The pipe glows where it enters the hot glass.
        colour = steel + palette(0.8) * heat * exp(q.x * 12.0);
    }
    // Drawn out along the pipe while it is shaped.
    q.x /= stretch;
    float a = atan(q.y, q.x);
    float r = length(q);
    float outline = glassOutline(a, turn, size);
    if (r < outline) {
        // A rounded body: the normal tilts out towards the rim.
        float inward = r / outline;
        float z = sqrt(max(1.0 - inward * inward, 0.0));
        vec3 n = normalize(vec3(q / max(r, 1e-4) * inward, z));
        // Ropes of hotter glass wound round the gather as it turns; round it the lattice closes
        // on itself, so there is no seam and no jump.
        float rope = noise2Loop(vec2((a + turn) / TAU * 6.0, r * 9.0 / size), vec2(6.0, 4096.0));
        float streak = 0.5 + 0.5 * sin((a + turn) * 3.0 + r * 30.0 / size + rope * 4.0);
        // Heat: white at the core, through the palette's warm colours to a dark skin.
        float core = clamp(pow(z, 1.5) * heat + 0.25 * streak * z - 0.05, 0.0, 1.1);
        vec3 glow = mix(paletteStop(0) * 0.6 + palette(0.7) * 0.3, palette(0.55 + 0.35 * core), smoothstep(0.0, 0.35, core));
        vec3 glass = glow * (0.3 + 0.9 * core) + incandescent(palette(0.85), 0.5) * smoothstep(0.7, 1.1, core) * 0.45;
        // The wet surface: the lamp's highlight and the furnace's glow mirrored on the side
        // that faces it.
        vec3 r3 = reflect(vec3(0.0, 0.0, -1.0), n);
        float specular = pow(max(dot(r3, light), 0.0), 50.0);
        float mirror = smoothstep(0.2, 0.9, dot(r3, normalize(vec3(0.8, 0.2, 0.3))));
        glass += vec3(1.0) * specular * 0.7 + palette(0.7) * mirror * 0.35 * heat;
        float aa = fwidth(r - outline) + 1e-4;
        colour = mix(colour, glass, smoothstep(0.0, aa * 1.5, outline - r));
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
// An incense stick smouldering in its holder in a dim room: from the glowing tip a thread of
// smoke rises straight, then wavers, splits and curls into slow ribbons that spread and fill the
// air above, lit from the side by a warm lamp so each ribbon has a bright and a shadowed edge
// and the smoke glows where it is thickest. Size scales the plume. The swell makes the smoke
// billow wider, the kick brightens the ember, sends a ripple up the thread and lights the cloud
// in colour, the treble makes the fine curls flicker.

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
    float ribbons = pow(1.0 - abs(2.0 * n - 1.0), 3.0);
    float density = 0.0;
    for (int i = 0; i < 3; ++i) {
        float k = float(i);
        float x = incenseStrand(y, k, t) + 0.015 * kick() * sin(y * 30.0 - wrapPhase(beatClock() * 6.0, TAU));
        float width = (0.01 + 0.3 * y * y * billow) * (1.0 + 0.35 * k);
        float d = (q.x - x) / width;
        density += exp(-d * d) * exp(-y * (0.35 + 0.2 * k)) * (1.0 - 0.2 * k);
    }
    // Near the tip the thread is smooth; higher up it breaks into ribbons.
    float broken = smoothstep(0.05, 0.5, y);
    return density * smoothstep(0.0, 0.03, q.y) * mix(1.0, 0.2 + 1.6 * ribbons, broken);
}

vec4 incenseDriftFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float scale = min(0.8 + 0.2 * sizeScale(), 1.3);
    vec2 q = p / scale;
    vec2 tip = vec2(-0.1, -0.28);
    // The room: a plaster wall warmed by a lamp high on the right.
    float plaster = 0.9 + 0.1 * noise2(p * 30.0) * smoothstep(0.6, 0.2, fwidth(p.x * 30.0));
    vec2 lampAt = vec2(0.8, 0.45);
    float lampGlow = glowFalloff(length(p - lampAt), 0.6);
    vec3 colour = mix(paletteStop(0) * 0.18, palette(0.35) * 0.55, lampGlow) * plaster;
    // The ember's flare on the kick washes the wall round it with colour.
    colour += palette(0.8) * 0.3 * kick() * glowFalloff(length(q - tip), 0.3);
    // The stick, leaning, from its holder up to the tip.
    vec2 foot = vec2(-0.24, -0.43);
    float stick = sdSegment2(q, foot, tip);
    colour = mix(colour, mix(paletteStop(1), vec3(0.3, 0.2, 0.1), 0.5) * 0.5, smoothstep(0.009, 0.005, stick));
    // The holder: a small glazed dish.
    vec2 dish = (q - vec2(-0.25, -0.445)) / vec2(0.13, 0.028);
    if (length(dish) < 1.0) {
        vec3 n = normalize(vec3(dish.x, 0.6, sqrt(max(1.0 - dot(dish, dish), 0.0))));
        colour = mix(paletteStop(2), paletteStop(0), 0.5) * (0.25 + 0.6 * max(dot(n, normalize(vec3(0.7, 0.5, 0.5))), 0.0));
    }
    float ember = glowFalloff(length(q - tip), 0.012) * (0.7 + 0.9 * kick());
    // The smoke, lit from the lamp's side: where the density falls off towards the lamp the
    // ribbon's edge faces it and catches the light, the far edges fall into shade.
    float billow = 1.0 + 0.6 * audioSwell();
    vec2 s = q - tip;
    float density = incenseSmoke(s, t, billow);
    vec2 toLamp = normalize(lampAt - p);
    float towardLamp = incenseSmoke(s + toLamp * 0.03, t, billow);
    float facing = clamp(0.55 + 2.5 * (density - towardLamp) / max(density + 0.2, 0.2), 0.0, 1.0);
    float cover = clamp(density * 1.1, 0.0, 0.92);
    vec3 smoke = mix(palette(0.6 + 0.25 * kick()), vec3(0.9), 0.4 - 0.2 * kick());
    vec3 shadowSide = mix(paletteStop(0), paletteStop(4), 0.4) * 0.25;
    vec3 lit = mix(shadowSide, smoke, facing) * (0.5 + 0.6 * lampGlow + 0.4 * kick());
    // The treble wakes a flicker in the fine curls.
    lit *= 0.9 + 0.25 * audioTreble() * noise2Loop(vec2(s.y * 40.0, wrapPhase(t * 8.0, 64.0)), vec2(4096.0, 64.0));
    colour = mix(colour, lit, cover);
    // The thick of the cloud scatters the lamp's warmth.
    colour += palette(0.35) * 0.12 * smoothstep(0.2, 1.2, density) * lampGlow;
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
// A desert highway at midday running to the horizon: the hot air over the asphalt wavers,
// bending the road's markings and the far dunes, and near the horizon the road turns to a
// shimmering mirage pool that mirrors the sky. The road winds one way and the other as it runs
// on, the far dunes sliding past as it turns. Size scales the shimmer. The swell thickens the
// haze, the kick sends a surge of heat rippling up the road, the beat clock hurries the bends,
// the treble quickens the shimmer.

// The sky; `yaw` slides the sun across it as the road turns.
vec3 hazeSky(vec2 p, float yaw) {
    vec3 sky = mix(mix(paletteStop(3), vec3(1.0), 0.3), paletteStop(4) * 0.8, clamp(p.y * 2.0, 0.0, 1.0));
    vec2 sun = p - vec2(0.3 + 0.45 * yaw, 0.32);
    return sky + incandescent(palette(0.6), 0.6) * glowFalloff(length(sun), 0.04) * 0.8;
}

vec4 heatHazeFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float horizon = 0.05;
    float surge = kick();
    // The road's bend ahead: it curves one way, straightens and curves the other.
    float bend = sin(wrapPhase(t * 0.1 + beatClock() * 0.07, TAU));
    float shimmerClock = wrapPhase(t * (1.5 + audioTreble()), 256.0);
    // The haze bends every ray a little: more near the ground and the horizon.
    float near = exp(-abs(p.y - horizon) * 8.0);
    vec2 wobble = vec2(noise2Loop(vec2(p.x * 18.0, p.y * 40.0 - shimmerClock * 4.0), vec2(4096.0, 1024.0)), noise2Loop(vec2(p.x * 22.0 + 7.0, p.y * 30.0 - shimmerClock * 3.0), vec2(4096.0, 768.0))) - 0.5;
    float strength = (0.008 + 0.012 * audioSwell() + 0.012 * surge) * sizeScale() * (0.4 + 1.6 * near);
    vec2 q = p + wobble * strength;
    vec3 colour;
    if (q.y > horizon) {
        colour = hazeSky(q, bend);
        // Far dunes along the horizon.
        float duneX = q.x + 0.25 * bend;
        float dune = horizon + 0.03 + 0.025 * sin(duneX * 7.0 + 1.0) + 0.015 * sin(duneX * 17.0);
        colour = mix(colour, mix(palette(0.3), hazeSky(q, bend), 0.5), smoothstep(dune + 0.003, dune - 0.003, q.y));
    } else {
        float depth = 0.25 / max(horizon - q.y, 1e-3);
        float x = q.x * depth - bend * 0.1 * depth * depth;
        float z = depth + wrapPhase(t * 1.2, 40.0);
        // Asphalt, sand beside it, the centre line dashed.
        float road = smoothstep(1.05, 0.95, abs(x));
        float grit = 0.85 + 0.15 * noise2Loop(vec2(x * 10.0, z * 3.0), vec2(4096.0, 120.0));
        vec3 asphalt = mix(paletteStop(0) * 0.35, vec3(0.2), 0.3) * grit;
        vec3 sand = mix(palette(0.35), vec3(0.8, 0.7, 0.5), 0.3) * 0.7 * grit;
        vec3 ground = mix(sand, asphalt, road);
        float dz = fwidth(z);
        float line = smoothstep(0.03, 0.015, abs(x));
        float dash = step(fract(z * 0.5), 0.5) * line;
        dash = mix(dash, 0.5 * line, smoothstep(0.2, 0.8, dz));
        ground = mix(ground, mix(palette(0.8), vec3(0.8, 0.75, 0.6), 0.5) * 0.75, dash * road);
        float edgeLine = smoothstep(0.04, 0.02, abs(abs(x) - 0.95));
        ground = mix(ground, vec3(0.85), edgeLine * 0.6);
        // The mirage: near the horizon the road mirrors the sky, wavering.
        float mirage = smoothstep(horizon - 0.08 - 0.04 * audioSwell(), horizon, q.y) * road;
        vec3 mirrored = hazeSky(vec2(q.x, 2.0 * horizon - q.y + 0.02), bend);
        colour = mix(ground * (0.6 + 0.4 * smoothstep(-0.6, horizon, q.y)), mirrored, mirage * 0.85);
        // A wave of heat running up the road on the kick.
        float wave = smoothstep(0.3, 0.0, abs(fract(z * 0.1 - wrapPhase(beatClock() * 0.5, 1.0)) - 0.5)) * surge;
        colour += palette(0.7) * wave * 0.25 * road;
        colour = applyFog(colour, depth * 0.3, hazeSky(vec2(q.x, horizon), bend));
    }
    // A warm glare over everything on the beat.
    colour += palette(0.65) * 0.12 * surge * near;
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
// A sheet of crumpled holographic foil filling the view: creased into a mesh of flat triangular
// facets, each catching a different band of the rainbow as its angle to the lamp changes, bright
// white glints where a facet faces the lamp squarely; slow ripples run through the sheet and tip
// every facet in turn. Size scales the facets. The kick sends a ripple through the foil, the
// swell deepens the crumple, the treble multiplies the glints.

// The crumple's height at a vertex of the facet mesh, with the ripples running through it.
float foilHeight(vec2 v) {
    float t = phase();
    // Broad folds carry most of the height, so neighbouring facets lean alike; each vertex is
    // pushed a little on its own, which breaks the folds into facets.
    vec2 w = mod(v, 128.0);
    float folds = noise2Loop(w * 0.25, vec2(32.0)) * 2.4 + noise2Loop(w * 0.5 + 3.0, vec2(64.0)) * 0.8;
    float crumple = folds * (0.8 + 0.4 * audioSwell()) + (hash12(w) - 0.5) * 0.35;
    float ripple = 0.3 * sin(v.x * (7.0 * TAU / 128.0) + v.y * 0.2 - wrapPhase(t * 0.8, TAU));
    float kickRing = 0.35 * kick() * sin(length(v - vec2(6.0, 3.0)) * 0.6 - wrapPhase(beatClock() * 3.0, TAU));
    return crumple + ripple + kickRing;
}

vec4 holoFoilFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    // The facets: a triangular mesh, its vertices on a skewed lattice, each triangle flat.
    vec2 g = p / (0.09 * sizeScale()) + vec2(wrapPhase(t * 0.05, 128.0), 0.0);
    vec2 skew = vec2(g.x - g.y * 0.5773503, g.y * 1.1547005);
    vec2 base = floor(skew);
    vec2 f = skew - base;
    vec2 second = f.x > f.y ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
    float h0 = foilHeight(base);

    float h1 = foilHeight(base + second);
    float h2 = foilHeight(base + 1.0);
    // The facet's plane: its slope along the two lattice directions, back in picture axes.
    vec2 dirA = second.x > 0.5 ? vec2(1.0, 0.0) : vec2(0.5, 0.8660254);
    vec2 dirB = vec2(0.5, 0.8660254) + vec2(1.0, 0.0) - dirA;
    float sa = h1 - h0;
    float sb = h2 - h1;
    mat2 m = mat2(dirA.x, dirB.x, dirA.y, dirB.y);
    vec2 slope = inverse(m) * vec2(sa, sb);
    vec3 n = normalize(vec3(-slope * 0.9, 1.0));
    // A lamp hangs a little above the sheet and wanders over it, and the eye looks down from
    // further up: the facets that mirror the lamp to the eye gather in one hot patch that
    // sweeps over the foil, the sheet falling darker away from it.
    vec3 at = vec3(p, 0.0);
    vec3 lamp = vec3(0.75 * sin(wrapPhase(t * 0.23 + beatClock() * 0.04, TAU)), 0.4 * cos(wrapPhase(t * 0.17, TAU)), 0.9);
    vec3 light = normalize(lamp - at);
    vec3 view = normalize(vec3(0.0, 0.0, 2.4) - at);
    vec3 h = normalize(light + view);
    float near = 1.0 / (1.0 + 1.2 * dot(lamp.xy - p, lamp.xy - p));
    // The grating sends each colour out at its own angle: the hue follows the facet's tilt to
    // the half vector along the grating.
    float order = dot(n.xy - h.xy, vec2(1.6, 0.9)) * 2.5;
    vec3 rainbow = palette(order + 0.3 * kick()) * 1.2;
    // A mirror: bright only where a facet turns the lamp towards us, dark where it looks away.
    float facing = max(dot(n, h), 0.0);
    float glint = pow(facing, 60.0) * (0.7 + 1.5 * audioTreble());
    // The kick flares the lamp: every facet that catches it brightens, and the dark ones too.
    float flare = 1.0 + 0.45 * kick();
    vec3 colour = rainbow * (0.05 + 0.1 * kick() + 1.6 * pow(facing, 10.0) * flare * near) + paletteStop(0) * 0.12 + vec3(1.0) * glint * 0.55 * near;
    // The creases between facets catch a thin line of light.
    vec3 bary = vec3(1.0 - max(f.x, f.y), abs(f.x - f.y), min(f.x, f.y));
    float crease = min(bary.x, min(bary.y, bary.z));
    float cw = fwidth(skew.x) + fwidth(skew.y);
    colour += mix(paletteStop(4), vec3(1.0), 0.6) * smoothstep(cw, 0.0, crease) * 0.1;
    // Where facets crowd below a few pixels the foil settles to its mean shimmer
    // (the broad folds still tint it: neighbouring facets lean alike).
    colour = mix(colour, rainbow * 0.55 * flare, smoothstep(0.15, 0.5, cw));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Opal Fire (348)
//
// A polished opal cabochon lying on dark velvet under a moving lamp: a milky domed stone in
// which patches of spectral colour flash and go out as the light and the view move across it,
// each patch a flake of its own colour. Size scales the stone. The kick makes the fire flare,
// the swell turns the stone towards the light, the treble makes small flakes sparkle.

vec4 opalFireFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float radius = min(0.32 + 0.08 * sizeScale(), 0.48);
    vec2 d = p / vec2(radius * 1.35, radius);
    float r = length(d);
    // Velvet: soft, its pile catching the light at the edge of the folds.
    float pile = fbm2(p * 4.0 + 2.0);
    vec3 colour = paletteStop(0) * (0.18 + 0.22 * pile) + palette(0.3) * 0.08 * glowFalloff(length(p), 0.5);
    vec3 light = normalize(vec3(0.7 * sin(wrapPhase(t * 0.3, TAU)), 0.5 + 0.3 * audioSwell(), 0.8));
    // The stone's shadow on the velvet.
    colour *= 1.0 - 0.5 * smoothstep(1.4, 0.9, length(d - vec2(-light.x, -0.15) * 0.3));
    if (r < 1.0) {
        float z = sqrt(1.0 - r * r);
        vec3 n = normalize(vec3(d / vec2(1.35, 1.0), z * 1.2));
        vec3 view = vec3(0.0, 0.0, 1.0);
        vec3 h = normalize(light + view);
        // Play of colour: flakes of silica spheres, each diffracting one colour strongly at one
        // angle: a flake shows its colour only while the half vector lines up with its own tilt.
        vec2 uv = d * 3.5 + n.xy * 0.6;
        // The flakes' borders wander: the cells are looked up through a slow warp, so the
        // patches come out as rounded, irregular flashes rather than a mosaic.
        vec2 warp = vec2(noise2(uv * 0.9 + 4.0), noise2(uv * 0.9 + 9.0)) - 0.5;
        vec3 flake = cellular2((uv + warp * 1.4) * (1.0 + 0.2 * sizeScale()), vec2(64.0));
        vec2 tilt = (hash22(vec2(flake.z * 97.0, 3.0)) - 0.5) * 1.2;
        float line = exp(-dot(h.xy - tilt + n.xy * 0.3, h.xy - tilt + n.xy * 0.3) * 6.0);
        vec3 fire = palette(flake.z * 2.0 + dot(h.xy, vec2(1.0, 0.5)) * 1.5) * (0.15 + line * (1.3 + 1.2 * kick())) * (0.8 + 0.2 * smoothstep(0.0, 0.05, flake.y));
        // Small flakes twinkle with the treble.
        vec3 fine = cellular2(uv * 4.0, vec2(256.0));
        fire += palette(fine.z * 2.0 + 0.5) * step(0.85, fine.z) * smoothstep(0.3, 0.0, fine.x) * audioTreble() * 0.8;
        // The milky body, the polished dome's highlight and its rim.
        vec3 body = mix(paletteStop(0), mix(paletteStop(4), vec3(0.8), 0.5), 0.35) * (0.2 + 0.3 * max(dot(n, light), 0.0));
        float specular = pow(max(dot(n, h), 0.0), 120.0);
        vec3 stone = body + fire + vec3(1.0) * specular * 0.9;
        stone *= 0.75 + 0.25 * z;
        float aa = fwidth(r) + 1e-4;
        colour = mix(colour, stone, smoothstep(1.0, 1.0 - 1.5 * aa, r));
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
