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
