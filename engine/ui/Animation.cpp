#include "ui/Animation.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/UIni.h"

namespace UI
{
// --- sequence parser -----------------------------------------------------------

void cAnimSequenceParser::skipIgnored()
{
    while (!isEndOfString() && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t'))
        ++m_pos;
}

bool cAnimSequenceParser::readNumber(uint32_t& value)
{
    skipIgnored();
    if (isEndOfString() || m_text[m_pos] < u'0' || m_text[m_pos] > u'9')
        return false;
    value = 0;
    while (!isEndOfString() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9') {
        value = value * 10u + static_cast<uint32_t>(m_text[m_pos] - u'0');
        ++m_pos;
    }
    return true;
}

bool cAnimSequenceParser::readSeparator(char16_t& separator)
{
    skipIgnored();
    if (isEndOfString())
        return false;
    const char16_t c = m_text[m_pos];
    if (c != u'-' && c != u',' && c != u':')
        return false;
    ++m_pos;
    separator = c;
    return true;
}

bool cAnimSequenceParser::readFramePack(sFramePack& pack)
{
    skipIgnored();
    if (isEndOfString())
        return false;
    if (!readNumber(pack.first))
        throwBadFormatException();
    pack.last = pack.first;
    pack.repeat = 1;

    char16_t separator = 0;
    if (!readSeparator(separator) || separator == u',')
        return true;
    if (separator == u'-') {
        if (!readNumber(pack.last))
            throwBadFormatException();
        if (!readSeparator(separator) || separator == u',')
            return true;
        if (separator != u':')
            throwBadFormatException();
    }
    // ":" directly after the first number or after the range.
    if (!readNumber(pack.repeat))
        throwBadFormatException();
    if (readSeparator(separator) && separator != u',')
        throwBadFormatException();
    return true;
}

void cAnimSequenceParser::parse(std::vector<uint32_t>& out)
{
    out.clear();
    sFramePack pack;
    while (readFramePack(pack)) {
        // 64-bit counts: a run to 4294967295 ends and a huge product is seen.
        const uint64_t first = pack.first, last = pack.last;
        const uint64_t run = (first <= last ? last - first : first - last) + 1;
        const uint64_t total = run * pack.repeat;
        if (pack.repeat != 0 && (run > MAX_FRAMES || total > MAX_FRAMES - out.size()))
            throwBadFormatException();
        out.reserve(out.size() + static_cast<size_t>(total));
        for (uint32_t r = 0; r < pack.repeat; ++r) {
            if (first <= last) {
                for (uint64_t f = first; f <= last; ++f)
                    out.push_back(static_cast<uint32_t>(f));
            } else {
                for (uint64_t f = first + 1; f-- > last;)
                    out.push_back(static_cast<uint32_t>(f));
            }
        }
    }
}

void cAnimSequenceParser::throwBadFormatException() const
{
    Debug::raise(u"error_control_bad_anim_sequence", {{u"#sequence#", m_text}});
}

// --- keys -------------------------------------------------------------------------

void loadAnimationKeys(iUIni* ini, const WString& section, const WString& prefix, std::vector<uint32_t>& frames,
                       float& length, bool& looped, Vector2& frameSize)
{
    Utils::fromWString(looped, ini->get(section, prefix + u"_looped"));
    Utils::fromWString(length, ini->get(section, prefix + u"_length"));
    Utils::fromWString(frameSize, ini->get(section, prefix + u"_frame_size"));

    float delay = 0.0f;
    Utils::fromWString(delay, ini->get(section, prefix + u"_frame_delay"));

    const WString sequence = ini->get(section, prefix + u"_sequence");
    if (!sequence.empty()) {
        cAnimSequenceParser(sequence).parse(frames);
    } else {
        uint32_t count = 1;
        const WString countText = ini->get(section, prefix + u"_frame_count");
        Utils::fromWString(count, countText);
        if (count > cAnimSequenceParser::MAX_FRAMES)
            Debug::raise(u"error_control_bad_anim_sequence", {{u"#sequence#", countText}});
        // One frame is no animation: the layer keeps its rectangle or the
        // whole texture. A picture that shows one cell of a sheet says so
        // with the sequence "1".
        if (count > 1) {
            frames.resize(count);
            for (uint32_t i = 0; i < count; ++i)
                frames[i] = i + 1;
        }
    }

    if (delay > 0.0f)
        length = delay * static_cast<float>(frames.size());
}

// --- animation description ------------------------------------------------------------

sAnimation::sAnimation(iUIni* ini, const WString& section)
{
    sAnimation::loadUIni(ini, section);
}

void sAnimation::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    picture = ini->get(section, u"picture");
    loadAnimationKeys(ini, section, u"anim", frames, length, looped, frameSize);
}
} // namespace UI
