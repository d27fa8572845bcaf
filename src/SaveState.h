#pragma once

// Record codecs of the map text: the token grammar, identities and traces, and the field tables of the tile
// header line, the tile state line, the world state line and the item line. Each table is walked by both the
// reader and the writer, so the two cannot drift apart; a new format version is a new row.
//
// Text is formatted into one buffer and parsed from one buffer (no stream operator per token): the undo history
// writes the whole map on every edit and reads it back on every undo.

#include "Control.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace SaveState {

// Limits checked before anything is sized.
inline constexpr uint64_t MAX_DELIVERED_IDS = 1'000'000; // per sink
inline constexpr uint64_t MAX_INGREDIENTS = 1'000'000;   // per trace
inline constexpr uint64_t MAX_WAYPOINTS = 9600;          // per item
// Significant digits of every written floating-point number.
inline constexpr int FLOAT_DIGITS = 9;

// Appends tokens to a text: one blank between the tokens of a line, a newline after each record line.
class TextWriter {
public:
    // sizeHint: the expected length of the text, to grow the buffer once.
    explicit TextWriter(std::string& out, std::size_t sizeHint = 1u << 16);
    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    void put(int32_t value);
    void put(int64_t value);
    void put(uint32_t value);
    void put(uint64_t value);
    void put(bool value);
    // General notation with FLOAT_DIGITS significant digits, exactly as printf's "%.9g".
    void put(float value);
    void put(double value);
    void put(Dir value) { put(static_cast<int32_t>(value)); }
    void put(TileType value) { put(static_cast<int32_t>(value)); }
    void put(CargoType value) { put(static_cast<int32_t>(value)); }
    // A double-quoted label with a backslash before every double quote and backslash.
    void put(const std::string& label);
    // A bare word (tags, the magic).
    void word(std::string_view text);
    void endLine();

    // Flushes into the string; the writer may go on afterwards.
    void flush();

private:
    // Room for n more characters at cur_.
    char* reserve(std::size_t n) {
        if (static_cast<std::size_t>(end_ - cur_) < n) grow(n);
        return cur_;
    }
    void grow(std::size_t n);
    // Room for the blank before a token and n characters; returns where the token goes.
    char* begin(std::size_t n);
    void putUnsigned(uint64_t value);

    std::string& out_;
    char* cur_;
    char* end_;
    bool lineStart_ = true;
};

// Reads tokens from a text. White space is blank, tab, newline, carriage return, vertical tab and form feed;
// line structure carries no meaning. Every read skips leading white space.
class TextReader {
public:
    explicit TextReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // Formatted decimal input: optional sign, digits; the number ends at the first character that cannot continue
    // it. Fails when the value does not fit the type.
    bool read(int32_t& value);
    bool read(int64_t& value);
    // Unsigned fields (masks, producer numbers) refuse a sign.
    bool read(uint32_t& value);
    bool read(uint64_t& value);
    // A signed integer that must be 0 or 1.
    bool read(bool& value);
    // Decimal floating-point forms only: no hexadecimal, infinity or nan.
    bool read(float& value);
    bool read(double& value);
    bool read(Dir& value);
    bool read(TileType& value);
    bool read(CargoType& value);
    // A quoted label with its escapes removed, or a plain word.
    bool read(std::string& label);

    // One whitespace-delimited token.
    bool word(std::string_view& token);
    // The unsigned token of counts and identities: at most 20 decimal digits, nothing else.
    bool unsignedToken(uint64_t& value);
    void skipSpace();
    bool atEnd();
    // Where the next token starts (after white space).
    const char* position() {
        skipSpace();
        return p_;
    }
    // Consumes bytes when the text continues with exactly them up to white space or the end.
    bool skipExactly(std::string_view bytes);

private:
    bool readSigned(int64_t& value, int64_t low, int64_t high);

    const char* p_;
    const char* end_;
};

// ----- Identity and trace records -----

bool readUnsigned(TextReader& in, uint64_t& value);
// A count of at most maximum; count is written only on success.
bool readCount(TextReader& in, uint64_t& count, uint64_t maximum);
void writeId(TextWriter& out, const CargoId& id);
// Clears the label, reads source, serial and (when hasLabel) the label, then checks validity.
bool readId(TextReader& in, CargoId& id, bool hasLabel);
void writeTrace(TextWriter& out, const CargoTrace& trace);
bool readTrace(TextReader& in, CargoTrace& trace, bool hasLabel);
void writeTraces(TextWriter& out, const SmallQueue<CargoTrace>& traces);
bool readTraces(TextReader& in, SmallQueue<CargoTrace>& traces, uint64_t maximum, bool hasLabel);
void writeCargo(TextWriter& out, const SmallQueue<CargoType>& cargo);
bool readCargo(TextReader& in, SmallQueue<CargoType>& cargo, uint64_t maximum);

// ----- Field tables -----

// One field of a record line. A field exists from version `first` through `last`; the writer writes every field
// that exists in the current version. `read` reads and checks the field's accepted values against the record as
// read so far; `absent` gives older files their value (null: the record keeps what it holds). Rows without a
// writer are steps of the reader alone (conversions between fields, legacy fields).
template <typename Record> struct Field {
    const char* name;
    int first;
    int last;
    bool (*read)(TextReader& in, Record& record, int version);
    void (*write)(TextWriter& out, const Record& record);
    void (*absent)(Record& record, int version);
};

template <typename Record> struct FieldTable {
    const Field<Record>* rows;
    std::size_t size;
    const Field<Record>* begin() const { return rows; }
    const Field<Record>* end() const { return rows + size; }
};

// The world values of the state line.
struct MapState {
    int delivered = 0;
    int64_t cash = 1'000'000;
    bool sourcesEnabled = true;
    double gameClockSeconds = 28800.0;
    int64_t monthOpeningCash = 1'000'000;
    bool hasPreviousMonthResult = false;
    int64_t previousMonthResult = 0;
    float spawnTimer = 0.0f;
    float moveTimer = 0.0f;
    uint64_t moveStep = 0;
};

FieldTable<Tile> tileHeaderFields();
FieldTable<Tile> tileStateFields();
FieldTable<MapState> mapStateFields();
FieldTable<Item> itemFields();

// Walks a table for one line of the given version. The writer ends the line.
template <typename Record> bool readFields(FieldTable<Record> table, TextReader& in, Record& record, int version) {
    for (const Field<Record>& field : table) {
        if (version < field.first || version > field.last) {
            if (version < field.first && field.absent) field.absent(record, version);
            continue;
        }
        if (!field.read(in, record, version)) return false;
    }
    return true;
}

template <typename Record>
void writeFields(FieldTable<Record> table, TextWriter& out, const Record& record, int version) {
    for (const Field<Record>& field : table) {
        if (field.write && version >= field.first && version <= field.last) field.write(out, record);
    }
    out.endLine();
}

// ----- Lines -----

// Tile header line. The producer rules need the whole file and are the map reader's.
void writeTileHeader(TextWriter& out, const Tile& tile);
bool readTileHeader(TextReader& in, Tile& tile, int version);
// Tile state line; reading needs the tile's type and dir from its header line.
void writeTile(TextWriter& out, const Tile& tile);
bool readTile(TextReader& in, Tile& tile, int version);
// The state line as one text, for comparing two tiles.
void writeTile(std::ostream& out, const Tile& tile);
std::string tileStateLine(const Tile& tile);
// Item line.
void writeItem(TextWriter& out, const Item& item);
bool readItem(TextReader& in, Item& item, int version);

} // namespace SaveState
