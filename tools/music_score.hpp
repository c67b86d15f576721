// Reading a note list (content/music/README.md describes the format).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace music {

struct Note {
    double beat = 0;       // start, in beats from the beginning of the song
    double beats = 1;      // written length
    double frequency = 0;  // Hz; 0 for a drum hit at the voice's own pitch
    double velocity = 1;
};

struct Track {
    std::string name, voice;
    double gain = 1;
    int line = 0;  // where the track was declared
    std::vector<Note> notes;
    double length = 0;  // beats
};

struct Score {
    double tempo = 0;  // beats per minute
    int beats_per_bar = 4;
    double peak_db = -3;  // level of the loudest sample after normalising
    std::vector<Track> tracks;
    double length = 0;  // beats; every track has this length
};

// Reads and checks a score: every bar of every pattern must hold exactly
// beats_per_bar beats and every track must be as long as the song. False with
// "file:line: what is wrong" in error.
bool read_score(const std::string& path, Score& score, std::string& error);

// "A4" -> 440, "C#5", "Bb3"; false when the text is no pitch.
bool pitch_frequency(std::string_view pitch, double& frequency);

}  // namespace music
