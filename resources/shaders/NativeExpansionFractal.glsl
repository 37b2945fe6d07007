// Fractal: escape-time and Newton fractals flown into. Each scene is `vec4 <stem>Fragment(vec2)`,
// built on the helper kit of the prelude. Every scene travels: travel() carries it deeper.
// Size ("Structure scale") scales the fractal's forms. Iterations stay within a few dozen.

vec2 cDiv(vec2 a, vec2 b) { return vec2(a.x * b.x + a.y * b.y, a.y * b.x - a.x * b.y) / max(dot(b, b), 1e-20); }
vec2 cSqrt(vec2 z) {
    float r = length(z);
    return vec2(sqrt(max(0.5 * (r + z.x), 0.0)), (z.y < 0.0 ? -1.0 : 1.0) * sqrt(max(0.5 * (r - z.x), 0.0)));
}

// ---------------------------------------------------------------------------------------------
// Julia Dive (360)
//
// An endless spiralling dive into a Julia set. The camera falls towards the set's repelling
// fixed point, where its three arms meet and the set repeats itself at every scale turned by
// a fixed angle, so each
// level opens into the same filigree again as the view turns. The filled set stands as raised,
// lit plateaus over a dark field of glowing equipotential bands, with a bright seam along its
// edge. The set's parameter drifts slowly, reshaping the filigree, and the view turns; the kick
// nudges it and flares the seam, the beat clock turns the colours and hurries the drift and
// the turn, the treble lights the fine threads.

const float JULIA_DIVE_START = 9.0;  // levels below the whole set where each cycle of the dive begins

// The dive at a level: the view round the fixed point beta, scaled and turned by lambda to the
// level, iterating at most `iterations` times (a multiple of three). Call it in uniform control
// flow (it takes derivatives).
vec3 juliaDivePicture(vec2 p, float level, vec2 c, vec2 beta, vec2 lambda, int iterations) {
    float t = phase();
    float scale = 1.3 / sizeScale() * exp(-level * log(length(lambda)));
    float turn = -level * atan(lambda.y, lambda.x);
    vec2 z = beta + cMul(vec2(cos(turn), sin(turn)), p) * scale;
    float m = 0.0;
    float n = 0.0;
    bool escaped = false;
    bool settled = false;
    float trap = 1e9;
    float critical = 1e9;
    // The orbit is followed three steps at a time. Inside the set it settles on a cycle of three,
    // so a point has come home when one of its three steps lands where that step landed the
    // time before; outside, a point that has left keeps going, so testing once in three steps
    // loses nothing.
    vec2 back1 = vec2(1e3);
    vec2 back2 = vec2(1e3);
    vec2 back3 = vec2(1e3);
    int steps = iterations / 3;
    for (int i = 0; i < steps; ++i) {
        vec2 z1 = cMul(z, z) + c;
        vec2 z2 = cMul(z1, z1) + c;
        z = cMul(z2, z2) + c;
        trap = min(trap, min(min(dot(z1 - beta, z1 - beta), dot(z2 - beta, z2 - beta)), dot(z - beta, z - beta)));
        m = dot(z, z);
        critical = min(critical, min(min(dot(z1, z1), dot(z2, z2)), m));
        float last = float(3 * i + 2);
        if (m > 64.0) {
            escaped = true;
            n = last - log2(log2(m));
            break;
        }
        float home = min(min(dot(z1 - back1, z1 - back1), dot(z2 - back2, z2 - back2)), dot(z - back3, z - back3));
        if (home < 1e-6) {
            // Settled on the cycle: inside. A smooth count from how far past the tolerance the
            // orbit landed.
            n = last + 1.0 - 3.0 * log2(max(log(home) / log(1e-6), 1.0));
            settled = true;
            break;
        }
        back1 = z1;
        back2 = z2;
        back3 = z;
    }
    // An orbit neither gone nor settled when the count runs out lingers by the repelling fixed
    // point or the set's edge: it is drawn as the seam, not as a plateau.
    bool undecided = !escaped && !settled;
    escaped = escaped || undecided;
    n = undecided ? float(iterations) : n;
    // One level deeper every point takes one step more: counting from the level keeps the bands
    // in place from one level to the next.
    float band = (n - level) * 0.18 + wrapPhase(beatClock() * 0.1, 2.0);
    // Inside: a plateau whose height is how close the orbit passed the fixed point and the
    // critical point, lit from a turning lamp.
    trap = sqrt(trap);
    float h = escaped ? 0.0 : exp(-trap * 2.0) + 0.25 * sqrt(sqrt(critical));
    // How long an inside point takes to settle rings the plateaus with terraces, nested like
    // the set's own bulbs (again counted from the level).
    float settle = escaped ? 0.0 : (n - level) / 6.0;
    vec2 slope = slopeOf(h, p);
    float countRate = length(vec2(dFdx(n), dFdy(n)));
    float bandRate = fwidth(band);
    float settleRate = fwidth(settle);
    vec3 colour;
    if (escaped) {
        // How many pixels away the set lies, from the count's change across pixels: the escape
        // potential falls as 2^-n, and the potential over its gradient estimates the distance
        // to the set (doubled, for a seam that hugs the set closely).
        float edge = undecided ? 1.5 : 2.0 / max(0.6931472 * countRate, 1e-6);
        float ripple = 0.5 + 0.5 * cos(TAU * band);
        float fade = smoothstep(0.9, 0.2, bandRate);
        colour = palette(band) * (0.12 + 0.25 * mix(0.5, ripple, fade));
        colour *= 0.5 + 0.5 * smoothstep(40.0, 2.0, edge);
        // The seam: a glow hugging the set, flaring on the kick.
        colour += incandescent(palette(band + 0.6), 0.25) * exp(-edge * 0.35) * (0.7 + 1.0 * kick());
        colour += palette(band + 1.0) * exp(-edge * 0.08) * 0.25 * (0.4 + audioTreble());
    } else {
        vec3 light = normalize(vec3(cos(wrapPhase(t * 0.2, TAU)), sin(wrapPhase(t * 0.2, TAU)), 1.4));
        vec3 normal = normalize(vec3(-slope * 0.04, 1.0));
        float diffuse = max(dot(normal, light), 0.0);
        float specular = pow(max(dot(reflect(-light, normal), vec3(0.0, 0.0, 1.0)), 0.0), 24.0);
        float terrace = mix(0.5 + 0.5 * cos(TAU * settle), 0.5, smoothstep(0.3, 0.8, settleRate));
        vec3 base = palette(1.2 + 0.5 * h + 0.12 * settle);
        colour = base * (0.3 + 0.55 * diffuse + 0.25 * terrace) + mix(base, vec3(1.0), 0.4) * specular * 0.4;
    }
    return colour;
}

vec4 juliaDiveFragment(vec2 fragCoord) {
    // The whole view turns slowly as the dive goes on, hurried by the beat clock.
    vec2 p = rot2(wrapPhase(phase() * 0.04 + beatClock() * 0.06, TAU)) * sceneCoord(fragCoord);
    // The parameter wanders round the rabbit's bulb, hurried by the beat clock, so the arms
    // fatten and thin as the music drives on.
    float drift = wrapPhase(phase() * 0.05 + beatClock() * 0.05, TAU);
    vec2 c = vec2(-0.12, 0.745) + 0.05 * vec2(cos(drift), sin(drift)) + vec2(0.0, 0.012 * kick());
    // The fixed point where the rabbit's three arms meet; it repels, with this multiplier.
    vec2 beta = 0.5 * (vec2(1.0, 0.0) - cSqrt(vec2(1.0, 0.0) - 4.0 * c));
    vec2 lambda = 2.0 * beta;  // one level of the dive: the set nearly repeats scaled and turned by it
    float within = fract(travel() * 0.12);
    vec3 colour = juliaDivePicture(p, JULIA_DIVE_START + within, c, beta, lambda, 42);
    // The set repeats only nearly from one level to the next: the end of each level fades into
    // the start of the next, drawn with fewer iterations while it fades in.
    float blend = smoothstep(0.85, 1.0, within);
    if (blend > 0.0) {
        colour = mix(colour, juliaDivePicture(p, JULIA_DIVE_START + within - 1.0, c, beta, lambda, 30), blend);
    }
    colour *= 1.0 - 0.3 * smoothstep(0.4, 1.0, length(p * zoomLevel()));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Julia Braid (361)
//
// Three ribbons braided round one another run across the frame and stream past sideways, each
// a chain of little Julia sets set one after another along it like beads; the sets change
// shape from bead to bead as their parameter walks round a circle, so the chains seem to
// morph as they pass. The ribbons are round and glossy; the front one shades the ones behind.
// The braid swings slowly across the frame and is plaited loose and tight again in long waves.
// The kick flares the sets' edges, the beat clock spins their parameter and hurries the swing
// and the plaiting, the swell fattens the braid, the treble lights the threads.

const float BRAID_BEADS = 64.0;  // beads in one whole pattern of the braid (it repeats after that)
const float BRAID_TWIST = 8.0;   // beads per full turn of the braid

vec4 juliaBraidFragment(vec2 fragCoord) {
    float t = phase();
    float lean = 0.45 * sin(wrapPhase(t * 0.07 + beatClock() * 0.05, TAU));
    vec2 p = rot2(lean) * sceneCoord(fragCoord);
    float size = sizeScale();
    float base = 0.085 * sqrt(size);
    // The swell fattens the ribbons only: the braid's length and the wrap of its travel stay put.
    float width = base * (1.0 + 0.14 * audioSwell());
    float bead = 2.2 * base;  // the length of one bead along the ribbon
    float along = p.x + mod(travel() * 0.25, bead * BRAID_BEADS);
    float beadAt = along / bead;
    float twist = TAU * beadAt / BRAID_TWIST;
    float plait = 0.5 + 0.5 * sin(wrapPhase(t * 0.12 + beatClock() * 0.08, TAU));
    float amplitude = (1.2 + 1.6 * plait) * base;
    // The nearest ribbon that covers the pixel.
    int strand = -1;
    float nearest = -2.0;
    float v = 0.0;
    float slope = 0.0;
    float shade = 1.0;
    for (int k = 0; k < 3; ++k) {
        float phi = twist + float(k) * TAU / 3.0;
        float centre = amplitude * sin(phi);
        float depth = cos(phi);
        float off = (p.y - centre) / width;
        if (abs(off) < 1.0 && depth > nearest) {
            nearest = depth;
            strand = k;
            v = off;
            slope = amplitude * cos(phi) * TAU / (BRAID_TWIST * bead);
        }
    }
    for (int k = 0; k < 3; ++k) {
        float phi = twist + float(k) * TAU / 3.0;
        float off = (p.y - amplitude * sin(phi)) / width;
        // A ribbon passing in front darkens its neighbour close beside it.
        if (k != strand && cos(phi) > nearest && abs(off) < 1.6) {
            shade = min(shade, 0.4 + 0.6 * smoothstep(1.0, 1.6, abs(off)));
        }
    }
    vec3 colour = mix(paletteStop(0) * 0.25, palette(0.7) * 0.12, p.y + 0.5);
    // The braid's own glow on the dark behind it.
    colour += palette(0.5) * 0.12 * exp(-abs(p.y) / (amplitude + 2.0 * width)) * (1.0 + 0.8 * kick());
    colour += palette(0.9) * 0.06 * fbm2Loop(p * 3.0 + vec2(mod(travel() * 0.05, 64.0), 0.0), vec2(64.0));
    if (strand >= 0) {
        float fs = float(strand);
        float index = floor(beadAt);
        float local = fract(beadAt) - 0.5;
        float spin = wrapPhase(t * 0.15 + beatClock() * 0.3, TAU);
        float walk = TAU * mod(index, BRAID_BEADS) / BRAID_BEADS * 3.0 + fs * 2.1 + spin;
        vec2 c = 0.7885 * vec2(cos(walk), sin(walk));
        vec2 z = vec2(local * 2.0 * bead / width, v) * 1.15;
        vec2 dz = vec2(1.0, 0.0);
        float m = 0.0;
        float n = 0.0;
        bool escaped = false;
        for (int i = 0; i < 32; ++i) {
            dz = 2.0 * cMul(z, dz);
            z = cMul(z, z) + c;
            m = dot(z, z);
            if (m > 64.0) {
                escaped = true;
                n = float(i) - log2(log2(m));
                break;
            }
        }
        float pixel = 1.15 / width / max(uResolution.y * zoomLevel(), 1.0);
        float edge = escaped ? 0.5 * sqrt(m) * log(m) / max(length(dz), 1e-20) / pixel : 0.0;
        vec3 ribbon = palette(fs * 0.45 + 0.1);
        vec3 fractal = escaped ? ribbon * (0.3 + 0.04 * n) : palette(fs * 0.45 + 1.1) * 0.9;
        fractal += incandescent(palette(fs * 0.45 + 0.6), 0.3) * (escaped ? exp(-edge * 0.4) : 0.0) * (0.8 + 1.2 * kick());
        fractal += palette(fs * 0.45 + 0.9) * (escaped ? smoothstep(12.0, 24.0, n) : 0.0) * (0.3 + 0.9 * audioTreble());
        // The ribbon is round across: lit from above and in front, glossy.
        vec3 normal = normalize(vec3(-slope * 0.3, v, sqrt(max(1.0 - v * v, 0.0))));
        vec3 light = normalize(vec3(-0.3, 0.6, 1.0));
        float diffuse = max(dot(normal, light), 0.0);
        float specular = pow(max(dot(reflect(-light, normal), vec3(0.0, 0.0, 1.0)), 0.0), 30.0);
        colour = fractal * (0.3 + 0.85 * diffuse) + vec3(specular) * 0.35 * mix(ribbon, vec3(1.0), 0.5);
        colour *= 0.75 + 0.25 * nearest;
        colour *= shade;
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Newton Vortex (362)
//
// Gliding over Newton's fractal for the cube roots of one, taken with a twisted step: each step
// is turned by a complex factor, so the points spiral into their roots instead of running
// straight, and the three basins wind round each root into whirlpools whose arms fray into
// chains of ever smaller whirls where the basins meet. Each basin takes its own palette colour,
// ringed by terraces of equal settling time that spiral into the root; the seams between basins
// stand raised and glow. The camera glides along the seams, turning and drawing near and away on
// the beat clock; the twist of the step drifts slowly, so the whirls tighten and loosen. The
// kick lights the terraces and flares the seams, the swell deepens the relief.

// The picture at a point z of the plane: `a` is the twisted step, `pixel` the size of a pixel
// in z. Call it in uniform control flow (it takes derivatives).
vec3 newtonPicture(vec2 z, vec2 a, float pixel, float spin) {
    // How fast a point closes on its root near it: the error shrinks by |1 - a| a step.
    float rate = -log(clamp(length(vec2(1.0, 0.0) - a), 0.05, 0.95));
    float n = 32.0;
    float settle = 1.0;
    for (int i = 0; i < 32; ++i) {
        vec2 z2 = cMul(z, z);
        vec2 step = cMul(a, cDiv(cMul(z2, z) - vec2(1.0, 0.0), 3.0 * z2));
        z -= step;
        // A point thrown far out by a step near the origin comes back one step at a time:
        // bounding it keeps the cube finite.
        z *= min(1.0, 1e3 / max(length(z), 1e-6));
        float d = length(step);
        if (d < 1e-3) {
            // A smooth count: how far below the tolerance the last step landed.
            n = float(i) - min(log(1e-3 / max(d, 1e-12)) / rate, 1.0);
            settle = 0.0;
            break;
        }
    }
    // (A point landing exactly on the origin has no angle: it is given the first root.)
    float root = mod(floor(atan(z.y, z.x + 1e-9) / (TAU / 3.0) + 0.5) + 3.0, 3.0);
    // Height from how slowly a point settles: basins low, the seams between them high.
    float h = n * 0.07 * (1.0 + 0.4 * audioSwell());
    vec2 slope = slopeOf(h, z) * pixel;
    // The relief is lit by its slope across a pixel, softened where it is steep.
    vec3 normal = normalize(vec3(-slope * 9.0 / max(1.0, length(slope) * 3.0), 1.0));
    vec3 light = normalize(vec3(0.5, 0.6, 1.0));
    float diffuse = max(dot(normal, light), 0.0);
    float sheen = pow(max(dot(reflect(-light, normal), vec3(0.0, 0.0, 1.0)), 0.0), 24.0);
    // Terraces of equal settling time spiral into each root, fading where they crowd.
    float crowd = smoothstep(0.25, 0.6, fwidth(n));
    float terrace = mix(0.5 + 0.5 * cos(TAU * n * 0.5 - spin), 0.5, crowd);
    // Each basin in a deepened palette colour, so pale palettes still read as colour.
    vec3 basin = palette(root * 0.55 + 0.1 + 0.025 * n);
    basin *= mix(vec3(1.0), basin, 0.6);
    vec3 colour = basin * (0.08 + 0.38 * diffuse + 0.3 * terrace * (1.0 + 0.6 * kick()));
    colour += mix(basin, vec3(0.8), 0.3) * sheen * 0.2;
    // The seams glow: where points settle slowly, and where neighbouring pixels settle on
    // different roots (the basins interleave finer than a pixel there), so the seams read as
    // smooth lines, not a speckle of both sides.
    float seamGlow = smoothstep(12.0, 24.0, n);
    vec3 seam = incandescent(palette(0.9 + spin / TAU), 0.15) * (0.5 + 0.5 * kick());
    colour += seam * seamGlow * 0.6;
    float seamCover = max(smoothstep(22.0, 30.0, n), 0.85 * smoothstep(0.0, 1.0, fwidth(root)));
    colour = mix(colour, seam * 0.9, seamCover);
    colour += palette(1.6) * settle * 0.15;
    return colour;
}

vec4 newtonVortexFragment(vec2 fragCoord) {
    float t = phase();
    float b = beatClock();
    // The camera glides round the origin over the seams, carried by travel and hurried by the
    // beat clock, turning as it goes and drawing near and away.
    float glide = wrapPhase(travel() * 0.05 + b * 0.09, TAU);
    float near = wrapPhase(t * 0.03 + b * 0.07 + 0.8, TAU);
    vec2 centre = (0.3 + 0.18 * sin(glide * 2.0 + 0.5)) * vec2(cos(glide), sin(glide));
    float scale = 1.6 * exp(-0.8 * (0.5 + 0.5 * sin(near))) / sizeScale();
    float turn = wrapPhase(t * 0.02 + b * 0.06, TAU);
    vec2 z = centre + rot2(turn) * sceneCoord(fragCoord) * scale;
    float pixel = scale / max(uResolution.y * zoomLevel(), 1.0);
    // The twist of the step drifts, so the whirls tighten and loosen; the kick twists it a
    // little further.
    float drift = wrapPhase(t * 0.04 + b * 0.03, TAU);
    float twist = 1.25 + 0.45 * sin(drift) + 0.15 * kick();
    vec2 a = vec2(1.0, 0.0) + 0.55 * vec2(cos(twist), sin(twist));
    float spin = wrapPhase(t * 0.3 + b * 0.4, TAU);
    vec3 colour = newtonPicture(z, a, pixel, spin);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Phoenix Spiral (363)
//
// A spiral of phoenixes rising out of a fire: the feathery Phoenix fractal, one bird to a cell,
// laid along the arms of a logarithmic spiral that winds into a blazing eye. Travel carries the
// birds out along the arms, growing as they go, so the flock pours endlessly out of the eye.
// Behind them flames stream out of the eye in tongues that sweep round the other way, like the
// feathers of a wing. Each bird beats its wings (its parameter breathes) at its own moment; its
// body stands raised and glossy, its plumage glows like embers at its edge. The eye swings
// about the picture, the view leans back and draws near and away, all on the beat clock, so the
// flock is seen whole one moment and close the next. The kick stokes the fire and flares the
// plumage, the treble brightens the feather tips.

const float PHOENIX_ARMS = 7.0;    // cells round one turn
const float PHOENIX_CYCLE = 16.0;  // the birds' wingbeats repeat after this many cells along an arm

// Fire from embers to a yellow blaze (heat 0…1), leaning towards the look's palette.
vec3 phoenixFire(float heat) {
    heat = clamp(heat, 0.0, 1.0);
    vec3 fire = mix(vec3(0.06, 0.008, 0.012), vec3(0.8, 0.09, 0.02), smoothstep(0.0, 0.45, heat));
    fire = mix(fire, vec3(1.0, 0.42, 0.04), smoothstep(0.4, 0.8, heat));
    fire = mix(fire, vec3(1.0, 0.82, 0.4), smoothstep(0.78, 1.0, heat));
    vec3 tinted = incandescent(palette(0.1 + 0.7 * heat), heat * heat * 0.5) * (0.08 + 0.9 * heat);
    return mix(fire, tinted, 0.22);
}

vec4 phoenixSpiralFragment(vec2 fragCoord) {
    float t = phase();
    float b = beatClock();
    // The camera: the eye swings from side to side, the view leans back and draws near and away,
    // hurried by the beat clock, so the composition keeps changing through a drop.
    float swing = wrapPhase(t * 0.04 + b * 0.11, TAU);
    float near = wrapPhase(t * 0.03 + b * 0.08 + 1.3, TAU);
    vec2 eyeAt = vec2(0.42 * sin(swing), 0.2 * sin(swing * 2.0 + 1.1) - 0.05);
    vec2 s = sceneCoord(fragCoord) - eyeAt;
    s /= exp(0.4 * sin(near));
    float lean = 0.45 + 0.3 * sin(near * 2.0 + 0.4);
    s /= max(1.0 - lean * s.y, 0.25);
    vec2 p = rot2(wrapPhase(t * 0.03 + b * 0.07, TAU)) * s;
    float r = max(length(p), 1e-4);
    float lr = log(r / sizeScale());
    // The change of log r across a pixel: how finely the spiral is drawn here.
    float lrPixel = max(length(vec2(dFdx(lr), dFdy(lr))), 1e-6);
    float around = (atan(p.y, p.x + 1e-9) / TAU + 0.5) * PHOENIX_ARMS;
    float flow = mod(travel() * 0.35, PHOENIX_CYCLE);
    // Whole cells per turn of the spiral, so the cells meet without a seam where the angle wraps.
    float radial = lr * PHOENIX_ARMS / TAU;
    float out_ = radial + around / PHOENIX_ARMS - flow;
    vec2 cell = floor(vec2(around, out_));
    vec2 local = fract(vec2(around, out_)) - 0.5;
    float index = mod(cell.y + 4.0 * PHOENIX_CYCLE, PHOENIX_CYCLE);
    float beat = wrapPhase(t * 0.9 + b * 1.5, TAU) + TAU * (index / PHOENIX_CYCLE * 3.0 + cell.x / PHOENIX_ARMS);
    // The Phoenix recurrence: z' = z² + p + q·z_prev, with its change against the start (dz):
    // where the orbit escapes, |z| log|z| / |dz| is how far the bird's edge lies.
    float q = -0.5 + 0.06 * sin(beat);
    float pc = 0.5667;
    vec2 z = vec2(local.y, -local.x) * 3.1;
    vec2 prev = vec2(0.0);
    vec2 dz = vec2(1.0, 0.0);
    vec2 dprev = vec2(0.0);
    float n = 0.0;
    float m = 0.0;
    bool escaped = false;
    float trap = 1e3;
    for (int i = 0; i < 36; ++i) {
        vec2 next = cMul(z, z) + vec2(pc, 0.0) + q * prev;
        vec2 dnext = 2.0 * cMul(z, dz) + q * dprev;
        prev = z;
        dprev = dz;
        z = next;
        dz = dnext;
        m = dot(z, z);
        trap = min(trap, m);
        if (m > 64.0) {
            escaped = true;
            n = float(i) - log2(log2(m));
            break;
        }
    }
    // How much of the pixel the bird covers: a pixel is this wide in z, and an escaped point
    // closer than that to the edge is partly bird, so the outline is smooth, not stepped.
    float pixelZ = 3.1 * PHOENIX_ARMS / TAU * lrPixel;
    float edgeDistance = 0.25 * sqrt(m) * log(m) / max(length(dz), 1e-6);
    float cover = escaped ? 1.0 - smoothstep(0.0, 1.5 * pixelZ, edgeDistance) : 1.0;
    float feather = escaped ? smoothstep(3.0, 18.0, n) : 1.0;
    // The body's markings from how near its orbit comes to the origin: smooth across the bird
    // (the last point of an orbit that never escapes changes from pixel to pixel).
    float dome = exp(-trap * 6.0);
    float body = 0.5 + 0.5 * cos(sqrt(trap) * 14.0);

    // The fire behind: tongues streaming out of the eye, swept round against the arms. The
    // noise wraps with the angle (seven cells round) and with its own flow.
    float rise = mod(travel() * 0.5 + t * 0.25, 64.0);
    vec2 flameAt = vec2(around * 3.0 + radial * 2.0, radial * 2.4 - rise);
    float flame = fbm2Loop(flameAt, vec2(3.0 * PHOENIX_ARMS, 64.0));
    float streak = fbm2Loop(flameAt * vec2(1.0, 0.5) + vec2(3.0, 0.0), vec2(3.0 * PHOENIX_ARMS, 32.0));
    // Where the flames shrink below a pixel near the eye they fade to their mean.
    float fine = smoothstep(0.03, 0.1, lrPixel * PHOENIX_ARMS / TAU * 2.4);
    flame = mix(flame, 0.5, fine);
    streak = mix(streak, 0.5, fine);
    // Hotter towards the eye, cooling outwards; the tongues are the ridges of the streaks.
    float core = exp(-max(lr + 2.4, 0.0) * 1.4);
    float tongue = 1.0 - abs(streak * 2.0 - 1.0);
    float heat = smoothstep(0.5, 1.0, tongue * 0.65 + flame * 0.55) * (0.6 + 0.3 * core) + 0.2 * core;
    heat += 0.12 * kick() * smoothstep(0.3, 0.8, tongue);
    vec3 fire = phoenixFire(heat) * (0.3 + 0.6 * heat) * (1.0 + 0.45 * kick());

    // The birds in relief: their feathers rising towards them, the body raised above. The slope
    // comes from neighbouring pixels, scaled to the cell's size on screen so that birds near
    // the eye are lit like those outside.
    float h = 0.5 * feather * feather + cover * (0.6 * dome + 0.1 * body);
    float cellSize = r * TAU / PHOENIX_ARMS;
    vec2 slope = slopeOf(h, p) * cellSize * 0.12;
    vec3 normal = normalize(vec3(-slope, 1.0));
    // Lit from the fire at the eye and from above.
    vec3 light = normalize(vec3(-p / r * 0.8, 1.0));
    float diffuse = max(dot(normal, light), 0.0);
    float gloss = pow(max(dot(reflect(-light, normal), vec3(0.0, 0.0, 1.0)), 0.0), 20.0);
    // Plumage: embers glowing from the bird's edge out into the fire.
    float plume = escaped ? smoothstep(2.0, 14.0, n) : 0.0;
    vec3 plumage = phoenixFire(0.5 + 0.35 * plume) * plume * (0.9 + 0.6 * kick());
    plumage += incandescent(palette(0.4 + 0.2 * plume), 0.4) * smoothstep(10.0, 30.0, n) * (0.3 + 0.7 * audioTreble());
    vec3 bird = palette(1.2 + 0.3 * body + 0.05 * cell.y) * (0.5 + 0.35 * body);
    bird = mix(bird, phoenixFire(0.8), 0.25);
    vec3 lit = bird * (0.35 + 0.95 * diffuse) + mix(bird, vec3(1.0), 0.5) * gloss * 0.6;
    lit *= 1.0 + 0.4 * kick();
    // A dark rim lifts each bird off the fire.
    float rim = escaped ? smoothstep(6.0 * pixelZ + 0.02, 0.0, edgeDistance) * (1.0 - cover) : 0.0;
    vec3 colour = fire * (1.0 - 0.6 * rim) + plumage;
    colour = mix(colour, lit, cover);
    // Towards the eye the cells shrink below a pixel: the blazing heart of the fire.
    float crowd = smoothstep(0.08, 0.25, lrPixel * PHOENIX_ARMS / TAU);
    colour = mix(colour, phoenixFire(0.85 + 0.15 * kick()) * 0.9, crowd);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Droste Fractal (364)
//
// A picture that contains itself, wound into Escher's spiral: a gilded frame round a painted
// sunburst, and inside it the same frame and painting again, smaller and smaller. The whole
// is twisted so that one turn round the centre carries the eye one frame inwards, and travel
// zooms through the frames for ever. The frames are carved and lit; jewels at their corners
// flash and the sunburst blazes on the kick, the beat clock turns the sunburst, the swell warms
// the light.

const float DROSTE_RATIO = 3.0;  // each frame is this much larger than the one inside it

// The picture between the square of half-size 1 and that of half-size DROSTE_RATIO.
vec3 drostePicture(vec2 z, float turn) {
    float sq = max(abs(z.x), abs(z.y));
    vec2 axis = abs(z.x) > abs(z.y) ? vec2(sign(z.x), 0.0) : vec2(0.0, sign(z.y));
    vec3 light = normalize(vec3(-0.5, 0.7, 0.8));
    // The outer frame: a rounded bevel, with beading along it.
    float frameIn = 2.35;
    float u = clamp((sq - frameIn) / (DROSTE_RATIO - frameIn), 0.0, 1.0);
    float bevel = cos(u * PI);  // rising then falling across the moulding
    vec3 n = normalize(vec3(axis * -bevel * 0.9, 1.0));
    float diffuse = max(dot(n, light), 0.0);
    float specular = pow(max(dot(reflect(-light, n), vec3(0.0, 0.0, 1.0)), 0.0), 20.0);
    float alongFrame = abs(z.x) > abs(z.y) ? z.y : z.x;
    float beads = 0.6 + 0.4 * smoothstep(0.3, 0.0, abs(fract(alongFrame * 3.0) - 0.5) - 0.15) * step(0.35, u) * step(u, 0.65);
    vec3 gold = mix(paletteStop(1), paletteStop(2), 0.5);
    vec3 frame = gold * (0.25 + 0.8 * diffuse) * beads * (1.0 + 0.25 * kick()) + mix(gold, vec3(1.0), 0.5) * specular * 0.6;
    // The painting: a sunburst radiating from the middle of the canvas.
    float a = atan(z.y, z.x);
    float rays = 0.5 + 0.5 * cos(a * 12.0 + turn);
    vec3 canvas = mix(palette(0.6 + 0.15 * sq), palette(1.3 + 0.1 * sq), rays) * (0.45 + 0.25 * (1.0 - sq / frameIn)) * (1.0 + 0.5 * kick() * rays);
    // The inner slip round the window into the next picture.
    float slip = smoothstep(1.18, 1.1, sq);
    canvas = mix(canvas, gold * 0.6, slip);
    vec3 colour = sq > frameIn ? frame : canvas;
    // Jewels at the corners of the frame.
    vec2 corner = abs(z) - vec2(0.5 * (frameIn + DROSTE_RATIO));
    float jewel = exp(-dot(corner, corner) * 30.0);
    colour += palette(1.7) * jewel * (0.4 + 1.6 * kick());
    return colour;
}

vec4 drosteFractalFragment(vec2 fragCoord) {
    vec2 screen = sceneCoord(fragCoord);
    float t = phase();
    // The picture hangs as a canvas seen from below and to one side: the picture plane is turned
    // away from the camera, so its endless centre sits off to the upper left, wandering a
    // little, while its nearer frames sweep large across the rest of the view.
    float sway = wrapPhase(t * 0.06, TAU);
    vec2 centre = vec2(-0.28 + 0.06 * sin(sway), 0.1 + 0.04 * sin(sway * 2.0 + 1.0));
    float yaw = 0.55 + 0.08 * cos(sway);
    // The way to the canvas's centre, turned back into the camera's view: where that centre
    // would show, shifted to `centre`.
    vec3 toCentre = vec3(0.0, 0.0, 1.0);
    toCentre.yz = rot2(0.3) * toCentre.yz;
    toCentre.xz = rot2(-yaw) * toCentre.xz;
    vec3 ray = normalize(vec3(screen - centre + toCentre.xy / toCentre.z, 1.0));
    ray.xz = rot2(yaw) * ray.xz;
    ray.yz = rot2(-0.3) * ray.yz;
    // Where the ray meets the canvas plane z = 1 (in front of a camera at the origin).
    vec2 p = ray.xy / max(ray.z, 0.05) / sizeScale();
    float logRatio = log(DROSTE_RATIO);
    vec2 w = vec2(log(max(length(p), 1e-5)), atan(p.y, p.x));
    // Escher's twist: one turn round the centre is one frame inwards.
    w = cMul(w, vec2(1.0, logRatio / TAU));
    w.x += 1.6 - mod(travel() * 0.15, logRatio);
    w.y += wrapPhase(t * 0.05, TAU);
    vec2 z = exp(w.x) * vec2(cos(w.y), sin(w.y));
    // Bring the point into the picture's band of scales.
    float sq = max(abs(z.x), abs(z.y));
    float level = floor(log(sq) / logRatio);
    z /= exp(level * logRatio);
    vec3 colour = drostePicture(z, wrapPhase(t * 0.3 + beatClock() * 0.6, TAU));
    colour *= 0.85 + 0.35 * audioSwell();
    // At the centre frames shrink below a pixel: a soft glow of their mean. The canvas is turned
    // away, so the frames crowd faster towards its far side: the glow follows the picture's own
    // change across a pixel.
    float crowd = length(fwidth(p)) / max(length(p), 1e-5);
    colour = mix(colour, palette(0.9) * 0.45, smoothstep(0.08, 0.3, crowd));
    // The canvas is lit from the near side and falls into shade towards the far one.
    colour *= 0.75 + 0.35 * smoothstep(0.6, -0.4, screen.x - centre.x);
    return finish(colour, fragCoord);
}
