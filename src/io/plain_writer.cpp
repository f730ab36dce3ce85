#include "io/plain_writer.h"

#include <algorithm>

#include "console/cp437.h"
#include "io/ansi_surface.h"

namespace zyran {
std::string PlainWriter::RowText(const Screen& screen, int row) const {
    std::string text;
    int last = kScreenCols;
    while (last > 0 && (screen.At(row, last).ch == ' ' || screen.At(row, last).ch == 0)) --last;
    for (int col = 1; col <= last; ++col) {
        uint8_t ch = screen.At(row, col).ch;
        // A NUL shows as a blank; a glyph of the control range is never
        // sent as its control byte.
        if (ch == 0) ch = ' ';
        if (utf8_) AppendUtf8(text, Cp437ToUnicode(ch));
        else text += static_cast<char>(ch < 0x20 || ch == 0x7F ? Cp437ToAscii(ch) : ch);
    }
    return text;
}

void PlainWriter::FollowShift(const std::array<std::string, kScreenRows + 1>& rows, const Screen& screen) {
    // The viewport's own scrolls: its rows moved up by that many.
    uint64_t scrolled = screen.Scrolls() - scrolls_;
    scrolls_ = screen.Scrolls();
    int top = screen.ViewTop(), bottom = screen.ViewBottom();
    if (scrolled > 0) {
        int by = static_cast<int>(std::min<uint64_t>(scrolled, bottom - top + 1));
        for (int row = top; row <= bottom; ++row) written_[row] = row + by <= bottom ? written_[row + by] : "";
        // The open row moved up with the rest, or out of the viewport.
        if (open_ >= top && open_ <= bottom) open_ = open_ - by >= top ? open_ - by : 0;
    }
    // A screen cleared and drawn again one or more rows up (a chat that
    // repaints for each new line): the rows that moved are no new text.
    int best = 0, bestMatches = 1;
    for (int by = 1; by < kScreenRows; ++by) {
        int matches = 0;
        for (int row = 1; row + by <= kScreenRows; ++row)
            if (!rows[row].empty() && rows[row] != written_[row] && rows[row] == written_[row + by]) ++matches;
        if (matches > bestMatches) best = by, bestMatches = matches;
    }
    if (best == 0) return;
    std::array<std::string, kScreenRows + 1> before = written_;
    for (int row = 1; row + best <= kScreenRows; ++row)
        if (!rows[row].empty() && rows[row] != before[row] && rows[row] == before[row + best]) {
            written_[row] = before[row + best];
            if (open_ == row + best) open_ = row;
        }
}

void PlainWriter::ArtShown(const Screen& screen, std::string_view label) {
    art_ = label;
    for (int row = 1; row <= kScreenRows; ++row) artRows_[row] = RowText(screen, row);
}

void PlainWriter::Present(const Screen& screen) {
    std::array<std::string, kScreenRows + 1> rows;
    for (int row = 1; row <= kScreenRows; ++row) rows[row] = RowText(screen, row);
    std::string out;
    if (!art_.empty()) {
        if (open_) out += lineEnd_;
        open_ = 0;
        out += art_ + lineEnd_;
        art_.clear();
        for (int row = 1; row <= kScreenRows; ++row)
            if (rows[row] == artRows_[row]) written_[row] = rows[row];
        scrolls_ = screen.Scrolls();
    }
    FollowShift(rows, screen);
    int cursor = screen.CursorRow();
    // The row the cursor waits on comes last and stays open: a prompt and
    // what is typed after it are one line, and the next text ends it.
    auto write = [&](int row, bool last) {
        const std::string& now = rows[row];
        std::string& was = written_[row];
        if (now == was) return;
        // A row cleared, or cut back (a Backspace): nothing to read.
        if (now.empty() || (was.size() > now.size() && was.compare(0, now.size(), now) == 0)) {
            was = now;
            return;
        }
        if (open_ == row && now.compare(0, was.size(), was) == 0) {
            out += now.substr(was.size());  // typed onto the open row
        } else {
            if (open_) out += lineEnd_;
            out += now;
        }
        was = now;
        open_ = 0;
        if (last) open_ = row;
        else out += lineEnd_;
    };
    for (int row = 1; row <= kScreenRows; ++row)
        if (row != cursor) write(row, false);
    if (cursor >= 1 && cursor <= kScreenRows) write(cursor, true);
    if (!out.empty()) Send(out);
}

}  // namespace zyran
