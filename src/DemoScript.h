#pragma once
// Demo scripts ("Drehbuch"): one command per line, read as a whole before the game starts.
// The reader checks only form and the ranges a line can judge alone; tool, interface and key
// names are checked when the runner plays them.

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <sstream>
#include <string>
#include <vector>

enum class DemoCommandType {
    Scene,
    Wait,
    WaitSink,
    WaitShop,
    Move,
    Tile,
    FocusTile,
    Tool,
    Ui,
    Click,
    ShiftClick,
    RightClick,
    DragTile,
    CtrlDragTile,
    Key,
    Text,
    Finish,
};

struct DemoCommand {
    DemoCommandType type = DemoCommandType::Wait;
    std::string text;           // scene title, tool, target, key, typed text or cargo name
    std::vector<double> values; // numeric arguments in argument order
    int line = 0;               // 1-based script line
};

struct DemoScript {
    // A script is a regular file of at most MAX_BYTES; a line longer than MAX_LINE_BYTES (line
    // feed not counted) is invalid. Hand-written scripts stay far below both.
    static constexpr std::size_t MAX_BYTES = 4u << 20;
    static constexpr std::size_t MAX_LINE_BYTES = 4096;

    std::vector<DemoCommand> commands;
    std::string error; // message of the last failed load, empty otherwise

    // True when every line is valid and there is at least one command; otherwise `error`
    // holds the message and `commands` is empty. A path that is not a regular file of at most
    // MAX_BYTES cannot be opened.
    bool load(const std::filesystem::path& path);
    // The same for script text already open as a stream. A line over MAX_LINE_BYTES, or the
    // line that passes MAX_BYTES in all, is invalid; neither is read further.
    bool read(std::istream& in);
};

// Cargo names of WAIT_SINK, in cargo-type order.
constexpr const char* DEMO_CARGO_NAMES[] = {
    "LOG",         "PLANKS",     "COAL",        "IRON_ORE",          "IRON_INGOT", "STEEL_INGOT",  "EMPTY_BOTTLE",
    "FULL_BOTTLE", "IRON_PLATE", "STEEL_PLATE", "PLASTIC_GRANULATE", "WATER",      "PLASTIC_GEAR",
};

// Every byte a to z upper-cased; nothing else changes.
std::string upper(std::string text);
// True when no further whitespace-separated token can be read from `in`.
bool noRemainder(std::istringstream& in);
// Index in DEMO_CARGO_NAMES (exact comparison), -1 when absent.
int demoCargoIndex(const std::string& name);
