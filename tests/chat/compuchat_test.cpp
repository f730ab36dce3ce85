#include "chat/compuchat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/colors.h"
#include "console/music_player.h"
#include "exchange/startup.h"
#include "game/save_file.h"
#include "io/ansi_surface.h"
#include "io/presenter.h"
#include "support/chat_handles.h"
#include "support/headless_game.h"

namespace zyran {
namespace {

class CompuChatTest : public testing::HeadlessGame {
protected:
    CompuChatTest() {
        testing::NameChatUsers(game.state);
    }
    // Every row of the viewport that is not empty.
    std::vector<std::string> ShownLines() const {
        std::vector<std::string> lines;
        for (int row = 3; row <= 24; ++row)
            if (!Row(row).empty()) lines.push_back(Row(row));
        return lines;
    }
};

TEST_F(CompuChatTest, TheWelcomeAndThePasswordPrompt) {
    EXPECT_FALSE(Call("748-2428", "free"));
    EXPECT_EQ(Row(4), "Welcome to Compu-Chat.");
    EXPECT_EQ(Row(10), "Enter account password:free");
    EXPECT_EQ(Colors(4, 1), (Colours{kYellow, kBlack}));
    EXPECT_EQ(Row(6), "");  // the Call: line was cleared away
}

struct PasswordCase {
    const char* typed;
    const char* answer;  // row 11
};

constexpr PasswordCase kPasswords[] = {
    {"FREEPASS", ""},
    {"freepass", ""},
    {"  FreePass  ", ""},
    {"\"FREEPASS\"", ""},
    {"FREE PASS", "Wrong account password."},
    {"FREEPAS", "Wrong account password."},
    {"", "Wrong account password."},
};

TEST_F(CompuChatTest, ThePasswordInAnyCaseWithOuterBlanks) {
    for (const PasswordCase& c : kPasswords) {
        game.state.guestUsedFlag = 0;
        EXPECT_FALSE(Call("748-2428", std::string(c.typed) + "\r")) << c.typed;
        EXPECT_EQ(Row(11), c.answer) << c.typed;
        if (*c.answer) {
            EXPECT_EQ(Row(13), " -) Click (-") << c.typed;
            EXPECT_EQ(game.state.guestUsedFlag, 0) << c.typed;
        } else {
            EXPECT_EQ(Row(12), "Welcome to CompuChat, GUESTUSER. You will have about 10 minutes to watch.") << c.typed;
            EXPECT_EQ(Row(13), "You cannot use this GUEST password again.") << c.typed;
            EXPECT_EQ(Row(14), "For information on joining, call 222-6007.") << c.typed;
            EXPECT_EQ(Row(18), "What is your HANDLE:") << c.typed;
            EXPECT_EQ(game.state.guestUsedFlag, 8) << c.typed;
        }
    }
}

TEST_F(CompuChatTest, ACommaAsksForThePasswordAgain) {
    EXPECT_FALSE(Call("748-2428", "FREEPASS,X\r"));
    EXPECT_EQ(Row(10), "Enter account password:FREEPASS,X");
    EXPECT_EQ(Row(11), "Redo from start");
    EXPECT_EQ(Row(12), "Enter account password:");
    EXPECT_EQ(game.state.guestUsedFlag, 0);
}

TEST_F(CompuChatTest, TheGuestPasswordOpensTheChatOncePerGame) {
    game.state.guestUsedFlag = 8;
    EXPECT_FALSE(Call("748-2428", "FREEPASS\r"));
    EXPECT_EQ(Row(11), "FREEPASS already used!");
    EXPECT_EQ(Row(13), " -) Click (-");
}

TEST_F(CompuChatTest, HandlesOfOneToTwelveCharactersInUpperCase) {
    struct HandleCase {
        const char* typed;
        const char* handle;  // empty: refused
    };
    const HandleCase kHandlesTyped[] = {
        {"ace", "ACE"},
        {"twelve chars", "TWELVE CHARS"},
        {"  Zero Cool ", "ZERO COOL"},
        {"thirteen char", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const HandleCase& c : kHandlesTyped) {
        game.state.guestUsedFlag = 0;
        game.state.chat = ChatMemory{};
        EXPECT_FALSE(Call("748-2428", "FREEPASS\r" + std::string(c.typed) + "\r")) << c.typed;
        if (*c.handle) {
            EXPECT_EQ(game.state.chat.playerHandle, c.handle) << c.typed;
        } else {
            EXPECT_EQ(Row(19), "") << c.typed;
            EXPECT_EQ(Row(20), "Illegal handle. Must be between 1 and 12 characters.") << c.typed;
            // Asked again in the same place, over what was typed.
            EXPECT_EQ(Row(18).substr(0, 20), "What is your HANDLE:") << c.typed;
            EXPECT_EQ(Shown().CursorRow(), 18) << c.typed;
            EXPECT_EQ(Shown().CursorCol(), 22) << c.typed;
        }
    }
}

// The music the chat should play from its start: main, first ending,
// main, second ending, and so on, in the octave a fresh player starts in.
std::vector<MusicItem> ChatMusic(int sections) {
    const char* kParts[] = {
        "MB T90 L4 CF8F8A>C1.D8C8<AFA1.CDFG1.A8G8FDF1.C8C8FA>C1.D8C8<AFA1.",
        "C8C8DFG1. A8G8FDF1.",
        "MB T90 L4 CF8F8A>C1.D8C8<AFA1.CDFG1.A8G8FDF1.C8C8FA>C1.D8C8<AFA1.",
        "CD8D8FG1.A8G8FDF1.P1",
    };
    MusicParser parser;
    std::vector<MusicItem> items;
    for (int i = 0; i < sections; ++i)
        for (const MusicItem& item : parser.Parse(kParts[i % 4])) items.push_back(item);
    return items;
}

TEST_F(CompuChatTest, AWholeSessionOnTheVirtualClock) {
    headless.SetTimeOfDay(20 * 3600);
    headless.QueueRandom({0.999});  // the session's length: 39 s before the warning
    double dialed = headless.Now();
    // The first screen shown with the warning on it: the pauses present
    // the screen as a player would see it.
    constexpr char kWarning[] = " ** A registered user wants to use the system! **";
    std::optional<Screen> warningShown;
    headless.OnKeyWait([&] {
        if (!warningShown && RowOf(kWarning)) warningShown = Shown();
    });
    EXPECT_FALSE(Call("748-2428", "FREEPASS\rzero\r"));
    const ChatMemory& chat = game.state.chat;

    // The log-in line waited for the chat music to be well under way.
    ASSERT_FALSE(headless.tones().empty());
    double musicStart = headless.tones().front().start;
    EXPECT_NEAR(musicStart, dialed, 1e-9);
    EXPECT_GT(chat.chatStart - musicStart, 10);
    EXPECT_LT(chat.chatStart - musicStart, 14);

    // The warning at the first pass boundary after 20 s; the end at the
    // first boundary more than 30 s after that. A pass is at most ten
    // turns of 0.8 + 0.65 s, and a refill with the main section holds the
    // game while the queue is full, for some 12 s more.
    constexpr double kLongestPass = 14.5 + 13;
    double warned = chat.chatEnd - 30;
    EXPECT_TRUE(chat.loggedOffWarned);
    EXPECT_GT(warned, chat.chatStart + 39);
    EXPECT_LT(warned, chat.chatStart + 39 + kLongestPass);
    double ended = headless.Now();
    EXPECT_GT(ended, chat.chatEnd);
    EXPECT_LT(ended, chat.chatEnd + kLongestPass);

    // What is left on the screen: chat lines, the warning, the end.
    std::vector<std::string> lines = ShownLines();
    ASSERT_GE(lines.size(), 5u);
    int timeRow = RowOf("Time is up...");
    ASSERT_NE(timeRow, 0);
    EXPECT_EQ(Row(timeRow + 2).substr(0, 12), " -) Click (-");
    EXPECT_EQ(Colors(timeRow, 1), (Colours{kRed, kBlack}));
    EXPECT_EQ(Row(timeRow - 1), "");
    for (const std::string& line : lines) EXPECT_EQ(line.find("ZERO:"), std::string::npos);
    ASSERT_TRUE(warningShown.has_value());
    int warningRow = 0;
    for (int row = 3; row <= 24 && !warningRow; ++row)
        if (warningShown->RowText(row).rfind(kWarning, 0) == 0) warningRow = row;
    ASSERT_NE(warningRow, 0);
    EXPECT_EQ(warningShown->RowText(warningRow + 1).substr(0, 37), " ** Logging you off in 30 seconds! **");
    EXPECT_EQ(warningShown->At(warningRow, 2).fg, 4);
    // The chat before it in yellow.
    if (warningRow > 4) {
        EXPECT_EQ(warningShown->At(warningRow - 1, 1).fg, 14);
    }

    // The music ran on without a break, section after section, until the
    // refill was switched off; what was queued then plays out.
    std::vector<MusicItem> expected = ChatMusic(12);
    double t = musicStart;
    size_t note = 0;
    for (const MusicItem& item : expected) {
        if (t > ended) break;
        if (item.frequency != 0) {
            ASSERT_LT(note, headless.tones().size());
            EXPECT_NEAR(headless.tones()[note].start, t, 1e-6) << note;
            EXPECT_NEAR(headless.tones()[note].frequency, item.frequency, 1e-6) << note;
            ++note;
        }
        t += item.length;
    }
    // Main (29 notes), first ending (10), main, second ending (10) and on.
    EXPECT_GT(note, 29u + 10 + 29 + 10);
    EXPECT_FALSE(con.noteQueue().RefillOn());
    EXPECT_GT(con.noteQueue().End(), ended);
}

// The chat as a caller's CTerm gets it, on a 2400-baud budget: once the
// viewport is full each new line is a scroll of the chat's rows and the
// line's own text, never the screen cleared and drawn again.
TEST_F(CompuChatTest, OnACallersLineTheChatScrollsAndNeverClears) {
    struct Line : TrialAnsiSurface {
        Line()
            : TrialAnsiSurface(AnsiForm{.brightCodes = false, .terminalBlinks = true, .erasesWithBackground = true,
                                   .scrollsRegions = true, .offCodes = true}) {}
        void Send(std::string_view bytes) override { sent += bytes; }
        std::string sent;
    } line;
    Presenter caller(line, headless);
    caller.DrawShortest(line);
    headless.SetTimeOfDay(20 * 3600);
    headless.QueueRandom({0.999});
    size_t loggedIn = std::string::npos;
    // Lines the chat has shown since the log-in: rows filled, and rows the
    // viewport (3 to 23) moved up by.
    int lines = 0;
    std::vector<std::string> before;
    bool chatEnded = false;
    headless.OnKeyWait([&] {
        const Screen& shown = con.screen();
        caller.Present(shown);
        std::vector<std::string> rows;
        for (int row = 3; row <= 23; ++row) rows.push_back(shown.RowText(row));
        bool loggingIn = std::any_of(rows.begin(), rows.end(),
                                     [](const std::string& row) { return row.rfind("** ZERO Logging In at", 0) == 0; });
        if (loggedIn == std::string::npos && !loggingIn) return;
        if (loggedIn == std::string::npos) loggedIn = line.sent.size();
        if (chatEnded) return;
        chatEnded = std::find(rows.begin(), rows.end(), "Time is up...") != rows.end();
        auto filled = [](const std::vector<std::string>& rs) {
            return std::count_if(rs.begin(), rs.end(),
                                 [](const std::string& r) { return r.find_first_not_of(' ') != std::string::npos; });
        };
        if (!before.empty() && rows != before) {
            long had = filled(before);
            if (std::equal(before.begin(), before.begin() + had, rows.begin())) {
                lines += static_cast<int>(std::max(0L, filled(rows) - had));  // the rows still filling
            } else {
                size_t by = 1;
                while (by < rows.size() && !std::equal(rows.begin(), rows.end() - by, before.begin() + by)) ++by;
                if (by < rows.size()) lines += static_cast<int>(by);
            }
        }
        before = rows;
    });
    EXPECT_FALSE(Call("748-2428", "FREEPASS\rzero\r"));
    ASSERT_NE(loggedIn, std::string::npos);
    std::string chat = line.sent.substr(loggedIn);
    int timeRow = RowOf("Time is up...");
    ASSERT_NE(timeRow, 0);
    EXPECT_GT(lines, 10);
    EXPECT_EQ(chat.find("\x1b[2J"), std::string::npos) << ::testing::PrintToString(chat);
    size_t scrolls = 0;
    for (size_t at = chat.find("r\x1b["); at != std::string::npos; at = chat.find("r\x1b[", at + 1))
        scrolls += chat.compare(at, 6, "r\x1b[23H") == 0;
    EXPECT_GE(scrolls, static_cast<size_t>(lines - 21)) << lines;
    EXPECT_LE(chat.size(), 150u * lines) << chat.size() << " bytes for " << lines << " lines";
}

TEST_F(CompuChatTest, TheLogInLineAndTheFirstLinesOfTalk) {
    headless.SetTimeOfDay(9 * 3600);
    EXPECT_FALSE(Call("748-2428", "FREEPASS\rAce\r"));
    // Every shown line is a chat line, a warning or the end; the log-in
    // line scrolled away or stands first.
    for (const std::string& line : ShownLines()) {
        bool known = line.rfind("** ACE Logging In at 09:00:1", 0) == 0 || line.rfind(" ** ", 0) == 0 ||
                     line == "Time is up..." || line.rfind(" -) Click (-", 0) == 0;
        for (const ChatUser& user : kChatUsers) known = known || line.rfind(user.handle, 0) == 0;
        EXPECT_TRUE(known) << line;
    }
}

TEST_F(CompuChatTest, ASessionAcrossMidnightEndsLikeAnyOther) {
    headless.SetTimeOfDay(86400 - 10);
    EXPECT_FALSE(Call("748-2428", "FREEPASS\rowl\r"));
    EXPECT_NE(RowOf("Time is up..."), 0);
    EXPECT_LT(headless.Now() - game.state.chat.chatStart, 39 + 30 + 2 * (14.5 + 13));
}

// No key is read after the handle, and what the player types into the
// chat reaches nothing afterwards: not the dialer's Press Any Key, not
// Call:, not QUIT.
TEST_F(CompuChatTest, KeysTypedDuringTheChatNeitherShowNorEndItNorActAfterIt) {
    bool echoed = false;
    headless.OnKeyWait([&] {
        for (int row = 3; row <= 24; ++row) echoed = echoed || Row(row).find("hello") != std::string::npos;
    });
    EXPECT_FALSE(Call("748-2428", "FREEPASS\rzero\rhello everyone 222-6015\rQUIT\r"));
    EXPECT_FALSE(echoed);
    EXPECT_TRUE(game.state.chat.loggedOffWarned);
    EXPECT_FALSE(con.noteQueue().RefillOn());
    // The chat is over and the dialer waits at Press Any Key for a new key.
    EXPECT_NE(RowOf("Time is up..."), 0);
    EXPECT_EQ(ColumnOf(23, "Press Any Key"), 34);
    EXPECT_EQ(RowOf("Call:"), 0);
    EXPECT_FALSE(dir.Exists("ZYRAN47.DAT"));
}

TEST_F(CompuChatTest, TheUsedPasswordIsSavedAndStaysUsedAfterALoad) {
    EXPECT_TRUE(Call("748-2428", "FREEPASS\rAce\r{WAIT 300} QUIT\r "));
    std::string saved = dir.Read("ZYRAN47.DAT");
    // Line 3 of the file: the guest flag.
    size_t line3 = saved.find("\r\n", saved.find("\r\n") + 2) + 2;
    EXPECT_EQ(saved.substr(line3, 3), "8\r\n");
    game.state = GameState{};
    ASSERT_TRUE(ReadSaveFile(files, game.state));
    EXPECT_FALSE(Call("748-2428", "FREEPASS\r"));
    EXPECT_EQ(Row(11), "FREEPASS already used!");
}

}  // namespace
}  // namespace zyran
