#include "tape/merge/alignment.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numeric>
#include <queue>
#include <tuple>

namespace tape {

namespace {

using Records = std::span<const FrameRecord>;
using Frame = std::int32_t; // a frame's number in its pass

// Gives a table's room back (`table = {}` would keep it: it assigns an empty list).
template <typename T> void Release(std::vector<T>& table) {
    std::vector<T>().swap(table);
}

// Room for `more` items at the end: an eighth more at a time rather than twice as much, so
// that a table that outgrows the room guessed for it costs little more than it holds.
template <typename T> void Grow(std::vector<T>& table, std::size_t more) {
    if (table.size() + more > table.capacity()) {
        table.reserve(std::max(table.size() + more, table.capacity() + table.capacity() / 8));
    }
}

// Pairs of a run and the places beside it compared by content at most: beyond, by count.
constexpr std::int64_t MaxComparedPairs = std::int64_t{1} << 22;
// Copies sharing a key where one has no timecode: compared pair by pair up to this many.
constexpr std::size_t MaxUncountedPairs = 64;
// Frames counted from both anchors: where to split them is looked for up to this many.
constexpr std::int32_t MaxSplitSearch = 1 << 16;

bool Repeats(const FrameRecord& earlier, const FrameRecord& later) {
    return later.timecode >= 0 && later.timecode == earlier.timecode &&
           later.Recorded() == earlier.Recorded() &&
           CompareContent(earlier, later) == Likeness::Same;
}

// Whether two copies may be of one place: nothing they carry says otherwise.
bool Compatible(const FrameRecord& a, const FrameRecord& b) {
    const Likeness content = CompareContent(a, b);
    if (content == Likeness::Different) {
        return false;
    }
    const bool bothCounted = a.tapeCount >= 0 && b.tapeCount >= 0;
    if (bothCounted && a.tapeCount != b.tapeCount) {
        return false;
    }
    if (a.Recorded() >= 0 && b.Recorded() >= 0 && a.Recorded() != b.Recorded()) {
        // A misread date beside a timecode and a picture that agree; otherwise another take.
        return bothCounted && content == Likeness::Same;
    }
    return true;
}

// Whether they are, by their picture and sound or their timecode.
bool Proven(const FrameRecord& a, const FrameRecord& b) {
    return Compatible(a, b) && (CompareContent(a, b) == Likeness::Same ||
                                (a.tapeCount >= 0 && a.tapeCount == b.tapeCount));
}

// The longest chain of items rising in `value`, taken in the given order: the indices of its
// items. Ties keep the earliest items.
template <typename Value> std::vector<std::int32_t> LongestRising(std::int64_t count, Value value) {
    std::vector<std::int32_t> tails;                // item ending the best chain of each length
    tails.reserve(static_cast<std::size_t>(count)); // never more, and often nearly as many
    std::vector<std::int32_t> before(static_cast<std::size_t>(count), -1);
    for (std::int32_t i = 0; i < count; ++i) {
        const auto v = value(i);
        const auto at = std::lower_bound(tails.begin(), tails.end(), v,
                                         [&](std::int32_t t, auto x) { return value(t) < x; });
        if (at != tails.begin()) {
            before[static_cast<std::size_t>(i)] = *(at - 1);
        }
        if (at == tails.end()) {
            tails.push_back(i);
        } else {
            *at = i;
        }
    }
    std::int32_t i = tails.empty() ? -1 : tails.back();
    const std::size_t length = tails.size();
    Release(tails); // its room is the chain's
    std::vector<std::int32_t> chain(length);
    for (std::size_t n = chain.size(); n > 0; --n) {
        chain[n - 1] = i;
        i = before[static_cast<std::size_t>(i)];
    }
    return chain;
}

// A pass's frames between two of its anchors (or before its first, after its last).
struct LooseRun {
    int pass = 0; // canonical
    Frame first = 0, end = 0;
    std::int32_t interval = 0; // the stretch before anchor `interval`; after the last one
    bool startBounded = false; // the pass holds the anchor just before
    bool endBounded = false;   // and the one just after
};

struct Place {
    std::array<Frame, MaxAlignedPasses> frame;
    std::int32_t origin = -1; // where it stood in the tape's layout before a pass was added
    Place() { frame.fill(-1); }
};

// The places of a stretch in one table: for each, a frame number for each pass and its
// origin, so that a long stretch (blank tape) costs a few bytes a place, not a Place.
class PlaceRows {
public:
    void Reset(int passes) {
        passes_ = static_cast<std::size_t>(passes);
        cells_.clear();
    }
    std::size_t size() const { return cells_.size() / (passes_ + 1); }
    bool empty() const { return cells_.empty(); }
    const Frame* operator[](std::size_t i) const { return cells_.data() + i * (passes_ + 1); }
    Frame* operator[](std::size_t i) { return cells_.data() + i * (passes_ + 1); }
    Frame Origin(std::size_t i) const { return (*this)[i][passes_]; }
    void Add(const Place& place) {
        Grow(cells_, passes_ + 1);
        cells_.insert(cells_.end(), place.frame.begin(),
                      place.frame.begin() + static_cast<std::ptrdiff_t>(passes_));
        cells_.push_back(place.origin);
    }
    void Add(const PlaceRows& from, std::size_t i) {
        Grow(cells_, passes_ + 1);
        cells_.insert(cells_.end(), from[i], from[i] + passes_ + 1);
    }
    void AddEmpty() {
        Grow(cells_, passes_ + 1);
        cells_.insert(cells_.end(), passes_ + 1, -1);
    }
    void Swap(PlaceRows& other) {
        cells_.swap(other.cells_);
        std::swap(passes_, other.passes_);
    }
    void Release() { tape::Release(cells_); }

private:
    std::size_t passes_ = 0;
    std::vector<Frame> cells_;
};

class Aligner {
public:
    explicit Aligner(std::span<const Records> given) : count_(static_cast<int>(given.size())) {
        canon_.resize(given.size());
        std::iota(canon_.begin(), canon_.end(), 0);
        // A canonical order of the passes decides every tie, so that their given order does
        // not change a place.
        std::stable_sort(canon_.begin(), canon_.end(), [&](int a, int b) {
            return Precedes(given[static_cast<std::size_t>(a)], given[static_cast<std::size_t>(b)]);
        });
        std::int64_t nodes = 0;
        for (int c = 0; c < count_; ++c) {
            pass_.push_back(given[static_cast<std::size_t>(canon_[c])]);
            base_.push_back(nodes);
            nodes += static_cast<std::int64_t>(pass_.back().size());
        }
        nodes_ = nodes;
    }

    Alignment Align() {
        out_.placeOf.resize(static_cast<std::size_t>(count_));
        out_.matched.assign(static_cast<std::size_t>(count_), 0);
        out_.repeated.assign(static_cast<std::size_t>(count_), 0);
        CountRepeats();
        FindAnchors();
        OrderAnchors();
        PlaceAll();
        return std::move(out_);
    }

private:
    static bool Precedes(Records a, Records b) {
        if (a.size() != b.size()) {
            return a.size() > b.size();
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            const auto ka = std::make_tuple(a[i].timecode, a[i].Recorded(), a[i].keyMask, a[i].keys,
                                            a[i].soundKey);
            const auto kb = std::make_tuple(b[i].timecode, b[i].Recorded(), b[i].keyMask, b[i].keys,
                                            b[i].soundKey);
            if (ka != kb) {
                return ka < kb;
            }
        }
        return false;
    }

    Records Pass(int c) const { return pass_[static_cast<std::size_t>(c)]; }
    const FrameRecord& At(int c, Frame f) const { return Pass(c)[static_cast<std::size_t>(f)]; }
    // Not the repeat of the frame before: asked again wherever needed rather than kept, a
    // few comparisons against a byte a frame.
    bool Live(int c, Frame f) const { return f == 0 || !Repeats(At(c, f - 1), At(c, f)); }
    std::int32_t& PlaceOf(int c, Frame f) {
        return out_.placeOf[static_cast<std::size_t>(canon_[c])][static_cast<std::size_t>(f)];
    }

    // A frame a pass holds twice in a row is one place: the copy after is dropped.
    void CountRepeats() {
        for (int c = 0; c < count_; ++c) {
            for (Frame f = 1; f < static_cast<Frame>(Pass(c).size()); ++f) {
                out_.repeated[static_cast<std::size_t>(canon_[c])] += !Live(c, f);
            }
        }
    }

    // --- Anchors: frames two passes agree on, unique in both, chained in order -------------

    // The union of frames that are one place: a node's parent, or at a root (its smallest
    // node) the passes it holds as ~mask, so that no table beside it is needed.
    std::int32_t Root(std::int64_t node) {
        auto* p = parent_.data();
        while (p[node] >= 0) {
            const std::int32_t up = p[node];
            if (p[up] >= 0) {
                p[node] = p[up];
            }
            node = up;
        }
        return static_cast<std::int32_t>(node);
    }

    void Join(std::int64_t a, std::int64_t b) {
        const std::int32_t ra = Root(a), rb = Root(b);
        const std::int32_t ma = ~parent_[static_cast<std::size_t>(ra)],
                           mb = ~parent_[static_cast<std::size_t>(rb)];
        if (ra == rb || (ma & mb) != 0) { // one place holds one frame of each pass
            return;
        }
        const std::int32_t root = std::min(ra, rb);
        parent_[static_cast<std::size_t>(std::max(ra, rb))] = root;
        parent_[static_cast<std::size_t>(root)] = ~(ma | mb);
    }

    // The pass's frames whole in sequence s, by that sequence's key, timecode, recording time.
    void SortBy(int c, int s, std::vector<Frame>& order) const {
        order.clear();
        order.reserve(Pass(c).size()); // once a pair, and no more than a frame of the pass
        for (Frame f = 0; f < static_cast<Frame>(Pass(c).size()); ++f) {
            const std::uint16_t mask = At(c, f).keyMask;
            if (Live(c, f) && (mask >> s & 1u) && (round_ == 0 || (mask & SoundKeyBit) != 0) &&
                (round_ == 0 ||
                 Unsure((c == pairA_ ? *matchA_ : *matchB_)[static_cast<std::size_t>(f)]))) {
                order.push_back(f);
            }
        }
        std::sort(order.begin(), order.end(), [&](Frame x, Frame y) {
            return std::tuple(Key(c, s, x), TimecodeOf(c, x), x) <
                   std::tuple(Key(c, s, y), TimecodeOf(c, y), y);
        });
    }

    // The picture's key of sequence s; in the second round the sound's too, which tells the
    // frames of a still picture apart where no timecode does.
    std::uint32_t Key(int c, int s, Frame f) const {
        const FrameRecord& r = At(c, f);
        return round_ == 0
                   ? r.keys[static_cast<std::size_t>(s)]
                   : (std::uint32_t{r.keys[static_cast<std::size_t>(s)]} << 16) | r.soundKey;
    }
    std::int32_t TimecodeOf(int c, Frame f) const { return At(c, f).timecode; }

    // A frame's match in the pair: -1 none yet, the other's frame, or -2 when several look
    // like it. For a frame at -2, the second round (picture and sound) notes in the same
    // room: -3 - the other's frame, or Ambiguous; -2 while it has found none.
    static constexpr Frame Ambiguous = std::numeric_limits<Frame>::min();
    static bool Unsure(Frame m) { return m == -2 || m <= -3; }
    void Note(std::vector<Frame>& match, Frame own, Frame other) const {
        Frame& m = match[static_cast<std::size_t>(own)];
        if (round_ == 0) {
            m = m == -1 || m == other ? other : -2;
        } else {
            m = m == -2 || m == -3 - other ? -3 - other : Ambiguous;
        }
    }

    // Looks at the copies that share a key: one with a timecode beside those with the same
    // timecode, one without beside all (a few of them at most).
    void JoinGroup(int a, int b, const Frame* ga, std::size_t na, const Frame* gb, std::size_t nb,
                   std::vector<Frame>& matchA, std::vector<Frame>& matchB) {
        const auto consider = [&](Frame i, Frame j) {
            const FrameRecord& x = At(a, i);
            const FrameRecord& y = At(b, j);
            // An anchor is sure: a recording time that differs is another take here.
            const bool sameTake =
                x.Recorded() < 0 || y.Recorded() < 0 || x.Recorded() == y.Recorded();
            if (sameTake && CompareContent(x, y) == Likeness::Same && Compatible(x, y)) {
                Note(matchA, i, j);
                Note(matchB, j, i);
            }
        };
        std::size_t ua = 0, ub = 0; // those without a timecode come first
        while (ua < na && TimecodeOf(a, ga[ua]) < 0) {
            ++ua;
        }
        while (ub < nb && TimecodeOf(b, gb[ub]) < 0) {
            ++ub;
        }
        if ((ua > 0 || ub > 0) && ua * nb + ub * na <= MaxUncountedPairs) {
            for (std::size_t i = 0; i < ua; ++i) {
                for (std::size_t j = 0; j < nb; ++j) {
                    consider(ga[i], gb[j]);
                }
            }
            for (std::size_t j = 0; j < ub; ++j) {
                for (std::size_t i = ua; i < na; ++i) {
                    consider(ga[i], gb[j]);
                }
            }
        }
        for (std::size_t x = ua, y = ub; x < na && y < nb;) {
            const std::int32_t ta = TimecodeOf(a, ga[x]), tb = TimecodeOf(b, gb[y]);
            if (ta != tb) {
                ta < tb ? ++x : ++y;
                continue;
            }
            std::size_t x2 = x + 1, y2 = y + 1;
            while (x2 < na && TimecodeOf(a, ga[x2]) == ta) {
                ++x2;
            }
            while (y2 < nb && TimecodeOf(b, gb[y2]) == tb) {
                ++y2;
            }
            if ((x2 - x) * (y2 - y) <= MaxUncountedPairs) {
                for (std::size_t i = x; i < x2; ++i) {
                    for (std::size_t j = y; j < y2; ++j) {
                        consider(ga[i], gb[j]);
                    }
                }
            } else { // look-alikes that nothing tells apart: no anchor among them
                const Frame none = round_ == 0 ? -2 : Ambiguous;
                for (std::size_t i = x; i < x2; ++i) {
                    matchA[static_cast<std::size_t>(ga[i])] = none;
                }
                for (std::size_t j = y; j < y2; ++j) {
                    matchB[static_cast<std::size_t>(gb[j])] = none;
                }
            }
            x = x2;
            y = y2;
        }
    }

    void JoinBy(int a, int b, int s, std::vector<Frame>& matchA, std::vector<Frame>& matchB) {
        SortBy(a, s, ia_);
        SortBy(b, s, ib_);
        std::size_t x = 0, y = 0;
        while (x < ia_.size() && y < ib_.size()) {
            const auto ka = Key(a, s, ia_[x]), kb = Key(b, s, ib_[y]);
            if (ka != kb) {
                ka < kb ? ++x : ++y;
                continue;
            }
            std::size_t x2 = x + 1, y2 = y + 1;
            while (x2 < ia_.size() && Key(a, s, ia_[x2]) == ka) {
                ++x2;
            }
            while (y2 < ib_.size() && Key(b, s, ib_[y2]) == kb) {
                ++y2;
            }
            JoinGroup(a, b, ia_.data() + x, x2 - x, ib_.data() + y, y2 - y, matchA, matchB);
            x = x2;
            y = y2;
        }
    }

    void PairAnchors(int a, int b) {
        std::vector<Frame> matchA(Pass(a).size(), -1), matchB(Pass(b).size(), -1);
        matchA_ = &matchA;
        matchB_ = &matchB;
        round_ = 0;
        for (int s = 0; s < KeySequences; ++s) {
            JoinBy(a, b, s, matchA, matchB);
        }
        // The frames the picture could not tell apart, again by picture and sound.
        pairA_ = a;
        if (std::find(matchA.begin(), matchA.end(), -2) != matchA.end()) {
            round_ = 1;
            for (int s = 0; s < KeySequences; ++s) {
                JoinBy(a, b, s, matchA, matchB);
            }
            for (std::vector<Frame>* match : {&matchA, &matchB}) {
                for (Frame& m : *match) {
                    m = m <= -3 && m != Ambiguous ? -3 - m : m <= -2 ? -2 : m;
                }
            }
            round_ = 0;
        }
        matchA_ = matchB_ = nullptr;
        // The frames of pass a matched both ways, in its order (in the sort's room).
        Release(ib_);
        std::vector<Frame>& paired = ia_;
        paired.clear();
        for (Frame i = 0; i < static_cast<Frame>(matchA.size()); ++i) {
            const Frame j = matchA[static_cast<std::size_t>(i)];
            if (j >= 0 && matchB[static_cast<std::size_t>(j)] == i) {
                paired.push_back(i);
            }
        }
        Release(matchB);
        // In order on both passes: a frame that agrees out of order is a look-alike elsewhere.
        const auto chain =
            LongestRising(static_cast<std::int64_t>(paired.size()), [&](std::int32_t k) {
                return matchA[static_cast<std::size_t>(paired[static_cast<std::size_t>(k)])];
            });
        for (const std::int32_t k : chain) {
            const Frame i = paired[static_cast<std::size_t>(k)];
            Join(base_[static_cast<std::size_t>(a)] + i,
                 base_[static_cast<std::size_t>(b)] + matchA[static_cast<std::size_t>(i)]);
        }
        Release(ia_);
    }

    void FindAnchors() {
        parent_.resize(static_cast<std::size_t>(nodes_));
        for (int c = 0; c < count_; ++c) {
            std::fill_n(parent_.begin() + base_[static_cast<std::size_t>(c)], Pass(c).size(),
                        ~static_cast<std::int32_t>(1u << c));
        }
        for (int a = 0; a < count_; ++a) {
            for (int b = a + 1; b < count_; ++b) {
                PairAnchors(a, b);
            }
        }
    }

    // --- The anchors in tape order: every pass's order at once -----------------------------

    // Calls link(from, to) for the groups of each two anchors in a row on a pass.
    template <typename Link> void ForEachLink(Link link) const {
        for (int c = 0; c < count_; ++c) {
            std::int32_t before = -1;
            for (Frame f = 0; f < static_cast<Frame>(Pass(c).size()); ++f) {
                const std::int32_t own = Node(c, f);
                if (own <= -2) {
                    if (before >= 0) {
                        link(before, -2 - own);
                    }
                    before = -2 - own;
                }
            }
        }
    }

    void OrderAnchors() {
        // Groups of two passes or more, numbered as the passes meet them. A group's root is
        // its first node, so the numbers take the union's own room: -2 - group at each node,
        // -1 at a frame no other pass shares.
        for (std::int64_t n = 0; n < nodes_; ++n) {
            if (parent_[static_cast<std::size_t>(n)] >= 0) {
                parent_[static_cast<std::size_t>(n)] = Root(n);
            }
        }
        std::int32_t groups = 0;
        for (std::int32_t& own : parent_) {
            if (own < 0) {
                own = std::popcount(static_cast<std::uint32_t>(~own)) < 2 ? -1 : -2 - groups++;
            } else {
                own = parent_[static_cast<std::size_t>(own)]; // its root's, numbered before it
            }
        }
        // Each pass says which of its anchors comes before which; the first (canonical) pass's
        // order decides where nothing does.
        std::vector<std::int32_t> order(static_cast<std::size_t>(groups), -1);
        {
            std::vector<std::int32_t> indegree(static_cast<std::size_t>(groups), 0);
            std::vector<std::int32_t> edgeStart(static_cast<std::size_t>(groups) + 1, 0);
            ForEachLink([&](std::int32_t from, std::int32_t to) {
                ++edgeStart[static_cast<std::size_t>(from) + 1];
                ++indegree[static_cast<std::size_t>(to)];
            });
            std::partial_sum(edgeStart.begin(), edgeStart.end(), edgeStart.begin());
            std::vector<std::int32_t> edges(static_cast<std::size_t>(edgeStart.back()));
            ForEachLink([&](std::int32_t from, std::int32_t to) {
                edges[static_cast<std::size_t>(edgeStart[static_cast<std::size_t>(from)]++)] = to;
            });
            for (std::size_t g = static_cast<std::size_t>(groups); g > 0; --g) { // back to starts
                edgeStart[g] = edgeStart[g - 1];
            }
            edgeStart[0] = 0;
            std::priority_queue<std::int32_t, std::vector<std::int32_t>, std::greater<>> ready;
            for (std::int32_t g = 0; g < groups; ++g) {
                if (indegree[static_cast<std::size_t>(g)] == 0) {
                    ready.push(g);
                }
            }
            std::int32_t placed = 0, unplaced = 0;
            while (placed < groups) {
                if (ready.empty()) { // passes that disagree in order: the earliest goes first
                    while (order[static_cast<std::size_t>(unplaced)] >= 0) {
                        ++unplaced;
                    }
                    ready.push(unplaced);
                }
                const std::int32_t g = ready.top();
                ready.pop();
                if (order[static_cast<std::size_t>(g)] >= 0) {
                    continue;
                }
                order[static_cast<std::size_t>(g)] = placed++;
                for (std::int32_t e = edgeStart[static_cast<std::size_t>(g)];
                     e < edgeStart[static_cast<std::size_t>(g) + 1]; ++e) {
                    const std::int32_t next = edges[static_cast<std::size_t>(e)];
                    if (--indegree[static_cast<std::size_t>(next)] == 0 &&
                        order[static_cast<std::size_t>(next)] < 0) {
                        ready.push(next);
                    }
                }
            }
        }
        anchors_ = groups;
        // A pass keeps the anchors that are in order on it; any other is a loose frame there.
        // Each node then holds the anchor it keeps (its place among the anchors), or -1.
        for (int c = 0; c < count_; ++c) {
            const auto frames = static_cast<Frame>(Pass(c).size());
            std::vector<Frame> links; // the pass's frames in a group
            links.reserve(static_cast<std::size_t>(
                std::count_if(parent_.begin() + base_[static_cast<std::size_t>(c)],
                              parent_.begin() + base_[static_cast<std::size_t>(c)] + frames,
                              [](std::int32_t own) { return own <= -2; })));
            for (Frame f = 0; f < frames; ++f) {
                if (Node(c, f) <= -2) {
                    links.push_back(f);
                }
            }
            const auto groupOrder = [&](Frame f) {
                return order[static_cast<std::size_t>(-2 - Node(c, f))];
            };
            std::vector<std::int32_t> kept =
                LongestRising(static_cast<std::int64_t>(links.size()), [&](std::int32_t t) {
                    return groupOrder(links[static_cast<std::size_t>(t)]);
                });
            // In place, as kept rises: kept[k] the frame, links[k] its anchor.
            for (std::size_t k = 0; k < kept.size(); ++k) {
                const Frame f = links[static_cast<std::size_t>(kept[k])];
                kept[k] = f;
                links[k] = groupOrder(f);
            }
            std::fill_n(parent_.begin() + base_[static_cast<std::size_t>(c)], frames, -1);
            for (std::size_t k = 0; k < kept.size(); ++k) {
                Node(c, kept[k]) = links[k];
            }
        }
    }

    // The anchor a pass keeps at a frame, or -1 (once the anchors are ordered).
    std::int32_t AnchorOf(int c, Frame f) const { return Node(c, f); }
    std::int32_t Node(int c, Frame f) const {
        return parent_[static_cast<std::size_t>(base_[static_cast<std::size_t>(c)] + f)];
    }
    std::int32_t& Node(int c, Frame f) {
        return parent_[static_cast<std::size_t>(base_[static_cast<std::size_t>(c)] + f)];
    }

    // --- Runs between anchors, and their places ---------------------------------------------

    void AddRun(int c, Frame first, Frame end, std::int32_t interval, bool start, bool stop) {
        for (Frame f = first; f < end; ++f) {
            if (Live(c, f)) {
                runs_.push_back({c, first, end, interval, start, stop});
                return;
            }
        }
    }

    void CollectRuns() {
        for (int c = 0; c < count_; ++c) {
            const auto frames = static_cast<Frame>(Pass(c).size());
            Frame last = -1; // the pass's anchor before, and its place among the anchors
            std::int32_t lastAnchor = -1;
            for (Frame f = 0; f < frames; ++f) {
                const std::int32_t anchor = AnchorOf(c, f);
                if (anchor < 0) {
                    continue;
                }
                if (last < 0) {
                    AddRun(c, 0, f, anchor, false, true);
                } else if (anchor == lastAnchor + 1) {
                    AddRun(c, last + 1, f, anchor, true, true);
                } else {
                    // The pass skips anchors that others hold (it lost frames there): its
                    // frames between are laid beside all the places from one to the other.
                    const std::size_t before = runs_.size();
                    AddRun(c, last + 1, f, lastAnchor, true, true);
                    if (runs_.size() > before) {
                        jumps_.push_back({runs_.back(), anchor});
                        runs_.pop_back();
                    }
                }
                last = f;
                lastAnchor = anchor;
            }
            if (last >= 0) { // else it matches nothing: refused by the caller
                AddRun(c, last + 1, frames, lastAnchor + 1, true, false);
            }
        }
        std::sort(runs_.begin(), runs_.end(), [](const LooseRun& x, const LooseRun& y) {
            return std::tie(x.interval, x.pass) < std::tie(y.interval, y.pass);
        });
    }

    bool Fits(const Frame* place, const FrameRecord& r, bool& proven) const {
        proven = false;
        for (int c = 0; c < count_; ++c) {
            const Frame f = place[c];
            if (f < 0) {
                continue;
            }
            if (!Compatible(At(c, f), r)) {
                return false;
            }
            proven = proven || Proven(At(c, f), r);
        }
        return true;
    }

    enum class Side { Left, Right, Both };

    // Whether a frame is of the place's kind: both with or both without a picture to
    // compare, and a timecode.
    bool SameKind(const Frame* place, const FrameRecord& r) const {
        for (int c = 0; c < count_; ++c) {
            const Frame f = place[c];
            if (f >= 0) {
                const FrameRecord& m = At(c, f);
                return ((m.keyMask & PictureKeys) != 0) == ((r.keyMask & PictureKeys) != 0) &&
                       (m.tapeCount >= 0) == (r.tapeCount >= 0);
            }
        }
        return false;
    }

    // Pairs frames xs[x0..x1) with places [y0..y1) by their count from the side(s) given,
    // where nothing they carry says otherwise. From both sides, the frames counted from the
    // start and those from the end are split where most pairs are of one kind (blank tape
    // beside blank tape), else in the middle.
    void ByCount(const LooseRun& run, std::int32_t x0, std::int32_t x1, std::int32_t y0,
                 std::int32_t y1, Side side) {
        const std::int32_t pairs = std::min(x1 - x0, y1 - y0);
        const auto fits = [&](std::int32_t x, std::int32_t y) {
            bool proven = false;
            return Fits(places_[static_cast<std::size_t>(y)],
                        At(run.pass, xs_[static_cast<std::size_t>(x)]), proven);
        };
        const auto alike = [&](std::int32_t x, std::int32_t y) {
            return fits(x, y) && SameKind(places_[static_cast<std::size_t>(y)],
                                          At(run.pass, xs_[static_cast<std::size_t>(x)]));
        };
        std::int32_t left = side == Side::Left ? pairs : side == Side::Right ? 0 : (pairs + 1) / 2;
        if (side == Side::Both && pairs > 0 && pairs <= MaxSplitSearch) {
            score_.assign(static_cast<std::size_t>(pairs) + 1, 0);
            for (std::int32_t t = 0; t < pairs; ++t) { // from the start: t+1 frames
                score_[static_cast<std::size_t>(t) + 1] =
                    score_[static_cast<std::size_t>(t)] + alike(x0 + t, y0 + t);
            }
            std::int32_t fromEnd = 0;
            std::int32_t best = -1;
            for (std::int32_t t = pairs; t >= 0; --t) { // t from the start, the rest from the end
                if (t < pairs) {
                    fromEnd += alike(x1 - 1 - (pairs - 1 - t), y1 - 1 - (pairs - 1 - t));
                }
                const std::int32_t score = score_[static_cast<std::size_t>(t)] + fromEnd;
                const bool nearer = std::abs(2 * t - pairs) < std::abs(2 * left - pairs);
                if (score > best || (score == best && nearer)) {
                    best = score;
                    left = t;
                }
            }
        }
        const auto pair = [&](std::int32_t x, std::int32_t y) {
            if (fits(x, y)) {
                assign_[static_cast<std::size_t>(x)] = y;
                ++countedNow_;
            }
        };
        for (std::int32_t t = 0; t < left; ++t) {
            pair(x0 + t, y0 + t);
        }
        for (std::int32_t t = 0; t < pairs - left; ++t) {
            pair(x1 - 1 - t, y1 - 1 - t);
        }
    }

    // Places the run's frames among the places of its stretch: by content or timecode in
    // order where they can be, by their count from the nearest match or anchor elsewhere.
    void Merge(const LooseRun& run) {
        xs_.clear();
        for (Frame f = run.first; f < run.end; ++f) {
            if (Live(run.pass, f)) {
                xs_.push_back(f);
            }
        }
        const auto n = static_cast<std::int32_t>(xs_.size());
        const auto m = static_cast<std::int32_t>(places_.size());
        assign_.assign(static_cast<std::size_t>(n), -1);
        std::vector<std::pair<std::int32_t, std::int32_t>> candidates;
        if (static_cast<std::int64_t>(n) * m <= MaxComparedPairs) {
            for (std::int32_t x = 0; x < n; ++x) {
                for (std::int32_t y = m - 1; y >= 0; --y) { // one match per frame in the chain
                    bool proven = false;
                    if (Fits(places_[static_cast<std::size_t>(y)],
                             At(run.pass, xs_[static_cast<std::size_t>(x)]), proven) &&
                        proven) {
                        candidates.emplace_back(x, y);
                    }
                }
            }
        }
        const auto chain =
            LongestRising(static_cast<std::int64_t>(candidates.size()), [&](std::int32_t k) {
                return candidates[static_cast<std::size_t>(k)].second;
            });
        provenNow_ += static_cast<std::int64_t>(chain.size());
        std::int32_t px = -1, py = -1;
        for (std::size_t t = 0; t <= chain.size(); ++t) {
            const bool last = t == chain.size();
            const std::int32_t nx = last ? n : candidates[static_cast<std::size_t>(chain[t])].first;
            const std::int32_t ny =
                last ? m : candidates[static_cast<std::size_t>(chain[t])].second;
            const bool leading = px < 0, trailing = last;
            Side side = Side::Both;
            if (leading && !trailing) {
                side = run.startBounded ? Side::Left : Side::Right;
            } else if (trailing && !leading) {
                side = run.endBounded ? Side::Right : Side::Left;
            } else if (leading && trailing) {
                side = run.startBounded && run.endBounded    ? Side::Both
                       : run.endBounded && !run.startBounded ? Side::Right
                                                             : Side::Left;
            }
            ByCount(run, px + 1, nx, py + 1, ny, side);
            if (!last) {
                assign_[static_cast<std::size_t>(nx)] = ny;
            }
            px = nx;
            py = ny;
        }
        PlaceRows& merged = merged_;
        merged.Reset(count_);
        std::int32_t y = 0;
        std::int32_t alone = 0;
        for (std::int32_t x = 0; x < n; ++x) {
            const std::int32_t to = assign_[static_cast<std::size_t>(x)];
            if (to >= 0) {
                while (y < to) {
                    merged.Add(places_, static_cast<std::size_t>(y++));
                }
                merged.Add(places_, static_cast<std::size_t>(y++));
            } else {
                merged.AddEmpty();
                ++alone;
            }
            merged[merged.size() - 1][run.pass] = xs_[static_cast<std::size_t>(x)];
        }
        while (y < m) {
            merged.Add(places_, static_cast<std::size_t>(y++));
        }
        places_.Swap(merged_);
        if (alone == n && m > 0) {
            nothingFrom_.push_back(run.pass);
        }
    }

    static std::int64_t Length(const LooseRun& run, const Aligner& self) {
        std::int64_t n = 0;
        for (Frame f = run.first; f < run.end; ++f) {
            n += self.Live(run.pass, f);
        }
        return n;
    }

    // The places of one stretch between two anchors, numbered from `next` on.
    void PlaceStretch(std::size_t from, std::size_t to, std::int64_t& next) {
        // The run the others are laid beside: between both anchors, the longest, then the
        // first in canonical order.
        if (from == to) {
            return;
        }
        if (to - from == 1) { // one pass only: its frames as they come
            const LooseRun& run = runs_[from];
            for (Frame f = run.first; f < run.end; ++f) {
                if (Live(run.pass, f)) {
                    Place place;
                    place.frame[static_cast<std::size_t>(run.pass)] = f;
                    Append(place, next);
                }
            }
            return;
        }
        auto& lengths = lengths_;
        lengths.clear();
        for (std::size_t r = from; r < to; ++r) {
            lengths.emplace_back(Length(runs_[r], *this), r);
        }
        std::stable_sort(lengths.begin(), lengths.end(), [&](const auto& a, const auto& b) {
            const auto& ra = runs_[a.second];
            const auto& rb = runs_[b.second];
            const bool ba = ra.startBounded && ra.endBounded, bb = rb.startBounded && rb.endBounded;
            return std::tie(ba, a.first) > std::tie(bb, b.first);
        });
        places_.Reset(count_);
        provenNow_ = countedNow_ = 0;
        nothingFrom_.clear();
        for (const auto& [length, r] : lengths) {
            Merge(runs_[r]);
        }
        const std::int64_t first = next;
        for (std::size_t k = 0; k < places_.size(); ++k) {
            Append(places_[k], next);
        }
        if (to - from < 2 || places_.empty()) {
            return;
        }
        const std::int64_t last = next - 1;
        out_.byCountFrames += countedNow_;
        if (countedNow_ > 0 && provenNow_ == 0) {
            Stretch(AlignedStretch::Kind::ByCount, first, last, -1);
        }
        bool differ = false;
        std::int64_t bounded = -1;
        for (const auto& [length, r] : lengths) {
            if (runs_[r].startBounded && runs_[r].endBounded) {
                differ = differ || (bounded >= 0 && bounded != length);
                bounded = length;
            }
        }
        if (differ) {
            AlignedStretch& s = Stretch(AlignedStretch::Kind::LengthsDiffer, first, last, -1);
            s.lengths.assign(static_cast<std::size_t>(count_), -1);
            for (const auto& [length, r] : lengths) {
                s.lengths[static_cast<std::size_t>(canon_[runs_[r].pass])] = length;
            }
        }
        for (const int c : nothingFrom_) {
            std::int64_t a = -1, b = -1;
            for (std::size_t k = 0; k < places_.size(); ++k) {
                if (places_[k][c] >= 0) {
                    a = a < 0 ? first + static_cast<std::int64_t>(k) : a;
                    b = first + static_cast<std::int64_t>(k);
                }
            }
            Stretch(AlignedStretch::Kind::MatchesNothing, a, b, canon_[c]);
        }
    }

    AlignedStretch& Stretch(AlignedStretch::Kind kind, std::int64_t first, std::int64_t last,
                            int pass) {
        AlignedStretch s;
        s.kind = kind;
        s.firstPlace = first;
        s.lastPlace = last;
        s.pass = pass;
        out_.stretches.push_back(std::move(s));
        return out_.stretches.back();
    }

    void NumberPlace(const Place& place, std::int64_t& next) {
        int copies = 0;
        for (int c = 0; c < count_; ++c) {
            const Frame f = place.frame[static_cast<std::size_t>(c)];
            if (f >= 0) {
                PlaceOf(c, f) = static_cast<std::int32_t>(next);
                ++copies;
            }
        }
        if (copies > 1) {
            for (int c = 0; c < count_; ++c) {
                out_.matched[static_cast<std::size_t>(canon_[c])] +=
                    place.frame[static_cast<std::size_t>(c)] >= 0;
            }
        }
        ++next;
    }

    void Append(const Frame* frames, std::int64_t& next) {
        Grow(layout_, static_cast<std::size_t>(count_));
        layout_.insert(layout_.end(), frames, frames + count_);
        ++next;
    }
    void Append(const Place& place, std::int64_t& next) { Append(place.frame.data(), next); }

    Place LaidOut(std::int64_t at) const {
        Place place;
        std::copy_n(layout_.begin() + at * count_, count_, place.frame.begin());
        place.origin = static_cast<std::int32_t>(at);
        return place;
    }

    // Lays the frames of a pass that skips anchors beside the places from one of its anchors
    // to the next, pass by pass, each pass in one sweep over the layout.
    void PlaceJumps() {
        std::stable_sort(jumps_.begin(), jumps_.end(), [](const Jump& a, const Jump& b) {
            return std::tie(a.run.pass, a.run.interval) < std::tie(b.run.pass, b.run.interval);
        });
        for (std::size_t j = 0; j < jumps_.size();) {
            const int c = jumps_[j].run.pass;
            const auto old =
                static_cast<std::int64_t>(layout_.size() / static_cast<std::size_t>(count_));
            std::vector<std::int32_t> moved(static_cast<std::size_t>(old), -1);
            std::vector<Frame> laid;
            laid.reserve(layout_.size() + static_cast<std::size_t>(count_) * 64);
            const auto lay = [&](auto from, auto to) {
                Grow(laid, static_cast<std::size_t>(to - from));
                laid.insert(laid.end(), from, to);
            };
            std::int64_t next = 0, at = 0;
            const auto keep = [&](std::int64_t upTo) {
                for (; at < upTo; ++at) {
                    moved[static_cast<std::size_t>(at)] = static_cast<std::int32_t>(next++);
                    lay(layout_.begin() + at * count_, layout_.begin() + (at + 1) * count_);
                }
            };
            for (; j < jumps_.size() && jumps_[j].run.pass == c; ++j) {
                const Jump& jump = jumps_[j];
                const std::int64_t from =
                    anchorAt_[static_cast<std::size_t>(jump.run.interval)] + 1;
                const std::int64_t to = anchorAt_[static_cast<std::size_t>(jump.to)];
                keep(from);
                places_.Reset(count_);
                for (std::int64_t k = from; k < to; ++k) {
                    places_.Add(LaidOut(k));
                }
                provenNow_ = countedNow_ = 0;
                nothingFrom_.clear();
                Merge(jump.run);
                out_.byCountFrames += countedNow_;
                for (std::size_t k = 0; k < places_.size(); ++k) {
                    if (places_.Origin(k) >= 0) {
                        moved[static_cast<std::size_t>(places_.Origin(k))] =
                            static_cast<std::int32_t>(next);
                    }
                    lay(places_[k], places_[k] + count_);
                    ++next;
                }
                at = to;
            }
            keep(old);
            layout_ = std::move(laid);
            for (std::int64_t& a : anchorAt_) {
                a = moved[static_cast<std::size_t>(a)];
            }
            for (AlignedStretch& s : out_.stretches) {
                s.firstPlace = moved[static_cast<std::size_t>(s.firstPlace)];
                s.lastPlace = moved[static_cast<std::size_t>(s.lastPlace)];
            }
        }
    }

    void PlaceAll() {
        CollectRuns();
        // Room for the places as the passes agree on them: the longest pass's, each a frame
        // number for every pass.
        std::size_t longest = 0;
        for (int c = 0; c < count_; ++c) {
            longest = std::max(longest, Pass(c).size());
        }
        layout_.reserve(longest * static_cast<std::size_t>(count_));
        std::vector<Frame> cursor(static_cast<std::size_t>(count_), 0);
        std::int64_t next = 0;
        std::size_t r = 0;
        anchorAt_.assign(static_cast<std::size_t>(anchors_), -1);
        for (std::int32_t k = 0; k <= anchors_; ++k) {
            std::size_t end = r;
            while (end < runs_.size() && runs_[end].interval == k) {
                ++end;
            }
            PlaceStretch(r, end, next);
            r = end;
            if (k == anchors_) {
                break;
            }
            Place anchor;
            for (int c = 0; c < count_; ++c) {
                const auto frames = static_cast<Frame>(Pass(c).size());
                Frame& at = cursor[static_cast<std::size_t>(c)];
                while (at < frames && AnchorOf(c, at) < 0) {
                    ++at;
                }
                if (at < frames && AnchorOf(c, at) == k) {
                    anchor.frame[static_cast<std::size_t>(c)] = at++;
                }
            }
            // Kept by no pass, it stays as a place to lay skipping passes beside, empty.
            anchorAt_[static_cast<std::size_t>(k)] = next;
            Append(anchor, next);
        }
        Release(parent_);
        PlaceJumps();
        places_.Release();
        merged_.Release();
        for (auto* table : {&xs_, &assign_, &score_}) {
            Release(*table);
        }
        Release(runs_);
        Release(jumps_);
        Release(lengths_);
        for (int c = 0; c < count_; ++c) {
            out_.placeOf[static_cast<std::size_t>(canon_[c])].assign(Pass(c).size(), NoPlace);
        }
        std::int64_t number = 0;
        const auto places =
            static_cast<std::int64_t>(layout_.size() / static_cast<std::size_t>(count_));
        // Once read, a place's first slot in the layout holds its number (-1: held by none).
        const auto numberAt = [&](std::int64_t at) -> Frame& {
            return layout_[static_cast<std::size_t>(at * count_)];
        };
        for (std::int64_t at = 0; at < places; ++at) {
            const Place place = LaidOut(at);
            bool any = false;
            for (int c = 0; c < count_; ++c) {
                any = any || place.frame[static_cast<std::size_t>(c)] >= 0;
            }
            numberAt(at) = any ? static_cast<Frame>(number) : -1;
            if (any) {
                NumberPlace(place, number);
            }
        }
        for (AlignedStretch& s : out_.stretches) {
            s.firstPlace = numberAt(s.firstPlace);
            s.lastPlace = numberAt(s.lastPlace);
        }
        for (std::int64_t a : anchorAt_) {
            out_.anchors += numberAt(a) >= 0;
        }
        out_.places = number;
        Release(layout_);
    }

    int count_;
    std::vector<int> canon_; // canonical position -> pass as given
    std::vector<Records> pass_;
    std::vector<std::int64_t> base_;
    std::int64_t nodes_ = 0;
    // The union of copies while anchors are found; then each node's anchor kept, or -1.
    std::vector<std::int32_t> parent_;
    std::int32_t anchors_ = 0;
    std::vector<LooseRun> runs_;
    struct Jump {
        LooseRun run;    // `interval` is the anchor it starts after
        std::int32_t to; // the anchor it ends before
    };
    std::vector<Jump> jumps_;
    std::vector<Frame> layout_; // the places in tape order, a frame number for each pass
    std::vector<std::int64_t> anchorAt_;
    PlaceRows places_, merged_;
    std::vector<std::pair<std::int64_t, std::size_t>> lengths_;
    std::vector<Frame> xs_;
    std::vector<Frame> ia_, ib_;
    int round_ = 0;
    int pairA_ = 0;
    const std::vector<Frame>* matchA_ = nullptr; // the pair's matches, for the second round
    const std::vector<Frame>* matchB_ = nullptr;
    std::vector<std::int32_t> score_;
    std::vector<std::int32_t> assign_;
    std::int64_t provenNow_ = 0, countedNow_ = 0;
    std::vector<int> nothingFrom_;
    Alignment out_;
};

} // namespace

Alignment AlignPasses(std::span<const std::span<const FrameRecord>> passes) {
    Aligner aligner(passes);
    return aligner.Align();
}

} // namespace tape
