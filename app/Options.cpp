/*
 * Turns the command line into an Options value or a one-line error, and holds the help text.
 * ParseOptions first reads the arguments from left to right and checks each value by itself, then
 * tests after the loop refuse options that do not go together. Those tests wait for the whole
 * line, so the order of the options does not matter to them. The first fault found ends the parse,
 * and the half-filled Options is dropped.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <type_traits>

#include "engine/core/FloatText.h"

#include "engine/core/Log.h"

namespace {

// Succeeds only if the whole string is one number that fits T. For integers from_chars skips no
// blanks and takes no plus sign: "12x" stops at the x, so p is not end, an empty string yields an
// error code, and so does a value too large for T.
template <class T>
bool ParseNumber(const char* s, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        return engine::ParseFloat(s, out);
    } else {
        const char* end = s + std::strlen(s);
        auto [p, ec] = std::from_chars(s, end, out);
        return ec == std::errc() && p == end && p != s;
    }
}

// Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" fails because "960x2" is
// not a number. A failure can leave w or h already overwritten, so the caller must not use them
// then.
bool ParseSize(const char* s, int& w, int& h) {
    const char* x = std::strchr(s, 'x');
    if (!x) return false;
    // ParseNumber reads up to a terminating zero, so the part before the x needs a string of its
    // own.
    std::string a(s, x);
    return ParseNumber(a.c_str(), w) && ParseNumber(x + 1, h) && w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

}  // namespace

// One string literal, so the pointer stays valid for the whole run. The defaults and limits in it
// are written by hand: a change in Options or in the checks below needs the same change here.
const char* Usage() {
    return "usage: vorrel [options]\n"
           "  --help               show this help and exit\n"
           "  --headless           no window: null renderer, fixed 1/60 s frames, the autopilot plays\n"
           "  --matches N          headless or --autoplay: play N matches, then exit (headless default 1)\n"
           "  --autoplay           the autopilot plays in the window: it steers and taps through the menus\n"
           "  --skill S            the autopilot's skill, 0 (weakest) to 1 (strongest), for every match\n"
           "                       (default: drawn anew for each match between 0.05 and 1)\n"
           "  --fixed-step         window: fixed 1/60 s frames, as fast as they draw (tests, recordings)\n"
           "  --headless-ui        headless: still lay out the UI and place the HUD's markers and labels, as\n"
           "                       a window does (the same matches, more work)\n"
           "  --seed N             seed of the shared random source (same seed, same match)\n"
           "  --data-dir DIR       persistent data (default $XDG_DATA_HOME/vorrel or ~/.local/share/vorrel)\n"
           "  --screenshot FILE    write a PNG of the frame at --at SECONDS of game time, then quit\n"
           "  --at SECONDS[,...]   game time of the screenshot (default 0); several times write\n"
           "                       FILE-SECONDS.png at each and quit after the last\n"
           "  --size WxH           window size in pixels (default 540x960; headless always lays out at 540x960)\n"
           "  --level N            debug: start with this level index\n"
           "  --scene NAME         start on another scene file (assets/scenes/NAME.json)\n"
           "  --frames N           stop after N frames\n"
           "  --balance N          headless: play every level from a fresh save with N seeds (from --seed,\n"
           "                       default 1); one JSON line per level on standard output, a table on\n"
           "                       standard error\n"
           "  --jobs N             threads for --balance, one engine each (default: one per core); the\n"
           "                       figures are the same for any N\n"
           "  --import-sheet NAME FILE\n"
           "                       write the table caches of worksheet NAME from FILE (\"-\": standard\n"
           "                       input), a downloaded response whose \"values\" holds the rows, to\n"
           "                       Resources/Data/NAMEBinary.bytes and Editor Default Resources/Data/NAME.txt\n"
           "                       in the assets folder ($VORREL_ASSETS if set); prints the paths written.\n"
           "                       Exit 0 written, 1 no rows or a write failed, 2 bad input (nothing written)\n"
           "  --bake-navmesh       bake the nav mesh of every level into assets/navmesh, then exit\n"
           "keys in a window:\n"
           "  arrows or WASD       steer (as the on-screen joystick does)\n"
           "  Enter or Space       continue on the result screen (as a tap)\n"
           "  Esc or P             pause and resume (losing focus pauses too; a click resumes)\n"
           "  F11                  full screen on and off\n"
           "  M                    sound off and on\n";
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the value, whatever it looks like, and moves i past it so
        // that the loop does not read it as an option. "--level -1" therefore reaches the check
        // for --level and is refused there. With no argument left it sets the error and the caller
        // just returns.
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--headless-ui") {
            o.headlessUi = true;
        } else if (a == "--bake-navmesh") {
            o.bakeNavMesh = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--fixed-step") {
            o.fixedStep = true;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // The seed is unsigned and from_chars takes no minus sign for such a type, so "-1"
            // fails here without a range test.
            if (!ParseNumber(v, o.seed)) {
                error = "--seed expects a non-negative integer, got " + engine::Log::Quote(v);
                return std::nullopt;
            }
            // Zero is a valid seed, so a flag has to tell "given as 0" from "not given"; main
            // takes a seed from the clock in the second case.
            o.seedGiven = true;
        } else if (a == "--matches") {
            if (!value(v)) return std::nullopt;
            // Zero is refused on the command line, though MainScene in the benchmarks sets it
            // directly for play without a match limit.
            if (!ParseNumber(v, o.matches) || o.matches < 1) {
                error = "--matches expects a positive integer, got " + engine::Log::Quote(v);
                return std::nullopt;
            }
            o.matchesGiven = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            o.dataDir = v;
            if (o.dataDir.empty()) {
                error = "--data-dir expects a directory";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
            if (o.screenshot.empty()) {
                error = "--screenshot expects a file name";
                return std::nullopt;
            }
        } else if (a == "--at") {
            if (!value(v)) return std::nullopt;
            // One time, or several split by commas: one PNG at each.
            o.ats.clear();
            // Each turn reads one time and the ++p steps over the comma after it. For "1,2.5"
            // strtof stops at the comma, then at the end, which breaks the loop. A trailing comma
            // as in "1," leaves nothing to read, so end equals p and the list is refused.
            for (const char* p = v;; ++p) {
                char* end = nullptr;
                float t = std::strtof(p, &end);
                // Written as !(t >= 0) because a comparison with NaN is false, so NaN is refused
                // as well; infinity fails the upper limit.
                if (end == p || (*end && *end != ',') || !(t >= 0) || t > 1e6f) {
                    error = "--at expects non-negative seconds (several split by commas), got " + engine::Log::Quote(v);
                    return std::nullopt;
                }
                o.ats.push_back(t);
                p = end;
                if (!*p) break;
            }
            // Sorted so that front() is the earliest time: "5,2" becomes 2, 5 and at becomes 2.
            std::sort(o.ats.begin(), o.ats.end());
            o.at = o.ats.front();
            o.atGiven = true;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            if (!ParseSize(v, o.width, o.height)) {
                error = "--size expects WxH (64..8192 each), got " + engine::Log::Quote(v);
                return std::nullopt;
            }
        } else if (a == "--level") {
            if (!value(v)) return std::nullopt;
            // The default of -1 means no level was asked for, so a negative number cannot be let
            // through as a choice.
            if (!ParseNumber(v, o.level) || o.level < 0) {
                error = "--level expects a non-negative integer, got " + engine::Log::Quote(v);
                return std::nullopt;
            }
        } else if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            o.scene = v;
            // The name stands for a file directly in the scenes folder, so slashes and ".." are
            // refused.
            if (o.scene.empty() || o.scene.find('/') != std::string::npos || o.scene.find("..") != std::string::npos) {
                error = "--scene expects a scene name (a file in assets/scenes), got " + engine::Log::Quote(o.scene);
                return std::nullopt;
            }
        } else if (a == "--skill") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            o.skill = std::strtof(v, &end);
            // As with --at, the negated range also refuses NaN; *end catches text left after the
            // number, as in "0.5x".
            if (end == v || *end || !(o.skill >= 0 && o.skill <= 1)) {
                error = "--skill expects a number from 0 to 1, got " + engine::Log::Quote(v);
                return std::nullopt;
            }
            o.skillGiven = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, o.frames) || o.frames < 1) {
                error = "--frames expects a positive integer, got " + engine::Log::Quote(v);
                return std::nullopt;
            }
        } else if (a == "--balance") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, o.balance) || o.balance < 1 || o.balance > 1000000) {
                error = "--balance expects a number of seeds from 1 to 1000000, got " + engine::Log::Quote(v);
                return std::nullopt;
            }
        } else if (a == "--import-sheet") {
            // This option takes two values, so the shared lambda does not fit. With argc 3 and the
            // option at i = 1 only the name follows: 1 + 2 >= 3, and it is refused.
            if (i + 2 >= argc) {
                error = "--import-sheet needs a worksheet name and a response file (\"-\" for standard input)";
                return std::nullopt;
            }
            o.importSheet = true;
            o.sheetName = argv[++i];
            o.sheetFile = argv[++i];
        } else if (a == "--jobs") {
            if (!value(v)) return std::nullopt;
            // At least 1, since 0 is the default that stands for one thread per core and marks the
            // option as not given.
            if (!ParseNumber(v, o.jobs) || o.jobs < 1 || o.jobs > 1024) {
                error = "--jobs expects a number of threads from 1 to 1024, got " + engine::Log::Quote(v);
                return std::nullopt;
            }
        } else {
            error = "unknown option " + engine::Log::Quote(a);
            return std::nullopt;
        }
    }
    // The default is already 1 match, so only the flag shows that the option was used.
    if (o.matchesGiven && !o.headless && !o.autoplay) {
        error = "--matches needs --headless or --autoplay";
        return std::nullopt;
    }
    // The chain names the first clash that applies and gives null if there is none. It relies on
    // the defaults in Options: level and frames are -1 and the strings empty unless set, so
    // --level 0 still counts as given.
    if (o.balance > 0) {
        const char* clash = !o.headless ? "--balance needs --headless"
                            : o.matchesGiven ? "--balance plays its own matches: drop --matches"
                            : o.level >= 0 ? "--balance plays every level: drop --level"
                            : !o.scene.empty() ? "--balance plays the main scene: drop --scene"
                            : !o.screenshot.empty() ? "--screenshot does not go with --balance"
                            : o.frames >= 0 ? "--frames does not go with --balance"
                            : o.autoplay ? "--autoplay does not go with --balance"
                            : nullptr;
        if (clash) {
            error = clash;
            return std::nullopt;
        }
    } else if (o.jobs > 0) {
        error = "--jobs needs --balance";
        return std::nullopt;
    }
#ifdef __EMSCRIPTEN__
    // Only an explicit number above 1 is refused; --jobs 1 and no --jobs at all pass.
    if (o.jobs > 1) {  // the browser build has no threads (built without pthreads)
        error = "--jobs above 1 needs threads, which the browser build does not have";
        return std::nullopt;
    }
#endif
    if (o.headlessUi && !o.headless) {
        error = "--headless-ui needs --headless";
        return std::nullopt;
    }
    if (o.skillGiven && !o.headless && !o.autoplay) {
        error = "--skill needs --headless or --autoplay";
        return std::nullopt;
    }
    // Time 0 is both the default and a valid request, hence the flag instead of a test on the
    // value.
    if (o.atGiven && o.screenshot.empty()) {
        error = "--at needs --screenshot FILE";
        return std::nullopt;
    }
    return o;
}
