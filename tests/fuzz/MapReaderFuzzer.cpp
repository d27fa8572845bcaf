// Feeds arbitrary bytes to the map reader. A refused text must leave the world exactly as it was; an accepted one
// must write a text that reads back and writes the same bytes again.

#include "game/Game.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string mapText(const Game& game) {
    std::string text;
    game.writeMap(text);
    return text;
}

[[noreturn]] void mismatch(const char* what) {
    std::fprintf(stderr, "map reader fuzzer: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const Game pristine;
    static const std::string pristineText = mapText(pristine);

    Game game = pristine;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (!game.readMap(input)) {
        if (mapText(game) != pristineText) mismatch("a refused text changed the world");
        return 0;
    }
    const std::string first = mapText(game);
    Game again;
    if (!again.readMap(std::string_view(first))) mismatch("the reader refused the writer's text");
    if (mapText(again) != first) mismatch("the second write differs from the first");
    return 0;
}
