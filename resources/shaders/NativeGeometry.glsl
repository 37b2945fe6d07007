// Geometry: tilings, fractals and sponges. Each scene is `vec4 <stem>Fragment(vec2)`, built on
// the helper kit of the prelude. Every scene travels: it moves through its world with travel().

// ---------------------------------------------------------------------------------------------
// Opal Tessera (47)
//
// A mosaic floor of opal tesserae glided over: irregular milky tiles set in dark grout, each
// with the play of colour of opal, flashes of spectral colour that shift as the camera moves.
// Size scales the tiles. The kick lights a scatter of tiles, the swell stirs the colour play,
// the treble sparkles in the opal.

const float TESSERA_PERIOD = 64.0;  // tile ids repeat after this many along the glide

vec4 opalTesseraFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float tile = 0.35 * sizeScale();
    float glide = mod(travel() * 0.5 / tile, TESSERA_PERIOD);
    vec3 ro = vec3(0.0, 1.0, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(0.0, 0.0, 1.1), 1.0);
    vec3 colour = paletteStop(0) * 0.04;
    if (rd.y < -0.01) {
        float dist = ro.y / -rd.y;
        vec3 hit = ro + rd * dist;
        vec2 s = hit.xz / tile + vec2(0.0, glide);
        vec3 cell = cellular2(s, vec2(TESSERA_PERIOD));
        float grout = smoothstep(0.02, 0.07, cell.y);
        // Opal: a milky body with patches of spectral fire that move with the view.
        vec2 fireCoord = s * 2.5 + rd.xz * 3.0 + cell.z * 17.0;
        float swirl = wrapPhase(t * 0.15 + beatClock() * 0.3, TAU);
        float fire = noise2(fireCoord + vec2(sin(swirl), cos(swirl)) * (0.6 + audioSwell()));
        float flash = smoothstep(0.45, 0.8, fire);
        vec3 milk = mix(paletteStop(0), vec3(0.85), 0.55) * 0.35;
        vec3 spectral = palette(fire * 2.5 + cell.z * 2.0 + rd.x);
        vec3 opal = milk + spectral * flash * 0.9;
        vec2 fleckCoord = fireCoord * 4.0;
        float fleck = step(0.97 - 0.04 * audioTreble(), hash12(floor(fleckCoord))) *
                      smoothstep(0.4, 0.1, length(fract(fleckCoord) - 0.5));
        opal += vec3(1.0) * fleck * flash * (0.3 + audioTreble());
        // The kick lights a changing scatter of tiles from within.
        float chosen = step(0.8, fract(cell.z * 7.0 + floor(wrapPhase(beatClock() * 2.0, 64.0)) * 0.37));
        opal += incandescent(spectral, 0.3) * chosen * kick() * 0.8;
        // Domed tiles catch the light at their edges.
        opal *= 0.75 + 0.35 * smoothstep(0.0, 0.4, cell.y);
        vec3 groutColour = paletteStop(0) * 0.03;
        colour = mix(groutColour, opal, grout);
        colour = applyFog(colour, dist * 0.6, paletteStop(0) * 0.04);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Mandel Bloom (60)
//
// An endless dive into the Mandelbrot set: the camera zooms into the filigree of one bloom
// after another. The set stands out as a relief lit from a turning lamp (its bands raised by
// the escape count, its slopes from the orbit's derivative), and its edge glows like the rim of
// a petal. Each dive fades into the next, so the zoom never runs out of precision. Size scales
// the bloom, detail ("Fractal detail") the iterations. The kick flares the petals in colour and
// opens the bloom a little, the swell turns the colours, the treble brightens the filaments.

const float BLOOM_DIVE = 6.0;  // e-folds of zoom in one dive

vec2 bloomTarget(float dive) {
    // Points deep in the filigree, one per dive.
    float k = mod(dive, 4.0);
    return k < 0.5 ? vec2(-0.743643887, 0.131825904)   // seahorse valley
         : k < 1.5 ? vec2(0.281717922, 0.577105284)    // elephant valley
         : k < 2.5 ? vec2(-1.768778833, -0.001738996)  // a tendril of the needle
                   : vec2(-0.101096364, 0.956286511);  // a spiral off the top bulb
}

vec3 bloomDive(vec2 p, float dive, float depth) {
    // The kick opens the bloom a little: a breath of zoom, never a cut.
    float scale = 1.6 * exp(-depth) / sizeScale() * (1.0 - 0.06 * kick());
    vec2 centre = bloomTarget(dive);
    float spin = wrapPhase(phase() * 0.05, TAU) + depth * 0.3;
    vec2 c = centre + rot2(spin) * p * scale;
    float pixel = scale / max(uResolution.y * zoomLevel(), 1.0);
    vec2 z = vec2(0.0);
    vec2 dz = vec2(0.0);
    float trap = 1e9;
    int limit = int(mix(20.0, 52.0, clamp(detail(), 0.0, 1.0)));
    float escaped = 0.0;
    float n = 0.0;
    float m = 0.0;
    for (int i = 0; i < 64; ++i) {
        if (i >= limit) {
            break;
        }
        dz = 2.0 * vec2(z.x * dz.x - z.y * dz.y, z.x * dz.y + z.y * dz.x) + vec2(1.0, 0.0);
        z = vec2(z.x * z.x - z.y * z.y, 2.0 * z.x * z.y) + c;
        trap = min(trap, abs(length(z) - 0.5));
        m = dot(z, z);
        if (m > 256.0) {
            escaped = 1.0;
            n = float(i);
            break;
        }
    }
    // The smooth escape count from the last |z|², taken once after the loop: a software
    // rasteriser would take both logarithms at every step of it.
    n = escaped > 0.5 ? n - log2(log2(m)) + 4.0 : 0.0;
    float turn = wrapPhase(beatClock() * 0.15, 2.0) + audioSwell() * 0.4;
    vec3 light = normalize(vec3(cos(wrapPhase(phase() * 0.3, TAU)), sin(wrapPhase(phase() * 0.3, TAU)), 1.3));
    // Bands of equal escape count lay the field out in petals round the set; where they crowd
    // closer than a pixel or two they fade to their mean.
    float bandFade = smoothstep(0.8, 0.25, fwidth(n));
    float petals = mix(1.0, 0.7 + 0.5 * (0.5 + 0.5 * cos(n * 1.3 - turn * TAU)), bandFade);
    vec3 colour;
    if (escaped > 0.5) {
        // Distance to the set in pixels, and the relief's normal from z / dz.
        float dzLength = max(length(dz), 1e-20);
        float distance = 0.5 * sqrt(m) * log(m) / dzLength;
        float edge = distance / max(pixel, 1e-20);
        vec2 u = vec2(z.x * dz.x + z.y * dz.y, z.y * dz.x - z.x * dz.y);
        u = rot2(-spin) * (u / max(length(u), 1e-20));
        vec3 normal = normalize(vec3(u, 1.2));
        float diffuse = max(dot(normal, light), 0.0);
        float highlight = pow(max(dot(reflect(-light, normal), vec3(0.0, 0.0, 1.0)), 0.0), 18.0);
        float band = sqrt(max(n, 0.0)) * 0.45 + depth * 0.2 + turn;
        vec3 base = palette(band);
        colour = base * (0.25 + 0.85 * diffuse) + mix(base, vec3(1.0), 0.5) * highlight * 0.5;
        // Far from the set the relief settles into a dim field, so the filigree stands out.
        colour *= (0.35 + 0.65 * smoothstep(60.0, 2.0, edge) + 0.3 * smoothstep(0.0, 14.0, n)) * petals;
        // The petal rim: a glow hugging the edge of the set, flaring in colour on the kick.
        float rim = exp(-edge * (0.45 - 0.2 * kick()));
        colour += incandescent(palette(0.9 + turn), 0.2) * rim * (0.5 + 0.9 * kick());
        // Filaments: the slow escapes just outside the set, lit by the treble.
        colour += palette(1.4 + turn) * smoothstep(float(limit) * 0.45, float(limit), n) * (0.25 + 0.7 * audioTreble());
    } else {
        // Points that have not escaped within the budget: a dark lacquer with the orbit's
        // closest approach painted in bands (a whole palette cycle per turn, so without a seam).
        float orbitAngle = atan(z.y, z.x) / TAU;
        colour = palette(1.2 + 2.0 * orbitAngle + trap * 3.0 + turn) * (0.12 + 0.35 * exp(-trap * 4.0));
        colour += incandescent(palette(0.9 + turn), 0.2) * exp(-trap * 9.0) * 0.25 * (0.4 + kick());
    }
    return colour;
}

vec4 mandelBloomFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float journey = mod(travel() * 0.12, BLOOM_DIVE * 64.0);
    float dive = floor(journey / BLOOM_DIVE);
    float depth = journey - dive * BLOOM_DIVE;
    vec3 colour = bloomDive(p, dive, depth);
    // The last e-fold of a dive fades into the start of the next.
    float blend = smoothstep(BLOOM_DIVE - 1.0, BLOOM_DIVE, depth);
    if (blend > 0.0) {
        colour = mix(colour, bloomDive(p, dive + 1.0, depth - BLOOM_DIVE), blend);
    }
    // A soft vignette gives the bloom a centre.
    colour *= 1.0 - 0.35 * smoothstep(0.35, 1.0, length(p * zoomLevel()));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Menger Nave (61)
//
// Flight down the nave of a cathedral cut from a Menger sponge: square arches open into
// smaller arches and those into smaller still, light falls through the holes of the vault
// in coloured shafts. Size scales the cubes. The kick brightens the windows, the beat clock
// sweeps light along the nave, the swell fills it with haze.

const float MENGER_SETTLE = 0.001;

// The sponge in units of its cubes.
float mengerUnit(vec3 q) {
    // The nave runs along z: repeat the sponge along it, one cube per unit.
    q.z = mod(q.z, 2.0) - 1.0;
    float d = sdBox(q, vec3(1.0, 1.0, 1.0));
    float s = 1.0;
    for (int i = 0; i < 3; ++i) {
        vec3 a = mod(q * s, 2.0) - 1.0;
        s *= 3.0;
        vec3 r = abs(1.0 - 3.0 * abs(a));
        // The middle of the three: the smallest of their pairwise largest.
        float c = (max(min(r.x, r.y), min(max(r.x, r.y), r.z)) - 1.0) / s;
        d = max(d, c);
    }
    return d;
}

float mengerField(vec3 p) {
    float size = 1.5 * sizeScale();
    return mengerUnit(p / size) * size;
}

vec4 mengerNaveFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float size = 1.5 * sizeScale();
    float distance = mod(travel() * 0.6, size * 2.0 * 64.0);
    vec3 ro = vec3(0.0, -0.05 * size, distance);
    float sway = 0.08 * sin(wrapPhase(t * 0.11, TAU));
    vec3 rd = normalize(vec3(rot2(sway) * p, 1.0));
    float dist = 0.01;
    bool hit;
    // The march runs in units of the cubes, so a step scales nothing.
    hit = false;
    vec3 unitOrigin = ro / size;
    float unitDist = dist / size;
    for (int i = 0; i < 56; ++i) {
        float d = mengerUnit(unitOrigin + rd * unitDist);
        if (d < MENGER_SETTLE * unitDist) {
            hit = true;
            break;
        }
        unitDist += d;
        if (unitDist > 14.0) {
            break;
        }
    }
    dist = unitDist * size;
    // A ray that runs out of steps short of the far end is lost among the crowded arches down
    // the nave: it shows stone in the haze there, not a speck of window light.
    bool lost = !hit && dist < 14.0 * size;
    hit = hit || lost;
    vec3 haze = mix(paletteStop(0), paletteStop(1), 0.3) * (0.1 + 0.1 * audioSwell());
    vec3 colour = haze;
    vec3 pos = ro + rd * dist;
    if (hit) {
        float d = mengerField(pos);
        float e = 0.001 * size;
        vec3 n = normalize(vec3(mengerField(pos + vec3(e, 0.0, 0.0)), mengerField(pos + vec3(0.0, e, 0.0)),
                                mengerField(pos + vec3(0.0, 0.0, e))) - d);
        // Stone lit from above through the vault, warmer where it faces the light.
        vec3 light = normalize(vec3(0.3, 1.0, 0.2));
        float diffuse = max(dot(n, light), 0.0);
        vec3 stone = mix(vec3(0.5), palette(0.1 + pos.y * 0.2 / size), 0.35);
        // Occlusion from how deep the point sits in the sponge's holes.
        float occlusion = clamp(mengerField(pos + n * 0.08 * size) / (0.08 * size), 0.0, 1.0);
        colour = stone * (0.22 + 0.9 * diffuse) * (0.4 + 0.6 * occlusion) + palette(0.3 + pos.y * 0.1 / size) * 0.05;
        // Light sweeping along the nave with the beat clock.
        float sweep = pow(0.5 + 0.5 * sin(pos.z / size * 1.5 - wrapPhase(t * 0.8 + beatClock() * 2.0, TAU)), 8.0);
        colour += palette(0.7 + pos.z * 0.01) * sweep * 0.35 * occlusion;
        // Coloured light through the windows of the vault pools on what faces up.
        float pool = max(n.y, 0.0) * occlusion * (0.5 + 0.5 * sin(pos.x / size * 3.0 + pos.z / size * 2.0));
        colour += palette(0.4 + pos.z * 0.03 / size) * pool * (0.12 + 0.5 * kick());
        // The kick floods the nave with the windows' coloured light, most on the lit stone.
        colour += palette(0.4) * kick() * (0.06 + 0.22 * diffuse) * (0.4 + 0.6 * occlusion);
        colour = applyFog(colour, dist * 0.6 / size, haze);
        colour = mix(colour, haze, lost ? 0.5 : 0.0);
        // The far end of the nave glows with the light beyond it.
        colour += palette(0.5 + p.x * 0.3) * smoothstep(0.35, 1.0, dist / (14.0 * size)) * 0.5 * (0.6 + 1.0 * kick());
    }
    // Windows: the bright sky through holes in the vault, and the far end of the nave, seen
    // as coloured glow.
    float up = max(rd.y, 0.0);
    colour += palette(0.5 + p.x * 0.3) * (0.3 + up) * (hit ? 0.0 : 1.0) * (0.6 + 1.0 * kick());
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Quasicrystal Bloom (64)
//
// A quasicrystal: seven waves at the angles of a heptagon overlap into a pattern that never
// repeats; travelling through it shifts the waves, so rosettes bloom, dissolve and bloom
// again. Size scales the tiles. The swell opens a bloom at the centre, the kick sharpens the
// pattern into bright contours, the treble adds a fine shimmer.

vec4 quasicrystalBloomFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float scale = 28.0 / sizeScale();
    float sum = 0.0;
    for (int i = 0; i < 7; ++i) {
        float a = float(i) * PI / 7.0;
        vec2 k = vec2(cos(a), sin(a));
        // Each wave moves through its own phase: the travel through the crystal.
        float shift = wrapPhase(travel() * (0.35 + 0.05 * float(i)) + float(i) * 1.3, TAU);
        sum += cos(dot(p, k) * scale + shift);
    }
    sum /= 7.0;  // -1 … 1
    float r = length(p);
    float bloom = exp(-r * r * 12.0) * (0.3 + 0.8 * audioSwell());
    float v = sum * (1.0 + bloom);
    float contours = 1.0 - smoothstep(0.0, 0.08 + 0.1 * (1.0 - kick()), abs(fract(v * 2.5 + 0.5) - 0.5));
    // The kick lights the whole crystal up and turns its colours a step along the palette.
    vec3 colour = palette(v * 1.2 + r * 0.6 + wrapPhase(t * 0.03, 2.0) + 0.15 * kick()) * (0.25 + 0.6 * (0.5 + 0.5 * v)) * (1.0 + 0.45 * kick());
    colour += incandescent(palette(v + 0.5), 0.4) * contours * (0.25 + 0.8 * kick());
    colour += vec3(1.0) * pow(clamp(v, 0.0, 1.0), 6.0) * (0.2 + audioTreble());
    colour *= 1.0 - 0.4 * smoothstep(0.5, 1.0, r);
    return finish(colour, fragCoord);
}
