#pragma once

#include "core/Rect.h"
#include "core/WString.h"
#include "ui/Panel.h"

class iUIni;

namespace UI
{
class cPicture;
} // namespace UI

// A board of the interface as tall as what it holds, so that a column of
// controls whose length changes sits on a plate of its own rather than on
// the field: a top and a bottom piece at their own size with a middle piece
// stretched between them, all centred on one vertical line of the owner.
// The owner names the span of its own coordinates to hold (fit); the board
// reaches its margin beyond it above and below.
// Keys of its section: "picture_top", "picture_middle", "picture_bottom",
// "position" (the centre line's x in the owner's coordinates, and 0),
// "margin", "deep" (under the controls it holds).
class cGMStretchPlate : public UI::cPanel
{
public:
    explicit cGMStretchPlate(cComponent* parent);
    ~cGMStretchPlate() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // Holds the owner's span from top to bottom; an empty span, or a board
    // loaded without pictures, hides it.
    void fit(float top, float bottom);
    // The board's rectangle in the owner's coordinates (as last fitted).
    Rect getRect();

    UI::cPicture* getTop() const { return m_top; }
    UI::cPicture* getMiddle() const { return m_middle; }
    UI::cPicture* getBottom() const { return m_bottom; }
    float getMargin() const { return m_margin; }

private:
    UI::cPicture* m_top = nullptr;
    UI::cPicture* m_middle = nullptr;
    UI::cPicture* m_bottom = nullptr;
    float m_margin = 0.0f;
    float m_from = 0.0f;
    float m_to = 0.0f;
};
