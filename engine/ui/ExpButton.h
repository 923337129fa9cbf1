#pragma once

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

// A button drawn as a horizontal strip cut from one texture in three: a left
// and a right cap at their natural size and a centre stretched horizontally,
// by default to the text's width plus a border on each side ("center_size"
// fixes it). Nothing is stretched vertically. Only the text's font textures
// and the strip's texture follow the state. The click region is the size
// rectangle (scaled by the button's own scale) or a polygon given with
// addCollidePoint, around the absolute position.
class TK_API cExpButton : public iButton
{
public:
    explicit cExpButton(cComponent* parent);
    ~cExpButton() override;

    static iButton* createButton(cComponent* parent);

    eClassID getClassID() const override { return CLASS_EXP_BUTTON; }
    bool isClassID(eClassID id) const override { return id == CLASS_EXP_BUTTON || iButton::isClassID(id); }
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    cControl* clone(cComponent* parent) override;
    void setRenderFlag(iGraphics::eRenderFlags flag, bool value) override;

    void setTextID(const WString& key) override;
    void setTextIndirect(const WString& text) override;
    const WString& getText() override;
    const WString& getTextID() override;
    const Vector2& getSize() override { return m_size; }
    // Moves the text at once; the next layout puts it back at the centre.
    void setTextOffset(Vector2 offset) override;
    void textureChanged() override;

    virtual void addCollidePoint(const Vector2& point);

    cText* getTextControl() { return m_text; }
    cPicture* getLeftCap() { return m_left; }
    cPicture* getRightCap() { return m_right; }
    cPicture* getCenter() { return m_center; }
    const Rect& getTextureRect() const { return m_texture_rect; }

protected:
    // The shared mouse and update steps reach the region test and setState.
    friend class iButton;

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
    void applyLook(eBtnState state);
    void recalcButton();

    bool m_recalculate = false;
    bool m_size_given = false;
    Vector2 m_size{0.0f, 0.0f};
    Poly m_poly;
    float m_border = 3.0f;
    Rect m_center_rect{0.0f, 0.0f, 0.0f, 0.0f};
    Rect m_left_rect{0.0f, 0.0f, 0.0f, 0.0f};
    Rect m_right_rect{0.0f, 0.0f, 0.0f, 0.0f};
    Rect m_texture_rect{0.0f, 0.0f, 0.0f, 0.0f};
    float m_left_offset = 0.0f;
    float m_right_offset = 0.0f;
    float m_center_size = 0.0f;
    cPicture* m_left = nullptr;
    cPicture* m_right = nullptr;
    cPicture* m_center = nullptr;
    cText* m_text = nullptr;
    WString m_font_textures[STATE_COUNT];
    WString m_font_textures_bold[STATE_COUNT];
    // A strip that cannot be laid out.
    cLayoutWarning m_layout_warning;
};
} // namespace UI
