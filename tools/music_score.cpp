/*
 * Turns a text note list into a Score, stopping at the first error with a message that names the
 * file and usually the line. The file is read once, line by line: header statements go straight
 * into the score, note lines build up named patterns in pattern-relative beats, and play lines are
 * only queued. When the text ends, the queued plays are resolved, copying each pattern onto its
 * track at the track's current end. The last step checks that the tracks end together. Lengths
 * stay in beats throughout; nothing here converts them to seconds.
 */
#include "music_score.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace music {

namespace {

// Slack for comparing sums of beats. Lengths such as 1/3 have no exact binary form, so a full bar
// or two equally long tracks can differ in the last digits.
constexpr double kEpsilon = 1e-9;

// The two running sums differ in scope: length grows over the whole pattern and places the next
// note, while bar goes back to 0 at each bar line.
struct Pattern {
    std::vector<Note> notes;  // beats from the pattern's start
    double length = 0;
    double bar = 0;  // beats so far in the bar being read
    int bars = 0;
};

struct PlayLine {
    std::string track;
    std::vector<std::string> items;
    int line;
};

// A stream drops trailing zeros, so an error says 3.5 beats where std::to_string would give
// 3.500000.
std::string number_text(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The copy gives strtod the terminating null that a string_view lacks. The whole text must be
// consumed, so "1.5x" fails, and so do empty text, "inf" and "nan". The output is overwritten even
// on failure.
bool parse_number(std::string_view text, double& out) {
    std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

// "1", "0.5", "1/3"
bool parse_length(std::string_view text, double& beats) {
    if (auto slash = text.find('/'); slash != std::string_view::npos) {
        double a, b;
        if (!parse_number(text.substr(0, slash), a) || !parse_number(text.substr(slash + 1), b) || b <= 0)
            return false;
        beats = a / b;
    } else if (!parse_number(text, beats)) {
        return false;
    }
    return beats > 0;
}

// Serves one read: patterns, queued plays and the line counter carry over from line to line and
// are not reset. The score is held by reference and must outlive the reader.
class Reader {
public:
    Reader(std::string path, Score& score) : path_(std::move(path)), score_(score) {}

    bool read(std::string& error) {
        std::ifstream in(path_);
        if (!in) return fail(0, "cannot open the note list", error);
        std::string text;
        for (line_ = 1; std::getline(in, text); ++line_) {
            if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
            std::istringstream words(text);
            std::vector<std::string> w;
            for (std::string word; words >> word;) w.push_back(word);
            if (w.empty()) continue;
            if (!statement(w, error)) return false;
        }
        --line_;  // an unfinished last bar is reported at the last line
        return end_pattern(error) && finish(error);
    }

private:
    // Gives "path:12: message", or "path: message" when line is 0, for errors that belong to no
    // single line. The result is always false, so callers can return it directly.
    bool fail(int line, const std::string& message, std::string& error) {
        error = path_;
        if (line > 0) error += ':' + std::to_string(line);
        error += ": " + message;
        return false;
    }
    bool fail(const std::string& message, std::string& error) { return fail(line_, message, error); }

    bool statement(const std::vector<std::string>& w, std::string& error) {
        const std::string& keyword = w[0];
        // Any of these keywords ends the open pattern, so its last bar is checked before the
        // statement takes effect. Other lines inside a pattern are read as notes.
        if (keyword == "tempo" || keyword == "beats" || keyword == "peak" || keyword == "track" ||
            keyword == "pattern" || keyword == "play") {
            if (!end_pattern(error)) return false;
        }
        if (keyword == "tempo") {
            if (w.size() != 2 || !parse_number(w[1], score_.tempo) || score_.tempo <= 0)
                return fail("tempo takes one number of beats per minute", error);
        } else if (keyword == "beats") {
            double beats;
            if (w.size() != 2 || !parse_number(w[1], beats) || beats < 1 || beats != std::floor(beats))
                return fail("beats takes one whole number of beats per bar", error);
            // Bars are checked against beats_per_bar as they are read, so a later change would
            // leave earlier patterns checked against a different size.
            if (!patterns_.empty()) return fail("beats must come before the first pattern", error);
            score_.beats_per_bar = int(beats);
        } else if (keyword == "peak") {
            if (w.size() != 2 || !parse_number(w[1], score_.peak_db) || score_.peak_db > 0)
                return fail("peak takes one level in dBFS, 0 or below", error);
        } else if (keyword == "track") {
            Track track;
            if (w.size() != 4 || !parse_number(w[3], track.gain) || track.gain < 0)
                return fail("track takes NAME VOICE GAIN", error);
            track.name = w[1];
            track.voice = w[2];
            track.line = line_;
            for (const Track& t : score_.tracks)
                if (t.name == track.name)
                    return fail("track \"" + track.name + "\" is declared twice", error);
            score_.tracks.push_back(std::move(track));
        } else if (keyword == "pattern") {
            if (w.size() != 2) return fail("pattern takes one name", error);
            if (patterns_.count(w[1])) return fail("pattern \"" + w[1] + "\" is defined twice", error);
            // Map elements do not move when others are inserted, so this pointer stays valid while
            // the pattern is filled.
            current_ = &patterns_[w[1]];
            current_name_ = w[1];
        } else if (keyword == "play") {
            if (w.size() < 3) return fail("play takes a track and the patterns it plays", error);
            // Names are looked up only in finish, so a play line may come before the track or
            // patterns it uses.
            plays_.push_back({w[1], {w.begin() + 2, w.end()}, line_});
        } else if (current_) {
            for (const std::string& word : w)
                if (!note(word, error)) return false;
        } else {
            return fail("unknown statement \"" + keyword + "\" (notes belong after a pattern line)", error);
        }
        return true;
    }

    // The count goes up first so that the message numbers bars from 1. Setting the sum back to 0
    // also keeps rounding errors from building up over a long pattern.
    bool close_bar(std::string& error) {
        ++current_->bars;
        if (std::fabs(current_->bar - score_.beats_per_bar) > kEpsilon)
            return fail(last_note_line_,
                        "pattern \"" + current_name_ + "\", bar " + std::to_string(current_->bars) + " has " +
                            number_text(current_->bar) + " beats; a bar holds " +
                            std::to_string(score_.beats_per_bar),
                        error);
        current_->bar = 0;
        return true;
    }

    bool note(const std::string& word, std::string& error) {
        if (word == "|") return close_bar(error);
        if (word.find('|') != std::string::npos)
            return fail("put spaces around | in \"" + word + "\"", error);
        last_note_line_ = line_;
        std::string_view text = word;
        Note n;
        if (auto at = text.find('@'); at != std::string_view::npos) {
            if (!parse_number(text.substr(at + 1), n.velocity) || n.velocity <= 0)
                return fail("\"" + word + "\": the loudness after @ must be a number above 0", error);
            text = text.substr(0, at);
        }
        const auto colon = text.find(':');
        if (colon == std::string_view::npos || !parse_length(text.substr(colon + 1), n.beats))
            return fail("\"" + word + "\" is not PITCH:BEATS (for example C5:1, r:0.5, x:1/3)", error);
        n.beat = current_->length;
        std::string_view pitches = text.substr(0, colon);
        if (pitches != "r") {
            // One note per pitch of a chord such as C4+E4+G4.
            while (!pitches.empty()) {
                const auto plus = pitches.find('+');
                std::string_view pitch = pitches.substr(0, plus);
                if (pitch == "x") {
                    n.frequency = 0;
                } else if (!pitch_frequency(pitch, n.frequency)) {
                    std::string message = "\"";
                    message.append(pitch).append("\" is not a pitch (C4, F#5, Bb3), a hit x or a rest r");
                    return fail(message, error);
                }
                current_->notes.push_back(n);
                pitches = plus == std::string_view::npos ? std::string_view{} : pitches.substr(plus + 1);
            }
        }
        current_->length += n.beats;
        current_->bar += n.beats;
        // Checked at every note so that the error points at the word that overflows, not at the
        // next bar line. bars counts closed bars only, hence the + 1.
        if (current_->bar > score_.beats_per_bar + kEpsilon)
            return fail("\"" + word + "\" runs past the end of bar " + std::to_string(current_->bars + 1) +
                            " of pattern \"" + current_name_ + "\"",
                        error);
        return true;
    }

    bool end_pattern(std::string& error) {
        if (!current_) return true;
        // The closing | of the last bar is optional. After one, the sum is 0 and no extra bar is
        // counted; without one, the bar is closed here and must be full.
        if (current_->bar > kEpsilon && !close_bar(error)) return false;
        if (current_->bars == 0) return fail("pattern \"" + current_name_ + "\" has no notes", error);
        current_ = nullptr;
        return true;
    }

    // Plays are handled in file order, so several lines for one track follow each other. With an
    // 8-beat pattern a, "a*2" on an empty track puts copies at beats 0 and 8 and leaves the track
    // 16 beats long.
    bool finish(std::string& error) {
        if (score_.tempo <= 0) return fail(0, "the note list sets no tempo", error);
        if (score_.tracks.empty()) return fail(0, "the note list has no track", error);
        for (const PlayLine& play : plays_) {
            Track* track = nullptr;
            for (Track& t : score_.tracks)
                if (t.name == play.track) track = &t;
            if (!track) return fail(play.line, "no track \"" + play.track + "\"", error);
            for (const std::string& item : play.items) {
                std::string name = item;
                double times = 1;
                if (auto star = item.find('*'); star != std::string::npos) {
                    name = item.substr(0, star);
                    if (!parse_number(item.substr(star + 1), times) || times < 1 ||
                        times != std::floor(times))
                        return fail(play.line, "\"" + item + "\": repeat with a whole number, as in a*2",
                                    error);
                }
                auto it = patterns_.find(name);
                if (it == patterns_.end()) return fail(play.line, "no pattern \"" + name + "\"", error);
                for (int k = 0; k < int(times); ++k) {
                    // Copied by value: the shift must not reach the stored pattern, which other
                    // plays may use again.
                    for (Note n : it->second.notes) {
                        n.beat += track->length;
                        track->notes.push_back(n);
                    }
                    track->length += it->second.length;
                }
            }
        }
        // The longest track sets the song's length, which must be known before any track is
        // compared with it.
        for (const Track& t : score_.tracks) score_.length = std::max(score_.length, t.length);
        for (const Track& t : score_.tracks) {
            // The exact comparison is enough: a track no play line names keeps its initial 0, and
            // an accepted pattern has at least one full bar.
            if (t.length == 0) return fail(t.line, "track \"" + t.name + "\" plays nothing", error);
            if (std::fabs(t.length - score_.length) > kEpsilon)
                return fail(t.line,
                            "track \"" + t.name + "\" is " + number_text(t.length) +
                                " beats long but the song is " + number_text(score_.length) +
                                ": a loop needs every track to end together",
                            error);
        }
        return true;
    }

    std::string path_;
    Score& score_;
    int line_ = 0;
    int last_note_line_ = 0;  // where the bar being read got its last note
    std::map<std::string, Pattern> patterns_;
    // Points into patterns_ while a pattern is open, null otherwise; it decides whether an
    // unrecognised first word is read as a note.
    Pattern* current_ = nullptr;
    std::string current_name_;
    std::vector<PlayLine> plays_;
};

}  // namespace

// "Bb3" gives 11 - 1 = 10 semitones above C, so 12 * 4 + 10 = 58, eleven below A4 at 69, or about
// 233.1 Hz. The octave belongs to the written letter: Cb4 comes out as B3.
bool pitch_frequency(std::string_view pitch, double& frequency) {
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (pitch.size() < 2 || pitch[0] < 'A' || pitch[0] > 'G') return false;
    int semitone = semitones[pitch[0] - 'A'];
    size_t i = 1;
    if (pitch[i] == '#' || pitch[i] == 'b') semitone += pitch[i++] == '#' ? 1 : -1;
    // The length test comes first, so "C#" with no octave fails before the missing digit is read.
    // Octaves are a single digit, 0 to 9.
    if (i + 1 != pitch.size() || pitch[i] < '0' || pitch[i] > '9') return false;
    const int octave = pitch[i] - '0';
    const int midi = 12 * (octave + 1) + semitone;
    frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

bool read_score(const std::string& path, Score& score, std::string& error) {
    // Clears anything from an earlier read; tempo 0 also lets finish notice that none was set.
    // After a failure the score may be partly filled.
    score = Score{};
    return Reader(path, score).read(error);
}

}  // namespace music
