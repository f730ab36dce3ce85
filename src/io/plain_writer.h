// The screen as plain lines, for players who read by speech or braille,
// dumb terminals and pipes: each screen's text once, in reading order, top
// row first, trimmed of trailing blanks. A repaint, a blink or a redraw
// sends nothing; a viewport that scrolls (or a screen redrawn one row up)
// sends its new lines only; what the player types onto a row goes out as
// it is typed. The row the cursor waits on (a prompt) ends without a line
// end; the next text ends it first. No escape sequence, no colour, no
// control byte but the line end.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/devices.h"
#include "console/screen.h"

namespace zyran {

class PlainWriter : public Display {
public:
    // `lineEnd` ends a line ("\n", or "\r\n" on a caller's line); `utf8`:
    // characters past ASCII as UTF-8, else as their CP437 bytes.
    explicit PlainWriter(std::string lineEnd = "\n", bool utf8 = true) : lineEnd_(std::move(lineEnd)), utf8_(utf8) {}

    void Present(const Screen& screen) override;
    // The art's rows are not read out: its label is, once.
    void ArtShown(const Screen& screen, std::string_view label) override;

protected:
    // Where the lines go.
    virtual void Send(std::string_view bytes) = 0;

private:
    // A row's text as it is written out, trimmed.
    std::string RowText(const Screen& screen, int row) const;
    // Takes rows that moved up by a scroll or a redraw as what they were.
    void FollowShift(const std::array<std::string, kScreenRows + 1>& rows, const Screen& screen);

    std::string lineEnd_;
    bool utf8_;
    // What each row (1-25) held when last written.
    std::array<std::string, kScreenRows + 1> written_{};
    uint64_t scrolls_ = 0;
    // The row left open without a line end (a prompt); 0 for none.
    int open_ = 0;
    // Art shown since the last Present: its label and the rows it drew.
    std::string art_;
    std::array<std::string, kScreenRows + 1> artRows_{};
};

}  // namespace zyran
