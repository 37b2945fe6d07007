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
        float fade = smoothstep(0.0, 0.8, depth) * smoothstep(6.0, 3.0, depth);
        colour += c * band * fade * (0.35 + 0.9 * musicKick() + 0.3 * audioTreble() * rays);
    }
    return colour;
}

// Pearl Terrain: skimming low over a field of iridescent pearls.
float pearlTerrainMap(vec3 p) {
    vec2 cell = floor(p.xz);
    vec2 local = fract(p.xz) - 0.5;
    float h = hash12(mod(cell, 97.0));
    float lift = 0.25 * noise2(cell * 0.35 + spatialTime() * 0.15) + 0.2 * audioBass() * h;
    float r = 0.2 * clamp(sizeScale(), 0.4, 2.2) * (0.7 + 0.3 * h);
    float pearl = length(vec3(local.x, p.y - lift - r * 0.6, local.y)) - r;
    float ground = p.y + 0.05;
    return min(min(pearl, ground), 0.45);
}
vec3 pearlTerrain(vec2 p) {
    float tr = mod(spatialTravel() * 0.8, 97.0);
    vec3 ro = vec3(0.3 * sin(spatialTime() * 0.2), 0.75, tr);
    vec3 rd = normalize(vec3(p.x, p.y - 0.28, 1.0));
    float t = 0.05;
    bool hit;
    RAYMARCH(pearlTerrainMap, ro, rd, 80, 18.0, t, hit);
    vec3 sky = mix(paletteStop(0) * 0.08, paletteStop(1) * 0.25, clamp(p.y + 0.3, 0.0, 1.0));
    if (!hit) {
        return sky;
    }
    vec3 pos = ro + rd * t;
    vec2 e = vec2(0.002, 0.0);
    vec3 n = normalize(vec3(pearlTerrainMap(pos + e.xyy) - pearlTerrainMap(pos - e.xyy),
                            pearlTerrainMap(pos + e.yxy) - pearlTerrainMap(pos - e.yxy),
                            pearlTerrainMap(pos + e.yyx) - pearlTerrainMap(pos - e.yyx)));
    float fresnel = pow(1.0 - max(dot(n, -rd), 0.0), 3.0);
    vec3 iridescent = palette(fresnel * 1.3 + dot(n, vec3(0.3, 0.8, 0.2)) + pos.x * 0.05);
    float diffuse = max(dot(n, normalize(vec3(-0.4, 0.8, -0.3))), 0.0);
    vec3 colour = iridescent * (0.25 + 0.75 * diffuse) + fresnel * 0.6 * paletteStop(3);
    colour *= pos.y > 0.0 ? 1.0 : 0.25;
    colour += paletteStop(4) * audioTreble() * fresnel;
    return applyFog(colour, t, sky);
}

// Octagon Vault: an eight-sided vault of glowing ribs.
vec3 octagonVault(vec2 p) {
    vec2 tc = tunnelCoordPoly(p, 8.0, 0.0);
    float depth = tc.y;
    float z = depth + mod(spatialTravel(), 64.0);
    float width = 0.03 * sizeScale();
    float ringLine = abs(fract(z * 1.5) - 0.5);
    float rib = abs(fract(tc.x * 8.0) - 0.5) / max(depth, 0.5) * 4.0;
    float ring = 1.0 - smoothstep(width, width + 0.04, ringLine);
    float ribs = 1.0 - smoothstep(width, width + 0.05, rib);
    float index = floor(z * 1.5);
    float pulse = 0.6 + 1.2 * musicKick() * step(0.5, hash11(mod(index, 128.0)));
    vec3 colour = palette(index * 0.07 + tc.x * 0.5) * ring * pulse +
                  palette(0.6 + tc.x) * ribs * (0.45 + audioTreble());
    colour += paletteStop(0) * 0.05;
    return applyFog(colour, depth * 2.0, vec3(0.0));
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
    vec3 chrome = mix(vec3(0.35), tint, 0.45) * (0.25 + 0.75 * bands);
    return chrome + highlight * (0.9 + audioTreble()) * mix(vec3(1.0), paletteStop(3), 0.3);
}

// Voltage Weave: electric waveforms woven over and under each other.
vec3 voltageWeave(vec2 p) {
    float t = spatialTime();
    float tr = spatialTravel();
    vec3 colour = vec3(0.0);
    float glowWidth = 0.004 * sizeScale();
    for (int i = 0; i < 7; ++i) {
        float fi = float(i);
        float amp = 0.06 + 0.12 * (i % 2 == 0 ? audioBass() : audioTreble()) + 0.03 * sin(t + fi);
        float jitter = (noise2(vec2(p.x * 40.0, t * 8.0 + fi * 3.0)) - 0.5) * 0.04 * audioTreble();
        float freq = 5.0 + fi * 1.7;
        float horizontal = -0.36 + fi * 0.12 + amp * sin(p.x * freq + wrapPhase(tr * 2.0 + fi, TAU)) + jitter;
        float vertical = -0.6 + fi * 0.2 + amp * sin(p.y * freq - wrapPhase(tr * 1.6 - fi, TAU));
        float dh = abs(p.y - horizontal);
        float dv = abs(p.x - vertical);
        // Over and under: each crossing hides the thread that passes beneath.
        float over = step(0.5, fract((floor(p.x * 6.0) + floor(p.y * 6.0) + fi) * 0.5));
        colour += palette(fi * 0.12 + t * 0.03) * glowWidth / (dh + glowWidth) * (0.5 + 0.5 * over);
        colour += palette(fi * 0.12 + 0.9) * glowWidth / (dv + glowWidth) * (0.5 + 0.5 * (1.0 - over));
    }
    return colour * (0.5 + 0.9 * musicKick()) * 0.7;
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
        // Storm sky: darker up high, a heavy deck of cloud rolling overhead.
        colour = mix(mix(paletteStop(0), paletteStop(3), 0.3) * 0.2, paletteStop(0) * 0.04, smoothstep(0.0, 0.7, h));
        float deckDepth = 0.25 / max(h - 0.52, 0.02);
        vec2 deck = vec2(p.x * deckDepth, deckDepth + travel);
        float clouds = noise2Loop(deck * 1.5, vec2(256.0, 96.0)) * 0.6 + noise2Loop(deck * 4.0 + 7.0, vec2(1024.0, 256.0)) * 0.4;
        float inDeck = smoothstep(0.5, 0.62, h);
        float flash = musicKick() * step(0.6, noise2(vec2(floor(t * 6.0), 3.0)));
        colour = mix(colour, palette(0.1 + clouds * 0.5) * (0.12 + 0.25 * clouds) * (1.0 + 2.5 * flash), inDeck * smoothstep(0.3, 0.6, clouds));
    } else {
        // The plain, streaking past.
        float depth = 0.3 / max(-h, 0.01);
        vec2 ground = vec2(p.x * depth, depth + travel);
        float streaks = noise2Loop(vec2(ground.x * 3.0, ground.y * 0.6), vec2(256.0, 38.4));
        colour = mix(paletteStop(0), paletteStop(1), 0.3) * (0.04 + 0.05 * streaks) * (1.0 - exp(-depth * 0.2) * 0.0);
        colour = mix(colour, paletteStop(0) * 0.08, smoothstep(0.2, 0.0, -h));
    }
    // The funnel: its axis sways; it widens towards the deck and the swell feeds it.
    float top = 0.6;
    float rise = clamp(h / (top + 0.2), 0.0, 1.0);
    float axis = 0.22 + 0.06 * sin(t * 0.23) + 0.1 * rise * rise * sin(t * 0.31 + 1.0) + 0.04 * sin(h * 9.0 + t * 1.3);
    float width = (0.03 + 0.38 * pow(rise, 1.7)) * (1.0 + 0.25 * audioSwell());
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
        colour = mix(colour, funnel, edge * base * smoothstep(top + 0.1, top - 0.05, h));
    }
    // Debris circling the funnel's foot.
    float around = (p.x - axis) / 0.25;
    vec2 debris = vec2(around, (p.y - horizon) * 6.0) * 8.0 + vec2(t * 6.0, 0.0);
    float speck = step(0.92 - 0.1 * audioTreble(), hash12(mod(floor(debris), 256.0))) * smoothstep(0.3, 0.0, length(fract(debris) - 0.5));
    colour += palette(0.3) * speck * smoothstep(0.15, 0.0, abs(h - 0.02)) * smoothstep(1.2, 0.2, abs(around)) * 0.6;
    return colour;
}

// Prism Rain: streaks of light that fall and split into their colours.
vec3 prismRain(vec2 p) {
    float tr = spatialTravel() * 0.5;
    float t = spatialTime();
    vec3 colour = vec3(0.0);
    for (int i = 0; i < 5; ++i) {
        float k = floor(tr) + 1.0 + float(i);
        float depth = k - tr;
        float seed = mod(k, 53.0);
        vec2 q = p * depth;
        float columns = 26.0 / sizeScale();
        float column = floor(q.x * columns);
        float h = hash12(vec2(column, seed));
        float fall = fract(q.y * 0.35 + t * (0.5 + h) + h * 7.0);
        float streak = smoothstep(0.0, 0.05, fall) * smoothstep(0.35, 0.05, fall);
        float across = abs(fract(q.x * columns) - 0.5);
        vec3 prism = vec3(smoothstep(0.18, 0.0, abs(across - 0.12)),
                          smoothstep(0.18, 0.0, abs(across)),
                          smoothstep(0.18, 0.0, abs(across + 0.12) - 0.0));
        prism = prism * palette(h + seed * 0.1);
        float fade = smoothstep(0.0, 0.8, depth) * smoothstep(5.0, 2.5, depth);
        colour += prism * streak * fade * step(0.55 - 0.25 * audioTreble(), h) * (0.7 + 1.3 * musicKick());
    }
    return colour;
}

// Monolith Rush: racing down an avenue of black monoliths with glowing edges.
vec3 monolithRush(vec2 p) {
    float tr = spatialTravel() * 1.2;
    vec3 colour = mix(paletteStop(0) * 0.03, paletteStop(1) * 0.12, clamp(p.y + 0.2, 0.0, 1.0));
    float horizon = -0.08;
    // Floor grid.
    if (p.y < horizon) {
        float depth = 0.5 / (horizon - p.y);
        vec2 g = vec2(p.x * depth, depth + mod(tr, 100.0));
        vec2 grid = abs(fract(g * 1.0) - 0.5);
        float line = smoothstep(0.03 * depth, 0.0, min(grid.x, grid.y));
        colour += palette(0.3) * line * 0.4 * exp(-depth * 0.15);
    }
    // Monoliths, drawn far to near.
    for (int i = 11; i >= 0; --i) {
        float k = floor(tr) + 1.0 + float(i);
        float depth = k - tr;
        float seed = mod(k, 41.0);
        float sideSign = mod(k, 2.0) < 0.5 ? -1.0 : 1.0;
        float x = sideSign * (1.0 + 0.8 * hash11(seed)) / depth;
        float w = 0.3 * sizeScale() / depth;
        float h = (1.2 + 1.8 * hash11(seed + 3.0) + 1.2 * audioBass()) / depth;
        float bottom = horizon - 0.9 / depth;
        vec2 d = vec2(abs(p.x - x) - w, max(bottom - p.y, p.y - (bottom + h)));
        float inside = step(max(d.x, d.y), 0.0);
        float edge = exp(-abs(max(d.x, d.y)) * 220.0 * depth / 4.0);
        float fade = smoothstep(0.2, 1.0, depth) * smoothstep(12.0, 6.0, depth);
        vec3 glow = palette(seed * 0.11 + p.y) * (0.5 + 1.5 * musicKick());
        colour = mix(colour, vec3(0.01, 0.01, 0.015), inside * fade);
        colour += glow * edge * fade;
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
    for (int g = 0; g < 4; ++g) {
        float group = firstGroup + float(g);
        float seed = mod(group, 64.0);
        for (int k = 0; k < 12; ++k) {
            if (k >= rings) {
                break;
            }
            float along = float(g) * groupLength - offset + 0.6 + float(k) * spacing;
            if (along < 0.05) {
                continue;
            }
            vec3 centre = origin + axisDir * along;
            float denomRing = dot(rd, axisDir);
            float hitT = dot(centre - ro, axisDir) / denomRing;
            if (hitT <= 0.0) {
                continue;
            }
            vec3 hit = ro + rd * hitT;
            vec3 radial = hit - centre;
            float r = length(radial);
            float radius = 0.55 + 0.05 * musicKick() + 0.04 * sin(float(k) * 1.3 + seed);
            float d = abs(r - radius);
            // Each ring spins; its light comes in segments.
            vec3 refA = normalize(cross(axisDir, vec3(0.0, 1.0, 0.0)));
            vec3 refB = cross(axisDir, refA);
            float angle = atan(dot(radial, refB), dot(radial, refA));
            float spin = t * (1.0 + 0.3 * float(k % 3)) * (k % 2 == 0 ? 1.0 : -1.0) + seed;
            float segment = 0.55 + 0.45 * sin(angle * (3.0 + float(k % 4)) + spin * 2.0);
            float ring = smoothstep(thickness * 1.5, 0.0, d) + 0.3 * glowFalloff(d, thickness * 2.0);
            float fade = exp(-along * 0.1) * smoothstep(0.05, 0.6, along);
            colour += palette(float(k) * 0.09 + seed * 0.2) * ring * segment * fade *
                      (0.5 + 1.0 * audioSwell() + 0.6 * audioTreble());
        }
    }
    return colour;
}

// Tidal Glass: under the sea looking up at the surface: the tide rolls across it like
// molten glass, the sky shows through a bright window overhead, beyond it the surface mirrors
// the deep, and caustic light plays on the underside as the camera swims forward.
const float TIDE_PERIOD = 48.0;  // the surface repeats along the swim after this
float tideHeight(vec2 xz) {
    float k = TAU / TIDE_PERIOD;
    float t = wrapPhase(spatialTime() * 0.5, TAU);
    float amp = 0.035 + 0.04 * audioSwell();
    return amp * (sin(xz.x * 2.3 + xz.y * k * 40.0 - t * 2.0) + 0.6 * sin(-xz.x * 3.4 + xz.y * k * 61.0 - t * 3.0) +
                  0.3 * sin(xz.x * 6.1 + xz.y * k * 97.0 + t * 5.0));
}
vec3 tidalGlass(vec2 p) {
    float t = spatialTime();
    float travel = mod(spatialTravel() * 0.5, TIDE_PERIOD);
    vec3 ro = vec3(0.0, -1.0, 0.0);
    vec3 rd = normalize(vec3(p.x, p.y + 0.9, 1.0));
    vec3 deep = mix(paletteStop(0), paletteStop(3), 0.3) * 0.06;
    vec3 colour = deep;
    if (rd.y > 0.0) {
        float hitT = -ro.y / rd.y;
        vec3 hit = ro + rd * hitT;
        vec2 xz = vec2(hit.x, hit.z + travel);
        float e = 0.03;
        float h = tideHeight(xz);
        vec3 n = normalize(vec3(tideHeight(xz - vec2(e, 0.0)) - h, e, tideHeight(xz - vec2(0.0, e)) - h));
        // From water into air: inside Snell's window the sky, outside it the mirrored deep.
        vec3 transmitted = refract(rd, -n, 1.33);
        vec3 sky = mix(palette(0.6), vec3(1.0), 0.3) * (0.6 + 0.4 * transmitted.y) +
                   paletteStop(2) * pow(max(transmitted.y, 0.0), 8.0) * (0.6 + 1.5 * musicKick());
        vec3 mirror = deep * 1.5 + palette(0.3) * 0.05;
        // Towards the window's rim less light comes through: blend smoothly into the mirror.
        float window = dot(transmitted, transmitted) > 0.0 ? smoothstep(0.0, 0.45, transmitted.y) : 0.0;
        vec3 surface = mix(mirror, sky, window);
        // Caustic light on the underside.
        vec2 c = xz * 2.0;
        float net = 0.0;
        for (int i = 0; i < 2; ++i) {
            c += vec2(sin(c.y * 1.1 + t * 0.7), cos(c.x * 1.3 - t * 0.6)) * 0.5;
            net += 1.0 / (1.0 + 10.0 * abs(sin(c.x) * sin(c.y)));
        }
        surface += palette(0.7) * net * 0.15 * (1.0 + audioTreble());
        float fog = 1.0 - exp(-hitT * (0.08 + 0.25 * fogAmount()));
        colour = mix(surface, deep * 2.0, fog);
    }
    // Shafts of light slanting down through the water.
    float shafts = pow(0.5 + 0.5 * sin(rd.x * 24.0 + sin(rd.x * 7.0 + t * 0.3) * 2.0 + t * 0.4), 6.0);
    colour += palette(0.6) * shafts * 0.12 * smoothstep(-0.4, 0.5, rd.y) * (0.6 + musicKick());
    // Motes drifting past.
    vec2 m = p * 10.0 + vec2(0.0, travel * 2.0);
    float mote = step(0.95 - 0.1 * audioTreble(), hash12(mod(floor(m), 96.0))) * smoothstep(0.2, 0.0, length(fract(m) - 0.5));
    colour += vec3(0.6, 0.8, 0.9) * mote * 0.4;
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
