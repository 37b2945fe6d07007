// Particles: swarms, stars and rings of small bodies. Each scene is `vec4 <stem>Fragment(vec2)`,
// built on the helper kit of the prelude. Every scene travels: it moves with travel().

// ---------------------------------------------------------------------------------------------
// Magnetic Ballet (50)
//
// Magnets dance in pairs, and a swarm of sparks streams along their field lines from pole to
// pole, tracing the arcs of the field as the dancers turn; troupe after troupe comes towards
// the camera. Size scales the sparks. The kick strengthens the magnets (more, brighter lines),
// the beat clock speeds the sparks, the treble makes them glitter.

const float BALLET_GAP = 1.6;
const float BALLET_CYCLE = 64.0;

// Stream function (x) and potential (y) of a troupe of three turning dipoles at q.
vec2 balletField(vec2 q, float id, float t) {
    vec2 field = vec2(0.0);
    for (int i = 0; i < 3; ++i) {
        float fi = float(i);
        // t is a wrapped cycle: whole multiples of it only.
        float a = t * (1.0 + fi) + fi * 2.1 + id;
        vec2 centre = vec2(cos(a + fi * 2.0), sin(a + fi)) * vec2(0.75, 0.35) * (0.7 + 0.4 * hash11(id + fi));
        float spin = a * 2.0 + hash11(id * 3.0 + fi) * TAU;
        vec2 m = vec2(cos(spin), sin(spin));
        vec2 r = q - centre;
        float r2 = dot(r, r) + 0.004;
        field += vec2(m.x * r.y - m.y * r.x, dot(m, r)) / r2;
    }
    return field;
}

vec4 magneticBalletFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = wrapPhase(phase() * 0.25, TAU);
    float flow = phase() * 0.6 + beatClock() * 1.5;
    float distance = mod(travel() * 0.6, BALLET_GAP * BALLET_CYCLE);
    float first = floor(distance / BALLET_GAP);
    float f = fract(distance / BALLET_GAP);
    vec3 colour = paletteStop(0) * 0.025;
    float density = 0.09 * (1.0 + 0.6 * kick());
    for (int i = 2; i >= 0; --i) {
        float depth = (float(i) + 1.0 - f) * BALLET_GAP;
        float id = mod(first + float(i), BALLET_CYCLE);
        vec2 q = p * depth * 0.9;
        vec2 field = balletField(q, id, t);
        // Field lines: contours of the stream function, drawn a pixel or two wide.
        float lines = field.x * density * 6.0;
        float w = fwidth(lines);
        float line = 1.0 - smoothstep(0.0, w * 1.5 + 0.03, abs(fract(lines) - 0.5));
        // Sparks: dashes that run along each line with the potential.
        float along = field.y * density * 3.0 - fract(flow * 0.25) * 4.0;
        float spark = smoothstep(0.3 * sizeScale(), 0.0, abs(fract(along) - 0.5) * 2.0);
        float fade = smoothstep(0.25, 0.9, depth) * exp(-depth * 0.35 * (0.5 + fogAmount()));
        vec3 tint = palette(id * 0.29 + float(i) * 0.2 + fract(lines / 8.0));
        float glitter = step(0.9 - 0.2 * audioTreble(), hash12(floor(vec2(lines, along) * 3.0)));
        colour += tint * line * fade * (0.35 + 2.2 * spark * (0.7 + 0.6 * glitter));
        // A soft glow around the poles, where the lines crowd together.
        colour += tint * clamp(w * 0.15, 0.0, 1.0) * fade * 0.5;
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Plexus Constellations (86)
//
// A plexus: stars drift through space in loose sheets, and every pair close enough is joined by
// a fine line, so constellations form, stretch and break as the sheets float past the camera.
// Size scales the stars. The kick brightens the web, the treble the stars, the swell reaches
// further (more lines).

const float PLEXUS_GAP = 1.5;
const float PLEXUS_CYCLE = 64.0;

vec2 plexusStar(vec2 cell, float layer, float t) {
    vec2 h = hash22(mod(cell, 64.0) + layer * 17.0);
    vec2 wobble = vec2(sin(t * (1.0 + h.x * 2.0) + h.y * TAU), cos(t * (1.0 + h.y * 2.0) + h.x * TAU)) * 0.3;
    return cell + 0.5 + (h - 0.5) * 0.5 + wobble;
}

vec4 plexusConstellationsFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = wrapPhase(phase() * 0.2, TAU);
    float distance = mod(travel() * 0.7, PLEXUS_GAP * PLEXUS_CYCLE);
    float first = floor(distance / PLEXUS_GAP);
    float f = fract(distance / PLEXUS_GAP);
    vec3 colour = mix(paletteStop(0) * 0.03, paletteStop(1) * 0.04, p.y + 0.5);
    float reach = 1.25 + 0.35 * audioSwell();
    for (int i = 1; i >= 0; --i) {
        float depth = (float(i) + 1.0 - f) * PLEXUS_GAP;
        float layer = mod(first + float(i), PLEXUS_CYCLE);
        vec2 q = p * depth * 5.0 + vec2(layer * 3.7, layer * 1.3);
        vec2 cell = floor(q);
        vec2 stars[9];
        for (int j = 0; j < 9; ++j) {
            stars[j] = plexusStar(cell + vec2(float(j % 3 - 1), float(j / 3 - 1)), layer, t);
        }
        float web = 0.0;
        // Lines from the centre star to all neighbours, and around the ring of neighbours.
        for (int j = 0; j < 9; ++j) {
            if (j == 4) {
                continue;
            }
            float len = length(stars[j] - stars[4]);
            float d = sdSegment2(q, stars[4], stars[j]);
            web += smoothstep(0.03 * depth + 0.01, 0.0, d) * smoothstep(reach, reach * 0.5, len);
        }
        const int ring[8] = int[8](0, 1, 2, 5, 8, 7, 6, 3);
        for (int j = 0; j < 8; ++j) {
            vec2 a = stars[ring[j]];
            vec2 b = stars[ring[(j + 1) % 8]];
            float len = length(a - b);
            web += smoothstep(0.03 * depth + 0.01, 0.0, sdSegment2(q, a, b)) * smoothstep(reach, reach * 0.5, len);
        }
        float star = 0.0;
        for (int j = 0; j < 9; ++j) {
            star = max(star, glowFalloff(length(q - stars[j]), 0.05 * sizeScale()));
        }
        float fade = smoothstep(0.2, 0.9, depth) * exp(-depth * 0.3 * (0.5 + fogAmount()));
        vec3 tint = palette(layer * 0.23 + 0.3);
        colour += tint * min(web, 1.0) * fade * (0.35 + 0.9 * kick());
        colour += incandescent(tint, 0.6) * star * fade * (0.7 + 0.8 * audioTreble());
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Ring Shepherds (88)
//
// Skimming a planet's rings: countless ringlets of ice stretch to the horizon, divided by
// gaps that small shepherd moons keep clear, their pull raising waves along the gap edges;
// the banded planet hangs beyond. The camera flies along the rings. Size scales the ringlets.
// The kick lights the ice, the swell raises the waves, the treble sparkles.

const float RING_RADIUS = 60.0;  // the camera's orbit around the planet

vec4 ringShepherdsFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    // The camera orbits with travel: an angle, wrapped.
    float orbit = mod(travel() * 0.5 / RING_RADIUS, TAU);
    vec3 ro = vec3(RING_RADIUS * cos(orbit), 1.6, RING_RADIUS * sin(orbit));
    vec3 forward = vec3(-sin(orbit), 0.0, cos(orbit));
    vec3 inward = -vec3(cos(orbit), 0.0, sin(orbit));
    vec3 target = ro + forward * 10.0 + inward * 9.0 - vec3(0.0, 1.0, 0.0);
    vec3 rd = lookAtRay(p, ro, target, 1.2);

    // The sun stands behind the camera's shoulder, lighting the face of the planet it sees.
    vec3 sunDir = normalize(-inward * 0.8 + forward * 0.3 + vec3(0.0, 0.5, 0.0));
    vec3 colour = paletteStop(0) * 0.02;
    vec2 sc = floor(p * 100.0);
    colour += vec3(0.7) * step(0.994, hash12(sc));
    // The planet at the centre.
    float planetR = 38.0;
    float b = dot(ro, rd);
    float disc = b * b - dot(ro, ro) + planetR * planetR;
    float planetT = disc > 0.0 ? -b - sqrt(disc) : 1e9;
    if (planetT < 1e8) {
        vec3 pos = ro + rd * planetT;
        vec3 n = pos / planetR;
        float bands = sin(n.y * 18.0 + noise2(vec2(n.y * 9.0, atan(n.z, n.x) * 3.0)) * 1.5);
        vec3 surface = palette(0.3 + bands * 0.15 + n.y * 0.4) * (0.35 + 0.3 * bands);
        colour = surface * (0.1 + 0.9 * max(dot(n, sunDir), 0.0));
    }
    // The ring plane.
    if (abs(rd.y) > 1e-4) {
        float ringT = -ro.y / rd.y;
        if (ringT > 0.0 && ringT < planetT) {
            vec3 pos = ro + rd * ringT;
            float r = length(pos.xz);
            float angle = atan(pos.z, pos.x);
            float scale = 0.6 * sizeScale();
            // Ringlets: fine bands of varying density.
            float ringlets = noise2Loop(vec2(r / scale * 3.0, 0.5), vec2(4096.0, 8.0)) * 0.7 +
                             noise2Loop(vec2(r / scale * 11.0, 2.5), vec2(4096.0, 8.0)) * 0.3;
            float density = smoothstep(0.25, 0.75, ringlets) * smoothstep(41.0, 44.0, r) * smoothstep(95.0, 88.0, r);
            // Gaps kept open by shepherd moons, their edges waving where a moon passes.
            float moonSpeed = wrapPhase(t * 0.05, TAU);
            for (int g = 0; g < 3; ++g) {
                float gapR = 52.0 + float(g) * 12.0;
                float moonAngle = moonSpeed * float(3 - g) + float(g) * 2.0;
                float wave = sin((angle - moonAngle) * 40.0) * exp(-abs(mod(angle - moonAngle + PI, TAU) - PI) * 2.0);
                float edge = abs(r - gapR) - 0.8 - (0.3 + 0.6 * audioSwell()) * wave;
                density *= smoothstep(0.0, 0.4, edge);
                // The moon itself, a bright point in its gap.
                vec3 moon = vec3(gapR * cos(moonAngle), 0.0, gapR * sin(moonAngle));
                vec3 toMoon = moon - ro;
                float along = dot(toMoon, rd);
                float miss = length(toMoon - rd * along);
                colour += vec3(0.9) * glowFalloff(miss / max(along, 1.0), 0.004) * step(0.0, along) * 0.5;
            }
            float lit = 0.35 + 0.65 * abs(sunDir.y);
            vec3 ice = palette(0.55 + r * 0.01 + ringlets * 0.3) * lit * (0.6 + 0.8 * kick());
            vec2 grain = pos.xz * 6.0;
            float sparkle = step(0.985 - 0.03 * audioTreble(), hash12(floor(grain))) * exp(-ringT * 0.05) *
                            smoothstep(0.3, 0.0, length(fract(grain) - 0.5));
            ice += vec3(1.0) * sparkle * (0.3 + audioTreble());
            float alpha = density * (0.55 + 0.4 * smoothstep(0.0, 0.3, abs(rd.y)));
            colour = mix(colour, applyFog(ice, ringT * 0.05, paletteStop(0) * 0.02), alpha);
        }
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Event Horizon (91)
//
// A black hole with its accretion disc: the disc's hot gas spirals in, its far side bent up
// over the hole by gravity, a bright photon ring around the shadow, stars behind it lensed.
// The camera circles the hole. Size scales the disc. The kick flares the inner disc, the swell
// thickens the glow, the beat clock speeds the gas, the treble sparkles in the flow.

vec4 eventHorizonFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float around = mod(travel() * 0.05, TAU);
    float discIn = 2.6;
    float discOut = discIn + 3.9 * sizeScale();
    float away = 7.5 + discOut;
    vec3 ro = vec3(away * sin(around), away * 0.19, -away * cos(around));
    vec3 rd = lookAtRay(p, ro, vec3(0.0), 1.3);
    float swirl = wrapPhase(t * 0.3 + beatClock() * 0.8, TAU);

    // The bent ray is traced first, keeping where it crosses the disc (at most three times);
    // the gas is shaded at those crossings afterwards, nearest first.
    vec3 pos = ro;
    vec3 dir = rd;
    bool captured = false;
    float closest = 1e9;
    int crossings = 0;
    vec3 crossing0 = vec3(0.0);
    vec3 crossing1 = vec3(0.0);
    vec3 crossing2 = vec3(0.0);
    for (int i = 0; i < 24; ++i) {
        float r = length(pos);
        closest = min(closest, r);
        if (r < 1.0) {
            captured = true;
            break;
        }
        // Steps grow with the distance from the hole; the ray bends towards it, more strongly
        // close to it.
        float stepSize = max(0.2 * r, 0.1);
        dir = normalize(dir - pos / (r * r * r) * stepSize * 1.5);
        vec3 next = pos + dir * stepSize;
        vec3 crossing = mix(pos, next, pos.y / (pos.y - next.y));
        float cr = length(crossing.xz);
        if (pos.y * next.y < 0.0 && cr > discIn && cr < discOut) {
            crossing0 = crossings == 0 ? crossing : crossing0;
            crossing1 = crossings == 1 ? crossing : crossing1;
            crossing2 = crossings == 2 ? crossing : crossing2;
            ++crossings;
        }
        pos = next;
        if (r > away * 1.2 && dot(pos, dir) > 0.0) {
            break;
        }
    }
    vec3 colour = vec3(0.0);
    float transmit = 1.0;
    for (int k = 0; k < min(crossings, 3); ++k) {
        vec3 crossing = k == 0 ? crossing0 : k == 1 ? crossing1 : crossing2;
        float cr = length(crossing.xz);
        float a = atan(crossing.z, crossing.x);
        float spiral = a * 3.0 + 8.0 / cr * 3.0 - swirl * 3.0;
        float gas = 0.5 + 0.5 * noise2(vec2(spiral, cr * 2.0)) + 0.3 * sin(spiral * 2.0);
        float heat = smoothstep(discOut, discIn, cr);
        // Gas coming towards the camera is brighter.
        float doppler = 1.0 + 0.6 * dot(normalize(vec3(-crossing.z, 0.0, crossing.x)), -rd);
        vec3 glow = incandescent(palette(heat * 0.8 + 0.1), heat * (0.5 + 0.5 * kick()));
        float edge = smoothstep(discIn, discIn + 0.4, cr) * smoothstep(discOut, discOut - 1.5, cr);
        float density = edge * gas * (0.4 + 0.5 * heat);
        colour += transmit * glow * density * doppler * (0.7 + 0.8 * audioSwell() + 0.6 * kick());
        vec2 grain = vec2(spiral * 4.0, cr * 8.0);
        float sparkle = step(0.97 - 0.04 * audioTreble(), hash12(floor(grain))) *
                        smoothstep(0.35, 0.0, length(fract(grain) - 0.5));
        colour += transmit * vec3(1.0) * sparkle * edge * 0.4 * audioTreble();
        transmit *= 1.0 - clamp(density * 0.85, 0.0, 1.0);
    }
    if (!captured) {
        // Lensed stars behind.
        vec2 sky = vec2(atan(dir.z, dir.x), dir.y) * 40.0;
        float star = step(0.993, hash12(floor(sky))) * smoothstep(0.4, 0.0, length(fract(sky) - 0.5));
        colour += transmit * (vec3(0.8) * star + paletteStop(0) * 0.03);
    }
    // The photon ring: light that skimmed the shadow's edge.
    colour += incandescent(palette(0.2), 0.6) * (captured ? 0.0 : exp(-(closest - 1.0) * 5.0)) * 0.8 * (0.6 + 0.8 * kick());
    return finish(colour, fragCoord);
}
