#pragma once

#include "core/WString.h"
#include "shell/GamePanel.h"
#include "shell/ScreenCover.h"
#include "world/ShopPort.h"

#include <map>
#include <set>

class cSHNewMark;
class cSHShopTab;
struct sByteStream;

namespace UI
{
class iButton;
}

// The level's shop: five tabs (seeds, animals, buildings, factories,
// upgrades) switched by their buttons, each tab button with a "new" tag
// while its tab offers a product that became available at this level. While
// the shop is open the level's game timer stands. It remembers the products
// bought during the level (the seen products) in the level's save, so a
// continued level shows them without their "new" tag.
// "Config/Game/Shop/sh_panel_shop.ini": COMMON, BUTTON_TAB_<TAB>,
// NEW_MARK_<TAB>, and the decoration families PICTURE_n, LAMP_n, FLAG_n
// (pictures at a random point of their animation) and TEXT_n.
class cSHShopPanel : public cGamePanel, public cScreenCover, public iGMShop
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Shop/sh_panel_shop.ini";
    // Seen-product names longer than this are damage, not names.
    static constexpr uint32_t MAX_NAME_LENGTH = 256;

    explicit cSHShopPanel(cComponent* parent);
    ~cSHShopPanel() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    void appear(bool withSound) override;
    void disappear(bool withSound) override;
    // Its outline while it is open.
    void addCoveredBoxes(std::vector<Box>& boxes) override;

    void switchTab(bool pin, const WString& tab);
    void markProductSeen(const WString& product);
    // The product is seen, and the status panel's new-products mark follows.
    void onObjectBought(const WString& typeName) override;
    // Pinned.
    void switchShopTab(const WString& tab) override { switchTab(true, tab); }
    void setLevel(int level);
    bool hasNewProducts() const;
    void updateTabNewMarks();
    void updateTabButtons();

    // i32 count, then the names (i32 length in UTF-16 units, the units).
    void saveSeenProducts(sByteStream& out) const;
    // Adds the names of the record to the set. A damaged record (a count or
    // a length the stream cannot hold) gives what it holds whole.
    void loadSeenProducts(sByteStream& in);

    const std::map<WString, cSHShopTab*>& getTabs() const { return m_tabs; }
    cSHShopTab* getTab(const WString& name) const;
    UI::iButton* getTabButton(const WString& name) const;
    cSHNewMark* getTabNewMark(const WString& name) const;
    const WString& getCurrentTab() const { return m_current; }
    cSHShopTab* getIncomingTab() const { return m_incoming; }
    cSHShopTab* getOutgoingTab() const { return m_outgoing; }
    bool isPinned() const { return m_pinned; }
    const std::set<WString>& getSeenProducts() const { return m_seen; }

    static void onTabButtonClick(cComponent* button);
    static void onWindowOpened(void* panel);

private:
    std::map<WString, cSHShopTab*> m_tabs;
    WString m_current;
    std::map<WString, cSHNewMark*> m_new_marks;
    std::map<UI::iButton*, WString> m_tab_buttons;
    cSHShopTab* m_incoming = nullptr;
    cSHShopTab* m_outgoing = nullptr;
    bool m_pinned = false;
    std::set<WString> m_seen;
};
