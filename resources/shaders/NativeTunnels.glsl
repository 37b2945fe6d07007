// Tunnels: scenes that fly forward through a passage. Each scene is `vec4 <stem>Fragment(vec2)`;
// a scene and its coaster variant share one world function taking a Ride (see the prelude).

// ---------------------------------------------------------------------------------------------
// LED Corridor (101) and LED Corridor Coaster (391)
//
// A long rectangular corridor whose walls, floor and ceiling are panels of LEDs. Colour chases
// run along the panels, the side walls show an equaliser of the music's bands, the whole
// corridor flares on the kick, and shock rings race away from the camera on the beat clock.
// Size scales the LED pitch. The coaster variant rides the same corridor bent into a track.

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

float ledCorridorCoasterMap(vec3 p) {
    vec2 q = p.xy - coasterPath(p.z).xy;
    return min(LED_CORRIDOR_HALF.x - abs(q.x), LED_CORRIDOR_HALF.y - abs(q.y)) * 0.85;
}

vec4 ledCorridorCoasterFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    // The track is ridden in a window of world space that slides with the distance, so the
    // numbers stay small after hours of travel.
    float period = LED_PATTERN_CELLS * ledPitch() * 8.0;
    float base = mod(ledCorridorDistance(), period);
    vec3 ro;
    vec3 rd;
    coasterCamera(p, base, ro, rd);
    float t = 0.05;
    bool hit;
    RAYMARCH(ledCorridorCoasterMap, ro, rd, 56, 60.0, t, hit);
    vec3 pos = ro + rd * t;
    vec2 q = pos.xy - coasterPath(pos.z).xy;
    float depth = t;
    bool side = abs(q.x) / LED_CORRIDOR_HALF.x > abs(q.y) / LED_CORRIDOR_HALF.y;
    float across = side ? q.y / LED_CORRIDOR_HALF.y : q.x / LED_CORRIDOR_HALF.x;
    float wall = side ? (q.x < 0.0 ? 0.0 : 1.0) : (q.y < 0.0 ? 2.0 : 3.0);
    vec3 colour = ledCorridorPanels(pos.z, across, wall, depth);
    colour = applyFog(colour, depth, ledCorridorFog());
    return finish(colour, fragCoord);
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
    vec3 colour = palette(mix(f * 0.9, 0.0, far) + drift + 0.4) * (0.5 + 0.35 * audioSwell());
    // Bands of light that travel away along the bore with the beat clock.
    float band = 0.5 + 0.5 * sin(q.z * (6.0 / 6.0) - wrapPhase(beatClock() * 4.0 + phase() * 1.5, TAU));
    colour *= 0.7 + 0.5 * band * band;
    // Filaments where the waves cross zero; the treble makes them finer and brighter.
    float sharp = 10.0 + 26.0 * audioTreble();
    float filament = pow(1.0 - abs(sin(f * PI * 2.5)), sharp) * (1.0 - far);
    colour += mix(paletteStop(3), vec3(1.0), 0.35) * filament * (0.55 + 0.9 * audioTreble());
    // A glow that rolls around the bore on the kick.
    colour *= 0.75 + 0.9 * audioPulse() * (0.5 + 0.5 * sin(atan(q.y, q.x) * 2.0 + q.z));
    // Deep in the bore the plasma fades into a hot core.
    vec3 core = mix(palette(drift + 1.2), vec3(1.0), 0.25) * (0.7 + 0.5 * audioSwell());
    colour *= 0.35 + 0.9 * exp(-0.22 * t);
    return applyFog(colour, t, core * 0.55);
}

float plasmaBoreDistance() { return surgingTravel(0.4); }

vec4 plasmaBoreFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), plasmaBoreDistance(), PLASMA_BORE_PERIOD);
    return finish(plasmaBoreWorld(ride), fragCoord);
}

vec4 plasmaBoreCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), plasmaBoreDistance(), PLASMA_BORE_PERIOD);
    return finish(plasmaBoreWorld(ride), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Prism Shaft (102)
//
// A three-sided shaft whose walls are tiled with glass prisms. Each facet is tilted its own way
// and splits the light into bands of colour; the facet edges glint white with colour fringes.
// The shaft turns slowly about its axis; on the kick a flash of white light runs down it and
// breaks into colour on the facets, and the treble sparkles on the edges. Size scales the width
// of the shaft.

const float PRISM_SHAFT_PERIOD = 96.0;  // 64 facet rows of 1.5

// Distance to the nearest edge of a triangular grid (cells of side 1) and the cell's id.
float prismShaftEdge(vec2 uv, out vec2 cell) {
    vec2 skew = vec2(uv.x - uv.y * 0.57735, uv.y * 1.1547);
    vec2 base = floor(skew);
    vec2 f = fract(skew);
    float upper = step(1.0, f.x + f.y);
    cell = base * 2.0 + vec2(upper, 0.0);
    float d = min(min(f.x, f.y), abs(1.0 - f.x - f.y));
    return d * 0.866;
}

vec3 prismShaftWall(vec2 uv, float depth, float shift) {
    vec2 cell;
    float edge = prismShaftEdge(uv + vec2(shift, 0.0), cell);
    float id = hash12(vec2(mod(cell.x, 512.0), mod(cell.y, 128.0)));
    return vec3(edge, id, 0.0);
}

vec4 prismShaftFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float spin = wrapPhase(phase() * 0.12, TAU);
    vec3 rd = normalize(vec3(rot2(spin) * p, 0.95));
    float radius = 0.8 * sizeScale();
    float t = radius / max(polygonRadius(rd.xy, 3.0), 1e-3);
    vec3 q = rd * t;
    float along = mod(surgingTravel(0.3), PRISM_SHAFT_PERIOD);
    float z = q.z + along;
    // Position across the wall: the tangent of the angle from the wall's middle.
    float sector = TAU / 3.0;
    float a = atan(q.y, q.x);
    float local = mod(a + 0.5 * sector, sector) - 0.5 * sector;
    float wall = floor((a + 0.5 * sector) / sector);
    vec2 uv = vec2(radius * tan(local), z) / (0.55 * sizeScale()) * vec2(1.0, 1.0) + vec2(wall * 7.3, 0.0);

    // Facet edges, a little apart per colour channel: the fringes of dispersion.
    float fringe = 0.02 + 0.05 * audioTreble();
    vec2 cell;
    float edgeR = prismShaftEdge(uv + vec2(fringe, 0.0), cell);
    float edgeB = prismShaftEdge(uv - vec2(fringe, 0.0), cell);
    float edgeG = prismShaftEdge(uv, cell);
    float id = hash12(mod(cell, vec2(512.0, 128.0)) + wall * 13.0);
    float footprint = fwidth(uv.y) + fwidth(uv.x);
    vec3 edges = vec3(edgeR, edgeG, edgeB);
    vec3 glint = 1.0 - smoothstep(0.0, 0.03 + footprint, edges);

    // Light split by each facet: bands that slide with the facet's tilt and the view.
    float tilt = id * TAU;
    float band = dot(uv, vec2(cos(tilt), sin(tilt))) * 0.6 + local * 3.0 + wrapPhase(phase() * 0.3, 2.0);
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
// Racing through the glass tube of a hyperloop: steel ribs flash past at the ring spacing, the
// glass between them shows a dusk landscape far outside, a light strip runs along the crown and
// the magnetic track below carries guide lights. Each beat fires a pulse of light ahead along the
// track, the kick makes the ribs' lamps flare, and the treble glitters on the guide lights. Size
// scales the spacing of the ribs.

const float HYPERLOOP_RADIUS = 1.0;
const float HYPERLOOP_FLOOR = -0.62;

float hyperloopSpacing() { return 1.1 * sizeScale(); }

// The land and sky outside the tube, seen in direction rd (it is far: it does not move).
vec3 hyperloopOutside(vec3 rd) {
    float drift = wrapPhase(phase() * 0.02, 2.0);
    float azimuth = atan(rd.x, rd.z);
    float ridge = 0.06 + 0.12 * fbm2(vec2(azimuth * 3.0 + 11.0, 1.7)) - 0.05;
    vec3 sky = mix(palette(drift + 0.8) * 0.9, palette(drift + 0.2) * 0.2, smoothstep(0.0, 0.6, rd.y));
    float stars = step(0.995, hash12(floor(rd.xy / max(rd.z, 0.2) * 90.0))) * smoothstep(0.15, 0.5, rd.y);
    vec3 colour = sky + stars * 0.6;
    vec3 land = mix(palette(drift + 1.3) * 0.16, palette(drift + 0.8) * 0.3, smoothstep(-0.3, ridge, rd.y));
    return rd.y < ridge ? land : colour;
}

vec4 hyperloopFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    vec3 rd = normalize(vec3(p, 0.9));
    float spacing = hyperloopSpacing();
    float along = mod(travel() * 1.6 + beatClock() * 0.6 * zoomSpeed(), spacing * 64.0);
    float spread = max(length(rd.xy), 1e-3);
    float tTube = HYPERLOOP_RADIUS / spread;
    float tFloor = rd.y < 0.0 ? HYPERLOOP_FLOOR / rd.y : 1e6;
    float t = min(tTube, tFloor);
    vec3 q = rd * t;
    float z = q.z + along;
    float cellZ = z / spacing;
    float local = fract(cellZ) - 0.5;
    float footprint = fwidth(cellZ);
    float pulse = audioPulse();
    vec3 colour;
    if (tFloor < tTube) {
        // The track: a dark deck, two rails and a line of guide lights in the middle.
        float x = q.x;
        float rails = exp(-abs(abs(x) - 0.32) * 60.0);
        float guide = exp(-abs(x) * 40.0);
        float lights = smoothstep(0.35, 0.0, abs(fract(z * 2.0) - 0.5) - 0.2);
        // A pulse of light that races ahead along the track with the beat clock.
        float runner = fract(beatClock());
        float chase = exp(-abs(q.z - 1.0 - runner * 12.0) * 0.8) * min(beatClock(), 1.0);
        colour = vec3(0.02, 0.022, 0.03) + paletteStop(1) * rails * 0.35;
        colour += palette(0.2 + 0.1 * x) * guide * lights * (0.5 + 1.5 * audioTreble()) * mix(1.0, 0.3, smoothstep(0.2, 0.8, footprint));
        colour += paletteStop(3) * chase * (guide * 2.0 + rails);
        // The floor mirrors the crown light a little.
        colour += paletteStop(2) * 0.08 * exp(-abs(x) * 4.0);
    } else {
        float angle = atan(q.y, q.x);
        float rib = 1.0 - smoothstep(0.06, 0.1 + footprint, abs(local));
        // Glass panels between the ribs: the landscape outside, tinted by the glass.
        vec3 glass = hyperloopOutside(rd) * vec3(0.75, 0.9, 1.0) + 0.04 * paletteStop(4);
        // The ribs: brushed steel lit from the crown, with a lamp where they meet it.
        float shade = 0.25 + 0.35 * max(q.y, 0.0) + 0.25 * pow(abs(cos(angle * 6.0)), 8.0);
        vec3 steel = mix(vec3(0.16), paletteStop(4), 0.25) * shade;
        // Eight lamps around each rib flare with the kick.
        float lampAngle = abs(fract(angle / TAU * 8.0 + 0.5) - 0.5);
        float lamp = exp(-lampAngle * 24.0) * exp(-abs(local) * 10.0) * (0.35 + 2.2 * pulse);
        steel += paletteStop(2) * lamp;
        colour = mix(glass, steel, mix(rib, 0.2, smoothstep(0.3, 1.0, footprint)));
        // The light strip along the crown.
        float strip = exp(-abs(angle - PI * 0.5) * 22.0);
        colour += palette(0.1 + wrapPhase(phase() * 0.03, 2.0)) * strip * (0.7 + 0.8 * audioSwell());
    }
    // Speed haze towards the vanishing point.
    vec3 fogColour = palette(wrapPhase(phase() * 0.02, 2.0) + 0.8) * 0.16;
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
// at the lip, the kick flares the foam, and the curl breathes with the beat clock. Size scales
// the wave.

float barrelWaveRadius() { return 1.0 * sizeScale(); }

// Angle (radians) where the falling lip ends at distance z: the open side lies between it and
// the trough.
float barrelWaveLip(float z) {
    float t = wrapPhase(phase() * 0.9, TAU);
    return 0.12 * PI + 0.08 * sin(z * 1.1 - t) + 0.05 * sin(z * 2.7 + 0.6 * t) + 0.1 * audioSwell();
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
    vec3 rd = normalize(vec3(p, 0.85));
    float radius = barrelWaveRadius();
    float along = mod(surgingTravel(0.3), 64.0 * TAU);
    // The curl breathes: its radius swells and relaxes with the beat clock.
    float breath = 1.0 + 0.06 * sin(wrapPhase(beatClock() * 2.0, TAU));
    float t = radius * breath / max(length(rd.xy), 1e-3);
    vec3 q = rd * t;
    float a = atan(q.y, q.x);
    float z = q.z + along;
    float lip = barrelWaveLip(z);
    float flow = wrapPhase(phase() * 0.5 + beatClock() * 0.35, 64.0);
    vec3 colour;
    float foot = -0.3 * PI + 0.06 * sin(z * 1.7 + flow) + 0.04 * sin(z * 4.1 - flow * 1.3);
    if (a > foot && a < lip) {
        // Through the open side: the outside; spray hangs at the lip.
        colour = barrelWaveOutside(rd);
        float spray = exp(-(lip - a) * (10.0 - 5.0 * audioSwell())) * fbm2(vec2(z * 3.0, a * 6.0 + flow));
        colour = mix(colour, vec3(0.92), clamp(spray * 1.8, 0.0, 1.0));
        // Where the face meets the sea: churning white water.
        float wash = exp(-(a - foot) * 12.0) * (0.6 + 0.4 * noise2(vec2(z * 5.0, flow * 3.0)));
        colour = mix(colour, vec3(0.85, 0.92, 0.95), clamp(wash * 1.3, 0.0, 1.0));
    } else {
        // The face and the curl: water racing up and round the barrel, foam streaks along it.
        float around = mod(lip - a + TAU, TAU);  // 0 at the lip, growing back over the top
        vec2 uv = vec2((around * radius) * 1.2 + flow, z * 1.6);
        float n = fbm2(uv * vec2(0.7, 1.0));
        float streaks = smoothstep(0.55, 0.8, noise2(vec2(around * 9.0 + flow * 2.0, z * 0.8)));
        float foam = (smoothstep(0.6, 0.8, n) + 0.5 * streaks) * (0.5 + 1.6 * audioPulse());
        // Thin water near the lip lets the sun through; the trough is deep and dark.
        float thin = exp(-around * 2.2);
        float trough = smoothstep(3.2, 4.6, around);
        vec3 water = mix(paletteStop(2) * 0.7, paletteStop(1) * 0.55, smoothstep(0.0, 2.5, around));
        water = mix(water, paletteStop(0) * 0.35, trough);
        water += mix(paletteStop(3), vec3(1.0), 0.3) * thin * 0.8;
        water *= 0.85 + 0.3 * n;
        colour = water + vec3(0.9, 0.95, 1.0) * foam * 0.45;
    }
    // The bright mouth of the barrel far ahead.
    colour = applyFog(colour, t, mix(paletteStop(2), paletteStop(3), 0.3) * 0.4);
    colour += mix(paletteStop(3), vec3(1.0), 0.5) * exp(-length(p) * 6.0) * (0.45 + 0.5 * audioSwell());
    return finish(colour, fragCoord);
}
