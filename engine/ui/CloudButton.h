#pragma once

#include "core/Color.h"
#include "base/Export.h"
#include "core/Poly.h"
#include "core/Rect.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/Button.h"

namespace UI
{
class cPicture;
class cText;

// A button drawn as a nine-piece frame cut from one texture: four corners at
// their own size, four edges stretched along one axis and a centre stretched
// along both, so the frame takes any size without distorting its corners. By
// default the centre area is the text's size plus margins; "center_size" fixes
// it. The click region is the size rectangle (scaled by the button's own
// scale) or a polygon, around the absolute position.
class TK_API cCloudButton : public iButton
{
public:
    // The pieces in the order the button keeps them.
    enum ePiece : unsigned
    {
        PIECE_LEFT = 0,
        PIECE_TOP_LEFT = 1,
        PIECE_TOP = 2,
        PIECE_TOP_RIGHT = 3,
        PIECE_RIGHT = 4,
        PIECE_BOTTOM_RIGHT = 5,
        PIECE_BOTTOM = 6,
        PIECE_BOTTOM_LEFT = 7,
        PIECE_CENTER = 8,
        PIECE_COUNT = 9,
    };

    ~cCloudButton() override;

    static iButton* createButton(cComponent* parent);

    eClassID getClassID() const override { return CLASS_CLOUD_BUTTON; }
    bool isClassID(eClassID id) const override { return id == CLASS_CLOUD_BUTTON || iButton::isClassID(id); }
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    cControl* clone(cComponent* parent) override;
    void setRenderFlag(iGraphics::eRenderFlags flag, bool value) override;

    void setTextID(const WString& key) override;
    void setTextIndirect(const WString& text) override;
    const WString& getText() override;
    const WString& getTextID() override;
    const Vector2& getSize() override { return m_size; }
    void setTextOffset(Vector2 offset) override;
    void textureChanged() override;

    virtual void addCollidePoint(const Vector2& point);

    // Where the top-right corner piece sits, for decorations on the corner.
    const Vector2& getRightTopCornerPos() const;

    cText* getTextControl() { return m_text; }
    cPicture* getPiece(unsigned piece) { return piece < PIECE_COUNT ? m_pieces[piece] : nullptr; }
    const Rect& getCenterRect() const { return m_center_rect; }
    const Rect& getTextureRect() const { return m_texture_rect; }

protected:
    // The shared mouse and update steps reach the region test and setState.
    friend class iButton;

    explicit cCloudButton(cComponent* parent);

    void onShow() override;
    void onEnable() override;
    void onDisable() override;
    void onActivate() override;
    void onDeactivate() override;

    void setState(eBtnState state);
    void updateState();

private:
    static void onClick(cComponent* user);
    static void onMouseDown(cComponent* user);
    bool cursorInActiveRegion();
    void setTexturesName(const WString& path);
    // Font textures and piece texture of the state, then the layout.
    void applyLook(eBtnState state);
    void recalcButton();

    cText* m_text = nullptr;
    cPicture* m_pieces[PIECE_COUNT] = {};
    Rect m_center_rect{0.0f, 0.0f, 0.0f, 0.0f};
    Rect m_piece_rects[PIECE_COUNT - 1];
    bool m_recalculate = false;
    bool m_size_given = false;
    Vector2 m_size{0.0f, 0.0f};
    Vector2 m_margins{3.0f, 3.0f};
    Poly m_poly;
    Rect m_texture_rect{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2 m_center_size{0.0f, 0.0f};
    Vector2 m_text_offset{0.0f, 0.0f};
    Vector2 m_text_scale{1.0f, 1.0f};
    Color m_text_color{1.0f, 1.0f, 1.0f, 1.0f};
    WString m_font_textures[STATE_COUNT];
    WString m_font_textures_bold[STATE_COUNT];
    // A frame that cannot be laid out.
    cLayoutWarning m_layout_warning;
};
} // namespace UI
