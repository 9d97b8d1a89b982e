// The 16 x 16 trace grid in 256 bits: which cells hold alpha exactly 1, which exactly 0, and (rarely) any other
// alpha by value. CountEqual gives exactly the number of cells whose alphas compare equal, cell by cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Texture2D.h"

class TraceGrid {
public:
    static constexpr int kSide = 16;
    static constexpr int kCells = kSide * kSide;

    // Every cell empty (alpha 0).
    TraceGrid() { zeros_.fill(~uint64_t{0}); }

    // Cell (column c, row r) is index c + 16 r; row 0 is the bottom. Out-of-grid cells are ignored.
    void Mark(int column, int row) {
        // A trace's stamps are hundreds of marks on a grid of plain cells: two bits each, no search.
        if (!others_.empty()) return SetAlpha(column, row, 1.0f);
        if (!Inside(column, row)) return;
        const int i = Index(column, row);
        const uint64_t bit = uint64_t{1} << (i & 63);
        ones_[static_cast<size_t>(i >> 6)] |= bit;
        zeros_[static_cast<size_t>(i >> 6)] &= ~bit;
    }
    void SetAlpha(int column, int row, float alpha);
    float Alpha(int column, int row) const;
    bool IsMarked(int column, int row) const { return Inside(column, row) && Bit(ones_, Index(column, row)); }

    // Read through GetPixel, so a texture of another size reads clamped at its edges as a rune image does.
    static TraceGrid FromTexture(const eng::Texture2D& texture);
    // Alpha 1 for marked cells, 0 for empty ones, colour (0, 0, 0, alpha).
    void WriteTo(eng::Texture2D& texture) const;

    int CountEqual(const TraceGrid& other) const;
    int MarkedCount() const;

    // Sixteen strings of sixteen characters, top row first: '#' alpha 1, '.' alpha 0, '?' any other alpha.
    std::vector<std::string> ToRows() const;
    // Same form; false (grid unchanged) unless there are 16 rows of 16 '#' or '.' characters.
    static bool FromRows(const std::vector<std::string>& rows, TraceGrid& out);

    bool operator==(const TraceGrid& o) const { return ones_ == o.ones_ && zeros_ == o.zeros_ && others_ == o.others_; }

private:
    using Mask = std::array<uint64_t, kCells / 64>;
    static bool Inside(int c, int r) { return c >= 0 && r >= 0 && c < kSide && r < kSide; }
    static int Index(int c, int r) { return c + kSide * r; }
    static bool Bit(const Mask& m, int i) { return (m[static_cast<size_t>(i >> 6)] >> (i & 63)) & 1u; }
    static void Put(Mask& m, int i, bool on);

    Mask ones_{};
    Mask zeros_{};
    // Cells whose alpha is neither 0 nor 1 (bad content only), sorted by index.
    std::vector<std::pair<int, float>> others_;
};
