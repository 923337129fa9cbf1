#pragma once

#include "core/Color.h"
#include "core/Export.h"
#include "core/Poly.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/Panel.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>

class iUIni;

namespace UI
{
class cPicture;
class cText;

// The base of every clickable button: four looks (normal, hover, pressed,
// disabled), one texture path per look, the sounds played on entering hover
// and pressed through the UI manager's sound hook, and three callbacks the
// owner sets (click, down, up).
//
// The class also keeps the registry of button types: Create reads a section,
// finds the type it describes (by "button_type" or by the keys it carries),
// builds the button through the type's creator and loads it.
class TK_API iButton : public cPanel
{
public:
    enum eBtnState : uint32_t
    {
        BS_NORMAL = 0,
        BS_HOVER = 1,
        BS_PRESSED = 2,
        BS_DISABLED = 3,
        // All four states in the per-state setters; also the state of a
        // button that has not taken one yet.
        BS_ALL = 4,
    };
    static constexpr unsigned STATE_COUNT = 4;

    using Callback = void (*)(cComponent*);
    using Creator = iButton* (*)(cComponent* parent);

    explicit iButton(cComponent* parent);
    // A copy would share the owned children; buttons are duplicated with
    // clone.
    iButton(const iButton&) = delete;
    iButton& operator=(const iButton&) = delete;
    ~iButton() override;

    eClassID getClassID() const override { return CLASS_IBUTTON; }
    bool isClassID(eClassID id) const override
    {
        return id == CLASS_IBUTTON || id == CLASS_PANEL || id == CLASS_CONTROL || id == CLASS_COMPONENT;
    }

    virtual bool isPressed() { return m_state == BS_PRESSED; }
    virtual bool isHover() { return m_state == BS_HOVER; }
    virtual void setTextID(const WString& key) = 0;
    virtual void setTextIndirect(const WString& text) = 0;
    virtual const WString& getText() = 0;
    virtual const WString& getTextID() = 0;
    virtual void setTextureNormal(const WString& path);
    virtual void setTexturePressed(const WString& path);
    virtual void setTextureHover(const WString& path);
    virtual void setTextureDisabled(const WString& path);
    virtual const WString& getTextureNormal() { return m_textures[BS_NORMAL]; }
    virtual const WString& getTexturePressed() { return m_textures[BS_PRESSED]; }
    virtual const WString& getTextureHover() { return m_textures[BS_HOVER]; }
    virtual const WString& getTextureDisabled() { return m_textures[BS_DISABLED]; }
    virtual void setOnClick(Callback callback) { m_on_click = callback; }
    virtual void setOnDown(Callback callback) { m_on_down = callback; }
    virtual void setOnUp(Callback callback) { m_on_up = callback; }
    virtual Callback getOnClick() { return m_on_click; }
    virtual Callback getOnDown() { return m_on_down; }
    virtual Callback getOnUp() { return m_on_up; }
    virtual const Vector2& getSize() = 0;
    virtual void setSoundActive(const WString& name) { m_sound_active = name; }
    virtual void setSoundPressed(const WString& name) { m_sound_pressed = name; }
    virtual const WString& getSoundActive() { return m_sound_active; }
    virtual const WString& getSoundPressed() { return m_sound_pressed; }
    virtual void setTextOffset(Vector2 offset) = 0;
    virtual void textureChanged() = 0;

    eBtnState getState() const { return m_state; }
    // Only a button both disabled and inactive shows the disabled look.
    void enableButton();
    void disableButton();

    // --- registry of button types ---------------------------------------
    // The caller owns the new button (also a component child of parent).
    static iButton* Create(iUIni* ini, const WString& section, cComponent* parent);
    static void RegisterCreator(const WString& type, Creator creator);
    static void RegisterDescriptor(const WString& type, const WString& key);
    static void RemoveCreator(const WString& type);

    static const std::map<WString, Creator>& getCreators() { return ms_creators; }
    static const std::map<WString, std::set<WString>>& getDescriptors() { return ms_descriptors; }

protected:
    void playSoundActive();
    void playSoundPressed();
    // Calls a callback with the button; false when the button died in it, in
    // which case the caller must return at once without touching members.
    bool runCallback(Callback callback);
    // Sets the input's one-frame cursor flag that hovered controls raise.
    static void raiseCursorState();
    static bool isState(eBtnState state) { return state < STATE_COUNT; }

    // Loader steps the button classes share; each key is used only when its
    // value is not empty. The per-state order is normal, pressed, hover,
    // disabled.
    static void readFontTextures(iUIni* ini, const WString& section, WString regular[STATE_COUNT],
                                 WString bold[STATE_COUNT]);
    void readTextures(iUIni* ini, const WString& section);
    void readSounds(iUIni* ini, const WString& section);
    // For warnings about the configuration: the file and section last loaded.
    void rememberSource(iUIni* ini, const WString& section);
    void logWarning(const WString& text) const;

    WString m_source_ini;
    WString m_source_section;

    Callback m_on_click = nullptr;
    Callback m_on_down = nullptr;
    Callback m_on_up = nullptr;
    WString m_textures[STATE_COUNT];
    WString m_sound_active;
    WString m_sound_pressed;
    eBtnState m_state = BS_ALL;
    // Set while the destructor takes the button down: no more look changes.
    bool m_dying = false;

private:
    static void BaseInit();
    static const WString& analyseBtnTypeTag(iUIni* ini, const WString& section);
    static const WString& analyseDescriptors(iUIni* ini, const WString& section);
    static void parseDescriptors(iUIni* ini, const WString& section, std::set<WString>& keys);
    static bool isBuiltInType(const WString& type);

    // Cleared by the destructor; callbacks hold a copy to tell whether the
    // button survived them.
    std::shared_ptr<bool> m_alive;

    static std::map<WString, Creator> ms_creators;
    static std::map<WString, std::set<WString>> ms_descriptors;
};

// The plain button: a picture child showing the texture of the current state
// and a text child whose font textures, offset, scale, colour and alpha
// follow the state. The click region is the size rectangle centred on the
// button, or a polygon of at least three points, in the button's own space.
class TK_API cButton : public iButton
{
public:
    ~cButton() override;

    static iButton* createButton(cComponent* parent);

    eClassID getClassID() const override { return CLASS_BUTTON; }
    bool isClassID(eClassID id) const override { return id == CLASS_BUTTON || iButton::isClassID(id); }
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    cControl* clone(cComponent* parent) override;
    void setRenderFlag(iGraphics::eRenderFlags flag, bool value) override;

    void setTextID(const WString& key) override;
    void setTextIndirect(const WString& text) override;
    const WString& getText() override;
    const WString& getTextID() override;
    const Vector2& getSize() override { return m_size; }
    void setTextOffset(Vector2 offset) override { setTextOffset(offset, BS_ALL); }
    void textureChanged() override;

    virtual void addCollidePoint(const Vector2& point);
    virtual void setTextOffset(Vector2 offset, eBtnState state);
    virtual void setTextScale(Vector2 scale, eBtnState state);
    virtual void setTextColor(Color color, eBtnState state);
    virtual void setTextAlpha(uint8_t alpha, eBtnState state);
    virtual const Vector2& getTextOffset(eBtnState state);
    virtual const Vector2& getTextScale(eBtnState state);
    virtual const Color& getTextColor(eBtnState state);
    virtual uint8_t getTextAlpha(eBtnState state);
    virtual void updateState();

    cText* getTextControl() { return m_text; }
    cPicture* getPicture() { return m_picture; }
    const Poly& getCollidePoly() const { return m_poly; }
    bool isSizeGiven() const { return m_size_given; }

protected:
    explicit cButton(cComponent* parent);

    void onShow() override;
    void onEnable() override;
    void onDisable() override;
    void onActivate() override;
    void onDeactivate() override;

    void setState(eBtnState state);

private:
    static void onClick(cComponent* user);
    static void onMouseDown(cComponent* user);
    bool cursorInActiveRegion();
    // The state's fonts, text look and texture, and the size they give.
    void applyLook(eBtnState state);
    // Size from the picture's texture (unless given) and the centring offset.
    void refreshSize();
    static unsigned index(eBtnState state) { return state < STATE_COUNT ? static_cast<unsigned>(state) : 0u; }

    Vector2 m_text_offsets[STATE_COUNT];
    Vector2 m_text_scales[STATE_COUNT];
    Color m_text_colors[STATE_COUNT];
    uint8_t m_text_alphas[STATE_COUNT];
    Vector2 m_size{0.0f, 0.0f};
    bool m_size_given = false;
    Poly m_poly;
    cText* m_text = nullptr;
    cPicture* m_picture = nullptr;
    WString m_font_textures[STATE_COUNT];
    WString m_font_textures_bold[STATE_COUNT];
};
} // namespace UI
