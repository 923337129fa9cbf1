#pragma once

// STAND-IN for the in-level interface (status, goal, sun, shop, pause,
// start, result, confirm, trophy and notice panels, the result message and
// the effect registries the level waits on), until the in-level interface is
// built: the real classes keep these names and operations, and this file
// pair is then deleted.
//
// Each panel does the least that keeps a level playable without its art:
// the start panel starts the level as soon as it is shown, the win panel
// goes on to the next level, the fail panel restarts the level, the pause
// panel asks whether to go back to the menu, and the confirm panel answers
// yes by itself unless told to wait for answer(). The result message lives
// a second.

#include "core/WString.h"
#include "shell/AlignedPanel.h"
#include "shell/GamePanel.h"
#include "workers/Event.h"

#include <cstdint>
#include <set>

struct sByteStream;

// The class-wide set of live instances that the level waits on and empties
// when it ends: the constructor enters an instance, the destructor leaves it;
// destroyAll empties the set first and then deletes its former members.
template <class T>
class tLiveInstances
{
public:
    static inline std::set<T*> ms_instances;

    static void destroyAll()
    {
        const std::set<T*> live = ms_instances;
        ms_instances.clear();
        for (T* instance : live)
            delete instance;
    }

protected:
    tLiveInstances() { ms_instances.insert(static_cast<T*>(this)); }
    ~tLiveInstances() { ms_instances.erase(static_cast<T*>(this)); }
};

class cGMStatusPanel : public cGamePanel
{
public:
    explicit cGMStatusPanel(cComponent* parent);
    // A new level: counters and buttons back to their start.
    void resetForLevel();
    // The shop's new-products mark on the shop button.
    void setNewProductsMark(bool shown) { m_new_products = shown; }
    bool isNewProductsMarkShown() const { return m_new_products; }

private:
    bool m_new_products = false;
};

class cGMTaskRequestPanel : public cGamePanel
{
public:
    explicit cGMTaskRequestPanel(cComponent* parent);
    // Lays out the goal's products.
    void layoutItems() {}
};

class cGMSunPanel : public cGamePanel
{
public:
    explicit cGMSunPanel(cComponent* parent);
};

class cSHShopPanel : public cGamePanel
{
public:
    explicit cSHShopPanel(cComponent* parent);
    bool hasNewProducts() const { return false; }
    // Unlocks and marks the products of the level.
    void setLevel(int level) { m_level = level; }
    int getLevel() const { return m_level; }
    void markProductSeen(const WString& typeName) { m_seen.insert(typeName); }
    const std::set<WString>& getSeenProducts() const { return m_seen; }
    // i32 count, then that many strings.
    void saveSeenProducts(sByteStream& out) const;
    // Reads the block; a count the stream cannot hold reads what is there.
    void loadSeenProducts(sByteStream& in);

private:
    int m_level = 0;
    std::set<WString> m_seen;
};

// The pause panel: opened by Escape; here it asks at once whether to go back
// to the menu (while questions answer themselves).
class cGMEscPanel : public cGamePanel
{
public:
    explicit cGMEscPanel(cComponent* parent);
    // The resume button closes the panel.
    void onButtonClick(cComponent* control);
    cComponent* getResumeButton() const { return m_resume; }
    void process() override;

protected:
    void onAppeared() override;

private:
    cComponent* m_resume = nullptr;
    bool m_ask = false;
};

// Starts the level as soon as it has appeared.
class cGMStartPanel : public cGamePanel
{
public:
    explicit cGMStartPanel(cComponent* parent);
    void process() override;
};

// Goes on at once (the next level, or the end of the loop's table).
class cGMWinPanel : public cGamePanel
{
public:
    explicit cGMWinPanel(cComponent* parent);
    void process() override;
};

// Restarts the level at once.
class cGMFailPanel : public cGamePanel
{
public:
    explicit cGMFailPanel(cComponent* parent);
    void process() override;
};

// One question to the player: loadStrings fills it, the asker chooses the
// buttons and registers on the events.
class cGMConfirmPanel : public cGamePanel
{
public:
    explicit cGMConfirmPanel(cComponent* parent);
    void loadStrings(const WString& section) { m_section = section; }
    const WString& getSection() const { return m_section; }

    cComponent* getButtonYes() const { return m_yes; }
    cComponent* getButtonNo() const { return m_no; }
    cComponent* getButtonOk() const { return m_ok; }
    // Fired by YES or OK, and by NO.
    cEvent0<void> yesEvent;
    cEvent0<void> noEvent;

    // The player's answer: the panel closes, then its event fires.
    void answer(bool yes);
    // Whether a shown question answers itself with yes (no art to click).
    static inline bool ms_auto_answer = true;
    void process() override;

private:
    WString m_section;
    cComponent* m_yes = nullptr;
    cComponent* m_no = nullptr;
    cComponent* m_ok = nullptr;
};

class cGMTrophyPanel : public cGamePanel
{
public:
    explicit cGMTrophyPanel(cComponent* parent);
    // Takes the trophies earned in this level for showing.
    void takeNewTrophies() {}
    unsigned getTrophyCount() const { return 0; }
    void showDebugTrophy() {}
};

class cGMNotifyPanel : public cGamePanel
{
public:
    explicit cGMNotifyPanel(cComponent* parent);
    // Forgets the notices not shown yet.
    void clearQueue() {}
};

// The result message of a level; gone after a second of menu time.
class cGMMessage : public cAlignedPanel, public tLiveInstances<cGMMessage>
{
public:
    static constexpr float LIFETIME = 1.0f;

    cGMMessage(cComponent* parent, const WString& iniPath);
    void process() override;
    const WString& getIniPath() const { return m_ini_path; }

private:
    WString m_ini_path;
    float m_age = 0.0f;
};

// The short-lived effects whose live sets the level waits on and empties.
class cGMFlyScore : public tLiveInstances<cGMFlyScore>
{
};
class cPlantLeaf : public tLiveInstances<cPlantLeaf>
{
};
class cFxCombo : public tLiveInstances<cFxCombo>
{
};
class cFxComboJump : public tLiveInstances<cFxComboJump>
{
};
class cFxComboAdd : public tLiveInstances<cFxComboAdd>
{
};
class cFxComboFly : public tLiveInstances<cFxComboFly>
{
};
class cFxMoution : public tLiveInstances<cFxMoution>
{
};
class cTerrainMoution : public tLiveInstances<cTerrainMoution>
{
};
class cFxProduct : public tLiveInstances<cFxProduct>
{
};
class cFxProductEmitter : public tLiveInstances<cFxProductEmitter>
{
};
class cFxProductFly : public tLiveInstances<cFxProductFly>
{
};
