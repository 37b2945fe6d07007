#pragma once

// Radio over a real local library: the radio library reads a fresh folder, songs are analysed on
// worker threads and play through a real audio controller on a silent output. Only the
// visualizer library and the settings come from the harness.

#include "RadioFakes.h"
#include "RadioTestSupport.h"

#include "audio/AudioController.h"
#include "audio/NullAudioOutput.h"
#include "platform/MainLoop.h"
#include "radio/RadioAudio.h"
#include "radio/SongPreparer.h"

#include <memory>

namespace tess::testing {

struct RadioRig {
    explicit RadioRig(RadioHarness& h)
        : library(libraryOptions(freshFolder())),
          source(library),
          preparer(MainLoop::qt()),
          audio(MainLoop::qt(), std::make_unique<NullAudioOutput>()),
          radio(RadioController::Parts{.defaults = *h.store,
                                       .library = source,
                                       .presets = h.presets(),
                                       .preparer = preparer,
                                       .loop = MainLoop::qt(),
                                       .infoCatalogURL = std::nullopt,
                                       .personalRoot = freshFolder(),
                                       .random = &h.random}) {
        radio.attach(std::make_unique<AudioControllerRadioAudio>(audio));
    }

    RadioLibrary library;
    RadioLibrarySource source;
    ThreadPoolSongPreparer preparer;
    AudioController audio;
    RadioController radio;
};

}  // namespace tess::testing
