/*
 * Reads a line key by key until Enter, using up queued function key text before asking for a new
 * key. Accepted characters are stored and echoed together, and Backspace works out the screen
 * position from the line's start, its length and the scrolls since.
 */
#include "console/line_editor.h"

namespace zyran {
namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kDelete = 127;

bool Typeable(uint8_t c) { return c >= 32 && c <= 126; }

}  // namespace

std::string LineEditor::Read(Screen& screen, const FunctionKeys& keys, const std::function<Key()>& nextKey,
                             TypedQuotes quotes) {
    std::string line;
    // Where the line's first character went; scrolling moves it up.
    int startRow = screen.CursorRow() + (screen.WrapPending() ? 1 : 0);
    int startCol = screen.WrapPending() ? 1 : screen.CursorCol();
    uint64_t scrolls = screen.Scrolls();
    screen.ShowCursor(true);
    for (;;) {
        Key key;
        if (!feed_.empty()) {
            key = Key::Char(feed_.front());
            feed_.pop_front();
        } else {
            key = nextKey();
        }
        if (const std::string* text = keys.TextOf(key)) {
            // Queued text passes the same checks as typed keys, so an Enter in it ends the line
            // and the rest waits for the next Read.
            feed_.insert(feed_.end(), text->begin(), text->end());
            continue;
        }
        if (key.kind != Key::Kind::Char) continue;
        if (key.ch == kEnter) break;
        if (key.ch == kBackspace || key.ch == kDelete) {
            if (line.empty()) continue;
            line.pop_back();
            // With 80 columns and a start at column 79, taking back the third character gives
            // offset 78 + 2 = 80: one row down, column 1.
            int offset = startCol - 1 + static_cast<int>(line.size());
            int row = startRow - static_cast<int>(screen.Scrolls() - scrolls) + offset / kScreenCols;
            int col = offset % kScreenCols + 1;
            // A character scrolled out above the view leaves the line, but there is nothing on
            // screen to erase.
            if (row >= screen.ViewTop()) {
                screen.MoveCursor(row, col);
                screen.Put(' ');
                screen.MoveCursor(row, col);
            }
            continue;
        }
        if (!Typeable(key.ch) || line.size() >= kMaxLine) continue;
        uint8_t c = key.ch == '"' && quotes == TypedQuotes::AsApostrophes ? '\'' : key.ch;
        line += static_cast<char>(c);
        screen.Put(c);
    }
    screen.ShowCursor(false);
    screen.NewLine();
    return line;
}

}  // namespace zyran
