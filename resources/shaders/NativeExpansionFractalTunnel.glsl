// Fractal tunnels: passages built from fractals and flown through. Each scene is
// `vec4 <stem>Fragment(vec2)`; a scene and its coaster variant share one world function taking a
// Ride (see the prelude). Size ("Structure scale") scales each passage. Iterations stay within a
// few dozen and every march is bounded.

// ---------------------------------------------------------------------------------------------
// Mandelbrot Wormhole (365) and Mandelbrot Wormhole Coaster (453)
//
// A wormhole lined with the Mandelbrot set: its wall is tiled with the seahorse valley, mirrored
// round the tube and along it, so that the set's dark lakes meet in diamonds and the valleys
// between them curl with seahorse filigree and glowing escape bands. The tube pinches into
// throats and opens again, and its far end glows like the other mouth. The kick flares the
// filigree's edge, the swell pushes the rings outward, the beat clock turns the bands, the
// treble lights the finest threads.

const float MANDEL_WORMHOLE_PERIOD = 48.0;  // every pattern along the tube repeats after this
const float MANDEL_WORMHOLE_K = TAU / MANDEL_WORMHOLE_PERIOD;

float mandelWormholeRadius() { return 0.9 * sizeScale(); }

float mandelWormholeThroat(float z) { return 1.0 + 0.2 * sin(z * 4.0 * MANDEL_WORMHOLE_K); }

float mandelWormholeWall(vec3 q) { return mandelWormholeRadius() * mandelWormholeThroat(q.z) - length(q.xy); }

vec3 mandelWormholeWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(mandelWormholeWall, ride, mandelWormholeRadius() * 0.75, 0.15, 32, 30.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float around = passageAngle(q.xy) + wrapPhase(phase() * 0.006, 1.0);
    // The seahorse valley, mirrored round the tube and along it so that its tiles meet where
    // the set's lake lies on both sides.
    float u = abs(fract(around * 3.0) * 2.0 - 1.0);
    float v = abs(fract(q.z / 3.0) * 2.0 - 1.0);
    vec2 c = vec2(-0.81 + 0.12 * u, 0.06 + 0.12 * v - 0.008 * audioSwell());
    // The pixel's footprint in c, from the distance and the angle at which the ray meets the
    // wall: smooth across the tiles' mirror lines, where differences between neighbours jump and
    // are shared by blocks of four pixels (stair-stepped outlines).
    vec2 radial = q.xy * inversesqrt(max(dot(q.xy, q.xy), 1e-8));
    float facing = max(abs(dot(ride.rd.xy, radial)), 0.05);
    float pixel = max(t / (max(uResolution.y, 1.0) * zoomLevel() * 0.95 * facing) * 0.12 * max(0.955 / mandelWormholeRadius(), 0.667), 1e-7);
    vec2 z = vec2(0.0);
    vec2 dz = vec2(0.0);
    float m = 0.0;
    float n = 0.0;
    float trap = 1e9;
    bool escaped = false;
    // The great cardioid and the period-2 bulb are lake through and through: no need to iterate.
    float qc = dot(c - vec2(0.25, 0.0), c - vec2(0.25, 0.0));
    bool lake = qc * (qc + (c.x - 0.25)) < 0.25 * c.y * c.y || dot(c + vec2(1.0, 0.0), c + vec2(1.0, 0.0)) < 0.0625;
    for (int i = 0; i < 40; ++i) {
        if (lake) {
            trap = abs(length(c) - 0.5);
            break;
        }
        dz = 2.0 * cMul(z, dz) + vec2(1.0, 0.0);
        z = cMul(z, z) + c;
        m = dot(z, z);
        trap = min(trap, abs(m - 0.25));
        if (m > 256.0) {
            escaped = true;
            n = float(i) - log2(log2(m));
            break;
        }
    }
    float turn = wrapPhase(beatClock() * 0.1, 2.0);
    vec3 colour;
    if (escaped) {
        float edge = 0.5 * sqrt(m) * log(m) / max(length(dz), 1e-20) / pixel;
        // Escape bands and threads finer than a pixel fade to their mean.
        // Close bands of equal escape run round the set like the contours of a map, so the open
        // wall between the lakes is ridged rather than a flat panel, and a halo glows round
        // the set, its width a fixed stretch of the wall rather than of the picture.
        float fine = smoothstep(0.15, 0.5, fwidth(n * 2.4));
        float bands = mix(0.5 + 0.5 * cos(n * 2.4 - TAU * turn), 0.5, fine);
        colour = palette(0.2 + mix(n, 12.0, fine) * 0.04 + turn) * (0.14 + 0.45 * bands * bands);
        float halo = exp(-edge * pixel * 45.0);
        colour += palette(0.8 + turn) * (0.35 * halo + exp(-edge * 0.5)) * (0.6 + 0.8 * kick()) * (1.0 - 0.6 * fine);
        colour += palette(1.3 + turn) * smoothstep(14.0, 36.0, n) * (0.3 + 0.8 * audioTreble()) * (1.0 - fine);
        // Within a pixel of the lake the filigree takes some of the lake's lacquer, so the
        // outline is smooth rather than a staircase of whole pixels.
        vec3 lacquer = palette(1.5 + turn) * 0.12;
        colour = mix(colour, lacquer, 0.6 * (1.0 - smoothstep(0.0, 1.5, edge)));
    } else if (lake) {
        // The lakes of the cardioid and the great bulb: how strongly the orbit's cycle attracts
        // (0 at a lake's heart, 1 at its shore) makes each a dark bowl whose ripples crowd and
        // brighten towards the shore, so a lake reads as a hollow in the wall, not a flat panel.
        vec2 lambda;
        if (dot(c + vec2(1.0, 0.0), c + vec2(1.0, 0.0)) < 0.0625) {
            lambda = 4.0 * (c + vec2(1.0, 0.0));
        } else {
            vec2 w = vec2(1.0, 0.0) - 4.0 * c;
            float root = sqrt(max(0.5 * (length(w) + w.x), 1e-12));
            lambda = vec2(1.0, 0.0) - vec2(root, 0.5 * w.y / root);
        }
        // The wall's tiles hold only the lakes' outer parts, attracted at 0.6 or more.
        float mu = clamp((length(lambda) - 0.6) / 0.4, 0.0, 1.0);
        float rippleRate = fwidth(mu * 6.0);
        float ripple = mix(0.5 + 0.5 * cos(TAU * (mu * 6.0 - 2.0 * turn)), 0.5, smoothstep(0.2, 0.6, rippleRate));
        colour = palette(1.5 + 0.3 * mu + turn) * (0.035 + 0.2 * mu * mu * (0.3 + 0.7 * ripple));
        colour += palette(0.8 + turn) * pow(mu, 12.0) * (0.2 + 0.35 * kick());
    } else {
        // Orbits that stay without a known lake: dark lacquer with the orbit's rings in it.
        colour = palette(1.5 + 3.0 * trap + turn) * (0.08 + 0.3 * exp(-trap * 6.0));
    }
    // The wall faces the camera's lamp more or less as the throats swell and pinch.
    float slope = mandelWormholeRadius() * 0.2 * 4.0 * MANDEL_WORMHOLE_K * cos(q.z * 4.0 * MANDEL_WORMHOLE_K);
    vec3 normal = normalize(vec3(-q.xy / max(length(q.xy), 1e-4), slope));
    colour *= (0.45 + 0.75 * max(dot(normal, -ride.rd), 0.0)) * (1.0 + 0.35 * kick());
    colour *= 0.5 + 0.8 * exp(-0.1 * t);
    vec3 mouth = palette(0.6 + turn) * (0.35 + 0.25 * audioSwell());
    return applyFog(colour, t, mouth);
}

float mandelWormholeDistance() { return surgingTravel(0.3); }

vec4 mandelbrotWormholeFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, mandelWormholeDistance(), MANDEL_WORMHOLE_PERIOD);
    // Not down the middle of the tube: the view swings close by its wall and round it, looking
    // ahead across the tube, so the filigree of the near wall stands large in perspective and
    // the far mouth glows off to one side; the swing is hurried by the beat clock.
    float swing = wrapPhase(phase() * 0.05 + beatClock() * 0.06, TAU);
    vec2 side = vec2(cos(swing), sin(swing));
    ride.ro.xy = side * 0.5 * mandelWormholeRadius();
    vec3 forward = normalize(vec3(-side * 0.45, 1.0));
    vec3 right = normalize(cross(vec3(0.0, 1.0, 0.0), forward));
    ride.rd = normalize(forward * 0.95 + right * p.x + cross(forward, right) * p.y);
    // The lacquer and the glow of the bands lifted, so the wall reads clearly between kicks, and
    // lifted further on the kick.
    return finish(mandelWormholeWorld(ride) * (1.3 + 0.35 * kick()), fragCoord);
}

vec4 mandelbrotWormholeCoasterFragment(vec2 fragCoord) {
    // Twin rails run round inside the narrowest throat: seen from a low seat one broad band of
    // light would fill the lower picture like a blade standing up in it, where two rails on their
    // sleepers run on into the tube.
    Ride ride = coasterRide(sceneCoord(fragCoord), mandelWormholeDistance(), MANDEL_WORMHOLE_PERIOD, 0.55 * mandelWormholeRadius(), coasterOf(TRACK_RAILS, 0.2, 0.09, 0.15, 0.05));
    return finish(coasterTrack(ride, mandelWormholeWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Burning Ship Abyss (366) and Burning Ship Abyss Coaster (454)
//
// A square shaft plunging into the dark, its four walls painted with the Burning Ship fractal:
// fleets of little ships with masts and rigging of fire stand on every wall, mirrored along the
// shaft so that the fleet sails on without an end. Deep down the shaft fades into a red-black
// abyss; embers drift up past the camera. The kick sets the rigging ablaze, the swell lights
// the smoke, the beat clock sends waves of heat down the walls, the treble sparks the embers.
// The coaster variant rides a wooden track wide round the shaft, close by the fleets.

const float SHIP_PERIOD = 32.0;  // the fleet repeats (mirrored) after this
const int SHIP_STEPS = 40;       // the hulls run every step: the rigging needs no more

float shipHalf() { return 0.85 * sizeScale(); }

// Where the lantern hangs, in the ride's space; each fragment sets it before drawing the world.
vec3 shipLamp = vec3(0.0);

// The lantern sways round the shaft some way ahead of the camera, hurried by the beat clock.
vec3 shipLampAt(float ahead) {
    float swing = wrapPhase(phase() * 0.11 + beatClock() * 0.2, TAU);
    return vec3(vec2(cos(swing), sin(swing * 2.0) * 0.7) * 0.55 * shipHalf(), ahead * shipHalf());
}

// Where a ride's ray leaves the square shaft: the distance and which wall (0, 1: x; 2, 3: y).
vec2 shipExit(Ride ride) {
    vec2 heading = vec2(ride.rd.x < 0.0 ? -1.0 : 1.0, ride.rd.y < 0.0 ? -1.0 : 1.0);
    vec2 exits = (vec2(shipHalf()) - heading * ride.ro.xy) / max(abs(ride.rd.xy), 1e-4);
    bool side = exits.x < exits.y;
    float wall = side ? (heading.x < 0.0 ? 0.0 : 1.0) : (heading.y < 0.0 ? 2.0 : 3.0);
    return vec2(min(min(exits.x, exits.y), 40.0), wall);
}

// The Burning Ship's escape at parameter c: x the smooth count of steps, y 1 where it escaped,
// z the distance from c to the fleet's edge (the set's boundary) estimated from the derivative
// of the orbit, or for an orbit that never escaped how fast it spreads (the derivative's
// length: small deep in a hull, huge in its dust of tiny hulls). The fold of each step only mirrors z, so it mirrors the derivative with it, and
// the square's derivative is 2·z·dz as for any complex square.
vec3 shipEscape(vec2 c) {
    vec2 z = vec2(0.0);
    vec2 dz = vec2(0.0);
    for (int i = 0; i < SHIP_STEPS; ++i) {
        vec2 fold = vec2(z.x < 0.0 ? -1.0 : 1.0, z.y < 0.0 ? -1.0 : 1.0);
        z *= fold;
        dz = 2.0 * cMul(z, dz * fold) + vec2(1.0, 0.0);
        z = vec2(z.x * z.x - z.y * z.y, 2.0 * z.x * z.y) + c;
        float m = dot(z, z);
        if (m > 64.0) {
            return vec3(float(i) - log2(log2(m)), 1.0, 0.25 * sqrt(m) * log(m) / max(length(dz), 1e-20));
        }
    }
    return vec3(0.0, 0.0, length(dz));
}

vec3 shipWorld(Ride ride) {
    vec2 exit = shipExit(ride);
    float t = exit.x;
    float wall = exit.y;
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float across = (wall < 1.5 ? q.y : q.x) / shipHalf();
    // Along the shaft the fleet is mirrored back and forth, so it never runs out.
    float along = abs(fract(q.z / SHIP_PERIOD * 8.0) * 2.0 - 1.0);
    // One ship of the set to a stretch of wall, stood upright: across the wall runs from below its
    // keel to its mast tops (up the side walls), along the shaft from bow to stern, and the next
    // stretch holds its mirror image, so the fleet sails on without a seam. Each wall's fleet sits
    // a little apart from its neighbours', but not at the corners, where the walls meet: a jump in
    // c there would read as a seam of smoke along the corner.
    vec2 c = vec2(-1.805 + 0.1 * along + 0.004 * wall * (1.0 - across * across), -0.04 - 0.055 * across);
    float heat = 0.5 + 0.5 * sin(q.z * (TAU * 6.0 / SHIP_PERIOD) - wrapPhase(beatClock() * 2.0 + phase() * 0.5, TAU));
    vec3 escape = shipEscape(c);
    // The pixel's footprint in c, from the distance and the angle at which the ray meets the
    // wall: smooth over the whole shaft, where differences between neighbours jump at the corners
    // (a dotted seam along them) and are shared by blocks of four pixels (hatching).
    float facing = max(wall < 1.5 ? abs(ride.rd.x) : abs(ride.rd.y), 0.03);
    float pixel = t / (max(uResolution.y, 1.0) * zoomLevel() * 0.95 * facing) * max(0.05, 0.055 / shipHalf());
    // The count's change across the pixel, from the distance estimate (the smooth count changes
    // by about 0.72 over one estimated distance).
    float rate = escape.y > 0.5 ? 0.72 * pixel / max(escape.z, 1e-12) : 0.0;
    // The fleet: hulls of charred timber under masts and rigging of fire, against a sky of smoke
    // in bands of equal escape that glows nearer the fleet. Deep down the shaft, where a pixel
    // spans more of the fractal than it can show, the wall takes the mean of smoke and fire.
    float n = escape.y > 0.5 ? escape.x : float(SHIP_STEPS);
    float bands = mix(0.5 + 0.5 * cos(n * 1.1), 0.5, smoothstep(0.2, 0.7, min(rate, 2.0)));
    vec3 sky = mix(paletteStop(0), paletteStop(1), 0.25 + 0.35 * bands + 0.3 * heat) * (0.14 + 0.12 * bands + 0.2 * audioSwell());
    vec3 fire = mix(palette(0.15 + 0.3 * heat), paletteStop(1), 0.3) * (1.0 + 0.5 * kick());
    vec3 hullC = mix(paletteStop(0), palette(0.9 + 0.1 * along), 0.5) * 0.22 + paletteStop(1) * (0.05 * heat + 0.1 * kick());
    // Slow escapes are the rigging; so is an orbit that never escaped but spreads faster than a
    // pixel holds (the dust among the masts): both burn in one colour, so the masts are threads
    // of fire and not a dither of fire and hull. An orbit that stays and spreads slowly is a hull.
    float rigging = escape.y > 0.5 ? smoothstep(7.0, 20.0, n) : smoothstep(0.002, 0.03, escape.z * pixel);
    // The smoke glows nearer the fleet.
    sky = mix(sky, fire * 0.6, 0.4 * smoothstep(4.0, 12.0, n) * (1.0 - rigging));
    vec3 colour = escape.y > 0.5 ? mix(sky, fire, rigging) : mix(hullC, fire, rigging);
    // Within a pixel of a hull the smoke takes some of the hull's char, so a silhouette's fringe
    // is a soft edge, not a spray of single dark pixels among the fire.
    float fringe = escape.y > 0.5 ? 1.0 - smoothstep(0.0, 2.0 * pixel, escape.z) : 0.0;
    colour = mix(colour, mix(colour, hullC, 0.5), fringe * (1.0 - rigging));
    colour = mix(colour, mix(sky, fire, 0.3), smoothstep(0.0004, 0.002, pixel));
    // The shaft's corners lie in soft shade: where two walls meet, the fleets of both meet in
    // it, not along a bright line of their mean.
    colour *= 0.5 + 0.5 * smoothstep(1.0, 0.72, abs(across));
    // A lantern of fire hangs in the shaft some way ahead and sways round it: the walls near it
    // are lit, those beyond fall into the dark, so the shaft has a near and a far. The kick
    // flares it hotter.
    vec3 wallNormal = wall < 0.5 ? vec3(1.0, 0.0, 0.0) : wall < 1.5 ? vec3(-1.0, 0.0, 0.0) : wall < 2.5 ? vec3(0.0, 1.0, 0.0) : vec3(0.0, -1.0, 0.0);
    vec3 toLamp = shipLamp - (ride.ro + ride.rd * t);
    float lampD = max(dot(toLamp, toLamp), 1e-4);
    float lit = max(dot(wallNormal, toLamp), 0.0) * inversesqrt(lampD) / (0.3 + lampD / square(1.3 * shipHalf()));
    vec3 lampC = mix(paletteStop(1), paletteStop(2), 0.35 + 0.4 * kick()) * (1.0 + 1.4 * kick());
    colour = colour * (0.3 + 0.9 * lit) + lampC * lit * (0.08 + 0.2 * rigging);
    // Deeper down the shaft is darker: into the abyss, measured in the shaft's own widths so
    // that a wider shaft is not a darker one.
    float depth = t / sizeScale();
    colour *= 0.35 + 0.9 * exp(-0.07 * depth);
    vec3 abyss = mix(paletteStop(0), paletteStop(1), 0.35) * 0.1;
    colour = applyFog(colour, depth, abyss);
    // The lantern itself, where the ray passes it before it meets a wall: a hot core in a halo.
    float reach = clamp(dot(shipLamp - ride.ro, ride.rd), 0.0, t);
    vec3 miss = ride.ro + ride.rd * reach - shipLamp;
    float r2 = dot(miss, miss) / square(0.09 * shipHalf());
    return colour + lampC * (0.9 * exp(-r2) + 0.12 / (1.0 + r2)) * step(reach, t - 1e-3);
}

vec3 shipEmbers(vec2 p, vec3 colour) {
    vec2 cell = vec2(p.x * 14.0, p.y * 14.0 + wrapPhase(phase() * 1.6, 64.0));
    vec2 id = floor(cell);
    vec2 offset = fract(cell) - 0.5 - (hash22(mod(id, 64.0)) - 0.5) * 0.7;
    float ember = exp(-dot(offset, offset) * 220.0) * step(0.9 - 0.08 * audioTreble(), hash12(mod(id, 64.0) + 3.0));
    return colour + mix(paletteStop(1), paletteStop(2), 0.5) * ember * (0.6 + audioTreble());
}

float shipDistance() { return surgingTravel(0.3); }

vec4 burningShipAbyssFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, shipDistance(), SHIP_PERIOD);
    // Not down the middle of the shaft: hanging by one wall, looking down across it, so that the
    // far walls' fleets stand large while the abyss opens off to one side. The rope turns the
    // rider slowly round the shaft, hurried by the beat clock, so wall after wall swings past
    // and the abyss's mouth wanders round the picture; it sways a little as it turns.
    float orbit = wrapPhase(phase() * 0.035 + beatClock() * 0.09, TAU);
    float sway = wrapPhase(phase() * 0.08, TAU);
    mat2 turn = rot2(orbit);
    vec2 seat = turn * vec2(-0.55, -0.5);
    ride.ro.xy = (seat + turn * vec2(0.08 * sin(sway), 0.06 * sin(sway * 1.5))) * shipHalf();
    vec3 forward = normalize(vec3(-seat * 0.52 + 0.05 * vec2(cos(sway), sin(sway)), 1.0));
    vec3 up = vec3(turn * vec2(0.0, 1.0), 0.0);
    vec3 right = normalize(cross(up, forward));
    ride.rd = normalize(forward * 0.95 + right * p.x + cross(forward, right) * p.y);
    shipLamp = shipLampAt(3.2);
    return finish(shipEmbers(p, shipWorld(ride)), fragCoord);
}

vec4 burningShipAbyssCoasterFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    // The track runs wide round the shaft, near its walls, and the rider keeps an eye on the abyss
    // far down the shaft: its mouth swings about the picture as the car swings round the walls.
    Coaster lattice = coasterWatching(coasterOf(TRACK_LATTICE, 0.75, 0.07, 0.17, 0.0), vec3(0.0, 0.0, 8.0 * shipHalf()), 0.55);
    Ride ride = coasterRide(p, shipDistance(), SHIP_PERIOD, 0.9 * shipHalf(), lattice);
    shipLamp = shipLampAt(3.4);
    return finish(shipEmbers(p, coasterTrack(ride, shipWorld(ride))), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Fractal Double Helix (367) and Fractal Double Helix Coaster (455)
//
// Flying along the axis of a double helix whose two strands are themselves ropes of twisted
// strands, and those of finer strands again: a coil of coils three levels deep, wound round a
// clear core, with a dim ribbed sleeve far behind it. The strands are glossy; light pulses run
// along them with the beat clock, the kick flares them in colour, the swell warms the sleeve.

const float HELIX_PERIOD = 24.0;  // every twist repeats after this along the helix
const float HELIX_SLEEVE = 2.1;   // the sleeve's radius

float helixScale() { return sizeScale(); }
// How far a march may trust the coils' distance: the twists shear the coils the more, the wider
// they are drawn, and a march that trusts too much steps through a strand and tears it.
float helixStride() { return 0.7 / (0.6 + 0.4 * helixScale()); }

// (cos, sin) of an angle from two short series on the half angle and a doubling: far cheaper
// than the library's sine and cosine in a march, and within 3e-4 of them.
vec2 helixTurn(float angle) {
    float h = angle * (1.0 / TAU);
    h = (h - floor(h + 0.5)) * PI;  // half the angle, wrapped to -pi/2…pi/2
    float h2 = h * h;
    float s = h * (1.0 + h2 * (-1.0 / 6.0 + h2 * (1.0 / 120.0 - h2 * (1.0 / 5040.0))));
    float c = 1.0 + h2 * (-0.5 + h2 * (1.0 / 24.0 + h2 * (-1.0 / 720.0 + h2 * (1.0 / 40320.0))));
    return vec2(c * c - s * s, 2.0 * c * s);
}

// The coil of coils: distance to the nearest finest strand; `which` says which strand of each
// level (the sign before each fold).
float helixCoils(vec3 q, out vec3 which) {
    float s = helixScale();
    vec2 xy = q.xy / s;
    const float K = TAU / HELIX_PERIOD;
    // The three twists turn at 2, 6 and 16 times one base rate: one sine and cosine make all.
    vec2 one = helixTurn(q.z * 2.0 * K);
    xy = mat2(one.x, one.y, -one.y, one.x) * xy;
    which.x = sign(xy.x);
    xy.x = abs(xy.x) - 0.95;
    // Away from a strand's rope its finer strands need not be unwound.
    float rope = length(xy) - (0.27 + 0.07 + 0.055);
    if (rope > 0.05) {
        which.yz = vec2(1.0);
        return rope * s * helixStride();
    }
    vec2 two = cMul(one, one);
    vec2 three = cMul(two, one);
    vec2 eight = cMul(cMul(two, two), cMul(two, two));
    xy = mat2(three.x, -three.y, three.y, three.x) * xy;
    which.y = sign(xy.x);
    xy.x = abs(xy.x) - 0.27;
    xy = mat2(eight.x, eight.y, -eight.y, eight.x) * xy;
    which.z = sign(xy.y);
    xy = abs(xy) - vec2(0.07);
    // The twist stretches distances along the strands, the more so the wider the coils are
    // drawn: step carefully.
    return (length(xy) - 0.055) * s * helixStride();
}

const float HELIX_INNER = 0.95 - 0.27 - 0.07 - 0.055;  // the coils fill the annulus between these
const float HELIX_OUTER = 0.95 + 0.27 + 0.07 + 0.055;

// The march runs only between the clear core and the outside of the annulus, so it needs no
// test for either.
float helixMap(vec3 q) {
    vec3 which;
    return helixCoils(q, which);
}

// The coils' normal at q, where their distance is d: three more probes, one along each axis.
vec3 helixNormal(vec3 q, float d) {
    const float e = 0.002;
    vec3 w;
    return normalize(vec3(helixCoils(q + vec3(e, 0.0, 0.0), w), helixCoils(q + vec3(0.0, e, 0.0), w),
                          helixCoils(q + vec3(0.0, 0.0, e), w)) - d);
}

// `steps` bounds the march and `reach` (in helix sizes) how far down the helix it looks for coils.
// How much of the pixel the nearest strand covers and how far along the ray it lies, left by the
// last helixWorld: a ride hides its track behind the strands in front of it.
float helixStrandCover = 0.0;
float helixStrandT = 1e9;

vec3 helixWorld(Ride ride, int steps, float reach) {
    // The sleeve is a plain cylinder: where the ray meets it is solved outright, and the coils
    // are marched only up to there.
    float radius = HELIX_SLEEVE * helixScale();
    float a = dot(ride.rd.xy, ride.rd.xy);
    float b = dot(ride.ro.xy, ride.rd.xy);
    float cc = dot(ride.ro.xy, ride.ro.xy) - radius * radius;
    float sleeveT = min((-b + sqrt(max(b * b - a * cc, 0.0))) / max(a, 1e-6), 24.0);
    // No strand lies nearer the axis than the clear core: a ray from inside it starts where it
    // leaves the core.
    float core = 0.95 * HELIX_INNER * helixScale();
    float oc = dot(ride.ro.xy, ride.ro.xy) - core * core;
    float t = oc < 0.0 ? max((-b + sqrt(max(b * b - a * oc, 0.0))) / max(a, 1e-6), 0.05) : 0.05;
    t = min(t, sleeveT);
    // Nor does any lie further out than the annulus: a ray that has left it has passed them all.
    float outer = HELIX_OUTER * helixScale() + 0.03;
    float oo = dot(ride.ro.xy, ride.ro.xy) - outer * outer;
    float outerT = (-b + sqrt(max(b * b - a * oo, 0.0))) / max(a, 1e-6);
    bool hit;
    // Far down the helix the coils are lost in the haze: the march gives up there, and after
    // a bounded number of steps (a ray that has not come near a strand by then shows the sleeve
    // behind).
    float farT = min(min(sleeveT, outerT), reach * helixScale());
    // The march keeps the ray's closest approach to a strand, measured against the pixel's
    // footprint there: a ray that grazes a strand's silhouette, or runs out of steps beside it,
    // takes as much of that strand as it came near, so silhouettes are smooth edges rather than
    // notches where some rays stalled and showed the sleeve through the strand.
    // The steps are not stretched beyond the distance (an over-relaxed step can leap past the
    // thin edge of a twisted strand, and the step back costs more than it saves here).
    float cone = max(0.0015, 0.8 / (uResolution.y * zoomLevel()));
    float closest = 1e9;
    float closestT = t;
    hit = false;
    for (int i = 0; i < min(steps, 40); ++i) {
        float r = helixMap(rideLocal(ride, ride.ro + ride.rd * t));
        if (r < closest * t) {
            closest = r / t;
            closestT = t;
        }
        if (r < cone * t) {
            hit = true;
            break;
        }
        t += r;
        if (t > farT) {
            break;
        }
    }
    float cover = hit ? 1.0 : smoothstep(2.5 * cone, cone, closest) * step(closestT, farT);
    float strandT = hit ? t : closestT;
    helixStrandCover = cover;
    helixStrandT = strandT;
    vec3 lamp = normalize(vec3(0.4, 0.6, -1.0));
    // The sleeve behind: dark ribs across the passage, warmed by the swell.
    vec3 sq = rideLocal(ride, ride.ro + ride.rd * sleeveT);
    float ribRate = fwidth(sq.z * 2.0);
    vec3 haze = palette(wrapPhase(phase() * 0.03, 2.0) + 0.6) * 0.12;
    vec3 sleeve = haze;
    if (cover < 1.0) {
        vec3 n = vec3(-sq.xy / max(length(sq.xy), 1e-4), 0.0);
        float diffuse = max(dot(n, lamp), 0.0) * 0.6 + 0.4 * max(dot(n, -ride.rd), 0.0);
        float rib = smoothstep(0.3, 0.0, abs(fract(sq.z * 2.0) - 0.5) - 0.2);
        rib = mix(rib, 0.5, smoothstep(0.3, 1.0, ribRate));
        sleeve = palette(1.4) * (0.08 + 0.1 * rib) * (0.6 + 0.9 * audioSwell()) * (0.4 + diffuse);
    }
    vec3 behind = applyFog(haze, sleeveT * 0.8, haze);
    sleeve = applyFog(sleeve, sleeveT * 0.8, haze);
    if (cover <= 0.0) {
        return sleeve;
    }
    vec3 q = rideLocal(ride, ride.ro + ride.rd * strandT);
    vec3 which;
    vec3 n = helixNormal(q, helixCoils(q, which));
    float diffuse = max(dot(n, lamp), 0.0) * 0.6 + 0.4 * max(dot(n, -ride.rd), 0.0);
    float specular = pow(max(dot(reflect(ride.rd, n), lamp), 0.0), 24.0);
    float strand = 0.5 + 0.25 * which.x + 0.12 * which.y + 0.06 * which.z;
    vec3 base = palette(strand * 1.2 + 0.1);
    float pulse = pow(0.5 + 0.5 * sin(q.z * (TAU * 4.0 / HELIX_PERIOD) * which.x - wrapPhase(beatClock() * 3.0 + phase(), TAU)), 10.0);
    vec3 colour = base * (0.2 + 0.9 * diffuse) + mix(base, vec3(1.0), 0.6) * specular * 0.6;
    colour += palette(strand + 0.9) * pulse * (0.4 + 1.0 * kick());
    // The kick lights every strand in its pulse's colour, not only where a pulse runs.
    colour += palette(strand + 0.9) * base * 0.35 * kick();
    // Towards the end of the march's reach the coils sink into the haze, so none ends at an edge.
    float beyond = smoothstep(0.6, 1.0, strandT / (reach * helixScale()));
    colour = mix(applyFog(colour, strandT * 0.8, haze), behind, beyond);
    return mix(sleeve, colour, cover);
}

float helixDistance() { return surgingTravel(0.3); }

vec4 fractalDoubleHelixFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), helixDistance(), HELIX_PERIOD);
    // Steps enough for the widest coils, whose strands the march must approach carefully: a ray
    // that ran short would tear them into speckle.
    return finish(helixWorld(ride, 40, 9.0), fragCoord);
}

vec4 fractalDoubleHelixCoasterFragment(vec2 fragCoord) {
    // The track runs round the clear core inside the coils.
    Ride ride = coasterRide(sceneCoord(fragCoord), helixDistance(), HELIX_PERIOD, 0.38 * helixScale(), coasterOf(TRACK_RAILS, 0.45, 0.1, 0.14, 0.1));
    // The coils round the rider hide those further on, so the march looks less far; but seen from
    // the core most rays graze the strands, so it still takes steps enough to reach their
    // surfaces (with fewer, rays ran out beside a strand and tore its edge into notches and holes
    // onto the sleeve). Seen from the track the kick's tempering holds the brightest strands down;
    // the swell lifts the whole ride again.
    vec3 world = helixWorld(ride, 16, 4.5);
    // The track is drawn over the world; where a strand passes between the rider and the track
    // (as the track swings out across the coils), the strand hides it, so no sleeper shows
    // through a rope.
    vec4 track = coasterTrackHit(ride);
    vec3 withTrack = coasterTrackOver(ride, world, track);
    vec3 behind = coasterTemper(world, palette(ride.coaster.paint + 0.5));
    float hidden = helixStrandCover * step(helixStrandT, track.x);
    return finish(coasterSwell(mix(withTrack, behind, hidden), 0.3), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Quaternion Bloom (368)
//
// Flying down an avenue of blossoms grown from a quaternion Julia set: each a three-dimensional
// slice of a four-dimensional fractal, curled petals and knotted buds, standing to the left and
// right of the flight path one after another. They slowly unfold as their parameter drifts;
// the kick blooms them open, the beat clock turns them, the swell warms their light, the
// treble glints on their edges.

const float BLOOM_GAP = 3.2;  // distance between blossoms along the avenue

vec4 quaternionSquare(vec4 a) { return vec4(a.x * a.x - dot(a.yzw, a.yzw), 2.0 * a.x * a.yzw); }

vec4 bloomParameter() {
    float t = wrapPhase(phase() * 0.07, TAU);
    return vec4(-0.45 + 0.08 * cos(t), 0.34 + 0.08 * sin(t) + 0.05 * kick(), -0.09 + 0.1 * sin(t * 2.0), -0.5);
}

// The turn of every blossom with the phase and the beat clock, as (cos, sin).
vec2 bloomSpin() {
    float spin = wrapPhase(phase() * 0.1 + beatClock() * 0.2, TAU);
    return vec2(cos(spin), sin(spin));
}

// The blossom of a cell of the avenue seen from q, in its own frame (blossom size 1). Each
// blossom stands a quarter turn further round than the one before.
vec3 bloomLocal(vec3 q, float cell, vec2 spin) {
    float s = sqrt(sizeScale());
    float quarter = mod(cell, 4.0);
    float side = mod(cell, 2.0) < 0.5 ? 1.0 : -1.0;
    vec3 local = (q - vec3(side * 1.45 * s, 0.0, cell * BLOOM_GAP)) / (0.7 * s);
    vec2 turn = quarter < 0.5 ? spin : quarter < 1.5 ? vec2(-spin.y, spin.x) : quarter < 2.5 ? -spin : vec2(spin.y, -spin.x);
    local.xz = mat2(turn.x, turn.y, -turn.y, turn.x) * local.xz;
    return local;
}

// The blossoms' turn and parameter, the same for every sample of a frame: set once by the scene
// before it marches, not worked out again at every step.
vec2 bloomSpinNow = vec2(1.0, 0.0);
vec4 bloomParameterNow = vec4(0.0);

// Distance to the nearest blossom. Only the nearer of the two blossoms round q is unfolded; the
// other is kept at the distance of its bounding ball.
float bloomMap(vec3 q) {
    float s = sqrt(sizeScale());
    float first = floor(q.z / BLOOM_GAP);
    vec2 spin = bloomSpinNow;
    vec3 a = bloomLocal(q, first, spin);
    vec3 b = bloomLocal(q, first + 1.0, spin);
    float boundA = length(a) - 1.5;
    float boundB = length(b) - 1.5;
    vec3 local = boundA < boundB ? a : b;
    float bound = min(boundA, boundB);
    float other = max(boundA, boundB);
    if (bound > 0.2) {
        return bound * 0.7 * s;
    }
    vec4 z = vec4(local, 0.0);
    vec4 c = bloomParameterNow;
    float dz2 = 1.0;
    float m = dot(z, z);
    for (int i = 0; i < 7; ++i) {
        dz2 *= 4.0 * m;
        z = quaternionSquare(z) + c;
        m = dot(z, z);
        if (m > 64.0) {
            break;
        }
    }
    float d = 0.25 * sqrt(m / dz2) * log(max(m, 1.0001));
    return min(d * 0.7 * s, other * 0.7 * s);
}

vec4 quaternionBloomFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    bloomSpinNow = bloomSpin();
    bloomParameterNow = bloomParameter();
    float distance = mod(travel() * 0.5, BLOOM_GAP * 64.0);
    vec3 ro = vec3(0.0, 0.25 + 0.08 * sin(wrapPhase(phase() * 0.2, TAU)), distance);
    vec3 rd = normalize(vec3(p.x, p.y - 0.12, 1.0));
    // A still pool lies below the avenue; the march stops at it.
    const float POOL = -1.1;
    float tPool = rd.y < 0.0 ? (POOL - ro.y) / rd.y : 14.0;
    float far = min(tPool, 14.0);
    // Sphere tracing that settles for a surface within a fraction of a pixel's footprint: the
    // petals' fine folds would otherwise hold rays that graze them for many steps.
    // Between the blossoms the ray meets nothing: it starts where it first enters a blossom's
    // bounding ball (the balls lie in order along the avenue).
    float t = far;
    float s = sqrt(sizeScale());
    float firstCell = floor(ro.z / BLOOM_GAP);
    for (int k = 0; k < 6; ++k) {
        float cell = firstCell + float(k);
        float side = mod(cell, 2.0) < 0.5 ? 1.0 : -1.0;
        vec3 toCentre = vec3(side * 1.45 * s, 0.0, cell * BLOOM_GAP) - ro;
        float along = dot(toCentre, rd);
        float miss = dot(toCentre, toCentre) - along * along;
        float radius = 1.5 * 0.7 * s;
        if (miss < radius * radius) {
            t = min(t, max(along - sqrt(radius * radius - miss), 0.2));
        }
    }
    bool hit = false;
    float atHit = 0.0;
    for (int i = 0; i < 28 && t < far; ++i) {
        float d = bloomMap(ro + rd * t);
        if (d < 0.003 * t + 0.001) {
            hit = true;
            atHit = d;
            break;
        }
        t += d;
        if (t > far) {
            break;
        }
    }
    vec3 sky = mix(paletteStop(0) * 0.3, palette(0.7) * 0.35, 0.5 + 0.5 * p.y) + palette(1.1) * exp(-length(p) * 4.0) * (0.25 + 0.3 * kick());
    vec3 colour = sky;
    if (!hit && rd.y < 0.0) {
        // The pool mirrors the sky's glow and the blossoms' light in soft, rippling streaks.
        vec3 at = ro + rd * tPool;
        // Ripples repeat with the avenue (64 blossoms) and with their own drift.
        float ripple = noise2Loop(vec2(at.x * 3.0, at.z * 1.25 - wrapPhase(phase() * 0.4, 64.0)), vec2(1e4, 256.0));
        vec3 pool = palette(0.3 + 0.1 * ripple) * 0.12;
        float first = floor(at.z / BLOOM_GAP);
        for (int k = 0; k < 2; ++k) {
            // The light of the two blossoms nearest this point of the pool.
            float cell = first + float(k);
            float side = mod(cell, 2.0) < 0.5 ? 1.0 : -1.0;
            float glowUnder = exp(-abs(at.x - side * 1.45 * sqrt(sizeScale())) * 2.0) * exp(-abs(at.z - cell * BLOOM_GAP) * 0.8);
            pool += palette(0.2 + 0.3 * mod(cell, 4.0)) * glowUnder * (0.35 + 0.5 * kick());
        }
        colour = mix(applyFog(pool * (0.8 + 0.4 * ripple), tPool * 0.5, sky), sky, smoothstep(9.0, 14.0, tPool));
    }
    if (hit) {
        vec3 pos = ro + rd * t;
        // The normal by forward differences from the distance the march stopped at: three more
        // unfoldings of the blossom rather than four.
        vec3 n = vec3(0.0);
        for (int k = 0; k < ROLLED(3); ++k) {
            vec3 axis = vec3(equal(ivec3(k), ivec3(0, 1, 2)));
            n += axis * (bloomMap(pos + axis * 0.003) - atHit);
        }
        n = normalize(n);
        vec3 lamp = normalize(vec3(-0.4, 0.8, -0.5));
        float diffuse = max(dot(n, lamp), 0.0);
        float rim = pow(1.0 - clamp(dot(n, -rd), 0.0, 1.0), 3.0);
        float specular = pow(max(dot(reflect(rd, n), lamp), 0.0), 30.0);
        float cell = floor(pos.z / BLOOM_GAP + 0.5);
        cell = mod(cell, 64.0);
        vec3 petal = palette(0.2 + 0.3 * mod(cell, 4.0) + 0.25 * n.y);
        // The kick lights the blossoms from within as it blooms them open.
        colour = petal * (0.25 + 0.3 * kick() + 0.85 * diffuse) * (0.9 + 0.5 * audioSwell());
        colour += mix(petal, vec3(1.0), 0.5) * (specular * 0.5 + rim * (0.3 + 0.9 * audioTreble()));
        colour += palette(1.4) * rim * kick() * 0.8;
        colour = applyFog(colour, t * 0.5, sky);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Loxodrome Fractal (369)
//
// A double spiral of bubbles after a loxodromic Möbius map: bubbles pour out of one eye,
// sweep round in spiral arms growing as they go, and wind down into a second eye beside it,
// along the rhumb lines of the map. Inside every bubble the whole double spiral appears again,
// and inside those bubbles again. Travel carries the flow on for ever. The bubbles are glassy
// and lit; the kick flashes them in colour, the beat clock swirls the inner spirals, the swell
// swells the bubbles, the treble glints on them.

const vec2 LOXODROME_STEP = vec2(0.42, 0.9);  // log of the map's multiplier: growth and turn

// The cell of the spiral lattice round log-coordinates L: the offset from the cell's centre
// (in log units) and the cell's index along the spiral.
vec3 loxodromeCell(vec2 L, float flow) {
    // The lattice is spanned by the map's step and one full turn.
    mat2 basis = mat2(LOXODROME_STEP, vec2(0.0, TAU / 3.0));
    vec2 f = inverse(basis) * L + vec2(flow, 0.0);
    vec2 base = floor(f);
    vec3 best = vec3(1e3, 1e3, 0.0);
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            vec2 cell = base + vec2(float(i), float(j));
            vec2 local = basis * (f - cell - 0.5);
            if (dot(local, local) < dot(best.xy, best.xy)) {
                best = vec3(local, cell.x);
            }
        }
    }
    return best;
}

// One level of the spiral at z: the bubble's lit colour and coverage, and where inside the
// bubble the point lies (for the next level).
vec4 loxodromeLevel(vec2 z, float flow, float swell, out vec2 inside, out vec3 colour) {
    vec2 a = vec2(-0.5, 0.0);
    vec2 b = vec2(0.5, 0.0);
    vec2 num = z - a;
    vec2 den = z - b;
    vec2 w = vec2(num.x * den.x + num.y * den.y, num.y * den.x - num.x * den.y) / max(dot(den, den), 1e-8);
    vec2 L = vec2(0.5 * log(max(dot(w, w), 1e-12)), atan(w.y, w.x));
    vec3 cell = loxodromeCell(L, flow);
    float radius = 0.3 * swell;
    float r = length(cell.xy) / radius;
    inside = cell.xy / radius;
    float pixel = fwidth(L.x) / radius;
    float cover = smoothstep(1.0 + pixel, 1.0 - pixel, r);
    vec3 n = vec3(inside, sqrt(max(1.0 - r * r, 0.0)));
    vec3 lamp = normalize(vec3(-0.5, 0.6, 0.8));
    float diffuse = max(dot(n, lamp), 0.0);
    float specular = pow(max(dot(reflect(-lamp, n), vec3(0.0, 0.0, 1.0)), 0.0), 30.0);
    float hue = mod(cell.z, 6.0) / 6.0;
    colour = palette(hue * 1.6 + 0.1) * (0.25 + 0.7 * diffuse) + vec3(specular) * (0.35 + 0.8 * audioTreble());
    colour += palette(hue * 1.6 + 0.9) * pow(r, 4.0) * 0.4;  // the glassy rim
    return vec4(cover, r, pixel, hue);
}

vec4 loxodromeFractalFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord) / sqrt(sizeScale());
    float flow = mod(travel() * 0.2, 6.0);
    float swell = 1.0 + 0.12 * audioSwell();
    vec3 colour = mix(paletteStop(0) * 0.2, palette(0.5) * 0.15, 0.5 + p.y);
    vec2 inside;
    vec3 bubble;
    vec4 level = loxodromeLevel(p, flow, swell, inside, bubble);
    vec3 shown = bubble;
    // The double spiral again inside each bubble, and inside those.
    vec2 z = inside * 0.9;
    float inner = wrapPhase(phase() * 0.1 + beatClock() * 0.3, 6.0);
    for (int k = 0; k < 2; ++k) {
        vec2 deeper;
        vec3 innerBubble;
        vec4 innerLevel = loxodromeLevel(z, inner + float(k) * 2.0, swell, deeper, innerBubble);
        // Where the bubble is too small on screen to hold another spiral, it keeps its glass.
        float room = smoothstep(0.5, 0.1, innerLevel.z * (k == 0 ? level.z : level.z * 3.0) * 30.0);
        vec3 glass = mix(shown * 0.6, innerBubble, innerLevel.x);
        shown = mix(shown, glass, room * step(length(z), 0.95));
        z = deeper * 0.9;
    }
    colour = mix(colour, shown * (1.0 + 0.8 * kick()), level.x);
    // The two eyes glow.
    float eyes = glowFalloff(length(p - vec2(-0.5, 0.0)), 0.03) + glowFalloff(length(p - vec2(0.5, 0.0)), 0.03);
    colour += palette(1.2) * eyes * 0.6;
    return finish(colour, fragCoord);
}
