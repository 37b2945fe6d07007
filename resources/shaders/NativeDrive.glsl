// Drive: the road at night. Each scene is `vec4 <stem>Fragment(vec2)`, built on the helper kit
// of the prelude. Every scene travels: it moves along the road with travel().

// ---------------------------------------------------------------------------------------------
// Neon Trails (141)
//
// A night drive on a long-exposure photograph: the road bends ahead, the lights of the traffic
// stretch into neon trails along every lane, street lamps stream past overhead and a skyline
// glows on the horizon. Size scales the trail width. The kick flares the trails, the beat clock
// speeds the traffic, the swell brings more of it, the treble sets the lamps flickering.

// The road repeats after ROAD_PERIOD; every pattern along it has a whole number of periods in
// that length.
const float ROAD_PERIOD = 240.0;
const float LANE = 0.9;

float roadBend(float z) {
    float k = TAU / ROAD_PERIOD;
    return 3.0 * sin(z * k * 5.0) + 1.2 * sin(z * k * 11.0 + 1.0);
}

// Trails of the lights at height `height` above the road: lanes of streaks, broken into the
// trails of single cars that run at their own speeds.
vec3 neonTrailLayer(vec3 ro, vec3 rd, float height, float distance, float flow, float tint) {
    if (abs(rd.y) < 1e-4) {
        return vec3(0.0);
    }
    float t = (height - ro.y) / rd.y;
    if (t <= 0.0) {
        return vec3(0.0);
    }
    vec3 hit = ro + rd * t;
    float z = hit.z + distance;
    float u = hit.x - roadBend(z) + roadBend(distance);
    float width = 0.025 * sizeScale() * (1.0 + 0.02 * t);
    vec3 colour = vec3(0.0);
    for (int lane = -3; lane <= 2; ++lane) {
        float centre = (float(lane) + 0.5) * LANE;
        float d = abs(u - centre);
        float streak = smoothstep(width, 0.0, d) + 0.25 * glowFalloff(d, width * 3.0);
        // Cars: each lane carries trails with gaps, flowing at the lane's speed.
        float speed = lane < 0 ? 1.0 : -1.4;
        float cars = fract(z * (15.0 / ROAD_PERIOD) + float(lane) * 0.37 - flow * speed * 0.05);
        float busy = smoothstep(0.85 - 0.25 * audioSwell(), 0.65, cars);
        vec3 c = palette(tint + float(lane) * 0.25 + (lane < 0 ? 0.0 : 0.9));
        colour += c * streak * busy * exp(-t * 0.03 * (0.5 + fogAmount()));
    }
    return colour;
}

vec4 neonTrailsFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float t = phase();
    float distance = mod(travel() * 2.0, ROAD_PERIOD);
    float flow = phase() * 4.0 + beatClock() * 6.0;
    vec3 ro = vec3(0.0, 0.55, 0.0);
    float ahead = roadBend(distance + 6.0) - roadBend(distance);
    vec3 rd = lookAtRay(p, ro, vec3(ahead * 0.8, 0.35, 6.0), 1.1);

    // Sky and skyline.
    vec3 colour = mix(paletteStop(0) * 0.12, paletteStop(0) * 0.02, smoothstep(0.0, 0.5, rd.y));
    float bx = floor((atan(rd.x, rd.z) + distance * 0.002) * 60.0);
    float tower = 0.03 + 0.09 * hash11(mod(bx, 256.0)) * hash11(mod(bx, 256.0) + 3.0);
    if (rd.y > 0.0 && rd.y < tower) {
        colour = paletteStop(0) * 0.03;
        vec2 windows = fract(vec2(atan(rd.x, rd.z) * 600.0, rd.y * 300.0));
        float lit = step(0.7, hash12(floor(vec2(atan(rd.x, rd.z) * 600.0, rd.y * 300.0))));
        colour += palette(0.3 + hash11(bx) * 0.4) * lit * step(0.3, windows.x) * step(0.4, windows.y) * 0.25;
    }
    // The road: dark asphalt with dashed lane lines and the glow of the trails on it.
    if (rd.y < 0.0) {
        float rt = -ro.y / rd.y;
        vec3 hit = ro + rd * rt;
        float z = hit.z + distance;
        float u = hit.x - roadBend(z) + roadBend(distance);
        float dash = step(0.5, fract(z * 0.25)) * smoothstep(0.03, 0.0, abs(abs(u) - LANE) - 0.01);
        float edge = smoothstep(0.04, 0.0, abs(abs(u) - 3.0 * LANE));
        vec3 road = vec3(0.015) + vec3(0.25) * (dash + edge) * exp(-rt * 0.08);
        road += neonTrailLayer(ro, vec3(rd.x, -rd.y, rd.z), 0.35, distance, flow, 0.1) * 0.15;
        colour = applyFog(road, rt * 0.5, paletteStop(0) * 0.05);
    }
    // Trails of head and tail lights, and the lamps overhead.
    colour += neonTrailLayer(ro, rd, 0.25, distance, flow, 0.1) * (0.9 + 1.4 * kick());
    colour += neonTrailLayer(ro, rd, 0.45, distance, flow * 1.3, 0.6) * (0.6 + 1.0 * kick());
    if (rd.y > 0.0) {
        float lt = (3.0 - ro.y) / rd.y;
        vec3 hit = ro + rd * lt;
        float z = hit.z + distance;
        float u = hit.x - roadBend(z) + roadBend(distance);
        float lampZ = fract(z / 6.0) - 0.5;
        float lamp = glowFalloff(length(vec2(abs(u) - 3.2, lampZ * 6.0)), 0.15) * exp(-lt * 0.04);
        float flicker = 1.0 - 0.5 * audioTreble() * step(0.5, hash11(floor(z / 6.0) + floor(wrapPhase(t * 8.0, 64.0))));
        colour += incandescent(paletteStop(2), 0.4) * lamp * 1.2 * flicker;
    }
    return finish(colour, fragCoord);
}
