/*
 * Plays sound through PortAudio's default output device by opening a float32 callback stream and
 * passing each callback's buffer to the PlayerCore for rendering. create() initialises the library
 * and checks that the device really opens, while start() opens the real stream, first at the
 * source rate and then at the device's default rate. start() then tells the core the chosen format
 * and starts a service thread that polls completions every 4 ms against the stream clock. start()
 * tries the rate the last configure() set, 44100 until then, and stop() joins the service thread
 * before it closes the stream.
 */
#include "audio/PortAudioOutput.h"

#include "audio/AudioStrings.h"

#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

#include <chrono>

namespace tess {
namespace {

// PortAudio and ALSA print their probing noise on stderr; keep it out of the user's terminal
// while the library looks at the devices.
class QuietStderr {
public:
    // If either the dup or the open fails, stderr is left as it is; the null descriptor is closed
    // in both cases because dup2 holds its own reference to it.
    QuietStderr() {
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            ::dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    // Restores stderr only when the saved copy exists; if the redirect was skipped, this re-points
    // stderr at its own duplicate.
    ~QuietStderr() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    // A copy would restore and close the same saved descriptor twice.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// Has PortAudio's exact callback signature and forwards to the static member, whose declared
// parameter types are void* and unsigned long.
int streamCallback(const void* input, void* output, unsigned long frames,
                   const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags flags,
                   void* self) {
    return PortAudioOutput::callback(input, output, frames, timeInfo, flags, self);
}

// Returns nullptr when there is no default device, no info for it, or Pa_OpenStream fails; a null
// callback opens a blocking stream, which create() uses only as a probe.
PaStream* openStream(double rate, int channels, PaStreamCallback* callback, void* user) {
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device == paNoDevice) {
        return nullptr;
    }
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (info == nullptr) {
        return nullptr;
    }
    PaStreamParameters params{};
    params.device = device;
    params.channelCount = channels;
    params.sampleFormat = paFloat32;
    params.suggestedLatency = info->defaultHighOutputLatency;
    PaStream* stream = nullptr;
    if (Pa_OpenStream(&stream, nullptr, &params, rate, paFramesPerBufferUnspecified, paNoFlag,
                      callback, user) != paNoError) {
        return nullptr;
    }
    return stream;
}

}  // namespace

// Every failure after Pa_Initialize calls Pa_Terminate, so a null result leaves the library
// uninitialised; on success it stays initialised until the destructor.
std::unique_ptr<PortAudioOutput> PortAudioOutput::create() {
    QuietStderr quiet;
    if (Pa_Initialize() != paNoError) {
        return nullptr;
    }
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (info == nullptr || info->maxOutputChannels < 1) {
        Pa_Terminate();
        return nullptr;
    }
    // A device that is listed but cannot open (no server behind it) counts as none.
    PaStream* probe =
        openStream(info->defaultSampleRate, info->maxOutputChannels >= 2 ? 2 : 1, nullptr, nullptr);
    if (probe == nullptr) {
        Pa_Terminate();
        return nullptr;
    }
    Pa_CloseStream(probe);
    return std::unique_ptr<PortAudioOutput>(new PortAudioOutput());
}

// stop() runs first so no callback or service poll is still running when the library shuts down.
PortAudioOutput::~PortAudioOutput() {
    stop();
    Pa_Terminate();
}

// Runs on PortAudio's real-time thread; it always returns paContinue, so the stream only ends
// through stop().
int PortAudioOutput::callback(const void*, void* output, unsigned long frames, const void* timeInfo,
                              unsigned long, void* self) {
    auto* me = static_cast<PortAudioOutput*>(self);
    const auto* time = static_cast<const PaStreamCallbackTimeInfo*>(timeInfo);
    // Some host APIs leave the DAC time at 0: estimate it from the current time and latency.
    const double dac = time->outputBufferDacTime > 0 ? time->outputBufferDacTime
                                                     : time->currentTime + me->latency_;
    me->core_.render(static_cast<float*>(output), static_cast<std::int64_t>(frames), dac);
    return paContinue;
}

// Calling it again while a stream runs succeeds without doing anything; failures come back as
// user-facing text.
std::optional<std::string> PortAudioOutput::start() {
    if (stream_ != nullptr) {
        return std::nullopt;
    }
    QuietStderr quiet;
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (info == nullptr) {
        return std::string(audio_strings::kNoOutputDevice);
    }
    // Stereo when the device has two or more outputs, otherwise mono.
    const int channels = info->maxOutputChannels >= 2 ? 2 : 1;
    // The soundtrack's own rate first; the device's rate with conversion otherwise.
    double rate = sourceRate_;
    // For example, a 48000 Hz soundtrack on a device that refuses that rate falls back to its
    // default rate, and the core converts.
    PaStream* stream = openStream(rate, channels, &streamCallback, this);
    if (stream == nullptr) {
        rate = info->defaultSampleRate;
        stream = openStream(rate, channels, &streamCallback, this);
    }
    if (stream == nullptr) {
        return std::string(audio_strings::kNoOutputDevice);
    }
    // Set before Pa_StartStream, because the device format may only change while no render runs.
    core_.setDeviceFormat(rate, channels);
    if (const PaStreamInfo* streamInfo = Pa_GetStreamInfo(stream)) {
        latency_ = streamInfo->outputLatency;
    }
    const PaError started = Pa_StartStream(stream);
    // On failure stream_ stays null, so isRunning() stays false and stop() has nothing to do.
    if (started != paNoError) {
        Pa_CloseStream(stream);
        return std::string(Pa_GetErrorText(started));
    }
    stream_ = stream;
    serviceRunning_ = true;
    service_ = std::thread([this] {
        while (serviceRunning_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            // Pa_GetStreamTime is the same clock as the DAC times given to render(), so ends are
            // judged consistently.
            core_.serviceCompletions(Pa_GetStreamTime(static_cast<PaStream*>(stream_)));
        }
    });
    return std::nullopt;
}

void PortAudioOutput::stop() {
    if (stream_ == nullptr) {
        return;
    }
    // The thread is joined before the stream closes, so no poll reads the time of a closed stream.
    serviceRunning_ = false;
    if (service_.joinable()) {
        service_.join();
    }
    Pa_StopStream(static_cast<PaStream*>(stream_));
    Pa_CloseStream(static_cast<PaStream*>(stream_));
    stream_ = nullptr;
}

void PortAudioOutput::configure(double sampleRate, int channels) {
    // A running stream keeps its rate; the new rate is tried at the next start().
    sourceRate_ = sampleRate;
    core_.configure(sampleRate, channels);
}

void PortAudioOutput::schedule(std::shared_ptr<const PcmStore> store, std::int64_t start,
                               std::int64_t count, Completion completion) {
    core_.schedule(std::move(store), start, count, std::move(completion));
}

std::optional<std::int64_t> PortAudioOutput::playerSampleTime() const {
    // Gives no position while no stream runs, whatever the core holds.
    if (stream_ == nullptr) {
        return std::nullopt;
    }
    return core_.sampleTime();
}

}  // namespace tess
