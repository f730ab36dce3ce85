// The caller's line when the game runs as a door: standard input and
// output (a pty or pipes, as most boards run doors) or a telnet socket the
// board hands over. A terminal on it is set raw and given back on every
// way out; telnet commands are taken out of the input and 0xFF doubled on
// the way out. A slow line (a modem at 2400 baud) takes as long as it
// takes; a line that takes no byte at all for kStallSeconds is lost.
#pragma once

#include <string>
#include <string_view>

#include <termios.h>

namespace zyran {

class DoorLine {
public:
    static constexpr double kStallSeconds = 30;

    // `telnet`: the line is a telnet connection (the socket mode).
    DoorLine(int in, int out, bool telnet, double stallSeconds = kStallSeconds);
    ~DoorLine();
    DoorLine(const DoorLine&) = delete;
    DoorLine& operator=(const DoorLine&) = delete;

    enum class Heard { Bytes, Nothing, Gone, HungUp };
    // Waits up to `seconds` (negative: no limit) for input and appends what
    // the caller typed, telnet taken out, to `bytes`. HungUp: SIGHUP or
    // SIGTERM came; Gone: the line ended or failed.
    Heard Read(double seconds, std::string& bytes);
    // Sends `bytes` whole; false when the line is lost.
    bool Write(std::string_view bytes);
    bool lost() const { return lost_; }
    // Waits, `seconds` at most, until what was written has left this
    // machine (the board or the network has it).
    void Drain(double seconds);
    // How the line was lost, for the sysop.
    const std::string& lostWhy() const { return lostWhy_; }

private:
    void Filter(const unsigned char* data, size_t size, std::string& bytes);

    int in_;
    int out_;
    bool telnet_;
    double stallSeconds_;
    bool lost_ = false;
    std::string lostWhy_;
    void Lose(std::string why);
    bool rawSet_ = false;
    termios saved_{};
    int savedFlags_ = -1;
    // Telnet input state.
    enum class State { Data, Iac, Option, Sub, SubIac } state_ = State::Data;
    int subLength_ = 0;
    bool lastWasCr_ = false;
};

}  // namespace zyran
