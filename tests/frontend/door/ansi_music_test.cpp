#include "frontend/door/ansi_music.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "present/tunes.h"
#include "support/headless.h"

namespace zyran {
namespace {

// A music string played as CTerm plays it: notes by number from its table,
// tempo, length and shape that carry from one string to the next, one dot
// at most ("N33.." is "N33."), lengths in whole milliseconds of 240000
// (360000 dotted) / tempo / length, a normal note sounding all but an
// eighth of that, a staccato one all but a quarter, a legato one all. The writer uses no letter notes (CTerm counts those from another
// base), so this plays none.
struct Heard {
    double start, sound, length, frequency;
};

class Cterm {
public:
    std::vector<Heard> Play(const std::string& music, double at) {
        static const std::string kAllowed = "aAbBcCdDeEfFgGlLmMnNoOpPsStT0123456789.-+#<> ";
        for (char c : music) EXPECT_NE(kAllowed.find(c), std::string::npos) << "CTerm drops a tune with " << c;
        std::vector<Heard> heard;
        for (size_t i = 0; i < music.size(); ++i) {
            char c = static_cast<char>(std::toupper(static_cast<unsigned char>(music[i])));
            auto number = [&] {
                int n = 0;
                while (i + 1 < music.size() && std::isdigit(static_cast<unsigned char>(music[i + 1])))
                    n = n * 10 + (music[++i] - '0');
                return n;
            };
            auto number_ = number;
            if (c == 'M') {
                char shape = static_cast<char>(std::toupper(static_cast<unsigned char>(music[++i])));
                if (shape == 'L' || shape == 'N' || shape == 'S') shape_ = shape;
            } else if (c == 'T') {
                tempo_ = std::clamp(number(), 32, 255);
            } else if (c == 'L') {
                length_ = std::clamp(number(), 1, 64);
            } else if (c == 'N' || c == 'P') {
                int number = c == 'N' ? number_() : -1;
                int length = length_;
                bool dotted = false;
                for (bool more = true; more;) {
                    more = false;
                    if (i + 1 < music.size() && music[i + 1] == '.') dotted = true, ++i, more = true;
                    if (c == 'P' && i + 1 < music.size() && std::isdigit(static_cast<unsigned char>(music[i + 1])))
                        length = number_(), more = true;
                }
                int ms = (dotted ? 360000 : 240000) / tempo_ / length;
                // Staccato rests a quarter of the note, normal an eighth.
                int sounding = ms - (shape_ == 'S' ? ms / 4 : shape_ == 'N' ? ms / 8 : 0);
                // Above its table CTerm rests.
                if (number >= 0 && number <= 71)
                    heard.push_back({at, sounding / 1000.0, ms / 1000.0, kCtermNotes[number]});
                at += ms / 1000.0;
            } else {
                ADD_FAILURE() << "a letter note or other command CTerm would read otherwise: " << c;
            }
        }
        return heard;
    }

private:
    int tempo_ = 120, length_ = 4;
    char shape_ = 'N';
};

// How notes of the game's own come out in CTerm's terms.
struct TranslationCase {
    const char* game;  // the game's note, as MML at its settings
    Tone tone;
    const char* cterm;
};

TEST(AnsiMusic, EachNoteIsWrittenAtTheTempoAndLengthCtermTurnsIntoTheGamesLength) {
    const TranslationCase kCases[] = {
        // T120 L4: 0.5 s, sounding 0.4375 s.
        {"O2 A (440 Hz)", {0, 0.4375, 440, 0.5}, "MBMNT120L4N33"},
        {"O2 C (middle C)", {0, 0.4375, 261.626, 0.5}, "MBMNT120L4N24"},
        {"O0 C, CTerm's lowest", {0, 0.4375, 65.406, 0.5}, "MBMNT120L4N0"},
        {"O3 A#8 (0.25 s)", {0, 0.21875, 932.328, 0.25}, "MBMNT120L8N46"},
        // A dotted half at T120 is 1.5 s: CTerm's own dot.
        {"O2 B-2. (1.5 s)", {0, 1.3125, 466.164, 1.5}, "MBMNT120L2N34."},
        // T150 L16: 0.1 s, which CTerm makes as a twentieth at T120.
        {"T150 O4 E16", {0, 0.0875, 1318.51, 0.1}, "MBMNT120L20N52"},
        {"ML O2 A", {0, 0.5, 440, 0.5}, "MBMLT120L4N33"},
        {"MS O2 A", {0, 0.375, 440, 0.5}, "MBMST120L4N33"},
    };
    for (const TranslationCase& c : kCases) {
        std::string music = CtermMusic(std::span<const Tone>(&c.tone, 1), 0);
        EXPECT_EQ(music, c.cterm) << c.game;
        std::vector<Heard> heard = Cterm().Play(music, 0);
        ASSERT_EQ(heard.size(), 1u) << c.game;
        EXPECT_NEAR(heard[0].frequency / c.tone.frequency, 1, 0.01) << c.game;
        EXPECT_NEAR(heard[0].sound / c.tone.duration, 1, 0.01) << c.game;
    }
}

TEST(AnsiMusic, RestsAndALateStartBecomePausesOfTheirLength) {
    // A quarter, a quarter's rest, a quarter; the run begins 0.25 s after
    // the caller's terminal will be free.
    const Tone tones[] = {{10.25, 0.4375, 440, 0.5}, {11.25, 0.4375, 440, 0.5}};
    std::string music = CtermMusic(tones, 10);
    std::vector<Heard> heard = Cterm().Play(music, 10);
    ASSERT_EQ(heard.size(), 2u) << music;
    EXPECT_NEAR(heard[0].start, 10.25, 0.003) << music;
    EXPECT_NEAR(heard[1].start, 11.25, 0.005) << music;
}

using TunePlay = void (Tunes::*)();
const std::pair<const char*, TunePlay> kTunes[] = {
    {"opening", &Tunes::OpeningTune},   {"instructions", &Tunes::InstructionsTune},
    {"busted", &Tunes::BustedTune},     {"Luna", &Tunes::LunaTune},
    {"farewell", &Tunes::FarewellTune}, {"triumph", &Tunes::TriumphTune},
    {"connect", &Tunes::ConnectTune},   {"sedan", &Tunes::SedanTune},
    {"wrong number", &Tunes::WrongNumberTune}, {"Thrashers", &Tunes::ThrashersTune},
    {"Kman", &Tunes::KmanTune},         {"graveyard", &Tunes::GraveyardTune},
    {"CompuChat", &Tunes::CompuChatTune},
};

// Every tune of the game, queued as the game queues it, heard on a CTerm
// as a terminal player hears it: the same notes, each within 1% in pitch
// and length, each starting where it should to within 1% of the tune.
TEST(AnsiMusic, EveryTuneSoundsOnACtermAsTheGamePlaysIt) {
    for (const auto& [name, play] : kTunes) {
        Headless headless;
        Console con(headless.devices());
        Tunes tunes(con);
        (tunes.*play)();
        const std::vector<Tone>& tones = headless.tones();
        ASSERT_FALSE(tones.empty()) << name;
        double from = tones.front().start;
        std::string music = CtermMusic(tones, from);
        std::vector<Heard> heard = Cterm().Play(music, from);
        ASSERT_EQ(heard.size(), tones.size()) << name << ": " << music;
        double span = tones.back().start + tones.back().duration - from;
        for (size_t i = 0; i < tones.size(); ++i) {
            EXPECT_NEAR(heard[i].frequency / tones[i].frequency, 1, 0.01) << name << " note " << i;
            EXPECT_NEAR(heard[i].sound / tones[i].duration, 1, 0.01) << name << " note " << i;
            EXPECT_NEAR(heard[i].start - from, tones[i].start - from, 0.01 * span + 0.002) << name << " note " << i;
        }
    }
}

TEST(AnsiMusic, EachRunGoesOutBeforeTheGameSleepsAsOneBackgroundString) {
    std::vector<std::string> sent;
    AnsiMusic music([&](std::string_view bytes) { sent.emplace_back(bytes); });
    music.Flush(0);
    EXPECT_TRUE(sent.empty());
    music.Play({0, 0.4375, 440, 0.5});
    music.Play({0.5, 0.4375, 440, 0.5});
    music.Flush(0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "\x1b[|MBMNT120L4N33N33\x0e");
    // The next run, queued while the first still plays, is queued behind it.
    music.Play({1.0, 0.4375, 440, 0.5});
    music.Flush(0.2);
    ASSERT_EQ(sent.size(), 2u);
    // CTerm keeps the settings the first string left: the next sets none.
    EXPECT_EQ(sent[1], "\x1b[|N33\x0e");
}

// The game's tunes one after another, as a call plays them, to one CTerm
// that keeps its settings between strings: each string sets only what
// changed, and every note is still heard as the game plays it.
TEST(AnsiMusic, TunesInARowSetOnlyWhatChangedAndSoundAsPlayed) {
    Headless headless;
    Console con(headless.devices());
    Tunes tunes(con);
    std::vector<std::string> sent;
    AnsiMusic music([&](std::string_view bytes) { sent.emplace_back(bytes); });
    Cterm terminal;
    size_t played = 0, headers = 0;
    for (const auto& [name, play] : kTunes) {
        (tunes.*play)();
        const std::vector<Tone>& tones = headless.tones();
        double from = tones[played].start;
        for (size_t i = played; i < tones.size(); ++i) music.Play(tones[i]);
        music.Flush(from);
        ASSERT_FALSE(sent.empty());
        std::string body = sent.back().substr(3, sent.back().size() - 4);
        headers += body.rfind("MB", 0) == 0;
        std::vector<Heard> heard = terminal.Play(body, from);
        ASSERT_EQ(heard.size(), tones.size() - played) << name << ": " << body;
        for (size_t i = 0; i < heard.size(); ++i) {
            EXPECT_NEAR(heard[i].frequency / tones[played + i].frequency, 1, 0.01) << name << " note " << i;
            EXPECT_NEAR(heard[i].sound / tones[played + i].duration, 1, 0.01) << name << " note " << i;
        }
        played = tones.size();
        con.Pause(60);  // each tune heard out before the next
    }
    EXPECT_EQ(headers, 1u);  // background music is said once
}

// A tune's octave is the one the last tune left (CompuChat's climbs to the
// top after a wrong number). From every octave, each note is heard: at its
// own pitch, or an octave lower where CTerm's table ends.
TEST(AnsiMusic, EveryTuneFromEveryOctaveStaysWithinCtermsNotes) {
    for (const auto& [name, play] : kTunes) {
        for (int octave = 0; octave <= 6; ++octave) {
            Headless headless;
            Console con(headless.devices());
            Tunes tunes(con);
            con.PlayMusic("O" + std::to_string(octave));
            (tunes.*play)();
            const std::vector<Tone>& tones = headless.tones();
            ASSERT_FALSE(tones.empty()) << name;
            std::string music = CtermMusic(tones, tones.front().start);
            std::vector<Heard> heard = Cterm().Play(music, tones.front().start);
            ASSERT_EQ(heard.size(), tones.size()) << name << " from O" << octave << ": " << music;
            for (size_t i = 0; i < tones.size(); ++i) {
                double ratio = heard[i].frequency / tones[i].frequency;
                bool lower = tones[i].frequency > kCtermNotes[71] * 1.03;
                EXPECT_NEAR(ratio, lower ? 0.5 : 1, 0.01) << name << " from O" << octave << " note " << i;
            }
        }
    }
}

// A tune in legato or staccato goes out in CTerm's own shape: each note
// sounds as long as the game's, and starts where it does.
TEST(AnsiMusic, LegatoAndStaccatoTunesKeepTheirLengths) {
    for (const char* tune : {"ML T120 L4 CDEF8G8A2", "MS T150 L8 CDEFGAB>C4", "MN L4 C ML D MS E MN F"}) {
        Headless headless;
        Console con(headless.devices());
        con.PlayMusic(tune);
        const std::vector<Tone>& tones = headless.tones();
        ASSERT_FALSE(tones.empty()) << tune;
        double from = tones.front().start;
        std::string music = CtermMusic(tones, from);
        std::vector<Heard> heard = Cterm().Play(music, from);
        ASSERT_EQ(heard.size(), tones.size()) << tune << ": " << music;
        double span = tones.back().start + tones.back().Whole() - from;
        for (size_t i = 0; i < tones.size(); ++i) {
            EXPECT_NEAR(heard[i].sound / tones[i].duration, 1, 0.01) << tune << " note " << i << ": " << music;
            EXPECT_NEAR(heard[i].length / tones[i].Whole(), 1, 0.01) << tune << " note " << i;
            EXPECT_NEAR(heard[i].start - from, tones[i].start - from, 0.01 * span) << tune << " note " << i;
        }
    }
}

}  // namespace
}  // namespace zyran
