// Portal II: a padded passage flown through. Each scene is `vec4 <stem>Fragment(vec2)`; a scene
// and its coaster variant share one world function taking a Ride (see the prelude).

// ---------------------------------------------------------------------------------------------
// Quilted Pipe (314) and Quilted Pipe Coaster (447)
//
// A round pipe lined with a quilt: diamond cushions of satin patchwork, each plump in the
// middle and drawn in at its seams, where a running stitch holds it and a covered button sits
// at every corner. The satin catches a lamp that rides with the camera and a band of light that
// runs down the pipe on the beat clock. The cushions swell on the kick and flash their colours,
// the swell warms the satin, the treble glints on the buttons. Size scales the cushions.

const float QUILT_PERIOD = 48.0;  // every pattern along the pipe repeats after this
const float QUILT_RADIUS = 1.0;

// Cushions round the pipe: an even number, so the diamonds close up round it.
float quiltAround() { return 2.0 * max(floor(7.0 / sizeScale() + 0.5), 3.0); }

// Rows of cushions per unit along the pipe: square cushions, an even number in a period.
float quiltRows() {
    float perPeriod = quiltAround() / (TAU * QUILT_RADIUS) * QUILT_PERIOD;
    return 2.0 * floor(0.5 * perPeriod + 0.5) / QUILT_PERIOD;
}

// The diamond lattice at a point of the pipe: xy the place within the cushion (-0.5…0.5 from
// its middle to its seams), zw the cushion's cell.
vec4 quiltDiamond(vec3 q) {
    vec2 grid = vec2(passageAngle(q.xy) * quiltAround(), q.z * quiltRows());
    vec2 d = vec2(grid.x + grid.y, grid.x - grid.y) * 0.5;
    return vec4(fract(d) - 0.5, floor(d));
}

// How far a cushion stands out at its place: 1 in the middle, 0 at the seams.
float quiltPuff(vec2 f) {
    vec2 g = max(1.0 - 4.0 * f * f, 0.0);
    return g.x * g.y;
}

float quiltDepth() { return 0.06 + 0.035 * kick(); }

float quiltWall(vec3 q) {
    vec4 diamond = quiltDiamond(q);
    return QUILT_RADIUS * (1.0 - quiltDepth() * quiltPuff(diamond.xy)) - length(q.xy);
}

vec3 quiltWorld(Ride ride) {
    float t;
    bool hit;
    // No cushion stands further in than this frame's depth: the trace starts there.
    RIDE_TRACE(quiltWall, ride, QUILT_RADIUS * (1.0 - quiltDepth()), 0.5, 24, 30.0, t, hit);
    RIDE_SETTLE(quiltWall, ride, t);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec4 diamond = quiltDiamond(q);
    vec2 f = diamond.xy;
    // The cushion's normal: inward from the pipe, tilted by the slope of its puff.
    float puff = quiltPuff(f);
    vec2 g = max(1.0 - 4.0 * f * f, 0.0);
    vec2 dPuff = vec2(-8.0 * f.x * g.y, -8.0 * f.y * g.x);
    // Back from diamond axes to round-the-pipe and along-the-pipe directions, in world units.
    vec2 slope = vec2(dPuff.x + dPuff.y, dPuff.x - dPuff.y) * 0.5 * quiltDepth() * quiltAround() / TAU * 1.5;
    float angle = (passageAngle(q.xy) - 0.5) * TAU;
    vec3 inward = -vec3(cos(angle), sin(angle), 0.0);
    vec3 around = vec3(-sin(angle), cos(angle), 0.0);
    vec3 n = normalize(inward - around * slope.x - vec3(0.0, 0.0, 1.0) * slope.y);

    // Patchwork: each cushion its own satin from the palette. The key counts cushions round the
    // pipe and along it, so it stays the same where the angle or the distance wraps.
    vec2 key = vec2(mod(diamond.z + diamond.w, quiltAround()), mod(diamond.z - diamond.w, QUILT_PERIOD * quiltRows()));
    float id = hash12(key + 0.3);
    vec3 satin = palette(id * 1.6 + 0.1) * (0.8 + 0.4 * audioSwell());
    vec3 toCamera = -ride.rd;
    vec3 lamp = normalize(toCamera + vec3(0.3, 0.5, 0.0));
    float diffuse = max(dot(n, lamp), 0.0);
    // Satin: a broad sheen along the weave as well as a highlight.
    float sheen = pow(max(1.0 - abs(dot(reflect(ride.rd, n), around)), 0.0), 6.0);
    float highlight = pow(max(dot(reflect(ride.rd, n), lamp), 0.0), 16.0);
    vec3 colour = satin * (0.2 + 0.75 * diffuse) + mix(satin, vec3(1.0), 0.5) * (0.25 * sheen + 0.5 * highlight);
    colour *= 0.5 + 0.5 * sqrt(puff);
    colour += satin * kick() * 0.5 * puff;
    // The band of light running down the pipe on the beat clock.
    float band = pow(0.5 + 0.5 * cos(q.z * (TAU * 3.0 / QUILT_PERIOD) * 4.0 - wrapPhase(beatClock() * 2.0 + phase() * 0.6, TAU)), 8.0);
    colour += palette(1.5 + id) * band * 0.35 * (0.3 + puff);

    // The seams: a running stitch along each, faded to its mean where stitches crowd.
    float seam = min(0.5 - abs(f.x), 0.5 - abs(f.y));
    float seamWidth = max(fwidth(seam), 1e-4);
    float onSeam = smoothstep(0.03 + seamWidth, 0.03, seam);
    float alongSeam = 0.5 - abs(f.x) < 0.5 - abs(f.y) ? f.y : f.x;
    float stitchRate = fwidth(alongSeam * 8.0);
    float stitch = step(0.5, fract(alongSeam * 8.0));
    stitch = mix(stitch, 0.5, smoothstep(0.3, 0.8, stitchRate));
    vec3 thread = mix(paletteStop(4), vec3(0.9), 0.3);
    colour = mix(colour * 0.35, thread * (0.4 + 0.6 * diffuse), stitch * 0.8) * onSeam + colour * (1.0 - onSeam);
    // A covered button at every corner of the cushions.
    vec2 corner = 0.5 - abs(f);
    float button = length(corner);
    float buttonSize = 0.07;
    float onButton = smoothstep(buttonSize + seamWidth, buttonSize, button);
    float dome = sqrt(max(1.0 - square(button / buttonSize), 0.0));
    vec3 buttonColour = mix(paletteStop(3), vec3(1.0), 0.2) * (0.3 + 0.7 * dome) + vec3(1.0) * pow(dome, 12.0) * (0.3 + 0.9 * audioTreble());
    colour = mix(colour, buttonColour, onButton);

    colour *= 0.45 + 0.75 * exp(-0.1 * t);
    vec3 fogColour = palette(wrapPhase(phase() * 0.03, 2.0) + 0.6) * 0.1;
    return applyFog(colour, t, fogColour);
}

float quiltDistance() { return surgingTravel(0.3); }

vec4 quiltedPipeFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, quiltDistance(), QUILT_PERIOD);
    // High and to the left, looking down and right across the pipe: the padded wall runs past
    // close by and the way ahead opens off centre.
    ride.ro.xy = vec2(-0.45, 0.4) * QUILT_RADIUS;
    ride.rd = lookAtRay(p, ride.ro, ride.ro + vec3(0.45, -0.3, 1.0), 0.95);
    return finish(quiltWorld(ride), fragCoord);
}

vec4 quiltedPipeCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), quiltDistance(), QUILT_PERIOD, 0.7 * QUILT_RADIUS, coasterOf(TRACK_RAILS, 0.6, 0.08, 0.18, 0.05));
    return finish(coasterTrack(ride, quiltWorld(ride)), fragCoord);
}
