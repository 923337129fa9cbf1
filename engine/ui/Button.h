#pragma once

#include "core/Color.h"
#include "base/Export.h"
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
    // What entering state from the current one sounds like: hover plays the
    // active sound (not when a click brings the button back from pressed)
    // and raises the cursor flag, pressed plays the pressed sound. The caller
    // stores the state afterwards.
    void playStateEntry(eBtnState state);

    // The steps every button class shares, run on the concrete class B
    // through its own cursorInActiveRegion() and setState(eBtnState) (B
    // befriends iButton so they stay private). Whatever a callback does to
    // the button, including deleting it, nothing touches it afterwards.
    //
    // Left button down: over the button it becomes pressed, then the down
    // callback runs.
    template <class B> static void handleMouseDown(B* button);
    // Left button up, while active and visible: the up callback runs; then a
    // press that ends over the button is a click: beforeClick() (the button
    // class's own reaction), hover, the click callback.
    template <class B, class BeforeClick> static void handleMouseUp(B* button, BeforeClick beforeClick);
    template <class B> static void handleMouseUp(B* button)
    {
        handleMouseUp(button, [] {});
    }
    // The state change of the buttons whose look is all in applyLook(state):
    // nothing for the current state or a value that is no state; otherwise the
    // look, the sounds, then the state. True when the state changed.
    template <class B> static bool switchState(B* button, eBtnState state);
    // The update of every frame and hook: normal outside the click region,
    // hover for a normal (or state-less) button under the cursor, a pressed
    // one stays pressed; disabled when neither enabled nor active.
    template <class B> static void refreshState(B* button);
    void bindMouse(Callback onRelease, Callback onPress);
    void unbindMouse(Callback onRelease, Callback onPress);
    // Click region of the buttons that test around their absolute position,
    // untransformed: the polygon when it has three points or more, otherwise
    // the size (times the button's own scale) centred there.
    bool cursorInAbsoluteRegion(const Vector2& size, const Poly& poly);

    // The destructor's first steps: no more look changes, then off the screen
    // and out of the input.
    void beginTeardown();

    // clone: swaps one of a fresh clone's own children for a clone of the
    // source's child, pinned with the depth taken from the button and
    // switched on like the constructor's children.
    template <class T> void replaceWithCloneOf(T*& mine, T* source);
    // clone: the text and the picture, as above, the picture behind the text.
    void replaceWithClonesOf(cText*& text, cText* sourceText, cPicture*& picture, cPicture* sourcePicture);
    // clone: the per-state textures and the configuration source.
    void copyBaseTo(iButton& copy) const;
    static void copyStates(const WString from[STATE_COUNT], WString to[STATE_COUNT]);

    // Sets the text's text or key through setter; true when the text shown
    // changed (and a layout that follows it is out of date).
    static bool setTextChanged(cText* text, void (cText::*setter)(const WString&), const WString& value);
    // The state's regular and bold font textures on the text, even when empty.
    static void applyFontTextures(cText* text, const WString regular[STATE_COUNT], const WString bold[STATE_COUNT],
                                  eBtnState state);

    // Layout problems of a frame are reported once per configuration, and
    // not while a loader (includes nest) has read only part of it.
    class cLayoutWarning
    {
    public:
        // Held by a loader for the length of its run.
        class cLoading
        {
        public:
            explicit cLoading(cLayoutWarning& warning) : m_warning(warning) { ++m_warning.m_loading; }
            cLoading(const cLoading&) = delete;
            cLoading& operator=(const cLoading&) = delete;
            ~cLoading() { --m_warning.m_loading; }

        private:
            cLayoutWarning& m_warning;
        };
        // A new configuration: its problems are new too.
        cLoading beginLoad()
        {
            m_warned = false;
            return cLoading(*this);
        }
        void report(const iButton& button, const WString& text);

    private:
        bool m_warned = false;
        int m_loading = 0;
    };

    // Loader steps the button classes share; each key is used only when its
    // value is not empty. The per-state order is normal, pressed, hover,
    // disabled.
    //
    // The head of every loader: the included section, the control keys and
    // the source remembered for warnings.
    void loadBase(iUIni* ini, const WString& section);
    // "text" and the text child's own keys; the text is drawn above the rest.
    static void loadText(cText* text, iUIni* ini, const WString& section);
    // One text look for all states ("text_offset", "text_color",
    // "text_scale"), each read over the field and put on the text at once.
    static void readTextLook(iUIni* ini, const WString& section, cText* text, Vector2& offset, Color& color,
                             Vector2& scale);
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

template <class B> void iButton::handleMouseDown(B* button)
{
    if (!button->cursorInActiveRegion())
        return;
    button->setState(BS_PRESSED);
    button->runCallback(button->m_on_down);
}

template <class B, class BeforeClick> void iButton::handleMouseUp(B* button, BeforeClick beforeClick)
{
    if (!button->isActive() || !button->isVisible())
        return;
    // The up callback comes on every release, over the button or not.
    if (!button->runCallback(button->m_on_up))
        return;
    if (button->cursorInActiveRegion() && button->m_state == BS_PRESSED) {
        beforeClick();
        button->setState(BS_HOVER);
        button->runCallback(button->m_on_click);
    }
}

template <class B> bool iButton::switchState(B* button, eBtnState state)
{
    if (state == button->m_state || !isState(state))
        return false;
    button->applyLook(state);
    button->playStateEntry(state);
    button->m_state = state;
    return true;
}

template <class B> void iButton::refreshState(B* button)
{
    if (button->m_dying)
        return;
    if (button->isEnabled() || button->isActive()) {
        if (!button->cursorInActiveRegion())
            button->setState(BS_NORMAL);
        else if (button->m_state == BS_NORMAL || button->m_state == BS_ALL)
            // Hover also for a button that appears under the cursor and has
            // no state yet.
            button->setState(BS_HOVER);
    } else {
        button->setState(BS_DISABLED);
    }
    // The flag lasts one frame and the game's cursor clears it after reading:
    // raise it in every frame of the hover, not only when the hover begins,
    // or the cursor would show its hover look for a single frame.
    if (button->m_state == BS_HOVER)
        raiseCursorState();
}

template <class T> void iButton::replaceWithCloneOf(T*& mine, T* source)
{
    unpinChild(mine, true);
    delete mine;
    mine = static_cast<T*>(source->clone(this));
    pinChild(mine, true);
    mine->show();
    mine->enable();
    mine->activate();
}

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
    // The shared mouse and update steps reach the region test and setState.
    friend class iButton;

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
