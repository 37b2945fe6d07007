// Cosmos II: second views of the objects of deep space, each from a new vantage and with its own
// structure (these scenes do not travel). Each scene is `vec4 <stem>Fragment(vec2)`, built on the
// helper kit of the prelude. Size ("Structure scale") scales each scene's main body.

// The sky behind a scene: dark gas in two palette colours and point stars in two layers.
vec3 cosmosDeepSky(vec2 p, float tint) {
    float t = phase();
    vec2 drift = 0.25 * vec2(cos(wrapPhase(t * 0.019, TAU)), sin(wrapPhase(t * 0.023, TAU)));
    float gas = cosmosGas(p * 1.7 - drift + tint * 5.0);
    vec3 colour = mix(paletteStop(0) * 0.5, palette(tint + 0.4), gas * gas) * (0.06 + 0.22 * gas * gas);
    float stars = starField(p * 85.0 + 9.0 * tint, 0.9, wrapPhase(t * 1.7, TAU));
    stars += starField(p * 37.0 - 3.0, 0.95, wrapPhase(t * 1.1, TAU));
    return colour + mix(vec3(1.0), palette(tint + 1.1), 0.3) * stars * (0.7 + 0.6 * audioTreble());
}

// ---------------------------------------------------------------------------------------------
// Twin Suns II (382)
//
// Dusk on a desert world with two suns: a large amber sun and a small white one hang low over
// a horizon of mesas, circling each other slowly as they sink and rise. The dunes in front
// are rippled sand lit from both suns at once, so every ripple casts two colours of shade.
// The kick flares both suns and their glow over the land, the beat clock turns the pair, the
// swell warms the haze, the treble glitters in the sand.

// The dunes' height at ground point g, the wind having moved them `wind` radians along: whole
// multiples of it in every wave, so that the wind's angle wraps without a jump.
float twinDuneHeight(vec2 g, float wind) {
    return 0.5 * sin(g.x + wind + 0.6 * sin(g.y * 0.7)) + 0.3 * sin(2.0 * (g.x + wind) - g.y * 1.1) +
           0.12 * sin(3.0 * (g.x + wind) + g.y * 1.7) + 0.15 * noise2(g * 1.5);
}

vec4 twinSunsIIFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float s = sqrt(sizeScale());
    float horizon = -0.05;
    float pair = wrapPhase(t * 0.12 + beatClock() * 0.1, TAU);
    // The pair drifts along the horizon and sinks towards it and rises again, the beat clock
    // hurrying it; the land darkens as they sink.
    float sink = sin(wrapPhase(t * 0.08 + beatClock() * 0.06, TAU));
    vec2 centre = vec2(0.05 + 0.16 * sin(wrapPhase(t * 0.05 + beatClock() * 0.03, TAU)), horizon + 0.12 + 0.07 * sink);
    float daylight = 0.8 + 0.25 * sink;
    vec2 sunA = centre + vec2(0.17 * cos(pair), 0.06 * sin(pair)) * s;
    vec2 sunB = centre - vec2(0.17 * cos(pair), 0.06 * sin(pair)) * s;
    vec3 tintA = paletteStop(1);
    vec3 tintB = mix(paletteStop(4), vec3(1.0), 0.35);
    float flare = 0.7 + 0.8 * kick();

    // The sky: a dusk gradient warmed round the suns, and the haze over the horizon.
    float up = p.y - horizon;
    vec3 colour = mix(palette(0.55) * 0.5 * daylight, paletteStop(0) * 0.2, smoothstep(0.0, 0.5, up));
    colour += palette(0.2) * exp(-max(up, 0.0) * 7.0) * (0.35 + 0.3 * audioSwell());
    colour += starField(p * 70.0, 0.93, wrapPhase(t * 1.5, TAU)) * smoothstep(0.15, 0.45, up) * vec3(0.8);
    colour += tintA * glowFalloff(length(p - sunA), 0.09 * s) * 0.35 * flare;
    colour += tintB * glowFalloff(length(p - sunB), 0.06 * s) * 0.35 * flare;
    float discA = smoothstep(0.052 * s + fwidth(p.x), 0.052 * s, length(p - sunA));
    float discB = smoothstep(0.03 * s + fwidth(p.x), 0.03 * s, length(p - sunB));
    colour = mix(colour, incandescent(tintA, 0.45) * 1.6, discA);
    colour = mix(colour, incandescent(tintB, 0.6) * 1.8, discB);

    // Two ranges of mesas, flat-topped, the far one paler in the haze.
    for (int k = 0; k < 2; ++k) {
        float fk = float(k);
        float x = p.x * (2.0 + fk) + fk * 7.0;
        float ridge = floor(x);
        float local = fract(x);
        float tall = hash11(ridge * 1.7 + fk) * 0.09 + 0.015;
        float wide = 0.25 + 0.5 * hash11(ridge * 3.1 + fk);
        float mesa = smoothstep(wide, wide - 0.12, abs(local - 0.5) * 2.0) * tall;
        float top = horizon + mesa + 0.01 * noise2(vec2(x * 8.0, fk)) * step(0.001, mesa) - 0.012 * fk;
        float cover = smoothstep(top + fwidth(p.y), top, p.y) * step(horizon - 0.02, p.y);
        vec3 rock = mix(paletteStop(0) * 0.4, palette(0.4) * 0.35, 0.5 - 0.4 * fk);
        rock += tintA * 0.18 * (1.0 - fk) * smoothstep(top - 0.01, top, p.y);  // a lit rim
        colour = mix(colour, mix(rock, colour, 0.45 - 0.3 * fk), cover);
    }

    // The dunes: a plane of rippled sand below the horizon, shaded from both suns.
    if (p.y < horizon) {
        float depth = 0.08 / max(horizon - p.y, 1e-3);
        // The wind drives the sand across the picture: the dunes creep and their ripples run,
        // gusting with the beat clock.
        float wind = wrapPhase(t * 0.12 + beatClock() * 0.4, TAU);
        vec2 g = vec2(p.x * depth * 6.0, depth * 4.0);
        float h = twinDuneHeight(g / s, wind);
        float ripples = sin(g.x * 9.0 + g.y * 14.0 + 2.0 * h + wind * 8.0) * smoothstep(1.0, 0.2, fwidth(g.y * 14.0));
        vec2 slope = slopeOf(h + 0.15 * ripples, g);
        vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
        vec3 toA = normalize(vec3(sunA.x - p.x, 0.35, 1.0));
        vec3 toB = normalize(vec3(sunB.x - p.x, 0.25, 1.0));
        vec3 sand = palette(0.3 + 0.1 * h) * 0.45;
        vec3 lit = sand * (0.25 + (tintA * max(dot(n, toA), 0.0) * 0.9 + tintB * max(dot(n, toB), 0.0) * 0.6) * flare * daylight);
        float glitter = step(0.985, hash12(floor(g * 60.0))) * smoothstep(0.5, 0.25, length(fract(g * 60.0) - 0.5)) * audioTreble() * smoothstep(4.0, 1.0, depth);
        lit += tintB * glitter;
        colour = applyFog(lit, depth * 1.5, palette(0.2) * 0.45);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Supernova Shell II (383)
//
// The rings round a young supernova, seen tilted: a bright inner ring of glowing beads that
// light up one after another as the blast wave reaches them, two fainter outer rings above and
// below it like the rims of an hourglass, and the torn debris of the star at the centre. The
// beat clock runs the blast round the inner ring, the kick flashes every bead and the rings in
// colour, the swell swells the debris, the treble twinkles in the outer rings.

// Distance to a tilted ring of radius r centred at c (tilt: the squash of its ellipse), and the
// angle round it.
vec2 supernovaRing(vec2 p, vec2 c, float r, float tilt, float turn) {
    vec2 q = rot2(turn) * (p - c);
    q.y /= tilt;
    return vec2((length(q) - r) * tilt, atan(q.y, q.x));
}

vec4 supernovaShellIIFragment(vec2 fragCoord) {
    // The remnant stands left of the middle, its light echo arcing across the right.
    vec2 p = sceneCoord(fragCoord) + vec2(0.26, 0.02);
    float t = phase();
    float s = sqrt(sizeScale());
    // The rings precess: they sway round and nod towards us and away, hurried by the beat clock.
    float precess = wrapPhase(t * 0.09 + beatClock() * 0.35, TAU);
    float turn = 0.35 + 0.45 * sin(precess);
    float tilt = 0.45 + 0.18 * sin(precess * 2.0 + 1.0);
    vec3 colour = cosmosDeepSky(p, 0.3);
    // Light echoes: shells of dust round the remnant lit in turn as the flash's light reaches
    // them, sweeping outwards one after another and fading as they go.
    float echoRun = wrapPhase(t * 0.1 + beatClock() * 0.3, 64.0);
    for (int k = 0; k < 2; ++k) {
        float age = fract(echoRun + 0.5 * float(k));
        float echo = length(p * vec2(1.0, 1.15)) - (0.12 + 0.7 * age) * s;
        float dust = 0.45 + 0.9 * fbm2(p * 5.0 + float(k) * 7.0);
        colour += palette(0.9 + 0.3 * age) * exp(-echo * echo / square(0.03 + 0.05 * age)) * dust * (1.0 - age) * (0.45 + 0.5 * kick());
    }

    // The outer rings: above and below the inner one, fainter, with twinkling knots.
    vec2 axis = rot2(-turn) * vec2(0.0, 1.0);
    for (int k = 0; k < 2; ++k) {
        vec2 c = axis * (k == 0 ? 0.15 : -0.15) * s + rot2(-turn) * vec2(k == 0 ? 0.03 : -0.03, 0.0);
        vec2 ring = supernovaRing(p, c, 0.27 * s, tilt, turn);
        float band = strokeCover(ring.x, 0.004 * s) + 0.4 * exp(-abs(ring.x) / (0.01 * s));
        float knots = step(0.93, hash11(floor(ring.y * 40.0 / TAU + 40.0) + float(k) * 50.0)) * audioTreble();
        colour += palette(1.3 + 0.2 * float(k)) * band * (0.35 + 0.5 * kick() + knots * 1.5);
    }

    // The inner ring: beads lit in turn by the blast running round.
    vec2 inner = supernovaRing(p, vec2(0.0), 0.17 * s, tilt, turn);
    float beadCount = 28.0;
    float around = inner.y / TAU * beadCount;
    float bead = floor(around);
    float blast = fract(wrapPhase(t * 0.05 + beatClock() * 0.25, 1.0) - bead / beadCount);
    float lit = 0.3 + 0.9 * exp(-blast * 5.0) + 1.2 * kick();
    vec2 local = vec2((fract(around) - 0.5) * TAU * 0.17 * s / beadCount * tilt * 4.0, inner.x);
    float beadGlow = exp(-dot(local, local) / square(0.009 * s));
    colour += incandescent(palette(0.35 + 0.3 * hash11(bead)), 0.25) * beadGlow * lit;
    colour += palette(0.4) * exp(-abs(inner.x) / (0.012 * s)) * (0.35 + 0.6 * kick());

    // The debris: a lumpy glowing cloud at the centre, drawn out along the axis.
    vec2 d = rot2(turn) * p;
    d.y *= 0.6;
    float lumps = fbm2(d * 30.0 / s + vec2(0.0, 0.3 * sin(wrapPhase(t * 0.1, TAU))));
    float debris = exp(-dot(d, d) / square((0.035 + 0.01 * audioSwell()) * s)) * (0.5 + lumps);
    colour += mix(palette(0.8), paletteStop(1), lumps) * debris * (1.3 + 1.2 * kick());
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Galaxy Collision II (384)
//
// Two spiral galaxies in the middle of their collision, seen from the side of their orbit: a
// large one tilted towards us on the left, its arms already torn loose, and a smaller one seen
// nearly edge-on on the right, plunging past it, a dark lane of dust across its disc. A bridge of
// stars pulled out of both arcs between them, and two long tidal tails sweep away from the pair
// in opposite directions. The pair circles slowly. The kick fires knots of newborn stars along
// the arms and the bridge, the beat clock winds the arms, the swell spreads the tails' glow, the
// treble sparkles along them.

// A spiral disc in its own plane (q in disc units, the disc about 1 across): its light, with
// `winding` turning the arms. Two trailing arms over an exponential disc and a bright bulge,
// dust lanes on the arms' inner edges and knots of young stars along them.
vec3 collisionDisc(vec2 q, float winding, float tint, float seed) {
    float r = length(q);
    float a = atan(q.y, q.x);
    float spiral = a - 2.2 * log(max(r, 0.02)) - winding;
    float arm = pow(0.5 + 0.5 * cos(2.0 * spiral), 4.0);
    float lane = pow(0.5 + 0.5 * cos(2.0 * spiral + 0.7), 10.0);
    float disc = exp(-r * 2.3) * smoothstep(1.1, 0.6, r);
    float bulge = exp(-r * r * 60.0);
    float clumps = 0.6 + 0.6 * cosmosGas(q * 9.0 + seed);
    vec3 colour = palette(tint) * disc * (0.25 + 1.1 * arm * clumps) * (1.0 - 0.7 * lane * smoothstep(0.05, 0.2, r));
    colour += incandescent(palette(tint + 0.9), 0.5) * bulge * 1.3;
    // Knots of newborn stars sit on the arms.
    vec2 kq = q * 22.0 + seed;
    vec2 cell = floor(kq);
    float knot = step(0.82, hash12(cell)) * smoothstep(0.35, 0.05, length(fract(kq) - 0.5 - 0.3 * (hash22(cell) - 0.5)));
    colour += incandescent(paletteStop(4), 0.25) * knot * arm * disc * (0.8 + 2.6 * kick());
    return colour;
}

// A tidal stream: a bright, grainy band about the arc from `from` through `bend` to `to` (a
// quadratic curve, walked in eight segments), fading towards its end.
vec3 collisionStream(vec2 q, vec2 from, vec2 bend, vec2 to, float width, float tint) {
    float best = 1e3;
    float along = 0.0;
    vec2 last = from;
    for (int i = 1; i <= 8; ++i) {
        float u = float(i) / 8.0;
        vec2 at = mix(mix(from, bend, u), mix(bend, to, u), u);
        vec2 pa = q - last;
        vec2 ba = at - last;
        float h = clamp(dot(pa, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0);
        float d = length(pa - ba * h);
        if (d < best) {
            best = d;
            along = (float(i) - 1.0 + h) / 8.0;
        }
        last = at;
    }
    float w = width * (1.0 + 1.5 * along);
    float band = exp(-square(best / w)) * (1.0 - 0.75 * along);
    float grain = 0.55 + 0.7 * cosmosGas(q * 18.0 + tint * 7.0);
    return palette(tint + 0.4 * along) * band * grain;
}

vec4 galaxyCollisionIIFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float s = sqrt(sizeScale());
    vec3 colour = cosmosDeepSky(p, 1.2);
    // The pair circles slowly: the whole picture turns a little and the two draw apart and
    // together; the picture stays framed at every size.
    // The beat clock hurries the pair round and winds their arms.
    float orbit = wrapPhase(t * 0.06 + beatClock() * 0.22, TAU);
    vec2 q = rot2(0.45 * sin(orbit)) * p / (0.85 * s);
    vec2 big = vec2(-0.3, -0.06) + 0.06 * vec2(cos(orbit), sin(orbit));
    vec2 small_ = vec2(0.33, 0.12) - 0.08 * vec2(cos(orbit), sin(orbit));
    float spread = 1.0 + 0.5 * audioSwell();
    float winding = wrapPhase(t * 0.3 + beatClock() * 0.6, TAU);

    // The tails and the bridge, behind the discs.
    vec3 streams = collisionStream(q, big, big + vec2(-0.35, -0.3), big + vec2(0.1, -0.55), 0.03 * spread, 0.55);
    streams += collisionStream(q, small_, small_ + vec2(0.25, 0.3), small_ + vec2(-0.15, 0.42), 0.025 * spread, 1.05);
    streams += 1.2 * collisionStream(q, big + vec2(0.12, 0.05), vec2(0.05, 0.22), small_ + vec2(-0.06, 0.0), 0.022 * spread, 0.8);
    colour += streams * (0.9 + 0.4 * kick());
    float sparkle = step(0.975, hash12(floor(q * 150.0))) * smoothstep(0.5, 0.25, length(fract(q * 150.0) - 0.5)) * min(length(streams), 1.0) * audioTreble();
    colour += vec3(0.9) * sparkle;

    // The large galaxy, tilted towards us.
    vec2 a = rot2(0.5) * (q - big);
    a.y /= 0.55;
    float flare = 1.0 + 0.5 * kick();
    colour += collisionDisc(a / 0.5, winding, 0.3, 3.0) * 1.6 * flare;
    // A faint halo of old stars round the pair, lit up by the kick.
    colour += palette(0.5) * exp(-length(q - 0.5 * (big + small_)) * 2.2) * (0.06 + 0.25 * kick());
    // The small one, nearly edge-on, its dust lane dark across the middle of the disc.
    vec2 b = rot2(-0.45) * (q - small_);
    vec2 bd = vec2(b.x, b.y / 0.25) / 0.3;
    vec3 edge = collisionDisc(bd, -2.0 * winding, 0.9, 11.0) * 1.8 * flare;
    float dustLane = exp(-square((b.y - 0.006) / 0.01)) * smoothstep(0.3, 0.08, abs(b.x));
    colour = colour * (1.0 - 0.75 * dustLane) + edge * (1.0 - 0.8 * dustLane);
    // Lifted as a whole: between the kicks the pair still glows clearly against the dark.
    colour *= 1.3;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Solar Prominence II (385)
//
// The whole sun, turning: its disc mottled with granules and dark spots that ride round with
// its spin, darkening at the limb, and all round the limb a ring of flickering flames with
// tall prominences standing out of it. On the beat clock a coronal mass ejection balloons off
// the limb and sails away. The sun stands large in the lower right of the picture, and a small
// dark planet crosses its face in a slow transit. The kick flares the disc and the flames, the
// swell raises them, the treble lifts the flames.

vec4 solarProminenceIIFragment(vec2 fragCoord) {
    // Large and low to the right: the limb and its flames arc across the middle of the picture.
    // The view wanders round the sun's edge, hurried by the beat clock.
    float wander = wrapPhase(phase() * 0.07 + beatClock() * 0.05, TAU);
    // It also draws in towards the limb and back, so through a drop the sun swings across and
    // grows and shrinks in the picture.
    float draw = 1.0 + 0.2 * sin(wrapPhase(phase() * 0.05 + beatClock() * 0.07, TAU));
    vec2 p = (sceneCoord(fragCoord) - vec2(0.26 + 0.2 * sin(wander), -0.14 + 0.12 * cos(wander))) * 0.62 / draw;
    float t = phase();
    float s = sqrt(min(sizeScale(), 1.7));  // the sun stays a ball in the frame at the largest sizes
    float sunR = 0.22 * s;
    float r = length(p);
    float a = atan(p.y, p.x);
    float spin = wrapPhase(t * 0.05, TAU);
    vec3 hot = paletteStop(2);
    vec3 colour = cosmosDeepSky(p, 0.6);
    // The corona: streamers fanning out from the limb.
    float streamers = 0.5 + 0.5 * noise2Loop(vec2(a / TAU * 12.0, 0.0), vec2(12.0, 1.0));
    colour += palette(0.4) * exp(-(r - sunR) / (0.12 * s)) * (0.2 + 0.35 * streamers) * step(sunR, r) * (0.7 + 0.8 * kick());

    // Flames round the limb: tongues of fire licking up from a ragged ring, rising and breaking
    // as they climb, white-hot at their roots and reddening to their tips; they lick higher with
    // the treble and the swell and flare on the kick.
    float height = (r - sunR) / sunR;
    float angle = a / TAU * 48.0;
    float lick = noise2Loop(vec2(angle, wrapPhase(t * 0.8, 48.0)), vec2(48.0, 48.0));
    float flameTop = (0.1 + (0.16 + 0.08 * audioTreble()) * lick) * (1.0 + 0.5 * audioSwell() + 0.3 * kick());
    float rising = noise2Loop(vec2(angle * 3.0, height * 9.0 - wrapPhase(t * 2.5, 64.0)), vec2(144.0, 64.0));
    float up = height / max(flameTop, 1e-3);
    float flame = smoothstep(1.0, 0.15, up + 0.7 * (rising - 0.5)) * step(-0.03, height);
    vec3 fire = mix(incandescent(hot, 0.2), mix(paletteStop(1), palette(0.05), 0.4), smoothstep(0.0, 0.9, up));
    colour += fire * flame * (0.75 + 0.4 * kick());

    // Three tall prominences, arches standing on the limb.
    for (int k = 0; k < 3; ++k) {
        float fk = float(k);
        float at = fk * 2.2 + 0.3 * sin(wrapPhase(t * 0.07, TAU) + fk);
        vec2 foot = vec2(cos(at), sin(at));
        vec2 local = vec2(dot(p, vec2(-foot.y, foot.x)), dot(p, foot) - sunR) / sunR;
        float w = 0.25 + 0.08 * fk;
        float h = (0.3 + 0.1 * sin(wrapPhase(t * 0.2, TAU) + fk)) * (1.0 + 0.4 * audioSwell());
        vec2 e = local / vec2(w, h);
        float d = (length(e) - 1.0) * min(w, h);
        // A thick loop of plasma, denser along its crest, with fainter gas filling its arch.
        float arch = (exp(-d * d / 0.003) + 0.25 * smoothstep(0.0, -0.05, d)) * step(0.0, local.y);
        float threads = 0.5 + 0.5 * noise2Loop(vec2(atan(e.y, e.x) * 10.0 - wrapPhase(t * 1.2, 16.0), d * 80.0), vec2(16.0, 1e4));
        // Cooler than the face: the loops glow in the palette's warm middle, brightest in their
        // threads, so they stand out as arches of plasma rather than pale blobs.
        vec3 plasma = mix(mix(paletteStop(1), paletteStop(0), 0.3), incandescent(hot, 0.1), threads * threads);
        colour += plasma * arch * (0.35 + 0.8 * threads) * (0.8 + 0.7 * kick());
    }

    // The ejection: a cloud of plasma torn off the limb every few beats, a glowing twisted
    // filament inside a swelling bubble of fainter gas, thinning as it sails away.
    float age = fract(beatClock() * 0.25);
    float launch = wrapPhase(floor(beatClock() * 0.25) * 2.4, TAU);
    vec2 dir = vec2(cos(launch), sin(launch));
    vec2 bubbleAt = dir * sunR * (1.05 + 2.2 * age);
    float bubbleR = sunR * (0.25 + 0.9 * age);
    vec2 fromBubble = p - bubbleAt;
    float bd = length(fromBubble) / bubbleR;
    float wisps = cosmosGas(rot2(launch) * fromBubble / bubbleR * 2.5 + vec2(0.0, -3.0 * age) + launch);
    float above = smoothstep(-0.1, 0.2, dot(p - dir * sunR, dir) / sunR);
    float cloud = (exp(-square((bd - 0.8) / 0.3)) * (0.15 + 0.45 * wisps) + 0.3 * smoothstep(1.0, 0.2, bd) * wisps) * above;
    // The filament: a bright rope arching inside the bubble, its two feet trailing to the limb.
    vec2 fl = rot2(-launch) * fromBubble / bubbleR;
    float rope = exp(-square((length(fl * vec2(1.0, 1.6) + vec2(0.25, 0.0)) - 0.45) / 0.09)) * (0.5 + 0.8 * wisps) * above;
    // It fades well before it leaves the corona, so no ring floats off alone.
    float fade = square(1.0 - age) * min(beatClock(), 1.0);
    colour += (mix(palette(0.2), palette(0.45), wisps) * cloud * 0.6 + incandescent(palette(0.35), 0.25) * rope * 0.9) * fade * (0.8 + 0.5 * kick());

    // The photosphere's glow spills past the limb, so the disc burns rather than sits on the sky.
    colour += incandescent(hot, 0.1) * 0.25 * glowFalloff(max(r - sunR, 0.0), 0.03 * s) * step(sunR, r) * (0.85 + 0.3 * kick());

    // The disc: a ball of glowing gas. Its light comes from within, so it is white-hot where we
    // look straight in and darkens and reddens to the limb, where we look through its cooler
    // skin; the granules boil bright with dark lanes between them, and a few dark spots ride
    // round with the spin.
    if (r < sunR) {
        vec3 n = vec3(p / sunR, sqrt(max(1.0 - r * r / (sunR * sunR), 0.0)));
        vec3 m = vec3(n.x * cos(spin) + n.z * sin(spin), n.y, -n.x * sin(spin) + n.z * cos(spin));
        // The granules churn: the fine net turns against the coarse cells, so it seethes.
        float churn = wrapPhase(t * 0.11, TAU);
        vec3 mg = vec3(m.x * cos(churn) - m.y * sin(churn), m.x * sin(churn) + m.y * cos(churn), m.z);
        float coarse = noise3(m * 9.0);
        float granules = noise3(mg * 38.0) * 0.6 + noise3(mg * 85.0 + 5.0) * 0.4;
        granules = mix(granules, 0.5, smoothstep(0.2, 0.7, fwidth(mg.x * 85.0)));
        float cells = smoothstep(0.3, 0.7, 0.35 * coarse + 0.65 * granules);
        // Spots: a couple of groups in the sun's low latitudes, each spot a dark umbra in a
        // warm penumbra; the rest of the face is clear and boils.
        float band = smoothstep(0.55, 0.2, abs(m.y));
        float spotField = noise3(m * 4.0 + 3.0) * noise3(m * 10.0 + 8.0) * band;
        float penumbra = smoothstep(0.5, 0.56, spotField);
        float umbra = smoothstep(0.6, 0.66, spotField);
        float mu = n.z;
        float heat = (0.3 + 0.7 * pow(mu, 0.6)) * (0.84 + 0.24 * cells) * (1.0 - 0.35 * penumbra - 0.45 * umbra);
        heat *= 1.0 + 0.15 * kick();
        // The ramp of a star's light: the palette's deep stop at the limb, through its warm
        // middle, to white-hot at the centre of the face.
        // The limb glows a deep, dark red-orange and the face saturates towards the centre, so the
        // disc burns in colour rather than lying pale and matte.
        vec3 deep = mix(paletteStop(1), paletteStop(0), 0.45) * vec3(1.0, 0.55, 0.35);
        vec3 surface = mix(deep, paletteStop(1), smoothstep(0.25, 0.6, heat));
        surface = mix(surface, mix(hot, paletteStop(1), 0.35), smoothstep(0.55, 0.9, heat));
        surface = incandescent(surface, 0.3 * smoothstep(0.9, 1.2, heat));
        surface *= 0.25 + 0.9 * heat;
        // Bright faculae net the face near the limb, where the disc is darkest.
        surface += incandescent(hot, 0.4) * 0.2 * smoothstep(0.45, 0.9, coarse) * smoothstep(0.9, 0.3, mu) * (1.0 - penumbra);
        // The kick floods the face with the palette's hot colour.
        surface = mix(surface, palette(0.3) * (0.4 + 0.6 * heat), 0.45 * kick());
        float edge = smoothstep(sunR, sunR - fwidth(r) * 1.5, r);
        colour = mix(colour, surface + flame * paletteStop(1) * 0.4, edge);
    }
    // The transiting planet: a dark disc drifting across the face, rimmed by its thin air.
    float transit = fract(t * 0.01) * 2.0 - 1.0;
    vec2 planetAt = vec2(transit * 1.6, 0.35 * transit + 0.04) * sunR;
    float planet = length(p - planetAt) - 0.12 * sunR;
    colour = mix(colour, paletteStop(0) * 0.04, smoothstep(fwidth(p.x), 0.0, planet));
    colour += palette(1.3) * 0.4 * exp(-abs(planet) / (0.008 * sunR / 0.22)) * step(r, sunR * 1.02);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Quasar Jet II (386)
//
// A radio galaxy from the side: a blazing core in its edge-on disc spits two thin jets
// straight out across the frame, each ending in a bright hotspot where it slams into the gas of
// intergalactic space and spills back into a huge billowing lobe. Knots race out along the
// jets on the beat clock; the lobes churn and swell in turn, and the source bends into an S
// one way and the other as its jets precess. The whole source fits the picture at every size,
// zoom and roll. The kick flares the core, the jets and the hotspots and lights the lobes in
// the core's colour, the swell inflates the lobes, the treble glitters in the jets.

vec4 quasarJetIIFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float s = sqrt(clamp(sizeScale(), 0.8, 1.4));
    // The jets' slow precession bends the source into an S that winds one way and the other.
    float bend = 0.3 * sin(wrapPhase(t * 0.09 + beatClock() * 0.06, TAU));
    // The lobes reach about 0.8 out: scaled to stay within the picture's shorter side.
    vec2 q = p / (0.55 * s);
    vec3 colour = cosmosDeepSky(p, 1.5) + palette(1.0) * 0.05;
    // The lobes churn and roll, hurried by the beat clock; the whole source turns a little.
    float churn = wrapPhase(t * 0.15 + beatClock() * 0.5, TAU);
    // The source turns right round, slowly, hurried by the beat clock, and the view draws nearer
    // and away, so the jets sweep through every angle of the picture.
    float swing = wrapPhase(t * 0.035 + beatClock() * 0.1, TAU) + 0.35 * sin(wrapPhase(t * 0.08 + beatClock() * 0.2, TAU));
    // The view also glides out along the jets to one lobe and the other and back, drawing in.
    float glide = wrapPhase(t * 0.05 + beatClock() * 0.08, TAU);
    q = rot2(swing) * q * (1.0 - 0.22 * (0.5 + 0.5 * sin(glide * 2.0))) + vec2(0.15 * sin(glide), 0.0);
    float precess = 0.12 * sin(wrapPhase(t * 0.2 + beatClock() * 0.9, TAU));
    for (int k = 0; k < 2; ++k) {
        float side = k == 0 ? 1.0 : -1.0;
        float u = q.x * side;
        float v = q.y - bend * u * u * side;
        // The lobe: an inflated, turbulent cloud round the jet's far end.
        vec2 lobeAt = vec2(0.56, 0.02 * side);
        vec2 l = vec2(u, v) - lobeAt;
        float inflate = (1.0 + 0.25 * audioSwell()) * (0.85 + 0.2 * sin(wrapPhase(t * 0.11 + beatClock() * 0.1, TAU) + side * 1.6));
        vec2 lobeShape = l / (vec2(0.4, 0.3) * inflate);
        // Gas rolls round each lobe: its texture turns about the lobe's middle as it churns.
        vec2 rolled = rot2(churn * side) * l;
        float billow = cosmosGas(rolled * 7.0 + vec2(sin(churn), cos(churn)) * 1.5 + side * 5.0) * 0.95;
        float lobe = smoothstep(1.05, 0.2, length(lobeShape) - 0.45 * billow);
        // The lobe is a body of gas, not a flat patch: its billows stand out as a relief lit
        // from the hotspot's side, bright filaments over dark folds.
        float swell = cosmosGas(rolled * 3.5 + side * 3.0);
        float relief = smoothstep(1.05, 0.2, length(lobeShape) - 0.45 * swell) * (0.3 + swell);
        vec3 n = normalize(vec3(-dFdx(relief), -dFdy(relief), 4.0 / max(uResolution.y, 1.0)));
        vec3 sun = normalize(vec3(-side * 0.6, 0.5, 0.6));
        float shade = 0.25 + 0.95 * max(dot(n, sun), 0.0);
        float filament = smoothstep(0.55, 0.8, billow);
        vec3 lobeColour = mix(palette(0.9 + 0.5 * billow + 0.3 * float(k)), paletteStop(0), 0.25 * (1.0 - billow));
        // On the kick the shock lights the lobes in the core's colour.
        lobeColour = mix(lobeColour, incandescent(palette(0.2), 0.2), 0.4 * kick());
        colour += lobeColour * lobe * (0.4 + 1.1 * billow * billow + 0.5 * filament) * shade * (1.0 + 0.5 * kick());
        // Where the backflow from the hotspot meets the lobe's edge, a bright rim.
        colour += incandescent(lobeColour, 0.2) * exp(-square((length(lobeShape) - 0.35 * billow - 0.75) / 0.12)) * 0.25 * (1.0 + kick());
        // The jet: a needle from the core to the hotspot. It precesses about the lobes' axis,
        // swung round by the beat clock, so it sweeps through the lobes as the music drives it.
        float jv = v - u * precess * side;
        float jet = exp(-jv * jv / (0.0004 + 0.0004 * max(u, 0.0))) * step(0.0, u) * smoothstep(0.5, 0.42, u);
        // Knots of plasma race out along it, hurried by the beat clock: bright blobs wider than
        // the needle, flaring on the kick.
        float knotAt = u * 4.5 - wrapPhase(beatClock() * 1.5 + t * 0.5, 64.0);
        float knot = pow(0.5 + 0.5 * cos(TAU * knotAt), 8.0) * step(0.0, u) * smoothstep(0.5, 0.4, u);
        vec3 jetColour = palette(1.5 + u);
        colour += jetColour * jet * (0.6 + 1.5 * knot);
        colour += incandescent(jetColour, 0.3) * knot * exp(-jv * jv / 0.0006) * (0.5 + 1.2 * kick());
        colour += jetColour * exp(-abs(jv) / 0.05) * step(0.0, u) * smoothstep(0.5, 0.4, u) * (0.35 + 0.3 * kick());
        float glitter = step(0.9, hash12(floor(vec2(u * 200.0, float(k))))) * jet * audioTreble();
        colour += vec3(1.0) * glitter;
        // The hotspot where the jet strikes, and the shock fronts it drives into the lobe: rings
        // that spread from it, one after another as the beat clock runs.
        vec2 hot = vec2(u, v) - vec2(0.5, 0.5 * precess);
        colour += incandescent(jetColour, 0.4) * glowFalloff(length(hot), 0.012) * (0.7 + 1.0 * kick());
        float front = fract(wrapPhase(beatClock() * 0.8 + t * 0.15, 64.0) + 0.5 * float(k));
        float shock = exp(-square((length(hot / vec2(1.0, 0.8)) - 0.05 - 0.3 * front) / 0.015)) * (1.0 - front) * lobe;
        colour += incandescent(lobeColour, 0.3) * shock * (0.5 + 0.8 * kick());
    }
    // The core and its host galaxy: a broad elliptical glow of old stars round the jets' root,
    // crossed by a dark lane of dust along which the jets are launched at right angles.
    float r = length(q);
    float host = exp(-length(q * vec2(1.6, 1.0)) * 6.0);
    float lane = 1.0 - 0.6 * exp(-square(q.x / 0.025)) * smoothstep(0.3, 0.05, abs(q.y));
    colour = colour * (1.0 - 0.3 * host) + mix(palette(0.3), vec3(1.0, 0.9, 0.75), 0.4) * host * 0.45 * lane;
    colour += palette(0.3) * exp(-length(q * vec2(1.0, 1.4)) * 12.0) * 0.7;
    // The blazing core: a point too bright to look at and the edge-on disc of gas feeding it,
    // across the jets' root; the kick flares both.
    float flare = 1.0 + 1.5 * kick();
    colour += incandescent(palette(0.2), 0.5) * (glowFalloff(r, 0.012) * 1.2 + glowFalloff(r, 0.05) * 0.25) * flare;
    colour += incandescent(palette(0.25), 0.35) * exp(-square(q.x / 0.012)) * exp(-abs(q.y) / 0.07) * 0.8 * flare;
    // Lifted as a whole, so the lobes glow clearly between the kicks.
    colour *= 1.2;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Magnetosphere II (387)
//
// A planet in its radiation belts, seen from an orbit that climbs and dips: two nested
// doughnuts of glowing trapped particles ring the planet, the inner one denser, both threaded by
// the particles' spiral paths, and aurora crowns sit on the poles. The kick lights the belts
// and the crowns, the beat clock sends waves of particles out through them and hurries the
// orbit, the swell thickens the belts.

// Density of the inner and the outer belt at a point (planet radius 1, axis y).
vec2 radiationBelts(vec3 x, float spin, float thick) {
    float r2 = dot(x, x);
    float lat2 = x.y * x.y / max(r2, 1e-6);
    // The belts follow the field's shells: r = L cos²(latitude).
    float shell = sqrt(r2) / max(1.0 - lat2, 0.05);
    float inner = exp(-square((shell - 1.8) / (0.34 * thick)));
    float outer = exp(-square((shell - 3.4) / (0.5 * thick))) * 0.55;
    // Waves of trapped particles ripple out through the shells.
    float waves = 0.7 + 0.3 * sin(shell * 7.0 - spin);
    float keep = smoothstep(1.1, 1.7, r2) * smoothstep(0.9, 0.36, lat2);
    return vec2(inner, outer) * waves * keep;
}

vec4 magnetosphereIIFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float scale = sizeScale();
    // The orbit swings round, climbs over the belts and dips under them, and closes in and draws
    // back, hurried by the beat clock.
    float orbit = wrapPhase(t * 0.1 + beatClock() * 0.17, TAU);
    float climb = 0.25 + 0.55 * sin(wrapPhase(t * 0.08 + beatClock() * 0.1, TAU));
    float away = 6.8 / sqrt(scale) * (0.95 + 0.2 * sin(wrapPhase(t * 0.1 + beatClock() * 0.08, TAU)));
    vec3 ro = away * vec3(cos(orbit) * cos(climb), sin(climb), sin(orbit) * cos(climb));
    // Close by, the planet to the left of the picture and its field streaming away across it.
    vec3 rd = lookAtRay(p + vec2(0.33, 0.04), ro, vec3(0.0), 1.3);
    float spin = wrapPhase(t * 1.5 + beatClock() * 2.0, TAU);
    vec3 colour = cosmosDeepSky(p, 0.9);
    // The planet: where the ray meets the unit sphere, the belts stop.
    float b = dot(ro, rd);
    float disc = b * b - dot(ro, ro) + 1.0;
    float tPlanet = disc > 0.0 ? -b - sqrt(disc) : 1e9;
    // March through the belts' glow within the ball that holds them, up to the planet.
    float hold = b * b - dot(ro, ro) + 5.5 * 5.5;
    float tStart = hold > 0.0 ? max(-b - sqrt(hold), 0.0) : 0.0;
    float tEnd = hold > 0.0 ? min(-b + sqrt(hold), tPlanet) : 0.0;
    const int STEPS = 18;
    float dt = max(tEnd - tStart, 0.0) / float(STEPS);
    float thick = 1.0 + 0.5 * audioSwell();
    float jitter = hash12(fragCoord);
    vec2 belts = vec2(0.0);
    for (int i = 0; i < STEPS; ++i) {
        belts += radiationBelts(ro + rd * (tStart + (float(i) + jitter) * dt), spin, thick) * dt;
    }
    vec3 glow = (palette(0.6) * belts.x + palette(1.3) * belts.y) * 0.26 * (0.8 + 0.7 * kick());
    // Seen from close by, the glow piles up along the rays: past a knee its brightness rolls off
    // below white while its colour pales, so the densest belt still shows its waves on the kick.
    float peak = max(max(glow.r, glow.g), glow.b);
    float knee = 0.6;
    float rolled = peak < knee ? peak : knee + 0.3 * (1.0 - exp(-(peak - knee) / 0.3));
    vec3 hue = glow / max(peak, 1e-4);
    glow = mix(hue, incandescent(hue, 0.4), smoothstep(0.7, 2.6, peak)) * rolled;
    colour += glow;
    if (tPlanet < 1e8) {
        vec3 n = normalize(ro + rd * tPlanet);
        // The sun stands off to one side of the orbit, so the camera always sees the planet's
        // day side as a broad lit face with the terminator across it, never a black disc; the
        // night side glows faintly in the belts' light, with a thin lit air at the rim.
        vec3 eye = normalize(ro);
        vec3 side = normalize(cross(vec3(0.0, 1.0, 0.0), eye) + vec3(0.0, 1e-4, 0.0));
        vec3 sun = normalize(eye + 0.9 * side + vec3(0.0, 0.35, 0.0));
        float lit = max(dot(n, sun), 0.0);
        vec3 m = n;
        m.xz = rot2(wrapPhase(t * 0.02, TAU)) * m.xz;  // the planet turns
        // A banded giant: belts and zones of cloud along its latitudes, their edges stirred
        // into eddies, turning with the planet.
        float stir = noise3(m * 5.0) - 0.5;
        float bands = 0.5 + 0.5 * sin(m.y * 13.0 + 1.6 * stir + 0.5 * sin(m.y * 31.0));
        vec3 ground = mix(mix(paletteStop(0), paletteStop(1), 0.4) * 0.55, mix(palette(0.35), vec3(0.9), 0.35), bands);
        ground *= 0.85 + 0.3 * noise3(vec3(m.x * 9.0, m.y * 30.0, m.z * 9.0));
        vec3 surface = ground * (0.08 + 0.95 * lit);
        surface += palette(0.6) * 0.08 * (1.0 - lit);
        surface += mix(palette(0.6), vec3(1.0), 0.3) * 0.35 * pow(1.0 - max(dot(n, -rd), 0.0), 3.0);
        float crown = exp(-square((abs(n.y) - 0.88) / 0.04));
        surface += palette(1.6) * crown * (0.5 + 1.5 * kick());
        colour = surface + glow * 0.2;
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Nebular Filaments II (388)
//
// One knot of the cosmic web from close by: a massive cluster of galaxies glows at the centre
// and seven great filaments of gas reach out from it into space in every direction, bending as
// they go, with galaxies strung along them sliding inwards to the knot. The camera circles the
// knot, swung on by the beat clock, so the filaments sweep round in depth, and the filaments
// writhe as they reach out. The gas is fibrous and broad, thinning as
// it reaches out, and a faint glow of the thinner medium between the filaments fills the
// space round the knot. The kick lights the cluster and the gas near it, the beat clock hurries
// the galaxies in, the swell thickens the gas, the treble sparkles.

// The filaments' directions from the knot, the way each bends and its length: fixed, so a table
// rather than hashes worked out again at every pixel.
const vec3 WEB_DIR[7] = vec3[7](vec3(-0.65094, -0.39057, -0.65094), vec3(-0.32683, 0.11589, -0.93795), vec3(0.85975, -0.50950, 0.03518),
                                vec3(0.57764, -0.12765, -0.80625), vec3(-0.67608, -0.55955, -0.47939), vec3(-0.15719, 0.58403, 0.79636),
                                vec3(-0.66673, -0.74389, -0.04580));
const vec3 WEB_BEND[7] = vec3[7](vec3(0.72909, -0.08285, -0.67938), vec3(0.91591, -0.20586, -0.34458), vec3(-0.13251, -0.15601, 0.97883),
                                 vec3(0.73882, -0.33822, 0.58288), vec3(0.58590, -0.01372, -0.81027), vec3(-0.84590, 0.33652, -0.41377),
                                 vec3(-0.21873, 0.25405, -0.94213));
const float WEB_LENGTH[7] = float[7](3.2000, 3.7178, 3.9566, 3.7645, 4.3431, 3.8956, 3.6313);
const vec2 WEB_WRITHE_STEP = vec2(0.99166481, -0.12884449);  // (sin, cos) of 1.7

vec4 cosmicWebIIFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float scale = sizeScale();
    float beat = beatClock();
    float orbit = wrapPhase(t * 0.04 + beat * 0.2, TAU);
    float rise = 0.35 + 0.15 * sin(wrapPhase(t * 0.03, TAU)) + 0.15 * sin(wrapPhase(beat * 0.23, TAU));
    float reach = 4.8 - 0.6 * sin(wrapPhase(t * 0.05 + beat * 0.17, TAU));
    vec3 ro = reach * vec3(cos(orbit), rise, sin(orbit));
    vec3 rd = lookAtRay(p, ro, vec3(0.0), 1.2);
    float flowIn = wrapPhase(t * 0.2 + beatClock() * 0.5, 64.0);
    float thick = 1.0 + 0.5 * audioSwell();
    vec3 colour = cosmosDeepSky(p * 0.7, 0.2);
    vec3 galaxyColour = mix(vec3(1.0), palette(1.4), 0.4) * (0.5 + audioTreble());
    vec3 rootColour = palette(0.3);
    vec3 tipColour = palette(0.8);
    float flare = 0.5 * kick();
    // The gas is fibrous: one drifting texture of the picture streaks every filament.
    vec2 drift = vec2(wrapPhase(t * 0.02, 64.0), 0.0);
    float fibres = 0.5 + 1.0 * noise2(p * 5.0 + drift);
    // The thin medium between the filaments, brightest round the knot.
    colour += mix(rootColour, tipColour, 0.5) * 0.1 * fibres * exp(-length(p) * 1.5) * (0.7 + 0.5 * audioSwell());
    // Each filament writhes a little behind the last: (sin, cos) of its phase, turned on from
    // one filament to the next.
    float writheAt = wrapPhase(t * 0.15 + beat * 0.45, TAU);
    vec2 writhe = vec2(sin(writheAt), cos(writheAt));
    float strandD2 = 1e9;
    float strandAlong = 0.0;
    // A rolled loop, so that blocks of pixels far from a filament skip its core.
    for (int k = 0; k < ROLLED(7); ++k) {
        vec3 dir = WEB_DIR[k];
        vec3 bendDir = WEB_BEND[k];
        float bend = 0.25 + 0.2 * writhe.x;
        writhe = vec2(writhe.x * WEB_WRITHE_STEP.y + writhe.y * WEB_WRITHE_STEP.x, writhe.y * WEB_WRITHE_STEP.y - writhe.x * WEB_WRITHE_STEP.x);
        float len = WEB_LENGTH[k] * scale;
        vec3 tint = paletteStop(k - 5 * (k / 5));
        vec3 last = vec3(0.0);
        // Each filament bends once: two straight pieces.
        for (int j = 1; j <= 2; ++j) {
            float u = float(j) / 2.0;
            vec3 next = dir * len * u + bendDir * len * bend * u * u;
            vec2 hit = rayToSegment(ro, rd, last, next).xy;
            float along = (float(j - 1) + hit.y) / 2.0;
            float width = (0.09 + 0.22 * along) * thick * scale;
            float d2 = hit.x * hit.x;
            float w2 = width * width;
            // The dense gas and its galaxies only near the filament's core; the haze everywhere.
            float gas = d2 < 9.0 * w2 ? exp(-d2 / w2) * (1.0 - 0.6 * along) : 0.0;
            float haze = 0.2 * (1.0 - 0.7 * along) * w2 * 9.0 / (d2 + w2 * 9.0);
            vec3 gasColour = mix(mix(rootColour, tipColour, along), tint, 0.35);
            colour += gasColour * (gas * 0.45 * fibres + haze * 0.8) * (0.8 + flare * (1.0 - along));
            // The galaxies strung along a filament are drawn after the loop, on the piece
            // passing nearest: they are small beside the gap between filaments.
            bool nearer = d2 < strandD2;
            strandD2 = nearer ? d2 : strandD2;
            strandAlong = nearer ? along : strandAlong;
            last = next;
        }
    }
    // Galaxies on the nearest filament, sliding in towards the knot.
    float slot = abs(fract(strandAlong * 24.0 + flowIn) - 0.5);
    colour += galaxyColour * smoothstep(0.12, 0.0, slot) * exp(-strandD2 / (0.0016 * scale * scale));
    // The cluster at the knot.
    vec2 toKnot = rayToSegment(ro, rd, vec3(0.0), vec3(0.0, 1e-3, 0.0)).xy;
    colour += incandescent(palette(1.0), 0.35) * glowFalloff(toKnot.x, 0.12 * scale) * (0.7 + 1.3 * kick());
    colour += palette(0.9) * exp(-toKnot.x / (0.6 * scale)) * 0.3;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Einstein Ring II (389)
//
// A whole cluster of galaxies as the lens, seen wide and off centre: three golden giant
// ellipticals drift slowly round each other at the cluster's heart among smaller members, and
// a second clump of the cluster sits low on the right; behind them a handful of blue galaxies
// and a dense field of faint ones are bent into arcs that stretch, merge and break across the
// whole picture as the lenses and the far galaxies move; a quasar behind the heart splits into
// bright images. The kick turns the arcs and the cluster's glow to another colour of the palette
// and flares them with the quasar's images, the swell strengthens the lensing, the beat clock
// turns the far galaxies.

// A far galaxy seen through the lens at `b` (its offset in the source plane, turned into the
// galaxy's own frame and divided by its size): an oval disc with a bright core and knots along
// its length, in `tint`.
vec3 clusterSource(vec2 q, vec3 tint) {
    q.y *= 1.8;
    float r2 = dot(q, q);
    float knots = 0.7 + 0.3 * cos(q.x * 7.0);
    return tint * (exp(-r2 * 2.2) * knots + 0.8 * exp(-r2 * 18.0));
}

// The pull of one lump of the cluster's dark matter at `d` from its centre: an isothermal
// halo, whose bend keeps its strength far out, so that arcs stretch round it across the picture.
vec2 clusterBend(vec2 d, float radius) { return radius * d / sqrt(dot(d, d) + 0.0012); }

// The five bright far galaxies: where each sits behind the cluster (x, y), its size and its
// colour's place on the palette; the directions its drift takes the two shared angles; the
// heading of its long axis (cosine, sine).
const vec4 CLUSTER_GALAXIES[5] = vec4[5](vec4(-0.3, -0.02, 0.022, 0.0), vec4(-0.18, 0.0475, 0.0257, 0.15),
                                         vec4(-0.06, -0.1196, 0.0234, 0.3), vec4(0.06, 0.0594, 0.0271, 0.45),
                                         vec4(0.18, -0.0374, 0.0248, 0.6));
const vec4 CLUSTER_DRIFTS[5] = vec4[5](vec4(1.0, 0.0, 0.0, 1.0), vec4(-0.1288, 0.9917, -0.8415, 0.5403),
                                       vec4(-0.9668, -0.2555, -0.9093, -0.4161), vec4(0.378, -0.9258, -0.1411, -0.99),
                                       vec4(0.8694, 0.4941, 0.7568, -0.6536));
const vec2 CLUSTER_HEADINGS[5] = vec2[5](vec2(1.0, 0.0), vec2(0.2675, 0.9636), vec2(-0.8569, 0.5155),
                                         vec2(-0.7259, -0.6878), vec2(0.4685, -0.8835));

vec4 einsteinRingIIFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float s = sqrt(sizeScale());
    float pull = (1.0 + 0.25 * audioSwell()) * s;
    float flash = kick();
    // The cluster's heart sits left of and above the middle, its second clump low on the right:
    // between them the bent light reaches across the picture.
    vec2 heart = vec2(-0.3, 0.08) * s;
    vec2 clump = vec2(0.42, -0.16) * s + 0.03 * s * vec2(sin(wrapPhase(t * 0.04, TAU)), cos(wrapPhase(t * 0.05, TAU)));
    vec2 beta = p - clusterBend(p - heart, 0.17 * pull) - clusterBend(p - clump, 0.1 * pull);
    vec3 lenses = vec3(0.0);
    vec3 gold = mix(paletteStop(1), paletteStop(2), 0.5);
    for (int k = 0; k < 3; ++k) {
        float fk = float(k);
        float ang = wrapPhase(t * 0.05, TAU) + fk * TAU / 3.0;
        vec2 at = heart + vec2(cos(ang), sin(ang)) * 0.09 * s * (1.0 + 0.2 * sin(wrapPhase(t * 0.07, TAU) + fk));
        vec2 d = p - at;
        beta -= clusterBend(d, (k == 0 ? 0.05 : 0.035) * pull);
        float r = length(d * vec2(1.0, 1.4));
        lenses += mix(paletteStop(1), paletteStop(2), 0.4 + 0.2 * fk) * (exp(-r / 0.018) * 1.2 + exp(-r / 0.06) * 0.2);
    }
    // The second clump's own bright galaxy.
    float rc = length((p - clump) * vec2(1.0, 1.3));
    lenses += gold * (exp(-rc / 0.016) + exp(-rc / 0.05) * 0.15);
    // Smaller members of the cluster: soft golden smudges scattered round its heart.
    vec2 memberGrid = (p - heart) * 7.0 / s;
    vec2 member = floor(memberGrid);
    vec2 memberAt = fract(memberGrid) - 0.5 - 0.6 * (hash22(member + 11.0) - 0.5);
    float members = step(0.6, hash12(member + 3.0)) * exp(-dot(memberAt, memberAt) * 60.0) * (exp(-length(p - heart) * 2.0) + exp(-length(p - clump) * 4.0));
    lenses += gold * members * 0.8;
    vec3 colour = cosmosDeepSky(p, 1.0) * 0.7 + palette(1.2) * 0.05;
    // The cluster's hot gas glows round its heart and clump and flares in colour on the kick.
    vec3 gas = mix(palette(0.9), paletteStop(3), flash);
    colour += gas * (0.12 + 0.3 * flash) * (exp(-length(p - heart) * 3.0) + 0.5 * exp(-length(p - clump) * 5.0));
    // The dense far field of small galaxies, turned slowly by the beat clock: the lens shears
    // each into an arclet round the cluster.
    vec2 field = rot2(wrapPhase(beatClock() * 0.05, TAU)) * (beta - heart) * 12.0 / s;
    vec2 cell = floor(field);
    vec2 local = fract(field) - 0.5 - 0.5 * (hash22(cell) - 0.5);
    local = rot2(hash12(cell + 9.0) * TAU) * local * vec2(1.0, 1.8);
    float faint = step(0.35, hash12(cell)) * exp(-dot(local, local) * 45.0);
    colour += palette(1.3 + 0.4 * hash12(cell + 5.0)) * faint * 0.9;
    // Five bright blue galaxies behind the cluster, each drawn out into the great arcs; they
    // drift through the source plane, so their arcs stretch, merge and break.
    // The drift and the turn share two angles, each galaxy taking them along its own
    // directions from the table, so that a pixel pays for their sines once.
    vec3 arcs = vec3(0.0);
    vec2 driftX = vec2(sin(wrapPhase(t * 0.05, TAU)), cos(wrapPhase(t * 0.05, TAU)));
    vec2 driftY = vec2(sin(wrapPhase(t * 0.04, TAU)), cos(wrapPhase(t * 0.04, TAU)));
    mat2 turn = rot2(wrapPhase(beatClock() * 0.1, TAU));
    for (int k = 0; k < 5; ++k) {
        vec4 place = CLUSTER_GALAXIES[k];
        vec4 ways = CLUSTER_DRIFTS[k];
        vec2 drift = 0.05 * s * vec2(dot(driftX, ways.xy), dot(driftY, ways.zw));
        vec2 b = turn * (beta - place.xy * s - drift) / (place.z * s);
        vec2 heading = CLUSTER_HEADINGS[k];
        b = vec2(heading.x * b.x - heading.y * b.y, heading.y * b.x + heading.x * b.y);
        vec3 tint = mix(palette(1.4 + place.w), paletteStop(3), flash);
        arcs += clusterSource(b, tint);
    }
    colour += arcs * (0.8 + 0.9 * flash);
    // The quasar: a point source behind the heart whose images flash on the kick.
    vec2 quasar = beta - heart - 0.015 * s * vec2(cos(wrapPhase(t * 0.13, TAU)), sin(wrapPhase(t * 0.1, TAU)));
    colour += incandescent(paletteStop(4), 0.3) * exp(-dot(quasar, quasar) / (0.00004 * s * s)) * (0.8 + 1.6 * flash);
    colour += lenses;
    return finish(colour, fragCoord);
}
