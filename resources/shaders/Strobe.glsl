// Full-target passes: the white flash, the projectM compositor, the forward zoom and the content
// blur. All of them draw one covering triangle from whiteFlashVertex, and so do the spatial and
// native scenes. Each entry point is compiled on its own (ENTRY_<name> is defined for it).

#ifdef VERTEX_STAGE
#ifdef ENTRY_whiteFlashVertex
out vec2 vUV;
// One triangle covering the whole target.
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#endif

#ifdef FRAGMENT_STAGE
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uSource;

// Samples outside the frame mirror back into it instead of smearing the border.
vec4 sampleMirrored(vec2 uv) {
    uv = 1.0 - abs(1.0 - mod(uv, 2.0));
    return texture(uSource, uv);
}

#ifdef ENTRY_whiteFlashFragment
uniform float uAmount;
void main() { fragColor = vec4(1.0, 1.0, 1.0, clamp(uAmount, 0.0, 1.0)); }
#endif

#ifdef ENTRY_projectMFragment
uniform vec4 uLook;  // brightness, zoom, rotation, 0
uniform vec2 uTargetSize;
void main() {
    float aspect = uTargetSize.x / max(uTargetSize.y, 1.0);
    vec2 p = vUV - 0.5;
    p.x *= aspect;
    float c = cos(uLook.z);
    float s = sin(uLook.z);
    p = mat2(c, s, -s, c) * p / max(uLook.y, 0.05);
    p.x /= aspect;
    vec3 colour = sampleMirrored(p + 0.5).rgb * max(uLook.x, 0.0);
    fragColor = vec4(colour, 1.0);
}
#endif

#ifdef ENTRY_forwardZoomFragment
uniform float uDepth;  // octaves of magnification, never below 0
// One picture, magnified about the frame's centre. The depth (how it moves in, and when it may
// return) is worked out from the frame's inputs before the pass; the magnification is never
// below 1, so every sample lies inside the frame and no edge or mirrored copy shows.
void main() {
    vec2 p = vUV - 0.5;
    fragColor = vec4(texture(uSource, 0.5 + p * exp2(-max(uDepth, 0.0))).rgb, 1.0);
}
#endif

#ifdef ENTRY_contentBlurFragment
uniform vec2 uOffset;  // blur radius along one axis, in texture units
void main() {
    const float weights[5] = float[5](0.2270270, 0.1945946, 0.1216216, 0.0540541, 0.0162162);
    vec3 sum = texture(uSource, vUV).rgb * weights[0];
    for (int i = 1; i < 5; ++i) {
        vec2 o = uOffset * (float(i) / 4.0);
        sum += texture(uSource, vUV + o).rgb * weights[i];
        sum += texture(uSource, vUV - o).rgb * weights[i];
    }
    fragColor = vec4(sum, 1.0);
}
#endif

#endif
