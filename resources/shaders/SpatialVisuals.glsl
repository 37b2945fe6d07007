// The legacy spatial scenes, one function each. Compiled once per scene with SPATIAL_SCENE
// defined as the name of its function, so that a program runs only its own scene.
// Compiled after the NativeCommon prelude. In this block the phase slot holds the animation
// time, the audio lanes are [swell, 2·momentum, bass level, treble level] × response, and there
// is no travel or beat clock: travelling scenes fly with time × zoom speed. The vertex stage is
// the covering triangle of Strobe's whiteFlashVertex.

#ifdef FRAGMENT_STAGE
#ifdef ENTRY_spatialFragment
out vec4 fragColor;

float spatialTime() { return wrapPhase(phase(), 3600.0); }
float spatialTravel() { return phase() * zoomSpeed(); }
float musicKick() { return audioBass() + 0.5 * audioSwell(); }

vec3 starField(vec2 p, float seed) {
    vec2 cell = floor(p * 60.0);
    float h = hash12(cell + seed);
    vec2 local = fract(p * 60.0) - 0.5;
    float star = step(0.985, h) * exp(-dot(local, local) * 40.0);
    return vec3(star) * (0.4 + 0.6 * hash11(h * 91.0));
}

// Aurora Fold: flying through folded curtains of aurora light.
vec3 auroraFold(vec2 p) {
    float tr = spatialTravel() * 0.45;
    float t = spatialTime();
    vec3 colour = starField(p + 0.01 * t, 3.0) * 0.6;
    for (int i = 0; i < 6; ++i) {
        float k = floor(tr) + 1.0 + float(i);
        float depth = k - tr;
        float seed = mod(k, 64.0);
        vec2 q = p * depth * 0.9;
        float curve = -0.05 + 0.22 * sin(q.x * 1.4 + seed * 1.7 + t * 0.31) +
                      0.18 * (fbm2(vec2(q.x * 0.9 + seed, t * 0.08)) - 0.5) - 0.08 * depth;
        float fold = q.y - curve;
        float thickness = 0.025 * sizeScale();
        float rays = 0.55 + 0.45 * noise2(vec2(q.x * 14.0 + seed * 5.0, t * 0.6));
        float band = smoothstep(-thickness, thickness, fold) *
                     exp(-max(fold, 0.0) * (4.0 - 2.0 * audioSwell())) * rays;
        vec3 c = palette(q.x * 0.15 + fold * 0.9 + seed * 0.13 + t * 0.02);
        // A curtain fades out before it reaches the camera, so none fills the view.
        float fade = smoothstep(0.35, 1.3, depth) * smoothstep(6.0, 3.0, depth);
        colour += c * band * fade * (0.35 + 0.9 * musicKick() + 0.3 * audioTreble() * rays);
    }
    // Where curtains pile up their light saturates in colour rather than running to white.
    return colour / (1.0 + 0.35 * max(max(colour.r, colour.g), colour.b));
}

// Pearl Terrain: skimming low over a field of iridescent pearls.
// The pearl of the cell under p: its centre (xyz) and radius (w).
vec4 pearlOfCell(vec3 p) {
    vec2 cell = floor(p.xz);
    float h = hash12(mod(cell, 97.0));
    float lift = 0.25 * noise2(cell * 0.35 + spatialTime() * 0.15) + 0.2 * audioBass() * h;
    float r = 0.2 * clamp(sizeScale(), 0.4, 2.2) * (0.7 + 0.3 * h);
    return vec4(cell.x + 0.5, lift + r * 0.6, cell.y + 0.5, r);
}
vec3 pearlTerrain(vec2 p) {
    float tr = mod(spatialTravel() * 0.8, 97.0);
    // The camera rises with the pearls' size, so large pearls still read as a field.
    float lift = clamp(sizeScale(), 0.4, 2.2);
    vec3 ro = vec3(0.3 * sin(spatialTime() * 0.2), 0.45 + 0.3 * lift, tr);
    vec3 rd = normalize(vec3(p.x, p.y - 0.2 - 0.08 * lift, 1.0));
    // Each pearl lies wholly inside its own cell of the ground, so the ray visits the cells under
    // it in order (a grid walk) and meets at most one pearl in each: the first pearl met is the
    // nearest. The walk runs only through the slab the pearls fill, up to the ground.
    float top = 0.45 + 0.32 * lift;
    float tGround = rd.y < 0.0 ? (ro.y + 0.05) / -rd.y : 1e4;
    float far = min(tGround, 18.0);
    float t = ro.y > top ? (rd.y < 0.0 ? (ro.y - top) / -rd.y : 1e4) : 0.0;
    bool hit = false;
    vec4 pearl = vec4(0.0);
    if (t < far) {
        vec2 at = ro.xz + rd.xz * t;
        vec2 cell = floor(at);
        vec2 stepDir = vec2(rd.x < 0.0 ? -1.0 : 1.0, rd.z < 0.0 ? -1.0 : 1.0);
        vec2 delta = 1.0 / max(abs(rd.xz), 1e-5);
        vec2 next = t + (stepDir * (cell + 0.5 - at) + 0.5) * delta;
        for (int i = 0; i < 40; ++i) {
            pearl = pearlOfCell(vec3(cell.x + 0.5, 0.0, cell.y + 0.5));
            vec3 oc = ro - pearl.xyz;
            float b = dot(oc, rd);
            float h = b * b - dot(oc, oc) + pearl.w * pearl.w;
            float tPearl = -b - sqrt(max(h, 0.0));
            if (h > 0.0 && tPearl > 0.0 && tPearl < far) {
                t = tPearl;
                hit = true;
                break;
            }
            float exitT = min(next.x, next.y);
            if (exitT > far) {
                break;
            }
            bool acrossX = next.x < next.y;
            cell += acrossX ? vec2(stepDir.x, 0.0) : vec2(0.0, stepDir.y);
            next += acrossX ? vec2(delta.x, 0.0) : vec2(0.0, delta.y);
        }
    }
    bool onGround = !hit && tGround < 18.0;
    t = hit ? t : tGround;
    vec3 sky = mix(paletteStop(0) * 0.08, paletteStop(1) * 0.25, clamp(p.y + 0.3, 0.0, 1.0));
    if (!hit && !onGround) {
        return sky;
    }
    vec3 pos = ro + rd * t;
    // The normal of what was hit, exactly: a pearl's points away from its centre, the
    // ground's straight up.
    vec3 n = hit ? normalize(pos - pearl.xyz) : vec3(0.0, 1.0, 0.0);
    float fresnel = pow(1.0 - clamp(dot(n, -rd), 0.0, 1.0), 3.0);
    vec3 iridescent = palette(fresnel * 1.3 + dot(n, vec3(0.3, 0.8, 0.2)) + pos.x * 0.05);
    float diffuse = max(dot(n, normalize(vec3(-0.4, 0.8, -0.3))), 0.0);
    vec3 colour = iridescent * (0.25 + 0.75 * diffuse) + fresnel * 0.6 * paletteStop(3);
    colour *= pos.y > 0.0 ? 1.0 : 0.25;
    colour += paletteStop(4) * audioTreble() * fresnel;
    // The kick lights the pearls from within, and the ground between them a little.
    colour += iridescent * kick() * (hit ? 0.45 : 0.12);
    return applyFog(colour, t, sky);
}

// Octagon Vault: walking down a long vaulted hall of eight-sided section: coffered stone panels
// between glowing ribs, an arch of light at every bay, lanterns hanging along the middle, a
// polished floor. The camera walks low and to one side, so the hall recedes off centre. Line
// width scales the ribs. The kick runs a wave of colour along the arches, the swell brightens
// the lanterns, the treble the ribs.
const float VAULT_BAY = 1.3;    // length of one bay
const float VAULT_CYCLE = 64.0; // bays after which the colours repeat

vec3 octagonVault(vec2 p) {
    float t = spatialTime();
    float walk = mod(spatialTravel() * 0.9, VAULT_BAY * VAULT_CYCLE);
    float sway = sin(t * 0.21);
    // The hall is an octagon stretched wide and a little tall: traced in the unit octagon's
    // coordinates, where the ray's cross-section is scaled by 1 / VAULT_SHAPE.
    const vec2 VAULT_SHAPE = vec2(1.8, 1.2);
    vec3 ro = vec3(0.75 + 0.12 * sway, -0.5, walk);
    vec3 rd = normalize(vec3(p.x - 0.3 + 0.06 * sway, p.y + 0.22, 1.1));
    vec3 roUnit = vec3(ro.xy / VAULT_SHAPE, ro.z);
    vec3 rdUnit = vec3(rd.xy / VAULT_SHAPE, rd.z);
    // The wall met first: the nearest of the eight face planes the ray leaves through.
    const float halfFace = 0.41421356;  // tan(22.5°): half a face of the unit octagon
    float hitT = 1e9;
    float face = 0.0;
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * (TAU / 8.0) - 0.5 * PI;
        vec2 n = vec2(cos(a), sin(a));
        float toward = dot(n, rdUnit.xy);
        if (toward > 1e-4) {
            float ti = (1.0 - dot(n, roUnit.xy)) / toward;
            if (ti < hitT) {
                hitT = ti;
                face = float(i);
            }
        }
    }
    vec3 haze = mix(paletteStop(0), paletteStop(1), 0.3) * 0.08;
    if (hitT > 1e8) {
        return haze;
    }
    hitT = min(hitT, 60.0);
    vec3 pos = ro + rd * hitT;
    vec3 unit = roUnit + rdUnit * hitT;
    float a = face * (TAU / 8.0) - 0.5 * PI;
    vec2 outward = vec2(cos(a), sin(a));
    vec2 tangent = vec2(-outward.y, outward.x);
    float u = dot(unit.xy, tangent) / halfFace;        // -1…1 across the face
    float bay = pos.z / VAULT_BAY;
    float index = floor(bay);
    float v = fract(bay) * 2.0 - 1.0;                  // -1…1 along the bay
    float width = 0.022 * sizeScale();
    float pixel = fwidth(bay) * VAULT_BAY + 1e-4;
    // Coffers: each panel sinks in a bevelled frame; the bevel tilts the normal.
    vec2 inset = vec2(abs(u) * halfFace, abs(v) * 0.5 * VAULT_BAY);
    vec2 edge = vec2(halfFace, 0.5 * VAULT_BAY) - inset;   // distance to the panel's border
    float bevelU = smoothstep(0.16, 0.08, edge.x);
    float bevelV = smoothstep(0.2, 0.1, edge.y);
    vec3 n = vec3(-outward, 0.0);
    n += vec3(tangent * sign(u) * bevelU * 0.6, 0.0) + vec3(0.0, 0.0, sign(v) * bevelV * 0.6);
    n = normalize(vec3(n.xy / VAULT_SHAPE, n.z));
    bool floorFace = face == 0.0;
    // Lanterns hang along the middle of the hall, one per bay.
    vec3 lantern = vec3(0.0, 0.35, (index + 0.5) * VAULT_BAY);
    vec3 toLantern = lantern - pos;
    float lanternDistance = length(toLantern);
    toLantern /= lanternDistance;
    // The lanterns flare on the kick, lighting the whole vault.
    vec3 lanternColour = mix(paletteStop(2), vec3(1.0, 0.8, 0.6), 0.55) * (1.0 + 0.9 * audioSwell() + 0.45 * kick());
    float diffuse = max(dot(n, toLantern), 0.0) / (0.6 + lanternDistance * lanternDistance);
    float highlight = pow(max(dot(reflect(rd, n), toLantern), 0.0), floorFace ? 60.0 : 12.0);
    vec3 stone = mix(vec3(0.34, 0.32, 0.3), palette(0.15 + face * 0.04), 0.3);
    stone *= 0.8 + 0.2 * noise2(vec2(u * 3.0, bay * 2.0) + face * 7.0);
    if (floorFace) {
        // A polished floor of two stones laid in a chequer, faded where it gets too fine.
        vec2 tile = vec2(pos.x * 2.0, bay * 2.0);
        float chequer = mod(floor(tile.x) + floor(tile.y), 2.0);
        chequer = mix(chequer, 0.5, smoothstep(0.2, 0.6, max(fwidth(tile.x), fwidth(tile.y))));
        stone = mix(paletteStop(0) * 0.25 + 0.05, mix(vec3(0.5), palette(0.3), 0.25), chequer);
    }
    vec3 colour = stone * (0.12 + 1.6 * diffuse) * lanternColour + lanternColour * highlight * (floorFace ? 0.9 : 0.25);
    // Ribs along the eight edges and an arch across every bay, glowing; they also light the
    // stone beside them.
    float ribDistance = (1.0 - abs(u)) * halfFace;
    float archDistance = (1.0 - abs(v)) * 0.5 * VAULT_BAY;
    float rib = smoothstep(width + pixel, width, ribDistance);
    float arch = smoothstep(width * 1.4 + pixel, width * 1.4, archDistance) * (floorFace ? 0.0 : 1.0);
    rib *= floorFace ? 0.5 : 1.0;
    // The kick sends a wave of colour down the arches.
    float wave = exp(-abs(fract((index - t * 3.0) / 16.0) - 0.5) * 12.0) * kick();
    vec3 archColour = palette(index * 0.11 + 0.3) * (0.8 + 2.0 * wave);
    vec3 ribColour = palette(0.7 + face * 0.06) * (0.6 + 0.8 * audioTreble());
    colour += archColour * 0.25 * exp(-archDistance * 12.0) + ribColour * 0.2 * exp(-ribDistance * 12.0);
    colour = mix(colour, archColour * 1.3, arch);
    colour = mix(colour, ribColour * 1.2, rib * (1.0 - arch));
    // The lanterns themselves.
    vec3 fog = haze + lanternColour * 0.05;
    colour = applyFog(colour, hitT * 0.6, fog);
    for (int k = 0; k < 6; ++k) {
        vec3 lamp = vec3(0.0, 0.35, (floor(ro.z / VAULT_BAY) + 0.5 + float(k)) * VAULT_BAY);
        vec3 toLamp = lamp - ro;
        float along = dot(toLamp, rd);
        if (along > 0.1 && along < hitT) {
            float miss = length(toLamp - rd * along);
            colour += lanternColour * glowFalloff(miss, 0.03) * 0.8 * exp(-along * 0.12);
        }
    }
    return colour;
}

// Mercury Fold: a slab of liquid metal folding over itself.
float mercuryHeight(vec2 q) {
    float t = spatialTime() * 0.22;
    vec2 warp = vec2(noise2(q * 0.7 + t), noise2(q * 0.7 + vec2(5.2, 1.3) - t));
    float h = noise2(q * 0.9 + warp * (1.8 + 1.5 * audioSwell()));
    h += 0.5 * noise2(q * 1.7 - warp * 1.3 + t);
    float ripples = sin(length(q - warp * 2.0) * (6.0 + 16.0 * detail()) - spatialTime() * 2.4);
    return h + ripples * 0.02 * detail() * (1.0 + 2.5 * musicKick());
}
vec3 mercuryFold(vec2 p) {
    vec2 q = p * 2.0 / sizeScale();
    float e = 0.01;
    float h = mercuryHeight(q);
    vec2 slope = vec2(mercuryHeight(q + vec2(e, 0.0)) - h, mercuryHeight(q + vec2(0.0, e)) - h) / e;
    vec3 n = normalize(vec3(-slope * 0.35, 1.0));
    vec3 r = reflect(vec3(0.0, 0.0, -1.0), n);
    // A studio of soft light bands reflected in chrome, tinted by the palette.
    float bands = pow(0.5 + 0.5 * sin(r.y * 5.0 + r.x * 2.0 + spatialTime() * 0.3), 6.0);
    float sharp = mix(10.0, 60.0, detail());
    float highlight = pow(max(dot(r, normalize(vec3(0.3, 0.5, 0.8))), 0.0), sharp);
    vec3 tint = palette(r.x * 0.4 + r.y * 0.3 + h * 0.5);
    // The kick flares the studio's light bands in colour.
    vec3 chrome = mix(vec3(0.35), tint, 0.45 + 0.25 * kick()) * (0.25 + 0.75 * bands) * (1.0 + 0.6 * kick());
    return chrome + highlight * (0.9 + audioTreble()) * mix(vec3(1.0), paletteStop(3), 0.3);
}

// Voltage Weave: a loom of live wires seen from above as it runs under the camera: warp and
// weft are waveforms that pass over and under each other like threads of a cloth, each a glassy
// wire with current pulsing along its core, sparks jumping where they cross. Particle size
// scales the wires. The kick fires sparks at the crossings and speeds the current, the bass and
// the treble make the warp and the weft swing wider, the swell brightens the glow.
const float WEAVE_GAP = 0.3;  // distance between two threads

// Across-distance to the nearest thread of one direction, its height in the cloth and its id.
// `along` runs along the thread, `across` across it; the thread waves across with `swing`, far
// enough to leave its own lane, so the lanes either side are looked at too.
vec3 weaveThread(float along, float across, float swing, float t, float flip) {
    float lane = floor(across / WEAVE_GAP + 0.5);
    vec3 nearest = vec3(1e9, 0.0, 0.0);
    for (int j = -1; j <= 1; ++j) {
        float id = lane + float(j);
        float wave = swing * WEAVE_GAP * sin(along * 4.0 + id * 1.7 + t) * 0.5;
        float offset = across - id * WEAVE_GAP - wave;
        // The slope of the wave stretches the across-distance: divide it out.
        float slope = swing * WEAVE_GAP * 2.0 * cos(along * 4.0 + id * 1.7 + t);
        offset /= sqrt(1.0 + slope * slope);
        if (abs(offset) < abs(nearest.x)) {
            nearest = vec3(offset, 0.0, id);
        }
    }
    // Over and under: the thread rises and dips between the threads it crosses.
    nearest.y = cos(along / WEAVE_GAP * PI) * (mod(nearest.z, 2.0) < 0.5 ? 1.0 : -1.0) * flip;
    return nearest;
}

// One glassy wire of the weave at the pixel (a thread from weaveThread): shaded across as a tube,
// lit from one side, with a live core that pulses along it, in shade where it dips under.
vec3 weaveWire(vec3 thread, vec3 wireColour, float along, float width, float current) {
    float across = clamp(thread.x / width, -1.0, 1.0);
    vec3 n = normalize(vec3(across, sqrt(max(1.0 - across * across, 0.0)), 0.0));
    float lit = 0.25 + 0.75 * max(dot(n, normalize(vec3(-0.5, 0.8, 0.0))), 0.0);
    float rim = pow(abs(across), 3.0);
    float pulse = pow(0.5 + 0.5 * sin(along * 6.0 - current * 4.0 + thread.z * 2.3), 6.0);
    float core = smoothstep(0.5, 0.0, abs(across));
    float dip = 0.6 + 0.4 * thread.y;
    return wireColour * lit * dip * 0.7 + incandescent(wireColour, 0.4) * core * (0.35 + 1.4 * pulse) * dip +
           mix(wireColour, vec3(1.0), 0.5) * rim * 0.4;
}

vec3 voltageWeave(vec2 p) {
    float t = spatialTime();
    float run = mod(spatialTravel() * 0.5, WEAVE_GAP * 128.0);
    vec3 ro = vec3(0.0, 1.2, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(0.0, 0.0, 0.75), 1.1);
    vec3 base = mix(paletteStop(0), paletteStop(4), 0.3) * 0.07;
    if (rd.y > -0.02) {
        return base;
    }
    float hitT = ro.y / -rd.y;
    vec2 w = (ro + rd * hitT).xz + vec2(0.0, run);
    float width = min(0.045 * sizeScale(), 0.3 * WEAVE_GAP);  // the cloth keeps gaps at every size
    // Two neighbouring threads swing out of step: their swing is held below the one that would
    // make them touch, where the nearer of the two would cut the other off.
    float swingLimit = (1.0 - 2.2 * width / WEAVE_GAP) / 0.75;
    float swingWarp = min(0.35 + 0.5 * audioBass(), swingLimit);
    float swingWeft = min(0.35 + 0.5 * audioTreble(), swingLimit);
    float current = t * 1.5 + 2.0 * musicKick();
    vec3 warp = weaveThread(w.y, w.x, swingWarp, t * 0.7, 1.0);
    vec3 weft = weaveThread(w.x, w.y, swingWeft, -t * 0.6, -1.0);
    float warpCover = smoothstep(width, width * 0.75, abs(warp.x));
    float weftCover = smoothstep(width, width * 0.75, abs(weft.x));
    vec3 warpColour = palette(warp.z * 0.13);
    vec3 weftColour = palette(weft.z * 0.13 + 0.9);
    // Between the threads: a dark cloth lit by the glow of each wire near by, in its own colour.
    // The glow of the nearest wire dies out before the point halfway to the next, where that
    // wire becomes the nearest: no seam where the colour changes hands.
    float halfway = 0.5 * WEAVE_GAP;
    vec2 glow = vec2(glowFalloff(abs(warp.x), width * 2.0) * smoothstep(halfway, 0.4 * halfway, abs(warp.x)),
                     glowFalloff(abs(weft.x), width * 2.0) * smoothstep(halfway, 0.4 * halfway, abs(weft.x)));
    vec3 colour = base + palette(0.5) * 0.06 + (warpColour * glow.x + weftColour * glow.y) * 0.25 * (0.8 + 0.8 * audioSwell());
    // Both wires are laid on the cloth, the one that dips here first and the one that rises over it
    // last, so each runs on unbroken wherever the other leaves it uncovered.
    vec3 warpWire = weaveWire(warp, warpColour, w.y, width, current);
    vec3 weftWire = weaveWire(weft, weftColour, w.x, width, current);
    bool warpOnTop = warp.y > weft.y;
    colour = mix(colour, warpOnTop ? weftWire : warpWire, warpOnTop ? weftCover : warpCover);
    colour = mix(colour, warpOnTop ? warpWire : weftWire, warpOnTop ? warpCover : weftCover);
    // Sparks where the threads cross, fired by the kick. Each spark's glow dies out within its
    // own crossing's square, so no square shows its edge.
    vec2 crossing = (fract(w / WEAVE_GAP + 0.5) - 0.5) * WEAVE_GAP;
    float spark = glowFalloff(length(crossing), width * 0.8) * smoothstep(halfway, 0.5 * halfway, length(crossing)) * (0.15 + 0.8 * kick()) *
                  step(0.6 - 0.4 * kick(), hash12(mod(floor(w / WEAVE_GAP + 0.5), 128.0) + floor(t * 4.0)));
    colour += incandescent(palette(0.7), 0.5) * spark;
    // Far away the threads are finer than a pixel: they fade to their mean colour.
    float fine = smoothstep(0.3, 0.8, fwidth(w.x / WEAVE_GAP) + fwidth(w.y / WEAVE_GAP));
    colour = mix(colour, base + palette(0.5) * 0.15 + palette(0.2) * 0.12, fine);
    return applyFog(colour, hitT * 0.8, base);
}

// Ink Cyclone: a tornado of ink twisting down from a storm deck to the plain, seen from the
// plain as the camera flies across it; its sheets of ink spiral round the funnel, debris
// circles its foot, lightning flickers in the deck on the kick.
vec3 inkCyclone(vec2 p) {
    float t = spatialTime();
    float travel = mod(spatialTravel() * 0.6, 64.0);
    float horizon = -0.32;
    float h = p.y - horizon;
    vec3 colour;
    if (h > 0.0) {
        // Storm sky: a pale band of light low down where the storm breaks off far away, and
        // above it the heavy deck of cloud, seen from below as a ceiling of billows that runs
        // off to the horizon and rolls overhead as the camera flies on.
        vec3 glow = mix(paletteStop(0), paletteStop(3), 0.35) * 0.42;
        colour = mix(glow, paletteStop(0) * 0.08, smoothstep(0.0, 0.7, h));
        float deckDepth = 0.25 / max(h, 0.015);
        vec2 deck = vec2(p.x * deckDepth, deckDepth + travel);
        // Towards the horizon the billows shrink below a pixel: the fine octave goes first,
        // then the deck dissolves into the glow.
        float near = smoothstep(0.02, 0.3, h);
        float clouds = noise2Loop(deck * 1.5, vec2(256.0, 96.0)) * 0.6 +
                       mix(0.5, noise2Loop(deck * 4.0 + 7.0, vec2(1024.0, 256.0)), near) * 0.4;
        float flash = musicKick() * step(0.6, noise2(vec2(floor(t * 6.0), 3.0)));
        // The billows' undersides are lit from the glow below, their hollows dark.
        vec3 billow = palette(0.1 + clouds * 0.5) * (0.06 + 0.55 * smoothstep(0.35, 0.8, clouds));
        billow *= 1.0 + 2.5 * flash * smoothstep(0.1, 0.5, h);
        float cover = smoothstep(0.0, 0.25, h) * (0.55 + 0.45 * smoothstep(0.3, 0.6, clouds));
        colour = mix(colour, billow + glow * 0.25 * (1.0 - near), cover);
    } else {
        // The plain, streaking past.
        float depth = 0.3 / max(-h, 0.01);
        vec2 ground = vec2(p.x * depth, depth + travel);
        float streaks = noise2Loop(vec2(ground.x * 3.0, ground.y * 0.6), vec2(256.0, 38.4));
        colour = mix(paletteStop(0), paletteStop(1), 0.3) * (0.1 + 0.12 * streaks);
        colour = mix(colour, mix(paletteStop(0), paletteStop(3), 0.35) * 0.3, smoothstep(0.2, 0.0, -h));
    }
    // The funnel: its axis sways; it widens towards the deck and the swell feeds it.
    float top = 0.75;
    float rise = clamp(h / (top + 0.2), 0.0, 1.0);
    // It wanders across the plain, and its upper part leans and swings further than its foot.
    float axis = 0.12 + 0.16 * sin(t * 0.23) + 0.16 * rise * rise * sin(t * 0.31 + 1.0) + 0.04 * sin(h * 9.0 + t * 1.3);
    float width = (0.04 + 0.5 * pow(rise, 1.5)) * (1.0 + 0.25 * audioSwell());
    float u = (p.x - axis) / width;
    if (h > -0.005 && h < top + 0.1 && abs(u) < 1.0) {
        float theta = asin(clamp(u, -1.0, 1.0));
        // Sheets of ink spiral round the funnel and slide upwards.
        float swirl = theta / TAU + t * 0.35 - h * 2.5 / sizeScale();
        float ink = noise2Loop(vec2(swirl * 8.0, h * 9.0 - t * 0.8), vec2(8.0, 1024.0)) * 0.65 +
                    noise2Loop(vec2(swirl * 24.0, h * 30.0), vec2(24.0, 4096.0)) * 0.35;
        float sheet = smoothstep(0.38 - 0.1 * audioSwell(), 0.62, ink);
        float shade = 0.35 + 0.65 * cos(theta);
        vec3 funnel = mix(vec3(0.02, 0.015, 0.03), palette(ink * 1.5 + h) * 0.7, sheet) * shade;
        funnel += palette(0.8 + ink) * smoothstep(0.04, 0.0, abs(ink - 0.5)) * (0.5 + 1.2 * musicKick()) * shade;
        float edge = smoothstep(1.0, 0.85, abs(u));
        float base = smoothstep(-0.005, 0.03, h);
        // Up in the deck the funnel melts into the cloud it hangs from.
        colour = mix(colour, funnel, edge * base * smoothstep(top + 0.1, top - 0.3, h));
    }
    // Debris circling the funnel's foot.
    float around = (p.x - axis) / 0.25;
    vec2 debris = vec2(around, (p.y - horizon) * 6.0) * 8.0 + vec2(t * 6.0, 0.0);
    float speck = step(0.92 - 0.1 * audioTreble(), hash12(mod(floor(debris), 256.0))) * smoothstep(0.3, 0.0, length(fract(debris) - 0.5));
    colour += palette(0.3) * speck * smoothstep(0.15, 0.0, abs(h - 0.02)) * smoothstep(1.2, 0.2, abs(around)) * 0.6;
    return colour;
}

// Prism Rain: a glass prism hangs in the dark, slowly turning and drifting; a beam of white
// light strikes one face and leaves the other as a fan of spectral colour, and drops of white
// light rain down through the air towards the camera, each falling as a bright head that
// spreads behind it into its own little spectrum; the drops that cross the fan take on its
// colours. Particle size scales the drops. The kick brightens the beam and widens the fan, and
// lets more drops fall, the treble too.

// The colours of the spectrum, red to violet over 0…1, leaning a little to the palette.
vec3 prismSpectrum(float x) {
    vec3 hue = clamp(vec3(abs(x * 6.0 - 3.0) - 1.0, 2.0 - abs(x * 6.0 - 2.0), 2.0 - abs(x * 6.0 - 4.0)), 0.0, 1.0);
    return mix(hue, hue * (0.5 + palette(x * 2.0)), 0.3);
}

// Signed distance to an upright equilateral triangle of circumradius-like size r, centred.
float prismTriangle(vec2 p, float r) {
    const float k = 1.7320508;
    p.x = abs(p.x) - r;
    p.y = p.y + r / k;
    if (p.x + k * p.y > 0.0) {
        p = vec2(p.x - k * p.y, -k * p.x - p.y) * 0.5;
    }
    p.x -= clamp(p.x, -2.0 * r, 0.0);
    return -length(p) * sign(p.y);
}

// Distance from p to the segment a–b.
float prismSegment(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float h = clamp(dot(p - a, ab) / max(dot(ab, ab), 1e-6), 0.0, 1.0);
    return length(p - a - ab * h);
}

vec3 prismRain(vec2 p) {
    float tr = spatialTravel() * 0.5;
    float t = spatialTime();
    float k = kick();
    // The air: a dark gradient, never black, with the glow of the pool below.
    vec3 colour = mix(paletteStop(0) * 0.2, paletteStop(4) * 0.12, smoothstep(-0.5, 0.5, p.y)) + vec3(0.04, 0.04, 0.055);
    colour += mix(paletteStop(1), paletteStop(3), 0.5) * 0.16 * smoothstep(-0.1, -0.6, p.y);
    // The prism: it drifts across the frame, turns and comes closer with the music's journey.
    float journey = wrapPhase(tr * 0.21, TAU);
    vec2 centre = vec2(0.28 * sin(journey) , 0.05 * cos(journey * 2.0 + 0.4));
    float turn = 0.45 * sin(wrapPhase(t * 0.06, TAU) + journey);
    float size = 0.2 * (1.0 + 0.25 * sin(journey + 1.1));
    vec2 local = rot2(-turn) * (p - centre);
    float d = prismTriangle(local, size);
    // Its two lit faces in the frame: the beam enters the left one and the fan leaves the right.
    vec2 entry = centre + rot2(turn) * vec2(-0.5 * size, 0.02 * size);
    vec2 exitPoint = centre + rot2(turn) * vec2(0.5 * size, 0.02 * size);
    // The white beam from the left edge of the frame.
    vec2 source = vec2(-1.2, entry.y + 0.25);
    float beamDistance = prismSegment(p, source, entry);
    float beamWidth = 0.006 + 0.006 * k;
    vec3 beam = vec3(1.0, 0.97, 0.92) * (glowFalloff(beamDistance, beamWidth) * (0.7 + 0.6 * k) +
                                         0.12 * exp(-beamDistance * 12.0));
    // The fan: spectral rays spreading from the exit face, widening on the kick.
    vec2 fanDirection = normalize(rot2(turn * 1.4) * vec2(1.0, -0.35));
    vec2 q = p - exitPoint;
    float along = dot(q, fanDirection);
    float across = dot(q, vec2(-fanDirection.y, fanDirection.x));
    float spread = 0.18 + 0.08 * k + 0.04 * audioSwell();
    float slope = across / max(along, 1e-3);
    float within = slope / spread * 0.5 + 0.5;              // 0…1 across the fan
    float fanEdge = fwidth(within) + 0.02;
    float fanMask = step(0.0, along) * smoothstep(0.0, fanEdge, within) * smoothstep(1.0, 1.0 - fanEdge, within);
    vec3 fanColour = prismSpectrum(clamp(within, 0.0, 1.0));
    vec3 fan = fanColour * fanMask * (0.55 + 0.45 * k) * exp(-along * 0.9) * smoothstep(0.0, 0.05, along);
    colour += (beam + fan) * step(0.0, d);
    // The glass: the air seen through it is bent and tinted, its faces shade from the light
    // side, the beam glows inside, and its edges catch a bright rim.
    float pixel = max(fwidth(d), 1e-4);
    float inside = smoothstep(pixel, -pixel, d);
    vec3 glass = mix(paletteStop(2), vec3(0.8, 0.9, 1.0), 0.5) * (0.16 + 0.22 * smoothstep(-size, size, local.x - local.y * 0.5));
    glass += vec3(1.0, 0.95, 0.9) * 0.5 * exp(-abs(local.y - 0.02 * size) * 40.0) * smoothstep(0.5 * size, -0.5 * size, local.x) * (0.6 + 0.5 * k);
    glass += fanColour * 0.25 * smoothstep(-0.5 * size, 0.5 * size, local.x);
    // Inner edge glow; d is held at or below zero so that far outside no overflow reaches the mix.
    glass += vec3(0.9, 0.95, 1.0) * 0.7 * exp(min(d, 0.0) / (0.012 * size + pixel));
    colour = mix(colour, glass, inside);
    colour += vec3(0.85, 0.9, 1.0) * 0.55 * smoothstep(1.5 * pixel, 0.0, abs(d));
    float columns = 4.5 / sizeScale();
    for (int i = 0; i < 5; ++i) {
        float layer = floor(tr) + 1.0 + float(i);
        float depth = layer - tr;
        float seed = mod(layer, 53.0);
        vec2 r = p * depth;
        float column = floor(r.x * columns);
        float h = hash12(vec2(mod(column, 256.0), seed));
        float across2 = fract(r.x * columns) - 0.5;           // across the column, -0.5…0.5
        // The drop's head falls down the column; its little fan trails above it.
        float head = 1.6 - fract(t * (0.25 + 0.2 * h) + h * 7.0) * 3.2;
        float behind = (r.y - head) * columns * 0.25;       // how far above the head, in trail lengths
        float fade = smoothstep(0.0, 0.8, depth) * smoothstep(5.0, 2.5, depth);
        float live = step(0.45 - 0.2 * audioTreble() - 0.15 * k, h) * fade;
        if (live <= 0.0) {
            continue;
        }
        float dropSpread = 0.06 + 0.42 * clamp(behind, 0.0, 1.0);
        float inDrop = across2 / dropSpread + 0.5;
        float trail = step(0.0, behind) * smoothstep(1.0, 0.0, behind) *
                      smoothstep(0.0, 0.12, inDrop) * smoothstep(1.0, 0.88, inDrop);
        vec3 light = prismSpectrum(clamp(inDrop, 0.0, 1.0)) * trail * (0.9 - 0.5 * clamp(behind, 0.0, 1.0)) * 0.6;
        // The head: a white-hot point with a soft glow, coloured where it crosses the fan.
        vec2 toHead = vec2(across2 / columns, r.y - head) * vec2(1.0, 0.6);
        float glow = glowFalloff(length(toHead), 0.012 * sizeScale());
        vec3 headColour = mix(mix(vec3(1.0), palette(h), 0.2), fanColour * 1.4, fanMask * step(0.0, along) * 0.8);
        light += headColour * glow * (0.6 + 1.2 * k);
        colour += light * live * (0.7 + 0.4 * musicKick()) * (1.0 - 0.6 * inside);
    }
    return colour;
}

// Monolith Rush: racing down an avenue of glossy black monoliths at dusk: their faces mirror the
// glowing horizon, a strip of neon runs up each one, their inner sides catch the avenue's light,
// and their edges glow; a grid floor races underneath. The bass raises the monoliths, the kick
// flares their neon.
const float MONOLITH_DEPTH = 0.35;  // how far each monolith reaches back

vec3 monolithRush(vec2 p) {
    float tr = spatialTravel() * 1.2;
    float horizon = -0.08;
    // The dusk sky: bright along the horizon, dark above.
    vec3 horizonGlow = mix(palette(0.55), paletteStop(1), 0.4) * (1.0 + 0.35 * kick());
    vec3 colour = mix(horizonGlow * 0.45, paletteStop(0) * 0.05, smoothstep(horizon, horizon + 0.6, p.y));
    colour += horizonGlow * 0.4 * exp(-abs(p.y - horizon) * 18.0);
    // Floor grid, faded to its mean where the lines crowd together.
    if (p.y < horizon) {
        float depth = 0.5 / (horizon - p.y);
        vec2 g = vec2(p.x * depth, depth + mod(tr, 100.0));
        vec2 grid = abs(fract(g) - 0.5);
        float line = smoothstep(0.03 * depth, 0.0, 0.5 - max(grid.x, grid.y));
        float crowd = smoothstep(0.2, 0.6, fwidth(g.y));
        line = mix(line, 0.1, crowd);
        colour = horizonGlow * 0.3 * exp(-depth * 0.08) + paletteStop(0) * 0.06;
        colour += palette(0.3) * line * 0.6 * exp(-depth * 0.1);
    }
    // Monoliths, drawn far to near.
    for (int i = 11; i >= 0; --i) {
        float k = floor(tr) + 1.0 + float(i);
        float depth = k - tr;
        float seed = mod(k, 41.0);
        float sideSign = mod(k, 2.0) < 0.5 ? -1.0 : 1.0;
        float worldX = sideSign * (1.0 + 0.8 * hash11(seed));
        float halfWidth = 0.3 * sizeScale();
        float height = 1.2 + 1.8 * hash11(seed + 3.0) + 1.2 * audioBass();
        float fade = smoothstep(0.2, 1.0, depth) * smoothstep(12.0, 6.0, depth);
        vec3 neon = palette(seed * 0.11) * (0.7 + 1.0 * musicKick() + 1.2 * kick());
        // The inner side, between the front face and the back, facing the avenue.
        float innerX = worldX - sideSign * halfWidth;
        float sideZ = innerX / (abs(p.x) > 1e-4 ? p.x : 1e-4);
        if (sideZ > depth && sideZ < depth + MONOLITH_DEPTH) {
            float floorY = horizon - 0.9 / sideZ;
            float y = (p.y - floorY) * sideZ;  // height up the side, in world units
            if (y > 0.0 && y < height) {
                float across = (sideZ - depth) / MONOLITH_DEPTH;
                vec3 side = mix(vec3(0.04), horizonGlow * 0.35, 0.4 + 0.4 * (1.0 - y / height)) * (0.7 + 0.3 * across);
                side += neon * 0.6 * exp(-abs(y - height) * 30.0 / sideZ);
                colour = mix(colour, side, fade);
            }
        }
        // The front face: glossy black mirroring the horizon, a neon strip up its middle.
        float x = worldX / depth;
        float w = halfWidth / depth;
        float h = height / depth;
        float bottom = horizon - 0.9 / depth;
        vec2 d = vec2(abs(p.x - x) - w, max(bottom - p.y, p.y - (bottom + h)));
        float inside = step(max(d.x, d.y), 0.0);
        float edge = exp(-abs(max(d.x, d.y)) * 220.0 * depth / 4.0);
        float up = (p.y - bottom) / h;
        vec3 face = vec3(0.02) + horizonGlow * 0.5 * exp(-abs(p.y - horizon) * 10.0 * depth) +
                    mix(paletteStop(0), horizonGlow, 0.3) * 0.12 * (1.0 - up);
        float strip = exp(-abs(p.x - x) / w * 14.0) * smoothstep(0.0, 0.1, up);
        face += neon * strip * (0.5 + 0.5 * sin(up * 12.0 - tr * 4.0));
        colour = mix(colour, face, inside * fade);
        colour += neon * edge * fade * 0.8;
    }
    return colour;
}

// Halo Engine: trains of spinning halos run along a glowing axle that crosses the view on a
// slant, each train of `halo count` rings, passing the camera one after another. Size scales
// the rings' thickness.
vec3 haloEngine(vec2 p) {
    float t = spatialTime();
    float tr = spatialTravel() * 0.8;
    int rings = int(clamp(detail(), 1.0, 12.0));
    vec3 ro = vec3(0.0);
    vec3 rd = normalize(vec3(p, 1.1));
    // The axle: from beside the camera off into the distance on a slant.
    vec3 origin = vec3(0.55, -0.28, 0.0);
    vec3 axisDir = normalize(vec3(-0.38, 0.2, 1.0));
    float spacing = 0.22;
    float groupLength = float(rings) * spacing + 1.6;
    float shift = mod(tr, groupLength * 64.0);
    float firstGroup = floor(shift / groupLength);
    float offset = shift - firstGroup * groupLength;
    float thickness = 0.012 * sizeScale();
    vec3 colour = paletteStop(0) * 0.02;
    // The axle itself: a beam of light, brightest where it is near.
    vec3 w = ro - origin;
    float b = dot(rd, axisDir);
    float denom = max(1.0 - b * b, 1e-4);
    float d0 = dot(rd, w);
    float e0 = dot(axisDir, w);
    float tRay = (b * e0 - d0) / denom;
    float s = (e0 - b * d0) / denom;
    vec3 closestAxis = origin + axisDir * s;
    vec3 closestRay = ro + rd * max(tRay, 0.0);
    float beam = length(closestAxis - closestRay);
    colour += paletteStop(2) * glowFalloff(beam, 0.01 + 0.01 * musicKick()) * (0.4 + 0.8 * musicKick()) * exp(-max(s, 0.0) * 0.12);
    // The engine's hall: a haze lit by the axle, deep colour away from it, brightening on the kick.
    colour += mix(paletteStop(0) * 0.06, paletteStop(1) * 0.14, smoothstep(-0.6, 0.6, p.y));
    colour += palette(0.3) * glowFalloff(beam, 0.18) * 0.3 * (0.7 + 0.6 * musicKick()) * exp(-max(s, 0.0) * 0.08);
    // The rings' frame and the ray's rate along the axle are the same for every ring.
    vec3 refA = normalize(cross(axisDir, vec3(0.0, 1.0, 0.0)));
    vec3 refB = cross(axisDir, refA);
    float denomRing = dot(rd, axisDir);
    float ringGain = 0.5 + 1.0 * audioSwell() + 0.6 * audioTreble();
    float meanRadius = 0.55 + 0.05 * musicKick();
    // Where along the axle the ray can pass within reach of a ring's glow: the square of the
    // distance from the axle at which the ray crosses a ring's plane is a quadratic in the
    // ray's distance to that plane (u), so the rings worth a look lie between its two roots.
    // Only those are visited.
    float reach = meanRadius + 0.25;
    float e = dot(origin, axisDir);
    vec3 across = rd - axisDir * denomRing;
    vec3 off = axisDir * e - origin;
    float qa = dot(across, across);
    float qb = dot(across, off);
    float qc = dot(off, off) - reach * reach;
    float nearAlong = 0.0;
    float farAlong = 1e9;
    if (denomRing > 1e-3 && qa > 1e-8) {
        float disc = qb * qb - qa * qc;
        float root = sqrt(max(disc, 0.0));
        // With no root the ray never comes near enough: an empty span.
        nearAlong = disc < 0.0 ? 1e9 : denomRing * (-qb - root) / qa - e;
        farAlong = disc < 0.0 ? -1e9 : denomRing * (-qb + root) / qa - e;
    }
    // Three trains reach far enough down the axle for the fading ones behind to go unmissed.
    for (int g = 0; g < 3; ++g) {
        float group = firstGroup + float(g);
        float seed = mod(group, 64.0);
        float front = float(g) * groupLength - offset + 0.6;
        int firstRing = int(clamp(ceil((nearAlong - front) / spacing), 0.0, 12.0));
        int lastRing = int(clamp(floor((farAlong - front) / spacing), -1.0, 11.0));
        for (int k = firstRing; k <= lastRing; ++k) {
            if (k >= rings) {
                break;
            }
            float along = front + float(k) * spacing;
            if (along < 0.05) {
                continue;
            }
            vec3 centre = origin + axisDir * along;
            float hitT = dot(centre - ro, axisDir) / denomRing;
            if (hitT <= 0.0) {
                continue;
            }
            vec3 hit = ro + rd * hitT;
            vec3 radial = hit - centre;
            float r = length(radial);
            // Too far from this ring for its glow to show: first against the widest a ring of
            // the train can be, which spares most rings their own radius.
            if (abs(r - meanRadius) > 0.24) {
                continue;
            }
            float radius = meanRadius + 0.04 * sin(float(k) * 1.3 + seed);
            float d = abs(r - radius);
            if (d > 0.2) {
                continue;
            }
            // Each ring spins; its light comes in segments.
            float angle = atan(dot(radial, refB), dot(radial, refA));
            float spin = t * (1.0 + 0.3 * float(k % 3)) * (k % 2 == 0 ? 1.0 : -1.0) + seed;
            float segment = 0.55 + 0.45 * sin(angle * (3.0 + float(k % 4)) + spin * 2.0);
            float ring = smoothstep(thickness * 1.5, 0.0, d) + 0.3 * glowFalloff(d, thickness * 2.0);
            float fade = exp(-along * 0.1) * smoothstep(0.05, 0.6, along);
            colour += palette(float(k) * 0.09 + seed * 0.2) * ring * segment * fade * ringGain;
        }
    }
    return colour;
}

// Tidal Glass: under the sea looking up at the surface as the camera swims forward: the tide
// rolls across the underside like molten glass, the sky and the sun show through Snell's bright
// window overhead, its rim split into colour, and beyond it the surface mirrors the sunlit sea
// floor and its caustic net. Shafts of sunlight fan down from the window through the water. The
// swell raises the tide, the kick flares the sun, its shafts and the caustics, the treble
// sparkles on the wave crests.
const float TIDE_PERIOD = 48.0;  // the surface and the floor repeat along the swim after this
const float TIDE_FLOOR = 3.2;    // depth of the sand below the surface

// Height of the surface at xz and its slope (d/dx, d/dz): four swells crossing at angles, each
// a whole number of waves per period along the swim.
vec3 tideSurface(vec2 xz, float t) {
    const float k = TAU / TIDE_PERIOD;
    float amp = 0.22 + 0.3 * audioSwell();
    vec3 hs = vec3(0.0);
    // x wavenumber, waves per period along z, amplitude, speed
    const vec4 swells[4] = vec4[4](vec4(1.1, 26.0, 0.12, 1.1), vec4(-1.9, 37.0, 0.07, 1.5),
                                    vec4(3.3, 58.0, 0.035, 2.2), vec4(-5.2, 89.0, 0.018, 3.1));
    for (int i = 0; i < 4; ++i) {
        vec4 w = swells[i];
        float a = w.x * xz.x + w.y * k * xz.y - wrapPhase(t * w.w, TAU);
        // Crests sharper than troughs: the swell of glass rolls, it does not undulate.
        float s = sin(a);
        float c = cos(a);
        hs += amp * w.z * vec3(s - 0.25 * s * s, (c - 0.5 * s * c) * w.x, (c - 0.5 * s * c) * w.y * k);
    }
    return hs;
}

// The caustic net on the sand: bright lines where the waves focus the sun, as two warped
// layers of cells whose thin bright edges move with the tide.
float tideCaustic(vec2 c, float t) {
    float net = 0.0;
    for (int i = 0; i < 2; ++i) {
        c += vec2(sin(c.y * 1.1 + t * 0.7), cos(c.x * 1.3 - t * 0.6)) * 0.5;
        net += 1.0 / (1.0 + 12.0 * abs(sin(c.x) * sin(c.y)));
    }
    return net;
}

vec3 tideSunDir() { return normalize(vec3(0.3, 0.6, 0.75)); }

// The sky through the window: a bright gradient, drifting cloud and the sun.
vec3 tideSky(vec3 dir, float t) {
    float up = max(dir.y, 0.0);
    vec3 sky = mix(mix(palette(0.55), vec3(1.0), 0.15) * 0.75, paletteStop(2) * 0.7 + 0.03, sqrt(up));
    vec2 deck = dir.xz / (up + 0.25);
    float cloud = fbm2(deck * 1.6 + vec2(wrapPhase(t * 0.03, 64.0), 0.0));
    sky = mix(sky, mix(vec3(1.0), palette(0.2), 0.15), smoothstep(0.5, 0.8, cloud) * 0.4);
    float sun = max(dot(dir, tideSunDir()), 0.0);
    sky += mix(paletteStop(2), vec3(1.0), 0.6) * (pow(sun, 300.0) * 2.5 + pow(sun, 24.0) * 0.3) * (0.7 + 0.5 * musicKick());
    return sky;
}

// The sunlit sand at floor point xz, seen from `dist` away through the water.
vec3 tideFloor(vec2 xz, float t, float dist, vec3 water) {
    float ripples = sin(xz.y * 5.0 + sin(xz.x * 1.3) * 1.5);
    ripples *= smoothstep(1.0, 0.3, fwidth(xz.y * 5.0));
    vec3 sand = mix(palette(0.35), vec3(0.8, 0.72, 0.58), 0.35) * (0.5 + 0.12 * ripples);
    float caustic = tideCaustic(xz * 1.4, t * 1.2);
    vec3 light = mix(palette(0.6), vec3(1.0), 0.5);
    sand += light * square(caustic * 0.5) * (0.5 + 0.7 * musicKick());
    return mix(sand, water, 1.0 - exp(-dist * (0.05 + 0.15 * fogAmount())));
}

vec3 tidalGlass(vec2 p) {
    float t = spatialTime();
    float swim = mod(spatialTravel() * 0.5, TIDE_PERIOD);
    float kickLevel = clamp(musicKick(), 0.0, 1.2);
    // The camera swims a little below the surface, looking ahead and up at the window.
    vec3 ro = vec3(0.15 * sin(wrapPhase(t * 0.13, TAU)), -1.0, 0.0);
    vec3 rd = normalize(vec3(p.x, p.y, 1.0));
    rd.yz = rot2(-0.6) * rd.yz;
    // Clear water keeps one hue: two neighbouring stops of the palette, never a mix of
    // opposite ones that would grey it into milk.
    vec3 water = mix(paletteStop(0), paletteStop(1), 0.5) * 0.3;
    // Deeper water is darker: the gradient the light fades through.
    vec3 deep = water * mix(0.45, 1.2, smoothstep(-0.6, 0.5, rd.y));
    vec3 colour;
    vec3 sunUnder = refract(-tideSunDir(), vec3(0.0, 1.0, 0.0), 1.0 / 1.33);  // the sun's light below
    if (rd.y > 0.02) {
        float hitT = -ro.y / rd.y;
        vec2 xz = ro.xz + rd.xz * hitT + vec2(0.0, swim);
        vec3 hs = tideSurface(xz, t);
        // One step of parallax: the ray meets the crest a little sooner or later.
        hitT = (hs.x - ro.y) / rd.y;
        xz = ro.xz + rd.xz * hitT + vec2(0.0, swim);
        hs = tideSurface(xz, t);
        // Distant slopes fade to their mean so the ripples never alias into noise.
        float far = smoothstep(14.0, 3.0, hitT);
        vec3 n = normalize(vec3(-hs.y * far, 1.0, -hs.z * far));
        vec3 transmitted = refract(rd, -n, 1.33);
        float cosI = dot(rd, n);
        // Inside the window the sky; towards its rim more and more is mirrored, and beyond it
        // all of it: the surface shows the sunlit floor below.
        float window = dot(transmitted, transmitted) > 0.0 ? smoothstep(0.0, 0.35, dot(transmitted, n)) : 0.0;
        vec3 mirrorDir = reflect(rd, -n);
        float floorT = (ro.y - hs.x + TIDE_FLOOR) / max(-mirrorDir.y, 0.05);
        vec2 floorXz = xz + mirrorDir.xz * floorT;
        vec3 mirrored = tideFloor(floorXz, t, hitT + floorT, deep);
        // The underside itself glows with light the crests focus: a net that rolls with the tide.
        float net = tideCaustic(xz * 1.1 + hs.yz * 0.8, t);
        mirrored += palette(0.25 + 0.3 * hs.x) * square(net * 0.5) * far * (0.25 + 0.4 * kickLevel);
        // The glassy swell catches the window's light on the slopes that face it.
        float sheen = pow(max(dot(mirrorDir, normalize(vec3(0.0, -0.35, 1.0))), 0.0), 8.0);
        mirrored += mix(palette(0.6), vec3(1.0), 0.3) * sheen * 0.3;
        vec3 surface = mix(mirrored, tideSky(window > 0.0 ? transmitted : vec3(0.0, 1.0, 0.0), t), window);
        // The rim of the window splits the light into colour where it bends hardest.
        float rim = window > 0.0 ? exp(-dot(transmitted, n) * 9.0) * smoothstep(0.0, 0.04, dot(transmitted, n)) : 0.0;
        surface += palette(0.8 + 2.0 * cosI) * rim * 0.9;
        // Treble glitter on the crests.
        float crest = smoothstep(0.1, 0.2, hs.x) * far;
        surface += vec3(1.0) * crest * audioTreble() * 0.5 * hash12(floor(xz * 40.0));
        colour = mix(surface, deep, 1.0 - exp(-hitT * (0.06 + 0.2 * fogAmount())));
        colour *= 1.0 + 0.25 * kickLevel * (1.0 - window);
    } else {
        float floorT = (TIDE_FLOOR + ro.y) / max(-rd.y, 0.02);
        colour = tideFloor(ro.xz + rd.xz * floorT + vec2(0.0, swim), t, floorT, deep);
    }
    // Shafts of sunlight: lines along the sun's light below, converging in the picture where
    // they come from; seen from beside a shaft, the view angle round that point picks it.
    vec3 axis = -sunUnder;
    vec3 side = normalize(cross(axis, vec3(0.0, 0.0, 1.0)));
    vec3 up2 = cross(side, axis);
    vec2 around = vec2(dot(rd, side), dot(rd, up2));
    float spread = length(around);
    float angle = atan(around.y, around.x);
    float beams = noise2(vec2(angle * 9.0, wrapPhase(t * 0.25, 64.0))) * noise2(vec2(angle * 23.0 + 4.0, wrapPhase(t * 0.4, 64.0)));
    // Near their point the shafts crowd into less than a pixel: there they merge into a glow.
    float crowd = smoothstep(0.02, 0.2, spread);
    beams = mix(0.05, square(beams) * 2.5, crowd);
    float toward = max(dot(rd, axis), 0.0);
    colour += mix(palette(0.6), vec3(1.0), 0.4) * beams * (0.25 + 0.75 * toward) * (0.25 + 0.55 * kickLevel) * smoothstep(1.0, 0.3, spread);
    // Motes drifting past.
    vec2 m = p * 10.0 + vec2(0.0, swim * 2.0);
    float mote = step(0.95 - 0.1 * audioTreble(), hash12(mod(floor(m), 96.0))) * smoothstep(0.2, 0.0, length(fract(m) - 0.5));
    colour += vec3(0.6, 0.8, 0.9) * mote * 0.3;
    return colour;
}

void main() {
    vec2 fragCoord = gl_FragCoord.xy;
    vec2 p = sceneCoord(fragCoord);
    vec3 colour = SPATIAL_SCENE(p);
    fragColor = finish(colour, fragCoord);
}
#endif
#endif
