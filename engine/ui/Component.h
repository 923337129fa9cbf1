#pragma once

#include "base/Export.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/ComponentSet.h"

#include <cstdint>

class iUIni;
class iTimer;
enum eControl : uint32_t;

// Class identifiers answered by getClassID / isClassID.
enum eClassID
{
    CLASS_COMPONENT = 0,
    CLASS_CONTROL = 1,
    CLASS_PICTURE = 2,
    CLASS_IBUTTON = 4,
    CLASS_BUTTON = 5,
    CLASS_EXP_BUTTON = 6,
    CLASS_CHECK_BUTTON = 7,
    CLASS_CLOUD_BUTTON = 8,
    CLASS_EDIT_BOX = 9,
    CLASS_LIST_BOX = 10,
    CLASS_PANEL = 12,
    CLASS_SCROLL_BAR = 13,
    CLASS_TRACK_BAR = 14,
    CLASS_TEXT = 15,
    CLASS_PROGRESS_BAR = 16,
    CLASS_NUMERIC_EDIT = 17,
    CLASS_SCENE = 18,
    CLASS_ENTITY = 20,
    CLASS_OBJECT = 21,
    CLASS_SPRITE = 22,
    CLASS_DUMMY = 23,
};

// Base of everything the engine updates and shows. A component sits in a
// tree, owns its children, and carries three switches (visible, enabled,
// active), each stored as its own setting and as the one inherited from its
// ancestors. Hooks fire exactly when the effective state changes.
class TK_API cComponent
{
public:
    explicit cComponent(cComponent* parent);
    // A memberwise copy would share the children set (and delete it twice)
    // and sit in no parent's set; nothing copies components.
    cComponent(const cComponent&) = delete;
    cComponent& operator=(const cComponent&) = delete;
    virtual ~cComponent();

    virtual eClassID getClassID() const { return CLASS_COMPONENT; }
    virtual bool isClassID(eClassID id) const { return id == CLASS_COMPONENT; }
    virtual void loadUIni(iUIni* ini, const WString& section);
    // Runs the active children; subclasses do their frame work and call this.
    virtual void process();
    virtual iTimer* getTimer() const { return m_timer; }

    cComponent* getParent() const { return m_parent; }
    bool isVisible() const { return m_visible && m_parent_visible; }
    bool isEnabled() const { return m_enabled && m_parent_enabled; }
    bool isActive() const { return m_active && m_parent_active; }
    void* getUserData() { return m_user_data; }
    void setUserData(void* data) { m_user_data = data; }
    bool isInDestructor() const { return m_in_destructor; }

    void show();
    void hide();
    void enable();
    void disable();
    void activate();
    void deactivate();

    // The per-frame update: applies queued root (de)activations, deletes the
    // discarded components, then calls fn for every active root.
    static void processHierarchy(void (*fn)(cComponent*));

    static const cComponentSet& getActiveRoots() { return ms_active_components; }
    // The components this one owns, in the order they were made, to look at
    // (they are added and removed by their own construction and destruction).
    const cComponentSet& getOwned() const { return m_children; }
    // Counts up from the first component made; the order of the tree's walks.
    uint64_t getCreationOrder() const { return m_creation_order; }

protected:
    virtual void onShow() {}
    virtual void onHide() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onActivate();
    virtual void onDeactivate();
    virtual float getTickTimeGame() const;
    virtual float getTickTimeMenu() const;
    virtual void setTimer(iTimer* timer) { m_timer = timer; }
    // The cursor in logical coordinates (the input service's).
    virtual Vector2 getCursorPos();
    // The logical screen size of the renderer.
    virtual Vector2 getScreenResolution();

    // Input bindings, forwarded to the input service; user comes back to the
    // function (normally this). Nothing is bound or unbound automatically:
    // bind in onEnable, unbind in onDisable.
    void bind(eControl control, void (*fn)(cComponent*), cComponent* user);
    void unbind(eControl control, void (*fn)(cComponent*), cComponent* user);
    // Mouse movement and wheel: the axis (528-530), the movement, user.
    void bind(void (*fn)(eControl, int32_t, cComponent*), cComponent* user);
    void unbind(void (*fn)(eControl, int32_t, cComponent*), cComponent* user);
    // Typed characters while this pair holds the keyboard capture.
    void bind(void (*fn)(char16_t, cComponent*), cComponent* user);
    void unbind(void (*fn)(char16_t, cComponent*), cComponent* user);

    cComponentSet& getChildren() { return m_children; }

    // The include step of a loader: when the section names "ini" and "tag",
    // this object's whole chain of loaders runs on that section first. Every
    // loader of a class chain repeats it. Nested includes are limited, so a
    // section that includes itself raises an error instead of recursing
    // without end.
    void loadIncludedSection(iUIni* ini, const WString& section);

    static void addActive(cComponent* component);
    static void removeActive(cComponent* component);
    static void removeActiveImmediate(cComponent* component);

private:
    void addChild(cComponent* child) { m_children.insert(child); }
    void removeChild(cComponent* child) { m_children.erase(child); }

    // Calls the hook on every child; the hooks may delete children.
    void forEachChild(void (cComponent::*hook)());
    void onParentShow();
    void onParentHide();
    void onParentEnable();
    void onParentDisable();
    void onParentActivate();
    void onParentDeactivate();

    const uint64_t m_creation_order;
    cComponent* m_parent = nullptr;
    cComponentSet m_children;
    bool m_visible = false;
    bool m_parent_visible = true;
    bool m_enabled = false;
    bool m_parent_enabled = true;
    bool m_active = false;
    bool m_parent_active = true;
    void* m_user_data = nullptr;
    iTimer* m_timer = nullptr;
    bool m_in_destructor = false;

    static uint64_t ms_made;
    static cComponentSet ms_active_components;
    static cComponentSet ms_for_deactivate;
    static cComponentSet ms_for_activate;
};
