// NativeExpansionPortal: passages lined with woven, knitted, sewn and built patterns. Each scene
// is a function `vec4 <stem>Fragment(vec2 fragCoord)` built on the helper kit of the prelude; a
// scene and its coaster variant share one world function taking a Ride.

// ---- shared by the passages of this file ----
// The normal of a surface given by `map` (a distance, positive in the free space) at q.
#define PORTAL_NORMAL(map, q, n)                                                            \
    {                                                                                       \
        const vec2 e_ = vec2(0.004, -0.004);                                                \
        n = normalize(e_.xyy * map((q) + e_.xyy) + e_.yyx * map((q) + e_.yyx) +             \
                      e_.yxy * map((q) + e_.yxy) + e_.xxx * map((q) + e_.xxx));             \
    }

// A wall normal tilted by the slope of a relief pattern: slope.x round the passage, slope.y
// along it, both in relief height per pattern unit, `depth` how deep the relief reads.
vec3 portalBump(vec3 n, vec2 slope, float depth) {
    vec3 around = normalize(vec3(-n.y, n.x, 0.0) + vec3(1e-5, 0.0, 0.0));
    return normalize(n - depth * (around * slope.x + vec3(0.0, 0.0, 1.0) * slope.y));
}

// Light of a lamp at the camera and a fill from ahead: diffuse, a specular of `shine` and
// strength `specular`, falling off with distance t.
vec3 portalLit(vec3 albedo, vec3 n, Ride ride, float t, float shine, float specular, float lamp) {
    vec3 toCamera = -ride.rd;
    float diffuse = max(dot(n, toCamera), 0.0);
    float highlight = pow(diffuse, shine) * specular;
    float fall = lamp / (1.0 + 0.06 * t * t);
    float fill = 0.25 + 0.25 * max(n.y, 0.0);
    return (albedo * (diffuse * fall + 0.12 * fill) + vec3(highlight * fall));
}

// A camera ray whose forward direction is `forward`, up kept near +y.
vec3 portalAim(vec2 p, vec3 forward, float focal) {
    vec3 f = normalize(forward);
    vec3 r = normalize(cross(vec3(0.0, 1.0, 0.0), f));
    vec3 u = cross(f, r);
    return normalize(f * focal + r * p.x + u * p.y);
}

// ---------------------------------------------------------------------------------------------
// Chainmail Bore (310) and Chainmail Bore Coaster (443)
//
// A round bore lined with chainmail: rings of polished steel, each linked through its four
// neighbours, hang over a red-hot lining that glows through the gaps. Waves run through the mail
// as if it were shaken. The kick makes the glow behind the rings flare, a shimmer runs along the
// mail with the beat clock, the treble sharpens the glints on the steel. Size scales the rings.

const float CHAINMAIL_PERIOD = 16.0 * PI;
const float CHAINMAIL_AROUND = 28.0;   // rings round the bore
const float CHAINMAIL_ALONG = 160.0;   // rings along one period

float chainmailRadius() { return 0.95; }
float chainmailRings() { return floor(CHAINMAIL_AROUND / sizeScale() + 0.5); }

// The bend of the bore ahead of the camera: its axis at distance s ahead turns off across the
// passage by chainmailBend · s², from the camera's place chainmailBendFrom. The scene sets them;
// its coaster rides a straight bore (a zero bend).
vec2 chainmailBend = vec2(0.0);
float chainmailBendFrom = 0.0;

// A point of the bent bore taken back to the straight one, where the mail is laid out. Past
// four units ahead the bore runs on straight in the direction it has turned to, so that its
// walls never lean so far that a march would step through them.
vec3 chainmailStraight(vec3 q) {
    float s = abs(q.z - chainmailBendFrom);
    q.xy -= chainmailBend * (s < 4.0 ? s * s : 4.0 * (2.0 * s - 4.0));
    return q;
}

float chainmailWall(vec3 q) {
    q = chainmailStraight(q);
    float wave = 0.035 * sin(q.z * 1.5 - wrapPhase(phase() * 1.5, TAU));
    // A bent wall leans across the rays: its distance is taken a little short.
    return (chainmailRadius() * (1.0 + wave) - length(q.xy)) * (dot(chainmailBend, chainmailBend) > 0.0 ? 0.7 : 1.0);
}

// The mail at g (ring cells): the height of the steel (0 in a gap) and the ring's highlight side.
vec2 chainmailMail(vec2 g) {
    float best = 0.0;
    float side = 0.0;
    // Two lattices of rings, the second offset half a cell: each ring passes over one neighbour
    // and under the next, so the higher lattice alternates.
    for (int k = 0; k < 2; ++k) {
        vec2 offset = vec2(0.5 * float(k), 0.5 * float(k));
        vec2 cell = floor(g + offset);
        vec2 d = g + offset - cell - 0.5;
        float ring = abs(length(d * vec2(1.0, 1.15)) - 0.44);
        float h = sqrt(max(1.0 - ring * ring / (0.11 * 0.11), 0.0));
        float over = 0.8 + 0.2 * step(0.5, fract((cell.x + cell.y) * 0.5 + 0.25 * float(k)));
        if (h * over > best) {
            best = h * over;
            side = d.x + d.y;
        }
    }
    return vec2(best, side);
}

vec3 chainmailWorld(Ride ride) {
    float t;
    bool hit;
    // A bent bore is not clear far round the camera, and its walls lean across the way ahead:
    // the trace starts nearer and steps as over walls that slope.
    bool bent = dot(chainmailBend, chainmailBend) > 0.0;
    RIDE_TRACE(chainmailWall, ride, (bent ? 0.3 : 0.8) * chainmailRadius(), bent ? 0.6 : 0.1, 32, 40.0, t, hit);
    RIDE_SETTLE(chainmailWall, ride, t);
    vec3 q = chainmailStraight(rideLocal(ride, ride.ro + ride.rd * t));
    // The mail's waves are shallow: the wall faces the axis.
    vec3 n = vec3(-normalize(q.xy), 0.0);
    float a = passageAngle(q.xy);
    float rings = chainmailRings();
    vec2 g = vec2(a * rings, q.z * (floor(CHAINMAIL_ALONG / sizeScale() + 0.5) / CHAINMAIL_PERIOD));
    vec2 mail = chainmailMail(g);
    float rate = max(wrappedRate(a) * rings, fwidth(g.y));
    float crowd = smoothstep(0.15, 0.5, rate);
    float steel = mix(step(0.05, mail.x), 0.7, crowd);
    vec2 slope = slopeOf(mail.x, g) * (1.0 - crowd);
    vec3 bumped = portalBump(n, slope, 0.06);
    // Steel: a cool tint of the palette, bright speculars; the lining behind glows hot.
    vec3 steelColour = mix(vec3(0.75), paletteStop(3), 0.3);
    float shimmer = exp(-abs(fract(q.z * (2.0 / CHAINMAIL_PERIOD) * 4.0 - beatClock() * 0.5) - 0.5) * 12.0) * min(beatClock(), 1.0);
    vec3 lit = portalLit(steelColour * (0.4 + 0.6 * mail.x), bumped, ride, t, 24.0 + 60.0 * audioTreble(), 0.9, 1.5 + 0.6 * kick());
    lit += paletteStop(4) * shimmer * 0.4 * mail.x;
    // The lining flares on the kick only up to a bright colour, so a pale palette's lining
    // glows through the gaps on a loud kick without burning white.
    vec3 liningColour = mix(paletteStop(1), paletteStop(2), 0.5 + 0.5 * sin(q.z * 0.5 + a * TAU * 2.0));
    vec3 lining = liningColour * (0.35 + 0.2 * audioSwell());
    const vec3 luma = vec3(0.2126, 0.7152, 0.0722);
    float headroom = max(0.55 - dot(lining, luma), 0.0) / max(dot(liningColour, luma), 1e-3);
    lining += liningColour * min(1.4 * kick(), headroom);
    vec3 colour = mix(lining, lit, steel);
    vec3 haze = mix(paletteStop(1), paletteStop(0), 0.5) * (0.25 + 0.2 * kick());
    // A ray that has not reached the wall by the trace's last step is looking round the turn:
    // the wall it was closing on, deeper in the haze.
    return applyFog(colour, hit ? t : t + 4.0, haze);
}

float chainmailDistance() { return surgingTravel(0.35); }

vec4 chainmailBoreFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, chainmailDistance(), CHAINMAIL_PERIOD);
    // The bore bends away ahead, the bend slowly swinging round, so its far end hides round the
    // turn off to one side of the picture; the camera keeps to the outside of the turn and looks
    // straight on, into the mail of the turn's far wall.
    float swing = wrapPhase(phase() * 0.05, TAU);
    vec2 turn = vec2(cos(swing), 0.55 * sin(swing) - 0.45);
    chainmailBend = 0.08 * normalize(turn);
    chainmailBendFrom = ride.along;
    ride.ro.xy = -normalize(turn) * 0.4;
    ride.rd = portalAim(p, vec3(-normalize(turn) * 0.05, 1.0), 0.95);
    return finish(chainmailWorld(ride), fragCoord);
}

vec4 chainmailBoreCoasterFragment(vec2 fragCoord) {
    // A track swung far round the bore climbs its wall ahead of the car and reads as a hook: the
    // ride swings less far, and still banks well past 30°.
    Ride ride = coasterRide(sceneCoord(fragCoord), chainmailDistance(), CHAINMAIL_PERIOD, 0.62, coasterSwaying(coasterOf(TRACK_RAILS, 0.55, 0.09, 0.15, 0.05), 0.6));
    return finish(coasterTrack(ride, chainmailWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Feather Vault (311) and Feather Vault Coaster (444)
//
// A Gothic hall whose pointed vault and walls are thatched with feathers: row over row of long
// plumes, a quill down each, some ending in a peacock's eye, between gilded ribs that spring
// from the walls. A polished floor runs down the middle. The kick lights the eyes, a glow runs
// along the ribs with the beat clock, the treble ruffles the plumes. Size scales the feathers.

const float FEATHER_PERIOD = 48.0;   // ribs every 2
const float FEATHER_SPRING = 0.1;    // where the walls turn into the vault
const float FEATHER_FLOOR = -0.85;

// The free space of the hall: walls up to the springing line, a pointed arch above, a floor.
float featherMap(vec3 q) {
    float walls = 1.15 - abs(q.x);
    float arch = 2.0 - length(vec2(abs(q.x) + 0.85, q.y - FEATHER_SPRING));
    float room = q.y > FEATHER_SPRING ? arch : walls;
    return min(room, q.y - FEATHER_FLOOR);
}

// Feathers at g (one feather across, rows of a third of its length): the plume's shading and
// whether an eye sits there.
vec3 featherPlume(vec2 g, float rate) {
    float row = floor(g.y);
    float shift = 0.5 * mod(row, 2.0);
    vec2 d = vec2(fract(g.x + shift) - 0.5, fract(g.y));
    // The plume: a narrow leaf shape hanging from the row above, its quill down the middle.
    float widthAt = 0.48 * sin(PI * clamp(d.y, 0.0, 1.0));
    float inside = smoothstep(widthAt, widthAt - 0.08, abs(d.x));
    float quill = smoothstep(0.04, 0.0, abs(d.x));
    // The barbs, a few hundredths of a feather apart, fade to their mean long before the
    // feathers themselves crowd (`rate`: the feather pattern's change across a pixel).
    float barbs = mix(0.5 + 0.5 * sin((abs(d.x) * 3.0 + d.y) * 40.0), 0.5, smoothstep(0.003, 0.009, rate));
    float seed = hash12(vec2(mod(floor(g.x + shift), 64.0), mod(row, 256.0)));
    float eye = step(0.7, seed) * smoothstep(0.2, 0.1, length((d - vec2(0.0, 0.35)) * vec2(1.6, 1.0)));
    return vec3(inside * (0.6 + 0.4 * barbs) + quill * 0.3, eye, d.y);
}

vec3 featherWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(featherMap, ride, 0.5, 0.05, 40, 40.0, t, hit);
    RIDE_SETTLE(featherMap, ride, t);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 n;
    PORTAL_NORMAL(featherMap, q, n);
    bool floorHit = q.y < FEATHER_FLOOR + 0.01 + 0.002 * t;
    float scale = sizeScale();
    vec3 colour;
    float ribAt = fract(q.z * 0.5);
    float ribRate = fwidth(q.z * 0.5);
    float rib = mix(smoothstep(0.05 + ribRate, 0.04, abs(ribAt - 0.5)), 0.1, smoothstep(0.2, 0.5, ribRate));
    float ribGlow = exp(-abs(fract(q.z / 16.0 - beatClock() * 0.25) - 0.5) * 16.0) * min(beatClock(), 1.0);
    // The feathers, worked out for every pixel (their rates take derivatives). Round the walls
    // and vault from the floor, so the rows of feathers follow the arch.
    float up = q.y > FEATHER_SPRING ? FEATHER_SPRING + (atan(abs(q.x) + 0.85, q.y - FEATHER_SPRING) * -2.0 + 2.0 * atan(2.0, 0.0)) : q.y;
    float round = sign(q.x) * (up - FEATHER_FLOOR);
    // A whole number of feathers along the period, so the pattern wraps without a jump.
    vec2 g = vec2(q.z * floor(3.0 * FEATHER_PERIOD / scale + 0.5) / FEATHER_PERIOD, -round * 2.2 / scale);
    // The treble ruffles the plumes.
    g.x += 0.06 * audioTreble() * sin(g.y * 5.0 + wrapPhase(phase() * 9.0, TAU));
    float rate = max(fwidth(g.x), fwidth(g.y));
    vec3 plume = featherPlume(g, rate);
    float crowd = smoothstep(0.2, 0.6, rate);
    float shape = mix(plume.x, 0.55, crowd);
    // Each plume lies raised towards its tip over the row below, and tapers into it there: a
    // step at the tip would throw a hard black notch.
    vec2 slope = slopeOf(plume.z * smoothstep(1.0, 0.8, plume.z) * shape, g) * (1.0 - crowd);
    if (floorHit) {
        // Polished stone: dark flags, with a runner of the palette and the vault's glow and its
        // gilded ribs mirrored in it. The flags' joints and the ribs' reflections fade to their
        // mean where they crowd on screen.
        float runner = smoothstep(0.42, 0.4, abs(q.x));
        vec3 stone = mix(paletteStop(0) * 0.25, paletteStop(1) * 0.4, runner);
        vec2 flag = vec2(q.x * 2.0, q.z);
        float flagRate = max(fwidth(flag.x), fwidth(flag.y));
        vec2 inFlag = abs(fract(flag) - 0.5);
        float joint = mix(smoothstep(0.44, 0.49, max(inFlag.x, inFlag.y)), 0.1, smoothstep(0.15, 0.5, flagRate));
        float tone = 0.8 + 0.4 * hash12(mod(floor(flag), vec2(64.0, FEATHER_PERIOD)));
        float mirrored = mix(smoothstep(0.12 + ribRate, 0.0, abs(ribAt - 0.5)), 0.2, smoothstep(0.2, 0.5, ribRate));
        vec3 gold = mix(paletteStop(2), vec3(1.0, 0.8, 0.4), 0.5);
        colour = stone * tone * (1.0 - 0.7 * joint) * (0.5 + 0.8 / (1.0 + 0.1 * t * t));
        colour += gold * mirrored * (0.25 + 0.5 * ribGlow) * exp(-0.08 * t);
        colour += paletteStop(2) * (0.1 + 0.3 * kick()) * exp(-abs(q.x) * 2.0);
    } else {
        vec3 bumped = portalBump(n, slope, 0.08);
        vec3 vane = mix(paletteStop(1), paletteStop(3), 0.5 + 0.5 * sin(g.y * 0.7));
        vec3 albedo = vane * (0.25 + 0.75 * shape);
        colour = portalLit(albedo, bumped, ride, t, 16.0, 0.35, 1.2 + 0.6 * audioSwell());
        // Peacock eyes: rings of colour that light on the kick.
        vec3 eyeColour = mix(paletteStop(4), paletteStop(2), 0.5) * (0.4 + 1.8 * kick());
        colour += eyeColour * plume.y * (1.0 - crowd);
        // Their light spreads over the plumes in colour.
        colour += mix(paletteStop(4), paletteStop(2), 0.5) * albedo * 0.6 * kick();
        // Gilded ribs over the feathers.
        vec3 gold = mix(paletteStop(2), vec3(1.0, 0.8, 0.4), 0.5);
        colour = mix(colour, gold * (0.5 + 0.7 * max(dot(n, -ride.rd), 0.0)) + gold * ribGlow * 0.8, rib);
    }
    vec3 haze = mix(paletteStop(0), paletteStop(2), 0.3) * 0.3 + mix(paletteStop(4), paletteStop(2), 0.5) * 0.12 * kick();
    return applyFog(colour, t, haze);
}

float featherDistance() { return surgingTravel(0.3); }

vec4 featherVaultFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, featherDistance(), FEATHER_PERIOD);
    // Walking height, looking up into the vault.
    ride.ro.xy = vec2(0.25, -0.35);
    ride.rd = portalAim(p, vec3(-0.08, 0.3, 1.0), 0.85);
    return finish(featherWorld(ride), fragCoord);
}

vec4 featherVaultCoasterFragment(vec2 fragCoord) {
    // The track runs high in the hall, round the vault rather than over the floor, and swings
    // a little less far round: the vault's feathers fill the view, not the floor.
    Coaster coaster = coasterWatching(coasterSwaying(coasterOf(TRACK_RAILS, 0.85, 0.08, 0.16, 0.0), 0.5), vec3(0.0, 1.2, 6.0), 0.3);
    Ride ride = coasterRide(sceneCoord(fragCoord), featherDistance(), FEATHER_PERIOD, vec2(0.0, 0.45), 0.72, coaster);
    return finish(coasterTrack(ride, featherWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Tartan Tube (312) and Tartan Tube Coaster (445)
//
// A tube sewn from panels of tartan cloth: six panels stitched along seams, each puffed out
// between them like a cushion, woven in a plaid of crossing bands with the fine diagonal of a
// twill. The tube breathes: its panels fill out on the kick, a darker band runs along the cloth
// with the beat clock, the treble brings out the weave. Size scales the plaid.

const float TARTAN_PERIOD = 24.0;
const float TARTAN_PANELS = 6.0;

float tartanWall(vec3 q) {
    float a = atan(q.y, q.x);
    float panel = abs(fract(a * TARTAN_PANELS / TAU) - 0.5) * 2.0;  // 1 at a seam, 0 mid-panel
    float puff = (0.06 + 0.05 * kick()) * (1.0 - panel * panel);
    return 1.0 + puff - length(q.xy);
}

// The plaid: the colour of the sett where warp and weft cross, and the twill's ridges. `rate`
// is the sett's change across a pixel: every band is at least a pixel soft and fades to its
// share of the pixel where it is thinner, and the twill (24 steps a sett) fades to the even mix
// of warp and weft before its steps crowd into hatching.
vec3 tartanCloth(vec2 g, float rate, out float ridge) {
    // One repeat of the sett: broad bands, a narrow one, a fine line.
    vec2 f = fract(g);
    float r = max(rate, 0.004);
    vec2 broad = vec2(coasterBand(f.x - 0.25, 0.19, r), coasterBand(f.y - 0.25, 0.19, r));
    vec2 narrow = vec2(coasterBand(f.x - 0.65, 0.065, r), coasterBand(f.y - 0.65, 0.065, r));
    vec2 line = vec2(coasterBand(f.x - 0.85, 0.017, r), coasterBand(f.y - 0.85, 0.017, r));
    vec3 warp = mix(mix(paletteStop(0) * 0.6, paletteStop(1), broad.x), paletteStop(3), narrow.x);
    warp = mix(warp, paletteStop(4), line.x);
    vec3 weft = mix(mix(paletteStop(0) * 0.6, paletteStop(1), broad.y), paletteStop(2), narrow.y);
    weft = mix(weft, paletteStop(4), line.y);
    // Twill: warp and weft show in diagonal steps.
    float steps = (g.x + g.y) * 24.0;
    float twill = fract(steps);
    float stepRate = 48.0 * r;
    float fine = smoothstep(0.25, 0.7, stepRate);
    ridge = mix(0.5 + 0.5 * sin(twill * TAU), 0.5, fine);
    float weftShown = mix(smoothstep(0.5 - stepRate, 0.5 + stepRate, twill) * smoothstep(1.0, 1.0 - stepRate, twill), 0.5, fine);
    return mix(warp, weft, weftShown) * 0.5 + (warp + weft) * 0.25;
}

vec3 tartanWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(tartanWall, ride, 0.85, 0.05, 36, 40.0, t, hit);
    RIDE_SETTLE(tartanWall, ride, t);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 n;
    PORTAL_NORMAL(tartanWall, q, n);
    float a = passageAngle(q.xy);
    vec2 g;
    g.y = q.z / (TARTAN_PERIOD / floor(24.0 / sizeScale() + 0.5));
    g.x = a * floor(12.0 / sizeScale() + 0.5);
    float rate = max(wrappedRate(a) * floor(12.0 / sizeScale() + 0.5), fwidth(g.y));
    float ridge;
    vec3 cloth = tartanCloth(g, rate, ridge);
    cloth *= 0.75 + 0.25 * ridge * (1.0 + audioTreble());
    // Seams: a dark stitched line between the panels.
    float seam = abs(fract(a * TARTAN_PANELS) - 0.5) * 2.0;
    float seamLine = smoothstep(0.94, 0.99, seam) * (1.0 - smoothstep(0.02, 0.1, wrappedRate(a) * TARTAN_PANELS));
    cloth *= 1.0 - 0.6 * seamLine;
    float band = exp(-abs(fract(q.z / 12.0 - beatClock() * 0.25) - 0.5) * 12.0) * min(beatClock(), 1.0);
    cloth *= 1.0 - 0.35 * band;
    vec3 colour = portalLit(cloth, n, ride, t, 10.0, 0.15, 1.5 + 0.7 * kick());
    colour += cloth * paletteStop(4) * 0.6 * kick();
    vec3 haze = mix(paletteStop(1), paletteStop(0), 0.4) * 0.25;
    return applyFog(colour, t, haze);
}

float tartanDistance() { return surgingTravel(0.35); }

vec4 tartanTubeFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, tartanDistance(), TARTAN_PERIOD);
    // Close to the wall and looking across the tube at the far side as it runs past: the cloth
    // fills the picture in perspective and the way ahead opens at the picture's edge. The
    // camera slowly circles the axis, so the far side turns from floor to wall to roof.
    float circle = wrapPhase(phase() * 0.12, TAU);
    ride.ro.xy = 0.6 * vec2(cos(circle), sin(circle));
    ride.rd = portalAim(p, vec3(-1.0 * cos(circle), -1.0 * sin(circle), 0.75), 0.95);
    return finish(tartanWorld(ride), fragCoord);
}

vec4 tartanTubeCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), tartanDistance(), TARTAN_PERIOD, 0.66, coasterOf(TRACK_BEAM, 0.2, 0.1, 0.15, 0.1));
    return finish(coasterTrack(ride, tartanWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Herringbone Hall (313) and Herringbone Hall Coaster (446)
//
// A long, wide, low hall: a glossy parquet floor laid in herringbone, brick walls laid the same
// way, and a dark coffered ceiling with rows of lamps, mirrored in the floor. The camera skims
// low over the floor. The kick flares the lamps in colour, a chase of light runs down the lamp
// rows with the beat clock, the treble makes the varnish sparkle. Size scales the blocks.

const vec2 HERRINGBONE_HALF = vec2(2.6, 0.9);  // half width; the ceiling's height over the middle
const float HERRINGBONE_FLOOR = -0.6;
const float HERRINGBONE_PERIOD = 48.0;

// Herringbone blocks at g (block widths): how far inside its block (0 at a joint), the block's
// id and whether it lies along x (1) or along y (0). Blocks of 2 × 1 are laid in staircases:
// along each diagonal band of four cells a block along x and a block along y alternate, each
// butting its end against the side of the next.
vec4 herringboneBlock(vec2 g) {
    g = rot2(0.25 * PI) * g;
    vec2 cell = floor(g);
    vec2 f = g - cell;
    float band = floor((cell.x - cell.y) / 4.0);
    float r = cell.x - cell.y - 4.0 * band;
    float joint;
    float step;
    float lengthwise;
    if (r < 1.5) {
        // Along x: two cells side by side.
        float lx = f.x + r;
        joint = min(min(lx, 2.0 - lx), min(f.y, 1.0 - f.y));
        step = cell.y;
        lengthwise = 1.0;
    } else {
        // Along y: the cell at r = 3 is its lower half.
        float ly = f.y + (r > 2.5 ? 0.0 : 1.0);
        joint = min(min(f.x, 1.0 - f.x), min(ly, 2.0 - ly));
        step = cell.y + (r > 2.5 ? 1.0 : 0.0);
        lengthwise = 0.0;
    }
    // Ids repeat with the pattern along the hall (a period shifts the bands by 112, the steps
    // by 224).
    float id = hash12(vec2(mod(band, 112.0), mod(step, 224.0)) + lengthwise * 0.37);
    return vec4(joint, id, lengthwise, 0.0);
}

// The hall's surfaces seen from a ride: distance, surface (0 floor, 1 wall, 2 ceiling), point.
vec4 herringboneHit(vec3 ro, vec3 rd) {
    float tFloor = rd.y < 0.0 ? (HERRINGBONE_FLOOR - ro.y) / rd.y : 1e4;
    float tCeil = rd.y > 0.0 ? (HERRINGBONE_HALF.y - ro.y) / rd.y : 1e4;
    float tWall = (sign(rd.x) * HERRINGBONE_HALF.x - ro.x) / (abs(rd.x) > 1e-5 ? rd.x : 1e-5);
    tWall = tWall > 0.0 ? tWall : 1e4;
    float t = min(min(tFloor, tCeil), tWall);
    return vec4(t, t == tFloor ? 0.0 : t == tWall ? 1.0 : 2.0, 0.0, 0.0);
}

// The lamps of the ceiling at (x, z): their glow.
float herringboneLamps(vec2 xz) {
    vec2 cell = vec2(xz.x / 1.3, xz.y / (2.0 * sizeScale()));
    vec2 d = (fract(cell) - 0.5) * vec2(1.3, 2.0 * sizeScale());
    return exp(-dot(d, d) * 30.0);
}

// The colour of the lamp over (x, z): each lamp its own colour of the palette, all of them turning
// on round the palette with the kick; and how near the point lies under it, for the pool of
// its light on the floor.
vec3 herringboneLampTint(vec2 xz) {
    vec2 cell = floor(vec2(xz.x / 1.3, xz.y / (2.0 * sizeScale())));
    float seed = hash12(vec2(mod(cell.x, 97.0), mod(cell.y, HERRINGBONE_PERIOD / 2.0)));
    vec3 tint = palette(seed * 2.0 + 0.45 * kick());
    return tint * mix(vec3(1.0), tint, 0.4);
}

float herringbonePool(vec2 xz) {
    vec2 d = (fract(vec2(xz.x / 1.3, xz.y / (2.0 * sizeScale()))) - 0.5) * vec2(1.3, 2.0 * sizeScale());
    return exp(-dot(d, d) * 1.6);
}

vec3 herringboneLampColour(float z) {
    float chase = exp(-abs(fract(z / (16.0 * sizeScale()) - beatClock() * 0.5) - 0.5) * 10.0) * min(beatClock(), 1.0);
    return mix(mix(paletteStop(2), vec3(1.0), 0.4), paletteStop(4), 0.3 + 0.5 * kick()) * (1.0 + 1.2 * kick() + 0.8 * chase);
}

vec3 herringboneWorld(Ride ride) {
    vec4 hit = herringboneHit(ride.ro, ride.rd);
    float t = min(hit.x, 60.0);
    vec3 at = ride.ro + ride.rd * t;
    float z = at.z + ride.along;
    // Blocks a whole number of pattern repeats along the period (the staircase repeats every
    // √2 blocks along the hall), so the floor wraps without a jump.
    float scale = HERRINGBONE_PERIOD * sizeScale() / (sqrt(2.0) * 224.0);
    // Pattern rates of the floor and the walls, for every pixel (derivatives need uniform
    // control flow).
    vec2 gFloor = vec2(at.x, z) / scale;
    vec2 gWall = vec2(z, at.y * 2.0) / scale;
    float floorRate = max(fwidth(gFloor.x), fwidth(gFloor.y));
    float wallRate = max(fwidth(gWall.x), fwidth(gWall.y));
    vec3 colour;
    if (hit.y < 0.5) {
        vec2 g = gFloor;
        vec4 block = herringboneBlock(g);
        float rate = floorRate;
        float crowd = smoothstep(0.15, 0.5, rate);
        float joint = mix(smoothstep(0.0, 0.06 + rate, block.x), 0.85, crowd);
        vec3 wood = mix(paletteStop(0), paletteStop(1), 0.3 + 0.4 * mix(block.y, 0.5, crowd)) * 0.6 * joint;
        // The two ways of the blocks catch the light differently, as laid wood does.
        wood *= mix(0.8 + 0.3 * block.z, 0.95, crowd);
        // The varnish mirrors the ceiling lamps.
        vec3 mirrored = vec3(ride.rd.x, -ride.rd.y, ride.rd.z);
        float tUp = (HERRINGBONE_HALF.y - at.y) / max(mirrored.y, 1e-3);
        vec3 up = at + mirrored * tUp;
        float reflection = herringboneLamps(vec2(up.x, up.z + ride.along)) * exp(-tUp * 0.2);
        float sparkle = step(0.985 - 0.02 * audioTreble(), hash12(floor(g * 8.0))) * audioTreble() * (1.0 - crowd);
        float pool = herringboneLamps(vec2(at.x, z)) * 0.0 + 0.5 + 0.5 * exp(-abs(at.x) * 0.5);
        colour = wood * pool * 1.4 + herringboneLampColour(z) * (0.7 * reflection + sparkle);
        // Each lamp's light pools on the floor under it in its own colour, flaring on the kick.
        colour += herringboneLampTint(vec2(at.x, z)) * herringbonePool(vec2(at.x, z)) * (0.22 + 0.5 * kick()) * (0.6 + 0.4 * joint);
    } else if (hit.y < 1.5) {
        vec4 block = herringboneBlock(gWall.yx);
        float rate = wallRate;
        float crowd = smoothstep(0.15, 0.5, rate);
        float joint = mix(smoothstep(0.0, 0.08 + rate, block.x), 0.8, crowd);
        vec3 brick = mix(paletteStop(1), paletteStop(3), 0.3 * mix(block.y, 0.5, crowd)) * 0.5 * joint;
        float wash = 0.4 + 0.6 * smoothstep(HERRINGBONE_FLOOR, HERRINGBONE_HALF.y, at.y);
        colour = brick * wash * (1.0 + 0.5 * kick());
        // The lamps' colours wash down the walls from the ceiling, the chase running along them.
        vec3 tint = herringboneLampTint(vec2(sign(at.x) * (HERRINGBONE_HALF.x - 0.65), z));
        colour += tint * brick * smoothstep(HERRINGBONE_FLOOR, HERRINGBONE_HALF.y, at.y) * (0.6 + 1.2 * kick());
    } else {
        float lamp = herringboneLamps(vec2(at.x, z));
        float coffer = smoothstep(0.1, 0.0, min(abs(fract(at.x / 1.3) - 0.5), abs(fract(z / (2.0 * sizeScale())) - 0.5)) - 0.4);
        colour = paletteStop(0) * 0.12 * (0.6 + 0.4 * coffer) + mix(herringboneLampColour(z), herringboneLampTint(vec2(at.x, z)) * 1.6, 0.5) * lamp * 1.5;
    }
    vec3 haze = mix(paletteStop(2), paletteStop(0), 0.5) * 0.25;
    return applyFog(colour, t, haze);
}

float herringboneDistance() { return surgingTravel(0.35); }

vec4 herringboneHallFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, herringboneDistance(), HERRINGBONE_PERIOD * sizeScale());
    // Skimming low over the floor: the flight sweeps from one side of the hall to the other,
    // rising and dipping, and turns to look across at the far wall, so the hall's far end and
    // its rows of lamps swing about the picture; the beat clock hurries it on.
    float sweep = wrapPhase(phase() * 0.1 + beatClock() * 0.05, TAU);
    float side = sin(sweep);
    // Now and then it climbs to the lamps and looks down the hall over the floor.
    float rise = smoothstep(0.3, 1.0, sin(0.5 * sweep + 0.4));
    ride.ro.xy = vec2(-0.4 + 1.1 * side, HERRINGBONE_FLOOR + 0.3 + 0.15 * sin(2.0 * sweep + 0.7) + 0.9 * rise);
    ride.rd = portalAim(p, vec3(0.05 - 0.55 * side, 0.02 + 0.06 * sin(2.0 * sweep + 2.0) - 0.3 * rise, 1.0), 0.9);
    return finish(herringboneWorld(ride), fragCoord);
}

vec4 herringboneHallCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), herringboneDistance(), HERRINGBONE_PERIOD * sizeScale(),
                            vec2(0.0, 0.15), 0.7, coasterOf(TRACK_RAILS, 0.65, 0.08, 0.18, 0.05));
    return finish(coasterTrack(ride, herringboneWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Lace Funnel (315) and Lace Funnel Coaster (448)
//
// Falling through funnel after funnel of white lace: each narrows ahead like the throat of a
// trumpet and opens into the next, its throat edged with a thick scalloped border, and through
// the holes of the lace a glowing space of colour shows. The lace is a doily pattern of rings of
// petals and mesh, its threads round and lit by a lamp that falls with the camera, their
// shadows cast on the glow behind. The camera falls close to one side, looking across the
// throats, so the funnels stack off centre. On the kick the glow behind flares, a ring of light
// drops down the funnels with the beat clock, the treble sharpens the threads. Size scales the
// lace pattern.

const float LACE_LENGTH = 3.0;   // one funnel
const float LACE_PERIOD = 48.0;

float laceRadius(float z) {
    float f = fract(z / LACE_LENGTH);
    return 1.15 * (1.0 - 0.55 * f * f);
}

float laceWall(vec3 q) { return laceRadius(q.z) - length(q.xy); }

// The lace at (a, z): 1 on the threads, 0 in the holes.
float laceThreads(vec2 g, float rate) {
    vec2 cell = fract(g) - 0.5;
    float r = length(cell);
    float petals = abs(r - 0.3 - 0.06 * cos(atan(cell.y, cell.x) * 6.0));
    float mesh = min(abs(cell.x + cell.y), abs(cell.x - cell.y));
    float width = 0.045 + rate;
    float threads = max(smoothstep(width, width * 0.4, petals), smoothstep(width * 0.7, width * 0.2, mesh) * step(0.32, r));
    threads = max(threads, smoothstep(0.1 + rate, 0.06, r));
    return mix(threads, 0.4, smoothstep(0.15, 0.45, rate));
}

vec3 laceBehind(vec3 rd, float z) {
    // A deep glow behind the lace: dim enough that the white threads stand out against it, and
    // flaring in its colour on the kick.
    vec3 glow = palette(0.3 * rd.x + 0.3 * rd.y + z * (1.0 / 24.0) + wrapPhase(phase() * 0.04, 2.0));
    return glow * mix(vec3(1.0), glow, 0.4) * (0.16 + 0.55 * kick() + 0.12 * audioSwell());
}

vec3 laceWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(laceWall, ride, 0.5, 0.45, 40, 40.0, t, hit);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 n;
    PORTAL_NORMAL(laceWall, q, n);
    float a = passageAngle(q.xy);
    float around = floor(20.0 / sizeScale() + 0.5);
    vec2 g = vec2(a * around, q.z * (around / (TAU * 0.9)));
    g.y = q.z / (LACE_LENGTH / floor(LACE_LENGTH * around / (TAU * 0.9) + 0.5));
    float rate = max(wrappedRate(a) * around, fwidth(g.y));
    float threads = laceThreads(g, rate);
    // The border at each funnel's throat, round the opening into the next: a solid band of lace
    // with a scalloped edge.
    float throat = 1.0 - fract(q.z / LACE_LENGTH);
    float scallop = 0.1 + 0.035 * cos(a * around * TAU);
    float border = smoothstep(scallop + 0.01 + fwidth(throat), scallop, throat);
    // Eyelets pierce the border in a row round the throat, so it reads as lace too.
    float eyeletAt = a * around * 2.0;
    float eyelet = smoothstep(0.16, 0.1, length(vec2(fract(eyeletAt) - 0.5, (throat - 0.5 * scallop) / max(scallop, 1e-3) * 0.6)));
    eyelet *= 1.0 - smoothstep(0.2, 0.5, wrappedRate(a) * around * 2.0);
    threads = max(threads, border * (1.0 - eyelet));
    // The threads are round: bright along their middles, falling off to their edges.
    float round_ = mix(0.55 + 0.45 * threads, 1.0, border);
    vec3 white = mix(vec3(0.82), paletteStop(4), 0.25);
    // A lamp falling with the camera, a little above it: the funnel's walls turn from it as
    // they narrow, so each throat darkens into the next.
    vec3 at = ride.ro + ride.rd * t;
    vec3 toLamp = normalize(ride.ro + vec3(0.2, 0.35, -0.3) - at);
    float fall = 1.1 / (1.0 + 0.08 * t * t);
    float diffuse = max(dot(n, toLamp), 0.0);
    float gloss = pow(max(dot(reflect(ride.rd, n), toLamp), 0.0), 14.0);
    vec3 edging = mix(white, paletteStop(3), 0.35) * 0.8;
    // The border is stiffened lace: it curls round the throat, so the lamp lights its lip and
    // it darkens into the fold behind.
    float curl = smoothstep(0.0, scallop, throat);
    vec3 lit = mix(white, edging, border) * round_ * (0.18 + diffuse * fall + border * 0.35 * (1.0 - curl)) + vec3(0.35) * gloss * fall * border;
    // Through the holes: the glow behind, darkened where the lace's shadow falls on it.
    float shade = laceThreads(g + vec2(0.12, 0.18), rate);
    vec3 behind = laceBehind(ride.rd, q.z) * (1.0 - 0.45 * shade * (1.0 - border));
    vec3 colour = mix(behind, lit, threads * (0.85 + 0.15 * audioTreble()));
    // A ring of light drops down through the funnels.
    float ring = exp(-abs(fract(q.z / 12.0 - beatClock() * 0.25) - 0.5) * 24.0) * min(beatClock(), 1.0);
    colour += paletteStop(2) * ring * 0.5 * threads;
    vec3 haze = laceBehind(ride.rd, q.z) * 0.5;
    return applyFog(colour, t, haze);
}

float laceDistance() { return surgingTravel(0.4); }

vec4 laceFunnelFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, laceDistance(), LACE_PERIOD);
    // Falling with a slow spin, as down a drain, close to one side and looking across the
    // throats: the way ahead opens off centre.
    mat2 spin = rot2(wrapPhase(phase() * 0.2, TAU));
    ride.ro.xy = spin * vec2(0.3, -0.22);
    ride.rd = normalize(vec3(spin * (p + vec2(-0.32, 0.22)), 0.95));
    return finish(laceWorld(ride), fragCoord);
}

vec4 laceFunnelCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), laceDistance(), LACE_PERIOD, 0.36, coasterOf(TRACK_LATTICE, 0.35, 0.08, 0.17, 0.0));
    return finish(coasterTrack(ride, laceWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Zipper Run (316) and Zipper Run Coaster (449)
//
// Racing low along a giant zip laid across a plain to the horizon: two tapes of cloth, a row of
// metal teeth on each, meshing down the middle. Far ahead the slider runs away from the camera,
// and beyond it the zip stands open, the tapes parted on a glowing seam. The slider surges with
// the beat clock; on the kick the seam flares in colour; the treble glints on the teeth. Size
// scales the teeth.

const float ZIPPER_PERIOD = 64.0;  // times the size: the teeth, weave and stitches divide it
const float ZIPPER_GROUND = -0.5;

// The zip's scale under the look's size: it follows the size, more gently above 1, so that at the
// largest size a run of teeth still fits the picture instead of a few blocks at the lens.
float zipperScale() { return 0.4 + 0.6 * sizeScale(); }

float zipperTooth() { return 0.2 * zipperScale(); }

// How far ahead of the camera the slider runs: further for bigger teeth, so a big slider is
// still seen whole down the zip instead of looming at the camera.
float zipperSlider() { return 2.5 + 5.0 * zipperTooth() + 1.0 * sin(wrapPhase(phase() * 0.3 + beatClock() * 0.8, TAU)); }

// How wide the zip stands open at distance ahead of the camera z.
float zipperGap(float z) { return 0.5 * sqrt(max(z - zipperSlider(), 0.0)); }

// One side's teeth at a ground point: how much tooth covers it and its dome (0…1). `side` is -1
// for the left tape, 1 for the right; x runs from the middle of the zip towards that tape.
vec2 zipperTeeth(vec3 at, float z, float side, float gap, float tooth) {
    float x = side * at.x - 0.5 * gap;
    // Teeth every two tooth widths, the right's between the left's, so their heads interlock.
    float along = z / (2.0 * tooth) + (side < 0.0 ? 0.0 : 0.5);
    vec2 local = vec2((fract(along) - 0.5) * 2.0, x / tooth);
    // A tooth: a rounded block from the tape's edge, its head reaching across the middle.
    vec2 d = abs(local - vec2(0.0, 0.3)) - vec2(0.42, 0.9);
    float shape = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - 0.12;
    float cover = smoothstep(0.06, -0.06, shape);
    float dome = clamp(-shape / 0.5, 0.0, 1.0);
    return vec2(cover, sqrt(dome));
}

// The sky over the plain: a glowing horizon under a lit overcast of drifting cloud banks, and a
// shaft of the seam's light rising where the open zip meets the horizon. A rolled view shows as
// much sky as ground, so the sky carries light and shape of its own.
vec3 zipperSky(vec3 rd) {
    float up = max(rd.y, 0.0);
    // The horizon glows brighter and warmer on the kick, and the haze over the zip with it.
    vec3 horizon = mix(palette(0.7 + wrapPhase(phase() * 0.02, 2.0)), paletteStop(2), 0.4 * kick()) * (0.6 + 0.35 * kick());
    vec3 zenith = mix(paletteStop(1), paletteStop(0), 0.5) * 0.32;
    vec3 sky = mix(horizon, zenith, smoothstep(0.0, 0.6, up));
    // Cloud banks on a plane overhead, drifting towards the camera.
    vec2 deck = rd.xz / max(rd.y, 0.08) * vec2(0.6, 0.25) + vec2(0.0, wrapPhase(phase() * 0.05, 64.0));
    float cloud = noise2Loop(mod(deck, 64.0), vec2(64.0)) * 0.65 + noise2Loop(mod(deck * 2.3, 64.0), vec2(64.0)) * 0.35;
    float banks = smoothstep(0.35, 0.8, cloud) * smoothstep(0.02, 0.2, up);
    sky = mix(sky, mix(horizon, vec3(1.0), 0.25) * 0.85, banks * 0.55);
    sky *= 0.8 + 0.35 * smoothstep(0.3, 0.7, cloud) * smoothstep(0.02, 0.2, up);
    // The seam's light, rising from the far end of the zip.
    float shaft = exp(-abs(rd.x) * 9.0) * exp(-up * 3.0);
    sky += paletteStop(2) * shaft * (0.35 + 0.6 * kick());
    return sky;
}

vec3 zipperWorld(Ride ride) {
    vec3 sky = zipperSky(ride.rd);
    float tooth = zipperTooth();
    // The slider: a block of polished metal riding the zip, found by its faces.
    vec3 sliderCentre = vec3(0.0, ZIPPER_GROUND + 0.35 * tooth, zipperSlider());
    vec3 sliderHalf = vec3(1.7, 0.35, 2.6) * tooth;
    vec3 inv = 1.0 / (abs(ride.rd) + 1e-5) * sign(ride.rd + 1e-9);
    vec3 near;
    vec2 slider = boxSpan(ride.ro, inv, sliderCentre - sliderHalf, sliderCentre + sliderHalf, near);
    float tIn = slider.x;
    float tOut = slider.y;
    float tGround = ride.rd.y < -1e-3 ? (ZIPPER_GROUND - ride.ro.y) / ride.rd.y : 1e4;
    // The ground's pattern rates, for every pixel before any leaves (derivatives need uniform
    // control flow); above the horizon they are only taken, not used.
    vec3 at = ride.ro + ride.rd * min(tGround, 1e3);
    float z = at.z + ride.along;
    float rate = fwidth(z / (2.0 * tooth));
    float weaveAt = z * (TAU * 3.0) / zipperScale();
    float weaveRate = fwidth(weaveAt);
    if (tIn < tOut && tIn > 0.0 && tIn < tGround) {
        vec3 n = tIn == near.x ? vec3(-sign(ride.rd.x), 0.0, 0.0) : tIn == near.y ? vec3(0.0, -sign(ride.rd.y), 0.0) : vec3(0.0, 0.0, -sign(ride.rd.z));
        vec3 chrome = mix(paletteStop(3), vec3(0.9), 0.4);
        vec3 mirrored = reflect(ride.rd, n);
        vec3 colour = chrome * (0.3 + 0.5 * max(dot(n, normalize(vec3(0.3, 1.0, -0.4))), 0.0)) + sky * 0.6 * max(mirrored.y, 0.0);
        colour += paletteStop(4) * pow(max(mirrored.y, 0.0), 6.0) * (0.4 + 1.2 * kick());
        return applyFog(colour, tIn * 0.6, sky);
    }
    if (tGround > 1e3) {
        return sky;
    }
    float t = tGround;
    float gap = zipperGap(at.z);
    float x = abs(at.x) - 0.5 * gap;
    float crowd = smoothstep(0.2, 0.6, rate);
    vec2 left = zipperTeeth(at, z, -1.0, gap, tooth);
    vec2 right = zipperTeeth(at, z, 1.0, gap, tooth);
    float teeth = mix(max(left.x, right.x), 0.5 * step(x, 1.2 * tooth), crowd);
    float dome = max(left.x * left.y, right.x * right.y);
    vec3 colour;
    if (gap > 0.0 && x < 0.0) {
        // The open seam glows from beneath.
        colour = mix(paletteStop(2), paletteStop(4), 0.5 + 0.5 * sin(z * TAU / (8.0 * zipperScale()))) * (0.8 + 2.0 * kick() + 0.4 * audioSwell());
    } else {
        // The tapes: woven cloth along the teeth; beyond them lies the garment's cloth.
        float weave = mix(0.85 + 0.15 * sin(weaveAt), 0.85, smoothstep(0.2, 0.6, weaveRate));
        float onTape = smoothstep(5.0 * tooth + 0.02, 5.0 * tooth, x);
        // The garment's cloth lies in broad soft folds along the zip.
        float fold = 0.8 + 0.2 * sin((x - 5.0 * tooth) * (TAU / (6.0 * zipperScale())));
        vec3 cloth = mix(paletteStop(0), paletteStop(1), 0.3) * 0.55 * fold;
        vec3 tape = mix(cloth, paletteStop(1) * 0.8, onTape) * weave;
        float stitch = smoothstep(0.02, 0.0, abs(x - 4.5 * tooth)) * step(0.5, fract(z * 3.0 / zipperScale())) * (1.0 - crowd);
        tape = mix(tape, paletteStop(3), stitch * 0.7);
        // The teeth: metal domes, dark where they meet, glinting on their crowns.
        vec3 metal = mix(paletteStop(2), vec3(0.9, 0.8, 0.55), 0.4) * (0.1 + 0.7 * mix(dome, 0.5, crowd));
        float glint = pow(dome, 6.0) * (0.3 + 1.5 * audioTreble()) * (1.0 - crowd);
        colour = mix(tape * (1.0 - 0.5 * smoothstep(2.0 * tooth, 1.2 * tooth, x)), metal + glint * 0.8, teeth);
        // The seam's light spills onto the teeth near it.
        colour += paletteStop(2) * (0.3 + 1.2 * kick()) * exp(-max(x, 0.0) / tooth) * step(0.01, gap) * 0.5;
    }
    return applyFog(colour, t * 0.6, sky);
}

float zipperDistance() { return surgingTravel(0.5); }

vec4 zipperRunFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, zipperDistance(), ZIPPER_PERIOD * zipperScale());
    // Low over the teeth, a little to one side, looking down the zip to the horizon.
    // The height keeps to the teeth's size, so bigger teeth are seen from higher up and a rolled
    // view still shows a run of them down the zip, not a few blocks at the lens.
    // The run weaves from one tape to the other and looks across the zip as it goes, so the
    // line of teeth swings across the picture; the beat clock hurries the weave.
    float weave = wrapPhase(phase() * 0.1 + beatClock() * 0.05, TAU);
    float side = sin(weave);
    ride.ro.xy = vec2(0.2 + 0.35 * side, ZIPPER_GROUND + 0.15 + 1.4 * zipperTooth());
    ride.rd = portalAim(p, vec3(-0.04 - 0.22 * side, -0.26 + 0.05 * sin(2.0 * weave + 1.0), 1.0), 0.9);
    return finish(zipperWorld(ride), fragCoord);
}

vec4 zipperRunCoasterFragment(vec2 fragCoord) {
    // The rider keeps the zip ahead in view: banked over the open plain, the ride would otherwise
    // look across bare cloth.
    Coaster rails = coasterWatching(coasterOf(TRACK_RAILS, 0.05, 0.12, 0.2, 0.12), vec3(0.0, ZIPPER_GROUND, 6.0), 0.45);
    Ride ride = coasterRide(sceneCoord(fragCoord), zipperDistance(), ZIPPER_PERIOD * zipperScale(), vec2(0.0, ZIPPER_GROUND + 0.7 + 1.5 * zipperTooth()), 0.8, rails);
    return finish(coasterTrack(ride, zipperWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Cable Knit Tube (317) and Cable Knit Tube Coaster (450)
//
// Inside a knitted stocking: a soft oval tube of chunky wool, columns of knit stitches between
// twisted cables that run its length, the wool fuzzy in a warm light. The tube sways gently as if
// worn. The kick swells the wool's glow, the cables' twist runs with the beat clock, the treble
// lifts the fuzz. Size scales the stitches.

const float KNIT_PERIOD = 24.0;
const float KNIT_COLUMNS = 16.0;   // columns round the tube: cables and knit alternate

float knitWall(vec3 q) {
    vec2 xy = q.xy - 0.12 * vec2(sin(q.z * (TAU / 12.0) + wrapPhase(phase() * 0.4, TAU)), 0.0);
    return 1.0 - length(xy * vec2(0.85, 1.2));
}

// The tube's normal at q, facing its inside: the gradient of knitWall, worked out directly.
vec3 knitNormal(vec3 q) {
    float sway = q.z * (TAU / 12.0) + wrapPhase(phase() * 0.4, TAU);
    vec2 v = (q.xy - 0.12 * vec2(sin(sway), 0.0)) * vec2(0.85, 1.2);
    return normalize(vec3(-0.85 * v.x, -1.2 * v.y, 0.85 * v.x * 0.12 * (TAU / 12.0) * cos(sway)));
}

// The relief of the knit at g (columns round, rows along): stitches and cables, 0…1.
float knitRelief(vec2 g) {
    float column = floor(g.x);
    float u = fract(g.x) - 0.5;
    if (mod(column, 2.0) < 0.5) {
        // A cable: two strands crossing over each other, a twist every four rows.
        float twist = g.y * (TAU / 4.0) - wrapPhase(beatClock() * 1.5, TAU);
        float strandA = smoothstep(0.18, 0.0, abs(u - 0.22 * sin(twist)));
        float strandB = smoothstep(0.18, 0.0, abs(u + 0.22 * sin(twist)));
        // The strand on top stands higher; which one it is turns over smoothly between the
        // crossings, where the strands lie apart, so neither steps in height.
        float aOver = smoothstep(-0.4, 0.4, cos(twist * 2.0));
        return max(strandA * (0.7 + 0.3 * aOver), strandB * (1.0 - 0.3 * aOver));
    }
    // Knit stitches: a V of two loops per row, each loop sinking between the rows so that one
    // row's V meets the next without a step.
    float v = fract(g.y) - 0.5;
    float leg = abs(abs(u) - 0.2 - 0.25 * v);
    return 0.85 * smoothstep(0.2, 0.0, leg) * smoothstep(0.5, 0.36, abs(v));
}

vec3 knitWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(knitWall, ride, 0.6, 0.1, 40, 40.0, t, hit);
    RIDE_SETTLE(knitWall, ride, t);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 n = knitNormal(q);
    float a = passageAngle(q.xy);
    float columns = 2.0 * floor(KNIT_COLUMNS / sizeScale() * 0.5 + 0.5);
    float rows = floor(KNIT_PERIOD * 5.0 / sizeScale() + 0.5);
    vec2 g = vec2(a * columns, q.z * rows / KNIT_PERIOD);
    float rate = max(wrappedRate(a) * columns, fwidth(g.y));
    float crowd = smoothstep(0.2, 0.6, rate);
    float relief = mix(knitRelief(g), 0.5, crowd);
    vec2 slope = slopeOf(relief, g) * (1.0 - crowd);
    vec3 bumped = portalBump(n, slope, 0.1);
    // The fuzz, where it is coarser than a pixel; where it crowds it is its mean, and a block of
    // pixels there skips it.
    float fuzzRate = max(wrappedRate(a) * 200.0, fwidth(q.z) * 40.0);
    float fuzz = fuzzRate < 1.0 ? mix(noise2Loop(vec2(a * 200.0, q.z * 40.0), vec2(200.0, KNIT_PERIOD * 40.0)), 0.5, smoothstep(0.5, 1.0, fuzzRate)) : 0.5;
    // Two yarns: the cables in one, the knit between them in another, and every so often a
    // band of rows knitted in a third colour round the tube.
    float cable = step(mod(floor(g.x), 2.0), 0.5);
    vec3 yarn = mix(mix(paletteStop(1), paletteStop(2), 0.3 + 0.4 * fuzz), mix(paletteStop(3), paletteStop(2), 0.3 + 0.4 * fuzz), (1.0 - cable) * (1.0 - crowd * 0.5) * 0.7);
    float band = smoothstep(0.35, 0.3, abs(fract(g.y / 12.0) - 0.5)) * smoothstep(0.15, 0.2, abs(fract(g.y / 12.0) - 0.5));
    yarn = mix(yarn, mix(paletteStop(4), paletteStop(0), 0.35), band * (1.0 - crowd) * 0.8);
    vec3 wool = yarn * (0.35 + 0.65 * relief);
    vec3 colour = portalLit(wool, bumped, ride, t, 6.0, 0.05, 1.6);
    // Soft fuzz catches the light on the rims of the stitches.
    colour += wool * square(1.0 - max(dot(bumped, -ride.rd), 0.0)) * (0.3 + 0.5 * audioTreble());
    // The kick lights the raised strands in the band's colour.
    colour += mix(paletteStop(4), paletteStop(0), 0.35) * relief * 0.7 * kick();
    vec3 haze = mix(paletteStop(1), paletteStop(0), 0.5) * 0.3;
    return applyFog(colour, t, haze);
}

float knitDistance() { return surgingTravel(0.3); }

vec4 cableKnitTubeFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, knitDistance(), KNIT_PERIOD);
    // Low against the wall of the tube and looking across at its far side: the knit arches over
    // the picture and the way ahead opens off to one side. The camera creeps round the wall,
    // and the gaze turns from the far wall to the way ahead and back; the beat clock hurries
    // both.
    float creep = wrapPhase(phase() * 0.07 + beatClock() * 0.04, TAU);
    float round_ = 1.1 * sin(creep);
    float ahead = 0.5 + 0.5 * sin(2.0 * creep + 1.3);
    mat2 turn = rot2(round_);
    ride.ro.xy = 0.12 * vec2(sin(ride.along * (TAU / 12.0) + wrapPhase(phase() * 0.4, TAU)), 0.0) + turn * vec2(0.0, -0.45);
    vec2 across = turn * vec2(0.0, 0.8 - 0.5 * ahead);
    ride.rd = portalAim(p, vec3(across, 1.0 + 0.6 * ahead), 0.95);
    return finish(knitWorld(ride), fragCoord);
}

vec4 cableKnitTubeCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), knitDistance(), KNIT_PERIOD, 0.5, coasterOf(TRACK_LATTICE, 0.75, 0.08, 0.12, 0.0));
    return finish(coasterTrack(ride, knitWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Basket Weave Burrow (318) and Basket Weave Burrow Coaster (451)
//
// Crawling along a burrow lined with wicker: a low, wide earthen tunnel, its walls and roof woven
// from broad strips that pass over and under each other, with daylight leaking through the gaps
// of the weave. The floor is packed earth. The crawl bobs with the beat clock; the kick floods
// the gaps with coloured light, the treble sets dust motes glinting. Size scales the weave.

const float BASKET_PERIOD = 32.0;
const float BASKET_FLOOR = -0.45;

float basketWall(vec3 q) {
    float lumps = 0.04 * sin(q.z * (TAU / 8.0) + q.x * 2.0) * sin(q.z * (TAU / 4.0) - q.y * 3.0);
    float shell = 1.0 + lumps - length(q.xy * vec2(0.72, 1.25));
    return min(shell, q.y - BASKET_FLOOR);
}

// The burrow's normal at q, facing its inside: the gradient of basketWall's nearer piece, the
// lumpy shell or the floor, worked out directly.
vec3 basketNormal(vec3 q) {
    float a = q.z * (TAU / 8.0) + q.x * 2.0;
    float b = q.z * (TAU / 4.0) - q.y * 3.0;
    vec2 sa = vec2(sin(a), cos(a));
    vec2 sb = vec2(sin(b), cos(b));
    vec2 v = q.xy * vec2(0.72, 1.25);
    float l = max(length(v), 1e-5);
    float shell = 1.0 + 0.04 * sa.x * sb.x - l;
    if (q.y - BASKET_FLOOR < shell) {
        return vec3(0.0, 1.0, 0.0);
    }
    vec3 lumps = 0.04 * vec3(2.0 * sa.y * sb.x, -3.0 * sa.x * sb.y, (TAU / 8.0) * sa.y * sb.x + (TAU / 4.0) * sa.x * sb.y);
    return normalize(lumps - vec3(0.72 * v.x, 1.25 * v.y, 0.0) / l);
}

// The weave at g: the strip's relief (0 in a gap) and whether the strip runs round (1) or along.
// `rate` is the weave's change across a pixel (cells): every edge is softened over at least a
// pixel, and a strip fades out at the ends of its cell, where it dives under its neighbour
// across the gap, rather than stopping short against it (a hard step that stair-steps where the
// cells crowd and the gaps' light outlines it).
vec2 basketWeave(vec2 g, float rate) {
    vec2 cell = floor(g);
    vec2 f = fract(g) - 0.5;
    bool round = mod(cell.x + cell.y, 2.0) < 0.5;
    float across = round ? f.y : f.x;
    float along = round ? f.x : f.y;
    float soft = max(0.04, rate);
    float strip = smoothstep(0.4 + soft, 0.4 - soft, abs(across)) * smoothstep(0.5, 0.5 - soft, abs(along));
    float arch = 0.6 + 0.4 * cos(along * PI);
    return vec2(strip * arch, round ? 1.0 : 0.0);
}

vec3 basketWorld(Ride ride) {
    float t;
    bool hit;
    RIDE_TRACE(basketWall, ride, 0.4, 0.15, 32, 40.0, t, hit);
    RIDE_SETTLE(basketWall, ride, t);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    vec3 n = basketNormal(q);
    bool floorHit = q.y < BASKET_FLOOR + 0.01 + 0.002 * t;
    vec3 daylight = mix(paletteStop(4), vec3(1.0), 0.3) * (0.7 + 0.3 * audioSwell()) + paletteStop(2) * 1.5 * kick();
    // The weave's place and rates, for every pixel (derivatives need uniform control flow).
    float a = passageAngle(q.xy);
    float around = floor(24.0 / sizeScale() + 0.5);
    vec2 g = vec2(a * around, q.z * floor(BASKET_PERIOD * 4.0 / sizeScale() + 0.5) / BASKET_PERIOD);
    float rate = max(wrappedRate(a) * around, fwidth(g.y));
    vec2 weave = basketWeave(g, rate);
    // The gaps are a tenth of a cell wide: they take their mean once a cell spans fewer than
    // about twenty pixels, before the bright lines between the strips thin into dotted steps.
    float crowd = smoothstep(0.05, 0.2, rate);
    float relief = mix(weave.x, 0.7, crowd);
    vec2 slope = slopeOf(relief, g) * (1.0 - crowd);
    vec3 colour;
    if (floorHit) {
        float earth = fbm2Loop(vec2(q.x * 3.0, q.z * 3.0), vec2(1e4, BASKET_PERIOD * 3.0));
        vec3 soil = mix(paletteStop(0) * 0.3, paletteStop(1) * 0.35, earth);
        colour = portalLit(soil, n, ride, t, 4.0, 0.0, 1.5);
        // Spots of daylight fallen through the weave.
        float spots = smoothstep(0.6, 0.75, noise2Loop(vec2(q.x * 4.0, q.z * 4.0), vec2(1e4, BASKET_PERIOD * 4.0)));
        colour += daylight * spots * 0.25 * soil * 4.0;
    } else {
        vec3 bumped = portalBump(n, slope, 0.1);
        vec3 wicker = mix(paletteStop(2), paletteStop(3), 0.3 + 0.3 * weave.y) * 0.8;
        // Grain along each strip: six lines a cell, gone before they crowd below two pixels.
        wicker *= 0.8 + 0.2 * sin((weave.y > 0.5 ? g.y : g.x) * (TAU * 6.0)) * (1.0 - smoothstep(0.03, 0.08, rate));
        colour = portalLit(wicker * relief, bumped, ride, t, 10.0, 0.15, 1.4);
        // Daylight through the gaps of the weave.
        float gap = mix(smoothstep(0.2, 0.0, weave.x), 0.15, crowd);
        colour += daylight * gap * 0.9;
    }
    // Dust motes in the light, glinting with the treble.
    vec2 mote = vec2(ride.rd.x / ride.rd.z, ride.rd.y / ride.rd.z) * 14.0 + vec2(0.0, wrapPhase(phase() * 0.3, 64.0));
    float dust = step(0.97, hash12(floor(mote))) * smoothstep(0.25, 0.0, length(fract(mote) - 0.5)) * (0.2 + audioTreble());
    colour += daylight * dust * 0.5;
    vec3 haze = mix(paletteStop(0), daylight, 0.25) * 0.3;
    return applyFog(colour, t, haze);
}

float basketDistance() { return surgingTravel(0.3); }

vec4 basketWeaveBurrowFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, basketDistance(), BASKET_PERIOD);
    // A crawl: low, bobbing with the beat clock, looking a little up and to the side; it wends
    // from one side of the burrow to the other, looking across at the far wall; the beat clock
    // hurries it on.
    float bob = 0.04 * sin(wrapPhase(phase() * 3.0 + beatClock() * PI, TAU));
    float wend = sin(wrapPhase(phase() * 0.11 + beatClock() * 0.05, TAU));
    ride.ro.xy = vec2(-0.3 + 0.55 * wend, BASKET_FLOOR + 0.25 + bob);
    ride.rd = portalAim(p, vec3(0.1 - 0.35 * wend, 0.12, 1.0), 0.9);
    return finish(basketWorld(ride), fragCoord);
}

vec4 basketWeaveBurrowCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), basketDistance(), BASKET_PERIOD, vec2(0.0, 0.1), 0.5, coasterOf(TRACK_RAILS, 0.95, 0.07, 0.16, 0.12));
    return finish(coasterTrack(ride, basketWorld(ride)), fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Louvre Tunnel (319) and Louvre Tunnel Coaster (452)
//
// A tall rectangular tunnel whose walls and roof are louvres: rows of slanted slats with bright
// daylight pouring between them, striping the floor with light and shade. The slats turn,
// opening and closing as the music breathes: the swell opens them, the kick throws them open
// with a flash of coloured light, and a wave of turning runs along the tunnel with the beat
// clock. Size scales the slats.

const float LOUVRE_PERIOD = 48.0;
const vec2 LOUVRE_HALF = vec2(1.3, 1.0);

float louvreSpacing() { return 0.2 * sizeScale(); }

// How far the slats stand open at distance z (radians from closed).
float louvreTilt(float z) {
    float wave = 0.5 + 0.5 * sin(z * (TAU / 12.0) - wrapPhase(beatClock() * 2.0, TAU));
    return 0.5 + 0.15 * sin(wrapPhase(phase() * 0.5, TAU)) + 0.25 * audioSwell() + 0.4 * kick() * wave;
}

// The turn of the slats where a ray meets them: taken once per ray (the layer of slats is thin).
mat2 louvreTurn = mat2(1.0);

// Slats of one louvred wall: (depth into the wall, height along it) in wall coordinates.
float louvreSlats(vec2 w) {
    float s = louvreSpacing();
    // The slats turn less than far enough to reach past their neighbours: only the two that
    // bracket the point can be nearest.
    float k = floor(w.y / s);
    float best = 1e3;
    for (int i = 0; i <= 1; ++i) {
        vec2 local = vec2(w.x, w.y - (k + float(i)) * s);
        local = louvreTurn * local;
        vec2 d = abs(local) - vec2(0.55 * s, 0.012);
        best = min(best, length(max(d, 0.0)) + min(max(d.x, d.y), 0.0));
    }
    return best;
}

float louvreMap(vec3 q) {
    float s = louvreSpacing();
    // The walls' slats stand in a layer just outside the tunnel; the roof's likewise.
    float walls = louvreSlats(vec2(abs(q.x) - LOUVRE_HALF.x - 0.5 * s, q.y));
    float roof = louvreSlats(vec2(q.y - LOUVRE_HALF.y - 0.5 * s, q.x));
    float floorPlane = q.y + LOUVRE_HALF.y;
    // Beyond the slats lies the daylight outside: a bound that stops the march.
    float outside = min(LOUVRE_HALF.x + 1.2 * s - abs(q.x), LOUVRE_HALF.y + 1.2 * s - q.y);
    return min(min(walls, roof), min(floorPlane, max(outside, 0.0) + 0.0));
}

// The daylight that falls in between the slats, lighting them and the floor; the kick floods it
// with colour.
vec3 louvreLight() {
    return mix(mix(paletteStop(4), vec3(1.0), 0.3), palette(0.5), 0.3) * (1.0 + 0.3 * audioSwell()) + paletteStop(2) * 0.9 * kick();
}

// The daylight seen through the gaps. The gaps fill much of the view: its brightest channel
// stays below where a bright look turns it white, so a pale palette or a loud kick shows its
// colour, not a white glare.
vec3 louvreDaylight(vec3 rd) {
    vec3 sky = mix(paletteStop(4), palette(0.4 + 0.2 * rd.y), 0.35) * (0.9 + 0.2 * audioSwell());
    sky = mix(sky, paletteStop(2), 0.6 * kick());
    return sky * min(1.0, 0.7 / max(max(sky.r, sky.g), max(sky.b, 1e-3)));
}

vec3 louvreWorld(Ride ride) {
    // The open middle of the tunnel is a box: leave it analytically, then search the thin layer
    // of slats (or stop on the floor) in a few steps.
    vec3 o = ride.ro;
    vec3 d = ride.rd;
    float toWall = (sign(d.x) * LOUVRE_HALF.x - o.x) / (abs(d.x) > 1e-5 ? d.x : 1e-5);
    float toRoof = d.y > 1e-5 ? (LOUVRE_HALF.y - o.y) / d.y : 1e4;
    float toFloor = d.y < -1e-5 ? (-LOUVRE_HALF.y - o.y) / d.y : 1e4;
    float far = 30.0;
    float t = min(min(max(toWall, 0.0), toRoof), min(toFloor, far));
    louvreTurn = rot2(louvreTilt(ride.along + t * d.z));
    bool hit = true;
    if (toFloor > t) {
        t = max(t - 0.02, 0.0);
        RIDE_MARCH(louvreMap, ride, 28, far, t, hit);
    }
    t = min(t, far);
    vec3 q = rideLocal(ride, ride.ro + ride.rd * t);
    float s = louvreSpacing();
    vec3 colour;
    bool outside = abs(q.x) > LOUVRE_HALF.x + 1.1 * s || q.y > LOUVRE_HALF.y + 1.1 * s;
    bool floorHit = q.y < -LOUVRE_HALF.y + 0.01 + 0.002 * t;
    // The rate of the floor's bars, for every pixel (derivatives need uniform control flow).
    float barRate = fwidth(q.x / s);
    if (outside) {
        colour = louvreDaylight(ride.rd);
    } else if (floorHit) {
        // Bars of daylight fall on the floor through the slats of the roof.
        float tilt = louvreTilt(q.z);
        float bars = 0.5 + 0.5 * sin((q.x / s) * TAU + tilt * 3.0);
        bars = mix(smoothstep(0.3, 0.7, bars), 0.5, smoothstep(0.3, 0.8, barRate)) * (0.4 + 0.6 * tilt);
        vec3 tiles = mix(paletteStop(0) * 0.25, paletteStop(1) * 0.3, step(0.5, fract(q.z * 0.5)));
        colour = tiles * (0.3 + 0.3 / (1.0 + 0.05 * t * t)) + louvreLight() * bars * 0.45 * tiles * 3.0;
    } else {
        vec3 n;
        PORTAL_NORMAL(louvreMap, q, n);
        vec3 slat = mix(paletteStop(3), vec3(0.85), 0.15);
        // Slats are lit from outside on their outer faces and glow at their edges.
        float outer = max(dot(n, normalize(vec3(sign(q.x), 1.0, 0.0))), 0.0);
        colour = slat * (0.05 + 0.7 * outer) * louvreLight() * 0.6 + portalLit(slat, n, ride, t, 20.0, 0.3, 0.35);
    }
    // Shafts of light in the dusty air: a thin haze of the daylight's colour, so the slats and
    // their shade keep their contrast down the tunnel instead of turning grey.
    vec3 haze = louvreDaylight(ride.rd) * 0.4;
    return applyFog(colour, t, haze);
}

float louvreDistance() { return surgingTravel(0.35); }

vec4 louvreTunnelFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    Ride ride = straightRide(p, louvreDistance(), LOUVRE_PERIOD);
    // Off the middle, looking across and up at the louvres: the walk drifts from one side of
    // the tunnel to the other, turning to look at the wall across from it and up at the roof;
    // the beat clock hurries it on.
    float stroll = wrapPhase(phase() * 0.11 + beatClock() * 0.05, TAU);
    float side = sin(stroll);
    ride.ro.xy = vec2(0.7 * side, -0.3 + 0.25 * sin(2.0 * stroll + 0.8));
    ride.rd = portalAim(p, vec3(-0.45 * side, 0.12 + 0.14 * sin(2.0 * stroll + 2.0), 1.0), 0.9);
    return finish(louvreWorld(ride), fragCoord);
}

vec4 louvreTunnelCoasterFragment(vec2 fragCoord) {
    Ride ride = coasterRide(sceneCoord(fragCoord), louvreDistance(), LOUVRE_PERIOD, 0.72, coasterOf(TRACK_RAILS, 0.45, 0.065, 0.2, 0.1));
    return finish(coasterTrack(ride, louvreWorld(ride)), fragCoord);
}
