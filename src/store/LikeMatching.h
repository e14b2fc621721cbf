#pragma once

#include <vector>

// SQL LIKE as the store matches it, on case-folded code points; shared by
// TextCollation::like and the engines' like().

// A LIKE pattern made ready once per statement: one entry a code point, with
// the wildcards told apart from escaped or plain characters.
struct LikePattern {
    enum : char32_t { Any = 0xFFFFFFFEu, Many = 0xFFFFFFFFu };
    std::vector<char32_t> items;
};

// Case-folded code points of UTF-8 text; a malformed byte stands for itself.
void foldedCodePoints(const char *s, int length, std::vector<char32_t> &out);
LikePattern compilePattern(const char *s, int length, char32_t escape, bool hasEscape);
// Time proportional to text × pattern at worst.
bool likeMatch(const LikePattern &pattern, const std::vector<char32_t> &text);
