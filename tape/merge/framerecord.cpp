#include "tape/merge/framerecord.h"

#include "engine/framefacts.h"

#include <bit>
#include <cstring>

namespace tape {

namespace {

using dv::BlockSize;
using dv::BlocksPerSequence;

// Each sequence's audio and video blocks lie together after its header, subcode and VAUX
// blocks.
constexpr int FirstAudioVideoBlock = dv::LastVauxBlock + 1;
// A block's three identifier bytes say where it is (and carry bits a deck may set as it
// likes), not what the picture or sound is.
constexpr std::uint64_t PayloadOfFirstWord = ~std::uint64_t{0xFFFFFF}; // little-endian load
constexpr int WordsPerBlock = static_cast<int>(BlockSize / 8);
constexpr std::uint64_t Mix = 0x9E3779B97F4A7C15u;
// Fewer sequences whole in both copies than this prove nothing either way; among more, at most
// one in this many may differ in copies of one place (what a deck concealed unmarked).
constexpr int MinCommonSequences = 2;
constexpr int TolerancePerSequences = 8;

std::uint64_t Load(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Five independent lanes, two words of each block in each, so that the multiplications
// overlap and the lanes stay in registers (a block is ten words).
constexpr int Lanes = 5;
static_assert(WordsPerBlock == 2 * Lanes);

class BlockHash {
public:
    void Add(const std::uint8_t* block) {
        for (int half = 0; half < 2; ++half) {
            for (int l = 0; l < Lanes; ++l) {
                const int w = half * Lanes + l;
                std::uint64_t word = Load(block + w * 8);
                if (w == 0) {
                    word &= PayloadOfFirstWord;
                }
                std::uint64_t& h = lane_[l];
                h = (h ^ word) * Mix;
                h ^= h >> 29;
            }
        }
    }
    std::uint16_t Key() const {
        std::uint64_t h = 0;
        for (int l = 0; l < Lanes; ++l) {
            h ^= std::rotl(lane_[l], 13 * l);
        }
        return static_cast<std::uint16_t>(((h ^ (h >> 32)) * Mix) >> 48);
    }

private:
    std::uint64_t lane_[Lanes] = {1, 2, 3, 4, 5};
};

bool IsVideo(int place) {
    return dv::SequenceLayout[static_cast<std::size_t>(place % BlocksPerSequence)].sectionType ==
           dv::SctVideo;
}

std::int32_t MendedCount(std::int32_t previous, std::int32_t own, std::int32_t next) {
    if (own >= 0 && (previous < 0 || own == previous + 1)) {
        return own;
    }
    // A lone timecode that does not follow the one before while the next follows that one by
    // two is a misread (or a repeat, or missing), not a jump.
    if (previous >= 0 && next >= 0 && next == previous + 2) {
        return previous + 1;
    }
    return own;
}

} // namespace

FrameRecord RecordFrame(const std::uint8_t* frame, std::int64_t offset, dv::BlockStates& states,
                        const dv::FrameDamage* assessed) {
    FrameRecord r;
    const dv::FrameDamage damage =
        assessed != nullptr ? *assessed : dv::AssessFrame(frame, &states);
    r.Place(offset, damage.DamagedBlocks());
    const dv::FrameFacts facts = dv::ReadFrameFacts(frame);
    r.timecode = facts.timecode.present ? facts.timecode.Count() : -1;
    r.tapeCount = r.timecode;
    r.SetRecorded(facts.date.present && facts.time.present
                      ? dv::RecordingSeconds(facts.date, facts.time)
                      : -1);
    BlockHash sound;
    bool soundWhole = true;
    for (int s = 0; s < KeySequences; ++s) {
        BlockHash picture;
        bool pictureWhole = true;
        for (int k = FirstAudioVideoBlock; k < BlocksPerSequence; ++k) {
            const int place = s * BlocksPerSequence + k;
            const bool good = states[static_cast<std::size_t>(place)] == dv::BlockState::Good;
            const std::uint8_t* block = frame + place * BlockSize;
            if (IsVideo(place)) {
                pictureWhole = pictureWhole && good;
                if (pictureWhole) {
                    picture.Add(block);
                }
            } else {
                soundWhole = soundWhole && good;
                if (soundWhole) {
                    sound.Add(block);
                }
            }
        }
        if (pictureWhole) {
            r.keys[static_cast<std::size_t>(s)] = picture.Key();
            r.keyMask |= static_cast<std::uint16_t>(1u << s);
        }
    }
    if (soundWhole) {
        r.soundKey = sound.Key();
        r.keyMask |= SoundKeyBit;
    }
    return r;
}

Likeness CompareContent(const FrameRecord& a, const FrameRecord& b) {
    const unsigned common = a.keyMask & b.keyMask & PictureKeys;
    const int compared = std::popcount(common);
    if (compared < MinCommonSequences) {
        return Likeness::Unknown;
    }
    int differing = 0;
    for (int s = 0; s < KeySequences; ++s) {
        differing += (common >> s & 1u) && a.keys[s] != b.keys[s];
    }
    return differing * TolerancePerSequences <= compared && compared - differing >= 2
               ? Likeness::Same
               : Likeness::Different;
}

bool SoundDiffers(const FrameRecord& a, const FrameRecord& b) {
    return (a.keyMask & b.keyMask & SoundKeyBit) != 0 && a.soundKey != b.soundKey;
}

void MendTapeCounts(FrameRecord* records, std::int64_t count) {
    std::int32_t previous = -1;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int32_t next = i + 1 < count ? records[i + 1].timecode : -1;
        records[i].tapeCount = MendedCount(previous, records[i].timecode, next);
        previous = records[i].tapeCount;
    }
}

} // namespace tape
