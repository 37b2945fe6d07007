// NativeFigures: the kit of the scenes that draw rounded performers, compiled after the
// common preludes in front of their files' own text (it needs only NativeCommon: its Dancer
// skeleton, smin and TAU).
//
// A dancer's body with the shape of a person rather than a jointed doll: limbs that taper from
// shoulder to fingertips and hip to ankle and run into one another, a torso that narrows at the
// waist between chest and hips, a neck, a head with a jaw and hair of its own, feet. Built on the
// skeleton of the kit's Dancer: figurePrepare works out, once a pixel, every point the body needs
// from the posed skeleton, so that the distance itself, taken at every step of a march, is only
// the tapered pieces and their blends (a software renderer pays for every branch of it alike).

struct Figure {
    vec3 fwd;
    vec3 up;
    vec3 hipL;
    vec3 hipR;
    vec3 pelvis;
    vec3 waist;
    vec3 chest;
    vec3 shoulderL;
    vec3 shoulderR;
    vec3 elbowL;
    vec3 elbowR;
    vec3 tipL;  // the fingertips
    vec3 tipR;
    vec3 thighL;
    vec3 thighR;
    vec3 kneeL;
    vec3 kneeR;
    vec3 ankleL;
    vec3 ankleR;
    vec3 toeL;
    vec3 toeR;
    vec3 neck;
    vec3 head;
    vec3 jaw;
    vec3 crown;  // the centre of the hair's cap
    vec3 hairA;  // the hair beyond the cap: a bun, a bob or a ponytail, from hairA to hairB
    vec3 hairB;
    vec3 hairRadii;  // the hair's radii at its two ends, and how far below the head it reaches
    float broad;
};

// The sine and cosine of a pose's angle, from their series after the angle is brought within a
// half turn of zero (within a thousandth): posing a dancer takes a dozen pairs a pixel, and the
// built-in functions are dear on a software renderer.
vec2 figureSinCos(float a) {
    float x = a - TAU * floor(a / TAU + 0.5);
    float x2 = x * x;
    float s = x * (1.0 + x2 * (-1.0 / 6.0 + x2 * (1.0 / 120.0 + x2 * (-1.0 / 5040.0 + x2 * (1.0 / 362880.0 - x2 / 39916800.0)))));
    float c = 1.0 + x2 * (-0.5 + x2 * (1.0 / 24.0 + x2 * (-1.0 / 720.0 + x2 * (1.0 / 40320.0 + x2 * (-1.0 / 3628800.0 + x2 / 479001600.0)))));
    return vec2(s, c);
}

// The sine and cosine of an angle within about 1.4 of zero (a limb's forward raise or bend, the
// turn and lean of the body), from their series alone: no wrapping needed, within 1/2500.
vec2 figureSinCosNear(float x) {
    float x2 = x * x;
    return vec2(x * (1.0 - x2 / 6.0 * (1.0 - x2 / 20.0 * (1.0 - x2 / 42.0))), 1.0 - x2 / 2.0 * (1.0 - x2 / 12.0 * (1.0 - x2 / 30.0)));
}

// The sine and cosine of a pose's angle; `small` (a constant at every call, so the choice costs
// nothing) vouches that it is within about 1.4 of zero.
vec2 figureTurn(float a, bool small) {
    return small ? figureSinCosNear(a) : figureSinCos(a);
}

// A limb's direction as dancerReach gives it.
vec3 figureReachOf(float side, float out_, float forward, bool small) {
    vec2 o = figureSinCos(out_);
    vec2 f = figureTurn(forward, small);
    return vec3(side * o.x * f.y, -o.y * f.y, f.x);
}

// The second bone of a limb as dancerBend gives it.
vec3 figureBendOf(vec3 first, float bend, vec3 hint, bool small) {
    vec3 across = hint - dot(hint, first) * first;
    across = dot(across, across) > 1e-6 ? normalize(across) : vec3(0.0, 0.0, 1.0);
    vec2 b = figureTurn(bend, small);
    return first * b.y + across * b.x;
}

// One limb of the dancer posed as dancerPose poses it (side -1 left, +1 right): the joint where
// it starts, and its middle and far joints, turned by r and put in place at the pelvis.
void figureLimb(float side, vec3 angles, vec3 start, vec3 hint, float first, float second, mat2 r, vec3 pelvis, bool small, out vec3 root, out vec3 middle, out vec3 end) {
    vec3 bone = figureReachOf(side, angles.x, angles.y, small);
    vec3 m = start + bone * first;
    vec3 e = m + figureBendOf(bone, angles.z, hint, small) * second;
    root = vec3(r * start.xz, start.y).xzy + pelvis;
    middle = vec3(r * m.xz, m.y).xzy + pelvis;
    end = vec3(r * e.xz, e.y).xzy + pelvis;
}

// The dancer posed as dancerPose poses her (the same angles and bones), written out limb by limb: a loop over the limbs that indexes her joints would cost every pixel
// a look-up of its own on a software renderer. Where `small`, the caller vouches that the turn,
// the lean and every limb's forward raise and bend stay within about 1.4 of zero, and those
// angles take the cheaper series (the outward reach may still go anywhere).
Dancer figurePose(vec3 pelvis, float turn, float lean, vec3 armL, vec3 armR, vec3 legL, vec3 legR, bool small) {
    Dancer d;
    vec2 tr = figureTurn(turn, small);
    mat2 r = mat2(tr.y, tr.x, -tr.x, tr.y);
    vec2 l = figureTurn(lean, small);
    vec3 up = vec3(-l.x, l.y, 0.0);
    vec3 side = vec3(l.y, l.x, 0.0);
    vec3 neck = up * 0.55;
    vec3 head = neck + up * 0.17;
    d.pelvis = pelvis;
    d.neck = vec3(r * neck.xz, neck.y).xzy + pelvis;
    d.head = vec3(r * head.xz, head.y).xzy + pelvis;
    vec3 shoulderL = neck - up * 0.04 - side * 0.19;
    vec3 shoulderR = neck - up * 0.04 + side * 0.19;
    vec3 root;
    vec3 middle;
    vec3 end;
    figureLimb(-1.0, armL, shoulderL, vec3(0.0, 0.4, 1.0), 0.3, 0.28, r, pelvis, small, root, middle, end);
    d.shoulder[0] = root;
    d.elbow[0] = middle;
    d.hand[0] = end;
    figureLimb(1.0, armR, shoulderR, vec3(0.0, 0.4, 1.0), 0.3, 0.28, r, pelvis, small, root, middle, end);
    d.shoulder[1] = root;
    d.elbow[1] = middle;
    d.hand[1] = end;
    figureLimb(-1.0, legL, vec3(-0.1, -0.02, 0.0), vec3(0.0, 0.0, -1.0), 0.45, 0.45, r, pelvis, small, root, middle, end);
    d.hip[0] = root;
    d.knee[0] = middle;
    d.foot[0] = end;
    figureLimb(1.0, legR, vec3(0.1, -0.02, 0.0), vec3(0.0, 0.0, -1.0), 0.45, 0.45, r, pelvis, small, root, middle, end);
    d.hip[1] = root;
    d.knee[1] = middle;
    d.foot[1] = end;
    return d;
}

// The dancer posed with every angle free to go anywhere.
Dancer figurePose(vec3 pelvis, float turn, float lean, vec3 armL, vec3 armR, vec3 legL, vec3 legR) {
    return figurePose(pelvis, turn, lean, armL, armR, legL, legR, false);
}

// How far the feet point on along the shins (1: on pointe), set by a scene before it prepares.
float figurePointe = 0.0;

// A limb that tapers from radius ra at a to rb at b.
float figureCone(vec3 p, vec3 a, vec3 b, float ra, float rb) {
    vec3 pa = p - a;
    vec3 ba = b - a;
    float h = clamp(dot(pa, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0);
    return length(pa - ba * h) - mix(ra, rb, h);
}

// Prepares the performer posed as d; `look` picks the build (x: 0 slender … 1 broad) and the
// hair (y: below 1/3 a bun, below 2/3 a bob, below 1 a ponytail, else a crop).
Figure figurePrepare(Dancer d, vec2 look) {
    Figure fig;
    vec3 spine = d.neck - d.pelvis;
    vec3 up = spine / 0.55;
    vec3 f = cross(d.shoulder[1] - d.shoulder[0], spine);
    f.y = 0.0;
    vec3 fwd = dot(f, f) > 1e-8 ? normalize(f) : vec3(0.0, 0.0, 1.0);
    fig.fwd = fwd;
    fig.up = up;
    fig.broad = look.x;
    vec3 hips = (d.hip[1] - d.hip[0]) * 0.3;
    fig.hipL = d.pelvis - hips + up * 0.02;
    fig.hipR = d.pelvis + hips + up * 0.02;
    fig.pelvis = d.pelvis + up * 0.02;
    fig.waist = d.pelvis + spine * 0.42;
    fig.chest = d.pelvis + spine * 0.74 + fwd * 0.015;
    fig.shoulderL = d.shoulder[0];
    fig.shoulderR = d.shoulder[1];
    fig.elbowL = d.elbow[0];
    fig.elbowR = d.elbow[1];
    fig.tipL = d.hand[0] + (d.hand[0] - d.elbow[0]) * 0.28;
    fig.tipR = d.hand[1] + (d.hand[1] - d.elbow[1]) * 0.28;
    fig.thighL = d.hip[0];
    fig.thighR = d.hip[1];
    fig.kneeL = d.knee[0];
    fig.kneeR = d.knee[1];
    vec3 shinL = (d.foot[0] - d.knee[0]) / 0.45;
    vec3 shinR = (d.foot[1] - d.knee[1]) / 0.45;
    fig.ankleL = d.foot[0] + shinL * 0.02;
    fig.ankleR = d.foot[1] + shinR * 0.02;
    // The foot runs forward from the ankle, or on along the shin where she is on pointe.
    fig.toeL = d.foot[0] + normalize(mix(fwd, shinL, figurePointe)) * 0.14;
    fig.toeR = d.foot[1] + normalize(mix(fwd, shinR, figurePointe)) * 0.14;
    fig.neck = d.neck - up * 0.06;
    fig.head = d.head;
    fig.jaw = d.head + fwd * 0.035 - up * 0.05;
    fig.crown = d.head - fwd * 0.018 + up * 0.012;
    if (look.y < 0.333) {
        // A bun high on the back of the head.
        fig.hairA = d.head + up * 0.07 - fwd * 0.075;
        fig.hairB = fig.hairA;
        fig.hairRadii = vec3(0.05, 0.05, 0.2);
    } else if (look.y < 0.667) {
        // A bob to the jaw, fuller at the sides.
        fig.hairA = d.head - fwd * 0.03 + up * 0.01;
        fig.hairB = d.head - fwd * 0.035 - up * 0.03;
        fig.hairRadii = vec3(0.11, 0.105, 0.075);
    } else if (look.y < 1.0) {
        // A ponytail from the crown down the back.
        fig.hairA = d.head + up * 0.05 - fwd * 0.09;
        fig.hairB = d.head - up * 0.2 - fwd * 0.15;
        fig.hairRadii = vec3(0.035, 0.018, 0.3);
    } else {
        // Hair cropped close to the skull.
        fig.hairA = d.head - fwd * 0.012 + up * 0.018;
        fig.hairB = fig.hairA;
        fig.hairRadii = vec3(0.094, 0.094, 0.0);
    }
    return fig;
}

// The head (x) and the hair (y) at p.
vec2 figureHeadHair(Figure fig, vec3 p) {
    vec3 h = p - fig.head;
    // The skull tapering to the jaw: an egg.
    float head = figureCone(p, fig.head + fig.up * 0.01, fig.jaw, 0.09, 0.058);
    float hair = length(p - fig.crown) - 0.1;
    // The hair beyond the cap never falls over the face nor below its reach.
    float more = max(figureCone(p, fig.hairA, fig.hairB, fig.hairRadii.x, fig.hairRadii.y),
                     max(dot(h, fig.fwd) - 0.02, -dot(h, fig.up) - fig.hairRadii.z));
    return vec2(head, smin(hair, more, 0.03));
}

// Distance to the prepared performer's body.
float figureDistance(Figure fig, vec3 p) {
    float broad = fig.broad;
    // The belly from the hips to the waist, the ribs from the waist up to the shoulders, the
    // neck, the head with its jaw, and the hair.
    float body = figureCone(p, fig.pelvis, fig.waist, 0.12 - 0.02 * broad, 0.078 + 0.03 * broad);
    body = smin(body, figureCone(p, fig.waist, fig.chest + fig.up * 0.04, 0.082 + 0.03 * broad, 0.12 + 0.04 * broad), 0.07);
    body = smin(body, figureCone(p, fig.shoulderL, fig.shoulderR, 0.05 + 0.012 * broad, 0.05 + 0.012 * broad), 0.06);
    body = smin(body, figureCone(p, fig.neck, fig.head - fig.up * 0.06, 0.042 + 0.01 * broad, 0.036), 0.03);
    vec2 headHair = figureHeadHair(fig, p);
    body = smin(body, min(headHair.x, headHair.y), 0.02);
    // An arm from the shoulder through the elbow to the fingertips and a leg from the hip through
    // the knee to the ankle, and the foot: for each pair only the one with a joint nearer the
    // point is measured, for a dancer whose limbs keep apart (the other is then further off than
    // the body, or than this limb).
    vec3 midL = 0.5 * (fig.elbowL + fig.tipL);
    vec3 midR = 0.5 * (fig.elbowR + fig.tipR);
    float nearL = min(min(dot(p - fig.elbowL, p - fig.elbowL), dot(p - midL, p - midL)), dot(p - fig.tipL, p - fig.tipL));
    float nearR = min(min(dot(p - fig.elbowR, p - fig.elbowR), dot(p - midR, p - midR)), dot(p - fig.tipR, p - fig.tipR));
    bool left = nearL < nearR;
    vec3 shoulder = left ? fig.shoulderL : fig.shoulderR;
    vec3 elbow = left ? fig.elbowL : fig.elbowR;
    vec3 tip = left ? fig.tipL : fig.tipR;
    // The joints of the limbs are rounded by the tapers meeting, not blended.
    float arm = min(figureCone(p, shoulder, elbow, 0.055 + 0.01 * broad, 0.04), figureCone(p, elbow, tip, 0.04, 0.02));
    vec3 shinL = 0.5 * (fig.kneeL + fig.ankleL);
    vec3 shinR = 0.5 * (fig.kneeR + fig.ankleR);
    nearL = min(min(dot(p - fig.kneeL, p - fig.kneeL), dot(p - shinL, p - shinL)), dot(p - fig.toeL, p - fig.toeL));
    nearR = min(min(dot(p - fig.kneeR, p - fig.kneeR), dot(p - shinR, p - shinR)), dot(p - fig.toeR, p - fig.toeR));
    left = nearL < nearR;
    vec3 knee = left ? fig.kneeL : fig.kneeR;
    vec3 ankle = left ? fig.ankleL : fig.ankleR;
    float leg = min(figureCone(p, left ? fig.thighL : fig.thighR, knee, 0.085 - 0.01 * broad, 0.054), figureCone(p, knee, ankle, 0.054, 0.03));
    leg = smin(leg, figureCone(p, ankle - fig.up * 0.02, left ? fig.toeL : fig.toeR, 0.034, 0.022), 0.02);
    body = smin(body, arm, 0.05);
    return smin(body, leg, 0.05);
}

// Distance from a point to the segment a…b.
float figureBone(vec3 p, vec3 a, vec3 b) {
    vec3 pa = p - a;
    vec3 ba = b - a;
    return length(pa - ba * clamp(dot(pa, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0));
}

// How dark the face's features are at a point of the head: brows over the eyes and the lips,
// softened to nothing where they would be finer than `blur` (the size of a pixel there).
float figureFace(Figure fig, vec3 p, float blur) {
    vec3 h = p - fig.head;
    vec3 side = normalize(cross(fig.up, fig.fwd));
    float front = dot(h, fig.fwd);
    vec2 f = vec2(abs(dot(h, side)), dot(h, fig.up));
    float eyes = length((f - vec2(0.032, 0.0)) * vec2(1.0, 1.8)) - 0.014;
    float mouth = length((f - vec2(0.0, -0.052)) * vec2(1.0, 3.0)) - 0.018;
    float width = max(blur, 0.004);
    float marks = smoothstep(width, -width, min(eyes, mouth));
    return marks * smoothstep(0.04, 0.07, front) * smoothstep(0.012, 0.004, blur);
}

// A performer lit by a key light and a rim light: skin with a soft warm wrap, hair with a sheen
// along it, the costume in its own colour. n the surface normal, v the way to the eye.
vec3 figureShade(vec2 material, vec3 n, vec3 v, vec3 toKey, vec3 keyColour, vec3 rimColour, vec3 costume, vec3 skinTone, vec3 hairTone) {
    float key = dot(n, toKey);
    float wrap = max(key + 0.35, 0.0) / 1.35;
    float facing = clamp(dot(n, v), 0.0, 1.0);
    float edge = 1.0 - facing;
    vec3 halfway = normalize(toKey + v);
    // The highlight's falloff, a 24th power, by squaring.
    float g2 = square(max(dot(n, halfway), 0.0));
    float g8 = square(square(g2));
    float gloss = g8 * square(g8);
    vec3 albedo = mix(mix(costume, skinTone, material.x), hairTone, material.y);
    // Skin takes the light round its edge; cloth falls off sooner.
    float diffuse = mix(max(key, 0.0), wrap, material.x * 0.8 + 0.2);
    vec3 colour = albedo * (keyColour * diffuse + 0.12 + 0.18 * max(n.y, 0.0));
    colour += keyColour * gloss * mix(0.35, 0.18, material.x) * (1.0 - 0.6 * material.y);
    colour += rimColour * edge * edge * edge * (0.8 - 0.4 * material.y);
    return colour;
}
