// Audio with no device: sounds are measured, never heard, and voices end when
// their sound has run out, so a game without audio behaves as one with it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace platform {

class NullAudio final : public Audio {
public:
    // Seconds from any fixed start. Without a clock, time moves only by advance()
    // (the fixed step); with one, voices run out in real time and advance() is ignored.
    using Clock = std::function<double()>;

    explicit NullAudio(LogSink log, Clock clock = {});

    SoundId load(const std::string& path) override;
    double length_seconds(SoundId sound) const override;
    VoiceId play(SoundId sound, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    bool playing(VoiceId voice) const override;
    void set_volume(VoiceId voice, float volume) override;
    void advance(double seconds) override;
    void set_paused(bool paused) override;
    void set_muted(bool muted) override;
    std::size_t sound_count() const override { return sounds_.size(); }

    bool muted() const { return muted_; }
    bool paused() const { return paused_; }

private:
    // Time is counted in whole microseconds, so that a sound of 0.25 s ends on
    // the same fixed-step frame every run.
    using Micros = std::int64_t;
    struct Sound {
        Micros length;
        double seconds;
    };
    struct Voice {
        VoiceId id;
        Micros length;
        Micros started;
        bool loop;
    };

    void follow_clock() const;
    bool ended(const Voice& voice) const;
    const Voice* find(VoiceId id) const;

    LogSink log_;
    Clock clock_;
    std::vector<Sound> sounds_;
    std::map<std::string, SoundId, std::less<>> by_path_;
    std::set<std::string, std::less<>> failed_;
    std::vector<Voice> voices_;  // started and not stopped; finished ones are dropped as we go
    mutable Micros now_ = 0;
    mutable double last_clock_ = 0;
    VoiceId next_voice_ = 0;
    bool paused_ = false, muted_ = false;
};

}  // namespace platform
