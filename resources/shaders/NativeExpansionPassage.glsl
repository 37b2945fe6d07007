// NativeExpansionPassage: native scenes of this family. Each scene is a function
// `vec4 <stem>Fragment(vec2 fragCoord)` built on the helper kit of the prelude.

// ---------------------------------------------------------------------------------------------
// Passages from Saffron Spindle to Photon Petals, with their coaster rides.
// ---------------------------------------------------------------------------------------------

// A ride from a camera of the scene's own choosing (beside a passage, above a plain, …) through
// a passage world: the world sees it as any other ride, its pattern distance wrapped after the
// period. The camera sits at z = 0 like every ride's.
Ride passageViewRide(vec3 ro, vec3 rd, float distance, float period) {
    Ride ride = straightRide(vec2(0.0), distance, period);
    ride.ro = vec3(ro.xy, 0.0);
    ride.rd = rd;
    return ride;
}

// atan(v.y, v.x) to within about 2e-4 radians: a short polynomial, far cheaper than the
// built-in on a software rasteriser, for a search's every step.
float passageAtan(vec2 v) {
    vec2 a = abs(v);
    float t = min(a.x, a.y) / max(max(a.x, a.y), 1e-9);
    float s = t * t;
    float angle = t + t * s * (-0.3302995 + s * (0.1801410 + s * (-0.0851330 + s * 0.0208351)));
    angle = a.y > a.x ? 0.5 * PI - angle : angle;
    angle = v.x < 0.0 ? PI - angle : angle;
    return v.y < 0.0 ? -angle : angle;
}

// A stripe pattern of x (one stripe per unit) faded to its mean where its period on screen
// drops below about two pixels; rate is fwidth of x.
float passageStripeFade(float rate) { return 1.0 - smoothstep(0.25, 0.55, rate); }

// The screen rate (as fwidth) of a pattern distance z wrapped to 0…period, measured on a copy
// that wraps elsewhere: where z wraps, fwidth alone would read a steep edge and a pattern faded
// by it would show a dashed line across the picture.
float passageWrappedRate(float z, float period) { return wrappedRate(z / period) * period; }

// ---------------------------------------------------------------------------------------------
// Saffron Spindle (245) and Saffron Spindle Coaster (411)
//
// Flying down the hollow core of a chain of spindles: each chamber swells and tapers to a point
// like a spindle cross-wound full of saffron yarn, its threads of both hands crossing in
// diamonds that spin about the axis, and a ring of light burns at every pinch between two spindles. The spindles
// spin faster with the beat clock, the kick flares the rings and warms the yarn, the swell
// brightens it and the treble lights stray fibres. Size scales the chambers.

const float SAFFRON_SPINDLE_COUNT = 16.0;   // the chain's pattern repeats after this many spindles
const float SAFFRON_SPINDLE_WIDE = 1.35;    // radius at a spindle's belly
const float SAFFRON_SPINDLE_NARROW = 0.55;  // radius at a pinch
const float SAFFRON_SPINDLE_THREADS = 56.0; // threads round the spindle

float saffronSpindleLength() { return 2.6 * sizeScale(); }
float saffronSpindlePeriod() { return SAFFRON_SPINDLE_COUNT * saffronSpindleLength(); }
float saffronSpindleDistance() { return surgingTravel(0.35); }

float saffronSpindleRadius(float z) {
    return mix(SAFFRON_SPINDLE_NARROW, SAFFRON_SPINDLE_WIDE, sin(PI * fract(z / saffronSpindleLength())));
}

float saffronSpindleWall(vec3 q) { return saffronSpindleRadius(q.z) - length(q.xy); }

vec3 saffronSpindleWorld(Ride ride) {
    float len = saffronSpindleLength();
    float slope = (SAFFRON_SPINDLE_WIDE - SAFFRON_SPINDLE_NARROW) * PI / len;
    float t;
    bool hit;
    RIDE_TRACE(saffronSpindleWall, ride, SAFFRON_SPINDLE_NARROW, slope, 48, 40.0, t, hit);
    RIDE_SETTLE(saffronSpindleWall, ride, t);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float f = fract(q.z / len);
    float spindle = mod(floor(q.z / len), SAFFRON_SPINDLE_COUNT);
    float r = max(length(q.xy), 1e-4);
    // The wall's normal, pointing into the passage: the radius grows along the belly's rise.
    vec3 n = normalize(vec3(-q.xy / r, (SAFFRON_SPINDLE_WIDE - SAFFRON_SPINDLE_NARROW) * PI / len * cos(PI * f)));

    // The yarn: cross-wound as on a bobbin, threads of both hands laid over each other so they
    // close into diamonds, the thread on top alternating from diamond to diamond; the whole
    // winding spins about the axis (each spindle the other way round).
    float a = passageAngle(q.xy);
    float turn = mod(spindle, 2.0) * 2.0 - 1.0;
    float spin = wrapPhase(phase() * 0.07 + beatClock() * 0.1, 1.0) * turn;
    float lay = f * SAFFRON_SPINDLE_THREADS * 0.25;
    float u1 = (a + spin) * SAFFRON_SPINDLE_THREADS * 0.5 + lay;
    float u2 = (a + spin) * SAFFRON_SPINDLE_THREADS * 0.5 - lay;
    float over = mod(floor(u1) + floor(u2), 2.0);
    float u = mix(u1, u2, over);
    float rate = SAFFRON_SPINDLE_THREADS * 0.5 * (wrappedRate(a) + 0.5 * fwidth(f));
    float s = fract(u);
    float profile = sqrt(max(1.0 - (2.0 * s - 1.0) * (2.0 * s - 1.0), 0.0));
    // Where a thread tucks under the crossing one it drops into shadow.
    float tuck = fract(mix(u2, u1, over));
    profile *= 0.55 + 0.45 * smoothstep(0.0, 0.2, min(tuck, 1.0 - tuck));
    profile = mix(0.7, profile, passageStripeFade(rate));
    float thread = mod(floor(u), SAFFRON_SPINDLE_THREADS);

    vec3 yarn = mix(paletteStop(1), paletteStop(2), 0.5 + 0.5 * sin(thread * 2.3 + spindle));
    yarn = mix(yarn, paletteStop(3), 0.35 * audioSwell() + 0.25 * kick());
    float facing = max(dot(n, -ride.rd), 0.0);
    // The rings at the pinches light the yarn near them; the kick flares them.
    float pinch = min(f, 1.0 - f) * len;
    float flare = 0.6 + 1.2 * kick();
    float ringLight = exp(-pinch * 1.8) * (0.6 + 0.7 * kick());
    float sheen = pow(facing, 12.0) * profile;
    // The belly lies in the shade of the winding; the light gathers towards the pinches.
    float belly = sin(PI * f);
    // The gaps between the threads fall deep into shade and their crowns catch a bright sheen,
    // so the winding keeps its relief even where the palette's stops lie close together.
    vec3 colour = yarn * (0.18 + 0.45 * facing * (1.0 - 0.3 * belly) + 0.3 * ringLight) * (0.12 + 0.88 * profile);
    colour += mix(paletteStop(4), vec3(0.8), 0.25) * sheen * 0.4;
    // Stray fibres glint with the treble.
    // Each glint is a short bright stretch along a thread's crown.
    float fibre = step(0.985 - 0.05 * audioTreble(), hash12(vec2(thread, floor(f * 48.0) + spindle * 64.0)));
    float stretch = 1.0 - abs(2.0 * fract(f * 48.0) - 1.0);
    colour += mix(paletteStop(4), paletteStop(2), 0.5) * fibre * pow(profile, 6.0) * stretch * stretch * (0.3 + 1.2 * audioTreble());
    // The ring itself: a band of light round the pinch.
    vec3 ringColour = palette(spindle / 8.0 + wrapPhase(phase() * 0.04, 2.0));
    colour += ringColour * (smoothstep(0.05, 0.0, pinch) * flare * 0.7 + ringLight * 0.2);

    // The haze down the chain carries the rings' light, so a far chamber is not a dark disc.
    vec3 fogColour = mix(paletteStop(0), paletteStop(1), 0.4) * 0.16 + ringColour * 0.08 * (0.6 + kick());
    // The chambers are small rooms: the haze thickens over their length, not over a street.
    colour = applyFog(colour, t * 0.6, fogColour);
    // Where the chain runs out of sight the far rings merge into a glow.
    colour += ringColour * (hit ? 0.0 : 0.5) * (0.6 + kick());
    return colour;
}

vec4 saffronSpindleFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), saffronSpindleDistance(), saffronSpindlePeriod());
    return finish(saffronSpindleWorld(ride), fragCoord);
}

vec4 saffronSpindleCoasterFragment(vec2 fragCoord) {
    // The track runs round the core, inside the narrowest pinch.
    Ride ride = coasterRide(sceneCoord(fragCoord), saffronSpindleDistance(), saffronSpindlePeriod(), 0.42, coasterOf(TRACK_LATTICE, 0.3, 0.09, 0.15, 0.05));
    return finish(coasterTrack(ride, saffronSpindleWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Opaline Iris (246) and Opaline Iris Coaster (412)
//
// Flying through a row of iris diaphragms: plates of milky opal, each closed down to a
// many-bladed opening, one behind another, so the openings nest into the distance. The blades
// breathe open and shut in a wave running down the row, each plate turns the other way from its
// neighbours, and the opal's fire flickers in patches that change colour with the angle of view.
// The kick throws every iris wide open, the swell deepens the fire, the treble lights the blade
// seams. Size scales the gaps between the plates.

const float OPALINE_IRIS_COUNT = 24.0;  // plates before the pattern repeats
const float OPALINE_IRIS_BLADES = 7.0;
const int OPALINE_IRIS_SEEN = 14;       // plates a ray looks through at most

float opalineIrisGap() { return 1.4 * sizeScale(); }
float opalineIrisPeriod() { return OPALINE_IRIS_COUNT * opalineIrisGap(); }
float opalineIrisDistance() { return surgingTravel(0.3); }

// The opening of plate k (its inscribed radius), which breathes in a wave along the row.
float opalineIrisOpening(float k) {
    float wave = 0.5 + 0.5 * sin(TAU * k / 8.0 - wrapPhase(phase() * 0.7, TAU));
    return 0.72 + 0.3 * wave + 0.35 * kick();
}

// How far a point of a plate (in the plate's own turn) lies out towards the blades, measured
// so that the opening is where it equals opalineIrisOpening: each blade's edge is an arc that
// sweeps outwards across its share of the turn and ends in a notch where the next blade lies
// over it, the pinwheel of a camera's diaphragm.
float opalineIrisReach(vec2 local) {
    float u = fract(atan(local.y, local.x) / TAU * OPALINE_IRIS_BLADES);
    return length(local) / (1.0 + 0.38 * u * u);
}

// The plate's own turn: neighbours turn opposite ways.
float opalineIrisTurn(float k) {
    float direction = mod(k, 2.0) * 2.0 - 1.0;
    return k * 0.45 + direction * wrapPhase(phase() * 0.12 + beatClock() * 0.08, TAU);
}

// `lamp` 1 hangs a lamp on the car: the plates nearest the rider catch its light, so the blades,
// their seams and the opal's fire read even where the light from down the row does not reach.
vec3 opalineIrisWorld(Ride ride, float lamp) {
    float gap = opalineIrisGap();
    float first = floor(ride.along / gap) + 1.0;
    float t = 60.0;
    float k = -1.0;
    vec2 local = vec2(0.0);
    float passed = 0.0;
    for (int i = 0; i < OPALINE_IRIS_SEEN; ++i) {
        float index = first + float(i);
        float ti = ((index * gap - ride.along) - ride.ro.z) / max(ride.rd.z, 1e-4);
        vec2 xy = ride.ro.xy + ride.rd.xy * ti;
        float plate = mod(index, OPALINE_IRIS_COUNT);
        if (opalineIrisReach(rot2(opalineIrisTurn(plate)) * xy) > opalineIrisOpening(plate)) {
            t = ti;
            k = plate;
            local = rot2(opalineIrisTurn(plate)) * xy;
            break;
        }
        passed += 1.0;
    }
    bool hit = k >= 0.0;
    float r = max(length(local), 1e-4);
    float opening = opalineIrisOpening(max(k, 0.0));
    float edge = opalineIrisReach(local) - opening;
    // Blade seams: curved lines from the notches outwards, each blade a plate of its own that
    // lies over the next: it is shaded darker towards the seam it tucks under.
    float seam = atan(local.y, local.x) / TAU * OPALINE_IRIS_BLADES - 0.7 * log(r / opening);
    float seamRate = wrappedRate(seam / OPALINE_IRIS_BLADES) * OPALINE_IRIS_BLADES;
    float seamLine = smoothstep(0.06 + seamRate, 0.0, abs(fract(seam) - 0.5) - 0.44) * passageStripeFade(seamRate);
    float bladeShade = mix(0.75, 0.55 + 0.6 * fract(seam), passageStripeFade(seamRate));
    // The opal: a milky body with patches of fire whose colour turns with the angle of view.
    vec3 cell = cellular2(local * 3.2 + k * 7.1, vec2(97.0));
    float view = 1.0 - abs(ride.rd.z);
    vec3 fire = palette(cell.z * 2.0 + 3.0 * view + 0.3 * r + wrapPhase(phase() * 0.03, 2.0));
    float patch = smoothstep(0.05, 0.25, cell.y) * (0.45 + 0.4 * audioSwell());
    vec3 body = mix(vec3(0.62, 0.64, 0.7), paletteStop(0), 0.35);
    // The light comes down the row through the openings: the rims shine, the outer plate dims.
    float rim = exp(-edge * 5.0);
    float lit = 0.22 + 0.9 * rim * (0.8 + 1.5 * kick()) + 0.25 * exp(-r * 0.6);
    lit += lamp * (1.1 + 0.6 * kick()) * exp(-0.12 * t);
    vec3 colour = (body * 0.45 + fire * patch) * lit * bladeShade;
    colour += mix(paletteStop(4), paletteStop(2), 0.4) * smoothstep(0.05, 0.0, edge) * (0.6 + 1.4 * kick());
    colour = mix(colour, colour * 0.35 + paletteStop(3) * (0.2 + 1.2 * audioTreble()) * 0.5, seamLine);
    vec3 fogColour = palette(1.2 + wrapPhase(phase() * 0.02, 2.0)) * 0.12;
    vec3 beyond = palette(0.6 + wrapPhase(phase() * 0.05, 2.0)) * (0.7 + 1.1 * kick());
    colour = hit ? applyFog(colour, t, fogColour) : beyond;
    return colour;
}

vec4 opalineIrisFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), opalineIrisDistance(), opalineIrisPeriod());
    return finish(opalineIrisWorld(ride, 0.0), fragCoord);
}

vec4 opalineIrisCoasterFragment(vec2 fragCoord) {
    // The track runs round inside the narrowest opening; the rider leans only a little towards
    // the nested openings down the row: enough that a swing never fills the picture with the
    // blades of one plate, little enough that the row's far end swings well off the middle.
    Coaster rail = coasterWatching(coasterOf(TRACK_RAILS, 0.8, 0.07, 0.16, 0.0), vec3(0.0, 0.0, 6.0), 0.2);
    Ride ride = coasterRide(sceneCoord(fragCoord), opalineIrisDistance(), opalineIrisPeriod(), 0.55, rail);
    return finish(coasterTrack(ride, opalineIrisWorld(ride, 1.0)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Fuchsia Furnace (249) and Fuchsia Furnace Coaster (415)
//
// Flying down the flue of a furnace: brick walls whose mortar glows with heat, a floor that is
// a bed of live coals, flames licking up the walls and a soot-black vault above. The flames
// climb higher on the kick and the coals flare, the heat rises with the swell, sparks fly with
// the treble. Size scales the bricks.

const vec2 FUCHSIA_FURNACE_HALF = vec2(1.5, 1.05);  // half width, half height of the flue
const float FUCHSIA_FURNACE_COURSES = 64.0;         // the brickwork repeats after this many bricks

float fuchsiaFurnaceBrick() { return 0.42 * sizeScale(); }
float fuchsiaFurnacePeriod() { return FUCHSIA_FURNACE_COURSES * fuchsiaFurnaceBrick(); }
float fuchsiaFurnaceDistance() { return surgingTravel(0.3); }

// Flames on a side wall at distance z along the flue, height 0 (floor) … 1 (vault).
float fuchsiaFurnaceFlame(float z, float height) {
    // Tongues: the noise changes faster along the flue than up the wall, and rises with time.
    float cells = FUCHSIA_FURNACE_COURSES * 1.5;
    vec2 at = vec2(z / fuchsiaFurnacePeriod() * cells, height * 1.6 - wrapPhase(phase() * 1.4, 16.0));
    float n = fbm2Loop(at, vec2(cells, 16.0));
    float reach = 0.4 + 0.2 * audioSwell() + 0.35 * kick();
    return smoothstep(0.0, 0.25, n * 1.3 - height / reach);
}

// The surface seen at flue distance z, across coordinate `across` (-1…1 of the wall), on wall
// 0…3 (left, right, floor, vault).
vec3 fuchsiaFurnaceSurface(float z, float across, float wall, float depth) {
    // The fire's colours by role: a hot core, a body of flame, and the furnace's own glow in
    // the mortar and at the flames' tips.
    vec3 hot = paletteStop(2);
    vec3 ember = paletteStop(1);
    vec3 glow = paletteStop(3);
    float height = wall < 1.5 ? 0.5 + 0.5 * across : 1.0;
    // Running-bond brickwork: courses along the flue, every other one offset by half a brick.
    float brick = fuchsiaFurnaceBrick();
    vec2 grid = vec2(z / brick, (wall < 1.5 ? across * FUCHSIA_FURNACE_HALF.y : across * FUCHSIA_FURNACE_HALF.x) / (0.45 * brick));
    grid.x += 0.5 * mod(floor(grid.y), 2.0);
    vec2 inBrick = abs(fract(grid) - 0.5);
    float rate = max(fwidth(grid.x), fwidth(grid.y));
    float mortar = max(smoothstep(0.44 - rate, 0.5, inBrick.x), smoothstep(0.4 - rate, 0.5, inBrick.y));
    mortar = mix(mortar, 0.2, smoothstep(0.3, 0.8, rate));
    float shade = hash12(mod(floor(grid), vec2(FUCHSIA_FURNACE_COURSES, 97.0)));
    float heat = pow(1.0 - height, 1.5) * (0.7 + 0.5 * audioSwell());
    vec3 stone = mix(vec3(0.16, 0.07, 0.09), paletteStop(0) * 0.5, 0.3 + 0.3 * shade);
    vec3 colour = stone * (0.5 + heat) + glow * mortar * heat * 1.3;
    float flame = fuchsiaFurnaceFlame(z + wall * 7.0, height) * step(wall, 1.5);
    vec3 fire = mix(glow, mix(ember, hot, flame * flame), smoothstep(0.2, 0.9, flame));
    // The kick deepens the flames towards the ember's colour rather than brightening them to white.
    fire = mix(fire, ember * 1.2, 0.35 * kick());
    colour = mix(colour, fire * (0.72 + 0.2 * kick()), flame * 0.85);
    // Soot on the vault, its bricks lit from below by the fire's flickering glow, so a view
    // rolled towards the vault still shows brickwork in the fire's colour rather than black.
    float flicker = 0.6 + 0.4 * sin(z * 1.7 + wrapPhase(phase() * 2.3, TAU)) * sin(z * 0.6 - wrapPhase(phase() * 1.1, TAU));
    vec3 vault = stone * 0.3 + mix(ember, glow, 0.5) * (0.16 * flicker) * (1.0 + 0.8 * kick()) * (1.0 - 0.6 * mortar);
    colour = wall > 2.5 ? vault : colour;
    // Sparks drift up from the coals with the treble.
    vec2 sparkAt = vec2(z * 9.0, across * 30.0 + wrapPhase(phase() * 4.0, 512.0));
    float spark = step(0.994 - 0.01 * audioTreble(), hash12(floor(sparkAt))) * step(wall, 1.5);
    spark *= smoothstep(0.35, 0.15, length(fract(sparkAt) - 0.5));
    colour += mix(paletteStop(4), hot, 0.5) * spark * (0.4 + audioTreble());
    // The coal bed: lumps with glowing cracks between them, flaring on the kick.
    vec2 at = vec2(z / fuchsiaFurnaceBrick() * 1.5, across * 4.0);
    vec3 lump = cellular2(at, vec2(FUCHSIA_FURNACE_COURSES * 1.5, 97.0));
    float smoulder = 0.5 + 0.5 * sin(lump.z * TAU + wrapPhase(phase() * 1.3, TAU));
    float crack = smoothstep(0.18, 0.0, lump.y);
    vec3 coal = mix(vec3(0.05, 0.03, 0.04), glow * 0.5, smoulder * 0.5) * (1.0 - lump.x * 0.6);
    coal += mix(ember, glow, 0.5) * crack * (0.85 + 0.8 * kick()) + ember * smoulder * 0.25 * (1.0 + audioSwell());
    return wall > 1.5 && wall < 2.5 ? coal : colour;
}

vec3 fuchsiaFurnaceFog() { return mix(paletteStop(1), paletteStop(0), 0.5) * 0.14; }

// The wall a ray from ro (across the flue) meets, and the distance to it.
vec3 fuchsiaFurnaceWorld(Ride ride) {
    vec2 heading = vec2(ride.rd.x < 0.0 ? -1.0 : 1.0, ride.rd.y < 0.0 ? -1.0 : 1.0);
    vec2 exits = (FUCHSIA_FURNACE_HALF - heading * ride.ro.xy) / max(abs(ride.rd.xy), 1e-4);
    bool side = exits.x < exits.y;
    float t = min(min(exits.x, exits.y), 60.0);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float across = side ? q.y / FUCHSIA_FURNACE_HALF.y : q.x / FUCHSIA_FURNACE_HALF.x;
    float wall = side ? (ride.rd.x < 0.0 ? 0.0 : 1.0) : (ride.rd.y < 0.0 ? 2.0 : 3.0);
    vec3 colour = fuchsiaFurnaceSurface(q.z, across, wall, t);
    // The coals light the flue from below.
    colour *= 0.75 + 0.45 * (1.0 - (q.y / FUCHSIA_FURNACE_HALF.y * 0.5 + 0.5)) * (1.0 + 0.6 * kick());
    colour = applyFog(colour, t, fuchsiaFurnaceFog());
    // The furnace's heart glows at the far end.
    colour += mix(paletteStop(2), paletteStop(1), 0.5) * smoothstep(20.0, 60.0, t) * (0.5 + 0.8 * kick());
    return colour;
}

vec4 fuchsiaFurnaceFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, fuchsiaFurnaceDistance(), fuchsiaFurnacePeriod());
    // The camera rides above the coals, weaving from one wall of the flue towards the other
    // and looking across at the flames on the far one, dipping towards the coals and rising
    // under the vault; the beat clock hurries the weave.
    float weave = wrapPhase(phase() * 0.12 + beatClock() * 0.05, TAU);
    float side = sin(weave);
    ride.ro.xy = vec2(0.75 * side, 0.1 + 0.3 * sin(2.0 * weave + 0.7));
    ride.rd = normalize(vec3(p + vec2(-0.55 * side, 0.2 * sin(2.0 * weave + 2.3)), 0.95));
    return finish(fuchsiaFurnaceWorld(ride), fragCoord);
}

vec4 fuchsiaFurnaceCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), fuchsiaFurnaceDistance(), fuchsiaFurnacePeriod(), vec2(0.0, 0.1), 0.8, coasterOf(TRACK_RAILS, 0.6, 0.1, 0.14, 0.1));
    return finish(coasterTrack(ride, fuchsiaFurnaceWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Amber Aperture (250)
//
// A passage of light across an amber desert: far ahead on the horizon a great ring of amber
// stands open like the aperture of an eye, its blades drawn back round a blazing pupil, and the
// light pouring through it lays a bright road over the dunes towards the camera, which travels
// down it. The pupil dilates on the kick and the road flares, the rays through the aperture
// turn with the beat clock, dust glitters in the light with the treble. Size scales the ring
// and the dunes.

const float AMBER_APERTURE_PERIOD = 64.0;  // the dunes repeat after this distance
const float AMBER_APERTURE_EYE = 0.11;     // height of the ring's centre in the view
const float AMBER_APERTURE_BLADES = 9.0;

float amberApertureRing() { return 0.16 + 0.07 * sizeScale(); }
// Dune cells over the repeating distance: a whole number, so the ground wraps without a seam.
float amberApertureCells() { return max(floor(AMBER_APERTURE_PERIOD / (2.2 * sizeScale())), 4.0); }
float amberApertureDistance() { return surgingTravel(0.4); }

float amberApertureScale() { return AMBER_APERTURE_PERIOD / amberApertureCells(); }

// How far the blades stand open (0…1): over a slow cycle that the beat clock hurries they close
// down to a pinhole and draw back wide, and the light they let through dims and swells with them,
// so the eye on the horizon is never the same for long.
float amberApertureOpening() { return 0.5 + 0.5 * sin(wrapPhase(phase() * 0.09 + beatClock() * 0.06, TAU)); }

// The dunes' height at a ground point (x across, z along, wrapped); `ripples` (0…1) fades the
// wind ripples on them out where they crowd below a pixel or two.
float amberApertureHeight(vec2 g, float ripples) {
    float cells = amberApertureCells();
    float scale = amberApertureScale();
    vec2 at = g / scale;
    float dunes = fbm2Loop(at, vec2(cells));
    float ripple = sin(TAU * (at.y * 3.0 + 2.5 * dunes));
    return dunes * 0.5 * scale + ripple * 0.015 * scale * ripples;
}

// The aperture at a view direction d (on a plane at infinity): its colour and cover.
vec4 amberApertureEye(vec2 d) {
    vec2 v = d - vec2(0.0, AMBER_APERTURE_EYE);
    float r = length(v);
    float ring = amberApertureRing();
    float opening = amberApertureOpening();
    float pupil = ring * (0.16 + 0.5 * opening + 0.04 * sin(wrapPhase(phase() * 0.5, TAU)) + 0.12 * kick());
    float a = atan(v.y, v.x);
    // The blades: curved leaves overlapping between the pupil and the rim.
    float blade = a / TAU * AMBER_APERTURE_BLADES + 1.3 * (r - pupil) / ring + wrapPhase(beatClock() * 0.15, 1.0);
    float bladeEdge = smoothstep(0.0, 0.08 + fwidth(blade), fract(blade)) * (0.55 + 0.45 * fract(blade));
    float rimIn = ring * 0.78;
    vec3 amber = mix(paletteStop(2), paletteStop(1), 0.4);
    vec3 colour = vec3(0.0);
    float cover = 0.0;
    if (r < pupil) {
        // The pupil blazes in colour: its brightest channel is held below white, the kick
        // deepens its hue towards the palette's warmest stop and a small core burns hotter.
        vec3 blaze = mix(mix(paletteStop(4), paletteStop(3), r / pupil), paletteStop(2), 0.45 * kick());
        blaze *= 0.75 / max(max(blaze.r, blaze.g), max(blaze.b, 1e-3));
        colour = mix(blaze, incandescent(blaze, 0.4), smoothstep(0.35 * pupil, 0.0, r));
        cover = 1.0;
    } else if (r < rimIn) {
        colour = amber * 0.6 * bladeEdge * (0.6 + 0.8 * smoothstep(rimIn, pupil, r));
        cover = 1.0;
    } else if (r < ring) {
        // The rim: a rounded band of amber stone lit from within.
        float x = (r - rimIn) / (ring - rimIn) * 2.0 - 1.0;
        float bulge = sqrt(max(1.0 - x * x, 0.0));
        colour = amber * (0.35 + 0.75 * bulge) + paletteStop(4) * pow(bulge, 12.0) * 0.4;
        cover = 1.0;
    }
    float edge = fwidth(r);
    cover *= smoothstep(ring + edge, ring - edge, r);
    return vec4(colour, cover);
}

vec4 amberApertureFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    // The walk wanders off the road of light and back, turning as it goes so that the aperture
    // swings across the view, and climbs the dunes' crests, each on its own slow cycle that the
    // beat clock hurries.
    float wander = wrapPhase(phase() * 0.12 + beatClock() * 0.05, TAU);
    float yaw = 0.42 * sin(wander);
    float eyeHeight = 0.55 + 0.5 * square(sin(1.5 * wander + 0.7));
    float aside = 2.2 * sin(wander + 1.2);
    vec3 rd = normalize(vec3(p.x, p.y - 0.06 - 0.06 * (eyeHeight - 0.55), 1.0));
    rd.xz = rot2(-yaw) * rd.xz;
    float distance = mod(amberApertureDistance(), AMBER_APERTURE_PERIOD);
    // The ground, found for every pixel so its slope can be taken; the sky uses the mirror ray.
    float t = eyeHeight / max(abs(rd.y), 1e-3);
    vec2 g = vec2(rd.x * t + aside, rd.z * t + distance);
    float scale = amberApertureScale();
    // The shading takes the slope from neighbouring pixels, which shows a checker of pixel
    // pairs before a pattern crowds below two pixels: the ripples fade out from about fifteen
    // pixels a ripple, and far off the slope of the dunes' finest folds fades to the level.
    float h = amberApertureHeight(g, 1.0 - FOOTPRINT_BLUR(t, rd.y, scale / 7.5));
    vec2 slope = slopeOf(h, g) * (1.0 - FOOTPRINT_BLUR(t, rd.y, scale * 0.1));
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    vec2 d = rd.xy / max(rd.z, 1e-3);
    vec4 eye = amberApertureEye(d);

    vec3 light = normalize(vec3(0.0, AMBER_APERTURE_EYE, 1.0));
    vec3 amber = mix(paletteStop(2), paletteStop(1), 0.35);
    vec3 sand = mix(paletteStop(0), amber, 0.55);
    // Backlit dunes: the slopes facing the aperture catch its light, the rest lie in warm shade.
    float lit = max(dot(n, light), 0.0);
    float z = rd.z * t;
    // The road of light: a band of constant width that narrows into the distance.
    float road = exp(-g.x * g.x / (1.2 + 0.02 * z)) * (0.6 + 0.7 * kick()) * (0.45 + 0.75 * amberApertureOpening());
    vec3 ground = sand * (0.18 + 0.7 * lit) + amber * road * (0.35 + 0.45 * lit);
    float glitter = step(0.97 - 0.04 * audioTreble(), hash12(mod(floor(g * 24.0), AMBER_APERTURE_PERIOD * 24.0))) * road * passageStripeFade(fwidth(g.y * 24.0));
    glitter *= smoothstep(0.3, 0.1, length(fract(g * 24.0) - 0.5));
    ground += mix(paletteStop(4), amber, 0.3) * glitter * (0.3 + 0.9 * audioTreble());
    ground = applyFog(ground, z * 0.3, mix(amber, paletteStop(3), 0.3) * 0.45);

    // The sky: a haze glowing round the aperture with rays fanning from it.
    vec2 fromEye = d - vec2(0.0, AMBER_APERTURE_EYE);
    float dist = length(fromEye);
    float rayAngle = atan(fromEye.y, fromEye.x);
    float shafts = pow(0.5 + 0.5 * sin(rayAngle * 14.0 + wrapPhase(beatClock() * 0.6 + phase() * 0.05, TAU)), 3.0);
    vec3 sky = mix(mix(paletteStop(3), amber, 0.5) * 0.55, paletteStop(0) * 0.12, smoothstep(0.0, 0.7, rd.y));
    sky += amber * (0.5 + 0.5 * shafts) * exp(-dist * 3.0) * (0.5 + 0.5 * kick()) * (0.5 + 0.7 * amberApertureOpening());
    sky = mix(sky, eye.rgb, eye.a);

    vec3 colour = rd.y < 0.0 ? ground : sky;
    // Where dunes and sky meet the air glows with the light behind.
    colour += amber * 0.25 * exp(-abs(rd.y) * 30.0);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Prism Portals (252)
//
// A row of triangular glass portals stands over a black mirror floor along a winding line, and
// the camera flies through them one after the other. Each frame is a prism: its bars split the
// light into a rainbow along their length, and every portal a ray has passed through shifts the
// colour of what it sees beyond, so the portals ahead nest in changing hues. The portals turn
// with the beat clock, the kick lights their bars, the treble sparkles the floor. Size scales
// the portals.

const float PRISM_PORTALS_COUNT = 24.0;  // portals before the row repeats
const int PRISM_PORTALS_SEEN = 8;
const int PRISM_PORTALS_MIRRORED = 4;  // the floor mirrors the nearer portals only

float prismPortalsGap() { return 2.4; }
float prismPortalsSize() { return 0.7 + 0.25 * sizeScale(); }
float prismPortalsPeriod() { return PRISM_PORTALS_COUNT * prismPortalsGap(); }
float prismPortalsDistance() { return surgingTravel(0.4); }

// The winding line the portals stand on: across position at pattern distance z.
float prismPortalsLine(float z) { return 1.3 * sin(TAU * z / (prismPortalsPeriod() / 3.0)); }

float prismPortalsTriangle(vec2 p, float r) {
    const float k = 1.7320508;
    p.x = abs(p.x) - r;
    p.y = p.y + r / k;
    if (p.x + k * p.y > 0.0) {
        p = vec2(p.x - k * p.y, -k * p.x - p.y) / 2.0;
    }
    p.x -= clamp(p.x, -2.0 * r, 0.0);
    return -length(p) * sign(p.y);
}

// The portals along a ray from ro (pattern distance along): xyz the colour of a frame it meets
// (or the tint it has gathered by passing through portals), w the distance to it (large if none).
vec4 prismPortalsTrace(vec3 ro, vec3 rd, float along, int seen, out float shift) {
    float gap = prismPortalsGap();
    float first = floor(along / gap) + 1.0;
    float size = prismPortalsSize();
    float width = 0.07 * size;
    float spin = wrapPhase(phase() * 0.1 + beatClock() * 0.2, TAU);
    shift = 0.0;
    // Find the frame the ray meets first; it is shaded once, after the search.
    float hitT = 1e4;
    float hitK = 0.0;
    float hitD = 0.0;
    vec2 hitLocal = vec2(0.0);
    for (int i = 0; i < seen; ++i) {
        float index = first + float(i);
        float z = index * gap;
        float t = (z - along) / max(rd.z, 1e-4);
        vec3 at = ro + rd * t;
        vec2 offset = at.xy - vec2(prismPortalsLine(mod(z, prismPortalsPeriod())), 1.1 * size);
        float k = mod(index, PRISM_PORTALS_COUNT);
        float turn = (mod(k, 2.0) * 2.0 - 1.0) * spin + k * 0.7;
        vec2 local = rot2(turn) * offset;
        float d = prismPortalsTriangle(local, size);
        if (abs(d) < width && at.y > 0.0) {
            hitT = t;
            hitK = k;
            hitD = d;
            hitLocal = local;
            break;
        }
        shift += d < 0.0 && at.y > 0.0 ? 0.22 : 0.0;
    }
    if (hitT > 1e3) {
        return vec4(0.0, 0.0, 0.0, 1e4);
    }
    // The bar: a triangular prism whose two faces catch the light differently, splitting it
    // into a rainbow along its length.
    float across = hitD / width;
    float face = 0.55 + 0.45 * sign(across) * (1.0 - abs(across));
    float around = atan(hitLocal.y, hitLocal.x) / TAU;
    vec3 glass = palette(around * 2.0 + shift + hitK * 0.13) * face;
    float glint = pow(1.0 - abs(across), 6.0);
    vec3 colour = glass * (0.6 + 1.6 * kick()) + mix(paletteStop(4), vec3(0.9), 0.3) * glint * 0.5;
    return vec4(colour, hitT);
}

vec3 prismPortalsSky(vec3 rd, float shift) {
    // A deep sky that the kick washes with the portals' colour.
    vec3 sky = mix(mix(paletteStop(0), paletteStop(4), 0.3) * 0.32, palette(0.5 + shift) * 0.45, exp(-max(rd.y, 0.0) * 4.0));
    sky += palette(0.3 + shift) * 0.12 * kick();
    float stars = starField(rd.xy / max(rd.z, 0.2) * 60.0, 0.95, wrapPhase(phase() * 2.0, TAU));
    return sky * (1.0 + shift * 0.6) + vec3(0.8) * stars * 0.45;
}

vec4 prismPortalsFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float along = mod(prismPortalsDistance(), prismPortalsPeriod());
    // The camera follows the winding line and looks towards where it leads.
    vec3 ro = vec3(prismPortalsLine(along), 0.9 * prismPortalsSize(), 0.0);
    vec3 target = vec3(prismPortalsLine(mod(along + 5.0, prismPortalsPeriod())), 1.0 * prismPortalsSize(), 5.0);
    vec3 rd = lookAtRay(p, ro, target, 1.0);
    float shift;
    vec4 portal = prismPortalsTrace(ro, rd, along, PRISM_PORTALS_SEEN, shift);
    vec3 colour = portal.w < 1e3 ? portal.rgb : prismPortalsSky(rd, shift);
    float depth = portal.w;
    // The mirror floor: what it reflects, darkened, with a faint grid and the treble's sparkle.
    float floorT = ro.y / max(-rd.y, 1e-4);
    vec2 g = ro.xz + rd.xz * floorT + vec2(0.0, along);
    float gridRate = max(fwidth(g.x), fwidth(g.y)) / (0.5 * prismPortalsGap());
    vec2 line = abs(fract(g / (0.5 * prismPortalsGap())) - 0.5);
    float grid = smoothstep(0.48 - gridRate, 0.5, max(line.x, line.y)) * passageStripeFade(gridRate);
    if (rd.y < 0.0 && floorT < portal.w) {
        vec3 mirrored = vec3(rd.x, -rd.y, rd.z);
        vec3 from = vec3(g.x, 0.0, floorT * rd.z);
        float mirrorShift;
        vec4 reflected = prismPortalsTrace(vec3(from.x, 0.0, 0.0), mirrored, mod(g.y, prismPortalsPeriod()), PRISM_PORTALS_MIRRORED, mirrorShift);
        vec3 seen = reflected.w < 1e3 ? reflected.rgb : prismPortalsSky(mirrored, mirrorShift);
        float sparkle = step(0.992 - 0.02 * audioTreble(), hash12(mod(floor(g * 16.0), prismPortalsPeriod() * 16.0))) * (0.2 + audioTreble());
        colour = seen * 0.45 + paletteStop(1) * grid * 0.25 * (1.0 + kick()) + paletteStop(4) * sparkle;
        depth = floorT;
    }
    // Only what stands in the way fades into the haze; the sky behind it is the haze's source.
    if (depth < 1e3) {
        colour = applyFog(colour, min(depth, 40.0), paletteStop(0) * 0.1);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Electric Helicoid (247) and Electric Helicoid Coaster (413)
//
// Beside a giant auger: a helicoid of polished steel winds round a glowing shaft and lies along
// the way ahead, turning like a screw, and the camera travels alongside it over a dark metal
// floor, seeing its blade sweep round from the side. Current crawls over the blade in forked
// filaments and its rim crackles; the kick charges the whole screw, the beat clock turns it
// faster, the treble thickens the filaments. Size scales the pitch of the screw.

const float ELECTRIC_HELICOID_TURNS = 16.0;  // turns of the blade before the pattern repeats
const float ELECTRIC_HELICOID_RADIUS = 1.2;
const float ELECTRIC_HELICOID_SHAFT = 0.34;
const float ELECTRIC_HELICOID_FLOOR = -1.4;

float electricHelicoidPitch() { return 2.4 * sizeScale(); }
float electricHelicoidPeriod() { return ELECTRIC_HELICOID_TURNS * electricHelicoidPitch(); }
float electricHelicoidDistance() { return surgingTravel(0.3); }
float electricHelicoidSpin() { return wrapPhase(phase() * 0.25 + beatClock() * 0.35, 1.0); }

// The blade's offset along the screw from q to the nearest sheet, in pitches (-0.5…0.5).
float electricHelicoidSheet(vec3 q) {
    float turn = atan(q.y, q.x) / TAU;
    return fract(q.z / electricHelicoidPitch() - turn - electricHelicoidSpin() + 0.5) - 0.5;
}

float electricHelicoidMap(vec3 q) {
    float r = length(q.xy);
    float pitch = electricHelicoidPitch();
    // The sheet's distance along the screw shrinks by the blade's slope at this radius.
    float along = abs(electricHelicoidSheet(q)) * pitch;
    float slant = TAU * r / sqrt(TAU * TAU * r * r + pitch * pitch);
    float blade = max(along * slant - 0.07, r - ELECTRIC_HELICOID_RADIUS);
    return min(blade, r - ELECTRIC_HELICOID_SHAFT);
}

vec3 electricHelicoidNormal(vec3 q) {
    const vec2 e = vec2(0.004, -0.004);
    return normalize(e.xyy * electricHelicoidMap(q + e.xyy) + e.yyx * electricHelicoidMap(q + e.yyx) +
                     e.yxy * electricHelicoidMap(q + e.yxy) + e.xxx * electricHelicoidMap(q + e.xxx));
}

vec3 electricHelicoidWorld(Ride ride) {
    // The screw lies within a cylinder round its axis: the march runs only where the ray is in it.
    float reach = ELECTRIC_HELICOID_RADIUS + 0.05;
    vec2 o = ride.ro.xy;
    vec2 d = ride.rd.xy;
    float a = max(dot(d, d), 1e-6);
    float b = dot(o, d);
    float c = dot(o, o) - reach * reach;
    float disc = b * b - a * c;
    float enter = disc > 0.0 ? max((-b - sqrt(disc)) / a, 0.0) : 1e4;
    float leave = disc > 0.0 ? (-b + sqrt(disc)) / a : -1.0;
    float floorT = ride.rd.y < 0.0 ? (ELECTRIC_HELICOID_FLOOR - ride.ro.y) / ride.rd.y : 1e4;
    leave = min(min(leave, floorT), 40.0);
    float t = enter;
    bool hit = false;
    for (int i = 0; i < 48; ++i) {
        if (t > leave) {
            break;
        }
        float dist = electricHelicoidMap(rideLocal(ride, ride.ro + ride.rd * t));
        if (dist < 0.002 * t) {
            hit = true;
            break;
        }
        t += dist * 0.8;
    }
    vec3 glowColour = mix(paletteStop(0), paletteStop(4), 0.35);
    float charge = 0.5 + 1.3 * kick();
    vec3 colour;
    if (hit) {
        vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
        vec3 n = electricHelicoidNormal(q);
        float r = length(q.xy);
        vec3 light = normalize(vec3(-0.4, 0.8, -0.3));
        float diffuse = max(dot(n, light), 0.0);
        float specular = pow(max(dot(reflect(ride.rd, n), light), 0.0), 24.0);
        // Polished steel: the dark floor and the bright haze above mirrored in it, the lamp's
        // highlight running along each turn of the blade.
        vec3 steel = mix(vec3(0.34, 0.36, 0.42), paletteStop(0), 0.3);
        vec3 bounce = reflect(ride.rd, n);
        vec3 mirrored = mix(vec3(0.05, 0.05, 0.07) + glowColour * 0.25, mix(paletteStop(4), vec3(0.75), 0.4) * 0.8, smoothstep(-0.3, 0.5, bounce.y));
        float fresnel = 0.35 + 0.6 * pow(1.0 - max(dot(-ride.rd, n), 0.0), 3.0);
        colour = steel * (0.2 + 0.75 * diffuse) + mirrored * fresnel * 0.9 + mix(paletteStop(4), vec3(1.0), 0.5) * specular * 0.9;
        // The blade's place along its thread: one turn per unit, continuous from turn to turn,
        // so the current and the colours run along the spiral instead of ringing each turn.
        float around = atan(q.y, q.x) / TAU;
        float thread = q.z / electricHelicoidPitch() - electricHelicoidSheet(q) - electricHelicoidSpin();
        // Current over the blade: forked filaments crawling along the thread.
        vec2 at = vec2(thread * 12.0, r * 5.0 - wrapPhase(phase() * 1.5, 64.0));
        float wire = abs(noise2Loop(at, vec2(12.0 * ELECTRIC_HELICOID_TURNS, 64.0)) - 0.5);
        float width = 0.025 + 0.04 * audioTreble();
        float filament = smoothstep(width + fwidth(wire), width * 0.3, wire) * smoothstep(ELECTRIC_HELICOID_SHAFT + 0.1, ELECTRIC_HELICOID_SHAFT + 0.3, r);
        colour += glowColour * filament * charge * 0.5;
        // The rim crackles in colours that flow along the thread, the shaft glows.
        float chase = wrapPhase(phase() * 0.3 + beatClock() * 0.5, 2.0);
        colour += palette(thread * 0.25 - chase) * smoothstep(ELECTRIC_HELICOID_RADIUS - 0.07, ELECTRIC_HELICOID_RADIUS, r) * charge * 0.7;
        colour += paletteStop(1) * smoothstep(ELECTRIC_HELICOID_SHAFT + 0.05, ELECTRIC_HELICOID_SHAFT, r) * (0.15 + 0.4 * kick()) * diffuse;
    } else if (floorT < 1e3) {
        // The floor: dark plates, lit by the screw's glow above them.
        t = floorT;
        vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
        vec2 plate = vec2(q.x, q.z) / (0.5 * electricHelicoidPitch());
        float rate = max(fwidth(plate.x), fwidth(plate.y));
        vec2 seam = abs(fract(plate) - 0.5);
        float joint = smoothstep(0.46 - rate, 0.5, max(seam.x, seam.y)) * passageStripeFade(rate);
        // The screw's glow spreads far over the polished plates, so the floor beside it is lit.
        float under = exp(-abs(q.x) * 0.4);
        colour = mix(vec3(0.18, 0.18, 0.21), paletteStop(0) * 0.4, 0.5) * (1.0 - 0.5 * joint) + glowColour * under * charge * 0.7;
        colour += paletteStop(3) * joint * under * 0.3;
    } else {
        t = 40.0;
        colour = mix(paletteStop(0) * 0.12, glowColour * 0.25, exp(-abs(ride.rd.y) * 4.0));
    }
    // The haze glows faintly with the current, so a foggy look veils the screw in light, not in black.
    return applyFog(colour, t, mix(paletteStop(0), glowColour, 0.4) * 0.26);
}

vec4 electricHelicoidFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    // The camera travels beside the screw, looking ahead and across at it; it swings in towards
    // the screw and out, rises over it and sinks, and its gaze runs up and down the blade, so
    // the picture turns through the song; the beat clock hurries the swing.
    float swing = wrapPhase(phase() * 0.14 + beatClock() * 0.06, TAU);
    vec3 ro = vec3(-2.6 + 0.6 * sin(swing), 0.9 + 0.6 * sin(2.0 * swing + 1.0), 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(-0.2 + 0.5 * sin(swing + 2.0), -0.3 + 0.5 * sin(2.0 * swing + 2.5), 3.2), 1.0);
    Ride ride = passageViewRide(ro, rd, electricHelicoidDistance(), electricHelicoidPeriod());
    return finish(electricHelicoidWorld(ride), fragCoord);
}

vec4 electricHelicoidCoasterFragment(vec2 fragCoord) {
    // The track runs beside the screw, close enough and high enough that the rider looks across
    // at its blades rather than down at the floor, swinging over its side and back.
    Ride ride = coasterRide(sceneCoord(fragCoord), electricHelicoidDistance(), electricHelicoidPeriod(), vec2(-2.1, 0.35), 0.85, coasterWatching(coasterOf(TRACK_RAILS, 0.9, 0.08, 0.14, 0.05), vec3(0.0, 0.1, 4.0), 0.75));
    return finish(coasterTrack(ride, electricHelicoidWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Ultramarine Arcade (248) and Ultramarine Arcade Coaster (414)
//
// Walking the length of an arcade at night: two rows of round arches on slender columns over a
// tiled floor, a lantern hanging in every arch, and beyond the arches an ultramarine sky over a
// sea. The camera keeps to one side and looks across at the arches, which march past. A chase
// of light runs along the lanterns with the beat clock, the kick flares them, the treble lights
// the stars. Size scales the arches.

const float ULTRAMARINE_ARCADE_COUNT = 32.0;  // arches before the pattern repeats
const float ULTRAMARINE_ARCADE_SIDE = 1.7;    // distance of a row of columns from the middle
const float ULTRAMARINE_ARCADE_SPRING = 1.5;  // height where the arches spring from the columns
const float ULTRAMARINE_ARCADE_ROOF = 3.2;

float ultramarineArcadeBay() { return 1.5 * sizeScale(); }
float ultramarineArcadePeriod() { return ULTRAMARINE_ARCADE_COUNT * ultramarineArcadeBay(); }
float ultramarineArcadeDistance() { return surgingTravel(0.3); }

// The two arcaded walls (mirrored about the middle).
float ultramarineArcadeWalls(vec3 q) {
    float bay = ultramarineArcadeBay();
    float z = mod(q.z, bay) - 0.5 * bay;
    float x = abs(q.x) - ULTRAMARINE_ARCADE_SIDE;
    float slab = max(abs(x) - 0.12, q.y - ULTRAMARINE_ARCADE_ROOF);
    // The opening of a bay: a round arch over a rectangle, between two columns.
    float span = 0.5 * bay - 0.14;
    vec2 arch = vec2(z, q.y - ULTRAMARINE_ARCADE_SPRING);
    float opening = arch.y > 0.0 ? length(arch) - span : max(abs(z) - span, -q.y - 1.0);
    float wall = max(slab, -opening);
    // The columns are round.
    float column = max(length(vec2(x, mod(q.z + 0.5 * bay, bay) - 0.5 * bay)) - 0.15, q.y - ULTRAMARINE_ARCADE_SPRING);
    return min(wall, column);
}

vec3 ultramarineArcadeSky(vec3 rd) {
    vec3 sky = mix(paletteStop(1) * 0.55, paletteStop(0) * 0.12, smoothstep(0.0, 0.6, rd.y));
    float stars = starField(vec2(atan(rd.x, rd.z), rd.y) * 90.0, 0.93, wrapPhase(phase() * 2.0, TAU));
    sky += vec3(0.85) * stars * (0.35 + 0.9 * audioTreble());
    // The sea below the horizon, with a glitter of the sky.
    float sea = smoothstep(0.0, -0.02, rd.y);
    // Its swell runs in lines towards the horizon; where they crowd they merge.
    float swell = rd.x / max(-rd.y, 0.02) * 3.0;
    vec3 water = paletteStop(1) * 0.18 * (0.7 + 0.3 * sin(swell) * (1.0 - smoothstep(0.5, 1.5, fwidth(swell))));
    return mix(sky, water, sea);
}

vec3 ultramarineArcadeWorld(Ride ride) {
    float floorT = ride.rd.y < 0.0 ? -ride.ro.y / ride.rd.y : 1e4;
    float roofT = ride.rd.y > 0.0 ? (ULTRAMARINE_ARCADE_ROOF - 0.15 - ride.ro.y) / ride.rd.y : 1e4;
    float far = min(min(floorT, roofT), 30.0);
    float t = 0.02;
    bool hit = false;
    // How near the ray came to the stone, as an angle: a ray that grazed an arch's edge shows
    // part of it, so the edges against the sky do not step.
    float graze = 1e4;
    for (int i = 0; i < 48; ++i) {
        vec3 at = ride.ro + ride.rd * t;
        float d = ultramarineArcadeWalls(rideLocal(ride, at));
        if (d < 0.002 * t) {
            hit = true;
            break;
        }
        graze = min(graze, d / t);
        t += d;
        // Past the outer face of a row the ray has left the arcade for the sky.
        if (t > far || abs(at.x) > ULTRAMARINE_ARCADE_SIDE + 0.2) {
            break;
        }
    }
    float bay = ultramarineArcadeBay();
    vec3 stone = mix(vec3(0.55, 0.56, 0.62), paletteStop(3), 0.25);
    vec3 lamp = paletteStop(2);
    // A ray that missed the stone left the arcade between the arches if it crossed the rows'
    // outer face before meeting the floor or the vault: decided from that face, not from where
    // the search happened to stop, so the floor's edge is a clean line.
    // A ray whose search ended short of that face (out of steps, or past the far limit, as
    // rays down the arcade's length do) is lost in the arcade's depths, not in the sky.
    float tOut = abs(ride.rd.x) > 1e-4 ? (sign(ride.rd.x) * (ULTRAMARINE_ARCADE_SIDE + 0.12) - ride.ro.x) / ride.rd.x : 1e4;
    bool escaped = !hit && tOut > 0.0 && tOut < min(floorT, roofT) && tOut < t + 0.3;
    t = hit ? t : (escaped ? t : far);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    // Each bay's lantern hangs in its arch; the chase runs along them.
    float index = floor(q.z / bay);
    vec3 lantern = vec3(sign(q.x) * ULTRAMARINE_ARCADE_SIDE, ULTRAMARINE_ARCADE_SPRING + 0.25, (index + 0.5) * bay);
    float chase = pow(0.5 + 0.5 * cos(TAU * (mod(index, ULTRAMARINE_ARCADE_COUNT) / 8.0 - wrapPhase(beatClock() * 0.5 + phase() * 0.1, 1.0))), 6.0);
    float power = 0.5 + 0.8 * chase + 1.2 * kick();
    vec3 toLamp = lantern - q;
    float lampLight = power / (1.0 + dot(toLamp, toLamp) * 1.5);
    vec3 colour;
    if (hit) {
        const vec2 e = vec2(0.003, 0.0);
        vec3 n = normalize(vec3(ultramarineArcadeWalls(q + e.xyy) - ultramarineArcadeWalls(q - e.xyy),
                                ultramarineArcadeWalls(q + e.yxy) - ultramarineArcadeWalls(q - e.yxy),
                                ultramarineArcadeWalls(q + e.yyx) - ultramarineArcadeWalls(q - e.yyx)));
        float facing = max(dot(n, normalize(toLamp)), 0.0);
        // Courses of dressed stone, fading where they crowd.
        vec2 block = vec2(q.z / (0.25 * bay), q.y / (0.12 * bay));
        block.x += 0.5 * mod(floor(block.y), 2.0);
        float rate = max(fwidth(block.x), fwidth(block.y));
        vec2 joint = abs(fract(block) - 0.5);
        float seam = smoothstep(0.45 - rate, 0.5, max(joint.x * 0.9, joint.y)) * passageStripeFade(rate);
        stone *= 1.0 - 0.35 * seam;
        colour = stone * (0.16 + 0.3 * max(dot(n, -ride.rd), 0.0)) + lamp * stone * facing * lampLight * 1.8;
        colour += paletteStop(1) * 0.12 * max(n.y, 0.0);
    } else if (escaped) {
        colour = ultramarineArcadeSky(ride.rd);
        float edge = 1.0 - smoothstep(0.0, 1.5 / (uResolution.y * zoomLevel()), graze);
        colour = mix(colour, stone * 0.45 + lamp * stone * lampLight * 1.2, edge);
    } else if (floorT < roofT) {
        // Blue and white tiles, polished: the lanterns' light pools on them. The checker is
        // filtered over the pixel's footprint (a box filter of its square wave), so its edges
        // stay smooth and far tiles settle to their mean.
        vec2 tile = vec2(q.x, q.z) / (0.25 * bay);
        vec2 w = max(fwidth(tile), 1e-4);
        vec2 i = 2.0 * (abs(fract((tile - 0.5 * w) * 0.5) - 0.5) - abs(fract((tile + 0.5 * w) * 0.5) - 0.5)) / w;
        float check = 0.5 - 0.5 * i.x * i.y;
        vec3 tiles = mix(paletteStop(1) * 0.5, mix(vec3(0.7), paletteStop(3), 0.2), check);
        colour = tiles * (0.1 + lampLight * 0.9) + lamp * lampLight * 0.15;
    } else {
        // The vault: dark coffers between the arches.
        colour = stone * 0.08 + lamp * lampLight * 0.2;
    }
    // The lanterns themselves: warm globes in the arches a ray passes, on either side.
    for (int side = 0; side < 2; ++side) {
        float x = side == 0 ? ULTRAMARINE_ARCADE_SIDE : -ULTRAMARINE_ARCADE_SIDE;
        float cross = (x - ride.ro.x) / (abs(ride.rd.x) > 1e-4 ? ride.rd.x : 1e-4);
        vec3 at = rideLocal(ride, ride.ro + ride.rd * max(cross, 0.0));
        float nearest = floor(at.z / bay);
        vec3 globe = vec3(x, ULTRAMARINE_ARCADE_SPRING + 0.3, (nearest + 0.5) * bay - ride.along);
        float ahead = dot(globe - ride.ro, ride.rd);
        float miss = length(globe - ride.ro - ride.rd * ahead);
        float k = mod(nearest, ULTRAMARINE_ARCADE_COUNT);
        float glow = pow(0.5 + 0.5 * cos(TAU * (k / 8.0 - wrapPhase(beatClock() * 0.5 + phase() * 0.1, 1.0))), 6.0);
        float seen = cross > 0.0 && ahead > 0.0 && ahead < t + 0.3 ? 1.0 : 0.0;
        colour += mix(lamp, paletteStop(4), 0.3) * glowFalloff(miss, 0.04 + 0.004 * ahead) * (0.5 + 0.8 * glow + 1.2 * kick()) * seen;
    }
    return applyFog(colour, hit || !escaped ? t : 0.0, paletteStop(1) * 0.12);
}

vec4 ultramarineArcadeFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    // Along the left-hand side, looking across at the right-hand arches as they pass; the gaze
    // turns from the arches across the way to the vault and the way ahead and back, and the
    // beat clock hurries it on.
    vec3 ro = vec3(-1.0, 1.05, 0.0);
    float gaze = wrapPhase(phase() * 0.11 + beatClock() * 0.05, TAU);
    vec3 rd = lookAtRay(p, ro, vec3(ULTRAMARINE_ARCADE_SIDE * (0.7 + 0.3 * sin(gaze)), 1.5 + 0.5 * sin(2.0 * gaze + 1.0), 2.3 + 2.0 * sin(gaze + 2.0)), 1.0);
    Ride ride = passageViewRide(ro, rd, ultramarineArcadeDistance(), ultramarineArcadePeriod());
    return finish(ultramarineArcadeWorld(ride), fragCoord);
}

vec4 ultramarineArcadeCoasterFragment(vec2 fragCoord) {
    // The track runs down the middle, swinging up towards the arches on either side; the rider
    // looks up the arcade a little as well as along the track, so the arches stay in the picture
    // at a narrow zoom rather than only the tiled floor.
    Ride ride = coasterRide(sceneCoord(fragCoord), ultramarineArcadeDistance(), ultramarineArcadePeriod(), vec2(0.0, 1.4), 0.95, coasterWatching(coasterOf(TRACK_BEAM, 0.2, 0.09, 0.17, 0.0), vec3(0.0, 2.0, 6.0), 0.3));
    return finish(coasterTrack(ride, ultramarineArcadeWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Aurora Corkscrew (251) and Aurora Corkscrew Coaster (416)
//
// Over a frozen plain at night a ribbon of aurora winds in a corkscrew along the way ahead,
// twisting away to the horizon, its curtains hanging in fine rays; the ice below mirrors it.
// The camera travels under it. The corkscrew turns with the beat clock, the kick flashes its
// colours, the swell widens the ribbon, the treble makes its rays shimmer. Size scales the
// twist.

const float AURORA_CORKSCREW_TWISTS = 8.0;   // twists before the pattern repeats
const float AURORA_CORKSCREW_HEIGHT = 3.2;   // height of the corkscrew's axis over the ice
const float AURORA_CORKSCREW_RADIUS = 1.9;

float auroraCorkscrewTwist() { return 6.0 * sizeScale(); }
float auroraCorkscrewPeriod() { return AURORA_CORKSCREW_TWISTS * auroraCorkscrewTwist(); }
float auroraCorkscrewDistance() { return surgingTravel(0.4); }

// The light of the ribbon where a ray crosses the corkscrew's cylinder at q (passage coordinates).
vec3 auroraCorkscrewSheet(vec3 q, float depth) {
    vec2 c = q.xy - vec2(0.0, AURORA_CORKSCREW_HEIGHT);
    float around = atan(c.y, c.x) / TAU;
    float turn = wrapPhase(phase() * 0.04 + beatClock() * 0.1, 1.0);
    float band = fract(around - q.z / auroraCorkscrewTwist() - turn + 0.5) - 0.5;
    float width = 0.2 + 0.06 * audioSwell();
    float ribbon = smoothstep(width, 0.0, abs(band));
    // Fine rays hanging across the ribbon, shimmering.
    float rays = noise2Loop(vec2(q.z / auroraCorkscrewTwist() * 48.0, wrapPhase(phase() * 0.6, 32.0)), vec2(48.0 * AURORA_CORKSCREW_TWISTS, 32.0));
    rays = 0.55 + 0.45 * rays + 0.3 * audioTreble() * sin(TAU * q.z / auroraCorkscrewTwist() * 48.0 + wrapPhase(phase() * 9.0, TAU));
    vec3 colour = mix(paletteStop(1), paletteStop(3), smoothstep(-width, width, band));
    colour = mix(colour, paletteStop(4), 0.5 * kick());
    return colour * ribbon * rays * (0.95 + 0.45 * kick()) * exp(-depth * 0.015);
}

// The aurora seen along a ray: both crossings of the corkscrew's cylinder.
vec3 auroraCorkscrewSky(Ride ride, vec3 ro, vec3 rd) {
    vec2 o = ro.xy - vec2(0.0, AURORA_CORKSCREW_HEIGHT);
    vec2 d = rd.xy;
    float a = max(dot(d, d), 1e-6);
    float b = dot(o, d);
    float c = dot(o, o) - AURORA_CORKSCREW_RADIUS * AURORA_CORKSCREW_RADIUS;
    float disc = b * b - a * c;
    vec3 light = vec3(0.0);
    if (disc > 0.0) {
        float root = sqrt(disc);
        for (int i = 0; i < 2; ++i) {
            float t = (-b + (i == 0 ? -root : root)) / a;
            if (t > 0.0 && t < 80.0) {
                light += auroraCorkscrewSheet(rideLocal(ride, ro + rd * t), t);
            }
        }
        // Where the ray grazes the cylinder the two crossings meet, and beyond it there are
        // none: the ribbon thins away towards that edge rather than stopping along a line.
        light *= smoothstep(0.0, 0.7 * AURORA_CORKSCREW_RADIUS, root / sqrt(a));
    }
    // Where the near turn lies over the far one their light adds up: it saturates in its own
    // colour rather than piling up to white on a loud kick.
    return light / (1.0 + 0.7 * max(max(max(light.r, light.g), light.b) - 0.8, 0.0));
}

vec3 auroraCorkscrewWorld(Ride ride) {
    // A deep night overhead, paler only low over the horizon, so the aurora stands out from it.
    vec3 night = mix(paletteStop(0) * 0.14, paletteStop(2) * 0.26, exp(-max(ride.rd.y, 0.0) * 6.0));
    // The kick's flash of the aurora lights the whole night sky in its colour.
    night += mix(paletteStop(4), paletteStop(1), 0.4) * 0.16 * kick();
    float stars = starField(vec2(atan(ride.rd.x, ride.rd.z), ride.rd.y) * 110.0, 0.9, wrapPhase(phase() * 1.7, TAU));
    vec3 colour = night + vec3(0.8) * stars * 0.5 + auroraCorkscrewSky(ride, ride.ro, ride.rd);
    // The ice: its cracks and snow, mirroring the aurora above.
    float iceT = -ride.ro.y / min(ride.rd.y, -1e-4);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * iceT);
    float crackCells = floor(auroraCorkscrewPeriod() * 0.8);
    vec3 cracks = cellular2(vec2(q.x * 0.8, q.z * crackCells / auroraCorkscrewPeriod()), vec2(97.0, crackCells));
    float rate = fwidth(cracks.y);
    float crack = smoothstep(0.06 + rate, 0.0, cracks.y) * passageStripeFade(fwidth(q.z));
    if (ride.rd.y < 0.0) {
        vec3 mirrored = vec3(ride.rd.x, -ride.rd.y, ride.rd.z);
        vec3 from = vec3(ride.ro.x + ride.rd.x * iceT, 0.0, ride.rd.z * iceT);
        Ride bounce = ride;
        vec3 reflected = auroraCorkscrewSky(bounce, from, mirrored);
        // Plates of ice, each its own shade, lit by the aurora: its light pools broadly on the
        // ice under the corkscrew, and the cracks between the plates catch it as glowing seams,
        // so the plain reads as ice rather than a dark slab.
        vec3 ice = mix(paletteStop(0), vec3(0.5, 0.55, 0.6), 0.45) * (0.14 + 0.16 * cracks.z);
        vec3 glow = mix(paletteStop(1), paletteStop(3), 0.5);
        float pool = exp(-abs(from.x) * 0.3) * (0.7 + kick() + 0.4 * audioSwell());
        ice += glow * (0.08 + 0.1 * cracks.z) * pool;
        ice = ice * (1.0 - 0.4 * crack) + reflected * (0.55 - 0.3 * crack) + glow * crack * 0.35 * pool;
        colour = applyFog(ice, iceT, night);
    }
    return colour;
}

vec4 auroraCorkscrewFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    // Off to one side of the corkscrew, looking along and up at it; the camera drifts in under
    // it and out again and its gaze climbs the spiral and comes down, so the corkscrew turns
    // about the picture through the song; the beat clock hurries the drift.
    float drift = wrapPhase(phase() * 0.13 + beatClock() * 0.05, TAU);
    vec3 ro = vec3(-2.6 + 0.9 * sin(drift), 0.7 + 0.3 * sin(2.0 * drift + 1.0), 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(-0.6 + 0.9 * sin(drift + 2.0), 2.0 + 0.7 * sin(2.0 * drift + 2.5), 6.0), 1.0);
    Ride ride = passageViewRide(ro, rd, auroraCorkscrewDistance(), auroraCorkscrewPeriod());
    return finish(auroraCorkscrewWorld(ride), fragCoord);
}

vec4 auroraCorkscrewCoasterFragment(vec2 fragCoord) {
    // The track runs inside the corkscrew, banking up into the ribbon's turns; over open ice it
    // swings only half way round, so the ice stays below and the aurora above, and the rider
    // looks up along the corkscrew as well as down the track.
    Ride ride = coasterRide(sceneCoord(fragCoord), auroraCorkscrewDistance(), auroraCorkscrewPeriod(),
                            vec2(0.0, AURORA_CORKSCREW_HEIGHT - 0.4), 1.3, coasterWatching(coasterSwaying(coasterOf(TRACK_RAILS, 0.45, 0.08, 0.14, 0.1), 0.5), vec3(0.0, AURORA_CORKSCREW_HEIGHT + 1.6, 8.0), 0.7));
    return finish(coasterTrack(ride, auroraCorkscrewWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Magenta Conduit (253) and Magenta Conduit Coaster (417)
//
// Low over a circuit board that runs to the horizon: the camera looks down on raised magenta
// conduits that carry the signal along the board, branches that turn off them at right angles,
// chips whose pins line their edges and vias that ring the traces. Packets of light race along
// the conduits with the beat clock, the kick lights the whole bus, the treble blinks the chips'
// lamps. Size scales the board's grid.

const float MAGENTA_CONDUIT_ROWS = 64.0;  // grid rows before the board repeats
const float MAGENTA_CONDUIT_LANES = 9.0;  // conduit lanes across the board (every other cell)

float magentaConduitCell() { return 0.5 * sizeScale(); }
float magentaConduitPeriod() { return MAGENTA_CONDUIT_ROWS * magentaConduitCell(); }
float magentaConduitDistance() { return surgingTravel(0.4); }

// The board at a point g (x across, z along, in cells; z wrapped): colour, and in w the light
// it gives off (for the haze over it).
vec4 magentaConduitBoard(vec2 g, float rate) {
    vec2 cell = floor(g);
    vec2 local = fract(g) - 0.5;
    float row = mod(cell.y, MAGENTA_CONDUIT_ROWS);
    float seed = hash12(vec2(cell.x, row));
    vec3 board = mix(vec3(0.03, 0.05, 0.05), paletteStop(0) * 0.25, 0.5);
    vec3 trace = paletteStop(3);
    vec3 colour = board;
    float glow = 0.0;
    // The conduits: lanes every other column, each a raised pipe along the board.
    bool lane = mod(cell.x, 2.0) < 0.5 && abs(cell.x) < MAGENTA_CONDUIT_LANES;
    float pipe = lane ? 1.0 - smoothstep(0.16, 0.2 + rate, abs(local.x)) : 0.0;
    float crown = lane ? sqrt(max(1.0 - local.x * local.x / 0.04, 0.0)) : 0.0;
    // Packets race along each conduit, each lane at its own place.
    float packetAt = g.y / 8.0 - wrapPhase(phase() * 0.5 + beatClock() * 0.8, MAGENTA_CONDUIT_ROWS) + hash11(cell.x) * 7.0;
    float packet = square(max(1.0 - abs(fract(packetAt) - 0.5) * 7.0, 0.0));
    float bus = 0.35 + 0.9 * kick();
    colour = mix(colour, trace * (0.25 + 0.5 * crown) * (0.6 + bus), pipe);
    colour += mix(trace, paletteStop(4), 0.5) * packet * pipe * 1.4;
    glow += pipe * (bus * 0.3 + packet);
    // Branches off the conduits into the cells beside them.
    bool branch = !lane && seed > 0.55 && abs(cell.x) < MAGENTA_CONDUIT_LANES;
    float arm = branch ? (1.0 - smoothstep(0.06, 0.09 + rate, abs(local.y))) : 0.0;
    colour = mix(colour, trace * (0.3 + 0.5 * bus), arm);
    // Chips: dark blocks in some of the free cells, pins along their sides, a lamp on top.
    bool chip = !lane && !branch && seed > 0.3 && seed < 0.5;
    vec2 body = abs(local) - vec2(0.3, 0.34);
    float inChip = chip ? 1.0 - smoothstep(0.0, rate + 0.02, max(body.x, body.y)) : 0.0;
    float pins = chip ? step(abs(local.x), 0.4) * step(0.3, abs(local.x)) * step(0.5, fract(local.y * 8.0)) * step(abs(local.y), 0.32) : 0.0;
    float bevel = clamp(-max(body.x, body.y) * 12.0, 0.0, 1.0);
    colour = mix(colour, vec3(0.06, 0.06, 0.08) * (0.6 + 0.8 * bevel) + paletteStop(3) * 0.1 * (1.0 - bevel), inChip);
    colour = mix(colour, vec3(0.55, 0.55, 0.5), pins * (1.0 - smoothstep(0.2, 0.5, rate)));
    float blink = step(0.5, fract(seed * 13.0 + floor(wrapPhase(phase() * 2.0, 64.0)) * 0.37)) * (0.3 + 1.2 * audioTreble());
    float lamp = inChip * (1.0 - smoothstep(0.04, 0.07 + rate, length(local - vec2(0.15, 0.2))));
    colour += paletteStop(1) * lamp * blink;
    // Vias: small rings beside the conduits.
    bool via = !lane && seed > 0.8;
    float ring = via ? 1.0 - smoothstep(0.02, 0.04 + rate, abs(length(local - vec2(0.0, 0.25)) - 0.07)) : 0.0;
    colour = mix(colour, mix(trace, vec3(0.8), 0.4) * 0.7, ring);
    // Where cells crowd on screen the board fades to its mean colour.
    vec3 mean = board * 0.6 + trace * 0.22 * (0.6 + bus);
    return vec4(mix(colour, mean, smoothstep(0.25, 0.6, rate)), glow);
}

vec3 magentaConduitWorld(Ride ride) {
    float cell = magentaConduitCell();
    float t = ride.ro.y / max(-ride.rd.y, 1e-4);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec2 g = vec2(q.x, q.z) / cell;
    float rate = max(fwidth(g.x), fwidth(g.y));
    vec4 board = magentaConduitBoard(g, rate);
    vec3 haze = mix(paletteStop(0), paletteStop(2), 0.3) * 0.18;
    vec3 colour = applyFog(board.rgb, t * 0.7, haze);
    vec3 sky = haze * (1.0 + exp(-abs(ride.rd.y) * 8.0)) + paletteStop(2) * 0.1 * kick();
    return ride.rd.y < 0.0 ? colour : sky;
}

vec4 magentaConduitFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    // Looking down at the board ahead, steeply enough that the horizon sits high in the frame.
    // The flight weaves: it drifts across the lanes, turns to cross them at an angle, and dives
    // low over the bus and climbs again, each on its own slow cycle that the beat clock hurries.
    float weave = wrapPhase(phase() * 0.13 + beatClock() * 0.05, TAU);
    float heading = 0.45 * sin(weave);
    float height = 1.6 - 0.7 * sin(2.0 * weave + 1.3);
    vec3 ro = vec3(1.6 * sin(weave + 0.9), height, 0.0);
    vec3 rd = lookAtRay(p, ro, ro + vec3(2.2 * sin(heading), -height, 2.2 * cos(heading)), 1.0);
    Ride ride = passageViewRide(ro, rd, magentaConduitDistance(), magentaConduitPeriod());
    return finish(magentaConduitWorld(ride), fragCoord);
}

vec4 magentaConduitCoasterFragment(vec2 fragCoord) {
    // The track swings over the board, banking down towards it and back up.
    Ride ride = coasterRide(sceneCoord(fragCoord), magentaConduitDistance(), magentaConduitPeriod(), vec2(0.0, 1.15), 0.95, coasterOf(TRACK_RAILS, 0.1, 0.08, 0.2, 0.0));
    return finish(coasterTrack(ride, magentaConduitWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Verdant Spiral (254)
//
// A spiral garden seen from a hillside above it: hedges wind in a logarithmic spiral round a
// glowing pool at its heart, with a gravel path between them, laid out on a lawn that runs off
// to a misty horizon. The heart lies off to one side of the view and the garden draws the eye
// into it for ever, the spiral turning on the ground. Lanterns line the path and a chase of
// light runs inwards along it with the beat clock; the kick lights the lanterns and the pool,
// the treble opens flowers on the hedges. Size scales the spiral's arms.

const float VERDANT_SPIRAL_ARMS = 3.0;
const float VERDANT_SPIRAL_PITCH = 0.52;  // how far the view looks down from level, radians

float verdantSpiralDistance() { return surgingTravel(0.4); }

// The lawn's colour where the spiral has crowded beyond seeing: hedges and gravel averaged.
vec3 verdantSpiralMean() {
    return mix(vec3(0.3, 0.28, 0.25), mix(paletteStop(1), paletteStop(2), 0.6), 0.6) * 0.42;
}

vec4 verdantSpiralFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    // The camera on the hillside, swaying a little with the beat clock. The visitor strolls
    // along the slope and up and down it, on a slow cycle that the beat clock hurries, turning
    // the heart from one side of the view to the other and looking down on it more steeply or
    // out towards the horizon, while the sun wheels round so the hedges' shadows swing.
    float stroll = wrapPhase(phase() * 0.1 + beatClock() * 0.045, TAU);
    float sway = 0.04 * sin(wrapPhase(beatClock() * 0.5 * PI, TAU));
    float pitch = VERDANT_SPIRAL_PITCH + sway * 0.5 + 0.16 * sin(stroll * 2.0 + 0.6);
    float yaw = 0.3 * sin(stroll);
    vec3 forward = vec3(0.0, -sin(pitch), cos(pitch));
    vec3 up = vec3(0.0, cos(pitch), sin(pitch));
    vec3 rd = normalize(forward + vec3(1.0, 0.0, 0.0) * p.x + up * p.y);
    rd.xz = rot2(yaw) * rd.xz;
    float sunAround = 0.9 * sin(stroll + 1.9);
    vec3 sunDir = normalize(vec3(0.95 * sin(sunAround) - 0.5 * cos(sunAround), 0.6, 0.8 * cos(sunAround)));
    vec3 mist = mix(paletteStop(4), paletteStop(2), 0.35) * 0.55 + 0.1;
    float grazing = -rd.y;
    if (grazing < 0.004) {
        // Above the lawn's edge: a hazy sky, brighter towards the horizon and the sun.
        float sky = exp(-max(rd.y, 0.0) * 6.0);
        vec3 colour = mix(mix(paletteStop(0), paletteStop(3), 0.3) * 0.35, mist, sky);
        colour += paletteStop(3) * pow(max(dot(rd, sunDir), 0.0), 12.0) * 0.5;
        return finish(colour, fragCoord);
    }
    float t = 1.0 / grazing;
    // The heart of the spiral lies ahead and off to the right of the view's centre.
    vec2 ground = vec2(rd.x, rd.z) * t - vec2(0.42, 1.0 / tan(VERDANT_SPIRAL_PITCH) + 0.1);
    vec2 g = ground / (0.9 + 0.35 * sizeScale());
    float r = max(length(g), 1e-4);
    float around = atan(g.y, g.x) / TAU;
    // In log-polar coordinates the spiral is a set of straight stripes, so the pull towards the
    // heart is a steady shift that wraps after one arm without a seam.
    float tightness = 1.2 / (0.8 + 0.5 * sizeScale());
    float sink = wrapPhase(verdantSpiralDistance() * 0.18, 1.0);
    float spin = wrapPhase(phase() * 0.02, 1.0);
    float w = (around + spin) * VERDANT_SPIRAL_ARMS + log(r) * tightness * VERDANT_SPIRAL_ARMS + sink * VERDANT_SPIRAL_ARMS;
    // The rate is measured on a copy whose angle wraps elsewhere, so the wrap leaves no seam.
    float rate = min(fwidth(w), fwidth(w + VERDANT_SPIRAL_ARMS * (fract(around) - around)));
    float s = fract(w);
    // A hedge across the middle of each stripe: a rounded mound; the path lies between.
    float across = abs(s - 0.5) * 2.0;
    float hedge = smoothstep(0.72 + rate, 0.62 - rate, across);
    float mound = sqrt(max(1.0 - across * across / 0.5, 0.0)) * hedge;
    vec2 slope = slopeOf(mound * 0.12 * r, g);
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    float lit = max(dot(n, sunDir), 0.0);
    // Leaves: a texture that rides with the spiral, so it turns with it.
    float lengthwise = (log(r) * tightness + sink) * 24.0;
    vec2 leafAt = vec2((around + spin) * 48.0, lengthwise);
    float leaves = noise2Loop(leafAt, vec2(48.0, 24.0));
    // The leaves fade where the spiral crowds, and also where their own texture crowds on
    // screen: seen low over the lawn it squeezes along the spiral into streaks a pixel tall.
    float aroundRate = 48.0 * min(fwidth(around), fwidth(fract(around + 0.5)));
    float leafRate = max(aroundRate, fwidth(lengthwise));
    float leafFade = (1.0 - smoothstep(0.08, 0.3, rate)) * (1.0 - smoothstep(0.3, 0.6, leafRate));
    leaves = mix(0.5, leaves, leafFade);
    float bloom = noise2Loop(leafAt * 2.0 + 3.0, vec2(96.0, 48.0));
    float bloomEdge = max(2.0 * leafRate, 1e-3) * 0.25;
    float flowers = smoothstep(0.86 - 0.12 * audioTreble() - bloomEdge, 0.86 - 0.12 * audioTreble() + bloomEdge, bloom) * hedge *
                    (1.0 - smoothstep(0.15, 0.35, leafRate));
    vec3 green = mix(paletteStop(1), paletteStop(2), 0.4 + 0.4 * leaves) * (0.3 + 0.95 * lit);
    // The side of a hedge away from the sun lies in its own shadow.
    green *= 0.7 + 0.3 * smoothstep(-0.2, 0.2, dot(slope, vec2(sunDir.x, sunDir.z)) * 4.0 + 0.2);
    green += palette(0.8 + leaves) * flowers * (0.4 + 0.9 * audioTreble());
    vec3 gravel = mix(vec3(0.42, 0.38, 0.33), paletteStop(3), 0.2) * (0.6 + 0.25 * mix(0.5, noise2(ground * 60.0), leafFade));
    // Lanterns along the middle of the path, and the chase running inwards.
    float pathMid = 1.0 - smoothstep(0.0, 0.25 + rate, abs(fract(w + 0.5) - 0.5) * 2.0);
    float step8 = (around + spin) * 16.0 - log(r) * 10.0;
    float lanternAt = abs(fract(step8) - 0.5);
    float chase = pow(0.5 + 0.5 * cos(TAU * (log(r) * 0.8 + wrapPhase(beatClock() * 0.5 + phase() * 0.05, 1.0))), 8.0);
    float lantern = smoothstep(0.12, 0.0, lanternAt) * pathMid * (0.4 + 1.3 * kick() + 0.8 * chase) * leafFade;
    vec3 path = gravel * (0.45 + 0.5 * chase * min(beatClock(), 1.0) + 0.4 * kick() * pathMid);
    vec3 colour = mix(path, green, hedge);
    colour += paletteStop(3) * lantern;
    // Far off and far in, the spiral crowds: it fades to the lawn's mean colour.
    colour = mix(colour, verdantSpiralMean(), smoothstep(0.3, 0.7, rate));
    vec3 pool = mix(paletteStop(4), paletteStop(3), 0.4) * (0.8 + 1.0 * kick());
    colour = mix(colour, pool, exp(-r * 16.0));
    // The pool lights the hedges round it, more on the swell.
    colour += pool * (0.2 + 0.25 * audioSwell()) * exp(-r * 4.0);
    // The mist thickens towards the horizon.
    colour = mix(colour, mist, 1.0 - exp(-t * (0.04 + 0.12 * fogAmount())));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Sapphire Cascade (255) and Sapphire Cascade Coaster (418)
//
// Walking the ledge behind a waterfall: on the left a wet rock wall, above a dark overhang, and
// on the right the cascade itself, a curtain of sapphire water falling past round rock pillars
// with daylight pouring through it, its threads of water streaming down and glinting, a sheen
// rippling over its face, white where it spills over the lip above and churning into spray where
// it strikes the ledge's edge. The curtain's light falls on the wet rock, which glistens, and
// lies in puddles on the ledge. The water streams down faster with the beat clock, the kick
// surges the fall and floods the grotto with its colour, the swell thickens the foam, the treble
// throws glinting drops. Size scales the bays between the pillars.

const float SAPPHIRE_CASCADE_BAYS = 32.0;     // bays before the pattern repeats
const vec2 SAPPHIRE_CASCADE_HALF = vec2(1.5, 1.25);  // half width, half height of the ledge's passage
const float SAPPHIRE_CASCADE_PILLAR = 0.3;    // how far a pillar's axis stands in from the curtain
const float SAPPHIRE_CASCADE_GIRTH = 0.2;     // a pillar's radius

float sapphireCascadeBay() { return 2.2 * sizeScale(); }
float sapphireCascadePeriod() { return SAPPHIRE_CASCADE_BAYS * sapphireCascadeBay(); }
float sapphireCascadeDistance() { return surgingTravel(0.3); }
float sapphireCascadeFlow() { return wrapPhase(phase() * 0.9 + beatClock() * 0.6, 64.0); }

// The falling water at z along (pattern distance), height y (the ledge at -1.25): its colour,
// lit from behind, and in w how thin it is there (1 where the daylight shows through).
vec4 sapphireCascadeCurtain(float z, float y, float footprint) {
    float flow = sapphireCascadeFlow();
    float cells = SAPPHIRE_CASCADE_BAYS * 12.0;
    float x = z / sapphireCascadePeriod() * cells;
    // Threads of water: narrow across, long down the fall, each falling at its own pace.
    float lane = x * 3.0;
    // Their pace varies smoothly across the fall, so neighbouring threads shear past each
    // other without a seam between them.
    float speed = 1.0 + 0.35 * cheapSine(lane * (TAU / 8.0)) + 0.15 * cheapSine(lane * (TAU / 3.0));
    float threads = noise2Loop(vec2(lane, y * 1.6 + flow * 4.0 * speed), vec2(cells * 3.0, 128.0));
    threads = mix(threads, 0.5, smoothstep(0.3, 0.8, footprint * cells * 3.0 / sapphireCascadePeriod()));
    float body = noise2Loop(vec2(x * 0.5, y * 0.35 + flow * 1.2), vec2(cells * 0.5, 64.0));
    float thin = smoothstep(0.25, 0.75, body * 0.7 + threads * 0.3);
    vec3 daylight = mix(paletteStop(3), vec3(0.85, 0.95, 1.0), 0.35);
    vec3 deep = mix(paletteStop(1), paletteStop(2), 0.3);
    vec3 colour = mix(deep * 0.45, mix(deep, daylight, 0.55) * 1.1, thin);
    colour *= 0.7 + 0.55 * threads;
    // Surges roll down the curtain as bright swollen bands, more on the kick.
    float surge = smoothstep(0.55, 0.9, noise2Loop(vec2(x * 0.125, y * 0.5 + flow * 3.0), vec2(cells * 0.125, 192.0)));
    colour += mix(deep, daylight, 0.6) * surge * (0.2 + 0.25 * audioSwell() + 0.45 * kick());
    // White water over the lip, and the spray where the fall strikes the ledge's edge.
    vec3 white = mix(vec3(0.85, 0.9, 0.95), paletteStop(4), 0.2);
    float lip = smoothstep(0.8, 1.25, y) * (0.5 + 0.5 * threads);
    float foam = smoothstep(-0.6, -1.25, y) * (0.55 + 0.45 * threads) * (0.7 + 0.6 * audioSwell());
    colour = mix(colour, white * 0.9, clamp(lip + foam, 0.0, 0.8));
    return vec4(colour, thin);
}

// Wet rock at surface coordinates uv, its surface normal n (world) tilted by the rock's lumps,
// lit by the curtain's light from the right: diffuse, and a glistening highlight.
vec3 sapphireCascadeRock(vec2 uv, vec3 n, vec3 rd, float light, float footprint) {
    vec2 period = vec2(SAPPHIRE_CASCADE_BAYS * 4.0, 1000.0);
    // Lumps of rock, a few to a unit: their slope from two samples beside the point.
    vec2 at = uv * 1.6;
    float h = noise2Loop(at, period * 1.6);
    float hx = noise2Loop(at + vec2(0.1, 0.0), period * 1.6);
    float hy = noise2Loop(at + vec2(0.0, 0.1), period * 1.6);
    vec2 slope = vec2(hx - h, hy - h) / 0.1 * 0.8 * (1.0 - smoothstep(0.2, 0.6, footprint));
    vec3 side = normalize(cross(n, abs(n.y) > 0.5 ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0)));
    vec3 up = cross(side, n);
    vec3 bumped = normalize(n - 0.55 * (side * slope.x + up * slope.y));
    vec3 toCurtain = normalize(vec3(1.0, 0.35, 0.2));
    float diffuse = max(dot(bumped, toCurtain), 0.0);
    vec3 waterLight = mix(paletteStop(1), paletteStop(3), 0.5);
    vec3 rock = mix(vec3(0.2, 0.19, 0.19), paletteStop(0) * 0.45, 0.35) * (0.7 + 0.5 * h);
    // Moss in the hollows.
    rock = mix(rock, mix(vec3(0.1, 0.26, 0.14), paletteStop(2) * 0.45, 0.35), smoothstep(0.45, 0.3, h) * 0.7);
    float gloss = pow(max(dot(reflect(rd, bumped), toCurtain), 0.0), 16.0);
    // The rock's edge against the bright water behind it glows with the fall's light.
    float rim = pow(1.0 - abs(dot(bumped, rd)), 3.0);
    return rock * (0.35 + 1.0 * diffuse * light) + waterLight * (0.18 * light + 0.7 * gloss * light + 0.5 * rim * light);
}

vec3 sapphireCascadeWorld(Ride ride) {
    float bay = sapphireCascadeBay();
    vec2 halfSize = SAPPHIRE_CASCADE_HALF;
    // The box of the passage: the curtain on the right, the rock wall on the left, the ledge
    // below and the overhang above.
    vec2 heading = vec2(ride.rd.x < 0.0 ? -1.0 : 1.0, ride.rd.y < 0.0 ? -1.0 : 1.0);
    vec2 exits = (halfSize - heading * ride.ro.xy) / max(abs(ride.rd.xy), 1e-4);
    float t = min(min(exits.x, exits.y), 60.0);
    bool side = exits.x < exits.y;
    vec3 n = side ? vec3(-heading.x, 0.0, 0.0) : vec3(0.0, -heading.y, 0.0);
    float part = side ? (ride.rd.x > 0.0 ? 0.0 : 1.0) : (ride.rd.y < 0.0 ? 2.0 : 3.0);  // curtain, wall, ledge, overhang
    // The pillars: round columns of rock in front of the curtain, one per bay; a ray meets at
    // most the one of the bay where it crosses their row, or its neighbour.
    float px = halfSize.x - SAPPHIRE_CASCADE_PILLAR;
    float tRow = abs(ride.rd.x) > 1e-4 ? (px - ride.ro.x) / ride.rd.x : -1.0;
    float rowZ = rideLocal(ride, ride.ro + ride.rd * max(tRow, 0.0)).z / bay;
    vec2 flat_ = ride.rd.xz;
    float flat2 = max(dot(flat_, flat_), 1e-6);
    for (int k = 0; k < ROLLED(2); ++k) {
        float index = floor(rowZ) + (k == 0 ? 0.0 : (fract(rowZ) < 0.5 ? -1.0 : 1.0));
        vec2 axis = vec2(px, (index + 0.5) * bay - ride.along);
        vec2 o = ride.ro.xz - axis;
        float b = dot(o, flat_);
        float c = dot(o, o) - SAPPHIRE_CASCADE_GIRTH * SAPPHIRE_CASCADE_GIRTH;
        float disc = b * b - flat2 * c;
        float tc = disc > 0.0 ? (-b - sqrt(disc)) / flat2 : -1.0;
        if (tc > 0.0 && tc < t) {
            t = tc;
            vec2 at = o + flat_ * tc;
            n = normalize(vec3(at.x, 0.0, at.y));
            part = 4.0;
        }
    }
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float footprint = t / (max(uResolution.y, 1.0) * zoomLevel());
    // The curtain's light: strongest near it and between the pillars, surging on the kick.
    float nearCurtain = smoothstep(-halfSize.x, halfSize.x, q.x);
    float bays = 0.5 + 0.5 * cos(TAU * fract(q.z / bay));
    float light = (0.7 + 0.6 * nearCurtain) * (0.65 + 0.35 * bays) * (0.85 + 0.5 * kick());
    // Every surface is shaded for every pixel (their patterns take derivatives), then one shown.
    vec4 curtain = sapphireCascadeCurtain(q.z, q.y, footprint);
    vec2 rockAt = part == 4.0 ? vec2(atan(n.z, n.x) * 0.6 + floor(q.z / bay) * 7.0, q.y * 2.0)
                : (side ? vec2(q.z / bay * 4.0, q.y * 2.0) : vec2(q.z / bay * 4.0, q.x * 2.0 + 40.0));
    vec3 rock = sapphireCascadeRock(rockAt, n, ride.rd, part == 4.0 ? 0.8 + 0.6 * max(n.x, 0.0) : light, footprint * 2.0);
    vec3 colour;
    if (part == 0.0) {
        // The water's face: a sheen of the grotto's light rippling over it, brightest where it
        // glances, over the light of the fall itself.
        float ripple = noise2Loop(vec2(q.z / sapphireCascadePeriod() * SAPPHIRE_CASCADE_BAYS * 3.0, q.y * 0.8 + sapphireCascadeFlow() * 1.5), vec2(SAPPHIRE_CASCADE_BAYS * 3.0, 64.0));
        float glance = pow(1.0 - abs(ride.rd.x), 2.0);
        colour = curtain.rgb + mix(paletteStop(4), vec3(1.0), 0.4) * smoothstep(0.55, 0.8, ripple) * (0.15 + 0.35 * glance);
    } else if (part == 2.0) {
        // The ledge: wet rock, puddles mirroring the curtain's light, brightest at its edge.
        float puddle = smoothstep(0.45, 0.6, noise2Loop(vec2(q.z / bay * 3.0, q.x * 2.0), vec2(SAPPHIRE_CASCADE_BAYS * 3.0, 97.0)));
        vec3 shine = mix(paletteStop(1), paletteStop(3), 0.5) * light * (0.5 + 0.6 * nearCurtain);
        colour = mix(rock, shine, puddle * 0.7);
    } else if (part == 3.0) {
        // The overhang, lit from below by the water's light.
        colour = rock * 0.75 + mix(paletteStop(1), paletteStop(3), 0.5) * 0.06 * light;
    } else {
        colour = rock;
    }
    // The kick floods the grotto with the water's colour.
    colour += mix(paletteStop(1), paletteStop(2), 0.4) * 0.12 * kick() * (part == 0.0 ? 0.0 : 1.0);
    // Drops glint in the air with the treble.
    vec2 dropAt = vec2(ride.rd.x / max(ride.rd.z, 0.2), ride.rd.y / max(ride.rd.z, 0.2)) * 70.0 + vec2(0.0, sapphireCascadeFlow() * 20.0);
    float drop = step(0.993 - 0.02 * audioTreble(), hash12(mod(floor(dropAt), 1280.0))) * smoothstep(0.4, 0.1, length(fract(dropAt) - 0.5));
    colour += mix(paletteStop(4), vec3(0.8), 0.3) * drop * (0.3 + audioTreble());
    vec3 mist = mix(paletteStop(1), paletteStop(3), 0.5) * 0.3;
    return applyFog(colour, t, mist);
}

vec4 sapphireCascadeFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    // Along the ledge near the rock, looking ahead and out towards the falling water; now and
    // then the walker turns to face the fall, then looks on along the ledge again, and the
    // beat clock hurries the turns.
    float turn = sin(wrapPhase(phase() * 0.16 + beatClock() * 0.06, TAU));
    float lift = sin(wrapPhase(phase() * 0.23 + 1.0, TAU));
    vec3 ro = vec3(-0.6 + 0.25 * turn, -0.2 + 0.25 * lift, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(1.1 + 0.45 * turn, 0.05 + 0.1 * turn - 0.25 * lift, 2.6 - 1.2 * turn), 1.0);
    Ride ride = passageViewRide(ro, rd, sapphireCascadeDistance(), sapphireCascadePeriod());
    return finish(sapphireCascadeWorld(ride), fragCoord);
}

vec4 sapphireCascadeCoasterFragment(vec2 fragCoord) {
    // The track runs along the ledge, swinging up towards the overhang and out by the falls. The
    // car hangs close under its rail and the rider looks out towards the falls at eye height, so
    // the rail stays in the top of the picture instead of passing out of it overhead.
    Ride ride = coasterRide(sceneCoord(fragCoord), sapphireCascadeDistance(), sapphireCascadePeriod(), vec2(-0.15, 0.0), 0.8, coasterWatching(coasterOf(TRACK_LATTICE, 0.5, 0.09, 0.14, 0.1), vec3(1.3, 0.1, 3.0), 0.35));
    return finish(coasterTrack(ride, sapphireCascadeWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Garnet Gallery (256)
//
// Strolling down a long gallery of garnets with garnet-red walls: down the hall stand plinths of
// pale marble, each bearing a big cut garnet (a table, crown and pavilion facets) that turns
// and rocks under the skylight, its facets flashing as they catch it and the red light that
// passes through it lying on the plinth and the floor; gilt frames hang along both walls, each
// showing a garnet on a dark ground under its own spotlight, and the polished floor mirrors it
// all. The camera keeps to the right and looks across at the stones as they pass, so the
// gallery's end sits off to the right. The stones turn and glint with the beat clock, the kick
// fires their facets in the palette's colours, the spotlights breathe with the swell and the
// treble sets sparks in the stones. Size scales the pictures and the stones.

const vec2 GARNET_GALLERY_HALF = vec2(2.2, 1.4);  // half width and half height of the hall
const float GARNET_GALLERY_COUNT = 24.0;          // pictures along a wall before they repeat

float garnetGalleryBay() { return 1.6 + 0.8 * sizeScale(); }
float garnetGalleryFrame() { return 0.34 + 0.16 * sizeScale(); }
float garnetGalleryPeriod() { return GARNET_GALLERY_COUNT * garnetGalleryBay(); }
float garnetGalleryDistance() { return surgingTravel(0.3); }

// A cut garnet seen face on, at p within its picture (-1…1): colour and cover.
vec4 garnetGalleryGem(vec2 p, float id) {
    float turn = wrapPhase(phase() * 0.15 + beatClock() * 0.25, TAU) * (mod(id, 2.0) * 2.0 - 1.0) + id;
    vec2 g = rot2(turn) * p;
    float sides = 6.0 + mod(id, 3.0) * 2.0;
    float edge = polygonRadius(g, sides);
    float girdle = 0.62;
    float cover = smoothstep(girdle + fwidth(edge), girdle, edge);
    // Facets: a table in the middle, a ring of crown facets round it, each lit its own way.
    float a = atan(g.y, g.x);
    float facet = floor(a / TAU * sides * 2.0 + 0.5);
    float table = step(edge, 0.3);
    float light = table > 0.5 ? 0.55 : 0.25 + 0.6 * hash11(facet + id * 7.0 + floor(wrapPhase(beatClock() * 2.0, 64.0)));
    vec3 red = mix(paletteStop(0), paletteStop(3), 0.35 * hash11(id)) * 1.5;
    vec3 colour = red * light * (0.7 + 1.4 * kick());
    float fire = square(max(1.0 - abs(edge - 0.3) * 12.0, 0.0));
    colour += mix(paletteStop(4), red, 0.4) * fire * (0.4 + 0.8 * kick());
    float spark = step(0.96 - 0.1 * audioTreble(), hash12(vec2(facet, id + floor(wrapPhase(phase() * 3.0, 64.0)))));
    colour += paletteStop(4) * spark * (0.2 + 0.9 * audioTreble()) * (1.0 - table);
    return vec4(colour, cover);
}

// The gallery's walls at z along the hall (pattern distance), height `across` (-1…1); `side`
// 0 left, 1 right.
vec3 garnetGalleryWall(float z, float across, float side) {
    float bay = garnetGalleryBay();
    float index = floor(z / bay);
    float id = mod(index, GARNET_GALLERY_COUNT) + side * 31.0;
    vec2 inBay = vec2(z / bay - index - 0.5, across);
    float spot = 0.8 + 0.35 * audioSwell() + 0.7 * kick();
    vec3 damask = mix(paletteStop(0), paletteStop(1), 0.35) * 0.46;
    float pattern = 0.5 + 0.5 * sin(inBay.x * 18.0) * sin(across * 20.0);
    vec3 colour = damask * (0.8 + 0.25 * pattern * passageStripeFade(fwidth(across * 20.0 / TAU)));
    // The spotlight's pool on the wall round the picture.
    vec2 pool2 = inBay * vec2(2.0 * bay / GARNET_GALLERY_HALF.y, 1.2);
    float pool = exp(-dot(pool2, pool2) * 1.5);
    colour *= 0.65 + 1.3 * pool * spot;
    // The picture: a gilt frame round a dark canvas holding the gem.
    vec2 local = vec2(inBay.x * bay, (across - 0.1) * GARNET_GALLERY_HALF.y) / garnetGalleryFrame();
    vec2 box = abs(local);
    float outer = max(box.x, box.y);
    float rate = fwidth(outer);
    float frame = smoothstep(1.0 + rate, 1.0, outer) * smoothstep(0.82 - rate, 0.82, outer);
    float canvas = smoothstep(0.82 + rate, 0.82, outer);
    vec3 gilt = mix(paletteStop(3), vec3(0.75, 0.6, 0.3), 0.5) * (0.5 + 0.7 * pool * spot);
    float moulding = 0.6 + 0.4 * sin((outer - 0.82) / 0.18 * PI);
    colour = mix(colour, gilt * moulding, frame);
    vec4 gem = garnetGalleryGem(local / 0.8, id);
    vec3 picture = mix(vec3(0.02, 0.015, 0.03), gem.rgb, gem.a) * (0.6 + 0.6 * pool * spot);
    return mix(colour, picture, canvas);
}

// The parquet floor: boards along the hall.
vec3 garnetGalleryFloor(float z, float across) {
    vec2 board = vec2(z / (0.5 * garnetGalleryBay()), across * GARNET_GALLERY_HALF.x / 0.18);
    board.x += 0.37 * floor(board.y);
    float rate = max(fwidth(board.x), fwidth(board.y));
    vec2 seam = abs(fract(board) - 0.5);
    float line = smoothstep(0.46 - rate, 0.5, max(seam.x * 0.6, seam.y)) * passageStripeFade(rate);
    vec3 wood = mix(vec3(0.18, 0.1, 0.07), paletteStop(0) * 0.3, 0.3) * (0.8 + 0.3 * hash12(mod(floor(board), vec2(48.0, 97.0))));
    // The skylight's light lies down the middle of the floor and flares with the kick.
    float skylight = exp(-across * across * 5.0) * (0.35 + 0.9 * kick());
    return wood * (1.0 - 0.5 * line) * (0.8 + skylight) + mix(paletteStop(4), paletteStop(3), 0.5) * skylight * 0.12;
}

// The ceiling: a skylight strip down the middle, coffers either side.
vec3 garnetGalleryCeiling(float z, float across) {
    float sky = smoothstep(0.3, 0.25, abs(across));
    vec3 coffer = vec3(0.1, 0.08, 0.09) * (0.7 + 0.3 * step(0.1, abs(fract(z / garnetGalleryBay() * 2.0) - 0.5)));
    // Glazing bars across the skylight, fading where they crowd.
    float pane = z / garnetGalleryBay() * 3.0;
    float rate = fwidth(pane);
    float bar = smoothstep(0.44 - rate, 0.5, abs(fract(pane) - 0.5)) * passageStripeFade(rate);
    vec3 glass = mix(paletteStop(4), paletteStop(3), 0.5) * (0.7 + 0.4 * kick()) * (1.0 - 0.7 * bar);
    return mix(coffer, glass, sky);
}

// The hall from ro: the surface a ray meets and the distance to it.
vec3 garnetGalleryCast(vec3 ro, vec3 rd, float along, out float t, out float wall) {
    vec2 heading = vec2(rd.x < 0.0 ? -1.0 : 1.0, rd.y < 0.0 ? -1.0 : 1.0);
    vec2 exits = (GARNET_GALLERY_HALF - heading * ro.xy) / max(abs(rd.xy), 1e-4);
    bool side = exits.x < exits.y;
    t = min(min(exits.x, exits.y), 60.0);
    vec3 at = ro + rd * t;
    wall = side ? (rd.x < 0.0 ? 0.0 : 1.0) : (rd.y < 0.0 ? 2.0 : 3.0);
    // Every part is shaded for every pixel (their patterns take derivatives), then one is shown.
    float z = at.z + along;
    vec3 onWall = garnetGalleryWall(z, at.y / GARNET_GALLERY_HALF.y, wall);
    vec3 onFloor = garnetGalleryFloor(z, at.x / GARNET_GALLERY_HALF.x);
    vec3 onCeiling = garnetGalleryCeiling(z, at.x / GARNET_GALLERY_HALF.x);
    return side ? onWall : (wall == 2.0 ? onFloor : onCeiling);
}

// The cut garnets on their plinths down the hall, one before every picture of the left wall.
const float GARNET_GALLERY_PLINTH_X = -1.05;
const float GARNET_GALLERY_CROWN = 8.0;  // facets round the crown, and round the pavilion

float garnetGalleryStone() { return 0.22 + 0.1 * sizeScale(); }
float garnetGalleryGemY() { return -0.35; }

// A ray (in the gem's own frame, the stone's radius 1) against the cut stone: a table on top,
// a ring of crown facets, the girdle and a ring of pavilion facets falling to the culet. The
// entry distance (a large value for a miss), the facet's normal and its number (0 the table,
// 1… the crown, 9… the pavilion).
float garnetGalleryCut(vec3 o, vec3 d, out vec3 n, out float facet) {
    // The table first, then the crown and pavilion facets in pairs round the stone: each pair's
    // direction is the last one's turned by an eighth, the pavilion's half a step further on.
    float enter = -1e4;
    float leave = 1e4;
    n = vec3(0.0, 1.0, 0.0);
    facet = 0.0;
    float facing = d.y;
    float gap = 0.42 - o.y;
    if (abs(facing) < 1e-6) {
        enter = gap < 0.0 ? 1e4 : enter;
    } else if (facing < 0.0) {
        enter = gap / facing;
    } else {
        leave = gap / facing;
    }
    // The facets' slopes: (cosine, sine) of 0.62 rad up for the crown, 0.78 rad down for the
    // pavilion.
    const vec4 tilts = vec4(0.81387, 0.58104, 0.71091, -0.70328);
    const vec2 reaches = vec2(0.78, 0.68);
    const mat2 step8 = mat2(0.70710678, 0.70710678, -0.70710678, 0.70710678);
    const mat2 half8 = mat2(0.92387953, 0.38268343, -0.38268343, 0.92387953);
    vec2 around = vec2(0.92387953, 0.38268343);
    for (int i = 0; i < ROLLED(8); ++i) {
        for (int k = 0; k < 2; ++k) {
            vec2 a = k == 0 ? around : half8 * around;
            vec2 tilt = k == 0 ? tilts.xy : tilts.zw;
            vec3 normal = vec3(a.x * tilt.x, tilt.y, a.y * tilt.x);
            float towards = dot(d, normal);
            float room = (k == 0 ? reaches.x : reaches.y) - dot(o, normal);
            float at = room / (abs(towards) > 1e-6 ? towards : 1e-6);
            if (towards < 0.0 && at > enter) {
                enter = at;
                n = normal;
                facet = float(1 + i + 8 * k);
            } else if (towards > 0.0) {
                leave = min(leave, at);
            }
        }
        around = step8 * around;
    }
    return enter < leave && enter > 0.0 ? enter : 1e4;
}

// The nearest garnet or plinth along a ray: distance, normal, and what was met (x the bay's
// number, y 0 for a stone, 1 for a plinth, z the facet).
float garnetGalleryPieces(vec3 ro, vec3 rd, float along, out vec3 n, out vec3 what) {
    float bay = garnetGalleryBay();
    float r = garnetGalleryStone();
    float best = 1e4;
    n = vec3(0.0, 1.0, 0.0);
    what = vec3(0.0);
    float tx = abs(rd.x) > 1e-4 ? (GARNET_GALLERY_PLINTH_X - ro.x) / rd.x : 0.0;
    // The ray passes the row of plinths in one bay: its stone and the neighbour on the side
    // it passes nearer are the only ones it can meet.
    float crossing = (ro.z + rd.z * max(tx, 0.0) + along) / bay;
    float centreBay = floor(crossing);
    float otherBay = centreBay + (fract(crossing) < 0.5 ? -1.0 : 1.0);
    vec3 inv = 1.0 / (abs(rd) + 1e-6) * sign(rd + 1e-9);
    for (int k = 0; k < ROLLED(2); ++k) {
        float index = k == 0 ? centreBay : otherBay;
        vec3 base = vec3(GARNET_GALLERY_PLINTH_X, garnetGalleryGemY(), (index + 0.5) * bay - along);
        // The plinth: a column of pale stone from the floor to under the gem.
        vec3 near;
        vec2 span = boxSpan(ro, inv, vec3(base.x - 0.2, -GARNET_GALLERY_HALF.y, base.z - 0.2), vec3(base.x + 0.2, base.y - 0.75 * r, base.z + 0.2), near);
        if (span.x < span.y && span.x > 0.0 && span.x < best) {
            best = span.x;
            n = near.x >= max(near.y, near.z) ? vec3(-sign(rd.x), 0.0, 0.0) : (near.y >= near.z ? vec3(0.0, -sign(rd.y), 0.0) : vec3(0.0, 0.0, -sign(rd.z)));
            what = vec3(index, 1.0, 0.0);
        }
        // The stone, turning on its plinth and rocking a little.
        float id = mod(index, GARNET_GALLERY_COUNT);
        float turn = wrapPhase(phase() * 0.3 + beatClock() * 0.4 + id * 1.7, TAU);
        mat3 spin = mat3(cos(turn), 0.0, sin(turn), 0.0, 1.0, 0.0, -sin(turn), 0.0, cos(turn));
        float rock = 0.25 * sin(turn * 2.0 + id);
        mat3 tip = mat3(1.0, 0.0, 0.0, 0.0, cos(rock), sin(rock), 0.0, -sin(rock), cos(rock));
        mat3 frame = tip * spin;
        vec3 o = (ro - base) / r;
        // Only rays that come near the stone's sphere are cut against its facets.
        float b = dot(o, rd);
        if (b * b - dot(o, o) + 1.0 > 0.0) {
            vec3 facetN;
            float facet;
            float tg = garnetGalleryCut(frame * o, frame * rd, facetN, facet) * r;
            if (tg < best) {
                best = tg;
                n = transpose(frame) * facetN;
                what = vec3(index, 0.0, facet);
            }
        }
    }
    return best;
}

// A garnet's face: deep red where light passes through it, its facets flashing the spotlight
// and the palette's colours as they turn; the kick fires them.
vec3 garnetGalleryStoneLight(vec3 rd, vec3 n, vec3 what) {
    float id = mod(what.x, GARNET_GALLERY_COUNT);
    vec3 red = mix(paletteStop(0), paletteStop(3), 0.3 * hash11(id)) * 1.3;
    vec3 spot = normalize(vec3(0.3, 1.0, -0.2));
    vec3 r = reflect(rd, n);
    // Light through the stone: a refracted ray that meets the spotlight glows red, one that
    // looks down into the dark pavilion shows the deep body colour.
    vec3 inside = refract(rd, n, 0.57);
    float through = dot(inside, inside) > 0.0 ? 0.5 + 0.5 * dot(normalize(inside), vec3(0.0, -1.0, 0.0)) : 0.3;
    float fire = hash11(what.z + id * 17.0 + floor(wrapPhase(beatClock() * 2.0, 64.0)));
    vec3 body = red * (0.12 + 1.2 * through * (0.3 + 0.7 * fire));
    vec3 flash = palette(fire * 2.0 + id * 0.1) * kick() * (0.3 + 0.7 * fire);
    float specular = pow(max(dot(r, spot), 0.0), 40.0);
    float fresnel = 0.1 + 0.5 * pow(1.0 - clamp(dot(-rd, n), 0.0, 1.0), 3.0);
    vec3 hall = mix(paletteStop(0) * 0.15, mix(paletteStop(4), paletteStop(3), 0.5) * 0.6, smoothstep(0.0, 0.8, r.y));
    vec3 sparkle = paletteStop(4) * step(0.9 - 0.1 * audioTreble(), fire) * audioTreble() * 0.5;
    return body * (1.0 + 0.6 * kick()) + flash * red * 2.0 + hall * fresnel + vec3(1.0, 0.92, 0.85) * specular * 0.9 + sparkle;
}

vec4 garnetGalleryFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float along = mod(garnetGalleryDistance(), garnetGalleryPeriod());
    // The visitor keeps to the right and turns to the garnets and the pictures on the left as
    // they pass, so the row of plinths sweeps across the view and the hall's end lies off to the
    // right. Now and then the visitor steps back to take in the whole hall and its end, and
    // then turns to the stones again; the beat clock hurries the stroll.
    float stroll = sin(wrapPhase(phase() * 0.11 + beatClock() * 0.05, TAU));
    vec3 ro = vec3(1.0 - 0.6 * stroll, -0.25 + 0.2 * stroll, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(-1.6 + 1.5 * max(stroll, 0.0), -0.35 + 0.2 * max(stroll, 0.0), 2.6 + 3.0 * max(stroll, 0.0)), 1.0);
    float t;
    float wall;
    vec3 colour = garnetGalleryCast(ro, rd, along, t, wall);
    // The polished floor mirrors the walls and the ceiling.
    vec3 at = ro + rd * t;
    float bounceT;
    float bounceWall;
    vec3 mirrored = garnetGalleryCast(vec3(at.x, -GARNET_GALLERY_HALF.y + 1e-3, at.z), vec3(rd.x, -rd.y, rd.z), along, bounceT, bounceWall);
    colour += wall == 2.0 ? mirrored * 0.3 * exp(-bounceT * 0.2) : vec3(0.0);
    // The stones' red light lies on the floor round each plinth.
    if (wall == 2.0) {
        float bay = garnetGalleryBay();
        vec2 fromPlinth = vec2(at.x - GARNET_GALLERY_PLINTH_X, mod(at.z + along, bay) - 0.5 * bay);
        float pool = exp(-dot(fromPlinth, fromPlinth) * 3.0);
        colour = colour * (1.0 - 0.5 * exp(-dot(fromPlinth, fromPlinth) * 12.0)) + mix(paletteStop(0), paletteStop(3), 0.3) * pool * (0.25 + 0.5 * kick());
    }
    vec3 n;
    vec3 what;
    float tp = garnetGalleryPieces(ro, rd, along, n, what);
    if (tp < t) {
        t = tp;
        vec3 hit = ro + rd * tp;
        if (what.y < 0.5) {
            colour = garnetGalleryStoneLight(rd, n, what);
        } else {
            // A plinth of pale marble: lit from the skylight above, the stone's red glow on its top.
            vec3 marble = mix(vec3(0.62, 0.58, 0.55), paletteStop(4), 0.2);
            float vein = noise2(vec2(hit.y * 3.0, (hit.z + along) * 7.0 + hit.x * 7.0));
            marble *= 0.8 + 0.25 * smoothstep(0.4, 0.6, vein);
            float light = 0.3 + 0.5 * max(n.y, 0.0) + 0.25 * max(dot(n, normalize(vec3(1.0, 0.3, -0.6))), 0.0);
            float top = garnetGalleryGemY() - 0.75 * garnetGalleryStone();
            float glow = exp(-(top - hit.y) * 4.0);
            colour = marble * light * (0.7 + 0.3 * smoothstep(-GARNET_GALLERY_HALF.y, -GARNET_GALLERY_HALF.y + 0.6, hit.y)) + mix(paletteStop(0), paletteStop(3), 0.3) * glow * (0.4 + 0.8 * kick());
        }
    }
    vec3 fogColour = mix(paletteStop(0), paletteStop(1), 0.3) * 0.1;
    colour = applyFog(colour, t, fogColour);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Luminous Nautilus (257) and Luminous Nautilus Coaster (419)
//
// Swimming through the chambers of a glowing nautilus shell: a curving passage of pearly nacre,
// each chamber a little wider than the last and closed by a curved septum pierced in its
// middle, so the openings line up into the distance round the shell's bend. Growth lines ring
// the nacre, its sheen shifts colour with the angle of view, and the septa's rims glow. The kick
// lights the rims, the swell the nacre's sheen, the beat clock runs a glow through the
// chambers, the treble sparkles the pearl. Size scales the chambers.

const float LUMINOUS_NAUTILUS_COUNT = 16.0;   // chambers before the pattern repeats
const float LUMINOUS_NAUTILUS_RADIUS = 1.15;  // radius at the start of a chamber
const float LUMINOUS_NAUTILUS_HOLE = 0.5;     // radius of the opening through a septum
const int LUMINOUS_NAUTILUS_SEEN = 6;

float luminousNautilusChamber() { return 1.8 * sizeScale(); }
float luminousNautilusPeriod() { return LUMINOUS_NAUTILUS_COUNT * luminousNautilusChamber(); }
float luminousNautilusDistance() { return surgingTravel(0.3); }

// The shell's bend: the passage's centre line, repeating after the period.
vec2 luminousNautilusBend(float z) {
    // One sine serves both ways: the shell sweeps across and climbs as it turns.
    float s = cheapSine(2.0 * TAU * z / luminousNautilusPeriod());
    return vec2(0.65 * s, 0.3 * s * s - 0.15);
}

float luminousNautilusRadius(float z) {
    return LUMINOUS_NAUTILUS_RADIUS * (1.0 + 0.14 * cheapSine(PI * fract(z / luminousNautilusChamber())));
}

float luminousNautilusWall(vec3 q) { return luminousNautilusRadius(q.z) - length(q.xy - luminousNautilusBend(q.z)); }

vec3 luminousNautilusWorld(Ride ride) {
    float chamber = luminousNautilusChamber();
    float t;
    bool hit;
    // The bend never carries the wall nearer the shell's mean axis than this.
    RIDE_TRACE(luminousNautilusWall, ride, 0.45, 0.45, 22, 40.0, t, hit);
    RIDE_SETTLE(luminousNautilusWall, ride, t);
    // The septa: at the start of every chamber, a wall across the passage with an opening in
    // its middle. The first one the ray meets outside its opening stops it.
    float first = floor(ride.along / chamber) + 1.0;
    float septum = -1.0;
    vec2 across = vec2(0.0);
    for (int i = 0; i < LUMINOUS_NAUTILUS_SEEN; ++i) {
        float index = first + float(i);
        float ts = (index * chamber - ride.along) / max(ride.rd.z, 1e-4);
        if (ts > t) {
            break;
        }
        vec2 xy = ride.ro.xy + ride.rd.xy * ts - luminousNautilusBend(index * chamber);
        if (length(xy) > LUMINOUS_NAUTILUS_HOLE) {
            t = ts;
            septum = mod(index, LUMINOUS_NAUTILUS_COUNT);
            across = xy;
            break;
        }
    }
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec2 c = q.xy - luminousNautilusBend(q.z);
    float r = length(c);
    float f = fract(q.z / chamber);
    float index = mod(floor(q.z / chamber), LUMINOUS_NAUTILUS_COUNT);
    // A glow runs through the chambers with the beat clock.
    float run = pow(0.5 + 0.5 * cos(TAU * (index / 8.0 - wrapPhase(beatClock() * 0.5, 1.0))), 6.0) * min(beatClock(), 1.0);
    vec3 nacreBase = mix(vec3(0.7, 0.68, 0.72), paletteStop(0), 0.3);
    vec3 colour;
    if (septum >= 0.0) {
        // The septum: concentric growth of nacre round the opening, its rim glowing.
        float rim = exp(-(length(across) - LUMINOUS_NAUTILUS_HOLE) * 16.0);
        float rings = 0.5 + 0.5 * sin(length(across) * 22.0 + 2.0 * sin(atan(across.y, across.x) * 3.0));
        float sheen = 0.5 + 0.5 * sin(length(across) * 6.0 + 6.0 * (1.0 - ride.rd.z) + septum);
        vec3 pearl = mix(nacreBase, palette(septum / 8.0 + sheen), 0.35 + 0.3 * audioSwell());
        colour = pearl * (0.25 + 0.2 * rings * passageStripeFade(fwidth(length(across) * 22.0 / TAU)));
        colour += palette(septum / 8.0 + 0.6) * rim * (0.4 + 1.4 * kick() + 0.6 * run);
    } else {
        // The wall: nacre with growth lines round it, its sheen turning with the view.
        vec3 n = normalize(vec3(-c / max(r, 1e-4), 0.14 * PI * LUMINOUS_NAUTILUS_RADIUS / chamber * cos(PI * f)));
        float facing = max(dot(n, -ride.rd), 0.0);
        float growth = f * 28.0;
        float line = smoothstep(0.3, 0.5, abs(fract(growth) - 0.5)) * passageStripeFade(fwidth(growth));
        float sheen = 0.5 + 0.5 * sin(passageAngle(c) * TAU * 2.0 + 4.0 * facing + index);
        vec3 pearl = mix(nacreBase, palette(index / 8.0 + 0.5 * sheen), 0.3 + 0.35 * audioSwell());
        colour = pearl * (0.12 + 0.55 * facing) * (1.0 - 0.3 * line);
        // Light from the septum ahead spills along the wall near it, and glows with the run.
        colour += palette(index / 8.0 + 0.6) * exp(-(1.0 - f) * chamber * 2.5) * (0.25 + 1.1 * kick() + 0.5 * run);
        float sparkle = step(0.99 - 0.03 * audioTreble(), hash12(vec2(floor(passageAngle(c) * 120.0), floor(f * 30.0) + index * 31.0)));
        colour += paletteStop(4) * sparkle * (0.3 + audioTreble());
    }
    vec3 fogColour = mix(paletteStop(1), paletteStop(3), 0.5) * 0.15;
    colour = applyFog(colour, t, fogColour);
    // Beyond the last opening the shell's heart glows.
    colour += mix(paletteStop(3), paletteStop(4), 0.5) * (hit || septum >= 0.0 ? 0.0 : 0.6 + kick());
    return colour;
}

vec4 luminousNautilusFragment(vec2 fragCoord) {
    // Straight through the openings, following the shell's bend.
    float along = mod(luminousNautilusDistance(), luminousNautilusPeriod());
    vec3 ro = vec3(luminousNautilusBend(along), 0.0);
    // The swimmer keeps to the outer side of the chambers and looks in across the shell's
    // curl, so the septa sweep past as pearly arches on one side, their openings stepping away
    // in a curve towards the other, never a target at the centre of the view.
    float look = 0.62 + 0.08 * sin(wrapPhase(phase() * 0.09, TAU));
    ro.xy += vec2(0.3, 0.12) * LUMINOUS_NAUTILUS_RADIUS;  // within the septa's openings
    vec3 ahead = normalize(vec3(luminousNautilusBend(along + 2.0) - luminousNautilusBend(along), 2.0));
    vec3 forward = normalize(ahead + vec3(-look, -0.12, 0.0));
    vec3 right = normalize(cross(vec3(0.0, 1.0, 0.0), forward));
    vec3 up = cross(forward, right);
    vec2 p = sceneCoord(fragCoord);
    vec3 rd = normalize(forward * 0.95 + right * p.x + up * p.y);
    Ride ride = passageViewRide(ro, rd, luminousNautilusDistance(), luminousNautilusPeriod());
    return finish(luminousNautilusWorld(ride), fragCoord);
}

vec4 luminousNautilusCoasterFragment(vec2 fragCoord) {
    // The track winds round inside the openings, following the shell's bend.
    Ride ride;
    COASTER_RIDE(ride, sceneCoord(fragCoord), luminousNautilusDistance(), luminousNautilusPeriod(), vec2(0.0), 0.42,
                 luminousNautilusBend, coasterOf(TRACK_LATTICE, 0.7, 0.11, 0.13, 0.0));
    vec3 colour = luminousNautilusWorld(ride);
    vec3 shown;
    COASTER_TRACK(ride, colour, luminousNautilusBend, shown);
    return finish(shown, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Indigo Infinity (258)
//
// A walk between two facing mirrors that stand on an indigo plain under the night: a row of
// light posts runs between them, and the mirrors repeat posts, floor and walker without end,
// each reflection a little deeper in indigo, so the plain seems to stretch to infinity on both
// sides. Above the mirrors' glowing top edges the stars show. A chase runs down the posts with
// the beat clock, the kick fires them, the treble sparkles along the mirror edges. Size scales
// the spacing of the posts.

const float INDIGO_INFINITY_HALF = 1.4;    // distance of each mirror from the middle
const float INDIGO_INFINITY_TOP = 2.3;     // height of the mirrors
const float INDIGO_INFINITY_POST = 0.55;   // the posts stand this far right of the middle
const float INDIGO_INFINITY_HEIGHT = 1.5;  // height of a post
const float INDIGO_INFINITY_COUNT = 32.0;  // posts before the row repeats
const int INDIGO_INFINITY_IMAGES = 8;     // reflections a ray looks through at most

float indigoInfinitySpacing() { return 1.6 * sizeScale(); }
float indigoInfinityPeriod() { return INDIGO_INFINITY_COUNT * indigoInfinitySpacing(); }
float indigoInfinityDistance() { return surgingTravel(0.35); }

// The mirrors unfolded: a straight ray crosses image after image of the passage; image n lies
// across x = 2n·half and is mirrored when n is odd. The across position of the posts in image n.
float indigoInfinityPostX(float n) {
    float mirrored = mod(n, 2.0) < 0.5 ? 1.0 : -1.0;
    return 2.0 * n * INDIGO_INFINITY_HALF + mirrored * INDIGO_INFINITY_POST;
}

vec4 indigoInfinityFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float along = mod(indigoInfinityDistance(), indigoInfinityPeriod());
    float spacing = indigoInfinitySpacing();
    vec3 ro = vec3(-0.35, 0.85, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(0.1, 0.55, 4.0), 1.0);
    vec3 indigo = mix(paletteStop(0), paletteStop(1), 0.4);
    // Where the ray leaves the mirrors over their top edge it sees the open night.
    float dirX = rd.x >= 0.0 ? 1.0 : -1.0;
    float crossStep = 2.0 * INDIGO_INFINITY_HALF / max(abs(rd.x), 1e-4);
    float firstCross = (dirX * INDIGO_INFINITY_HALF - ro.x) / (abs(rd.x) > 1e-4 ? rd.x : 1e-4);
    float overT = 1e4;
    float overImages = 0.0;
    if (rd.y > 0.0) {
        float riseT = (INDIGO_INFINITY_TOP - ro.y) / rd.y;
        // The mirror whose plane the ray crosses above the top: the first crossing after riseT.
        float k = max(ceil((riseT - firstCross) / crossStep), 0.0);
        overT = firstCross + k * crossStep;
        overImages = k;
    }
    float floorT = rd.y < 0.0 ? ro.y / -rd.y : 1e4;
    float t = min(floorT, overT);
    float images = floor((ro.x + rd.x * t + INDIGO_INFINITY_HALF) / (2.0 * INDIGO_INFINITY_HALF));
    float fade = pow(0.8, abs(images));
    vec3 colour;
    // The light posts: the ray passes the post line of each image it crosses.
    vec3 glow = vec3(0.0);
    for (int i = 0; i < INDIGO_INFINITY_IMAGES; ++i) {
        float n = float(i) * dirX;
        float x = indigoInfinityPostX(n);
        float tp = (x - ro.x) / (abs(rd.x) > 1e-4 ? rd.x : 1e-4);
        if (tp < 0.0 || tp > t) {
            continue;
        }
        vec3 at = ro + rd * tp;
        float z = at.z + along;
        float post = floor(z / spacing + 0.5);
        float miss = abs(z - post * spacing) * length(rd.xz) / max(abs(rd.x), 0.05) * abs(rd.x);
        float inHeight = smoothstep(INDIGO_INFINITY_HEIGHT + 0.05, INDIGO_INFINITY_HEIGHT, at.y) * step(0.0, at.y);
        float id = mod(post, INDIGO_INFINITY_COUNT);
        float chase = pow(0.5 + 0.5 * cos(TAU * (id / 8.0 - wrapPhase(beatClock() * 0.5 + phase() * 0.08, 1.0))), 6.0);
        vec3 light = mix(paletteStop(2), paletteStop(3), fract(id * 0.375)) * (0.5 + 0.9 * chase + 1.3 * kick());
        glow += light * glowFalloff(miss, 0.025 + 0.002 * tp) * inHeight * pow(0.8, abs(n));
    }
    if (t == floorT) {
        // The plain: dark indigo stone in squares, lit in pools round the posts.
        vec2 g = vec2(ro.x + rd.x * t, ro.z + rd.z * t + along);
        vec2 tile = g / (0.5 * spacing);
        float rate = max(fwidth(tile.x), fwidth(tile.y));
        vec2 seam = abs(fract(tile) - 0.5);
        float joint = smoothstep(0.46 - rate, 0.5, max(seam.x, seam.y)) * passageStripeFade(rate);
        float local = g.x - indigoInfinityPostX(images);
        float post = floor(g.y / spacing + 0.5);
        vec2 toPost = vec2(local, g.y - post * spacing);
        float pool = exp(-dot(toPost, toPost) * 2.0) * (0.6 + 1.2 * kick());
        vec3 stone = indigo * (0.2 + 0.06 * hash12(mod(floor(tile), vec2(97.0, INDIGO_INFINITY_COUNT * 2.0))));
        colour = stone * (1.0 - 0.5 * joint) + palette(mod(post, INDIGO_INFINITY_COUNT) / 16.0 + 0.3) * pool * 0.5;
        // Each mirror's foot: a thin line of light where it meets the plain.
        float foot = abs(fract((g.x + INDIGO_INFINITY_HALF) / (2.0 * INDIGO_INFINITY_HALF) + 0.5) - 0.5) * 2.0 * INDIGO_INFINITY_HALF;
        colour += paletteStop(3) * smoothstep(0.03 + fwidth(foot), 0.0, foot) * 0.5;
        colour *= fade;
        colour = applyFog(colour, t * 0.4, indigo * 0.1);
    } else {
        // The night over the mirrors, and the mirror's glowing top edge just under it.
        float stars = starField(vec2(atan(rd.x, rd.z), rd.y) * 100.0, 0.9, wrapPhase(phase() * 1.5, TAU));
        colour = mix(indigo * 0.35, paletteStop(0) * 0.05, smoothstep(0.0, 0.6, rd.y)) + vec3(0.85) * stars * 0.6;
        float edgeY = ro.y + rd.y * overT - INDIGO_INFINITY_TOP;
        float edge = exp(-edgeY * 30.0) * pow(0.8, overImages);
        float sparkle = step(0.9 - 0.2 * audioTreble(), hash12(vec2(mod(floor((rd.z * overT + along) / spacing * 4.0), INDIGO_INFINITY_COUNT * 4.0), overImages)));
        colour += mix(paletteStop(3), paletteStop(4), 0.5) * edge * (0.7 + sparkle * (0.4 + audioTreble()));
    }
    colour += glow;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Golden Gyre (259) and Golden Gyre Coaster (420)
//
// A chain of golden gyroscopes hangs along the way through a swirling gyre of gold dust: each
// is three nested rings turning about three different axes round a glowing rotor, and the
// camera circles the chain as it travels along it, looking ahead past the rings as they swing.
// The rings spin up with the beat clock, the kick lights the rotors and flashes the dust, the
// swell warms the gold, the treble glints on the rings. Size scales the spacing of the gyros.

const float GOLDEN_GYRE_COUNT = 16.0;  // gyros before the chain repeats
const vec3 GOLDEN_GYRE_RINGS = vec3(1.45, 1.2, 0.95);
const float GOLDEN_GYRE_TUBE = 0.045;
const float GOLDEN_GYRE_ROTOR = 0.14;

float goldenGyreSpacing() { return 3.4 + 0.8 * sizeScale(); }
float goldenGyrePeriod() { return GOLDEN_GYRE_COUNT * goldenGyreSpacing(); }
float goldenGyreDistance() { return surgingTravel(0.35); }

// The turns of the three rings, the same for every gyro, as (cos, sin): neighbours turn the
// other way and each gyro is set a quarter turn on from the last, so they never swing in step.
// Computed once a pixel, so the march needs no sines.
vec2 goldenGyreOuter = vec2(1.0, 0.0);
vec2 goldenGyreMiddle = vec2(1.0, 0.0);
vec2 goldenGyreInner = vec2(1.0, 0.0);

void goldenGyreSpin() {
    float spin = wrapPhase(phase() * 0.5 + beatClock() * 0.7, TAU * 4.0);
    goldenGyreOuter = vec2(cos(spin), sin(spin));
    goldenGyreMiddle = vec2(cos(1.5 * spin), -sin(1.5 * spin));
    goldenGyreInner = vec2(cos(2.0 * spin), sin(2.0 * spin));
}

// A quarter turn per step of k (k whole): (x, y) → (-y, x).
vec2 goldenGyreQuarter(vec2 v, float k) {
    float q = mod(k, 4.0);
    v = q >= 2.0 ? -v : v;
    return mod(q, 2.0) >= 1.0 ? vec2(-v.y, v.x) : v;
}

// A ring's whole turn in gyro k: its spin (the other way in odd gyros) and k quarter turns on.
vec2 goldenGyreTurn(vec2 spin, float k, bool odd) { return goldenGyreQuarter(vec2(spin.x, odd ? -spin.y : spin.y), k); }

// v turned by the turn cs = (cos, sin).
vec2 goldenGyreTurned(vec2 v, vec2 cs) { return vec2(cs.x * v.x - cs.y * v.y, cs.y * v.x + cs.x * v.y); }

// The rings of the nearest gyro; id gets which part was nearest (0, 1, 2 the rings, 3 the rotor).
float goldenGyreMap(vec3 q, out float id) {
    float spacing = goldenGyreSpacing();
    float k = floor(q.z / spacing + 0.5);
    vec3 local = vec3(q.xy, q.z - k * spacing);
    // Odd gyros turn the other way: their turn is the transpose.
    bool odd = mod(k, 2.0) >= 1.0;
    // The outer ring turns about the chain's axis and tips over, the middle one about its own
    // horizontal, the inner one about its vertical. The middle ring is set one quarter turn on
    // from the outer and the inner two: found from the same k quarter turns, a step of the
    // search needs one count of them rather than three.
    vec3 a = local;
    vec2 turnA = goldenGyreTurn(goldenGyreOuter, k, odd);
    vec2 turnB = goldenGyreTurn(goldenGyreMiddle, k, odd);
    turnB = vec2(-turnB.y, turnB.x);
    vec2 turnC = -goldenGyreTurn(goldenGyreInner, k, odd);
    a.xz = goldenGyreTurned(a.xz, turnA);
    float outer = sdTorus(a.xzy, vec2(GOLDEN_GYRE_RINGS.x, GOLDEN_GYRE_TUBE));
    vec3 b = local;
    b.yz = goldenGyreTurned(b.yz, turnB);
    float middle = sdTorus(b, vec2(GOLDEN_GYRE_RINGS.y, GOLDEN_GYRE_TUBE));
    vec3 c = local;
    c.xy = goldenGyreTurned(c.xy, turnC);
    float inner = sdTorus(c.yxz, vec2(GOLDEN_GYRE_RINGS.z, GOLDEN_GYRE_TUBE));
    float rotor = length(local) - GOLDEN_GYRE_ROTOR;
    float d = outer;
    id = 0.0;
    if (middle < d) {
        d = middle;
        id = 1.0;
    }
    if (inner < d) {
        d = inner;
        id = 2.0;
    }
    if (rotor < d) {
        d = rotor;
        id = 3.0;
    }
    // Never step past the middle between two gyros, where the next one begins.
    return min(d, 0.5 * spacing - abs(local.z) + 0.2);
}

float goldenGyreMap(vec3 q) {
    float id;
    return goldenGyreMap(q, id);
}

// The normal of part id of the nearest gyro at q, from the part's own shape: each ring's torus
// normal in its turned frame, turned back (the turns are rotations, so their transposes undo them).
vec3 goldenGyreNormal(vec3 q, float id) {
    float spacing = goldenGyreSpacing();
    float k = floor(q.z / spacing + 0.5);
    vec3 local = vec3(q.xy, q.z - k * spacing);
    bool odd = mod(k, 2.0) >= 1.0;
    vec2 turnA = goldenGyreTurn(goldenGyreOuter, k, odd);
    vec2 turnB = goldenGyreTurn(goldenGyreMiddle, k + 1.0, odd);
    vec2 turnC = goldenGyreTurn(goldenGyreInner, k + 2.0, odd);
    vec3 a = local;
    a.xz = goldenGyreTurned(a.xz, turnA);
    vec3 b = local;
    b.yz = goldenGyreTurned(b.yz, turnB);
    vec3 c = local;
    c.xy = goldenGyreTurned(c.xy, turnC);
    // The outer ring lies in its frame's xy plane, the middle one in xz, the inner one in yz.
    vec3 ga = vec3(a.xy * (1.0 - GOLDEN_GYRE_RINGS.x / max(length(a.xy), 1e-4)), a.z);
    vec3 gb = vec3(b.x, 0.0, b.z) * (1.0 - GOLDEN_GYRE_RINGS.y / max(length(b.xz), 1e-4)) + vec3(0.0, b.y, 0.0);
    vec3 gc = vec3(c.x, c.yz * (1.0 - GOLDEN_GYRE_RINGS.z / max(length(c.yz), 1e-4)));
    ga.xz = goldenGyreTurned(ga.xz, turnA * vec2(1.0, -1.0));
    gb.yz = goldenGyreTurned(gb.yz, turnB * vec2(1.0, -1.0));
    gc.xy = goldenGyreTurned(gc.xy, turnC * vec2(1.0, -1.0));
    vec3 n = id < 0.5 ? ga : (id < 1.5 ? gb : (id < 2.5 ? gc : local));
    return normalize(n);
}

vec3 goldenGyreWorld(Ride ride) {
    goldenGyreSpin();
    // The gyros lie within a cylinder round the chain: march only where the ray is inside it.
    float reach = GOLDEN_GYRE_RINGS.x + 0.1;
    vec2 o = ride.ro.xy;
    vec2 d = ride.rd.xy;
    float a = max(dot(d, d), 1e-6);
    float b = dot(o, d);
    float c = dot(o, o) - reach * reach;
    float disc = b * b - a * c;
    float enter = disc > 0.0 ? max((-b - sqrt(disc)) / a, 0.0) : 1e4;
    // Beyond a few gyros the fog has them; the gyre behind shows there.
    // A coaster among the rings sees fewer of them through the dust, and pays for its track.
    float far = ride.room > 0.0 ? 11.0 : 18.0;
    float leave = disc > 0.0 ? min((-b + sqrt(disc)) / a, far) : -1.0;
    float t = enter;
    bool hit = false;
    // From the coaster's track, which hides much of the way ahead, the search looks less far and
    // takes fewer steps.
    int steps = ride.room > 0.0 ? 34 : 40;
    for (int i = 0; i < ROLLED(steps); ++i) {
        if (t > leave) {
            break;
        }
        float dist = goldenGyreMap(rideLocal(ride, ride.ro + ride.rd * t));
        if (dist < 0.0015 * t) {
            hit = true;
            break;
        }
        t += dist;
    }
    vec3 gold = mix(paletteStop(2), paletteStop(1), 0.3 + 0.3 * audioSwell());
    // The gyre behind: gold dust swirling round the chain's far end.
    vec2 sky = ride.rd.xy / max(ride.rd.z, 0.15);
    float radius = length(sky);
    float swirl = passageAtan(sky) / TAU + 0.35 * log(radius + 0.05) - wrapPhase(phase() * 0.05 + beatClock() * 0.05, 1.0);
    float arms = 0.5 + 0.5 * cheapSine(TAU * swirl * 3.0);
    float dust = fbm2Loop(vec2(fract(swirl) * 12.0, radius * 4.0), vec2(12.0, 97.0));
    vec3 colour = mix(paletteStop(0) * 0.12, gold * 0.55, arms * dust) * (0.7 + 0.6 * kick());
    colour += gold * 0.5 * exp(-radius * 2.0);
    if (hit) {
        vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
        float id;
        goldenGyreMap(q, id);
        vec3 n = goldenGyreNormal(q, id);
        vec3 light = normalize(vec3(0.3, 0.7, -0.5));
        float diffuse = max(dot(n, light), 0.0);
        vec3 reflected = reflect(ride.rd, n);
        // Polished gold mirrors the gyre's glow ahead.
        // (To the power 30 by squaring: a software renderer pays dearly for pow.)
        float glint3 = max(dot(reflected, light), 0.0);
        glint3 = glint3 * glint3 * glint3;
        float glint = square(square(glint3 * glint3)) * glint3 * glint3;
        float ahead = 0.5 + 0.5 * reflected.z;
        vec3 ring = gold * (0.15 + 0.6 * diffuse + 0.5 * ahead) + mix(paletteStop(4), gold, 0.3) * glint * (0.6 + 1.2 * audioTreble());
        vec3 rotor = mix(paletteStop(2), paletteStop(3), 0.5) * (0.5 + 0.5 * diffuse + 0.3 * ahead) * (0.8 + 1.1 * kick());
        vec3 behind = colour;
        colour = id > 2.5 ? rotor : ring * (id == 1.0 ? 0.85 : (id == 2.0 ? 1.1 : 1.0));
        colour = applyFog(colour, t, paletteStop(0) * 0.15);
        // Towards the end of the search the far gyros melt into the glow behind them, so the
        // search's end never cuts them into loose pieces.
        colour = mix(colour, behind, smoothstep(0.6 * far, far, t));
    }
    return colour;
}

vec4 goldenGyreFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    // Circling the chain as the camera travels along it, looking ahead at its axis.
    float orbit = wrapPhase(phase() * 0.12 + beatClock() * 0.08, TAU);
    vec3 ro = vec3(2.3 * cos(orbit), 2.3 * sin(orbit) * 0.7, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(0.0, 0.0, 5.0), 1.0);
    Ride ride = passageViewRide(ro, rd, goldenGyreDistance(), goldenGyrePeriod());
    return finish(goldenGyreWorld(ride), fragCoord);
}

vec4 goldenGyreCoasterFragment(vec2 fragCoord) {
    // The track runs round the rotors, inside the innermost rings.
    Ride ride = coasterRide(sceneCoord(fragCoord), goldenGyreDistance(), goldenGyrePeriod(), 0.6, coasterOf(TRACK_RAILS, 0.95, 0.07, 0.13, 0.1));
    return finish(coasterTrack(ride, goldenGyreWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Fluid Odyssey (260) and Fluid Odyssey Coaster (421)
//
// A voyage down a winding gorge whose walls are liquid: glossy walls of flowing, bulging fluid
// rise either side of a mirror-still river and bend away out of sight, open to a bright sky
// above. Waves of the liquid roll along the walls, faster with the beat clock; the kick swells
// them and flashes their colour, the swell deepens the sheen, the treble ripples the river.
// Size scales the bends.

const float LIQUID_LABYRINTH_WIDTH = 1.5;   // half width of the gorge at the river
const float LIQUID_LABYRINTH_RIVER = -1.1;  // height of the river below the axis
const float LIQUID_LABYRINTH_BENDS = 6.0;   // bends before the pattern repeats

float liquidLabyrinthBend() { return 7.0 * sizeScale(); }
float liquidLabyrinthPeriod() { return LIQUID_LABYRINTH_BENDS * liquidLabyrinthBend(); }
float liquidLabyrinthDistance() { return surgingTravel(0.35); }
float liquidLabyrinthFlow() { return wrapPhase(phase() * 0.6 + beatClock() * 0.5, TAU * 8.0); }

// The gorge's winding centre line (across only; it keeps its height).
vec2 liquidLabyrinthAxis(float z) {
    return vec2(1.8 * cheapSine(TAU * z / liquidLabyrinthPeriod() * LIQUID_LABYRINTH_BENDS * 0.5), 0.0);
}

// The liquid walls: distance from q (passage coordinates) to the nearer wall, which leans out
// as it rises and bulges with waves rolling along it.
float liquidLabyrinthWall(vec3 q) {
    float x = q.x - liquidLabyrinthAxis(q.z).x;
    float wz = TAU * q.z / liquidLabyrinthPeriod();
    float flow = liquidLabyrinthFlow();
    float waves = cheapSine(wz * 24.0 - flow + q.y * 1.7) * cheapSine(wz * 10.0 + q.y * 2.3 + 0.5 * flow);
    // The waves die away towards the brim, so the walls' tops run smooth rather than toothed.
    float bulge = (0.18 + 0.12 * kick()) * waves * smoothstep(3.0, 2.2, q.y);
    float lean = 0.35 * max(q.y - LIQUID_LABYRINTH_RIVER, 0.0);
    // The walls end in a level brim: the gorge is open to the sky.
    return max((LIQUID_LABYRINTH_WIDTH + lean + bulge - abs(x)) * 0.7, q.y - 3.0);
}

vec3 liquidLabyrinthSky(vec3 rd) {
    vec3 sky = mix(mix(paletteStop(3), paletteStop(4), 0.4) * 0.8, paletteStop(1) * 0.4, smoothstep(0.0, 0.8, rd.y));
    return sky;
}

// The liquid's colour for a surface with normal n seen along rd at q.
vec3 liquidLabyrinthLiquid(vec3 q, vec3 n, vec3 rd) {
    vec3 reflected = reflect(rd, n);
    float fresnel = 0.15 + 0.75 * pow(1.0 - clamp(dot(n, -rd), 0.0, 1.0), 3.0);
    // A deep, saturated body under a bright glossy skin: the contrast between them shapes the
    // bulges.
    vec3 body = mix(paletteStop(1), paletteStop(2), 0.5 + 0.5 * n.y);
    body *= mix(vec3(1.0), body, 0.5) * (0.3 + 0.25 * audioSwell());
    vec3 env = liquidLabyrinthSky(reflected) * (0.25 + 0.95 * smoothstep(-0.1, 0.5, reflected.y));
    vec3 colour = mix(body, env, fresnel);
    float highlight = pow(max(dot(reflected, normalize(vec3(0.3, 0.8, 0.5))), 0.0), 40.0);
    colour += mix(paletteStop(4), vec3(0.8), 0.3) * highlight * 0.9;
    // Bands of colour run through the liquid with its waves.
    float band = 0.5 + 0.5 * sin(TAU * q.z / liquidLabyrinthPeriod() * 36.0 + 3.0 * q.y - liquidLabyrinthFlow());
    colour += palette(0.3 + 0.4 * band + 0.3 * n.x) * band * band * (0.15 + 0.35 * kick());
    return colour * (1.0 + 0.6 * kick());
}

vec3 liquidLabyrinthWorld(Ride ride) {
    float riverT = ride.rd.y < 0.0 ? (LIQUID_LABYRINTH_RIVER - ride.ro.y) / ride.rd.y : 1e4;
    float far = min(riverT, 40.0);
    float t = 0.0;
    bool hit = false;
    float lastD = 1e4;
    for (int i = 0; i < 48; ++i) {
        vec3 at = ride.ro + ride.rd * t;
        float d = liquidLabyrinthWall(rideLocal(ride, at));
        lastD = d;
        if (abs(d) < 0.002 * t + 0.001) {
            hit = true;
            break;
        }
        // Short of the full step: the waves make the distance only roughly right, and a full
        // step can cross a thin crest and leave a jagged shard where it should have stopped.
        t += d * 0.85;
        // Above the rim of the gorge the ray is out under the sky.
        if (t > far || (at.y > 3.1 && ride.rd.y > 0.0)) {
            break;
        }
    }
    // A ray that ran out of steps while still creeping along a wall (as rays grazing a far
    // wall do) ends on that wall, not in the sky, so the walls' far edges do not break up.
    hit = hit || (lastD < 0.03 * t + 0.01 && t < far && !(ride.ro.y + ride.rd.y * t > 3.1 && ride.rd.y > 0.0));
    vec3 colour;
    if (hit) {
        vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
        const vec2 e = vec2(0.004, 0.0);
        vec3 n = normalize(vec3(liquidLabyrinthWall(q + e.xyy) - liquidLabyrinthWall(q - e.xyy),
                                liquidLabyrinthWall(q + e.yxy) - liquidLabyrinthWall(q - e.yxy),
                                liquidLabyrinthWall(q + e.yyx) - liquidLabyrinthWall(q - e.yyx)));
        colour = liquidLabyrinthLiquid(q, n, ride.rd);
        colour = applyFog(colour, t, liquidLabyrinthSky(vec3(0.0, 0.1, 1.0)) * 0.4);
    } else if (riverT < 1e3 && t >= far) {
        // The river: a mirror of the walls' colour and the sky, rippling with the treble.
        vec3 q = rideLocal(ride, ride.ro + ride.rd * riverT);
        float wz = TAU * q.z / liquidLabyrinthPeriod();
        float ripple = sin(wz * 90.0 + q.x * 5.0 - liquidLabyrinthFlow() * 3.0) * (0.03 + 0.08 * audioTreble());
        vec3 n = normalize(vec3(ripple * 0.5, 1.0, ripple));
        vec3 mirrored = reflect(ride.rd, n);
        float x = abs(q.x - liquidLabyrinthAxis(q.z).x) / LIQUID_LABYRINTH_WIDTH;
        vec3 walls = mix(paletteStop(1), paletteStop(2), 0.5) * 0.35;
        colour = mix(liquidLabyrinthSky(mirrored) * 0.7, walls, smoothstep(0.2, 0.9, x));
        colour = applyFog(colour, riverT, liquidLabyrinthSky(vec3(0.0, 0.1, 1.0)) * 0.4);
    } else {
        colour = liquidLabyrinthSky(ride.rd);
    }
    return colour;
}

vec4 liquidLabyrinthFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    // Down the gorge, a little above the river, looking along the bend: the boat drifts from
    // one wall towards the other and the gaze rises to the rim and sinks to the river; the
    // beat clock hurries it.
    float along = mod(liquidLabyrinthDistance(), liquidLabyrinthPeriod());
    float drift = wrapPhase(phase() * 0.1 + beatClock() * 0.04, TAU);
    vec3 ro = vec3(liquidLabyrinthAxis(along) + vec2(0.6 * sin(drift), 0.25 * sin(2.0 * drift + 1.0)), 0.0);
    vec3 target = vec3(liquidLabyrinthAxis(along + 3.0) - vec2(0.5 * sin(drift), 0.0), 3.0) + vec3(0.0, 0.2 + 0.5 * sin(drift + 2.0), 0.0);
    Ride ride = passageViewRide(ro, lookAtRay(p, ro, target, 1.0), liquidLabyrinthDistance(), liquidLabyrinthPeriod());
    return finish(liquidLabyrinthWorld(ride), fragCoord);
}

vec4 liquidLabyrinthCoasterFragment(vec2 fragCoord) {
    // The track follows the gorge's bends, swinging up its liquid walls.
    Ride ride;
    COASTER_RIDE(ride, sceneCoord(fragCoord), liquidLabyrinthDistance(), liquidLabyrinthPeriod(), vec2(0.0, 0.0), 0.9, liquidLabyrinthAxis, coasterOf(TRACK_LATTICE, 0.25, 0.09, 0.12, 0.0));
    vec3 colour = liquidLabyrinthWorld(ride);
    vec3 shown;
    COASTER_TRACK(ride, colour, liquidLabyrinthAxis, shown);
    return finish(shown, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Photon Petals (261)
//
// Flying through a meadow of flowers made of light: blossoms of glowing, translucent petals
// float one after another along the way, each turning slowly about its own heart, off the
// line of flight so they sweep past on every side, with streams of photons running out along
// their petals into a deep starry night. The kick opens every blossom and flashes its colour,
// the beat clock sends the photons racing, the swell deepens the glow, the treble scatters
// sparks. Size scales the blossoms.

const float PHOTON_PETALS_COUNT = 24.0;  // blossoms before the pattern repeats
const int PHOTON_PETALS_SEEN = 5;

float photonPetalsGap() { return 1.5; }
float photonPetalsSize() { return 0.65 + 0.3 * sizeScale(); }
float photonPetalsPeriod() { return PHOTON_PETALS_COUNT * photonPetalsGap(); }
float photonPetalsDistance() { return surgingTravel(0.35); }

// The heart of blossom k, across the way: round the line of flight, never on it.
vec2 photonPetalsHeart(float k) {
    float a = k * 2.39996;
    return vec2(cos(a), sin(a)) * (0.55 + 0.35 * hash11(k * 1.7)) * photonPetalsSize() * 1.3;
}

// The light of blossom k at p (across, relative to its heart).
vec3 photonPetalsBlossom(vec2 p, float k, float depth, float pixel) {
    float size = photonPetalsSize();
    float petals = 5.0 + mod(k, 3.0);
    float turn = (mod(k, 2.0) * 2.0 - 1.0) * wrapPhase(phase() * 0.2, TAU) + k;
    // Only the radius and the angle matter, so the blossom turns by its angle alone.
    float r = length(p) / size;
    float a = atan(p.y, p.x) - turn;
    // A rose: each petal a lobe whose tip reaches further as the blossom opens.
    float lobe = abs(cos(a * petals * 0.5));
    float open = 0.75 + 0.15 * sin(wrapPhase(phase() * 0.8, TAU) + k) + 0.3 * kick();
    float edge = sqrt(lobe) * open;
    float petal = smoothstep(edge, edge - 0.12 - pixel / size, r) * smoothstep(0.05, 0.15, r);
    float vein = smoothstep(0.08, 0.0, abs(fract(a * petals / TAU + 0.5) - 0.5) * r * 6.0);
    // Photons racing out along the petals.
    float wave = 1.0 - abs(2.0 * fract(r * 4.0 - wrapPhase(beatClock() * 0.8 + phase() * 0.3, 1.0)) - 1.0);
    wave *= wave;
    wave *= wave;
    float photons = wave * wave;
    // Each blossom its own blend of the palette (fixed stops: cheaper than a lookup per pixel).
    vec3 inner = mix(paletteStop(1), paletteStop(2), fract(k * 0.37));
    vec3 outer = mix(paletteStop(3), paletteStop(0), 0.6 * fract(k * 0.61));
    vec3 colour = mix(inner, outer, clamp(r, 0.0, 1.0));
    // Each petal is cupped: it rises to a ridge along its middle and folds down between petals,
    // lit from the upper left; its thin edge glows with the light passing through it, and a
    // sheen runs along the ridge.
    float across = abs(fract(a * petals / TAU + 0.5) - 0.5) * 2.0;
    float ridge = 1.0 - across * across;
    vec2 outwards = vec2(cos(a + turn), sin(a + turn));
    float facing = 0.65 + 0.35 * dot(outwards, vec2(-0.6, 0.8)) * min(r * 1.5, 1.0);
    float shade = (0.3 + 0.7 * ridge) * facing;
    float rim = smoothstep(0.3, 0.0, (edge - r) / max(edge, 1e-3)) * petal;
    float sheen = pow(ridge * smoothstep(0.35, 0.0, abs(r - 0.35 - 0.2 * fract(wrapPhase(phase() * 0.1, 1.0) + k * 0.3))), 3.0);
    vec3 light = colour * petal * shade * (0.55 + 0.45 * audioSwell() + 0.5 * vein + 0.8 * photons * lobe);
    light += incandescent(colour, 0.4) * rim * 0.6 + mix(colour, vec3(1.0), 0.6) * sheen * petal * 0.5;
    // The blossom's glow on the night air around it, gone by the edge of its reach.
    light += colour * 0.12 * smoothstep(1.25, 0.2, r) * (1.0 - petal) * (0.7 + 0.6 * kick());
    light += mix(paletteStop(4), colour, 0.6) / (1.0 + r * r * 150.0) * (0.5 + 0.6 * kick());
    // Near the camera a blossom thins away, so it sweeps past without filling the view.
    return light * smoothstep(0.2, 1.2, depth) * exp(-depth * 0.08) * (0.75 + 0.5 * kick());
}

vec4 photonPetalsFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float along = mod(photonPetalsDistance(), photonPetalsPeriod());
    float gap = photonPetalsGap();
    vec3 rd = normalize(vec3(p, 1.0));
    // The night behind: stars and a faint nebula.
    vec2 sky = rd.xy / rd.z;
    float nebula = 0.65 * noise2(sky * 2.0 + 3.0) + 0.35 * noise2(sky * 4.6 + 11.0);
    vec3 colour = mix(paletteStop(0) * 0.08, paletteStop(1) * 0.2, nebula);
    colour += vec3(0.85) * starField(sky * 60.0, 0.88, wrapPhase(phase() * 2.0, TAU)) * 0.7;
    // The blossoms, translucent, each adding its light.
    float first = floor(along / gap) + 1.0;
    float pixel = 1.0 / (uResolution.y * zoomLevel() * rd.z);  // a pixel's width at unit depth
    // First the blossoms within reach of this pixel are listed (three bits each), then only
    // those are drawn: away from the line of flight a pixel lies in the reach of few of them.
    // A blossom fully open reaches 1.2 of its size from its heart.
    float reach = 1.25 * photonPetalsSize();
    int reached = 0;
    int count = 0;
    for (int i = 0; i < PHOTON_PETALS_SEEN; ++i) {
        float index = first + float(i);
        vec2 fromHeart = rd.xy / rd.z * (index * gap - along) - photonPetalsHeart(mod(index, PHOTON_PETALS_COUNT));
        if (dot(fromHeart, fromHeart) <= reach * reach) {
            reached |= i << (3 * count);
            ++count;
        }
    }
    vec3 blossoms = vec3(0.0);
    for (int c = 0; c < count; ++c) {
        float index = first + float((reached >> (3 * c)) & 7);
        float depth = index * gap - along;
        float k = mod(index, PHOTON_PETALS_COUNT);
        vec2 fromHeart = rd.xy / rd.z * depth - photonPetalsHeart(k);
        // The farthest blossom comes out of the night gradually as it draws near.
        float emerge = smoothstep(float(PHOTON_PETALS_SEEN) * gap, float(PHOTON_PETALS_SEEN - 1) * gap, depth);
        blossoms += photonPetalsBlossom(fromHeart, k, depth, depth * pixel) * emerge;
    }
    // Where blossoms overlap their light adds up: a soft shoulder keeps it coloured.
    colour += blossoms / (1.0 + 0.35 * max(max(blossoms.r, blossoms.g), blossoms.b));
    // Sparks drift through the air with the treble.
    vec2 sparkAt = sky * 90.0;
    float sparks = step(0.995 - 0.02 * audioTreble(), hash12(floor(sparkAt) + floor(wrapPhase(phase() * 5.0, 256.0))));
    sparks *= smoothstep(0.4, 0.1, length(fract(sparkAt) - 0.5));
    colour += paletteStop(4) * sparks * (0.3 + audioTreble());
    return finish(colour, fragCoord);
}



// ---------------------------------------------------------------------------------------------
// Passages from Astral Torque to Neon Maelstrom, with their coaster rides.
// ---------------------------------------------------------------------------------------------

// The normal of a distance field `map` at p, from four samples at the corners of a tetrahedron
// of size eps: as good as six samples along the axes for shading, and two map calls cheaper.
#define TETRA_NORMAL(map, p, eps, n)                                                          \
    {                                                                                         \
        vec2 k_ = vec2(1.0, -1.0);                                                            \
        n = normalize(k_.xyy * map((p) + k_.xyy * (eps)) + k_.yyx * map((p) + k_.yyx * (eps)) + \
                      k_.yxy * map((p) + k_.yxy * (eps)) + k_.xxx * map((p) + k_.xxx * (eps))); \
    }

// ---------------------------------------------------------------------------------------------
// Astral Torque (263) and Astral Torque Coaster (422)
//
// A passage wound from coils of starlight: five bright strands wind along a wall of nebula and
// stars, standing out from it like the wire of a spring. The passage is wrung like a rope: its
// sections twist against each other, the twist swinging to and fro with the phase and wrenched
// further by the beat clock. The kick flares the coils, the treble lights the stars between
// them. Size scales the width of the passage.

const float CELESTIAL_COIL_PERIOD = 24.0;  // every pattern along the passage repeats after this
const float CELESTIAL_COIL_STRANDS = 5.0;
const float CELESTIAL_COIL_WINDS = 1.0;  // turns of a strand per period

float celestialCoilRadius() { return 1.0 * sizeScale(); }

// How far the passage is wrung at its distance z, in turns: a wave along it whose size swings
// with the phase and jumps with the beat clock.
float celestialCoilTwist(float z) {
    float wring = 0.3 * cheapSine(wrapPhase(phase() * 0.3, TAU)) + 0.22 * cheapSine(wrapPhase(beatClock() * 0.9, TAU));
    return wring * cheapSine(z * (TAU * 2.0 / CELESTIAL_COIL_PERIOD));
}

// Place across the strands of a wall point: the whole part counts strands, the fraction is the
// place between two of them.
float celestialCoilStrand(vec3 q) {
    float around = passageAtan(q.xy) / TAU + 0.5 + celestialCoilTwist(q.z) + wrapPhase(phase() * 0.02, 1.0);
    return around * CELESTIAL_COIL_STRANDS + q.z * (CELESTIAL_COIL_WINDS / CELESTIAL_COIL_PERIOD) * CELESTIAL_COIL_STRANDS;
}

float celestialCoilWall(vec3 q) {
    float s = fract(celestialCoilStrand(q));
    float wire = smoothstep(0.2, 0.0, abs(s - 0.5));
    return celestialCoilRadius() * (1.0 - 0.12 * wire * wire) - length(q.xy);
}

vec3 celestialCoilWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(celestialCoilWall, ride, celestialCoilRadius() * 0.86, 0.45, 40, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    // The wall's normal, from the wall function across and along the passage.
    vec3 n;
    TETRA_NORMAL(celestialCoilWall, q, 0.01, n);
    float strandPlace = celestialCoilStrand(q);
    float s = fract(strandPlace);
    // Where the strands crowd towards the far end they merge into their mean instead of
    // breaking into specks.
    float strandRate = wrappedRate(strandPlace / CELESTIAL_COIL_STRANDS) * CELESTIAL_COIL_STRANDS;
    float wire = mix(smoothstep(0.22, 0.02, abs(s - 0.5)), 0.3, smoothstep(0.25, 0.6, strandRate));
    float z = mod(q.z, CELESTIAL_COIL_PERIOD);
    float a = passageAngle(q.xy);
    float drift = wrapPhase(phase() * 0.03, 2.0);
    // The nebula behind the strands, and its stars.
    float cloud = fbm2Loop(vec2(a * 8.0, z), vec2(8.0, CELESTIAL_COIL_PERIOD));
    vec3 nebula = palette(cloud * 1.4 + a * 2.0 + drift) * (0.12 + 0.45 * cloud * cloud);
    float stars = starField(vec2(a * 96.0, z * 4.0), 0.72, wrapPhase(phase() * 3.0, TAU));
    stars *= step(fwidth(a), 2.0 * wrappedRate(a) + 1e-5);  // not along the seam where the angle wraps
    nebula += mix(paletteStop(4), vec3(1.0), 0.5) * stars * (0.5 + 1.5 * audioTreble()) * smoothstep(16.0, 4.0, t);
    // The strands: lit like polished wire, each its own colour, flaring on the kick.
    float strandIndex = mod(floor(strandPlace), CELESTIAL_COIL_STRANDS);
    vec3 toCamera = -ride.rd;
    float diffuse = 0.3 + 0.7 * max(dot(n, toCamera), 0.0);
    float shine = pow(max(dot(reflect(ride.rd, n), toCamera), 0.0), 30.0);
    vec3 strand = palette(strandIndex * 0.37 + drift + 0.3) * diffuse * (0.7 + 1.1 * kick());
    // Light runs along each strand away from the camera with the beat clock.
    float run = 0.5 + 0.5 * sin(z * (TAU * 3.0 / CELESTIAL_COIL_PERIOD) - wrapPhase(phase() * 1.2 + beatClock() * 3.0, TAU) + strandIndex);
    strand *= 0.7 + 0.6 * run * run;
    vec3 colour = mix(nebula, strand + vec3(0.9) * shine * 0.5, wire);
    // The far end of the passage is a knot of light, brighter on the swell.
    vec3 core = palette(drift + 1.1) * (0.5 + 0.4 * audioSwell());
    colour *= 0.5 + 0.8 * exp(-0.1 * t);
    return applyFog(colour, t * 0.7, core * 0.55);
}

float celestialCoilDistance() { return surgingTravel(0.4); }

vec4 celestialCoilFragment(vec2 fragCoord) {
    // The camera drifts close beside the wall and looks across the passage as it flies, so the
    // coils sweep past large on one side and the passage's far end hangs off to the other; the
    // view swings slowly about the passage, wrenched round a little with the beat clock.
    float swing = wrapPhase(phase() * 0.05 + beatClock() * 0.04, TAU);
    vec2 offset = rot2(swing) * vec2(0.45, -0.2) * celestialCoilRadius();
    vec3 forward = normalize(vec3(rot2(swing) * vec2(-0.62, 0.26), 1.0));
    vec3 right = normalize(cross(vec3(rot2(swing) * vec2(0.0, 1.0), 0.0), forward));
    vec3 up = cross(forward, right);
    vec2 p = sceneCoord(fragCoord);
    vec3 rd = normalize(forward * 0.95 + right * p.x + up * p.y);
    Ride ride = passageViewRide(vec3(offset, 0.0), rd, celestialCoilDistance(), CELESTIAL_COIL_PERIOD);
    return finish(celestialCoilWorld(ride), fragCoord);
}

vec4 celestialCoilCoasterFragment(vec2 fragCoord) {
    // The track runs out near the wall, so its ribbon rides along the coils and sweeps across
    // them rather than hanging in the empty middle of the passage.
    Ride ride = coasterRide(sceneCoord(fragCoord), celestialCoilDistance(), CELESTIAL_COIL_PERIOD, 0.9 * celestialCoilRadius(), coasterOf(TRACK_RAILS, 0.05, 0.08, 0.14, 0.05));
    return finish(coasterTrack(ride, celestialCoilWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Scarlet Siphon (266) and Scarlet Siphon Coaster (425)
//
// A glass pipe half full of scarlet liquid that the siphon draws away ahead of the camera: the
// liquid's rippled surface streams off down the pipe faster than the ride, carrying bubbles and
// glowing from within, and mirrors the ribbed glass above it. The bass heaves the liquid up the
// pipe and the kick makes it glow hotter; the beat clock hurries the flow. Size scales the pipe.

const float SCARLET_SIPHON_PERIOD = 24.0;  // ribs, ripples and bubbles repeat after this
const float SCARLET_SIPHON_RIB = 2.0;      // distance between the pipe's ribs

float scarletSiphonRadius() { return 1.0 * sizeScale(); }
float scarletSiphonLevel() { return scarletSiphonRadius() * (-0.42 + 0.14 * audioBass()); }

// The liquid sloshes from side to side as the siphon draws it: its surface's tilt, radians.
float scarletSiphonTilt() { return 0.3 * sin(wrapPhase(phase() * 0.45, TAU)) + 0.15 * sin(wrapPhase(beatClock() * 0.7, TAU)); }

// How far the liquid has run ahead of the pipe, wrapped with the patterns.
float scarletSiphonFlow() { return wrapPhase(phase() * 1.3 + beatClock() * 1.6, SCARLET_SIPHON_PERIOD); }

// Distance along the pipe to the first wall hit of a ray from o along d (inside the pipe).
float scarletSiphonPipeHit(vec2 o, vec2 d, float radius) {
    float a = max(dot(d, d), 1e-6);
    float b = dot(o, d);
    float c = dot(o, o) - radius * radius;
    return (-b + sqrt(max(b * b - a * c, 0.0))) / a;
}

// The ribbed glass of the pipe at pattern distance z and angle a (0…1), lit by the liquid below:
// dark clear glass, its raised ribs bevelled and lit on their edges, and two bright streaks of
// light running along it as along any lit glass tube, so the pipe reads as glass down its whole
// length instead of a soft wash of colour.
// `rates` are the rib pattern's and the angle's change across a pixel.
vec3 scarletSiphonGlass(float z, float a, float y, float t, vec2 rates) {
    float radius = scarletSiphonRadius();
    float ribAt = fract(z / SCARLET_SIPHON_RIB) - 0.5;
    float ribWidth = rates.x;
    float rib = abs(ribAt) * SCARLET_SIPHON_RIB;
    float band = smoothstep(0.16 + ribWidth, 0.1, rib);
    // The rib's two faces: one catches the light, the other falls into shade.
    float bevel = band * sign(ribAt) * smoothstep(0.02, 0.1, rib);
    float crest = smoothstep(0.05 + ribWidth, 0.0, rib);
    // The ribs far down the pipe would flicker in the ripples' mirror: they fade with distance
    // and where they crowd on screen.
    float near = smoothstep(16.0, 5.0, t) * (1.0 - smoothstep(0.15, 0.4, ribWidth));
    // Light thrown up from the liquid: brightest just above its surface.
    float above = max(y - scarletSiphonLevel(), 0.0) / radius;
    float glow = exp(-above * 2.2) * (0.5 + 0.9 * kick());
    float frost = noise2Loop(vec2(a * 48.0, z * 2.0), vec2(48.0, 2.0 * SCARLET_SIPHON_PERIOD));
    float aRate = rates.y;
    float streak = 0.0;
    for (int k = 0; k < 2; ++k) {
        float width = k == 0 ? 0.012 : 0.006;
        float off = abs(fract(a - (k == 0 ? 0.7 : 0.82) + 0.5) - 0.5);
        float spread = max(width, aRate);
        streak += (k == 0 ? 1.0 : 0.6) * exp(-square(off / spread)) * width / spread;
    }
    vec3 glass = mix(paletteStop(0), paletteStop(3), 0.35) * (0.1 + 0.08 * frost);
    glass += palette(0.15 + 0.2 * a) * glow * 0.55;
    vec3 edge = mix(paletteStop(4), vec3(1.0), 0.35);
    glass += edge * near * (0.25 * band + 0.35 * crest + 0.3 * bevel) * (0.6 + 0.6 * glow);
    glass += mix(edge, vec3(1.0), 0.4) * streak * (0.55 + 0.3 * audioSwell()) * (0.4 + 0.6 * exp(-0.08 * t));
    return max(glass, vec3(0.0)) * (0.5 + 0.7 * exp(-0.12 * t));
}

vec3 scarletSiphonWorld(Ride ride) {
    float radius = scarletSiphonRadius();
    float level = scarletSiphonLevel();
    float tPipe = scarletSiphonPipeHit(ride.ro.xy, ride.rd.xy, radius);
    float tilt = scarletSiphonTilt();
    vec2 up = vec2(sin(tilt), cos(tilt));
    float rise = dot(ride.rd.xy, up);
    float tLiquid = rise < 0.0 ? (level - dot(ride.ro.xy, up)) / rise : 1e4;
    tPipe = min(tPipe, 60.0);
    bool liquid = tLiquid > 0.0 && tLiquid < tPipe;
    float t = liquid ? tLiquid : tPipe;
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float flow = scarletSiphonFlow();
    float z = q.z - flow;
    vec3 colour;
    // One call per pixel of every helper that takes derivatives.
    float across = dot(q.xy, vec2(up.y, -up.x));
    vec2 ripplePlace = vec2(across * 3.0 / radius, mod(z, SCARLET_SIPHON_PERIOD) * 1.5);
    float ripple = fbm2Loop(ripplePlace, vec2(64.0, 1.5 * SCARLET_SIPHON_PERIOD));
    vec2 slope = slopeOf(ripple, vec2(across, q.z));
    vec2 rates = vec2(fwidth(q.z / SCARLET_SIPHON_RIB), wrappedRate(passageAngle(q.xy)));
    vec3 glass = scarletSiphonGlass(q.z, passageAngle(q.xy), q.y, t, rates);
    // The liquid's flow lines and glowing veins: contours of two noises, drawn as lines whose
    // width follows their rate on screen (found for every pixel: they take derivatives).
    float swirl = fbm2Loop(vec2(across * 2.0 / radius + 4.0, mod(z, SCARLET_SIPHON_PERIOD) * 0.75 - ripple),
                           vec2(64.0, 0.75 * SCARLET_SIPHON_PERIOD));
    float veinRate = fwidth(swirl);
    float vein = smoothstep(0.018 + 1.5 * veinRate, 0.0, abs(swirl - 0.5)) * (1.0 - smoothstep(0.03, 0.08, veinRate));
    vec2 lanePlace = liquid ? vec2(across * 9.0 / radius, mod(z, SCARLET_SIPHON_PERIOD) * 0.5)
                            : vec2(passageAngle(q.xy) * 32.0, mod(z + 0.3 * flow, SCARLET_SIPHON_PERIOD) * 1.5);
    float lane = noise2Loop(lanePlace, liquid ? vec2(64.0, 0.5 * SCARLET_SIPHON_PERIOD) : vec2(32.0, 1.5 * SCARLET_SIPHON_PERIOD));
    float laneRate = fwidth(lane);
    float flowLine = smoothstep(0.03 + 1.5 * laneRate, 0.0, abs(lane - 0.5)) * (1.0 - smoothstep(0.04, 0.1, laneRate));
    // On the glass the same noise, round the pipe and along it, makes the caustics.
    float caustic = smoothstep(0.05 + 1.5 * laneRate, 0.0, abs(lane - 0.35)) * (1.0 - smoothstep(0.04, 0.1, laneRate));
    float heat = 0.7 + 0.9 * kick() + 0.3 * audioSwell();
    if (liquid) {
        // Near the car the ripples stand out sharply; far off they settle, where they would
        // flicker.
        float choppy = 0.06 + 0.16 * smoothstep(14.0, 2.0, t);
        vec3 n = normalize(vec3(up - vec2(up.y, -up.x) * slope.x * choppy, -slope.y * choppy));
        // Fresnel: the glass above mirrored at a glance, the glowing depth seen from above.
        float facing = clamp(dot(n, -ride.rd), 0.0, 1.0);
        float fresnel = 0.08 + 0.92 * pow(1.0 - facing, 4.0);
        vec3 r = reflect(ride.rd, n);
        float tUp = scarletSiphonPipeHit(q.xy, r.xy, radius);
        vec3 up = q + r * tUp;
        // Mirrored in rippled liquid the glass's lines are blurred: twice their rates.
        vec3 mirrored = scarletSiphonGlass(up.z, passageAngle(up.xy), up.y, t + tUp, 2.0 * rates);
        // Dark liquid lit from within along glowing veins, streaked with bright flow lines.
        vec3 depth = palette(0.1 + 0.5 * swirl) * (0.16 + 0.3 * swirl) * heat;
        depth += incandescent(palette(0.05 + 0.3 * swirl), 0.25) * vein * 0.7 * heat;
        depth += mix(paletteStop(4), vec3(1.0), 0.3) * flowLine * 0.35 * smoothstep(18.0, 4.0, t);
        colour = mix(depth, mirrored * 1.4, fresnel);
        // Bubbles riding the flow: bright rings on the surface.
        vec2 cell = vec2(across * 8.0 / radius, mod(z, SCARLET_SIPHON_PERIOD) * 3.0);
        vec2 id = floor(cell);
        vec2 jitter = hash22(mod(id, vec2(64.0, 3.0 * SCARLET_SIPHON_PERIOD)));
        float bubble = length(fract(cell) - 0.3 - 0.4 * jitter);
        float size = 0.06 + 0.12 * jitter.x;
        float ring = smoothstep(0.04, 0.0, abs(bubble - size)) * step(0.7, jitter.y);
        colour += mix(paletteStop(4), vec3(1.0), 0.4) * ring * (0.6 + audioTreble()) * smoothstep(10.0, 2.0, t);
        colour += vec3(0.9, 0.85, 0.8) * pow(max(dot(r, normalize(vec3(0.3, 1.0, 0.4))), 0.0), 40.0) * 0.4;
    } else {
        // Light from the veins below is thrown up on the glass in wavering caustic lines, the
        // brighter the nearer the liquid.
        float above = max(q.y - level, 0.0) / radius;
        colour = glass + incandescent(palette(0.1 + 0.2 * lane), 0.2) * caustic * exp(-above * 1.1) * 0.75 * heat;
    }
    // Far down the pipe the liquid and the glass merge in a red glow.
    vec3 fog = palette(0.2 + wrapPhase(phase() * 0.02, 2.0)) * (0.3 + 0.3 * audioSwell());
    return applyFog(colour, t, fog);
}

float scarletSiphonDistance() { return surgingTravel(0.3); }

vec4 scarletSiphonFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, scarletSiphonDistance(), SCARLET_SIPHON_PERIOD);
    // Riding low over the liquid and looking down along it as it streams away.
    ride.ro = vec3(0.0, -0.15 * scarletSiphonRadius(), 0.0);
    ride.rd = normalize(vec3(p.x, p.y - 0.24, 0.95));
    return finish(scarletSiphonWorld(ride), fragCoord);
}

vec4 scarletSiphonCoasterFragment(vec2 fragCoord) {
    // The track runs round the upper pipe, above the liquid, and swings down towards it.
    float radius = scarletSiphonRadius();
    Ride ride = coasterRide(sceneCoord(fragCoord), scarletSiphonDistance(), SCARLET_SIPHON_PERIOD, vec2(0.0, 0.35 * radius), 0.45 * radius, coasterOf(TRACK_RAILS, 0.85, 0.12, 0.16, 0.05));
    return finish(coasterTrack(ride, scarletSiphonWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Plasma Passage (269) and Plasma Passage Coaster (427)
//
// A six-sided passage of dark glass studded with copper electrodes where its hoops cross the
// seams, seen from low by one wall; plasma arcs crackle between each ring of studs and the next
// across the panels, jagged and branching, and throw their light on the glass. The arcs flicker to a new path many times a second, the kick strikes more
// of them and brightens all, and the treble makes them fork. Size scales the passage.

const float PLASMA_PASSAGE_PERIOD = 24.0;
const float PLASMA_PASSAGE_HOOP = 3.0;  // distance between the hoops
const float PLASMA_PASSAGE_SIDES = 6.0;

float plasmaPassageRadius() { return 1.0 * sizeScale(); }

float plasmaPassageWall(vec3 q) {
    float hoop = abs(mod(q.z, PLASMA_PASSAGE_HOOP) - 0.5 * PLASMA_PASSAGE_HOOP);
    float ridge = smoothstep(0.16, 0.06, hoop);
    return plasmaPassageRadius() * (1.0 - 0.03 * ridge) - hexagonRadius(q.xy);
}

// The glow of the arcs at wall coordinates (around in panel widths, z along), and how close the
// point is to an arc's core.
vec2 plasmaPassageArcs(vec2 w) {
    float span = floor(w.y / PLASMA_PASSAGE_HOOP);
    float within = fract(w.y / PLASMA_PASSAGE_HOOP);
    float flicker = floor(wrapPhase(phase() * 9.0, 4096.0));
    float spanId = mod(span, PLASMA_PASSAGE_PERIOD / PLASMA_PASSAGE_HOOP);
    float glow = 0.0;
    float core = 0.0;
    for (int k = 0; k < 3; ++k) {
        float seed = hash12(vec2(spanId * 7.0 + float(k) * 13.0, flicker));
        // More of the arcs strike on the kick.
        float live = step(0.3 - 0.3 * kick(), hash11(seed * 91.0 + float(k)));
        float start = seed * PLASMA_PASSAGE_SIDES;
        // The arc's path: a jagged line across the span, the jags redrawn with each flicker.
        float jag = (noise2(vec2(within * 9.0, seed * 50.0)) - 0.5) * 0.9 + 0.12 * sin(within * 61.0 + seed * 40.0);
        float across = start + 0.8 * sin(within * PI) * (seed - 0.5) + jag * sin(within * PI);
        float off = abs(mod(w.x - across + 0.5 * PLASMA_PASSAGE_SIDES, PLASMA_PASSAGE_SIDES) - 0.5 * PLASMA_PASSAGE_SIDES);
        // A fork off the main path, opened by the treble.
        float forkAcross = across + (within - 0.5) * 1.2 * (hash11(seed * 17.0) - 0.5) * 2.0;
        float forkOff = abs(mod(w.x - forkAcross + 0.5 * PLASMA_PASSAGE_SIDES, PLASMA_PASSAGE_SIDES) - 0.5 * PLASMA_PASSAGE_SIDES);
        float fork = step(0.5, within) * audioTreble();
        float d = min(off, forkOff + (1.0 - fork) * 9.0);
        glow += live * (glowFalloff(d, 0.1) + 0.5 * glowFalloff(d, 0.6));
        core = max(core, live * smoothstep(0.035, 0.0, d));
    }
    return vec2(glow, core);
}

vec3 plasmaPassageWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(plasmaPassageWall, ride, plasmaPassageRadius() * 0.9, 0.5, 24, 40.0, t, hit);
    RIDE_SETTLE(plasmaPassageWall, ride, t);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float z = mod(q.z, PLASMA_PASSAGE_PERIOD);
    vec3 n;
    TETRA_NORMAL(plasmaPassageWall, q, 0.01, n);
    float around = passageAngle(q.xy) * PLASMA_PASSAGE_SIDES;
    vec2 arcs = plasmaPassageArcs(vec2(around, z));
    float panel = fract(around);
    float seam = smoothstep(0.04 + wrappedRate(around / PLASMA_PASSAGE_SIDES) * PLASMA_PASSAGE_SIDES, 0.0, min(panel, 1.0 - panel));
    // The electrodes: copper studs where a hoop crosses a seam between two panels; the rest of
    // each hoop is a faint line of glass, so the passage's far end does not close into frames.
    float hoop = smoothstep(0.1, 0.05, abs(mod(q.z, PLASMA_PASSAGE_HOOP) - 0.5 * PLASMA_PASSAGE_HOOP));
    hoop *= 0.15 + 0.85 * smoothstep(0.22, 0.08, min(panel, 1.0 - panel));
    vec3 toCamera = -ride.rd;
    float diffuse = 0.25 + 0.75 * max(dot(n, toCamera), 0.0);
    float shine = pow(max(dot(reflect(ride.rd, n), toCamera), 0.0), 24.0);
    float drift = wrapPhase(phase() * 0.03, 2.0);
    float smoke = noise2Loop(vec2(around * 3.0, z * 1.5), vec2(3.0 * PLASMA_PASSAGE_SIDES, 1.5 * PLASMA_PASSAGE_PERIOD));
    vec3 glass = mix(paletteStop(0), paletteStop(1), 0.4 + 0.3 * smoke) * (0.22 + 0.2 * smoke + 0.15 * seam) * diffuse;
    vec3 copper = mix(paletteStop(2), vec3(0.9, 0.55, 0.3), 0.4) * (0.15 + 0.45 * diffuse) + vec3(shine) * 0.5;
    vec3 plasma = palette(0.6 + 0.25 * arcs.x + drift);
    float charge = 0.6 + 1.1 * kick() + 0.3 * audioSwell();
    vec3 colour = mix(glass, copper, hoop);
    colour += plasma * arcs.x * 0.6 * charge;
    colour += mix(plasma, vec3(1.0), 0.5) * arcs.y * charge;
    // The hoops glow where the arcs meet them.
    colour += plasma * hoop * 0.3 * charge;
    colour *= 0.5 + 0.7 * exp(-0.1 * t);
    return applyFog(colour, t, palette(drift + 0.8) * 0.18 * charge);
}

float plasmaPassageDistance() { return surgingTravel(0.45); }

vec4 plasmaPassageFragment(vec2 fragCoord) {
    // The camera rides low by one wall and looks across at the other, so the panels and their
    // arcs fill most of the view and the hoops sweep past as arches; it glances up the passage
    // and back across with the phase.
    float glance = 0.1 * sin(wrapPhase(phase() * 0.11, TAU));
    vec2 offset = vec2(-0.45, -0.32) * plasmaPassageRadius();
    vec3 forward = normalize(vec3(0.62 + glance, 0.2, 1.0));
    vec3 right = normalize(cross(vec3(0.0, 1.0, 0.0), forward));
    vec3 up = cross(forward, right);
    vec2 p = sceneCoord(fragCoord);
    vec3 rd = normalize(forward * 0.95 + right * p.x + up * p.y);
    Ride ride = passageViewRide(vec3(offset, 0.0), rd, plasmaPassageDistance(), PLASMA_PASSAGE_PERIOD);
    return finish(plasmaPassageWorld(ride), fragCoord);
}

vec4 plasmaPassageCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), plasmaPassageDistance(), PLASMA_PASSAGE_PERIOD, 0.62 * plasmaPassageRadius(), coasterOf(TRACK_RAILS, 0.65, 0.09, 0.16, 0.15));
    return finish(coasterTrack(ride, plasmaPassageWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Cerulean Shell (272) and Cerulean Shell Coaster (429)
//
// Gliding low over a sunlit sea floor between giant cerulean scallop shells: on either side of
// the way, one after another, a scallop stands on its hinge in the rippled sand, its ribbed fan
// facing the ride; its front valve tips open to show a glowing pearl and claps shut again. Caustic
// nets of light play over the sand and the shells, and shafts of light slant down through the
// water. The shells open with the phase and clap on the kick, the swell brightens the light
// from above, the treble makes the pearls glint. Size scales the shells.

const float CERULEAN_SHELL_CELL = 5.0;  // one scallop on one side of the way in this length
const float CERULEAN_SHELL_PERIOD = 40.0;
const float CERULEAN_SHELL_SIZE = 1.8;  // radius of a scallop's fan
const float CERULEAN_SHELL_HINGE = 2.7;  // the hinges' distance from the middle of the way

float ceruleanShellScale() { return sizeScale(); }

// The scallop of the cell holding z: which side it lies on and its place along (how far it
// gapes is left 0: see ceruleanShellGape).
vec3 ceruleanShellPlace(float z) {
    float cell = floor(z / CERULEAN_SHELL_CELL);
    float side = mod(cell, 2.0) < 0.5 ? 1.0 : -1.0;
    return vec3(side, (cell + 0.5) * CERULEAN_SHELL_CELL, 0.0);
}

// How far the scallop placed at `along` gapes.
float ceruleanShellGape(float along) {
    float cell = floor(along / CERULEAN_SHELL_CELL);
    float seed = hash11(mod(cell, CERULEAN_SHELL_PERIOD / CERULEAN_SHELL_CELL) + 3.0);
    float breathe = 0.5 + 0.5 * cheapSine(wrapPhase(phase() * 0.8, TAU) + seed * TAU);
    return 0.15 + 0.45 * breathe * (1.0 - 0.8 * kick());
}

// The scallop of the cell holding z: which side it lies on, its place along, how far it gapes.
vec3 ceruleanShellScallop(float z) {
    vec3 scallop = ceruleanShellPlace(z);
    scallop.z = ceruleanShellGape(scallop.y);
    return scallop;
}

// A point in the scallop's own frame: x up from the hinge, y across the way, z along it.
vec3 ceruleanShellLocal(vec3 q, vec3 scallop) {
    return vec3(q.y - 0.1, q.x - scallop.x * CERULEAN_SHELL_HINGE, q.z - scallop.y);
}

// Distance to one valve, a fan cupped like a bowl, in the scallop's frame: it spreads 1.1
// radians either side of its middle line.
const vec2 CERULEAN_SHELL_EDGE = vec2(-0.891207, 0.453596);  // outward normal of the fan's edge

float ceruleanShellValve(vec3 l) {
    float r = length(l.xy);
    float across = 2.0 * r / CERULEAN_SHELL_SIZE - 1.0;
    float cup = -0.4 * (1.0 - across * across);
    float shell = abs(l.z - cup) * 0.6 - 0.05;
    float fan = max(r - CERULEAN_SHELL_SIZE, dot(vec2(l.x, abs(l.y)), CERULEAN_SHELL_EDGE));
    return max(shell, fan);
}

// Distances (shell units): x the sea floor, y the two valves, z the pearl.
vec3 ceruleanShellParts(vec3 q) {
    // Where the scallop lies is cheap; how far it gapes is found only near it.
    vec3 scallop = ceruleanShellPlace(q.z);
    vec3 l = ceruleanShellLocal(q, scallop);
    // Far from the box that holds the scallop, that box is near enough.
    float bound = sdBox(l - vec3(0.5 * CERULEAN_SHELL_SIZE, 0.0, 0.0), vec3(0.55, 0.95, 0.6) * CERULEAN_SHELL_SIZE);
    // Never step past the cell's end, where the next scallop begins.
    float toEnd = 0.5 * CERULEAN_SHELL_CELL - abs(mod(q.z, CERULEAN_SHELL_CELL) - 0.5 * CERULEAN_SHELL_CELL) + 0.3;
    float sand = q.y;
    if (bound > 0.2) {
        return vec3(sand, min(bound, toEnd), min(bound, toEnd));
    }
    scallop.z = ceruleanShellGape(scallop.y);
    // The back valve stands upright, cupped away from the ride; the front one tips towards it
    // about the hinge.
    float back = ceruleanShellValve(vec3(l.x, l.y, -l.z));
    vec2 tip = coasterSinCos(scallop.z);
    vec2 turned = vec2(tip.y * l.x - tip.x * l.z, tip.x * l.x + tip.y * l.z);
    float front = ceruleanShellValve(vec3(turned.x, l.y, turned.y));
    float lower = min(back, front);
    float upper = lower;
    float pearl = length(l - vec3(0.4 * CERULEAN_SHELL_SIZE, 0.0, 0.12)) - 0.22;
    return vec3(sand, min(min(lower, upper), toEnd), min(pearl, toEnd));
}

// One valve's distance (w) and its slope (xyz) in the scallop's frame, as ceruleanShellValve
// gives the distance: the slope of whichever of the bowl, the fan's rim or its edge is met.
vec4 ceruleanShellValveSlope(vec3 l) {
    float r = max(length(l.xy), 1e-5);
    vec2 radial = l.xy / r;
    float across = 2.0 * r / CERULEAN_SHELL_SIZE - 1.0;
    float off = l.z + 0.4 * (1.0 - across * across);
    vec4 shell = vec4(0.6 * sign(off) * vec3(-1.6 * across / CERULEAN_SHELL_SIZE * radial, 1.0), abs(off) * 0.6 - 0.05);
    vec4 rim = vec4(radial, 0.0, r - CERULEAN_SHELL_SIZE);
    vec4 edge = vec4(CERULEAN_SHELL_EDGE.x, sign(l.y) * CERULEAN_SHELL_EDGE.y, 0.0, dot(vec2(l.x, abs(l.y)), CERULEAN_SHELL_EDGE));
    vec4 fan = rim.w > edge.w ? rim : edge;
    return shell.w > fan.w ? shell : fan;
}

// The normal where a ray met a scallop at q (shell units): the slope of the nearest of its two
// valves and its pearl, found from their shapes rather than by sampling the field four times;
// `onPearl` tells whether the pearl was the part met.
vec3 ceruleanShellNormal(vec3 q, out bool onPearl) {
    vec3 scallop = ceruleanShellScallop(q.z);
    vec2 tip = coasterSinCos(scallop.z);
    vec3 l = ceruleanShellLocal(q, scallop);
    vec4 back = ceruleanShellValveSlope(vec3(l.x, l.y, -l.z));
    back.z = -back.z;
    vec2 turned = vec2(tip.y * l.x - tip.x * l.z, tip.x * l.x + tip.y * l.z);
    vec4 front = ceruleanShellValveSlope(vec3(turned.x, l.y, turned.y));
    front.xz = vec2(tip.y * front.x + tip.x * front.z, -tip.x * front.x + tip.y * front.z);
    vec3 fromPearl = l - vec3(0.4 * CERULEAN_SHELL_SIZE, 0.0, 0.12);
    vec4 pearl = vec4(fromPearl, length(fromPearl) - 0.22);
    vec4 near = back.w < front.w ? back : front;
    onPearl = pearl.w <= near.w;
    near = onPearl ? pearl : near;
    // The frame's x is up and y across the way.
    return normalize(near.yxz);
}

// The shells and their pearls; the flat sea floor is met on its own.
float ceruleanShellMap(vec3 q) {
    float scale = ceruleanShellScale();
    vec3 parts = ceruleanShellParts(q / scale) * scale;
    return min(parts.y, parts.z);
}

// Caustics: the bright wavering threads the rippling surface throws on everything below it,
// three sets of bent waves whose crests cross and gather the light where they meet. Every
// wave along the way repeats with the sea floor's pattern.
float ceruleanShellCaustics(vec3 q) {
    float drift = wrapPhase(phase() * 0.35, TAU);
    vec2 place = vec2(q.x * 1.4, mod(q.z, CERULEAN_SHELL_PERIOD) * 1.4) + 0.3 * q.y;
    float along = TAU / (1.4 * CERULEAN_SHELL_PERIOD);
    float w1 = cheapSine(place.x * 2.3 + 1.4 * cheapSine(place.y * along * 40.0 + drift));
    float w2 = cheapSine(place.y * along * 56.0 - 1.3 * cheapSine(place.x * 1.7 - drift));
    float w3 = cheapSine(place.x * 1.9 + place.y * along * 48.0 + 1.2 * cheapSine(place.x * 1.1 - place.y * along * 32.0 + 2.0 * drift));
    vec3 crest = vec3(1.0) - abs(vec3(w1, w2, w3));
    crest *= crest;
    crest *= crest;
    float lines = dot(crest * crest, vec3(0.45)) + crest.x * crest.y * crest.z * 1.5;
    // The pattern distance wraps at the period: its rate is measured where it does not, or the
    // wrap would show as a dashed line of the mean across the sand.
    float rate = fwidth(place.x) + wrappedRate(mod(q.z, CERULEAN_SHELL_PERIOD) / CERULEAN_SHELL_PERIOD) * CERULEAN_SHELL_PERIOD * 1.4;
    return mix(lines, 0.2, smoothstep(0.06, 0.25, rate));
}

vec3 ceruleanShellWater(vec3 rd) {
    // Deep water all round, brightening only towards the surface overhead: a haze of the deep's
    // colour keeps the shells standing out from it instead of washing them pale.
    vec3 deep = mix(paletteStop(0), paletteStop(1), 0.4) * 0.24;
    vec3 shallow = mix(paletteStop(2), vec3(0.9), 0.15) * (0.42 + 0.3 * audioSwell());
    // The pearls' flash on the kick fills the water with their colour.
    return mix(deep, shallow, smoothstep(-0.05, 0.9, rd.y)) + palette(0.6) * 0.14 * kick();
}

// `steps` bounds the search for the scallops and `reach` (in shell sizes) how far it looks.
vec3 ceruleanShellWorld(Ride ride, int steps, float reach) {
    float scale = ceruleanShellScale();
    float drift = wrapPhase(phase() * 0.03, 2.0);
    float tSand = ride.rd.y < 0.0 ? -ride.ro.y / ride.rd.y : 1e4;
    // The scallops stand only beside the way and below their tops: the search starts where the
    // ray leaves the clear middle and ends where it rises over them.
    float clear = (CERULEAN_SHELL_HINGE - 0.95 * CERULEAN_SHELL_SIZE) * scale;
    float top = (0.1 + CERULEAN_SHELL_SIZE + 0.1) * scale;
    float tTop = ride.rd.y > 0.0 ? max(top - ride.ro.y, 0.0) / ride.rd.y : 1e4;
    float tSide = abs(ride.rd.x) > 1e-4 ? max((clear - sign(ride.rd.x) * ride.ro.x) / abs(ride.rd.x), 0.0) : 1e4;
    // Nor does anything stand beyond the scallops' backs: the search ends where the ray leaves
    // the band they stand in.
    float outer = (CERULEAN_SHELL_HINGE + 0.75) * scale;
    float tOut = abs(ride.rd.x) > 1e-4 ? max((outer - sign(ride.rd.x) * ride.ro.x) / abs(ride.rd.x), 0.0) : 1e4;
    float far = min(min(min(tSand, tTop), tOut), reach * scale);
    float t = max(tSide, 0.02);
    bool hit = false;
    if (t < far) {
        RIDE_MARCH(ceruleanShellMap, ride, ROLLED(steps), far, t, hit);
        // A ray grazing a shell's rim can spend its steps before it closes in, more so at 1080p
        // where it must come nearer: one left within a few pixels of a shell takes it, so the
        // rims stay whole instead of torn.
        if (!hit && t < far) {
            hit = ceruleanShellMap(rideLocal(ride, ride.ro + ride.rd * t)) < 0.02 * t;
        }
    }
    bool onSand = !hit && tSand < 30.0;
    t = hit ? t : min(tSand, 30.0);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t) / scale;
    q.z = mod(q.z, CERULEAN_SHELL_PERIOD);
    float caustic = ceruleanShellCaustics(q);
    vec3 scallop = ceruleanShellScallop(q.z);
    vec3 l = ceruleanShellLocal(q, scallop);
    float r = length(l.xy) / CERULEAN_SHELL_SIZE;
    float bands = 0.5 + 0.5 * sin(r * 40.0);
    bands = mix(bands, 0.5, smoothstep(0.3, 0.8, fwidth(r * 40.0 / TAU)));
    vec3 water = ceruleanShellWater(ride.rd);
    vec3 colour = water;
    if (hit || onSand) {
        vec3 n = vec3(0.0, 1.0, 0.0);
        // Which part was met: only where something was (water needs none of it).
        bool onPearl = false;
        if (hit) {
            n = ceruleanShellNormal(q, onPearl);
        }
        vec3 sun = normalize(vec3(0.2, 1.0, 0.3));
        float lit = 0.3 + 0.7 * max(dot(n, sun), 0.0);
        vec3 sunlight = mix(paletteStop(2), vec3(1.0), 0.5) * (0.8 + 0.4 * audioSwell());
        // The sun's highlight, shared by the pearl (power 30) and the shell (power 24), by
        // squaring: a software renderer pays dearly for every pow.
        float glint3 = max(dot(reflect(ride.rd, n), sun), 0.0);
        glint3 = glint3 * glint3 * glint3;
        float glint6 = glint3 * glint3;
        float glint24 = square(square(glint6));
        if (hit && onPearl) {
            // The pearl: lustrous, glowing from within on the kick.
            float facing = max(dot(n, -ride.rd), 0.0);
            colour = mix(paletteStop(4), vec3(0.95), 0.5) * (0.4 + 0.6 * facing) + palette(drift + 0.8) * square(1.0 - facing);
            colour += incandescent(palette(drift + 0.6), 0.4) * (0.5 + 1.5 * kick());
            colour += vec3(1.0) * glint24 * glint6 * (0.5 + 1.5 * audioTreble());
        } else if (hit) {
            // The shell: cerulean ribs radiating from the hinge, growth bands across them, and a
            // pale glowing mantle inside.
            float a = passageAtan(l.xy);
            float rib = 0.5 + 0.5 * cos(a * 18.0);
            vec3 shell = mix(paletteStop(1), paletteStop(2), 0.3 * rib + 0.2 * bands) * (0.7 + 0.3 * rib);
            // The inner faces, turned to the pearl, are pale nacre.
            bool inside = dot(n, normalize(vec3(0.4 * CERULEAN_SHELL_SIZE, 0.0, 0.12) - l)) > 0.2;
            vec3 mantle = mix(paletteStop(4), vec3(0.9), 0.4) * (0.5 + 0.6 * kick());
            colour = (inside ? mix(shell, mantle, 0.5) : shell) * (0.25 + lit);
            colour += sunlight * caustic * 0.3;
            colour += vec3(0.8) * glint24 * 0.3;
        } else {
            // Sand combed into ripples by the current, lit on the side towards the sun, under
            // the threads of light.
            float rippleAt = q.x * 4.0 + 1.6 * sin(q.z * (TAU * 3.0 / CERULEAN_SHELL_PERIOD)) + 0.8 * sin(q.z * (TAU * 11.0 / CERULEAN_SHELL_PERIOD) + q.x);
            float rippleRate = fwidth(rippleAt);
            float ripple = 0.78 + 0.3 * mix(sin(rippleAt), 0.0, smoothstep(0.6, 1.6, rippleRate)) + 0.12 * mix(cos(rippleAt), 0.0, smoothstep(0.6, 1.6, rippleRate));
            // The sand lies in the water's shade; the threads of light on it are what shine.
            vec3 sand = mix(paletteStop(3), vec3(0.85, 0.8, 0.65), 0.6) * 0.3 * lit * ripple;
            colour = sand + mix(sunlight, paletteStop(2), 0.4) * caustic * 0.8;
            // The pearls' glow on the sand about each scallop.
            colour += palette(drift + 0.6) * 0.3 * kick() * exp(-length(l.yz) * 1.2);
        }
        colour = applyFog(colour, t * 0.8 / scale, ceruleanShellWater(vec3(ride.rd.x, 0.0, ride.rd.z)));
    }
    // Shafts of light slanting down through the water.
    float shaft = 0.5 + 0.5 * cheapSine(ride.rd.x * 14.0 + ride.rd.z * 4.0 + cheapSine(wrapPhase(phase() * 0.3, TAU)) * 2.0);
    shaft *= shaft * shaft;
    shaft *= shaft;
    colour += mix(paletteStop(2), vec3(1.0), 0.5) * shaft * smoothstep(-0.3, 0.6, ride.rd.y) * 0.12 * (0.6 + 0.8 * audioSwell()) * min(t, 12.0) / 12.0;
    return colour;
}

float ceruleanShellDistance() { return surgingTravel(0.35); }

vec4 ceruleanShellFragment(vec2 fragCoord) {
    float scale = ceruleanShellScale();
    Ride ride = straightRide(sceneCoord(fragCoord), ceruleanShellDistance(), CERULEAN_SHELL_PERIOD * scale);
    // Low over the sand in the middle of the way, looking ahead and a little down.
    ride.ro = vec3(0.0, 0.8, 0.0) * scale;
    ride.rd = lookAtRay(sceneCoord(fragCoord), ride.ro, vec3(0.2, 0.7, 4.0) * scale, 0.9);
    return finish(ceruleanShellWorld(ride, 28, 20.0), fragCoord);
}

vec4 ceruleanShellCoasterFragment(vec2 fragCoord) {
    float scale = ceruleanShellScale();
    Ride ride = coasterRide(sceneCoord(fragCoord), ceruleanShellDistance(), CERULEAN_SHELL_PERIOD * scale, vec2(0.0, 0.8) * scale, 0.55 * scale, coasterOf(TRACK_LATTICE, 0.15, 0.08, 0.2, 0.1));
    // The track hides much of the way in front: the search for the scallops takes fewer steps.
    return finish(coasterTrack(ride, ceruleanShellWorld(ride, 26, 20.0)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Iridescent Descent (274) and Iridescent Descent Coaster (431)
//
// A fall down a square shaft whose walls are tiled with iridescent scales, through soap films
// stretched across it one below the other: each film swirls with thin-film colour and the ride
// breaks through it. Ledges ring the shaft between the films. The kick shakes ripples across the
// films and brightens the scales; the treble sparkles on their edges. Size scales the shaft.

const float IRIDESCENT_DESCENT_PERIOD = 24.0;
const float IRIDESCENT_DESCENT_FILM = 4.0;  // distance between the films

float iridescentDescentHalf() { return 1.1 * sizeScale(); }

// Thin-film colour: the film's thickness and the angle it is seen at pick the colour.
vec3 iridescentDescentFilm(float thickness, float facing) {
    return palette(thickness * 2.2 + (1.0 - facing) * 1.6 + wrapPhase(phase() * 0.05, 2.0));
}

vec3 iridescentDescentWall(vec3 q, vec3 n, vec3 rd, float t, float across) {
    float half_ = iridescentDescentHalf();
    float z = mod(q.z, IRIDESCENT_DESCENT_PERIOD);
    // Scales in offset rows, each a rounded dome.
    vec2 grid = vec2(across * 5.0, z * 3.0);
    grid.x += 0.5 * mod(floor(grid.y), 2.0);
    vec2 local = fract(grid) - 0.5;
    float rim = length(local * vec2(1.0, 1.3));
    float dome = sqrt(max(1.0 - rim * rim * 3.0, 0.0));
    float rate = max(fwidth(grid.x), 3.0 * passageWrappedRate(z, IRIDESCENT_DESCENT_PERIOD));
    vec3 bump = normalize(n + (local.x * cross(n, vec3(0.0, 0.0, 1.0)) + vec3(0.0, 0.0, local.y)) * 1.4 * (1.0 - smoothstep(0.3, 0.8, rate)));
    float facing = max(dot(bump, -rd), 0.0);
    float id = hash12(mod(floor(grid), vec2(64.0, 3.0 * IRIDESCENT_DESCENT_PERIOD)));
    vec3 colour = iridescentDescentFilm(id * 0.3 + dome * 0.4, facing) * (0.25 + 0.75 * facing) * (0.7 + 0.7 * kick());
    float edge = smoothstep(0.42, 0.5, rim) * (1.0 - smoothstep(0.3, 0.8, rate));
    colour = mix(colour, colour * 0.25, edge);
    colour += vec3(1.0) * pow(facing, 30.0) * (0.3 + 1.2 * audioTreble());
    // The ledges halfway between the films.
    float ledge = abs(mod(q.z, IRIDESCENT_DESCENT_FILM) - 0.5 * IRIDESCENT_DESCENT_FILM);
    colour = mix(colour, mix(paletteStop(0), paletteStop(4), 0.3) * 0.6, smoothstep(0.12 + fwidth(q.z), 0.08, ledge));
    return colour * (0.5 + 0.7 * exp(-0.1 * t));
}

vec3 iridescentDescentWorld(Ride ride) {
    float half_ = iridescentDescentHalf();
    vec2 heading = vec2(ride.rd.x < 0.0 ? -1.0 : 1.0, ride.rd.y < 0.0 ? -1.0 : 1.0);
    vec2 exits = (vec2(half_) - heading * ride.ro.xy) / max(abs(ride.rd.xy), 1e-4);
    bool side = exits.x < exits.y;
    float t = min(min(exits.x, exits.y), 40.0);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 n = side ? vec3(-heading.x, 0.0, 0.0) : vec3(0.0, -heading.y, 0.0);
    float across = (side ? q.y : q.x) / half_ + (side ? 0.0 : 2.0);
    vec3 colour = iridescentDescentWall(q, n, ride.rd, t, across);
    vec3 fog = palette(wrapPhase(phase() * 0.03, 2.0) + 0.9) * (0.2 + 0.2 * audioSwell());
    colour = applyFog(colour, t, fog);
    // The films between the camera and the wall, nearest last so it lies on top.
    float first = ceil(ride.along / IRIDESCENT_DESCENT_FILM);
    // Only the films before the wall are drawn: the loop stops after them (one more where the
    // count is in doubt), so a pixel that sees the wall near pays for no film beyond it.
    float before = floor((ride.along + t * max(ride.rd.z, 1e-4)) / IRIDESCENT_DESCENT_FILM) - first + 2.0;
    int films = int(clamp(before, 0.0, 4.0));
    for (int j = 0; j < ROLLED(4); ++j) {
        if (j >= films) {
            break;
        }
        int k = films - 1 - j;
        float zk = (first + float(k)) * IRIDESCENT_DESCENT_FILM;
        float tk = (zk - ride.along) / max(ride.rd.z, 1e-4);
        if (tk > t || tk <= 0.0) {
            continue;
        }
        vec2 s = (ride.ro.xy + ride.rd.xy * tk) / half_;
        float filmId = mod(first + float(k), IRIDESCENT_DESCENT_PERIOD / IRIDESCENT_DESCENT_FILM);
        float r = length(s);
        // The film's thickness swirls, and ripples run out from its middle on the kick.
        vec2 swirl = rot2(wrapPhase(phase() * 0.3, TAU) + r * 2.0) * s;
        float thickness = noise2(swirl * 2.0 + filmId * 7.3) + 0.3 * r;
        float ripple = sin(r * 18.0 - wrapPhase(phase() * 4.0, TAU)) * kick() * exp(-r * 1.5);
        float facing = abs(ride.rd.z);
        vec3 film = iridescentDescentFilm(thickness + 0.15 * ripple, facing);
        float sheen = 0.32 + 0.25 * abs(ripple) + 0.25 * smoothstep(0.7, 1.0, max(abs(s.x), abs(s.y)));
        colour = mix(colour, film * (0.9 + 0.5 * kick()), sheen * exp(-0.08 * tk));
    }
    return colour;
}

float iridescentDescentDistance() { return surgingTravel(0.4); }

vec4 iridescentDescentFragment(vec2 fragCoord) {
    // Falling head first and tumbling slowly: the view leans towards one wall, so its scales
    // rush past large along one side and the shaft's depth lies off towards the other, and the
    // lean turns round the shaft as the faller spins.
    float spin = wrapPhase(phase() * 0.06 + beatClock() * 0.03, TAU);
    vec2 lean = rot2(spin) * vec2(0.5, 0.16);
    vec3 forward = normalize(vec3(lean, 1.0));
    vec3 right = normalize(cross(vec3(rot2(spin) * vec2(0.0, 1.0), 0.0), forward));
    vec3 up = cross(forward, right);
    vec2 p = sceneCoord(fragCoord);
    vec3 rd = normalize(forward * 0.95 + right * p.x + up * p.y);
    vec2 offset = -rot2(spin) * vec2(0.45, 0.1) * iridescentDescentHalf();
    Ride ride = passageViewRide(vec3(offset, 0.0), rd, iridescentDescentDistance(), IRIDESCENT_DESCENT_PERIOD);
    return finish(iridescentDescentWorld(ride), fragCoord);
}

vec4 iridescentDescentCoasterFragment(vec2 fragCoord) {
    // In a square shaft a track swung far round its room climbs a wall ahead of the car and reads
    // as a hook: the ride swings less far and sits lower, and still banks well past 30°.
    Ride ride = coasterRide(sceneCoord(fragCoord), iridescentDescentDistance(), IRIDESCENT_DESCENT_PERIOD, 0.75 * iridescentDescentHalf(), coasterSwaying(coasterOf(TRACK_RAILS, 0.55, 0.09, 0.15, 0.05), 0.6));
    return finish(coasterTrack(ride, iridescentDescentWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Tangerine Turbine (271)
//
// Through the stages of a tangerine turbine: rotor after rotor of pitched blades spins across
// the duct, each the other way from the one before, and the ride passes through the open hubs.
// Between the blades the next stages show, deep into the glow of the exhaust. The blades spin up
// with the beat clock and blur as they do, the kick heats their tips. Size scales the duct.

const float TANGERINE_TURBINE_PERIOD = 24.0;
const float TANGERINE_TURBINE_STAGE = 2.4;  // distance between rotors
const float TANGERINE_TURBINE_BLADES = 9.0;
const float TANGERINE_TURBINE_HUB = 0.3;  // radius of the open hub, of the duct's

float tangerineTurbineRadius() { return 1.0 * sizeScale(); }

vec4 tangerineTurbineFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float along = mod(surgingTravel(0.35), TANGERINE_TURBINE_PERIOD);
    vec3 rd = normalize(vec3(p, 0.95));
    float radius = tangerineTurbineRadius();
    float hub = TANGERINE_TURBINE_HUB * radius;
    float tWall = radius / max(length(rd.xy), 1e-4);
    float first = ceil(along / TANGERINE_TURBINE_STAGE);
    float spin = wrapPhase(phase() * 0.35 + beatClock() * 0.5, 1.0);
    float blur = 0.03 + 0.12 * audioMomentum();
    float drift = wrapPhase(phase() * 0.03, 2.0);
    vec3 colour = vec3(0.0);
    float depth = tWall;
    bool blade = false;
    for (int k = 0; k < 7; ++k) {
        float stage = first + float(k);
        float tk = (stage * TANGERINE_TURBINE_STAGE - along) / rd.z;
        if (tk > tWall) {
            break;
        }
        vec2 s = rd.xy * tk;
        float r = length(s);
        float turn = mod(stage, 2.0) < 0.5 ? spin : -spin;
        float around = fract(passageAngle(s) * TANGERINE_TURBINE_BLADES + turn * TANGERINE_TURBINE_BLADES * 0.25 + (r / radius) * 0.35);
        // The hub's rim: a band of bolted steel round the opening.
        float rim = smoothstep(0.01, 0.0, abs(r - hub * 1.05) - 0.025 * radius);
        float cover = smoothstep(0.7 + blur, 0.7 - blur, around) * step(hub, r);
        if (cover > 0.5 || rim > 0.5) {
            blade = true;
            depth = tk;
            float across = around / 0.7;
            // Pitched blades: lit along their leading edge, darker towards the trailing one.
            float lit = 0.35 + 0.65 * (1.0 - across) + 0.6 * smoothstep(0.08, 0.0, across);
            float tip = smoothstep(0.7, 1.0, r / radius);
            vec3 metal = mix(paletteStop(1), paletteStop(2), 0.3 + 0.4 * r / radius) * lit;
            metal += incandescent(palette(drift + 0.6), 0.3) * tip * (0.2 + 1.2 * kick());
            vec3 steel = mix(paletteStop(3), vec3(0.6), 0.4) * (0.55 + 0.35 * s.y / max(r, 1e-4));
            colour = rim > 0.5 ? steel : metal;
            break;
        }
    }
    if (!blade) {
        // The duct wall between the stages: riveted panels with a light strip.
        float z = mod(along + rd.z * tWall, TANGERINE_TURBINE_PERIOD);
        vec2 panel = vec2(passageAngle(rd.xy) * 16.0, z / TANGERINE_TURBINE_STAGE * 2.0);
        vec2 seam = abs(fract(panel) - 0.5);
        float rate = max(fwidth(panel.y), wrappedRate(panel.x / 16.0) * 16.0);
        float line = smoothstep(0.47 - rate, 0.49, max(seam.x, seam.y)) * (1.0 - smoothstep(0.15, 0.4, rate));
        colour = mix(paletteStop(0), paletteStop(2), 0.5) * (0.45 + 0.25 * hash12(mod(floor(panel), vec2(16.0, 20.0))));
        colour *= 0.6 + 0.4 * smoothstep(0.5, 0.0, abs(fract(panel.y) - 0.5));
        colour += palette(drift + 0.2) * line * (0.2 + 0.5 * audioSwell());
    }
    // The exhaust deep down the duct glows through every gap.
    vec3 exhaust = incandescent(palette(drift + 0.45), 0.2) * (0.55 + 0.5 * audioSwell() + 0.4 * kick());
    colour *= 0.45 + 0.75 * exp(-0.12 * depth);
    colour = applyFog(colour, depth, exhaust * 0.6);
    colour += exhaust * exp(-length(p) * 6.0) * 0.5;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Arctic Raceway (268) and Arctic Raceway Coaster (426)
//
// A race down a winding road of black ice across a frozen plain at night: striped kerbs edge
// the glossy track, snow banks glitter on either side, rows of marker poles carry lamps that
// chase ahead of the car, and aurora curtains ripple over ice mountains on the horizon. The
// road's bends swing its vanishing point about the picture. The kick flashes the lamps and the
// road lines, the swell lights the aurora, the treble sparkles in the snow. Size scales the
// road and its poles.

const float ARCTIC_RACEWAY_PERIOD = 48.0;  // the road's bends and markings repeat after this
const float ARCTIC_RACEWAY_POLES = 4.0;    // distance between marker poles
const float ARCTIC_RACEWAY_EYE = 0.55;     // the driver's height above the ice

float arcticRacewayHalf() { return 0.9 * sizeScale(); }

// The centre line of the road, across the plain, at distance z.
float arcticRacewayBend(float z) {
    return 1.7 * cheapSine(z * (TAU * 2.0 / ARCTIC_RACEWAY_PERIOD)) + 0.8 * cheapSine(z * (TAU * 5.0 / ARCTIC_RACEWAY_PERIOD) + 1.0);
}

vec2 arcticRacewayAxis(float z) { return vec2(arcticRacewayBend(z), 0.0); }

// The ice mountains' ridge over the horizon at an azimuth: three octaves of noise.
float arcticRacewayRidge(float azimuth) {
    float x = azimuth * 4.0;
    float h = 0.6 * noise2(vec2(x, 3.0)) + 0.4 * noise2(vec2(x * 2.3, 7.0));
    return 0.02 + 0.14 * h * h;
}

// The sky in a direction; `mountains` adds the ridge on the horizon (the ice's mirror leaves it
// out: it lies below the horizon there).
vec3 arcticRacewaySky(vec3 rd, float along, bool mountains) {
    float up = max(rd.y, 0.0);
    vec3 sky = mix(paletteStop(0) * 0.35, paletteStop(1) * 0.12, smoothstep(0.0, 0.5, up));
    // Aurora curtains on a layer high over the plain, drifting with the phase.
    float reach = 7.0 / max(rd.y + 0.06, 0.02);
    vec2 layer = vec2(rd.x * reach * 0.25, mod(along * 0.1 + rd.z * reach * 0.05, 16.0));
    float fold = noise2Loop(vec2(layer.x + wrapPhase(phase() * 0.05, 16.0), layer.y), vec2(16.0)) * 6.0;
    float curtain = 0.5 + 0.5 * cheapSine(fold + layer.x * 3.0);
    curtain *= curtain * curtain;
    float height = smoothstep(0.02, 0.12, up) * smoothstep(0.7, 0.2, up);
    float shimmer = 0.8 + 0.2 * cheapSine(layer.x * 40.0 + wrapPhase(phase() * 6.0, TAU)) * audioTreble();
    vec3 aurora = palette(1.0 + 0.4 * curtain + up * 1.5 + wrapPhase(phase() * 0.03, 2.0));
    // The kick flares the curtains and washes the whole sky with their light.
    sky += aurora * curtain * height * shimmer * (0.5 + 0.9 * audioSwell() + 0.8 * kick());
    sky += aurora * 0.1 * kick() * smoothstep(0.6, 0.0, up);
    if (!mountains) {
        return sky;
    }
    // Ice mountains on the horizon, their faces catching the aurora.
    // (No ridge rises higher than 0.16; above that the sky is all.)
    if (rd.y > 0.17) {
        return sky;
    }
    float azimuth = atan(rd.x, rd.z);
    float ridge = arcticRacewayRidge(azimuth);
    float rock = smoothstep(ridge + 0.003, ridge - 0.003, rd.y);
    float face = noise2(vec2(azimuth * 30.0, rd.y * 40.0));
    vec3 ice = mix(paletteStop(0), vec3(0.6, 0.75, 0.95), 0.5) * (0.2 + 0.5 * face * (ridge - rd.y) / ridge + 0.25 * (rd.y / ridge));
    return mix(sky, ice, rock);
}

// `poles`: how many pairs of marker poles ahead are looked for.
vec3 arcticRacewayWorld(Ride ride, int poles) {
    float half_ = arcticRacewayHalf();
    float tGround = ride.rd.y < 0.0 ? -ride.ro.y / ride.rd.y : 1e4;
    // The sky and its mountains are found only where no ground is met.
    vec3 colour = vec3(0.0);
    if (tGround >= 200.0) {
        colour = arcticRacewaySky(ride.rd, ride.along, true);
    }
    vec3 q = rideLocal(ride, ride.ro + ride.rd * min(tGround, 200.0));
    float across = q.x - arcticRacewayBend(q.z);
    float z = mod(q.z, ARCTIC_RACEWAY_PERIOD);
    // Snow drifts, shaded by their slope (called for every pixel: it takes derivatives).
    vec2 driftAt = vec2(q.x * 0.8, z * 0.8);
    vec2 driftPeriod = vec2(64.0, 0.8 * ARCTIC_RACEWAY_PERIOD);
    // (From a coaster's track, high over the road, the drifts' finer octave is not seen.)
    float drift = 0.65 * noise2Loop(driftAt, driftPeriod) +
                  0.35 * (ride.room > 0.0 ? 0.5 : noise2Loop(driftAt * 2.0 + 3.0, driftPeriod * 2.0));
    vec2 slope = slopeOf(drift, q.xz);
    // Towards the horizon a drift spans only a few pixels and its shading would break into
    // hatching: the drifts settle to their mean there.
    float zRate = passageWrappedRate(z, ARCTIC_RACEWAY_PERIOD);
    float driftRate = max(fwidth(driftAt.x), 0.8 * zRate);
    float settled = smoothstep(0.05, 0.2, driftRate);
    drift = mix(drift, 0.45, settled);
    slope *= (1.0 - settled) / max(1.0, 0.5 * length(slope));
    float dashRate = 0.5 * zRate;
    float sideRate = max(fwidth(across), 1e-4);
    float glintRate = max(max(fwidth(q.x), fwidth(q.z)) * 40.0, 1e-3);
    if (tGround < 200.0) {
        float side = abs(across);
        vec3 n = normalize(vec3(-slope.x * 0.6, 1.0, -slope.y * 0.6));
        vec3 sun = normalize(vec3(-0.4, 0.6, 0.7));
        float lit = 0.35 + 0.65 * max(dot(n, sun), 0.0);
        // Glints of ice in the snow: a round point in a few of the small cells, faded to a faint
        // mean where a cell spans under a couple of pixels (a whole lit cell would show as a
        // square close to the car at 1080p).
        vec2 glintAt = q.xz * 40.0 + 0.5;
        float glintCell = step(0.985 - 0.03 * audioTreble(), hash12(floor(glintAt)));
        float glintDot = smoothstep(0.3 + glintRate, 0.3 - glintRate, length(fract(glintAt) - 0.5));
        float sparkle = glintCell * mix(glintDot, 0.25, smoothstep(0.3, 0.9, glintRate));
        vec3 snow = mix(paletteStop(3), vec3(0.8, 0.9, 1.0), 0.8) * lit * 0.6 + vec3(sparkle) * (0.3 + audioTreble()) * smoothstep(5.0, 1.5, tGround);
        // Black ice: the sky mirrored in it, the road lines painted on it.
        // Seen from a coaster's track, high over the road, the frost breaks the mirror up so far
        // that only the aurora's mean glow is left of it: the curtains are not searched again.
        vec3 reflected = reflect(ride.rd, vec3(0.0, 1.0, 0.0));
        vec3 mirrored = ride.room > 0.0
                            ? mix(paletteStop(0) * 0.35, paletteStop(1) * 0.12, smoothstep(0.0, 0.5, reflected.y)) +
                                  palette(1.2 + wrapPhase(phase() * 0.03, 2.0)) * 0.12 * (0.5 + 0.9 * audioSwell() + 0.8 * kick())
                            : arcticRacewaySky(reflected, ride.along, false);
        float fresnel = 0.25 + 0.75 * pow(1.0 - clamp(-ride.rd.y, 0.0, 1.0), 5.0);
        // The ice holds the aurora only as a dim sheen: a bright mirror would read as a second
        // sky, with the road's lines floating in it. Frost breaks it up into grey patches where
        // the wind drifts the snow (the drifts' own pattern), the more so under a coaster's
        // track, seen from low over the road, so the road reads as ground.
        vec3 road = mix(paletteStop(0), vec3(0.05, 0.07, 0.1), 0.6) * 0.3 + mirrored * fresnel * 0.4;
        float frost = smoothstep(0.2, 0.65, drift);
        vec3 rime = mix(paletteStop(3), vec3(0.55, 0.62, 0.72), 0.6) * 0.32;
        road = ride.room > 0.0 ? mix(road * 0.55, rime, 0.7 * frost) : mix(road, rime, 0.45 * frost);
        float crowd = smoothstep(0.3, 0.8, dashRate);
        // The centre line: short, narrow dashes, painted thinner still under a coaster's track
        // (seen from above they would read as slabs lying loose on the ice).
        float dashHalf = ride.room > 0.0 ? 0.018 : 0.03;
        float dash = mix(step(0.6, fract(z * 0.5)), 0.4, crowd) * smoothstep(dashHalf + sideRate, dashHalf - sideRate, side);
        dash *= ride.room > 0.0 ? 0.6 : 1.0;
        float edge = smoothstep(0.04, 0.02, abs(side - (half_ - 0.08)));
        float paint = dash + edge;
        road = mix(road, mix(paletteStop(4), vec3(1.0), 0.4) * (0.6 + 0.8 * kick()), clamp(paint, 0.0, 1.0));
        // Kerbs: stripes of two colours, merged to their mean where they crowd.
        float kerbStripe = mix(step(0.5, fract(z * 1.5)), 0.5, smoothstep(0.3, 0.8, 1.5 * zRate));
        vec3 kerb = mix(paletteStop(1), paletteStop(2), kerbStripe) * 0.8;
        float onRoad = smoothstep(half_ + 0.01, half_ - 0.01, side);
        float onKerb = smoothstep(half_ + 0.2, half_ + 0.18, side) * (1.0 - onRoad);
        colour = mix(snow, road, onRoad);
        colour = mix(colour, kerb, onKerb);
    }
    float depth = min(tGround, 200.0);
    // Marker poles on both sides of the road, their lamps chasing ahead of the car.
    float first = ceil(ride.along / ARCTIC_RACEWAY_POLES);
    float glow = 0.0;
    vec3 glowColour = vec3(0.0);
    for (int k = 0; k < poles; ++k) {
        float slot = first + float(k);
        float zk = slot * ARCTIC_RACEWAY_POLES;
        float chase = 0.5 + 0.5 * cheapSine(TAU * (slot / 8.0) - wrapPhase(phase() * 1.5 + beatClock() * 3.0, TAU) + 0.5 * PI);
        chase *= chase * chase;
        chase *= chase;
        // Both lamps of a pair shine in the same colour.
        vec3 lampColour = palette(slot * 0.25 + wrapPhase(phase() * 0.05, 2.0));
        float centre = arcticRacewayBend(zk);
        // The furthest pair looked for comes in gently rather than popping up as the car nears.
        float shown = smoothstep(float(poles) * ARCTIC_RACEWAY_POLES, (float(poles) - 0.7) * ARCTIC_RACEWAY_POLES, zk - ride.along);
        for (int s = 0; s < 2; ++s) {
            float sign_ = s == 0 ? -1.0 : 1.0;
            vec3 base = vec3(centre + sign_ * (half_ + 0.45), 0.0, zk - ride.along + ride.ro.z);
            // The pole: a thin upright cylinder.
            vec2 o = ride.ro.xz - base.xz;
            vec2 d = ride.rd.xz;
            float a = dot(d, d);
            float b = dot(o, d);
            float c = dot(o, o) - 0.0016 * sizeScale() * sizeScale();
            float disc = b * b - a * c;
            if (disc > 0.0) {
                float tp = (-b - sqrt(disc)) / a;
                float y = ride.ro.y + ride.rd.y * tp;
                if (tp > 0.0 && tp < depth && y < 0.9 * sizeScale()) {
                    depth = tp;
                    float shade = 0.4 + 0.6 * abs(dot(normalize(o + d * tp), vec2(0.6, -0.8)));
                    colour = mix(colour, mix(paletteStop(3), vec3(0.7), 0.4) * shade * 0.5, shown);
                }
            }
            vec3 lamp = base + vec3(0.0, 0.92 * sizeScale(), 0.0) - ride.ro;
            float along = max(dot(lamp, ride.rd), 0.0);
            float miss = length(lamp - ride.rd * along) / max(along, 0.1);
            float bright = (0.25 + 0.9 * chase) * (0.7 + 1.2 * kick()) * shown;
            float g = glowFalloff(miss, 0.006) * bright * step(along, depth + 0.1);
            glow += g;
            glowColour += lampColour * g;
        }
    }
    vec3 haze = mix(paletteStop(0), paletteStop(3), 0.4) * 0.3;
    colour = depth < 199.0 ? applyFog(colour, depth * 0.5, haze) : colour;
    return colour + glowColour * 0.7;
}

float arcticRacewayDistance() { return surgingTravel(0.5); }

vec4 arcticRacewayFragment(vec2 fragCoord) {
    float along = mod(arcticRacewayDistance(), ARCTIC_RACEWAY_PERIOD);
    Ride ride = straightRide(sceneCoord(fragCoord), arcticRacewayDistance(), ARCTIC_RACEWAY_PERIOD);
    // The driver follows the road's centre and looks down its bend. The look's roll only tilts
    // the driver's head: rolled further, the road would lie along a side of the picture and
    // the sky fill the rest.
    ride.ro = vec3(arcticRacewayBend(along), ARCTIC_RACEWAY_EYE, 0.0);
    vec3 aim = vec3(arcticRacewayBend(along + 5.0), 0.25, 5.0);
    ride.rd = lookAtRay(gentleRoll(sceneCoord(fragCoord)), ride.ro, aim, 1.1);
    return finish(arcticRacewayWorld(ride, 4), fragCoord);
}

// Posts of steel stand on the ice under the coaster's track, one every two track units or so,
// fixed to the line, so the track is carried over the road rather than floating above
// it. They are drawn over the world's colour where the ray meets one before the ice.
const float ARCTIC_RACEWAY_POSTS = 72.0;  // posts along the line's whole period
const int ARCTIC_RACEWAY_POSTS_SEEN = 3;

vec3 arcticRacewayPosts(Ride ride, vec3 colour, vec2 axisHere) {
    float spacing = COASTER_PERIOD / ARCTIC_RACEWAY_POSTS;
    float first = (floor(ride.line / spacing) + 1.0) * spacing - ride.line;
    float radius = 0.022 * ride.room;
    vec4 waves = ride.waves;
    vec2 hill = ride.hill;
    coasterOn(waves, hill, coasterWaveStep(first), coasterHillStep(first));
    const vec4 waveStep = vec4(cos(COASTER_PERIOD / ARCTIC_RACEWAY_POSTS * COASTER_SWING), sin(COASTER_PERIOD / ARCTIC_RACEWAY_POSTS * COASTER_SWING),
                               cos(COASTER_PERIOD / ARCTIC_RACEWAY_POSTS * COASTER_WIGGLE), sin(COASTER_PERIOD / ARCTIC_RACEWAY_POSTS * COASTER_WIGGLE));
    const vec2 hillStep = vec2(cos(COASTER_PERIOD / ARCTIC_RACEWAY_POSTS * COASTER_HILL), sin(COASTER_PERIOD / ARCTIC_RACEWAY_POSTS * COASTER_HILL));
    vec2 own = coasterOwn(ride);
    vec4 settle = coasterSettle(ride);
    vec2 d = ride.rd.xz;
    float a = max(dot(d, d), 1e-6);
    // The nearest post the ray meets before the ice: its distance, height, top and place.
    float nearest = ride.rd.y < 0.0 ? -ride.ro.y / ride.rd.y : 1e4;
    float hitY = 0.0;
    float hitTop = 1.0;
    float hitAhead = 0.0;
    vec2 hitO = vec2(0.0);
    bool hit = false;
    for (int k = 0; k < ARCTIC_RACEWAY_POSTS_SEEN; ++k) {
        // Each post stands under the track as it is drawn (see coasterTrackAt), where the
        // passage's axis lies.
        float ahead = first + float(k) * spacing;
        vec4 line = ahead > COASTER_SETTLE ? coasterSettled(settle, own, ahead) : coasterDrawn(ride, ahead, waves, hill, exp(1.0 - ahead / COASTER_LOOK));
        line = coasterHeld(line, own);
        coasterOn(waves, hill, waveStep, hillStep);
        vec2 bank = coasterSinCos(line.z);
        vec2 across = ride.centre + axisHere + ride.room * (vec2(line.x * bank.x, -line.x * bank.y) + coasterBendAt(ride, ahead).xy);
        vec2 o = ride.ro.xz - vec2(across.x, ahead * ride.room);
        float b = dot(o, d);
        float disc = b * b - a * (dot(o, o) - radius * radius);
        float t = (-b - sqrt(max(disc, 0.0))) / a;
        float y = ride.ro.y + ride.rd.y * t;
        bool on = disc > 0.0 && t > 0.0 && t < nearest && y > 0.0 && y < across.y;
        nearest = on ? t : nearest;
        hitY = on ? y : hitY;
        hitTop = on ? across.y : hitTop;
        hitAhead = on ? ahead : hitAhead;
        hitO = on ? o : hitO;
        hit = hit || on;
    }
    if (!hit) {
        return colour;
    }
    // Lit from the aurora's side, darker towards the ice where the snow's glow is all it gets.
    vec2 n = normalize(hitO + d * nearest);
    float lit = 0.3 + 0.7 * max(dot(n, normalize(vec2(-0.5, -0.85))), 0.0);
    float sheen = pow(max(dot(n, -normalize(d)), 0.0), 6.0);
    vec3 steel = mix(palette(ride.coaster.paint), vec3(0.55, 0.6, 0.68), 0.55);
    vec3 post = steel * lit * (0.45 + 0.55 * hitY / max(hitTop, 1e-3)) + palette(ride.coaster.paint + 0.5) * sheen * 0.25;
    float reach = float(ARCTIC_RACEWAY_POSTS_SEEN) * spacing;
    vec3 haze = mix(paletteStop(0), paletteStop(3), 0.4) * 0.3;
    // A post right under the car would stand up from the bottom of the picture: the posts come
    // in a little ahead of it.
    float shown = smoothstep(reach, 0.6 * reach, hitAhead) * smoothstep(0.6, 1.4, hitAhead);
    // Where the road's bend hides the track (see coasterTrackOver) its posts go with it, so none
    // stands loose on the ice with nothing on top.
    float hidden = coasterHiddenAt(ride);
    shown *= smoothstep(hidden, 0.4 * hidden, hitAhead);
    return mix(colour, applyFog(post, nearest * 0.5, haze), shown);
}

vec4 arcticRacewayCoasterFragment(vec2 fragCoord) {
    // The track runs over the road on its posts, round a room that stands on the ice, high
    // enough that the rider looks down on the road as its driver does.
    float room = 0.9;
    Ride ride;
    COASTER_RIDE(ride, sceneCoord(fragCoord), arcticRacewayDistance(), ARCTIC_RACEWAY_PERIOD, vec2(0.0, 0.82 * room + 0.32), room, arcticRacewayAxis, coasterSwaying(coasterOf(TRACK_RAILS, 0.35, 0.07, 0.12, 0.15), 0.5));
    // Seen from the track the road's far poles hide behind its own posts and the haze: the world
    // looks for two pairs of marker poles ahead instead of four.
    vec3 world = arcticRacewayPosts(ride, arcticRacewayWorld(ride, 2), arcticRacewayAxis(ride.along));
    vec3 shown;
    COASTER_TRACK(ride, world, arcticRacewayAxis, shown);
    return finish(shown, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Violet Velocity (270) and Violet Velocity Coaster (428)
//
// Speed seen from the side window: a violet salt flat streams past under a low, ringed planet,
// a guide rail and a row of lamp posts whip by in the foreground, smeared by the speed, spires
// drift by further out, and trails of light race along lanes across the flat, overtaking the
// ride. The beat clock surges the speed, the kick flashes the lamps and the trails, the swell
// lights the sky. Size scales the rail, the posts and the spires.

const float VIOLET_VELOCITY_PERIOD = 48.0;
const float VIOLET_VELOCITY_POST = 3.0;   // distance between lamp posts
const float VIOLET_VELOCITY_SPIRE = 6.0;  // distance between spires

float violetVelocityScale() { return sizeScale(); }

vec3 violetVelocitySky(vec3 rd) {
    float up = rd.y;
    vec3 sky = mix(paletteStop(2) * 0.5, paletteStop(0) * 0.15, smoothstep(-0.05, 0.6, up));
    sky += paletteStop(3) * 0.25 * exp(-abs(up) * 12.0) * (0.8 + 0.5 * audioSwell());
    // The ringed planet low over the flat, off to the side of the travel.
    vec3 towards = normalize(vec3(1.0, 0.12, 0.35));
    float away = acos(clamp(dot(rd, towards), -1.0, 1.0));
    float disc = smoothstep(0.2, 0.195, away);
    vec3 planet = palette(0.8 + 2.0 * (rd.y - 0.12) + wrapPhase(phase() * 0.02, 2.0)) * (0.5 + 0.5 * smoothstep(0.2, 0.0, away));
    // Its ring: a flat band about the planet, tilted.
    vec3 offset = rd - towards * dot(rd, towards);
    float band = abs(dot(offset, normalize(vec3(-0.1, 1.0, 0.3))));
    float ringRadius = length(offset);
    float ring = smoothstep(0.012, 0.004, band) * smoothstep(0.22, 0.25, ringRadius) * smoothstep(0.42, 0.38, ringRadius);
    sky = mix(sky, planet, disc);
    sky += mix(paletteStop(4), vec3(1.0), 0.3) * ring * 0.6 * (1.0 - disc * step(0.0, dot(offset, vec3(0.0, -1.0, 0.0))));
    sky += palette(0.7) * exp(-away * 4.0) * 0.25 * (1.0 + audioSwell());
    return sky;
}

vec3 violetVelocityWorld(Ride ride) {
    float scale = violetVelocityScale();
    vec3 colour = violetVelocitySky(ride.rd);
    float depth = 1e4;
    // The salt flat: crusted cells with bright ridges, wet enough to mirror the sky.
    float tGround = ride.rd.y < 0.0 ? -ride.ro.y / ride.rd.y : 1e4;
    vec3 g = rideLocal(ride, ride.ro + ride.rd * min(tGround, 300.0));
    float gz = mod(g.z, VIOLET_VELOCITY_PERIOD);
    // The crust's grain, smeared into streaks along the travel by the speed: fine across the
    // way, long along it.
    vec2 grainAt = vec2(g.x * 7.0, gz * 0.5);
    float grain = noise2Loop(grainAt, vec2(1e4, 0.5 * VIOLET_VELOCITY_PERIOD));
    float grainRate = fwidth(grainAt.x) + fwidth(grainAt.y);
    grain = mix(grain, 0.5, smoothstep(0.3, 0.9, grainRate));
    vec3 crust = vec3(0.0, 0.0, grain);
    if (tGround < 300.0) {
        depth = tGround;
        float ridge = smoothstep(0.55, 0.85, grain) * (1.0 - smoothstep(0.3, 0.9, grainRate)) + 0.1;
        vec3 mirrored = violetVelocitySky(reflect(ride.rd, vec3(0.0, 1.0, 0.0)));
        float fresnel = 0.2 + 0.8 * pow(1.0 - clamp(-ride.rd.y, 0.0, 1.0), 4.0);
        vec3 salt = mix(paletteStop(1), paletteStop(3), 0.3 + 0.3 * crust.z) * 0.25;
        colour = salt + mirrored * fresnel * 0.6 + mix(paletteStop(4), vec3(1.0), 0.3) * ridge * 0.35;
        // Trails of light racing along lanes of the flat, faster than the ride.
        float lane = floor(g.x / 1.5);
        float inLane = abs(fract(g.x / 1.5) - 0.5) * 1.5;
        float laneSeed = hash11(mod(lane, 64.0) + 3.0);
        float runAt = gz / VIOLET_VELOCITY_PERIOD - wrapPhase(phase() * (0.05 + 0.05 * laneSeed) + beatClock() * 0.08, 1.0) + laneSeed;
        float head = fract(runAt * 4.0);
        float trail = smoothstep(0.0, 0.3, head) * step(head, 0.985) * head * head;
        float width = 0.025 + 0.5 * fwidth(g.x);
        float lit = trail * smoothstep(width, 0.0, inLane) * step(2.6 * scale, abs(g.x));
        colour += palette(laneSeed * 2.0 + wrapPhase(phase() * 0.04, 2.0)) * lit * (1.2 + 1.8 * kick());
    }
    // Spires standing out on the flat: flat cut-outs at their row, shaded by height.
    float spireX = 9.0 * scale;
    float tSpire = (spireX - ride.ro.x) / ride.rd.x;
    if (ride.rd.x > 0.0 && tSpire < depth) {
        vec3 s = rideLocal(ride, ride.ro + ride.rd * tSpire);
        float cell = floor(s.z / VIOLET_VELOCITY_SPIRE);
        float local = (fract(s.z / VIOLET_VELOCITY_SPIRE) - 0.5) * VIOLET_VELOCITY_SPIRE;
        float seed = hash11(mod(cell, VIOLET_VELOCITY_PERIOD / VIOLET_VELOCITY_SPIRE) + 11.0);
        float height = scale * (1.5 + 3.0 * seed);
        float width = scale * (0.6 + 0.6 * seed) * (1.0 - s.y / height);
        if (s.y < height && abs(local) < width) {
            depth = tSpire;
            float face = local / max(width, 1e-3);
            colour = mix(paletteStop(0), paletteStop(2), 0.4 + 0.3 * face) * (0.2 + 0.3 * (1.0 - s.y / height));
            colour += palette(0.8) * smoothstep(0.85, 1.0, abs(face)) * 0.25;
        }
    }
    // Lamp posts, smeared along the travel by the speed.
    float speedSmear = 0.06 + 0.25 * audioMomentum();
    float postX = 2.3 * scale;
    float tPost = (postX - ride.ro.x) / ride.rd.x;
    if (ride.rd.x > 0.0 && tPost < depth) {
        vec3 s = rideLocal(ride, ride.ro + ride.rd * tPost);
        float slot = floor(s.z / VIOLET_VELOCITY_POST);
        float local = abs(fract(s.z / VIOLET_VELOCITY_POST) - 0.5) * VIOLET_VELOCITY_POST;
        float post = smoothstep(0.05 * scale + speedSmear, 0.05 * scale, local) * step(s.y, 1.4 * scale) * step(0.0, s.y);
        float lampAt = 1.45 * scale;
        float lamp = glowFalloff(length(vec2(local * 0.5, s.y - lampAt)), 0.05 + 0.4 * speedSmear);
        vec3 lampColour = palette(mod(slot, 8.0) * 0.25 + wrapPhase(phase() * 0.05, 2.0)) * (0.5 + 1.5 * kick());
        colour = mix(colour, mix(paletteStop(3), vec3(0.2), 0.5) * (0.3 + 0.2 * s.y / scale), post * 0.9);
        colour += lampColour * lamp * 0.9;
        depth = mix(depth, tPost, post);
    }
    // The guide rail: a lit band on short pylons, its marks streaking past.
    float railX = 1.5 * scale;
    float tRail = (railX - ride.ro.x) / ride.rd.x;
    if (ride.rd.x > 0.0 && tRail < depth) {
        vec3 s = rideLocal(ride, ride.ro + ride.rd * tRail);
        float railY = 0.35 * scale;
        float onRail = smoothstep(0.06 * scale + 0.01, 0.06 * scale, abs(s.y - railY));
        float marks = fract(mod(s.z, VIOLET_VELOCITY_PERIOD) * 2.0);
        float markRate = fwidth(s.z * 2.0);
        float mark = mix(smoothstep(0.2 + speedSmear, 0.0, abs(marks - 0.5)), 0.4, smoothstep(0.3, 0.8, markRate));
        vec3 rail = mix(paletteStop(3), vec3(0.8), 0.3) * (0.35 + 0.4 * smoothstep(0.06, -0.06, (s.y - railY) / scale));
        rail += palette(0.4 + wrapPhase(phase() * 0.05, 2.0)) * mark * (0.6 + 1.2 * kick());
        float pylon = step(abs(fract(s.z / 1.5) - 0.5) * 1.5, 0.03 * scale + 0.5 * speedSmear) * step(s.y, railY);
        colour = mix(colour, rail, onRail);
        colour = mix(colour, mix(paletteStop(0), vec3(0.3), 0.4) * 0.6, pylon * (1.0 - onRail));
        depth = mix(depth, tRail, max(onRail, pylon));
    }
    vec3 haze = mix(paletteStop(2), paletteStop(3), 0.4) * 0.35;
    return depth < 1e3 ? applyFog(colour, depth * 0.3, haze) : colour;
}

float violetVelocityDistance() { return surgingTravel(0.8); }

vec4 violetVelocityFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), violetVelocityDistance(), VIOLET_VELOCITY_PERIOD);
    // Looking out of the side window, a little ahead and down at the flat. On a slow cycle
    // that the beat clock hurries the gaze turns forward along the rail towards the planet and
    // back out across the flat, and the car rides up over a rise and down again.
    float glance = wrapPhase(phase() * 0.1 + beatClock() * 0.05, TAU);
    float ahead = 0.45 + 0.55 * square(0.5 + 0.5 * sin(glance));
    ride.ro = vec3(0.0, (0.75 + 0.2 * sin(glance * 2.0 + 1.1)) * violetVelocityScale(), 0.0);
    ride.rd = lookAtRay(sceneCoord(fragCoord), ride.ro, ride.ro + vec3(1.0, -0.18, ahead), 1.0);
    return finish(violetVelocityWorld(ride), fragCoord);
}

vec4 violetVelocityCoasterFragment(vec2 fragCoord) {
    float room = 0.75 * violetVelocityScale();
    Ride ride = coasterRide(sceneCoord(fragCoord), violetVelocityDistance(), VIOLET_VELOCITY_PERIOD, vec2(0.0, 0.82 * room + 0.1), room, coasterOf(TRACK_RAILS, 0.75, 0.08, 0.11, 0.15));
    // The kick swells the whole ride's light, as it flashes the lamps and trails beside it.
    return finish(coasterSwell(coasterTrack(ride, violetVelocityWorld(ride)), 0.3), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Neon Maelstrom (279) and Neon Maelstrom Coaster (435)
//
// Flying low over a dark sea dotted with whirlpools: each maelstrom is a funnel sunk into the
// water, its neon spiral arms winding down into a glowing eye, while rings of ripples run in
// towards it across the sea, which mirrors the stormy glow of the sky. The arms turn with the
// phase and race with the beat clock, the kick flares them and the eyes, the swell lifts the
// glow of the sky. Size scales the whirlpools.

const float NEON_MAELSTROM_PERIOD = 48.0;  // eight rows of whirlpools
const float NEON_MAELSTROM_CELL = 6.0;     // one whirlpool in each cell of the sea
const float NEON_MAELSTROM_ARMS = 6.0;

// A funnel and its lights must end inside its cell of the sea, so the width stops growing there.
float neonMaelstromWidth() { return min(1.05 * sizeScale(), 1.1); }
float neonMaelstromDepth() { return 0.8 * sizeScale(); }

// The centre of the whirlpool of the sea cell holding (x, z), and the cell's seed.
vec3 neonMaelstromEye(vec2 xz) {
    vec2 cell = floor(xz / NEON_MAELSTROM_CELL);
    vec2 seed = hash22(mod(cell, vec2(64.0, NEON_MAELSTROM_PERIOD / NEON_MAELSTROM_CELL)) + 5.0);
    vec2 centre = (cell + 0.5 + (seed - 0.5) * 0.2) * NEON_MAELSTROM_CELL;
    return vec3(centre, seed.x);
}

// The sea's surface height at a point, given its whirlpool.
float neonMaelstromHeight(vec2 xz, vec2 eye) {
    float w = neonMaelstromWidth();
    vec2 d = xz - eye;
    return -neonMaelstromDepth() * exp(-dot(d, d) / (w * w));
}

// The storm clouds in a direction.
float neonMaelstromCloud(vec3 rd) { return fbm2(vec2(atan(rd.x, rd.z) * 3.0, max(rd.y, 0.0) * 6.0 - wrapPhase(phase() * 0.05, 64.0))); }

// The sky `up` above the horizon under clouds of the given density.
vec3 neonMaelstromSky(float up, float cloud) {
    up = max(up, 0.0);
    vec3 sky = mix(paletteStop(4) * 0.3, vec3(0.015, 0.015, 0.04), smoothstep(0.0, 0.35, up));
    sky += palette(0.6 + cloud + wrapPhase(phase() * 0.03, 2.0)) * cloud * cloud * 0.35 * (0.6 + 0.8 * audioSwell() + 1.2 * kick()) * smoothstep(0.5, 0.05, up);
    return sky;
}

vec3 neonMaelstromSky(vec3 rd) { return neonMaelstromSky(rd.y, neonMaelstromCloud(rd)); }

vec3 neonMaelstromWorld(Ride ride) {
    vec3 colour = vec3(0.0);
    float tSea = ride.rd.y < 0.0 ? -ride.ro.y / ride.rd.y : 1e4;
    vec3 q = rideLocal(ride, ride.ro + ride.rd * min(tSea, 300.0));
    vec3 eye = neonMaelstromEye(q.xz);
    float w = neonMaelstromWidth();
    // Down into the funnel: short steps from the sea's surface until the ray passes under it.
    float t = tSea;
    vec3 at = q;
    if (tSea < 300.0 && length(q.xz - eye.xy) < 2.6 * w) {
        float step_ = 0.06 * w;
        float lastT = t;
        for (int i = 0; i < 40; ++i) {
            at = rideLocal(ride, ride.ro + ride.rd * t);
            if (at.y < neonMaelstromHeight(at.xz, eye.xy)) {
                break;
            }
            lastT = t;
            t += step_;
        }
        // Settle between the last step above and the first below.
        float lo = lastT;
        float hi = t;
        for (int i = 0; i < 4; ++i) {
            float mid = 0.5 * (lo + hi);
            vec3 m = rideLocal(ride, ride.ro + ride.rd * mid);
            if (m.y < neonMaelstromHeight(m.xz, eye.xy)) {
                hi = mid;
            } else {
                lo = mid;
            }
        }
        t = hi;
        at = rideLocal(ride, ride.ro + ride.rd * t);
    }
    vec2 d = at.xz - eye.xy;
    float r = length(d);
    float h = neonMaelstromHeight(at.xz, eye.xy);
    float waves = noise2Loop(vec2(at.x * 2.0, mod(at.z, NEON_MAELSTROM_PERIOD) * 2.0 - wrapPhase(phase() * 0.6, 2.0 * NEON_MAELSTROM_PERIOD)), vec2(1e3, 2.0 * NEON_MAELSTROM_PERIOD));
    float wavesBlur = smoothstep(0.3, 0.8, fwidth(at.z * 2.0));
    // The crests of the swell, long across the way: thin lines where it runs highest, a sheen
    // where they crowd.
    float swell = noise2Loop(vec2(at.x * 0.5, mod(at.z, NEON_MAELSTROM_PERIOD) * 3.0 - wrapPhase(phase() * 1.2, 3.0 * NEON_MAELSTROM_PERIOD)), vec2(1e3, 3.0 * NEON_MAELSTROM_PERIOD));
    float crestBlur = smoothstep(0.3, 0.8, fwidth(at.z * 3.0));
    float crest = mix(smoothstep(0.04 + fwidth(swell), 0.0, abs(swell - 0.6)), 0.1, crestBlur);
    waves = mix(waves, 0.5, wavesBlur);
    vec2 gradient = -2.0 * d / (w * w) * h;
    vec3 n = normalize(vec3(-gradient.x, 1.0, -gradient.y));
    float angle = atan(d.y, d.x);
    float spin = wrapPhase(phase() * 0.9 + beatClock() * 1.5, TAU);
    // Spiral arms: a logarithmic spiral turning inwards, fading to its mean where it crowds.
    float arg = NEON_MAELSTROM_ARMS * angle + 9.0 * log(r / w + 0.05) + spin * NEON_MAELSTROM_ARMS;
    float rate = fwidth(arg);
    // Thin tubes of neon, each with a soft glow about it.
    float offArm = abs(fract(arg / TAU) - 0.5) * TAU;
    float tube = smoothstep(0.35 + rate, 0.35, offArm);
    float arm = tube + 0.5 * glowFalloff(offArm, 0.5);
    arm = mix(arm, 0.35, smoothstep(0.8, 2.0, rate));
    float ripple = 0.5 + 0.5 * sin(r * 5.0 / w + spin * 2.0);
    ripple = mix(ripple, 0.5, smoothstep(0.6, 1.6, fwidth(r * 5.0 / w)));
    if (tSea < 300.0) {
        float funnel = -h / neonMaelstromDepth();
        vec3 neon = palette(eye.z * 2.0 + floor(mod(arg / TAU, 4.0)) * 0.35 + wrapPhase(phase() * 0.04, 2.0));
        // The sea mirrors the clouds above it; far off, where the fog has it, they lie low over
        // the horizon, so the same clouds tint the fog.
        vec3 reflected = reflect(ride.rd, n);
        float mirroredCloud = neonMaelstromCloud(reflected);
        vec3 mirrored = neonMaelstromSky(reflected.y, mirroredCloud);
        float fresnel = 0.1 + 0.9 * pow(1.0 - clamp(dot(n, -ride.rd), 0.0, 1.0), 4.0);
        vec3 water = vec3(0.01, 0.012, 0.03) + palette(0.5) * 0.02 + mirrored * fresnel * 0.8;
        float armShow = (smoothstep(2.6 * w, 0.4 * w, r) * 0.7 + 0.5 * smoothstep(0.02, 0.3, funnel)) * (0.8 + 1.4 * kick());
        water += neon * arm * armShow * 1.3;
        // Every light of a whirlpool ends within its cell of the sea, so no cell's edge shows.
        float inCell = smoothstep(2.4, 1.0, r);
        water += neon * ripple * ripple * 0.12 * (1.0 - funnel) * inCell;
        // The neon lights the water about each whirlpool.
        water += palette(eye.z * 2.0 + 0.5) * 0.45 * glowFalloff(r, 1.6 * w) * inCell * (0.7 + 0.6 * audioSwell() + 1.5 * kick());
        // The crests of the swell on the open sea catch the storm's glow, and near a whirlpool
        // its neon; between them the sea lies dark.
        water += mix(paletteStop(4), palette(eye.z * 2.0 + 0.5), 0.5 * inCell) * (0.02 + 0.08 * waves * waves + 0.3 * crest);
        // The glowing eye at the bottom.
        water += incandescent(neon, 0.3) * exp(-r * r / (0.05 * w * w)) * (0.8 + 1.5 * kick());
        colour = applyFog(water, t * 0.3, neonMaelstromSky(0.02, mirroredCloud));
    } else {
        colour = neonMaelstromSky(ride.rd);
    }
    return colour;
}

float neonMaelstromDistance() { return surgingTravel(0.5); }

vec4 neonMaelstromFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), neonMaelstromDistance(), NEON_MAELSTROM_PERIOD);
    // High over the sea, looking down ahead at the whirlpools coming up.
    ride.ro = vec3(0.0, 1.5 * sizeScale(), 0.0);
    ride.rd = lookAtRay(sceneCoord(fragCoord), ride.ro, vec3(0.0, 0.0, 2.8 * sizeScale()), 1.0);
    return finish(neonMaelstromWorld(ride), fragCoord);
}

vec4 neonMaelstromCoasterFragment(vec2 fragCoord) {
    float room = 0.8 * sizeScale();
    Ride ride = coasterRide(sceneCoord(fragCoord), neonMaelstromDistance(), NEON_MAELSTROM_PERIOD, vec2(0.0, 0.82 * room + 0.7), room, coasterWatching(coasterOf(TRACK_RAILS, 0.05, 0.08, 0.2, 0.05), vec3(0.5 * NEON_MAELSTROM_CELL, 0.0, 6.0), 0.65));
    return finish(coasterTrack(ride, neonMaelstromWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Emerald Echo (267)
//
// Flying low over a plateau of emerald crystal along a winding slot canyon cut into it, a
// stream glinting along its floor far below, the canyon snaking away to a hazy horizon. Sound
// echoes along it as light: on every beat a band of light runs away down the canyon walls and
// comes back fainter, as an echo does; calm bands keep running with the phase. The kick lights
// the crystal facets, the treble glints on their edges. Size scales the canyon.

const float EMERALD_ECHO_PERIOD = 48.0;
const float EMERALD_ECHO_RIM = 2.3;  // height of the canyon's rim over the stream
const float EMERALD_ECHO_REACH = 16.0;  // how far an echo runs before it turns back

float emeraldEchoScale() { return sizeScale(); }

float emeraldEchoBend(float z) {
    return 1.3 * sin(z * (TAU * 2.0 / EMERALD_ECHO_PERIOD)) + 0.6 * sin(z * (TAU * 5.0 / EMERALD_ECHO_PERIOD) + 2.0);
}

// Free space over the plateau and in the canyon: the distance (roughly) to the crystal or the
// stream.
float emeraldEchoMap(vec3 q) {
    float scale = emeraldEchoScale();
    float z = mod(q.z, EMERALD_ECHO_PERIOD);
    float rough = 0.5 + 0.3 * cheapSine(q.y * 2.3 + z * (TAU * 11.0 / EMERALD_ECHO_PERIOD)) +
                  0.2 * cheapSine(q.y * 4.1 - z * (TAU * 23.0 / EMERALD_ECHO_PERIOD) + 1.3);
    float half_ = scale * (0.75 + 0.22 * q.y + 0.3 * rough);
    // The crystal is what lies outside the slot and below the rim; the stream's bed below all.
    float crystal = max((half_ - abs(q.x - emeraldEchoBend(q.z))) * 0.7, q.y - EMERALD_ECHO_RIM * scale);
    return min(crystal, q.y);
}

vec3 emeraldEchoSky(vec3 rd) {
    vec3 sky = mix(paletteStop(3) * 0.6, paletteStop(1) * 0.3, smoothstep(0.0, 0.5, rd.y));
    // A pale haze lies along the horizon.
    sky = mix(sky, mix(paletteStop(3), paletteStop(4), 0.5) * 0.7 + 0.08, exp(-max(rd.y, 0.0) * 14.0) * 0.6);
    return sky + vec3(0.9, 1.0, 0.95) * pow(max(dot(rd, normalize(vec3(0.2, 0.9, 0.4))), 0.0), 30.0) * 0.5;
}

// The echoes' light at distance `ahead` of the camera down the canyon.
float emeraldEchoBands(float ahead) {
    float beat = fract(beatClock() * 0.5);
    float out_ = beat * EMERALD_ECHO_REACH;
    float back = (1.0 - beat) * EMERALD_ECHO_REACH;
    float loud = min(beatClock(), 1.0);
    float bands = loud * (exp(-abs(ahead - out_) * 2.5) * (1.0 - 0.5 * beat) + 0.45 * exp(-abs(ahead - back) * 2.0) * beat);
    // Calm bands keep running away with the phase.
    float calm = fract(wrapPhase(phase() * 0.12, 1.0)) * EMERALD_ECHO_REACH;
    return bands + 0.35 * exp(-abs(ahead - calm) * 2.0);
}

vec4 emeraldEchoFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float scale = emeraldEchoScale();
    float distance = surgingTravel(0.45);
    Ride ride = straightRide(p, distance, EMERALD_ECHO_PERIOD);
    float along = ride.along;
    // Above the rim, following the canyon and looking down into it as it winds ahead; the
    // flight dips towards the slot with the beat clock.
    float dip = 0.25 * scale * (0.5 + 0.5 * cos(wrapPhase(beatClock() * PI, TAU)));
    ride.ro = vec3(emeraldEchoBend(along) + 0.4 * scale, (EMERALD_ECHO_RIM + 1.1) * scale - dip, 0.0);
    ride.rd = lookAtRay(p, ride.ro, vec3(emeraldEchoBend(along + 6.0), 0.7 * scale, 6.0), 1.05);
    // Everything above the rim is open air: the march starts where the ray comes down to it.
    float rim = EMERALD_ECHO_RIM * scale;
    float t = ride.rd.y < -1e-3 ? (ride.ro.y - rim) / -ride.rd.y : 60.0 * scale;
    bool hit = false;
    if (t < 40.0 * scale) {
        RIDE_MARCH(emeraldEchoMap, ride, 56, 40.0 * scale, t, hit);
    }
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 colour = emeraldEchoSky(ride.rd);
    if (hit) {
        vec3 n;
        TETRA_NORMAL(emeraldEchoMap, q, 0.01, n);
        float z = mod(q.z, EMERALD_ECHO_PERIOD);
        float echo = emeraldEchoBands(t * ride.rd.z);
        vec3 skyLight = emeraldEchoSky(vec3(0.0, 1.0, 0.0));
        if (q.y < 0.02) {
            // The stream: rippled water mirroring the strip of sky.
            float ripple = noise2Loop(vec2(q.x * 4.0, z * 4.0 - wrapPhase(phase() * 2.0, 4.0 * EMERALD_ECHO_PERIOD)), vec2(1e3, 4.0 * EMERALD_ECHO_PERIOD));
            vec3 r = reflect(ride.rd, normalize(vec3(ripple - 0.5, 4.0, 0.3 * (ripple - 0.5))));
            colour = emeraldEchoSky(r) * 0.25 + mix(paletteStop(0), paletteStop(1), ripple) * 0.3;
            colour += palette(1.0 + wrapPhase(phase() * 0.04, 2.0)) * echo * 0.5;
        } else {
            // Crystal facets: each cell of the wall faces its own way and has its own green; on
            // the plateau's top the cells lie flat across it.
            bool top = q.y > rim - 0.03;
            vec2 cellAt = top ? vec2(q.x * 1.6 + 40.0, z * 1.6) : vec2(q.y * 3.5, z * 3.5);
            vec3 facets = cellular2(cellAt, top ? vec2(1e3, 1.6 * EMERALD_ECHO_PERIOD) : vec2(1e3, 3.5 * EMERALD_ECHO_PERIOD));
            vec3 tilt = (vec3(hash11(facets.z * 31.0), hash11(facets.z * 57.0), hash11(facets.z * 79.0)) - 0.5) * 0.7;
            vec3 fn = normalize(n + tilt);
            float fromSky = 0.35 + 0.65 * max(dot(fn, normalize(vec3(0.2, 0.9, 0.4))), 0.0);
            float fromCamera = max(dot(fn, -ride.rd), 0.0);
            float height = clamp(q.y / (EMERALD_ECHO_RIM * scale), 0.0, 1.0);
            vec3 crystal = palette(0.08 + facets.z * 0.3 + height * 0.25) * (0.18 + 0.55 * fromSky * (0.4 + 0.6 * height));
            crystal *= 0.8 + 0.3 * kick() + 0.8 * kick() * fromCamera;
            float edge = smoothstep(0.06, 0.0, facets.y) * (1.0 - smoothstep(0.3, 0.8, max(fwidth(cellAt.x), (top ? 1.6 : 3.5) * passageWrappedRate(z, EMERALD_ECHO_PERIOD))));
            crystal += skyLight * edge * (0.15 + 0.7 * audioTreble());
            crystal += vec3(1.0) * pow(max(dot(reflect(ride.rd, fn), normalize(vec3(0.2, 0.9, 0.4))), 0.0), 24.0) * 0.4;
            crystal += incandescent(palette(0.9 + wrapPhase(phase() * 0.04, 2.0)), 0.2) * echo * (0.9 + 0.4 * fromCamera) * (top ? 0.35 : 1.0);
            // The plateau's top is darker near the slot's lip, where the crystal falls away.
            float lip = abs(q.x - emeraldEchoBend(q.z)) - scale;
            crystal *= top ? 0.75 + 0.35 * smoothstep(0.0, 1.5 * scale, lip) : 1.0;
            colour = crystal;
        }
        // Far off, the plateau fades into the haze of the horizon.
        colour = applyFog(colour, t * 0.6, mix(paletteStop(3), paletteStop(4), 0.5) * 0.35);
        colour = mix(colour, emeraldEchoSky(vec3(ride.rd.x, 0.0, ride.rd.z)), smoothstep(12.0, 36.0, t / scale));
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Solar Serpent (275) and Solar Serpent Coaster (432)
//
// Over the boiling surface of a sun a serpent of plasma swims beside the ride: its scaled body
// arches up out of the granulated surface and dives back in, hump after hump, the waves of its
// swimming running along it. The granules seethe and a corona glows above the curved horizon.
// The kick sends a flare along the serpent's back, the swell heats the surface, the beat clock
// hurries its swimming. Size scales the serpent.

const float SOLAR_SERPENT_PERIOD = 48.0;

float solarSerpentRadius() { return 0.3 * sizeScale(); }

float solarSerpentSwim() { return wrapPhase(phase() * 0.7 + beatClock() * 0.9, TAU); }

// The serpent's spine at distance z: swaying across and rising out of the surface in humps.
vec2 solarSerpentSpine(float z) {
    float swim = solarSerpentSwim();
    float sway = 0.7 + 0.8 * cheapSine(z * (TAU * 3.0 / SOLAR_SERPENT_PERIOD) - 0.5 * swim);
    float rise = 0.15 + 0.75 * cheapSine(z * (TAU * 6.0 / SOLAR_SERPENT_PERIOD) - swim);
    return vec2(sway, rise * sizeScale());
}

float solarSerpentBody(vec3 q) { return 0.55 * (length(q.xy - solarSerpentSpine(q.z)) - solarSerpentRadius()); }

vec3 solarSerpentSky(vec3 rd) {
    float up = rd.y + 0.04;
    vec3 corona = incandescent(palette(0.3 + wrapPhase(phase() * 0.02, 2.0)), 0.2) * exp(-max(up, 0.0) * 9.0) * (0.7 + 0.4 * audioSwell());
    float streamer = pow(0.5 + 0.5 * sin(atan(rd.x, rd.z) * 40.0 + 3.0 * noise2(vec2(atan(rd.x, rd.z) * 6.0, 1.0))), 4.0);
    corona += palette(0.5) * streamer * exp(-max(up, 0.0) * 5.0) * 0.2;
    return paletteStop(0) * 0.05 + corona;
}

vec3 solarSerpentWorld(Ride ride) {
    // The sun's surface falls away with distance: its horizon is curved.
    float tSurface = ride.rd.y < -0.01 ? -ride.ro.y / ride.rd.y : 1e4;
    float t = 0.05;
    float glow = 1e3;
    bool onSerpent = false;
    // The serpent never rises above its highest hump: a ray climbing past that has missed it.
    float highest = (0.9 + 0.3) * sizeScale() + 0.1;
    for (int i = 0; i < 44; ++i) {
        vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
        float d = solarSerpentBody(q);
        glow = min(glow, d);
        if (d < 0.002 * t) {
            onSerpent = true;
            break;
        }
        t += max(d, 0.01);
        if (t > min(tSurface, 30.0) || (q.y > highest && ride.rd.y > 0.0)) {
            break;
        }
    }
    vec3 colour = solarSerpentSky(ride.rd);
    float drift = wrapPhase(phase() * 0.03, 2.0);
    vec3 g = rideLocal(ride, ride.ro + ride.rd * min(tSurface, 300.0));
    float gz = mod(g.z, SOLAR_SERPENT_PERIOD);
    // Granules: bright cells of rising plasma between dark lanes, seething with the phase.
    vec3 cells = cellular2(vec2(g.x * 1.8, gz * 1.8) + 0.15 * vec2(sin(wrapPhase(phase() * 0.7, TAU) + gz), cos(wrapPhase(phase() * 0.6, TAU) + g.x)), vec2(1e3, 1.8 * SOLAR_SERPENT_PERIOD));
    float crowd = smoothstep(0.2, 0.6, fwidth(g.x * 1.8) + fwidth(gz * 1.8));
    if (!onSerpent && tSurface < 300.0) {
        // Bright cells of rising plasma, darker towards their edges, between narrow dark lanes.
        float granule = mix(smoothstep(0.0, 0.2, cells.y) * (1.0 - 0.5 * cells.x), 0.5, crowd);
        vec3 surface = palette(0.1 + 0.35 * granule + 0.05 * cells.z + drift);
        surface = incandescent(surface, 0.25 * granule * granule) * (0.2 + 0.8 * granule) * (0.7 + 0.5 * audioSwell());
        colour = applyFog(surface, tSurface * 0.5, solarSerpentSky(vec3(ride.rd.x, 0.0, ride.rd.z)));
        t = tSurface;
    }
    if (onSerpent) {
        vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
        vec3 n;
        TETRA_NORMAL(solarSerpentBody, q, 0.01, n);
        vec2 across = q.xy - solarSerpentSpine(q.z);
        float around = atan(across.y, across.x);
        float z = mod(q.z, SOLAR_SERPENT_PERIOD);
        // Scales in rows along the body.
        vec2 scaleGrid = vec2(z * 6.0, around / TAU * 8.0);
        scaleGrid.y += 0.5 * mod(floor(scaleGrid.x), 2.0);
        vec2 local = fract(scaleGrid) - 0.5;
        float scaleEdge = smoothstep(0.3, 0.5, length(local)) * (1.0 - smoothstep(0.3, 0.7, 6.0 * passageWrappedRate(z, SOLAR_SERPENT_PERIOD)));
        float lit = 0.35 + 0.65 * max(dot(n, normalize(vec3(0.3, -0.6, 0.5))) * -1.0 + 0.6, 0.0);
        float belly = smoothstep(0.2, -0.6, across.y / solarSerpentRadius());
        vec3 body = mix(palette(0.4 + drift), palette(0.05 + drift), belly) * lit;
        body = mix(body, body * 0.4, scaleEdge);
        // The flare runs along the back with each beat. It lights the body only up to a bright
        // colour, so where the body is already pale and near (a big serpent, a pale palette) a
        // loud kick brightens it without burning it white.
        float flareAt = fract(z / SOLAR_SERPENT_PERIOD * 3.0 - wrapPhase(beatClock() * 0.5, 1.0));
        float flare = smoothstep(0.1, 0.0, abs(flareAt - 0.5)) * kick();
        vec3 flareColour = incandescent(palette(0.3 + drift), 0.3) * 1.5;
        const vec3 luma = vec3(0.2126, 0.7152, 0.0722);
        float headroom = max(0.75 - dot(body, luma), 0.0) / max(dot(flareColour, luma), 1e-3);
        body += flareColour * flare * min(headroom, 1.0);
        body += palette(0.2 + drift) * pow(1.0 - clamp(dot(n, -ride.rd), 0.0, 1.0), 3.0) * 0.8;
        colour = applyFog(body, t * 0.5, solarSerpentSky(vec3(ride.rd.x, 0.0, ride.rd.z)));
    }
    // The serpent's heat haze glows about it.
    colour += palette(0.25 + drift) * glowFalloff(max(glow, 0.0), 0.08) * (0.25 + 0.5 * kick()) * (onSerpent ? 0.0 : 1.0);
    return colour;
}

float solarSerpentDistance() { return surgingTravel(0.4); }

vec4 solarSerpentFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), solarSerpentDistance(), SOLAR_SERPENT_PERIOD);
    // Alongside the serpent, above its humps, looking ahead along its body: the flight rises
    // over it and sinks to its flank, and looks further ahead or down at the coils beside it;
    // the beat clock hurries it on.
    float flight = wrapPhase(phase() * 0.11 + beatClock() * 0.05, TAU);
    ride.ro = vec3(-1.0, 1.25 * sizeScale() * (1.0 + 0.35 * sin(flight)), 0.0);
    ride.rd = lookAtRay(sceneCoord(fragCoord), ride.ro, vec3(0.6, 0.1, 4.5 + 2.0 * sin(2.0 * flight + 0.8)), 1.0);
    return finish(solarSerpentWorld(ride), fragCoord);
}

vec4 solarSerpentCoasterFragment(vec2 fragCoord) {
    // The track runs on the far side of the serpent, clear of its sway.
    float room = 0.7;
    Ride ride = coasterRide(sceneCoord(fragCoord), solarSerpentDistance(), SOLAR_SERPENT_PERIOD, vec2(2.75, 0.82 * room + 0.3), room, coasterOf(TRACK_RAILS, 0.35, 0.08, 0.14, 0.15));
    return finish(coasterTrack(ride, solarSerpentWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Chrome Comet (264) and Chrome Comet Coaster (423)
//
// Chasing a comet through a field of debris: its nucleus is a ball of mirror chrome that holds
// the nebula, the stars and its own glowing coma in its curve; its ion tail streams back over
// the ride and debris streaks past on every side. The nucleus weaves gently ahead; the kick
// flares the coma and the tail, the beat clock stretches the streaks, the treble sparkles in the
// tail. Size scales the nucleus and the tail.

const float CHROME_COMET_PERIOD = 32.0;
const float CHROME_COMET_AHEAD = 3.4;  // how far the nucleus flies ahead of the ride

float chromeCometRadius() { return 0.42 * sizeScale(); }

// The nucleus, relative to the camera's place along the passage: it weaves within a small box.
vec3 chromeCometNucleus() {
    // It swings across the way and back, rises and dips, and draws near and falls away again;
    // the beat clock hurries it.
    float a = wrapPhase(phase() * 0.23 + beatClock() * 0.04, TAU);
    float b = wrapPhase(phase() * 0.17, TAU);
    float c = wrapPhase(phase() * 0.13 + beatClock() * 0.03, TAU);
    return vec3(0.9 * sin(a), 0.45 * sin(b + 1.0), CHROME_COMET_AHEAD + 1.1 * sin(c + 0.5) + 1.2 * (sizeScale() - 1.0));
}

// The tail's direction from the nucleus: back past the ride, up and aside.
vec3 chromeCometTailAxis() { return normalize(vec3(-0.28, 0.3, -1.0)); }

// The space around: a band of nebula and the stars, in a direction.
vec3 chromeCometSpace(vec3 d) {
    float drift = wrapPhase(phase() * 0.02, 2.0);
    vec2 sky = vec2(atan(d.x, d.z) / TAU + 0.5, d.y * 0.5 + 0.5);
    float cloud = fbm2Loop(vec2(sky.x * 12.0, sky.y * 6.0), vec2(12.0, 64.0));
    float band = exp(-square((d.y - 0.3 * d.x) * 2.2));
    vec3 colour = paletteStop(0) * 0.06 + palette(cloud + drift + 0.3) * cloud * cloud * band * 0.7;
    return colour;
}

// The glow of the coma and the tail along a ray, measured from the nucleus at `c`.
vec3 chromeCometGlow(vec3 ro, vec3 rd, vec3 c, float far) {
    float drift = wrapPhase(phase() * 0.02, 2.0);
    float flare = 0.7 + 1.3 * kick();
    // The coma: a soft glow about the nucleus.
    float along = clamp(dot(c - ro, rd), 0.0, far);
    float miss = length(ro + rd * along - c);
    vec3 glow = incandescent(palette(drift + 0.6), 0.35) * glowFalloff(miss, 0.35 * sizeScale()) * 0.6 * flare;
    // The tail: the nearest approach of the ray to the tail's line, widening behind the nucleus.
    vec3 u = chromeCometTailAxis();
    vec3 w0 = ro - c;
    float b = dot(rd, u);
    float denom = max(1.0 - b * b, 1e-4);
    float s = (dot(w0, u) - b * dot(w0, rd)) / denom;  // place along the tail
    float tRay = (b * dot(w0, u) - dot(w0, rd)) / denom;
    s = max(s, 0.0);
    if (tRay > 0.0 && tRay < far) {
        float dist = length(w0 + rd * tRay - u * s);
        float width = (0.12 + 0.16 * s) * sizeScale();
        float fade = exp(-s * 0.18);
        float streamers = 0.7 + 0.3 * sin(s * 6.0 - wrapPhase(phase() * 5.0, TAU) + dist * 20.0);
        float sparkle = step(0.97, hash12(floor(vec2(s * 30.0, dist * 60.0)))) * audioTreble();
        glow += palette(drift + 0.9 + 0.1 * s) * exp(-dist * dist / (width * width)) * fade * streamers * 0.8 * flare;
        glow += vec3(1.0) * sparkle * fade * exp(-dist / width);
    }
    return glow;
}

vec3 chromeCometWorld(Ride ride) {
    float drift = wrapPhase(phase() * 0.02, 2.0);
    vec3 c = chromeCometNucleus();
    float radius = chromeCometRadius();
    vec3 colour = chromeCometSpace(ride.rd);
    float depth = 60.0;
    // Debris streaking past on three shells about the passage.
    float streak = 1.0 + 3.0 * audioMomentum();
    for (int k = 0; k < 3; ++k) {
        float shell = (2.2 + 1.7 * float(k)) * sizeScale();
        float a = dot(ride.rd.xy, ride.rd.xy);
        float b = dot(ride.ro.xy, ride.rd.xy);
        float cc = dot(ride.ro.xy, ride.ro.xy) - shell * shell;
        float t = (-b + sqrt(max(b * b - a * cc, 0.0))) / max(a, 1e-6);
        vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
        float around = passageAngle(q.xy) * (24.0 + 12.0 * float(k));
        float z = mod(q.z, CHROME_COMET_PERIOD) / (0.8 * streak);
        vec2 cell = floor(vec2(around, z));
        float seed = hash12(mod(cell, vec2(24.0 + 12.0 * float(k), 1e3)) + float(k) * 17.0);
        vec2 local = fract(vec2(around, z)) - 0.5;
        float width = fwidth(around) * 1.2 + 0.02;
        float line = smoothstep(width, 0.0, abs(local.x)) * smoothstep(0.5, 0.1, abs(local.y)) * step(0.8, seed);
        colour += palette(seed * 3.0 + drift) * line * exp(-t * 0.08) * (0.5 + 0.8 * kick());
    }
    // The chrome nucleus.
    vec3 oc = ride.ro - c;
    float b = dot(oc, ride.rd);
    float disc = b * b - dot(oc, oc) + radius * radius;
    if (disc > 0.0 && -b - sqrt(disc) > 0.0) {
        depth = -b - sqrt(disc);
        vec3 pos = ride.ro + ride.rd * depth;
        vec3 n = normalize(pos - c);
        vec3 r = reflect(ride.rd, n);
        float fresnel = 0.55 + 0.45 * pow(1.0 - clamp(dot(n, -ride.rd), 0.0, 1.0), 3.0);
        vec3 mirrored = chromeCometSpace(r) * 2.5 + chromeCometGlow(pos + n * 0.01, r, c + vec3(0.0, 0.0, 0.0), 30.0) * 0.5;
        // The bright coma and tail behind the ride lie in the mirror's view, and a ring of light.
        mirrored += incandescent(palette(drift + 0.6), 0.3) * pow(max(dot(r, -chromeCometTailAxis()), 0.0), 4.0) * 0.4;
        mirrored += mix(paletteStop(3), vec3(1.0), 0.4) * smoothstep(0.9, 1.0, abs(r.y)) * 0.3;
        // Polished chrome shows a horizon: the glow of the nebula's band lies below a sharp line
        // across the ball, the dark of space above it.
        float horizon = smoothstep(0.04, -0.04, r.y - 0.25 * r.x);
        mirrored += mix(mix(paletteStop(3), paletteStop(1), 0.4) * 0.55, paletteStop(0) * 0.04, 1.0 - horizon) * (0.5 + 0.5 * horizon);
        colour = mix(paletteStop(0) * 0.15, mirrored, fresnel) * (0.8 + 0.6 * kick());
        colour += vec3(1.0) * pow(max(dot(r, normalize(vec3(0.3, 0.6, -0.7))), 0.0), 60.0) * 0.8;
    }
    return colour + chromeCometGlow(ride.ro, ride.rd, c, depth);
}

float chromeCometDistance() { return surgingTravel(0.45); }

vec4 chromeCometFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), chromeCometDistance(), CHROME_COMET_PERIOD);
    // Chasing a little below and aside of the nucleus, looking at it: the chase circles round
    // it from one side to the other, so its tail and the stars behind wheel about it; the beat
    // clock hurries it round.
    float circle = wrapPhase(phase() * 0.11 + beatClock() * 0.05, TAU);
    ride.ro = vec3(0.45 * sin(circle), -0.3 + 0.2 * sin(2.0 * circle + 0.6), 0.0) * sizeScale();
    // The gaze follows the nucleus only part of the way, so it wanders about the picture.
    ride.rd = lookAtRay(sceneCoord(fragCoord), ride.ro, chromeCometNucleus() * vec3(0.3, 0.3, 1.0), 1.15);
    return finish(chromeCometWorld(ride), fragCoord);
}

vec4 chromeCometCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), chromeCometDistance(), CHROME_COMET_PERIOD, vec2(0.0, -0.3), 1.1 * sizeScale(), coasterWatching(coasterOf(TRACK_RAILS, 0.5, 0.09, 0.18, 0.0), chromeCometNucleus(), 0.75));
    return finish(coasterTrack(ride, chromeCometWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Candy Cathedral (265) and Candy Cathedral Coaster (424)
//
// Down the nave of a cathedral made of sweets, seen aslant across its arcade: candy-cane
// columns twisted with stripes hold pointed arches of icing, and through them the aisle's
// stained-glass windows of boiled sugar glow; the floor is a glossy checker of fondant and a
// vault of sugar ribs closes overhead. The kick lights the windows, the swell warms the nave,
// the treble glints on the sugar. Size scales the cathedral.

const float CANDY_CATHEDRAL_BAY = 2.5;  // distance between columns
const float CANDY_CATHEDRAL_PERIOD = 40.0;
const float CANDY_CATHEDRAL_ARCADE = 1.7;  // the columns' distance from the nave's middle
const float CANDY_CATHEDRAL_AISLE = 3.6;   // the outer walls' distance from it
const float CANDY_CATHEDRAL_SPRING = 2.4;  // height where the arches spring from the columns

float candyCathedralScale() { return sizeScale(); }

// Distances from a point (in the cathedral's own units) to its parts: x floor, y columns,
// z arcade walls, w outer walls and vault.
vec4 candyCathedralParts(vec3 q) {
    float zc = mod(q.z, CANDY_CATHEDRAL_BAY) - 0.5 * CANDY_CATHEDRAL_BAY;
    float side = abs(q.x) - CANDY_CATHEDRAL_ARCADE;
    // Each column flares at its foot and its capital (a smooth bump, cheaper than an exponential).
    vec2 reach = max(1.0 - vec2(q.y, abs(q.y - CANDY_CATHEDRAL_SPRING)) * vec2(1.6, 2.0), 0.0);
    reach *= reach;
    float flare = 0.06 * (reach.x * reach.x + reach.y * reach.y);
    float column = length(vec2(side, zc)) - 0.19 - flare;
    // The pointed arches cut from the arcade wall between the columns.
    float span = 0.5 * CANDY_CATHEDRAL_BAY - 0.2;
    float bend = 1.6 * span;
    float opening = q.y < CANDY_CATHEDRAL_SPRING ? abs(zc) - span
                                                 : length(vec2(abs(zc) + bend - span, q.y - CANDY_CATHEDRAL_SPRING)) - bend;
    float wall = max(abs(side) - 0.12, -opening);
    float outer = CANDY_CATHEDRAL_AISLE - abs(q.x);
    // The nave's vault rises over the arcade; the aisles have a flat ceiling.
    float vault = abs(q.x) < CANDY_CATHEDRAL_ARCADE + 0.05 ? 5.4 - 0.3 * q.x * q.x - q.y : 4.2 - q.y;
    return vec4(q.y, column, wall, min(outer, vault));
}

float candyCathedralMap(vec3 q) {
    float scale = candyCathedralScale();
    vec4 parts = candyCathedralParts(q / scale) * scale;
    return min(min(parts.x, parts.y), min(parts.z, parts.w) * 0.8);
}

// The parts that stand in the cathedral (columns, arcade walls, vault): the floor and the outer
// walls are planes, met exactly, so the search never creeps along them.
float candyCathedralStanding(vec3 q) {
    float scale = candyCathedralScale();
    vec4 parts = candyCathedralParts(q / scale) * scale;
    vec3 p = q / scale;
    float vault = abs(p.x) < CANDY_CATHEDRAL_ARCADE + 0.05 ? 5.4 - 0.3 * p.x * p.x - p.y : 4.2 - p.y;
    return min(parts.y, min(parts.z, vault * scale) * 0.8);
}

// Stained glass of boiled sugar in the outer walls' windows: lead lines between panes.
vec3 candyCathedralGlass(vec3 q, out float inWindow) {
    float zc = mod(q.z, CANDY_CATHEDRAL_BAY) - 0.5 * CANDY_CATHEDRAL_BAY;
    float top = 3.1;
    float window = q.y < top - 0.5 ? max(abs(zc) - 0.55, 0.8 - q.y) : length(vec2(abs(zc) + 0.35, q.y - top + 0.5)) - 0.9;
    inWindow = smoothstep(0.02, -0.02, window);
    vec3 panes = cellular2(vec2(zc * 5.0, q.y * 5.0) + floor(q.z / CANDY_CATHEDRAL_BAY) * 7.0, vec2(1e3));
    float lead = smoothstep(0.08, 0.02, panes.y);
    vec3 glass = palette(panes.z * 2.0 + wrapPhase(phase() * 0.03, 2.0)) * (0.9 + 1.4 * kick());
    return mix(glass, vec3(0.03), lead);
}

// `steps` bounds the search for the standing parts.
vec3 candyCathedralWorld(Ride ride, int steps) {
    float scale = candyCathedralScale();
    float far = 30.0 * scale;
    float tFloor = ride.rd.y < 0.0 ? -ride.ro.y / ride.rd.y : far;
    float tOuter = abs(ride.rd.x) > 1e-4 ? (sign(ride.rd.x) * CANDY_CATHEDRAL_AISLE * scale - ride.ro.x) / ride.rd.x : far;
    float tPlane = min(min(tFloor, tOuter), far);
    float t = 0.02;
    bool hit;
    RIDE_MARCH(candyCathedralStanding, ride, ROLLED(steps), tPlane, t, hit);
    t = hit ? t : tPlane;
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t) / scale;
    q.z = mod(q.z, CANDY_CATHEDRAL_PERIOD);
    vec4 parts = candyCathedralParts(q);
    float nearest = min(min(parts.x, parts.y), min(parts.z, parts.w));
    // The floor, the outer walls and the vault take the normals of their own shapes; only the
    // columns and the arcades are sampled for theirs.
    vec3 n;
    if (nearest == parts.x) {
        n = vec3(0.0, 1.0, 0.0);
    } else if (nearest == parts.w) {
        bool nave = abs(q.x) < CANDY_CATHEDRAL_ARCADE + 0.05;
        float vault = nave ? 5.4 - 0.3 * q.x * q.x - q.y : 4.2 - q.y;
        n = CANDY_CATHEDRAL_AISLE - abs(q.x) < vault ? vec3(-sign(q.x), 0.0, 0.0)
                                                      : (nave ? normalize(vec3(-0.6 * q.x, -1.0, 0.0)) : vec3(0.0, -1.0, 0.0));
    } else {
        // The columns and the arcades take the normals of their own shapes too: a column's is
        // its radius (its flare's lean left out), an arcade's its wall's face or the inside of
        // its arch.
        float zcN = mod(q.z, CANDY_CATHEDRAL_BAY) - 0.5 * CANDY_CATHEDRAL_BAY;
        float sideN = abs(q.x) - CANDY_CATHEDRAL_ARCADE;
        float span = 0.5 * CANDY_CATHEDRAL_BAY - 0.2;
        float bend = 1.6 * span;
        vec2 arch = vec2(abs(zcN) + bend - span, q.y - CANDY_CATHEDRAL_SPRING);
        float opening = q.y < CANDY_CATHEDRAL_SPRING ? abs(zcN) - span : length(arch) - bend;
        vec3 face = vec3(sign(q.x) * (sideN < 0.0 ? -1.0 : 1.0), 0.0, 0.0);
        vec2 archN = arch / max(length(arch), 1e-4);
        vec3 inside = q.y < CANDY_CATHEDRAL_SPRING ? vec3(0.0, 0.0, -sign(zcN)) : vec3(0.0, -archN.y, -sign(zcN) * archN.x);
        vec3 wallN = abs(sideN) - 0.12 > -opening ? face : inside;
        n = nearest == parts.y ? normalize(vec3(sign(q.x) * sideN, 0.0, zcN) + vec3(0.0, 1e-4, 0.0)) : wallN;
    }
    float drift = wrapPhase(phase() * 0.03, 2.0);
    vec3 toCamera = -ride.rd;
    vec3 light = normalize(vec3(sign(q.x) * -0.5 + 0.01, 0.7, 0.3));
    float diffuse = 0.35 + 0.65 * max(dot(n, light), 0.0);
    // The sugar's gloss to the power 30, by squaring: a software renderer pays dearly for pow.
    float gloss3 = max(dot(reflect(ride.rd, n), light), 0.0);
    gloss3 = gloss3 * gloss3 * gloss3;
    float gloss6 = gloss3 * gloss3;
    float gloss = square(square(gloss6)) * gloss6;
    vec3 colour;
    float zc = mod(q.z, CANDY_CATHEDRAL_BAY) - 0.5 * CANDY_CATHEDRAL_BAY;
    if (nearest == parts.x) {
        // A checker of fondant tiles, merged to its mean where it crowds.
        vec2 tile = vec2(q.x, q.z) * 1.25;
        // (Measured where the pattern distance does not wrap, or the wrap would show as a line.)
        float rate = max(fwidth(tile.x), wrappedRate(q.z / CANDY_CATHEDRAL_PERIOD) * CANDY_CATHEDRAL_PERIOD * 1.25);
        float check = mix(mod(floor(tile.x) + floor(tile.y), 2.0), 0.5, smoothstep(0.3, 0.8, rate));
        colour = mix(paletteStop(3), paletteStop(0), check) * 0.55 * diffuse;
        // The floor mirrors the windows' glow.
        colour += palette(drift + 0.5) * 0.15 * smoothstep(1.0, 3.5, abs(q.x)) * (0.7 + 1.0 * kick());
    } else if (nearest == parts.y) {
        // Candy-cane columns: two stripes twisting up each.
        float around = passageAtan(vec2(abs(q.x) - CANDY_CATHEDRAL_ARCADE, zc)) / TAU;
        float stripe = fract(around * 2.0 + q.y * 0.6 - wrapPhase(phase() * 0.1, 1.0));
        float rate = fwidth(q.y * 0.6) * 2.0;
        float band = mix(smoothstep(0.48, 0.52, abs(stripe - 0.5) * 2.0 + 0.25), 0.5, smoothstep(0.2, 0.5, rate));
        colour = mix(vec3(0.95, 0.92, 0.95), palette(0.75 + drift * 0.2), band) * diffuse * 0.8;
    } else if (nearest == parts.z) {
        // Icing: the arch's moulded edge picked out in a second colour.
        float span = 0.5 * CANDY_CATHEDRAL_BAY - 0.2;
        float bend = 1.6 * span;
        float opening = q.y < CANDY_CATHEDRAL_SPRING ? abs(zc) - span
                                                     : length(vec2(abs(zc) + bend - span, q.y - CANDY_CATHEDRAL_SPRING)) - bend;
        float trim = smoothstep(0.14, 0.08, opening);
        colour = mix(paletteStop(2), vec3(0.95), 0.45) * diffuse * 0.7;
        colour = mix(colour, palette(0.25 + drift) * diffuse, trim);
    } else {
        // The outer walls with their windows, and the vault with its sugar ribs.
        bool vault = q.y > 3.9 && abs(q.x) < CANDY_CATHEDRAL_AISLE - 0.05;
        float rib = smoothstep(0.08, 0.03, abs(zc)) * (vault ? 1.0 : 0.0);
        colour = mix(paletteStop(4), vec3(0.9), 0.3) * diffuse * (vault ? 0.45 : 0.55);
        colour = mix(colour, paletteStop(1) * 0.8, rib);
        if (!vault) {
            // The glass is cut only where the walls are seen: its panes are the dearest pattern.
            float inWindow = 0.0;
            vec3 glass = candyCathedralGlass(q, inWindow);
            colour = mix(colour, glass, inWindow);
        }
    }
    colour += vec3(1.0) * gloss * (0.2 + 0.8 * audioTreble());
    colour *= 0.85 + 0.35 * audioSwell();
    // The haze is measured in the cathedral's own units, so a larger cathedral is not a foggier one.
    return applyFog(colour, t / candyCathedralScale(), palette(drift + 0.9) * 0.35);
}

float candyCathedralDistance() { return surgingTravel(0.35); }

vec4 candyCathedralFragment(vec2 fragCoord) {
    float scale = candyCathedralScale();
    Ride ride = straightRide(sceneCoord(fragCoord), candyCathedralDistance(), CANDY_CATHEDRAL_PERIOD * scale);
    // From the nave, looking aslant across the arcade on the right.
    ride.ro = vec3(-0.7, 1.1, 0.0) * scale;
    ride.rd = lookAtRay(sceneCoord(fragCoord), ride.ro, vec3(1.7, 1.9, 3.0) * scale, 1.0);
    return finish(candyCathedralWorld(ride, 36), fragCoord);
}

vec4 candyCathedralCoasterFragment(vec2 fragCoord) {
    // The rider looks up the nave a little as well as along the track, so the columns and arches
    // stand in the picture rather than only the floor under the car.
    float scale = candyCathedralScale();
    Ride ride = coasterRide(sceneCoord(fragCoord), candyCathedralDistance(), CANDY_CATHEDRAL_PERIOD * scale, vec2(0.0, 1.55) * scale, 1.0 * scale, coasterWatching(coasterOf(TRACK_LATTICE, 0.9, 0.12, 0.16, 0.15), vec3(0.0, 2.2, 6.0) * scale, 0.35));
    // The kick swells the whole nave's light, track and all. The track and the nearer columns
    // hide much of the far nave, so its search is shorter.
    return finish(coasterSwell(coasterTrack(ride, candyCathedralWorld(ride, 22)), 0.3), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Disco Helix (273) and Disco Helix Coaster (430)
//
// A double helix of mirror balls turns over a disco floor: two strands of faceted balls wind
// round each other, each ball joined towards the axis by a bar of light, and the ride travels
// along beside it. The balls' facets flash the club's coloured spotlights, the floor's tiles
// light in chasing patterns and scatter spots of light. The helix turns with the phase and
// twists faster with the beat clock; the kick lights the floor and the bars, the treble sets
// the facets flashing. Size scales the helix.

const float DISCO_HELIX_PAIR = 0.3;  // distance between pairs of balls along the helix
const float DISCO_HELIX_TURN = 4.8;  // one turn of the helix: sixteen pairs
const float DISCO_HELIX_PERIOD = 38.4;

float discoHelixScale() { return sizeScale(); }
float discoHelixSpin() { return wrapPhase(phase() * 0.5 + beatClock() * 0.8, TAU); }

const float DISCO_HELIX_HEIGHT = 1.7;  // the helix's axis above the floor
const float DISCO_HELIX_RADIUS = 0.9;
const float DISCO_HELIX_BALL = 0.16;

// (cos, sin) of the turn of the helix from one pair to the next.
const vec2 DISCO_HELIX_STEP = vec2(0.923880, 0.382683);

// Where the ray from `o` (relative to the start of a bar) along `ray` meets the bar `v` (a
// segment from the start), `spread` wider per unit of the ray's distance `far + t` so that a far
// bar stays a pixel wide: the distance along the ray, 1e4 when it passes by. The bars are thin
// lights, so the ray is met where it passes closest, less the bar's half-depth.
float discoHelixBar(vec3 o, vec3 v, vec3 ray, float spread, float far) {
    float vv = dot(v, v);
    float vd = dot(v, ray);
    float od = dot(o, ray);
    float h = clamp((dot(o, v) - od * vd) / max(vv - vd * vd, 1e-6), 0.0, 1.0);
    float t = h * vd - od;
    vec3 miss = o + ray * t - v * h;
    float gap = square(0.022 + spread * (far + t)) - dot(miss, miss);
    return gap > 0.0 && t > 0.0 ? t - sqrt(gap) : 1e4;
}

// One stride of the search for the helix along rd from q (helix units): x how far the ray may
// go, y 1 where that lands it on a ball, 2 on a bar. Every ball's centre and every bar lies on
// the sheet of the helicoid through the axis that carries the pairs, a ball within a pair's
// spacing of it along the axis and within a ball's angle round it. Where the sheet nearest along
// the axis passes the point's angle, the three balls round that place are met exactly and so are
// the two barred pairs either side; every other ball or bar lies either more than a pair and a
// half further round the axis or on the next sheet, half a turn along it. The ray's angle round
// the axis after any distance is known exactly and its place along the axis changes at a known
// rate, so it goes straight on until it could reach one of those: to the next sheet, or to the
// next pairs round. A ray that crosses the helix meets a handful of sheets and takes about as
// many strides. A bar widens by `spread` per unit of the ray's distance (`far` already gone), so
// a far bar stays a pixel wide. `hollow2` is the squared radius of the clear middle, which the
// caller leaps. `centre` is the centre of the ball the ray meets first.
vec2 discoHelixStride(vec3 q, vec3 rd, float spread, float far, float hollow2, out vec3 centre) {
    const float pairs = DISCO_HELIX_TURN / DISCO_HELIX_PAIR;  // pairs to a turn
    vec2 c = q.xy - vec2(0.0, DISCO_HELIX_HEIGHT);
    float r2 = max(dot(c, c), 1e-8);
    float r = sqrt(r2);
    float zk = q.z / DISCO_HELIX_PAIR;
    // Where along the helix (in pairs) a strand passes this angle, and the nearest such place.
    float first = (passageAtan(c) - discoHelixSpin()) * (pairs / TAU);
    float w = (fract((zk - first) / (0.5 * pairs) + 0.5) - 0.5) * 0.5 * pairs;
    float ks = zk - w;
    float kn = floor(ks + 0.5);
    // Pair kn's ball sits `turn` round the helix from the point's angle: only its cosine and
    // sine are needed, the neighbours' follow by a fixed turn.
    float turn = (kn - ks) * (TAU / pairs);
    float turn2 = turn * turn;  // |turn| is at most a thirty-second of a turn: short series do
    vec2 cs = vec2(1.0 - turn2 * (0.5 - turn2 / 24.0), turn * (1.0 - turn2 * (1.0 / 6.0 - turn2 / 120.0)));
    vec2 csBefore = coasterTurn(cs, vec2(DISCO_HELIX_STEP.x, -DISCO_HELIX_STEP.y));
    vec2 csAfter = coasterTurn(cs, DISCO_HELIX_STEP);
    vec3 cosines = vec3(csBefore.x, cs.x, csAfter.x);
    vec3 sines = vec3(csBefore.y, cs.y, csAfter.y);
    float dz = (zk - kn) * DISCO_HELIX_PAIR;
    vec3 dzs = vec3(dz + DISCO_HELIX_PAIR, dz, dz - DISCO_HELIX_PAIR);
    // The three balls, in the frame of the point's radius (out, round, along the axis).
    vec2 e = c / r;
    vec3 ray = vec3(dot(rd.xy, e), dot(rd.xy, vec2(-e.y, e.x)), rd.z);
    vec3 out3 = r - DISCO_HELIX_RADIUS * cosines;
    vec3 round3 = -DISCO_HELIX_RADIUS * sines;
    vec3 b = out3 * ray.x + round3 * ray.y + dzs * ray.z;
    vec3 cc = out3 * out3 + round3 * round3 + dzs * dzs - DISCO_HELIX_BALL * DISCO_HELIX_BALL;
    vec3 disc = b * b - cc;
    vec3 meet = mix(vec3(1e4), -b - sqrt(max(disc, 0.0)), step(0.0, disc) * step(0.0, -b));
    float ball = min(meet.x, min(meet.y, meet.z));
    vec3 first3 = vec3(equal(meet, vec3(ball)));
    first3.y *= 1.0 - first3.x;
    first3.z *= 1.0 - first3.x - first3.y;
    vec2 toward = vec2(dot(first3, cosines), dot(first3, sines));
    centre = vec3(DISCO_HELIX_RADIUS * (toward.x * e + toward.y * vec2(-e.y, e.x)) + vec2(0.0, DISCO_HELIX_HEIGHT),
                  (kn + dot(first3, vec3(-1.0, 0.0, 1.0))) * DISCO_HELIX_PAIR);
    // The barred (even) pairs either side: a bar runs out from the ball halfway to the axis.
    bool even = mod(kn, 2.0) < 0.5;
    vec2 barA = even ? cs : csBefore;
    vec2 barB = even ? coasterTurn(csAfter, DISCO_HELIX_STEP) : csAfter;
    vec2 barZ = even ? vec2(dz, dz - 2.0 * DISCO_HELIX_PAIR) : vec2(dz + DISCO_HELIX_PAIR, dz - DISCO_HELIX_PAIR);
    const float half_ = 0.5 * DISCO_HELIX_RADIUS;
    float bar = min(discoHelixBar(vec3(r - half_ * barA.x, -half_ * barA.y, barZ.x), half_ * vec3(barA, 0.0), ray, spread, far),
                    discoHelixBar(vec3(r - half_ * barB.x, -half_ * barB.y, barZ.y), half_ * vec3(barB, 0.0), ray, spread, far));
    // How far the ray goes before it could reach a ball or bar more than a pair and a half round:
    // its angle after a distance s turns by atan(L s / (r² + P s)), L and P its sweep and its
    // pace outwards.
    float sweep = r * ray.y;
    float pace = r * ray.x;
    float room = (1.5 - sign(sweep) * (ks - kn)) * (TAU / pairs);
    float slope = room * (15.0 - room * room) / (15.0 - 6.0 * room * room);  // tan, a little short
    float denom = abs(sweep) - pace * slope;
    float roundSafe = denom > 0.0 ? r2 * slope / denom : 1e4;
    // How far before it could come within a pair of the next sheet, half a turn along: its place
    // from the sheet changes by its pace along the axis less its turn, which is fastest where it
    // passes nearest the axis (outside the clear middle).
    float drift2 = max(ray.x * ray.x + ray.y * ray.y, 1e-8);
    float low2 = pace >= 0.0 ? r2 : max(sweep * sweep / drift2, hollow2);
    float spin = (pairs / TAU) * abs(sweep) / low2;
    float axial = ray.z / DISCO_HELIX_PAIR;
    float rise = axial + (sweep < 0.0 ? spin : 0.0);
    float fall = axial - (sweep > 0.0 ? spin : 0.0);
    const float clear = 0.5 * pairs - 1.05;
    float sheetSafe = min(rise > 0.0 ? (clear - w) / rise : 1e4, fall < 0.0 ? (clear + w) / -fall : 1e4);
    float safe = min(roundSafe, sheetSafe);
    float hit = min(ball, bar);
    return hit <= safe ? vec2(hit, ball <= bar ? 1.0 : 2.0) : vec2(safe, 0.0);
}

// The club as a mirror sees it: dark, with coloured spotlights sweeping.
vec3 discoHelixClub(vec3 d) {
    vec3 colour = paletteStop(0) * 0.04;
    for (int i = 0; i < 3; ++i) {
        float a = wrapPhase(phase() * (0.3 + 0.13 * float(i)) + float(i) * 2.1, TAU);
        vec2 cs = vec2(cheapSine(a + 0.5 * PI), cheapSine(a));
        vec3 spot = normalize(vec3(cs.x, 0.6 + 0.6 * cs.x * cs.y, cs.y));
        // A tight beam: the cosine to the 64th power, by squaring.
        float beam = max(dot(d, spot), 0.0);
        beam *= beam;
        beam *= beam;
        beam *= beam;
        beam *= beam;
        beam *= beam;
        beam *= beam;
        colour += palette(float(i) * 0.4 + 0.1) * beam * 3.0;
    }
    return colour;
}

vec3 discoHelixWorld(Ride ride) {
    float scale = discoHelixScale();
    float drift = wrapPhase(phase() * 0.03, 2.0);
    float tFloor = ride.rd.y < 0.0 ? -ride.ro.y / ride.rd.y : 60.0;
    // Only the stretch of the ray inside the shell that holds the helix is searched: its balls
    // and bars lie between the clear middle (the bars reach halfway to the axis) and the balls'
    // outer edge, so a ray crosses the middle in one leap.
    vec2 o = ride.ro.xy - vec2(0.0, DISCO_HELIX_HEIGHT * scale);
    float reach = (DISCO_HELIX_RADIUS + DISCO_HELIX_BALL + 0.05) * scale;
    float hollow = (0.5 * DISCO_HELIX_RADIUS - 0.04) * scale;
    float a2 = max(dot(ride.rd.xy, ride.rd.xy), 1e-6);
    float b2 = dot(o, ride.rd.xy);
    float disc = b2 * b2 - a2 * (dot(o, o) - reach * reach);
    float enter = disc > 0.0 ? max((-b2 - sqrt(disc)) / a2, 0.02) : 1e4;
    float leave = disc > 0.0 ? min((-b2 + sqrt(disc)) / a2, min(tFloor, 11.0 * scale)) : 0.0;
    float discIn = b2 * b2 - a2 * (dot(o, o) - hollow * hollow);
    float rootIn = sqrt(max(discIn, 0.0));
    vec2 middle = discIn > 0.0 ? vec2(-b2 - rootIn, -b2 + rootIn) / a2 : vec2(-1.0);
    float t = enter;
    bool hit = false;
    float near = max(0.0015, 0.8 / (uResolution.y * zoomLevel()));
    vec3 centre = vec3(0.0);
    bool onBall = false;
    float hollow2 = square(hollow / scale);
    for (int i = 0; i < 14; ++i) {
        if (t > middle.x && t < middle.y) {
            t = middle.y;
        }
        if (t > leave) {
            break;
        }
        vec2 stride = discoHelixStride(rideLocal(ride, ride.ro + ride.rd * t) / scale, ride.rd, near * scale, t / scale, hollow2, centre);
        if (stride.y > 0.5) {
            t += stride.x * scale;
            hit = true;
            onBall = stride.y < 1.5;
            break;
        }
        // A stride is safe only up to the clear middle, across which the ray leaps.
        float next = t + stride.x * scale;
        t = t < middle.x && next > middle.x ? middle.y : next;
    }
    // The floor's derivatives are taken for every pixel; its tiles and spots are drawn only where
    // no ball or bar hides it (a ball mirrors the floor's mean).
    vec3 f = rideLocal(ride, ride.ro + ride.rd * min(tFloor, 60.0)) / scale;
    vec2 tile = vec2(f.x, mod(f.z, DISCO_HELIX_PERIOD)) * 1.6;
    float rate = max(fwidth(tile.x), fwidth(tile.y));
    float turn = discoHelixSpin();
    vec2 spinCs = vec2(cheapSine(turn + 0.5 * PI), cheapSine(turn));
    vec2 spot = vec2(f.x, mod(f.z, DISCO_HELIX_PERIOD) - 0.5 * DISCO_HELIX_PERIOD);
    vec2 spin = vec2(spinCs.x * spot.x - spinCs.y * spot.y, spinCs.y * spot.x + spinCs.x * spot.y) * 3.0;
    float spotPixel = max(fwidth(spin.x), 1e-3);
    // Far off, where a pixel spans several tiles, each lit its own colour, the floor settles to
    // their mean rather than picking one at random.
    vec3 meanTile = 0.2 * (paletteStop(0) + paletteStop(1) + paletteStop(2) + paletteStop(3) + paletteStop(4)) * (0.12 + 0.38 * (0.6 + 0.9 * kick()));
    vec3 floorColour = meanTile;
    if (!hit) {
        vec2 cell = floor(tile);
        float seed = hash12(mod(cell, vec2(1e3, 1.6 * DISCO_HELIX_PERIOD)));
        float wave = 0.5 + 0.5 * cheapSine(cell.x * 0.9 + cell.y * 0.7 - wrapPhase(phase() * 2.0 + beatClock() * 3.0, TAU));
        float on = step(0.45, fract(seed + wave * 0.5));
        vec2 inTile = abs(fract(tile) - 0.5);
        float grout = mix(smoothstep(0.44, 0.48, max(inTile.x, inTile.y)), 0.15, smoothstep(0.2, 0.6, rate));
        floorColour = palette(seed * 2.0 + drift) * (0.12 + 0.7 * on * (0.6 + 0.9 * kick()));
        floorColour = mix(floorColour, meanTile, smoothstep(0.25, 0.7, rate));
        floorColour = mix(floorColour, vec3(0.02), grout);
        // Spots of light thrown by the balls, wheeling over the floor.
        floorColour += mix(paletteStop(4), vec3(1.0), 0.5) * starFieldSized(spin, spotPixel, 0.6, wrapPhase(phase() * 4.0, TAU)) * (0.4 + audioTreble());
    }
    vec3 colour = floorColour;
    float depth = tFloor;
    if (hit) {
        depth = t;
        vec3 q = rideLocal(ride, ride.ro + ride.rd * t) / scale;
        if (!onBall) {
            // A bar of light.
            colour = incandescent(palette(q.z * 0.1 + drift + 0.5), 0.3) * (0.8 + 1.4 * kick());
        } else {
            // A mirror ball: its facet.
            vec3 n = normalize(q - centre);
            float lat = floor((passageAtan(vec2(sqrt(max(1.0 - n.y * n.y, 0.0)), n.y)) / PI + 0.5) * 10.0);
            float lon = floor((passageAtan(n.xz) / TAU + 0.5) * 20.0);
            float latA = ((lat + 0.5) / 10.0 - 0.5) * PI;
            float lonA = ((lon + 0.5) / 20.0 - 0.5) * TAU;
            vec3 facet = vec3(cos(latA) * cos(lonA), sin(latA), cos(latA) * sin(lonA));
            vec3 r = reflect(ride.rd, facet);
            float flash = hash12(vec2(lat, lon) + floor(wrapPhase(phase() * 6.0, 512.0))) > 0.93 - 0.2 * audioTreble() ? 1.0 : 0.0;
            colour = discoHelixClub(r) + mix(paletteStop(3), vec3(0.6), 0.5) * (0.2 + 0.25 * max(r.y, 0.0));
            colour += palette(lat * 0.1 + lon * 0.05 + drift) * flash * 0.8;
            colour += floorColour * 0.3 * max(-r.y, 0.0);
        }
    }
    // The search ends a little way down the helix: the balls fade into the club before it.
    // The club's haze glows with the floor's light low down, so a dark palette still shows a room.
    vec3 club = paletteStop(0) * 0.12 + meanTile * 0.2 * exp(-4.0 * abs(ride.rd.y));
    colour = hit ? mix(colour, mix(club, floorColour, 0.5), smoothstep(7.0 * scale, 11.0 * scale, depth)) : colour;
    // Fog is measured in the helix's own units: a bigger helix, seen from further, is no hazier.
    return applyFog(colour, depth / scale, club);
}

float discoHelixDistance() { return surgingTravel(0.35); }

vec4 discoHelixFragment(vec2 fragCoord) {
    float scale = discoHelixScale();
    Ride ride = straightRide(sceneCoord(fragCoord), discoHelixDistance(), DISCO_HELIX_PERIOD * scale);
    // Beside the helix, looking across and ahead at it.
    ride.ro = vec3(-2.6, 1.35, 0.0) * scale;
    ride.rd = lookAtRay(sceneCoord(fragCoord), ride.ro, vec3(0.0, 1.6, 2.6) * scale, 1.0);
    return finish(discoHelixWorld(ride), fragCoord);
}

vec4 discoHelixCoasterFragment(vec2 fragCoord) {
    // The track runs through the helix's clear middle; the rider glances down the lit floor ahead
    // as well as along the helix, so the dark club never fills the view. The car hangs close
    // under a broad rail, which runs down into the picture rather than passing out of its top.
    float scale = discoHelixScale();
    Coaster coaster = coasterWatching(coasterOf(TRACK_RAILS, 0.65, 0.09, 0.14, 0.05), vec3(0.0, 0.0, 5.0) * scale, 0.3);
    Ride ride = coasterRide(sceneCoord(fragCoord), discoHelixDistance(), DISCO_HELIX_PERIOD * scale, vec2(0.0, DISCO_HELIX_HEIGHT) * scale, 0.42 * scale, coaster);
    return finish(coasterTrack(ride, discoHelixWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Rainbow Reactor (276) and Rainbow Reactor Coaster (433)
//
// Circling the hall of a reactor: a column of rainbow plasma rises in its glass core, bound by
// coils of glowing magnets, while the ride runs round it on the gallery floor. Girders spoke out
// from the core to the hall's wall of machinery and wheel past overhead; the floor grating
// carries rings and spokes of light. The plasma's bands climb with the phase and race with the
// beat clock; the kick flares the core and the coils, the swell lights the hall. Size scales
// the hall.

const float RAINBOW_REACTOR_ORBIT = 4.4;   // the ride's distance from the core
const float RAINBOW_REACTOR_CORE = 1.0;
const float RAINBOW_REACTOR_WALL = 7.6;
const float RAINBOW_REACTOR_CEILING = 4.6;
const float RAINBOW_REACTOR_SPOKES = 12.0;

float rainbowReactorScale() { return sizeScale(); }
float rainbowReactorPeriod() { return TAU * RAINBOW_REACTOR_ORBIT * rainbowReactorScale(); }
float rainbowReactorDistance() { return surgingTravel(0.35); }
float rainbowReactorAlong() { return mod(rainbowReactorDistance(), rainbowReactorPeriod()); }

// Where a passage point lies from the core's axis, across the hall (world units).
vec2 rainbowReactorFromCore(vec3 q) {
    return vec2(RAINBOW_REACTOR_ORBIT * rainbowReactorScale() - q.x, q.z - rainbowReactorAlong());
}

// The angle round the core of a point that lies `h` from its axis, radians, turning as the ride
// goes round.
float rainbowReactorAngle(vec2 h) {
    return atan(h.y, h.x) + rainbowReactorAlong() / (RAINBOW_REACTOR_ORBIT * rainbowReactorScale());
}

// A passage point in the hall's own terms: distance from the core's axis, angle round it,
// height; in the hall's units.
vec3 rainbowReactorHall(vec3 q) {
    vec2 h = rainbowReactorFromCore(q);
    return vec3(length(h) / rainbowReactorScale(), rainbowReactorAngle(h), q.y / rainbowReactorScale());
}

// The turn of the girders as the ride goes round, set by rainbowReactorWorld before it searches.
mat2 rainbowReactorTurn = mat2(1.0);

// How far across from the nearest girder a point lies that is h from the core's axis (hall
// units): the twelve girders are mirror images of each other across the lines halfway between
// them (and the one through the axis at 0° and 90°), so folding h into one twelfth of the turn
// leaves the girder at 15° to measure from, without finding the angle round the core.
float rainbowReactorSpokeOffset(vec2 h) {
    vec2 f = abs(rainbowReactorTurn * h) / rainbowReactorScale();
    const vec2 across60 = vec2(-0.8660254, 0.5);  // normal of the 60° line
    const vec2 across30 = vec2(-0.5, 0.8660254);  // normal of the 30° line
    f -= 2.0 * max(dot(f, across60), 0.0) * across60;
    f -= 2.0 * max(dot(f, across30), 0.0) * across30;
    return dot(f, vec2(-0.2588190, 0.9659258));  // across the 15° line
}

// Distances to the hall's parts (hall units) of a point at distance rho from the core's axis
// and height y, lying h from the axis: x floor, ceiling and wall; y core; z coils; w girders.
vec4 rainbowReactorParts(float rho, float y, vec2 h) {
    float shell = min(min(y, RAINBOW_REACTOR_CEILING - y), RAINBOW_REACTOR_WALL - rho);
    float core = rho - RAINBOW_REACTOR_CORE;
    float coilY = mod(y, 1.2) - 0.6;
    float coil = length(vec2(rho - RAINBOW_REACTOR_CORE - 0.18, coilY)) - 0.11;
    // The girders run under the ceiling; only near them is the angle round the core needed.
    vec2 girder = abs(vec2(rainbowReactorSpokeOffset(h), y - 4.1)) - vec2(0.12, 0.16);
    float spoke = length(max(girder, 0.0)) + min(max(girder.x, girder.y), 0.0);
    return vec4(shell, core, coil, spoke);
}

// The parts that stand in the hall (core, coils, girders): its floor, ceiling and round wall
// are met exactly, so the search never creeps along them.
float rainbowReactorStanding(vec3 q) {
    float scale = rainbowReactorScale();
    vec2 h = rainbowReactorFromCore(q);
    vec4 parts = rainbowReactorParts(length(h) / scale, q.y / scale, h);
    return min(parts.y, min(parts.z, parts.w)) * scale * 0.8;
}

vec2 rainbowReactorAxis(float z) {
    float scale = rainbowReactorScale();
    float orbit = RAINBOW_REACTOR_ORBIT * scale;
    float ahead = z - rainbowReactorAlong();
    ahead -= rainbowReactorPeriod() * floor(ahead / rainbowReactorPeriod() + 0.5);
    ahead = clamp(ahead, -0.95 * orbit, 0.95 * orbit);
    return vec2(orbit - sqrt(orbit * orbit - ahead * ahead), 0.0);
}

vec3 rainbowReactorWorld(Ride ride) {
    float drift = wrapPhase(phase() * 0.03, 2.0);
    float turn = rainbowReactorAlong() / (RAINBOW_REACTOR_ORBIT * rainbowReactorScale());
    rainbowReactorTurn = rot2(turn);
    float scale = rainbowReactorScale();
    float far = 16.0 * scale;
    float tLevel = ride.rd.y < 0.0 ? -ride.ro.y / ride.rd.y : (RAINBOW_REACTOR_CEILING * scale - ride.ro.y) / max(ride.rd.y, 1e-4);
    // The round wall, seen from inside: where the ray leaves the circle round the core's axis.
    vec2 o = vec2(RAINBOW_REACTOR_ORBIT * scale - ride.ro.x, 0.0);
    vec2 d = vec2(-ride.rd.x, ride.rd.z);
    float a = max(dot(d, d), 1e-6);
    float b = dot(o, d);
    float c = dot(o, o) - square(RAINBOW_REACTOR_WALL * scale);
    float tWall = (-b + sqrt(max(b * b - a * c, 0.0))) / a;
    float tShell = min(min(tLevel, tWall), far);
    float t = 0.02;
    bool hit;
    RIDE_MARCH(rainbowReactorStanding, ride, ROLLED(26), tShell, t, hit);
    t = hit ? t : tShell;
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 hall = rainbowReactorHall(q);
    vec2 fromCore = rainbowReactorFromCore(q);
    vec4 parts = rainbowReactorParts(hall.x, hall.z, fromCore);
    float nearest = min(min(parts.x, parts.y), min(parts.z, parts.w));
    // The normal from the shape of the part met: the hall's round walls and core, the coils'
    // tubes and the girders' boxes.
    vec3 radial = vec3(-fromCore.x, 0.0, fromCore.y) / max(length(fromCore), 1e-4);
    vec3 round = vec3(fromCore.y, 0.0, fromCore.x) / max(length(fromCore), 1e-4);
    float shellFloor = hall.z;
    float shellCeiling = RAINBOW_REACTOR_CEILING - hall.z;
    vec3 n = shellFloor <= min(shellCeiling, RAINBOW_REACTOR_WALL - hall.x) ? vec3(0.0, 1.0, 0.0)
             : shellCeiling <= RAINBOW_REACTOR_WALL - hall.x            ? vec3(0.0, -1.0, 0.0)
                                                                          : -radial;
    n = nearest == parts.y ? radial : n;
    vec2 tube = normalize(vec2(hall.x - RAINBOW_REACTOR_CORE - 0.18, mod(hall.z, 1.2) - 0.6));
    n = nearest == parts.z ? radial * tube.x + vec3(0.0, tube.y, 0.0) : n;
    float across = rainbowReactorSpokeOffset(fromCore);
    vec2 girder = abs(vec2(across, hall.z - 4.1)) - vec2(0.12, 0.16);
    float sector = TAU / RAINBOW_REACTOR_SPOKES;
    vec3 girderSide = round * sign(mod(hall.y, sector) - 0.5 * sector);
    n = nearest == parts.w ? (girder.x > girder.y ? girderSide : vec3(0.0, sign(hall.z - 4.1), 0.0)) : n;
    float climb = wrapPhase(phase() * 0.25 + beatClock() * 0.6, 2.0);
    float flare = 0.8 + 1.2 * kick();
    // The core lights the hall: brighter nearer it and facing it.
    vec3 towardsCore = normalize(vec3(ride.ro.x + RAINBOW_REACTOR_ORBIT * rainbowReactorScale() - q.x, 0.0, rainbowReactorAlong() - q.z));
    float coreLight = (0.4 + 0.6 * max(dot(n, towardsCore), 0.0)) * (3.0 / (1.0 + 0.25 * hall.x));
    vec3 plasmaLight = palette(climb + 0.3) * (0.6 + 0.4 * audioSwell()) * flare;
    vec3 colour;
    if (nearest == parts.y) {
        // Rainbow plasma behind the glass: bands climbing and swirling round.
        // The plasma is a turbulent column, densest along its axis: seen through the round
        // glass it glows brightest where the view passes through most of it and darkens to the
        // glass's edges; bright filaments writhe through it. On the kick its colours race on
        // rather than brightening to white.
        float swirl = noise2(vec2(hall.y * 1.9 + hall.z * 1.3, hall.z * 1.7 - climb * 3.0)) - 0.5;
        float bands = hall.z * 0.45 + 0.6 * swirl - climb - 0.25 * kick();
        float facing = max(dot(n, -ride.rd), 0.0);
        // Powers by squaring: a software renderer pays dearly for pow.
        float filament = square(square(square(1.0 - abs(noise2(vec2(hall.y * 3.8, hall.z * 4.0 - climb * 6.0)) - 0.5) * 2.0)));
        vec3 plasma = palette(bands * 2.0);
        plasma *= mix(vec3(1.0), plasma, 0.35);
        colour = plasma * (0.2 + 0.75 * facing * facing) * (0.85 + 0.2 * flare) + incandescent(plasma, 0.3) * filament * 0.45 * facing;
        // The glass: the hall mirrored at its edges and the gallery lamps' tall highlights.
        vec3 bounce = reflect(ride.rd, n);
        float fresnel = 0.04 + 0.5 * square(square(1.0 - facing));
        colour += mix(paletteStop(0) * 0.1, paletteStop(4) * 0.5, smoothstep(-0.2, 0.6, bounce.y)) * fresnel;
        float lamp8 = square(square(square(max(dot(bounce, normalize(vec3(0.6, 0.3, -0.75))), 0.0))));
        colour += vec3(0.9) * square(square(lamp8)) * lamp8 * 0.6;
    } else if (nearest == parts.z) {
        // The coils: glowing magnet windings, lit from the core on their inner side, a highlight
        // running round them; the kick drives their glow on round the palette.
        float ring = floor(hall.z / 1.2);
        vec3 winding = palette(ring * 0.3 + drift + 0.3 * kick());
        winding *= mix(vec3(1.0), winding, 0.3);
        vec3 inward = -radial;
        float lit = max(dot(n, inward), 0.0);
        float gloss3 = max(dot(reflect(ride.rd, n), normalize(vec3(0.0, 1.0, 0.0) + inward)), 0.0);
        float gloss = square(square(square(gloss3 * gloss3 * gloss3)));
        colour = winding * (0.45 + 0.6 * lit) * (0.75 + 0.35 * kick()) + plasmaLight * 0.25 * lit + vec3(0.7) * gloss * 0.5;
    } else if (nearest == parts.w) {
        colour = mix(paletteStop(3), vec3(0.5), 0.5) * 0.35 * coreLight + plasmaLight * 0.15;
    } else if (hall.z < 0.02) {
        // The floor grating: rings and spokes of light round the core.
        float rings = abs(fract(hall.x * 1.0) - 0.5);
        float spokes = abs(fract(hall.y / TAU * RAINBOW_REACTOR_SPOKES) - 0.5) * hall.x * TAU / RAINBOW_REACTOR_SPOKES;
        float rate = fwidth(hall.x);
        float line = max(smoothstep(0.05 + rate, 0.0, 0.5 - rings), smoothstep(0.04 + rate, 0.0, spokes));
        line *= 1.0 - smoothstep(0.2, 0.5, rate);
        colour = mix(paletteStop(0), vec3(0.3), 0.4) * 0.35 * coreLight;
        colour += palette(hall.x * 0.15 + drift) * line * (0.4 + 0.8 * kick());
    } else {
        // The wall of machinery: panels with rows of indicator lamps.
        vec2 panel = vec2(hall.y / TAU * 96.0, hall.z * 3.0);
        float lamp = hash12(mod(floor(panel), vec2(96.0, 64.0)) + floor(wrapPhase(phase() * 2.0, 256.0)) * vec2(0.0, 3.0));
        vec2 local = fract(panel) - 0.5;
        float rate = fwidth(panel.y);
        float dot_ = smoothstep(0.25, 0.15, length(local)) * step(0.6, lamp) * (1.0 - smoothstep(0.3, 0.8, rate));
        colour = mix(paletteStop(0), paletteStop(3), 0.3) * (0.3 + 0.12 * step(0.45, max(abs(local.x), abs(local.y)))) * coreLight;
        colour += palette(lamp * 2.0 + drift) * dot_ * (0.6 + 0.8 * kick());
    }
    colour += plasmaLight * 0.08 * coreLight;
    // The glowing core and coils shine through the haze of the hall.
    float haze = nearest == parts.y || nearest == parts.z ? 0.4 * t : t;
    return applyFog(colour, haze, palette(climb + 0.6) * 0.25 * (0.8 + 0.4 * kick()));
}

vec4 rainbowReactorFragment(vec2 fragCoord) {
    float scale = rainbowReactorScale();
    Ride ride = straightRide(sceneCoord(fragCoord), rainbowReactorDistance(), rainbowReactorPeriod());
    // Walking the gallery round the core, looking ahead and in towards it: the walk climbs
    // the gallery's stairs and comes down again, and the gaze turns from the way ahead to the
    // core and from its foot up to the coils overhead; the beat clock hurries it on.
    float climb = wrapPhase(phase() * 0.1 + beatClock() * 0.05, TAU);
    ride.ro = vec3(0.0, 1.3 + 0.9 * sin(climb), 0.0) * scale;
    // The gaze keeps near the core, so it stays whole in the picture.
    vec3 gaze = vec3(3.9, 2.0 + 0.7 * sin(2.0 * climb + 1.1), 1.1 + 0.6 * sin(climb + 2.4));
    ride.rd = lookAtRay(sceneCoord(fragCoord), ride.ro, gaze * scale, 1.0);
    return finish(rainbowReactorWorld(ride), fragCoord);
}

vec4 rainbowReactorCoasterFragment(vec2 fragCoord) {
    float scale = rainbowReactorScale();
    float room = 0.95 * scale;
    // The core stands beside the ride, square to the track: the rider keeps turned most of the
    // way towards its middle, so it stays whole in the picture at a narrow zoom and on a climb,
    // and the beam runs in from the side as the car banks round it.
    Ride ride;
    COASTER_RIDE(ride, sceneCoord(fragCoord), rainbowReactorDistance(), rainbowReactorPeriod(), vec2(0.9, 2.4) * scale, room, rainbowReactorAxis, coasterWatching(coasterOf(TRACK_BEAM, 0.4, 0.07, 0.17, 0.0), vec3(RAINBOW_REACTOR_ORBIT - 0.5, 1.8, 0.6) * scale, 0.85));
    vec3 shown;
    COASTER_TRACK(ride, rainbowReactorWorld(ride), rainbowReactorAxis, shown);
    return finish(shown, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Crystal Carousel (278) and Crystal Carousel Coaster (434)
//
// A night-time promenade between carousels: on either side, one after another, a carousel
// turns under its roof of crystal panes, its riders cut gems that rise and fall as they go
// round; bulbs ring the roofs and the platforms. Each carousel turns the other way from the
// one before and from the one across; the kick lights the bulbs and the crystals' cores, the
// beat clock spins the carousels faster, the treble flashes on the crystals' facets. Size
// scales the carousels.

const float CRYSTAL_CAROUSEL_CELL = 7.0;  // one carousel on either side in this length
const float CRYSTAL_CAROUSEL_PERIOD = 56.0;
const float CRYSTAL_CAROUSEL_OFFSET = 2.9;  // carousels' centres from the promenade's middle
const float CRYSTAL_CAROUSEL_RADIUS = 2.0;
const float CRYSTAL_CAROUSEL_RIDERS = 8.0;

float crystalCarouselScale() { return sizeScale(); }

// The carousel on the side of the promenade holding (x, z): its centre across (x) and along
// (y), and how far it has turned (z, radians).
vec3 crystalCarouselHub(vec2 xz) {
    float cell = floor(xz.y / CRYSTAL_CAROUSEL_CELL);
    float side = xz.x < 0.0 ? -1.0 : 1.0;
    float way = mod(cell, 2.0) < 0.5 ? side : -side;
    float turn = wrapPhase(phase() * 0.45 + beatClock() * 0.7, TAU) * way;
    return vec3(side * CRYSTAL_CAROUSEL_OFFSET, (cell + 0.5) * CRYSTAL_CAROUSEL_CELL, turn);
}

// How high a rider has risen on its rod.
float crystalCarouselBob(float index) { return 0.25 * cheapSine(index * 2.4 + wrapPhase(phase() * 1.6, TAU)); }

// The cosine and sine of the carousels' turn, set by crystalCarouselWorld before it searches.
vec2 crystalCarouselSpin = vec2(1.0, 0.0);

// A rider's place round its carousel: the local point (x outwards, y up, z the way round from
// the rider's middle) and which rider it is, without finding the angle round the carousel: the
// riders are mirror images of each other across the lines through them and halfway between
// them, so folding the point into one sixteenth of the turn leaves the rider at 0°, and the
// folds taken tell which rider it is and on which side of it the point lies.
vec4 crystalCarouselRiderFolded(vec3 q, vec3 hub) {
    vec2 d = vec2(q.x - hub.x, q.z - hub.y);
    vec2 cs = vec2(crystalCarouselSpin.x, hub.z < 0.0 ? -crystalCarouselSpin.y : crystalCarouselSpin.y);
    d = vec2(cs.x * d.x - cs.y * d.y, cs.y * d.x + cs.x * d.y);
    vec2 f = abs(d);
    bool swapped = f.y > f.x;
    f = swapped ? f.yx : f;
    const vec2 across = vec2(-0.3826834, 0.9238795);  // normal of the 22.5° line
    float beyond = dot(f, across);
    f -= 2.0 * max(beyond, 0.0) * across;
    // The rider in the first quarter (0…2), then placed in its quarter.
    float inQuarter = swapped ? (beyond > 0.0 ? 1.0 : 2.0) : (beyond > 0.0 ? 1.0 : 0.0);
    float index = d.x < 0.0 ? (d.y < 0.0 ? 4.0 + inQuarter : 4.0 - inQuarter) : (d.y < 0.0 ? 8.0 - inQuarter : inQuarter);
    index = mod(index, CRYSTAL_CAROUSEL_RIDERS);
    // Every fold taken was a mirror: an odd number of them puts the point behind its rider.
    float mirrors = (d.x < 0.0 ? 1.0 : 0.0) + (d.y < 0.0 ? 1.0 : 0.0) + (swapped ? 1.0 : 0.0) + (beyond > 0.0 ? 1.0 : 0.0);
    float behind = mod(mirrors, 2.0) > 0.5 ? -1.0 : 1.0;
    return vec4(f.x - 1.35, q.y - 1.05 - crystalCarouselBob(index), f.y * behind, index);
}

// Distances (carousel units): x ground, y platform, pole and canopy, z crystal riders.
vec3 crystalCarouselParts(vec3 q) {
    vec3 hub = crystalCarouselHub(q.xz);
    vec2 d = vec2(q.x - hub.x, q.z - hub.y);
    float r = length(d);
    // Never step past the cell's end, where the next carousel begins.
    float toCell = abs(mod(q.z, CRYSTAL_CAROUSEL_CELL) - 0.5 * CRYSTAL_CAROUSEL_CELL);
    float limit = min(0.5 * CRYSTAL_CAROUSEL_CELL - toCell + 0.3, abs(q.x) + 0.6);
    // Far from the drum that holds the carousel, that drum is near enough.
    float bound = max(r - CRYSTAL_CAROUSEL_RADIUS - 0.15, q.y - 3.2);
    if (bound > 0.2) {
        return vec3(q.y, min(bound, limit), min(bound, limit));
    }
    float platform = max(r - CRYSTAL_CAROUSEL_RADIUS, abs(q.y - 0.15) - 0.15);
    float pole = max(r - 0.1, q.y - 2.6);
    float canopy = max(max(r - CRYSTAL_CAROUSEL_RADIUS - 0.1, q.y - 3.1 + 0.3 * r), 2.5 - q.y);
    // The riders and their rods stand on a ring: away from it, the ring is near enough.
    float ring = abs(r - 1.35);
    float crystal = max(ring - 0.4, abs(q.y - 1.05) - 0.75);
    float pillar = max(ring - 0.03, q.y - 2.6);
    if (min(crystal, pillar) < 0.2) {
        vec4 rider = crystalCarouselRiderFolded(q, hub);
        // A cut gem: an octahedron drawn out upright on its rod.
        vec3 gem = abs(rider.xyz);
        crystal = (gem.x + gem.y * 0.55 + gem.z - 0.3) * 0.55;
        pillar = max(length(rider.xz) - 0.02, q.y - 2.6);
    }
    return vec3(q.y, min(min(min(platform, pole), min(canopy, pillar)), limit), min(crystal * 0.7, limit));
}

// The normal of the carousel part met at q (carousel units), found from the part's own shape:
// cheaper than sampling the whole field four times. `rider` is crystalCarouselRiderFolded(q, hub).
vec3 crystalCarouselNormal(vec3 q, vec3 parts, vec3 hub, vec4 rider) {
    vec2 d = vec2(q.x - hub.x, q.z - hub.y);
    float r = max(length(d), 1e-4);
    vec3 radial = vec3(d.x / r, 0.0, d.y / r);
    // The rider's frame: its sector's middle direction (outwards) and the way round.
    float middle = rider.w * TAU / CRYSTAL_CAROUSEL_RIDERS - hub.z;
    vec3 outwards = vec3(cos(middle), 0.0, sin(middle));
    vec3 round = vec3(-outwards.z, 0.0, outwards.x);
    if (parts.z <= parts.y) {
        // A facet of the drawn-out octahedron.
        vec3 g = sign(rider.xyz) * vec3(1.0, 0.55, 1.0);
        return normalize(g.x * outwards + vec3(0.0, g.y, 0.0) + g.z * round);
    }
    float ring = abs(r - 1.35);
    if (q.y > 2.45 && r > 0.2 && ring > 0.05) {
        // The canopy: a shallow cone over the roof, its rim and its underside.
        float roof = q.y - 3.1 + 0.3 * r;
        float rim = r - CRYSTAL_CAROUSEL_RADIUS - 0.1;
        float under = 2.5 - q.y;
        return roof >= max(rim, under) ? normalize(vec3(0.3 * radial.x, 1.0, 0.3 * radial.z))
                                       : (rim >= under ? radial : vec3(0.0, -1.0, 0.0));
    }
    if (q.y < 0.32 && r > 0.2) {
        // The platform: its top or its edge.
        return r - CRYSTAL_CAROUSEL_RADIUS > abs(q.y - 0.15) - 0.15 ? radial : vec3(0.0, 1.0, 0.0);
    }
    // The pole, or a rider's rod.
    vec2 rod = rider.xz;
    float rodLength = max(length(rod), 1e-4);
    return r < 0.2 ? radial : normalize(outwards * rod.x / rodLength + round * rod.y / rodLength);
}

// The carousels; the flat ground is met on its own.
float crystalCarouselMap(vec3 q) {
    float scale = crystalCarouselScale();
    vec3 parts = crystalCarouselParts(q / scale) * scale;
    return min(parts.y, parts.z);
}

// `steps` bounds the search for the carousels and `reach` (in carousel sizes) how far it looks.
vec3 crystalCarouselWorld(Ride ride, int steps, float reach) {
    float scale = crystalCarouselScale();
    float drift = wrapPhase(phase() * 0.03, 2.0);
    float tGround = ride.rd.y < 0.0 ? -ride.ro.y / ride.rd.y : 1e4;
    // Nothing stands above the canopies nor in the middle of the promenade: the search starts
    // where the ray leaves the promenade and ends where it rises over the canopies.
    float tTop = ride.rd.y > 0.0 ? max(3.2 * scale - ride.ro.y, 0.0) / ride.rd.y : 1e4;
    float clear = (CRYSTAL_CAROUSEL_OFFSET - CRYSTAL_CAROUSEL_RADIUS - 0.15) * scale;
    float tSide = abs(ride.rd.x) > 1e-4 ? max((clear - sign(ride.rd.x) * ride.ro.x) / abs(ride.rd.x), 0.0) : 1e4;
    // Beyond a dozen carousel widths the fog has all but swallowed them, and nothing stands
    // beyond the carousels' outer edge.
    float outer = (CRYSTAL_CAROUSEL_OFFSET + CRYSTAL_CAROUSEL_RADIUS + 0.2) * scale;
    float tOut = abs(ride.rd.x) > 1e-4 ? max((outer - sign(ride.rd.x) * ride.ro.x) / abs(ride.rd.x), 0.0) : 1e4;
    float far = min(min(min(tGround, tTop), tOut), reach * scale);
    float t = max(tSide, 0.02);
    float turn = wrapPhase(phase() * 0.45 + beatClock() * 0.7, TAU);
    crystalCarouselSpin = vec2(cos(turn), sin(turn));
    // Between the carousels there is only air: the search starts where the ray enters the
    // drum about the first carousel in its way (upright cylinders about the hubs on the side
    // it heads to), and is not made at all when it enters none before the fog.
    if (t < far && abs(ride.rd.x) > 1e-4) {
        vec3 o = rideLocal(ride, ride.ro) / scale;
        vec2 dir = ride.rd.xz;
        float dd = dot(dir, dir);
        float side = ride.rd.x < 0.0 ? -1.0 : 1.0;
        float zStart = o.z + ride.rd.z * t / scale;
        float first = floor(zStart / CRYSTAL_CAROUSEL_CELL) - (ride.rd.z < 0.0 ? 2.0 : 0.0);
        float enter = 1e4;
        for (int k = 0; k < 3; ++k) {
            vec2 rel = o.xz - vec2(side * CRYSTAL_CAROUSEL_OFFSET, (first + float(k) + 0.5) * CRYSTAL_CAROUSEL_CELL);
            float b = dot(rel, dir);
            float c = dot(rel, rel) - square(CRYSTAL_CAROUSEL_RADIUS + 0.2);
            float disc = b * b - dd * c;
            float s = (-b - sqrt(max(disc, 0.0))) / dd;
            float leave = (-b + sqrt(max(disc, 0.0))) / dd;
            enter = disc > 0.0 && leave * scale > t ? min(enter, s * scale) : enter;
        }
        t = max(t, enter);
    }
    bool hit = false;
    if (t < far) {
        RIDE_MARCH(crystalCarouselMap, ride, ROLLED(steps), far, t, hit);
    }
    bool onGround = !hit && tGround < 40.0;
    t = hit ? t : min(tGround, 40.0);
    vec2 starGrid = vec2(atan(ride.rd.x, ride.rd.z), ride.rd.y) * 60.0;
    float starPixel = max(fwidth(starGrid.x), 1e-3);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t) / scale;
    q.z = mod(q.z, CRYSTAL_CAROUSEL_PERIOD);
    // The promenade's ground: flagstones lit by the carousels (found for every pixel).
    vec2 flag = vec2(q.x, q.z) * 2.0;
    // (Measured where the pattern distance does not wrap, or the wrap would show as a line.)
    float rate = max(fwidth(flag.x), wrappedRate(q.z / CRYSTAL_CAROUSEL_PERIOD) * CRYSTAL_CAROUSEL_PERIOD * 2.0);
    vec2 inFlag = abs(fract(flag) - 0.5);
    float joint = mix(smoothstep(0.42, 0.48, max(inFlag.x, inFlag.y)), 0.2, smoothstep(0.2, 0.6, rate));
    // The sky and its stars, and below the carousels and the ground, each found only where it
    // is seen (the rates on screen above are found for every pixel).
    if (!hit && !onGround) {
        vec3 sky = mix(paletteStop(1) * 0.3, paletteStop(0) * 0.08, smoothstep(-0.1, 0.5, ride.rd.y));
        return sky + vec3(0.8) * starFieldSized(starGrid, starPixel, 0.85, wrapPhase(phase() * 2.0, TAU)) * step(0.0, ride.rd.y);
    }
    vec3 parts = crystalCarouselParts(q);
    vec3 hub = crystalCarouselHub(q.xz);
    vec2 fromHub = vec2(q.x - hub.x, q.z - hub.y);
    float r = length(fromHub);
    vec4 rider = crystalCarouselRiderFolded(q, hub);
    // Turns round the carousel: the rider's place and the small angle from it.
    float within = rider.z / max(rider.x + 1.35, 1e-3);
    float turned = (rider.w / CRYSTAL_CAROUSEL_RIDERS + within * (1.0 - within * within / 3.0) / TAU);
    vec3 n = hit ? crystalCarouselNormal(q, parts, hub, rider) : vec3(0.0, 1.0, 0.0);
    vec3 toCamera = -ride.rd;
    float facing = max(dot(n, toCamera), 0.0);
    float flare = 0.7 + 1.3 * kick();
    float glowNear = exp(-max(r - CRYSTAL_CAROUSEL_RADIUS, 0.0) * 0.8);
    // Which part was met; each part's look is found with one shared palette lookup for its
    // surface and one for its bulbs (a software renderer pays for every branch).
    bool crystal = hit && parts.z <= parts.y;
    bool canopy = hit && !crystal && q.y > 2.45;
    bool brass = hit && !crystal && !canopy && (r < 0.2 || q.y > 0.32);
    bool platform = hit && !crystal && !canopy && !brass;
    float pane = fract(turned * 12.0);
    float lean = hash11(mod(floor(turned * 12.0), 12.0) + 5.0);
    vec3 surface = palette(crystal ? rider.w * 0.25 + drift + 0.4 * n.y : lean * 0.8 + drift + 0.3 * square(1.0 - facing));
    float bulbs = fract(turned * (canopy ? 48.0 : 40.0));
    vec3 bulbLight = incandescent(palette((canopy ? 0.8 : 0.3) + drift), 0.4) * smoothstep(0.3, 0.1, abs(bulbs - 0.5)) * flare;
    vec3 glow = palette(0.6 + drift);
    vec3 brassColour = mix(paletteStop(3), vec3(0.9, 0.7, 0.4), 0.5);
    vec3 colour;
    if (crystal) {
        // Crystal: a bright core, colour by the facet's lean, white flashes on the edges.
        float fresnel = square(1.0 - facing);
        colour = surface * (0.35 + 0.6 * facing) + mix(surface, vec3(1.0), 0.5) * fresnel * 0.8;
        colour += incandescent(surface, 0.3) * exp(-length(rider.xz) * 6.0) * (0.3 + 1.6 * kick());
        // The flash to the power 40, by squaring: a software renderer pays dearly for pow.
        float flash8 = square(square(square(max(dot(reflect(ride.rd, n), normalize(vec3(0.2, 1.0, -0.3))), 0.0))));
        colour += vec3(1.0) * square(square(flash8)) * flash8 * (0.5 + 1.5 * audioTreble());
    } else if (canopy) {
        // The canopy: a roof of faceted crystal panes, each leaning its own way, with bulbs
        // along its rim.
        float leaded = smoothstep(0.06, 0.0, min(pane, 1.0 - pane)) + smoothstep(0.05, 0.0, abs(fract(r * 1.5) - 0.5) - 0.45);
        float grazing = 1.0 - facing;
        colour = surface * (0.3 + 0.5 * max(n.y, 0.0) + 0.5 * grazing * grazing * grazing + 0.3 * lean);
        colour = mix(colour, brassColour * 0.5, clamp(leaded, 0.0, 1.0));
        float chase = step(0.5, fract(turned * 6.0 - wrapPhase(beatClock() * 0.5 + phase() * 0.2, 1.0)));
        colour += bulbLight * smoothstep(0.12, 0.0, abs(q.y - 2.52)) * smoothstep(CRYSTAL_CAROUSEL_RADIUS - 0.15, CRYSTAL_CAROUSEL_RADIUS, r) * (0.5 + 0.8 * chase);
    } else if (brass) {
        // The brass pole and the riders' rods.
        colour = brassColour * (0.3 + 0.7 * facing);
    } else if (platform) {
        // The platform: polished boards with bulbs round its edge.
        float boards = fract(r * 3.0);
        colour = mix(paletteStop(4), paletteStop(0), 0.5) * (0.3 + 0.3 * boards) * (0.5 + 0.5 * facing);
        colour += bulbLight * step(CRYSTAL_CAROUSEL_RADIUS - 0.05, r);
    } else {
        vec3 stone = mix(paletteStop(0), vec3(0.4), 0.5) * 0.45;
        colour = mix(stone, vec3(0.02), joint);
        // Light spilled from the carousels on the ground about them; on the kick it brightens
        // nearest them, so the ground keeps its flagstones rather than flooding with one colour.
        colour += glow * 0.35 * glowNear * (0.5 + (0.4 + 1.6 * glowNear) * kick() + 0.5 * audioSwell());
    }
    return applyFog(colour, t, paletteStop(0) * 0.2 + glow * 0.25 * kick());
}

float crystalCarouselDistance() { return surgingTravel(0.35); }

vec4 crystalCarouselFragment(vec2 fragCoord) {
    float scale = crystalCarouselScale();
    Ride ride = straightRide(sceneCoord(fragCoord), crystalCarouselDistance(), CRYSTAL_CAROUSEL_PERIOD * scale);
    // Strolling the promenade, looking ahead and to the right at the carousels.
    ride.ro = vec3(-0.4, 1.4, 0.0) * scale;
    ride.rd = lookAtRay(sceneCoord(fragCoord), ride.ro, vec3(2.0, 1.1, 3.0) * scale, 1.0);
    return finish(crystalCarouselWorld(ride, 16, 13.0), fragCoord);
}

vec4 crystalCarouselCoasterFragment(vec2 fragCoord) {
    float scale = crystalCarouselScale();
    // The rider keeps an eye on the carousels ahead on the right, their crystal riders at eye
    // height, so they stand in the picture rather than the promenade's floor.
    Coaster coaster = coasterWatching(coasterSwaying(coasterOf(TRACK_LATTICE, 0.5, 0.07, 0.1, 0.05), 0.5), vec3(1.8, 1.5, 6.0) * scale, 0.4);
    Ride ride = coasterRide(sceneCoord(fragCoord), crystalCarouselDistance(), CRYSTAL_CAROUSEL_PERIOD * scale, vec2(0.0, 0.9) * scale, 0.6 * scale, coaster);
    // The car swings half as far round its room as most: banked further, the promenade's floor
    // would fill half the picture. Its search for the carousels is shorter: the track and the
    // nearer carousels hide much of the far ones.
    return finish(coasterTrack(ride, crystalCarouselWorld(ride, 10, 9.0)), fragCoord);
}
