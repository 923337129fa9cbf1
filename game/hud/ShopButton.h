#pragma once

#include "core/Color.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/Panel.h"
#include "world/Upgrade.h"

#include <cstdint>
#include <vector>

class cSHNewMark;
class cSHShopHint;

namespace UI
{
class cPicture;
class iButton;
} // namespace UI

// One product of a shop tab: its picture and price, whether the player may
// buy it now, a "new" tag while it became available at this level and has
// not been bought, a description cloud while the cursor rests on it, and
// the purchase on a click. An upgrade ("UPG_..." of the seven upgrade
// names) is bought at once; any other product is an object type that the
// level hands to the object manager to be placed, and paid when it is put
// down.
//
// "Config/Game/Shop/sh_products.ini", the product's section: the panel's and
// the picture's keys, "cost" (prices of the first, second, ... object of the
// type on the field; the last holds for all further ones), "picture",
// "picture_dis", "picture_locked", "description_normal", "..._disabled",
// "..._purchased", "..._limited", "..._locked"; section NEW_MARK for the tag.
// "Config/Game/Shop/sh_shop_tab.ini": "BUTTON_" + tab name (the button),
// BUTTONS_PRODUCTS (picture and price offsets of the three looks).
class cSHShopButton : public UI::cPanel, public iUpgrade
{
public:
    static constexpr const char16_t* PRODUCTS = u"Config/Game/Shop/sh_products.ini";
    static constexpr const char16_t* TAB_CONFIG = u"Config/Game/Shop/sh_shop_tab.ini";

    enum eShopButtonState : int32_t
    {
        NORMAL = 0,
        DISABLED = 1,
        PURCHASED = 2,
        LIMITED = 3,
        LOCKED = 4,
        STATE_COUNT = 5,
    };

    cSHShopButton(cComponent* parent, const WString& tab, const WString& product);
    ~cSHShopButton() override;

    // Everything comes from the product file; both arguments are ignored.
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    void applyUpgrade(int32_t kind) override;

    // The state by money, purchase and room for poults (a locked button
    // stays locked).
    void refresh();
    void setVisualState(eShopButtonState state);
    // The price of the next object of the type on the field; an upgrade
    // costs its last value.
    unsigned getCost() const;
    // Locks or unlocks the product for the level and marks it new when it
    // became available at exactly this level (not at levels 0 and 1).
    void setLevel(int level);
    bool isCursorOver();
    void updateOffsets();

    // Whether the product can be offered: it has a price and is an upgrade
    // of the seven or an object type the factory knows. The reason is
    // logged when not.
    static bool isValidProduct(iUIni* products, const WString& product);
    // The upgrade kind (0-6) of the name; -1 for any other name.
    static int32_t upgradeIndex(const WString& product);

    // The price line of a bought upgrade, the hint of an item the lesson
    // keeps back, and the tint of a product that cannot be had now.
    static constexpr const char16_t* OWNED_TEXT = u"shop_owned";
    static constexpr const char16_t* LESSON_LOCKED_TEXT = u"shop_lesson_locked";
    static inline const Color UNAVAILABLE_COLOR = Color(0.55f, 0.55f, 0.55f, 0.8f);

    const WString& getProductName() const { return m_product; }
    const WString& getTabName() const { return m_tab; }
    eShopButtonState getState() const { return m_state; }
    bool isNew() const { return m_new; }
    void clearNew();
    bool isPurchased() const { return isUpgraded(); }
    int getUnlockLevel() const { return m_unlock_level; }
    const std::vector<unsigned>& getCosts() const { return m_costs; }
    const WString& getHintText(eShopButtonState state) const { return m_hint_texts[state]; }
    UI::iButton* getButton() const { return m_button; }
    UI::cPicture* getPicture() const { return m_picture; }
    cSHNewMark* getNewMark() const { return m_new_mark; }
    cSHShopHint* getHint() const { return m_hint; }

    // The click handler of the product's button.
    static void onClick(cComponent* button);

private:
    void buy();

    WString m_product;
    WString m_tab;
    UI::iButton* m_button = nullptr;
    UI::cPicture* m_picture = nullptr;
    cSHNewMark* m_new_mark = nullptr;
    cSHShopHint* m_hint = nullptr;
    bool m_new = false;
    WString m_texture_normal;
    WString m_texture_unavailable;
    WString m_texture_locked;
    std::vector<unsigned> m_costs;
    int m_unlock_level = 1;
    WString m_hint_texts[STATE_COUNT];
    Vector2 m_pic_offset{0.0f, 0.0f};
    Vector2 m_pic_offset_hover{0.0f, 0.0f};
    Vector2 m_pic_offset_pressed{0.0f, 0.0f};
    Vector2 m_text_offset{0.0f, 0.0f};
    Vector2 m_text_offset_hover{0.0f, 0.0f};
    Vector2 m_text_offset_pressed{0.0f, 0.0f};
    eShopButtonState m_state = NORMAL;
};
