#pragma once

#include "base/Export.h"
#include "core/Vector2.h"
#include "core/WString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class iUIni;

namespace UI
{
// A sprite-sheet animation: the sheet's texture, the size of one frame, the
// length of one pass in seconds, whether it loops, and the frames to show
// (numbered from 1, row by row from the top-left cell).
struct TK_API sAnimation
{
    WString picture;
    std::vector<uint32_t> frames;
    float length = 1.0f;
    bool looped = true;
    Vector2 frameSize{2.0f, 2.0f};

    sAnimation() = default;
    sAnimation(iUIni* ini, const WString& section);
    sAnimation(const sAnimation&) = default;
    sAnimation& operator=(const sAnimation&) = default;
    virtual ~sAnimation() = default;

    // "picture" (empty when missing), "anim_looped", "anim_length",
    // "anim_frame_size", "anim_frame_delay", "anim_sequence" or
    // "anim_frame_count". No include step.
    virtual void loadUIni(iUIni* ini, const WString& section);
};

// Turns a frame sequence text into frame numbers. A sequence is a list of
// packs separated by "," or by blanks: N, N-M (counting down when N > M), and
// either followed by ":R" to repeat the run R times. Malformed text raises
// "error_control_bad_anim_sequence" with "#sequence#" replaced by the text.
class TK_API cAnimSequenceParser
{
public:
    struct sFramePack
    {
        uint32_t first = 0;
        uint32_t last = 0;
        uint32_t repeat = 1;
    };

    // No sequence may give more frames than this; a longer one is malformed
    // (configuration must not be able to ask for gigabytes).
    static constexpr size_t MAX_FRAMES = 65536;

    explicit cAnimSequenceParser(const WString& text) : m_text(text) {}

    // Empties out, then appends the frames of every pack in order. On an
    // error what was appended so far stays.
    void parse(std::vector<uint32_t>& out);

private:
    bool readFramePack(sFramePack& pack);
    bool readNumber(uint32_t& value);
    bool readSeparator(char16_t& separator);
    void skipIgnored();
    bool isEndOfString() const { return m_pos >= m_text.size(); }
    [[noreturn]] void throwBadFormatException() const;

    const WString& m_text;
    size_t m_pos = 0;
};

// The animation keys of one layer, shared by the animation description, the
// picture and the 3D sprite: prefix is "anim" (or "anim2" for a second layer).
// Reads prefix + "_length", "_looped", "_frame_size" into the values (missing
// keys keep them), then "_frame_delay", "_sequence" or "_frame_count" into the
// frames, and sets the length from a positive frame delay.
TK_API void loadAnimationKeys(iUIni* ini, const WString& section, const WString& prefix, std::vector<uint32_t>& frames,
                              float& length, bool& looped, Vector2& frameSize);
} // namespace UI
