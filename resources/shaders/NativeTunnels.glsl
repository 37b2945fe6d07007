// Tunnels: scenes that fly forward through a passage. Each scene is `vec4 <stem>Fragment(vec2)`;
// a scene and its coaster variant share one world function taking a Ride (see the prelude).

// ---------------------------------------------------------------------------------------------
// LED Corridor (101) and LED Corridor Coaster (391)
//
// A long rectangular corridor whose walls, floor and ceiling are panels of LEDs. Colour chases
// run along the panels, the side walls show an equaliser of the music's bands, the whole
// corridor flares on the kick, and shock rings race away from the camera on the beat clock.
// Size scales the LED pitch. The coaster variant rides a track that swings up the walls.

const vec2 LED_CORRIDOR_HALF = vec2(1.6, 1.0);  // half width, half height
const float LED_PATTERN_CELLS = 256.0;          // every pattern repeats after this many LEDs

float ledPitch() { return 0.11 * sizeScale(); }

// Light of the LED panels at corridor distance z (world units, travel included), across
// coordinate `across` (-1…1 of the wall), on wall 0…3 (left, right, floor, ceiling).
vec3 ledCorridorPanels(float z, float across, float wall, float rayDepth) {
    float pitch = ledPitch();
    vec2 grid = vec2(z, across * LED_CORRIDOR_HALF.y * (wall < 1.5 ? 1.0 : 1.6)) / pitch;
    vec2 cell = floor(grid);
    vec2 local = fract(grid) - 0.5;
    float along = mod(cell.x, LED_PATTERN_CELLS);

    float t = phase();
    // A colour chase along the corridor, periodic in whole LEDs so that it never drifts.
    float chaseAngle = TAU * (along / 32.0) - wrapPhase(t * 1.7, TAU) - wrapPhase(beatClock() * 2.5, TAU) + wall * 1.3;
    float chase = pow(0.5 + 0.5 * sin(chaseAngle), 5.0);
    // Slow diagonal sweeps across the panels.
    float sweep = 0.5 + 0.5 * sin(TAU * (along / 64.0 + cell.y / 12.0) + wrapPhase(t * 0.9, TAU));
    float twinkle = hash12(vec2(along, cell.y + wall * 37.0) + floor(wrapPhase(t * 6.0, 512.0)));

    // Equaliser columns on the side walls: groups of four LEDs share one band.
    float level = 0.0;
    if (wall < 1.5) {
        float column = mod(floor(along / 4.0), 4.0);
        vec4 bands = vec4(audioBass(), audioLowMid(), audioHighMid(), audioTreble());
        float band = column < 0.5 ? bands.x : column < 1.5 ? bands.y : column < 2.5 ? bands.z : bands.w;
        float height = (across * 0.5 + 0.5);
        level = step(height, band * 1.25) * (0.6 + 0.4 * height);
    }

    // Shock rings that race away from the camera on the beat.
    float ringCycle = fract(beatClock() * 1.5);
    float ringPos = ringCycle * 20.0;
    float ring = exp(-abs(rayDepth - ringPos) * 2.5) * smoothstep(0.0, 0.15, ringCycle) *
                 (1.0 - ringCycle) * min(beatClock(), 1.0);

    float lit = 0.10 + 0.55 * chase + 0.25 * sweep * sweep + 0.9 * level + 0.8 * ring;
    lit += step(0.985 - 0.04 * audioTreble(), twinkle) * (0.6 + audioTreble());
    // The kick flares the whole corridor.
    lit *= 0.6 + 1.6 * smoothstep(0.08, 0.5, audioPulse());

    vec3 colour = palette(along / 48.0 + wall * 0.35 + cell.y * 0.02 + wrapPhase(t * 0.05, 2.0));
    colour = mix(colour, paletteStop(4), 0.6 * level);

    // The diode: a rounded square with a soft halo; distant diodes blend into their average.
    float footprint = max(fwidth(grid.x), fwidth(grid.y));
    float box = length(max(abs(local) - 0.16, 0.0)) + min(max(abs(local.x), abs(local.y)) - 0.16, 0.0);
    float diode = 1.0 - smoothstep(0.0, 0.06 + footprint, box);
    float halo = exp(-length(local) * 5.0) * 0.35;
    float shape = mix(diode + halo, 0.32, smoothstep(0.35, 1.2, footprint));
    vec3 panel = vec3(0.012, 0.012, 0.02) * (1.0 - diode);
    return panel + colour * lit * shape;
}

vec3 ledCorridorFog() { return palette(wrapPhase(phase() * 0.05, 2.0) + 0.5) * 0.04; }

// Forward motion of the corridor: travel plus a surge with the beat clock, both scaled by the
// zoom speed, so zoom speed 0 holds the framing while the lights keep playing.
float ledCorridorDistance() { return travel() + beatClock() * 0.35 * zoomSpeed(); }

vec4 ledCorridorFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    vec3 rd = normalize(vec3(p, 0.95));
    float tx = LED_CORRIDOR_HALF.x / max(abs(rd.x), 1e-4);
    float ty = LED_CORRIDOR_HALF.y / max(abs(rd.y), 1e-4);
    float t = min(tx, ty);
    vec3 hit = rd * t;
    float z = hit.z + mod(ledCorridorDistance(), LED_PATTERN_CELLS * ledPitch());
    // One call for every pixel (derivatives need uniform control flow).
    bool side = tx < ty;
    float across = side ? hit.y / LED_CORRIDOR_HALF.y : hit.x / LED_CORRIDOR_HALF.x;
    float wall = side ? (rd.x < 0.0 ? 0.0 : 1.0) : (rd.y < 0.0 ? 2.0 : 3.0);
    vec3 colour = ledCorridorPanels(z, across, wall, hit.z);
    // The glossy floor mirrors the walls and the ceiling, softly.
    vec3 mirrored = vec3(rd.x, -rd.y, rd.z);
    float wx = (LED_CORRIDOR_HALF.x - sign(rd.x) * hit.x) / max(abs(rd.x), 1e-4);
    float wy = 2.0 * LED_CORRIDOR_HALF.y / max(abs(rd.y), 1e-4);
    vec3 bounce = hit + mirrored * min(wx, wy);
    bool bounceSide = wx < wy;
    float bounceAcross = bounceSide ? bounce.y / LED_CORRIDOR_HALF.y : bounce.x / LED_CORRIDOR_HALF.x;
    float bounceWall = bounceSide ? (rd.x < 0.0 ? 0.0 : 1.0) : 3.0;
    vec3 reflection = ledCorridorPanels(z + (bounce.z - hit.z), bounceAcross, bounceWall, bounce.z);
    float gloss = wall == 2.0 ? 0.22 : 0.0;
    colour += reflection * gloss * exp(-(bounce.z - hit.z) * 0.25);
    colour = applyFog(colour, hit.z, ledCorridorFog());
    float core = exp(-length(p) * 7.0);
    colour += palette(wrapPhase(phase() * 0.07, 2.0) + 0.25) * core * (0.25 + 0.6 * audioPulse());
    return finish(colour, fragCoord);
}

// Distance across the corridor from a point in passage coordinates to its nearest wall.
float ledCorridorAcross(vec3 q) { return min(LED_CORRIDOR_HALF.x - abs(q.x), LED_CORRIDOR_HALF.y - abs(q.y)); }

vec4 ledCorridorCoasterFragment(vec2 fragCoord) {
    // The coaster runs round the middle of the corridor and banks up towards its walls. The
    // pattern distance wraps with the LED pattern, so nothing jumps after hours of travel.
    Ride ride = coasterRide(sceneCoord(fragCoord), ledCorridorDistance(), LED_PATTERN_CELLS * ledPitch(), 0.85, coasterOf(TRACK_RAILS, 0.8, 0.08, 0.18, 0.0));
    // The ray leaves the box through the nearer of the walls it heads for.
    vec2 heading = vec2(ride.rd.x < 0.0 ? -1.0 : 1.0, ride.rd.y < 0.0 ? -1.0 : 1.0);
    vec2 exits = (LED_CORRIDOR_HALF - heading * ride.ro.xy) / max(abs(ride.rd.xy), 1e-4);
    bool side = exits.x < exits.y;
    float t = min(min(exits.x, exits.y), 40.0);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float across = side ? q.y / LED_CORRIDOR_HALF.y : q.x / LED_CORRIDOR_HALF.x;
    float wall = side ? (ride.rd.x < 0.0 ? 0.0 : 1.0) : (ride.rd.y < 0.0 ? 2.0 : 3.0);
    vec3 colour = ledCorridorPanels(q.z, across, wall, t);
    colour = applyFog(colour, t, ledCorridorFog());
    return finish(coasterTrack(ride, colour), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Plasma Bore (100) and Plasma Bore Coaster (390)
//
// A round bore whose wall is liquid plasma: interfering waves of colour roll along it and swirl
// around it, and bright filaments trace where they meet. The wall breathes: ripples run away
// from the camera with the bass, the swirl surges with the beat clock, and the treble sharpens
// the filaments. Size scales the width of the bore.

const float PLASMA_BORE_PERIOD = 12.0 * PI;  // waves along the bore use whole multiples of 1/6

float plasmaBoreRadius() { return 0.9 * sizeScale(); }

float plasmaBoreWall(vec3 q) {
    float ripple = 0.07 * sin(q.z * (5.0 / 6.0) - wrapPhase(phase() * 0.9, TAU)) +
                   0.16 * audioBass() * sin(q.z * 2.0 - wrapPhase(phase() * 5.0, TAU));
    return plasmaBoreRadius() * (1.0 + ripple) - length(q.xy);
}

// The plasma field at a wall point: four interfering waves, -1…1.
float plasmaBoreField(vec3 q) {
    float a = atan(q.y, q.x);
    float z = q.z;
    float t = wrapPhase(phase() * 0.8, TAU);
    float b = wrapPhase(beatClock() * 1.3, TAU);
    float f = sin(3.0 * a + z * (4.0 / 6.0) + t + b);
    f += sin(-5.0 * a + z * (7.0 / 6.0) - 1.3 * t);
    f += sin(z * (3.0 / 6.0) + 2.2 * sin(2.0 * a - t + z * (2.0 / 6.0)));
    f += sin(7.0 * a + 1.6 * sin(z * (5.0 / 6.0) + t) - b);
    return 0.25 * f;
}

vec3 plasmaBoreWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(plasmaBoreWall, ride, plasmaBoreRadius() * 0.75, 0.2, 32, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float f = plasmaBoreField(q);
    // Far wall averages into its mean colour instead of shimmering.
    float far = smoothstep(4.0, 18.0, t);
    float drift = wrapPhase(phase() * 0.04, 2.0);
    // The plasma glows where its waves crest and lies dark in their troughs, in a narrow stretch
    // of the palette so the crests and troughs read as light and shade rather than a mix of
    // every colour; the kick pushes it along the palette and flares the crests.
    vec3 plasma = palette(0.3 * mix(f, 0.0, far) + drift + 0.4 + 0.12 * kick());
    float crest = smoothstep(-0.35, 0.85, mix(f, 0.1, far));
    vec3 colour = paletteStop(0) * 0.06 + plasma * (0.1 + 1.1 * crest * crest) * (0.75 + 0.6 * audioSwell() + 0.9 * kick());
    // Bands of light that travel away along the bore with the beat clock.
    float band = 0.5 + 0.5 * sin(q.z * (6.0 / 6.0) - wrapPhase(beatClock() * 4.0 + phase() * 1.5, TAU));
    colour *= 0.7 + 0.5 * band * band;
    // Filaments where the waves cross zero; the treble makes them finer and brighter.
    float sharp = 10.0 + 26.0 * audioTreble();
    float filament = pow(1.0 - abs(sin(f * PI * 2.5)), sharp) * (1.0 - far);
    colour += mix(paletteStop(3), vec3(1.0), 0.35) * filament * (0.45 + 0.9 * audioTreble());
    // The containment coils: dark metal hoops round the bore at even steps, catching the
    // plasma's light on their rounded backs, so the bore shows its round section and its depth.
    // Where the hoops crowd under a pixel they fade to their mean.
    vec2 radial = q.xy * inversesqrt(max(dot(q.xy, q.xy), 1e-6));
    float facing = max(abs(dot(ride.rd.xy, radial)), 0.03);
    float spacing = PLASMA_BORE_PERIOD / 32.0;
    float footprint = t / (max(uResolution.y, 1.0) * zoomLevel() * facing) / spacing;
    float s = abs(fract(q.z / spacing) * 2.0 - 1.0);
    float width = 0.16;
    float hoop = 1.0 - smoothstep(width - footprint, width + footprint + 0.01, 1.0 - s);
    float fade = smoothstep(0.15, 0.45, footprint);
    hoop = mix(hoop, width, fade);
    float back = sqrt(max(1.0 - square((1.0 - s) / width), 0.0));
    // The hoops spark in turn on the kick, in the palette's accent.
    float turn = 0.5 + 0.5 * sin(floor(q.z / spacing) * 1.7 + wrapPhase(beatClock() * TAU, TAU));
    vec3 metal = mix(paletteStop(0), vec3(0.1), 0.5) * 0.12 + plasma * (0.2 + 0.5 * back) * mix(back, 0.5, fade) +
                 mix(paletteStop(2), paletteStop(3), turn) * kick() * (0.25 + 0.9 * back * back) +
                 mix(plasma, vec3(1.0), 0.4) * 0.35 * pow(back, 12.0) * (1.0 - fade);
    colour = mix(colour, metal, hoop);
    // Deep in the bore the plasma fades into a hot core.
    vec3 core = mix(palette(drift + 1.2), vec3(1.0), 0.25) * (0.7 + 0.5 * audioSwell() + 0.4 * kick());
    colour *= 0.4 + 0.9 * exp(-0.2 * t);
    return applyFog(colour, t, core * 0.55);
}

float plasmaBoreDistance() { return surgingTravel(0.4); }

vec4 plasmaBoreFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), plasmaBoreDistance(), PLASMA_BORE_PERIOD);
    return finish(plasmaBoreWorld(ride), fragCoord);
}

vec4 plasmaBoreCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), plasmaBoreDistance(), PLASMA_BORE_PERIOD, 0.68 * plasmaBoreRadius(), coasterOf(TRACK_RAILS, 0.15, 0.08, 0.18, 0.05));
    return finish(coasterTrack(ride, plasmaBoreWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Prism Shaft (102)
//
// A three-sided shaft whose walls are tiled with glass prisms. Each facet is tilted its own way
// and splits the light into bands of colour; the facet edges glint white with colour fringes.
// The shaft turns slowly about its axis; on the kick a flash of white light runs down it and
// breaks into colour on the facets, and the treble sparkles on the edges. Size scales the width
// of the shaft.

const float PRISM_SHAFT_ROWS = 128.0;  // the facets repeat after this many rows along the shaft

float prismShaftRow() { return 0.55 * sizeScale() / 1.1547; }

// Distance to the nearest edge of a triangular grid (cells of side 1), the cell's id (repeating
// after PRISM_SHAFT_ROWS rows) and the position inside the cell.
float prismShaftEdge(vec2 uv, out vec2 cell, out vec2 inside) {
    vec2 skew = vec2(uv.x - uv.y * 0.57735, uv.y * 1.1547);
    vec2 base = floor(skew);
    inside = fract(skew);
    float upper = step(1.0, inside.x + inside.y);
    cell = mod(base * 2.0 + vec2(upper, 0.0), PRISM_SHAFT_ROWS);
    float d = min(min(inside.x, inside.y), abs(1.0 - inside.x - inside.y));
    return d * 0.866;
}

vec4 prismShaftFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float spin = wrapPhase(phase() * 0.12, TAU);
    vec3 rd = normalize(vec3(rot2(spin) * p, 0.95));
    float radius = 0.8 * sizeScale();
    float t = radius / max(polygonRadius(rd.xy, 3.0), 1e-3);
    vec3 q = rd * t;
    float along = mod(surgingTravel(0.3), PRISM_SHAFT_ROWS * prismShaftRow());
    float z = q.z + along;
    // Position across the wall: the tangent of the angle from the wall's middle.
    float sector = TAU / 3.0;
    float a = atan(q.y, q.x);
    float local = mod(a + 0.5 * sector, sector) - 0.5 * sector;
    float wall = floor((a + 0.5 * sector) / sector);
    vec2 uv = vec2(radius * tan(local) + wall * 7.3, z) / (0.55 * sizeScale());

    // Facet edges, a little apart per colour channel: the fringes of dispersion.
    float fringe = 0.02 + 0.05 * audioTreble();
    vec2 cell;
    vec2 inside;
    float edgeR = prismShaftEdge(uv + vec2(fringe, 0.0), cell, inside);
    float edgeB = prismShaftEdge(uv - vec2(fringe, 0.0), cell, inside);
    float edgeG = prismShaftEdge(uv, cell, inside);
    float id = hash12(cell + wall * 13.0);
    float footprint = fwidth(uv.y) + fwidth(uv.x);
    vec3 edges = vec3(edgeR, edgeG, edgeB);
    vec3 glint = 1.0 - smoothstep(0.0, 0.03 + footprint, edges);

    // Light split by each facet: bands that slide with the facet's tilt and the view.
    float tilt = id * TAU;
    float band = dot(inside, vec2(cos(tilt), sin(tilt))) * 0.8 + local * 3.0 + wrapPhase(phase() * 0.3, 2.0);
    vec3 spectrum = palette(band + id * 2.0);
    float facetLight = (0.18 + 0.5 * pow(0.5 + 0.5 * sin(band * PI + id * 9.0), 3.0)) * (0.8 + 0.6 * audioSwell());
    vec3 colour = spectrum * facetLight;
    // A flash of white light running down the shaft with the beat clock.
    float flashPos = fract(beatClock() * 0.5) * 24.0;
    float flash = exp(-abs(q.z - flashPos) * 1.2) * min(beatClock(), 1.0) + 1.4 * audioPulse() * exp(-q.z * 0.12);
    colour += spectrum * flash * 0.9;
    float sparkle = step(0.93 - 0.12 * audioTreble(), hash12(cell + floor(wrapPhase(phase() * 8.0, 256.0))));
    colour += (mix(vec3(1.0), paletteStop(0), 0.2) * 0.8 + 1.5 * sparkle * audioTreble()) * glint * (1.0 - smoothstep(0.15, 0.6, footprint));
    colour *= exp(-0.06 * t);
    vec3 fogColour = palette(wrapPhase(phase() * 0.05, 2.0) + 0.6) * 0.12;
    colour = applyFog(colour, t, fogColour);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Hyperloop (103)
//
// Racing through the tube of a hyperloop as it sweeps across the land: stretches of glass tube
// with steel ribs flashing past at the ring spacing and a dusk landscape outside, then stretches
// bored through the hills, dark concrete lit by rows of lamps, and the tube bends gently left and
// right, up and down, so the way ahead swings across the view. A light strip runs along the crown,
// the magnetic track below carries guide lights and mirrors the lamps in its glossy deck. Each
// beat fires a pulse of light ahead along the track, the kick makes the lamps flare, the treble
// glitters on the guide lights, the swell brightens the crown. Size scales the spacing of the
// ribs.

const float HYPERLOOP_RADIUS = 1.0;
const float HYPERLOOP_FLOOR = -0.62;
const float HYPERLOOP_STRETCH = 48.0;  // a stretch of glass and one of bore, then again

float hyperloopSpacing() { return 1.1 * sizeScale(); }

// The land and sky outside the tube, seen in direction rd (it is far: it does not move).
vec3 hyperloopOutside(vec3 rd) {
    float drift = wrapPhase(phase() * 0.02, 2.0);
    float azimuth = atan(rd.x, rd.z);
    float ridge = 0.06 + 0.12 * noise2(vec2(azimuth * 3.0 + 11.0, 1.7)) - 0.05;
    vec3 sky = mix(palette(drift + 0.8) * 0.9, palette(drift + 0.2) * 0.2, smoothstep(0.0, 0.6, rd.y));
    // The low sun on the horizon ahead.
    sky += mix(paletteStop(3), vec3(1.0), 0.4) * pow(max(dot(rd, normalize(vec3(0.5, 0.05, 1.0))), 0.0), 30.0) * 0.8;
    vec3 land = mix(palette(drift + 1.3) * 0.16, palette(drift + 0.8) * 0.3, smoothstep(-0.3, ridge, rd.y));
    return rd.y < ridge ? land : sky;
}

// How far the tube's centre line has swung off the camera's line of flight at depth z ahead:
// gentle bends whose direction changes with the distance flown (whole waves per period).
vec2 hyperloopBendRate(float distance, float period) {
    float k = TAU / period;
    return vec2(0.02 * sin(distance * k * 2.0), 0.007 * sin(distance * k * 3.0 + 1.0));
}

vec4 hyperloopFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    vec3 rd = normalize(vec3(p, 0.9));
    float spacing = hyperloopSpacing();
    float period = HYPERLOOP_STRETCH * 4.0 * spacing;
    float along = mod(travel() * 1.6 + beatClock() * 0.6 * zoomSpeed(), period);
    // The bend: the centre line at depth z lies bend·z² off the axis. The wall lies where
    // t·|rd.xy − bend·rd.z²·t| = R, found by Newton's method from a start that suits both
    // straight and bent rays; the deck where rd.y·t = floor + bend.y·(rd.z·t)².
    vec2 bend = hyperloopBendRate(along, period);
    vec2 b = bend * rd.z * rd.z;
    float t = min(HYPERLOOP_RADIUS / max(length(rd.xy), 1e-3), sqrt(HYPERLOOP_RADIUS / max(length(b), 1e-5)));
    for (int i = 0; i < 3; ++i) {
        vec2 off = rd.xy - b * t;
        float len = max(length(off), 1e-4);
        float f = t * len - HYPERLOOP_RADIUS;
        float slope = len - t * dot(off, b) / len;
        t = clamp(t - f / max(slope, 0.05), 0.05, 60.0);
    }
    float disc = rd.y * rd.y - 4.0 * b.y * HYPERLOOP_FLOOR;
    float tFloor = 2.0 * HYPERLOOP_FLOOR / (rd.y - sqrt(max(disc, 0.0)));
    tFloor = disc > 0.0 && tFloor > 0.0 ? tFloor : 1e6;
    bool onDeck = tFloor < t;
    t = min(t, tFloor);
    vec3 q = rd * t;
    q.xy -= bend * q.z * q.z;
    float z = q.z + along;
    float cellZ = z / spacing;
    float local = fract(cellZ) - 0.5;
    float footprint = fwidth(cellZ);
    float pulse = kick();
    // Which stretch: glass (1) or bore (0), blended over a few ribs.
    float stretch = fract(z / (HYPERLOOP_STRETCH * spacing));
    float glassy = smoothstep(0.02, 0.06, stretch) * smoothstep(0.62, 0.58, stretch);
    float angle = atan(q.y, q.x);
    vec3 n = normalize(vec3(-q.xy, 0.0));
    // The lamps: one ring of eight at every rib; they light what is near them.
    float lampRow = exp(-abs(local) * 9.0);
    float lampAngle = abs(fract(angle / TAU * 8.0 + 0.5) - 0.5);
    float lampLevel = 0.45 + 1.8 * pulse;
    vec3 lampColour = mix(paletteStop(2), vec3(1.0), 0.3);
    vec3 colour;
    if (onDeck) {
        // The track: a glossy dark deck, two rails and a line of guide lights in the middle.
        float x = q.x;
        float rails = exp(-abs(abs(x) - 0.32) * 60.0);
        float guide = exp(-abs(x) * 40.0);
        float lights = smoothstep(0.35, 0.0, abs(fract(cellZ * 2.0) - 0.5) - 0.2);
        float runner = fract(beatClock());
        float chase = exp(-abs(q.z - 1.0 - runner * 12.0) * 0.8) * min(beatClock(), 1.0);
        colour = mix(vec3(0.03, 0.032, 0.04), paletteStop(0) * 0.12, 0.5) + paletteStop(1) * rails * 0.45;
        colour += palette(0.2 + 0.1 * x) * guide * lights * (0.5 + 1.5 * audioTreble()) * mix(1.0, 0.3, smoothstep(0.2, 0.8, footprint));
        colour += paletteStop(3) * chase * (guide * 2.0 + rails);
        // The gloss mirrors the crown strip and the lamp rows overhead.
        float mirror = exp(-abs(x) * 3.0);
        colour += palette(0.1 + wrapPhase(phase() * 0.03, 2.0)) * mirror * 0.12 * (0.7 + 0.8 * audioSwell());
        colour += lampColour * lampRow * (0.3 + mirror) * 0.3 * lampLevel * mix(1.0, 0.4, glassy);
    } else {
        // The lit wall: every rib's lamps rake it, the crown strip lights it from above.
        vec3 crown = vec3(0.0, HYPERLOOP_RADIUS * 0.95, 0.0) - vec3(q.xy, 0.0);
        float fromCrown = max(dot(n, normalize(crown)), 0.0);
        // Glass: the landscape outside, and the interior mirrored faintly at a glancing view.
        vec3 outside = hyperloopOutside(normalize(rd - vec3(bend * q.z, 0.0))) * vec3(0.75, 0.9, 1.0);
        float fresnel = pow(max(1.0 - abs(dot(n, rd)), 0.0), 4.0);
        vec3 glass = outside + palette(0.1 + wrapPhase(phase() * 0.03, 2.0)) * fresnel * 0.25;
        // Ribs: rounded steel bands, lit from the crown with a sharp highlight on their curve.
        float rib = 1.0 - smoothstep(0.06, 0.1 + footprint, abs(local));
        float ribSlope = clamp(local / 0.1, -1.0, 1.0);
        vec3 ribNormal = normalize(n + vec3(0.0, 0.0, -ribSlope));
        vec3 toLight = normalize(vec3(crown.xy, -0.4));
        float ribShine = pow(max(dot(reflect(rd, ribNormal), toLight), 0.0), 16.0);
        // The rib's rounded crest catches the crown's light in a bright line.
        float crest = pow(1.0 - abs(ribSlope), 3.0);
        vec3 steel = mix(vec3(0.12), paletteStop(4), 0.3) * (0.15 + 0.6 * fromCrown) * (0.6 + 0.8 * crest) +
                     mix(lampColour, vec3(1.0), 0.5) * (ribShine * 0.8 + crest * crest * (0.15 + 0.35 * fromCrown));
        // Bore: concrete in courses, lit by the lamps.
        float course = smoothstep(0.0, 0.08 + footprint, abs(local) - 0.42);
        float grain = noise2(vec2(angle * 8.0, cellZ * 4.0));
        vec3 concrete = mix(vec3(0.34, 0.32, 0.3), paletteStop(0) * 0.5, 0.35) * (0.6 + 0.4 * grain) * (1.0 - 0.5 * course);
        // Strip lamps run along the bore at four angles and wash the concrete between them.
        float stripLamp = exp(-abs(fract(angle / TAU * 4.0 + 0.125) - 0.5) * 10.0);
        concrete *= 0.3 + (0.5 * stripLamp + 0.9 * lampRow) * lampLevel + 0.5 * fromCrown;
        concrete += lampColour * pow(stripLamp, 12.0) * lampLevel * 0.8;
        vec3 wall = mix(concrete, mix(glass, steel, mix(rib, 0.2, smoothstep(0.3, 1.0, footprint))), glassy);
        // The lamps themselves.
        float lamp = exp(-lampAngle * 24.0) * exp(-abs(local) * 12.0) * lampLevel;
        colour = wall + lampColour * lamp * mix(1.2, 0.6, glassy);
        // The light strip along the crown.
        float strip = exp(-abs(angle - PI * 0.5) * 22.0);
        colour += palette(0.1 + wrapPhase(phase() * 0.03, 2.0)) * strip * (0.7 + 0.8 * audioSwell());
    }
    // Speed haze towards the end of the tube.
    vec3 fogColour = mix(palette(wrapPhase(phase() * 0.02, 2.0) + 0.8) * 0.2, vec3(0.03), 0.5);
    colour = applyFog(colour, t, fogColour);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Barrel Wave (104)
//
// Riding inside the barrel of a breaking wave: the water rises from the trough on the left, curls
// over the top and throws its lip down on the right, where the open side shows the sky and the
// shore. Streaks of foam race up the face and over the curl, the lip glows where the light comes
// through the thin water, and the exit of the barrel shines ahead. The swell thickens the spray
// at the lip, the kick lights the curl and the exit from within in a colour of the palette and
// flares the foam, and the curl breathes with the beat clock. Size scales the wave.

const float BARREL_WAVE_PERIOD = 64.0;  // every pattern along the barrel repeats after this

float barrelWaveRadius() { return 1.0 * sizeScale(); }

// Angle (radians) where the falling lip ends at distance z: the open side lies between it and
// the trough.
float barrelWaveLip(float z) {
    float t = wrapPhase(phase() * 0.9, TAU);
    return 0.12 * PI + 0.08 * sin(z * (11.0 * TAU / 64.0) - t) + 0.05 * sin(z * (28.0 * TAU / 64.0) + 0.6 * t) +
           0.1 * audioSwell();
}

// What the open side shows: the sky with the low sun, the sea and a thin line of shore.
vec3 barrelWaveOutside(vec3 rd) {
    float drift = wrapPhase(phase() * 0.02, 2.0);
    float horizon = -0.12;
    float h = rd.y - horizon;
    vec3 sun = mix(paletteStop(3), vec3(1.0), 0.45);
    vec3 sky = mix(sun, mix(paletteStop(2), vec3(1.0), 0.3) * 0.8, smoothstep(0.0, 0.45, h));
    vec3 sea = mix(paletteStop(1) * 0.5, paletteStop(0) * 0.3, smoothstep(0.0, -0.4, h));
    float glint = smoothstep(0.75, 0.95, noise2(vec2(rd.x * 30.0 / max(-h, 0.05), rd.y * 160.0 + wrapPhase(phase() * 2.0, 64.0))));
    sea += sun * glint * smoothstep(-0.3, 0.0, h) * 0.5;
    float shore = smoothstep(0.012, 0.0, abs(h - 0.01 - 0.01 * sin(rd.x * 30.0)));
    vec3 colour = h > 0.0 ? sky : sea;
    return mix(colour, palette(drift + 1.6) * 0.25, shore);
}

vec4 barrelWaveFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    // The rider carves: the board leans into the face and out, and the gaze turns from the
    // exit to the curl and back, so the barrel's mouth swings about the view; the beat clock
    // hurries the carve.
    float carve = wrapPhase(phase() * 0.12 + beatClock() * 0.05, TAU);
    p = rot2(0.2 * sin(carve)) * p;
    vec3 rd = normalize(vec3(p + vec2(0.25 * sin(carve + 1.0), 0.12 * sin(2.0 * carve)), 0.85));
    float radius = barrelWaveRadius();
    float along = mod(surgingTravel(0.3), BARREL_WAVE_PERIOD);
    // The curl breathes: its radius swells and relaxes with the beat clock.
    float breath = 1.0 + 0.06 * sin(wrapPhase(beatClock() * 2.0, TAU));
    float t = radius * breath / max(length(rd.xy), 1e-3);
    vec3 q = rd * t;
    float a = atan(q.y, q.x);
    float z = q.z + along;
    float lip = barrelWaveLip(z);
    // The flow wraps after a whole number of noise cells, as the noise lattices repeat.
    float flow = wrapPhase(phase() * 0.5 + beatClock() * 0.35, 32.0);
    float flash = kick();
    // The kick lights the water from within in a colour of the palette.
    vec3 flashColour = paletteStop(2);
    vec3 colour;
    float foot = -0.3 * PI + 0.06 * sin(z * (17.0 * TAU / 64.0) + flow * (TAU / 32.0)) +
                 0.04 * sin(z * (42.0 * TAU / 64.0) - flow * (TAU / 16.0));
    if (a > foot && a < lip) {
        // Through the open side: the outside; spray hangs at the lip.
        colour = barrelWaveOutside(rd);
        float spray = exp(-(lip - a) * (10.0 - 5.0 * audioSwell())) *
                      fbm2Loop(vec2(z * 3.0, a * 6.0 + flow), vec2(192.0, 32.0));
        colour = mix(colour, vec3(0.92), clamp(spray * 1.8, 0.0, 1.0));
        // Where the face meets the sea: churning white water.
        float wash = exp(-(a - foot) * 12.0) * (0.6 + 0.4 * noise2Loop(vec2(z * 5.0, flow), vec2(320.0, 32.0)));
        colour = mix(colour, vec3(0.85, 0.92, 0.95), clamp(wash * 1.3, 0.0, 1.0));
    } else {
        // The face and the curl: water racing up and round the barrel, foam streaks along it.
        float around = mod(lip - a + TAU, TAU);  // 0 at the lip, growing back over the top
        float n = fbm2Loop(vec2(around * radius * 0.84 + flow, z * 1.5), vec2(32.0, 96.0));
        float streaks = smoothstep(0.55, 0.8, noise2Loop(vec2(around * 9.0 + flow * 2.0, z * 0.75), vec2(64.0, 48.0)));
        float foam = (smoothstep(0.6, 0.8, n) + 0.5 * streaks) * (0.5 + 1.6 * audioPulse());
        // Thin water near the lip lets the sun through; the trough is deep and dark.
        float thin = exp(-around * 2.2);
        float trough = smoothstep(3.2, 4.6, around);
        vec3 water = mix(paletteStop(2) * 0.7, paletteStop(1) * 0.55, smoothstep(0.0, 2.5, around));
        water = mix(water, paletteStop(0) * 0.35, trough);
        water += mix(paletteStop(3), vec3(1.0), 0.3) * thin * 0.8;
        water *= 0.85 + 0.3 * n;
        water += flashColour * flash * (0.1 + 0.7 * thin + 0.5 * n * n);
        colour = water + vec3(0.9, 0.95, 1.0) * foam * 0.45;
    }
    // The bright mouth of the barrel far ahead.
    colour = applyFog(colour, t, mix(paletteStop(2), paletteStop(3), 0.3) * 0.4);
    colour += mix(mix(paletteStop(3), vec3(1.0), 0.5), flashColour, flash) * exp(-length(p) * 6.0) * (0.45 + 0.5 * audioSwell() + 0.4 * flash);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Magma Tube (105) and Magma Tube Coaster (392)
//
// A lava tube: a lumpy cave of black basalt, its crust split by cracks that glow from the heat
// behind, over a river of molten rock that flows towards the camera with floating plates of
// crust. The river's light warms the walls from below and sparks drift up from it. The kick
// makes the cracks and the river flare, the swell raises the river, the treble throws sparks.
// Size scales the width of the tube.

const float MAGMA_TUBE_PERIOD = 64.0;  // every pattern along the tube repeats after this
const float MAGMA_TUBE_K = TAU / MAGMA_TUBE_PERIOD;

float magmaTubeRadius() { return 1.0 * sizeScale(); }
float magmaTubeRiver() { return -0.55 * magmaTubeRadius() + 0.12 * audioSwell() * magmaTubeRadius(); }

// The lumpy wall. The search for it needs the lumps at every step: their sines are the kit's
// cheap ones (arguments in turns). The river is a level plane, met exactly apart from the search,
// so its far edge against the wall is a clean line rather than a fringe of missed steps.
float magmaTubeWall(vec3 q) {
    vec2 n = q.xy / (magmaTubeRadius() * TAU);
    float z = q.z / MAGMA_TUBE_PERIOD;
    float lumps = 0.09 * sineTurns(n.x * 4.0 + z * 11.0) * sineTurns(n.y * 5.0 - z * 7.0) +
                  0.05 * sineTurns(n.x * 9.0 - n.y * 7.0 + z * 26.0);
    return magmaTubeRadius() * (1.0 + lumps) - length(q.xy);
}

// Flow of the river: wraps after a whole number of noise cells.
float magmaTubeFlow() { return wrapPhase(phase() * 0.7 + beatClock() * 0.5, 32.0); }

// The river: rafts of cooled crust drifting towards the camera on molten rock that shows in the
// seams between them. Each raft is tilted its own way and glows at its rim; the seams open wider
// where the river runs hotter. Where a pixel spans more than a raft, the river takes its mean.
vec3 magmaTubeLava(vec3 q, float t, float facing) {
    float flow = magmaTubeFlow();
    float heat = fbm2Loop(vec2(q.x * 1.5, q.z * 0.5 + flow), vec2(1e4, 32.0));
    float scale = 4.0 / sizeScale();
    vec3 cells = cellular2(vec2(q.x * scale + (heat - 0.5) * 1.2, (q.z + flow * 2.0) * scale * 0.5), vec2(1e4, MAGMA_TUBE_PERIOD * scale * 0.5));
    float footprint = t / (max(uResolution.y, 1.0) * zoomLevel() * max(facing, 0.03)) * scale;
    float blur = smoothstep(0.2, 0.6, footprint);
    float width = 0.04 + 0.1 * smoothstep(0.3, 0.75, heat);
    float seam = 1.0 - smoothstep(width - footprint, width + footprint + 0.02, cells.y);
    seam = mix(seam, 0.22, blur);
    vec3 hot = mix(paletteStop(1), paletteStop(2), smoothstep(0.35, 0.8, heat)) * (0.9 + 0.35 * kick());
    // The crust: dark rock catching the glow at its rim, each raft lit a little its own way.
    float tilt = mix(0.5 + 0.9 * hash11(cells.z * 53.0), 0.95, blur);
    float rim = exp(-cells.y / max(width * 3.0, 1e-3)) * (1.0 - blur * 0.5);
    // The kick flares the rims, so the rafts light up in the river's colour rather than the river
    // whitening as a whole.
    vec3 crust = mix(vec3(0.04, 0.034, 0.034), paletteStop(0) * 0.22, heat) * tilt + hot * (0.08 + (0.4 + 0.8 * kick()) * rim);
    return mix(crust, hot * (0.8 + 0.5 * heat), seam);
}

vec3 magmaTubeRock(vec3 q) {
    float a = passageAngle(q.xy);
    vec2 uv = vec2(a * 18.0, q.z * 1.125);
    // Cracks of the crust: borders of cells wrapped around the tube, wobbled so they wander.
    vec2 wobble = vec2(noise2Loop(uv * 1.5, vec2(27.0, 108.0)), noise2Loop(uv * 1.5 + 7.0, vec2(27.0, 108.0)));
    vec3 cells = cellular2(uv + (wobble - 0.5) * 0.9, vec2(18.0, 72.0));
    float width = 0.03 + 0.06 * hash11(cells.z * 91.0);
    float crack = smoothstep(width, 0.0, cells.y);
    float throb = 0.5 + 0.5 * sin(cells.z * TAU + wrapPhase(phase() * 1.3, TAU));
    float glow = crack * (0.25 + 0.45 * throb + 1.8 * audioPulse());
    float grain = noise2Loop(vec2(a * 64.0, q.z * 8.0), vec2(64.0, 512.0));
    // Each plate of crust is tilted its own way: a little light or shade of its own.
    float plate = 0.6 + 0.8 * hash11(cells.z * 37.0) * smoothstep(0.0, 0.25, cells.y);
    vec3 basalt = mix(vec3(0.03, 0.027, 0.027), paletteStop(0) * 0.14, grain) * plate;
    // The river lights the walls from below.
    float above = q.y - magmaTubeRiver();
    vec3 warm = mix(paletteStop(1), paletteStop(0), 0.4) * exp(-above * 1.6 / sizeScale()) * (0.45 + 0.5 * audioPulse());
    return basalt * (1.0 + 2.5 * warm) + warm * 0.2 + mix(paletteStop(1), paletteStop(2), cells.z) * glow;
}

vec3 magmaTubeWorld(Ride ride, vec2 p) {
    float t;
    bool hit;
    RIDE_TRACE(magmaTubeWall, ride, magmaTubeRadius() * 0.5, 0.25, 40, 40.0, t, hit);
    // A ray meets the river only falling towards it from above.
    float drop = ride.ro.y - magmaTubeRiver();
    float toRiver = ride.rd.y < -1e-4 && drop > 0.0 ? drop / -ride.rd.y : 1e9;
    bool river = toRiver < t;
    t = min(t, toRiver);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 colour = river ? magmaTubeLava(q, t, -ride.rd.y) : magmaTubeRock(q);
    // Heat haze and smoke: the far tube glows dull red.
    vec3 haze = mix(paletteStop(0), paletteStop(1), 0.3) * 0.25;
    colour = applyFog(colour, t, haze);
    // Sparks rising from the river.
    vec2 sparkCell = vec2(p.x * 18.0, p.y * 18.0 - wrapPhase(phase() * 2.0, 64.0));
    vec2 id = floor(sparkCell);
    float spark = hash12(mod(id, 64.0));
    vec2 offset = fract(sparkCell) - 0.5 - (hash22(id) - 0.5) * 0.6;
    float dot = exp(-dot(offset, offset) * 180.0) * step(0.94 - 0.08 * audioTreble(), spark);
    colour += mix(paletteStop(2), vec3(1.0), 0.4) * dot * (0.5 + audioTreble());
    return colour;
}

float magmaTubeDistance() { return surgingTravel(0.3); }

vec4 magmaTubeFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, magmaTubeDistance(), MAGMA_TUBE_PERIOD);
    return finish(magmaTubeWorld(ride, p), fragCoord);
}

vec4 magmaTubeCoasterFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    // The track runs round the upper part of the tube, clear of the river.
    Ride ride = coasterRide(p, magmaTubeDistance(), MAGMA_TUBE_PERIOD, vec2(0.0, 0.1) * magmaTubeRadius(), 0.45 * magmaTubeRadius(), coasterOf(TRACK_RAILS, 0.3, 0.08, 0.16, 0.1));
    // Seen from the track the river comes close and fills much of the picture; the track's
    // tempering would turn its glow on the kick into one flat sheet of the track's colour. So the
    // world goes under the track held down by the kick's share and the swell lifts the whole ride
    // back after: the river keeps its rafts and seams through the flash.
    vec3 world = magmaTubeWorld(ride, p) / (1.0 + 1.2 * kick());
    return finish(coasterSwell(coasterTrack(ride, world), 1.2), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Data Conduit (106) and Data Conduit Coaster (393)
//
// A hexagonal conduit of dark circuit panels. Lanes of traces run along every panel, carrying
// packets of light that race both ways at their own speeds; columns of binary digits flicker
// between the lanes, and bright rails run along the six seams. The beat clock drives the
// packets, the kick flashes the rails, the treble quickens the digits. Size scales the width of
// the data lanes.

const float DATA_CONDUIT_PERIOD = 64.0;  // every pattern along the conduit repeats after this
const float DATA_CONDUIT_GATE = 4.0;     // between two gates (a whole part of the period)

float dataConduitRadius() { return 1.0; }
float dataConduitLane() { return 0.085 * sizeScale(); }

float dataConduitWall(vec3 q) { return dataConduitRadius() - polygonRadius(q.xy, 6.0); }

vec3 dataConduitPanels(vec3 q, float depth) {
    float sector = TAU / 6.0;
    float a = atan(q.y, q.x);
    float local = mod(a + 0.5 * sector, sector) - 0.5 * sector;
    float wall = floor((a + 0.5 * sector) / sector);
    float u = dataConduitRadius() * tan(local);
    float lane = dataConduitLane();
    float laneIndex = floor(u / lane);
    float laneId = hash12(vec2(laneIndex, wall * 7.0 + 3.0));
    float across = fract(u / lane) - 0.5;
    float footprint = fwidth(u / lane);
    float z = q.z;

    // Traces: every second lane carries a trace; packets race along it, some towards the
    // camera, some away, each lane at its own pace and spacing (a whole part of the period).
    float trace = step(0.5, fract(laneIndex * 0.5)) * (1.0 - smoothstep(0.05, 0.12 + footprint, abs(across)));
    float spacing = DATA_CONDUIT_PERIOD / floor(10.0 + 30.0 * laneId);
    float speed = (laneId - 0.5) * 10.0;
    float clock = phase() * speed + beatClock() * sign(speed) * 3.0;
    float cell = fract((z - wrapPhase(clock, spacing)) / spacing);
    float packet = smoothstep(0.0, 0.02, cell) * (1.0 - smoothstep(0.08 + 0.1 * laneId, 0.2 + 0.1 * laneId, cell));
    packet *= step(0.35 - 0.3 * audioMomentum(), hash11(laneId * 13.0 + floor((z - wrapPhase(clock, spacing)) / spacing)));

    // Binary digits between the traces, flickering.
    float digitLength = DATA_CONDUIT_PERIOD / floor(DATA_CONDUIT_PERIOD / (lane * 1.4));
    vec2 digitCell = vec2(laneIndex, floor(z / digitLength));
    vec2 inDigit = vec2(across, fract(z / digitLength) - 0.5);
    float tick = floor(wrapPhase(phase() * (2.0 + 6.0 * audioTreble()), 4096.0));
    float bit = step(0.5, hash12(mod(digitCell, vec2(1e4, DATA_CONDUIT_PERIOD)) + tick * 0.37 + wall));
    float shown = step(0.45, hash12(mod(digitCell, vec2(1e4, DATA_CONDUIT_PERIOD)) * 1.7 + wall));
    vec2 box = abs(inDigit) - vec2(0.18, 0.3);
    float outline = abs(max(box.x, box.y)) < 0.06 ? 1.0 : 0.0;
    float one = step(abs(inDigit.x), 0.05) * step(abs(inDigit.y), 0.3);
    float digit = (bit > 0.5 ? one : outline) * shown * (1.0 - step(0.5, fract(laneIndex * 0.5)));
    digit *= 1.0 - smoothstep(0.3, 0.8, footprint);

    // Seams of the hexagon: rails.
    float seam = exp(-abs(abs(local) - 0.5 * sector) * 60.0);
    // Panels: each of the six walls lit a little differently, with joints every two units.
    float joint = 1.0 - smoothstep(0.0, 0.03 + fwidth(z * 0.5), abs(fract(z * 0.5) - 0.5) - 0.47);
    float wallLight = 0.6 + 0.4 * sin(wall * 2.1 + 1.0);
    // The boards glow faintly with the traffic on them, more on the kick.
    vec3 board = mix(vec3(0.03, 0.05, 0.045), paletteStop(0) * 0.5, 0.5 + 0.5 * sin(laneIndex * 1.7)) * wallLight * (0.8 + 0.5 * kick());
    vec3 colour = board * (1.0 - 0.6 * joint) + paletteStop(4) * joint * 0.05;
    colour += paletteStop(1) * trace * 0.3;
    // The panels catch a little of the conduit's own glow, so a dark palette still shows them.
    colour += mix(paletteStop(0), paletteStop(1), 0.5) * 0.07 * wallLight;
    colour += mix(palette(0.35 + 0.4 * laneId), vec3(1.0), 0.35) * trace * packet * 1.6;
    colour += paletteStop(2) * digit * (0.35 + 0.25 * audioHighMid());
    colour += paletteStop(4) * seam * (0.5 + 2.0 * audioPulse());
    return colour;
}

// `lamp` 1 rides a headlamp on the car: it floods the panels ahead with the palette's light, a
// pool that fades with distance and flares on the kick, so the boards read as lit circuitry.
vec3 dataConduitWorld(Ride ride, float lamp) {
    float t;
    bool hit;
    RIDE_TRACE(dataConduitWall, ride, dataConduitRadius(), 0.0, 32, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 colour = dataConduitPanels(q, t);
    // Gates: glowing hexagonal frames every few units that light the circuit boards round them,
    // each in its own colour; a chase runs from gate to gate with the beat clock, and every
    // gate flares on the kick.
    float gate = floor(q.z / DATA_CONDUIT_GATE + 0.5);
    float fromGate = abs(q.z - gate * DATA_CONDUIT_GATE);
    float chase = exp(-6.0 * abs(fract(gate / 4.0 - wrapPhase(beatClock() * 0.25, 1.0)) - 0.5));
    float gateLight = exp(-fromGate * 1.4) * (0.5 + 0.6 * chase + 0.9 * kick());
    vec3 gateColour = palette(mod(gate, DATA_CONDUIT_PERIOD / DATA_CONDUIT_GATE) * 0.13 + 0.2);
    colour = colour * (1.0 + 2.2 * gateLight) + gateColour * 0.16 * gateLight;
    float frame = 1.0 - smoothstep(0.05, 0.07 + fwidth(q.z), fromGate);
    colour += mix(gateColour, vec3(1.0), 0.25) * frame * (0.8 + 0.6 * chase) * (1.0 - smoothstep(0.3, 1.0, fwidth(q.z) * 4.0));
    float pool = lamp * (0.3 + 0.6 * kick()) / (1.0 + 0.35 * t * t);
    colour = colour * (1.0 + 1.2 * pool) + mix(paletteStop(0), paletteStop(1), 0.6) * 0.22 * pool;
    // The far conduit is hazed by the glow of its traffic, not lost in black: a thick fog still
    // shows a lit way ahead, and the haze brightens on the kick.
    vec3 haze = mix(paletteStop(0), paletteStop(1), 0.5) * (0.23 + 0.12 * kick());
    return applyFog(colour, t, haze);
}

float dataConduitDistance() { return surgingTravel(0.35); }

vec4 dataConduitFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, dataConduitDistance(), DATA_CONDUIT_PERIOD);
    // The camera weaves through the conduit rather than down its axis, close past one wall and
    // then another, looking across towards the far side and banking into the weave; the beat
    // clock hurries the weave, so through the drop the conduit swings about the picture.
    float weave = wrapPhase(phase() * 0.13 + beatClock() * 0.06, TAU);
    ride.ro.xy = vec2(0.55 * sin(weave), 0.4 * sin(2.0 * weave + 1.0)) * dataConduitRadius();
    vec3 forward = normalize(vec3(-0.7 * ride.ro.xy + 0.1 * vec2(cos(weave), sin(3.0 * weave)), 1.0));
    float bank = 0.35 * cos(weave);
    vec3 right = normalize(cross(vec3(sin(bank), cos(bank), 0.0), forward));
    vec3 up = cross(forward, right);
    ride.rd = normalize(forward * 0.95 + right * p.x + up * p.y);
    return finish(dataConduitWorld(ride, 0.0), fragCoord);
}

vec4 dataConduitCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), dataConduitDistance(), DATA_CONDUIT_PERIOD, 0.8, coasterOf(TRACK_RAILS, 0.55, 0.09, 0.15, 0.0));
    return finish(coasterTrack(ride, dataConduitWorld(ride, 1.0)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Helix Stair (107) and Helix Stair Coaster (394)
//
// Flying up the open well of a spiral staircase: stone steps wind round and round the shaft,
// each with a lamp at its inner end, under a handrail that spirals with them. The steps turn
// past as the camera climbs. A chase of light runs up the spiral with the beat clock, the kick
// flares the lamps, the swell warms the stone. Size scales the steps.

const float HELIX_STAIR_TURN = 16.0;   // steps per turn
const float HELIX_STAIR_COUNT = 64.0;  // the stair's pattern repeats after this many steps

float helixStairRise() { return 0.2 * sizeScale(); }
float helixStairOuter() { return 1.1; }
float helixStairInner() { return 0.5; }

// The angle of q.xy (as atan(q.y, q.x), within 2e-4 radians) from a short polynomial on
// the octant: cheaper than the built-in function at every step of the march.
float helixStairAngle(vec2 q) {
    vec2 a = abs(q);
    float ratio = min(a.x, a.y) / max(max(a.x, a.y), 1e-8);
    float s = ratio * ratio;
    float r = ((-0.0464964749 * s + 0.15931422) * s - 0.327622764) * s * ratio + ratio;
    r = a.y > a.x ? 1.57079637 - r : r;
    r = q.x < 0.0 ? 3.14159274 - r : r;
    return q.y < 0.0 ? -r : r;
}

// The nearest step below or at angle a (atan of q.xy), height q.z: its index (repeating).
float helixStairIndex(vec3 q, float a) {
    float around = floor(a / TAU * HELIX_STAIR_TURN + 0.5);
    float turns = floor((q.z / helixStairRise() - around) / HELIX_STAIR_TURN + 0.5);
    return around + turns * HELIX_STAIR_TURN;
}

float helixStairIndex(vec3 q) { return helixStairIndex(q, helixStairAngle(q.xy)); }

// b turned by the angle whose cosine and sine are a.
vec2 helixStairTurn(vec2 a, vec2 b) { return vec2(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x); }

// The outward normal of a box of half size b at p (in the box's frame), on or near its surface.
vec3 helixStairBoxNormal(vec3 p, vec3 b) {
    vec3 d = abs(p) - b;
    float inside = max(d.x, max(d.y, d.z));
    vec3 outside = max(d, 0.0);
    vec3 axis = d.x >= inside ? vec3(1.0, 0.0, 0.0) : d.y >= inside ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0);
    return sign(p) * (inside > 0.0 ? outside / max(length(outside), 1e-6) : axis);
}

// Step k seen from q, whose xy are turned into the step's bearing (cos, sin of it in
// `bearing`): the distance, and the outward normal in the stair's frame.
float helixStairStep(vec2 xy, float z, float k, vec2 bearing, inout vec3 normal) {
    vec3 local = vec3(xy.x - 0.5 * (helixStairOuter() + helixStairInner()), xy.y, z - k * helixStairRise());
    vec3 extent = vec3(0.5 * (helixStairOuter() - helixStairInner()), 0.24 * sizeScale(), 0.035 * sizeScale());
    vec3 n = helixStairBoxNormal(local, extent);
    normal = vec3(helixStairTurn(bearing, n.xy), n.z);
    return sdBox(local, extent) - 0.01;
}

// The steps and the handrail: the distance to the nearest piece and its normal. The normal is
// cheap once the piece is known; the march, which does not use it, leaves it uncomputed.
float helixStairPieces(vec3 q, out vec3 normal) {
    float a = helixStairAngle(q.xy);
    float r = max(length(q.xy), 1e-4);
    float k = helixStairIndex(q, a);
    // q turned into step k's bearing: the step lies within half a step's angle of q, so the
    // turn is small and short series give its cosine and sine. The step's neighbours lie a
    // sixteenth of a turn either way.
    float off = a - floor(a / TAU * HELIX_STAIR_TURN + 0.5) * (TAU / HELIX_STAIR_TURN);
    float off2 = off * off;
    vec2 turn = vec2(1.0 - off2 * (0.5 - off2 * (1.0 / 24.0)), off * (1.0 - off2 * (1.0 / 6.0 - off2 * (1.0 / 120.0))));
    vec2 xy = r * turn;
    vec2 bearing = helixStairTurn(q.xy / r, vec2(turn.x, -turn.y));
    const vec2 nextTurn = vec2(0.9238795, 0.3826834);  // a sixteenth of a turn
    vec3 n;
    float d = helixStairStep(xy, q.z, k, bearing, normal);
    float next = helixStairStep(helixStairTurn(vec2(nextTurn.x, -nextTurn.y), xy), q.z, k + 1.0, helixStairTurn(bearing, nextTurn), n);
    normal = next < d ? n : normal;
    d = min(d, next);
    next = helixStairStep(helixStairTurn(nextTurn, xy), q.z, k - 1.0, helixStairTurn(bearing, vec2(nextTurn.x, -nextTurn.y)), n);
    normal = next < d ? n : normal;
    d = min(d, next);
    // The handrail: a tube spiralling above the inner ends of the steps.
    float railZ = (a / TAU * HELIX_STAIR_TURN) * helixStairRise() + 0.35 * sizeScale();
    float pitch = HELIX_STAIR_TURN * helixStairRise();
    float dz = mod(q.z - railZ + 0.5 * pitch, pitch) - 0.5 * pitch;
    vec2 across = vec2(r - helixStairInner(), dz);
    float rail = length(across) - 0.025;
    // Its normal: across the tube, with the height of its centre line climbing with the angle.
    vec2 g = across / max(length(across), 1e-6);
    vec2 radial = q.xy / r;
    vec2 climb = pitch / TAU * vec2(radial.y, -radial.x) / r;
    normal = rail < d ? normalize(vec3(g.x * radial + g.y * climb, g.y)) : normal;
    return min(d, rail);
}

float helixStairPieces(vec3 q) {
    vec3 normal;
    return helixStairPieces(q, normal);
}

float helixStairWall(vec3 q) { return helixStairOuter() + 0.02 - length(q.xy); }

// Inside the open well nothing is nearer the axis than this.
float helixStairWell(vec3 q) { return helixStairInner() - 0.05 - length(q.xy); }

vec3 helixStairNormal(vec3 q) {
    vec3 normal;
    float pieces = helixStairPieces(q, normal);
    return helixStairWall(q) < pieces ? vec3(-q.xy / max(length(q.xy), 1e-4), 0.0) : normal;
}

vec3 helixStairWorld(Ride ride) {
    // Up the open well a ray meets nothing: it is crossed in one go. The outer wall, which rays
    // meet at a glancing angle, is found the way a passage's wall is; the steps and the rail are
    // marched between the two.
    float t;
    bool hit;
    RIDE_TRACE(helixStairWell, ride, helixStairInner() - 0.05, 0.0, 24, 30.0, t, hit);
    float wall;
    RIDE_TRACE(helixStairWall, ride, helixStairOuter(), 0.0, 24, 30.0, wall, hit);
    t = max(t, 0.05);
    RIDE_MARCH(helixStairPieces, ride, 24, wall, t, hit);
    t = hit ? t : wall;
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 n = helixStairNormal(q);
    float r = length(q.xy);
    float k = helixStairIndex(q);
    float id = mod(k, HELIX_STAIR_COUNT);
    // A chase of light climbing the spiral with the beat clock.
    float chase = pow(0.5 + 0.5 * cos(TAU * (id / 16.0 - beatClock() * 0.5)), 12.0) * min(beatClock(), 1.0);
    // Lamps at the inner ends of the steps and the light they throw.
    float lampLight = (0.5 + 1.6 * audioPulse()) * exp(-(r - helixStairInner()) * 3.0);
    vec3 stone = mix(vec3(0.2, 0.19, 0.21), paletteStop(0) * 0.6, 0.35 + 0.3 * hash11(id));
    stone *= 1.0 + 0.6 * audioSwell();
    float facing = 0.3 + 0.7 * max(dot(n, -ride.rd), 0.0);
    vec3 colour = stone * facing * (0.45 + lampLight);
    colour += palette(id / 32.0 + 0.2) * chase * 0.9;
    colour += paletteStop(2) * lampLight * 0.25;
    // The outer wall: dim stone in courses, lit a little by the lamps across the well, with a
    // line of slit windows.
    if (r > helixStairOuter() - 0.01) {
        float slit = step(0.96, fract(passageAngle(q.xy) * 12.0)) * step(0.5, fract(q.z / (4.0 * helixStairRise())));
        float course = smoothstep(0.0, 0.04, abs(fract(q.z / (2.0 * helixStairRise())) - 0.5) - 0.45);
        vec3 wallStone = mix(vec3(0.11, 0.1, 0.12), paletteStop(0) * 0.45, 0.55) * (0.6 + 0.5 * facing) * (1.0 + 0.5 * audioPulse());
        colour = wallStone * (1.0 - 0.5 * course) + paletteStop(3) * slit * 0.6;
    }
    // The handrail glows.
    float onRail = smoothstep(0.05, 0.02, abs(r - helixStairInner())) * step(abs(n.z), 0.9);
    colour = mix(colour, paletteStop(1) * (0.8 + 1.2 * audioPulse()), onRail);
    vec3 fogColour = palette(wrapPhase(phase() * 0.03, 2.0) + 1.0) * 0.1;
    return applyFog(colour, t, fogColour);
}

float helixStairDistance() { return surgingTravel(0.3); }

vec4 helixStairFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    // Straight up the well the stair turns past the camera.
    Ride ride = straightRide(p, helixStairDistance(), HELIX_STAIR_COUNT * helixStairRise());
    return finish(helixStairWorld(ride), fragCoord);
}

vec4 helixStairCoasterFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    // The track winds round the open well, inside the inner ends of the steps; the rider keeps
    // an eye on the spiral climbing ahead rather than the dark outer wall, from a seat low enough
    // that the view does not tip the spiral out of the top of the picture.
    Coaster coaster = coasterWatching(coasterOf(TRACK_LATTICE, 0.4, 0.07, 0.15, 0.05), vec3(0.0, 0.0, 4.0), 0.5);
    Ride ride = coasterRide(p, helixStairDistance(), HELIX_STAIR_COUNT * helixStairRise(), 0.4, coaster);
    return finish(coasterTrack(ride, helixStairWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Laser Bore (109) and Laser Bore Coaster (395)
//
// A dark, hazy bore cut by lasers: six beams run along it and sweep round the axis, chords of
// light cross from wall to wall, and scan rings slide along the metal wall. Every beam belongs
// to one band of the music and burns with it; the kick flares them all, the scan rings ride the
// beat clock, the treble strobes the chords. Size scales the width of the beams.

const float LASER_BORE_PERIOD = 48.0;  // every pattern along the bore repeats after this
const float LASER_BORE_CHORD = 3.0;    // one crossing chord every this many units

float laserBoreRadius() { return 1.2; }
float laserBoreWidth() { return 0.018 * sizeScale(); }

float laserBoreWall(vec3 q) { return laserBoreRadius() - length(q.xy); }

float laserBoreBand(float k) {
    float i = mod(k, 4.0);
    return i < 0.5 ? audioBass() : i < 1.5 ? audioLowMid() : i < 2.5 ? audioHighMid() : audioTreble();
}

// Where the six beams running along the bore cross it, and how bright each is. They stand a
// sixth of a turn apart and spin alternately either way: each is found from the last by a fixed
// turn, so the spin's cosine and sine are the only trigonometry.
void laserBoreBeamLayout(out vec2 at[6], out vec3 light[6]) {
    float spin = wrapPhase(phase() * 0.35, TAU);
    vec2 turn = vec2(cos(spin), sin(spin));
    vec2 round = vec2(0.62, 0.0);
    const vec2 sixth = vec2(0.5, 0.8660254);
    for (int i = 0; i < 6; ++i) {
        float k = float(i);
        vec2 swing = i % 2 == 0 ? turn : vec2(turn.x, -turn.y);
        at[i] = vec2(round.x * swing.x - round.y * swing.y, round.x * swing.y + round.y * swing.x);
        round = vec2(round.x * sixth.x - round.y * sixth.y, round.x * sixth.y + round.y * sixth.x);
        light[i] = palette(k / 6.0 + 0.1) * (0.6 + 0.9 * laserBoreBand(k) + 1.0 * audioPulse());
    }
}

// The glow the six beams put along a ray through the haze, up to `far`. The beams run along the
// passage, so across it the ray meets each one's glow once: the glow along the ray is a bell
// around its closest approach, summed in closed form. The ray is taken straight in passage
// coordinates from its start, which a coaster's gentle bends hardly change within the haze.
vec3 laserBoreHaze(Ride ride, float far, vec2 at[6], vec3 light[6]) {
    vec3 q0 = rideLocal(ride, ride.ro);
    vec2 dir = rideLocal(ride, ride.ro + ride.rd).xy - q0.xy;
    float rate = max(length(dir), 1e-3);
    float w = laserBoreWidth();
    float absorb = 0.04 + 0.2 * fogAmount();
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 6; ++i) {
        vec2 rel = at[i] - q0.xy;
        float t0 = dot(rel, dir) / (rate * rate);
        float d2 = dot(rel - dir * t0, rel - dir * t0);
        // Length of ray within the beam's glow, no longer than the ray itself.
        float core = min(w * 1.77 / rate, far);
        float halo = min(w * 4.0 * 1.77 / rate, far);
        float inside = smoothstep(-halo, 0.0, t0) * smoothstep(far + halo, far, t0);
        float fade = exp(-clamp(t0, 0.0, far) * absorb);
        sum += light[i] * (exp(-d2 / (w * w)) * 1.6 * core + exp(-d2 / (16.0 * w * w)) * 0.06 * halo) * inside * fade;
    }
    return sum;
}

// A fan of laser lines spread across the bore at one cross-section from an emitter on the wall;
// `cell` numbers the fan. xy is the point of the cross-section.
float laserBoreFan(vec2 xy, float cell) {
    float id = hash11(mod(cell, LASER_BORE_PERIOD / LASER_BORE_CHORD) * 7.1 + 0.3);
    float base = id * TAU + wrapPhase(phase() * (id - 0.5) * 0.8, TAU);
    vec2 emitter = laserBoreRadius() * vec2(cos(base), sin(base));
    vec2 rel = xy - emitter;
    float sweep = 0.35 * sin(wrapPhase(beatClock() * 1.5 + phase() * 0.7, TAU) + id * 5.0);
    float psi = atan(rel.y, rel.x) - (base + PI + sweep);
    psi = mod(psi + PI, TAU) - PI;
    float spacing = 0.16;
    float nearest = clamp(floor(psi / spacing + 0.5), -4.0, 4.0);
    float d = abs(sin(psi - nearest * spacing)) * length(rel);
    float w = laserBoreWidth();
    return exp(-d * d / (w * w)) * smoothstep(2.4, 0.2, length(rel));
}

vec3 laserBoreWorld(Ride ride) {
    float tWall;
    bool hit;
    RIDE_TRACE(laserBoreWall, ride, laserBoreRadius(), 0.0, 24, 30.0, tWall, hit);
    vec3 wallPoint = rideLocal(ride, ride.ro + ride.rd * tWall);
    // The wall: ribbed, brushed metal panels, with scan rings sliding along it on the beat clock.
    float ring = fract(wallPoint.z / 6.0 - beatClock() * 0.5 - phase() * 0.1);
    float scan = exp(-abs(ring - 0.5) * 60.0) * (0.4 + audioSwell());
    float angle = passageAngle(wallPoint.xy);
    float seamRate = wrappedRate(angle * 6.0) + 1e-4;
    float seams = smoothstep(0.9, 1.0, abs(cos(angle * TAU * 6.0))) * smoothstep(0.4, 0.1, seamRate);
    // Ribs every 1.5 units: each catches light on the face towards the camera and shades the
    // other; far ribs merge into their mean.
    float ribPhase = fract(wallPoint.z / 1.5);
    float ribRate = fwidth(wallPoint.z / 1.5);
    float ribFace = smoothstep(0.7, 0.85, ribPhase) - smoothstep(0.9, 1.0, ribPhase);
    float ribShade = mix(0.85 + 0.6 * ribFace - 0.35 * smoothstep(0.0, 0.15, ribPhase) * smoothstep(0.3, 0.15, ribPhase), 0.92, smoothstep(0.15, 0.45, ribRate));
    // Each beam lights the wall nearest to it, and the brushing smears a streak of its colour
    // along the bore.
    vec2 at[6];
    vec3 light[6];
    laserBoreBeamLayout(at, light);
    vec3 spill = vec3(0.0);
    vec3 streak = vec3(0.0);
    for (int i = 0; i < 6; ++i) {
        vec2 rel = wallPoint.xy - at[i];
        float r2 = dot(rel, rel);
        spill += light[i] / (1.0 + 4.0 * r2);
        streak += light[i] / (1.0 + 60.0 * r2);
    }
    float panel = 0.75 + 0.25 * hash12(mod(vec2(floor(angle * 24.0), floor(wallPoint.z / 1.5)), vec2(24.0, LASER_BORE_PERIOD / 1.5)));
    float brushed = 0.85 + 0.15 * noise2Loop(vec2(angle * 240.0, wallPoint.z * 0.5), vec2(240.0, LASER_BORE_PERIOD * 0.5));
    vec3 metal = mix(vec3(0.1, 0.1, 0.115), paletteStop(0) * 0.3, 0.5) * panel * brushed;
    vec3 colour = (metal + spill * 0.32 * panel * brushed) * ribShade * (1.0 + 0.5 * seams) + streak * 0.18 * brushed;
    colour += paletteStop(1) * scan;
    colour *= 0.85 + 0.45 * kick();
    colour = applyFog(colour, tWall, paletteStop(0) * 0.08);
    // The haze: light gathered from the beams along the ray, in steps with a dithered start.
    colour += laserBoreHaze(ride, min(tWall, 30.0), at, light) * 0.9;
    // The fans: the ray meets each cross-section once; take the nearest few ahead.
    float rz = max(ride.rd.z, 1e-3);
    float first = floor(ride.along / LASER_BORE_CHORD) + 1.0;
    float fanLevel = 0.6 + 1.2 * audioTreble() + 0.8 * audioPulse();
    for (int i = 0; i < 6; ++i) {
        float cell = first + float(i);
        float tFan = (cell * LASER_BORE_CHORD - ride.along) / rz;
        if (tFan > tWall) {
            break;
        }
        vec3 q = rideLocal(ride, ride.ro + ride.rd * tFan);
        float fade = exp(-tFan * (0.05 + 0.25 * fogAmount()));
        colour += palette(hash11(cell) + 0.5) * laserBoreFan(q.xy, cell) * fanLevel * fade;
    }
    return colour;
}

float laserBoreDistance() { return surgingTravel(0.3); }

vec4 laserBoreFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), laserBoreDistance(), LASER_BORE_PERIOD);
    return finish(laserBoreWorld(ride), fragCoord);
}

vec4 laserBoreCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), laserBoreDistance(), LASER_BORE_PERIOD, 0.9, coasterOf(TRACK_RAILS, 0.7, 0.08, 0.18, 0.15));
    return finish(coasterTrack(ride, laserBoreWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Twist Checker (110) and Twist Checker Coaster (396)
//
// A square tunnel of glossy checkered tiles whose cross-section twists as it runs, like a
// wrung-out box. The twist winds and unwinds with the phase, snaps tighter on the kick and
// shivers with the beat clock; light sweeps over the glaze of the tiles. Size scales the tiles.

float twistCheckerTile() { return 0.25 * sizeScale(); }
float twistCheckerPeriod() { return 128.0 * twistCheckerTile(); }

// The cross-section at distance z turned into the square's frame: a steady twist (a whole number
// of quarter turns per period) and a wave that winds and unwinds it. The search for the wall needs
// this at every step: its sines are the kit's cheap ones.
vec2 twistCheckerSection(vec3 q) {
    float k = 1.0 / twistCheckerPeriod();
    float wave = (0.8 + 0.7 * audioPulse()) / TAU * sineTurns(q.z * k * 3.0 + wrapPhase(phase() * (0.6 / TAU) + beatClock() * (0.8 / TAU), 1.0));
    float turns = q.z * k * 2.0 + wave;
    vec2 turn = vec2(sineTurns(turns + 0.25), sineTurns(turns));
    return vec2(turn.x * q.x - turn.y * q.y, turn.y * q.x + turn.x * q.y);
}

float twistCheckerWall(vec3 q) {
    // The square's radius along its nearest axis.
    vec2 xy = abs(twistCheckerSection(q));
    return 0.9 - max(xy.x, xy.y);
}

vec3 twistCheckerWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(twistCheckerWall, ride, 0.9, 0.6, 40, 40.0, t, hit);
    // The settling secant steps assume the wall's distance runs straight along the ray. Beside
    // a fold's rim it does not: there they threw a pixel onto the layer behind or in front,
    // every other pixel along the rim, a string of beads. A settled step that lands further from
    // the wall, or passes a rim on its way (the wall's distance swells between its ends), leapt
    // to another layer and is undone.
    float traced = t;
    float tracedGap = abs(twistCheckerWall(rideLocal(ride, ride.ro + ride.rd * t)));
    RIDE_SETTLE(twistCheckerWall, ride, t);
    float settledGap = abs(twistCheckerWall(rideLocal(ride, ride.ro + ride.rd * t)));
    float between = abs(twistCheckerWall(rideLocal(ride, ride.ro + ride.rd * (0.5 * (t + traced)))));
    if (settledGap > tracedGap || between > tracedGap + 0.25 * abs(t - traced) + 0.0005) {
        t = traced;
    }
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec2 xy = twistCheckerSection(q);
    float sector = TAU / 4.0;
    float a = atan(xy.y, xy.x);
    float local = mod(a + 0.5 * sector, sector) - 0.5 * sector;
    float wall = floor((a + 0.5 * sector) / sector);
    // A whole number of tiles across each wall, so that the checker runs on round the creases.
    float across = max(floor(1.8 / twistCheckerTile() + 0.5), 2.0);
    vec2 uv = vec2((wall + 0.5 * tan(local) + 0.5) * across, q.z / twistCheckerTile());
    // The checker filtered over the pixel's footprint (a box filter of its square wave), so
    // its edges stay smooth and far tiles settle to their mean.
    vec2 w = max(fwidth(uv), 1e-4);
    w.x = min(w.x, wrappedRate(uv.x / (4.0 * across)) * 4.0 * across + 1e-4);
    vec2 i = 2.0 * (abs(fract((uv - 0.5 * w) * 0.5) - 0.5) - abs(fract((uv + 0.5 * w) * 0.5) - 0.5)) / w;
    float check = 0.5 - 0.5 * i.x * i.y;
    vec2 inTile = fract(uv) - 0.5;
    float footprint = max(w.x, w.y);
    float grout = smoothstep(0.44, 0.47 + footprint, max(abs(inTile.x), abs(inTile.y)));
    float blur = smoothstep(0.3, 1.0, footprint);
    // The glaze's colour turns round the tunnel without a seam.
    vec3 light = palette((a / TAU + 0.5) * 2.0 + wrapPhase(phase() * 0.05, 2.0));
    vec3 dark = paletteStop(0) * 0.08;
    vec3 colour = mix(dark, light * 0.85, check);
    colour = mix(colour, vec3(0.02), grout * (1.0 - blur));
    // Glaze: a highlight sweeping along the tunnel with the beat clock and a sheen by the seams.
    float sweep = exp(-abs(fract(q.z / 8.0 - beatClock() * 0.25 - phase() * 0.05) - 0.5) * 18.0);
    float sheen = pow(1.0 - abs(local) / (0.5 * sector), 3.0);
    colour += mix(paletteStop(2), vec3(1.0), 0.5) * (0.25 * sheen * check + sweep * (0.3 + 0.8 * audioSwell()));
    // The tiles flash a little on the kick.
    colour *= (0.55 + 0.9 * exp(-0.12 * t)) * (0.85 + 0.45 * kick());
    return applyFog(colour, t, palette(wrapPhase(phase() * 0.05, 2.0) + 1.0) * 0.12);
}

float twistCheckerDistance() { return surgingTravel(0.35); }

vec4 twistCheckerFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), twistCheckerDistance(), twistCheckerPeriod());
    return finish(twistCheckerWorld(ride), fragCoord);
}

vec4 twistCheckerCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), twistCheckerDistance(), twistCheckerPeriod(), 0.72, coasterOf(TRACK_RAILS, 0.95, 0.075, 0.22, 0.1));
    // Seen from the track the walls come close on one side and the far, bright end of the box
    // swings out of sight: the ride swells on the kick so the drop still outshines the breakdown.
    return finish(coasterSwell(coasterTrack(ride, twistCheckerWorld(ride)), 0.3), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Foam Tube (111) and Foam Tube Coaster (397)
//
// A tube blown from soap foam: its wall is packed with bubbles whose thin films shimmer with
// interference colours, joined by bright seams. The bubbles wobble and breathe, swell with the
// music, and on the kick a few of them flash as they burst; glints slide over the domes. Size
// scales the bubbles.

const float FOAM_TUBE_PERIOD = 64.0;  // every pattern along the tube repeats after this

float foamTubeAround() { return max(floor(14.0 / sizeScale() + 0.5), 4.0); }  // bubbles per turn
float foamTubeDensity() { return floor(foamTubeAround() / (TAU * 1.0) * FOAM_TUBE_PERIOD + 0.5) / FOAM_TUBE_PERIOD; }

float foamTubeWall(vec3 q) {
    float k = TAU / FOAM_TUBE_PERIOD;
    float wobble = 0.05 * sin(q.z * k * 9.0 + wrapPhase(phase() * 0.8, TAU)) * sin(q.x * 3.0 - q.y * 2.0);
    return 1.0 + wobble - length(q.xy);
}

vec3 foamTubeWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(foamTubeWall, ride, 0.9, 0.2, 32, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float around = foamTubeAround();
    vec2 uv = vec2(passageAngle(q.xy) * around, q.z * foamTubeDensity());
    vec2 period = vec2(around, FOAM_TUBE_PERIOD * foamTubeDensity());
    // Bubbles wobble: the cells are sampled through a slow swirl.
    vec2 waves = TAU / period;  // whole waves around and along, so the sway wraps with the cells
    vec2 sway = 0.12 * vec2(sin(uv.y * waves.y * 40.0 + wrapPhase(phase() * 1.1, TAU)),
                            cos(uv.x * waves.x * 3.0 + wrapPhase(phase() * 0.9, TAU)));
    vec3 cells = cellular2(uv + sway, period);
    float radius = 0.55 + 0.15 * cells.z + 0.12 * audioSwell();
    float dome = sqrt(max(1.0 - (cells.x * cells.x) / (radius * radius), 0.0));
    float seam = exp(-cells.y * 22.0);
    // Thin-film colour: it depends on the film's thickness (higher at the dome's rim) and the
    // angle it is seen at.
    float facing = abs(dot(normalize(vec3(-q.xy, 0.0)), ride.rd));
    float thickness = 1.0 - dome + cells.z * 0.6 + wrapPhase(phase() * 0.07, 2.0);
    // The film's colour deepened by itself, so that a pale palette still shimmers in colour.
    vec3 film = palette(thickness * 1.4 + (1.0 - facing) * 0.8);
    film *= mix(vec3(1.0), film, 0.4);
    vec3 inside = mix(paletteStop(0) * 0.08, paletteStop(4) * 0.12, dome);
    vec3 colour = mix(inside, film, 0.35 + 0.45 * (1.0 - dome));
    // A glint on each dome, and the bright seams between the bubbles.
    float glint = pow(dome, 24.0) * (0.6 + 0.8 * audioTreble());
    colour += mix(film, vec3(1.0), 0.5) * glint * 0.5;
    colour += mix(film, vec3(1.0), 0.25) * seam * 0.7;
    // Bursts: on the kick some bubbles flash from the middle out, in colour.
    float burst = step(0.82, hash11(cells.z * 53.0 + floor(wrapPhase(beatClock() * 2.0, 1024.0))));
    colour += mix(paletteStop(2), film, 0.3) * burst * audioPulse() * (1.0 - dome * 0.5) * 1.1;
    colour *= 0.55 + 0.6 * exp(-0.15 * t);
    return applyFog(colour, t, palette(wrapPhase(phase() * 0.04, 2.0) + 0.4) * 0.15);
}

float foamTubeDistance() { return surgingTravel(0.3); }

vec4 foamTubeFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), foamTubeDistance(), FOAM_TUBE_PERIOD);
    return finish(foamTubeWorld(ride), fragCoord);
}

vec4 foamTubeCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), foamTubeDistance(), FOAM_TUBE_PERIOD, 0.8, coasterOf(TRACK_LATTICE, 0.25, 0.08, 0.17, 0.12));
    return finish(coasterSwell(coasterTrack(ride, foamTubeWorld(ride)), 0.2), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Polygon Stack (112)
//
// A passage of flat polygon frames stacked one behind the other: triangles, squares, pentagons
// up to octagons, each a translucent plate with neon rims, turned against its neighbours. The
// frames counter-rotate with the phase and snap round on the kick; a wave of light runs down the
// stack with the beat clock and the treble sparkles on the inner rims. Size scales the polygons.

const float POLYGON_STACK_GAP = 0.7;     // distance between frames
const float POLYGON_STACK_COUNT = 48.0;  // the stack repeats after this many frames

vec4 polygonStackFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    vec3 rd = normalize(vec3(p, 1.0));
    float along = mod(surgingTravel(0.4), POLYGON_STACK_COUNT * POLYGON_STACK_GAP);
    float first = floor(along / POLYGON_STACK_GAP) + 1.0;
    float size = 0.75 * sizeScale();
    vec3 colour = vec3(0.0);
    float cover = 0.0;  // how much of the view the nearer frames already hide
    float spin = wrapPhase(phase() * 0.3, TAU) + 0.6 * audioPulse();
    float absorb = 0.04 + 0.25 * fogAmount();
    float rayAngle = atan(rd.y, rd.x);
    float spread = length(rd.xy);
    // How fast a frame's radius changes across the screen grows with the plane's distance.
    float footprintRate = fwidth(spread) / size;
    float drift = wrapPhase(phase() * 0.04, 2.0);
    float inner = 0.78 - 0.08 * audioSwell();
    // A frame shows only where the ray meets its plane between the inner rim and the outer one
    // (a polygon's radius there lies between half and all of the ray's distance from the axis):
    // the walk visits just the planes in that stretch, at most 22 ahead.
    float nearT = (inner - 0.3) * size / max(spread, 1e-4);
    float farT = 2.6 * size / max(spread, 1e-4);
    float lastK = min(floor((along + farT * rd.z) / POLYGON_STACK_GAP), first + 21.0);
    float firstK = max(first, ceil((along + nearT * rd.z) / POLYGON_STACK_GAP));
    // From one plane to the next the fog's fade and the phase of the wave's crest change by the
    // same factor and turn, so each is found once and stepped on.
    float fade = exp(-(firstK * POLYGON_STACK_GAP - along) / rd.z * absorb);
    float fadeStep = exp(-POLYGON_STACK_GAP / rd.z * absorb);
    float crestAngle = TAU * (firstK / 16.0 - wrapPhase(beatClock() * 0.5, 1.0));
    vec2 crest = vec2(cos(crestAngle), sin(crestAngle));
    const vec2 crestStep = vec2(cos(TAU / 16.0), sin(TAU / 16.0));
    for (float k = firstK; k <= lastK; k += 1.0) {
        float t = (k * POLYGON_STACK_GAP - along) / rd.z;
        float thisFade = fade;
        float thisCrest = crest.x;
        fade *= fadeStep;
        crest = vec2(crest.x * crestStep.x - crest.y * crestStep.y, crest.x * crestStep.y + crest.y * crestStep.x);
        if (thisFade < 0.03) {
            break;
        }
        float id = mod(k, POLYGON_STACK_COUNT);
        float sides = 3.0 + mod(id, 6.0);
        float dir = mod(id, 2.0) < 0.5 ? 1.0 : -1.0;
        // The frame's polygon radius where the ray meets its plane (the ray's angle is the same
        // on every plane), turned with the frame.
        float angle = rayAngle - id * 0.37 - dir * spin;
        float sector = TAU / sides;
        float local = mod(angle + 0.5 * sector, sector) - 0.5 * sector;
        float r = spread * t * cos(local) / size;
        float footprint = footprintRate * t + 0.004;
        float plate = smoothstep(inner - footprint, inner, r) * (1.0 - smoothstep(1.0, 1.0 + footprint, r));
        float rims = exp(-abs(r - 1.0) / (footprint * 2.0 + 0.01)) + exp(-abs(r - inner) / (footprint * 2.0 + 0.01));
        float alpha = clamp(plate * 0.55 + rims * 0.5, 0.0, 1.0);
        if (alpha < 0.002) {
            continue;
        }
        float wave = 0.5 + 0.5 * thisCrest;
        wave *= wave;
        wave *= wave;
        wave *= wave * min(beatClock(), 1.0);  // the 8th power
        vec3 hue = palette(id / 12.0 + drift);
        // The wave floods a plate with its own colour deepened, and only the rims' cores burn
        // white, so a pale palette flashes a colour rather than white where the near plates fill
        // the picture.
        vec3 deep = hue * hue / max(max(max(hue.r, hue.g), hue.b), 0.05);
        float sparkle = step(0.97 - 0.1 * audioTreble(), hash12(vec2(floor(angle * 20.0), id)));
        // The kick deepens every plate's colour a little, on top of the wave, without adding much
        // light where the near plates already fill the picture.
        vec3 frame = mix(hue, deep, max(wave, 0.7 * kick())) * (0.18 + 0.8 * wave + 0.12 * kick()) * plate + mix(hue, vec3(1.0), 0.35 * min(rims, 1.0)) * rims * (0.7 + 0.8 * audioHighMid()) +
                     vec3(1.0) * sparkle * audioTreble() * exp(-abs(r - inner) * 60.0);
        colour += (1.0 - cover) * frame * thisFade;
        cover += (1.0 - cover) * alpha * 0.7;
        if (cover > 0.97) {
            break;
        }
    }
    vec3 back = palette(wrapPhase(phase() * 0.03, 2.0) + 1.0) * 0.06;
    colour += (1.0 - cover) * back;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Gyroid Caverns (113)
//
// Flying through caverns grown from a gyroid: a winding way through endless curved walls of
// banded, wet mineral whose pores open onto more caverns beyond. A lamp travels with the camera
// and rakes the walls, whose glazed bands catch its highlights; veins of light glow deep in the
// pores. The walls breathe with the swell, the veins flare and the lamp swells on the kick, a band
// of light sweeps along the strata with the beat clock, and the treble glints in the mineral.
// Size scales the caverns.

float gyroidCavernsScale() { return 0.42 * sizeScale(); }
float gyroidCavernsPeriod() { return TAU * gyroidCavernsScale() * 8.0; }

float gyroidCavernsField(vec3 q) {
    vec3 g = q / gyroidCavernsScale();
    return dot(sin(g), cos(g.yzx));
}

// The rock: the gyroid's solid side, pushed back from the flight path so that a way stays open
// along it. Positive in the open; scaled so that it never oversteps the distance to a wall.
float gyroidCavernsMap(vec3 q) {
    // A slow breath by a smoothed triangle wave: the march evaluates this at every step, and a
    // software renderer does not lift a sine of the phase out of the loop.
    float wave = 4.0 * abs(fract(phase() * (0.4 / TAU)) - 0.5) - 1.0;
    float breathe = 0.25 * audioSwell() + 0.15 * wave * (1.5 - 0.5 * wave * wave);
    float clearance = 1.8 * (0.75 * sizeScale() - length(q.xy)) + breathe;
    return (gyroidCavernsField(q) + clearance + 0.4) / (1.8 / gyroidCavernsScale() + 1.8) * 1.5;
}

vec3 gyroidCavernsNormal(vec3 q) {
    vec2 e = vec2(0.01, -0.01);
    return normalize(e.xyy * gyroidCavernsMap(q + e.xyy) + e.yyx * gyroidCavernsMap(q + e.yyx) +
                     e.yxy * gyroidCavernsMap(q + e.yxy) + e.xxx * gyroidCavernsMap(q + e.xxx));
}

vec4 gyroidCavernsFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, surgingTravel(0.3), gyroidCavernsPeriod());
    float t = 0.05;
    bool hit;
    RIDE_MARCH(gyroidCavernsMap, ride, 26, 10.0 * sizeScale(), t, hit);
    t = min(t, 10.0 * sizeScale());
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 n = gyroidCavernsNormal(q);
    // How open the space around the hit is: pores and crevices are darker and hold the veins.
    float open = clamp(gyroidCavernsMap(q + n * 0.2) / 0.12, 0.0, 1.0);
    float strata = q.y * 2.5 + 0.6 * sin(q.z * TAU / gyroidCavernsPeriod() * 3.0 + q.x * 2.0);
    float layer = fract(strata);
    float seam = hash11(mod(floor(strata), 64.0) + 0.5);
    vec3 mineral = mix(palette(seam * 0.5 + 0.1 * strata + wrapPhase(phase() * 0.02, 2.0)), vec3(0.5, 0.47, 0.45), 0.35 + 0.3 * seam);
    // Glazed bands and rough bands between them.
    float glaze = smoothstep(0.1, 0.2, layer) * smoothstep(0.55, 0.45, layer);
    mineral *= 0.7 + 0.3 * glaze;
    // The lamp rides just above the camera; it falls off with distance and swells on the kick.
    vec3 lampAt = ride.ro + vec3(0.0, 0.25, 0.0);
    vec3 toLamp = lampAt - (ride.ro + ride.rd * t);
    float lampDistance = length(toLamp);
    toLamp /= lampDistance;
    float reach = lampDistance / sizeScale();
    float lamp = (1.4 + 1.2 * kick()) / (1.0 + 0.18 * reach * reach);
    float diffuse = max(dot(n, toLamp), 0.0);
    vec3 halfway = normalize(toLamp - ride.rd);
    // Wet glaze shines; the treble makes it glint.
    float shine = pow(max(dot(n, halfway), 0.0), mix(12.0, 60.0, glaze)) * (0.25 + 0.75 * glaze) * (1.0 + 1.5 * audioTreble());
    vec3 colour = mineral * (0.04 + diffuse * lamp) * (0.35 + 0.65 * open);
    colour += mix(paletteStop(3), vec3(1.0), 0.5) * shine * lamp * 0.6;
    // A cool light bounced from the open way ahead rims the walls that face it.
    colour += paletteStop(4) * pow(1.0 - clamp(dot(n, -ride.rd), 0.0, 1.0), 3.0) * 0.12 * open;
    // Veins of light in the crevices, and a band sweeping along the strata on the beat clock.
    // The veins run where a finer gyroid crosses the rock: thin lines of light, thicker and
    // brighter in the crevices, flaring on the kick.
    float lode = abs(gyroidCavernsField(q * 2.3 + 1.7));
    float veinWidth = 0.08 + 0.25 * (1.0 - open) + fwidth(lode);
    float vein = smoothstep(veinWidth, 0.0, lode) * (0.3 + 0.7 * (1.0 - open)) * (0.5 + 2.0 * kick());
    colour += mix(paletteStop(1), paletteStop(2), 0.5 + 0.5 * sin(strata)) * vein * 0.6 / (1.0 + 0.05 * t * t);
    float band = exp(-abs(fract(strata * 0.25 - beatClock() * 0.25) - 0.5) * 20.0) * min(beatClock(), 1.0);
    colour += paletteStop(2) * band * 0.35 * (0.4 + open);
    // Deep in the caverns the haze glows with the light of the veins.
    vec3 fogColour = palette(wrapPhase(phase() * 0.03, 2.0) + 1.2) * (0.16 + 0.1 * kick());
    // A ray that ran out of steps grazes a wall: shade it where it stopped; one that ran past
    // the far end sees only haze.
    colour = t < 10.0 * sizeScale() ? colour : fogColour;
    return finish(applyFog(colour, t * 1.4 / sizeScale(), fogColour), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Spectrum Bore (114) and Spectrum Bore Coaster (398)
//
// A bore lined with the bars of a spectrum analyser: around the wall, bars for the bass at the
// floor up to the treble at the crown stand out towards the axis, ring after ring, each topped
// with a bright cap. The bars follow the band levels of the music, the rings ripple away from the
// camera, and the kick flashes the caps and washes the wall in their colours. At rest the bars
// sway gently. Size scales the width of the bands.

const float SPECTRUM_BORE_RING = 1.25;   // distance between the rings of bars
const float SPECTRUM_BORE_RINGS = 64.0;  // the bore repeats after this many rings

float spectrumBoreSectors() { return 2.0 * max(floor(16.0 / sizeScale() + 0.5), 3.0); }

// The height of the bar of a sector (0…1 around from the floor) and a ring.
float spectrumBoreLevel(float sector, float ring) {
    float sectors = spectrumBoreSectors();
    // Mirror the two sides: 0 at the floor, 1 at the crown.
    float up = abs(fract((sector + 0.5) / sectors + 0.25) - 0.5) * 2.0;
    float bands = up * 3.0;
    float i = floor(bands);
    float f = fract(bands);
    vec4 levels = vec4(audioBass(), audioLowMid(), audioHighMid(), audioTreble());
    float level = i < 0.5 ? mix(levels.x, levels.y, f) : i < 1.5 ? mix(levels.y, levels.z, f) : mix(levels.z, levels.w, f);
    float sway = 0.5 + 0.5 * sin(wrapPhase(phase() * 2.1, TAU) + sector * 1.7 - ring * (TAU / 8.0));
    float ripple = 0.5 + 0.5 * sin(wrapPhase(beatClock() * 2.0, TAU) - ring * (TAU / 4.0));
    float h = 0.06 + 0.12 * sway * hash11(mod(sector, 64.0) + 3.0) + level * (0.2 + 0.3 * ripple);
    return min(h, 0.65);
}

float spectrumBoreWall(vec3 q) { return 1.1 - length(q.xy); }

vec3 spectrumBoreWorld(Ride ride) {
    float tWall;
    bool hit;
    RIDE_TRACE(spectrumBoreWall, ride, 1.1, 0.0, 24, 40.0, tWall, hit);
    vec3 w = rideLocal(ride, ride.ro + ride.rd * tWall);
    // The wall: dark, grooved between the rings, lit faintly by the bars, and washed with their
    // colours on the kick.
    float groove = smoothstep(0.1, 0.0, abs(fract(w.z / SPECTRUM_BORE_RING) - 0.5) - 0.4);
    float wallUp = abs(fract(passageAngle(w.xy) + 0.25) - 0.5) * 2.0;  // 0 at the floor, 1 at the crown
    vec3 colour = vec3(0.015, 0.015, 0.025) + paletteStop(4) * 0.05 * groove;
    colour += palette(wallUp * 0.9 + wrapPhase(phase() * 0.03, 2.0)) * (0.08 + 0.06 * groove) * kick();
    colour = applyFog(colour, tWall, vec3(0.0));
    // Every ring holds a round spectrum: bars standing in from the wall towards the axis. The
    // ray meets the ring planes one after the other; draw them front to back.
    float sectors = spectrumBoreSectors();
    float rz = max(ride.rd.z, 1e-3);
    float first = floor(ride.along / SPECTRUM_BORE_RING) + 1.0;
    vec3 light = vec3(0.0);
    float cover = 0.0;
    for (int i = 0; i < 40; ++i) {
        float ring = first + float(i);
        float t = (ring * SPECTRUM_BORE_RING - ride.along) / rz;
        if (t > tWall || cover > 0.97) {
            break;
        }
        vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
        float around = passageAngle(q.xy) * sectors;
        float sector = floor(around);
        float id = mod(ring, SPECTRUM_BORE_RINGS);
        float level = spectrumBoreLevel(sector, id);
        float r = length(q.xy);
        float inner = 1.1 - level;
        float footprint = wrappedRate(around / sectors) * sectors + 0.02;
        float side = smoothstep(0.1, 0.1 + footprint, fract(around)) * smoothstep(0.1, 0.1 + footprint, 1.0 - fract(around));
        float rFoot = fwidth(r) + 0.004;
        float bar = side * smoothstep(inner - rFoot, inner, r) * step(r, 1.1);
        float up = abs(fract((sector + 0.5) / sectors + 0.25) - 0.5) * 2.0;
        vec3 hue = palette(up * 0.9 + wrapPhase(phase() * 0.03, 2.0));
        // Bars shade from the wall to a bright cap at their tip; the caps flash on the kick.
        float cap = side * exp(-abs(r - inner) / (rFoot * 2.0 + 0.01)) * (0.5 + 1.6 * audioPulse());
        vec3 plate = hue * bar * (0.3 + 0.8 * smoothstep(1.1, inner, r)) + mix(hue, vec3(1.0), 0.6) * cap;
        float fade = exp(-t * (0.03 + 0.2 * fogAmount()));
        light += (1.0 - cover) * plate * fade;
        cover += (1.0 - cover) * clamp(bar * 0.85 + cap * 0.3, 0.0, 1.0);
    }
    return light + (1.0 - cover) * colour;
}

float spectrumBoreDistance() { return surgingTravel(0.3); }

vec4 spectrumBoreFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), spectrumBoreDistance(), SPECTRUM_BORE_RINGS * SPECTRUM_BORE_RING);
    return finish(spectrumBoreWorld(ride), fragCoord);
}

vec4 spectrumBoreCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), spectrumBoreDistance(), SPECTRUM_BORE_RINGS * SPECTRUM_BORE_RING, 0.45, coasterOf(TRACK_RAILS, 0.6, 0.07, 0.17, 0.05));
    return finish(coasterTrack(ride, spectrumBoreWorld(ride)), fragCoord);
}
