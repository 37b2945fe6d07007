// Expansion festival: the dances, shows and spectacles of a festival, each on its own stage.
// Each scene is `vec4 <stem>Fragment(vec2)`, built on the helper kit of the prelude. No scene
// travels: the camera stays with the show (the forward-zoom post effect does the rest).

// A festival clock in radians: steady with the phase, hurried along by the beat clock. Both parts
// wrap after whole turns of every step a scene takes from it (steps at 1/4 the rate or more).
float festivalClock(float rate, float beatRate) {
    return wrapPhase(phase() * rate, TAU * 8.0) + wrapPhase(beatClock() * beatRate, TAU * 8.0);
}

// How large the forms stand: size grows them, more gently than it would a pattern, so the
// largest still fits the picture.
float festivalForm() { return 0.75 + 0.25 * clamp(sizeScale(), 0.3, 3.0); }

// The picture of a stage as a camera operator films it: the look's roll only tilts the view a
// little, so the performers always stand upright, and as the music drives on the view pushes in close
// and draws back over a few bars while drifting to either side, so the drop is seen near and far
// and from left and right; it never draws back past the stage's own framing, which would crowd
// more performers into the picture at a cost. Each part wraps after whole turns of its own sine.
vec2 festivalView(vec2 fragCoord) {
    float push = 0.5 + 0.5 * sin(wrapPhase(beatClock() * 0.37, TAU) + wrapPhase(phase() * 0.03, TAU));
    float drift = sin(wrapPhase(beatClock() * 0.23, TAU) + 1.0);
    float rise = sin(wrapPhase(beatClock() * 0.29, TAU) + 2.0);
    return gentleRoll(sceneCoord(fragCoord)) * mix(1.0, 0.8, push) + vec2(0.12 * drift, 0.04 * rise);
}

// Four waves like sin(x) at once, within two hundredths of it, from folded triangles: a pose is
// worked out for each performer met at every pixel, where the built-in sine is dear.
vec4 festivalSine(vec4 x) {
    vec4 tri = 1.0 - 4.0 * abs(fract(x * 0.159154943091895 + 0.25) - 0.5);
    return tri * (1.5 - 0.5 * tri * tri);
}

// A dancer posed flat in the picture plane, for side-on silhouettes: the pelvis at `pelvis`, the
// spine leaning back by `lean` (radians from upright, towards -x), each limb as the angles of its
// two bones measured from straight down, counter-clockwise: arms (upper left, fore left, upper
// right, fore right), legs likewise.
Dancer festivalFlatPose(vec2 pelvis, float lean, vec4 arms, vec4 legs) {
    Dancer d;
    vec2 up = vec2(-cheapSine(lean), cheapSine(lean + 0.5 * PI));
    d.pelvis = vec3(pelvis, 0.0);
    d.neck = vec3(pelvis + up * 0.55, 0.0);
    d.head = vec3(pelvis + up * 0.72, 0.0);
    // The limbs are laid out by hand, not in a loop: an array indexed by a loop counter costs a
    // software renderer a gather at every use.
    vec2 shoulder = pelvis + up * 0.51;
    vec4 armS = festivalSine(arms);
    vec4 armC = festivalSine(arms + 0.5 * PI);
    vec4 legS = festivalSine(legs);
    vec4 legC = festivalSine(legs + 0.5 * PI);
    vec2 elbowL = shoulder + 0.3 * vec2(armS.x, -armC.x);
    vec2 elbowR = shoulder + 0.3 * vec2(armS.z, -armC.z);
    vec2 kneeL = pelvis + 0.45 * vec2(legS.x, -legC.x);
    vec2 kneeR = pelvis + 0.45 * vec2(legS.z, -legC.z);
    d.shoulder[0] = vec3(shoulder, 0.0);
    d.shoulder[1] = vec3(shoulder, 0.0);
    d.elbow[0] = vec3(elbowL, 0.0);
    d.elbow[1] = vec3(elbowR, 0.0);
    d.hand[0] = vec3(elbowL + 0.28 * vec2(armS.y, -armC.y), 0.0);
    d.hand[1] = vec3(elbowR + 0.28 * vec2(armS.w, -armC.w), 0.0);
    d.hip[0] = vec3(pelvis, 0.0);
    d.hip[1] = vec3(pelvis, 0.0);
    d.knee[0] = vec3(kneeL, 0.0);
    d.knee[1] = vec3(kneeR, 0.0);
    d.foot[0] = vec3(kneeL + 0.45 * vec2(legS.y, -legC.y), 0.0);
    d.foot[1] = vec3(kneeR + 0.45 * vec2(legS.w, -legC.w), 0.0);
    return d;
}

// The same dancer facing the viewer: its shoulders and hips spread apart across the body, each
// limb moved out with them.
Dancer festivalFrontPose(vec2 pelvis, float lean, vec4 arms, vec4 legs) {
    Dancer d = festivalFlatPose(pelvis, lean, arms, legs);
    // Across the body: the spine turned a quarter turn clockwise.
    vec3 side = vec3(d.neck.y - d.pelvis.y, d.pelvis.x - d.neck.x, 0.0) / 0.55;
    vec3 wide = side * 0.17;
    vec3 hips = side * 0.085;
    d.shoulder[0] -= wide;
    d.elbow[0] -= wide;
    d.hand[0] -= wide;
    d.shoulder[1] += wide;
    d.elbow[1] += wide;
    d.hand[1] += wide;
    d.hip[0] -= hips;
    d.knee[0] -= hips;
    d.foot[0] -= hips;
    d.hip[1] += hips;
    d.knee[1] += hips;
    d.foot[1] += hips;
    return d;
}

// A flat figure shaded round from its outline: `body` is the signed distance to its edge
// (picture units, negative inside), `thick` how far in from the edge its surface takes to rise,
// `toLight` the picture direction the light comes from. The slope comes from the change of the
// edge distance across neighbouring pixels. Returns the lit colour of `costume`; cover the
// picture with it by smoothstep(fwidth(p.x), 0.0, body). Call it in uniform control flow.
vec3 festivalRound(float body, float thick, vec2 toLight, vec3 costume, vec3 lightColour) {
    vec2 slope = vec2(dFdx(body), dFdy(body)) / max(fwidth(body), 1e-6);
    float depth = clamp(-body / max(thick, 1e-4), 0.0, 1.0);
    vec3 n = normalize(vec3(slope * (1.0 - depth), 0.6 + depth));
    float lit = max(dot(n, normalize(vec3(toLight, 0.5))), 0.0);
    return costume * (0.12 + 0.9 * lit) * lightColour + mix(lightColour, vec3(1.0), 0.3) * pow(lit, 8.0) * 0.4;
}

// The same figure shaded by depth alone, for figures drawn inside loops, where neighbouring
// pixels may not be at hand: the surface rises from its edge, darkest at the outline.
vec3 festivalFilled(float body, float thick, vec3 costume) {
    float depth = clamp(-body / max(thick, 1e-4), 0.0, 1.0);
    return costume * (0.2 + 0.8 * sqrt(depth));
}

// ---- performers ----
// A dancer seen from the front as a rounded body: every part a tapered tube (or ball) whose
// surface rises out of the picture, so that the part standing furthest out at a pixel is the one
// seen there and its surface normal is exact. Joints keep their depth (z), so an arm swung
// forward passes in front of the body and one swung back behind it.
const float FIGURE_SKIN = 0.0;
const float FIGURE_COSTUME = 1.0;
const float FIGURE_HAIR = 2.0;

struct Figure {
    vec3 n;       // the surface normal seen at the pixel (towards the viewer is +z)
    float edge;   // distance to the outline, dancer units, negative inside
    float part;   // FIGURE_SKIN, FIGURE_COSTUME or FIGURE_HAIR
    float along;  // 0 at the hem … 1 at the waist on the skirt, otherwise 1
    vec2 face;    // on the face: the point in head radii (x across, y up); elsewhere far outside
    float trim;   // 0…1: how much of the costume's trim (belt, neckline) the pixel shows
    float px;     // a pixel's size in dancer units: the caller sets it, so that the face's
                  // features fade where the head is only a few pixels across
    float turn;   // how far the face is turned to the side (-1…1; 0 facing the viewer)
};

// One part of a figure met at q: `best` holds the normal and height of the surface standing
// furthest out so far, `second` those of the one behind it (where two parts meet, at a shoulder,
// an elbow or a hip, the surface turns smoothly from one into the other instead of showing the
// crease of a jointed doll), `found` the distance to the outline and the part seen.
void figurePart(vec2 q, vec3 a, vec3 b, float ra, float rb, float part, inout vec4 best, inout vec4 second, inout vec2 found) {
    vec2 ba = b.xy - a.xy;
    float t = clamp(dot(q - a.xy, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0);
    vec2 off = q - (a.xy + ba * t);
    float r = mix(ra, rb, t);
    float d2 = dot(off, off);
    float h2 = r * r - d2;
    found.x = min(found.x, h2 > 0.0 ? -h2 / (r + sqrt(d2)) : sqrt(d2) - r);
    float h = sqrt(max(h2, 0.0));
    float z = mix(a.z, b.z, t) + h;
    // Chosen by selects, not branches: a software renderer pays for both sides of a branch and
    // for its masks besides.
    vec4 met = vec4(vec3(off, h) / r, z);
    bool front = h2 > 0.0 && z > best.w;
    bool behind = h2 > 0.0 && !front && z > second.w;
    second = front ? best : (behind ? met : second);
    best = front ? met : best;
    found.y = front ? part : found.y;
}

void figureLeg(vec2 q, vec3 hip, vec3 knee, vec3 foot, float pelvisX, float girth, float part, inout vec4 best, inout vec4 second, inout vec2 found) {
    figurePart(q, hip, knee, 0.1 * girth, 0.06 * girth, part, best, second, found);
    figurePart(q, knee, foot, 0.06 * girth, 0.034 * girth, part, best, second, found);
    vec3 toe = foot + vec3(foot.x > pelvisX ? 0.09 : -0.09, -0.01, 0.04);
    figurePart(q, foot, toe, 0.04 * girth, 0.028 * girth, FIGURE_HAIR, best, second, found);
}

// A bare arm, the hand a tapering mitten that carries on the line of the forearm.
void figureArm(vec2 q, vec3 shoulder, vec3 elbow, vec3 hand, float girth, inout vec4 best, inout vec4 second, inout vec2 found) {
    figurePart(q, shoulder, elbow, 0.056 * girth, 0.036 * girth, FIGURE_SKIN, best, second, found);
    figurePart(q, elbow, hand, 0.036 * girth, 0.025 * girth, FIGURE_SKIN, best, second, found);
    vec3 reach = hand - elbow;
    vec3 fingers = hand + reach * (0.06 / max(length(reach), 1e-3));
    figurePart(q, hand - reach * 0.05, fingers, 0.032 * girth, 0.018 * girth, FIGURE_SKIN, best, second, found);
}

// No figure: what a pixel that meets none sees (every field set, so that nothing undefined
// reaches the shading).
Figure festivalNoFigure() {
    Figure f;
    f.n = vec3(0.0, 0.0, 1.0);
    f.edge = 1e3;
    f.part = FIGURE_COSTUME;
    f.along = 1.0;
    f.face = vec2(9.0);
    f.trim = 0.0;
    f.px = 0.01;
    f.turn = 0.0;
    return f;
}

// The figure at picture point q (dancer units). `girth` thickens it (1 is slender), `skirt`
// flares a skirt from the waist (0: none, 1: a full swirl), `swirl` swings its hem sideways,
// `legsDressed` says whether the legs wear the costume or show bare.
Figure festivalFigure(Dancer d, vec2 q, float girth, float skirt, float swirl, bool legsDressed) {
    Figure f;
    f.n = vec3(0.0, 0.0, 1.0);
    f.part = FIGURE_COSTUME;
    f.along = 1.0;
    f.face = vec2(9.0);
    f.trim = 0.0;
    f.px = 0.01;
    f.turn = 0.0;
    // Outside the box round its joints (and a full skirt's hem) the figure cannot be met.
    vec2 lo = min(min(min(d.hand[0].xy, d.hand[1].xy), min(d.foot[0].xy, d.foot[1].xy)), min(min(d.elbow[0].xy, d.elbow[1].xy), d.head.xy));
    vec2 hi = max(max(max(d.hand[0].xy, d.hand[1].xy), max(d.foot[0].xy, d.foot[1].xy)), max(max(d.elbow[0].xy, d.elbow[1].xy), d.head.xy));
    lo = min(lo, min(d.knee[0].xy, d.knee[1].xy));
    hi = max(hi, max(d.knee[0].xy, d.knee[1].xy));
    vec2 outside = max(lo - q, q - hi) - (0.22 + 0.45 * skirt) * girth;
    f.edge = max(outside.x, outside.y);
    if (f.edge > 0.0) {
        // Kept clear of zero, so that the box's own outline never shows as an edge.
        f.edge += 0.05;
        return f;
    }
    vec4 best = vec4(0.0, 0.0, 1.0, -1e5);
    vec2 found = vec2(1e5, FIGURE_COSTUME);
    vec4 second = vec4(0.0, 0.0, 1.0, -1e5);
    vec3 up = d.neck - d.pelvis;
    vec3 waist = d.pelvis + up * 0.42;
    vec3 chest = d.pelvis + up * 0.8;
    float legs = legsDressed ? FIGURE_COSTUME : FIGURE_SKIN;
    // The limbs are laid out by hand, not in a loop: an array indexed by a loop counter costs a
    // software renderer a gather at every use.
    figureLeg(q, d.hip[0], d.knee[0], d.foot[0], d.pelvis.x, girth, legs, best, second, found);
    figureLeg(q, d.hip[1], d.knee[1], d.foot[1], d.pelvis.x, girth, legs, best, second, found);
    figurePart(q, d.pelvis, waist, 0.135 * girth, 0.095 * girth, FIGURE_COSTUME, best, second, found);
    figurePart(q, waist, chest, 0.095 * girth, 0.135 * girth, FIGURE_COSTUME, best, second, found);
    // The shoulders, rounding into the tops of the arms.
    figurePart(q, d.shoulder[0], d.shoulder[1], 0.066 * girth, 0.066 * girth, FIGURE_COSTUME, best, second, found);
    figurePart(q, chest, d.head, 0.045 * girth, 0.036 * girth, FIGURE_SKIN, best, second, found);
    figureArm(q, d.shoulder[0], d.elbow[0], d.hand[0], girth, best, second, found);
    figureArm(q, d.shoulder[1], d.elbow[1], d.hand[1], girth, best, second, found);
    // The head, its hair swept up over the crown and gathered in a bun.
    vec3 upDir = up / max(length(up), 1e-4);
    vec3 crown = d.head + upDir * 0.03 - vec3(0.0, 0.0, 0.04);
    vec3 bun = d.head + upDir * 0.11 - vec3(0.0, 0.0, 0.02);
    figurePart(q, crown, crown, 0.1 * girth, 0.1 * girth, FIGURE_HAIR, best, second, found);
    figurePart(q, bun, bun, 0.055 * girth, 0.055 * girth, FIGURE_HAIR, best, second, found);
    figurePart(q, d.head - upDir * 0.01, d.head - upDir * 0.03, 0.09 * girth, 0.075 * girth, FIGURE_SKIN, best, second, found);
    f.n = normalize(mix(second.xyz, best.xyz, 0.5 + 0.5 * smoothstep(0.0, 0.06, best.w - second.w)));
    f.edge = found.x;
    f.part = found.y;
    // The face: where the head's own surface is the one seen (an arm in front of it hides it).
    vec2 across = vec2(upDir.y, -upDir.x);
    vec2 toHead = q - (d.head.xy - upDir.xy * 0.02);
    vec2 onHead = vec2(dot(toHead, across), dot(toHead, upDir.xy)) / (0.085 * girth);
    float headZ = d.head.z + 0.085 * girth * sqrt(max(1.0 - dot(onHead, onHead), 0.0));
    bool face = found.y == FIGURE_SKIN && dot(onHead, onHead) < 1.0 && abs(best.w - headZ) < 0.02 * girth;
    f.face = face ? onHead : vec2(9.0);
    // The costume's trim: a belt at the waist and a band round the neckline.
    float height = dot(q - waist.xy, upDir.xy) / max(length(up.xy), 1e-4);
    float trimBands = max(smoothstep(0.05, 0.03, abs(height)), smoothstep(0.05, 0.03, abs(height - 0.53)));
    f.trim = found.y == FIGURE_COSTUME ? trimBands : 0.0;
    if (skirt > 0.0) {
        // A cone of cloth from the waist to below the hips, its hem swinging out.
        vec2 down = -normalize(up.xy);
        vec2 side = vec2(-down.y, down.x);
        vec2 w = q - waist.xy;
        float u = dot(w, down);
        float length_ = 0.5 + 0.08 * skirt;
        float s = clamp(u / length_, 0.0, 1.0);
        float across = dot(w, side) - swirl * 0.25 * s * s;
        float half_ = (0.11 + s * (0.12 + 0.32 * skirt)) * girth;
        half_ *= 1.0 + 0.06 * skirt * cheapSine(across * 40.0 + swirl * 6.0) * s;
        float outline = max(abs(across) - half_, max(-u, u - length_));
        f.edge = min(f.edge, outline);
        float h = sqrt(max(half_ * half_ - across * across, 0.0)) * 0.8;
        if (outline < 0.0 && waist.z + h > best.w) {
            f.n = normalize(vec3(side * (across / half_) * 0.8 + down * 0.3 * (1.0 - s), h / half_));
            f.part = FIGURE_COSTUME;
            f.along = 1.0 - s;
        }
    }
    return f;
}

// The figure lit: `key` the light's direction (towards the light, +z towards the viewer) and
// colour, `fill` the room's light from every side, `rim` the light from behind that catches its
// edges. Costume fabric gives a soft sheen, skin a broad glow, hair a tight highlight.
vec3 festivalPerformer(Figure f, vec3 costume, vec3 skin, vec3 hair, vec3 key, vec3 keyColour, vec3 fill, vec3 rim) {
    vec3 albedo = f.part == FIGURE_SKIN ? skin : (f.part == FIGURE_HAIR ? hair : costume);
    // The trim is gilt braid on the costume.
    albedo = mix(albedo, incandescent(paletteStop(2), 0.35), f.trim * 0.8);
    // The face: eyes under brows, a nose's shadow, a smile and flushed cheeks, turned with the
    // head; all fade out where the head is only a few pixels across.
    // (Only on the face: the features cost every pixel of the picture otherwise.)
    vec2 fc = f.face;
    if (fc.x < 5.0) {
        float sharp = max(f.px / 0.085, 0.04);
        float show = smoothstep(0.35, 0.12, sharp);
        float turn = clamp(f.turn, -1.0, 1.0);
        vec2 eyeL = vec2(-0.34 * (1.0 - 0.4 * abs(turn)) + 0.5 * turn, 0.08);
        vec2 eyeR = vec2(0.34 * (1.0 - 0.4 * abs(turn)) + 0.5 * turn, 0.08);
        float farEye = 1.0 - smoothstep(0.3, 0.7, abs(turn));
        float eyes = max(smoothstep(1.0 + sharp * 8.0, 1.0, length((fc - eyeL) / vec2(0.13, 0.085))) * (turn > 0.0 ? farEye : 1.0),
                         smoothstep(1.0 + sharp * 8.0, 1.0, length((fc - eyeR) / vec2(0.13, 0.085))) * (turn < 0.0 ? farEye : 1.0));
        // Each brow arches over its eye.
        vec2 browAt = vec2(fc.x, fc.y - 0.3 + 0.9 * square(abs(fc.x - 0.5 * turn) - 0.34));
        float brows = smoothstep(0.035 + sharp, 0.035, abs(browAt.y)) * step(abs(abs(fc.x - 0.5 * turn) - 0.34), 0.18);
        vec2 mouthAt = vec2(fc.x - 0.55 * turn, fc.y + 0.45 - 0.9 * square(fc.x - 0.55 * turn));
        float mouth = smoothstep(0.045 + sharp, 0.045, abs(mouthAt.y)) * smoothstep(0.22, 0.18, abs(mouthAt.x));
        float cheeks = smoothstep(0.28, 0.0, min(length(fc - vec2(eyeL.x - 0.05, -0.25)), length(fc - vec2(eyeR.x + 0.05, -0.25))));
        float nose = smoothstep(0.12, 0.0, length(fc - vec2(0.62 * turn + 0.06, -0.16)));
        albedo = mix(albedo, albedo * mix(vec3(1.0), paletteStop(2) * 1.2 + 0.3, 0.35), cheeks * show);
        albedo *= 1.0 - 0.25 * nose * show;
        albedo = mix(albedo, hair * 0.8, max(eyes, brows * 0.8) * show);
        albedo = mix(albedo, mix(skin, vec3(0.7, 0.12, 0.15), 0.6) * 0.7, mouth * show);
    }
    float diffuse = max(dot(f.n, key), 0.0);
    float sky = 0.55 + 0.45 * f.n.y;
    // The highlight's power by squaring: pow() costs a software renderer a logarithm and an
    // exponential.
    float s1 = max(dot(f.n, normalize(key + vec3(0.0, 0.0, 1.0))), 0.0);
    float s2 = s1 * s1;
    float s4 = s2 * s2;
    float s8 = s4 * s4;
    float shine = f.part == FIGURE_HAIR ? s8 * s8 * s8 * s8 * s8 : s8 * s4 * s2;
    float sheen = f.part == FIGURE_SKIN ? 0.2 : (f.part == FIGURE_HAIR ? 0.5 : 0.35);
    float edge = 1.0 - max(f.n.z, 0.0);
    vec3 lit = albedo * (fill * sky + keyColour * diffuse) + keyColour * shine * sheen + rim * edge * edge * edge;
    // The fold at the hem of a skirt falls into shadow.
    return lit * (0.75 + 0.25 * smoothstep(0.0, 0.25, f.along));
}
// ---- end of performers ----

// ---------------------------------------------------------------------------------------------
// Radiant Rondo (280)
//
// A ring dance round a bonfire at night, seen from above the circle: dancers hand in hand
// circle the blaze, stepping in and out, the fire's radiance throwing their long shadows out
// across the trampled grass like the spokes of a wheel. Each dancer wears a costume of its own
// colour and is lit warm on the side that faces the fire; the ring steps together, neighbours
// kicking out opposite feet on the count. Size scales the ring. The beat clock turns
// the ring and steps the dancers, the kick makes the fire blaze and the dancers leap, the swell
// widens the circle.

const int RONDO_DANCERS = 9;
// Turns of i ninths of a circle as (cos, sin), the dancers' places round the ring.
const vec2 RONDO_PLACES[9] = vec2[9](vec2(1.0, 0.0), vec2(cos(TAU / 9.0), sin(TAU / 9.0)), vec2(cos(TAU * 2.0 / 9.0), sin(TAU * 2.0 / 9.0)),
                                     vec2(cos(TAU * 3.0 / 9.0), sin(TAU * 3.0 / 9.0)), vec2(cos(TAU * 4.0 / 9.0), sin(TAU * 4.0 / 9.0)),
                                     vec2(cos(TAU * 5.0 / 9.0), sin(TAU * 5.0 / 9.0)), vec2(cos(TAU * 6.0 / 9.0), sin(TAU * 6.0 / 9.0)),
                                     vec2(cos(TAU * 7.0 / 9.0), sin(TAU * 7.0 / 9.0)), vec2(cos(TAU * 8.0 / 9.0), sin(TAU * 8.0 / 9.0)));

// Dancer i's step in the ring's wave: arms down and out to the neighbours' hands, swinging with
// the step, one foot kicking out in turn, a leap on the kick.
Dancer rondoPose(float clock, float i, float rush) {
    float step_ = clock * 2.0 - i * (TAU / 3.0);
    float lift = sin(step_);
    float leap = (0.04 + 0.12 * kick()) * max(lift, 0.0);
    float swing = 0.25 * cos(step_);
    float kickL = 0.08 + 0.55 * max(lift, 0.0);
    float kickR = 0.08 + 0.55 * max(-lift, 0.0);
    // Once a bar the ring raises its joined hands high to the fire; each dancer's own flourish
    // (a twirled hand, a deeper lean) keeps them from stepping like dolls.
    float own = hash11(i + 3.0);
    float flourish = sin(clock * 1.5 + own * TAU);
    vec4 arms = vec4(-0.75 - swing, -0.95 - swing, 0.75 - swing, 0.95 - swing);
    arms = mix(arms, vec4(-2.5, -2.9, 2.5, 2.9) + 0.25 * vec4(swing, swing, swing, swing), rush);
    arms.xy += (1.0 - rush) * step(0.5, own) * vec2(-0.9, -1.6) * max(flourish, 0.0);
    arms.zw += (1.0 - rush) * step(own, 0.5) * vec2(0.9, 1.6) * max(-flourish, 0.0);
    return festivalFrontPose(vec2(0.0, DANCER_PELVIS + leap), (0.08 + 0.08 * own) * lift,
                             arms, vec4(-kickL, -kickL * 0.3 + 0.25 * max(lift, 0.0), kickR, kickR * 0.3 - 0.25 * max(-lift, 0.0)));
}

vec4 radiantRondoFragment(vec2 fragCoord) {
    vec2 p = festivalView(fragCoord);
    float clock = festivalClock(1.2, 2.0);
    // The view circles the ring slowly, rising to look down into it and sinking towards the
    // grass, closing in and drawing back as the music drives on.
    float roam = wrapPhase(phase() * 0.05, TAU) + wrapPhase(beatClock() * 0.07, TAU);
    float form = festivalForm() * (1.0 + 0.05 * sin(roam * 1.3 + 0.6));
    p = rot2(0.12 * sin(roam)) * p - vec2(0.12 * sin(roam * 0.7), 0.0);
    // The ground seen from above at a slant: picture y to ground depth.
    float tilt = 0.45 + 0.13 * sin(roam);
    vec2 g = vec2(p.x, (p.y + 0.08) / tilt) / form;
    // Once a bar the ring raises its joined hands high to the fire, and lowers them again.
    float rush = smoothstep(0.55, 0.8, 0.5 - 0.5 * cos(clock * 0.5));
    float radius = 0.74 + 0.06 * audioSwell();
    float r = length(g);
    float blaze = 0.8 + 0.7 * kick() + 0.1 * sin(wrapPhase(phase() * 13.0, TAU));
    // Grass lit by the fire, falling off with distance; trampled to earth round the ring's path.
    float blades = noise2(g * 18.0);
    float grass = 0.7 + 0.3 * mix(blades, 0.5, smoothstep(0.2, 0.6, fwidth(g.x * 18.0)));
    float path = exp(-square((r - radius) * 7.0));
    vec3 ground = mix(mix(paletteStop(1), paletteStop(3), 0.5 + 0.3 * sin(g.x * 2.3 + 1.7 * sin(g.y * 1.9))), paletteStop(0), 0.5 * path) * grass * 0.4;
    vec3 fire = palette(0.15);
    vec3 colour = ground * (0.25 + 1.8 * blaze * exp(-r * 1.4));
    // The night beyond the firelight fades to a dark horizon at the top of the picture.
    colour = mix(colour, mix(paletteStop(0), paletteStop(4), 0.25) * 0.12, smoothstep(2.0, 3.5, g.y));
    // The shadows: each dancer blocks the firelight in a spoke behind it.
    float turn = wrapPhase(clock * 0.25, TAU);
    float angle = atan(g.y, g.x);
    float slot = (angle - turn) / TAU * float(RONDO_DANCERS);
    float spoke = abs(fract(slot) - 0.5) * TAU / float(RONDO_DANCERS) * r;
    float shadow = smoothstep(0.06, 0.03, spoke) * smoothstep(radius - 0.05, radius + 0.05, r) * exp(-(r - radius) * 1.5);
    colour *= 1.0 - 0.7 * shadow;
    // The fire: a bed of glowing embers under a pile of crossed logs, and a soft heat round it.
    colour += fire * glowFalloff(r, 0.16) * 0.45 * blaze;
    // (Measured only near the fire: nowhere else can a log be met.)
    float logs = 1e3;
    if (r < 0.3) {
        for (int i = 0; i < 3; ++i) {
            float a = float(i) * (PI / 3.0) + 0.4;
            vec2 along = vec2(cos(a), sin(a));
            logs = min(logs, sdSegment2(g, -along * 0.2, along * 0.2) - 0.035);
        }
    }
    // Each log rounded and dark with bark, its cracks glowing, hottest at the heart of the fire.
    float logCover = smoothstep(fwidth(g.x), 0.0, logs);
    float fine = smoothstep(0.35, 0.1, fwidth(g.x * 90.0));
    if (logCover > 0.0) {
        float roundLog = sqrt(clamp(-logs / 0.035, 0.0, 1.0));
        float cracks = noise2(g * 90.0 + vec2(0.0, wrapPhase(phase() * 0.7, 64.0)));
        float glowing = smoothstep(0.08, 0.0, abs(cracks - 0.5)) * fine + 0.15 * (1.0 - fine);
        vec3 bark = mix(paletteStop(0), paletteStop(1), 0.3) * 0.12 * (0.3 + 0.9 * roundLog);
        bark += incandescent(fire, 0.2) * glowing * (0.5 + 0.8 * blaze) * smoothstep(0.25, 0.05, r);
        bark += fire * 0.35 * blaze * (1.0 - roundLog) * smoothstep(0.25, 0.0, r);
        colour = mix(colour, bark, logCover);
    }
    // The flames stand up from the logs in the picture: ragged tongues that rise, split and
    // flicker, white-hot at the heart, reddening towards their tips.
    vec2 f = (p - vec2(0.0, -0.08 * form)) / form;
    float tall = 0.36 * (0.7 + 0.5 * blaze);
    if (abs(f.x) < 0.25 && f.y > -0.06 && f.y < tall * 1.6) {
        float rise = clamp(f.y / tall, 0.0, 1.0);
        float flicker = noise2(vec2(f.x * 9.0, f.y * 5.0 - wrapPhase(phase() * 3.0, 64.0))) * 0.65
                        + 0.35 * noise2(vec2(f.x * 21.0 + 3.0, f.y * 11.0 - wrapPhase(phase() * 5.0, 64.0)));
        float shape = 1.0 - abs(f.x) / (0.17 * (0.8 + 0.3 * blaze));
        // (The flames rise out of the logs: their foot fades in, with no hard edge.)
        float heat = shape - 1.1 * rise + (flicker - 0.5) * 1.3 - 1.6 * smoothstep(0.0, -0.05, f.y);
        float flame = smoothstep(0.0, 0.05, heat);
        vec3 flameColour = mix(mix(fire, palette(0.35), 0.5), incandescent(fire, 0.55), smoothstep(0.1, 0.6, heat));
        colour = mix(colour, flameColour * (1.0 + 0.3 * blaze), flame);
    }
    colour += fire * 0.3 * blaze * glowFalloff(length(f - vec2(0.0, 0.1)), 0.15);
    // The dancers, standing up from the ground, drawn far to near. Each keeps the nearest edge
    // of its body so that after the loop the bodies can be shaded round from their outline.
    vec2 first = vec2(cos(turn + PI / float(RONDO_DANCERS)), sin(turn + PI / float(RONDO_DANCERS)));
    // First only the dancers whose figure's box holds this pixel are picked, far to near: no two
    // boxes of the ring ever overlap a third, so the figures of at most two are measured.
    ivec2 near = ivec2(0);
    int covering = 0;
    for (int k = 0; k < RONDO_DANCERS; ++k) {
        int i = k < 5 ? 4 + k : 8 - k;  // far side first, then near side
        // The dancer's place round the ring: the first place turned by i ninths of a turn.
        vec2 step_ = RONDO_PLACES[i];
        vec2 at = radius * vec2(first.x * step_.x - first.y * step_.y, first.x * step_.y + first.y * step_.x);
        // Feet on the ground in the picture, the figure standing upright from there.
        float scale = 0.13 * form * (1.0 - 0.25 * at.y);
        vec2 q = (p - vec2(at.x, at.y * tilt - 0.08) * form) / scale;
        if (abs(q.x) <= 1.1 && q.y >= -0.3 && q.y <= 2.25 && covering < 2) {
            near[covering] = i;
            ++covering;
        }
    }
    // Two poses serve the ring, worked out once: every other dancer is at another point of the
    // step, with a flourish of her own, and steps it mirrored, kicking out the other foot.
    Dancer even = rondoPose(clock, 0.0, rush);
    Dancer odd = rondoPose(clock, 1.0, rush);
    Figure figure = festivalNoFigure();
    float body = 1e3;
    vec3 costume = vec3(0.0);
    vec3 key = vec3(0.0, 0.0, 1.0);
    for (int c = 0; c < covering; ++c) {
        int i = near[c];
        vec2 step_ = RONDO_PLACES[i];
        vec2 at = radius * vec2(first.x * step_.x - first.y * step_.y, first.x * step_.y + first.y * step_.x);
        float scale = 0.13 * form * (1.0 - 0.25 * at.y);
        vec2 q = (p - vec2(at.x, at.y * tilt - 0.08) * form) / scale;
        q.x *= (i & 1) == 0 ? 1.0 : -1.0;
        // Every third dancer wears a skirt that swirls with the step.
        bool skirted = i % 3 == 0;
        Figure f = festivalFigure((i & 1) == 0 ? even : odd, q, 1.3, skirted ? 0.55 : 0.0, skirted ? 0.6 * sin(clock * 2.0) : 0.0, !skirted);
        f.px = 1.0 / (max(uResolution.y, 1.0) * zoomLevel() * scale);
        float d = f.edge * scale;
        // Near figures stand in front of far ones.
        if (d < 0.0 || d < body) {
            body = d;
            figure = f;
            costume = palette(0.35 + 0.45 * float(i) * (2.0 / 9.0));
            // The fire lights the far dancers' fronts and only the edges of the near ones, whose
            // backs are turned to us.
            vec2 toFire = normalize(-vec2(at.x, at.y * tilt) + vec2(0.0, 0.6));
            key = normalize(vec3(toFire.x * ((i & 1) == 0 ? 1.0 : -1.0), toFire.y, 0.8 * clamp(at.y / radius, -1.0, 1.0)));
        }
    }
    // The bodies lit by the fire, the night's dim light from above, the blaze rimming them.
    vec3 fireLight = mix(vec3(1.0), incandescent(fire, 0.3), 0.5) * blaze;
    vec3 skinTone = mix(mix(paletteStop(2), paletteStop(4), 0.5), vec3(1.0), 0.4) * 0.8;
    vec3 lit = festivalPerformer(figure, costume, skinTone, paletteStop(0) * 0.25 + vec3(0.02), key, fireLight * 0.9,
                                 mix(paletteStop(0), paletteStop(4), 0.3) * 0.3 + fire * 0.12 * blaze, fire * 0.6 * blaze);
    colour = mix(colour, lit, smoothstep(fwidth(p.x), 0.0, body));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Fuchsia Fandango (281)
//
// A flamenco dancer whirling through a fandango, seen from high in the stalls: her ruffled skirt
// flares out round her in tier upon tier of frills like a great opening flower, each frill
// rippling round its edge, her arms arched over her head, a fan of light on the floor round her.
// Size scales the skirt. The beat clock whirls her, the kick flares the frills and clicks a ring
// of light from her castanets, the swell lifts the skirt wider.

// Her arm positions, as the arm angles of festivalFrontPose.
const vec4 FANDANGO_ARMS[4] = vec4[4](vec4(-2.2, -4.1, 2.2, 4.1), vec4(-2.4, -4.0, 0.6, -0.9), vec4(-1.5, -2.7, 1.5, 2.7),
                                      vec4(-0.6, 0.9, 2.4, 4.0));

vec4 fuchsiaFandangoFragment(vec2 fragCoord) {
    vec2 p = festivalView(fragCoord);
    float clock = festivalClock(1.3, 2.2);
    float form = festivalForm();
    // The floor and the skirt are seen at a slant: circles on the floor are wide ellipses. As the
    // music drives on she whirls across the stage and back, and the view from the stalls rises
    // over her and sinks again, opening the skirt to a wider ring and closing it to a flatter one.
    float roam = wrapPhase(phase() * 0.06, TAU) + wrapPhase(beatClock() * 0.08, TAU);
    float reach = 0.3 * clamp(1.45 - form, 0.0, 0.6);
    vec2 waist = vec2(reach * sin(roam), -0.12 * form + 0.05 * cos(roam));
    float slant = 2.1 + 0.5 * sin(roam * 2.0 + 0.7);
    vec2 q = (p - waist) / (0.9 * form) * vec2(1.0, slant);
    float r = length(q);
    float spin = wrapPhase(clock * 0.5 + 0.4 * sin(clock), TAU * 4.0);
    float angle = atan(q.y, q.x);
    float flare = 1.0 + 0.12 * audioSwell() + 0.08 * kick();
    // The floor: dark boards with the pool of the spotlight, ringed by the castanets' click.
    vec3 colour = mix(paletteStop(0) * 0.3, paletteStop(1) * 0.2, 0.5 + 0.5 * sin(p.x * 40.0) * smoothstep(0.5, 0.1, fwidth(p.x * 40.0)));
    colour *= 0.5 + 0.9 * exp(-r * r * 1.2);
    float click = fract(clock / PI);
    colour += palette(0.8) * kick() * exp(-square((r - 0.45 - click * 0.6) * 12.0)) * 0.6;
    // The tiers of frills, outermost first: each a wavy ring that flutters round its edge.
    const int TIERS = 5;
    for (int i = 0; i < TIERS; ++i) {
        float tier = float(TIERS - 1 - i);
        float outer = (0.18 + 0.085 * (tier + 1.0)) * flare;
        float waves = 9.0 + 3.0 * tier;
        float a = angle * waves + spin * (2.0 + tier) + tier * 1.3;
        float edge = outer + 0.025 * sin(a) * (1.0 + 0.5 * kick());
        float inside = smoothstep(edge + fwidth(r), edge, r);
        // The frill's fold: light on the crests, dark in the troughs, brightening to the hem.
        float fold = 0.5 + 0.5 * cos(a);
        float hem = smoothstep(outer - 0.09, edge, r);
        vec3 cloth = mix(paletteStop(3), paletteStop(4), 0.18 * tier) * (0.35 + 0.55 * fold) * (0.7 + 0.5 * hem);
        cloth += incandescent(paletteStop(3), 0.2) * smoothstep(0.008, 0.0, abs(r - edge + 0.006)) * 0.6;
        // Each tier shades the one below it near its rim.
        colour = mix(colour * (1.0 - 0.5 * smoothstep(edge + 0.04, edge, r)), cloth, inside);
    }
    // Her body rising from the skirt, lit by the spotlight above: arms curved over her head in
    // the flamenco way, swaying with the turn, her hair in a bun with a rose.
    vec2 b = (p - waist) / (0.9 * form);
    float sway = 0.2 * sin(spin * 2.0);
    float lift = 0.15 * audioSwell();
    // She moves through the arm positions of the dance, holding each for a count and flowing
    // into the next: both arms arched over her head, one arched high with the other hand on her
    // hip, both flung wide with the hands turned up, then the other arm high.
    float count = clock * 0.5;
    float held = mod(floor(count), 4.0);
    float flow = smoothstep(0.55, 1.0, fract(count));
    vec4 arms = mix(FANDANGO_ARMS[int(held)], FANDANGO_ARMS[int(mod(held + 1.0, 4.0))], flow);
    arms += vec4(-lift + sway, sway, lift + sway, sway);
    // The stamp of her heel on the beat.
    float stamp = max(sin(clock * 2.0), 0.0);
    Dancer d = festivalFrontPose(vec2(0.0, 0.03 * stamp), 0.12 * sin(spin * 2.0) + 0.1 * (flow - 0.5) * (held - 1.5),
                                 arms, vec4(-0.1 - 0.1 * stamp, 0.0, 0.1, 0.0));
    vec2 dq = b / 0.45;
    Figure fig = festivalFigure(d, dq, 1.1, 0.0, 0.0, true);
    fig.px = 1.0 / (max(uResolution.y, 1.0) * zoomLevel() * 0.45 * 0.9 * form);
    // Below the waist she is inside her skirt.
    float figureCover = smoothstep(fwidth(p.x), 0.0, fig.edge * 0.45 * 0.9 * form) * smoothstep(-0.012, 0.0, b.y);
    vec3 dress = mix(paletteStop(3), paletteStop(4), 0.15) * 0.8;
    vec3 skin = mix(mix(paletteStop(2), paletteStop(3), 0.45), vec3(1.0), 0.45) * 0.8;
    vec3 hair = paletteStop(0) * 0.2 + vec3(0.02);
    vec3 spot = mix(paletteStop(4), vec3(1.0), 0.5) * (0.85 + 0.4 * kick());
    vec3 shape = festivalPerformer(fig, dress, skin, hair, normalize(vec3(0.3, 0.65, 0.7)), spot, paletteStop(1) * 0.15 + vec3(0.02),
                                   palette(0.8) * (0.35 + 0.4 * kick()));
    colour = mix(colour, shape, figureCover);
    // A rose in her hair.
    vec2 rose = (d.head.xy + vec2(0.07, 0.09)) * 0.45;
    colour = mix(colour, paletteStop(2) * 1.1 * (0.7 + 0.3 * smoothstep(0.02, 0.0, length(b - rose - vec2(-0.004, 0.004)))), smoothstep(0.02, 0.014, length(b - rose)));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Satin Shuffle (282)
//
// A deck of satin-backed cards riffled over on a green baize table, seen close from the
// player's chair: the cards leave the top of one half of the deck one by one, stand up over the
// gap and fall over onto the other half face up, so that a fan of cards always arches between
// the two halves; then the deck riffles back, face down again. The satin backs carry a gilt
// border, a lattice and a medallion and catch the lamp in a sliding sheen, the faces a red pip;
// the halves show the stepped edges of their cards, cast shadows on the felt, and the table's
// padded rail curves round beyond them. Size scales the cards. The beat clock drives the
// riffle and swings the view round the table, the kick flares the lamp in colour and the sheen,
// the treble glints on the gilt.

const int SHUFFLE_CARDS = 14;                // cards riffled over in each pass
const vec2 SHUFFLE_CARD = vec2(0.2, 0.28);  // half a card's width (across the hinge) and length
const float SHUFFLE_GAP = 0.012;            // between the halves, round the hinge
const float SHUFFLE_THICK = 0.0045;         // one card's thickness
const float SHUFFLE_FLIGHT = 0.42;          // a card's flight, as a share of a pass
const int SHUFFLE_IN_FLIGHT = 7;            // the most cards in the air at once: above n × flight

// Where card i stands in its flight over the hinge: 0 lying on the right half, PI on the left.
float shuffleAngle(float i, float pass) {
    float k = (pass * (1.0 + SHUFFLE_FLIGHT) - i / float(SHUFFLE_CARDS)) / SHUFFLE_FLIGHT;
    return PI * smoothstep(0.0, 1.0, k);
}

// A card turned by `a` over the hinge along z at height `hinge`, met by the ray: x the distance
// (1e5 where it is behind the eye), yz the point on the card (across, along), w the distance
// to the card's rounded outline (negative inside).
vec4 shuffleCardHit(vec3 ro, vec3 rd, float a, float hinge) {
    vec2 cs = vec2(cos(a), sin(a));
    vec3 n = vec3(-cs.y, cs.x, 0.0);
    float den = dot(rd, n);
    den = abs(den) < 1e-5 ? 1e-5 : den;
    float t = (hinge * n.y - dot(ro, n)) / den;
    vec3 h = ro + rd * t - vec3(0.0, hinge, 0.0);
    vec2 local = vec2(dot(h.xy, cs) - SHUFFLE_GAP - SHUFFLE_CARD.x, h.z);
    vec2 box = abs(local) - SHUFFLE_CARD + 0.03;
    float sd = length(max(box, 0.0)) + min(max(box.x, box.y), 0.0) - 0.03;
    return vec4(t > 0.0 ? t : 1e5, local, sd);
}

// A card's side at a point `at` of it: its satin back or its face, lit. `n` the side's normal,
// `blur` how much of the fine pattern a pixel covers (0 sharp … 1 gone to its mean).
vec3 shuffleSide(vec2 at, bool back, vec3 n, vec3 rd, vec3 toLamp, vec3 lamp, float blur, float shimmer, float glint) {
    vec2 box = abs(at) - SHUFFLE_CARD + 0.03;
    float sd = length(max(box, 0.0)) + min(max(box.x, box.y), 0.0) - 0.03;
    float diffuse = max(dot(n, toLamp), 0.0);
    vec3 halfway = normalize(toLamp - rd);
    float gloss = max(dot(n, halfway), 0.0);
    float gloss2 = gloss * gloss;
    float gloss8 = gloss2 * gloss2 * gloss2 * gloss2;
    vec3 albedo;
    float sheen;
    if (back) {
        vec3 satin = palette(0.62);
        // A lattice of fine diamonds, a gilt border and a medallion at the heart.
        vec2 d = abs(fract(vec2(at.x + at.y, at.x - at.y) * 14.0) - 0.5);
        float lattice = mix(smoothstep(0.06, 0.02, min(d.x, d.y)), 0.2, blur);
        albedo = satin * (0.75 + 0.35 * lattice);
        float border = smoothstep(0.006, 0.0, abs(sd + 0.025));
        float ring = smoothstep(0.008, 0.0, abs(length(at * vec2(1.3, 1.0)) - 0.09));
        float heart = smoothstep(0.05, 0.03, length(at * vec2(1.3, 1.0)));
        vec3 gilt = mix(paletteStop(4), vec3(1.0, 0.85, 0.45), 0.45) * (1.0 + glint);
        albedo = mix(albedo, gilt, max(border, ring) * (1.0 - 0.5 * blur));
        albedo = mix(albedo, paletteStop(1) * 0.9, heart);
        // Satin: a broad sheen sliding along the weave as well as the sharp highlight.
        float weave = 0.5 + 0.5 * cos(at.x * 7.0 - at.y * 5.0 + shimmer);
        sheen = 0.25 + 0.9 * weave * weave;
    } else {
        albedo = mix(vec3(0.92, 0.9, 0.86), paletteStop(4), 0.08);
        // A pip at the heart of the face and one at each corner.
        vec2 pipAt = abs(at);
        float big = abs(at.x) * 1.1 + abs(at.y) * 0.8 - 0.075;
        float small = abs(pipAt.x - 0.14) * 1.1 + abs(pipAt.y - 0.21) * 0.8 - 0.022;
        float pip = smoothstep(0.004, -0.004, min(big, small));
        albedo = mix(albedo, mix(paletteStop(2), vec3(0.8, 0.08, 0.1), 0.5), pip);
        albedo = mix(albedo, paletteStop(3) * 0.6, smoothstep(0.004, 0.0, abs(sd + 0.02)) * (1.0 - blur));
        sheen = 0.12;
    }
    return albedo * (0.18 + 0.95 * diffuse) * lamp + lamp * (gloss8 * gloss8 * 0.5 + gloss8 * 0.25) * sheen;
}

// The rounded padded rail round the table at `r` from its middle, and beyond it the dark room:
// its colour, lit from the lamp above.
vec3 shuffleRail(float r, float rail, vec3 lamp) {
    float across = clamp((r - rail) / 0.2, 0.0, 1.0);
    float facing = sin(across * PI * 0.9 + 0.15);
    vec3 leather = mix(paletteStop(1), paletteStop(0), 0.55) * (0.12 + 0.6 * facing * facing) * lamp;
    leather += lamp * 0.22 * pow(max(facing, 0.0), 20.0);
    return mix(leather, paletteStop(0) * 0.04, smoothstep(0.95, 1.0, across));
}

// The stacks of chips round the deck: where each stands (xz), its radius and its height.
const vec4 SHUFFLE_CHIPS[3] = vec4[3](vec4(0.6, -0.4, 0.085, 0.13), vec4(-0.6, 0.3, 0.085, 0.085), vec4(0.3, 0.48, 0.085, 0.05));

// A stack of chips met by the ray: x the distance (1e5 if missed), y how high up its side (or
// 1 on its top), zw the point's place round the stack (its outward normal in xz).
vec4 shuffleChipHit(vec3 ro, vec3 rd, vec4 chip) {
    vec2 o = ro.xz - chip.xy;
    float a = max(dot(rd.xz, rd.xz), 1e-6);
    float b = dot(o, rd.xz);
    float c = dot(o, o) - chip.z * chip.z;
    float disc = b * b - a * c;
    float t = (-b - sqrt(max(disc, 0.0))) / a;
    float y = ro.y + rd.y * t;
    vec2 side = (o + rd.xz * t) / chip.z;
    vec4 hit = vec4(disc > 0.0 && t > 0.0 && y > 0.0 && y < chip.w ? t : 1e5, y / chip.w, side);
    float tc = (chip.w - ro.y) / (abs(rd.y) < 1e-5 ? -1e-5 : rd.y);
    vec2 top = o + rd.xz * tc;
    bool onTop = tc > 0.0 && dot(top, top) < chip.z * chip.z && tc < hit.x;
    return onTop ? vec4(tc, 1.0, top / chip.z) : hit;
}

vec4 satinShuffleFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float clock = festivalClock(0.9, 1.4);
    float form = festivalForm();
    // The view swings round the table from one side of the fan to the other and rises and sinks,
    // closing in as the music drives on; it never looks along the hinge, where the standing
    // cards would show only their edges.
    float roam = wrapPhase(phase() * 0.07, TAU) + wrapPhase(beatClock() * 0.11, TAU);
    float yaw = 0.8 * sin(roam);
    yaw += yaw >= 0.0 ? 0.45 : -0.45;
    float lift = 0.72 + 0.22 * sin(roam * 1.7 + 0.8);
    float distance_ = (1.75 - 0.2 * sin(roam * 1.3)) * form;
    vec3 target = vec3(0.0, 0.1 * form, 0.0);
    vec3 ro = target + distance_ * vec3(sin(yaw) * cos(lift), sin(lift), cos(yaw) * cos(lift));
    vec3 rd = lookAtRay(p, ro, target, 1.6);
    float pixel = 1.0 / (max(uResolution.y, 1.0) * zoomLevel() * 1.6);
    // The world in card units: size grows the cards by bringing the eye closer to them.
    ro /= form;
    // A pass riffles the deck over one way, the next pass back; the halves keep the cards that
    // have not yet left or have landed.
    float cycle = clock / TAU;
    float pass = fract(cycle);
    bool back_ = mod(floor(cycle), 2.0) > 0.5;
    float n = float(SHUFFLE_CARDS);
    float base = 16.0 * SHUFFLE_THICK;
    float started = clamp(pass * (1.0 + SHUFFLE_FLIGHT) * n, 0.0, n);
    float landed = clamp((pass * (1.0 + SHUFFLE_FLIGHT) - SHUFFLE_FLIGHT) * n + 1.0, 0.0, n);
    float fromHeight = base + (n - started) * SHUFFLE_THICK;
    float toHeight = base + landed * SHUFFLE_THICK;
    float right = back_ ? toHeight : fromHeight;
    float left = back_ ? fromHeight : toHeight;
    float hinge = base + 0.5 * n * SHUFFLE_THICK;
    vec3 lampAt = vec3(0.5, 2.4, 0.8);
    vec3 lamp = mix(vec3(1.0, 0.93, 0.8), palette(0.85), 0.6 * kick()) * (1.0 + 0.25 * kick());
    float shimmer = wrapPhase(clock * 0.7, TAU) + 2.0 * kick();
    float glint = 0.8 * audioTreble();
    // Only the cards of a short run are in the air at once: the first of them, and the nearest
    // one met.
    float firstFlying = max(ceil((pass * (1.0 + SHUFFLE_FLIGHT) - SHUFFLE_FLIGHT) * n), 0.0);
    vec4 front = vec4(1e5, 0.0, 0.0, 1.0);
    float frontA = 0.0;
    // Rays that miss the space the cards swing through skip them.
    vec3 inv = 1.0 / vec3(abs(rd.x) < 1e-5 ? 1e-5 : rd.x, abs(rd.y) < 1e-5 ? 1e-5 : rd.y, abs(rd.z) < 1e-5 ? 1e-5 : rd.z);
    vec3 entry;
    float reach = SHUFFLE_GAP + 2.0 * SHUFFLE_CARD.x + 0.02;
    vec2 swing = boxSpan(ro, inv, vec3(-reach, 0.0, -SHUFFLE_CARD.y - 0.02), vec3(reach, hinge + reach, SHUFFLE_CARD.y + 0.02), entry);
    int flights = swing.x < swing.y && swing.y > 0.0 ? SHUFFLE_IN_FLIGHT : 0;
    for (int j = 0; j < ROLLED(flights); ++j) {
        float a = shuffleAngle(firstFlying + float(j), pass);
        a = back_ ? PI - a : a;
        vec4 h = shuffleCardHit(ro, rd, a, hinge);
        bool flying = a > 0.02 && a < PI - 0.02;
        float fp = h.x * pixel / form * 1.5;
        bool meets = flying && h.w < fp && h.x < front.x;
        front = meets ? h : front;
        frontA = meets ? a : frontA;
    }
    // The two halves of the deck: boxes whose tops are the top cards.
    vec3 nearR;
    vec3 nearL;
    vec2 spanR = boxSpan(ro, inv, vec3(SHUFFLE_GAP, 0.0, -SHUFFLE_CARD.y), vec3(SHUFFLE_GAP + 2.0 * SHUFFLE_CARD.x, right, SHUFFLE_CARD.y), nearR);
    vec2 spanL = boxSpan(ro, inv, vec3(-SHUFFLE_GAP - 2.0 * SHUFFLE_CARD.x, 0.0, -SHUFFLE_CARD.y), vec3(-SHUFFLE_GAP, left, SHUFFLE_CARD.y), nearL);
    bool hitR = spanR.x < spanR.y && spanR.y > 0.0;
    bool hitL = spanL.x < spanL.y && spanL.y > 0.0;
    float tR = hitR ? spanR.x : 1e5;
    float tL = hitL ? spanL.x : 1e5;
    float tTable = rd.y < -1e-4 ? -ro.y / rd.y : 1e5;
    // The stacks of chips: the nearest met.
    vec4 chip = vec4(1e5, 0.0, 0.0, 0.0);
    float chipColour = 0.0;
    for (int i = 0; i < 3; ++i) {
        vec4 h = shuffleChipHit(ro, rd, SHUFFLE_CHIPS[i]);
        chipColour = h.x < chip.x ? float(i) : chipColour;
        chip = h.x < chip.x ? h : chip;
    }
    // What lies behind the cards in flight: a half of the deck, a stack of chips or the table.
    vec3 behind;
    float tBehind = min(min(min(tR, tL), tTable), chip.x);
    vec3 at = ro + rd * tBehind;
    if (tBehind == chip.x) {
        vec3 toLamp = normalize(lampAt - at);
        vec3 n = chip.y >= 1.0 ? vec3(0.0, 1.0, 0.0) : vec3(chip.z, 0.0, chip.w);
        vec3 clay = palette(0.15 + 0.35 * chipColour);
        // Each chip's rim is spotted with white inlays, its top ringed by one.
        float around = atan(chip.w, chip.z) * 4.0 / PI;
        float chips = chip.y * SHUFFLE_CHIPS[int(chipColour)].w / 0.011;
        float crowd = smoothstep(0.3, 0.8, tBehind * pixel / form / 0.011);
        float spot = step(0.5, fract(around + 0.5 * floor(chips))) * (1.0 - crowd) + 0.5 * crowd;
        float ring = smoothstep(0.06, 0.0, abs(length(chip.zw) - 0.72));
        float inlay = chip.y >= 1.0 ? ring : spot;
        vec3 albedo = mix(clay * 0.8, vec3(0.9, 0.88, 0.84), inlay * 0.8);
        float seams = chip.y >= 1.0 ? 1.0 : mix(0.75 + 0.25 * smoothstep(0.0, 0.15, abs(fract(chips) - 0.5)), 0.85, crowd);
        vec3 halfway = normalize(toLamp - rd);
        float gloss = pow(max(dot(n, halfway), 0.0), 30.0);
        behind = (albedo * (0.2 + 0.85 * max(dot(n, toLamp), 0.0)) * seams + 0.35 * gloss) * lamp;
    } else if (tBehind == tR || tBehind == tL) {
        bool isRight = tBehind == tR;
        vec3 near = isRight ? nearR : nearL;
        vec3 toLamp = normalize(lampAt - at);
        vec2 local = vec2(at.x - (isRight ? 1.0 : -1.0) * (SHUFFLE_GAP + SHUFFLE_CARD.x), at.z);
        float blur = clamp(tBehind * pixel / form * 40.0, 0.0, 1.0);
        if (near.y >= max(near.x, near.z)) {
            // The top card: face up on the half the riffle has turned them onto.
            bool faceUp = isRight == back_;
            behind = shuffleSide(faceUp ? local * vec2(-1.0, 1.0) : local, !faceUp, vec3(0.0, 1.0, 0.0), rd, toLamp, lamp, blur, shimmer, glint);
        } else {
            // The stepped edges of the cards: pale paper lined by the gaps between them.
            vec3 side = near.x > near.z ? vec3(-sign(rd.x), 0.0, 0.0) : vec3(0.0, 0.0, -sign(rd.z));
            float lines = 0.5 + 0.5 * cos(at.y / SHUFFLE_THICK * TAU);
            float crowd = smoothstep(0.3, 0.8, tBehind * pixel / form / SHUFFLE_THICK);
            vec3 paper = mix(vec3(0.85, 0.82, 0.76), palette(0.62), 0.25) * mix(0.65 + 0.35 * lines, 0.82, crowd);
            behind = paper * (0.25 + 0.8 * max(dot(side, toLamp), 0.0)) * lamp;
        }
    } else if (tTable < 1e4) {
        // The felt: its nap, the lamp's pool, the shadows of the deck and the cards in the air.
        vec3 toLamp = normalize(lampAt - at);
        float r = length(at.xz * vec2(0.85, 1.0));
        float rail = 2.2;
        float nap = noise2(at.xz * 60.0);
        float blur = clamp(tBehind * pixel / form * 60.0 / 0.3, 0.0, 1.0);
        vec3 felt = mix(paletteStop(0), paletteStop(3), 0.4) * 0.45 * (0.85 + 0.3 * mix(nap, 0.5, blur));
        float pool = 0.35 + 1.1 * exp(-dot(at.xz - lampAt.xz * 0.25, at.xz - lampAt.xz * 0.25) * 0.45);
        float shade = 1.0;
        vec3 toward;
        vec2 sR = boxSpan(at, 1.0 / toLamp, vec3(SHUFFLE_GAP, 0.0, -SHUFFLE_CARD.y), vec3(SHUFFLE_GAP + 2.0 * SHUFFLE_CARD.x, right, SHUFFLE_CARD.y), toward);
        vec2 sL = boxSpan(at, 1.0 / toLamp, vec3(-SHUFFLE_GAP - 2.0 * SHUFFLE_CARD.x, 0.0, -SHUFFLE_CARD.y), vec3(-SHUFFLE_GAP, left, SHUFFLE_CARD.y), toward);
        shade -= 0.6 * step(sR.x, sR.y) * step(0.0, sR.y);
        shade -= 0.6 * step(sL.x, sL.y) * step(0.0, sL.y);
        // Only the felt near the deck can lie in the shadow of a card in the air.
        int shadows = dot(at.xz, at.xz) < 1.6 ? SHUFFLE_IN_FLIGHT : 0;
        for (int j = 0; j < ROLLED(shadows); ++j) {
            float a = shuffleAngle(firstFlying + float(j), pass);
            a = back_ ? PI - a : a;
            vec4 h = shuffleCardHit(at, toLamp, a, hinge);
            shade -= 0.18 * step(h.w, 0.0) * step(0.02, a) * step(a, PI - 0.02) * step(h.x, 1e4);
        }
        for (int i = 0; i < 3; ++i) {
            vec4 chipAt = SHUFFLE_CHIPS[i];
            // The stack's shadow: a soft disc thrown away from the lamp.
            vec2 thrown = at.xz - chipAt.xy + toLamp.xz / max(toLamp.y, 0.2) * chipAt.w * 0.6;
            shade -= 0.5 * smoothstep(chipAt.z + 0.04, chipAt.z - 0.01, length(thrown));
        }
        // A soft dark rim round the deck where it sits on the felt.
        vec2 off = abs(at.xz) - vec2(SHUFFLE_GAP + 2.0 * SHUFFLE_CARD.x, SHUFFLE_CARD.y);
        shade *= 0.55 + 0.45 * smoothstep(0.0, 0.05, length(max(off, 0.0)));
        behind = felt * pool * max(shade, 0.3) * lamp;
        behind = r > rail ? shuffleRail(r, rail, lamp) : behind;
    } else {
        behind = paletteStop(0) * 0.04;
    }
    // The nearest card in flight over it.
    vec3 colour = behind;
    if (front.x < tBehind) {
        vec2 cs = vec2(cos(frontA), sin(frontA));
        vec3 n = vec3(-cs.y, cs.x, 0.0);
        bool showsBack = dot(rd, n) < 0.0;
        vec3 hit = ro + rd * front.x;
        vec3 card = shuffleSide(showsBack ? front.yz : front.yz * vec2(-1.0, 1.0), showsBack, showsBack ? n : -n, rd, normalize(lampAt - hit), lamp,
                                clamp(front.x * pixel / form * 40.0, 0.0, 1.0), shimmer + frontA, glint);
        float fp = front.x * pixel / form * 1.5;
        colour = mix(colour, card, smoothstep(fp, -fp, front.w));
    }
    colour = mix(colour, paletteStop(0) * 0.05, fogAmount() * 0.3 * smoothstep(2.0, 4.5, tBehind));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Chromatic Charleston (283)
//
// A flapper dancing the Charleston in front of a gilded art-deco sunburst, seen whole from her
// bobbed hair and feathered headband to her heels: her dress hangs in three tiers of long beaded
// fringe, every strand a colour of the spectrum, whipping out and swinging back with her
// swivelling knees; her arms swing across her body against her knees and a long rope of pearls
// swings at her neck. Size scales the fringe. The beat clock drives the swivel, the kick whips
// the fringe out, kicks her heel higher and flashes the sunburst, the treble glints on the beads.

// Coverage and round shading (0…1, brightest along the middle) of a limb of radius r about the
// segment a–b.
vec2 charlestonLimb(vec2 p, vec2 a, vec2 b, float r, float px) {
    float d = sdSegment2(p, a, b);
    return vec2(smoothstep(r + px, r - px, d), sqrt(max(1.0 - square(d / r), 0.0)));
}

vec4 chromaticCharlestonFragment(vec2 fragCoord) {
    // Framed whole, a little above the middle; zooming in past a little keeps her in the picture.
    float zoom = zoomLevel();
    vec2 p = sceneCoord(fragCoord) * zoom / min(zoom, 1.1) * 2.5 + vec2(0.0, 0.2);
    float px = fwidth(p.x) + 1e-4;
    float clock = festivalClock(2.2, 3.2);
    float kickNow = kick();
    // The swivel: knees in and out, the hips and shoulders answering against each other.
    float swivel = sin(clock * 2.0);
    float hipShift = 0.05 * swivel;
    // The art-deco sunburst: rays fanning up from below, stepped arcs round its heart.
    // As the music drives on, the sunburst turns and the stage lights swell and dim across it in
    // slow waves, so a long passage changes under her.
    float drive = smoothstep(0.2, 0.75, audioMomentum());
    float wave = wrapPhase(beatClock() * 0.35, TAU);
    vec2 s = p - vec2(0.0, -0.9);
    float a = atan(s.x, s.y) + 0.25 * drive * sin(wave);
    float rays = smoothstep(0.2, 0.8, abs(fract(a * 6.0 / PI) - 0.5) * 2.0);
    rays = mix(rays, 0.5, smoothstep(0.3, 0.8, fwidth(a * 6.0 / PI)));
    float arcs = smoothstep(0.45, 0.5, fract(length(s) * 2.0)) * smoothstep(0.3, 0.1, fwidth(length(s) * 2.0));
    vec3 gold = mix(paletteStop(4), paletteStop(3), 0.4);
    vec3 colour = mix(paletteStop(0) * 0.25, gold * 0.55, rays * 0.6 + 0.15 * arcs) * (0.7 + 0.6 * kickNow);
    // A spotlight on her.
    colour *= 0.55 + 0.7 * exp(-dot(p - vec2(0.0, 0.3), p - vec2(0.0, 0.3)) * 0.8);
    colour *= 1.0 + 0.45 * drive * sin(wave * 2.0);
    vec3 skin = mix(paletteStop(4), vec3(1.0), 0.55);
    vec3 stocking = mix(paletteStop(0), paletteStop(4), 0.35);
    // Her legs below the hem: knees swivelling in and out, a heel kicking out to the side.
    for (int i = 0; i < 2; ++i) {
        float side = float(i) * 2.0 - 1.0;
        vec2 hip = vec2(side * 0.1 + hipShift, -0.3);
        float swing = swivel * side;
        vec2 knee = hip + vec2(side * 0.06 - 0.08 * swing, -0.27);
        vec2 foot = knee + vec2(side * (0.05 + 0.12 * max(swing, 0.0) * (1.0 + kickNow)), -0.28 + 0.1 * max(swing, 0.0) * (1.0 + 0.5 * kickNow));
        vec2 thigh = charlestonLimb(p, hip, knee, 0.05, px);
        vec2 shin = charlestonLimb(p, knee, foot, 0.038, px);
        vec2 leg = vec2(max(thigh.x, shin.x), max(thigh.y * thigh.x, shin.y * shin.x));
        colour = mix(colour, stocking * (0.35 + 0.55 * leg.y), leg.x);
        // A shoe with a strap.
        vec2 shoe = charlestonLimb(p, foot, foot + vec2(side * 0.07, -0.01), 0.03, px);
        colour = mix(colour, paletteStop(0) * 0.3 + gold * 0.25 * shoe.y, shoe.x);
    }
    // Her arms, swung across her body against her knees; the far arm behind the dress.
    vec2 shoulderL = vec2(-0.17 - hipShift * 0.5, 0.78);
    vec2 shoulderR = vec2(0.17 - hipShift * 0.5, 0.78);
    vec2 arms[4];
    for (int i = 0; i < 2; ++i) {
        float side = float(i) * 2.0 - 1.0;
        float swing = -swivel * side;
        float upper = side * (0.35 + 0.55 * (0.5 + 0.5 * swing)) + 0.2 * kickNow * side;
        float fore = upper + side * (0.6 + 0.8 * (0.5 - 0.5 * swing));
        vec2 shoulder = i == 0 ? shoulderL : shoulderR;
        vec2 elbow = shoulder + 0.27 * vec2(sin(upper), -cos(upper));
        vec2 hand = elbow + 0.25 * vec2(sin(fore), -cos(fore));
        arms[i * 2] = elbow;
        arms[i * 2 + 1] = hand;
    }
    // The bodice, from the hips to the shoulders, a dropped waist and a straight line.
    float waist = 0.42;
    // Slim at the waist, filling out to the bust, the shoulders rounded off rather than square.
    float bodiceX = abs(p.x + hipShift * 0.3 * (p.y - 0.8));
    float bodiceHalf = 0.145 + 0.045 * smoothstep(0.45, 0.72, p.y);
    float bodice = max(bodiceX - bodiceHalf, max(p.y - 0.8, waist - 0.04 - p.y));
    const float SHOULDER_ROUND = 0.09;
    bodice = max(bodice, length(max(vec2(bodiceX - (bodiceHalf - SHOULDER_ROUND), p.y - (0.8 - SHOULDER_ROUND)), 0.0)) - SHOULDER_ROUND);
    float bodiceCover = smoothstep(px, -px, bodice);
    vec3 dressTint = mix(gold, paletteStop(2), 0.35);
    float sequins = step(0.8 - 0.2 * audioTreble(), hash12(floor(p * 70.0))) * smoothstep(0.5, 0.2, fwidth(p.x * 70.0)) *
                    smoothstep(0.38, 0.25, length(fract(p * 70.0) - 0.5));
    // Rounded across her body, lit from the spotlight up to her left, a satin sheen down the
    // side that turns to it.
    float across = clamp((p.x + hipShift * 0.3 * (p.y - 0.8)) / 0.2, -1.0, 1.0);
    vec3 bodiceN = normalize(vec3(across, 0.15, sqrt(max(1.0 - across * across, 0.0))));
    float bodiceLit = max(dot(bodiceN, normalize(vec3(-0.4, 0.5, 0.8))), 0.0);
    vec3 bodiceColour = dressTint * (0.1 + 0.9 * bodiceLit * bodiceLit) + mix(dressTint, vec3(1.0), 0.5) * 0.3 * pow(bodiceLit, 10.0);
    colour = mix(colour, bodiceColour + incandescent(dressTint, 0.4) * sequins * 0.4, bodiceCover);
    // Her neck and head: a bobbed cut of dark hair, a headband with a feather.
    vec2 head = vec2(-hipShift * 0.8, 1.02);
    vec2 neck = charlestonLimb(p, vec2(head.x, 0.8), head, 0.04, px);
    colour = mix(colour, skin * (0.45 + 0.3 * neck.y), neck.x);
    vec2 hd = (p - head) / vec2(0.105, 0.125);
    float face = length(hd);
    vec3 n = vec3(hd, sqrt(max(1.0 - face * face, 0.0)));
    float faceCover = smoothstep(1.0 + px * 9.0, 1.0 - px * 9.0, face);
    colour = mix(colour, skin * (0.4 + 0.5 * max(dot(n, normalize(vec3(-0.4, 0.5, 0.8))), 0.0)), faceCover);
    // The bob: a cap of hair over the crown down to the brow, its sides cut straight at the jaw.
    vec2 bob = (p - head - vec2(0.0, 0.02)) / vec2(0.135, 0.14);
    float hairCover = smoothstep(1.0 + px * 8.0, 1.0 - px * 8.0, length(bob)) * step(head.y - 0.1, p.y);
    hairCover *= max(smoothstep(0.1, 0.2, hd.y), smoothstep(0.62, 0.75, abs(hd.x)));
    vec3 hair = paletteStop(0) * 0.12 + paletteStop(1) * 0.1 * (0.6 + 0.4 * n.y) * (0.5 + 0.5 * sin(bob.x * 14.0 - bob.y * 6.0));
    colour = mix(colour, hair, hairCover);
    // The headband across the brow, and a jewel at its side.
    float band = smoothstep(0.014 + px, 0.014 - px, abs(p.y - head.y - 0.045 - 0.02 * hd.x)) * step(length(bob), 1.02);
    colour = mix(colour, gold * (0.8 + 0.6 * kickNow), band);
    vec2 jewelAt = head + vec2(0.1, 0.05);
    colour = mix(colour, incandescent(paletteStop(2), 0.3 + 0.4 * kickNow), smoothstep(0.022 + px, 0.022 - px, length(p - jewelAt)));
    // The feather, a plume curling up from the jewel and fluttering with the swivel.
    vec2 quillTip = jewelAt + vec2(0.08 + 0.03 * swivel, 0.17);
    vec2 plumeAt = vec2(sdSegment2(p, jewelAt, quillTip), clamp(dot(p - jewelAt, quillTip - jewelAt) / dot(quillTip - jewelAt, quillTip - jewelAt), 0.0, 1.0));
    float plume = smoothstep(0.012 + 0.035 * sin(PI * plumeAt.y) + px, 0.01 + 0.035 * sin(PI * plumeAt.y) - px, plumeAt.x);
    colour = mix(colour, palette(0.3 + 0.2 * swivel) * (0.5 + 0.4 * plumeAt.y) + 0.05, plume);
    // The fringe: strands hang in rows from three tiers; each swings as a whip, its swing growing
    // down its length and lagging behind the hips.
    float whip = 0.18 + 0.12 * kickNow;
    float spacing = 0.03 * clamp(sizeScale(), 0.6, 2.5);
    for (int t = 0; t < 3; ++t) {
        float tier = float(t);
        float top = waist - 0.22 * tier;
        float len = 0.34;
        float below = top - p.y;
        if (below < 0.0 || below > len + 0.02) {
            continue;
        }
        float down = below / len;
        float sway = whip * sin(clock * 2.0 - down * 1.6 - tier * 0.6) * down * down + 0.4 * hipShift * (1.0 + down);
        // The dress widens down each tier from the waist to the hips.
        float widthHere = 0.2 + 0.04 * tier + 0.05 * down;
        float inDress = smoothstep(widthHere + px, widthHere - px, abs(p.x - sway * 0.8 - hipShift));
        float x = (p.x - sway - hipShift) / spacing + tier * 0.5;
        float strand = floor(x + 0.5);
        float off = abs(x - strand);
        float width = 0.24;
        float pixel = fwidth(x);
        float cover = smoothstep(width + pixel, width, off);
        cover = mix(cover, 0.5, smoothstep(0.4, 1.2, pixel));  // strands too fine to tell apart blend to a sheet
        vec3 hue = palette(strand * 0.07 + tier * 0.3);
        // Beads down the strand: light catches each in turn.
        float beads = below * 45.0;
        float bead = mix(0.6 + 0.4 * smoothstep(0.2, 0.0, abs(fract(beads) - 0.5) - 0.2), 0.8, smoothstep(0.3, 0.8, fwidth(beads)));
        float glint = step(0.85 - 0.2 * audioTreble(), hash12(vec2(mod(strand, 64.0), floor(beads) + tier * 37.0)));
        vec3 fringe = hue * bead * (0.55 + 0.45 * (1.0 - off / width)) + incandescent(hue, 0.4) * glint * (0.3 + 0.6 * audioTreble());
        // Behind the strands the dress's lining shows dark.
        vec3 lining = dressTint * 0.18;
        float hang = inDress * smoothstep(len + 0.02, len - 0.02, below);
        colour = mix(colour, mix(lining, fringe, cover), hang);
        // The hem band each tier hangs from.
        float hem = smoothstep(0.02, 0.012, abs(below - 0.01)) * smoothstep(widthHere + px, widthHere - px, abs(p.x - hipShift));
        colour = mix(colour, gold * (0.7 + 0.3 * sin(p.x * 80.0)), hem);
    }
    // The arms over the dress, and the pearls swinging at her neck.
    for (int i = 0; i < 2; ++i) {
        vec2 shoulder = i == 0 ? shoulderL : shoulderR;
        vec2 upperArm = charlestonLimb(p, shoulder, arms[i * 2], 0.045, px);
        vec2 foreArm = charlestonLimb(p, arms[i * 2], arms[i * 2 + 1], 0.036, px);
        float cover = max(upperArm.x, foreArm.x);
        float round_ = max(upperArm.y * upperArm.x, foreArm.y * foreArm.x);
        colour = mix(colour, skin * (0.3 + 0.6 * round_) + skin * 0.15 * pow(round_, 6.0), cover);
        float handCover = smoothstep(0.04 + px, 0.04 - px, length(p - arms[i * 2 + 1]));
        colour = mix(colour, skin * 0.8, handCover);
    }
    vec2 pearlTop = head - vec2(0.0, 0.2);
    float pearlSwing = 0.08 * sin(clock * 2.0 - 0.8);
    vec2 pearlLow = pearlTop + vec2(pearlSwing, -0.32);
    float rope = min(sdSegment2(p, pearlTop + vec2(-0.05, 0.0), pearlLow), sdSegment2(p, pearlTop + vec2(0.05, 0.0), pearlLow));
    float pearlAt = fract(dot(p - pearlTop, normalize(pearlLow - pearlTop)) * 55.0);
    float pearl = smoothstep(0.013 + px, 0.013 - px, rope) * (0.6 + 0.4 * smoothstep(0.5, 0.1, abs(pearlAt - 0.5)));
    colour = mix(colour, mix(vec3(0.9), paletteStop(4), 0.25) * (0.7 + 0.6 * kickNow), pearl * step(pearlLow.y, p.y));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Prismatic Polka (284)
//
// A dance floor of polka dots come alive: rows of glossy balls hop across a chequerboard in the
// bouncy hop-step-close-step of a polka, each landing with a squash and its shadow shrinking
// under it as it rises, every ball a different colour of the spectrum, all seen from a balcony.
// Size scales the balls. The beat clock drives the hops, the kick makes them leap higher, the
// treble lights the highlights.

const float POLKA_CELL = 1.0;

// The ball of a floor cell at this moment: its centre (xyz) and squash (w). Hop, step, close,
// step: a high hop then three small ones, each row a beat behind the one before.
vec4 polkaBall(vec2 cell, float clock, float radius) {
    float seed = hash12(mod(cell, 64.0));
    float beat = clock * 2.0 + cell.y * PI * 0.5;
    float count = mod(floor(beat / PI), 4.0);
    float arc = 4.0 * fract(beat / PI) * (1.0 - fract(beat / PI));  // the hop's arc
    float height = arc * (count == 0.0 ? 0.9 + 0.6 * kick() : 0.3);
    vec2 slide = vec2(0.15 * sin(beat * 0.25 + seed * 6.0), 0.0);
    vec3 centre = vec3((cell + 0.5) * POLKA_CELL + slide, radius + height).xzy;
    return vec4(centre, 1.0 - 0.3 * smoothstep(0.25, 0.0, arc));
}

vec4 prismaticPolkaFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float clock = festivalClock(2.0, 3.0);
    float radius = 0.26 * clamp(festivalForm(), 0.6, 1.6);
    // The balcony's view of the floor.
    vec3 ro = vec3(0.0, 4.2, 4.8);
    vec3 rd = lookAtRay(p, ro, vec3(0.0, 0.0, -0.5), 1.3);
    vec3 colour = mix(paletteStop(0) * 0.2, paletteStop(1) * 0.3, smoothstep(-0.2, 0.3, rd.y));
    vec3 haze = colour;
    float tFloor = rd.y < 0.0 ? -ro.y / rd.y : 1e5;
    float nearest = 1e5;
    vec3 floorHit = ro + rd * min(tFloor, 40.0);
    vec3 hitCentre = vec3(0.0);
    float hitSquash = 1.0;
    float hitSeed = 0.0;
    // The balls a ray can meet stand in the cells it passes over between the top of the highest
    // hop and the floor: walk those cells from the nearest, stopping at the first ball met.
    float top = 2.0 * radius + 1.6;
    float tStart = max((ro.y - top) / max(-rd.y, 1e-3), 0.0);
    vec2 start = (ro.xz + rd.xz * tStart) / POLKA_CELL;
    vec2 cell = floor(start);
    // (Never zero: a ray straight down a column of cells must still step along it.)
    vec2 stride = vec2(rd.x >= 0.0 ? 1.0 : -1.0, rd.z >= 0.0 ? 1.0 : -1.0);
    vec2 across = 1.0 / max(abs(rd.xz), 1e-4);
    vec2 next = (stride * (cell - start) + max(stride, 0.0)) * across * POLKA_CELL;
    float entry = 0.0;  // where the ray enters the cell, counted from the start
    for (int k = 0; k < 10; ++k) {
        if (rd.y >= 0.0 || nearest < 1e4 || entry > tFloor - tStart) {
            break;
        }
        vec4 ball = polkaBall(cell, clock, radius);
        vec3 centre = ball.xyz;
        float squash = ball.w;
        vec3 oc = (ro - centre) / vec3(1.0, squash, 1.0);
        vec3 dir = rd / vec3(1.0, squash, 1.0);
        float a = dot(dir, dir);
        float b = dot(oc, dir);
        float c = dot(oc, oc) - radius * radius;
        float disc = b * b - a * c;
        float t = (-b - sqrt(max(disc, 0.0))) / a;
        if (disc > 0.0 && t > 0.0) {
            nearest = t;
            hitCentre = centre;
            hitSquash = squash;
            hitSeed = hash12(mod(cell, 64.0));
        }
        // On to the next cell the ray crosses into.
        bool alongX = next.x < next.y;
        entry = min(next.x, next.y);
        cell += alongX ? vec2(stride.x, 0.0) : vec2(0.0, stride.y);
        next += alongX ? vec2(across.x, 0.0) : vec2(0.0, across.y);
    }
    // The shadows on the floor: a ball can darken only its own cell and its neighbours.
    float shade = 1.0;
    vec2 home = floor(floorHit.xz / POLKA_CELL + 0.5);
    for (int j = -1; j <= 0; ++j) {
        for (int i = -1; i <= 0; ++i) {
            vec4 ball = polkaBall(home + vec2(float(i), float(j)), clock, radius);
            float height = ball.y - radius;
            float spread = radius * (1.0 - 0.3 * min(height, 1.0));
            shade *= 1.0 - 0.6 * smoothstep(spread, spread * 0.4, length(floorHit.xz - ball.xz)) / (1.0 + height);
        }
    }
    if (tFloor < 1e4) {
        vec2 f = floorHit.xz / POLKA_CELL;
        vec2 w = fwidth(f);
        vec2 g = fract(f) - 0.5;
        // Each edge softened over its own axis's pixel: a line along the view would otherwise
        // blur by the depth's much larger step and show as a grey seam.
        float checker = 0.5 + 0.5 * sign(g.x * g.y) * smoothstep(0.0, 1.0, min(abs(g.x) / max(w.x, 1e-4), abs(g.y) / max(w.y, 1e-4)));
        checker = mix(checker, 0.5, smoothstep(0.25, 0.6, max(w.x, w.y)));
        vec3 tiles = mix(paletteStop(0) * 0.35, mix(paletteStop(4), vec3(0.7), 0.4) * 0.6, checker);
        // The dance floor lights up under the kick: the dark tiles glow in the palette's colours,
        // row by row away from the balcony.
        float rowLight = 0.5 + 0.5 * sin(floor(f.y) * 1.3 + clock);
        tiles += palette(0.55 + 0.2 * rowLight) * (1.0 - checker * 0.6) * kick() * (0.35 + 0.4 * rowLight);
        colour = applyFog(tiles * shade * (0.7 + 0.3 * exp(-dot(floorHit.xz, floorHit.xz) * 0.02)), tFloor * 0.4, haze);
    }
    if (nearest < 1e4) {
        vec3 n = normalize((ro + rd * nearest - hitCentre) / vec3(1.0, hitSquash * hitSquash, 1.0));
        vec3 hue = palette(hitSeed * 2.0 + 0.1);
        vec3 key = normalize(vec3(-0.4, 1.0, 0.5));
        float lit = max(dot(n, key), 0.0);
        float specular = pow(max(dot(reflect(rd, n), key), 0.0), 40.0);
        vec3 ball = hue * (0.25 + 0.8 * lit) + vec3(0.8) * specular * (0.4 + 0.6 * audioTreble()) + hue * 0.3 * pow(1.0 - clamp(dot(n, -rd), 0.0, 1.0), 3.0);
        // The lit floor throws its colour up onto the balls' undersides.
        ball += palette(0.6) * 0.45 * kick() * max(-n.y, 0.0);
        // Fogged towards the haze, not the floor behind: a ball is solid.
        colour = applyFog(ball, nearest * 0.4, haze);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Neon Bolero (285)
//
// A dancer on a round table in a dark club, slowly turning through the bolero, while a neon
// spiral winds up round her from the floor: the music builds and the spiral lights one more
// turn at a time, climbing until it crowns her, then goes dark and starts again, its glow
// reddening the smoke. She is lit by the spiral, her costume shaded round and glowing at its
// edges, her arms sweeping and her hips swaying with each step. Size scales the dancer and the
// spiral. The beat clock climbs the spiral and steps her, the kick flares the lit tube, the
// swell lifts her arms.

vec4 neonBoleroFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float clock = festivalClock(0.8, 1.2);
    // However the look zooms and sizes her, she stands whole on her table in the picture.
    float form = min(festivalForm(), 1.45 / zoomLevel());
    vec2 q = p / (0.5 * form) + vec2(0.0, 0.52);  // the table top at y = 0
    // The build: the lit length climbs the spiral's turns over a long cycle.
    float build = fract(clock / (TAU * 2.0));
    const float TURNS = 4.0;
    vec3 colour = mix(paletteStop(0) * 0.12, paletteStop(1) * 0.12, smoothstep(-1.0, 1.0, p.y));
    // Smoke lit from within by the spiral.
    float smoke = fbm2(p * 3.0 + vec2(0.0, -wrapPhase(phase() * 0.1, 64.0)));
    // The table: an ellipse of polished top with the spiral's light on it.
    float table = length((q - vec2(0.0, -0.05)) * vec2(1.0, 4.0)) - 0.75;
    // The spiral: a helix round the table's axis, seen from the front: its tube at height y is at
    // x = R cos(angle), with depth sin(angle) (the back half dim behind her).
    vec3 neon = palette(0.2 + 0.1 * sin(clock * 0.25));
    float lit = 0.0;
    float tube = 1e5;
    float front = 0.0;
    // Every turn lends its own glow: the nearest alone would switch the glow from one turn's
    // state to the next halfway between them, a seam across the smoke.
    float glow = 0.0;
    // Seen from a little above, each turn of the helix is a flat ellipse, its near half below its
    // middle; the turns climb one pitch apart.
    const float RADIUS = 0.95;
    const float FLAT = 0.2;
    const float PITCH = 2.0 / TURNS;
    for (int k = 0; k < int(TURNS); ++k) {
        float fk = float(k);
        // The turn climbs as it goes round: its middle rises by a pitch from its start at the
        // left to its end there, where the next turn takes over, so the tube is one unbroken
        // coil. Where on the turn the pixel lies is found again from the middle it implies.
        vec2 e = vec2(q.x / RADIUS, (q.y - (fk + 0.5) * PITCH + 0.1) / (RADIUS * FLAT));
        float angle = atan(-e.y, e.x) / TAU + 0.5;  // 0…1 round the turn, starting at the left
        e.y = (q.y - (fk + angle) * PITCH + 0.1) / (RADIUS * FLAT);
        angle = atan(-e.y, e.x) / TAU + 0.5;
        float ring = length(e);
        float dist = abs(ring - 1.0) * RADIUS * FLAT * 0.5 * form / max(length(vec2(e.x * FLAT, e.y)) / max(ring, 1e-3), 0.2);
        float along = (fk + angle) / TURNS;
        float on = step(along, build) * (0.7 + 0.5 * kick());
        float side = e.y < 0.0 ? 1.0 : -1.0;
        // Away from the tube the glow comes from the whole turn, as much as of it is lit, not
        // from the point of it straight across: that would draw hard lines through the smoke out
        // from the lit end and from where the turn meets the next.
        // Where the turn starts, at its left, the lit and the unlit ends meet; off the tube the
        // glow takes neither there, or a hard line would run out across the smoke from that point.
        float litShare = clamp(build * TURNS - fk, 0.0, 1.0);
        float near = exp(-dist / (0.015 * form)) * (e.x > 0.0 ? 1.0 : smoothstep(0.0, 0.6, abs(e.y)));
        float glowOn = mix(litShare, step(along, build), near) * (0.7 + 0.5 * kick());
        glow += glowFalloff(dist, 0.05 * form) * glowOn * mix(0.45, 1.0, smoothstep(0.15, -0.15, e.y));
        if (dist < tube) {
            tube = dist;
            lit = on * (side > 0.0 ? 1.0 : 0.45);
            front = side;
        }
    }
    float core = smoothstep(0.012 * form, 0.004 * form, tube);
    // The smoke keeps a low glow from the unlit tube while the spiral starts again, so the club
    // never falls black round her between builds.
    colour += neon * smoke * 0.35 * max(build, 0.35) * (0.6 + 0.6 * kick());
    // The polished table top catches the spiral's light towards its near edge.
    vec3 tableTop = paletteStop(0) * 0.3 + neon * (0.12 + 0.3 * build) * smoothstep(0.1, -0.25, q.y) * (0.8 + 0.4 * kick());
    colour = mix(colour, tableTop, smoothstep(fwidth(q.y) * 4.0, 0.0, table));
    colour += neon * min(glow, 1.6) * 0.7;
    // The dancer, dark against the glow, her edges lit by it.
    float turn = wrapPhase(clock * 0.5, TAU);
    float lift = 0.35 * audioSwell();
    float step_ = sin(clock * 2.0);
    float sweep = 0.5 + 0.5 * sin(clock);
    Dancer d = dancerPose(vec3(0.06 * step_, DANCER_PELVIS * 0.62 - 0.03 * abs(step_), 0.0), turn, 0.15 * step_,
                                     vec3(1.6 + 0.9 * sweep + lift, 0.2, 0.9 - 0.4 * sweep), vec3(2.4 - 0.9 * sweep + lift, 0.6, 0.5 + 0.8 * sweep),
                                     vec3(0.15 + 0.2 * max(step_, 0.0), 0.3 * sin(clock), 0.2 + 0.5 * max(step_, 0.0)),
                                     vec3(0.1 + 0.2 * max(-step_, 0.0), -0.2 * sin(clock), 0.3 + 0.5 * max(-step_, 0.0)));
    vec2 dq = q / 0.62;
    Figure fig = festivalFigure(d, dq, 1.15, 0.7 + 0.3 * kick(), sin(clock * 2.0) + 0.5 * sin(turn), false);
    float body = fig.edge * 0.62 * 0.5 * form;
    float inside = smoothstep(fwidth(p.x), 0.0, body);
    vec3 costume = mix(paletteStop(3), paletteStop(4), 0.35 + 0.3 * sweep);
    vec3 skin = mix(mix(paletteStop(2), paletteStop(4), 0.5), vec3(1.0), 0.4) * 0.8;
    // Lit by the spiral from in front and below, outlined by its glow behind her.
    vec3 spiralLight = neon * (0.45 + 0.9 * build) * (0.8 + 0.5 * kick()) + vec3(0.06);
    vec3 figure = festivalPerformer(fig, costume, skin, paletteStop(0) * 0.3 + vec3(0.02), normalize(vec3(0.5, -0.2, 0.8)), spiralLight,
                                   neon * 0.12 + vec3(0.03), incandescent(neon, 0.25) * (0.5 + 0.7 * build));
    // The back of the spiral passes behind her, the front before her.
    colour = mix(colour, figure, inside * (front > 0.0 ? 1.0 - core * lit : 1.0));
    colour = mix(colour, incandescent(neon, 0.4) * 1.4, core * lit * (front > 0.0 ? 1.0 : 1.0 - inside));
    colour = mix(colour, neon * 0.15 + vec3(0.02), core * (1.0 - step(0.01, lit)) * (front > 0.0 ? 1.0 : 1.0 - inside));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Pearlescent Swing (286)
//
// A chair-swing ride at the fair, seen from below as it turns against the dusk: a ring of
// pearly seats on long chains flung out from the spinning crown, swinging wider as the ride
// speeds up, the crown ringed with bulbs that chase round it, the centre pole rising through it
// all. Size scales the ride. The beat clock spins the crown, the kick flings the seats out and
// flashes the bulbs, the treble sets the bulbs twinkling.

const int SWING_SEATS = 9;

const float SWING_FOCAL = 1.3;

// A world point in the picture of the camera at ro (right, up, forward): xy on screen, z depth.
vec3 swingProject(vec3 w, vec3 ro, vec3 right, vec3 up, vec3 forward) {
    vec3 v = w - ro;
    float depth = max(dot(v, forward), 0.1);
    return vec3(vec2(dot(v, right), dot(v, up)) * (SWING_FOCAL / depth), depth);
}

// The ride's top tipped by `angle` about a level axis turned `heading` round the pole, pivoting on
// the pole's head: a wave swinger's crown, rocking its seats high on one side and low on the other.
vec3 swingTilt(vec3 w, float heading, float angle) {
    const vec3 PIVOT = vec3(0.0, 2.6, 0.0);
    vec3 a = vec3(cos(heading), 0.0, sin(heading));
    vec3 v = w - PIVOT;
    return PIVOT + v * cos(angle) + cross(a, v) * sin(angle) + a * dot(a, v) * (1.0 - cos(angle));
}

vec4 pearlescentSwingFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float clock = festivalClock(0.9, 1.4);
    float form = festivalForm();
    // The sky at dusk, a band of fairground glow along the horizon.
    vec3 colour = mix(paletteStop(1) * 0.45, paletteStop(0) * 0.25, smoothstep(-0.5, 0.6, p.y));
    colour += palette(0.7) * 0.25 * exp(-abs(p.y + 0.42) * 8.0);
    // The kick flares the fairground's lights over the whole dusk in their colour.
    colour += palette(0.3 + 0.15 * sin(clock * 0.5)) * 0.28 * kick() * (0.6 + 0.4 * smoothstep(0.6, -0.5, p.y));
    // Camera below the ride looking up at it. As the music drives on the watcher wanders under the
    // ride and back out across the fairground, now close under the seats, now further off, so
    // the ride turns from a canopy overhead to a wheel of seats seen against the sky.
    float wander = wrapPhase(phase() * 0.07, TAU) + wrapPhase(beatClock() * 0.08, TAU);
    float closer = 0.5 + 0.5 * sin(wander);
    vec3 ro = vec3(1.4 * sin(wander * 2.0 + 1.0), 0.2 + 0.3 * (1.0 - closer), (7.0 - 2.4 * closer) / form);
    vec3 target = vec3(0.0, 2.2 + 0.3 * closer, 0.0);
    vec3 f = normalize(target - ro);
    vec3 r = normalize(cross(vec3(0.0, 1.0, 0.0), f));
    vec3 u = cross(f, r);
    float spin = wrapPhase(clock * 0.5, TAU);
    float fling = 0.75 + 0.15 * sin(clock * 0.25) + 0.15 * kick();
    // The crown rocks as it turns: gently by itself, steeply as the music drives the ride.
    float heading = wrapPhase(clock * 0.125, TAU);  // a whole turn per wrap of the clock
    float rock = 0.07 + 0.05 * sin(wrapPhase(phase() * 0.2, TAU)) + 0.22 * smoothstep(0.15, 0.7, audioMomentum());
    // The pole, and the crown: a wide cone at the top.
    vec2 poleA = vec2(0.0);
    vec2 poleB = vec2(0.0);
    float nearest = 1e5;
    vec3 shown = vec3(0.0);
    float px = fwidth(p.x);
    vec3 base = swingProject(vec3(0.0, -0.5, 0.0), ro, r, u, f);
    vec3 top = swingProject(swingTilt(vec3(0.0, 3.3, 0.0), heading, rock), ro, r, u, f);
    float pole = sdSegment2(p, base.xy, top.xy) - 0.03;
    vec3 steel = mix(paletteStop(3), vec3(0.7), 0.4);
    colour = mix(colour, steel * (0.3 + 0.3 * smoothstep(0.03, -0.03, pole + 0.015)), smoothstep(px, 0.0, pole));
    // The crown: an ellipse seen from below, bulbs round its rim.
    vec3 crownC = swingProject(swingTilt(vec3(0.0, 3.0, 0.0), heading, rock), ro, r, u, f);
    vec3 crownR = swingProject(swingTilt(vec3(1.1, 3.0, 0.0), heading, rock), ro, r, u, f);
    vec3 crownF = swingProject(swingTilt(vec3(0.0, 3.0, 1.1), heading, rock), ro, r, u, f);
    // The rim's picture is near enough an ellipse with these two half-diameters.
    vec2 rimA = crownR.xy - crownC.xy;
    vec2 rimB = crownF.xy - crownC.xy;
    rimB += vec2(-rimA.y, rimA.x) * 0.02 / max(length(rimA), 1e-3);
    mat2 rim = mat2(rimA, rimB);
    vec2 axes = vec2(length(rimA), abs(determinant(rim)) / max(length(rimA), 1e-3));
    vec2 e = inverse(rim) * (p - crownC.xy);
    float crown = length(e) - 1.0;
    if (crown < 0.0) {
        float a = atan(e.y, e.x);
        vec3 canopy = mix(paletteStop(2), paletteStop(4), 0.5 + 0.5 * sin(a * 8.0 + spin * 8.0)) * (0.35 + 0.4 * length(e)) * (1.0 + 0.6 * kick());
        colour = mix(colour, canopy, smoothstep(0.0, -0.05, crown));
    }
    if (abs(crown) < 0.6) {
        float rimAngle = atan(e.y, e.x);
        float bulbSlot = fract(rimAngle / TAU * 24.0 - spin / TAU * 24.0);
        float bulb = smoothstep(0.25, 0.1, length(vec2((bulbSlot - 0.5) * 0.25, crown * 0.8)));
        float chase = 0.5 + 0.5 * sin(floor(rimAngle / TAU * 24.0 - spin / TAU * 24.0) * 1.7 + clock * 3.0);
        vec3 bulbColour = palette(0.3 + 0.4 * chase);
        colour += bulbColour * bulb * (0.6 + 0.6 * chase * (0.5 + kick()) + 0.3 * audioTreble());
    }
    colour += palette(0.5) * 0.15 * glowFalloff(abs(crown) * axes.y, 0.05) * (0.6 + kick());
    // The seats, each hung on two chains from the crown's rim, drawn nearest last.
    float swing = 0.5 + 0.35 * fling;  // the chains' angle from the vertical
    vec2 chainLean = vec2(sin(swing), cos(swing)) * 1.9;
    vec2 dir = vec2(cos(spin), sin(spin));
    mat2 nextSeat = rot2(TAU / float(SWING_SEATS));
    // The loop only finds the seat in front at this pixel and lays the chains; the seat is shaded
    // once after it, as the nearest seat covers the others.
    float seatCover = 0.0;
    vec2 seatQ = vec2(0.0);
    float seatAngle = 0.0;
    float seatSide = 0.0;
    float seatFade = 1.0;
    for (int i = 0; i < SWING_SEATS; ++i) {
        float a = spin + float(i) * TAU / float(SWING_SEATS);
        if (i > 0) {
            dir = nextSeat * dir;
        }
        vec3 hang = swingTilt(vec3(dir.x * 1.0, 2.95, dir.y * 1.0), heading, rock);
        vec3 seat = hang + vec3(dir.x * chainLean.x, -chainLean.y, dir.y * chainLean.x);
        vec3 h = swingProject(hang, ro, r, u, f);
        vec3 s = swingProject(seat, ro, r, u, f);
        float chain = sdSegment2(p, h.xy, s.xy);
        float depthFade = smoothstep(12.0, 4.0, s.z);
        float chainCover = smoothstep(0.004 + px, 0.004, chain) * 0.8 * depthFade;
        // A chain in front of the seat found so far hides it where it crosses.
        seatCover *= s.z < nearest ? 1.0 - chainCover : 1.0;
        colour = mix(colour, steel * 0.5, chainCover);
        // The seat: a pearly shell, a little bigger the nearer it swings.
        float size = 0.5 * SWING_FOCAL / s.z;
        vec2 q = (p - s.xy) / size;
        float lean = -0.3 * dir.x;
        q = vec2(q.x + lean * q.y, q.y - lean * q.x);  // a small turn: the seat tips with its chains
        float shell = length(q * vec2(1.0, 1.6) + vec2(0.0, 0.25)) - 0.55;
        float cover = smoothstep(px / size, 0.0, shell);
        if (cover > 0.0 && s.z < nearest + 0.5) {
            nearest = min(nearest, s.z);
            seatCover = max(seatCover, cover);
            seatQ = q;
            seatAngle = a;
            seatSide = dir.x;
            seatFade = depthFade;
        }
    }
    float sheen = 0.5 + 0.5 * sin(seatQ.x * 4.0 + seatQ.y * 3.0 + seatAngle * 2.0);
    vec3 pearl = mix(paletteStop(4), palette(0.2 + 0.6 * sheen + 0.2 * seatSide), 0.45) * (0.55 + 0.45 * smoothstep(0.6, -0.2, length(seatQ - vec2(-0.15, 0.15))));
    pearl += vec3(0.3) * pow(sheen, 8.0);
    pearl += palette(0.3 + 0.15 * sin(clock * 0.5)) * 0.3 * kick();
    colour = mix(colour, pearl * (0.5 + 0.5 * seatFade), seatCover);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Solar Sway (287)
//
// A field of sunflowers at sunset, row behind row down to the horizon where a huge sun sits,
// every flower turned to it and swaying as gusts roll across the field, their petals backlit
// into rings of fire. Size scales the flowers. The beat clock drives the gusts, the kick swells
// the sun and sends a gust through, the swell sways the stems further.

vec4 solarSwayFragment(vec2 fragCoord) {
    vec2 p = festivalView(fragCoord);
    float clock = festivalClock(0.9, 1.5);
    float form = festivalForm();
    // The view pans along the field and the sun sinks towards the horizon and climbs again as
    // the music drives on, so the rows slide past and the light changes its angle.
    float roam = wrapPhase(phase() * 0.05, TAU) + wrapPhase(beatClock() * 0.07, TAU);
    float pan = 0.45 * sin(roam);
    float horizon = -0.05 + 0.07 * sin(roam * 0.6 + 1.0);
    // The sky, the sun and its halo; the kick swells the sun and floods the field with light.
    float flare = kick();
    vec2 sunAt = vec2(-0.15 * pan, horizon + 0.2 + 0.1 * cos(roam * 0.8));
    float sunR = 0.2 * (1.0 + 0.15 * flare);
    float toSun = length(p - sunAt);
    vec3 sky = mix(paletteStop(2) * 0.85, paletteStop(0) * 0.4, smoothstep(horizon, 0.6, p.y)) * (1.0 + 0.3 * flare);
    vec3 sun = incandescent(mix(paletteStop(2), paletteStop(1), 0.3), 0.35) * (1.0 + 0.35 * flare);
    // Rays of light fan out from the sun through the haze, turning slowly.
    // |cos 8a| of the way round the sun, turned slowly, from the cosine alone (a Chebyshev
    // polynomial, as the petals below): no angle is needed.
    vec2 fromSun = rot2(wrapPhase(phase() * 0.03, TAU)) * (p - sunAt);
    float rayCos = fromSun.x / max(length(fromSun), 1e-4);
    float rayC2 = rayCos * rayCos;
    float rays = abs(((128.0 * rayC2 - 256.0) * rayC2 + 160.0) * rayC2 * rayC2 - 32.0 * rayC2 + 1.0);
    vec3 colour = sky + sun * (glowFalloff(toSun, 0.25) * 0.45 + 0.12 * rays * rays * exp(-toSun * 2.5) * (0.6 + 0.8 * flare));
    // The disc brightens towards its middle, its limb deepening to the colour of the haze.
    float limb = sqrt(max(1.0 - square(toSun / sunR), 0.0));
    colour = mix(colour, mix(sun * 0.8, incandescent(sun, 0.4) * 1.2, limb), smoothstep(sunR + fwidth(p.x), sunR, toSun));
    // Distant field below the horizon.
    if (p.y < horizon) {
        colour = mix(paletteStop(1) * 0.25, paletteStop(2) * 0.35, smoothstep(horizon - 0.3, horizon, p.y)) + sun * 0.15 * exp(-abs(p.x) * 3.0);
        // The field's leaves between the rows, foreshortened towards the horizon, lit at their
        // edges by the low sun; where they crowd below a pixel they blend to their mean.
        float below = max(horizon - p.y, 0.005);
        vec2 leaf = vec2(p.x / below * 0.35, 0.12 / below) * 6.0;
        float foliage = noise2(leaf);
        // Right under the horizon the rows lie closer than a pixel even where the clamped
        // distance leaves no change between neighbours to measure: they blend there too.
        float crowd = max(smoothstep(0.3, 0.9, max(fwidth(leaf.x), fwidth(leaf.y))), smoothstep(0.02, 0.008, horizon - p.y));
        colour *= mix(0.55 + 0.8 * foliage, 0.9, crowd);
        colour += sun * 0.12 * smoothstep(0.6, 0.85, foliage) * (1.0 - crowd) * smoothstep(horizon - 0.4, horizon, p.y);
    }
    // Rows of flowers, far to near; every flower faces the sun, backlit.
    float headCover = 0.0;
    vec3 headQ = vec3(0.0);
    float headPetals = 1.0;
    for (int row = 0; row < 3; ++row) {
        float fr = float(row);
        // Nearer rows slide past faster as the view pans along the field.
        vec2 pr = vec2(p.x + pan * (0.35 + 0.65 * fr), p.y);
        float scale = (0.12 + 0.1 * fr * fr) * form;
        float ground = horizon - 0.03 - 0.18 * fr * fr * 0.5;
        float spacing = 0.7 * scale / form * (1.0 + 0.3 * fr);
        float cellX = pr.x / spacing + fr * 0.37;
        float id0 = floor(cellX);
        float near = fract(cellX) < 0.5 ? -1.0 : 1.0;  // the neighbour a swaying head may reach from
        for (int k = 0; k < 2; ++k) {
            float id = id0 + float(k) * near;
            float seed = hash11(mod(id, 64.0) + fr * 17.0);
            float baseX = (id + 0.5 + 0.3 * (seed - 0.5) - fr * 0.37) * spacing;
            float tall = scale * (1.15 + 0.45 * seed);
            // The gust runs across the field from left to right.
            float gust = sin(clock - baseX * 3.0 + fr) * (0.12 + 0.08 * audioSwell()) + 0.1 * kick() * sin(clock * 2.0 - baseX * 5.0);
            vec2 head = vec2(baseX + gust * tall, ground + tall * (1.0 - 0.05 * abs(gust)));
            // The stem: a gentle curve from the ground to the head.
            float t = clamp((pr.y - ground) / max(head.y - ground, 1e-3), 0.0, 1.0);
            float stemX = baseX + (head.x - baseX) * t * t;
            float stem = abs(pr.x - stemX) - 0.012 * scale / 0.12 * 0.5;
            stem = max(stem, max(ground - pr.y, pr.y - head.y));
            // A round stem against the light: dark down its middle, its edges lit by the sun
            // behind it.
            float halfWidth = 0.006 * scale / 0.12;
            float across = clamp((pr.x - stemX) / max(halfWidth, 1e-4), -1.0, 1.0);
            vec3 green = mix(mix(paletteStop(4), paletteStop(2), 0.45), paletteStop(0), 0.3) * (0.14 + 0.18 * sqrt(max(1.0 - across * across, 0.0)));
            green += sun * 0.35 * pow(abs(across), 6.0) * (1.0 - 0.5 * fr / 2.0);
            float stemCover = smoothstep(fwidth(pr.x), 0.0, stem);
            colour = mix(colour, green, stemCover);
            headCover *= 1.0 - stemCover;
            // The head: a ring of petals round a dark seed disc, rimmed by the light behind. The
            // loop only finds the nearest head at this pixel; it is shaded once after the loop.
            vec2 q = (pr - head) / (0.35 * scale);
            float r = length(q);
            float headPixel = fwidth(pr.x) / (0.35 * scale);
            float cosine = q.x / max(r, 1e-4);
            float c2 = cosine * cosine;
            // |cos 8a| from the cosine alone (a Chebyshev polynomial), the seed turning each
            // head's petals as a whole by mirroring them.
            float eight = abs(((128.0 * c2 - 256.0) * c2 + 160.0) * c2 * c2 - 32.0 * c2 + 1.0);
            float petals = 0.78 + 0.22 * mix(eight, 1.0 - eight, step(0.5, seed));
            float cover = smoothstep(headPixel * 1.5, 0.0, r - petals);
            if (cover > 0.0) {
                // A head further back shows beneath this one's rim in its mean colour.
                colour = mix(colour, mix(paletteStop(2), paletteStop(1), 0.3) * 0.5, headCover);
                headCover = cover;
                headQ = vec3(q, headPixel);
                headPetals = petals;
            }
        }
    }
    float r = length(headQ.xy);
    float disc = smoothstep(0.48, 0.44, r);
    // Each petal a curved blade: bright along its middle, shadowed where it overlaps the next,
    // glowing through towards its tip where the sun behind shines through it.
    float c = headQ.x / max(r, 1e-4);
    float c2 = c * c;
    float blade = abs(((128.0 * c2 - 256.0) * c2 + 160.0) * c2 * c2 - 32.0 * c2 + 1.0);
    vec3 petal = mix(paletteStop(2), paletteStop(1), 0.45 * (1.0 - r)) * (0.25 + 0.35 * smoothstep(0.45, 1.0, r)) * (0.55 + 0.45 * blade);
    petal += sun * (0.25 + 0.5 * blade) * smoothstep(0.7, 1.0, r / headPetals) * (1.0 + 0.5 * kick());
    // The seed disc is a low dome: its rim towards the sun catches the light, its middle spirals.
    float seeds = 0.6 + 0.4 * sin(r * 60.0 + atan(headQ.y, headQ.x) * 8.0) * smoothstep(0.6, 0.2, headQ.z * 60.0);
    float dome = sqrt(max(1.0 - square(r / 0.46), 0.0));
    vec3 centre = (paletteStop(0) * 0.2 * seeds + paletteStop(2) * 0.06) * (0.6 + 0.6 * dome);
    centre += sun * 0.35 * smoothstep(0.3, 0.46, r) * smoothstep(-0.1, 0.3, headQ.y / max(r, 1e-4));
    colour = mix(colour, mix(petal, centre, disc) * (1.0 + 0.35 * flare), headCover);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Liquid Limbo (288)
//
// Limbo on the beach at sunset: the bar is a rod of flowing water pouring between two tiki
// torches, and a dancer in a bright costume shuffles under it bent far back, knees forward, arms
// out for balance, her face turned up to the bar; each pass the liquid bar sinks lower and she
// bends deeper, drops spilling from it, its glassy surface streaming and catching the torchlight.
// Behind her the sun sinks into the sea under lit clouds, its glitter running up the waves to a
// foaming shore; the torches throw pools of light on the rippled sand. Size scales the dancer
// and the bar. The beat clock drives her steps and moves the view along the beach, closer and
// further; the kick splashes the bar, flares the torches and warms the light, the swell ripples
// the bar.

vec4 liquidLimboFragment(vec2 fragCoord) {
    vec2 p0 = festivalView(fragCoord);
    float clock = festivalClock(1.2, 1.8);
    float form = min(festivalForm(), 1.1 / zoomLevel());
    // The view drifts along the beach and closes in and draws back as the music drives on; the
    // horizon rises and falls with it.
    float roam = wrapPhase(phase() * 0.06, TAU) + wrapPhase(beatClock() * 0.1, TAU);
    float closer = 1.0 + 0.08 * sin(roam * 1.3 + 0.5);
    vec2 p = (p0 - vec2(0.1 * sin(roam * 0.8), 0.0)) / closer;
    float pixel = 1.0 / (max(uResolution.y, 1.0) * zoomLevel() * closer);
    float horizon = 0.06 + 0.05 * sin(roam + 1.1);
    float shore = horizon - 0.16;
    float sand = -0.24;
    vec3 sunColour = incandescent(paletteStop(3), 0.25);
    vec3 flameColour = mix(paletteStop(3), palette(0.15), 0.3);
    float flare = 0.8 + 0.6 * kick();
    vec2 sun = vec2(-0.35 + 0.05 * sin(roam * 0.5), horizon + 0.05);
    vec3 colour;
    if (p.y > horizon) {
        // The sunset sky: warm at the horizon, deepening overhead; clouds lit from below.
        float up = p.y - horizon;
        colour = mix(mix(sunColour * 0.75, paletteStop(4) * 0.5, smoothstep(0.0, 0.2, up)), paletteStop(0) * 0.35, smoothstep(0.15, 0.55, up));
        vec2 c = vec2(p.x * 2.2 + wrapPhase(phase() * 0.02, 64.0), up * 9.0);
        float cloud = smoothstep(0.5, 0.75, noise2(c * vec2(1.0, 1.6)) * 0.7 + 0.3 * noise2(c * 3.1 + 5.0)) * smoothstep(0.03, 0.12, up);
        vec3 cloudColour = mix(paletteStop(0) * 0.45, sunColour * 0.9, smoothstep(0.45, 0.0, up) * 0.8 + 0.2 * exp(-length(p - sun) * 3.0));
        colour = mix(colour, cloudColour, cloud * 0.85);
        // The sun, half sunk, and its glow.
        float sunDisc = smoothstep(0.105, 0.1, length(p - sun));
        colour = mix(colour, incandescent(paletteStop(3), 0.55), sunDisc);
        colour += sunColour * glowFalloff(length(p - sun), 0.12) * 0.45;
    } else if (p.y > shore) {
        // The sea, seen at a slant: waves that crowd towards the horizon, the sun's glitter
        // running up them.
        float depth = 0.06 / max(horizon - p.y, 1e-3);
        vec2 w = vec2(p.x * depth * 9.0, depth * 7.0 + wrapPhase(phase() * 0.6, 64.0));
        float crowd = smoothstep(0.2, 0.8, pixel * depth * 9.0 / max(horizon - p.y, 1e-3) * 0.06);
        float wave = mix(noise2(w * vec2(1.0, 3.0)), 0.5, crowd);
        colour = mix(paletteStop(1) * 0.3, paletteStop(2) * 0.45, wave) * (0.7 + 0.5 * smoothstep(0.0, 0.12, horizon - p.y));
        colour = mix(colour, sunColour * 0.5, smoothstep(0.04, 0.0, horizon - p.y) * 0.6);
        float path = exp(-square((p.x - sun.x) / (0.05 + 0.6 * (horizon - p.y))));
        float glitter = smoothstep(0.62, 0.8, noise2(w * vec2(3.0, 6.0) + 3.0));
        colour += sunColour * path * mix(glitter, 0.25, crowd) * 1.2;
        // Foam where the waves break on the shore.
        float foam = smoothstep(0.02, 0.0, p.y - shore - 0.008 * sin(p.x * 18.0 + wrapPhase(phase() * 1.3, TAU)));
        colour = mix(colour, mix(paletteStop(2), vec3(1.0), 0.4) * 0.7, foam * 0.7);
    } else {
        // The sand: wet and dark at the water's edge, rippled, warm in the torchlight.
        float near = shore - p.y;
        float depth = 0.08 / max(horizon - p.y, 1e-3);
        vec2 s = vec2(p.x * depth * 14.0, depth * 22.0);
        float crowd = smoothstep(0.3, 0.9, pixel * depth * 22.0 / max(horizon - p.y, 1e-3));
        float ripple = mix(0.5 + 0.5 * sin(s.y + 2.0 * noise2(s * 0.4)), 0.5, crowd);
        vec3 dry = mix(paletteStop(3), paletteStop(0), 0.3) * 0.55;
        colour = mix(dry * 0.55, dry, smoothstep(0.0, 0.05, near)) * (0.8 + 0.35 * ripple);
        colour += sunColour * 0.1 * smoothstep(0.05, 0.0, near);
    }
    // Each pass: the dancer crosses from one torch to the other; the bar sinks pass by pass.
    float passes = clock / TAU;
    float pass = fract(passes);
    float round_ = mod(floor(passes), 4.0);
    float scale = 0.34 * form;
    float depth = 1.45 - 0.22 * round_;  // how low the round asks her to go, in dancer units
    // She bends further back, the lower the round, and the bar always passes over her: above her
    // raised hand at its highest and her face (lean from festivalFlatPose's bone lengths), with
    // room for the rod's thickness and its sag.
    float bend = clamp(1.8 - 0.8 * depth, 0.6, 1.3);
    float pelvisY = 0.42 + 0.1 * depth;
    float top = pelvisY + max(0.82 * cos(bend), 0.51 * cos(bend) + 0.4);
    float barY = sand + scale * max(depth, top + 0.17);
    float span = 0.62 * form;
    // The torches' pools of light on the sand.
    for (int i = 0; i < 2; ++i) {
        float x = (float(i) * 2.0 - 1.0) * span;
        vec2 pool = (p - vec2(x, sand)) * vec2(1.0, 3.5);
        colour += flameColour * (0.35 + 0.5 * kick()) * flare * glowFalloff(length(pool), 0.2) * step(p.y, shore);
    }
    // The torches: bamboo posts bound with cord, their flames flickering and flaring on the kick.
    for (int i = 0; i < 2; ++i) {
        float x = (float(i) * 2.0 - 1.0) * span;
        float across = (p.x - x) / (0.016 * form);
        float post = max(abs(across) - 1.0, max(sand - 0.02 - p.y, p.y - barY - 0.1 * form) / (0.016 * form));
        float knot = smoothstep(0.3, 0.0, abs(fract((p.y - sand) / (0.07 * form)) - 0.5) - 0.4);
        vec3 bamboo = mix(paletteStop(3), paletteStop(0), 0.6) * (0.35 + 0.6 * sqrt(max(1.0 - across * across, 0.0)) * (0.6 + 0.4 * (-across + 1.0) * 0.5)) * (1.0 - 0.35 * knot);
        bamboo += flameColour * 0.25 * flare * smoothstep(barY - 0.15 * form, barY + 0.1 * form, p.y);
        colour = mix(colour, bamboo, smoothstep(pixel / (0.016 * form), 0.0, post));
        // The torch's cup, and the flame licking up from it, swaying, taller on the kick.
        vec2 f = (p - vec2(x, barY + 0.1 * form)) / form;
        float cup = max(abs(f.x) - 0.03 + 0.25 * max(-f.y, 0.0), abs(f.y + 0.02) - 0.025);
        colour = mix(colour, mix(paletteStop(3), paletteStop(0), 0.7) * 0.4 + flameColour * 0.2 * flare, smoothstep(pixel / form, 0.0, cup));
        float tall = 0.13 * (1.0 + 0.45 * kick());
        float up = clamp(f.y / tall, 0.0, 1.0);
        float lick = 0.012 * sin(f.y * 50.0 - wrapPhase(phase() * 9.0 + float(i) * 2.0, TAU)) * up;
        float halfWidth = 0.075 * sqrt(up) * pow(1.0 - up, 0.8);
        float tongue = max(abs(f.x - lick) - halfWidth, max(-f.y, f.y - tall));
        float core = smoothstep(0.0, -0.5 * halfWidth - 0.002, tongue);
        colour = mix(colour, mix(flameColour * 1.2, incandescent(flameColour, 0.5), core), smoothstep(pixel / form, 0.0, tongue));
        colour += flameColour * glowFalloff(length(f - vec2(0.0, 0.05)), 0.07) * 0.45 * flare;
    }
    // The dancer shuffles through, bending back under the bar, then turns and comes back under
    // it the other way: she stays between the torches, in the picture.
    float heading = mod(floor(passes), 2.0) * 2.0 - 1.0;
    float cross = heading * (pass - 0.5) * 2.0 * span * 0.6;
    float step_ = sin(clock * 4.0);
    // Her arms reach out for balance, the near one waving with her steps.
    float wave = sin(clock * 2.0);
    Dancer d = festivalFlatPose(vec2(0.0, pelvisY), bend, vec4(-1.4 + 0.2 * wave, -1.2 + 0.4 * wave, 1.9 - 0.25 * wave, 2.1 - 0.5 * wave),
                                vec4(1.2 + 0.2 * step_, 0.1, 1.0 - 0.2 * step_, -0.1));
    // Her far arm and leg stand behind her body, the near ones in front.
    d.elbow[0].z = d.hand[0].z = d.knee[0].z = d.foot[0].z = -0.08;
    d.elbow[1].z = d.hand[1].z = d.knee[1].z = d.foot[1].z = 0.08;
    vec2 q = (p - vec2(cross, sand)) / scale * vec2(heading, 1.0);
    Figure fig = festivalFigure(d, q, 1.25, 0.0, 0.0, false);
    fig.px = pixel / scale;
    // Her face is turned up and forward, towards where she is going.
    fig.turn = 0.75;
    float body = fig.edge * scale;
    // She is lit warm by the torches, her edge caught by the sunset behind her.
    vec3 costume = mix(paletteStop(4), paletteStop(0), 0.1) * 1.15;
    vec3 skin = mix(paletteStop(3), vec3(1.0), 0.35) * 0.9;
    vec3 flameLight = mix(flameColour, vec3(1.0), 0.45) * (0.9 + 0.6 * kick());
    vec3 shape = festivalPerformer(fig, costume, skin, paletteStop(0) * 0.3 + vec3(0.02), normalize(vec3(0.3 * heading, 0.75, 0.55)), flameLight,
                                   mix(paletteStop(1), paletteStop(4), 0.5) * 0.35, sunColour * 0.8);
    colour = mix(colour, shape, smoothstep(pixel, 0.0, body));
    // Her shadow on the sand, stretched under her.
    colour *= 1.0 - 0.45 * exp(-square((p.x - cross) / (0.5 * scale)) - square((p.y - sand + 0.01) / 0.014));
    // The liquid bar: a glassy rod of water streaming from one torch to the other, sagging a
    // little, rippling with the swell and splashing drops on the kick. It refracts the sunset
    // behind it, darker through its middle, with a bright streak along its top.
    float sag = 0.025 * form * (1.0 - square(p.x / span));
    float ripple = 0.003 * form * (1.0 + 1.5 * audioSwell()) * sin(p.x * 25.0 - wrapPhase(phase() * 8.0, TAU));
    float thick = 0.02 * form;
    float across = (p.y - barY + sag - ripple) / thick;
    float bar = max(abs(across) - 1.0, (abs(p.x) - span) / thick);
    vec3 water = mix(paletteStop(2), paletteStop(1), 0.4);
    float streak = 0.5 + 0.5 * sin(p.x * 90.0 - wrapPhase(phase() * 14.0, TAU) + across * 2.0);
    float round_y = sqrt(max(1.0 - across * across, 0.0));
    vec3 rod = water * (0.25 + 0.55 * round_y) + mix(water, vec3(1.0), 0.6) * pow(max(1.0 - abs(across - 0.5) * 3.5, 0.0), 3.0) * 0.9;
    rod += flameColour * 0.35 * streak * (1.0 - round_y * 0.5) * flare + sunColour * 0.25 * smoothstep(0.3, -0.8, across);
    colour = mix(colour, rod, smoothstep(pixel / thick, 0.0, bar));
    // Drops falling from the bar.
    vec2 g = vec2(p.x * 45.0, (p.y - barY) * 45.0);
    g.y += hash11(floor(g.x)) * 64.0 + wrapPhase(phase() * (7.0 + 3.0 * hash11(floor(g.x) + 7.0)), 64.0);
    vec2 cell = floor(g);
    float drop = step(0.94 - 0.12 * kick(), hash12(mod(cell, 64.0))) * smoothstep(0.3, 0.15, length((fract(g) - 0.5) * vec2(1.0, 0.7))) *
                 step(p.y, barY) * step(barY - 0.25 * form, p.y) * step(abs(p.x), span);
    colour += mix(water, vec3(1.0), 0.4) * drop * 0.6 * smoothstep(sand, barY, p.y);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Violet Vogue (289)
//
// Voguing at the end of a runway: a dancer strikes pose after pose, hands framing the face,
// arms snapping into sharp angles, backlit by a violet spotlight, the catwalk's edge lights
// running away behind, and the photographers' flashes bursting along both sides. Size scales
// the dancer. The beat clock snaps the poses, the kick fires the flashes, the swell brightens
// the spotlight.

// The poses of the vogue, as arm and leg angles of festivalFlatPose.
vec4 vogueArms(float k) {
    if (k < 0.5) return vec4(2.6, -2.0, -2.6, 2.0);     // both hands framing the face
    if (k < 1.5) return vec4(-1.6, -3.0, 2.4, 0.8);     // one arm up bent, one straight out
    if (k < 2.5) return vec4(-0.5, -2.2, 3.0, 3.1);     // hand on hip, arm straight up
    return vec4(-2.2, 0.6, 2.0, 0.4);                   // arms crossed over in an angle
}
vec4 vogueLegs(float k) {
    if (k < 0.5) return vec4(-0.15, 0.0, 0.2, 0.05);
    if (k < 1.5) return vec4(-0.3, -0.2, 0.1, 0.6);
    if (k < 2.5) return vec4(0.25, -0.1, -0.1, 0.0);
    return vec4(-0.2, 0.3, 0.35, 0.0);
}

vec4 violetVogueFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float clock = festivalClock(1.6, 2.4);
    float form = festivalForm();
    float horizon = 0.12;
    // The runway: its floor running away to the horizon, edge lights in two lines.
    vec3 colour = mix(paletteStop(0) * 0.3, paletteStop(1) * 0.2, smoothstep(horizon, 0.6, p.y));
    if (p.y < horizon) {
        float z = 0.3 / (horizon - p.y);
        float x = p.x * z;
        float onRunway = smoothstep(0.62, 0.58, abs(x));
        vec3 gloss = mix(paletteStop(0), paletteStop(1), 0.5) * (0.2 + 0.25 * exp(-abs(x) * 3.0));
        vec3 aside = paletteStop(0) * 0.12;
        colour = mix(aside, gloss, onRunway);
        float lamp = fract(z * 1.5 - wrapPhase(clock / TAU, 1.0));
        float lights = smoothstep(0.05, 0.0, abs(abs(x) - 0.62)) * smoothstep(0.3, 0.0, abs(lamp - 0.5) - 0.2) * smoothstep(0.5, 0.1, fwidth(z * 1.5));
        colour += palette(0.35) * lights * 0.9;
        colour = applyFog(colour, z * 0.5, paletteStop(0) * 0.25);
    }
    // The audience's heads along both sides, dark against the glow, and the flashes.
    float rows = smoothstep(0.02, 0.0, abs(p.y - 0.02 - 0.02 * sin(p.x * 60.0)) - 0.04) * smoothstep(0.35, 0.45, abs(p.x));
    colour = mix(colour, paletteStop(0) * 0.05, rows);
    float beat = floor(clock / (PI * 0.5));
    for (int i = 0; i < 6; ++i) {
        float fi = float(i);
        float seed = hash11(mod(beat, 64.0) * 7.0 + fi);
        vec2 at = vec2((seed > 0.5 ? 1.0 : -1.0) * (0.5 + 0.35 * fract(seed * 13.0)), 0.05 + 0.12 * fract(seed * 29.0));
        float fade = exp(-fract(clock / (PI * 0.5)) * 6.0) * kick() * step(0.3, fract(seed * 5.0));
        float d = length(p - at);
        float star = glowFalloff(d, 0.015) + 0.3 * glowFalloff(abs((p - at).x) * abs((p - at).y) * 40.0, 0.01) * step(d, 0.15);
        colour += mix(palette(0.9), vec3(1.0), 0.3) * star * fade * 0.8;
    }
    // The violet spotlight behind the dancer. As the music drives on it sweeps to and fro behind
    // her and swells, and its gel turns through the palette; the kick flares it.
    vec2 figureAt = vec2(0.0, -0.42);
    float drive = smoothstep(0.2, 0.75, audioMomentum());
    float sweep = wrapPhase(beatClock() * 0.35, TAU);
    vec2 spotAt = vec2(0.3 * drive * sin(sweep), -0.05);
    float spot = exp(-dot(p - spotAt, p - spotAt) * 6.0);
    vec3 violet = mix(mix(paletteStop(1), paletteStop(2), 0.5), palette(0.7 + 0.2 * sin(wrapPhase(beatClock() * 0.175, TAU))), 0.5 * drive);
    colour += violet * spot * (0.45 + 0.4 * audioSwell() + 0.5 * drive * (0.5 + 0.5 * sin(sweep * 2.0)) + 0.5 * kick());
    // The dancer: the pose snaps to the next on each beat.
    float k = mod(beat, 4.0);
    float snap = smoothstep(0.0, 0.12, fract(clock / (PI * 0.5)));
    vec4 arms = mix(vogueArms(mod(k + 3.0, 4.0)), vogueArms(k), snap);
    vec4 legs = mix(vogueLegs(mod(k + 3.0, 4.0)), vogueLegs(k), snap);
    Dancer d = festivalFrontPose(vec2(0.0, 0.9), 0.08 * sin(clock * 0.5), arms, legs);
    float scale = 0.32 * form;
    vec2 q = (p - figureAt) / scale;
    Figure figure = festivalFigure(d, q, 1.15, 0.0, 0.0, true);
    float body = figure.edge * scale;
    // The spotlight from above and in front models the body; the violet light behind her
    // outlines it, flaring with the flashes.
    vec3 costume = mix(paletteStop(3), paletteStop(4), 0.5);
    vec3 skin = mix(mix(paletteStop(2), paletteStop(4), 0.5), vec3(1.0), 0.35) * 0.85;
    vec3 hair = paletteStop(0) * 0.35 + vec3(0.03);
    vec3 key = mix(violet, vec3(1.0), 0.45) * (0.75 + 0.5 * kick());
    vec3 shape = festivalPerformer(figure, costume, skin, hair, normalize(vec3(0.35, 0.7, 0.6)), key, violet * 0.22 + vec3(0.03),
                                   incandescent(violet, 0.3) * (0.9 + 0.8 * kick()));
    colour = mix(colour, shape, smoothstep(fwidth(p.x), 0.0, body));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Disco Ripple (290)
//
// A floor of glass hexagons lit from below, seen from the edge of the dance floor: where the
// dancers land, rings of light ripple out cell by cell, each lit hexagon rising a little and
// falling back as the ring passes, the rings crossing and mixing their colours. Beyond the
// floor the club's back wall glows, swept by the beams of moving lights. Size scales the
// hexagons. The beat clock launches the rings and swings the beams, the kick lifts the rings
// higher and brighter, the treble sparkles in the glass.

// Hexagonal cells of unit spacing: the centre of the cell holding p (xy), and p relative to it.
vec4 rippleHex(vec2 p) {
    const vec2 s = vec2(1.0, 1.7320508);
    vec4 centres = floor(vec4(p, p - vec2(0.5, 1.0)) / s.xyxy) + 0.5;
    vec4 offsets = vec4(p - centres.xy * s, p - (centres.zw + 0.5) * s);
    return dot(offsets.xy, offsets.xy) < dot(offsets.zw, offsets.zw) ? vec4(offsets.xy, centres.xy * s) : vec4(offsets.zw, (centres.zw + 0.5) * s);
}

vec4 discoRippleFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float clock = festivalClock(1.4, 2.2);
    float cellSize = 0.42 * clamp(festivalForm(), 0.6, 1.6);
    vec3 ro = vec3(0.0, 2.6, 5.0);
    vec3 rd = lookAtRay(p, ro, vec3(0.0, 0.0, -1.0), 1.2);
    vec3 colour = mix(paletteStop(0) * 0.2, palette(0.6) * 0.2, smoothstep(0.4, -0.2, rd.y));
    // The club beyond the floor: a glow along the floor's far edge and beams of moving lights
    // fanning down from the rig above, swinging with the beat clock.
    float aside = rd.x / max(0.2 - rd.y, 0.05);
    colour += palette(0.4 + 0.2 * sin(clock * 0.5)) * 0.35 * exp(-max(rd.y + 0.42, 0.0) * 7.0);
    for (int i = 0; i < 4; ++i) {
        float fi = float(i);
        float swing = sin(clock * 0.5 + fi * 1.7) * 0.8 + (fi - 1.5) * 0.9;
        float beam = exp(-square((aside - swing) * 3.0)) * smoothstep(-0.45, 0.3, rd.y);
        colour += palette(fi * 0.3 + 0.2) * beam * (0.2 + 0.35 * kick());
    }
    float tFloor = rd.y < 0.0 ? -ro.y / rd.y : 1e5;
    if (tFloor < 1e4) {
        vec3 pos = ro + rd * tFloor;
        vec4 hex = rippleHex(pos.xz / cellSize);
        vec2 local = hex.xy;
        vec2 centre = hex.zw * cellSize;
        // The rings: three landing spots, each launching a ring every beat in turn.
        float lift = 0.0;
        vec3 light = vec3(0.0);
        for (int i = 0; i < 3; ++i) {
            float fi = float(i);
            float wave = clock / PI + fi / 3.0;
            float launch = floor(wave);
            float age = fract(wave);
            float seed = hash11(mod(launch, 16.0) * 3.0 + fi);  // 16 launches a wrap of the clock
            vec2 origin = vec2(seed - 0.5, fract(seed * 17.0) - 0.7) * 5.0;
            float ring = exp(-square((length(centre - origin) - age * 5.0) * 1.6)) * (1.0 - age);
            lift += ring;
            light += palette(fi * 0.35 + seed) * ring;
        }
        lift *= 0.6 + 0.8 * kick();
        // The hexagon: a bevelled glass cap, lit from below, its rim dark.
        float edge = 0.5 - max(abs(local.x), dot(abs(local), vec2(0.5, 0.8660254)));
        float w = fwidth(pos.x / cellSize) + fwidth(pos.z / cellSize);
        // Where the cells crowd towards the far edge their rims, bevels and shading fade to
        // their mean, so nothing beats against the screen's pixels.
        float crowd = smoothstep(0.12, 0.4, w);
        float bevel = mix(smoothstep(0.0, 0.06 + w, edge), 0.8, crowd);
        float glow = 0.12 + 1.2 * lift;
        vec3 glass = mix(paletteStop(0) * 0.3, paletteStop(3) * 0.5, mix(0.5 + 0.5 * local.y, 0.5, crowd)) * 0.7;
        vec3 cell = glass + light * 1.1 + palette(0.8) * 0.06;
        cell *= 0.55 + 0.45 * bevel;
        // Raised cells show their lit rim facing the camera.
        cell += light * smoothstep(0.12, 0.0, edge) * step(0.0, local.y) * 0.8 * (1.0 - crowd);
        cell = mix(cell, paletteStop(0) * 0.05, (1.0 - bevel) * 0.6 * (1.0 - crowd));
        float sparkle = step(0.97 - 0.05 * audioTreble(), hash12(mod(floor(pos.xz * 30.0), 256.0))) * smoothstep(0.25, 0.08, fwidth(pos.x * 30.0) + fwidth(pos.z * 30.0));
        cell += vec3(0.5) * sparkle * (0.3 + audioTreble());
        colour = applyFog(cell * (0.8 + 0.2 * glow), tFloor * 0.25, colour);
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Gilded Groove (291)
//
// A gold record spinning on a turntable, seen close from above its edge: fine grooves ringing
// the gilded disc, the bands between the tracks, the light lying across it in the broad radial
// sheen that only grooved records show, the printed label turning at its heart and the tonearm
// riding its groove, casting its shadow. Size scales the record. The beat clock spins it, the
// kick flares the sheen and makes the groove under the needle shimmer, the bass shakes the
// groove, the treble lifts sparkles of dust.

const vec3 GROOVE_LIGHT = vec3(-0.55, 0.75, -0.35);

vec4 gildedGrooveFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float clock = festivalClock(0.8, 1.2);
    float form = festivalForm();
    // As the music drives on, the camera swings round the deck and dips lower, and the lamp
    // overhead sweeps, so the sheen wheels across the record; a quiet passage holds them near.
    float drive = 0.4 + 0.6 * smoothstep(0.2, 0.75, audioMomentum());
    float swing = wrapPhase(phase() * 0.04, TAU) + wrapPhase(beatClock() * 0.3, TAU);
    float orbit = 0.15 * sin(wrapPhase(phase() * 0.05, TAU)) + 0.7 * drive * sin(swing);
    vec3 ro = vec3(0.35, 1.25 * (1.0 - 0.3 * drive * (0.5 + 0.5 * cos(swing))), 1.75) / form;
    ro.xz = rot2(orbit) * ro.xz;
    // ... and closes in on the needle riding its groove.
    float closeIn = drive * (0.5 + 0.5 * sin(wrapPhase(phase() * 0.05, TAU) + wrapPhase(beatClock() * 0.39, TAU)));
    vec3 target = mix(vec3(0.15, 0.0, -0.05), vec3(0.4, 0.0, -0.6) / form, 0.6 * closeIn);
    ro = mix(ro, target, 0.45 * closeIn);
    vec3 rd = lookAtRay(p, ro, target, 1.3);
    // The plinth: dark brushed metal all round.
    vec3 colour = mix(paletteStop(0) * 0.3, paletteStop(1) * 0.15, smoothstep(-0.5, 0.5, p.y)) * (1.0 + 0.8 * kick());
    float t = rd.y < 0.0 ? -ro.y / rd.y : 1e5;
    vec3 light = normalize(GROOVE_LIGHT);
    light.xz = rot2(0.3 * sin(wrapPhase(phase() * 0.1, TAU)) + 1.2 * drive * sin(swing * 2.0 + 1.0)) * light.xz;
    if (t < 1e4) {
        vec3 pos = ro + rd * t;
        vec2 q = pos.xz;
        float r = length(q);
        float pixel = fwidth(r);
        float spin = wrapPhase(clock * 0.5, TAU);
        // Gold from the palette's brightest warm stop, so that the gilt reads as metal.
        vec3 gold = mix(paletteStop(2), palette(0.25), 0.25) * 1.15;
        if (r < 1.06) {
            // The platter's rim under the record, then the record itself.
            vec3 disc = paletteStop(0) * 0.2;
            if (r < 1.0) {
                float theta = atan(q.y, q.x);
                // Grooves: rings far too fine to see one by one fade to their sheen; the gaps
                // between tracks stay as smooth bands.
                float wiggle = 0.002 * audioBass() * sin(theta * 40.0 + spin * 40.0);
                float groove = sin((r + wiggle) * 700.0);
                float groovesVisible = smoothstep(1.0, 0.2, pixel * 700.0 / TAU);
                float track = smoothstep(0.004 + pixel, 0.004, abs(fract(r * 6.0 + 0.3) - 0.5) - 0.49);
                // The radial sheen: bright where the grooves' direction is square to the light
                // bounced to the eye.
                vec3 half_ = normalize(light - rd);
                vec2 tangent = vec2(-q.y, q.x) / max(r, 1e-3);
                float aniso = max(1.0 - abs(dot(tangent, normalize(half_.xz + 1e-4))), 0.0);
                float sheen = pow(aniso, 30.0) * (0.8 + 1.6 * kick()) + pow(aniso, 6.0) * (0.25 + 0.3 * kick());
                // Gilt is a mirror: the studio's softboxes slide across it as long bright
                // bands, the dark room between them, all tinted by the gold.
                vec3 seen = reflect(rd, vec3(0.0, 1.0, 0.0));
                float softbox = smoothstep(0.25, 0.05, abs(dot(seen.xz, light.xz) - 0.2)) * smoothstep(0.0, 0.4, seen.y);
                float strip = smoothstep(0.08, 0.0, abs(seen.x - 0.35 * sin(swing * 0.5) + 0.2 * seen.z));
                vec3 vinyl = gold * (0.1 + 0.85 * softbox + 0.5 * strip + 0.12 * groove * groovesVisible) * (1.0 - 0.35 * track);
                vinyl += incandescent(gold, 0.35) * sheen * (1.0 - 0.5 * track);
                // The needle's groove shimmers on the kick.
                float needleR = 0.72 - 0.08 * fract(clock / (TAU * 8.0));
                vinyl += palette(0.7) * kick() * smoothstep(0.02, 0.0, abs(r - needleR)) * 0.6;
                disc = vinyl;
                // The label: printed in palette colours, turning with the record.
                if (r < 0.33) {
                    vec2 l = rot2(spin) * q;
                    float a = atan(l.y, l.x);
                    vec3 label = mix(paletteStop(2), paletteStop(1), step(0.0, l.y)) * 0.6;
                    label = mix(label, gold * 0.9, smoothstep(0.012, 0.0, abs(r - 0.26)) + smoothstep(0.01, 0.0, abs(r - 0.3)));
                    float lines = step(0.5, fract(l.x * 30.0)) * step(abs(l.y - 0.13), 0.025) * step(abs(l.x), 0.12);
                    label = mix(label, vec3(0.85), lines * smoothstep(0.5, 0.2, fwidth(l.x * 30.0)));
                    label = mix(label, vec3(0.85), smoothstep(0.02, 0.0, abs(a - 1.0)) * step(0.1, r) * step(r, 0.22));
                    label = mix(label, vec3(0.6), smoothstep(0.03, 0.025, r));  // the spindle
                    disc = mix(disc, label, smoothstep(0.33, 0.33 - pixel, r));
                }
                disc = mix(disc, paletteStop(0) * 0.2, smoothstep(1.0 - pixel, 1.0, r));
            }
            colour = mix(colour, disc, smoothstep(1.06, 1.06 - pixel, r));
        }
        // Dust on the record catching the light.
        vec2 g = rot2(spin) * q * 60.0;
        float dustPixel = fwidth(g.x);
        float dust = step(0.985 - 0.02 * audioTreble(), hash12(mod(floor(g), 256.0))) * smoothstep(0.25 + dustPixel, 0.1, length(fract(g) - 0.5)) * smoothstep(0.5, 0.1, dustPixel);
        colour += vec3(0.6) * dust * step(r, 1.0) * (0.3 + audioTreble());
        // The tonearm's shadow on the record and plinth.
        vec2 pivot = vec2(1.2, -0.75);
        float needleR = 0.72 - 0.08 * fract(clock / (TAU * 8.0));
        vec2 needle = vec2(needleR * 0.55, needleR * -0.83);
        vec2 shadowShift = -light.xz / light.y * 0.08;
        float armShadow = sdSegment2(q - shadowShift, pivot, needle) - 0.02;
        colour *= 1.0 - 0.45 * smoothstep(0.03, 0.0, armShadow);
        colour = applyFog(colour, t * 0.5, paletteStop(0) * 0.2);
    }
    // The tonearm itself, raised above the record.
    float tArm = rd.y < 0.0 ? (0.08 - ro.y) / rd.y : 1e5;
    if (tArm < 1e4) {
        vec2 q = (ro + rd * tArm).xz;
        vec2 pivot = vec2(1.2, -0.75);
        float needleR = 0.72 - 0.08 * fract(clock / (TAU * 8.0));
        vec2 needle = vec2(needleR * 0.55, needleR * -0.83);
        // The arm runs from its counterweight behind the pivot, over the pivot's post, to the
        // headshell whose stylus rests in the groove.
        vec2 back = pivot + normalize(pivot - needle) * 0.22;
        float arm = sdSegment2(q, back, needle) - 0.018;
        float head = length((q - needle) * vec2(1.0, 1.6)) - 0.05;
        float weight = sdSegment2(q, back, pivot + normalize(pivot - needle) * 0.12) - 0.05;
        float shape = min(min(arm, head), weight);
        vec3 steel = mix(paletteStop(3), vec3(0.8), 0.5) * (0.45 + 0.4 * smoothstep(0.018, -0.018, arm + 0.009));
        steel += vec3(0.6) * smoothstep(0.006, 0.0, abs(arm + 0.012)) * (0.5 + 0.5 * kick());
        colour = mix(colour, steel * mix(1.0, 0.7, step(weight, arm)), smoothstep(fwidth(q.x), 0.0, shape));
        // The pivot's round base on the plinth, lit from above.
        float base = length(q - pivot) - 0.1;
        vec3 chrome = mix(vec3(0.2), mix(paletteStop(3), vec3(0.9), 0.6), smoothstep(0.0, -0.06, base) * 0.8 + 0.2 * smoothstep(-0.1, 0.1, q.y - pivot.y));
        colour = mix(colour, chrome, smoothstep(fwidth(q.x), 0.0, base));
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Aurora Waltz (292)
//
// An aurora over a frozen lake: green and violet curtains of light hang in the sky, rippling
// and swaying in three-four time, mirrored in the cracked dark ice, while out on the lake a
// couple of skaters waltz round each other as they circle the ice. Size scales the curtains and
// skaters. The beat clock sways the curtains and turns the couple, the kick makes
// the aurora flare, the swell lifts the curtains higher.

// The aurora's light at sky point s (x across, y up from the horizon).
vec3 auroraCurtains(vec2 s, float clock) {
    vec3 light = vec3(0.0);
    // The waltz: a strong first beat and two light ones, as the curtains sway.
    float sway = sin(clock) + 0.35 * sin(clock * 3.0);
    for (int i = 0; i < 3; ++i) {
        float fi = float(i);
        float base = 0.12 + 0.07 * fi + 0.05 * sin(s.x * (1.5 + fi * 0.7) + sway * 0.6 + fi * 2.0);
        float height = (0.25 + 0.1 * fi) * (1.0 + 0.3 * audioSwell());
        float above = s.y - base;
        if (above < -0.02 || above > height * 2.0) {
            continue;
        }
        float rays = 0.55 + 0.45 * noise2(vec2(s.x * 40.0 + fi * 7.0 + sway * 2.0, wrapPhase(phase() * 0.3, 64.0)));
        float curtain = smoothstep(-0.02, 0.01, above) * exp(-above / height * 2.5);
        light += palette(0.45 + 0.22 * fi + 0.4 * above / height + 0.2 * kick()) * curtain * rays;
    }
    // The kick flares the curtains and shifts their hue; the flare stays a glow, not a white-out.
    // Where the curtains overlap their light adds up: it is eased so that the overlap keeps
    // its colour instead of washing to white.
    light *= 0.9 + 0.45 * kick();
    return light / (1.0 + 0.45 * max(max(light.r, light.g), light.b));
}

vec4 auroraWaltzFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float clock = festivalClock(0.35, 0.5);
    float form = festivalForm();
    float horizon = -0.12;
    vec2 s = vec2(p.x / form, p.y - horizon);
    vec3 colour;
    if (s.y > 0.0) {
        colour = mix(paletteStop(0) * 0.2, paletteStop(0) * 0.05, smoothstep(0.0, 0.8, s.y));
        colour += vec3(0.7) * starField(p * 120.0, 0.93, wrapPhase(phase() * 2.0, TAU)) * smoothstep(0.0, 0.2, s.y);
        colour += auroraCurtains(s, clock) * 0.9;
        // The far shore: a low dark line of hills and trees.
        float shore = 0.02 + 0.015 * noise2(vec2(p.x * 12.0, 0.0)) + 0.01 * step(0.6, noise2(vec2(p.x * 70.0, 1.0)));
        colour = mix(colour, paletteStop(0) * 0.04, step(s.y, shore));
    } else {
        // The ice: a dim mirror of the sky, blurred by its frost and scored by the skates.
        float depth = 0.3 / max(-s.y, 0.01);
        vec2 ice = vec2(p.x * depth, depth);
        vec3 mirrored = auroraCurtains(vec2(s.x, -s.y * 1.1 + 0.01), clock) * 0.4;
        float frost = 0.6 + 0.4 * noise2(ice * 3.0) ;
        colour = paletteStop(0) * 0.1 + paletteStop(1) * 0.08 * frost + mirrored * frost;
        // Cracks in the ice.
        vec3 cells = cellular2(ice * 1.5, vec2(64.0));
        colour += palette(0.6) * 0.12 * smoothstep(0.05, 0.0, cells.y) * smoothstep(0.4, 0.1, fwidth(ice.x * 1.5));
        colour = mix(colour, paletteStop(0) * 0.1, smoothstep(4.0, 14.0, depth) * 0.3);
    }
    // The couple: waltzing round each other as they go round a wide circle on the ice.
    float round_ = wrapPhase(clock * 0.375, TAU);
    float turn = wrapPhase(clock * 1.875, TAU);
    vec2 centre = vec2(0.6 * cos(round_), 3.2 + 0.7 * sin(round_));
    float px = fwidth(p.x);
    // Each pixel draws only the partner whose body is nearer to it on the screen: the two are
    // the costliest part of the picture, and in the hold they meet along that line.
    vec2 q = vec2(1e3);
    float side = -1.0;
    float scale = 1.0;
    float bestGap = 1e5;
    for (int i = 0; i < 2; ++i) {
        float s = float(i) * 2.0 - 1.0;
        vec2 at = centre + s * 0.18 * vec2(cos(turn), sin(turn));
        vec2 screen = vec2(at.x / at.y, -0.3 / at.y) + vec2(0.0, horizon);
        float size = 0.55 * form / at.y;
        vec2 local = (p - screen) / size;
        float gap = length((local - vec2(0.0, 1.1)) * vec2(1.0, 0.6)) + 0.15 * (at.y - centre.y);
        if (gap < bestGap) {
            bestGap = gap;
            q = local;
            side = s;
            scale = size;
        }
        // The skater's reflection, a faint smear under it.
        colour += palette(0.5) * 0.15 * exp(-square((p.x - screen.x) / (0.02 * size / 0.1)) - square((p.y - screen.y + 0.04 * size / 0.1) / 0.02));
    }
    // Partners in a waltz hold: facing each other, her skirt swirling out with the turn.
    Dancer d = dancerPose(vec3(0.0, DANCER_PELVIS, 0.0), side * 0.5, 0.25 * side, vec3(1.3 + 0.3 * side, 0.3, 0.4), vec3(1.3 - 0.3 * side, 0.3, 0.4),
                          vec3(0.1, 0.0, 0.1), vec3(0.35 * side + 0.1, -0.2, 0.2));
    Figure fig = festivalFigure(d, q, 1.2, side > 0.0 ? 0.9 : 0.0, sin(turn) * 1.5, true);
    float body = fig.edge * scale;
    // Lit from above by the aurora, its light catching their edges.
    vec3 aurora = palette(0.5 + 0.2 * kick());
    vec3 coat = mix(paletteStop(2), paletteStop(3), 0.4 + 0.3 * side);
    vec3 skin = mix(mix(paletteStop(2), paletteStop(4), 0.5), vec3(1.0), 0.4) * 0.8;
    vec3 lit = festivalPerformer(fig, coat, skin, paletteStop(0) * 0.25 + vec3(0.02), normalize(vec3(-0.2, 0.8, 0.35)), aurora * 0.85 + vec3(0.05),
                                 paletteStop(1) * 0.15 + vec3(0.02), incandescent(aurora, 0.2) * (0.6 + 0.5 * kick()));
    colour = mix(colour, lit, smoothstep(px, 0.0, body));
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Elastic Anthem (293)
//
// The festival crowd singing the anthem, seen from the stage: row upon row of fans, each in a
// shirt of their own colour, faces lit by the stage lights, mouths open in the song, arms raised
// and waving, jumping on the beat; over their heads a giant banner flag streams from a pole held
// up in the crowd in great rolling waves, its stripes and emblem stretching and springing back
// like elastic. Behind them the beams of the stage sweep the night over the distant lights of
// the festival. Size scales the crowd and the flag. The beat clock drives the waves and the
// jumps and swings the camera crane over the crowd; the kick snaps the flag taut, fires the beams
// and turns the stage lights to another colour; the swell raises more arms.

// One fan of the crowd at `l` (person units: shoulders' middle at the origin, the head above
// it), `seed` telling them apart: x the distance to their outline (negative inside), yzw the
// surface normal seen there. `part` gets 0 for skin, 1 for the shirt, 2 for hair, 3 for the
// open mouth; `face` the point on the face (head radii).
vec4 anthemFan(vec2 l, float seed, float clock, float arms, out float part, out vec2 face) {
    // The shirt: shoulders sloping from the neck over a body that runs on below the picture.
    float top = -0.1 - 0.75 * l.x * l.x;
    // (Low down the bodies stand shoulder to shoulder, so that no gap shows the rows behind.)
    float halfWidth = 0.4 + 0.22 * clamp(-(l.y + 0.3) * 1.5, 0.0, 1.0);
    float dist = max((l.y - top) * 0.8, abs(l.x) - halfWidth);
    float side = clamp(l.x / halfWidth, -1.0, 1.0);
    float crest = smoothstep(-0.2, 0.0, l.y - top);
    vec3 n = normalize(vec3(side * 0.85, crest * 0.7, sqrt(max(1.0 - side * side * 0.72, 0.0))));
    part = 1.0;
    // The neck.
    float neck = max(abs(l.x) - 0.075, abs(l.y + 0.05) - 0.12);
    bool onNeck = neck < 0.0 && dist > 0.0;
    n = onNeck ? vec3(l.x / 0.075 * 0.8, -0.2, 0.6) : n;
    part = onNeck ? 0.0 : part;
    dist = min(dist, neck);
    // The head, its hair over the crown.
    vec2 h = (l - vec2(0.0, 0.2)) / 0.19;
    float hr = length(h);
    float head = (hr - 1.0) * 0.19;
    bool onHead = head < 0.0;
    face = h;
    n = onHead ? vec3(h, sqrt(max(1.0 - hr * hr, 0.0))) : n;
    part = onHead ? (h.y > 0.4 - 0.35 * h.x * h.x + 0.15 * (seed - 0.5) || abs(h.x) > 0.82 ? 2.0 : 0.0) : part;
    // Singing: the mouth open.
    part = onHead && length((h - vec2(0.0, -0.45)) / vec2(0.16, 0.12)) < 1.0 ? 3.0 : part;
    dist = min(dist, head);
    // Arms raised in a V, one arm, or none; the higher `arms`, the more are up. They wave.
    float wave = 0.12 * sin(clock * 2.0 + seed * TAU);
    float up = step(1.0 - arms, fract(seed * 7.3));
    float both = step(0.45, fract(seed * 3.7));
    for (int i = 0; i < 2; ++i) {
        float s = float(i) * 2.0 - 1.0;
        vec2 shoulder = vec2(0.3 * s, -0.12);
        vec2 elbow = vec2(0.47 * s + wave, 0.3);
        vec2 hand = vec2(0.4 * s + 2.0 * wave, 0.7 + 0.06 * fract(seed * 5.1));
        float shown = i == 0 ? up * both : up;
        vec2 ba = elbow - shoulder;
        float k = clamp(dot(l - shoulder, ba) / dot(ba, ba), 0.0, 1.0);
        vec2 off = l - shoulder - ba * k;
        float r = 0.085;
        vec2 ha = hand - elbow;
        float k2 = clamp(dot(l - elbow, ha) / dot(ha, ha), 0.0, 1.0);
        vec2 off2 = l - elbow - ha * k2;
        float r2 = 0.07 + 0.02 * k2;
        bool fore = length(off2) - r2 < length(off) - r;
        vec2 o = fore ? off2 : off;
        float rr = fore ? r2 : r;
        // The hand, a little wider than the wrist.
        vec2 palm = l - hand - vec2(0.0, 0.04);
        bool onHand = length(palm) - 0.075 < length(o) - rr;
        o = onHand ? palm : o;
        rr = onHand ? 0.075 : rr;
        fore = fore || onHand;
        float arm = shown > 0.5 ? length(o) - rr : 1e3;
        bool over = arm < 0.0;
        n = over ? vec3(o / rr, sqrt(max(1.0 - dot(o, o) / (rr * rr), 0.0))) : n;
        // Sleeves to the elbow, bare forearms and hands.
        part = over ? (fore ? 0.0 : 1.0) : part;
        dist = min(dist, arm);
    }
    return vec4(dist, n);
}

vec4 elasticAnthemFragment(vec2 fragCoord) {
    vec2 p0 = festivalView(fragCoord);
    float clock = festivalClock(1.4, 2.0);
    float form = festivalForm();
    // The camera crane swings across the crowd, rising over it and sinking to it as the music
    // drives on.
    float roam = wrapPhase(phase() * 0.05, TAU) + wrapPhase(beatClock() * 0.09, TAU);
    float crane = 0.5 + 0.5 * sin(roam * 1.3);
    vec2 p = p0 + vec2(0.35 * sin(roam), 0.0);
    float pixel = 1.0 / (max(uResolution.y, 1.0) * zoomLevel());
    float horizon = 0.1 + 0.12 * crane;
    // The night sky, and the festival's lights far off along the horizon.
    vec3 colour = mix(paletteStop(1) * 0.3, paletteStop(0) * 0.1, smoothstep(horizon - 0.1, horizon + 0.5, p.y));
    vec2 lights = vec2(p.x * 40.0, (p.y - horizon + 0.02) * 40.0);
    float lamp = hash11(mod(floor(lights.x), 64.0));
    colour += palette(lamp * 2.0) * 0.5 * smoothstep(0.4, 0.1, length(fract(lights) - 0.5)) * step(0.5, lamp) * step(abs(lights.y), 1.0)
              * smoothstep(0.9, 0.3, pixel * 40.0);
    // The stage beams sweeping the sky over the crowd.
    float fire = 0.35 + 0.8 * kick();
    for (int i = 0; i < 3; ++i) {
        float fi = float(i);
        vec2 from = vec2(-0.9 + 0.9 * fi, horizon - 0.05);
        float angle = 0.5 * sin(clock * 0.5 + fi * 1.7) + (fi - 1.0) * 0.25;
        vec2 dir = vec2(sin(angle), cos(angle));
        vec2 d = p - from;
        float along = dot(d, dir);
        float across = abs(d.x * dir.y - d.y * dir.x);
        float beam = smoothstep(0.015 + along * 0.09, 0.0, across) * step(0.0, along) * exp(-along * 0.9);
        colour += mix(paletteStop(2), paletteStop(4), fi * 0.5) * beam * fire;
    }
    // The stage lights on the crowd: a colour that changes on the kick, and a rim from behind.
    float hue = floor(beatClock() * 0.5);
    vec3 stage = mix(vec3(1.0), palette(0.2 + 0.37 * hue + 0.5 * kick()), 0.4 + 0.4 * kick()) * (0.9 + 0.5 * kick());
    vec3 rim = palette(0.6) * (0.5 + 0.6 * kick());
    vec3 key = normalize(vec3(0.3 * sin(clock * 0.25), 0.5, 0.8));
    // The flag: pole planted in the crowd; cloth coordinates (u along, v up). Waves roll out from
    // the pole growing towards the free end; the kick snaps the cloth taut.
    float height = 0.34 * min(form, 1.2);
    vec2 pole = vec2(-0.55 * form, min(horizon - 0.06, 0.42 - height - 0.06));
    float width = (0.95 + 0.08 * kick()) * form;
    vec2 flagBase = vec2(pole.x, pole.y + 0.03);
    float u = (p.x - flagBase.x) / width;
    float slack = 1.0 - 0.5 * kick();
    float phaseU = u * 7.0 - clock * 2.0;
    float flagWave = (0.06 * sin(phaseU) + 0.02 * sin(phaseU * 2.3 + 1.0)) * u * slack;
    float slope = (0.42 * cos(phaseU) + 0.32 * cos(phaseU * 2.3 + 1.0)) * u * slack + (0.06 * sin(phaseU)) * slack;
    float v = (p.y - flagBase.y - flagWave * form) / height;
    vec3 flagColour = vec3(0.0);
    float flagCover = 0.0;
    if (u > 0.0 && u < 1.0 && v > 0.0 && v < 1.0) {
        float stripe = floor(v * 5.0);
        vec3 cloth = palette(0.15 + 0.2 * mod(stripe, 2.0));
        vec2 e = vec2((u - 0.3) * width / height, v - 0.5);
        float emblem = length(e);
        cloth = mix(cloth, paletteStop(4), smoothstep(0.2, 0.19, emblem));
        cloth = mix(cloth, paletteStop(2), smoothstep(0.02, 0.0, abs(emblem - 0.14)));
        float star = length(e) - 0.07 * (0.7 + 0.3 * cos(atan(e.y, e.x) * 5.0 + 1.57));
        cloth = mix(cloth, paletteStop(2), smoothstep(0.01, 0.0, star));
        // The stage lights catch the crests of the waves and leave the troughs in shadow.
        float lit = 0.5 + 0.5 * clamp(-slope * 1.5, -1.0, 1.0);
        cloth *= (0.22 + 0.9 * lit) * stage;
        cloth += mix(cloth, vec3(1.0), 0.5) * 0.3 * pow(lit, 8.0);
        float edge = min(min(u, 1.0 - u) * width, min(v, 1.0 - v) * height);
        flagColour = cloth;
        flagCover = smoothstep(0.0, pixel + 0.002, edge);
    }
    float poleLine = max(abs(p.x - pole.x + 0.01) - 0.012 * form, p.y - flagBase.y - height - 0.04);
    // The crowd, row by row from the back: further rows smaller and higher up the picture,
    // dimmer in the haze. The flag flies over the rows behind the one that holds its pole.
    vec3 gleam = normalize(key + vec3(0.0, 0.0, 1.0));
    // Drawn front to back, so that a pixel the near rows cover leaves the loop early.
    const int ROWS = 5;
    vec3 crowd = vec3(0.0);
    float open = 1.0;
    // The rows whose raised hands (jumping) stay below the pixel cannot reach it: the first
    // row to draw is the nearest whose reach is above it. Rows stand at depth 1 + 0.45 k, and
    // a row at depth d reaches up to horizon - reachGap / d.
    float reachGap = max(horizon + 0.4 - 0.29 * form, 1e-3);
    float below = horizon - p.y;
    int first = below > 0.0 ? int(clamp(floor((reachGap / below - 1.0) / 0.45), 0.0, float(ROWS))) : ROWS;
    float poleCover = smoothstep(pixel, 0.0, poleLine) * (1.0 - flagCover);
    vec3 flagLit = flagCover * flagColour + poleCover * mix(paletteStop(3), vec3(0.6), 0.4) * 0.5 * stage;
    // The flag flies over the rows behind the one that holds its pole.
    const int POLE_ROW = 3;
    if (first > POLE_ROW) {
        crowd = flagLit;
        open = 1.0 - flagCover - poleCover;
    }
    for (int k = first; k < ROWS; ++k) {
        if (open < 0.01) {
            break;
        }
        if (k == POLE_ROW) {
            crowd += open * flagLit;
            open *= 1.0 - flagCover - poleCover;
        }
        float depth = 1.0 + 0.45 * float(k);
        float scale = 0.24 * form / depth;
        float rowY = horizon - (horizon + 0.4) / depth;
        float spacing = 1.1;
        float x = p.x / scale / spacing + float(k) * 0.5;
        float id = floor(x);
        float seed = hash12(vec2(mod(id, 64.0), float(k)));
        float jump = 0.18 * max(sin(clock * 2.0 + seed * 2.0), 0.0) * (0.5 + kick());
        vec2 l = vec2((fract(x) - 0.5) * spacing + 0.08 * (seed - 0.5), (p.y - rowY) / scale - jump);
        // Above the raised hands of a row there is nothing of it to draw.
        if (l.y > 1.0) {
            continue;
        }
        float part;
        vec2 face;
        vec4 fan = anthemFan(l, seed, clock, 0.35 + 0.4 * audioSwell() + 0.25 * kick(), part, face);
        float px = pixel / scale;
        float cover = smoothstep(px, 0.0, fan.x);
        if (cover <= 0.0) {
            continue;
        }
        // The skin, shirt and hair of this fan; lit by the stage, rimmed from behind.
        vec3 shirt = mix(mix(paletteStop(1), paletteStop(4), fract(seed * 13.7)), paletteStop(3), step(0.7, fract(seed * 4.1)) * 0.8) * (0.55 + 0.3 * fract(seed * 4.1));
        vec3 skin = mix(mix(paletteStop(3), paletteStop(2), 0.3 * fract(seed * 2.3)), vec3(1.0), 0.3) * (0.55 + 0.4 * fract(seed * 9.1));
        vec3 hair = mix(paletteStop(0), paletteStop(3), fract(seed * 6.7) * 0.5) * 0.25;
        vec3 albedo = part < 0.5 ? skin : (part < 1.5 ? shirt : (part < 2.5 ? hair : skin));
        // The eyes, where the head is large enough to show them.
        float eyes = smoothstep(0.1 + px * 4.0, 0.1, min(length(face - vec2(-0.34, 0.02)), length(face - vec2(0.34, 0.02)))) * smoothstep(0.05, 0.015, px);
        float brows = smoothstep(0.05 + px * 4.0, 0.05, abs(face.y - 0.24 + 0.2 * square(abs(face.x) - 0.34))) * step(abs(abs(face.x) - 0.34), 0.17) * smoothstep(0.05, 0.015, px);
        albedo = part < 0.5 ? mix(albedo, hair * 0.6, max(eyes, brows) * 0.7) : albedo;
        albedo = part > 2.5 ? mix(skin, mix(skin, paletteStop(0), 0.5) * 0.35, smoothstep(0.05, 0.015, px)) : albedo;
        vec3 n = fan.yzw;
        float diffuse = max(dot(n, key), 0.0);
        float shine = max(dot(n, gleam), 0.0);
        shine *= shine;
        shine *= shine;
        float edge = 1.0 - max(n.z, 0.0);
        vec3 lit = albedo * (stage * (0.15 + diffuse)) + stage * shine * shine * 0.2 + rim * edge * edge * edge;
        // Lower down each fan stands in the shadow of the row in front.
        lit *= 0.12 + 0.88 * smoothstep(-1.1, -0.25, l.y);
        float haze = smoothstep(1.0, 3.5, depth) * (0.3 + 0.5 * fogAmount());
        lit = mix(lit, paletteStop(1) * 0.25, haze);
        crowd += open * cover * lit;
        open *= 1.0 - cover;
    }
    // Beyond the rows, the rest of the crowd to the horizon: heads and hands catching the
    // light, packed too close to tell apart.
    vec2 far = vec2(p.x * 70.0, (p.y - horizon) * 70.0);
    float band = smoothstep(0.0, -0.02, p.y - horizon + 0.01) * smoothstep(-0.2, -0.06, p.y - horizon);
    vec2 farCell = floor(far + vec2(0.5 * floor(far.y), 0.0));
    vec2 headAt = fract(far + vec2(0.5 * floor(far.y), 0.0)) - 0.5 - 0.3 * (hash22(mod(farCell, 64.0)) - 0.5);
    float heads = smoothstep(0.38, 0.18, length(headAt)) * step(0.25, hash12(mod(farCell, 64.0)));
    heads = mix(heads, 0.35, smoothstep(0.3, 0.8, pixel * 70.0));
    vec3 massColour = mix(paletteStop(0) * 0.2, mix(palette(0.4), stage, 0.5) * 0.45, heads) * band;
    colour = mix(colour, massColour, band);
    colour = crowd + open * colour;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Crimson Cadence (294)
//
// A marching drumline on a floodlit parade ground at night: a front rank of snare drummers and
// behind them a rank of bass drummers, in crimson jackets with gold braid and white cross-belts
// under tall plumed shakos, marking time with knees lifting in step, sticks rising and cracking
// down in cadence, the bass drummers swinging their mallets at the great painted drumheads. The
// formation wheels as it plays, the ranks swinging round so that the view along them turns, and
// the camera tracks across the ground; grandstand lights glow beyond it, the floodlights' beams
// cut the haze. Size scales the drummers. The beat clock beats the cadence and wheels the
// formation, the kick booms the bass drums, lights their heads in colour and turns the
// floodlights, the treble sets the plumes trembling.

const int CADENCE_DRUMMERS = 7;  // four snares in front, three bass drums behind
const float CADENCE_FOCAL = 0.88;
const float CADENCE_EYE = 2.0;   // the camera's height above the ground, in drummer units

// Drummer i's place in the formation (x across, z back from its middle) and whether he carries
// a bass drum.
vec3 cadencePlace(int i) {
    float fi = float(i);
    return i < 4 ? vec3((fi - 1.5) * 1.0, -0.45, 0.0) : vec3((fi - 5.0) * 1.0, 0.75, 1.0);
}

// A drummer marking time: knees lifting in turn, arms bent to the drum; a snare drummer's
// sticks rise and fall in turn, a bass drummer's mallets swing in at the drum's sides.
Dancer cadencePose(float clock, bool bass) {
    float beat = clock * 2.0;
    float strikeL = abs(cos(beat));
    float strikeR = abs(sin(beat));
    strikeL *= strikeL * strikeL;
    strikeR *= strikeR * strikeR;
    vec4 arms = bass ? vec4(-0.55 - 0.35 * strikeL, -1.9 + 0.5 * strikeL, 0.55 + 0.35 * strikeR, 1.9 - 0.5 * strikeR)
                     : vec4(-0.3, 1.25 + 0.9 * strikeL, 0.3, -1.25 - 0.9 * strikeR);
    Dancer d = festivalFrontPose(vec2(0.0, DANCER_PELVIS), 0.03 * sin(clock), arms, vec4(-0.04, 0.0, 0.04, 0.0));
    // Marking time: the lifted knee comes towards the viewer and rises, its foot off the ground.
    float stepL = max(sin(clock), 0.0);
    float stepR = max(-sin(clock), 0.0);
    d.knee[0] += vec3(0.0, 0.14, 0.25) * stepL;
    d.foot[0] += vec3(0.0, 0.2, 0.2) * stepL;
    d.knee[1] += vec3(0.0, 0.14, 0.25) * stepR;
    d.foot[1] += vec3(0.0, 0.2, 0.2) * stepR;
    // The hands come forward over the drum.
    d.elbow[0].z = d.elbow[1].z = 0.1;
    d.hand[0].z = d.hand[1].z = 0.25;
    return d;
}

// A layer of a drummer laid over what is drawn of him so far: the colour (premultiplied by
// the cover) and the cover.
void cadenceLay(inout vec3 colour, inout float cover, vec3 layer, float amount) {
    colour = mix(colour, layer, amount);
    cover = mix(cover, 1.0, amount);
}

// One drummer at q (drummer units, feet at the origin): his lit, rounded body, the drum he
// carries, his sticks and his shako, as a colour premultiplied by its cover (w). `px` a pixel
// in drummer units.
vec4 cadenceDrummer(vec2 q, float px, float clock, Dancer d, bool bass, float own, float boom, vec3 flood, vec3 rim) {
    vec3 colour = vec3(0.0);
    float cover = 0.0;
    Figure f = festivalFigure(d, q, 1.25, 0.0, 0.0, true);
    f.px = px;
    vec3 crimson = mix(paletteStop(0), paletteStop(1), 0.15) * 1.2;
    vec3 gold = mix(paletteStop(2), vec3(1.0), 0.1);
    vec3 skin = mix(mix(paletteStop(2), paletteStop(1), 0.4), vec3(1.0), 0.35) * 0.8;
    vec3 dark = paletteStop(0) * 0.12 + vec3(0.02);
    vec3 key = normalize(vec3(-0.45, 0.55, 0.7));
    // Dark trousers below the belt; white cross-belts over the jacket.
    vec3 costume = q.y < DANCER_PELVIS - 0.02 ? dark * 1.5 : crimson;
    float strap = min(abs(q.x - (q.y - 1.2) * 0.55), abs(q.x + (q.y - 1.2) * 0.55));
    costume = mix(costume, vec3(0.85), smoothstep(0.035 + px, 0.035, strap) * step(0.95, q.y) * step(q.y, 1.45));
    vec3 body = festivalPerformer(f, costume, skin, dark, key, flood, flood * 0.18 + paletteStop(0) * 0.05, rim);
    cadenceLay(colour, cover, body, smoothstep(px, 0.0, f.edge));
    // The drum.
    // The drum and the shako are worked out only where they can be met: below the shoulders
    // for the drum, above the chin for the shako.
    if (bass && q.y < 1.5 && q.y > 0.6) {
        // A bass drum carried face-on: a great head with a painted ring, a crimson shell rim
        // lit round its edge; on the boom it glows and a ring of its shiver runs out.
        vec2 c = (q - vec2(0.0, 1.05)) / 0.34;
        float r = length(c);
        float dome = sqrt(max(1.0 - r * r, 0.0));
        vec3 head = mix(vec3(0.85), paletteStop(4), 0.25) * (0.35 + 0.6 * max(dot(normalize(vec3(c * 0.4, dome + 0.3)), key), 0.0)) * flood;
        head = mix(head, crimson * 0.8, smoothstep(0.03, 0.0, abs(r - 0.55)) * 0.9);
        head = mix(head, gold, smoothstep(0.2, 0.17, r) * 0.8);
        float shock = exp(-square((r - (1.0 - boom)) * 5.0));
        head += palette(0.15) * boom * (0.35 + 0.6 * shock);
        vec3 shell = mix(crimson, gold, smoothstep(0.02, 0.0, abs(r - 0.93))) * (0.4 + 0.6 * max(-c.x * 0.6 + c.y * 0.5 + 0.4, 0.0)) * flood;
        vec3 drum = r < 0.88 ? head : shell;
        cadenceLay(colour, cover, drum, smoothstep(px / 0.34, 0.0, r - 1.0));
        // The mallets' heads at the hands.
        for (int i = 0; i < 2; ++i) {
            vec2 m = q - d.hand[i].xy - vec2(i == 0 ? 0.04 : -0.04, 0.02);
            float ball = length(m) - 0.055;
            vec3 felt = mix(vec3(0.9), paletteStop(4), 0.3) * (0.5 + 0.5 * clamp(-m.x * 10.0 + m.y * 10.0 + 0.5, 0.0, 1.0)) * flood;
            cadenceLay(colour, cover, felt, smoothstep(px, 0.0, ball));
        }
    } else if (!bass && q.y < 1.3 && q.y > 0.6) {
        // A snare slung at the hip: its shell lit round as a cylinder, zigzag gold rods, the
        // head an ellipse seen from above, shivering after each strike.
        vec2 s = q - vec2(0.0, 0.82);
        float shell = max(abs(s.x) - 0.22, abs(s.y) - 0.08);
        float round_ = sqrt(max(1.0 - square(s.x / 0.22), 0.0));
        float zig = abs(fract(s.x * 14.0 + s.y * 6.0) - 0.5);
        float rods = smoothstep(0.12, 0.04, zig) * smoothstep(0.5, 0.2, px * 14.0);
        vec3 shellColour = mix(crimson * 0.8, gold, rods * 0.8) * (0.3 + 0.8 * round_ * clamp(0.7 - 0.5 * s.x / 0.22, 0.0, 1.0)) * flood;
        cadenceLay(colour, cover, shellColour, smoothstep(px, 0.0, shell));
        float top = length((s - vec2(0.0, 0.08)) * vec2(1.0, 4.0)) - 0.22;
        float beat = clock * 2.0;
        float shiver = 1.0 - abs(cheapSine(beat * 2.0));
        vec3 skinHead = mix(vec3(0.88), paletteStop(4), 0.15) * (0.75 + 0.15 * shiver * cheapSine(length(s * vec2(1.0, 4.0)) * 80.0)) * flood;
        cadenceLay(colour, cover, skinHead, smoothstep(px, 0.0, top));
        // The sticks, from the hands down to the head.
        for (int i = 0; i < 2; ++i) {
            vec2 hand = d.hand[i].xy;
            vec2 tip = mix(hand, vec2(i == 0 ? 0.05 : -0.05, 0.9), 1.0) + vec2(0.0, 0.0);
            vec2 dir = normalize(tip - hand + vec2(0.0, -1e-3));
            float stick = sdSegment2(q, hand - dir * 0.03, hand + dir * 0.34) - 0.014;
            cadenceLay(colour, cover, mix(gold, vec3(0.9), 0.4) * 0.9 * flood, smoothstep(px, 0.0, stick));
        }
    }
    // The shako: a tall crimson cap with a gold band and a black peak, a plume trembling above.
    vec2 h = q - d.head.xy;
    if (h.y < 0.0 || abs(h.x) > 0.15) {
        return vec4(colour, cover);
    }
    float cap = max(abs(h.x) - 0.085 - 0.012 * (h.y - 0.05) / 0.24, abs(h.y - 0.17) - 0.13);
    float capRound = sqrt(max(1.0 - square(h.x / 0.1), 0.0));
    vec3 capColour = mix(crimson * 0.7, gold, smoothstep(0.012, 0.0, abs(h.y - 0.09)) + smoothstep(0.012, 0.0, abs(h.y - 0.29)));
    capColour = h.y < 0.065 ? dark * 1.5 : capColour;
    capColour *= (0.3 + 0.8 * capRound * clamp(0.8 - 0.5 * h.x / 0.1, 0.0, 1.0)) * flood;
    cadenceLay(colour, cover, capColour, smoothstep(px, 0.0, cap));
    float sway = 0.015 * cheapSine(wrapPhase(phase() * 9.0, TAU) + own * 6.0) * (1.0 + 2.0 * audioTreble());
    vec2 pl = (h - vec2(sway, 0.38)) / vec2(0.045, 0.085);
    float plume = (length(pl) - 1.0) * 0.045;
    vec3 plumeColour = mix(paletteStop(2), vec3(1.0), 0.55) * (0.5 + 0.5 * clamp(-pl.x * 0.5 + pl.y * 0.3 + 0.5, 0.0, 1.0)) * flood;
    cadenceLay(colour, cover, plumeColour, smoothstep(px, 0.0, plume));
    return vec4(colour, cover);
}

vec4 crimsonCadenceFragment(vec2 fragCoord) {
    vec2 p = festivalView(fragCoord);
    float clock = festivalClock(2.0, 3.0);
    float form = clamp(festivalForm(), 0.8, 1.3);
    float pixel = 1.0 / (max(uResolution.y, 1.0) * zoomLevel());
    // The formation wheels and the camera tracks across as the music drives on.
    float roam = wrapPhase(phase() * 0.05, TAU) + wrapPhase(beatClock() * 0.08, TAU);
    float wheel = 0.35 * sin(roam);
    p.x += 0.18 * sin(roam * 0.7 + 1.0);
    float horizon = 0.2 + 0.06 * sin(roam * 1.3);
    float focal = CADENCE_FOCAL * form;
    float distance_ = 4.6 - 0.6 * sin(roam * 0.9 + 0.4);
    // The floodlights change colour on the kick.
    float drive = smoothstep(0.2, 0.75, audioMomentum());
    vec3 flood = mix(vec3(1.0), palette(0.55 + 0.6 * kick()), 0.2 + 0.45 * kick()) * (0.95 + 0.3 * kick());
    vec3 rim = palette(0.75) * (0.35 + 0.4 * kick());
    // The night over the parade ground, the grandstand's lights along the horizon.
    vec3 colour = mix(paletteStop(0) * 0.35, paletteStop(4) * 0.08, smoothstep(horizon, horizon + 0.5, p.y));
    vec2 stand = vec2(p.x * 60.0, (p.y - horizon - 0.035) * 60.0);
    float bulb = smoothstep(0.35, 0.1, length(fract(stand) - 0.5)) * step(abs(stand.y), 1.5) * step(0.4, hash11(mod(floor(stand.x) + 7.0 * floor(stand.y), 64.0)));
    colour += mix(palette(0.3), flood, 0.5) * 0.45 * mix(bulb, 0.2 * step(abs(stand.y), 1.5), smoothstep(0.3, 0.8, pixel * 60.0));
    colour += flood * paletteStop(2) * 0.2 * exp(-abs(p.y - horizon) * 18.0);
    // The floodlights' beams through the haze, swinging wider as the music drives on.
    for (int i = 0; i < 2; ++i) {
        float fi = float(i);
        float slope = 0.6 - 1.2 * fi + (0.2 + 0.3 * drive) * sin(clock * 0.25 + fi * 2.0);
        float beam = smoothstep(0.3, 0.0, abs(p.y - horizon - 0.2 - slope * (p.x + 0.8 - 1.6 * fi))) * step(horizon, p.y);
        colour += mix(palette(0.7 - 0.3 * fi), flood, 0.4) * beam * (0.05 + 0.15 * kick() + 0.08 * drive);
    }
    // The ground: painted yard lines in perspective, lit in front.
    if (p.y < horizon) {
        float depth = CADENCE_EYE * focal / max(horizon - p.y, 1e-3);
        vec2 g = vec2(p.x * depth / focal, depth);
        float blur = smoothstep(0.3, 0.9, pixel * depth * depth / (CADENCE_EYE * focal) / 1.2);
        float lines = mix(smoothstep(0.04, 0.01, abs(fract(g.y / 1.2) - 0.5) * 1.2), 0.06, blur);
        vec3 turf = mix(paletteStop(0), paletteStop(4), 0.35) * 0.35 * (0.9 + 0.2 * noise2(g * 3.0) * (1.0 - blur));
        turf = mix(turf, vec3(0.75), lines * 0.5);
        turf *= flood * (0.5 + 0.9 * exp(-square((g.x) * 0.25)) * exp(-abs(depth - distance_) * 0.25));
        colour = mix(turf, colour, smoothstep(12.0, 30.0, depth));
    }
    // The drummers: first only those whose figure's box holds this pixel are picked, then drawn
    // far to near. The files stand far enough apart that no two boxes of a rank overlap, so a
    // pixel meets at most one drummer of each rank. Their shadows fall on the ground at their feet.
    vec2 wheelTurn = vec2(cos(wheel), sin(wheel));
    ivec2 near = ivec2(-1);
    vec2 nearZ = vec2(1e5);
    // The shadows' nearest reach, raised to its exponential once after the loop.
    float shadowReach = 1e5;
    for (int i = 0; i < CADENCE_DRUMMERS; ++i) {
        vec3 place = cadencePlace(i);
        vec2 at = vec2(wheelTurn.x * place.x - wheelTurn.y * place.y, wheelTurn.y * place.x + wheelTurn.x * place.y);
        float z = distance_ + at.y;
        float scale = focal / z;
        vec2 foot = vec2(focal * at.x / z, horizon - focal * CADENCE_EYE / z);
        vec2 q = (p - foot) / scale;
        shadowReach = min(shadowReach, square(q.x / 0.45) + square(q.y / 0.06));
        // A snare drummer keeps his elbows in; a bass drummer's swing out round his drum.
        bool covers = abs(q.x) < (place.z > 0.5 ? 0.46 : 0.37) && q.y > -0.05 && q.y < 2.25;
        bool nearest = covers && z < nearZ.x;
        bool second = covers && !nearest && z < nearZ.y;
        near = nearest ? ivec2(i, near.x) : (second ? ivec2(near.x, i) : near);
        nearZ = nearest ? vec2(z, nearZ.x) : (second ? vec2(nearZ.x, z) : nearZ);
    }
    colour *= 1.0 - 0.55 * exp(-min(shadowReach, 60.0));
    // Near to far: where the nearer drummer covers the pixel the one behind is not drawn.
    // (A loop the compiler keeps rolled: a pixel that meets one drummer or none leaves it early.)
    vec3 drawn = vec3(0.0);
    float open = 1.0;
    for (int k = 0; k < ROLLED(2); ++k) {
        int i = k == 1 ? near.y : near.x;
        if (i < 0 || open < 0.001) {
            break;
        }
        vec3 place = cadencePlace(i);
        vec2 at = vec2(wheelTurn.x * place.x - wheelTurn.y * place.y, wheelTurn.y * place.x + wheelTurn.x * place.y);
        float z = distance_ + at.y;
        float scale = focal / z;
        vec2 foot = vec2(focal * at.x / z, horizon - focal * CADENCE_EYE / z);
        vec2 q = (p - foot) / scale;
        float own = hash11(float(i) + 3.0);
        bool bass = place.z > 0.5;
        float boom = bass ? kick() : 0.0;
        // Every snare drummer strikes in step, and so does every bass drummer: the pose is the
        // rank's, worked out only where a drummer is met.
        float drumClock = clock + (bass ? 0.4 : 0.0);
        vec4 drummer = cadenceDrummer(q, pixel / scale, drumClock, cadencePose(drumClock, bass), bass, own, boom, flood, rim);
        drawn += open * drummer.rgb;
        open *= 1.0 - drummer.w;
    }
    colour = drawn + open * colour;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Sapphire Stomp (295)
//
// Heavy boots stomping on a floor of sapphire crystal, seen from down at floor level: each
// boot slams down in turn, the blue crystal cracking in glowing veins round where it lands and
// throwing up glittering shards, the cracks fading as the next stomp lands. Size scales the
// boots. The beat clock drives the stomps, the kick slams them harder and lights the cracks, the
// treble throws more shards.

// A work boot side-on, toe to the right, in boot units (the sole's bottom at y = 0): a rounded
// foot that swells over the toe and narrows to the ankle, a shaft that leans a little forward up
// the shin, a thick lugged sole and a heel block. x: the distance, y: the rubber's (sole and
// heel) alone.
vec2 stompBoot(vec2 q) {
    float foot = sdSegment2(q, vec2(-0.3, 0.24), vec2(0.36, 0.16)) - mix(0.22, 0.15, clamp((q.x + 0.3) / 0.66, 0.0, 1.0));
    foot = max(foot, 0.05 - q.y);
    float shaft = sdSegment2(q, vec2(-0.26, 0.3), vec2(-0.14, 2.6)) - 0.3 + 0.05 * clamp(q.y - 0.5, 0.0, 1.0);
    float upper = smin(foot, shaft, 0.18);
    float sole = max(sdSegment2(q, vec2(-0.42, 0.055), vec2(0.5, 0.055)) - 0.055, -q.y);
    float lugs = max(abs(fract(q.x * 7.0) - 0.5) - 0.32, 0.025 - q.y);
    sole = max(sole, -lugs);
    float heel = max(abs(q.x + 0.33) - 0.13, abs(q.y - 0.07) - 0.07);
    float rubber = min(sole, heel);
    return vec2(min(upper, rubber), rubber);
}

vec4 sapphireStompFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float clock = festivalClock(2.0, 3.2);
    float form = festivalForm();
    // The view, down at the floor, dollies along the line of dancers and rises and sinks a
    // little as the music drives on.
    float roam = wrapPhase(phase() * 0.05, TAU) + wrapPhase(beatClock() * 0.07, TAU);
    float dolly = 0.35 * sin(roam);
    float horizon = 0.05 + 0.06 * sin(roam * 0.7 + 1.0);
    p.x += dolly;
    vec3 colour = mix(paletteStop(0) * 0.3, paletteStop(1) * 0.2, smoothstep(horizon, 0.6, p.y));
    // Three boots in a row; one stomps on each count.
    // A count lasts 4π/3 of the clock: three boots make a round, and a whole number of rounds
    // fits the clock's wrap, so the stomps keep their order across it.
    const float COUNT = PI * 4.0 / 3.0;
    float count = floor(clock / COUNT);
    float beat = fract(clock / COUNT);
    float stomping = mod(count, 3.0);
    vec3 sapphire = mix(palette(0.45), paletteStop(1), 0.3);
    // The hall behind: dancers' legs further down the line, dark against the glow, and the haze
    // over the floor lit by the crystal from below.
    {
        float x = p.x * 5.0 + 0.5 * sin(roam * 1.3);
        float leg = abs(fract(x) - 0.5) - 0.09 - 0.04 * smoothstep(horizon + 0.1, horizon, p.y);
        float far = smoothstep(0.02, 0.0, leg) * step(horizon, p.y) * smoothstep(horizon + 0.45, horizon + 0.15, p.y);
        colour = mix(colour, paletteStop(0) * 0.12 + sapphire * 0.08, far * 0.8);
    }
    colour += sapphire * (0.35 + 0.3 * kick()) * exp(-max(p.y - horizon, 0.0) * 4.0);
    if (p.y < horizon) {
        // The crystal floor in perspective: facets from a cellular pattern, veins along its edges.
        float depth = 0.25 / (horizon - p.y);
        vec2 floorAt = vec2(p.x * depth, depth);
        vec3 cells = cellular2(floorAt * 2.2, vec2(64.0));
        float w = fwidth(floorAt.x * 2.2) + fwidth(floorAt.y * 2.2);
        float facet = mix(0.5 + 0.5 * sin(cells.z * 20.0), 0.5, smoothstep(0.3, 0.8, w));
        vec3 crystal = mix(sapphire, paletteStop(3), 0.25 * facet) * (0.25 + 0.35 * facet) * (0.7 + 0.3 * smoothstep(6.0, 1.0, depth));
        crystal += incandescent(sapphire, 0.4) * 0.25 * pow(facet, 12.0);  // a facet catching the light
        // Cracks light up round the last stomp, fading before the next.
        vec2 impact = vec2((stomping - 1.0) * 0.5 * form, 1.6);
        float dist = length(floorAt - impact);
        float glow = exp(-dist * 1.2) * (1.0 - beat) * (0.5 + 0.9 * kick());
        float vein = smoothstep(0.08 + w, 0.0, cells.y);
        vein = mix(vein, 0.2, smoothstep(0.2, 0.6, w));
        crystal += incandescent(sapphire, 0.3) * vein * glow * 1.8;
        crystal += sapphire * glow * 0.3;
        colour = applyFog(crystal, depth * 0.4, colour);
    }
    // Shards thrown up from the impact.
    for (int i = 0; i < 8; ++i) {
        float fi = float(i);
        float seed = hash11(fi * 3.1 + mod(count, 64.0));
        if (seed > 0.45 + 0.5 * audioTreble() + 0.1) {
            continue;
        }
        vec2 from = vec2((stomping - 1.0) * 0.5 * form / 1.6, horizon - 0.25 / 1.6);
        vec2 vel = vec2((fract(seed * 13.0) - 0.5) * 0.8, 0.6 + 0.5 * fract(seed * 7.0));
        float t = beat * 0.9;
        vec2 at = from + vel * t - vec2(0.0, 1.2 * t * t);
        float spin = fi + beat * 12.0;
        vec2 q = rot2(spin) * (p - at);
        float shard = max(abs(q.x) * 1.7 + abs(q.y), 0.0) - 0.015 * form;
        colour += incandescent(sapphire, 0.5) * smoothstep(0.004, 0.0, shard) * (1.0 - beat);
    }
    // The boots: each rests on the floor after its stomp, rises, hangs and slams down again
    // three counts later, the toe lifting first and the heel striking.
    vec3 key = normalize(vec3(-0.5, 0.45, 0.75));
    float pixel = fwidth(p.x) + fwidth(p.y);
    // The boots stand far enough apart that a pixel can only show the one nearest across.
    {
        float fi = clamp(floor(p.x / (0.55 * form) + 1.5), 0.0, 2.0);
        float cycle = fract((clock / COUNT - fi) / 3.0);
        float lift = smoothstep(0.35, 0.6, cycle) * (1.0 - smoothstep(0.88, 1.0, cycle));
        float slam = 1.0 + 0.3 * kick();
        vec2 base = vec2((fi - 1.0) * 0.55 * form, -0.2 + 0.3 * lift / slam);
        vec2 q = (p - base) / (0.3 * form);
        q = rot2(-0.25 * lift) * (q - vec2(-0.3, 0.0)) + vec2(-0.3, 0.0);
        // Each dancer's boots are a leather of their own.
        vec3 hide = mix(palette(0.1 + 0.3 * fi), paletteStop(0), 0.35);
        const float e = 0.01;
        vec2 boot = stompBoot(q);
        // Rounded leather from the outline's slope: lit from up to the left with a polished
        // highlight, the crystal's light coming up from below.
        vec2 slope = vec2(stompBoot(q + vec2(e, 0.0)).x - boot.x, stompBoot(q + vec2(0.0, e)).x - boot.x) / e;
        float depth = clamp(-boot.x / 0.12, 0.0, 1.0);
        vec3 n = normalize(vec3(slope * (1.0 - depth), 0.3 + depth));
        float lit = max(dot(n, key), 0.0);
        vec3 leather = hide * (0.1 + 0.8 * lit) + mix(hide, vec3(1.0), 0.6) * 0.4 * pow(max(dot(n, normalize(key + vec3(0.0, 0.0, 1.0))), 0.0), 24.0);
        // Laces criss-crossing up the front of the shaft, stitching round the toe.
        float front = q.x - (-0.26 + 0.12 * (q.y - 0.3) / 2.3) - 0.2;
        float laces = smoothstep(0.04, 0.0, abs(fract(q.y * 5.0 + front * 2.0) - 0.5) - 0.38) * smoothstep(0.03, 0.0, abs(front + 0.02) - 0.05) * step(0.45, q.y);
        leather = mix(leather, mix(paletteStop(4), vec3(0.9), 0.5) * 0.7, laces);
        leather = mix(leather, paletteStop(0) * 0.12 + vec3(0.03) + hide * 0.08 * lit, step(boot.y, boot.x + 0.001));
        leather += sapphire * 0.5 * max(-n.y, 0.0) * smoothstep(0.8, 0.0, q.y) * (0.6 + 0.8 * kick() * (1.0 - lift));  // the floor's glow
        // Its outline catches the crystal's light.
        leather += incandescent(sapphire, 0.2) * pow(1.0 - n.z, 3.0) * 0.5;
        // The pixel's size from the picture, not from q, which jumps where one boot's reach
        // gives way to the next.
        colour = mix(colour, leather, smoothstep(pixel / (0.3 * form), 0.0, boot.x));
    }
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Coral Crescendo (296)
//
// A coral reef in a sunlit shallow, glided past: a sandy floor running off into blue haze,
// crowded with coral heads near and far (branching corals forking upward, brain corals with
// meandering grooves, clusters of tube sponges), all rounded and lit from the surface, a web
// of caustics rippling over the sand and the corals' tops, light shafts slanting down through
// the water and bubbles rising. Through a long crescendo the branching corals sprout further,
// their polyps opening into glowing tips; at the top they stand in full bloom, then it begins
// again. Size scales the corals. The beat clock glides the view along the reef and drives the
// growth, the kick flares the caustics and the polyps in colour, the swell opens them wider,
// the treble sends up bubbles.

// Distance to a branching coral from q (its foot at the origin): each level a branch that forks
// in two, `grown` levels shown (the last partly); `tips` gets the nearness of the growing tips.
float coralTree(vec2 q, float grown, float seed, float sway, out float tips) {
    float d = 1e5;
    float scale = 1.0;
    float len = 0.22;
    tips = 1e5;
    // Every fork turns its branches out by the same angle, worked out once.
    mat2 turn = rot2(0.42 + 0.12 * cheapSine(seed * 5.0) + sway) / 0.8;
    for (int i = 0; i < 6; ++i) {
        float fi = float(i);
        float part = clamp(grown - fi, 0.0, 1.0);
        if (part <= 0.0) {
            break;
        }
        float reach = len * part;
        float width = 0.045 * pow(0.8, fi) + 0.008;
        d = min(d, (sdSegment2(q, vec2(0.0), vec2(0.0, reach)) - width * mix(1.0, 0.7, part)) * scale);
        tips = min(tips, length(q - vec2(0.0, reach)) * scale);
        if (part < 1.0) {
            break;
        }
        // Fork: move to the tip, mirror for the two branches, turn outwards and shrink.
        q.y -= reach;
        q.x = abs(q.x);
        q = turn * q;
        scale *= 0.8;
    }
    return d;
}

// The web of caustics the rippled surface throws on whatever lies under it, at a point uv of
// the floor: bright thin lines where two moving ripples meet. `blur` fades it to its mean.
float coralCaustic(vec2 uv, float t, float blur) {
    float a = noise2(uv + vec2(t, 0.3 * t));
    float b = noise2(uv * 1.31 + vec2(-0.7 * t, t) + 5.2);
    float web = smoothstep(0.06, 0.0, abs(a - b));
    return mix(web, 0.2, blur);
}

// One coral head of a row, in its own cell: q from its foot (coral units). Returns the
// distance to its outline (x, negative inside) and the surface normal (yzw); `kind` gets 0 for a
// branching coral, 1 for a brain coral, 2 for tube sponges; `glow` the nearness of growing tips.
vec4 coralHead(vec2 q, float seed, float grown, float sway, out float kind, out float glow) {
    kind = floor(fract(seed * 7.13) * 3.0);
    glow = 1e5;
    vec4 result = vec4(1e5, 0.0, 0.0, 1.0);
    if (kind < 0.5) {
        float tips;
        float d = coralTree(q, grown - 1.2 * fract(seed * 3.7), seed * 9.0, sway, tips);
        glow = tips;
        result = vec4(d, 0.0, 0.0, 1.0);
    } else if (kind < 1.5) {
        // A brain coral: a low dome.
        vec2 r = vec2(0.32 + 0.1 * fract(seed * 5.3), 0.24 + 0.08 * fract(seed * 2.9));
        vec2 e = q / r;
        float len = length(e);
        float h = sqrt(max(1.0 - len * len, 0.0));
        result = vec4((len - 1.0) * min(r.x, r.y), normalize(vec3(e.x, max(e.y, 0.0), h + 0.05)));
        result.x = max(result.x, -q.y);
    } else {
        // Tube sponges: three rounded tubes of their own heights, open at the top.
        float best = 1e5;
        vec3 n = vec3(0.0, 0.0, 1.0);
        for (int i = 0; i < 3; ++i) {
            float fi = float(i);
            float x = (fi - 1.0) * 0.13 + 0.03 * cheapSine(seed * 11.0 + fi);
            float tall = 0.3 + 0.35 * fract(seed * (3.1 + fi * 1.7));
            float w = 0.055;
            float d = max(abs(q.x - x) - w, max(q.y - tall, -q.y));
            float across = clamp((q.x - x) / w, -1.0, 1.0);
            vec3 tn = vec3(across, 0.0, sqrt(max(1.0 - across * across, 0.0)));
            // The open mouth at the top: a dark ellipse.
            float mouth = length(vec2((q.x - x) / w, (q.y - tall) / (w * 0.45))) - 0.8;
            tn = mouth < 0.0 ? vec3(0.0, -1.0, 0.0) : tn;
            bool nearer = d < best;
            n = nearer ? tn : n;
            best = min(best, d);
        }
        result = vec4(best, n);
    }
    return result;
}

vec4 coralCrescendoFragment(vec2 fragCoord) {
    vec2 p = festivalView(fragCoord);
    float clock = festivalClock(0.6, 1.0);
    float form = festivalForm();
    float pixel = 1.0 / (max(uResolution.y, 1.0) * zoomLevel());
    // The view glides along the reef, rising and sinking, as the music drives on.
    // (Wrapped after a long way: the floor's pattern jumps once in hours, too finely to see.)
    float glide = wrapPhase(phase() * 0.06, 1024.0) + wrapPhase(beatClock() * 0.1, 1024.0);
    float bob = wrapPhase(phase() * 0.05, TAU) + wrapPhase(beatClock() * 0.07, TAU);
    float horizon = 0.16 + 0.07 * sin(bob);
    float t = wrapPhase(phase() * 0.35, 64.0);
    float flare = 1.0 + 1.2 * kick();
    vec3 water = mix(paletteStop(4), paletteStop(0), 0.3);
    vec3 sun = mix(paletteStop(2), vec3(1.0), 0.5);
    // The water: bright towards the surface, deepening into blue haze at the horizon; light
    // shafts slanting down through it.
    vec3 colour = mix(water * 0.35, mix(water, sun, 0.35) * 0.8, smoothstep(horizon - 0.1, 0.6, p.y));
    float slant = (p.x + 0.35 * p.y) * 5.0 + wrapPhase(glide * 0.5, TAU * 8.0);
    // (Waves from folded triangles here and below, where the built-in sine is dear.)
    float shafts = 0.5 + 0.3 * cheapSine(slant * 1.3 + 0.7 * sin(t * 0.2)) + 0.2 * cheapSine(slant * 2.9 - t * 0.15);
    colour += sun * 0.18 * smoothstep(0.55, 0.9, shafts) * smoothstep(horizon - 0.2, 0.5, p.y) * (0.8 + 0.4 * kick());
    // The sandy floor in perspective, under the web of caustics.
    if (p.y < horizon) {
        float depth = 0.55 / max(horizon - p.y, 1e-3);
        vec2 floor_ = vec2(p.x * depth + glide, depth);
        float blur = smoothstep(0.15, 0.5, pixel * depth * depth / 0.55 * 6.0);
        float caustic = coralCaustic(floor_ * 6.0, t, blur);
        vec3 sand = mix(paletteStop(2), paletteStop(1), 0.3) * 0.4 * (0.9 + 0.2 * cheapSine(floor_.x * 9.0 + 2.0 * cheapSine(floor_.y * 5.0)) * (1.0 - blur));
        sand += sun * caustic * 0.32 * flare;
        colour = mix(sand, colour, smoothstep(1.0, 7.0, depth));
    }
    // The rows of coral heads, far to near: each row at its own depth slides by at its own pace.
    float build = fract(clock / (TAU * 4.0));
    float grown = 3.2 + 2.5 * smoothstep(0.0, 0.85, build) + 0.5 * audioSwell();
    vec3 key = normalize(vec3(0.3, 0.8, 0.5));
    for (int k = 0; k < 3; ++k) {
        float fk = float(k);
        float depth = 2.6 - 0.8 * fk;
        float scale = 0.5 * form / depth;
        float base = horizon - 0.55 / depth;
        float cell = 0.9;
        // (The rows slide a cell's width for each 0.45 × form the view glides: wrapped by whole
        // turns of 64 cells, which the cells' colours and kinds repeat after.)
        float slide = wrapPhase(phase() * 0.06 / (cell * scale * depth), 64.0) + wrapPhase(beatClock() * 0.1 / (cell * scale * depth), 64.0);
        float x = p.x / (cell * scale) + slide + fk * 0.37;
        float id = floor(x);
        float seed = hash12(vec2(mod(id, 64.0), fk + 1.0));
        vec2 q = vec2((fract(x) - 0.5) * cell + 0.15 * (seed - 0.5), (p.y - base) / scale + 0.1 * fract(seed * 3.3));
        float sway = 0.05 * cheapSine(wrapPhase(phase() * 0.7, TAU) + seed * 6.0);
        float kind = 0.0;
        float glow = 1e5;
        vec4 head = vec4(1e5, 0.0, 0.0, 1.0);
        // Above its tallest coral and below its foot a row has nothing to draw.
        if (q.y > -0.15 && q.y < 1.0) {
            head = coralHead(q, seed, grown, sway, kind, glow);
        }
        float d = head.x * scale;
        // Branching corals are shaded round from their outline, the others from their own normals.
        // Each coral's own colour, mixed from the palette's stops (cheaper than a palette lookup,
        // which every row pays at every pixel).
        float tint = fract(seed * 4.7);
        vec3 hue = mix(mix(paletteStop(1), paletteStop(3), smoothstep(0.2, 0.6, tint)), paletteStop(2), smoothstep(0.65, 0.95, tint));
        hue = mix(hue, paletteStop(0), 0.15);
        vec2 slope = vec2(dFdx(d), dFdy(d)) / max(fwidth(d), 1e-6);
        float rise = clamp(-head.x / 0.04, 0.0, 1.0);
        vec3 n = kind < 0.5 ? normalize(vec3(slope * (1.0 - rise), 0.6 + rise)) : head.yzw;
        vec3 polyp = incandescent(mix(paletteStop(2), paletteStop(3), fract(seed * 2.1)), 0.1);
        if (d < pixel) {
            float diffuse = max(dot(n, key), 0.0);
            // The brain coral's meandering grooves, fading where they crowd.
            float crowd = smoothstep(0.3, 0.8, pixel / scale * 40.0);
            float pattern = 0.5;
            if (kind > 0.5 && kind < 1.5) {
                float grooves = 0.5 + 0.5 * cheapSine(noise2(q * 5.0 + seed * 10.0) * 45.0);
                pattern = mix(grooves, 0.5, crowd);
            }
            vec3 albedo = hue * (0.7 + 0.6 * pattern);
            albedo = kind > 1.5 && n.y < -0.5 ? hue * 0.15 : albedo;
            // The caustics play over the corals' tops too, in their own web: the contours of one
            // drifting ripple (half the floor's cost).
            float ripple = noise2(q * 7.0 + seed * 13.0 + vec2(t, 0.6 * t));
            float caustic = mix(smoothstep(0.05, 0.0, abs(ripple - 0.5)), 0.2, crowd);
            vec3 lit = albedo * (water * 0.25 + sun * (0.2 + 0.85 * diffuse)) + sun * caustic * 0.35 * max(n.y, 0.0) * flare;
            float rim = 1.0 - max(n.z, 0.0);
            lit += mix(water, vec3(1.0), 0.3) * 0.25 * rim * rim * rim;
            // The polyps along the branches open into glowing tips with the crescendo.
            lit += polyp * glowFalloff(glow * scale / form, 0.012 * (1.0 + audioSwell())) * (0.4 + 0.4 * build + 0.8 * kick());
            float haze = smoothstep(1.0, 3.5, depth) * (0.35 + 0.5 * fogAmount());
            lit = mix(lit, colour * 0.8 + water * 0.1, haze * 0.7);
            colour = mix(colour, lit, smoothstep(pixel, 0.0, d));
        }
        // The tips' glow spills into the water round them.
        // (Only close round the tips, so that no halo is cut off at the edge of the coral's cell.)
        colour += polyp * glowFalloff(glow * scale, 0.01 * form) * smoothstep(0.12, 0.03, glow) * 0.25 * (0.4 + 0.4 * build + 0.8 * kick());
    }
    // Bubbles rising.
    vec2 g = vec2(p.x * 14.0, p.y * 7.0 - wrapPhase(phase() * 0.9, 64.0));
    vec2 cell = floor(g);
    float seed = hash12(mod(cell, 64.0));
    vec2 spot = fract(g) - vec2(0.5 + 0.3 * cheapSine(g.y * 2.0 + seed * 6.0), 0.5);
    float ring = abs(length(spot * vec2(1.0, 2.0)) - 0.12);
    colour += mix(sun, vec3(1.0), 0.5) * 0.5 * smoothstep(0.06, 0.0, ring) * step(0.85 - 0.25 * audioTreble(), seed) * smoothstep(0.4, 0.1, pixel * 14.0);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Electric Encore (297)
//
// The encore seen from the crowd: the band lined up hand in hand at the front of the stage,
// raising their joined hands and bowing as one, a storm of lightning crackling across the
// screen behind them, fountains of sparks shooting up along the stage's edge, the crowd's
// phones held up in the dark. Size scales the performers. The beat clock times the bows, the
// kick shoots the sparks higher and strikes the lightning, the treble lights more phones.

// A crackling bolt down from (x0, top): its distance from the pixel, jagged by noise.
float encoreBolt(vec2 p, float x0, float seed, float clock) {
    float y = p.y;
    float jag = (noise2(vec2(y * 8.0, seed * 13.0 + floor(clock * 2.0))) - 0.5) * 0.25 + (noise2(vec2(y * 30.0, seed * 7.0 + floor(clock * 4.0))) - 0.5) * 0.06;
    return abs(p.x - x0 - jag - 0.1 * (y - 0.5) * sin(seed * 5.0));
}

// The arms and legs (angles for festivalFrontPose) and the lift of the pelvis of band member
// `who` between the bows, each doing a move of their own on the beat: the singer pumps a fist
// with the microphone at her lips, the drummer leaps with both arms flung up, the guitarist waves
// over her head, the keys player claps above his head.
void encoreMove(float who, float clock, out vec4 arms, out vec4 legs, out float lift) {
    float beat = clock * 2.0 + who * 0.9;
    float pump = max(sin(beat), 0.0);
    float wave = sin(clock * 3.0 + who);
    lift = 0.0;
    if (who < 0.5) {
        arms = vec4(-0.35, 2.75, 2.0 + 0.6 * pump, 2.5 + 0.7 * pump);
        legs = vec4(-0.1 - 0.15 * pump, -0.05, 0.2, 0.05);
    } else if (who < 1.5) {
        float jump = pump * pump * (0.6 + 0.5 * kick());
        arms = vec4(-2.3 - 0.3 * jump, -2.6 - 0.3 * jump, 2.3 + 0.3 * jump, 2.6 + 0.3 * jump);
        legs = vec4(-0.15 - 0.35 * jump, 0.35 * jump, 0.15 + 0.35 * jump, -0.35 * jump);
        lift = 0.16 * jump;
    } else if (who < 2.5) {
        arms = vec4(-0.6, 0.9, 2.7 + 0.25 * wave, 3.1 + 0.55 * wave);
        legs = vec4(-0.22, -0.1, 0.1 + 0.12 * max(wave, 0.0), 0.1);
    } else {
        float clap = 0.5 + 0.5 * cos(beat * 2.0);
        arms = vec4(-2.4, 2.2 + 0.5 * clap, 2.4, -2.2 - 0.5 * clap);
        legs = vec4(-0.18, -0.05, 0.18, 0.05);
        lift = 0.03 * pump;
    }
}

// Band member `who` at picture point p: the lit member (premultiplied by its cover) and the
// cover (w). `join` and `bow` the band's joined hands and bow, `px` a pixel in picture units.
vec4 encoreMember(vec2 p, float who, float clock, float bar, float join, float bow, float spacing, float scale, float stage, float roam,
                  float strike, vec3 arc, float px) {
    float character = hash11(who + 5.0);
    float sway = sin(clock * 2.0 + who * 1.9);
    vec4 ownArms;
    vec4 ownLegs;
    float lift;
    encoreMove(who, clock, ownArms, ownLegs, lift);
    float arms = mix(0.5, 2.3, smoothstep(0.5, 0.6, fract(bar))) * (1.0 - bow) + 0.5 * bow;
    vec4 joined = vec4(-arms, -arms * (0.75 + 0.3 * character), arms, arms * (0.95 - 0.2 * character));
    vec4 legs = mix(ownLegs, vec4(-0.12 - 0.1 * max(sway, 0.0), -0.08, 0.12 + 0.1 * max(-sway, 0.0), 0.08), join);
    float tall = 0.92 + 0.16 * character;
    Dancer d = festivalFrontPose(vec2(0.04 * sway * (1.0 - bow), DANCER_PELVIS - 0.04 * abs(sway) + lift * (1.0 - join)),
                                 0.09 * sway * (1.0 - bow), mix(ownArms, joined, join), legs);
    // Bowing to the crowd: the shoulders and head drop forward, seen from the front.
    vec3 drop = vec3(0.0, -0.32 * bow, 0.25 * bow);
    d.neck += drop;
    d.head += drop * 1.5;
    d.shoulder[0] += drop;
    d.shoulder[1] += drop;
    d.elbow[0] += drop;
    d.elbow[1] += drop;
    d.hand[0] += drop;
    d.hand[1] += drop;
    vec2 q = (p - vec2((who - 1.5) * spacing, stage + 0.02)) / (scale * tall);
    float body = scale;
    Figure fig = festivalNoFigure();
    if (abs(q.x) < 1.0 && q.y < 2.4 && q.y > -0.1) {
        fig = festivalFigure(d, q, 1.15 + 0.25 * fract(character * 3.0), step(0.5, character) * (0.5 + 0.3 * join), sway * 0.5,
                             character < 0.5);
        fig.px = px / (scale * tall);
        body = fig.edge * scale * tall;
    }
    // The stage's lights from the front and above model them, and the lightning behind the band
    // catches their edges.
    vec3 costume = palette(0.15 + 0.27 * who + 0.1 * character);
    vec3 skin = mix(mix(paletteStop(2), paletteStop(3), 0.45), vec3(1.0), 0.45) * 0.8;
    vec3 hair = mix(paletteStop(0), paletteStop(3), fract(character * 7.0)) * 0.4;
    vec3 spot = mix(paletteStop(4), vec3(1.0), 0.5) * (0.85 + 0.6 * strike);
    vec3 stageLit = festivalPerformer(fig, costume, skin, hair, normalize(vec3(-0.35 + 0.25 * sin(roam * 2.0), 0.55, 0.75)), spot,
                                      costume * 0.2 + vec3(0.04), incandescent(arc, 0.25) * (0.6 + 0.9 * strike));
    return vec4(stageLit, 1.0) * smoothstep(px, 0.0, body);
}

vec4 electricEncoreFragment(vec2 fragCoord) {
    vec2 p = festivalView(fragCoord);
    float clock = festivalClock(1.0, 1.6);
    float form = festivalForm();
    // The view from the crowd drifts along the stage and closes in on the band as the music
    // drives on, then draws back to take in the whole stage.
    float roam = wrapPhase(phase() * 0.045, TAU) + wrapPhase(beatClock() * 0.06, TAU);
    float closer = 1.0 + 0.2 * (0.5 + 0.5 * sin(roam * 1.6 + 0.8));
    vec2 near = p;
    p = p / closer + vec2(0.2 * sin(roam), 0.06 * (closer - 1.0));
    float stage = -0.2;
    float strike = kick();
    vec3 arc = palette(0.7);
    // The screen behind the stage: a field of LEDs showing rings that burst out from its middle
    // on the beat, lightning crackling across it.
    vec3 colour = mix(paletteStop(0) * 0.3, paletteStop(1) * 0.3, smoothstep(stage, 0.6, p.y));
    vec2 led = fract(p * 90.0) - 0.5;
    float ledGrid = mix(0.75 + 0.25 * smoothstep(0.35, 0.2, length(led)), 0.88, smoothstep(0.3, 0.7, fwidth(p.x * 90.0)));
    if (p.y > stage) {
        float ringR = length((p - vec2(0.0, 0.2)) * vec2(0.8, 1.0));
        float rings = 0.5 + 0.5 * cos(ringR * 18.0 - clock * 2.0);
        colour += palette(0.25 + 0.3 * ringR + 0.1 * sin(clock * 0.25)) * rings * rings * (0.12 + 0.22 * strike) * exp(-ringR * 1.2);
        for (int i = 0; i < 3; ++i) {
            float fi = float(i);
            float bolt = encoreBolt(p, (fi - 1.0) * 0.55 + 0.1 * sin(clock + fi), fi + 1.0, clock);
            float on = 0.35 + 0.65 * strike * step(0.3, hash11(fi + floor(clock * 2.0)));
            colour += incandescent(arc, 0.3) * smoothstep(0.006, 0.0, bolt) * on + arc * glowFalloff(bolt, 0.04) * 0.35 * on;
        }
        colour *= ledGrid;
    } else {
        // The stage's glossy black deck, mirroring the band's costumes and the screen's glow.
        colour = mix(paletteStop(0), paletteStop(3), 0.25) * 0.08 + palette(0.3) * 0.1 * smoothstep(stage - 0.25, stage, p.y);
        // The stage's front strip, in the pools of the spotlights on the band.
        for (int i = 0; i < 4; ++i) {
            vec2 pool = (p - vec2((float(i) - 1.5) * 0.38 * form, stage - 0.04)) / vec2(0.18 * form, 0.035);
            colour += palette(0.3 + 0.2 * float(i)) * 0.3 * exp(-dot(pool, pool)) * (0.7 + 0.5 * strike);
        }
        // The glow of the stage and its lightning spills down over the pit and the crowd below,
        // so a view rolled towards them is not a black part of the picture.
        float spill = exp(-(stage - p.y) * 1.5);
        colour += (arc * (0.07 + 0.12 * strike) + paletteStop(1) * 0.05) * spill;
    }
    colour = mix(colour, mix(paletteStop(3), vec3(0.6), 0.3) * 0.4, smoothstep(0.012, 0.0, abs(p.y - stage)));
    // The band: each member doing a move of their own, then all four join hands, raise them
    // and bow as one at the end of every bar.
    float bar = clock / TAU;
    float join = smoothstep(0.45, 0.55, fract(bar)) * (1.0 - smoothstep(0.92, 1.0, fract(bar)));
    float bow = smoothstep(0.62, 0.76, fract(bar)) * (1.0 - smoothstep(0.84, 0.94, fract(bar)));
    float scale = 0.25 * form;
    // A pixel looks only at the nearest member, whose reach ends where the next one's begins;
    // between the bows they drift apart and back along the stage.
    float spacing = 0.38 * form * (1.0 + 0.08 * (1.0 - join) * sin(clock * 0.5));
    // A pixel looks only at the nearest member: the members stand far enough apart that their
    // outstretched hands and skirts stay within their own places.
    float who = clamp(floor(p.x / spacing + 2.0), 0.0, 3.0);
    vec4 member = encoreMember(p, who, clock, bar, join, bow, spacing, scale, stage, roam, strike, arc, fwidth(p.x));
    colour = member.rgb + (1.0 - member.w) * colour;
    // Fountains of sparks along the stage's edge.
    for (int i = 0; i < 5; ++i) {
        float fi = float(i);
        float x = (fi - 2.0) * 0.4;
        float height = (0.3 + 0.4 * strike) * (0.8 + 0.2 * sin(wrapPhase(phase() * 3.0, TAU) + fi));
        float up = p.y - stage;
        if (up < 0.0 || up > height * 1.2) {
            continue;
        }
        float spread = 0.015 + 0.1 * up;
        float across = (p.x - x) / spread;
        float streaks = noise2(vec2(across * 6.0, up * 10.0 - wrapPhase(phase() * 12.0, 64.0)));
        float fountain = exp(-across * across) * smoothstep(height * 1.2, 0.0, up) * smoothstep(0.4, 0.9, streaks);
        colour += incandescent(palette(0.15), 0.35) * fountain * 1.2;
    }
    // The crowd in front, phones held up: so close to the view that it hardly moves with it.
    p = near * 0.85 + (p - near) * 0.15 - vec2(0.0, 0.03);
    float x = p.x * 16.0;
    float id = floor(x);
    float seed = hash11(mod(id, 64.0) + 5.0);
    float head = length(vec2(fract(x) - 0.5, (p.y + 0.45 - 0.03 * seed) * 16.0)) - 0.38;
    float crowd = min(head, (p.y + 0.47) * 16.0);
    // The crowd stands dark against the stage, the stage's light catching the tops of their heads.
    float crown = smoothstep(-0.3, 0.0, head) * smoothstep(-0.45, -0.43, p.y - 0.03 * seed);
    colour = mix(colour, paletteStop(0) * 0.06 + arc * 0.08 + arc * 0.3 * crown * (0.6 + 0.6 * strike), smoothstep(0.1, 0.0, crowd));
    float phone = length(vec2((fract(x) - 0.5 - 0.2 * (seed - 0.5)) * 1.6, (p.y + 0.3 - 0.05 * seed) * 16.0)) - 0.12;
    colour += mix(vec3(0.8), arc, 0.3) * smoothstep(0.05, 0.0, phone) * step(0.75 - 0.3 * audioTreble(), seed);
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Luminous Lockstep (298)
//
// A chorus line in glowing sequinned costumes kicking in lockstep across a stage of light-up
// floor tiles: arms linked over each other's shoulders, they kick high in turn, right then
// left, the kick rippling down the line from one end to the other so that every dancer is at her
// own point of it; behind them hang curtains of bulbs. The line curves round the stage and
// wheels like a gate as the music drives on, and the view from the stalls drifts across and
// closes in. Size scales the dancers. The beat clock drives the kicks and the wheel, the kick
// lights the floor tiles and the bulbs in a new colour and flashes the sequins, the swell
// flares the skirts, the treble sparkles the sequins.

const int LOCKSTEP_DANCERS = 8;
const float LOCKSTEP_EYE = 1.3;   // the camera's height above the stage, in dancer units

// Where dancer i stands: her place across the stage (x) and her distance (y). The line is an
// arc round a point upstage, turned by the wheel, whose (cos, sin) is `turn`: each place's
// angle is added to it by the sum rule, so that the eight places cost no sines of their own.
const vec2 LOCKSTEP_ANGLES[8] = vec2[8](vec2(cos(-3.5 * 0.19), sin(-3.5 * 0.19)), vec2(cos(-2.5 * 0.19), sin(-2.5 * 0.19)),
                                        vec2(cos(-1.5 * 0.19), sin(-1.5 * 0.19)), vec2(cos(-0.5 * 0.19), sin(-0.5 * 0.19)),
                                        vec2(cos(0.5 * 0.19), sin(0.5 * 0.19)), vec2(cos(1.5 * 0.19), sin(1.5 * 0.19)),
                                        vec2(cos(2.5 * 0.19), sin(2.5 * 0.19)), vec2(cos(3.5 * 0.19), sin(3.5 * 0.19)));

vec2 lockstepPlace(int i, vec2 turn, float distance_) {
    vec2 own = LOCKSTEP_ANGLES[i];
    vec2 at = vec2(own.x * turn.x - own.y * turn.y, own.y * turn.x + own.x * turn.y);  // (cos, sin) of the sum
    return vec2(4.0 * at.y, distance_ + 4.0 * (1.0 - at.x) - 0.9 * turn.y * (float(i) - 3.5) * 0.19);
}

// Dancer i's pose: arms out over her neighbours' shoulders, kicking high forward, right then
// left, the kick reaching her a little after the dancer on her left.
Dancer lockstepPose(float clock, float i) {
    // (Waves from folded triangles: the pose is worked out for two dancers at every pixel.)
    float count = clock * 2.0 - i * 0.45;
    float kickR = max(cheapSine(count), 0.0);
    float kickL = max(-cheapSine(count), 0.0);
    kickR *= kickR;
    kickL *= kickL;
    float hop = 0.05 * (kickR + kickL);
    // The arms, a little bent, rest on the neighbours' shoulders; a kick flings a leg high and
    // forward, only a little out to its side, so it swings up out of the front of the skirt
    // towards the viewer rather than poking out through the skirt's side.
    Dancer d = festivalFrontPose(vec2(0.0, DANCER_PELVIS + hop), 0.06 * (kickL - kickR), vec4(-1.3, -1.8, 1.3, 1.8), vec4(-0.05, 0.0, 0.05, 0.0));
    float upL = 1.5 * kickL;
    float upR = 1.5 * kickR;
    vec2 swingL = vec2(cheapSine(upL), cheapSine(upL + 0.5 * PI));
    vec2 swingR = vec2(cheapSine(upR), cheapSine(upR + 0.5 * PI));
    vec3 legL = normalize(vec3(-0.22 * swingL.x, -swingL.y, 0.8 * swingL.x));
    vec3 legR = normalize(vec3(0.22 * swingR.x, -swingR.y, 0.8 * swingR.x));
    d.knee[0] = d.hip[0] + legL * 0.45;
    d.foot[0] = d.hip[0] + legL * 0.9;
    d.knee[1] = d.hip[1] + legR * 0.45;
    d.foot[1] = d.hip[1] + legR * 0.9;
    // The arms reach back round the neighbours' shoulders.
    d.hand[0].z = d.hand[1].z = -0.1;
    return d;
}

vec4 luminousLockstepFragment(vec2 fragCoord) {
    vec2 p = festivalView(fragCoord);
    float clock = festivalClock(1.5, 2.3);
    float form = festivalForm();
    float pixel = 1.0 / (max(uResolution.y, 1.0) * zoomLevel());
    float roam = wrapPhase(phase() * 0.05, TAU) + wrapPhase(beatClock() * 0.08, TAU);
    float wheel = 0.35 * sin(roam);
    vec2 wheelTurn = vec2(cos(wheel), sin(wheel));
    p.x += 0.15 * sin(roam * 0.7 + 0.5);
    float distance_ = 4.2 - 0.7 * sin(roam * 1.3 + 1.0);
    float horizon = 0.1 + 0.04 * sin(roam * 0.9);
    float focal = 1.0 * form;
    // The lights change colour on each kick of the music.
    float hue = floor(beatClock() * 0.5);
    vec3 lamp = mix(paletteStop(2), paletteStop(3), 0.5 + 0.5 * sin(hue * 2.4 + 3.0 * kick()));
    vec3 flash = mix(lamp, paletteStop(4), kick());
    // The back of the stage: curtains of bulbs in strands, glowing against the dark.
    vec3 colour = paletteStop(0) * 0.12 + vec3(0.01);
    // (Waves from folded triangles here and below, where the built-in sine is dear.)
    vec2 strand = vec2(p.x * 26.0, p.y * 26.0 - 0.4 * cheapSine(p.x * 26.0 * 0.5));
    float row = floor(strand.x);
    float bulb = smoothstep(0.3, 0.08, length(fract(strand) - 0.5));
    float twinkle = 0.5 + 0.5 * cheapSine(clock * 1.5 + hash11(mod(row, 64.0)) * TAU + floor(strand.y) * 0.7);
    float crowd = smoothstep(0.3, 0.8, pixel * 26.0);
    colour += mix(lamp, flash, 0.5 + 0.5 * twinkle) * mix(bulb * twinkle, 0.12, crowd) * 0.65 * step(horizon, p.y);
    colour += mix(lamp, flash, 0.5) * 0.15 * exp(-(p.y - horizon) * 5.0) * step(horizon, p.y);
    // The stage floor: light-up tiles in perspective, lit in lockstep waves on the beat.
    if (p.y < horizon) {
        float depth = LOCKSTEP_EYE * focal / max(horizon - p.y, 1e-3);
        vec2 g = vec2(p.x * depth / focal, depth) * 1.6;
        vec2 tile = floor(g);
        vec2 inTile = abs(fract(g) - 0.5);
        float blur = smoothstep(0.2, 0.7, pixel * depth * depth / (LOCKSTEP_EYE * focal) * 1.6 * 8.0);
        float edge = mix(smoothstep(0.44, 0.48, max(inTile.x, inTile.y)), 0.2, blur);
        float wave = 0.5 + 0.5 * cheapSine(clock * 2.0 - tile.x * 0.9 - tile.y * 0.6);
        float lit = step(0.55, hash12(mod(tile, 64.0) + floor(clock / PI)));
        vec3 glass = mix(lamp, flash, lit) * (0.08 + 0.4 * wave * wave * (0.4 + 0.6 * lit)) * (1.0 - 0.6 * edge);
        glass *= 1.0 + 0.8 * kick() * lit;
        colour = mix(glass, colour, smoothstep(4.0, 14.0, depth));
    }
    // The dancers: first only those whose figure's box holds this pixel are picked (the two
    // standing nearest it across the picture: no third dancer of the line reaches it), then
    // drawn near to far, a nearer dancer hiding the one behind. Their reflections glow in the
    // glass floor under them.
    ivec2 near = ivec2(-1);
    vec2 nearZ = vec2(1e5);
    float reflection = 0.0;
    for (int i = 0; i < LOCKSTEP_DANCERS; ++i) {
        vec2 at = lockstepPlace(i, wheelTurn, distance_);
        float scale = focal / at.y;
        vec2 foot = vec2(focal * at.x / at.y, horizon - focal * LOCKSTEP_EYE / at.y);
        vec2 q = (p - foot) / scale;
        reflection = max(reflection, smoothstep(1.0, 0.0, square(q.x / 0.35) + square((q.y + 0.6) / 0.7)) * step(q.y, 0.0));
        float across = abs(q.x) * scale;
        // (Her fingertips reach no further than 0.86 to either side.)
        bool covers = abs(q.x) < 0.9 && q.y > -0.05 && q.y < 2.1;
        bool nearest = covers && across < nearZ.x;
        bool second = covers && !nearest && across < nearZ.y;
        near = nearest ? ivec2(i, near.x) : (second ? ivec2(near.x, i) : near);
        nearZ = nearest ? vec2(across, nearZ.x) : (second ? vec2(nearZ.x, across) : nearZ);
    }
    // Of the two, the one nearer the camera first.
    near = near.y >= 0 && lockstepPlace(near.y, wheelTurn, distance_).y < lockstepPlace(near.x, wheelTurn, distance_).y ? near.yx : near;
    colour += mix(lamp, paletteStop(1), 0.5) * reflection * 0.25;
    vec3 drawn = vec3(0.0);
    float open = 1.0;
    vec3 key = normalize(vec3(0.3 * sin(roam), 0.55, 0.8));
    // (A loop the compiler keeps rolled: a pixel above or below the line leaves it at once.)
    for (int k = 0; k < ROLLED(2); ++k) {
        int i = k == 1 ? near.y : near.x;
        if (i < 0 || open < 0.001) {
            break;
        }
        vec2 at = lockstepPlace(i, wheelTurn, distance_);
        float scale = focal / at.y;
        vec2 foot = vec2(focal * at.x / at.y, horizon - focal * LOCKSTEP_EYE / at.y);
        vec2 q = (p - foot) / scale;
        float fi = float(i);
        Dancer d = lockstepPose(clock, fi);
        Figure f = festivalFigure(d, q, 1.15, 0.35 * (1.0 + 0.4 * audioSwell()), 0.3 * sin(clock * 2.0 - fi * 0.45), false);
        f.px = pixel / scale;
        // Sequinned costumes, each in her own colour of the palette, flashing on the kick and
        // sparkling with the treble.
        vec3 costume = mix(mix(paletteStop(1), paletteStop(3), fract(fi * 0.37)), paletteStop(4), step(0.5, fract(fi * 0.61)) * 0.75);
        if (f.part == FIGURE_COSTUME && f.edge < 0.0) {
            vec2 sequinAt = fract(q * 28.0) - 0.5;
            float sequin = smoothstep(0.25, 0.0, length(sequinAt)) * step(0.6, hash12(mod(floor(q * 28.0), 64.0) + fi)) * smoothstep(0.8, 0.3, f.px * 28.0);
            costume *= 1.0 + sequin * (0.8 + 1.5 * audioTreble() + 1.0 * kick());
        }
        vec3 skin = mix(mix(paletteStop(2), paletteStop(3), 0.4), vec3(1.0), 0.4) * 0.85;
        vec3 hair = mix(paletteStop(0), paletteStop(2), fract(fi * 0.73) * 0.6) * 0.3;
        vec3 lit = festivalPerformer(f, costume, skin, hair, key, mix(vec3(1.0), flash, 0.35) * (1.0 + 0.3 * kick()), lamp * 0.15 + paletteStop(0) * 0.05,
                                     flash * 0.5);
        float cover = smoothstep(f.px, 0.0, f.edge);
        drawn += open * cover * lit;
        open *= 1.0 - cover;
    }
    colour = drawn + open * colour;
    return finish(colour, fragCoord);
}

// ---------------------------------------------------------------------------------------------
// Festival Finale (299)
//
// The grand finale of the festival: the main stage's arch of lights blazes, searchlights cross
// above it, and the air is full of confetti and curling streamers tumbling down through the
// beams, glinting as they turn, thick in front and thinning into the haze. Size scales the
// confetti. The beat clock swings the searchlights, the kick fires a fresh burst of confetti and
// flashes the arch, the treble makes the confetti glint.

// One layer of tumbling confetti over the colour: paper pieces falling in a grid of cells, each
// turning so its width and shine change as it falls.
vec3 finaleConfetti(vec3 colour, vec2 p, float cellSize, float clock, float layer, float light) {
    vec2 g = p / cellSize + vec2(0.0, wrapPhase(phase() * (0.35 + 0.1 * layer) + beatClock() * 0.2, 64.0));
    vec2 cell = floor(g);
    vec2 key = mod(cell, 64.0);
    float seed = hash12(key + layer * 17.0);
    if (seed < 0.35) {
        return colour;
    }
    vec2 local = fract(g) - 0.5 - 0.25 * (hash22(key + layer * 5.0) - 0.5);
    float turnAngle = wrapPhase(phase() * (2.0 + 3.0 * seed) + seed * 20.0, TAU);
    float flip = cos(turnAngle);
    vec2 q = rot2(seed * 6.0 + turnAngle * 0.3) * local;
    vec2 box = abs(q) - vec2(0.2 * max(abs(flip), 0.1), 0.12);
    float paper = length(max(box, 0.0)) + min(max(box.x, box.y), 0.0);
    vec3 hue = palette(seed * 2.0);
    float glint = pow(max(flip, 0.0), 12.0) * (0.4 + 0.8 * audioTreble());
    vec3 piece = hue * (0.35 + 0.45 * abs(flip)) * light + vec3(0.6) * glint * light;
    return mix(colour, piece, smoothstep(fwidth(g.x), 0.0, paper));
}

vec4 festivalFinaleFragment(vec2 fragCoord) {
    vec2 p = sceneCoord(fragCoord);
    float clock = festivalClock(1.2, 1.8);
    float form = festivalForm();
    // The sky and the stage's haze.
    vec3 colour = mix(paletteStop(1) * 0.3, paletteStop(0) * 0.12, smoothstep(-0.4, 0.6, p.y));
    // Searchlights crossing above the stage.
    for (int i = 0; i < 4; ++i) {
        float fi = float(i);
        vec2 from = vec2((fi - 1.5) * 0.45, -0.35);
        float angle = (fi < 2.0 ? 1.0 : -1.0) * (0.3 + 0.25 * sin(clock * 0.5 + fi));
        vec2 dir = vec2(sin(angle), cos(angle));
        vec2 d = p - from;
        float along = dot(d, dir);
        float across = abs(d.x * dir.y - d.y * dir.x);
        colour += palette(0.25 + 0.25 * fi) * smoothstep(0.025 + along * 0.06, 0.0, across) * step(0.0, along) * exp(-along * 0.9) * 0.5;
    }
    // The stage's arch of lights.
    vec2 s = (p - vec2(0.0, -0.42)) / vec2(1.0, 1.15);
    float archR = 0.62;
    float arch = abs(length(s) - archR) - 0.025;
    float bulbs = smoothstep(0.3, 0.1, abs(fract(atan(s.y, s.x) / PI * 30.0 - wrapPhase(clock / PI, 1.0)) - 0.5));
    vec3 archColour = palette(0.1 + 0.5 * kick());
    colour = mix(colour, archColour * (0.3 + 0.9 * bulbs) * (0.8 + 0.6 * kick()), smoothstep(fwidth(p.x), 0.0, arch) * step(-0.42, p.y));
    colour += archColour * glowFalloff(max(arch, 0.0), 0.03) * 0.4 * step(-0.42, p.y) * (0.6 + 0.8 * kick());
    // The stage floor.
    colour = mix(colour, mix(paletteStop(0), paletteStop(3), 0.3) * 0.25, smoothstep(-0.41, -0.43, p.y));
    // Streamers: curling ribbons falling through the beams.
    for (int i = 0; i < 5; ++i) {
        float fi = float(i);
        float x0 = (fi - 2.0) * 0.38 + 0.1 * sin(fi * 3.0);
        float fall = wrapPhase(phase() * 0.3 + fi * 0.37, 2.0);
        float y = p.y - 0.6 + fall;
        float curl = x0 + 0.06 * sin(y * 18.0 + fi) + 0.03 * sin(y * 7.0 - fi);
        float ribbon = abs(p.x - curl) - 0.008 * (0.6 + 0.4 * abs(cos(y * 18.0 + fi)));
        float length_ = step(-0.6, y) * step(y, 0.0);
        colour = mix(colour, palette(0.3 * fi) * (0.45 + 0.4 * abs(sin(y * 18.0 + fi))), smoothstep(fwidth(p.x), 0.0, ribbon) * length_);
    }
    // Confetti: three layers, far to near, thicker in front; a burst on the kick lights them.
    float light = 1.0 + 0.6 * kick();
    colour = finaleConfetti(colour, p, 0.035 * form, clock, 0.0, 0.6 * light);
    colour = finaleConfetti(colour, p, 0.06 * form, clock, 1.0, 0.85 * light);
    colour = finaleConfetti(colour, p, 0.1 * form, clock, 2.0, 1.0 * light);
    return finish(colour, fragCoord);
}
