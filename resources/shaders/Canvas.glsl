// Procedural geometry scenes: lit triangles and soft point sprites. The mesh is one interleaved
// 64-byte vertex: position @0, colour @16, uv @32, normal @48. The vertex stage places a copy of
// it on every tile of the canvas.

#ifdef VERTEX_STAGE
uniform mat4 uViewProjection;
uniform float uScale;         // of the mesh on a tile
uniform float uDepthStretch;  // of its depth on top of the scale
uniform float uBrightness;
uniform vec2 uRipple;  // how far the music moves a vertex, and the animation time
out vec4 vColor;
out vec2 vUV;
out vec3 vNormal;
out vec3 vWorld;
out float vNear;  // 1 in front of the canvas plane, 0 far behind it: the depth cue

// The camera stands 44 units in front of the canvas; tiles lift and sink about ±15 around it.
float nearness(float w) { return clamp((56.0 - w) / 24.0, 0.0, 1.0); }

// A vertex of the mesh on its tile (x, y and lift), then moved by the music's ripple.
vec3 placed(vec3 p, vec3 tile) {
    vec3 q = vec3(p.x * uScale + tile.x, p.y * uScale + tile.y,
                  p.z * uScale * uDepthStretch + tile.z);
    if (uRipple.x <= 0.0) {
        return q;
    }
    float a = uRipple.x;
    float t = uRipple.y;
    return vec3(q.x + a * sin(0.53 * q.y + 0.31 * q.z - 1.3 * t),
                q.y + a * sin(0.47 * q.x - 0.39 * q.z + 1.1 * t),
                q.z + a * sin(0.41 * q.x + 0.37 * q.y - 0.9 * t));
}

void emit(vec3 world, vec4 color, vec2 uv, vec3 normal) {
    vColor = vec4(color.rgb * uBrightness, 1.0);
    vUV = uv;
    vNormal = normal;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
    vNear = nearness(gl_Position.w);
}

#ifdef ENTRY_canvasVertex
// The mesh per vertex, its tile per instance.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec3 aNormal;
layout(location = 4) in vec3 aTile;
void main() { emit(placed(aPosition, aTile), aColor, aUV, aNormal); }
#endif

#ifdef ENTRY_canvasPointVertex
// One bead per reference, tile × vertex count + vertex, drawn in the order given (back to
// front). The mesh is four texels per vertex (position, colour, uv, normal), a tile one texel.
layout(location = 0) in uint aReference;
uniform samplerBuffer uVertices;
uniform samplerBuffer uTiles;
uniform int uVertexCount;
uniform float uPointSize;      // world units
uniform float uPixelsPerUnit;  // pixels per world unit, times the distance (44 at the canvas)
void main() {
    int vertex = int(aReference % uint(uVertexCount));
    int tile = int(aReference / uint(uVertexCount));
    vec3 position = texelFetch(uVertices, vertex * 4).xyz;
    vec4 color = texelFetch(uVertices, vertex * 4 + 1);
    vec2 uv = texelFetch(uVertices, vertex * 4 + 2).xy;
    emit(placed(position, texelFetch(uTiles, tile).xyz), color, uv, vec3(0.0));
    // Near beads a little larger, far ones smaller: strands in front stand out from those behind.
    float pixels = uPointSize * uPixelsPerUnit / max(gl_Position.w, 0.1) * mix(0.55, 1.15, vNear);
    gl_PointSize = clamp(pixels, 1.0, 128.0);
}
#endif
#endif

#ifdef FRAGMENT_STAGE
in vec4 vColor;
in vec2 vUV;
in vec3 vNormal;
in vec3 vWorld;
in float vNear;
uniform vec2 uRipple;  // the same block as the vertex stage's: the music's ripple, the time
out vec4 fragColor;

// The colour the mesh is painted in, held above a floor: a dark palette or a dim look still
// shows a lit surface rather than shapes cut out of the black canvas.
vec3 paint() {
    vec3 colour = vColor.rgb;
    float level = dot(colour, vec3(0.3, 0.59, 0.11));
    const float floorLevel = 0.34;
    return colour * clamp(floorLevel / max(level, 0.02), 1.0, 4.0);
}

// The music's swell and kick: the ripple amplitude rises with them, and the light rises with it,
// warming a little, so a beat reads as light on the surface rather than only as motion.
vec3 pulseLight(vec3 colour) {
    float pulse = clamp(uRipple.x * 2.2, 0.0, 1.0);
    vec3 lifted = colour * (1.0 + 0.45 * pulse) + vec3(0.05, 0.03, 0.0) * pulse;
    // A shoulder above 0.7 that levels off at 0.92 keeps a pale surface from burning to white
    // on a loud beat.
    vec3 over = max(lifted - 0.7, 0.0);
    return min(lifted, 0.7) + over / (1.0 + over / 0.22);
}

// A key, a fill and a rim light on a facet facing `normal`, and a depth cue that dims what lies
// far behind the canvas. `wrap` softens the key's fall-off: a faceted mesh lit with a wide wrap
// shows its form, not every triangle of it.
vec4 lit(vec3 normal, float ambient, float wrap) {
    vec3 key = normalize(vec3(-0.4, 0.6, 0.7));
    float diffuse = max((dot(normal, key) + wrap) / (1.0 + wrap), 0.0);
    float fill = 0.5 + 0.5 * normal.y;
    float rim = pow(max(1.0 - abs(normal.z), 0.0), 2.0);
    vec3 base = paint();
    vec3 colour = base * (ambient + 0.72 * diffuse + 0.18 * fill) + base * rim * 0.35;
    colour *= mix(0.62, 1.1, vNear);
    return vec4(pulseLight(colour), 1.0);
}

// The normal of the facet under the pixel, from the change of the position across it, turned
// to face the camera.
vec3 facetNormal() {
    vec3 normal = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    return normal.z < 0.0 ? -normal : normal;
}

#ifdef ENTRY_canvasFragment
// Smooth-shaded scenes carry unit normals; flat scenes carry zero normals and are lit by the
// normal of each facet. Where the normals of a smooth mesh cancel out between its corners (a
// ribbon folding over), the facet lights the pixel instead.
void main() {
    float n = length(vNormal);
    vec3 facet = facetNormal();  // outside the branch: derivatives need the whole pixel quad
    if (n < 0.5) {
        fragColor = lit(facet, 0.36, 1.1);
        return;
    }
    vec3 normal = vNormal / n;
    fragColor = lit(gl_FrontFacing ? normal : -normal, 0.28, 0.2);
}
#endif

#ifdef ENTRY_canvasSmoothFragment
// A smooth mesh whose normals never cancel out within a triangle: the same light without the
// facet's position, which the rasteriser then need not carry for every triangle.
void main() {
    vec3 normal = vNormal / length(vNormal);
    fragColor = lit(gl_FrontFacing ? normal : -normal, 0.28, 0.2);
}
#endif

#ifdef ENTRY_canvasFlatFragment
// A flat mesh, lit by its facets only: the rasteriser need not carry the normals.
void main() { fragColor = lit(facetNormal(), 0.36, 1.1); }
#endif

#ifdef ENTRY_canvasPointFragment
// A bead: a small lit sphere with a soft edge, dimmer the further it lies behind the canvas.
void main() {
    vec2 c = (gl_PointCoord - 0.5) * 2.0;
    float r = length(c);
    float alpha = (1.0 - smoothstep(0.7, 1.0, r)) * vColor.a;
    if (alpha <= 0.002) {
        discard;
    }
    vec3 normal = vec3(c.x, -c.y, sqrt(max(1.0 - r * r, 0.0)));
    float diffuse = max(dot(normal, normalize(vec3(-0.4, 0.5, 0.75))), 0.0);
    float highlight = pow(max(dot(normal, normalize(vec3(-0.25, 0.35, 0.9))), 0.0), 24.0);
    vec3 colour = paint() * (0.3 + 0.85 * diffuse) + vec3(0.6) * highlight * vColor.a;
    colour = pulseLight(colour * mix(0.45, 1.15, vNear));
    fragColor = vec4(colour, alpha * mix(0.6, 1.0, vNear));
}
#endif
#endif
