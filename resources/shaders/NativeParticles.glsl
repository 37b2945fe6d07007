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

// The magnets of a troupe: centre (xy) and pointing (zw) of each of its three dipoles.
vec4 balletMagnet(int i, float id, float t) {
    float fi = float(i);
    // t is a wrapped cycle: whole multiples of it only.
    float a = t * (1.0 + fi) + fi * 2.1 + id;
    vec2 centre = vec2(cos(a + fi * 2.0), sin(a + fi)) * vec2(0.75, 0.35) * (0.7 + 0.4 * hash11(id + fi));
    float spin = a * 2.0 + hash11(id * 3.0 + fi) * TAU;
    return vec4(centre, cos(spin), sin(spin));
}

// Stream function (x), potential (y) and strength (z) of a troupe of three turning dipoles at q;
// w is the distance to the nearest magnet's centre.
vec4 balletField(vec2 q, vec4 magnets[3]) {
    vec3 field = vec3(0.0);
    float nearest = 1e9;
    for (int i = 0; i < 3; ++i) {
        vec4 magnet = magnets[i];
        vec2 m = magnet.zw;
        vec2 r = q - magnet.xy;
        float r2 = dot(r, r) + 0.004;
        field += vec3(m.x * r.y - m.y * r.x, dot(m, r), 1.0 / sqrt(r2)) / vec3(r2, r2, 1.0);
        nearest = min(nearest, sqrt(r2));
    }
    return vec4(field, nearest);
}

// How much of the pixel at q a bar magnet covers, and where q lies along and across the bar.
float balletBarCover(vec2 q, vec4 magnet, float depth, out vec2 local) {
    vec2 axis = magnet.zw;
    vec2 d = q - magnet.xy;
    local = vec2(dot(d, axis), dot(d, vec2(-axis.y, axis.x)));
    float dist = length(vec2(max(abs(local.x) - 0.1, 0.0), local.y)) - 0.032;
    return smoothstep(0.004 * depth, -0.002 * depth, dist);
}

// A bar magnet seen from the front: a chrome capsule, one pole of each colour, lit from above.
vec4 balletBar(vec2 q, vec4 magnet, float depth) {
    vec2 axis = magnet.zw;
    vec2 local;
    float cover = balletBarCover(q, magnet, depth, local);
    float radius = 0.032;
    float across = clamp(local.y / radius, -1.0, 1.0);
    vec3 n = vec3(0.0, across, sqrt(max(1.0 - across * across, 0.0)));
    n.xy = axis * n.x + vec2(-axis.y, axis.x) * n.y;
    vec3 light = normalize(vec3(-0.3, 0.7, 0.6));
    float diffuse = max(dot(n, light), 0.0);
    float highlight = pow(max(dot(reflect(-light, n), vec3(0.0, 0.0, 1.0)), 0.0), 20.0);
    vec3 pole = local.x > 0.0 ? palette(0.05) : palette(0.6);
    vec3 colour = mix(vec3(0.55), pole, 0.75) * (0.2 + 0.9 * diffuse) + vec3(1.0) * highlight * 0.8;
    colour *= smoothstep(0.0, 0.012, abs(local.x)) * 0.5 + 0.5;  // the seam between the poles
    return vec4(colour, cover);
}

vec4 magneticBalletFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = wrapPhase(phase() * 0.25, TAU);
    float flow = phase() * 0.6 + beatClock() * 1.5;
    float distance = mod(travel() * 0.6, BALLET_GAP * BALLET_CYCLE);
    float first = floor(distance / BALLET_GAP);
    float f = fract(distance / BALLET_GAP);
    vec3 colour = mix(paletteStop(0) * 0.1, paletteStop(4) * 0.08, smoothstep(-0.5, 0.5, p.y));
    float density = 0.09 * (1.0 + 0.6 * kick());
    for (int i = 2; i >= 0; --i) {
        float depth = (float(i) + 1.0 - f) * BALLET_GAP;
        float id = mod(first + float(i), BALLET_CYCLE);
        vec2 q = p * depth * 0.9;
        vec4 magnets[3];
        for (int k = 0; k < 3; ++k) {
            magnets[k] = balletMagnet(k, id, t);
        }
        vec4 field = balletField(q, magnets);
        float fade = smoothstep(0.25, 0.9, depth) * exp(-depth * 0.3 * (0.5 + fogAmount()));
        vec3 tint = palette(id * 0.29 + float(i) * 0.2);
        // The field's glow: strongest round the magnets, filling the space between them.
        colour += tint * 0.16 * smoothstep(0.5, 4.0, field.z) * fade * (0.7 + 0.6 * audioSwell());
        // Field lines: contours of the stream function, with a soft glow either side; where
        // they crowd round the poles they fade to their mean.
        float lines = field.x * density * 6.0;
        float w = fwidth(lines);
        float offset = abs(fract(lines) - 0.5);
        float line = 1.0 - smoothstep(0.0, w * 1.5 + 0.04, offset);
        float halo = glowFalloff(offset, w * 2.0 + 0.06);
        float crowd = smoothstep(0.25, 0.6, w);
        line = mix(line, 0.12, crowd);
        halo = mix(halo, 0.15, crowd);
        // Sparks: dashes that run along each line with the potential.
        float along = field.y * density * 3.0 - fract(flow * 0.25) * 4.0;
        float spark = smoothstep(0.3 * sizeScale(), 0.0, abs(fract(along) - 0.5) * 2.0) * (1.0 - crowd);
        float glitter = step(0.9 - 0.2 * audioTreble(), hash12(floor(vec2(lines, along) * 3.0)));
        vec3 lineColour = palette(id * 0.29 + float(i) * 0.2 + fract(lines / 8.0));
        colour += lineColour * fade * (line * (0.5 + 0.4 * kick()) + halo * 0.25 + line * spark * 2.0 * (0.7 + 0.6 * glitter));
        // The dancers themselves, in front of their lines. Only the bar that shows at this pixel
        // is shaded: the one covering it most, the last drawn where two cover it alike.
        vec4 shown = magnets[0];
        float most = -1.0;
        for (int k = 0; k < 3; ++k) {
            vec2 local;
            float cover = balletBarCover(q, magnets[k], depth, local);
            if (cover >= most) {
                most = cover;
                shown = magnets[k];
            }
        }
        vec4 bar = balletBar(q, shown, depth);
        colour = mix(colour, bar.rgb * fade * (1.0 + 0.5 * kick()), bar.a * smoothstep(0.25, 0.9, depth));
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

// A star's place: it wobbles along its own loop, a mix of the turns of t and 2t given as `turns`
// (their sines and cosines, found once per pixel: every pixel places eighteen stars), within a
// quarter of its rest in x and in y; the rest lies within 0.3 of the cell's middle.
vec2 plexusStar(vec2 cell, float layer, vec4 turns) {
    vec2 h = hash22(mod(cell, 64.0) + layer * 17.0);
    vec2 k = fract(h * 7.0) * 2.0 - 1.0;
    vec2 wobble = 0.175 * vec2(dot(k, turns.xy), dot(vec2(k.y, -k.x), turns.zw));
    return cell + 0.5 + (h - 0.5) * 0.6 + wobble;
}

// The line joining two stars a and b as it reaches the pixel at q: lines fade out as the stars
// drift apart, and none joins stars `reach` or further apart. Squared distances (no roots): a
// pixel weighs up to twenty of these.
float plexusLink(vec2 q, vec2 a, vec2 b, float reach2, float width2) {
    vec2 ba = b - a;
    float len2 = dot(ba, ba);
    vec2 pa = q - a;
    vec2 off = pa - ba * clamp(dot(pa, ba) / max(len2, 1e-6), 0.0, 1.0);
    return square(max(1.0 - dot(off, off) / width2, 0.0)) * smoothstep(reach2, 0.25 * reach2, len2);
}

// A star keeps within PLEXUS_SPILL of its own cell, and a line is at most PLEXUS_SPILL + its
// width wide: the lines between two neighbouring cells touch the middle cell only this near its
// side. A line between two cells that meet at a corner of the middle cell (one beside it, one
// above or below it) runs through that corner's half of the cell: where inCell.x + inCell.y (each
// measured from that corner) stays under 1 + 2 PLEXUS_SPILL.
const float PLEXUS_SPILL = 0.06;

vec4 plexusConstellationsFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = wrapPhase(phase() * 0.2, TAU);
    vec4 turns = vec4(sin(t), cos(t), sin(2.0 * t), cos(2.0 * t));
    float distance = mod(travel() * 0.7, PLEXUS_GAP * PLEXUS_CYCLE);
    float first = floor(distance / PLEXUS_GAP);
    float f = fract(distance / PLEXUS_GAP);
    vec3 colour = mix(paletteStop(0) * 0.03, paletteStop(1) * 0.04, p.y + 0.5);
    // A nebula behind the web: drifting clouds of the palette's colours, lit up on the kick.
    vec2 drift = vec2(wrapPhase(phase() * 0.02, 64.0), wrapPhase(phase() * 0.013, 64.0));
    // The clouds' noise repeats where the drift wraps.
    float gas = noise2Loop(p * 1.6 + drift, vec2(64.0)) * noise2Loop(p * 3.3 - drift + 5.0, vec2(64.0));
    colour += mix(paletteStop(1), paletteStop(3), noise2Loop(p * 0.9 - drift, vec2(64.0))) * smoothstep(0.0, 0.5, gas) * 0.3 * (0.7 + 0.6 * kick() + 0.3 * audioSwell());
    float reach = 1.25 + 0.35 * audioSwell();
    float reach2 = reach * reach;
    float glowWidth = 0.05 * sizeScale();
    for (int i = 1; i >= 0; --i) {
        float depth = (float(i) + 1.0 - f) * PLEXUS_GAP;
        float layer = mod(first + float(i), PLEXUS_CYCLE);
        vec2 q = p * depth * 5.0 + vec2(layer * 3.7, layer * 1.3);
        vec2 cell = floor(q);
        vec2 stars[9];
        float nearest = 1e9;
        for (int j = 0; j < 9; ++j) {
            stars[j] = plexusStar(cell + vec2(float(j % 3 - 1), float(j / 3 - 1)), layer, turns);
            vec2 d = q - stars[j];
            nearest = min(nearest, dot(d, d));
        }
        float width = 0.03 * depth + 0.01;
        float width2 = width * width;
        // Lines from the centre star to all neighbours...
        float web = plexusLink(q, stars[4], stars[0], reach2, width2) + plexusLink(q, stars[4], stars[1], reach2, width2) +
                    plexusLink(q, stars[4], stars[2], reach2, width2) + plexusLink(q, stars[4], stars[3], reach2, width2) +
                    plexusLink(q, stars[4], stars[5], reach2, width2) + plexusLink(q, stars[4], stars[6], reach2, width2) +
                    plexusLink(q, stars[4], stars[7], reach2, width2) + plexusLink(q, stars[4], stars[8], reach2, width2);
        // ...and between the neighbours, each pair only where it can reach this cell.
        vec2 inCell = q - cell;
        float side = width + PLEXUS_SPILL;
        if (inCell.y < side) {
            web += plexusLink(q, stars[0], stars[1], reach2, width2) + plexusLink(q, stars[1], stars[2], reach2, width2);
        }
        if (inCell.y > 1.0 - side) {
            web += plexusLink(q, stars[6], stars[7], reach2, width2) + plexusLink(q, stars[7], stars[8], reach2, width2);
        }
        if (inCell.x < side) {
            web += plexusLink(q, stars[0], stars[3], reach2, width2) + plexusLink(q, stars[3], stars[6], reach2, width2);
        }
        if (inCell.x > 1.0 - side) {
            web += plexusLink(q, stars[2], stars[5], reach2, width2) + plexusLink(q, stars[5], stars[8], reach2, width2);
        }
        float corner = 1.0 + 2.0 * PLEXUS_SPILL + 1.5 * width;
        if (inCell.x + inCell.y < corner) {
            web += plexusLink(q, stars[1], stars[3], reach2, width2);
        }
        if (1.0 - inCell.x + inCell.y < corner) {
            web += plexusLink(q, stars[1], stars[5], reach2, width2);
        }
        if (inCell.x + 1.0 - inCell.y < corner) {
            web += plexusLink(q, stars[3], stars[7], reach2, width2);
        }
        if (2.0 - inCell.x - inCell.y < corner) {
            web += plexusLink(q, stars[5], stars[7], reach2, width2);
        }
        // A star's glow ends before the nearest star outside the nine could be nearer.
        float d = sqrt(nearest);
        float star = glowFalloff(d, glowWidth) * smoothstep(1.0 - PLEXUS_SPILL, 0.4, d);
        float fade = smoothstep(0.2, 0.9, depth) * exp(-depth * 0.3 * (0.5 + fogAmount()));
        vec3 tint = palette(layer * 0.23 + 0.3);
        colour += tint * min(web, 1.0) * fade * (0.5 + 1.0 * kick());
        colour += incandescent(tint, 0.6) * star * fade * (0.7 + 0.8 * audioTreble());
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Ring Shepherds (88)
//
// Skimming a planet's rings: the camera flies low over a plane of icy ringlets, clumped and
// sparkling near by, streaming to the horizon; dark gaps cross it, each kept open by a small
// shepherd moon that rides ahead of the camera, its pull raising waves along the gap's edges.
// The banded planet hangs whole beside the rings, lit by a far sun whose light turns round it as
// the camera orbits, and it throws its shadow across the rings. Size scales the ringlets. The
// kick lights the ice, the swell raises the waves, the treble sparkles.

const float RING_PLANET = 12.0;                  // the planet's radius
const float RING_INNER = 17.0;                   // the rings span RING_INNER…RING_OUTER
const float RING_OUTER = 82.0;
const float RING_CLUMPS = 512.0;                 // clump cells around the ring (a whole number)
const vec2 RING_GAPS = vec2(40.0, 66.0);         // the gaps the two moons keep clear
const vec2 RING_MOON_SIZE = vec2(1.3, 1.0);

// The angle (around the planet) of each shepherd moon: a little ahead of the camera, drifting
// across the view and back, so a moon is always in sight.
vec2 ringMoonAngles(float orbit) {
    float t = wrapPhase(phase() * 0.06, TAU);
    return orbit + vec2(0.42 + 0.16 * sin(t), 0.3 + 0.12 * sin(t * 2.0 + 1.0));
}

vec4 ringShepherdsFragment(vec2 fragCoord) {
    // The planet and its rings stay in the picture: the look's zoom is held to a narrow range
    // and its roll eased to a slight tilt, so the rings never stand up as a wall.
    vec2 p = gentleRoll(sceneCoord(fragCoord)) * zoomLevel() / clamp(zoomLevel(), 0.75, 1.05);
    float t = phase();
    float wave = wrapPhase(t * 0.05, TAU);
    // The camera orbits with the travel (an angle, wrapped), drifting in and out and up and down;
    // the beat lifts it over the rings and back down to skim them, so a drop sees new views.
    float orbit = mod(travel() * 0.03, TAU);
    float climb = wrapPhase(t * 0.05 + beatClock() * 0.1, TAU);
    float radius = 54.0 + 5.0 * sin(wave);
    float height = 3.4 + 2.4 * sin(climb + 0.5);
    vec3 ro = vec3(radius * cos(orbit), height, radius * sin(orbit));
    vec3 forward = vec3(-sin(orbit), 0.0, cos(orbit));
    vec3 inward = -vec3(cos(orbit), 0.0, sin(orbit));
    // Look along the orbit, turned towards the planet so that it stands whole on one side.
    vec3 target = ro + forward * 3.6 + inward * (13.0 + 3.5 * sin(climb * 2.0)) - vec3(0.0, 0.2 + 0.3 * height / 3.4 + 0.4 * sin(wave * 3.0), 0.0);
    vec3 rd = lookAtRay(p, ro, target, 1.3);
    // The far sun shines from ahead of the camera and a little behind the planet, so the globe is
    // seen half lit, its terminator across it and its night side turned towards the rings.
    vec3 sunDir = normalize(forward * 0.85 - inward * 0.15 + vec3(0.0, 0.3, 0.0));

    // Stars.
    vec3 colour = mix(paletteStop(0) * 0.05, paletteStop(4) * 0.06, rd.y * 0.5 + 0.5);
    vec2 sky = vec2(atan(rd.z, rd.x) * 80.0, rd.y * 80.0);
    colour += vec3(0.75) * step(0.993, hash12(floor(sky))) * smoothstep(0.45, 0.0, length(fract(sky) - 0.5));

    // The planet.
    float b = dot(ro, rd);
    float disc = b * b - dot(ro, ro) + RING_PLANET * RING_PLANET;
    float planetT = disc > 0.0 ? -b - sqrt(disc) : 1e9;
    float closest = length(ro - rd * b);
    // Its atmosphere: a thin glow just outside the limb.
    colour += palette(0.55) * 0.5 * exp(-max(closest - RING_PLANET, 0.0) * 1.2) * step(0.0, -b);
    if (planetT < 1e8) {
        vec3 n = (ro + rd * planetT) / RING_PLANET;
        float spin = wrapPhase(t * 0.03, TAU);
        float longitude = atan(n.z, n.x) + spin;
        float bands = sin(n.y * 16.0 + 1.4 * noise2Loop(vec2(n.y * 8.0, longitude * 6.0 / TAU * 4.0), vec2(64.0, 24.0)));
        vec3 surface = palette(0.25 + bands * 0.12 + n.y * 0.35) * (0.55 + 0.25 * bands);
        float light = max(dot(n, sunDir), 0.0);
        // The rings' shadow falls on the planet in a band near its equator.
        vec3 toSun = (ro + rd * planetT);
        float ringHit = -toSun.y / (abs(sunDir.y) > 1e-3 ? sunDir.y : 1e-3);
        float ringR = length((toSun + sunDir * ringHit).xz);
        float ringShadow = ringHit > 0.0 && ringR > RING_INNER && ringR < RING_OUTER ? 0.45 : 1.0;
        // The night side is never a hollow: the sunlit rings below light it softly from the
        // south, so its bands still show.
        float ringShine = 0.12 * smoothstep(0.3, -0.6, n.y) + 0.08;
        colour = surface * (ringShine + 1.3 * light * ringShadow) + palette(0.55) * 0.25 * pow(1.0 - clamp(dot(n, -rd), 0.0, 1.0), 3.0);
        // On the kick an aurora flares round its poles and its limb brightens.
        float polar = smoothstep(0.4, 0.85, abs(n.y));
        colour += palette(0.7 + 0.2 * n.y) * (0.6 * polar + 0.35 * pow(1.0 - clamp(dot(n, -rd), 0.0, 1.0), 2.0)) * kick();
    }

    // The shepherd moons: small cratered spheres in their gaps.
    vec2 moonAngles = ringMoonAngles(orbit);
    float moonT = 1e9;
    vec3 moonColour = vec3(0.0);
    for (int m = 0; m < 2; ++m) {
        float gapR = RING_GAPS[m];
        float size = RING_MOON_SIZE[m];
        vec3 centre = vec3(gapR * cos(moonAngles[m]), 0.0, gapR * sin(moonAngles[m]));
        vec3 oc = ro - centre;
        float mb = dot(oc, rd);
        float md = mb * mb - dot(oc, oc) + size * size;
        if (md > 0.0 && -mb - sqrt(md) < moonT && -mb - sqrt(md) > 0.0) {
            moonT = -mb - sqrt(md);
            vec3 n = (oc + rd * moonT) / size;
            float craters = noise3(n * 4.0 + float(m) * 7.0) * 0.6 + noise3(n * 11.0) * 0.4;
            vec3 rock = mix(vec3(0.35), palette(0.3 + float(m) * 0.4), 0.3) * (0.6 + 0.6 * craters);
            moonColour = rock * (0.08 + 1.2 * max(dot(n, sunDir), 0.0));
        }
    }
    if (moonT < planetT) {
        colour = moonColour;
    }

    // The ring plane.
    float ringT = abs(rd.y) > 1e-4 ? -ro.y / rd.y : -1.0;
    if (ringT > 0.0 && ringT < min(planetT, moonT)) {
        vec3 pos = ro + rd * ringT;
        float r = length(pos.xz);
        float angle = atan(pos.z, pos.x);
        float scale = 0.6 * sizeScale();
        // Ringlets: bands of varying density across the radius, faded to their mean where they
        // are finer than a pixel.
        float ringlets = noise2Loop(vec2(r / scale * 3.0, 0.5), vec2(4096.0, 8.0)) * 0.7 +
                         noise2Loop(vec2(r / scale * 11.0, 2.5), vec2(4096.0, 8.0)) * 0.3;
        ringlets = mix(ringlets, 0.5, smoothstep(0.3, 1.0, fwidth(r / scale * 11.0)));
        float density = smoothstep(0.2, 0.7, ringlets) * smoothstep(RING_INNER, RING_INNER + 3.0, r) * smoothstep(RING_OUTER, RING_OUTER - 8.0, r);
        // Clumps along the ring: seen passing as the camera flies.
        float around = angle / TAU * RING_CLUMPS;
        float clumps = noise2Loop(vec2(around, r * 0.8), vec2(RING_CLUMPS, 4096.0));
        float clumpFade = smoothstep(0.8, 0.2, fwidth(around));
        density *= mix(1.0, 0.45 + 0.9 * clumps, clumpFade);
        // Gaps kept open by the moons, their edges waving behind each moon.
        for (int g = 0; g < 2; ++g) {
            float gapR = RING_GAPS[g];
            float behind = mod(moonAngles[g] - angle + PI, TAU) - PI;
            float ripple = sin(behind * 90.0) * exp(-abs(behind) * 3.0) * step(0.0, behind);
            float edge = abs(r - gapR) - 1.8 - (0.5 + 1.2 * audioSwell()) * ripple;
            density *= smoothstep(0.0, 0.6, edge);
        }
        // The planet's shadow on the rings.
        float sb = dot(pos, sunDir);
        float inShadow = sb < 0.0 && length(pos - sunDir * sb) < RING_PLANET ? 0.15 : 1.0;
        vec3 ice = palette(0.55 + r * 0.008 + ringlets * 0.3) * (0.85 + 0.6 * kick()) * inShadow;
        ice *= 0.7 + 0.3 * clumps;
        // A pale palette or a bright look keeps its colour on the kick rather than going white.
        ice /= 1.0 + 0.5 * max(max(ice.r, ice.g), ice.b);
        // Near by, the ring breaks into single bits of ice that catch the sun.
        vec2 grain = vec2(around * 8.0, r * 4.0);
        float bit = step(0.965 - 0.03 * audioTreble(), hash12(mod(floor(grain), vec2(RING_CLUMPS * 8.0, 4096.0)))) *
                    smoothstep(0.45, 0.1, length(fract(grain) - 0.5)) * smoothstep(1.0, 0.3, fwidth(grain.y));
        ice += vec3(1.0) * bit * inShadow * (0.5 + audioTreble());
        // Dense ringlets are opaque, so where the rings pass before the planet they hide it in
        // bands and show it only through their gaps, never as a veil over a glass ball.
        float alpha = clamp(smoothstep(0.15, 0.55, density) + bit, 0.0, 1.0);
        vec3 hazeColour = palette(0.55) * 0.25;
        colour = mix(colour, applyFog(ice, ringT * 0.04, hazeColour), alpha);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Event Horizon (91)
//
// A black hole with its accretion disc: the disc's hot gas spirals in, its far side bent up
// over the hole by gravity, a bright photon ring around the shadow, stars behind it lensed.
// The camera circles the hole, rising over the disc and sinking towards its plane. Size scales
// the disc. The kick flares the inner disc, the swell thickens the glow, the beat clock speeds
// the gas, the treble sparkles in the flow.

vec4 eventHorizonFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float around = mod(travel() * 0.05, TAU);
    float discIn = 2.6;
    float discOut = discIn + 3.9 * sizeScale();
    // The camera leans one way and the other as it goes, hurried by the beat clock, so the disc
    // tilts across the picture.
    float drift = wrapPhase(t * 0.13 + beatClock() * 0.06, TAU);
    float away = 7.5 + discOut;
    p = rot2(0.3 * sin(drift * 2.0 + 1.0)) * p;
    // As it circles, the camera slowly rises over the disc and sinks towards its plane.
    float rise = 0.2 + 0.13 * sin(wrapPhase(t * 0.2, TAU));
    vec3 ro = vec3(away * sin(around), away * rise, -away * cos(around));
    vec3 rd = lookAtRay(p, ro, vec3(0.0), 1.3);
    float swirl = wrapPhase(t * 0.3 + beatClock() * 0.8, TAU);

    // The bent ray is traced first, keeping where it crosses the disc (at most three times);
    // the gas is shaded at those crossings afterwards, nearest first.
    vec3 pos = ro;
    vec3 dir = rd;
    bool captured = false;
    float closest = 1e9;
    float skimming = 0.0;  // the length of the path close to the hole
    int crossings = 0;
    vec3 crossing0 = vec3(0.0);
    vec3 crossing1 = vec3(0.0);
    vec3 crossing2 = vec3(0.0);
    vec3 crossingFade = vec3(0.0);
    const int TRACE_STEPS = 30;
    for (int i = 0; i < TRACE_STEPS; ++i) {
        float r = length(pos);
        closest = min(closest, r);
        if (r < 1.0) {
            captured = true;
            break;
        }
        // Steps grow with the distance from the hole, faster than in proportion far out where the
        // ray hardly bends, so the trace keeps its steps for the loops round the hole; the ray
        // bends towards the hole, more strongly close to it.
        float stepSize = max(r * (0.2 + 0.018 * r), 0.1);
        skimming += stepSize * smoothstep(1.8, 1.2, r);
        dir = normalize(dir - pos / (r * r * r) * stepSize * 1.5);
        vec3 next = pos + dir * stepSize;
        vec3 crossing = mix(pos, next, pos.y / (pos.y - next.y));
        float cr = length(crossing.xz);
        if (pos.y * next.y < 0.0 && cr > discIn && cr < discOut) {
            // A crossing found in the trace's last steps fades, so a lensed arc that outlasts the
            // trace thins away rather than ending in a cut.
            float fade = smoothstep(float(TRACE_STEPS), float(TRACE_STEPS) - 7.0, float(i));
            crossingFade.x = crossings == 0 ? fade : crossingFade.x;
            crossingFade.y = crossings == 1 ? fade : crossingFade.y;
            crossingFade.z = crossings == 2 ? fade : crossingFade.z;
            crossing0 = crossings == 0 ? crossing : crossing0;
            crossing1 = crossings == 1 ? crossing : crossing1;
            crossing2 = crossings == 2 ? crossing : crossing2;
            ++crossings;
        }
        pos = next;
        if (r > discOut + 1.0 && dot(pos, dir) > 0.0) {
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
        // The gas's grain runs round the disc a whole number of cells (19), so it closes on
        // itself where the angle wraps, and where the swirl wraps, with no seam or jump.
        float wind = spiral * (19.0 / (3.0 * TAU));
        float gas = 0.5 + 0.5 * noise2Loop(vec2(wind, cr * 2.0), vec2(19.0, 4096.0)) + 0.3 * sin(spiral * 2.0);
        float heat = smoothstep(discOut, discIn, cr);
        // Gas coming towards the camera is brighter.
        float doppler = 1.0 + 0.6 * dot(normalize(vec3(-crossing.z, 0.0, crossing.x)), -rd);
        vec3 glow = incandescent(palette(heat * 0.8 + 0.1), heat * (0.5 + 0.5 * kick()));
        float edge = smoothstep(discIn, discIn + 0.4, cr) * smoothstep(discOut, discOut - 1.5, cr);
        float density = edge * gas * (0.4 + 0.5 * heat) * crossingFade[k];
        colour += transmit * glow * density * doppler * (0.7 + 0.8 * audioSwell() + 0.6 * kick());
        vec2 grain = vec2(wind * 4.0, cr * 8.0);
        float sparkle = step(0.97 - 0.04 * audioTreble(), hash12(mod(floor(grain), vec2(76.0, 4096.0)))) *
                        smoothstep(0.35, 0.0, length(fract(grain) - 0.5));
        colour += transmit * vec3(1.0) * sparkle * edge * crossingFade[k] * 0.4 * audioTreble();
        transmit *= 1.0 - clamp(density * 0.85, 0.0, 1.0);
    }
    if (!captured) {
        // Lensed stars behind.
        vec2 sky = vec2(atan(dir.z, dir.x), dir.y) * 40.0;
        float star = step(0.993, hash12(floor(sky))) * smoothstep(0.4, 0.0, length(fract(sky) - 0.5));
        colour += transmit * (vec3(0.8) * star + paletteStop(0) * 0.03);
    }
    // The photon ring: light that skimmed the shadow's edge.
    // A ray that wound round the hole a while before falling in glows too, inside the ring's edge.
    float ring = captured ? smoothstep(1.0, 3.0, skimming) : exp(-(closest - 1.0) * 5.0);
    colour += incandescent(palette(0.2), 0.6) * ring * 0.8 * (0.6 + 0.8 * kick());
    return finish(colour, fragCoord);
}
