#include "console/ansi_viewer.h"

#include "console/colors.h"

#include <algorithm>
#include <vector>

#include "console/screen.h"

namespace zyran {
namespace {

constexpr size_t kSauceSize = 128;
constexpr size_t kCommentLine = 64;
constexpr size_t kMaxArtBytes = 1 << 20;
constexpr size_t kMaxParams = 16;

class ArtWriter {
public:
    ArtWriter(Screen& screen, const std::function<void()>& bell)
        : screen_(screen), bell_(bell), row_(screen.CursorRow()), col_(screen.CursorCol()) {}

    void Write(std::string_view bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            auto byte = static_cast<uint8_t>(bytes[i]);
            if (byte == 0x1B) {
                i = Escape(bytes, i);
                continue;
            }
            switch (byte) {
                case '\r': col_ = 1; break;
                // Art saved with bare LF line ends means a new line.
                case '\n': col_ = 1; Down(); break;
                case '\b': col_ = std::max(col_ - 1, 1); break;
                case '\t':
                    do Glyph(' '); while ((col_ - 1) % 8 != 0);
                    break;
                case 0x07:
                    if (bell_) bell_();
                    break;
                default: Glyph(byte);
            }
        }
    }

    int Row() const { return row_; }
    int Col() const { return col_; }

private:
    uint8_t Fg() const {
        // Reverse is black on white keeping intensity, not a swap; concealed
        // is black on black: both work on the PC attribute byte.
        int fg = concealed_ ? 0 : (inverse_ ? 0 : fg_) | (bright_ ? 8 : 0);
        return static_cast<uint8_t>(fg + (blink_ ? 16 : 0));
    }
    uint8_t Bg() const { return static_cast<uint8_t>(concealed_ ? 0 : inverse_ ? 7 : bg_); }

    void Glyph(uint8_t ch) {
        screen_.Set(row_, col_, Cell{ch, Fg(), Bg()});
        if (++col_ > kScreenCols) {
            col_ = 1;
            Down();
        }
    }

    void Down() {
        if (row_ < kScreenRows) {
            ++row_;
            return;
        }
        screen_.SetColors(Fg(), Bg());
        screen_.ScrollUp(1, kScreenRows);
    }

    // Carries out the sequence that starts at `start` (an ESC); returns the
    // index of its last byte.
    size_t Escape(std::string_view bytes, size_t start) {
        size_t i = start + 1;
        if (i >= bytes.size()) return start;
        if (bytes[i] != '[') return i;
        std::vector<int> params;
        int current = -1;
        for (++i; i < bytes.size(); ++i) {
            char c = bytes[i];
            if (c >= '0' && c <= '9') {
                current = std::min((current < 0 ? 0 : current) * 10 + (c - '0'), 9999);
            } else if (c == ';') {
                if (params.size() < kMaxParams) params.push_back(current);
                current = -1;
            } else if (c >= 0x40 && c <= 0x7E) {
                params.push_back(current);
                Command(c, params);
                return i;
            }
            // '?', '=' and other intermediates are skipped, as ANSI.SYS did.
        }
        return std::min(i, bytes.size() - 1);
    }

    // A missing parameter or a 0 means the default.
    static int Param(const std::vector<int>& params, size_t index, int fallback) {
        if (index >= params.size() || params[index] <= 0) return fallback;
        return params[index];
    }

    void Command(char command, const std::vector<int>& params) {
        switch (command) {
            case 'H':
            case 'f': {
                int row = Param(params, 0, 1);
                // A row past the screen makes ANSI.SYS ignore the move.
                if (row > kScreenRows) return;
                row_ = row;
                col_ = std::min(Param(params, 1, 1), kScreenCols);
                break;
            }
            case 'A': row_ = std::max(row_ - Param(params, 0, 1), 1); break;
            case 'B': row_ = std::min(row_ + Param(params, 0, 1), kScreenRows); break;
            case 'C': col_ = std::min(col_ + Param(params, 0, 1), kScreenCols); break;
            case 'D': col_ = std::max(col_ - Param(params, 0, 1), 1); break;
            case 's': savedRow_ = row_; savedCol_ = col_; break;
            case 'u': row_ = savedRow_; col_ = savedCol_; break;
            case 'J':
                screen_.SetColors(Fg(), Bg());
                screen_.Blank(1, kScreenRows);
                row_ = col_ = 1;
                break;
            case 'K':
                screen_.SetColors(Fg(), Bg());
                screen_.BlankSpan(row_, col_, kScreenCols);
                break;
            case 'm':
                for (int p : params) Sgr(p < 0 ? 0 : p);
                break;
            default: break;  // modes and everything ANSI.SYS lacked
        }
    }

    void Sgr(int p) {
        if (p == 0) {
            fg_ = 7;
            bg_ = 0;
            bright_ = blink_ = inverse_ = concealed_ = false;
        } else if (p == 1) {
            bright_ = true;
        } else if (p == 5) {
            blink_ = true;
        } else if (p == 7) {
            inverse_ = true;
        } else if (p == 8) {
            concealed_ = true;
        } else if (p >= 30 && p <= 37) {
            fg_ = PcColorOfAnsi(p - 30);
        } else if (p >= 40 && p <= 47) {
            bg_ = PcColorOfAnsi(p - 40);
        }
    }

    Screen& screen_;
    const std::function<void()>& bell_;
    int row_;
    int col_;
    int savedRow_ = 1;
    int savedCol_ = 1;
    int fg_ = 7;
    int bg_ = 0;
    bool bright_ = false;
    bool blink_ = false;
    bool inverse_ = false;
    bool concealed_ = false;
};

}  // namespace

std::string_view ArtBody(std::string_view bytes) {
    if (size_t eof = bytes.find('\x1A'); eof != std::string_view::npos) return bytes.substr(0, eof);
    if (bytes.size() < kSauceSize) return bytes;
    size_t sauce = bytes.size() - kSauceSize;
    if (bytes.substr(sauce, 7) != "SAUCE00") return bytes;
    auto comments = static_cast<uint8_t>(bytes[sauce + 104]);
    size_t block = 5 + comments * kCommentLine;
    if (comments > 0 && sauce >= block && bytes.substr(sauce - block, 5) == "COMNT") return bytes.substr(0, sauce - block);
    return bytes.substr(0, sauce);
}

std::string SauceTitle(std::string_view bytes) {
    if (bytes.size() < kSauceSize) return "";
    size_t sauce = bytes.size() - kSauceSize;
    if (bytes.substr(sauce, 7) != "SAUCE00") return "";
    std::string title;
    for (char c : bytes.substr(sauce + 7, 35)) title += (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) ? c : ' ';
    size_t end = title.find_last_not_of(' ');
    return end == std::string::npos ? "" : title.substr(0, end + 1);
}

void RenderAnsi(Screen& screen, std::string_view bytes, const std::function<void()>& bell) {
    int fg = screen.Foreground();
    int bg = screen.Background();
    ArtWriter writer(screen, bell);
    writer.Write(ArtBody(bytes));
    screen.SetColors(fg, bg);
    int row = std::clamp(writer.Row(), screen.ViewTop(), screen.ViewBottom());
    screen.MoveCursor(row, writer.Col());
}

Result<std::string> LoadArtFile(Storage& files, std::string_view name) {
    Result<std::string> found = files.FindName(name);
    if (!found) return found.failure();
    return files.Read(found.value(), kMaxArtBytes);
}

}  // namespace zyran
