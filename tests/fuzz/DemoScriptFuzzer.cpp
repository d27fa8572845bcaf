// Feeds arbitrary bytes to the demo script reader. An accepted script holds only commands whose values lie in the
// ranges the reader checks, on increasing lines of the input; a refused one names a line that exists, that fails
// on its own too, and before which every line is accepted.

#include "DemoScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Parses each fuzz input as a demo script and aborts on the first broken rule, which libFuzzer
// records as a crash. The commands of an accepted script are checked in order against the line
// count of the input. For a refused one, the line number is taken from the error message, and the
// text before that line and the line by itself are parsed again into fresh script objects.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "demo script fuzzer: %s\n", what);
    std::abort();
}

void check(bool condition, const char* what) {
    if (!condition) fail(what);
}

bool readScript(std::string_view text, DemoScript& script) {
    std::istringstream in{std::string(text)};
    return script.read(in);
}

// Lines as the reader counts them: split at line feeds, a last line without one counts.
int lineCount(std::string_view text) {
    // "a\nb" gives 1 + 1 = 2, "a\n" gives 1 and empty text gives 0.
    int lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// The first `lines` lines of the text, and line `line` (1-based) alone.
std::string_view firstLines(std::string_view text, int lines) {
    std::size_t end = 0;
    // Needs at least `lines` line feeds in the text: a failed find returns npos, and adding 1
    // wraps it to 0, back to the start. For "a\nb" and one line, end becomes 2.
    for (int n = 0; n < lines; ++n) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

std::string_view lineAt(std::string_view text, int line) {
    const std::size_t start = firstLines(text, line - 1).size();
    const std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// The cast drops the fraction, so 2.5 becomes 2 and compares unequal.
bool whole(double value) {
    return value == static_cast<double>(static_cast<long long>(value));
}

void checkCommand(const DemoCommand& command) {
    const auto& v = command.values;
    switch (command.type) {
    case DemoCommandType::Wait:
        check(v.size() == 1 && v[0] >= 0.0, "WAIT seconds");
        break;
    case DemoCommandType::WaitSink:
        check(v.size() == 4 && whole(v[0]) && v[0] >= 0 && v[0] < 80 && whole(v[1]) && v[1] >= 0 && v[1] < 60,
              "WAIT_SINK cell");
        // v[2] exists because the check above aborts on any size but 4. The range test precedes
        // the lookup to keep the index within 0 to 12.
        check(whole(v[2]) && v[2] >= 0 && v[2] < 13 && command.text == DEMO_CARGO_NAMES[static_cast<int>(v[2])],
              "WAIT_SINK cargo");
        check(whole(v[3]) && v[3] >= 0 && v[3] <= 2147483647.0, "WAIT_SINK count");
        break;
    case DemoCommandType::WaitShop:
        check(v.size() == 2 && whole(v[0]) && v[0] >= 0 && v[0] < 80 && whole(v[1]) && v[1] >= 0 && v[1] < 60,
              "WAIT_SHOP cell");
        break;
    case DemoCommandType::Move:
    case DemoCommandType::Tile:
        check(v.size() == 3 && v[2] >= 0.0, "MOVE or TILE seconds");
        break;
    case DemoCommandType::FocusTile:
        // Fractions are accepted here, unlike in the wait commands: 79.5 passes as v[0], 80 does
        // not.
        check(v.size() == 3 && v[2] >= 0.0 && v[0] >= 0.0 && v[0] < 80 && v[1] >= 0.0 && v[1] < 60, "FOCUS_TILE");
        break;
    case DemoCommandType::Tool:
    case DemoCommandType::Ui:
        check(v.size() == 1 && v[0] >= 0.0 && command.text == upper(command.text) && !command.text.empty(),
              "TOOL or UI");
        break;
    case DemoCommandType::DragTile:
    case DemoCommandType::CtrlDragTile:
        check(v.size() == 5 && v[4] > 0.0, "DRAG_TILE seconds");
        break;
    case DemoCommandType::Key:
        check(v.empty() && command.text == upper(command.text) && !command.text.empty(), "KEY");
        break;
    case DemoCommandType::Scene:
    case DemoCommandType::Text:
    case DemoCommandType::Click:
    case DemoCommandType::ShiftClick:
    case DemoCommandType::RightClick:
    case DemoCommandType::Finish:
        check(v.empty(), "no values");
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = lineCount(text);
    DemoScript script;
    if (readScript(text, script)) {
        check(!script.commands.empty() && script.error.empty(), "an accepted script has commands and no error");
        // Starting at 0 makes 1 the lowest line accepted; the strict comparison also rules out two
        // commands from one line.
        int previous = 0;
        for (const DemoCommand& command : script.commands) {
            check(command.line > previous && command.line <= lines, "command lines increase within the input");
            previous = command.line;
            checkCommand(command);
        }
        return 0;
    }
    check(script.commands.empty(), "a refused script keeps no commands");
    if (script.error == "Das Demo-Drehbuch ist leer") return 0;
    const std::string prefix = "Ungueltiger Demo-Befehl in Zeile ";
    check(script.error.compare(0, prefix.size(), prefix) == 0, "an error names a line");
    const int line = std::atoi(script.error.c_str() + prefix.size());
    // atoi stops at the first non-digit, so both 12x and 012 yield 12; rebuilding the message
    // exposes the difference.
    check(script.error == prefix + std::to_string(line), "the line number is plain decimal");
    // Must come before the slicing below, which relies on line - 1 line feeds being present.
    check(line >= 1 && line <= lines, "the line exists");
    DemoScript before;
    const bool earlier = readScript(firstLines(text, line - 1), before);
    check(earlier || before.error == "Das Demo-Drehbuch ist leer", "every line before it is accepted");
    DemoScript alone;
    check(!readScript(lineAt(text, line), alone) && alone.error == prefix + "1", "the line fails on its own");
    return 0;
}
