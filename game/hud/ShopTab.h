#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/GamePanel.h"

#include <vector>

class cSHNewMark;
class cSHShopButton;

namespace UI
{
class iButton;
}

// One page of the shop: a row of product buttons in the order of the
// product file, max_buttons_on_tab of them visible at once, scrolled by
// scroll_step with two arrow buttons. Each time it is shown it opens on its
// first page (what a player bought there before stays in reach); a new
// product on a later page puts the "new" tag on the right arrow. A lesson
// that holds the pages opens it on the page of the product it asks for. "Config/Game/Shop/sh_shop_tab.ini":
// COMMON (the panel's keys, "buttons_distance", "buttons_offset",
// "max_buttons_on_tab", "scroll_step"), BUTTON_SCROLL_LEFT and
// BUTTON_SCROLL_RIGHT; "Config/Game/Shop/sh_products.ini": the tab's
// section, "product" = the product names separated by ",". A product the
// shop cannot sell (no price, an unknown upgrade or object type) is left
// out with an ERROR in the log.
class cSHShopTab : public cGamePanel
{
public:
    cSHShopTab(cComponent* parent, const WString& tab);
    ~cSHShopTab() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void loadProducts();
    void setLevel(int level);
    void clearNewMark(const WString& product);
    void updateHasNew();
    bool hasNew() const { return m_has_new; }
    void layoutButtons();
    void scroll(int delta);
    // Shows the right arrow's tag while a new product lies beyond the page.
    void updateNewBeyond();

    const WString& getName() const { return m_name; }
    const std::vector<cSHShopButton*>& getButtons() const { return m_buttons; }
    cSHShopButton* findButton(const WString& product) const;
    int getFirstVisible() const { return m_first_visible; }
    unsigned getMaxButtons() const { return m_max_buttons; }
    int getScrollStep() const { return m_scroll_step; }
    float getButtonsDistance() const { return m_buttons_distance; }
    const Vector2& getButtonsOffset() const { return m_buttons_offset; }
    UI::iButton* getScrollLeft() const { return m_scroll_left; }
    UI::iButton* getScrollRight() const { return m_scroll_right; }
    // The "new" tag of the right arrow: shown while a new product lies
    // beyond the visible ones.
    cSHNewMark* getNewBeyond() const { return m_new_beyond; }

    static void onScrollClick(cComponent* button);

    // Where the tag sits from the right arrow's centre.
    static inline const Vector2 NEW_BEYOND_OFFSET{0.0f, -40.0f};

protected:
    void onShow() override;

private:
    WString m_name;
    bool m_has_new = false;
    float m_buttons_distance = 0.0f;
    Vector2 m_buttons_offset{0.0f, 0.0f};
    unsigned m_max_buttons = 1;
    int m_scroll_step = 1;
    int m_first_visible = 0;
    std::vector<cSHShopButton*> m_buttons;
    UI::iButton* m_scroll_left = nullptr;
    UI::iButton* m_scroll_right = nullptr;
    cSHNewMark* m_new_beyond = nullptr;
};
