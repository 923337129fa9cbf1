// Cloud buttons: the nine-piece frame around the text or a fixed centre, the
// click rectangle, states and sounds, bad frames and copies.

#include "support/ButtonStage.h"
#include "ui/CloudButton.h"
#include "ui/Picture.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using UI::cCloudButton;
using UI::iButton;
using P = UI::cCloudButton::ePiece;

namespace
{
using Events = std::vector<std::string>;

// Checks how a cloud button builds its frame from nine pieces of one texture, and how that frame
// relates to the click rectangle. load() makes a button from this section plus extra lines and
// gives it a text of 100 x 20; a following frame() then computes the layout that the tests read
// back. The centre rectangle cuts a 64 x 64 texture into 16 px borders around a 32 x 32 middle,
// and the expected numbers follow from that. No size is given here, so by default the size comes
// from the frame.
const char16_t* const CLOUD_INI = u"[cloud]\r\n"
                                  u"position=400,300\r\n"
                                  u"texture_normal=tex/frame.png\r\ntexture_hover=tex/frame_hover.png\r\n"
                                  u"texture_pressed=tex/frame.png\r\ntexture_disabled=tex/frame.png\r\n"
                                  u"rect_center=16,16,48,48\r\n"
                                  u"font_regular=fonts/test.tkf\r\nline_spacing=20\r\n"
                                  u"font_normal=fonts/test.png\r\nfont_hover=fonts/test.png\r\n"
                                  u"font_pressed=fonts/test.png\r\nfont_disabled=fonts/test.png\r\n"
                                  u"sound_active=on.wav\r\nsound_pressed=press.wav\r\n";

class CloudButtonTest : public Fixtures::ButtonStage
{
protected:
    void SetUp() override
    {
        ButtonStage::SetUp();
        addTestFont();
        addTexture(u"tex/frame.png", 64, 64);
        addTexture(u"tex/frame_hover.png", 64, 64);
    }

    // Extra lines are appended to the [cloud] section, so each must be a whole key line ending in
    // \r\n. The text is set after loading and is not laid out until a frame runs, which is why the
    // tests call frame() before reading sizes.
    std::unique_ptr<iButton> load(const std::u16string& extra = u"")
    {
        // The suffix is a letter counted up from 'a', so each load within a test gets its own
        // configuration name.
        iUIni* ini = addIni(u"ui/cloud" + std::u16string(1, char16_t(u'a' + m_files++)) + u".ini", CLOUD_INI + extra);
        std::unique_ptr<iButton> button(cCloudButton::createButton(nullptr));
        button->loadUIni(ini, u"cloud");
        button->setTextIndirect(u"ABCDEFGHIJ");  // 100 x 20
        recordCallbacks(*button);
        return button;
    }

    // The cast is unchecked and relies on the button having come from load().
    static cCloudButton& cloud(const std::unique_ptr<iButton>& b) { return static_cast<cCloudButton&>(*b); }

    // The horizontal and vertical extent of everything the frame drew.
    Rect drawnBounds()
    {
        drawFrame();
        // The bounds start inverted so that the first vertex replaces all four sides. If nothing
        // was drawn they stay inverted, and the size checks fail instead of passing by accident.
        Rect r(1e9f, 1e9f, -1e9f, -1e9f);
        for (const auto& v : frameVertices()) {
            r.leftTop.x = std::min(r.leftTop.x, v.x);
            r.leftTop.y = std::min(r.leftTop.y, v.y);
            r.rightBottom.x = std::max(r.rightBottom.x, v.x);
            r.rightBottom.y = std::max(r.rightBottom.y, v.y);
        }
        return r;
    }

private:
    int m_files = 0;
};
} // namespace

TEST_F(CloudButtonTest, FrameFitsTheTextWithMargins)
{
    auto button = load();
    frame();
    cCloudButton& c = cloud(button);
    // Half the text plus a margin of 3 gives hw = 50 + 3 = 53 and hh = 10 + 3 = 13. The centre is
    // therefore 106 x 26, and a 16 px border on each side makes 138 x 58.
    EXPECT_EQ(button->getSize(), Vector2(138, 58));  // hw 53, hh 13

    const struct
    {
        // Positions are piece centres relative to the button's centre: a corner lies at 53 + 8 =
        // 61 and 13 + 8 = 21. Corners keep scale 1, edges stretch along one axis only, and the
        // centre stretches along both, from 32 px to 106 and 26.
        P piece;
        Rect rect;
        Vector2 position;
        Vector2 scale;
        float deep;
    } pieces[] = {
        // Loaded depths: corners cover edges, edges cover the centre.
        {P::PIECE_LEFT, {0, 16, 16, 48}, {-61, 0}, {1, 26.0f / 32}, 0.001f},
        {P::PIECE_TOP_LEFT, {0, 0, 16, 16}, {-61, -21}, {1, 1}, 0.002f},
        {P::PIECE_TOP, {16, 0, 48, 16}, {0, -21}, {106.0f / 32, 1}, 0.001f},
        {P::PIECE_TOP_RIGHT, {48, 0, 64, 16}, {61, -21}, {1, 1}, 0.002f},
        {P::PIECE_RIGHT, {48, 16, 64, 48}, {61, 0}, {1, 26.0f / 32}, 0.001f},
        {P::PIECE_BOTTOM_RIGHT, {48, 48, 64, 64}, {61, 21}, {1, 1}, 0.002f},
        {P::PIECE_BOTTOM, {16, 48, 48, 64}, {0, 21}, {106.0f / 32, 1}, 0.001f},
        {P::PIECE_BOTTOM_LEFT, {0, 48, 16, 64}, {-61, 21}, {1, 1}, 0.002f},
        {P::PIECE_CENTER, {16, 16, 48, 48}, {0, 0}, {106.0f / 32, 26.0f / 32}, 0.0f},
    };
    for (const auto& p : pieces) {
        UI::cPicture* piece = c.getPiece(p.piece);
        EXPECT_EQ(piece->getTextureRect(0), p.rect) << p.piece;
        EXPECT_EQ(piece->getPosition(), p.position) << p.piece;
        EXPECT_FLOAT_EQ(piece->getScale().x, p.scale.x) << p.piece;
        EXPECT_FLOAT_EQ(piece->getScale().y, p.scale.y) << p.piece;
        EXPECT_EQ(toUTF8(piece->getTextureName(0)), "tex/frame.png") << p.piece;
        EXPECT_FLOAT_EQ(piece->getDeep(), p.deep) << p.piece;
    }
    EXPECT_FLOAT_EQ(c.getTextControl()->getDeep(), 0.5f);
    EXPECT_EQ(c.getTextureRect(), Rect(0, 0, 64, 64));  // taken from the texture
    // This is the centre of the top right piece, not the outer corner of the frame, which lies 8
    // px further out on both axes.
    EXPECT_EQ(c.getRightTopCornerPos(), Vector2(61, -21));

    // On screen the frame spans exactly the size, centred on the button
    // (up to the renderer's half-pixel shift).
    c.getTextControl()->hide();
    // The text was hidden just before, so only vertices of the frame pieces count towards the
    // bounds.
    const Rect drawn = drawnBounds();
    EXPECT_FLOAT_EQ(drawn.getWidth(), 138.0f);
    EXPECT_FLOAT_EQ(drawn.getHeight(), 58.0f);
    EXPECT_NEAR((drawn.leftTop.x + drawn.rightBottom.x) / 2, 400.0f, 0.5f);
    EXPECT_NEAR((drawn.leftTop.y + drawn.rightBottom.y) / 2, 300.0f, 0.5f);
}

TEST_F(CloudButtonTest, FixedCentreSizeIgnoresTheText)
{
    // The fixed centre gets no text margin: 200 + 32 = 232 and 40 + 32 = 72.
    auto button = load(u"center_size=200,40\r\n");
    frame();
    EXPECT_EQ(button->getSize(), Vector2(232, 72));
    EXPECT_FLOAT_EQ(cloud(button).getPiece(P::PIECE_CENTER)->getScale().x, 200.0f / 32);
    EXPECT_FLOAT_EQ(cloud(button).getPiece(P::PIECE_CENTER)->getScale().y, 40.0f / 32);
}

TEST_F(CloudButtonTest, GivenSizeOnlySetsTheClickRectangle)
{
    auto button = load(u"size=40,40\r\n");
    frame();
    EXPECT_EQ(button->getSize(), Vector2(40, 40));
    // The pieces still follow the text. The frame spans x 331 to 469, while the click rectangle
    // covers only 380 to 420, so the two probes below fall on either side of its edge.
    EXPECT_EQ(cloud(button).getPiece(P::PIECE_TOP_RIGHT)->getPosition(), Vector2(61, -21));
    moveFrame(430, 300);  // on the frame, outside the click rectangle
    EXPECT_EQ(button->getState(), iButton::BS_NORMAL);
    moveFrame(415, 300);
    EXPECT_EQ(button->getState(), iButton::BS_HOVER);
}

TEST_F(CloudButtonTest, LongerTextWidensTheFrameAtTheNextFrame)
{
    auto button = load();
    frame();
    button->setTextIndirect(u"ABCDEFGHIJKLMNO");  // 150 px
    // Setting the text alone leaves the old size in place; the layout catches up in the next
    // frame.
    EXPECT_EQ(button->getSize(), Vector2(138, 58));
    frame();
    // The new half width is 75 + 3 = 78, so the width is 156 + 32 = 188 and the corner moves to 78
    // + 8 = 86. The height does not change.
    EXPECT_EQ(button->getSize(), Vector2(188, 58));
    EXPECT_EQ(cloud(button).getPiece(P::PIECE_TOP_RIGHT)->getPosition(), Vector2(86, -21));
}

TEST_F(CloudButtonTest, StatesSwapTheTextureAndPlayTheHoverSoundOnlyOnEntering)
{
    auto button = load();
    frame();
    events.clear();
    moveFrame(400, 300);
    EXPECT_EQ(toUTF8(cloud(button).getPiece(P::PIECE_LEFT)->getTextureName(0)), "tex/frame_hover.png");
    pressFrame(400, 300);
    releaseFrame(400, 300);
    // The release inside returns the button to hover, yet the hover sound appears just once, from
    // the first entry.
    EXPECT_EQ(events, (Events{"sound on.wav", "sound press.wav", "down", "up", "click"}));
    EXPECT_EQ(button->getState(), iButton::BS_HOVER);
    button->disableButton();
    // Normal, pressed and disabled share one texture, so the name only proves that hover has
    // ended; the state check that follows tells which state replaced it.
    EXPECT_EQ(toUTF8(cloud(button).getPiece(P::PIECE_CENTER)->getTextureName(0)), "tex/frame.png");
    EXPECT_EQ(button->getState(), iButton::BS_DISABLED);
}

TEST_F(CloudButtonTest, ACentreOutsideTheFrameIsReportedAndNotLaidOut)
{
    // Left and right are both 16, so the centre has no width and a stretch factor of 106 / 0 would
    // have no meaning.
    auto button = load(u"rect_center=16,16,16,48\r\n");
    frame();
    // The second frame shows that the warning is given once and not repeated on each update.
    frame();
    int warnings = 0;
    // The comparison chain yields 0 or 1, which is added to the count. A line counts only if it is
    // a warning and names both the key and "cloud".
    for (const auto& line : logs.log.lines)
        warnings += line.first == LOG_WARNING && line.second.find("rect_center") != std::string::npos &&
                    line.second.find("cloud") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // A scale of 1 on all pieces shows that the layout never stretched them.
    for (unsigned p = 0; p < P::PIECE_COUNT; ++p)
        EXPECT_EQ(cloud(button).getPiece(p)->getScale(), Vector2(1, 1)) << p;
}

TEST_F(CloudButtonTest, CloneLaysOutTheSameFrame)
{
    auto button = load();
    frame();
    std::unique_ptr<UI::cControl> copy(button->clone(nullptr));
    auto* c = dynamic_cast<cCloudButton*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getOnClick(), nullptr);
    // A clone has larger depth steps than the loaded button's 0.002 and 0.001, but the order is
    // the same: corners above edges, and the text above both at 0.5.
    EXPECT_EQ(c->getPiece(P::PIECE_TOP_LEFT)->getDeep(), 0.2f);
    EXPECT_EQ(c->getPiece(P::PIECE_TOP)->getDeep(), 0.1f);
    EXPECT_EQ(c->getTextControl()->getDeep(), 0.5f);
    c->show();
    c->enable();
    c->activate();
    // The clone computes its own layout in this frame, after being shown, enabled and activated.
    // Matching the original's size also shows that the text was copied, since the size depends on
    // it.
    frame();
    EXPECT_EQ(c->getSize(), Vector2(138, 58));
    for (unsigned p = 0; p < P::PIECE_COUNT; ++p) {
        EXPECT_EQ(c->getPiece(p)->getTextureRect(0), cloud(button).getPiece(p)->getTextureRect(0)) << p;
        EXPECT_EQ(c->getPiece(p)->getScale(), cloud(button).getPiece(p)->getScale()) << p;
        EXPECT_EQ(c->getPiece(p)->getPosition(), cloud(button).getPiece(p)->getPosition()) << p;
    }
}
