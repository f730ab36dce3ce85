/*
 * Follows a caller through the door, from the board's drop file to the last key. The first tests
 * turn drop-file text into a DropFile, and that into the key that names a player's folder;
 * DoorSession then holds such a folder under players. The line tests put a DoorLine on one end of
 * a socket pair and play the board on the other, and the stall tests among them wait in real time.
 * The probe and limit tests use a VirtualLine instead, whose own clock lets minutes pass at once.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "console/screen.h"
#include "frontend/door/door_line.h"
#include "frontend/door/door_session.h"
#include "frontend/door/door_terminal.h"
#include "frontend/door/drop_file.h"
#include "support/headless_game.h"
#include "support/virtual_line.h"

namespace zyran {
namespace {

// The last line gets its end too, so a file built here never stops in the middle of a line.
std::string Lines(std::initializer_list<const char*> lines, const char* end = "\r\n") {
    std::string text;
    for (const char* line : lines) text += std::string(line) + end;
    return text;
}

const std::string kDoor32 = Lines({"2", "5", "38400", "Synchronet 3.20", "42", "John Smith", "Johnny", "50", "45", "1", "3"});

std::string DoorSys(const char* port, const char* seconds, const char* minutes, const char* rows, const char* record) {
    std::string text;
    for (int n = 1; n <= 36; ++n) {
        const char* value = "x";
        if (n == 1) value = port;
        if (n == 4) value = "2";
        if (n == 10) value = "JANE DOE";
        if (n == 18) value = seconds;
        if (n == 19) value = minutes;
        if (n == 20) value = "GR";
        if (n == 21) value = rows;
        if (n == 26) value = record;
        if (n == 36) value = "Janey";
        text += std::string(value) + "\r\n";
    }
    return text;
}

const std::string kDorInfo = Lines({"My BBS", "SYS", "OP", "COM1", "19200 BAUD,N,8,1", "0", "BOB", "JONES", "Here",
                                    "1", "30", "20", "-1"});

// The expected values are what the parser makes of the text: seconds counts seconds even where the
// file gives minutes, record 0 means no usable record, and node is 1 where the file ends before
// naming one.
struct GoodCase {
    const char* what;
    const char* name;
    std::string bytes;
    DropFile::Format format;
    int commType;
    long record;
    const char* alias;
    long seconds;
    int node;
};

TEST(DropFile, EachFormatIsReadByNameOrByContent) {
    // The time left is where formats differ most. A DOOR.SYS with 1800 seconds and 99 minutes
    // gives 1800; with 0 seconds its 20 minutes give 1200. In a DOOR32.SYS 3600 minutes would be
    // 216000 seconds and is held to 24 * 3600 = 86400, while WWIV's 480 stays 480.
    const GoodCase kCases[] = {
        {"DOOR32.SYS", "/bbs/node3/DOOR32.SYS", kDoor32, DropFile::Format::Door32, 2, 42, "Johnny", 45 * 60, 3},
        {"its name in lower case", "door32.sys", kDoor32, DropFile::Format::Door32, 2, 42, "Johnny", 45 * 60, 3},
        {"a drop file under another name", "drop.txt", kDoor32, DropFile::Format::Door32, 2, 42, "Johnny", 45 * 60, 3},
        {"bare line feeds", "DOOR32.SYS",
         Lines({"0", "0", "0", "X", "0", "", "Sue", "1", "60"}, "\n"), DropFile::Format::Door32, 0, 0, "Sue", 3600, 1},
        {"DOOR.SYS: seconds win over minutes", "DOOR.SYS", DoorSys("COM0:", "1800", "99", "24", "17"),
         DropFile::Format::DoorSys, 0, 17, "Janey", 1800, 2},
        {"DOOR.SYS without seconds", "door.sys", DoorSys("COM1:", "0", "20", "25", "0"), DropFile::Format::DoorSys, 1,
         0, "Janey", 1200, 2},
        {"DOOR.SYS by its content", "caller.dat", DoorSys("COM2:", "60", "1", "25", "3"), DropFile::Format::DoorSys, 1,
         3, "Janey", 60, 2},
        {"DORINFO1.DEF", "DORINFO1.DEF", kDorInfo, DropFile::Format::DorInfo, 1, 0, "BOB JONES", 1200, 1},
        {"DORINFO of another node", "dorinfo7.def", kDorInfo, DropFile::Format::DorInfo, 1, 0, "BOB JONES", 1200, 1},
        // Boards that write seconds where minutes belong get a day at most.
        {"minutes far out of range", "DOOR32.SYS",
         Lines({"0", "0", "0", "X", "1", "A", "B", "1", "3600"}), DropFile::Format::Door32, 0, 1, "B", 24 * 3600, 1},
        {"time left past what a number holds", "DOOR32.SYS",
         Lines({"0", "0", "0", "X", "1", "A", "B", "1", "1000000000000000000000000"}), DropFile::Format::Door32, 0, 1,
         "B", 24 * 3600, 1},
        // ENiGMA's for a door on standard input and output.
        {"comm type 2 with no socket", "DOOR32.SYS",
         Lines({"2", "-1", "38400", "ENiGMA-BBS 0.5", "3", "Real Name", "nuSkooler", "255", "120", "1", "4"}),
         DropFile::Format::Door32, 2, 3, "nuSkooler", 120 * 60, 4},
        // WWIV writes seconds where minutes belong, and says it is WWIV.
        {"WWIV's seconds", "DOOR32.SYS",
         Lines({"0", "0", "38400", "WWIV 5.9.0.3", "12", "Sue Real", "Sue", "10", "480", "1", "2"}),
         DropFile::Format::Door32, 0, 12, "Sue", 480, 2},
        {"an escape in the alias", "DOOR32.SYS",
         Lines({"0", "0", "0", "X", "1", "Real", "\x1b[31mRed\x07", "1", "60"}), DropFile::Format::Door32, 0, 1,
         "[31mRed", 3600, 1},
        {"a negative record is none", "DOOR32.SYS",
         Lines({"0", "0", "0", "X", "-5", "Real Name", "", "1", "546", "1", "2"}), DropFile::Format::Door32, 0, 0,
         "Real Name", 546 * 60, 2},
        // A record out of range or with more than digits is none: every
        // such caller would share one game.
        {"a record past what a number holds", "DOOR32.SYS",
         Lines({"0", "0", "0", "X", "99999999999999999999", "A", "B", "1", "60"}), DropFile::Format::Door32, 0, 0, "B",
         3600, 1},
        {"a record with letters after it", "DOOR32.SYS", Lines({"0", "0", "0", "X", "12abc", "A", "B", "1", "60"}),
         DropFile::Format::Door32, 0, 0, "B", 3600, 1},
        {"a DOOR.SYS record past range", "DOOR.SYS", DoorSys("COM0:", "60", "1", "25", "9223372036854775808"),
         DropFile::Format::DoorSys, 0, 0, "Janey", 60, 2},
    };
    for (const GoodCase& c : kCases) {
        Result<DropFile> read = ParseDropFile(c.name, c.bytes);
        // value() is read next, so a file that failed to parse has to stop the test here, with the
        // parser's own report in the message.
        ASSERT_TRUE(read) << c.what << ": " << read.failure().report;
        const DropFile& caller = read.value();
        EXPECT_EQ(caller.format, c.format) << c.what;
        EXPECT_EQ(caller.commType, c.commType) << c.what;
        EXPECT_EQ(caller.userRecord, c.record) << c.what;
        EXPECT_EQ(caller.alias, c.alias) << c.what;
        EXPECT_EQ(caller.secondsLeft, c.seconds) << c.what;
        EXPECT_EQ(caller.node, c.node) << c.what;
    }
    EXPECT_EQ(ParseDropFile("DOOR32.SYS", kDoor32).value().commHandle, 5);
    // A handle that is negative, past the range or no number becomes -1, and the file is still
    // accepted, since the rest of it tells who the caller is.
    for (const char* handle : {"-1", "70000", "sock"})
        EXPECT_EQ(ParseDropFile("DOOR32.SYS", Lines({"2", handle, "0", "X", "1", "A", "B", "1", "60"})).value().commHandle,
                  -1)
            << handle;
    EXPECT_EQ(ParseDropFile("DOOR.SYS", DoorSys("COM0:", "1", "1", "24", "1")).value().screenRows, 24);
}

struct BadCase {
    const char* what;
    const char* name;
    std::string bytes;
    // Compared whole: the path as it was passed in, then the line, counted from 1, where a single
    // line is at fault.
    const char* report;
};

TEST(DropFile, WhatCannotBeReadIsRefusedNamingTheFileAndTheLine) {
    const BadCase kCases[] = {
        {"empty", "DOOR32.SYS", "", "DOOR32.SYS: empty"},
        {"binary", "DOOR32.SYS", std::string("2\r\n\x00\x01\x02", 5), "DOOR32.SYS: line 2: not text (a byte 0)"},
        {"too long", "DOOR32.SYS", std::string(10 * 1024 * 1024, '1'), "DOOR32.SYS: too long for a drop file"},
        {"a comm type of 7", "DOOR32.SYS", Lines({"7", "0", "0", "X", "1", "A", "B", "1", "60"}),
         "DOOR32.SYS: line 1: the comm type is not 0, 1 or 2"},
        {"time left in words", "DOOR32.SYS", Lines({"0", "0", "0", "X", "1", "A", "B", "1", "lots"}),
         "DOOR32.SYS: line 9: the time left is not a number"},
        {"too short", "DOOR32.SYS", Lines({"0", "0", "0"}), "DOOR32.SYS: ends at line 3; a DOOR32.SYS has at least 9 lines"},
        {"a short file under a path", "/bbs/node1/door.sys", Lines({"COM1:", "0"}),
         "/bbs/node1/door.sys: ends at line 2; a DOOR.SYS has at least 20 lines"},
        {"no name at all", "DOOR32.SYS", Lines({"0", "0", "0", "X", "1", "", "", "1", "60"}), "DOOR32.SYS: no user name"},
        {"not a port", "DOOR.SYS", DoorSys("LPT1:", "1", "1", "25", "1"), "DOOR.SYS: line 1: the port is not COMn:"},
        {"nothing like a drop file", "notes.txt", Lines({"hello", "world"}),
         "notes.txt: not a DOOR32.SYS, DOOR.SYS or DORINFO1.DEF"},
    };
    for (const BadCase& c : kCases) {
        Result<DropFile> read = ParseDropFile(c.name, c.bytes);
        ASSERT_FALSE(read) << c.what;
        EXPECT_EQ(read.failure().report, c.report) << c.what;
    }
}

TEST(DropFile, EachCallerGetsAFolderNameOfTheirOwnThatIsNoPath) {
    DropFile caller;
    caller.userRecord = 42;
    caller.alias = "../../etc";
    // A record above 0 makes the key by itself, so the alias that looks like a path plays no part
    // in it.
    EXPECT_EQ(PlayerKey(caller), "user_42");
    caller.userRecord = 0;
    std::set<std::string> keys;
    for (const char* name : {"../../etc", "Bob", "bob", "BOB!", "b o b", "Ærøskøbing", "/", "..", "a/b"}) {
        caller.alias = name;
        std::string key = PlayerKey(caller);
        // With neither a slash nor a dot among the allowed characters, a key cannot lead out of
        // the folder it is created in.
        EXPECT_EQ(key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos) << key;
        // insert reports false for a key already in the set. Names that differ only in case or
        // punctuation share their readable part, so the hash at the end has to keep them apart.
        EXPECT_TRUE(keys.insert(key).second) << name << " meets another as " << key;
    }
    caller.alias = "Bob";
    EXPECT_EQ(PlayerKey(caller).rfind("name_bob_", 0), 0u);
    // Names whose earlier 32-bit hashes met.
    const std::pair<const char*, const char*> kMet[] = {{"Johnny", "Johnny+]#&\"/("}, {"JOHN SMITH", "SMITH\"{+(\">^"}};
    for (const auto& [one, other] : kMet) {
        DropFile a, b;
        a.alias = one;
        b.alias = other;
        EXPECT_NE(PlayerKey(a), PlayerKey(b)) << one << " and " << other;
    }
    DropFile johnny;
    johnny.alias = "Johnny";
    // The earlier key's exact value is pinned, so any change to how it is made shows here. It ends
    // in 8 digits where the present key has 16: name_johnny_ is 12 characters, and 12 + 16 = 28.
    EXPECT_EQ(EarlierPlayerKey(johnny), "name_johnny_2c4fa5bd");
    EXPECT_EQ(PlayerKey(johnny).size(), std::string("name_johnny_").size() + 16);
}

// The line over a socket pair, as a board hands over a telnet connection.
struct SocketPair {
    // EXPECT rather than ASSERT, because a constructor cannot return early the way ASSERT needs.
    SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0); }
    // A test that closes an end itself must set its entry to -1, or the number is closed a second
    // time here, perhaps after something else has been given it.
    ~SocketPair() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
    int fds[2] = {-1, -1};
};

// The caller's folder keeps the name it belongs to: a folder kept by
// another name is never opened, and one that kept nothing is taken away.
TEST(DoorSession, AFolderIsOpenedOnlyForTheNameItKeeps) {
    testing::TempDir dir;
    // Given a null buffer, getcwd allocates the string itself, which is why it is freed at the
    // end.
    char* before = getcwd(nullptr, 0);
    // The session's folders are created under players in the current directory, so the test works
    // from inside a temporary one.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::filesystem::create_directories("players/name_bob_0123456789abcdef");
    dir.Write("players/name_bob_0123456789abcdef/zyran47.name", "Other\n");
    dir.Write("players/name_bob_0123456789abcdef/ZYRAN47.DAT", "other's");
    {
        // The folder asked for keeps another name, so the session takes the same key with _2 after
        // it. The save gives that folder something to keep; without one it would go when the
        // session ends, as in the last block.
        SocketPair pair;
        DoorSession session(pair.fds[0]);
        ASSERT_TRUE(session.HoldFolder("name_bob_0123456789abcdef", "Bob", "ZYRAN47.DAT"));
        EXPECT_EQ(session.key(), "name_bob_0123456789abcdef_2");
        ASSERT_TRUE(session.saves().Replace("ZYRAN47.DAT", "bob's"));
    }
    {
        // The same caller comes back: the session passes over the first folder again and must
        // settle on _2 with its save, not start another.
        SocketPair pair;
        DoorSession session(pair.fds[0]);
        ASSERT_TRUE(session.HoldFolder("name_bob_0123456789abcdef", "Bob", "ZYRAN47.DAT"));
        EXPECT_EQ(session.key(), "name_bob_0123456789abcdef_2");
        EXPECT_EQ(session.saves().Read("ZYRAN47.DAT", 100).value(), "bob's");
    }
    {
        // Nothing is saved this time, so the folder has only its name file. It exists while the
        // session lives and is gone once the block ends and the session is destroyed, which
        // happens before pair closes the descriptors.
        SocketPair pair;
        DoorSession session(pair.fds[0]);
        ASSERT_TRUE(session.HoldFolder("name_sue_0123456789abcdef", "Sue", "ZYRAN47.DAT"));
        EXPECT_TRUE(std::filesystem::exists("players/name_sue_0123456789abcdef/zyran47.name"));
    }
    EXPECT_FALSE(std::filesystem::exists("players/name_sue_0123456789abcdef"));
    EXPECT_EQ(dir.Read("players/name_bob_0123456789abcdef/ZYRAN47.DAT"), "other's");
    // Done before dir is destroyed, and so that later tests in this process start from the
    // directory they expect.
    ASSERT_EQ(chdir(before), 0);
    std::free(before);
}

class TelnetLine : public ::testing::Test {
protected:
    // Sends the bytes from the board's end, then reads the door's end until a wait of 0.1 s brings
    // none. That collects input the line hands over in several pieces.
    std::string Typed(const std::string& bytes) {
        EXPECT_EQ(write(board(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        std::string got;
        while (line.Read(0.1, got) == DoorLine::Heard::Bytes) {
        }
        return got;
    }
    int board() const { return pair.fds[1]; }

    // Must stay above line: members are built in the order they are declared, and line takes its
    // descriptor from pair. The door has fds[0] for both directions and the test keeps fds[1].
    SocketPair pair;
    DoorLine line{pair.fds[0], pair.fds[0], true};
};

TEST_F(TelnetLine, CommandsAreTakenOutAndEnterIsOneKey) {
    // Strings with a zero byte carry their length, or they would end at it. In the subnegotiation
    // that never ends, 600 letters follow the option byte and 512 of them are swallowed, so 600 -
    // 512 = 88 come out before the k.
    const std::pair<std::string, std::string> kCases[] = {
        {"555-1234\r\n", "555-1234\r"},
        {std::string("a\r\0b", 4), "a\rb"},
        {"\xff\xfb\x01\xff\xfd\x03x", "x"},                 // IAC WILL ECHO, IAC DO SGA
        {std::string("\xff\xfa\x18\x00xterm\xff\xf0y", 12), "y"},  // a subnegotiation (terminal type)
        // One that never ends lets go after 512 bytes: what follows is typed.
        {"\xff\xfa\x18" + std::string(600, 'j') + "k", std::string(88, 'j') + "k"},
        {"\xff\xff", "\xff"},                               // a doubled IAC is one byte
        {std::string("\0;q", 3), std::string("\0;q", 3)},     // a PC terminal's F1 passes whole
        {"\xff\xf1z", "z"},                                 // IAC NOP
    };
    // The cases share one line, so whatever state one leaves behind meets the next. Each has to
    // end with its command or line end complete.
    for (const auto& [sent, typed] : kCases) EXPECT_EQ(Typed(sent), typed);
}

TEST_F(TelnetLine, AByteOf255IsDoubledOnTheWayOutAndAClosedLineIsGone) {
    // The literal is split because b is a hex digit and would otherwise join the escape. Three
    // bytes go in and four must come out.
    ASSERT_TRUE(line.Write("a\xff" "b"));
    char buffer[16];
    ASSERT_EQ(read(board(), buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "a\xff\xff" "b");
    close(pair.fds[1]);
    // Marks the end as closed, so SocketPair's destructor leaves it alone.
    pair.fds[1] = -1;
    std::string got;
    EXPECT_EQ(line.Read(1.0, got), DoorLine::Heard::Gone);
    EXPECT_FALSE(line.Write("x"));
}

// CP437's 0xFF draws as a blank, and goes as one: a board that passes the
// door's 0xFF on undoubled would have a telnet caller take it for a command.
TEST_F(TelnetLine, A0xFFInArtGoesAsABlank) {
    DoorTerminal door(line, /*utf8=*/false, /*doorway=*/false, 3600, 600);
    Screen screen;
    screen.MoveCursor(1, 1);
    // The break in the literal keeps C and D, both hex digits, out of the escape.
    for (char c : std::string("AB\xff" "CD")) screen.Put(static_cast<uint8_t>(c));
    door.display().Present(screen);
    std::string sent;
    char buffer[4096];
    // Present has already written its bytes to the socket, so reading without waiting until
    // nothing is left collects the whole frame and cannot hang.
    for (ssize_t n; (n = recv(board(), buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) sent.append(buffer, n);
    EXPECT_NE(sent.find("AB CD"), std::string::npos) << sent;
    // Not one 0xFF may be left, so a doubled one fails as well: the blank has to be put in before
    // the line does its doubling.
    EXPECT_EQ(sent.find('\xff'), std::string::npos);
}

// A line is lost when it stops taking bytes, not when a write takes long:
// a modem's line takes a big frame for many seconds, a stalled one nothing.
class SlowLine : public ::testing::Test {
protected:
    // Small buffers on both ends keep the kernel from taking a whole frame at once. Without them
    // the write could finish while the caller reads nothing, and neither test would measure the
    // stall.
    void SetUp() override {
        int small = 4096;
        for (int fd : pair.fds) {
            setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        }
    }
    SocketPair pair;
    DoorLine line{pair.fds[0], pair.fds[0], true, /*stallSeconds=*/0.4};
};

TEST_F(SlowLine, AFrameThatTakesLongOnASlowLineIsDelivered) {
    // 96 KiB taken at most 4 KiB at a time needs at least 24 reads, each after a 40 ms pause, so
    // about a second in all. That is well past the 0.4 s limit, though no single gap comes near
    // it.
    std::string frame(96 * 1024, 'x');
    size_t received = 0;
    // The caller takes a little at a time, well inside the stall limit.
    std::thread caller([&] {
        char buffer[4096];
        while (received < frame.size()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            ssize_t n = read(pair.fds[1], buffer, sizeof buffer);
            if (n <= 0) break;
            received += static_cast<size_t>(n);
        }
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(line.Write(frame));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // received belongs to the thread until it is joined, so it is compared only after this.
    caller.join();
    EXPECT_EQ(received, frame.size());
    EXPECT_GT(took, 0.4);
    EXPECT_FALSE(line.lost());
}

TEST_F(SlowLine, ALineThatTakesNothingIsLostAtTheStallLimitAndSaysSo) {
    std::string screenful(64 * 1024, 'x');
    auto start = std::chrono::steady_clock::now();
    bool written = true;
    // The loop stops at the first write that fails. The bound of 64 screenfuls, 4 MiB, keeps a
    // line that wrongly goes on accepting from running forever.
    for (int i = 0; i < 64 && written; ++i) written = line.Write(screenful);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(written);
    EXPECT_GE(took, 0.4);
    // The upper bound shows that the limit was counted once: a second full wait after the first,
    // or a retry, would tend to pass it.
    EXPECT_LT(took, 1.0);
    EXPECT_TRUE(line.lost());
    EXPECT_EQ(line.lostWhy(), "the caller's line took no byte for 0.4 s");
    // A lost line stays lost, and later writes are refused.
    EXPECT_FALSE(line.Write("x"));
}

// The probe on a virtual line: what each kind of terminal answers, and
// the keys typed meanwhile kept for the game.
TEST(DoorProbe, EachTerminalIsToldByItsAnswersAndTypedKeysWait) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, std::string>> arrivals;
        bool cterm;
        std::optional<int> rows, cols;
        // The virtual time at which the probe returns. The cursor report ends it at once, even if
        // no other answer came; an answer about the terminal's kind does not, so the VT that
        // replies at 0.2 is done at 0.3. With no answer it gives up at 2.0.
        double endsAt;
        std::string typed;
        // A CTerm that repeats a glyph across reads (1.327 on).
        bool repeats = false;
    };
    const Case kCases[] = {
        {"SyncTERM", {{0.1, "\x1b[=67;84;101;114;109;1;318;2c\x1b[25;80R"}}, true, 25, 80, 0.1, ""},
        {"SyncTERM at CTerm 1.326", {{0.1, "\x1b[=67;84;101;114;109;1;326c\x1b[25;80R"}}, true, 25, 80, 0.1, ""},
        {"SyncTERM at CTerm 1.327", {{0.1, "\x1b[=67;84;101;114;109;1;327c\x1b[25;80R"}}, true, 25, 80, 0.1, "", true},
        {"a CTerm with no revision", {{0.1, "\x1b[=67;84;101;114;109c\x1b[25;80R"}}, true, 25, 80, 0.1, ""},
        {"a VT", {{0.2, "\x1b[?1;2c"}, {0.3, "\x1b[24;80R"}}, false, 24, 80, 0.3, ""},
        {"the cursor report only", {{0.1, "\x1b[25;132R"}}, false, 25, 132, 0.1, ""},
        {"no answer at all", {}, false, std::nullopt, std::nullopt, 2.0, ""},
        {"keys typed meanwhile", {{0.05, "y"}, {0.1, "\x1b[25;80R"}, {0.5, "n"}}, false, 25, 80, 0.1, "yn"},
    };
    for (const Case& c : kCases) {
        testing::VirtualLine line;
        for (const auto& [at, bytes] : c.arrivals) line.Arrive(at, bytes);
        KeyReader reader(line, line, false, true);
        std::string asked;
        Probed probed = ProbeTerminal(reader, line, [&](std::string_view bytes) {
            asked += bytes;
            return true;
        });
        // The cursor is saved, sent to row 255 and column 255, asked for its position and put
        // back. A terminal stops it at its last cell, so the position reported is the size of the
        // screen: 25;80 means 25 rows of 80 columns.
        EXPECT_EQ(asked, "\x1b[c\x1b[s\x1b[255;255H\x1b[6n\x1b[u") << c.what;
        EXPECT_EQ(probed.cterm, c.cterm) << c.what;
        EXPECT_EQ(probed.Repeats(), c.repeats) << c.what;
        EXPECT_EQ(probed.rows, c.rows) << c.what;
        EXPECT_EQ(probed.cols, c.cols) << c.what;
        EXPECT_NEAR(line.Now(), c.endsAt, 1e-9) << c.what;
        // Reads on from where the probe stopped. In the last case that is 0.1, so the wait runs to
        // 1.1 and catches the n at 0.5, after the y that came during the probe.
        std::string typed;
        while (auto key = reader.WaitKey(line.Now() + 1)) typed += static_cast<char>(key->ch);
        EXPECT_EQ(typed, c.typed) << c.what;
    }
}

// A notice stays until a key or five seconds, on the door's clock.
TEST(DoorProbe, ANoticeIsHeldUntilAKeyOrFiveSeconds) {
    // Each pair is when the key arrives and when the notice must end. A key at 9.0 comes too late,
    // so the notice goes at 5.0.
    for (auto [key, until] : {std::pair{1.5, 1.5}, std::pair{9.0, 5.0}}) {
        testing::VirtualLine line;
        line.Arrive(key, "x");
        KeyReader reader(line, line, false, true);
        HoldNotice(reader, line, 5.0);
        EXPECT_NEAR(line.Now(), until, 1e-9);
    }
}

// The caller's time and the idle limit on a virtual clock: a game that
// waits for a key, or sleeps, is let go at either, and a key or a byte of
// any kind starts the idle time anew.
TEST(CallerLimits, TheCallersTimeAndTheIdleLimitEndTheRun) {
    struct Case {
        const char* what;
        double secondsLeft, idleSeconds;
        std::vector<std::pair<double, std::string>> typed;
        CallerGone::Why why;
        double at;
        int keys;
    };
    // The idle limit counts from the last key, so 500 + 600 = 1100. With a key at 950 it would run
    // to 1550, and the 1000 seconds of the caller's time end first. With no time at all, even a
    // key that is already waiting is not delivered.
    const Case kCases[] = {
        {"idle from the start", 3600, 600, {}, CallerGone::Why::Idle, 600, 0},
        {"idle from the last key", 3600, 600, {{100, "a"}, {500, "b"}}, CallerGone::Why::Idle, 1100, 2},
        {"time up while keys come", 1000, 600, {{300, "a"}, {700, "b"}, {950, "c"}}, CallerGone::Why::TimeUp, 1000, 3},
        {"no time at all", 0, 600, {{0, "y"}}, CallerGone::Why::TimeUp, 0, 0},
    };
    for (const Case& c : kCases) {
        testing::VirtualLine line;
        for (const auto& [at, bytes] : c.typed) line.Arrive(at, bytes);
        // The limits stand between the reader and the line, so CallerGone comes out of whichever
        // wait is running when one is reached.
        CallerLimits limits(line, line, c.secondsLeft, c.idleSeconds);
        KeyReader reader(limits, line, false);
        int keys = 0;
        try {
            // A sleep of the game's between the keys: the limits hold there too.
            for (;;) {
                if (reader.WaitKey(kForever)) ++keys;
                // A key taken here would not be counted, so the arrivals in the table lie well
                // over a second apart.
                reader.WaitKey(line.Now() + 1);
            }
        } catch (const CallerGone& gone) {
            EXPECT_EQ(gone.why, c.why) << c.what;
            // The tolerance leaves room for one of the game's one-second sleeps.
            EXPECT_NEAR(line.Now(), c.at, 1.01) << c.what;
        }
        EXPECT_EQ(keys, c.keys) << c.what;
    }
}

}  // namespace
}  // namespace zyran
