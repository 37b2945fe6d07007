// Procedural geometry scenes: lit triangles and soft point sprites. The vertex layout is one
// interleaved 64-byte vertex: position @0, colour @16, uv @32, normal @48.

#ifdef VERTEX_STAGE
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec3 aNormal;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUV;
out vec3 vNormal;
out vec3 vWorld;

#ifdef ENTRY_canvasVertex
void main() {
    vColor = aColor;
    vUV = aUV;
    vNormal = aNormal;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
#endif

#ifdef ENTRY_canvasPointVertex
uniform float uPointSize;      // world units
uniform float uPixelsPerUnit;  // pixels per world unit, times the distance (44 at the canvas)
void main() {
    vColor = aColor;
    vUV = aUV;
    vNormal = aNormal;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    float pixels = uPointSize * uPixelsPerUnit / max(gl_Position.w, 0.1);
    gl_PointSize = clamp(pixels, 1.0, 128.0);
}
#endif
#endif

#ifdef FRAGMENT_STAGE
in vec4 vColor;
in vec2 vUV;
in vec3 vNormal;
in vec3 vWorld;
out vec4 fragColor;

#ifdef ENTRY_canvasFragment
// Smooth-shaded scenes carry unit normals: light them with a key, a fill and a rim. Flat
// scenes carry zero normals and keep the builder's colours.
void main() {
    float n = length(vNormal);
    if (n < 0.5) {
        fragColor = vec4(vColor.rgb, 1.0);
        return;
    }
    vec3 normal = vNormal / n;
    if (!gl_FrontFacing) {
        normal = -normal;
    }
    vec3 key = normalize(vec3(-0.4, 0.6, 0.7));
    float diffuse = max(dot(normal, key), 0.0);
    float fill = 0.5 + 0.5 * normal.y;
    float rim = pow(1.0 - abs(normal.z), 2.0);
    vec3 colour = vColor.rgb * (0.28 + 0.72 * diffuse + 0.18 * fill) + vColor.rgb * rim * 0.35;
    fragColor = vec4(colour, 1.0);
}
#endif

#ifdef ENTRY_canvasPointFragment
void main() {
    float r = length(gl_PointCoord - 0.5) * 2.0;
    float body = 1.0 - smoothstep(0.55, 1.0, r);
    float core = 1.0 - smoothstep(0.0, 0.35, r);
    float alpha = clamp(body * 0.85 + core * 0.15, 0.0, 1.0) * vColor.a;
    if (alpha <= 0.002) {
        discard;
    }
    fragColor = vec4(vColor.rgb * (1.0 + 0.6 * core), alpha);
}
#endif
#endif
