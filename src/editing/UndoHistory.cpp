/*
 * Stores undo records and puts the newest one back. A record is either whole map text or one of
 * two short forms, and undo picks the reader by the leading word. Switch clicks and pastes push
 * their own short record, while an UndoEvent captures the map when built and compares it when
 * destroyed. The push counter ties these together: an event that sees it moved leaves the storing
 * to whoever pushed. Text buffers circulate between captures, records and a small spare pool.
 */
#include "editing/UndoHistory.h"

#include <charconv>

namespace {

// Reads whitespace-separated decimal numbers off the front of a record.
class RecordReader {
public:
    explicit RecordReader(std::string_view text) : rest(text) {}

    // The leading word must be exactly `word`.
    bool word(std::string_view word) {
        skipBlanks();
        if (rest.substr(0, word.size()) != word) return false;
        rest.remove_prefix(word.size());
        // The match must end at a blank or the end of the text, so "PASTE_AREAS 2" is refused for
        // PASTE_WORD.
        return rest.empty() || isBlank(rest.front());
    }

    bool number(int& value) {
        skipBlanks();
        const char* first = rest.data();
        const char* last = first + rest.size();
        // from_chars skips no blanks itself and reports an overflow as an error. "12x" parses as
        // 12 but fails on the character behind it; a refused number stays unread.
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc() || (end != last && !isBlank(*end))) return false;
        rest.remove_prefix(static_cast<std::size_t>(end - first));
        return true;
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void skipBlanks() {
        while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
    }

    std::string_view rest;
};

void appendNumber(std::string& text, int value) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

bool startsWithWord(std::string_view text, std::string_view word) {
    // Strictly longer, so indexing the character after the word stays in range. A bare word
    // without a space counts as map text.
    return text.size() > word.size() && text.substr(0, word.size()) == word && text[word.size()] == ' ';
}

// Removes a pasted cell as the delete tool would, wires and cargo included, and clears both layers. The delete
// may refuse (a cell already cleared with its partner); the cell is cleared all the same.
void clearPastedCell(Game& game, int x, int y) {
    (void)game.deleteControl(x, y);
    game.removeItemsAt(x, y);
    game.at(x, y) = Tile();
    // Indexed directly, row by row, so (x, y) must be on the grid; undoPaste has checked every
    // pair by then.
    game.upperTiles[static_cast<std::size_t>(y * GRID_W + x)] = Tile();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// UndoHistory

bool UndoHistory::capture(const Game& game, std::string& state) {
    state.clear();
    game.writeMap(state);
    return true;
}

void UndoHistory::push(std::string state) {
    if (states.size() >= LIMIT) {
        // The text is moved out before pop_front destroys its string, so a large buffer can serve
        // a later capture.
        recycle(std::move(states.front()));
        states.pop_front();
    }
    states.push_back(std::move(state));
    // The number of records cannot show a push once the history is full: it stays at 30 while this
    // still rises.
    ++pushes;
}

bool UndoHistory::toggleSwitch(Game& game, int x, int y) {
    if (!game.inGrid(x, y) || game.at(x, y).type != LOGIC_SWITCH) return false;
    const bool wasOn = game.at(x, y).logicSwitchOn;
    if (!game.toggleLogicSwitch(x, y)) return false;
    std::string text(SWITCH_WORD);
    text += ' ';
    appendNumber(text, x);
    text += ' ';
    appendNumber(text, y);
    // A lit switch at (4, 7) gives "MANUAL_SWITCH 4 7 1": the state read before the toggle.
    text += wasOn ? " 1" : " 0";
    push(std::move(text));
    return true;
}

bool UndoHistory::pasteRecord(const Game::Blueprint& blueprint, int left, int top, std::string& record) {
    if (blueprint.empty() || blueprint.tiles.size() < static_cast<std::size_t>(blueprint.width) * blueprint.height) {
        return false;
    }
    int count = 0;
    // Collected apart because the count stands first in the record but is known only after the
    // loop. Cells (5, 2) and (6, 2) give "PASTE_AREA 2 5 2 6 2".
    std::string cells;
    for (int y = 0; y < blueprint.height; ++y) {
        for (int x = 0; x < blueprint.width; ++x) {
            const Tile& tile = blueprint.tiles[static_cast<std::size_t>(y * blueprint.width + x)];
            // An EMPTY tile with a bridgePart of 0 or more still counts as occupied. Skipped tiles
            // may hang over the grid's edge, since the range check comes later.
            if (tile.type == EMPTY && tile.bridgePart < 0) continue;
            const int cx = left + x;
            const int cy = top + y;
            if (cx < 0 || cx >= GRID_W || cy < 0 || cy >= GRID_H) return false;
            cells += ' ';
            appendNumber(cells, cx);
            cells += ' ';
            appendNumber(cells, cy);
            ++count;
        }
    }
    if (count == 0) return false;
    record.assign(PASTE_WORD);
    record += ' ';
    appendNumber(record, count);
    record += cells;
    return true;
}

bool UndoHistory::undo(Game& game) {
    if (states.empty()) return false;
    // A view into the stored record, not a copy, so the record may be moved out only after it has
    // been applied.
    const std::string_view top = states.back();
    bool applied = false;
    if (startsWithWord(top, PASTE_WORD)) {
        applied = undoPaste(game, top);
    } else if (startsWithWord(top, SWITCH_WORD)) {
        applied = undoSwitch(game, top);
    } else {
        applied = game.readMap(top);
    }
    if (!applied) return false;
    recycle(std::move(states.back()));
    states.pop_back();
    return true;
}

bool UndoHistory::undoPaste(Game& game, std::string_view record) {
    RecordReader in(record);
    int count = 0;
    if (!in.word(PASTE_WORD) || !in.number(count) || count < 1 || count > GRID_CELLS) return false;
    // Every pair is read and checked before the first cell is touched.
    for (int i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        if (!in.number(x) || !in.number(y) || !game.inGrid(x, y)) return false;
    }
    // The second pass starts over at the front; its results can be ignored because the first pass
    // read the same text successfully.
    RecordReader again(record);
    again.word(PASTE_WORD);
    again.number(count);
    for (int i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        again.number(x);
        again.number(y);
        clearPastedCell(game, x, y);
    }
    game.applySensorSignals(0.0f);
    game.titleDirty = true;
    return true;
}

bool UndoHistory::undoSwitch(Game& game, std::string_view record) {
    RecordReader in(record);
    int x = 0;
    int y = 0;
    int wasOn = 0;
    if (!in.word(SWITCH_WORD) || !in.number(x) || !in.number(y) || !in.number(wasOn)) return false;
    if (!game.inGrid(x, y) || game.at(x, y).type != LOGIC_SWITCH) return false;
    // Sets the recorded state instead of flipping the current one, so the result does not depend
    // on how the switch stands now.
    game.at(x, y).logicSwitchOn = wasOn != 0;
    game.applySensorSignals(0.0f);
    return true;
}

std::string UndoHistory::takeBuffer() {
    if (spareBuffers.empty()) return {};
    std::string buffer = std::move(spareBuffers.back());
    spareBuffers.pop_back();
    buffer.clear();
    return buffer;
}

void UndoHistory::recycle(std::string buffer) {
    // Judged by capacity, not length: a short text may own a large buffer. A refused buffer is
    // freed with the parameter.
    if (buffer.capacity() < MIN_SPARE_CAPACITY || spareBuffers.size() >= MAX_SPARE_BUFFERS) return;
    spareBuffers.push_back(std::move(buffer));
}

bool UndoHistory::changedSince(const Game& game, const std::string& before) {
    if (!capture(game, after)) return false;
    // Equal lengths are the common case after a click that changed nothing; memcmp then decides.
    return after != before;
}

// ---------------------------------------------------------------------------------------------------------------
// UndoEvent

UndoEvent::UndoEvent(UndoHistory& history_, Game& game_)
    : history(history_), game(game_), before(history_.takeBuffer()), pushesAtStart(history_.pushCount()) {
    active = UndoHistory::capture(game, before);
}

UndoEvent::~UndoEvent() {
    // The counter is tested first, which saves writing the map again when a record was already
    // pushed. With 7 pushes at the start and 8 now, `before` goes back to the pool.
    if (active && history.pushCount() == pushesAtStart && history.changedSince(game, before)) {
        history.push(std::move(before));
    } else {
        history.recycle(std::move(before));
    }
}

std::string UndoEvent::release() {
    active = false;
    return std::move(before);
}
