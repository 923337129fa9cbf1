/*
 * Loads a figure's sprite animations from configuration sections and keeps the one that fits its
 * state and facing running on a picture. The setters only record the entry, facing or base offset
 * and raise m_restart or m_changed; selectAnimation later turns that state into a side, puts it on
 * the picture and clears the flags. process then advances the picture and counts bursts in the
 * selected side's own pauseLeft and cyclesLeft. Loading raises no flag, so new offsets for a side
 * already on show reach the picture at the next selection.
 */
#include "world/AnimationSet.h"

#include "core/Convert.h"
#include "core/LogManager.h"
#include "core/Math.h"
#include "core/StringUtils.h"
#include "core/UIni.h"
#include "ui/Picture.h"

#include <algorithm>
#include <cmath>

namespace
{
// The sines of 67.5 and 22.5 degrees: each of the eight sides covers 45
// degrees around its direction.
constexpr float BORDER_FAR = 0.923879f;
constexpr float BORDER_NEAR = 0.382683f;

// Two unsigned numbers separated by one character ("2,4"). What does not
// parse is left as it was.
void readTwoUnsigned(uint32_t (&values)[2], const WString& text)
{
    // "2,4" gives 2 and 4. A lone "5" fills only the first value, so a count_cycles maximum still
    // at 0 stays 0 and bursts stay off.
    size_t pos = 0;
    for (int i = 0; i < 2; ++i) {
        if (i > 0) {
            if (pos >= text.size())
                return;
            ++pos; // the separator, whatever it is
        }
        while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t'))
            ++pos;
        const size_t start = pos;
        while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9')
            ++pos;
        if (pos == start)
            return;
        // A number too large for 32 bits leaves the value.
        Utils::fromWString(values[i], text.substr(start, pos - start));
    }
}

void readVector(Vector2& value, iUIni* ini, const WString& section, const WString& key)
{
    Utils::fromWString(value, ini->get(section, key));
}

// A left-hand side made from its right-hand twin: the same drawing, shown
// the other way round, with its offsets mirrored unless its own keys say
// otherwise.
void mirrorSide(cAnimationSet::sAnim& side, const cAnimationSet::sAnim& twin, iUIni* ini, const WString& section,
                const WString& suffix)
{
    // The twin must be complete before this copy, because later changes to it do not carry over.
    // An offset of (12, -30) becomes (-12, -30); an own offset key then replaces that and is taken
    // as written, without negation. mirrorY is toggled rather than set, so a twin that is already
    // flipped gives an unflipped side.
    side = twin;
    side.offset.x = -side.offset.x;
    side.mirrorY = !side.mirrorY;
    readVector(side.offset, ini, section, u"offset_" + suffix);
    side.itemOffset.x = -side.itemOffset.x;
    readVector(side.itemOffset, ini, section, u"item_offset_" + suffix);
}

// The keys of a side that has a drawing of its own.
void readOwnSide(cAnimationSet::sAnim& side, const WString& picture, iUIni* ini, const WString& section,
                 const WString& suffix)
{
    // The suffix takes the place of each "#": "walk_#" with "ur" becomes "walk_ur". A name without
    // "#" gives the same picture for every side.
    side.picture = Utils::stringReplaceAll(picture, u"#", suffix);
    readVector(side.offset, ini, section, u"offset_" + suffix);
    readVector(side.itemOffset, ini, section, u"item_offset_" + suffix);
    readVector(side.frameSize, ini, section, u"anim_frame_size_" + suffix);
}

void logWarning(const WString& text)
{
    iLogManager* logs = iLogManager::getInstance();
    if (logs == nullptr)
        return;
    if (iLog* log = logs->getLog(u"game"))
        log->write(LOG_WARNING, text);
}
} // namespace

// --- one side ------------------------------------------------------------------

void cAnimationSet::sAnim::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::sAnimation::loadUIni(ini, section);
    Utils::fromWString(mirrorX, ini->get(section, u"mirror_x"));
    Utils::fromWString(mirrorY, ini->get(section, u"mirror_y"));
    readVector(animDelay, ini, section, u"anim_delay");
    readTwoUnsigned(countCycles, ini->get(section, u"count_cycles"));
    readVector(offset, ini, section, u"offset");
    readVector(itemOffset, ini, section, u"item_offset");
}

// --- loading --------------------------------------------------------------------

cAnimationSet::cAnimationSet(UI::cPicture* picture) : m_picture(picture)
{
    // Room for the usual growth, not a limit; entryAt goes past it when asked.
    m_entries.reserve(8);
}

// Growing may move the entries, so a reference or sAnim pointer taken earlier must not be used
// after a call that adds one. Asking for index 5 of an empty set creates six entries.
cAnimationSet::sEntry& cAnimationSet::entryAt(uint32_t index)
{
    if (index >= m_entries.size())
        m_entries.resize(static_cast<size_t>(index) + 1);
    return m_entries[index];
}

void cAnimationSet::loadAnimation(iUIni* ini, uint32_t index, int32_t mode, const WString& section)
{
    // The entry and its mode are stored even without a configuration; its sides then keep the
    // values they had.
    sEntry& entry = entryAt(index);
    entry.mode = mode;
    if (ini == nullptr)
        return;
    switch (mode) {
    case MODE_SINGLE:
        entry.sides[0].loadUIni(ini, section);
        break;
    case MODE_TWO_WAY:
        loadTwoWay(entry, ini, section);
        break;
    case MODE_FOUR_WAY:
        loadFourWay(entry, ini, section);
        break;
    case MODE_EIGHT_WAY:
        loadEightWay(entry, ini, section);
        break;
    default:
        break;
    }
}

void cAnimationSet::loadTwoWay(sEntry& entry, iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    // Later keys win: "offset" is read first, then "offset_r" over it. The left side is made last
    // so that it mirrors the final right-hand values.
    sAnim& right = entry.sides[0];
    right.loadUIni(ini, section);
    readVector(right.offset, ini, section, u"offset_r");
    readVector(right.itemOffset, ini, section, u"item_offset_r");
    mirrorSide(entry.sides[1], right, ini, section, u"l");
}

void cAnimationSet::loadFourWay(sEntry& entry, iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    entry.sides[0].loadUIni(ini, section);
    // Copied before the "ur" keys are read, so that they do not leak into the down-right side.
    // Both start from the section's common keys.
    entry.sides[1] = entry.sides[0];
    const WString picture = ini->get(section, u"picture");
    readOwnSide(entry.sides[0], picture, ini, section, u"ur");
    readOwnSide(entry.sides[1], picture, ini, section, u"dr");
    mirrorSide(entry.sides[3], entry.sides[0], ini, section, u"ul");
    mirrorSide(entry.sides[2], entry.sides[1], ini, section, u"dl");
}

void cAnimationSet::loadEightWay(sEntry& entry, iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    static const char16_t* const OWN[5] = {u"u", u"ur", u"r", u"dr", u"d"};
    entry.sides[0].loadUIni(ini, section);
    for (int side = 1; side < 5; ++side)
        entry.sides[side] = entry.sides[0];
    const WString picture = ini->get(section, u"picture");
    for (int side = 0; side < 5; ++side)
        readOwnSide(entry.sides[side], picture, ini, section, OWN[side]);
    // Mirrored pairs add up to 8 (7 and 1, 6 and 2, 5 and 3), the same rule sideFor uses for
    // left-hand facings. Up and down have no twin.
    mirrorSide(entry.sides[7], entry.sides[1], ini, section, u"ul");
    mirrorSide(entry.sides[6], entry.sides[2], ini, section, u"l");
    mirrorSide(entry.sides[5], entry.sides[3], ini, section, u"dl");
}

// --- state ----------------------------------------------------------------------

void cAnimationSet::setAnimationIndex(uint32_t index)
{
    // An owner may name its state every frame: repeating the current index does not restart the
    // animation.
    if (index == m_current_entry)
        return;
    if (index >= m_entries.size()) {
        // An owner asking for a state its configuration never loaded keeps
        // showing the current one; said once, not every frame.
        if (std::find(m_reported_indices.begin(), m_reported_indices.end(), index) == m_reported_indices.end()) {
            m_reported_indices.push_back(index);
            logWarning(u"cAnimationSet::setAnimationIndex - animation " + Utils::toWString(index) +
                       u" is not loaded (" + Utils::toWString(static_cast<uint32_t>(m_entries.size())) +
                       u" loaded); keeping animation " + Utils::toWString(m_current_entry));
        }
        return;
    }
    m_current_entry = index;
    m_restart = true;
}

void cAnimationSet::setBaseOffset(const Vector2& offset)
{
    // An offset given while locked is dropped, not kept for the time after unlocking.
    if (m_offset_locked)
        return;
    if (offset.x != m_base_offset.x || offset.y != m_base_offset.y) {
        m_base_offset = offset;
        m_changed = true;
    }
}

void cAnimationSet::setDirection(const Vector2& facing)
{
    Vector2 normal = facing;
    normal.safeNormalize();
    // Compared with the last accepted facing, both at unit length: (3, 4) and (6, 8) are both
    // (0.6, 0.8) and cause no new selection. Tiny turns add up against that facing until they
    // exceed the tolerance.
    if (Math::abs(normal.x - m_facing.x) > Math::EPSILON || Math::abs(normal.y - m_facing.y) > Math::EPSILON) {
        m_facing = normal;
        m_changed = true;
    }
}

// --- selection ------------------------------------------------------------------

int32_t cAnimationSet::sideFor(int32_t mode, const Vector2& facing, int32_t current)
{
    // y grows downwards, so a negative y faces up. The eight-way borders are sines and need a
    // facing of unit length. A facing of (0, 0) gives side 0 in two-way mode, 1 in four-way and 2
    // in eight-way.
    const float x = facing.x;
    const float y = facing.y;
    switch (mode) {
    case MODE_SINGLE:
        return 0;
    case MODE_TWO_WAY:
        return x >= 0.0f ? 0 : 1;
    case MODE_FOUR_WAY:
        // A level facing counts as down: (1, 0) gives side 1 and (-1, 0) gives side 2.
        if (y < 0.0f)
            return x >= 0.0f ? 0 : 3;
        return x >= 0.0f ? 1 : 2;
    case MODE_EIGHT_WAY: {
        // Every border belongs to the sector below it (strict tests). No
        // hold band: facings come from path segments, which lie on sector
        // centres or cross a border once.
        int32_t side = 4;
        if (y < -BORDER_FAR)
            side = 0;
        else if (y < -BORDER_NEAR)
            side = 1;
        else if (y < BORDER_NEAR)
            side = 2;
        else if (y < BORDER_FAR)
            side = 3;
        // The borders above look only at y and give the right-hand side. For (-0.6, -0.8) they
        // give 1, which becomes 7, up-left.
        if (x < 0.0f && side >= 1 && side <= 3)
            side = 8 - side;
        return side;
    }
    default:
        return current;
    }
}

bool cAnimationSet::isFrontSide(int32_t mode, int32_t side)
{
    switch (mode) {
    case MODE_SINGLE:
    case MODE_TWO_WAY:
        return true;
    case MODE_FOUR_WAY:
        return side == 1 || side == 2;
    case MODE_EIGHT_WAY:
        // Pure right and left (2 and 6) count as front; only the three upward sides show the back.
        return side >= 2 && side <= 6;
    default:
        return false;
    }
}

void cAnimationSet::applyAnim(UI::cPicture* picture, const sAnim& anim, bool restart)
{
    if (picture == nullptr)
        return;
    picture->setAnimation(anim, restart ? UI::AO_START : UI::AO_CURRENT, 0.0f, 0);
    // The picture keeps its flags from the side shown before, so both are brought in line with the
    // new side, including switching a flip off.
    if (picture->getTransformFlag(UI::cControl::TF_MIRROR_X) != anim.mirrorX)
        picture->setTransformFlag(UI::cControl::TF_MIRROR_X, anim.mirrorX);
    if (picture->getTransformFlag(UI::cControl::TF_MIRROR_Y) != anim.mirrorY)
        picture->setTransformFlag(UI::cControl::TF_MIRROR_Y, anim.mirrorY);
}

void cAnimationSet::selectAnimation()
{
    if (m_current_entry >= m_entries.size()) {
        // Nothing loaded yet: nothing to show.
        m_changed = false;
        // m_restart stays set, so needsSelection remains true and the first update after an entry
        // is loaded selects it.
        return;
    }
    sEntry& entry = m_entries[m_current_entry];
    m_side = sideFor(entry.mode, m_facing, m_side);
    // An owner may change an entry's mode by hand; a side outside the table
    // would reach past the entry.
    const int32_t side = std::clamp<int32_t>(m_side, 0, SIDE_COUNT - 1);
    sAnim& anim = entry.sides[side];
    m_selected = true;
    m_selected_entry = m_current_entry;
    m_selected_side = side;

    applyAnim(m_picture, anim, m_restart);
    if (!m_offset_locked && m_picture != nullptr)
        m_picture->setPosition(anim.offset + m_base_offset);
    // Only a restart draws a burst here. After a mere turn, the new side goes on with whatever
    // pause and cycle count it already holds.
    if (m_restart)
        startBurst(anim, false);
    m_restart = false;
    m_changed = false;
}

void cAnimationSet::update(float dt)
{
    // Selecting first lets this frame's time run on the new side instead of the old one.
    if (needsSelection())
        selectAnimation();
    process(dt);
}

bool cAnimationSet::isFrontView()
{
    // This query can therefore change the picture, just as update does.
    if (needsSelection())
        selectAnimation();
    if (m_current_entry >= m_entries.size())
        return true;
    return isFrontSide(m_entries[m_current_entry].mode, m_side);
}

cAnimationSet::sAnim* cAnimationSet::getCurrentAnim()
{
    // After setAnimationIndex this is still the old side until the next selection. The pointer
    // reaches into m_entries and does not outlive their growth.
    if (!m_selected || m_selected_entry >= m_entries.size())
        return nullptr;
    return &m_entries[m_selected_entry].sides[m_selected_side];
}

// --- running --------------------------------------------------------------------

void cAnimationSet::startBurst(sAnim& anim, bool includeMaximum)
{
    // The pause comes before the burst's cycles, so a newly entered state waits too. With delays 2
    // and 5, a draw of 0.5 gives 3.5 seconds.
    const float r = Math::random();
    anim.pauseLeft = anim.animDelay.x + r * (anim.animDelay.y - anim.animDelay.x);
    // Counted in 64 bits and kept within the configured range: a maximum
    // below the minimum, or a draw of exactly 1, must not reach past it.
    const uint64_t lo = std::min(anim.countCycles[0], anim.countCycles[1]);
    const uint64_t hi = std::max(anim.countCycles[0], anim.countCycles[1]);
    // For counts 2 and 4 the span is 2 without the maximum, giving 2 or 3 cycles, and 3 with it,
    // giving 2, 3 or 4. Equal counts give that number either way.
    const uint64_t span = hi - lo + (includeMaximum ? 1u : 0u);
    const double r2 = Math::random();
    const uint64_t drawn = lo + static_cast<uint64_t>(std::trunc(r2 * static_cast<double>(span)));
    anim.cyclesLeft = static_cast<uint32_t>(std::min(drawn, hi));
}

void cAnimationSet::process(float dt)
{
    sAnim* anim = getCurrentAnim();
    if (anim == nullptr || m_picture == nullptr)
        return;
    // Without bursts the animation runs on continuously and anim_delay has no effect.
    if (anim->countCycles[1] == 0) {
        m_picture->rollAnimation(dt, 0);
        return;
    }
    anim->pauseLeft -= dt;
    if (anim->pauseLeft > 0.0f)
        return;
    // Reset so that the time of a running burst does not pile up as a negative pause. The frame
    // that ends a pause plays its whole dt.
    anim->pauseLeft = 0.0f;
    const float position = m_picture->getAnimPosition(0);
    const float length = m_picture->getAnimLength(0);
    // Reaching the length exactly already ends the cycle. At position 0.9 with dt 0.2 and length
    // 1.0, the next cycle starts at 0.1, so no time is lost.
    if (position + dt < length) {
        m_picture->rollAnimation(dt, 0);
        return;
    }
    // A cycle ends this frame.
    m_picture->setAnimPosition(position + dt - length, 0);
    // A burst drawn with no cycles ends after this one instead of counting
    // down from the largest number.
    if (anim->cyclesLeft > 0)
        --anim->cyclesLeft;
    if (anim->cyclesLeft > 0)
        return;
    // The picture rests at the carried-over position during the new pause. Unlike the first burst
    // after a restart, this one may draw the maximum.
    startBurst(*anim, true);
}
