// NativeExpansionBore: native scenes of this family. Each scene is a function
// `vec4 <stem>Fragment(vec2 fragCoord)` built on the helper kit of the prelude.
