// NativeExpansionCommon: the prelude of every expansion native shader file (the files whose
// name begins "NativeExpansion"). It is compiled in front of NativeCommon, which then brings the
// same block and helper kit as for every other native file; this text only says what the audio
// lanes of the block mean for expansion scenes:
//
//   uAudio = [pulse, 2·momentum, swell, treble level] × response; the bass is its band envelope.
//
// travel() of expansion scenes also surges forward with the beat clock.

#ifdef FRAGMENT_STAGE
#define NATIVE_LANE_PULSE uAudio.x
#define NATIVE_LANE_SWELL uAudio.z
#define NATIVE_LANE_BASS uLevels.x
#endif
