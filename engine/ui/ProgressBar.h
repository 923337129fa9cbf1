#pragma once

#include "base/Export.h"
#include "core/Rect.h"
#include "core/Vector2.h"
#include "ui/Panel.h"

namespace UI
{
class cPicture;

// A panel that shows a fraction between 0 and 1 as part of a progress picture
// over a background picture. The filled part is cut out of the progress
// texture (its texture rectangle shrinks), so the image is revealed from one
// edge rather than stretched: from the left or the right, or vertically from
// the bottom or the top.
class TK_API cProgressBar : public cPanel
{
public:
    explicit cProgressBar(cComponent* parent);
    // A copy would share the two owned pictures.
    cProgressBar(const cProgressBar&) = delete;
    cProgressBar& operator=(const cProgressBar&) = delete;
    ~cProgressBar() override;

    eClassID getClassID() const override { return CLASS_PROGRESS_BAR; }
    bool isClassID(eClassID id) const override
    {
        return id == CLASS_COMPONENT || id == CLASS_CONTROL || id == CLASS_PANEL || id == CLASS_PROGRESS_BAR;
    }
    void loadUIni(iUIni* ini, const WString& section) override;

    // Shows the fraction x, limited to at most 1; 0 or less (or not a number)
    // hides the progress picture.
    void fill(float x);
    float getProgress() const { return m_progress; }
    // The part of the progress texture a full bar shows, in texels.
    const Rect& getProgressRect() const { return m_progress_rect; }
    // The corner of the part filled at x that lies toward larger x and y, in
    // the space of the bar's position, ignoring the bar's scale and angle.
    Vector2 getEndPos(float x) const;

    bool isVertical() const { return m_vertical; }
    bool isRightToLeft() const { return m_right_to_left; }
    cPicture* getProgressPicture() const { return m_progress_picture; }
    cPicture* getBackgroundPicture() const { return m_background_picture; }

protected:
    // Shows the stored progress again.
    void onShow() override;

private:
    // The cut texture rectangle and the picture's offset for the fraction a.
    void cut(float a, Rect& rect, Vector2& offset) const;

    cPicture* m_progress_picture = nullptr;
    cPicture* m_background_picture = nullptr;
    Rect m_progress_rect{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_vertical = false;
    // For a vertical bar: from the top down.
    bool m_right_to_left = false;
    float m_progress = 0.0f;
};
} // namespace UI
