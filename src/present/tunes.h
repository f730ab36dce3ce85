// All the game's music: thirteen tunes, each a routine that hands its
// strings to the music player. Two of them also serve as refill routines
// that keep their tune going under a screen.
#pragma once

#include <string>

namespace zyran {

class Console;

class Tunes {
public:
    explicit Tunes(Console& console) : console_(console) {}

    void OpeningTune();
    void InstructionsTune();
    void BustedTune();
    void LunaTune();
    void FarewellTune();
    void TriumphTune();
    void ConnectTune();
    void SedanTune();
    void WrongNumberTune();
    void ThrashersTune();
    void KmanTune();
    void GraveyardTune();
    // The chat music, which is also its own refill routine.
    void CompuChatRefill();
    void CompuChatTune() { CompuChatRefill(); }

    // The fragments the X commands read.
    std::string tuneSolo;
    std::string tunePart1;
    std::string tunePart2;
    std::string tunePart3;
    // 0: the chat tune's main section comes next; 1: an ending.
    int chatTuneSection = 0;
    // 1: the first ending was the last one played.
    int chatTuneEnding = 0;

private:
    void PlaySolo();
    void PlayDuo();
    void PlayTrio();
    void Play(const std::string& text);

    Console& console_;
};

}  // namespace zyran
