/*
 * Plays sounds through OpenAL, handing out small integer ids for loaded sounds and running voices.
 * Loading turns a short sound into one device buffer shared by its voices, while a long sound that
 * can be streamed keeps only its path. Playing takes a slot, which pairs an OpenAL source with the
 * voice using it, and attaches either the shared buffer or a fresh stream with its own buffers.
 * Streams advance only when advance() is called, so it has to run every frame while one plays.
 * Pausing marks the voices it holds back, and the other methods treat those as still in use.
 */
#include "openal/openal_audio.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#ifdef GARAGE_QUIET_ALSA
#include <alsa/asoundlib.h>

#include <cstdlib>
#endif

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/log_line.hpp"
#include "common/sound_file.hpp"

namespace platform {
namespace {

// Enough for every sound a scene plays at once; the oldest short sound gives
// way when a scene asks for more.
constexpr int kSources = 32;
// A streamed sound plays from a few short buffers, refilled every frame:
// a second of sound queued, so a slow frame does not make it stutter.
constexpr int kStreamBuffers = 4;
constexpr double kStreamBufferSeconds = 0.25;

// Slots are added only in the constructor, so a Slot reference stays good for the object's life.
// Sounds are only ever appended, so a SoundId remains a valid index into sounds_.
class OpenAlAudio final : public Audio {
public:
    OpenAlAudio(ALCdevice* device, ALCcontext* context, LogSink log)
        : device_(device), context_(context), log_(std::move(log)) {
        // Sources are requested one at a time so that a device with a lower limit still yields the
        // ones it can give. The alGetError call before each request drops any older error that
        // would otherwise be taken for this one's.
        for (int i = 0; i < kSources; ++i) {
            ALuint source = 0;
            alGetError();
            alGenSources(1, &source);
            if (alGetError() != AL_NO_ERROR) break;  // the device allows fewer
            slots_.emplace_back();
            slots_.back().source = source;
        }
    }

    // The order matters: OpenAL will not delete a buffer still attached to a source, so sources go
    // before the shared buffers. The context must stop being current before it is destroyed, and
    // the device closes last.
    ~OpenAlAudio() override {
        for (Slot& s : slots_) {
            alSourceStop(s.source);
            end_stream(s);
            alDeleteSources(1, &s.source);
        }
        // Streamed sounds hold buffer 0 here, which OpenAL accepts and ignores.
        for (Sound& s : sounds_) alDeleteBuffers(1, &s.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    // Each path is settled once: a repeated load returns the same id, and a path that failed
    // returns kNoSound without a second read or log line.
    SoundId load(const std::string& path) override {
        if (auto it = by_path_.find(path); it != by_path_.end()) return it->second;
        if (failed_.count(path)) return kNoSound;
        std::string error;
        // A long sound is only checked now; it is read from its file while it plays.
        if (double seconds = 0; sound_file_length(path, seconds, error) && seconds >= kStreamedSeconds) {
            if (SoundStream::open(path, error)) {
                sounds_.push_back({0, seconds, path});
                SoundId id = static_cast<SoundId>(sounds_.size() - 1);
                by_path_.emplace(path, id);
                return id;
            }
        }
        // A long file that SoundStream cannot open, such as a WAV, arrives here with error set and
        // is decoded whole instead. Without the clear, that leftover message would make a good
        // decode count as a failure.
        error.clear();
        DecodedSound decoded;
        ALuint buffer = 0;
        if (decode_sound_file(path, decoded, error) && !upload(decoded, buffer))
            error = "cannot load sound " + path + ": the audio device refused its samples";
        if (!error.empty()) {
            failed_.insert(path);
            write_log(log_, error);
            return kNoSound;
        }
        sounds_.push_back({buffer, decoded.seconds(), {}});
        SoundId id = static_cast<SoundId>(sounds_.size() - 1);
        by_path_.emplace(path, id);
        return id;
    }

    double length_seconds(SoundId sound) const override {
        return valid(sound) ? sounds_[sound].seconds : 0.0;
    }

    VoiceId play(SoundId sound, bool loop, float volume) override {
        if (!valid(sound) || slots_.empty()) return kNoVoice;
        Slot& slot = free_slot();
        // The slot may still carry an earlier voice, paused or playing. OpenAL refuses to change
        // the buffer of such a source, so it is stopped first, and a previous stream is taken down
        // before the new sound is attached.
        alSourceStop(slot.source);
        end_stream(slot);
        const Sound& s = sounds_[sound];
        if (!s.stream_path.empty()) {
            if (!begin_stream(slot, s.stream_path, loop)) return kNoVoice;
        } else {
            alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(s.buffer));
            alSourcei(slot.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        }
        alSourcef(slot.source, AL_GAIN, volume);
        // Voice numbers are not reused when a slot is, so an id whose slot was taken over finds
        // nothing and cannot stop or change the newer voice.
        slot.voice = next_voice_++;
        slot.loop = loop;
        slot.started = ++play_count_;
        // While everything is paused a new voice waits with the others.
        slot.held = paused_;
        if (!paused_) alSourcePlay(slot.source);
        return slot.voice;
    }

    void stop(VoiceId voice) override {
        if (Slot* s = find(voice)) {
            alSourceStop(s->source);
            end_stream(*s);
            s->voice = kNoVoice;
            s->held = false;
        }
    }

    bool playing(VoiceId voice) const override {
        const Slot* s = find(voice);
        // A stream that ran dry for a moment is still playing: the next frame refills it.
        return s && (s->held || state(*s) == AL_PLAYING || (s->stream && !s->stream->ended));
    }

    void set_volume(VoiceId voice, float volume) override {
        if (Slot* s = find(voice)) alSourcef(s->source, AL_GAIN, volume);
    }

    // The device keeps its own time; streams are refilled here, once a frame.
    void advance(double) override {
        for (Slot& s : slots_)
            if (s.stream && s.voice != kNoVoice) refill(s);
    }

    void set_paused(bool paused) override {
        if (paused == paused_) return;
        paused_ = paused;
        for (Slot& s : slots_) {
            if (s.voice == kNoVoice) continue;
            // Only voices sounding at this moment are held, so one that already finished is not
            // started again on resume.
            if (paused && state(s) == AL_PLAYING) {
                alSourcePause(s.source);
                s.held = true;
            } else if (!paused && s.held) {
                alSourcePlay(s.source);
                s.held = false;
            }
        }
    }

    // Mutes through the listener's gain, which leaves each voice's own volume intact and also
    // covers voices started later.
    void set_muted(bool muted) override { alListenerf(AL_GAIN, muted ? 0.0f : 1.0f); }
    std::size_t sound_count() const override { return sounds_.size(); }

private:
    struct Sound {
        ALuint buffer;  // 0 for a streamed sound
        double seconds;
        std::string stream_path;  // streamed from this file, when not empty
    };
    // The file closes with the struct, but the OpenAL buffers do not free themselves: end_stream
    // has to run before a Stream is dropped.
    struct Stream {
        std::unique_ptr<SoundStream> file;
        ALuint buffers[kStreamBuffers] = {};
        std::vector<std::int16_t> samples;  // one buffer's worth, reused
        bool loop = false;
        bool ended = false;  // the file is read to its end (never, when looping)
    };
    // After a sound runs out by itself, voice keeps its number until the slot is reused or
    // stopped; whether it still sounds is asked of the source.
    struct Slot {
        ALuint source = 0;
        VoiceId voice = kNoVoice;
        std::uint64_t started = 0;  // play order, to find the oldest
        bool loop = false;
        bool held = false;  // paused by set_paused (or started while paused)
        std::unique_ptr<Stream> stream;
    };

    bool begin_stream(Slot& slot, const std::string& path, bool loop) {
        std::string error;
        auto stream = std::make_unique<Stream>();
        stream->file = SoundStream::open(path, error);
        if (!stream->file) {
            write_log(log_, error);
            return false;
        }
        alGetError();
        alGenBuffers(kStreamBuffers, stream->buffers);
        if (alGetError() != AL_NO_ERROR) return false;
        stream->loop = loop;
        // One buffer's worth of interleaved samples: at 44100 Hz in stereo, 11025 frames times 2
        // channels gives 22050 samples. The cast comes before the multiplication, so the size is
        // always a whole number of frames.
        stream->samples.resize(static_cast<std::size_t>(stream->file->sample_rate() * kStreamBufferSeconds) *
                               stream->file->channels());
        // A source holding a single attached buffer cannot take queued ones, so it is emptied
        // first. Source looping stays off because it would repeat the queued pieces; fill() loops
        // by rewinding the file.
        alSourcei(slot.source, AL_BUFFER, 0);
        alSourcei(slot.source, AL_LOOPING, AL_FALSE);
        for (ALuint buffer : stream->buffers)
            if (fill(*stream, buffer)) alSourceQueueBuffers(slot.source, 1, &buffer);
        slot.stream = std::move(stream);
        return true;
    }

    // The next piece of the file into buffer; false once a sound that does not loop has ended.
    bool fill(Stream& stream, ALuint buffer) {
        if (stream.ended) return false;
        SoundStream& file = *stream.file;
        const int want = static_cast<int>(stream.samples.size()) / file.channels();
        int got = 0;
        bool rewound = false;
        // A read may return fewer frames than asked, so reading goes on until the buffer is full.
        // When looping, the end of the file rewinds and continues in the same buffer, leaving no
        // gap at the seam. Two empty reads with a rewind between them mean there is nothing to
        // play, and the loop gives up.
        while (got < want) {
            int n = file.read(stream.samples.data() + static_cast<std::size_t>(got) * file.channels(),
                              want - got);
            if (n > 0) {
                got += n;
                rewound = false;
                continue;
            }
            if (!stream.loop || rewound) break;  // the end, or a file with no samples at all
            file.rewind();
            rewound = true;
        }
        // A short last piece is still uploaded; the next call then returns false. If the file ends
        // exactly on a buffer's edge, ended is set one call later, when nothing is read.
        if (got < want && !stream.loop) stream.ended = true;
        if (got == 0) return false;
        alBufferData(
            buffer, file.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, stream.samples.data(),
            static_cast<ALsizei>(static_cast<std::size_t>(got) * file.channels() * sizeof(std::int16_t)),
            file.sample_rate());
        return true;
    }

    void refill(Slot& slot) {
        Stream& stream = *slot.stream;
        ALint processed = 0;
        alGetSourcei(slot.source, AL_BUFFERS_PROCESSED, &processed);
        // Played buffers are taken off the queue, filled with the next piece and put back at its
        // end. Once the file has ended they stay off, so the queue drains and the voice falls
        // silent.
        for (; processed > 0; --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(slot.source, 1, &buffer);
            if (fill(stream, buffer)) alSourceQueueBuffers(slot.source, 1, &buffer);
        }
        ALint queued = 0;
        alGetSourcei(slot.source, AL_BUFFERS_QUEUED, &queued);
        // Ran dry (a long frame): it goes on where it stopped.
        if (queued > 0 && !slot.held && state(slot) != AL_PLAYING) alSourcePlay(slot.source);
    }

    // Buffers can be deleted only after the source lets go of them, hence stop, detach, delete.
    // Does nothing for a slot without a stream.
    void end_stream(Slot& slot) {
        if (!slot.stream) return;
        alSourceStop(slot.source);
        alSourcei(slot.source, AL_BUFFER, 0);
        alDeleteBuffers(kStreamBuffers, slot.stream->buffers);
        slot.stream.reset();
    }

    bool valid(SoundId sound) const { return sound >= 0 && sound < static_cast<SoundId>(sounds_.size()); }

    static ALint state(const Slot& s) {
        // Starts as stopped, so a failed query reads as a source that is not playing.
        ALint st = AL_STOPPED;
        alGetSourcei(s.source, AL_SOURCE_STATE, &st);
        return st;
    }

    // On failure no buffer is left behind: one that was created but refused its samples is deleted
    // again.
    bool upload(const DecodedSound& d, ALuint& buffer) {
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return false;
        ALenum format = d.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(buffer, format, d.samples.data(),
                     static_cast<ALsizei>(d.samples.size() * sizeof(std::int16_t)), d.sample_rate);
        if (alGetError() == AL_NO_ERROR) return true;
        alDeleteBuffers(1, &buffer);
        return false;
    }

    // A source that is not in use; failing that the oldest short sound, and
    // only when every source loops, the oldest loop.
    Slot& free_slot() {
        // Needs at least one slot, which play() checks. With a loop started 1st and short sounds
        // started 2nd and 3rd, all playing, the 2nd gives way. Held voices count as in use
        // although their sources are not playing.
        Slot* oldest_short = nullptr;
        Slot* oldest = nullptr;
        for (Slot& s : slots_) {
            if (s.voice == kNoVoice || (!s.held && state(s) != AL_PLAYING)) return s;
            if (!s.loop && (!oldest_short || s.started < oldest_short->started)) oldest_short = &s;
            if (!oldest || s.started < oldest->started) oldest = &s;
        }
        return oldest_short ? *oldest_short : *oldest;
    }

    Slot* find(VoiceId voice) {
        // Idle slots hold kNoVoice themselves, so without this check the search would return one
        // of them as a match.
        if (voice == kNoVoice) return nullptr;
        for (Slot& s : slots_)
            if (s.voice == voice) return &s;
        return nullptr;
    }
    const Slot* find(VoiceId voice) const { return const_cast<OpenAlAudio*>(this)->find(voice); }

    ALCdevice* device_;
    ALCcontext* context_;
    LogSink log_;
    std::vector<Slot> slots_;
    std::vector<Sound> sounds_;
    std::map<std::string, SoundId, std::less<>> by_path_;
    std::set<std::string, std::less<>> failed_;
    VoiceId next_voice_ = 0;
    std::uint64_t play_count_ = 0;
    bool paused_ = false;
};

}  // namespace

#ifdef GARAGE_QUIET_ALSA
namespace {
void say_nothing(const char*, int, const char*, int, const char*, ...) {}
}  // namespace
#endif

void quiet_sound_drivers() {
#ifdef GARAGE_QUIET_ALSA
    snd_lib_error_set_handler(say_nothing);
    // The last argument, 0, keeps a level already set in the environment.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
#endif
}

// A null device_name asks OpenAL for its default device. Returns nullptr when the device or
// context cannot be had, after releasing whatever was opened; on success the returned object owns
// both.
std::unique_ptr<Audio> make_openal_audio(const LogSink& log, bool muted, const char* device_name) {
    ALCdevice* device = alcOpenDevice(device_name);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    auto audio = std::make_unique<OpenAlAudio>(device, context, log);
    audio->set_muted(muted);
    return audio;
}

}  // namespace platform
