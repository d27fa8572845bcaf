#pragma once
// The tools of the toolbar. The value is also the index of the tool label table and of the demo
// runner's tool names, so the order is fixed. Scoped, since most names are also tile types.

#include <array>

enum class Tool : int {
    SOURCE = 0,
    SINK = 1,
    BELT = 2,
    ARM = 3,
    LONG_ARM = 4,
    DISTRIBUTOR = 5,
    DELETE = 6,
    MIXER = 7,
    OVEN = 8,
    SMELTER = 9,
    FILLER = 10,
    BRIDGE = 11,
    STORAGE = 12,
    TUNNEL = 13,
    BELT_SPEED = 14,
    SHOP = 15,
    COAL_GENERATOR = 16,
    POWER_POLE = 17,
    POWER_LINE = 18,
    INJECTION_MOLDER = 19,
    WATER_SOURCE = 20,
    WATER_PIPE = 21,
    DIRECTION = 22,
    SENSOR = 23,
    SIGNAL_MEASURE_LINE = 24,
    SIGNAL_CONTROL_LINE = 25,
    EJECTOR = 26,
    RESERVED_TOOL_27 = 27, // no button; never chosen
    LOGIC_AND = 28,
    LOGIC_OR = 29,
    LOGIC_XOR = 30,
    LOGIC_NOT = 31,
    SIGNAL_LAMP = 32,
    LOGIC_COUNTER = 33,
    LOGIC_TIMER = 34,
    LOGIC_CLOCK = 35,
    LOGIC_SWITCH = 36,
    LOGIC_BUTTON = 37,
    LOGIC_STEPPER = 38,
    LOGIC_RS = 39,
    POWER_SUPPLY = 40,
    DC_LINE = 41,
    SELECT = 42,
};

inline constexpr int TOOL_COUNT = 43;
// The group buttons follow the tools.
inline constexpr int WATER_TOOL_GROUP = 43;
inline constexpr int POWER_TOOL_GROUP = 44;
inline constexpr int SIGNAL_TOOL_GROUP = 45;
inline constexpr int LOGIC_TOOL_GROUP = 46;

// German labels indexed by tool value, translated when drawn. DELETE's entry is never shown: the edit
// row draws its own labels.
inline constexpr std::array<const char*, TOOL_COUNT> TOOL_LABELS{
    "QUELLE",
    "ZIEL",
    "BAND",
    "GREIFARM",
    "LANGARM",
    "VERTEILER",
    "DELETE",
    "MISCHER",
    "VERKOHLUNGSOFEN",
    "SCHMELZE",
    "ABFUELLANLAGE",
    "BRUECKE",
    "LAGER",
    "TUNNEL",
    "BANDTEMPO",
    "KAUFHAUS",
    "GENERATOR",
    "STROMMAST",
    "STROMLEITUNG",
    "SPRITZGUSS",
    "WASSERQUELLE",
    "WASSERLEITUNG",
    "RICHTUNG",
    "SENSOR",
    "MESSLEITUNG",
    "SCHALTLEITUNG",
    "AUSWERFER",
    "",
    "UND",
    "ODER",
    "XOR",
    "NICHT",
    "SIGNALLAMPE",
    "ZAEHLER",
    "TIMER",
    "TAKTGEBER",
    "SCHALTER",
    "TASTER",
    "SCHRITTSCHALTER",
    "RS-SPEICHER",
    "5V-NETZTEIL",
    "5V-LEITUNG",
    "AUSWAHL",
};

// The label of a tool value; "" outside 0 .. 42.
constexpr const char* toolLabel(int tool) {
    return tool >= 0 && tool < TOOL_COUNT ? TOOL_LABELS[static_cast<std::size_t>(tool)] : "";
}
constexpr const char* toolLabel(Tool tool) {
    return toolLabel(static_cast<int>(tool));
}

// The group button (43 to 46) a tool's button sits under, or -1 for a tool of the main bar, the edit row,
// the reserved value and every value that is no tool.
constexpr int toolGroup(int tool) {
    switch (tool) {
    case static_cast<int>(Tool::WATER_SOURCE):
    case static_cast<int>(Tool::WATER_PIPE):
        return WATER_TOOL_GROUP;
    case static_cast<int>(Tool::COAL_GENERATOR):
    case static_cast<int>(Tool::POWER_POLE):
    case static_cast<int>(Tool::POWER_LINE):
    case static_cast<int>(Tool::POWER_SUPPLY):
    case static_cast<int>(Tool::DC_LINE):
        return POWER_TOOL_GROUP;
    case static_cast<int>(Tool::SENSOR):
    case static_cast<int>(Tool::SIGNAL_MEASURE_LINE):
    case static_cast<int>(Tool::SIGNAL_CONTROL_LINE):
        return SIGNAL_TOOL_GROUP;
    default:
        return tool >= static_cast<int>(Tool::LOGIC_AND) && tool <= static_cast<int>(Tool::LOGIC_RS) ? LOGIC_TOOL_GROUP
                                                                                                     : -1;
    }
}
constexpr int toolGroup(Tool tool) {
    return toolGroup(static_cast<int>(tool));
}
