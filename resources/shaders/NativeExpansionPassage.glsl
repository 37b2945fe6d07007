// NativeExpansionPassage: native scenes of this family. Each scene is a function
// `vec4 <stem>Fragment(vec2 fragCoord)` built on the helper kit of the prelude.

// ---------------------------------------------------------------------------------------------
// Passages from Saffron Spindle to Photon Petals, with their coaster rides.
// ---------------------------------------------------------------------------------------------



// ---------------------------------------------------------------------------------------------
// Passages from Astral Torque to Neon Maelstrom, with their coaster rides.
// ---------------------------------------------------------------------------------------------
