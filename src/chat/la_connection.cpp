#include "chat/la_connection.h"

#include <optional>
#include <string>
#include <string_view>

#include "console/colors.h"
#include "game/endings.h"
#include "game/game.h"
#include "present/prompts.h"
#include "present/text.h"

namespace zyran {
namespace {

constexpr double kEarlyHourLimit = 18000;  // 05:00:00
constexpr double kLateHourLimit = 81200;   // 22:33:20
constexpr char kOperatorId[] = "9989";

// A single character's value: the digit's for 0-9, 0 for anything else.
int DigitValue(std::string_view line, size_t at) {
    if (at >= line.size() || line[at] < '0' || line[at] > '9') return 0;
    return line[at] - '0';
}

void ShowHelp(Console& con) {
    con.ClearScreen();
    con.PrintLine();
    con.PrintLine(" Commands:");
    con.PrintLine("    /e####  email to ID ####");
    con.PrintLine("    /p private message");
    con.PrintLine("    /g goodbye");
    // The help says /c#; the command that works is /CH#.
    con.PrintLine("    /c# change to channel number #");
    con.PrintLine("    /l Log to your ID");
}

void ChangeChannel(Console& con, int channel) {
    if (channel > 0 && channel < 5) {
        con.PrintText("Tuning to channel ");
        con.PrintNumber(channel, true);
    } else {
        con.PrintLine("Illegal channel.");
    }
    con.PrintLine();
}

// Mail to the operator: the code word, then three keys that are not shown.
// Nothing when the loop goes on.
std::optional<Next> OperatorMail(Game& game) {
    Console& con = game.console;
    std::string message = con.ReadLine("Enter message/code:");
    if (UpperCase(message).find("QUILL") == std::string::npos) {
        con.PrintLine(" Sent.");
        return std::nullopt;
    }
    con.PrintLine();
    con.PrintText("Enter 3-digit Operator Code (will not appear):");
    std::string code = con.ReadKey(3);
    con.PrintLine();
    if (code == "519") return Next{Won};
    con.PrintLine(" Incorrect.");
    return std::nullopt;
}

// The entry that ends the call, or nothing to read the next line.
std::optional<Next> Command(Game& game, const std::string& line) {
    Console& con = game.console;
    std::string key = UpperCase(line.substr(0, 2));
    if (key == "/H") {
        ShowHelp(con);
    } else if (key == "/E") {
        if (line.size() != 6) {
            con.PrintLine("Enter /E and 4-digit ID code.");
        } else if (line.substr(2, 4) == kOperatorId) {
            return OperatorMail(game);
        } else {
            con.ReadLine("Enter message:");
            con.PrintLine(" Sent.");
        }
    } else if (key == "/P") {
        con.PrintLine("Nobody to send private mail to!");
    } else if (key == "/G") {
        return HangUp(game);
    } else if (key == "/L") {
        con.PrintLine("Logging to your account ID based on home phone number. ID #G3A6.");
        con.PrintLine("You have no mail.");
    } else if (line.compare(0, 3, "/CH") == 0 && DigitValue(line, 3) > 0) {
        // Tested on the line as typed: /ch3 is no command.
        ChangeChannel(con, DigitValue(line, 3));
    }
    return std::nullopt;
}

Next CommandLoop(Game& game) {
    Console& con = game.console;
    con.SetColors(kLightGreen, kBlack);
    con.ClearScreen();
    con.PrintLine();
    con.PrintLine(" /h for help.");
    for (;;) {
        std::string line = con.ReadLine("");
        if (line.empty()) continue;
        if (std::optional<Next> next = Command(game, line)) return *next;
    }
}

Next Greeting(Game& game) {
    Console& con = game.console;
    con.ClearScreen();
    con.PrintLine();
    con.PrintLine("This is L.A. Connection, DDIAL #2 in Los Angeles, Ca USA");
    con.PrintLine("Howdy ho to those in Canada! Special thanks to Killer and Flamingo.");
    con.PrintLine();
    con.PrintText("It is ");
    con.PrintText(con.TimeText());
    con.PrintText(" on ");
    con.PrintLine(con.DateText());
    con.PrintLine();
    // The clock is read a second time for the late remark.
    if (con.SecondsSinceMidnight() < kEarlyHourLimit)
        con.PrintLine("You're an early riser!");
    else if (con.SecondsSinceMidnight() > kLateHourLimit)
        con.PrintLine("It's a little late, dontcha think?");
    con.PrintText("The system is ");
    PauseCounts(con, 3000);
    con.PrintLine("empty.");
    PressAnyKey(con);
    return Next{CommandLoop};
}

}  // namespace

Next LaConnection(Game& game) {
    Console& con = game.console;
    con.PrintLine("Hold On...");
    game.tunes.ConnectTune();
    if (game.state.ansiEnabled) {
        Status shown = con.ShowAnsiFile("zyranla.dat", "L.A. Connection art");
        if (!shown) {
            // Straight to the greeting, in the colours in force.
            if (shown.missing()) {
                con.PrintText("Ansi data file: ZYRANLA.DAT");
                con.PrintLine(" not found.");
            }
            return Next{Greeting};
        }
        con.ReadKey(1);
    }
    con.SetColors(kYellow, kBlack);
    con.ClearWholeScreen();
    con.MoveCursor(10, 10);
    // Shown only for the moment before the greeting's clear.
    con.PrintLine("The L.A. Connection! No Passwords!");
    return Next{Greeting};
}

}  // namespace zyran
