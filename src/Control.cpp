/*
 * Holds the rules shared by the machines: direction arithmetic, tile categories, cargo identities,
 * the drawn motion of items and the lookup from tile type to behaviour object. Producers draw
 * identities from newProductId, and CargoTrace::append folds those of consumed inputs into a
 * product's list. controlFor serves one shared object per class from a table filled on its first
 * call; as those objects are const and shared, anything that differs between cells has to live in
 * the Tile.
 */
#include "Control.h"

#include <array>
#include <cmath>

// Machine classes register here: include the header below and give the type(s) a case in buildControlFor.
#include "ArmControl.h"
#include "BeltControl.h"
#include "BridgeControl.h"
#include "DistributorControl.h"
#include "EjectorControl.h"
#include "FillerControl.h"
#include "GeneratorControl.h"
#include "InjectionMolderControl.h"
#include "LogicControls.h"
#include "MixerControl.h"
#include "OvenControl.h"
#include "PowerPoleControl.h"
#include "PowerSupplyControl.h"
#include "ShopControl.h"
#include "SinkControl.h"
#include "SmelterControl.h"
#include "SourceControl.h"
#include "StorageControl.h"
#include "TunnelControl.h"

// ---------------------------------------------------------------------------------------------------------------
// Directions

Dir sideDir(Dir d) {
    switch (d) {
    case N:
        return E;
    case E:
        return S;
    case S:
        return W;
    case W:
        return N;
    default:
        return NONE;
    }
}

// Same as two turns of sideDir. NONE stays NONE, whose bit lies outside ALL_DIR_MASK.
Dir oppositeDir(Dir d) {
    switch (d) {
    case N:
        return S;
    case E:
        return W;
    case S:
        return N;
    case W:
        return E;
    default:
        return NONE;
    }
}

Dir dirFromDelta(int dx, int dy) {
    if (dx == 1 && dy == 0) return E;
    if (dx == -1 && dy == 0) return W;
    // y grows downward, so a step of +1 leads south.
    if (dx == 0 && dy == 1) return S;
    if (dx == 0 && dy == -1) return N;
    return NONE;
}

// ---------------------------------------------------------------------------------------------------------------
// Category predicates

bool isSignalSource(TileType t) {
    // The lamp falls in the logic range but only shows a signal, so it is taken out here.
    return t == SENSOR || (isLogicControl(t) && t != SIGNAL_LAMP);
}

int signalOutputCount(TileType t) {
    // The stepper is the one source with several outputs; the sensor and the other signal sources
    // have a single one.
    if (t == LOGIC_STEPPER) return 4;
    return isSignalSource(t) ? 1 : 0;
}

int logicInputCount(TileType t) {
    switch (t) {
    case LOGIC_SWITCH:
    case LOGIC_BUTTON:
        return 0;
    case LOGIC_NOT:
    case SIGNAL_LAMP:
    case LOGIC_COUNTER:
    case LOGIC_TIMER:
    case LOGIC_CLOCK:
    case LOGIC_STEPPER:
        return 1;
    // Covers AND, OR, XOR and RS, but also every type that is no logic element: a belt gives 2 as
    // well. Test isLogicControl first.
    default:
        return 2;
    }
}

bool isBeltTransport(TileType t) {
    return t == BELT || t == BRIDGE;
}

// Being a producer does not imply a machine class: WATER_SOURCE is listed here, yet controlFor
// gives it the base Control.
bool isCargoProducer(TileType t) {
    switch (t) {
    case SOURCE:
    case OVEN:
    case SMELTER:
    case FILLER:
    case INJECTION_MOLDER:
    case WATER_SOURCE:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Cargo identity

CargoTrace::CargoTrace(uint64_t source, uint64_t serial) : id{source, serial, {}} {}

CargoTrace::CargoTrace(CargoId id, std::vector<CargoId> ingredients)
    : id(std::move(id)), ingredients(std::move(ingredients)) {}

// Works by index after one reserve, so that a trace may append itself.
void CargoTrace::append(const CargoTrace& input) {
    // Fixed before anything is added: when a trace appends itself, its list grows during the loop,
    // and a live size would never be reached.
    const std::size_t count = input.ingredients.size();
    ingredients.reserve(ingredients.size() + count + 1);
    // Inputs without an identity add no entry of their own, but their ingredients still count.
    // Appending A made from [B, C] to [X] gives [X, A, B, C], which is the 1 + 2 + 1 entries
    // reserved above.
    if (input.id.source != 0) ingredients.push_back(input.id);
    for (std::size_t i = 0; i < count; ++i) ingredients.push_back(input.ingredients[i]);
}

bool validProducerLabel(const std::string& label) {
    if (label.size() > MAX_PRODUCER_LABEL_BYTES) return false;
    // Checks bytes, not characters, so the bytes of a non-ASCII UTF-8 letter fail too.
    for (char ch : label) {
        const bool ok = ch == ' ' || ch == '-' || ch == '.' || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z');
        if (!ok) return false;
    }
    return true;
}

CargoTrace newProductId(Tile& tile) {
    // Producer number 0 means no identity; the serial is then left unchanged.
    if (tile.producerNumber == 0) return CargoTrace();
    // Counts up before use, so a fresh tile's first product gets serial 1, and each further one a
    // new number.
    ++tile.producerSerial;
    return CargoTrace(CargoId{tile.producerNumber, tile.producerSerial, tile.producerLabel}, {});
}

// ---------------------------------------------------------------------------------------------------------------
// Item

Item::Item(int x, int y, Dir dir, CargoType cargo)
    : x(x), y(y), visualX(static_cast<float>(x)), visualY(static_cast<float>(y)), visualFacing(dir), facing(dir),
      fromX(x), fromY(y), cargo(cargo) {}

// Spends dt along the path waypoint by waypoint, each leg at the speed of the waypoint it leads
// to. Time left on arrival carries over to the next leg, so a long frame can pass several
// waypoints.
void Item::advanceVisual(float dt) {
    constexpr float EPS = 0.0001f;
    // Puts the item exactly on the waypoint, so rounding errors do not add up along the path. The
    // pop destroys the entry w refers to, so everything needed from w must be read before it.
    const auto arrive = [this](const VisualWaypoint& w) {
        visualX = static_cast<float>(w.x);
        visualY = static_cast<float>(w.y);
        visualFacing = w.facing;
        if (hiddenUntilBelt && w.x == firstBeltX && w.y == firstBeltY) hiddenUntilBelt = false;
        visualPath.pop_front();
        releasedByArm = -1;
    };
    // NaN dt fails the test as well; every pass either pops a waypoint or strictly uses up time.
    while (dt > 0.0f && !visualPath.empty()) {
        const VisualWaypoint& w = visualPath.front();
        const float dx = static_cast<float>(w.x) - visualX;
        const float dy = static_cast<float>(w.y) - visualY;
        const float d = std::sqrt(dx * dx + dy * dy);
        // A broken distance or speed (from a damaged map) would stall the item forever: jump instead.
        if (d < EPS || !std::isfinite(d) || !(w.speed > 0.0f) || !std::isfinite(w.speed)) {
            arrive(w);
            continue;
        }
        // Flips the facing only when it points straight against the movement; a sideways facing
        // stays until the waypoint sets its own.
        if (dx > EPS && visualFacing == W) {
            visualFacing = E;
        } else if (dx < -EPS && visualFacing == E) {
            visualFacing = W;
        } else if (dy > EPS && visualFacing == N) {
            visualFacing = S;
        } else if (dy < -EPS && visualFacing == S) {
            visualFacing = N;
        }
        // With 1 tile to go, speed 2 and dt 0.75, step is capped at 1, which takes 0.5 s and
        // leaves 0.25 s for the next waypoint.
        const float step = std::min(d, w.speed * dt);
        visualX += dx * step / d;
        visualY += dy * step / d;
        // Must come before arrive, which removes the waypoint that holds the speed.
        const float left = dt - step / w.speed;
        // Within EPS of the goal counts as arrived, which avoids a tiny extra step.
        if (step >= d - EPS) {
            arrive(w);
        } else if (!(left < dt)) {
            break; // the step is too small to use up any time: nothing more can happen in this call
        }
        dt = left;
    }
}

float Item::remainingVisualDistance() const {
    float total = 0.0f;
    float px = visualX;
    float py = visualY;
    for (const VisualWaypoint& w : visualPath) {
        const float wx = static_cast<float>(w.x);
        const float wy = static_cast<float>(w.y);
        total += std::sqrt((wx - px) * (wx - px) + (wy - py) * (wy - py));
        px = wx;
        py = wy;
    }
    return total;
}

// ---------------------------------------------------------------------------------------------------------------
// Control base: refuses everything

bool Control::accepts(const Tile&, Dir, CargoType) const {
    return false;
}
bool Control::place(ControlGrid&, int, int) const {
    return false;
}
bool Control::remove(ControlGrid&, int, int) const {
    return false;
}
// Empty bodies let kinds that take no cargo or have no timed work leave these two out.
void Control::enter(Tile&, CargoType, CargoTrace) const {}
void Control::advance(Tile&, float) const {}

namespace {

// One shared object per class, built on first use and never changed. A new machine class registers by including
// its header above and adding a case here; cells that share a class share the case.
const Control& buildControlFor(TileType type) {
    static const Control base;
    switch (type) {
    case BELT: {
        static const BeltControl c;
        return c;
    }
    case BRIDGE: {
        static const BridgeControl c;
        return c;
    }
    // Both ends share one object; the methods learn which end they serve from the tile.
    case TUNNEL_IN:
    case TUNNEL_OUT: {
        static const TunnelControl c;
        return c;
    }
    case SOURCE: {
        static const SourceControl c;
        return c;
    }
    case SINK: {
        static const SinkControl c;
        return c;
    }
    case SHOP: {
        static const ShopControl c;
        return c;
    }
    // armRules casts the results of this case and the next to ArmControl, so both must keep
    // returning that class or one derived from it.
    case ARM: {
        static const ArmControl c(ARM, 1);
        return c;
    }
    case LONG_ARM: {
        static const LongArmControl c;
        return c;
    }
    case DISTRIBUTOR_IN:
    case DISTRIBUTOR_BRANCH: {
        static const DistributorControl c;
        return c;
    }
    case MIXER_MAIN:
    case MIXER_BRANCH: {
        static const MixerControl c;
        return c;
    }
    case OVEN: {
        static const OvenControl c;
        return c;
    }
    case SMELTER: {
        static const SmelterControl c;
        return c;
    }
    case FILLER: {
        static const FillerControl c;
        return c;
    }
    case STORAGE: {
        static const StorageControl c;
        return c;
    }
    case COAL_GENERATOR: {
        static const GeneratorControl c;
        return c;
    }
    case POWER_POLE: {
        static const PowerPoleControl c;
        return c;
    }
    case POWER_SUPPLY: {
        static const PowerSupplyControl c;
        return c;
    }
    case INJECTION_MOLDER: {
        static const InjectionMolderControl c;
        return c;
    }
    case EJECTOR: {
        static const EjectorControl c;
        return c;
    }
    case LOGIC_AND: {
        static const AndControl c;
        return c;
    }
    case LOGIC_OR: {
        static const OrControl c;
        return c;
    }
    case LOGIC_XOR: {
        static const XorControl c;
        return c;
    }
    case LOGIC_NOT: {
        static const NotControl c;
        return c;
    }
    case SIGNAL_LAMP: {
        static const SignalLampControl c;
        return c;
    }
    case LOGIC_COUNTER: {
        static const CounterControl c;
        return c;
    }
    case LOGIC_TIMER: {
        static const TimerControl c;
        return c;
    }
    case LOGIC_CLOCK: {
        static const ClockControl c;
        return c;
    }
    case LOGIC_SWITCH: {
        static const SwitchControl c;
        return c;
    }
    case LOGIC_BUTTON: {
        static const ButtonControl c;
        return c;
    }
    case LOGIC_STEPPER: {
        static const StepperControl c;
        return c;
    }
    case LOGIC_RS: {
        static const RsControl c;
        return c;
    }
    // Reached by EMPTY, WALL, WATER_SOURCE, WATER_PIPE and SENSOR, and by values outside the
    // enumeration.
    default:
        return base;
    }
}

using ControlTable = std::array<const Control*, TILE_TYPE_COUNT>;

// Kept out of line, so that the lookup below stays a few instructions.
[[gnu::noinline]] ControlTable makeControlTable() {
    ControlTable table{};
    // Visits each index from 0 to 38, so no null pointer remains and controlFor can dereference
    // without a test.
    for (int i = 0; i < TILE_TYPE_COUNT; ++i)
        table[static_cast<std::size_t>(i)] = &buildControlFor(static_cast<TileType>(i));
    return table;
}

} // namespace

// Every tick asks for many tiles' controls: the objects are looked up once, in a table by type.
const Control& controlFor(TileType type) {
    // The first call constructs all behaviour objects. Their constructors must not call
    // controlFor, because re-entering the initialisation of a local static is undefined.
    static const ControlTable table = makeControlTable();
    // A negative type would turn into a huge index in the cast below. Values out of range take the
    // default case instead and get the refusing base.
    if (type < 0 || type >= TILE_TYPE_COUNT) return buildControlFor(type);
    return *table[static_cast<std::size_t>(type)];
}
