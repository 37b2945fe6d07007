// Drive: the road at night. Each scene is `vec4 <stem>Fragment(vec2)`, built on the helper kit
// of the prelude. Every scene travels: it moves along the road with travel().

// ---------------------------------------------------------------------------------------------
// Neon Trails (141)
//
// A night drive through a city canyon on a long-exposure photograph: the car weaves between the
// lanes of a long straight avenue between tall facades of lit windows and neon signs, the lights of the traffic stretch
// into neon trails along every lane and shine in the wet asphalt, street lamps stream past
// overhead and the sky glows over the rooftops. The look's roll only tilts the driver's head a
// little (the car banks into its own weave), so the road stays below and the skyline above in
// every look. Size scales the trail width. The kick flares the trails and the
// signs, the beat clock speeds the traffic, the swell brings more of it, the treble sets the
// lamps flickering.

// The road repeats after ROAD_PERIOD; every pattern along it has a whole number of periods in
// that length.
const float ROAD_PERIOD = 240.0;
const float LANE = 0.9;
const float STREET_HALF = 3.6;  // from the road's centre line to the facades
const float BLOCK = 4.0;        // length of one building along the street

// Trails of the lights at height `height` above the road, up to the distance `limit` along the
// ray: lanes of streaks, broken into the trails of single cars that run at their own speeds.
vec3 neonTrailLayer(vec3 ro, vec3 rd, float height, float distance, float flow, float tint, float limit) {
    if (abs(rd.y) < 1e-4) {
        return vec3(0.0);
    }
    float t = (height - ro.y) / rd.y;
    if (t <= 0.0 || t > limit) {
        return vec3(0.0);
    }
    float u = ro.x + rd.x * t;
    float z = ro.z + rd.z * t + distance;
    float width = 0.025 * sizeScale() * (1.0 + 0.02 * t);
    // A streak's glow reaches less than a lane: the pixel's own lane and the nearer neighbour are
    // all that can light it.
    float own = clamp(floor(u / LANE), -3.0, 2.0);
    float nearer = clamp(own + (u > (own + 0.5) * LANE ? 1.0 : -1.0), -3.0, 2.0);
    vec3 colour = vec3(0.0);
    for (int k = 0; k < 2; ++k) {
        float lane = k == 0 ? own : nearer;
        float centre = (lane + 0.5) * LANE;
        float d = abs(u - centre);
        float streak = smoothstep(width, 0.0, d) + 0.25 * glowFalloff(d, width * 3.0);
        // Cars: each lane carries trails with gaps, flowing at the lane's speed.
        float speed = lane < 0.0 ? 1.0 : -1.4;
        float cars = fract(z * (15.0 / ROAD_PERIOD) + lane * 0.37 - flow * speed * 0.05);
        // A car's trail fades in at its head and out at its tail, so its glow has no hard end.
        float busy = smoothstep(0.0, 0.06, cars) * smoothstep(0.85 - 0.25 * audioSwell(), 0.65, cars);
        vec3 c = palette(tint + lane * 0.25 + (lane < 0.0 ? 0.0 : 0.9));
        colour += c * streak * busy * (k == 1 && nearer == own ? 0.0 : 1.0);
    }
    return colour * exp(-t * 0.03 * (0.5 + fogAmount()));
}

// A facade: floors of windows, some lit in warm or palette colours, ledges and block corners
// catching the street light, and on some blocks a neon sign. `blur` fades the windows to their
// mean where a pixel spans several of them.
vec3 neonFacade(vec2 w, float side, float blur, float flare) {
    vec2 cell = floor(w / vec2(0.45, 0.42));
    vec2 local = fract(w / vec2(0.45, 0.42)) - 0.5;
    float block = floor(w.x / BLOCK);
    float h = hash12(vec2(mod(cell.x, ROAD_PERIOD / 0.45), cell.y + side * 37.0));
    float window = smoothstep(0.3, 0.24, abs(local.x)) * smoothstep(0.3, 0.22, abs(local.y));
    float lit = step(0.45, h);
    vec3 glass = mix(vec3(1.0, 0.75, 0.45), palette(h * 2.0 + block * 0.3), 0.5) * (0.25 + 0.5 * fract(h * 7.0));
    vec3 colour = paletteStop(0) * 0.06 + vec3(0.02) + mix(glass * lit * window, vec3(0.08), blur);
    float ledge = mix(smoothstep(0.05, 0.0, abs(fract(w.y / 0.84) - 0.5) - 0.44), 0.1, blur);
    float corner = mix(smoothstep(0.08, 0.0, abs(fract(w.x / BLOCK) - 0.5) - 0.45), 0.05, blur);
    colour += vec3(0.05) * (ledge + corner);
    float sign = step(0.55, hash11(block + side * 5.0)) * smoothstep(0.06, 0.03, abs(fract(w.x / BLOCK) - 0.5)) * step(0.6, w.y) * step(w.y, 2.4);
    colour += incandescent(palette(hash11(block + 2.0) * 2.0), 0.2) * sign * flare * 0.8;
    return colour;
}

vec4 neonTrailsFragment(vec2 fragCoord) {
    float t = phase();
    float distance = mod(travel() * 2.0, ROAD_PERIOD);
    float flow = phase() * 4.0 + beatClock() * 6.0;
    // The car weaves from lane to lane, turning a little into each move.
    float weave = TAU * 3.0 / ROAD_PERIOD;
    vec3 ro = vec3(1.0 * sin(distance * weave), 0.55, 0.0);
    float heading = 0.25 * cos(distance * weave);
    vec2 p = rot2(-0.35 * heading) * gentleRoll(sceneCoord(fragCoord));
    vec3 rd = lookAtRay(p, ro, ro + vec3(heading, -0.2, 6.0), 1.1);
    float rate = length(fwidth(rd));  // the angle one pixel spans
    float flare = 0.9 + 1.2 * kick();
    vec3 haze = palette(0.55);

    // Sky over the rooftops: the city's glow, strongest low down, and low clouds it lights.
    // On the kick the glow over the rooftops swells.
    vec3 colour = mix(haze * 0.22 * (1.0 + 1.3 * kick()), paletteStop(0) * 0.05, smoothstep(0.0, 0.6, max(rd.y, 0.0)));
    if (rd.y > 0.02) {
        vec2 c = rd.xz / rd.y * 0.35 + vec2(0.0, distance * 0.02);
        float cloud = noise2Loop(c * 1.5, vec2(4096.0, ROAD_PERIOD * 0.03));
        colour += mix(haze, palette(0.9), cloud) * 0.22 * smoothstep(0.35, 0.8, cloud) * smoothstep(0.02, 0.2, rd.y);
    }
    float nearest = 1e4;
    // The facade on the side the ray turns to, each block its own height.
    float side = rd.x < 0.0 ? -1.0 : 1.0;
    float ft = (side * STREET_HALF - ro.x) / (abs(rd.x) > 1e-4 ? rd.x : side * 1e-4);
    vec3 fh = ro + rd * ft;
    float fz = fh.z + distance;
    float roof = 2.5 + 6.0 * hash11(mod(floor(fz / BLOCK), ROAD_PERIOD / BLOCK) + side * 11.0);
    if (ft < 150.0 && fh.y < roof && fh.y > 0.0) {
        nearest = ft;
        float blur = smoothstep(0.1, 0.45, rate * ft / max(abs(rd.x), 0.03) / 0.45);
        vec3 facade = neonFacade(vec2(fz, fh.y), side, blur, flare);
        // The trails light the foot of the facades.
        facade += palette(0.2) * 0.12 * exp(-fh.y * 1.5) * flare;
        colour = applyFog(facade, ft * 0.4, haze * 0.12);
    }
    // The road: wet asphalt with dashed lane lines, pools of lamplight, and the street mirrored.
    if (rd.y < 0.0) {
        float rt = -ro.y / rd.y;
        if (rt < nearest) {
            nearest = rt;
            vec3 hit = ro + rd * rt;
            float z = hit.z + distance;
            float u = hit.x;
            float blur = smoothstep(0.05, 0.3, rate * rt / max(-rd.y, 0.02));
            float dash = mix(step(0.5, fract(z * 0.25)) * smoothstep(0.03, 0.0, abs(abs(u) - LANE) - 0.01), 0.02, blur);
            float edge = mix(smoothstep(0.04, 0.0, abs(abs(u) - 3.0 * LANE)), 0.03, blur);
            float pool = exp(-square((fract(z / 6.0) - 0.5) * 6.0) * 0.6) * exp(-square(abs(u) - 3.2) * 0.5);
            // Asphalt grain, fading to its mean in the distance.
            float grain = mix(noise2Loop(vec2(u * 14.0, z * 5.0), vec2(4096.0, ROAD_PERIOD * 5.0)), 0.5, blur);
            vec3 road = vec3(0.02) + palette(0.4) * 0.03 * (0.5 + grain) + vec3(0.25) * (dash + edge) * exp(-rt * 0.08);
            road += incandescent(paletteStop(2), 0.3) * pool * 0.18 * (1.0 + 1.5 * kick());
            // The kick washes the wet road with the trails' colour, brightest near the car.
            road += palette(0.3 + 0.1 * sin(z * 0.05)) * 0.16 * kick() * exp(-rt * 0.05);
            // The facades' windows shine in it as soft streaks towards their side of the street,
            // and the trails as seen from the camera's mirror image below the road.
            float towards = smoothstep(1.5, STREET_HALF, abs(u));
            road += haze * 0.1 + vec3(0.12, 0.09, 0.06) * towards;
            road += neonTrailLayer(vec3(ro.x, -ro.y, ro.z), vec3(rd.x, -rd.y, rd.z), 0.25, distance, flow, 0.1, 1e4) * 0.35 * flare;
            colour = applyFog(road, rt * 0.4, haze * 0.12);
        }
    }
    // Trails of head and tail lights, and the lamps overhead.
    colour += neonTrailLayer(ro, rd, 0.25, distance, flow, 0.1, nearest) * flare;
    colour += neonTrailLayer(ro, rd, 0.45, distance, flow * 1.3, 0.6, nearest) * (0.6 + 1.0 * kick());
    if (rd.y > 0.0) {
        float lt = (3.0 - ro.y) / rd.y;
        if (lt < nearest) {
            vec3 hit = ro + rd * lt;
            float z = hit.z + distance;
            float lampZ = fract(z / 6.0) - 0.5;
            float lamp = glowFalloff(length(vec2(abs(hit.x) - 3.2, lampZ * 6.0)), 0.15) * exp(-lt * 0.04);
            float flicker = 1.0 - 0.5 * audioTreble() * step(0.5, hash11(floor(z / 6.0) + floor(wrapPhase(t * 8.0, 64.0))));
            colour += incandescent(paletteStop(2), 0.4) * lamp * 1.2 * flicker;
        }
    }
    return finish(colour, fragCoord);
}
