// Expansion dance: dancers and the things they dance with, each on its own stage. Each scene is
// `vec4 <stem>Fragment(vec2)`, built on the helper kit of the prelude. No scene travels: the
// camera stays with its dancers (the forward-zoom post effect does the rest).

// A dance clock in radians: steady with the phase, hurried along by the beat clock. Both parts
// wrap after whole turns of every step a scene takes from it (steps at 1/4 the rate or more).
float danceClock(float rate, float beatRate) {
    return wrapPhase(phase() * rate, TAU * 8.0) + wrapPhase(beatClock() * beatRate, TAU * 8.0);
}

// How large the dancers stand: size grows them, more gently than it would a pattern, so the
// largest form still fits the stage.
float danceForm() { return 0.75 + 0.25 * clamp(sizeScale(), 0.3, 3.0); }

// The picture of a stage as a camera operator films it: the look's roll only tilts the view a
// little, so the dancers always stand upright, and as the music drives on the view pushes in close
// and draws back wide over a few bars while drifting to either side, so the drop is seen near
// and far and from left and right. Each part wraps after whole turns of its own sine.
vec2 danceView(vec2 fragCoord) {
    float push = 0.5 + 0.5 * sin(wrapPhase(beatClock() * 0.37, TAU) + wrapPhase(phase() * 0.03, TAU));
    float drift = sin(wrapPhase(beatClock() * 0.23, TAU) + 1.0);
    float rise = sin(wrapPhase(beatClock() * 0.29, TAU) + 2.0);
    return gentleRoll(sceneCoord(fragCoord)) * mix(1.12, 0.94, push) + vec2(0.12 * drift, 0.04 * rise);
}

// Where a ray crosses the upright cylinder (radius, from the floor up to `top`) that holds a
// dancer: only rays that cross it are marched. Returns (entry, exit); exit < entry: missed.
vec2 danceBounds(vec3 ro, vec3 rd, float radius, float top) {
    float a = max(dot(rd.xz, rd.xz), 1e-6);
    float b = dot(ro.xz, rd.xz);
    float c = dot(ro.xz, ro.xz) - radius * radius;
    float disc = b * b - a * c;
    if (disc < 0.0) {
        return vec2(1.0, -1.0);
    }
    float root = sqrt(disc);
    vec2 side = vec2(-b - root, -b + root) / a;
    float inv = 1.0 / (abs(rd.y) > 1e-5 ? rd.y : 1e-5);
    vec2 slab = vec2(-ro.y, top - ro.y) * inv;
    return vec2(max(max(side.x, min(slab.x, slab.y)), 0.0), min(side.y, max(slab.x, slab.y)));
}

// The box that holds a posed dancer: its joints, widened by `margin` for the body round them.
void dancerBox(Dancer d, float margin, out vec3 lo, out vec3 hi) {
    // Written out joint by joint: a loop over the limbs that indexes her joints would cost every
    // pixel a look-up of its own on a software renderer.
    lo = min(min(min(d.head, d.neck), min(d.pelvis, d.shoulder[0])), min(min(d.shoulder[1], d.elbow[0]), min(d.elbow[1], d.hand[0])));
    lo = min(lo, min(min(min(d.hand[1], d.knee[0]), min(d.knee[1], d.foot[0])), d.foot[1]));
    hi = max(max(max(d.head, d.neck), max(d.pelvis, d.shoulder[0])), max(max(d.shoulder[1], d.elbow[0]), max(d.elbow[1], d.hand[0])));
    hi = max(hi, max(max(max(d.hand[1], d.knee[0]), max(d.knee[1], d.foot[0])), d.foot[1]));
    lo -= margin;
    hi += margin;
}

// Where the ray ro + rd·t crosses the box lo…hi: (entry, exit); exit < entry: missed. Rays that
// miss a dancer's box need not be marched, and those that cross it only over that stretch.
vec2 danceBoxSpan(vec3 ro, vec3 rd, vec3 lo, vec3 hi) {
    vec3 inv = 1.0 / mix(rd, vec3(1e-5), lessThan(abs(rd), vec3(1e-5)));
    vec3 a = (lo - ro) * inv;
    vec3 b = (hi - ro) * inv;
    vec3 near = min(a, b);
    vec3 far = max(a, b);
    return vec2(max(max(near.x, near.y), max(near.z, 0.0)), min(min(far.x, far.y), far.z));
}

// Narrows a ray's span to the box round a dancer of the given size: her joints with a margin, and
// a garment that flares `below` and `above` her pelvis.
vec2 dancerSpan(vec2 span, vec3 ro, vec3 rd, float form, Dancer d, float margin, vec3 below, vec3 above) {
    vec3 lo;
    vec3 hi;
    dancerBox(d, margin, lo, hi);
    lo = min(lo, d.pelvis - below);
    hi = max(hi, d.pelvis + above);
    vec2 box = danceBoxSpan(ro / form, rd / form, lo, hi);
    return vec2(max(span.x, box.x), min(span.y, box.y));
}

// ---- performers ----
// Their bodies (Figure, figurePose, figurePrepare, figureDistance, figureShade) come from the
// NativeFigures prelude, shared with the first-generation dance scenes.

// The same body, lighter, for a scene that measures two at every step: the torso in one taper,
// the head one taper from the neck to the crown, the feet left to the shins, and a bun (where
// `bun`) in place of the hair.
float figureDistanceLite(Figure fig, vec3 p, bool bun) {
    float broad = fig.broad;
    float body = figureCone(p, fig.pelvis, fig.chest + fig.up * 0.03, 0.115 - 0.015 * broad, 0.11 + 0.04 * broad);
    float head = figureCone(p, fig.neck, fig.head + fig.up * 0.01, 0.045 + 0.01 * broad, 0.09);
    if (bun) {
        head = smin(head, length(p - fig.hairA) - 0.05, 0.03);
    }
    body = smin(body, head, 0.03);
    // The joints of the limbs are rounded by the tapers meeting, not blended.
    float arms = min(min(figureCone(p, fig.shoulderL, fig.elbowL, 0.048 + 0.01 * broad, 0.036), figureCone(p, fig.elbowL, fig.tipL, 0.036, 0.017)),
                     min(figureCone(p, fig.shoulderR, fig.elbowR, 0.048 + 0.01 * broad, 0.036), figureCone(p, fig.elbowR, fig.tipR, 0.036, 0.017)));
    float legs = min(min(figureCone(p, fig.thighL, fig.kneeL, 0.085 - 0.01 * broad, 0.052), figureCone(p, fig.kneeL, mix(fig.ankleL, fig.toeL, 0.5), 0.052, 0.028)),
                     min(figureCone(p, fig.thighR, fig.kneeR, 0.085 - 0.01 * broad, 0.052), figureCone(p, fig.kneeR, mix(fig.ankleR, fig.toeR, 0.5), 0.052, 0.028)));
    body = smin(body, arms, 0.035);
    return smin(body, legs, 0.05);
}

// What the performer shows at a point of her surface: x bare skin, y hair (the rest her
// costume). `sleeves` is how far her costume covers her arms (0 bare, 1 to the elbow, 2 to the
// wrist), `bareLegs` whether her legs are bare below it.
vec2 figureMaterial(Figure fig, vec3 p, float sleeves, float bareLegs) {
    vec2 headHair = figureHeadHair(fig, p);
    // Hair where its surface stands out from the skull's, never over the face.
    float isHair = step(headHair.y, headHair.x - 0.002) * step(headHair.y, 0.012) * step(dot(p - fig.head, fig.fwd), 0.03);
    float head = step(min(headHair.x, headHair.y), 0.012) + step(figureBone(p, fig.neck, fig.head), 0.06);
    // The torso's garment: round the spine from below the hips to the chest.
    float torso = step(figureBone(p, fig.pelvis - fig.up * 0.14, fig.chest), 0.16 + 0.03 * fig.broad);
    float upper = min(figureBone(p, fig.shoulderL, fig.elbowL), figureBone(p, fig.shoulderR, fig.elbowR));
    float fore = min(figureBone(p, fig.elbowL, mix(fig.elbowL, fig.tipL, 0.72)), figureBone(p, fig.elbowR, mix(fig.elbowR, fig.tipR, 0.72)));
    float sleeve = max(step(upper, 0.07) * step(0.5, sleeves), step(fore, 0.06) * step(1.5, sleeves));
    float legs = min(min(figureBone(p, fig.thighL, fig.kneeL), figureBone(p, fig.kneeL, fig.ankleL)),
                     min(figureBone(p, fig.thighR, fig.kneeR), figureBone(p, fig.kneeR, fig.ankleR)));
    float covered = max(max(torso, sleeve), step(legs, 0.1) * (1.0 - bareLegs));
    float skin = max(clamp(head, 0.0, 1.0), 1.0 - covered);
    // Shoes are costume too.
    float feet = min(figureBone(p, fig.ankleL - fig.up * 0.02, fig.toeL), figureBone(p, fig.ankleR - fig.up * 0.02, fig.toeR));
    skin *= step(0.045, feet);
    return vec2(skin * (1.0 - isHair), isHair);
}
// ---- end of performers ----

// ---------------------------------------------------------------------------------------------
// Velvet Samba (210)
//
// A line of three samba dancers crossing a stage on the diagonal in front of a deep velvet
// curtain, seen from low at the front corner of the stage so that the line runs away into the
// picture: the samba bounce in their knees on every beat, hips swinging, one arm raised and the
// other sweeping, ruffled velvet skirts swirling with the hips. The step runs down the line in
// canon, and once a bar each dancer in turn spins a full volta. Their velvet costumes glow at
// the edges the way velvet does under a spotlight; sequins on the skirts glint. Size scales the
// dancers. The beat clock drives the steps, the kick deepens the bounce and floods the curtain
// with colour, the swell lifts their arms, the treble makes the sequins glint.

const vec3 SAMBA_LIGHT = vec3(0.45, 0.85, 0.3);  // direction to the key spotlight
const vec3 SAMBA_STEP = vec3(-1.5, 0.0, -1.1);   // from one dancer of the line to the next

// Where dancer i (0 nearest the camera, 2 furthest) of the line stands, before size.
vec3 sambaPlace(float i) { return (i - 1.0) * SAMBA_STEP; }

// Dancer i's own clock: the step reaches her a little after the dancer in front of her.
float sambaClockOf(float clock, float i) { return clock - 0.7 * i; }

// Dancer i's volta: once a bar (two turns of the step) she spins round, each a quarter bar after
// the dancer in front of her. A bar is 4π of the clock, which wraps after whole bars.
float sambaVolta(float clock, float i) {
    float bar = fract(clock / (4.0 * PI) - 0.25 * i);
    return TAU * smoothstep(0.55, 0.85, bar);
}

// The arms of one figure of the samba, for choreography k (0…2): each as (sideways raise,
// forward raise, elbow bend), left then right, as they swing with the step (sc: the sine and
// cosine of the step's clock).
void sambaArms(float k, vec2 sc, out vec3 armL, out vec3 armR) {
    float s = sc.x;
    float c = sc.y;
    // Both arms flung high and wide, wrists circling; one arm raised, the other sweeping low
    // across the hips; elbows bent, hands at the shoulders, shimmying with the hips.
    vec3 highL = vec3(2.3 + 0.25 * s, 0.3, 0.5 + 0.3 * c);
    vec3 highR = vec3(2.3 - 0.25 * s, 0.3, 0.5 - 0.3 * c);
    vec3 sweepL = vec3(2.5 + 0.3 * s, 0.2, 0.6 + 0.3 * c);
    vec3 sweepR = vec3(0.7 + 0.4 * c, 0.7 + 0.5 * s, 1.0);
    vec3 shimmyL = vec3(1.2 + 0.2 * s, 0.5, 1.9 + 0.2 * c);
    vec3 shimmyR = vec3(1.2 - 0.2 * s, 0.5, 1.9 - 0.2 * c);
    armL = k < 0.5 ? highL : k < 1.5 ? sweepL : shimmyL;
    armR = k < 0.5 ? highR : k < 1.5 ? sweepR : shimmyR;
}

// Dancer `who` of the line at her own clock, turned by `turn`. Every two bars the line changes
// figure: the arms each dancer holds pass on to the next.
Dancer sambaPose(float clock, float turn, float who) {
    vec2 sc = figureSinCos(clock);
    float bounce = 0.5 + 0.5 * figureSinCos(2.0 * clock).y;  // twice a step
    float hips = sc.x;
    float deep = 0.05 + 0.07 * kick();
    vec3 pelvis = vec3(0.09 * hips, DANCER_PELVIS - deep * bounce, 0.0);
    float lift = 0.25 * audioSwell();
    // Two figures a phrase of four bars (a bar is 4π of the clock, which wraps after whole
    // phrases); the next figure's arms grow out of this one's over the end of the figure.
    float figure = clock / (8.0 * PI);
    float k = mod(floor(figure) + who, 3.0);
    float change = smoothstep(0.8, 1.0, fract(figure));
    vec3 armL;
    vec3 armR;
    vec3 nextL;
    vec3 nextR;
    sambaArms(k, sc, armL, armR);
    sambaArms(mod(k + 1.0, 3.0), sc, nextL, nextR);
    armL = mix(armL, nextL, change) + vec3(lift, 0.0, 0.0);
    armR = mix(armR, nextR, change) + vec3(lift, 0.0, 0.0);
    // The samba step: one foot back on the count, the other rocks forward.
    vec3 legL = vec3(0.08, 0.25 * hips, 0.2 + 0.5 * bounce * max(hips, 0.0));
    vec3 legR = vec3(0.08, -0.25 * hips, 0.2 + 0.5 * bounce * max(-hips, 0.0));
    // The line faces the front of the stage, three-quarters to the camera.
    Dancer d = figurePose(pelvis, -0.5 + 0.35 * figureSinCos(0.5 * clock).x + turn, -0.12 * hips, armL, armR, legL, legR);
    d.head = mix(d.head, d.head + vec3(0.0, -0.02, 0.02), bounce);
    return d;
}

// How far the skirt's ruffles have swung round with her hips, as a turn, and how far its hem
// swings aside: set once a pixel.
mat2 sambaRuffleTurn = mat2(1.0);
float sambaSwing = 0.0;
// The dancer the pixel may show, prepared once a pixel.
Figure sambaFigure;

// The ruffled skirt: a flared cone from the waist to mid-thigh, its hem rippling and swinging
// out with the hips, flying wider while she spins.
float sambaSkirt(vec3 p, Dancer d, float clock, float flare) {
    vec3 q = p - d.pelvis - vec3(0.0, 0.06, 0.0);
    q.x -= sambaSwing * clamp(-q.y * 3.0, 0.0, 1.0);
    float down = clamp(-q.y / 0.4, 0.0, 1.0);
    // Twelve ruffles round the hem, swinging round with her hips: cos 12a of the hem's way round
    // turned by the swing, from its cosine alone (a Chebyshev polynomial, no angle needed).
    vec2 round_ = sambaRuffleTurn * q.xz / max(length(q.xz), 1e-4);
    float c2 = round_.x * round_.x;
    float cos4 = 8.0 * c2 * (c2 - 1.0) + 1.0;
    float ruffle = 0.022 * cos4 * (4.0 * cos4 * cos4 - 3.0) * down;
    float radius = 0.17 + (0.16 + flare) * down * down + ruffle;
    float side = length(q.xz) - radius;
    float ends = max(q.y - 0.02 + 0.1 * flare * down, -q.y - 0.4 + 0.2 * flare);
    return max(side * 0.7, ends);
}

float sambaMap(vec3 p, Dancer d, float clock, float flare, out float skirt) {
    float body = figureDistance(sambaFigure, p);
    skirt = sambaSkirt(p, d, clock, flare);
    return min(body, skirt);
}

// The velvet curtain behind the stage: deep vertical folds that sway and ripple with the kick.
vec3 sambaCurtain(vec3 pos, vec3 rd, float clock) {
    float x = pos.x;
    float sway = 0.15 * figureSinCos(wrapPhase(phase() * 0.4, TAU) + pos.y * 0.8).x;
    float ripple = 0.35 * kick() * figureSinCos(x * 2.0 - 3.0 * clock).x;
    float fold = x * 5.0 + sway + ripple + 0.3 * figureSinCos(x * 1.7).x;
    vec3 n = normalize(vec3(-0.6 * figureSinCos(fold).y, 0.0, 1.0));
    float facing = abs(dot(n, -rd));
    // Where the folds crowd under a pixel the velvet's sheen fades to its mean.
    float crowd = smoothstep(0.4, 1.2, fwidth(fold));
    float velvet = mix(0.35 + 0.9 * square(1.0 - facing), 0.55, crowd);
    float light = mix(0.45 + 0.55 * max(dot(n, normalize(vec3(0.3, 0.2, 1.0))), 0.0), 0.7, crowd);
    // The spotlights' pools on the curtain behind the line, wider on the kick.
    vec2 c = pos.xy - vec2(-0.8, 1.1);
    float pool = exp(-dot(c * vec2(0.45, 1.0), c * vec2(0.45, 1.0)) * (0.35 - 0.15 * kick()));
    vec3 cloth = mix(paletteStop(0), paletteStop(1), 0.35 + 0.3 * figureSinCos(fold * 0.5).x);
    vec3 colour = cloth * velvet * light * (0.5 + 1.05 * pool);
    // The kick floods the curtain with another colour.
    vec3 flood = mix(palette(0.4), palette(0.8), 0.5 + 0.5 * figureSinCos(clock * 0.25).x);
    colour = mix(colour, flood * velvet * light * (0.4 + 0.8 * pool), 0.55 * kick());
    return colour;
}

vec4 velvetSambaFragment(vec2 fragCoord) {
    // Its own camera already closes in and draws back: pushing in further would march more of
    // the three dancers' pixels than the stage can afford, so only the roll is eased.
    vec2 p = gentleRoll(sceneCoord(fragCoord));
    float clock = danceClock(2.2, 3.0);
    float form = danceForm();
    // Low at the front of the stage: as the music drives on, the view swings from the corner,
    // where the line runs away into the picture, round to its side, where the three dance
    // abreast, and back, closing in and rising to look down on them as it goes.
    float sway = figureSinCos(wrapPhase(phase() * 0.05, TAU) + wrapPhase(beatClock() * 0.22, TAU)).x;
    float orbit = 0.0 + 0.85 * sway;
    float swing = 0.5 + 0.5 * figureSinCos(wrapPhase(phase() * 0.07, TAU) + wrapPhase(beatClock() * 0.17, TAU) + 1.3).x;
    float rise = 0.35 + 1.1 * swing;
    // The whole line steps across the stage and back with the music.
    vec3 shift = vec3(0.7 * figureSinCos(clock * 0.125).x, 0.0, 0.0);
    vec3 target = (vec3(-0.2, 0.85, -0.2) + shift * 0.6) * form;
    vec3 ro = target + vec3(figureSinCos(orbit).x, 0.0, figureSinCos(orbit).y) * (6.0 + 1.2 * swing) * (0.75 + 0.25 * form) + vec3(0.0, rise, 0.0);
    vec3 rd = lookAtRay(p, ro, target, 1.35);
    float pixelAngle = 1.0 / (uResolution.y * zoomLevel() * 1.35);

    // The stage: curtain at z = -2.6, floor at y = 0. The floor mirrors the curtain: one look at
    // the curtain serves both, straight on or in the boards.
    float tCurtain = rd.z < 0.0 ? (-2.6 - ro.z) / rd.z : 1e5;
    float tFloor = rd.y < 0.0 ? -ro.y / rd.y : 1e5;
    bool onFloor = tFloor < tCurtain;
    vec3 pos = ro + rd * min(tFloor, tCurtain);
    vec3 seen = onFloor ? vec3(pos.x, 0.4, -2.6) : pos;
    // The stage lights burn brighter while the music drives on than in its quiet passages.
    float energy = 0.75 + 0.5 * clamp(audioBass() + 0.5 * audioSwell(), 0.0, 1.0);
    vec3 curtain = sambaCurtain(seen, onFloor ? vec3(rd.x, -rd.y, rd.z) : rd, clock) * energy;
    vec3 q = pos / form - shift;
    // A spotlight's pool under each dancer, and her shadow cast straight down in it: her skirt
    // over her swinging hips.
    // Only the nearest dancer's pool and shadow can reach a point of the floor.
    float nearest = clamp(floor(dot(q.xz, SAMBA_STEP.xz) / dot(SAMBA_STEP.xz, SAMBA_STEP.xz) + 1.5), 0.0, 2.0);
    vec2 fromPlace = q.xz - sambaPlace(nearest).xz;
    float pool = exp(-dot(fromPlace, fromPlace) * 1.6);
    vec2 under = fromPlace - vec2(0.09 * figureSinCos(sambaClockOf(clock, nearest)).x, 0.0);
    float shadow = 1.0 - 0.7 * smoothstep(0.12, -0.05, length(under * vec2(1.0, 1.4)) - 0.34);
    float boards = 0.8 + 0.2 * smoothstep(0.0, 0.1, abs(fract(pos.x * 2.0) - 0.5));
    boards = mix(boards, 0.9, smoothstep(0.3, 1.0, fwidth(pos.x * 2.0)));
    vec3 wood = mix(paletteStop(0), paletteStop(3), 0.3) * boards * 0.45;
    vec3 poolLight = mix(vec3(1.0), palette(0.3), 0.6 * kick());
    vec3 stage = wood * (0.5 + 1.6 * pool * shadow * poolLight * energy) + curtain * 0.3 * exp(-(pos.z + 2.6) * 0.8);
    stage = applyFog(stage, tFloor * 0.4, paletteStop(0) * 0.15);
    vec3 colour = onFloor ? stage : curtain;

    // The dancers stand far enough apart that a ray meets at most the one whose place it passes
    // nearest: only she is posed and marched.
    vec3 roLine = ro / form - shift;
    vec3 rdLine = rd / form;
    float best = 1e5;
    float who = 0.0;
    for (int i = 0; i < ROLLED(3); ++i) {
        vec2 w = roLine.xz - sambaPlace(float(i)).xz;
        float along = -dot(w, rdLine.xz) / max(dot(rdLine.xz, rdLine.xz), 1e-6);
        float miss = length(w + rdLine.xz * max(along, 0.0));
        who = miss < best ? float(i) : who;
        best = min(best, miss);
    }
    vec3 place = (sambaPlace(who) + shift) * form;
    vec3 roOwn = ro - place;
    vec2 span = danceBounds(roOwn, rd, 0.85 * form, 2.15 * form);
    float own = sambaClockOf(clock, who);
    float volta = sambaVolta(clock, who);
    // While she spins her skirt flies out.
    float flare = 0.12 * figureSinCos(volta * 0.5).x;
    // Her pose is worked out only where a ray may meet her.
    Dancer d;
    if (span.y > span.x) {
        d = sambaPose(own, volta, who);
        vec2 ruffle = figureSinCos(0.25 * figureSinCos(own).x);
        sambaRuffleTurn = mat2(ruffle.y, ruffle.x, -ruffle.x, ruffle.y);
        sambaSwing = 0.06 * figureSinCos(own - 0.6).x;
        // Each dancer her own build and hair: a bun, a bob, a ponytail.
        sambaFigure = figurePrepare(d, vec2(0.15 * who, (who + 0.5) / 3.0));
        // The skirt flares round the hips, beyond the joints.
        span = dancerSpan(span, roOwn, rd, form, d, 0.2, vec3(0.5 + flare, 0.45, 0.5 + flare), vec3(0.5 + flare, 0.12, 0.5 + flare));
    }
    if (span.y > span.x) {
        float t = span.x;
        float far = span.y;
        bool hit = false;
        float skirt = 1.0;
        float onSkirt = 0.0;
        // The nearest the ray came to her, seen as an angle: her outline is softened by it.
        float closest = 1e5;
        // The march and the three samples of the normal beside its hit share one loop: a block
        // of pixels goes round it as often as its slowest pixel needs, rather than marching all
        // its rays out before any of them takes its normal.
        const float e = 0.003;
        vec3 q = vec3(0.0);
        vec3 n = vec3(0.0);
        float atHit = 0.0;
        int corner = 0;
        for (int i = 0; i < ROLLED(10 + 3); ++i) {
            if (!hit && i == 10) {
                break;
            }
            vec3 offset = vec3(equal(ivec3(corner), ivec3(0, 1, 2)));
            float dist = sambaMap(hit ? q + offset * e : (roOwn + rd * t) / form, d, own, flare, skirt);
            if (hit) {
                n += offset * (dist - atHit);
                corner += 1;
                if (corner == 3) {
                    break;
                }
            } else {
                closest = min(closest, dist * form / max(t, 1e-3));
                // The tolerance widens as the march runs on, so that a ray grazing her settles on
                // her surface before its steps run out; it stays below the skirt's bound (0.05).
                if (dist * form < min(0.6 * pixelAngle * t * (1.0 + 0.4 * float(i)), 0.03 * form)) {
                    hit = true;
                    q = (roOwn + rd * t) / form;
                    atHit = dist;
                    onSkirt = step(skirt, dist + 1e-5);
                } else {
                    t += dist * form;
                    if (t > far) {
                        break;
                    }
                }
            }
        }
        // Each dancer of the line wears her own colour; the kick turns the spotlight's colour.
        // (Picked from the palette at fixed places, each found once for the whole frame.)
        vec3 costume = mix(who < 0.5 ? palette(0.85) : who < 1.5 ? palette(1.22) : palette(1.59), paletteStop(4), 0.15);
        vec3 rimColour = mix(palette(0.75), who < 0.5 ? palette(0.2) : who < 1.5 ? palette(0.5) : palette(0.8), kick()) * (0.55 + 0.75 * kick());
        if (hit) {
            n = normalize(n + vec3(0.0, 1e-6, 0.0));
            // Her head, arms and legs are bare; her hair her own colour.
            vec2 material = figureMaterial(sambaFigure, q, 0.0, 1.0) * (1.0 - onSkirt);
            vec3 skinTone = mix(mix(paletteStop(2), paletteStop(4), 0.3 + 0.2 * who), vec3(1.0, 0.85, 0.7), 0.45) * (0.75 - 0.12 * who);
            vec3 hairTone = mix(paletteStop(0), vec3(0.1, 0.06, 0.04), 0.5 + 0.2 * who);
            vec3 toKey = normalize(SAMBA_LIGHT);
            vec3 keyColour = mix(vec3(1.0, 0.95, 0.88), palette(0.3), 0.5 * kick()) * (1.0 + 0.35 * kick()) * energy;
            vec3 fabric = mix(costume, paletteStop(4), onSkirt * 0.35);
            // Her face: brows and lips, where they are large enough to see.
            skinTone *= 1.0 - 0.6 * figureFace(sambaFigure, q, pixelAngle * t / form) * material.x;
            vec3 lit = figureShade(material, n, -rd, toKey, keyColour, rimColour, fabric, skinTone, hairTone);
            // Velvet glows at its edges, where the pile is seen side-on.
            float facing = clamp(dot(n, -rd), 0.0, 1.0);
            lit += fabric * square(1.0 - facing) * 0.7 * (1.0 - material.x - material.y);
            // Sequins on the skirt: a grid of glints that the treble wakes, fading to their
            // sparkle's mean where they crowd under a pixel.
            // Round the skirt by the sine and cosine of the way round, in place of the angle.
            vec2 round_ = normalize(q.xz - d.pelvis.xz + 1e-5);
            vec2 cell = vec2((round_.y < 0.0 ? 3.0 - round_.x : 1.0 + round_.x) * 8.0, q.y * 30.0);
            float seed = hash12(floor(cell) + 7.0 + who * 13.0);
            float crowd = smoothstep(0.02, 0.06, pixelAngle * t / form);
            float mirrorKey = square(square(max(dot(reflect(rd, n), toKey), 0.0)));
            float glint = mix(step(0.8 - 0.25 * audioTreble(), seed), 0.25, crowd) * square(square(mirrorKey));
            lit += incandescent(paletteStop(3), 0.3) * glint * onSkirt * 1.2;
            // The furthest dancers sink a little into the stage's haze.
            colour = applyFog(lit, (t + length(place)) * 0.12, paletteStop(0) * 0.15);
        } else {
            // Where the ray only grazed her, her rim-lit outline covers the pixel in part.
            float edge = smoothstep(1.2 * pixelAngle, 0.0, closest);
            colour = mix(colour, applyFog(rimColour * 0.6 + costume * 0.2, (t + length(place)) * 0.12, paletteStop(0) * 0.15), edge);
        }
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Neon Caper (211)
//
// A row of animated neon signs down a brick wall at night, seen from along the wall so that the
// row runs away into the picture: in each sign a dancer bent in glass tubing, and the caper
// travels the row on the beat, one sign lighting after another as real animated signs do: a
// crouch, a leap with heels clicked, a wide landing, a bow with arms flung up. The unlit glass of
// the other signs stays faintly visible. The tubes wash the bricks and the wet pavement in their
// colours and hum with a flicker. Size scales the signs. The beat clock steps the caper down the
// row, the kick flares the lit tubes and the bricks round them, the treble sets the spark tubes
// round the lit dancer flickering.

const float CAPER_TUBE = 0.012;   // tube radius, sign units
const float CAPER_SPACING = 3.0;  // from one sign to the next along the wall, sign units

// The four poses of the caper, posed flat: crouch, leap with heels clicked, land wide, bow.
Dancer caperFrame(float frame) {
    if (frame < 0.5) {
        return dancerFlat(dancerPose(vec3(0.0, 0.68, 0.0), 0.0, 0.15, vec3(0.5, 0.0, 1.6), vec3(0.9, 0.0, 1.2),
                                     vec3(0.7, 0.0, 1.8), vec3(0.35, 0.0, 1.5)));
    }
    if (frame < 1.5) {
        return dancerFlat(dancerPose(vec3(-0.05, 1.25, 0.0), 0.0, -0.25, vec3(2.7, 0.0, 0.3), vec3(2.2, 0.0, 0.6),
                                     vec3(-0.9, 0.0, 0.9), vec3(1.3, 0.0, 1.4)));
    }
    if (frame < 2.5) {
        return dancerFlat(dancerPose(vec3(0.05, 0.88, 0.0), 0.0, 0.1, vec3(1.6, 0.0, 0.2), vec3(1.7, 0.0, 0.3),
                                     vec3(0.55, 0.0, 0.5), vec3(1.1, 0.0, 0.2)));
    }
    return dancerFlat(dancerPose(vec3(0.0, 0.95, 0.0), 0.0, 0.0, vec3(2.55, 0.0, 0.15), vec3(2.55, 0.0, 0.15),
                                 vec3(0.12, 0.0, 0.05), vec3(0.12, 0.0, 0.05)));
}

// The colour of sign k's tubes.
vec3 caperTint(float k) { return palette(0.15 + 0.3 * k); }

// Bricks of the wall at wall point w (sign units): staggered rows, their mortar fading to its
// mean where it crowds; returns the brick colour, and in `mortar` how much mortar shows.
vec3 caperBricks(vec2 w, out float mortar) {
    vec2 wall = w * vec2(1.6, 3.2);
    wall.x += 0.5 * mod(floor(wall.y), 2.0);
    vec2 f = fract(wall);
    vec2 fw = fwidth(wall);
    mortar = max(smoothstep(fw.x * 1.5, 0.0, min(f.x, 1.0 - f.x) - 0.04), smoothstep(fw.y * 1.5, 0.0, min(f.y, 1.0 - f.y) - 0.06));
    mortar = mix(mortar, 0.15, smoothstep(0.15, 0.5, max(fw.x, fw.y)));
    float tone = 0.75 + 0.25 * hash12(mod(floor(wall), 64.0)) + 0.15 * (noise2(w * 12.0) - 0.5);
    tone = mix(tone, 0.8, smoothstep(0.3, 0.8, max(fw.x, fw.y)));
    // Old red-brown brick tinted by the palette, so that a dark palette still shows a wall.
    vec3 face = mix(paletteStop(0), palette(0.35), 0.45) * 0.75 + vec3(0.09, 0.06, 0.05);
    return mix(face, vec3(0.09), mortar) * tone;
}

vec4 neonCaperFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float form = danceForm();
    float clock = danceClock(1.6, 2.5);
    // One step of the caper a quarter turn of the clock: four signs, four poses, so the row keeps
    // its place when the clock wraps (a whole number of rounds per wrap).
    float step_ = floor(clock / (PI * 0.5));
    float lit = mod(step_, 4.0);
    float beat = fract(clock / (PI * 0.5));
    // The wall is the plane z = 0 (x along it, y up, in sign units scaled by size); the camera
    // stands out on the pavement near the first sign and looks down the row, drifting a little.
    float drift = 0.6 * sin(wrapPhase(phase() * 0.1, TAU));
    vec3 ro = vec3(-2.3 + drift, 1.35, 4.4) / form;
    vec3 target = vec3(3.4 + 0.5 * drift, 1.1, -0.6) / form;
    // (lookAtRay's picture x runs towards -x when it looks along -z: turned round, the row runs
    // to the right of the picture.)
    vec3 rd = lookAtRay(vec2(-p.x, p.y), ro, target, 1.3);
    float tWall = rd.z < 0.0 ? -ro.z / rd.z : 1e5;
    float tGround = rd.y < 0.0 ? (-ro.y) / rd.y : 1e5;
    bool ground = tGround < tWall;
    // Seen in the wet pavement the wall stands mirrored: the same wall point, upside down.
    vec3 hit = ro + rd * min(tWall, tGround);
    vec3 mirror = ro + vec3(rd.x, -rd.y, rd.z) * tWall;
    vec2 w = (ground ? vec2(mirror.x, -mirror.y) : hit.xy) * form;

    float mortar;
    vec3 brick = caperBricks(w, mortar);
    // The sign whose panel holds this point of the wall, and the lit one.
    float k = clamp(floor(w.x / CAPER_SPACING + 0.5), 0.0, 3.0);
    vec2 q = w - vec2(k * CAPER_SPACING, 0.35);
    float on = (k == lit ? 1.0 : 0.0) * smoothstep(0.0, 0.06, beat);
    float flare = 1.0 + 0.9 * kick();
    float hum = 0.92 + 0.08 * sin(wrapPhase(phase() * 37.0, TAU));
    vec3 tint = caperTint(k);
    // A street lamp out of the picture washes the wall from above and the side.
    vec3 colour = brick * (0.6 + 0.3 * smoothstep(4.0, 0.0, length(w - vec2(1.5, 3.2)) * 0.5));
    vec3 glow = vec3(0.0);
    // Each sign's tubes are mounted on a black-painted backboard inside its frame, so that the
    // dancer stands out in light against the dark, however brightly the wall round it is lit.
    vec2 board = abs(q - vec2(0.0, 1.0)) - vec2(1.1, 1.1);
    float boardCover = smoothstep(0.02, -0.02, max(board.x, board.y));
    colour = mix(colour, paletteStop(0) * 0.06 + vec3(0.012), boardCover);
    brick = mix(brick, vec3(0.05), boardCover);
    // The dancer of this sign: lit, or dim glass.
    Dancer d = caperFrame(k);
    float dist = dancerStick(d, q, 0.12);
    float core = smoothstep(CAPER_TUBE * 2.5, 0.0, dist);
    float bright = on * hum * flare;
    colour = mix(colour, mix(tint * 0.35 + vec3(0.04), incandescent(tint, 0.35) * 1.8 * bright, on), core * mix(0.85, 1.0, on));
    // Unlit glass still glows a little, as old signs do between their frames.
    glow += tint * (glowFalloff(dist, 0.05) * 0.9 + glowFalloff(dist, 0.35) * 0.5) * max(bright, 0.12 * hum);
    // The sign's frame of tubing, lit with its dancer and dimly between.
    vec2 box = abs(q - vec2(0.0, 1.0)) - vec2(1.15, 1.15);
    float frame = abs(length(max(box, 0.0)) + min(max(box.x, box.y), 0.0) - 0.1);
    float frameOn = (0.5 + 0.5 * on) * (0.65 + 0.35 * sin(clock * 2.0));
    vec3 frameTint = palette(1.1 + 0.1 * k);
    colour = mix(colour, incandescent(frameTint, 0.3) * 1.3 * frameOn, smoothstep(CAPER_TUBE * 2.5, 0.0, frame));
    glow += frameTint * glowFalloff(frame, 0.08) * 0.5 * frameOn;
    // Sparks round the lit dancer, flickering with the treble.
    for (int s = 0; s < ROLLED(5); ++s) {
        float a = float(s) * 1.3 + 0.4;
        vec2 at = vec2(0.0, 1.0) + vec2(cos(a), sin(a)) * vec2(0.85, 0.9);
        float star = min(sdSegment2(q, at - vec2(0.08, 0.0), at + vec2(0.08, 0.0)), sdSegment2(q, at - vec2(0.0, 0.08), at + vec2(0.0, 0.08)));
        float spark = on * step(0.5, fract(hash11(float(s) + step_ * 3.1) + 0.2 * audioTreble())) * (0.3 + audioTreble());
        vec3 sparkTint = palette(0.9 + 0.2 * float(s));
        colour = mix(colour, incandescent(sparkTint, 0.3) * spark * 1.4, smoothstep(CAPER_TUBE * 2.0, 0.0, star) * step(0.01, spark));
        glow += sparkTint * glowFalloff(star, 0.04) * 0.5 * spark;
    }
    // The lit sign washes the wall round it, across the neighbouring panels too.
    vec2 toLit = w - vec2(lit * CAPER_SPACING, 1.35);
    glow += caperTint(lit) * glowFalloff(length(toLit * vec2(0.7, 1.0)), 1.2) * 0.35 * smoothstep(0.0, 0.06, beat) * flare * (1.0 - 0.7 * boardCover);
    // The wall catches the glow; the bricks' faces show it more than the mortar.
    colour += glow * mix(brick * 2.2 + 0.12, vec3(0.08), mortar * 0.5);
    if (ground) {
        // Wet pavement: dark flags, the wall and its signs mirrored in them, rippled a little and
        // dimmer further from the wall.
        vec2 flags = hit.xz * form * vec2(1.0, 1.4);
        vec2 fw = fwidth(flags);
        vec2 f = abs(fract(flags) - 0.5);
        float seam = smoothstep(0.47, 0.5, max(f.x, f.y)) * (1.0 - smoothstep(0.2, 0.6, max(fw.x, fw.y)));
        // The street lamp that washes the wall lights the flags too, so a look turned down the
        // street still shows them.
        float lamp = 0.3 + 0.25 * exp(-0.12 * length(hit.xz * form - vec2(1.5, 2.0)));
        vec3 stone = mix(paletteStop(0), vec3(0.14), 0.6) * lamp * (1.0 - 0.5 * seam);
        float wet = exp(-hit.z * form * 0.22) * (1.0 - 0.6 * seam);
        // The bricks hardly show in the puddles; the neon does.
        colour = stone + (colour - brick * 0.16) * 0.5 * wet;
    }
    // Down the street, away from the wall, the night is hazy with the signs' light.
    vec3 haze = paletteStop(0) * 0.08 + palette(0.6) * 0.06 + caperTint(lit) * 0.08 * flare;
    colour = applyFog(colour, min(min(tWall, tGround), 60.0) * 0.15, haze);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Carnival Pulse (212)
//
// A carnival dancer's feather backpiece seen from the parade crowd: a great fan of long plumes
// rising behind her head and shoulders, two layers deep, each plume with its quill and soft
// barbs and an eye at its tip, rhinestones ringing the heart of the fan, the parade's lights
// blurred behind. The fan shimmies with her shoulders and its plumes flutter. Size scales the
// fan. The beat clock sets the shimmy, the kick fans the plumes open and sends a pulse of light
// racing out along them, the swell lengthens them, the treble makes the rhinestones sparkle.

const float CARNIVAL_PLUMES = 15.0;  // plumes in each layer's half-circle and a bit more

// One layer of plumes at polar (angle from straight up, radius) around the fan's heart: the
// colour it adds and its coverage. `layer` 0 is the long back row, 1 the shorter front row.
vec4 carnivalPlumes(float angle, float r, float layer, float clock, float open_) {
    float spread = (1.05 + 0.22 * open_) * (layer > 0.5 ? 0.92 : 1.0);
    float count = CARNIVAL_PLUMES + layer * 2.0;
    float a = angle / spread;
    if (abs(a) > PI * 0.55) {
        return vec4(0.0);
    }
    float slot = a * count / PI + layer * 0.5;
    float id = floor(slot + 0.5);
    float flutter = 0.12 * sin(clock * 2.0 + id * 1.7) + 0.04 * sin(wrapPhase(phase() * 5.0, TAU) + id * 3.1);
    float local = (slot - id - flutter * (0.5 + r)) * PI / count * spread;  // angle off the quill
    float length_ = (layer > 0.5 ? 0.62 : 0.9) * (0.9 + 0.1 * hash11(id + layer * 9.0) + 0.12 * audioSwell());
    float along = r / length_;
    if (along > 1.0 || along < 0.05) {
        return vec4(0.0);
    }
    // The plume widens to a round tip: width grows along it.
    float halfWidth = (0.05 + 0.1 * smoothstep(0.1, 0.85, along)) * (1.0 - smoothstep(0.9, 1.0, along) * 0.6);
    float across = local * r / max(halfWidth * length_, 1e-3);
    float cover = smoothstep(1.0, 0.8, abs(across));
    // Barbs: fine slanted strokes from the quill, fading to their mean where they crowd.
    float barb = fract(along * 40.0 - abs(across) * 3.0);
    float barbRate = fwidth(along * 40.0 - abs(across) * 3.0);
    float barbs = mix(0.6 + 0.4 * smoothstep(0.2, 0.5, abs(barb - 0.5)), 0.8, smoothstep(0.3, 0.8, barbRate));
    float quill = smoothstep(0.12, 0.02, abs(across));
    float eye = length(vec2(across * 0.9, (along - 0.85) * 6.0));
    vec3 base = palette(0.2 + 0.25 * layer + 0.1 * sin(id * 0.9));
    vec3 colour = base * barbs * (0.55 + 0.45 * (1.0 - abs(across)));
    colour = mix(colour, paletteStop(4), smoothstep(0.55, 0.45, eye));
    colour = mix(colour, paletteStop(0) * 0.3, smoothstep(0.3, 0.2, eye));
    colour = mix(colour, incandescent(base, 0.5), quill * 0.7);
    // The pulse: a band of light racing out from the heart along every plume on the kick.
    float pulse = fract(clock / PI);
    colour += palette(0.7 + 0.3 * layer) * kick() * exp(-square((along - pulse * 1.2) * 8.0)) * 0.8;
    return vec4(colour, cover);
}

vec4 carnivalPulseFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float clock = danceClock(2.0, 3.0);
    float form = 0.85 * danceForm();
    // The shimmy rocks the fan about the dancer's waist.
    vec2 heart = vec2(0.0, -0.3);
    vec2 q = rot2(0.07 * sin(clock * 2.0)) * (p - heart) / form;
    float r = length(q);
    float angle = atan(q.x, q.y);

    // The parade behind: a haze of warm lights blurred out of focus.
    vec3 colour = mix(paletteStop(0) * 0.35, palette(0.5) * 0.25, smoothstep(-0.5, 0.5, p.y));
    for (int i = 0; i < 2; ++i) {
        vec2 g = p * (5.0 + 3.0 * float(i)) + vec2(wrapPhase(phase() * 0.3, 64.0), 0.0);
        vec2 cell = floor(g);
        vec2 spot = fract(g) - 0.5 - 0.3 * (hash22(mod(cell, 64.0)) - 0.5);
        float bokeh = smoothstep(0.35, 0.3, length(spot)) * step(0.55, hash12(mod(cell, 64.0) + 3.0));
        colour += palette(hash12(mod(cell, 64.0)) * 2.0) * bokeh * 0.18;
    }
    float open_ = kick();
    vec4 back = carnivalPlumes(angle, r, 0.0, clock, open_);
    colour = mix(colour, back.rgb, back.a);
    vec4 front = carnivalPlumes(angle, r, 1.0, clock + 0.7, open_);
    colour = mix(colour * (1.0 - 0.4 * front.a), front.rgb, front.a);

    // The heart of the fan: a jewelled medallion with a ring of rhinestones.
    float medallion = smoothstep(0.17, 0.16, r);
    vec3 gold = mix(paletteStop(3), paletteStop(4), 0.5) * (0.6 + 0.6 * smoothstep(0.16, 0.0, r));
    colour = mix(colour, gold, medallion);
    float stones = abs(r - 0.135);
    float stoneAngle = fract(angle / TAU * 24.0);
    float stone = smoothstep(0.02, 0.01, length(vec2((stoneAngle - 0.5) * 0.035, stones)));
    float sparkle = 0.6 + 0.8 * audioTreble() * step(0.6, hash11(floor(angle / TAU * 24.0) + floor(clock * 2.0)));
    colour += incandescent(palette(0.9), 0.3) * stone * sparkle;
    // The dancer against the fan, seen from the crowd: head and neck, rounded shoulders, her
    // arms raised to the sides as she shimmies, a sequinned top and belt; the same rock as the
    // fan's carries her.
    vec2 s = q;
    float shimmy = 0.05 * sin(clock * 2.0);
    // The parts flow into one another (a smooth union): sloping shoulders, a waist, hips.
    float body = length(s - vec2(0.0, 0.07)) - 0.085;
    body = smin(body, sdSegment2(s, vec2(0.0, -0.04), vec2(0.0, 0.02)) - 0.035, 0.03);
    body = smin(body, sdSegment2(s, vec2(-0.13, -0.12), vec2(0.13, -0.12)) - 0.06, 0.06);
    body = smin(body, sdSegment2(s, vec2(0.0, -0.14), vec2(0.0, -0.6)) - (0.1 - 0.025 * smoothstep(-0.2, -0.38, s.y) + 0.04 * smoothstep(-0.38, -0.55, s.y)), 0.05);
    for (int i = 0; i < 2; ++i) {
        float side = float(i) * 2.0 - 1.0;
        vec2 shoulder = vec2(side * 0.19, -0.11);
        vec2 elbow = vec2(side * 0.34, 0.0 + side * shimmy);
        vec2 hand = vec2(side * 0.4, 0.18 - side * shimmy);
        body = smin(body, min(sdSegment2(s, shoulder, elbow) - 0.042, sdSegment2(s, elbow, hand) - 0.034), 0.02);
    }
    // Rounded by the slope of her outline's distance: lit from the front and the left by the
    // parade's lights, rimmed by the glow of the fan behind her.
    vec2 slope = vec2(dFdx(body), dFdy(body));
    slope /= max(length(slope), 1e-6);
    // The surface rises over the width of the torso, so it is round all across, not flat inside.
    float depth = clamp(-body / 0.11, 0.0, 1.0);
    vec3 n = normalize(vec3(slope * sqrt(1.0 - depth * depth), 0.25 + depth));
    float lit = max(dot(n, normalize(vec3(-0.4, 0.45, 0.8))), 0.0);
    vec3 skin = mix(vec3(0.78, 0.52, 0.4), paletteStop(2), 0.2);
    vec3 figure = skin * (0.12 + 0.75 * lit) + mix(skin, vec3(1.0), 0.5) * 0.3 * pow(lit, 10.0);
    figure += palette(0.2) * square(1.0 - depth) * (1.0 - n.z) * (0.35 + 0.6 * kick());
    // Her sequinned top and belt, glittering with the treble; a crown of gems in her hair.
    float top = smoothstep(0.012, 0.0, abs(s.y + 0.2) - 0.045) * step(abs(s.x), 0.16);
    float belt = smoothstep(0.012, 0.0, abs(s.y + 0.5) - 0.03);
    vec2 sequin = fract(s * 60.0) - 0.5;
    float glint = step(0.7 - 0.4 * audioTreble(), hash12(mod(floor(s * 60.0), 64.0) + floor(clock * 2.0)));
    vec3 sequins = gold * (0.5 + 0.7 * lit) + incandescent(palette(0.9), 0.3) * glint * smoothstep(0.35, 0.1, length(sequin)) * 0.8;
    figure = mix(figure, sequins, max(top, belt) * smoothstep(0.0, -0.01, body));
    float crown = smoothstep(0.02, 0.0, length(vec2(fract(s.x * 22.0 + 0.5) - 0.5, (s.y - 0.15) * 22.0)) * 0.05 - 0.01)
                  * step(abs(s.x), 0.08) * step(abs(s.y - 0.15), 0.03);
    figure += incandescent(palette(0.9), 0.2) * crown * sparkle;
    colour = mix(colour, figure, smoothstep(fwidth(p.x) / form, 0.0, body));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Ribbon Rumba (213)
//
// A rhythmic gymnast's ribbons: three long satin ribbons trailing from their sticks, snaking
// and spiralling through the air to the slow-quick-quick of a rumba, each flat strip twisting so
// that it shows its sheen, its dark side and its edge in turn, over a spotlit mat. Size scales
// the ribbons' width. The beat clock drives the sticks, the kick snaps the ribbons into tighter
// spirals and flashes their sheen, the swell widens their loops.

const int RUMBA_SEGMENTS = 18;
const float RUMBA_TRAIL = 3.2;  // how far back in the stick's path the ribbon's end lies, radians

// Where ribbon `k`'s stick tip is when its loop stands at angle u: a figure of eight.
vec2 rumbaCentre(float k) { return vec2((k - 1.0) * 0.32, 0.05); }
vec2 rumbaReach() { return (0.38 + 0.08 * audioSwell()) * vec2(0.7, 0.6); }

vec4 ribbonRumbaFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float clock = danceClock(1.7, 2.5);
    float width = 0.03 * clamp(sizeScale(), 0.3, 3.0);
    // The mat and the spotlight falling on it.
    vec3 colour = mix(paletteStop(0) * 0.45, paletteStop(1) * 0.3, smoothstep(-0.6, 0.6, p.y));
    colour *= 0.6 + 0.8 * exp(-dot(p, p) * 1.5) * (1.0 + 0.6 * kick());
    colour += palette(0.4) * 0.06 * sin(p.y * 30.0 + p.x * 2.0) * smoothstep(0.5, 0.1, fwidth(p.y * 30.0));
    float tighten = 1.0 + 0.6 * kick();
    for (int k = 0; k < 3; ++k) {
        float fk = float(k);
        // The ribbon is the path its tip took, sinking a little as it trails.
        float best = 1e5;
        float bestS = 0.0;
        // The ribbon is the path its tip took, sinking a little as it trails. The path's two
        // waves are stepped back by turning their phasors, one segment at a time.
        float head = clock + 0.45 * sin(clock);  // slow, quick, quick
        vec2 centre = rumbaCentre(fk);
        vec2 reach = rumbaReach();
        float stride = RUMBA_TRAIL * tighten / float(RUMBA_SEGMENTS);
        mat2 back1 = rot2(-stride);
        mat2 back2 = rot2(-2.0 * stride);
        vec2 wave1 = vec2(cos(head + fk * 2.1), sin(head + fk * 2.1));
        vec2 wave2 = vec2(cos(2.0 * head + fk), sin(2.0 * head + fk));
        vec2 prev = centre + reach * vec2(wave1.y, wave2.y);
        vec2 tip = prev;
        // The whole ribbon stays within its loop's reach of the centre (and a little below):
        // pixels beyond it need not walk its segments.
        vec2 fromCentre = abs(p - centre - vec2(0.0, -0.06));
        bool near = all(lessThan(fromCentre, reach + vec2(0.12, 0.2)));
        for (int i = 1; i <= RUMBA_SEGMENTS && near; ++i) {
            float s = float(i) / float(RUMBA_SEGMENTS);
            wave1 = back1 * wave1;
            wave2 = back2 * wave2;
            vec2 at = centre + reach * vec2(wave1.y, wave2.y) + vec2(0.0, -0.12 * s * s);
            vec2 pa = p - prev;
            vec2 ba = at - prev;
            float h = clamp(dot(pa, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0);
            float dist = dot(pa - ba * h, pa - ba * h);
            if (dist < best) {
                best = dist;
                bestS = s - (1.0 - h) / float(RUMBA_SEGMENTS);
            }
            prev = at;
        }
        best = sqrt(best);
        // The strip twists along its length; its width on screen follows the twist.
        float twist = bestS * 9.0 + clock * 1.5 + fk * 2.0;
        float face = cos(twist);
        float halfWidth = width * (0.25 + 0.75 * abs(face)) * (1.0 - 0.5 * bestS);
        float cover = smoothstep(halfWidth + fwidth(p.x), halfWidth, best);
        float across = best / max(halfWidth, 1e-4);
        vec3 satin = palette(0.25 + 0.3 * fk);
        vec3 side = face > 0.0 ? satin : mix(satin, paletteStop(0), 0.5) * 0.6;
        float sheen = pow(abs(sin(twist + 0.8)), 6.0) * (1.0 - across * 0.5);
        vec3 ribbon = side * (0.45 + 0.55 * abs(face)) + incandescent(satin, 0.5) * sheen * (0.5 + 0.7 * kick());
        // A soft shadow on the mat below each ribbon.
        colour *= 1.0 - 0.25 * smoothstep(0.08, 0.0, best - 0.05);
        colour = mix(colour, ribbon, cover);
        // The stick in the gymnast's hand, below the ribbon's start.
        float stick = sdSegment2(p, tip, tip + vec2(0.05 * (fk - 1.0), -0.28));
        colour = mix(colour, mix(paletteStop(4), vec3(0.8), 0.3) * 0.7, smoothstep(0.006 + fwidth(p.x), 0.006, stick));
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Elastic Jive (214)
//
// A rubber-hose cartoon couple jiving in a fifties diner: two springy figures with noodle
// limbs, white gloves and big shoes, hands joined, flinging apart until their joined arms
// stretch like elastic and snapping back together, flicking kicks in turn and squashing on
// every bounce; a jukebox's arches glow behind them over a chequered floor. Size scales the
// dancers. The beat clock drives the jive, the kick squashes them and lights the jukebox, the
// swell flings them wider apart.

// Distance to a rubber-hose limb: a quadratic curve from a through the pull of c to b.
float jiveHose(vec2 p, vec2 a, vec2 c, vec2 b) {
    float best = 1e5;
    vec2 prev = a;
    for (int i = 1; i <= 5; ++i) {
        float t = float(i) / 5.0;
        vec2 at = mix(mix(a, c, t), mix(c, b, t), t);
        best = min(best, sdSegment2(p, prev, at));
        prev = at;
    }
    return best;
}

// A tube drawn in outline: its fill shaded round by its distance, a dark rim outside.
vec4 jiveTube(float dist, float radius, vec3 fill, float pixel) {
    float inside = clamp(1.0 - dist / radius, 0.0, 1.0);
    float round_ = sqrt(inside * (2.0 - inside));
    vec3 shaded = fill * (0.55 + 0.45 * round_) + vec3(0.25) * pow(round_, 8.0);
    float cover = smoothstep(radius + 0.012 + pixel, radius + 0.012, dist);
    float fillCover = smoothstep(radius + pixel, radius, dist);
    return vec4(mix(vec3(0.02), shaded, fillCover), cover);
}

// One jiving figure at q (its hips at the origin, facing along `facing`): the colour it shows and
// its coverage. `grip` is where its leading hand holds its partner's, `kick` lifts one foot,
// `squash` flattens it on the bounce.
vec4 jiveFigure(vec2 q, float facing, vec2 grip, float kickUp, float squash, vec3 suit, float pixel) {
    // Nothing of the figure reaches further than its hands and feet.
    if (dot(q, q) > 0.8 * 0.8) {
        return vec4(0.0);
    }
    q.y /= 1.0 - 0.18 * squash;
    q.x /= 1.0 + 0.12 * squash;
    vec4 shown = vec4(0.0);
    // Legs: hoses from the hips to big shoes, one flicking out in the kick.
    for (int i = 0; i < 2; ++i) {
        float s = float(i) * 2.0 - 1.0;
        bool kicking = (i == 1) == (facing > 0.0);
        vec2 foot = vec2(0.09 * s, -0.36);
        if (kicking) {
            foot = mix(foot, vec2(facing * 0.28, -0.12), kickUp);
        }
        vec2 hip = vec2(0.04 * s, -0.02);
        vec2 knee = mix(hip, foot, 0.5) + vec2(facing * 0.06, 0.02);
        vec4 leg = jiveTube(jiveHose(q, hip, knee, foot), 0.022, suit * 0.7, pixel);
        shown = mix(shown, leg, leg.a);
        vec2 toe = q - foot - vec2(facing * 0.035, -0.01);
        vec4 shoe = jiveTube(length(toe * vec2(0.6, 1.2)) - 0.025, 0.012, paletteStop(0) * 0.6 + 0.1, pixel);
        shown = mix(shown, shoe, shoe.a);
    }
    // Body and head.
    vec4 body = jiveTube(sdSegment2(q, vec2(0.0, 0.0), vec2(0.0, 0.16)), 0.06, suit, pixel);
    shown = mix(shown, body, body.a);
    vec2 head = vec2(facing * 0.01, 0.28);
    vec4 face = jiveTube(length(q - head) - 0.04, 0.03, mix(suit, vec3(0.9), 0.55), pixel);
    shown = mix(shown, face, face.a);
    float eye = length((q - head - vec2(facing * 0.03, 0.01)) * vec2(1.6, 1.0)) - 0.008;
    shown.rgb = mix(shown.rgb, vec3(0.02), smoothstep(pixel, 0.0, eye) * face.a);
    // Arms: the leading one stretches to the grip, the free one waves up and back.
    vec2 shoulder = vec2(facing * 0.03, 0.15);
    vec2 pull = mix(shoulder, grip, 0.5) + vec2(0.0, -0.08 - 0.2 * clamp(length(grip - shoulder) - 0.2, 0.0, 1.0));
    vec4 lead = jiveTube(jiveHose(q, shoulder, pull, grip), 0.016, suit * 0.85, pixel);
    shown = mix(shown, lead, lead.a);
    vec2 wave = vec2(-facing * 0.2, 0.32 + 0.06 * squash);
    vec4 free_ = jiveTube(jiveHose(q, shoulder, shoulder + vec2(-facing * 0.15, 0.0), wave), 0.016, suit * 0.85, pixel);
    shown = mix(shown, free_, free_.a);
    for (int i = 0; i < 2; ++i) {
        vec2 hand = i == 0 ? grip : wave;
        vec4 glove = jiveTube(length(q - hand) - 0.018, 0.012, vec3(0.85), pixel);
        shown = mix(shown, glove, glove.a);
    }
    return shown;
}

vec4 elasticJiveFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float clock = danceClock(2.4, 3.5);
    float form = 0.85 * danceForm();
    float pixel = fwidth(p.x) / form;
    float horizon = -0.08;
    vec3 colour;
    // The jukebox: concentric arches glowing in bands, their lamps chasing on the kick.
    vec2 arch = p - vec2(0.0, horizon - 0.05);
    float r = length(arch * vec2(0.75, 1.0));
    float band = r * 9.0;
    float stripe = fract(band);
    float lamps = 0.6 + 0.4 * sin(wrapPhase(clock * 2.0, TAU * 4.0) - floor(band) * 1.3) * kick();
    vec3 wall = mix(paletteStop(1), paletteStop(3), 0.5) * 0.3;
    vec3 arches = palette(floor(band) * 0.23 + 0.1) * (0.45 + 0.55 * smoothstep(0.5, 0.1, abs(stripe - 0.5))) * lamps;
    colour = mix(arches, wall, smoothstep(0.85, 0.9, r)) * (1.0 + 0.6 * kick());
    // The chequered floor in perspective, its squares fading to grey where they crowd.
    if (p.y < horizon) {
        float depth = 1.0 / (horizon - p.y);
        vec2 tile = vec2(p.x * depth, depth) * 0.45;
        vec2 w = fwidth(tile);
        vec2 f = fract(tile) - 0.5;
        float checker = 0.5 + 0.5 * sign(f.x * f.y) * smoothstep(0.0, 1.0, min(0.5 - abs(abs(f.x) - 0.25) * 2.0, 0.5 - abs(abs(f.y) - 0.25) * 2.0) / max(max(w.x, w.y), 1e-4));
        checker = mix(checker, 0.5, smoothstep(0.2, 0.6, max(w.x, w.y)));
        vec3 tiles = mix(paletteStop(0) * 0.2, mix(paletteStop(4), vec3(0.8), 0.4) * 0.75, checker);
        colour = applyFog(tiles * (0.6 + 0.4 * smoothstep(6.0, 1.0, depth)), depth * 0.6, wall);
        // The jukebox's glow spilling on the floor.
        colour += palette(0.3) * 0.15 * exp(-abs(p.x) * 2.0) * smoothstep(-0.6, horizon, p.y);
    }
    // The couple: apart and together with the jive, hands held between them.
    float swing = 0.5 - 0.5 * cos(clock);
    float apart = 0.12 + (0.3 + 0.12 * audioSwell()) * swing;
    float bounce = abs(sin(clock * 2.0));
    float squash = (1.0 - bounce) * (0.5 + 0.5 * kick());
    vec2 hipsA = vec2(-apart, -0.12 + 0.04 * bounce) * form;
    vec2 hipsB = vec2(apart, -0.12 + 0.04 * abs(sin(clock * 2.0 + 0.6))) * form;
    vec2 grip = vec2(0.0, 0.05 + 0.05 * sin(clock)) * form;
    float kickA = smoothstep(0.3, 1.0, sin(clock * 2.0));
    float kickB = smoothstep(0.3, 1.0, -sin(clock * 2.0));
    // Each dancer's shadow on the floor.
    for (int i = 0; i < 2; ++i) {
        vec2 at = i == 0 ? hipsA : hipsB;
        vec2 s = (p - at - vec2(0.0, -0.37 * form)) / form;
        colour *= 1.0 - 0.45 * smoothstep(1.0, 0.3, length(s * vec2(4.0, 22.0)));
    }
    vec4 a = jiveFigure((p - hipsA) / form, 1.0, (grip - hipsA) / form, kickA, squash, paletteStop(2), pixel);
    colour = mix(colour, a.rgb, a.a);
    vec4 b = jiveFigure((p - hipsB) / form, -1.0, (grip - hipsB) / form, kickB, squash, paletteStop(4), pixel);
    colour = mix(colour, b.rgb, b.a);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Liquid Tango (215)
//
// A tango couple made of water seen from high above a dark wet dance floor, as from a balcony:
// two figures in close embrace whose bodies run together where they touch, walking the ronda,
// a wide circle round the floor, a step on every beat; every other bar the follower's leg whips
// round in a boleo, and at the end of each phrase the leader lunges and she sinks onto his thigh.
// Rings spread over the floor from each step, and their surfaces stream and shimmer under a
// single lamp. Size scales the couple. The beat clock drives the walk, the kick whips the boleo
// and rings the floor, the swell draws them closer, the treble sets their surfaces streaming.

const vec3 TANGO_LAMP = vec3(0.4, 4.2, 1.2);
const float TANGO_RONDA = 1.5;  // the radius of the couple's circle round the floor

// A sixteenth of the circle a step: the clock wraps after sixteen steps, a whole round.
const float TANGO_STRIDE = TAU / 16.0;

// Where the couple stands on its circle at a moment of the walk (a step is π of the clock).
vec3 tangoPlace(float walked) {
    float a = walked * TANGO_STRIDE;
    return vec3(TANGO_RONDA * figureSinCos(a).y, 0.0, TANGO_RONDA * figureSinCos(a).x);
}

// How far the couple dips at the moment: 0 walking, 1 at the deepest of the dip.
float tangoDip(float clock) {
    float phrase = fract(clock / (16.0 * PI));
    return smoothstep(0.8, 0.88, phrase) * smoothstep(1.0, 0.94, phrase);
}

// The couple in its own frame (the embrace along x, the leader at -x), at clock `clock`: the
// walk, the boleo of every other bar and the sentada that ends each phrase of four bars, where
// he lunges and she sinks onto his thigh, her free leg stretched along the floor. A bar is four
// steps (4π); the clock wraps after whole phrases.
void tangoCouple(float clock, out Dancer lead, out Dancer follow) {
    float walk = figureSinCos(clock).x;
    float bar = fract(clock / (8.0 * PI));
    float boleo = smoothstep(0.55, 0.75, bar) * smoothstep(1.0, 0.8, bar) * step(0.5, fract(clock / (16.0 * PI) * 2.0 + 0.25)) * (0.8 + 0.5 * kick());
    float dip = tangoDip(clock);
    float close_ = 0.2 - 0.04 * audioSwell();
    walk *= 1.0 - dip;
    lead = figurePose(vec3(-close_ - 0.05 * dip, DANCER_PELVIS - 0.04 - 0.22 * dip, 0.0), -PI * 0.5, 0.05, vec3(0.5, 1.2, 0.9),
                      vec3(0.9, 1.0, 1.6), vec3(0.05, 0.35 * walk + 0.9 * dip, 0.2 + 0.9 * dip),
                      vec3(0.05, -0.35 * walk - 0.4 * dip, 0.3));
    follow = figurePose(vec3(close_ + 0.1 * dip, DANCER_PELVIS - 0.02 - 0.3 * dip, 0.0), PI * 0.5, -0.08, vec3(0.7, 1.3, 1.2),
                        vec3(1.4 + 1.2 * dip, 0.9 - 0.6 * dip, 0.6 - 0.4 * dip), vec3(0.05, -0.3 * walk + 0.5 * dip, 0.15 + 1.4 * dip),
                        vec3(0.2 + 0.3 * boleo, -0.2 - 0.9 * boleo + 1.3 * dip, 0.3 + 1.6 * boleo - 0.3 * dip));
}

// The two of them, prepared once a pixel: water bodies that run together only a little where
// they touch, so that the embrace still reads as two people.
Figure tangoLead;
Figure tangoFollow;

// The distance to the couple, and in `whose` how much nearer the follower's body is than the
// leader's (positive: hers), which tells the two apart in the shading.
float tangoMap(vec3 p, out float whose) {
    float lead = figureDistanceLite(tangoLead, p, false);
    float follow = figureDistanceLite(tangoFollow, p, true);
    whose = lead - follow;
    return smin(lead, follow, 0.045);
}

// Streams running down the water, for its shading only: x the stream's height, y its slope
// across the surface.
vec2 tangoStream(vec3 p) {
    float u = (p.x - p.z) * 26.0 + 2.5 * figureSinCos(p.y * 7.0 + wrapPhase(phase() * 5.0, TAU)).x;
    return vec2(figureSinCos(u).x, figureSinCos(u).y);
}

// The colour of the rings on the floor, set once a pixel.
vec3 tangoRing = vec3(0.0);

// The wet floor at floor point w: dark tiles between bright joints, fading to their mean where
// they crowd under a pixel (`blur` how much), lit by the lamp's pool and the rings of the steps.
vec3 tangoFloor(vec2 w, float blur, float ripple, float energy) {
    vec2 cell = abs(fract(w * 1.5) - 0.5);
    float joints = smoothstep(0.47, 0.5, max(cell.x, cell.y));
    joints = mix(joints, 0.12, blur);
    // The lamp's pool, falling off like a bell (a rational fall-off, cheaper than the exponential).
    float spread = dot(w, w) * 0.12;
    float pool = 1.0 / (1.0 + spread * (1.0 + 0.5 * spread));
    vec3 tile = mix(paletteStop(0), paletteStop(2), 0.25) * (0.16 + 0.2 * pool * energy);
    tile += mix(paletteStop(1), vec3(1.0), 0.3) * joints * 0.12 * (0.4 + pool);
    return tile + tangoRing * (max(ripple, 0.0) * 0.35 + 0.08 * pool * energy);
}

vec4 liquidTangoFragment(vec2 fragCoord) {
    vec2 p = danceView(fragCoord);
    float clock = danceClock(1.5, 2.2);
    float form = danceForm();
    // The lamp burns brighter while the music drives on than in its quiet passages.
    float energy = 0.55 + 0.85 * clamp(audioBass() + 0.5 * audioSwell(), 0.0, 1.0);
    // Where the couple has walked to: a step for every π of the clock, walked smoothly between.
    float walked = clock / PI;
    vec3 at = tangoPlace(walked) * form;
    // They face along their way round, the leader walking forwards.
    float heading = walked * TANGO_STRIDE + PI * 0.5;
    mat2 spin = rot2(heading);
    // From the edge of the floor, looking a little down at the couple, never so steeply that
    // they lie flat; as the music drives on the view wheels round the floor and leans in closer,
    // so that the couple is seen from every side.
    float look = 0.35 * figureSinCos(wrapPhase(phase() * 0.07, TAU)).x + wrapPhase(beatClock() * 0.12, TAU);
    float lean = 0.5 + 0.5 * figureSinCos(wrapPhase(phase() * 0.05, TAU) + wrapPhase(beatClock() * 0.2, TAU)).x;
    vec3 target = vec3(0.0, 0.9, 0.0) * form + at * 0.85;
    vec3 ro = vec3(4.3 * figureSinCos(look).x, 2.7 - 0.9 * lean, 4.3 * figureSinCos(look).y) * (0.5 + 0.5 * form) * (1.0 - 0.15 * lean) + at * 0.3;
    vec3 rd = lookAtRay(p, ro, target, 1.45);
    float pixelAngle = 1.0 / (uResolution.y * zoomLevel() * 1.45);

    // The room: a dark wall with the lamp's glow, and the wet floor.
    vec3 colour = mix(paletteStop(0) * 0.25, paletteStop(1) * 0.35, smoothstep(-0.4, 0.6, rd.y)) * energy;
    float tFloor = rd.y < 0.0 ? -ro.y / rd.y : 1e5;
    vec3 pos = ro + rd * min(tFloor, 60.0);
    // A ring from the couple's last step, rung again by the kick, spreading from where the step
    // was taken.
    float stepAt = floor(walked);
    float age = walked - stepAt;
    float front = age * 0.9 * form;
    float r = length(pos.xz - tangoPlace(stepAt).xz * form);
    float ripple = figureSinCos((r - front) * 14.0 / form).x * exp(-abs(r - front) * 5.0 / form - age * 0.9);
    ripple *= 0.6 + 1.4 * kick();
    float blur = smoothstep(0.15, 0.5, fwidth(pos.x * 1.5) + fwidth(pos.z * 1.5));
    tangoRing = palette(0.4);
    vec3 floorColour = tangoFloor(pos.xz, blur, ripple, energy);
    // The kick washes the lamp's pool in colour.
    floorColour += mix(palette(0.65), palette(0.95), 0.5) * 0.12 * kick() * exp(-dot(pos.xz - at.xz, pos.xz - at.xz) * 0.3);
    // The wet floor mirrors the lamp's glow: a bright patch where the lamp's reflection falls,
    // shaken by the ripples.
    vec3 toLampFloor = normalize(TANGO_LAMP - pos);
    float mirrorLamp = dot(vec3(rd.x, -rd.y, rd.z), toLampFloor) + 0.02 * ripple;
    floorColour += palette(0.55) * 0.7 * energy * smoothstep(0.9, 1.0, mirrorLamp);
    // The couple's shadow under the lamp.
    vec2 under = (pos.xz - at.xz) / form;
    float shade = dot(under, under) * 5.0;
    floorColour *= 1.0 - 0.45 / (1.0 + shade * (1.0 + 0.5 * shade));
    colour = tFloor < 1e4 ? applyFog(floorColour, tFloor * 0.12, colour) : colour;

    // The couple: march only the rays that pass them, in the couple's own frame.
    vec3 roLocal = (ro - at) / form;
    vec3 rdLocal = rd / form;
    roLocal.xz = spin * roLocal.xz;
    rdLocal.xz = spin * rdLocal.xz;
    vec2 span = danceBounds(roLocal * form, rdLocal * form, 1.15 * form, 2.1 * form);
    // Their poses are worked out only where a ray may meet them.
    Dancer lead;
    Dancer follow;
    if (span.y > span.x) {
        tangoCouple(clock, lead, follow);
        // He broad with cropped hair, she slender with her hair in a bun.
        tangoLead = figurePrepare(lead, vec2(1.0, 1.5));
        tangoFollow = figurePrepare(follow, vec2(0.0, 0.1));
        vec3 lo;
        vec3 hi;
        vec3 lo2;
        vec3 hi2;
        dancerBox(lead, 0.22, lo, hi);
        dancerBox(follow, 0.22, lo2, hi2);
        vec2 box = danceBoxSpan(roLocal, rdLocal, min(lo, lo2), max(hi, hi2));
        span = vec2(max(span.x, box.x), min(span.y, box.y));
    }
    if (span.y > span.x) {
        float t = span.x;
        float far = span.y;
        bool hit = false;
        // The march and the three samples of the normal beside its hit share one loop: a block
        // of pixels goes round it as often as its slowest pixel needs, rather than marching all
        // its rays out before any of them takes its normal.
        const float e = 0.004;
        vec3 q = vec3(0.0);
        vec3 n = vec3(0.0);
        float atHit = 0.0;
        float whose = 0.0;
        float whoseAtHit = 0.0;
        int corner = 0;
        for (int i = 0; i < ROLLED(11 + 3); ++i) {
            if (!hit && i == 11) {
                break;
            }
            // One measure a turn, on the ray or beside the hit.
            vec3 offset = vec3(equal(ivec3(corner), ivec3(0, 1, 2)));
            float dist = tangoMap(hit ? q + offset * e : roLocal + rdLocal * t, whose);
            if (hit) {
                n += offset * (dist - atHit);
                corner += 1;
                if (corner == 3) {
                    break;
                }
            } else {
                // The tolerance widens as the march runs on, so that a ray grazing them settles
                // on their surface before its steps run out.
                if (dist * form < 1.5 * pixelAngle * t * (1.0 + 0.4 * float(i))) {
                    hit = true;
                    q = roLocal + rdLocal * t;
                    atHit = dist;
                    whoseAtHit = whose;
                } else {
                    dist *= form;
                    t += dist;
                    if (t > far) {
                        break;
                    }
                }
            }
        }
        vec3 glowColour = mix(palette(0.65), palette(0.95), 0.5 + 0.5 * figureSinCos(clock * 0.25).x);
        if (hit) {
            n = normalize(n + vec3(0.0, 1e-6, 0.0));
            // Bend the normal by the streams' slope down the surface.
            vec2 streamAt = tangoStream(q);
            float stream = streamAt.x;
            // Where the streams crowd under a pixel they fade to a smooth surface.
            float streaming = (0.25 + 0.5 * audioTreble()) * (1.0 - smoothstep(0.01, 0.03, pixelAngle * t / form));
            n = normalize(n + vec3(0.26, 0.0, -0.26) * streamAt.y * streaming);
            n.xz = n.xz * spin;
            float facing = clamp(dot(n, -rd), 0.0, 1.0);
            float fresnel = 0.06 + 0.94 * square(square(1.0 - facing));
            vec3 world = ro + rd * t;
            vec3 toLamp = normalize(TANGO_LAMP - world);
            vec3 mirror = reflect(rd, n);
            // Clear water: the floor behind them shows through, brightened as the water gathers
            // the light and tinted, darker where the body is thick (facing the eye).
            vec3 floorThrough = colour * 2.2;
            // He is water of one colour, she of another, and a darker seam runs where their
            // bodies meet, so the embrace reads as two people.
            float hers = smoothstep(-0.02, 0.02, whoseAtHit);
            float seam = 1.0 - smoothstep(0.0, 0.025, abs(whoseAtHit));
            vec3 tint = mix(mix(paletteStop(2), paletteStop(3), 0.35 + 0.3 * n.y), mix(paletteStop(4), paletteStop(3), 0.25 + 0.3 * n.y), hers);
            vec3 through = floorThrough * mix(tint, vec3(1.0), 0.35) * (0.6 + 0.4 * facing) + tint * 0.05;
            // The room and its lamp mirrored in the surface.
            vec3 room = mix(paletteStop(0) * 0.2, mix(palette(0.5), vec3(1.0), 0.2) * 0.9, smoothstep(-0.2, 0.7, mirror.y)) * energy;
            vec3 water = mix(through, room, fresnel);
            // The lamp's highlight, a 40th power, by squaring.
            float lamp8 = square(square(square(max(dot(mirror, toLamp), 0.0))));
            water += vec3(1.0, 0.97, 0.9) * lamp8 * square(square(lamp8)) * 1.6 * energy;
            // Light caught inside the water runs down the streams as bright threads.
            float thread = smoothstep(0.75, 1.0, stream) * (1.0 - facing * 0.6) * streaming * 2.0;
            water += mix(tint, vec3(1.0), 0.5) * thread * (0.12 + 0.3 * audioTreble());
            // The kick lights the water from within in the floor rings' colour.
            water += glowColour * kick() * (0.35 + 0.55 * (1.0 - facing));
            colour = water * (1.0 - 0.45 * seam);
        }
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Prism Pirouette (216)
//
// A ballerina cut from glass turns fouettés round a dark stage, travelling a wide circle, the
// manège, seen from low at the edge of the stage, so that she sweeps near and far: a turn on
// every beat on pointe, at the front of each her leg whips out to the side and her arms open,
// then leg drawn to the knee and arms closed she turns again, her faceted tutu flaring. A white
// spotlight follows her from above, and her facets split it into rainbow beams that wheel round
// the stage's walls and floor as she turns. Size scales the dancer. The beat clock whips the
// turns, the kick flashes the beams, the swell lifts the tutu, the treble makes the facets
// sparkle.

const float PIROUETTE_MANEGE = 1.7;  // the radius of her circle round the stage

// The fouetté at `whip` (0 turning with the leg drawn in, 1 leg whipped out to the side, arms
// open, at the front of each turn).
Dancer pirouettePose(float spin, float whip) {
    float onPointe = 0.08;
    vec3 arms = mix(vec3(0.8, 1.25, 1.3), vec3(1.35, 0.25, 0.35), whip);
    vec3 leg = mix(vec3(1.0, 0.7, 2.4), vec3(1.35, 0.2, 0.1), whip);
    return figurePose(vec3(0.0, DANCER_PELVIS + onPointe, 0.0), spin, 0.0, arms, arms, vec3(0.02, 0.0, 0.0), leg);
}

// Her tutu's turn with her, set once a pixel.
mat2 pirouetteTurn = mat2(1.0);

// The tutu: a thin faceted disc round the hips, its rim lifting with the swell.
float pirouetteTutu(vec3 p, Dancer d) {
    vec3 q = p - d.pelvis - vec3(0.0, 0.02, 0.0);
    q.xz = pirouetteTurn * q.xz;
    float r = polygonRadius(q.xz, 12.0);
    float lift = (0.06 + 0.08 * audioSwell()) * smoothstep(0.1, 0.45, r);
    return max(r - 0.45, abs(q.y - lift) - 0.02) * 0.8;
}

// The ballerina prepared once a pixel.
Figure pirouetteFigure;

float pirouetteMap(vec3 p, Dancer d, out float tutu) {
    tutu = pirouetteTutu(p, d);
    return min(figureDistance(pirouetteFigure, p), tutu);
}

// The rainbow beams on the stage at azimuth `a` about the dancer (a wheel of spectra turning
// with her) and a height factor: a colour.
vec3 pirouetteBeams(float a, float spin, float fade) {
    float x = fract((a - spin) / TAU * 6.0);
    float beam = smoothstep(0.0, 0.08, x) * smoothstep(0.45, 0.3, x);
    vec3 spectrum = palette(x * 2.6 + 0.1);
    return spectrum * beam * fade * (0.7 + 1.0 * kick());
}

vec4 prismPirouetteFragment(vec2 fragCoord) {
    vec2 p = danceView(fragCoord);
    float clock = danceClock(1.3, 2.4);
    float form = danceForm();
    // A fouetté a turn: a whip round, then a moment spotting the front with the leg out.
    vec2 turn = figureSinCos(clock * 2.0);
    float spin = wrapPhase(clock * 2.0 + 0.9 * turn.x, TAU * 16.0);
    float whip = smoothstep(0.3, 0.9, 0.5 - 0.5 * turn.y);
    // Her way round the stage: a whole circle in eight turns of the clock, after which it wraps.
    vec2 round_ = figureSinCos(wrapPhase(clock * 0.125, TAU));
    vec3 at = vec3(PIROUETTE_MANEGE * round_.x, 0.0, PIROUETTE_MANEGE * 0.6 * round_.y) * form;
    // Low at the edge of the stage, looking up a little, turning to follow her; as the music
    // drives on the view swings wider round the stage and rises.
    float swing = figureSinCos(wrapPhase(phase() * 0.05, TAU) + wrapPhase(beatClock() * 0.15, TAU)).x;
    vec3 ro = vec3(2.4 * swing, 0.6 + 0.35 * (0.5 + 0.5 * swing), 4.0 - 0.6 * abs(swing)) * (0.55 + 0.45 * form);
    vec3 target = vec3(at.x * 0.75, 1.0 * form, at.z * 0.4);
    vec3 rd = lookAtRay(p, ro, target, 1.35);
    float pixelAngle = 1.0 / (uResolution.y * zoomLevel() * 1.35);

    // The stage: a round cyclorama of radius 7 and its floor, with the beams wheeling on both
    // round her.
    vec3 colour;
    float tFloor = rd.y < 0.0 ? -ro.y / rd.y : 1e5;
    float b0 = dot(ro.xz, rd.xz);
    float a0 = dot(rd.xz, rd.xz);
    float c0 = dot(ro.xz, ro.xz) - 49.0;
    float tWall = (-b0 + sqrt(max(b0 * b0 - a0 * c0, 0.0))) / max(a0, 1e-6);
    bool onFloor = tFloor < tWall;
    vec3 pos = ro + rd * min(tFloor, tWall);
    vec2 fromHer = pos.xz - at.xz;
    float r = length(fromHer);
    float height = smoothstep(4.5, 0.0, abs(pos.y - 1.0));
    vec3 beams = pirouetteBeams(atan(fromHer.y, fromHer.x), spin, onFloor ? 0.5 * smoothstep(0.25, 0.6, r) * exp(-r * 0.25) : height);
    // The stage lights burn brighter while the music drives on than in its quiet passages.
    float energy = 0.65 + 0.6 * clamp(audioBass() + 0.5 * audioSwell(), 0.0, 1.0);
    beams *= energy;
    vec3 floorColour = mix(paletteStop(0), paletteStop(3), 0.2) * 0.2 + beams;
    // The spotlight's pool round her.
    floorColour += mix(paletteStop(4), vec3(1.0), 0.4) * 0.45 * energy * exp(-r * r * 3.0);
    vec3 wall = (mix(paletteStop(0) * 0.3, paletteStop(1) * 0.25, smoothstep(0.0, 4.0, pos.y))) * energy + beams;
    colour = onFloor ? applyFog(floorColour, tFloor * 0.3, paletteStop(0) * 0.1) : wall;
    // The spotlight's cone in the haze above her.
    vec3 roHer = ro - at;
    vec2 cone = vec2(length((roHer + rd * clamp(-dot(roHer.xz, rd.xz) / max(a0, 1e-6), 0.0, 20.0)).xz), 0.0);
    colour += mix(paletteStop(4), vec3(1.0), 0.3) * 0.12 * smoothstep(0.8, 0.0, cone.x) * fogAmount() * 3.0;

    // The glass dancer: march only the rays that pass her.
    vec2 span = danceBounds(roHer, rd, 0.85 * form, 2.3 * form);
    // Her pose is worked out only where a ray may meet her.
    Dancer d;
    if (span.y > span.x) {
        d = pirouettePose(spin, whip);
        vec2 tutuTurn = figureSinCos(spin);
        pirouetteTurn = mat2(tutuTurn.y, tutuTurn.x, -tutuTurn.x, tutuTurn.y);
        // On pointe, her hair in a bun.
        figurePointe = 1.0;
        pirouetteFigure = figurePrepare(d, vec2(0.0, 0.1));
        // The tutu flares round the hips, beyond the joints.
        span = dancerSpan(span, roHer, rd, form, d, 0.2, vec3(0.5, 0.1, 0.5), vec3(0.5, 0.25, 0.5));
    }
    if (span.y > span.x) {
        float t = span.x;
        float far = span.y;
        bool hit = false;
        float tutu = 1.0;
        float onTutu = 0.0;
        // The nearest the ray came to her, seen as an angle: her outline is softened by it.
        float closest = 1e5;
        // The march and the three samples of the normal beside its hit share one loop.
        const float e = 0.003;
        vec3 q = vec3(0.0);
        vec3 n = vec3(0.0);
        float atHit = 0.0;
        int corner = 0;
        for (int i = 0; i < ROLLED(12 + 3); ++i) {
            if (!hit && i == 12) {
                break;
            }
            vec3 offset = vec3(equal(ivec3(corner), ivec3(0, 1, 2)));
            float dist = pirouetteMap(hit ? q + offset * e : (roHer + rd * t) / form, d, tutu);
            if (hit) {
                n += offset * (dist - atHit);
                corner += 1;
                if (corner == 3) {
                    break;
                }
            } else {
                closest = min(closest, dist * form / max(t, 1e-3));
                // The tolerance widens as the march runs on, so that a ray grazing her settles on
                // her surface before its steps run out.
                if (dist * form < min(0.6 * pixelAngle * t * (1.0 + 0.4 * float(i)), 0.03 * form)) {
                    hit = true;
                    q = (roHer + rd * t) / form;
                    atHit = dist;
                    onTutu = step(tutu, dist + 1e-5);
                } else {
                    t += dist * form;
                    if (t > far) {
                        break;
                    }
                }
            }
        }
        if (hit) {
            n = normalize(n + vec3(0.0, 1e-6, 0.0));
            float facing = clamp(dot(n, -rd), 0.0, 1.0);
            float fresnel = 0.12 + 0.88 * square(1.0 - facing) * (1.0 - facing);
            vec3 mirrored = reflect(rd, n);
            // Clear glass: the stage seen through her, bent and darkened in her depths; its
            // edges, where the glass is seen side-on, mirror the stage and split the spotlight
            // into the spectrum, each colour running round her as the surface turns.
            vec3 through = colour * (0.25 + 0.45 * facing * facing);
            float hue = dot(mirrored, vec3(0.5, 0.8, 0.3)) * 1.3 + 0.6 * n.y + 0.3 * n.x;
            vec3 disperse = mix(mix(palette(0.1), palette(0.5), clamp(hue, 0.0, 1.0)), palette(0.9), clamp(hue - 1.0, 0.0, 1.0));
            vec3 glass = through + disperse * (0.12 + 1.1 * fresnel);
            // The key light's highlight off her smooth surface.
            float key = max(dot(mirrored, normalize(vec3(0.3, 0.9, 0.4))), 0.0);
            float key4 = square(square(key));
            glass += vec3(0.9) * key4 * key4 * key4 * key4;
            // The spotlight caught on her from above, and the treble's sparkle on the tutu's
            // cut edge.
            float up4 = square(square(max(mirrored.y, 0.0)));
            float spark = up4 * up4 * up4 * (0.6 + 0.8 * audioTreble() * (0.5 + onTutu));
            glass += incandescent(disperse, 0.4) * spark;
            // A faint line where the tutu's facets meet, fading where it would be finer than a
            // pixel.
            vec3 tq = q - d.pelvis;
            tq.xz = pirouetteTurn * tq.xz;
            float a = fract(atan(tq.z, tq.x) / TAU * 12.0);
            float edgeWidth = pixelAngle * t / form / max(length(tq.xz), 0.05) * 12.0 / TAU;
            float seam = smoothstep(edgeWidth + 0.02, 0.0, min(a, 1.0 - a)) * onTutu * smoothstep(0.15, 0.02, edgeWidth);
            glass += disperse * seam * 0.5;
            // The kick lights the glass from within.
            glass += palette(0.9) * kick() * (0.25 + 0.4 * fresnel);
            colour = glass;
        } else {
            // Where the ray only grazed her, her bright rim covers the pixel in part.
            float edge = smoothstep(1.2 * pixelAngle, 0.0, closest);
            colour = mix(colour, colour * 0.5 + mix(palette(0.5), vec3(1.0), 0.4) * 0.45, edge);
        }
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Molten Mambo (218)
//
// Three lava lamps on a sideboard in a dark room, swaying to a mambo: inside each glass the
// molten wax swells, rises, splits and sinks back in glowing blobs, the lamps rocking on their
// bases with the hips of the dance, their glow pooling warm on the wall and the polished top.
// Size scales the lamps. The beat clock drives the sway and the wax, the kick swells the blobs
// and flares the glow, the swell fattens the wax.

// The glass of a lamp at q (its base at the origin, height 1): a tapered rocket; > 0 outside.
float mamboGlass(vec2 q) {
    float y = clamp(q.y, 0.0, 1.0);
    float radius = mix(0.16, 0.09, y) + 0.05 * sin(y * PI) - 0.02;
    return max(abs(q.x) - radius, max(-q.y, q.y - 1.0));
}

// The wax in a lamp at q: a field of blobs rising and falling on their own cycles; > 1 is wax.
float mamboWax(vec2 q, float seed, float clock) {
    float field = 0.0;
    float swell = 1.0 + 0.35 * kick();
    for (int i = 0; i < 4; ++i) {
        float fi = float(i);
        // Rates in eighths, so every blob's cycle keeps its place when the clock wraps.
        float rate = 0.25 + 0.125 * floor(hash11(seed + fi) * 3.0);
        float cycle = wrapPhase(clock * rate + fi * 1.9 + seed, TAU);
        float height = 0.5 - 0.45 * cos(cycle);
        vec2 at = vec2(0.05 * sin(cycle * 2.0 + fi), height);
        float size = (0.05 + 0.03 * hash11(seed + fi * 3.0)) * swell * (1.0 + 0.25 * audioSwell());
        vec2 d = (q - at) / vec2(1.0, 1.4);
        field += size * size / max(dot(d, d), 1e-5);
    }
    // The pool of wax on the lamp's floor.
    field += 0.06 / max(q.y + 0.02, 0.02);
    return field;
}

vec4 moltenMamboFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float clock = danceClock(1.0, 1.6);
    float form = 0.8 * danceForm();
    float top = -0.32;
    // The room: a dark wall lit by the lamps, a polished sideboard below.
    vec3 colour = mix(paletteStop(0) * 0.2, paletteStop(1) * 0.18, smoothstep(-0.2, 0.6, p.y));
    vec3 glow = vec3(0.0);
    // The lamps stand further apart than they are wide: every lamp lends its glow, but only the
    // one whose column holds the pixel can draw its glass here.
    float own = clamp(floor(p.x / (0.55 * form) + 0.5), -1.0, 1.0);
    for (int k = 0; k < ROLLED(3); ++k) {
        float fk = float(k) - 1.0;
        float lampScale = form * (k == 1 ? 0.72 : 0.58);
        vec2 base = vec2(fk * 0.55 * form, top);
        vec2 q = (p - base) / lampScale;
        glow += palette(0.15 + 0.3 * float(k)) * glowFalloff(length(q - vec2(0.0, 0.5)) * lampScale, 0.25 * lampScale) * (0.35 + 0.5 * kick());
    }
    {
        int k = int(own) + 1;
        float lampScale = form * (k == 1 ? 0.72 : 0.58);
        vec2 base = vec2(own * 0.55 * form, top);
        // The mambo sway: each lamp rocks on its base, the middle one against the others.
        float sway = 0.12 * sin(clock * 2.0 + (k == 1 ? PI : 0.0) + 0.5 * sin(clock));
        vec2 q = rot2(sway) * (p - base) / lampScale;
        vec3 hot = palette(0.15 + 0.3 * float(k));
        // The metal base and cap.
        float foot = max(abs(q.x) - mix(0.2, 0.13, clamp((q.y + 0.28) / 0.28, 0.0, 1.0)), max(-q.y - 0.28, q.y));
        float cap = max(abs(q.x) - mix(0.09, 0.04, clamp((q.y - 1.0) / 0.15, 0.0, 1.0)), max(1.0 - q.y, q.y - 1.15));
        float metal = min(foot, cap);
        // The pixel's width from the picture, which runs on across the columns' borders.
        float pixel = fwidth(p.x) / lampScale;
        float shine = 0.5 + 0.5 * cos(q.x * 18.0);
        vec3 steel = mix(paletteStop(3), vec3(0.7), 0.4) * (0.2 + 0.5 * shine) + hot * 0.25;
        colour = mix(colour, steel, smoothstep(pixel, 0.0, metal));
        float glass = mamboGlass(q);
        if (glass < pixel) {
            float field = mamboWax(q, float(k) * 7.3, clock);
            float wax = smoothstep(0.9, 1.1, field);
            vec3 liquid = mix(paletteStop(0), hot, 0.35) * 0.55;
            vec3 molten = incandescent(hot, 0.15 + 0.2 * smoothstep(1.5, 4.0, field)) * (0.8 + 0.4 * kick());
            vec3 inside = mix(liquid, molten, wax);
            // The glass's round: darker at its edges, a highlight down one side.
            float across = q.x / max(mix(0.16, 0.09, clamp(q.y, 0.0, 1.0)) + 0.05 * sin(clamp(q.y, 0.0, 1.0) * PI) - 0.02, 1e-3);
            inside *= 0.55 + 0.45 * sqrt(max(1.0 - across * across, 0.0));
            inside += vec3(0.25) * smoothstep(0.12, 0.0, abs(across + 0.5)) * 0.5;
            colour = mix(colour, inside, smoothstep(pixel, 0.0, glass));
        }
    }
    colour += glow * (p.y > top ? 1.0 : 0.0);
    if (p.y < top) {
        // The polished top mirrors the lamps' glow, dimmer with depth.
        float depth = top - p.y;
        colour = mix(paletteStop(0), paletteStop(2), 0.3) * 0.12 + glow * 0.6 * exp(-depth * 4.0);
        colour *= 0.8 + 0.2 * smoothstep(0.0, fwidth(p.y) * 2.0 + 0.004, depth);
    }
    return finish(colour, fragCoord);
}
