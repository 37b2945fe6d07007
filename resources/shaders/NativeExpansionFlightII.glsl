// ExpansionFlightII: second takes on three flights, each its own view of the idea. Each scene is
// `vec4 <stem>Fragment(vec2)`, built on the helper kit of the prelude. Every scene travels: it
// flies on with travel(). Size scales the structures of each world.

// ---------------------------------------------------------------------------------------------
// Cascade Climb II (370)
//
// Rising straight up beside a great cliff: ribbons of waterfalls pour down its face past the
// climb, mossy ledges jut out at intervals with spray bursting off them, a rainbow stands in the
// spray, and to one side the cliff falls away to open sky over a hazy valley. Size scales the
// cliff's ledges and falls. The kick flares the falls in colour, the swell thickens the spray,
// the beat clock quickens the water, the treble glints in the spray.

const float CLIFF_PERIOD = 96.0;  // height after which the cliff repeats
const float CLIFF_FACE = 7.0;     // the face's distance from the climb

float cliffScale() { return mix(1.0, sizeScale(), 0.6); }
float cliffLedgeGap() { return CLIFF_PERIOD / floor(CLIFF_PERIOD / (4.0 * cliffScale())); }

// The face: how far it stands out towards the climb at (x, y), ledges included; to the right it
// swings back into the distance, leaving open sky. `fine` adds the rock's finer folds (the
// march goes without them; they are within its tolerance).
float cliffRelief(vec2 xy, bool fine) {
    float gap = cliffLedgeGap();
    float rows = CLIFF_PERIOD * 0.375;
    vec2 c = vec2(xy.x * 0.375, xy.y * 0.375);
    float rock = 0.5 * noise2Loop(c, vec2(4096.0, rows)) + 0.25;
    if (fine) {
        rock += 0.25 * (noise2Loop(c * 2.0 + 5.0, vec2(4096.0, rows * 2.0)) - 0.5) + 0.125 * (noise2Loop(c * 4.0 + 9.0, vec2(4096.0, rows * 4.0)) - 0.5);
    }
    float band = fract(xy.y / gap);
    float ledge = smoothstep(0.0, 0.06, band) * smoothstep(0.16, 0.1, band) * (0.7 + 0.6 * noise2Loop(vec2(xy.x * 0.5, floor(xy.y / gap)), vec2(4096.0, floor(CLIFF_PERIOD / gap + 0.5))));
    float recede = smoothstep(3.0, 9.0, xy.x) * (xy.x - 3.0) * 1.6;
    return 1.2 * rock + 0.9 * ledge * cliffScale() - recede;
}

float cliffField(vec3 q) { return (CLIFF_FACE - cliffRelief(q.xy, false) - q.z) * 0.55; }

// Water in a fall at (x, y): the falls pour down fixed columns, wavering as they go.
float cliffFall(vec2 xy, float flow, out float streak) {
    float s = cliffScale();
    float lane = 2.6 * s;
    float column = floor(xy.x / lane + 0.5);
    float centre = column * lane + 0.3 * sin(xy.y * (TAU * 3.0 / CLIFF_PERIOD) + column * 2.1);
    // Not every lane carries water, and each fall is its own width, some a thread, some a sheet,
    // widening as it drops from one ledge to the next.
    float gap = cliffLedgeGap();
    float drop = fract(xy.y / gap);
    float width = (0.15 + 0.55 * hash11(column + 3.0)) * s * (1.0 + 0.3 * audioSwell()) * (1.3 - 0.5 * drop);
    float runs = step(0.35, hash11(column * 1.7 + 11.0));
    float inFall = smoothstep(width, width * 0.5, abs(xy.x - centre)) * step(xy.x, 3.5) * step(-9.0, xy.x) * runs;
    streak = noise2Loop(vec2((xy.x - centre) * 9.0 / s, (xy.y + flow) * 0.75), vec2(4096.0, CLIFF_PERIOD * 0.75));
    return inFall;
}

vec4 cascadeClimbIIFragment(vec2 fragCoord) {
    // The falls pour down whatever the look's roll (a slight tilt of it shows): rolled on its
    // side the cliff would read as a striped slab.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    float t = phase();
    float climb = mod(travel() * 1.5, CLIFF_PERIOD);
    float flow = wrapPhase(t * 3.0 + beatClock() * 4.0, CLIFF_PERIOD);
    float sway = sin(wrapPhase(t * 0.15, TAU));
    // As the music drives on the climb swings out from the face and looks down the falls it has
    // risen past, then back in and up; a quiet passage rises steadily, looking up the cliff.
    float drive = smoothstep(0.2, 0.75, audioMomentum());
    float swing = sin(wrapPhase(beatClock() * 0.22, TAU));
    float out_ = (0.35 + 0.65 * drive) * (0.5 + 0.5 * swing);
    vec3 ro = vec3(-1.0 + 0.8 * sway - 4.0 * out_, climb, -4.0 - 6.0 * out_);
    vec3 rd = lookAtRay(p, ro, vec3(1.5 + 0.8 * sway + 2.0 * out_, climb + 1.5 - 6.0 * (0.35 + 0.65 * drive) * swing, CLIFF_FACE), 1.0);
    float flare = kick();
    vec3 sun = normalize(vec3(0.6, 0.5, -0.6));

    // The open sky and the valley far below, where the cliff swings away.
    float up = clamp(rd.y, -1.0, 1.0);
    vec3 colour = mix(palette(0.3) * 0.55 + 0.08, palette(0.8) * 0.2 + 0.04, smoothstep(-0.1, 0.7, up));
    colour = mix(colour, mix(paletteStop(3), palette(0.4), 0.5) * 0.25 + 0.05, smoothstep(0.0, -0.4, up));

    float tm = 0.5;
    bool hit = false;
    for (int i = 0; i < ROLLED(32); ++i) {
        vec3 q = ro + rd * tm;
        float d = cliffField(q);
        if (abs(d) < 0.004 * tm) {
            hit = true;
            break;
        }
        tm += d;
        if (tm > 45.0) {
            break;
        }
    }
    float mistDepth = min(tm, 45.0);
    // The face in full detail and its slope across the pixels (for every pixel, so the
    // derivatives are whole).
    vec3 q = ro + rd * mistDepth;
    vec2 xy = q.xy;
    float r0 = cliffRelief(xy, true);
    vec2 slope = slopeOf(r0, xy);
    if (hit) {
        vec3 n = normalize(vec3(slope, -1.0));
        float gap = cliffLedgeGap();
        float band = fract(xy.y / gap);
        float ledgeTop = smoothstep(0.1, 0.16, band) * smoothstep(0.22, 0.16, band);
        float blur = FOOTPRINT_BLUR(tm, 0.7, 0.2);
        // Wet dark rock, moss on the ledges and in the cracks.
        float grain = 0.5 * noise2Loop(xy * 3.0, vec2(4096.0, CLIFF_PERIOD * 3.0)) + 0.5 * noise2Loop(xy * vec2(8.0, 3.0) + 2.0, vec2(4096.0, CLIFF_PERIOD * 3.0));
        grain = mix(grain, 0.5, blur);
        // Dark wet basalt, streaked down the face, moss only on the ledges and in a few seams.
        vec3 rock = mix(vec3(0.2, 0.19, 0.2), palette(0.6), 0.2) * (0.45 + 0.6 * grain);
        float moss = max(ledgeTop, smoothstep(0.78, 0.9, grain) * 0.5);
        rock = mix(rock, mix(paletteStop(3), vec3(0.2, 0.4, 0.15), 0.4) * (0.4 + 0.4 * grain), moss);
        float diffuse = max(dot(n, sun), 0.0);
        vec3 lit = rock * (0.25 + 0.85 * diffuse);
        // The falls: sheets of water streaming down over the rock.
        float streak;
        float fall = cliffFall(xy, flow, streak);
        streak = mix(streak, 0.5, blur);
        // White water streaming down in threads, darker glassy water between them, a sheen
        // where it catches the sky.
        float threads = smoothstep(0.35, 0.75, streak);
        vec3 water = mix(mix(palette(0.45), vec3(0.3, 0.38, 0.42), 0.5) * 0.6, vec3(0.9, 0.93, 0.96), 0.25 + 0.7 * threads);
        water *= 0.8 + 0.3 * diffuse;
        water += palette(0.7 + 0.2 * streak) * flare * 0.5;
        // White water where each fall strikes a ledge and bursts over it.
        float splash = smoothstep(0.25, 0.1, band) * smoothstep(0.0, 0.05, band);
        lit = mix(lit, water, fall * (0.75 + 0.25 * streak));
        lit = mix(lit, vec3(0.9, 0.93, 0.95) * (0.8 + 0.2 * diffuse), fall * splash * 0.7);
        colour = applyFog(lit, tm * 0.25, palette(0.3) * 0.5 + 0.1);
    }
    // Spray: a mist hanging off every ledge, thicker with the swell, glinting with the treble.
    float gap = cliffLedgeGap();
    float spray = 0.0;
    for (int k = 0; k < 3; ++k) {
        float ledgeY = (floor(climb / gap) + float(k)) * gap;
        float tl = abs(rd.y) > 1e-3 ? (ledgeY - ro.y) / rd.y : -1.0;
        if (tl > 0.0 && tl < mistDepth + 2.0) {
            vec3 at = ro + rd * tl;
            float near = smoothstep(3.0, 0.0, abs(at.z - (CLIFF_FACE - 1.0)));
            spray += near * (0.5 + 0.5 * noise2(at.xz * 0.8 + vec2(0.0, wrapPhase(t * 0.5, 64.0))));
        }
    }
    spray = clamp(spray * (0.45 + 0.4 * audioSwell()), 0.0, 1.0);
    // The rainbow: a bow round the point opposite the sun, seen only through the spray.
    float bowAngle = acos(clamp(dot(rd, -sun), -1.0, 1.0));
    float bow = smoothstep(0.05, 0.0, abs(bowAngle - 0.73));
    vec3 rainbow = palette((bowAngle - 0.68) * 20.0) * bow;
    colour = mix(colour, vec3(0.8, 0.85, 0.9) * 0.8, spray * 0.5) + rainbow * (0.2 + spray) * 0.8;
    // Glints in the spray: round points in a fine scatter, which fade where they would shrink
    // to a pixel, not square blocks.
    vec2 glintAt = p * 70.0;
    float glintFade = 1.0 - smoothstep(0.25, 0.5, fwidth(glintAt.x));
    float glint = step(0.97, hash12(floor(glintAt) + floor(wrapPhase(t * 10.0, 256.0)))) * smoothstep(0.4, 0.15, length(fract(glintAt) - 0.5)) * glintFade;
    colour += vec3(0.8) * glint * spray * audioTreble();
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Night Orbit II (371)
//
// Low orbit over the night side of a planet: the curved horizon arcs across the view under a
// thin band of airglow and the stars, and below, the dark world slides past: coastlines strung
// with city lights linked by glowing roads, a moonlit ocean, and storm clouds flickering with
// lightning, while the dawn gathers on the horizon ahead. Size scales the cities and their
// roads. The kick sets the storms flashing in colour, the swell brightens the airglow and the
// dawn, the beat clock speeds the ground below, the treble twinkles the cities.

const float ORBIT_PERIOD = 256.0;
const float ORBIT_PLANET = 30.0;  // the planet's radius; the orbit is ORBIT_ALTITUDE above it
const float ORBIT_ALTITUDE = 0.9;

float orbitCityScale() { return mix(1.0, sizeScale(), 0.6); }

vec4 nightOrbitIIFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float s = orbitCityScale();
    float distance = mod(travel() * 0.8, ORBIT_PERIOD);
    vec3 ro = vec3(0.0, ORBIT_PLANET + ORBIT_ALTITUDE, 0.0);
    vec3 rd = lookAtRay(p, ro, ro + vec3(0.0, -0.5, 1.0), 1.0);
    float flare = kick();
    vec3 dawnDir = normalize(vec3(0.3, -0.05, 1.0));
    float dawn = pow(max(dot(normalize(vec3(rd.x, 0.0, rd.z)), dawnDir), 0.0), 6.0) * (0.6 + 0.5 * audioSwell());

    // Space: stars, the airglow hugging the limb, the dawn's glow along it.
    vec3 colour = paletteStop(0) * 0.04 + 0.015;
    vec2 starGrid = vec2(atan(rd.x, rd.z), rd.y) * 120.0;
    colour += vec3(0.85) * starField(starGrid, 0.88, wrapPhase(t * 2.0, TAU));
    // The limb's elevation seen from orbit: rays below it meet the planet.
    float horizonDip = -sqrt(max(1.0 - square(ORBIT_PLANET / (ORBIT_PLANET + ORBIT_ALTITUDE)), 0.0));
    float aboveLimb = rd.y - horizonDip;
    float airglow = exp(-abs(aboveLimb - 0.012) / 0.008) * 0.9 + exp(-max(aboveLimb, 0.0) / 0.08) * 0.25;
    colour += palette(0.4) * airglow * (0.6 + 0.6 * audioSwell() + 0.9 * kick());
    colour += incandescent(paletteStop(2), 0.3) * dawn * exp(-max(aboveLimb, 0.0) / 0.04) * 0.9;

    // The planet: where the ray meets the sphere.
    vec3 oc = ro;  // the planet's centre is the origin
    float b = dot(oc, rd);
    float c = dot(oc, oc) - ORBIT_PLANET * ORBIT_PLANET;
    float disc = b * b - c;
    if (disc > 0.0 && -b - sqrt(disc) > 0.0) {
        float tp = -b - sqrt(disc);
        vec3 hitp = ro + rd * tp;
        vec3 n = hitp / ORBIT_PLANET;
        // The ground's coordinates: arc lengths across and along the orbit, scrolled with it.
        vec2 g = vec2(atan(n.x, n.y), atan(n.z, n.y)) * ORBIT_PLANET + vec2(0.0, distance);
        float grazing = clamp(dot(-rd, n), 0.02, 1.0);
        float blur = FOOTPRINT_BLUR(tp, grazing, 0.13 * s);
        // Every pattern repeats a whole number of times along the orbit's period.
        float rows = ORBIT_PERIOD * 0.0625;
        float land = fbm2Loop(g * 0.0625, vec2(4096.0, rows)) - 0.33;
        float isLand = smoothstep(-0.01, 0.02, land);
        // The ocean mirrors the moon in a long glitter path; the land is dark.
        vec3 ocean = paletteStop(0) * 0.08 + palette(0.45) * 0.1;
        float moonPath = exp(-abs(g.x + 2.0 * sin(g.y * (TAU / ORBIT_PERIOD))) * 0.25) * (0.5 + 0.5 * noise2Loop(g * vec2(2.0, 0.5), vec2(4096.0, ORBIT_PERIOD * 0.5)));
        ocean += mix(vec3(0.5, 0.55, 0.6), palette(0.45), 0.4) * 0.45 * moonPath * (1.0 - blur * 0.5);
        // Moonlit land: darker than the sea's glitter, its hills picked out by the moon.
        vec3 moonlitLand = (vec3(0.05, 0.055, 0.06) + paletteStop(3) * 0.1) * (0.7 + 0.9 * clamp(land * 2.0, 0.0, 0.6));
        vec3 ground = mix(ocean, moonlitLand, isLand);
        // Cities: clusters along the coasts and inland, joined by roads of light.
        float coast = smoothstep(0.12, 0.0, abs(land));
        float people = (0.5 * coast + 0.7 * smoothstep(0.0, 0.25, fbm2Loop(g * 0.25, vec2(4096.0, ORBIT_PERIOD * 0.25)))) * isLand;
        float cells = 2.0 * max(floor(ORBIT_PERIOD / (0.45 * s)), 1.0);
        vec2 cityGrid = g * (cells / ORBIT_PERIOD);
        vec2 cell = vec2(floor(cityGrid.x), mod(floor(cityGrid.y), cells));
        float seed = hash12(cell);
        vec2 spot = fract(cityGrid) - 0.5 - 0.5 * (hash22(cell + 1.0) - 0.5);
        // A city's core a point of light at any distance (never thinner than a pixel), its
        // suburbs a soft glow round it.
        float pixel = max(fwidth(cityGrid.x), 0.02);
        float city = exp(-dot(spot, spot) / max(0.004, pixel * pixel)) * step(0.3, seed) * (0.6 + 0.4 * seed);
        float sprawl = exp(-dot(spot, spot) / 0.04) * step(0.3, seed) * 0.35;
        // Roads: lit lines from each city to its neighbours to the east and the north (and so,
        // from the cells behind, to the west and the south).
        float road = 0.0;
        float roadWidth = max(fwidth(cityGrid.x) * 0.7, 0.015);
        for (int k = 0; k < 4; ++k) {
            vec2 from = vec2(float(k == 1), float(k == 3)) * -1.0;
            vec2 step_ = k < 2 ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
            vec2 a = cell + from;
            vec2 bc = a + step_;
            vec2 pa = a + 0.5 + 0.5 * (hash22(vec2(a.x, mod(a.y, cells)) + 1.0) - 0.5);
            vec2 pb = bc + 0.5 + 0.5 * (hash22(vec2(bc.x, mod(bc.y, cells)) + 1.0) - 0.5);
            float both = step(0.3, hash12(vec2(a.x, mod(a.y, cells)))) * step(0.3, hash12(vec2(bc.x, mod(bc.y, cells))));
            float d = sdSegment2(vec2(cityGrid.x, cell.y + fract(cityGrid.y)), pa, pb);
            road = max(road, smoothstep(roadWidth, 0.0, d) * both);
        }
        road = mix(road, 0.08, blur);
        float twinkle = 0.85 + 0.15 * sin(wrapPhase(t * 6.0, TAU) + seed * 40.0) * (0.5 + audioTreble());
        vec3 sodium = mix(vec3(1.0, 0.7, 0.35), palette(seed * 2.0), 0.3);
        float lights = (city * twinkle * 2.0 + sprawl * 1.4 + road * 0.7) * people * (0.9 + 0.6 * flare);
        ground += sodium * lights * mix(1.0, 0.5, blur);
        // Storm clouds drifting over it all, flickering with lightning on the kick.
        float cloudRows = 12.0;
        vec2 cg = vec2(g.x * 0.05 + wrapPhase(t * 0.01, 64.0), g.y * (cloudRows / ORBIT_PERIOD));
        float cloud = smoothstep(0.5, 0.75, fbm2Loop(cg, vec2(64.0, cloudRows)));
        float bolt = smoothstep(0.6, 0.85, noise2(g * 0.3 + floor(wrapPhase(beatClock() * 3.0, 64.0)) * 3.7));
        // Their tops are silvered by the moon.
        ground = mix(ground, vec3(0.12, 0.13, 0.16) + palette(0.4) * 0.06, cloud * 0.7);
        ground += palette(0.6) * cloud * bolt * (0.05 + 1.2 * flare);
        // The kick's lightning lights the storms from within, washing the night side in colour.
        ground += palette(0.6) * (0.03 + 0.12 * cloud) * flare;
        // Haze thickens towards the limb and takes the airglow's colour; the dawn tints it.
        float limbHaze = pow(1.0 - grazing, 4.0);
        ground = mix(ground, palette(0.4) * 0.15 + incandescent(paletteStop(2), 0.3) * dawn * 0.3, limbHaze * 0.8);
        colour = ground;
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Cloud Sea II (372)
//
// Flying in the gap between two decks of cloud: a billowing floor below, a dark ceiling above
// broken by holes through which shafts of sunlight fall slanting across the gap and light pools
// on the floor, the far distance glowing where the decks meet. Size scales the billows and the
// holes. The kick flashes the shafts in colour, the swell widens the holes, the beat clock
// surges the flight, the treble glitters ice in the shafts.

const float DECK_PERIOD = 128.0;
const float DECK_FLOOR = 0.0;
const float DECK_CEILING = 3.2;

float deckScale() { return mix(1.0, sizeScale(), 0.6); }

// How open the ceiling is at (x, z): 1 in a hole, 0 in solid cloud. The shafts take only the
// holes' broad shape (`ragged` false), so their light has no hard or grainy walls.
float deckHole(vec2 xz, float rows, bool ragged) {
    float s = deckScale();
    vec2 c = vec2(xz.x * 0.3 / s, xz.y * rows / DECK_PERIOD);
    float n = 0.7 * noise2Loop(c, vec2(4096.0, rows));
    float open = 0.72 - 0.06 * audioSwell();
    if (!ragged) {
        return smoothstep(open - 0.2, open + 0.05, n + 0.15);
    }
    n += 0.3 * noise2Loop(c * 2.0 + 3.0, vec2(4096.0, rows * 2.0));
    return smoothstep(open, open + 0.1, n);
}

// The floor's billows at (x, z): 0 in the creases between them, rounding up to 1 on their
// tops. Each octave is folded (|2n - 1|, the fold softened) so the billows heap up as round
// puffs parted by creases, as cumulus does, rather than rolling like dunes.
// `blur` (0…1) softens the folds and settles the finer octave where they would crowd the pixels.
float deckBillow(vec2 xz, float s, float rowsB, float blur) {
    vec2 bc = vec2(xz.x * 0.4 / s, xz.y * rowsB / DECK_PERIOD);
    float a = 2.0 * noise2Loop(bc, vec2(4096.0, rowsB)) - 1.0;
    float b = 2.0 * noise2Loop(bc * 2.0 + 5.0, vec2(4096.0, rowsB * 2.0)) - 1.0;
    float soft = 0.01 + 0.3 * blur;
    float h = 0.68 * sqrt(a * a + soft) + 0.32 * mix(sqrt(b * b + soft), 0.5, blur);
    return smoothstep(0.1, 0.75, h);
}

vec4 cloudSeaIIFragment(vec2 fragCoord) {
    // The flight between the decks stays near level whatever the look's roll (a slight tilt of
    // it shows): rolled on its side the gap would read as two smears.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    float t = phase();
    float s = deckScale();
    float rows = max(floor(DECK_PERIOD * 0.3 / s), 4.0);
    float distance = mod(travel() * 3.0, DECK_PERIOD);
    // As the music drives on the plane swoops down towards the billows and up under the
    // ceiling, banking as it weaves; a quiet passage flies level through the gap.
    float drive = smoothstep(0.2, 0.75, audioMomentum());
    float swoop = sin(wrapPhase(beatClock() * 0.27, TAU));
    float weave = sin(wrapPhase(beatClock() * 0.15, TAU));
    vec3 ro = vec3(2.0 * drive * weave, 1.5 + 0.25 * sin(wrapPhase(t * 0.2, TAU)) - 0.75 * drive * swoop, 0.0);
    vec3 rd = lookAtRay(p, ro, vec3(2.6 * drive * weave, 2.3 - 0.9 * drive * swoop, 8.0), 1.0);
    rd.xy = rot2(0.3 * drive * weave) * rd.xy;
    float flare = kick();
    // The sun, high and to one side: the shafts slant away from it.
    vec3 sun = normalize(vec3(-0.45, 1.0, 0.35));
    // Sunlight takes the palette's colour (deepened by itself, so a pale palette stays a colour).
    // Sunlight is near white, warmed by the palette; the palette's full colour is for the kick.
    vec3 sunTint = mix(vec3(1.0, 0.93, 0.82), palette(0.25), 0.3);
    vec3 glow = sunTint * 0.9;
    // The air of the gap: a cool grey-blue, tinted by the palette.
    vec3 gapColour = mix(vec3(0.32, 0.36, 0.44), palette(0.7), 0.25) * 0.6 + glow * 0.06;
    // The far distance where the two decks meet: a bright band.
    vec3 colour = gapColour + glow * 0.5 * exp(-abs(rd.y) * 12.0);

    // The floor is a field of billows standing up to `lift` above its base: the ray walks down
    // through their layer in growing steps and settles its hit between the last two, so near
    // billows stand round and hide the troughs behind them.
    float lift = 0.45 * s;
    float rowsB = floor(DECK_PERIOD * 0.4 / s);
    float tFloor = 1e4;
    float billow = 0.0;
    if (rd.y < -1e-3) {
        float tTop = (DECK_FLOOR + lift - ro.y) / rd.y;
        float tBase = min((DECK_FLOOR - ro.y) / rd.y, 90.0);
        float span = tBase - tTop;
        float tPrev = tTop;
        float gapPrev = lift;
        tFloor = tBase;
        for (int i = 1; i <= ROLLED(8); ++i) {
            float ti = tTop + span * square(float(i) / 8.0);
            vec3 q = ro + rd * ti;
            float gap = q.y - DECK_FLOOR - lift * deckBillow(vec2(q.x, q.z + distance), s, rowsB, FOOTPRINT_BLUR(ti, max(2.0 * abs(rd.y), 0.3), 1.5 * s));
            if (gap < 0.0) {
                tFloor = mix(tPrev, ti, gapPrev / max(gapPrev - gap, 1e-4));
                // One more sample where the stride's ends put the surface, then the same again
                // within the part of the stride that still holds it: the long strides far off
                // would otherwise show as contour steps across the billows.
                vec3 g = ro + rd * tFloor;
                float gGap = g.y - DECK_FLOOR - lift * deckBillow(vec2(g.x, g.z + distance), s, rowsB, FOOTPRINT_BLUR(tFloor, max(2.0 * abs(rd.y), 0.3), 1.5 * s));
                vec2 from = gGap > 0.0 ? vec2(tFloor, gGap) : vec2(tPrev, gapPrev);
                vec2 to = gGap > 0.0 ? vec2(ti, gap) : vec2(tFloor, gGap);
                tFloor = mix(from.x, to.x, from.y / max(from.y - to.y, 1e-4));
                break;
            }
            tPrev = ti;
            gapPrev = gap;
        }
    }
    float tCeil = rd.y > 1e-3 ? (DECK_CEILING - ro.y) / rd.y : 1e4;
    float tHit = min(min(tFloor, tCeil), 90.0);
    vec3 at = ro + rd * tHit;
    vec2 xz = vec2(at.x, at.z + distance);
    // The ceiling's billows: a height pattern shaded by its slope across the pixels.
    vec2 bc = vec2(xz.x * 0.4 / s, xz.y * rowsB / DECK_PERIOD);
    // Far off, where the billows crowd the pixels, they settle to their mean.
    float ceilingBlur = FOOTPRINT_BLUR(tCeil, rd.y, 0.3 * s);
    float ceilingBillow = noise2Loop(bc, vec2(4096.0, rowsB)) * 0.57 + noise2Loop(bc * 2.0 + vec2(5.0, 3.0), vec2(4096.0, 2.0 * rowsB)) * 0.29;
    ceilingBillow = mix(ceilingBillow + noise2Loop(bc * 4.0 + vec2(15.0, 9.0), vec2(4096.0, 4.0 * rowsB)) * 0.14, 0.5, ceilingBlur);
    vec2 slope = slopeOf(ceilingBillow, xz) * 6.0 * s * square(1.0 - ceilingBlur);
    if (tFloor < tCeil && tFloor < 90.0) {
        float floorBlur = FOOTPRINT_BLUR(tFloor, max(2.0 * abs(rd.y), 0.3), 1.5 * s);
        billow = deckBillow(xz, s, rowsB, floorBlur);
        const float e = 0.06;
        vec2 grad = vec2(deckBillow(xz + vec2(e, 0.0), s, rowsB, floorBlur) - billow, deckBillow(xz + vec2(0.0, e), s, rowsB, floorBlur) - billow) / e * lift;
        // Far off, where a billow is smaller than a pixel, its relief settles flat.
        grad *= 1.0 / (1.0 + tFloor * 0.03 / s);
        vec3 n = normalize(vec3(-grad.x, 1.0, -grad.y));
        // Light falling through the holes above lands in bright pools on the floor.
        vec2 above = xz + sun.xz / sun.y * (DECK_CEILING - DECK_FLOOR);
        float pool = deckHole(above, rows, false);
        // Lit as dense mist, not a skin: the light a billow throws back grows with how squarely
        // the sun meets it and hardly fades as the eye looks along it, so the tops glow matte to
        // their rims.
        float toSun = clamp(dot(n, sun) * 0.8 + 0.2, 0.0, 1.0);
        float toEye = clamp(dot(n, -rd), 0.05, 1.0);
        float wrapLit = clamp(2.0 * toSun / (toSun + toEye), 0.0, 1.3);
        // Shadowed folds take a cool blue-grey with a little of the palette, so the sea never
        // reads as a grey muddle nor as a coloured smear.
        vec3 shade = mix(vec3(0.2, 0.23, 0.32), palette(0.75) * 0.4, 0.3);
        vec3 white = mix(vec3(0.95, 0.93, 0.9), palette(0.2), 0.1);
        vec3 floorColour = mix(shade, white, min(wrapLit * (0.5 + 0.5 * pool), 1.2));
        // Deep in the troughs between the billows the light is shut out; the tops stand out,
        // their sunward edges rimmed with light.
        floorColour *= 0.3 + 0.85 * smoothstep(0.0, 0.7, billow);
        floorColour += white * 0.25 * pow(1.0 - clamp(dot(n, -rd), 0.0, 1.0), 3.0) * wrapLit;
        // The pools of sunlight are warm, and flash in colour on the kick.
        floorColour = mix(floorColour, mix(floorColour, vec3(1.0), 0.35) * mix(glow, palette(0.15), flare) * 1.5, pool * wrapLit * (0.35 + 0.8 * flare));
        // The kick flushes the billows' sunward sides with the palette's colour.
        floorColour += mix(glow, palette(0.15), 0.6) * 0.22 * flare * wrapLit;
        // The gap is clear air: haze gathers only in the distance, so the billows keep their
        // shape and shading instead of greying out.
        // Far off, where the march's strides grow long, the haze of the gap closes over them.
        colour = mix(applyFog(floorColour, tFloor * 0.12, colour), colour, smoothstep(25.0, 70.0, tFloor));
    } else if (tCeil < 90.0) {
        // The ceiling's underside: dark, with holes onto the bright sky and silver rims.
        float hole = deckHole(xz, rows, true);
        vec3 n = normalize(vec3(-slope.x, -1.0, -slope.y));
        // The underside is lit from below by the light the sunlit floor throws back: a soft
        // blue-grey, brightest on the bulges that face down, darker in the folds between them.
        vec3 under = mix(vec3(0.34, 0.37, 0.45), palette(0.75) * 0.5, 0.2) * (0.45 + 0.7 * max(dot(n, vec3(0.0, -1.0, 0.0)), 0.0));
        under *= 0.55 + 0.7 * ceilingBillow;
        under += glow * 0.12 * smoothstep(0.5, 0.9, ceilingBillow);
        float rim = hole * (1.0 - hole) * 4.0;
        // Round each hole the cloud thins into a sunlit wall: the hole reads as a gap through a
        // thick deck, not a flat patch of sky.
        float wall = deckHole(xz, rows, false) * (1.0 - hole);
        under = mix(under, mix(vec3(0.85, 0.83, 0.8), glow, 0.5) * (0.55 + 0.45 * ceilingBillow), wall * 0.8);
        // Through the holes: the blue above, brightest towards the sun, with high cloud.
        // High cloud streaks drift across the sky seen through the holes.
        float streaks = noise2Loop(vec2(xz.x * 0.15 / s, xz.y * 2.0 * rows / DECK_PERIOD) * vec2(1.0, 0.25), vec2(4096.0, rows * 0.5));
        vec3 sky = mix(mix(vec3(0.5, 0.68, 0.95), palette(0.55), 0.3), glow, 0.3 + 0.5 * pow(max(dot(rd, sun), 0.0), 3.0)) * (0.7 + 0.4 * ceilingBillow);
        sky = mix(sky, vec3(0.9, 0.9, 0.92) * glow * 1.2, 0.45 * smoothstep(0.45, 0.75, streaks));
        vec3 ceilingColour = mix(under, sky, hole) + mix(glow, palette(0.2), 0.3) * rim * 0.3;
        colour = mix(applyFog(ceilingColour, tCeil * 0.12, colour), colour, 0.4 * smoothstep(0.6, 1.0, ceilingBlur));
    }
    // Shafts: light through the holes, sampled at a few heights in the gap along the ray.
    float shafts = 0.0;
    float reach = min(tHit, 24.0);
    for (int i = 0; i < 4; ++i) {
        float ts = reach * (float(i) + 0.5) / 4.0;
        vec3 sp = ro + rd * ts;
        // Trace back up along the sunlight to the ceiling: is there a hole there?
        vec2 source = vec2(sp.x, sp.z + distance) + sun.xz / sun.y * (DECK_CEILING - sp.y);
        shafts += deckHole(source, rows, false) * exp(-ts * 0.04);
    }
    // Light gathered along the ray saturates (the haze it lights also hides what lies behind),
    // so a ray grazing down a long shaft glows but never sums to a white smear.
    shafts = 1.0 - exp(-shafts * reach / 4.0 * 0.24);
    vec3 shaftColour = mix(glow, palette(0.1 + 0.3 * flare), 0.15 + 0.6 * flare);
    // The kick floods the shafts with colour rather than white.
    // The shafts blaze brighter as the music drives on, so a drop lights the gap more than a
    // quiet passage does.
    colour = mix(colour, colour * 0.7 + shaftColour * (0.5 + 0.5 * flare), shafts * (0.55 + 0.4 * drive));
    // Ice glittering in the light.
    vec2 ig = p * 40.0 + vec2(0.0, wrapPhase(t * 0.5, 64.0));
    float ice = step(0.975, hash12(floor(ig))) * smoothstep(0.3, 0.0, length(fract(ig) - 0.5));
    colour += vec3(0.9) * ice * clamp(shafts, 0.0, 1.0) * audioTreble() * 2.0;
    // Exposed for the white floor: the light pools and shafts keep their colour, not clip.
    return finish(colour * 0.74, fragCoord);
}
