// Structure: built and grown structures flown through. Each scene is `vec4 <stem>Fragment(vec2)`,
// built on the helper kit of the prelude. Every scene travels: it moves with travel().

// ---------------------------------------------------------------------------------------------
// Chrome Reef (32)
//
// A reef of liquid chrome on the sea floor: porous coral shapes (a gyroid grown up from the
// sand) mirror the blue-green water, rippling caustics play over them and motes drift by while
// the camera glides over the reef. Size scales the coral. The kick flashes the caustics, the
// swell raises the coral, the treble lights the motes.

// The coral's scale, and the distance after which the whole reef repeats along the glide: a
// whole number of gyroid cells, and of mounds.
float reefScale() { return 0.13 * sizeScale(); }
float reefPeriod() { return TAU * reefScale() * 128.0; }

// Sines of angles given in turns, from the cheap sine: the coral's walls and normals move by far
// less than a pixel.
vec3 reefSines(vec3 turns) { return vec3(sineTurns(turns.x), sineTurns(turns.y), sineTurns(turns.z)); }

float reefField(vec3 p) {
    float scale = reefScale();
    // It grows in mounds of varying height, taller with the swell.
    vec3 moundSines = reefSines(vec3(p.x * (1.1 / TAU) + 0.5 / TAU, p.z * (8.0 / reefPeriod()), 0.0));
    float mound = 0.5 + 0.5 * moundSines.x * moundSines.y;
    float height = 0.15 + 0.65 * mound + 0.25 * audioSwell();
    float coral = p.y - height;
    // Thin walls of a gyroid: a porous, branching coral. The gyroid's sum never exceeds 1.5, so
    // its term stays below 0.48 × scale: higher above the mound the top alone bounds the coral.
    if (coral < 0.48 * scale) {
        vec3 turns = p / (scale * TAU);
        float gyroid = abs(dot(reefSines(turns), reefSines(turns.yzx + 0.25))) * scale * 0.4 - 0.12 * scale;
        coral = max(gyroid, coral);
    }
    return min(coral, p.y + 0.02);
}

// The field taken in longer strides for the march: the gyroid's true slope is well below the
// bound reefField allows for, so half as long again still stops on the thin walls.
float reefMarch(vec3 p) { return reefField(p) * 1.5; }

vec3 reefWater(vec3 dir) {
    float up = dir.y * 0.5 + 0.5;
    vec3 deep = paletteStop(0) * 0.12 + paletteStop(3) * 0.05;
    vec3 shallow = mix(paletteStop(3), paletteStop(1), 0.5) * 0.5;
    vec3 colour = mix(deep, shallow, smoothstep(0.2, 1.0, up));
    // The bright surface far above, with shafts of light.
    float shafts = 0.5 + 0.5 * sineTurns((dir.x * 5.0 + dir.z * 3.0) / TAU);
    float overhead = max(dir.y, 0.0);
    colour += mix(paletteStop(2), vec3(1.0), 0.6) * overhead * overhead * overhead * (0.5 + 0.5 * shafts);
    return colour;
}

vec4 chromeReefFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float distance = mod(travel() * 0.8, reefPeriod());
    vec3 ro = vec3(0.3 * sineTurns(wrapPhase(t * 0.13, TAU) / TAU), 1.0, distance);
    vec3 rd = lookAtRay(p, ro, ro + vec3(0.0, -0.35, 1.0), 1.2);
    vec3 water = reefWater(rd);
    // Nothing grows above the tallest mound: a ray starts where it comes down to that height,
    // and a ray that climbs away from it stops there.
    float top = 0.82 + 0.25 * max(audioSwell(), 0.0);
    float dist = 0.05;
    float far = 12.0;
    int steps = 30;
    if (rd.y < 0.0) {
        dist = max(dist, (ro.y - top) / -rd.y);
        steps = dist < far ? steps : 0;
    } else if (ro.y < top) {
        far = min(far, (top - ro.y) / max(rd.y, 1e-4));
    } else {
        steps = 0;
    }
    bool hit = false;
    for (int i = 0; i < steps; ++i) {
        float d = reefMarch(ro + rd * dist);
        if (d < 0.003 * dist) {
            hit = true;
            break;
        }
        dist += d;
        if (dist > far) {
            break;
        }
    }
    vec3 colour = water * 0.5 * (1.0 + 0.4 * kick());
    if (hit) {
        vec3 pos = ro + rd * dist;
        float d = reefField(pos);
        const float e = 0.01;
        vec3 n = normalize(vec3(reefField(pos + vec3(e, 0.0, 0.0)), reefField(pos + vec3(0.0, e, 0.0)),
                                reefField(pos + vec3(0.0, 0.0, e))) - d);
        vec3 reflected = reflect(rd, n);
        float rim = 1.0 - max(dot(-rd, n), 0.0);
        float fresnel = 0.5 + 0.5 * rim * rim * rim;
        vec3 chrome = reefWater(reflected) * fresnel * (0.6 + 0.9 * palette(0.2 + pos.y * 1.2 + n.y * 0.3));
        // Caustics: moving light cells on everything that faces up.
        // Only what faces up catches them: the cells are looked up only there.
        float caustic = 0.0;
        if (n.y > 0.02) {
            vec2 c = pos.xz * 4.0 + vec2(sineTurns(wrapPhase(t * 0.5, TAU) / TAU), sineTurns(wrapPhase(t * 0.4, TAU) / TAU + 0.25));
            vec3 cells = cellular2(c, vec2(256.0));
            caustic = smoothstep(0.2, 0.0, cells.y) * n.y * 0.6;
        }
        vec3 lightColour = mix(paletteStop(3), vec3(1.0), 0.5);
        chrome += lightColour * caustic * (0.1 + 0.6 * kick());
        // The kick sends a pulse of coloured light down through the water: the chrome mirrors
        // it most where it faces up and turns away from the eye.
        chrome += palette(0.6 + 0.2 * n.y) * kick() * (0.12 + 0.3 * max(n.y, 0.0)) * fresnel;
        float sand = step(pos.y, 0.0);
        chrome = mix(chrome, mix(paletteStop(1), paletteStop(3), 0.5) * 0.1 + lightColour * caustic * (0.12 + 0.5 * kick()), sand);
        colour = applyFog(chrome, dist * 1.2, water * 0.5 * (1.0 + 0.4 * kick()));
    }
    // Drifting motes in the water.
    vec2 m = p * 9.0 + vec2(wrapPhase(t * 0.2, 64.0), mod(travel() * 0.5, 64.0));
    vec2 mc = floor(m);
    float mh = hash12(mod(mc, 64.0));
    float mote = smoothstep(0.12, 0.0, length(fract(m) - 0.3 - 0.4 * hash22(mod(mc, 64.0)))) * step(0.8, mh);
    colour += vec3(0.6, 0.8, 0.9) * mote * (0.2 + 0.8 * audioTreble());
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Piston Hall (72)
//
// An engine hall of giant pistons in two rows, pumping in a firing order that runs down the
// hall while the camera travels along it; light bars in the floor, lamps overhead. Size scales
// the pistons. The kick slams the pistons down, the beat clock drives the firing order, the
// swell brightens the floor bars, the treble the lamps.

const float PISTON_PITCH = 1.4;
const float PISTON_CYCLE = 64.0;

float pistonStroke(float cell, float side) {
    float order = wrapPhase(phase() * 1.2 + beatClock() * 2.0, TAU);
    float wave = sin(order * 2.0 - cell * 1.7 - side * 1.57);
    return 0.55 + 0.4 * wave - 0.3 * kick() * (0.5 + 0.5 * wave);
}

// The pistons alone, without floor and ceiling.
float pistonBodies(vec3 p) {
    float size = sizeScale();
    float radius = 0.36 * size;
    float side = sign(p.x);
    vec3 q = vec3(abs(p.x) - 1.5 - 0.3 * size, p.y, p.z);
    float cell = floor(q.z / PISTON_PITCH);
    q.z -= (cell + 0.5) * PISTON_PITCH;
    float top = pistonStroke(mod(cell, PISTON_CYCLE), side) * size;
    // Head: a squat cylinder; rod: a thin one up to the ceiling; cylinder block below.
    float head = sdCappedCylinder(q - vec3(0.0, top - 0.25 * size, 0.0), radius, 0.25 * size);
    float rod = sdCappedCylinder(q - vec3(0.0, top + 1.5, 0.0), radius * 0.3, 1.5);
    float block = sdBox(q - vec3(0.0, -0.55, 0.0), vec3(radius + 0.12, 0.45, radius + 0.12));
    return min(min(head, rod), block);
}

const float PISTON_FLOOR = -0.95;
const float PISTON_CEILING = 2.6;

float pistonField(vec3 p) { return min(pistonBodies(p), min(p.y - PISTON_FLOOR, PISTON_CEILING - p.y)); }

vec4 pistonHallFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float period = PISTON_PITCH * PISTON_CYCLE;
    float distance = mod(travel() * 1.1, period);
    // The camera drifts from one row towards the other and rises and sinks in the aisle, the
    // beat clock hurrying it, so the hall is seen from ever-changing places.
    float sway = sin(wrapPhase(t * 0.11 + beatClock() * 0.06, TAU));
    float bob = sin(wrapPhase(t * 0.07 + beatClock() * 0.04 + 1.0, TAU));
    vec3 ro = vec3(0.5 * sway, 0.45 + 0.45 * bob, distance);
    vec3 rd = lookAtRay(p, ro, ro + vec3(0.12 * sin(wrapPhase(t * 0.15, TAU)) - 0.3 * sway, -0.05 - 0.2 * bob, 1.0), 1.1);
    // Floor and ceiling are met in closed form; the march looks only for pistons before them,
    // and only where the ray runs through one of the two rows: the pistons stand in a slab on
    // each side of the aisle, so the march starts where the ray enters it and ends where it
    // leaves, and a ray down the aisle takes no step at all.
    float plane = rd.y < 0.0 ? (ro.y - PISTON_FLOOR) / -rd.y : (PISTON_CEILING - ro.y) / max(rd.y, 1e-4);
    float size = sizeScale();
    float across = max(abs(rd.x), 1e-4);
    float toward = ro.x * sign(rd.x);  // how far the camera sits towards the row the ray heads for
    float enter = (1.36 - 0.06 * size - toward) / across;
    float leave = (1.64 + 0.66 * size - toward) / across;
    float far = min(min(30.0, plane), leave);
    float dist = max(0.05, enter);
    bool hit = false;
    if (dist < far) {
        RAYMARCH(pistonBodies, ro, rd, 48, far, dist, hit);
    }
    dist = hit ? dist : max(dist, far);
    if (!hit && dist >= far && plane < 30.0) {
        hit = true;
        dist = plane;
    }
    vec3 haze = mix(paletteStop(0), paletteStop(2), 0.3) * 0.06;
    vec3 colour = haze;
    if (hit) {
        vec3 pos = ro + rd * dist;
        float d = pistonField(pos);
        const float e = 0.005;
        vec3 n = normalize(vec3(pistonField(pos + vec3(e, 0.0, 0.0)), pistonField(pos + vec3(0.0, e, 0.0)),
                                pistonField(pos + vec3(0.0, 0.0, e))) - d);
        float z = pos.z;
        // Lamps hang over the centre line; every piston is lit by them and by the floor bars.
        float lampZ = (floor(z / PISTON_PITCH) + 0.5) * PISTON_PITCH;
        vec3 lamp = vec3(0.0, 2.3, lampZ);
        vec3 toLamp = normalize(lamp - pos);
        float diffuse = max(dot(n, toLamp), 0.0);
        float highlight = pow(max(dot(reflect(rd, n), toLamp), 0.0), 24.0);
        vec3 steel = mix(vec3(0.3), palette(0.2 + pos.y * 0.2), 0.4);
        // The lamps flare with each slam of the kick.
        vec3 lampColour = incandescent(paletteStop(2), 0.4) * (0.8 + 0.6 * audioTreble() + 0.6 * kick());
        // Bright coloured waves of light run down the hall with the beat clock.
        float surge = wrapPhase(t * 0.6 + beatClock() * 1.5, TAU);
        float wave = pow(0.5 + 0.5 * sin(z * (TAU / (PISTON_PITCH * 8.0)) - surge), 4.0);
        lampColour = mix(lampColour * 0.75, incandescent(palette(0.45 + z * (1.0 / (PISTON_PITCH * 64.0))), 0.25) * 2.2, wave);
        colour = steel * (0.12 + diffuse * 1.1) * lampColour + lampColour * highlight * 1.2;
        // Light bars along the floor, brighter with the swell.
        float bar = smoothstep(0.08, 0.0, abs(abs(pos.x) - 0.7)) * step(pos.y, -0.9);
        float pulse = 0.5 + 0.5 * sin(z * (TAU / PISTON_PITCH) - wrapPhase(t * 3.0, TAU));
        colour += palette(0.6 + z * 0.02) * bar * (0.4 + 0.6 * pulse) * (0.6 + 1.2 * audioSwell());
        // Glow of the bars on the piston bodies.
        colour += palette(0.6) * 0.15 * exp(-(pos.y + 0.95) * 2.0) * (0.5 + audioSwell());
        // Hot glint where the head meets its block on the kick.
        colour += incandescent(paletteStop(3), 0.5) * kick() * 0.4 * exp(-abs(pos.y + 0.1) * 8.0) * step(1.2, abs(pos.x));
        colour = applyFog(colour, dist * 0.9, haze);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Space Frame (74)
//
// Flight through an endless space frame: a steel truss of struts and braces meeting at ball
// nodes, with light pulses racing along the members. Size scales the strut spacing. Pulses run
// with the beat clock, the kick lights the nodes, the swell makes the glow of the frame bloom.

const float FRAME_CYCLE = 64.0;

// Distance to the truss and (out) the glow of its lit pulses.
float spaceFrameField(vec3 p) {
    float spacing = 1.2 * sizeScale();
    // The cell's own coordinates, folded into its positive octant: the truss is symmetric in
    // every axis.
    vec3 a = abs(p - spacing * floor(p / spacing + 0.5));
    float r = 0.03 * spacing;
    // The nearest strut and the nearest brace each have the least square distance: one root
    // for each.
    float struts = sqrt(min(min(dot(a.xy, a.xy), dot(a.yz, a.yz)), dot(a.xz, a.xz))) - r;
    // Face braces: diagonals in the xz and yz faces (the nearer of a face's two diagonals is
    // |x - z| / √2 away in the folded cell).
    vec2 braceXZ = vec2(abs(a.x - a.z) * 0.70710678, a.y - 0.5 * spacing);
    vec2 braceYZ = vec2(abs(a.y - a.z) * 0.70710678, a.x - 0.5 * spacing);
    float braces = sqrt(min(dot(braceXZ, braceXZ), dot(braceYZ, braceYZ))) - r * 0.7;
    float nodes = length(a) - r * 2.6;
    return min(min(struts, nodes), braces);
}

// The truss's normal at a point on it, worked out from the member nearest there (one pass over
// the members instead of four samples of the distance).
vec3 spaceFrameNormal(vec3 p) {
    float spacing = 1.2 * sizeScale();
    vec3 q = mod(p + 0.5 * spacing, spacing) - 0.5 * spacing;
    vec3 a = abs(q);
    vec3 side = sign(q);
    float r = 0.03 * spacing;
    // Struts along z, x and y.
    vec3 across = vec3(dot(q.xy, q.xy), dot(q.yz, q.yz), dot(q.xz, q.xz));
    vec3 n = across.x <= min(across.y, across.z) ? vec3(q.xy, 0.0) : (across.y <= across.z ? vec3(0.0, q.yz) : vec3(q.x, 0.0, q.z));
    float d = sqrt(min(min(across.x, across.y), across.z)) - r;
    float node = length(q) - r * 2.6;
    if (node < d) {
        d = node;
        n = q;
    }
    // Braces on the diagonals of the xz faces, then of the yz faces: the offset from the nearer
    // diagonal within the face and from the face's plane.
    vec2 dx = vec2(q.x - q.z, q.x + q.z) * 0.70710678;
    bool firstX = abs(dx.x) < abs(dx.y);
    float ex = firstX ? abs(dx.x) : abs(dx.y);
    vec3 gx = firstX ? sign(dx.x) * vec3(1.0, 0.0, -1.0) : sign(dx.y) * vec3(1.0, 0.0, 1.0);
    vec2 braceXZ = vec2(ex, a.y - 0.5 * spacing);
    float brace = length(braceXZ) - r * 0.7;
    if (brace < d) {
        d = brace;
        n = braceXZ.x * 0.70710678 * gx + braceXZ.y * vec3(0.0, side.y, 0.0);
    }
    vec2 dy = vec2(q.y - q.z, q.y + q.z) * 0.70710678;
    bool firstY = abs(dy.x) < abs(dy.y);
    float ey = firstY ? abs(dy.x) : abs(dy.y);
    vec3 gy = firstY ? sign(dy.x) * vec3(0.0, 1.0, -1.0) : sign(dy.y) * vec3(0.0, 1.0, 1.0);
    vec2 braceYZ = vec2(ey, a.x - 0.5 * spacing);
    if (length(braceYZ) - r * 0.7 < d) {
        n = braceYZ.x * 0.70710678 * gy + braceYZ.y * vec3(side.x, 0.0, 0.0);
    }
    return normalize(n);
}

vec4 spaceFrameFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float spacing = 1.2 * sizeScale();
    float distance = mod(travel() * 1.2, spacing * FRAME_CYCLE);
    vec3 ro = vec3(0.5 * spacing + 0.25 * spacing * sin(wrapPhase(t * 0.23, TAU)),
                   0.5 * spacing + 0.2 * spacing * cos(wrapPhase(t * 0.17, TAU)), distance);
    float roll = 0.25 * sin(wrapPhase(t * 0.09, TAU));
    vec3 rd = normalize(vec3(rot2(roll) * p, 1.0));
    float dist = 0.02;
    float glow = 0.0;
    bool hit = false;
    // A ray that passes a strut within about a pixel has met it: the strut covers that pixel
    // anyway, and a ray grazing the members would otherwise creep past them in tiny steps.
    float reach = max(1.2 / (uResolution.y * zoomLevel()), 0.0015);
    for (int i = 0; i < 56; ++i) {
        float d = spaceFrameField(ro + rd * dist);
        glow += exp(-d * 40.0 / spacing) * 0.02;
        if (d < reach * dist) {
            hit = true;
            break;
        }
        dist += d;
        if (dist > 14.0 * spacing) {
            break;
        }
        // A ray that has crept past many members is deep in the truss, where they are thin and
        // crowded: it meets one from a little further off the longer it has searched.
        reach *= 1.015;
    }
    vec3 space = paletteStop(0) * 0.03;
    vec3 colour = space;
    vec3 pos = ro + rd * dist;
    if (hit) {
        vec3 n = spaceFrameNormal(pos);
        vec3 light = normalize(vec3(0.4, 0.7, -0.5));
        float diffuse = max(dot(n, light), 0.0);
        // Powers by repeated squaring: the highlight's 32nd, the pulse's 12th.
        float highlight = max(dot(reflect(rd, n), light), 0.0);
        highlight *= highlight;
        highlight *= highlight;
        highlight *= highlight;
        highlight *= highlight;
        highlight *= highlight;
        vec3 q = mod(pos + 0.5 * spacing, spacing) - 0.5 * spacing;
        float node = smoothstep(0.09 * spacing, 0.05 * spacing, length(q));
        vec3 steel = mix(vec3(0.12), palette(0.1 + pos.z * 0.01 / spacing), 0.4);
        colour = steel * (0.15 + 0.85 * diffuse) + vec3(0.8) * highlight;
        // The kick throws a flash of coloured light through the truss: every member's lit side
        // takes it, the nodes most of all.
        colour += palette(0.3) * kick() * (0.08 + 0.3 * diffuse);
        colour += incandescent(paletteStop(3), 0.3) * node * (0.2 + 1.3 * kick());
        // Pulses race along the members with the beat clock.
        float along = (pos.x + pos.y + pos.z) / spacing;
        float pulse = 0.5 + 0.5 * sin(along * 2.0 - wrapPhase(t * 2.0 + beatClock() * 4.0, TAU));
        pulse *= pulse * pulse;    // 3rd
        pulse *= pulse;            // 6th
        pulse *= pulse;            // 12th
        colour += palette(0.7 + along * 0.05) * pulse * 0.9;
        colour = applyFog(colour, dist * 0.5 / spacing, space);
    }
    colour += palette(0.5 + 0.2 * sin(wrapPhase(t * 0.2, TAU))) * glow * (0.15 + 0.6 * audioSwell());
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Atom Lattice (92)
//
// Flight along an axis of an ionic crystal: layer after layer of atoms (two kinds, large and
// small, alternating like salt) joined by bonds, each with an electron circling it; the lattice
// turns slowly about the flight. Size scales the lattice spacing. The kick swells the atoms,
// the beat clock speeds the electrons, the treble lights the bonds.

const float ATOM_CYCLE = 64.0;

vec4 atomLatticeFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float spacing = 0.8 * sizeScale();
    float distance = mod(travel() * 0.9, spacing * ATOM_CYCLE);
    float first = floor(distance / spacing);
    float f = fract(distance / spacing);
    vec2 turn = rot2(wrapPhase(t * 0.05, TAU)) * p;
    vec2 drift = vec2(0.25, 0.15) * spacing;
    float spin = wrapPhase(t * 1.5 + beatClock() * 3.0, TAU);
    vec3 background = paletteStop(0) * 0.04;
    vec3 colour = background;
    // Layers back to front; each is a square grid of atoms seen at its depth.
    for (int i = 4; i >= 0; --i) {
        float depth = (float(i) + 1.0 - f) * spacing;
        float layer = mod(first + float(i), ATOM_CYCLE);
        vec2 q = turn * depth / 1.1 + drift;
        vec2 cell = floor(q / spacing + 0.5);
        vec2 local = q - cell * spacing;
        float kind = mod(cell.x + cell.y + layer, 2.0);  // alternating like rock salt
        float radius = spacing * (kind > 0.5 ? 0.2 : 0.12) * (1.0 + 0.25 * kick());
        float r = length(local);
        vec3 atomColour = kind > 0.5 ? palette(0.15) : palette(0.85);
        vec4 layerColour = vec4(0.0);
        // Bonds to the four neighbours in the layer.
        float bond = min(abs(local.x), abs(local.y));
        float bondMask = smoothstep(0.02 * spacing, 0.0, bond - 0.01 * spacing) * step(radius * 0.9, r);
        layerColour += vec4(palette(0.5) * (0.3 + 0.8 * audioTreble() + 0.6 * kick()), 0.6) * bondMask;
        // The atom: a lit sphere.
        if (r < radius) {
            vec3 n = vec3(local / radius, sqrt(max(1.0 - r * r / (radius * radius), 0.0)));
            float diffuse = max(dot(n, normalize(vec3(-0.4, 0.5, 0.75))), 0.0);
            float highlight = pow(max(dot(n, normalize(vec3(-0.3, 0.4, 1.0))), 0.0), 40.0);
            // The kick charges the atoms: they swell and glow from within.
            vec3 lit = atomColour * (0.2 + 0.9 * diffuse) * (1.0 + 0.6 * kick()) + vec3(0.9) * highlight * 0.7;
            layerColour = vec4(lit, 1.0);
        }
        // The electron, circling on a tilted orbit.
        float phaseOffset = hash12(mod(cell, 64.0) + layer) * TAU;
        vec2 electron = vec2(cos(spin + phaseOffset), 0.45 * sin(spin + phaseOffset)) * radius * 2.2;
        float orbit = abs(length(local * vec2(1.0, 2.2)) - radius * 2.2);
        float e = smoothstep(0.04 * spacing, 0.0, length(local - electron));
        layerColour.rgb += (palette(0.6) * 0.25 * smoothstep(0.012 * spacing, 0.0, orbit) + vec3(1.0) * e) * (1.0 - layerColour.a * 0.5);
        layerColour.a = max(layerColour.a, e);
        float near = smoothstep(0.15 * spacing, 0.6 * spacing, depth);
        vec3 fogged = applyFog(layerColour.rgb, depth * 2.0 / spacing * 0.3, background);
        colour = mix(colour, fogged, clamp(layerColour.a, 0.0, 1.0) * near);
        colour += fogged * (1.0 - layerColour.a) * near * 0.5;
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Synth Horizon (98)
//
// The retro horizon: a neon grid races towards the camera under a striped sunset sun, between
// wire-frame mountains whose peaks follow the music. Size scales the grid spacing. The kick
// flares the grid and the sun, the bands raise the mountains, the treble lights the stars.

const float SYNTH_CYCLE = 64.0;

vec4 synthHorizonFragment(vec2 fragCoord) {
    // The look's roll tilts the horizon a little: the sun stays over the grid and neither the
    // sky nor the floor fills half the frame on its own.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    float t = phase();
    float spacing = 0.6 * sizeScale();
    float horizon = -0.02;
    float starPixel = 80.0 / (max(uResolution.y, 1.0) * zoomLevel());
    vec3 colour;
    if (p.y > horizon) {
        // Sky, stars and the sun.
        float h = p.y - horizon;
        colour = mix(mix(paletteStop(4), paletteStop(3), 0.5) * 0.45, paletteStop(0) * 0.05, smoothstep(0.0, 0.5, h));
        // Point stars a pixel or so wide at every resolution.
        float star = starFieldSized(p * 80.0, 1.6 * starPixel, 0.985, wrapPhase(t * 3.0, TAU)) * smoothstep(0.1, 0.3, h);
        colour += vec3(1.2) * star * (0.35 + 0.65 * audioTreble());
        vec2 sunCentre = vec2(0.0, horizon + 0.14);
        float sunRadius = 0.2 * (1.0 + 0.06 * kick());
        float sd = length(p - sunCentre);
        float sy = (p.y - sunCentre.y) / sunRadius;  // -1 bottom … 1 top
        // The lower half is cut by bands that thicken towards the horizon and slide down.
        float stripeCut = sy > 0.0 ? 1.0 : step(0.35 + 0.5 * sy, fract((sy + 1.0) * 5.0 - wrapPhase(t * 0.3, 64.0)));
        vec3 sun = mix(paletteStop(3), paletteStop(2), smoothstep(-1.0, 1.0, sy)) * (1.0 + 0.5 * kick());
        colour = mix(colour, sun, smoothstep(sunRadius, sunRadius - 0.004, sd) * stripeCut);
        colour += paletteStop(3) * 0.25 * exp(-max(sd - sunRadius, 0.0) * 9.0) * (0.6 + 0.8 * kick());
        // Mountains: a jagged ridge whose peaks rise with the bands, outlined in neon.
        float x = p.x;
        float ridge = 0.05 + 0.08 * abs(noise2(vec2(x * 4.0 + 11.0, 0.0)) - 0.5) * 2.0 + 0.04 * noise2(vec2(x * 13.0, 3.0));
        // The bands take hold gradually away from the sun: a band that set in at one x would
        // raise the ridge there in a vertical cliff.
        float band = mix(audioBass(), audioTreble(), smoothstep(0.25, 0.9, abs(x))) * smoothstep(0.12, 0.4, abs(x));
        ridge *= smoothstep(0.1, 0.5, abs(x)) * (1.0 + 1.6 * band);
        float above = h - ridge;
        if (above < 0.0) {
            colour = paletteStop(0) * 0.04 + paletteStop(4) * 0.05 * smoothstep(-0.1, 0.0, above);
        }
        colour += palette(0.9) * smoothstep(0.004, 0.0, abs(above)) * 0.9;
    } else {
        // The grid floor, travelling towards the camera.
        float depth = 0.35 / (horizon - p.y);
        vec2 ground = vec2(p.x * depth, depth + mod(travel() * 1.6, spacing * SYNTH_CYCLE));
        vec2 g = ground / spacing;
        vec2 w = fwidth(g);
        vec2 lines = 1.0 - smoothstep(vec2(0.0), w * 1.5 + 0.02, abs(fract(g - 0.5) - 0.5));
        float grid = max(lines.x, lines.y);
        float fade = exp(-depth * 0.08 * (0.5 + fogAmount()));
        vec3 lineColour = palette(0.85 + 0.1 * sin(g.y * (TAU / SYNTH_CYCLE))) * (0.8 + 1.2 * kick());
        colour = paletteStop(0) * 0.03 + lineColour * grid * fade;
        // The sun's reflection on the floor.
        colour += paletteStop(3) * 0.15 * exp(-abs(p.x) * 6.0) * smoothstep(-0.5, horizon, p.y);
        colour = mix(colour, mix(paletteStop(4), paletteStop(3), 0.5) * 0.35, 1.0 - fade);
    }
    return finish(colour, fragCoord);
}
