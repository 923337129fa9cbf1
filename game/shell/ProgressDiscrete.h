#pragma once

#include "core/WString.h"
#include "ui/Panel.h"

#include <cstddef>
#include <vector>

class iUIni;

namespace UI
{
class cPicture;
}

// A progress indicator made of separate points (pictures) over a background
// picture: each point shows the filled or the empty texture. It answers to
// the class id of the progress bar. Feeders show how full they are with it.
//
// Keys: "pic_background", "auto_filtering" (of the background), "pic_empty",
// "pic_progress", "points_count" with "first_pos" and "offset" (points on a
// line), or "points" (positions separated by ";") when "points_count" is 0.
class cProgressDiscrete : public UI::cPanel
{
public:
    explicit cProgressDiscrete(cComponent* parent);
    cProgressDiscrete(const cProgressDiscrete&) = delete;
    cProgressDiscrete& operator=(const cProgressDiscrete&) = delete;
    ~cProgressDiscrete() override;

    eClassID getClassID() const override { return CLASS_PROGRESS_BAR; }
    bool isClassID(eClassID id) const override
    {
        return id == CLASS_COMPONENT || id == CLASS_CONTROL || id == CLASS_PANEL || id == CLASS_PROGRESS_BAR;
    }
    // Replaces the points; they get their textures at the next setProgress
    // (at the latest when the control is shown).
    void loadUIni(iUIni* ini, const WString& section) override;

    // Fills the first ceil(x * n) of the n points (a point partly reached
    // counts as filled); x is limited to 0..1.
    void setProgress(float x);
    float getProgress() const { return m_progress; }

    // How many points x fills out of count: 0 for x <= 0 (or not a
    // number), all for x >= 1, else x * count rounded up. A product that
    // lands on a whole number within rounding noise counts as that number.
    static size_t filledPoints(float x, size_t count);

    UI::cPicture* getBackground() const { return m_background; }
    const std::vector<UI::cPicture*>& getPoints() const { return m_points; }
    const WString& getFilledTexture() const { return m_filled_texture; }
    const WString& getEmptyTexture() const { return m_empty_texture; }

protected:
    // Shows the stored progress again.
    void onShow() override;

private:
    void deletePoints();
    void addPoint(const Vector2& position);

    UI::cPicture* m_background = nullptr;
    std::vector<UI::cPicture*> m_points;
    WString m_filled_texture;
    WString m_empty_texture;
    float m_progress = 0.0f;
};
