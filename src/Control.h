#pragma once

// World records shared by the whole game: directions, cargo and tile kinds, the per-cell Tile record,
// cargo identities, the Item record, wires, and the stateless machine behaviour frame.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------------------------
// Map size

inline constexpr int GRID_W = 80;
inline constexpr int GRID_H = 60;
inline constexpr int GRID_CELLS = GRID_W * GRID_H;

// ---------------------------------------------------------------------------------------------------------------
// Enumerations. Their numbers are written into map files: never reorder or renumber.

enum Dir : int32_t {
    NONE = 0,
    N = 1,
    E = 2,
    S = 3,
    W = 4,
};

enum CargoType : int32_t {
    LOG = 0,
    PLANKS = 1,
    COAL = 2,
    IRON_ORE = 3,
    IRON_INGOT = 4,
    STEEL_INGOT = 5,
    EMPTY_BOTTLE = 6,
    FULL_BOTTLE = 7,
    IRON_PLATE = 8,
    STEEL_PLATE = 9,
    PLASTIC_GRANULATE = 10,
    WATER = 11,
    PLASTIC_GEAR = 12,
    COUNT = 13, // not a cargo: the number of cargo kinds
};

enum TileType : int32_t {
    EMPTY = 0,
    WALL = 1,
    BELT = 2,
    SOURCE = 3,
    SINK = 4,
    ARM = 5,
    LONG_ARM = 6,
    DISTRIBUTOR_IN = 7,
    DISTRIBUTOR_BRANCH = 8,
    MIXER_MAIN = 9,
    MIXER_BRANCH = 10,
    OVEN = 11,
    SMELTER = 12,
    FILLER = 13,
    BRIDGE = 14,
    STORAGE = 15,
    TUNNEL_IN = 16,
    TUNNEL_OUT = 17,
    SHOP = 18,
    COAL_GENERATOR = 19,
    POWER_POLE = 20,
    INJECTION_MOLDER = 21,
    WATER_SOURCE = 22,
    WATER_PIPE = 23,
    SENSOR = 24,
    EJECTOR = 25,
    LOGIC_AND = 26,
    LOGIC_OR = 27,
    LOGIC_XOR = 28,
    LOGIC_NOT = 29,
    SIGNAL_LAMP = 30,
    LOGIC_COUNTER = 31,
    LOGIC_TIMER = 32,
    LOGIC_CLOCK = 33,
    LOGIC_SWITCH = 34,
    LOGIC_BUTTON = 35,
    LOGIC_STEPPER = 36,
    POWER_SUPPLY = 37, // a 5 V supply, not a logic element, although it sits between them
    LOGIC_RS = 38,
};

inline constexpr int TILE_TYPE_COUNT = 39;
inline constexpr int CARGO_COUNT = 13;
inline constexpr uint32_t ALL_CARGO_MASK = 0x1FFFu;
inline constexpr uint32_t ALL_DIR_MASK = 0x1Eu;

// ---------------------------------------------------------------------------------------------------------------
// Directions and bit sets

struct DirVec {
    float x = 0.0f;
    float y = 0.0f;
};

// Unit step of a direction in tiles; (0, 0) for NONE and any other value.
// Inline: the passes ask it for every item and cell they step through.
inline DirVec dirVec(Dir d) {
    switch (d) {
    case N:
        return {0.0f, -1.0f};
    case E:
        return {1.0f, 0.0f};
    case S:
        return {0.0f, 1.0f};
    case W:
        return {-1.0f, 0.0f};
    default:
        return {0.0f, 0.0f};
    }
}
// One quarter turn clockwise (N -> E -> S -> W -> N); NONE for anything else.
Dir sideDir(Dir d);
Dir oppositeDir(Dir d);
// Direction of a unit grid step; NONE for (0, 0), diagonals and longer steps.
Dir dirFromDelta(int dx, int dy);

constexpr uint32_t dirBit(Dir d) {
    return 1u << static_cast<uint32_t>(d);
}
constexpr uint32_t cargoBit(CargoType c) {
    return 1u << static_cast<uint32_t>(c);
}

// ---------------------------------------------------------------------------------------------------------------
// Category predicates

// Inline: the signal pass asks it of both ends of every wire in each pass.
inline bool isLogicControl(TileType t) {
    return (t >= LOGIC_AND && t <= LOGIC_STEPPER) || t == LOGIC_RS;
}
bool isSignalSource(TileType t);
int signalOutputCount(TileType t);
int logicInputCount(TileType t);
bool isBeltTransport(TileType t);
bool isCargoProducer(TileType t);
inline bool isPoweredTransport(TileType t) {
    switch (t) {
    case ARM:
    case LONG_ARM:
    case DISTRIBUTOR_IN:
    case DISTRIBUTOR_BRANCH:
    case MIXER_MAIN:
    case MIXER_BRANCH:
        return true;
    default:
        return false;
    }
}
inline bool isArmTile(TileType t) {
    return t == ARM || t == LONG_ARM;
}

// ---------------------------------------------------------------------------------------------------------------
// SmallQueue: a first-in first-out queue that owns no heap memory while it has never held anything.
// Tiles carry sixteen of these and are copied wholesale (blueprints, undo, scratch worlds), so an empty queue
// costs one null pointer and a copy of it allocates nothing. The entries live in one heap block behind a small
// header (capacity, head, tail), contiguous from head to tail; popped slots at the front are reclaimed when the
// queue runs empty or when a push needs room, so a queue that is filled and drained reuses its block. A copy of a
// non-empty queue gets as much room as the original has, so a copied world does not grow its queues all over again.
// SmallQueueInline<T> gives an entry type room for a few entries inside the queue itself (0 for none): the block
// then lives there until it overflows, so such a queue allocates nothing while it stays that short, not even in a
// copy or after a move.

template <typename T> struct SmallQueueInline { static constexpr std::size_t value = 0; };

template <typename T, std::size_t INLINE = SmallQueueInline<T>::value> class SmallQueue {
public:
    using value_type = T;
    using size_type = std::size_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = T*;
    using const_iterator = const T*;

    SmallQueue() = default;
    SmallQueue(std::initializer_list<T> init) {
        if (init.size() == 0) return;
        block_ = takeBlock(init.size());
        for (const T& v : init) ::new (static_cast<void*>(slot(block_->tail++))) T(v);
    }
    SmallQueue(const SmallQueue& other) {
        if (other.empty()) return;
        block_ = takeBlock(other.copyCapacity());
        for (const T& v : other) ::new (static_cast<void*>(slot(block_->tail++))) T(v);
    }
    SmallQueue(SmallQueue&& other) noexcept { takeFrom(other); }
    SmallQueue& operator=(const SmallQueue& other) {
        if (this == &other) return *this;
        clear();
        if (other.empty()) return *this;
        if (block_ == nullptr || block_->capacity < other.copyCapacity()) {
            freeBlock();
            block_ = takeBlock(other.copyCapacity());
        }
        for (const T& v : other) ::new (static_cast<void*>(slot(block_->tail++))) T(v);
        return *this;
    }
    SmallQueue& operator=(SmallQueue&& other) noexcept {
        if (this != &other) {
            clear();
            freeBlock();
            takeFrom(other);
        }
        return *this;
    }
    ~SmallQueue() {
        clear();
        freeBlock();
    }

    bool empty() const { return block_ == nullptr || block_->head == block_->tail; }
    size_type size() const { return block_ == nullptr ? 0 : block_->tail - block_->head; }

    T& front() { return *slot(block_->head); }
    const T& front() const { return *slot(block_->head); }
    T& back() { return *slot(block_->tail - 1); }
    const T& back() const { return *slot(block_->tail - 1); }
    T& operator[](size_type i) { return *slot(block_->head + i); }
    const T& operator[](size_type i) const { return *slot(block_->head + i); }

    iterator begin() { return block_ == nullptr ? nullptr : slot(block_->head); }
    iterator end() { return block_ == nullptr ? nullptr : slot(block_->tail); }
    const_iterator begin() const { return block_ == nullptr ? nullptr : slot(block_->head); }
    const_iterator end() const { return block_ == nullptr ? nullptr : slot(block_->tail); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    template <typename... Args> T& emplace_back(Args&&... args) {
        if (block_ == nullptr || block_->tail == block_->capacity) {
            // Build the new entry first: args may refer to an entry of this queue.
            T value(std::forward<Args>(args)...);
            makeRoomAtBack();
            return *::new (static_cast<void*>(slot(block_->tail++))) T(std::move(value));
        }
        return *::new (static_cast<void*>(slot(block_->tail++))) T(std::forward<Args>(args)...);
    }
    void push_front(const T& value) {
        T copy(value);
        push_front(std::move(copy));
    }
    void push_front(T&& value) {
        if (block_ == nullptr || block_->head == 0) {
            T moved(std::move(value));
            makeRoomAtFront();
            ::new (static_cast<void*>(slot(--block_->head))) T(std::move(moved));
            return;
        }
        ::new (static_cast<void*>(slot(--block_->head))) T(std::move(value));
    }
    // Precondition: not empty.
    void pop_front() {
        slot(block_->head)->~T();
        ++block_->head;
        if (block_->head == block_->tail) block_->head = block_->tail = 0;
    }
    // Precondition: not empty.
    void pop_back() {
        slot(--block_->tail)->~T();
        if (block_->head == block_->tail) block_->head = block_->tail = 0;
    }
    // Keeps the block for reuse.
    void clear() {
        if (block_ == nullptr) return;
        for (size_type i = block_->head; i < block_->tail; ++i) slot(i)->~T();
        block_->head = block_->tail = 0;
    }
    iterator erase(const_iterator pos) {
        T* p = const_cast<T*>(pos);
        T* last = slot(block_->tail - 1);
        std::move(p + 1, last + 1, p);
        last->~T();
        --block_->tail;
        if (block_->head == block_->tail) {
            block_->head = block_->tail = 0;
            return end();
        }
        return p;
    }
    void reserve(size_type n) {
        if (n == 0) return;
        if (block_ != nullptr && block_->capacity >= n) {
            compact();
            return;
        }
        regrow(std::max(n, size()), 0);
    }

    friend bool operator==(const SmallQueue& a, const SmallQueue& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator!=(const SmallQueue& a, const SmallQueue& b) { return !(a == b); }

private:
    // 32-bit counts keep the header of an inline block small; no queue comes near four billion entries.
    struct Header {
        uint32_t capacity;
        uint32_t head; // first live entry
        uint32_t tail; // one past the last live entry
    };
    static constexpr size_type ENTRIES_OFFSET = (sizeof(Header) + alignof(T) - 1) / alignof(T) * alignof(T);
    static_assert(alignof(T) <= alignof(std::max_align_t), "SmallQueue entries need at most the default alignment");

    static Header* allocateBlock(size_type capacity) {
        // Past the 32-bit counts the queue cannot grow, as if the memory had run out.
        if (capacity > UINT32_MAX) throw std::bad_alloc();
        void* raw = ::operator new(ENTRIES_OFFSET + capacity * sizeof(T));
        return ::new (raw) Header{static_cast<uint32_t>(capacity), 0, 0};
    }
    // Room for the header and INLINE entries inside the queue.
    static constexpr size_type BLOCK_ALIGN = alignof(Header) > alignof(T) ? alignof(Header) : alignof(T);
    struct InlineBlock {
        alignas(BLOCK_ALIGN) unsigned char bytes[ENTRIES_OFFSET + (INLINE > 0 ? INLINE : 1) * sizeof(T)];
    };
    struct NoInlineBlock {};
    bool usesInline() const {
        if constexpr (INLINE > 0) {
            return block_ == reinterpret_cast<const Header*>(static_cast<const void*>(inline_.bytes));
        } else {
            return false;
        }
    }
    // A block for at least capacity entries: the inline one while it is not in use and large enough.
    Header* takeBlock(size_type capacity) {
        if constexpr (INLINE > 0) {
            if (capacity <= INLINE && !usesInline())
                return ::new (static_cast<void*>(inline_.bytes)) Header{INLINE, 0, 0};
        }
        return allocateBlock(capacity);
    }
    // Room a copy of this non-empty queue starts with: as much as this queue has, so that a copy of a running world
    // grows no queue again that the original has grown already; the inline room when the entries fit there.
    size_type copyCapacity() const {
        if (INLINE > 0 && size() <= INLINE) return size();
        return block_->capacity;
    }
    // Precondition: no block. A heap block changes hands; inline entries are moved into this queue's own room.
    void takeFrom(SmallQueue& other) noexcept {
        if constexpr (INLINE > 0 && std::is_trivially_copyable_v<T>) {
            // Entries that are plain bytes: copy the whole inline block (header, head and tail included) at once and
            // point at our own copy. The live entries keep their slots, so the contents are the same as after the
            // entry-by-entry move below; only the room in front of the head may differ, which no reader sees.
            if (other.usesInline()) {
                if (!other.empty()) {
                    std::memcpy(inline_.bytes, other.inline_.bytes, sizeof(inline_.bytes));
                    block_ = reinterpret_cast<Header*>(static_cast<void*>(inline_.bytes));
                }
                other.block_ = nullptr; // the inline block needs no freeing: its entries and header are trivial
                return;
            }
        }
        if (!other.usesInline()) {
            block_ = other.block_;
            other.block_ = nullptr;
            return;
        }
        if (!other.empty()) {
            block_ = takeBlock(other.size()); // inline: the other's entries fit there
            for (T& v : other) ::new (static_cast<void*>(slot(block_->tail++))) T(std::move(v));
        }
        other.clear();
        other.freeBlock();
    }
    void freeBlock() {
        if (block_ == nullptr) return;
        const bool inlineBlock = usesInline();
        block_->~Header();
        if (!inlineBlock) ::operator delete(static_cast<void*>(block_));
        block_ = nullptr;
    }
    T* slot(size_type i) const {
        return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(block_) + ENTRIES_OFFSET) + i;
    }
    // Moves the live entries into a new block of the given capacity, starting at index front.
    void regrow(size_type capacity, size_type front) {
        Header* fresh = takeBlock(capacity);
        fresh->head = fresh->tail = front;
        if (block_ != nullptr) {
            T* dest = reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(fresh) + ENTRIES_OFFSET);
            for (size_type i = block_->head; i < block_->tail; ++i) {
                ::new (static_cast<void*>(dest + fresh->tail++)) T(std::move(*slot(i)));
                slot(i)->~T();
            }
            block_->head = block_->tail = 0;
            freeBlock();
        }
        block_ = fresh;
    }
    // Slides the live entries to the start of the block.
    void compact() {
        if (block_->head == 0) return;
        size_type to = 0;
        for (size_type i = block_->head; i < block_->tail; ++i, ++to) {
            ::new (static_cast<void*>(slot(to))) T(std::move(*slot(i)));
            slot(i)->~T();
        }
        block_->head = 0;
        block_->tail = to;
    }
    // Ensures a free slot after the tail: reuse popped slots before growing.
    void makeRoomAtBack() {
        if (block_ == nullptr) {
            block_ = takeBlock(INITIAL_CAPACITY);
            return;
        }
        if (block_->tail < block_->capacity) return;
        if (block_->head > 0) {
            compact();
            return;
        }
        regrow(block_->capacity * 2, 0);
    }
    // Ensures a free slot before the head.
    void makeRoomAtFront() {
        if (block_ == nullptr) {
            block_ = takeBlock(INITIAL_CAPACITY);
            block_->head = block_->tail = 1;
            return;
        }
        if (block_->head > 0) return;
        if (block_->tail < block_->capacity) {
            // Shift everything one slot back, from the end.
            for (size_type i = block_->tail; i > 0; --i) {
                ::new (static_cast<void*>(slot(i))) T(std::move(*slot(i - 1)));
                slot(i - 1)->~T();
            }
            block_->head = 1;
            ++block_->tail;
            return;
        }
        regrow(block_->capacity * 2, 1);
    }

    static constexpr size_type INITIAL_CAPACITY = 4;
    Header* block_ = nullptr;
    [[no_unique_address]] std::conditional_t<(INLINE > 0), InlineBlock, NoInlineBlock> inline_;
};

// ---------------------------------------------------------------------------------------------------------------
// Cargo identity

// The identity of one produced item; source 0 means no identity.
struct CargoId {
    uint64_t source = 0;
    uint64_t serial = 0;
    std::string label;

    friend bool operator==(const CargoId& a, const CargoId& b) {
        return a.source == b.source && a.serial == b.serial && a.label == b.label;
    }
    friend bool operator!=(const CargoId& a, const CargoId& b) { return !(a == b); }
};

// A product's own identity with the flat list of identities it was made from.
struct CargoTrace {
    CargoId id;
    std::vector<CargoId> ingredients;

    CargoTrace() = default;
    CargoTrace(uint64_t source, uint64_t serial);
    CargoTrace(CargoId id, std::vector<CargoId> ingredients);

    // Records a consumed input: its own id (when it has one), then its ingredients in order.
    void append(const CargoTrace& input);

    friend bool operator==(const CargoTrace& a, const CargoTrace& b) {
        return a.id == b.id && a.ingredients == b.ingredients;
    }
    friend bool operator!=(const CargoTrace& a, const CargoTrace& b) { return !(a == b); }
};

inline constexpr std::size_t MAX_PRODUCER_LABEL_BYTES = 50;

// At most 50 bytes of space, '-', '.', digits and upper-case letters A-Z; the empty label is valid.
bool validProducerLabel(const std::string& label);

// ---------------------------------------------------------------------------------------------------------------
// Tile: the whole state of one map cell, for every machine kind side by side. A plain value record.
//
// Every cell holds every machine's fields and the world is copied for each trial edit, so the record is laid out
// without padding between its fields. Each record starts on a cache line (the map's 4800 records are far more than
// a core's cache holds), and its first line holds exactly what the walks over the whole map read in every tick: kind,
// facing, bridge, belt and tunnel fields (the transport table's sources), the AC power and 5 V state the power walk
// resets, the camera flash and the signal flags it tests. Such a walk reads one line per cell, not four to six.
// After that line come the eight-byte values, then the four-byte ones, then the flags, and last the members that
// own memory (text, lists, queues), which are copied one by one; the record ends padded to whole lines. Within each
// part the fields go by machine.

struct alignas(64) Tile {
    // ---- The first cache line: what the walks over the whole map read in every tick
    // Kind and facing
    TileType type = EMPTY;
    Dir dir = NONE;

    // Bridge passing over this cell
    Dir bridgeDir = NONE;
    int bridgePart = -1; // -1 none, 0 entry end, 1 middle (deck), 2 exit end

    // Belt
    int beltSpeed = 3;
    Dir mergePriority = NONE;

    // Tunnel
    int tunnelPartnerX = -1;
    int tunnelPartnerY = -1;

    // AC power (written by the power pass)
    int electricNetwork = -1;
    int generatorLoadKW = 0;

    // 5 V network (written by the 5 V pass)
    int dcNetwork = -1;
    int dcDemand = 0;
    int dcCapacity = 0;

    // Sensor camera
    float sensorCameraFlash = 0.0f;

    // AC power
    bool electricConnected = false;
    bool electricPowered = false;
    bool generatorSupplying = false;
    bool injectionPowered = false;

    // 5 V network
    bool dcPowered = false;
    bool dcRestoring = false;

    // Signal state of a distributor and of an arm
    bool distributorSignalHigh = false;
    bool armSignalHigh = false;

    // ---- Eight-byte values
    // Producer identity
    uint64_t producerNumber = 0;
    uint64_t producerSerial = 0;
    // Sensor camera: the cargo it last flashed for and the one it last saw
    uint64_t sensorCameraFlashedSource = 0;
    uint64_t sensorCameraFlashedSerial = 0;
    uint64_t sensorCameraObservedSource = 0;
    uint64_t sensorCameraObservedSerial = 0;

    // ---- Four-byte values
    // Distributor and mixer router settings (main cell)
    int mixerMainWeight = 1;
    int mixerBranchWeight = 1;
    int mixerSchedule = 0;
    uint32_t distributorBranchMask = 0;

    // Source cargo
    CargoType cargo = LOG;

    // Arm
    uint32_t armCargoMask = ALL_CARGO_MASK;
    uint32_t armGrabMask = ALL_DIR_MASK;
    int armSignalPulses = 0;
    int armReturnMode = 0;
    float armHomeAngle = 0.0f;
    float armAngle = 0.0f;

    // Source and sink
    std::array<int, CARGO_COUNT> sourceCounts{};
    std::array<int, CARGO_COUNT> sinkCounts{};

    // Kiln and smelter input filters
    uint32_t ovenAcceptMask = (1u << LOG) | (1u << PLANKS);
    uint32_t smelterAcceptMask = (1u << COAL) | (1u << IRON_ORE) | (1u << IRON_INGOT);

    // Charcoal kiln
    int ovenLoad = 0;
    int ovenReady = 0;
    float ovenProgress = 0.0f;

    // Smelter
    int smelterLoad = 0;
    int smelterIngotCount = 0;
    int smelterCoalCount = 0;
    float smelterProgress = 0.0f;

    // Storage and shop
    uint32_t storageAcceptMask = ALL_CARGO_MASK;
    uint32_t shopAcceptMask = ALL_CARGO_MASK;

    // Bottle filler
    int fillerLoad = 0;
    int fillerReady = 0;
    float fillerProgress = 0.0f;
    int fillerWaiting = 0;

    // Coal generator
    int generatorCoal = 0;
    float generatorBurn = 0.0f;

    // Injection molder
    int injectionGranulate = 0;
    int injectionWater = 0;
    int injectionReady = 0;
    float injectionProgress = 0.0f;

    // Water source
    float waterTimer = 0.0f;

    // Sensor settings (logic elements reuse command, threshold and priority)
    CargoType sensorCargo = COAL;
    int sensorThreshold = 3;
    int sensorCompare = 0;      // 0: high while below the threshold, 1: high while above
    int sensorBelowCommand = 1; // proposed while high: 0 none, 1 on, 2 off
    int sensorAboveCommand = 0; // proposed while low
    int sensorPriority = 0;

    // Signal and logic state
    int stepperOutput = -1;
    int logicSeconds = 3;
    float logicElapsed = 0.0f;
    float logicPulse = 0.0f;
    int counterValue = 0;
    float counterPulse = 0.0f;

    // Sensor camera
    int sensorCameraDirection = -1; // 0..7 from north clockwise; -1: from dir
    CargoType sensorCameraFlashedCargo = LOG;
    CargoType sensorCameraObservedCargo = LOG;

    // Ejector
    int ejectorSignalPulses = 0;
    float ejectorStrokeElapsed = -1.0f;
    float ejectorStrokeTravel = 0.6f;
    float ejectorPusherPosition = 0.5f;

    // ---- Flags
    // Distributor and mixer router
    bool nextBranch = false;
    bool distributorSmart = false;
    bool distributorSignalControlled = false;

    // Arm
    bool armSignalContinuous = false;
    bool armReturningHome = false;

    // Source and sink
    bool sourceActive = false;
    bool sinkActive = true;

    // Storage
    bool storageOutput = false;

    // Bottle filler
    bool fillerAccept = true;

    // Coal generator
    bool generatorEnabled = false;

    // Injection molder
    bool injectionEnabled = false;

    // Signal and logic state
    bool signalState = false;
    std::array<bool, 2> logicInputs{};
    bool logicSwitchOn = false;
    bool logicButtonPressed = false;
    bool logicInputHigh = false;
    bool logicRunning = false;
    bool rsState = false;
    bool counterInputHigh = false;

    // Sensor camera
    bool sensorCameraEnabled = false;
    bool sensorCameraPulse = false;
    bool sensorCameraHasFlashedCargo = false;
    bool sensorCameraHasObservedCargo = false;
    bool sensorCameraFlashMatched = false;

    // Ejector
    bool ejectorEnabled = true;
    bool ejectorHasPushedCargo = false;

    // ---- Members that own memory
    // Producer identity
    std::string producerLabel;

    // Sink
    std::vector<CargoId> deliveredIds;

    // Charcoal kiln
    SmallQueue<CargoType> ovenWaiting;
    SmallQueue<CargoTrace> ovenWaitingIds;
    SmallQueue<CargoTrace> ovenReadyIds;

    // Smelter
    SmallQueue<CargoType> smelterWaiting;
    SmallQueue<CargoType> smelterReady;
    SmallQueue<CargoTrace> smelterWaitingIds;
    SmallQueue<CargoTrace> smelterReadyIds;
    CargoTrace smelterFirstIngotId;
    SmallQueue<CargoTrace> smelterCoalIds;

    // Storage
    SmallQueue<CargoType> storageCargo;
    SmallQueue<CargoTrace> storageIds;

    // Bottle filler
    SmallQueue<CargoTrace> fillerWaitingIds;
    SmallQueue<CargoTrace> fillerReadyIds;

    // Coal generator
    SmallQueue<CargoTrace> generatorCoalIds;

    // Injection molder
    SmallQueue<CargoTrace> injectionGranulateIds;
    SmallQueue<CargoTrace> injectionWaterIds;
    SmallQueue<CargoTrace> injectionReadyIds;

    // Ejector
    CargoId ejectorPushedCargo;
};

// The first line is full, so the eight-byte values begin on the second one.
static_assert(offsetof(Tile, armSignalHigh) == 63 && offsetof(Tile, producerNumber) == 64);
static_assert(sizeof(Tile) % 64 == 0);

// The identity for a product the tile has just made: empty when the tile has no producer number, otherwise the
// tile's next serial with its label.
CargoTrace newProductId(Tile& tile);

// ---------------------------------------------------------------------------------------------------------------
// Item: one piece of cargo with its logical cell and its drawn position.

// One point of an item's drawn path (Item::VisualWaypoint).
struct CargoWaypoint {
    int x = 0;
    int y = 0;
    float speed = 1.0f; // tiles per second, above 0
    Dir facing = NONE;
    bool waitForClear = false;

    friend bool operator==(const CargoWaypoint& a, const CargoWaypoint& b) {
        return a.x == b.x && a.y == b.y && a.speed == b.speed && a.facing == b.facing &&
               a.waitForClear == b.waitForClear;
    }
};

// A moving item mostly has one to four waypoints; a new item or a copy of the world then allocates none for them.
template <> struct SmallQueueInline<CargoWaypoint> { static constexpr std::size_t value = 4; };

// The passes of every tick walk all items for a few fields each (power, drawn motion, landing and id counts), so the
// fields they read share the record's first cache line and the record starts on a line: the logical and drawn
// position, the transport and tunnel state, the flags and the waypoint queue's pointer and counts (an empty queue
// is told there, and the first waypoint's cell too). Then the rest of the inline waypoints, the identity with the
// ingredients (one line for the id count), and the fields only some items or passes use. The two bytes after the
// flags are the only padding between the fields; the alignment pads the record to five whole lines.
struct alignas(64) Item {
    using VisualWaypoint = CargoWaypoint;

    int x = 0;
    int y = 0;
    int layer = 0; // 0 ground, 1 bridge deck
    float visualX = 0.0f;
    float visualY = 0.0f;
    Dir visualFacing = NONE;
    int tunnelSteps = 0;
    int beltCredit = 0;
    int ejectorPhase = 0;
    bool armAnimating = false;
    bool hiddenUntilBelt = false;
    SmallQueue<VisualWaypoint> visualPath;
    std::vector<CargoId> ingredients;
    CargoId id;
    Dir facing = NONE;
    int fromX = 0;
    int fromY = 0;
    float visualDelay = 0.0f;
    int releasedByArm = -1;
    int firstBeltX = -1;
    int firstBeltY = -1;
    int armPhase = 0;
    float armTurn = 0.0f;
    float armPause = 0.0f;
    CargoType cargo = LOG;
    int ejectorOwner = -1;
    int ejectorCheckedTile = -1;

    Item(int x, int y, Dir dir, CargoType cargo);

    // Moves the drawn position along the waypoint queue for dt seconds.
    void advanceVisual(float dt);
    // Length of the drawn path still ahead; 0 with an empty queue.
    float remainingVisualDistance() const;
};

// ---------------------------------------------------------------------------------------------------------------
// Wires: one record for power cables, signal wires, measure wires and 5 V cables. Directed wires run a -> b.

struct PowerConnection {
    int ax = 0;
    int ay = 0;
    int bx = 0;
    int by = 0;
    int input = 0;  // input slot at the target
    int output = 0; // output slot at the source

    friend bool operator==(const PowerConnection& a, const PowerConnection& b) {
        return a.ax == b.ax && a.ay == b.ay && a.bx == b.bx && a.by == b.by && a.input == b.input &&
               a.output == b.output;
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Machine behaviour frame

// The map as the machine classes see it. at() does no bounds check: test inGrid first.
class ControlGrid {
public:
    virtual ~ControlGrid() = default;
    virtual bool inGrid(int x, int y) const = 0;
    virtual Tile& at(int x, int y) = 0;
    virtual const Tile& at(int x, int y) const = 0;
    virtual bool hasItem(int x, int y) const = 0;
    virtual void removeItemsAt(int x, int y) = 0;
};

// Stateless behaviour of one machine kind; the base refuses everything.
class Control {
public:
    virtual ~Control() = default;
    // May cargo travelling in direction approach enter the machine now?
    virtual bool accepts(const Tile& tile, Dir approach, CargoType cargo) const;
    // Builds the machine at (x, y) or turns the one standing there; true when the map changed.
    virtual bool place(ControlGrid& grid, int x, int y) const;
    // Takes the machine away from (x, y); true when the map changed.
    virtual bool remove(ControlGrid& grid, int x, int y) const;
    // Takes in an item that accepts() let in.
    virtual void enter(Tile& tile, CargoType cargo, CargoTrace trace) const;
    // Runs the machine's processing for dt seconds.
    virtual void advance(Tile& tile, float dt) const;
};

// The one shared behaviour object of a tile type; the base Control for kinds without rules of their own and for
// values outside the enumeration.
const Control& controlFor(TileType type);

class SourceControl;
class SinkControl;
class ArmControl;
class OvenControl;
class SmelterControl;
class FillerControl;
class InjectionMolderControl;

// Typed access to the shared objects of controlFor. Each is defined in its class's own unit.
const SourceControl& sourceRules();
const SinkControl& sinkRules();
const ArmControl& armRules(TileType type); // ARM or LONG_ARM only
const OvenControl& ovenRules();
const SmelterControl& smelterRules();
const FillerControl& fillerRules();
const InjectionMolderControl& injectionRules();
