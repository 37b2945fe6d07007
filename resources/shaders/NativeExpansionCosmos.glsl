// Cosmos: objects of deep space, each watched from its own vantage (these scenes do not travel;
// the forward zoom of the canvas moves them). Each scene is `vec4 <stem>Fragment(vec2)`, built on
// the helper kit of the prelude. Size ("Structure scale") scales each scene's main body.

// The sky behind a scene: a faint two-colour glow of distant gas and point stars. `tint` picks
// the palette stretch, `glow` how much gas shows.
vec3 cosmosSky(vec2 p, float tint, float glow) {
    float t = phase();
    vec2 drift = 0.3 * vec2(sin(wrapPhase(t * 0.021, TAU)), cos(wrapPhase(t * 0.017, TAU)));
    float gas = cosmosGas(p * 2.2 + drift + tint * 7.0);
    vec3 colour = mix(paletteStop(0), palette(tint + 0.6), gas) * (0.05 + glow * gas * gas);
    float stars = starField(p * 90.0 + 13.0 * tint, 0.9, wrapPhase(t * 2.0, TAU));
    stars += starField(p * 41.0 + 5.0, 0.96, wrapPhase(t * 1.3, TAU));
    return colour + mix(vec3(1.0), palette(tint + 1.2), 0.35) * stars * (0.8 + 0.6 * audioTreble());
}

// Light of a shaded ball of radius r at c (screen units), lit from `light`: x its lit colour
// scale (0 outside), y the cover (0…1, soft edge), zw the normal's xy.
vec4 cosmosBall(vec2 p, vec2 c, float r, vec3 light) {
    vec2 d = (p - c) / r;
    float rr = dot(d, d);
    float pixel = fwidth(length(d));
    float cover = smoothstep(1.0 + pixel, 1.0 - pixel, sqrt(rr));
    vec3 n = vec3(d, sqrt(max(1.0 - rr, 0.0)));
    return vec4(max(dot(n, normalize(light)), 0.0), cover, n.xy);
}

// ---------------------------------------------------------------------------------------------
// Pulsar Beacon (350)
//
// A spinning neutron star inside the wreck of its supernova. Its two beams sweep round like a
// lighthouse's, lighting the gas they cross; once a turn a beam passes over the viewer and the
// whole cloud flashes in its colour. Radio rings run out from the star on the beat clock. The
// spin quickens with the beat clock, the kick swells the beams, the swell lights the nebula.

const float PULSAR_TILT = 0.95;  // between the spin axis and the beams: a beam grazes the viewer

vec4 pulsarBeaconFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float s = sizeScale();
    float t = phase();
    float spin = wrapPhase(t * 1.1 + beatClock() * 0.7, TAU);
    vec3 axis = vec3(0.0, sin(1.05), cos(1.05));
    vec3 e1 = vec3(1.0, 0.0, 0.0);
    vec3 e2 = cross(axis, e1);
    vec3 beam = axis * cos(PULSAR_TILT) + (e1 * cos(spin) + e2 * sin(spin)) * sin(PULSAR_TILT);
    float facing = length(beam.xy);
    vec2 dir = beam.xy / max(facing, 1e-3);
    float along = dot(p, dir);
    float across = dot(p, vec2(-dir.y, dir.x));
    // The cone widens on screen when it turns towards the viewer.
    float spread = (0.07 + 0.05 * kick()) / max(facing, 0.15);
    float reach = 1.4 * s;
    float light = 0.0;
    for (int k = 0; k < 2; ++k) {
        float u = k == 0 ? along : -along;
        float near = max(u, 0.0);
        float width = near * spread + 0.012 * s;
        float cone = exp(-across * across / (width * width)) * step(0.0, u) * exp(-near / reach);
        // The beam that points towards the viewer is the bright one.
        float towards = k == 0 ? beam.z : -beam.z;
        light += cone * (0.6 + 0.8 * max(towards, 0.0));
    }
    float flash = exp(-(1.0 - abs(beam.z)) * 9.0);

    // The wreck: filamentary gas around the star, lit by its beams.
    vec2 q = p / s;
    vec2 wobble = 0.2 * vec2(sin(wrapPhase(t * 0.05, TAU)), cos(wrapPhase(t * 0.04, TAU)));
    float gas = fbm2(q * 3.0 + wobble);
    float strands = pow(1.0 - abs(2.0 * fbm2(q * 5.5 - wobble + 3.0) - 1.0), 4.0);
    float cloud = smoothstep(0.25, 0.75, gas) * exp(-dot(q, q) * 0.9);
    vec3 gasColour = palette(gas * 0.9 + 0.2);
    vec3 colour = cosmosSky(p, 0.3, 0.4);
    colour += gasColour * (cloud * (0.18 + 0.35 * audioSwell()) + strands * cloud * 0.35);
    vec3 beamColour = palette(1.3 + 0.2 * sin(spin));
    // The beams' light rolls off as it piles up, so a beam swung onto the viewer on a loud kick
    // floods the cloud with its colour, not with white, and the strands stay in view.
    float beamLight = light * (0.35 + 1.2 * cloud + 0.8 * strands * cloud) * (0.8 + 0.9 * kick());
    beamLight += flash * (0.25 + 0.5 * cloud) * (0.7 + 0.6 * kick());
    colour += beamColour * beamLight / (1.0 + 0.35 * beamLight);

    // Radio rings running out on the beat clock.
    float r = length(p);
    for (int k = 0; k < 3; ++k) {
        float age = fract(beatClock() * 0.5 + float(k) / 3.0);
        float ring = strokeCover(r - age * 0.9 * s, 0.004) * (1.0 - age) * min(beatClock(), 1.0);
        colour += palette(0.9 + age) * ring * 0.6;
    }
    // The star: a tiny hot ball with a halo.
    float core = glowFalloff(r, 0.012 * s);
    colour += incandescent(beamColour, 0.5) * core * (1.2 + 0.8 * kick());
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Twin Suns (351)
//
// A close binary seen from close by: a swollen giant fills the left of the picture, its
// mottled face and corona close up, and a small hot star swings round it, across its face and
// behind it. Gas streams off the giant in a curling bridge and winds into a glowing ring around
// its companion; the nearer star hides the farther. The view rocks so the orbit opens and
// closes, and the giant pulsates. The kick flares both coronas, the swell thickens the stream,
// the beat clock hurries the orbit, the rocking and the pulsation, the treble sparkles in the
// ring.

vec3 twinSunsSurface(vec2 n2, vec3 tint, float turn, float heat) {
    vec3 n = vec3(n2, sqrt(max(1.0 - dot(n2, n2), 0.0)));
    float cells = noise3(vec3(rot2(turn) * n.xy * 9.0, n.z * 9.0));
    float limb = pow(n.z, 0.45);
    return mix(tint, incandescent(tint, 0.4), cells * 0.6 + heat) * (0.35 + 0.7 * limb);
}

vec4 twinSunsFragment(vec2 fragCoord) {
    // The pair is framed whole at every size and zoom: past the default, size and zoom together
    // grow it only gently, so the companion's orbit never leaves the picture (nor the middle
    // half that a forward zoom magnifies).
    float grow = sqrt(sizeScale()) * zoomLevel();
    float fit = grow / pow(max(grow, 1.0), 0.8);
    vec2 p = sceneCoord(fragCoord) * zoomLevel() / fit;
    float s = 1.0;
    float t = phase();
    float orbit = wrapPhase(t * 0.25 + beatClock() * 0.12, TAU);
    // The cos of the orbit's tilt: a flat ellipse on screen that opens and closes slowly as the
    // view rocks, hurried by the beat clock; the giant swells and shrinks as it pulsates.
    float rock = sin(wrapPhase(t * 0.06 + beatClock() * 0.05, TAU));
    float incline = 0.32 + 0.2 * rock;
    float pulsation = 1.0 + 0.15 * sin(wrapPhase(t * 0.09 + beatClock() * 0.07, TAU));
    // The common centre sits a little left of the middle; the giant barely moves about it.
    vec3 centre = vec3(-0.1, 0.02, 0.0) * s;
    vec3 giantAt = centre + vec3(-0.05 * cos(orbit), -0.05 * incline * sin(orbit), sin(orbit)) * s;
    vec3 dwarfAt = centre + vec3(0.4 * cos(orbit), 0.4 * incline * sin(orbit), -sin(orbit)) * s;
    float giantR = 0.2 * s * pulsation;
    float dwarfR = 0.05 * s;
    vec3 giantTint = paletteStop(1);
    vec3 dwarfTint = paletteStop(4);
    vec3 colour = cosmosSky(p, 0.8, 0.3);

    // The accretion ring around the companion, in the orbit's plane.
    vec2 rq = p - dwarfAt.xy;
    rq.y /= incline;
    float rr = length(rq) / s;
    float ringBand = exp(-square((rr - 0.085) / (0.022 + 0.008 * audioSwell())));
    float ringAngle = atan(rq.y, rq.x);
    float clumps = 0.6 + 0.4 * sin(ringAngle * 7.0 - wrapPhase(t * 3.0, TAU));
    vec3 ringColour = palette(1.5 + 0.3 * clumps) * ringBand * clumps * (0.6 + 0.6 * kick());
    ringColour += vec3(1.0) * ringBand * step(0.985 - 0.05 * audioTreble(), hash12(floor(rq * 180.0))) * smoothstep(0.5, 0.25, length(fract(rq * 180.0) - 0.5)) * audioTreble();
    bool ringFront = rq.y < 0.0;

    // The stream: a bridge from the giant's near side curling round the companion.
    vec2 a = giantAt.xy + normalize(dwarfAt.xy - giantAt.xy) * giantR * 0.9;
    vec2 b = dwarfAt.xy;
    vec2 side = vec2(-(b - a).y, (b - a).x);
    float stream = 1e3;
    float streamAt = 0.0;
    vec2 last = a;
    for (int i = 1; i <= 8; ++i) {
        float u = float(i) / 8.0;
        vec2 next = mix(a, b, u) + side * 0.35 * sin(PI * u) * u;
        float d = sdSegment2(p, last, next);
        if (d < stream) {
            stream = d;
            streamAt = u;
        }
        last = next;
    }
    float width = (0.012 + 0.012 * audioSwell()) * s * (1.0 - 0.5 * streamAt);
    float flow = 0.6 + 0.4 * sin(streamAt * 30.0 - wrapPhase(t * 4.0, TAU));
    vec3 streamColour = mix(giantTint, palette(1.5), streamAt) * glowFalloff(stream, width) * flow;

    // Back to front: whichever star is farther first.
    vec3 light = vec3(-0.4, 0.5, 1.0);
    for (int k = 0; k < 2; ++k) {
        bool giantFirst = giantAt.z > dwarfAt.z;
        bool drawGiant = (k == 0) == giantFirst;
        vec3 at = drawGiant ? giantAt : dwarfAt;
        float r = drawGiant ? giantR : dwarfR;
        vec3 tint = drawGiant ? giantTint : dwarfTint;
        vec4 ball = cosmosBall(p, at.xy, r, light);
        float corona = glowFalloff(max(length(p - at.xy) - r, 0.0), r * (0.25 + 0.3 * kick()));
        colour += tint * corona * (0.5 + 0.5 * kick());
        vec3 surface = twinSunsSurface(ball.zw, tint, wrapPhase(t * (drawGiant ? 0.1 : 0.4), TAU), drawGiant ? 0.0 : 0.3);
        colour = mix(colour, surface * (1.0 + 0.25 * kick()), ball.y);
        if (k == 0) {
            colour += streamColour;
            colour += ringFront ? vec3(0.0) : ringColour;
        }
    }
    colour += ringFront ? ringColour : vec3(0.0);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Supernova Shell (352)
//
// The expanding shell of a supernova: a thin bubble of torn filaments, brightest along its rim
// where the eye looks through the most gas, with the hot remnant glowing at its heart. The
// shell turns slowly as it churns; each beat sends a shock front out beyond it. The kick flares
// the filaments, the swell lifts the shell, the treble sparks the knots.

// Light of the shell's gas at a point of its surface (unit sphere).
float supernovaGas(vec3 n, float churn) {
    float f = fbm3(n * 3.2 + vec3(churn, 0.0, -churn));
    float ridge = 1.0 - abs(2.0 * f - 1.0);
    return pow(ridge, 5.0) + 0.25 * f;
}

vec4 supernovaShellFragment(vec2 fragCoord) {
    // Close up and off centre: the shell fills the right of the picture, its near rim arcing
    // through the middle.
    vec2 p = (sceneCoord(fragCoord) - vec2(0.32, -0.06)) * 0.62;
    float s = sizeScale();
    float t = phase();
    float radius = (0.3 + 0.015 * sin(wrapPhase(t * 0.3, TAU)) + 0.02 * audioSwell()) * sqrt(s);
    float thick = 0.22 * radius;
    float r = length(p);
    vec3 colour = cosmosSky(p, 1.1, 0.25);
    float turn = wrapPhase(t * 0.06, TAU);
    float churn = 0.6 * sin(wrapPhase(t * 0.05, TAU));
    mat2 spin = rot2(turn);
    // The path through the gas between the outer and inner spheres, front and back.
    float outer = sqrt(max(radius * radius - r * r, 0.0));
    float innerR = radius - thick;
    float inner = sqrt(max(innerR * innerR - r * r, 0.0));
    float path = (outer - inner) / thick;
    float mid = radius - 0.5 * thick;
    float zMid = sqrt(max(mid * mid - r * r, 0.0));
    vec3 front = vec3(p, zMid) / mid;
    vec3 back = vec3(p, -zMid) / mid;
    front.xz = spin * front.xz;
    back.xz = spin * back.xz;
    float gasFront = supernovaGas(front, churn);
    float gasBack = supernovaGas(back, churn);
    float edge = smoothstep(radius, radius - 0.01, r);
    float rim = r / radius;
    vec3 hot = palette(0.15 + 0.6 * rim);
    vec3 cool = palette(1.1 + 0.3 * gasFront);
    // Seen through more gas near its rim, the shell is brightest there.
    float glow = path * path * edge * (0.16 + 0.2 * kick());
    colour += cool * gasBack * glow * 0.5;
    colour += mix(hot, cool, 0.4) * gasFront * glow;
    colour += paletteStop(2) * path * edge * 0.05;
    // Knots of the filaments spark with the treble.
    float knot = step(0.75, gasFront) * step(0.97, hash12(floor(p * 240.0))) * smoothstep(0.5, 0.25, length(fract(p * 240.0) - 0.5)) * edge;
    colour += incandescent(cool, 0.5) * knot * audioTreble() * 2.0;
    // The shock fronts racing out on the beat.
    float age = fract(beatClock() * 0.5);
    float shock = strokeCover(r - radius * (1.0 + 0.8 * age), 0.006 * s);
    colour += palette(0.7 + age) * shock * (1.0 - age) * min(beatClock(), 1.0) * 0.8;
    // The remnant at the heart, a glow that pulses with the kick.
    colour += incandescent(palette(0.4), 0.4) * glowFalloff(r, 0.03 * s) * (0.6 + 0.8 * kick());
    colour += palette(0.5) * exp(-r / (0.4 * radius)) * 0.15;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Galaxy Collision (353)
//
// Two spiral galaxies swing past each other: each a tilted disc of winding arms with a bright
// bulge, their outer stars torn into long tidal tails that curve away from the encounter. Knots
// of new stars glow pink along the arms. The pair circles slowly, hurried by the beat clock,
// which also winds the arms; the kick lights the discs, the star-forming knots and the cores,
// the swell brightens the discs.

// Light of a spiral galaxy at q in its disc's own plane (radius about 1); wind turns the arms.
// Its colours: the disc's inner and outer, the bulge's and the knots'.
vec3 galaxyDisc(vec2 q, float wind, vec3 inner, vec3 outer, vec3 core, vec3 knotColour) {
    float r = length(q);
    float a = atan(q.y, q.x);
    float arms = 0.5 + 0.5 * cos(2.0 * (a - log(max(r, 0.02)) * 2.4 - wind));
    arms = pow(arms, 3.0);
    float disc = exp(-r * 3.2);
    float bulge = exp(-r * r * 60.0);
    vec2 knots = vec2(a * 4.0 + r * 10.0, r * 30.0);
    float knot = arms * step(0.86, hash12(floor(knots))) * smoothstep(0.5, 0.1, length(fract(knots) - 0.5));
    vec3 colour = mix(inner, outer, min(r, 1.0)) * disc * (0.4 + 1.4 * arms);
    colour += core * bulge * 1.4;
    colour += knotColour * knot * disc * 3.0 * (0.3 + 1.2 * kick());
    return colour;
}

vec4 galaxyCollisionFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float s = sqrt(sizeScale());
    float t = phase();
    // Wrapped over two turns: the tails turn at half the pair's rate.
    float swing = wrapPhase(t * 0.08 + beatClock() * 0.04, 2.0 * TAU);
    float wind = wrapPhase(t * 0.2 + beatClock() * 0.4, TAU);
    vec3 colour = cosmosSky(p, 1.6, 0.3);
    float glowUp = 0.8 + 0.5 * audioSwell() + 0.45 * kick();
    for (int k = 0; k < 2; ++k) {
        float side = k == 0 ? 1.0 : -1.0;
        vec2 centre = side * vec2(0.24 * cos(swing), 0.1 * sin(swing)) * s;
        float scale = (k == 0 ? 0.26 : 0.2) * s;
        float tilt = k == 0 ? 0.45 : 0.75;
        float heading = (k == 0 ? 0.4 : -0.9) + 0.2 * sin(swing);
        vec2 q = rot2(-heading) * (p - centre);
        vec2 disc = vec2(q.x, q.y / tilt) / scale;
        vec3 inner = paletteStop(k == 0 ? 1 : 3);
        vec3 outer = paletteStop(k == 0 ? 2 : 4);
        colour += galaxyDisc(disc, wind * (k == 0 ? 1.0 : -1.0), inner, outer, incandescent(inner, 0.5), paletteStop(k == 0 ? 4 : 2)) * glowUp;
        // Each galaxy's faint halo of old stars, lit up by the kick.
        colour += mix(inner, outer, 0.5) * exp(-length(disc) * 1.1) * (0.1 + 0.35 * kick());
        // The tidal tail: a faint plume curving out from the far side of the disc.
        vec2 tq = rot2(-swing * 0.5 - side * 1.2) * (p - centre) / scale;
        float ta = atan(tq.y, tq.x);
        float tr = length(tq);
        float span = clamp(ta / PI, 0.0, 1.0);
        float spiralR = 1.0 + 1.6 * span;
        float tail = exp(-square((tr - spiralR) / (0.12 + 0.25 * span))) * (1.0 - span) * step(0.0, ta);
        float grain = 0.6 + 0.4 * noise2(tq * 12.0);
        colour += mix(paletteStop(k == 0 ? 2 : 4), paletteStop(k == 0 ? 3 : 1), span) * tail * grain * 0.35 * glowUp;
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Solar Prominence (354)
//
// At the edge of the sun: its seething surface curves across the bottom of the frame, and
// great loops of plasma arch from it into the dark, threaded along the field that holds them.
// A fringe of spicules flickers along the limb and the corona glows above. The swell lifts the
// loops, the kick makes one of them erupt and flares the limb, the treble lengthens the spicules.

float prominenceLoop(vec2 local, float width, float height) {
    vec2 e = local / vec2(width, height);
    float d = (length(e) - 1.0) * min(width, height);
    return local.y < 0.0 ? 1e3 : d;
}

vec4 solarProminenceFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float s = sizeScale();
    float t = phase();
    float sunR = 1.6;
    vec2 centre = vec2(0.0, -0.3 - sunR);
    vec2 d = p - centre;
    float r = length(d);
    float height = r - sunR;           // above the limb
    float angle = atan(d.x, d.y);      // 0 at the top of the disc
    float along = angle * sunR;        // distance along the limb
    vec3 hot = paletteStop(2);
    vec3 colour = cosmosSky(p, 0.4, 0.15);
    // The corona: a soft glow falling off above the limb, streaked into rays.
    float rays = 0.6 + 0.4 * noise2Loop(vec2(along * 6.0, height * 1.5 - wrapPhase(t * 0.1, 64.0)), vec2(1e4, 64.0));
    colour += palette(0.3) * exp(-max(height, 0.0) * 5.0) * rays * (0.35 + 0.3 * kick());

    // The loops: arches of plasma standing on the limb.
    float lift = 1.0 + 0.4 * audioSwell();
    vec3 loops = vec3(0.0);
    vec3 flare = vec3(0.0);
    for (int k = 0; k < 3; ++k) {
        float fk = float(k);
        float at = (fk - 1.0) * 0.55 + 0.06 * sin(wrapPhase(t * 0.2, TAU) + fk);
        float erupt = k == 1 ? 0.5 * kick() : 0.0;
        float w = (0.16 + 0.05 * fk) * s;
        float h = (0.22 + 0.06 * sin(wrapPhase(t * 0.3, TAU) + fk * 2.0)) * s * lift * (1.0 + erupt);
        vec2 local = vec2(along - at, height);
        float loop = prominenceLoop(local, w, h);
        float thread = atan(local.y / h, local.x / w);
        float strands = 0.5 + 0.5 * noise2Loop(vec2(thread * 12.0 - wrapPhase(t * 2.4, 16.0), loop * 90.0 / s), vec2(16.0, 1e4));
        float thickness = (0.018 + 0.01 * fk) * s;
        float body = exp(-loop * loop / (thickness * thickness));
        vec3 plasma = mix(palette(0.5 + 0.2 * fk), incandescent(hot, 0.3), strands) * body * (0.5 + strands);
        loops += plasma * 0.9;
        flare += plasma * 0.8 * kick();
    }
    // The kick's flare lights the loops only up to a bright colour, so big loops on a loud kick
    // blaze in their colour instead of burning white.
    const vec3 luma = vec3(0.2126, 0.7152, 0.0722);
    float headroom = max(0.65 - dot(colour + loops, luma), 0.0) / max(dot(flare, luma), 1e-3);
    colour += (loops + flare * min(headroom, 1.0)) * step(0.0, height);

    // Spicules: a fringe of bright hairs along the limb.
    float hair = noise2Loop(vec2(along * 70.0, wrapPhase(t * 1.5, 256.0)), vec2(1e4, 256.0));
    float fringe = exp(-max(height, 0.0) / (0.01 + (0.015 + 0.015 * audioTreble()) * hair)) * step(0.0, height);
    colour += incandescent(hot, 0.2) * fringe * 0.8;

    // The surface: convection cells under limb darkening, with the kick brightening it.
    if (height < 0.0) {
        float mu = sqrt(max(1.0 - square(r / sunR), 0.0));
        vec2 surf = vec2(along, height / max(mu, 0.15)) * 26.0 / s;
        vec3 cells = cellular2(surf + vec2(0.0, 0.3 * sin(wrapPhase(t * 0.2, TAU))), vec2(4096.0));
        // Bright granules parted by dark lanes; where they crowd near the limb, their mean.
        float granule = (1.0 - 0.7 * cells.x) * smoothstep(0.0, 0.2, cells.y) * (0.8 + 0.2 * cells.z);
        granule = mix(granule, 0.55, smoothstep(0.15, 0.6, fwidth(surf.y)));
        granule *= 0.75 + 0.5 * fbm2(surf * 0.15);
        float limb = 0.35 + 0.65 * pow(mu, 0.6);
        vec3 surface = mix(paletteStop(1), incandescent(hot, 0.25), granule) * limb;
        surface *= 0.85 + 0.45 * kick();
        float edge = smoothstep(0.0, -fwidth(height) * 1.5, height);
        colour = mix(colour, surface, edge);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Quasar Jet (355)
//
// The heart of an active galaxy: a blazing accretion disc seen at a slant, thick with dust at
// its rim, and from its poles two jets that shoot straight out across the frame, twisting as
// helices, with bright knots racing out along them. The near jet outshines the far one. The
// beat clock drives the knots, the kick flares the disc and the jet's base, the swell widens
// the jets, the treble glitters along them. The jets precess and the disc rocks, so the view of
// the pair keeps changing.

vec4 quasarJetFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float s = sqrt(sizeScale());
    float t = phase();
    float precess = 0.55 * sin(wrapPhase(t * 0.09 + beatClock() * 0.05, TAU));
    float slant = 0.28 + 0.14 * sin(wrapPhase(t * 0.13 + beatClock() * 0.04, TAU));
    vec2 jet = vec2(cos(1.0 + precess), sin(1.0 + precess));
    vec2 q = vec2(dot(p, jet), dot(p, vec2(-jet.y, jet.x))) / s;
    vec3 colour = cosmosSky(p, 0.9, 0.2);
    // The host galaxy: a soft elliptical glow.
    colour += palette(0.6) * exp(-length(p * vec2(0.8, 1.3)) * 3.0) * (0.35 + 0.35 * kick());
    // The disc lies across the jet.
    vec2 dq = vec2(q.y, q.x / slant);
    float dr = length(dq);
    float da = atan(dq.y, dq.x);
    float swirl = wrapPhase(t * 1.5 + beatClock() * 0.8, TAU);
    float discLight = smoothstep(0.03, 0.05, dr) * exp(-dr * 9.0) * (0.7 + 0.3 * sin(da * 5.0 - swirl + dr * 30.0));
    discLight *= 1.0 + 0.5 * sin(da);  // the side rushing towards us is brighter
    vec3 discColour = incandescent(palette(0.2 + dr), 0.3 * kick());
    colour += discColour * discLight * 2.2 * (0.7 + 0.7 * kick());
    float dust = smoothstep(0.16, 0.26, dr) * smoothstep(0.45, 0.3, dr) * step(q.x, 0.0);
    colour *= 1.0 - 0.5 * dust;

    for (int k = 0; k < 2; ++k) {
        float u = k == 0 ? q.x : -q.x;
        float v = q.y;
        float beaming = k == 0 ? 1.0 : 0.45;
        float width = (0.012 + 0.06 * max(u, 0.0)) * (1.0 + 0.5 * audioSwell());
        float helix = 0.4 * width * sin(u * 28.0 - wrapPhase(t * 3.0, TAU));
        float core = exp(-square((v - helix) / width)) * step(0.0, u) * exp(-u * 0.9);
        float sheath = exp(-square(v / (2.5 * width))) * step(0.0, u) * exp(-u * 1.4);
        // Knots racing outwards, spaced along the jet.
        float knotAt = u * 3.0 - wrapPhase(beatClock() * 1.2 + t * 0.3, 64.0);
        float knot = pow(0.5 + 0.5 * cos(TAU * knotAt), 12.0);
        vec3 jetColour = palette(1.2 + 0.4 * u);
        colour += jetColour * (core * (0.8 + 1.6 * knot) + 0.3 * sheath) * beaming * (1.0 + 0.6 * kick());
        float glitter = step(0.97, hash12(floor(vec2(u * 80.0, v * 80.0)))) * smoothstep(0.5, 0.25, length(fract(vec2(u * 80.0, v * 80.0)) - 0.5)) * core;
        colour += incandescent(jetColour, 0.5) * glitter * audioTreble() * 2.0;
    }
    // The blazing centre flares with the kick.
    float r = length(p) / s;
    colour += incandescent(palette(1.0), 0.5) * glowFalloff(r, 0.015) * (1.0 + 1.0 * kick());
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Ring Plane Run (356)
//
// Inside the rings of a giant planet: ice boulders of every size drift past the camera in the
// thin plane of the ring, near ones large and quick, far ones a glittering line, and beyond
// them the banded planet hangs with its rings seen almost edge on, a bright ellipse across its
// face. The boulders stream sideways as they orbit, tumbling in the sunlight. The beat clock
// hurries the stream and the orbit (the camera climbs above the plane and settles back, the
// sun swings round), the kick flashes the ice in colour, the swell lifts the camera a little
// above the plane, the treble glints on the boulders. Size scales the boulders.

const float RING_INNER = 1.25;  // planet radii
const float RING_OUTER = 2.4;
const float RING_SLAB = 0.2;    // half the thickness of the ring plane, in world units
const float RING_CELLS = 64.0;  // the stream of boulders repeats after this many cells

// Density of the rings at radius rho (planet radii): bands and gaps, the Cassini-like gap wide.
float ringDensity(float rho, float pixel) {
    float band = 0.55 + 0.2 * sin(rho * 23.0) + 0.12 * sin(rho * 57.0 + 1.3);
    // Fine ringlets, fading to their mean where they crowd closer than a pixel or two.
    float ringlets = noise2(vec2(rho * 260.0, 0.5)) - 0.5;
    band += 0.35 * ringlets * smoothstep(1.0, 0.3, pixel * 260.0);
    float gap = smoothstep(0.015, 0.0, abs(rho - 1.95) - 0.04);
    return band * smoothstep(RING_INNER, RING_INNER + 0.04, rho) * smoothstep(RING_OUTER, RING_OUTER - 0.06, rho) * (1.0 - 0.9 * gap);
}

// The planet and its rings, nearly edge on, beyond the boulders.
vec3 ringPlanet(vec2 p, vec2 centre, float radius, float tilt, vec3 sun, vec3 colour) {
    vec2 q = (p - centre) / radius;
    vec2 ringAt = vec2(q.x, q.y / tilt);
    float rho = length(ringAt);
    float density = ringDensity(rho, fwidth(rho));
    vec3 ringColour = palette(0.8 + 0.3 * density) * density * (0.5 + 0.5 * max(sun.y, 0.0) + 0.4 * sun.x * sign(q.x));
    float ringCover = clamp(density * 1.4, 0.0, 1.0);
    // The far half of the ring lies behind the planet, the near half crosses its face.
    bool front = q.y < 0.0;
    colour = mix(colour, ringColour, front ? 0.0 : ringCover);
    float r2 = dot(q, q);
    float edge = smoothstep(1.0 + fwidth(q.x) * 1.5, 1.0, sqrt(r2));
    vec3 n = vec3(q, sqrt(max(1.0 - r2, 0.0)));
    float t = phase();
    // Round the planet the storm bands' noise repeats once a turn, and turns with the phase.
    float turn = fract(atan(n.x, n.z) / TAU + wrapPhase(t * 0.003, 1.0)) * 12.0;
    float bands = 0.5 + 0.3 * sin(n.y * 22.0 + 2.2 * noise2Loop(vec2(turn, n.y * 6.0), vec2(12.0, 1e4)));
    vec3 surface = palette(0.3 + 0.5 * bands) * (0.05 + 1.0 * max(dot(n, sun), 0.0));
    surface += palette(1.4) * pow(1.0 - n.z, 3.0) * 0.3;  // the limb's haze
    colour = mix(colour, surface, edge);
    return mix(colour, ringColour, front ? ringCover : 0.0);
}

vec4 ringPlaneRunFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float size = sizeScale();
    // The orbit carries the camera round the planet: the sun swings from behind it to beside it,
    // and the camera climbs above the ring plane and settles back into it, hurried by the beat
    // clock.
    float round_ = wrapPhase(t * 0.05 + beatClock() * 0.04, TAU);
    vec3 sun = normalize(vec3(-0.7 * cos(0.6 * sin(round_)), 0.45, 0.55 + 0.5 * sin(0.6 * sin(round_))));
    vec2 centre = vec2(0.28 + 0.05 * sin(round_), 0.1);
    float climb = 0.5 - 0.5 * cos(wrapPhase(t * 0.07 + beatClock() * 0.05, TAU));
    float height = 0.03 + 0.03 * audioSwell() + 0.07 * climb;  // the camera above the ring plane
    vec3 colour = cosmosSky(p, 0.5, 0.12);
    colour = ringPlanet(p, centre, 0.36, 0.05 + height, sun, colour);
    // The dust of the ring plane glows along its line.
    float line = p.y - centre.y;
    vec3 haze = palette(0.7) * 0.18;
    colour += haze * (exp(-abs(line + height * 0.2) * 30.0) + 0.4 * exp(-abs(line) * 4.0)) * (1.0 + 1.2 * kick());

    // The boulders, in four layers from far to near; all stream sideways at one speed in the
    // world, so the near ones race past and the far ones creep.
    float cell = 0.12 * size;
    float stream = wrapPhase(t * 0.12 + beatClock() * 0.25, cell * RING_CELLS);
    for (int k = 3; k >= 0; --k) {
        float fk = float(k);
        float depth = 0.45 + fk * fk * 0.8;
        vec2 world = vec2(p.x * depth + stream + fk * 3.1, line * depth + height);
        vec2 grid = world / cell;
        vec2 id = floor(grid);
        vec2 key = mod(id, vec2(RING_CELLS, 64.0)) + fk * 17.0;
        float seed = hash12(key);
        vec2 offset = 0.25 * (hash22(key + 3.0) - 0.5);
        float radius = (0.12 + 0.22 * fract(seed * 7.0)) * step(0.35, seed);
        // Only within the thin slab of the ring.
        radius *= smoothstep(RING_SLAB, RING_SLAB * 0.6, abs((id.y + 0.5) * cell));
        vec2 d = (fract(grid) - 0.5 - offset) / max(radius, 1e-3);
        float r = length(d);
        float pixel = max(fwidth(grid.x) / max(radius, 1e-3), 1e-3);
        float cover = smoothstep(1.0 + pixel, 1.0 - pixel, r) * step(0.01, radius);
        vec3 n = vec3(d, sqrt(max(1.0 - r * r, 0.0)));
        // Each boulder tumbles: a darker face of it turns round with the phase.
        float spin = wrapPhase(t * (0.3 + seed), TAU);
        float face = 0.75 + 0.25 * dot(n.xy, vec2(cos(spin), sin(spin)));
        float diffuse = max(dot(n, sun), 0.0) * face;
        float glint = pow(max(dot(reflect(-sun, n), vec3(0.0, 0.0, 1.0)), 0.0), 20.0);
        vec3 ice = mix(paletteStop(3), paletteStop(4), fract(seed * 13.0)) * (0.08 + 0.85 * diffuse);
        ice += mix(vec3(1.0), palette(1.5), 0.5) * glint * (0.3 + 0.8 * audioTreble());
        ice += palette(1.6 + seed) * (0.3 + diffuse) * kick() * 0.9;
        // Far boulders melt into the ring's glow; those smaller than a pixel glitter there.
        ice = mix(ice, haze * 1.5, fk / 4.0);
        colour = mix(colour, ice, cover * smoothstep(3.0, 0.5, pixel));
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Magnetosphere (357)
//
// A planet in the solar wind, side on: the wind streams in from the left, piles up in a bright
// bow shock and flows round the planet's magnetic bubble; inside it the field lines loop from
// pole to pole, squashed on the day side and drawn out into a long tail at night. Aurorae glow
// at both poles. The kick sends a gust that squeezes the bubble and lights the aurorae, the beat
// clock speeds the wind and drives the storms, long waves in which the wind blows harder, the
// bubble shrinks and the aurorae burn, the treble sparkles in the shock.

vec4 magnetosphereFragment(vec2 fragCoord) {
    float t = phase();
    // The view drifts round the planet on a long, slow orbit, hurried by the beat clock: the
    // whole bubble swings across the picture, tilts, and draws nearer and away.
    // A drop's surge carries the view a good part of the way round, so the picture moves on.
    float view = wrapPhase(t * 0.045 + beatClock() * 0.13, TAU);
    vec2 p = rot2(0.7 * sin(view)) * sceneCoord(fragCoord) * (1.0 + 0.32 * sin(view * 2.0 + 1.0));
    float s = sqrt(sizeScale());
    vec2 planetAt = vec2(0.1 + 0.16 * cos(view), 0.1 * sin(view * 1.5));
    float planetR = 0.075 * s;
    vec2 q = (p - planetAt) / planetR;
    float storm = 0.5 + 0.5 * sin(wrapPhase(t * 0.14 + beatClock() * 0.09, TAU));
    float gust = kick() + 0.8 * storm;
    // The field is squashed on the day side (towards the wind) and stretched into the tail.
    float squash = mix(1.5 + 0.3 * gust, 0.5, smoothstep(-1.0, 3.0, q.x));
    vec2 f = vec2(q.x * squash, q.y);
    float r = length(f);
    float sinTheta = abs(f.x) / max(r, 1e-3);
    float shell = r / max(sinTheta * sinTheta, 0.02);  // the dipole's shell number L
    float pause = 5.5 / (1.0 + 0.2 * gust);
    vec3 colour = cosmosSky(p, 1.3, 0.16);

    // The solar wind: streaks flowing round a blunt obstacle (streamlines of a cylinder).
    float stand = 6.5 / (1.0 + 0.2 * gust);
    vec2 w = q + vec2(stand - 4.0, 0.0);
    float wr2 = max(dot(w, w), 1e-3);
    float stream = w.y * (1.0 - 16.0 / wr2);
    // The wind thins out against the bubble rather than stopping at a hard rim.
    float inside = smoothstep(20.0, 12.0, wr2);
    float flowAt = w.x * 0.35 - wrapPhase(t * 1.2 + beatClock() * 1.5, 256.0);
    float streaks = noise2Loop(vec2(flowAt, stream * 1.3), vec2(256.0, 1e4)) * noise2Loop(vec2(flowAt * 0.5 + 3.0, stream * 0.7), vec2(128.0, 1e4));
    vec3 wind = palette(0.2 + 0.2 * stream) * streaks * (1.0 - inside) * 0.5 * (0.8 + 0.6 * gust);
    colour += wind;
    // The bow shock: a bright parabola in front of the bubble.
    float shockX = -stand + 0.06 * q.y * q.y;
    float shock = glowFalloff(q.x - shockX, 0.25) * smoothstep(7.0, 2.0, abs(q.y));
    float spark = step(0.95, hash12(floor(q * 12.0 + floor(wrapPhase(t * 8.0, 64.0))))) * smoothstep(0.5, 0.25, length(fract(q * 12.0 + floor(wrapPhase(t * 8.0, 64.0))) - 0.5)) * audioTreble();
    colour += palette(0.9) * shock * (0.4 + 0.3 * gust + spark);

    // Field lines: closed loops inside the magnetopause, each a pixel or two wide.
    float lines = shell * 1.6;
    float line = 1.0 - abs(2.0 * fract(lines) - 1.0);
    float crowd = fwidth(lines);
    float fieldLine = smoothstep(1.0 - 2.5 * crowd, 1.0, line);
    fieldLine = mix(fieldLine, 0.3, smoothstep(0.3, 0.9, crowd));
    float closed = smoothstep(pause, pause - 0.6, shell);
    float flow = 0.6 + 0.4 * sin(shell * 3.0 + atan(f.y, f.x) * 4.0 - wrapPhase(t * 2.0, TAU));
    colour += palette(1.3 + 0.05 * shell + 0.3 * kick()) * fieldLine * closed * flow * (0.7 + 0.7 * kick()) * step(1.0, r);
    // The bubble glows faintly inside, brighter at its edge.
    colour += palette(1.1) * closed * step(1.0, r) * (0.07 + 0.1 * kick());
    colour += palette(0.3) * inside * (1.0 - closed) * 0.05;
    colour += palette(1.2) * exp(-abs(shell - pause) * 3.0) * 0.2 * step(1.0, r);

    // The planet, lit from the wind's side, with aurorae round its poles.
    vec4 ball = cosmosBall(q, vec2(0.0), 1.0, vec3(-1.0, 0.3, 0.6));
    // Its clouds and land turn with it.
    vec3 globe = vec3(ball.zw, sqrt(max(1.0 - dot(ball.zw, ball.zw), 0.0)));
    float longitude = atan(globe.x, globe.z) + wrapPhase(t * 0.3, TAU);
    float land = noise2Loop(vec2(longitude / TAU * 8.0, globe.y * 4.0), vec2(8.0, 4096.0));
    vec3 surface = palette(0.6 + 0.25 * land) * (0.08 + 0.9 * ball.x);
    colour = mix(colour, surface, ball.y);
    float aurora = exp(-square((abs(q.y) - 0.85) / 0.12)) * smoothstep(1.25, 0.9, length(q));
    colour += palette(1.7 + 0.3 * storm) * aurora * (0.3 + 1.2 * gust) * (0.7 + 0.3 * sin(q.x * 14.0 + wrapPhase(t * 3.0, TAU)));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Nebular Filaments (358)
//
// The cosmic web: threads of gas and galaxies spun between empty voids, meeting in bright
// knots of clusters. Three layers of the web lie one behind the other and turn at their own
// pace, so the network shifts in depth. The kick lights the clusters, the swell thickens the
// threads, the treble sparkles the galaxies strung along them.

// The nearest three feature points of a cell grid: their distances (x ≤ y ≤ z).
vec3 cosmicWebCells(vec2 g) {
    vec2 base = floor(g);
    vec2 f = fract(g);
    vec3 d = vec3(8.0);
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            vec2 cell = vec2(float(i), float(j));
            vec2 r = cell + 0.1 + 0.8 * hash22(mod(base + cell, 64.0)) - f;
            float e = length(r);
            if (e < d.x) {
                d = vec3(e, d.x, d.y);
            } else if (e < d.y) {
                d = vec3(d.x, e, d.y);
            } else if (e < d.z) {
                d.z = e;
            }
        }
    }
    return d;
}

vec4 cosmicWebFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float s = sizeScale();
    vec3 colour = paletteStop(0) * 0.04 + palette(0.3) * 0.05 * noise2(p * 1.5);
    vec3 clusterColour = incandescent(palette(1.5), 0.35) * (0.6 + 1.4 * kick());
    float thick = 1.0 + 0.6 * audioSwell();
    for (int k = 2; k >= 0; --k) {
        float fk = float(k);
        float depth = 1.0 + fk * 0.7;
        float turn = wrapPhase(t * (0.03 - 0.012 * fk), TAU) + fk * 1.7;
        vec2 q = rot2(turn) * p * (3.2 * depth / s) + fk * 11.0;
        vec2 bend = 0.3 * vec2(noise2(q * 0.6 + 4.0), noise2(q * 0.6 - 4.0));
        vec3 d = cosmicWebCells(q + bend);
        float edge = d.y - d.x;
        float node = d.z - d.x;
        // Threads are uneven: some bright, some fading out between the knots.
        float wisp = smoothstep(0.25, 0.8, noise2(q * 1.3 + 7.0)) * (0.6 + 0.4 * noise2(q * 5.0));
        float thread = exp(-edge * edge / (0.0025 * thick * thick)) * wisp;
        float halo = exp(-edge * 4.0) * 0.18 * (0.3 + wisp);
        float cluster = exp(-node * node / 0.01) * exp(-edge * 8.0);
        float fade = 1.0 / depth;
        vec3 tint = mix(paletteStop(k + 1), paletteStop(k + 2), wisp);
        colour += tint * (thread * 0.8 + halo) * fade;
        colour += clusterColour * cluster * fade;
        vec2 grain = (q + bend) * 20.0;
        float galaxy = step(0.9, hash12(floor(grain) + fk)) * smoothstep(0.4, 0.0, length(fract(grain) - 0.5));
        colour += vec3(1.0) * galaxy * thread * fade * (0.3 + audioTreble());
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Einstein Ring (359)
//
// A massive galaxy bends the light of one far behind it into a ring. The foreground galaxy is
// a soft golden glow; the background spiral, drifting slowly behind it, is seen through the
// lens: a full ring when the two line up, two bright arcs as it drifts off, the spiral's own
// arms smeared round the ring. Faint field galaxies are stretched into arcs too. The kick
// brightens the far galaxy and the lens's glow, the beat clock winds its arms, the swell widens
// the ring.

vec3 einsteinSource(vec2 b, float wind, float size) {
    vec2 q = b / size;
    float r = length(q);
    float a = atan(q.y, q.x);
    float arms = square(0.5 + 0.5 * cos(2.0 * (a - 2.2 * log(max(r, 0.03)) - wind)));
    float light = exp(-r * 1.6) * (0.3 + 1.5 * arms) + 2.5 * exp(-r * r * 12.0);
    return mix(palette(1.3 + 0.3 * r), incandescent(paletteStop(4), 0.3), exp(-r * 3.0)) * light;
}

vec4 einsteinRingFragment(vec2 fragCoord) {
    // The lens sits left of the middle, the field of stretched galaxies open to its right.
    vec2 p = sceneCoord(fragCoord) + vec2(0.3, -0.04);
    float t = phase();
    float s = sizeScale();
    float ringR = (0.2 + 0.02 * audioSwell()) * sqrt(s);
    vec2 theta = p - 0.03 * vec2(sin(wrapPhase(t * 0.05, TAU)), cos(wrapPhase(t * 0.04, TAU)));
    float r2 = max(dot(theta, theta), 1e-5);
    // The lens equation of a point mass: where each sky point's light came from.
    vec2 beta = theta - ringR * ringR * theta / r2;
    vec2 sourceAt = 0.11 * vec2(sin(wrapPhase(t * 0.11, TAU)), sin(wrapPhase(t * 0.07, TAU) + 1.0)) * sqrt(s);
    float wind = wrapPhase(t * 0.2 + beatClock() * 0.5, TAU);
    vec3 colour = paletteStop(0) * 0.05;
    // Field galaxies far behind, lensed into arcs.
    vec2 field = beta * 7.0 / sqrt(s);
    vec2 cell = floor(field);
    vec2 local = fract(field) - 0.5 - 0.3 * (hash22(cell) - 0.5);
    local += 0.25 * (hash22(cell + 7.0) - 0.5);
    float faint = step(0.7, hash12(cell)) * exp(-dot(local, local) * 60.0);
    colour += palette(0.6 + hash12(cell + 3.0)) * faint * 0.35;
    colour += cosmosSky(p, 0.7, 0.35) * 0.8;
    // The far spiral through the lens, brightened by the kick.
    colour += einsteinSource(beta - sourceAt, wind, 0.06 * sqrt(s)) * (1.1 + 1.2 * kick());
    // The lensing galaxy: a soft glow with a bright core, warmer than the ring.
    float rl = length(theta);
    vec3 lens = mix(paletteStop(1), paletteStop(2), 0.5);
    colour += lens * (exp(-rl / (0.3 * ringR)) * 0.7 + glowFalloff(rl, 0.008) * 0.6) * (1.0 + 0.5 * kick());
    colour += lens * exp(-rl * 3.0) * (0.15 + 0.25 * kick());
    return finish(colour, fragCoord);
}
