// Frame sequences and animation descriptions read from configuration.

#include "core/Exception.h"
#include "core/UIni.h"
#include "support/RaisedMessage.h"
#include "ui/Animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Fixtures::raisedMessage;
using Frames = std::vector<uint32_t>;

namespace
{
// Builds a configuration held in memory, so no disk file is needed. It gives the file the name
// "anim.ini", which is the name the [included] section below uses to refer back to it.
cUIni ini(const std::u16string& text)
{
    std::vector<uint8_t> bytes = cUIni::encodeText(WString(text));
    return cUIni(u"anim.ini", bytes.data(), bytes.size());
}

// Stands in for the game's text table and answers a single key. The template holds the placeholder
// twice, so a replacement that stopped after the first one would show up in the compared messages.
bool lookup(const WString& key, WString& out)
{
    if (key != u"error_control_bad_anim_sequence")
        return false;
    out = u"Bad sequence '#sequence#' (#sequence#)";
    return true;
}

class SequenceErrors : public ::testing::Test
{
protected:
    void SetUp() override { Debug::setTextLookup(&lookup); }
    // The lookup is set outside the fixture object, so it has to be taken out again or it would
    // stay in force for later tests.
    void TearDown() override { Debug::setTextLookup(nullptr); }
};
} // namespace

TEST(AnimSequenceParser, ParsesPacksRangesAndRepeats)
{
    // An item is a number or a range, optionally followed by a repeat count. "1-3:2" runs 1 to 3
    // twice, a range may count down ("3-0"), and a count of 0 adds nothing, so "7:0, 8" gives just
    // 8.
    const struct
    {
        std::u16string text;
        Frames frames;
    } cases[] = {
        {u"1-4", {1, 2, 3, 4}},
        {u"1-3:2", {1, 2, 3, 1, 2, 3}},
        {u"4-1", {4, 3, 2, 1}},
        {u"5:3", {5, 5, 5}},
        {u"1,3, 2", {1, 3, 2}},
        {u"1 2", {1, 2}},
        {u"1-2:2, 7", {1, 2, 1, 2, 7}},
        {u"3-0", {3, 2, 1, 0}},
        {u"\t 2 - 4 : 1 ,\t6", {2, 3, 4, 6}},
        {u"7:0, 8", {8}},
        {u"1,", {1}},
        {u"", {}},
        {u"  \t ", {}},
        {u"12", {12}},
        // The last 32-bit number ends its run.
        {u"4294967294-4294967295", {4294967294u, 4294967295u}},
    };
    for (const auto& c : cases) {
        // The leftover 99 must be gone afterwards: parsing replaces the old contents instead of
        // appending, even when the text is empty.
        Frames out{99};
        UI::cAnimSequenceParser(c.text).parse(out);
        EXPECT_EQ(out, c.frames) << toUTF8(WString(c.text));
    }
}

TEST_F(SequenceErrors, MalformedTextRaisesWithTheSequenceInTheMessage)
{
    // A comma after the last item is accepted ("1," above), but an empty item between two commas
    // or a lone comma is not. A repeat count has to follow the range, so "1:2-3" fails.
    const std::u16string bad[] = {u"1,,2", u"1-", u"1a", u"1:2-3", u"2:", u"-1", u",", u"1-2-3", u"1:2:3", u"x"};
    for (const auto& text : bad) {
        Frames out;
        const std::string utf8 = toUTF8(WString(text));
        EXPECT_EQ(raisedMessage([&] { UI::cAnimSequenceParser(text).parse(out); }),
                  "Bad sequence '" + utf8 + "' (" + utf8 + ")")
            << utf8;
    }
}

TEST_F(SequenceErrors, WhatWasParsedBeforeTheErrorStays)
{
    Frames out;
    // There is no rollback: "1-3" and "5" are already stored when "x" raises.
    EXPECT_THROW(UI::cAnimSequenceParser(u"1-3, 5, x").parse(out), Debug::Exception);
    EXPECT_EQ(out, (Frames{1, 2, 3, 5}));
}

TEST_F(SequenceErrors, SequencesTooLongToHoldAreMalformedInsteadOfExhaustingMemory)
{
    // The limit counts the whole result, not one item: 1-60000 fits by itself, but two of them
    // make 120000 frames. "1-1000:1000" would make a million.
    const std::u16string huge[] = {u"1-4000000000", u"1-1000:1000", u"1-60000, 1-60000", u"5:4294967295"};
    for (const auto& text : huge) {
        Frames out;
        EXPECT_THROW(UI::cAnimSequenceParser(text).parse(out), Debug::Exception) << toUTF8(WString(text));
        // The output may keep a part after the error, but never more than the limit.
        EXPECT_LE(out.size(), UI::cAnimSequenceParser::MAX_FRAMES);
    }
    Frames out;
    // Exactly 65536 frames still pass, so the limit is inclusive.
    UI::cAnimSequenceParser(u"1-65536").parse(out);
    EXPECT_EQ(out.size(), 65536u);
}

TEST(Animation, DefaultsAndLoading)
{
    UI::sAnimation fresh;
    EXPECT_TRUE(fresh.picture.empty());
    EXPECT_TRUE(fresh.frames.empty());
    EXPECT_EQ(fresh.length, 1.0f);
    EXPECT_TRUE(fresh.looped);
    EXPECT_EQ(fresh.frameSize, Vector2(2, 2));

    // The sections differ in which keys they leave out, since the checks below are mostly about
    // what a missing key does.
    cUIni file = ini(u"[walk]\r\npicture=\"tex/walk.png\"\r\nanim_sequence=\"1-5\"\r\nanim_frame_delay=\"0.1\"\r\n"
                     u"anim_length=\"3\"\r\nanim_looped=\"0\"\r\n"
                     u"[count]\r\nanim_frame_count=\"8\"\r\nanim_frame_size=\"64,32\"\r\nanim_length=\"2\"\r\n"
                     u"[single]\r\nanim_frame_count=\"1\"\r\n"
                     u"[sheet]\r\nanim_frame_size=\"72,72\"\r\n"
                     u"[cell]\r\nanim_frame_size=\"72,72\"\r\nanim_sequence=\"1\"\r\n"
                     u"[included]\r\nini=\"anim.ini\"\r\ntag=\"walk\"\r\n");

    UI::sAnimation walk(&file, u"walk");
    EXPECT_EQ(walk.picture, u"tex/walk.png");
    EXPECT_EQ(walk.frames, (Frames{1, 2, 3, 4, 5}));
    // Five frames of 0.1 each make 0.5; the 3 from the length key is not used.
    EXPECT_FLOAT_EQ(walk.length, 0.5f);  // the frame delay wins over "anim_length"
    EXPECT_FALSE(walk.looped);
    EXPECT_EQ(walk.frameSize, Vector2(2, 2));

    // Loading over a value: "picture" empties when missing, the rest keeps.
    UI::sAnimation count = walk;
    // [count] has no loop key, so the false taken over from walk survives, while the frame count
    // of 8 replaces the five old frames with 1 to 8.
    count.loadUIni(&file, u"count");
    EXPECT_TRUE(count.picture.empty());
    EXPECT_EQ(count.frames, (Frames{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(count.frameSize, Vector2(64, 32));
    EXPECT_FLOAT_EQ(count.length, 2.0f);
    EXPECT_FALSE(count.looped);

    // A count of 1 leaves the frames as they are.
    UI::sAnimation single = walk;
    single.loadUIni(&file, u"single");
    EXPECT_EQ(single.frames, walk.frames);
    // The same section loaded into a new value shows that the count of 1 adds no frame of its own.
    UI::sAnimation none(&file, u"single");
    EXPECT_TRUE(none.frames.empty());
    // A frame size alone makes no frames either (the layer shows its whole
    // texture); one cell of a sheet is the sequence "1".
    UI::sAnimation sheet(&file, u"sheet");
    EXPECT_TRUE(sheet.frames.empty());
    EXPECT_EQ(sheet.frameSize, Vector2(72, 72));
    UI::sAnimation cell(&file, u"cell");
    EXPECT_EQ(cell.frames, (Frames{1}));

    // No include step.
    UI::sAnimation included(&file, u"included");
    // Had the "ini" and "tag" keys been followed, the picture and the five frames of [walk] would
    // be here.
    EXPECT_TRUE(included.picture.empty());
    EXPECT_TRUE(included.frames.empty());
}

TEST_F(SequenceErrors, AMalformedSequenceLeavesTheConstructor)
{
    // A frame count beyond what can be held raises just like a malformed sequence.
    cUIni file = ini(u"[bad]\r\nanim_sequence=\"1-\"\r\n[many]\r\nanim_frame_count=\"4000000000\"\r\n");
    EXPECT_EQ(raisedMessage([&] { UI::sAnimation a(&file, u"bad"); }), "Bad sequence '1-' (1-)");
    EXPECT_THROW(UI::sAnimation(&file, u"many"), Debug::Exception);
}
