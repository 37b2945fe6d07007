// NativeExpansionBore: bores of many shapes. Each scene is a function
// `vec4 <stem>Fragment(vec2 fragCoord)` built on the helper kit of the prelude; a scene and its
// coaster variant share one world function taking a Ride.

// ---- shared by the bores of this file ----
// The normal of a surface given by `map` (a distance, positive in the free space) at q: the
// gradient points from the surface into the free space, towards whoever sees it. Summed in a
// rolled loop, so that where no pixel of a block takes the branch it stands in it costs one
// sample, not four.
#define BORE_NORMAL(map, q, n)                                                              \
    {                                                                                       \
        n = vec3(0.0);                                                                      \
        for (int k_ = 0; k_ < ROLLED(4); ++k_) {                                            \
            vec3 corner_ = tetraCorner(k_);                                                 \
            n += corner_ * map((q) + corner_ * 0.004);                                      \
        }                                                                                   \
        n = normalize(n);                                                                   \
    }

// Diffuse and Blinn-Phong specular light on a surface of normal n seen along rd, from the light
// direction l.
vec3 boreShade(vec3 albedo, vec3 n, vec3 rd, vec3 l, vec3 lightColour, float shine, float specular) {
    float diffuse = max(dot(n, l), 0.0);
    float highlight = pow(max(dot(n, normalize(l - rd)), 0.0), shine) * specular;
    return lightColour * (albedo * diffuse + highlight);
}

// Where a ride's ray leaves the tube of radius r about `centre` (across the passage), for a ray
// that starts inside it: a march may start there when no wall lies inside that tube.
float boreLeave(Ride ride, vec2 centre, float r) {
    vec2 o = ride.ro.xy - centre;
    vec2 d = ride.rd.xy;
    float a = max(dot(d, d), 1e-6);
    float b = dot(o, d);
    float c = dot(o, o) - r * r;
    return c < 0.0 ? (-b + sqrt(max(b * b - a * c, 0.0))) / a : 0.0;
}

// A camera ray whose forward direction is `forward`, up kept near +y.
vec3 boreAim(vec2 p, vec3 forward, float focal) {
    vec3 f = normalize(forward);
    vec3 r = normalize(cross(vec3(0.0, 1.0, 0.0), f));
    vec3 u = cross(f, r);
    return normalize(f * focal + r * p.x + u * p.y);
}

// ---------------------------------------------------------------------------------------------
// Serpent Bore (300)
//
// Gliding down the gullet of a giant serpent: a round bore that writhes from side to side as
// waves run down the body, its wall covered with overlapping scales in a pattern of dark
// diamonds, a pale belly of broad plates along its floor. The scales shine with an oily sheen that shifts colour with the angle. On the kick
// a squeeze runs down the body and the sheen flares; the beat clock hurries the writhing along,
// the swell throws the bends wider, the treble makes the scale tips glint. Size scales the bore.

const float SERPENT_PERIOD = 16.0 * PI;     // waves along the body use whole multiples of 1/8
const float SERPENT_AROUND = 22.0;          // scales around the bore
const float SERPENT_ROWS = 200.0;           // rows of scales per period (half a scale each)

float serpentRadius() { return 0.75 * sizeScale(); }

// A sine by its series after folding x into -pi/2…pi/2 (within 1e-4): the spine takes three at
// every step of the march, where the library's sine costs several times more.
float serpentSine(float x) {
    float u = x * (1.0 / TAU);
    u = (u - floor(u + 0.5)) * TAU;
    u = abs(u) > 0.5 * PI ? sign(u) * PI - u : u;
    float u2 = u * u;
    return u * (1.0 - u2 / 6.0 * (1.0 - u2 / 20.0 * (1.0 - u2 / 42.0)));
}

// The centre line of the body at distance z: waves run down it with the phase.
vec2 serpentSpine(float z) {
    float t = wrapPhase(phase() * 0.35 + beatClock() * 0.4, TAU);
    float wide = 1.0 + 0.4 * audioSwell();
    return wide * vec2(0.9 * serpentSine(z * 0.25 - t) + 0.25 * serpentSine(z * 0.625 + 1.0 + t), 0.45 * serpentSine(z * 0.375 + 2.0 - 0.7 * t));
}

float serpentWall(vec3 q) {
    // The kick's squeeze runs away down the body.
    float squeeze = 1.0 - 0.16 * kick() * abs(fract(q.z * (0.75 / TAU) - wrapPhase(beatClock() * 0.64, 1.0)) - 0.5) * 2.0;
    return serpentRadius() * squeeze - length(q.xy - serpentSpine(q.z));
}

// The scale on top at g (one scale across, half a scale per row): xy the offset from its centre.
// Rows overlap like roof tiles, each higher row lying over the one below; a scale's rounded
// edge is the lower half of a circle about its centre.
vec2 serpentScale(vec2 g) {
    float row1 = ceil(g.y * 2.0);
    for (int k = 1; k >= -1; --k) {
        float row = row1 + float(k);
        float shift = 0.5 * mod(row, 2.0);
        vec2 d = g - vec2(floor(g.x - shift) + 0.5 + shift, row * 0.5);
        if (k == -1 || dot(d, d) < 0.5) {
            return d;
        }
    }
    return vec2(0.0);
}

vec3 serpentWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(serpentWall, ride, 0.2 * serpentRadius(), 0.6, 26, 40.0, t, hit);
    RIDE_SETTLE(serpentWall, ride, t);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec2 xy = q.xy - serpentSpine(q.z);
    float a = passageAngle(xy);
    vec2 g = vec2(a * SERPENT_AROUND, q.z * (SERPENT_ROWS * 0.5 / SERPENT_PERIOD));
    vec2 d = serpentScale(g);
    // How far in from the scale's free edge: a dome that falls to a dark seam at the edge.
    float edge = 0.7071 - length(vec2(d.x, min(d.y, 0.0)));
    float crowd = smoothstep(0.2, 0.6, max(wrappedRate(a) * SERPENT_AROUND, fwidth(g.y)));
    float dome = mix(sqrt(clamp(edge / 0.3, 0.0, 1.0)), 0.7, crowd);
    float seam = mix(smoothstep(0.05, 0.0, edge), 0.15, crowd);
    // Along the floor runs the belly: broad pale plates across the body, one per row pair.
    float belly = smoothstep(0.13, 0.1, abs(a - 0.25));
    float plate = fract(q.z * (SERPENT_ROWS * 0.25 / SERPENT_PERIOD));
    float plateRate = fwidth(q.z * (SERPENT_ROWS * 0.25 / SERPENT_PERIOD));
    float plateCrowd = smoothstep(0.2, 0.6, plateRate);
    dome = mix(dome, mix(sqrt(plate), 0.7, plateCrowd), belly);
    seam = mix(seam, mix(smoothstep(0.08 + plateRate, 0.0, plate), 0.15, plateCrowd), belly);
    // The wall of a round tube about a drifting spine: its normal points at the spine, tipped
    // by the spine's slope along the body.
    vec2 inward = -normalize(xy);
    vec2 spineSlope = (serpentSpine(q.z + 0.02) - serpentSpine(q.z - 0.02)) * 25.0;
    vec3 n = normalize(vec3(inward, -dot(inward, spineSlope)));
    vec2 slope = slopeOf(dome, g) * (1.0 - crowd);
    vec3 around = normalize(vec3(-xy.y, xy.x, 0.0));
    n = normalize(n - 0.05 * (around * slope.x * SERPENT_AROUND / serpentRadius() + vec3(0.0, 0.0, slope.y * 2.4)));
    // Dark diamonds down the back, bands of the palette between them.
    float diamond = abs(fract(a * 4.0) - 0.5) * 2.0 + abs(fract(q.z * (16.0 / SERPENT_PERIOD)) - 0.5) * 2.0;
    float blotch = smoothstep(0.75, 0.65, diamond);
    vec3 skin = mix(paletteStop(1), paletteStop(3), 0.5 + 0.5 * sin(a * TAU * 2.0));
    skin = mix(skin, paletteStop(0) * 0.35, blotch * (1.0 - belly));
    skin = mix(skin, mix(paletteStop(4), vec3(0.9, 0.85, 0.7), 0.5), belly * 0.8);
    skin *= (0.55 + 0.45 * dome) * (1.0 - 0.8 * seam);
    vec3 toCamera = normalize(ride.ro - (ride.ro + ride.rd * t));
    float facing = max(dot(n, toCamera), 0.0);
    // The oily sheen: its colour turns with the angle of view.
    vec3 sheen = palette(facing * 1.6 + wrapPhase(phase() * 0.05, 2.0) + 0.3);
    vec3 lamp = vec3(1.0) * (1.1 + 0.8 * kick()) / (1.0 + 0.05 * t * t);
    vec3 colour = boreShade(skin, n, ride.rd, toCamera, lamp, 24.0, 0.0);
    float glint = pow(max(dot(reflect(ride.rd, n), toCamera), 0.0), 18.0);
    colour += sheen * glint * lamp * (0.5 + 1.4 * kick() + 0.8 * audioTreble() * dome);
    // A ripple of light runs down the body with the beat clock.
    float ripple = exp(-abs(fract(q.z * (4.0 / SERPENT_PERIOD) - beatClock() * 0.5) - 0.5) * 18.0) * min(beatClock(), 1.0);
    colour += paletteStop(4) * ripple * 0.35 * dome;
    vec3 throat = palette(wrapPhase(phase() * 0.03, 2.0) + 1.1) * (0.16 + 0.14 * kick());
    return applyFog(colour, t, throat);
}

vec4 serpentBoreFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), surgingTravel(0.35), SERPENT_PERIOD);
    // The camera glides low along the belly looking up across the body, not along its bends:
    // the way ahead opens off to the lower right and swings about as the waves run down the
    // body, while the scales of the flank and back sweep past large.
    vec2 here = serpentSpine(ride.along);
    vec2 ahead = serpentSpine(ride.along + 3.0);
    ride.ro.xy = here + vec2(0.3, -0.5) * serpentRadius();
    ride.rd = boreAim(sceneCoord(fragCoord), vec3(0.25 * (ahead - here), 3.0) + vec3(-0.9, 0.75, 0.0), 0.95);
    return finish(serpentWorld(ride), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Ringworld Drift (301) and Ringworld Drift Coaster (436)
//
// Drifting low over the land of a ringworld: a band of seas and continents walled by rims,
// which curves up ahead into an arch that climbs across the starry sky, narrowing as it goes.
// Shadow squares sweep day and night along the band. The camera drifts from rim to rim. On the
// kick the daylight flares in colour and the rim lights pulse; a bright gap between the shadows
// races along the band with the beat clock; the treble sets the cities twinkling. Size scales
// the width of the band. The coaster variant rides a track on stilts over the land.

const float RINGWORLD_RADIUS = 24.0;  // the circumference is the period: the ring wraps itself
const float RINGWORLD_PERIOD = TAU * RINGWORLD_RADIUS;
const float RINGWORLD_FLOOR = -0.9;  // the land below the camera
const float RINGWORLD_RIM = 1.2;     // the height of the rim walls
const float RINGWORLD_CELLS = 48.0;  // land noise cells around the ring

float ringworldHalfWidth() { return 8.0 * sizeScale(); }

// Where the coaster's camera sits along the ring: its track follows the land's rise.
float ringworldCameraAlong = 0.0;

// How far the land rises above the camera's floor at pattern distance z, for the coaster's track.
vec2 ringworldRise(float z) {
    float dz = z - ringworldCameraAlong;
    return vec2(0.0, RINGWORLD_RADIUS - sqrt(max(RINGWORLD_RADIUS * RINGWORLD_RADIUS - dz * dz, 0.0)));
}

// The land at (across, around) in world units: height 0…1 and whether it is sea.
float ringworldHeight(vec2 land) {
    vec2 g = vec2(land.x * 0.32, land.y * (RINGWORLD_CELLS / RINGWORLD_PERIOD));
    // Broad continents, and fine ground for the land close under a low camera.
    return fbm2Loop(g, vec2(1e4, RINGWORLD_CELLS)) + 0.008 * (noise2Loop(g * 32.0, vec2(1e4, RINGWORLD_CELLS * 32.0)) - 0.5);
}

// The same land's broad forms alone, two octaves: the coasts and the bands of lowland, upland and
// snow follow them, so the continents read as whole landmasses and seas rather than as a
// camouflage of islands; the full height still lights the hills.
float ringworldBroad(vec2 land) {
    vec2 g = vec2(land.x * 0.32, land.y * (RINGWORLD_CELLS / RINGWORLD_PERIOD));
    return 0.62 * noise2Loop(g, vec2(1e4, RINGWORLD_CELLS)) + 0.38 * noise2Loop(g * 2.0 + vec2(5.0, 3.0), vec2(1e4, 2.0 * RINGWORLD_CELLS));
}

vec3 ringworldSky(vec3 rd) {
    vec3 colour = mix(paletteStop(0) * 0.12, paletteStop(4) * 0.2, smoothstep(-0.2, 0.8, rd.y));
    // Open space beyond the rims: a haze of nebula glowing in the palette's colours, so the sky
    // on either side of the arch reads as a deep sky and not as a dark wall.
    vec2 cloudAt = rd.xz / (1.2 + rd.y) * 3.0;
    float nebula = fbm2(cloudAt + vec2(0.0, 1.7));
    colour += mix(paletteStop(1), paletteStop(4), fbm2(cloudAt * 1.7 + 4.0)) * 0.32 * smoothstep(0.35, 0.8, nebula);
    // The sun hangs over the ring's axis, straight above; its glow fills the sky near it and
    // swells in colour on the kick.
    float sun = max(rd.y, 0.0);
    colour += mix(paletteStop(4), paletteStop(2), 0.4) * (pow(sun, 6.0) * (0.6 + 0.6 * kick()) + pow(sun, 80.0) * 2.0);
    vec2 grid = rd.xz / (1.2 + rd.y) * 110.0;
    colour += vec3(0.9) * starField(grid, 0.9, wrapPhase(phase() * 2.0, TAU));
    return colour;
}

vec3 ringworldWorld(Ride ride) {
    float cy = RINGWORLD_FLOOR + RINGWORLD_RADIUS;
    vec3 o = ride.ro;
    vec3 d = ride.rd;
    // The land: the inside of a cylinder about the ring's axis (along x, at height cy).
    vec2 oc = vec2(o.y - cy, o.z);
    vec2 dd = d.yz;
    float a = max(dot(dd, dd), 1e-6);
    float b = dot(oc, dd);
    float c = dot(oc, oc) - RINGWORLD_RADIUS * RINGWORLD_RADIUS;
    float t = (-b + sqrt(max(b * b - a * c, 0.0))) / a;
    vec3 hit = o + d * t;
    float halfWidth = ringworldHalfWidth();
    // The rim walls stand inward from the land's edges.
    float tw = (d.x >= 0.0 ? halfWidth - o.x : -halfWidth - o.x) / (abs(d.x) > 1e-5 ? d.x : 1e-5);
    vec3 wallHit = o + d * tw;
    float wallRadius = length(vec2(wallHit.y - cy, wallHit.z));
    bool wall = tw > 0.0 && tw < t && wallRadius > RINGWORLD_RADIUS - RINGWORLD_RIM;
    bool land = abs(hit.x) < halfWidth;
    vec3 at = wall ? wallHit : hit;
    float depth = wall ? tw : t;
    float around = atan(at.z, cy - at.y);
    float s = mod(ride.along + RINGWORLD_RADIUS * around, RINGWORLD_PERIOD);
    // Day and night: eight shadow squares circle the sun, and a gap between them races along
    // with the beat clock.
    float dayAngle = s * (8.0 / RINGWORLD_RADIUS) - wrapPhase(phase() * 0.15, TAU);
    float day = 0.3 + 0.7 * smoothstep(-0.3, 0.4, sin(dayAngle));
    float gap = exp(-abs(fract(s / RINGWORLD_PERIOD * 8.0 - beatClock() * 0.25) - 0.5) * 30.0) * min(beatClock(), 1.0);
    // The swell brightens the day: the drop shines brighter than the breakdown.
    vec3 sunlight = mix(vec3(1.0), paletteStop(4), 0.35 + 0.4 * kick()) * (day * (0.85 + 0.6 * kick() + 0.5 * audioSwell()) + 0.8 * gap);
    vec2 landAt = vec2(at.x, s);
    float h = ringworldHeight(landAt);
    // Fields, woods and ridges on the land close by, eight to a cell of the continents: seen from
    // low over the band they give the near ground a grain and a lit relief instead of a blur of
    // the broad colours. They fade out before they crowd below a few pixels.
    vec2 fieldAt = vec2(at.x * 0.64, s * (RINGWORLD_CELLS / RINGWORLD_PERIOD)) * 16.0;
    float fieldRate = max(fwidth(fieldAt.x), min(fwidth(fieldAt.y), fwidth(mod(fieldAt.y + 8.0 * RINGWORLD_CELLS, 16.0 * RINGWORLD_CELLS))));
    float near = 1.0 - smoothstep(0.06, 0.25, fieldRate);
    float fields = noise2Loop(fieldAt, vec2(1e4, RINGWORLD_CELLS * 16.0));
    // The land's slope from two more samples a short step across and along: smooth at any size
    // (a slope from the change between neighbouring pixels is shared by blocks of four and lit
    // the coasts in steps), the step widening with the pixel's footprint so that far land is
    // lit by its broad forms only.
    float step_ = clamp(max(fwidth(at.x), fwidth(landAt.y) > 1.0 ? 0.0 : fwidth(landAt.y)) * 2.0, 0.2, 1.5);
    vec2 slope = vec2(ringworldHeight(landAt + vec2(step_, 0.0)) - h, ringworldHeight(landAt + vec2(0.0, step_)) - h) / step_;
    // The rate of s measured on a copy that wraps elsewhere, so the wrap does not read as steep.
    float crowd = smoothstep(0.02, 0.2, min(fwidth(s), fwidth(mod(s + 0.5 * RINGWORLD_PERIOD, RINGWORLD_PERIOD))));
    vec3 sky = ringworldSky(d);
    vec3 colour;
    if (wall) {
        float up = (RINGWORLD_RADIUS - wallRadius) / RINGWORLD_RIM;
        // The rim walls: buttressed panels of pale metal, lit by the sun over the axis and
        // brighter towards their tops, their seams fading where they crowd.
        float panel = s / (0.5 * RINGWORLD_RIM);
        float panelRate = max(min(fwidth(panel), fwidth(mod(panel + 0.5 * RINGWORLD_PERIOD / (0.5 * RINGWORLD_RIM), RINGWORLD_PERIOD / (0.5 * RINGWORLD_RIM)))), 1e-4);
        float seam = smoothstep(0.06 + panelRate, 0.0, abs(fract(panel) - 0.5) * 2.0 - 0.9) * (1.0 - smoothstep(0.2, 0.5, panelRate));
        float course = smoothstep(0.05, 0.0, abs(fract(up * 4.0) - 0.5) * 2.0 - 0.92) * (1.0 - smoothstep(0.2, 0.5, fwidth(up * 4.0)));
        vec3 stone = mix(paletteStop(3), vec3(0.65), 0.5) * (0.45 + 0.45 * up) * (1.0 - 0.35 * max(seam, course));
        float strip = smoothstep(0.04, 0.0, abs(up - 0.85)) * (0.5 + 1.5 * kick() + 0.6 * audioBass());
        colour = stone * sunlight + paletteStop(2) * strip;
    } else if (land) {
        float lay = mix(ringworldBroad(landAt), h, 0.35);
        float coastRate = max(fwidth(lay), 0.004);
        float sea = smoothstep(0.5 + coastRate, 0.47 - coastRate, lay);
        // Lowland, upland and bare mountain in broad smooth bands, a pale beach along the coast
        // and snow on the highest ground.
        vec3 ground = mix(paletteStop(2) * 0.75, paletteStop(3), smoothstep(0.5, 0.7, lay));
        ground = mix(ground, mix(paletteStop(3), vec3(0.55), 0.5), smoothstep(0.66, 0.76, lay));
        ground = mix(ground, vec3(0.85), smoothstep(0.74, 0.82, lay) * 0.6);
        ground = mix(ground, mix(paletteStop(4), vec3(0.9), 0.5), smoothstep(0.53, 0.5, lay) * 0.5);
        ground *= mix(1.0, 0.88 + 0.22 * fields, near);
        vec3 water = paletteStop(1) * (0.3 + 0.5 * smoothstep(0.3, 0.5, lay));
        // Hills lit slantwise by the sun over the ring's axis. The slope is measured over a
        // block of pixels, so it is given a gentle hand: a steep one would light the coasts in
        // steps and blotches at a large picture.
        float relief = clamp(1.0 - 2.5 * dot(slope, vec2(0.6, 0.8)) * (1.0 - crowd), 0.5, 1.4);
        colour = mix(ground * relief, water, sea) * sunlight;
        // Glints on the sea and cities on the night side.
        colour += sea * mix(vec3(1.0), paletteStop(4), 0.5) * 0.25 * day * (1.0 - crowd);
        // Cities: points of light on a grid of a whole number of cells round the ring.
        vec2 cityAt = vec2(at.x * 3.0, s * (RINGWORLD_CELLS * 3.0 / RINGWORLD_PERIOD));
        vec2 cityCell = floor(cityAt);
        float citySpot = smoothstep(0.3, 0.1, length(fract(cityAt) - 0.5));
        float city = step(0.93 - 0.05 * audioTreble(), hash12(mod(cityCell, vec2(1e4, RINGWORLD_CELLS * 3.0)))) * citySpot * (1.0 - sea) * (1.0 - day);
        float twinkle = 0.6 + 0.4 * sin(hash12(cityCell) * 40.0 + wrapPhase(phase() * 3.0, TAU));
        colour += paletteStop(4) * city * twinkle * (0.8 + audioTreble()) * (1.0 - crowd);
        // Clouds drifting over the land.
        float cloud = smoothstep(0.55, 0.8, fbm2Loop(vec2(at.x * 0.2, s * (64.0 / RINGWORLD_PERIOD) + wrapPhase(phase() * 0.05, 64.0)), vec2(1e4, 64.0)));
        colour = mix(colour, vec3(0.9) * sunlight, cloud * 0.45);
        // The band edge: a dark shore along the foot of the rims.
        colour *= smoothstep(0.0, 0.25, halfWidth - abs(at.x));
    } else {
        colour = sky;
    }
    // Air over the near land; the far arch fades into the haze of the sky.
    vec3 air = mix(paletteStop(4), paletteStop(1), 0.5) * 0.35;
    if (land || wall) {
        colour = mix(colour, air, (1.0 - exp(-depth * (0.004 + 0.03 * fogAmount()))) * 0.8);
    }
    return colour;
}

float ringworldDistance() { return surgingTravel(0.5); }

vec4 ringworldDriftFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, ringworldDistance(), RINGWORLD_PERIOD);
    // A slow drift from rim to rim, looking a little up the arch and into the drift.
    float drift = sin(wrapPhase(phase() * 0.12, TAU));
    ride.ro.x = 0.45 * ringworldHalfWidth() * drift;
    // High enough over the land to see over the near rims: the land fills the lower picture.
    ride.ro.y = 0.9;
    // Looking ahead along the band: the land runs away in front, filling the lower picture, and
    // climbs into the arch that rises ahead, narrowing as it crosses the sky; the gaze lifts to
    // the arch and sinks to the land again, and the beat clock hurries it.
    float lift = 0.5 + 0.5 * sin(wrapPhase(phase() * 0.09 + beatClock() * 0.04, TAU));
    ride.rd = boreAim(p, vec3(0.25 * drift, -0.08 + 0.35 * lift, 1.0), 0.7);
    return finish(ringworldWorld(ride), fragCoord);
}

vec4 ringworldDriftCoasterFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride;
    ringworldCameraAlong = mod(ringworldDistance(), RINGWORLD_PERIOD);
    COASTER_RIDE(ride, p, ringworldDistance(), RINGWORLD_PERIOD, vec2(0.0, RINGWORLD_FLOOR + 1.6), 1.1, ringworldRise, coasterWatching(coasterSwaying(coasterOf(TRACK_BEAM, 0.3, 0.09, 0.15, 0.05), 0.5), vec3(0.0, 7.0, 10.0), 0.75));
    vec3 colour;
    COASTER_TRACK(ride, ringworldWorld(ride), ringworldRise, colour);
    // Seen from the track the kick's tempering holds the bright land down; the swell lifts the
    // ride again, so the kick brightens the picture.
    return finish(coasterSwell(colour, 0.35), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Twin Bore (302) and Twin Bore Coaster (437)
//
// A road tunnel of two bores side by side, joined by cross-passages: through each opening in the
// right-hand wall the twin bore shows, lit in a colour of its own. Lines of lamps run along the
// crowns, a dashed line down the road, tiles on the walls. The two bores answer each other: the
// kick flares this bore's lamps, the twin's pulse on the off-beat of the beat clock, and pulses
// of light run away along this crown while they run towards us along the twin's. Size scales
// the tunnel. The coaster variant rides round the near bore.

const float TWIN_BORE_PERIOD = 48.0;  // cross-passages every 4, lamps every 1.5
const float TWIN_BORE_APART = 1.15;   // the bores' centres either side of the middle
const float TWIN_BORE_ROAD = -0.72;   // the road surface

float twinBoreScale() { return sizeScale(); }

// The free space of one bore (negative inside): a horseshoe over a flat road.
float twinBoreSpace(vec3 q, float side) {
    vec2 c = vec2(side * TWIN_BORE_APART, 0.0);
    return max(length(q.xy - c) - 1.0, TWIN_BORE_ROAD - q.y);
}

float twinBoreMap(vec3 q) {
    q /= twinBoreScale();
    float z = mod(q.z, 4.0) - 2.0;
    float cross = sdBox(vec3(q.x, q.y + 0.15, z), vec3(1.4, 0.5, 0.8)) - 0.08;
    float space = min(min(twinBoreSpace(q, -1.0), twinBoreSpace(q, 1.0)), cross);
    return -space * twinBoreScale();
}

vec3 twinBoreWorld(Ride ride) {
    bool hit;
    float far = 30.0 * twinBoreScale();
    // The near bore is open within the road's depth below its centre: march from where the ray
    // leaves that round space.
    float t = min(boreLeave(ride, vec2(-TWIN_BORE_APART, 0.0) * twinBoreScale(), 0.7 * twinBoreScale()), 0.9 * far);
    RIDE_MARCH(twinBoreMap, ride, 64, far, t, hit);
    t = min(t, far);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 n;
    BORE_NORMAL(twinBoreMap, q, n);
    vec3 w = q / twinBoreScale();
    float side = w.x > 0.0 ? 1.0 : -1.0;
    // This bore and its twin: a colour each, lamps that answer each other.
    float offBeat = min(beatClock(), 1.0) * pow(0.5 + 0.5 * cos(TAU * fract(beatClock())), 4.0);
    float flare = side < 0.0 ? 1.0 + 1.6 * kick() : 1.0 + 1.6 * offBeat;
    vec3 lampColour = side < 0.0 ? mix(paletteStop(2), vec3(1.0), 0.3) : mix(paletteStop(4), vec3(1.0), 0.2);
    // The crown's lamp line: light falls off from it across the bore.
    vec3 crown = vec3(side * TWIN_BORE_APART, 0.92, w.z);
    vec3 toLamp = crown - w;
    float lampDistance = length(toLamp);
    toLamp /= max(lampDistance, 1e-4);
    float pulseAt = side < 0.0 ? w.z * 0.25 - beatClock() * 0.5 : w.z * 0.25 + beatClock() * 0.5;
    float pulse = exp(-abs(fract(pulseAt - wrapPhase(phase() * 0.2, 1.0)) - 0.5) * 16.0);
    // Pools of light under each fixture along the crown.
    float pool = 0.45 + 0.8 * exp(-square((fract(w.z / 1.5) - 0.8) * 1.5) * 6.0);
    vec3 light = lampColour * flare * pool * (0.9 + 0.6 * pulse * min(beatClock() + 0.3, 1.0)) / (1.0 + 0.6 * lampDistance * lampDistance);
    // Materials: tiles on the walls, asphalt with a dashed line on the road.
    bool road = w.y < TWIN_BORE_ROAD + 0.01;
    vec3 albedo;
    float shine = 30.0;
    float specular = 0.4;
    // Pattern rates first, for every pixel (derivatives need uniform control flow).
    float dashRate = fwidth(w.z * 0.5);
    vec2 tile = vec2(atan(w.y, w.x - side * TWIN_BORE_APART) * 6.0, w.z * 4.0);
    vec2 tileRate = fwidth(tile);
    if (road) {
        float dash = step(0.5, fract(w.z * 0.5)) * smoothstep(0.05, 0.03, abs(w.x - side * TWIN_BORE_APART));
        dash = mix(dash, 0.5 * smoothstep(0.05, 0.03, abs(w.x - side * TWIN_BORE_APART)), smoothstep(0.3, 0.8, dashRate));
        albedo = mix(vec3(0.16), vec3(0.9, 0.85, 0.6), dash);
        specular = 0.6;
        shine = 60.0;
    } else {
        vec2 edge = 0.5 - abs(fract(tile) - 0.5);
        vec2 face = smoothstep(vec2(0.03), vec2(0.05) + tileRate, edge);
        float tiles = mix(face.x * face.y, 0.8, smoothstep(0.2, 0.6, max(tileRate.x, tileRate.y)));
        albedo = mix(vec3(0.85), paletteStop(side < 0.0 ? 1 : 3), 0.35) * (0.35 + 0.65 * tiles);
    }
    vec3 colour = boreShade(albedo, n, ride.rd, toLamp, light, shine, specular) + albedo * lampColour * 0.05;
    // The lamps themselves glow along the crown.
    float lampLine = smoothstep(0.12, 0.0, length(w.xy - crown.xy)) * step(0.6, fract(w.z / 1.5));
    colour += lampColour * lampLine * flare;
    // The twin's light spills through the cross-passages.
    vec3 twinColour = mix(paletteStop(4), vec3(1.0), 0.2) * (1.0 + 1.6 * offBeat);
    colour += twinColour * albedo * 0.5 * smoothstep(0.6, 0.0, abs(w.x)) * step(-0.6, -abs(w.x));
    vec3 haze = mix(paletteStop(1), paletteStop(4), 0.5 + 0.5 * side) * 0.18;
    return applyFog(colour, t / twinBoreScale(), haze);
}

float twinBoreDistance() { return surgingTravel(0.4); }

vec4 twinBoreFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, twinBoreDistance(), TWIN_BORE_PERIOD * twinBoreScale());
    // Driving in the near bore's right-hand lane, looking a little to the right, where the
    // cross-passages open onto the twin.
    ride.ro.xy = vec2(-TWIN_BORE_APART + 0.3, -0.2) * twinBoreScale();
    ride.rd = boreAim(p, vec3(0.2, 0.03, 1.0), 0.95);
    return finish(twinBoreWorld(ride), fragCoord);
}

vec4 twinBoreCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), twinBoreDistance(), TWIN_BORE_PERIOD * twinBoreScale(),
                            vec2(-TWIN_BORE_APART, 0.05) * twinBoreScale(), 0.66 * twinBoreScale(), coasterOf(TRACK_RAILS, 0.7, 0.1, 0.17, 0.0));
    return finish(coasterTrack(ride, twinBoreWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Coil Run (303) and Coil Run Coaster (438)
//
// Running down the inside of a giant chrome spring: its thick coils wind round the way ahead,
// and between them the space outside shows, a glowing horizon of the palette that the chrome
// mirrors. The camera runs beside the spring, outside it. The spring is squeezed on
// the kick, its coils crowding towards the camera, and springs back; a glint winds along the
// wire with the beat clock; the treble sharpens the reflections. Size scales the spring.

const float COIL_PERIOD = 48.0;  // the coils' pitch divides it

float coilRadius() { return 1.0 * sizeScale(); }
float coilWire() { return 0.2 * sizeScale(); }
float coilPitch() { return 1.5 * sizeScale(); }

// The camera's place along the spring: the squeeze works from there.
float coilCameraAlong = 0.0;

// Turns of the spring from the camera's place to distance z, squeezed on the kick.
float coilTurns(float z) {
    float squeeze = 1.0 - 0.35 * kick();
    return (z - coilCameraAlong) / (coilPitch() * squeeze) + coilCameraAlong / coilPitch();
}

// From q to the wire's centre line, across the wire: out from the axis and along it.
vec2 coilAcross(vec3 q) {
    float a = atan(q.y, q.x) / TAU;
    float along = (fract(coilTurns(q.z) - a + 0.5) - 0.5) * coilPitch();
    // The wire climbs as it winds; measure across it, not along the axis.
    float lean = coilPitch() / (TAU * coilRadius());
    return vec2(length(q.xy) - coilRadius(), along * inversesqrt(1.0 + lean * lean));
}

float coilMap(vec3 q) { return length(coilAcross(q)) - coilWire(); }

// What the chrome mirrors and the gaps show: a glowing horizon and a dark sky.
vec3 coilSpace(vec3 rd) {
    float horizon = exp(-abs(rd.y) * 5.0);
    vec3 colour = mix(paletteStop(0) * 0.25, palette(0.6 + 0.3 * rd.x + wrapPhase(phase() * 0.03, 2.0)), horizon);
    colour += paletteStop(4) * square(max(rd.y, 0.0)) * 0.3;
    // Bands above and below the horizon, to give the chrome something to mirror.
    colour *= 0.75 + 0.25 * sin(rd.y * 14.0);
    return colour;
}

// The spring seen from a ride inside it, or from beside it (`reach` how far the march looks, in
// spring radii).
vec3 coilWorld(Ride ride, float reach) {
    coilCameraAlong = ride.along;
    // Inside the coils nothing stands: the march starts where the ray leaves that space (a
    // camera outside the spring starts at once).
    float t = min(boreLeave(ride, vec2(0.0), coilRadius() - 1.05 * coilWire()), 5.0 * sizeScale());
    bool hit = false;
    float far = reach * sizeScale();
    // Nor does anything stand outside the coils: the march runs only while the ray is within
    // the cylinder round them, and a ray that passes it by sees the space beyond at once.
    vec2 drift = ride.rd.xy;
    float spread = max(dot(drift, drift), 1e-6);
    float toward = dot(ride.ro.xy, drift);
    float outer = coilRadius() + 1.05 * coilWire();
    float clear = toward * toward - spread * (dot(ride.ro.xy, ride.ro.xy) - outer * outer);
    if (clear > 0.0) {
        float root = sqrt(clear);
        t = max(t, (-toward - root) / spread);
        float leave = min(far, (-toward + root) / spread);
        if (t < leave) {
            RIDE_MARCH(coilMap, ride, 32, leave, t, hit);
        }
    }
    // The space behind the coils, seen between them, in their haze and where they fade out.
    vec3 behind = coilSpace(ride.rd);
    if (!hit) {
        return behind * (1.0 + 0.6 * kick());
    }
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 n;
    // The wire is round: its normal points away from its centre line.
    vec2 across = coilAcross(q);
    n = normalize(vec3(normalize(q.xy) * across.x, across.y));
    vec3 mirrored = reflect(ride.rd, n);
    float fresnel = 0.35 + 0.65 * pow(1.0 - clamp(dot(n, -ride.rd), 0.0, 1.0), 3.0);
    // Face on, the chrome mirrors the dark round the camera more than the glowing horizon; at
    // its edges it takes the horizon's full glow, so the wire reads round.
    vec3 chrome = coilSpace(mirrored) * (0.2 + 0.85 * fresnel * fresnel);
    // Strip lights that the chrome mirrors in thin bright lines running along the wire, so each
    // coil reads as polished round metal rather than a soft band; where the lines crowd under a
    // pixel (at the wire's edges) they fade to their mean.
    float stripAt = mirrored.y * 7.0 + 1.0;
    float strip = smoothstep(0.82, 0.97, sin(stripAt));
    strip = mix(strip, 0.12, smoothstep(0.6, 1.6, fwidth(stripAt)));
    chrome += mix(vec3(1.0), paletteStop(4), 0.4) * strip * (0.3 + 0.3 * fresnel);
    // The spring's own tint and a lamp on the camera.
    vec3 tint = mix(vec3(0.8), paletteStop(3), 0.35);
    float lamp = max(dot(n, -ride.rd), 0.0) / (1.0 + 0.15 * t * t);
    float highlight = pow(max(dot(mirrored, -ride.rd), 0.0), 40.0 + 120.0 * audioTreble());
    vec3 colour = chrome * tint + tint * lamp * 0.35 + vec3(1.0) * highlight * 0.4;
    // A glint winding along the wire with the beat clock; the whole coil flushes on the kick.
    // Counted along the wire by its height: that count runs on smoothly round the whole turn,
    // where the angle would jump on the far side.
    float turn = coilTurns(q.z);
    float glint = exp(-abs(fract(turn * 0.125 - beatClock() * 0.5 - wrapPhase(phase() * 0.1, 1.0)) - 0.5) * 24.0);
    // It lights the wire's strip lines and rim, not its whole face, so it runs along the coil as
    // a glint rather than painting a stretch of it in one flat colour.
    colour += paletteStop(2) * glint * (0.6 + 0.8 * min(beatClock(), 1.0)) * (0.12 + 0.9 * strip + 0.5 * fresnel * fresnel);
    // On the kick the strip lines flare in the palette's colour and the rim flushes; the broad
    // face of a near coil stays chrome, not one flat band of colour.
    colour += paletteStop(2) * kick() * (0.9 * strip + 0.3 * fresnel * fresnel);
    vec3 haze = behind * 0.6;
    // Where the coils crowd to a few pixels a turn they fade to their mean, chrome over the space
    // behind; towards the end of the march's reach they fade into that space, so the spring has
    // no visible end.
    float crowd = smoothstep(0.12, 0.3, t / (uResolution.y * zoomLevel() * 0.9) / coilPitch());
    colour = mix(colour, mix(behind, tint * 0.45, 0.5), crowd);
    colour = mix(colour, behind, smoothstep(0.45 * far, far, t));
    return applyFog(colour, t / sizeScale(), haze);
}

float coilDistance() { return surgingTravel(0.5); }

vec4 coilRunFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, coilDistance(), COIL_PERIOD * sizeScale());
    // Running beside the spring, outside it: its chrome coils sweep past large on the right and
    // wind away into the distance, the glowing horizon behind and between them. The camera rises
    // and falls a little along it.
    float bob = sin(wrapPhase(phase() * 0.09, TAU));
    ride.ro.xy = vec2(-1.9, 0.55 + 0.35 * bob) * coilRadius();
    ride.rd = boreAim(p, vec3(0.42, -0.1 - 0.06 * bob, 1.0), 0.9);
    return finish(coilWorld(ride, 14.0), fragCoord);
}

vec4 coilRunCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), coilDistance(), COIL_PERIOD * sizeScale(), 0.6 * coilRadius(), coasterOf(TRACK_RAILS, 0.9, 0.08, 0.18, 0.1));
    return finish(coasterTrack(ride, coilWorld(ride, 6.0)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Bellows Passage (304) and Bellows Passage Coaster (439)
//
// Inside the bellows of a giant camera or accordion: a wide rectangular passage of pleated
// leather, its folds standing in and out, brass frames at every eighth fold, stitched corners.
// A lamp at the camera lights the folds that face it and a warm light far ahead lights the
// others, so the pleats read in stripes of light and shade. The bellows breathes: the kick
// squeezes the folds deeper, a wave of squeeze runs along it with the beat clock, and the
// treble makes the brass glint. Size scales the passage.

const float BELLOWS_PERIOD = 48.0;  // the folds and frames repeat within it
const float BELLOWS_FOLD = 1.0;     // the length of one fold
const vec2 BELLOWS_HALF = vec2(1.5, 0.95);

float bellowsScale() { return sizeScale(); }

// How deep the folds stand: they breathe with the phase, and the kick's squeeze runs along them
// in a wave. The same for every sample of a frame, so bellowsWorld sets them once.
float bellowsBreath = 0.1;
float bellowsSqueeze = 0.0;
float bellowsWaveAt = 0.0;

// How deep the folds stand at distance z.
float bellowsDepth(float z) {
    // Between kicks there is no squeeze, and every pixel skips its wave together.
    return bellowsSqueeze > 0.0 ? bellowsBreath + bellowsSqueeze * (0.5 + 0.5 * sin(z * (TAU / 12.0) - bellowsWaveAt)) : bellowsBreath;
}

// The fold profile: -1 at the inner crests, 1 at the outer valleys.
float bellowsFold(float z) { return abs(fract(z / BELLOWS_FOLD) - 0.5) * 4.0 - 1.0; }

float bellowsMap(vec3 q) {
    vec3 w = q / bellowsScale();
    float grow = 1.0 + bellowsDepth(w.z) * bellowsFold(w.z);
    vec2 room = BELLOWS_HALF * grow - abs(w.xy);
    return min(room.x, room.y) * bellowsScale();
}

// How far a ride's ray goes to the pleated wall. The wall lies between the box shrunk by the
// deepest fold and the box grown by it: the ray leaves the inner box exactly, then steps by the
// wall's distance over the fastest it can close on the wall (across, and along the folds' slope).
float bellowsTrace(Ride ride) {
    // The folds stand no deeper this frame than their breath and squeeze.
    float deepest = bellowsBreath + bellowsSqueeze;
    const float far = 40.0;
    vec2 inner = BELLOWS_HALF * (1.0 - deepest) * bellowsScale();
    vec2 heading = sign(ride.rd.xy + 1e-9);
    vec2 toInner = (heading * inner - ride.ro.xy) / (ride.rd.xy + heading * 1e-5);
    float t = clamp(min(toInner.x, toInner.y), 0.0, far);
    float slope = BELLOWS_HALF.x * deepest * 4.0 / BELLOWS_FOLD;
    float closing = max(abs(ride.rd.x), abs(ride.rd.y)) + slope * abs(ride.rd.z);
    for (int i = 0; i < 22; ++i) {
        float d = bellowsMap(rideLocal(ride, ride.ro + ride.rd * t));
        if (abs(d) < 0.002 * t + 0.0005) {
            break;
        }
        t = min(t + d * 0.9 / max(closing, 0.05), far);
    }
    return t;
}

vec3 bellowsWorld(Ride ride) {
    bellowsBreath = 0.1 + 0.03 * sin(wrapPhase(phase() * 1.1, TAU));
    bellowsSqueeze = 0.06 * kick();
    bellowsWaveAt = wrapPhase(beatClock() * 3.0, TAU);
    float t = bellowsTrace(ride);
    RIDE_SETTLE(bellowsMap, ride, t);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 w = q / bellowsScale();
    // The wall nearest the point, and its normal: it faces the passage, tipped by the fold's
    // slope along it.
    float grow = 1.0 + bellowsDepth(w.z) * bellowsFold(w.z);
    float growSlope = bellowsDepth(w.z) * 4.0 / BELLOWS_FOLD * sign(fract(w.z / BELLOWS_FOLD) - 0.5);
    vec2 room = BELLOWS_HALF * grow - abs(w.xy);
    vec3 n = room.x < room.y ? normalize(vec3(-sign(w.x), 0.0, BELLOWS_HALF.x * growSlope))
                             : normalize(vec3(0.0, -sign(w.y), BELLOWS_HALF.y * growSlope));
    float foldRate = fwidth(w.z / BELLOWS_FOLD);
    float crowd = smoothstep(0.25, 0.7, foldRate);
    // Leather with a grain; brass frames on every eighth crest.
    // The grain, where it is coarser than a pixel (where it crowds it is its mean, and a block of
    // pixels there skips it).
    float grainRate = 12.0 * max(fwidth(w.x + w.y), fwidth(w.z));
    float grain = grainRate < 1.0 ? mix(noise2Loop(vec2((w.x + w.y) * 12.0, w.z * 12.0), vec2(1e4, BELLOWS_PERIOD * 12.0)), 0.5, smoothstep(0.5, 1.0, grainRate)) : 0.5;
    vec3 leather = mix(paletteStop(0), paletteStop(1), 0.35 + 0.3 * grain) * 0.8;
    // Distance in folds from the nearest framed crest (crests lie half a fold past each valley).
    float crest = abs(fract((w.z / BELLOWS_FOLD - 0.5) / 8.0 + 0.5) - 0.5) * 8.0;
    float frame = smoothstep(0.09 + foldRate, 0.06, crest) * (1.0 - crowd);
    vec2 corner = abs(w.xy) / BELLOWS_HALF;
    float stitch = smoothstep(0.06, 0.02, abs(min(corner.x, corner.y) - max(corner.x, corner.y) + 0.0)) *
                   step(0.5, fract(w.z * 8.0)) * (1.0 - crowd);
    vec3 albedo = mix(leather, mix(paletteStop(2), vec3(1.0), 0.2), frame);
    albedo = mix(albedo, paletteStop(3), 0.6 * stitch);
    vec3 at = ride.ro + ride.rd * t;
    vec3 toCamera = normalize(ride.ro - at);
    // The camera's lamp, and a warm light far ahead down the passage.
    vec3 lamp = vec3(0.7) * (1.0 + 0.8 * kick()) / (1.0 + 0.04 * t * t);
    vec3 ahead = palette(wrapPhase(phase() * 0.04, 2.0) + 0.7) * (0.9 + 0.8 * audioSwell());
    vec3 colour = boreShade(albedo, n, ride.rd, toCamera, lamp, 20.0 + 60.0 * frame, 0.15 + 0.9 * frame * (1.0 + audioTreble()));
    // The far light reaches only the faces of the folds that turn towards it: light and shade
    // alternate fold by fold.
    colour += boreShade(albedo, n, ride.rd, vec3(0.0, 0.0, 1.0), ahead, 12.0, 0.2) * 1.6;
    colour += albedo * 0.06;
    // The creases of the outer folds lie in shadow; the inner crests catch the light.
    float fold = mix(bellowsFold(w.z), 0.0, crowd);
    colour *= 0.35 + 0.65 * smoothstep(1.0, 0.2, fold) + 0.4 * smoothstep(-0.7, -1.0, fold);
    // A squeeze wave lights the folds it passes.
    float wave = exp(-abs(fract(w.z / 12.0 - beatClock() * 0.25) - 0.5) * 14.0) * min(beatClock(), 1.0);
    colour += paletteStop(4) * wave * 0.25;
    vec3 haze = ahead * 0.35;
    return applyFog(colour, t / bellowsScale(), haze);
}

float bellowsDistance() { return surgingTravel(0.3); }

vec4 bellowsPassageFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, bellowsDistance(), BELLOWS_PERIOD * bellowsScale());
    // Low against the right-hand wall, looking left across the passage at the far wall's folds
    // as they run past: the way ahead opens at the picture's right.
    ride.ro.xy = vec2(0.95, -0.45) * bellowsScale();
    ride.rd = boreAim(p, vec3(-0.8, 0.15, 1.0), 0.95);
    return finish(bellowsWorld(ride), fragCoord);
}

vec4 bellowsPassageCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), bellowsDistance(), BELLOWS_PERIOD * bellowsScale(),
                            0.72 * BELLOWS_HALF.y * bellowsScale(), coasterOf(TRACK_LATTICE, 0.5, 0.09, 0.19, 0.05));
    return finish(coasterTrack(ride, bellowsWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Branching Bore (305) and Branching Bore Coaster (440)
//
// A bore that keeps forking, like the airways of a lung or the galleries of a root: every few
// lengths a side branch splits off the way ahead and curves away into its own glow, the ridge
// between them standing out as the camera passes. The glistening walls are ringed with ribs of
// cartilage and threaded with veins that run along the branches; a lamp beside the camera
// throws the ribs into relief. The kick sends light racing down the veins and pulses the ribs,
// a glow pulses out of the branches with the beat clock, and the treble sparkles on the wet
// walls. Size scales the bore. The coaster variant rides steel rails close by the walls of a
// stretch of the bore that winds, its forks swinging past.

const float BRANCH_PERIOD = 64.0;  // a fork every 8
const float BRANCH_EVERY = 8.0;

float branchScale() { return sizeScale(); }

// The direction (across the bore) in which fork k leaves.
vec2 branchHeading(float k) {
    vec2 h = hash22(vec2(mod(k, BRANCH_PERIOD / BRANCH_EVERY) * 7.31 + 0.5, 3.7)) - 0.5;
    return h * inversesqrt(max(dot(h, h), 1e-4));
}

// The free space of the branch of fork k, which leaves towards `heading` (negative inside).
float branchSpaceHeading(vec3 w, float k, vec2 heading) {
    float along = w.z - (k * BRANCH_EVERY + 2.0);
    float zz = clamp(along, 0.0, 7.0);
    vec2 centre = heading * 0.09 * zz * zz;
    // How steeply the branch leans, which shortens the distance across it to a safe step; past
    // its bend (and a length on, clear of the bend's slope) it runs straight along the bore.
    float lean = 0.18 * zz * smoothstep(9.0, 8.0, along);
    float space = (length(w.xy - centre) - 0.62) * inversesqrt(1.0 + lean * lean);
    return w.z < k * BRANCH_EVERY + 2.0 ? 1e3 : space;
}
float branchSpace(vec3 w, float k) { return branchSpaceHeading(w, k, branchHeading(k)); }

// The main bore's radius at `cell` (0…1 through a fork's stretch): it narrows a little before
// each fork and opens again at it, without a step, so its rim never shows as a ledge whose edge
// the search meets in stairs.
float branchMainRadius(float cell) {
    return 0.85 * (1.0 - 0.12 * smoothstep(0.55, 0.85, cell) * smoothstep(1.0, 0.9, cell));
}

// The free space of the bore at w (bore units, across measured from the main bore's axis):
// negative inside. k is w's fork, floor((w.z - 2) / BRANCH_EVERY), whose branch leaves towards
// `heading`.
float branchSpaceFork(vec3 w, float k, vec2 heading) {
    float main = length(w.xy) - branchMainRadius((w.z - 2.0) / BRANCH_EVERY - k);
    // The branches only add free space: well inside the main bore its own wall is a safe step.
    if (main < -0.15) {
        return main;
    }
    float space = min(main, branchSpaceHeading(w, k, heading));
    // The previous fork's branch has turned well away from the main bore by now: it can only be
    // the nearest from a point out in it.
    if (dot(w.xy, w.xy) > 3.24) {
        space = min(space, branchSpace(w, k - 1.0));
    }
    return space;
}
// The same, the fork's heading looked up.
float branchSpaceAt(vec3 w) {
    float k = floor((w.z - 2.0) / BRANCH_EVERY);
    return branchSpaceFork(w, k, branchHeading(k));
}

float branchMap(vec3 q) { return -branchSpaceAt(q / branchScale()) * branchScale(); }

// The coaster's stretch of the bore winds: its axis sways across in two waves along it (bore
// units), repeating with the period, so the way ahead swings about the picture as the car runs.
// Each wave is a chain of parabolic arcs, as round as a sine to the eye and far cheaper at every
// step of the march: 4u(1 - |u|) over u = -1…1.
const float BRANCH_WIND_X = 4.0 / BRANCH_PERIOD;  // waves per bore unit
const float BRANCH_WIND_Y = 3.0 / BRANCH_PERIOD;
const vec2 BRANCH_SWAY = vec2(1.0, 0.6);           // how far each wave sways across
vec2 branchWave(float z) { return fract(vec2(z * BRANCH_WIND_X, z * BRANCH_WIND_Y + 0.2)) * 2.0 - 1.0; }
vec2 branchWinding(float z) {
    vec2 u = branchWave(z);
    return BRANCH_SWAY * 4.0 * u * (1.0 - abs(u));
}
// How fast the axis sways per unit along.
vec2 branchWindingRate(float z) {
    vec2 u = branchWave(z);
    return BRANCH_SWAY * 8.0 * vec2(BRANCH_WIND_X, BRANCH_WIND_Y) * (1.0 - 2.0 * abs(u));
}
// The winding axis in passage units, for the ride.
vec2 branchAxis(float z) { return branchWinding(z / branchScale()) * branchScale(); }

// The wall's normal at w (on the wall, bore units), facing the free space: the gradient of
// whichever piece of branchMap is nearest there, the main bore's round wall or a branch's leaning
// tube, worked out directly instead of from four more samples of the map.
vec3 branchNormal(vec3 w) {
    float k = floor((w.z - 2.0) / BRANCH_EVERY);
    float cell = (w.z - 2.0) / BRANCH_EVERY - k;
    float best = length(w.xy) - branchMainRadius(cell);
    vec3 gradient = vec3(w.xy, 0.0);
    for (int j = 0; j < ROLLED(2); ++j) {
        float fork = k - float(j);
        float zz = w.z - (fork * BRANCH_EVERY + 2.0);
        float held = clamp(zz, 0.0, 7.0);
        vec2 heading = branchHeading(fork);
        vec2 off = w.xy - heading * 0.09 * held * held;
        float lean = 0.18 * held;
        float space = (length(off) - 0.62) * inversesqrt(1.0 + lean * lean);
        if (zz >= 0.0 && space < best) {
            best = space;
            // Along the branch its centre drifts by `lean` per unit in the heading's direction.
            vec2 across = normalize(off);
            gradient = vec3(across, -dot(across, heading) * (zz < 7.0 ? lean : 0.0));
        }
    }
    return -normalize(gradient);
}

// Traces a ride's ray from t to the wall of the winding bore. Sphere tracing would creep along
// the walls that a rider beside them sees at a glance; instead each step is the wall's distance
// over how fast the ray moves away from the winding axis there (the ray's drift across, less the
// axis's own sway), so a ray that grazes a wall settles on it in a few steps. A step that
// overshoots into the rock is undone by the next, which steps back; a ray heading back towards
// the axis steps no further than a few times the wall's distance.
float branchTraceWound(Ride ride, float t, float far) {
    float scale = branchScale();
    vec3 from = rideLocal(ride, ride.ro) / scale;
    // The fork's heading is looked up again only where the ray passes into the next fork's cell.
    float fork = -1e3;
    vec2 heading = vec2(0.0);
    for (int i = 0; i < 16; ++i) {
        vec3 w = from + ride.rd * (t / scale);
        vec2 u = branchWave(w.z);
        vec2 arc = 1.0 - abs(u);
        vec2 across = w.xy - BRANCH_SWAY * 4.0 * u * arc;
        float k = floor((w.z - 2.0) / BRANCH_EVERY);
        if (k != fork) {
            fork = k;
            heading = branchHeading(k);
        }
        float d = -branchSpaceFork(vec3(across, w.z), k, heading);
        if (abs(d) < (0.002 * t + 0.0005) / scale) {
            break;
        }
        vec2 sway = BRANCH_SWAY * 8.0 * vec2(BRANCH_WIND_X, BRANCH_WIND_Y) * (2.0 * arc - 1.0);
        vec2 drift = ride.rd.xy - sway * ride.rd.z;
        float away = dot(across, drift) * inversesqrt(max(dot(across, across), 1e-8));
        t += d * scale * 0.9 / clamp(away + 0.05 * ride.rd.z, 0.25, 1.0);
        if (t > far) {
            return far;
        }
    }
    return t;
}

// The bore seen from a ride; `wound`: the coaster's winding stretch of it.
vec3 branchWorld(Ride ride, bool wound) {
    bool hit;
    float far = 14.0 * branchScale();
    float t;
    vec3 q;
    vec3 w;
    vec3 n;
    if (wound) {
        // Near the camera the winding axis keeps close to its tangent there (within 0.07 over a
        // unit along), so no wall lies within 0.66 of that tangent line so far: the march starts
        // where the ray leaves that tube, or that far along.
        vec2 axisAt = branchAxis(ride.along);
        vec2 lean = branchWindingRate(ride.along / branchScale());
        Ride tangent = ride;
        tangent.rd.xy -= lean * ride.rd.z;
        float reach = branchScale() / max(ride.rd.z, 1e-3);
        t = min(min(boreLeave(tangent, axisAt, 0.66 * branchScale()), reach), 0.9 * far);
        t = branchTraceWound(ride, t, far);
        q = rideLocal(ride, ride.ro + ride.rd * t);
        w = q / branchScale();
        w.xy -= branchWinding(w.z);
        // The sheared wall's normal: the straight bore's, tipped along the passage by the sway.
        vec3 g = -branchNormal(w);
        n = -normalize(vec3(g.xy, g.z - dot(g.xy, branchWindingRate(w.z))));
    } else {
        // No wall lies nearer the axis than the narrowed main bore: the march starts where the
        // ray leaves that.
        t = min(boreLeave(ride, vec2(0.0), 0.72 * branchScale()), 0.9 * far);
        RIDE_MARCH(branchMap, ride, 32, far, t, hit);
        t = min(t, far);
        q = rideLocal(ride, ride.ro + ride.rd * t);
        w = q / branchScale();
        n = branchNormal(w);
    }
    // Veins along the bore: a wandering pattern stretched along its length.
    float a = passageAngle(w.xy);
    vec2 veinAt = vec2(a * 10.0, w.z * 0.625);
    vec2 veinPeriod = vec2(10.0, BRANCH_PERIOD * 0.625);
    // The finer octave only where it is coarser than a pixel: far down the bore it is its mean,
    // and a block of pixels there skips it.
    float fineRate = 2.0 * max(wrappedRate(a) * 10.0, fwidth(veinAt.y));
    float fine = fineRate < 1.0 ? mix(noise2Loop(veinAt * 2.0 + 5.0, veinPeriod * 2.0), 0.5, smoothstep(0.5, 1.0, fineRate)) : 0.5;
    float vein = abs(0.67 * noise2Loop(veinAt, veinPeriod) + 0.33 * fine - 0.5);
    // The vein's change across a pixel, held down where a neighbour lies on another wall, so a
    // vein crossing a fork's ridge stays a thread rather than swelling into notched dashes.
    float veinWidth = 0.02 + min(fwidth(vein), 0.03);
    float lit = smoothstep(veinWidth, 0.0, vein);
    float rush = exp(-abs(fract(w.z / 16.0 - wrapPhase(phase() * 0.15, 1.0) - beatClock() * 0.3) - 0.5) * 10.0);
    // The ribs of cartilage: rounded hoops every half length, swelling on the kick. They are
    // shaded into the wall (their slope tips the normal along the bore) rather than marched.
    float ribAt = fract(w.z * 2.0) - 0.5;
    float rib = smoothstep(0.55, 1.0, abs(ribAt) * 2.0);
    float ribRate = fwidth(w.z * 2.0);
    float ribFade = smoothstep(0.2, 0.6, ribRate);
    float ribSlope = sign(ribAt) * smoothstep(0.55, 0.8, abs(ribAt) * 2.0) * smoothstep(1.0, 0.85, abs(ribAt) * 2.0);
    n = normalize(n - vec3(0.0, 0.0, (0.9 + 0.6 * kick()) * ribSlope * (1.0 - ribFade)));
    rib = mix(rib, 0.3, ribFade);
    vec3 tissue = mix(paletteStop(0), paletteStop(1), 0.35 + 0.35 * sin(w.z * (TAU / 16.0) + a * TAU));
    tissue = mix(tissue, mix(paletteStop(3), vec3(0.9), 0.3), 0.45 * rib) * 0.8;
    vec3 at = ride.ro + ride.rd * t;
    // A lamp beside the camera, above and to its left: the ribs' near faces catch it, their far
    // faces fall into shade.
    vec3 lampAt = ride.ro + vec3(-0.35, 0.3, 0.2) * branchScale();
    if (wound) {
        // The coaster's car runs close by the wall: its lamp hangs halfway in towards the axis,
        // not out in the wall beside it.
        lampAt = vec3(mix(ride.ro.xy, branchAxis(ride.along), 0.5), 0.2 * branchScale());
    }
    vec3 toLamp = normalize(lampAt - at);
    float falloff = 1.0 / (1.0 + 0.06 * t * t / (branchScale() * branchScale()));
    vec3 lamp = mix(vec3(1.0), paletteStop(4), 0.3) * 1.6 * falloff;
    vec3 colour = boreShade(tissue, n, ride.rd, toLamp, lamp, 40.0, 0.5 + 0.8 * audioTreble());
    colour += tissue * 0.06 + paletteStop(3) * 0.12 * max(-dot(n, toLamp), 0.0) * falloff;
    colour += mix(paletteStop(2), paletteStop(4), rush) * lit * (0.15 + 0.5 * rush + 1.2 * kick()) * (1.0 - 0.6 * rib);
    // Each branch glows from deep inside, pulsing with the beat clock; the main way stays dim.
    float pulse = 0.6 + 0.4 * sin(wrapPhase(beatClock() * PI + phase() * 0.8, TAU));
    float side = smoothstep(0.7, 1.4, length(w.xy));
    vec3 glow = palette(hash11(floor(w.z / BRANCH_EVERY) + 3.0) + 0.5) * (0.3 + 0.5 * pulse * side);
    // The walls of the branches take on their glow, so each fork shows where it leads.
    colour += glow * side * 0.45 * (0.6 + 0.4 * pulse);
    vec3 haze = mix(paletteStop(3) * 0.15, glow, 0.5);
    return applyFog(colour, t / branchScale(), haze);
}

float branchDistance() { return surgingTravel(0.35); }

vec4 branchingBoreFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, branchDistance(), BRANCH_PERIOD * branchScale());
    // Flying the bore as it winds: off its axis, circling slowly round it, and looking down the
    // way the bore bends ahead, so the forks and the bends swing about the picture; the beat
    // clock hurries the circling.
    float circle = wrapPhase(phase() * 0.09 + beatClock() * 0.04, TAU);
    vec2 round_ = vec2(cos(circle), sin(circle));
    vec2 axisAt = branchAxis(ride.along);
    vec2 bend = (branchAxis(ride.along + 2.5 * branchScale()) - axisAt) / (2.5 * branchScale());
    ride.ro.xy = axisAt + round_ * 0.42 * branchScale();
    ride.rd = boreAim(p, vec3(bend + 0.45 * vec2(-round_.y, round_.x) - 0.2 * round_, 1.0), 0.9);
    return finish(branchWorld(ride, true), fragCoord);
}

vec4 branchingBoreCoasterFragment(vec2 fragCoord) {
    Ride ride;
    COASTER_RIDE(ride, sceneCoord(fragCoord), branchDistance(), BRANCH_PERIOD * branchScale(), vec2(0.0), 0.6 * branchScale(), branchAxis, coasterOf(TRACK_RAILS, 0.65, 0.08, 0.2, 0.1));
    vec3 shown;
    COASTER_TRACK(ride, branchWorld(ride, true), branchAxis, shown);
    return finish(shown, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Skyward Shaft (306) and Skyward Shaft Coaster (441)
//
// Flying straight up a tall square shaft between buildings, looking up towards the bright sky at
// its top: brick walls full of windows, some lit, and steel girders that span the shaft one above
// the other, rushing past overhead. The camera climbs near one corner, so the sky sits off the
// middle of the picture. The kick lights windows in colour, bands of light climb the walls with
// the beat clock, the treble sets windows flickering, the swell brightens the sky. Size scales
// the shaft.

const float SHAFT_PERIOD = 48.0;  // girders every 3, window rows every 0.5
const float SHAFT_HALF = 1.2;

float shaftScale() { return sizeScale(); }

// Girder k spans the far half of the shaft: every other one across x, the rest across y, each
// at its own offset from the walls. Returns its centre (z relative to `along`) and half size.
void shaftGirder(float k, float along, out vec3 centre, out vec3 extent) {
    float offset = 0.35 + 0.5 * hash11(mod(k, SHAFT_PERIOD / 3.0) + 0.3);
    float z = (k + 0.5) * 3.0 - along;
    bool acrossX = mod(k, 2.0) < 0.5;
    centre = acrossX ? vec3(0.0, offset, z) : vec3(offset, 0.0, z);
    extent = acrossX ? vec3(SHAFT_HALF, 0.05, 0.1) : vec3(0.05, SHAFT_HALF, 0.1);
}

// Where a ray (in shaft units, `along` the shaft's distance at the camera) first meets the shaft:
// x the distance, yzw the normal; a girder hit has its normal's length 2 (told apart below).
vec4 shaftHit(vec3 o, vec3 d, float along) {
    vec2 heading = sign(d.xy + 1e-9);
    vec2 toWalls = (heading * SHAFT_HALF - o.xy) / (d.xy + heading * 1e-5);
    float best = min(toWalls.x, toWalls.y);
    vec3 normal = toWalls.x < toWalls.y ? vec3(-heading.x, 0.0, 0.0) : vec3(0.0, -heading.y, 0.0);
    // The girders between the camera and the wall, nearest first: the first one hit ends it.
    float first = floor(along / 3.0);
    float last = floor((along + best * max(d.z, 0.0)) / 3.0);
    for (int i = 0; i < 12; ++i) {
        float k = first + float(i);
        if (k > last) {
            break;
        }
        vec3 centre;
        vec3 extent;
        shaftGirder(k, along, centre, extent);
        vec3 inv = 1.0 / (d + sign(d + 1e-9) * 1e-5);
        vec3 near;
        vec2 span = boxSpan(o, inv, centre - extent, centre + extent, near);
        float tIn = span.x;
        if (tIn < span.y && tIn > 0.0 && tIn < best) {
            best = tIn;
            normal = 2.0 * (tIn == near.x ? vec3(-sign(d.x), 0.0, 0.0) : tIn == near.y ? vec3(0.0, -sign(d.y), 0.0) : vec3(0.0, 0.0, -sign(d.z)));
            break;
        }
    }
    return vec4(best, normal);
}

vec3 shaftSky() { return mix(paletteStop(4), vec3(1.0), 0.35) * (0.8 + 0.5 * audioSwell()); }

vec3 shaftWorld(Ride ride) {
    // The shaft is a box and the girders are boxes: every hit is found exactly.
    vec4 found = shaftHit(ride.ro / shaftScale(), ride.rd, ride.along / shaftScale());
    float t = min(found.x * shaftScale(), 30.0 * shaftScale());
    bool girder = dot(found.yzw, found.yzw) > 2.0;
    vec3 n = normalize(found.yzw);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 w = q / shaftScale();
    vec3 colour;
    // Daylight falls down the shaft from the sky; it lights what faces down and the walls dimly.
    vec3 daylight = shaftSky() * (0.25 + 0.75 * max(-n.z, 0.0));
    {
        // The walls, worked out for every pixel (their patterns take derivatives); a girder in
        // front replaces them below. Which wall, and where on it: across (-1…1) and up.
        bool xWall = abs(w.x) > abs(w.y);
        float across = xWall ? w.y : w.x;
        float wallId = xWall ? (w.x > 0.0 ? 0.0 : 1.0) : (w.y > 0.0 ? 2.0 : 3.0);
        vec2 brick = vec2(across * 10.0, w.z * 20.0);
        brick.x += 0.5 * mod(floor(brick.y), 2.0);
        vec2 brickRate = fwidth(brick);
        vec2 mortar = smoothstep(vec2(0.05), vec2(0.08) + brickRate, 0.5 - abs(fract(brick) - 0.5));
        float bricks = mix(mortar.x * mortar.y, 0.8, smoothstep(0.3, 0.8, max(brickRate.x, brickRate.y)));
        vec3 wallColour = mix(paletteStop(1), paletteStop(0), 0.5 + 0.3 * hash12(mod(floor(brick), vec2(256.0, SHAFT_PERIOD * 20.0)))) * (0.5 + 0.5 * bricks);
        // Windows: a grid on each wall, a few lit, some in the colour of the kick.
        vec2 pane = vec2(across * 2.5 + 0.5, w.z * 2.0);
        vec2 cell = floor(pane);
        vec2 inPane = abs(fract(pane) - 0.5);
        float window = step(inPane.x, 0.28) * step(inPane.y, 0.3);
        float seed = hash12(vec2(mod(cell.y, SHAFT_PERIOD * 2.0), cell.x + wallId * 13.0));
        float lit = step(0.55, seed) * (0.7 + 0.3 * sin(seed * 50.0 + wrapPhase(phase() * 2.0, TAU)));
        float flicker = step(0.9, hash12(vec2(seed * 91.0, floor(wrapPhase(phase() * 8.0, 512.0))))) * audioTreble();
        vec3 glass = mix(shaftSky() * 0.25, palette(seed * 2.0 + 0.3), lit) * (lit * (1.0 + 1.5 * kick()) + 0.3 + flicker);
        float windowRate = max(fwidth(pane.x), fwidth(pane.y));
        window = mix(window, 0.5, smoothstep(0.3, 0.8, windowRate));
        colour = mix(wallColour * (daylight * 0.6 + 0.06), glass, window);
        // Bands of light that climb the walls with the beat clock.
        float band = exp(-abs(fract(w.z / 12.0 - beatClock() * 0.25) - 0.5) * 20.0) * min(beatClock(), 1.0);
        colour += paletteStop(2) * band * 0.3;
    }
    if (girder) {
        vec3 steel = mix(paletteStop(0), vec3(0.4), 0.5);
        colour = steel * (daylight * 0.7 + 0.1);
        colour += mix(paletteStop(2), vec3(1.0), 0.3) * pow(max(dot(reflect(ride.rd, n), vec3(0.0, 0.0, 1.0)), 0.0), 12.0) * 0.6;
    }
    return applyFog(colour, t / shaftScale() * 0.6, shaftSky() * 0.8);
}

float shaftDistance() { return surgingTravel(0.45); }

vec4 skywardShaftFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, shaftDistance(), SHAFT_PERIOD * shaftScale());
    // Climbing near a corner, looking up and across the shaft.
    ride.ro.xy = vec2(-0.55, -0.55) * SHAFT_HALF * shaftScale();
    ride.rd = boreAim(p, vec3(0.32, 0.22, 1.0), 0.9);
    return finish(shaftWorld(ride), fragCoord);
}

vec4 skywardShaftCoasterFragment(vec2 fragCoord) {
    // The track winds round the near corner's half, clear of the girders.
    Ride ride = coasterRide(sceneCoord(fragCoord), shaftDistance(), SHAFT_PERIOD * shaftScale(),
                            vec2(-0.42, -0.42) * SHAFT_HALF * shaftScale(), 0.38 * SHAFT_HALF * shaftScale(), coasterOf(TRACK_RAILS, 0.4, 0.07, 0.13, 0.15));
    return finish(coasterTrack(ride, shaftWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Veil Passage (307) and Veil Passage Coaster (442)
//
// Passing through a long hall hung with veils: curtain after curtain of sheer fabric hangs
// across the way from a rod under the ceiling, parted in the middle and falling in soft folds to
// a swaying hem above the floor, lit from behind by a glow at the hall's end, so the layers
// stack into a deepening haze of colour, mirrored in the polished floor. Each veil thins out
// towards its rod and its sides, so it hangs in the hall like a curtain of light rather than
// filling the hall's frame. The folds sway, sequins glint. On the kick the veils part wider and
// glow; ripples run across the fabric with the beat clock; the treble makes the sequins sparkle.
// Size scales the folds of the fabric.

const float VEIL_PERIOD = 48.0;
const float VEIL_SPACING = 1.5;
const int VEIL_LAYERS = 5;
const vec2 VEIL_HALL = vec2(3.2, 1.7);
const float VEIL_FLOOR = -1.0;  // the hall's half width and the rail's height

// A sine of x by two parabolas a period (within about 6 %, smooth to its slope): the veils take
// several waves at every veil of every pixel, and cloth shows no difference.
float veilSine(float x) {
    float u = x * (1.0 / TAU);
    u -= floor(u + 0.5);
    return 8.0 * u * (1.0 - 2.0 * abs(u));
}

// The fabric of one veil at (x, y), `footprint` world units across a pixel there; `seed` is the
// veil's own (0…1) and `sway` how far its hem swings aside: how opaque it is (0 in the parting
// and beyond its edges) and its fold shading.
vec2 veilFabric(vec2 xy, float seed, float sway, float footprint) {
    float t = wrapPhase(phase() * 0.7, TAU);
    float drop = VEIL_HALL.y - xy.y;  // how far below the rod
    // The parting opens towards the hem and widens on the kick. The cloth ends there in a crisp
    // selvedge, a band of it denser than the rest, sharp to a pixel or two at any distance.
    float parting = (0.3 + 0.14 * drop + 0.3 * kick()) * (0.8 + 0.4 * seed);
    float sharp = max(0.04, 1.5 * footprint);
    float fromParting = abs(xy.x - sway * drop) - parting;
    float open = smoothstep(0.0, sharp, fromParting);
    float selvedge = open * (1.0 - smoothstep(0.06, 0.06 + sharp, fromParting));
    float foldsPerUnit = 8.0 / sqrt(sizeScale());
    float folds = xy.x * foldsPerUnit + 1.5 * veilSine(xy.y * 1.3 + t + seed * 5.0) + 0.6 * veilSine(xy.x * 2.0 - wrapPhase(beatClock() * 3.0, TAU));
    float crowd = smoothstep(0.5, 2.0, footprint * foldsPerUnit);
    float wave = veilSine(folds);
    float shade = mix(0.5 + 0.5 * wave, 0.5, crowd);
    // Where a fold turns away the sheer cloth is seen through more of itself: a thin denser line
    // down each fold (cos⁸ of the fold, from its sine; 35/128 is its mean).
    float edge = mix(square(square(1.0 - wave * wave)), 0.273, crowd);
    // The veil hangs from its rod to a hem that swings above the floor; it thins out softly
    // towards the rod, its hem and its sides, so no veil shows the hall's frame as an edge.
    // The hem is a crisp, weighted edge too.
    float hem = VEIL_FLOOR + 0.25 + 0.12 * veilSine(xy.x * 1.7 + seed * 9.0 + t);
    float aboveHem = xy.y - hem;
    float hang = smoothstep(0.0, sharp, aboveHem) * smoothstep(VEIL_HALL.y, VEIL_HALL.y - 0.5, xy.y);
    float hemBand = hang * (1.0 - smoothstep(0.06, 0.06 + sharp, aboveHem));
    float sides = smoothstep(VEIL_HALL.x, VEIL_HALL.x - 0.7, abs(xy.x));
    return vec2(sides * (open * hang * (0.22 + 0.3 * shade + 0.4 * edge) + 0.3 * max(selvedge * hang, hemBand * open)), shade);
}

vec3 veilWorld(Ride ride) {
    float first = mod(ride.along, VEIL_SPACING);
    vec3 endGlow = palette(wrapPhase(phase() * 0.03, 2.0) + 0.9) * (0.9 + 0.6 * audioSwell());
    // Behind everything: the glowing end of the hall, brightest in the middle.
    vec2 centre = ride.rd.xy / max(ride.rd.z, 0.05);
    vec3 colour = endGlow * (0.15 + 0.6 * exp(-dot(centre, centre) * 2.5));
    // How wide a pixel is on a veil, per unit of depth (taken once, outside the loop).
    float spread = length(fwidth(centre));
    float transmit = 1.0;
    vec3 sum = vec3(0.0);
    // The polished floor: beyond it the ray goes on as its mirror image, so the veils and the
    // glow behind them are seen again, dimmer, in the floor.
    float floorT = ride.rd.y < 0.0 ? (VEIL_FLOOR - ride.ro.y) / ride.rd.y : 1e4;
    float mirror = 1.0;
    float swing = wrapPhase(phase() * 0.7, TAU);
    for (int i = 0; i < VEIL_LAYERS; ++i) {
        float z = VEIL_SPACING * float(i + 1) - first;
        float t = z / max(ride.rd.z, 1e-3);
        if (ride.rd.z <= 0.0) {
            break;
        }
        vec2 xy = ride.ro.xy + ride.rd.xy * t;
        if (t > floorT) {
            xy.y = 2.0 * VEIL_FLOOR - xy.y;
            mirror = 0.45;
        }
        // The same for every pixel: which veil this is, its seed and colour.
        float layer = mod(floor((ride.along + z) / VEIL_SPACING + 0.5), VEIL_PERIOD / VEIL_SPACING);
        float seed = hash11(layer + 0.5);
        float footprint = spread * z;
        vec2 fabric = veilFabric(xy, seed, 0.1 * veilSine(swing + seed * TAU), footprint);
        // The farthest veil comes out of the haze as the nearest is passed.
        fabric.x *= smoothstep(float(VEIL_LAYERS) * VEIL_SPACING, float(VEIL_LAYERS - 1) * VEIL_SPACING, z);
        // Lit through from behind, and by a wash from the front that swells on the kick and turns
        // the cloth towards another colour of the palette: a flash of colour, not of white.
        vec3 tint = mix(palette(layer * 0.19 + wrapPhase(phase() * 0.02, 2.0)), palette(layer * 0.19 + 0.5), 0.6 * kick());
        vec3 lit = tint * (0.45 + 1.1 * fabric.y * fabric.y) * (0.9 + 1.3 * kick()) + endGlow * 0.2;
        // Sheer cloth saturates in its colour: veils stacked in a bright look stay coloured.
        lit /= 1.0 + 0.4 * max(max(lit.r, lit.g), lit.b);
        // Sequins, on the veils near enough for them to show (the footprint grows evenly with
        // depth, so a whole block of pixels skips them together).
        if (footprint * 40.0 < 0.5) {
            vec2 sequinAt = xy * 40.0;
            vec2 spot = fract(sequinAt) - 0.5;
            float sequin = step(0.96 - 0.04 * audioTreble(), hash12(floor(sequinAt) + layer)) * smoothstep(0.3, 0.1, length(spot));
            lit += mix(tint, vec3(1.0), 0.5) * sequin * (0.6 + 2.0 * audioTreble());
        }
        float fade = exp(-t * (0.03 + 0.2 * fogAmount()));
        sum += transmit * fabric.x * lit * fade * mirror;
        transmit *= 1.0 - fabric.x;
        if (transmit < 0.06) {
            break;
        }
    }
    // The hall round the veils: panelled walls and a coffered ceiling, lit by the glow ahead.
    float wallT = abs(ride.rd.x) > 1e-4 ? (sign(ride.rd.x) * VEIL_HALL.x - ride.ro.x) / ride.rd.x : 1e4;
    float ceilT = ride.rd.y > 1e-4 ? (VEIL_HALL.y - ride.ro.y) / ride.rd.y : 1e4;
    float shellT = min(wallT, ceilT);
    if (shellT < 1e3 && shellT < floorT) {
        vec3 at = ride.ro + ride.rd * shellT;
        float z = at.z + ride.along;
        vec2 panel = wallT < ceilT ? vec2(z * 0.5, at.y * 1.2) : vec2(z * 0.5, at.x * 0.6);
        vec2 pf = abs(fract(panel) - 0.5);
        float panelRate = length(fwidth(panel));
        float moulding = mix(smoothstep(0.42, 0.47, max(pf.x, pf.y)), 0.2, smoothstep(0.1, 0.4, panelRate));
        vec3 wall = mix(paletteStop(0) * 0.3 + endGlow * 0.12, palette(0.7) * 0.3, moulding * 0.6);
        float lamp = exp(-square(fract(z / VEIL_SPACING) - 0.5) * 30.0) * (1.0 - smoothstep(0.2, 0.6, panelRate));
        wall += endGlow * 0.12 * lamp * (0.8 + 0.6 * kick());
        colour = applyFog(wall, shellT * 0.8, colour);
    } else if (floorT < 1e3) {
        // Polished flagstones: the glow ahead mirrored in them, their joints faint lines that
        // fade to the stone where they crowd.
        vec2 stone = vec2(ride.ro.x + ride.rd.x * floorT, ride.rd.z * floorT + ride.along) * vec2(0.8, 0.5);
        vec2 joint = smoothstep(0.47, 0.5, abs(fract(stone) - 0.5)) * (1.0 - smoothstep(0.1, 0.4, length(fwidth(stone))));
        colour = colour * (0.55 - 0.25 * max(joint.x, joint.y)) + paletteStop(0) * 0.1;
    }
    return sum + transmit * colour;
}

float veilDistance() { return surgingTravel(0.3); }

vec4 veilPassageFragment(vec2 fragCoord) {
    // The look's roll is a walker's tilt of the head: veils hang down the picture.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    Ride ride = straightRide(p, veilDistance(), VEIL_PERIOD);
    // Walking height, drifting from side to side of the partings.
    ride.ro.xy = vec2(0.35 * sin(wrapPhase(phase() * 0.2, TAU)), -0.2);
    return finish(veilWorld(ride), fragCoord);
}

vec4 veilPassageCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), veilDistance(), VEIL_PERIOD, vec2(0.0, -0.1), 0.8, coasterOf(TRACK_LATTICE, 0.8, 0.12, 0.13, 0.0));
    return finish(coasterTrack(ride, veilWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Glass Pipeworks (308)
//
// Flying through a plant of glass pipes: a lattice of clear tubes runs in all three directions,
// brass couplings where they meet, glowing liquid pumping through them in pulses. The view is
// tilted through the lattice and rolls slowly. The kick pumps a bright slug of liquid through
// every pipe, pulses run with the beat clock, the treble sharpens the glints on the glass. Size
// scales the lattice.

const float PIPE_CELL = 2.0;
const float PIPE_PERIOD = 48.0;

float pipeScale() { return sizeScale(); }
float pipeRadius() { return 0.16; }

// The three families of pipes, on the lines where two coordinates are odd: the distance to the
// nearest pipe and which family it belongs to (0 along x, 1 along y, 2 along z).
vec2 pipeNearest(vec3 w) {
    vec3 c = mod(w, PIPE_CELL) - 0.5 * PIPE_CELL;
    float alongX = length(c.yz) - pipeRadius();
    float alongY = length(c.xz) - pipeRadius();
    float alongZ = length(c.xy) - pipeRadius() * 1.3;
    float best = min(alongX, min(alongY, alongZ));
    return vec2(best, best == alongX ? 0.0 : best == alongY ? 1.0 : 2.0);
}

float pipeMap(vec3 q) { return pipeNearest(q / pipeScale()).x * pipeScale(); }

vec3 pipeBackdrop(vec3 rd) {
    return mix(paletteStop(0) * 0.15, paletteStop(3) * 0.35, 0.5 + 0.5 * rd.y);
}

vec3 pipeWorld(Ride ride) {
    float t = 0.02;
    bool hit;
    float far = 28.0 * pipeScale();
    RIDE_MARCH(pipeMap, ride, 80, far, t, hit);
    t = min(t, far);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 w = q / pipeScale();
    vec2 nearest = pipeNearest(w);
    vec3 n;
    BORE_NORMAL(pipeMap, q, n);
    float facing = clamp(dot(n, -ride.rd), 0.0, 1.0);
    float fresnel = pow(1.0 - facing, 3.0);
    // Where along its pipe the hit is, and which pipe.
    float along = nearest.y < 0.5 ? w.x : nearest.y < 1.5 ? w.y : w.z;
    vec3 c = floor(w / PIPE_CELL);
    // Pipe ids wrap with the pattern distance (cells along z repeat after the period).
    vec3 wrapped = vec3(mod(c.xy, 64.0), mod(c.z, PIPE_PERIOD / PIPE_CELL));
    float pipeId = hash12((nearest.y < 0.5 ? wrapped.yz : nearest.y < 1.5 ? wrapped.xz : wrapped.xy) + nearest.y * 17.0);
    float flow = along * 0.25 - wrapPhase(phase() * 0.4 + pipeId * 3.0, 1.0) - beatClock() * 0.5 * (0.5 + pipeId);
    float slug = exp(-abs(fract(flow) - 0.5) * 12.0);
    vec3 liquid = palette(pipeId * 1.6 + wrapPhase(phase() * 0.03, 2.0)) * (0.25 + 0.9 * slug + 1.4 * kick() * slug);
    // Clear glass round a core of liquid: through the pipe's sides the space behind shows,
    // tinted; its middle shows the liquid; its rims catch the light.
    vec3 behind = pipeBackdrop(ride.rd) * mix(vec3(0.7), paletteStop(3), 0.3) + liquid * 0.15;
    float core = smoothstep(0.45, 0.75, facing);
    vec3 colour = mix(behind, liquid, core) + pipeBackdrop(reflect(ride.rd, n)) * fresnel * 0.8 + vec3(0.9) * fresnel * 0.3;
    colour += vec3(1.0) * pow(max(dot(reflect(ride.rd, n), normalize(vec3(0.3, 0.8, -0.5))), 0.0), 30.0 + 90.0 * audioTreble()) * 0.9;
    // Brass couplings where the pipes cross.
    float coupling = smoothstep(0.3, 0.26, abs(mod(along, PIPE_CELL) - 1.0));
    float rate = fwidth(along);
    coupling = mix(coupling, 0.1, smoothstep(0.05, 0.2, rate));
    vec3 brass = mix(paletteStop(2), vec3(0.9, 0.7, 0.3), 0.5) * (0.3 + 0.7 * facing) + vec3(1.0) * fresnel * 0.3;
    colour = mix(colour, brass, coupling);
    if (!hit && t >= far) {
        colour = pipeBackdrop(ride.rd);
    }
    vec3 haze = pipeBackdrop(ride.rd) + paletteStop(1) * 0.1 * (1.0 + kick());
    return applyFog(colour, t / pipeScale() * 0.8, haze);
}

vec4 glassPipeworksFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, surgingTravel(0.4), PIPE_PERIOD * pipeScale());
    // Tilted through the lattice and rolling slowly, in the open middle of a cell.
    float roll = 0.35 * sin(wrapPhase(phase() * 0.1, TAU));
    ride.rd = boreAim(rot2(roll) * p, vec3(0.22, 0.15, 1.0), 0.85);
    return finish(pipeWorld(ride), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Möbius Ride (309)
//
// Riding along a Möbius strip hung in space: a broad band with a lit racing lane that twists as
// it goes round, so the world rolls over the rider and the far side of the loop wheels across
// the starry sky overhead. Chevrons stream along the lane and lights line its edges. The kick
// flares the edge lights, chevrons race with the beat clock, the treble sets the stars
// twinkling. Size scales the band's width.

const float MOBIUS_RADIUS = 3.0;
const float MOBIUS_PERIOD = 4.0 * PI * MOBIUS_RADIUS;  // twice round brings the rider back
const float MOBIUS_CHEVRONS = 48.0;                    // chevrons once round

float mobiusHalfWidth() { return 0.7 * sizeScale(); }

// The band in its own frame at angle a round the loop: across (u) and through (v).
vec2 mobiusLocal(vec3 p, out float a) {
    a = atan(p.z, p.x);
    vec2 rv = vec2(length(p.xz) - MOBIUS_RADIUS, p.y);
    return rot2(-0.5 * a) * rv;
}

float mobiusMap(vec3 p) {
    // Far from the band, the torus that the band sweeps bounds it: a cheaper, longer step.
    float bound = length(vec2(length(p.xz) - MOBIUS_RADIUS, p.y)) - mobiusHalfWidth() - 0.05;
    if (bound > 0.1) {
        return bound;
    }
    // The half-turn of the twist from the point's bearing by half-angle formulas (no atan).
    float r = max(length(p.xz), 1e-5);
    float c = p.x / r;
    float ch = sqrt(max(0.5 + 0.5 * c, 0.0));
    float sh = (p.z >= 0.0 ? 1.0 : -1.0) * sqrt(max(0.5 - 0.5 * c, 0.0));
    vec2 rv = vec2(r - MOBIUS_RADIUS, p.y);
    vec2 uv = vec2(ch * rv.x + sh * rv.y, -sh * rv.x + ch * rv.y);
    vec2 d = abs(uv) - vec2(mobiusHalfWidth(), 0.03);
    // The half twist per turn tilts the band gently: a small safety factor keeps steps short of it.
    return 0.9 * (length(max(d, 0.0)) + min(max(d.x, d.y), 0.0));
}

vec3 mobiusSky(vec3 rd) {
    vec3 colour = mix(paletteStop(0) * 0.1, paletteStop(1) * 0.3, 0.5 + 0.5 * rd.y);
    // The band of glow along the horizon flares in colour on the kick.
    colour += palette(0.8 + 0.3 * rd.x) * (0.25 + 0.35 * kick()) * exp(-abs(rd.y - 0.2 * rd.x) * 4.0);
    colour += paletteStop(4) * 0.1 * kick();
    vec2 grid = rd.xz / (1.3 + rd.y) * 120.0;
    colour += vec3(0.9) * starField(grid, 0.88, wrapPhase(phase() * (2.0 + 6.0 * audioTreble()), TAU));
    return colour;
}

vec4 mobiusRideFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float distance = mod(surgingTravel(0.4), MOBIUS_PERIOD);
    float theta = distance / MOBIUS_RADIUS;
    // The band's frame at the rider: the centre line, its tangent and the twisted normal.
    vec3 radial = vec3(cos(theta), 0.0, sin(theta));
    vec3 tangent = vec3(-sin(theta), 0.0, cos(theta));
    vec2 twist = rot2(0.5 * theta) * vec2(0.0, 1.0);
    vec3 normal = radial * twist.x + vec3(0.0, twist.y, 0.0);
    // The rider sits higher over a wider band, so the band keeps its place in the picture.
    vec3 ro = radial * MOBIUS_RADIUS + normal * 0.3 * (0.5 + 0.5 * sizeScale());
    // Look along the band and a little down at the lane, rolled with the twist.
    // Looking along the band and in towards the loop's middle, where its far side arcs across
    // the sky.
    vec3 f = normalize(tangent - 0.5 * radial - 0.2 * normal);
    vec3 r = normalize(cross(normal, f));
    vec3 u = cross(f, r);
    vec3 rd = normalize(f * 0.8 + r * p.x + u * p.y);
    float t = 0.02;
    bool hit = false;
    for (int i = 0; i < 48; ++i) {
        float d = mobiusMap(ro + rd * t);
        if (d < 0.002 * t) {
            hit = true;
            break;
        }
        t += d;
        if (t > 14.0) {
            break;
        }
    }
    vec3 sky = mobiusSky(rd);
    vec3 colour = sky;
    // The lane's place on the band, for every pixel (its rates take derivatives).
    vec3 at = ro + rd * t;
    float a;
    vec2 uv = mobiusLocal(at, a);
    float across = abs(uv.x) / mobiusHalfWidth();
    // Chevrons along the lane, symmetric across it so the twist's seam never shows.
    float s = a / TAU * MOBIUS_CHEVRONS;
    float rate = wrappedRate(a / TAU) * MOBIUS_CHEVRONS + fwidth(across);
    if (hit) {
        vec3 n;
        BORE_NORMAL(mobiusMap, at, n);
        n = dot(n, rd) > 0.0 ? -n : n;
        float chev = fract(s + across * 0.8 - beatClock() * 0.8 - wrapPhase(phase() * 0.5, 1.0));
        float chevron = mix(smoothstep(0.5, 0.45, abs(chev - 0.5) * 2.0 - 0.2) , 0.4, smoothstep(0.2, 0.6, rate)) * step(across, 0.6);
        vec3 deck = mix(paletteStop(0) * 0.4, paletteStop(3) * 0.6, 0.5 + 0.5 * across);
        vec3 lane = palette(s / MOBIUS_CHEVRONS * 2.0 + wrapPhase(phase() * 0.05, 2.0));
        vec3 sun = normalize(vec3(0.4, 0.8, 0.3));
        vec3 albedo = mix(deck, lane, chevron * 0.8);
        // The deck is laid in plates: seams across it and along it, faded where they crowd.
        float seamRate = rate * 4.0 + 1e-4;
        float seams = max(smoothstep(0.06 + seamRate, 0.0, abs(fract(s * 0.5) - 0.5) * 2.0 - 0.9),
                          smoothstep(0.08 + fwidth(across) * 6.0, 0.0, abs(fract(across * 3.0) - 0.5) * 2.0 - 0.88));
        albedo *= 1.0 - 0.5 * seams * (1.0 - smoothstep(0.1, 0.4, seamRate));
        albedo *= 0.85 + 0.3 * hash12(vec2(mod(floor(s * 0.5), MOBIUS_CHEVRONS), floor(across * 3.0)));
        // Both faces of the band are lit: the sun on one, its light thrown back from the other.
        float daylight = (0.35 + 0.65 * abs(dot(n, sun))) * (0.85 + 0.5 * audioSwell());
        colour = albedo * daylight + boreShade(albedo, n, rd, -rd, vec3(0.4), 30.0, 0.4) + albedo * 0.1;
        // Lights along both edges, flaring on the kick.
        float edge = smoothstep(0.9, 1.0, across);
        colour += mix(paletteStop(2), paletteStop(4), 0.5 + 0.5 * sin(s * (TAU / 8.0))) * edge * (0.6 + 1.6 * kick() + 0.6 * audioSwell());
        colour = applyFog(colour, t, sky * 0.6);
    }
    return finish(colour, fragCoord);
}
