/*
 * Keeps a trace or rune image as two bit masks, with a sorted list for alphas other than 0 and 1,
 * so that two grids compare by counting bits. A cell is in exactly one of the three places, and
 * SetAlpha moves it between them. FromTexture and FromRows build a grid, WriteTo and ToRows put
 * one out, and CountEqual gives the agreement that recognition scores.
 */
#include "game/combat/tracing/TraceGrid.h"

#include <algorithm>
#include <bit>

void TraceGrid::Put(Mask& m, int i, bool on) {
    // The low six bits pick the bit and the rest the word: cell 70 is bit 6 of word 1.
    uint64_t bit = uint64_t{1} << (i & 63);
    uint64_t& word = m[static_cast<size_t>(i >> 6)];
    word = on ? (word | bit) : (word & ~bit);
}

void TraceGrid::SetAlpha(int column, int row, float alpha) {
    if (!Inside(column, row)) return;
    int i = Index(column, row);
    // Both masks are written each time, so a cell going from 1 to 0 leaves the first as it enters
    // the second; any other alpha clears both.
    Put(ones_, i, alpha == 1.0f);
    Put(zeros_, i, alpha == 0.0f);
    // Finds the cell's entry or the place to insert it. The order matters to operator==, which
    // compares the lists entry by entry.
    auto it = std::lower_bound(others_.begin(), others_.end(), i,
                               [](const std::pair<int, float>& e, int index) { return e.first < index; });
    bool other = alpha != 1.0f && alpha != 0.0f;  // NaN lands here too, and never equals anything
    if (it != others_.end() && it->first == i) {
        if (other)
            it->second = alpha;
        else
            others_.erase(it);
    } else if (other) {
        others_.insert(it, {i, alpha});
    }
}

float TraceGrid::Alpha(int column, int row) const {
    if (!Inside(column, row)) return 0.0f;
    int i = Index(column, row);
    if (Bit(ones_, i)) return 1.0f;
    if (Bit(zeros_, i)) return 0.0f;
    for (const auto& [index, alpha] : others_)
        if (index == i) return alpha;
    return 0.0f;
}

TraceGrid TraceGrid::FromTexture(const eng::Texture2D& texture) {
    TraceGrid g;
    // Only at exactly this size does pixel i belong to cell i, column i % 16 and row i / 16.
    if (texture.width() == kSide && texture.height() == kSide && texture.GetPixels().size() == kCells) {
        // Every cell lies inside the image: read its pixels straight, as GetPixel would.
        const std::vector<eng::Color>& pixels = texture.GetPixels();
        for (int i = 0; i < kCells; ++i) {
            const float a = pixels[static_cast<size_t>(i)].a;
            // A new grid is already all zeros, so empty pixels need no write.
            if (a == 0.0f) continue;
            if (a == 1.0f) {
                Put(g.ones_, i, true);
                Put(g.zeros_, i, false);
            } else {
                g.SetAlpha(i % kSide, i / kSide, a);
            }
        }
        return g;
    }
    // A texture larger than the grid is not scaled down: only its first 16 columns and rows are
    // read.
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            float a = texture.GetPixel(c, r).a;
            if (a != 0.0f) g.SetAlpha(c, r, a);
        }
    return g;
}

void TraceGrid::WriteTo(eng::Texture2D& texture) const {
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) texture.SetPixel(c, r, eng::Color(0, 0, 0, Alpha(c, r)));
    texture.Apply();
}

int TraceGrid::CountEqual(const TraceGrid& other) const {
    int count = 0;
    // A cell is never in both masks of one grid, so no cell counts twice. A grid with 10 marked
    // cells against an empty one gives 246.
    for (size_t w = 0; w < ones_.size(); ++w)
        count += std::popcount((ones_[w] & other.ones_[w]) | (zeros_[w] & other.zeros_[w]));
    // Cells outside both masks on both sides: equal only when their stored values compare equal.
    for (const auto& [index, alpha] : others_)
        for (const auto& [otherIndex, otherAlpha] : other.others_)
            if (index == otherIndex && alpha == otherAlpha) ++count;
    return count;
}

int TraceGrid::MarkedCount() const {
    int count = 0;
    // Counts alpha exactly 1 only; a cell at 0.5 is not marked.
    for (uint64_t w : ones_) count += std::popcount(w);
    return count;
}

std::vector<std::string> TraceGrid::ToRows() const {
    std::vector<std::string> rows;
    // Row 0 is the bottom, so counting down puts the top row first.
    for (int r = kSide - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < kSide; ++c) {
            float a = Alpha(c, r);
            line += a == 1.0f ? '#' : (a == 0.0f ? '.' : '?');
        }
        rows.push_back(line);
    }
    return rows;
}

bool TraceGrid::FromRows(const std::vector<std::string>& rows, TraceGrid& out) {
    if (rows.size() != static_cast<size_t>(kSide)) return false;
    // Filled apart from `out`, so a bad character halfway through leaves the caller's grid as it
    // was. The '?' that ToRows writes is refused too.
    TraceGrid g;
    for (int i = 0; i < kSide; ++i) {
        const std::string& line = rows[static_cast<size_t>(i)];
        if (line.size() != static_cast<size_t>(kSide)) return false;
        for (int c = 0; c < kSide; ++c) {
            char ch = line[static_cast<size_t>(c)];
            if (ch == '#')
                g.Mark(c, kSide - 1 - i);
            else if (ch != '.')
                return false;
        }
    }
    out = g;
    return true;
}
