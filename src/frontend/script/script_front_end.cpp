/*
 * Turns a script into timed key bytes and plays the game on them under a virtual clock. The
 * constructor parses the whole script into a queue of keystrokes and pauses, so a bad script
 * throws before play begins. A key wait first writes the screen if it is new, then the key reader
 * pulls bytes through ReadBefore, which takes from the queue and moves the clock instead of
 * sleeping. Running out of script during an endless wait ends the run.
 */
#include "frontend/script/script_front_end.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "console/cp437.h"
#include "frontend/shared/posix_storage.h"
#include "frontend/shared/system_time.h"
#include "io/ansi_surface.h"

namespace zyran {

ScriptFrontEnd::ScriptFrontEnd(std::string_view script, Storage& files, bool plain, void (*out)(std::string_view))
    : files_(files), plain_(plain), clock_(0, SystemWallTime()) {
    words_.out = screens_.out = out;
    int line = 1;
    for (size_t i = 0; i < script.size(); ++i) {
        char c = script[i];
        if (c == '\n') {
            ++line;
            // A line end is Enter; CR LF is one.
            if (i == 0 || script[i - 1] != '\r') script_.Type("\r");
            continue;
        }
        if (c != '{') {
            // A multibyte UTF-8 character is queued byte by byte, and a CR goes in as it stands,
            // which is why the LF after it is skipped above.
            script_.Type(std::string(1, c));
            continue;
        }
        size_t close = script.find('}', i);
        // Tested before the missing brace is reported, since a doubled brace needs no closing one.
        if (script.substr(i, 2) == "{{") {
            script_.Type("{");
            ++i;
            continue;
        }
        if (close == std::string_view::npos) throw BadScript("line " + std::to_string(line) + ": a { without its }");
        std::string name(script.substr(i + 1, close - i - 1));
        i = close;
        if (name == "F1") script_.Type("\x1bOP");
        else if (name == "F2") script_.Type("\x1bOQ");
        else if (name == "F3") script_.Type("\x1bOR");
        else if (name == "UP") script_.Type("\x1b[A");
        else if (name == "LEFT") script_.Type("\x1b[D");
        else if (name.rfind("WAIT ", 0) == 0) {
            char* end = nullptr;
            double seconds = std::strtod(name.c_str() + 5, &end);
            // "{WAIT 2.5}" gives 2.5; "{WAIT 2s}" stops at the s and is refused. The negated
            // comparison refuses NaN along with negative numbers.
            if (end == name.c_str() + 5 || *end != '\0' || !(seconds >= 0) || std::isinf(seconds))
                throw BadScript("line " + std::to_string(line) + ": {" + name + "} waits no number of seconds");
            script_.Pause(seconds);
        } else {
            throw BadScript("line " + std::to_string(line) + ": no key {" + name + "}");
        }
    }
}


ScriptedKeys::Read ScriptedKeys::ReadBefore(double deadline, VirtualClock& clock, std::string& bytes) {
    while (!items.empty()) {
        Item& next = items.front();
        // Empty bytes mark an item as a pause.
        if (next.bytes.empty()) {
            if (clock.Now() + next.pause > deadline) {
                // The unspent part stays queued. At time 0, a pause of 5 against a deadline of 2
                // leaves 3 and returns Nothing at 2; a next wait until 10 runs the clock to 5 and
                // goes on to the item behind it.
                next.pause -= deadline - clock.Now();
                clock.RunTo(deadline);
                return Read::Nothing;
            }
            clock.RunFor(next.pause);
            items.pop_front();
            continue;
        }
        bytes += next.bytes;
        items.pop_front();
        return Read::Bytes;
    }
    // No later moment exists to run the clock to, so the caller has to end the run.
    if (std::isinf(deadline)) return Read::Ended;
    clock.RunTo(deadline);
    return Read::Nothing;
}

ByteSource::Got ScriptFrontEnd::ReadBefore(double deadline, std::string& bytes) {
    switch (script_.ReadBefore(deadline, clock_, bytes)) {
        case ScriptedKeys::Read::Bytes: return Got::Bytes;
        case ScriptedKeys::Read::Nothing: return Got::Nothing;
        case ScriptedKeys::Read::Ended: break;
    }
    throw CallerGone(CallerGone::Why::Dropped);
}

std::optional<Key> ScriptFrontEnd::Keys::WaitKey(double deadline) {
    // Written before the wait, because the wait moves the clock and the heading must show when the
    // screen was reached.
    if (!script.plain_) script.screens_.WriteIfNew(script.clock_.Now());
    return script.reader_.WaitKey(deadline);
}

void ScriptFrontEnd::Keys::WaitInput(double deadline) {
    if (!script.plain_) script.screens_.WriteIfNew(script.clock_.Now());
    script.reader_.WaitInput(deadline);
}

void ScriptFrontEnd::Screens::WriteIfNew(double now) {
    // Repeated waits on an unchanged screen write it once.
    if (shown.Version() == written) return;
    written = shown.Version();
    char heading[64];
    std::snprintf(heading, sizeof heading, "--- %.2f s ---\n", now);
    std::string text = heading;
    for (int row = 1; row <= kScreenRows; ++row) {
        std::string line;
        for (int col = 1; col <= kScreenCols; ++col)
            AppendUtf8(line, Cp437ToUnicode(shown.At(row, col).ch == 0 ? ' ' : shown.At(row, col).ch));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    out(text);
}

int PlayScript(const OwnMachineOptions& options, PlayFunction play) {
    // A script's keys, read whole.
    Result<std::string> script = PosixStorage::ReadPath(options.script, 16 << 20);
    if (!script) {
        std::fprintf(stderr, "zyran47: %s: %s\n", options.script.c_str(), script.failure().report.c_str());
        // Returns before PlayHere, so an unreadable script never takes hold of the save.
        return 2;
    }
    return PlayHere([&](Storage& files, Outcome& outcome, bool&) {
        try {
            ScriptFrontEnd scripted(script.value(), files, options.plain, [](std::string_view text) {
                std::fwrite(text.data(), 1, text.size(), stdout);
            });
            outcome = play(scripted);
        } catch (const BadScript& e) {
            std::fprintf(stderr, "zyran47: %s: %s\n", options.script.c_str(), e.what());
            // A status of 0 or more makes PlayHere return it at once; the -1 below lets it report
            // the outcome instead.
            return 2;
        }
        return -1;
    });
}

}  // namespace zyran
