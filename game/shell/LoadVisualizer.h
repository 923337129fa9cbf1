#pragma once

#include "core/Rect.h"
#include "core/Vector2.h"
#include "shell/GamePanel.h"
#include "shell/ResourceLoader.h"

#include <vector>

namespace UI
{
class cPicture;
class cText;
} // namespace UI

// The game's loading screen, built from "Config/Common/loader.ini":
// "COMMON" holds the panel keys and "texture_background" /
// "position_background" (depth 90), "texture_loading" / "position_loading"
// (depth 100) and "texture_progress" / "position_progress" (depth 110, the
// centre of the full bar), "rect_progress" (the bar's texture rectangle,
// left, top, right, bottom) and "size_progress"; "TEXT" a text pinned to the
// screen; "SIDE_PIC_1", "SIDE_PIC_2", ... (numbered without gaps) aligned
// pictures beside it, each with its "picture". The bar grows from the left
// as the files load.
class cLoadVisualizer : public iLoadVisualizer, public cGamePanel
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Common/loader.ini";

    explicit cLoadVisualizer(cComponent* parent);

    // The picture files the screen of these settings shows (its backdrop,
    // sign, bar, side pictures and the pictures of its text's fonts).
    static std::vector<WString> pictures(const iUIni& ini);
    ~cLoadVisualizer() override;

    void setProgress(unsigned loaded, unsigned total) override;
    // Shows the screen at full brightness with the bar hidden.
    void beginLoading() override;
    void endLoading() override;
    // Both stay set once set.
    bool isLoadingShown() const override { return m_shown; }
    bool isLoadingClosed() const override { return m_closed; }

    UI::cPicture* getProgressPicture() const { return m_progress_picture; }
    const Rect& getProgressRect() const { return m_progress_rect; }
    const std::vector<cAlignedPanel*>& getSidePictures() const { return m_side_pictures; }

private:
    // Loads a file the screen needs and keeps one reference until it goes.
    void holdFile(const WString& path);
    UI::cPicture* addPicture(iUIni* ini, const char16_t* textureKey, const char16_t* positionKey, float deep);

    UI::cPicture* m_progress_picture = nullptr;
    Rect m_progress_rect{0.0f, 0.0f, 256.0f, 128.0f};
    Vector2 m_progress_size{256.0f, 128.0f};
    bool m_shown = false;
    bool m_closed = false;
    std::vector<cAlignedPanel*> m_side_pictures;
    // The files this screen loaded itself, released with it.
    std::vector<WString> m_textures;
};
