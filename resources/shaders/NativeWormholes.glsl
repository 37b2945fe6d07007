// Wormholes: scenes that fly forward through a passage. Each scene is `vec4 <stem>Fragment(vec2)`;
// a scene and its coaster variant share one world function taking a Ride (see the prelude).

// ---------------------------------------------------------------------------------------------
// Storm Eye (117) and Storm Eye Coaster (399)
//
// Flying up the eye of a hurricane: the eyewall towers round the camera in lit billows of cloud
// and flares outward as it climbs, like the tiers of a stadium, until far ahead it opens on a
// clear disc of blue sky with the sun at its edge. The sun lights one flank of the wall and
// leaves the other in shadow; darker spiral rain bands wind up through it. The clouds wheel round
// with the phase and faster with the beat clock; on the kick lightning lights a bank of the wall
// from within in the palette's colour and a bolt cracks through it; the swell darkens the storm.
// Size scales the width of the eye.

const float STORM_EYE_PERIOD = 64.0;  // every pattern along the eye repeats after this
const float STORM_EYE_AROUND = 9.0;  // cloud cells around the eye
const float STORM_EYE_FLARE = 0.16;   // how fast the eyewall widens far ahead, per unit ahead

float stormEyeRadius() { return 1.1 * sizeScale(); }

// How far the wall has stepped outward `ahead` units in front of the camera: nothing close by,
// then a smooth turn into a steady flare, so the eye opens on the sky without a crease.
float stormEyeFlare(float ahead) {
    float x = ahead - 3.0;
    return STORM_EYE_FLARE * 0.5 * (x + sqrt(x * x + 4.0));
}

float stormEyeWall(vec3 q, float ahead) {
    float k = TAU / STORM_EYE_PERIOD;
    float bulge = 0.06 * sin(q.z * k * 5.0 + 1.7 * q.x) + 0.035 * sin(q.z * k * 11.0 - 2.3 * q.y);
    return stormEyeRadius() * (1.0 + bulge) + stormEyeFlare(ahead) - length(q.xy);
}

// The march to the eyewall: from where the ray leaves the clear core, steps scaled by how fast
// the ray moves out across the eye. The loop bound is read through a uniform, so a software
// renderer does not unroll it and a pixel that has landed stops paying for steps.
float stormEyeTrace(Ride ride, out bool hit) {
    float drift = length(ride.rd.xy);
    float inner = stormEyeRadius() * 0.85;
    float toward = dot(ride.ro.xy, ride.rd.xy);
    float clear = inner * inner - dot(ride.ro.xy, ride.ro.xy);
    float across2 = max(drift * drift, 1e-6);
    float t = clear > 0.0 ? (sqrt(toward * toward + across2 * clear) - toward) / across2 : 0.0;
    const float far = 60.0;
    t = min(t, far);
    hit = false;
    for (int i = 0; i < 32 + min(uScene, 0); ++i) {
        vec3 at = ride.ro + ride.rd * t;
        float d = stormEyeWall(rideLocal(ride, at), at.z - ride.ro.z);
        if (abs(d) < 0.004 * t + 0.001) {
            hit = true;
            break;
        }
        float away = dot(at.xy, ride.rd.xy) * inversesqrt(max(dot(at.xy, at.xy), 1e-8));
        t += d * 0.9 / max(max(away, 0.2 * drift) + (STORM_EYE_FLARE + 0.1 * stormEyeRadius()) * abs(ride.rd.z), 0.02);
        if (t > far) return far;
    }
    return t;
}

// Cloud density on the wall, 0…1, at cloud coordinates: billows leaning into the spiral.
vec2 stormEyeCloudAt(float angle, float z) {
    float spin = wrapPhase(phase() * 0.35 + beatClock() * 0.25, STORM_EYE_AROUND);
    return vec2(angle * STORM_EYE_AROUND + spin + z * (STORM_EYE_AROUND * 2.0 / STORM_EYE_PERIOD), z * 0.75);
}

float stormEyeCloud(vec2 uv) { return fbm2Loop(uv, vec2(STORM_EYE_AROUND, STORM_EYE_PERIOD * 0.75)); }

// Where the sun stands: ahead, up the eye, off to one side that turns slowly with the storm.
vec3 stormEyeSun() {
    float a = wrapPhase(phase() * 0.03, TAU);
    return normalize(vec3(cos(a), sin(a), 0.6));
}

// How far out from the middle of the open sky a ray looks: 1 where the eyewall's far rim
// meets the sky.
float stormEyeOpening(vec3 rd) { return length(rd.xy) / max(rd.z, 0.02) / STORM_EYE_FLARE; }

// The clear sky over the eye: deep blue overhead, hazier and lit by the sun towards the rim of
// cloud on the sunny side.
vec3 stormEyeSky(vec3 rd) {
    float out_ = clamp(stormEyeOpening(rd), 0.0, 1.0);
    vec3 zenith = mix(vec3(0.12, 0.36, 0.85), paletteStop(3), 0.25);
    vec3 haze = mix(vec3(0.5, 0.68, 0.9), paletteStop(3), 0.25);
    vec2 side = stormEyeSun().xy;
    float sunny = 0.5 + 0.5 * dot(normalize(rd.xy + vec2(1e-5)), side / max(length(side), 1e-4));
    return mix(zenith, haze, out_ * out_ * (0.5 + 0.5 * sunny));
}

// `relief` weighs the lit billows against the flat wash of the cloud; the coaster's view from
// beside the wall takes them fully.
vec3 stormEyeWorld(Ride ride, float relief) {
    bool hit;
    float t = stormEyeTrace(ride, hit);
    vec3 rd = ride.rd;
    vec3 at = ride.ro + rd * t;
    vec3 q = rideLocal(ride, at);
    float ahead = at.z - ride.ro.z;
    float r = max(length(q.xy), 1e-4);
    float theta = atan(q.y, q.x);
    float angle = theta / TAU + 0.5;

    // Billows: the cloud's density as a height standing in from the wall, its slope tilting the
    // wall's normal. Far billows, smaller than a few pixels, flatten out rather than sparkle.
    vec2 uv = stormEyeCloudAt(angle, q.z);
    const float e = 0.08;
    // Each billow is a rounded heap with a firm edge, the fine curls on it fading out where they
    // would shrink below a few pixels.
    float footprint = t / (uResolution.y * zoomLevel());
    float curls = 0.22 * smoothstep(0.05, 0.01, footprint / max(abs(dot(rd, normalize(vec3(q.xy, 0.0)))), 0.15));
    vec2 fine = uv * 4.0 + vec2(1.3, 2.9);
    vec2 finePeriod = vec2(STORM_EYE_AROUND, STORM_EYE_PERIOD * 0.75) * 4.0;
    // The fine curls are for the wide view up the eye; from the coaster's seat the wall rushes
    // past too fast to show them, and the ride spends that time on its track.
    float detail = 0.0;
    if (relief < 0.95) detail = (0.1 + curls) * (fbm2Loop(fine, finePeriod) - 0.5);
    float dense = smoothstep(0.3, 0.7, stormEyeCloud(uv) + detail);
    // The slopes come from the billows alone; the fine curls only colour them.
    float heap = smoothstep(0.3, 0.7, stormEyeCloud(uv));
    float du = (smoothstep(0.3, 0.7, stormEyeCloud(uv + vec2(e, 0.0))) - heap) / e;
    float dv = (smoothstep(0.3, 0.7, stormEyeCloud(uv + vec2(0.0, e))) - heap) / e;
    float height = 0.35 * stormEyeRadius() * relief / (1.0 + footprint * 25.0);
    float perArc = STORM_EYE_AROUND / (TAU * r);
    float slopeArc = du * perArc;
    float slopeZ = du * (STORM_EYE_AROUND * 2.0 / STORM_EYE_PERIOD) + dv * 0.75;
    vec2 radial = q.xy / r;
    float flareSlope = STORM_EYE_FLARE * stormEyeRadius() * smoothstep(1.0, 5.0, ahead);
    vec3 n = normalize(vec3(-radial, flareSlope));
    vec3 tangent = vec3(-radial.y, radial.x, 0.0);
    n = normalize(n - height * (slopeArc * tangent + slopeZ * vec3(0.0, 0.0, 1.0)));

    // Sunlight on one flank, skylight on what faces up the eye, the troughs between billows dark.
    vec3 sun = stormEyeSun();
    float diffuse = max(dot(n, sun) + 0.25, 0.0) / 1.25;
    float skyLight = clamp(0.35 + 1.5 * n.z, 0.0, 1.5);
    float hollow = mix(0.22, 1.0, dense);
    vec3 lit = mix(paletteStop(2), vec3(1.0, 0.9, 0.76), 0.55);
    vec3 shade = mix(paletteStop(0), vec3(0.06, 0.07, 0.11), 0.55) * (1.0 - 0.25 * audioSwell());
    vec3 skyTint = mix(paletteStop(3), vec3(0.3, 0.5, 0.9), 0.5);
    vec3 colour = shade * 0.5 + lit * diffuse * 1.05 + skyTint * skyLight * 0.3;
    colour *= hollow;
    // A silver lining where a billow turns away against the light.
    float rim = pow(clamp(1.0 - abs(dot(n, rd)), 0.0, 1.0), 3.0);
    colour += lit * rim * max(dot(n, sun) + 0.4, 0.0) * 0.35;

    // Rain bands: darker curtains spiralling up the wall.
    float band = sin(TAU * (angle * 3.0 + q.z * (2.0 / STORM_EYE_PERIOD) * 4.0) + 1.3 * dense);
    float rain = smoothstep(0.35, 0.95, band);
    colour *= mix(vec3(1.0), mix(shade, skyTint, 0.4) * 2.0, rain * 0.45);

    // Lightning: on the kick a bank of the wall lights from within in the palette's colour, and
    // a bolt cracks down it. The kick is bounded, so a loud hit lights no whiter than a plain one.
    float flashCell = floor(wrapPhase(beatClock() * 3.0, 256.0));
    float flashAt = hash11(flashCell);
    vec3 flashColour = mix(paletteStop(4), paletteStop(1), 0.35);
    float bank = exp(-abs(fract(angle - flashAt + 0.5) - 0.5) * 3.5) * exp(-0.05 * ahead);
    colour += flashColour * (bank * (0.35 + 0.9 * dense) + 0.3 * dense) * kick() * 1.1;
    float boltPath = flashAt + 0.05 * (noise2Loop(vec2(q.z * 2.0, flashCell), vec2(128.0, 256.0)) - 0.5) + 0.015 * (noise2Loop(vec2(q.z * 9.0, flashCell + 7.0), vec2(576.0, 256.0)) - 0.5);
    float boltOff = abs(fract(angle - boltPath + 0.5) - 0.5) * r * TAU;
    float boltWidth = max(0.015, 1.5 * footprint);
    float bolt = (smoothstep(boltWidth * 2.0, boltWidth * 0.5, boltOff) + 0.35 * exp(-boltOff * 6.0)) * step(fract(q.z / 16.0), 0.55);
    colour += mix(flashColour, vec3(1.0), 0.45) * bolt * kick();

    // The brightest cloud rolls off in its own colour, so a pale palette never burns white.
    float peak = max(colour.r, max(colour.g, colour.b));
    colour /= 1.0 + 0.8 * max(peak - 0.55, 0.0);
    // The far wall fades into the sunlit haze of the eye, and into the sky where it opens.
    vec3 sky = stormEyeSky(rd);
    colour = applyFog(colour, t * 0.4, mix(sky, vec3(0.8), 0.3));
    float open = max(smoothstep(1.9, 1.0, stormEyeOpening(rd)), smoothstep(14.0, 40.0, ahead));
    return mix(colour, sky, hit ? open : 1.0);
}

float stormEyeDistance() { return surgingTravel(0.3); }

vec4 stormEyeFragment(vec2 fragCoord) {
    // The camera drifts across the eye and its gaze swings between the wall and the sky, the
    // wheel of the storm rolling the view, so the open sky wanders across the frame.
    float look = wrapPhase(phase() * 0.09 + beatClock() * 0.11, TAU);
    vec2 p = rot2(wrapPhase(phase() * 0.05 + beatClock() * 0.04, TAU)) * sceneCoord(fragCoord);
    Ride ride = straightRide(p, stormEyeDistance(), STORM_EYE_PERIOD);
    ride.ro.xy = stormEyeRadius() * 0.4 * vec2(sin(look * 1.3 + 0.4), cos(look));
    vec2 aim = vec2(sin(look), sin(look * 2.0 + 0.6)) * vec2(0.42, 0.28);
    ride.rd = normalize(ride.rd + vec3(aim, 0.0));
    return finish(stormEyeWorld(ride, 0.85), fragCoord);
}

vec4 stormEyeCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), stormEyeDistance(), STORM_EYE_PERIOD, 0.62 * stormEyeRadius(), coasterOf(TRACK_RAILS, 0.9, 0.08, 0.2, 0.0));
    return finish(coasterTrack(ride, stormEyeWorld(ride, 1.0)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Sonar Pipe (118) and Sonar Pipe Coaster (400)
//
// A pitch-dark pipe seen only by sonar: pings race away from the camera along it and light the
// riveted flanges of its joints as they pass, leaving a fading trail, while a scope sweep
// circles the pipe and paints the wall with afterglow. Pings leave on the beat clock (and on
// their own at rest), the kick sends a brighter one, the treble brightens the rivets. Size
// scales the spacing of the flanged joints.

float sonarPipeSpacing() { return 1.6 * sizeScale(); }
float sonarPipePeriod() { return 40.0 * sonarPipeSpacing(); }

float sonarPipeWall(vec3 q) {
    float joint = fract(q.z / sonarPipeSpacing()) - 0.5;
    float flange = 0.09 * smoothstep(0.09, 0.04, abs(joint));
    return 1.0 - flange - length(q.xy);
}

vec3 sonarPipeWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(sonarPipeWall, ride, 0.9, 0.5, 32, 40.0, t, hit);
    RIDE_SETTLE(sonarPipeWall, ride, t);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float ahead = q.z - ride.along;  // distance from the camera along the pipe
    float angle = passageAngle(q.xy);
    float spacing = sonarPipeSpacing();
    float joint = fract(q.z / spacing) - 0.5;
    float onFlange = smoothstep(0.1, 0.05, abs(joint));
    // Rivets round each flange, their edges softened over a pixel.
    float rivetAround = abs(cos(angle * TAU * 12.0));
    float rivetEdge = fwidth(rivetAround) + 0.02;
    float rivet = onFlange * smoothstep(0.7 - rivetEdge, 0.7 + rivetEdge, rivetAround) * smoothstep(0.06, 0.0, abs(abs(joint) - 0.06));
    float plating = 0.5 + 0.5 * step(0.5, fract(angle * 8.0 + floor(q.z / spacing) * 0.5));
    // Far down the pipe the joints crowd below a few pixels apart: show their average instead.
    float jointRate = fwidth(q.z / spacing);
    float crowd = smoothstep(0.12, 0.4, jointRate);
    rivet *= 1.0 - smoothstep(0.03, 0.1, jointRate);
    plating = mix(plating, 0.75, crowd);
    onFlange = mix(onFlange, 0.1, crowd);
    // Pings: three fronts travelling away, one after the other, on a clock that runs by itself
    // and faster with the beat.
    float clock = phase() * 0.35 + beatClock() * 0.5;
    float ping = 0.0;
    for (int i = 0; i < 3; ++i) {
        float age = fract(clock + float(i) / 3.0);
        float front = age * 36.0;
        float behind = front - ahead;
        float lit = behind > 0.0 ? exp(-behind * 0.9) + 2.5 * exp(-behind * 14.0) : 0.0;
        ping += lit * (1.0 - age);
    }
    ping *= 1.0 + 0.8 * audioPulse();
    // The kick blasts the near pipe with sound, and every beat sends its own ping from the camera.
    ping += 1.2 * kick() * exp(-ahead * 0.3);
    float beatAge = fract(beatClock());
    float beatBehind = beatAge * 30.0 - ahead;
    float beatPing = beatBehind > 0.0 ? exp(-beatBehind * 0.7) + 3.0 * exp(-beatBehind * 10.0) : 0.0;
    ping += beatPing * (1.0 - beatAge) * (0.4 + 2.0 * kick()) * min(beatClock(), 1.0);
    // The scope sweep circling the pipe, with its afterglow.
    float sweep = fract(angle - wrapPhase(phase() * 0.25, 1.0));
    float scope = exp(-sweep * 7.0) * 0.5 + exp(-sweep * 60.0);
    vec3 trace = palette(0.45 + 0.1 * sin(q.z * TAU / sonarPipePeriod() * 4.0));
    // The flanges' faces turn towards the camera: they catch more of the returns than the pipe.
    float facing = onFlange * smoothstep(0.0, 0.05, -joint) + 0.35;
    float surface = 0.35 * plating + 0.8 * onFlange * facing + (1.5 + 2.0 * audioTreble()) * rivet;
    // The echo of the music: the louder the low bands, the more of the pipe glows back.
    float echo = 0.06 + 0.3 * audioBass() + 0.15 * audioLowMid();
    // The returns saturate like a phosphor screen: bright, but never a white sheet.
    float returns = ping + 0.35 * scope + echo;
    returns = 1.6 * returns / (1.0 + 0.6 * returns);
    vec3 colour = trace * surface * returns + trace * 0.03;
    colour += mix(trace, vec3(1.0), 0.5) * rivet * 0.2 * scope;
    return applyFog(colour, t, vec3(0.0));
}

// A faint scope graticule over the picture: range rings and a cross.
vec3 sonarPipeGraticule(vec2 p) {
    float r = length(p);
    float ring = smoothstep(0.006, 0.0, abs(fract(r * 4.0) - 0.5) - 0.49) * step(r, 0.9);
    float cross = smoothstep(0.004, 0.0, min(abs(p.x), abs(p.y))) * step(r, 0.9);
    return palette(0.5) * (ring + cross) * 0.06;
}

float sonarPipeDistance() { return surgingTravel(0.3); }

vec4 sonarPipeFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, sonarPipeDistance(), sonarPipePeriod());
    return finish(sonarPipeWorld(ride) + sonarPipeGraticule(p), fragCoord);
}

vec4 sonarPipeCoasterFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = coasterRide(p, sonarPipeDistance(), sonarPipePeriod(), 0.8, coasterOf(TRACK_RAILS, 0.2, 0.065, 0.19, 0.05));
    return finish(coasterTrack(ride, sonarPipeWorld(ride)) + sonarPipeGraticule(p), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Cube Helix (119)
//
// Two strands of glass cubes wind round the flight path like a double helix hung in deep space.
// Every cube tumbles on its own axes; their neon edges catch the light of the strand. The helix
// turns faster with the beat clock, the cubes swell on the kick, the treble sparkles on the
// edges and the swell warms the glass. Size scales the cubes.

const float CUBE_HELIX_GAP = 0.55;      // distance between cubes along a strand at size 1
const float CUBE_HELIX_COUNT = 96.0;    // the helix repeats after this many cubes
const float CUBE_HELIX_TURNS = 6.0;     // turns of a strand per repeat

float cubeHelixSize() { return 0.13 * min(sizeScale(), 1.6) * (1.0 + 0.25 * audioPulse()); }

// The centre of cube k of strand 0; strand 1's cube k sits opposite it across the axis. The march
// needs it at every step: its sines are the kit's cheap ones (angles in turns).
vec3 cubeHelixCentre(float k) {
    float spin = wrapPhase(phase() * (0.25 / TAU) + beatClock() * (0.3 / TAU), 1.0);
    float turns = mod(k, CUBE_HELIX_COUNT) * (CUBE_HELIX_TURNS / CUBE_HELIX_COUNT) + spin;
    return vec3(0.85 * sineTurns(turns + 0.25), 0.85 * sineTurns(turns), k * CUBE_HELIX_GAP);
}

// The next cube of a strand: one step of the helix's turn further round and one gap further along.
const vec2 CUBE_HELIX_STEP = vec2(cos(TAU * CUBE_HELIX_TURNS / CUBE_HELIX_COUNT), sin(TAU * CUBE_HELIX_TURNS / CUBE_HELIX_COUNT));
vec3 cubeHelixNext(vec3 centre) {
    return vec3(centre.x * CUBE_HELIX_STEP.x - centre.y * CUBE_HELIX_STEP.y,
                centre.x * CUBE_HELIX_STEP.y + centre.y * CUBE_HELIX_STEP.x, centre.z + CUBE_HELIX_GAP);
}

// The tumble of cube k of strand s: one turn about z, then a fixed tilt shared by all cubes, as
// the (cos, sin) of the turn.
vec2 cubeHelixTumble(float k, float s) {
    float id = mod(k, CUBE_HELIX_COUNT) + s * 131.0;
    float tumble = wrapPhase(phase() * ((0.6 + hash11(id)) / TAU), 1.0) + id / TAU;
    return vec2(sineTurns(tumble + 0.25), sineTurns(tumble));
}

// Distance to the cube centred at `centre` and tumbled by `tumble`, and its frame.
float cubeHelixBox(vec3 q, vec3 centre, vec2 tumble, out vec3 local) {
    local = q - centre;
    local.xy = mat2(tumble.x, tumble.y, -tumble.y, tumble.x) * local.xy;
    local.yz = mat2(0.8, 0.6, -0.6, 0.8) * local.yz;
    return sdBox(local, vec3(cubeHelixSize())) - 0.015;
}

// Keeps the two centres (w: the strand) nearest q, given one more.
void cubeHelixConsider(vec3 q, vec4 centre, inout vec4 first, inout vec4 second, inout vec2 near) {
    float d = length(q - centre.xyz);
    bool best = d < near.x;
    second = best ? first : (d < near.y ? centre : second);
    near.y = best ? near.x : min(near.y, d);
    first = best ? centre : first;
    near.x = min(near.x, d);
}

// Of the cubes of both strands on either side of q (the cube below q along the axis and the
// next), the two with the nearest centres, nearest first (w: the strand), and their distances.
vec2 cubeHelixNear(vec3 q, out vec4 first, out vec4 second) {
    vec3 c0 = cubeHelixCentre(floor(q.z / CUBE_HELIX_GAP));
    vec3 c1 = cubeHelixNext(c0);
    first = vec4(c0, 0.0);
    second = first;
    vec2 near = vec2(length(q - c0), 1e3);
    cubeHelixConsider(q, vec4(-c0.xy, c0.z, 1.0), first, second, near);
    cubeHelixConsider(q, vec4(c1, 0.0), first, second, near);
    cubeHelixConsider(q, vec4(-c1.xy, c1.z, 1.0), first, second, near);
    return near;
}

// The distance to the cubes of each strand on either side of q: the nearest cube exactly, the
// others by the sphere round each (never further than the cube), which spares their tumbling.
float cubeHelixMap(vec3 q) {
    vec4 first;
    vec4 second;
    vec2 near = cubeHelixNear(q, first, second);
    float reach = cubeHelixSize() * 1.7321 + 0.015;
    vec3 local;
    float cube = floor(first.z / CUBE_HELIX_GAP + 0.5);
    return min(cubeHelixBox(q, first.xyz, cubeHelixTumble(cube, first.w), local), near.y - reach);
}

// The normal of a cube at a point of its frame: the gradient of the box, turned back to the world.
vec3 cubeHelixNormal(vec3 local, vec2 tumble) {
    vec3 d = abs(local) - vec3(cubeHelixSize());
    vec3 g = max(d.x, max(d.y, d.z)) > 0.0 ? max(d, 0.0) : step(max(d.x, max(d.y, d.z)), d);
    g *= sign(local);
    g.yz = g.yz * mat2(0.8, 0.6, -0.6, 0.8);
    g.xy = g.xy * mat2(tumble.x, tumble.y, -tumble.y, tumble.x);
    return normalize(g + 1e-6);
}

vec4 cubeHelixFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, surgingTravel(0.3), CUBE_HELIX_COUNT * CUBE_HELIX_GAP);
    // Stars far behind the helix.
    vec2 sky = ride.rd.xy / max(ride.rd.z, 0.2) * 60.0;
    float star = starField(sky, 0.985, wrapPhase(phase() * 2.0, TAU));
    // A glow of the helix's light far down its axis, brighter on the kick.
    vec3 background = paletteStop(0) * 0.1 * max(1.0 - length(p), 0.0) + vec3(star) +
                      palette(0.3 + wrapPhase(phase() * 0.03, 2.0)) * exp(-length(p) * 2.5) * (0.2 + 0.2 * kick());
    // The camera flies along the axis, so a ray crosses the shell the cubes wind in just once:
    // the march covers only that stretch of the ray.
    float shell = 2.0 * cubeHelixSize() + 0.02;
    float outward = max(length(ride.rd.xy), 1e-3);
    float t = max((0.85 - shell) / outward, 0.1);
    float far = min((0.85 + shell) / outward, 20.0);
    bool hit = false;
    if (t < far) {
        RIDE_MARCH(cubeHelixMap, ride, 32, far, t, hit);
    }
    if (!hit) {
        return finish(background, fragCoord);
    }
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    // The cube hit: of the two with the nearest centres, the nearer box; its strand and frame.
    vec4 first;
    vec4 second;
    cubeHelixNear(q, first, second);
    float cubeA = floor(first.z / CUBE_HELIX_GAP + 0.5);
    float cubeB = floor(second.z / CUBE_HELIX_GAP + 0.5);
    vec2 tumbleA = cubeHelixTumble(cubeA, first.w);
    vec2 tumbleB = cubeHelixTumble(cubeB, second.w);
    vec3 localA;
    vec3 localB;
    bool onA = cubeHelixBox(q, first.xyz, tumbleA, localA) <= cubeHelixBox(q, second.xyz, tumbleB, localB);
    float strand = onA ? first.w : second.w;
    vec3 local = onA ? localA : localB;
    vec3 n = cubeHelixNormal(local, onA ? tumbleA : tumbleB);
    // Edges: where two of the local coordinates are near the cube's half size.
    vec3 a = abs(local) / cubeHelixSize();
    float middle = a.x + a.y + a.z - max(a.x, max(a.y, a.z)) - min(a.x, min(a.y, a.z));
    float edge = smoothstep(0.8, 0.95, middle);
    vec3 hue = palette(strand * 0.5 + 0.15 + wrapPhase(phase() * 0.03, 2.0));
    float fresnel = pow(max(1.0 - abs(dot(n, ride.rd)), 0.0), 3.0);
    vec3 colour = hue * (0.14 + 0.25 * audioSwell()) + hue * fresnel * 0.4 + hue * 0.25 * max(n.y, 0.0);
    // The neon holds its colour: a bright look or a pale palette must not burn the edges white.
    colour += mix(hue, vec3(1.0), 0.12) * edge * (0.9 + 0.7 * audioTreble());
    colour += vec3(1.0) * pow(max(dot(reflect(ride.rd, n), normalize(vec3(0.3, 0.5, -1.0))), 0.0), 30.0) * 0.5;
    colour = applyFog(colour, t, background);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Phyllo Tube (120) and Phyllo Tube Coaster (401)
//
// A tube grown like a pine cone: its wall is covered with shield-shaped scales set out along the
// golden-angle spirals of a plant, overlapping each other down the tube. Waves of light run along
// the spirals with the beat clock; the scales lift and show their dark undersides on the swell
// and flush bright at the tips on the kick. Size scales the tube and its scales.

// The scales sit on a lattice generated by one step of the golden spiral, g (13/34 of a turn
// round, one row along) and a whole turn, w. Its reduced basis follows the 8 and 13 spirals; 34
// rows make a whole number of turns, so the pattern repeats along the tube.
float phylloTubeRadius() { return 1.0 * sizeScale(); }
float phylloTubeRow() { return 0.031 * phylloTubeRadius(); }
float phylloTubePeriod() { return 34.0 * 4.0 * phylloTubeRow(); }

float phylloTubeWall(vec3 q) { return phylloTubeRadius() - length(q.xy); }

// Nearest scale of the point (round, along) on the unrolled wall: returns the offset from the
// scale's centre and writes the scale's index along the golden spiral.
vec2 phylloTubeScale(vec2 at, out float index) {
    float c = TAU * phylloTubeRadius();
    float h = phylloTubeRow();
    vec2 b1 = vec2(c * 2.0 / 34.0, 8.0 * h);
    vec2 b2 = vec2(-c / 34.0, 13.0 * h);
    mat2 basis = mat2(b1, b2);
    vec2 f = inverse(basis) * at;
    vec2 best = vec2(1e3);
    float bestIndex = 0.0;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            vec2 cell = floor(f + 0.5) + vec2(float(i), float(j));
            vec2 offset = at - basis * cell;
            // Scales overlap down the tube: weigh distance so that each reaches further back.
            vec2 shaped = vec2(offset.x, offset.y * (offset.y < 0.0 ? 0.7 : 1.3));
            if (dot(shaped, shaped) < dot(best, best)) {
                best = shaped;
                // Position along the generating spiral: 8 steps per b1, 13 per b2.
                bestIndex = cell.x * 8.0 + cell.y * 13.0;
            }
        }
    }
    index = bestIndex;
    return best;
}

vec3 phylloTubeWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(phylloTubeWall, ride, phylloTubeRadius(), 0.0, 24, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float index;
    vec2 at = vec2(passageAngle(q.xy) * TAU * phylloTubeRadius(), q.z);
    vec2 offset = phylloTubeScale(at, index);
    float size = length(vec2(TAU * phylloTubeRadius() * 2.0 / 34.0, 8.0 * phylloTubeRow())) * 0.62;
    float r = length(offset) / size;
    // A dome with a darker rim and a bright tip at its trailing edge.
    float dome = sqrt(max(1.0 - r * r, 0.0));
    float lift = 0.4 + 0.3 * audioSwell();
    float tip = smoothstep(0.2, 0.95, -offset.y / size) * dome;
    float id = mod(index, 34.0 * 4.0);
    // Waves along the spirals: the 8-spiral and the 13-spiral light up in turn.
    float wave8 = pow(0.5 + 0.5 * cos(TAU * (mod(id, 8.0) / 8.0 - beatClock() * 0.5)), 6.0) * min(beatClock(), 1.0);
    float wave13 = pow(0.5 + 0.5 * cos(TAU * (mod(id, 13.0) / 13.0 + wrapPhase(phase() * 0.15, 1.0))), 6.0);
    vec3 hue = palette(id / 34.0 * 0.5 + wrapPhase(phase() * 0.02, 2.0));
    vec3 colour = hue * (0.1 + 0.55 * dome) * (1.0 - lift * 0.5 * smoothstep(0.6, 1.0, r));
    colour += mix(hue, vec3(1.0), 0.4) * tip * (0.25 + 1.4 * audioPulse());
    colour += paletteStop(2) * wave8 * dome * 0.6 + paletteStop(4) * wave13 * dome * 0.25;
    colour *= 1.0 - 0.85 * smoothstep(0.85, 1.05, r) * lift;
    // The kick flushes every scale.
    colour *= (0.55 + 0.7 * exp(-0.12 * t)) * (0.9 + 0.45 * kick());
    return applyFog(colour, t, palette(wrapPhase(phase() * 0.02, 2.0) + 1.0) * 0.08);
}

float phylloTubeDistance() { return surgingTravel(0.3); }

vec4 phylloTubeFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), phylloTubeDistance(), phylloTubePeriod());
    return finish(phylloTubeWorld(ride), fragCoord);
}

vec4 phylloTubeCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), phylloTubeDistance(), phylloTubePeriod(), 0.8 * phylloTubeRadius(), coasterOf(TRACK_LATTICE, 0.35, 0.1, 0.17, 0.0));
    return finish(coasterTrack(ride, phylloTubeWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Tesla Tube (121) and Tesla Tube Coaster (402)
//
// A glass tube wound with a copper coil, alive with electricity: jagged arcs leap across the tube
// from wall to wall, and sparks crawl along the glass. The arcs jump to new paths many times a
// second and faster with the beat clock; the kick fires more and brighter arcs and makes the coil
// glow, the treble sets the sparks crawling. Size scales the width of the arcs.

const float TESLA_TUBE_GAP = 2.0;     // one cross-section of arcs every this many units
const float TESLA_TUBE_PERIOD = 64.0;  // every pattern along the tube repeats after this

float teslaTubeRadius() { return 1.0; }
float teslaTubeWall(vec3 q) { return teslaTubeRadius() - length(q.xy); }

// The jagged arc of a cross-section: distance from xy to it.
float teslaTubeArc(vec2 xy, float cell, float flick) {
    float seed = hash11(mod(cell, TESLA_TUBE_PERIOD / TESLA_TUBE_GAP) * 3.7 + flick * 0.13);
    float a1 = seed * TAU;
    float a2 = a1 + PI * (0.5 + 0.8 * hash11(seed * 91.0));
    vec2 p1 = teslaTubeRadius() * vec2(cos(a1), sin(a1));
    vec2 p2 = teslaTubeRadius() * vec2(cos(a2), sin(a2));
    vec2 chord = p2 - p1;
    float len = length(chord);
    vec2 dir = chord / len;
    vec2 rel = xy - p1;
    float s = clamp(dot(rel, dir) / len, 0.0, 1.0);
    float across = rel.x * dir.y - rel.y * dir.x;
    // Jagged: layered noise along the arc, pinned at both ends, bowed towards the axis.
    float jag = (noise2Loop(vec2(s * 9.0, flick), vec2(64.0, 4096.0)) - 0.5) * 0.5 +
                (noise2Loop(vec2(s * 31.0, flick + 5.0), vec2(64.0, 4096.0)) - 0.5) * 0.16;
    float bow = -0.35 * len * sin(PI * s);
    float offset = (jag + bow * 0.4) * sin(PI * s);
    return abs(across - offset);
}

vec3 teslaTubeWorld(Ride ride) {
    float tWall;
    bool hit;
    RIDE_TRACE(teslaTubeWall, ride, teslaTubeRadius(), 0.0, 24, 40.0, tWall, hit);
    vec3 w = rideLocal(ride, ride.ro + ride.rd * tWall);
    float angle = passageAngle(w.xy);
    float flick = floor(wrapPhase(phase() * 9.0 + beatClock() * 6.0, 4096.0));
    // The coil seen through the glass: copper bands winding round.
    float winding = fract(angle + w.z / 0.5);
    float coil = smoothstep(0.35, 0.5, winding) * smoothstep(0.95, 0.8, winding);
    // The glass glows with the discharge inside it, like a plasma lamp, and flares on the kick;
    // the copper shines where the glow strikes its winding.
    float discharge = 0.5 + 0.5 * sin(angle * TAU * 3.0 + w.z * 0.7 - wrapPhase(phase() * 1.3, TAU));
    vec3 copper = mix(paletteStop(3), paletteStop(0), 0.4) * (0.45 + 0.5 * pow(sin(winding * PI), 8.0));
    // Even between the discharge's bands the glass holds a little of its light, so a palette with
    // a dark first stop still shows the tube.
    vec3 glass = mix(mix(paletteStop(0), paletteStop(4), 0.35) * 0.24, paletteStop(4) * 0.5, discharge * discharge) * (0.75 + 1.1 * kick());
    vec3 colour = mix(glass, copper * (0.6 + 2.0 * audioPulse()), coil * 0.8);
    // Sparks crawling along the glass.
    float lane = floor(angle * 24.0);
    float crawl = fract(w.z * 0.25 - wrapPhase(phase() * (0.5 + hash11(lane)), 1.0) - hash11(lane * 3.1));
    float spark = smoothstep(0.03, 0.0, abs(fract(angle * 24.0) - 0.5) - 0.1) * exp(-crawl * 30.0) *
                  step(0.6 - 0.4 * audioTreble(), hash11(lane + flick * 0.01));
    colour += mix(paletteStop(2), vec3(1.0), 0.6) * spark * 1.5;
    colour = applyFog(colour, tWall, mix(paletteStop(0), paletteStop(4), 0.3) * 0.16);
    // Arcs across the tube, one cross-section after another.
    float rz = max(ride.rd.z, 1e-3);
    float first = floor(ride.along / TESLA_TUBE_GAP) + 1.0;
    float width = 0.012 * sizeScale();
    vec3 arcLight = vec3(0.0);
    for (int i = 0; i < 10; ++i) {
        float cell = first + float(i);
        float t = (cell * TESLA_TUBE_GAP - ride.along) / rz;
        if (t > tWall) {
            break;
        }
        // Not every cross-section fires; the kick fires more.
        float fires = step(0.55 - 0.45 * audioPulse(), hash11(cell * 1.3 + flick * 0.7));
        vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
        float d = teslaTubeArc(q.xy, cell, flick);
        float core = exp(-d * d / (width * width));
        float halo = exp(-d / (width * 6.0));
        float fade = exp(-t * (0.04 + 0.2 * fogAmount()));
        arcLight += (mix(paletteStop(4), vec3(1.0), 0.6) * core + paletteStop(4) * halo * 0.35) * fires * fade;
    }
    return colour + arcLight * (0.8 + 0.8 * audioSwell());
}

float teslaTubeDistance() { return surgingTravel(0.3); }

vec4 teslaTubeFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), teslaTubeDistance(), TESLA_TUBE_PERIOD);
    return finish(teslaTubeWorld(ride), fragCoord);
}

vec4 teslaTubeCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), teslaTubeDistance(), TESLA_TUBE_PERIOD, 0.75, coasterOf(TRACK_RAILS, 0.75, 0.08, 0.18, 0.1));
    return finish(coasterTrack(ride, teslaTubeWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Fold Tunnel (122) and Fold Tunnel Coaster (403)
//
// A tunnel made in a kaleidoscope: its cross-section is a six-fold star whose sides are folded
// mirror images of each other, and its walls carry a folded fractal of glowing filaments that
// repeats in mirrored tiles along the way. The mirrors turn with the phase, the fractal slowly
// changes its form and jumps to a new one with the beat clock, the kick lights the filaments.
// Size scales the folds of the fractal.

const float FOLD_TUNNEL_TILE = 2.0;     // length of one mirrored tile along the tunnel
const float FOLD_TUNNEL_PERIOD = 64.0;  // every pattern along the tunnel repeats after this

float foldTunnelTurn(float z) {
    return wrapPhase(phase() * 0.15, TAU) + z * (TAU / FOLD_TUNNEL_PERIOD) * 2.0;
}

// Angle folded into one mirror wedge of six: 0 at a mirror, 1 in the wedge's middle.
float foldTunnelWedge(vec2 xy, float z) {
    float a = atan(xy.y, xy.x) + foldTunnelTurn(z);
    float wedge = TAU / 6.0;
    return abs(mod(a, wedge) / (0.5 * wedge) - 1.0);
}

float foldTunnelWall(vec3 q) {
    float w = foldTunnelWedge(q.xy, q.z);
    return 1.0 - 0.22 * w * w - length(q.xy);
}

// A folded fractal (the iteration p = |p| / p·p - c) sampled at a mirrored point: x is how close
// its orbit comes to a ring (filaments), y how close to the origin (ornament bodies), and z and w
// how much the orbit has stretched the plane at those closest passes. The fold is an inversion,
// so it stretches every direction alike, by 1 / p·p each time: a pattern of the orbit changes
// that much faster over the wall than the wall's own coordinate, which is what the filaments
// need to know to fade before they turn into speckle.
vec4 foldTunnelFractal(vec2 p) {
    vec2 c = vec2(0.78, 0.62) + 0.05 * vec2(sin(wrapPhase(phase() * 0.11, TAU)), cos(wrapPhase(phase() * 0.07, TAU))) +
             0.035 * sin(floor(wrapPhase(beatClock(), 256.0)) * vec2(2.3, 1.7));
    float ring = 1e3;
    float dot0 = 1e3;
    float stretch = 1.0;
    vec2 stretchAt = vec2(1.0);
    for (int i = 0; i < 6; ++i) {
        float r2 = max(dot(p, p), 1e-3);
        stretch = min(stretch / r2, 1e4);
        p = abs(p) / r2 - c;
        float l = length(p);
        float toRing = abs(l - 0.5);
        stretchAt.x = toRing < ring ? stretch : stretchAt.x;
        stretchAt.y = l < dot0 ? stretch : stretchAt.y;
        ring = min(ring, toRing);
        dot0 = min(dot0, l);
    }
    return vec4(ring, dot0, stretchAt);
}

vec3 foldTunnelWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(foldTunnelWall, ride, 0.75, 0.25, 32, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float w = foldTunnelWedge(q.xy, q.z);
    // Mirror along the tunnel too: a triangle wave of the distance.
    float along = abs(mod(q.z, 2.0 * FOLD_TUNNEL_TILE) - FOLD_TUNNEL_TILE) / FOLD_TUNNEL_TILE;
    vec2 p = vec2(w, along) * (0.9 / sizeScale());
    vec4 f = foldTunnelFractal(p);
    // The wall's coordinate across a pixel, then the orbit's: where the fold stretches the plane
    // the filaments and the bodies' colour change faster than a pixel and would break into
    // speckle, so they widen and fade to a calm average there, as they do far along the tunnel.
    float pixel = max(fwidth(p.x), fwidth(p.y)) + 1e-4;
    float ringRate = pixel * f.z;
    float bodyRate = pixel * f.w;
    float crowd = smoothstep(0.1, 0.7, fwidth(p.y) * 4.0 + 0.01);
    float busy = smoothstep(0.02, 0.15, ringRate);
    float filament = exp(-f.x / (0.045 + 2.0 * ringRate)) * (1.0 - 0.85 * max(crowd, busy));
    float calm = max(crowd, smoothstep(0.03, 0.2, bodyRate));
    float body = mix(smoothstep(0.5, 0.1, f.y), 0.35, calm);
    float shade = mix(f.y, 0.45, calm);
    vec3 hue = palette(shade * 1.2 + along * 0.4 + wrapPhase(phase() * 0.04, 2.0));
    // Each side of the star is lit by its own angle to the light: the folds read as facets.
    float facet = 0.55 + 0.45 * w;
    vec3 colour = hue * mix(0.05 + 0.5 * body, 0.22, crowd) * facet;
    colour += mix(palette(shade + 0.6), vec3(1.0), 0.25) * filament * (0.3 + 0.8 * audioPulse());
    // The mirror seams shine.
    colour += paletteStop(2) * exp(-w * 30.0) * (0.25 + 0.6 * audioSwell());
    colour *= 0.5 + 0.8 * exp(-0.12 * t);
    return applyFog(colour, t, palette(wrapPhase(phase() * 0.04, 2.0) + 0.7) * 0.1);
}

float foldTunnelDistance() { return surgingTravel(0.3); }

vec4 foldTunnelFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), foldTunnelDistance(), FOLD_TUNNEL_PERIOD);
    return finish(foldTunnelWorld(ride), fragCoord);
}

vec4 foldTunnelCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), foldTunnelDistance(), FOLD_TUNNEL_PERIOD, 0.62, coasterOf(TRACK_RAILS, 0.5, 0.08, 0.17, 0.05));
    return finish(coasterTrack(ride, foldTunnelWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Vector Tube (123) and Vector Tube Coaster (404)
//
// A wireframe tube drawn on an old vector display: glowing phosphor lines trace the corners of an
// octagonal tube and the rings between its segments, on black, with the soft bloom of the beam.
// The tube snakes as it runs; a bright ring races along it with the beat clock, the kick flashes
// the rings, the treble makes the beam jitter, the swell throws the snake wider. Size scales the
// width of the lines.

const float VECTOR_TUBE_RING = 0.8;     // length of one segment
const float VECTOR_TUBE_PERIOD = 64.0;  // every pattern along the tube repeats after this

// The snake of the tube: its centre line drifts across with the distance (whole waves per period).
vec2 vectorTubeSnake(float z) {
    float k = TAU / VECTOR_TUBE_PERIOD;
    float amount = 0.35 + 0.3 * audioSwell();
    float t = wrapPhase(phase() * 0.5, TAU);
    return amount * vec2(sin(z * k * 4.0 + t), cos(z * k * 3.0 - 0.7 * t));
}

// polygonRadius(q, 8.0) without the angle: an octagon's radius is the largest of q's projections
// on its four face normals.
float vectorTubeOctagon(vec2 q) {
    vec2 a = abs(q);
    return max(max(a.x, a.y), (a.x + a.y) * 0.70710678);
}

float vectorTubeWall(vec3 q) { return 1.0 - vectorTubeOctagon(q.xy - vectorTubeSnake(q.z)); }

vec3 vectorTubeWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(vectorTubeWall, ride, 0.6, 0.45, 40, 40.0, t, hit);
    // The march stops within a hair of the wall, and a ray grazing a far wall turns that hair
    // into a long slip along the tube, different for every pixel: the rings there would fray
    // into hairs. A few secant steps along the ray settle each pixel onto the wall itself.
    for (int i = 0; i < 3 && hit; ++i) {
        float here = vectorTubeWall(rideLocal(ride, ride.ro + ride.rd * t));
        float ahead = vectorTubeWall(rideLocal(ride, ride.ro + ride.rd * (t + 0.02)));
        float slope = min((ahead - here) / 0.02, -0.01);
        t = max(t + clamp(-here / slope, -0.5, 0.5), 0.0);
    }
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec2 xy = q.xy - vectorTubeSnake(q.z);
    float sector = TAU / 8.0;
    float a = atan(xy.y, xy.x);
    // Distance (in wall units) to the nearest corner line and to the nearest ring.
    float jitter = (hash11(floor(wrapPhase(phase() * 24.0, 4096.0)) + floor(q.z)) - 0.5) * 0.04 * audioTreble();
    float corner = abs(mod(a + jitter + 0.5 * sector, sector) - 0.5 * sector);
    float middle = abs(mod(a + jitter, sector) - 0.5 * sector);
    float ringPos = q.z / VECTOR_TUBE_RING;
    float ring = abs(fract(ringPos + jitter) - 0.5) * VECTOR_TUBE_RING;
    float width = 0.9 * sizeScale();
    // Lines a constant width on screen: scale each distance by its own screen rate.
    float aRate = wrappedRate(a / TAU) * TAU;
    float cornerLine = exp(-corner / (aRate * width + 1e-4));
    float middleLine = exp(-middle / (aRate * width + 1e-4)) * 0.35;
    float ringLine = exp(-ring / (fwidth(q.z) * width + 1e-4));
    // Far away the lines crowd into a haze; fade them to their mean.
    float crowd = smoothstep(0.15, 0.5, fwidth(ringPos));
    float lines = mix(max(cornerLine, max(middleLine, ringLine)), 0.25, crowd);
    float glow = mix(exp(-min(corner * 6.0, ring * 8.0)) * 0.3, 0.1, crowd);
    // A bright ring racing away with the beat clock; all rings flash on the kick.
    float racer = exp(-abs(fract(ringPos / 16.0 - beatClock() * 0.5) - 0.5) * 60.0) * min(beatClock(), 1.0);
    vec3 phosphor = palette(0.5 + 0.08 * sin(wrapPhase(phase() * 0.2, TAU)));
    // The kick drives the beam harder: every line brightens and the bloom swells.
    vec3 colour = phosphor * (lines * (1.1 + 0.6 * kick()) + glow * (1.0 + 1.5 * kick())) * (1.0 + 1.6 * audioPulse() * ringLine);
    colour += mix(phosphor, vec3(1.0), 0.5) * racer * (ringLine + glow) * 1.5;
    colour *= exp(-t * (0.02 + 0.12 * fogAmount()));
    // A pale phosphor in a bright look would burn the near lines white on a loud kick: the
    // hottest light rolls off, keeping its colour.
    float peak = max(colour.r, max(colour.g, colour.b));
    return colour / (1.0 + 0.6 * max(peak - 0.6, 0.0));
}

float vectorTubeDistance() { return surgingTravel(0.3); }

vec4 vectorTubeFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), vectorTubeDistance(), VECTOR_TUBE_PERIOD);
    // The snake moves with the tube; keep the camera at its centre line where it starts.
    ride.ro.xy = vectorTubeSnake(ride.along);
    return finish(vectorTubeWorld(ride), fragCoord);
}

vec4 vectorTubeCoasterFragment(vec2 fragCoord) {
    // The track follows the snaking tube.
    Ride ride;
    COASTER_RIDE(ride, sceneCoord(fragCoord), vectorTubeDistance(), VECTOR_TUBE_PERIOD, vec2(0.0), 0.75, vectorTubeSnake, coasterOf(TRACK_RAILS, 0.65, 0.07, 0.21, 0.12));
    vec3 colour;
    COASTER_TRACK(ride, vectorTubeWorld(ride), vectorTubeSnake, colour);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Orbital Corridor (124)
//
// A corridor of orbits high over a gas giant: station after station, moons circle the flight
// path on tilted orbits traced as rings of light, while the planet's banded cloud tops stream by
// below towards a glowing limb and a low sun burns over the horizon among nebulae. The moons
// wheel faster with the beat clock and swell on the kick, which also flares the orbits and sends
// an aurora along the limb; a beacon races round every orbit with the beat clock, the treble
// glitters along the orbits, the swell lights the atmosphere. Size scales the orbits.

const float ORBITAL_CORRIDOR_GAP = 3.5;      // distance between stations
const float ORBITAL_CORRIDOR_COUNT = 24.0;   // the corridor repeats after this many stations
const float ORBITAL_CORRIDOR_PLANET = 30.0;  // radius of the gas giant
const float ORBITAL_CORRIDOR_BANDS = 240.0;  // cloud cells round the planet's equator

float orbitalCorridorOrbit() { return sizeScale(); }
// The flight path keeps the orbits above the cloud tops.
float orbitalCorridorAltitude() { return 0.8 + 1.2 * orbitalCorridorOrbit(); }
vec3 orbitalCorridorSun() { return normalize(vec3(-0.9, 0.55, -0.15)); }
vec3 orbitalCorridorSunColour() { return mix(paletteStop(3), vec3(1.0), 0.55); }

// The backdrop in direction rd: the planet's cloud tops where the ray meets the planet (at l,
// from its centre), else nebulae, stars and the sun's glare, far away and still. Both draw on
// one pair of noise samples (a software renderer runs both sides of a branch).
vec3 orbitalCorridorBackdrop(vec3 rd, bool planet, vec3 l, float spin, float pass) {
    vec3 n = l / ORBITAL_CORRIDOR_PLANET;
    float lat = asin(clamp(n.x, -1.0, 1.0));
    // The flight runs along the equator: the bands stream past the camera towards the horizon.
    float lon = fract((atan(n.z, n.y) + spin) / TAU) * ORBITAL_CORRIDOR_BANDS;
    vec2 sky = vec2(atan(rd.x, rd.z), rd.y) * 3.1;
    vec2 uv = planet ? vec2(lon, lat * 28.0) : sky;
    vec2 period = planet ? vec2(ORBITAL_CORRIDOR_BANDS, 1e4) : vec2(1e4);
    float n1 = noise2Loop(uv, period);
    float n2 = noise2Loop(uv * 2.0 + 3.0, period * 2.0);
    float eddy = n1 + 0.5 * n2;
    vec3 sun = orbitalCorridorSun();
    // Screen rates are taken before the branch, where every pixel runs them.
    float footprint = max(wrappedRate(lon / ORBITAL_CORRIDOR_BANDS) * ORBITAL_CORRIDOR_BANDS, fwidth(uv.y));
    float fineRate = fwidth(lat * (150.0 / TAU));
    float star = starField(sky * 45.0, 0.988, wrapPhase(phase() * 2.0, TAU));
    if (planet) {
        float calm = smoothstep(0.4, 1.5, footprint);
        float bands = sin(lat * 40.0 + mix(eddy * 1.2, 0.6, calm));
        float zone = 0.5 + 0.5 * sin(lat * 13.0 + 1.0);
        // Fine striations within the belts, calmed where they crowd below a pixel.
        float fine = sin(lat * 150.0 + eddy * 4.0) * (1.0 - smoothstep(0.1, 0.4, fineRate));
        vec3 colour = palette(0.1 + 0.3 * bands + 0.25 * eddy + 0.5 * zone) * (0.55 + 0.45 * zone) * (0.8 + 0.3 * bands + 0.12 * fine);
        // A storm belt of bright swirls.
        float storm = smoothstep(0.95, 1.3, eddy * (0.6 + 0.6 * sin(lat * 7.0))) * (1.0 - calm);
        colour = mix(colour, mix(paletteStop(4), vec3(1.0), 0.3), storm * 0.5);
        float day = 0.3 + 0.8 * smoothstep(-0.25, 0.6, dot(n, sun));
        // Haze thickens towards the limb, where the cloud tops are seen edge on.
        float edge = pow(1.0 - clamp(dot(n, -rd), 0.0, 1.0), 4.0);
        vec3 air = mix(paletteStop(2), vec3(1.0), 0.15) * (0.5 + 0.4 * audioSwell());
        return mix(colour * day * 0.85, air, edge * 0.7);
    }
    float veil = smoothstep(0.55, 1.2, eddy);
    vec3 colour = paletteStop(0) * 0.05 + palette(eddy + 0.6) * 0.3 * veil * veil;
    colour += paletteStop(4) * 0.05 * (1.0 - abs(rd.y));
    colour += vec3(star) * 0.8;
    float s = max(dot(rd, sun), 0.0);
    colour += orbitalCorridorSunColour() * (0.35 * pow(s, 6.0) + 0.5 * pow(s, 40.0));
    // The atmosphere's glow over the limb, and the aurora's curtains above it on the kick.
    vec3 air = mix(paletteStop(2), vec3(1.0), 0.15);
    colour += air * exp(-max(pass, 0.0) * 2.2) * (0.5 + 0.4 * audioSwell() + 0.3 * kick());
    float curtain = 0.5 + 0.5 * sin(sky.x * 23.0 + 3.0 * sin(sky.x * 5.0 + wrapPhase(phase() * 0.5, TAU)) + 4.0 * n1);
    curtain *= curtain;
    colour += palette(0.6 + 0.4 * n2) * curtain * curtain * exp(-max(pass, 0.0) * 1.2) * (0.1 + 0.9 * kick());
    return colour;
}

vec4 orbitalCorridorFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float altitude = orbitalCorridorAltitude();
    // Look down a little, so that the horizon sits just below the middle of the view.
    float dip = acos(ORBITAL_CORRIDOR_PLANET / (ORBITAL_CORRIDOR_PLANET + altitude));
    // The flight banks from one side to the other and looks a little to either side of the
    // corridor, so the horizon tilts and the stations swing about the view; the beat clock
    // hurries the banking on.
    float banking = wrapPhase(phase() * 0.1 + beatClock() * 0.05, TAU);
    vec3 rd = normalize(vec3(rot2(0.3 * sin(banking)) * p, 0.95));
    rd.yz = rot2(dip - 0.12) * rd.yz;
    rd.xz = rot2(0.2 * sin(banking + 1.3)) * rd.xz;
    float distance = surgingTravel(0.4);
    float along = mod(distance, ORBITAL_CORRIDOR_COUNT * ORBITAL_CORRIDOR_GAP);

    // The planet: a sphere below the flight path, turning under it as the camera flies.
    vec3 centre = vec3(0.0, -(ORBITAL_CORRIDOR_PLANET + altitude), 0.0);
    float b = dot(-centre, rd);
    float c = dot(centre, centre) - ORBITAL_CORRIDOR_PLANET * ORBITAL_CORRIDOR_PLANET;
    float h = b * b - c;
    float tPlanet = -b - sqrt(max(h, 0.0));
    bool planet = h > 0.0 && tPlanet > 0.0;
    tPlanet = planet ? tPlanet : 1e9;
    float spin = wrapPhase(distance / (ORBITAL_CORRIDOR_PLANET + altitude), TAU);
    // Height of the ray's closest pass over the cloud tops; rays that climb pass closest where
    // they start.
    float pass = b < 0.0 ? sqrt(max(c - b * b + ORBITAL_CORRIDOR_PLANET * ORBITAL_CORRIDOR_PLANET, 0.0)) - ORBITAL_CORRIDOR_PLANET
                         : altitude;
    vec3 colour = orbitalCorridorBackdrop(rd, planet, rd * min(tPlanet, 1e3) - centre, spin, pass);

    // The stations ahead: an orbit ring and three moons each, nearest first. Moons and rings
    // behind the planet's limb are hidden by it.
    float orbit = orbitalCorridorOrbit();
    float first = floor(along / ORBITAL_CORRIDOR_GAP) + 1.0;
    float nearest = tPlanet;
    vec3 hitMoon = vec3(0.0);
    float hitHue = 0.0;
    float hitRadius = 1.0;
    vec3 glow = vec3(0.0);
    float absorb = 0.02 + 0.12 * fogAmount();
    float wheel = wrapPhase(phase() * 0.35 + beatClock() * 0.5, TAU);
    // Every station is turned and tilted a fixed step further than the one before: the first
    // station's angles are found once, each next one by a constant rotation.
    float lean0 = mod(first, ORBITAL_CORRIDOR_COUNT) * (TAU * 7.0 / 24.0);
    vec2 lean = 0.45 * vec2(cos(lean0), sin(lean0));
    float turn0 = wheel + mod(first, ORBITAL_CORRIDOR_COUNT) * (TAU * 9.0 / 24.0);
    vec2 spoke = vec2(cos(turn0), sin(turn0));
    // Whole turns over the stations of the corridor, so that it repeats without a jump.
    const mat2 leanStep = mat2(-0.2588190, 0.9659258, -0.9659258, -0.2588190);    // 7/24 of a turn
    const mat2 spokeStep = mat2(-0.7071068, 0.7071068, -0.7071068, -0.7071068);   // 9/24 of a turn
    const mat2 third = mat2(-0.5, 0.8660254, -0.8660254, -0.5);
    float fade = exp(-(first * ORBITAL_CORRIDOR_GAP - along) * absorb);
    float fadeStep = exp(-ORBITAL_CORRIDOR_GAP * absorb);
    vec3 hueA = mix(paletteStop(1), vec3(1.0), 0.2);
    vec3 hueB = mix(paletteStop(3), vec3(1.0), 0.2);
    vec2 beaconTurn = vec2(cos(wheel * 1.5), -sin(wheel * 1.5));
    for (int i = 0; i < 4; ++i) {
        float station = first + float(i);
        vec3 hub = vec3(0.0, 0.0, station * ORBITAL_CORRIDOR_GAP - along);
        // The orbit's plane, tilted its own way out of the cross-section, and two axes in it.
        vec3 axis = vec3(lean, 1.0);
        vec3 u = vec3(1.0, 0.0, -lean.x) * inversesqrt(1.0 + lean.x * lean.x);
        vec3 v = normalize(cross(axis, u));
        // (At the widest camera zoom a ray can run parallel to the plane: kept finite.)
        float facing = dot(rd, axis);
        float t = dot(hub, axis) / (abs(facing) < 1e-4 ? 1e-4 : facing);
        // Where the ray crosses the orbit's plane, and where on the orbit that lies.
        vec3 at = rd * t - hub;
        vec2 flat2 = vec2(dot(at, u), dot(at, v));
        float reach = length(flat2);
        vec2 bearing = flat2 / max(reach, 1e-4);
        // The orbit: a line of constant width on screen with a soft halo, a beacon racing round
        // it with the beat clock, and glitter on the treble.
        float ring = abs(reach - orbit);
        float width = 0.0025 + 0.0016 * t;
        float core = glowFalloff(ring, width);
        float halo = 0.2 * glowFalloff(ring, width * 6.0);
        vec2 beaconAt = vec2(beaconTurn.x * spoke.x - beaconTurn.y * spoke.y, beaconTurn.x * spoke.y + beaconTurn.y * spoke.x);
        float beacon = glowFalloff(length(bearing - beaconAt), 0.12);
        vec2 glitterCell = floor(bearing * 8.0);
        float sparkle = 1.0 + 3.0 * audioTreble() * step(0.85, hash11(glitterCell.x * 7.0 + glitterCell.y * 13.0 + mod(station, ORBITAL_CORRIDOR_COUNT)));
        vec3 hue = mix(hueA, hueB, 0.5 + lean.y);
        // Hidden behind the planet or a nearer moon; softly, so that the halo leaves no edge where
        // the orbit's plane cuts the cloud tops.
        float shown = t > 0.0 ? smoothstep(0.0, 0.6 + 0.05 * t, nearest - t) : 0.0;
        // The glitter sparkles on the line itself, not in its halo.
        glow += hue * (core * sparkle + halo) * (0.45 + 1.4 * kick() + 1.5 * beacon) * fade * shown;
        // Three moons a third of a turn apart; the planes lean little, so a ray can only meet
        // the moon nearest to where it crosses the plane.
        vec2 spoke2 = third * spoke;
        vec2 spoke3 = third * spoke2;
        float d1 = dot(bearing, spoke);
        float d2 = dot(bearing, spoke2);
        float d3 = dot(bearing, spoke3);
        float m = d1 >= max(d2, d3) ? 0.0 : d2 >= d3 ? 1.0 : 2.0;
        vec2 at2 = m < 0.5 ? spoke : m < 1.5 ? spoke2 : spoke3;
        vec3 moon = hub + orbit * (at2.x * u + at2.y * v);
        float radius = (0.09 + 0.035 * m + 0.08 * lean.y) * orbit * (1.0 + 0.35 * kick());
        float mb = dot(moon, rd);
        float mh = mb * mb - dot(moon, moon) + radius * radius;
        float tm = mb - sqrt(max(mh, 0.0));
        if (mh > 0.0 && tm > 0.0 && tm < nearest) {
            nearest = tm;
            hitMoon = moon;
            hitHue = mod(station, 8.0) / 8.0 + m * 0.23;
            hitRadius = radius;
        }
        lean = leanStep * lean;
        spoke = spokeStep * spoke;
        fade *= fadeStep;
    }
    vec3 fogColour = paletteStop(0) * 0.07 + mix(paletteStop(2), vec3(1.0), 0.3) * 0.08;
    if (nearest < tPlanet) {
        // A moon: lit by the sun, by the planet below and at its rim by the orbits' light.
        vec3 n = (rd * nearest - hitMoon) / hitRadius;
        vec3 hue = palette(hitHue);
        float craters = sin(n.x * 7.0 + hitHue * 17.0) * sin(n.y * 6.0 - n.z * 5.0) * 0.5 + 0.5;
        vec3 albedo = mix(hue, vec3(0.8), 0.25) * (0.7 + 0.5 * craters);
        float day = max(dot(n, orbitalCorridorSun()), 0.0);
        float below = max(-n.y, 0.0);
        float rim = pow(1.0 - clamp(dot(n, -rd), 0.0, 1.0), 3.0);
        vec3 moonColour = albedo * (0.12 + 1.1 * day * orbitalCorridorSunColour() + 0.6 * below * paletteStop(1));
        moonColour += pow(max(dot(reflect(rd, n), orbitalCorridorSun()), 0.0), 30.0) * 0.5;
        moonColour += mix(hue, vec3(1.0), 0.2) * rim * (0.25 + 1.2 * kick());
        colour = applyFog(moonColour, nearest, fogColour);
    } else if (planet) {
        colour = applyFog(colour, tPlanet * 0.25, fogColour);
    }
    return finish(colour + glow, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Mirrorball Tunnel (125) and Mirrorball Tunnel Coaster (405)
//
// The inside of a mirror ball stretched into a tunnel: the wall is tiled with small square
// mirrors, each tilted a little its own way, and they throw back the coloured spotlights of a
// club, so glints flash across the wall while spots of reflected light drift over it. The ball
// turns with the phase; the spotlights swing with the beat clock and flare on the kick; the
// treble makes the glints sparkle. Size scales the mirrors.

const float MIRRORBALL_TUNNEL_PERIOD = 64.0;  // every pattern along the tunnel repeats after this

float mirrorballTunnelAround() { return max(floor(48.0 / sizeScale() + 0.5), 8.0); }
float mirrorballTunnelRows() { return floor(mirrorballTunnelAround() / TAU * MIRRORBALL_TUNNEL_PERIOD + 0.5) / MIRRORBALL_TUNNEL_PERIOD; }

float mirrorballTunnelWall(vec3 q) { return 1.0 - length(q.xy); }

// The six spotlights stand a sixth of a turn apart round the tunnel, swinging alternately either
// way with the beat clock, spotlight k aimed along the tunnel by 0.4 + 0.3 sin(its swing + k).
// Each is found from the last by fixed turns, so a pixel needs only the swing's cosine and sine.
const vec2 MIRRORBALL_TUNNEL_SIXTH = vec2(cos(TAU / 6.0), sin(TAU / 6.0));
const vec2 MIRRORBALL_TUNNEL_ONE = vec2(cos(1.0), sin(1.0));

// Direction of the spotlight that stands at `round` ((cos, sin) of its place round the tunnel),
// swung by `swing` ((cos, sin)) and tilted by `tilt` ((cos, sin) of its swing + its number).
vec3 mirrorballTunnelSpot(vec2 round, vec2 swing, vec2 tilt) {
    float along = 0.4 + 0.3 * tilt.y;
    return vec3(coasterTurn(round, swing), along) * inversesqrt(1.0 + along * along);
}

vec3 mirrorballTunnelWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(mirrorballTunnelWall, ride, 1.0, 0.0, 24, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float around = mirrorballTunnelAround();
    float spin = wrapPhase(phase() * 0.05, 1.0);
    vec2 uv = vec2(fract(passageAngle(q.xy) + spin) * around, q.z * mirrorballTunnelRows());
    vec2 cell = floor(uv);
    vec2 inCell = fract(uv) - 0.5;
    vec2 wrapped = mod(cell, vec2(around, MIRRORBALL_TUNNEL_PERIOD * mirrorballTunnelRows()));
    // Each mirror's normal: the wall's, tilted a little its own way.
    float a = (wrapped.x + 0.5) / around * TAU - spin * TAU - PI;
    vec3 inward = -vec3(cos(a), sin(a), 0.0);
    vec2 tilt = (hash22(wrapped) - 0.5) * 0.9;
    vec3 tangent = vec3(-sin(a), cos(a), 0.0);
    vec3 n = normalize(inward + tangent * tilt.x + vec3(0.0, 0.0, tilt.y));
    vec3 r = reflect(ride.rd, n);
    // Each mirror shows a piece of the room: coloured haze that changes with the direction.
    float room = 0.5 + 0.5 * sin(r.x * 5.0 + r.y * 3.0 + wrapPhase(phase() * 0.3, TAU)) * sin(r.z * 4.0 - r.x * 2.0);
    vec3 colour = palette(room * 0.8 + r.y * 0.3 + wrapPhase(phase() * 0.03, 2.0)) * (0.08 + 0.4 * room * room) * (1.0 + 0.8 * audioSwell());
    float sharp = 30.0 + 120.0 * audioTreble();
    float glintGain = 1.2 + 2.0 * audioPulse();
    float patchGain = 0.15 + 0.3 * kick();
    float swingAngle = wrapPhase(phase() * 0.4 + beatClock() * 0.6, TAU);
    vec2 swing = vec2(cos(swingAngle), sin(swingAngle));
    vec2 round = vec2(1.0, 0.0);
    vec2 number = vec2(1.0, 0.0);
    for (int i = 0; i < 6; ++i) {
        vec2 turn = i % 2 == 0 ? swing : vec2(swing.x, -swing.y);
        vec3 spot = mirrorballTunnelSpot(round, turn, coasterTurn(turn, number));
        vec3 spotColour = palette(float(i) * 0.3 + 0.15);
        round = coasterTurn(round, MIRRORBALL_TUNNEL_SIXTH);
        number = coasterTurn(number, MIRRORBALL_TUNNEL_ONE);
        float glint = pow(max(dot(r, spot), 0.0), sharp);
        // Spots of light the ball throws on itself drift over the mirrors too, and flare on the
        // kick.
        float patch = max(dot(n, -spot), 0.0);
        patch *= patch;
        patch *= patch * patch;  // the 6th power
        colour += spotColour * (glint * glintGain + patch * patchGain);
    }
    // The mirrors: grout lines between them.
    float footprint = max(wrappedRate(uv.x / around) * around, fwidth(uv.y));
    float grout = smoothstep(0.42, 0.48 + footprint, max(abs(inCell.x), abs(inCell.y)));
    colour = mix(colour, vec3(0.01), grout * (1.0 - smoothstep(0.2, 0.6, footprint)));
    colour = mix(colour, paletteStop(0) * 0.1 + 0.05, smoothstep(0.3, 1.0, footprint) * 0.7);
    colour *= 0.6 + 0.6 * exp(-0.1 * t);
    return applyFog(colour, t, palette(wrapPhase(phase() * 0.05, 2.0) + 0.5) * 0.08);
}

float mirrorballTunnelDistance() { return surgingTravel(0.25); }

vec4 mirrorballTunnelFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), mirrorballTunnelDistance(), MIRRORBALL_TUNNEL_PERIOD);
    return finish(mirrorballTunnelWorld(ride), fragCoord);
}

vec4 mirrorballTunnelCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), mirrorballTunnelDistance(), MIRRORBALL_TUNNEL_PERIOD, 0.8, coasterOf(TRACK_BEAM, 0.15, 0.1, 0.21, 0.0));
    return finish(coasterTrack(ride, mirrorballTunnelWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Chroma Pipe (127) and Chroma Pipe Coaster (406)
//
// A smooth, glossy pipe painted with helical bands of colour like a barber's pole, its colours
// split into their primaries at the edges of each band like light through a lens. The spiral
// turns with the phase and winds tighter on the beat clock; the kick pulls the colours apart, the
// swell brightens the gloss that runs along the pipe. Size scales the width of the bands.

const float CHROMA_PIPE_PERIOD = 64.0;  // every pattern along the pipe repeats after this

float chromaPipeWall(vec3 q) { return 0.9 - length(q.xy); }

// The band pattern at angle a (0…1) and distance z: 0…1 across each band, and its index.
float chromaPipeBands(float a, float z, out float index) {
    float k = 1.0 / CHROMA_PIPE_PERIOD;
    float bands = max(floor(6.0 / sizeScale() + 0.5), 2.0);
    // Whole turns per period keep the spiral seamless where the distance wraps.
    float turns = 16.0 + 4.0 * floor(2.0 * sin(wrapPhase(beatClock() * 0.25, TAU)) + 2.0);
    float s = a * bands + z * k * turns * bands + wrapPhase(phase() * 0.4, bands);
    index = mod(floor(s), bands);
    return fract(s);
}

vec3 chromaPipeWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(chromaPipeWall, ride, 0.9, 0.0, 24, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float a = passageAngle(q.xy);
    // The primaries are shifted apart, more on the kick.
    float split = (0.006 + 0.03 * audioPulse()) * (1.0 + 0.05 * t);
    vec3 fill;
    float footprint = 8.0 * wrappedRate(a) + 0.01;
    for (int c = 0; c < 3; ++c) {
        float index;
        float f = chromaPipeBands(a + split * float(c - 1), q.z, index);
        // Soft-edged bands, each its own colour of the palette.
        float inside = smoothstep(0.0, 0.04 + footprint, f) * smoothstep(0.0, 0.04 + footprint, 0.92 - f);
        vec3 hue = palette(index * 0.37 + wrapPhase(phase() * 0.02, 2.0));
        fill[c] = (c == 0 ? hue.r : c == 1 ? hue.g : hue.b) * (0.25 + 0.75 * inside);
    }
    // Gloss: a strip light mirrored along the crown and a softer one along the floor.
    float angle = atan(q.y, q.x);
    float gloss = exp(-abs(angle - 0.5 * PI) * 10.0) + 0.4 * exp(-abs(angle + 0.5 * PI) * 6.0);
    // The kick also lights the paint and turns the strip lights to a colour of the palette.
    vec3 strip = mix(vec3(1.0), palette(0.7 + wrapPhase(phase() * 0.02, 2.0)), 0.7 * kick());
    vec3 colour = fill * (0.8 + 0.35 * kick()) + strip * gloss * (0.25 + 0.5 * audioSwell() + 0.6 * kick());
    colour *= 0.55 + 0.6 * exp(-0.1 * t);
    return applyFog(colour, t, palette(wrapPhase(phase() * 0.02, 2.0) + 1.0) * 0.1);
}

float chromaPipeDistance() { return surgingTravel(0.3); }

vec4 chromaPipeFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), chromaPipeDistance(), CHROMA_PIPE_PERIOD);
    return finish(chromaPipeWorld(ride), fragCoord);
}

vec4 chromaPipeCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), chromaPipeDistance(), CHROMA_PIPE_PERIOD, 0.72, coasterOf(TRACK_RAILS, 0.3, 0.08, 0.18, 0.0));
    return finish(coasterSwell(coasterTrack(ride, chromaPipeWorld(ride)), 0.55), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Rainbow Slide (129) and Rainbow Slide Coaster (407)
//
// Shooting down an open water slide: a glossy half-pipe striped lengthwise in rainbow bands,
// with a sheet of water racing down its bottom under an open summer sky. The slide swoops from
// side to side; the water streams faster with the beat clock and throws up spray on the kick,
// the swell brightens the sun on the water. Size scales the width of the stripes.

const float RAINBOW_SLIDE_PERIOD = 64.0;  // every pattern along the slide repeats after this

// The swoops of the slide: its centre line drifts across with the distance, by at most 0.35 per
// unit along it. The search for the slide's wall needs them at every step: their sines are the
// kit's cheap ones.
vec2 rainbowSlideSwoop(float z) {
    float k = 1.0 / RAINBOW_SLIDE_PERIOD;
    return vec2(0.55 * sineTurns(z * k * 3.0 + 0.6 / TAU) + 0.25 * sineTurns(z * k * 7.0),
                0.2 * sineTurns(z * k * 5.0 + 1.1 / TAU));
}

float rainbowSlideWall(vec3 q) { return 1.0 - length(q.xy - rainbowSlideSwoop(q.z)); }

vec3 rainbowSlideSky(vec3 rd) {
    vec3 sun = normalize(vec3(-0.4, 0.6, 0.7));
    float h = clamp(rd.y * 1.5 + 0.3, 0.0, 1.0);
    // A summer sky: bright, but coloured, so that it never reads as a white sheet.
    vec3 sky = mix(mix(paletteStop(0), vec3(1.0), 0.4) * 0.66, mix(paletteStop(4), paletteStop(0), 0.5) * 0.5, h);
    // Three octaves make the soft clouds; finer ones would not show through the smoothstep.
    vec2 c = rd.xz / max(rd.y + 0.3, 0.1) * 1.5 + vec2(wrapPhase(phase() * 0.02, 64.0), 0.0);
    float cloudNoise = 0.5 * noise2(c) + 0.25 * noise2(rot2(0.6) * c * 2.03 + 17.0) + 0.125 * noise2(c * 4.1 + vec2(-11.0, 29.0));
    float clouds = smoothstep(0.5, 0.8, cloudNoise + 0.03);
    sky = mix(sky, mix(vec3(0.92), paletteStop(4), 0.15), clouds * 0.55 * step(0.0, rd.y + 0.1));
    float disc = max(dot(rd, sun), 0.0);
    disc *= disc;
    disc *= disc;
    disc *= disc;
    disc *= disc;  // the sun's disc, as the 64th power: squarings cost less than pow
    return sky + vec3(1.0, 0.95, 0.8) * disc * disc * (0.8 + 0.6 * audioSwell());
}

vec3 rainbowSlideWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(rainbowSlideWall, ride, 0.3, 0.36, 32, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec2 xy = q.xy - rainbowSlideSwoop(q.z);
    // Above the rim the slide is open: the sky, which also hazes the far slide (found once: a
    // software rasteriser runs both sides of the branch below).
    vec3 sky = rainbowSlideSky(ride.rd);
    float rim = 0.15;
    if (xy.y > rim || !hit) {
        return sky;
    }
    float angle = atan(xy.y, xy.x);                // -π…0 along the bottom half
    float across = clamp(-angle / PI, 0.0, 1.0);   // 0 at the right rim, 1 at the left
    float stripes = max(floor(10.0 / sizeScale() + 0.5), 5.0);
    float band = floor(across * stripes);
    // Each stripe takes the next of the palette's five colours, pushed to full colour, so every
    // look gets a whole rainbow rather than two neighbouring tones; a thin seam parts the stripes
    // while they are wide enough on screen to show it.
    vec3 stripe = paletteStop(int(mod(band, 5.0)));
    float stripeGrey = dot(stripe, vec3(0.3, 0.55, 0.15));
    stripe = clamp(mix(vec3(stripeGrey), stripe, 1.7), 0.0, 1.0);
    stripe *= clamp(0.5 / max(stripeGrey, 0.05), 0.8, 1.8);
    float inBand = fract(across * stripes);
    float bandRate = max(fwidth(across * stripes), 1e-4);
    float seam = (1.0 - smoothstep(0.0, 0.08 + bandRate, min(inBand, 1.0 - inBand))) * (1.0 - smoothstep(0.1, 0.3, bandRate));
    // The channel is lit by the sun: its curve shades from the sunny side to the shaded one,
    // with a glossy highlight where it mirrors the sun.
    vec3 n = normalize(vec3(-xy, 0.0));
    vec3 sun = normalize(vec3(-0.4, 0.6, 0.7));
    float lit = 0.4 + 0.7 * max(dot(n, sun), 0.0);
    float gloss = max(dot(reflect(ride.rd, n), sun), 0.0);
    gloss *= gloss;
    gloss *= gloss;
    gloss *= gloss;
    gloss *= gloss;
    gloss *= gloss;  // the 32nd power: squarings cost less than pow
    vec3 colour = stripe * (1.0 - 0.45 * seam) * 0.62 * lit + vec3(1.0, 0.97, 0.9) * gloss * 0.35;
    // The rounded lip of the rim, white.
    colour = mix(colour, vec3(0.7), smoothstep(rim - 0.12, rim - 0.02, xy.y));
    // Water: a sheet in the bottom of the channel, streaming down with ripples and foam.
    float flow = wrapPhase(phase() * 2.5 + beatClock() * 2.0, 16.0);
    float depth = smoothstep(-0.72, -0.95, xy.y);
    float ripple = noise2Loop(vec2(xy.x * 6.0, q.z * 1.5 - flow * 1.5), vec2(1e4, 96.0));
    float foam = smoothstep(0.68, 0.85, ripple + 0.25 * audioPulse());
    vec3 glint = mix(paletteStop(0), vec3(1.0), 0.6);
    // The stripes show through the clear water, deepened by it, with glints on its ripples.
    vec3 water = colour * mix(vec3(1.0), mix(paletteStop(3), vec3(0.3, 0.7, 1.0), 0.5), 0.55) + glint * foam * 0.25;
    float ripple2 = ripple * ripple;
    water += glint * ripple2 * ripple2 * ripple2 * (0.3 + 0.5 * audioSwell());
    colour = mix(colour, water, depth);
    // Gloss of the plastic along the sides.
    colour += vec3(1.0) * 0.18 * exp(-abs(across - 0.25) * 14.0) * (1.0 - depth);
    // Spray on the kick: droplets over the water.
    vec2 dropGrid = vec2(xy.x * 40.0, q.z * 12.0 - flow * 12.0);
    vec2 inDrop = (fract(dropGrid) - 0.5) * vec2(1.0, 3.3);  // round on the slide, not in its grid
    float drops = step(0.96, hash12(floor(dropGrid))) * smoothstep(0.5, 0.3, length(inDrop)) * audioPulse() * depth;
    colour += glint * drops * 0.7;
    // The stripes flash brighter on the kick, and the water takes the next colour.
    colour *= 0.85 + 0.4 * kick();
    colour += paletteStop(int(mod(band + 1.0, 5.0))) * 0.15 * kick() * depth;
    // Under an open sky the air is clear: the haze only softens the far slide, so a foggy look
    // still shows the channel's stripes rather than a pale wash.
    return applyFog(colour, 0.35 * t, sky * 0.9);
}

float rainbowSlideDistance() { return surgingTravel(0.35); }

vec4 rainbowSlideFragment(vec2 fragCoord) {
    // The rider sits in the channel under the open sky: the look's roll only tilts the head, as
    // on a coaster, since a slide turned on its side shows a wash of water and sky where the
    // channel should run away down the picture.
    Ride ride = straightRide(gentleRoll(sceneCoord(fragCoord)), rainbowSlideDistance(), RAINBOW_SLIDE_PERIOD);
    // Ride low in the channel, following its swoops, and slither from side to side up its walls
    // as a rider does, glancing into each turn: the picture swings through a drop.
    float slither = wrapPhase(phase() * 0.12 + beatClock() * 0.12, TAU);
    float sway = sin(slither);
    ride.ro.xy = rainbowSlideSwoop(ride.along) + vec2(0.42 * sway, -0.5 + 0.22 * sway * sway);
    ride.rd = normalize(ride.rd + vec3(-0.3 * sway, 0.08 * cos(slither * 2.0), 0.0));
    return finish(rainbowSlideWorld(ride), fragCoord);
}

vec4 rainbowSlideCoasterFragment(vec2 fragCoord) {
    // The track follows the slide's swoops and swings up its sides, bobsleigh fashion, clear of
    // the water and low enough that the white lip of the rim stays beside the car.
    Ride ride;
    COASTER_RIDE(ride, sceneCoord(fragCoord), rainbowSlideDistance(), RAINBOW_SLIDE_PERIOD, vec2(0.0, -0.1), 0.6, rainbowSlideSwoop, coasterOf(TRACK_RAILS, 1.0, 0.08, 0.16, 0.15));
    vec3 world = rainbowSlideWorld(ride);
    // Banked over the channel the bright water and the sky can fill most of the picture: their
    // highlights roll off, so a light look stays coloured rather than white.
    float light = dot(world, vec3(0.3, 0.5, 0.2));
    world /= 1.0 + 0.9 * max(light - 0.45, 0.0);
    vec3 colour;
    COASTER_TRACK(ride, world, rainbowSlideSwoop, colour);
    return finish(coasterSwell(colour, 0.12), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Pulse Arteries (130) and Pulse Arteries Coaster (408)
//
// Travelling inside a blood vessel: a wet, glossy red wall laced with a raised net of finer
// vessels, lit by a lamp riding with the camera and glowing warm where the vessel runs on out of
// sight, blood cells tumbling past in the stream, and the whole vessel beating: it contracts on the
// kick like a heartbeat, and waves of contraction run along it with the beat clock. The swell
// quickens the stream. Size scales the width of the vessel.

const float PULSE_ARTERIES_PERIOD = 64.0;  // every pattern along the vessel repeats after this
const float PULSE_ARTERIES_SLICE = 1.0;    // one layer of blood cells every this many units

float pulseArteriesRadius(float z) {
    float k = TAU / PULSE_ARTERIES_PERIOD;
    float wave = 0.5 + 0.5 * sin(z * k * 6.0 - wrapPhase(phase() * 1.2 + beatClock() * 2.5, TAU));
    float beat = 1.0 - 0.14 * audioPulse() - 0.08 * wave * wave;
    return 1.0 * sizeScale() * beat * (1.0 + 0.05 * sin(z * k * 13.0));
}

float pulseArteriesWall(vec3 q) { return pulseArteriesRadius(q.z) - length(q.xy); }

vec3 pulseArteriesWorld(Ride ride, vec2 fragCoord) {
    float tWall;
    bool hit;
    RIDE_TRACE(pulseArteriesWall, ride, 0.7 * sizeScale(), 0.35, 32, 30.0, tWall, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * tWall);
    float angle = passageAngle(q.xy);
    // The net of finer vessels: ridges of noise wrapped round the wall.
    vec2 uv = vec2(angle * 24.0, q.z * 1.5);
    float n = fbm2Loop(uv, vec2(24.0, PULSE_ARTERIES_PERIOD * 1.5));
    float fine = noise2Loop(uv * 3.0, vec2(72.0, PULSE_ARTERIES_PERIOD * 4.5));
    float ridge = 1.0 - abs(2.0 * n - 1.0 + 0.15 * (fine - 0.5));
    float footprint = wrappedRate(angle) * 24.0 + 0.02;
    float vessels = smoothstep(0.962 - footprint, 0.99, ridge) * (1.0 - smoothstep(0.3, 0.8, footprint));
    float folds = 0.75 + 0.25 * sin(angle * TAU * 5.0 + n * 6.0);
    // The wall's relief: the flesh swells and folds; the slope of that relief across the wall
    // tilts its normal, so the wet wall catches the light.
    float relief = n * 0.6 + folds * 0.3;
    vec2 slope = slopeOf(relief, vec2(angle * TAU * pulseArteriesRadius(q.z), q.z));
    float fade = 1.0 - smoothstep(0.2, 0.6, footprint);
    vec2 radial = q.xy / max(length(q.xy), 1e-4);
    vec3 inward = vec3(-radial, 0.0);
    vec3 tangent = vec3(-radial.y, radial.x, 0.0);
    vec3 normal = normalize(inward - 0.4 * fade * (slope.x * tangent + slope.y * vec3(0.0, 0.0, 1.0)));
    // Lit by a lamp riding with the camera and by the glow of the vessel ahead.
    vec3 toCamera = -ride.rd;
    float diffuse = max(dot(normal, toCamera), 0.0);
    float shine = pow(max(dot(reflect(ride.rd, normal), toCamera), 0.0), 28.0);
    vec3 flesh = mix(paletteStop(0) * 0.7, paletteStop(1) * 0.9, 0.3 + 0.5 * n) * (0.8 + 0.2 * folds);
    vec3 vessel = mix(paletteStop(0), paletteStop(4), 0.3) * 0.55;
    // The folds sink into shade and the swellings stand out, so the wall reads as flesh in relief.
    float hollow = 0.45 + 0.75 * smoothstep(0.25, 0.75, relief);
    vec3 colour = mix(flesh, vessel, vessels * 0.7) * (0.2 + 0.95 * diffuse) * hollow;
    // Wet gloss, and a warm glow through the thin wall: the blood behind it lights on the beat.
    colour += mix(paletteStop(2), vec3(1.0), 0.6) * shine * (0.35 + 0.25 * fade);
    // The finer vessels are glossy too: a thread of light along each.
    colour += mix(paletteStop(4), vec3(1.0), 0.4) * vessels * diffuse * diffuse * 0.12;
    float throb = audioPulse();
    colour += mix(paletteStop(1), paletteStop(2), 0.3) * (0.06 + 0.4 * throb) * (1.0 - 0.6 * vessels) * square(0.3 + 0.7 * n);
    colour *= 0.6 + 0.7 * exp(-0.12 * tWall);
    vec3 depthGlow = mix(paletteStop(0), paletteStop(2), 0.35) * (0.28 + 0.25 * throb);
    colour = applyFog(colour, tWall, depthGlow);
    // Blood cells: one layer every slice, each cell a round, dimpled disc facing the stream.
    float flow = wrapPhase(phase() * 0.8 + beatClock() * 0.4, PULSE_ARTERIES_PERIOD);
    float rz = max(ride.rd.z, 1e-3);
    float offset = ride.along + flow;
    float first = floor(offset / PULSE_ARTERIES_SLICE) + 1.0;
    for (int i = 0; i < 12; ++i) {
        float slice = first + float(i);
        float t = (slice * PULSE_ARTERIES_SLICE - offset) / rz;
        if (t > tWall) {
            break;
        }
        vec3 at = rideLocal(ride, ride.ro + ride.rd * t);
        float id = mod(slice, PULSE_ARTERIES_PERIOD / PULSE_ARTERIES_SLICE);
        vec2 h = hash22(vec2(id, 7.0));
        float ring = 0.35 + 0.45 * h.x;
        float around = h.y * TAU + wrapPhase(phase() * 0.2 * (h.x - 0.5), TAU);
        vec2 centre = ring * sizeScale() * vec2(cos(around), sin(around));
        float size = 0.13 * sizeScale();
        float r = length(at.xy - centre) / size;
        if (r < 1.0) {
            // A biconcave disc: a bright rim and a darker dimple.
            float disc = smoothstep(1.0, 0.85, r);
            float dimple = 1.0 - 0.55 * exp(-r * r * 6.0);
            vec3 cell = mix(paletteStop(0), paletteStop(1), 0.5 + 0.5 * r) * dimple * (0.8 + 0.5 * audioPulse());
            cell += vec3(1.0) * 0.25 * smoothstep(0.6, 0.8, r) * smoothstep(1.0, 0.85, r);
            cell = applyFog(cell, t, mix(paletteStop(0), paletteStop(2), 0.35) * (0.28 + 0.25 * audioPulse()));
            colour = mix(colour, cell, disc);
            break;
        }
    }
    return colour;
}

float pulseArteriesDistance() { return surgingTravel(0.3); }

vec4 pulseArteriesFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, pulseArteriesDistance(), PULSE_ARTERIES_PERIOD);
    // Carried by the stream, the camera drifts from one side of the vessel to the other and its
    // gaze swings between the wall close by and the way ahead, so the vessel's far end wanders
    // about the picture; the beat clock hurries the drift.
    float drift = wrapPhase(phase() * 0.13 + beatClock() * 0.06, TAU);
    ride.ro.xy = sizeScale() * vec2(0.3 * sin(drift), 0.2 * sin(2.0 * drift + 1.0));
    vec2 gaze = vec2(-0.35 * sin(drift + 0.8), -0.2 * sin(2.0 * drift + 2.2));
    ride.rd = normalize(vec3(rot2(0.25 * sin(drift + 2.0)) * p + gaze, 0.95));
    return finish(pulseArteriesWorld(ride, fragCoord), fragCoord);
}

vec4 pulseArteriesCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), pulseArteriesDistance(), PULSE_ARTERIES_PERIOD, 0.55 * sizeScale(), coasterOf(TRACK_RAILS, 0.85, 0.075, 0.22, 0.08));
    return finish(coasterTrack(ride, pulseArteriesWorld(ride, fragCoord)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Zebra Warp (131)
//
// An op-art wormhole: hard black-and-light zebra stripes wrapped round a throat that warps and
// breathes, the stripes forking and bending like a zebra's hide. The warp swirls with the phase
// and the beat clock, the kick fattens the dark stripes and floods them with colour, the treble
// splits them into finer ones.
// Size scales the width of the stripes.

const float ZEBRA_WARP_PERIOD = 32.0;  // the hide repeats after this much depth

vec4 zebraWarpFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float swirl = wrapPhase(phase() * 0.35 + beatClock() * 0.3, TAU);
    // The throat breathes and bulges: the radius is bent by the angle and the phase.
    float a = atan(p.y, p.x);
    float r = length(p) * (1.0 + 0.18 * sin(3.0 * a + swirl) + 0.08 * sin(5.0 * a - 1.3 * swirl));
    float depth = 0.35 / max(r, 1e-3);
    float along = mod(surgingTravel(0.35), ZEBRA_WARP_PERIOD);
    vec2 uv = vec2(a / TAU + 0.5 + 0.1 * sin(depth * 0.5 + swirl), depth + along);
    // The hide: stripes across the throat, bent by warped noise (repeating round and along).
    const vec2 cells = vec2(8.0, ZEBRA_WARP_PERIOD);
    float warp = fbm2Loop(vec2(uv.x * cells.x, uv.y), cells) * 2.0 +
                 0.5 * noise2Loop(vec2(uv.x * cells.x * 2.0 + 3.0, uv.y * 2.0), cells * 2.0);
    float stripes = max(floor(8.0 / sizeScale() + 0.5), 2.0);
    float cycles = uv.y * stripes + warp * 2.2;
    float wave = sin(cycles * TAU);
    wave += 0.35 * audioTreble() * sin((uv.y * stripes * 3.0 + warp * 5.0) * TAU);
    float threshold = -0.05 + 0.45 * audioPulse();
    // Stripes per pixel. The warp's noise makes the measured rate jumpy where the stripes crowd,
    // so it is bounded from below by the rate the throat's depth alone gives, with room for the
    // warp's slopes and the treble's finer stripes.
    float pixelSize = 1.0 / (uResolution.y * zoomLevel());
    float depthRate = 0.35 / max(r * r, 1e-6) * 1.3 * pixelSize;
    float angleRate = pixelSize / max(length(p), 1e-4);
    float rate = max(fwidth(cycles), (depthRate * (stripes + 2.0) + angleRate * 2.0) * (1.0 + audioTreble()));
    float edge = rate * 6.0 + 1e-3;
    float dark = smoothstep(threshold - edge, threshold + edge, wave);
    // Where stripes crowd towards a pixel, show their average instead of shimmer.
    dark = mix(dark, 0.5 + 0.3 * threshold, smoothstep(0.3, 0.5, rate));
    // The kick floods the dark stripes with colour and lights the throat's core.
    vec3 light = mix(paletteStop(2), vec3(1.0), 0.3);
    vec3 ink = mix(paletteStop(0) * 0.06, palette(depth * 0.05 + wrapPhase(phase() * 0.04, 2.0)) * 0.45, 0.85 * kick());
    // Each light stripe is a rounded band of hide: full in its middle, rolling into shadow at
    // its edges where it dips under the dark stripes (faded where the stripes crowd).
    float roll = mix(smoothstep(threshold, threshold - 1.0, wave), 0.6, smoothstep(0.1, 0.4, rate));
    light *= 0.55 + 0.55 * roll;
    // The throat's folds: each bulge of its radius is lit on the side that faces the light and
    // falls into shade on the other, so the hide has relief, with a sheen along the crests.
    float fold = 0.54 * cos(3.0 * a + swirl) + 0.4 * cos(5.0 * a - 1.3 * swirl);
    float shade = mix(1.0, clamp(0.75 + 0.5 * fold, 0.3, 1.2), smoothstep(0.05, 0.35, length(p)));
    // A lamp far down the throat: the walls nearest the camera, at the picture's edges, fall
    // off into shadow, so the throat reads as a deep tube rather than a flat print.
    shade *= 0.45 + 0.65 * smoothstep(1.1, 0.25, length(p));
    vec3 colour = mix(light, ink, dark) * shade;
    colour += light * 0.3 * (1.0 - dark) * smoothstep(0.35, 0.9, fold);
    // Depth: the throat darkens into a tinted core.
    float fade = exp(-depth * (0.08 + 0.35 * fogAmount()));
    colour = mix(palette(wrapPhase(phase() * 0.04, 2.0) + 0.5) * (0.25 + 0.45 * kick()), colour, fade);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Pixel Tunnel (132) and Pixel Tunnel Coaster (409)
//
// A tunnel out of an old home computer: the picture is drawn in big square pixels with a few
// shades of each colour and ordered dithering between them, on a screen with faint gaps between
// the pixels. The tunnel is built of bevelled bricks, each lit along its upper edge and shaded
// along its lower one, under rings of lamps that pool light on the walls and fall away into the
// dark towards a bright exit; the tunnel snakes, so its far end wanders about the screen. The
// bricks' colours cycle ring by ring through the palette with the beat clock as on old hardware;
// the kick flares the lamps in the palette's accent and the treble tears rows of pixels
// sideways. Size scales the pixels; the bricks grow with them, so the picture stays readable.

const float PIXEL_TUNNEL_PERIOD = 32.0;  // the texture repeats after this distance
const float PIXEL_TUNNEL_LAMPS = 4.0;    // distance between the rings of lamps

float pixelTunnelWall(vec3 q) { return 1.0 - polygonRadius(q.xy, 12.0); }

// The size of one big pixel on screen, in screen pixels.
float pixelTunnelPixel() { return max(floor(uResolution.y / 64.0 * sizeScale() + 0.5), 2.0); }

// Bricks around the tunnel: fewer when the pixels are big, so a brick always spans a few of them.
float pixelTunnelAround() { return clamp(floor(uResolution.y / pixelTunnelPixel() * 0.3 + 0.5), 8.0, 24.0); }

vec3 pixelTunnelWorld(Ride ride, vec2 block) {
    float t;
    bool hit;
    RIDE_TRACE(pixelTunnelWall, ride, 0.95, 0.0, 24, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float ahead = t * abs(ride.rd.z);
    float around = pixelTunnelAround();
    float a = passageAngle(q.xy);
    // Bricks about twice as long as they are wide; a whole number of them per texture period,
    // and of the colour rings (eight rows each), in fives, so the colours too run on seamlessly.
    float rows = max(floor(PIXEL_TUNNEL_PERIOD * around / (TAU * 2.0 * 40.0) + 0.5), 1.0) * 40.0 / PIXEL_TUNNEL_PERIOD;
    vec2 uv = vec2(a * around, q.z * rows);
    float row = floor(uv.y);
    float stagger = 0.5 * mod(row, 2.0);
    vec2 brick = vec2(floor(uv.x + stagger), row);
    vec2 inBrick = fract(vec2(uv.x + stagger, uv.y));
    // How much of the wall one big pixel covers, in bricks: where bricks shrink below a couple
    // of pixels their bevels and mortar blend into one even shade instead of noise.
    float pixelAngle = pixelTunnelPixel() / (uResolution.y * zoomLevel());
    float footprint = t * t * pixelAngle * rows + t * pixelAngle * around / TAU;
    float crowd = smoothstep(0.25, 0.6, footprint);
    // Bevels: each brick's face rises from its mortar; the edge nearer the camera's light is
    // lit, the far one shaded. A bevel is at least one big pixel wide.
    float bevel = clamp(0.22 + footprint * 0.5, 0.22, 0.45);
    float lift = smoothstep(0.0, bevel, inBrick.y) - smoothstep(1.0 - bevel, 1.0, inBrick.y);
    float side = smoothstep(0.0, bevel * 0.6, inBrick.x) * smoothstep(1.0, 1.0 - bevel * 0.6, inBrick.x);
    float edgeLight = (inBrick.y < 0.5 ? 0.45 : -0.45) * (1.0 - lift) + (inBrick.x < 0.5 ? 0.2 : -0.2) * (1.0 - side);
    float mortar = (1.0 - step(0.1, inBrick.y) * step(0.06, inBrick.x));
    float brickShade = 0.8 + 0.2 * hash12(mod(brick, vec2(around, PIXEL_TUNNEL_PERIOD * rows)));
    float face = mix(brickShade + edgeLight, 0.25, mortar);
    face = mix(face, 0.75, crowd);
    // Light: pools under rings of lamps passing by, the camera's own lamp, falling off into the
    // dark deep in the tunnel; the top of the tube catches more than the floor.
    float lampZ = q.z / PIXEL_TUNNEL_LAMPS;
    float pool = exp(-square((fract(lampZ) - 0.5) * 4.2));
    float lamp = 0.35 + 1.0 * pool * (1.0 - 0.5 * crowd);
    float falloff = exp(-ahead * (0.07 + 0.1 * fogAmount()));
    float overhead = 0.85 + 0.25 * (q.y / max(length(q.xy), 1e-3));
    float light = face * lamp * falloff * overhead * (1.0 + 0.55 * kick());
    // Colour cycling: rings of bricks each take a colour of the palette, and the colours walk
    // along the rings with the beat clock and slowly by themselves.
    float cycle = floor(wrapPhase(beatClock() * 2.0 + phase() * 0.25, 5.0));
    float ring = floor(q.z * rows / 8.0);
    vec3 hue = paletteStop(int(mod(ring + cycle, 5.0)));
    // A dark palette colour is lifted to a readable shade, as old hardware had no dim inks, and
    // a pale one is taken down a little, so a lit brick never washes out to a blank.
    float ink = dot(hue, vec3(0.3, 0.55, 0.15));
    hue *= clamp(0.45 / max(ink, 0.05), 0.55, 2.5);
    // Ordered dithering (4 × 4 Bayer) between six shades, per big pixel; the darkest is a deep
    // ink of the colour, never black, so no single black pixels speckle the wall.
    vec2 fine = mod(block, 2.0);
    vec2 coarse = mod(floor(block / 2.0), 2.0);
    float bayer = (mod(fine.x * 2.0 + fine.y * 3.0, 4.0) * 4.0 + mod(coarse.x * 2.0 + coarse.y * 3.0, 4.0) + 0.5) / 16.0;
    float level = min(floor(clamp(light, 0.0, 1.2) / 1.2 * 5.0 + bayer), 5.0) / 5.0;
    vec3 colour = hue * (0.16 + 1.0 * level);
    // The lamps flare in the palette's accent on the kick, on the bricks they light.
    vec3 accent = mix(paletteStop(4), paletteStop(1), 0.4);
    colour += accent * kick() * pool * falloff * 0.45 * (0.5 + 0.5 * level);
    // The exit far ahead glows, drawn in the same steps of shade.
    float exitGlow = smoothstep(14.0, 40.0, ahead);
    float exitLevel = floor(exitGlow * 4.0 + bayer) / 4.0;
    return mix(colour, mix(paletteStop(2), vec3(1.0), 0.35) * (0.8 + 0.2 * kick()), exitLevel);
}

vec4 pixelTunnelShow(vec2 fragCoord, bool coaster) {
    float pixel = pixelTunnelPixel();
    vec2 block = floor(fragCoord / pixel);
    // Tearing: on the treble some rows slip sideways.
    float tear = step(0.9, hash12(vec2(block.y, floor(wrapPhase(phase() * 10.0, 4096.0))))) * audioTreble();
    block.x += floor(tear * 6.0);
    vec2 centre = (block + 0.5) * pixel;
    vec2 p = sceneCoord(centre);
    float distance = surgingTravel(0.35);
    // The rider keeps the tunnel's far end in view: this narrow tube's wall stands close to the
    // track, and looking into a swing it would otherwise fill the picture with one flat wall.
    Coaster rails = coasterWatching(coasterOf(TRACK_RAILS, 0.1, 0.09, 0.2, 0.1), vec3(0.0, 0.0, 8.0), 0.6);
    Ride ride = coaster ? coasterRide(p, distance, PIXEL_TUNNEL_PERIOD, 0.6, rails) : straightRide(p, distance, PIXEL_TUNNEL_PERIOD);
    if (!coaster) {
        // The tunnel snakes: the flyer drifts across it and looks into its bends, so the far
        // end wanders about the screen.
        float swing = wrapPhase(phase() * 0.08 + beatClock() * 0.1, TAU);
        ride.ro.xy = 0.35 * vec2(sin(swing * 1.3 + 0.5), cos(swing));
        ride.rd = normalize(ride.rd + vec3(vec2(sin(swing), sin(swing * 2.0 + 0.7)) * vec2(0.32, 0.2), 0.0));
    }
    vec3 colour = coaster ? coasterTrack(ride, pixelTunnelWorld(ride, block)) : pixelTunnelWorld(ride, block);
    // The screen: a faint gap between the big pixels, only where they are large enough for the
    // gap to read as a grid rather than as hatching.
    vec2 inPixel = fract(fragCoord / pixel);
    float gap = step(inPixel.x, 1.0 / pixel) + step(inPixel.y, 1.0 / pixel);
    colour *= 1.0 - 0.3 * min(gap, 1.0) * smoothstep(3.0, 8.0, pixel);
    return finish(colour + 0.01, fragCoord);
}

vec4 pixelTunnelFragment(vec2 fragCoord) { return pixelTunnelShow(fragCoord, false); }

vec4 pixelTunnelCoasterFragment(vec2 fragCoord) { return pixelTunnelShow(fragCoord, true); }

// ---------------------------------------------------------------------------------------------
// Geode Passage (133) and Geode Passage Coaster (410)
//
// A passage through the inside of a geode: its wall is crowded with crystal points, each cut into
// six facets that catch the light, deep-coloured at their roots and clear at their tips, set in
// banded agate. A light travels with the camera and a second one circles the passage; crystals
// sparkle with the treble, glow from within on the kick as the camera's light swells, and the
// circling light follows the beat clock. Size scales the crystals.

const float GEODE_PASSAGE_PERIOD = 64.0;  // every pattern along the passage repeats after this

float geodePassageAround() { return max(floor(20.0 / sizeScale() + 0.5), 5.0); }
float geodePassageRows() { return floor(geodePassageAround() / TAU * GEODE_PASSAGE_PERIOD + 0.5) / GEODE_PASSAGE_PERIOD; }

float geodePassageWall(vec3 q) {
    float k = TAU / GEODE_PASSAGE_PERIOD;
    float lumps = 0.08 * sin(q.z * k * 7.0 + 2.0 * q.x) * sin(q.z * k * 5.0 - 1.5 * q.y);
    return 1.0 + lumps - length(q.xy);
}

// The crystal nearest to p (unit cells repeating after `period`): offset from its point, how
// near the cell's border is (0 there), and its id.
vec4 geodePassageCrystal(vec2 p, vec2 period) {
    vec2 base = floor(p);
    vec2 f = fract(p);
    float d1 = 8.0;
    float d2 = 8.0;
    vec2 offset = vec2(0.0);
    vec2 nearest = base;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            vec2 g = vec2(float(i), float(j));
            vec2 r = g + 0.15 + 0.7 * hash22(mod(base + g, period)) - f;
            float d = dot(r, r);
            if (d < d1) {
                d2 = d1;
                d1 = d;
                offset = -r;
                nearest = base + g;
            } else if (d < d2) {
                d2 = d;
            }
        }
    }
    return vec4(offset, sqrt(d2) - sqrt(d1), hash12(mod(nearest, period) + 0.61));
}

vec3 geodePassageWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(geodePassageWall, ride, 0.85, 0.3, 32, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float around = geodePassageAround();
    float a = passageAngle(q.xy);
    vec2 uv = vec2(a * around, q.z * geodePassageRows());
    vec4 crystal = geodePassageCrystal(uv, vec2(around, GEODE_PASSAGE_PERIOD * geodePassageRows()));
    vec2 offset = crystal.xy;
    float reach = clamp(crystal.z * 1.8, 0.0, 1.0);  // 0 at the border, towards 1 at the tip
    // The crystal's six facets: each leans away from the tip its own way.
    float facet = floor((atan(offset.y, offset.x) + PI) / (TAU / 6.0));
    float facetAngle = (facet + 0.5) * TAU / 6.0 - PI;
    float angle = (a - 0.5) * TAU;
    vec3 inward = -vec3(cos(angle), sin(angle), 0.0);
    vec3 tangent = vec3(-sin(angle), cos(angle), 0.0);
    vec3 n = normalize(inward * 0.6 + (tangent * cos(facetAngle) + vec3(0.0, 0.0, sin(facetAngle))) * (0.8 - 0.5 * reach));
    vec3 toCamera = -ride.rd;
    float orbit = wrapPhase(phase() * 0.5 + beatClock() * 0.8, TAU);
    vec3 lamp = normalize(vec3(cos(orbit), sin(orbit), 0.6));
    // The light on the camera swells on the kick.
    float lit = 0.25 + 0.6 * (1.0 + kick()) * max(dot(n, toCamera), 0.0) + 0.5 * max(dot(n, lamp), 0.0);
    float highlight = pow(max(dot(reflect(ride.rd, n), lamp), 0.0), 40.0) + pow(max(dot(reflect(ride.rd, n), toCamera), 0.0), 60.0);
    vec3 root = palette(crystal.w * 0.3 + 0.05) * 0.18;
    // On the kick the tips deepen into their own colour as they brighten, so a loud hit glows
    // in colour instead of burning white.
    vec3 hue = palette(crystal.w * 0.3 + 0.5);
    vec3 tip = mix(hue, vec3(1.0), 0.4 * (1.0 - 0.6 * kick()));
    vec3 colour = mix(root, tip, reach * reach) * lit;
    // The ridges between facets run from the tip down to the roots.
    float within = fract((atan(offset.y, offset.x) + PI) / (TAU / 6.0));
    float ridge = exp(-min(within, 1.0 - within) * 30.0) * reach;
    colour += tip * ridge * 0.5;
    colour += vec3(1.0) * highlight * (0.6 + 1.6 * audioTreble());
    colour += hue * reach * reach * audioPulse() * 0.8;
    // Banded agate between the crystals.
    float bands = 0.5 + 0.5 * sin(length(q.xy) * 60.0 + crystal.w * 10.0);
    vec3 agate = mix(paletteStop(0) * 0.15, paletteStop(3) * 0.35, bands);
    colour = mix(agate, colour, smoothstep(0.02, 0.12, crystal.z));
    colour *= 0.55 + 0.7 * exp(-0.12 * t);
    return applyFog(colour, t, palette(wrapPhase(phase() * 0.03, 2.0) + 0.7) * 0.1);
}

float geodePassageDistance() { return surgingTravel(0.3); }

vec4 geodePassageFragment(vec2 fragCoord) {
    Ride ride = straightRide(sceneCoord(fragCoord), geodePassageDistance(), GEODE_PASSAGE_PERIOD);
    return finish(geodePassageWorld(ride), fragCoord);
}

vec4 geodePassageCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), geodePassageDistance(), GEODE_PASSAGE_PERIOD, 0.7, coasterOf(TRACK_LATTICE, 0.45, 0.06, 0.2, 0.0));
    // Seen from the track the kick's tempering holds the glowing crystals down; the swell lifts
    // the whole ride on the kick, as the passage itself pulses.
    return finish(coasterSwell(coasterTrack(ride, geodePassageWorld(ride)), 0.6), fragCoord);
}
