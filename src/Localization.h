#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// German/English user-interface texts. Every on-screen text is written in German and translated
// when it is drawn: known phrases that start and end at word boundaries are replaced by their English.
namespace I18n {

// Unscoped on purpose: both I18n::German and I18n::Language::German work.
enum Language : int { German = 0, English = 1 };

struct LanguageInfo {
    Language language;
    const char* code;
    const char* nativeName;
};

// The language chooser lists the languages in this order.
inline constexpr std::array<LanguageInfo, 2> languages{{
    {German, "de", "DEUTSCH"},
    {English, "en", "ENGLISH"},
}};

// One row of the phrase table: a German key and its English text, both constant and non-empty.
struct Entry {
    std::string_view german;
    std::string_view english;
};

// The whole phrase table in its fixed order (401 rows).
std::span<const Entry> entries();

Language language();
void setLanguage(Language language);

// "de" gives German; every other text (empty, upper case, unknown) gives English.
Language fromCode(std::string_view code);
// "de" or "en"; a value in neither row gives "en".
const char* code(Language language);

// ASCII letters, digits and the underscore; every other byte (also UTF-8 sequence bytes) is a boundary.
constexpr bool wordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The text to show for a German text in the current language.
std::string text(std::string_view german);

// Appends the text to show to `out`; with a reused `out` this allocates nothing after warm-up.
void appendText(std::string_view german, std::string& out);

// Byte length of text(german) without building it.
std::size_t textLength(std::string_view german);

} // namespace I18n
