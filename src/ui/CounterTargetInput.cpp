/*
 * Edits a number typed in place, from begin through append and erase to value, which returns 0 for
 * an empty or out-of-range draft.
 */
#include "ui/CounterTargetInput.h"

void CounterTargetInput::begin(int value) {
    active = true;
    replace = true;
    invalid = false;
    draft = std::to_string(value);
}

void CounterTargetInput::append(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') continue;
        // The first digit after begin replaces the old number: with 50 shown, typing 7 gives 7,
        // and a following 2 gives 72.
        if (replace) {
            draft.clear();
            replace = false;
        }
        if (draft.size() < MAX_DIGITS) draft.push_back(c);
    }
    invalid = false;
}

void CounterTargetInput::erase(bool wholeDraft) {
    if (wholeDraft || replace) {
        draft.clear();
    } else if (!draft.empty()) {
        draft.pop_back();
    }
    invalid = false;
    replace = false;
}

int CounterTargetInput::value() const {
    if (draft.empty() || draft.size() > MAX_DIGITS) return 0;
    int v = 0;
    for (const char c : draft) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0'); // seven digits stay far below the int range
    }
    return v >= MIN_VALUE && v <= MAX_VALUE ? v : 0;
}
