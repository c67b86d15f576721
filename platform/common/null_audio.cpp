/*
 * Simulates playback on a timeline of its own. load() measures a file once and remembers the
 * result, play() records a voice with its start time, and a voice has ended when now_ has moved on
 * by its length. Time comes either from the clock, read when needed, or from advance(), and stands
 * still while paused.
 */
#include "common/null_audio.hpp"

#include <algorithm>
#include <cmath>

#include "common/log_line.hpp"
#include "common/sound_file.hpp"

namespace platform {
namespace {

// Rounds to the nearest microsecond: a step of 1/60 s becomes 16667, so a 0.25 s sound (250000)
// ends on the 15th step, at 250005.
std::int64_t to_micros(double seconds) {
    return std::llround(seconds * 1e6);
}

}  // namespace

NullAudio::NullAudio(LogSink log, Clock clock) : log_(std::move(log)), clock_(std::move(clock)) {
    voices_.reserve(32);  // a scene's sounds at once: playing one never grows the list
    if (clock_) last_clock_ = clock_();
}

// last_clock_ moves on even while paused, so the paused stretch is not added on resuming. A clock
// that steps back adds nothing.
void NullAudio::follow_clock() const {
    if (!clock_) return;
    double t = clock_();
    if (!paused_ && t > last_clock_) now_ += to_micros(t - last_clock_);
    last_clock_ = t;
}

SoundId NullAudio::load(const std::string& path) {
    if (auto it = by_path_.find(path); it != by_path_.end()) return it->second;
    // A failed path is not measured again, so its error is logged once.
    if (failed_.count(path)) return kNoSound;
    double seconds = 0;
    std::string error;
    if (!sound_file_length(path, seconds, error)) {
        failed_.insert(path);
        write_log(log_, error);
        return kNoSound;
    }
    sounds_.push_back({to_micros(seconds), seconds});
    // The id is the index in sounds_, which never shrinks, so ids stay valid.
    SoundId id = static_cast<SoundId>(sounds_.size() - 1);
    by_path_.emplace(path, id);
    return id;
}

double NullAudio::length_seconds(SoundId sound) const {
    return sound >= 0 && sound < static_cast<SoundId>(sounds_.size()) ? sounds_[sound].seconds : 0.0;
}

bool NullAudio::ended(const Voice& voice) const {
    return !voice.loop && now_ - voice.started >= voice.length;
}

VoiceId NullAudio::play(SoundId sound, bool loop, float volume) {
    if (sound < 0 || sound >= static_cast<SoundId>(sounds_.size())) return kNoVoice;
    follow_clock();
    std::erase_if(voices_, [this](const Voice& v) { return ended(v); });
    VoiceId id = next_voice_++;
    voices_.push_back({id, sounds_[sound].length, now_, loop});
    return id;
}

const NullAudio::Voice* NullAudio::find(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void NullAudio::stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool NullAudio::playing(VoiceId voice) const {
    follow_clock();
    const Voice* v = find(voice);
    // An ended voice may still be listed, since only play(), advance() and stop() remove voices.
    return v && !ended(*v);
}

void NullAudio::set_volume(VoiceId, float) {}  // nothing is heard

void NullAudio::advance(double seconds) {
    // Written as a negation so that NaN is turned away too.
    if (clock_ || paused_ || !(seconds > 0)) return;
    now_ += to_micros(seconds);
    std::erase_if(voices_, [this](const Voice& v) { return ended(v); });
}

void NullAudio::set_paused(bool paused) {
    follow_clock();  // time up to now counts as played; from here on it does not
    paused_ = paused;
}

void NullAudio::set_muted(bool muted) {
    muted_ = muted;
}

}  // namespace platform
