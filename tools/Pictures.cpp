// Pixel-art cargo and arm pictures.
// Cargo pictures are 32 x 32 (one tile at 32 pixels) with the object in the middle ~20 pixels,
// so the belt stays visible around it and the arm's fingers can close on it. Arm parts are
// painted at their design sizes, symmetric about their pivots.

#include "AssetGenerator.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace assetgen {
namespace {

constexpr Rgba OUTLINE{26, 23, 22, 255};

// ---- cargo ----------------------------------------------------------------------------

Canvas paintLog() {
    Canvas c(32, 32);
    const Rgba bark{122, 78, 44}, barkLight{152, 100, 58}, barkDark{86, 54, 30};
    c.ellipse(8.0f, 16.0f, 2.5f, 5.0f, bark); // rounded far end
    c.rect(8, 11, 15, 10, bark);
    c.rect(8, 11, 15, 2, barkLight);
    c.rect(8, 19, 15, 2, barkDark);
    // bark furrows
    for (int x : {10, 14, 18}) c.line(x, 14, x + 2, 14, barkDark);
    for (int x : {12, 16}) c.line(x, 17, x + 2, 17, barkDark);
    c.set(20, 15, barkDark);
    // cut face with year rings
    c.ellipse(23.0f, 16.0f, 3.8f, 5.2f, Rgba{214, 170, 110});
    c.ellipse(23.0f, 16.0f, 2.6f, 3.8f, Rgba{186, 138, 82});
    c.ellipse(23.0f, 16.0f, 1.8f, 2.7f, Rgba{222, 182, 122});
    c.ellipse(23.0f, 16.0f, 0.9f, 1.4f, Rgba{160, 112, 64});
    c.outline(OUTLINE);
    return c;
}

Canvas paintPlanks() {
    Canvas c(32, 32);
    const Rgba wood{224, 180, 114}, light{244, 208, 146}, dark{178, 132, 76}, grain{198, 152, 90};
    struct Board {
        int x, y;
    };
    for (Board b : {Board{6, 9}, Board{8, 14}, Board{6, 19}}) {
        c.rect(b.x, b.y, 19, 4, wood);
        c.rect(b.x, b.y, 19, 1, light);
        c.rect(b.x, b.y + 3, 19, 1, dark);
        c.rect(b.x, b.y, 1, 4, dark); // sawn ends
        c.rect(b.x + 18, b.y, 1, 4, dark);
        c.line(b.x + 3, b.y + 1, b.x + 7, b.y + 1, grain);
        c.line(b.x + 10, b.y + 2, b.x + 15, b.y + 2, grain);
    }
    c.set(15, 15, Rgba{150, 104, 56}); // a knot
    c.outline(OUTLINE);
    return c;
}

Canvas paintCoal() {
    Canvas c(32, 32);
    struct Lump {
        float x, y, rx, ry;
        Rgba col;
    };
    const Lump lumps[] = {
        {11.5f, 19.5f, 5.0f, 4.5f, Rgba{44, 43, 48}},
        {20.5f, 19.5f, 5.5f, 4.5f, Rgba{36, 36, 40}},
        {15.5f, 13.0f, 5.0f, 4.5f, Rgba{50, 49, 55}},
        {22.0f, 12.5f, 3.5f, 3.0f, Rgba{40, 40, 45}},
    };
    for (const Lump& l : lumps) {
        c.ellipse(l.x, l.y, l.rx, l.ry, l.col);
        // facet highlight on the upper left of every lump
        c.rect(static_cast<int>(l.x - l.rx * 0.5f), static_cast<int>(l.y - l.ry * 0.6f), 2, 1, Rgba{96, 96, 106});
        c.set(static_cast<int>(l.x - l.rx * 0.5f), static_cast<int>(l.y - l.ry * 0.6f), Rgba{150, 150, 162});
    }
    // crevices between lumps
    c.line(16, 17, 16, 23, Rgba{22, 22, 25});
    c.line(11, 16, 14, 17, Rgba{22, 22, 25});
    c.outline(OUTLINE);
    return c;
}

Canvas paintIronOre() {
    Canvas c(32, 32);
    c.polygon({{7, 17}, {11, 9}, {18, 7}, {25, 11}, {26, 19}, {21, 25}, {12, 25}}, Rgba{112, 98, 88});
    c.polygon({{11, 9}, {18, 7}, {17, 15}, {9, 15}}, Rgba{136, 121, 108}); // lit facet
    c.polygon({{17, 15}, {26, 19}, {21, 25}, {14, 24}}, Rgba{88, 76, 68}); // shadowed facet
    const Rgba rust{182, 92, 50}, rustLight{214, 128, 74};
    struct Spot {
        int x, y;
    };
    for (Spot s : {Spot{12, 12}, Spot{19, 10}, Spot{15, 19}, Spot{21, 16}, Spot{10, 18}, Spot{19, 21}}) {
        c.rect(s.x, s.y, 2, 2, rust);
        c.set(s.x, s.y, rustLight);
    }
    c.set(14, 15, Rgba{60, 52, 48});
    c.set(23, 13, Rgba{60, 52, 48});
    c.outline(OUTLINE);
    return c;
}

Canvas paintIngot(Rgba top, Rgba front, Rgba side, Rgba shine, bool stamped) {
    Canvas c(32, 32);
    c.polygon({{9, 10}, {23, 10}, {26, 15}, {6, 15}}, top);
    c.rect(6, 15, 20, 7, front);
    c.polygon({{23, 10}, {26, 15}, {26, 22}, {25, 22}, {25, 15}}, side);
    c.rect(6, 21, 20, 1, shade(front, 0.75f));
    c.line(10, 11, 21, 11, shine);
    c.line(7, 16, 12, 16, shine);
    if (stamped) {
        // maker's mark and a diagonal glint tell steel from iron at a glance
        c.rect(14, 12, 4, 2, shade(top, 0.8f));
        c.line(17, 17, 19, 19, shine);
        c.line(18, 17, 20, 19, shine);
    }
    c.outline(OUTLINE);
    return c;
}

Canvas paintBottle(bool full) {
    Canvas c(32, 32);
    const Rgba glass{196, 230, 240, 120}, glassEdge{232, 250, 255, 210}, glassShadow{140, 184, 200, 190};
    c.ellipse(16.0f, 14.5f, 5.0f, 3.0f, glass); // shoulders
    c.rect(11, 14, 10, 11, glass);
    c.rect(12, 25, 8, 1, glass);
    c.rect(14, 8, 4, 6, glass);     // neck
    c.rect(13, 6, 6, 2, glassEdge); // lip
    if (full) {
        const Rgba liquid{58, 138, 222, 235}, liquidLight{120, 184, 244, 235};
        c.rect(12, 16, 8, 9, liquid);
        c.rect(12, 16, 8, 1, liquidLight);
        c.rect(13, 25, 6, 1, liquid);
        // red crown cap
        c.rect(13, 4, 6, 3, Rgba{204, 58, 48});
        c.rect(13, 4, 6, 1, Rgba{236, 110, 96});
    }
    c.rect(11, 15, 1, 9, glassEdge); // left reflection
    c.rect(20, 15, 1, 9, glassShadow);
    c.rect(14, 9, 1, 4, glassEdge);
    c.outline(OUTLINE);
    return c;
}

Canvas paintPlate(bool steel) {
    Canvas c(32, 32);
    const Rgba face = steel ? Rgba{184, 200, 218} : Rgba{120, 122, 130};
    const Rgba edge = steel ? Rgba{124, 140, 162} : Rgba{80, 82, 90};
    c.rect(7, 9, 18, 12, face);
    c.rect(7, 21, 18, 3, edge);
    c.rect(7, 9, 18, 1, shade(face, 1.3f));
    c.rect(7, 9, 1, 12, shade(face, 1.2f));
    if (steel) {
        // brushed diagonal shine
        const Rgba shine{236, 244, 252};
        c.line(10, 20, 20, 10, shine);
        c.line(13, 20, 23, 10, shine);
        c.line(14, 20, 24, 10, shade(face, 1.15f));
    } else {
        // rivets in the corners and a little rust
        for (int x : {9, 22})
            for (int y : {11, 18}) {
                c.set(x, y, Rgba{60, 62, 68});
                c.set(x, y - 1, Rgba{168, 170, 178});
            }
        c.rect(15, 14, 2, 1, Rgba{150, 92, 62});
        c.set(16, 15, Rgba{150, 92, 62});
    }
    c.outline(OUTLINE);
    return c;
}

Canvas paintGranulate() {
    Canvas c(32, 32);
    const Rgba heap{224, 224, 212}, shadow{184, 186, 178}, bright{252, 252, 246};
    c.ellipse(16.0f, 20.0f, 10.0f, 5.5f, heap);
    c.ellipse(16.0f, 15.5f, 6.5f, 5.0f, heap);
    c.rect(6, 21, 20, 4, shadow);
    c.ellipse(16.0f, 20.0f, 10.0f, 4.0f, heap);
    // individual pellets: a lit pixel with a shadow pixel under it, plus a few coloured ones
    Random rng(0x51a5u);
    for (int i = 0; i < 26; ++i) {
        int x = 7 + static_cast<int>(rng.next() % 18);
        int y = 11 + static_cast<int>(rng.next() % 13);
        if (c.get(x, y).a == 0 || c.get(x, y + 1).a == 0) continue;
        bool tinted = i % 6 == 0;
        c.set(x, y, tinted ? Rgba{110, 176, 232} : bright);
        c.set(x, y + 1, tinted ? Rgba{70, 128, 190} : shadow);
    }
    c.outline(OUTLINE);
    return c;
}

Canvas paintWater() {
    Canvas c(32, 32);
    const Rgba water{70, 150, 232}, deep{42, 104, 196}, light{188, 226, 255};
    c.ellipse(16.0f, 19.0f, 7.0f, 7.0f, water);
    c.polygon({{16, 5}, {22.2f, 16}, {9.8f, 16}}, water);
    // darker lower right crescent
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = x + 0.5f - 14.5f, dy = y + 0.5f - 17.5f;
            if (c.get(x, y).a && dx * dx + dy * dy > 6.3f * 6.3f) c.set(x, y, deep);
        }
    c.rect(11, 16, 2, 4, light);
    c.rect(12, 14, 2, 2, light);
    c.set(14, 12, light);
    c.set(19, 22, Rgba{120, 182, 246});
    c.outline(OUTLINE);
    return c;
}

Canvas paintGear() {
    Canvas c(32, 32);
    const Rgba plastic{242, 142, 40}, light{255, 190, 96}, dark{196, 100, 24};
    const float cx = 16.0f, cy = 16.0f;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::atan2(dy, dx) + 3.14159265f; // 0 .. 2 pi
            float sector = std::fmod(a * 8.0f / 6.2831853f, 1.0f);
            bool tooth = sector < 0.5f;
            float outer = tooth ? 10.5f : 7.8f;
            if (r > outer) continue;
            Rgba col = plastic;
            if (dx + dy < -4.0f) col = light; // lit from the upper left
            if (dx + dy > 5.0f) col = dark;
            if (r > 5.0f && r < 6.0f) col = shade(col, 0.85f); // moulded ring
            c.set(x, y, col);
        }
    c.cutEllipse(cx, cy, 2.6f, 2.6f);
    c.outline(OUTLINE);
    return c;
}

// ---- arm ------------------------------------------------------------------------------

const Rgba ARM_YELLOW{232, 184, 46};
const Rgba ARM_LIGHT{252, 222, 120};
const Rgba ARM_DARK{178, 132, 26};
const Rgba STEEL{128, 136, 146};
const Rgba STEEL_LIGHT{176, 184, 192};
const Rgba STEEL_DARK{78, 84, 92};

// Shaft of the given length with its pivot at (8, 9). The painted beam ends well before the
// hand point so cargo in the hand is not covered; the hand's wrist overlaps the beam's end.
Canvas paintShaft(int length, int beamEnd) {
    Canvas c(length, 18);
    c.ellipse(8.0f, 9.0f, 5.0f, 5.0f, STEEL); // inner joint under the base cap
    c.rect(8, 5, beamEnd - 8, 8, ARM_YELLOW);
    c.ellipse(static_cast<float>(beamEnd), 9.0f, 3.0f, 4.0f, ARM_YELLOW);
    c.rect(8, 5, beamEnd - 8, 2, ARM_LIGHT);
    c.rect(8, 11, beamEnd - 8, 2, ARM_DARK);
    // hazard stripes
    for (int x = 16; x + 6 < beamEnd - 2; x += 7)
        for (int k = 0; k < 2; ++k) c.line(x + k, 12, x + k + 6, 6, Rgba{46, 40, 34});
    // rivet where the hand is pinned
    c.set(beamEnd, 8, STEEL_DARK);
    c.set(beamEnd, 9, STEEL_DARK);
    if (length > 60) {
        // elbow plate halfway along the long shaft
        int mid = (8 + beamEnd) / 2;
        c.rect(mid - 2, 4, 5, 10, STEEL);
        c.rect(mid - 2, 4, 5, 1, STEEL_LIGHT);
        c.set(mid, 8, STEEL_DARK);
        c.set(mid, 9, STEEL_DARK);
    }
    c.outline(OUTLINE);
    return c;
}

// Hand of 28 x 32 with its pivot (14, 16) on the cargo's centre; it points east, the shaft
// comes in from the west. Pictures are symmetric about row 16.
Canvas paintHand(bool closed) {
    Canvas c(28, 32);
    auto mirrored = [&c](int x, int y, int w, int h, Rgba col) {
        c.rect(x, y, w, h, col);
        c.rect(x, 32 - y - h, w, h, col);
    };
    // Finger rows: open fingers spread wide, closed ones hug a cargo picture.
    const int fingerY = closed ? 5 : 1;
    // palm bar joining both fingers
    c.rect(2, fingerY, 4, 32 - 2 * fingerY, STEEL);
    c.rect(2, fingerY, 1, 32 - 2 * fingerY, STEEL_LIGHT);
    // wrist housing around the shaft's end
    c.rect(0, 12, 6, 8, ARM_YELLOW);
    c.rect(0, 12, 6, 1, ARM_LIGHT);
    c.rect(0, 19, 6, 1, ARM_DARK);
    // fingers
    mirrored(2, fingerY, 20, 3, STEEL);
    c.rect(2, fingerY, 20, 1, STEEL_LIGHT);
    c.rect(2, 31 - fingerY, 20, 1, STEEL_DARK);
    if (closed) {
        // tips bent inwards against the load, with rubber pads
        mirrored(21, fingerY + 2, 4, 4, STEEL);
        mirrored(24, fingerY + 3, 1, 3, Rgba{40, 40, 44});
    } else {
        // tips splayed outwards
        mirrored(21, fingerY, 4, 2, STEEL);
        mirrored(23, fingerY - 1, 2, 2, STEEL);
    }
    c.set(4, 16, STEEL_DARK); // hinge pin
    c.set(4, 15, STEEL_DARK);
    c.outline(OUTLINE);
    return c;
}

// One-tile base: a turret cap over the pivot with two clamps along the arm's transfer axis.
Canvas paintBase(bool horizontal) {
    Canvas c(32, 32);
    auto clamp = [&c, horizontal](int along, int across, int len, int wid, Rgba col) {
        if (horizontal)
            c.rect(along, across, len, wid, col);
        else
            c.rect(across, along, wid, len, col);
    };
    for (int along : {5, 22}) {
        clamp(along, 13, 5, 6, ARM_YELLOW);
        clamp(along, 13, 5, 1, ARM_LIGHT);
        clamp(along + 2, 15, 1, 2, STEEL_DARK); // bolt
    }
    c.ellipse(16.0f, 16.0f, 5.5f, 5.5f, STEEL);
    c.ellipse(15.3f, 15.3f, 3.6f, 3.6f, STEEL_LIGHT);
    c.ellipse(16.0f, 16.0f, 2.0f, 2.0f, STEEL_DARK);
    c.set(15, 15, Rgba{210, 216, 222});
    c.outline(OUTLINE);
    return c;
}

bool save(const Canvas& canvas, const std::filesystem::path& path) {
    return canvas.savePng(path);
}

} // namespace

bool writePictures(const std::filesystem::path& dir) {
    const std::function<Canvas()> cargo[CARGO_COUNT] = {
        paintLog,
        paintPlanks,
        paintCoal,
        paintIronOre,
        [] {
            return paintIngot({152, 150, 152}, {108, 106, 110}, {80, 78, 82}, {186, 184, 186}, false);
        },
        [] {
            return paintIngot({178, 196, 216}, {130, 148, 170}, {98, 114, 136}, {236, 244, 252}, true);
        },
        [] { return paintBottle(false); },
        [] { return paintBottle(true); },
        [] { return paintPlate(false); },
        [] { return paintPlate(true); },
        paintGranulate,
        paintWater,
        paintGear,
    };
    for (int i = 0; i < 13; ++i)
        if (!save(cargo[i](), dir / CARGO_FILES[i])) return false;

    // The beam's rounded end hides under the hand's wrist housing (12 to 8 units before the
    // hand point), so nothing of the shaft lies over the cargo the hand holds.
    const Canvas arm[6] = {
        paintShaft(48, 28), paintShaft(80, 60), paintHand(false), paintHand(true), paintBase(true), paintBase(false),
    };
    for (int i = 0; i < 6; ++i)
        if (!save(arm[i], dir / ARM_FILES[i])) return false;
    return true;
}

} // namespace assetgen
