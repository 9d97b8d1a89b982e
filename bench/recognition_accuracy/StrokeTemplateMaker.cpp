#include "bench/recognition_accuracy/StrokeTemplateMaker.h"

#include <algorithm>
#include <cstdio>

#include "game/combat/tracing/StrokeMatcher.h"

bool StrokeTemplateMaker::Training(int subject) const {
    return std::find(train_.begin(), train_.end(), subject) != train_.end();
}

void StrokeTemplateMaker::Add(const Drawing& d, const std::vector<eng::Vec3>& tracePoints) {
    if (!Training(d.subject)) return;
    if (std::optional<Shape> s = StrokeMatcher::Prepare(tracePoints)) samples_.push_back({d.subject, d.gesture, *s});
}

std::vector<std::pair<std::string, RuneStrokes>> StrokeTemplateMaker::Make(const std::vector<Rune>& runes,
                                                                           std::vector<std::string>& log) const {
    const size_t R = runes.size();
    // Templates with the participant they came from.
    std::vector<std::vector<std::pair<int, Shape>>> chosen(R);
    for (size_t r = 0; r < R; ++r) {
        std::optional<Shape> clean = StrokeMatcher::Prepare(runes[r].cleanPath);
        if (clean) chosen[r].push_back({0, *clean});
        std::vector<const Sample*> own;
        for (const Sample& s : samples_)
            if (s.glyph == runes[r].glyph) own.push_back(&s);
        // Greedy cover: each pick is the drawing that most raises how well the other participants' drawings of
        // the glyph are met by some template, so the set stands for hands rather than for one hand.
        std::vector<float> cover(own.size(), -1.0f);
        for (size_t d = 0; d < own.size(); ++d)
            for (const auto& t : chosen[r])
                cover[d] = std::max(cover[d], StrokeMatcher::Similarity(own[d]->shape, t.second));
        std::vector<bool> taken(own.size(), false);
        for (int k = 0; k < templatesPerGlyph; ++k) {
            double bestGain = 0;
            size_t best = own.size();
            for (size_t c = 0; c < own.size(); ++c) {
                if (taken[c]) continue;
                double gain = 0;
                for (size_t d = 0; d < own.size(); ++d)
                    if (own[d]->subject != own[c]->subject)
                        gain += std::max(0.0f, StrokeMatcher::Similarity(own[d]->shape, own[c]->shape) - cover[d]);
                if (gain > bestGain) {
                    bestGain = gain;
                    best = c;
                }
            }
            if (best == own.size()) break;
            taken[best] = true;
            chosen[r].push_back({own[best]->subject, own[best]->shape});
            for (size_t d = 0; d < own.size(); ++d)
                cover[d] = std::max(cover[d], StrokeMatcher::Similarity(own[d]->shape, own[best]->shape));
        }
    }

    // Every training drawing's score per rune against the templates of other participants only.
    const size_t N = samples_.size();
    std::vector<std::vector<float>> score(N, std::vector<float>(R, -1.0f));
    std::vector<int> truth(N, -1);
    for (size_t n = 0; n < N; ++n) {
        for (size_t r = 0; r < R; ++r) {
            if (samples_[n].glyph == runes[r].glyph) truth[n] = static_cast<int>(r);
            for (const auto& [subject, t] : chosen[r])
                if (subject != samples_[n].subject)
                    score[n][r] = std::max(score[n][r], StrokeMatcher::Similarity(samples_[n].shape, t));
        }
    }
    std::vector<float> threshold(R, 0.8f);
    auto objective = [&]() {
        long own = 0, wrong = 0, book = 0, other = 0, others = 0;
        for (size_t n = 0; n < N; ++n) {
            int pick = -1;
            float best = -1;
            for (size_t r = 0; r < R; ++r)
                if (score[n][r] > threshold[r] && score[n][r] > best) {
                    best = score[n][r];
                    pick = static_cast<int>(r);
                }
            if (truth[n] >= 0) {
                ++book;
                // New hands score a little lower than the tuning's: a drawing only just above its threshold
                // counts as lost.
                own += pick == truth[n] &&
                       score[n][static_cast<size_t>(pick)] > threshold[static_cast<size_t>(pick)] + margin;
                wrong += pick >= 0 && pick != truth[n];
            } else {
                ++others;
                other += pick >= 0;
            }
        }
        const double b = static_cast<double>(std::max(book, 1L)), o = static_cast<double>(std::max(others, 1L));
        return static_cast<double>(own) / b - wrongWeight * static_cast<double>(wrong) / b -
               otherWeight * static_cast<double>(other) / o;
    };
    // Coordinate ascent over a fine grid. Where several thresholds do equally well on the training drawings the
    // middle of their range is taken: it leaves room on both sides for hands the tuning never saw.
    for (int pass = 0; pass < 4; ++pass)
        for (size_t r = 0; r < R; ++r) {
            double bestJ = -1e300;
            float low = threshold[r], high = threshold[r];
            bool inRun = false;  // the best range found so far is still going on
            for (int step = 0; step < 198; ++step) {
                const float t = 0.5f + 0.0025f * static_cast<float>(step);
                threshold[r] = t;
                const double j = objective();
                if (j > bestJ + 1e-12) {
                    bestJ = j;
                    low = high = t;
                    inRun = true;
                } else if (inRun && j >= bestJ - 1e-12) {
                    high = t;
                } else {
                    inRun = false;
                }
            }
            threshold[r] = 0.5f * (low + high);
        }

    std::vector<std::pair<std::string, RuneStrokes>> out;
    for (size_t r = 0; r < R; ++r) {
        RuneStrokes s;
        // Rounded as the file keeps it, so the measured threshold is the shipped one.
        s.threshold = static_cast<float>(static_cast<int>(threshold[r] * 10000.0f + 0.5f)) / 10000.0f;
        for (const auto& t : chosen[r]) s.templates.push_back(t.second);
        char line[160];
        std::snprintf(line, sizeof line, "%-18s %2zu templates (clean path + %zu drawings), threshold %.4f",
                      runes[r].glyph.c_str(), s.templates.size(), s.templates.size() - 1,
                      static_cast<double>(s.threshold));
        log.push_back(line);
        out.emplace_back(runes[r].glyph, std::move(s));
    }
    return out;
}
