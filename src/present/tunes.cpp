#include "present/tunes.h"

#include "console/console.h"

namespace zyran {

void Tunes::Play(const std::string& text) {
    console_.PlayMusic(text, [this](std::string_view name) -> std::optional<std::string> {
        if (name == "tuneSolo") return tuneSolo;
        if (name == "tunePart1") return tunePart1;
        if (name == "tunePart2") return tunePart2;
        if (name == "tunePart3") return tunePart3;
        return std::nullopt;
    });
}

void Tunes::PlaySolo() { Play("O2 XtuneSolo;"); }
void Tunes::PlayDuo() { Play("O3 XtunePart1;O2 XtunePart2;"); }
void Tunes::PlayTrio() { Play("O2 XtunePart1;O3 XtunePart2;O2 XtunePart3;"); }

void Tunes::OpeningTune() {
    tuneSolo = "MBT180A4B-8B-8B-8B-2.G4A8F2";
    PlaySolo();
}

// Also its own refill: each refill stores the fragments again and plays the
// whole tune, so it repeats for as long as the refill stays on.
void Tunes::InstructionsTune() {
    tunePart1 = "MBT180G4G4D2G8F+8F8E2A8B8";
    tunePart2 = "C8C+8D8C8";
    tunePart3 = "B4G2";
    PlayTrio();
}

void Tunes::BustedTune() {
    tuneSolo = "MBT120C2D8E-4C2.C2D8E-4C4G-2.";
    PlaySolo();
}

void Tunes::LunaTune() {
    tuneSolo = "MBT180B-2.G2.F4D2";
    PlaySolo();
}

void Tunes::FarewellTune() {
    tunePart1 = "MBT90F8A16";
    tunePart2 = "C4.";
    tunePart3 = "A4F4C2.C8C16F2";
    PlayTrio();
}

void Tunes::TriumphTune() {
    tuneSolo = "MBT180F4A4A4C4A4A4G4A4G4D2";
    PlaySolo();
}

void Tunes::ConnectTune() {
    tunePart1 = "MBT180C2.";
    tunePart2 = "A8G8F4D2";
    PlayDuo();
}

void Tunes::SedanTune() { Play("MBT180 O4 CGCGCGCGCG"); }
void Tunes::WrongNumberTune() { Play("O3 T150 C>G>D"); }
void Tunes::ThrashersTune() { Play("t120 O3 G<G>G<G>G"); }
void Tunes::KmanTune() { Play("T160 O2 G8 >C8 G8>C4<G8>C4"); }
void Tunes::GraveyardTune() { Play("T100 O1 C C C <c2"); }

// Main section, first ending, main, second ending, and so on. It sets no
// octave: it plays in whatever octave the tune before it left.
void Tunes::CompuChatRefill() {
    if (chatTuneSection == 0) {
        Play("MB T90 L4 CF8F8A>C1.D8C8<AFA1.CDFG1.A8G8FDF1.C8C8FA>C1.D8C8<AFA1.");
        chatTuneSection = 1;
        return;
    }
    chatTuneSection = 0;
    if (chatTuneEnding != 1) {
        Play("C8C8DFG1. A8G8FDF1.");
        chatTuneEnding = 1;
    } else {
        Play("CD8D8FG1.A8G8FDF1.P1");
        chatTuneEnding = 0;
    }
}

}  // namespace zyran
