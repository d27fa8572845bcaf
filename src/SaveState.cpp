/*
 * Turns tiles, world state and items into lines of space-separated tokens and reads them back in
 * the current or an older format version. A writer appends tokens to a string, a reader walks over
 * bytes and reports failure by returning false, and the tables between them and the records list
 * one row per value: name, first and last version, reader with checks, writer and a hook for older
 * files. Row order is text order, and checks may use values from earlier rows. A tile's header
 * must be read before its state, whose checks use the type and direction.
 */
#include "SaveState.h"

#include "MapMigration.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

namespace SaveState {

// ===============================================================================================================
// TextWriter

TextWriter::TextWriter(std::string& out, std::size_t sizeHint) : out_(out) {
    // Text already in the string stays, and new tokens go behind it. The string is made longer
    // than its content, so its size does not tell how much was written until flush or the
    // destructor trims it. Nothing else may change the string meanwhile, because cur_ and end_
    // point into its storage.
    const std::size_t used = out_.size();
    out_.resize(used + std::max<std::size_t>(sizeHint, 64));
    cur_ = out_.data() + used;
    end_ = out_.data() + out_.size();
}

TextWriter::~TextWriter() {
    flush();
}

// Cuts the string back to the bytes written. end_ then equals cur_, so no spare room is left and
// the next token has to grow the string first; writing may go on after a flush.
void TextWriter::flush() {
    const auto used = static_cast<std::size_t>(cur_ - out_.data());
    out_.resize(used);
    cur_ = out_.data() + used;
    end_ = cur_;
}

// Makes room for n more bytes and at least doubles the string, so many small tokens do not each
// cause a copy. With 64 bytes in use and n = 21 the new size is 4181, because 64 + 21 + 4096 is
// more than 128. The pointers are rebuilt from the offset, as a resize can move the storage.
void TextWriter::grow(std::size_t n) {
    const auto used = static_cast<std::size_t>(cur_ - out_.data());
    out_.resize(std::max<std::size_t>(out_.size() * 2, used + n + 4096));
    cur_ = out_.data() + used;
    end_ = out_.data() + out_.size();
}

// Each writer reserves room for its separator and token at once.
char* TextWriter::begin(std::size_t n) {
    // The extra byte is for the separator, which the first token of a line does not get. cur_ is
    // not moved here: the caller writes at the returned place and then sets cur_ behind its token,
    // so n must be an upper bound for the token's bytes.
    char* at = reserve(n + 1);
    if (!lineStart_) *at++ = ' ';
    lineStart_ = false;
    return at;
}

void TextWriter::putUnsigned(uint64_t value) {
    // Twenty bytes hold the largest value, 18446744073709551615.
    char* at = begin(20);
    if (value < 10) {
        *at++ = static_cast<char>('0' + value);
    } else {
        at = std::to_chars(at, at + 20, value).ptr;
    }
    cur_ = at;
}

void TextWriter::put(int32_t value) {
    put(static_cast<int64_t>(value));
}

void TextWriter::put(int64_t value) {
    // Twenty bytes also hold the smallest value, -9223372036854775808, with its sign. Negative
    // numbers do not take the one-digit shortcut.
    char* at = begin(20);
    if (value >= 0 && value < 10) {
        *at++ = static_cast<char>('0' + value);
    } else {
        at = std::to_chars(at, at + 20, value).ptr;
    }
    cur_ = at;
}

void TextWriter::put(uint32_t value) {
    putUnsigned(value);
}

void TextWriter::put(uint64_t value) {
    putUnsigned(value);
}

void TextWriter::put(bool value) {
    char* at = begin(1);
    *at++ = value ? '1' : '0';
    cur_ = at;
}

// std::to_chars with a precision formats as printf does with "%.*g" in the C locale.
void TextWriter::put(float value) {
    char* at = begin(48);
    // Negative zero compares equal to 0.0f, so the sign bit is tested as well; it is written as -0
    // and reads back with its sign. Infinity and NaN would be written as words, which parseFloat
    // refuses.
    if (value == 0.0f && !std::signbit(value)) {
        *at++ = '0';
    } else {
        at = std::to_chars(at, at + 48, value, std::chars_format::general, FLOAT_DIGITS).ptr;
    }
    cur_ = at;
}

void TextWriter::put(double value) {
    char* at = begin(48);
    if (value == 0.0 && !std::signbit(value)) {
        *at++ = '0';
    } else {
        // The precision is the one used for float, so a double keeps FLOAT_DIGITS significant
        // digits and no more.
        at = std::to_chars(at, at + 48, value, std::chars_format::general, FLOAT_DIGITS).ptr;
    }
    cur_ = at;
}

void TextWriter::put(const std::string& label) {
    // In the worst case every character is escaped and takes two bytes, and the two quotes come on
    // top. A label of the three characters a"b needs six of the eight bytes reserved for it.
    char* at = begin(label.size() * 2 + 2);
    *at++ = '"';
    for (char c : label) {
        // Only the quote and the backslash have a meaning between the quotes. Other bytes, spaces
        // and newlines included, go out unchanged.
        if (c == '"' || c == '\\') *at++ = '\\';
        *at++ = c;
    }
    *at++ = '"';
    cur_ = at;
}

void TextWriter::word(std::string_view text) {
    // The text goes out without quotes or escapes, so one with whitespace inside would be read
    // back as several tokens.
    char* at = begin(text.size());
    std::memcpy(at, text.data(), text.size());
    cur_ = at + text.size();
}

void TextWriter::endLine() {
    *reserve(1) = '\n';
    // The newline gets no separator in front, and lineStart_ keeps the next line from beginning
    // with a space.
    ++cur_;
    lineStart_ = true;
}

// ===============================================================================================================
// TextReader

namespace {

// The same six characters as std::isspace in the C locale, but independent of the locale set and
// defined for negative char values too.
bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// At least one decimal digit, and every digit that follows, as a 64-bit value; fails on overflow.
bool parseDigits(const char*& p, const char* end, uint64_t& value) {
    // p and value are written only on success. p then stands on the first byte that is not a
    // digit, which need not be whitespace.
    if (p == end || !isDigit(*p)) return false;
    uint64_t result = static_cast<uint64_t>(*p - '0');
    const char* at = p + 1;
    // Nineteen digits cannot overflow; only longer numbers are checked digit by digit.
    const char* safeEnd = end - at > 18 ? at + 18 : end;
    while (at < safeEnd && isDigit(*at)) result = result * 10 + static_cast<uint64_t>(*at++ - '0');
    // Tests before multiplying, so the product cannot wrap. After 1844674407370955161 a digit 5
    // just passes and gives the largest value, while for a digit 6 the bound drops to
    // 1844674407370955160 and the number is refused.
    for (; at < end && isDigit(*at); ++at) {
        const auto digit = static_cast<uint64_t>(*at - '0');
        if (result > (std::numeric_limits<uint64_t>::max() - digit) / 10) return false;
        result = result * 10 + digit;
    }
    p = at;
    value = result;
    return true;
}

} // namespace

// Newlines count as ordinary whitespace, so the reads do not notice the end of a line. Values are
// told apart by their order alone, and one value too few or too many shifts all that follow.
void TextReader::skipSpace() {
    while (p_ < end_ && isSpace(*p_)) ++p_;
}

bool TextReader::atEnd() {
    skipSpace();
    return p_ == end_;
}

// Matches a whole token: looking for MAP in the text MAPS fails, because the byte after the match
// must be whitespace or the end. A mismatch consumes only the leading whitespace, so the caller
// can try another word at the same place.
bool TextReader::skipExactly(std::string_view bytes) {
    skipSpace();
    const auto left = static_cast<std::size_t>(end_ - p_);
    // The length is compared first, which keeps memcmp from reading past the end.
    if (left < bytes.size() || std::memcmp(p_, bytes.data(), bytes.size()) != 0) return false;
    if (left > bytes.size() && !isSpace(p_[bytes.size()])) return false;
    p_ += bytes.size();
    return true;
}

// The token is a view into the reader's bytes, not a copy, and is valid only as long as they are.
// It is never empty on success; running out of text is the one way to fail.
bool TextReader::word(std::string_view& token) {
    skipSpace();
    if (p_ == end_) return false;
    const char* start = p_;
    while (p_ < end_ && !isSpace(*p_)) ++p_;
    token = std::string_view(start, static_cast<std::size_t>(p_ - start));
    return true;
}

// Stricter than read(uint64_t&): the whole token must consist of digits, so 7x fails here, while
// the other would take the 7 and stop before the x. Twenty characters are enough for the largest
// value. The token counts as consumed even when it is refused.
bool TextReader::unsignedToken(uint64_t& value) {
    std::string_view token;
    if (!word(token) || token.size() > 20) return false;
    for (char c : token) {
        if (!isDigit(c)) return false;
    }
    const char* at = token.data();
    return parseDigits(at, token.data() + token.size(), value);
}

// Reads an optional sign and digits and takes the value if it lies from low to high. low must not
// be above zero and high not below it: the shortcut never tests low, and the later comparisons are
// unsigned.
bool TextReader::readSigned(int64_t& value, int64_t low, int64_t high) {
    skipSpace();
    // Most numbers of a map are one digit.
    if (end_ - p_ >= 2 && isDigit(p_[0]) && isSpace(p_[1])) {
        const int64_t digit = p_[0] - '0';
        // With the limits of a bool, high is 1, so the digit 2 already fails here.
        if (digit > high) return false;
        value = digit;
        ++p_;
        return true;
    }
    bool negative = false;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) {
        negative = *p_ == '-';
        ++p_;
    }
    uint64_t magnitude = 0;
    if (!parseDigits(p_, end_, magnitude)) return false;
    if (negative) {
        // The bound is the distance of low from zero, found without negating low itself, which
        // would overflow for the smallest int64_t. For low = -2147483648 it is 2147483647 + 1 =
        // 2147483648. For low = 0 the unsigned sum wraps around to 0, so -0 passes and -1 fails.
        if (magnitude > static_cast<uint64_t>(-(low + 1)) + 1u) return false;
        // The magnitude 9223372036854775808 does not fit a positive int64_t. Negating one less and
        // then subtracting one reaches the minimum without overflow.
        value = magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1;
    } else {
        if (magnitude > static_cast<uint64_t>(high)) return false;
        value = static_cast<int64_t>(magnitude);
    }
    return true;
}

bool TextReader::read(int32_t& value) {
    int64_t wide = 0;
    // Parsed in 64 bits and checked against the 32-bit limits, so the cast below cannot change the
    // value; on failure the caller's value stays as it was.
    if (!readSigned(wide, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())) return false;
    value = static_cast<int32_t>(wide);
    return true;
}

bool TextReader::read(int64_t& value) {
    return readSigned(value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

bool TextReader::read(uint64_t& value) {
    skipSpace();
    // No sign is accepted here, and the number ends at the first byte that is not a digit.
    return parseDigits(p_, end_, value);
}

bool TextReader::read(uint32_t& value) {
    uint64_t wide = 0;
    // Going through 64 bits makes 4294967296 fail instead of wrapping to 0.
    if (!read(wide) || wide > std::numeric_limits<uint32_t>::max()) return false;
    value = static_cast<uint32_t>(wide);
    return true;
}

bool TextReader::read(bool& value) {
    int64_t wide = 0;
    // Numbers other than 0 and 1 are refused rather than taken as true.
    if (!readSigned(wide, 0, 1)) return false;
    value = wide != 0;
    return true;
}

namespace {

// Reads one number at p, which the callers have moved past whitespace. p and value change only on
// success. std::from_chars ignores the locale, so the decimal sign is a point on every system.
template <typename F> bool parseFloat(const char*& p, const char* end, F& value) {
    // A lone 0, the text the writer produces for positive zero, needs no full parse.
    if (end - p >= 2 && p[0] == '0' && isSpace(p[1])) {
        value = F(0);
        ++p;
        return true;
    }
    const char* at = p;
    // std::from_chars accepts no leading plus, so it is skipped here. The pair +- has to be
    // refused by hand, because the rest after the plus would parse as a negative number.
    if (at < end && *at == '+') {
        ++at;
        if (at < end && *at == '-') return false;
    }
    const char* mantissa = at < end && *at == '-' ? at + 1 : at;
    // std::from_chars would also accept inf and nan. Asking for a digit or a point right after the
    // sign keeps both out.
    if (mantissa == end || !(isDigit(*mantissa) || *mantissa == '.')) return false;
    F parsed{};
    const auto result = std::from_chars(at, end, parsed, std::chars_format::general);
    // Numbers outside the range of F, such as 1e999, end here too, since std::from_chars reports
    // them as an error.
    if (result.ec != std::errc()) return false;
    p = result.ptr;
    value = parsed;
    return true;
}

} // namespace

bool TextReader::read(float& value) {
    skipSpace();
    return parseFloat(p_, end_, value);
}

bool TextReader::read(double& value) {
    skipSpace();
    return parseFloat(p_, end_, value);
}

// Like the two readers after it, this one takes any 32-bit number and casts it. The range is
// tested by the table rows or by the calling function.
bool TextReader::read(Dir& value) {
    int32_t raw = 0;
    if (!read(raw)) return false;
    value = static_cast<Dir>(raw);
    return true;
}

bool TextReader::read(TileType& value) {
    int32_t raw = 0;
    if (!read(raw)) return false;
    value = static_cast<TileType>(raw);
    return true;
}

bool TextReader::read(CargoType& value) {
    int32_t raw = 0;
    if (!read(raw)) return false;
    value = static_cast<CargoType>(raw);
    return true;
}

// Reverses the writer's quoted form. A token without an opening quote is taken up to the next
// whitespace with its backslashes kept; a quoted one runs to its closing quote and may be empty or
// contain spaces.
bool TextReader::read(std::string& label) {
    skipSpace();
    if (p_ == end_) return false;
    if (*p_ != '"') {
        std::string_view token;
        // Cannot fail, because p_ already stands on a byte that is not whitespace.
        word(token);
        label.assign(token);
        return true;
    }
    ++p_;
    label.clear();
    while (true) {
        // The text ended before the closing quote. label then holds the part read so far, so it
        // must not be used.
        if (p_ == end_) return false;
        const char c = *p_++;
        if (c == '"') return true;
        if (c == '\\') {
            if (p_ == end_) return false;
            // The character after a backslash is taken literally, whichever it is: a backslash and
            // an n give the letter n, not a newline.
            label.push_back(*p_++);
        } else {
            label.push_back(c);
        }
    }
}

// ===============================================================================================================
// Identity and trace records

bool readUnsigned(TextReader& in, uint64_t& value) {
    return in.unsignedToken(value);
}

// The list readers below take their lengths from here before they make room, so a damaged number
// cannot ask for more elements than the given maximum. count is left alone on failure.
bool readCount(TextReader& in, uint64_t& count, uint64_t maximum) {
    uint64_t value = 0;
    if (!readUnsigned(in, value) || value > maximum) return false;
    count = value;
    return true;
}

// The label is written even when it is empty, as two quotes, so an id always has three tokens in
// the current format.
void writeId(TextWriter& out, const CargoId& id) {
    out.put(id.source);
    out.put(id.serial);
    out.put(id.label);
}

bool readId(TextReader& in, CargoId& id, bool hasLabel) {
    // Cleared first, so that an id read without a label does not keep the one it held before.
    id.label.clear();
    if (!readUnsigned(in, id.source) || !readUnsigned(in, id.serial)) return false;
    if (hasLabel && !in.read(id.label)) return false;
    // Source and serial are either both zero, which stands for no identity, or both set. The pairs
    // 5 0 and 0 5 are refused.
    return (id.source == 0) == (id.serial == 0) && validProducerLabel(id.label);
}

namespace {

// An identity that names a product: valid and with a producer.
bool readProducedId(TextReader& in, CargoId& id, bool hasLabel) {
    return readId(in, id, hasLabel) && id.source != 0;
}

// Takes id and ingredients separately, so that CargoTrace and Item, which both have these two
// members, share one text form: the id, the number of ingredients, then their ids.
void writeTraceParts(TextWriter& out, const CargoId& id, const std::vector<CargoId>& ingredients) {
    writeId(out, id);
    out.put(static_cast<uint64_t>(ingredients.size()));
    for (const CargoId& ingredient : ingredients) writeId(out, ingredient);
}

bool readTraceParts(TextReader& in, CargoId& id, std::vector<CargoId>& ingredients, bool hasLabel) {
    uint64_t count = 0;
    // The main id may be the empty pair 0 0, while each ingredient below must name a producer.
    if (!readId(in, id, hasLabel) || !readCount(in, count, MAX_INGREDIENTS)) return false;
    ingredients.resize(static_cast<std::size_t>(count));
    for (CargoId& ingredient : ingredients) {
        if (!readProducedId(in, ingredient, hasLabel)) return false;
    }
    return true;
}

} // namespace

void writeTrace(TextWriter& out, const CargoTrace& trace) {
    writeTraceParts(out, trace.id, trace.ingredients);
}

bool readTrace(TextReader& in, CargoTrace& trace, bool hasLabel) {
    return readTraceParts(in, trace.id, trace.ingredients, hasLabel);
}

void writeTraces(TextWriter& out, const SmallQueue<CargoTrace>& traces) {
    out.put(static_cast<uint64_t>(traces.size()));
    for (const CargoTrace& trace : traces) writeTrace(out, trace);
}

// Replaces the content of the queue. A failure leaves it partly filled, so the record it belongs
// to has to be dropped.
bool readTraces(TextReader& in, SmallQueue<CargoTrace>& traces, uint64_t maximum, bool hasLabel) {
    uint64_t count = 0;
    if (!readCount(in, count, maximum)) return false;
    traces.clear();
    for (uint64_t i = 0; i < count; ++i) {
        // The trace is appended first and then filled in place, which saves a copy of its label
        // and ingredients.
        if (!readTrace(in, traces.emplace_back(), hasLabel)) return false;
    }
    return true;
}

void writeCargo(TextWriter& out, const SmallQueue<CargoType>& cargo) {
    out.put(static_cast<uint64_t>(cargo.size()));
    for (CargoType c : cargo) out.put(c);
}

// Appends to the queue and does not clear it; readCargoQueue does that before it calls.
bool readCargo(TextReader& in, SmallQueue<CargoType>& cargo, uint64_t maximum) {
    uint64_t count = 0;
    if (!readCount(in, count, maximum)) return false;
    for (uint64_t i = 0; i < count; ++i) {
        CargoType c = LOG;
        // The cast in read(CargoType&) lets any number through, so the kind is bounded here,
        // before it is stored or turned into a mask bit.
        if (!in.read(c) || c < 0 || c >= CARGO_COUNT) return false;
        cargo.push_back(c);
    }
    return true;
}

// ===============================================================================================================
// Field tables

namespace {

// Last version of a row whose value is still in the format. As the largest int it needs no change
// when CURRENT_VERSION rises.
constexpr int LATEST = std::numeric_limits<int>::max();

// Splits a pointer to member into its record and value types. Thus writeMember<&Tile::dir> finds
// out by itself that it works on a Tile.
template <typename T> struct MemberOf;
template <typename R, typename V> struct MemberOf<V R::*> {
    using Record = R;
    using Value = V;
};
template <auto M> using RecordOf = typename MemberOf<decltype(M)>::Record;

// The member's type selects the overload of put at compile time. Changing that type can therefore
// change the text as well, for example from a float's digits to a bool's 0 or 1.
template <auto M> void writeMember(TextWriter& out, const RecordOf<M>& record) {
    out.put(record.*M);
}

// A member read with the plain codec of its type (booleans are 0 or 1 by the codec).
template <auto M> bool readMember(TextReader& in, RecordOf<M>& record, int) {
    // The unnamed int is the version. It is there so that all row readers have the same signature.
    return in.read(record.*M);
}

// An integer or enumeration member in [LOW, HIGH].
template <auto M, int64_t LOW, int64_t HIGH> bool readRange(TextReader& in, RecordOf<M>& record, int) {
    // The value is stored before it is tested. After a failure the record holds the value that was
    // refused, so callers must not go on with it.
    if (!in.read(record.*M)) return false;
    const auto value = static_cast<int64_t>(record.*M);
    return value >= LOW && value <= HIGH;
}

// Both ends belong to the range, as for angles and pulse times that may rest exactly on their
// limit.
bool finiteIn(float value, float low, float high) {
    return std::isfinite(value) && value >= low && value <= high;
}

// The limit itself is excluded, which suits progress timers. In OvenControl, for instance, a
// progress that reaches PROCESS_SECONDS is used up at once, so a stored 5 would not be a state the
// kiln rests in.
bool finiteBelow(float value, float low, float limit) {
    return std::isfinite(value) && value >= low && value < limit;
}

bool isArm(const Tile& tile) {
    return isArmTile(tile.type);
}

// Reads a member, then checks `condition` with t the record, x the value and v the version.
#define QV_FIELD(Record, member, condition)                                                                            \
    [](TextReader& in, Record& t, int v) -> bool {                                                                     \
        (void)v;                                                                                                       \
        if (!in.read(t.member)) return false;                                                                          \
        const auto& x = t.member;                                                                                      \
        (void)x;                                                                                                       \
        return (condition);                                                                                            \
    }
// A reader-only step between fields: a conversion or a rule over the fields read so far.
#define QV_STEP(Record, body)                                                                                          \
    [](TextReader& in, Record& t, int v) -> bool {                                                                     \
        (void)in;                                                                                                      \
        (void)t;                                                                                                       \
        (void)v;                                                                                                       \
        body                                                                                                           \
    }

// ----- Tile header line -----

// Versions 31 to 40 carried a hold point and a cell of the arm between armReturningHome and the counter target.
bool readLegacyArmHold(TextReader& in, Tile& tile, int) {
    // The three numbers are read to get past them and to refuse broken files; none is stored. A
    // coordinate of -1 stands for no cell.
    int holdPoint = 0;
    int armX = 0;
    int armY = 0;
    if (!in.read(holdPoint) || !in.read(armX) || !in.read(armY)) return false;
    if (holdPoint < 0 || holdPoint > 1 || armX < -1 || armX >= GRID_W || armY < -1 || armY >= GRID_H) return false;
    // One coordinate without the other is no cell, so -1 4 fails while -1 -1 and 3 4 pass.
    if ((armX == -1) != (armY == -1)) return false;
    if (holdPoint == 0 && armX != -1) return false;
    // Hold point 0 passes on any tile, but only without a cell, as tested above. Hold point 1
    // needs a belt and may come with or without a cell.
    return holdPoint == 0 || tile.type == BELT;
}

using TF = Field<Tile>;

// type comes first because many later checks ask for it. A new value needs a first version of its
// own, with CURRENT_VERSION raised to it, and a place behind the values its check uses. Rows
// without a writer act only while reading. armCargoMask is checked in expanded form but stored as
// read; the step behind bridgePart expands it. sensorThreshold has two rows, so from version 34
// the second value replaces the first. logicElapsed is limited by logicSeconds, which therefore
// stands before it.
const TF TILE_HEADER[] = {
    {"type", 1, LATEST, QV_FIELD(Tile, type, x >= 0 && x <= MapMigration::highestTileType(v)), writeMember<&Tile::type>,
     nullptr},
    {"dir", 1, LATEST, readRange<&Tile::dir, 0, 4>, writeMember<&Tile::dir>, nullptr},
    {"beltSpeed", 1, LATEST, readRange<&Tile::beltSpeed, 0, 5>, writeMember<&Tile::beltSpeed>, nullptr},
    {"cargo", 1, LATEST, readRange<&Tile::cargo, 0, CARGO_COUNT - 1>, writeMember<&Tile::cargo>, nullptr},
    {"armCargoMask", 1, LATEST, QV_FIELD(Tile, armCargoMask, MapMigration::expandedCargoMask(x, v) <= ALL_CARGO_MASK),
     writeMember<&Tile::armCargoMask>, nullptr},
    {"armGrabMask", 1, LATEST, QV_FIELD(Tile, armGrabMask, (x & ~ALL_DIR_MASK) == 0u), writeMember<&Tile::armGrabMask>,
     nullptr},
    {"armHomeAngle", 1, LATEST, QV_FIELD(Tile, armHomeAngle, finiteIn(x, -6.284f, 6.284f)),
     writeMember<&Tile::armHomeAngle>, nullptr},
    {"sourceActive", 1, LATEST, readMember<&Tile::sourceActive>, writeMember<&Tile::sourceActive>, nullptr},
    {"sinkActive", 1, LATEST, readMember<&Tile::sinkActive>, writeMember<&Tile::sinkActive>, nullptr},
    {"ovenAcceptMask", 1, LATEST, QV_FIELD(Tile, ovenAcceptMask, (x & ~(cargoBit(LOG) | cargoBit(PLANKS))) == 0u),
     writeMember<&Tile::ovenAcceptMask>, nullptr},
    {"smelterAcceptMask", 1, LATEST,
     QV_FIELD(Tile, smelterAcceptMask, (x & ~(cargoBit(COAL) | cargoBit(IRON_ORE) | cargoBit(IRON_INGOT))) == 0u),
     writeMember<&Tile::smelterAcceptMask>, nullptr},
    {"fillerAccept", 2, LATEST, readMember<&Tile::fillerAccept>, writeMember<&Tile::fillerAccept>, nullptr},
    {"bridgeDir", 3, LATEST, readRange<&Tile::bridgeDir, 0, 4>, writeMember<&Tile::bridgeDir>, nullptr},
    {"bridgePart", 3, LATEST, QV_FIELD(Tile, bridgePart, x >= -1 && x <= 2 && (x == -1) == (t.bridgeDir == NONE)),
     writeMember<&Tile::bridgePart>, nullptr},
    {"(cargo masks of old versions)", 1, LATEST, QV_STEP(Tile, MapMigration::upgradeHeaderTile(t, v); return true;),
     nullptr, nullptr},
    {"producerNumber", 4, LATEST, readMember<&Tile::producerNumber>, writeMember<&Tile::producerNumber>, nullptr},
    {"producerSerial", 4, LATEST, QV_FIELD(Tile, producerSerial, x < std::numeric_limits<uint64_t>::max()),
     writeMember<&Tile::producerSerial>, nullptr},
    {"producerLabel", 8, LATEST,
     QV_FIELD(Tile, producerLabel, validProducerLabel(x) && (x.empty() || isCargoProducer(t.type))),
     writeMember<&Tile::producerLabel>, nullptr},
    {"mergePriority", 9, LATEST, readRange<&Tile::mergePriority, 0, 4>, writeMember<&Tile::mergePriority>, nullptr},
    {"tunnelPartnerX", 10, LATEST, readRange<&Tile::tunnelPartnerX, -1, GRID_W - 1>, writeMember<&Tile::tunnelPartnerX>,
     nullptr},
    {"tunnelPartnerY", 10, LATEST,
     QV_FIELD(Tile, tunnelPartnerY, x >= -1 && x < GRID_H && (x == -1) == (t.tunnelPartnerX == -1)),
     writeMember<&Tile::tunnelPartnerY>, nullptr},
    {"sensorCargo", 23, LATEST, readRange<&Tile::sensorCargo, 0, CARGO_COUNT - 1>, writeMember<&Tile::sensorCargo>,
     nullptr},
    {"sensorThreshold", 23, LATEST, readRange<&Tile::sensorThreshold, 0, 1'000'000>,
     writeMember<&Tile::sensorThreshold>, nullptr},
    {"sensorCompare", 23, LATEST, readRange<&Tile::sensorCompare, 0, 1>, writeMember<&Tile::sensorCompare>, nullptr},
    {"sensorBelowCommand", 23, LATEST, readRange<&Tile::sensorBelowCommand, 0, 2>,
     writeMember<&Tile::sensorBelowCommand>, nullptr},
    {"sensorAboveCommand", 23, LATEST, readRange<&Tile::sensorAboveCommand, 0, 2>,
     writeMember<&Tile::sensorAboveCommand>, nullptr},
    {"sensorPriority", 23, LATEST, readRange<&Tile::sensorPriority, 0, 9>, writeMember<&Tile::sensorPriority>, nullptr},
    {"sensorCameraEnabled", 25, LATEST, readMember<&Tile::sensorCameraEnabled>, writeMember<&Tile::sensorCameraEnabled>,
     nullptr},
    {"sensorCameraPulse", 25, LATEST, readMember<&Tile::sensorCameraPulse>, writeMember<&Tile::sensorCameraPulse>,
     nullptr},
    {"sensorCameraDirection", 27, LATEST,
     QV_FIELD(Tile, sensorCameraDirection, x >= -1 && x <= 7 && (x == -1 || t.type == SENSOR)),
     writeMember<&Tile::sensorCameraDirection>, nullptr},
    {"ejectorEnabled", 26, LATEST, QV_FIELD(Tile, ejectorEnabled, x || t.type == EJECTOR),
     writeMember<&Tile::ejectorEnabled>, nullptr},
    {"ejectorSignalPulses", 28, LATEST,
     QV_FIELD(Tile, ejectorSignalPulses, x >= 0 && x <= 1000 && (x == 0 || t.type == EJECTOR)),
     writeMember<&Tile::ejectorSignalPulses>, nullptr},
    {"armSignalPulses", 29, LATEST, QV_FIELD(Tile, armSignalPulses, x >= 0 && x <= 1000 && (x == 0 || isArm(t))),
     writeMember<&Tile::armSignalPulses>, nullptr},
    {"armSignalHigh", 29, LATEST, QV_FIELD(Tile, armSignalHigh, !x || isArm(t)), writeMember<&Tile::armSignalHigh>,
     nullptr},
    {"armReturnMode", 30, LATEST, QV_FIELD(Tile, armReturnMode, x >= 0 && x <= 2 && (x == 0 || isArm(t))),
     writeMember<&Tile::armReturnMode>, nullptr},
    {"armReturningHome", 30, LATEST, QV_FIELD(Tile, armReturningHome, !x || t.armReturnMode != 0),
     writeMember<&Tile::armReturningHome>, nullptr},
    {"(legacy arm hold point and cell)", 31, 40, readLegacyArmHold, nullptr, nullptr},
    {"sensorThreshold (counter target)", 34, LATEST, readRange<&Tile::sensorThreshold, 0, 1'000'000>,
     writeMember<&Tile::sensorThreshold>, nullptr},
    {"counterValue", 34, LATEST, readRange<&Tile::counterValue, 0, 1'000'000>, writeMember<&Tile::counterValue>,
     nullptr},
    {"counterInputHigh", 34, LATEST, readMember<&Tile::counterInputHigh>, writeMember<&Tile::counterInputHigh>,
     nullptr},
    {"counterPulse", 34, LATEST, QV_FIELD(Tile, counterPulse, finiteIn(x, 0.0f, 0.18f)),
     writeMember<&Tile::counterPulse>, nullptr},
    {"logicSeconds", 35, LATEST, readRange<&Tile::logicSeconds, 1, 3600>, writeMember<&Tile::logicSeconds>, nullptr},
    {"logicElapsed", 35, LATEST, QV_FIELD(Tile, logicElapsed, finiteBelow(x, 0.0f, static_cast<float>(t.logicSeconds))),
     writeMember<&Tile::logicElapsed>, nullptr},
    {"logicPulse", 35, LATEST, QV_FIELD(Tile, logicPulse, finiteIn(x, 0.0f, 0.18f)), writeMember<&Tile::logicPulse>,
     nullptr},
    {"logicInputHigh", 35, LATEST, readMember<&Tile::logicInputHigh>, writeMember<&Tile::logicInputHigh>, nullptr},
    {"logicRunning", 35, LATEST, readMember<&Tile::logicRunning>, writeMember<&Tile::logicRunning>, nullptr},
    {"logicSwitchOn", 36, LATEST, QV_FIELD(Tile, logicSwitchOn, !x || t.type == LOGIC_SWITCH),
     writeMember<&Tile::logicSwitchOn>, nullptr},
    {"stepperOutput", 38, LATEST,
     QV_FIELD(Tile, stepperOutput, x >= -1 && x <= 3 && (x == -1 || t.type == LOGIC_STEPPER)),
     writeMember<&Tile::stepperOutput>, nullptr},
    {"rsState", 42, LATEST, QV_FIELD(Tile, rsState, !x || t.type == LOGIC_RS), writeMember<&Tile::rsState>, nullptr},
    {"armSignalContinuous", 43, LATEST, QV_FIELD(Tile, armSignalContinuous, !x || (isArm(t) && t.armSignalPulses == 0)),
     writeMember<&Tile::armSignalContinuous>, nullptr},
    {"distributorSignalControlled", 43, LATEST,
     QV_FIELD(Tile, distributorSignalControlled, !x || t.type == DISTRIBUTOR_IN),
     writeMember<&Tile::distributorSignalControlled>, nullptr},
    {"distributorSignalHigh", 43, LATEST, QV_FIELD(Tile, distributorSignalHigh, !x || t.type == DISTRIBUTOR_IN),
     writeMember<&Tile::distributorSignalHigh>, nullptr},
};

// ----- Tile state line -----

bool hasLabels(int version) {
    // The same version in which the header's producerLabel row begins. Ids in older files are two
    // numbers without a third token.
    return version >= 8;
}

template <std::array<int, CARGO_COUNT> Tile::*M> bool readCounts(TextReader& in, Tile& tile, int version) {
    // Files up to version 15 give ten counts. The array elements behind them are not touched and
    // keep what the tile held before.
    const int count = MapMigration::cargoCountForVersion(version);
    for (int i = 0; i < count; ++i) {
        int& value = (tile.*M)[static_cast<std::size_t>(i)];
        if (!in.read(value) || value < 0) return false;
    }
    return true;
}

template <std::array<int, CARGO_COUNT> Tile::*M> void writeCounts(TextWriter& out, const Tile& tile) {
    // Writes the whole array, which is the number of counts the reader expects for the current
    // version.
    for (int value : tile.*M) out.put(value);
}

bool readDelivered(TextReader& in, Tile& tile, int version) {
    uint64_t count = 0;
    // The length is limited before the vector is resized, and each entry must name a producer, so
    // the pair 0 0 is refused in this list.
    if (!readCount(in, count, MAX_DELIVERED_IDS)) return false;
    tile.deliveredIds.resize(static_cast<std::size_t>(count));
    for (CargoId& id : tile.deliveredIds) {
        if (!readProducedId(in, id, hasLabels(version))) return false;
    }
    return true;
}

void writeDelivered(TextWriter& out, const Tile& tile) {
    out.put(static_cast<uint64_t>(tile.deliveredIds.size()));
    for (const CargoId& id : tile.deliveredIds) writeId(out, id);
}

// Fits readTraces to the signature of a row: the queue and its limit become template arguments,
// and the version decides whether labels are expected.
template <SmallQueue<CargoTrace> Tile::*M, uint64_t MAXIMUM>
bool readTraceQueue(TextReader& in, Tile& tile, int version) {
    return readTraces(in, tile.*M, MAXIMUM, hasLabels(version));
}

template <SmallQueue<CargoTrace> Tile::*M> void writeTraceQueue(TextWriter& out, const Tile& tile) {
    writeTraces(out, tile.*M);
}

// Cargo lists whose elements are all of the kinds in ALLOWED.
template <SmallQueue<CargoType> Tile::*M, uint64_t MAXIMUM, uint32_t ALLOWED>
bool readCargoQueue(TextReader& in, Tile& tile, int) {
    SmallQueue<CargoType>& queue = tile.*M;
    // readCargo only appends, so cargo already in the tile has to go first.
    queue.clear();
    if (!readCargo(in, queue, MAXIMUM)) return false;
    for (CargoType c : queue) {
        // readCargo has made sure that c is a known kind; here it must also suit the machine. With
        // OVEN_INPUTS, one COAL in the list makes the tile fail.
        if ((cargoBit(c) & ALLOWED) == 0u) return false;
    }
    return true;
}

template <SmallQueue<CargoType> Tile::*M> void writeCargoQueue(TextWriter& out, const Tile& tile) {
    writeCargo(out, tile.*M);
}

int countOf(const SmallQueue<CargoType>& queue, CargoType cargo) {
    int n = 0;
    for (CargoType c : queue) n += c == cargo ? 1 : 0;
    return n;
}

// For comparing a count with a container's size. A negative count would turn into a huge number,
// but the rows have already refused those when a rule runs.
std::size_t size(int count) {
    return static_cast<std::size_t>(count);
}

// Checks the balance that OvenControl keeps: enter raises the load and both waiting lists, advance
// moves a piece from waiting to ready, and release takes it off the load. Three waiting and two
// ready pieces need a load of 5, three waiting ids and two ready ids. At most ten logs and ten
// planks may wait, as in accepts. ovenLoad has no range of its own in the table and is bounded
// only by this sum.
bool ovenRule(const Tile& t) {
    return t.ovenLoad == static_cast<int>(t.ovenWaiting.size()) + t.ovenReady &&
           t.ovenWaitingIds.size() == t.ovenWaiting.size() && t.ovenReadyIds.size() == size(t.ovenReady) &&
           countOf(t.ovenWaiting, LOG) <= 10 && countOf(t.ovenWaiting, PLANKS) <= 10;
}

// The load is the sum over all places where a piece can be. Four waiting, one ready, one counted
// ingot and three coal make 9; any other smelterLoad is refused.
bool smelterRule(const Tile& t) {
    if (t.smelterLoad !=
        static_cast<int>(t.smelterWaiting.size() + t.smelterReady.size()) + t.smelterIngotCount + t.smelterCoalCount)
        return false;
    // Each id list runs parallel to its cargo list or count, so their lengths must match.
    if (t.smelterWaitingIds.size() != t.smelterWaiting.size() || t.smelterReadyIds.size() != t.smelterReady.size() ||
        t.smelterCoalIds.size() != size(t.smelterCoalCount))
        return false;
    // Without a counted ingot there must be no trace of a first one either.
    if (t.smelterIngotCount == 0 &&
        (t.smelterFirstIngotId.id.source != 0 || !t.smelterFirstIngotId.ingredients.empty()))
        return false;
    // At most ten of each metal over all places: four iron ingots waiting, four ready and two in
    // smelterIngotCount just pass. The queue rows admit no ore to smelterReady and no steel to
    // smelterWaiting, so those two terms are zero for a tile read from a file.
    return countOf(t.smelterWaiting, IRON_ORE) + countOf(t.smelterReady, IRON_ORE) <= 10 &&
           countOf(t.smelterWaiting, IRON_INGOT) + countOf(t.smelterReady, IRON_INGOT) + t.smelterIngotCount <= 10 &&
           countOf(t.smelterWaiting, STEEL_INGOT) + countOf(t.smelterReady, STEEL_INGOT) <= 10;
}

bool readGeneratorBurn(TextReader& in, Tile& tile, int version) {
    // Until version 39 the burn was counted in a unit three times as long.
    if (!in.read(tile.generatorBurn) || !finiteIn(tile.generatorBurn, 0.0f, version <= 39 ? 30.0f : 10.0f))
        return false;
    // Brings old values into the present range: 30 becomes 10, the upper bound for newer files,
    // and 12 becomes 4.
    if (version <= 39) tile.generatorBurn *= 0.33333334f;
    return true;
}

constexpr uint32_t OVEN_INPUTS = cargoBit(LOG) | cargoBit(PLANKS);
// COAL is not listed although smelterAcceptMask allows it, because coal is kept in
// smelterCoalCount and smelterCoalIds instead of the waiting list.
constexpr uint32_t SMELTER_INPUTS = cargoBit(IRON_ORE) | cargoBit(IRON_INGOT);
// Iron ingots are an input as well as an output, so they may stand in both lists.
constexpr uint32_t SMELTER_OUTPUTS = cargoBit(IRON_INGOT) | cargoBit(STEEL_INGOT);

// Rows are not sorted by version: values of version 11 stand before those of version 5. Rules
// follow the values they compare and take type and dir from the header. The mask steps run right
// behind their masks, because a tile that is no shop must hold the full mask, and the 1023 of an
// old file equals it only after expansion. The storage and shop rules apply from version 5, before
// those masks existed. ejectorEnabled also stands in the header; the value read here comes last
// and stays.
const TF TILE_STATE[] = {
    {"nextBranch", 5, LATEST, readMember<&Tile::nextBranch>, writeMember<&Tile::nextBranch>, nullptr},
    {"armAngle", 5, LATEST, QV_FIELD(Tile, armAngle, finiteIn(x, -1'000'000.0f, 1'000'000.0f)),
     writeMember<&Tile::armAngle>, nullptr},
    {"mixerMainWeight", 11, LATEST, readRange<&Tile::mixerMainWeight, 1, 5>, writeMember<&Tile::mixerMainWeight>,
     nullptr},
    {"mixerBranchWeight", 11, LATEST, readRange<&Tile::mixerBranchWeight, 1, 5>, writeMember<&Tile::mixerBranchWeight>,
     nullptr},
    {"mixerSchedule", 11, LATEST, QV_FIELD(Tile, mixerSchedule, x >= 0 && x < t.mixerMainWeight + t.mixerBranchWeight),
     writeMember<&Tile::mixerSchedule>, nullptr},
    {"distributorBranchMask", 11, LATEST, readMember<&Tile::distributorBranchMask>,
     writeMember<&Tile::distributorBranchMask>, nullptr},
    {"distributorSmart", 11, LATEST, readMember<&Tile::distributorSmart>, writeMember<&Tile::distributorSmart>,
     nullptr},
    {"(router masks of old versions)", 11, LATEST,
     QV_STEP(Tile, MapMigration::upgradeStateTile(t, v); return t.distributorBranchMask <= ALL_CARGO_MASK;), nullptr,
     nullptr},
    {"sourceCounts", 5, LATEST, readCounts<&Tile::sourceCounts>, writeCounts<&Tile::sourceCounts>, nullptr},
    {"sinkCounts", 5, LATEST, readCounts<&Tile::sinkCounts>, writeCounts<&Tile::sinkCounts>, nullptr},
    {"deliveredIds", 5, LATEST, readDelivered, writeDelivered, nullptr},
    {"ovenLoad", 5, LATEST, readMember<&Tile::ovenLoad>, writeMember<&Tile::ovenLoad>, nullptr},
    {"ovenReady", 5, LATEST, readRange<&Tile::ovenReady, 0, 10>, writeMember<&Tile::ovenReady>, nullptr},
    {"ovenProgress", 5, LATEST, QV_FIELD(Tile, ovenProgress, finiteBelow(x, 0.0f, 5.0f)),
     writeMember<&Tile::ovenProgress>, nullptr},
    {"ovenWaiting", 5, LATEST, readCargoQueue<&Tile::ovenWaiting, 20, OVEN_INPUTS>, writeCargoQueue<&Tile::ovenWaiting>,
     nullptr},
    {"ovenWaitingIds", 5, LATEST, readTraceQueue<&Tile::ovenWaitingIds, 20>, writeTraceQueue<&Tile::ovenWaitingIds>,
     nullptr},
    {"ovenReadyIds", 5, LATEST, readTraceQueue<&Tile::ovenReadyIds, 10>, writeTraceQueue<&Tile::ovenReadyIds>, nullptr},
    {"(oven rule)", 5, LATEST, QV_STEP(Tile, return ovenRule(t);), nullptr, nullptr},
    {"smelterLoad", 5, LATEST, readMember<&Tile::smelterLoad>, writeMember<&Tile::smelterLoad>, nullptr},
    {"smelterIngotCount", 5, LATEST, readRange<&Tile::smelterIngotCount, 0, 2>, writeMember<&Tile::smelterIngotCount>,
     nullptr},
    {"smelterCoalCount", 5, LATEST, readRange<&Tile::smelterCoalCount, 0, 10>, writeMember<&Tile::smelterCoalCount>,
     nullptr},
    {"smelterProgress", 5, LATEST, QV_FIELD(Tile, smelterProgress, finiteBelow(x, 0.0f, 5.0f)),
     writeMember<&Tile::smelterProgress>, nullptr},
    {"smelterWaiting", 5, LATEST, readCargoQueue<&Tile::smelterWaiting, 20, SMELTER_INPUTS>,
     writeCargoQueue<&Tile::smelterWaiting>, nullptr},
    {"smelterReady", 5, LATEST, readCargoQueue<&Tile::smelterReady, 20, SMELTER_OUTPUTS>,
     writeCargoQueue<&Tile::smelterReady>, nullptr},
    {"smelterWaitingIds", 5, LATEST, readTraceQueue<&Tile::smelterWaitingIds, 20>,
     writeTraceQueue<&Tile::smelterWaitingIds>, nullptr},
    {"smelterReadyIds", 5, LATEST, readTraceQueue<&Tile::smelterReadyIds, 20>, writeTraceQueue<&Tile::smelterReadyIds>,
     nullptr},
    {"smelterFirstIngotId", 5, LATEST, QV_STEP(Tile, return readTrace(in, t.smelterFirstIngotId, hasLabels(v));),
     [](TextWriter& out, const Tile& t) { writeTrace(out, t.smelterFirstIngotId); }, nullptr},
    {"smelterCoalIds", 5, LATEST, readTraceQueue<&Tile::smelterCoalIds, 10>, writeTraceQueue<&Tile::smelterCoalIds>,
     nullptr},
    {"(smelter rule)", 5, LATEST, QV_STEP(Tile, return smelterRule(t);), nullptr, nullptr},
    {"fillerLoad", 5, LATEST, readRange<&Tile::fillerLoad, 0, 10>, writeMember<&Tile::fillerLoad>, nullptr},
    {"fillerReady", 5, LATEST, readRange<&Tile::fillerReady, 0, std::numeric_limits<int>::max()>,
     writeMember<&Tile::fillerReady>, nullptr},
    {"fillerWaiting", 5, LATEST, readRange<&Tile::fillerWaiting, 0, std::numeric_limits<int>::max()>,
     writeMember<&Tile::fillerWaiting>, nullptr},
    {"fillerProgress", 5, LATEST, QV_FIELD(Tile, fillerProgress, finiteBelow(x, 0.0f, 3.0f)),
     writeMember<&Tile::fillerProgress>, nullptr},
    {"fillerWaitingIds", 5, LATEST, readTraceQueue<&Tile::fillerWaitingIds, 10>,
     writeTraceQueue<&Tile::fillerWaitingIds>, nullptr},
    {"fillerReadyIds", 5, LATEST, readTraceQueue<&Tile::fillerReadyIds, 10>, writeTraceQueue<&Tile::fillerReadyIds>,
     nullptr},
    {"(filler rule)", 5, LATEST,
     QV_STEP(Tile, return static_cast<int64_t>(t.fillerLoad) ==
                              static_cast<int64_t>(t.fillerWaiting) + static_cast<int64_t>(t.fillerReady) &&
                          t.fillerWaitingIds.size() == size(t.fillerWaiting) &&
                          t.fillerReadyIds.size() == size(t.fillerReady);),
     nullptr, nullptr},
    {"generatorCoal", 16, LATEST, readRange<&Tile::generatorCoal, 0, 10>, writeMember<&Tile::generatorCoal>, nullptr},
    {"generatorBurn", 16, LATEST, readGeneratorBurn, writeMember<&Tile::generatorBurn>, nullptr},
    {"generatorEnabled", 18, LATEST, readMember<&Tile::generatorEnabled>, writeMember<&Tile::generatorEnabled>,
     [](Tile& t, int v) {
         // Generator values begin with version 16 but this switch only with 18, so generators from
         // versions 16 and 17 are turned on. Below 16 the tile keeps its own default.
         if (v >= 16) t.generatorEnabled = true;
     }},
    {"generatorCoalIds", 16, LATEST,
     QV_STEP(Tile, return readTraces(in, t.generatorCoalIds, 10, hasLabels(v)) &&
                          t.generatorCoalIds.size() == size(t.generatorCoal);),
     writeTraceQueue<&Tile::generatorCoalIds>, nullptr},
    {"injectionGranulate", 16, LATEST, readRange<&Tile::injectionGranulate, 0, 10>,
     writeMember<&Tile::injectionGranulate>, nullptr},
    {"injectionWater", 16, LATEST, readRange<&Tile::injectionWater, 0, 10>, writeMember<&Tile::injectionWater>,
     nullptr},
    {"injectionReady", 16, LATEST, readRange<&Tile::injectionReady, 0, 10>, writeMember<&Tile::injectionReady>,
     nullptr},
    {"injectionProgress", 16, LATEST, QV_FIELD(Tile, injectionProgress, finiteBelow(x, 0.0f, 4.0f)),
     writeMember<&Tile::injectionProgress>, nullptr},
    {"injectionEnabled", 19, LATEST, readMember<&Tile::injectionEnabled>, writeMember<&Tile::injectionEnabled>,
     [](Tile& t, int v) {
         // The same for molders: their values begin with version 16 and the switch with 19, so
         // versions 16 to 18 get it turned on.
         if (v >= 16) t.injectionEnabled = true;
     }},
    {"injectionGranulateIds", 16, LATEST,
     QV_STEP(Tile, return readTraces(in, t.injectionGranulateIds, 20, hasLabels(v)) &&
                          t.injectionGranulateIds.size() == size(t.injectionGranulate);),
     writeTraceQueue<&Tile::injectionGranulateIds>, nullptr},
    {"injectionWaterIds", 16, LATEST,
     QV_STEP(Tile, return readTraces(in, t.injectionWaterIds, 10, hasLabels(v)) &&
                          t.injectionWaterIds.size() == size(t.injectionWater);),
     writeTraceQueue<&Tile::injectionWaterIds>, nullptr},
    {"injectionReadyIds", 16, LATEST,
     QV_STEP(Tile, return readTraces(in, t.injectionReadyIds, 10, hasLabels(v)) &&
                          t.injectionReadyIds.size() == size(t.injectionReady);),
     writeTraceQueue<&Tile::injectionReadyIds>, nullptr},
    {"waterTimer", 20, LATEST,
     QV_FIELD(Tile, waterTimer, finiteIn(x, 0.0f, 4.0f) && (x == 0.0f || t.type == WATER_SOURCE)),
     writeMember<&Tile::waterTimer>, nullptr},
    {"storageAcceptMask", 7, LATEST, readMember<&Tile::storageAcceptMask>, writeMember<&Tile::storageAcceptMask>,
     nullptr},
    {"storageOutput", 7, LATEST, readMember<&Tile::storageOutput>, writeMember<&Tile::storageOutput>, nullptr},
    {"(storage mask of old versions)", 7, LATEST,
     QV_STEP(Tile, MapMigration::upgradeStateTile(t, v); return t.storageAcceptMask <= ALL_CARGO_MASK;), nullptr,
     nullptr},
    {"storageCargo", 7, LATEST, readCargoQueue<&Tile::storageCargo, 100, ALL_CARGO_MASK>,
     writeCargoQueue<&Tile::storageCargo>, nullptr},
    {"storageIds", 7, LATEST,
     QV_STEP(Tile,
             return readTraces(in, t.storageIds, 100, hasLabels(v)) && t.storageIds.size() == t.storageCargo.size();),
     writeTraceQueue<&Tile::storageIds>, nullptr},
    {"(storage rule)", 5, LATEST,
     QV_STEP(Tile, return t.type == STORAGE ? t.dir != NONE : t.storageCargo.empty() && !t.storageOutput;), nullptr,
     nullptr},
    {"shopAcceptMask", 12, LATEST, readMember<&Tile::shopAcceptMask>, writeMember<&Tile::shopAcceptMask>, nullptr},
    {"(shop mask of old versions)", 12, LATEST,
     QV_STEP(Tile, MapMigration::upgradeStateTile(t, v);
             return t.shopAcceptMask <= ALL_CARGO_MASK && (t.type == SHOP || t.shopAcceptMask == ALL_CARGO_MASK);),
     nullptr, nullptr},
    {"(shop rule)", 5, LATEST, QV_STEP(Tile, return t.type != SHOP || t.dir != NONE;), nullptr, nullptr},
    {"ejectorEnabled", 26, LATEST, QV_FIELD(Tile, ejectorEnabled, x || t.type == EJECTOR),
     writeMember<&Tile::ejectorEnabled>, nullptr},
};

// ----- World state line -----

using SF = Field<MapState>;

// cash must stand before monthOpeningCash, whose hook copies it: a version 14 file with 500 in
// cash opens its month with 500. The two timers must lie below their period, while
// gameClockSeconds may reach its limit. moveStep goes through the strict digits-only reader.
const SF MAP_STATE[] = {
    {"delivered", 5, LATEST, QV_FIELD(MapState, delivered, x >= 0), writeMember<&MapState::delivered>, nullptr},
    {"cash", 12, LATEST, QV_FIELD(MapState, cash, x >= 0), writeMember<&MapState::cash>, nullptr},
    {"sourcesEnabled", 13, LATEST, readMember<&MapState::sourcesEnabled>, writeMember<&MapState::sourcesEnabled>,
     nullptr},
    {"gameClockSeconds", 14, LATEST, QV_FIELD(MapState, gameClockSeconds, std::isfinite(x) && x >= 0.0 && x <= 3.0e11),
     writeMember<&MapState::gameClockSeconds>, nullptr},
    {"monthOpeningCash", 15, LATEST, QV_FIELD(MapState, monthOpeningCash, x >= 0),
     writeMember<&MapState::monthOpeningCash>, [](MapState& s, int) { s.monthOpeningCash = s.cash; }},
    {"hasPreviousMonthResult", 15, LATEST, readMember<&MapState::hasPreviousMonthResult>,
     writeMember<&MapState::hasPreviousMonthResult>, nullptr},
    {"previousMonthResult", 15, LATEST, readMember<&MapState::previousMonthResult>,
     writeMember<&MapState::previousMonthResult>, nullptr},
    {"spawnTimer", 5, LATEST, QV_FIELD(MapState, spawnTimer, finiteBelow(x, 0.0f, 1.6f)),
     writeMember<&MapState::spawnTimer>, nullptr},
    // Below one transport period, 1 / 1.7 s, as a single-precision value.
    {"moveTimer", 5, LATEST, QV_FIELD(MapState, moveTimer, finiteBelow(x, 0.0f, 0.5882353f)),
     writeMember<&MapState::moveTimer>, nullptr},
    {"moveStep", 5, LATEST, [](TextReader& in, MapState& s, int) -> bool { return readUnsigned(in, s.moveStep); },
     writeMember<&MapState::moveStep>, nullptr},
};

// ----- Item line -----

using IF = Field<Item>;

bool readItemTrace(TextReader& in, Item& item, int version) {
    // Item has id and ingredients as members of its own instead of a CargoTrace, hence the call to
    // the shared parts function. The text is the same as that of a trace.
    return readTraceParts(in, item.id, item.ingredients, hasLabels(version));
}

void writeItemTrace(TextWriter& out, const Item& item) {
    writeTraceParts(out, item.id, item.ingredients);
}

bool readVisualPath(TextReader& in, Item& item, int) {
    uint64_t count = 0;
    if (!readCount(in, count, MAX_WAYPOINTS)) return false;
    // Points are appended to the path, so the item has to come in with an empty one.
    for (uint64_t i = 0; i < count; ++i) {
        Item::VisualWaypoint point;
        if (!in.read(point.x) || !in.read(point.y) || !in.read(point.speed) || !in.read(point.facing) ||
            !in.read(point.waitForClear))
            return false;
        // Waypoints are grid cells and must lie inside the map, unlike visualX and visualY, which
        // may go a little beyond its edge.
        if (point.x < 0 || point.x >= GRID_W || point.y < 0 || point.y >= GRID_H) return false;
        // Zero is refused along with negative speeds, so each stored waypoint has a real speed.
        if (!std::isfinite(point.speed) || point.speed <= 0.0f || point.speed > 1000.0f) return false;
        if (point.facing < NONE || point.facing > W) return false;
        // Reached only after all checks, so the path never holds a refused point.
        item.visualPath.push_back(point);
    }
    return true;
}

void writeVisualPath(TextWriter& out, const Item& item) {
    // The five values of a point must go out in the order in which readVisualPath takes them. They
    // are not covered by a table, so a change to one function needs the same change in the other.
    out.put(static_cast<uint64_t>(item.visualPath.size()));
    for (const Item::VisualWaypoint& point : item.visualPath) {
        out.put(point.x);
        out.put(point.y);
        out.put(point.speed);
        out.put(point.facing);
        out.put(point.waitForClear);
    }
}

// Checks over two values sit on the later one. hiddenUntilBelt needs a first belt cell, so
// firstBeltY tests both coordinates; without that flag -1 is allowed. ejectorPhase is zero exactly
// when ejectorOwner is -1: owner 12 with phase 0 fails, and so does phase 1 without an owner.
// releasedByArm, ejectorOwner and ejectorCheckedTile reach from -1 to GRID_CELLS - 1, so they name
// a cell by one number.
const IF ITEM[] = {
    {"x", 1, LATEST, readRange<&Item::x, 0, GRID_W - 1>, writeMember<&Item::x>, nullptr},
    {"y", 1, LATEST, readRange<&Item::y, 0, GRID_H - 1>, writeMember<&Item::y>, nullptr},
    {"layer", 1, LATEST, readRange<&Item::layer, 0, 1>, writeMember<&Item::layer>, nullptr},
    {"facing", 1, LATEST, readRange<&Item::facing, 0, 4>, writeMember<&Item::facing>, nullptr},
    {"visualFacing", 1, LATEST, readRange<&Item::visualFacing, 0, 4>, writeMember<&Item::visualFacing>, nullptr},
    {"cargo", 1, LATEST, readRange<&Item::cargo, 0, CARGO_COUNT - 1>, writeMember<&Item::cargo>, nullptr},
    {"fromX", 1, LATEST, readRange<&Item::fromX, 0, GRID_W - 1>, writeMember<&Item::fromX>, nullptr},
    {"fromY", 1, LATEST, readRange<&Item::fromY, 0, GRID_H - 1>, writeMember<&Item::fromY>, nullptr},
    {"visualDelay", 1, LATEST, QV_FIELD(Item, visualDelay, finiteIn(x, 0.0f, 1.0f)), writeMember<&Item::visualDelay>,
     nullptr},
    {"visualX", 1, LATEST, QV_FIELD(Item, visualX, finiteIn(x, -3.0f, 82.0f)), writeMember<&Item::visualX>, nullptr},
    {"visualY", 1, LATEST, QV_FIELD(Item, visualY, finiteIn(x, -3.0f, 62.0f)), writeMember<&Item::visualY>, nullptr},
    {"hiddenUntilBelt", 1, LATEST, readMember<&Item::hiddenUntilBelt>, writeMember<&Item::hiddenUntilBelt>, nullptr},
    {"firstBeltX", 1, LATEST, readRange<&Item::firstBeltX, -1, GRID_W - 1>, writeMember<&Item::firstBeltX>, nullptr},
    {"firstBeltY", 1, LATEST,
     QV_FIELD(Item, firstBeltY, x >= -1 && x < GRID_H && (!t.hiddenUntilBelt || (x >= 0 && t.firstBeltX >= 0))),
     writeMember<&Item::firstBeltY>, nullptr},
    {"beltCredit", 1, LATEST, readRange<&Item::beltCredit, 0, 9>, writeMember<&Item::beltCredit>, nullptr},
    {"armAnimating", 1, LATEST, readMember<&Item::armAnimating>, writeMember<&Item::armAnimating>, nullptr},
    {"armPhase", 1, LATEST, readRange<&Item::armPhase, 0, 3>, writeMember<&Item::armPhase>, nullptr},
    {"armTurn", 1, LATEST, QV_FIELD(Item, armTurn, finiteIn(x, 0.0f, 3.142f)), writeMember<&Item::armTurn>, nullptr},
    {"armPause", 1, LATEST, QV_FIELD(Item, armPause, finiteIn(x, -1.0f, 1.0f)), writeMember<&Item::armPause>, nullptr},
    {"releasedByArm", 1, LATEST, readRange<&Item::releasedByArm, -1, GRID_CELLS - 1>, writeMember<&Item::releasedByArm>,
     nullptr},
    {"tunnelSteps", 10, LATEST, readRange<&Item::tunnelSteps, 0, 140>, writeMember<&Item::tunnelSteps>, nullptr},
    {"id and ingredients", 1, LATEST, readItemTrace, writeItemTrace, nullptr},
    {"visualPath", 1, LATEST, readVisualPath, writeVisualPath, nullptr},
    {"ejectorOwner", 28, LATEST, readRange<&Item::ejectorOwner, -1, GRID_CELLS - 1>, writeMember<&Item::ejectorOwner>,
     nullptr},
    {"ejectorPhase", 28, LATEST, QV_FIELD(Item, ejectorPhase, x >= 0 && x <= 2 && (x == 0) == (t.ejectorOwner == -1)),
     writeMember<&Item::ejectorPhase>, nullptr},
    {"ejectorCheckedTile", 28, LATEST, readRange<&Item::ejectorCheckedTile, -1, GRID_CELLS - 1>,
     writeMember<&Item::ejectorCheckedTile>, nullptr},
};

#undef QV_FIELD
#undef QV_STEP

// Takes the number of rows from the array's type, so adding a row needs no count to be kept in
// step.
template <typename Record, std::size_t N> FieldTable<Record> tableOf(const Field<Record> (&rows)[N]) {
    return FieldTable<Record>{rows, N};
}

} // namespace

FieldTable<Tile> tileHeaderFields() {
    return tableOf(TILE_HEADER);
}

FieldTable<Tile> tileStateFields() {
    return tableOf(TILE_STATE);
}

FieldTable<MapState> mapStateFields() {
    return tableOf(MAP_STATE);
}

FieldTable<Item> itemFields() {
    return tableOf(ITEM);
}

// ===============================================================================================================
// Lines

void writeTileHeader(TextWriter& out, const Tile& tile) {
    // Writing uses the newest format whatever version the tile was read from, so saving an old map
    // completes its conversion.
    writeFields(tileHeaderFields(), out, tile, MapMigration::CURRENT_VERSION);
}

bool readTileHeader(TextReader& in, Tile& tile, int version) {
    return readFields(tileHeaderFields(), in, tile, version);
}

void writeTile(TextWriter& out, const Tile& tile) {
    writeFields(tileStateFields(), out, tile, MapMigration::CURRENT_VERSION);
}

bool readTile(TextReader& in, Tile& tile, int version) {
    // State rows begin with version 5 at the earliest, so older files have no such line to read.
    // For the rest, tile must already hold its header, because the checks on storage, shops, water
    // sources and ejectors use its type.
    if (version < 5) return false;
    return readFields(tileStateFields(), in, tile, version);
}

void writeTile(std::ostream& out, const Tile& tile) {
    // The line is built in memory first and handed to the stream in a single write.
    const std::string line = tileStateLine(tile);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

std::string tileStateLine(const Tile& tile) {
    std::string text;
    {
        // The inner block ends the writer before the return. Its destructor trims the string to
        // the bytes written; without that, text could still carry the spare room at its end.
        TextWriter out(text);
        writeTile(out, tile);
    }
    return text;
}

void writeItem(TextWriter& out, const Item& item) {
    // Like the tile lines, items are written in the current version only; readItem takes the older
    // ones.
    writeFields(itemFields(), out, item, MapMigration::CURRENT_VERSION);
}

bool readItem(TextReader& in, Item& item, int version) {
    return readFields(itemFields(), in, item, version);
}

} // namespace SaveState
