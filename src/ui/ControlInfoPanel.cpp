/*
 * Paints the information panel for one selected cell from a read-only view of the game.
 * drawControlInfoPanel checks the view, draws the frame and direction line, then picks the body by
 * kind of tile; logic controls share infoLogic. The bodies read the Tile and place their boxes
 * relative to the panel rectangle. Two pieces of state run through the drawing: the renderer's
 * draw colour, which has to be set before the text it is meant for, and the string composed, which
 * holds one text at a time and must be drawn before the next is built.
 */
#include "ui/ControlInfoPanel.h"

#include "Localization.h"
#include "render/Font.h"
#include "render/LogicArtwork.h"
#include "ui/MachinePanels.h"
#include "ui/Menu.h"
#include "ui/PanelAreas.h"
#include "ui/SidebarLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr SDL_Color WHITE{235, 239, 241, 255};
constexpr SDL_Color GREY{102, 113, 120, 255};

// Reused every frame so that composing texts allocates nothing after warm-up.
std::string composed;

void setColour(SDL_Renderer* r, SDL_Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
}
void white(SDL_Renderer* r) {
    setColour(r, WHITE);
}

// Formats into the caller's buffer and returns a view of it, so the text lasts only until that
// buffer is written again or goes out of scope. snprintf returns the length it wanted, not the one
// it wrote: a 200-character result is clamped to 159, leaving out the terminator, and a negative
// error code gives an empty view.
template <class... Args> std::string_view format(char (&buffer)[160], const char* pattern, Args... args) {
    const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return {buffer, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1))};
}

void label(SDL_Renderer* r, std::string_view text, int x, int y) {
    drawLabel(r, text, x, y, 1);
}

// Wrapped help text at (x + 10, row), never past the content's bottom edge.
void help(SDL_Renderer* r, SDL_Rect m, std::string_view text, int row) {
    drawPanelText(r, text, m.x + 10, row, m.w - 20, true, m.y + m.h);
}

SDL_Rect box(SDL_Rect m, int dx, int dy, int w, int h) {
    return {m.x + dx, m.y + dy, w, h};
}

// On/off boxes pass Disabled so that their off state differs from a plain unselected choice, which
// gets Normal.
void option(SDL_Renderer* r, SDL_Rect b, bool selected, MenuOptionState otherwise = MenuOptionState::Normal) {
    drawMenuOption(r, b, selected ? MenuOptionState::Selected : otherwise);
}

// Draws nothing without a texture table, for a cargo outside 0 to CARGO_COUNT - 1, or for a null
// entry. The range check has to precede the cast, since a negative number would turn into a huge
// index.
void cargoPicture(SDL_Renderer* r, const ControlInfoView& v, int cargo, SDL_Rect target) {
    if (v.cargoTextures == nullptr || cargo < 0 || cargo >= CARGO_COUNT) return;
    SDL_Texture* texture = (*v.cargoTextures)[static_cast<std::size_t>(cargo)];
    if (texture != nullptr) SDL_RenderCopy(r, texture, nullptr, &target);
}

// Counts 6 pixels per character: nine characters take 54, so in a box 100 wide the text starts 23
// from the left edge. Text wider than the box starts left of it.
int centredX(SDL_Rect b, std::string_view text) {
    return b.x + (b.w - 6 * labelLength(text)) / 2;
}

// The clamp keeps the index inside the table: -1 reads as KEINE AENDERUNG and 7 as AUS. The order
// of the words fixes what the stored numbers 0, 1 and 2 mean on screen.
const char* commandWord(int command) {
    static constexpr std::array<const char*, 3> WORDS{"KEINE AENDERUNG", "EIN", "AUS"};
    return WORDS[static_cast<std::size_t>(std::clamp(command, 0, 2))];
}

// A kind without a case here is titled VERTEILER, in step with drawControlInfoPanel, whose default
// draws the distributor's body. A new kind needs a case in both places or it shows up as a
// distributor.
const char* title(TileType type) {
    if (isLogicControl(type)) return logicLabel(type);
    switch (type) {
    case BRIDGE:
        return "BRUECKE";
    case MIXER_MAIN:
        return "MISCHER";
    case TUNNEL_OUT:
        return "TUNNEL";
    case COAL_GENERATOR:
        return "KOHLEGENERATOR";
    case POWER_POLE:
        return "STROMMAST";
    case POWER_SUPPLY:
        return "5V-NETZTEIL";
    case WATER_SOURCE:
        return "WASSERQUELLE";
    case WATER_PIPE:
        return "WASSERLEITUNG";
    case INJECTION_MOLDER:
        return "SPRITZGUSSMASCHINE";
    case EJECTOR:
        return "AUSWERFER";
    case SENSOR:
        return "SENSOR";
    default:
        return "VERTEILER";
    }
}

// Logic controls must stay excluded: their first input line starts at row 46 and would run into
// the direction line at row 40.
bool showsDirection(TileType type) {
    return type != POWER_SUPPLY && type != WATER_SOURCE && type != WATER_PIPE && !isLogicControl(type);
}

void infoPowerSupply(SDL_Renderer* r, SDL_Rect m, const Tile& t) {
    char buffer[160];
    white(r);
    label(r, t.electricPowered ? "EINGANG 1 KW - STROM OK" : "EINGANG - KEIN STROM", m.x + 10, m.y + 70);
    label(r, t.dcPowered ? "AUSGANG 5V DC - EIN" : "AUSGANG 5V DC - AUS", m.x + 10, m.y + 95);
    label(r, format(buffer, "VERBRAUCHER %d / %d", t.dcDemand, t.dcCapacity), m.x + 10, m.y + 120);
    help(r, m,
         "STROMLEITUNG AN DEN EINGANG ANSCHLIESSEN. 5V-LEITUNG VERBINDET DEN AUSGANG MIT SIGNALBAUSTEINEN. PRO "
         "NETZTEIL BIS ZU 100 VERBRAUCHER.",
         m.y + 160);
}

void infoGenerator(SDL_Renderer* r, SDL_Rect m, const Tile& t) {
    char buffer[160];
    white(r);
    label(r, format(buffer, "KOHLE %d VON 10", t.generatorCoal), m.x + 10, m.y + 68);
    // Burning time scales with the load: at 120 KW a burn value of 5 gives 4 * 5 / 10 = 2 hours,
    // at 60 KW the same 5 gives 4. While nothing is supplied the full 120 is assumed, and max(1,
    // ...) keeps a load of 0 from dividing by zero. A started hour is rounded up.
    const float load = t.generatorSupplying ? static_cast<float>(std::max(1, t.generatorLoadKW)) : 120.0f;
    const int hours = static_cast<int>(std::ceil(120.0f * (4.0f * t.generatorBurn / 10.0f) / load));
    label(r, format(buffer, "BRENNZEIT %d H", hours), m.x + 10, m.y + 90);
    const SDL_Rect toggle = generatorToggleRect(m);
    option(r, toggle, t.generatorEnabled, MenuOptionState::Disabled);
    label(r, t.generatorEnabled ? "GENERATOR EIN" : "GENERATOR AUS", toggle.x + 10, toggle.y + 12);
    label(r, "LEISTUNG 120 KW", m.x + 10, m.y + 166);
    label(r, t.generatorSupplying ? "ABGABE AKTIV" : "ABGABE 0 KW", m.x + 10, m.y + 188);
}

// The figures stand in the texts themselves and nothing is read from the tile, so a change to the
// pole's limits does not reach this panel on its own.
void infoPole(SDL_Renderer* r, SDL_Rect m) {
    white(r);
    label(r, "LEITUNGSREICHWEITE 10 KACHELN", m.x + 10, m.y + 68);
    label(r, "MAXIMAL 3 LEITUNGEN", m.x + 10, m.y + 90);
    label(r, "VERSORGUNG 7 X 7 KACHELN", m.x + 10, m.y + 114);
    help(r, m, "VERBRAUCHER IM BLAUEN BEREICH WERDEN AUTOMATISCH VERSORGT. KEINE DIREKTE LEITUNG NOETIG.", m.y + 140);
}

void infoMolder(SDL_Renderer* r, SDL_Rect m, const Tile& t, bool connected) {
    char buffer[160];
    white(r);
    label(r, t.injectionPowered ? "STROM 50 KW" : "STROM 0 KW", m.x + 10, m.y + 68);
    label(r, format(buffer, "GRANULAT %d VON 10", t.injectionGranulate), m.x + 10, m.y + 90);
    if (connected) {
        SDL_SetRenderDrawColor(r, 107, 216, 235, 255);
        label(r, "ROHR VERBUNDEN", m.x + 10, m.y + 112);
    } else {
        SDL_SetRenderDrawColor(r, 206, 95, 79, 255);
        label(r, "ROHR GETRENNT", m.x + 10, m.y + 112);
    }
    // Back to white, or the tank and gear lines would keep the colour of the pipe line.
    white(r);
    label(r, format(buffer, "TANK %d/10", t.injectionWater), m.x + 10, m.y + 134);
    label(r, format(buffer, "ZAHNRAEDER %d VON 10", t.injectionReady), m.x + 112, m.y + 134);
    const SDL_Rect bar = box(m, 10, 149, 88, 5);
    SDL_SetRenderDrawColor(r, 34, 51, 63, 255);
    SDL_RenderFillRect(r, &bar);
    // Ten units fill the 88 pixels; 3 give 88 * 3 / 10 = 26. Multiplying first matters, as 3 / 10
    // alone would be 0 in integers, and the clamp keeps a count outside 0 to 10 within the bar.
    const SDL_Rect water{bar.x, bar.y, std::clamp(88 * t.injectionWater / 10, 0, 88), bar.h};
    SDL_SetRenderDrawColor(r, 61, 188, 230, 255);
    if (water.w > 0) SDL_RenderFillRect(r, &water);
    const SDL_Rect toggle = injectionToggleRect(m);
    option(r, toggle, t.injectionEnabled, MenuOptionState::Disabled);
    label(r, t.injectionEnabled ? "MASCHINE EIN" : "MASCHINE AUS", toggle.x + 10, toggle.y + 12);
}

void infoEjector(SDL_Renderer* r, SDL_Rect m, const Tile& t) {
    const SDL_Rect toggle = ejectorToggleRect(m);
    option(r, toggle, t.ejectorEnabled, MenuOptionState::Disabled);
    label(r, t.ejectorEnabled ? "AUSWERFER EIN" : "AUSWERFER AUS", toggle.x + 10, toggle.y + 12);
    drawOpenOrders(r, box(m, 10, 112, 90, 50), t.ejectorSignalPulses);
    // In the colour the open-orders count left: green while orders are open.
    help(r, m, EJECTOR_HELP, m.y + EJECTOR_HELP_DY);
}

// Input line i of a logic control, composed from pieces translated one by one.
void drawLogicInput(SDL_Renderer* r, SDL_Rect m, const Game& game, int ax, int ay, const Tile& t, int i) {
    composed.clear();
    const char* prefix = t.type == LOGIC_RS ? (i == 0 ? "S: " : "R: ") : (i == 0 ? "A: " : "B: ");
    I18n::appendText(prefix, composed);
    I18n::appendText(t.logicInputs[static_cast<std::size_t>(i)] ? "EIN" : "AUS", composed);
    const PowerConnection* wire = nullptr;
    // The parameters ax and ay are this control's own cell and are compared with the wire's b end,
    // where it arrives; the wire->ax and wire->ay printed below are the sending cell. The scan
    // stops at the first hit, so one sender is shown per input.
    for (const PowerConnection& c : game.signalConnections) {
        if (c.bx == ax && c.by == ay && c.input == i) {
            wire = &c;
            break;
        }
    }
    composed += " - ";
    if (wire == nullptr) {
        I18n::appendText("NICHT VERBUNDEN", composed);
    } else {
        char buffer[160];
        composed += format(buffer, "%d,%d", wire->ax, wire->ay);
    }
    // Input 0 lands at row 46, input 1 at 70. The pieces have already been through
    // I18n::appendText, hence the raw call.
    drawRawLabel(r, composed, m.x + 10, m.y + 46 + 24 * i, 1);
}

// From top to bottom: the inputs and the result down to row 102, the part that differs by kind
// from 130, then the latch's state at 202 and a closing help at 214. The game pointer is
// dereferenced unchecked here, relying on the null check in drawControlInfoPanel.
void infoLogic(SDL_Renderer* r, SDL_Rect m, const ControlInfoView& v, const Tile& t) {
    char buffer[160];
    white(r);
    for (int i = 0; i < logicInputCount(t.type); ++i) drawLogicInput(r, m, *v.game, v.x, v.y, t, i);
    if (t.signalState) {
        SDL_SetRenderDrawColor(r, 83, 226, 101, 255);
        label(r, "ERGEBNIS EIN", m.x + 10, m.y + 102);
    } else {
        SDL_SetRenderDrawColor(r, 238, 69, 101, 255);
        label(r, "ERGEBNIS AUS", m.x + 10, m.y + 102);
    }

    switch (t.type) {
    case LOGIC_STEPPER:
        for (int k = 0; k < 4; ++k) {
            // Four rows 19 apart and 17 high run from 130 to 204, clear of the help at 214.
            // Outputs are asked for by k from 0 but labelled from 1.
            const SDL_Rect b = infoRowRect(m, 130 + 19 * k, 17);
            const bool high = Game::signalValue(t, k);
            option(r, b, high, MenuOptionState::Disabled);
            composed.clear();
            I18n::appendText("AUSGANG", composed);
            composed += format(buffer, " %d: ", k + 1);
            I18n::appendText(high ? "EIN" : "AUS", composed);
            white(r);
            drawRawLabel(r, composed, b.x + 6, b.y + 5, 1);
        }
        break;
    case LOGIC_SWITCH:
    case LOGIC_BUTTON: {
        const bool switchKind = t.type == LOGIC_SWITCH;
        const bool on = switchKind ? t.logicSwitchOn : t.logicButtonPressed;
        const SDL_Rect b = infoRowRect(m, 130, 30);
        option(r, b, on, MenuOptionState::Disabled);
        white(r);
        if (switchKind) {
            label(r, on ? "SCHALTER EIN" : "SCHALTER AUS", b.x + 10, b.y + 11);
            help(r, m, "LINKSKLICK AUF DEN SCHALTER ODER DIE TASTE SCHALTET DAS SIGNAL.", m.y + 174);
        } else {
            label(r, on ? "TASTER EIN" : "TASTER AUS", b.x + 10, b.y + 11);
            help(r, m, "LINKS GEDRUECKT HALTEN: SIGNAL EIN. LOSLASSEN: AUS.", m.y + 174);
        }
        break;
    }
    case LOGIC_COUNTER:
    case LOGIC_TIMER:
    case LOGIC_CLOCK: {
        // Counter, timer and clock share the minus, field and plus boxes. Only a counter can be in
        // edit mode, so a counterEditing flag that is still set leaves the other two alone; their
        // field shows logicSeconds.
        const bool counter = t.type == LOGIC_COUNTER;
        const bool editing = counter && v.counterEditing;
        const SDL_Rect minus = infoMinusRect(m, 130, 22);
        const SDL_Rect field = counterTargetRect(m);
        const SDL_Rect plus = infoPlusRect(m, 130, 22);
        drawMenuOption(r, minus, MenuOptionState::Normal);
        option(r, field, editing);
        drawMenuOption(r, plus, MenuOptionState::Normal);
        setColour(r, GREY);
        label(r, "-", minus.x + 14, minus.y + 7);
        if (counter) {
            composed.clear();
            appendCounterFieldText(t, editing, v.counterDraft, composed);
            drawRawLabel(r, composed, field.x + 3, field.y + 7, 1);
        } else {
            label(r, format(buffer, "ZEIT %d S", t.logicSeconds), field.x + 3, field.y + 7);
        }
        label(r, "+", plus.x + 14, plus.y + 7);
        if (counter) {
            if (editing) {
                const SDL_Rect confirm = counterConfirmRect(m);
                drawMenuOption(r, confirm, MenuOptionState::Selected);
                white(r);
                label(r, "OK", confirm.x + 8, confirm.y + 7);
            }
            // The colour is chosen before the help is drawn so that the range warning comes out
            // red. Outside editing the invalid flag has no effect.
            if (editing && v.counterInvalid) {
                SDL_SetRenderDrawColor(r, 238, 69, 72, 255);
            } else {
                white(r);
            }
            help(r, m,
                 editing ? (v.counterInvalid ? "WERT VON 1 BIS 1000000 EINGEBEN."
                                             : "ENTER ODER OK: UEBERNEHMEN. ESC: ABBRECHEN.")
                         : "ZIEL ANKLICKEN FUER DIREKTE EINGABE.",
                 m.y + 164);
        } else {
            // Whole seconds left, rounded up: 5 set and 2.3 elapsed leave 2.7 and show as 3. A
            // control that is not running shows 0.
            const int rest =
                t.logicRunning ? static_cast<int>(std::ceil(static_cast<float>(t.logicSeconds) - t.logicElapsed)) : 0;
            label(r, format(buffer, "REST %d S", rest), m.x + 10, m.y + 164);
            help(r, m,
                 t.type == LOGIC_TIMER ? "START BEI EIN-FLANKE. EIN IMPULS NACH ABLAUF."
                                       : "OHNE LEITUNG IMMER EIN. EINGANG AUS SETZT TAKT ZURUECK.",
                 m.y + 184);
        }
        break;
    }
    // Kept apart from the default, which would give the lamp the command and priority rows.
    case SIGNAL_LAMP:
        break;
    default: // the gates and the latch
        // Rows at 130, 154 and 178, each 22 high, end at 200, just above the latch's SPEICHER line
        // at 202. The commands and the priority sit in the same Tile fields that infoSensor shows.
        for (int row = 0; row < 3; ++row) {
            const SDL_Rect b = infoRowRect(m, 130 + 24 * row, 22);
            drawMenuOption(r, b, MenuOptionState::Normal);
            white(r);
            if (row == 0) {
                composed.assign("DANN: ").append(commandWord(t.sensorBelowCommand));
            } else if (row == 1) {
                composed.assign("SONST: ").append(commandWord(t.sensorAboveCommand));
            } else {
                composed.assign(format(buffer, "PRIORITAET %d", t.sensorPriority));
            }
            label(r, composed, b.x + 5, b.y + 7);
        }
        break;
    }

    white(r);
    if (t.type == LOGIC_RS) label(r, t.rsState ? "SPEICHER EIN" : "SPEICHER AUS", m.x + 10, m.y + 202);
    if (t.type == LOGIC_RS) {
        help(r, m,
             "OBEN S: SETZEN. UNTEN R: RUECKSETZEN MIT VORRANG. OHNE SIGNAL: ZUSTAND HALTEN. OHNE 5V: AUSGANG AUS, "
             "SPEICHER BLEIBT.",
             m.y + 214);
    } else if (t.type == LOGIC_STEPPER) {
        help(r, m, "EIN-FLANKE: NAECHSTER AUSGANG. RECHTS VON OBEN NACH UNTEN 1 BIS 4 VERDRAHTEN.", m.y + 214);
    } else {
        help(r, m,
             "SCHALTLEITUNG: ZUERST AUSGANG, DANN EINGANG. OBEN A, UNTEN B. FREIE EINGAENGE SIND AUS. KEINE "
             "RUECKKOPPLUNGEN.",
             m.y + 214);
    }
}

// The setting rows are 20 high and follow every 22 pixels from 64 to 174; the three camera rows
// are 22 high and follow every 24 from 244. The offsets are literals, so inserting a row means
// moving those below it by hand.
void infoSensor(SDL_Renderer* r, SDL_Rect m, const ControlInfoView& v, const Tile& t) {
    char buffer[160];
    white(r);
    label(r, "GUTBESTAND DER MESSLEITUNGEN", m.x + 10, m.y + 48);

    const SDL_Rect cargoRow = infoRowRect(m, 64, 20);
    drawMenuOption(r, cargoRow, MenuOptionState::Normal);
    cargoPicture(r, v, t.sensorCargo, {cargoRow.x + 3, cargoRow.y + 2, 16, 16});
    composed.assign("GUT ").append(cargoLabel(t.sensorCargo));
    label(r, composed, cargoRow.x + 25, cargoRow.y + 6);

    const SDL_Rect minus = infoMinusRect(m, 86, 20);
    // The 44 pixels left free on each side hold the minus and plus boxes: a panel 300 wide leaves
    // a field of 212.
    const SDL_Rect field{m.x + 44, m.y + 86, m.w - 88, 20};
    const SDL_Rect plus = infoPlusRect(m, 86, 20);
    drawMenuOption(r, minus, MenuOptionState::Normal);
    drawMenuOption(r, field, MenuOptionState::Normal);
    drawMenuOption(r, plus, MenuOptionState::Normal);
    label(r, "-", minus.x + 14, minus.y + 6);
    label(r, "+", plus.x + 14, plus.y + 6);
    // This is a view into buffer, so it has to be measured and drawn before the next format call
    // overwrites it.
    const std::string_view limit = format(buffer, "GRENZE %d", t.sensorThreshold);
    label(r, limit, centredX(field, limit), field.y + 6);

    const SDL_Rect compare = infoRowRect(m, 108, 20);
    drawMenuOption(r, compare, MenuOptionState::Normal);
    label(r, t.sensorCompare != 0 ? "WENN BESTAND UEBER GRENZE" : "WENN BESTAND UNTER GRENZE", compare.x + 5,
          compare.y + 6);
    const SDL_Rect below = infoRowRect(m, 130, 20);
    drawMenuOption(r, below, MenuOptionState::Normal);
    composed.assign("DANN: ").append(commandWord(t.sensorBelowCommand));
    label(r, composed, below.x + 5, below.y + 6);
    const SDL_Rect above = infoRowRect(m, 152, 20);
    drawMenuOption(r, above, MenuOptionState::Normal);
    composed.assign("SONST: ").append(commandWord(t.sensorAboveCommand));
    label(r, composed, above.x + 5, above.y + 6);
    const SDL_Rect priority = infoRowRect(m, 174, 20);
    drawMenuOption(r, priority, MenuOptionState::Normal);
    label(r, format(buffer, "PRIORITAET %d", t.sensorPriority), priority.x + 5, priority.y + 6);

    int measure = 0, signal = 0;
    // Each comparison adds 0 or 1, so the two sums count the wires that start at this sensor.
    // Wires that end here are left out.
    for (const PowerConnection& c : v.game->signalMeasureConnections) measure += c.ax == v.x && c.ay == v.y;
    for (const PowerConnection& c : v.game->signalConnections) signal += c.ax == v.x && c.ay == v.y;
    label(r, format(buffer, "MESS %d  SCHALT %d", measure, signal), m.x + 10, m.y + 202);
    help(r, m, "MESSLEITUNG LIEST WERTE. SCHALTLEITUNG UEBERTRAEGT DANN/SONST-BEFEHLE.", m.y + 222);

    const SDL_Rect camera = infoRowRect(m, 244, 22);
    option(r, camera, t.sensorCameraEnabled);
    if (t.sensorCameraEnabled) {
        composed.assign("KAMERA AN - ")
            .append(cargoLabel(t.sensorCargo))
            .append(format(buffer, " %d", v.game->sensorCameraStock(v.x, v.y, t)));
        label(r, composed, camera.x + 5, camera.y + 7);
    } else {
        label(r, "KAMERAMODUL AUS", camera.x + 5, camera.y + 7);
    }
    const SDL_Rect mode = infoRowRect(m, 268, 22);
    option(r, mode, t.sensorCameraPulse);
    label(r, t.sensorCameraPulse ? "MODUS: IMPULS BEI VORBEIFAHRT" : "MODUS: ANWESENHEIT", mode.x + 5, mode.y + 7);
    const SDL_Rect direction = infoRowRect(m, 292, 22);
    drawMenuOption(r, direction, MenuOptionState::Normal);
    composed.assign("KAMERA RICHTUNG ").append(cameraCompassLabel(sensorCameraDirectionIndex(t)));
    label(r, composed, direction.x + 5, direction.y + 7);
}

// Draws its own frame over the same rectangle, so it has to run after infoSensor, whose rows it
// covers.
void infoCargoPicker(SDL_Renderer* r, SDL_Rect m, const ControlInfoView& v, const Tile& t) {
    drawMenuFrame(r, m, "GUT AUSWAEHLEN");
    const SDL_Rect back = sensorPickerBackRect(m);
    drawMenuOption(r, back, MenuOptionState::Normal);
    white(r);
    label(r, "ZURUECK", back.x + 8, back.y + 7);
    for (int i = 0; i < CARGO_COUNT; ++i) {
        const SDL_Rect b = sensorCargoOptionRect(m, i);
        option(r, b, static_cast<int>(t.sensorCargo) == i);
        // The picture is at most 30 pixels and otherwise leaves 10 of the box's height for the
        // name: a box 34 high gets a picture of 24 and the name 26 below its top.
        const int side = std::min(30, b.h - 10);
        cargoPicture(r, v, i, {b.x + (b.w - side) / 2, b.y + 1, side, side});
        white(r);
        label(r, cargoLabel(i), centredX(b, cargoLabel(i)), b.y + side + 2);
    }
}

void infoMixer(SDL_Renderer* r, SDL_Rect m, const Tile& t) {
    white(r);
    label(r, "MISCHVERHAELTNIS", m.x + 10, m.y + 62);
    label(r, "HAUPT", m.x + 230, m.y + 96);
    label(r, "NEBEN", m.x + 230, m.y + 156);
    const char digits[] = "012345";
    // Each weight from 1 to 5 gets a box for the main and one for the branch lane, with the
    // current weight selected. digits + n points at the matching character, so a one-character
    // view replaces any formatting.
    for (int n = 1; n <= 5; ++n) {
        for (const bool branch : {false, true}) {
            const SDL_Rect b = mixerWeightRect(m, branch, n);
            option(r, b, (branch ? t.mixerBranchWeight : t.mixerMainWeight) == n);
            white(r);
            drawRawLabel(r, std::string_view(digits + n, 1), b.x + 14, b.y + 11, 1);
        }
    }
}

void infoDistributor(SDL_Renderer* r, SDL_Rect m, const Tile& t) {
    white(r);
    label(r, t.distributorSignalControlled ? "VERTEILUNG PER SIGNAL" : "VERTEILUNG NACH GUTTYP", m.x + 10, m.y + 52);
    const SDL_Rect mode = distributorModeRect(m);
    option(r, mode, distributorMode(t) != 0);
    white(r);
    label(r, distributorModeLabel(t), mode.x + 8, mode.y + 11);
    if (t.distributorSignalControlled) {
        label(r, t.distributorSignalHigh ? "B: NEBENSPUR" : "A: HAUPTSPUR", m.x + 10, m.y + 112);
    }
    // The cargo rules apply only in smart mode without signal control. Otherwise the boxes are
    // drawn as disabled but still name the lane stored in the mask, so the settings stay readable.
    const bool rules = t.distributorSmart && !t.distributorSignalControlled;
    for (int c = 0; c < CARGO_COUNT; ++c) {
        const SDL_Rect b = distributorCargoRect(m, c);
        const bool branch = (t.distributorBranchMask & cargoBit(static_cast<CargoType>(c))) != 0;
        drawMenuOption(r, b,
                       !rules   ? MenuOptionState::Disabled
                       : branch ? MenuOptionState::Selected
                                : MenuOptionState::Normal);
        white(r);
        // The box's contents keep to the box, whose height shrinks in low windows.
        label(r, cargoLabel(c), b.x + 5, b.y + 5);
        label(r, branch ? "NEBEN" : "HAUPT", b.x + 5, b.y + 22);
    }
    white(r);
    help(r, m, DISTRIBUTOR_HELP, distributorHelpTop(m));
}

// The tile of a bridge cell describes the ground beneath, which is why a belt's speed can be shown
// here. On any other ground the body stays empty.
void infoBridge(SDL_Renderer* r, SDL_Rect m, const Tile& ground) {
    if (ground.type != BELT) return;
    white(r);
    label(r, "BAND UNTEN - TEMPO", m.x + 10, m.y + 88);
    const char digits[] = "012345";
    for (int s = 0; s <= 5; ++s) {
        const SDL_Rect b = bridgeBeltSpeedRect(m, s);
        option(r, b, ground.beltSpeed == s);
        drawRawLabel(r, std::string_view(digits + s, 1), b.x + 13, b.y + 12, 1);
    }
}

} // namespace

int distributorHelpTop(SDL_Rect content) {
    if (!compactPanel(content)) return content.y + 470;
    // Low windows close up the grid; the help follows right below it there.
    const SDL_Rect last = distributorCargoRect(content, CARGO_COUNT - 1);
    // A last box that starts at 300 and is 28 high puts the help at 336.
    return last.y + last.h + 8;
}

// Uses the same width and flag as help, or the result would not match the drawn text. Lines are 14
// apart and the last adds only its glyph height: three lines from 100 end at 128 + GLYPH_H. A text
// without lines returns top itself. The cut at the panel's bottom edge, which help applies, is not
// considered.
int helpBottom(SDL_Rect content, std::string_view text, int top) {
    const int lines = panelTextLines(text, content.w - 20, true);
    return lines > 0 ? top + 14 * (lines - 1) + GLYPH_H : top;
}

// With an empty out, target 50 and count 7: "ZIEL  IST" ends at 9 with its gap at 4. Behind it go
// " 50  ", a copy of "IST" and " 7"; cutting positions 4 to 8 then leaves "ZIEL 50  IST 7". The
// search begins at start, so text already in out is untouched.
void appendCounterFieldText(const Tile& counter, bool editing, std::string_view draft, std::string& out) {
    const std::size_t start = out.size();
    I18n::appendText("ZIEL  IST", out);
    // Both captions, split at their double blank: keep the first, hold the second for the end.
    const std::size_t gap = out.find("  ", start);
    const std::size_t captionsEnd = out.size();
    // A translation without a double blank counts as the first caption as a whole: nothing is
    // copied or cut, and the numbers follow the full phrase.
    const std::size_t countAt = gap == std::string::npos ? captionsEnd : gap + 2;
    const std::size_t targetEnd = gap == std::string::npos ? captionsEnd : gap;
    char buffer[32];
    if (editing) {
        out.append(" ").append(draft).append("_");
    } else {
        std::snprintf(buffer, sizeof buffer, " %d  ", counter.sensorThreshold);
        out.append(buffer);
        out.append(out, countAt, captionsEnd - countAt);
        std::snprintf(buffer, sizeof buffer, " %d", counter.counterValue);
        out.append(buffer);
    }
    // The cut comes last because the second caption is copied out of this very stretch.
    out.erase(targetEnd, captionsEnd - targetEnd);
}

void drawControlInfoPanel(SDL_Renderer* r, SDL_Rect m, const ControlInfoView& v) {
    // The grid check has to pass before at() is asked for the cell; a view with nothing to show
    // draws not even the frame.
    if (r == nullptr || v.game == nullptr || !v.game->inGrid(v.x, v.y)) return;
    const Tile& t = v.game->at(v.x, v.y);
    drawMenuFrame(r, m, title(v.type));
    white(r);
    if (showsDirection(v.type)) {
        // For a bridge, dir belongs to the ground tile beneath, so bridgeDir is read instead.
        composed.assign("RICHTUNG ").append(compassLabel(v.type == BRIDGE ? t.bridgeDir : t.dir));
        label(r, composed, m.x + 10, m.y + 40);
    }
    const bool logic = isLogicControl(v.type);
    if (logic) {
        infoLogic(r, m, v, t);
    } else {
        // The choice runs on v.type and not t.type, because the tile under a bridge has a type of
        // its own, such as BELT.
        switch (v.type) {
        case POWER_SUPPLY:
            infoPowerSupply(r, m, t);
            break;
        case COAL_GENERATOR:
            infoGenerator(r, m, t);
            break;
        case POWER_POLE:
            infoPole(r, m);
            break;
        case WATER_SOURCE:
            white(r);
            label(r, "1 WASSER JE 4 SEKUNDEN", m.x + 10, m.y + 68);
            label(r, "MIT ROHREN VERBINDEN", m.x + 10, m.y + 90);
            break;
        case WATER_PIPE:
            white(r);
            label(r, "ROHRKACHEL", m.x + 10, m.y + 68);
            label(r, "MIT LOESCHEN ENTFERNEN", m.x + 10, m.y + 90);
            break;
        case INJECTION_MOLDER:
            infoMolder(r, m, t, v.waterConnected);
            break;
        case EJECTOR:
            infoEjector(r, m, t);
            break;
        case SENSOR:
            infoSensor(r, m, v, t);
            if (v.cargoPickerOpen) infoCargoPicker(r, m, v, t);
            break;
        case TUNNEL_OUT: {
            char buffer[160];
            white(r);
            // Counts the steps from the selected cell to its partner: from (3, 5) to (9, 5) gives
            // 6, so only one of the two end cells is included.
            const int length = std::abs(v.x - t.tunnelPartnerX) + std::abs(v.y - t.tunnelPartnerY);
            label(r, format(buffer, "LAENGE %d KACHELN", length), m.x + 10, m.y + 62);
            break;
        }
        case MIXER_MAIN:
            infoMixer(r, m, t);
            break;
        case BRIDGE:
            infoBridge(r, m, t);
            break;
        default:
            infoDistributor(r, m, t);
            break;
        }
    }
    // Logic bodies reach further down, with a help starting at 214, so their message goes to row
    // 300 instead of 160.
    if (!v.message.empty()) help(r, m, v.message, m.y + (logic ? 300 : 160));
}
