#pragma once

#include "core/Color.h"
#include "base/Export.h"
#include "core/Poly.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/Button.h"

namespace UI
{
class cPicture;
class cText;

// A two-valued button: every click toggles the checked flag, and the picture
// shows the checked set of four state textures while checked, the plain set
// otherwise. The text keeps one offset, scale and colour; only its font
// textures follow the state. The click region is the size rectangle (scaled
// by the button's own scale) or a polygon, both around the button's absolute
// position, untransformed.
class TK_API cCheckButton : public iButton
{
public:
    explicit cCheckButton(cComponent* parent);
    ~cCheckButton() override;

    eClassID getClassID() const override { return CLASS_CHECK_BUTTON; }
    bool isClassID(eClassID id) const override { return id == CLASS_CHECK_BUTTON || iButton::isClassID(id); }
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    // A check button with the same configuration, value and text look; no
    // callbacks or sounds.
    cControl* clone(cComponent* parent) override;

    void setTextID(const WString& key) override;
    void setTextIndirect(const WString& text) override;
    const WString& getText() override;
    const WString& getTextID() override;
    const Vector2& getSize() override { return m_size; }
    void setTextOffset(Vector2 offset) override;
    void textureChanged() override;

    virtual void addCollidePoint(const Vector2& point);

    bool isChecked() const { return m_checked; }
    // Runs no callback.
    void setChecked(bool checked);
    void setTextureCheckedNormal(const WString& path);
    void setTextureCheckedPressed(const WString& path);
    void setTextureCheckedHover(const WString& path);
    void setTextureCheckedDisabled(const WString& path);
    const WString& getTextureCheckedNormal() const { return m_checked_textures[BS_NORMAL]; }
    const WString& getTextureCheckedPressed() const { return m_checked_textures[BS_PRESSED]; }
    const WString& getTextureCheckedHover() const { return m_checked_textures[BS_HOVER]; }
    const WString& getTextureCheckedDisabled() const { return m_checked_textures[BS_DISABLED]; }
    void setAutoFiltering(bool on);

    cText* getTextControl() { return m_text; }
    cPicture* getPicture() { return m_picture; }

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
    // Font textures and picture texture of the state, without a sound.
    void applyLook(eBtnState state);
    const WString& textureOf(eBtnState state) const
    {
        return m_checked ? m_checked_textures[state] : m_textures[state];
    }

    bool m_checked = false;
    Vector2 m_size{0.0f, 0.0f};
    Poly m_poly;
    WString m_checked_textures[STATE_COUNT];
    cPicture* m_picture = nullptr;
    cText* m_text = nullptr;
    Vector2 m_text_offset{0.0f, 0.0f};
    Vector2 m_text_scale{1.0f, 1.0f};
    Color m_text_color{1.0f, 1.0f, 1.0f, 1.0f};
    WString m_font_textures[STATE_COUNT];
    WString m_font_textures_bold[STATE_COUNT];
};
} // namespace UI
