/*
 * Turns a plain-text script into an ordered list of typed commands, one per line. Loading from
 * disk pulls the text into memory and hands it to the stream reader, which cuts it into lines
 * under a byte budget, skips blanks and comments, and passes the keyword and its arguments to one
 * parser. Parsing is all or nothing: the first bad line empties the command list and leaves an
 * error naming that line. The list and error are reset at the start of every read or load, so
 * results must be taken before the next one.
 */
#include "DemoScript.h"

#include "platform/Platform.h"

#include <iomanip>
#include <istream>
#include <limits>
#include <string_view>

namespace {

// Exclusive upper bounds for tile positions: x runs from 0 to 79 and y from 0 to 59.
constexpr int GRID_WIDTH = 80;
constexpr int GRID_HEIGHT = 60;

bool readSeconds(std::istringstream& in, double& seconds) {
    return static_cast<bool>(in >> seconds) && seconds >= 0.0;
}

// A title or typed text: a quoted string with backslash escapes, or one word.
bool readQuotedOrWord(std::istringstream& in, std::string& text) {
    return static_cast<bool>(in >> std::quoted(text));
}

// Takes whole tiles only. For "12.5" it reads 12 and leaves ".5" in the stream, where the next
// argument or the final remainder check rejects it.
bool readTileCoordinate(std::istringstream& in, int limit, double& value) {
    long long coordinate = 0;
    if (!(in >> coordinate) || coordinate < 0 || coordinate >= limit) return false;
    value = static_cast<double>(coordinate);
    return true;
}

// Parses the arguments of one keyword into `command`; false when the line is invalid.
bool parseArguments(const std::string& keyword, std::istringstream& in, DemoCommand& command) {
    // Fills `values` with exactly `count` numbers. A failure can leave it partly filled, which is
    // harmless because read() drops the command.
    auto readNumbers = [&](int count) {
        command.values.assign(static_cast<size_t>(count), 0.0);
        for (double& value : command.values)
            if (!(in >> value)) return false;
        return true;
    };

    if (keyword == "SCENE") {
        command.type = DemoCommandType::Scene;
        return readQuotedOrWord(in, command.text);
    }
    if (keyword == "WAIT") {
        command.type = DemoCommandType::Wait;
        double seconds = 0.0;
        if (!readSeconds(in, seconds)) return false;
        command.values = {seconds};
        return true;
    }
    if (keyword == "WAIT_SINK") {
        command.type = DemoCommandType::WaitSink;
        double x = 0.0, y = 0.0;
        std::string cargo;
        long long count = 0;
        if (!readTileCoordinate(in, GRID_WIDTH, x) || !readTileCoordinate(in, GRID_HEIGHT, y)) return false;
        if (!(in >> cargo)) return false;
        cargo = upper(cargo);
        const int index = demoCargoIndex(cargo);
        if (index < 0) return false;
        if (!(in >> count) || count < 0 || count > std::numeric_limits<int>::max()) return false;
        command.text = cargo;
        // The order is x, y, cargo index, count. The count was capped at the int maximum, so a
        // double holds it exactly.
        command.values = {x, y, static_cast<double>(index), static_cast<double>(count)};
        return true;
    }
    if (keyword == "WAIT_SHOP") {
        command.type = DemoCommandType::WaitShop;
        double x = 0.0, y = 0.0;
        if (!readTileCoordinate(in, GRID_WIDTH, x) || !readTileCoordinate(in, GRID_HEIGHT, y)) return false;
        command.values = {x, y};
        return true;
    }
    if (keyword == "MOVE" || keyword == "TILE" || keyword == "FOCUS_TILE") {
        command.type = keyword == "MOVE"   ? DemoCommandType::Move
                       : keyword == "TILE" ? DemoCommandType::Tile
                                           : DemoCommandType::FocusTile;
        if (!readNumbers(3) || command.values[2] < 0.0) return false;
        if (command.type == DemoCommandType::FocusTile) {
            const double tx = command.values[0], ty = command.values[1];
            // Fractions are allowed here, so 79.5 passes as x and 80 does not. The negated form
            // also rejects NaN. MOVE and TILE skip this bound.
            if (!(tx >= 0.0 && tx < GRID_WIDTH && ty >= 0.0 && ty < GRID_HEIGHT)) return false;
        }
        return true;
    }
    if (keyword == "TOOL" || keyword == "UI") {
        command.type = keyword == "TOOL" ? DemoCommandType::Tool : DemoCommandType::Ui;
        double seconds = 0.0;
        if (!(in >> command.text) || !readSeconds(in, seconds)) return false;
        command.text = upper(command.text);
        command.values = {seconds};
        return true;
    }
    if (keyword == "CLICK") {
        command.type = DemoCommandType::Click;
        return true;
    }
    if (keyword == "SHIFT_CLICK") {
        command.type = DemoCommandType::ShiftClick;
        return true;
    }
    if (keyword == "RIGHT_CLICK") {
        command.type = DemoCommandType::RightClick;
        return true;
    }
    if (keyword == "DRAG_TILE" || keyword == "CTRL_DRAG_TILE") {
        command.type = keyword == "DRAG_TILE" ? DemoCommandType::DragTile : DemoCommandType::CtrlDragTile;
        // The fifth value must be above zero, unlike readSeconds, which accepts 0.
        return readNumbers(5) && command.values[4] > 0.0;
    }
    if (keyword == "KEY") {
        command.type = DemoCommandType::Key;
        if (!(in >> command.text)) return false;
        command.text = upper(command.text);
        return true;
    }
    if (keyword == "TEXT") {
        command.type = DemoCommandType::Text;
        return readQuotedOrWord(in, command.text);
    }
    if (keyword == "FINISH") {
        // Parsing does not stop here; later lines are still checked and stored.
        command.type = DemoCommandType::Finish;
        return true;
    }
    return false;
}

enum class LineRead { Line, End, TooLong };

// One line without its line feed, like getline, but never more than `limit` bytes are kept: a longer line ends
// the read as TooLong. `budget` counts down the bytes the whole script may still use.
LineRead readLine(std::streambuf* in, std::string& line, std::size_t limit, std::size_t& budget) {
    line.clear();
    if (in == nullptr) return LineRead::End;
    // Tells a last line without a line feed, which still counts, from real end of input.
    bool any = false;
    for (int c = in->sbumpc(); c != std::char_traits<char>::eof(); c = in->sbumpc()) {
        any = true;
        if (budget == 0) return LineRead::TooLong;
        --budget;
        // Tested before the length limit, so a line of exactly `limit` bytes passes. The line feed
        // has already been charged to the budget.
        if (c == '\n') return LineRead::Line;
        if (line.size() == limit) return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
    return any ? LineRead::Line : LineRead::End;
}

} // namespace

std::string upper(std::string text) {
    // Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 characters stay
    // intact.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Trailing blanks are fine, but "CLICK now" fails, and so does a comment placed after a command.
bool noRemainder(std::istringstream& in) {
    std::string token;
    return !(in >> token);
}

// Matching is case-sensitive, so callers uppercase first. The result is the position in
// DEMO_CARGO_NAMES, so reordering that table changes the stored index; -1 means unknown.
int demoCargoIndex(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(DEMO_CARGO_NAMES)); ++i)
        if (name == DEMO_CARGO_NAMES[i]) return i;
    return -1;
}

bool DemoScript::read(std::istream& in) {
    commands.clear();
    error.clear();

    std::string line;
    int lineNumber = 0;
    std::size_t budget = MAX_BYTES;
    for (LineRead got; (got = readLine(in.rdbuf(), line, MAX_LINE_BYTES, budget)) != LineRead::End;) {
        // Blank and comment lines count too, so the reported number matches a text editor.
        ++lineNumber;
        // Must end the read: the rest of the long line is still in the buffer and would be taken
        // for a new line.
        if (got == LineRead::TooLong) {
            error = "Ungueltiger Demo-Befehl in Zeile " + std::to_string(lineNumber);
            commands.clear();
            return false;
        }
        // Including '\r' lets empty lines with Windows line endings count as blank.
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;

        std::istringstream tokens(line.substr(start));
        std::string keyword;
        tokens >> keyword;
        DemoCommand command;
        command.line = lineNumber;
        // The remainder check runs only after the arguments parsed, since it would also return
        // true on a failed stream.
        if (!parseArguments(upper(keyword), tokens, command) || !noRemainder(tokens)) {
            error = "Ungueltiger Demo-Befehl in Zeile " + std::to_string(lineNumber);
            commands.clear();
            return false;
        }
        commands.push_back(std::move(command));
    }
    if (commands.empty()) {
        error = "Das Demo-Drehbuch ist leer";
        return false;
    }
    return true;
}

bool DemoScript::load(const std::filesystem::path& path) {
    commands.clear();
    error.clear();
    std::string text;
    if (!readRegularFile(path, MAX_BYTES, text)) {
        error = "Drehbuch konnte nicht geoeffnet werden: " + pathToUtf8(path);
        return false;
    }
    std::istringstream in(std::move(text));
    return read(in);
}
