#pragma once

#include "core/WString.h"
#include "ui/Panel.h"

#include <cstdint>

class cCurveController;
class iGMTerrainObject;
class iUIni;

namespace UI
{
class cTmpPanel;
class cText;
} // namespace UI

// The sell badge of a terrain object. In sell mode a small icon appears over
// every object that has a price; hovering the object for a moment turns the
// icon into a panel with the price. Objects without a price (or marked not
// for sale) show no badge and cannot be hovered in sell mode. Runs on menu
// time: the game clock stands in sell mode.
//
// "Config/Game/sell_icon.ini": COMMON (the badge's own keys, "delay" (hover
// delay, 0.3 s by default), "curve" and the folders "folder_show_icon",
// "folder_hide_icon", "folder_show_panel", "folder_hide_panel"), the icon
// panel "ICON_OBJECT" or "ICON_BUILDING" with its text "TEXT_OBJECT" or
// "TEXT_BUILDING" (OBJECT for animals, soil beds and plants), the price panel
// "PANEL" with its texts "TEXT" and "TEXT_MONEY".
class cGMSellIcon : public UI::cPanel
{
public:
    enum eState : int32_t
    {
        STATE_IDLE = 0,
        STATE_ICON_APPEARING = 1,
        STATE_ICON = 2,
        STATE_PANEL_APPEARING = 3,
        STATE_PANEL = 4,
        STATE_PANEL_DISAPPEARING = 5,
        STATE_ICON_DISAPPEARING = 6,
    };

    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/sell_icon.ini";

    // Built by the object: its child, pinned to it.
    explicit cGMSellIcon(iGMTerrainObject* owner);
    cGMSellIcon(const cGMSellIcon&) = delete;
    cGMSellIcon& operator=(const cGMSellIcon&) = delete;
    ~cGMSellIcon() override;

    // The badge from the sell icon file; then, when the owner's file has the
    // section, the badge's own keys from it (where it sits on that object).
    void loadUIni(iUIni* ini, const WString& section) override;
    // The badge's state machine, then the children.
    void process() override;

    // The price the badge found was 0, or the object is not for sale.
    bool isNoPrice() const { return m_no_price || m_no_sale; }
    // Marks the object not for sale (a soil bed with a plant): no badge; a
    // shown badge goes away.
    void setNoSale(bool noSale);
    bool isNoSale() const { return m_no_sale; }

    int32_t getState() const { return m_state; }
    uint32_t getPrice() const { return m_price; }
    UI::cTmpPanel* getIconPanel() const { return m_icon_panel; }
    UI::cTmpPanel* getPricePanel() const { return m_price_panel; }
    UI::cText* getMoneyText() const { return m_money_text; }

private:
    void refreshPrice();
    void play(cCurveController* controller, const WString& folder);
    bool isSellMode() const;
    bool controllerDone(const cCurveController* controller) const;

    iGMTerrainObject* m_owner;
    int32_t m_state = STATE_IDLE;
    bool m_no_price = false;
    bool m_no_sale = false;
    uint32_t m_price = 0;
    cCurveController* m_icon_controller = nullptr;
    cCurveController* m_panel_controller = nullptr;
    WString m_curve;
    WString m_folder_show_icon;
    WString m_folder_hide_icon;
    WString m_folder_show_panel;
    WString m_folder_hide_panel;
    float m_countdown = 0.3f;
    float m_delay = 0.3f;
    UI::cTmpPanel* m_icon_panel = nullptr;
    UI::cText* m_icon_text = nullptr;
    UI::cTmpPanel* m_price_panel = nullptr;
    UI::cText* m_price_text = nullptr;
    UI::cText* m_money_text = nullptr;
};
