#pragma once
// The typed target of a logic counter: at most 7 digits, accepted from 1 to 1000000. A plain value; assigning a
// default-constructed input resets it.

#include <string>
#include <string_view>

struct CounterTargetInput {
    static constexpr std::size_t MAX_DIGITS = 7;
    static constexpr int MIN_VALUE = 1;
    static constexpr int MAX_VALUE = 1000000;

    bool active = false;  // the target is being typed; text input is on
    bool replace = false; // the next digit replaces the whole draft
    bool invalid = false; // the last confirmation was refused
    std::string draft;

    // Starts typing with the current target as the draft; the first digit replaces it.
    void begin(int value);
    // Appends the digits of `text` (other bytes are skipped), dropping those past the seventh.
    void append(std::string_view text);
    // Backspace: removes the last digit, or the whole draft while `replace` is set. Delete: always the whole draft.
    void erase(bool wholeDraft);
    // The typed value, or 0 when the draft is empty, too long, not all digits or outside 1 to 1000000.
    int value() const;
};
