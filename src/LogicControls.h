#pragma once

#include "Control.h"

// The logic elements. Each class only builds its element on an empty cell; the gates and the latch also give
// their truth function. Inputs, edges, timing and outputs are the world's logic pass, which works on the tile's
// signal fields. Elements take no cargo, are never turned and are not removed through their class.

class AndControl : public Control {
public:
    bool place(ControlGrid& grid, int x, int y) const override;
    static bool evaluate(bool a, bool b) { return a && b; }
};

class OrControl : public Control {
public:
    bool place(ControlGrid& grid, int x, int y) const override;
    static bool evaluate(bool a, bool b) { return a || b; }
};

class XorControl : public Control {
public:
    bool place(ControlGrid& grid, int x, int y) const override;
    static bool evaluate(bool a, bool b) { return a != b; }
};

class NotControl : public Control {
public:
    bool place(ControlGrid& grid, int x, int y) const override;
    // One input: b is ignored.
    static bool evaluate(bool a, bool /*b*/) { return !a; }
};

class SignalLampControl : public Control {
public:
    bool place(ControlGrid& grid, int x, int y) const override;
    // Lit while its one input is high: b is ignored.
    static bool evaluate(bool a, bool /*b*/) { return a; }
};

class CounterControl : public Control {
public:
    // A counter only ever proposes switching on, while its pulse lasts; its target starts high.
    static constexpr int DEFAULT_TARGET = 99999;
    bool place(ControlGrid& grid, int x, int y) const override;
};

class TimerControl : public Control {
public:
    bool place(ControlGrid& grid, int x, int y) const override;
};

class ClockControl : public Control {
public:
    bool place(ControlGrid& grid, int x, int y) const override;
};

class SwitchControl : public Control {
public:
    bool place(ControlGrid& grid, int x, int y) const override;
};

class ButtonControl : public Control {
public:
    bool place(ControlGrid& grid, int x, int y) const override;
};

class StepperControl : public Control {
public:
    bool place(ControlGrid& grid, int x, int y) const override;
};

class RsControl : public Control {
public:
    bool place(ControlGrid& grid, int x, int y) const override;
    // Next latch state: reset wins over set, and with neither the state is held.
    static bool evaluate(bool set, bool reset, bool state) { return !reset && (set || state); }
};
